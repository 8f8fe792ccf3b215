// The project commands' keys, pressed as real key events while the translation editor has the
// keyboard focus: the program's own catalog gives the menus their accelerators, and the editor must
// let them through to the menus; and the editor's own deletion keys over a target that holds codes.
#include "tests/gui/ProgramWindowTest.h"
#include "tests/harness/ChildProcess.h"
#include "tests/harness/Clipboard.h"
#include "tests/harness/Screenshot.h"
#include "tests/harness/TestFiles.h"
#include "tests/harness/Xdotool.h"
#include "tests/workspace/ProjectFixtures.h"
#include "varnak/include/tcDocument.h"
#include "workspace/VRDocFrame.h"
#include "workspace/VRDocLayout.h"
#include "Shared/HTMLPreview.h"
#include "workspace/SegmentXML.h"
#include "workspace/VRPreviewPanel.h"
#include "workspace/VRAttributeSelector.h"
#include "workspace/VRDocSplitter.h"
#include "workspace/VRSourceFrame.h"
#include "workspace/VRSegmentEditor.h"
#include "workspace/VRSuggestedTranslationFrame.h"
#include "workspace/VRTranslationFrame.h"

#include <wx/accel.h>
#include <wx/arrstr.h>
#include <wx/html/htmlwin.h>
#include <wx/menu.h>
#include <wx/stc/stc.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace
{
class CommandKeys : public ProgramWindowTest
{
protected:
    void SetUp() override
    {
        ProgramWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        ShowMainWindow();
    }

    CVRDocSplitter* Notebook() { return m_pFrame->GetDocSplitter(); }
    VRSegmentEditor* Editor() { return Notebook()->GetCurrentDoc()->GetLayout()->GetTranslationFrame()->GetEditor(); }

    void Open(const wxString& sProject)
    {
        Prompts().AnswerFile(sProject);
        Command(ID_PROJECT_OPEN);
        ASSERT_TRUE(Notebook()->GetCurrentDoc());
        Prompts().VerifyAndClear();
    }

    // Gives the editor the keyboard focus as a click would: without a window manager the keys go
    // to the window under the pointer.
    void FocusEditor()
    {
        VRSegmentEditor* pEditor = Editor();
        // A progress window that closed leaves no window active when no window manager gives the
        // activation back.
        m_pFrame->Raise();
        pEditor->SetFocus();
        m_simulator.MouseMove(pEditor->GetScreenRect().GetPosition() + wxPoint(20, 10));
        ASSERT_TRUE(PumpUntil([pEditor] { return wxWindow::FindFocus() == pEditor; })) << "the editor has no focus";
    }

    // Presses Ctrl + cKey with the editor focused; true when fnDone holds afterwards.
    bool PressInEditor(char cKey, const std::function<bool()>& fnDone)
    {
        FocusEditor();
        if (HasFatalFailure())
            return false;
        m_simulator.Char(cKey, wxMOD_CONTROL);
        return PumpUntil(fnDone);
    }

    // Presses keys (xdotool names, "ctrl+shift+Down") with the editor focused, at a person's pace,
    // while events and timers go on. The simulator sends no Shift on this display.
    bool KeysInEditor(const std::vector<std::string>& asKeys)
    {
        FocusEditor();
        if (HasFatalFailure())
            return false;
        std::vector<std::string> asArgs{"key", "--delay", "80"};
        asArgs.insert(asArgs.end(), asKeys.begin(), asKeys.end());
        ChildProcess xdotool("/usr/bin/xdotool", asArgs, {});
        const bool bEnded = xdotool.Started() && PumpUntil([&xdotool] { return !xdotool.IsRunning(); }, 30000);
        PumpEvents(100);
        return bEnded && xdotool.ExitCode() == 0;
    }

    wxUIActionSimulator m_simulator;
};

TEST_F(CommandKeys, TheProjectCommandsAnswerTheirKeysWhileTheEditorHasTheFocus)
{
    const struct
    {
        int nID;
        int nKey;
    } aAccelerators[] = {
        {ID_PROJECT_NEW, 'N'},  {ID_PROJECT_OPEN, 'O'}, {ID_PROJECT_CLOSE, 'W'},
        {ID_PROJECT_SAVE, 'S'}, {ID_PROJECT_EXIT, 'Q'},
    };
    for (const auto& accelerator : aAccelerators)
    {
        wxMenuItem* pItem = m_pFrame->GetMenuBar()->FindItem(accelerator.nID);
        ASSERT_TRUE(pItem);
        const std::unique_ptr<wxAcceleratorEntry> pEntry(pItem->GetAccel());
        ASSERT_TRUE(pEntry) << pItem->GetItemLabel().utf8_string();
        EXPECT_EQ(pEntry->GetFlags(), wxACCEL_CTRL) << pItem->GetItemLabel().utf8_string();
        EXPECT_EQ(pEntry->GetKeyCode(), accelerator.nKey) << pItem->GetItemLabel().utf8_string();
    }

    const wxString sProject = MakeSavedProject("keys", 1);
    ASSERT_NO_FATAL_FAILURE(Open(sProject));
    ASSERT_NO_FATAL_FAILURE(FocusEditor());
    // Saved at once after the last key: the text the commit timer has not stored yet goes too.
    ASSERT_TRUE(m_simulator.Text("Hallo Welt"));
    ASSERT_TRUE(PressInEditor('s', [&] { return ReadBytes(sProject).find("Hallo Welt") != std::string::npos; }))
        << "editor: " << Editor()->GetText().utf8_string() << "\n"
        << ReadBytes(sProject);
    EXPECT_EQ(Editor()->GetText(), "Hallo Welt") << "the key typed nothing";
    EXPECT_FALSE(Notebook()->GetCurrentDoc()->GetDocument()->IsDirty());
    EXPECT_TRUE(ScreenshotIfAsked("keys-saved"));

    Dialogs().Expect("new project", AnswerWith(wxID_CANCEL));
    EXPECT_TRUE(PressInEditor('n', [&] { return Dialogs().Pending() == 0; })) << "Ctrl+N";
    Prompts().AnswerFile(wxString());
    EXPECT_TRUE(PressInEditor('o', [&] { return !Prompts().Calls().empty(); })) << "Ctrl+O";
    Prompts().VerifyAndClear();
    EXPECT_EQ(Notebook()->GetNumDocs(), 1);
    EXPECT_TRUE(PressInEditor('w', [&] { return Notebook()->GetNumDocs() == 0; })) << "Ctrl+W";

    ASSERT_NO_FATAL_FAILURE(Open(sProject));
    EXPECT_EQ(Editor()->GetText(), "Hallo Welt");
    EXPECT_TRUE(PressInEditor('q', [&] { return !m_pFrame; })) << "Ctrl+Q";
    EXPECT_TRUE(Prompts().Calls().empty()) << "a saved project closes without a question";
}

// A translator's round through a file by keys alone, the editor keeping the focus: moving, moving to
// untranslated segments, using a suggestion, confirming, copying the source.
TEST_F(CommandKeys, ThePanesCommandsAnswerTheirKeysWhileTheEditorHasTheFocus)
{
    const std::string sBody =
        "<body>"
        "<trans-unit id=\"1\"><source>One.</source>"
        "<alt-trans match-quality=\"100\"><source>One.</source><target>Eins.</target></alt-trans></trans-unit>"
        "<trans-unit id=\"2\"><source>Two.</source><target>Zwei.</target></trans-unit>"
        "<trans-unit id=\"3\"><source>Three.</source></trans-unit>"
        "<trans-unit id=\"4\"><source>Four.</source></trans-unit>"
        "</body>";
    ASSERT_NO_FATAL_FAILURE(Open(WriteHomeFile("round.xlf", ProjectXML(sBody, WriteMemory().utf8_string()))));
    VRDocFrame* pPage = Notebook()->GetCurrentDoc();
    VRSourceFrame* pSource = pPage->GetLayout()->GetSourceFrame();
    VRTranslationFrame* pTranslation = pPage->GetLayout()->GetTranslationFrame();
    const SXLIFFDTD& dtd = pPage->GetModel().GetXLIFFDTD();
    auto target = [&](int i) { return GetTargetXML(dtd, pPage->GetSegments()[static_cast<size_t>(i)]).utf8_string(); };
    auto state = [&](int i)
    {
        tcNode* pTarget = nullptr;
        GetTargetXML(dtd, pPage->GetSegments()[static_cast<size_t>(i)], &pTarget);
        return pTarget ? pTarget->GetAttributeDisplayAsString(dtd.m_pTargetStateAttr).utf8_string() : "(no target)";
    };

    const struct
    {
        const char* szKeys;
        int nCurrent;
    } aMoves[] = {
        {"ctrl+Down", 1},
        {"ctrl+Down", 2},
        {"ctrl+Up", 1},
        // Segment 1 has a translation: the untranslated moves pass it, both ways, wrapping.
        {"ctrl+shift+Up", 0},
        {"ctrl+shift+Down", 2},
        {"ctrl+shift+Down", 3},
        {"ctrl+shift+Down", 0},
    };
    for (const auto& move : aMoves)
    {
        SCOPED_TRACE(move.szKeys);
        ASSERT_TRUE(KeysInEditor({move.szKeys}));
        EXPECT_EQ(pSource->GetCurrentSegment(), move.nCurrent);
        EXPECT_EQ(pTranslation->GetSourceNode(), pPage->GetSegments()[static_cast<size_t>(move.nCurrent)]);
        EXPECT_EQ(wxWindow::FindFocus(), Editor()) << "the key took the focus from the editor";
    }

    ASSERT_TRUE(KeysInEditor({"ctrl+shift+m"}));
    EXPECT_EQ(target(0), "Eins.");
    EXPECT_EQ(state(0), "translated");
    ASSERT_TRUE(KeysInEditor({"ctrl+Return"}));
    EXPECT_EQ(state(0), "final");
    EXPECT_EQ(pTranslation->GetStateSelector()->GetStringSelection(), "final");

    // Typed and confirmed at once: the key stores the text first, into the segment it was typed in.
    ASSERT_TRUE(KeysInEditor({"ctrl+shift+Down"}));
    ASSERT_EQ(pSource->GetCurrentSegment(), 2);
    ASSERT_TRUE(m_simulator.Text("Drei"));
    ASSERT_TRUE(KeysInEditor({"ctrl+Return", "ctrl+shift+Down"}));
    EXPECT_EQ(target(2), "Drei");
    EXPECT_EQ(state(2), "final");
    ASSERT_EQ(pSource->GetCurrentSegment(), 3);
    // Confirming a segment with nothing to confirm changes nothing.
    ASSERT_TRUE(KeysInEditor({"ctrl+Return"}));
    EXPECT_EQ(state(3), "(no target)");
    ASSERT_TRUE(KeysInEditor({"ctrl+shift+Insert"}));
    EXPECT_EQ(target(3), "Four.");
    EXPECT_EQ(state(3), "needs-adaptation");
    ASSERT_TRUE(KeysInEditor({"ctrl+KP_Enter"}));
    EXPECT_EQ(state(3), "final");
    EXPECT_TRUE(ScreenshotIfAsked("pane-keys"));

    // The keys are named where the buttons are.
    const struct
    {
        wxWindow* pPane;
        int nId;
        const char* szKey;
    } aTips[] = {
        {pSource, VRSourceFrame::ID_NEXT, "(Ctrl+Down)"},
        {pSource, VRSourceFrame::ID_PREVIOUS, "(Ctrl+Up)"},
        {pSource, VRSourceFrame::ID_NEXT_UNTRANSLATED, "(Ctrl+Shift+Down)"},
        {pSource, VRSourceFrame::ID_PREVIOUS_UNTRANSLATED, "(Ctrl+Shift+Up)"},
        {pSource, VRSourceFrame::ID_COPY_SOURCE, "(Ctrl+Shift+Insert)"},
        {pPage->GetLayout()->GetSuggestions(), VRSuggestedTranslationFrame::ID_USE, "(Ctrl+Shift+M)"},
    };
    for (const auto& tip : aTips)
    {
        wxWindow* pButton = nullptr;
        for (wxWindow* pChild : tip.pPane->GetChildren())
            if (pChild->GetId() == tip.nId)
                pButton = pChild;
        ASSERT_TRUE(pButton) << tip.szKey;
        EXPECT_TRUE(pButton->GetToolTipText().EndsWith(tip.szKey)) << pButton->GetToolTipText().utf8_string();
    }
    // The state selector names every key that changed the state above, each on a line of its own,
    // and none of the keys that only move.
    const wxArrayString asStateTip = wxSplit(pTranslation->GetStateSelector()->GetToolTipText(), '\n');
    for (const char* szKeys : {"Ctrl+Enter, Ctrl+Num Enter: ", "Ctrl+Shift+M: ", "Ctrl+Shift+Insert: "})
    {
        int nLines = 0;
        for (const wxString& sLine : asStateTip)
            nLines += sLine.StartsWith(szKeys) ? 1 : 0;
        EXPECT_EQ(nLines, 1) << szKeys << " in:\n" << wxJoin(asStateTip, '\n').utf8_string();
    }
    for (const char* szKey : {"Down", "Up"})
        EXPECT_FALSE(wxJoin(asStateTip, '\n').Contains(szKey)) << szKey;
    if (std::getenv("LINTRADO_SCREENSHOT_DIR"))
    {
        // The tip as the pointer resting on the selector shows it.
        const wxPoint selector = pTranslation->GetStateSelector()->GetScreenRect().GetPosition();
        m_simulator.MouseMove(selector + wxPoint(20, 8));
        PumpEvents(300);
        m_simulator.MouseMove(selector + wxPoint(22, 9));
        PumpEvents(1500);
        EXPECT_TRUE(ScreenshotIfAsked("state-tip"));
    }

    Prompts().AnswerMessage(wxNO); // the memory's new pairs
    Prompts().AnswerMessage(wxNO); // the project
    Command(ID_PROJECT_CLOSE);
    EXPECT_EQ(Notebook()->GetNumDocs(), 0);
}

// A saved project "sName.xlf" of one HTML page holding sBody, in English into German; returns its path.
wxString MakeSavedPageProject(const std::string& sName, const std::string& sBody)
{
    return MakeSavedProjectOf(sName,
                              wxArrayString(1, WriteHomeFile(sName + ".html", "<html><body>" + sBody + "</body></html>\n")));
}

// Which file stands at sPath and when it was last written; a save that writes the same bytes again
// still changes it.
std::pair<unsigned long long, long long> FileStamp(const wxString& sPath)
{
    struct stat st{};
    if (stat(sPath.fn_str(), &st) != 0)
        return {0, -1};
    return {static_cast<unsigned long long>(st.st_ino),
            static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

// The content of the first segment (mrk) in the first target of an XLIFF file's bytes; "(none)" when
// there is none.
std::string FirstTargetSegment(const std::string& sXLIFF)
{
    const size_t nTarget = sXLIFF.find("<target");
    const size_t nOpen = nTarget == std::string::npos ? nTarget : sXLIFF.find("<mrk mtype=\"seg\"", nTarget);
    const size_t nStart = nOpen == std::string::npos ? nOpen : sXLIFF.find('>', nOpen);
    const size_t nEnd = nStart == std::string::npos ? nStart : sXLIFF.find("</mrk>", nStart);
    if (nEnd == std::string::npos)
        return "(none)";
    return sXLIFF.substr(nStart + 1, nEnd - nStart - 1);
}

// A translation that keeps the source's bold code, typed as a translator types it; then each key
// that deletes, over the whole target and over a part spanning the codes: the text goes, the codes
// stay, in the project document and in the saved file, Ctrl+X leaves the text on the clipboard,
// and Ctrl+Z brings the text back.
TEST_F(CommandKeys, DeletingTheTextOfASelectionKeepsItsCodes)
{
    const wxString sProject = MakeSavedPageProject("bold", "<p>Press <b>OK</b> now.</p>");
    ASSERT_NO_FATAL_FAILURE(Open(sProject));
    VRDocFrame* pPage = Notebook()->GetCurrentDoc();
    ASSERT_EQ(pPage->GetSegments().size(), 1u);
    tcNode* pSegment = pPage->GetSegments()[0];
    const SXLIFFDTD& dtd = pPage->GetModel().GetXLIFFDTD();
    auto stored = [&] { return GetTargetXML(dtd, pSegment).utf8_string(); };
    const std::string sSource = pPage->GetLayout()->GetSourceFrame()->GetCurrentSegmentText().utf8_string();
    const size_t nBold = sSource.find("<bpt");
    const size_t nAfterBold = sSource.find("</ept>");
    ASSERT_TRUE(nBold != std::string::npos && nAfterBold != std::string::npos) << sSource;
    // The bold code pair, "OK" taken out.
    const std::string sPair = sSource.substr(nBold, nAfterBold + 6 - nBold);
    const std::string sCodes = sPair.substr(0, sPair.find("</bpt>") + 6) + sPair.substr(sPair.find("<ept"));
    const std::string sTranslation = "Bitte " + sPair + wxString::FromUTF8(" drücken.").utf8_string();
    ASSERT_EQ(sSource, "Press " + sPair + " now.");

    // The source with its codes, then its words replaced.
    ASSERT_TRUE(KeysInEditor({"ctrl+shift+Insert", "Home", "shift+ctrl+Right"}));
    ASSERT_TRUE(RunXdotool("type", {"--", "Bitte "}, 80));
    ASSERT_TRUE(KeysInEditor({"End", "BackSpace", "BackSpace", "BackSpace", "BackSpace"}));
    ASSERT_TRUE(RunXdotool("type", {"--", wxString::FromUTF8("drücken.").utf8_string()}, 80));
    ASSERT_TRUE(PumpUntil([&] { return stored() == sTranslation; })) << stored();

    // Waits for the write itself, not for other bytes: two rows can leave the same target behind.
    auto saved = [&]
    {
        const auto before = FileStamp(sProject);
        EXPECT_TRUE(KeysInEditor({"ctrl+s"}));
        EXPECT_TRUE(PumpUntil([&] { return FileStamp(sProject) != before; })) << "Ctrl+S saved nothing";
        return FirstTargetSegment(ReadBytes(sProject));
    };
    const struct
    {
        const char* szSelect;
        const char* szKey;
        std::string sStored;
        std::string sClipboard;
    } aRows[] = {
        {"ctrl+a", "Delete", sCodes, "untouched"},
        {"ctrl+a", "BackSpace", sCodes, "untouched"},
        {"ctrl+a", "ctrl+x", sCodes, wxString::FromUTF8("Bitte OK drücken.").utf8_string()},
        {"ctrl+a", "ctrl+BackSpace", sCodes, "untouched"},
        // From "Bit|te" to "drück|en.".
        {"Home Right Right Right shift+End shift+Left shift+Left shift+Left", "ctrl+x", "Bit" + sCodes + "en.",
         wxString::FromUTF8("te OK drück").utf8_string()},
    };
    for (const auto& row : aRows)
    {
        SCOPED_TRACE(std::string(row.szSelect) + ", " + row.szKey);
        ASSERT_TRUE(SetClipboardText("untouched"));
        std::vector<std::string> asKeys;
        for (const wxString& sKey : wxSplit(row.szSelect, ' '))
            asKeys.push_back(sKey.utf8_string());
        asKeys.push_back(row.szKey);
        ASSERT_TRUE(KeysInEditor(asKeys));
        EXPECT_TRUE(PumpUntil([&] { return stored() == row.sStored; })) << stored();
        EXPECT_EQ(saved(), row.sStored);
        EXPECT_EQ(ClipboardText(), row.sClipboard);
        if (row.szKey == std::string("Delete"))
        {
            EXPECT_TRUE(ScreenshotIfAsked("keys-codes-kept"));
        }
        ASSERT_TRUE(KeysInEditor({"ctrl+z"}));
        EXPECT_TRUE(PumpUntil([&] { return stored() == sTranslation; })) << stored();
    }
    EXPECT_EQ(saved(), sTranslation);
    Command(ID_PROJECT_CLOSE);
    EXPECT_EQ(Notebook()->GetNumDocs(), 0);
    EXPECT_TRUE(Prompts().Calls().empty()) << "a saved project closes without a question";
}

// The text the current page's preview panel shows; empty when it shows no HTML view or text.
wxString PreviewText(VRDocFrame* pPage)
{
    wxWindow* pHosted = pPage->GetLayout()->GetPreviewPanel()->GetPreviewWindow();
    if (!pHosted || !pHosted->IsShown())
        return wxString();
    if (auto* pText = dynamic_cast<wxStyledTextCtrl*>(pHosted))
        return pText->GetText();
    if (auto* pView = dynamic_cast<VRHTMLWindow*>(pHosted))
        pHosted = pView->GetHTMLWindow() ? pView->GetHTMLWindow()->GetWindow() : nullptr;
    auto* pHtml = dynamic_cast<wxHtmlWindow*>(pHosted);
    return pHtml ? pHtml->ToText() : wxString();
}

// Pages of one kind of document share one preview window: the page that comes to the front again
// shows its own file, not the other page's.
TEST_F(CommandKeys, APageBroughtBackShowsItsOwnPreview)
{
    ASSERT_NO_FATAL_FAILURE(Open(MakeSavedProject("first", 1)));
    ASSERT_NO_FATAL_FAILURE(Open(MakeSavedProject("second", 1)));
    ASSERT_EQ(Notebook()->GetNumDocs(), 2);
    EXPECT_TRUE(PumpUntil([&] { return PreviewText(Notebook()->GetCurrentDoc()).Contains("second-1.txt"); }))
        << PreviewText(Notebook()->GetCurrentDoc()).utf8_string();
    for (const char* szName : {"first-1.txt", "second-1.txt"})
    {
        SCOPED_TRACE(szName);
        Notebook()->SetSelection(Notebook()->GetSelection() == 0 ? 1 : 0);
        EXPECT_TRUE(PumpUntil([&] { return PreviewText(Notebook()->GetCurrentDoc()).Contains(szName); }))
            << PreviewText(Notebook()->GetCurrentDoc()).utf8_string();
    }
}
} // namespace
