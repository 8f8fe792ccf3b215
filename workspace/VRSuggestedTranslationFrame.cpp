/*
 * Shows the suggested translations for one segment in a three-column grid (rating, source,
 * translation), with a bottom row of spin controls for the chosen suggestion, the minimum percent
 * and the maximum count. SetNode stores the segment and Fill collects suggestions under the
 * current limits, then rebuilds the grid and the selection spin. m_nSelected is shared state: the
 * selection spin, the grid's selection event and Select all set it, and GetSelectedSuggestion and
 * IsExactMatch read it. Changing either limit spin writes the limits through m_pIO and refills.
 */
#include "workspace/VRSuggestedTranslationFrame.h"

#include "varnak/include/tcLocalisationEngine.h"
#include "workspace/PaneImages.h"
#include "workspace/VRGrid.h"

#include <wx/bmpbuttn.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statline.h>
#include <wx/wrapsizer.h>
#include <wx/stattext.h>

#include <algorithm>

// clang-format off
wxBEGIN_EVENT_TABLE(VRSuggestedTranslationFrame, wxPanel)
    EVT_SPINCTRL(VRSuggestedTranslationFrame::ID_SELECTION, VRSuggestedTranslationFrame::OnSelectSpin)
    EVT_SPINCTRL(VRSuggestedTranslationFrame::ID_PERCENT, VRSuggestedTranslationFrame::OnPercentSpin)
    EVT_SPINCTRL(VRSuggestedTranslationFrame::ID_LIMIT, VRSuggestedTranslationFrame::OnLimitSpin)
    EVT_BUTTON(VRSuggestedTranslationFrame::ID_USE, VRSuggestedTranslationFrame::OnUseTranslation)
    EVT_SIZE(VRSuggestedTranslationFrame::OnSize)
    EVT_CHOICE(VRGRID_SELECTION_CHANGED, VRSuggestedTranslationFrame::OnGridSelection)
wxEND_EVENT_TABLE()
// clang-format on

VRSuggestedTranslationFrame::VRSuggestedTranslationFrame(wxWindow* pParent, const SXLIFFDTD* pDTD, const tcIO* pIO)
    : wxPanel(pParent, wxID_ANY), m_pDTD(pDTD), m_pIO(pIO), m_limits(ReadSuggestionLimits(pIO))
{
    m_pGrid = new VRGrid(this, ID_GRID, wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    // Rating cells are plain text controls made non-editable; columns are added in order, so
    // Fill's column indexes 0, 1 and 2 are rating, source and translation.
    auto* pRating = new VRTextColumn(m_pGrid, &wxTextCtrl::SetEditable, false, &wxTextCtrl::SetValue,
                                     &wxTextCtrl::GetValue);
    pRating->SetHeading(g_LocEngine.FindTranslation("HEADING_RATING"));
    m_pGrid->AddColumn(pRating);
    for (const char* szHeading : {"HEADING_SOURCE", "HEADING_TRANSLATION"})
    {
        // Source and target cells are segment editors set read-only and filled through
        // LoadSegment, so their tags show collapsed and protected.
        auto* pColumn = new VRSegmentEditorColumn(m_pGrid, &VRSegmentEditor::SetReadOnly, true,
                                                  &VRSegmentEditor::LoadSegment, &VRSegmentEditor::GetSegmentXML);
        pColumn->SetHeading(g_LocEngine.FindTranslation(szHeading));
        m_pGrid->AddColumn(pColumn);
    }

    auto* pSizer = new wxBoxSizer(wxVERTICAL);
    // Proportion 10 gives the grid all spare height; the line and the bottom row keep their
    // natural height.
    pSizer->Add(m_pGrid, 10, wxEXPAND | wxALL, 1);
    pSizer->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND);
    pSizer->Add(CreateBottomRow(), 0, wxEXPAND);
    SetSizer(pSizer);
    // With no segment yet, this shows an empty grid and a disabled spin reading 1 of 0.
    Fill();
}

wxSizer* VRSuggestedTranslationFrame::CreateBottomRow()
{
    // A narrow pane wraps the row rather than hide the limit spin beyond its edge.
    auto* pRow = new wxWrapSizer(wxHORIZONTAL);
    pRow->SetMinSize(-1, 28);
    auto* pUse = new wxBitmapButton(this, ID_USE, PaneBitmap(L"UseTranslation.png"));
    pUse->SetToolTip(g_LocEngine.FindTranslation("BUTTON_USE_TRANSLATION"));
    pRow->Add(pUse, 0, wxALIGN_CENTER_VERTICAL);
    auto label = [this, pRow](const wxString& sText) {
        pRow->Add(new wxStaticText(this, wxID_ANY, sText), 0, wxALIGN_CENTER_VERTICAL);
    };
    // Spins take their natural width: a GTK 3 spin button with its two buttons needs more than 55
    // pixels.
    const long nSpinStyle = wxSP_ARROW_KEYS | wxSP_WRAP;

    label(g_LocEngine.FindTranslation("SUGGESTED_TRANSLATION"));
    pRow->AddSpacer(3);
    m_pSelectSpin = new wxSpinCtrl(this, ID_SELECTION, L"1", wxDefaultPosition, wxDefaultSize, nSpinStyle, 1, 1, 1);
    pRow->Add(m_pSelectSpin, 0, wxALIGN_CENTER_VERTICAL);
    label(L" " + g_LocEngine.FindTranslation("OF"));
    m_pCountLabel = new wxStaticText(this, wxID_ANY, L" 0");
    pRow->Add(m_pCountLabel, 0, wxALIGN_CENTER_VERTICAL);
    pRow->AddSpacer(2);
    label(L"  " + g_LocEngine.FindTranslation("SUGGESTED_TRANSLATION_MIN_PERCENT"));
    pRow->AddSpacer(3);
    m_pPercentSpin = new wxSpinCtrl(this, ID_PERCENT, wxEmptyString, wxDefaultPosition, wxDefaultSize, nSpinStyle,
                                    kSuggestionPercentMin, kSuggestionPercentMax, m_limits.nMinPercent);
    pRow->Add(m_pPercentSpin, 0, wxALIGN_CENTER_VERTICAL);
    label(L"  " + g_LocEngine.FindTranslation("SUGGESTED_TRANSLATION_MAX_AMOUNT"));
    pRow->AddSpacer(3);
    m_pLimitSpin = new wxSpinCtrl(this, ID_LIMIT, wxEmptyString, wxDefaultPosition, wxDefaultSize, nSpinStyle, 1,
                                  kSuggestionCountMax, m_limits.nMaxCount);
    pRow->Add(m_pLimitSpin, 0, wxALIGN_CENTER_VERTICAL);
    return pRow;
}

void VRSuggestedTranslationFrame::SetNode(const tcNode* pSegment)
{
    m_pSegment = pSegment;
    Fill();
}

void VRSuggestedTranslationFrame::Fill()
{
    // The selection goes back to the first row on every refill; with no suggestions, index 0 fails
    // the range checks below, so nothing counts as selected.
    m_nSelected = 0;
    m_aSuggestions.clear();
    if (m_pSegment && m_pDTD)
        m_aSuggestions = CollectSuggestions(*m_pDTD, m_pSegment, m_limits.nMinPercent, m_limits.nMaxCount);
    const int nShown = GetShownCount();

    // Both the panel and the grid are frozen so the rebuild is drawn once, and they are thawed in
    // reverse order.
    wxWindow::Freeze();
    m_pGrid->Freeze();
    m_pGrid->Clear();
    for (const SSuggestion& suggestion : m_aSuggestions)
    {
        m_pGrid->AddItem(0, suggestion.sRating);
        m_pGrid->AddItem(1, suggestion.sSource);
        m_pGrid->AddItem(2, suggestion.sTarget);
    }
    // GTK refuses an empty range: no proposals keep 1..1, disabled.
    m_pSelectSpin->SetRange(1, std::max(1, nShown));
    m_pSelectSpin->SetValue(1);
    m_pSelectSpin->Enable(nShown > 0);
    // For example, three suggestions give a spin range of 1..3 and the label " 3".
    m_pCountLabel->SetLabel(wxString::Format(L" %d", nShown));
    // With no suggestions, no grid row is selected.
    if (nShown > 0)
        m_pGrid->SetSelectedItem(0);
    m_pGrid->Thaw();
    wxWindow::Thaw();
    Layout();
}

tcNode* VRSuggestedTranslationFrame::GetSelectedSuggestion() const
{
    // Outside the shown range, for instance after a fill that found nothing, no suggestion is
    // returned.
    if (m_nSelected < 0 || m_nSelected >= GetShownCount())
        return nullptr;
    return m_aSuggestions[static_cast<size_t>(m_nSelected)].pTarget;
}

bool VRSuggestedTranslationFrame::IsExactMatch() const
{
    // Only a score of exactly 100 counts: 99 is a fuzzy match.
    return m_nSelected >= 0 && m_nSelected < GetShownCount() &&
           m_aSuggestions[static_cast<size_t>(m_nSelected)].nScore == 100;
}

void VRSuggestedTranslationFrame::Select(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetShownCount())
        return;
    m_nSelected = nIndex;
    // The spin is one-based and the index zero-based: index 2 shows as 3.
    m_pSelectSpin->SetValue(nIndex + 1);
    m_pGrid->SetSelectedItem(nIndex);
}

void VRSuggestedTranslationFrame::OnSelectSpin(wxSpinEvent&)
{
    // Out-of-range values are ignored by Select's own check.
    Select(m_pSelectSpin->GetValue() - 1);
}

void VRSuggestedTranslationFrame::OnPercentSpin(wxSpinEvent&)
{
    m_limits.nMinPercent = m_pPercentSpin->GetValue();
    LimitsChanged();
}

void VRSuggestedTranslationFrame::OnLimitSpin(wxSpinEvent&)
{
    m_limits.nMaxCount = m_pLimitSpin->GetValue();
    LimitsChanged();
}

void VRSuggestedTranslationFrame::LimitsChanged()
{
    // The limits are saved even when no segment is shown; refilling only happens when there is
    // one.
    WriteSuggestionLimits(m_pIO, m_limits);
    if (m_pSegment)
        Fill();
}

void VRSuggestedTranslationFrame::OnUseTranslation(wxCommandEvent&)
{
    // The request is queued on the panel's handler as a choice event with id
    // NOTIFY_USE_SUGGESTION, so it is handled after this button handler returns.
    wxCommandEvent event(wxEVT_CHOICE, NOTIFY_USE_SUGGESTION);
    event.SetEventObject(this);
    GetEventHandler()->AddPendingEvent(event);
}

void VRSuggestedTranslationFrame::OnSize(wxSizeEvent& event)
{
    // Skipped so that the default size handling still lays out the sizer.
    event.Skip();
}

void VRSuggestedTranslationFrame::OnGridSelection(wxCommandEvent& event)
{
    // Only the panel's own grid is accepted, and the event's int carries the row index it
    // selected.
    if (event.GetEventObject() == m_pGrid)
        Select(event.GetInt());
}
