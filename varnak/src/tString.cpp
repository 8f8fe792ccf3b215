/*
 * Converts text between wxString and UTF-16, UTF-32, UTF-8 and the locale's multibyte encoding,
 * and supplies case mapping, comparison, bounded copying, tokenising, trimming, replacing, HTML
 * escaping, hex coding and a colour brightness test. Values outside Unicode become the replacement
 * character instead of failing. Both teStrcmp forms order text as its UTF-16 code units would
 * sort, not by code point, through U16Order.
 */
#include "varnak/include/tString.h"

#include "varnak/include/tUTF8.h"

#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// The position of a character in the order of UTF-16 code units.
uint32_t U16Order(wchar_t c)
{
    // Only E000–FFFF move, up past every code point, so they sort after the supplementary planes
    // just as their UTF-16 units sort after surrogates: U+FFFD maps to 0x20FFFD and sorts above
    // U+1F600, whose first unit D83D is below FFFD.
    const uint32_t u = static_cast<uint32_t>(c);
    return (u >= 0xE000 && u <= 0xFFFF) ? u + 0x200000 : u;
}

bool IsHexDigit(wchar_t c, int& nValue)
{
    // nValue is set only when the result is true.
    if (c >= L'0' && c <= L'9')
        nValue = c - L'0';
    else if (c >= L'a' && c <= L'f')
        nValue = c - L'a' + 10;
    else if (c >= L'A' && c <= L'F')
        nValue = c - L'A' + 10;
    else
        return false;
    return true;
}

bool IsEntityReference(const wxString& s)
{
    // True for "&name;" with no other "&" or ";" inside: "&amp;" qualifies, "&a;b;" and "&;" do
    // not.
    return s.length() > 2 && s[0] == L'&' && s.Last() == L';' && s.find_first_of(L"&;", 1) == s.length() - 1;
}
} // namespace

// ---- UTF-16 -------------------------------------------------------------------------------------

std::u16string tToU16(const wxString& sText)
{
    // Sized once and written in place: texts are converted by the hundred thousand while a memory
    // loads, and most hold no character beyond the first plane.
    const wchar_t* p = sText.wx_str();
    const size_t n = sText.length();
    size_t nPairs = 0;
    for (size_t i = 0; i < n; ++i)
        nPairs += static_cast<uint32_t>(p[i]) - 0x10000u <= 0xFFFFFu;
    std::u16string sOut(n + nPairs, u'\0');
    char16_t* q = sOut.data();
    if (nPairs == 0)
    {
        // Beyond the last plane there is nothing to pair: the replacement character stands there.
        for (size_t i = 0; i < n; ++i)
        {
            const uint32_t c = static_cast<uint32_t>(p[i]);
            q[i] = static_cast<char16_t>(c > 0xFFFF ? tREPLACEMENT_CHAR : c);
        }
        return sOut;
    }
    for (size_t i = 0; i < n; ++i)
    {
        uint32_t c = static_cast<uint32_t>(p[i]);
        if (c > 0x10FFFF)
            c = tREPLACEMENT_CHAR;
        if (c >= 0x10000)
        {
            // U+1F600 gives 0xF600, so the high unit is 0xD800 + 0x3D = 0xD83D and the low one
            // 0xDC00 + 0x200 = 0xDE00.
            c -= 0x10000;
            *q++ = static_cast<char16_t>(0xD800 + (c >> 10));
            *q++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        }
        else
            *q++ = static_cast<char16_t>(c);
    }
    return sOut;
}

wxString tFromU16(const char16_t* szText, size_t nLen)
{
    if (nLen < 256)
    {
        // A short text without surrogates (nearly every one): widened in one pass that only notes
        // whether a surrogate passed by.
        wchar_t aWide[256];
        bool bSurrogate = false;
        size_t i = 0;
#if defined(__SSE2__) && WCHAR_MAX > 0xFFFF
        // Eight units at a time: every text a document or memory loads passes here.
        const __m128i vZero = _mm_setzero_si128();
        // A unit masked with F800 equals D800 exactly when it lies in D800–DFFF, so each lane of
        // vSeen records whether any surrogate passed.
        const __m128i vMask = _mm_set1_epi16(static_cast<short>(0xF800));
        const __m128i vSurrogate = _mm_set1_epi16(static_cast<short>(0xD800));
        __m128i vSeen = vZero;
        for (; i + 8 <= nLen; i += 8)
        {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(szText + i));
            vSeen = _mm_or_si128(vSeen, _mm_cmpeq_epi16(_mm_and_si128(v, vMask), vSurrogate));
            // Interleaving with zero widens the eight 16-bit units to 32-bit wchar_t, the low four
            // then the high four; this branch exists only where wchar_t holds 32 bits.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(aWide + i), _mm_unpacklo_epi16(v, vZero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(aWide + i + 4), _mm_unpackhi_epi16(v, vZero));
        }
        bSurrogate = _mm_movemask_epi8(vSeen) != 0;
#endif
        for (; i < nLen; ++i)
        {
            const uint32_t c = szText[i];
            aWide[i] = static_cast<wchar_t>(c);
            bSurrogate |= (c & 0xF800u) == 0xD800u;
        }
        // Without surrogates each unit is one wide character, so the widened copy is already the
        // result.
        if (!bSurrogate)
            return wxString(aWide, nLen);
    }
    // Through a small buffer: a short text with surrogates becomes the result in one step, a long one
    // is appended piece by piece to a result sized once.
    wchar_t aBuffer[256];
    wxString sOut;
    size_t i = 0;
    while (i < nLen)
    {
        size_t nBuffered = 0;
        // One place is left for the second half of a pair.
        while (i < nLen && nBuffered < std::size(aBuffer) - 1)
        {
            const uint32_t c = szText[i];
            // A high surrogate followed by a low one joins into one character; an unpaired
            // surrogate is copied as it stands.
            if (tIsSurrogateHi(c) && i + 1 < nLen && tIsSurrogateLo(szText[i + 1]))
            {
                aBuffer[nBuffered++] = static_cast<wchar_t>(tSurrogatePairToChar(c, szText[i + 1]));
                i += 2;
            }
            else
            {
                aBuffer[nBuffered++] = static_cast<wchar_t>(c);
                ++i;
            }
        }
        // With nLen below 256 this always holds after the first load, since a load takes up to 255
        // units, so no sOut is built.
        if (i == nLen && sOut.empty())
            return wxString(aBuffer, nBuffered);
        // Pairs only shrink the text, so nLen is room enough for every load.
        if (sOut.empty())
            sOut.reserve(nLen);
        sOut.append(aBuffer, nBuffered);
    }
    return sOut;
}

wxString tFromU16(const std::u16string& sText)
{
    return tFromU16(sText.data(), sText.size());
}

std::u16string kvWStringToUTF16(const wxString& sText)
{
    return tToU16(sText);
}

wxString kvUTF16ToWString(const char16_t* szText)
{
    if (!szText)
        return wxString();
    // A null pointer gives an empty string; otherwise the text runs to its first zero unit.
    return tFromU16(szText, std::char_traits<char16_t>::length(szText));
}

bool tIsSurrogateHi(uint32_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool tIsSurrogateLo(uint32_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

bool tIsSurrogatePair(uint32_t cHi, uint32_t cLo)
{
    return tIsSurrogateHi(cHi) && tIsSurrogateLo(cLo);
}

char32_t tSurrogatePairToChar(uint32_t cHi, uint32_t cLo)
{
    if (!tIsSurrogatePair(cHi, cLo))
        return tREPLACEMENT_CHAR;
    // D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; units that are not
    // high-then-low give the replacement character.
    return 0x10000 + ((cHi - 0xD800) << 10) + (cLo - 0xDC00);
}

// ---- UTF-32 -------------------------------------------------------------------------------------

wxString tUTF32CharToString(uint32_t c)
{
    return wxString(static_cast<wchar_t>(tIsUnicodeScalar(c) ? c : tREPLACEMENT_CHAR), 1);
}

wxString tUTF32ToStr(const uint32_t* pText, size_t nLen)
{
    std::wstring sOut;
    // A null pointer gives an empty string whatever nLen says.
    if (!pText)
        return wxString();
    sOut.reserve(nLen);
    for (size_t i = 0; i < nLen; ++i)
        sOut += static_cast<wchar_t>(tIsUnicodeScalar(pText[i]) ? pText[i] : tREPLACEMENT_CHAR);
    return wxString(sOut);
}

wxString tUTF32ToStr(const std::u32string& sText)
{
    std::wstring sOut;
    sOut.reserve(sText.size());
    for (char32_t c : sText)
        sOut += static_cast<wchar_t>(tIsUnicodeScalar(c) ? c : tREPLACEMENT_CHAR);
    return wxString(sOut);
}

// ---- UTF-8 and other narrow text ----------------------------------------------------------------

std::string tToUTF8(const wxString& sText)
{
    return tWideToUTF8(std::wstring_view(sText.wx_str(), sText.length()));
}

wxString kvFromUTF8(const char* szText)
{
    if (!szText)
        return wxString();
    return wxString(tUTF8ToWide(szText));
}

wxString kvFromUTF8(const std::string& sText)
{
    return wxString(tUTF8ToWide(sText));
}

wxString kvMBToWC(const char* szText, int nConversion)
{
    if (!szText)
        return wxString();
    // Conversion codes other than UTF-8 and the locale's encoding give an empty string, as does a
    // null text.
    if (nConversion == KV_CONV_UTF8)
        return kvFromUTF8(szText);
    if (nConversion != KV_CONV_ACP)
        return wxString();
    std::mbstate_t state{};
    const char* pSource = szText;
    // The first pass, with no destination, only counts wide characters; -1 marks bytes the current
    // locale cannot decode, and the result is then empty.
    const size_t nLen = std::mbsrtowcs(nullptr, &pSource, 0, &state);
    if (nLen == static_cast<size_t>(-1))
        return wxString();
    std::wstring sOut(nLen, L'\0');
    // The first pass advanced the state and the source pointer, so both return to the start before
    // the real conversion.
    state = std::mbstate_t{};
    pSource = szText;
    std::mbsrtowcs(sOut.data(), &pSource, nLen, &state);
    return wxString(sOut);
}

// ---- Case ---------------------------------------------------------------------------------------

wchar_t tToUpper(wchar_t c)
{
    // Uses towupper of the current C locale one character at a time, so the length never changes
    // and a character without a single-character mapping stays as it is.
    return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
}

wchar_t tToLower(wchar_t c)
{
    return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
}

wxString& tMakeUpper(wxString& sText)
{
    sText = tStrToUpper(sText);
    return sText;
}

wxString& tMakeLower(wxString& sText)
{
    sText = tStrToLower(sText);
    return sText;
}

wxString tStrToUpper(const wxString& sText)
{
    std::wstring s = sText.ToStdWstring();
    for (wchar_t& c : s)
        c = tToUpper(c);
    return wxString(s);
}

wxString tStrToLower(const wxString& sText)
{
    std::wstring s = sText.ToStdWstring();
    for (wchar_t& c : s)
        c = tToLower(c);
    return wxString(s);
}

// ---- Comparison ---------------------------------------------------------------------------------

int teStrcmp(const wchar_t* szA, const wchar_t* szB)
{
    if (!szA)
        szA = L"";
    if (!szB)
        szB = L"";
    // The end is tested only after the characters compare equal, so 0 means both ended together; a
    // null pointer compares as the empty string.
    for (;; ++szA, ++szB)
    {
        const uint32_t a = U16Order(*szA);
        const uint32_t b = U16Order(*szB);
        if (a != b)
            return a < b ? -1 : 1;
        if (*szA == L'\0')
            return 0;
    }
}

int teStrcmp(const wxString& sA, const wxString& sB)
{
    const wchar_t* pA = sA.wx_str();
    const wchar_t* pB = sB.wx_str();
    const size_t nA = sA.length();
    const size_t nB = sB.length();
    for (size_t i = 0; i < nA && i < nB; ++i)
    {
        const uint32_t a = U16Order(pA[i]);
        const uint32_t b = U16Order(pB[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    // When one text is a prefix of the other the shorter sorts first; the lengths bound the loop
    // rather than a zero, so an embedded zero compares like any other character.
    return nA == nB ? 0 : (nA < nB ? -1 : 1);
}

bool teStrcpy(wchar_t* szDest, size_t nDestSize, const wchar_t* szSource)
{
    // A missing or zero-sized destination is left untouched.
    if (!szDest || nDestSize == 0)
        return false;
    if (!szSource)
        szSource = L"";
    const size_t nLen = std::wcslen(szSource);
    // Copies as much as fits with its terminator: with nDestSize 4, "hello" becomes "hel" and the
    // result is false.
    const size_t nCopy = nLen < nDestSize ? nLen : nDestSize - 1;
    std::wmemcpy(szDest, szSource, nCopy);
    szDest[nCopy] = L'\0';
    return nCopy == nLen;
}

bool teStrcpy(wchar_t* szDest, size_t nDestSize, const wxString& sSource)
{
    return teStrcpy(szDest, nDestSize, sSource.wx_str());
}

bool tStrContainsW(const wxString& sText, const wxString& sPart)
{
    return sText.find(sPart) != wxString::npos;
}

bool tStrStartsWithW(const wxString& sText, const wxString& sPrefix)
{
    return sText.StartsWith(sPrefix);
}

bool tStrEndsWith(const wxString& sText, const wxString& sSuffix)
{
    return sText.EndsWith(sSuffix);
}

// ---- Tokens, trimming, replacing ----------------------------------------------------------------

int tStrTok(const wxString& sText, const wxString& sDelimiters, const wxString& sQuote, std::vector<wxString>& aTokens)
{
    aTokens.clear();
    if (sText.empty())
        return 0;

    // A delimiter such as "&amp;" splits only where the whole sequence appears; otherwise each
    // character of sDelimiters splits on its own.
    const bool bWholeDelimiter = IsEntityReference(sDelimiters);
    const std::wstring sDelims = bWholeDelimiter ? std::wstring() : sDelimiters.ToStdWstring();
    // Tokens are trimmed unless a space is itself a delimiter; blanks are space, tab, CR and LF
    // minus any that are delimiters.
    const bool bTrim = bWholeDelimiter || sDelims.find(L' ') == std::wstring::npos;
    std::wstring sBlanks;
    for (wchar_t c : {L' ', L'\t', L'\r', L'\n'})
        if (sDelims.find(c) == std::wstring::npos)
            sBlanks += c;

    const std::wstring s = sText.ToStdWstring();
    const std::wstring sQ = sQuote.ToStdWstring();
    const std::wstring sWhole = bWholeDelimiter ? sDelimiters.ToStdWstring() : std::wstring();

    std::wstring sToken;
    // The stretch of sToken that came from quotes; trimming stops at its edges.
    size_t nQuotedFrom = std::wstring::npos;
    size_t nQuotedTo = 0;
    bool bInQuote = false;

    auto flush = [&]()
    {
        size_t nBegin = 0;
        size_t nEnd = sToken.size();
        if (bTrim)
        {
            // Trimming never enters the quoted stretch: splitting  a, " b " ,c  at "," with a
            // double quote as quote gives a middle token " b ", losing only the blanks outside the
            // quotes.
            const size_t nBeginLimit = nQuotedFrom == std::wstring::npos ? nEnd : nQuotedFrom;
            while (nBegin < nBeginLimit && sBlanks.find(sToken[nBegin]) != std::wstring::npos)
                ++nBegin;
            // Without quotes the end limit is the new start, so an all-blank token becomes empty.
            const size_t nEndLimit = nQuotedFrom == std::wstring::npos ? nBegin : nQuotedTo;
            while (nEnd > nEndLimit && sBlanks.find(sToken[nEnd - 1]) != std::wstring::npos)
                --nEnd;
        }
        aTokens.emplace_back(sToken.substr(nBegin, nEnd - nBegin));
        sToken.clear();
        nQuotedFrom = std::wstring::npos;
        nQuotedTo = 0;
    };

    size_t i = 0;
    while (i < s.size())
    {
        // A quote toggles quoting and is itself dropped; delimiters inside quotes stay as text,
        // and an unclosed quote runs to the end.
        if (!sQ.empty() && s.compare(i, sQ.size(), sQ) == 0)
        {
            bInQuote = !bInQuote;
            if (bInQuote && nQuotedFrom == std::wstring::npos)
                nQuotedFrom = sToken.size();
            nQuotedTo = sToken.size();
            i += sQ.size();
            continue;
        }
        if (!bInQuote)
        {
            if (bWholeDelimiter && s.compare(i, sWhole.size(), sWhole) == 0)
            {
                flush();
                i += sWhole.size();
                continue;
            }
            if (!bWholeDelimiter && sDelims.find(s[i]) != std::wstring::npos)
            {
                flush();
                ++i;
                continue;
            }
        }
        sToken += s[i++];
        if (bInQuote)
            nQuotedTo = sToken.size();
    }
    // The last token is always added, so "a," gives "a" and an empty token; adjacent delimiters
    // likewise give empty tokens.
    flush();
    return static_cast<int>(aTokens.size());
}

wxString& tStrTrimL(wxString& sText)
{
    size_t n = 0;
    // iswspace follows the current C locale.
    while (n < sText.length() && std::iswspace(static_cast<wint_t>(sText[n].GetValue())))
        ++n;
    sText.erase(0, n);
    return sText;
}

wxString& tStrTrimR(wxString& sText)
{
    size_t n = sText.length();
    while (n > 0 && std::iswspace(static_cast<wint_t>(sText[n - 1].GetValue())))
        --n;
    sText.erase(n);
    return sText;
}

wxString& tStrTrim(wxString& sText)
{
    return tStrTrimL(tStrTrimR(sText));
}

size_t tStrReplaceW(std::wstring& sText, const std::wstring& sFind, const std::wstring& sReplace)
{
    if (sFind.empty())
        return 0;
    size_t nCount = 0;
    std::wstring sOut;
    size_t nFrom = 0;
    // Matches are found left to right without overlap, each search starting after the previous
    // match: replacing "aa" in "aaa" counts 1.
    for (size_t nAt = sText.find(sFind); nAt != std::wstring::npos; nAt = sText.find(sFind, nFrom))
    {
        sOut.append(sText, nFrom, nAt - nFrom);
        sOut += sReplace;
        nFrom = nAt + sFind.size();
        ++nCount;
    }
    // Without a match sText is not rebuilt.
    if (nCount > 0)
    {
        sOut.append(sText, nFrom, std::wstring::npos);
        sText.swap(sOut);
    }
    return nCount;
}

size_t tStrReplace(wxString& sText, const wxString& sFind, const wxString& sReplace)
{
    std::wstring s = sText.ToStdWstring();
    const size_t nCount = tStrReplaceW(s, sFind.ToStdWstring(), sReplace.ToStdWstring());
    if (nCount > 0)
        sText = s;
    return nCount;
}

// ---- HTML and hexadecimal text ------------------------------------------------------------------

wxString tEscapeHTMLChars(const wxString& sText)
{
    std::wstring sOut;
    sOut.reserve(sText.length());
    // Only the five characters HTML treats specially are replaced; the apostrophe becomes a
    // numeric reference.
    for (wxUniChar ch : sText)
    {
        switch (ch.GetValue())
        {
        case L'&':
            sOut += L"&amp;";
            break;
        case L'<':
            sOut += L"&lt;";
            break;
        case L'>':
            sOut += L"&gt;";
            break;
        case L'"':
            sOut += L"&quot;";
            break;
        case L'\'':
            sOut += L"&#39;";
            break;
        default:
            sOut += static_cast<wchar_t>(ch.GetValue());
        }
    }
    return wxString(sOut);
}

std::string tEscapeHTMLChars8(const wxString& sText)
{
    return tToUTF8(tEscapeHTMLChars(sText));
}

wxString tBinToHex(const void* pData, size_t nBytes)
{
    static const wchar_t kDigits[] = L"0123456789ABCDEF";
    if (!pData)
        return wxString();
    std::wstring sOut;
    sOut.reserve(nBytes * 2);
    const auto* p = static_cast<const unsigned char*>(pData);
    for (size_t i = 0; i < nBytes; ++i)
    {
        // Uppercase digits, high nibble first: byte 0x3C gives "3C".
        sOut += kDigits[p[i] >> 4];
        sOut += kDigits[p[i] & 0x0F];
    }
    return wxString(sOut);
}

bool tHexToBin(const wxString& sHex, std::vector<uint8_t>& aBytes)
{
    aBytes.clear();
    const size_t n = sHex.length();
    // An odd count of digits fails at once; an empty text succeeds with no bytes.
    if (n % 2 != 0)
        return false;
    aBytes.reserve(n / 2);
    const wchar_t* p = sHex.wx_str();
    for (size_t i = 0; i < n; i += 2)
    {
        int nHi = 0;
        int nLo = 0;
        if (!IsHexDigit(p[i], nHi) || !IsHexDigit(p[i + 1], nLo))
        {
            // Bytes decoded before the bad digit are dropped, so a failure always leaves aBytes
            // empty.
            aBytes.clear();
            return false;
        }
        aBytes.push_back(static_cast<uint8_t>(nHi * 16 + nLo));
    }
    return true;
}

// ---- Colours ------------------------------------------------------------------------------------

bool tIsColourDarkish(const wxString& sColour)
{
    wxString s = sColour;
    if (s.StartsWith(L"#"))
        s.erase(0, 1);
    std::vector<uint8_t> aRGB;
    // Only exactly six hex digits, with or without one leading "#", are read; any other form
    // counts as not dark.
    if (s.length() != 6 || !tHexToBin(s, aRGB))
        return false;
    // A weighted sum of the three bytes scaled back to 0–255: "#808080" gives 128000 / 1000 = 128
    // and is not dark, "#7F7F7F" gives 127 and is.
    const int nBrightness = (299 * aRGB[0] + 587 * aRGB[1] + 114 * aRGB[2]) / 1000;
    return nBrightness < 128;
}
