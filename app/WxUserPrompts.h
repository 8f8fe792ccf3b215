#pragma once

#include "Shared/UserPrompts.h"

#include <wx/busyinfo.h>
#include <wx/msgdlg.h>
// After msgdlg.h, which it builds on.
#include <wx/generic/msgdlgg.h>

#include <functional>
#include <memory>

// Prompts that show the toolkit's message box and file and folder choosers. In no-user-interaction
// mode (checked at every call) they show nothing and answer as tcSilentUserPrompts does.
class tcWxUserPrompts : public tcSilentUserPrompts
{
public:
    int ShowMessage(const wxString& sText, const wxString& sCaption, long nStyle, wxWindow* pParent) override;
    wxString ChooseFile(const wxString& sMessage, const wxString& sDefaultDir, const wxString& sDefaultFile,
                        const wxString& sWildcard, long nStyle, wxWindow* pParent) override;
    wxString ChooseDirectory(const wxString& sMessage, const wxString& sDefaultPath, wxWindow* pParent) override;
    wxArrayString ChooseFiles(const wxString& sMessage, const wxString& sDefaultDir, const wxString& sDefaultFile,
                              const wxString& sWildcard, long nStyle, int& nFilterIndex, wxWindow* pParent) override;
    // A wxBusyInfo without parent.
    void BeginBusyNotice(const wxString& sText) override;
    void EndBusyNotice() override;

private:
    std::unique_ptr<wxBusyInfo> m_pBusy;
};

// The message box of tcWxUserPrompts::ShowMessage. The toolkit's own box lays its text out on one
// line per paragraph, so a long message ran past the screen's edge; this one wraps the text at a
// readable width (MaxTextWidth), breaking a word wider than that (a long path) where it can, and
// scrolls a text taller than half the screen (tCreateMessageText). The toolkit's native box also
// leaves the title to the window manager, which cuts a title longer than a short message
// ("Error ope…ocument"); this one is at least as wide as its title needs, with room for the title
// bar's buttons. The text is the window named "message".
class tcTitledMessageDialog : public wxGenericMessageDialog
{
public:
    using wxGenericMessageDialog::wxGenericMessageDialog;

    int ShowModal() override;
    // Builds the controls and the layout without showing the box (ShowModal builds them when they
    // are not built yet); for a look at the layout.
    void BuildForLayout() { Build(); }

    // The widest a line of the message may be, in pixels, for pWindow's font on the display it is
    // on (the first display while it is on none): about 70 characters, at most half the display.
    static int MaxTextWidth(const wxWindow* pWindow);

private:
    void Build();

    bool m_bBuilt = false;
};

// sText with line breaks put in so that no line is wider than nWidth as fnWidth measures it: at
// blanks (the blanks at a break are dropped), and inside a word wider than nWidth after a "/", "\",
// "-", "_" or "." where one fits, else between characters. Existing line breaks are kept; a line
// never comes out empty for want of room (one character at least goes on each).
wxString tWrapToWidth(const wxString& sText, int nWidth, const std::function<int(const wxString&)>& fnWidth);

// The text of a message box, a child of pParent named "message": sMessage wrapped at nMaxWidth
// (tWrapToWidth, measured in pParent's font) as a static text, or, when that is taller than half
// the display, as a read-only text box of that height that scrolls. The caller adds it to a sizer.
wxWindow* tCreateMessageText(wxWindow* pParent, const wxString& sMessage, int nMaxWidth);

// The wxFileDialog style for the PROMPT_FILE_* flags of a ChooseFile call.
long tFileDialogStyle(long nPromptFlags);

// Installs one process-wide tcWxUserPrompts as the user prompts. Call once the application object
// exists.
void tInstallWxUserPrompts();
