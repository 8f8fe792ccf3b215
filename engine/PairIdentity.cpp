#include "engine/PairIdentity.h"

#include "engine/InlineCodes.h"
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
    // Read, but not as XML has it (an attribute without a value or not apart from the one before, a
    // name holding "<" or "&", "/" without ">").
    bool bMalformed = false;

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
    const auto IsName = [](const std::wstring& sName)
    { return !sName.empty() && sName.find_first_of(L"<&\"'=") == std::wstring::npos; };
    tag.bMalformed = !IsName(tag.sName);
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
            tag.bMalformed = tag.bMalformed || tag.bEnd || k + 1 >= s.size() || s[k + 1] != L'>';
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
            // Attributes stand apart.
            tag.bMalformed = tag.bMalformed || (k < s.size() && s[k] != L'>' && s[k] != L'/' && !IsBlank(s[k]));
        }
        else
            tag.bMalformed = true;
        tag.bMalformed = tag.bMalformed || tag.bEnd || !IsName(sAttr);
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

bool IsBlank(wxUniChar c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r';
}

// Writes a text's identity, or with bLayout only its codes, each after the number of characters of
// text before it.
class CIdentityWriter
{
public:
    explicit CIdentityWriter(bool bLayout) : m_bLayout(bLayout) {}

    wxString Write(const std::wstring& s)
    {
        size_t i = 0;
        while (i < s.size())
        {
            if (s[i] != L'<')
            {
                const size_t nNext = std::min(s.find(L'<', i), s.size());
                Text(tUnescapeXMLCharacters(wxString(s.substr(i, nNext - i))));
                i = nNext;
                continue;
            }
            if (s.compare(i, 9, L"<![CDATA[") == 0)
            {
                const size_t nClose = std::min(s.find(L"]]>", i + 9), s.size());
                m_bBroken = m_bBroken || nClose == s.size();
                Text(wxString(s.substr(i + 9, nClose - (i + 9))));
                i = std::min(nClose + 3, s.size());
                continue;
            }
            if (s.compare(i, 4, L"<!--") == 0 || s.compare(i, 2, L"<?") == 0)
            {
                const wchar_t* szClose = s[i + 1] == L'!' ? L"-->" : L"?>";
                const size_t nClose = s.find(szClose, i + 2);
                const size_t nEnd = nClose == std::wstring::npos ? s.size() : nClose + wcslen(szClose);
                m_bBroken = m_bBroken || nClose == std::wstring::npos;
                if (m_nCodeDepth == 0 && !m_bLayout)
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
                Text(wxString(s.substr(i)));
                m_bBroken = true;
                break;
            }
            i = nEnd;
            m_bBroken = m_bBroken || tag.bMalformed;
            Tag(tag);
        }
        FlushText();
        // A text that is not well-formed has no layout any well-formed text has: it cannot be said to
        // hold the same codes.
        if (m_bLayout && (m_bBroken || m_nCodeDepth > 0 || !m_asOpen.empty()))
            m_sOut += L"@?";
        return m_sOut;
    }

private:
    // Text goes to the code's native markup as it stands. In the sentence a blank counts only
    // between two characters, and a run of them (codes within it or not) as one, written before the
    // character that ends the run: texts that differ only in their blanks are one text.
    void Text(const wxString& sText)
    {
        if (m_nCodeDepth > 0)
        {
            m_sNative += sText;
            return;
        }
        for (const wxUniChar c : sText)
        {
            if (IsBlank(c))
            {
                m_bBlank = true;
                continue;
            }
            if (m_bLayout)
                ++m_nChars;
            else
            {
                if (m_bBlank && m_bText)
                    m_sText += L' ';
                m_sText += c;
            }
            m_bBlank = false;
            m_bText = true;
        }
    }

    // Where a code stands, in layout form.
    void Place()
    {
        if (m_bLayout)
        {
            m_sOut += L'@';
            m_sOut << static_cast<unsigned long>(m_nChars);
        }
    }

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
            {
                m_bBroken = m_bBroken || tag.sName != m_code.sName;
                WriteCode();
            }
            else if (!tag.bEnd && !tag.bEmpty)
                ++m_nCodeDepth;
            return;
        }
        FlushText();
        if (!tag.bEnd && tIsNativeCode(tag.sName))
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
            m_bBroken = m_bBroken || m_asOpen.empty() || m_asOpen.back() != tag.sName;
            if (!m_asOpen.empty())
                m_asOpen.pop_back();
        }
        else if (!tag.bEmpty)
            m_asOpen.push_back(tag.sName);
        // A layout has the codes alone: the empty ones are written as the other elements are.
        if (m_bLayout && !tIsInlineCode(tag.sName))
            return;
        if (tag.bEnd)
        {
            m_sOut += L"</" + wxString(tag.sName) + L">";
            return;
        }
        Place();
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
        Place();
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
        // A line break reads as a blank of the sentence.
        if (tIsLineBreakMarkup(std::wstring_view(m_sNative.wx_str(), m_sNative.length())))
            m_bBlank = true;
    }

    const bool m_bLayout;
    wxString m_sOut;
    wxString m_sText;
    // A blank waits for the next character of text; m_bText: the text has had one.
    bool m_bBlank = false;
    bool m_bText = false;
    // Characters of text so far, blanks left out (layout only).
    size_t m_nChars = 0;
    // Elements other than codes open here, and whether the markup broke the rules of XML.
    std::vector<std::wstring> m_asOpen;
    bool m_bBroken = false;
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
    return CIdentityWriter(false).Write(sXML.ToStdWstring());
}

wxString tCodeLayout(const wxString& sXML)
{
    return CIdentityWriter(true).Write(sXML.ToStdWstring());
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
