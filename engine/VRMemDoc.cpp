#include "engine/VRMemDoc.h"

#include "engine/InlineCodes.h"
#include "engine/InlineMarkup.h"
#include "engine/LanguageVariant.h"
#include "engine/MemDocCodeForm.h"
#include "engine/MemDocLoadIndexer.h"
#include "engine/PairIdentity.h"
#include "engine/VRMemDocIndex.h"
#include "import/TMXImporter.h"
#include "Shared/AppUtils_shared.h"
#include "Shared/Localisation.h"
#include "Shared/UserPrompts.h"
#include "varnak/include/TextFailure.h"
#include "varnak/include/VarnakConst.h"
#include "varnak/include/kvLog.h"
#include "varnak/include/kvLogReason.h"
#include "varnak/include/tAssert.h"
#include "varnak/include/tDTDHelpers.h"
#include "varnak/include/tDateTime.h"
#include "varnak/include/tString.h"
#include "varnak/include/tXMLText.h"
#include "varnak/include/tcAppContext.h"
#include "varnak/include/tcDTD.h"
#include "varnak/include/tcDictionary.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcEvent.h"
#include "varnak/include/tcIO.h"
#include "varnak/include/tcLocalisationEngine.h"
#include "varnak/include/tcNode.h"

#include <wx/defs.h>
#include <wx/filefn.h>

#include <algorithm>
#include <iterator>
#include <mutex>
#include <shared_mutex>
#include <string_view>
#include <unordered_set>

#ifndef LINTRADO_VERSION
#define LINTRADO_VERSION "0.0.0.0"
#endif

namespace
{
// Assertion sites report fixed numbers, not source lines: reports already filed name these, so
// they must not move when the file is edited.
constexpr int kAssertSegmentWithoutLanguage = 505; // a segment indexed without its variant's language

const wchar_t* const kszNoHandler = L"Could not assign an IO handler for type TMX";

// Whether a code stands for a line break (tIsLineBreakMarkup).
bool IsLineBreakCode(const tcNode* pCode)
{
    // Read in place: every code of every seg a memory loads is asked.
    const wxString sNative = tCodeText(pCode);
    return tIsLineBreakMarkup(std::wstring_view(sNative.wx_str(), sNative.length()));
}

// Turns a copy of a seg into what its key text holds: codes out, a line-break code a mark that
// becomes a blank inside the sentence (it reads with a blank there, as the project's segment
// does), hi unwrapped.
void ReduceToKeyContent(tcDocument* pDoc, tcNode* pNode)
{
    for (int i = 0; i < pNode->GetNumChildren(); ++i)
    {
        tcNode* pChild = pNode->GetChild(i);
        if (!pChild->GetElement())
            continue;
        const wxString sName = pChild->GetElementName();
        if (tIsNativeCode(pChild))
        {
            const bool bBlank = IsLineBreakCode(pChild);
            pDoc->DeleteTreeFromMem(pChild);
            if (bBlank)
                pNode->InsertChild(pDoc->AllocateTextNode(wxString(CVRMemDocIndex::kLineBreakMark)), i);
            else
                --i;
            continue;
        }
        ReduceToKeyContent(pDoc, pChild);
        if (sName == L"hi")
            i = tUnwrapNode(pDoc, pChild) - 1;
    }
}

// What the user is told about a file that failed to load: the loader's first error, passing over
// warnings that did not stop it, with the line and column where the parser had them (a file that
// could not be read at all has none: its "line 0, column 0" would only puzzle).
wxString LoadFailureReason(const tcIO& io)
{
    // The error that ended the load says why; one met on the way (a declaration of the document type
    // that could not be used, say) may come before it.
    wxString sReason = io.GetNumLoadErrors() > 0 ? io.GetLoadError(0) : wxString("The file could not be read");
    for (const char* szFirst : {"Fatal error", ""})
    {
        int i = 0;
        while (i < io.GetNumLoadErrors() &&
               (io.GetLoadError(i).StartsWith("Warning") || !io.GetLoadError(i).StartsWith(szFirst)))
            ++i;
        if (i < io.GetNumLoadErrors())
        {
            sReason = io.GetLoadError(i);
            break;
        }
    }
    sReason.Replace(" at line 0 , column 0 :", " :", false);
    return sReason;
}

// Four dot-separated numbers, as the TMX header's tool version states it.
wxString ToolVersion()
{
    wxString sVersion(LINTRADO_VERSION);
    while (sVersion.Freq('.') < 3)
        sVersion += ".0";
    return sVersion;
}

// What the program writes as the creationtool of the units and variants it adds to a memory: the
// mark that lets it take back its own additions after the memory was saved and opened again, and
// never another tool's. Fixed, whatever the application calls itself.
const wchar_t* const kszAddedByTool = L"Lintrado";

wxString ToolName()
{
    if (!tApp()->GetAppName().empty())
        return tApp()->GetAppName();
    return g_sAppName.empty() ? wxString("Lintrado") : g_sAppName;
}

// The tu of a seg (its parent's parent), or null when the seg is not in a unit.
tcNode* UnitOf(const tcNode* pSeg)
{
    tcNode* pTuv = pSeg ? pSeg->GetParent() : nullptr;
    return pTuv ? pTuv->GetParent() : nullptr;
}

// Whether pNode or a node below it is of one of the kinds.
bool HoldsKind(const tcNode* pNode, const std::vector<tcElement*>& apKinds)
{
    for (const tcNode* pChild : pNode->GetChildren())
    {
        if (pChild->GetElement() && std::find(apKinds.begin(), apKinds.end(), pChild->GetElement()) != apKinds.end())
            return true;
        if (HoldsKind(pChild, apKinds))
            return true;
    }
    return false;
}

// Every seg of the unit other than pSeg, in document order (children and grandchildren of the tu).
template <typename Fn> void ForEachOtherSeg(const tcNode* pSeg, const tcElement* pSegKind, Fn&& fn)
{
    const tcNode* pUnit = UnitOf(pSeg);
    if (!pUnit)
        return;
    for (const tcNode* pChild : pUnit->GetChildren())
    {
        if (pChild->GetElement() == pSegKind && pChild != pSeg)
            fn(pChild);
        for (const tcNode* pGrandChild : pChild->GetChildren())
            if (pGrandChild->GetElement() == pSegKind && pGrandChild != pSeg)
                fn(pGrandChild);
    }
}
} // namespace

CVRMemDoc::CVRMemDoc(const wxString& sFilename) : m_sFileName(sFilename)
{
    Evt_NodeInserted.AddHandler(this, &CVRMemDoc::OnNodeInserted);
    m_bHandlerRegistered = true;
    try
    {
        m_pDoc = std::make_unique<tcDocument>();
        m_pDoc->SetHeldByProgram(true); // scripts may edit the memory, not free it
        m_pIO = g_pIORegistry->AllocateIO(TMXImporterGUID());
        if (!m_pIO)
            throw TextFailure(kszNoHandler);
        m_pIO->AttachDoc(m_pDoc.get());
        if (!m_sFileName.empty())
            m_pIO->OpenDatasource(m_sFileName);
        m_pDoc->CreateDoc("translate");

        if (!m_sFileName.empty())
        {
            std::vector<char> aBuffer(16384, 0);
            int nProgress = 0;
            int nResult;
            // The segs are indexed on a thread of their own while the file is read.
            m_pLoadIndexer = std::make_unique<CMemDocLoadIndexer>();
            while ((nResult = m_pIO->LoadDictionary(nProgress, aBuffer.data())) > 0)
            {
            }
            m_pLoadIndexer->Finish();
            m_pLoadIndexer.reset();
            if (nResult < 0)
            {
                wxString sErrors;
                for (int i = 0; i < m_pIO->GetNumLoadErrors(); ++i)
                    sErrors += m_pIO->GetLoadError(i);
                kvLog(L"Errors loading TMX documents [%s]", sErrors);
                throw TextFailure(LoadFailureReason(*m_pIO));
            }
        }
        else
            BuildSkeleton();

        tcDTD* pDTD = m_pDoc->GetDTD();
        if (!pDTD->FindElementByName("header"))
        {
            // A loaded file without a header gets an empty one, as TMX requires.
            tcElement* pTmxKind = pDTD->GetElementByID(ELEMENTID_ENTRY);
            tcElement* pHeaderKind = tEnsureElementExists(m_pDoc.get(), "header", pTmxKind, false, CHILD_ZEROORMORE);
            tcLanguage* pSection = m_pDoc->GetSection(0);
            tcNode* pTmx = pSection ? pSection->GetChild(0) : nullptr;
            if (pTmx && pHeaderKind)
                pTmx->InsertChild(m_pDoc->AllocateElement(pHeaderKind), 0);
        }
        m_pBodyElement = pDTD->FindElementByName("body");
        if (!m_pBodyElement)
            throw TextFailure("No Body element found");
        CompleteVocabulary();
        // Completing the vocabulary is no change a user would have to save.
        m_pDoc->ClearDirty();
    }
    catch (...)
    {
        m_pLoadIndexer.reset();
        ReleaseDocument();
        throw;
    }
}

CVRMemDoc::~CVRMemDoc()
{
    try
    {
        SaveIfModified();
    }
    catch (const std::exception& e)
    {
        kvLog(L"Could not save the translation memory %s: %S", m_sFileName, e.what());
    }
    ReleaseDocument();
}

void CVRMemDoc::ReleaseDocument()
{
    if (m_pIO)
        m_pIO->DetachDoc();
    if (m_pDoc)
        m_pDoc->RecreateDefaultIDAssigner();
    m_aKnownLanguages.clear();
    m_mapIndexes.clear();
    m_pIO.reset();
    if (m_pDoc)
    {
        m_pDoc->SetHeldByProgram(false);
        m_pDoc->DeleteDoc();
    }
    m_pDoc.reset();
    if (m_bHandlerRegistered)
    {
        Evt_NodeInserted.RemoveHandler(this);
        m_bHandlerRegistered = false;
    }
}

void CVRMemDoc::BuildSkeleton()
{
    tcDocument* pDoc = m_pDoc.get();
    pDoc->CreateEmptyOvraDTD();
    tcDTD* pDTD = pDoc->GetDTD();
    pDTD->GetElementByID(ELEMENTID_DICTIONARY)->SetName("xml");
    pDTD->GetElementByID(ELEMENTID_SECTION)->SetName("tmxdoc");
    tcElement* pTmxKind = pDTD->GetElementByID(ELEMENTID_ENTRY);
    pTmxKind->SetName("tmx");

    tcNode* pRoot = pDoc->AllocateElementByID(ELEMENTID_DICTIONARY);
    if (!pRoot || !pRoot->IsClass(NODE_DICTIONARY))
        throw TextFailure("Could not create a new translation memory");
    pDoc->SetDictionary(static_cast<tcDictionary*>(pRoot));
    tcNode* pSection = pDoc->AllocateElementByID(ELEMENTID_SECTION);
    tcNode* pTmx = pDoc->AllocateElementByID(ELEMENTID_ENTRY);
    if (!pSection || !pTmx || !pRoot->AddChildLast(pSection) || !pSection->AddChildLast(pTmx))
        throw TextFailure("Could not create a new translation memory");

    auto Attribute = [pDoc](tcElement* pKind, const char* szName)
    { return tCreateAttribute(pDoc, pKind, szName, ATTRDEF_IMPLIED, ATTR_CDATA, false, 0); };
    pTmx->SetAttributeS(Attribute(pTmxKind, "version"), "1.4");
    pTmx->SetAttributeS(Attribute(pTmxKind, "xml:space"), "preserve");

    tcElement* pHeaderKind = tEnsureElementExists(pDoc, "header", pTmxKind, false, CHILD_ZEROORMORE);
    for (const char* szName : {"creationtool", "creationtoolversion", "segtype", "o-tmf", "adminlang", "srclang",
                               "datatype", "o-encoding", "creationdate", "creationid", "changedate", "changeid"})
        Attribute(pHeaderKind, szName);
    tcNode* pHeader = pDoc->AllocateElement(pHeaderKind);
    pHeader->SetAttributeS(Attribute(pHeaderKind, "creationtool"), ToolName());
    pHeader->SetAttributeS(Attribute(pHeaderKind, "creationtoolversion"), ToolVersion());
    // TMX 1.4 requires these five; other tools refuse a header without them.
    pHeader->SetAttributeS(Attribute(pHeaderKind, "segtype"), "sentence");
    pHeader->SetAttributeS(Attribute(pHeaderKind, "o-tmf"), ToolName());
    pHeader->SetAttributeS(Attribute(pHeaderKind, "adminlang"), "en");
    pHeader->SetAttributeS(Attribute(pHeaderKind, "srclang"), "*all*");
    pHeader->SetAttributeS(Attribute(pHeaderKind, "datatype"), "unknown");
    pHeader->SetAttributeS(Attribute(pHeaderKind, "creationdate"), tDateTimeToStr(wxDateTime::UNow()));
    pHeader->SetAttributeS(Attribute(pHeaderKind, "changedate"), tDateTimeToStr(wxDateTime::UNow()));
    pTmx->InsertChild(pHeader, 0);

    tcElement* pBodyKind = tEnsureElementExists(pDoc, "body", pTmxKind, false, CHILD_ZEROORMORE);
    pTmx->InsertChild(pDoc->AllocateElement(pBodyKind), 1);
}

void CVRMemDoc::CompleteVocabulary()
{
    tcDocument* pDoc = m_pDoc.get();
    tcDTD* pDTD = pDoc->GetDTD();
    auto Ensure = [pDoc](const wxString& sName, tcElement* pParent)
    { return tEnsureElementExists(pDoc, sName, pParent, false, CHILD_ZEROORMORE); };
    auto Attributes = [pDoc](tcElement* pKind, std::initializer_list<const char*> aszNames)
    {
        for (const char* szName : aszNames)
            tCreateAttribute(pDoc, pKind, szName, ATTRDEF_IMPLIED, ATTR_CDATA, false, 0);
    };

    tcElement* pHeaderKind = pDTD->FindElementByName("header");
    tcElement* pUdeKind = Ensure("ude", pHeaderKind);
    Ensure("map", pUdeKind);
    Ensure("note", pHeaderKind);
    Ensure("prop", pHeaderKind);
    m_pTUElement = Ensure("tu", m_pBodyElement);

    const bool bNewTuv = !pDTD->FindElementByName("tuv");
    m_pTUVElement = Ensure("tuv", m_pTUElement);
    if (bNewTuv)
        Attributes(m_pTUVElement, {"xml:lang"});
    if (!m_pTUVLangAttr)
    {
        m_pTUVLangAttr = m_pTUVElement->FindAttributeByName("xml:lang");
        if (!m_pTUVLangAttr)
            m_pTUVLangAttr = m_pTUVElement->FindAttributeByName("lang");
        if (!m_pTUVLangAttr)
            m_pTUVLangAttr = tCreateAttribute(pDoc, m_pTUVElement, "xml:lang", ATTRDEF_IMPLIED, ATTR_CDATA, false, 0);
    }

    m_pTUToolAttr = tCreateAttribute(pDoc, m_pTUElement, "creationtool", ATTRDEF_IMPLIED, ATTR_CDATA, false, 0);
    m_pTUToolVersionAttr =
        tCreateAttribute(pDoc, m_pTUElement, "creationtoolversion", ATTRDEF_IMPLIED, ATTR_CDATA, false, 0);
    m_pTUVToolAttr = tCreateAttribute(pDoc, m_pTUVElement, "creationtool", ATTRDEF_IMPLIED, ATTR_CDATA, false, 0);
    m_pTUVToolVersionAttr =
        tCreateAttribute(pDoc, m_pTUVElement, "creationtoolversion", ATTRDEF_IMPLIED, ATTR_CDATA, false, 0);

    const bool bNewSeg = !pDTD->FindElementByName("seg");
    m_pSegElement = Ensure("seg", m_pTUVElement);
    if (bNewSeg)
        m_pSegElement->SetAllowPCDATA(true);

    for (const wchar_t* szName : kaszNativeCodes)
        Ensure(szName, m_pSegElement)->SetAllowPCDATA(true);
    Ensure("hi", m_pSegElement);
    Attributes(pDTD->FindElementByName("bpt"), {"i", "x", "type", "id", "ctype"});
    Attributes(pDTD->FindElementByName("ept"), {"i", "id", "ctype"});
    Attributes(pDTD->FindElementByName("it"), {"pos", "x", "type", "id", "ctype"});
}

void CVRMemDoc::FindVocabulary()
{
    tcDTD* pDTD = m_pDoc->GetDTD();
    // Kinds are only ever added while a memory lives: nothing new to find while the count stays.
    if (pDTD->GetNumElements() == m_nKnownElements && m_pTUVLangAttr)
        return;
    m_nKnownElements = pDTD->GetNumElements();
    if (!m_pTUElement)
        m_pTUElement = pDTD->FindElementByName("tu");
    if (!m_pTUVElement)
        m_pTUVElement = pDTD->FindElementByName("tuv");
    if (m_pTUVElement && !m_pTUVLangAttr)
    {
        m_pTUVLangAttr = m_pTUVElement->FindAttributeByName("xml:lang");
        if (!m_pTUVLangAttr)
            m_pTUVLangAttr = m_pTUVElement->FindAttributeByName("lang");
    }
    if (!m_pSegElement)
        m_pSegElement = pDTD->FindElementByName("seg");
    // Kinds a key text does not keep as they stand: the native codes, and hi, whose words are text
    // of the sentence.
    if (m_apCodeElements.size() < std::size(kaszNativeCodes) + 1)
    {
        m_apCodeElements.clear();
        for (const wchar_t* szName : kaszNativeCodes)
            if (tcElement* pKind = pDTD->FindElementByName(szName))
                m_apCodeElements.push_back(pKind);
        if (tcElement* pKind = pDTD->FindElementByName(L"hi"))
            m_apCodeElements.push_back(pKind);
    }
}

void CVRMemDoc::OnNodeInserted(tcEvent*, void* pOwner, void*, void* pNodeArg)
{
    auto* pThis = static_cast<CVRMemDoc*>(pOwner);
    auto* pNode = static_cast<tcNode*>(pNodeArg);
    if (!pThis || !pNode || !pThis->m_pDoc)
        return;
    // Another document may be loading at the same time (a project file, another memory).
    if (pNode->GetDoc() != pThis->m_pDoc.get())
        return;
    pThis->FindVocabulary();
    if (!pThis->m_pSegElement || !pThis->m_pSegElement->AllowsPCDATA() || pNode->GetElement() != pThis->m_pSegElement)
        return;
    wxString sLanguage;
    if (pThis->m_pTUVLangAttr && pNode->GetParent())
        sLanguage = pNode->GetParent()->GetAttributeS(pThis->m_pTUVLangAttr); // the display form
    if (sLanguage.empty())
        tAssert("VRMemDoc", kAssertSegmentWithoutLanguage, "0");
    std::unique_lock lock(pThis->m_mutex);
    tCodesToProgramForm(pNode);
    pThis->IndexSegHeld(pThis->IndexFor(sLanguage), pNode);
}

CVRMemDocIndex* CVRMemDoc::GetIndex(const wxString& sLanguage)
{
    std::unique_lock lock(m_mutex);
    return IndexFor(sLanguage);
}

CVRMemDocIndex* CVRMemDoc::IndexFor(const wxString& sLanguage)
{
    // A memory names a few languages, spelt alike from unit to unit: those met lately are found
    // as they are spelt, without a key in lower case for every seg that loads.
    for (const auto& [sKnown, pKnown] : m_aKnownLanguages)
        if (sKnown == sLanguage)
            return pKnown;
    std::unique_ptr<CVRMemDocIndex>& pIndex = m_mapIndexes[sLanguage.Lower()];
    if (!pIndex)
        pIndex = std::make_unique<CVRMemDocIndex>();
    constexpr size_t kMaxKnown = 16;
    if (m_aKnownLanguages.size() >= kMaxKnown)
        m_aKnownLanguages.clear();
    m_aKnownLanguages.emplace_back(sLanguage, pIndex.get());
    return pIndex.get();
}

void CVRMemDoc::IndexSeg(CVRMemDocIndex* pIndex, tcNode* pSeg)
{
    std::unique_lock lock(m_mutex);
    IndexSegHeld(pIndex, pSeg);
}

void CVRMemDoc::IndexSegHeld(CVRMemDocIndex* pIndex, tcNode* pSeg)
{
    if (!pIndex || !pSeg)
        return;
    FindVocabulary();
    // While the file loads, the key goes to the indexing thread.
    if (m_pLoadIndexer)
        m_pLoadIndexer->Add(pIndex, KeyOf(pSeg), pSeg);
    else
        pIndex->AddTextAndEntry(KeyOf(pSeg), pSeg);
    ++m_nRevision;
}

void CVRMemDoc::UnindexSeg(CVRMemDocIndex* pIndex, const wxString& sText, tcNode* pSeg)
{
    std::unique_lock lock(m_mutex);
    UnindexSegHeld(pIndex, sText, pSeg);
}

void CVRMemDoc::UnindexSegHeld(CVRMemDocIndex* pIndex, const wxString& sText, tcNode* pSeg)
{
    if (!pIndex)
        return;
    const wxString sKey = CVRMemDocIndex::StripCodes(sText);
    pIndex->RemoveEntry(sKey, pSeg);
    pIndex->RemoveText(sKey);
    ++m_nRevision;
}

tcNode* CVRMemDoc::MakeSeg(const wxString& sText)
{
    tcNode* pSeg = m_pDoc->AllocateElement(m_pSegElement);
    if (!pSeg->ParseXML(sText, m_pDoc.get()))
    {
        // Not XML: keep the text as the user typed it rather than lose it.
        tcText* pText = m_pDoc->AllocateTextNode(sText);
        pSeg->AddChildLast(pText);
    }
    return pSeg;
}

wxString CVRMemDoc::MakeKey(const wxString& sText)
{
    std::unique_lock lock(m_mutex);
    return MakeKeyHeld(sText);
}

wxString CVRMemDoc::MakeKeyHeld(const wxString& sText)
{
    FindVocabulary();
    tcNode* pSeg = MakeSeg(sText);
    const wxString sKey = KeyOf(pSeg);
    m_pDoc->DeleteTreeFromMem(pSeg);
    return sKey;
}

wxString CVRMemDoc::KeyOf(const tcNode* pSeg)
{
    // One named result, built in the caller's place: wxString has no move, and a key is a seg's text.
    wxString sKey;
    if (!HoldsKind(pSeg, m_apCodeElements))
    {
        wxString sContent = pSeg->GenerateXMLChildren(true, true); // what the reduced copy would give
        sKey.swap(sContent);
    }
    else
        AppendKeyText(pSeg, sKey);
    // The seg keeps its blanks as written; a query's blanks are collapsed alike.
    CVRMemDocIndex::CollapseBlanks(sKey);
    return sKey;
}

void CVRMemDoc::AppendKeyText(const tcNode* pNode, wxString& sKey)
{
    // Most segs hold only text and codes: the children are written one by one as the content would
    // be, and only an element that holds codes deeper down is copied and reduced.
    for (const tcNode* pChild : pNode->GetChildren())
    {
        if (!pChild->GetElement())
        {
            // Text is escaped straight into the key, as its GenerateXML would write it.
            if (pChild->GetClassType() == NODE_TEXTNODE)
                tAppendXMLText(sKey, static_cast<const tcText*>(pChild)->GetText());
            else
                sKey += pChild->GenerateXML(true, true);
            continue;
        }
        const wxString sName = pChild->GetElementName();
        if (tIsNativeCode(pChild))
        {
            if (IsLineBreakCode(pChild))
                sKey += CVRMemDocIndex::kLineBreakMark;
        }
        else if (sName == L"hi")
            AppendKeyText(pChild, sKey);
        else if (!HoldsKind(pChild, m_apCodeElements))
            sKey += pChild->GenerateXML(true, true);
        else
        {
            tcNode* pCopy = m_pDoc->AllocateElement(pChild->GetElement(), false);
            pCopy->CloneTree(pChild);
            ReduceToKeyContent(m_pDoc.get(), pCopy);
            sKey += pCopy->GenerateXML(true, true);
            m_pDoc->DeleteTreeFromMem(pCopy);
        }
    }
}

void CVRMemDoc::MarkAdded(tcNode* pNode, const tcAttribute* pToolAttr, const tcAttribute* pVersionAttr)
{
    if (pToolAttr)
        pNode->SetAttributeDisplayByString(pToolAttr, kszAddedByTool);
    if (pVersionAttr)
        pNode->SetAttributeDisplayByString(pVersionAttr, ToolVersion());
}

bool CVRMemDoc::IsAdded(const tcNode* pNode, const tcAttribute* pToolAttr)
{
    return pToolAttr && pNode->GetAttributeDisplayAsString(pToolAttr) == kszAddedByTool;
}

tcNode* CVRMemDoc::MakeTuv(const wxString& sLanguage, const wxString& sText, tcNode** ppSeg)
{
    tcNode* pTuv = AllocateElementHelper(m_pTUVElement, m_pDoc.get());
    pTuv->SetAttributeDisplayByString(m_pTUVLangAttr, sLanguage);
    MarkAdded(pTuv, m_pTUVToolAttr, m_pTUVToolVersionAttr);
    // The helper may have added a required seg already; the text goes into the first one.
    tcNode* pSeg = pTuv->FindChildElementInChildNodes(m_pSegElement);
    if (pSeg)
    {
        tcNode* pFilled = MakeSeg(sText);
        pTuv->ReplaceChild(pSeg, pFilled);
        m_pDoc->DeleteTreeFromMem(pSeg);
        pSeg = pFilled;
    }
    else
    {
        pSeg = MakeSeg(sText);
        pTuv->AddChildOrdered(pSeg);
    }
    *ppSeg = pSeg;
    return pTuv;
}

tcNode* CVRMemDoc::FindBodyNode() const
{
    tcLanguage* pSection = m_pDoc->GetSection(0);
    tcNode* pTmx = pSection ? pSection->GetChild(0) : nullptr;
    return pTmx ? pTmx->FindChildElementInChildNodes(m_pBodyElement) : nullptr;
}

std::vector<CVRMemDocIndex*> CVRMemDoc::LookupIndexes(const wxString& sLanguage, bool& bExactFirst) const
{
    const wxString sKey = sLanguage.Lower();
    std::vector<CVRMemDocIndex*> apFound;
    const auto itExact = m_mapIndexes.find(sKey);
    bExactFirst = itExact != m_mapIndexes.end() && itExact->second->HasEntries();
    if (bExactFirst)
        apFound.push_back(itExact->second.get());
    // An untagged query has no relatives. A memory names a few languages: all are asked.
    if (sKey.empty())
        return apFound;
    for (auto it = m_mapIndexes.begin(); it != m_mapIndexes.end(); ++it)
        if (it != itExact && it->second->HasEntries() && tIsSameLanguageOrVariant(it->first, sKey))
            apFound.push_back(it->second.get());
    return apFound;
}

std::vector<CVRMemDocMatch> CVRMemDoc::LookupTranslations(const wxString& sText, const wxString& sLanguage) const
{
    std::shared_lock lock(m_mutex);
    bool bExactFirst = false;
    const std::vector<CVRMemDocIndex*> apIndexes = LookupIndexes(sLanguage, bExactFirst);
    const tcElement* pSegKind = m_pSegElement;
    auto CountResults = [pSegKind](const std::vector<tcNode*>& apEntries)
    {
        int n = 0;
        for (const tcNode* pSeg : apEntries)
            ForEachOtherSeg(pSeg, pSegKind, [&n](const tcNode*) { ++n; });
        return n;
    };
    // Each index gives every hit that can be among its own best results. Within one index the order
    // below keeps the index's own, so those hits hold every hit the best results of all of them come
    // from, and a merge costs what its indexes cost alone.
    std::vector<CVRMemDocIndex::tsHit> aHits;
    size_t nExactHits = 0;
    for (CVRMemDocIndex* pIndex : apIndexes)
    {
        std::vector<CVRMemDocIndex::tsHit> aIndexHits =
            pIndex->FindBestMatches(sText, kMinLookupScore, kMaxLookupResults, CountResults, m_nRevision, 99);
        if (aHits.empty())
            aHits = std::move(aIndexHits);
        else
            aHits.insert(aHits.end(), std::make_move_iterator(aIndexHits.begin()),
                         std::make_move_iterator(aIndexHits.end()));
        if (bExactFirst && pIndex == apIndexes.front())
            nExactHits = aHits.size();
    }
    // The asked tag's own hits stay first, so that they win ties; the related ones merge by text
    // (equal texts in index key order).
    const size_t nRelated = apIndexes.size() - (bExactFirst ? 1 : 0);
    if (nRelated > 1)
    {
        std::vector<std::pair<std::u16string, size_t>> aOrder;
        aOrder.reserve(aHits.size() - nExactHits);
        for (size_t i = nExactHits; i < aHits.size(); ++i)
            aOrder.emplace_back(tToU16(aHits[i].sText), i);
        std::stable_sort(aOrder.begin(), aOrder.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<CVRMemDocIndex::tsHit> aSorted;
        aSorted.reserve(aHits.size());
        std::move(aHits.begin(), aHits.begin() + nExactHits, std::back_inserter(aSorted));
        for (const auto& entry : aOrder)
            aSorted.push_back(std::move(aHits[entry.second]));
        aHits = std::move(aSorted);
    }
    // A text of 100 is the query's text; it is the query's sentence only where the seg holds the
    // query's codes in the same places. Otherwise it gives 99, so that no pre-fill takes it for the
    // sentence and drops the formatting its codes carry.
    wxString sQueryLayout;
    bool bQueryLayout = false;
    const auto ScoreOf = [&](const CVRMemDocIndex::tsHit& hit, const tcNode* pSeg)
    {
        if (hit.nScore < 100)
            return hit.nScore;
        const bool bSegHasElements = std::any_of(pSeg->GetChildren().begin(), pSeg->GetChildren().end(),
                                                 [](const tcNode* pChild) { return pChild->GetElement() != nullptr; });
        if (!bSegHasElements && sText.find('<') == wxString::npos)
            return hit.nScore;
        if (!bQueryLayout)
        {
            sQueryLayout = tCodeLayout(sText);
            bQueryLayout = true;
        }
        return tCodeLayout(pSeg) == sQueryLayout ? 100 : 99;
    };
    // The results in result order, as the hit, the variant they come from and their score; only
    // those kept are written out as XML.
    struct SResult
    {
        const CVRMemDocIndex::tsHit* pHit;
        const tcNode* pSeg;
        const tcNode* pOther;
        int nScore;
    };
    std::vector<SResult> aResults;
    for (const CVRMemDocIndex::tsHit& hit : aHits)
        for (const tcNode* pSeg : *hit.pEntries)
        {
            const int nScore = ScoreOf(hit, pSeg);
            ForEachOtherSeg(pSeg, pSegKind,
                            [&](const tcNode* pOther) {
                                aResults.push_back({&hit, pSeg, pOther, nScore});
                            });
        }
    if (aResults.size() > static_cast<size_t>(kMaxLookupResults))
    {
        // The best by score, equal scores in result order; then back into result order.
        std::vector<size_t> aOrder(aResults.size());
        for (size_t i = 0; i < aOrder.size(); ++i)
            aOrder[i] = i;
        std::stable_sort(aOrder.begin(), aOrder.end(),
                         [&](size_t a, size_t b) { return aResults[a].nScore > aResults[b].nScore; });
        aOrder.resize(kMaxLookupResults);
        std::sort(aOrder.begin(), aOrder.end());
        std::vector<SResult> aBest;
        aBest.reserve(aOrder.size());
        for (size_t i : aOrder)
            aBest.push_back(aResults[i]);
        aResults = std::move(aBest);
    }
    std::vector<CVRMemDocMatch> aMatches;
    aMatches.reserve(aResults.size());
    for (const SResult& result : aResults)
    {
        CVRMemDocMatch match;
        match.m_sSource = result.pHit->sText;
        match.m_sTarget = result.pOther->GenerateXMLChildren(true, true);
        if (result.pOther->GetParent())
            match.m_sLanguage = result.pOther->GetParent()->GetAttributeDisplayAsString(m_pTUVLangAttr);
        match.m_nScore = result.nScore;
        if (result.nScore >= 100)
            match.m_sSourceSeg = result.pSeg->GenerateXMLChildren(true, true);
        aMatches.push_back(std::move(match));
    }
    return aMatches;
}

wxString CVRMemDoc::CanonicalHeld(const wxString& sText)
{
    tcNode* pSeg = MakeSeg(sText);
    const wxString sCanonical = pSeg->GenerateXMLChildren(true, true);
    m_pDoc->DeleteTreeFromMem(pSeg);
    return sCanonical;
}

wxString CVRMemDoc::IdentityOf(const tcNode* pSeg)
{
    return tPairIdentity(pSeg);
}

std::vector<tcNode*> CVRMemDoc::FindSourceSegsHeld(const wxString& sSource, const wxString& sLanguage)
{
    std::vector<tcNode*> apFound;
    const wxString sKey = MakeKeyHeld(sSource);
    const wxString sIdentity = tPairIdentity(CanonicalHeld(sSource));
    // The language's own index first, so that a new target joins a unit of that very language.
    const wxString sLower = sLanguage.Lower();
    std::vector<CVRMemDocIndex*> apIndexes;
    if (auto it = m_mapIndexes.find(sLower); it != m_mapIndexes.end())
        apIndexes.push_back(it->second.get());
    for (const auto& [sIndexLanguage, pIndex] : m_mapIndexes)
        if (sIndexLanguage != sLower && tIsSameLanguageOrVariant(sIndexLanguage, sLanguage))
            apIndexes.push_back(pIndex.get());
    for (CVRMemDocIndex* pIndex : apIndexes)
        if (const std::vector<tcNode*>* pEntries = pIndex->FindEntries(sKey))
            for (tcNode* pSeg : *pEntries)
                // The key leaves the codes out; a unit is this pair's only when the codes agree too.
                if (UnitOf(pSeg) && IdentityOf(pSeg) == sIdentity)
                    apFound.push_back(pSeg);
    return apFound;
}

tcNode* CVRMemDoc::FindVariantSeg(const tcNode* pUnit, const tcNode* pExcept, const wxString& sIdentity,
                                  const wxString& sLanguage) const
{
    for (tcNode* pTuv : pUnit->GetChildren())
    {
        if (pTuv->GetElement() != m_pTUVElement ||
            !tIsSameLanguageOrVariant(pTuv->GetAttributeDisplayAsString(m_pTUVLangAttr), sLanguage))
            continue;
        for (tcNode* pSeg : pTuv->GetChildren())
            if (pSeg != pExcept && pSeg->GetElement() == m_pSegElement && IdentityOf(pSeg) == sIdentity)
                return pSeg;
    }
    return nullptr;
}

void CVRMemDoc::AddTranslation(const wxString& sSource, const wxString& sTarget, const wxString& sSourceLang,
                               const wxString& sTargetLang)
{
    std::unique_lock lock(m_mutex);
    FindVocabulary();
    const std::vector<tcNode*> apSources = FindSourceSegsHeld(sSource, sSourceLang);
    const wxString sTargetIdentity = tPairIdentity(CanonicalHeld(sTarget));
    for (const tcNode* pSourceSeg : apSources)
        if (FindVariantSeg(UnitOf(pSourceSeg), pSourceSeg, sTargetIdentity, sTargetLang))
            return; // held already, perhaps under a regional variant of the languages
    CVRMemDocIndex* pTargetIndex = IndexFor(sTargetLang);
    // A new target joins a unit whose source is in the very language; a regional relative keeps
    // its own units.
    tcNode* pUnit = nullptr;
    for (const tcNode* pSourceSeg : apSources)
        if (pSourceSeg->GetParent()->GetAttributeDisplayAsString(m_pTUVLangAttr).Lower() == sSourceLang.Lower())
        {
            pUnit = UnitOf(pSourceSeg);
            break;
        }
    if (!pUnit)
    {
        tcNode* pBody = FindBodyNode();
        if (!pBody)
        {
            kvLog(L"AddTranslation: the translation memory %s has no body", m_sFileName);
            return;
        }
        pUnit = AllocateElementByIDHelper(m_pTUElement->GetID(), m_pDoc.get());
        MarkAdded(pUnit, m_pTUToolAttr, m_pTUToolVersionAttr);
        pBody->AddChildOrdered(pUnit);
        tcNode* pSeg = nullptr;
        tcNode* pSourceTuv = MakeTuv(sSourceLang, sSource, &pSeg);
        pUnit->AddChildOrdered(pSourceTuv);
        IndexSegHeld(IndexFor(sSourceLang), pSeg);
    }
    tcNode* pSeg = nullptr;
    tcNode* pTargetTuv = MakeTuv(sTargetLang, sTarget, &pSeg);
    pUnit->AddChildOrdered(pTargetTuv);
    IndexSegHeld(pTargetIndex, pSeg);
    m_pDoc->SetDirty();
}

void CVRMemDoc::RemoveVariantHeld(tcNode* pTuv)
{
    // Every seg of the variant leaves its language's index: no entry may outlive its node.
    CVRMemDocIndex* pIndex = IndexFor(pTuv->GetAttributeDisplayAsString(m_pTUVLangAttr));
    for (tcNode* pSeg : pTuv->GetChildren())
        if (pSeg->GetElement() == m_pSegElement)
        {
            const wxString sKey = MakeKeyHeld(pSeg->GenerateXMLChildren(true, true));
            if (pIndex->RemoveEntry(sKey, pSeg))
                pIndex->RemoveText(CVRMemDocIndex::StripCodes(sKey));
        }
    pTuv->RemoveNode();
    m_pDoc->DeleteTreeFromMem(pTuv);
    ++m_nRevision;
}

std::vector<CVRMemDoc::SRemovable> CVRMemDoc::FindRemovableHeld(const wxString& sSource, const wxString& sTarget,
                                                                const wxString& sSourceLang,
                                                                const wxString& sTargetLang)
{
    std::vector<SRemovable> aFound;
    const std::vector<tcNode*> apSources = FindSourceSegsHeld(sSource, sSourceLang);
    if (apSources.empty())
        return aFound;
    const wxString sTargetIdentity = tPairIdentity(CanonicalHeld(sTarget));
    for (tcNode* pSourceSeg : apSources)
        for (tcNode* pTuv : UnitOf(pSourceSeg)->GetChildren())
        {
            if (pTuv == pSourceSeg->GetParent() || pTuv->GetElement() != m_pTUVElement ||
                !IsAdded(pTuv, m_pTUVToolAttr))
                continue;
            const wxString sLanguage = pTuv->GetAttributeDisplayAsString(m_pTUVLangAttr);
            if (!tIsSameLanguageOrVariant(sLanguage, sTargetLang))
                continue;
            for (tcNode* pSeg : pTuv->GetChildren())
                if (pSeg->GetElement() == m_pSegElement && IdentityOf(pSeg) == sTargetIdentity)
                {
                    aFound.push_back(SRemovable{
                        pTuv, pSourceSeg->GenerateXMLChildren(true, true), pSeg->GenerateXMLChildren(true, true),
                        pSourceSeg->GetParent()->GetAttributeDisplayAsString(m_pTUVLangAttr), sLanguage});
                    break;
                }
        }
    return aFound;
}

void CVRMemDoc::RemoveTranslation(const wxString& sSource, const wxString& sTarget, const wxString& sSourceLang,
                                  const wxString& sTargetLang)
{
    std::vector<SRemovable> aRemovable;
    {
        std::unique_lock lock(m_mutex);
        FindVocabulary();
        aRemovable = FindRemovableHeld(sSource, sTarget, sSourceLang, sTargetLang);
    }
    // The holders read their projects, not the memory, and run without the lock: a look-up they
    // might start must not wait for this call. A copy, so that a holder may unregister itself.
    const std::vector<std::pair<int, PairHolderFn>> aHolders = m_aPairHolders;
    const auto IsHeld = [&aHolders](const SRemovable& removable)
    {
        for (const auto& [nHolder, fnHolder] : aHolders)
            if (fnHolder(removable.sSource, removable.sTarget, removable.sSourceLang, removable.sTargetLang))
                return true;
        return false;
    };
    const auto itChosen = std::find_if_not(aRemovable.begin(), aRemovable.end(), IsHeld);
    if (itChosen == aRemovable.end())
        return;
    std::unique_lock lock(m_mutex);
    // A holder may have changed the memory meanwhile: the variant must still be one to take out.
    const std::vector<SRemovable> aStill = FindRemovableHeld(sSource, sTarget, sSourceLang, sTargetLang);
    if (std::none_of(aStill.begin(), aStill.end(),
                     [&itChosen](const SRemovable& removable) { return removable.pTuv == itChosen->pTuv; }))
        return;
    tcNode* pUnit = itChosen->pTuv->GetParent();
    const wxString sUnitSourceLang = itChosen->sSourceLang;
    RemoveVariantHeld(itChosen->pTuv);
    // A unit of its own left with its source alone translates nothing: it goes as a whole.
    const bool bTranslated = std::any_of(
        pUnit->GetChildren().begin(), pUnit->GetChildren().end(),
        [&](const tcNode* pTuv)
        {
            return pTuv->GetElement() == m_pTUVElement &&
                   !tIsSameLanguageOrVariant(pTuv->GetAttributeDisplayAsString(m_pTUVLangAttr), sUnitSourceLang);
        });
    // Only a unit that holds nothing but what the program put there goes: a note, a property or a
    // variant another tool added to it since keeps it.
    const bool bAllOurs = std::all_of(pUnit->GetChildren().begin(), pUnit->GetChildren().end(),
                                      [&](const tcNode* pChild)
                                      {
                                          return !pChild->GetElement() ||
                                                 (pChild->GetElement() == m_pTUVElement &&
                                                  IsAdded(pChild, m_pTUVToolAttr));
                                      });
    if (!bTranslated && bAllOurs && IsAdded(pUnit, m_pTUToolAttr))
    {
        for (tcNode* pTuv : std::vector<tcNode*>(pUnit->GetChildren()))
            if (pTuv->GetElement() == m_pTUVElement)
                RemoveVariantHeld(pTuv);
        pUnit->RemoveNode();
        m_pDoc->DeleteTreeFromMem(pUnit);
    }
    m_pDoc->SetDirty();
}

int CVRMemDoc::AddPairHolder(PairHolderFn fnHolder)
{
    m_aPairHolders.emplace_back(++m_nLastPairHolder, std::move(fnHolder));
    return m_nLastPairHolder;
}

void CVRMemDoc::RemovePairHolder(int nHolder)
{
    m_aPairHolders.erase(std::remove_if(m_aPairHolders.begin(), m_aPairHolders.end(),
                                        [nHolder](const auto& holder) { return holder.first == nHolder; }),
                         m_aPairHolders.end());
}

bool CVRMemDoc::IsModified() const
{
    return m_pDoc && m_pDoc->IsDirty();
}

int CVRMemDoc::WriteInTMXForm(const std::function<int()>& fnWrite)
{
    // Lookups on other threads read the segs: they wait while the codes stand in the file's form.
    std::unique_lock lock(m_mutex);
    CTMXCodeForm form(m_pDoc->GetDictionary());
    return fnWrite();
}

bool CVRMemDoc::SaveAs(const wxString& sPath)
{
    if (!m_pIO || sPath.empty())
        return false;
    if (WriteInTMXForm([&] { return m_pIO->SaveAs(sPath, nullptr); }) < 0)
    {
        // The handler now names sPath; it must keep naming the file the memory really has.
        if (!m_sFileName.empty())
            m_pIO->OpenDatasource(m_sFileName);
        return false;
    }
    m_sFileName = sPath;
    m_pDoc->ClearDirty();
    m_pDoc->ClearDeleted();
    return true;
}

wxString CVRMemDoc::SaveIfModified()
{
    if (!IsModified())
        return m_sFileName;
    const int nAnswer =
        tUserPrompts().ShowMessage(g_LocEngine.FindTranslation("MEMDOC_UNSAVED_CHANGES"),
                                   g_LocEngine.FindTranslation("MESSAGETITLE_CONFIRM"), wxYES_NO, nullptr);
    if (nAnswer != wxYES)
    {
        tcLog::LogStr("Save: Cancelled by user");
        return wxString();
    }
    // There is no busy notice without a window; the log shows how long saving took.
    if (!m_sFileName.empty())
    {
        kvLog(L"%s %s", g_LocEngine.FindTranslation("DOC_SAVING"), m_sFileName);
        tcLogCapture log;
        if (WriteInTMXForm([&] { return m_pIO->Save(std::vector<tcEntry*>()); }) >= 0)
        {
            m_pDoc->ClearDirty();
            m_pDoc->ClearDeleted();
            return m_sFileName;
        }
        // The file stays as it was (it may be read-only); the changes can still go to another one.
        tUserPrompts().ShowMessage(
            tLocalisedWith("MEMDOC_SAVE_FAILED", m_sFileName, kvLoggedReason(log, "The file could not be written")),
            g_LocEngine.FindTranslation("MESSAGETITLE_ERROR"), wxOK | wxICON_ERROR, nullptr);
    }
    const wxString sCwd = wxGetCwd();
    const wxString sPath = tChooseSaveFile("Choose a file", wxString(), wxString(),
                                           "TMX files (*.tmx)|*.tmx|All files (*.*)|*.*", "tmx", nullptr);
    wxSetWorkingDirectory(sCwd);
    if (sPath.empty())
        return m_sFileName;
    kvLog(L"%s %s", g_LocEngine.FindTranslation("DOC_SAVING"), sPath);
    // On failure the name stays: the file it had, or none.
    SaveAs(sPath);
    return m_sFileName;
}
