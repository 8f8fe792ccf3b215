/*
 * Shows the application's prompts in wxWidgets dialogs and lays out the message box's text. Each
 * tcWxUserPrompts prompt first checks no-user-interaction mode; in that mode it answers without a
 * window, otherwise it shows a modal dialog. ShowMessage builds a tcTitledMessageDialog. Its Build
 * method takes a width from MaxTextWidth, gets the text control from tCreateMessageText and adds
 * the buttons. tCreateMessageText wraps the text through tWrapToWidth, which splits paragraphs at
 * newlines and leaves WrapParagraph to break each one at blanks. FittingHead cuts a word too wide
 * for a line by a binary search on its measured width. tInstallWxUserPrompts registers one static
 * instance for the whole process.
 */
#include "app/WxUserPrompts.h"

#include "varnak/include/tcAppContext.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dirdlg.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace
{
// Maps the id of the button that closed the dialog to the answer flag that prompts return; any id
// not listed counts as wxCANCEL.
int ButtonToAnswer(int nId)
{
    switch (nId)
    {
    case wxID_OK:
        return wxOK;
    case wxID_YES:
        return wxYES;
    case wxID_NO:
        return wxNO;
    case wxID_HELP:
        return wxHELP;
    default:
        return wxCANCEL;
    }
}
} // namespace

namespace
{
// The characters after which a word too wide for a line may be cut, so a path or file name breaks
// at a separator.
bool IsPathBreak(wxUniChar c)
{
    return c == '/' || c == '\\' || c == '-' || c == '_' || c == '.';
}

// The longest head of sWord (one character at least) that fits nWidth, ending after a path
// separator when one leaves something on the line.
size_t FittingHead(const wxString& sWord, int nWidth, const std::function<int(const wxString&)>& fnWidth)
{
    // Binary search, assuming width grows with length: nLow always holds a head that fits, or 1
    // when not even one character fits.
    size_t nLow = 1;
    size_t nHigh = sWord.length();
    while (nLow < nHigh)
    {
        // Rounding up makes each step move nLow or nHigh: with nLow 4 and nHigh 5 the middle is 5,
        // not 4.
        const size_t nMiddle = (nLow + nHigh + 1) / 2;
        if (fnWidth(sWord.Left(nMiddle)) <= nWidth)
            nLow = nMiddle;
        else
            nHigh = nMiddle - 1;
    }
    // Walks back to the last break character; for "/home/user/v" (nLow 12) it stops at the "/" of
    // index 10 and returns 11, so "/home/user/" stays on the line. n > 1 keeps a head that would
    // hold only a leading break character.
    for (size_t n = nLow; n > 1; --n)
        if (IsPathBreak(sWord[n - 1]))
            return n;
    return nLow;
}

wxString WrapParagraph(const wxString& sParagraph, int nWidth, const std::function<int(const wxString&)>& fnWidth)
{
    // A paragraph that fits comes back unchanged, its blanks included.
    if (fnWidth(sParagraph) <= nWidth)
        return sParagraph;
    wxString sOut;
    wxString sLine;
    bool bLineStarted = false;
    bool bContinuation = false;
    // Ends the current line without its trailing blanks; bContinuation then makes the loop drop
    // blanks at the start of the next line.
    auto endLine = [&]
    {
        sLine.Trim(true);
        sOut += sLine + "\n";
        sLine.clear();
        bLineStarted = false;
        bContinuation = true;
    };
    // Splitting on single blanks with no escape character turns runs of blanks into empty words:
    // "a  b" gives "a", "", "b", and joining them with " " restores both blanks.
    for (wxString sWord : wxSplit(sParagraph, ' ', '\0'))
    {
        // The blanks at a break go with it.
        if (!bLineStarted && bContinuation && sWord.empty())
            continue;
        const wxString sCandidate = bLineStarted ? sLine + " " + sWord : sWord;
        if (fnWidth(sCandidate) <= nWidth)
        {
            sLine = sCandidate;
            bLineStarted = true;
            continue;
        }
        // The word does not fit after what is on the line, so the line ends before it.
        if (bLineStarted)
            endLine();
        // An extra blank that caused the break is dropped.
        if (sWord.empty())
            continue;
        // Cuts off fitting heads until the rest fits; length > 1 lets a single character wider
        // than nWidth still take a line of its own.
        while (sWord.length() > 1 && fnWidth(sWord) > nWidth)
        {
            const size_t nHead = FittingHead(sWord, nWidth, fnWidth);
            sLine = sWord.Left(nHead);
            endLine();
            sWord = sWord.Mid(nHead);
        }
        sLine = sWord;
        bLineStarted = true;
    }
    // The last line gets no trailing newline.
    return sOut + sLine;
}

// The working area of the display pWindow is on, or of the first display.
wxRect DisplayArea(const wxWindow* pWindow)
{
    // A null window, or one on no display, falls back to display 0.
    const int nDisplay = pWindow ? wxDisplay::GetFromWindow(pWindow) : wxNOT_FOUND;
    return wxDisplay(nDisplay == wxNOT_FOUND ? 0u : static_cast<unsigned>(nDisplay)).GetClientArea();
}
} // namespace

wxString tWrapToWidth(const wxString& sText, int nWidth, const std::function<int(const wxString&)>& fnWidth)
{
    // A width of zero or less means no wrapping at all.
    if (nWidth <= 0)
        return sText;
    wxString sOut;
    // Empty paragraphs are kept, so blank lines in the message survive.
    const wxArrayString asParagraphs = wxSplit(sText, '\n', '\0');
    for (size_t i = 0; i < asParagraphs.size(); ++i)
        sOut += (i ? "\n" : "") + WrapParagraph(asParagraphs[i], nWidth, fnWidth);
    return sOut;
}

wxWindow* tCreateMessageText(wxWindow* pParent, const wxString& sMessage, int nMaxWidth)
{
    // Measured in the parent's font, so the wrapped widths match what the control draws.
    wxClientDC dc(pParent);
    dc.SetFont(pParent->GetFont());
    const wxString sText =
        tWrapToWidth(sMessage, nMaxWidth, [&dc](const wxString& s) { return dc.GetTextExtent(s).x; });
    const wxSize textSize = dc.GetMultiLineTextExtent(sText);
    const int nMaxHeight = DisplayArea(pParent).height / 2;
    if (textSize.y <= nMaxHeight)
    {
        // SetLabelText, unlike the constructor's label, does not take "&" as a mnemonic marker.
        auto* pText = new wxStaticText(pParent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, "message");
        pText->SetLabelText(sText);
        return pText;
    }
    // Too tall to show whole: the text scrolls in a framed box as wide as its lines, where it can
    // also be selected and copied.
    auto* pText = new wxTextCtrl(pParent, wxID_ANY, sText, wxDefaultPosition, wxDefaultSize,
                                 wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP, wxDefaultValidator, "message");
    // Scrollbar width: the larger of the system metric and 16 DIPs.
    const int nScrollbar = std::max(wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, pParent), pParent->FromDIP(16));
    // The box's frame and inner margins, which the toolkit adds around the text.
    const int nWidth = std::max(pText->GetSizeFromTextSize(textSize.x).x, textSize.x + pParent->FromDIP(12));
    // Fixed at half the display height, wide enough for the text plus the scrollbar and never
    // narrower than the control's best size.
    pText->SetMinSize(wxSize(std::max(nWidth + nScrollbar, pText->GetBestSize().x), nMaxHeight));
    // Starts scrolled to the beginning of the text.
    pText->ShowPosition(0);
    return pText;
}

int tcTitledMessageDialog::MaxTextWidth(const wxWindow* pWindow)
{
    // Worked example: a character width of 8 gives 560; on a 1920-pixel display half the width is
    // 960, so the result is 560. The floor of 1 stops tWrapToWidth from taking the width as "no
    // wrapping".
    const int nReadable = pWindow->GetCharWidth() * 70;
    return std::max(1, std::min(nReadable, DisplayArea(pWindow).width / 2));
}

int tcTitledMessageDialog::ShowModal()
{
    // Build runs only once, so a box already built by BuildForLayout is not built a second time.
    Build();
    // The toolkit's own ShowModal would build its layout over this one.
    return wxDialog::ShowModal();
}

void tcTitledMessageDialog::Build()
{
    if (m_bBuilt)
        return;
    m_bBuilt = true;
    // The window has to exist before the controls below are created as its children.
    wxDialog::Create(m_parent, wxID_ANY, GetCaption(), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
    const wxRect area = DisplayArea(m_parent ? m_parent : this);

    auto* pTop = new wxBoxSizer(wxVERTICAL);
    auto* pIconAndText = new wxBoxSizer(wxHORIZONTAL);
    // An icon is shown only when the style carries one of the icon flags.
    if (m_dialogStyle & wxICON_MASK)
    {
        auto* pIcon = new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetMessageBoxIcon(m_dialogStyle),
                                         wxDefaultPosition, wxDefaultSize, 0, "icon");
        pIconAndText->Add(pIcon, wxSizerFlags().Top().Border(wxRIGHT, FromDIP(20)));
    }

    wxWindow* pText = tCreateMessageText(this, GetFullMessage(), MaxTextWidth(this));
    // Static text is centred beside the icon; the scrolling box expands to fill the row.
    pIconAndText->Add(pText, dynamic_cast<wxStaticText*>(pText) ? wxSizerFlags().Centre() : wxSizerFlags().Expand());
    // Proportion 1 gives the text row any extra height.
    pTop->Add(pIconAndText, wxSizerFlags(1).Expand().Border(wxLEFT | wxRIGHT | wxTOP, FromDIP(10)));

    // Room for the whole title and the title bar's buttons, within the screen.
    wxClientDC dc(this);
    dc.SetFont(GetFont().Bold());
    constexpr int kTitleBarButtons = 160;
    // A spacer of height 0 that sets a minimum width. For a title 300 pixels wide in bold, the
    // width is 360 plus 160 DIPs, capped at three quarters of the display width.
    pTop->Add(std::min(dc.GetTextExtent(GetTitle()).x * 6 / 5 + FromDIP(kTitleBarButtons), area.width * 3 / 4), 0);

    // Keeps only the button and default-button flags of the style, leaving out icons and the rest.
    const long nButtons = m_dialogStyle & (wxOK | wxCANCEL | wxHELP | wxYES_NO | wxNO_DEFAULT | wxCANCEL_DEFAULT);
    if (!HasCustomLabels())
    {
        if (wxSizer* pButtons = CreateSeparatedButtonSizer(nButtons))
            pTop->Add(pButtons, wxSizerFlags().Expand().Border(wxALL, FromDIP(10)));
    }
    else
    {
        auto* pButtons = new wxStdDialogButtonSizer;
        wxButton* pDefault = nullptr;
        auto add = [&](long nFlag, int nId, const wxString& sLabel)
        {
            // Returns null for a button the style does not ask for, so the choices below can test
            // the result.
            if (!(m_dialogStyle & nFlag))
                return static_cast<wxButton*>(nullptr);
            auto* pButton = new wxButton(this, nId, sLabel);
            pButtons->AddButton(pButton);
            return pButton;
        };
        pDefault = add(wxOK, wxID_OK, GetOKLabel());
        if (wxButton* pCancel = add(wxCANCEL, wxID_CANCEL, GetCancelLabel());
            pCancel && (m_dialogStyle & wxCANCEL_DEFAULT))
            pDefault = pCancel;
        wxButton* pYes = add(wxYES_NO, wxID_YES, GetYesLabel());
        wxButton* pNo = add(wxYES_NO, wxID_NO, GetNoLabel());
        // Choice of default button: Cancel with wxCANCEL_DEFAULT, No with wxNO_DEFAULT, else OK,
        // else Yes. For wxYES_NO | wxCANCEL, Yes becomes the default.
        if (pNo && (m_dialogStyle & wxNO_DEFAULT))
            pDefault = pNo;
        else if (!pDefault)
            pDefault = pYes;
        add(wxHELP, wxID_HELP, GetHelpLabel());
        if (pDefault)
        {
            pDefault->SetDefault();
            pDefault->SetFocus();
        }
        // Realize places the buttons in the platform's usual order.
        pButtons->Realize();
        pTop->Add(CreateSeparatedSizer(pButtons), wxSizerFlags().Expand().Border(wxALL, FromDIP(10)));
    }

    SetSizer(pTop);
    // Fits the dialog to the sizer's minimum and makes that its minimum size; centring follows,
    // once the size is known.
    pTop->SetSizeHints(this);
    Centre(wxBOTH | wxCENTER_FRAME);
}

long tFileDialogStyle(long nPromptFlags)
{
    long nStyle = 0;
    if (nPromptFlags & PROMPT_FILE_OPEN)
        nStyle |= wxFD_OPEN;
    if (nPromptFlags & PROMPT_FILE_SAVE)
        nStyle |= wxFD_SAVE;
    if (nPromptFlags & PROMPT_FILE_OVERWRITE_PROMPT)
        nStyle |= wxFD_OVERWRITE_PROMPT;
    if (nPromptFlags & PROMPT_FILE_MUST_EXIST)
        nStyle |= wxFD_FILE_MUST_EXIST;
    if (nPromptFlags & PROMPT_FILE_MULTIPLE)
        nStyle |= wxFD_MULTIPLE;
    return nStyle;
}

int tcWxUserPrompts::ShowMessage(const wxString& sText, const wxString& sCaption, long nStyle, wxWindow* pParent)
{
    if (tApp()->GetNoUserInteraction())
        return tcSilentUserPrompts::ShowMessage(sText, sCaption, nStyle, pParent);
    // wxCENTRE is added to every style the caller passes.
    tcTitledMessageDialog dialog(pParent, sText, sCaption, nStyle | wxCENTRE);
    return ButtonToAnswer(dialog.ShowModal());
}

wxString tcWxUserPrompts::ChooseFile(const wxString& sMessage, const wxString& sDefaultDir,
                                     const wxString& sDefaultFile, const wxString& sWildcard, long nStyle,
                                     wxWindow* pParent)
{
    if (tApp()->GetNoUserInteraction())
        return tcSilentUserPrompts::ChooseFile(sMessage, sDefaultDir, sDefaultFile, sWildcard, nStyle, pParent);
    // One path is all this call can return, so the dialog never offers a multiple choice.
    wxFileDialog dialog(pParent, sMessage, sDefaultDir, sDefaultFile,
                        sWildcard.empty() ? wxString(wxFileSelectorDefaultWildcardStr) : sWildcard,
                        tFileDialogStyle(nStyle));
    // A cancelled dialog gives an empty path.
    if (dialog.ShowModal() != wxID_OK)
        return wxString();
    return dialog.GetPath();
}

wxString tcWxUserPrompts::ChooseDirectory(const wxString& sMessage, const wxString& sDefaultPath, wxWindow* pParent)
{
    if (tApp()->GetNoUserInteraction())
        return tcSilentUserPrompts::ChooseDirectory(sMessage, sDefaultPath, pParent);
    wxDirDialog dialog(pParent, sMessage, sDefaultPath, wxDD_DEFAULT_STYLE);
    if (dialog.ShowModal() != wxID_OK)
        return wxString();
    return dialog.GetPath();
}

wxArrayString tcWxUserPrompts::ChooseFiles(const wxString& sMessage, const wxString& sDefaultDir,
                                           const wxString& sDefaultFile, const wxString& sWildcard, long nStyle,
                                           int& nFilterIndex, wxWindow* pParent)
{
    wxArrayString asFiles;
    // In no-user-interaction mode this returns an empty list directly.
    if (tApp()->GetNoUserInteraction())
        return asFiles;
    wxFileDialog dialog(pParent, sMessage, sDefaultDir, sDefaultFile,
                        sWildcard.empty() ? wxString(wxFileSelectorDefaultWildcardStr) : sWildcard,
                        tFileDialogStyle(nStyle));
    // nFilterIndex is both input and output; it is written back only when the user confirms.
    dialog.SetFilterIndex(nFilterIndex);
    if (dialog.ShowModal() != wxID_OK)
        return asFiles;
    nFilterIndex = dialog.GetFilterIndex();
    // Without PROMPT_FILE_MULTIPLE the list holds exactly one path.
    if (nStyle & PROMPT_FILE_MULTIPLE)
        dialog.GetPaths(asFiles);
    else
        asFiles.push_back(dialog.GetPath());
    return asFiles;
}

void tcWxUserPrompts::BeginBusyNotice(const wxString& sText)
{
    // The base notice always runs; the busy window stays up for as long as m_pBusy holds it.
    tcSilentUserPrompts::BeginBusyNotice(sText);
    if (!tApp()->GetNoUserInteraction())
        m_pBusy = std::make_unique<wxBusyInfo>(sText);
}

void tcWxUserPrompts::EndBusyNotice()
{
    // Resetting destroys the busy window; with none shown this does nothing.
    m_pBusy.reset();
}

void tInstallWxUserPrompts()
{
    // A function-local static: built on the first call, it lives until the process exits.
    static tcWxUserPrompts s_prompts;
    tSetUserPrompts(&s_prompts);
}
