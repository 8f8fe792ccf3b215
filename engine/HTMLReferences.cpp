#include "engine/HTMLReferences.h"

#include "engine/HTMLReferenceTable.h"

#include <algorithm>
#include <cwchar>

namespace
{
const SHTMLReference* FindReference(const wchar_t* szName)
{
    const SHTMLReference* pEnd = g_aHTMLReferences + g_nHTMLReferences;
    const SHTMLReference* p =
        std::lower_bound(g_aHTMLReferences, pEnd, szName,
                         [](const SHTMLReference& ref, const wchar_t* sz) { return std::wcscmp(ref.szName, sz) < 0; });
    return p != pEnd && std::wcscmp(p->szName, szName) == 0 ? p : nullptr;
}

// Legacy names are at most this long ("middot", "frac12").
constexpr size_t kLongestLegacyName = 6;

bool IsASCIILetter(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

bool StartsAt(const wxString& s, size_t nPos, const wchar_t* szWhat, bool bNoCase = false)
{
    for (size_t i = 0; szWhat[i]; ++i)
    {
        if (nPos + i >= s.length())
            return false;
        wchar_t c = s[nPos + i];
        if (bNoCase && c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
        if (c != szWhat[i])
            return false;
    }
    return true;
}

void AppendAsASCII(wchar_t c, bool bByName, wxString& sOut)
{
    const auto nChar = static_cast<unsigned long>(c);
    if (nChar < 0x80)
        sOut += c;
    else if (bByName)
        sOut += tHTMLReferenceFor(wxUniChar(static_cast<wxUint32>(c)));
    else
        sOut += wxString::Format(L"&#x%lX;", nChar);
}

bool IsTagSpace(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\f';
}

// How a browser reads an element's content.
enum class teContent
{
    Markup,
    // Text up to the element's end tag, no reference read: script, style and their kin.
    Raw,
    // Text up to the element's end tag, references read: title, textarea.
    Escapable,
    // Text to the end of the page ("plaintext").
    RestRaw
};

teContent ContentOf(const wxString& sName)
{
    static const wxString asRaw[] = {L"script", L"style", L"xmp", L"iframe", L"noembed", L"noframes"};
    if (std::find(std::begin(asRaw), std::end(asRaw), sName) != std::end(asRaw))
        return teContent::Raw;
    if (sName == L"title" || sName == L"textarea")
        return teContent::Escapable;
    return sName == L"plaintext" ? teContent::RestRaw : teContent::Markup;
}

// Writes a page in ASCII, reading it as a browser's tokenizer does: references where a browser reads
// them (text, attribute values quoted or not, title and textarea), everything else as it stands.
class CASCIIPageWriter
{
public:
    CASCIIPageWriter(const wxString& sPage, bool bByName) : m_s(sPage), m_n(sPage.length()), m_bByName(bByName)
    {
        m_sOut.reserve(m_n + m_n / 8);
    }

    // The page; it begins with a byte-order mark when a character beyond ASCII stands where no
    // reference is read (a script, an "xmp", a comment, a name), so that a browser reads that in the
    // UTF-8 it is written in rather than in an encoding it guesses from a few bytes.
    wxString Write()
    {
        size_t i = 0;
        while (i < m_n)
            i = m_s[i] == L'<' ? Markup(i) : Reference(i);
        return m_bKeptBeyondASCII ? wxString(wchar_t(0xFEFF)) + m_sOut : m_sOut;
    }

private:
    size_t Reference(size_t nPos)
    {
        AppendAsASCII(m_s[nPos], m_bByName, m_sOut);
        return nPos + 1;
    }

    void Keep(size_t nFrom, size_t nTo)
    {
        for (size_t i = nFrom; i < nTo; ++i)
            m_bKeptBeyondASCII = m_bKeptBeyondASCII || !m_s[i].IsAscii();
        m_sOut.append(m_s, nFrom, nTo - nFrom);
    }

    // Keeps the page from nPos up to and including the end marker (or to the page's end).
    size_t KeepThrough(size_t nPos, const wchar_t* szEnd)
    {
        const size_t nFound = m_s.find(szEnd, nPos);
        const size_t nTo = nFound == wxString::npos ? m_n : nFound + std::wcslen(szEnd);
        Keep(nPos, nTo);
        return nTo;
    }

    // What starts with the "<" at nPos: a tag, a comment, a declaration, or the "<" of text.
    size_t Markup(size_t nPos)
    {
        if (StartsAt(m_s, nPos, L"<!--"))
            return Comment(nPos);
        if (StartsAt(m_s, nPos, L"<![CDATA["))
            return KeepThrough(nPos, L"]]>");
        if (StartsAt(m_s, nPos, L"<!") || StartsAt(m_s, nPos, L"<?"))
            return KeepThrough(nPos, L">");
        const bool bEndTag = StartsAt(m_s, nPos, L"</");
        const size_t nName = nPos + (bEndTag ? 2 : 1);
        if (nName < m_n && IsASCIILetter(m_s[nName]))
            return Tag(nPos, nName, bEndTag);
        if (bEndTag)
            return KeepThrough(nPos, L">");
        m_sOut += L'<';
        return nPos + 1;
    }

    // "<!-->" and "<!--->" end at once; any other comment at "-->" or "--!>".
    size_t Comment(size_t nPos)
    {
        size_t nTo = m_n;
        if (StartsAt(m_s, nPos + 4, L">"))
            nTo = nPos + 5;
        else if (StartsAt(m_s, nPos + 4, L"->"))
            nTo = nPos + 6;
        else
        {
            const size_t nEnd = m_s.find(L"-->", nPos + 4);
            const size_t nBang = m_s.find(L"--!>", nPos + 4);
            if (nEnd != wxString::npos && (nBang == wxString::npos || nEnd < nBang))
                nTo = nEnd + 3;
            else if (nBang != wxString::npos)
                nTo = nBang + 4;
        }
        Keep(nPos, nTo);
        return nTo;
    }

    // A tag from its "<" at nPos, its name at nName: the name as it stands, attribute names as they
    // stand, values (quoted or not) with references; then a start tag's raw content.
    size_t Tag(size_t nPos, size_t nName, bool bEndTag)
    {
        size_t j = nName;
        while (j < m_n && !IsTagSpace(m_s[j]) && m_s[j] != L'/' && m_s[j] != L'>')
            ++j;
        wxString sName = m_s.substr(nName, j - nName);
        for (auto it = sName.begin(); it != sName.end(); ++it)
            if (*it >= L'A' && *it <= L'Z')
                *it = static_cast<wchar_t>(*it - L'A' + L'a');
        Keep(nPos, j);
        while (j < m_n && m_s[j] != L'>')
        {
            const wchar_t c = m_s[j];
            if (IsTagSpace(c) || c == L'/')
            {
                m_sOut += c;
                ++j;
                continue;
            }
            // An attribute's name (a "=" that begins it is part of it), then its value if any.
            size_t k = j + 1;
            while (k < m_n && !IsTagSpace(m_s[k]) && m_s[k] != L'/' && m_s[k] != L'>' && m_s[k] != L'=')
                ++k;
            Keep(j, k);
            for (j = k; j < m_n && IsTagSpace(m_s[j]); ++j)
                m_sOut += m_s[j];
            if (j >= m_n || m_s[j] != L'=')
                continue;
            for (m_sOut += m_s[j++]; j < m_n && IsTagSpace(m_s[j]); ++j)
                m_sOut += m_s[j];
            if (j < m_n && (m_s[j] == L'"' || m_s[j] == L'\''))
            {
                const wchar_t cQuote = m_s[j];
                for (m_sOut += m_s[j++]; j < m_n && m_s[j] != cQuote;)
                    j = Reference(j);
                if (j < m_n)
                    m_sOut += m_s[j++];
                continue;
            }
            // Unquoted: up to a blank or the ">", quotes and all.
            while (j < m_n && !IsTagSpace(m_s[j]) && m_s[j] != L'>')
                j = Reference(j);
        }
        if (j >= m_n)
            return m_n;
        m_sOut += L'>';
        // "<script/>" ends where it starts, as the page's own reader takes it.
        if (bEndTag || m_s[j - 1] == L'/')
            return j + 1;
        return Content(j + 1, sName);
    }

    // The content of the element sName from nPos, up to its end tag where a browser reads it as text.
    size_t Content(size_t nPos, const wxString& sName)
    {
        const teContent eContent = ContentOf(sName);
        if (eContent == teContent::Markup)
            return nPos;
        if (eContent == teContent::RestRaw)
        {
            Keep(nPos, m_n);
            return m_n;
        }
        size_t nEnd = nPos;
        while (nEnd < m_n && !EndTagAt(nEnd, sName))
            ++nEnd;
        if (eContent == teContent::Raw)
            Keep(nPos, nEnd);
        else
            for (size_t i = nPos; i < nEnd;)
                i = Reference(i);
        return nEnd;
    }

    // "</name" followed by a blank, "/" or ">": what ends raw content.
    bool EndTagAt(size_t nPos, const wxString& sName) const
    {
        if (!StartsAt(m_s, nPos, L"</") || !StartsAt(m_s, nPos + 2, sName.wc_str(), true))
            return false;
        const size_t nAfter = nPos + 2 + sName.length();
        return nAfter < m_n && (IsTagSpace(m_s[nAfter]) || m_s[nAfter] == L'/' || m_s[nAfter] == L'>');
    }

    const wxString& m_s;
    const size_t m_n;
    const bool m_bByName;
    wxString m_sOut;
    bool m_bKeptBeyondASCII = false;
};
} // namespace

wxString tHTMLNamedReference(const wxString& sName)
{
    const SHTMLReference* pRef = FindReference(sName.wc_str());
    return pRef ? wxString(pRef->szText) : wxString();
}

size_t tHTMLLegacyReferenceAt(const wxString& sText, size_t nFrom, wxString& sChars)
{
    size_t nLength = 0;
    while (nLength < kLongestLegacyName && nFrom + nLength < sText.length() && IsASCIILetter(sText[nFrom + nLength]))
        ++nLength;
    // "frac12" and its kind end in digits.
    while (nLength < kLongestLegacyName && nFrom + nLength < sText.length() && sText[nFrom + nLength] >= L'0' &&
           sText[nFrom + nLength] <= L'9')
        ++nLength;
    for (; nLength >= 2; --nLength)
    {
        const SHTMLReference* pRef = FindReference(sText.substr(nFrom, nLength).wc_str());
        if (pRef && pRef->bLegacy)
        {
            sChars = pRef->szText;
            return nLength;
        }
    }
    return 0;
}

wxUint32 tHTMLNumberedCharacter(wxUint32 nNumber)
{
    // windows-1252's bytes 0x80 to 0x9F; 0 where it has no character (the number stays itself).
    static const wxUint32 anWindows1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                               0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    if (nNumber < 0x80 || nNumber > 0x9F)
        return nNumber;
    const wxUint32 nChar = anWindows1252[nNumber - 0x80];
    return nChar ? nChar : nNumber;
}

wxString tHTMLReferenceFor(wxUniChar c)
{
    const unsigned int nChar = static_cast<unsigned int>(c.GetValue());
    const SHTMLReferenceName* pEnd = g_aHTMLReferenceNames + g_nHTMLReferenceNames;
    const SHTMLReferenceName* p =
        std::lower_bound(g_aHTMLReferenceNames, pEnd, nChar,
                         [](const SHTMLReferenceName& name, unsigned int n) { return name.nChar < n; });
    if (p != pEnd && p->nChar == nChar)
        return L"&" + wxString(p->szName) + L";";
    return wxString::Format(L"&#x%X;", nChar);
}

wxString tHTMLBeyondASCIIAsReferences(const wxString& sPage, bool bByName)
{
    if (std::all_of(sPage.begin(), sPage.end(), [](wxUniChar c) { return c.IsAscii(); }))
        return sPage;
    return CASCIIPageWriter(sPage, bByName).Write();
}
