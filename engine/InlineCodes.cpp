#include "engine/InlineCodes.h"

#include "varnak/include/tcDTD.h"
#include "varnak/include/tcNode.h"

namespace
{
template <size_t N> bool Lists(const wchar_t* const (&aszNames)[N], std::wstring_view sName)
{
    for (const wchar_t* szName : aszNames)
        if (sName == szName)
            return true;
    return false;
}

std::wstring_view NameOf(const tcNode* pNode)
{
    const tcElement* pElement = pNode ? pNode->GetElement() : nullptr;
    if (!pElement)
        return {};
    const wxString& sName = pElement->GetName();
    return std::wstring_view(sName.wx_str(), sName.length());
}
} // namespace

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
    if (NameOf(pNode) != L"it")
        return teItPosition::None;
    return tItPosition(pNode->GetAttributeSByName(L"pos"));
}
