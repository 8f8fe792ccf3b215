/*
 * Turns bytes into wide text. tDecodeTextAuto picks the encoding from a byte order mark, or, when
 * there is none, from a survey of UTF-8 validity, falling back to Latin-1. tDecodePlainText builds
 * on that result and, when it shows control characters no text holds, tries UTF-16 without a mark,
 * guessing the byte order from where NUL bytes fall. The stream class reads all of its input at
 * construction, decodes it through tDecodeDeclaredText and then hands out characters one at a
 * time.
 */
#include "varnak/include/tcTextFileInputStream.h"

#include "varnak/include/tUTF8.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace
{
bool IsHighHalf(uint32_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowHalf(uint32_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

std::wstring DecodeUTF16(std::string_view s, bool bBigEndian)
{
    std::wstring sOut;
    sOut.reserve(s.size() / 2);
    auto unit = [&](size_t i) -> uint32_t
    {
        const auto b0 = static_cast<unsigned char>(s[i]);
        const auto b1 = static_cast<unsigned char>(s[i + 1]);
        // For example, the bytes 0x41 0x00 read little-endian give the unit 0x0041.
        return bBigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0;
    };
    const size_t nUnits = s.size() / 2;
    for (size_t k = 0; k < nUnits; ++k)
    {
        const uint32_t c = unit(2 * k);
        // For example, the pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (IsHighHalf(c) && k + 1 < nUnits && IsLowHalf(unit(2 * k + 2)))
        {
            sOut += static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (unit(2 * k + 2) - 0xDC00));
            ++k;
        }
        else if (IsHighHalf(c) || IsLowHalf(c))
            sOut += static_cast<wchar_t>(tREPLACEMENT_CHAR);
        else
            sOut += static_cast<wchar_t>(c);
    }
    // A trailing odd byte yields one replacement character.
    if (s.size() % 2 != 0)
        sOut += static_cast<wchar_t>(tREPLACEMENT_CHAR);
    return sOut;
}

std::wstring DecodeUTF32(std::string_view s, bool bBigEndian)
{
    std::wstring sOut;
    sOut.reserve(s.size() / 4);
    // Only complete groups of four bytes are decoded. Any one to three leftover bytes yield a
    // single replacement character.
    for (size_t i = 0; i + 3 < s.size(); i += 4)
    {
        uint32_t c = 0;
        for (int k = 0; k < 4; ++k)
        {
            const auto b = static_cast<unsigned char>(s[i + (bBigEndian ? k : 3 - k)]);
            c = (c << 8) | b;
        }
        // Values that tIsUnicodeScalar rejects become the replacement character.
        sOut += static_cast<wchar_t>(tIsUnicodeScalar(c) ? c : tREPLACEMENT_CHAR);
    }
    if (s.size() % 4 != 0)
        sOut += static_cast<wchar_t>(tREPLACEMENT_CHAR);
    return sOut;
}

std::wstring DecodeLatin1(std::string_view s)
{
    std::wstring sOut;
    sOut.reserve(s.size());
    // Each byte maps to the code point of the same value.
    for (char ch : s)
        sOut += static_cast<wchar_t>(static_cast<unsigned char>(ch));
    return sOut;
}
} // namespace

std::wstring tDecodeTextAuto(std::string_view sBytes, teAutoEncoding* pEncoding, bool* pbBOM, size_t* pnFirstStray)
{
    teAutoEncoding encoding = teAutoEncoding::UTF8;
    // Stays true for every branch with a mark and is cleared only where no mark is found.
    bool bBOM = true;
    size_t nFirstStray = std::string_view::npos;
    std::wstring sText;
    // The UTF-32 LE mark begins with the UTF-16 LE one, so it is tested first.
    if (sBytes.starts_with(std::string_view("\xFF\xFE\0\0", 4)))
    {
        encoding = teAutoEncoding::UTF32LE;
        sText = DecodeUTF32(sBytes.substr(4), false);
    }
    else if (sBytes.starts_with(std::string_view("\0\0\xFE\xFF", 4)))
    {
        encoding = teAutoEncoding::UTF32BE;
        sText = DecodeUTF32(sBytes.substr(4), true);
    }
    else if (sBytes.starts_with("\xEF\xBB\xBF"))
        sText = tUTF8ToWide(sBytes.substr(3));
    else if (sBytes.starts_with("\xFF\xFE"))
    {
        encoding = teAutoEncoding::UTF16LE;
        sText = DecodeUTF16(sBytes.substr(2), false);
    }
    else if (sBytes.starts_with("\xFE\xFF"))
    {
        encoding = teAutoEncoding::UTF16BE;
        sText = DecodeUTF16(sBytes.substr(2), true);
    }
    else
    {
        bBOM = false;
        const tsUTF8Survey survey = tSurveyUTF8(sBytes);
        // For example, three valid multibyte sequences against one invalid one decode as UTF-8,
        // while none against one invalid one decode as Latin-1.
        if (survey.nInvalid == 0 || survey.nMultiByte > survey.nInvalid)
        {
            sText = tUTF8ToWide(sBytes);
            // Only this branch sets a stray position; the marked branches and Latin-1 leave npos.
            nFirstStray = survey.nFirstInvalid;
        }
        else
        {
            encoding = teAutoEncoding::Latin1;
            sText = DecodeLatin1(sBytes);
        }
    }
    if (pEncoding)
        *pEncoding = encoding;
    if (pbBOM)
        *pbBOM = bBOM;
    if (pnFirstStray)
        *pnFirstStray = nFirstStray;
    return sText;
}

namespace
{
// A control character that no text holds: the C0 ones but tab, line ends, vertical tab and form
// feed, and the C1 ones.
bool IsStrayControl(wchar_t c)
{
    // Tab, line feed, vertical tab, form feed and carriage return are allowed. DEL (0x7F) and the
    // C1 range count as stray.
    return (c < 0x20 && c != L'\t' && c != L'\n' && c != L'\r' && c != 0x0B && c != 0x0C) || (c >= 0x7F && c <= 0x9F);
}

// The text as UTF-16 of that byte order, when it reads as a text: no stray control, no unpaired
// surrogate (nor a U+FFFD, which it would give), no noncharacter U+FFFE or U+FFFF.
std::optional<std::wstring> ReadsAsUTF16(std::string_view sBytes, bool bBigEndian)
{
    std::wstring sText = DecodeUTF16(sBytes, bBigEndian);
    if (std::any_of(sText.begin(), sText.end(),
                    [](wchar_t c)
                    { return IsStrayControl(c) || c == tREPLACEMENT_CHAR || c == 0xFFFE || c == 0xFFFF; }))
        return std::nullopt;
    return sText;
}
} // namespace

std::wstring tDecodePlainText(std::string_view sBytes, teAutoEncoding* pEncoding, bool* pbBOM, size_t* pnFirstStray)
{
    teAutoEncoding encoding = teAutoEncoding::UTF8;
    bool bBOM = false;
    std::wstring sText = tDecodeTextAuto(sBytes, &encoding, &bBOM, pnFirstStray);
    // Tried only without a mark, for an even byte count, and when the first decoding holds a stray
    // control. NUL is one, so UTF-16 text of ASCII characters read as UTF-8 qualifies.
    if (!bBOM && sBytes.size() >= 2 && sBytes.size() % 2 == 0 &&
        std::any_of(sText.begin(), sText.end(), IsStrayControl))
    {
        // The high bytes of UTF-16 are NUL for every ASCII character (blanks, line ends, digits),
        // whatever the script: the side that holds the NULs is the high one.
        size_t anNul[2] = {0, 0};
        // For example, "A\0B\0" has both NULs at odd offsets, which gives little-endian.
        for (size_t i = 0; i < sBytes.size(); ++i)
            if (sBytes[i] == '\0')
                ++anNul[i % 2];
        const bool bBig = anNul[0] > anNul[1];
        // When neither side has any NUL, the first decoding is kept.
        if (anNul[bBig ? 0 : 1] > 0)
        {
            if (std::optional<std::wstring> sUTF16 = ReadsAsUTF16(sBytes, bBig))
            {
                encoding = bBig ? teAutoEncoding::UTF16BE : teAutoEncoding::UTF16LE;
                sText = std::move(*sUTF16);
                // The stray position referred to the UTF-8 decoding, so it no longer applies.
                if (pnFirstStray)
                    *pnFirstStray = std::string_view::npos;
            }
        }
    }
    if (pEncoding)
        *pEncoding = encoding;
    if (pbBOM)
        *pbBOM = bBOM;
    return sText;
}

tcTextFileInputStream::tcTextFileInputStream(wxInputStream& stream, int, int, teDeclarations declarations)
{
    std::string sBytes;
    char buf[65536];
    while (stream.IsOk() && !stream.Eof())
    {
        // Bytes are appended before the zero-length check, and a zero read ends the loop even if
        // the stream reports no end.
        const size_t n = stream.Read(buf, sizeof(buf)).LastRead();
        sBytes.append(buf, n);
        if (n == 0)
            break;
    }
    const wxStreamError error = stream.GetLastError();
    // Success reflects the stream error only; the bytes read are decoded either way.
    m_bOk = error == wxSTREAM_NO_ERROR || error == wxSTREAM_EOF;
    m_sText = tDecodeDeclaredText(sBytes, declarations, &m_decoding);
}

wchar_t tcTextFileInputStream::GetCharacter()
{
    if (Eof())
    {
        // A last-read count of 0 tells the end of input apart from a NUL character in the text.
        m_nLastRead = 0;
        return 0;
    }
    m_nLastRead = 1;
    return m_sText[m_nPos++];
}
