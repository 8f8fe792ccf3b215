#include "workspace/PaneKeys.h"

#include "varnak/include/tcLocalisationEngine.h"
#include "workspace/VRAttributeSelector.h"
#include "workspace/VRDocLayout.h"
#include "workspace/VRSourceFrame.h"
#include "workspace/VRSuggestedTranslationFrame.h"
#include "workspace/VRTranslationFrame.h"

#include <wx/accel.h>
#include <wx/button.h>

namespace
{
// Above the identifiers of the panes' own controls and below the toolkit's automatic ones.
constexpr int kFirstPaneCommandId = 31000;
constexpr int kPaneCommandCount = static_cast<int>(PaneCommand::SetFinal) + 1;

// The pane and button that run a command; null for a command that is no button's.
struct SButton
{
    wxWindow* pPane;
    int nId;
};

SButton ButtonOf(VRDocLayout& layout, PaneCommand eCommand)
{
    switch (eCommand)
    {
    case PaneCommand::NextSegment:
        return {layout.GetSourceFrame(), VRSourceFrame::ID_NEXT};
    case PaneCommand::PreviousSegment:
        return {layout.GetSourceFrame(), VRSourceFrame::ID_PREVIOUS};
    case PaneCommand::NextUntranslated:
        return {layout.GetSourceFrame(), VRSourceFrame::ID_NEXT_UNTRANSLATED};
    case PaneCommand::PreviousUntranslated:
        return {layout.GetSourceFrame(), VRSourceFrame::ID_PREVIOUS_UNTRANSLATED};
    case PaneCommand::CopySource:
        return {layout.GetSourceFrame(), VRSourceFrame::ID_COPY_SOURCE};
    case PaneCommand::UseSuggestion:
        return {layout.GetSuggestions(), VRSuggestedTranslationFrame::ID_USE};
    case PaneCommand::SetFinal:
        break;
    }
    return {nullptr, 0};
}

// The pane's own button (its grid's cells may reuse small identifiers).
wxButton* FindButton(const SButton& button)
{
    if (!button.pPane)
        return nullptr;
    for (wxWindow* pChild : button.pPane->GetChildren())
        if (pChild->GetId() == button.nId)
            if (auto* pButton = dynamic_cast<wxButton*>(pChild))
                return pButton;
    return nullptr;
}

// The commands that change the segment's state, in the order the state selector's tooltip names
// them, each with the catalog key of what it does.
const struct
{
    PaneCommand eCommand;
    const char* szWhat;
} s_aStateCommands[] = {
    {PaneCommand::SetFinal, "STATE_KEY_FINAL"},
    {PaneCommand::UseSuggestion, "BUTTON_USE_TRANSLATION"},
    {PaneCommand::CopySource, "BUTTON_COPY_SOURCE"},
};

void AddKeyToTooltip(wxWindow* pWindow, PaneCommand eCommand)
{
    if (!pWindow)
        return;
    const wxString sTip = pWindow->GetToolTipText();
    const wxString sKey = tPaneKeyText(eCommand);
    // Panes rebuilt for another file come with their plain tooltips; the others have the key already.
    if (sTip.EndsWith(sKey + ")") || sTip == sKey)
        return;
    pWindow->SetToolTip(sTip.empty() ? sKey : sTip + " (" + sKey + ")");
}
} // namespace

const std::vector<SPaneKey>& tPaneKeys()
{
    static const std::vector<SPaneKey> s_aKeys = {
        {PaneCommand::NextSegment, wxACCEL_CTRL, WXK_DOWN},
        {PaneCommand::PreviousSegment, wxACCEL_CTRL, WXK_UP},
        {PaneCommand::NextUntranslated, wxACCEL_CTRL | wxACCEL_SHIFT, WXK_DOWN},
        {PaneCommand::PreviousUntranslated, wxACCEL_CTRL | wxACCEL_SHIFT, WXK_UP},
        {PaneCommand::CopySource, wxACCEL_CTRL | wxACCEL_SHIFT, WXK_INSERT},
        {PaneCommand::UseSuggestion, wxACCEL_CTRL | wxACCEL_SHIFT, 'M'},
        {PaneCommand::SetFinal, wxACCEL_CTRL, WXK_RETURN},
        {PaneCommand::SetFinal, wxACCEL_CTRL, WXK_NUMPAD_ENTER},
    };
    return s_aKeys;
}

int tPaneCommandId(PaneCommand eCommand)
{
    return kFirstPaneCommandId + static_cast<int>(eCommand);
}

bool tPaneCommandOfId(int nId, PaneCommand& eCommand)
{
    if (nId < kFirstPaneCommandId || nId >= kFirstPaneCommandId + kPaneCommandCount)
        return false;
    eCommand = static_cast<PaneCommand>(nId - kFirstPaneCommandId);
    return true;
}

wxAcceleratorTable tPaneAcceleratorTable()
{
    std::vector<wxAcceleratorEntry> aEntries;
    for (const SPaneKey& key : tPaneKeys())
        aEntries.emplace_back(key.nFlags, key.nKey, tPaneCommandId(key.eCommand));
    return wxAcceleratorTable(static_cast<int>(aEntries.size()), aEntries.data());
}

wxString tPaneKeyText(PaneCommand eCommand)
{
    for (const SPaneKey& key : tPaneKeys())
        if (key.eCommand == eCommand)
            return wxAcceleratorEntry(key.nFlags, key.nKey).ToString();
    return wxString();
}

wxString tStateKeysTooltip()
{
    wxString sTip = g_LocEngine.FindTranslation("STATE_KEYS");
    for (const auto& command : s_aStateCommands)
    {
        wxString sKeys;
        for (const SPaneKey& key : tPaneKeys())
            if (key.eCommand == command.eCommand)
                sKeys += (sKeys.empty() ? "" : ", ") + wxAcceleratorEntry(key.nFlags, key.nKey).ToString();
        sTip += "\n" + sKeys + ": " + g_LocEngine.FindTranslation(command.szWhat);
    }
    return sTip;
}

void tShowPaneKeysInTooltips(VRDocLayout& layout)
{
    for (int i = 0; i < kPaneCommandCount; ++i)
    {
        const auto eCommand = static_cast<PaneCommand>(i);
        if (eCommand != PaneCommand::SetFinal)
            AddKeyToTooltip(FindButton(ButtonOf(layout, eCommand)), eCommand);
    }
    // The state changes by several commands' keys, not only by its own.
    wxWindow* pStateSelector = layout.GetTranslationFrame()->GetStateSelector();
    const wxString sStateTip = tStateKeysTooltip();
    if (pStateSelector->GetToolTipText() != sStateTip)
        pStateSelector->SetToolTip(sStateTip);
}

void tRunPaneCommand(VRDocLayout& layout, PaneCommand eCommand)
{
    if (eCommand == PaneCommand::SetFinal)
    {
        // The selector is bound only while the segment has a target: nothing to mark otherwise.
        VRTranslationFrame* pTranslation = layout.GetTranslationFrame();
        if (pTranslation->GetSourceNode() && pTranslation->GetStateSelector()->IsEnabled() &&
            pTranslation->GetState() != "final")
            pTranslation->SetState("final");
        return;
    }
    wxButton* pButton = FindButton(ButtonOf(layout, eCommand));
    if (!pButton || !pButton->IsEnabled())
        return;
    wxCommandEvent event(wxEVT_BUTTON, pButton->GetId());
    event.SetEventObject(pButton);
    pButton->GetEventHandler()->ProcessEvent(event);
}
