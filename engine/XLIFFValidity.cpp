#include "engine/XLIFFValidity.h"

#include "engine/CodeIdentity.h"
#include "engine/InlineCodes.h"
#include "engine/XLIFFNodes.h"
#include "varnak/include/VarnakConst.h"
#include "varnak/include/tDTDHelpers.h"
#include "varnak/include/tXMLText.h"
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

// XLIFF gives a ctype to every code but ex, and to the g and sub wrappers. The program writes one
// on ept as well, which the schema lets pass.
bool HasCtype(const tcNode* pNode)
{
    return (tIsInlineCode(pNode) && !Is(pNode, L"ex")) || Is(pNode, L"g") || Is(pNode, L"sub");
}

// Inline elements and markers of one unit (its alternatives and notes included); ids are
// FixCodeIds' part.
void FixInline(tcNode* pNode)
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
        if (Is(pChild, L"it"))
        {
            const wxString sPos = Value(pChild, L"pos");
            const teItPosition ePos = tItPosition(sPos);
            if (ePos == teItPosition::Open || sPos.empty())
                Set(pChild, L"pos", L"open");
            else if (ePos == teItPosition::Close)
                Set(pChild, L"pos", L"close");
        }
        if (Is(pChild, L"sub"))
            RemoveIfEmpty(pChild, L"datatype");
        if (Is(pChild, L"mrk") && Value(pChild, L"mtype").empty())
            Set(pChild, L"mtype", L"seg");
        FixInline(pChild);
    }
}

// ---- One id per code ----------------------------------------------------------------------------
//
// XLIFF ties a code of seg-source, target and alt-trans to the source code it stands for by id. A
// code keeps an id that names a reference code with its markup; any other takes the id of the first
// free reference code of its kind and markup (occurrence order), then its pair partner's; failing
// all, it keeps an id that names no other code, or takes a fresh one unique in the unit. Which
// codes are the reference: the segment's own codes (the seg-source mrk of a target mrk's or an
// alt-trans's mid), else the unit source's. The result depends only on what the codes are, so a
// second save changes nothing.

// XLIFF requires an id on every code and on g.
bool TakesId(const tcNode* pNode)
{
    return tIsInlineCode(pNode) || Is(pNode, L"g");
}

// The codes below pNode in document order, those inside codes' sub-flows included.
void CollectCodes(tcNode* pNode, std::vector<tcNode*>& apCodes)
{
    for (tcNode* pChild : pNode->GetChildren())
    {
        if (!pChild->GetElement())
            continue;
        if (TakesId(pChild))
            apCodes.push_back(pChild);
        CollectCodes(pChild, apCodes);
    }
}

std::vector<tcNode*> CodesBelow(tcNode* pNode)
{
    std::vector<tcNode*> apCodes;
    if (pNode)
        CollectCodes(pNode, apCodes);
    return apCodes;
}

// A code as the id pass compares it (CodeIdentity.h): claims by kind, side and native markup; a pair
// by its pair value within the text. A g has an identity of its kind alone.
struct SCodeKey
{
    tcNode* pNode;
    SCodeIdentity code;
};
constexpr unsigned kClaimParts = kCodeKind | kCodeSide | kCodeNative;

std::vector<SCodeKey> KeysOf(const std::vector<tcNode*>& apCodes)
{
    std::vector<SCodeKey> aKeys;
    for (tcNode* pCode : apCodes)
        aKeys.push_back({pCode, tIsInlineCode(pCode) ? tCodeIdentity(pCode)
                                                     : tCodeIdentity(pCode->GetElementName(), {}, {}, {}, {}, {})});
    return aKeys;
}

struct SUnitIds
{
    std::set<wxString> asUsed; // every id in the unit: a fresh one is none of them
    int nNextId = 1;
};

// Two strings as one key, neither able to pass for part of the other.
std::wstring JoinedKey(const wxString& sA, const wxString& sB)
{
    return std::to_wstring(sA.length()) + L":" + sA.ToStdWstring() + sB.ToStdWstring();
}

// Reference codes of one key in their order, handed out first unused first. A code is used for
// good once claimed, so the earliest unused one only ever moves on.
struct SReferenceQueue
{
    std::vector<size_t> anRefs;
    size_t nNext = 0;
};

// Gives the codes apCodes their ids against the reference codes apReference. An id in asTaken
// names another code of the unit: a code without a counterpart gives it up. A paragraph may hold
// hundreds of thousands of codes: references and partners are found through indexes, each giving
// what the first fitting one in document order would.
void IdentifyCodes(const std::vector<tcNode*>& apCodes, const std::vector<tcNode*>& apReference,
                   const std::set<wxString>& asTaken, SUnitIds& ids)
{
    const std::vector<SCodeKey> aCodes = KeysOf(apCodes);
    const std::vector<SCodeKey> aReference = KeysOf(apReference);
    std::vector<wxString> asReferenceIds;
    for (const SCodeKey& ref : aReference)
        asReferenceIds.push_back(Value(ref.pNode, L"id"));
    std::vector<bool> abUsed(aReference.size(), false);
    std::vector<wxString> asIds(aCodes.size());

    // The reference codes with an id, by id and native markup, and by kind, side and native markup.
    std::unordered_map<std::wstring, SReferenceQueue> mapById, mapByKind;
    for (size_t i = 0; i < aReference.size(); ++i)
    {
        if (asReferenceIds[i].empty())
            continue;
        mapById[JoinedKey(asReferenceIds[i], tCodeKey(aReference[i].code, kCodeNative))].anRefs.push_back(i);
        mapByKind[tCodeKey(aReference[i].code, kClaimParts).ToStdWstring()].anRefs.push_back(i);
    }
    // The bpt and ept placed so far, by pair and kind, in their order: a code's partner is the first
    // placed code of its pair and the other kind (a bx and its ex each have their own id).
    std::unordered_map<std::wstring, std::map<wxString, std::set<size_t>>> mapPlaced;
    const auto place = [&](size_t j, const wxString& sId)
    {
        asIds[j] = sId;
        const SCodeIdentity& code = aCodes[j].code;
        if (!sId.empty() && !code.sPair.empty() && (code.sKind == L"bpt" || code.sKind == L"ept"))
            mapPlaced[code.sPair.ToStdWstring()][code.sKind].insert(j);
    };
    const auto claim = [&](size_t j, std::unordered_map<std::wstring, SReferenceQueue>& mapRefs,
                           const std::wstring& sKey)
    {
        const auto it = mapRefs.find(sKey);
        if (it == mapRefs.end())
            return;
        SReferenceQueue& queue = it->second;
        while (queue.nNext < queue.anRefs.size() && abUsed[queue.anRefs[queue.nNext]])
            ++queue.nNext;
        if (queue.nNext == queue.anRefs.size())
            return;
        const size_t i = queue.anRefs[queue.nNext++];
        abUsed[i] = true;
        place(j, asReferenceIds[i]);
    };
    for (size_t j = 0; j < aCodes.size(); ++j)
    {
        const wxString sOwn = Value(aCodes[j].pNode, L"id");
        if (!sOwn.empty())
            claim(j, mapById, JoinedKey(sOwn, tCodeKey(aCodes[j].code, kCodeNative)));
    }
    for (size_t j = 0; j < aCodes.size(); ++j)
        if (asIds[j].empty())
            claim(j, mapByKind, tCodeKey(aCodes[j].code, kClaimParts).ToStdWstring());
    // The other half of a pair whose one half was placed.
    const auto partnerId = [&](size_t j)
    {
        // A bpt and its ept share an id; a bx and its ex each have their own.
        const auto sharesId = [](const SCodeIdentity& code)
        { return !code.sPair.empty() && (code.sKind == L"bpt" || code.sKind == L"ept"); };
        const SCodeIdentity& code = aCodes[j].code;
        if (!sharesId(code))
            return wxString();
        const auto it = mapPlaced.find(code.sPair.ToStdWstring());
        if (it == mapPlaced.end())
            return wxString();
        size_t nFirst = aCodes.size();
        for (const auto& [sKind, anPlaced] : it->second)
            if (sKind != code.sKind && !anPlaced.empty())
                nFirst = std::min(nFirst, *anPlaced.begin());
        return nFirst < aCodes.size() ? asIds[nFirst] : wxString();
    };
    for (size_t j = 0; j < aCodes.size(); ++j)
        if (asIds[j].empty())
            place(j, partnerId(j));
    for (size_t j = 0; j < aCodes.size(); ++j)
    {
        if (!asIds[j].empty())
            continue;
        const wxString sOwn = Value(aCodes[j].pNode, L"id");
        if (!sOwn.empty() && !asTaken.count(sOwn))
            place(j, sOwn);
    }
    for (size_t j = 0; j < aCodes.size(); ++j)
    {
        if (!asIds[j].empty())
            continue;
        wxString sId = partnerId(j);
        if (sId.empty())
            sId = FreshId(ids.asUsed, ids.nNextId, L"p");
        place(j, sId);
    }
    for (size_t j = 0; j < aCodes.size(); ++j)
        if (Value(aCodes[j].pNode, L"id") != asIds[j])
            Set(aCodes[j].pNode, L"id", asIds[j]);
}

void CollectIdsOf(const std::vector<tcNode*>& apCodes, std::set<wxString>& asIds)
{
    for (const tcNode* pCode : apCodes)
        asIds.insert(Value(pCode, L"id"));
}

// The segments below the seg-source by mid, sub-flows' included.
void CollectSegments(tcNode* pNode, std::map<wxString, tcNode*>& segments)
{
    for (tcNode* pChild : pNode->GetChildren())
    {
        if (!pChild->GetElement())
            continue;
        if (Is(pChild, L"mrk") && !Value(pChild, L"mid").empty())
            segments.emplace(Value(pChild, L"mid"), pChild);
        CollectSegments(pChild, segments);
    }
}

void FixCodeIds(tcNode* pUnit, SUnitIds& ids)
{
    tcNode* pSource = nullptr;
    std::map<wxString, tcNode*> segments;
    for (tcNode* pChild : pUnit->GetChildren())
    {
        if (Is(pChild, L"source") && !pSource)
            pSource = pChild;
        else if (Is(pChild, L"seg-source"))
            CollectSegments(pChild, segments);
    }
    const std::vector<tcNode*> apSourceCodes = CodesBelow(pSource);
    IdentifyCodes(apSourceCodes, {}, {}, ids);
    std::set<wxString> asSourceIds;
    CollectIdsOf(apSourceCodes, asSourceIds);
    // The codes a segment's translation and proposals stand for: its own, else the unit's.
    const auto reference = [&](const tcNode* pNode)
    {
        const auto it = segments.find(Value(pNode, L"mid"));
        return it != segments.end() ? CodesBelow(it->second) : apSourceCodes;
    };

    // The unit's own parts first (seg-source before target), then the memory's proposals, whose
    // ids may name nothing of the unit.
    std::set<wxString> asUnitCodeIds = asSourceIds;
    std::vector<tcNode*> apParts, apProposals;
    for (tcNode* pChild : pUnit->GetChildren())
    {
        if (!pChild->GetElement() || pChild == pSource)
            continue;
        if (Is(pChild, L"alt-trans"))
            apProposals.push_back(pChild);
        else if (Is(pChild, L"seg-source"))
            apParts.insert(apParts.begin(), pChild);
        else
            apParts.push_back(pChild);
    }
    for (tcNode* pPart : apParts)
    {
        std::vector<tcNode*> apRest;
        for (tcNode* pChild : pPart->GetChildren())
        {
            if (Is(pPart, L"target") && Is(pChild, L"mrk") && segments.count(Value(pChild, L"mid")))
            {
                const std::vector<tcNode*> apCodes = CodesBelow(pChild);
                IdentifyCodes(apCodes, reference(pChild), asSourceIds, ids);
                CollectIdsOf(apCodes, asUnitCodeIds);
            }
            else if (pChild->GetElement())
            {
                if (TakesId(pChild))
                    apRest.push_back(pChild);
                CollectCodes(pChild, apRest);
            }
        }
        IdentifyCodes(apRest, apSourceCodes, asSourceIds, ids);
        CollectIdsOf(apRest, asUnitCodeIds);
    }
    for (tcNode* pProposal : apProposals)
    {
        const std::vector<tcNode*> apReference = reference(pProposal);
        for (tcNode* pPart : pProposal->GetChildren())
            if (pPart->GetElement())
                IdentifyCodes(CodesBelow(pPart), apReference, asUnitCodeIds, ids);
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
    SUnitIds ids;
    CollectIds(pUnit, ids.asUsed);
    FixCodeIds(pUnit, ids);
    FixInline(pUnit);

    bool bFinal = false;
    for (const tcNode* pChild : pUnit->GetChildren())
        if (Is(pChild, L"target"))
            bFinal = Value(pChild, L"state") == L"final";
    // A reviewer's approval of a unit that is not final stays: it is their word, not ours to drop
    // (UpdateUnitState takes it back when the translator leaves final).
    if (bFinal)
        Set(pUnit, L"approved", L"yes");
}

// The ids that codes of pNode's tree name in xid (a code that stands for a unit of its own).
void CollectUnitReferences(const tcNode* pNode, std::set<wxString>& asReferred)
{
    for (const tcNode* pChild : pNode->GetChildren())
    {
        if (!pChild->GetElement())
            continue;
        if (const wxString sXid = Value(pChild, L"xid"); !sXid.empty())
            asReferred.insert(sXid);
        CollectUnitReferences(pChild, asReferred);
    }
}

// The ids that more than one unit of the file holds, with the units in document order.
std::map<wxString, std::vector<tcNode*>> RepeatedUnitIds(const std::vector<tcNode*>& apUnits)
{
    std::map<wxString, std::vector<tcNode*>> units;
    for (tcNode* pUnit : apUnits)
        if (const wxString sId = Value(pUnit, L"id"); !sId.empty())
            units[sId].push_back(pUnit);
    std::erase_if(units, [](const auto& item) { return item.second.size() < 2; });
    return units;
}

// XLIFF names the program in a file's tool-id only through a tool of the file's header.
void DescribeTool(tcNode* pFile)
{
    const wxString sToolId = Value(pFile, L"tool-id");
    tcNode* pHeader = nullptr;
    for (tcNode* pChild : pFile->GetChildren())
        if (Is(pChild, L"header"))
            pHeader = pChild;
    if (sToolId.empty() || !pHeader)
        return;
    for (const tcNode* pChild : pHeader->GetChildren())
        if (Is(pChild, L"tool") && Value(pChild, L"tool-id") == sToolId)
            return;
    tcDocument* pDoc = pFile->GetDoc();
    tcElement* pKind = tEnsureElementExists(pDoc, L"tool", pHeader->GetElement(), false, CHILD_ZEROORMORE);
    tcNode* pTool = pKind ? pDoc->AllocateElementByID(pKind->GetID(), true, false) : nullptr;
    if (!pTool)
        return;
    pHeader->AddChildLast(pTool);
    const wxString sName = Value(pFile, L"tool-name");
    Set(pTool, L"tool-id", sToolId);
    Set(pTool, L"tool-name", sName.empty() ? sToolId : sName);
    for (const wchar_t* szName : {L"tool-version", L"tool-company"})
        if (const wxString sValue = Value(pFile, szName); !sValue.empty())
            Set(pTool, szName, sValue);
}

// XLIFF's name for a file's datatype: one of its list, an "x-" name, or "plaintext" for text.
wxString ValidDatatype(const wxString& sValue)
{
    static const wchar_t* const aszKnown[] = {L"asp",
                                              L"c",
                                              L"cdf",
                                              L"cfm",
                                              L"cpp",
                                              L"csharp",
                                              L"cstring",
                                              L"csv",
                                              L"database",
                                              L"documentfooter",
                                              L"documentheader",
                                              L"filedialog",
                                              L"form",
                                              L"html",
                                              L"htmlbody",
                                              L"ini",
                                              L"interleaf",
                                              L"javaclass",
                                              L"javapropertyresourcebundle",
                                              L"javalistresourcebundle",
                                              L"javascript",
                                              L"jscript",
                                              L"layout",
                                              L"lisp",
                                              L"margin",
                                              L"menufile",
                                              L"messagefile",
                                              L"mif",
                                              L"mimetype",
                                              L"mo",
                                              L"msglib",
                                              L"pagefooter",
                                              L"pageheader",
                                              L"parameters",
                                              L"pascal",
                                              L"php",
                                              L"plaintext",
                                              L"po",
                                              L"report",
                                              L"resources",
                                              L"resx",
                                              L"rtf",
                                              L"sgml",
                                              L"sgmldtd",
                                              L"svg",
                                              L"vbscript",
                                              L"warning",
                                              L"winres",
                                              L"xhtml",
                                              L"xml",
                                              L"xmldtd",
                                              L"xsl",
                                              L"xul"};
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
    DescribeTool(pFile);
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
    // A repeated id that no code names is the slip of whoever made the file: each unit after the
    // first takes a fresh one. One that a code names stays (tUnitIdsInDoubt tells the load why).
    std::set<wxString> asReferred;
    CollectUnitReferences(pFile, asReferred);
    for (const auto& [sId, apSame] : RepeatedUnitIds(apUnits))
        if (!asReferred.count(sId))
            for (size_t i = 1; i < apSame.size(); ++i)
                Set(apSame[i], L"id", FreshId(asFileIds, nNextUnitId, wxString()));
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

std::vector<wxString> tUnitIdsInDoubt(tcNode* pXliff)
{
    std::vector<wxString> asOut;
    if (!pXliff)
        return asOut;
    for (tcNode* pFile : pXliff->GetChildren())
    {
        if (!Is(pFile, L"file"))
            continue;
        std::vector<tcNode*> apUnits;
        tCollectTransUnits(pFile, apUnits);
        std::set<wxString> asReferred;
        CollectUnitReferences(pFile, asReferred);
        for (const auto& item : RepeatedUnitIds(apUnits))
            if (asReferred.count(item.first))
                asOut.push_back(item.first);
    }
    return asOut;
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

void CollectBareSubs(tcNode* pNode, std::vector<tcNode*>& apSubs)
{
    for (tcNode* pChild : pNode->GetChildren())
    {
        if (Is(pChild, L"sub") && !tIsNativeCode(pNode))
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
    // Numbered within each part of a unit (source, seg-source, target, a proposal's), so that one
    // sub-flow has one id in all of them.
    std::map<const tcNode*, int> nextInPart;
    for (tcNode* pSub : apSubs)
    {
        const tcNode* pPart = pSub;
        while (pPart->GetParent() && !Is(pPart->GetParent(), L"trans-unit") && !Is(pPart->GetParent(), L"alt-trans"))
            pPart = pPart->GetParent();
        int& nNext = nextInPart.try_emplace(pPart, 1).first->second;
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
