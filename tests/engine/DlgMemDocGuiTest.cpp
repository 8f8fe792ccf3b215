/*
 * Tests the translation-memory dialog and the asking routine built on it, on a real display. The
 * fixture loads the program's English texts before each test and, afterwards, turns user
 * interaction back on and clears those texts. Some tests drive a CDlgMemDoc directly by setting
 * its path field, clicking its buttons and reading what it reports. Others queue scripted answers
 * with Dialogs() and Prompts() in the order the code will ask, then call tAskForMemDoc against a
 * fresh CVRMemDocManager.
 */
#include "workspace/DlgMemDoc.h"

#include "engine/VRMemDoc.h"
#include "engine/VRMemDocManager.h"
#include "tests/engine/MemDocFiles.h"
#include "tests/harness/GuiTest.h"
#include "tests/harness/Screenshot.h"
#include "tests/harness/Xdotool.h"
#include "varnak/include/TextFailure.h"
#include "varnak/include/kvLog.h"
#include "varnak/include/tcAppContext.h"
#include "varnak/include/tcLocalisationEngine.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <functional>
#include <stdexcept>

namespace fs = std::filesystem;

namespace
{
class DlgMemDocGui : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // The program's own texts, as the build copies them beside the programs.
        const wxString sData = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath() + "/../Data/";
        // The path is built from the executable's folder, so the test does not depend on the
        // working directory. A failed load stops the test here, before any dialog is built.
        ASSERT_TRUE(g_LocEngine.LoadLocStrings(sData + "Lintrado/Languages/English.lang", true, true));
    }
    void TearDown() override
    {
        // Undoes CancelStopsOpeningWithAMessage, which switches interaction off; without this the
        // setting would leak into later tests.
        tApp()->SetNoUserInteraction(false);
        g_LocEngine.Clear();
        GuiTest::TearDown();
    }

    // dynamic_cast yields null when the ID is missing or names another kind of window, so tests
    // assert non-null where that matters.
    static wxTextCtrl* Field(wxDialog* pDialog)
    {
        return dynamic_cast<wxTextCtrl*>(pDialog->FindWindow(CDlgMemDoc::ID_FILE));
    }
    static wxButton* Button(wxDialog* pDialog, int nId) { return dynamic_cast<wxButton*>(pDialog->FindWindow(nId)); }

    // Answers the memory dialog by typing sPath (nothing when empty) and pressing OK, or Cancel when
    // bOK is false.
    void ExpectMemDocDialog(const wxString& sPath, bool bOK)
    {
        // The lambda captures sPath and bOK by value because it runs later, when the code under
        // test shows the dialog. Its return value is the code the dialog ends with.
        Dialogs().Expect("memory dialog",
                         [sPath, bOK](wxDialog* pDialog)
                         {
                             if (!sPath.empty())
                                 Field(pDialog)->SetValue(sPath);
                             ClickButton(Button(pDialog, bOK ? CDlgMemDoc::ID_OK : CDlgMemDoc::ID_CANCEL));
                             return bOK ? wxID_OK : wxID_CANCEL;
                         });
    }

    // As a fixture member it lives through SetUp, the test body and TearDown.
    TMXHandlerScope m_tmx;
};

// The dialog is shown modelessly, so the test can inspect its controls while it stays open.
TEST_F(DlgMemDocGui, LaysOutItsControlsAndEnablesOkOnlyWithAName)
{
    CDlgMemDoc dialog(nullptr);
    dialog.Show();
    ASSERT_TRUE(PumpUntil([&]() { return dialog.IsShownOnScreen(); }));
    EXPECT_EQ(dialog.GetTitle(), "Translation memory");
    const struct
    {
        int nId;
        const char* szLabel;
    } buttons[] = {{CDlgMemDoc::ID_OPEN, "Open..."},
                   {CDlgMemDoc::ID_NEW, "New..."},
                   {CDlgMemDoc::ID_OK, "OK"},
                   {CDlgMemDoc::ID_EMPTY, "New empty memory"},
                   {CDlgMemDoc::ID_CANCEL, "Cancel"}};
    for (const auto& button : buttons)
    {
        SCOPED_TRACE(button.szLabel);
        ASSERT_NE(Button(&dialog, button.nId), nullptr);
        EXPECT_EQ(Button(&dialog, button.nId)->GetLabel(), button.szLabel);
    }
    wxTextCtrl* pField = Field(&dialog);
    ASSERT_NE(pField, nullptr);
    wxButton* pOK = Button(&dialog, CDlgMemDoc::ID_OK);
    EXPECT_TRUE(pField->IsEmpty());
    EXPECT_FALSE(pOK->IsEnabled());
    EXPECT_TRUE(ScreenshotIfAsked("memory-dialog"));

    const struct
    {
        const char* szText;
        bool bEnabled;
    } steps[] = {{"/", true}, {"", false}, {" ", true}, {"/data/memory.tmx", true}, {"", false}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.szText);
        pField->SetValue(step.szText);
        EXPECT_EQ(pOK->IsEnabled(), step.bEnabled);
    }
    // Typing alone sets no file name. Only closing with OK does, as FileNameAfterClosing shows.
    EXPECT_TRUE(dialog.GetFileName().empty());
}

// A memory's usual path, typed by the user, shows whole in the field; the whole of any path is the
// field's tip; the path typed is what the dialog gives back.
TEST_F(DlgMemDocGui, ThePathFieldShowsAUsualPathWhole)
{
    // Created on the heap and ended with Destroy() rather than by going out of scope.
    auto* pDialog = new CDlgMemDoc(nullptr);
    pDialog->Show();
    ASSERT_TRUE(PumpUntil([pDialog]() { return pDialog->IsShownOnScreen(); }));
    PumpEvents(100);
    wxTextCtrl* pField = Field(pDialog);
    ASSERT_NE(pField, nullptr);
    // The whole dialog lies on the first display, so the pointer move below lands on the field.
    EXPECT_TRUE(wxDisplay(0u).GetGeometry().Contains(pDialog->GetScreenRect()));

    const std::string sUsual = "/home/ann/Documents/Memories/northwind-manuals-de.tmx";
    pField->SetFocus();
    // The keys go to the window under the pointer when no window manager hands out the focus.
    wxUIActionSimulator().MouseMove(pField->GetScreenRect().GetPosition() + wxPoint(10, 5));
    // Keystrokes are sent only once the field really holds the focus; otherwise they would reach
    // another window.
    ASSERT_TRUE(PumpUntil([pField] { return wxWindow::FindFocus() == pField; }));
    // "--" ends xdotool's options, so the path is typed exactly as given.
    ASSERT_TRUE(RunXdotool("type", {"--", sUsual}, 10));
    ASSERT_TRUE(PumpUntil([&] { return pField->GetValue() == wxString::FromUTF8(sUsual); }))
        << pField->GetValue().utf8_string();
    PumpEvents(100);
    EXPECT_TRUE(ScreenshotIfAsked("memory-dialog-path"));

    wxClientDC dc(pField);
    dc.SetFont(pField->GetFont());
    // The text is measured with the field's own font. A client width at least that wide means no
    // part of the path is scrolled out of view.
    EXPECT_GE(pField->GetClientSize().x, dc.GetTextExtent(wxString::FromUTF8(sUsual)).x)
        << "the usual path is seen whole";
    ASSERT_NE(pField->GetToolTip(), nullptr);
    EXPECT_EQ(wxString::FromUTF8(sUsual), pField->GetToolTip()->GetTip());

    // Longer than any field: the tip holds it whole; the dialog grows with the user's widening.
    const wxString sLong = "/srv/shared/" + wxString('m', 200) + ".tmx";
    pField->SetValue(sLong);
    EXPECT_EQ(sLong, pField->GetToolTip()->GetTip());
    const int nFieldWidth = pField->GetSize().x;
    pDialog->SetSize(pDialog->GetSize() + wxSize(200, 0));
    pDialog->Layout();
    // Widening the dialog by 200 pixels widens the field by exactly 200, so the field takes all
    // the extra width.
    EXPECT_EQ(nFieldWidth + 200, pField->GetSize().x);

    // The usual path is put back before OK, so GetFileName is checked against the typed text and
    // not the long one.
    pField->SetValue(wxString::FromUTF8(sUsual));
    ClickButton(Button(pDialog, CDlgMemDoc::ID_OK));
    EXPECT_EQ(wxString::FromUTF8(sUsual), pDialog->GetFileName());
    pDialog->Destroy();
}

TEST_F(DlgMemDocGui, OpenAndNewChooseThroughThePrompts)
{
    const struct
    {
        int nButton;
        long nStyle;
    } cases[] = {{CDlgMemDoc::ID_OPEN, PROMPT_FILE_OPEN | PROMPT_FILE_MUST_EXIST}, {CDlgMemDoc::ID_NEW, PROMPT_FILE_OPEN}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nButton);
        CDlgMemDoc dialog(nullptr);
        // Two answers are queued per case: a chosen path for the first click, then an empty string
        // for the second click, a cancelled choice.
        Prompts().AnswerFile("/data/chosen.tmx");
        Prompts().AnswerFile(wxString());
        const wxString sCwd = wxGetCwd();

        ClickButton(Button(&dialog, c.nButton));
        EXPECT_EQ(Field(&dialog)->GetValue(), "/data/chosen.tmx");
        EXPECT_TRUE(Button(&dialog, CDlgMemDoc::ID_OK)->IsEnabled());
        // A cancelled choice keeps what the field held.
        ClickButton(Button(&dialog, c.nButton));
        EXPECT_EQ(Field(&dialog)->GetValue(), "/data/chosen.tmx");
        // Choosing a file must leave the process's working directory unchanged.
        EXPECT_EQ(wxGetCwd(), sCwd);

        // Both clicks are recorded, but only the first call's arguments are checked.
        // VerifyAndClear empties the record before the next case.
        ASSERT_EQ(Prompts().Calls().size(), 2u);
        const ScriptedUserPrompts::Call& call = Prompts().Calls()[0];
        EXPECT_EQ(call.eKind, ScriptedUserPrompts::Kind::File);
        EXPECT_EQ(call.sMessage, "Choose a file");
        EXPECT_EQ(call.sDefaultDir, "");
        EXPECT_EQ(call.sDefaultFile, "");
        EXPECT_EQ(call.sWildcard, "TMX files (*.tmx)|*.tmx|All files (*.*)|*.*");
        EXPECT_EQ(call.nStyle, c.nStyle);
        EXPECT_EQ(call.pParent, nullptr);
        Prompts().VerifyAndClear();
    }
}

// A chooser that fails (the desktop's file dialog, a vanished folder) ends in one message; the
// dialog stays usable and its field keeps what it held.
TEST_F(DlgMemDocGui, AChooserThatFailsIsReportedOnceAndTheDialogGoesOn)
{
    // Derives from the scripted prompts, so the error message still takes the queued wxOK while
    // ChooseFile always throws.
    struct FailingChooser : ScriptedUserPrompts
    {
        wxString ChooseFile(const wxString&, const wxString&, const wxString&, const wxString&, long,
                            wxWindow*) override
        {
            throw std::runtime_error("no file system here");
        }
    } prompts;
    prompts.AnswerMessage(wxOK);
    tSetUserPrompts(&prompts);
    CDlgMemDoc dialog(nullptr);
    Field(&dialog)->SetValue("/data/kept.tmx");
    tcLogCapture log;

    ClickButton(Button(&dialog, CDlgMemDoc::ID_OPEN));
    // The fixture's prompts are restored right after the click, so later answers come from
    // Prompts() again.
    tSetUserPrompts(&Prompts());

    // The exception is logged with the handler's name and shown once, in a message whose parent is
    // the dialog.
    EXPECT_TRUE(log.Contains("EXCEPTION in CDlgMemDoc::OnOpen: no file system here"));
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(prompts.Calls()[0].eKind, ScriptedUserPrompts::Kind::Message);
    EXPECT_TRUE(prompts.Calls()[0].sMessage.Contains("no file system here"));
    EXPECT_EQ(prompts.Calls()[0].pParent, &dialog);
    EXPECT_EQ(Field(&dialog)->GetValue(), "/data/kept.tmx");

    // The New button works after the failure, showing the dialog stays usable.
    Prompts().AnswerFile("/data/chosen.tmx");
    ClickButton(Button(&dialog, CDlgMemDoc::ID_NEW));
    EXPECT_EQ(Field(&dialog)->GetValue(), "/data/chosen.tmx");
}

// Shown modelessly, so that the test sees the dialog really close.
TEST_F(DlgMemDocGui, FileNameAfterClosing)
{
    struct Case
    {
        const char* szHow;
        std::function<void(wxDialog*)> fnClose;
        const char* szFileName;
    };
    // Only OK hands back the typed name. Cancel and the close box both leave GetFileName empty.
    const Case cases[] = {
        {"OK", [](wxDialog* pDialog) { ClickButton(Button(pDialog, CDlgMemDoc::ID_OK)); }, "/data/typed.tmx"},
        {"Cancel", [](wxDialog* pDialog) { ClickButton(Button(pDialog, CDlgMemDoc::ID_CANCEL)); }, ""},
        {"the close box", [](wxDialog* pDialog) { pDialog->Close(); }, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szHow);
        CDlgMemDoc dialog(nullptr);
        dialog.Show();
        ASSERT_TRUE(PumpUntil([&]() { return dialog.IsShownOnScreen(); }));
        Field(&dialog)->SetValue("/data/typed.tmx");
        EXPECT_TRUE(dialog.GetFileName().empty());
        c.fnClose(&dialog);
        EXPECT_FALSE(dialog.IsShown());
        EXPECT_EQ(dialog.GetFileName(), c.szFileName);
    }
}

// The manager opens the same path first, so asking must return that object, not load a second
// copy.
TEST_F(DlgMemDocGui, AskingGivesTheChosenMemoryHeldAndShared)
{
    const fs::path file = CopyMemory("mem.tmx");
    CVRMemDocManager manager;
    // Another project already uses the memory.
    CVRMemDoc* pOther = manager.OpenMemDoc(ToWx(file));
    ASSERT_NE(pOther, nullptr);

    ExpectMemDocDialog(ToWx(file), true);
    CVRMemDoc* pMemDoc = tAskForMemDoc(manager);
    EXPECT_EQ(pMemDoc, pOther);
    // Two holders give a count of 2 and still one memory; the two releases below balance the two
    // opens.
    EXPECT_EQ(pMemDoc->GetRefCount(), 2);
    EXPECT_EQ(manager.GetNumMemDocs(), 1u);

    manager.ReleaseMemDoc(pMemDoc);
    manager.ReleaseMemDoc(pOther);
}

// Order of answers: the dialog gives the broken file, its error message is acknowledged, then the
// dialog is asked again and gives the good file.
TEST_F(DlgMemDocGui, AFileThatFailsIsReportedAndAskedForAgain)
{
    const fs::path broken = WriteHomeBytes("broken.tmx", "not a memory");
    const fs::path good = CopyMemory("good.tmx");
    CVRMemDocManager manager;

    ExpectMemDocDialog(ToWx(broken), true);
    Prompts().AnswerMessage(wxOK);
    ExpectMemDocDialog(ToWx(good), true);
    CVRMemDoc* pMemDoc = tAskForMemDoc(manager);
    ASSERT_NE(pMemDoc, nullptr);
    EXPECT_EQ(pMemDoc->GetFileName(), ToWx(good));

    // Dialog answers go through Dialogs(), so Prompts() records only the one error message.
    ASSERT_EQ(Prompts().Calls().size(), 1u);
    const ScriptedUserPrompts::Call& call = Prompts().Calls()[0];
    EXPECT_TRUE(call.sMessage.StartsWith("The translation memory " + ToWx(broken) + " could not be opened:\n"))
        << call.sMessage;
    EXPECT_EQ(call.sCaption, "Error");
    manager.ReleaseMemDoc(pMemDoc);
}

// A missing path leads to a yes/no question. No shows the dialog again, yes creates the file and
// registers it with the manager.
TEST_F(DlgMemDocGui, ANewNameBecomesANewMemoryOnlyWhenTheUserAgrees)
{
    const fs::path target = HomeFile("new.tmx");
    CVRMemDocManager manager;

    // Declined: asked again, and nothing is written.
    ExpectMemDocDialog(ToWx(target), true);
    Prompts().AnswerMessage(wxNO);
    ExpectMemDocDialog(ToWx(target), true);
    Prompts().AnswerMessage(wxYES);
    CVRMemDoc* pMemDoc = tAskForMemDoc(manager);
    ASSERT_NE(pMemDoc, nullptr);
    EXPECT_EQ(pMemDoc->GetFileName(), ToWx(target));
    EXPECT_TRUE(fs::is_regular_file(target));
    EXPECT_EQ(manager.FindMemDoc(ToWx(target)), pMemDoc);

    // Two calls are recorded: the declined question and the accepted one.
    ASSERT_EQ(Prompts().Calls().size(), 2u);
    EXPECT_EQ(Prompts().Calls()[0].sMessage,
              "The file " + ToWx(target) + " does not exist. Create a new, empty translation memory there?");
    // Masking with wxYES_NO checks that both the yes and the no button are requested.
    EXPECT_EQ(Prompts().Calls()[0].nStyle & wxYES_NO, wxYES_NO);
    manager.ReleaseMemDoc(pMemDoc);
}

// Going on with a new empty memory is no file and no memory of the manager's: the caller makes it.
TEST_F(DlgMemDocGui, TheEmptyMemoryChoiceAsksNothingMore)
{
    CVRMemDocManager manager;
    Dialogs().Expect("memory dialog",
                     [](wxDialog* pDialog)
                     {
                         Field(pDialog)->SetValue("/data/typed.tmx");
                         ClickButton(Button(pDialog, CDlgMemDoc::ID_EMPTY));
                         return int(CDlgMemDoc::ID_EMPTY);
                     });
    EXPECT_EQ(tAskForMemDoc(manager), nullptr);
    EXPECT_EQ(manager.GetNumMemDocs(), 0u);
    EXPECT_TRUE(Prompts().Calls().empty());
}

// Cancel ends asking by throwing TextFailure with the fixed message, and never by returning null.
TEST_F(DlgMemDocGui, CancelStopsOpeningWithAMessage)
{
    const wxString sMessage = "No translation memory was chosen, so the project was not opened.";
    CVRMemDocManager manager;

    // Cancel after a failed attempt, and with a name typed in.
    ExpectMemDocDialog(ToWx(HomeFile("missing.tmx")), true);
    Prompts().AnswerMessage(wxNO);
    ExpectMemDocDialog("/data/typed.tmx", false);
    try
    {
        tAskForMemDoc(manager);
        // Reached only when tAskForMemDoc returns instead of throwing.
        ADD_FAILURE() << "Cancel did not stop the asking";
    }
    catch (const TextFailure& failure)
    {
        EXPECT_EQ(failure.GetText(), sMessage);
    }
    EXPECT_EQ(manager.GetNumMemDocs(), 0u);
    // The earlier declined question leaves no file at the missing path.
    EXPECT_FALSE(fs::exists(HomeFile("missing.tmx")));

    // Nobody to ask: no dialog at all.
    tApp()->SetNoUserInteraction(true);
    try
    {
        tAskForMemDoc(manager);
        ADD_FAILURE() << "asked without a user";
    }
    catch (const TextFailure& failure)
    {
        EXPECT_EQ(failure.GetText(), sMessage);
    }
}
} // namespace
