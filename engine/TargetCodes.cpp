#include "engine/TargetCodes.h"

#include "engine/CodeIdentity.h"
#include "engine/InlineCodes.h"
#include "engine/InlineMarkup.h"
#include "engine/XLIFFNodes.h"
#include "varnak/include/tcDTD.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcNode.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
constexpr auto IsNamed = &tIsElementNamed;

// The parts of a code's identity the rule compares: what output writes for it. Not its pairing: the
// ids of a pair change nothing on the page, and a peer numbers them its own way.
constexpr unsigned kParts = kCodeKind | kCodeSide | kCodeNative;

std::wstring KeyOf(const tcNode* pCode)
{
    return tCodeKey(tCodeIdentity(pCode), kParts).ToStdWstring();
}

// The sub-flows of a code in document order, those in the markup of codes nested in it included.
template <typename TNode> void CollectSubs(TNode* pCode, std::vector<TNode*>& apSubs)
{
    for (TNode* pChild : pCode->GetChildren())
    {
        if (IsNamed(pChild, L"sub"))
            apSubs.push_back(pChild);
        else if (tIsNativeCode(pChild))
            CollectSubs(pChild, apSubs);
    }
}

// A flow no source code's sub-flow answers to: it holds no code.
constexpr int kNoFlow = -1;

typedef std::unordered_map<std::wstring, size_t> tTaken;
} // namespace

struct CSourceCodes::SFlows
{
    // Per flow (0 the source's text, then one per sub-flow), the source's codes in order by key.
    std::vector<std::unordered_map<std::wstring, std::vector<const tcNode*>>> aFlows;
    // The flows of each source code's sub-flows, in order.
    std::unordered_map<const tcNode*, std::vector<int>> mapSubFlows;
    // The flow of each source segment, by mid.
    std::unordered_map<std::wstring, int> mapSegmentFlows;
    // What the target's own segments took of each flow so far.
    std::vector<tTaken> aTaken;

    void Collect(const tcNode* pNode, int nFlow)
    {
        for (const tcNode* pChild : pNode->GetChildren())
        {
            if (!pChild->IsElementNode())
                continue;
            if (!tIsInlineCode(pChild))
            {
                if (IsNamed(pChild, L"mrk") && !pChild->GetAttributeSByName(L"mid").empty())
                    mapSegmentFlows.emplace(pChild->GetAttributeSByName(L"mid").ToStdWstring(), nFlow);
                Collect(pChild, nFlow);
                continue;
            }
            aFlows[static_cast<size_t>(nFlow)][KeyOf(pChild)].push_back(pChild);
            std::vector<const tcNode*> apSubs;
            CollectSubs(pChild, apSubs);
            std::vector<int> anSubFlows;
            for (const tcNode* pSub : apSubs)
            {
                anSubFlows.push_back(static_cast<int>(aFlows.size()));
                aFlows.emplace_back();
                Collect(pSub, anSubFlows.back());
            }
            mapSubFlows.emplace(pChild, std::move(anSubFlows));
        }
    }

    // The source code of flow nFlow that a target code of key sKey stands for, counted in taken; null
    // when the flow holds no more of them.
    const tcNode* Take(int nFlow, const std::wstring& sKey, tTaken& taken) const
    {
        if (nFlow < 0 || static_cast<size_t>(nFlow) >= aFlows.size())
            return nullptr;
        const auto& flow = aFlows[static_cast<size_t>(nFlow)];
        const auto it = flow.find(sKey);
        if (it == flow.end())
            return nullptr;
        size_t& nTaken = taken[sKey];
        return nTaken < it->second.size() ? it->second[nTaken++] : nullptr;
    }
};

namespace
{
// Where a target's content stands: the flow of the source it answers to and what was taken of it.
struct SPlace
{
    int nFlow = 0;
    tTaken* pTaken = nullptr;
};

// One walk over a target's content, each child list rebuilt once. Without source codes (a proposal)
// every code stays.
class CRepair
{
public:
    CRepair(tcDocument* pDoc, CSourceCodes::SFlows* pFlows) : m_pDoc(pDoc), m_pFlows(pFlows) {}

    // The children of pParent as a segment's text. With bSegments its mrk children are segments (those
    // of a target, or of a sub-flow) and stay; with bTarget they are the target's own, each in the
    // flow of its source segment.
    void Content(tcNode* pParent, bool bSegments, bool bTarget, const SPlace& place);
    const STargetRepairs& Repairs() const { return m_repairs; }

private:
    // Puts what stays of apPieces (and the text made of the rest) into apOut, in order.
    void Pieces(const std::vector<tcNode*>& apPieces, bool bSegments, bool bTarget, const SPlace& place,
                std::vector<tcNode*>& apOut);
    // The sub-flows of a code that stays, each in the flow of the same sub-flow of pSourceCode.
    void CodeContent(tcNode* pCode, const tcNode* pSourceCode);
    SPlace SegmentPlace(const tcNode* pSegment, const SPlace& place) const;
    void AddText(const wxString& sText, std::vector<tcNode*>& apOut);
    // Runs of text made by the repair become one text, as the editor and the memory expect.
    void JoinTexts(std::vector<tcNode*>& apChildren);

    tcDocument* m_pDoc;
    CSourceCodes::SFlows* m_pFlows;
    STargetRepairs m_repairs;
};

void CRepair::Content(tcNode* pParent, bool bSegments, bool bTarget, const SPlace& place)
{
    const auto& apChildren = pParent->GetChildren();
    if (std::all_of(apChildren.begin(), apChildren.end(), [](const tcNode* p) { return p->IsClass(NODE_TEXTNODE); }))
        return;
    const int nBefore = m_repairs.Total();
    const std::vector<tcNode*> apOld = pParent->TakeChildren();
    std::vector<tcNode*> apNew;
    apNew.reserve(apOld.size());
    Pieces(apOld, bSegments, bTarget, place, apNew);
    if (m_repairs.Total() != nBefore)
        JoinTexts(apNew);
    for (tcNode* pChild : apNew)
        if (!pChild->GetParent() && !pParent->AddChildLast(pChild))
            m_pDoc->DeleteTreeFromMem(pChild);
}

void CRepair::Pieces(const std::vector<tcNode*>& apPieces, bool bSegments, bool bTarget, const SPlace& place,
                     std::vector<tcNode*>& apOut)
{
    for (tcNode* pChild : apPieces)
    {
        if (pChild->IsClass(NODE_CDATA) || pChild->IsClass(NODE_ERROR))
        {
            AddText(pChild->IsClass(NODE_CDATA) ? static_cast<tcCDATA*>(pChild)->GetText()
                                                : static_cast<tcErrorNode*>(pChild)->GetErrorText(),
                    apOut);
            m_pDoc->DeleteTreeFromMem(pChild);
            ++m_repairs.nMarkup;
            continue;
        }
        if (!pChild->IsElementNode() || IsNamed(pChild, L"note"))
        {
            apOut.push_back(pChild);
            continue;
        }
        if (tIsInlineCode(pChild))
        {
            const tcNode* pSourceCode = nullptr;
            if (m_pFlows)
            {
                pSourceCode = m_pFlows->Take(place.nFlow, KeyOf(pChild), *place.pTaken);
                if (!pSourceCode)
                {
                    m_pDoc->DeleteTreeFromMem(pChild);
                    ++m_repairs.nCodes;
                    continue;
                }
            }
            CodeContent(pChild, pSourceCode);
            apOut.push_back(pChild);
            continue;
        }
        const bool bSub = IsNamed(pChild, L"sub");
        const bool bSegment = bSegments && IsNamed(pChild, L"mrk");
        if (bSub || bSegment || (!m_pFlows && IsNamed(pChild, L"hi")))
        {
            Content(pChild, bSub, false, bSegment && bTarget ? SegmentPlace(pChild, place) : place);
            apOut.push_back(pChild);
            continue;
        }
        ++m_repairs.nMarkup;
        if (tIsTextWrapper(pChild))
            // Its children stand in its place, looked at as its siblings are.
            Pieces(pChild->TakeChildren(), bSegments, bTarget, place, apOut);
        else
            AddText(pChild->GenerateXML(true, true), apOut);
        m_pDoc->DeleteTreeFromMem(pChild);
    }
}

void CRepair::CodeContent(tcNode* pCode, const tcNode* pSourceCode)
{
    std::vector<tcNode*> apSubs;
    CollectSubs(pCode, apSubs);
    const std::vector<int>* pSourceFlows = nullptr;
    if (m_pFlows && pSourceCode)
    {
        const auto it = m_pFlows->mapSubFlows.find(pSourceCode);
        if (it != m_pFlows->mapSubFlows.end())
            pSourceFlows = &it->second;
    }
    for (size_t i = 0; i < apSubs.size(); ++i)
    {
        // Each copy of the code carries its sub-flow once: what it holds is counted on its own.
        tTaken taken;
        const int nFlow = pSourceFlows && i < pSourceFlows->size() ? (*pSourceFlows)[i] : kNoFlow;
        Content(apSubs[i], true, false, SPlace{nFlow, &taken});
    }
}

SPlace CRepair::SegmentPlace(const tcNode* pSegment, const SPlace& place) const
{
    if (!m_pFlows)
        return place;
    const auto it = m_pFlows->mapSegmentFlows.find(pSegment->GetAttributeSByName(L"mid").ToStdWstring());
    const int nFlow = it == m_pFlows->mapSegmentFlows.end() ? 0 : it->second;
    return SPlace{nFlow, &m_pFlows->aTaken[static_cast<size_t>(nFlow)]};
}

void CRepair::AddText(const wxString& sText, std::vector<tcNode*>& apOut)
{
    if (tcNode* pText = m_pDoc->AllocateTextNode(sText))
        apOut.push_back(pText);
}

void CRepair::JoinTexts(std::vector<tcNode*>& apChildren)
{
    size_t nKept = 0;
    for (size_t i = 0; i < apChildren.size(); ++i)
    {
        tcNode* pChild = apChildren[i];
        if (nKept > 0 && pChild->IsClass(NODE_TEXTNODE) && apChildren[nKept - 1]->IsClass(NODE_TEXTNODE))
        {
            static_cast<tcText*>(apChildren[nKept - 1])->AppendText(static_cast<tcText*>(pChild)->GetText());
            m_pDoc->DeleteTreeFromMem(pChild);
            continue;
        }
        apChildren[nKept++] = pChild;
    }
    apChildren.resize(nKept);
}

// The segments standing in the sub-flows below pNode: an mrk whose parent is a sub.
void CollectSubFlowSegments(const tcNode* pNode, bool bInSub, std::vector<const tcNode*>& apSegments)
{
    for (const tcNode* pChild : pNode->GetChildren())
    {
        if (!pChild->IsElementNode())
            continue;
        if (bInSub && IsNamed(pChild, L"mrk"))
            apSegments.push_back(pChild);
        else
            CollectSubFlowSegments(pChild, IsNamed(pChild, L"sub"), apSegments);
    }
}

// A segment's text as XML; the translator's notes kept in it are none of it.
wxString SegmentText(const tcNode* pSegment)
{
    wxString sXML;
    for (const tcNode* pChild : pSegment->GetChildren())
        if (!IsNamed(pChild, L"note"))
            sXML += pChild->GenerateXML(true, true);
    return sXML;
}

long MidOf(const tcNode* pNode)
{
    long nMid = -1;
    return pNode->GetAttributeSByName(L"mid").ToLong(&nMid) ? nMid : -1;
}

int LiftSubFlowTranslations(tcNode* pUnit)
{
    tcNode* pTarget = nullptr;
    const tcNode* pSegSource = nullptr;
    for (tcNode* pChild : pUnit->GetChildren())
    {
        if (!pTarget && IsNamed(pChild, L"target"))
            pTarget = pChild;
        else if (!pSegSource && IsNamed(pChild, L"seg-source"))
            pSegSource = pChild;
    }
    if (!pTarget)
        return 0;
    // The program's own copy of a code carries the source's text in its sub-flow: only a text of
    // another's is a translation.
    std::map<long, wxString> mapSourceText;
    if (pSegSource)
    {
        std::vector<const tcNode*> apSourceSegments;
        CollectSubFlowSegments(pSegSource, false, apSourceSegments);
        for (const tcNode* pSegment : apSourceSegments)
            mapSourceText.emplace(MidOf(pSegment), SegmentText(pSegment));
    }
    std::set<long> anMids;
    std::vector<const tcNode*> apNested;
    for (tcNode* pChild : pTarget->GetChildren())
    {
        if (!IsNamed(pChild, L"mrk"))
            continue;
        anMids.insert(MidOf(pChild));
        CollectSubFlowSegments(pChild, false, apNested);
    }
    tcDocument* pDoc = pUnit->GetDoc();
    int nLifted = 0;
    for (const tcNode* pNested : apNested)
    {
        const long nMid = MidOf(pNested);
        const wxString sText = SegmentText(pNested);
        const auto itSource = mapSourceText.find(nMid);
        if (nMid < 0 || anMids.count(nMid) || !HasVisibleText(sText) ||
            (itSource != mapSourceText.end() && itSource->second == sText))
            continue;
        tcNode* pCopy = pNested->Clone(pDoc);
        if (!pCopy)
            continue;
        pCopy->CloneTree(pNested);
        int nAt = pTarget->GetNumChildren();
        for (int i = 0; i < pTarget->GetNumChildren(); ++i)
        {
            const tcNode* pChild = pTarget->GetChild(i);
            if (IsNamed(pChild, L"mrk") && MidOf(pChild) > nMid)
            {
                nAt = i;
                break;
            }
        }
        pTarget->InsertChild(pCopy, nAt);
        anMids.insert(nMid);
        ++nLifted;
    }
    if (nLifted > 0)
        tMirrorSegmentGaps(pDoc, pTarget, pSegSource);
    return nLifted;
}

STargetRepairs RepairUnit(tcNode* pUnit)
{
    const CSourceCodes codes(pUnit);
    STargetRepairs repairs;
    for (tcNode* pChild : pUnit->GetChildren())
    {
        if (IsNamed(pChild, L"target"))
            repairs += tMakeTargetSafe(pChild, codes);
        else if (IsNamed(pChild, L"alt-trans"))
            for (tcNode* pPart : pChild->GetChildren())
                if (IsNamed(pPart, L"target"))
                    repairs += tMakeProposalSafe(pPart);
    }
    return repairs;
}
} // namespace

CSourceCodes::CSourceCodes(const tcNode* pUnit) : m_pFlows(std::make_unique<SFlows>())
{
    m_pFlows->aFlows.emplace_back();
    const tcNode* pSource = nullptr;
    const tcNode* pSegSource = nullptr;
    if (pUnit)
    {
        for (const tcNode* pChild : pUnit->GetChildren())
        {
            if (!pSource && IsNamed(pChild, L"source"))
                pSource = pChild;
            else if (!pSegSource && IsNamed(pChild, L"seg-source"))
                pSegSource = pChild;
        }
    }
    if (pSegSource)
        m_pFlows->Collect(pSegSource, 0);
    if (pSource && pSegSource)
    {
        // A source code an older seg-source lacks still counts, as often as the source holds it.
        const size_t nFlow = m_pFlows->aFlows.size();
        m_pFlows->aFlows.emplace_back();
        m_pFlows->Collect(pSource, static_cast<int>(nFlow));
        auto apSource = std::move(m_pFlows->aFlows[nFlow]);
        m_pFlows->aFlows[nFlow].clear();
        for (auto& [sKey, apCodes] : apSource)
        {
            std::vector<const tcNode*>& apText = m_pFlows->aFlows[0][sKey];
            for (size_t i = apText.size(); i < apCodes.size(); ++i)
                apText.push_back(apCodes[i]);
        }
    }
    else if (pSource)
        m_pFlows->Collect(pSource, 0);
    m_pFlows->aTaken.resize(m_pFlows->aFlows.size());
}

CSourceCodes::~CSourceCodes() = default;

STargetRepairs tMakeTargetSafe(tcNode* pContent, const CSourceCodes& codes)
{
    if (!pContent || !pContent->GetDoc())
        return {};
    CRepair repair(pContent->GetDoc(), &codes.Flows());
    // A target's segments each stand in the flow of their source segment; a segment alone in its own.
    const bool bTarget = IsNamed(pContent, L"target");
    SPlace place{0, &codes.Flows().aTaken[0]};
    if (IsNamed(pContent, L"mrk") && !pContent->GetAttributeSByName(L"mid").empty())
    {
        const auto it = codes.Flows().mapSegmentFlows.find(pContent->GetAttributeSByName(L"mid").ToStdWstring());
        if (it != codes.Flows().mapSegmentFlows.end())
            place = SPlace{it->second, &codes.Flows().aTaken[static_cast<size_t>(it->second)]};
    }
    repair.Content(pContent, bTarget, bTarget, place);
    return repair.Repairs();
}

STargetRepairs tMakeProposalSafe(tcNode* pContent)
{
    if (!pContent || !pContent->GetDoc())
        return {};
    CRepair repair(pContent->GetDoc(), nullptr);
    repair.Content(pContent, false, false, SPlace());
    return repair.Repairs();
}

STargetRepairs tMakeTargetsSafe(tcNode* pNode)
{
    if (!pNode || !pNode->GetDoc())
        return {};
    std::vector<tcNode*> apUnits;
    if (IsNamed(pNode, L"trans-unit"))
        apUnits.push_back(pNode);
    else
        tCollectTransUnits(pNode, apUnits);
    STargetRepairs repairs;
    for (tcNode* pUnit : apUnits)
        repairs += RepairUnit(pUnit);
    if (repairs.Total() > 0)
        pNode->GetDoc()->SetDirty();
    return repairs;
}

int tSubFlowTranslationsAsSegments(tcNode* pNode)
{
    if (!pNode || !pNode->GetDoc())
        return 0;
    std::vector<tcNode*> apUnits;
    if (IsNamed(pNode, L"trans-unit"))
        apUnits.push_back(pNode);
    else
        tCollectTransUnits(pNode, apUnits);
    int nLifted = 0;
    for (tcNode* pUnit : apUnits)
        nLifted += LiftSubFlowTranslations(pUnit);
    return nLifted;
}
