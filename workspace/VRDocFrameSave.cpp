// The project page's saving, title, output of a translated document and statistics.
#include "workspace/VRDocFrame.h"

#include "Shared/FrmFileSelector.h"
#include "Shared/Localisation.h"
#include "Shared/Options.h"
#include "Shared/UserPrompts.h"
#include "app/WidgetDialog.h"
#include "engine/Convertor.h"
#include "engine/InlineMarkup.h"
#include "engine/OutputName.h"
#include "engine/VRMemDocStatistics.h"
#include "varnak/include/kvLog.h"
#include "varnak/include/tAssert.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcIO.h"
#include "varnak/include/tcLocalisationEngine.h"
#include "varnak/include/tcNode.h"
#include "workspace/SegmentXML.h"
#include "workspace/Suggestions.h"
#include "workspace/VRDocLayout.h"
#include "workspace/VRLoadProgress.h"
#include "workspace/VRSuggestedTranslationFrame.h"

#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <algorithm>

namespace
{
wxString Localised(const char* szKey)
{
    return g_LocEngine.FindTranslation(szKey);
}

// Shows sText under the localised error title, with only an OK button and the error icon, parented
// to pParent.
void ShowError(const wxString& sText, wxWindow* pParent)
{
    tUserPrompts().ShowMessage(sText, Localised("MESSAGETITLE_ERROR"), wxOK | wxICON_ERROR, pParent);
}

// Adds the words and characters of a segment's XML: its text only, never the markup its codes carry.
// Sizes a dialog to its content and keeps it from ever being smaller. The toolkit may measure the
// controls again once the window is on the screen (fonts and theme known only then), so the size is
// checked once more when the dialog shows.
void FitToContent(wxDialog& dialog)
{
    // Layout and Fit first so the dialog takes the size its sizer asks for now; SetSizeHints then
    // makes that size the dialog's minimum.
    dialog.Layout();
    dialog.Fit();
    dialog.GetSizer()->SetSizeHints(&dialog);
    dialog.Bind(wxEVT_SHOW,
                [&dialog](wxShowEvent& event)
                {
                    // Skip lets any other show handler still run.
                    event.Skip();
                    if (!event.IsShown())
                        return;
                    // CallAfter defers the check until the show has been handled, so the controls
                    // are measured as they are on the screen.
                    dialog.CallAfter(
                        [&dialog]
                        {
                            // Cached best sizes from before showing would otherwise be reused, and
                            // the check would change nothing.
                            for (wxWindow* pChild : dialog.GetChildren())
                                pChild->InvalidateBestSize();
                            dialog.GetSizer()->SetSizeHints(&dialog);
                            const wxSize best = dialog.GetBestSize();
                            const wxSize now = dialog.GetSize();
                            // The size only grows, one axis at a time: a 400x300 dialog whose best
                            // size is 450x280 becomes 450x300.
                            if (now.x < best.x || now.y < best.y)
                                dialog.SetSize(wxSize(std::max(now.x, best.x), std::max(now.y, best.y)));
                            dialog.Layout();
                        });
                });
}

// Adds to nWords and nCharacters without resetting them, so a caller starts both at zero and sums
// over many segments. Characters are the length of each run as wxString counts it.
void CountText(const wxString& sXML, int& nWords, int& nCharacters)
{
    for (const wxString& sRun : TextOutsideCodes(sXML))
    {
        nWords += CountWords(sRun);
        nCharacters += static_cast<int>(sRun.length());
    }
}
} // namespace

// The list is a function-local static, made on first use, and every page shares it through the
// returned reference.
std::vector<VRDocFrame*>& VRDocFrame::OpenPages()
{
    static std::vector<VRDocFrame*> s_apPages;
    return s_apPages;
}

// Plain string equality is tried first, then wxFileName::SameAs, so two spellings of one file also
// match. Pages with no path yet are ignored, and so is this page, so saving again to its own path
// is allowed.
bool VRDocFrame::IsHeldByOtherPage(const wxString& sPath) const
{
    const wxFileName fileName(sPath);
    for (const VRDocFrame* pPage : OpenPages())
    {
        const wxString sOpen = pPage->GetFileName();
        if (pPage != this && !sOpen.empty() && (sOpen == sPath || wxFileName(sOpen).SameAs(fileName)))
            return true;
    }
    return false;
}

bool VRDocFrame::Save()
{
    // Text still pending in the editor is committed first so it is part of what gets written.
    FlushCommit();
    const wxString sOldPath = GetFileName();
    wxString sError;
    // A project with a path whose last save did not fail is written in place without asking. A
    // failure sets m_bSaveFailed, so the next Save goes through the file chooser instead of trying
    // the same path again.
    if (!sOldPath.empty() && !m_bSaveFailed)
    {
        if (m_Model.Save(wxString(), &sError))
        {
            m_bSaveFailed = false;
            return true;
        }
        ShowError(tLocalisedWith("XLIFFDOC_SAVE_FAILED", sOldPath, sError), this);
        m_bSaveFailed = true;
        return false;
    }

    // After a failed save the file chooser proposes the path that failed.
    wxString sFolder = g_Options.m_sProjectFolder;
    wxString sName;
    // A new project starts in the options' project folder with no proposed name.
    if (!sOldPath.empty())
    {
        const wxFileName oldName(sOldPath);
        sFolder = oldName.GetPath();
        sName = oldName.GetFullName();
    }
    wxString sPath;
    for (;;)
    {
        // The working directory is saved and restored around the chooser because the dialog may
        // change it.
        const wxString sCwd = wxGetCwd();
        sPath = tChooseSaveFile(Localised("XLIFFDOC_SELECT_TARGETFILE"), sFolder, sName,
                                "XLIFF files (*.xlf;*.xliff)|*.xlf;*.xliff|All files (*.*)|*.*", "xlf", this);
        wxSetWorkingDirectory(sCwd);
        // An empty path means the user cancelled; nothing about the project has changed.
        if (sPath.empty())
            return false;
        // Two pages on one file would save over each other.
        if (!IsHeldByOtherPage(sPath))
            break;
        ShowError(tLocalisedWith("XLIFFDOC_FILE_IN_USE", sPath), this);
    }

    // The model takes the new path before writing, so the save goes to it and listeners see it.
    m_Model.SetPath(sPath);
    // The tab shows the new path before the data is written.
    Evt_DocFrame_DatasourceChanged.Trigger(this, nullptr);
    if (m_Model.Save(sPath, &sError))
    {
        // On success the flag is cleared so the next Save writes in place.
        m_bSaveFailed = false;
        // The suggestions pane's settings now belong under the project's own file.
        if (m_pLayout)
            WriteSuggestionLimits(GetIO(), m_pLayout->GetSuggestions()->GetLimits());
        return true;
    }
    // The project keeps the path it had (none for a new one) and its title.
    m_Model.SetPath(sOldPath);
    if (GetIO())
        GetIO()->OpenDatasource(sOldPath);
    Evt_DocFrame_DatasourceChanged.Trigger(this, nullptr);
    ShowError(tLocalisedWith("XLIFFDOC_SAVE_FAILED", sPath, sError), this);
    // The flag makes the next Save open the chooser again, proposing the path that failed.
    m_bSaveFailed = true;
    return false;
}

// The title is the project name, with the localised unsaved marker in " (*...)" appended only
// while a document exists and is dirty.
wxString VRDocFrame::GetTitle() const
{
    wxString sTitle = GetProjectName();
    if (GetDocument() && GetDocument()->IsDirty())
        sTitle += " (*" + Localised("DOC_WINDOWTITLE_UNSAVED_CHANGES") + ")";
    return sTitle;
}

bool VRDocFrame::OutputTranslatedFile(wxString sPath, wxString sLanguage)
{
    // Only the current file is written; with no valid current file (for example -1) the call fails
    // without a message.
    FlushCommit();
    const int nFile = GetCurrentFile();
    if (nFile < 0 || nFile >= GetNumFiles())
        return false;
    tcNode* pFile = m_Model.GetFileNodes()[nFile];
    tcConvertor* pConvertor = m_Model.GetConvertor(nFile);
    // The error names the file by its original attribute.
    if (!pConvertor)
    {
        ShowError(tLocalisedWith("OUTPUT_NO_CONVERTOR", pFile->GetAttributeDisplayAsString(
                                                             m_Model.GetXLIFFDTD().m_pFileOriginalAttr)),
                  this);
        return false;
    }
    // An empty sPath asks the user, and that dialog also sets sLanguage.
    if (sPath.empty() && !AskOutputFile(pFile, sPath, sLanguage))
        return false;

    bool bWritten = false;
    bool bCancelled = false;
    wxString sError;
    {
        tcLogCapture log;
        const wxString sTitle = Localised("OUTPUT_PROGRESS");
        VRLoadProgress progress(sTitle, sTitle, nullptr);
        wxWindowDisabler disabler(&progress);
        bWritten = pConvertor->OutputTranslation(&m_Model.GetXLIFFDTD(), sPath, sLanguage, pFile, &progress);
        // A cancel is only recognised when the output failed and the progress window reports it.
        bCancelled = !bWritten && progress.WasCancelled();
        // The first captured line starting with "ERROR: " gives the message, with that prefix
        // removed; with no such line sError stays empty.
        for (const wxString& sLine : log.Lines())
            if (sLine.StartsWith("ERROR: ", &sError))
                break;
    }
    // A cancel is logged but shown to nobody.
    if (bCancelled)
    {
        tcLog::LogStr("Output: Cancelled by user", true);
        return false;
    }
    if (!bWritten)
        ShowError(tLocalisedWith("OUTPUT_FAILED", sPath, sError), this);
    return bWritten;
}

bool VRDocFrame::AskOutputFile(tcNode* pFile, wxString& sPath, wxString& sLanguage)
{
    const SXLIFFDTD& dtd = m_Model.GetXLIFFDTD();
    // The languages list the current file's target language, if any, followed by its source
    // language, so entry 0 is the target when there is a current file and the source otherwise.
    wxArrayString asLanguages = GetTargetLanguages();
    const wxString sSourceLanguage = pFile->GetAttributeDisplayAsString(dtd.m_pFileSourceLanguageAttr);
    asLanguages.push_back(sSourceLanguage);
    const wxString sSource = pFile->GetAttributeDisplayAsString(dtd.m_pFileOriginalAttr);
    // Beside the source, never the source itself: its name with the language of the output.
    wxString sProposed = tOutputFileName(sSource, sSourceLanguage, asLanguages[0]);

    CWidgetDialog dialog(this, wxID_ANY, Localised("SELECT_TARGET_OUTPUT_FILE_AND_LANGUAGE"), wxDefaultPosition,
                         wxDefaultSize,
                         wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER);
    // The selector starts with the proposed name.
    auto* pSelector = new CVRFileSelector(&dialog, "All files (*.*)|*.*", "FileOutput|" + sProposed, wxID_ANY,
                                          wxFD_SAVE, Localised("SELECT_TARGET_OUTPUT_FILE") + "         ",
                                          sProposed);
    pSelector->SetName(kszOutputFileName);
    auto* pChoice = new wxChoice(&dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, asLanguages, 0,
                                 wxDefaultValidator, kszOutputLanguageName);
    pChoice->SetSelection(0);
    // A name the user has not changed follows the language chosen.
    pChoice->Bind(wxEVT_CHOICE,
                  [&](wxCommandEvent& event)
                  {
                      event.Skip();
                      // Once the user has typed another name, changing the language leaves it
                      // alone.
                      if (pSelector->GetFileName(0) != sProposed || pChoice->GetSelection() == wxNOT_FOUND)
                          return;
                      sProposed = tOutputFileName(sSource, sSourceLanguage, asLanguages[pChoice->GetSelection()]);
                      pSelector->SetFileName(sProposed);
                  });

    auto* pFileRow = new wxBoxSizer(wxHORIZONTAL);
    pFileRow->Add(pSelector, 1, wxEXPAND | wxALL, 5);
    auto* pLanguageRow = new wxBoxSizer(wxHORIZONTAL);
    pLanguageRow->Add(new wxStaticText(&dialog, wxID_ANY, Localised("SELECT_TARGET_OUTPUT_LANGUAGE")), 3,
                      wxEXPAND | wxALL, 5);
    pLanguageRow->Add(pChoice, 7, wxEXPAND | wxALL, 5);
    wxSizer* pSizer = dialog.GetSizer();
    // The three rows go in at positions 0 to 2, ahead of anything the dialog's sizer already
    // holds.
    pSizer->Insert(0, pLanguageRow, 0, wxEXPAND);
    pSizer->Insert(1, pFileRow, 0, wxEXPAND);
    pSizer->Insert(2, new wxStaticLine(&dialog), 0, wxEXPAND | wxALL, 5);
    FitToContent(dialog);
    dialog.CentreOnParent();

    // Each failed check shows the same dialog again with the user's entries kept, until a usable
    // answer or a cancel.
    for (;;)
    {
        if (dialog.ShowModal() != wxID_OK)
            return false;
        // Blanks at both ends are stripped; a blank path just reopens the dialog.
        sPath = pSelector->GetFileName(0).Strip(wxString::both);
        const int nLanguage = pChoice->GetSelection();
        // With no selection the first language is used.
        sLanguage = nLanguage == wxNOT_FOUND ? asLanguages[0] : asLanguages[nLanguage];
        if (sPath.empty())
            continue;
        // Replacing a file is asked first, and the source document is called what it is.
        const bool bSource = wxFileName(sPath).SameAs(wxFileName(sSource));
        // Overwriting the source document defaults the prompt to No; any answer other than Yes
        // reopens the dialog.
        if (wxFileExists(sPath) &&
            tUserPrompts().ShowMessage(tLocalisedWith(bSource ? "OUTPUT_FILE_IS_SOURCE" : "OUTPUT_FILE_EXISTS", sPath),
                                       Localised("MESSAGETITLE_CONFIRM"),
                                       wxYES_NO | wxICON_QUESTION | (bSource ? wxNO_DEFAULT : 0), this) != wxYES)
            continue;
        return true;
    }
}

// Holds at most one entry, the current file's target-language attribute; with no valid current
// file it is empty.
wxArrayString VRDocFrame::GetTargetLanguages() const
{
    wxArrayString asLanguages;
    const int nFile = GetCurrentFile();
    if (nFile >= 0 && nFile < GetNumFiles())
        asLanguages.push_back(
            m_Model.GetFileNodes()[nFile]->GetAttributeDisplayAsString(m_Model.GetXLIFFDTD().m_pFileTargetLanguageAttr));
    return asLanguages;
}

void VRDocFrame::GetStatistics(CVRMemDocStatistics* pStatistics, int nIndex)
{
    FlushCommit();
    // A negative nIndex means the current file.
    const int nFile = nIndex < 0 ? GetCurrentFile() : nIndex;
    // Too large an index is asserted; a null pStatistics or a negative file (no current file)
    // returns silently.
    if (nFile >= GetNumFiles())
    {
        tAssert(__FILE__, __LINE__, "nIndex<GetNumFiles()");
        return;
    }
    if (!pStatistics || nFile < 0)
        return;
    const SXLIFFDTD& dtd = m_Model.GetXLIFFDTD();
    tcNode* pFile = m_Model.GetFileNodes()[nFile];

    pStatistics->SetFileName(pFile->GetAttributeDisplayAsString(dtd.m_pFileOriginalAttr));
    pStatistics->SetLastModified(pFile->GetAttributeDisplayAsString(dtd.m_pFileLastModifiedAttr));
    pStatistics->SetLastModifiedBy(pFile->GetAttributeDisplayAsString(dtd.m_pFileLastModifiedByAttr));

    std::vector<tcNode*> apUnits;
    if (dtd.m_pTransUnitElement)
        pFile->FindDescendantsOfElementType(dtd.m_pTransUnitElement->GetID(), apUnits);
    pStatistics->SetNumTranslationUnits(static_cast<int>(apUnits.size()));
    // A unit is translatable unless its raw translate attribute is exactly "no"; any other value
    // counts.
    const auto nTranslatable = std::count_if(
        apUnits.begin(), apUnits.end(),
        [&](const tcNode* pUnit) { return pUnit->GetAttributeRawAsString(dtd.m_pTransUnitTranslateAttr, ",") != "no"; });
    pStatistics->SetNumTranslatableUnits(static_cast<int>(nTranslatable));

    std::vector<tcNode*> apSegments;
    // The true argument collects the translatable segments only; their source text gives the
    // totals of words and characters.
    m_Model.CollectFileSegments(pFile, true, apSegments);
    pStatistics->SetNumTranslatableSegments(static_cast<int>(apSegments.size()));
    int nWords = 0;
    int nCharacters = 0;
    for (const tcNode* pSegment : apSegments)
        CountText(GetSegmentXML(pSegment, dtd.m_pSourceElement, dtd.m_pMrkElement), nWords, nCharacters);
    pStatistics->AddWords(nWords);
    pStatistics->AddCharacters(nCharacters);

    // The false argument collects every segment of the file for the segment count and the
    // translated figures.
    m_Model.CollectFileSegments(pFile, false, apSegments);
    pStatistics->SetNumSegments(static_cast<int>(apSegments.size()));
    int nTranslated = 0;
    nWords = 0;
    nCharacters = 0;
    // A translated segment counts its source words, the same words as the totals above: the target's
    // would set another language's count against them.
    for (const tcNode* pSegment : apSegments)
    {
        // A pre-filled proposal counts once the translator has confirmed or edited it.
        if (!IsSegmentTranslated(dtd, pSegment))
            continue;
        ++nTranslated;
        CountText(GetSegmentXML(pSegment, dtd.m_pSourceElement, dtd.m_pMrkElement), nWords, nCharacters);
    }
    pStatistics->AddTranslatedWords(nWords);
    pStatistics->AddTranslatedCharacters(nCharacters);
    pStatistics->SetNumTranslatedSegments(nTranslated);
    // Averages are computed last, once every count has been set.
    pStatistics->UpdateAverages();
}
