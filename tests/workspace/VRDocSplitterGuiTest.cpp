/*
 * GUI tests for the document notebook, which holds one VRDocFrame page per open project. The
 * fixture puts a CVRDocSplitter in a shown frame and counts wxEVT_CHOICE events with id 0 that
 * reach the frame as notifications. Each test drives the notebook's open, new, add-files, save and
 * close commands, scripting modal dialogs through Dialogs().Expect and message or file questions
 * through Prompts(). Most tests then check tab captions and tips, page order, and that the
 * application's current document and IO follow the selected page. Tests that leave a dirty project
 * queue a "No" answer for the question it raises when TearDown closes it.
 */
#include "workspace/VRDocSplitter.h"

#include "Shared/Options.h"
#include "engine/VRMemDocManager.h"
#include "engine/VRProjectModel.h"
#include "engine/XLIFFDTD.h"
#include "import/SRXImporter.h"
#include "import/TMXImporter.h"
#include "import/XLIFFImporter.h"
#include "tests/harness/AssertRecorder.h"
#include "tests/harness/GuiTest.h"
#include "tests/harness/TestFiles.h"
#include "tests/workspace/ProjectFixtures.h"
#include "varnak/include/tcAppContext.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcLocalisationEngine.h"
#include "varnak/include/tcLanguageDatabase.h"
#include "workspace/DlgMemDoc.h"
#include "workspace/DlgNewDoc.h"
#include "workspace/VRDocFrame.h"
#include "workspace/VRLoadProgress.h"
#include "Shared/FrmFileSelector.h"
#include "Shared/FrmLangSelector.h"

#include <wx/filefn.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/weakref.h>

#include <filesystem>
#include <memory>
#include <string>

namespace
{
namespace fs = std::filesystem;

// A text convertor that presses Cancel in the progress dialog while it imports, as a user would.
class CancellingConvertor : public tcConvertorTXT
{
public:
    using tcConvertorTXT::tcConvertorTXT;
    // Clicks Cancel on the progress dialog before handing over to the base import, so the cancel
    // request is already pending while the text is read. When the progress object is not a
    // VRLoadProgress, the import runs unchanged.
    bool Import(CSegmentDoc* pSegDoc, tcConvertorProgress* pProgress) override
    {
        if (auto* pDialog = dynamic_cast<VRLoadProgress*>(pProgress))
            ClickButton(dynamic_cast<wxButton*>(pDialog->FindWindow(wxID_CANCEL)));
        return tcConvertorTXT::Import(pSegDoc, pProgress);
    }
};

// Factory for the convertor registry; a test registers it for "*.cancel" files so that loading
// such a file is stopped by its own progress dialog.
std::unique_ptr<tcConvertor> AllocateCancelling(tcDocument* pDoc, const wxString& sLanguage)
{
    return std::make_unique<CancellingConvertor>(pDoc, sLanguage);
}

// Fixture giving each test an empty notebook in a fresh frame, with importers, configuration store
// and language database set up, and helpers to open projects and fill the new-project dialog.
class Notebook : public GuiTest
{
protected:
    // Order matters: importers and the configuration store come before the language database, and
    // all of them come before any page exists. A failed ASSERT_TRUE leaves SetUp at once, with no
    // frame or notebook created.
    void SetUp() override
    {
        GuiTest::SetUp();
        Init_XLIFFImporter();
        Init_TMXImporter();
        Init_SRXImporter();
        g_LocEngine.Clear();
        tCreateConfigStore(HomePath("Lintrado.conf"), wxString());
        // The build copies the data beside the programs.
        const wxString sData =
            wxFileName(wxString(fs::read_symlink("/proc/self/exe").wstring())).GetPath() + "/../Data/";
        ASSERT_TRUE(tInitLanguageDatabase(sData + "LanguageRegistry"));
        m_pConvertors = std::make_unique<ConvertorsForTest>();
        m_pFrame = new wxFrame(nullptr, wxID_ANY, "notebook", wxPoint(0, 0), wxSize(800, 500));
        // Counts only choice events whose id is 0.
        m_pFrame->Bind(
            wxEVT_CHOICE, [this](wxCommandEvent&) { ++m_nNotifications; }, 0);
        // The notebook is a child of the frame, so destroying the frame destroys it and closes its
        // pages.
        m_pNotebook = new CVRDocSplitter(m_pFrame);
        m_pFrame->Show();
    }
    // Destroy is deferred, so the loop pumps events until the weak reference reports the frame
    // gone. Pages therefore close, and ask their questions, while the convertors, language
    // database and configuration store still exist; teardown then runs in the reverse order of
    // SetUp.
    void TearDown() override
    {
        if (m_pFrame)
            m_pFrame->Destroy();
        PumpUntil([this] { return !m_pFrame; });
        m_pConvertors.reset();
        tDoneLanguageDatabase();
        tDeleteConfigStore();
        GuiTest::TearDown();
    }

    // Opens sPath and lets the notifications arrive.
    void Open(const wxString& sPath)
    {
        m_pNotebook->OpenDoc(sPath);
        // A project counts as unchanged after opening, whatever the load left behind, so that
        // only what a test changes makes closing ask.
        VRDocFrame* pPage = m_pNotebook->GetCurrentDoc();
        if (pPage && pPage->GetDocument()->IsDirty())
            pPage->GetDocument()->ClearDirty();
        // The notifications of the opening arrive before the test goes on.
        PumpUntil([] { return !wxTheApp->HasPendingEvents(); });
        // A few more rounds give events posted by the handlers of the first batch a chance to
        // arrive as well.
        PumpEvents(10);
    }
    VRDocFrame* Page(int n) { return m_pNotebook->GetDocument(n); }
    wxString TabText(VRDocFrame* pPage)
    {
        // The caption is looked up through the page's current index, so it stays correct after
        // tabs are moved or closed.
        return m_pNotebook->GetPageText(static_cast<size_t>(m_pNotebook->GetPageIndex(pPage)));
    }
    // True when the application's current document and IO are those of pPage; for a null page both
    // must be null.
    bool ContextNames(VRDocFrame* pPage)
    {
        return tApp()->GetCurrentDoc() == (pPage ? pPage->GetDocument() : nullptr) &&
               tApp()->GetCurrentIO() == (pPage ? pPage->GetIO() : nullptr);
    }

    static void SelectLanguage(CVRLangSelector* pSelector, const wxString& sKey)
    {
        // The lookup is case-sensitive and must land above index 0, so a match on the first entry
        // fails. An ASSERT here returns only from this helper, not from the calling test.
        const int n = pSelector->GetLanguageChoice()->FindString(sKey, true);
        ASSERT_GT(n, 0) << sKey.utf8_string();
        pSelector->SelectLanguage(n);
    }

    // "file|language" of every source row of the dialog.
    static std::vector<wxString> Rows(const CDlgNewDoc& dialog)
    {
        std::vector<wxString> as;
        for (const CVRSourceSelector* pRow : dialog.GetSourceRows())
            as.push_back(pRow->GetTextCtrl()->GetValue() + "|" + pRow->GetLanguageCode());
        return as;
    }

    // Fills the dialog as a user would: the files (";"-separated) in English, rules, German (when
    // the dialog asks for the target language; adding files to a project takes the project's).
    static void Fill(CDlgNewDoc& dialog, const wxString& sFiles, const wxString& sRules)
    {
        // Only the first source row is filled; several files go in as one ";"-separated string.
        SelectLanguage(dialog.GetSourceRows()[0]->GetLangSelector(), "en");
        dialog.GetSourceRows()[0]->SetFileName(sFiles);
        dialog.GetSRXSelector()->SetFileName(sRules);
        // The add-files dialog has no target selector, so this branch is skipped there.
        if (dialog.GetTargetSelector())
            SelectLanguage(dialog.GetTargetSelector(), "de");
    }

    // Panes that count how often the page asks them to commit the editor's text.
    struct CountingPanes : VRDocFramePanes
    {
        // Counts commits and otherwise does nothing, so a test can see whether switching pages
        // asks the page it leaves to commit.
        void FlushCommit() override { ++nFlushes; }
        void ClearPreview() override {}
        void UnbindNodes() override {}
        int GetCurrentFile() const override { return 0; }
        void SetFiles(const std::vector<tcNode*>&) override {}
        int nFlushes = 0;
    };

    // Registry of convertors for the test's lifetime; it is reset only after the pages are gone.
    std::unique_ptr<ConvertorsForTest> m_pConvertors;
    // Outlives the pages, which close in TearDown.
    CountingPanes m_panes;
    // Weak reference that becomes null once the frame is destroyed; TearDown and the last test
    // wait on it.
    wxWeakRef<wxFrame> m_pFrame;
    CVRDocSplitter* m_pNotebook = nullptr;
    // Number of choice notifications seen since a test last reset it.
    int m_nNotifications = 0;
};

TEST_F(Notebook, AProjectOpenUnderAnyFormOfItsPathOnlyGetsItsTabSelected)
{
    const wxString sOne = MakeSavedProject("one", 1);
    const wxString sTwo = MakeSavedProject("two", 1);
    fs::create_directory(fs::path(HomePath("sub").utf8_string()));
    fs::create_symlink(fs::path(sOne.utf8_string()), fs::path(HomePath("link.xlf").utf8_string()));
    fs::copy_file(fs::path(sOne.utf8_string()), fs::path(HomePath("ONE.xlf").utf8_string()));
    const wxString sCwd = wxGetCwd();
    // Relative forms of the path below are resolved against the home directory.
    wxSetWorkingDirectory(HomePath());

    Open(sOne);
    Open(sTwo);
    ASSERT_EQ(m_pNotebook->GetNumDocs(), 2);
    VRDocFrame* pOne = Page(0);

    // A plain relative name, a path that passes through the "sub" directory created above, and a
    // symbolic link all name the file behind sOne.
    for (const char* szForm : {"one.xlf", "./sub/../one.xlf", "link.xlf"})
    {
        // Selects the second project first, so the check sees the reopen switch back to the first
        // tab.
        m_pNotebook->SetSelection(static_cast<size_t>(m_pNotebook->GetPageIndex(Page(1))));
        Open(szForm);
        EXPECT_EQ(m_pNotebook->GetNumDocs(), 2) << szForm;
        EXPECT_EQ(m_pNotebook->GetCurrentDoc(), pOne) << szForm;
        EXPECT_EQ(m_pNotebook->GetSelection(), m_pNotebook->GetPageIndex(pOne)) << szForm;
    }
    // Another letter case is another file here.
    Open(HomePath("ONE.xlf"));
    EXPECT_EQ(m_pNotebook->GetNumDocs(), 3);
    wxSetWorkingDirectory(sCwd);
}

TEST_F(Notebook, TabShowsTheFileNameAndMarkWithThePathAsItsTip)
{
    const wxString sOne = MakeSavedProject("one", 1);
    // Opened directly rather than through Open, so the dirty state is cleared by hand below.
    m_pNotebook->OpenDoc(sOne);
    VRDocFrame* pPage = m_pNotebook->GetCurrentDoc();
    ASSERT_TRUE(pPage);
    const size_t nTab = static_cast<size_t>(m_pNotebook->GetPageIndex(pPage));
    EXPECT_EQ(TabText(pPage), "one.xlf");
    EXPECT_EQ(m_pNotebook->GetPageToolTip(nTab), sOne);
    EXPECT_TRUE(ContextNames(pPage));

    pPage->GetDocument()->ClearDirty();
    PumpUntil([] { return !wxTheApp->HasPendingEvents(); });
    // Reset after the pending events are handled, so only the notification caused by SetDirty is
    // counted.
    m_nNotifications = 0;
    pPage->GetDocument()->SetDirty();
    ASSERT_TRUE(pPage->GetTitle().StartsWith(sOne + " (*"));
    // The tab keeps the page title's mark with the file name instead of the path: for a title of
    // sOne followed by " (*)", the tab reads "one.xlf (*)".
    EXPECT_EQ(TabText(pPage), "one.xlf" + pPage->GetTitle().Mid(sOne.length()));
    EXPECT_TRUE(PumpUntil([this] { return m_nNotifications >= 1; }));

    // Saved, the mark goes.
    EXPECT_TRUE(m_pNotebook->SaveCurrentDoc());
    EXPECT_EQ(TabText(pPage), "one.xlf");
}

TEST_F(Notebook, AProjectThatOpensChangedShowsItsMarkOnTheTab)
{
    // Its memory is gone; the one chosen instead goes into the project, which so opens changed.
    const wxString sOne = MakeSavedProject("one", 1);
    // The memory file the project refers to is renamed away, so opening the project must ask for
    // it.
    ASSERT_TRUE(wxRenameFile(WriteMemory(), HomePath("moved.tmx")));
    Dialogs().Expect(
        "memory dialog",
        [](wxDialog* pDialog)
        {
            // Points the memory dialog at the moved file and confirms, which changes the project
            // while it loads.
            dynamic_cast<wxTextCtrl*>(pDialog->FindWindow(CDlgMemDoc::ID_FILE))->SetValue(HomePath("moved.tmx"));
            ClickButton(dynamic_cast<wxButton*>(pDialog->FindWindow(CDlgMemDoc::ID_OK)));
            return wxID_OK;
        });
    m_pNotebook->OpenDoc(sOne);
    VRDocFrame* pPage = m_pNotebook->GetCurrentDoc();
    ASSERT_TRUE(pPage);
    ASSERT_TRUE(pPage->GetDocument()->IsDirty());
    ASSERT_TRUE(pPage->GetTitle().StartsWith(sOne + " (*"));
    EXPECT_EQ(TabText(pPage), "one.xlf" + pPage->GetTitle().Mid(sOne.length()));
    // Queued answer for the unsaved-changes question when TearDown closes the changed project.
    Prompts().AnswerMessage(wxNO);
}

TEST_F(Notebook, ClosingTheCurrentOfTwoMakesTheOtherCurrentWithTheContext)
{
    Open(MakeSavedProject("one", 1));
    Open(MakeSavedProject("two", 2));
    VRDocFrame* pOne = Page(0);
    VRDocFrame* pTwo = Page(1);
    // The first project is made current so that closing removes it and leaves the second.
    m_pNotebook->SetSelection(static_cast<size_t>(m_pNotebook->GetPageIndex(pOne)));
    ASSERT_EQ(m_pNotebook->GetCurrentDoc(), pOne);
    ASSERT_TRUE(ContextNames(pOne));

    m_pNotebook->CloseCurrentDoc();
    EXPECT_EQ(m_pNotebook->GetNumDocs(), 1);
    EXPECT_EQ(m_pNotebook->GetCurrentDoc(), pTwo);
    EXPECT_EQ(Page(0), pTwo);
    EXPECT_TRUE(ContextNames(pTwo));
}

TEST_F(Notebook, ClosingTheLastLeavesNoCurrentPageAndNotifiesOnce)
{
    Open(MakeSavedProject("one", 1));
    // Reset after opening, so only notifications from the close are counted.
    m_nNotifications = 0;
    m_pNotebook->CloseCurrentDoc();
    // Wait for the posted notification under any load, then give a second one the chance to come.
    ASSERT_TRUE(PumpUntil([this]() { return m_nNotifications >= 1; }));
    // Extra rounds after the first notification, so a duplicate would have time to arrive.
    PumpEvents(30);
    EXPECT_EQ(m_nNotifications, 1);
    EXPECT_EQ(m_pNotebook->GetCurrentDoc(), nullptr);
    EXPECT_EQ(m_pNotebook->GetNumDocs(), 0);
    EXPECT_EQ(m_pNotebook->GetPageCount(), 0u);
    EXPECT_TRUE(ContextNames(nullptr));

    // With nothing open the commands have nothing to act on.
    EXPECT_TRUE(m_pNotebook->SaveCurrentDoc());
    m_pNotebook->CloseCurrentDoc();
    EXPECT_TRUE(Prompts().Calls().empty());
}

TEST_F(Notebook, AMovedTabThenASwitchMakesThatTabsProjectCurrent)
{
    Open(MakeSavedProject("one", 1));
    Open(MakeSavedProject("two", 1));
    Open(MakeSavedProject("three", 1));
    VRDocFrame* pOne = Page(0);
    VRDocFrame* pTwo = Page(1);
    VRDocFrame* pThree = Page(2);

    // The first tab moves to the end, as a drag would put it.
    const wxString sCaption = TabText(pOne);
    // Removing the page and adding it again without selecting it puts it at the end, as a drag
    // would.
    ASSERT_TRUE(m_pNotebook->RemovePage(static_cast<size_t>(m_pNotebook->GetPageIndex(pOne))));
    ASSERT_TRUE(m_pNotebook->AddPage(pOne, sCaption, false));
    ASSERT_EQ(m_pNotebook->GetPage(0), pTwo);

    for (VRDocFrame* pPage : {pTwo, pOne, pThree})
    {
        // Each switch must make the selected tab's project current and move the application
        // context with it.
        m_pNotebook->SetSelection(static_cast<size_t>(m_pNotebook->GetPageIndex(pPage)));
        EXPECT_EQ(m_pNotebook->GetCurrentDoc(), pPage);
        EXPECT_TRUE(ContextNames(pPage));
    }
    // The list follows the tabs.
    EXPECT_EQ(Page(0), pTwo);
    EXPECT_EQ(Page(1), pThree);
    EXPECT_EQ(Page(2), pOne);
}

TEST_F(Notebook, NewProjectWithBadRulesShowsWhyThenTheDialogAgainWithItsRows)
{
    // Two sources, of 2 and 3 segments, given in one ";"-separated field.
    const wxString sFiles = WriteSource("a.txt", 2) + ";" + WriteSource("b.txt", 3);
    const wxString sBadRules = WriteBadRules();
    const wxString sRules = WriteRules();
    int nShown = 0;
    Dialogs().Expect("new project",
                     [&](wxDialog* pDialog)
                     {
                         ++nShown;
                         Fill(*dynamic_cast<CDlgNewDoc*>(pDialog), sFiles, sBadRules);
                         return wxID_OK;
                     });
    // Answers the error message about the bad rules, after which the dialog comes back.
    Prompts().AnswerMessage(wxOK);
    Dialogs().Expect(
        "new project again",
        [&](wxDialog* pDialog)
        {
            ++nShown;
            auto& dialog = *dynamic_cast<CDlgNewDoc*>(pDialog);
            // The dialog reopens with each file on its own English row, plus one empty row at the
            // end.
            EXPECT_EQ(Rows(dialog), (std::vector<wxString>{HomePath("a.txt") + "|en", HomePath("b.txt") + "|en", "|"}));
            EXPECT_EQ(dialog.GetSRXFile(), sBadRules);
            // Only the rules change; the rows are accepted as they came back.
            dialog.GetSRXSelector()->SetFileName(sRules);
            return wxID_OK;
        });
    m_pNotebook->NewDoc();
    EXPECT_EQ(nShown, 2);
    ASSERT_EQ(Prompts().Calls().size(), 1u);
    EXPECT_EQ(Prompts().Calls()[0].sCaption, "Error opening the document");
    EXPECT_FALSE(Prompts().Calls()[0].sMessage.empty());

    ASSERT_EQ(m_pNotebook->GetNumDocs(), 1);
    VRDocFrame* pPage = m_pNotebook->GetCurrentDoc();
    ASSERT_TRUE(pPage);
    // The files from the failed first attempt are not carried over in addition to the second.
    EXPECT_EQ(pPage->GetNumFiles(), 2) << "each file once";
    EXPECT_EQ(TabText(pPage), pPage->GetTitle());
    EXPECT_TRUE(ContextNames(pPage));

    // Saved, it shows its name as an opened project does, with the path as the tab's tip.
    const wxString sSaved = HomePath("new.xlf");
    // A never-saved project asks for a file name, which this queued answer gives.
    Prompts().AnswerFile(sSaved);
    EXPECT_TRUE(m_pNotebook->SaveCurrentDoc());
    EXPECT_EQ(TabText(pPage), "new.xlf");
    EXPECT_EQ(m_pNotebook->GetPageToolTip(static_cast<size_t>(m_pNotebook->GetPageIndex(pPage))), sSaved);

    // A new project is unsaved work: closing it asks.
    pPage->GetDocument()->SetDirty();
    // Answers "No" to the unsaved-changes question so the close goes ahead without saving.
    Prompts().AnswerMessage(wxNO);
    m_pNotebook->CloseCurrentDoc();
    EXPECT_EQ(Prompts().Calls().back().sMessage, "XLIFFDOC_UNSAVED_CHANGES_OF");
}

// New projects open side by side are told apart in their tabs and in the questions about them:
// each takes the lowest number no other untitled project holds.
TEST_F(Notebook, UntitledProjectsAreToldApart)
{
    const wxString sData = wxFileName(wxString(fs::read_symlink("/proc/self/exe").wstring())).GetPath() + "/../Data/";
    // Real English strings are loaded so the closing question contains the project name; tests
    // without them see the bare string key instead.
    ASSERT_TRUE(g_LocEngine.LoadLocStrings(sData + "Lintrado/Languages/English.lang", true, true));
    const wxString sRules = WriteRules();
    int nNew = 0;
    auto newProject = [&]
    {
        // Each project gets a source file of its own name, new1.txt, new2.txt and so on.
        const wxString sFile = WriteSource("new" + std::to_string(++nNew) + ".txt", 1);
        Dialogs().Expect("new project",
                         [&](wxDialog* pDialog)
                         {
                             Fill(*dynamic_cast<CDlgNewDoc*>(pDialog), sFile, sRules);
                             return wxID_OK;
                         });
        // Runs the dialog script queued above and returns the page it created.
        m_pNotebook->NewDoc();
        return m_pNotebook->GetCurrentDoc();
    };
    auto names = [this]
    {
        std::vector<wxString> as;
        for (int i = 0; i < m_pNotebook->GetNumDocs(); ++i)
        {
            as.push_back(Page(i)->GetProjectName());
            // The tab caption begins with the file-name part of the project name and may carry a
            // mark after it.
            EXPECT_TRUE(TabText(Page(i)).StartsWith(wxFileName(as.back()).GetFullName())) << TabText(Page(i));
        }
        return as;
    };

    VRDocFrame* pFirst = newProject();
    VRDocFrame* pSecond = newProject();
    newProject();
    EXPECT_EQ(names(), (std::vector<wxString>{"Untitled project", "Untitled project 2", "Untitled project 3"}));

    // The question on closing names the project it is about.
    m_pNotebook->SetSelection(static_cast<size_t>(m_pNotebook->GetPageIndex(pSecond)));
    ASSERT_EQ(m_pNotebook->GetCurrentDoc(), pSecond);
    Prompts().AnswerMessage(wxNO);
    ASSERT_TRUE(m_pNotebook->CloseCurrentDoc());
    ASSERT_FALSE(Prompts().Calls().empty());
    // The trailing space checks that the name in the message is exactly "Untitled project 2".
    EXPECT_TRUE(Prompts().Calls().back().sMessage.Contains("Untitled project 2 ")) << Prompts().Calls().back().sMessage;

    // A number given up, by closing or by saving, is taken by the next new project.
    newProject();
    // The fourth project takes the freed 2, but its tab is added after the others.
    EXPECT_EQ(names(), (std::vector<wxString>{"Untitled project", "Untitled project 3", "Untitled project 2"}));
    m_pNotebook->SetSelection(static_cast<size_t>(m_pNotebook->GetPageIndex(pFirst)));
    Prompts().AnswerFile(HomePath("first.xlf"));
    // Saving gives the first project a file name, which frees the unnumbered "Untitled project"
    // for the next one.
    ASSERT_TRUE(m_pNotebook->SaveCurrentDoc());
    newProject();
    EXPECT_EQ(names(), (std::vector<wxString>{HomePath("first.xlf"), "Untitled project 3", "Untitled project 2",
                                              "Untitled project"}));
    // One "No" for each of the three untitled projects still open when TearDown closes them; the
    // saved one does not ask.
    for (int i = 0; i < 3; ++i)
        Prompts().AnswerMessage(wxNO);
}

TEST_F(Notebook, NewProjectStoppedInItsProgressGoesBackToTheDialogWithoutAMessage)
{
    // Files matching "*.cancel" are now read by the convertor that presses Cancel during its own
    // import.
    g_pConvertorRegistry->Register(9, "Cancelling", "*.cancel", "", 1.0f, AllocateCancelling);
    const wxString sStopped = WriteHomeFile("a.cancel", "One. Two.");
    const wxString sRules = WriteRules();
    Dialogs().Expect("new project",
                     [&](wxDialog* pDialog)
                     {
                         Fill(*dynamic_cast<CDlgNewDoc*>(pDialog), sStopped, sRules);
                         return wxID_OK;
                     });
    Dialogs().Expect("new project again",
                     [&](wxDialog* pDialog)
                     {
                         auto& dialog = *dynamic_cast<CDlgNewDoc*>(pDialog);
                         // After the stop, the dialog returns with the stopped file still in its
                         // row.
                         EXPECT_EQ(Rows(dialog), (std::vector<wxString>{sStopped + "|en", "|"}));
                         dialog.GetSourceRows()[0]->SetFileName(WriteSource("b.txt", 2));
                         return wxID_OK;
                     });
    m_pNotebook->NewDoc();
    // A stop by the user shows no error message, unlike a load failure.
    EXPECT_TRUE(Prompts().Calls().empty());
    ASSERT_EQ(m_pNotebook->GetNumDocs(), 1);
    EXPECT_EQ(m_pNotebook->GetCurrentDoc()->GetNumFiles(), 1);
    Prompts().AnswerMessage(wxNO);
}

TEST_F(Notebook, NewProjectCancelledAddsNothing)
{
    Dialogs().Expect("new project", AnswerWith(wxID_CANCEL));
    m_pNotebook->NewDoc();
    EXPECT_EQ(m_pNotebook->GetNumDocs(), 0);
    EXPECT_TRUE(Prompts().Calls().empty());
}

TEST_F(Notebook, AddFilesWithBadRulesAddsNothingAndKeepsTheRulesThenAddsAndMarksTheProject)
{
    Open(MakeSavedProject("one", 1));
    VRDocFrame* pPage = m_pNotebook->GetCurrentDoc();
    ASSERT_TRUE(pPage);
    // The project gets rules of its own; the pointer kept below shows whether a failed add
    // replaces them.
    pPage->LoadSRX(WriteRules("own.srx"));
    const CVRSRXDoc* pRules = pPage->GetModel().GetRules();
    ASSERT_TRUE(pRules);

    const wxString sFiles = WriteSource("c.txt", 2) + ";" + WriteSource("d.txt", 2);
    Dialogs().Expect("add files",
                     [&](wxDialog* pDialog)
                     {
                         auto& dialog = *dynamic_cast<CDlgNewDoc*>(pDialog);
                         // Adding files keeps the project's memory, so the dialog offers no memory
                         // choice.
                         EXPECT_EQ(dialog.GetTMSelector(), nullptr);
                         Fill(dialog, sFiles, WriteBadRules());
                         return wxID_OK;
                     });
    // Answers the error message about the bad rules; this dialog is not shown again.
    Prompts().AnswerMessage(wxOK);
    m_pNotebook->AddFiles();
    ASSERT_EQ(Prompts().Calls().size(), 1u);
    EXPECT_TRUE(Prompts().Calls()[0].nStyle & wxICON_ERROR);
    // A failed add leaves the file count, the rules and the clean state as they were.
    EXPECT_EQ(pPage->GetNumFiles(), 1);
    EXPECT_EQ(pPage->GetModel().GetRules(), pRules);
    EXPECT_FALSE(pPage->GetDocument()->IsDirty());

    Dialogs().Expect("add files",
                     [&](wxDialog* pDialog)
                     {
                         Fill(*dynamic_cast<CDlgNewDoc*>(pDialog), sFiles, WriteRules());
                         return wxID_OK;
                     });
    m_pNotebook->AddFiles();
    // One file from before plus the two added.
    EXPECT_EQ(pPage->GetNumFiles(), 3);
    EXPECT_TRUE(pPage->GetDocument()->IsDirty());
    // The tab's trailing ")" is the changed-project mark.
    EXPECT_TRUE(TabText(pPage).EndsWith(")")) << TabText(pPage).utf8_string();

    Prompts().AnswerMessage(wxNO);
}

// Files added to a project are translated into the project's target language, region included: the
// dialog shows it under its own title and the added files carry it, with the whole language chosen
// for their row.
TEST_F(Notebook, AddedFilesTakeTheProjectsTargetLanguage)
{
    const wxString sData = wxFileName(wxString(fs::read_symlink("/proc/self/exe").wstring())).GetPath() + "/../Data/";
    ASSERT_TRUE(g_LocEngine.LoadLocStrings(sData + "Lintrado/Languages/English.lang", true, true));
    const wxString sPath = HomePath("brazil.xlf");
    {
        CVRMemDocManager manager;
        VRProjectModel model(&manager);
        wxArrayString asFiles, asLanguages;
        asFiles.Add(WriteSource("first.txt", 2));
        asLanguages.Add("en-GB");
        // One English (GB) source translated into Portuguese (Brazil).
        model.CreateNew(WriteRules(), WriteMemory(), asFiles, asLanguages, "pt-BR", -1, nullptr);
        ASSERT_TRUE(model.Save(sPath));
    }
    Open(sPath);
    VRDocFrame* pPage = m_pNotebook->GetCurrentDoc();
    ASSERT_TRUE(pPage);
    EXPECT_EQ(pPage->GetProjectTargetLanguage(), "pt-BR");

    const wxString sFiles = WriteSource("c.txt", 2) + ";" + WriteSource("d.txt", 2);
    Dialogs().Expect("add files",
                     [&](wxDialog* pDialog)
                     {
                         auto& dialog = *dynamic_cast<CDlgNewDoc*>(pDialog);
                         EXPECT_EQ(dialog.GetTitle(), "Add files");
                         EXPECT_EQ(dialog.GetTargetSelector(), nullptr) << "the target is not asked again";
                         EXPECT_TRUE(dialog.GetProjectTargetField() &&
                                     dialog.GetProjectTargetField()->GetLabelText() == "pt-BR (Portuguese, Brazil)");
                         CVRLangSelector* pRow = dialog.GetSourceRows()[0]->GetLangSelector();
                         SelectLanguage(pRow, "en");
                         // The row's language becomes "en-US", region included, which the added
                         // files must carry.
                         pRow->GetRegionChoice()->SetStringSelection("US");
                         dialog.GetSourceRows()[0]->SetFileName(sFiles);
                         dialog.GetSRXSelector()->SetFileName(WriteRules());
                         EXPECT_TRUE(dialog.GetOKButton()->IsEnabled()) << dialog.GetMissingText().utf8_string();
                         return wxID_OK;
                     });
    m_pNotebook->AddFiles();
    ASSERT_EQ(pPage->GetNumFiles(), 3);
    const SXLIFFDTD& dtd = pPage->GetModel().GetXLIFFDTD();
    std::vector<wxString> asStored;
    for (const tcNode* pFile : pPage->GetModel().GetFileNodes())
        asStored.push_back(pFile->GetAttributeDisplayAsString(dtd.m_pFileSourceLanguageAttr) + ">" +
                           pFile->GetAttributeDisplayAsString(dtd.m_pFileTargetLanguageAttr));
    // The first file keeps its own source language; both added files take the row's "en-US" and
    // the project's "pt-BR".
    EXPECT_EQ(asStored, (std::vector<wxString>{"en-GB>pt-BR", "en-US>pt-BR", "en-US>pt-BR"}));
    Prompts().AnswerMessage(wxNO);
}

TEST_F(Notebook, SwitchingProjectsCommitsTheTextOfThePageLeft)
{
    Open(MakeSavedProject("one", 1));
    Open(MakeSavedProject("two", 1));
    VRDocFrame* pOne = Page(0);
    VRDocFrame* pTwo = Page(1);
    ASSERT_EQ(m_pNotebook->GetCurrentDoc(), pTwo);
    // The counting panes go on the page that is about to be left.
    pTwo->SetPanes(&m_panes);

    m_pNotebook->SetSelection(static_cast<size_t>(m_pNotebook->GetPageIndex(pOne)));
    ASSERT_EQ(m_pNotebook->GetCurrentDoc(), pOne);
    EXPECT_GE(m_panes.nFlushes, 1);
}

TEST_F(Notebook, AnIndexOutOfRangeIsReportedAndGivesNoPage)
{
    // Records wx assertions instead of letting them stop the test.
    AssertRecorder asserts;
    // The notebook is empty, so -1 fails the lower-bound check and 0 fails the upper-bound one.
    EXPECT_EQ(m_pNotebook->GetDocument(-1), nullptr);
    EXPECT_EQ(m_pNotebook->GetDocument(0), nullptr);
    EXPECT_EQ(asserts.asExpressions, (std::vector<std::string>{"nNum>=0", "nNum<m_apDocuments.size()"}));
}

TEST_F(Notebook, AProjectThatCannotBeOpenedIsReportedAndAddsNoTab)
{
    // A truncated XLIFF file that cannot be parsed.
    WriteHomeFile("broken.xlf", "<xliff version=\"1.2\"><file");
    // Answers the error message the failed open shows.
    Prompts().AnswerMessage(wxOK);
    Open(HomePath("broken.xlf"));
    ASSERT_EQ(Prompts().Calls().size(), 1u);
    EXPECT_EQ(Prompts().Calls()[0].sCaption, "Error opening the document");
    EXPECT_TRUE(Prompts().Calls()[0].nStyle & wxICON_ERROR);
    EXPECT_EQ(m_pNotebook->GetNumDocs(), 0);
    EXPECT_EQ(m_pNotebook->GetPageCount(), 0u);
    EXPECT_EQ(m_pNotebook->GetCurrentDoc(), nullptr);
}

TEST_F(Notebook, PagesStillOpenWhenTheNotebookGoesCloseWithTheirQuestions)
{
    AssertRecorder asserts;
    Open(MakeSavedProject("one", 1));
    Open(MakeSavedProject("two", 1));
    // Only the first project is changed, so exactly one question is expected.
    Page(0)->GetDocument()->SetDirty();
    Prompts().AnswerMessage(wxNO);
    // Destroying the frame directly, as TearDown would; the pages close as it goes.
    m_pFrame->Destroy();
    EXPECT_TRUE(PumpUntil([this] { return !m_pFrame; }));
    ASSERT_EQ(Prompts().Calls().size(), 1u);
    EXPECT_EQ(Prompts().Calls()[0].sMessage, "XLIFFDOC_UNSAVED_CHANGES_OF");
    // Closing pages during the notebook's destruction raises no wx assertion, and the application
    // context is left empty.
    EXPECT_TRUE(asserts.asExpressions.empty());
    EXPECT_TRUE(ContextNames(nullptr));
}
} // namespace
