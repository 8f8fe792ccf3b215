#include "engine/TargetEdgeCodes.h"

#include "engine/InlineCodes.h"
#include "engine/XLIFFNodes.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcNode.h"

#include <wx/string.h>

#include <algorithm>
#include <cwctype>
#include <map>
#include <set>

namespace
{
constexpr auto Is = &tIsElementNamed;

bool IsBlank(const tcNode* pNode)
{
    if (!pNode->IsClass(NODE_TEXTNODE))
        return false;
    const wxString& s = static_cast<const tcText*>(pNode)->GetText();
    return std::all_of(s.begin(), s.end(),
                       [](wxUniChar c) { return std::iswspace(static_cast<wint_t>(c.GetValue())); });
}

wxString MidOf(const tcNode* pNode)
{
    return pNode->GetAttributeSByName(L"mid");
}

// What stands beside the segments of a seg-source and goes into a saved target: the codes, and the
// sub-flows that the program keeps outside any code.
bool IsEdgeCode(const tcNode* pNode)
{
    return tIsInlineCode(pNode) || Is(pNode, L"sub");
}

// The segments below pNode that stand in no other segment, in document order.
void CollectSegments(tcNode* pNode, std::vector<tcNode*>& apSegments)
{
    for (tcNode* pChild : pNode->GetChildren())
    {
        if (!pChild->IsElementNode())
            continue;
        if (Is(pChild, L"mrk") && !MidOf(pChild).empty())
            apSegments.push_back(pChild);
        else
            CollectSegments(pChild, apSegments);
    }
}

bool HoldsSegments(tcNode* pNode)
{
    std::vector<tcNode*> apSegments;
    CollectSegments(pNode, apSegments);
    return !apSegments.empty();
}

tcNode* SegSourceOf(tcNode* pUnit)
{
    for (tcNode* pChild : pUnit->GetChildren())
        if (Is(pChild, L"seg-source"))
            return pChild;
    return nullptr;
}

std::vector<tcNode*> TargetsOf(tcNode* pUnit)
{
    std::vector<tcNode*> apTargets;
    for (tcNode* pChild : pUnit->GetChildren())
        if (Is(pChild, L"target"))
            apTargets.push_back(pChild);
    return apTargets;
}

// Puts apChildren in place of pParent's children (which stay detached, owned by the document).
// From the end, so that a unit of thousands of segments costs no more than their number.
void Relink(tcNode* pParent, const std::vector<tcNode*>& apChildren)
{
    while (pParent->GetNumChildren() > 0)
        pParent->RemoveChildByIndex(pParent->GetNumChildren() - 1);
    for (tcNode* pChild : apChildren)
        pParent->AddChildLast(pChild);
}

// Puts the segments among apNodes in the order of their mids, where every mid is a number, as the
// editor places a new one: a sub-flow's segment that a save put inside its code comes back where it
// was. The other nodes keep their places.
void SortByMid(std::vector<tcNode*>& apNodes)
{
    std::vector<size_t> anSlots;
    std::vector<std::pair<unsigned long, tcNode*>> aSegments;
    for (size_t i = 0; i < apNodes.size(); ++i)
    {
        if (!Is(apNodes[i], L"mrk"))
            continue;
        unsigned long nMid = 0;
        if (!MidOf(apNodes[i]).ToULong(&nMid))
            return;
        anSlots.push_back(i);
        aSegments.emplace_back(nMid, apNodes[i]);
    }
    std::stable_sort(aSegments.begin(), aSegments.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < anSlots.size(); ++i)
        apNodes[anSlots[i]] = aSegments[i].second;
}

tcNode* CopyOf(const tcNode* pNode, tcDocument* pDoc)
{
    tcNode* pCopy = pNode->Clone(pDoc);
    if (pCopy && pNode->IsElementNode() && !pCopy->CloneTree(pNode))
    {
        pDoc->DeleteTreeFromMem(pCopy);
        return nullptr;
    }
    return pCopy;
}
} // namespace

CEdgeCodesInTargets::CEdgeCodesInTargets(tcNode* pXliff)
{
    if (!pXliff || !pXliff->GetDoc())
        return;
    tcDocument* pDoc = pXliff->GetDoc();
    std::vector<tcNode*> apUnits;
    tCollectTransUnits(pXliff, apUnits);
    for (tcNode* pUnit : apUnits)
    {
        tcNode* pSegSource = SegSourceOf(pUnit);
        if (!pSegSource || !HoldsSegments(pSegSource))
            continue;
        const auto& apSourceChildren = pSegSource->GetChildren();
        // A unit written with every code inside its segments has nothing to add.
        if (std::none_of(apSourceChildren.begin(), apSourceChildren.end(),
                         [](const tcNode* pChild) { return IsEdgeCode(pChild) || IsBlank(pChild); }))
            continue;
        for (tcNode* pTarget : TargetsOf(pUnit))
        {
            // The target's segments by mid, the first of each, until placed.
            std::map<wxString, tcNode*> mapOwn;
            for (tcNode* pChild : pTarget->GetChildren())
                if (Is(pChild, L"mrk") && !MidOf(pChild).empty())
                    mapOwn.emplace(MidOf(pChild), pChild);
            std::set<const tcNode*> setPlaced;
            const auto take = [&](const tcNode* pSegment) -> tcNode*
            {
                const auto it = mapOwn.find(MidOf(pSegment));
                if (it == mapOwn.end())
                    return nullptr;
                tcNode* pOwn = it->second;
                mapOwn.erase(it);
                setPlaced.insert(pOwn);
                return pOwn;
            };

            SLaidOut laidOut{pTarget, pTarget->GetChildren(), {}, {}};
            std::vector<tcNode*> apNew;
            for (tcNode* pPiece : apSourceChildren)
            {
                if (Is(pPiece, L"mrk"))
                {
                    // The segment, then the segments of the sub-flows inside it, as the target holds them.
                    if (tcNode* pOwn = take(pPiece))
                        apNew.push_back(pOwn);
                    std::vector<tcNode*> apNested;
                    CollectSegments(pPiece, apNested);
                    for (const tcNode* pNested : apNested)
                        if (tcNode* pOwn = take(pNested))
                            apNew.push_back(pOwn);
                    continue;
                }
                // Source text outside the segments (another tool's seg-source) is no translation.
                if (!IsEdgeCode(pPiece) && !IsBlank(pPiece))
                    continue;
                tcNode* pCopy = CopyOf(pPiece, pDoc);
                if (!pCopy)
                    continue;
                laidOut.apCopies.push_back(pCopy);
                apNew.push_back(pCopy);
                // A sub-flow in the code holds the target's translation, or nothing: the source's
                // words would read as translated.
                std::vector<tcNode*> apNested;
                CollectSegments(pCopy, apNested);
                for (tcNode* pNested : apNested)
                {
                    tcNode* pOwn = take(pNested);
                    if (pOwn && pNested->GetParent()->ReplaceChild(pNested, pOwn))
                        laidOut.apMoved.push_back(pOwn);
                    else
                    {
                        pNested->RemoveNode();
                        // Never expected: the translation could not take the place; it follows the code.
                        if (pOwn)
                            apNew.push_back(pOwn);
                    }
                    pDoc->DeleteTreeFromMem(pNested);
                }
            }
            // An untranslated target stays as it is: codes alone would read as a translation.
            if (setPlaced.empty())
            {
                for (tcNode* pCopy : laidOut.apCopies)
                    pDoc->DeleteTreeFromMem(pCopy);
                continue;
            }
            for (tcNode* pChild : laidOut.apChildren)
                if (!setPlaced.count(pChild) && !IsBlank(pChild))
                    apNew.push_back(pChild);
            Relink(pTarget, apNew);
            m_aLaidOut.push_back(std::move(laidOut));
        }
    }
}

CEdgeCodesInTargets::~CEdgeCodesInTargets()
{
    for (auto it = m_aLaidOut.rbegin(); it != m_aLaidOut.rend(); ++it)
    {
        Relink(it->pTarget, {});
        for (tcNode* pMoved : it->apMoved)
            pMoved->RemoveNode();
        for (tcNode* pCopy : it->apCopies)
            it->pTarget->GetDoc()->DeleteTreeFromMem(pCopy);
        Relink(it->pTarget, it->apChildren);
    }
}

void tEdgeCodesOutOfTargets(tcNode* pXliff)
{
    if (!pXliff || !pXliff->GetDoc())
        return;
    tcDocument* pDoc = pXliff->GetDoc();
    std::vector<tcNode*> apUnits;
    tCollectTransUnits(pXliff, apUnits);
    for (tcNode* pUnit : apUnits)
    {
        tcNode* pSegSource = SegSourceOf(pUnit);
        if (!pSegSource || !HoldsSegments(pSegSource))
            continue;
        for (tcNode* pTarget : TargetsOf(pUnit))
        {
            const auto& apChildren = pTarget->GetChildren();
            if (std::none_of(apChildren.begin(), apChildren.end(), IsEdgeCode))
                continue;
            // The blanks before each source segment, back to the segment before it (tMirrorSegmentGaps).
            std::map<wxString, wxString> mapGaps;
            wxString sGap;
            for (const tcNode* pChild : pSegSource->GetChildren())
            {
                if (Is(pChild, L"mrk"))
                {
                    mapGaps.emplace(MidOf(pChild), sGap);
                    sGap.clear();
                }
                else if (IsBlank(pChild))
                    sGap += static_cast<const tcText*>(pChild)->GetText();
            }

            std::set<wxString> asMids;
            for (const tcNode* pChild : apChildren)
                if (Is(pChild, L"mrk"))
                    asMids.insert(MidOf(pChild));
            std::vector<tcNode*> apKept;
            std::vector<tcNode*> apGone;
            for (tcNode* pChild : apChildren)
            {
                if (IsBlank(pChild))
                    apGone.push_back(pChild);
                else if (IsEdgeCode(pChild))
                {
                    apGone.push_back(pChild);
                    std::vector<tcNode*> apNested;
                    CollectSegments(pChild, apNested);
                    for (tcNode* pNested : apNested)
                        if (asMids.insert(MidOf(pNested)).second)
                            apKept.push_back(pNested);
                }
                else
                    apKept.push_back(pChild);
            }
            SortByMid(apKept);
            std::vector<tcNode*> apNew;
            bool bFirst = true;
            for (tcNode* pChild : apKept)
            {
                if (Is(pChild, L"mrk"))
                {
                    const auto it = mapGaps.find(MidOf(pChild));
                    if (!bFirst && it != mapGaps.end() && !it->second.empty())
                        if (tcNode* pGap = pDoc->AllocateTextNode(it->second))
                            apNew.push_back(pGap);
                    bFirst = false;
                }
                apNew.push_back(pChild);
            }
            Relink(pTarget, {});
            for (tcNode* pChild : apKept)
                if (pChild->GetParent())
                    pChild->RemoveNode();
            Relink(pTarget, apNew);
            for (tcNode* pChild : apGone)
                pDoc->DeleteTreeFromMem(pChild);
        }
    }
}
