/*
 * Tests VRSegmentEditor, the control where a segment is typed, with its inline codes kept whole.
 * Each test puts an editor in a small frame and drives it through synthesized key, dwell and drag
 * events or direct control calls, then reads back the segment XML, caret, styles or tip window.
 * The checks cover styling right after a load, edits that touch codes, undo across loads and
 * replacements, carets set inside a code, the read-only look, tag tips and drags. A derived
 * fixture first starts a real window manager, so the keyboard focus and real pointer moves behave
 * as on a desktop.
 */
#include "workspace/VRSegmentEditor.h"

#include "workspace/SegmentTagTip.h"

#include "tests/harness/ChildProcess.h"
#include "tests/harness/GuiTest.h"
#include "tests/harness/Screenshot.h"
#include "tests/harness/TempHome.h"

#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace
{
// Codes as stored, with their native markup in CDATA; BREAK has no id attribute, unlike the
// others.
const wxString BOLD = "<bpt id=\"1\" ctype=\"bold\"><![CDATA[<b>]]></bpt>";
const wxString BOLD_END = "<ept id=\"1\"><![CDATA[</b>]]></ept>";
const wxString BREAK = "<ph><![CDATA[<br/>]]></ph>";
const wxString ITALIC = "<it id=\"2\" pos=\"open\" ctype=\"italic\"><![CDATA[<i>]]></it>";

class SegmentEditorGui : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // A fixed frame at the screen origin, so tip widths and pointer positions do not depend on
        // a window size chosen elsewhere.
        m_pFrame = new wxFrame(nullptr, wxID_ANY, "Segment", wxPoint(0, 0), wxSize(600, 160));
        m_pEditor = new VRSegmentEditor(m_pFrame, wxID_ANY);
        auto* pSizer = new wxBoxSizer(wxVERTICAL);
        pSizer->Add(m_pEditor, 1, wxEXPAND);
        m_pFrame->SetSizer(pSizer);
        m_pFrame->Show();
        // Positions turn into points and tips open only on a shown control, so events are pumped
        // until the editor is on screen.
        ASSERT_TRUE(PumpUntil([&]() { return m_pEditor->IsShownOnScreen(); }));
    }

    // Typing one character, through the path a key press takes.
    void Type(wchar_t c)
    {
        // Both the key code and the Unicode character are set, and the event goes through the
        // editor's own handler chain, so any char handling the editor binds sees it as a real key
        // press.
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = c;
        event.m_uniChar = c;
        event.SetEventObject(m_pEditor);
        m_pEditor->GetEventHandler()->ProcessEvent(event);
    }

    // The notice the control sends when the pointer starts or stops resting over nPos (-1: no text).
    void Dwell(wxEventType type, int nPos)
    {
        // The position may be -1 for "no text"; the point is then taken at position 0, because a
        // point needs a valid position, while the event still carries -1.
        wxStyledTextEvent event(type, m_pEditor->GetId());
        event.SetEventObject(m_pEditor);
        event.SetPosition(nPos);
        event.SetX(m_pEditor->PointFromPosition(std::max(nPos, 0)).x);
        event.SetY(m_pEditor->PointFromPosition(std::max(nPos, 0)).y);
        m_pEditor->GetEventHandler()->ProcessEvent(event);
    }

    // The byte position of sPart in the editor's text, as the control counts positions.
    int Find(const wxString& sPart) const
    {
        // GetTextRaw gives the UTF-8 bytes the control counts positions in; a part that is not
        // found gives npos, cast to -1.
        const wxCharBuffer bytes = m_pEditor->GetTextRaw();
        return static_cast<int>(std::string(bytes.data(), bytes.length()).find(sPart.utf8_string()));
    }

    wxFrame* m_pFrame = nullptr;
    VRSegmentEditor* m_pEditor = nullptr;
};

TEST_F(SegmentEditorGui, ALoadedSegmentIsStyledAsTheLexerSaysBeforeAnyPaint)
{
    // Two-, three- and four-byte UTF-8 characters sit between codes, so a style one byte off would
    // show up.
    const wxString sText = wxString::FromUTF8("Grüße ") + BOLD + wxString::FromUTF8("日本語") + BOLD_END + " " + BREAK +
                           wxString::FromUTF8(" 🌴 ") + ITALIC + "<sub ctype=\"x\">in</sub> end";
    m_pEditor->LoadSegment(sText);
    const wxCharBuffer bytes = m_pEditor->GetTextRaw();
    const std::string sBytes(bytes.data(), bytes.length());
    // Styled up to the last byte straight after the load, with no paint in between.
    ASSERT_EQ(m_pEditor->GetEndStyled(), static_cast<int>(sBytes.size()));
    const std::string sStyles = tLexSegmentStyles(sBytes, 0, static_cast<int>(sBytes.size()));
    // Each byte must carry the style the segment lexer gives it.
    for (size_t i = 0; i < sBytes.size(); ++i)
        ASSERT_EQ(m_pEditor->GetStyleAt(static_cast<int>(i)), sStyles[i]) << "byte " << i;
    EXPECT_EQ(m_pEditor->GetCurrentPos(), 0);
    EXPECT_TRUE(ScreenshotIfAsked("segment-editor"));
}

TEST_F(SegmentEditorGui, EditsCannotDamageATag)
{
    const wxString sText = "ab " + BOLD + "cd" + BREAK + " ef";
    const struct
    {
        const char* szWhat;
        std::function<void()> fnEdit;
    } aCases[] = {
        {"backspace after a marker",
         [&]()
         {
             m_pEditor->GotoPos(Find("cd"));
             m_pEditor->CmdKeyExecute(wxSTC_CMD_DELETEBACK);
         }},
        {"delete before a marker",
         [&]()
         {
             m_pEditor->GotoPos(Find("<bpt") - kSegmentMarkBytes);
             m_pEditor->CmdKeyExecute(wxSTC_CMD_CLEAR);
         }},
        {"cut across a marker",
         [&]()
         {
             // From byte 1 to one past the start of "cd": "b ", the whole bold code with its
             // marks, and "c".
             m_pEditor->SetSelection(1, Find("cd") + 1);
             m_pEditor->Cut();
         }},
        {"select all and type",
         [&]()
         {
             m_pEditor->SelectAll();
             Type('x');
         }},
        {"replace a selected tag",
         [&]()
         {
             // Exactly the bold code with its open and close marks.
             m_pEditor->SetSelection(Find("<bpt") - kSegmentMarkBytes, Find("cd"));
             m_pEditor->ReplaceSelection("zz");
         }},
        {"overtype a marker",
         [&]()
         {
             // Overtype is set back afterwards, so the editor leaves this case in insert mode.
             m_pEditor->SetOvertype(true);
             m_pEditor->GotoPos(Find("<ph") - kSegmentMarkBytes);
             Type('x');
             m_pEditor->SetOvertype(false);
         }},
    };
    for (const auto& c : aCases)
    {
        // Reloaded for each case, so one edit never builds on another.
        m_pEditor->LoadSegment(sText);
        c.fnEdit();
        const wxString sAfter = m_pEditor->GetSegmentXML();
        // Only the codes are checked; the text around them may change as the edit wants.
        EXPECT_NE(sAfter.find(BOLD), wxString::npos) << c.szWhat << ": " << sAfter;
        EXPECT_NE(sAfter.find(BREAK), wxString::npos) << c.szWhat << ": " << sAfter;
    }
}

TEST_F(SegmentEditorGui, UndoNeverCrossesALoad)
{
    m_pEditor->LoadSegment("first");
    EXPECT_FALSE(m_pEditor->CanUndo());
    m_pEditor->GotoPos(5);
    Type('!');
    EXPECT_EQ(m_pEditor->GetSegmentXML(), "first!");
    EXPECT_TRUE(m_pEditor->CanUndo());

    m_pEditor->LoadSegment("second " + BREAK);
    // The load dropped the edit's history, so the Undo below changes nothing.
    EXPECT_FALSE(m_pEditor->CanUndo());
    m_pEditor->Undo();
    EXPECT_EQ(m_pEditor->GetSegmentXML(), "second " + BREAK);

    // Replacing the segment is the user's step: one undo brings the text back.
    m_pEditor->ReplaceSegment("third " + BOLD);
    // The code is already styled right after the replace, with no paint in between.
    EXPECT_EQ(m_pEditor->GetStyleAt(Find("<bpt")), 2) << "styled at once";
    ASSERT_TRUE(m_pEditor->CanUndo());
    m_pEditor->Undo();
    EXPECT_EQ(m_pEditor->GetSegmentXML(), "second " + BREAK);
    // The one undo also brings the history back to empty, as it was after the load.
    EXPECT_FALSE(m_pEditor->CanUndo());
}

TEST_F(SegmentEditorGui, ACaretSetInsideATagLandsAfterIt)
{
    const wxString sText = "ab" + BREAK + BOLD + "cd";
    const struct
    {
        const char* szSetter;
        std::function<void(int)> fnSet;
    } aCases[] = {
        {"SetCurrentPos and SetAnchor",
         [&](int n)
         {
             m_pEditor->SetCurrentPos(n);
             m_pEditor->SetAnchor(n);
         }},
        {"GotoPos", [&](int n) { m_pEditor->GotoPos(n); }},
        {"SetEmptySelection", [&](int n) { m_pEditor->SetEmptySelection(n); }},
        {"SetSelection", [&](int n) { m_pEditor->SetSelection(n, n); }},
        {"SetInsertionPoint", [&](int n) { m_pEditor->SetInsertionPoint(n); }},
        {"SetSelectionStart and End",
         [&](int n)
         {
             m_pEditor->SetSelectionStart(n);
             m_pEditor->SetSelectionEnd(n);
         }},
    };
    for (const auto& c : aCases)
    {
        // Inside the first tag: the caret lands after it, between the two tags.
        m_pEditor->LoadSegment(sText);
        // Two mark widths before the bold code's XML, back over its open mark and the gap that
        // parts two touching codes: just after the break's close mark.
        const int nAfter = Find(BOLD) - 2 * kSegmentMarkBytes;
        // Five bytes into "<ph", inside the break's XML.
        c.fnSet(Find("<ph") + 5);
        EXPECT_EQ(m_pEditor->GetCurrentPos(), nAfter) << c.szSetter;
        EXPECT_EQ(m_pEditor->GetAnchor(), nAfter) << c.szSetter;
        Type('Z');
        // The typed letter falls between the two codes, not inside either.
        EXPECT_EQ(m_pEditor->GetSegmentXML(), "ab" + BREAK + "Z" + BOLD + "cd") << c.szSetter;
    }

    // Places beside a tag are kept.
    m_pEditor->LoadSegment(sText);
    // 0, 1 and 2 lie before the break's open mark; Find("cd") lies after the bold close mark, and
    // Find("cd") + 2 is the end of the text.
    for (int n : {0, 1, 2, Find("cd"), Find("cd") + 2})
    {
        m_pEditor->GotoPos(n);
        EXPECT_EQ(m_pEditor->GetCurrentPos(), n);
    }
}

TEST_F(SegmentEditorGui, AReadOnlyEditorRefusesTypingAndShowsNoCaret)
{
    // The button-face colour is what the read-only look uses for the caret and the backgrounds.
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    m_pEditor->SetReadOnly(true);
    m_pEditor->LoadSegment("fixed " + BREAK);
    EXPECT_EQ(m_pEditor->GetSegmentXML(), "fixed " + BREAK) << "a load works while read-only";
    EXPECT_TRUE(m_pEditor->GetReadOnly());
    m_pEditor->GotoPos(2);
    Type('x');
    EXPECT_EQ(m_pEditor->GetSegmentXML(), "fixed " + BREAK);
    // The I-beam asked for is replaced by the standard arrow while read-only.
    m_pEditor->SetCursor(wxCursor(wxCURSOR_IBEAM));
    EXPECT_TRUE(m_pEditor->GetCursor().IsSameAs(*wxSTANDARD_CURSOR));
    // The caret is drawn in the background colour, so it cannot be seen.
    EXPECT_EQ(m_pEditor->GetCaretForeground(), face);
    for (int nStyle : {0, 1, 2, 13, 18, wxSTC_STYLE_DEFAULT})
        EXPECT_EQ(m_pEditor->StyleGetBackground(nStyle), face) << "style " << nStyle;

    m_pEditor->SetReadOnly(false);
    // Editable again, it looks like one that never was read-only.
    auto* pNeverReadOnly = new VRSegmentEditor(m_pFrame, wxID_ANY);
    for (int nStyle : {0, 1, 2, 11, 12, 13, 17, 18, wxSTC_STYLE_DEFAULT, wxSTC_STYLE_LINENUMBER})
        EXPECT_EQ(m_pEditor->StyleGetBackground(nStyle), pNeverReadOnly->StyleGetBackground(nStyle))
            << "style " << nStyle;
    m_pEditor->SetCursor(wxCursor(wxCURSOR_IBEAM));
    EXPECT_FALSE(m_pEditor->GetCursor().IsSameAs(*wxSTANDARD_CURSOR));
    EXPECT_EQ(m_pEditor->GetCaretForeground(), *wxBLACK);
    EXPECT_EQ(m_pEditor->StyleGetBackground(1), wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    m_pEditor->GotoPos(2);
    Type('x');
    // The caret stays at byte 2, after "fi", so the x lands there: "fi" + "x" + "xed" gives
    // "fixxed".
    EXPECT_EQ(m_pEditor->GetSegmentXML(), "fixxed " + BREAK);

    // Made read-only from the start, the editor is so before anything is shown.
    auto* pReadOnly = new VRSegmentEditor(m_pFrame, wxID_ANY, "given", true);
    EXPECT_TRUE(pReadOnly->GetReadOnly());
    EXPECT_EQ(pReadOnly->StyleGetBackground(1), face);
    EXPECT_EQ(pReadOnly->GetSegmentXML(), "given");
}

TEST_F(SegmentEditorGui, ADwellOverABoldCodeShowsItsTypeAndNothingElseDoes)
{
    m_pEditor->LoadSegment("a " + BOLD + "b" + BREAK + ITALIC + " c");
    const struct
    {
        const char* szWhere;
        int nPos;
    } aNoTip[] = {
        {"plain text", Find("b<ph")},
        {"a ph marker", Find("<ph") + 1},
        {"an it marker, even with a ctype", Find("<it") + 1},
        {"no text", -1},
    };
    // None of these places opens a tip: plain text, a ph marker, an it marker that has a ctype,
    // and no text at all.
    for (const auto& c : aNoTip)
    {
        Dwell(wxEVT_STC_DWELLSTART, c.nPos);
        EXPECT_EQ(m_pEditor->GetTipWindow(), nullptr) << c.szWhere;
    }

    // One byte into "<bpt", inside the bold code.
    Dwell(wxEVT_STC_DWELLSTART, Find("<bpt") + 1);
    ASSERT_NE(m_pEditor->GetTipWindow(), nullptr);
    EXPECT_EQ(m_pEditor->GetTipText(), "bold");
    Dwell(wxEVT_STC_DWELLEND, Find("<bpt") + 1);
    EXPECT_EQ(m_pEditor->GetTipWindow(), nullptr);

    // Destroying the editor with its tip open leaves nothing behind.
    Dwell(wxEVT_STC_DWELLSTART, Find("</bpt>"));
    ASSERT_NE(m_pEditor->GetTipWindow(), nullptr);
    // The editor is destroyed with its tip open; when only one top-level window is left, the tip
    // went with it.
    m_pEditor->Destroy();
    m_pEditor = nullptr;
    EXPECT_TRUE(PumpUntil([]() { return wxTopLevelWindows.GetCount() == 1; }));
}

TEST_F(SegmentEditorGui, ALongTypeBreaksIntoLinesNoWiderThanTheTip)
{
    // A type with spaces that is too long for one 100-pixel line.
    const wxString sType = "x-a rather long type of inline code";
    m_pEditor->LoadSegment("a <bpt id=\"1\" ctype=\"" + sType + "\">code</bpt> b");
    Dwell(wxEVT_STC_DWELLSTART, Find("<bpt") + 1);
    ASSERT_NE(m_pEditor->GetTipWindow(), nullptr);
    EXPECT_EQ(m_pEditor->GetTipText(), sType);
    const std::vector<wxString>& asLines = m_pEditor->GetTipWindow()->GetLines();
    ASSERT_GT(asLines.size(), 1u);
    wxString sJoined;
    for (const wxString& sLine : asLines)
    {
        // Each line is at most 100 pixels wide; the window, checked below, may be up to 8 pixels
        // wider.
        EXPECT_LE(m_pEditor->GetTipWindow()->GetTextExtent(sLine).x, 100) << sLine;
        // Joined with single spaces, the lines give back the type: breaks fall only at spaces and
        // no word is lost.
        sJoined += (sJoined.empty() ? "" : " ") + sLine;
    }
    EXPECT_EQ(sJoined, sType);
    EXPECT_LE(m_pEditor->GetTipWindow()->GetSize().x, 100 + 8);
}

TEST_F(SegmentEditorGui, DraggingASelectionThatHoldsATagIsRefused)
{
    m_pEditor->LoadSegment("ab " + BOLD + "cd");
    auto startDrag = [&]()
    {
        // A start-drag event that carries the selected text; the editor's handler refuses the drag
        // by emptying that text.
        wxStyledTextEvent event(wxEVT_STC_START_DRAG, m_pEditor->GetId());
        event.SetEventObject(m_pEditor);
        event.SetDragText(m_pEditor->GetSelectedText());
        m_pEditor->GetEventHandler()->ProcessEvent(event);
        return event.GetDragText();
    };
    // "ab" holds no code, so its drag goes ahead; the next selection covers the bold code and is
    // emptied.
    m_pEditor->SetSelection(0, 2);
    EXPECT_EQ(startDrag(), "ab");
    m_pEditor->SetSelection(1, Find("cd") + 1);
    EXPECT_EQ(startDrag(), "");
}

// The editor on a display where a window manager runs, as on a user's desktop: the manager hands out
// the keyboard focus, so a window that takes it keeps the keys from the editor.
class SegmentEditorWithWindowManager : public SegmentEditorGui
{
protected:
    void SetUp() override
    {
        // The test needs openbox installed and fails at once without it.
        const std::filesystem::path openbox = "/usr/bin/openbox";
        ASSERT_TRUE(std::filesystem::exists(openbox)) << "no window manager; tools/deps.sh installs openbox";
        // Started before the frame, so that it manages it; it runs the start command once it is up.
        const std::filesystem::path ready = TempHomeListener::Current() / "window-manager-ready";
        m_pWindowManager = std::make_unique<ChildProcess>(
            openbox, std::vector<std::string>{"--sm-disable", "--startup", "touch " + ready.string()},
            std::vector<std::string>{});
        // Polled for up to 20000 ms before the frame is made.
        ASSERT_TRUE(WaitFor([&]() { return std::filesystem::exists(ready); }, 20000)) << "openbox did not start";
        SegmentEditorGui::SetUp();
        // An active frame means the window manager has handed it the focus.
        ASSERT_TRUE(PumpUntil([&]() { return m_pFrame->IsActive(); })) << "the window manager gave no focus";
    }

    void TearDown() override
    {
        SegmentEditorGui::TearDown();
        m_pWindowManager.reset();
    }

    std::unique_ptr<ChildProcess> m_pWindowManager;
};

TEST_F(SegmentEditorWithWindowManager, KeysTypedWhileATagTipShowsReachTheEditorAndTheFirstClosesTheTip)
{
    m_pEditor->LoadSegment("ab " + BOLD + "cd");
    m_pEditor->SetFocus();
    ASSERT_TRUE(PumpUntil([&]() { return wxWindow::FindFocus() == m_pEditor; }));
    // The caret between "c" and "d".
    m_pEditor->GotoPos(Find("cd") + 1);

    // The pointer rests on the marker until the tip shows, at the pointer. The window manager may still
    // be placing and sizing the frame: the pointer follows the marker.
    wxUIActionSimulator simulator;
    const int nMarker = Find("<bpt") + 1;
    // Recomputed on every pump, because the manager may still be moving the frame: two pixels
    // right of the marker's start, half a line down.
    auto markerOnScreen = [&]() {
        return m_pEditor->ClientToScreen(m_pEditor->PointFromPosition(nMarker) +
                                         wxPoint(2, m_pEditor->TextHeight(0) / 2));
    };
    wxPoint ptRest;
    ASSERT_TRUE(PumpUntil(
        [&]()
        {
            // The pointer moves only when the marker's point has changed, so it rests and a dwell
            // can start; ptRest starts at (0, 0).
            if (markerOnScreen() != ptRest)
            {
                ptRest = markerOnScreen();
                simulator.MouseMove(ptRest);
            }
            return m_pEditor->GetTipWindow() != nullptr;
        },
        10000))
        << "no tip";
    EXPECT_EQ(m_pEditor->GetTipText(), "bold");
    const wxRect tip = m_pEditor->GetTipWindow()->GetScreenRect();
    // The tip opens at the pointer's x, below the pointer but less than 40 pixels down.
    EXPECT_EQ(tip.x, ptRest.x);
    EXPECT_GT(tip.y, ptRest.y);
    EXPECT_LT(tip.y, ptRest.y + 40);
    EXPECT_LE(tip.width, 100 + 8);
    EXPECT_TRUE(ScreenshotIfAsked("segment-editor-tip"));

    // The first key reaches the editor and closes the tip, as a tool tip does.
    ASSERT_TRUE(simulator.Char('x'));
    // "x" lands at the caret between "c" and "d", giving "cxd".
    EXPECT_TRUE(PumpUntil([&]() { return m_pEditor->GetSegmentXML() == "ab " + BOLD + "cxd"; }))
        << m_pEditor->GetSegmentXML();
    EXPECT_TRUE(PumpUntil([&]() { return m_pEditor->GetTipWindow() == nullptr; })) << "the tip stays";

    // So do the ones after it: arrows move the caret, letters land where it stands.
    const int anKeys[] = {WXK_LEFT, 'y', WXK_RIGHT, WXK_RIGHT, 'z'};
    for (int nKey : anKeys)
        ASSERT_TRUE(simulator.Char(nKey));
    // Traced: the caret stands after "x"; LEFT moves it before "x", "y" gives "cyxd"; two RIGHTs
    // pass "x" and "d"; "z" at the end gives "cyxdz".
    EXPECT_TRUE(PumpUntil([&]() { return m_pEditor->GetSegmentXML() == "ab " + BOLD + "cyxdz"; }))
        << m_pEditor->GetSegmentXML();
    EXPECT_EQ(m_pEditor->GetCurrentPos(), m_pEditor->GetLength());
    EXPECT_EQ(wxWindow::FindFocus(), m_pEditor);
    EXPECT_EQ(m_pEditor->GetTipWindow(), nullptr);
    EXPECT_TRUE(ScreenshotIfAsked("segment-editor-after-typing"));
}
} // namespace
