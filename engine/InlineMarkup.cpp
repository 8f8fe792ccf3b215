#include "engine/InlineMarkup.h"

#include "engine/CodeIdentity.h"
#include "varnak/include/tXMLText.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcNode.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
// The value of an attribute in the start tag at nTag ("<" there) of escaped XML; empty when the
// tag has none. Values are compared as written: the ids of one unit's codes are plain tokens.
wxString TagAttribute(const std::wstring& s, size_t nTag, const wchar_t* szName)
{
    const size_t nClose = s.find(L'>', nTag);
    const std::wstring sTag = s.substr(nTag, nClose == std::wstring::npos ? std::wstring::npos : nClose - nTag);
    const std::wstring sName = std::wstring(L" ") + szName + L"=";
    const size_t nAt = sTag.find(sName);
    if (nAt == std::wstring::npos || nAt + sName.size() >= sTag.size())
        return wxString();
    const wchar_t cQuote = sTag[nAt + sName.size()];
    const size_t nValue = nAt + sName.size() + 1;
    const size_t nEnd = sTag.find(cQuote, nValue);
    return nEnd == std::wstring::npos ? wxString() : wxString(sTag.substr(nValue, nEnd - nValue));
}

// pNode when it is a text of blanks only (or empty), else null.
const tcText* BlankText(const tcNode* pNode)
{
    if (!pNode->IsClass(NODE_TEXTNODE))
        return nullptr;
    const tcText* pText = static_cast<const tcText*>(pNode);
    const wxString& s = pText->GetText();
    return std::all_of(s.begin(), s.end(), [](wxUniChar c) { return std::iswspace(static_cast<wint_t>(c.GetValue())); })
               ? pText
               : nullptr;
}

// The wrappers StripInlineMarkup removes: the segment markup, whose codes hold the document's own
// markup.
bool IsCodeWrapper(int nWrapper)
{
    return nWrapper >= 0 && tIsNativeCode(kaszSegmentMarkup[nWrapper]);
}

bool IsSubWrapper(int nWrapper)
{
    return nWrapper >= 0 && kaszSegmentMarkup[nWrapper] == std::wstring_view(L"sub");
}

// The wrapper whose name starts at nPos and ends at a character for which bEnd says yes, or -1.
template <typename F> int WrapperAt(const std::wstring& s, size_t nPos, F bEnd, size_t& nNameEnd)
{
    for (size_t i = 0; i < std::size(kaszSegmentMarkup); ++i)
    {
        const std::wstring_view sName = kaszSegmentMarkup[i];
        if (s.compare(nPos, sName.size(), sName) == 0 && nPos + sName.size() < s.size() && bEnd(s[nPos + sName.size()]))
        {
            nNameEnd = nPos + sName.size();
            return static_cast<int>(i);
        }
    }
    return -1;
}

tcNode* CopyOf(tcDocument* pDoc, const tcNode* pSource)
{
    return tCopyElementInto(pDoc, pSource);
}

// Whether nothing but codes and blanks comes before pCode in its segment.
// Whether only blanks and codes stand between the code and its parent's start (bBefore) or end.
bool StandsBeyondText(const tcNode* pCode, bool bBefore)
{
    const tcNode* pParent = pCode->GetParent();
    if (!pParent)
        return false;
    const auto& apChildren = pParent->GetChildren();
    const auto standsAlone = [pCode](auto itBegin, auto itEnd)
    {
        for (auto it = itBegin; it != itEnd; ++it)
        {
            const tcNode* pSibling = *it;
            if (pSibling == pCode)
                return true;
            if (pSibling->IsClass(NODE_TEXTNODE))
            {
                const wxString& sText = static_cast<const tcText*>(pSibling)->GetText();
                if (std::any_of(sText.begin(), sText.end(), [](wxUniChar c) { return !std::iswspace(c); }))
                    return false;
            }
            else if (!tIsNativeCode(pSibling))
                return false;
        }
        return false;
    };
    return bBefore ? standsAlone(apChildren.begin(), apChildren.end())
                   : standsAlone(apChildren.rbegin(), apChildren.rend());
}

bool StandsBeforeText(const tcNode* pCode)
{
    return StandsBeyondText(pCode, true);
}

// A code with text on neither side only wraps the segment (a paragraph's tags), one with text on
// both sides stands inside the sentence.
bool StandsAfterText(const tcNode* pCode)
{
    return StandsBeyondText(pCode, false);
}

// Whether pTarget is already a copy of pSource as the project writes it, attributes and all.
bool IsCopyOf(const tcNode* pTarget, const tcNode* pSource)
{
    const bool bSameKind = pTarget->GetDTD() == pSource->GetDTD()
                               ? pTarget->GetElement() == pSource->GetElement()
                               : pTarget->GetElementName() == pSource->GetElementName();
    return bSameKind && pTarget->GenerateXML() == pSource->GenerateXML();
}

// What a code is, independent of the tool that wrote it (CodeIdentity.h): a memory's
// "<bpt i=\"1\">&lt;b&gt;</bpt>" and a project's "<bpt id=\"1\" ctype=\"bold\"><![CDATA[<b>]]></bpt>" are
// the same code.
struct SCode
{
    const tcNode* pNode = nullptr;
    // Its native markup trimmed; its pair value within the segment ("i" in memories, "id" in
    // projects), empty for codes that pair with nothing here.
    SCodeIdentity code;
    // The native tag's lower-case name without a trailing number (a tool that numbers its tags
    // writes "<b0>" for "<b>").
    wxString sTagName;
    // Text stands before it and after it in the segment.
    bool bInside = false;
};

wxString NativeTagName(const wxString& sNative)
{
    size_t i = 0;
    while (i < sNative.length() && (sNative[i] == L'<' || sNative[i] == L'/'))
        ++i;
    if (i == 0)
        return wxString();
    size_t nEnd = i;
    while (nEnd < sNative.length() && (std::iswalnum(static_cast<wint_t>(sNative[nEnd].GetValue())) || sNative[nEnd] == L':' ||
                                       sNative[nEnd] == L'-' || sNative[nEnd] == L'_'))
        ++nEnd;
    size_t nNameEnd = nEnd;
    while (nNameEnd > i + 1 && std::iswdigit(static_cast<wint_t>(sNative[nNameEnd - 1].GetValue())))
        --nNameEnd;
    return sNative.substr(i, nNameEnd - i).Lower();
}

SCode DescribeCode(const tcNode* pNode)
{
    SCode code;
    code.pNode = pNode;
    code.code = tCodeIdentity(pNode);
    code.code.sNative.Trim(true).Trim(false);
    code.sTagName = NativeTagName(code.code.sNative);
    code.bInside = !StandsBeforeText(pNode) && !StandsAfterText(pNode);
    return code;
}

// Which codes wrap the segment's whole text: a code alone or with its partner outside the segment
// that stands before or after all text, and a pair whose opening stands before all text and whose
// closing stands after it.
std::vector<bool> WrappingCodes(const std::vector<SCode>& aCodes)
{
    std::vector<bool> abWraps(aCodes.size(), false);
    for (size_t i = 0; i < aCodes.size(); ++i)
    {
        const SCode& code = aCodes[i];
        if (code.bInside)
            continue;
        const bool bBefore = StandsBeforeText(code.pNode);
        const bool bAfter = StandsAfterText(code.pNode);
        if (code.code.sPair.empty() || code.code.eSide == teCodeSide::Alone)
        {
            abWraps[i] = true;
            continue;
        }
        for (size_t k = 0; k < aCodes.size(); ++k)
        {
            const SCode& other = aCodes[k];
            if (k == i || !tSameCode(other.code, code.code, kCodePairing) || other.code.eSide == code.code.eSide ||
                other.code.eSide == teCodeSide::Alone)
                continue;
            abWraps[i] = code.code.eSide == teCodeSide::Open ? bBefore && StandsAfterText(other.pNode)
                                                               : bAfter && StandsBeforeText(other.pNode);
            break;
        }
    }
    return abWraps;
}

// For every target code the index of the source code it stands for, or -1. A code is matched by
// what it is before where it stands: the same code, then the same native tag, then the partner of
// a matched code, then the same tag name, and only then the next free code of its side, preferring
// codes inside the sentence to those around it. Each source code serves once, to a code of its side.
std::vector<int> MatchCodes(const std::vector<SCode>& aSource, const std::vector<SCode>& aTarget)
{
    std::vector<int> aMatch(aTarget.size(), -1);
    std::vector<bool> abUsed(aSource.size(), false);
    const auto pass = [&](auto fits)
    {
        for (size_t j = 0; j < aTarget.size(); ++j)
        {
            if (aMatch[j] >= 0)
                continue;
            for (size_t i = 0; i < aSource.size(); ++i)
            {
                if (abUsed[i] || !tSameCode(aSource[i].code, aTarget[j].code, kCodeSide) ||
                    !fits(aSource[i], aTarget[j], j))
                    continue;
                aMatch[j] = static_cast<int>(i);
                abUsed[i] = true;
                break;
            }
        }
    };
    // The source code that the partner of target code j stands for, or null.
    const auto partnerSource = [&](size_t j) -> const SCode*
    {
        const SCodeIdentity& t = aTarget[j].code;
        if (t.sPair.empty() || t.eSide == teCodeSide::Alone)
            return nullptr;
        for (size_t k = 0; k < aTarget.size(); ++k)
        {
            const SCodeIdentity& other = aTarget[k].code;
            if (k != j && aMatch[k] >= 0 && tSameCode(other, t, kCodePairing) && other.eSide != t.eSide &&
                other.eSide != teCodeSide::Alone)
                return &aSource[static_cast<size_t>(aMatch[k])];
        }
        return nullptr;
    };
    // Pair values compare within one text: the source's partner of the match's partner.
    const auto pairsWithMatch = [&](const SCode& s, const SCode&, size_t j)
    {
        const SCode* pPartner = partnerSource(j);
        return pPartner && !s.code.sPair.empty() && tSameCode(s.code, pPartner->code, kCodePairing);
    };

    // Equal code: kind, side, pair value and native markup.
    pass([](const SCode& s, const SCode& t, size_t) { return tSameCode(s.code, t.code, kCodeAllParts); });
    // Same native tag: native markup, any kind.
    pass([](const SCode& s, const SCode& t, size_t)
         { return !t.code.sNative.empty() && tSameCode(s.code, t.code, kCodeNative); });
    pass(pairsWithMatch);
    pass([](const SCode& s, const SCode& t, size_t) { return !t.sTagName.empty() && s.sTagName == t.sTagName; });
    pass(pairsWithMatch);
    // The rest by side and order, first onto the sentence's own codes, then onto those around it.
    pass([&](const SCode& s, const SCode&, size_t j) { return s.bInside && !partnerSource(j); });
    pass(pairsWithMatch);
    pass([&](const SCode&, const SCode&, size_t j) { return !partnerSource(j); });
    pass(pairsWithMatch);
    return aMatch;
}

// Replaces every hi element below pNode by its content: a memory's highlighting is no code of the
// segment, and its words are the translation's.
void UnwrapHighlights(tcDocument* pDoc, tcNode* pNode)
{
    for (int i = 0; i < pNode->GetNumChildren(); ++i)
    {
        tcNode* pChild = pNode->GetChild(i);
        if (!pChild->IsElementNode() || tIsNativeCode(pChild))
            continue;
        UnwrapHighlights(pDoc, pChild);
        if (pChild->GetElementName() == L"hi")
            i = tUnwrapNode(pDoc, pChild) - 1;
    }
}

// Characters that are each a word: CJK ideographs, hiragana, katakana (with their half-width forms).
bool IsIdeograph(wchar_t c)
{
    const auto n = static_cast<uint32_t>(c);
    return (n >= 0x3040 && n <= 0x30FF) || (n >= 0x31F0 && n <= 0x31FF) || (n >= 0x3400 && n <= 0x4DBF) ||
           (n >= 0x4E00 && n <= 0x9FFF) || (n >= 0xF900 && n <= 0xFAFF) || (n >= 0xFF66 && n <= 0xFF9F) ||
           (n >= 0x20000 && n <= 0x3FFFF);
}

// Letters, digits and the combining marks that belong to the letter before them.
bool IsWordCharacter(wchar_t c)
{
    const auto n = static_cast<uint32_t>(c);
    return std::iswalnum(static_cast<wint_t>(c)) != 0 || (n >= 0x0300 && n <= 0x036F) ||
           (n >= 0x1AB0 && n <= 0x1AFF) || (n >= 0x1DC0 && n <= 0x1DFF) || (n >= 0x20D0 && n <= 0x20FF) ||
           (n >= 0xFE20 && n <= 0xFE2F);
}

// Whether the character at nPos, standing between two word characters, keeps them one word.
bool JoinsAt(const std::wstring& s, size_t nPos)
{
    switch (s[nPos])
    {
    case L'\'':
    case L'\u2019': // right single quotation mark, the typographic apostrophe
    case L'\u02BC': // modifier letter apostrophe
    case L'-':
    case L'\u2010': // hyphen
    case L'\u2011': // non-breaking hyphen
    case L'_':
        return true;
    case L'.':
    case L',':
        // Decimal and thousands separators; after a full stop a new sentence begins.
        return nPos > 0 && std::iswdigit(static_cast<wint_t>(s[nPos - 1])) &&
               std::iswdigit(static_cast<wint_t>(s[nPos + 1]));
    default:
        return false;
    }
}
} // namespace

int CountWords(const wxString& sText)
{
    const std::wstring s = sText.ToStdWstring();
    int nWords = 0;
    bool bInWord = false;
    for (size_t i = 0; i < s.size(); ++i)
    {
        const wchar_t c = s[i];
        if (IsIdeograph(c))
        {
            ++nWords;
            bInWord = false;
        }
        else if (IsWordCharacter(c))
        {
            if (!bInWord)
                ++nWords;
            bInWord = true;
        }
        else if (!bInWord || i + 1 >= s.size() || !IsWordCharacter(s[i + 1]) || IsIdeograph(s[i + 1]) ||
                 !JoinsAt(s, i))
            bInWord = false;
    }
    return nWords;
}

std::vector<wxString> TextOutsideCodes(const wxString& sXML)
{
    const std::wstring s = sXML.ToStdWstring();
    std::vector<wxString> asRuns;
    std::wstring sRun;
    const auto endRun = [&]()
    {
        if (!sRun.empty())
            asRuns.emplace_back(sRun);
        sRun.clear();
    };
    // Depth inside codes and notes: nothing there is text of the segment.
    int nHidden = 0;
    size_t i = 0;
    while (i < s.size())
    {
        if (s[i] != L'<')
        {
            const size_t nNext = std::min(s.find(L'<', i), s.size());
            if (nHidden == 0)
                sRun += tUnescapeXMLCharacters(wxString(s.substr(i, nNext - i))).ToStdWstring();
            i = nNext;
            continue;
        }
        if (s.compare(i, 9, L"<![CDATA[") == 0)
        {
            const size_t nClose = std::min(s.find(L"]]>", i + 9), s.size());
            if (nHidden == 0)
                sRun.append(s, i + 9, nClose - std::min(nClose, i + 9));
            i = nClose + 3;
            continue;
        }
        const wchar_t* szClose = s.compare(i, 4, L"<!--") == 0 ? L"-->" : s.compare(i, 2, L"<?") == 0 ? L"?>" : L">";
        const size_t nClose = s.find(szClose, i + 1);
        if (nClose == std::wstring::npos)
            break;
        if (szClose[1] == 0)
        {
            const bool bEnd = s[i + 1] == L'/';
            const size_t nName = i + (bEnd ? 2 : 1);
            size_t nNameEnd = nName;
            while (nNameEnd < nClose && s[nNameEnd] != L'/' && !std::iswspace(static_cast<wint_t>(s[nNameEnd])))
                ++nNameEnd;
            const std::wstring sName = s.substr(nName, nNameEnd - nName);
            const bool bCode = tIsNativeCode(sName);
            if (bCode && nHidden == 0)
                endRun();
            const bool bEmpty = s[nClose - 1] == L'/';
            if (!bEmpty && (bCode || sName == L"note"))
                nHidden = std::max(0, nHidden + (bEnd ? -1 : 1));
        }
        i = nClose + wcslen(szClose);
    }
    endRun();
    return asRuns;
}

bool HasVisibleText(const wxString& sXML)
{
    for (const wxString& sRun : TextOutsideCodes(sXML))
        for (const wxUniChar c : sRun)
            if (!std::iswspace(static_cast<wint_t>(c.GetValue())))
                return true;
    return false;
}

SSegmentPiece::Kind tSegmentPieceKind(const wxString& sElementName)
{
    if (sElementName == L"bpt")
        return SSegmentPiece::Kind::Open;
    if (sElementName == L"ept")
        return SSegmentPiece::Kind::Close;
    // Every other code stands for markup without a partner inside the segment.
    if (tIsInlineCode(sElementName.ToStdWstring()))
        return SSegmentPiece::Kind::Alone;
    return SSegmentPiece::Kind::Content;
}

bool tSentenceRange(const std::vector<SSegmentPiece>& aPieces, size_t& nFirst, size_t& nLast)
{
    using Kind = SSegmentPiece::Kind;
    const size_t n = aPieces.size();
    nFirst = nLast = 0;
    size_t nFirstContent = n;
    size_t nLastContent = 0;
    for (size_t i = 0; i < n; ++i)
        if (aPieces[i].eKind == Kind::Content)
        {
            nFirstContent = std::min(nFirstContent, i);
            nLastContent = i;
        }
    if (nFirstContent == n)
        return false;

    // Partners: by id where the codes have one, by nesting where they have none.
    std::vector<size_t> aPartner(n, n);
    std::vector<size_t> aOpen;
    for (size_t i = 0; i < n; ++i)
    {
        if (aPieces[i].eKind == Kind::Open)
            aOpen.push_back(i);
        else if (aPieces[i].eKind == Kind::Close)
            for (size_t k = aOpen.size(); k-- > 0;)
                if (aPieces[aOpen[k]].sPairId == aPieces[i].sPairId)
                {
                    aPartner[i] = aOpen[k];
                    aPartner[aOpen[k]] = i;
                    aOpen.erase(aOpen.begin() + static_cast<std::ptrdiff_t>(k));
                    break;
                }
    }

    // The edges shrink until every code left out has its partner left out too.
    size_t nPrefix = nFirstContent;
    size_t nSuffix = nLastContent + 1;
    const auto isOutside = [&](size_t i)
    {
        const Kind eKind = aPieces[i].eKind;
        if (eKind == Kind::Blank || eKind == Kind::Alone)
            return true;
        if (eKind == Kind::Content)
            return false;
        return aPartner[i] == n || aPartner[i] < nPrefix || aPartner[i] >= nSuffix;
    };
    for (bool bChanged = true; bChanged;)
    {
        bChanged = false;
        for (size_t i = 0; i < nPrefix; ++i)
            if (!isOutside(i))
            {
                nPrefix = i;
                bChanged = true;
                break;
            }
        for (size_t i = n; i-- > nSuffix;)
            if (!isOutside(i))
            {
                nSuffix = i + 1;
                bChanged = true;
                break;
            }
    }
    nFirst = nPrefix;
    nLast = nSuffix;
    return true;
}

bool tMoveSentenceEdgesOut(tcDocument* pDoc, tcNode* pSegment)
{
    tcNode* pParent = pSegment ? pSegment->GetParent() : nullptr;
    if (!pDoc || !pParent)
        return false;
    std::vector<SSegmentPiece> aPieces;
    for (const tcNode* pChild : pSegment->GetChildren())
    {
        if (pChild->IsClass(NODE_TEXTNODE))
        {
            aPieces.push_back(
                {BlankText(pChild) ? SSegmentPiece::Kind::Blank : SSegmentPiece::Kind::Content, wxString()});
        }
        else if (pChild->IsElementNode())
            aPieces.push_back({tSegmentPieceKind(pChild->GetElementName()), pChild->GetAttributeSByName(L"id")});
        else
            aPieces.push_back({SSegmentPiece::Kind::Content, wxString()});
    }
    size_t nFirst = 0;
    size_t nLast = 0;
    if (!tSentenceRange(aPieces, nFirst, nLast))
        return false;

    // The blanks at the edges of the sentence's first and last text become texts of their own.
    const auto splitBlanks = [pDoc, pSegment](size_t nIndex, bool bLeading) -> bool
    {
        tcNode* pChild = pSegment->GetChild(static_cast<int>(nIndex));
        if (!pChild->IsClass(NODE_TEXTNODE))
            return false;
        tcText* pText = static_cast<tcText*>(pChild);
        const wxString& sText = pText->GetText();
        size_t nCut = 0;
        if (bLeading)
            while (nCut < sText.length() && std::iswspace(static_cast<wint_t>(sText[nCut].GetValue())))
                ++nCut;
        else
        {
            nCut = sText.length();
            while (nCut > 0 && std::iswspace(static_cast<wint_t>(sText[nCut - 1].GetValue())))
                --nCut;
        }
        if (nCut == 0 || nCut == sText.length())
            return false;
        tcText* pBlank = pDoc->AllocateTextNode(bLeading ? sText.Left(nCut) : sText.Mid(nCut));
        pText->SetText(bLeading ? sText.Mid(nCut) : sText.Left(nCut));
        return pSegment->InsertChild(pBlank, static_cast<int>(bLeading ? nIndex : nIndex + 1));
    };
    // The trailing split first: it leaves the indexes before it as they are, and its blank stands
    // at nLast, outside.
    splitBlanks(nLast - 1, false);
    if (splitBlanks(nFirst, true))
    {
        ++nFirst;
        ++nLast;
    }

    const int nChildren = pSegment->GetNumChildren();
    if (nFirst == 0 && nLast == static_cast<size_t>(nChildren))
        return false;
    // The segment is most often the one just added to a seg-source of many: it is looked for from the
    // end, which keeps a unit of thousands of segments from costing the square of their number.
    const std::vector<tcNode*>& apSiblings = pParent->GetChildren();
    const auto itSegment = std::find(apSiblings.rbegin(), apSiblings.rend(), pSegment);
    int nAt = static_cast<int>(apSiblings.rend() - itSegment) - 1;
    for (size_t i = 0; i < nFirst; ++i)
        pParent->InsertChild(pSegment->RemoveChildByIndex(0), nAt++);
    const int nTrailing = nChildren - static_cast<int>(nLast);
    for (int i = 0; i < nTrailing; ++i)
        pParent->InsertChild(pSegment->RemoveChildByIndex(pSegment->GetNumChildren() - 1), nAt + 1);
    return true;
}

void tMirrorSegmentGaps(tcDocument* pDoc, tcNode* pTarget, const tcNode* pSegSource)
{
    if (!pDoc || !pTarget || !pSegSource)
        return;
    const auto isMrk = [](const tcNode* pNode) { return pNode->IsElementNode() && pNode->GetElementName() == L"mrk"; };
    if (std::none_of(pTarget->GetChildren().begin(), pTarget->GetChildren().end(), isMrk))
        return;
    // The blanks before each source segment, back to the segment before it, by mid (the first of a
    // mid that stands twice). A unit of thousands of segments is mirrored once per pre-filled one.
    std::unordered_map<std::wstring, wxString> mapGaps;
    bool bAnyGap = false;
    wxString sGap;
    for (const tcNode* pChild : pSegSource->GetChildren())
    {
        if (isMrk(pChild))
        {
            bAnyGap |= !sGap.empty();
            mapGaps.emplace(pChild->GetAttributeSByName(L"mid").ToStdWstring(), sGap);
            sGap.clear();
        }
        else if (const tcText* pBlank = BlankText(pChild))
            sGap += pBlank->GetText();
    }
    // A unit written before the blanks stood between its segments keeps its target as it is.
    if (!bAnyGap)
        return;
    // The children are taken off from the end and put back in one pass: inserting in the middle of
    // thousands of them would cost per sibling.
    std::vector<tcNode*> apKept;
    apKept.reserve(static_cast<size_t>(pTarget->GetNumChildren()));
    while (pTarget->GetNumChildren() > 0)
    {
        tcNode* pChild = pTarget->RemoveChildByIndex(pTarget->GetNumChildren() - 1);
        if (BlankText(pChild))
            pDoc->DeleteTreeFromMem(pChild);
        else
            apKept.push_back(pChild);
    }
    bool bFirst = true;
    for (auto it = apKept.rbegin(); it != apKept.rend(); ++it)
    {
        tcNode* pChild = *it;
        if (isMrk(pChild))
        {
            if (!bFirst)
            {
                const auto itGap = mapGaps.find(pChild->GetAttributeSByName(L"mid").ToStdWstring());
                if (itGap != mapGaps.end() && !itGap->second.empty())
                    pTarget->AddChildLast(pDoc->AllocateTextNode(itGap->second));
            }
            bFirst = false;
        }
        pTarget->AddChildLast(pChild);
    }
}

wxString TrimEdgeCodes(const wxString& sXML)
{
    if (!HasVisibleText(sXML))
        return wxString();
    const std::wstring s = sXML.ToStdWstring();
    // The top-level pieces: text (a CDATA section included) and whole elements, with their ends.
    struct SPiece
    {
        size_t nStart, nEnd;
        bool bText;
    };
    std::vector<SPiece> aPieces;
    std::vector<SSegmentPiece> aKinds;
    // The end of the markup item at i ("<" there): a tag, a CDATA section, a comment or a PI.
    const auto itemEnd = [&s](size_t i, bool& bStart, bool& bEnd, bool& bEmpty)
    {
        bStart = bEnd = bEmpty = false;
        const wchar_t* szClose = s.compare(i, 9, L"<![CDATA[") == 0 ? L"]]>"
                                 : s.compare(i, 4, L"<!--") == 0   ? L"-->"
                                 : s.compare(i, 2, L"<?") == 0     ? L"?>"
                                                                   : nullptr;
        if (szClose)
        {
            const size_t nClose = s.find(szClose, i + 2);
            return nClose == std::wstring::npos ? s.size() : nClose + wcslen(szClose);
        }
        wchar_t cQuote = 0;
        size_t k = i + 1;
        for (; k < s.size(); ++k)
        {
            if (cQuote)
                cQuote = s[k] == cQuote ? 0 : cQuote;
            else if (s[k] == L'"' || s[k] == L'\'')
                cQuote = s[k];
            else if (s[k] == L'>')
                break;
        }
        bEnd = i + 1 < s.size() && s[i + 1] == L'/';
        bEmpty = !bEnd && k < s.size() && s[k - 1] == L'/';
        bStart = !bEnd && !bEmpty;
        return std::min(k + 1, s.size());
    };
    size_t i = 0;
    while (i < s.size())
    {
        if (s[i] != L'<' || s.compare(i, 9, L"<![CDATA[") == 0)
        {
            bool bStart, bEnd, bEmpty;
            const size_t nEnd = s[i] == L'<' ? itemEnd(i, bStart, bEnd, bEmpty) : std::min(s.find(L'<', i), s.size());
            aPieces.push_back({i, nEnd, true});
            const bool bBlank = s[i] != L'<' && std::all_of(s.begin() + i, s.begin() + nEnd, [](wchar_t c)
                                                            { return std::iswspace(static_cast<wint_t>(c)); });
            aKinds.push_back({bBlank ? SSegmentPiece::Kind::Blank : SSegmentPiece::Kind::Content, wxString()});
            i = nEnd;
            continue;
        }
        size_t nNameEnd = i + 1;
        while (nNameEnd < s.size() && s[nNameEnd] != L'>' && s[nNameEnd] != L'/' &&
               !std::iswspace(static_cast<wint_t>(s[nNameEnd])))
            ++nNameEnd;
        const std::wstring sName = s.substr(i + 1, nNameEnd - i - 1);
        bool bStart, bEnd, bEmpty;
        size_t nEnd = itemEnd(i, bStart, bEnd, bEmpty);
        for (int nDepth = bStart ? 1 : 0; nDepth > 0 && nEnd < s.size();)
        {
            const size_t nNext = s.find(L'<', nEnd);
            if (nNext == std::wstring::npos)
            {
                nEnd = s.size();
                break;
            }
            nEnd = itemEnd(nNext, bStart, bEnd, bEmpty);
            nDepth += bStart ? 1 : bEnd ? -1 : 0;
        }
        aPieces.push_back({i, nEnd, false});
        aKinds.push_back({tSegmentPieceKind(sName), TagAttribute(s, i, L"id")});
        i = nEnd;
    }
    size_t nFirst = 0;
    size_t nLast = 0;
    if (!tSentenceRange(aKinds, nFirst, nLast))
        return wxString();
    std::wstring sOut = s.substr(aPieces[nFirst].nStart, aPieces[nLast - 1].nEnd - aPieces[nFirst].nStart);
    // Blanks at the edges of the first and last text pieces (a CDATA section stays as it is).
    if (aPieces[nFirst].bText && sOut.compare(0, 9, L"<![CDATA[") != 0)
    {
        size_t n = 0;
        while (n < sOut.size() && sOut[n] != L'<' && std::iswspace(static_cast<wint_t>(sOut[n])))
            ++n;
        sOut.erase(0, n);
    }
    if (aPieces[nLast - 1].bText && s.compare(aPieces[nLast - 1].nStart, 9, L"<![CDATA[") != 0)
    {
        size_t n = sOut.size();
        while (n > 0 && sOut[n - 1] != L'>' && std::iswspace(static_cast<wint_t>(sOut[n - 1])))
            --n;
        sOut.erase(n);
    }
    return wxString(sOut);
}

void CollectInlineTags(const tcNode* pNode, std::vector<tcNode*>& apTags)
{
    if (!pNode)
        return;
    if (tIsNativeCode(pNode))
    {
        apTags.push_back(const_cast<tcNode*>(pNode));
        return;
    }
    for (const tcNode* pChild : pNode->GetChildren())
        CollectInlineTags(pChild, apTags);
}

void SyncInlineTags(tcDocument* pDoc, tcNode* pTarget, const std::vector<tcNode*>& apSourceTags,
                    std::vector<tcNode*>& apTargetTags, bool bWrapLikeSource)
{
    if (!pDoc || !pTarget)
        return;
    UnwrapHighlights(pDoc, pTarget);
    apTargetTags.clear();
    CollectInlineTags(pTarget, apTargetTags);

    std::vector<SCode> aSource, aTarget;
    for (const tcNode* p : apSourceTags)
        aSource.push_back(DescribeCode(p));
    for (const tcNode* p : apTargetTags)
        aTarget.push_back(DescribeCode(p));
    std::vector<int> aMatch = MatchCodes(aSource, aTarget);
    if (bWrapLikeSource)
    {
        // The codes that wrap the source's whole text wrap the translation's: they are placed anew.
        const std::vector<bool> abWraps = WrappingCodes(aSource);
        for (int& nMatch : aMatch)
            if (nMatch >= 0 && abWraps[static_cast<size_t>(nMatch)])
                nMatch = -1;
    }

    std::vector<bool> abPlaced(apSourceTags.size(), false);
    for (size_t j = 0; j < apTargetTags.size(); ++j)
    {
        tcNode* pOld = apTargetTags[j];
        if (aMatch[j] < 0)
        {
            // A wrap of the memory's lines is the blank it reads as; any other code, put anywhere,
            // would wrap the wrong words.
            tcNode* pParent = pOld->GetParent();
            const int nIndex = pOld->FindOurIndex();
            const bool bWrap = tCodeIdentity(pOld).bWrap;
            pDoc->DeleteTreeFromDoc(pOld);
            if (bWrap && pParent)
                pParent->InsertChild(pDoc->AllocateTextNode(L" "), nIndex);
            continue;
        }
        const tcNode* pSource = apSourceTags[static_cast<size_t>(aMatch[j])];
        abPlaced[static_cast<size_t>(aMatch[j])] = true;
        if (IsCopyOf(pOld, pSource))
            continue;
        tcNode* pParent = pOld->GetParent();
        const int nIndex = pOld->FindOurIndex();
        pDoc->DeleteTreeFromDoc(pOld);
        tcNode* pCopy = CopyOf(pDoc, pSource);
        if (pCopy && pParent)
            pParent->InsertChild(pCopy, nIndex);
    }
    // The source's codes the target lacks: those that open the source before its text open the
    // target too, so that a paragraph or a link still wraps the translation; the rest go at the end.
    int nLeading = 0;
    for (size_t i = 0; i < apSourceTags.size(); ++i)
    {
        if (abPlaced[i])
            continue;
        tcNode* pCopy = CopyOf(pDoc, apSourceTags[i]);
        if (!pCopy)
            continue;
        if (StandsBeforeText(apSourceTags[i]))
            pTarget->InsertChild(pCopy, nLeading++);
        else
            pTarget->AddChildLast(pCopy);
    }
    apTargetTags.clear();
    CollectInlineTags(pTarget, apTargetTags);
}

void StripInlineMarkup(wxString& sText)
{
    const std::wstring s = sText.ToStdWstring();
    struct SOpen
    {
        int nWrapper;
        size_t nBegin;
        size_t nEnd;
        // A sub met directly inside a code may be the document's own tag: it only counts when it
        // closes before the code does.
        bool bTentative;
    };
    std::vector<SOpen> aStack;
    std::vector<std::pair<size_t, size_t>> aRemove;

    size_t i = 0;
    while (i < s.size())
    {
        if (s[i] != L'<')
        {
            ++i;
            continue;
        }
        if (s.compare(i, 9, L"<![CDATA[") == 0)
        {
            const size_t nClose = s.find(L"]]>", i + 9);
            i = nClose == std::wstring::npos ? s.size() : nClose + 3;
            continue;
        }
        size_t nNameEnd = 0;
        if (i + 1 < s.size() && s[i + 1] == L'/')
        {
            const int nWrapper = WrapperAt(
                s, i + 2, [](wchar_t c) { return c == L'>'; }, nNameEnd);
            if (nWrapper < 0)
            {
                ++i;
                continue;
            }
            // The innermost open element of that name is closed when it is on top, or when what
            // lies above it began with a tentative sub, which thereby proves to be the code's text.
            size_t k = aStack.size();
            while (k > 0 && aStack[k - 1].nWrapper != nWrapper)
                --k;
            if (k > 0 && (k == aStack.size() || aStack[k].bTentative))
            {
                aRemove.emplace_back(aStack[k - 1].nBegin, aStack[k - 1].nEnd);
                aRemove.emplace_back(i, nNameEnd + 1);
                aStack.resize(k - 1);
            }
            i = nNameEnd + 1;
            continue;
        }
        const int nWrapper = WrapperAt(
            s, i + 1, [](wchar_t c) { return c == L'>' || c == L'/' || std::iswspace(static_cast<wint_t>(c)) != 0; },
            nNameEnd);
        const size_t nTagEnd = nWrapper < 0 ? std::wstring::npos : s.find(L'>', nNameEnd);
        if (nTagEnd == std::wstring::npos)
        {
            ++i;
            continue;
        }
        const bool bInCode = !aStack.empty() && IsCodeWrapper(aStack.back().nWrapper);
        const bool bEmpty = s[nTagEnd - 1] == L'/';
        if (!bInCode && bEmpty)
            aRemove.emplace_back(i, nTagEnd + 1);
        else if (!bEmpty && (!bInCode || IsSubWrapper(nWrapper)))
            aStack.push_back(SOpen{nWrapper, i, nTagEnd + 1, bInCode});
        i = nTagEnd + 1;
    }
    if (aRemove.empty())
        return;

    std::sort(aRemove.begin(), aRemove.end());
    std::wstring sOut;
    sOut.reserve(s.size());
    size_t nFrom = 0;
    for (const auto& [nBegin, nEnd] : aRemove)
    {
        sOut.append(s, nFrom, nBegin - nFrom);
        nFrom = nEnd;
    }
    sOut.append(s, nFrom, std::wstring::npos);
    sText = wxString(sOut);
}

tcNode* tCopyElementInto(tcDocument* pDoc, const tcNode* pSource)
{
    tcNode* pCopy = pSource->GetDTD() == pDoc->GetDTD() ? pDoc->AllocateElementByID(pSource->GetElementTypeID())
                                                        : pDoc->AllocateElementByName(pSource->GetElementName());
    if (!pCopy)
        return nullptr;
    tcCloneContext context(pDoc, pSource->GetDoc());
    context.bMergeDTDs = pSource->GetDoc() != pDoc;
    pCopy->CloneTree(pSource, &context);
    return pCopy;
}

wxString tCodeText(const tcNode* pNode)
{
    wxString sText;
    for (const tcNode* pChild : pNode->GetChildren())
    {
        if (pChild->IsClass(NODE_TEXTNODE))
            sText += static_cast<const tcText*>(pChild)->GetText();
        else if (pChild->IsClass(NODE_CDATA))
            sText += static_cast<const tcCDATA*>(pChild)->GetText();
        else
            sText += tCodeText(pChild);
    }
    return sText;
}

int tUnwrapNode(tcDocument* pDoc, tcNode* pNode)
{
    tcNode* pParent = pNode->GetParent();
    if (!pParent)
        return 0;
    int nAt = pNode->FindOurIndex();
    while (pNode->GetNumChildren() > 0)
        pParent->InsertChild(pNode->GetChild(0), nAt++);
    pDoc->DeleteTreeFromMem(pNode);
    return nAt;
}
