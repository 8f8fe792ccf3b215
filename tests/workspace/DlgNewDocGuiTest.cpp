// The new-project dialog: its fresh state, the source rows splitting and closing up with their
// languages, when OK may be pressed and the line that says why not, the add-files form, the
// auto-fill settings and the file filter.
#include "workspace/DlgNewDoc.h"

#include "Shared/FrmFileSelector.h"
#include "Shared/FrmLangSelector.h"
#include "Shared/Options.h"
#include "tests/harness/GuiTest.h"
#include "tests/harness/Screenshot.h"
#include "tests/harness/Xdotool.h"
#include "tests/workspace/ProjectFixtures.h"
#include "varnak/include/tPath.h"
#include "varnak/include/tcLanguageDatabase.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace
{
// Fixture for every test below: a fresh page environment, the language registry, a config store
// and a fixed data path are set up before each test and undone in reverse order after it, so no
// setting or registration carries from one test to the next.
class NewDocGui : public GuiTest
{
protected:
    // The registry is read from the Data directory next to the running test binary; a failed load
    // is fatal in SetUp, so the test body is skipped rather than run against empty language lists.
    void SetUp() override
    {
        GuiTest::SetUp();
        m_pEnvironment = std::make_unique<PageEnvironment>();
        // Built from /proc/self/exe, so it only resolves on Linux; a binary at /x/bin/test gives
        // /x/bin/../Data/.
        const wxString sData =
            wxFileName(wxString(std::filesystem::read_symlink("/proc/self/exe").wstring())).GetPath() + "/../Data/";
        ASSERT_TRUE(tInitLanguageDatabase(sData + "LanguageRegistry"));
        // A new config store under the home path, so tests that write no settings see the dialog's
        // own defaults (AutoFillSettingsAreKept expects 75 percent and the box checked).
        tCreateConfigStore(HomePath("test.conf"), wxString());
        // The old value is kept to be restored in TearDown; the dialog builds its default rules
        // file from this path, which FreshDialog checks with tPathCombine.
        m_sOldDataPath = g_sDataPath;
        g_sDataPath = "/opt/lintrado/Data";
    }
    void TearDown() override
    {
        // The data path is restored first, then the config store and registry are dropped in the
        // reverse order of SetUp, and the base class goes last.
        g_sDataPath = m_sOldDataPath;
        tDeleteConfigStore();
        tDoneLanguageDatabase();
        m_pEnvironment.reset();
        GuiTest::TearDown();
    }

    static void SelectLanguage(CVRLangSelector* pSelector, const wxString& sKey)
    {
        // Exact, case-sensitive match on the item text; index 0 is never accepted because the list
        // starts with a placeholder, which is what SelectLanguage(0) goes back to in the
        // missing-line test.
        const int n = pSelector->GetLanguageChoice()->FindString(sKey, true);
        // A fatal assert here only returns from this helper; the calling test goes on with its own
        // checks.
        ASSERT_GT(n, 0) << sKey.utf8_string();
        pSelector->SelectLanguage(n);
    }

    // "file|language" of every row.
    static std::vector<wxString> Rows(const CDlgNewDoc& dialog)
    {
        // A row with neither file nor language gives "|", which is how the trailing empty row
        // shows up in every expected list.
        std::vector<wxString> as;
        for (const CVRSourceSelector* pRow : dialog.GetSourceRows())
            as.push_back(pRow->GetTextCtrl()->GetValue() + "|" + pRow->GetLanguageCode());
        return as;
    }

    // Held per test so FileFilterFromTheRegisteredConvertors can register a convertor in its
    // registry; reset in TearDown before the base class tears down.
    std::unique_ptr<PageEnvironment> m_pEnvironment;
    wxString m_sOldDataPath;
};

TEST_F(NewDocGui, FreshDialog)
{
    // Written before the dialog is made, because the dialog reads the auto-fill settings when it
    // is constructed.
    g_pConfig->SetPath("/Settings");
    g_pConfig->Write("AutoConvert", false);
    g_pConfig->Write("AutoConvertPercent", 40L);
    CDlgNewDoc dialog(nullptr, true);
    EXPECT_EQ(g_LocEngine.FindTranslation("NEW_DOCUMENT_TITLE"), dialog.GetTitle());
    EXPECT_EQ((std::vector<wxString>{"|"}), Rows(dialog));
    EXPECT_EQ(tPathCombine("/opt/lintrado/Data", "Default.srx"), dialog.GetSRXFile());
    EXPECT_EQ(g_LocEngine.FindTranslation("DOCUMENT_CREATE_NEW_EMPTY"), dialog.GetTMFile());
    EXPECT_EQ("", dialog.GetTargetLanguage());
    EXPECT_FALSE(dialog.GetAutoConvertBox()->GetValue());
    EXPECT_EQ(40, dialog.GetPercentCtrl()->GetValue());
    // The box is unchecked, so the dialog reports -1 even though the spin control still shows the
    // stored 40.
    EXPECT_EQ(-1, dialog.GetAutoConvertPercent());
    // Nothing is filled in yet, so OK starts disabled.
    EXPECT_FALSE(dialog.GetOKButton()->IsEnabled());
    EXPECT_FALSE(dialog.WasCancelled());
}

TEST_F(NewDocGui, RowsSplitAndKeepOneEmptyRowLast)
{
    // Each case gives the text set on the first row and the rows expected after it is split: one
    // row per non-empty piece, each in the first row's language, and one empty row last ("a;;b"
    // and "a;" drop their empty pieces).
    struct Case
    {
        const char* szText;
        std::vector<wxString> rows;
    } const cases[] = {
        {"a;b;c", {"a|en", "b|en", "c|en", "|"}},
        {"a;", {"a|en", "|"}},
        {"a;;b", {"a|en", "b|en", "|"}},
        {"a", {"a|en", "|"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szText);
        CDlgNewDoc dialog(nullptr, true);
        // The language is chosen before the text is set, so every row made by the split takes
        // "en".
        SelectLanguage(dialog.GetSourceRows()[0]->GetLangSelector(), "en");
        dialog.GetSourceRows()[0]->SetFileName(c.szText);
        EXPECT_EQ(c.rows, Rows(dialog));
        wxArrayString asFiles, asLanguages;
        dialog.GetSourceFiles(asFiles);
        dialog.GetSourceLanguages(asLanguages);
        // The trailing empty row is not a file: "a;b;c" gives 4 rows and 3 files.
        EXPECT_EQ(c.rows.size() - 1, asFiles.size());
        // Files and languages are parallel lists, one language per file.
        EXPECT_EQ(asFiles.size(), asLanguages.size());
    }
}

TEST_F(NewDocGui, ClearingAMiddleRowMovesItLast)
{
    // Evt_FileSelector_Changed is shared by every dialog, so its handler count is taken before the
    // dialog exists and compared after the block below destroys it.
    const int nHandlers = Evt_FileSelector_Changed.GetNumHandlers();
    {
        CDlgNewDoc dialog(nullptr, true);
        dialog.GetSourceRows()[0]->SetFileName("a;b;c");
        // Three rows for a, b and c plus the empty one.
        ASSERT_EQ(4u, dialog.GetSourceRows().size());
        CVRSourceSelector* pMiddle = dialog.GetSourceRows()[1];
        // No language was chosen, so the rows read "a|" and "c|"; clearing b closes the gap and
        // leaves a, c and one empty row.
        pMiddle->SetFileName("");
        EXPECT_EQ((std::vector<wxString>{"a|", "c|", "|"}), Rows(dialog));
        // The same object is moved to the end, not destroyed and replaced, so a pointer held to it
        // stays valid.
        EXPECT_EQ(pMiddle, dialog.GetSourceRows().back()) << "the cleared row is the new empty row";
        // Filling it again adds a new empty row below.
        pMiddle->SetFileName("d");
        EXPECT_EQ((std::vector<wxString>{"a|", "c|", "d|", "|"}), Rows(dialog));
    }
    // Checked after the inner block has destroyed the dialog, so any handler the dialog bound and
    // did not unbind would show here.
    EXPECT_EQ(nHandlers, Evt_FileSelector_Changed.GetNumHandlers()) << "the dialog left its handlers behind";
}

TEST_F(NewDocGui, OKNeedsEverythingFilledInBothModes)
{
    // One flag per input; bMemory is always false in add mode, where there is no memory row, and
    // bOK is true only where every input in that mode is filled.
    struct Case
    {
        const char* szName;
        bool bNewProject;
        bool bRowLanguage, bTarget, bRules, bMemory;
        bool bOK;
    } const cases[] = {
        {"new: all filled", true, true, true, true, true, true},
        {"new: row without language", true, false, true, true, true, false},
        {"new: no target language", true, true, false, true, true, false},
        {"new: no rules", true, true, true, false, true, false},
        {"new: no memory", true, true, true, true, false, false},
        {"add: all filled", false, true, true, true, false, true},
        {"add: row without language", false, false, true, true, false, false},
        {"add: no target language", false, true, false, true, false, false},
        {"add: no languages at all", false, false, false, true, false, false},
        {"add: no rules", false, true, true, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        CDlgNewDoc dialog(nullptr, c.bNewProject);
        // Adding files has no memory row.
        EXPECT_EQ(c.bNewProject, dialog.GetTMSelector() != nullptr);
        if (c.bRowLanguage)
            SelectLanguage(dialog.GetSourceRows()[0]->GetLangSelector(), "en");
        if (c.bTarget)
            SelectLanguage(dialog.GetTargetSelector(), "de");
        // Rules and memory are filled with defaults when the dialog opens, so a case tests their
        // absence by clearing them.
        if (!c.bRules)
            dialog.GetSRXSelector()->SetFileName("");
        if (c.bNewProject && !c.bMemory)
            dialog.GetTMSelector()->SetFileName("");
        // Whatever else is set, OK stays off until a source file is given.
        EXPECT_FALSE(dialog.GetOKButton()->IsEnabled()) << "no file yet";
        dialog.GetSourceRows()[0]->SetFileName("a.txt");
        EXPECT_EQ(c.bOK, dialog.GetOKButton()->IsEnabled());
        // Clearing the only file leaves one empty row, which does not count as a file, so OK goes
        // off again.
        dialog.GetSourceRows()[0]->SetFileName("");
        EXPECT_FALSE(dialog.GetOKButton()->IsEnabled()) << "one row is no file";
    }
}

// However the row's language was made up (script, region, variant), every file of the row gets all
// of it, and that is what the project is made with.
TEST_F(NewDocGui, EveryFileOfARowTakesTheRowsWholeLanguage)
{
    // Tags with a region, a script and region, a region and variant, and a bare language, to show
    // the whole tag is kept.
    for (const char* szTag : {"en-US", "sr-Cyrl-RS", "de-AT-1996", "pt-BR", "en"})
    {
        SCOPED_TRACE(szTag);
        CDlgNewDoc dialog(nullptr, true);
        // The tag is set as a whole rather than picked item by item; the call must accept each of
        // these tags.
        ASSERT_TRUE(dialog.GetSourceRows()[0]->GetLangSelector()->SetLanguageCode(szTag));
        SelectLanguage(dialog.GetTargetSelector(), "de");
        // Three files at once split into three rows, each taking the full tag of the row they came
        // from.
        dialog.GetSourceRows()[0]->SetFileName("/d/a.txt;/d/b.html;/d/c.txt");
        const wxString sTag(szTag);
        EXPECT_EQ((std::vector<wxString>{"/d/a.txt|" + sTag, "/d/b.html|" + sTag, "/d/c.txt|" + sTag, "|"}),
                  Rows(dialog));
        wxArrayString asLanguages;
        dialog.GetSourceLanguages(asLanguages);
        EXPECT_EQ((std::vector<wxString>(3, sTag)), std::vector<wxString>(asLanguages.begin(), asLanguages.end()));
        EXPECT_TRUE(dialog.GetOKButton()->IsEnabled());
        EXPECT_EQ("", dialog.GetMissingText());
    }
}

// The line beside OK names the first thing missing, in the order of the dialog, and follows each
// change the user makes.
TEST_F(NewDocGui, TheLineBesideOKSaysWhatIsMissingAsItIsFixed)
{
    CDlgNewDoc dialog(nullptr, true);
    // Looks up the current nth row each time it is called, since earlier steps add, clear and move
    // rows.
    auto row = [&dialog](size_t n) { return dialog.GetSourceRows()[n]; };
    // The default rules and memory are kept so the steps that clear them can put them back.
    const wxString sRules = dialog.GetSRXFile();
    const wxString sMemory = dialog.GetTMFile();
    struct Step
    {
        const char* szStep;
        std::function<void()> fnDo;
        const char* szMissing; // empty: OK is enabled
    } const steps[] = {
        {"fresh", [] {}, "Choose a source document."},
        {"two files, no language", [&] { row(0)->SetFileName("/d/one.txt;/d/two.txt"); },
         "Choose the language of one.txt."},
        {"first row in English", [&] { SelectLanguage(row(0)->GetLangSelector(), "en"); },
         "Choose the language of two.txt."},
        {"second row in English", [&] { SelectLanguage(row(1)->GetLangSelector(), "en"); },
         "Choose the target language."},
        {"target German", [&] { SelectLanguage(dialog.GetTargetSelector(), "de"); }, ""},
        {"a third file without language", [&] { row(2)->SetFileName("/d/three.html"); },
         "Choose the language of three.html."},
        {"third file gone", [&] { row(2)->SetFileName(""); }, ""},
        {"no rules", [&] { dialog.GetSRXSelector()->SetFileName(""); }, "Choose the segmentation rules."},
        {"rules again", [&] { dialog.GetSRXSelector()->SetFileName(sRules); }, ""},
        {"no memory", [&] { dialog.GetTMSelector()->SetFileName(""); }, "Choose the translation memory."},
        {"memory again", [&] { dialog.GetTMSelector()->SetFileName(sMemory); }, ""},
        {"target taken back", [&] { dialog.GetTargetSelector()->SelectLanguage(0); }, "Choose the target language."},
        {"files gone",
         [&]
         {
             // The target is set back first, so only the files are missing; clearing row 0 makes
             // the next row close up into place 0, so the second call clears the other file.
             dialog.GetTargetSelector()->SetLanguageCode("de");
             row(0)->SetFileName("");
             row(0)->SetFileName("");
         },
         "Choose a source document."},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.szStep);
        step.fnDo();
        // Both the getter and the visible label are checked, and OK is enabled exactly when the
        // message is empty.
        EXPECT_EQ(wxString(step.szMissing), dialog.GetMissingText());
        EXPECT_EQ(wxString(step.szMissing), dialog.GetMissingLine()->GetLabelText());
        EXPECT_EQ(!*step.szMissing, dialog.GetOKButton()->IsEnabled());
    }
}

// Adding files to a project is its own dialog: its title, no memory, and the project's target
// language shown instead of asked (asked only of a project that has none).
TEST_F(NewDocGui, AddFilesHasItsTitleAndTheProjectsTargetLanguage)
{
    // szShown is the label expected in place of a target selector: the tag followed by its
    // language name in parentheses, or the bare tag when the registry does not know it.
    struct Case
    {
        const char* szName;
        bool bNewProject;
        const char* szProjectTarget;
        const char* szTitle;
        const char* szShown; // the read-only text; empty: a selector asks
    } const cases[] = {
        {"add to a regional project", false, "de-AT", "Add files", "de-AT (German, Austria)"},
        {"add to a project in Serbian", false, "sr-Cyrl-RS", "Add files", "sr-Cyrl-RS (Serbian, Cyrillic, Serbia)"},
        {"add to a project with an unknown tag", false, "x-klingon", "Add files", "x-klingon"},
        {"add to a project without target", false, "", "Add files", ""},
        {"new project", true, "de-AT", "New project", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        // The third argument is the project's target language; a new project asks for its target
        // even when one is passed.
        CDlgNewDoc dialog(nullptr, c.bNewProject, c.szProjectTarget);
        EXPECT_EQ(c.szTitle, dialog.GetTitle());
        EXPECT_EQ(c.bNewProject, dialog.GetTMSelector() != nullptr);
        SelectLanguage(dialog.GetSourceRows()[0]->GetLangSelector(), "en");
        dialog.GetSourceRows()[0]->SetFileName("/d/a.txt");
        if (*c.szShown)
        {
            // A known project target shows a read-only field and no selector, and the target
            // returned is the project's own tag.
            ASSERT_NE(nullptr, dialog.GetProjectTargetField());
            EXPECT_EQ(nullptr, dialog.GetTargetSelector());
            EXPECT_EQ(c.szShown, dialog.GetProjectTargetField()->GetLabelText());
            EXPECT_EQ(c.szProjectTarget, dialog.GetTargetLanguage());
            EXPECT_TRUE(dialog.GetOKButton()->IsEnabled()) << "nothing more to ask";
        }
        else
        {
            // With no project target, or for a new project, the selector asks, and the missing
            // line names the target until one is chosen.
            EXPECT_EQ(nullptr, dialog.GetProjectTargetField());
            ASSERT_NE(nullptr, dialog.GetTargetSelector());
            EXPECT_EQ("", dialog.GetTargetLanguage());
            EXPECT_EQ("Choose the target language.", dialog.GetMissingText());
            SelectLanguage(dialog.GetTargetSelector(), "de");
            EXPECT_EQ("de", dialog.GetTargetLanguage());
            EXPECT_TRUE(dialog.GetOKButton()->IsEnabled());
        }
    }
}

TEST_F(NewDocGui, AutoFillSettingsAreKept)
{
    CDlgNewDoc dialog(nullptr, true);
    // No settings were written, so the dialog opens with auto-fill on at 75 percent.
    EXPECT_TRUE(dialog.GetAutoConvertBox()->GetValue());
    EXPECT_EQ(75, dialog.GetAutoConvertPercent());

    // Setting a wx control's value from code sends no event, so the test builds the spin event
    // with the control's ID and sends it to the control's handler, as a user change would.
    dialog.GetPercentCtrl()->SetValue(60);
    wxSpinEvent spin(wxEVT_SPINCTRL, CDlgNewDoc::ID_PERCENT);
    spin.SetEventObject(dialog.GetPercentCtrl());
    dialog.GetPercentCtrl()->GetEventHandler()->ProcessEvent(spin);
    EXPECT_EQ(60, dialog.GetAutoConvertPercent());

    dialog.GetAutoConvertBox()->SetValue(false);
    wxCommandEvent check(wxEVT_CHECKBOX, CDlgNewDoc::ID_AUTOCONVERT);
    check.SetEventObject(dialog.GetAutoConvertBox());
    dialog.GetAutoConvertBox()->GetEventHandler()->ProcessEvent(check);
    // With the box off the percent is reported as -1 and the spin control is disabled.
    EXPECT_EQ(-1, dialog.GetAutoConvertPercent());
    EXPECT_FALSE(dialog.GetPercentCtrl()->IsEnabled());

    g_pConfig->SetPath("/Settings");
    // The defaults passed here are the opposite of the expected values, so the checks only pass if
    // the dialog wrote both settings back under /Settings.
    EXPECT_FALSE(g_pConfig->ReadBool("AutoConvert", true));
    EXPECT_EQ(60, g_pConfig->ReadLong("AutoConvertPercent", 0));
}

TEST_F(NewDocGui, FileFilterFromTheRegisteredConvertors)
{
    // A third convertor for *.note is added after the text and HTML ones already present.
    m_pEnvironment->Registry().Register(3, L"Notes", L"*.note", L"test", 1.0f, AllocateConvertor_TXT);
    // Each convertor gives "name(patterns)|patterns" in order of registration, and a last entry
    // joins all patterns as "All supported files".
    EXPECT_EQ("Text documents(*.txt)|*.txt|HTML documents(*.html;*.htm)|*.html;*.htm|Notes(*.note)|*.note|"
              "All supported files (*.txt;*.html;*.htm;*.note)|*.txt;*.html;*.htm;*.note",
              CDlgNewDoc::BuildFileFilter());
    CDlgNewDoc dialog(nullptr, true);
    // The dialog uses the same filter the static builder makes.
    EXPECT_EQ(CDlgNewDoc::BuildFileFilter(), dialog.GetFileFilter());
}

TEST_F(NewDocGui, CancelEndsTheDialog)
{
    CDlgNewDoc dialog(nullptr, true);
    // The handler is called when the modal dialog runs, clicks its Cancel button and returns
    // wxID_CANCEL.
    Dialogs().Expect("new project",
                     [](wxDialog* pDialog)
                     {
                         ClickButton(dynamic_cast<wxButton*>(pDialog->FindWindow(wxID_CANCEL)));
                         return wxID_CANCEL;
                     });
    EXPECT_EQ(wxID_CANCEL, dialog.ShowModal());
    // Cancel is recorded by the dialog itself, not only returned from ShowModal.
    EXPECT_TRUE(dialog.WasCancelled());
}

TEST_F(NewDocGui, ThreeRowsFilledOnScreen)
{
    // Shown windows are made on the heap and ended with Destroy rather than left to a stack
    // destructor.
    auto* pDialog = new CDlgNewDoc(nullptr, true);
    SelectLanguage(pDialog->GetSourceRows()[0]->GetLangSelector(), "en");
    pDialog->GetSourceRows()[0]->SetFileName(
        "/home/ann/Documents/letter.txt;/home/ann/Documents/offer.html;/home/ann/Documents/notes.txt");
    SelectLanguage(pDialog->GetTargetSelector(), "de");
    EXPECT_TRUE(pDialog->GetOKButton()->IsEnabled());
    pDialog->Show();
    // Events are pumped so the dialog is laid out before the optional screenshot.
    PumpEvents(200);
    EXPECT_TRUE(ScreenshotIfAsked("new-project-dialog"));
    pDialog->Destroy();
}
// As the translator does it: the row's language and region picked with the keyboard, several files
// chosen at once through Browse, the target language picked, OK clicked; the line beside OK tells
// what is still missing on the way.
TEST_F(NewDocGui, ARowOfBrowsedFilesTakesTheLanguageAndRegionPickedByKeys)
{
    // Real mouse and key input follows, so the dialog must be shown, raised and on screen first.
    auto* pDialog = new CDlgNewDoc(nullptr, true);
    pDialog->Show();
    pDialog->Raise();
    ASSERT_TRUE(PumpUntil([pDialog] { return pDialog->IsShownOnScreen(); }));
    PumpEvents(100);
    wxUIActionSimulator simulator;
    // The keys go to the window under the pointer when no window manager hands out the focus.
    simulator.MouseMove(pDialog->GetScreenRect().GetPosition() + wxPoint(30, 30));
    PumpEvents(50);
    // Picks an item by pressing Down from the current selection: with the placeholder selected and
    // "en" at index 5, five Down keys are sent, then the test waits until the choice reports that
    // index.
    auto pick = [](wxChoice* pChoice, const wxString& sItem)
    {
        const int n = pChoice->FindString(sItem, true);
        // A fatal assert returns from this lambda only; the test's later checks still run.
        ASSERT_GT(n, 0) << sItem.utf8_string();
        pChoice->SetFocus();
        ASSERT_TRUE(PumpUntil([pChoice] { return wxWindow::FindFocus() == pChoice; })) << "no focus";
        // From the placeholder down to the entry, one key a step.
        ASSERT_TRUE(
            RunXdotool("key", std::vector<std::string>(static_cast<size_t>(n - pChoice->GetSelection()), "Down"), 5));
        ASSERT_TRUE(PumpUntil([pChoice, n] { return pChoice->GetSelection() == n; }))
            << pChoice->GetStringSelection().utf8_string();
        PumpEvents(50);
    };

    CVRSourceSelector* pRow = pDialog->GetSourceRows()[0];
    pick(pRow->GetLangSelector()->GetLanguageChoice(), "en");
    // The region choice is only shown once a language is picked, so the test waits for it before
    // picking a region.
    ASSERT_TRUE(PumpUntil([pRow] { return pRow->GetLangSelector()->GetRegionChoice()->IsShownOnScreen(); }));
    pick(pRow->GetLangSelector()->GetRegionChoice(), "US");
    // Language and region together give the row's code "en-US".
    EXPECT_EQ("en-US", pRow->GetLanguageCode());
    // A language but no file yet, so the source document is what is missing.
    EXPECT_EQ("Choose a source document.", pDialog->GetMissingLine()->GetLabelText());

    wxArrayString asFiles;
    for (const char* szFile : {"/home/ann/letter.txt", "/home/ann/offer.html", "/home/ann/notes.txt"})
        asFiles.push_back(szFile);
    // Sets the answer the file prompt gives when Browse opens it: the three files.
    Prompts().AnswerFiles(asFiles, 0);
    wxWindow* pBrowse = pRow->FindWindow(CVRFileSelector::ID_BROWSE);
    ASSERT_TRUE(pBrowse);
    simulator.MouseMove(pBrowse->GetScreenRect().GetPosition() + wxPoint(10, 8));
    PumpEvents(30);
    simulator.MouseClick();
    // Three files plus the empty row make four rows.
    ASSERT_TRUE(PumpUntil([pDialog] { return pDialog->GetSourceRows().size() == 4; })) << "the files did not arrive";
    EXPECT_EQ((std::vector<wxString>{"/home/ann/letter.txt|en-US", "/home/ann/offer.html|en-US",
                                     "/home/ann/notes.txt|en-US", "|"}),
              Rows(*pDialog));
    // Every row has a language now, so only the target is missing and OK stays off.
    EXPECT_EQ("Choose the target language.", pDialog->GetMissingLine()->GetLabelText());
    EXPECT_FALSE(pDialog->GetOKButton()->IsEnabled());
    PumpEvents(100);
    EXPECT_TRUE(ScreenshotIfAsked("new-project-missing-target"));

    pick(pDialog->GetTargetSelector()->GetLanguageChoice(), "de");
    ASSERT_TRUE(PumpUntil([pDialog] { return pDialog->GetOKButton()->IsEnabled(); }));
    EXPECT_EQ("", pDialog->GetMissingLine()->GetLabelText());
    PumpEvents(100);
    EXPECT_TRUE(ScreenshotIfAsked("new-project-regional-rows"));

    wxButton* pOK = pDialog->GetOKButton();
    bool bOKClicked = false;
    // The handler records the click and skips the event, so the dialog's own OK handling still
    // runs and closes it.
    pOK->Bind(wxEVT_BUTTON,
              [&bOKClicked](wxCommandEvent& event)
              {
                  bOKClicked = true;
                  event.Skip();
              });
    simulator.MouseMove(pOK->GetScreenRect().GetPosition() + wxPoint(10, 8));
    PumpEvents(30);
    simulator.MouseClick();
    // Only waits for the dialog to hide; the dialog stays alive so its choices can be read, and is
    // destroyed at the end.
    ASSERT_TRUE(PumpUntil([pDialog] { return !pDialog->IsShown(); })) << "OK did not close the dialog";
    EXPECT_TRUE(bOKClicked);
    wxArrayString asChosen, asLanguages;
    pDialog->GetSourceFiles(asChosen);
    pDialog->GetSourceLanguages(asLanguages);
    // The files come back in the order the prompt gave them, each with the row's "en-US".
    EXPECT_EQ(asFiles, asChosen);
    EXPECT_EQ((std::vector<wxString>(3, "en-US")), std::vector<wxString>(asLanguages.begin(), asLanguages.end()));
    EXPECT_EQ("de", pDialog->GetTargetLanguage());
    pDialog->Destroy();
}

// Typed with real keys, ";" stays where it is typed and the caret after it: the row keeps the text
// as typed (no split into rows under the typing), and its files are read from it, each with the
// row's language. A list set as a whole (as Browse does) is still split into rows.
TEST_F(NewDocGui, TypingASemicolonInARowKeepsTheTextAsTyped)
{
    auto* pDialog = new CDlgNewDoc(nullptr, true);
    SelectLanguage(pDialog->GetSourceRows()[0]->GetLangSelector(), "en");
    SelectLanguage(pDialog->GetTargetSelector(), "de");
    pDialog->Show();
    pDialog->Raise();
    ASSERT_TRUE(PumpUntil([pDialog] { return pDialog->IsShownOnScreen(); }));
    PumpEvents(100);
    wxTextCtrl* pText = pDialog->GetSourceRows()[0]->GetTextCtrl();
    // The keys go to the window under the pointer when no window manager hands out the focus.
    wxUIActionSimulator().MouseMove(pText->GetScreenRect().GetPosition() + wxPoint(10, 8));
    pText->SetFocus();
    ASSERT_TRUE(PumpUntil([pText] { return wxWindow::FindFocus() == pText; })) << "no focus";

    // "--" ends the tool's own options so the text is typed as given.
    ASSERT_TRUE(RunXdotool("type", {"--", "abc;def"}));
    // Key events arrive asynchronously, so the test waits for all seven characters.
    ASSERT_TRUE(PumpUntil([pText] { return pText->GetValue().length() >= 7; })) << pText->GetValue().utf8_string();
    PumpEvents(100);
    EXPECT_EQ("abc;def", pText->GetValue());
    // The caret stays at the end of the typed text, after the ";".
    EXPECT_EQ(7, pText->GetInsertionPoint());
    // Typed text is not split: one row holds the whole "abc;def", followed by the empty row.
    EXPECT_EQ((std::vector<wxString>{"abc;def|en", "|"}), Rows(*pDialog));
    EXPECT_TRUE(ScreenshotIfAsked("new-project-typed-semicolon"));

    // More typed after the ";", and a ";" at the end, land where typed too.
    ASSERT_TRUE(RunXdotool("type", {"--", ".txt;"}));
    // Waits for all twelve characters of "abc;def.txt;".
    ASSERT_TRUE(PumpUntil([pText] { return pText->GetValue().length() >= 12; })) << pText->GetValue().utf8_string();
    PumpEvents(100);
    EXPECT_EQ("abc;def.txt;", pText->GetValue());
    // The row has files and a language and the target is set, so nothing is missing.
    EXPECT_EQ("", pDialog->GetMissingLine()->GetLabelText());
    EXPECT_TRUE(pDialog->GetOKButton()->IsEnabled());
    wxArrayString asFiles, asLanguages;
    pDialog->GetSourceFiles(asFiles);
    pDialog->GetSourceLanguages(asLanguages);
    // The files are read from the typed text by splitting at ";": "abc" and "def.txt", with the
    // empty piece after the final ";" dropped.
    EXPECT_EQ((std::vector<wxString>{"abc", "def.txt"}), std::vector<wxString>(asFiles.begin(), asFiles.end()));
    EXPECT_EQ((std::vector<wxString>{"en", "en"}), std::vector<wxString>(asLanguages.begin(), asLanguages.end()));

    pDialog->GetSourceRows()[0]->SetFileName("/d/a.txt;/d/b.txt");
    // A list set as a whole is split: the first file stays in the first row and the second goes
    // after the empty row already there.
    EXPECT_EQ((std::vector<wxString>{"/d/a.txt|en", "|", "/d/b.txt|en"}), Rows(*pDialog));
    pDialog->Destroy();
}

TEST_F(NewDocGui, AddFilesOnScreen)
{
    // Add mode with a known project target, so the target shows as text and no memory row appears
    // in the screenshot.
    auto* pDialog = new CDlgNewDoc(nullptr, false, "de-AT");
    SelectLanguage(pDialog->GetSourceRows()[0]->GetLangSelector(), "en");
    pDialog->GetSourceRows()[0]->SetFileName("/home/ann/Documents/annex.txt");
    pDialog->Show();
    PumpEvents(200);
    EXPECT_TRUE(ScreenshotIfAsked("add-files-dialog"));
    pDialog->Destroy();
}
} // namespace
