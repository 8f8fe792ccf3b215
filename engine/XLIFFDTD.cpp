/*
 * Declares the XLIFF element and attribute kinds in a document's DTD, records them in an SXLIFFDTD
 * of pointers, and works with segment `mrk`s and their states through those pointers. InitXLIFFDTD
 * walks static declaration tables: `xliff` first, which must exist, then `file`, which becomes the
 * library's entry kind, then the remaining kinds in table order. Each kind is found by name or
 * created under its parent; in strict mode, for a loaded project, some missing kinds throw
 * TextFailure. PrepareNewProjectDocument builds the empty document that a non-strict InitXLIFFDTD
 * expects. The state functions keep per-segment `mrk` states and their unit's target summary in
 * step: SpreadUnitStates and AdoptUnitStates copy states down to segments, and UpdateUnitState
 * sums them up.
 */
#include "engine/XLIFFDTD.h"

#include "varnak/include/TextFailure.h"
#include "varnak/include/VarnakConst.h"
#include "varnak/include/tAssert.h"
#include "varnak/include/tDTDHelpers.h"
#include "varnak/include/tNumber.h"
#include "varnak/include/tcDTD.h"
#include "varnak/include/tcDictionary.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcStyles.h"

#include <initializer_list>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <vector>

namespace
{
using tElementSlot = tcElement* SXLIFFDTD::*;
using tAttributeSlot = tcAttribute* SXLIFFDTD::*;

// One attribute declaration. bEnforce makes an existing descriptor take the declared default kind
// and, for a list type, the declared type (a loaded project may have them as plain implied text).
struct SAttrDecl
{
    // The attribute's name as passed to tCreateAttribute; it is looked up or created on the
    // element kind being declared.
    const wchar_t* szName;
    // The SXLIFFDTD member that receives the descriptor; null for attributes that are declared but
    // not recorded, such as `tool` on `file`.
    tAttributeSlot pSlot = nullptr;
    // The default kind given to tCreateAttribute; with bEnforce it is also set on a descriptor
    // that already existed.
    teDefaultType eDefault = ATTRDEF_IMPLIED;
    // The attribute type; only list kinds are enforced on an existing descriptor, so CDATA entries
    // never change a loaded type.
    teAttrType eType = ATTR_CDATA;
    // Passed to tCreateAttribute so that a new list-typed attribute gets a list for AddItems and
    // ListHeldValues to fill.
    bool bCreateList = false;
    // Turns on the adjustment step in DeclareAttributes; without it an existing descriptor is
    // taken as it is.
    bool bEnforce = false;
};

// How InitXLIFFDTD finds a kind in s_aElementDecls; only FindByName kinds can fail a strict load,
// so the inline kinds (`bpt`, `ept`, `it`, `ph`, `sub`) never do.
enum class eLookup
{
    // Found by name wherever it sits, else (strict failure or) created under the parent.
    FindByName,
    // Always through tEnsureElementExists with the parent.
    Ensure,
};

// One element kind to declare. The parent is looked up by name, so each entry's parent must come
// earlier in the tables: for example `target` names `source`, which is declared before it. A null
// slot (`ept`) declares the kind without recording it, and a null strict message means a missing
// kind is created, never a failure.
struct SElementDecl
{
    const wchar_t* szName;
    tElementSlot pSlot;
    const wchar_t* szStrictMessage;
    const wchar_t* szParent;
    bool bPCDATA;
    eLookup eHow;
    std::initializer_list<SAttrDecl> aAttributes;
};

// clang-format off
const SElementDecl s_XliffDecl = {
    L"xliff", nullptr, L"Invalid XLIFF project", nullptr, false, eLookup::FindByName,
    {{L"xml:lang"}, {L"memdocs", &SXLIFFDTD::m_pXliffMemdocsAttr, ATTRDEF_IMPLIED, ATTR_LISTN, true},
     {L"xmlns:lintrado", &SXLIFFDTD::m_pXliffStateNamespaceAttr}}};

// The `file` kind, declared by DeclareFileElement rather than the loop. Its two enforced
// attributes stay CDATA, so enforcement only resets their default kinds to the date-changed and
// user-changed kinds on a loaded project.
const SElementDecl s_aFileDecl = {
    L"file", &SXLIFFDTD::m_pFileElement, L"XLIFF project does not contain any valid files", nullptr, false,
    eLookup::FindByName,
    {{L"original", &SXLIFFDTD::m_pFileOriginalAttr}, {L"source-language", &SXLIFFDTD::m_pFileSourceLanguageAttr},
     {L"datatype", &SXLIFFDTD::m_pFileDatatypeAttr}, {L"target-language", &SXLIFFDTD::m_pFileTargetLanguageAttr},
     {L"tool"}, {L"tool-id", &SXLIFFDTD::m_pFileToolIdAttr}, {L"tool-name", &SXLIFFDTD::m_pFileToolNameAttr},
     {L"tool-version", &SXLIFFDTD::m_pFileToolVersionAttr}, {L"tool-company", &SXLIFFDTD::m_pFileToolCompanyAttr},
     {L"date"}, {L"ts"}, {L"xml:space"}, {L"category", &SXLIFFDTD::m_pFileCategoryAttr}, {L"product-name"},
     {L"product-version"}, {L"build-num"},
     {L"lastmodified", &SXLIFFDTD::m_pFileLastModifiedAttr, ATTRDEF_DATECHANGED, ATTR_CDATA, false, true},
     {L"lastmodifiedby", &SXLIFFDTD::m_pFileLastModifiedByAttr, ATTRDEF_USERCHANGED, ATTR_CDATA, false, true}}};

// The kinds after `file`, in declaration order.
const SElementDecl s_aElementDecls[] = {
    {L"header", &SXLIFFDTD::m_pHeaderElement, L"No header element found", L"file", false, eLookup::FindByName, {}},
    {L"skl", &SXLIFFDTD::m_pSklElement, L"No Skeleton element found", L"header", false, eLookup::FindByName, {}},
    // Its strict message applies only when external-file is missing too (checked in the loop).
    {L"internal-file", &SXLIFFDTD::m_pInternalFileElement, L"No skeleton element found", L"skl", true,
     eLookup::FindByName, {{L"form"}, {L"crc"}}},
    {L"external-file", &SXLIFFDTD::m_pExternalFileElement, nullptr, L"skl", false, eLookup::FindByName,
     {{L"href"}, {L"uid"}, {L"crc"}}},
    {L"body", &SXLIFFDTD::m_pBodyElement, L"No Body element found", L"file", false, eLookup::FindByName, {}},
    // A project's files may hold no unit at all (every file empty): it still opens, so the unit
    // kinds are made when the loaded project never used them.
    {L"trans-unit", &SXLIFFDTD::m_pTransUnitElement, nullptr, L"body", false, eLookup::FindByName,
     {{L"id"}, {L"approved"}, {L"translate", &SXLIFFDTD::m_pTransUnitTranslateAttr}, {L"reformat"},
      {L"xml:space", &SXLIFFDTD::m_pTransUnitSpaceAttr},
      {L"datatype"}, {L"ts"}, {L"phase-name"}, {L"restype"}, {L"resname"}, {L"extradata"}, {L"help-id"}, {L"menu"},
      {L"menu-option"}, {L"menu-name"}, {L"coord"}, {L"font"}, {L"css-style"}, {L"style"}, {L"exstyle"},
      {L"extype"}, {L"maxbytes"}, {L"minbytes"}, {L"size-unit"}, {L"maxheight"}, {L"minheight"}, {L"maxwidth"},
      {L"minwidth"}, {L"charclass"}}},
    {L"source", &SXLIFFDTD::m_pSourceElement, nullptr, L"trans-unit", true, eLookup::FindByName,
     {{L"xml:lang", &SXLIFFDTD::m_pSourceLangAttr}, {L"ts"}}},
    {L"seg-source", &SXLIFFDTD::m_pSegSourceElement, nullptr, L"trans-unit", true, eLookup::FindByName,
     {{L"xml:lang"}, {L"ts"}}},
    {L"mrk", &SXLIFFDTD::m_pMrkElement, nullptr, L"seg-source", true, eLookup::FindByName,
     {{L"mtype", &SXLIFFDTD::m_pMrkMtypeAttr}, {L"mid", &SXLIFFDTD::m_pMrkMidAttr}, {L"comment"},
      {L"lintrado:state", &SXLIFFDTD::m_pMrkStateAttr, ATTRDEF_IMPLIED, ATTR_LIST, true, true},
      {L"lintrado:state-qualifier", &SXLIFFDTD::m_pMrkStateQualifierAttr, ATTRDEF_IMPLIED, ATTR_LIST, true, true}}},
    {L"target", &SXLIFFDTD::m_pTargetElement, nullptr, L"source", true, eLookup::FindByName,
     {{L"xml:lang", &SXLIFFDTD::m_pTargetLangAttr}, {L"phase-name"}, {L"ts"}, {L"restype"}, {L"resname"},
      {L"coord"}, {L"font"}, {L"css-style"}, {L"style"}, {L"exstyle"}, {L"equiv-trans"},
      {L"state", &SXLIFFDTD::m_pTargetStateAttr, ATTRDEF_IMPLIED, ATTR_LIST, true, true},
      {L"state-qualifier", &SXLIFFDTD::m_pTargetStateQualifierAttr, ATTRDEF_IMPLIED, ATTR_LIST, true, true}}},
    {L"alt-trans", &SXLIFFDTD::m_pAltTransElement, nullptr, L"source", true, eLookup::FindByName,
     {{L"xml:lang", &SXLIFFDTD::m_pAltTransLangAttr}, {L"match-quality", &SXLIFFDTD::m_pAltTransMatchQualityAttr},
      {L"mid", &SXLIFFDTD::m_pAltTransMidAttr}, {L"tool"}, {L"tool-id"}, {L"crc"}, {L"datatype"}, {L"xml:space"},
      {L"ts"}, {L"restype"}, {L"resname"}, {L"extradata"}, {L"help-id"}, {L"menu"}, {L"menu-option"},
      {L"menu-name"}, {L"coord"}, {L"font"}, {L"css-style"}, {L"style"}, {L"exstyle"}, {L"extype"}, {L"origin"},
      {L"phase-name"}, {L"alttranstype"}}},
    {L"note", &SXLIFFDTD::m_pNoteElement, nullptr, L"source", true, eLookup::FindByName,
     {{L"xml:lang"}, {L"from"}, {L"priority"}, {L"annotates"}}},
    {L"bpt", &SXLIFFDTD::m_pBptElement, nullptr, L"mrk", true, eLookup::Ensure,
     {{L"id", &SXLIFFDTD::m_pBptIdAttr}, {L"ctype", &SXLIFFDTD::m_pBptCtypeAttr}}},
    {L"ept", nullptr, nullptr, L"mrk", true, eLookup::Ensure, {{L"id"}, {L"ctype"}}},
    {L"it", &SXLIFFDTD::m_pItElement, nullptr, L"mrk", false, eLookup::Ensure,
     {{L"id", &SXLIFFDTD::m_pItIdAttr}, {L"pos", &SXLIFFDTD::m_pItPosAttr}, {L"ctype", &SXLIFFDTD::m_pItCtypeAttr}}},
    {L"ph", &SXLIFFDTD::m_pPhElement, nullptr, L"mrk", true, eLookup::Ensure, {}},
    {L"sub", &SXLIFFDTD::m_pSubElement, nullptr, L"source", false, eLookup::Ensure,
     {{L"datatype", &SXLIFFDTD::m_pSubDatatypeAttr}, {L"ctype", &SXLIFFDTD::m_pSubCtypeAttr}}},
};

// The XLIFF 1.2 values, in the order the translation pane offers them.
const wchar_t* const s_aszStateValues[] = {
    L"final", L"needs-adaptation", L"needs-l10n", L"needs-review-adaptation", L"needs-review-l10n",
    L"needs-review-translation", L"needs-translation", L"new", L"signed-off", L"translated"};
// The values AddItems offers to both state-qualifier lists, the target's and the segment mrk's, in
// this order after any values the document already holds.
const wchar_t* const s_aszStateQualifierValues[] = {
    L"exact-match", L"fuzzy-match", L"id-match", L"leveraged-glossary", L"leveraged-inherited", L"leveraged-mt",
    L"leveraged-repository", L"leveraged-tm", L"x-leveraged-source", L"mt-suggestion", L"rejected-grammar",
    L"rejected-inaccurate", L"rejected-length", L"rejected-spelling", L"tm-suggestion"};
// clang-format on

template <typename T> void AddItems(tcDTD* pDTD, tcAttribute* pAttr, const T& aszValues)
{
    // A list-typed attribute normally has its list already, from bCreateList or from
    // tChangeAttributeType in DeclareAttributes.
    tcAttrList* pList = pAttr->GetList();
    if (!pList)
    {
        // A list kind without a list (a DTD made elsewhere): give it its own.
        pList = tEnsureListExists(pDTD, pAttr->GetOwnerElement()->GetName() + "_" + pAttr->GetName());
        // The new list is named after owner and attribute, for example `target_state` for the
        // target's state, and is attached so later calls reuse it.
        pAttr->SetList(pList);
    }
    // The values are offered in table order, each through the library helper, after the values
    // ListHeldValues has put in.
    for (const wchar_t* sz : aszValues)
        Helper_AddListItemIfNotAlreadyInList(pDTD, pList, sz);
}

// Declares decl's attributes of pElement. An attribute a loaded document declared with another type
// gets its own; one that becomes a list is added to apListed, whose lists still lack the values the
// document holds (ListHeldValues).
void DeclareAttributes(tcDocument* pDoc, tcElement* pElement, const SElementDecl& decl, SXLIFFDTD& dtd,
                       std::vector<tcAttribute*>& apListed)
{
    // The attributes are handled in table order, so a slot always gets the descriptor as it stands
    // after any type change.
    for (const SAttrDecl& a : decl.aAttributes)
    {
        // On a loaded document this yields the descriptor the file already declared; it may be
        // null, in which case enforcement is skipped and the slot is set to null.
        tcAttribute* pAttr = tCreateAttribute(pDoc, pElement, a.szName, a.eDefault, a.eType, a.bCreateList, 0);
        if (a.bEnforce && pAttr)
        {
            // Example: a loaded project that declared the target's `state` as implied text gets
            // ATTR_LIST here, while `lastmodified` (CDATA) never reaches this branch.
            if (a.eType != ATTR_CDATA && pAttr->GetType() != a.eType)
            {
                // Without the document the type changes and the list is made; the document's values
                // are read afterwards, for all such attributes in one walk.
                tChangeAttributeType(nullptr, pElement, pAttr, a.eType, wxString());
                // Only the three list kinds need the document's values read back, and only when
                // the change left the attribute with a list.
                const bool bList = a.eType == ATTR_LIST || a.eType == ATTR_LISTN || a.eType == ATTR_LISTNS;
                if (bList && pAttr->GetList())
                    apListed.push_back(pAttr);
            }
            // Set whether or not the type changed, so the enforced default kinds also hold for
            // descriptors whose type already matched.
            pAttr->SetDefaultType(a.eDefault);
        }
        // Member pointers let one loop fill the many named fields of SXLIFFDTD from the tables.
        if (a.pSlot)
            dtd.*a.pSlot = pAttr;
    }
}

// Adds the values the document's nodes hold for each of apListed to that attribute's list, in
// document order, as tChangeAttributeType does for one attribute: a single walk of the document, which
// in an opened project holds every proposal's subtree.
void ListHeldValues(tcDocument* pDoc, const std::vector<tcAttribute*>& apListed)
{
    // Nothing to add without listed attributes or without a root dictionary to walk.
    if (apListed.empty() || !pDoc || !pDoc->GetDictionary())
        return;
    // The walk starts with the dictionary itself, so values on the root node are read as well as
    // those on its descendants.
    std::vector<tcNode*> apNodes{pDoc->GetDictionary()};
    pDoc->GetDictionary()->GetAllDescendants(apNodes);
    for (const tcNode* pNode : apNodes)
    {
        const tcElement* pElement = pNode->GetElement();
        if (!pElement)
            continue;
        for (tcAttribute* pAttr : apListed)
        {
            // Each attribute belongs to one element kind; nodes of other kinds are skipped for it.
            if (pAttr->GetOwnerElement() != pElement)
                continue;
            // Empty values are not added, so an unset attribute adds no empty item to the list.
            const wxString sValue = pNode->GetAttributeS(pAttr);
            if (!sValue.empty())
                Helper_AddListItemIfNotAlreadyInList(pDoc->GetDTD(), pAttr->GetList(), sValue);
        }
    }
}

// Turns a declaration's message into a TextFailure; being noreturn lets callers omit a return
// after it.
[[noreturn]] void Fail(const wchar_t* szMessage)
{
    throw TextFailure(szMessage);
}

// Returns the `file` kind, making it the document's entry kind when it has to be created. Strict
// mode never creates it.
tcElement* DeclareFileElement(tcDocument* pDoc, bool bStrict)
{
    tcDTD* pDTD = pDoc->GetDTD();
    // A loaded project's `file` kind is used as found, whatever identifier it has.
    if (tcElement* pFile = pDTD->FindElementByName(s_aFileDecl.szName))
        return pFile;
    // A loaded document without a `file` kind fails with "XLIFF project does not contain any valid
    // files".
    if (bStrict)
        Fail(s_aFileDecl.szStrictMessage);
    // Files are the document's entries, so that the library loads and tracks each one apart and
    // tGetNodeEntry of any node inside a file yields the file.
    if (tcElement* pEntry = pDTD->GetElementByID(ELEMENTID_ENTRY))
    {
        // An entry kind the library already has is renamed rather than duplicated.
        pEntry->SetName(s_aFileDecl.szName);
        return pEntry;
    }
    // Otherwise the kind is created under the section kind, which PrepareNewProjectDocument
    // renamed to `xliff`.
    tcElement* pFile =
        tEnsureElementExists(pDoc, s_aFileDecl.szName, pDTD->GetElementByID(ELEMENTID_SECTION), true, CHILD_ZEROORMORE);
    // The identifier is what makes it the entry kind; failing to set it is an assertion, and the
    // kind is still returned.
    if (!pFile->SetID(ELEMENTID_ENTRY))
        tAssert(__FILE__, __LINE__, "file kind takes identifier 4");
    // The node class matches the entry identifier, so nodes of this kind are made as entries.
    pFile->SetClass(NODE_ENTRY);
    return pFile;
}
} // namespace

// Exposes the recorded kinds by index: 0 to 16 are the element slots in table order, and 17 onward
// the attribute slots, so 17 yields the trans-unit's translate attribute. Out of range returns
// null, as does a slot that has not been filled yet.
const void* GetXLIFFDTDHandle(const SXLIFFDTD& dtd, int nIndex)
{
    // The order of both tables is the index order callers rely on; inserting an entry shifts every
    // later index.
    static const tElementSlot s_aElements[] = {&SXLIFFDTD::m_pFileElement,
                                               &SXLIFFDTD::m_pHeaderElement,
                                               &SXLIFFDTD::m_pSklElement,
                                               &SXLIFFDTD::m_pInternalFileElement,
                                               &SXLIFFDTD::m_pExternalFileElement,
                                               &SXLIFFDTD::m_pBodyElement,
                                               &SXLIFFDTD::m_pTransUnitElement,
                                               &SXLIFFDTD::m_pSourceElement,
                                               &SXLIFFDTD::m_pSegSourceElement,
                                               &SXLIFFDTD::m_pMrkElement,
                                               &SXLIFFDTD::m_pSubElement,
                                               &SXLIFFDTD::m_pTargetElement,
                                               &SXLIFFDTD::m_pAltTransElement,
                                               &SXLIFFDTD::m_pNoteElement,
                                               &SXLIFFDTD::m_pPhElement,
                                               &SXLIFFDTD::m_pBptElement,
                                               &SXLIFFDTD::m_pItElement};
    // The 29 attribute slots; with 17 element slots this is 46 handles, which the static_assert
    // ties to kXLIFFDTDNumHandles.
    static const tAttributeSlot s_aAttributes[] = {&SXLIFFDTD::m_pTransUnitTranslateAttr,
                                                   &SXLIFFDTD::m_pFileLastModifiedAttr,
                                                   &SXLIFFDTD::m_pFileLastModifiedByAttr,
                                                   &SXLIFFDTD::m_pFileSourceLanguageAttr,
                                                   &SXLIFFDTD::m_pFileDatatypeAttr,
                                                   &SXLIFFDTD::m_pFileTargetLanguageAttr,
                                                   &SXLIFFDTD::m_pFileToolIdAttr,
                                                   &SXLIFFDTD::m_pFileToolNameAttr,
                                                   &SXLIFFDTD::m_pFileToolVersionAttr,
                                                   &SXLIFFDTD::m_pFileToolCompanyAttr,
                                                   &SXLIFFDTD::m_pFileCategoryAttr,
                                                   &SXLIFFDTD::m_pFileOriginalAttr,
                                                   &SXLIFFDTD::m_pXliffMemdocsAttr,
                                                   &SXLIFFDTD::m_pSourceLangAttr,
                                                   &SXLIFFDTD::m_pTargetLangAttr,
                                                   &SXLIFFDTD::m_pTargetStateAttr,
                                                   &SXLIFFDTD::m_pTargetStateQualifierAttr,
                                                   &SXLIFFDTD::m_pMrkMidAttr,
                                                   &SXLIFFDTD::m_pMrkMtypeAttr,
                                                   &SXLIFFDTD::m_pAltTransMidAttr,
                                                   &SXLIFFDTD::m_pAltTransMatchQualityAttr,
                                                   &SXLIFFDTD::m_pAltTransLangAttr,
                                                   &SXLIFFDTD::m_pSubDatatypeAttr,
                                                   &SXLIFFDTD::m_pSubCtypeAttr,
                                                   &SXLIFFDTD::m_pBptIdAttr,
                                                   &SXLIFFDTD::m_pBptCtypeAttr,
                                                   &SXLIFFDTD::m_pItIdAttr,
                                                   &SXLIFFDTD::m_pItPosAttr,
                                                   &SXLIFFDTD::m_pItCtypeAttr};
    // Computed at compile time so that a table and the constant cannot drift apart unnoticed.
    constexpr int nElements = static_cast<int>(std::size(s_aElements));
    static_assert(nElements + static_cast<int>(std::size(s_aAttributes)) == kXLIFFDTDNumHandles);
    // Negative and overlarge indexes are answered with null rather than indexing past a table.
    if (nIndex < 0 || nIndex >= kXLIFFDTDNumHandles)
        return nullptr;
    // Below nElements the index selects an element slot; otherwise it is rebased to select an
    // attribute slot.
    if (nIndex < nElements)
        return dtd.*s_aElements[nIndex];
    return dtd.*s_aAttributes[nIndex - nElements];
}

// Resets every field by assigning a value-initialised SXLIFFDTD; the kinds in the document's DTD
// are left untouched.
void ClearXLIFFDTD(SXLIFFDTD& dtd)
{
    dtd = SXLIFFDTD();
}

// Builds an empty document with a root dictionary holding one `xliff` section node; returns null
// when pDoc is null or the root kind is not a dictionary.
tcDictionary* PrepareNewProjectDocument(tcDocument* pDoc)
{
    if (!pDoc)
        return nullptr;
    // Starts from the library's empty DTD, which the following steps reshape.
    pDoc->CreateEmptyOvraDTD();
    tcDTD* pDTD = pDoc->GetDTD();
    tcElement* pSectionKind = pDTD->GetElementByID(ELEMENTID_SECTION);
    // Drops one attribute of the section kind, chosen by its identifier.
    DeleteAttributeHelper(pDoc, pSectionKind, pSectionKind->FindAttributeByID(4));
    pDoc->AddStyleSet(std::make_unique<tcStyles>("Default styles"));
    // The `Lemma` kind is removed when the empty DTD has one.
    if (tcElement* pLemma = pDTD->FindElementByName("Lemma"))
        pDTD->DeleteElement(pLemma);

    // The root is allocated from the dictionary kind and must really be of dictionary class before
    // the cast below.
    tcNode* pRootNode = pDoc->AllocateElementByID(ELEMENTID_DICTIONARY, true, false);
    if (!pRootNode || !pRootNode->IsClass(NODE_DICTIONARY))
    {
        // An assertion and a null result; the document has no dictionary set in this case.
        tAssert(__FILE__, __LINE__, "root kind is a dictionary");
        return nullptr;
    }
    tcDictionary* pRoot = static_cast<tcDictionary*>(pRootNode);
    pDoc->SetDictionary(pRoot);

    // The single section node becomes the `xliff` element of the new project.
    tcNode* pXliff = pDoc->AllocateElementByID(ELEMENTID_SECTION, true, false);
    pRoot->AddChildOrdered(pXliff);
    // Renaming the section kind is what lets InitXLIFFDTD find `xliff` by name in non-strict mode.
    pSectionKind->SetName("xliff");
    // The `xliff` node is given xml:space set to preserve.
    tcAttribute* pSpace = tCreateAttribute(pDoc, pSectionKind, "xml:space", ATTRDEF_IMPLIED, ATTR_CDATA, false, 0);
    pXliff->SetAttributeDisplayByString(pSpace, "preserve", false, ",");
    return pRoot;
}

// Declares every kind and attribute and fills dtd. bStrict is for loaded projects: required kinds
// must exist or TextFailure is thrown. Otherwise missing kinds are created.
void InitXLIFFDTD(tcDocument* pDoc, SXLIFFDTD& dtd, bool bStrict)
{
    // A null document fails with the xliff declaration's message, "Invalid XLIFF project".
    if (!pDoc)
        Fail(s_XliffDecl.szStrictMessage);
    tcDTD* pDTD = pDoc->GetDTD();
    std::vector<tcAttribute*> apListed;

    // A missing `xliff` kind always throws; in non-strict mode it is first an assertion, since
    // PrepareNewProjectDocument should have made it.
    tcElement* pXliff = pDTD->FindElementByName(s_XliffDecl.szName);
    if (!pXliff)
    {
        if (!bStrict)
            tAssert(__FILE__, __LINE__, "xliff kind exists in a new project");
        Fail(s_XliffDecl.szStrictMessage);
    }
    DeclareAttributes(pDoc, pXliff, s_XliffDecl, dtd, apListed);

    // `file` comes before the loop because `header` and `body` name it as their parent.
    tcElement* pFile = DeclareFileElement(pDoc, bStrict);
    dtd.m_pFileElement = pFile;
    DeclareAttributes(pDoc, pFile, s_aFileDecl, dtd, apListed);

    for (const SElementDecl& decl : s_aElementDecls)
    {
        // The parent exists by now, either loaded or created by an earlier entry, because of the
        // table order.
        tcElement* pParent = pDTD->FindElementByName(decl.szParent);
        tcElement* pElement = nullptr;
        if (decl.eHow == eLookup::FindByName)
        {
            pElement = pDTD->FindElementByName(decl.szName);
            // Only header, skl, internal-file and body carry strict messages, so a loaded project
            // may lack units, segments or inline kinds.
            if (!pElement && bStrict && decl.szStrictMessage)
            {
                // A skeleton may be external: a missing `internal-file` fails only when
                // `external-file` is missing too, checked in the loaded DTD because its own entry
                // comes later.
                const bool bSkeletonLess = decl.pSlot == &SXLIFFDTD::m_pInternalFileElement;
                if (!bSkeletonLess || !pDTD->FindElementByName("external-file"))
                    Fail(decl.szStrictMessage);
            }
        }
        // Reached in non-strict mode, for kinds without a strict message, and for every Ensure
        // kind.
        if (!pElement)
            pElement = tEnsureElementExists(pDoc, decl.szName, pParent, true, CHILD_ZEROORMORE);
        // The PCDATA flag is switched on for existing kinds too, so loaded DTDs get it.
        if (decl.bPCDATA)
            pElement->EnableFlags(ELEMENTFLAG_PCDATA);
        if (decl.pSlot)
            dtd.*decl.pSlot = pElement;
        DeclareAttributes(pDoc, pElement, decl, dtd, apListed);
    }
    // One walk of the document for all attributes whose type changed, rather than one walk each.
    ListHeldValues(pDoc, apListed);

    // The standard state values are added after the document's own, so a loaded project's list
    // starts with the values it already used.
    AddItems(pDTD, dtd.m_pTargetStateAttr, s_aszStateValues);
    AddItems(pDTD, dtd.m_pTargetStateQualifierAttr, s_aszStateQualifierValues);
    AddItems(pDTD, dtd.m_pMrkStateAttr, s_aszStateValues);
    AddItems(pDTD, dtd.m_pMrkStateQualifierAttr, s_aszStateQualifierValues);
}

namespace
{
// Walks the parents of pNode and reports whether any is of kind pElement; a null pElement answers
// false at once.
bool HasAncestorOfKind(const tcNode* pNode, const tcElement* pElement)
{
    for (const tcNode* pUp = pNode->GetParent(); pUp && pElement; pUp = pUp->GetParent())
    {
        if (pUp->GetElement() && pUp->GetElementTypeID() == pElement->GetID())
            return true;
    }
    return false;
}
} // namespace

// One entry per segment of every unit under pParent, units in document order. Example: a unit with
// a seg-source of three mrks and a target of three mrks gives three entries, the seg-source ones;
// a unit without mrks gives its first `source`. Empty when pParent or the unit kind is missing.
std::vector<tcNode*> CollectUnitSegments(const SXLIFFDTD& dtd, const tcNode* pParent, bool bTranslatableOnly)
{
    std::vector<tcNode*> apSegments;
    if (!pParent || !dtd.m_pTransUnitElement)
        return apSegments;
    std::vector<tcNode*> apUnits;
    pParent->FindDescendantsOfElementType(dtd.m_pTransUnitElement->GetID(), apUnits);
    std::vector<tcNode*> apMrks;
    for (const tcNode* pUnit : apUnits)
    {
        // The comparison is on the raw text `no`; any other value keeps the unit.
        if (bTranslatableOnly && pUnit->GetAttributeRawAsString(dtd.m_pTransUnitTranslateAttr) == L"no")
            continue;
        apMrks.clear();
        if (dtd.m_pMrkElement)
            pUnit->FindDescendantsOfElementType(dtd.m_pMrkElement->GetID(), apMrks);
        // Remembers the count so the fallback below can tell whether this unit contributed any
        // mrk.
        const size_t nBefore = apSegments.size();
        for (tcNode* pMrk : apMrks)
        {
            // Target mrks mirror the source segments; skipping them keeps one entry per segment.
            if (!HasAncestorOfKind(pMrk, dtd.m_pTargetElement))
                apSegments.push_back(pMrk);
        }
        if (apSegments.size() == nBefore && dtd.m_pSourceElement)
        {
            // A unit with neither segments nor source has nothing to show.
            if (tcNode* pSource = pUnit->GetNthChildOfElementType(dtd.m_pSourceElement->GetID(), 0))
                apSegments.push_back(pSource);
        }
    }
    return apSegments;
}

// Marks the `xliff` node (section 0) with kSegmentStateNamespace; an existing value is kept, and a
// null document or missing attribute does nothing.
void DeclareSegmentStateNamespace(const SXLIFFDTD& dtd, tcDocument* pDoc)
{
    tcNode* pRoot = pDoc ? pDoc->GetSection(0) : nullptr;
    if (pRoot && dtd.m_pXliffStateNamespaceAttr && !pRoot->HasAttributeValue(dtd.m_pXliffStateNamespaceAttr))
        pRoot->SetAttributeRawByString(dtd.m_pXliffStateNamespaceAttr, kSegmentStateNamespace);
}

// For a project that does not declare the namespace, copies each unit's target state and qualifier
// onto those direct mrk children of the target that carry neither.
void SpreadUnitStates(const SXLIFFDTD& dtd, tcDocument* pDoc, tcNode* pParent)
{
    if (!pParent || !dtd.m_pTransUnitElement || !dtd.m_pTargetElement || !dtd.m_pMrkStateAttr)
        return;
    // A project that declares the namespace keeps its states per segment already; its units' states
    // are only their summary.
    const tcNode* pRoot = pDoc ? pDoc->GetSection(0) : nullptr;
    // Once the namespace is declared, segment states are authoritative and this does nothing.
    if (pRoot && dtd.m_pXliffStateNamespaceAttr && pRoot->HasAttributeValue(dtd.m_pXliffStateNamespaceAttr))
        return;
    std::vector<tcNode*> apUnits;
    pParent->FindDescendantsOfElementType(dtd.m_pTransUnitElement->GetID(), apUnits);
    bool bSpread = false;
    for (tcNode* pUnit : apUnits)
    {
        tcNode* pTarget = pUnit->GetNthChildOfElementType(dtd.m_pTargetElement->GetID(), 0);
        // Units without a target, or whose target has neither state nor qualifier, have nothing to
        // spread.
        if (!pTarget)
            continue;
        const wxString sState = pTarget->GetAttributeDisplayAsString(dtd.m_pTargetStateAttr);
        const wxString sQualifier = pTarget->GetAttributeDisplayAsString(dtd.m_pTargetStateQualifierAttr);
        if (sState.empty() && sQualifier.empty())
            continue;
        for (tcNode* pChild : pTarget->GetChildren())
        {
            // Only direct mrk children are touched, and a mrk that already has a state or
            // qualifier keeps both as they are.
            if (pChild->GetElement() != dtd.m_pMrkElement || pChild->HasAttributeValue(dtd.m_pMrkStateAttr) ||
                pChild->HasAttributeValue(dtd.m_pMrkStateQualifierAttr))
                continue;
            if (!sState.empty())
                pChild->SetAttributeDisplayByString(dtd.m_pMrkStateAttr, sState);
            if (!sQualifier.empty())
                pChild->SetAttributeDisplayByString(dtd.m_pMrkStateQualifierAttr, sQualifier);
            bSpread = true;
        }
    }
    // The namespace is declared only when something was copied, which also makes later calls
    // return early.
    if (bSpread)
        DeclareSegmentStateNamespace(dtd, pDoc);
}

namespace
{
// Null-tolerant kind test: false when the node, the kind or the node's element is missing.
bool IsKindOf(const tcNode* pNode, const tcElement* pElement)
{
    return pNode && pElement && pNode->GetElement() && pNode->GetElementTypeID() == pElement->GetID();
}

// The segment `mrk`s of a unit's segmented source (sub-flow segments included), in document order.
std::vector<tcNode*> UnitSourceSegments(const SXLIFFDTD& dtd, const tcNode* pUnit)
{
    std::vector<tcNode*> apSegments;
    const tcNode* pSegSource =
        dtd.m_pSegSourceElement ? pUnit->GetNthChildOfElementType(dtd.m_pSegSourceElement->GetID(), 0) : nullptr;
    if (pSegSource && dtd.m_pMrkElement)
        pSegSource->FindDescendantsOfElementType(dtd.m_pMrkElement->GetID(), apSegments);
    return apSegments;
}

// An empty value resets the attribute; otherwise it writes only when the displayed value differs.
void SetOrReset(tcNode* pNode, const tcAttribute* pAttr, const wxString& sValue)
{
    if (sValue.empty())
        pNode->ResetAttributeValue(pAttr);
    else if (pNode->GetAttributeDisplayAsString(pAttr) != sValue)
        pNode->SetAttributeDisplayByString(pAttr, sValue);
}
} // namespace

// -1 for a null node or a missing mid; otherwise the raw text converted by tStringToInt.
int tReadMid(const tcNode* pNode, const tcAttribute* pMidAttr)
{
    if (!pNode || !pNode->HasAttributeValue(pMidAttr))
        return -1;
    return tStringToInt(pNode->GetAttributeRawAsString(pMidAttr));
}

// Searches direct children only and returns the first mrk with the mid; null when none matches.
tcNode* FindTargetMrk(const SXLIFFDTD& dtd, const tcNode* pTarget, int nMid)
{
    for (tcNode* pChild : pTarget->GetChildren())
    {
        if (IsKindOf(pChild, dtd.m_pMrkElement) && tReadMid(pChild, dtd.m_pMrkMidAttr) == nMid)
            return pChild;
    }
    return nullptr;
}

// -1 for anything that is not a mrk; unlike tReadMid it reads the mid without checking that it is
// present.
int GetSegmentMid(const SXLIFFDTD& dtd, const tcNode* pNode)
{
    if (!IsKindOf(pNode, dtd.m_pMrkElement))
        return -1;
    return tStringToInt(pNode->GetAttributeRawAsString(dtd.m_pMrkMidAttr));
}

namespace
{
// What a segmented unit's target says of its segments' own states (UpdateUnitState writes it there),
// and each segment's target mrk (null where the segment has none), in segment order.
struct SUnitSummary
{
    // The unit-level state and qualifier derived from the segments, as SummariseSegments rules
    // below.
    wxString sState, sQualifier;
    // True when any segment's target mrk has a state or a qualifier.
    bool bAnyState = false;
    // Parallel to the segments passed in; a null entry means that segment has no target mrk.
    std::vector<tcNode*> apMrks;
};

// Derives the unit summary. Example: segments final, translated, final give state "translated" and
// no qualifier; final, final gives "final" and their qualifier when both agree; final followed by
// a stateless one gives an empty state.
SUnitSummary SummariseSegments(const SXLIFFDTD& dtd, const tcNode* pTarget, const std::vector<tcNode*>& apSegments)
{
    SUnitSummary summary;
    // The target's segments by mid, the first of a mid as FindTargetMrk finds it: a unit of many
    // segments is read once, not once per segment.
    std::unordered_map<int, tcNode*> mapTargetMrks;
    // emplace keeps the first mrk of a mid, matching what FindTargetMrk would return.
    for (tcNode* pChild : pTarget->GetChildren())
        if (IsKindOf(pChild, dtd.m_pMrkElement))
            mapTargetMrks.emplace(tReadMid(pChild, dtd.m_pMrkMidAttr), pChild);
    wxString sState, sQualifier, sFirstOpen;
    bool bSameState = true, bSameQualifier = true, bOpenFound = false;
    for (size_t i = 0; i < apSegments.size(); ++i)
    {
        const auto itMrk = mapTargetMrks.find(GetSegmentMid(dtd, apSegments[i]));
        tcNode* pMrk = itMrk != mapTargetMrks.end() ? itMrk->second : nullptr;
        summary.apMrks.push_back(pMrk);
        const wxString sSegState = pMrk ? pMrk->GetAttributeDisplayAsString(dtd.m_pMrkStateAttr) : wxString();
        const wxString sSegQualifier =
            pMrk ? pMrk->GetAttributeDisplayAsString(dtd.m_pMrkStateQualifierAttr) : wxString();
        // Tracked apart from the state comparison, because all-empty states agree yet say nothing.
        summary.bAnyState = summary.bAnyState || !sSegState.empty() || !sSegQualifier.empty();
        if (i == 0)
        {
            sState = sSegState;
            sQualifier = sSegQualifier;
        }
        bSameState = bSameState && sSegState == sState;
        bSameQualifier = bSameQualifier && sSegQualifier == sQualifier;
        // The first segment that is not final, including one with no state, decides a mixed unit.
        if (!bOpenFound && sSegState != L"final")
        {
            bOpenFound = true;
            sFirstOpen = sSegState;
        }
    }
    // When the states agree their common state is used; otherwise the first non-final one.
    summary.sState = bSameState ? sState : sFirstOpen;
    // A qualifier survives only when both all states and all qualifiers agree.
    summary.sQualifier = bSameState && bSameQualifier ? sQualifier : wxString();
    return summary;
}
} // namespace

// Rewrites the unit target's state and qualifier from its segments' mrk states; units without a
// target or without seg-source mrks are left alone.
void UpdateUnitState(const SXLIFFDTD& dtd, tcDocument* pDoc, tcNode* pUnit)
{
    if (!pUnit || !dtd.m_pTargetElement || !dtd.m_pMrkStateAttr)
        return;
    tcNode* pTarget = pUnit->GetNthChildOfElementType(dtd.m_pTargetElement->GetID(), 0);
    const std::vector<tcNode*> apSegments = UnitSourceSegments(dtd, pUnit);
    if (!pTarget || apSegments.empty())
        return;
    const SUnitSummary summary = SummariseSegments(dtd, pTarget, apSegments);
    // Read before SetOrReset overwrites it, since only a unit leaving final loses its approval.
    const bool bWasFinal = pTarget->GetAttributeDisplayAsString(dtd.m_pTargetStateAttr) == L"final";
    SetOrReset(pTarget, dtd.m_pTargetStateAttr, summary.sState);
    // The approval a save gave the final unit is void once a segment leaves final; a reviewer's
    // approval of a unit that was never final is theirs and stays.
    const tcAttribute* pApproved =
        dtd.m_pTransUnitElement ? dtd.m_pTransUnitElement->FindAttributeByName(L"approved") : nullptr;
    // Approval is reset only if the unit was final, is no longer final, and the attribute is set.
    if (bWasFinal && pApproved && pTarget->GetAttributeDisplayAsString(dtd.m_pTargetStateAttr) != L"final" &&
        pUnit->HasAttributeValue(pApproved))
        pUnit->ResetAttributeValue(pApproved);
    SetOrReset(pTarget, dtd.m_pTargetStateQualifierAttr, summary.sQualifier);
    // Declared as soon as any segment carries a state, so SpreadUnitStates later leaves this
    // project's segments alone.
    if (summary.bAnyState)
        DeclareSegmentStateNamespace(dtd, pDoc);
}

// Where a unit's target state or qualifier differs from what its segments sum up to, writes the
// unit's values onto every segment that has a target mrk. Example: segments final and final with
// the unit saying translated turns both segments translated.
void AdoptUnitStates(const SXLIFFDTD& dtd, tcNode* pParent)
{
    if (!pParent || !dtd.m_pTransUnitElement || !dtd.m_pTargetElement || !dtd.m_pMrkStateAttr ||
        !dtd.m_pMrkStateQualifierAttr)
        return;
    std::vector<tcNode*> apUnits;
    pParent->FindDescendantsOfElementType(dtd.m_pTransUnitElement->GetID(), apUnits);
    for (tcNode* pUnit : apUnits)
    {
        const tcNode* pTarget = pUnit->GetNthChildOfElementType(dtd.m_pTargetElement->GetID(), 0);
        // A unit without a target yields no segments and is skipped like one without a seg-source.
        const std::vector<tcNode*> apSegments = pTarget ? UnitSourceSegments(dtd, pUnit) : std::vector<tcNode*>();
        if (apSegments.empty())
            continue;
        const SUnitSummary summary = SummariseSegments(dtd, pTarget, apSegments);
        const wxString sState = pTarget->GetAttributeDisplayAsString(dtd.m_pTargetStateAttr);
        const wxString sQualifier = pTarget->GetAttributeDisplayAsString(dtd.m_pTargetStateQualifierAttr);
        // Where the unit says what the program wrote from its segments, their own states stand.
        const bool bNewState = sState != summary.sState;
        const bool bNewQualifier = sQualifier != summary.sQualifier;
        // A unit that matches its summary was written from its segments, so their differing own
        // states are kept.
        if (!bNewState && !bNewQualifier)
            continue;
        // Segments without a target mrk are skipped; an empty unit value resets the segments'
        // attribute through SetOrReset.
        for (tcNode* pMrk : summary.apMrks)
        {
            if (!pMrk)
                continue;
            if (bNewState)
                SetOrReset(pMrk, dtd.m_pMrkStateAttr, sState);
            if (bNewQualifier)
                SetOrReset(pMrk, dtd.m_pMrkStateQualifierAttr, sQualifier);
        }
    }
}
