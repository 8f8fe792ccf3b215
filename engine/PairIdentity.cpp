#include "engine/PairIdentity.h"

#include "engine/InlineMarkup.h"
#include "varnak/include/tXMLText.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{
bool IsCodeName(const std::wstring& sName)
{
    return sName == L"ph" || sName == L"bpt" || sName == L"ept" || sName == L"it" || sName == L"ut";
}

// Attributes that number one occurrence of a code or element, not what it is.
bool IsOccurrenceId(const std::wstring& sName)
{
    return sName == L"id" || sName == L"i" || sName == L"x" || sName == L"rid" || sName == L"xid";
}

struct STag
{
    std::wstring sName;
    std::vector<std::pair<std::wstring, wxString>> aAttributes; // values decoded
    bool bEnd = false;
    bool bEmpty = false;

    wxString Attribute(const wchar_t* szName) const
    {
        for (const auto& [sKey, sValue] : aAttributes)
            if (sKey == szName)
                return sValue;
        return wxString();
    }
};

// Reads the tag starting at s[i] ("<"); returns the position after it, or npos for an unfinished one.
size_t ReadTag(const std::wstring& s, size_t i, STag& tag)
{
    tag = STag();
    size_t k = i + 1;
    if (k < s.size() && s[k] == L'/')
    {
        tag.bEnd = true;
        ++k;
    }
    const auto IsBlank = [](wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; };
    const size_t nName = k;
    while (k < s.size() && s[k] != L'>' && s[k] != L'/' && !IsBlank(s[k]))
        ++k;
    tag.sName = s.substr(nName, k - nName);
    for (;;)
    {
        while (k < s.size() && IsBlank(s[k]))
            ++k;
        if (k >= s.size())
            return std::wstring::npos;
        if (s[k] == L'>')
            return k + 1;
        if (s[k] == L'/')
        {
            tag.bEmpty = !tag.bEnd;
            ++k;
            continue;
        }
        const size_t nAttr = k;
        while (k < s.size() && s[k] != L'=' && s[k] != L'>' && s[k] != L'/' && !IsBlank(s[k]))
            ++k;
        std::wstring sAttr = s.substr(nAttr, k - nAttr);
        while (k < s.size() && IsBlank(s[k]))
            ++k;
        wxString sValue;
        if (k < s.size() && s[k] == L'=')
        {
            ++k;
            while (k < s.size() && IsBlank(s[k]))
                ++k;
            if (k >= s.size())
                return std::wstring::npos;
            const wchar_t cQuote = s[k];
            if (cQuote != L'"' && cQuote != L'\'')
                return std::wstring::npos;
            const size_t nClose = s.find(cQuote, k + 1);
            if (nClose == std::wstring::npos)
                return std::wstring::npos;
            sValue = tUnescapeXMLCharacters(wxString(s.substr(k + 1, nClose - k - 1)));
            k = nClose + 1;
        }
        if (!sAttr.empty())
            tag.aAttributes.emplace_back(std::move(sAttr), sValue);
    }
}

wxString PositionOf(const wxString& sPos)
{
    const wxString s = sPos.Lower();
    if (s == L"begin" || s == L"open")
        return L"open";
    if (s == L"end" || s == L"close")
        return L"close";
    return s;
}

class CIdentityWriter
{
public:
    wxString Write(const std::wstring& s)
    {
        size_t i = 0;
        while (i < s.size())
        {
            if (s[i] != L'<')
            {
                const size_t nNext = std::min(s.find(L'<', i), s.size());
                Text() += tUnescapeXMLCharacters(wxString(s.substr(i, nNext - i)));
                i = nNext;
                continue;
            }
            if (s.compare(i, 9, L"<![CDATA[") == 0)
            {
                const size_t nClose = std::min(s.find(L"]]>", i + 9), s.size());
                Text() += wxString(s.substr(i + 9, nClose - (i + 9)));
                i = std::min(nClose + 3, s.size());
                continue;
            }
            if (s.compare(i, 4, L"<!--") == 0 || s.compare(i, 2, L"<?") == 0)
            {
                const wchar_t* szClose = s[i + 1] == L'!' ? L"-->" : L"?>";
                const size_t nClose = s.find(szClose, i + 2);
                const size_t nEnd = nClose == std::wstring::npos ? s.size() : nClose + wcslen(szClose);
                if (m_nCodeDepth == 0)
                {
                    FlushText();
                    m_sOut += wxString(s.substr(i, nEnd - i));
                }
                i = nEnd;
                continue;
            }
            STag tag;
            const size_t nEnd = ReadTag(s, i, tag);
            if (nEnd == std::wstring::npos)
            {
                // An unfinished tag is text, as a seg would have kept it.
                Text() += wxString(s.substr(i));
                break;
            }
            i = nEnd;
            Tag(tag);
        }
        FlushText();
        return m_sOut;
    }

private:
    // Where text goes now: the code's native markup, or the sentence.
    wxString& Text() { return m_nCodeDepth > 0 ? m_sNative : m_sText; }

    void FlushText()
    {
        if (m_sText.empty())
            return;
        tAppendXMLText(m_sOut, m_sText);
        m_sText.clear();
    }

    void Tag(const STag& tag)
    {
        // Inside a code only its end matters; the markup within is the code's own.
        if (m_nCodeDepth > 0)
        {
            if (tag.bEnd && --m_nCodeDepth == 0)
                WriteCode();
            else if (!tag.bEnd && !tag.bEmpty)
                ++m_nCodeDepth;
            return;
        }
        FlushText();
        if (!tag.bEnd && IsCodeName(tag.sName))
        {
            m_code = tag;
            m_sNative.clear();
            if (tag.bEmpty)
                WriteCode();
            else
                m_nCodeDepth = 1;
            return;
        }
        if (tag.bEnd)
        {
            m_sOut += L"</" + wxString(tag.sName) + L">";
            return;
        }
        std::vector<std::pair<std::wstring, wxString>> aAttributes;
        for (const auto& [sName, sValue] : tag.aAttributes)
            if (!IsOccurrenceId(sName))
                aAttributes.emplace_back(sName == L"ctype" ? std::wstring(L"type") : sName, sValue);
        std::sort(aAttributes.begin(), aAttributes.end());
        m_sOut += L"<" + wxString(tag.sName);
        for (const auto& [sName, sValue] : aAttributes)
        {
            m_sOut += L" " + wxString(sName) + L"=\"";
            tAppendXMLAttributeValue(m_sOut, sValue);
            m_sOut += L"\"";
        }
        m_sOut += tag.bEmpty ? L"/>" : L">";
    }

    void WriteCode()
    {
        const std::wstring& sName = m_code.sName;
        m_sOut += L"<" + wxString(sName);
        if (sName == L"bpt" || sName == L"ept")
        {
            // A pair is known by "i" in memory files and by "id" in projects.
            wxString sPair = m_code.Attribute(L"i");
            if (sPair.empty())
                sPair = m_code.Attribute(L"id");
            if (sName == L"bpt")
            {
                m_aOpenPairs.emplace_back(sPair, ++m_nOpenings);
                m_sOut += wxString::Format(L" n=\"%d\"", m_nOpenings);
            }
            else
            {
                // The latest opening of that pair still open; an ept without one pairs with nothing.
                auto it = std::find_if(m_aOpenPairs.rbegin(), m_aOpenPairs.rend(),
                                       [&sPair](const auto& open) { return open.first == sPair; });
                if (it == m_aOpenPairs.rend())
                    m_sOut += L" n=\"-\"";
                else
                {
                    m_sOut += wxString::Format(L" n=\"%d\"", it->second);
                    m_aOpenPairs.erase(std::next(it).base());
                }
            }
        }
        else if (sName == L"it")
            m_sOut += L" pos=\"" + PositionOf(m_code.Attribute(L"pos")) + L"\"";
        m_sOut += L">";
        tAppendXMLText(m_sOut, m_sNative);
        m_sOut += L"</" + wxString(sName) + L">";
    }

    wxString m_sOut;
    wxString m_sText;
    wxString m_sNative;
    STag m_code;
    int m_nCodeDepth = 0;
    // The bpts not closed yet: their pair value and their number in the text.
    std::vector<std::pair<wxString, int>> m_aOpenPairs;
    int m_nOpenings = 0;
};
} // namespace

wxString tPairIdentity(const wxString& sXML)
{
    return CIdentityWriter().Write(sXML.ToStdWstring());
}

wxString tPairTextKey(const wxString& sXML)
{
    wxString sKey;
    for (const wxString& sRun : TextOutsideCodes(sXML))
        for (const wxUniChar c : sRun)
            if (!std::iswspace(static_cast<wint_t>(c.GetValue())))
                sKey += c;
    return sKey;
}
