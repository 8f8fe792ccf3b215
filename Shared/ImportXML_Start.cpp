// Element start: the parse states, and the dictionary, section and entry elements.

#include "Shared/ImportXML.h"

#include "varnak/include/kvLog.h"
#include "varnak/include/tDTDHelpers.h"
#include "varnak/include/tString.h"
#include "varnak/include/tcDebugInfo.h"
#include "varnak/include/tcDocument.h"

#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax2/Attributes.hpp>

#include <algorithm>
#include <chrono>
#include <exception>
#include <string_view>

namespace
{
// Set while the yield hook runs, so that an element start reached from inside it (a nested load)
// never yields again.
bool s_bYielding = false;
// When the hook last returned; the interval is counted from there, so a slow repaint still leaves
// the load its share of the time.
std::chrono::steady_clock::time_point s_lastYield;

// The first element start (the root) always yields when a hook is set; later starts yield only
// once the configured interval has passed since the hook last returned.
bool YieldDue(bool bRootElement)
{
    if (!tGetXMLImportYieldHook() || s_bYielding)
        return false;
    return bRootElement ||
           std::chrono::steady_clock::now() - s_lastYield >= std::chrono::milliseconds(tGetXMLImportYieldInterval());
}

void YieldToToolkit()
{
    // The flag is set around the call, so an element start reached from inside the hook skips
    // yielding. Anything the hook throws is swallowed and the load goes on.
    tcXMLImportYieldFn pfnYield = tGetXMLImportYieldHook();
    s_bYielding = true;
    try
    {
        pfnYield();
    }
    catch (...)
    {
    }
    s_bYielding = false;
    s_lastYield = std::chrono::steady_clock::now();
}

void DeclareOn(tcDocument* pDoc, tcElement* pKind, const wxString& sName)
{
    // Null kinds are ignored; the attribute is declared as implied CDATA.
    if (pKind)
        tCreateAttribute(pDoc, pKind, sName, ATTRDEF_IMPLIED, ATTR_CDATA, false, 0);
}

} // namespace

void CXMLImporter::WarnBadID(const wxString& sText)
{
    // Only the first three bad-ID warnings of this importer are shown to the user; later ones go
    // to the log alone.
    const int nMaxShown = 3;
    if (m_nBadIDWarnings < nMaxShown)
    {
        ++m_nBadIDWarnings;
        kvLogVisibleWarning(L"%s", sText);
    }
    else
    {
        kvLog(L"WARNING: %s", sText);
    }
}

wxString& CXMLImporter::CXMLAttrValues::operator[](const wxString& sName)
{
    // A linear search over the used slots keeps insertion order, which DeclareMapAttributes relies
    // on. A repeated name returns its existing value, so the later assignment wins.
    for (size_t i = 0; i < m_nUsed; ++i)
        if (m_aValues[i].first == sName)
            return m_aValues[i].second;
    // Slots past m_nUsed are kept for reuse, so a name taking an old slot has its value cleared.
    if (m_nUsed == m_aValues.size())
        m_aValues.emplace_back();
    auto& item = m_aValues[m_nUsed++];
    item.first = sName;
    item.second.clear();
    return item.second;
}

wxString CXMLImporter::AttrName(const xercesc::Attributes& attrs, XMLSize_t i)
{
    // Uses the qualified name, prefix included, so "xml:space" arrives whole.
    return tXMLUnescapeString(attrs.getQName(i));
}

namespace
{
// The converted name from aKnown, converted and kept there when it is new.
const wxString& KnownName(std::vector<std::pair<std::u16string, wxString>>& aKnown, const XMLCh* szName)
{
    // Compared in place, first units first: most names differ there, and the parser's text is
    // terminated as the kept one is.
    const XMLCh* const sz = szName ? szName : u"";
    for (const auto& [sKnown, sConverted] : aKnown)
    {
        const char16_t* const szKnown = sKnown.c_str();
        if (szKnown[0] != sz[0])
            continue;
        // Scans to the first differing unit or the end of the known name; the names are equal only
        // when both stop at the same unit. Example: known "id" against "idx" stops at index 2,
        // with 0 against 'x', so there is no match.
        size_t i = 0;
        while (szKnown[i] && szKnown[i] == sz[i])
            ++i;
        if (szKnown[i] == sz[i])
            return sConverted;
    }
    // A file of many different names only keeps the latest.
    constexpr size_t kMaxKnown = 64;
    // The list can be cleared or grown on any call, so a returned reference is good only until the
    // next call on the same list.
    if (aKnown.size() >= kMaxKnown)
        aKnown.clear();
    // A null name is kept under the empty key; its converted value still comes from the original
    // pointer.
    aKnown.emplace_back(std::u16string(sz), tXMLUnescapeString(szName));
    return aKnown.back().second;
}
} // namespace

const wxString& CXMLImporter::KnownAttrName(const xercesc::Attributes& attrs, XMLSize_t i)
{
    return KnownName(m_aKnownAttrNames, attrs.getQName(i));
}

const wxString& CXMLImporter::KnownElementName(const XMLCh* szName)
{
    return KnownName(m_aKnownElementNames, szName);
}

wxString CXMLImporter::AttrValue(const xercesc::Attributes& attrs, XMLSize_t i)
{
    return tXMLUnescapeString(attrs.getValue(i));
}

bool CXMLImporter::PushXmlSpace(const wxString& sValue)
{
    // Only the two defined values open a scope. Anything else returns false and is still kept as
    // an ordinary attribute by KeepAttribute.
    if (sValue != L"preserve" && sValue != L"default")
        return false;
    // m_abOpenedXmlSpace holds one flag per open element, pushed in startElement; the top flag
    // marks that the current element has already opened a scope.
    if (!m_abOpenedXmlSpace.empty())
    {
        // An element opens one scope at most (an attribute appears once).
        if (m_abOpenedXmlSpace.back())
            return false;
        m_abOpenedXmlSpace.back() = true;
    }
    // Without a value of its own the element is a format's root, whose scope lasts to the end.
    m_abXmlSpacePreserve.push_back(sValue == L"preserve");
    return true;
}

void CXMLImporter::KeepAttribute(CXMLAttrValues& mapAttrs, const wxString& sAttr, const wxString& sValue)
{
    // Every attribute, xml:space included, is stored; xml:space also opens its scope.
    mapAttrs[sAttr] = sValue;
    if (sAttr == L"xml:space")
        PushXmlSpace(sValue);
}

bool CXMLImporter::ReadAttributesAndID(const xercesc::Attributes& attrs, bool bUseID, CXMLAttrValues& mapAttrs,
                                       wxString& sID)
{
    bool bID = false;
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i)
    {
        const wxString& sAttr = KnownAttrName(attrs, i);
        const wxString sValue = AttrValue(attrs, i);
        // With bUseID, the ID attribute is taken out of the map, and a repeated one leaves the
        // last value. Without bUseID it is stored like any other attribute.
        if (bUseID && sAttr == m_sIdAttributeName)
        {
            sID = sValue;
            bID = true;
        }
        else
            KeepAttribute(mapAttrs, sAttr, sValue);
    }
    return bID;
}

void CXMLImporter::DeclareMapAttributes(CXMLAttrValues& mapAttrs, tcElement* pElement)
{
    if (!pElement)
        return;
    // A kind first met without some of its attributes declares them when a later tag has them. Each
    // new one goes before the earliest declared attribute that follows it in this tag, so the kind's
    // order (the order the writer uses) agrees with this tag as well as with the earlier ones: a
    // project whose first mrk carries only mid saves its later mtype-mid tags unchanged.
    auto indexOf = [pElement](const wxString& sName)
    {
        const tcAttribute* pAttr = pElement->FindAttributeByName(sName);
        for (int i = 0; pAttr && i < pElement->GetNumAttributes(); ++i)
            if (pElement->GetAttribute(i) == pAttr)
                return i;
        return -1;
    };
    for (auto it = mapAttrs.begin(); it != mapAttrs.end(); ++it)
    {
        // Attributes the kind already declares are skipped.
        if (indexOf(it->first) >= 0)
            continue;
        DeclareOn(m_pDoc, pElement, it->first);
        // The index is read again after declaring; if nothing was declared it is -1 and no swap is
        // made.
        int nIndex = indexOf(it->first);
        int nTarget = -1;
        for (auto next = it + 1; next != mapAttrs.end(); ++next)
        {
            const int nNext = indexOf(next->first);
            if (nNext >= 0 && (nTarget < 0 || nNext < nTarget))
                nTarget = nNext;
        }
        // Adjacent swaps move the new attribute down one place at a time until it sits just before
        // nTarget. Example: for kind [mid] and a tag with mtype then mid, mtype is declared at 1
        // and mid is at 0, so one swap gives [mtype, mid].
        for (; nIndex > 0 && nTarget >= 0 && nIndex > nTarget; --nIndex)
            pElement->SwopAttributes(nIndex - 1, nIndex);
    }
}

void CXMLImporter::StoreMapAttributes(CXMLAttrValues& mapAttrs, tcNode* pNode)
{
    // Values go through tSetNodeAttributeFromXML one by one; the map is then cleared so the next
    // element starts empty.
    for (const auto& item : mapAttrs)
        tSetNodeAttributeFromXML(this, pNode, item.first, item.second);
    mapAttrs.clear();
}

tcNode* CXMLImporter::GetCurrentParent() const
{
    // The innermost open node, or the current entry when no node is open.
    return m_aNodeStack.empty() ? m_pCurrentEntry : m_aNodeStack.back().pNode;
}

void CXMLImporter::startElement(const XMLCh* const, const XMLCh* const localname, const XMLCh* const,
                                const xercesc::Attributes& attrs)
{
    // One value per element start, whatever happens below: endElement pops one per element end.
    m_abOpenedXmlSpace.push_back(false);
    // Attribute value lengths are charged before any other check. A refused charge or an earlier
    // stop ends the start here, after the flag has been pushed.
    size_t nValueChars = 0;
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i)
    {
        const XMLCh* szValue = attrs.getValue(i);
        nValueChars += szValue ? std::char_traits<char16_t>::length(szValue) : 0;
    }
    if (!ChargeDelivered(nValueChars) || m_bStopParsing)
        return;
    // m_abOpenedXmlSpace has one flag per open element, so its size is the depth. Past
    // kMaxElementDepth the load stops, reporting the locator's position, or 0 without a locator.
    if (m_abOpenedXmlSpace.size() > kMaxElementDepth)
    {
        const long long nLine = m_pLocator ? static_cast<long long>(m_pLocator->getLineNumber()) : 0;
        const long long nColumn = m_pLocator ? static_cast<long long>(m_pLocator->getColumnNumber()) : 0;
        StopWithError(tNestedTooDeepMessage(m_sDatasource, nLine, nColumn));
        return;
    }
    try
    {
        if (YieldDue(m_abOpenedXmlSpace.size() == 1))
        {
            // The progress fraction is the parser's offset over the source size, capped at 1:
            // offset 50000 of 200000 gives 0.25.
            if (m_pReader && m_nDatasourceSize > 0)
                tSetXMLImportFraction(std::min(1.0, static_cast<double>(m_pReader->getSrcOffset()) /
                                                        static_cast<double>(m_nDatasourceSize)));
            YieldToToolkit();
        }
        // Cancellation is checked after the yield, so a request made during the hook takes effect
        // at this element.
        if (tXMLImportStopRequested() && !m_bStopParsing)
            StopWithError("Loading was cancelled");
        if (m_bStopParsing || !m_pDoc)
            return;
        const wxString& sName = KnownElementName(localname);

        // Elements inside a styleset or dtd section go to their own handlers only while the
        // dictionary is loading; otherwise they are skipped.
        if (m_bInStyleSet)
        {
            if (m_bLoadingDictionary)
                StartStyleSetContent(sName, attrs);
            return;
        }
        if (m_bInDTDSection)
        {
            if (m_bLoadingDictionary)
                StartDTDSectionContent(sName, attrs);
            return;
        }
        // styleset and dtd starts are recognized when the dictionary is not loading, or in a
        // native file before its dictionary exists; a dtd start records its depth in
        // m_nSectionDepth.
        if ((m_dtd.IsNativeDocType() && !m_pDictionary) || !m_bLoadingDictionary)
        {
            if (tSameText(sName, L"styleset"))
            {
                StartStyleSet(attrs);
                return;
            }
            if (tSameText(sName, L"dtd"))
            {
                m_bInDTDSection = true;
                m_nSectionDepth = m_abOpenedXmlSpace.size();
                return;
            }
        }

        // Each Start method moves m_eParseState on, so the dispatch follows the nesting of
        // dictionary, section, entry and content; starts in any other state are ignored.
        switch (m_eParseState)
        {
        case teXMLParseState::BeforeDictionary:
            StartDictionary(sName, attrs);
            break;
        case teXMLParseState::InDictionary:
            StartSection(sName, attrs);
            break;
        case teXMLParseState::InSection:
            StartEntry(sName, attrs);
            break;
        case teXMLParseState::InEntry:
        case teXMLParseState::InEntryContent:
            StartContent(sName, attrs);
            break;
        default:
            break;
        }
    }
    catch (const std::exception& e)
    {
        // Any exception stops the load with an error instead of leaving the parser's callback.
        StopWithError(
            kvFormat(L"Internal error while reading an element, parsing abandoned: %s", kvFromUTF8(e.what())));
    }
    catch (...)
    {
        StopWithError("Internal error while reading an element, parsing abandoned");
    }
}

void CXMLImporter::StartDictionary(const wxString& sName, const xercesc::Attributes& attrs)
{
    // This element only marks the file as native and leaves the state at BeforeDictionary, so the
    // next element start is taken as the dictionary.
    if (sName == L"brindovaicon")
    {
        m_dtd.SetNativeDocType();
        return;
    }
    tcDTD* pDTD = m_pDoc->GetDTD();
    // Pending list names are attached through tEnsureListExists; attributes that already have a
    // list are left alone.
    for (const CXMLPendingAttrList& pending : m_dtd.TakePendingAttrLists())
    {
        if (pending.pAttribute && !pending.pAttribute->GetList())
            pending.pAttribute->SetList(tEnsureListExists(pDTD, pending.sListName));
    }

    m_eParseState = teXMLParseState::InDictionary;
    tcElement* pKind = pDTD->GetElementByID(ELEMENTID_DICTIONARY);
    // The first dictionary name seen renames the dictionary kind; a later, different name stops
    // the load.
    if (!m_psDictionaryElementName)
    {
        m_psDictionaryElementName = std::make_unique<wxString>(sName);
        if (pKind)
            pKind->SetName(sName);
    }
    else if (*m_psDictionaryElementName != sName)
    {
        StopWithError("ERROR: Dictionary has a different name in XML body than that of the DTD, the rest of the "
                      "document will not be parsed.");
        return;
    }

    // These six attributes set dictionary properties instead of being stored as node attributes,
    // and the ID attribute gives the root ID.
    static const wchar_t* const s_aszAside[] = {L"Name",      L"Description", L"CreatedBy",
                                                L"Copyright", L"URL",         L"SoundPath"};
    const int nAside = 6;
    wxString asAside[nAside];
    bool abAside[nAside] = {};
    CXMLAttrValues mapAttrs;
    wxString sRootID;
    bool bRootID = false;
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i)
    {
        const wxString sAttr = AttrName(attrs, i);
        const wxString sValue = AttrValue(attrs, i);
        int nAsideIndex = -1;
        for (int k = 0; k < nAside; ++k)
        {
            if (sAttr == s_aszAside[k])
                nAsideIndex = k;
        }
        if (nAsideIndex >= 0)
        {
            asAside[nAsideIndex] = sValue;
            abAside[nAsideIndex] = true;
        }
        else if (sAttr == m_sIdAttributeName)
        {
            sRootID = sValue;
            bRootID = true;
        }
        else
        {
            KeepAttribute(mapAttrs, sAttr, sValue);
        }
    }
    DeclareMapAttributes(mapAttrs, pKind);

    if (m_bLoadingDictionary)
    {
        // The allocation is given !bRootID. A supplied root ID is set explicitly below; a
        // non-numeric one warns and sets whatever the parse left in nID.
        tcNode* pNode = m_pDoc->AllocateElementByID(ELEMENTID_DICTIONARY, !bRootID, false);
        if (!pNode || pNode->GetClassType() != NODE_DICTIONARY)
        {
            StopWithError("Fatal internal error, no dictionary found, parsing abandoned");
            return;
        }
        m_pDictionary = static_cast<tcDictionary*>(pNode);
        if (bRootID)
        {
            int nID = 0;
            if (!tParseXMLDecimal(sRootID, nID))
                WarnBadID(kvFormat(L"Invalid rootnode ID (%s)", sRootID));
            m_pDictionary->SetID(nID);
        }
        // Sets up sorting first, then links document and dictionary both ways, then creates the
        // predefined entities. Default reference labels are created only for non-native files.
        m_pDoc->SetupDefaultSorting();
        m_pDoc->SetDictionary(m_pDictionary);
        m_pDictionary->SetDoc(m_pDoc);
        m_pDoc->CreateXMLPredefinedEntities();
        if (!m_dtd.IsNativeDocType())
            m_pDoc->CreateDefaultRefLabels();
    }
    else
    {
        // When the dictionary is not loading, the document's existing dictionary receives the
        // aside values and attributes.
        m_pDictionary = m_pDoc->GetDictionary();
        if (!m_pDictionary)
        {
            StopWithError("Fatal internal error, no dictionary found, parsing abandoned");
            return;
        }
    }

    if (abAside[0])
        m_pDictionary->SetDatabaseName(asAside[0]);
    if (abAside[1])
        m_pDictionary->SetDescription(asAside[1]);
    if (abAside[2])
        m_pDictionary->SetCreatedBy(asAside[2]);
    if (abAside[3])
        m_pDictionary->SetCopyright(asAside[3]);
    if (abAside[4])
        m_pDictionary->SetURL(asAside[4]);
    if (abAside[5])
        m_pDictionary->SetSoundPath(asAside[5]);
    StoreMapAttributes(mapAttrs, m_pDictionary);
}

void CXMLImporter::StartSection(const wxString& sName, const xercesc::Attributes& attrs)
{
    m_eParseState = teXMLParseState::InSection;
    tcDTD* pDTD = m_pDoc->GetDTD();
    tcElement* pKind = pDTD->GetElementByID(ELEMENTID_SECTION);
    if (!m_psSectionElementName)
    {
        m_psSectionElementName = std::make_unique<wxString>(sName);
        if (pKind)
            pKind->SetName(sName);
    }
    else if (*m_psSectionElementName != sName)
    {
        StopWithError(kvFormat(L"Two language (section) elements with different type names [%s - %s] encountered, "
                               L"the rest of the document will not be parsed.",
                               sName, *m_psSectionElementName));
        return;
    }

    CXMLAttrValues mapAttrs;
    wxString sSectionName, sQuicklinks;
    bool bName = false, bQuicklinks = false;
    int nSectionID = 0;
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i)
    {
        const wxString sAttr = AttrName(attrs, i);
        const wxString sValue = AttrValue(attrs, i);
        if (sAttr == L"Name")
        {
            sSectionName = sValue;
            bName = true;
        }
        else if (sAttr == L"AlphabetQuicklinks")
        {
            sQuicklinks = sValue;
            bQuicklinks = true;
        }
        else if (sAttr == m_sIdAttributeName)
        {
            if (!tParseXMLDecimal(sValue, nSectionID))
                WarnBadID(kvFormat(L"Invalid ID for IDAttributeName (%s)", sValue));
        }
        else
        {
            KeepAttribute(mapAttrs, sAttr, sValue);
        }
    }

    if (!m_pDictionary)
    {
        StopWithError("Fatal internal error, no dictionary found, parsing abandoned");
        return;
    }

    tcLanguage* pSection = nullptr;
    // A named section is matched against each existing section's attribute with ID 1, and the loop
    // keeps the last match. Without a name the first section is used.
    if (bName && !sSectionName.empty())
    {
        for (int i = 0; i < m_pDictionary->GetNumSections(); ++i)
        {
            tcLanguage* pCandidate = m_pDictionary->GetLanguage(i);
            if (pCandidate->GetAttributeSByID(1) == sSectionName)
                pSection = pCandidate;
        }
    }
    else if (m_pDictionary->GetNumSections() > 0)
    {
        pSection = m_pDictionary->GetLanguage(0);
    }

    DeclareMapAttributes(mapAttrs, pKind);

    if (!pSection)
    {
        pSection = m_pDictionary->AddLanguage("", 0);
        if (!pSection)
        {
            StopWithError("Fatal internal error, no Language found, parsing abandoned");
            return;
        }
        // A new section keeps its allocated ID only when the file gave -1. With no ID attribute
        // nSectionID is 0, so when an assigner exists a fresh ID is assigned with a warning.
        // Example: an ID of 0 or -5 is replaced, while 12 is kept.
        if (nSectionID != -1)
        {
            if (nSectionID < 1 && m_pDoc->GetIDAssigner())
            {
                WarnBadID("Assigning section ID");
                pSection->SetID(m_pDoc->GetIDAssigner()->AssignID());
            }
            else
            {
                pSection->SetID(nSectionID);
            }
        }
    }

    m_pCurrentlanguage = pSection;
    if (bName)
        pSection->SetName(sSectionName);
    if (bQuicklinks)
        pSection->SetAlphabetQuicklinks(sQuicklinks);
    StoreMapAttributes(mapAttrs, pSection);
    // Special types recorded for this section's ID are applied once the section exists, and then
    // the DTD structure is marked changed.
    ApplySpecialTypes(pSection);
    tDTDStructureHasChanged(m_pDoc, true, nullptr);
}

void CXMLImporter::ApplySpecialTypes(tcLanguage* pSection)
{
    tcDTD* pDTD = m_pDoc->GetDTD();
    // Records for other sections are skipped. A missing kind skips the record, and so does a
    // missing attribute for any record that is not a sense record.
    for (const SpecialTypeRecord& record : m_aPendingSpecialTypes)
    {
        if (static_cast<tID>(record.nSectionID) != pSection->GetID())
            continue;
        tcElement* pKind = pDTD->FindElementByName(record.sElementName);
        if (!pKind)
            continue;
        tcAttributeDesc desc;
        desc.nElementID = pKind->GetID();
        if (record.nKind != SPECIAL_SENSE)
        {
            tcAttribute* pAttr = pKind->FindAttributeByName(record.sAttributeName);
            if (!pAttr)
                continue;
            desc.nAttributeID = pAttr->GetID();
        }
        std::vector<tcAttributeDesc>* paList = nullptr;
        switch (record.nKind)
        {
        case SPECIAL_TE:
            paList = &pSection->m_aTEDesc;
            break;
        case SPECIAL_SENSE:
            paList = &pSection->m_aSenseDesc;
            break;
        case SPECIAL_OUTPUTLEMMASIGN:
            paList = &pSection->m_aOutputLemmaSignDesc;
            break;
        case SPECIAL_NOTES:
            paList = &pSection->m_aNotesDesc;
            break;
        case SPECIAL_FREQ:
            pSection->m_FreqDesc = desc;
            break;
        default:
            break;
        }
        // A descriptor is added to its list only once; a frequency record replaces the single
        // descriptor instead.
        if (paList && std::find(paList->begin(), paList->end(), desc) == paList->end())
            paList->push_back(desc);
    }
}

// True when the dictionary node itself, or any of its descendants, is of this kind.
bool CXMLImporter::KindHasNodes(const tcElement* pKind) const
{
    const tcNode* pRoot = m_pDictionary;
    if (!pRoot)
        return false;
    if (pRoot->GetElement() == pKind)
        return true;
    std::vector<tcNode*> apFound;
    return pRoot->FindDescendantsOfElementType(pKind->GetID(), apFound) > 0;
}

void CXMLImporter::StartEntry(const wxString& sName, const xercesc::Attributes& attrs)
{
    m_eParseState = teXMLParseState::InEntry;
    tcDTD* pDTD = m_pDoc->GetDTD();
    // The first entry's name sets the entry kind.
    if (!m_psEntryElementName)
    {
        m_psEntryElementName = std::make_unique<wxString>(sName);
        tcElement* pKind4 = pDTD->GetElementByID(ELEMENTID_ENTRY);
        tcElement* pOld = pDTD->FindElementByName(sName);
        if (pOld && pKind4 && pOld != pKind4 && KindHasNodes(pOld))
        {
            // Deleting the other kind would delete its nodes with it, the open section among them.
            StopWithError(kvFormat(L"The entry elements (%s) have the name of an enclosing element, the rest of the "
                                   L"document will not be parsed.",
                                   sName));
            return;
        }
        if (pOld && pKind4 && pOld != pKind4)
        {
            // The name was declared (or met) as another kind: that kind becomes the entry kind.
            std::vector<tcChildRelation> aRelations;
            // The relations are copied first, so the loop reads a fixed list while kinds are added
            // to pKind4.
            for (int i = 0; i < pOld->GetNumChildren(); ++i)
                aRelations.push_back(*pOld->GetChildElement(i));
            for (const tcChildRelation& relation : aRelations)
            {
                if (relation.pElement)
                    AddElementFromName(m_pDoc, relation.pElement->GetName(), pKind4, relation.eConstraint);
            }
            // Each attribute carries its type, default type, list and default value over.
            for (int i = 0; i < pOld->GetNumAttributes(); ++i)
            {
                const tcAttribute* pOldAttr = pOld->GetAttribute(i);
                tcAttribute* pAttr = tCreateAttribute(m_pDoc, pKind4, pOldAttr->GetName(), pOldAttr->GetDefaultType(),
                                                      pOldAttr->GetType(), false, 0);
                if (pAttr)
                {
                    pAttr->SetList(pOldAttr->GetList());
                    pAttr->SetDefault(pOldAttr->GetDefault());
                }
            }
            // The old kind is deleted only after its contents are copied; the walks are reset
            // because the relation lists changed.
            DeleteElementHelper(m_pDoc, pOld->GetID());
            ResetChildWalks();
        }
        // After this rename, the lookup by m_psEntryElementName below finds pKind4.
        if (pKind4)
            pKind4->SetName(sName);
    }
    else if (*m_psEntryElementName != sName)
    {
        StopWithError(kvFormat(L"Two lemma elements with different type names (%s, %s) encountered, the rest of the "
                               L"document will not be parsed.",
                               sName, *m_psEntryElementName));
        return;
    }

    if (!m_pCurrentlanguage)
    {
        StopWithError("Fatal internal error, no Language found, parsing abandoned");
        return;
    }

    // The lemma sign comes from the entry kind's attribute with ID 1, and is named LemmaSign when
    // the kind has no such attribute.
    wxString sLemmaAttr = "LemmaSign";
    if (tcElement* pKind4 = pDTD->GetElementByID(ELEMENTID_ENTRY))
    {
        if (tcAttribute* pAttr = pKind4->FindAttributeByID(1))
            sLemmaAttr = pAttr->GetName();
    }

    CXMLAttrValues mapAttrs;
    wxString sEntryID, sLemma, sIncomplete;
    bool bEntryID = false, bLemma = false, bIncomplete = false;
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i)
    {
        const wxString sAttr = AttrName(attrs, i);
        const wxString sValue = AttrValue(attrs, i);
        if (m_bUseIdAttribute && sAttr == m_sIdAttributeName)
        {
            sEntryID = sValue;
            bEntryID = true;
        }
        else if (sAttr == sLemmaAttr)
        {
            sLemma = sValue;
            bLemma = true;
        }
        else if (sAttr == L"Incomplete")
        {
            sIncomplete = sValue;
            bIncomplete = true;
        }
        else
        {
            KeepAttribute(mapAttrs, sAttr, sValue);
        }
    }

    tcElement* pEntryKind = pDTD->FindElementByName(*m_psEntryElementName);
    if (!pEntryKind)
    {
        StopWithError("Fatal internal error, unable to locate lemma element, parsing abandoned");
        return;
    }
    // Other attributes are declared directly on the entry kind in map order; the two
    // homonym-number names get a fixed attribute ID and flags.
    for (const auto& item : mapAttrs)
    {
        tcAttribute* pAttr = tCreateAttribute(m_pDoc, pEntryKind, item.first, ATTRDEF_IMPLIED, ATTR_CDATA, false, 0);
        if (pAttr && (item.first == L"HomonymNumber" || item.first == L"homónimo_nro"))
        {
            pAttr->SetID(6);
            pAttr->SetFlags(28);
        }
    }

    tcNode* pNode = m_pDoc->AllocateElementByID(ELEMENTID_ENTRY, true, false);
    if (!pNode || !pNode->IsKindOfClass(NODE_ENTRY))
    {
        StopWithError("Fatal internal error, unable to locate lemma element, parsing abandoned");
        return;
    }
    auto* pEntry = static_cast<tcEntry*>(pNode);
    // The new entry becomes the parent of content while the node stack is empty, and its walk
    // starts afresh.
    m_pCurrentEntry = pEntry;
    m_entryWalk.Reset();

    if (bEntryID)
    {
        int nID = 0;
        // A non-numeric ID warns, and the mapping uses whatever nID holds after the parse.
        if (!tParseXMLDecimal(sEntryID, nID))
            WarnBadID(kvFormat(L"Invalid entry ID (%s)", sEntryID));
        m_crossRefs.MapFileID(nID, static_cast<uint32_t>(pEntry->GetID()));
    }
    if (bLemma)
        pEntry->SetLemmaSign(sLemma);
    if (bIncomplete)
        pEntry->SetIncomplete(tParseBoolValue(sIncomplete));
    StoreMapAttributes(mapAttrs, pEntry);
    // The entry is marked changed and new, and then inserted into the current section.
    pEntry->SetChanged(true, true);
    pEntry->SetNew(true, true);
    m_pCurrentlanguage->InsertEntry(pEntry);
}
