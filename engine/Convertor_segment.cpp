// The segment model and the writer of its units as XLIFF trans-units.
#include "engine/Convertor_segment.h"

#include "Shared/AppUtils_shared.h"
#include "Shared/VRSRXDoc.h"
#include "engine/ConvertorProgress.h"
#include "engine/InlineMarkup.h"
#include "engine/LanguageVariant.h"
#include "engine/MemDocLookupPool.h"
#include "engine/ProposalShape.h"
#include "engine/StoredMatches.h"
#include "engine/TargetCodes.h"
#include "engine/VRMemDoc.h"
#include "engine/VRProjectModel.h"
#include "engine/XLIFFDTD.h"
#include "varnak/include/kvLog.h"
#include "varnak/include/tAssert.h"
#include "varnak/include/tDTDHelpers.h"
#include "varnak/include/tRegex.h"
#include "varnak/include/tString.h"
#include "varnak/include/tXMLText.h"
#include "varnak/include/tcDTD.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcNode.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace
{
// Assertion sites report fixed numbers, not source lines: reports already filed name these, so
// they must not move when the file is edited.
constexpr int kAssertUnknownSegmentKind = 284; // a segment child of no known kind (both walks)
constexpr int kAssertNoMatchQualityAttr = 117;
constexpr int kAssertNoAltTransLangAttr = 118;

// What the writer's recursive routines read instead of taking it as arguments. Each CSegmentDoc
// construction overwrites it.
struct SWriterContext
{
    const SXLIFFDTD* pXLIFFDTD = nullptr;
    tcDocument* pDoc = nullptr;
    CVRSRXDoc* pRules = nullptr;
    CVRMemDoc* pMemory = nullptr;
    wxString sLookupLanguage;
    tcNode* pBody = nullptr;
    int nThreshold = -1;
    wxString sTargetLanguage;
    // Set for a unit whose markup did not parse: text runs are then escaped as they are written.
    bool bEscapeTextRuns = false;
    // Set while a listing's unit is written: only exact matches pre-fill its segments.
    bool bExactOnly = false;
    // While CSegmentDoc::Segment runs with a memory: the look-ups go to the workers, and their
    // proposals are written later, in the order asked, for these trans-units and segment numbers.
    CMemDocLookupPool* pLookups = nullptr;
    struct SPendingMatches
    {
        tcNode* pTransUnit;
        int nNumber;
        bool bExactOnly;
    };
    std::deque<SPendingMatches> aPendingMatches;
    // Look-ups asked and written in the current Segment run: how far the look-ups are.
    size_t nLookupsAsked = 0;
    size_t nLookupsWritten = 0;
    // While the look-ups run on workers, proposals are written for whole units only, in order: what
    // pre-fill reads of the unit being filled is gathered once for it, and what it works out from all
    // its pre-filled segments waits until the next unit's turn.
    struct SFilledUnit
    {
        tcNode* pTransUnit = nullptr;
        // Its looked-up segments by mid, once asked for.
        bool bIndexed = false;
        std::unordered_map<std::wstring, const tcNode*> mapSegments;
        std::unique_ptr<CSourceCodes> pCodes;
        // The target whose blanks between segments are still to be mirrored, and whether the unit's
        // state is still to be worked out.
        tcNode* pMirrorTarget = nullptr;
        bool bState = false;
    } filled;
    // While CSegmentDoc::Segment runs with a progress: told how far the unit being written is (0 to
    // 1), so that the progress moves through a unit that holds a whole long text as well.
    std::function<void(double)> fnUnitProgress;
};

SWriterContext& Context()
{
    static SWriterContext context;
    return context;
}

int g_nSegmentIDCounter = 0;

// ---- Text ---------------------------------------------------------------------------------------

// True when a reference the parser understands starts at nPos ("&" followed by a predefined entity
// or a character reference).
bool IsReferenceAt(const wxString& sText, size_t nPos)
{
    const size_t nSemi = sText.find(L';', nPos + 1);
    if (nSemi == wxString::npos || nSemi == nPos + 1 || nSemi - nPos > 12)
        return false;
    const wxString sRef = sText.substr(nPos, nSemi - nPos + 1);
    return tUnescapeXMLCharacters(sRef) != sRef;
}

// Text that was meant to be XML content but is not: "<", ">" and every "&" that starts no
// reference are escaped, characters XML forbids become U+FFFD. References stay as they are.
wxString EscapeTextRun(const wxString& sText)
{
    wxString sOut;
    sOut.reserve(sText.length() + 16);
    for (size_t i = 0; i < sText.length(); ++i)
    {
        const wchar_t c = sText[i];
        if (c == L'&')
            sOut += IsReferenceAt(sText, i) ? L"&" : L"&amp;";
        else if (c == L'<')
            sOut += L"&lt;";
        else if (c == L'>')
            sOut += L"&gt;";
        else if (!tIsXMLChar(static_cast<uint32_t>(c)))
            sOut += wchar_t(0xFFFD);
        else
            sOut += c;
    }
    return sOut;
}

// A text run's text as the writer uses it, in markup and plain text alike.
wxString RunText(const CSegmentTUChild& child)
{
    const wxString& sText = static_cast<const CSegmentText&>(child).GetText();
    return Context().bEscapeTextRuns ? EscapeTextRun(sText) : sText;
}

wxString FormatInt(int n)
{
    // Called for every code and segment: the printf-style formatter costs more than the rest.
    return wxString(std::to_wstring(n));
}

// ---- Markup of nodes ----------------------------------------------------------------------------

wxString SubOpeningTag(const CSegmentTUChild& sub)
{
    return L"<sub datatype=\"\" ctype=\"" + tEscapeXMLCharacters(sub.GetStyleName()) + L"\">";
}

void RenderChild(CSegmentTUChild& child, int nSegStart, int nSegEnd, bool bSegmentSubFlows, int* pnCounter,
                 CVRSRXDoc* pRules, tcNode* pTransUnit, wxString& sOut);
wxString SegmentSubFlow(CSegmentTUChild& sub, int* pnCounter, CVRSRXDoc* pRules, tcNode* pTransUnit);

// A sub element with the sub-flow's content.
void AppendSubFlow(CSegmentTUChild& sub, bool bSegmentSubFlows, int* pnCounter, CVRSRXDoc* pRules, tcNode* pTransUnit,
                   wxString& sOut)
{
    sOut += SubOpeningTag(sub);
    if (bSegmentSubFlows && pnCounter && pRules)
        sOut += SegmentSubFlow(sub, pnCounter, pRules, pTransUnit);
    else
        sOut += sub.GenerateChildrenXLIFF(bSegmentSubFlows, pnCounter, pRules, pTransUnit);
    sOut += L"</sub>";
}

// The raw text of a code's content gathers in sRaw; a sub-flow ends the CDATA section and is written
// as a sub element. Codes nested in the code give their raw text, so no CDATA section is ever
// nested in another.
void CollectCodeContent(CSegmentTUChild& node, bool bSegmentSubFlows, int* pnCounter, CVRSRXDoc* pRules,
                        tcNode* pTransUnit, wxString& sOut, wxString& sRaw, bool& bWroteMarkup)
{
    for (const auto& pChild : node.GetChildren())
    {
        switch (pChild->Kind())
        {
        case teSegmentKind::Text:
            sRaw += static_cast<const CSegmentText&>(*pChild).GetText();
            break;
        case teSegmentKind::Sub:
            if (!sRaw.empty())
                tAppendXMLCDATA(sOut, sRaw);
            sRaw.clear();
            AppendSubFlow(*pChild, bSegmentSubFlows, pnCounter, pRules, pTransUnit, sOut);
            bWroteMarkup = true;
            break;
        case teSegmentKind::Group:
        case teSegmentKind::Start:
        case teSegmentKind::End:
            CollectCodeContent(*pChild, bSegmentSubFlows, pnCounter, pRules, pTransUnit, sOut, sRaw, bWroteMarkup);
            break;
        case teSegmentKind::Other:
            tAssert("Convertor_segment", kAssertUnknownSegmentKind, "0");
            break;
        }
    }
}

wxString CodeContent(CSegmentTUChild& code, bool bSegmentSubFlows, int* pnCounter, CVRSRXDoc* pRules,
                     tcNode* pTransUnit)
{
    wxString sOut;
    wxString sRaw;
    bool bWroteMarkup = false;
    CollectCodeContent(code, bSegmentSubFlows, pnCounter, pRules, pTransUnit, sOut, sRaw, bWroteMarkup);
    if (!sRaw.empty() || !bWroteMarkup)
        tAppendXMLCDATA(sOut, sRaw);
    return sOut;
}

void AppendCode(const wchar_t* szName, const wxString& sAttributes, const wxString& sContent, wxString& sOut)
{
    sOut += L"<";
    sOut += szName;
    sOut += sAttributes;
    sOut += L">";
    sOut += sContent;
    sOut += L"</";
    sOut += szName;
    sOut += L">";
}

wxString CtypeAttribute(const CSegmentTUChild& code)
{
    return L" ctype=\"" + tEscapeXMLCharacters(code.GetStyleName()) + L"\"";
}

// One child of a list as GenerateChildrenXLIFF writes it: a sub-flow as a sub element, anything
// else through GenerateXLIFF within the given segment bounds.
void RenderChild(CSegmentTUChild& child, int nSegStart, int nSegEnd, bool bSegmentSubFlows, int* pnCounter,
                 CVRSRXDoc* pRules, tcNode* pTransUnit, wxString& sOut)
{
    if (child.Kind() == teSegmentKind::Sub)
        AppendSubFlow(child, bSegmentSubFlows, pnCounter, pRules, pTransUnit, sOut);
    else
        child.GenerateXLIFF(nSegStart, nSegEnd, bSegmentSubFlows, pnCounter, &sOut, nullptr, nullptr, pRules,
                            pTransUnit);
}

// ---- Segments -----------------------------------------------------------------------------------

// The breaks the rules find in sText, as positions from its start, ascending. The last character
// is never offered, so no break falls right before it. fnProgress (may be empty) is told now and
// then how far the search is (0 to 1).
std::vector<int> FindBreaksAsRead(CVRSRXDoc* pRules, const wxString& sText,
                                  const std::function<void(double)>& fnProgress = {})
{
    std::vector<int> aBreaks;
    if (!pRules)
        return aBreaks;
    pRules->Clear();
    const wchar_t* szText = sText.wc_str();
    const int nLength = static_cast<int>(sText.length());
    int nConsumed = 0;
    for (int j = 1; j < nLength; ++j)
    {
        if (fnProgress && (j & 0x3FFF) == 0)
            fnProgress(static_cast<double>(j) / nLength);
        const int nBreak = pRules->FindNextSegmentBreak(szText + nConsumed, szText + j);
        if (nBreak > 0)
        {
            nConsumed += nBreak;
            aBreaks.push_back(nConsumed);
        }
    }
    return aBreaks;
}

// As FindBreaksAsRead, over the text as a reader reads it: each reference to one character is
// shown to the rules as that character (a lone carriage return, which text content keeps as a
// reference since a parser would make it a line feed, a no-break space, an ampersand), so a text with
// CR line ends is cut as one with LF ends. aEndsAt (ascending positions in sText) are where end codes
// stand, which the text does not show; one between a letter and a letter or digit is shown as the
// ">" that ends a code in markup, so that the rules see a word of an element's own ("Prev" in a
// link) apart from a title after it ("Chapter 6. Maintenance"). Positions are those of sText.
std::vector<int> FindBreaks(CVRSRXDoc* pRules, const wxString& sText, const std::vector<int>& aEndsAt = {},
                            const std::function<void(double)>& fnProgress = {})
{
    std::vector<int> aGlued;
    for (const int nAt : aEndsAt)
        if (nAt > 0 && nAt < static_cast<int>(sText.length()) && u_isalpha(static_cast<UChar32>(sText[nAt - 1])) &&
            u_isalnum(static_cast<UChar32>(sText[nAt])) && (aGlued.empty() || aGlued.back() != nAt))
            aGlued.push_back(nAt);
    if (aGlued.empty() && sText.find(L'&') == wxString::npos)
        return FindBreaksAsRead(pRules, sText, fnProgress);
    wxString sRead;
    std::vector<int> aFrom; // position in sText of each character of sRead, and of its end
    size_t nGlued = 0;
    for (size_t i = 0; i < sText.length();)
    {
        if (nGlued < aGlued.size() && aGlued[nGlued] == static_cast<int>(i))
        {
            aFrom.push_back(static_cast<int>(i));
            sRead += L'>';
            ++nGlued;
        }
        aFrom.push_back(static_cast<int>(i));
        const size_t nSemi = sText[i] == L'&' ? sText.find(L';', i) : wxString::npos;
        if (nSemi != wxString::npos && nSemi - i <= 12)
        {
            const wxString sRef = sText.substr(i, nSemi + 1 - i);
            const wxString sChar = tUnescapeXMLCharacters(sRef);
            if (sChar.length() == 1 && sChar != sRef)
            {
                sRead += sChar;
                i = nSemi + 1;
                continue;
            }
        }
        sRead += sText[i];
        ++i;
    }
    aFrom.push_back(static_cast<int>(sText.length()));
    std::vector<int> aBreaks = FindBreaksAsRead(pRules, sRead, fnProgress);
    for (int& nBreak : aBreaks)
        nBreak = aFrom[static_cast<size_t>(nBreak)];
    return aBreaks;
}

// Where the unit's end codes stand in its plain text (each child's share in aLengths).
std::vector<int> EndCodePositions(const CSegmentUnit& unit, const std::vector<int>& aLengths)
{
    std::vector<int> aAt;
    int nPos = 0;
    for (size_t k = 0; k < unit.size(); ++k)
    {
        if (unit[k]->Kind() == teSegmentKind::End && aLengths[k] == 0)
            aAt.push_back(nPos);
        nPos += aLengths[k];
    }
    return aAt;
}

// Whether segment text (XML content, markup of codes and sub-flows included) holds a letter
// outside markup. Text without one (blanks, digits, punctuation) is nothing to translate.
bool HasLetter(const wxString& sContent)
{
    wxString sText;
    bool bInTag = false;
    for (wxUniChar c : sContent)
    {
        if (c == L'<')
            bInTag = true;
        else if (c == L'>')
            bInTag = false;
        else if (!bInTag)
            sText += c;
    }
    if (sText.find(L'&') != wxString::npos)
        sText = tUnescapeXMLCharacters(sText);
    for (wxUniChar c : sText)
        if (u_isalpha(static_cast<UChar32>(c.GetValue())))
            return true;
    return false;
}

// The breaks that keep a letter in every segment: a piece without one joins the segment before it,
// or, before the first letter, the segment after it, so nothing letterless stands alone.
std::vector<int> BreaksBetweenLetters(const wxString& sPlain, const std::vector<int>& aBreaks)
{
    std::vector<int> aKept;
    bool bCurrentHasLetter = false;
    int nFrom = 0;
    const int nLength = static_cast<int>(sPlain.length());
    for (size_t i = 0; i <= aBreaks.size(); ++i)
    {
        const int nTo = i < aBreaks.size() ? aBreaks[i] : nLength;
        if (HasLetter(sPlain.substr(nFrom, nTo - nFrom)))
        {
            if (bCurrentHasLetter)
                aKept.push_back(nFrom);
            bCurrentHasLetter = true;
        }
        nFrom = nTo;
    }
    return aKept;
}

// The text of the sub-flows at or below a node (bInSubFlow: the node is one); the markup of codes,
// also of those inside a sub-flow, is no text.
void CollectSubFlowText(const CSegmentTUChild& node, bool bInSubFlow, wxString& sOut)
{
    for (const auto& pChild : node.GetChildren())
    {
        switch (pChild->Kind())
        {
        case teSegmentKind::Text:
            if (bInSubFlow)
                sOut += static_cast<const CSegmentText&>(*pChild).GetText();
            break;
        case teSegmentKind::Sub:
            CollectSubFlowText(*pChild, true, sOut);
            break;
        case teSegmentKind::Group:
            CollectSubFlowText(*pChild, bInSubFlow, sOut);
            break;
        default:
            if (!bInSubFlow)
                CollectSubFlowText(*pChild, false, sOut);
            break;
        }
    }
}

// Whether the unit's own text runs, sub-flows left out, hold a letter.
bool OwnTextHasLetter(const CSegmentUnit& unit)
{
    wxString sText;
    for (const auto& pChild : unit)
        if (pChild->Kind() == teSegmentKind::Text)
            sText += static_cast<const CSegmentText&>(*pChild).GetText();
    return HasLetter(sText);
}

bool SubFlowsHaveLetter(const CSegmentUnit& unit)
{
    for (const auto& pChild : unit)
    {
        wxString sText;
        CollectSubFlowText(*pChild, pChild->Kind() == teSegmentKind::Sub, sText);
        if (HasLetter(sText))
            return true;
    }
    return false;
}

// Cuts a list of children into segments at the breaks, which are positions in the concatenation of
// aLengths (each child's share of the text the breaks were found in). Only text runs are cut; a
// break that falls at the end of a run or inside another child applies at the start of the next
// run, so the codes between two runs close the earlier segment. Each segment goes to fnEmit with
// its number. bSubFlow numbers as sub-flows do: every child examined draws a number from
// *pnCounter, and the first segment closed in a run takes that run's number.
void WalkSegments(const CSegmentChildren& apChildren, const std::vector<int>& aBreaks, const std::vector<int>& aLengths,
                  bool bSubFlow, bool bSegmentSubFlows, int* pnCounter, CVRSRXDoc* pRules, tcNode* pTransUnit,
                  const std::function<void(int, const wxString&)>& fnEmit)
{
    const int nChildren = static_cast<int>(apChildren.size());
    size_t iBreak = 0;
    int nPos = 0;
    int nSegStart = 0;
    wxString sSeg;
    for (int k = 0; k < nChildren; ++k)
    {
        const int nExamined = bSubFlow ? (*pnCounter)++ : 0;
        CSegmentTUChild& child = *apChildren[k];
        if (child.Kind() != teSegmentKind::Text)
        {
            nPos += aLengths[k];
            continue;
        }
        const wxString sText = RunText(child);
        const int nLength = static_cast<int>(sText.length());
        if (iBreak >= aBreaks.size() || aBreaks[iBreak] >= nPos + nLength)
        {
            nPos += nLength;
            continue;
        }
        const int nNumber = bSubFlow ? nExamined : (*pnCounter)++;
        for (int j = nSegStart; j < k; ++j)
            RenderChild(*apChildren[j], nSegStart, k, bSegmentSubFlows, pnCounter, pRules, pTransUnit, sSeg);
        int nCut = std::max(0, aBreaks[iBreak++] - nPos);
        sSeg += sText.substr(0, nCut);
        fnEmit(nNumber, sSeg);
        nSegStart = k + 1;
        while (iBreak < aBreaks.size() && aBreaks[iBreak] < nPos + nLength)
        {
            // Breaks that fell inside an earlier child all land on the start of this run.
            const int nNext = std::max(nCut, aBreaks[iBreak++] - nPos);
            if (nNext > nCut)
            {
                fnEmit((*pnCounter)++, sText.substr(nCut, nNext - nCut));
                nCut = nNext;
            }
        }
        sSeg = sText.substr(nCut);
        nPos += nLength;
        if (iBreak >= aBreaks.size())
            break;
    }
    for (int j = nSegStart; j < nChildren; ++j)
        RenderChild(*apChildren[j], nSegStart, -1, bSegmentSubFlows, pnCounter, pRules, pTransUnit, sSeg);
    if (!sSeg.empty())
        fnEmit((*pnCounter)++, sSeg);
}

// A sub-flow's content cut into segments: "<mrk mid=n>" elements, each looked up in the memory.
// Breaks are found over the sub-flow's markup, codes included.
wxString SegmentSubFlow(CSegmentTUChild& sub, int* pnCounter, CVRSRXDoc* pRules, tcNode* pTransUnit)
{
    const CSegmentChildren& apChildren = sub.GetChildren();
    std::vector<int> aLengths;
    wxString sMarkup;
    for (const auto& pChild : apChildren)
    {
        wxString sPart;
        RenderChild(*pChild, -1, -1, false, nullptr, nullptr, nullptr, sPart);
        aLengths.push_back(static_cast<int>(sPart.length()));
        sMarkup += sPart;
    }
    wxString sText;
    CollectSubFlowText(sub, true, sText);
    if (!HasLetter(sText))
    {
        // Nothing to translate (an empty or letterless alt text): kept, not offered.
        return sub.GenerateChildrenXLIFF(true, pnCounter, pRules, pTransUnit);
    }
    const std::vector<int> aBreaks = FindBreaks(pRules, sMarkup);
    wxString sResult;
    auto emit = [&](int nNumber, const wxString& sSegment)
    {
        sResult += L"<mrk mid=\"" + FormatInt(nNumber) + L"\">" + sSegment + L"</mrk>";
        AddMemoryMatches(pTransUnit, sSegment, nNumber);
    };
    if (aBreaks.empty())
    {
        const wxString sContent = sub.GenerateChildrenXLIFF(true, pnCounter, pRules, pTransUnit);
        emit((*pnCounter)++, sContent);
        return sResult;
    }
    WalkSegments(apChildren, aBreaks, aLengths, true, true, pnCounter, pRules, pTransUnit, emit);
    return sResult;
}

// ---- Nodes of the project document ---------------------------------------------------------------

tcNode* NewNode(const tcElement* pElement)
{
    if (!pElement)
        return nullptr;
    return AllocateElementByIDHelper(pElement->GetID(), Context().pDoc);
}

void ReplaceContentWithText(tcNode* pNode, const wxString& sText)
{
    tcDocument* pDoc = Context().pDoc;
    while (pNode->GetNumChildren() > 0)
        pDoc->DeleteTreeFromMem(pNode->GetChild(pNode->GetNumChildren() - 1));
    pNode->AddChildLast(pDoc->AllocateTextNode(sText));
}

// Parses sMarkup into the node. Markup that does not parse is kept as the node's text, so nothing
// is lost; that is reported, since the writer's own markup should always parse.
void ParseInto(tcNode* pNode, const wxString& sMarkup)
{
    if (!pNode || pNode->ParseXML(sMarkup, Context().pDoc, 0, 0))
        return;
    tAssert(__FILE__, __LINE__, "pNode->ParseXML(sMarkup)");
    kvLogError(L"Markup that does not parse is kept as text: %s", sMarkup);
    ReplaceContentWithText(pNode, sMarkup);
}

// The proposal's target without inline codes. Each code element ends at its own end tag or is
// self-closing, so a self-closing code never takes the text up to a later code with it.
wxString StripCodes(const wxString& sText)
{
    wxString s = sText;
    for (const wchar_t* szName : kaszNativeCodes)
    {
        const wxString sName(szName);
        s = tRegReplace(s, L"<" + sName + L"(?:\\s[^>]*?)?(?:/>|>.*?</" + sName + L">)", wxString(), true);
    }
    return s;
}

// The segment of a unit that was looked up: its seg-source for the whole unit (-1), else the mrk
// numbered nNumber below it (a sub-flow's segments lie deeper). Null when there is none.
// Every mrk below pSegSource, in document order, goes to fnMrk until it returns true.
void ForEachSegmentMrk(const tcNode* pSegSource, const std::function<bool(const tcNode*)>& fnMrk)
{
    std::vector<const tcNode*> apStack{pSegSource};
    while (!apStack.empty())
    {
        const tcNode* pNode = apStack.back();
        apStack.pop_back();
        if (pNode != pSegSource && pNode->GetElementName() == L"mrk" && fnMrk(pNode))
            return;
        for (auto it = pNode->GetChildren().rbegin(); it != pNode->GetChildren().rend(); ++it)
            if ((*it)->IsElementNode())
                apStack.push_back(*it);
    }
}

const tcNode* FindLookedUpSegment(const tcNode* pTransUnit, int nNumber)
{
    SWriterContext& ctx = Context();
    const SXLIFFDTD& dtd = *ctx.pXLIFFDTD;
    const tcNode* pSegSource =
        dtd.m_pSegSourceElement ? pTransUnit->GetNthChildOfElementType(dtd.m_pSegSourceElement->GetID(), 0) : nullptr;
    if (!pSegSource || nNumber == -1)
        return pSegSource;
    const wxString sMid = FormatInt(nNumber);
    // The unit being filled is whole: its segments are indexed once, or a unit of thousands of
    // pre-filled segments would be walked once for each.
    if (ctx.pLookups && ctx.filled.pTransUnit == pTransUnit)
    {
        if (!ctx.filled.bIndexed)
        {
            ForEachSegmentMrk(pSegSource,
                              [&](const tcNode* pMrk)
                              {
                                  ctx.filled.mapSegments.emplace(pMrk->GetAttributeSByName(L"mid").ToStdWstring(),
                                                                 pMrk);
                                  return false;
                              });
            ctx.filled.bIndexed = true;
        }
        const auto it = ctx.filled.mapSegments.find(sMid.ToStdWstring());
        return it == ctx.filled.mapSegments.end() ? nullptr : it->second;
    }
    const tcNode* pFound = nullptr;
    ForEachSegmentMrk(pSegSource,
                      [&](const tcNode* pMrk)
                      {
                          if (pMrk->GetAttributeSByName(L"mid") == sMid)
                              pFound = pMrk;
                          return pFound != nullptr;
                      });
    return pFound;
}

// The codes of pTransUnit's source, gathered once for the unit being filled.
const CSourceCodes& UnitSourceCodes(tcNode* pTransUnit, std::optional<CSourceCodes>& own)
{
    SWriterContext& ctx = Context();
    if (!ctx.pLookups || ctx.filled.pTransUnit != pTransUnit)
        return own.emplace(pTransUnit);
    if (!ctx.filled.pCodes)
        ctx.filled.pCodes = std::make_unique<CSourceCodes>(pTransUnit);
    return *ctx.filled.pCodes;
}

// Fills pNode (a target or target segment of pTransUnit) with a proposal's target as the translator's
// "Use" does: shaped by the segment, its codes put onto the segment's own, so that formatting stays
// on the same words. Without the segment the codes are left out. Markup of the memory's that is no
// code of the source stays the text it shows.
void FillWithCodes(tcNode* pNode, const wxString& sProposal, const tcNode* pSegment, tcNode* pTransUnit)
{
    if (!pSegment)
    {
        ParseInto(pNode, StripCodes(sProposal));
        tShapeProposal(Context().pDoc, pNode, nullptr, false);
    }
    else
    {
        ParseInto(pNode, sProposal);
        tFitProposal(Context().pDoc, pNode, pSegment);
    }
    std::optional<CSourceCodes> own;
    tMakeTargetSafe(pNode, UnitSourceCodes(pTransUnit, own));
}

// Whether the memory seg's content (sSeg, XML) reads as the listing whose reading is sReading, blanks
// as written (tListingReading).
bool IsSameListing(const wxString& sSeg, const wxString& sReading)
{
    tcNode* pScratch = NewNode(Context().pXLIFFDTD->m_pSourceElement);
    if (!pScratch)
        return false;
    const bool bSame = pScratch->ParseXML(sSeg, Context().pDoc, 0, 0) && tListingReading(pScratch) == sReading;
    Context().pDoc->DeleteTreeFromMem(pScratch);
    return bSame;
}

// A listing's blanks are part of its text (an indentation, a Makefile's tabs): a match that is the
// same text only once blanks are collapsed is a near one there, 99, and neither fills the listing nor
// is offered as exact.
std::vector<CVRMemDocMatch> ScoredAsListing(const std::vector<CVRMemDocMatch>& aFound, const tcNode* pSegment)
{
    std::vector<CVRMemDocMatch> aScored = aFound;
    std::optional<wxString> sReading;
    for (CVRMemDocMatch& match : aScored)
    {
        if (match.m_nScore < 100)
            continue;
        if (!sReading)
            sReading = tListingReading(pSegment);
        if (!pSegment || !IsSameListing(match.m_sSourceSeg, *sReading))
            match.m_nScore = 99;
    }
    return aScored;
}

// The mrk kind under seg-source with its mtype and mid attributes, declared when missing.
void EnsureMrkKind(tcElement*& pMrk, tcAttribute*& pMtype, tcAttribute*& pMid)
{
    const SWriterContext& ctx = Context();
    pMrk = tEnsureElementExists(ctx.pDoc, L"mrk", ctx.pXLIFFDTD->m_pSegSourceElement, true, CHILD_ZEROORMORE);
    pMtype = tCreateAttribute(ctx.pDoc, pMrk, L"mtype", ATTRDEF_IMPLIED, ATTR_CDATA, false, 0);
    pMid = tCreateAttribute(ctx.pDoc, pMrk, L"mid", ATTRDEF_IMPLIED, ATTR_CDATA, false, 0);
    if (pMrk)
        pMrk->SetFlags(pMrk->GetFlags() | ELEMENTFLAG_PCDATA);
}

// Restores the writer's normal handling of text runs when a unit is done.
class CEscapeModeScope
{
public:
    CEscapeModeScope() = default;
    ~CEscapeModeScope()
    {
        Context().bEscapeTextRuns = false;
        Context().bExactOnly = false;
    }
    CEscapeModeScope(const CEscapeModeScope&) = delete;
    CEscapeModeScope& operator=(const CEscapeModeScope&) = delete;
};

// The first pass over a unit: its markup, its plain text and each child's share of the plain text.
void FirstPass(const CSegmentUnit& unit, wxString& sMarkup, wxString& sPlain, std::vector<int>& aLengths,
               bool& bSubFlow)
{
    sMarkup.clear();
    sPlain.clear();
    aLengths.clear();
    bSubFlow = false;
    for (const auto& pChild : unit)
    {
        wxString sPart;
        pChild->GenerateXLIFF(-1, -1, false, nullptr, &sMarkup, &sPart, &bSubFlow, nullptr, nullptr);
        aLengths.push_back(static_cast<int>(sPart.length()));
        if (sPlain.empty())
            sPlain.swap(sPart);
        else
            sPlain += sPart;
    }
}

// Whether the unit holds a listing's text (CSegmentTUChild::SetPreformatted).
bool IsListing(const CSegmentUnit& unit)
{
    return std::any_of(unit.begin(), unit.end(),
                       [](const auto& pChild)
                       { return pChild->Kind() == teSegmentKind::Text && pChild->IsPreformatted(); });
}

// The breaks that fall outside every span a start code keeps whole (CSegmentTUChild::SetKeepsWhole):
// from the end of the code to its partner end code, or to the unit's end when that is elsewhere.
// Positions are those of the unit's plain text, each child's share in aLengths.
std::vector<int> BreaksOutsideWholeSpans(const CSegmentUnit& unit, const std::vector<int>& aLengths,
                                         std::vector<int> aBreaks)
{
    std::vector<std::pair<int, int>> aSpans;
    std::vector<std::pair<const CSegmentTUChild*, int>> aOpen;
    int nPos = 0;
    for (size_t k = 0; k < unit.size(); ++k)
    {
        const CSegmentTUChild& child = *unit[k];
        if (child.Kind() == teSegmentKind::End)
        {
            const CSegmentStyle* pPartner = static_cast<const CSegmentStyle&>(child).GetPartner();
            const auto it = std::find_if(aOpen.begin(), aOpen.end(),
                                         [pPartner](const auto& open) { return open.first == pPartner; });
            if (it != aOpen.end())
            {
                aSpans.emplace_back(it->second, nPos);
                aOpen.erase(it);
            }
        }
        nPos += aLengths[k];
        if (child.Kind() == teSegmentKind::Start && child.KeepsWhole())
            aOpen.emplace_back(&child, nPos);
    }
    for (const auto& open : aOpen)
        aSpans.emplace_back(open.second, nPos);
    if (aSpans.empty())
        return aBreaks;
    std::erase_if(aBreaks,
                  [&aSpans](int nBreak)
                  {
                      return std::any_of(aSpans.begin(), aSpans.end(),
                                         [nBreak](const std::pair<int, int>& span)
                                         { return span.first < nBreak && nBreak < span.second; });
                  });
    return aBreaks;
}

// Whether a unit of one sentence has codes around the sentence (a block's own tags, a line break
// before it): the blanks at the edges of a text alone do not count, so a unit of plain text keeps
// its unsegmented form.
bool HasEdgeCodes(const CSegmentUnit& unit)
{
    using Kind = SSegmentPiece::Kind;
    std::vector<SSegmentPiece> aPieces;
    for (const auto& pChild : unit)
    {
        SSegmentPiece piece;
        const teSegmentKind eKind = pChild->Kind();
        if (eKind == teSegmentKind::Start || eKind == teSegmentKind::End)
        {
            const CSegmentStyle* pPartner = static_cast<CSegmentStyle*>(pChild.get())->GetPartner();
            if (!pPartner || pPartner->GetUnit() != pChild->GetUnit())
                piece.eKind = Kind::Alone;
            else
            {
                piece.eKind = eKind == teSegmentKind::Start ? Kind::Open : Kind::Close;
                piece.sPairId = FormatInt(pChild->GetID());
            }
        }
        aPieces.push_back(piece);
    }
    size_t nFirst = 0;
    size_t nLast = 0;
    return tSentenceRange(aPieces, nFirst, nLast) && (nFirst > 0 || nLast < aPieces.size());
}
} // namespace

// ---- Model --------------------------------------------------------------------------------------

CSegmentTUChild::~CSegmentTUChild() = default;

int CSegmentTUChild::GetID()
{
    if (m_nID == -1)
        m_nID = ++g_nSegmentIDCounter;
    return m_nID;
}

void CSegmentTUChild::ResetIDCounterForTests()
{
    g_nSegmentIDCounter = 0;
}

bool CSegmentTUChild::HasSubFlow() const
{
    return std::any_of(m_apChildren.begin(), m_apChildren.end(),
                       [](const auto& pChild) { return pChild->Kind() == teSegmentKind::Sub; });
}

CSegmentTUChild* CSegmentTUChild::AppendChild(std::unique_ptr<CSegmentTUChild> pChild)
{
    if (!pChild)
        return nullptr;
    pChild->m_nIndex = static_cast<int>(m_apChildren.size());
    pChild->m_pUnit = m_pUnit;
    m_apChildren.push_back(std::move(pChild));
    return m_apChildren.back().get();
}

CSegmentText* CSegmentStyle::AddText(const wxString& sText)
{
    return static_cast<CSegmentText*>(AddChild(std::make_unique<CSegmentText>(sText)));
}

void CSegmentStyle::SetPartner(CSegmentStyle* pOther)
{
    m_pPartner = pOther;
    if (pOther)
        pOther->m_pPartner = this;
}

int CSegmentStyleEnd::GetID()
{
    // Only a start partner is followed: an end paired with an end would ask back and forth forever.
    CSegmentStyle* pPartner = GetPartner();
    if (pPartner && pPartner->Kind() == teSegmentKind::Start)
        m_nID = pPartner->GetID();
    return CSegmentTUChild::GetID();
}

CSegmentTUChild* AddTUChild(CSegmentUnit* pUnit, std::unique_ptr<CSegmentTUChild> pChild)
{
    if (!pUnit || !pChild)
        return nullptr;
    CSegmentTUChild* pAdded = pChild.get();
    if (pChild->Kind() == teSegmentKind::Sub)
    {
        auto pGroup = std::make_unique<CSegmentStyle>();
        pGroup->m_pUnit = pUnit;
        pGroup->AddChild(std::move(pChild));
        pChild = std::move(pGroup);
    }
    pChild->m_nIndex = static_cast<int>(pUnit->size());
    pChild->m_pUnit = pUnit;
    pUnit->push_back(std::move(pChild));
    return pAdded;
}

namespace
{
// Splits sText at line feeds and carriage returns: fnText gets each piece that is not empty, fnBreak
// the marker text of each break, in order.
void SplitLineBreaks(const wxString& sText, const std::function<void(const wxString&)>& fnText,
                     const std::function<void(const wxString&)>& fnBreak)
{
    size_t nStart = 0;
    while (nStart < sText.length())
    {
        const size_t nBreak = sText.find_first_of(L"\r\n", nStart);
        if (nBreak == wxString::npos)
        {
            fnText(sText.substr(nStart));
            return;
        }
        if (nBreak > nStart)
            fnText(sText.substr(nStart, nBreak - nStart));
        fnBreak(sText[nBreak] == L'\n' ? L"<newline>" : L"<carriagereturn>");
        nStart = nBreak + 1;
    }
}

std::unique_ptr<CSegmentStyleStart> MakeBreakCode(const wxString& sMarker)
{
    auto pCode = std::make_unique<CSegmentStyleStart>();
    pCode->AddText(sMarker);
    return pCode;
}
} // namespace

void AddTextWithLineBreaks(CSegmentUnit* pUnit, const wxString& sText)
{
    SplitLineBreaks(
        sText, [pUnit](const wxString& sPiece) { AddTUChild(pUnit, std::make_unique<CSegmentText>(sPiece)); },
        [pUnit](const wxString& sMarker) { AddTUChild(pUnit, MakeBreakCode(sMarker)); });
}

void CSegmentStyle::AddTextWithLineBreaks(const wxString& sText)
{
    SplitLineBreaks(
        sText, [this](const wxString& sPiece) { AddText(sPiece); },
        [this](const wxString& sMarker) { AddChild(MakeBreakCode(sMarker)); });
}

// ---- Markup -------------------------------------------------------------------------------------

void CSegmentTUChild::GenerateXLIFF(int nSegStart, int nSegEnd, bool bSegmentSubFlows, int* pnCounter,
                                    wxString* psMarkup, wxString* psPlain, bool* pbSubFlow, CVRSRXDoc* pRules,
                                    tcNode* pTransUnit)
{
    const teSegmentKind eKind = Kind();
    switch (eKind)
    {
    case teSegmentKind::Sub:
    case teSegmentKind::Group:
    {
        if (psMarkup || psPlain)
        {
            const wxString sChildren = GenerateChildrenXLIFF(bSegmentSubFlows, pnCounter, pRules, pTransUnit);
            if (psMarkup)
                *psMarkup += sChildren;
            if (psPlain)
                *psPlain += sChildren;
        }
        if (eKind == teSegmentKind::Group && pbSubFlow && HasSubFlow())
            *pbSubFlow = true;
        return;
    }
    case teSegmentKind::Start:
    case teSegmentKind::End:
    {
        if (pbSubFlow && HasSubFlow())
            *pbSubFlow = true;
        if (psPlain && m_bReadsAsBlank)
            *psPlain += L' ';
        if (!psMarkup)
            return;
        const CSegmentStyle* pPartner = static_cast<CSegmentStyle*>(this)->GetPartner();
        const wxString sContent = CodeContent(*this, bSegmentSubFlows, pnCounter, pRules, pTransUnit);
        if (!pPartner)
        {
            AppendCode(L"ph", L" id=\"" + FormatInt(GetID()) + L"\"", sContent, *psMarkup);
            return;
        }
        const wxString sID = L" id=\"" + FormatInt(GetID()) + L"\"";
        const bool bElsewhere = pPartner->GetUnit() != GetUnit();
        if (eKind == teSegmentKind::Start)
        {
            if (bElsewhere || (nSegEnd != -1 && pPartner->GetIndex() >= nSegEnd))
                AppendCode(L"it", sID + L" pos=\"begin\"" + CtypeAttribute(*this), sContent, *psMarkup);
            else
                AppendCode(L"bpt", sID + CtypeAttribute(*this), sContent, *psMarkup);
        }
        else
        {
            if (bElsewhere || (nSegStart != -1 && pPartner->GetIndex() < nSegStart))
                AppendCode(L"it", sID + L" pos=\"end\"" + CtypeAttribute(*this), sContent, *psMarkup);
            else
                AppendCode(L"ept", sID + CtypeAttribute(*this), sContent, *psMarkup);
        }
        return;
    }
    case teSegmentKind::Text:
    {
        // The run's own text when it needs no escaping, without a copy of it.
        const wxString& sOwn = static_cast<const CSegmentText&>(*this).GetText();
        const wxString sEscaped = Context().bEscapeTextRuns ? EscapeTextRun(sOwn) : wxString();
        const wxString& sText = Context().bEscapeTextRuns ? sEscaped : sOwn;
        if (psPlain)
            *psPlain += sText;
        if (psMarkup)
            *psMarkup += sText;
        return;
    }
    case teSegmentKind::Other:
        break;
    }
    tAssert("Convertor_segment", kAssertUnknownSegmentKind, "0");
}

wxString CSegmentTUChild::GenerateChildrenXLIFF(bool bSegmentSubFlows, int* pnCounter, CVRSRXDoc* pRules,
                                                tcNode* pTransUnit)
{
    wxString sResult;
    for (const auto& pChild : m_apChildren)
        RenderChild(*pChild, -1, -1, bSegmentSubFlows, pnCounter, pRules, pTransUnit, sResult);
    return sResult;
}

// ---- Document -----------------------------------------------------------------------------------

CSegmentDoc::CSegmentDoc(const SXLIFFDTD* pXLIFFDTD, tcDocument* pDoc, CVRSRXDoc* pRules, CVRMemDoc* pMemory,
                         const wxString& sLookupLanguage, tcNode* pBody, int nThreshold,
                         const wxString& sTargetLanguage)
{
    SWriterContext& ctx = Context();
    ctx.pXLIFFDTD = pXLIFFDTD;
    ctx.pDoc = pDoc;
    ctx.pRules = pRules;
    ctx.pMemory = pMemory;
    ctx.sLookupLanguage = sLookupLanguage;
    ctx.pBody = pBody;
    ctx.nThreshold = nThreshold;
    ctx.sTargetLanguage = sTargetLanguage;
    ctx.bEscapeTextRuns = false;
}

CSegmentDoc::~CSegmentDoc() = default;

CSegmentUnit* CSegmentDoc::AddUnit(std::unique_ptr<CSegmentUnit> pUnit)
{
    if (!pUnit)
        return nullptr;
    m_apUnits.push_back(std::move(pUnit));
    return m_apUnits.back().get();
}

CSegmentUnit* CSegmentDoc::GetUnit(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetNumUnits())
        return nullptr;
    return m_apUnits[static_cast<size_t>(nIndex)].get();
}

void CSegmentDoc::CountWork(std::uintmax_t& nChars, std::uintmax_t& nCodes) const
{
    nChars = 0;
    nCodes = 0;
    // Iterative: a document may nest codes deeper than the stack would take calls.
    std::vector<const CSegmentTUChild*> apPending;
    for (const auto& pUnit : m_apUnits)
        for (const auto& pChild : *pUnit)
            apPending.push_back(pChild.get());
    while (!apPending.empty())
    {
        const CSegmentTUChild* pNode = apPending.back();
        apPending.pop_back();
        if (pNode->Kind() == teSegmentKind::Text)
            nChars += static_cast<const CSegmentText*>(pNode)->GetText().length();
        else
            ++nCodes;
        for (const auto& pChild : pNode->GetChildren())
            apPending.push_back(pChild.get());
    }
}

namespace
{
// Look-ups asked and not yet written, beyond which the writer waits for the earliest: enough to keep
// the workers busy, few enough that the proposals held stay small. A fixed number, so that what is
// written (and when, relative to the units) never depends on the number of workers.
constexpr size_t kPendingLookups = 256;

// Finishes the pre-filled unit that waits for it, unless it is pNextUnit, which then waits: its
// target gets the blanks between its segments, then its state is worked out.
void SettleUnit(SWriterContext& ctx, tcNode* pNextUnit)
{
    SWriterContext::SFilledUnit& filled = ctx.filled;
    if (filled.pTransUnit == pNextUnit)
        return;
    if (filled.pMirrorTarget)
        tMirrorSegmentGaps(ctx.pDoc, filled.pMirrorTarget, FindLookedUpSegment(filled.pTransUnit, -1));
    if (filled.bState && ctx.pXLIFFDTD)
        UpdateUnitState(*ctx.pXLIFFDTD, ctx.pDoc, filled.pTransUnit);
    filled = SWriterContext::SFilledUnit();
    filled.pTransUnit = pNextUnit;
}

// Writes the proposals of the earliest pending look-up.
void WriteNextMatches(SWriterContext& ctx)
{
    const SWriterContext::SPendingMatches pending = ctx.aPendingMatches.front();
    ctx.aPendingMatches.pop_front();
    ++ctx.nLookupsWritten;
    WriteMemoryMatches(pending.pTransUnit, ctx.pLookups->TakeNext(), pending.nNumber, pending.bExactOnly);
}

// Sets the context's pool for the time of a Segment run, and leaves no pending look-up behind.
class CLookupPoolScope
{
public:
    explicit CLookupPoolScope(SWriterContext& ctx) : m_ctx(ctx)
    {
        if (m_ctx.pMemory)
        {
            m_pPool = std::make_unique<CMemDocLookupPool>(*m_ctx.pMemory, m_ctx.sLookupLanguage,
                                                          CMemDocLookupPool::GetDefaultThreads());
            m_ctx.pLookups = m_pPool.get();
        }
        m_ctx.nLookupsAsked = m_ctx.nLookupsWritten = 0;
        m_ctx.filled = SWriterContext::SFilledUnit();
    }
    ~CLookupPoolScope()
    {
        SettleUnit(m_ctx, nullptr);
        m_ctx.pLookups = nullptr;
        m_ctx.aPendingMatches.clear();
    }
    CLookupPoolScope(const CLookupPoolScope&) = delete;
    CLookupPoolScope& operator=(const CLookupPoolScope&) = delete;

private:
    SWriterContext& m_ctx;
    std::unique_ptr<CMemDocLookupPool> m_pPool;
};
} // namespace

void CSegmentDoc::Segment(tcConvertorProgress* pProgress)
{
    using Clock = std::chrono::steady_clock;
    SWriterContext& ctx = Context();
    CLookupPoolScope pool(ctx);
    const int nStart = pProgress ? std::max(0, pProgress->GetValue()) : 0;
    const size_t nUnits = m_apUnits.size();
    int nShown = nStart;
    Clock::time_point shownAt = Clock::now();
    // Units segmented, with the share of the one being segmented.
    double fUnits = 0;
    // The first half of the way is the segmentation, the second the look-ups written of those asked:
    // a text of one unit is segmented in a moment and then waits for its look-ups. The dialog is
    // updated at every 1% and, since each update lets the window answer, at least every few
    // hundredths of a second; each update is a chance to cancel, which ends the run at once.
    const auto show = [&]()
    {
        if (!pProgress)
            return;
        const double fLookups =
            ctx.nLookupsAsked == 0 ? 1.0 : static_cast<double>(ctx.nLookupsWritten) / ctx.nLookupsAsked;
        const double fDone = nUnits == 0 ? 1.0 : fUnits / nUnits * (0.5 + 0.5 * fLookups);
        const int nValue = nStart + static_cast<int>((tcConvertorProgress::kHighest - nStart) * fDone);
        const Clock::time_point now = Clock::now();
        if (nValue - nShown < tcConvertorProgress::kMaximum / 100 && now - shownAt < std::chrono::milliseconds(40))
            return;
        nShown = std::max(nShown, nValue);
        shownAt = now;
        pProgress->SetValue(nShown);
        if (pProgress->WasCancelled())
            throw VRProjectCancelled("Cancelled by user");
    };
    // Writes the earliest look-ups until nKeep are left. A look-up can take longer than the window
    // may wait, on a busy machine all the more: the window answers meanwhile.
    const auto writeUntil = [&](size_t nKeep)
    {
        while (ctx.aPendingMatches.size() > nKeep)
        {
            if (pProgress)
                while (!ctx.pLookups->WaitForNext(std::chrono::milliseconds(20)))
                    show();
            WriteNextMatches(ctx);
            show();
        }
    };
    struct SUnitProgressScope
    {
        ~SUnitProgressScope() { Context().fnUnitProgress = nullptr; }
    } unitProgressScope;
    for (size_t i = 0; i < nUnits; ++i)
    {
        if (pProgress && pProgress->WasCancelled())
            throw VRProjectCancelled("Cancelled by user");
        if (pProgress)
            ctx.fnUnitProgress = [&, i](double fDone)
            {
                fUnits = static_cast<double>(i) + std::clamp(fDone, 0.0, 1.0);
                show();
            };
        SegmentTranslationUnit(*m_apUnits[i]);
        fUnits = static_cast<double>(i + 1);
        show();
        writeUntil(kPendingLookups);
    }
    writeUntil(0);
}

// ---- Units --------------------------------------------------------------------------------------

void SegmentTranslationUnit(const CSegmentUnit& unit)
{
    SWriterContext& ctx = Context();
    if (unit.empty() || !ctx.pDoc || !ctx.pXLIFFDTD || !ctx.pBody)
        return;
    const SXLIFFDTD& dtd = *ctx.pXLIFFDTD;
    tcNode* pTransUnit = NewNode(dtd.m_pTransUnitElement);
    if (!pTransUnit)
        return;
    ctx.pBody->AddChildLast(pTransUnit);
    CEscapeModeScope escapeScope;

    wxString sMarkup;
    wxString sPlain;
    std::vector<int> aLengths;
    bool bSubFlow = false;
    FirstPass(unit, sMarkup, sPlain, aLengths, bSubFlow);

    tcNode* pSource = NewNode(dtd.m_pSourceElement);
    pTransUnit->AddChildOrdered(pSource);
    if (pSource && !pSource->ParseXML(sMarkup, ctx.pDoc, 0, 0))
    {
        // A convertor passed text that is no XML content; escaping its text runs keeps the unit.
        tAssert(__FILE__, __LINE__, "pSource->ParseXML(sMarkup)");
        kvLogError(L"A unit's text is not valid XML content; its text runs are escaped: %s", sMarkup);
        ctx.bEscapeTextRuns = true;
        FirstPass(unit, sMarkup, sPlain, aLengths, bSubFlow);
        ParseInto(pSource, sMarkup);
    }

    // A unit offers its text when that holds a letter, and its sub-flows (alt texts) when theirs do.
    const bool bTextHasLetter = OwnTextHasLetter(unit);
    if (!bTextHasLetter && !(bSubFlow && SubFlowsHaveLetter(unit)))
    {
        pTransUnit->SetAttributeS(dtd.m_pTransUnitTranslateAttr, L"no");
        return;
    }

    // A listing is one segment: its lines are no sentences, and a cut would leave half a program.
    const bool bListing = IsListing(unit);
    ctx.bExactOnly = bListing;
    if (bListing)
        tMarkListingUnit(pTransUnit, dtd.m_pTransUnitSpaceAttr);
    // A long unit tells the progress how far it is: the search for breaks is the first half of its
    // work, the segments written the second.
    const auto unitProgress = [&ctx](double fDone)
    {
        if (ctx.fnUnitProgress)
            ctx.fnUnitProgress(fDone);
    };
    const std::vector<int> aBreaks =
        bTextHasLetter && !bListing
            ? BreaksBetweenLetters(
                  sPlain, BreaksOutsideWholeSpans(unit, aLengths,
                                                  FindBreaks(ctx.pRules, sPlain, EndCodePositions(unit, aLengths),
                                                             [&](double f) { unitProgress(f / 2); })))
            : std::vector<int>();
    tcNode* pSegSource = NewNode(dtd.m_pSegSourceElement);
    pTransUnit->AddChildOrdered(pSegSource);
    // With sub-flows, the unit's own text is a segment too, or only the sub-flows would be offered.
    // A sentence in a block of its own is a segment too, so that the block's tags stand outside it.
    if (!aBreaks.empty() || (bTextHasLetter && (bSubFlow || HasEdgeCodes(unit))))
    {
        tcElement* pMrk = nullptr;
        tcAttribute* pMtype = nullptr;
        tcAttribute* pMid = nullptr;
        EnsureMrkKind(pMrk, pMtype, pMid);
        int nCounter = 1;
        WalkSegments(unit, aBreaks, aLengths, false, bSubFlow, &nCounter, ctx.pRules, pTransUnit,
                     [&](int nNumber, const wxString& sSegment)
                     {
                         if ((nNumber & 0xF) == 0)
                             unitProgress(0.5 + 0.5 * nNumber / static_cast<double>(aBreaks.size() + 1));
                         // The codes and blanks around the sentence stay in the seg-source, beside
                         // its mrk: the translator, the memory and the look-up see the sentence.
                         tcNode* pSegment = AddSegmentMarker(nNumber, sSegment, pSegSource, pMrk, pMtype, pMid);
                         if (pSegment && tMoveSentenceEdgesOut(ctx.pDoc, pSegment))
                             AddMemoryMatches(pTransUnit, pSegment->GenerateXMLChildren(true, true), nNumber);
                         else
                             AddMemoryMatches(pTransUnit, sSegment, nNumber);
                     });
        return;
    }

    // With sub-flows the unsegmented markup is written anew; otherwise it is the source's own,
    // copied node by node rather than parsed a second time.
    if (bSubFlow)
    {
        sMarkup.clear();
        int nCounter = 1;
        for (const auto& pChild : unit)
            pChild->GenerateXLIFF(-1, -1, true, &nCounter, &sMarkup, nullptr, nullptr, ctx.pRules, pTransUnit);
        ParseInto(pSegSource, sMarkup);
    }
    else if (!pSegSource || !pSource || !pSegSource->CloneTree(pSource))
    {
        ParseInto(pSegSource, sMarkup);
    }
    if (bTextHasLetter)
        AddMemoryMatches(pTransUnit, sMarkup, -1);
}

tcNode* AddSegmentMarker(int nNumber, const wxString& sMarkup, tcNode* pSegSource, tcElement* pMrkElement,
                         tcAttribute* pMtypeAttr, tcAttribute* pMidAttr)
{
    tcNode* pMrk = NewNode(pMrkElement);
    if (!pMrk || !pSegSource)
        return nullptr;
    pSegSource->AddChildLast(pMrk);
    ParseInto(pMrk, sMarkup);
    pMrk->SetAttributeRawByString(pMtypeAttr, L"seg", false, L",");
    pMrk->SetAttributeRawByString(pMidAttr, FormatInt(nNumber), false, L",");
    return pMrk;
}

void AddMemoryMatches(tcNode* pTransUnit, const wxString& sText, int nNumber)
{
    SWriterContext& ctx = Context();
    if (!ctx.pMemory || !pTransUnit || !ctx.pXLIFFDTD)
        return;
    // A sentence after the first starts with the blank that separated it from the one before; the
    // blanks around a sentence are no part of it, and with them a known sentence never scored full.
    const wxString sLookup = wxString(sText).Strip(wxString::both);
    if (ctx.pLookups)
    {
        ctx.pLookups->Submit(sLookup);
        ++ctx.nLookupsAsked;
        ctx.aPendingMatches.push_back({pTransUnit, nNumber, ctx.bExactOnly});
        return;
    }
    WriteMemoryMatches(pTransUnit, ctx.pMemory->LookupTranslations(sLookup, ctx.sLookupLanguage), nNumber,
                       ctx.bExactOnly);
}

void WriteMemoryMatches(tcNode* pTransUnit, const std::vector<CVRMemDocMatch>& aFound, int nNumber, bool bExactOnly)
{
    SWriterContext& ctx = Context();
    if (!pTransUnit || !ctx.pXLIFFDTD)
        return;
    std::vector<CVRMemDocMatch> aListingMatches;
    if (bExactOnly)
        aListingMatches = ScoredAsListing(aFound, FindLookedUpSegment(pTransUnit, nNumber));
    const std::vector<CVRMemDocMatch>& aMatches = bExactOnly ? aListingMatches : aFound;
    const SXLIFFDTD& dtd = *ctx.pXLIFFDTD;
    if (!dtd.m_pAltTransMatchQualityAttr)
        tAssert("Convertor_segment", kAssertNoMatchQualityAttr, "m_pXLIFFDTD->m_pAltTransMatchQualityAttr");
    if (!dtd.m_pAltTransLangAttr)
        tAssert("Convertor_segment", kAssertNoAltTransLangAttr, "m_pXLIFFDTD->m_pAltTransLangAttr");

    // The project keeps the proposals a translator can use; the pre-fill below chooses from all.
    for (const size_t nMatch :
         tMatchesToStore(aMatches, ctx.sTargetLanguage, tStoredMatchFloor(ctx.nThreshold), kStoredMatchesMax))
    {
        const CVRMemDocMatch& match = aMatches[nMatch];
        tcNode* pAltTrans = NewNode(dtd.m_pAltTransElement);
        if (!pAltTrans)
            continue;
        pAltTrans->SetAttributeDisplayByString(dtd.m_pAltTransLangAttr, match.m_sLanguage);
        pAltTrans->SetAttributeDisplayByString(dtd.m_pAltTransMatchQualityAttr, FormatInt(match.m_nScore));
        if (nNumber != -1)
            pAltTrans->SetAttributeDisplayByString(dtd.m_pAltTransMidAttr, FormatInt(nNumber));
        tcNode* pSource = NewNode(dtd.m_pSourceElement);
        ParseInto(pSource, match.m_sSource);
        tcNode* pTarget = NewNode(dtd.m_pTargetElement);
        ParseInto(pTarget, match.m_sTarget);
        // Offered as the text it shows: a memory is shared, and what it holds beyond codes is no markup
        // of this document.
        tMakeProposalSafe(pTarget);
        pAltTrans->AddChildOrdered(pSource);
        pAltTrans->AddChildOrdered(pTarget);
        pTransUnit->AddChildLast(pAltTrans);
    }

    if (ctx.nThreshold < 0)
        return;
    // The first of equal top scores wins; a proposal in another language than the target's never
    // fills the target, whatever its score.
    const CVRMemDocMatch* pBest = nullptr;
    int nBestScore = 0;
    for (const CVRMemDocMatch& match : aMatches)
    {
        if (match.m_nScore > nBestScore && tIsSameLanguageOrVariant(match.m_sLanguage, ctx.sTargetLanguage))
        {
            nBestScore = match.m_nScore;
            pBest = &match;
        }
    }
    // A listing's text is code and program output, where a near sentence is a wrong one.
    if (!pBest || nBestScore < ctx.nThreshold || (bExactOnly && nBestScore < 100))
        return;

    const int nTargetID = dtd.m_pTargetElement ? dtd.m_pTargetElement->GetID() : -1;
    tcNode* pTarget = pTransUnit->GetNthChildOfElementType(nTargetID, 0);
    if (!pTarget)
    {
        pTarget = NewNode(dtd.m_pTargetElement);
        if (!pTarget)
            return;
        pTransUnit->AddChildOrdered(pTarget);
    }
    // While the look-ups run on workers, the unit before this one is done.
    if (ctx.pLookups)
        SettleUnit(ctx, pTransUnit);
    // A pre-filled target is a proposal still to be confirmed, and says where it came from.
    const wxString sQualifier = nBestScore >= 100 ? L"exact-match" : L"fuzzy-match";
    if (nNumber == -1)
    {
        FillWithCodes(pTarget, pBest->m_sTarget, FindLookedUpSegment(pTransUnit, -1), pTransUnit);
        if (dtd.m_pTargetStateAttr && dtd.m_pTargetStateQualifierAttr)
        {
            pTarget->SetAttributeDisplayByString(dtd.m_pTargetStateAttr, kszPrefilledState);
            pTarget->SetAttributeDisplayByString(dtd.m_pTargetStateQualifierAttr, sQualifier);
        }
        return;
    }
    tcElement* pMrkElement = nullptr;
    tcAttribute* pMtype = nullptr;
    tcAttribute* pMid = nullptr;
    EnsureMrkKind(pMrkElement, pMtype, pMid);
    tcNode* pMrk = NewNode(pMrkElement);
    if (!pMrk)
        return;
    pTarget->AddChildLast(pMrk);
    FillWithCodes(pMrk, pBest->m_sTarget, FindLookedUpSegment(pTransUnit, nNumber), pTransUnit);
    pMrk->SetAttributeRawByString(pMtype, L"seg", false, L",");
    pMrk->SetAttributeRawByString(pMid, FormatInt(nNumber), false, L",");
    // A unit of many segments gets its blanks and is read for its state once, not once for each
    // pre-filled segment.
    if (ctx.pLookups)
        ctx.filled.pMirrorTarget = pTarget;
    else
        tMirrorSegmentGaps(ctx.pDoc, pTarget, FindLookedUpSegment(pTransUnit, -1));
    if (dtd.m_pMrkStateAttr && dtd.m_pMrkStateQualifierAttr)
    {
        pMrk->SetAttributeDisplayByString(dtd.m_pMrkStateAttr, kszPrefilledState);
        pMrk->SetAttributeDisplayByString(dtd.m_pMrkStateQualifierAttr, sQualifier);
        if (ctx.pLookups)
            ctx.filled.bState = true;
        else
            UpdateUnitState(dtd, ctx.pDoc, pTransUnit);
    }
}
