#pragma once

#include <wx/string.h>

#include <vector>

class VRDocLayout;
class wxAcceleratorTable;

// The keys of the panes' commands, so that a translator can work through the segments without the
// mouse. They belong to the project page (an accelerator table), so they work wherever its focus is,
// the translation editor included: the editor leaves these keys alone. Main thread only.
enum class PaneCommand
{
    NextSegment,
    PreviousSegment,
    NextUntranslated,
    PreviousUntranslated,
    CopySource,
    UseSuggestion,
    SetFinal,
};

struct SPaneKey
{
    PaneCommand eCommand;
    int nFlags; // wxACCEL_*
    int nKey;   // WXK_* or an upper-case letter
};

// Every key, the first of a command's keys being the one its tooltip names.
const std::vector<SPaneKey>& tPaneKeys();

// The menu command identifier a pane key sends to the page.
int tPaneCommandId(PaneCommand eCommand);
// The command of a menu identifier; false when nId is no pane key's.
bool tPaneCommandOfId(int nId, PaneCommand& eCommand);

// The page's accelerator table of every key above.
wxAcceleratorTable tPaneAcceleratorTable();

// The key as the translator reads it ("Ctrl+Down").
wxString tPaneKeyText(PaneCommand eCommand);

// The state selector's tooltip: a heading, then a line for each command that changes the segment's
// state, with every key of the command ("Ctrl+Enter, Ctrl+KP_Enter: Mark the translation final").
wxString tStateKeysTooltip();

// Adds each command's key to the tooltip of the control that runs it ("Next segment (Ctrl+Down)"),
// once, and gives the state selector tStateKeysTooltip: call it again after a pane was rebuilt.
void tShowPaneKeysInTooltips(VRDocLayout& layout);

// Runs a pane key's command as the pane's own control would: the source pane's and the suggestions
// pane's buttons (a disabled one does nothing), the state selector for "final" (nothing without a
// target to mark). The page commits the editor's pending text first.
void tRunPaneCommand(VRDocLayout& layout, PaneCommand eCommand);
