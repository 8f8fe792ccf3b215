#pragma once

#include "Shared/UserPrompts.h"

#include <wx/busyinfo.h>
#include <wx/msgdlg.h>
// After msgdlg.h, which it builds on.
#include <wx/generic/msgdlgg.h>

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

// The message box of tcWxUserPrompts::ShowMessage. The toolkit's native one is as wide as its text
// and leaves the title to the window manager, which cuts a title longer than a short message
// ("Error ope…ocument"); this one is at least as wide as its title needs, with room for the title
// bar's buttons.
class tcTitledMessageDialog : public wxGenericMessageDialog
{
public:
    using wxGenericMessageDialog::wxGenericMessageDialog;
    // Builds the controls and the layout without showing the box (ShowModal builds them itself);
    // for a look at the layout. Call at most once, and never before ShowModal.
    void BuildForLayout() { DoCreateMsgdialog(); }

protected:
    void AddMessageDialogDetails(wxSizer* pSizer) override;
};

// The wxFileDialog style for the PROMPT_FILE_* flags of a ChooseFile call.
long tFileDialogStyle(long nPromptFlags);

// Installs one process-wide tcWxUserPrompts as the user prompts. Call once the application object
// exists.
void tInstallWxUserPrompts();
