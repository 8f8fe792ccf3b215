#include "engine/OutputText.h"

#include "engine/InlineCodes.h"
#include "varnak/include/tcDTD.h"
#include "varnak/include/tcNode.h"

#include <cwctype>

namespace
{
bool IsNoteElement(const tcNode* pNode)
{
    const tcElement* pElement = pNode->GetElement();
    return pElement && pElement->GetName() == L"note";
}

// Where output text goes in the document, and so how it is escaped.
enum class Slot
{
    Text,         // element content
    Code,         // a code's own markup: as it stands
    DoubleQuoted, // an attribute value a sub-flow stands for
    SingleQuoted,
    Unquoted,
};

struct SPlace
{
    Slot eSlot = Slot::Text;
    // Where the attribute value began in the output.
    size_t nValueStart = 0;
};

// The value a sub-flow of a code stands for, told by the code's markup just before it: a quote that
// opens the value, or the "=" (and blanks) before an unquoted one. Anything else (a comment's text)
// is escaped as element content.
SPlace PlaceOfSubFlow(const wxString& sOut)
{
    SPlace place{Slot::Text, sOut.length()};
    if (sOut.empty())
        return place;
    if (sOut.Last() == L'"')
        place.eSlot = Slot::DoubleQuoted;
    else if (sOut.Last() == L'\'')
        place.eSlot = Slot::SingleQuoted;
    else
    {
        size_t n = sOut.length();
        while (n > 0 && std::iswspace(sOut[n - 1]))
            --n;
        if (n > 0 && sOut[n - 1] == L'=')
            place.eSlot = Slot::Unquoted;
    }
    return place;
}

bool IsAttributeSlot(Slot eSlot)
{
    return eSlot == Slot::DoubleQuoted || eSlot == Slot::SingleQuoted || eSlot == Slot::Unquoted;
}

// Text escaped for its place: "&", "<" and ">" everywhere; in an attribute value also its own quote
// and line breaks (which a line feed's "<br />" would otherwise break into); in an unquoted value
// also the blanks that would end it and a quote that would open it.
void AppendEscapedText(wxString& sOut, const wxString& sText, const SPlace& place)
{
    if (place.eSlot == Slot::Text)
    {
        // Element content: the runs between the three escaped characters go in whole.
        const wchar_t* const pText = sText.wc_str();
        const size_t nLength = sText.length();
        size_t nRun = 0;
        for (size_t i = 0; i < nLength; ++i)
        {
            const wchar_t c = pText[i];
            if (c != L'&' && c != L'<' && c != L'>')
                continue;
            sOut.append(pText + nRun, i - nRun);
            sOut += c == L'&' ? L"&amp;" : c == L'<' ? L"&lt;" : L"&gt;";
            nRun = i + 1;
        }
        sOut.append(pText + nRun, nLength - nRun);
        return;
    }
    const bool bAttribute = IsAttributeSlot(place.eSlot);
    for (wxUniChar c : sText)
    {
        const bool bValueStart = place.eSlot == Slot::Unquoted && sOut.length() == place.nValueStart;
        if (c == L'&')
            sOut += L"&amp;";
        else if (c == L'<')
            sOut += L"&lt;";
        else if (c == L'>')
            sOut += L"&gt;";
        else if (c == L'"' && (place.eSlot == Slot::DoubleQuoted || bValueStart))
            sOut += L"&quot;";
        else if (c == L'\'' && (place.eSlot == Slot::SingleQuoted || bValueStart))
            sOut += L"&#39;";
        else if (bAttribute && (c == L'\n' || c == L'\r'))
            sOut += wxString::Format(L"&#%d;", static_cast<int>(c.GetValue()));
        else if (place.eSlot == Slot::Unquoted && std::iswspace(static_cast<wint_t>(c.GetValue())))
            sOut += wxString::Format(L"&#%d;", static_cast<int>(c.GetValue()));
        else
            sOut += c;
    }
}

// One node's document text at its place (tOutputText).
void AppendOutputText(const tcNode* pNode, const SPlace& place, wxString& sOut)
{
    switch (pNode->GetClassType())
    {
    case NODE_TEXTNODE:
    case NODE_CDATA:
    {
        const wxString& sText = pNode->IsClass(NODE_TEXTNODE) ? static_cast<const tcText*>(pNode)->GetText()
                                                              : static_cast<const tcCDATA*>(pNode)->GetText();
        if (place.eSlot == Slot::Code)
            sOut += sText;
        else
            AppendEscapedText(sOut, sText, place);
        return;
    }
    default:
        break;
    }
    if (!pNode->IsElementNode())
    {
        AppendEscapedText(sOut, pNode->GenerateXML(false, false), place);
        return;
    }
    if (IsNoteElement(pNode))
        return;
    SPlace inner = place;
    switch (tInlineFamily(pNode))
    {
    case teInlineFamily::NativeCode:
        inner.eSlot = Slot::Code;
        break;
    case teInlineFamily::EmptyCode:
        return;
    case teInlineFamily::TextWrapper:
        if (place.eSlot == Slot::Code && pNode->GetElementName() == L"sub")
            inner = PlaceOfSubFlow(sOut);
        else if (place.eSlot == Slot::Code)
            inner.eSlot = Slot::Text;
        break;
    case teInlineFamily::None:
        AppendEscapedText(sOut, pNode->GenerateXML(true, true), place.eSlot == Slot::Code ? SPlace() : place);
        return;
    }
    for (const tcNode* pChild : pNode->GetChildren())
        AppendOutputText(pChild, inner, sOut);
}

} // namespace

wxString tOutputText(const tcNode* pNode)
{
    wxString sOut;
    for (const tcNode* pChild : pNode->GetChildren())
        AppendOutputText(pChild, SPlace(), sOut);
    return sOut;
}
