#include "Shared/XMLReferenceScan.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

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

bool IsPredefined(std::u16string_view sName)
{
    for (std::u16string_view sKnown : kPredefined)
        if (sName == sKnown)
            return true;
    return false;
}

bool IsSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Walks an XML text the way the parser reads it, telling a visitor what counts for entities:
//   bool Reference(std::u16string sName, long long nLine, long long nColumn) - a general entity
//       reference in content or an attribute value (not a predefined one);
//   bool EntityDecl(bool bParameter, std::u16string sName, const std::u16string* psLiteral) - a
//       declaration of the internal subset (psLiteral null for an external entity);
//   bool DefaultLiteral(std::u16string sLiteral, long long nLine, long long nColumn) - a quoted
//       value of an ATTLIST declaration;
//   bool ParameterReference(std::u16string sName) - "%name;" between declarations;
//   bool ElementStart() - the start of an element.
// Each returns false to stop the walk. Comments, CDATA, processing instructions and the rest of the
// document type are skipped; lines are counted through all of it.
template <typename Chars, typename Visitor> class CXMLWalk
{
public:
    CXMLWalk(const Chars& text, Visitor& visitor) : m_text(text), m_visitor(visitor) {}

    // The whole text as a document (or an entity's replacement text). False when stopped.
    bool Document()
    {
        while (m_i < m_text.size())
        {
            const char16_t c = m_text[m_i];
            if (c == u'<')
            {
                size_t nEnd = 0;
                if (m_text.StartsWith(m_i, "<!--"))
                    nEnd = m_text.Find(m_i + 4, "-->") + 3;
                else if (m_text.StartsWith(m_i, "<![CDATA["))
                    nEnd = m_text.Find(m_i + 9, "]]>") + 3;
                else if (m_text.StartsWith(m_i, "<?"))
                    nEnd = m_text.Find(m_i + 2, "?>") + 2;
                else if (m_text.StartsWith(m_i, "<!DOCTYPE"))
                {
                    if (!Doctype())
                        return false;
                    continue;
                }
                else if (m_i + 1 < m_text.size() && m_text[m_i + 1] != u'/' && m_text[m_i + 1] != u'!' &&
                         !m_visitor.ElementStart())
                    return false;
                if (nEnd > m_i)
                {
                    Advance(nEnd);
                    continue;
                }
            }
            else if (c == u'&')
            {
                std::u16string sName;
                const size_t nAt = m_i;
                if (ReadReference(sName) && !IsPredefined(sName) &&
                    !m_visitor.Reference(std::move(sName), m_nLine, Column(nAt)))
                    return false;
                continue;
            }
            Advance(m_i + 1);
        }
        return true;
    }

    // The text as declarations of an internal subset, up to its "]" (or the end). False when stopped.
    bool Subset()
    {
        while (m_i < m_text.size())
        {
            const char16_t c = m_text[m_i];
            if (c == u']')
                return true;
            if (m_text.StartsWith(m_i, "<!--"))
                Advance(m_text.Find(m_i + 4, "-->") + 3);
            else if (m_text.StartsWith(m_i, "<?"))
                Advance(m_text.Find(m_i + 2, "?>") + 2);
            else if (m_text.StartsWith(m_i, "<!ENTITY"))
            {
                if (!Entity())
                    return false;
            }
            else if (m_text.StartsWith(m_i, "<!ATTLIST"))
            {
                if (!Declaration(true))
                    return false;
            }
            else if (m_text.StartsWith(m_i, "<!"))
                Declaration(false);
            else if (c == u'%')
            {
                std::u16string sName;
                Advance(m_i + 1);
                if (ReadName(sName) && m_i < m_text.size() && m_text[m_i] == u';')
                {
                    Advance(m_i + 1);
                    if (!m_visitor.ParameterReference(std::move(sName)))
                        return false;
                }
            }
            else
                Advance(m_i + 1);
        }
        return true;
    }

private:
    // Moves to nEnd, counting the lines passed.
    void Advance(size_t nEnd)
    {
        for (; m_i < nEnd && m_i < m_text.size(); ++m_i)
        {
            const char16_t c = m_text[m_i];
            if (c == u'\n' || (c == u'\r' && (m_i + 1 >= m_text.size() || m_text[m_i + 1] != u'\n')))
            {
                ++m_nLine;
                m_nLineStart = m_i + 1;
            }
        }
        m_i = std::max(m_i, std::min(nEnd, m_text.size()));
    }
    long long Column(size_t nAt) const
    {
        long long nColumn = 1;
        for (size_t i = m_nLineStart; i < nAt; ++i)
            nColumn += m_text.StartsCharacter(i) ? 1 : 0;
        return nColumn;
    }
    void SkipSpace()
    {
        while (m_i < m_text.size() && IsSpace(m_text[m_i]))
            Advance(m_i + 1);
    }
    // A name from here (up to white space or a delimiter); false when there is none.
    bool ReadName(std::u16string& sName)
    {
        const size_t nStart = m_i;
        size_t nEnd = m_i;
        while (nEnd < m_text.size() && !IsSpace(m_text[nEnd]) && m_text[nEnd] != u';' && m_text[nEnd] != u'&' &&
               m_text[nEnd] != u'<' && m_text[nEnd] != u'>' && m_text[nEnd] != u'"' && m_text[nEnd] != u'\'' &&
               m_text[nEnd] != u'%')
            ++nEnd;
        sName = m_text.Slice(nStart, nEnd);
        Advance(nEnd);
        return nEnd > nStart;
    }
    // At "&": a general entity reference "&name;" read and passed (true), or the "&" passed (false;
    // a character reference is passed whole).
    bool ReadReference(std::u16string& sName)
    {
        Advance(m_i + 1);
        if (m_i < m_text.size() && m_text[m_i] == u'#')
            return false;
        const size_t nStart = m_i;
        if (!ReadName(sName) || m_i >= m_text.size() || m_text[m_i] != u';')
        {
            m_i = std::max(nStart, m_i);
            return false;
        }
        Advance(m_i + 1);
        return true;
    }
    // At a quote: the quoted text, the quotes passed.
    std::u16string ReadLiteral()
    {
        const char16_t cQuote = m_text[m_i];
        size_t nEnd = m_i + 1;
        while (nEnd < m_text.size() && m_text[nEnd] != cQuote)
            ++nEnd;
        std::u16string sLiteral = m_text.Slice(m_i + 1, nEnd);
        Advance(nEnd + 1);
        return sLiteral;
    }
    // At "<!DOCTYPE": to its end, walking the internal subset. False when stopped.
    bool Doctype()
    {
        Advance(m_i + 9);
        while (m_i < m_text.size() && m_text[m_i] != u'>')
        {
            if (m_text[m_i] == u'"' || m_text[m_i] == u'\'')
                ReadLiteral();
            else if (m_text[m_i] == u'[')
            {
                Advance(m_i + 1);
                if (!Subset())
                    return false;
                Advance(m_i + 1);
            }
            else
                Advance(m_i + 1);
        }
        Advance(m_i + 1);
        return true;
    }
    // At "<!ENTITY". False when stopped.
    bool Entity()
    {
        Advance(m_i + 8);
        SkipSpace();
        bool bParameter = false;
        if (m_i < m_text.size() && m_text[m_i] == u'%')
        {
            bParameter = true;
            Advance(m_i + 1);
            SkipSpace();
        }
        std::u16string sName;
        ReadName(sName);
        SkipSpace();
        std::optional<std::u16string> sLiteral;
        if (m_i < m_text.size() && (m_text[m_i] == u'"' || m_text[m_i] == u'\''))
            sLiteral = ReadLiteral();
        Declaration(false);
        return sName.empty() || m_visitor.EntityDecl(bParameter, std::move(sName), sLiteral ? &*sLiteral : nullptr);
    }
    // To the end of a markup declaration; with bDefaults its quoted values go to the visitor. False
    // when stopped.
    bool Declaration(bool bDefaults)
    {
        while (m_i < m_text.size() && m_text[m_i] != u'>')
        {
            if (m_text[m_i] == u'"' || m_text[m_i] == u'\'')
            {
                const long long nLine = m_nLine;
                const long long nColumn = Column(m_i);
                std::u16string sLiteral = ReadLiteral();
                if (bDefaults && !m_visitor.DefaultLiteral(std::move(sLiteral), nLine, nColumn))
                    return false;
            }
            else
                Advance(m_i + 1);
        }
        Advance(m_i + 1);
        return true;
    }

    const Chars& m_text;
    Visitor& m_visitor;
    size_t m_i = 0;
    long long m_nLine = 1;
    size_t m_nLineStart = 0;
};

// The general references of a decoded text (an entity's text, an attribute default), in order, each
// passed to fn(sName) until it returns false; false then.
template <typename Fn> bool ForEachReference(std::u16string_view sText, Fn&& fn)
{
    struct SVisitor
    {
        Fn& fn;
        bool Reference(std::u16string sName, long long, long long) { return fn(sName); }
        bool EntityDecl(bool, std::u16string, const std::u16string*) { return true; }
        bool DefaultLiteral(std::u16string, long long, long long) { return true; }
        bool ParameterReference(std::u16string) { return true; }
        bool ElementStart() { return true; }
    } visitor{fn};
    const CXMLChars<char16_t> chars(sText);
    return CXMLWalk(chars, visitor).Document();
}

// Calls fn with the file's text as characters: the bytes for UTF-8, else the decoded text.
template <typename Fn> auto WithFileText(std::string_view sBytes, Fn&& fn)
{
    const std::string sEncoding = tXMLFileEncoding(sBytes.substr(0, 1024));
    if (tIsUTF8EncodingName(sEncoding))
        return fn(CXMLChars<char>(sBytes.starts_with("\xEF\xBB\xBF") ? sBytes.substr(3) : sBytes));
    const std::optional<std::u16string> sText = tDecodeXMLFile(sBytes);
    // An encoding the parser does not know fails the parse; the bytes serve until then.
    if (!sText)
        return fn(CXMLChars<char>(sBytes));
    return fn(CXMLChars<char16_t>(*sText));
}

// Counts the characters that references stand for, from the internal subset's declarations.
class CExpansionMeter
{
public:
    explicit CExpansionMeter(unsigned long long nLimit) : m_nLimit(nLimit) {}

    bool Reference(std::u16string sName, long long nLine, long long nColumn)
    {
        return Charge(Expanded(sName), sName, nLine, nColumn);
    }
    bool EntityDecl(bool bParameter, std::u16string sName, const std::u16string* psLiteral)
    {
        // The first declaration counts; an external entity's text is not measured.
        (bParameter ? m_mapParameter : m_mapGeneral).emplace(std::move(sName), psLiteral ? *psLiteral : u"");
        return true;
    }
    bool DefaultLiteral(std::u16string sLiteral, long long nLine, long long nColumn)
    {
        return ForEachReference(sLiteral, [&](const std::u16string& sName)
                                { return Charge(Expanded(sName), sName, nLine, nColumn); });
    }
    bool ParameterReference(std::u16string sName)
    {
        // Its text is more declarations; bounded like the parser's own expansion.
        const auto it = m_mapParameter.find(sName);
        if (it == m_mapParameter.end() || m_nParameterDepth >= 8 || ++m_nParameterExpansions > 1000)
            return true;
        ++m_nParameterDepth;
        const std::u16string sText = it->second;
        const CXMLChars<char16_t> chars(sText);
        const bool bGoOn = CXMLWalk(chars, *this).Subset();
        --m_nParameterDepth;
        return bGoOn;
    }
    bool ElementStart() { return true; }

    const std::optional<SXMLReference>& Excess() const { return m_excess; }
    unsigned long long Total() const { return m_nTotal; }

private:
    static constexpr unsigned long long kSaturated = 1ull << 62;

    bool Charge(unsigned long long nChars, const std::u16string& sName, long long nLine, long long nColumn)
    {
        m_nTotal = std::min(kSaturated, m_nTotal + nChars);
        if (m_nTotal <= m_nLimit)
            return true;
        m_excess = SXMLReference{sName, nLine, nColumn};
        return false;
    }
    // The characters the general entity stands for, its references' included (an undeclared or
    // recursive one counts nothing: the parser refuses it).
    unsigned long long Expanded(const std::u16string& sName)
    {
        if (const auto it = m_mapMeasured.find(sName); it != m_mapMeasured.end())
            return it->second;
        const auto itText = m_mapGeneral.find(sName);
        if (itText == m_mapGeneral.end() || !m_setMeasuring.insert(sName).second)
            return 0;
        const std::u16string_view sText = itText->second;
        unsigned long long nChars = 0;
        size_t nReferenceChars = 0;
        ForEachReference(sText,
                         [&](const std::u16string& sInner)
                         {
                             nReferenceChars += sInner.size() + 2;
                             nChars = std::min(kSaturated, nChars + Expanded(sInner));
                             return true;
                         });
        nChars = std::min(kSaturated, nChars + (sText.size() - std::min(sText.size(), nReferenceChars)));
        m_setMeasuring.erase(sName);
        m_mapMeasured.emplace(sName, nChars);
        return nChars;
    }

    unsigned long long m_nLimit;
    unsigned long long m_nTotal = 0;
    std::optional<SXMLReference> m_excess;
    std::map<std::u16string, std::u16string> m_mapGeneral;
    std::map<std::u16string, std::u16string> m_mapParameter;
    std::map<std::u16string, unsigned long long> m_mapMeasured;
    std::set<std::u16string> m_setMeasuring;
    int m_nParameterDepth = 0;
    int m_nParameterExpansions = 0;
};

// The ASCII character an EBCDIC byte stands for, for the characters every EBCDIC code page the
// parser reads (037, 1047, 1140 and their kin) puts at the same place: those an XML declaration
// needs to name an encoding. 0 for any other byte.
char EBCDICInvariant(unsigned char c)
{
    const auto Run = [c](unsigned char nFirst, char cFirst, int nCount) -> char
    { return c >= nFirst && c < nFirst + nCount ? static_cast<char>(cFirst + (c - nFirst)) : 0; };
    for (const char cRun : {Run(0x81, 'a', 9), Run(0x91, 'j', 9), Run(0xA2, 's', 8), Run(0xC1, 'A', 9),
                            Run(0xD1, 'J', 9), Run(0xE2, 'S', 8), Run(0xF0, '0', 10)})
        if (cRun)
            return cRun;
    switch (c)
    {
    case 0x40:
        return ' ';
    case 0x4B:
        return '.';
    case 0x4C:
        return '<';
    case 0x60:
        return '-';
    case 0x6D:
        return '_';
    case 0x6E:
        return '>';
    case 0x6F:
        return '?';
    case 0x7D:
        return '\'';
    case 0x7E:
        return '=';
    case 0x7F:
        return '"';
    default:
        return 0;
    }
}
} // namespace

std::string tXMLFileEncoding(std::string_view sHead)
{
    const auto Byte = [&](size_t i) { return i < sHead.size() ? static_cast<unsigned char>(sHead[i]) : 0x100u; };
    const auto Starts = [&](std::initializer_list<unsigned> aBytes)
    {
        size_t i = 0;
        for (unsigned b : aBytes)
            if (Byte(i++) != b)
                return false;
        return true;
    };
    // The byte order marks and layouts of "<" and "<?" the parser recognises, UTF-32 before UTF-16.
    if (Starts({0x00, 0x00, 0xFE, 0xFF}) || Starts({0x00, 0x00, 0x00, 0x3C}))
        return "UTF-32BE";
    if (Starts({0xFF, 0xFE, 0x00, 0x00}) || Starts({0x3C, 0x00, 0x00, 0x00}))
        return "UTF-32LE";
    if (Starts({0xFE, 0xFF}) || Starts({0x00, 0x3C, 0x00, 0x3F}))
        return "UTF-16BE";
    if (Starts({0xFF, 0xFE}) || Starts({0x3C, 0x00, 0x3F, 0x00}))
        return "UTF-16LE";
    if (Starts({0xEF, 0xBB, 0xBF}))
        return "UTF-8";
    const bool bEBCDIC = Starts({0x4C, 0x6F, 0xA7, 0x94});
    // The declaration's own characters are ASCII in either family.
    std::string sDeclaration;
    for (size_t i = 0; i < std::min<size_t>(sHead.size(), 256); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(sHead[i]);
        const char cPlain = bEBCDIC ? EBCDICInvariant(c) : static_cast<char>(c);
        sDeclaration += cPlain;
        if (cPlain == '>')
            break;
    }
    if (sDeclaration.rfind("<?xml", 0) == 0)
    {
        const size_t nEncoding = sDeclaration.find("encoding");
        const size_t nQuote = sDeclaration.find_first_of("\"'", nEncoding == std::string::npos ? 0 : nEncoding);
        if (nEncoding != std::string::npos && nQuote != std::string::npos)
        {
            const size_t nClose = sDeclaration.find(sDeclaration[nQuote], nQuote + 1);
            if (nClose != std::string::npos && nClose > nQuote + 1)
            {
                const std::string sName = sDeclaration.substr(nQuote + 1, nClose - nQuote - 1);
                return tIsUTF8EncodingName(sName) ? std::string("UTF-8") : sName;
            }
        }
    }
    return bEBCDIC ? "IBM037" : "UTF-8";
}

bool tIsUTF8EncodingName(std::string_view sName)
{
    std::string sLower;
    for (char c : sName)
        sLower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return sLower == "utf-8" || sLower == "utf8";
}

std::optional<std::u16string> tDecodeXMLFile(std::string_view sBytes)
{
    const std::string sEncoding = tXMLFileEncoding(sBytes.substr(0, 1024));
    const auto Byte = [&](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(sBytes[i])); };
    std::u16string sText;
    if (sEncoding.starts_with("UTF-32") || sEncoding.starts_with("UTF-16"))
    {
        const bool bBig = sEncoding.ends_with("BE");
        const size_t nUnit = sEncoding.starts_with("UTF-32") ? 4 : 2;
        const bool bMark = nUnit == 4 ? sBytes.size() >= 4 && (Byte(0) == 0xFF || Byte(2) == 0xFE)
                                      : sBytes.size() >= 2 && (Byte(0) == 0xFF || Byte(0) == 0xFE);
        sText.reserve(sBytes.size() / nUnit);
        for (size_t i = bMark ? nUnit : 0; i + nUnit <= sBytes.size(); i += nUnit)
        {
            char32_t c = 0;
            for (size_t k = 0; k < nUnit; ++k)
                c = (c << 8) | Byte(i + (bBig ? k : nUnit - 1 - k));
            if (nUnit == 2 || c < 0x10000)
                sText += static_cast<char16_t>(c > 0xFFFF ? 0xFFFD : c);
            else if (c <= 0x10FFFF)
            {
                sText += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
                sText += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
            }
            else
                sText += u'\xFFFD';
        }
        return sText;
    }
    // Only a name of XML's form goes to the transcoder service: ICU overruns its own buffer on a long
    // or odd one, and the parser refuses such a declaration itself. IANA's names are at most 40 long.
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    const bool bName =
        !sEncoding.empty() && sEncoding.size() <= 40 && isLetter(sEncoding[0]) &&
        std::all_of(sEncoding.begin(), sEncoding.end(),
                    [&](char c) { return isLetter(c) || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-'; });
    if (!bName)
        return std::nullopt;
    const std::u16string sName(sEncoding.begin(), sEncoding.end());
    xercesc::XMLTransService::Codes code = xercesc::XMLTransService::Ok;
    std::unique_ptr<xercesc::XMLTranscoder> pTranscoder(xercesc::XMLPlatformUtils::fgTransService->makeNewTranscoderFor(
        sName.c_str(), code, 1 << 14, xercesc::XMLPlatformUtils::fgMemoryManager));
    if (!pTranscoder || code != xercesc::XMLTransService::Ok)
        return std::nullopt;
    size_t i = sBytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    std::vector<XMLCh> aChunk(1 << 14);
    std::vector<unsigned char> aSizes(aChunk.size());
    while (i < sBytes.size())
    {
        XMLSize_t nEaten = 0;
        const XMLSize_t nChars =
            pTranscoder->transcodeFrom(reinterpret_cast<const XMLByte*>(sBytes.data() + i), sBytes.size() - i,
                                       aChunk.data(), aChunk.size(), nEaten, aSizes.data());
        if (nEaten == 0)
        {
            // A sequence cut off at the end.
            sText += u'\xFFFD';
            break;
        }
        sText.append(aChunk.data(), nChars);
        i += nEaten;
    }
    return sText;
}

std::optional<SXMLReference>
tFindUnknownReference(std::string_view sBytes, const tfXMLEntityKnown& isKnown,
                      const std::function<const std::u16string*(std::u16string_view sName)>& replacementOf,
                      std::u16string* psInEntity)
{
    if (psInEntity)
        psInEntity->clear();
    // The file's references and attribute defaults first, then the texts of the entities they
    // reach, each once.
    std::set<std::u16string> setReached;
    std::vector<std::u16string> asPending;
    std::optional<SXMLReference> unknown;
    const auto Meet = [&](const std::u16string& sName, long long nLine, long long nColumn)
    {
        if (IsPredefined(sName))
            return true;
        if (!isKnown(sName))
        {
            unknown = SXMLReference{sName, nLine, nColumn};
            return false;
        }
        if (setReached.insert(sName).second)
            asPending.push_back(sName);
        return true;
    };
    struct SVisitor
    {
        const decltype(Meet)& meet;
        bool Reference(std::u16string sName, long long nLine, long long nColumn) { return meet(sName, nLine, nColumn); }
        bool EntityDecl(bool, std::u16string, const std::u16string*) { return true; }
        bool DefaultLiteral(std::u16string sLiteral, long long nLine, long long nColumn)
        {
            return ForEachReference(sLiteral, [&](const std::u16string& sName) { return meet(sName, nLine, nColumn); });
        }
        bool ParameterReference(std::u16string) { return true; }
        bool ElementStart() { return true; }
    } visitor{Meet};
    WithFileText(sBytes,
                 [&](const auto& chars)
                 {
                     CXMLWalk walk(chars, visitor);
                     return walk.Document();
                 });
    while (!unknown && !asPending.empty() && replacementOf)
    {
        const std::u16string sEntity = asPending.back();
        asPending.pop_back();
        const std::u16string* psText = replacementOf(sEntity);
        if (!psText)
            continue;
        const CXMLChars<char16_t> chars(*psText);
        CXMLWalk walk(chars, visitor);
        walk.Document();
        if (unknown && psInEntity)
            *psInEntity = sEntity;
    }
    return unknown;
}

std::optional<SXMLReference> tFindUnknownReference(std::u16string_view sText, const tfXMLEntityKnown& isKnown)
{
    std::optional<SXMLReference> unknown;
    struct SVisitor
    {
        const tfXMLEntityKnown& isKnown;
        std::optional<SXMLReference>& unknown;
        bool Reference(std::u16string sName, long long nLine, long long nColumn)
        {
            if (isKnown(sName))
                return true;
            unknown = SXMLReference{std::move(sName), nLine, nColumn};
            return false;
        }
        bool EntityDecl(bool, std::u16string, const std::u16string*) { return true; }
        bool DefaultLiteral(std::u16string, long long, long long) { return true; }
        bool ParameterReference(std::u16string) { return true; }
        bool ElementStart() { return true; }
    } visitor{isKnown, unknown};
    const CXMLChars<char16_t> chars(sText);
    CXMLWalk(chars, visitor).Document();
    return unknown;
}

bool tMayDeclareEntities(std::string_view sBytes, size_t nHeadBytes)
{
    struct SVisitor
    {
        bool bDeclares = false;
        bool bRoot = false;
        bool Reference(std::u16string, long long, long long) { return true; }
        bool EntityDecl(bool, std::u16string, const std::u16string*)
        {
            // A parameter entity may declare general ones.
            bDeclares = true;
            return false;
        }
        bool DefaultLiteral(std::u16string, long long, long long) { return true; }
        bool ParameterReference(std::u16string) { return true; }
        bool ElementStart()
        {
            bRoot = true;
            return false;
        }
    } visitor;
    const std::string_view sHead = sBytes.substr(0, nHeadBytes);
    WithFileText(sHead,
                 [&](const auto& chars)
                 {
                     CXMLWalk walk(chars, visitor);
                     return walk.Document();
                 });
    return visitor.bDeclares || (!visitor.bRoot && sHead.size() < sBytes.size());
}

std::optional<SXMLReference> tFindExcessiveExpansion(std::string_view sBytes, unsigned long long nLimit,
                                                     unsigned long long* pnChars)
{
    CExpansionMeter meter(nLimit);
    WithFileText(sBytes,
                 [&](const auto& chars)
                 {
                     CXMLWalk walk(chars, meter);
                     return walk.Document();
                 });
    if (pnChars)
        *pnChars = meter.Total();
    return meter.Excess();
}
