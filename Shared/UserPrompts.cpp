/*
 * Routes messages, file choices and busy notices through one replaceable prompt object.
 * tUserPrompts returns the object registered with tSetUserPrompts, or else a silent fallback that
 * logs messages and chooses no file. Code that prompts can therefore run without a user interface.
 * tChooseSaveFile builds on this to add a default extension and to confirm overwriting the file
 * that results.
 */
#include "Shared/UserPrompts.h"

#include "Shared/Localisation.h"
#include "varnak/include/kvLog.h"
#include "varnak/include/tcLocalisationEngine.h"

#include <wx/defs.h>
#include <wx/filefn.h>
#include <wx/filename.h>

namespace
{
tcUserPrompts* g_pUserPrompts = nullptr;
} // namespace

int tcSilentUserPrompts::ShowMessage(const wxString& sText, const wxString&, long nStyle, wxWindow*)
{
    tcLog::LogStr("MSG: " + sText);
    // The cancel answer wins, then no. A yes/no question (wxYES_NO includes wxNO) is therefore
    // answered wxNO.
    if (nStyle & wxCANCEL)
        return wxCANCEL;
    if (nStyle & wxNO)
        return wxNO;
    return wxOK;
}

wxString tcSilentUserPrompts::ChooseFile(const wxString&, const wxString&, const wxString&, const wxString&, long,
                                         wxWindow*)
{
    return wxString();
}

wxString tcSilentUserPrompts::ChooseDirectory(const wxString&, const wxString&, wxWindow*)
{
    return wxString();
}

tcUserPrompts& tUserPrompts()
{
    static tcSilentUserPrompts s_silent;
    // The registered object is not owned here. Its owner must keep it alive or reset it with
    // tSetUserPrompts(nullptr), which brings the silent fallback back.
    return g_pUserPrompts ? *g_pUserPrompts : s_silent;
}

void tSetUserPrompts(tcUserPrompts* pPrompts)
{
    g_pUserPrompts = pPrompts;
}

// By default at most one file is returned, through ChooseFile; the int argument is not used.
wxArrayString tcUserPrompts::ChooseFiles(const wxString& sMessage, const wxString& sDefaultDir,
                                         const wxString& sDefaultFile, const wxString& sWildcard, long nStyle, int&,
                                         wxWindow* pParent)
{
    wxArrayString asFiles;
    const wxString sFile = ChooseFile(sMessage, sDefaultDir, sDefaultFile, sWildcard, nStyle, pParent);
    if (!sFile.empty())
        asFiles.push_back(sFile);
    return asFiles;
}

void tcUserPrompts::BeginBusyNotice(const wxString& sText)
{
    tcLog::LogStr("BUSY: " + sText);
}

tcBusyNotice::tcBusyNotice(const wxString& sText)
{
    // Each call fetches tUserPrompts() anew, so the end goes to whatever object is registered when
    // the notice is destroyed.
    tUserPrompts().BeginBusyNotice(sText);
}

tcBusyNotice::~tcBusyNotice()
{
    tUserPrompts().EndBusyNotice();
}

wxString tWithDefaultExtension(const wxString& sPath, const wxString& sExtension)
{
    if (sPath.empty() || sExtension.empty())
        return sPath;
    const wxString sName = wxFileName(sPath).GetFullName();
    const size_t nDot = sName.rfind('.');
    // A dot at position 0 does not count as an extension. ".profile" becomes ".profile.txt",
    // "report" becomes "report.txt", and "a.b" stays as it is.
    if (nDot != wxString::npos && nDot > 0)
        return sPath;
    return sPath + "." + sExtension;
}

wxString tChooseSaveFile(const wxString& sMessage, const wxString& sDefaultDir, const wxString& sDefaultFile,
                         const wxString& sWildcard, const wxString& sExtension, wxWindow* pParent)
{
    for (;;)
    {
        const wxString sChosen = tUserPrompts().ChooseFile(sMessage, sDefaultDir, sDefaultFile, sWildcard,
                                                           PROMPT_FILE_SAVE | PROMPT_FILE_OVERWRITE_PROMPT, pParent);
        const wxString sPath = tWithDefaultExtension(sChosen, sExtension);
        // The dialog confirmed overwriting only the name that was chosen. A new confirmation is
        // needed only when the added extension points to a file that already exists. An empty
        // choice returns empty.
        if (sPath == sChosen || !wxFileExists(sPath))
            return sPath;
        // Any answer other than yes asks for a file again.
        if (tUserPrompts().ShowMessage(tLocalisedWith("OUTPUT_FILE_EXISTS", sPath),
                                       g_LocEngine.FindTranslation("MESSAGETITLE_CONFIRM"), wxYES_NO | wxICON_QUESTION,
                                       pParent) == wxYES)
            return sPath;
    }
}
