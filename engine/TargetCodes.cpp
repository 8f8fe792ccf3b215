#include "engine/TargetCodes.h"

#include "engine/InlineCodes.h"
#include "engine/InlineMarkup.h"
#include "engine/XLIFFNodes.h"
#include "varnak/include/tcDTD.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcNode.h"

#include <map>
#include <vector>

namespace
{
constexpr auto IsNamed = &tIsElementNamed;

typedef std::pair<wxString, wxString> tCodeKey; // kind, content

// What a code writes into the document: its own text. A sub-flow inside it is translated text of
// its own, which differs between source and target (words, a segment's state), so it counts only
// as being there.
tCodeKey KeyOf(const tcNode* pCode)
{
    wxString sContent;
    for (const tcNode* pChild : pCode->GetChildren())
        sContent += IsNamed(pChild, L"sub") ? wxString(L"<sub/>") : pChild->GenerateXML(true, false);
    return {pCode->GetElement()->GetName(), sContent};
}

void CollectCodes(const tcNode* pNode, std::set<tCodeKey>& codes)
{
    for (const tcNode* pChild : pNode->GetChildren())
    {
        if (tIsInlineCode(pChild))
            codes.insert(KeyOf(pChild));
        CollectCodes(pChild, codes);
    }
}

// One walk over a target's content. Without source codes (a proposal) every code stays.
class CRepair
{
public:
    CRepair(tcDocument* pDoc, const CSourceCodes* pCodes) : m_pDoc(pDoc), m_pCodes(pCodes) {}

    // The children of pParent as a segment's text. With bSegments its mrk children are segments (those
    // of a target, or of a sub-flow) and stay.
    void Content(tcNode* pParent, bool bSegments);
    const STargetRepairs& Repairs() const { return m_repairs; }

private:
    // The children of a code that stays: its own markup as it stands, its sub-flows as text.
    void CodeContent(tcNode* pCode);
    void ReplaceByText(tcNode* pOld, const wxString& sText);
    // Runs of text made by the repair become one text, as the editor and the memory expect.
    void JoinTexts(tcNode* pParent);

    tcDocument* m_pDoc;
    const CSourceCodes* m_pCodes;
    STargetRepairs m_repairs;
};

void CRepair::Content(tcNode* pParent, bool bSegments)
{
    const int nBefore = m_repairs.Total();
    for (int i = 0; i < pParent->GetNumChildren();)
    {
        tcNode* pChild = pParent->GetChild(i);
        if (pChild->IsClass(NODE_CDATA))
        {
            ReplaceByText(pChild, static_cast<tcCDATA*>(pChild)->GetText());
            ++m_repairs.nMarkup;
            ++i;
            continue;
        }
        if (pChild->IsClass(NODE_ERROR))
        {
            ReplaceByText(pChild, static_cast<tcErrorNode*>(pChild)->GetErrorText());
            ++m_repairs.nMarkup;
            ++i;
            continue;
        }
        if (!pChild->IsElementNode() || IsNamed(pChild, L"note"))
        {
            ++i;
            continue;
        }
        if (tIsInlineCode(pChild))
        {
            if (m_pCodes && !m_pCodes->Holds(pChild))
            {
                m_pDoc->DeleteTreeFromMem(pChild);
                ++m_repairs.nCodes;
                continue;
            }
            CodeContent(pChild);
            ++i;
            continue;
        }
        const bool bKeptWrapper =
            IsNamed(pChild, L"sub") || (bSegments && IsNamed(pChild, L"mrk")) || (!m_pCodes && IsNamed(pChild, L"hi"));
        if (bKeptWrapper)
        {
            Content(pChild, IsNamed(pChild, L"sub"));
            ++i;
            continue;
        }
        ++m_repairs.nMarkup;
        if (tIsTextWrapper(pChild))
        {
            // Its children now stand at i and are looked at next.
            tUnwrapNode(m_pDoc, pChild);
            continue;
        }
        ReplaceByText(pChild, pChild->GenerateXML(true, true));
        ++i;
    }
    if (m_repairs.Total() != nBefore)
        JoinTexts(pParent);
}

void CRepair::CodeContent(tcNode* pCode)
{
    for (tcNode* pChild : pCode->GetChildren())
    {
        if (IsNamed(pChild, L"sub"))
            Content(pChild, true);
        else if (tIsNativeCode(pChild))
            CodeContent(pChild);
    }
}

void CRepair::ReplaceByText(tcNode* pOld, const wxString& sText)
{
    tcNode* pText = m_pDoc->AllocateTextNode(sText);
    tcNode* pParent = pOld->GetParent();
    if (pText && pParent->ReplaceChild(pOld, pText))
    {
        m_pDoc->DeleteTreeFromMem(pOld);
        return;
    }
    // Never expected: the text could not take the node's place. The node goes all the same.
    if (pText)
        m_pDoc->DeleteTreeFromMem(pText);
    m_pDoc->DeleteTreeFromMem(pOld);
}

void CRepair::JoinTexts(tcNode* pParent)
{
    for (int i = pParent->GetNumChildren() - 1; i > 0; --i)
    {
        tcNode* pChild = pParent->GetChild(i);
        tcNode* pBefore = pParent->GetChild(i - 1);
        if (!pChild->IsClass(NODE_TEXTNODE) || !pBefore->IsClass(NODE_TEXTNODE))
            continue;
        static_cast<tcText*>(pBefore)->AppendText(static_cast<tcText*>(pChild)->GetText());
        m_pDoc->DeleteTreeFromMem(pChild);
    }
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

CSourceCodes::CSourceCodes(const tcNode* pUnit)
{
    if (!pUnit)
        return;
    for (const tcNode* pChild : pUnit->GetChildren())
        if (IsNamed(pChild, L"source") || IsNamed(pChild, L"seg-source"))
            CollectCodes(pChild, m_codes);
}

bool CSourceCodes::Holds(const tcNode* pCode) const
{
    return pCode && pCode->GetElement() && m_codes.count(KeyOf(pCode)) > 0;
}

STargetRepairs tMakeTargetSafe(tcNode* pContent, const CSourceCodes& codes)
{
    if (!pContent || !pContent->GetDoc())
        return {};
    CRepair repair(pContent->GetDoc(), &codes);
    repair.Content(pContent, IsNamed(pContent, L"target"));
    return repair.Repairs();
}

STargetRepairs tMakeProposalSafe(tcNode* pContent)
{
    if (!pContent || !pContent->GetDoc())
        return {};
    CRepair repair(pContent->GetDoc(), nullptr);
    repair.Content(pContent, false);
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
