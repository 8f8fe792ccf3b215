#include "engine/XLIFFValidity.h"

#include "engine/XLIFFNodes.h"
#include "varnak/include/VarnakConst.h"
#include "varnak/include/tDTDHelpers.h"
#include "varnak/include/tXMLText.h"
#include "varnak/include/tcDTD.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcNode.h"

#include <set>

namespace
{
// The passes name elements often: the shared check under a short name.
constexpr auto Is = &tIsElementNamed;

// The node's attribute descriptor of that name, declared on its kind when missing.
tcAttribute* Attribute(tcNode* pNode, const wchar_t* szName)
{
    if (tcAttribute* pAttr = pNode->GetElement()->FindAttributeByName(szName))
        return pAttr;
    return tCreateAttribute(pNode->GetDoc(), pNode->GetElement(), szName, ATTRDEF_IMPLIED, ATTR_CDATA, false, 0);
}

const tcAttribute* Existing(const tcNode* pNode, const wchar_t* szName)
{
    const tcAttribute* pAttr = pNode->GetElement()->FindAttributeByName(szName);
    return pAttr && pNode->HasAttributeValue(pAttr) ? pAttr : nullptr;
}

wxString Value(const tcNode* pNode, const wchar_t* szName)
{
    const tcAttribute* pAttr = Existing(pNode, szName);
    return pAttr ? pNode->GetAttributeS(pAttr) : wxString();
}

void Set(tcNode* pNode, const wchar_t* szName, const wxString& sValue)
{
    pNode->SetAttributeS(Attribute(pNode, szName), sValue);
}

void Remove(tcNode* pNode, const wchar_t* szName)
{
    if (const tcAttribute* pAttr = Existing(pNode, szName))
        pNode->ResetAttributeValue(pAttr);
}

// Removes an empty value of the attribute.
void RemoveIfEmpty(tcNode* pNode, const wchar_t* szName)
{
    if (Existing(pNode, szName) && Value(pNode, szName).empty())
        Remove(pNode, szName);
}

// A value unique among asUsed, taken from a counter that starts after the last one taken.
wxString FreshId(std::set<wxString>& asUsed, int& nNext, const wxString& sPrefix)
{
    wxString sId;
    do
        sId = sPrefix + wxString::Format("%d", nNext++);
    while (asUsed.count(sId));
    asUsed.insert(sId);
    return sId;
}

bool IsPlaceholder(const tcNode* pNode)
{
    return Is(pNode, L"ph") || Is(pNode, L"x");
}

bool HasCtype(const tcNode* pNode)
{
    return IsPlaceholder(pNode) || Is(pNode, L"bpt") || Is(pNode, L"ept") || Is(pNode, L"it") || Is(pNode, L"sub") ||
           Is(pNode, L"g") || Is(pNode, L"bx");
}

// Inline elements and markers of one unit (its alternatives and notes included).
void FixInline(tcNode* pNode, std::set<wxString>& asUnitIds, int& nNextId)
{
    for (tcNode* pChild : pNode->GetChildren())
    {
        if (!pChild->GetElement())
            continue;
        if (HasCtype(pChild) && Existing(pChild, L"ctype"))
        {
            const wxString sCtype = tValidCtype(Value(pChild, L"ctype"), IsPlaceholder(pChild));
            if (sCtype.empty())
                Remove(pChild, L"ctype");
            else
                Set(pChild, L"ctype", sCtype);
        }
        if ((Is(pChild, L"ph") || Is(pChild, L"x") || Is(pChild, L"bx") || Is(pChild, L"ex") || Is(pChild, L"bpt") ||
             Is(pChild, L"ept") || Is(pChild, L"it") || Is(pChild, L"g")) &&
            Value(pChild, L"id").empty())
        {
            // A pair from a memory carries TMX's "i", which pairs it as the id would.
            const wxString sI = Value(pChild, L"i");
            if (!sI.empty() && (Is(pChild, L"bpt") || Is(pChild, L"ept")))
                Set(pChild, L"id", sI);
            else
                Set(pChild, L"id", FreshId(asUnitIds, nNextId, L"p"));
        }
        if (Is(pChild, L"it"))
        {
            const wxString sPos = Value(pChild, L"pos");
            if (sPos == L"begin" || sPos.empty())
                Set(pChild, L"pos", L"open");
            else if (sPos == L"end")
                Set(pChild, L"pos", L"close");
        }
        if (Is(pChild, L"sub"))
            RemoveIfEmpty(pChild, L"datatype");
        if (Is(pChild, L"mrk") && Value(pChild, L"mtype").empty())
            Set(pChild, L"mtype", L"seg");
        FixInline(pChild, asUnitIds, nNextId);
    }
}

void CollectIds(const tcNode* pNode, std::set<wxString>& asIds)
{
    for (const tcNode* pChild : pNode->GetChildren())
    {
        if (!pChild->GetElement())
            continue;
        // Paired codes share their id on purpose; only the ids a new one could collide with count.
        if (const wxString sId = Value(pChild, L"id"); !sId.empty())
            asIds.insert(sId);
        CollectIds(pChild, asIds);
    }
}

void FixUnit(tcNode* pUnit, std::set<wxString>& asFileIds, int& nNextUnitId)
{
    if (Value(pUnit, L"id").empty())
        Set(pUnit, L"id", FreshId(asFileIds, nNextUnitId, wxString()));
    std::set<wxString> asUnitIds;
    CollectIds(pUnit, asUnitIds);
    int nNextId = 1;
    FixInline(pUnit, asUnitIds, nNextId);

    bool bFinal = false;
    for (const tcNode* pChild : pUnit->GetChildren())
        if (Is(pChild, L"target"))
            bFinal = Value(pChild, L"state") == L"final";
    if (bFinal)
        Set(pUnit, L"approved", L"yes");
    else if (Value(pUnit, L"approved") == L"yes")
        Remove(pUnit, L"approved");
}

// XLIFF's name for a file's datatype: one of its list, an "x-" name, or "plaintext" for text.
wxString ValidDatatype(const wxString& sValue)
{
    static const wchar_t* const aszKnown[] = {
        L"asp", L"c", L"cdf", L"cfm", L"cpp", L"csharp", L"cstring", L"csv", L"database", L"documentfooter",
        L"documentheader", L"filedialog", L"form", L"html", L"htmlbody", L"ini", L"interleaf", L"javaclass",
        L"javapropertyresourcebundle", L"javalistresourcebundle", L"javascript", L"jscript", L"layout", L"lisp",
        L"margin", L"menufile", L"messagefile", L"mif", L"mimetype", L"mo", L"msglib", L"pagefooter", L"pageheader",
        L"parameters", L"pascal", L"php", L"plaintext", L"po", L"report", L"resources", L"resx", L"rtf", L"sgml",
        L"sgmldtd", L"svg", L"vbscript", L"warning", L"winres", L"xhtml", L"xml", L"xmldtd", L"xsl", L"xul"};
    for (const wchar_t* sz : aszKnown)
        if (sValue == sz)
            return sValue;
    if (sValue == L"txt" || sValue == L"text")
        return L"plaintext";
    if (sValue == L"htm")
        return L"html";
    return tValidCtype(sValue, false);
}

void FixFile(tcNode* pFile)
{
    RemoveIfEmpty(pFile, L"tool-id");
    RemoveIfEmpty(pFile, L"datatype");
    if (Existing(pFile, L"datatype"))
        Set(pFile, L"datatype", ValidDatatype(Value(pFile, L"datatype")));
    std::vector<tcNode*> apUnits;
    tCollectTransUnits(pFile, apUnits);
    std::set<wxString> asFileIds;
    for (const tcNode* pUnit : apUnits)
        if (const wxString sId = Value(pUnit, L"id"); !sId.empty())
            asFileIds.insert(sId);
    int nNextUnitId = 1;
    for (tcNode* pUnit : apUnits)
        FixUnit(pUnit, asFileIds, nNextUnitId);
}
} // namespace

wxString tValidCtype(const wxString& sValue, bool bPlaceholder)
{
    if (sValue.empty() || sValue.StartsWith(L"x-"))
        return sValue;
    static const wchar_t* const aszDelimiters[] = {L"bold", L"italic", L"underlined", L"link"};
    static const wchar_t* const aszPlaceholders[] = {L"image", L"pb", L"lb"};
    if (bPlaceholder)
    {
        for (const wchar_t* sz : aszPlaceholders)
            if (sValue == sz)
                return sValue;
    }
    else
    {
        for (const wchar_t* sz : aszDelimiters)
            if (sValue == sz)
                return sValue;
    }
    wxString sOut = L"x-";
    for (wxUniChar c : sValue)
    {
        const wchar_t w = c.GetValue();
        const bool bNameChar = (w >= L'a' && w <= L'z') || (w >= L'A' && w <= L'Z') || (w >= L'0' && w <= L'9') ||
                               w == L'-' || w == L'_' || w == L'.' || w == L':';
        sOut += bNameChar ? c : wxUniChar(L'_');
    }
    return sOut;
}

void tMakeValidXLIFF(tcNode* pXliff)
{
    if (!pXliff || !pXliff->GetDoc())
        return;
    for (tcNode* pChild : pXliff->GetChildren())
        if (Is(pChild, L"file"))
            FixFile(pChild);
}

namespace
{
const wchar_t kszNamedMid[] = L"lintrado-mid";

// The nodes of a unit that refer to a segment by mid: the target's mrk children and alt-trans.
std::vector<tcNode*> References(tcNode* pUnit)
{
    std::vector<tcNode*> apOut;
    for (tcNode* pChild : pUnit->GetChildren())
    {
        if (Is(pChild, L"alt-trans"))
            apOut.push_back(pChild);
        else if (Is(pChild, L"target"))
            for (tcNode* pMrk : pChild->GetChildren())
                if (Is(pMrk, L"mrk"))
                    apOut.push_back(pMrk);
    }
    return apOut;
}
} // namespace

CSubFlowReferences::CSubFlowReferences(tcNode* pXliff)
{
    if (!pXliff)
        return;
    std::vector<tcNode*> apUnits;
    tCollectTransUnits(pXliff, apUnits);
    for (tcNode* pUnit : apUnits)
    {
        std::set<wxString> asTopMids;
        for (const tcNode* pChild : pUnit->GetChildren())
            if (Is(pChild, L"seg-source"))
                for (const tcNode* pMrk : pChild->GetChildren())
                    if (Is(pMrk, L"mrk") && !Value(pMrk, L"mid").empty())
                        asTopMids.insert(Value(pMrk, L"mid"));
        for (tcNode* pNode : References(pUnit))
        {
            const wxString sMid = Value(pNode, L"mid");
            if (sMid.empty() || asTopMids.count(sMid))
                continue;
            const tcAttribute* pMid = Existing(pNode, L"mid");
            const tcAttribute* pNamed = Attribute(pNode, kszNamedMid);
            pNode->ResetAttributeValue(pMid);
            pNode->SetAttributeS(pNamed, sMid);
            m_aMoved.push_back({pNode, pMid, pNamed, sMid});
        }
    }
}

CSubFlowReferences::~CSubFlowReferences()
{
    for (const SMoved& moved : m_aMoved)
    {
        moved.pNode->ResetAttributeValue(moved.pNamed);
        moved.pNode->SetAttributeS(moved.pMid, moved.sMid);
    }
}

void tSubFlowReferencesBack(tcNode* pXliff)
{
    if (!pXliff)
        return;
    std::vector<tcNode*> apUnits;
    tCollectTransUnits(pXliff, apUnits);
    for (tcNode* pUnit : apUnits)
    {
        for (tcNode* pNode : References(pUnit))
        {
            const wxString sMid = Value(pNode, kszNamedMid);
            if (sMid.empty())
                continue;
            pNode->ResetAttributeValue(Existing(pNode, kszNamedMid));
            Set(pNode, L"mid", sMid);
        }
    }
}

namespace
{
// The ctype that marks a ph the save put around a sub-flow; no code of a document has it.
const wchar_t kszSubFlowHolder[] = L"x-lintrado-sub-flow";

bool MayHoldSub(const tcNode* pNode)
{
    return Is(pNode, L"ph") || Is(pNode, L"bpt") || Is(pNode, L"ept") || Is(pNode, L"it");
}

void CollectBareSubs(tcNode* pNode, std::vector<tcNode*>& apSubs)
{
    for (tcNode* pChild : pNode->GetChildren())
    {
        if (Is(pChild, L"sub") && !MayHoldSub(pNode))
            apSubs.push_back(pChild);
        if (pChild->GetElement())
            CollectBareSubs(pChild, apSubs);
    }
}
} // namespace

CSubFlowsInCodes::CSubFlowsInCodes(tcNode* pXliff)
{
    if (!pXliff || !pXliff->GetDoc())
        return;
    tcElement* pPhKind = pXliff->GetDoc()->GetDTD()->FindElementByName(L"ph");
    if (!pPhKind)
        return;
    std::vector<tcNode*> apSubs;
    CollectBareSubs(pXliff, apSubs);
    int nNext = 1;
    for (tcNode* pSub : apSubs)
    {
        tcNode* pParent = pSub->GetParent();
        const int nIndex = pParent->FindIndex(pSub);
        tcNode* pHolder = pXliff->GetDoc()->AllocateElementByID(pPhKind->GetID(), true, false);
        if (!pHolder || nIndex < 0)
            continue;
        pSub->RemoveNode();
        pParent->InsertChild(pHolder, nIndex);
        pHolder->AddChildLast(pSub);
        Set(pHolder, L"id", wxString::Format("lintrado-sub-flow-%d", nNext++));
        Set(pHolder, L"ctype", kszSubFlowHolder);
        m_apHolders.push_back(pHolder);
    }
}

CSubFlowsInCodes::~CSubFlowsInCodes()
{
    for (auto it = m_apHolders.rbegin(); it != m_apHolders.rend(); ++it)
    {
        tcNode* pHolder = *it;
        tcNode* pSub = pHolder->GetChildren().front();
        pSub->RemoveNode();
        pHolder->GetParent()->ReplaceChild(pHolder, pSub);
        pHolder->GetDoc()->DeleteTreeFromMem(pHolder);
    }
}

void tSubFlowsOutOfCodes(tcNode* pXliff)
{
    if (!pXliff)
        return;
    std::vector<tcNode*> apHolders;
    std::vector<tcNode*> apStack = {pXliff};
    while (!apStack.empty())
    {
        tcNode* pNode = apStack.back();
        apStack.pop_back();
        for (tcNode* pChild : pNode->GetChildren())
        {
            if (Is(pChild, L"ph") && Value(pChild, L"ctype") == kszSubFlowHolder && pChild->GetNumChildren() == 1 &&
                Is(pChild->GetChildren().front(), L"sub"))
                apHolders.push_back(pChild);
            else if (pChild->GetElement())
                apStack.push_back(pChild);
        }
    }
    for (tcNode* pHolder : apHolders)
    {
        tcNode* pSub = pHolder->GetChildren().front();
        pSub->RemoveNode();
        pHolder->GetParent()->ReplaceChild(pHolder, pSub);
        pHolder->GetDoc()->DeleteTreeFromMem(pHolder);
    }
}
