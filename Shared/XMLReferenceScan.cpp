#include "Shared/XMLReferenceScan.h"

#include <array>
#include <string>

namespace
{
constexpr std::array<std::u16string_view, 5> kPredefined = {u"amp", u"lt", u"gt", u"apos", u"quot"};

// The text as characters: the bytes of an ASCII-compatible encoding (Char = char), or UTF-16 code
// units (Char = char16_t).
template <typename Char> class CXMLChars
{
public:
    explicit CXMLChars(std::basic_string_view<Char> sText) : m_sText(sText) {}

    size_t size() const { return m_sText.size(); }
    char16_t operator[](size_t i) const
    {
        if constexpr (sizeof(Char) == 1)
            return static_cast<unsigned char>(m_sText[i]);
        else
            return m_sText[i];
    }
    // Whether the characters from i on start with the ASCII text s.
    bool StartsWith(size_t i, std::string_view s) const
    {
        if (i + s.size() > m_sText.size())
            return false;
        for (size_t k = 0; k < s.size(); ++k)
            if ((*this)[i + k] != static_cast<char16_t>(s[k]))
                return false;
        return true;
    }
    // The first position from i on where the ASCII text s starts; size() when there is none.
    size_t Find(size_t i, std::string_view s) const
    {
        for (; i < m_sText.size(); ++i)
            if (StartsWith(i, s))
                return i;
        return m_sText.size();
    }
    // The characters [nStart, nEnd) as UTF-16; bytes count as UTF-8 (or one character each, where
    // they are not UTF-8).
    std::u16string Slice(size_t nStart, size_t nEnd) const
    {
        if constexpr (sizeof(Char) == 2)
            return std::u16string(m_sText.substr(nStart, nEnd - nStart));
        std::u16string s;
        const std::basic_string_view<Char> sPart = m_sText.substr(nStart, nEnd - nStart);
        for (size_t i = 0; i < sPart.size();)
        {
            const unsigned char c = static_cast<unsigned char>(sPart[i]);
            const size_t nLength = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
            char32_t u = nLength == 1 ? c : nLength == 2 ? c & 0x1F : nLength == 3 ? c & 0x0F : c & 0x07;
            bool bValid = nLength > 0 && i + nLength <= sPart.size();
            for (size_t k = 1; bValid && k < nLength; ++k)
            {
                const unsigned char cNext = static_cast<unsigned char>(sPart[i + k]);
                bValid = (cNext & 0xC0) == 0x80;
                u = (u << 6) | (cNext & 0x3F);
            }
            if (!bValid)
            {
                s += static_cast<char16_t>(c);
                ++i;
                continue;
            }
            if (u >= 0x10000)
            {
                s += static_cast<char16_t>(0xD800 + ((u - 0x10000) >> 10));
                s += static_cast<char16_t>(0xDC00 + ((u - 0x10000) & 0x3FF));
            }
            else
                s += static_cast<char16_t>(u);
            i += nLength;
        }
        return s;
    }
    // Whether position i starts a character (false for the continuation bytes of UTF-8).
    bool StartsCharacter(size_t i) const
    {
        return sizeof(Char) == 2 || (static_cast<unsigned char>(m_sText[i]) & 0xC0) != 0x80;
    }

private:
    std::basic_string_view<Char> m_sText;
};

// The end of the document type declaration that starts at i ("<!DOCTYPE"): its internal subset
// may hold quoted values, comments and processing instructions with any of "]" and ">" in them.
template <typename Chars> size_t DoctypeEnd(const Chars& text, size_t i)
{
    char16_t cQuote = 0;
    bool bInSubset = false;
    for (i += 9; i < text.size(); ++i)
    {
        const char16_t c = text[i];
        if (cQuote)
        {
            if (c == cQuote)
                cQuote = 0;
        }
        else if (c == u'"' || c == u'\'')
            cQuote = c;
        else if (bInSubset && text.StartsWith(i, "<!--"))
            i = text.Find(i + 4, "-->") + 2;
        else if (bInSubset && text.StartsWith(i, "<?"))
            i = text.Find(i + 2, "?>") + 1;
        else if (c == u'[')
            bInSubset = true;
        else if (c == u']')
            bInSubset = false;
        else if (c == u'>' && !bInSubset)
            return i + 1;
    }
    return text.size();
}

template <typename Chars> std::optional<SXMLReference> FindUnknown(const Chars& text, const tfXMLEntityKnown& isKnown)
{
    long long nLine = 1;
    size_t nLineStart = 0;
    const auto Column = [&](size_t nAt)
    {
        long long nColumn = 1;
        for (size_t i = nLineStart; i < nAt; ++i)
            nColumn += text.StartsCharacter(i) ? 1 : 0;
        return nColumn;
    };
    // Skipped markup still counts its lines.
    const auto SkipTo = [&](size_t& i, size_t nEnd)
    {
        for (; i < nEnd && i < text.size(); ++i)
        {
            const char16_t c = text[i];
            if (c == u'\n' || (c == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n')))
            {
                ++nLine;
                nLineStart = i + 1;
            }
        }
    };
    size_t i = 0;
    while (i < text.size())
    {
        const char16_t c = text[i];
        if (c == u'<')
        {
            size_t nEnd = 0;
            if (text.StartsWith(i, "<!--"))
                nEnd = text.Find(i + 4, "-->") + 3;
            else if (text.StartsWith(i, "<![CDATA["))
                nEnd = text.Find(i + 9, "]]>") + 3;
            else if (text.StartsWith(i, "<?"))
                nEnd = text.Find(i + 2, "?>") + 2;
            else if (text.StartsWith(i, "<!DOCTYPE"))
                nEnd = DoctypeEnd(text, i);
            if (nEnd > i)
            {
                SkipTo(i, nEnd);
                continue;
            }
        }
        else if (c == u'&' && i + 1 < text.size() && text[i + 1] != u'#')
        {
            size_t nEnd = i + 1;
            while (nEnd < text.size() && text[nEnd] != u';' && text[nEnd] != u'&' && text[nEnd] != u'<' &&
                   text[nEnd] != u'"' && text[nEnd] != u'\'' && text[nEnd] > u' ')
                ++nEnd;
            if (nEnd < text.size() && text[nEnd] == u';' && nEnd > i + 1)
            {
                const std::u16string sName = text.Slice(i + 1, nEnd);
                bool bPredefined = false;
                for (std::u16string_view sKnown : kPredefined)
                    bPredefined = bPredefined || sName == sKnown;
                if (!bPredefined && !isKnown(sName))
                    return SXMLReference{sName, nLine, Column(i)};
            }
        }
        SkipTo(i, i + 1);
    }
    return std::nullopt;
}
} // namespace

std::optional<SXMLReference> tFindUnknownReference(std::string_view sBytes, const tfXMLEntityKnown& isKnown)
{
    const auto Byte = [&](size_t i) { return i < sBytes.size() ? static_cast<unsigned char>(sBytes[i]) : 0x100; };
    const bool bBigEndian = (Byte(0) == 0xFE && Byte(1) == 0xFF) || (Byte(0) == 0x00 && Byte(1) == '<');
    const bool bLittleEndian = (Byte(0) == 0xFF && Byte(1) == 0xFE) || (Byte(0) == '<' && Byte(1) == 0x00);
    if (!bBigEndian && !bLittleEndian)
        return FindUnknown(CXMLChars<char>(sBytes), isKnown);
    std::u16string sText(sBytes.size() / 2, u'\0');
    for (size_t i = 0; i < sText.size(); ++i)
        sText[i] = static_cast<char16_t>(bBigEndian ? (Byte(2 * i) << 8) | Byte(2 * i + 1)
                                                    : (Byte(2 * i + 1) << 8) | Byte(2 * i));
    return FindUnknown(CXMLChars<char16_t>(sText), isKnown);
}

std::optional<SXMLReference> tFindUnknownReference(std::u16string_view sText, const tfXMLEntityKnown& isKnown)
{
    return FindUnknown(CXMLChars<char16_t>(sText), isKnown);
}
