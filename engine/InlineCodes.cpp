/*
 * Classifies segment elements by name against the header's code-name tables, answering each
 * question for a bare element name and for a node. Every node overload reduces the node to its
 * element name through NameOf. A null or non-element node gives an empty name, which matches no
 * table entry and so yields None or false. tItPosition reads an it's pos attribute, and
 * tIsLineBreakMarkup inspects a code's markup text.
 */
#include "engine/InlineCodes.h"

#include "varnak/include/tcDTD.h"
#include "varnak/include/tcNode.h"

#include <cwctype>

namespace
{
// The comparison is exact and case-sensitive, so "BPT" is not a native code.
template <size_t N> bool Lists(const wchar_t* const (&aszNames)[N], std::wstring_view sName)
{
    for (const wchar_t* szName : aszNames)
        if (sName == szName)
            return true;
    return false;
}

// The view points into the element's own name string, so it is valid only as long as that string
// is.
std::wstring_view NameOf(const tcNode* pNode)
{
    const tcElement* pElement = pNode ? pNode->GetElement() : nullptr;
    if (!pElement)
        return {};
    const wxString& sName = pElement->GetName();
    return std::wstring_view(sName.wx_str(), sName.length());
}
} // namespace

// No name appears in two tables, so the order of these checks never changes the answer.
teInlineFamily tInlineFamily(std::wstring_view sName)
{
    if (Lists(kaszNativeCodes, sName))
        return teInlineFamily::NativeCode;
    if (Lists(kaszEmptyCodes, sName))
        return teInlineFamily::EmptyCode;
    if (Lists(kaszTextWrappers, sName))
        return teInlineFamily::TextWrapper;
    return teInlineFamily::None;
}

teInlineFamily tInlineFamily(const tcNode* pNode)
{
    return tInlineFamily(NameOf(pNode));
}

bool tIsNativeCode(std::wstring_view sName)
{
    return tInlineFamily(sName) == teInlineFamily::NativeCode;
}

bool tIsNativeCode(const tcNode* pNode)
{
    return tIsNativeCode(NameOf(pNode));
}

bool tIsInlineCode(std::wstring_view sName)
{
    const teInlineFamily eFamily = tInlineFamily(sName);
    return eFamily == teInlineFamily::NativeCode || eFamily == teInlineFamily::EmptyCode;
}

bool tIsInlineCode(const tcNode* pNode)
{
    return tIsInlineCode(NameOf(pNode));
}

bool tIsTextWrapper(const tcNode* pNode)
{
    return tInlineFamily(pNode) == teInlineFamily::TextWrapper;
}

bool tIsSegmentMarkup(std::wstring_view sName)
{
    return Lists(kaszSegmentMarkup, sName);
}

bool tIsSegmentMarkup(const tcNode* pNode)
{
    return tIsSegmentMarkup(NameOf(pNode));
}

teItPosition tItPosition(const wxString& sPos)
{
    if (sPos == L"open" || sPos == L"begin")
        return teItPosition::Open;
    if (sPos == L"close" || sPos == L"end")
        return teItPosition::Close;
    return teItPosition::None;
}

teItPosition tItPosition(const tcNode* pNode)
{
    // Checking the name first means a pos attribute on any other element does not count. A null
    // node gives an empty name and returns here before pNode is dereferenced.
    if (NameOf(pNode) != L"it")
        return teItPosition::None;
    return tItPosition(pNode->GetAttributeSByName(L"pos"));
}

bool tIsLineBreakMarkup(std::wstring_view s)
{
    // Markup made only of blanks with at least one CR or LF, such as "\r\n", is a break by itself.
    if (s.find_first_of(L"\r\n") != s.npos && s.find_first_not_of(L" \t\r\n") == s.npos)
        return true;
    // Blanks around the tag do not count (those wxString::Trim takes).
    const auto IsBlank = [](wchar_t c) { return c < 127 && std::iswspace(static_cast<wint_t>(c)); };
    size_t nStart = 0, nStop = s.length();
    while (nStart < nStop && IsBlank(s[nStart]))
        ++nStart;
    while (nStop > nStart && IsBlank(s[nStop - 1]))
        --nStop;
    if (nStart == nStop || s[nStart] != L'<')
        return false;
    size_t nEnd = nStart + 1;
    while (nEnd < nStop && std::iswalpha(static_cast<wint_t>(s[nEnd])))
        ++nEnd;
    // The name runs up to the first non-letter, and only '>', '/' or a blank may follow it. So
    // "<br/>" and "<br clear=all>" pass, but "<br2>" fails.
    if (nEnd < nStop && s[nEnd] != L'>' && s[nEnd] != L'/' && !std::iswspace(static_cast<wint_t>(s[nEnd])))
        return false;
    // The name in any letter case.
    const std::wstring_view sName = s.substr(nStart + 1, nEnd - nStart - 1);
    const auto IsName = [&sName](std::wstring_view sLower)
    {
        if (sName.length() != sLower.length())
            return false;
        for (size_t i = 0; i < sName.length(); ++i)
            if (static_cast<wchar_t>(std::towlower(static_cast<wint_t>(sName[i]))) != sLower[i])
                return false;
        return true;
    };
    // Each character is lowered before comparing, so "<NewLine>" matches "newline".
    return IsName(L"br") || IsName(L"newline") || IsName(L"carriagereturn");
}
