#include "engine/TargetCodes.h"

#include "engine/InlineCodes.h"
#include "engine/XLIFFNodes.h"
#include "varnak/include/tcDTD.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcNode.h"

#include <set>
#include <utility>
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

void FindForeignCodes(tcNode* pNode, const std::set<tCodeKey>& codes, std::vector<tcNode*>& apForeign)
{
    for (tcNode* pChild : pNode->GetChildren())
    {
        if (tIsInlineCode(pChild) && codes.count(KeyOf(pChild)) == 0)
            apForeign.push_back(pChild);
        else
            FindForeignCodes(pChild, codes, apForeign);
    }
}

int DropInUnit(tcNode* pUnit)
{
    std::set<tCodeKey> codes;
    std::vector<tcNode*> apTargets;
    for (tcNode* pChild : pUnit->GetChildren())
    {
        if (IsNamed(pChild, L"source") || IsNamed(pChild, L"seg-source"))
            CollectCodes(pChild, codes);
        else if (IsNamed(pChild, L"target"))
            apTargets.push_back(pChild);
    }
    std::vector<tcNode*> apForeign;
    for (tcNode* pTarget : apTargets)
        FindForeignCodes(pTarget, codes, apForeign);
    for (tcNode* pCode : apForeign)
        pUnit->GetDoc()->DeleteTreeFromDoc(pCode);
    return static_cast<int>(apForeign.size());
}

int DropUnder(tcNode* pNode)
{
    if (IsNamed(pNode, L"trans-unit"))
        return DropInUnit(pNode);
    int nDropped = 0;
    for (tcNode* pChild : pNode->GetChildren())
        nDropped += DropUnder(pChild);
    return nDropped;
}
} // namespace

int tDropTargetCodesNotInSource(tcNode* pNode)
{
    if (!pNode || !pNode->GetDoc())
        return 0;
    const int nDropped = DropUnder(pNode);
    if (nDropped > 0)
        pNode->GetDoc()->SetDirty();
    return nDropped;
}
