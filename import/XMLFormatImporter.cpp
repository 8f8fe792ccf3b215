/*
 * Handles the SAX events of one file for one of three XML formats, each described by a CXMLFormat
 * record. When the document element has the format's root name, StartRoot builds the dictionary,
 * its single section and, when the format names one, a single entry. It also sets the parse state,
 * so that the generic CXMLImporter reads every deeper element into that shape, and the root's end
 * stops the parse. Any other document element goes to the generic importer as it stands and marks
 * the document as not saveable in this format. Blank runs inside elements of layout kinds are held
 * back between events, then dropped or added once the next event shows what they are.
 */
#include "import/XMLFormatImporter.h"

#include "Shared/UserPrompts.h"
#include "varnak/include/kvLog.h"
#include "varnak/include/tDTDHelpers.h"
#include "varnak/include/tString.h"
#include "varnak/include/tcNode.h"
#include "varnak/include/tcDTD.h"
#include "varnak/include/tcDebugInfo.h"
#include "varnak/include/tcDictionary.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcProperties.h"

#include <xercesc/sax2/Attributes.hpp>


#include <exception>
#include <optional>

namespace
{
// Element names of the three formats are ASCII, so the parser's name is compared unit by unit
// without a conversion per element.
bool SameName(const XMLCh* szName, const wchar_t* szExpected)
{
    // A null on either side never matches, so a format name that is missing matches no element.
    if (!szName || !szExpected)
        return false;
    while (*szName && *szExpected)
    {
        if (static_cast<wchar_t>(*szName) != *szExpected)
            return false;
        ++szName;
        ++szExpected;
    }
    // Both must end together: "abc" against an element "abcd" stops with 'd' left over and gives
    // false.
    return *szName == 0 && *szExpected == 0;
}

wxString FromXMLCh(const XMLCh* szText)
{
    // A null text from the parser becomes an empty string rather than a conversion of null.
    return szText ? kvUTF16ToWString(szText) : wxString();
}

void RenameKind(tcDocument* pDoc, int nElementID, const wchar_t* szName)
{
    // A kind missing from the DTD is left as it is rather than created.
    if (tcElement* pElement = pDoc->GetDTD()->GetElementByID(nElementID))
        pElement->SetName(szName);
}
} // namespace

CXMLFormatImporter::CXMLFormatImporter(const CXMLFormat& format) : m_format(format)
{
    m_bUseIdAttribute = false;
    m_bCaptureCDATA = true;
    // Text nodes hold decoded text and the writers escape it: text re-escaped on reading would be
    // escaped twice on saving ("<ph>&lt;b&gt;</ph>" would come back as "&amp;lt;b&amp;gt;").
    m_bReescapeText = false;
}

SExportOptions CXMLFormatImporter::GetExportOptions() const
{
    return SExportOptions();
}

void CXMLFormatImporter::startDocument()
{
    // The held parent is a node of the previous parse's tree and must not carry over into a new
    // parse.
    m_pHeldLayoutParent = nullptr;
    m_sHeldLayout.clear();
    // A parse that stopped at a fatal error leaves elements open; the next one starts afresh.
    m_nDepth = 0;
    m_bOwnRoot = false;
    m_sDocumentElement.clear();
    m_bForeignRoot = false;
    CXMLImporter::startDocument();
}

void CXMLFormatImporter::startElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname,
                                      const xercesc::Attributes& attrs)
{
    // The debug scope, when the format names one, lasts for the whole call, including StartRoot
    // and the generic handling.
    std::optional<tcDebugInfo> dbg;
    if (m_format.szScopeStart)
        dbg.emplace(m_format.szScopeStart);
    const bool bDocumentElement = m_nDepth == 0;
    // Recorded for every document element, own or foreign, before the depth grows, so
    // GetDocumentElement also reports a file this format does not read.
    if (bDocumentElement)
        m_sDocumentElement = FromXMLCh(localname);
    ++m_nDepth;
    // A stopped parse, or a handler with no document attached, falls through to the generic path,
    // which then marks the document element as foreign.
    if (bDocumentElement && !m_bStopParsing && m_pDoc && SameName(localname, m_format.szRoot))
    {
        m_bOwnRoot = true;
        try
        {
            StartRoot(attrs);
        }
        catch (const std::exception& e)
        {
            // Exceptions from building the root end the parse with an error instead of escaping
            // into the parser.
            StopWithError(kvFormat(L"Could not read the root element of %s: %S", m_sDatasource, e.what()));
        }
        catch (...)
        {
            StopWithError(kvFormat(L"Could not read the root element of %s", m_sDatasource));
        }
        // The generic importer never sees the root's start; it begins at the root's children, in
        // the state StartRoot set.
        return;
    }
    if (bDocumentElement)
        m_bForeignRoot = true;
    else
        DropLayout();
    CXMLImporter::startElement(uri, localname, qname, attrs);
}

void CXMLFormatImporter::characters(const XMLCh* const chars, const XMLSize_t length)
{
    // Blank runs in a layout element are set aside, and only a later text decides that they are
    // content. For example, "<a>\n  x</a>" delivered as "\n  " and then "x" adds the blanks just
    // before "x", in their order.
    if (HoldLayout(chars, length))
        return;
    AddHeldLayout();
    CXMLImporter::characters(chars, length);
}

void CXMLFormatImporter::startCDATA()
{
    // Blanks held before a CDATA section are content of the element and must come before it.
    AddHeldLayout();
    CXMLImporter::startCDATA();
}

bool CXMLFormatImporter::HoldLayout(const XMLCh* szChars, XMLSize_t nLength)
{
    // Blanks are held only when the format has layout kinds, outside CDATA and while reading
    // inside an entry; in every other case the caller adds the text at once.
    if (!m_format.pfnIsLayoutKind || !szChars || m_bInCDATA || m_bStopParsing || !m_pDoc ||
        (m_eParseState != teXMLParseState::InEntry && m_eParseState != teXMLParseState::InEntryContent))
        return false;
    // A single unit that is not blank makes the whole run content.
    for (XMLSize_t i = 0; i < nLength; ++i)
        if (szChars[i] != u' ' && szChars[i] != u'\t' && szChars[i] != u'\r' && szChars[i] != u'\n')
            return false;
    const tcNode* pParent = GetCurrentParent();
    if (!pParent || !pParent->GetElement())
        return false;
    // A further run in the same element extends the hold, since the parser may split blanks across
    // calls.
    if (pParent != m_pHeldLayoutParent)
    {
        // Blanks that continue a text of the element are that text's.
        const int nChildren = pParent->GetNumChildren();
        if ((nChildren > 0 && pParent->GetChild(nChildren - 1)->IsClass(NODE_TEXTNODE)) ||
            !m_format.pfnIsLayoutKind(pParent->GetElement()->GetName()))
            return false;
        // A hold for a new element replaces one left from elsewhere, whose blanks are forgotten.
        m_sHeldLayout.clear();
        m_pHeldLayoutParent = pParent;
    }
    m_sHeldLayout.append(szChars, static_cast<size_t>(nLength));
    return true;
}

void CXMLFormatImporter::AddHeldLayout()
{
    if (!m_pHeldLayoutParent)
        return;
    // Blanks are added only into the element they were met in; once the current element has
    // changed, they are dropped.
    const bool bSameParent = m_pHeldLayoutParent == GetCurrentParent();
    m_pHeldLayoutParent = nullptr;
    if (bSameParent && !m_sHeldLayout.empty())
    {
        wxString sLayout = tFromU16(m_sHeldLayout);
        AddTextToParent(sLayout);
    }
    m_sHeldLayout.clear();
}

void CXMLFormatImporter::DropLayout()
{
    // Blanks held back up to here were layout.
    m_pHeldLayoutParent = nullptr;
    m_sHeldLayout.clear();
    // The held blanks are cleared above in every case, even when the tree below is left alone.
    if (!m_format.pfnIsLayoutKind || m_bStopParsing || !m_pDoc)
        return;
    tcNode* pParent = GetCurrentParent();
    const int nChildren = pParent ? pParent->GetNumChildren() : 0;
    // A blank-only text that reached the tree without being held is removed here, but only when it
    // is the element's last child.
    tcNode* pLast = nChildren > 0 ? pParent->GetChild(nChildren - 1) : nullptr;
    if (!pLast || !pLast->IsClass(NODE_TEXTNODE) || !pParent->GetElement())
        return;
    const wxString& sText = static_cast<const tcText*>(pLast)->GetText();
    if (sText.find_first_not_of(L" \t\r\n") != wxString::npos ||
        !m_format.pfnIsLayoutKind(pParent->GetElement()->GetName()))
        return;
    // Unlinked from its parent first, then freed through the document.
    pLast->RemoveNode();
    m_pDoc->DeleteTreeFromMem(pLast);
}

void CXMLFormatImporter::endElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname)
{
    std::optional<tcDebugInfo> dbg;
    if (m_format.szScopeEnd)
        dbg.emplace(m_format.szScopeEnd);
    // The guard keeps an unbalanced end from taking the depth below zero.
    if (m_nDepth > 0)
        --m_nDepth;
    // Every end inside the file drops its trailing layout; the end of a foreign document element,
    // which leaves the depth at zero, does not.
    if (m_bOwnRoot || m_nDepth > 0)
        DropLayout();
    if (m_bOwnRoot && m_nDepth == 0)
    {
        // The root's start went around the generic frame, so its end does too.
        m_eParseState = teXMLParseState::BeforeDictionary;
        // With the stop flag set, startElement, HoldLayout and DropLayout ignore whatever the
        // parser still reports.
        m_bStopParsing = true;
        return;
    }
    CXMLImporter::endElement(uri, localname, qname);
}

void CXMLFormatImporter::StartRoot(const xercesc::Attributes& attrs)
{
    // The names the generic reader matches against and the names of the DTD kinds are set
    // together, so that the two agree.
    m_psDictionaryElementName = std::make_unique<wxString>("xml");
    m_psSectionElementName = std::make_unique<wxString>(m_format.szSectionName);
    if (m_format.szEntryName)
        m_psEntryElementName = std::make_unique<wxString>(m_format.szEntryName);

    RenameKind(m_pDoc, ELEMENTID_DICTIONARY, L"xml");
    RenameKind(m_pDoc, ELEMENTID_SECTION, m_format.szSectionName);
    if (m_format.szEntryName)
        RenameKind(m_pDoc, ELEMENTID_ENTRY, m_format.szEntryName);
    if (m_format.szDocumentType)
        m_pDoc->GetProperties().SetProperty("Document", "Type", m_format.szDocumentType, tTYPE_STRING);

    // The dictionary is made by kind and then checked by class, because the cast below needs an
    // object of the dictionary class.
    tcNode* pRoot = m_pDoc->AllocateElementByID(ELEMENTID_DICTIONARY, true, false);
    if (!pRoot || !pRoot->IsClass(NODE_DICTIONARY))
    {
        StopWithError(kvFormat(L"Could not create the dictionary for %s", m_sDatasource));
        return;
    }
    m_pDictionary = static_cast<tcDictionary*>(pRoot);
    m_pDoc->SetupDefaultSorting();
    m_pDoc->SetDictionary(m_pDictionary);
    m_pDictionary->SetDoc(m_pDoc);

    // One unnamed section holds everything below the root.
    m_pCurrentlanguage = m_pDictionary->AddLanguage("", 0);
    if (!m_pCurrentlanguage)
    {
        StopWithError(kvFormat(L"Could not create the section for %s", m_sDatasource));
        return;
    }

    tcNode* pAttributeOwner = m_pCurrentlanguage;
    if (m_format.szEntryName)
    {
        // With an entry name, the root's children are read as the content of one entry; without
        // one, they are read as entries of the section.
        m_eParseState = teXMLParseState::InEntry;
        m_pCurrentEntry = m_pDoc->AllocateElementByID(ELEMENTID_ENTRY, true, false);
        if (!m_pCurrentEntry || !m_pCurrentlanguage->AddChildOrdered(m_pCurrentEntry))
        {
            StopWithError(kvFormat(L"Could not create the root entry for %s", m_sDatasource));
            return;
        }
        m_entryWalk.Reset();
        pAttributeOwner = m_pCurrentEntry;
    }
    else
    {
        m_eParseState = teXMLParseState::InSection;
    }

    // Root attributes keep their qualified names and the values exactly as the parser gives them:
    // namespace declarations and xml:space are written back as they came.
    tcElement* pKind = pAttributeOwner->GetElement();
    for (XMLSize_t i = 0; i < attrs.getLength(); ++i)
    {
        const wxString sName = FromXMLCh(attrs.getQName(i));
        const wxString sValue = FromXMLCh(attrs.getValue(i));
        // Each attribute gets an implied CDATA definition on the owner's kind; when a definition
        // fails, that is reported and the remaining attributes are still read.
        tcAttribute* pAttr = tCreateAttribute(m_pDoc, pKind, sName, ATTRDEF_IMPLIED, ATTR_CDATA, false, 0);
        if (!pAttr)
        {
            AddLoadError(kvFormat(L"Could not add attribute %s to %s", sName, m_format.szRoot));
            continue;
        }
        pAttributeOwner->SetAttributeS(pAttr, sValue);
        if (sName == L"xml:space")
            PushXmlSpace(sValue);
    }
}

int CXMLFormatImporter::Save(const std::vector<tcEntry*>&)
{
    std::optional<tcDebugInfo> dbg;
    if (m_format.szScopeSave)
        dbg.emplace(m_format.szScopeSave);
    try
    {
        // The checks run in order and each one logs and returns -1; nothing is written unless all
        // of them pass.
        if (!m_pDoc)
        {
            kvLog(L"Cannot save %s: no document", m_sDatasource);
            return -1;
        }
        if (m_sDatasource.empty())
        {
            kvLog(L"Cannot save a %s document without a file name", m_format.szRoot);
            return -1;
        }
        if (m_bForeignRoot)
        {
            // The writer would keep only the part of it that fits the format, and drop the rest.
            kvLog(L"Cannot save %s as a %s file: it was read from a file of another kind", m_sDatasource,
                  m_format.szRoot);
            return -1;
        }
        // The writer replaces the file atomically and keeps its permissions, so a failure leaves
        // the old file whole.
        return m_format.pfnWrite(m_pDoc, m_pDoc->GetDictionary(), m_sDatasource, GetExportOptions(),
                                 tsXMLExportOptions());
    }
    catch (const std::exception& e)
    {
        // Exceptions from the writer become a log line and -1, so Save never throws.
        kvLog(L"Could not save %s: %S", m_sDatasource, e.what());
    }
    catch (...)
    {
        kvLog(L"Could not save %s", m_sDatasource);
    }
    return -1;
}

int CXMLFormatImporter::SaveAs(const wxString& sPath, tcProgress*)
{
    std::optional<tcDebugInfo> dbg;
    if (m_format.szScopeSaveAs)
        dbg.emplace(m_format.szScopeSaveAs);
    m_sDatasource = sPath;
    return Save(std::vector<tcEntry*>());
}

bool tSelectXMLFormatFile(const wxString& sFilter, wchar_t* szBuffer, size_t nBufferSize, const wxString& sTitle)
{
    // An empty buffer cannot hold even the terminator.
    if (!szBuffer || nBufferSize == 0)
        return false;
    const wxString sPath = tUserPrompts().ChooseFile(sTitle, wxString(), wxString(), sFilter,
                                                     PROMPT_FILE_OPEN | PROMPT_FILE_MUST_EXIST, nullptr);
    if (sPath.empty())
        return false;
    // The copy's result is the answer: false when the path had to be cut to fit.
    return teStrcpy(szBuffer, nBufferSize, sPath);
}
