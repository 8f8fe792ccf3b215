/*
 * Shows a message to the user as a modal dialog, or logs it when the program runs without user
 * interaction. tMessageBox first checks the thread and the mode, then builds a tcMessageBox, whose
 * constructor lays out the icon, the text and one OK button. The table s_aKinds is read through
 * FindKind on both paths: its art id gives the dialog's icon and its prefix goes into the logged
 * line.
 */
#include "app/MessageBox.h"

#include "app/WxUserPrompts.h"
#include "varnak/include/kvLog.h"
#include "varnak/include/tcAppContext.h"
#include "varnak/include/tcDebugInfo.h"
#include "varnak/include/tcLocalisationEngine.h"
#include "varnak/include/tcThreads.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <algorithm>

namespace
{
struct KindInfo
{
    int nKind;
    const char* szArt;
    const wchar_t* szPrefix;
};

const KindInfo s_aKinds[] = {
    {wxICON_WARNING, wxART_WARNING, L"WARNING:"},
    {wxICON_ERROR, wxART_ERROR, L"ERROR:"},
    {wxICON_QUESTION, wxART_QUESTION, L"QUESTION:"},
    {wxICON_INFORMATION, wxART_INFORMATION, L"INFO:"},
};

// Matches the kind by exact value, so a kind with extra bits set (wxICON_ERROR plus another flag)
// matches no row and gets null.
const KindInfo* FindKind(int nKind)
{
    for (const KindInfo& info : s_aKinds)
    {
        if (info.nKind == nKind)
            return &info;
    }
    return nullptr;
}

wxString TitleOrAppName(const wchar_t* szTitle)
{
    return szTitle ? wxString(szTitle) : g_LocEngine.FindTranslation("APPLICATION_NAME");
}
} // namespace

void tMessageBox(const wchar_t* szText, const wchar_t* szTitle, int nKind, wxWindow* pParent)
{
    tcDebugInfo debug("tMessageBox");
    // Off the main thread the call returns before the mode check, so the message is neither shown
    // nor logged.
    if (!tcThreads::IsMainThread())
        return;
    if (tApp()->GetNoUserInteraction())
    {
        // An unlisted kind adds no prefix: wxICON_ERROR with "Disk full" logs "MSG:ERROR:Disk
        // full", while kind 0 logs "MSG:Disk full".
        const KindInfo* pKind = FindKind(nKind);
        wxString sLine = "MSG:";
        if (pKind)
            sLine += pKind->szPrefix;
        if (szText)
            sLine += szText;
        // The line is passed as the argument of "%s", so a percent sign inside the message text is
        // not read as a format directive.
        kvLogVisibleWarning(L"%s", sLine);
        return;
    }
    tcMessageBox dialog(szText, szTitle, nKind, pParent);
    dialog.ShowModal();
}

tcMessageBox::tcMessageBox(const wchar_t* szText, const wchar_t* szTitle, int nKind, wxWindow* pParent)
    : wxDialog(pParent, wxID_ANY, TitleOrAppName(szTitle))
{
    auto* pOuter = new wxBoxSizer(wxVERTICAL);
    auto* pInner = new wxBoxSizer(wxHORIZONTAL);
    // Kind 0 or below gives no icon; a positive kind missing from the table still gets the error
    // icon.
    if (nKind > 0)
    {
        const KindInfo* pKind = FindKind(nKind);
        const wxBitmap icon = wxArtProvider::GetBitmap(pKind ? pKind->szArt : wxART_ERROR, wxART_MESSAGE_BOX);
        auto* pIcon = new wxStaticBitmap(this, wxID_ANY, icon, wxDefaultPosition, wxDefaultSize, 0, "icon");
        pInner->Add(pIcon, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    }
    // At most 600 pixels wide, narrower on a small screen; a very long text scrolls.
    wxWindow* pText = tCreateMessageText(this, szText ? wxString(szText) : wxString(),
                                         std::min(600, tcTitledMessageDialog::MaxTextWidth(this)));
    // Expanding fills the row's height, so a centring flag would have no effect (and the toolkit
    // refuses the pair).
    pInner->Add(pText, 0, wxEXPAND | wxLEFT | wxRIGHT, 15);
    pOuter->Add(pInner, 0, wxEXPAND | wxTOP | wxBOTTOM, 10);
    pOuter->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND | wxALL, 5);
    pOuter->Add(new wxButton(this, wxID_OK, g_LocEngine.FindTranslation("DIALOG_OK")), 0, wxALIGN_RIGHT | wxALL, 0);
    // The outer sizer takes the child sizers; fitting sizes the dialog to its content before
    // Centre places it.
    SetSizerAndFit(pOuter);
    Centre(wxBOTH);
}

tcMessageBox::~tcMessageBox() = default;
