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

// Copies sPage from nPos up to and including the end marker (or to the page's end), as it stands.
size_t CopyThrough(const wxString& sPage, size_t nPos, const wchar_t* szEnd, wxString& sOut)
{
    const size_t nFound = sPage.find(szEnd, nPos);
    const size_t nTo = nFound == wxString::npos ? sPage.length() : nFound + std::wcslen(szEnd);
    sOut.append(sPage, nPos, nTo - nPos);
    return nTo;
}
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
    wxString sOut;
    sOut.reserve(sPage.length() + sPage.length() / 8);
    const size_t n = sPage.length();
    size_t i = 0;
    while (i < n)
    {
        const wchar_t c = sPage[i];
        if (c != L'<')
        {
            AppendAsASCII(c, bByName, sOut);
            ++i;
            continue;
        }
        if (StartsAt(sPage, i, L"<!--"))
        {
            i = CopyThrough(sPage, i, L"-->", sOut);
            continue;
        }
        if (StartsAt(sPage, i, L"<![CDATA["))
        {
            i = CopyThrough(sPage, i, L"]]>", sOut);
            continue;
        }
        if (StartsAt(sPage, i, L"<!") || StartsAt(sPage, i, L"<?"))
        {
            i = CopyThrough(sPage, i, L">", sOut);
            continue;
        }
        const bool bEndTag = StartsAt(sPage, i, L"</");
        const size_t nName = i + (bEndTag ? 2 : 1);
        if (nName >= n || !IsASCIILetter(sPage[nName]))
        {
            sOut += c;
            ++i;
            continue;
        }
        // A tag: up to its ">" outside quotes, references only inside quoted values.
        wxString sName;
        for (size_t k = nName; k < n && (IsASCIILetter(sPage[k]) || (sPage[k] >= L'0' && sPage[k] <= L'9')); ++k)
            sName += static_cast<wchar_t>(static_cast<wchar_t>(sPage[k]) | 0x20);
        const bool bRaw = !bEndTag && (sName == L"script" || sName == L"style");
        const wxString sRawEnd = L"</" + sName;
        wchar_t cQuote = 0;
        size_t j = i;
        for (; j < n; ++j)
        {
            const wchar_t d = sPage[j];
            if (cQuote)
            {
                if (d == cQuote)
                    cQuote = 0;
                AppendAsASCII(d, bByName, sOut);
                continue;
            }
            sOut += d;
            if (d == L'"' || d == L'\'')
                cQuote = d;
            else if (d == L'>')
                break;
        }
        i = j + 1;
        if (bRaw && i < n && sPage[j - 1] != L'/')
        {
            // The element's content up to its end tag, which goes on as any tag does.
            size_t nEnd = i;
            while (nEnd < n && !StartsAt(sPage, nEnd, sRawEnd.wc_str(), true))
                ++nEnd;
            sOut.append(sPage, i, nEnd - i);
            i = nEnd;
        }
    }
    return sOut;
}
