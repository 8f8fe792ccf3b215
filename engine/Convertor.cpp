#include "engine/Convertor.h"

#include "Shared/AppUtils_shared.h"
#include "Shared/Localisation.h"
#include "Shared/UserPrompts.h"
#include "engine/CodeIdentity.h"
#include "engine/ConvertorPreview.h"
#include "engine/ConvertorProgress.h"
#include "engine/Convertor_segment.h"
#include "engine/InlineMarkup.h"
#include "engine/OutputText.h"
#include "engine/SourceSize.h"
#include "engine/TargetCodes.h"
#include "engine/XLIFFDTD.h"
#include "varnak/include/TextFailure.h"
#include "varnak/include/kvLog.h"
#include "varnak/include/tAssert.h"
#include "varnak/include/tAtomicFile.h"
#include "varnak/include/tDateTime.h"
#include "varnak/include/tPath.h"
#include "varnak/include/tString.h"
#include "varnak/include/tcAppContext.h"
#include "varnak/include/tcDTD.h"
#include "varnak/include/tcDictionary.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcLocalisationEngine.h"
#include "varnak/include/tcNode.h"

#include <wx/filename.h>
#include <wx/stopwatch.h>

#include <algorithm>
#include <chrono>
#include <cwchar>
#include <cwctype>
#include <exception>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#ifndef LINTRADO_VERSION
#define LINTRADO_VERSION "0.0.0.0"
#endif

namespace
{

// The inline codes: their content is the document's own markup, never highlighted.
bool IsCodeElement(const tcNode* pNode)
{
    return tIsNativeCode(pNode);
}

// The translator's notes, kept inside a segment's mrk or source: never part of the document text.
bool IsNoteElement(const tcNode* pNode)
{
    const tcElement* pElement = pNode->GetElement();
    return pElement && pElement->GetName() == L"note";
}

tcNode* FindChildOfKind(const tcNode* pParent, const tcElement* pElement)
{
    if (!pParent || !pElement)
        return nullptr;
    return pParent->FindChildElementInChildNodes(pElement);
}

// The child of that kind, made (with its required children) and inserted in DTD order when there is
// none yet.
tcNode* EnsureChild(tcNode* pParent, const tcElement* pElement, tcDocument* pDoc)
{
    if (!pParent || !pElement)
        return nullptr;
    if (tcNode* pExisting = pParent->FindChildElementInChildNodes(pElement))
        return pExisting;
    tcNode* pChild = AllocateElementByIDHelper(pElement->GetID(), pDoc);
    if (pChild && !pParent->AddChildOrdered(pChild))
    {
        pDoc->DeleteTreeFromMem(pChild);
        return nullptr;
    }
    return pChild;
}

// A copy of pSource (attributes and subtree), unattached, allocated in pDoc without marking it
// changed. Null when the kind cannot be copied.
tcNode* CopyTree(const tcNode* pSource, tcDocument* pDoc)
{
    tcNode* pCopy = pSource->Clone(pDoc);
    if (!pCopy)
        return nullptr;
    tcCloneContext context(pDoc, pDoc);
    context.bOverwriteAttributes = true;
    pCopy->CloneTree(pSource, &context);
    return pCopy;
}

bool IsBlank(const wxString& sText)
{
    for (wxUniChar c : sText)
        if (!std::iswspace(c))
            return false;
    return true;
}

// A child that carries the segment's text: anything but a code, a note or blank text.
bool IsTextChild(const tcNode* pNode)
{
    if (pNode->IsClass(NODE_TEXTNODE))
        return !IsBlank(static_cast<const tcText*>(pNode)->GetText());
    return !IsCodeElement(pNode) && !IsNoteElement(pNode);
}

wxString LeadingBlanks(const wxString& sText)
{
    size_t n = 0;
    while (n < sText.length() && std::iswspace(sText[n]))
        ++n;
    return sText.Left(n);
}

wxString TrailingBlanks(const wxString& sText)
{
    size_t n = sText.length();
    while (n > 0 && std::iswspace(sText[n - 1]))
        --n;
    return sText.Mid(n);
}

// A place between two codes (or a code and an edge of the segment) with nothing or only a blank run
// between them: an indentation or a line's end around markup, which the translator never sees.
struct SCodeGap
{
    // The codes on either side compare by their native markup alone (CodeIdentity.h): that is all
    // output writes of them. Empty for the edge.
    wxString sBefore;
    wxString sAfter;
    int nIndex = 0; // where a blank run goes in
    const tcText* pBlank = nullptr;
};

bool IsCodeOrEdge(const std::vector<tcNode*>& apChildren, int i)
{
    return i < 0 || i >= static_cast<int>(apChildren.size()) || IsCodeElement(apChildren[static_cast<size_t>(i)]);
}

const tcText* BlankRun(const tcNode* pNode)
{
    if (!pNode->IsClass(NODE_TEXTNODE))
        return nullptr;
    const tcText* pText = static_cast<const tcText*>(pNode);
    return !pText->GetText().empty() && IsBlank(pText->GetText()) ? pText : nullptr;
}

std::vector<SCodeGap> CodeGaps(const tcNode* pNode)
{
    const std::vector<tcNode*>& apChildren = pNode->GetChildren();
    const int n = static_cast<int>(apChildren.size());
    std::vector<SCodeGap> aGaps;
    auto markup = [&](int i) { return i < 0 || i >= n ? wxString() : tCodeNative(apChildren[static_cast<size_t>(i)]); };
    for (int i = 0; i <= n; ++i)
    {
        if (!IsCodeOrEdge(apChildren, i - 1))
            continue;
        const tcText* pBlank = i < n ? BlankRun(apChildren[static_cast<size_t>(i)]) : nullptr;
        const int nAfter = pBlank ? i + 1 : i;
        if (!IsCodeOrEdge(apChildren, nAfter) || (i - 1 < 0 && nAfter >= n))
            continue;
        aGaps.push_back({markup(i - 1), markup(nAfter), i, pBlank});
    }
    return aGaps;
}

// Puts the source's blank runs between codes into the target where the target has the same two
// codes side by side with nothing between them: the n-th place between a pair of codes in the
// source answers to the n-th place between the same pair in the target. A place that already holds
// a blank run, or anything the translator put there, stays as it is.
void RestoreBlanksBetweenCodes(const tcNode* pSource, tcNode* pTarget, tcDocument* pDoc)
{
    std::map<std::pair<wxString, wxString>, std::vector<SCodeGap>> mapTarget;
    for (SCodeGap& gap : CodeGaps(pTarget))
        mapTarget[{gap.sBefore, gap.sAfter}].push_back(gap);
    std::map<std::pair<wxString, wxString>, size_t> mapSeen;
    std::vector<std::pair<int, wxString>> aInserts;
    for (const SCodeGap& gap : CodeGaps(pSource))
    {
        const std::pair<wxString, wxString> key{gap.sBefore, gap.sAfter};
        const size_t nNth = mapSeen[key]++;
        if (!gap.pBlank)
            continue;
        const auto it = mapTarget.find(key);
        if (it == mapTarget.end() || nNth >= it->second.size() || it->second[nNth].pBlank)
            continue;
        aInserts.emplace_back(it->second[nNth].nIndex, gap.pBlank->GetText());
    }
    // From the back, so the places still to fill keep their indexes.
    std::sort(aInserts.begin(), aInserts.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [nIndex, sBlank] : aInserts)
    {
        tcNode* pBlank = pDoc->AllocateTextNode(sBlank);
        if (pBlank && !pTarget->InsertChild(pBlank, nIndex))
            pDoc->DeleteTreeFromMem(pBlank);
    }
}

// Gives a target (a segment or a unit's target, a working copy) the edges of its source: the
// source's codes that the target lacks (a proposal pre-filled from the memory has none), the
// blanks around the source's text and the blanks between its codes. Codes before the source's first
// text go first, all others last, so a translated document keeps its markup and its line and word
// breaks. An empty target, or a source without text, is left as it is.
void RestoreSourceEdges(const tcNode* pSource, tcNode* pTarget, tcDocument* pDoc)
{
    const std::vector<tcNode*>& apSource = pSource->GetChildren();
    int nFirst = -1;
    int nLast = -1;
    for (int i = 0; i < static_cast<int>(apSource.size()); ++i)
    {
        if (IsTextChild(apSource[i]))
        {
            if (nFirst < 0)
                nFirst = i;
            nLast = i;
        }
    }
    int nTargetFirst = -1;
    for (int i = 0; i < pTarget->GetNumChildren() && nTargetFirst < 0; ++i)
        if (IsTextChild(pTarget->GetChild(i)))
            nTargetFirst = i;
    if (nFirst < 0 || nTargetFirst < 0)
        return;

    // Blanks around the text, where the target has none.
    tcNode* pTargetFirst = pTarget->GetChild(nTargetFirst);
    const wxString sLead = apSource[nFirst]->IsClass(NODE_TEXTNODE)
                               ? LeadingBlanks(static_cast<const tcText*>(apSource[nFirst])->GetText())
                               : wxString();
    if (!sLead.empty() && pTargetFirst->IsClass(NODE_TEXTNODE))
    {
        tcText* pText = static_cast<tcText*>(pTargetFirst);
        if (LeadingBlanks(pText->GetText()).empty())
            pText->SetText(sLead + pText->GetText());
    }
    int nTargetLast = nTargetFirst;
    for (int i = pTarget->GetNumChildren() - 1; i > nTargetFirst; --i)
    {
        if (IsTextChild(pTarget->GetChild(i)))
        {
            nTargetLast = i;
            break;
        }
    }
    const wxString sTrail = apSource[nLast]->IsClass(NODE_TEXTNODE)
                                ? TrailingBlanks(static_cast<const tcText*>(apSource[nLast])->GetText())
                                : wxString();
    tcNode* pTargetLast = pTarget->GetChild(nTargetLast);
    if (!sTrail.empty() && pTargetLast->IsClass(NODE_TEXTNODE))
    {
        tcText* pText = static_cast<tcText*>(pTargetLast);
        if (TrailingBlanks(pText->GetText()).empty())
            pText->SetText(pText->GetText() + sTrail);
    }

    // The source's codes the target lacks, matched by their native markup alone, whatever their kind
    // or ids: output writes nothing else of them.
    std::vector<tcNode*> apTargetCodes;
    CollectInlineTags(pTarget, apTargetCodes);
    std::vector<wxString> asPresent;
    for (const tcNode* pCode : apTargetCodes)
        asPresent.push_back(tCodeNative(pCode));
    int nInsertAt = 0;
    for (int i = 0; i < static_cast<int>(apSource.size()); ++i)
    {
        if (!IsCodeElement(apSource[i]))
            continue;
        const auto it = std::find(asPresent.begin(), asPresent.end(), tCodeNative(apSource[i]));
        if (it != asPresent.end())
        {
            asPresent.erase(it);
            continue;
        }
        tcNode* pCopy = CopyTree(apSource[i], pDoc);
        if (!pCopy)
            continue;
        if (i < nFirst)
            pTarget->InsertChild(pCopy, nInsertAt++);
        else
            pTarget->AddChildLast(pCopy);
    }
    RestoreBlanksBetweenCodes(pSource, pTarget, pDoc);
}

bool SameStamp(const wxDateTime& a, const wxDateTime& b)
{
    if (!a.IsValid() || !b.IsValid())
        return a.IsValid() == b.IsValid();
    return a == b;
}

// The kind of a child of a segment, for placing one pair of markers around its text.
enum class Piece
{
    Text,
    Begin, // bpt
    End,   // ept
    Point, // ph, a note
    Other, // it, or an element that is no code
};

Piece PieceOf(const tcNode* pNode)
{
    if (pNode->IsClass(NODE_TEXTNODE) || pNode->IsClass(NODE_CDATA))
        return Piece::Text;
    if (IsNoteElement(pNode))
        return Piece::Point;
    const tcElement* pElement = pNode->GetElement();
    const wxString sName = pElement ? pElement->GetName() : wxString();
    if (sName == L"bpt")
        return Piece::Begin;
    if (sName == L"ept")
        return Piece::End;
    if (sName == L"ph")
        return Piece::Point;
    return Piece::Other;
}

wxString PairId(const tcNode* pCode)
{
    const wxString sRid = pCode->GetAttributeSByName(L"rid");
    return sRid.empty() ? pCode->GetAttributeSByName(L"id") : sRid;
}

// The children [nFirst, nLast] that one pair of markers can enclose, so that the segment gets one
// highlight instead of one per piece of text between its codes: from the first text to the last,
// widened over the codes that open before it and close after it. Every bpt inside must be closed by
// its ept inside, so that the markup the codes carry nests inside the highlight; an isolated code
// (it) inside, or a pair cut by the range, would cross it. False when no such range holds codes.
bool EnclosingRange(const tcNode* pNode, size_t& nFirst, size_t& nLast)
{
    const std::vector<tcNode*>& apChildren = pNode->GetChildren();
    std::vector<Piece> aPieces;
    aPieces.reserve(apChildren.size());
    for (const tcNode* pChild : apChildren)
        aPieces.push_back(PieceOf(pChild));
    const auto itFirst = std::find(aPieces.begin(), aPieces.end(), Piece::Text);
    if (itFirst == aPieces.end())
        return false;
    nFirst = static_cast<size_t>(itFirst - aPieces.begin());
    nLast = aPieces.size() - 1 -
            static_cast<size_t>(std::find(aPieces.rbegin(), aPieces.rend(), Piece::Text) - aPieces.rbegin());
    while (nFirst > 0 && aPieces[nFirst - 1] == Piece::Begin)
        --nFirst;
    while (nLast + 1 < aPieces.size() && aPieces[nLast + 1] == Piece::End)
        ++nLast;
    std::vector<wxString> asOpen;
    bool bCodes = false;
    for (size_t i = nFirst; i <= nLast; ++i)
    {
        switch (aPieces[i])
        {
        case Piece::Text:
            break;
        case Piece::Point:
            bCodes = true;
            break;
        case Piece::Begin:
            bCodes = true;
            asOpen.push_back(PairId(apChildren[i]));
            break;
        case Piece::End:
            bCodes = true;
            if (asOpen.empty() || asOpen.back() != PairId(apChildren[i]))
                return false;
            asOpen.pop_back();
            break;
        case Piece::Other:
            return false;
        }
    }
    return bCodes && asOpen.empty();
}

void InsertMarkersBelow(tcNode* pNode, const wxString& sBegin, const wxString& sEnd)
{
    if (pNode->IsClass(NODE_TEXTNODE))
    {
        tcText* pText = static_cast<tcText*>(pNode);
        pText->SetText(sBegin + pText->GetText() + sEnd);
        return;
    }
    if (IsCodeElement(pNode))
        return;
    // A segment with many codes gets one highlight, not one per piece of text between its codes: the
    // view lays out each highlight as an element of its own.
    size_t nFirst = 0;
    size_t nLast = 0;
    if (tcDocument* pDoc = pNode->GetDoc(); pDoc && EnclosingRange(pNode, nFirst, nLast))
    {
        tcText* pBegin = pDoc->AllocateTextNode(sBegin);
        tcText* pEnd = pDoc->AllocateTextNode(sEnd);
        const bool bBegin = pNode->InsertChild(pBegin, static_cast<int>(nFirst));
        const bool bEnd = bBegin && pNode->InsertChild(pEnd, static_cast<int>(nLast) + 2);
        if (bBegin && bEnd)
            return;
        // Never expected: the node refused a text child. The markers go on the texts instead.
        if (bBegin)
            pNode->RemoveChild(pBegin);
        if (bEnd)
            pNode->RemoveChild(pEnd);
        pDoc->DeleteTreeFromMem(pBegin);
        pDoc->DeleteTreeFromMem(pEnd);
    }
    for (tcNode* pChild : pNode->GetChildren())
        InsertMarkersBelow(pChild, sBegin, sEnd);
}

// The begin marker of segment n (kszSegmentBeginFormat), made without a format: a preview makes one
// for every segment of the file.
wxString SegmentBeginMarker(int n)
{
    static const wxString s_sHead = wxString(kszSegmentBeginFormat).BeforeFirst(L'%');
    static const wxString s_sTail = wxString(kszSegmentBeginFormat).AfterFirst(L'%').Mid(1);
    wxString sMarker = s_sHead;
    sMarker << n;
    sMarker += s_sTail;
    return sMarker;
}

} // namespace

wxString ReplaceHighlightMarkersWithSpans(const wxString& sText)
{
    // The page's own anchor of the selected segment's name would be taken for the preview's.
    wxString sOut = tRenamePageMarkerNames(sText, false);
    tStrReplace(sOut, kszUntranslatedBegin, wxString::Format(kszUntranslatedSpanFormat, kszUntranslatedColour));
    const wxString sSelected = wxString::Format(kszSelectedSpanFormat, kszSelectedColour);
    // A segment cut by codes is marked piece by piece: the view goes to its first piece.
    const size_t nFirst = sOut.find(kszSelectedBegin);
    if (nFirst != wxString::npos)
        sOut.replace(nFirst, wcslen(kszSelectedBegin),
                     wxString::Format(L"<a name=\"%s\"></a>", kszSelectedAnchor) + sSelected);
    tStrReplace(sOut, kszSelectedBegin, sSelected);
    tStrReplace(sOut, kszUntranslatedEnd, L"</span>");
    tStrReplace(sOut, kszSelectedEnd, L"</span>");
    return sOut;
}

void InsertHighlightMarkers(tcNode* pNode, const wxString& sBegin, const wxString& sEnd)
{
    if (!pNode)
        return;
    // A sub-flow inside a code sits in the document's markup (an attribute value, a comment): a
    // marker there would break that markup.
    for (const tcNode* pAncestor = pNode->GetParent(); pAncestor; pAncestor = pAncestor->GetParent())
        if (IsCodeElement(pAncestor))
            return;
    InsertMarkersBelow(pNode, sBegin, sEnd);
}

bool WriteTextFile(const wxString& sPath, const wxString& sText)
{
    wxString sError;
    if (!tWriteFileAtomically(sPath, tToUTF8(sText), &sError))
    {
        kvLogError(L"Could not write %s: %s", sPath, sError);
        return false;
    }
    return true;
}

bool WriteHexToBinaryFile(const wxString& sPath, const wxString& sHex)
{
    std::vector<uint8_t> aBytes;
    if (!tHexToBin(sHex, aBytes))
    {
        kvLogError(L"Not hexadecimal data, %s not written", sPath);
        return false;
    }
    wxString sError;
    if (!tWriteFileAtomically(sPath, std::string(aBytes.begin(), aBytes.end()), &sError))
    {
        kvLogError(L"Could not write %s: %s", sPath, sError);
        return false;
    }
    return true;
}

void tcConvertor::ReportStrayBytes(size_t nFirstStray) const
{
    if (nFirstStray == std::string_view::npos)
        return;
    const wxString sOffset = wxString::Format("%zu", nFirstStray);
    kvLog(L"%s was read as UTF-8 although some bytes are not UTF-8 (the first at byte offset %s); each "
          L"became U+FFFD.",
          m_sSourcePath, sOffset);
    tUserPrompts().ShowMessage(tLocalisedWith("SOURCE_STRAY_BYTES", m_sSourcePath, sOffset),
                               g_LocEngine.FindTranslation("MESSAGETITLE_WARNING"), wxOK | wxICON_WARNING, nullptr);
}

tcConvertor::tcConvertor(const wxString& sTypeName, tcDocument* pDoc, const wxString& sSourceLanguage)
    : m_sSourceLanguage(sSourceLanguage), m_pDoc(pDoc), m_sTypeName(sTypeName), m_LastPreviewStamp(wxDateTime::Now())
{
}

// The preview text being made in steps: the key it is made for, the units done so far, and the
// unit of many segments being made a child of its seg-source at a time.
struct tcConvertor::SPreviewJob
{
    tcNode* pFile = nullptr;
    wxString sLanguage;
    wxDateTime stamp;
    unsigned long long nChanges = 0;

    wxString sSkeleton;
    std::vector<tcNode*> apUnits;
    size_t nUnit = 0;
    wxString sText;
    // The segment numbers given so far (m_mapSegmentNumbers while a step runs).
    std::map<std::pair<const tcNode*, wxString>, int> mapNumbers;

    // The unit being made in slices: its seg-source, the next child, the text so far, its target
    // and the target's segments by mid (m_mapTargetSegments while a step runs), and the source's
    // codes. The job holds no node of its own between the steps.
    tcNode* pSegSource = nullptr;
    int nChild = 0;
    wxString sUnitText;
    tcNode* pTarget = nullptr;
    std::map<wxString, tcNode*> mapTargetSegments;
    std::optional<CSourceCodes> codes;
    // Set when a step threw.
    bool bBroken = false;
};

tcConvertor::~tcConvertor() = default;

bool tcConvertor::Convert(const SXLIFFDTD* pXLIFFDTD, const wxString& sSourcePath, tcDictionary* pRoot,
                          CVRSRXDoc* pRules, CVRMemDoc* pMemory, const wxString& sSourceLanguage,
                          const wxString& sTargetLanguage, int nThreshold, tcConvertorProgress* pProgress)
{
    m_pXLIFFDTD = pXLIFFDTD;
    m_pRules = pRules;
    m_pMemory = pMemory;
    m_sSourcePath = sSourcePath;
    m_nThreshold = nThreshold;

    if (!pXLIFFDTD || !pRoot || !m_pDoc || !pXLIFFDTD->m_pFileElement)
    {
        tAssert(__FILE__, __LINE__, "pXLIFFDTD && pRoot && m_pDoc");
        return false;
    }
    const SXLIFFDTD& dtd = *pXLIFFDTD;

    tcNode* pSection = pRoot->GetNumSections() > 0 ? pRoot->GetSection(0) : pRoot->AddLanguage(L"xliff-placeholder");
    tcNode* pFile = AllocateElementByIDHelper(dtd.m_pFileElement->GetID(), m_pDoc);
    if (!pSection || !pFile || !pSection->AddChildLast(pFile))
    {
        tAssert(__FILE__, __LINE__, "pSection && pFile");
        if (pFile)
            m_pDoc->DeleteTreeFromMem(pFile);
        return false;
    }

    pFile->SetAttributeDisplayByString(dtd.m_pFileOriginalAttr, sSourcePath);
    pFile->SetAttributeDisplayByString(dtd.m_pFileDatatypeAttr, m_sTypeName);
    pFile->SetAttributeDisplayByString(dtd.m_pFileSourceLanguageAttr, sSourceLanguage);
    pFile->SetAttributeDisplayByString(dtd.m_pFileTargetLanguageAttr, sTargetLanguage);
    pFile->SetAttributeDisplayByString(dtd.m_pFileToolIdAttr, g_sAppName);
    pFile->SetAttributeDisplayByString(dtd.m_pFileToolNameAttr, g_sAppName);
    pFile->SetAttributeDisplayByString(dtd.m_pFileToolVersionAttr, wxString(LINTRADO_VERSION));
    pFile->SetAttributeDisplayByString(dtd.m_pFileToolCompanyAttr, L"Korvendel HLT");
    // The vocabulary keeps no handle for `date`.
    pFile->SetAttributeDisplayByString(L"date", tDateTimeToStr(wxDateTime::Now()));
    pFile->SetAttributeDisplayByString(dtd.m_pFileCategoryAttr, L"General");

    tcNode* pHeader = EnsureChild(pFile, dtd.m_pHeaderElement, m_pDoc);
    tcNode* pSkl = EnsureChild(pHeader, dtd.m_pSklElement, m_pDoc);
    m_pInternalFileNode = EnsureChild(pSkl, dtd.m_pInternalFileElement, m_pDoc);
    m_pBodyNode = EnsureChild(pFile, dtd.m_pBodyElement, m_pDoc);

    // Nobody has seen the file yet: it goes without an event, a deletion record or a changed mark.
    const auto takeOut = [&]()
    {
        pSection->RemoveChild(pFile);
        m_pDoc->DeleteTreeFromMem(pFile);
        m_pBodyNode = nullptr;
        m_pInternalFileNode = nullptr;
    };
    m_sFailure.clear();
    try
    {
        CSegmentDoc segDoc(pXLIFFDTD, m_pDoc, pRules, pMemory, m_sSourceLanguage, m_pBodyNode, nThreshold,
                           sTargetLanguage);
        if (!Import(&segDoc, pProgress))
        {
            takeOut();
            return false;
        }
        // Writing the units is what costs: refused before it when the document is beyond the limit.
        std::uintmax_t nChars = 0;
        std::uintmax_t nCodes = 0;
        segDoc.CountWork(nChars, nCodes);
        if (const std::optional<wxString> sRefusal = tSourceWorkRefusal(sSourcePath, nChars, nCodes))
            throw TextFailure(*sRefusal);

        kvLogN(L"<%s>", L"SEGMENT");
        wxStopWatch watch;
        segDoc.Segment(pProgress);
        const long long nMicro = watch.TimeInMicro().GetValue();
        kvLog(L"<~%s:%d,%d>", L"SEGMENT", static_cast<int>(nMicro / 1000), static_cast<int>(nMicro));
    }
    catch (...)
    {
        takeOut();
        throw;
    }

    if (pProgress)
        pProgress->SetValue(tcConvertorProgress::kMaximum);
    return true;
}

void tcConvertor::SetReadFailure()
{
    kvLogError(L"Could not read %s", m_sSourcePath);
    const teFileKind kind = tGetFileKind(m_sSourcePath);
    if (kind == teFileKind::Missing)
        SetFailure(g_LocEngine.FindTranslation("FILE_DOES_NOT_EXIST"));
    else if (kind == teFileKind::Regular)
        SetFailure(g_LocEngine.FindTranslation("FILE_COULD_NOT_OPEN"));
    else
        SetFailure(tLocalisedWith("FILE_NOT_REGULAR", tFileKindName(kind)));
}

tcNode* tcConvertor::FindInternalFile(tcNode* pFile) const
{
    if (!m_pXLIFFDTD || !pFile)
        return nullptr;
    tcNode* pHeader = FindChildOfKind(pFile, m_pXLIFFDTD->m_pHeaderElement);
    tcNode* pSkl = FindChildOfKind(pHeader, m_pXLIFFDTD->m_pSklElement);
    return FindChildOfKind(pSkl, m_pXLIFFDTD->m_pInternalFileElement);
}

wxString tcConvertor::GenerateSkeleton(tcNode* pFile)
{
    m_pInternalFileNode = FindInternalFile(pFile);
    return m_pInternalFileNode ? m_pInternalFileNode->GenerateXMLChildren(false, false) : wxString();
}

bool tcConvertor::GenerateFileText(tcNode* pFile, const wxString& sLanguage, bool bPreview, wxString& sText,
                                   tcConvertorProgress* pProgress)
{
    sText.clear();
    if (!m_pXLIFFDTD->m_pTransUnitElement)
        return true;
    std::vector<tcNode*> apUnits;
    pFile->FindDescendantsOfElementType(m_pXLIFFDTD->m_pTransUnitElement->GetID(), apUnits);
    for (size_t i = 0; i < apUnits.size(); ++i)
    {
        if (pProgress)
        {
            if (pProgress->WasCancelled())
                return false;
            pProgress->SetValue(static_cast<int>(i * tcConvertorProgress::kMaximum / apUnits.size()));
        }
        // A preview numbers every segment, so that the text serves whichever segment is current.
        m_pNumberingUnit = bPreview ? apUnits[i] : nullptr;
        wxString sUnit = GetTransUnitText(pFile, apUnits[i], sLanguage, bPreview, nullptr);
        // The first unit's text is taken as it is: a text document is one unit of megabytes.
        if (sText.empty())
            sText.swap(sUnit);
        else
            sText += sUnit;
    }
    m_pNumberingUnit = nullptr;
    return !pProgress || !pProgress->WasCancelled();
}

bool tcConvertor::OutputTranslation(const SXLIFFDTD* pXLIFFDTD, const wxString& sOutputPath, const wxString& sLanguage,
                                    tcNode* pFile, tcConvertorProgress* pProgress)
{
    m_pXLIFFDTD = pXLIFFDTD;
    if (!pXLIFFDTD || !pFile)
        return false;
    const wxString sSkeleton = GenerateSkeleton(pFile);
    wxString sText;
    if (!GenerateFileText(pFile, sLanguage, false, sText, pProgress))
        return false;
    return Export(sSkeleton, sText, sOutputPath, pFile);
}

wxWindow* tcConvertor::GeneratePreview(const SXLIFFDTD* pXLIFFDTD, wxWindow* pParent, tcNode* pFile, tcNode* pCurrent,
                                       const wxString& sLanguage)
{
    m_pXLIFFDTD = pXLIFFDTD;
    if (!pXLIFFDTD || !pFile)
        return nullptr;
    RunPreviewJob(pFile, sLanguage, -1);
    if (m_bPreviewShown && pCurrent == m_pLastPreviewCurrent)
        return ShowLastPreview(pParent);
    m_pLastPreviewCurrent = pCurrent;
    m_bPreviewShown = true;
    return PreviewSegments(m_sPreviewSkeleton, m_sPreviewText, FindSegmentNumber(pCurrent), pParent, pFile);
}

bool tcConvertor::PreparePreview(const SXLIFFDTD* pXLIFFDTD, tcNode* pFile, const wxString& sLanguage, int nBudgetMs)
{
    m_pXLIFFDTD = pXLIFFDTD;
    if (!pXLIFFDTD || !pFile)
        return true;
    return RunPreviewJob(pFile, sLanguage, std::max(0, nBudgetMs));
}

bool tcConvertor::RunPreviewJob(tcNode* pFile, const wxString& sLanguage, int nBudgetMs)
{
    const wxDateTime stamp = tStrToDateTime(pFile->GetAttributeS(m_pXLIFFDTD->m_pFileLastModifiedAttr));
    const unsigned long long nChanges = m_pDoc ? m_pDoc->GetChangeCount() : 0;
    if (m_bHavePreview && SameStamp(stamp, m_LastPreviewStamp) && pFile == m_pLastPreviewFile &&
        sLanguage == m_sLastPreviewLanguage && nChanges == m_nLastPreviewChanges)
    {
        m_pPreviewJob.reset();
        return true;
    }
    SPreviewJob* pJob = m_pPreviewJob.get();
    if (!pJob || pJob->bBroken || pJob->pFile != pFile || pJob->sLanguage != sLanguage ||
        !SameStamp(pJob->stamp, stamp) || pJob->nChanges != nChanges)
    {
        m_pPreviewJob = std::make_unique<SPreviewJob>();
        pJob = m_pPreviewJob.get();
        pJob->pFile = pFile;
        pJob->sLanguage = sLanguage;
        pJob->stamp = stamp;
        pJob->nChanges = nChanges;
        pJob->sSkeleton = GenerateSkeleton(pFile);
        if (m_pXLIFFDTD->m_pTransUnitElement)
            pFile->FindDescendantsOfElementType(m_pXLIFFDTD->m_pTransUnitElement->GetID(), pJob->apUnits);
    }
    kvLogN(L"<%s>", L"GENPREVIEW");
    wxStopWatch watch;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nBudgetMs);
    const auto timeLeft = [&]() { return nBudgetMs < 0 || std::chrono::steady_clock::now() < deadline; };
    const SXLIFFDTD& dtd = *m_pXLIFFDTD;
    // While a step runs, the numbers and the target's index are the members the merge works on,
    // and a childless copy of the seg-source in slices holds each copied child while it is merged
    // and written. Nothing of it is left between the steps, also when a step throws.
    tcNode* pHolder = nullptr;
    struct SStepEnd
    {
        tcConvertor& convertor;
        SPreviewJob& job;
        tcNode*& pHolder;
        ~SStepEnd()
        {
            // A step cut short by an exception leaves a text that lacks a part: it begins anew.
            if (std::uncaught_exceptions() > 0)
                job.bBroken = true;
            if (pHolder)
                convertor.m_pDoc->DeleteTreeFromMem(pHolder);
            convertor.m_pNumberingUnit = nullptr;
            convertor.m_pIndexedTarget = nullptr;
            convertor.m_mapSegmentNumbers.swap(job.mapNumbers);
            convertor.m_mapTargetSegments.swap(job.mapTargetSegments);
        }
    };
    m_mapSegmentNumbers.swap(pJob->mapNumbers);
    m_mapTargetSegments.swap(pJob->mapTargetSegments);
    {
        SStepEnd stepEnd{*this, *pJob, pHolder};
        // Every step makes some of the text, however short its time.
        for (bool bFirst = true; pJob->nUnit < pJob->apUnits.size() && (bFirst || timeLeft()); bFirst = false)
        {
            tcNode* pUnit = pJob->apUnits[pJob->nUnit];
            m_pNumberingUnit = pUnit;
            m_pIndexedTarget = pJob->pTarget;
            if (!pJob->pSegSource)
            {
                // A unit cut in segments is made a child of its seg-source at a time; any other in one go.
                tcNode* pSegSource = sLanguage == m_sSourceLanguage || !dtd.m_pMrkElement
                                         ? nullptr
                                         : FindChildOfKind(pUnit, dtd.m_pSegSourceElement);
                if (pSegSource && pSegSource->HasDescendantsOfElementType(dtd.m_pMrkElement->GetID()))
                    pHolder = pSegSource->Clone(m_pDoc);
                if (!pHolder)
                {
                    m_mapTargetSegments.clear();
                    pJob->sText += GetTransUnitText(pFile, pUnit, sLanguage, true, nullptr);
                    ++pJob->nUnit;
                    continue;
                }
                pJob->pSegSource = pSegSource;
                pJob->nChild = 0;
                pJob->sUnitText.clear();
                pJob->pTarget = FindTarget(pFile, pUnit, sLanguage);
                m_pIndexedTarget = pJob->pTarget;
                m_mapTargetSegments.clear();
                if (pJob->pTarget)
                    for (tcNode* pChild : pJob->pTarget->GetChildren())
                        if (pChild->GetElement() == dtd.m_pMrkElement)
                            m_mapTargetSegments.emplace(pChild->GetAttributeDisplayAsString(dtd.m_pMrkMidAttr), pChild);
                // Without a target nothing is merged, and the codes are not needed.
                pJob->codes.emplace(pJob->pTarget ? pUnit : nullptr);
            }
            else if (!pHolder && !(pHolder = pJob->pSegSource->Clone(m_pDoc)))
                break;
            // The children as GetTransUnitText merges and writes its copy of the whole seg-source.
            const int nChildren = pJob->pSegSource->GetNumChildren();
            while (pJob->nChild < nChildren)
            {
                tcNode* pCopy = CopyTree(pJob->pSegSource->GetChild(pJob->nChild++), m_pDoc);
                if (pCopy && pHolder->AddChildLast(pCopy))
                {
                    MergeTargetSegments(pCopy, pJob->pTarget, dtd.m_pMrkElement, dtd.m_pMrkMidAttr, m_pDoc, true,
                                        wxString(), *pJob->codes);
                    pJob->sUnitText += tOutputText(pHolder);
                    while (pHolder->GetNumChildren() > 0)
                        m_pDoc->DeleteTreeFromMem(pHolder->RemoveChildByIndex(0));
                }
                else if (pCopy)
                    m_pDoc->DeleteTreeFromMem(pCopy);
                if ((pJob->nChild & 63) == 0 && !timeLeft())
                    break;
            }
            if (pJob->nChild < nChildren)
                break;
            tStrReplace(pJob->sUnitText, wxString(kszUntranslatedEnd) + kszUntranslatedBegin, wxString());
            if (pJob->sText.empty())
                pJob->sText.swap(pJob->sUnitText);
            else
                pJob->sText += pJob->sUnitText;
            pJob->sUnitText.clear();
            m_pDoc->DeleteTreeFromMem(pHolder);
            pHolder = nullptr;
            pJob->pSegSource = nullptr;
            pJob->pTarget = nullptr;
            pJob->codes.reset();
            ++pJob->nUnit;
        }
    }
    const long long nMicro = watch.TimeInMicro().GetValue();
    kvLog(L"<~%s:%d,%d>", L"GENPREVIEW", static_cast<int>(nMicro / 1000), static_cast<int>(nMicro));
    if (pJob->nUnit < pJob->apUnits.size())
        return false;
    m_sPreviewSkeleton = std::move(pJob->sSkeleton);
    m_sPreviewText.clear();
    m_sPreviewText.swap(pJob->sText);
    m_mapSegmentNumbers.swap(pJob->mapNumbers);
    m_LastPreviewStamp = stamp;
    m_pLastPreviewFile = pFile;
    m_sLastPreviewLanguage = sLanguage;
    m_nLastPreviewChanges = nChanges;
    m_bHavePreview = true;
    m_bPreviewShown = false;
    m_pPreviewJob.reset();
    // A step that spent most of its time on the text leaves showing it to the next one.
    return nBudgetMs < 0 || nMicro < nBudgetMs * 500LL;
}

wxWindow* tcConvertor::PreviewSegments(const wxString& sSkeleton, const wxString& sText, int nSelected,
                                       wxWindow* pParent, tcNode* pFile)
{
    return Preview(sSkeleton, ResolveSegmentMarkers(sText, nSelected), pParent, pFile);
}

int tcConvertor::NumberSegment(const tcNode* pUnit, const wxString& sMid)
{
    const int nNext = static_cast<int>(m_mapSegmentNumbers.size());
    return m_mapSegmentNumbers.emplace(std::make_pair(pUnit, sMid), nNext).first->second;
}

int tcConvertor::FindSegmentNumber(const tcNode* pCurrent) const
{
    if (!pCurrent || !m_pXLIFFDTD)
        return -1;
    const SXLIFFDTD& dtd = *m_pXLIFFDTD;
    std::pair<const tcNode*, wxString> key;
    if (dtd.m_pMrkElement && pCurrent->GetElement() == dtd.m_pMrkElement)
    {
        // A segment of a seg-source: its unit is the nearest unit above it.
        for (key.first = pCurrent->GetParent(); key.first && key.first->GetElement() != dtd.m_pTransUnitElement;
             key.first = key.first->GetParent())
        {
        }
        key.second = pCurrent->GetAttributeDisplayAsString(dtd.m_pMrkMidAttr);
        // The mid names no segment of its own (the unit's seg-source is not cut in mrks): no highlight.
        if (key.second.empty())
            return -1;
    }
    else
        key.first = pCurrent->GetParent();
    const auto it = m_mapSegmentNumbers.find(key);
    return it == m_mapSegmentNumbers.end() ? -1 : it->second;
}

tcNode* tcConvertor::FindTarget(tcNode* pFile, tcNode* pTransUnit, const wxString& sLanguage) const
{
    const SXLIFFDTD& dtd = *m_pXLIFFDTD;
    if (!dtd.m_pTargetElement)
        return nullptr;
    for (tcNode* pChild : pTransUnit->GetChildren())
    {
        if (pChild->GetElement() != dtd.m_pTargetElement)
            continue;
        wxString sLang = dtd.m_pTargetLangAttr ? pChild->GetAttributeRawAsString(dtd.m_pTargetLangAttr) : wxString();
        if (sLang.empty() && pFile)
            sLang = pFile->GetAttributeDisplayAsString(dtd.m_pFileTargetLanguageAttr);
        if (sLang.empty())
            tAssert(__FILE__, __LINE__, "(sLang!=L\"\")");
        if (sLang == sLanguage)
            return pChild;
    }
    return nullptr;
}

wxString tcConvertor::GetTransUnitText(tcNode* pFile, tcNode* pTransUnit, const wxString& sLanguage, bool bPreview,
                                       tcNode* pCurrent)
{
    if (!m_pXLIFFDTD || !pTransUnit || !m_pDoc)
        return wxString();
    const SXLIFFDTD& dtd = *m_pXLIFFDTD;

    if (sLanguage == m_sSourceLanguage)
    {
        tcNode* pSource = FindChildOfKind(pTransUnit, dtd.m_pSourceElement);
        if (!pSource)
        {
            tAssert(__FILE__, __LINE__, "pSource");
            return wxString();
        }
        return tOutputText(pSource);
    }

    tcNode* pSourceSide = FindChildOfKind(pTransUnit, dtd.m_pSegSourceElement);
    const bool bSegSource = pSourceSide != nullptr;
    if (!pSourceSide)
        pSourceSide = FindChildOfKind(pTransUnit, dtd.m_pSourceElement);
    if (!pSourceSide)
    {
        tAssert(__FILE__, __LINE__, "pSegSource");
        return wxString();
    }

    tcNode* pTarget = FindTarget(pFile, pTransUnit, sLanguage);

    const bool bNumbering = bPreview && m_pNumberingUnit == pTransUnit;
    const bool bCurrentInUnit = bPreview && pCurrent && pCurrent->GetParent() == pTransUnit;
    // The markers of an unsegmented unit's only segment: numbered while the file's preview text is
    // made, else those of the selected segment when it is the current one.
    const auto insertSegmentMarkers = [&](tcNode* pNode)
    {
        if (bNumbering)
            InsertHighlightMarkers(pNode, SegmentBeginMarker(NumberSegment(pTransUnit, wxString())), kszSegmentEnd);
        else if (bCurrentInUnit)
            InsertHighlightMarkers(pNode, kszSelectedBegin, kszSelectedEnd);
    };
    tcNode* pCopy = nullptr;
    if (bSegSource && dtd.m_pMrkElement && pSourceSide->HasDescendantsOfElementType(dtd.m_pMrkElement->GetID()))
    {
        pCopy = CopyTree(pSourceSide, m_pDoc);
        wxString sSelectedMid;
        if (bPreview && pCurrent && pCurrent->GetElement() == dtd.m_pMrkElement && pCurrent->IsDescendantOf(pTransUnit))
            sSelectedMid = pCurrent->GetAttributeDisplayAsString(dtd.m_pMrkMidAttr);
        // The target's segments by mid, the first of each: a unit of many segments would otherwise
        // search the target once for each of them. The target stays as it is while they merge.
        if (pTarget)
        {
            m_pIndexedTarget = pTarget;
            for (tcNode* pChild : pTarget->GetChildren())
                if (pChild->GetElement() == dtd.m_pMrkElement)
                    m_mapTargetSegments.emplace(pChild->GetAttributeDisplayAsString(dtd.m_pMrkMidAttr), pChild);
        }
        // Without a target nothing is merged, and the codes are not needed.
        if (pCopy)
            MergeTargetSegments(pCopy, pTarget, dtd.m_pMrkElement, dtd.m_pMrkMidAttr, m_pDoc, bPreview, sSelectedMid,
                                CSourceCodes(pTarget ? pTransUnit : nullptr));
        m_pIndexedTarget = nullptr;
        m_mapTargetSegments.clear();
    }
    else if (pTarget && HasVisibleText(pTarget->GenerateXMLChildren(true, true)))
    {
        pCopy = CopyTree(pTarget, m_pDoc);
        // Whatever route brought the target, only text and the source's own codes reach the document.
        if (pCopy)
            tMakeTargetSafe(pCopy, CSourceCodes(pTransUnit));
        if (pCopy)
            RestoreSourceEdges(pSourceSide, pCopy, m_pDoc);
        if (pCopy && bPreview && IsUnconfirmedProposal(pTarget, true))
            InsertHighlightMarkers(pCopy, kszUntranslatedBegin, kszUntranslatedEnd);
        if (pCopy)
            insertSegmentMarkers(pCopy);
    }
    else
    {
        pCopy = CopyTree(pSourceSide, m_pDoc);
        if (pCopy && bPreview)
        {
            InsertHighlightMarkers(pCopy, kszUntranslatedBegin, kszUntranslatedEnd);
            insertSegmentMarkers(pCopy);
        }
    }
    if (!pCopy)
        return wxString();

    wxString sText = tOutputText(pCopy);
    if (bPreview)
        tStrReplace(sText, wxString(kszUntranslatedEnd) + kszUntranslatedBegin, wxString());
    // The copy was never part of the project: deleted without marking the document changed.
    m_pDoc->DeleteTreeFromMem(pCopy);
    return sText;
}

bool tcConvertor::IsUnconfirmedProposal(const tcNode* pNode, bool bUnitTarget) const
{
    if (!m_pXLIFFDTD)
        return false;
    const tcAttribute* pState = bUnitTarget ? m_pXLIFFDTD->m_pTargetStateAttr : m_pXLIFFDTD->m_pMrkStateAttr;
    return pState && tIsUnconfirmedProposal(pNode->GetAttributeDisplayAsString(pState));
}

tcNode* tcConvertor::MergeTargetSegments(tcNode* pNode, tcNode* pTarget, tcElement* pMrkElement, tcAttribute* pMidAttr,
                                         tcDocument* pDoc, bool bPreview, const wxString& sSelectedMid,
                                         const CSourceCodes& codes)
{
    if (!pNode || !pDoc)
        return pNode;
    tcNode* pResult = pNode;
    // Read before the node may be replaced (and freed).
    wxString sMid;
    if (pMrkElement && pNode->GetElement() == pMrkElement)
    {
        sMid = pNode->GetAttributeDisplayAsString(pMidAttr);
        tcNode* pSegment = nullptr;
        if (pTarget && pTarget == m_pIndexedTarget)
        {
            const auto it = m_mapTargetSegments.find(sMid);
            pSegment = it == m_mapTargetSegments.end() ? nullptr : it->second;
        }
        else if (pTarget)
        {
            for (tcNode* pChild : pTarget->GetChildren())
            {
                if (pChild->GetElement() == pMrkElement && pChild->GetAttributeDisplayAsString(pMidAttr) == sMid)
                {
                    pSegment = pChild;
                    break;
                }
            }
        }
        tcNode* pParent = pNode->GetParent();
        // A segment whose target is empty, blank or only codes is untranslated: the source stands.
        if (pSegment && !HasVisibleText(pSegment->GenerateXMLChildren(true, true)))
            pSegment = nullptr;
        const bool bProposal = pSegment && IsUnconfirmedProposal(pSegment, false);
        tcNode* pCopy = pSegment && pParent ? CopyTree(pSegment, pDoc) : nullptr;
        if (pCopy && pParent->ReplaceChild(pNode, pCopy))
        {
            tMakeTargetSafe(pCopy, codes);
            RestoreSourceEdges(pNode, pCopy, pDoc);
            pDoc->DeleteTreeFromMem(pNode);
            pResult = pCopy;
            // A proposal not yet confirmed reads in place, marked as the untranslated text it
            // still is for the statistics.
            if (bPreview && bProposal)
                InsertHighlightMarkers(pResult, kszUntranslatedBegin, kszUntranslatedEnd);
        }
        else
        {
            if (pCopy)
                pDoc->DeleteTreeFromMem(pCopy);
            if (bPreview)
                InsertHighlightMarkers(pNode, kszUntranslatedBegin, kszUntranslatedEnd);
        }
        if (bPreview && m_pNumberingUnit && !sMid.empty())
            InsertHighlightMarkers(pResult, SegmentBeginMarker(NumberSegment(m_pNumberingUnit, sMid)), kszSegmentEnd);
        else if (bPreview && !sSelectedMid.empty() && sMid == sSelectedMid)
            InsertHighlightMarkers(pResult, kszSelectedBegin, kszSelectedEnd);
    }
    // A target segment that took the node's place may hold the source's codes, and with them the
    // sub-flows inside them (an attribute value): those take their own targets too. A segment
    // nesting its own mid, or one that holds it, is merged once only, so the walk ends. A
    // replacement keeps its index, so walking by index visits every child once.
    if (pResult != pNode)
    {
        if (std::find(m_asMergingMids.begin(), m_asMergingMids.end(), sMid) != m_asMergingMids.end())
            return pResult;
        m_asMergingMids.push_back(sMid);
    }
    for (int i = 0; i < pResult->GetNumChildren(); ++i)
        MergeTargetSegments(pResult->GetChild(i), pTarget, pMrkElement, pMidAttr, pDoc, bPreview, sSelectedMid, codes);
    if (pResult != pNode)
        m_asMergingMids.pop_back();
    return pResult;
}

bool tcConvertor::SetInternalFileXML(const wxString& sXML)
{
    if (!m_pInternalFileNode || !m_pDoc)
        return false;
    return m_pInternalFileNode->ParseXML(sXML, m_pDoc, 0, 0);
}
