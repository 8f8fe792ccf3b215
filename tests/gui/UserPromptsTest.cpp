/*
 * Tests the user-prompt seam: the silent prompts, the fallback when no prompts are installed, the
 * default-extension and word-wrap helpers, and tcWxUserPrompts on the GUI harness. The window
 * tests script each modal dialog with Dialogs().Expect; the handler checks what the dialog was
 * given and returns the button the user would press. tcTitledMessageDialog tests call
 * BuildForLayout, then measure the laid-out message against the screen and its own text.
 * ExpectSilent is shared by the silent prompts and by the wx prompts in no-user-interaction mode.
 */
#include "Shared/UserPrompts.h"

#include "app/WxUserPrompts.h"
#include "tests/harness/GuiTest.h"
#include "tests/harness/Screenshot.h"
#include "varnak/include/kvLog.h"
#include "varnak/include/tcAppContext.h"

#include <wx/dcclient.h>
#include <wx/dirdlg.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>

namespace
{
// One button style paired with the answer expected when no window may be shown.
struct MessageCase
{
    long nStyle;
    int nSilentAnswer;
};

// The silent answer is the most cautious button on offer.
const MessageCase kMessageCases[] = {
    {wxOK, wxOK},
    {wxOK | wxCANCEL, wxCANCEL},
    {wxYES_NO | wxICON_QUESTION, wxNO},
    {wxYES_NO | wxCANCEL, wxCANCEL},
};

// Both the silent prompts and the window prompts in no-user-interaction mode must answer without
// a window: any modal dialog would fail the test through the dialog script.
void ExpectSilent(tcUserPrompts& prompts)
{
    // The log capture is made anew for each row, so Contains sees only the line logged by that
    // row's call.
    for (const MessageCase& c : kMessageCases)
    {
        SCOPED_TRACE(c.nStyle);
        tcLogCapture log;
        EXPECT_EQ(prompts.ShowMessage("Disk full", "Saving", c.nStyle, nullptr), c.nSilentAnswer);
        EXPECT_TRUE(log.Contains("MSG: Disk full"));
    }
    // An empty path is the answer when nothing is chosen; the cancelled choosers further down
    // return the same.
    EXPECT_EQ(prompts.ChooseFile("Open", "/tmp", "a.xlf", "*.xlf", PROMPT_FILE_OPEN, nullptr), "");
    EXPECT_EQ(prompts.ChooseDirectory("Folder", "/tmp", nullptr), "");
}

TEST(SilentUserPrompts, LogTheMessageShowNothingAndAnswerCautiously)
{
    tcSilentUserPrompts prompts;
    ExpectSilent(prompts);
}

TEST(SilentUserPrompts, ServeWhileNothingIsInstalled)
{
    // While prompts are installed, tUserPrompts returns that very object; once they are cleared
    // with nullptr, it serves a tcSilentUserPrompts instead, and the installed window prompts are
    // no longer reached.
    tcWxUserPrompts installed;
    tSetUserPrompts(&installed);
    EXPECT_EQ(&tUserPrompts(), &installed);
    tSetUserPrompts(nullptr);
    EXPECT_NE(dynamic_cast<tcSilentUserPrompts*>(&tUserPrompts()), nullptr);
    EXPECT_EQ(dynamic_cast<tcWxUserPrompts*>(&tUserPrompts()), nullptr);
}

TEST(DefaultExtension, OnlyANameWithoutExtensionGetsOne)
{
    const struct
    {
        const char* szPath;
        const char* szResult;
    } cases[] = {
        {"/home/ada/vg", "/home/ada/vg.xlf"},
        {"/home/ada/vg.xlf", "/home/ada/vg.xlf"},
        {"/home/ada/vg.txt", "/home/ada/vg.txt"},
        // A dot in a folder's name is no extension of the file's; a leading dot starts none.
        {"/home/ada/v1.2/vg", "/home/ada/v1.2/vg.xlf"},
        {"/home/ada/.vg", "/home/ada/.vg.xlf"},
        {"", ""},
    };
    // Only the last path component is checked for an extension. For example, "/home/ada/v1.2/vg"
    // becomes "vg.xlf", and an empty path stays empty.
    for (const auto& c : cases)
        EXPECT_EQ(tWithDefaultExtension(c.szPath, "xlf"), c.szResult) << c.szPath;
}

// Each test gets a fresh tcWxUserPrompts on the GUI harness.
class WxUserPrompts : public GuiTest
{
protected:
    tcWxUserPrompts m_prompts;
};

TEST_F(WxUserPrompts, ShowTheMessageBoxAndTranslateItsButton)
{
    const struct
    {
        long nStyle;
        int nDialogAnswer;
        int nResult;
    } cases[] = {
        {wxOK, wxID_OK, wxOK},
        {wxYES_NO, wxID_YES, wxYES},
        {wxYES_NO, wxID_NO, wxNO},
        {wxYES_NO | wxCANCEL, wxID_CANCEL, wxCANCEL},
    };
    // The dialog answers with wxID_ ids and ShowMessage turns them back into style flags, so
    // wxID_NO comes back as wxNO.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nDialogAnswer);
        // The handler stands in for the user on the next modal dialog. It checks the text and
        // title, then presses the row's button.
        Dialogs().Expect("message box",
                         [&](wxDialog* pDialog)
                         {
                             auto* pMessage = dynamic_cast<wxMessageDialogBase*>(pDialog);
                             EXPECT_NE(pMessage, nullptr);
                             EXPECT_EQ(pMessage ? pMessage->GetMessage() : wxString(), "Save changes?");
                             EXPECT_EQ(pDialog->GetTitle(), "Lintrado");
                             return c.nDialogAnswer;
                         });
        EXPECT_EQ(m_prompts.ShowMessage("Save changes?", "Lintrado", c.nStyle, nullptr), c.nResult);
    }
}

TEST_F(WxUserPrompts, AShortMessageUnderALongTitleIsWideEnoughForTheTitle)
{
    const wxString sTitle = "Error opening the document";
    tcTitledMessageDialog dialog(nullptr, "Not found.", sTitle, wxOK | wxICON_ERROR);
    // BuildForLayout creates the controls without showing the dialog, so sizes can be measured.
    dialog.BuildForLayout();
    wxClientDC dc(&dialog);
    // The title is measured in bold, so the width check below leaves room for a wider title bar
    // font.
    dc.SetFont(dialog.GetFont().Bold());
    const int nTitle = dc.GetTextExtent(sTitle).x;
    EXPECT_GT(nTitle, 0);
    EXPECT_GT(dialog.GetBestSize().x, nTitle + 100) << "room for the title and the title bar's buttons";
}

TEST(WrapToWidth, BreaksAtBlanksThenInsideWordsThatDoNotFit)
{
    // One unit a character, so that the cases read as they wrap.
    const auto fnChars = [](const wxString& s) { return static_cast<int>(s.length()); };
    const struct
    {
        const char* szText;
        int nWidth;
        const char* szWrapped;
    } cases[] = {
        {"aaa bbb ccc", 7, "aaa bbb\nccc"},
        {"aaa bbb ccc", 11, "aaa bbb ccc"},
        // The blanks at a break go; those inside a line stay.
        {"aaa   bbb", 4, "aaa\nbbb"},
        {"a  b cc", 4, "a  b\ncc"},
        {"  indented line", 40, "  indented line"},
        // A word wider than the line breaks after a path's separators where it can...
        {"/home/ann/a-very-long/path.txt", 10, "/home/ann/\na-very-\nlong/path.\ntxt"},
        {"see C:\\docs\\x.txt now", 9, "see\nC:\\docs\\\nx.txt now"},
        // ...else between characters, never leaving a line empty.
        {"abcdefghij", 4, "abcd\nefgh\nij"},
        {"ab cdefghijkl", 5, "ab\ncdefg\nhijkl"},
        {"xyz", 1, "x\ny\nz"},
        // Line breaks of the text stay, empty lines too.
        {"one two\n\nthree four", 7, "one two\n\nthree\nfour"},
        {"", 5, ""},
        {"no width", 0, "no width"},
    };
    // Trace: "aaa bbb ccc" at width 7 keeps "aaa bbb" (7 units), and the blank before "ccc"
    // becomes the break. In the path case, "/home/ann/" fills 10 units, and the next breaks fall
    // after '-' and '.' as well as '/'. A width of 0 leaves the text unwrapped.
    for (const auto& c : cases)
        EXPECT_EQ(c.szWrapped, tWrapToWidth(c.szText, c.nWidth, fnChars)) << c.szText << " at " << c.nWidth;
}

// A message laid out as the user sees it: its lines, the text's and the box's sizes.
struct MessageLayout
{
    wxString sShown;
    wxSize text;
    wxSize textBest;
    wxSize box;
    int nMaxText = 0;
    int nWidestLine = 0;
    // Shown in a scrolling text box rather than as a label.
    bool bScrolls = false;
};

// Finds the control named "message": a wxTextCtrl means the text scrolls, a wxStaticText means it
// is a label. Each shown line is measured in that control's font to find the widest.
MessageLayout LayOut(tcTitledMessageDialog& dialog)
{
    MessageLayout layout;
    dialog.BuildForLayout();
    dialog.Layout();
    wxWindow* pText = dialog.FindWindow("message");
    EXPECT_NE(pText, nullptr);
    // A missing control leaves every size zero and bScrolls false; the EXPECT above has already
    // reported it.
    if (!pText)
        return layout;
    if (auto* pBox = dynamic_cast<wxTextCtrl*>(pText))
    {
        layout.bScrolls = true;
        layout.sShown = pBox->GetValue();
    }
    else if (auto* pLabel = dynamic_cast<wxStaticText*>(pText))
        layout.sShown = pLabel->GetLabelText();
    layout.text = pText->GetSize();
    layout.textBest = pText->GetBestSize();
    layout.box = dialog.GetSize();
    layout.nMaxText = tcTitledMessageDialog::MaxTextWidth(&dialog);
    wxClientDC dc(pText);
    dc.SetFont(pText->GetFont());
    // wxTOKEN_RET_EMPTY_ALL keeps empty lines as tokens, so they count without widening anything.
    wxStringTokenizer lines(layout.sShown, "\n", wxTOKEN_RET_EMPTY_ALL);
    while (lines.HasMoreTokens())
        layout.nWidestLine = std::max(layout.nWidestLine, dc.GetTextExtent(lines.GetNextToken()).x);
    return layout;
}

// Drops spaces and line breaks, so that wrapped text compares equal to the original wherever the
// breaks fell and the blanks went.
wxString WithoutBlanks(wxString s)
{
    for (const char* szBlank : {" ", "\n"})
        s.Replace(szBlank, "");
    return s;
}

TEST_F(WxUserPrompts, ALongMessageWrapsAtAReadableWidthAndNothingIsCut)
{
    const wxString sRefusal =
        "/home/ann/Documents/Customers/Northwind/messages.xlf is an XLIFF file, but not a Lintrado project. "
        "Lintrado opens the projects it saves itself (XLIFF 1.2 with the source document in each file's header); "
        "to translate this file, add its original document to a new project.";
    // Two 150-character runs with no blanks force breaks inside a word, at the path separators or
    // between characters.
    const wxString sLongPath = "The file /home/ann/" + wxString('x', 150) + "/" + wxString('y', 150) +
                               ".tmx could not be opened:\nPermission denied";
    // The client area of the first display, which excludes the parts the desktop reserves.
    const wxRect screen = wxDisplay(0u).GetClientArea();
    for (const wxString& sText : {sRefusal, sLongPath})
    {
        SCOPED_TRACE(sText.Left(40).utf8_string());
        tcTitledMessageDialog dialog(nullptr, sText, "Error opening the document", wxOK | wxICON_ERROR);
        const MessageLayout layout = LayOut(dialog);
        // Readable: about 70 characters a line, well inside the screen.
        EXPECT_GT(layout.nMaxText, 40 * dialog.GetCharWidth());
        // The wrap width is capped at half the screen's width, so it cannot grow with wide
        // monitors past reading size.
        EXPECT_LE(layout.nMaxText, screen.width / 2);
        EXPECT_LE(layout.nWidestLine, layout.nMaxText);
        EXPECT_LE(layout.box.x, layout.nMaxText + 200) << "the box is the text, its icon and margins";
        // Wrapped, not cut: every character is there, and the text has all the room it needs.
        EXPECT_GE(layout.sShown.Freq('\n'), sText.Freq('\n') + 2);
        EXPECT_EQ(WithoutBlanks(sText), WithoutBlanks(layout.sShown));
        EXPECT_FALSE(layout.bScrolls);
        EXPECT_GE(layout.text.x, layout.textBest.x);
        EXPECT_GE(layout.text.y, layout.textBest.y);
        EXPECT_GE(layout.text.x, layout.nWidestLine);
        EXPECT_LE(layout.box.y, screen.height);
    }
    // The message the caller gave is what the box reports, without the breaks of the layout.
    tcTitledMessageDialog dialog(nullptr, sRefusal, "Error", wxOK);
    // The layout's breaks stay in the control; GetMessage still gives the caller's text.
    EXPECT_EQ(sRefusal, dialog.GetMessage());
}

TEST_F(WxUserPrompts, AMessageTallerThanHalfTheScreenScrollsWhole)
{
    wxString sText = "These segments could not be read:";
    for (int i = 1; i <= 300; ++i)
        sText += wxString::Format("\nSegment %d of chapter.txt", i);
    tcTitledMessageDialog dialog(nullptr, sText, "Warning", wxOK | wxICON_WARNING);
    const MessageLayout layout = LayOut(dialog);
    const wxRect screen = wxDisplay(0u).GetClientArea();
    // The heading plus 300 lines is taller than half the screen, so the message goes into a text
    // box, and the box is held within three quarters of the screen height.
    ASSERT_TRUE(layout.bScrolls);
    EXPECT_LE(layout.box.y, screen.height * 3 / 4);
    EXPECT_LE(layout.box.x, layout.nMaxText + 200);
    // All of it is there to scroll through, in a box that shows its lines whole.
    EXPECT_EQ(sText, layout.sShown);
    // 301 character heights would show every line at once, so a smaller height means the box
    // scrolls.
    EXPECT_LT(layout.text.y, 301 * dialog.GetCharHeight());
    // Wider than the widest line, so no line is cut and none needs a horizontal scroll.
    EXPECT_GT(layout.text.x, layout.nWidestLine);
    dialog.Show();
    // The dialog is pumped until it is on screen, then for 200 more, so that it has painted before
    // the screenshot.
    ASSERT_TRUE(PumpUntil([&dialog] { return dialog.IsShownOnScreen(); }));
    PumpEvents(200);
    EXPECT_TRUE(ScreenshotIfAsked("long-message-scrolling"));
    dialog.Hide();
}

TEST_F(WxUserPrompts, TheLongRefusalOnScreen)
{
    const wxString sRefusal =
        "/home/ann/Documents/Customers/Northwind/messages.xlf is an XLIFF file, but not a Lintrado project. "
        "Lintrado opens the projects it saves itself (XLIFF 1.2 with the source document in each file's header); "
        "to translate this file, add its original document to a new project.";
    // Made on the heap and ended with Destroy, as wx closes top-level windows, since it stays
    // shown while events are pumped.
    auto* pDialog = new tcTitledMessageDialog(nullptr, sRefusal, "Error opening the document", wxOK | wxICON_ERROR);
    pDialog->BuildForLayout();
    pDialog->Show();
    ASSERT_TRUE(PumpUntil([pDialog] { return pDialog->IsShownOnScreen(); }));
    PumpEvents(200);
    // The whole screen's geometry, title bars and all, rather than the client area used above.
    const wxRect screen = wxDisplay(0u).GetGeometry();
    EXPECT_TRUE(screen.Contains(pDialog->GetScreenRect())) << "the box lies inside the screen";
    EXPECT_TRUE(ScreenshotIfAsked("long-message"));
    pDialog->Destroy();
}

TEST_F(WxUserPrompts, ShowTheFileChooserWithTheCallersSettings)
{
    Dialogs().Expect("file chooser",
                     [](wxDialog* pDialog)
                     {
                         auto* pFile = dynamic_cast<wxFileDialogBase*>(pDialog);
                         EXPECT_NE(pFile, nullptr);
                         // Cancelling early when the cast fails keeps the checks below from using
                         // a null pointer.
                         if (!pFile)
                             return wxID_CANCEL;
                         EXPECT_EQ(pFile->GetMessage(), "Export memory");
                         EXPECT_EQ(pFile->GetWildcard(), "TMX files (*.tmx)|*.tmx");
                         // Save and overwrite-prompt must reach the dialog, while open and
                         // multiple must not.
                         EXPECT_TRUE(pFile->HasFlag(wxFD_SAVE));
                         EXPECT_TRUE(pFile->HasFlag(wxFD_OVERWRITE_PROMPT));
                         EXPECT_FALSE(pFile->HasFlag(wxFD_OPEN));
                         EXPECT_FALSE(pFile->HasFlag(wxFD_MULTIPLE));
                         return wxID_CANCEL;
                     });
    // The cancelled dialog makes ChooseFile return an empty path.
    EXPECT_EQ(m_prompts.ChooseFile("Export memory", "/tmp", "memory.tmx", "TMX files (*.tmx)|*.tmx",
                                   // A bit the seam does not define must not reach the dialog.
                                   PROMPT_FILE_SAVE | PROMPT_FILE_OVERWRITE_PROMPT | 0x20, nullptr),
              "");

    Dialogs().Expect("folder chooser",
                     [](wxDialog* pDialog)
                     {
                         auto* pDir = dynamic_cast<wxDirDialogBase*>(pDialog);
                         EXPECT_NE(pDir, nullptr);
                         EXPECT_EQ(pDir ? pDir->GetMessage() : wxString(), "Project folder");
                         return wxID_CANCEL;
                     });
    EXPECT_EQ(m_prompts.ChooseDirectory("Project folder", "/tmp", nullptr), "");
}

TEST_F(WxUserPrompts, ShowNothingWithoutUserInteraction)
{
    // The flag is set on the shared app context and cleared afterwards, so later tests see windows
    // again. EXPECT failures do not stop the test, so the reset still runs.
    tApp()->SetNoUserInteraction(true);
    ExpectSilent(m_prompts);
    tApp()->SetNoUserInteraction(false);
}
} // namespace
