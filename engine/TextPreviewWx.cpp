#include "engine/TextPreviewWx.h"

#include "engine/Convertor.h"

#include <wx/settings.h>

#include <algorithm>
#include <string>

namespace
{
wxColour HexColour(const wchar_t* szHex)
{
    return wxColour(wxString("#") + szHex);
}
} // namespace

VRTextPreviewWindow::VRTextPreviewWindow(wxWindow* pParent, const wxSize& size)
    : wxStyledTextCtrl(pParent, wxID_ANY, wxDefaultPosition, size, wxBORDER_NONE, "textpreview")
{
    // Nothing listens to changes of the text, and a text of megabytes would send one for each.
    SetModEventMask(0);
    SetUndoCollection(false);
    SetWrapMode(wxSTC_WRAP_WORD);
    SetUseHorizontalScrollBar(false);
    for (int nMargin = 0; nMargin < 5; ++nMargin)
        SetMarginWidth(nMargin, 0);
    SetMarginLeft(4);
    SetMarginRight(4);
    SetCaretStyle(wxSTC_CARETSTYLE_INVISIBLE);
    SetCaretLineVisible(false);
    SetViewWhiteSpace(wxSTC_WS_INVISIBLE);
    SetViewEOL(false);
    // The text is shown as a page of text, not as code: the program's own font, black on white.
    StyleSetFont(wxSTC_STYLE_DEFAULT, wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    StyleSetForeground(wxSTC_STYLE_DEFAULT, *wxBLACK);
    StyleSetBackground(wxSTC_STYLE_DEFAULT, *wxWHITE);
    StyleClearAll();
    StyleSetBackground(kUntranslatedStyle, HexColour(kszUntranslatedColour));
    // A frame of dots around each line of the selected segment's runs, drawn under the text.
    IndicatorSetStyle(kSelectedIndicator, wxSTC_INDIC_DOTBOX);
    IndicatorSetForeground(kSelectedIndicator, HexColour(kszSelectedColour));
    IndicatorSetAlpha(kSelectedIndicator, 255);
    IndicatorSetOutlineAlpha(kSelectedIndicator, 0);
    IndicatorSetUnder(kSelectedIndicator, true);
    SetIndicatorCurrent(kSelectedIndicator);
    SetReadOnly(true);
    Bind(wxEVT_SIZE, &VRTextPreviewWindow::OnResized, this);
}

void VRTextPreviewWindow::ShowText(const std::shared_ptr<const tcTextPreview>& pText, int nSelected)
{
    if (pText != m_pText || !m_pText)
    {
        m_pText = pText ? pText : std::make_shared<const tcTextPreview>();
        ++m_nTextsTaken;
        m_nSelected = -1;
        SetReadOnly(false);
        SetTextRaw(m_pText->sTextUTF8.c_str());
        // The styles of the whole text in one pass: a call per stretch would cost a redraw each.
        const std::string& sText = m_pText->sTextUTF8;
        std::string sStyles(sText.length(), '\0');
        for (const tcTextPreview::Range& range : m_pText->aUntranslated)
        {
            const size_t nEnd = std::min(range.second, sStyles.length());
            if (range.first < nEnd)
                std::fill(sStyles.begin() + static_cast<std::ptrdiff_t>(range.first),
                          sStyles.begin() + static_cast<std::ptrdiff_t>(nEnd), static_cast<char>(kUntranslatedStyle));
        }
        StartStyling(0);
        if (!sStyles.empty())
            SetStyleBytes(static_cast<int>(sStyles.length()), sStyles.data());
        SetReadOnly(true);
    }
    else if (nSelected == m_nSelected)
        return;
    const int nLength = GetLength();
    if (m_nSelected >= 0 && static_cast<size_t>(m_nSelected) < m_pText->aaSegments.size())
        for (const tcTextPreview::Range& run : m_pText->aaSegments[static_cast<size_t>(m_nSelected)])
            IndicatorClearRange(static_cast<int>(run.first), static_cast<int>(run.second - run.first));
    m_nSelected = nSelected;
    if (m_nSelected >= 0 && static_cast<size_t>(m_nSelected) < m_pText->aaSegments.size())
        for (const tcTextPreview::Range& run : m_pText->aaSegments[static_cast<size_t>(m_nSelected)])
            if (static_cast<int>(run.second) <= nLength)
                IndicatorFillRange(static_cast<int>(run.first), static_cast<int>(run.second - run.first));
    ScrollToSelected();
}

void VRTextPreviewWindow::ScrollToSelected()
{
    const bool bHasRun = m_pText && m_nSelected >= 0 && static_cast<size_t>(m_nSelected) < m_pText->aaSegments.size() &&
                         !m_pText->aaSegments[static_cast<size_t>(m_nSelected)].empty();
    if (!bHasRun)
    {
        SetFirstVisibleLine(0);
        return;
    }
    const int nPos = static_cast<int>(m_pText->aaSegments[static_cast<size_t>(m_nSelected)].front().first);
    // The display line of the run's line, then the line the run begins on within it when the line
    // is wrapped.
    const int nLine = VisibleFromDocLine(LineFromPosition(nPos));
    SetFirstVisibleLine(nLine);
    const int nLineHeight = std::max(1, TextHeight(0));
    const int nSubLine = std::max(0, PointFromPosition(nPos).y / nLineHeight);
    SetFirstVisibleLine(std::max(0, nLine + nSubLine - LinesOnScreen() / 3));
}

void VRTextPreviewWindow::OnResized(wxSizeEvent& event)
{
    event.Skip();
    // Lines wrap anew for the new width, after this handler: the segment is found again then.
    if (m_nSelected >= 0)
        CallAfter([this]() { ScrollToSelected(); });
}
