#pragma once

#include <wx/arrstr.h>
#include <wx/dialog.h>

#include <vector>

class CVRFileSelector;
class CVRLangSelector;
class CVRSourceSelector;
class tcEvent;
class wxButton;
class wxCheckBox;
class wxSpinCtrl;
class wxSpinEvent;
class wxStaticBoxSizer;
class wxStaticText;

// The modal dialog describing a new project (source files with their languages, target language,
// segmentation rules, memory, auto-fill threshold) or, titled "Add files" and without the memory
// row, the files to add to the current project, whose target language it shows rather than asks.
// The source rows split a row holding several files (";") into one row per file, each with the
// language (language, script, region, variant) chosen for the row, and keep one empty row last.
// While OK is disabled a line beside it says what is missing. Auto-fill settings live under
// "/Settings". Main thread only.
class CDlgNewDoc : public wxDialog
{
public:
    enum
    {
        ID_SOURCE = 10000,
        ID_AUTOCONVERT = 10002,
        ID_PERCENT = 10003
    };

    // bNewProject: with the memory row; false for adding files to a project. sProjectTarget: in
    // add-files mode the project's target language tag, shown read-only and given to the added
    // files; when empty the target language is asked for as for a new project.
    CDlgNewDoc(wxWindow* pParent, bool bNewProject, const wxString& sProjectTarget = wxString());
    ~CDlgNewDoc() override;

    // Append every row's files (the ";"-separated parts of a row typed with several, in order) and
    // for each its row's language tag.
    void GetSourceFiles(wxArrayString& asFiles) const;
    void GetSourceLanguages(wxArrayString& asLanguages) const;
    wxString GetSRXFile() const;
    // Empty in add-files mode.
    wxString GetTMFile() const;
    wxString GetTargetLanguage() const;
    // The threshold while auto-fill is on, else -1.
    int GetAutoConvertPercent() const;
    // What OK waits for, as the line beside it shows it; empty while OK is enabled.
    wxString GetMissingText() const;
    bool WasCancelled() const { return m_bCancelled; }

    // For tests and the screenshot.
    const std::vector<CVRSourceSelector*>& GetSourceRows() const { return m_apSourceRows; }
    CVRFileSelector* GetSRXSelector() const { return m_pSRXSelector; }
    CVRFileSelector* GetTMSelector() const { return m_pTMSelector; }
    // Null when the target language is the project's (shown in GetProjectTargetField).
    CVRLangSelector* GetTargetSelector() const { return m_pTargetLanguage; }
    wxStaticText* GetProjectTargetField() const { return m_pProjectTarget; }
    wxStaticText* GetMissingLine() const { return m_pMissing; }
    wxButton* GetOKButton() const { return m_pOKButton; }
    wxCheckBox* GetAutoConvertBox() const { return m_pAutoConvert; }
    wxSpinCtrl* GetPercentCtrl() const { return m_pPercent; }
    const wxString& GetFileFilter() const { return m_sFileFilter; }

    // The source rows' wildcard made from the convertor registry (null: empty).
    static wxString BuildFileFilter();
    // sTag with the names of its language, script and region from the language database:
    // "de-DE (German, Germany)"; the tag alone when the database knows none of them.
    static wxString DescribeLanguage(const wxString& sTag);

private:
    void OnCancel(wxCommandEvent& event);
    void OnAutoConvert(wxCommandEvent& event);
    void OnAutoConvertPercent(wxSpinEvent& event);
    static void OnSourceFileChanged(tcEvent* pEvent, void* pOwner, void* pArg1, void* pArg2);
    static void OnSourceFileEmptied(tcEvent* pEvent, void* pOwner, void* pArg1, void* pArg2);
    void ProcessSourceFileChanged();
    void ProcessSourceFileEmptied(wxWindow* pDestroyed);
    CVRSourceSelector* AddSourceRow(const wxString& sLanguage, const wxString& sFile);
    void UpdateOKState();
    // The first thing OK waits for, in the order of the dialog; empty when nothing is missing.
    wxString FindMissing() const;
    void RelayoutKeepingCentre();
    void RemoveHandlers();

    bool m_bCancelled = false;
    bool m_bNewProject;
    std::vector<CVRSourceSelector*> m_apSourceRows;
    CVRFileSelector* m_pSRXSelector = nullptr;
    CVRFileSelector* m_pTMSelector = nullptr;
    CVRLangSelector* m_pTargetLanguage = nullptr;
    wxString m_sProjectTarget;
    wxStaticText* m_pProjectTarget = nullptr;
    wxButton* m_pOKButton = nullptr;
    wxStaticText* m_pMissing = nullptr;
    wxCheckBox* m_pAutoConvert = nullptr;
    wxStaticText* m_pAutoConvertText = nullptr;
    wxSpinCtrl* m_pPercent = nullptr;
    wxString m_sFileFilter;
    wxStaticBoxSizer* m_pSourceBox = nullptr;

    wxDECLARE_EVENT_TABLE();
};
