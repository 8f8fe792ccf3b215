/*
 * Builds the dialog that gathers a new project's files and settings, or the files to add to an
 * open project, and keeps its source rows and OK button in step with what the user enters. Each
 * source row is a CVRSourceSelector kept in m_apSourceRows in on-screen order. Three tcEvent
 * handlers are registered in the constructor and removed in the destructor, or in the
 * constructor's catch when it throws. A change to any row runs ProcessSourceFileChanged, which
 * splits multi-file rows and appends a fresh empty row, while emptying a row runs
 * ProcessSourceFileEmptied, which moves that row last; both end in UpdateOKState, whose answer
 * comes from FindMissing. The auto-fill checkbox and percentage are read from and written to the
 * configuration under kszSettings.
 */
#include "workspace/DlgNewDoc.h"

#include "Shared/FrmFileSelector.h"
#include "Shared/FrmLangSelector.h"
#include "Shared/Localisation.h"
#include "Shared/Options.h"
#include "engine/ConvertorRegistry.h"
#include "varnak/include/tAssert.h"
#include "varnak/include/tPath.h"
#include "varnak/include/tcAppContext.h"
#include "varnak/include/tcLanguageDatabase.h"
#include "varnak/include/tcLocalisationEngine.h"

#include <wx/button.h>
#include <wx/arrstr.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/textctrl.h>
#include <wx/stattext.h>
#include <wx/tokenzr.h>

#include <algorithm>

namespace
{
// Multiple selection lets a chooser put several files into one row; ProcessSourceFileChanged then
// gives each extra file its own row.
constexpr long kSourceStyle = wxFD_OPEN | wxFD_MULTIPLE;
// Reading in the constructor and writing in the handlers each call SetPath first, because the
// configuration's current path is shared with other code.
const char* const kszSettings = "/Settings";

// The non-empty ";"-separated parts of a row's text: "a;" and "a;;b" make no empty row.
wxArrayString SplitFiles(const wxString& sText)
{
    wxArrayString asParts;
    wxStringTokenizer tokens(sText, ";");
    while (tokens.HasMoreTokens())
    {
        const wxString sPart = tokens.GetNextToken();
        // Adjacent or trailing ";" can yield empty tokens; they are dropped here, so "a;;b;" gives
        // two parts, "a" and "b".
        if (!sPart.empty())
            asParts.push_back(sPart);
    }
    return asParts;
}
} // namespace

// Gives one "Name(exts)|exts" pair per convertor, joined by "|", and collects every extension list
// joined by ";". With a null registry or no convertors the result is empty.
wxString CDlgNewDoc::BuildFileFilter()
{
    wxString sFilter;
    wxString sAll;
    const ConvertorRegistry* pRegistry = g_pConvertorRegistry;
    const int nRows = pRegistry ? pRegistry->GetNumConvertors() : 0;
    for (int i = 0; i < nRows; ++i)
    {
        const wxString sExtensions = pRegistry->GetExtensions(i);
        if (!sFilter.empty())
            sFilter += "|";
        sFilter += pRegistry->GetName(i) + wxString::Format("(%s)|%s", sExtensions, sExtensions);
        sAll += (sAll.empty() ? "" : ";") + sExtensions;
    }
    // A combined entry is added only for two or more convertors. With "*.docx" and "*.html" it
    // reads "All supported files (*.docx;*.html)|*.docx;*.html", and with a single convertor it
    // would only repeat that one's entry.
    if (nRows > 1)
        sFilter += "|All supported files (" + sAll + ")|" + sAll;
    return sFilter;
}

wxString CDlgNewDoc::DescribeLanguage(const wxString& sTag)
{
    const tcLanguageDatabase* pDatabase = tGetLanguageDatabase();
    if (!pDatabase)
        return sTag;
    wxArrayString asNames;
    // A grandfathered tag is looked up whole because its parts do not follow the subtag rules
    // applied below.
    if (const tcLanguageSubtag* pWhole = pDatabase->FindGrandFather(sTag))
        asNames.push_back(pWhole->m_sDescription);
    else
    {
        // With '\0' as the escape character no character escapes a "-", so the tag is split at
        // every hyphen.
        const wxArrayString asParts = wxSplit(sTag, '-', '\0');
        for (size_t i = 0; i < asParts.size(); ++i)
        {
            const wxString& sPart = asParts[i];
            const tcLanguageSubtag* pSubtag = nullptr;
            // Each part is classed by position and shape: the first is the language, four
            // characters starting with a letter a script, two characters or three digits a region,
            // anything else a variant. So "zh-Hant-TW" gives language, script and region. A part
            // with no entry or no description adds nothing.
            if (i == 0)
                pSubtag = pDatabase->FindLanguage(sPart);
            else if (sPart.length() == 4 && wxIsalpha(sPart[0]))
                pSubtag = pDatabase->FindScript(sPart);
            else if (sPart.length() == 2 || (sPart.length() == 3 && sPart.IsNumber()))
                pSubtag = pDatabase->FindRegion(sPart);
            else
                pSubtag = pDatabase->FindVariant(sPart);
            if (pSubtag && !pSubtag->m_sDescription.empty())
                asNames.push_back(pSubtag->m_sDescription);
        }
    }
    if (asNames.empty())
        return sTag;
    // "de-DE" with the names "German" and "Germany" becomes "de-DE (German, Germany)".
    wxString sText = sTag + " (";
    for (size_t i = 0; i < asNames.size(); ++i)
        sText += (i ? ", " : "") + asNames[i];
    return sText + ")";
}

CDlgNewDoc::CDlgNewDoc(wxWindow* pParent, bool bNewProject, const wxString& sProjectTarget)
    : wxDialog(pParent, wxID_ANY, g_LocEngine.FindTranslation(bNewProject ? "NEW_DOCUMENT_TITLE" : "ADD_FILES_TITLE"),
               wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxFULL_REPAINT_ON_RESIZE),
      m_bNewProject(bNewProject), m_sProjectTarget(bNewProject ? wxString() : sProjectTarget)
{
    // Handlers are registered before any control exists. If building throws, the destructor never
    // runs, so the catch below must remove them or the events would keep a pointer to a dead
    // dialog.
    Evt_FileSelector_Changed.AddHandler(this, &CDlgNewDoc::OnSourceFileChanged);
    Evt_LangSelector_Changed.AddHandler(this, &CDlgNewDoc::OnSourceFileChanged);
    Evt_FileSelector_Emptied.AddHandler(this, &CDlgNewDoc::OnSourceFileEmptied);
    try
    {
        // Must precede the first AddSourceRow, which hands m_sFileFilter to every row.
        m_sFileFilter = BuildFileFilter();
        auto* pMain = new wxBoxSizer(wxVERTICAL);

        m_pSourceBox = new wxStaticBoxSizer(wxVERTICAL, this, g_LocEngine.FindTranslation("NEW_SOURCE_FILES"));
        pMain->Add(m_pSourceBox, 0, wxEXPAND | wxALL, 5);
        // The first, empty source row. From here on the last row is always the empty one.
        AddSourceRow(wxString(), wxString());

        auto* pTargetRow = new wxBoxSizer(wxHORIZONTAL);
        pTargetRow->Add(new wxStaticText(this, wxID_ANY, g_LocEngine.FindTranslation("TARGET_LANGUAGE")), 1,
                        wxALIGN_CENTER_VERTICAL);
        // m_sProjectTarget was cleared in the initialiser for a new project, so a new project
        // always gets the language selector.
        if (m_sProjectTarget.empty())
        {
            m_pTargetLanguage = new CVRLangSelector(this, wxID_ANY, wxString(), false);
            pTargetRow->Add(m_pTargetLanguage, 6, wxEXPAND);
        }
        else
        {
            // Files added to a project are translated into the project's language: shown, not asked.
            m_pProjectTarget = new wxStaticText(this, wxID_ANY, DescribeLanguage(m_sProjectTarget), wxDefaultPosition,
                                                wxDefaultSize, 0, "projectTarget");
            pTargetRow->Add(m_pProjectTarget, 6, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
        }
        pMain->Add(pTargetRow, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

        auto addFileRow = [&](const char* szLabelKey, const wxString& sWildcard, const wxString& sName,
                              const wxString& sFile) {
            auto* pRow = new wxBoxSizer(wxHORIZONTAL);
            pRow->Add(new wxStaticText(this, wxID_ANY, g_LocEngine.FindTranslation(szLabelKey)), 1,
                      wxALIGN_CENTER_VERTICAL);
            pRow->AddSpacer(2);
            auto* pSelector = new CVRFileSelector(this, sWildcard, sName, wxID_ANY, wxFD_OPEN, wxString(), sFile);
            pRow->Add(pSelector, 6, wxEXPAND);
            pRow->AddSpacer(3);
            pMain->Add(pRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
            return pSelector;
        };
        m_pSRXSelector =
            addFileRow("SRX_FILE", "SRX files (*.srx)|*.srx", "SRXFile", tPathCombine(g_sDataPath, "Default.srx"));
        if (m_bNewProject)
            m_pTMSelector = addFileRow("TM_FILE", "TMX files (*.tmx)|*.tmx", "TMXFile",
                                       g_LocEngine.FindTranslation("DOCUMENT_CREATE_NEW_EMPTY"));

        bool bAutoConvert = true;
        long nPercent = 75;
        if (g_pConfig)
        {
            g_pConfig->SetPath(kszSettings);
            bAutoConvert = g_pConfig->ReadBool("AutoConvert", true);
            // Clamped to the spin control's 0 to 100 range, so a stored value outside it cannot
            // become the initial value.
            nPercent = std::clamp(g_pConfig->ReadLong("AutoConvertPercent", 75), 0L, 100L);
        }
        auto* pAutoRow = new wxBoxSizer(wxHORIZONTAL);
        pAutoRow->AddStretchSpacer();
        m_pAutoConvert = new wxCheckBox(this, ID_AUTOCONVERT, wxString());
        m_pAutoConvert->SetValue(bAutoConvert);
        pAutoRow->Add(m_pAutoConvert, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        m_pAutoConvertText = new wxStaticText(this, wxID_ANY, g_LocEngine.FindTranslation("AUTO_CONVERT"));
        pAutoRow->Add(m_pAutoConvertText, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        m_pPercent = new wxSpinCtrl(this, ID_PERCENT, wxString(), wxDefaultPosition, wxSize(45, -1),
                                    wxSP_ARROW_KEYS, 0, 100, static_cast<int>(nPercent));
        // GTK's spin control needs more than 45 pixels for its buttons; never narrower than that.
        m_pPercent->SetMinSize(wxSize(std::max(45, m_pPercent->GetBestSize().x), -1));
        pAutoRow->Add(m_pPercent, 0, wxALIGN_CENTER_VERTICAL);
        pAutoRow->Add(new wxStaticText(this, wxID_ANY, "%"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
        // The text and spin control follow the checkbox from the start, as OnAutoConvert keeps
        // them later. GetAutoConvertPercent treats the spin control's enabled state as "auto-fill
        // is on".
        m_pAutoConvertText->Enable(bAutoConvert);
        m_pPercent->Enable(bAutoConvert);
        pMain->Add(pAutoRow, 0, wxEXPAND | wxALL, 5);

        pMain->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
        auto* pButtons = new wxBoxSizer(wxHORIZONTAL);
        // What OK waits for, beside it; it takes the row's free width and never widens the dialog.
        m_pMissing =
            new wxStaticText(this, wxID_ANY, g_LocEngine.FindTranslation("NEW_MISSING_SOURCE"), wxDefaultPosition,
                             wxDefaultSize, wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE, "missing");
        // A small minimum width lets the sizer squeeze the line, which is then ellipsized, instead
        // of the line's text setting the dialog's width.
        m_pMissing->SetMinSize(wxSize(FromDIP(40), m_pMissing->GetBestSize().y));
        pButtons->Add(m_pMissing, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
        m_pOKButton = new wxButton(this, wxID_OK, g_LocEngine.FindTranslation("DIALOG_OK"));
        pButtons->Add(m_pOKButton);
        pButtons->AddSpacer(7);
        pButtons->Add(new wxButton(this, wxID_CANCEL, g_LocEngine.FindTranslation("DIALOG_CANCEL")));
        pMain->Add(pButtons, 0, wxEXPAND | wxALL, 5);
        // Needs both m_pOKButton and m_pMissing, so it runs only after both exist.
        UpdateOKState();

        SetSizerAndFit(pMain);
        Centre();
    }
    catch (...)
    {
        RemoveHandlers();
        throw;
    }
}

CDlgNewDoc::~CDlgNewDoc()
{
    RemoveHandlers();
}

void CDlgNewDoc::RemoveHandlers()
{
    Evt_FileSelector_Changed.RemoveHandler(this);
    Evt_LangSelector_Changed.RemoveHandler(this);
    Evt_FileSelector_Emptied.RemoveHandler(this);
}

CVRSourceSelector* CDlgNewDoc::AddSourceRow(const wxString& sLanguage, const wxString& sFile)
{
    // Every row shares ID_SOURCE, so row changes are told apart through the tcEvent handlers
    // rather than by control identifier.
    auto* pRow = new CVRSourceSelector(this, m_sFileFilter, ID_SOURCE, kSourceStyle, sLanguage, wxString(), sFile);
    // The constructor preselects a bare language only; a tag with script, region or variant is
    // taken apart here, without an event that would run the row walk again.
    if (pRow->GetLanguageCode() != sLanguage)
        pRow->GetLangSelector()->SetLanguageCode(sLanguage);
    // The vector and the sizer are appended in the same order, which keeps m_apSourceRows in
    // on-screen order.
    m_apSourceRows.push_back(pRow);
    m_pSourceBox->Add(pRow, 0, wxEXPAND | wxBOTTOM, 2);
    return pRow;
}

// A row holds several files only as typed (chosen ones get a row each): each is a file of the
// row's language.
void CDlgNewDoc::GetSourceFiles(wxArrayString& asFiles) const
{
    for (const CVRSourceSelector* pRow : m_apSourceRows)
        for (const wxString& sFile : SplitFiles(pRow->GetTextCtrl()->GetValue()))
            asFiles.push_back(sFile);
}

void CDlgNewDoc::GetSourceLanguages(wxArrayString& asLanguages) const
{
    // Walks the same rows and splits them the same way as GetSourceFiles, so entry i here is the
    // language of file i there.
    for (const CVRSourceSelector* pRow : m_apSourceRows)
        for (size_t n = SplitFiles(pRow->GetTextCtrl()->GetValue()).size(); n > 0; --n)
            asLanguages.push_back(pRow->GetLanguageCode());
}

wxString CDlgNewDoc::GetSRXFile() const
{
    return m_pSRXSelector ? m_pSRXSelector->GetFileName(0) : wxString();
}

wxString CDlgNewDoc::GetTMFile() const
{
    return m_pTMSelector ? m_pTMSelector->GetFileName(0) : wxString();
}

wxString CDlgNewDoc::GetTargetLanguage() const
{
    // In add-files mode the project's language always wins; no selector exists then.
    if (!m_sProjectTarget.empty())
        return m_sProjectTarget;
    return m_pTargetLanguage ? m_pTargetLanguage->GetSelectedLanguageCode() : wxString();
}

wxString CDlgNewDoc::GetMissingText() const
{
    return m_pMissing ? m_pMissing->GetLabelText() : wxString();
}

int CDlgNewDoc::GetAutoConvertPercent() const
{
    return m_pPercent && m_pPercent->IsEnabled() ? m_pPercent->GetValue() : -1;
}

void CDlgNewDoc::OnCancel(wxCommandEvent&)
{
    // Recorded for WasCancelled. The dialog is then ended if modal, otherwise only hidden.
    m_bCancelled = true;
    if (IsModal())
        EndModal(wxID_CANCEL);
    else
        Hide();
}

void CDlgNewDoc::OnAutoConvert(wxCommandEvent&)
{
    const bool bOn = m_pAutoConvert->GetValue();
    m_pPercent->Enable(bOn);
    m_pAutoConvertText->Enable(bOn);
    // Written and flushed on each toggle, so the choice is kept even if the dialog is then
    // cancelled.
    if (g_pConfig)
    {
        g_pConfig->SetPath(kszSettings);
        g_pConfig->Write("AutoConvert", bOn);
        g_pConfig->Flush();
    }
}

void CDlgNewDoc::OnAutoConvertPercent(wxSpinEvent&)
{
    if (g_pConfig)
    {
        g_pConfig->SetPath(kszSettings);
        g_pConfig->Write("AutoConvertPercent", static_cast<long>(m_pPercent->GetValue()));
        g_pConfig->Flush();
    }
}

// The registered owner is the dialog itself, so pOwner can be cast back to it.
void CDlgNewDoc::OnSourceFileChanged(tcEvent*, void* pOwner, void*, void*)
{
    static_cast<CDlgNewDoc*>(pOwner)->ProcessSourceFileChanged();
}

void CDlgNewDoc::OnSourceFileEmptied(tcEvent*, void* pOwner, void*, void* pSender)
{
    static_cast<CDlgNewDoc*>(pOwner)->ProcessSourceFileEmptied(static_cast<wxWindow*>(pSender));
}

void CDlgNewDoc::ProcessSourceFileChanged()
{
    // Events can arrive while the constructor is still building the controls; until the OK button
    // exists they are ignored.
    if (!m_pOKButton)
        return;
    UpdateOKState();

    // Setting a row's first name below runs this again, nested, and that run appends rows: the
    // walk re-reads the count every time. A row being typed in keeps its text as typed (its
    // files are read from it as they stand): setting it would put the caret before the typing.
    for (size_t i = 0; i < m_apSourceRows.size(); ++i)
    {
        CVRSourceSelector* pRow = m_apSourceRows[i];
        // The walk stops at the first row without a file, normally the empty last row. Then no row
        // is appended and nothing is relaid out.
        if (pRow->GetFileName(0).empty())
            return;
        // Example: a chosen row holding "a;b;c" gets rows for "b" and "c" appended with its
        // language and keeps "a". The appended rows lie beyond i, so this walk reaches them later.
        if (pRow->GetNumFiles() > 1 && !pRow->IsTyped())
        {
            const wxArrayString asParts = SplitFiles(pRow->GetTextCtrl()->GetValue());
            const wxString sLanguage = pRow->GetLanguageCode();
            for (size_t n = 1; n < asParts.size(); ++n)
                AddSourceRow(sLanguage, asParts[n]);
            pRow->SetFileName(asParts.empty() ? wxString() : asParts[0]);
        }
    }
    // Reached only when every row holds a file, so a new empty row is needed to keep one free
    // last.
    AddSourceRow(wxString(), wxString());
    // The row just added may be what OK waited for: the first file typed last must not leave OK off.
    UpdateOKState();
    RelayoutKeepingCentre();
}

void CDlgNewDoc::UpdateOKState()
{
    const wxString sMissing = FindMissing();
    m_pOKButton->Enable(sMissing.empty());
    // The label and tip are reset only when the text changes, which avoids redrawing on every
    // keystroke.
    if (m_pMissing && m_pMissing->GetLabelText() != sMissing)
    {
        m_pMissing->SetLabelText(sMissing);
        m_pMissing->SetToolTip(sMissing);
    }
}

wxString CDlgNewDoc::FindMissing() const
{
    // Added files need both languages as much as a new project's: without them they get no
    // proposals and their final pairs never reach the memory.
    bool bAnyFile = false;
    // Any row with files but no language is reported first, naming that row's first file.
    for (const CVRSourceSelector* pRow : m_apSourceRows)
    {
        const wxArrayString asFiles = SplitFiles(pRow->GetTextCtrl()->GetValue());
        if (asFiles.empty())
            continue;
        bAnyFile = true;
        if (pRow->GetLanguageCode().empty())
            return tLocalisedWith("NEW_MISSING_SOURCE_LANGUAGE", wxFileName(asFiles[0]).GetFullName());
    }
    // The empty last row always exists, so fewer than two rows means no complete file row yet.
    // That is the case while the only row is still being typed in.
    if (!bAnyFile || m_apSourceRows.size() < 2)
        return g_LocEngine.FindTranslation("NEW_MISSING_SOURCE");
    if (GetTargetLanguage().empty())
        return g_LocEngine.FindTranslation("NEW_MISSING_TARGET_LANGUAGE");
    if (GetSRXFile().empty())
        return g_LocEngine.FindTranslation("NEW_MISSING_RULES");
    if (m_bNewProject && GetTMFile().empty())
        return g_LocEngine.FindTranslation("NEW_MISSING_MEMORY");
    return wxString();
}

void CDlgNewDoc::ProcessSourceFileEmptied(wxWindow*)
{
    if (!m_pOKButton)
        return;
    // Collects every row whose first file is now empty: the emptied row and the trailing empty
    // row, or only the trailing one.
    std::vector<CVRSourceSelector*> apEmpty;
    for (CVRSourceSelector* pRow : m_apSourceRows)
        if (pRow->GetFileName(0).empty())
            apEmpty.push_back(pRow);
    // With two empty rows the trailing one is destroyed and the emptied one moves to the end of
    // both the vector and the sizer. So [a, b, empty] with b emptied becomes [a, b], and b is the
    // new empty last row.
    if (apEmpty.size() == 2)
    {
        CVRSourceSelector* pLast = m_apSourceRows.back();
        // Whichever of the two empty rows is not the current last one is the row the user emptied.
        CVRSourceSelector* pEmptied = apEmpty[0] == pLast ? apEmpty[1] : apEmpty[0];
        m_apSourceRows.pop_back();
        m_pSourceBox->Detach(pLast);
        pLast->Destroy();
        m_apSourceRows.erase(std::find(m_apSourceRows.begin(), m_apSourceRows.end(), pEmptied));
        m_apSourceRows.push_back(pEmptied);
        m_pSourceBox->Detach(pEmptied);
        m_pSourceBox->Add(pEmptied, 0, wxEXPAND | wxBOTTOM, 2);
    }
    else
        T_ASSERT(apEmpty.size() == 1 && apEmpty[0] == m_apSourceRows.back());

    UpdateOKState();
    RelayoutKeepingCentre();
}

void CDlgNewDoc::RelayoutKeepingCentre()
{
    // The centre is taken before Fit changes the size, so the dialog grows or shrinks around it. A
    // 400x300 rectangle at (100,100) has centre (300,250), and after fitting to 400x340 it moves
    // to (100,80).
    const wxRect rect = GetRect();
    const wxPoint centre(rect.x + rect.width / 2, rect.y + rect.height / 2);
    Layout();
    Fit();
    const wxSize size = GetSize();
    Move(centre.x - size.x / 2, centre.y - size.y / 2);
}

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgNewDoc, wxDialog)
    EVT_BUTTON(wxID_CANCEL, CDlgNewDoc::OnCancel)
    EVT_CHECKBOX(CDlgNewDoc::ID_AUTOCONVERT, CDlgNewDoc::OnAutoConvert)
    EVT_SPINCTRL(CDlgNewDoc::ID_PERCENT, CDlgNewDoc::OnAutoConvertPercent)
wxEND_EVENT_TABLE()
// clang-format on
