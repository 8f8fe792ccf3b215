/*
 * Tests the main window in the same process: the fixture builds the frame on first use, sends menu
 * commands to it as menu events, and answers its file choosers, message boxes and dialogs through
 * answers queued in Prompts() and Dialogs() before the command that asks. Each test then checks
 * what the window shows or what it changed: menu states, title, tab texts, the convertor registry,
 * the layout entries in the config store, and the targets handed to the shell hook. Because the
 * frame is destroyed late and the title follows later events, waits pump events until a weak
 * reference clears or a condition holds.
 */
#include "app/BrindovaFrame.h"

#include "Shared/Options.h"
#include "app/DlgAbout.h"
#include "app/ViewLayouts.h"
#include "engine/Convertor.h"
#include "engine/ConvertorRegistry.h"
#include "import/SRXImporter.h"
#include "import/TMXImporter.h"
#include "import/XLIFFImporter.h"
#include "tests/app/HTMLTestComponents.h"
#include "tests/engine/FakeWord.h"
#include "tests/harness/AssertRecorder.h"
#include "tests/harness/GuiTest.h"
#include "tests/harness/Screenshot.h"
#include "tests/harness/TestFiles.h"
#include "tests/workspace/ProjectFixtures.h"
#include "varnak/include/tShell.h"
#include "varnak/include/tcAppContext.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcLocalisationEngine.h"
#include "workspace/DlgNewDoc.h"
#include "workspace/VRDocFrame.h"
#include "Shared/FrmFileSelector.h"
#include "Shared/FrmLangSelector.h"
#include "varnak/include/tcLanguageDatabase.h"
#include "workspace/VRDocLayout.h"
#include "workspace/VRDocSplitter.h"
#include "workspace/VRPreviewPanel.h"

#include <wx/aui/aui.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/textdlg.h>
#include <wx/weakref.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{
// Fixture that owns at most one main window per test and gives tests a fresh config store in the
// test home, with localisation cleared so every label and message shows its own key.
class MainWindow : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // The three importers are set up before any frame exists, in each test.
        Init_XLIFFImporter();
        Init_TMXImporter();
        Init_SRXImporter();
        // Keys stand for their texts.
        g_LocEngine.Clear();
        // The store exists before the frame is built, so layouts written by StoreViews before the
        // first Frame() call are already in it when the layout menus are filled.
        tCreateConfigStore(HomePath("Lintrado.conf"), wxString());
    }
    void TearDown() override
    {
        // A test that ended with the Exit command has already destroyed the frame; the weak
        // reference is then null and nothing is destroyed twice.
        if (m_pFrame)
            m_pFrame->Destroy();
        // Destroy only schedules deletion, so events are pumped until the weak reference clears;
        // this way the frame is gone, along with the convertor registry it tears down, before the
        // store it uses is deleted.
        PumpUntil([this] { return !m_pFrame; });
        tDeleteConfigStore();
        GuiTest::TearDown();
    }

    // Builds the 900 by 600 frame at the origin and shows it on the first call; every helper goes
    // through here, so the first helper a test calls creates the window.
    BrindovaFrame* Frame()
    {
        if (!m_pFrame)
        {
            m_pFrame = new BrindovaFrame("Lintrado", wxPoint(0, 0), wxSize(900, 600));
            m_pFrame->Show();
        }
        return m_pFrame;
    }
    CVRDocSplitter* Notebook() { return Frame()->GetDocSplitter(); }

    // The event is handled right away by the frame's own handlers, so by the time this returns the
    // command has run and used any answers that were queued for it.
    void Command(int nID)
    {
        wxCommandEvent event(wxEVT_MENU, nID);
        event.SetEventObject(Frame());
        Frame()->ProcessWindowEvent(event);
    }

    // Opens the project through the Open command and waits until the window shows it.
    void Open(const wxString& sPath)
    {
        // The answer must be queued before the command, because the Open handler asks for the file
        // while Command is running.
        Prompts().AnswerFile(sPath);
        Command(ID_PROJECT_OPEN);
        // A failed ASSERT here returns from this helper only; the calling test goes on.
        ASSERT_TRUE(Notebook()->GetCurrentDoc());
        // A project counts as unchanged after opening, whatever the load left behind, so that
        // only what a test changes makes closing ask.
        if (Notebook()->GetCurrentDoc()->GetDocument()->IsDirty())
            Notebook()->GetCurrentDoc()->GetDocument()->ClearDirty();
        WaitForTitleOfCurrent();
    }

    // Expected title: the translated application name, plus " - " and the page title when a
    // project is current. With the catalog cleared and "one" open, this gives "APPLICATION_NAME -
    // " followed by that project's path, as the first test checks. Events are pumped because the
    // title is updated after the command has returned.
    void WaitForTitleOfCurrent()
    {
        VRDocFrame* pPage = Notebook()->GetCurrentDoc();
        const wxString sName = g_LocEngine.FindTranslation("APPLICATION_NAME");
        const wxString sTitle = pPage ? sName + " - " + pPage->GetTitle() : sName;
        EXPECT_TRUE(PumpUntil([&] { return Frame()->GetTitle() == sTitle; }))
            << Frame()->GetTitle().utf8_string() << " | " << sTitle.utf8_string();
    }

    // Looks an item up by its command id, anywhere in the menu bar.
    bool Enabled(int nID) { return Frame()->GetMenuBar()->IsEnabled(nID); }
    // Takes a top-level menu by its position; with the catalog loaded, positions 0 to 4 are
    // Project, File, Statistics, Layout and Help.
    bool TopEnabled(size_t nPos) { return Frame()->GetMenuBar()->IsEnabledTop(nPos); }

    // The labels of a layout submenu's items in order, each with its id.
    std::vector<std::pair<int, wxString>> Items(int nSubmenuID)
    {
        // An id with no item, or an item that has no submenu, gives an empty list rather than a
        // failure.
        std::vector<std::pair<int, wxString>> aItems;
        wxMenuItem* pSubmenuItem = Frame()->GetMenuBar()->FindItem(nSubmenuID);
        if (!pSubmenuItem || !pSubmenuItem->GetSubMenu())
            return aItems;
        for (wxMenuItem* pItem : pSubmenuItem->GetSubMenu()->GetMenuItems())
            aItems.emplace_back(pItem->GetId(), pItem->GetItemLabel());
        return aItems;
    }

    // The next project dialog (new project or add files) gets one source file, the first languages
    // and the rules, and is confirmed.
    void ExpectProjectDialog(const char* szWhat, const wxString& sSource, const wxString& sRules)
    {
        // The handler stands in for the user: it picks language index 1 in the first source row
        // and in the target selector, sets that row's file and the rules file, and confirms. Only
        // the first source row is filled.
        Dialogs().Expect(szWhat,
                         [sSource, sRules](wxDialog* pDialog)
                         {
                             // A reference dynamic_cast throws std::bad_cast if the expected
                             // dialog is of another type, so a wrong dialog cannot go unnoticed
                             // here.
                             auto& dialog = *dynamic_cast<CDlgNewDoc*>(pDialog);
                             // Adding files takes the project's target language: no selector then.
                             for (CVRLangSelector* pSelector :
                                  {dialog.GetSourceRows()[0]->GetLangSelector(), dialog.GetTargetSelector()})
                                 if (pSelector)
                                     pSelector->SelectLanguage(1);
                             dialog.GetSourceRows()[0]->SetFileName(sSource);
                             dialog.GetSRXSelector()->SetFileName(sRules);
                             return wxID_OK;
                         });
    }

    // Writes one entry per name under /UserInterface/Views with the value "1|layout of <name>",
    // and flushes so the entries also reach the file the store is backed by.
    static void StoreViews(const std::vector<wxString>& asNames)
    {
        for (const wxString& sName : asNames)
            g_pConfig->Write("/UserInterface/Views/" + sName, "1|layout of " + sName);
        g_pConfig->Flush();
    }

    // A weak reference, so it turns null by itself when the frame is destroyed, whoever destroys
    // it; tests wait on that to know the window is gone.
    wxWeakRef<BrindovaFrame> m_pFrame;
};

// The menus as the open projects change: the state after each step of a session.
TEST_F(MainWindow, MenusFollowTheOpenProjects)
{
    // The second argument is the number of files; the statistics test's file names two-1.txt and
    // two-2.txt show this.
    const wxString sOne = MakeSavedProject("one", 1);
    const wxString sTwo = MakeSavedProject("two", 2);
    const wxString sThree = MakeSavedProject("three", 1);

    struct Expected
    {
        const char* szAfter;
        // Top menus 1 to 3 and the three project items are on together or off together.
        bool bProjectMenus; // File, Statistics, Layout; Add files, Close, Save
        bool bFull;         // 26009
        bool bProject;      // 26010
    };
    // Project, Open, New and Exit, and the first and last top menus, stay on in every state.
    auto Check = [this](const Expected& e)
    {
        SCOPED_TRACE(e.szAfter);
        for (size_t nPos : {1u, 2u, 3u})
            EXPECT_EQ(TopEnabled(nPos), e.bProjectMenus) << "menu " << nPos;
        EXPECT_TRUE(TopEnabled(0));
        EXPECT_TRUE(TopEnabled(4));
        for (int nID : {ID_PROJECT_ADDFILES, ID_PROJECT_CLOSE, ID_PROJECT_SAVE})
            EXPECT_EQ(Enabled(nID), e.bProjectMenus) << nID;
        for (int nID : {ID_PROJECT_NEW, ID_PROJECT_OPEN, ID_PROJECT_EXIT})
            EXPECT_TRUE(Enabled(nID)) << nID;
        EXPECT_EQ(Enabled(ID_STATISTICS_FULL), e.bFull);
        EXPECT_EQ(Enabled(ID_STATISTICS_PROJECT), e.bProject);
    };

    // Before any project: the title is the bare application key.
    Check({"construction", false, false, false});
    EXPECT_EQ(Frame()->GetTitle(), "APPLICATION_NAME");

    Open(sOne);
    // One project with one file: the project menus come on, both statistics items stay off.
    Check({"opening a project of one file", true, false, false});
    EXPECT_EQ(Frame()->GetTitle(), "APPLICATION_NAME - " + sOne);

    Open(sTwo);
    // Two projects, the current one with two files: both statistics items are on.
    Check({"opening a second project, of two files", true, true, true});
    EXPECT_EQ(Frame()->GetTitle(), "APPLICATION_NAME - " + sTwo);

    Open(sThree);
    // The third project has one file, so project statistics goes off while full statistics stays
    // on.
    Check({"opening a third project", true, true, false});

    // Which project is current after closing can vary, so the expected project-statistics state is
    // worked out from the current page's file count.
    Command(ID_PROJECT_CLOSE);
    WaitForTitleOfCurrent();
    EXPECT_EQ(Notebook()->GetNumDocs(), 2);
    // Full statistics is expected off here even though two projects are still open.
    Check({"closing one of three", true, false, Notebook()->GetCurrentDoc()->GetNumFiles() > 1});

    // Switching projects retitles the window and follows the current project's files.
    const int nTwo = Notebook()->GetPageIndex(Notebook()->GetDocument(1));
    // GetDocument(1) is the project opened second; its tab position is looked up, since it can
    // differ from the document index.
    Notebook()->SetSelection(static_cast<size_t>(nTwo));
    WaitForTitleOfCurrent();
    EXPECT_EQ(Frame()->GetTitle(), "APPLICATION_NAME - " + sTwo);
    EXPECT_TRUE(Enabled(ID_STATISTICS_PROJECT));

    // The unsaved mark reaches the title; saving takes it away again.
    Notebook()->GetCurrentDoc()->GetDocument()->SetDirty();
    WaitForTitleOfCurrent();
    EXPECT_NE(Frame()->GetTitle(), "APPLICATION_NAME - " + sTwo);
    Command(ID_PROJECT_SAVE);
    WaitForTitleOfCurrent();
    EXPECT_EQ(Frame()->GetTitle(), "APPLICATION_NAME - " + sTwo);

    // Opening sThree again leaves three projects open, the reopened one current with one file.
    Open(sThree);
    Check({"opening again with two open", true, true, false});

    // The two closes leave one project; which one is left decides the project-statistics state
    // checked next.
    Command(ID_PROJECT_CLOSE);
    Command(ID_PROJECT_CLOSE);
    WaitForTitleOfCurrent();
    Check({"closing to one", true, false, Notebook()->GetCurrentDoc()->GetNumFiles() > 1});

    // Closing the last one turns every project-dependent item off and leaves the bare title.
    Command(ID_PROJECT_CLOSE);
    WaitForTitleOfCurrent();
    EXPECT_EQ(Notebook()->GetNumDocs(), 0);
    Check({"closing the last", false, false, false});
    EXPECT_EQ(Frame()->GetTitle(), "APPLICATION_NAME");
}

TEST_F(MainWindow, NewProjectsEnableTheProjectMenusAndFromTheSecondTheFullStatistics)
{
    // Data folder one level above the test binary's folder; the language database is loaded from
    // it here and released again at the end of the test.
    const wxString sData =
        wxFileName(wxString(std::filesystem::read_symlink("/proc/self/exe").wstring())).GetPath() + "/../Data/";
    ASSERT_TRUE(tInitLanguageDatabase(sData + "LanguageRegistry"));
    const wxString sRules = WriteRules();
    // The frame is built before the first dialog answer is queued.
    Frame();
    for (const char* szFile : {"a.txt", "b.txt"})
    {
        const wxString sSource = WriteSource(szFile, 2);
        ExpectProjectDialog("new project", sSource, sRules);
        Command(ID_PROJECT_NEW);
    }
    ASSERT_EQ(Notebook()->GetNumDocs(), 2);
    for (size_t nPos : {1u, 2u, 3u})
        EXPECT_TRUE(TopEnabled(nPos));
    EXPECT_TRUE(Enabled(ID_PROJECT_CLOSE));
    EXPECT_TRUE(Enabled(ID_STATISTICS_FULL));
    WaitForTitleOfCurrent();

    // Both projects are new: closing the window asks about each.
    Prompts().AnswerMessage(wxNO);
    Prompts().AnswerMessage(wxNO);
    Command(ID_PROJECT_EXIT);
    EXPECT_TRUE(PumpUntil([this] { return !m_pFrame; }));
    tDoneLanguageDatabase();
}

TEST_F(MainWindow, ProjectStatisticsFollowAddedAndRemovedFilesOfAChangedProject)
{
    const wxString sData =
        wxFileName(wxString(std::filesystem::read_symlink("/proc/self/exe").wstring())).GetPath() + "/../Data/";
    ASSERT_TRUE(tInitLanguageDatabase(sData + "LanguageRegistry"));
    const wxString sRules = WriteRules();
    // Files in this project: 1, so project statistics starts off.
    Open(MakeSavedProject("one", 1));
    // Changed already: adding or removing a file changes no state the window hears about.
    Notebook()->GetCurrentDoc()->GetDocument()->SetDirty();
    WaitForTitleOfCurrent();
    EXPECT_FALSE(Enabled(ID_STATISTICS_PROJECT));

    const wxString sSource = WriteSource("added.txt", 2);
    ExpectProjectDialog("add files", sSource, sRules);
    // The project now has two files, and project statistics comes on once the pending events have
    // been pumped.
    Command(ID_PROJECT_ADDFILES);
    ASSERT_EQ(Notebook()->GetCurrentDoc()->GetNumFiles(), 2);
    EXPECT_TRUE(PumpUntil([this] { return Enabled(ID_STATISTICS_PROJECT); }));

    // OK answers the question asked before a file is removed.
    Prompts().AnswerMessage(wxOK);
    Command(ID_FILE_REMOVEFILE);
    ASSERT_EQ(Notebook()->GetCurrentDoc()->GetNumFiles(), 1);
    EXPECT_TRUE(PumpUntil([this] { return !Enabled(ID_STATISTICS_PROJECT); }));

    // No answers the unsaved-changes question on exit.
    Prompts().AnswerMessage(wxNO);
    Command(ID_PROJECT_EXIT);
    EXPECT_TRUE(PumpUntil([this] { return !m_pFrame; }));
    tDoneLanguageDatabase();
}

TEST_F(MainWindow, StatisticsCommandsRunOverOpenProjectsWithoutQuestions)
{
    // Collects the expressions of any wx assertion that fails while it lives; an empty list means
    // none failed.
    AssertRecorder asserts;
    Open(MakeSavedProject("one", 1));
    Open(MakeSavedProject("two", 2));
    for (int nID : {ID_STATISTICS_FULL, ID_STATISTICS_PROJECT, ID_STATISTICS_FILE})
        Command(nID);
    EXPECT_TRUE(asserts.asExpressions.empty());
    // The only prompts are the two file choosers of the Open calls; the statistics commands ask
    // nothing.
    EXPECT_EQ(Prompts().Calls().size(), 2u) << "only the two file choosers of Open";
}

// Each statistics command shows its page in the current project's preview panel, at the front of
// its notebook: the file page names the current file only, the project page both files and the
// project, the full page both projects.
TEST_F(MainWindow, StatisticsCommandsShowTheirPageInTheCurrentProjectsPreview)
{
    const wxString sOne = MakeSavedProject("one", 1);
    const wxString sTwo = MakeSavedProject("two", 2);
    Open(sOne);
    Open(sTwo);
    VRDocFrame* pPage = Notebook()->GetCurrentDoc();
    ASSERT_TRUE(pPage && pPage->GetLayout());
    VRDocLayout* pLayout = pPage->GetLayout();
    struct SCase
    {
        int nID;
        std::vector<std::string> asShown;
        std::vector<std::string> asNotShown;
    };
    const SCase aCases[] = {
        {ID_STATISTICS_FILE, {"two-1.txt"}, {"two-2.txt", "one-1.txt"}},
        {ID_STATISTICS_PROJECT, {"two-1.txt", "two-2.txt", "two.xlf"}, {"one-1.txt"}},
        {ID_STATISTICS_FULL, {"one.xlf", "two.xlf", "one-1.txt", "two-2.txt"}, {}},
    };
    {
        // Records the parent and page text of each view the statistics commands create, while it
        // lives.
        RecordingViews views;
        for (const SCase& c : aCases)
        {
            SCOPED_TRACE(c.nID);
            // Another page is selected first, so every case also checks that the command brings
            // the preview panel to the front of notebook 2.
            pLayout->GetNotebook(2)->SetSelection(0);
            const size_t nBefore = views.aRecords.size();
            Command(c.nID);
            // Exactly one new view per command; a second record would mean one command built two
            // views.
            ASSERT_EQ(views.aRecords.size(), nBefore + 1);
            const auto& pRecord = views.aRecords.back();
            EXPECT_EQ(pRecord->pParent, pLayout->GetPreviewPanel());
            ASSERT_EQ(pRecord->aPages.size(), 1u);
            for (const std::string& sPart : c.asShown)
                EXPECT_NE(pRecord->aPages[0].find(sPart), std::string::npos) << sPart;
            for (const std::string& sPart : c.asNotShown)
                EXPECT_EQ(pRecord->aPages[0].find(sPart), std::string::npos) << sPart;
            EXPECT_EQ(pLayout->GetNotebook(2)->GetSelection(),
                      pLayout->GetNotebook(2)->GetPageIndex(pLayout->GetPreviewPanel()));
        }
        // The recording views go before their component does.
        Command(ID_STATISTICS_FILE);
        // Removes the recording view from the panel while the recorder still exists.
        pLayout->ShowPreviewWindow(nullptr);
    }
    // The real view, for the picture.
    Command(ID_STATISTICS_FILE);
    // The real view is given time to be laid out and shown before it is checked and pictured.
    PumpEvents(100);
    ASSERT_TRUE(pLayout->GetPreviewPanel()->GetPreviewWindow());
    EXPECT_TRUE(pLayout->GetPreviewPanel()->GetPreviewWindow()->IsShownOnScreen());
    EXPECT_TRUE(ScreenshotIfAsked("main-window-file-statistics"));
}

// The layout items act on the current page: a saved layout comes back through its load item, and
// its delete item removes it from the store and the menus.
TEST_F(MainWindow, LayoutItemsLoadAndDeleteOnTheCurrentPage)
{
    Open(MakeSavedProject("one", 1));
    VRDocFrame* pPage = Notebook()->GetCurrentDoc();
    ASSERT_TRUE(pPage && pPage->GetLayout());
    wxAuiManager* pManager = pPage->GetLayout()->GetManager();
    // The default layout reaches the store only after the page is set up, so events are pumped
    // until it appears.
    ASSERT_TRUE(PumpUntil([] { return g_pConfig->HasEntry("/UserInterface/Views/DefaultView"); }));
    const wxString sDefault = pManager->SavePerspective();

    // Narrowing the top-left pane to 160 pixels gives a perspective that differs from the default
    // one, so the load can be told apart from the restore.
    pManager->GetPane("topleft").BestSize(wxSize(160, -1));
    pManager->Update();
    const wxString sNarrow = pManager->SavePerspective();
    ASSERT_NE(sNarrow, sDefault);
    Dialogs().Expect("layout name",
                     [](wxDialog* pDialog)
                     {
                         dynamic_cast<wxTextEntryDialog*>(pDialog)->SetValue("Narrow");
                         return wxID_OK;
                     });
    Command(ID_LAYOUT_SAVEVIEW);
    using List = std::vector<std::pair<int, wxString>>;
    // The first saved layout takes the first id after the load submenu's own id.
    EXPECT_EQ(Items(ID_LAYOUT_LOADVIEW), (List{{ID_LAYOUT_LOADVIEW + 1, "Narrow"}}));

    Command(ID_LAYOUT_RESTOREDEFAULTVIEW);
    // Restoring the default first means the next load really has to change the layout.
    EXPECT_EQ(pManager->SavePerspective(), sDefault);
    Command(ID_LAYOUT_LOADVIEW + 1);
    EXPECT_EQ(pManager->SavePerspective(), sNarrow);

    // Delete items are numbered like load items: the submenu id plus the position.
    Command(ID_LAYOUT_DELETEVIEW + 1);
    EXPECT_FALSE(g_pConfig->HasEntry("/UserInterface/Views/Narrow"));
    EXPECT_TRUE(Items(ID_LAYOUT_LOADVIEW).empty());
    EXPECT_TRUE(Items(ID_LAYOUT_DELETEVIEW).empty());
    // With no layouts listed, the load submenu is turned off.
    EXPECT_FALSE(Enabled(ID_LAYOUT_LOADVIEW));
    // The page keeps the layout it shows.
    EXPECT_EQ(pManager->SavePerspective(), sNarrow);
}

TEST_F(MainWindow, CommandsThatNeedAProjectDoNothingWithoutOne)
{
    AssertRecorder asserts;
    // Includes the first item of the load and delete ranges (submenu id + 1), which exist even
    // when nothing is listed.
    for (int nID : std::initializer_list<int>{ID_PROJECT_ADDFILES, ID_PROJECT_CLOSE, ID_PROJECT_SAVE,
                                              ID_FILE_OUTPUTTRANSLATEDFILE, ID_FILE_REMOVEFILE, ID_STATISTICS_FULL,
                                              ID_STATISTICS_PROJECT, ID_STATISTICS_FILE, ID_LAYOUT_RESTOREDEFAULTVIEW,
                                              ID_LAYOUT_SAVEVIEW, ID_LAYOUT_LOADVIEW + 1, ID_LAYOUT_SETDEFAULTVIEW,
                                              ID_LAYOUT_LOADORIGINALDEFAULTVIEW, ID_LAYOUT_DELETEVIEW + 1})
        Command(nID);
    // Lets any work that the commands queued run before the checks below.
    PumpEvents(20);
    EXPECT_TRUE(asserts.asExpressions.empty());
    EXPECT_TRUE(Prompts().Calls().empty());
    EXPECT_EQ(Notebook()->GetNumDocs(), 0);
}

TEST_F(MainWindow, RegistersTheThreeDocumentKindsWhileItLives)
{
    Frame();
    // The registry exists only while a frame lives; creating the frame here creates it.
    ASSERT_TRUE(g_pConvertorRegistry);
    struct Row
    {
        const char* szName;
        const char* szExtensions;
        const char* szDescription;
    };
    const Row aRows[] = {
        {"Text documents", "*.txt", "Add plain text documents into XLIFF projects"},
        {"HTML documents", "*.html;*.htm;*.xhtml;*.shtml", "Add HTML documents into XLIFF projects"},
        {"XML documents", "*.xml", "Add XML documents into XLIFF projects"},
    };
    // Index 0 to 2 in the order of the rows above, each with weight 1.0 and id 0.
    ASSERT_EQ(g_pConvertorRegistry->GetNumConvertors(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(g_pConvertorRegistry->GetName(i), aRows[i].szName);
        EXPECT_EQ(g_pConvertorRegistry->GetExtensions(i), aRows[i].szExtensions);
        EXPECT_EQ(g_pConvertorRegistry->GetDescription(i), aRows[i].szDescription);
        EXPECT_EQ(g_pConvertorRegistry->GetWeight(i), 1.0f);
        EXPECT_EQ(g_pConvertorRegistry->GetID(i), 0);
    }
    // Lookup takes an extension with its dot and returns the convertor's index; ".shtml" is found
    // under HTML, and an unknown extension gives -1.
    EXPECT_EQ(g_pConvertorRegistry->FindConvertor(".shtml"), 1);
    EXPECT_EQ(g_pConvertorRegistry->FindConvertor(".doc"), -1);

    m_pFrame->Destroy();
    ASSERT_TRUE(PumpUntil([this] { return !m_pFrame; }));
    // Destroying the frame also removes the registry.
    EXPECT_FALSE(g_pConvertorRegistry);
}

TEST_F(MainWindow, OffersWordDocumentsOnlyWhenWordCanBeReached)
{
    // Fake provider whose m_bAvailable decides whether a fourth convertor is registered; it is
    // read each time a frame is built.
    CFakeWordProvider word;
    word.m_bAvailable = false;
    Frame();
    EXPECT_EQ(g_pConvertorRegistry->GetNumConvertors(), 3);
    m_pFrame->Destroy();
    ASSERT_TRUE(PumpUntil([this] { return !m_pFrame; }));

    word.m_bAvailable = true;
    Frame();
    // When the fake provider is available, a fourth kind is added after the three others, with
    // weight 30.
    ASSERT_EQ(g_pConvertorRegistry->GetNumConvertors(), 4);
    EXPECT_EQ(g_pConvertorRegistry->GetName(3), "Microsoft Word documents");
    EXPECT_EQ(g_pConvertorRegistry->GetExtensions(3), "*.doc;*.docx;*.rtf");
    EXPECT_EQ(g_pConvertorRegistry->GetDescription(3), "Add Microsoft Word documents into XLIFF projects");
    EXPECT_EQ(g_pConvertorRegistry->GetWeight(3), 30.0f);
    EXPECT_EQ(g_pConvertorRegistry->FindConvertor(".docx"), 3);
    // Made from the extension ".rtf"; the convertor is released before the frame that owns the
    // registry is destroyed.
    std::unique_ptr<tcConvertor> pConvertor = g_pConvertorRegistry->CreateConvertor(".rtf", nullptr, L"en");
    ASSERT_TRUE(pConvertor);
    EXPECT_EQ(pConvertor->GetTypeName(), "doc");
    pConvertor.reset();
    m_pFrame->Destroy();
    ASSERT_TRUE(PumpUntil([this] { return !m_pFrame; }));
}

TEST_F(MainWindow, HelpOpensTheGuideAndTheWebPagesUnderTheConfiguredAddress)
{
    // The global app path and the hook are saved here and put back at the end, since other tests
    // read them.
    const wxString sAppPath = g_sAppPath;
    g_sAppPath = "/opt/lintrado";
    g_pConfig->Write("/App/WebSite", "https://lintrado.example/");
    std::vector<wxString> aTargets;
    // The hook records each target instead of opening it and reports success; it returns the hook
    // it replaces.
    tcShellExecuteHook fnPrevious = tSetShellExecuteHook(
        [&](const wxString& sTarget, const wxString&)
        {
            aTargets.push_back(sTarget);
            return true;
        });

    struct Case
    {
        int nID;
        const char* szTarget;
    };
    // The guide path is the app path plus "Documentation/..."; the web pages are the configured
    // address plus "faq.html", "" and "support/".
    for (const Case& c :
         {Case{ID_HELP_USERGUIDE, "/opt/lintrado/Documentation/Lintrado User Guide.pdf"},
          Case{ID_HELP_FAQ, "https://lintrado.example/faq.html"}, Case{ID_HELP_WEBSITE, "https://lintrado.example/"},
          Case{ID_HELP_SUPPORT, "https://lintrado.example/support/"}})
    {
        aTargets.clear();
        Command(c.nID);
        ASSERT_EQ(aTargets.size(), 1u) << c.szTarget;
        EXPECT_EQ(aTargets[0], c.szTarget);
    }
    EXPECT_TRUE(Prompts().Calls().empty());

    // Without an address the web commands say so and open nothing.
    g_pConfig->DeleteEntry("/App/WebSite");
    aTargets.clear();
    for (int nID : {ID_HELP_FAQ, ID_HELP_WEBSITE, ID_HELP_SUPPORT})
    {
        // An OK is queued for each command, since each one shows a message.
        Prompts().AnswerMessage(wxOK);
        Command(nID);
        ASSERT_FALSE(Prompts().Calls().empty());
        EXPECT_EQ(Prompts().Calls().back().sMessage, "HELP_NO_WEBSITE");
    }
    EXPECT_TRUE(aTargets.empty());

    // A desktop that cannot open the guide: a message instead of silence.
    tSetShellExecuteHook([](const wxString&, const wxString&) { return false; });
    Prompts().AnswerMessage(wxOK);
    Command(ID_HELP_USERGUIDE);
    EXPECT_EQ(Prompts().Calls().back().sMessage, "HELP_OPEN_FAILED");
    EXPECT_TRUE(Prompts().Calls().back().nStyle & wxICON_ERROR);

    // Updates are not looked for: the user is told so.
    Prompts().AnswerMessage(wxOK);
    Command(ID_HELP_UPDATES);
    EXPECT_EQ(Prompts().Calls().back().sMessage, "HELP_UPDATES_NOT_CHECKED");

    tSetShellExecuteHook(fnPrevious);
    g_sAppPath = sAppPath;
}

TEST_F(MainWindow, AboutTwiceLeavesOneBox)
{
    Command(ID_HELP_ABOUT);
    // The weak reference turns null once the first box is destroyed, which the second command is
    // expected to bring about.
    wxWeakRef<CDlgAbout> pFirst = Frame()->GetAboutDialog();
    ASSERT_TRUE(pFirst);
    EXPECT_TRUE(pFirst->IsShown());
    // A box that is not modal lets Command return while the box is still open.
    EXPECT_FALSE(pFirst->IsModal());
    EXPECT_EQ(pFirst->GetSize(), wxSize(720, 500));

    Command(ID_HELP_ABOUT);
    // The second About destroys the first box and shows a new one, so one box remains.
    EXPECT_TRUE(PumpUntil([&] { return !pFirst; }));
    int nBoxes = 0;
    for (wxWindow* pWindow : wxTopLevelWindows)
        nBoxes += dynamic_cast<CDlgAbout*>(pWindow) ? 1 : 0;
    EXPECT_EQ(nBoxes, 1);
    ASSERT_TRUE(Frame()->GetAboutDialog());
    EXPECT_TRUE(Frame()->GetAboutDialog()->IsShown());
}

TEST_F(MainWindow, LayoutSubmenusListTheStoredLayoutsInStoreOrder)
{
    // The two reserved names are stored but never listed, which leaves 2 of the 4.
    StoreViews({"DefaultView", "Zeta", "OriginalDefaultView", "Alpha"});
    ASSERT_EQ(Frame()->GetNumListedViews(), 2);
    using List = std::vector<std::pair<int, wxString>>;
    // The file store keeps its entries sorted by name.
    EXPECT_EQ(Items(ID_LAYOUT_LOADVIEW), (List{{26015, "Alpha"}, {26016, "Zeta"}}));
    EXPECT_EQ(Items(ID_LAYOUT_DELETEVIEW), (List{{26145, "Alpha"}, {26146, "Zeta"}}));
    EXPECT_TRUE(Enabled(ID_LAYOUT_LOADVIEW));
    EXPECT_TRUE(Enabled(ID_LAYOUT_DELETEVIEW));

    // The first is gone from the store: the second moves up to the first place.
    g_pConfig->DeleteEntry("/UserInterface/Views/Alpha");
    // Rebuilding numbers the items from the start of the range again, so Zeta takes 26015.
    Frame()->ReInitializeViewMenus();
    EXPECT_EQ(Items(ID_LAYOUT_LOADVIEW), (List{{26015, "Zeta"}}));
    EXPECT_EQ(Items(ID_LAYOUT_DELETEVIEW), (List{{26145, "Zeta"}}));

    g_pConfig->DeleteEntry("/UserInterface/Views/Zeta");
    Frame()->ReInitializeViewMenus();
    EXPECT_TRUE(Items(ID_LAYOUT_LOADVIEW).empty());
    EXPECT_FALSE(Enabled(ID_LAYOUT_LOADVIEW));
    EXPECT_FALSE(Enabled(ID_LAYOUT_DELETEVIEW));
}

TEST_F(MainWindow, OnlyReservedLayoutsLeaveBothSubmenusEmptyAndOff)
{
    StoreViews({"DefaultView", "OriginalDefaultView"});
    EXPECT_EQ(Frame()->GetNumListedViews(), 0);
    EXPECT_TRUE(Items(ID_LAYOUT_LOADVIEW).empty());
    EXPECT_TRUE(Items(ID_LAYOUT_DELETEVIEW).empty());
    EXPECT_FALSE(Enabled(ID_LAYOUT_LOADVIEW));
    EXPECT_FALSE(Enabled(ID_LAYOUT_DELETEVIEW));
}

TEST_F(MainWindow, MoreLayoutsThanTheMenusHoldListTheFirst127)
{
    std::vector<wxString> asNames;
    // Zero-padded names sort in number order, so the first 127 in the store are Layout 001 to
    // Layout 127.
    for (int i = 1; i <= 130; ++i)
        asNames.push_back(wxString::Format("Layout %03d", i));
    StoreViews(asNames);

    EXPECT_EQ(Frame()->GetNumListedViews(), 127);
    for (int nSubmenu : {ID_LAYOUT_LOADVIEW, ID_LAYOUT_DELETEVIEW})
    {
        const auto aItems = Items(nSubmenu);
        ASSERT_EQ(aItems.size(), 127u);
        EXPECT_EQ(aItems.front().second, "Layout 001");
        EXPECT_EQ(aItems.back().second, "Layout 127");
        // The last listed item's id is the submenu id plus 127, the end of the range.
        EXPECT_EQ(aItems.back().first, nSubmenu + 127);
    }
    // The commands after the ranges keep their own items.
    EXPECT_EQ(Frame()->GetMenuBar()->FindItem(ID_LAYOUT_SETDEFAULTVIEW)->GetItemLabel(),
              "MENU_LAYOUT_SETASDEFAULTVIEW");
    EXPECT_EQ(Frame()->GetMenuBar()->FindItem(ID_HELP_UPDATES)->GetItemLabel(), "MENU_HELP_UPDATES");
}

TEST_F(MainWindow, LayoutNamesWithBlanksEqualsAndAccentsComeBackFromTheStoreFile)
{
    const std::vector<wxString> asNames{"My layout", "a=b", wxString::FromUTF8("Übersetzung größer"), "Tom & Jerry"};
    StoreViews(asNames);
    // Read back from the file, not from the store's memory.
    tCreateConfigStore(HomePath("Lintrado.conf"), wxString());
    Frame();
    std::set<wxString> asShown;
    for (const auto& item : Items(ID_LAYOUT_LOADVIEW))
    {
        const wxMenuItem* pItem = Frame()->GetMenuBar()->FindItem(item.first);
        // The label text is the label without mnemonic markers, so a name containing "&" is
        // compared as stored; the help text carries the same name.
        asShown.insert(pItem->GetItemLabelText());
        EXPECT_EQ(pItem->GetHelp(), pItem->GetItemLabelText());
    }
    EXPECT_EQ(asShown, std::set<wxString>(asNames.begin(), asNames.end()));
}

TEST_F(MainWindow, SavingALayoutAsksForANameAndRefusesNamesItCannotKeep)
{
    std::vector<wxString> asNames;
    for (int i = 1; i <= 127; ++i)
        asNames.push_back(wxString::Format("Layout %03d", i));
    // 127 stored layouts fill the menus, so a new name is refused with a limit message.
    StoreViews(asNames);
    Open(MakeSavedProject("one", 1));

    // The store matches names without regard to case: a name it holds in any case is replaced
    // only when the user says so.
    struct Case
    {
        const char* szAnswer;
        int nButton;
        const char* szMessage; // null: no message
        int nReply;
    };
    const Case aCases[] = {
        {"", wxID_OK, nullptr, 0},
        {"   ", wxID_OK, nullptr, 0},
        {"Mine", wxID_CANCEL, nullptr, 0},
        {"a/b", wxID_OK, "VIEW_NAME_INVALID", wxOK},
        {".", wxID_OK, "VIEW_NAME_INVALID", wxOK},
        {"..", wxID_OK, "VIEW_NAME_INVALID", wxOK},
        {"Layout 128", wxID_OK, "VIEW_LIMIT_REACHED", wxOK},
        {"Layout 005", wxID_OK, "VIEW_NAME_EXISTS\n\nLayout 005", wxYES},
        {"layout 005", wxID_OK, "VIEW_NAME_EXISTS\n\nLayout 005", wxNO},
        {"LAYOUT 006", wxID_OK, "VIEW_NAME_EXISTS\n\nLayout 006", wxYES},
        {"defaultview", wxID_OK, "VIEW_NAME_EXISTS\n\nDefaultView", wxNO},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.szAnswer);
        Dialogs().Expect("layout name",
                         [&c](wxDialog* pDialog)
                         {
                             auto* pEntry = dynamic_cast<wxTextEntryDialog*>(pDialog);
                             EXPECT_TRUE(pEntry);
                             if (pEntry)
                             {
                                 EXPECT_EQ(pEntry->GetTitle(), "ENTER_VIEW_NAME_TITLE");
                                 pEntry->SetValue(c.szAnswer);
                             }
                             return c.nButton;
                         });
        // The message reply is queued only for cases that expect a message.
        if (c.szMessage)
            Prompts().AnswerMessage(c.nReply);
        const size_t nCallsBefore = Prompts().Calls().size();
        Command(ID_LAYOUT_SAVEVIEW);
        // The name dialog was shown and answered in every case.
        EXPECT_EQ(Dialogs().Pending(), 0u);
        if (c.szMessage)
        {
            ASSERT_EQ(Prompts().Calls().size(), nCallsBefore + 1);
            EXPECT_EQ(Prompts().Calls().back().sMessage, c.szMessage);
        }
        else
            EXPECT_EQ(Prompts().Calls().size(), nCallsBefore);
        EXPECT_EQ(Frame()->GetNumListedViews(), 127);
    }
    // After all cases the store holds the same names in the same order, so no replacement added or
    // renamed an entry.
    EXPECT_EQ(tListSavedViews(g_pConfig, 1000), asNames);
}

TEST_F(MainWindow, ShowsTheCatalogsTextsAndOneTabPerProject)
{
    // The build copies the data beside the programs.
    const wxString sData =
        wxFileName(wxString(std::filesystem::read_symlink("/proc/self/exe").wstring())).GetPath() + "/../Data/";
    // Here the real English catalog is loaded, so the window shows texts, not keys.
    ASSERT_TRUE(g_LocEngine.LoadLocStrings(sData + "Lintrado/Languages/English.lang", true, true));
    // Globals are saved and restored at the end, since other tests expect them cleared.
    const wxString sAppName = g_sAppName;
    const wxString sAppDataPath = g_sAppDataPath;
    g_sAppName = "Lintrado";
    g_sAppDataPath = sData + "Lintrado";
    // As the program's start-up does.
    wxInitAllImageHandlers();
    const wxString sOne = MakeSavedProject("one", 1);
    const wxString sTwo = MakeSavedProject("two", 2);
    Open(sOne);
    Open(sTwo);
    // Only the first project is marked unsaved, so exit asks one question, answered No below.
    Notebook()->GetDocument(0)->GetDocument()->SetDirty();
    WaitForTitleOfCurrent();

    EXPECT_EQ(Frame()->GetTitle(), "Lintrado - " + sTwo);
    ASSERT_EQ(Frame()->GetIcons().GetIconCount(), 1u);
    EXPECT_EQ(Frame()->GetIcons().GetIconByIndex(0).GetWidth(), 64);
    const char* aszMenus[] = {"Project", "File", "Statistics", "Layout", "Help"};
    for (size_t nPos = 0; nPos < 5; ++nPos)
        EXPECT_EQ(Frame()->GetMenuBar()->GetMenuLabelText(nPos), aszMenus[nPos]);
    EXPECT_EQ(Frame()->GetMenuBar()->FindItem(ID_HELP_ABOUT)->GetItemLabelText(), "About: Lintrado");
    ASSERT_EQ(Notebook()->GetPageCount(), 2u);
    EXPECT_EQ(Notebook()->GetPageText(1), "two.xlf");
    // An unsaved project's tab carries the catalog's unsaved-changes suffix; the other tab shows
    // only the file name.
    EXPECT_EQ(Notebook()->GetPageText(0), "one.xlf (*unsaved changes)");
    PumpEvents(100);
    EXPECT_TRUE(ScreenshotIfAsked("main-window-two-projects"));

    Prompts().AnswerMessage(wxNO);
    Command(ID_PROJECT_EXIT);
    EXPECT_TRUE(PumpUntil([this] { return !m_pFrame; }));
    g_LocEngine.Clear();
    g_sAppName = sAppName;
    g_sAppDataPath = sAppDataPath;
}

TEST_F(MainWindow, ExitClosesEveryChangedProjectWithItsQuestions)
{
    AssertRecorder asserts;
    Open(MakeSavedProject("one", 1));
    Open(MakeSavedProject("two", 2));
    // Both projects are marked unsaved, so Exit asks once for each; the two No answers are queued
    // before the command.
    for (int n = 0; n < 2; ++n)
        Notebook()->GetDocument(n)->GetDocument()->SetDirty();
    PumpEvents(20);

    Prompts().AnswerMessage(wxNO);
    Prompts().AnswerMessage(wxNO);
    Command(ID_PROJECT_EXIT);
    EXPECT_TRUE(PumpUntil([this] { return !m_pFrame; }));
    int nQuestions = 0;
    // Only message calls are counted; the file chooser calls of the Open steps are skipped.
    for (const ScriptedUserPrompts::Call& call : Prompts().Calls())
    {
        if (call.eKind != ScriptedUserPrompts::Kind::Message)
            continue;
        ++nQuestions;
        EXPECT_EQ(call.sMessage, "XLIFFDOC_UNSAVED_CHANGES_OF");
    }
    EXPECT_EQ(nQuestions, 2);
    // After Exit the frame, the registry and the application's current document are all gone.
    EXPECT_FALSE(g_pConvertorRegistry);
    EXPECT_EQ(tApp()->GetCurrentDoc(), nullptr);
    EXPECT_TRUE(asserts.asExpressions.empty());
}
} // namespace
