// The project page's panes and how the page moves them between files and segments.
#include "engine/InlineMarkup.h"
#include "engine/VRMemDoc.h"
#include "engine/VRMemDocStatistics.h"
#include "engine/VRMemDocManager.h"
#include "engine/VRProjectModel.h"
#include "Shared/Options.h"
#include "tests/harness/GuiTest.h"
#include "workspace/VRNotesFrame.h"
#include "varnak/include/kvLog.h"
#include "tests/harness/AssertRecorder.h"
#include "tests/harness/Screenshot.h"
#include "tests/harness/TestFiles.h"
#include "tests/workspace/GridTestSupport.h"
#include "tests/workspace/PageGuiFixture.h"
#include "tests/workspace/ProjectFixtures.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcNode.h"
#include "workspace/SegmentXML.h"
#include "workspace/VRAttributeSelector.h"
#include "workspace/VRDocFrame.h"
#include "workspace/VRDocLayout.h"
#include "workspace/VRFilesFrame.h"
#include "workspace/VRGrid.h"
#include "workspace/VRPreviewPanel.h"
#include "workspace/VRSegmentEditor.h"
#include "workspace/VRSourceFrame.h"
#include "workspace/VRSuggestedTranslationFrame.h"
#include "workspace/VRTranslationFrame.h"

#include <wx/aui/aui.h>
#include <wx/anybutton.h>
#include <wx/app.h>
#include <wx/config.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <memory>

namespace
{
// Tests a project page (VRDocFrame) and its layout from the outside. Each test builds a page from
// small text, HTML or XLIFF files, drives it through selections, posted notifications, button
// clicks and tab moves, and checks the four notebooks, the current segment, the targets and
// states, and the memory. DocLayoutGui builds pages and reads segments back. DocViewsGui adds a
// config store, so views can be saved, loaded and deleted. DocOpenedGui opens a saved three-file
// XLIFF project. Much of the page reacts asynchronously, so tests pump events until a condition
// holds before asserting, and most of them answer the close-time prompts with No in advance.
class DocLayoutGui : public PageGuiTest
{
protected:

    // A new project of a.txt (three sentences) and b.txt (one), without a memory.
    VRDocLayout& NewPage(const wxString& sMemDoc = wxString())
    {
        // Both files are given the source language "en", and the page translates into "de". With a
        // memory file the last constructor argument is 75; without one it is -1.
        wxArrayString asFiles, asLanguages;
        asFiles.push_back(WriteHomeFile("a.txt", "One. Two. Three."));
        asFiles.push_back(WriteHomeFile("b.txt", "Four."));
        asLanguages.push_back("en");
        asLanguages.push_back("en");
        ShowPage(new VRDocFrame(m_pFrame, WriteRules("rules.srx", BlankGoes::WithNextSentence), &m_manager, sMemDoc,
                                asFiles, asLanguages, "de", sMemDoc.empty() ? -1 : 75));
        // ShowPage stores the new page in m_pPage, so the returned layout belongs to the page that
        // was just built.
        return *m_pPage->GetLayout();
    }

    // How many times the memory offers sTarget (any target when empty) as a full match for segment
    // nSegment's sentence. The pair goes in without the blanks around the sentence and its
    // translation, so the sentence matches itself fully wherever it stands.
    int MemoryHits(int nSegment, const wxString& sTarget = wxString())
    {
        int nHits = 0;
        const wxString sSentence = Source(nSegment).Strip(wxString::both);
        // Only matches scoring 100 count, and only when no target is asked for or the stripped
        // targets are equal. For example, " Zwei." is compared as "Zwei.". The bool adds 0 or 1
        // per match.
        for (const CVRMemDocMatch& match : m_pPage->GetMemDoc()->LookupTranslations(sSentence, "en"))
            nHits += (sTarget.empty() || match.m_sTarget == sTarget.Strip(wxString::both)) && match.m_nScore == 100;
        return nHits;
    }

    // Reads segment nSegment of the current file through the model's XLIFF element table, so the
    // result is the stored target and not the editor's text.
    wxString Target(int nSegment) { return GetTargetXML(m_pPage->GetModel().GetXLIFFDTD(), Segments()[nSegment]); }
    wxString Source(int nSegment)
    {
        // The source comes back with its inline codes written out, so it can be compared with a
        // target or with the memory's source.
        const SXLIFFDTD& dtd = m_pPage->GetModel().GetXLIFFDTD();
        return GetSegmentXML(Segments()[nSegment], dtd.m_pSourceElement, dtd.m_pMrkElement);
    }

    // Posts notification nId as a pane does and waits until the page has handled it.
    void Notify(int nId)
    {
        bool bHandled = false;
        // A wxEVT_CHOICE event carries the notification id and names the source frame as its
        // sender, the same shape a pane posts.
        wxCommandEvent event(wxEVT_CHOICE, nId);
        event.SetEventObject(Layout().GetSourceFrame());
        Layout().GetSourceFrame()->GetEventHandler()->AddPendingEvent(event);
        // The flag is set from a call queued after the event, so once it flips the event has been
        // dispatched. This keeps the assertions that follow from running before the page reacts.
        m_pPage->CallAfter([&bHandled] { bHandled = true; });
        EXPECT_TRUE(PumpUntil([&] { return bHandled; }));
        // Settle also drains whatever the handler posted in turn, such as a segment change
        // triggered by the navigation.
        Settle();
    }

    // Waits until every posted notification has been handled.
    static void Settle()
    {
        // When pumping gives up before the queue is empty, the EXPECT reports a failure instead of
        // letting the test hang.
        EXPECT_TRUE(PumpUntil([] { return !wxTheApp->HasPendingEvents(); }));
    }

    void TypeInto(int nSegment, const wxString& sText)
    {
        // The segment is selected first, so the text lands in that segment's target and not in the
        // one shown before.
        m_pPage->SelectSegment(nSegment);
        Layout().GetTranslationFrame()->SetTargetText(sText);
    }

};

TEST_F(DocLayoutGui, PanesSitInFourNotebooks)
{
    VRDocLayout& layout = NewPage();
    struct SNotebook
    {
        const char* szName;
        int nDirection;
        std::vector<const char*> asCaptionKeys;
        int nSelected;
    };
    // Rows follow the layout's notebook indices 0 to 3. Both left notebooks dock left and both
    // right ones dock in the centre. Captions are localisation keys, translated below, and the
    // first tab of each notebook is selected.
    const SNotebook aNotebooks[] = {
        {"topleft", wxAUI_DOCK_LEFT, {"SOURCE_SEGMENTS", "SOURCE_FILES"}, 0},
        {"bottomleft", wxAUI_DOCK_LEFT, {"TARGET_TRANSLATIONS"}, 0},
        {"topright", wxAUI_DOCK_CENTER, {"FILE_NOTES", "TRANSLATION_NOTES", "TRANSLATION_PREVIEW"}, 0},
        {"bottomright", wxAUI_DOCK_CENTER, {"SUGGESTED_TRANSLATIONS"}, 0},
    };
    for (int i = 0; i < 4; ++i)
    {
        const SNotebook& expected = aNotebooks[i];
        SCOPED_TRACE(expected.szName);
        // Panes are looked up by name. A name the manager does not know gives a pane whose IsOk is
        // false, so the ASSERT stops before its window is used.
        wxAuiPaneInfo& info = layout.GetManager()->GetPane(expected.szName);
        ASSERT_TRUE(info.IsOk());
        EXPECT_EQ(layout.GetNotebook(i), info.window);
        EXPECT_EQ(expected.nDirection, info.dock_direction);
        wxAuiNotebook* pNotebook = layout.GetNotebook(i);
        ASSERT_EQ(expected.asCaptionKeys.size(), pNotebook->GetPageCount());
        for (size_t n = 0; n < expected.asCaptionKeys.size(); ++n)
            EXPECT_EQ(g_LocEngine.FindTranslation(expected.asCaptionKeys[n]), pNotebook->GetPageText(n));
        EXPECT_EQ(expected.nSelected, pNotebook->GetSelection());
        // A notebook that exists but is hidden or covered would fail here, even if its pages are
        // right.
        EXPECT_TRUE(pNotebook->IsShownOnScreen());
    }
    // a.txt splits into three segments, the page lists two files, and the first segment of a.txt
    // is current.
    EXPECT_EQ(3, layout.GetSourceFrame()->GetSegmentCount());
    EXPECT_EQ(2, layout.GetFilesFrame()->GetNumFiles());
    EXPECT_EQ(Segments()[0], layout.GetCurrentSegmentNode());
    EXPECT_TRUE(ScreenshotIfAsked("page-layout"));
    // Answers in advance the question asked when the unsaved project closes.
    Prompts().AnswerMessage(wxNO);
}

TEST_F(DocLayoutGui, UntranslatedSegmentsAreVisitedBothWays)
{
    NewPage();
    struct SCase
    {
        const char* szWhat;
        std::vector<int> anTranslated;
        int nFrom;
        int nNotification;
        int nExpected;
    };
    // anTranslated lists the segments that get a target before the move. For example, "previous
    // wraps and skips" starts at 0, wraps back to 2, finds it translated and lands on 1. When
    // every other segment is translated, the current one stays.
    const SCase aCases[] = {
        {"next", {}, 0, VRDocFrame::NOTIFY_NEXT_UNTRANSLATED, 1},
        {"next skips translated", {1}, 0, VRDocFrame::NOTIFY_NEXT_UNTRANSLATED, 2},
        {"next wraps", {}, 2, VRDocFrame::NOTIFY_NEXT_UNTRANSLATED, 0},
        {"next with all others translated stays", {1, 2}, 0, VRDocFrame::NOTIFY_NEXT_UNTRANSLATED, 0},
        {"previous", {}, 2, VRDocFrame::NOTIFY_PREVIOUS_UNTRANSLATED, 1},
        {"previous wraps and skips", {2}, 0, VRDocFrame::NOTIFY_PREVIOUS_UNTRANSLATED, 1},
        {"previous with all others translated stays", {0, 2}, 1, VRDocFrame::NOTIFY_PREVIOUS_UNTRANSLATED, 1},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szWhat);
        // Every target is cleared first, so text typed in an earlier case does not make a segment
        // count as translated.
        for (int i = 0; i < 3; ++i)
        {
            m_pPage->SelectSegment(i);
            Layout().GetTranslationFrame()->SetTargetText(wxString());
        }
        for (int n : c.anTranslated)
            TypeInto(n, "Eins.");
        // The selection is made through the source frame, and the layout's shown segment follows
        // later. Waiting for it makes the navigation start from nFrom.
        Layout().GetSourceFrame()->SelectSegment(c.nFrom);
        PumpUntil([&] { return Layout().GetShownSegment() == c.nFrom; });
        ASSERT_EQ(c.nFrom, Layout().GetShownSegment());
        Notify(c.nNotification);
        // The source frame's selection, the shown segment and the current node must all agree on
        // where the navigation landed.
        EXPECT_EQ(c.nExpected, Layout().GetSourceFrame()->GetCurrentSegment());
        EXPECT_EQ(c.nExpected, Layout().GetShownSegment());
        EXPECT_EQ(Segments()[c.nExpected], Layout().GetCurrentSegmentNode());
    }
    Prompts().AnswerMessage(wxNO);
}

TEST_F(DocLayoutGui, NextAndPreviousShowTheCurrentSourceRowWhole)
{
    const int nSentences = 30;
    std::string sText;
    for (int i = 1; i <= nSentences; ++i)
        sText += "Sentence number " + std::to_string(i) + " of the long file. ";
    wxArrayString asFiles, asLanguages;
    asFiles.push_back(WriteHomeFile("long.txt", sText));
    asLanguages.push_back("en");
    ShowPage(new VRDocFrame(m_pFrame, WriteRules("rules.srx", BlankGoes::WithNextSentence), &m_manager, wxString(),
                            asFiles, asLanguages, "de", -1));
    VRSourceFrame* pSource = Layout().GetSourceFrame();
    VRGrid* pGrid = pSource->GetGrid();
    ASSERT_EQ(pSource->GetSegmentCount(), nSentences);
    // The walk only tests scrolling when the grid is shorter than thirty rows of 61 pixels, so all
    // rows cannot be visible at once.
    ASSERT_LT(pGrid->GetClientSize().y, nSentences * 61) << "the rows fill more than one screen";

    // On through the last row round to the first, then back the same way.
    int nCurrent = pSource->GetCurrentSegment();
    // The first 60 steps go forward, twice round the 30 rows with a wrap from the last row to the
    // first. The next 60 go back the same way.
    for (int nStep = 0; nStep < 4 * nSentences; ++nStep)
    {
        const bool bNext = nStep < 2 * nSentences;
        // Adding nSentences - 1 modulo nSentences is one step back with no negative value. From 0
        // it gives (0 + 29) % 30 = 29.
        nCurrent = (nCurrent + (bNext ? 1 : nSentences - 1)) % nSentences;
        ClickButton(dynamic_cast<wxAnyButton*>(
            pSource->FindWindow(bNext ? VRSourceFrame::ID_NEXT : VRSourceFrame::ID_PREVIOUS)));
        ASSERT_TRUE(PumpUntil([&] { return pGrid->GetSelectedItem() == nCurrent; })) << "step " << nStep;
        // RowNotWhole returns an empty string when the selected row is fully in view; otherwise it
        // returns the reason, which the ASSERT prints.
        const std::string sWhy = RowNotWhole(pGrid, nCurrent);
        ASSERT_TRUE(sWhy.empty()) << "step " << nStep << ": " << sWhy;
        // The screenshot is taken at step 15, halfway through the first forward round.
        if (nStep == nSentences / 2)
        {
            EXPECT_TRUE(ScreenshotIfAsked("source-pane-next"));
        }
    }
    Prompts().AnswerMessage(wxNO);
}

TEST_F(DocLayoutGui, TypedTextStaysWithItsSegmentOnAnImmediateSwitch)
{
    NewPage();
    // Setting the editor's text directly leaves a commit pending, as keystrokes do; the ASSERT
    // below confirms it.
    Layout().GetTranslationFrame()->GetEditor()->SetText("Eins.");
    ASSERT_TRUE(Layout().GetTranslationFrame()->HasPendingCommit());
    // No pump between the keystrokes and the switch.
    m_pPage->SelectSegment(1);
    EXPECT_EQ("Eins.", Target(0));
    EXPECT_EQ("", Target(1));
    EXPECT_EQ("", Layout().GetTranslationFrame()->GetEditor()->GetText());
    // Events pumped after the switch must not deliver the old text to the new segment either.
    PumpEvents(60);
    EXPECT_EQ("", Target(1));
    Prompts().AnswerMessage(wxNO);
}

TEST_F(DocLayoutGui, CopySourceSetsTextAndStatesOnTheSameSegment)
{
    NewPage();
    Layout().GetSourceFrame()->SelectSegment(1);
    PumpUntil([&] { return Layout().GetShownSegment() == 1; });
    // The document is marked clean, so the dirty check at the end shows that copying the source
    // changed it.
    m_pPage->GetDocument()->ClearDirty();
    Notify(VRDocFrame::NOTIFY_COPY_SOURCE);
    EXPECT_EQ(Source(1), Target(1));
    EXPECT_EQ("Two.", Target(1));
    VRTranslationFrame* pTranslation = Layout().GetTranslationFrame();
    // Copying the source stamps the state and qualifier along with the text, and leaves the other
    // segments empty.
    EXPECT_EQ("needs-adaptation", pTranslation->GetStateSelector()->GetValue());
    EXPECT_EQ("x-leveraged-source", pTranslation->GetStateQualifierSelector()->GetValue());
    EXPECT_EQ("", Target(0));
    EXPECT_EQ("", Target(2));
    EXPECT_TRUE(m_pPage->GetDocument()->IsDirty());
    Prompts().AnswerMessage(wxNO);
}

TEST_F(DocLayoutGui, AnotherFileRebindsThePanes)
{
    VRDocLayout& layout = NewPage();
    // Typed and at once the next file: the text belongs to a.txt's first segment.
    layout.GetTranslationFrame()->GetEditor()->SetText("Eins.");
    // The node is kept from before the switch, because Segments() will list b.txt's segment
    // afterwards.
    tcNode* pFirstOfA = Segments()[0];
    ClickButton(dynamic_cast<wxAnyButton*>(layout.GetFilesFrame()->FindWindow(VRFilesFrame::ID_NEXT)));
    // The switch is asynchronous. It is done when file 1 is current and only b.txt's one segment
    // is listed.
    ASSERT_TRUE(PumpUntil([&] { return m_pPage->GetCurrentFile() == 1 && Segments().size() == 1; }));
    PumpEvents(30);
    EXPECT_EQ("Eins.", GetTargetXML(m_pPage->GetModel().GetXLIFFDTD(), pFirstOfA));
    ASSERT_EQ(1u, Segments().size());
    EXPECT_EQ(1, layout.GetSourceFrame()->GetSegmentCount());
    // Rebinding keeps the source frame as the first tab of notebook 0 and does not add it again.
    EXPECT_EQ(0, layout.GetNotebook(0)->GetPageIndex(layout.GetSourceFrame()));
    EXPECT_EQ(Segments()[0], layout.GetCurrentSegmentNode());
    EXPECT_EQ("", layout.GetTranslationFrame()->GetEditor()->GetText());
    EXPECT_EQ("Four.", Source(0));
    EXPECT_TRUE(ScreenshotIfAsked("page-second-file"));
    Prompts().AnswerMessage(wxNO);
}

// a.txt is one unit of three segments, each with a state of its own: a state change enters or takes
// out only the pair of the segment the translator is on; its siblings may hold half-typed text.
TEST_F(DocLayoutGui, FinalStatePutsOnlyTheCurrentSegmentsPairIntoTheMemory)
{
    // Each case names the segment the translator is on, the states set on it in order, and how
    // many full matches for its pair the memory should hold. For example, "final twice adds once"
    // expects 1.
    struct SCase
    {
        const char* szWhat;
        int nCurrent;
        std::vector<const char*> asStates;
        int nExpectedHits;
    };
    const SCase aCases[] = {
        {"new to final adds", 1, {"final"}, 1},
        {"final twice adds once", 1, {"final", "final"}, 1},
        {"final to translated removes", 1, {"final", "translated"}, 0},
        {"new to translated leaves it", 1, {"translated"}, 0},
        {"back to final adds again", 1, {"final", "translated", "final"}, 1},
        {"the last segment alone", 2, {"final"}, 1},
        {"the half-typed segment confirmed itself", 0, {"final"}, 1},
    };
    // A memory file makes NewPage pass 75 as its last argument, and the ASSERT checks that the
    // page opened a memory.
    NewPage(MemoryFile());
    ASSERT_TRUE(m_pPage->GetMemDoc());
    // The first sentence is only half translated.
    const char* aszTargets[] = {"Ein", " Zwei.", " Drei."};
    // Remembers which segment the previous case put into the memory, so the next case can take
    // that pair out first.
    int nPrevious = 0;
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szWhat);
        VRTranslationFrame* pTranslation = Layout().GetTranslationFrame();
        // Start each case from a memory without the pairs: the segment whose pair went in leaves
        // "final".
        m_pPage->SelectSegment(nPrevious);
        // Setting "new" on the previous case's segment takes its pair out, which the zero-hit
        // checks below rely on.
        pTranslation->SetState("new");
        Settle();
        nPrevious = c.nCurrent;
        // All three targets are typed every case, so a sibling with text waiting next to the
        // current segment is always present.
        for (int i = 0; i < 3; ++i)
            TypeInto(i, aszTargets[i]);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(0, MemoryHits(i)) << "segment " << i;
        m_pPage->SelectSegment(c.nCurrent);
        for (const char* szState : c.asStates)
        {
            pTranslation->SetState(szState);
            Settle();
        }
        for (int i = 0; i < 3; ++i)
        {
            // Only the current segment may have hits, and they must carry the segment's own
            // target, not that of a sibling.
            EXPECT_EQ(i == c.nCurrent ? c.nExpectedHits : 0, MemoryHits(i)) << "segment " << i;
            if (i == c.nCurrent)
            {
                EXPECT_EQ(c.nExpectedHits, MemoryHits(i, aszTargets[i])) << "segment " << i;
            }
        }
    }
    // Two prompts are queued, because both the memory and the project have unsaved changes.
    Prompts().AnswerMessage(wxNO); // the memory's changes
    Prompts().AnswerMessage(wxNO); // the project's
}

// The memory knows "One." exactly; the new project fills segment 1 from it and proposes it.
TEST_F(DocLayoutGui, UsingAnExactSuggestionStampsTheTarget)
{
    // The memory is created, filled, saved and released before the page opens it from disk.
    CVRMemDoc* pMemDoc = m_manager.CreateMemDoc(HomePath("memory.tmx"));
    ASSERT_TRUE(pMemDoc);
    pMemDoc->AddTranslation("One.", "Eins.", "en", "de");
    ASSERT_TRUE(pMemDoc->SaveAs(HomePath("memory.tmx")));
    m_manager.ReleaseMemDoc(pMemDoc);
    NewPage(HomePath("memory.tmx"));
    VRTranslationFrame* pTranslation = Layout().GetTranslationFrame();
    // "One." is stored exactly, so segment 0 comes up with an exact suggestion already selected.
    ASSERT_TRUE(Layout().GetSuggestions()->GetSelectedSuggestion());
    ASSERT_TRUE(Layout().GetSuggestions()->IsExactMatch());
    // Wrong text is typed first, so the test shows that using the suggestion replaces it.
    pTranslation->SetTargetText("Falsch.");
    Notify(VRDocFrame::NOTIFY_USE_SUGGESTION);
    EXPECT_EQ("Eins.", Target(0));
    EXPECT_EQ("translated", pTranslation->GetStateSelector()->GetValue());
    EXPECT_EQ("exact-match", pTranslation->GetStateQualifierSelector()->GetValue());
    EXPECT_EQ("", Target(1));
    Prompts().AnswerMessage(wxNO);
}

TEST_F(DocLayoutGui, HTMLPageComesToTheFrontOfThePreview)
{
    VRDocLayout& layout = NewPage();
    // Selecting the first tab of notebook 2 moves the preview out of view, so bringing it to the
    // front can be checked.
    layout.GetNotebook(2)->SetSelection(0);
    m_pPage->ShowHTMLPreview("<html><body><h1>Statistics</h1><p>Segments: 3</p></body></html>");
    PumpEvents(50);
    // Showing HTML must select the preview panel's tab.
    EXPECT_EQ(layout.GetNotebook(2)->GetPageIndex(layout.GetPreviewPanel()), layout.GetNotebook(2)->GetSelection());
    wxWindow* pShown = layout.GetPreviewPanel()->GetPreviewWindow();
    ASSERT_TRUE(pShown);
    EXPECT_TRUE(pShown->IsShownOnScreen());
    EXPECT_TRUE(ScreenshotIfAsked("page-html-preview"));
    // Moving on drops the page for the document's own preview.
    Layout().GetSourceFrame()->SelectSegment(1);
    // A weak reference becomes null when the HTML window is destroyed, which happens once another
    // segment is shown.
    wxWeakRef<wxWindow> pWeak(pShown);
    ASSERT_TRUE(PumpUntil([&] { return !pWeak; }));
    Prompts().AnswerMessage(wxNO);
}

TEST_F(DocLayoutGui, TabsMoveOnlyBetweenThePagesOwnNotebooks)
{
    VRDocLayout& layout = NewPage();
    auto* pForeign = new wxAuiNotebook(m_pFrame);
    struct SCase
    {
        const char* szWhat;
        wxAuiNotebook* pSource;
        bool bAllowed;
    };
    const SCase aCases[] = {
        {"own notebook", layout.GetNotebook(2), true},
        {"another notebook", pForeign, false},
        {"no source", nullptr, false},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szWhat);
        // Each ALLOW_DND event is vetoed before it is processed, so it ends up allowed only when
        // the page's handler allows it.
        wxAuiNotebookEvent event(wxEVT_AUINOTEBOOK_ALLOW_DND, layout.GetNotebook(0)->GetId());
        // The drag source decides the answer: the page's own notebook is accepted, while a foreign
        // notebook or no source is refused.
        event.SetDragSource(c.pSource);
        event.SetEventObject(layout.GetNotebook(0));
        event.Veto();
        layout.GetNotebook(0)->GetEventHandler()->ProcessEvent(event);
        EXPECT_EQ(c.bAllowed, event.IsAllowed());
    }
    Prompts().AnswerMessage(wxNO);
}
// Gives each test a config store in views.conf in the home folder, so views are written there. The
// store is removed after the base tear-down has closed the page.
class DocViewsGui : public DocLayoutGui
{
protected:
    void SetUp() override
    {
        DocLayoutGui::SetUp();
        tCreateConfigStore(HomePath("views.conf"), wxString());
    }
    void TearDown() override
    {
        DocLayoutGui::TearDown();
        tDeleteConfigStore();
    }
    static wxString Stored(const wxString& sName)
    {
        // Reads the value stored under the views group; a name never written reads as empty.
        return g_pConfig->Read("/UserInterface/Views/" + sName, wxString());
    }
    wxString Perspective() { return Layout().GetManager()->SavePerspective(); }
};

TEST_F(DocViewsGui, FirstShownPageRecordsTheDefaultAndTheNextTakesIt)
{
    NewPage();
    // The default view is recorded after the page has been shown, so the test waits for it.
    ASSERT_TRUE(PumpUntil([] { return !Stored("DefaultView").empty(); }));
    // A stored view starts with a "2|" marker, then the tab places with "*" after the selected
    // tab, and ends with the manager's perspective after a bar.
    EXPECT_TRUE(Stored("DefaultView").StartsWith("2|topleft=SOURCE_SEGMENTS*,SOURCE_FILES;"));
    EXPECT_EQ(Stored("DefaultView"), Stored("OriginalDefaultView"));
    EXPECT_EQ(Layout().SaveView(), Stored("DefaultView"));
    EXPECT_TRUE(Stored("DefaultView").EndsWith("|" + Perspective()));

    // A narrower left dock as the default: a new page comes up with it.
    wxAuiPaneInfo& left = Layout().GetManager()->GetPane("topleft");
    // A best width of 200 for the left dock, applied by Update, gives a perspective that differs
    // from the built-in one.
    left.BestSize(wxSize(200, -1));
    Layout().GetManager()->Update();
    const wxString sNarrow = Perspective();
    // SetDefaultView stores the current layout as the default, while the original default stays as
    // it was.
    m_pPage->SetDefaultView();
    EXPECT_TRUE(Stored("DefaultView").EndsWith("|" + sNarrow));
    EXPECT_NE(Stored("DefaultView"), Stored("OriginalDefaultView"));
    Prompts().AnswerMessage(wxNO);
    // The page is deleted by hand and m_pPage cleared, so NewPage builds a fresh page that reads
    // the stored default.
    delete m_pPage;
    m_pPage = nullptr;
    NewPage();
    EXPECT_EQ(sNarrow, Perspective());
    // Restoring copies the original default back over the default.
    m_pPage->RestoreOriginalDefaultView();
    EXPECT_EQ(Stored("OriginalDefaultView"), Stored("DefaultView"));
    // The page's config calls must leave the current path at the views group.
    EXPECT_EQ("/UserInterface/Views", g_pConfig->GetPath());
    Prompts().AnswerMessage(wxNO);
}

TEST_F(DocViewsGui, NamedViews)
{
    NewPage();
    PumpEvents(20);
    const wxString sBuiltIn = Perspective();
    struct SCase
    {
        const char* szWhat;
        const char* szName;
        wxString sValue; // empty: nothing stored
        bool bLoaded;
        bool bChanged;
    };
    // sOther is the perspective with a left dock 150 wide. The built-in layout is reloaded before
    // the cases run.
    Layout().GetManager()->GetPane("topleft").BestSize(wxSize(150, -1));
    Layout().GetManager()->Update();
    const wxString sOther = Perspective();
    Layout().GetManager()->LoadPerspective(sBuiltIn, true);
    // A name never stored loads nothing. A value with the "1|" marker loads its perspective. A
    // value without a bar is taken whole and is not a layout, and neither is the text after "1|"
    // in the last case; both fail and leave the layout unchanged.
    const SCase aCases[] = {
        {"missing", "none", wxString(), false, false},
        {"with its marker", "mine", "1|" + sOther, true, true},
        {"no bar: taken whole, and no layout", "bare", "broken-view", false, false},
        {"not a layout", "broken", "1|nothing of the kind", false, false},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szWhat);
        // Each case starts from the built-in layout, so "changed" means it now equals sOther.
        Layout().GetManager()->LoadPerspective(sBuiltIn, true);
        if (!c.sValue.empty())
            g_pConfig->Write(wxString("/UserInterface/Views/") + c.szName, c.sValue);
        EXPECT_EQ(c.bLoaded, m_pPage->LoadView(c.szName));
        EXPECT_EQ(c.bChanged ? sOther : sBuiltIn, Perspective());
        EXPECT_EQ("/UserInterface/Views", g_pConfig->GetPath());
    }

    // Saved and deleted again; the last view takes its group along.
    m_pPage->SaveView("kept");
    EXPECT_EQ(Layout().SaveView(), Stored("kept"));
    // Deleting every stored view, including both defaults, also removes the views group.
    for (const char* szName : {"mine", "bare", "broken", "kept", "DefaultView", "OriginalDefaultView"})
        m_pPage->DeleteView(szName);
    EXPECT_FALSE(g_pConfig->HasGroup("/UserInterface/Views"));
    Prompts().AnswerMessage(wxNO);
}

// Where each tab stands: "notebook:tab,tab" for the four notebooks, the selected tab marked "*".
std::string TabPlaces(VRDocLayout& layout)
{
    // Builds a compact picture of the tabs. For example, the built-in layout gives "0:Source
    // segments*,Files 1:Translation* 2:File notes*,Translation notes,Preview 3:Suggested
    // translations*".
    wxString sPlaces;
    for (int n = 0; n < 4; ++n)
    {
        wxAuiNotebook* pNotebook = layout.GetNotebook(n);
        // A blank separates notebooks, and a comma separates the tabs within one.
        sPlaces += wxString::Format("%s%d:", n ? " " : "", n);
        for (size_t i = 0; i < pNotebook->GetPageCount(); ++i)
            sPlaces += (i ? "," : "") + pNotebook->GetPageText(i) +
                       (static_cast<int>(i) == pNotebook->GetSelection() ? "*" : "");
    }
    return sPlaces.utf8_string();
}

// Drags a tab as the notebooks let the translator: out of its notebook into another, at nPlace.
void MoveTab(wxAuiNotebook* pFrom, wxWindow* pPage, wxAuiNotebook* pTo, size_t nPlace)
{
    // The page is taken out with RemovePage, so it is not destroyed. It is then reparented and
    // inserted at nPlace as the selected tab. With pFrom equal to pTo this reorders the tabs; for
    // example, Files moves from index 1 to 0.
    const int nIndex = pFrom->GetPageIndex(pPage);
    ASSERT_NE(nIndex, wxNOT_FOUND);
    const wxString sCaption = pFrom->GetPageText(nIndex);
    pFrom->RemovePage(nIndex);
    pPage->Reparent(pTo);
    pTo->InsertPage(nPlace, pPage, sCaption, true);
}

TEST_F(DocViewsGui, LoadingAViewPutsEveryTabBack)
{
    VRDocLayout& layout = NewPage();
    ASSERT_TRUE(PumpUntil([] { return !Stored("DefaultView").empty(); }));
    const std::string sBuiltIn = TabPlaces(layout);
    EXPECT_EQ("0:Source segments*,Files 1:Translation* 2:File notes*,Translation notes,Preview "
              "3:Suggested translations*",
              sBuiltIn);

    // A view of its own: the files first and selected, the preview beside the suggestions.
    MoveTab(layout.GetNotebook(0), layout.GetFilesFrame(), layout.GetNotebook(0), 0);
    MoveTab(layout.GetNotebook(2), layout.GetPreviewPanel(), layout.GetNotebook(3), 1);
    const std::string sMine = TabPlaces(layout);
    m_pPage->SaveView("mine");

    // The preview dragged beside the translation, the notes reordered.
    MoveTab(layout.GetNotebook(3), layout.GetPreviewPanel(), layout.GetNotebook(1), 0);
    MoveTab(layout.GetNotebook(2), layout.GetTranslationNotes(), layout.GetNotebook(2), 0);
    ASSERT_NE(sMine, TabPlaces(layout));
    EXPECT_TRUE(m_pPage->LoadView("mine"));
    EXPECT_EQ(sMine, TabPlaces(layout));

    // The default, whether stored with its tabs or by an earlier version without them.
    m_pPage->RestoreDefaultView();
    EXPECT_EQ(sBuiltIn, TabPlaces(layout));
    MoveTab(layout.GetNotebook(2), layout.GetPreviewPanel(), layout.GetNotebook(1), 1);
    // A default stored as "1|" with only a perspective carries no tab places, yet the tabs still
    // return to their built-in places.
    g_pConfig->Write("/UserInterface/Views/DefaultView", "1|" + Perspective());
    m_pPage->RestoreDefaultView();
    EXPECT_EQ(sBuiltIn, TabPlaces(layout));

    // The panes a page fills itself find their tabs wherever they stand.
    MoveTab(layout.GetNotebook(2), layout.GetPreviewPanel(), layout.GetNotebook(1), 1);
    MoveTab(layout.GetNotebook(0), layout.GetSourceFrame(), layout.GetNotebook(3), 0);
    layout.GetNotebook(3)->SetSelection(0);
    // Showing HTML selects the preview's tab in notebook 1, where it now stands.
    m_pPage->ShowHTMLPreview("<p>Statistics</p>");
    EXPECT_EQ(layout.GetNotebook(1)->GetPageIndex(layout.GetPreviewPanel()), layout.GetNotebook(1)->GetSelection());
    // Switching file rebinds the source frame where it stands, keeps it selected, and leaves only
    // Files in notebook 0.
    m_pPage->SelectFile(1);
    EXPECT_EQ(layout.GetNotebook(3)->GetPage(0), layout.GetSourceFrame());
    EXPECT_EQ(layout.GetNotebook(3)->GetSelection(), 0);
    EXPECT_EQ(1u, layout.GetNotebook(0)->GetPageCount());
    Prompts().AnswerMessage(wxNO);
}

// A saved project of three files: a.txt, whose `source` carries no xml:lang; b.txt with a note in its
// header; c.txt with no segments at all.
class DocOpenedGui : public DocLayoutGui
{
protected:
    void OpenThreeFiles()
    {
        // Builds one XLIFF file element, with an internal skeleton and the given header, around
        // the given body.
        auto File = [](const char* szName, const std::string& sHeader, const std::string& sBody)
        {
            return std::string("<file original=\"") + szName +
                   "\" source-language=\"en\" target-language=\"de\" datatype=\"plaintext\"><header>"
                   "<skl><internal-file>x</internal-file></skl>" +
                   sHeader + "</header><body>" + sBody + "</body></file>";
        };
        // The memdocs attribute names the memory file, so opening the project also opens that
        // memory.
        const std::string sXML =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xliff version=\"1.2\" xml:space=\"preserve\" memdocs=\"" +
            MemoryFile().utf8_string() + "\">" +
            File("a.txt", "",
                 "<trans-unit><source>Hello world. Again.</source><seg-source><mrk mtype=\"seg\" mid=\"1\">Hello "
                 "world.</mrk> <mrk mtype=\"seg\" mid=\"2\">Again.</mrk></seg-source></trans-unit>") +
            File("b.txt", "<note>Check the terms.</note>",
                 "<trans-unit><source>Good morning.</source><seg-source><mrk mtype=\"seg\" mid=\"1\">Good "
                 "morning.</mrk></seg-source></trans-unit>") +
            File("c.txt", "", "") + "</xliff>";
        // The page is opened from the saved file and added to the frame by hand; the pump lets it
        // finish laying out.
        m_pPage = new VRDocFrame(m_pFrame, WriteHomeFile("three.xlf", sXML), &m_manager);
        m_pFrame->GetSizer()->Add(m_pPage, 1, wxEXPAND);
        m_pFrame->Layout();
        PumpEvents(50);
    }
};

// The pair goes into the memory under the file's source-language when the source names none.
TEST_F(DocOpenedGui, FinalPairTakesTheFilesSourceLanguage)
{
    OpenThreeFiles();
    TypeInto(0, "Hallo Welt.");
    Layout().GetTranslationFrame()->SetState("final");
    Settle();
    // MemoryHits looks up with "en", so a hit shows the pair was stored under the file's
    // source-language, since a.txt's source has none of its own.
    EXPECT_EQ(1, MemoryHits(0, "Hallo Welt."));
    Prompts().AnswerMessage(wxNO); // the memory's changes
    Prompts().AnswerMessage(wxNO); // the project's
}

// Another file shows its own header notes, and the next idle time makes its preview.
TEST_F(DocOpenedGui, AnotherFileShowsItsNotesAndItsPreview)
{
    OpenThreeFiles();
    // a.txt's header has no note.
    EXPECT_EQ(0, Layout().GetFileNotes()->GetNumNotes());
    Settle();
    // The log capture starts after Settle, so only messages from the file switch onwards are seen.
    tcLogCapture log;
    ClickButton(dynamic_cast<wxAnyButton*>(Layout().GetFilesFrame()->FindWindow(VRFilesFrame::ID_NEXT)));
    ASSERT_TRUE(PumpUntil([&] { return m_pPage->GetModel().GetCurrentFile() == 1; }));
    // After the switch the file notes pane is bound to b.txt's header and shows its one note.
    EXPECT_EQ(m_pPage->GetModel().GetHeaderNode(), Layout().GetFileNotes()->GetNode());
    EXPECT_EQ(1, Layout().GetFileNotes()->GetNumNotes());
    // The "GENPREVIEW" message shows the preview was made on a later idle pass.
    EXPECT_TRUE(PumpUntil([&] { return log.Contains("GENPREVIEW"); }));
}

// A file without segments: the panes show nothing and the notifications that need a segment do
// nothing, without an assertion.
TEST_F(DocOpenedGui, FileWithoutSegmentsLeavesEverythingAlone)
{
    OpenThreeFiles();
    // File 2 is c.txt, whose body has no trans-unit.
    m_pPage->SelectFile(2);
    ASSERT_TRUE(Segments().empty());
    EXPECT_EQ(nullptr, Layout().GetCurrentSegmentNode());
    EXPECT_EQ(0, Layout().GetSourceFrame()->GetSegmentCount());
    // The document is marked clean, so the check below shows that none of the notifications
    // changed it.
    m_pPage->GetDocument()->ClearDirty();
    // Records every assertion that fails while it exists, so one from any notification would show
    // up here.
    AssertRecorder asserts;
    for (int nId : {VRDocFrame::NOTIFY_NEXT_UNTRANSLATED, VRDocFrame::NOTIFY_PREVIOUS_UNTRANSLATED,
                    VRDocFrame::NOTIFY_SEGMENT_CHANGED, VRDocFrame::NOTIFY_USE_SUGGESTION,
                    VRDocFrame::NOTIFY_COPY_SOURCE, VRDocFrame::NOTIFY_TARGET_STATE_CHANGED})
        Notify(nId);
    EXPECT_TRUE(asserts.asExpressions.empty());
    EXPECT_FALSE(m_pPage->GetDocument()->IsDirty());
    EXPECT_EQ(nullptr, Layout().GetCurrentSegmentNode());
}

// Without a memory a final state changes nothing and breaks nothing.
TEST_F(DocLayoutGui, FinalStateWithoutAMemoryOnlyLogs)
{
    NewPage();
    // The page's new, empty memory is let go as at closing.
    m_pPage->GetModel().CloseMemory();
    ASSERT_FALSE(m_pPage->GetMemDoc());
    TypeInto(0, "Eins.");
    tcLogCapture log;
    AssertRecorder asserts;
    Layout().GetTranslationFrame()->SetState("final");
    Settle();
    // Setting a final state without a memory only logs "No memory" and keeps the state.
    EXPECT_TRUE(log.Contains("No memory"));
    EXPECT_TRUE(asserts.asExpressions.empty());
    EXPECT_EQ("final", Layout().GetTranslationFrame()->GetState());
    Prompts().AnswerMessage(wxNO);
}

// Without a selected suggestion the target stays as typed; a fuzzy one is stamped as such.
TEST_F(DocLayoutGui, UsingASuggestionNeedsOneAndStampsFuzzyMatches)
{
    CVRMemDoc* pMemDoc = m_manager.CreateMemDoc(HomePath("memory.tmx"));
    ASSERT_TRUE(pMemDoc);
    // "Three!" is close to segment 2's "Three." but not equal, which makes its suggestion fuzzy;
    // segment 0 has none.
    pMemDoc->AddTranslation("Three!", "Drei!", "en", "de");
    ASSERT_TRUE(pMemDoc->SaveAs(HomePath("memory.tmx")));
    m_manager.ReleaseMemDoc(pMemDoc);
    NewPage(HomePath("memory.tmx"));
    VRTranslationFrame* pTranslation = Layout().GetTranslationFrame();

    m_pPage->SelectSegment(0);
    ASSERT_FALSE(Layout().GetSuggestions()->GetSelectedSuggestion());
    // Segment 0 has no selected suggestion, so using one keeps the typed text.
    pTranslation->SetTargetText("Eins.");
    Notify(VRDocFrame::NOTIFY_USE_SUGGESTION);
    EXPECT_EQ("Eins.", Target(0));

    m_pPage->SelectSegment(2);
    ASSERT_TRUE(Layout().GetSuggestions()->GetSelectedSuggestion());
    ASSERT_FALSE(Layout().GetSuggestions()->IsExactMatch());
    Notify(VRDocFrame::NOTIFY_USE_SUGGESTION);
    EXPECT_EQ("Drei!", Target(2));
    // A fuzzy suggestion is stamped needs-adaptation with the fuzzy-match qualifier, and segment 0
    // keeps its text.
    EXPECT_EQ("needs-adaptation", pTranslation->GetStateSelector()->GetValue());
    EXPECT_EQ("fuzzy-match", pTranslation->GetStateQualifierSelector()->GetValue());
    EXPECT_EQ("Eins.", Target(0));
    Prompts().AnswerMessage(wxNO);
}

// Tabs of another project page, or of the notebook of projects, never drop into this page.
TEST_F(DocLayoutGui, TabsOfAnotherPageAreRefused)
{
    VRDocLayout& layout = NewPage();
    // m_pPage is cleared so NewPage builds a second page, then set back so the fixture closes the
    // first. layout still refers to the first page.
    VRDocFrame* pFirst = m_pPage;
    m_pPage = nullptr;
    NewPage();
    VRDocFrame* pSecond = m_pPage;
    m_pPage = pFirst;
    auto* pProjects = new wxAuiNotebook(m_pFrame);
    struct SCase
    {
        const char* szWhat;
        wxAuiNotebook* pSource;
        bool bAllowed;
    };
    const SCase aCases[] = {
        {"own notebook", layout.GetNotebook(3), true},
        {"another page's notebook", pSecond->GetLayout()->GetNotebook(0), false},
        {"the notebook of projects", pProjects, false},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szWhat);
        wxAuiNotebookEvent event(wxEVT_AUINOTEBOOK_ALLOW_DND, layout.GetNotebook(1)->GetId());
        event.SetDragSource(c.pSource);
        event.SetEventObject(layout.GetNotebook(1));
        event.Veto();
        layout.GetNotebook(1)->GetEventHandler()->ProcessEvent(event);
        EXPECT_EQ(c.bAllowed, event.IsAllowed());
    }
    // The first prompt is for the second page, which is detached and deleted here; the second is
    // for the first page when the fixture closes it.
    Prompts().AnswerMessage(wxNO);
    m_pFrame->GetSizer()->Detach(pSecond);
    delete pSecond;
    Prompts().AnswerMessage(wxNO);
}

// A suggestion's inline codes are replaced by the segment's own: the translator's memory may hold
// the same sentence marked up differently.
TEST_F(DocLayoutGui, UsedSuggestionTakesTheSourcesInlineCodes)
{
    wxArrayString asFiles, asLanguages;
    asFiles.push_back(WriteHomeFile("c.html", "<html><body><p>Hello <b>world</b>.</p></body></html>"));
    asLanguages.push_back("en");
    // Builds the page without ShowPage, adding it to the frame's sizer by hand.
    auto MakePage = [&](const wxString& sMemDoc)
    {
        m_pPage = new VRDocFrame(m_pFrame, WriteRules("rules.srx", BlankGoes::WithNextSentence), &m_manager, sMemDoc,
                                 asFiles, asLanguages, "de", -1);
        m_pFrame->GetSizer()->Add(m_pPage, 1, wxEXPAND);
        m_pFrame->Layout();
    };
    // The segment as the convertor writes it, then a memory holding it with other codes.
    MakePage(wxString());
    const wxString sSource = Source(0);
    Prompts().AnswerMessage(wxNO);
    m_pFrame->GetSizer()->Detach(m_pPage);
    delete m_pPage;
    m_pPage = nullptr;
    // The source must hold the "[<b>]" code text, or the replacements below would change nothing.
    ASSERT_NE(wxString::npos, sSource.find("[<b>]")) << sSource;
    // The memory's target uses italic codes in place of the bold ones, with the words in German.
    wxString sTarget = sSource;
    sTarget.Replace("[<b>]", "[<i>]");
    sTarget.Replace("[</b>]", "[</i>]");
    sTarget.Replace("Hello", "Hallo");
    sTarget.Replace("world", "Welt");
    CVRMemDoc* pMemDoc = m_manager.CreateMemDoc(HomePath("memory.tmx"));
    ASSERT_TRUE(pMemDoc);
    pMemDoc->AddTranslation(sSource, sTarget, "en", "de");
    ASSERT_TRUE(pMemDoc->SaveAs(HomePath("memory.tmx")));
    m_manager.ReleaseMemDoc(pMemDoc);

    MakePage(HomePath("memory.tmx"));
    // Answered before the page closes, since the test ends without closing the page itself.
    Prompts().AnswerMessage(wxNO); // the project's changes, when it closes
    ASSERT_TRUE(Layout().GetSuggestions()->GetSelectedSuggestion());
    Notify(VRDocFrame::NOTIFY_USE_SUGGESTION);
    // The codes of this page's segment (their ids are the document's own).
    wxString sExpected = Source(0);
    sExpected.Replace("Hello", "Hallo");
    sExpected.Replace("world", "Welt");
    EXPECT_EQ(sExpected, Target(0));
    EXPECT_EQ(wxString::npos, Target(0).find("<i>"));
}
// A memory whose units hold English, German, French, Italian and a British variant of the source:
// a German project's suggestions pane offers the German rows only, and the Use button, clicked,
// stores German. The project keeps the German proposals only.
TEST_F(DocLayoutGui, MultilingualMemoryOffersAndUsesTheTargetLanguageOnly)
{
    const wxString sMemory = WriteHomeFile(
        "multilingual.tmx",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><tmx version=\"1.4\"><header srclang=\"en-US\"/><body>"
        "<tu><tuv xml:lang=\"en-US\"><seg>Two.</seg></tuv><tuv xml:lang=\"it-IT\"><seg>Due.</seg></tuv>"
        "<tuv xml:lang=\"fr-FR\"><seg>Deux.</seg></tuv><tuv xml:lang=\"de-DE\"><seg>Zwei.</seg></tuv>"
        "<tuv xml:lang=\"en-GB\"><seg>Two.</seg></tuv></tu>"
        "<tu><tuv xml:lang=\"en-US\"><seg>Two!</seg></tuv><tuv xml:lang=\"fr-FR\"><seg>Deux !</seg></tuv>"
        "<tuv xml:lang=\"de-DE\"><seg>Zwei!</seg></tuv></tu></body></tmx>");
    wxArrayString asFiles, asLanguages;
    asFiles.push_back(WriteHomeFile("a.txt", "One. Two. Three."));
    // The project's source is en-US and its target de-DE; the memory also holds it-IT, fr-FR and
    // en-GB variants.
    asLanguages.push_back("en-US");
    ShowPage(new VRDocFrame(m_pFrame, WriteRules("rules.srx", BlankGoes::WithNextSentence), &m_manager, sMemory,
                            asFiles, asLanguages, "de-DE", -1));
    m_pPage->SelectSegment(1);
    Settle();

    VRSuggestedTranslationFrame* pSuggestions = Layout().GetSuggestions();
    VRGrid* pGrid = pSuggestions->GetGrid();
    std::vector<wxString> asRows;
    for (int nRow = 0; nRow < pGrid->GetNumRows(); ++nRow)
    {
        // Column 0 holds the rating and column 2 the target. Both must be string columns, or the
        // ASSERT stops the test.
        const auto* pRating = dynamic_cast<VRColumnValues<wxString>*>(pGrid->GetColumn(0));
        const auto* pTarget = dynamic_cast<VRColumnValues<wxString>*>(pGrid->GetColumn(2));
        ASSERT_TRUE(pRating && pTarget);
        asRows.push_back(pRating->GetValue(nRow) + " " + pTarget->GetValue(nRow));
    }
    // The British variant of the sentence is another language than the project's en-US: the unit is
    // found once, through the project's own tag.
    EXPECT_EQ(asRows, (std::vector<wxString>{"100 Zwei.", "75 Zwei!"}));
    EXPECT_TRUE(ScreenshotIfAsked("multilingual-suggestions"));

    // Proposals in other languages than the target's are of no use to the translator: the project
    // does not keep them.
    const tcNode* pUnit = FindTransUnit(m_pPage->GetModel().GetXLIFFDTD(), Segments()[1]);
    ASSERT_TRUE(pUnit);
    const wxString sUnit = pUnit->GenerateXML();
    for (const char* szProposal : {"<target>Zwei.</target>", "<target>Zwei!</target>"})
        EXPECT_NE(sUnit.find(szProposal), wxString::npos) << szProposal;
    for (const char* szProposal : {"<target>Due.</target>", "<target>Deux.</target>", "<target>Two.</target>"})
        EXPECT_EQ(sUnit.find(szProposal), wxString::npos) << szProposal;

    // The translator clicks Use with the best row selected.
    auto* pUse = dynamic_cast<wxWindow*>(pSuggestions->FindWindow(VRSuggestedTranslationFrame::ID_USE));
    ASSERT_TRUE(pUse);
    // A real mouse move and click. The pump between them lets the button see the pointer before it
    // is clicked.
    wxUIActionSimulator simulator;
    simulator.MouseMove(pUse->GetScreenRect().GetPosition() + pUse->GetSize() / 2);
    PumpEvents(100);
    simulator.MouseClick();
    // The click is handled asynchronously, so the test waits for segment 1's target to become
    // "Zwei.".
    EXPECT_TRUE(PumpUntil([this] { return Target(1) == "Zwei."; })) << Target(1).utf8_string();
    EXPECT_EQ(Target(0), "");
    Prompts().AnswerMessage(wxNO);
}

} // namespace

// A page as manuals write them: the translator meets its sentences and its alt text, one by one,
// and nothing without a letter; the statistics count the same.
TEST_F(DocLayoutGui, APageOffersItsSentencesAndNothingWithoutALetter)
{
    // The page mixes sentences with cells and blocks that hold no letter: a non-breaking space,
    // "42", a lone "." and an empty div. It also has an image whose alt text must be offered.
    const std::string sPage = "<html><body>\n<p>Release 1.2<br>\nFixed a crash on\nstart. Added a menu.</p>\n"
                              "<table><tr><td>&nbsp;</td><td>42</td><td>.</td>"
                              "<td><img src=\"a.png\" alt=\"Logo\"></td></tr></table>\n<div><br></div>\n"
                              "<p>Done.</p>\n</body></html>\n";
    wxArrayString asFiles, asLanguages;
    asFiles.push_back(WriteHomeFile("notes.html", sPage));
    asLanguages.push_back("en");
    ShowPage(new VRDocFrame(m_pFrame, WriteRules("rules.srx", BlankGoes::WithNextSentence), &m_manager, wxString(),
                            asFiles, asLanguages, "de", -1));
    std::vector<std::string> asShown;
    for (size_t i = 0; i < Segments().size(); ++i)
    {
        wxString sText;
        // TextOutsideCodes splits the source into runs of text between codes; "|" marks the end of
        // each non-empty run. For example, the line break inside the second sentence gives two
        // runs.
        for (const wxString& sRun : TextOutsideCodes(Source(static_cast<int>(i))))
            sText += sRun.empty() ? sRun : sRun + "|";
        asShown.push_back(sText.utf8_string());
    }
    const std::vector<std::string> asExpected = {"Release 1.2|", "Fixed a crash on|start.|", "Added a menu.|", "Logo|",
                                                 "Done.|"};
    EXPECT_EQ(asShown, asExpected);
    EXPECT_EQ(static_cast<int>(asExpected.size()), Layout().GetSourceFrame()->GetSegmentCount());

    // Round the page with "next untranslated": every offered segment once, then the first again.
    Layout().GetSourceFrame()->SelectSegment(0);
    PumpUntil([&] { return Layout().GetShownSegment() == 0; });
    // Next untranslated visits segments 1 to 4 in turn, then wraps to 0.
    for (int nExpected : {1, 2, 3, 4, 0})
    {
        Notify(VRDocFrame::NOTIFY_NEXT_UNTRANSLATED);
        EXPECT_EQ(nExpected, Layout().GetSourceFrame()->GetCurrentSegment());
    }
    CVRMemDocStatistics statistics;
    // Counts for file 0: five translatable segments and twelve words, which is 2 + 5 + 3 + 1 + 1
    // across the five offered segments.
    m_pPage->GetStatistics(&statistics, 0);
    EXPECT_EQ(static_cast<int>(asExpected.size()), statistics.GetNumTranslatableSegments());
    EXPECT_EQ(12, statistics.GetNumWords());
    EXPECT_TRUE(ScreenshotIfAsked("page-sentences"));
    Prompts().AnswerMessage(wxNO);
}
