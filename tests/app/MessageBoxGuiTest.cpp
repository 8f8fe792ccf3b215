/*
 * Tests the program's message box as a real dialog. The fixture loads a small localisation
 * catalog, whose application name and OK label show up in the expected captions and button text.
 * Tests either call tMessageBox with the dialog scripted through Dialogs().Expect, which checks
 * the children by name and returns a button id, or build a tcMessageBox directly to measure its
 * layout. The checks cover the icon, the wrapping width, staying on screen, and the case where no
 * user is present.
 */
#include "app/MessageBox.h"

#include "tests/harness/GuiTest.h"
#include "tests/harness/TempHome.h"
#include "varnak/include/tcAppContext.h"
#include "varnak/include/tcLocalisationEngine.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <fstream>

namespace
{
class MessageBoxGui : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        const std::string sCatalog = (TempHomeListener::Current() / "Test.lang").string();
        std::ofstream(sCatalog) << "APPLICATION_NAME=Lintrado Test\nDIALOG_OK=Fine\n";
        // Both entries are checked later: "Lintrado Test" as the caption when no title is given,
        // and "Fine" as the OK label.
        ASSERT_TRUE(g_LocEngine.LoadLocStrings(wxString::FromUTF8(sCatalog), true, true));
    }
    void TearDown() override
    {
        // Clears the catalog so its strings do not reach the next test.
        g_LocEngine.Clear();
        GuiTest::TearDown();
    }
};

TEST_F(MessageBoxGui, IconByKindOkButtonAndCaption)
{
    struct Case
    {
        int nKind;
        const wchar_t* szTitle;
        bool bIcon;
        const char* szCaption;
    };
    // The kinds 0 and -5 get no icon, and every positive kind tested gets one. A null title falls
    // back to the catalog's application name.
    static const Case s_cases[] = {
        {0, L"Plain", false, "Plain"},
        {-5, L"Negative", false, "Negative"},
        {wxICON_WARNING, L"Warning", true, "Warning"},
        {wxICON_ERROR, nullptr, true, "Lintrado Test"},
        {wxICON_QUESTION, L"Question", true, "Question"},
        {wxICON_INFORMATION, L"Info", true, "Info"},
        {0x1000, L"Other", true, "Other"},
    };
    for (const Case& c : s_cases)
    {
        SCOPED_TRACE(c.szCaption);
        // Set only inside the script, so staying false shows that no box was shown.
        bool bShown = false;
        Dialogs().Expect("message box",
                         [&](wxDialog* pDialog)
                         {
                             bShown = true;
                             EXPECT_NE(dynamic_cast<tcMessageBox*>(pDialog), nullptr);
                             EXPECT_EQ(pDialog->GetTitle(), c.szCaption);
                             EXPECT_EQ(FindChild<wxStaticBitmap>(pDialog, "icon") != nullptr, c.bIcon);
                             auto* pText = FindChild<wxStaticText>(pDialog, "message");
                             EXPECT_EQ(pText ? pText->GetLabel() : wxString(), "Something happened.");
                             auto* pOk = dynamic_cast<wxButton*>(pDialog->FindWindow(wxID_OK));
                             EXPECT_EQ(pOk ? pOk->GetLabel() : wxString(), "Fine");
                             // Ends the modal box as if OK had been pressed.
                             return wxID_OK;
                         });
        tMessageBox(L"Something happened.", c.szTitle, c.nKind, nullptr);
        EXPECT_TRUE(bShown);
    }
}

TEST_F(MessageBoxGui, LongTextWrapsAtSixHundredPixelsAndTheBoxGrows)
{
    wxString sText;
    // 400 copies of "word " make 2000 characters, far wider than the 600-pixel wrap width.
    for (int i = 0; i < 400; ++i)
        sText += "word ";
    // Built without being shown, so the sizes below come from construction alone.
    tcMessageBox box(sText.wc_str(), L"Long", wxICON_INFORMATION, nullptr);
    auto* pText = FindChild<wxStaticText>(&box, "message");
    ASSERT_NE(pText, nullptr);
    EXPECT_LE(pText->GetSize().GetWidth(), 600);
    // At least three inserted breaks means at least four lines.
    EXPECT_GE(pText->GetLabel().Freq('\n'), 3u);
    EXPECT_GT(pText->GetSize().GetHeight(), 3 * pText->GetCharHeight());
    EXPECT_GT(box.GetClientSize().GetHeight(), pText->GetSize().GetHeight());
    EXPECT_GE(box.GetClientSize().GetWidth(), pText->GetSize().GetWidth());
}

// Whatever the text, the box stays on the screen and nothing of the text is lost: a path longer
// than a line breaks inside, a text taller than half the screen scrolls in a text box.
TEST_F(MessageBoxGui, ALongPathBreaksAndAVeryLongTextScrolls)
{
    wxString sTall = "Lines:";
    for (int i = 0; i < 400; ++i)
        sTall += wxString::Format("\nline %d", i);
    const struct
    {
        const char* szName;
        wxString sText;
        bool bScrolls;
    } cases[] = {
        {"path", "Cannot read /data/" + wxString('p', 300) + "/file.txt now.", false},
        {"tall", sTall, true},
    };
    // The usable area of the first display, without panels, is the bound the box must fit in.
    const wxRect screen = wxDisplay(0u).GetClientArea();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szName);
        tcMessageBox box(c.sText.wc_str(), L"Long", wxICON_INFORMATION, nullptr);
        // Layout first, so the children have their final sizes before they are measured.
        box.Layout();
        wxWindow* pText = box.FindWindow("message");
        ASSERT_NE(pText, nullptr);
        EXPECT_LE(box.GetSize().x, screen.width);
        EXPECT_LE(box.GetSize().y, screen.height);
        // GetBestSize is the width the content needs, so a smaller width would cut text off.
        EXPECT_GE(pText->GetSize().x, pText->GetBestSize().x) << "the text is not cut";
        if (c.bScrolls)
        {
            auto* pBox = dynamic_cast<wxTextCtrl*>(pText);
            ASSERT_NE(pBox, nullptr);
            EXPECT_EQ(c.sText, pBox->GetValue());
        }
        else
        {
            auto* pLabel = dynamic_cast<wxStaticText*>(pText);
            ASSERT_NE(pLabel, nullptr);
            EXPECT_LE(pText->GetSize().x, 600);
            // Every character is there; only blanks may give way to line breaks.
            wxString sShown = pLabel->GetLabelText();
            // Breaks and blanks are removed from both texts, because wrapping may turn a blank
            // into a break. The 300-letter path segment must still appear whole, which proves it
            // was broken inside.
            sShown.Replace("\n", "");
            wxString sGiven = c.sText;
            sShown.Replace(" ", "");
            sGiven.Replace(" ", "");
            EXPECT_EQ(sGiven, sShown);
        }
    }
}

TEST_F(MessageBoxGui, NothingIsShownWithoutAUser)
{
    tApp()->SetNoUserInteraction(true);
    tMessageBox(L"logged only", nullptr, wxICON_ERROR, nullptr);
    // Reset at once, so later tests in the same process show their boxes again.
    tApp()->SetNoUserInteraction(false);
    // An unscripted modal dialog would have failed the test.
}
} // namespace
