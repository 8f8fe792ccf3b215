/*
 * Turns the segment-numbered text a convertor generates for a preview into what the preview
 * windows show: only the selected segment's markers, segment tags in a page, or plain UTF-8 text
 * with byte ranges to highlight. A page's own tags and anchors that share the names used here are
 * renamed before the preview's own are added. A process-wide maker creates the preview window,
 * which a family makes on first use and shares among its members. Each family forwards every show
 * call to that window and destroys it when its last member leaves.
 */
#include "engine/ConvertorPreview.h"

#include "Shared/SegmentPage.h"
#include "engine/Convertor.h"
#include "varnak/include/tUTF8.h"
#include "varnak/include/tXMLText.h"

#include <wx/wxcrt.h>

#include <cstdint>
#include <cwchar>
#include <utility>

namespace
{
// The prefix shared by every numbered begin marker and by kszSegmentEnd, so one search finds both
// kinds and the characters after it tell them apart.
const wchar_t kszSegmentMarkerStart[] = L"__Lintrado_segment_number_";

// sText with each segment begin marker replaced by fnBegin(n) and each end marker by fnEnd(n), n
// being the number of the begin marker before it. A marker that does not read as one stays.
template <typename Begin, typename End> wxString ReplaceSegmentMarkers(const wxString& sText, Begin fnBegin, End fnEnd)
{
    const size_t nStartLength = wcslen(kszSegmentMarkerStart);
    // With no marker at all, sText is returned as it is and no copy is built.
    size_t nMarker = sText.find(kszSegmentMarkerStart);
    if (nMarker == wxString::npos)
        return sText;
    const size_t nEndLength = wcslen(kszSegmentEnd);
    static const wxString s_sBeginTail = L"_begin__";
    wxString sOut;
    sOut.reserve(sText.length());
    size_t nPos = 0;
    // The number of the last begin marker read; an end marker that comes before any begin passes
    // -1 to fnEnd.
    int nCurrent = -1;
    while (nMarker != wxString::npos)
    {
        sOut.append(sText, nPos, nMarker - nPos);
        // The end marker is tested first; without this test it would fail the digit check below
        // and be copied as text.
        if (sText.compare(nMarker, nEndLength, kszSegmentEnd) == 0)
        {
            sOut += fnEnd(nCurrent);
            nPos = nMarker + nEndLength;
        }
        else
        {
            size_t nDigits = nMarker + nStartLength;
            int n = 0;
            // For "__Lintrado_segment_number_12_begin__", n becomes 12 and nPos moves to just past
            // "_begin__".
            while (nDigits < sText.length() && sText[nDigits] >= '0' && sText[nDigits] <= '9')
                n = n * 10 + static_cast<int>(sText[nDigits++].GetValue() - '0');
            // Without at least one digit followed by "_begin__" this is not a marker. Only its
            // first character is copied and the search resumes one character on, so a real marker
            // that starts inside it is still found.
            if (nDigits == nMarker + nStartLength || sText.compare(nDigits, s_sBeginTail.length(), s_sBeginTail) != 0)
            {
                sOut += sText[nMarker];
                nPos = nMarker + 1;
            }
            else
            {
                // Kept so that the following end marker calls fnEnd with the same number, which
                // lets ResolveSegmentMarkers close only the selected segment.
                nCurrent = n;
                sOut += fnBegin(n);
                nPos = nDigits + s_sBeginTail.length();
            }
        }
        nMarker = sText.find(kszSegmentMarkerStart, nPos);
    }
    sOut.append(sText, nPos, wxString::npos);
    return sOut;
}
} // namespace

// Every segment marker disappears except those of segment nSelected, which become the selected
// markers. Since numbering starts at 0, -1 selects nothing. With nSelected 2, the text of segment
// 2 ends up between kszSelectedBegin and kszSelectedEnd.
wxString ResolveSegmentMarkers(const wxString& sText, int nSelected)
{
    return ReplaceSegmentMarkers(
        sText, [nSelected](int n) { return n == nSelected ? wxString(kszSelectedBegin) : wxString(); },
        [nSelected](int n) { return n == nSelected ? wxString(kszSelectedEnd) : wxString(); });
}

// The page's own tags and anchors with the reserved names are renamed first
// (tRenamePageMarkerNames with bSegmentTags). Then each begin marker becomes tSegmentTagOpen(n)
// and each end marker becomes kszSegmentTagClose.
wxString SegmentMarkersToTags(const wxString& sText)
{
    return ReplaceSegmentMarkers(
        tRenamePageMarkerNames(sText, true), [](int n) { return tSegmentTagOpen(n); },
        [](int) { return wxString(kszSegmentTagClose); });
}

namespace
{
// The characters of a tag or attribute name: letters and digits as wxIsalnum judges them, plus
// '-', '_', ':' and '.'; any other character ends the name.
bool IsNameCharacter(wxUniChar c)
{
    return wxIsalnum(c.GetValue()) || c == L'-' || c == L'_' || c == L':' || c == L'.';
}
} // namespace

wxString tRenamePageMarkerNames(const wxString& sPage, bool bSegmentTags)
{
    const wxString sTagName = wxString(kszSegmentTagName).Lower();
    wxString sOut;
    // How far sPage has been copied into sOut. Copying happens only up to each replacement, so 0
    // at the end means nothing was renamed.
    size_t nCopied = 0;
    const size_t nLength = sPage.length();
    size_t i = sPage.find(L'<');
    // A '<' needs at least one character after it; a '<' at the very end stops the scan.
    while (i != wxString::npos && i + 1 < nLength)
    {
        // Comments are skipped whole, so names inside them are never renamed; a comment that is
        // never closed ends the scan.
        if (sPage.compare(i, 4, L"<!--") == 0)
        {
            const size_t nEnd = sPage.find(L"-->", i + 4);
            i = nEnd == wxString::npos ? wxString::npos : sPage.find(L'<', nEnd + 3);
            continue;
        }
        size_t j = i + 1;
        if (sPage[j] == L'/')
            ++j;
        const size_t nNameStart = j;
        while (j < nLength && IsNameCharacter(sPage[j]))
            ++j;
        // A '<' with no name after it, as in "<!DOCTYPE" or "<?xml", is not a tag; the search
        // resumes right after it.
        if (j == nNameStart)
        {
            i = sPage.find(L'<', i + 1);
            continue;
        }
        // Only the name grows by kszPageNameSuffix; the tag's attributes are copied unchanged.
        if (bSegmentTags && sPage.substr(nNameStart, j - nNameStart).Lower() == sTagName)
        {
            sOut.append(sPage, nCopied, j - nCopied);
            sOut += kszPageNameSuffix;
            nCopied = j;
        }
        // The attributes, up to the end of the tag; quoted values may hold ">".
        while (j < nLength && sPage[j] != L'>')
        {
            // Characters between attributes, such as blanks, '/' and stray quotes, are stepped
            // over one at a time.
            if (!IsNameCharacter(sPage[j]))
            {
                ++j;
                continue;
            }
            const size_t nAttribute = j;
            while (j < nLength && IsNameCharacter(sPage[j]))
                ++j;
            const wxString sAttribute = sPage.substr(nAttribute, j - nAttribute).Lower();
            size_t k = j;
            while (k < nLength && wxIsspace(sPage[k].GetValue()))
                ++k;
            // An attribute without '=' has no value, and the scan goes on from the end of its
            // name.
            if (k >= nLength || sPage[k] != L'=')
                continue;
            ++k;
            while (k < nLength && wxIsspace(sPage[k].GetValue()))
                ++k;
            if (k >= nLength)
                break;
            size_t nValue = k;
            size_t nValueEnd = k;
            // A quoted value runs to the next matching quote, so a '>' inside it does not end the
            // tag. An unclosed quote runs to the end of the page; j then lies past the end, which
            // stops both loops.
            if (sPage[k] == L'"' || sPage[k] == L'\'')
            {
                nValue = k + 1;
                nValueEnd = sPage.find(sPage[k], nValue);
                if (nValueEnd == wxString::npos)
                    nValueEnd = nLength;
                j = nValueEnd + 1;
            }
            else
            {
                // An unquoted value ends at a blank or at '>'.
                while (nValueEnd < nLength && !wxIsspace(sPage[nValueEnd].GetValue()) && sPage[nValueEnd] != L'>')
                    ++nValueEnd;
                j = nValueEnd;
            }
            // The attribute name is compared in lower case, so NAME and Id match too. A value
            // written with character references or with blanks around it still matches.
            if ((sAttribute == L"name" || sAttribute == L"id") &&
                tUnescapeXMLCharacters(sPage.substr(nValue, nValueEnd - nValue)).Strip(wxString::both) ==
                    kszSelectedAnchor)
            {
                // Only the text between the quotes is replaced; the new value is written as plain
                // text, whatever escaping the old one used.
                sOut.append(sPage, nCopied, nValue - nCopied);
                sOut += wxString(kszSelectedAnchor) + kszPageNameSuffix;
                nCopied = nValueEnd;
            }
        }
        // When j has reached the end, the tag is unterminated and the scan stops.
        i = j < nLength ? sPage.find(L'<', j) : wxString::npos;
    }
    if (nCopied == 0)
        return sPage;
    sOut.append(sPage, nCopied, wxString::npos);
    return sOut;
}

namespace
{
// The character of the reference at sText[i] ("&...;"), and in nEnd the index after it; 0 when
// nothing there reads as a reference XML content can hold.
uint32_t ReadReference(const wxString& sText, size_t i, size_t& nEnd)
{
    // The ';' must come within 12 characters of the '&'. For example, "&amp;" gives '&' and sets
    // nEnd to i + 5.
    const size_t nSemicolon = sText.find(L';', i);
    if (nSemicolon == wxString::npos || nSemicolon - i > 12)
        return 0;
    const wxString sName = sText.substr(i + 1, nSemicolon - i - 1);
    nEnd = nSemicolon + 1;
    static const struct
    {
        const wchar_t* szName;
        uint32_t c;
    } s_aNamed[] = {{L"lt", '<'}, {L"gt", '>'}, {L"amp", '&'}, {L"quot", '"'}, {L"apos", '\''}};
    for (const auto& named : s_aNamed)
        if (sName == named.szName)
            return named.c;
    // "&#x41;" is read as hex 41 and "&#65;" as decimal 65, and both give 65. A result of 0 also
    // means "no reference", so "&#0;", values above 0x10FFFF and non-numbers stay as they are
    // written.
    unsigned long nCode = 0;
    const bool bNumber =
        sName.length() > 1 && sName[0] == L'#' &&
        ((sName[1] == L'x' || sName[1] == L'X') ? sName.Mid(2).ToULong(&nCode, 16) : sName.Mid(1).ToULong(&nCode, 10));
    return bNumber && nCode > 0 && nCode <= 0x10FFFF ? static_cast<uint32_t>(nCode) : 0;
}

// Whether sText holds sMarker at i.
bool MarkerAt(const wxString& sText, size_t i, const wchar_t* szMarker, size_t nLength)
{
    return sText.compare(i, nLength, szMarker) == 0;
}
} // namespace

// Returns the generated text as UTF-8, without markers or codes and with references decoded. It
// records byte ranges in that text for the untranslated stretches and the runs of each numbered
// segment. The selected stretches are collected as one extra segment, whose index goes in
// nMarkedSelected.
tcTextPreview tReadTextPreview(const wxString& sText)
{
    tcTextPreview preview;
    // Reserves an eighth more bytes than there are characters, to leave room for multi-byte
    // characters.
    preview.sTextUTF8.reserve(sText.length() + sText.length() / 8);
    const size_t nUntranslatedBegin = wcslen(kszUntranslatedBegin);
    const size_t nUntranslatedEnd = wcslen(kszUntranslatedEnd);
    const size_t nSelectedBegin = wcslen(kszSelectedBegin);
    const size_t nSelectedEnd = wcslen(kszSelectedEnd);
    const size_t nSegmentEnd = wcslen(kszSegmentEnd);
    const size_t nNumberStart = wcslen(kszSegmentMarkerStart);
    static const wxString s_sBeginTail = L"_begin__";
    // Where the open stretches began (npos: none open), and the segment whose run is open.
    size_t nUntranslated = std::string::npos;
    size_t nSelected = std::string::npos;
    size_t nRun = std::string::npos;
    // The number of the last begin marker read. Each end marker closes a run of that segment, so a
    // segment marked several times gets several runs.
    int nSegment = -1;
    std::vector<tcTextPreview::Range> aSelected;
    const size_t nLength = sText.length();
    for (size_t i = 0; i < nLength;)
    {
        const uint32_t c = static_cast<uint32_t>(sText[i].GetValue());
        // Every preview marker begins with these 19 characters, so one comparison rules out most
        // underscores before the markers are tried one by one.
        if (c == '_' && MarkerAt(sText, i, L"__Lintrado_segment_", 19))
        {
            const size_t nHere = preview.sTextUTF8.length();
            if (MarkerAt(sText, i, kszUntranslatedBegin, nUntranslatedBegin))
            {
                nUntranslated = nHere;
                i += nUntranslatedBegin;
                continue;
            }
            if (MarkerAt(sText, i, kszUntranslatedEnd, nUntranslatedEnd))
            {
                // An untranslated stretch is kept only when it holds text; an end with no begin
                // before it is dropped. Selected stretches and segment runs are kept even when
                // empty.
                if (nUntranslated != std::string::npos && nHere > nUntranslated)
                    preview.aUntranslated.emplace_back(nUntranslated, nHere);
                nUntranslated = std::string::npos;
                i += nUntranslatedEnd;
                continue;
            }
            if (MarkerAt(sText, i, kszSelectedBegin, nSelectedBegin))
            {
                nSelected = nHere;
                i += nSelectedBegin;
                continue;
            }
            if (MarkerAt(sText, i, kszSelectedEnd, nSelectedEnd))
            {
                if (nSelected != std::string::npos)
                    aSelected.emplace_back(nSelected, nHere);
                nSelected = std::string::npos;
                i += nSelectedEnd;
                continue;
            }
            if (MarkerAt(sText, i, kszSegmentEnd, nSegmentEnd))
            {
                if (nRun != std::string::npos && nSegment >= 0)
                    preview.aaSegments[static_cast<size_t>(nSegment)].emplace_back(nRun, nHere);
                nRun = std::string::npos;
                i += nSegmentEnd;
                continue;
            }
            if (MarkerAt(sText, i, kszSegmentMarkerStart, nNumberStart))
            {
                size_t nDigits = i + nNumberStart;
                long long n = 0;
                // The number stops growing at nine digits. A longer run of digits leaves a digit,
                // not "_begin__", right after the last digit read, so the marker is read as text.
                // "_12_begin__" gives segment 12 and grows aaSegments to 13 lists.
                while (nDigits < nLength && sText[nDigits] >= '0' && sText[nDigits] <= '9' && n < 100000000)
                    n = n * 10 + static_cast<int>(sText[nDigits++].GetValue() - '0');
                if (nDigits > i + nNumberStart && sText.compare(nDigits, s_sBeginTail.length(), s_sBeginTail) == 0)
                {
                    nSegment = static_cast<int>(n);
                    // aaSegments is indexed by segment number; numbers that never appear keep
                    // empty lists.
                    if (preview.aaSegments.size() <= static_cast<size_t>(nSegment))
                        preview.aaSegments.resize(static_cast<size_t>(nSegment) + 1);
                    nRun = nHere;
                    i = nDigits + s_sBeginTail.length();
                    continue;
                }
            }
            // No marker after all: text.
        }
        if (c == '<')
        {
            // A code (a control character's name): the preview leaves it out.
            const size_t nEnd = sText.find(L'>', i);
            // A '<' with no '>' after it falls through and is kept as text.
            if (nEnd != wxString::npos)
            {
                i = nEnd + 1;
                continue;
            }
        }
        else if (c == '&')
        {
            size_t nEnd = 0;
            // A '&' that does not start a reference is kept as text.
            if (const uint32_t cRef = ReadReference(sText, i, nEnd))
            {
                tAppendUTF8(preview.sTextUTF8, static_cast<char32_t>(cRef));
                i = nEnd;
                continue;
            }
        }
        tAppendUTF8(preview.sTextUTF8, static_cast<char32_t>(c));
        ++i;
    }
    // The selected stretches go after the numbered segments, so those keep their indices. When
    // there are none, nMarkedSelected keeps its initial value.
    if (!aSelected.empty())
    {
        preview.nMarkedSelected = static_cast<int>(preview.aaSegments.size());
        preview.aaSegments.push_back(std::move(aSelected));
    }
    return preview;
}

// The opening span that draws the selected segment's dotted border in kszSelectedColour.
wxString SelectedSpanOpen()
{
    return wxString::Format(kszSelectedSpanFormat, kszSelectedColour);
}

// An empty anchor named kszSelectedAnchor, placed where the selected segment begins.
wxString SelectedAnchorHTML()
{
    return wxString::Format(L"<a name=\"%s\"></a>", kszSelectedAnchor);
}

namespace
{
// A function-local static, so it exists on first use whatever the order of static initialisation.
// It stays empty until tSetPreviewWindowMaker sets it.
tcPreviewWindowMaker& Maker()
{
    static tcPreviewWindowMaker fnMaker;
    return fnMaker;
}
} // namespace

// Installs fnMaker for windows made from now on and returns the maker it replaces; windows already
// made stay.
tcPreviewWindowMaker tSetPreviewWindowMaker(tcPreviewWindowMaker fnMaker)
{
    return std::exchange(Maker(), std::move(fnMaker));
}

tcPreviewWindowFamily::~tcPreviewWindowFamily()
{
    // A family outlives the toolkit when it is destroyed with the process's statics; its window
    // went with the windows then, and touching it would crash.
    static_cast<void>(m_pWindow.release());
}

// The count never goes below zero. The window is destroyed when the last member leaves, and also
// by a Leave when no members are left.
void tcPreviewWindowFamily::Leave()
{
    if (m_nMembers > 0)
        --m_nMembers;
    if (m_nMembers == 0)
        m_pWindow.reset();
}

// The window is made on first need by the installed maker. Without a maker it stays null, and
// every show call returns null.
tcPreviewWindow* tcPreviewWindowFamily::Window()
{
    if (!m_pWindow && Maker())
        m_pWindow = Maker()();
    return m_pWindow.get();
}

// Show, ShowSegments and ShowText all forward to the shared window, and return null when none can
// be made.
wxWindow* tcPreviewWindowFamily::Show(wxWindow* pParent, const wxString& sPage)
{
    tcPreviewWindow* pWindow = Window();
    return pWindow ? pWindow->Show(pParent, sPage) : nullptr;
}

wxWindow* tcPreviewWindowFamily::ShowSegments(wxWindow* pParent, const wxString& sPage, int nSelected)
{
    tcPreviewWindow* pWindow = Window();
    return pWindow ? pWindow->ShowSegments(pParent, sPage, nSelected) : nullptr;
}

wxWindow* tcPreviewWindowFamily::ShowText(wxWindow* pParent, const std::shared_ptr<const tcTextPreview>& pText,
                                          int nSelected)
{
    tcPreviewWindow* pWindow = Window();
    return pWindow ? pWindow->ShowText(pParent, pText, nSelected) : nullptr;
}

// The default for a window that cannot move the selection by itself. The segment tags are resolved
// to the selected span and anchor for segment nSelected, and the whole page is shown again.
wxWindow* tcPreviewWindow::ShowSegments(wxWindow* pParent, const wxString& sPage, int nSelected)
{
    return Show(pParent, tResolveSegmentTags(sPage, nSelected, SelectedSpanOpen(), SelectedAnchorHTML()));
}

// Unlike Window, this never makes the window: the result is null until one is made, and again
// after the last member leaves.
wxWindow* tcPreviewWindowFamily::GetWindow() const
{
    return m_pWindow ? m_pWindow->GetWindow() : nullptr;
}
