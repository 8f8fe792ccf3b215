// Typing into the translation pane as a translator types: real key events at a person's pace, the
// commit timer running, and what the project stores checked after every row.
#include "workspace/VRTranslationFrame.h"

#include "tests/harness/Clipboard.h"
#include "tests/harness/Screenshot.h"
#include "tests/harness/Xdotool.h"
#include "tests/workspace/PaneGuiTest.h"
#include "workspace/SegmentDisplay.h"
#include "workspace/SegmentXML.h"
#include "workspace/VRSegmentEditor.h"

#include <wx/uiaction.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
const char* const LINK = "<bpt id=\"1\" ctype=\"x-link\"><![CDATA[<a href=\"guide.html\">]]></bpt>";
const char* const LINK_END = "<ept id=\"1\"><![CDATA[</a>]]></ept>";
const char* const BOLD = "<bpt id=\"1\" ctype=\"bold\"><![CDATA[<b>]]></bpt>";
const char* const BOLD_END = "<ept id=\"1\"><![CDATA[</b>]]></ept>";

enum
{
    kPlain = 0,    // no codes, no target
    kHeading = 1,  // the source starts with a link code; no target
    kAdjacent = 2, // the target's link codes touch: "Siehe <bpt/><ept/>."
    kBold = 3,     // the target holds a bold pair around "OK"
};

// One step of a row: text typed, keys pressed (xdotool key names) or a click into the editor.
struct SStep
{
    enum Kind
    {
        Type,
        Keys,
        // Keys one right after the other, faster than the commit.
        FastKeys,
        Click,
        // A click on the place between two codes that touch.
        ClickBetween,
    } eKind;
    std::string sWhat;
};

class TypingGui : public PaneGuiTest
{
protected:
    // A fresh copy of the project and a pane showing one of its segments.
    void Start(int nSegment)
    {
        if (m_pPane)
            m_pPane->Destroy();
        m_pPane = nullptr;
        Settle();
        m_pTyping = std::make_unique<PaneProject>("typing.xlf");
        ASSERT_TRUE(m_pTyping->IsLoaded());
        m_apSegments = m_pTyping->Segments(0);
        ASSERT_EQ(m_apSegments.size(), 4u);
        m_pPane = new VRTranslationFrame(m_pFrame->Panel(), m_pTyping->DTDPtr(), m_pTyping->Doc());
        m_pFrame->ShowPanes({m_pPane});
        m_pFrame->Raise();
        m_pPane->SetNode(m_apSegments[static_cast<size_t>(nSegment)]);
    }

    wxString Stored(int i) const { return GetTargetXML(m_pTyping->DTD(), m_apSegments[static_cast<size_t>(i)]); }
    VRSegmentEditor* Editor() const { return m_pPane->GetEditor(); }

    // The keys go to the window under the pointer when no window manager hands out the focus.
    bool Focus()
    {
        Editor()->SetFocus();
        wxUIActionSimulator simulator;
        simulator.MouseMove(Editor()->GetScreenRect().GetPosition() + wxPoint(20, 10));
        return PumpUntil([this] { return wxWindow::FindFocus() == Editor(); });
    }

    bool Click(const wxPoint& inEditor)
    {
        wxUIActionSimulator simulator;
        simulator.MouseMove(Editor()->ClientToScreen(inEditor));
        simulator.MouseClick();
        Settle();
        return true;
    }

    // Each key 60 ms after the last, so every one gets its own commit.
    bool Xdotool(const std::string& sCommand, const std::vector<std::string>& asRest)
    {
        const bool bRan = RunXdotool(sCommand, asRest, 60);
        Settle();
        return bRan;
    }

    bool Run(const SStep& step)
    {
        switch (step.eKind)
        {
        case SStep::Type:
            return Xdotool("type", {"--", step.sWhat});
        case SStep::Keys:
        case SStep::FastKeys:
        {
            std::vector<std::string> asKeys;
            size_t nFrom = 0;
            while (nFrom <= step.sWhat.size())
            {
                const size_t nSpace = std::min(step.sWhat.find(' ', nFrom), step.sWhat.size());
                asKeys.push_back(step.sWhat.substr(nFrom, nSpace - nFrom));
                nFrom = nSpace + 1;
            }
            if (step.eKind == SStep::Keys)
                return Xdotool("key", asKeys);
            const bool bRan = RunXdotool("key", asKeys, 1);
            Settle();
            return bRan;
        }
        case SStep::Click:
            return Click(wxPoint(30, 12));
        case SStep::ClickBetween:
        {
            const wxString sText = Editor()->GetText();
            const size_t nGap = sText.find(kCodeGap);
            if (nGap == wxString::npos)
                return false;
            const int nPos = static_cast<int>(sText.substr(0, nGap).utf8_str().length());
            return Click(Editor()->PointFromPosition(nPos) + wxPoint(0, Editor()->TextHeight(0) / 2));
        }
        }
        return false;
    }

    std::unique_ptr<PaneProject> m_pTyping;
    std::vector<tcNode*> m_apSegments;
    VRTranslationFrame* m_pPane = nullptr;
};

TEST_F(TypingGui, WhatIsTypedIsWhatIsStored)
{
    const struct
    {
        const char* szWhat;
        int nSegment;
        std::vector<SStep> aSteps;
        std::string sStored;
    } aRows[] = {
        {"entities, one key at a time", kPlain, {{SStep::Type, "AT&T a<b"}}, "AT&amp;T a&lt;b"},
        {"every character markup uses",
         kPlain,
         {{SStep::Type, "x & y < z > w \"q\" 'a'"}},
         "x &amp; y &lt; z &gt; w \"q\" 'a'"},
        // The codes come in around the first letter; what follows it stays behind it.
        {"the first letters after a leading code",
         kHeading,
         {{SStep::Click, ""}, {SStep::Type, "Das Paket"}},
         "<bpt id=\"1\" ctype=\"x-link\"><![CDATA[<a href=\"#ch3\">]]></bpt>Das Paket"
         "<ept id=\"1\"><![CDATA[</a>]]></ept>"},
        {"between two codes that touch",
         kAdjacent,
         {{SStep::Keys, "End Left Left"}, {SStep::Type, "den Leitfaden"}},
         std::string("Siehe ") + LINK + "den Leitfaden" + LINK_END + "."},
        {"a click between two codes that touch",
         kAdjacent,
         {{SStep::Keys, "End"}, {SStep::ClickBetween, ""}, {SStep::Type, "den Leitfaden"}},
         std::string("Siehe ") + LINK + "den Leitfaden" + LINK_END + "."},
        {"undo and redo step through words, not commits",
         kPlain,
         {{SStep::Type, "Tom & Jerry"}, {SStep::Keys, "ctrl+z ctrl+z ctrl+y"}},
         "Tom &amp;"},
        {"the control's commands that are not bound, over a selection holding codes",
         kBold,
         {{SStep::Keys, "ctrl+a ctrl+u ctrl+shift+u ctrl+shift+l ctrl+l ctrl+t ctrl+d Tab"}},
         std::string("Dann ") + BOLD + "OK" + BOLD_END + wxString::FromUTF8(" Drücken.").utf8_string()},
        {"Ctrl+BackSpace right after a code takes nothing",
         kBold,
         {{SStep::Keys, "Home Right Right Right Right Right Right ctrl+BackSpace"}, {SStep::Type, "Z"}},
         std::string("Dann ") + BOLD + "ZOK" + BOLD_END + wxString::FromUTF8(" Drücken.").utf8_string()},
        // The word between two codes goes; what is typed at once lands where it was.
        {"Ctrl+BackSpace takes the word back to a code, and the caret stays between the codes",
         kBold,
         {{SStep::Keys, "Home Right Right Right Right Right Right Right Right"}, {SStep::FastKeys, "ctrl+BackSpace Z"}},
         std::string("Dann ") + BOLD + "Z" + BOLD_END + wxString::FromUTF8(" Drücken.").utf8_string()},
        // A text field's word and line deletions, each stopping at a code.
        {"Ctrl+Delete takes the word up to a code, and then nothing",
         kBold,
         {{SStep::Keys, "Home ctrl+Delete ctrl+Delete"}},
         std::string(BOLD) + "OK" + BOLD_END + wxString::FromUTF8(" Drücken.").utf8_string()},
        {"Ctrl+Shift+BackSpace takes the line back to a code",
         kBold,
         {{SStep::Keys, "End ctrl+shift+BackSpace"}},
         std::string("Dann ") + BOLD + "OK" + BOLD_END},
        {"Ctrl+BackSpace and Ctrl+Shift+Delete in plain text",
         kPlain,
         {{SStep::Type, "one two three four"}, {SStep::Keys, "ctrl+Left ctrl+shift+Delete ctrl+BackSpace"}},
         "one two "},
        {"Ctrl+Shift+BackSpace in plain text",
         kPlain,
         {{SStep::Type, "one two three"}, {SStep::Keys, "ctrl+Left ctrl+shift+BackSpace"}},
         "three"},
        {"Alt+BackSpace undoes, Alt+Shift+BackSpace redoes",
         kPlain,
         {{SStep::Type, "Tom & Jerry"}, {SStep::Keys, "alt+BackSpace alt+BackSpace alt+shift+BackSpace"}},
         "Tom &amp;"},
        {"the zoom keys change no text",
         kBold,
         {{SStep::Keys, "ctrl+KP_Add ctrl+KP_Add ctrl+KP_Subtract ctrl+KP_Divide End"}, {SStep::Type, "!"}},
         std::string("Dann ") + BOLD + "OK" + BOLD_END + wxString::FromUTF8(" Drücken.!").utf8_string()},
        // Typing over a selection that holds codes replaces its text; the codes stay in place.
        {"typing over a selected code pair and its text",
         kBold,
         {{SStep::Keys, "Home ctrl+Right shift+End"}, {SStep::Type, "Weiter"}},
         std::string("Dann ") + BOLD + "Weiter" + BOLD_END},
        {"typing over everything",
         kBold,
         {{SStep::Keys, "ctrl+a"}, {SStep::Type, "Alles"}},
         std::string("Alles") + BOLD + BOLD_END},
        {"a copied code is pasted as its text",
         kBold,
         {{SStep::Keys, "ctrl+a ctrl+c End ctrl+v"}},
         std::string("Dann ") + BOLD + "OK" + BOLD_END + wxString::FromUTF8(" Drücken.Dann OK Drücken.").utf8_string()},
    };
    for (const auto& row : aRows)
    {
        SCOPED_TRACE(row.szWhat);
        Start(row.nSegment);
        ASSERT_TRUE(Focus()) << "the editor has no focus";
        for (const SStep& step : row.aSteps)
            ASSERT_TRUE(Run(step)) << step.sWhat;
        m_pPane->FlushCommit();
        EXPECT_EQ(Stored(row.nSegment).utf8_string(), row.sStored)
            << "editor: " << Editor()->GetSegmentXML().utf8_string();
        // The editor shows what is stored, with no entity or code turned into text (a gap may stay
        // where text was typed between two codes).
        auto withoutGaps = [](wxString s)
        {
            s.Replace(wxString(kCodeGap), wxString());
            return s;
        };
        EXPECT_EQ(withoutGaps(Editor()->GetText()), withoutGaps(tSegmentXMLToDisplay(Stored(row.nSegment))));
        if (row.nSegment == kAdjacent)
        {
            EXPECT_TRUE(ScreenshotIfAsked("typed-between-codes"));
        }
    }
}

// Every key that deletes, cuts or pastes over a selection that holds codes does what typing over it
// does: the selection's text goes, its codes stay, the caret rests where the text began (between
// the codes when the text there went) and one undo brings the text back.
TEST_F(TypingGui, DeletionsAndPastesOverASelectionHoldingCodesKeepTheCodes)
{
    const std::string sOriginal =
        std::string("Dann ") + BOLD + "OK" + BOLD_END + wxString::FromUTF8(" Drücken.").utf8_string();
    // All of it, or from inside the bold pair to inside the last word: "OK", its end, " Dr".
    const char* const ALL = "ctrl+a";
    const char* const PART = "Home Right Right Right Right Right Right "
                             "shift+Right shift+Right shift+Right shift+Right shift+Right shift+Right";
    const std::string sNoText = std::string(BOLD) + BOLD_END;
    const std::string sPartGone = std::string("Dann ") + BOLD + BOLD_END + wxString::FromUTF8("ücken.").utf8_string();
    const std::string sCut = wxString::FromUTF8("Dann OK Drücken.").utf8_string();
    const char* const UNTOUCHED = "untouched";
    const struct
    {
        const char* szSelect;
        const char* szKey;
        std::string sStored;
        std::string sClipboard;
        // After "Z" is typed.
        std::string sTyped;
    } aRows[] = {
        {ALL, "BackSpace", sNoText, UNTOUCHED, "Z" + sNoText},
        {ALL, "Delete", sNoText, UNTOUCHED, "Z" + sNoText},
        {ALL, "shift+BackSpace", sNoText, UNTOUCHED, "Z" + sNoText},
        {ALL, "ctrl+BackSpace", sNoText, UNTOUCHED, "Z" + sNoText},
        {ALL, "ctrl+Delete", sNoText, UNTOUCHED, "Z" + sNoText},
        {ALL, "ctrl+shift+BackSpace", sNoText, UNTOUCHED, "Z" + sNoText},
        {ALL, "ctrl+shift+Delete", sNoText, UNTOUCHED, "Z" + sNoText},
        {ALL, "ctrl+x", sNoText, sCut, "Z" + sNoText},
        {ALL, "shift+Delete", sNoText, sCut, "Z" + sNoText},
        {ALL, "ctrl+v", "Bitte" + sNoText, "Bitte", "BitteZ" + sNoText},
        {ALL, "shift+Insert", "Bitte" + sNoText, "Bitte", "BitteZ" + sNoText},
        {PART, "BackSpace", sPartGone, UNTOUCHED,
         std::string("Dann ") + BOLD + "Z" + BOLD_END + wxString::FromUTF8("ücken.").utf8_string()},
        {PART, "ctrl+BackSpace", sPartGone, UNTOUCHED,
         std::string("Dann ") + BOLD + "Z" + BOLD_END + wxString::FromUTF8("ücken.").utf8_string()},
        {PART, "ctrl+x", sPartGone, "OK Dr",
         std::string("Dann ") + BOLD + "Z" + BOLD_END + wxString::FromUTF8("ücken.").utf8_string()},
        {PART, "ctrl+v", std::string("Dann ") + BOLD + "Bitte" + BOLD_END + wxString::FromUTF8("ücken.").utf8_string(),
         "Bitte", std::string("Dann ") + BOLD + "BitteZ" + BOLD_END + wxString::FromUTF8("ücken.").utf8_string()},
    };
    for (const auto& row : aRows)
    {
        SCOPED_TRACE(std::string(row.szSelect == ALL ? "all, " : "part, ") + row.szKey);
        Start(kBold);
        ASSERT_TRUE(Focus()) << "the editor has no focus";
        const bool bPaste = row.sClipboard == "Bitte";
        ASSERT_TRUE(SetClipboardText(bPaste ? "Bitte" : UNTOUCHED));
        ASSERT_TRUE(Run({SStep::Keys, row.szSelect}));
        ASSERT_TRUE(Run({SStep::Keys, row.szKey}));
        m_pPane->FlushCommit();
        EXPECT_EQ(Stored(kBold).utf8_string(), row.sStored) << "editor: " << Editor()->GetSegmentXML().utf8_string();
        EXPECT_EQ(ClipboardText(), row.sClipboard);
        ASSERT_TRUE(Run({SStep::Type, "Z"}));
        m_pPane->FlushCommit();
        EXPECT_EQ(Stored(kBold).utf8_string(), row.sTyped) << "editor: " << Editor()->GetSegmentXML().utf8_string();
        // One step for the letter, one for the deletion.
        ASSERT_TRUE(Run({SStep::Keys, "ctrl+z ctrl+z"}));
        m_pPane->FlushCommit();
        EXPECT_EQ(Stored(kBold).utf8_string(), sOriginal) << "editor: " << Editor()->GetSegmentXML().utf8_string();
    }
}

// The keys that change no text: the zoom keys zoom, and Shift+Tab leaves the editor instead of
// typing a tab.
TEST_F(TypingGui, ZoomAndFocusKeys)
{
    Start(kBold);
    ASSERT_TRUE(Focus()) << "the editor has no focus";
    const struct
    {
        const char* szKey;
        int nZoom;
    } aZooms[] = {{"ctrl+KP_Add", 1}, {"ctrl+KP_Add", 2}, {"ctrl+KP_Subtract", 1}, {"ctrl+KP_Divide", 0}};
    for (const auto& zoom : aZooms)
    {
        ASSERT_TRUE(Run({SStep::Keys, zoom.szKey}));
        EXPECT_EQ(Editor()->GetZoom(), zoom.nZoom) << zoom.szKey;
    }
    const wxString sBefore = Stored(kBold);
    ASSERT_TRUE(Run({SStep::Keys, "shift+Tab"}));
    EXPECT_NE(wxWindow::FindFocus(), Editor());
    m_pPane->FlushCommit();
    EXPECT_EQ(Stored(kBold), sBefore);
    EXPECT_EQ(Editor()->GetText().Find('\t'), wxNOT_FOUND);
}
} // namespace
