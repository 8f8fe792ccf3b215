// A user's script handler at work while the translator types: one that never ends is stopped at the
// time limit at the first commit, switched off with one message box naming its script, and the
// next commit neither calls it nor shows the box again; the script's other handler and the
// translation go on.
#include "engine/InlineMarkup.h"
#include "script/LuaBindings.h"
#include "tests/harness/Screenshot.h"
#include "tests/harness/TestFiles.h"
#include "tests/harness/Xdotool.h"
#include "tests/workspace/PageGuiFixture.h"
#include "varnak/include/kvLog.h"
#include "varnak/include/kvLogWx.h"
#include "varnak/include/tLua.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcNode.h"
#include "varnak/include/tcThreads.h"
#include "workspace/SegmentXML.h"
#include "workspace/VRDocFrame.h"
#include "workspace/VRDocLayout.h"
#include "workspace/VRSegmentEditor.h"
#include "workspace/VRSourceFrame.h"
#include "workspace/VRTranslationFrame.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

namespace
{
std::string U8(const wxString& s)
{
    return s.utf8_string();
}

class ScriptHandlersGui : public PageGuiTest
{
protected:
    void SetUp() override
    {
        PageGuiTest::SetUp();
        tcThreads::SetMainThread();
        ASSERT_TRUE(tLuaInit());
        lua_pushcfunction(g_pLua, [](lua_State* L) { return tLuaOpenBindings(L) - 1; });
        ASSERT_TRUE(tLuaPCall(g_pLua, 0, 0));
        m_dTimeLimit = tLuaGetTimeLimit();
        tLuaSetTimeLimit(1.0);
        // The program's own route for warnings: a message box, which the dialog script answers.
        kvInstallVisibleWarningShower();
    }
    void TearDown() override
    {
        if (m_pPage)
            m_pPage->GetDocument()->ClearDirty();
        PageGuiTest::TearDown();
        kvSetVisibleWarningShower(nullptr);
        tLuaSetTimeLimit(m_dTimeLimit);
        tLuaDone();
    }

    // Shows segment nIndex as a click on its row does, and types sText into it with real keys.
    void TypeInto(int nIndex, const std::string& sText)
    {
        Layout().GetSourceFrame()->SelectSegment(nIndex);
        ASSERT_TRUE(PumpUntil([&] { return Layout().GetShownSegment() == nIndex; }));
        VRSegmentEditor* pEditor = Layout().GetTranslationFrame()->GetEditor();
        pEditor->SetFocus();
        // Without a window manager the keys go to the window under the pointer.
        wxUIActionSimulator().MouseMove(pEditor->GetScreenRect().GetPosition() + wxPoint(20, 10));
        ASSERT_TRUE(PumpUntil([pEditor] { return wxWindow::FindFocus() == pEditor; }));
        ASSERT_TRUE(RunXdotool("type", {"--", sText}));
        Settle();
        ASSERT_TRUE(PumpUntil([&] { return U8(TrimEdgeCodes(GetTargetXML(DTD(), Segments()[nIndex]))) == sText; }, 20000))
            << U8(GetTargetXML(DTD(), Segments()[nIndex]));
    }

    static long long Global(const char* szName)
    {
        lua_getglobal(g_pLua, szName);
        const long long n = lua_tointeger(g_pLua, -1);
        lua_pop(g_pLua, 1);
        return n;
    }

    double m_dTimeLimit = 10.0;
};

TEST_F(ScriptHandlersGui, AHandlerThatNeverEndsIsSwitchedOffAtTheFirstCommitAndTheUserToldOnce)
{
    ASSERT_TRUE(tLuaRun(g_pLua,
                        "looped, heard = 0, 0\n"
                        "function onCommitLoops() looped = looped + 1 while true do end end\n"
                        "function onCommitCounts() heard = heard + 1 end\n"
                        "assert(Evt_NodeModified:AddLuaHandler('onCommitLoops'))\n"
                        "assert(Evt_NodeModified:AddLuaHandler('onCommitCounts'))\n",
                        "@commit_hooks.lua"));
    const wxString sText = WriteHomeFile("chapter.txt", "The cat sleeps. The dog barks.\n");
    wxArrayString asFiles, asLanguages;
    asFiles.push_back(sText);
    asLanguages.push_back("en");
    ShowPage(new VRDocFrame(m_pFrame, LINTRADO_DATA_DIR "/Default.srx", &m_manager, MemoryFile(), asFiles,
                            asLanguages, "de", -1));
    Settle();
    ASSERT_EQ(Segments().size(), 2u);

    wxString sShown;
    Dialogs().Expect("the message that the handler is switched off",
                     [&sShown](wxDialog* pDialog)
                     {
                         auto* pMessage = dynamic_cast<wxMessageDialogBase*>(pDialog);
                         EXPECT_TRUE(pMessage);
                         if (pMessage)
                             sShown = pMessage->GetMessage();
                         return wxID_OK;
                     });
    tcLogCapture log;
    ASSERT_NO_FATAL_FAILURE(TypeInto(0, "Die Katze schlaeft."));
    EXPECT_EQ(Global("looped"), 1);
    const long long nHeard = Global("heard");
    EXPECT_GT(nHeard, 0);
    EXPECT_EQ(Dialogs().Pending(), 0u) << "no message after the first commit";
    EXPECT_NE(sShown.Find("Script: commit_hooks.lua\nHandler: onCommitLoops (event Evt_NodeModified)\n"
                          "Error: script stopped after 1 seconds\n"),
              wxNOT_FOUND)
        << U8(sShown);

    // Another commit: the handler is not called and nothing more is shown (the dialog script fails
    // the test at a second box); the other handler hears it.
    ASSERT_NO_FATAL_FAILURE(TypeInto(1, "Der Hund bellt."));
    EXPECT_TRUE(ScreenshotIfAsked("script-handler-switched-off-second-commit"));
    EXPECT_EQ(Global("looped"), 1);
    EXPECT_GT(Global("heard"), nHeard);
    int nStopped = 0;
    for (const wxString& sLine : log.Lines())
        nStopped += sLine.StartsWith("LUA ERROR: script stopped after 1 seconds") ? 1 : 0;
    EXPECT_EQ(nStopped, 1);
    EXPECT_EQ(U8(TrimEdgeCodes(GetTargetXML(DTD(), Segments()[0]))), "Die Katze schlaeft.");
}
} // namespace
