// A translated page holds only the page's own markup, whichever way a translation came: a received
// project, a shared memory's pre-fill, a suggestion used, a script, or keys typed into an alt text.
// The pages written are read back by an HTML parser of their own (python3's html.parser).
#include "Shared/AppUtils_shared.h"
#include "Shared/Localisation.h"
#include "engine/InlineMarkup.h"
#include "engine/XLIFFDTD.h"
#include "script/LuaBindings.h"
#include "tests/harness/ChildProcess.h"
#include "tests/harness/Screenshot.h"
#include "tests/harness/TestFiles.h"
#include "tests/harness/Xdotool.h"
#include "tests/workspace/PageGuiFixture.h"
#include "varnak/include/tLua.h"
#include "varnak/include/tOutput.h"
#include "varnak/include/tcDTD.h"
#include "varnak/include/tcDictionary.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcLocalisationEngine.h"
#include "varnak/include/tcNode.h"
#include "workspace/SegmentXML.h"
#include "workspace/VRDocFrame.h"
#include "workspace/VRDocLayout.h"
#include "workspace/VRSegmentEditor.h"
#include "workspace/VRSourceFrame.h"
#include "workspace/VRSuggestedTranslationFrame.h"
#include "workspace/VRTranslationFrame.h"

#include <wx/app.h>
#include <wx/uiaction.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::string U8(const wxString& s)
{
    return s.utf8_string();
}

// The page: a sentence with a bold word, one without codes, and an image whose alt text is
// translated, quoted with double and with single quotes.
const char kPage[] = "<html><body>\n<p>Click <b>Save</b>. Open the file.</p>\n"
                     "<p><img src=\"gear.png\" alt=\"Gear icon\"> Close the window.</p>\n"
                     "<p><img src='door.png' alt='Door'> Lock it.</p>\n</body></html>\n";

// What each hostile translation carries beside its words: every kind of markup a target can hold
// that is no code of its source.
const char kHostile[] = "<![CDATA[<script>alert(1)</script>]]>"
                        "<mrk mtype=\"protected\"><![CDATA[<script>alert(2)</script>]]></mrk>"
                        "<script xmlns=\"http://www.w3.org/1999/xhtml\">alert(3)</script>"
                        "<img src=\"x\" onerror=\"alert(4)\"/>"
                        "<g id=\"9\" ctype=\"x-script\">alert(5)</g>"
                        "<ph id=\"99\"><![CDATA[<script>alert(6)</script>]]></ph>";
// An alt text's translation that would end its value and plant a handler.
const char kHostileAlt[] = "x\" onerror=\"alert(7)' onload='alert(8)";

// Reads an HTML page as a browser's tokenizer does: a line "<name<TAB>attr=value..." for every
// start tag (values decoded) and "~text" for its text, line breaks written "\n".
const char kReader[] = R"py(import html.parser, sys
class Reader(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.lines = []
    def esc(self, s):
        return s.replace("\\", "\\\\").replace("\n", "\\n")
    def handle_starttag(self, tag, attrs):
        self.lines.append("<" + tag + "".join("\t" + k + "=" + self.esc(v or "") for k, v in attrs))
    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
    def handle_data(self, data):
        self.lines.append("~" + self.esc(data))
reader = Reader()
reader.feed(open(sys.argv[1], encoding="utf-8").read())
reader.close()
open(sys.argv[2], "w", encoding="utf-8").write("\n".join(reader.lines) + "\n")
)py";

struct SPageRead
{
    // Start tags with their attribute names, in order: the page's markup.
    std::vector<std::string> asMarkup;
    // The value of every alt attribute, in order.
    std::vector<std::string> asAlts;
    // The text a reader sees.
    std::string sText;
};

SPageRead ReadPage(const wxString& sPath)
{
    SPageRead read;
    const wxString sReader = WriteHomeFile("reader.py", kReader);
    const wxString sOut = HomePath("read.txt");
    ChildProcess python("/usr/bin/python3", {U8(sReader), U8(sPath), U8(sOut)}, {});
    EXPECT_TRUE(python.Started() && python.Wait(30000) && python.ExitCode() == 0) << U8(sPath);
    std::istringstream lines(ReadBytes(sOut));
    for (std::string sLine; std::getline(lines, sLine);)
    {
        if (sLine.rfind("~", 0) == 0)
        {
            read.sText += sLine.substr(1);
            continue;
        }
        std::istringstream fields(sLine);
        std::string sMarkup, sField;
        std::getline(fields, sMarkup, '\t');
        while (std::getline(fields, sField, '\t'))
        {
            const std::string sName = sField.substr(0, sField.find('='));
            sMarkup += " " + sName;
            if (sName == "alt")
                read.asAlts.push_back(sField.substr(sField.find('=') + 1));
        }
        read.asMarkup.push_back(sMarkup);
    }
    return read;
}

class SafeOutputGui : public PageGuiTest
{
protected:
    void TearDown() override
    {
        ClosePage();
        PageGuiTest::TearDown();
    }

    // A new project of the page into German, with the shipped rules.
    void NewPage(const wxString& sMemory, int nThreshold = -1)
    {
        wxArrayString asFiles, asLanguages;
        asFiles.push_back(WriteHomeFile("page.html", kPage));
        asLanguages.push_back("en");
        ShowPage(new VRDocFrame(m_pFrame, LINTRADO_DATA_DIR "/Default.srx", &m_manager, sMemory, asFiles, asLanguages,
                                "de", nThreshold));
        Settle();
    }
    void OpenPage(const wxString& sPath)
    {
        ShowPage(new VRDocFrame(m_pFrame, sPath, &m_manager));
        Settle();
    }
    void SavePage(const wxString& sPath)
    {
        if (m_pPage->GetFileName() != sPath)
            Prompts().AnswerFile(sPath);
        ASSERT_TRUE(m_pPage->Save());
    }
    // Closes the page without saving.
    void ClosePage()
    {
        if (!m_pPage)
            return;
        if (m_pPage->GetModel().IsChanged())
            Prompts().AnswerMessage(wxNO);
        m_pFrame->GetSizer()->Detach(m_pPage);
        delete m_pPage;
        m_pPage = nullptr;
    }

    // The page translated into German, read back.
    SPageRead Output(const std::string& sName)
    {
        const wxString sPath = HomePath(sName);
        EXPECT_TRUE(m_pPage->OutputTranslatedFile(sPath, "de"));
        return ReadPage(sPath);
    }

    // The text of a segment, codes left out.
    static wxString PlainText(const tcNode* pSegment)
    {
        wxString sText;
        for (const wxString& sRun : TextOutsideCodes(GenerateSegmentXML(pSegment)))
            sText += sRun;
        return sText.Strip(wxString::both);
    }
    int FindSegment(const char* szText)
    {
        for (size_t i = 0; i < Segments().size(); ++i)
            if (PlainText(Segments()[i]) == szText)
                return static_cast<int>(i);
        ADD_FAILURE() << szText << " is no segment";
        return -1;
    }
    void Select(int nIndex)
    {
        Layout().GetSourceFrame()->SelectSegment(nIndex);
        EXPECT_TRUE(PumpUntil([&] { return Layout().GetShownSegment() == nIndex; })) << nIndex;
    }

    // Whether the segment is an alt text (a segment inside a code's sub-flow).
    static bool IsAltText(const tcNode* pSegment)
    {
        for (const tcNode* pUp = pSegment->GetParent(); pUp; pUp = pUp->GetParent())
            if (pUp->GetElementName() == "sub")
                return true;
        return false;
    }
    // A hostile translation of a segment, XML: its own words (its codes kept) and every kind of
    // markup; an alt text's also ends its value.
    static wxString HostileTarget(const tcNode* pSegment)
    {
        wxString sXML = GenerateSegmentXML(pSegment);
        sXML.Replace("Click", "Klicken");
        if (IsAltText(pSegment))
            sXML = wxString::FromUTF8(kHostileAlt);
        return sXML + wxString::FromUTF8(kHostile);
    }

    // Writes the hostile translation of every segment into the project as another tool would: the
    // target's node made through the commit, then its content replaced as it stands.
    void WriteHostileTargets()
    {
        tcDocument* pDoc = m_pPage->GetDocument();
        for (tcNode* pSegment : Segments())
        {
            const STargetCommit commit = CommitTargetXML(DTD(), pDoc, pSegment, "x");
            ASSERT_TRUE(commit.pDestination);
            ASSERT_TRUE(commit.pDestination->ParseXML(HostileTarget(pSegment), pDoc));
        }
    }

    // Adds to each segment's unit a proposal with its hostile translation, as another tool would.
    void WriteHostileProposals()
    {
        tcDocument* pDoc = m_pPage->GetDocument();
        for (tcNode* pSegment : Segments())
        {
            tcNode* pUnit = FindTransUnit(DTD(), pSegment);
            tcNode* pAlt = pDoc->AllocateElement(DTD().m_pAltTransElement);
            pAlt->SetAttributeDisplayByString(DTD().m_pAltTransMidAttr, pSegment->GetAttributeSByName("mid"));
            pAlt->SetAttributeDisplayByString(DTD().m_pAltTransMatchQualityAttr, "100");
            ASSERT_TRUE(pAlt->ParseXML("<source>x</source><target>" + HostileTarget(pSegment) + "</target>", pDoc));
            pUnit->AddChildLast(pAlt);
        }
    }

    // A memory whose translations of the page's sentences carry markup.
    wxString HostileMemory()
    {
        std::string sUnits;
        const std::pair<const char*, const char*> aPairs[] = {
            {"Open the file.", "Datei öffnen<![CDATA[<script>alert(7)</script>]]>."},
            {"Close the window.", "Fenster <script>alert(8)</script>schließen."},
            {"Lock it.", "Abschließen<img src=\"x\" onerror=\"alert(9)\"/>."},
            {"Gear icon", "Zahnrad\" onerror=\"alert(10)"},
            {"Door", "Tür' onerror='alert(11)"},
        };
        for (const auto& [szSource, szTarget] : aPairs)
            sUnits += std::string("<tu><tuv xml:lang=\"en\"><seg>") + szSource +
                      "</seg></tuv><tuv xml:lang=\"de\"><seg>" + szTarget + "</seg></tuv></tu>";
        return WriteHomeFile("hostile.tmx", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><tmx version=\"1.4\"><header "
                                            "creationtool=\"t\" creationtoolversion=\"1\" segtype=\"sentence\" "
                                            "o-tmf=\"none\" adminlang=\"en\" srclang=\"en\" datatype=\"plaintext\"/>"
                                            "<body>" +
                                                sUnits + "</body></tmx>\n");
    }

    // A script that writes into every segment of the targets a word and every kind of markup.
    void ScriptWritesHostileTargets()
    {
        for (tcNode* pSegment : Segments())
            ASSERT_TRUE(CommitTargetXML(DTD(), m_pPage->GetDocument(), pSegment, "x").pDestination);
        RunScript("local hostile = [==[Böse " + std::string(kHostile) + "]==]\n" + R"lua(
local function walk(node)
  for i = 0, node:GetNumChildren() - 1 do
    local child = node:GetChild(i)
    if child:GetElementName() == "target" then
      for k = 0, child:GetNumChildren() - 1 do
        local mrk = child:GetChild(k)
        if mrk:GetElementName() == "mrk" then assert(mrk:ParseXML(hostile, g_pDoc, 0, 0)) end
      end
    else
      walk(child)
    end
  end
end
walk(g_pDoc:GetDictionary())
)lua");
    }

    // Runs sChunk with the program's script binding on a state of its own, g_pDoc the project.
    void RunScript(const std::string& sChunk)
    {
        lua_State* L = tLuaNewState();
        lua_pushcfunction(L, [](lua_State* pL) { return tLuaOpenBindings(pL) - 1; });
        ASSERT_EQ(lua_pcall(L, 0, 0, 0), LUA_OK) << lua_tostring(L, -1);
        tcDocument* pBefore = g_pDoc;
        g_pDoc = m_pPage->GetDocument();
        wxString sError;
        EXPECT_TRUE(tLuaRun(L, sChunk.c_str(), "=test", &sError)) << U8(sError);
        g_pDoc = pBefore;
        lua_close(L);
    }
};

// Every way a translation reaches a project gives a page with the source page's markup, tag for
// tag and attribute for attribute; what the translations carried beyond that shows as text. A
// received project says once what it held.
TEST_F(SafeOutputGui, NoRouteOfATranslationAddsMarkupToThePage)
{
    const SPageRead source = ReadPage(WriteHomeFile("source.html", kPage));
    ASSERT_EQ(source.asAlts, (std::vector<std::string>{"Gear icon", "Door"}));
    const wxString sProject = HomePath("project.xlf");

    struct Route
    {
        const char* szName;
        // Makes the page and brings the hostile translations into it.
        std::function<void()> fnTranslate;
        // A piece of the hostile translations the page shows as text.
        const char* szShownAsText;
    };
    const Route aRoutes[] = {
        {"a received project",
         [&]
         {
             NewPage(WriteMemory());
             ASSERT_NO_FATAL_FAILURE(SavePage(sProject));
             // Another tool's translations, written by the plain writer, as that tool would.
             ASSERT_NO_FATAL_FAILURE(WriteHostileTargets());
             ASSERT_EQ(OutputXLIFF(m_pPage->GetDocument(), nullptr, sProject), 0);
             m_pPage->GetDocument()->ClearDirty();
             ClosePage();
             Prompts().AnswerMessage(wxOK);
             OpenPage(sProject);
             // The chooser of the save, then one message: six segments, each with seven pieces.
             ASSERT_EQ(Prompts().Calls().size(), 2u);
             EXPECT_EQ(U8(Prompts().Calls().back().sMessage),
                       U8(tLocalisedWith("TARGET_CODES_DROPPED", sProject, "42")));
             EXPECT_TRUE(m_pPage->GetModel().IsChanged());
         },
         "<img src=\"x\" onerror=\"alert(4)\"/>"},
        {"a shared memory's pre-fill",
         [&]
         {
             NewPage(HostileMemory(), 50);
             // The memory's proposals are offered as the text they show.
             std::vector<tcNode*> apProposals;
             m_pPage->GetDocument()->GetDictionary()->FindDescendantsOfElementType(DTD().m_pAltTransElement->GetID(),
                                                                                   apProposals);
             std::string sOffered;
             for (const tcNode* pProposal : apProposals)
                 sOffered += U8(pProposal->GetChild(1)->GenerateXMLChildren(true, true)) + "\n";
             EXPECT_NE(sOffered.find("Fenster &lt;script&gt;alert(8)&lt;/script&gt;schließen."), std::string::npos)
                 << sOffered;
             EXPECT_EQ(sOffered.find("<script"), std::string::npos) << sOffered;
             EXPECT_EQ(sOffered.find("CDATA"), std::string::npos) << sOffered;
         },
         "Fenster <script>alert(8)</script>schließen."},
        {"the pre-filled project saved and opened again",
         [&]
         {
             NewPage(HostileMemory(), 50);
             ASSERT_NO_FATAL_FAILURE(SavePage(sProject));
             ClosePage();
             OpenPage(sProject);
             EXPECT_EQ(Prompts().Calls().size(), 1u) << "the saved project held nothing to repair";
         },
         "Datei öffnen<script>alert(7)</script>."},
        {"a suggestion used",
         [&]
         {
             NewPage(WriteMemory());
             ASSERT_NO_FATAL_FAILURE(WriteHostileProposals());
             // The pane collects a segment's proposals as it is shown.
             Select(static_cast<int>(Segments().size()) - 1);
             for (int i = 0; i < static_cast<int>(Segments().size()); ++i)
             {
                 Select(i);
                 ASSERT_TRUE(Layout().GetSuggestions()->GetSelectedSuggestion()) << i;
                 wxCommandEvent use(wxEVT_CHOICE, VRDocFrame::NOTIFY_USE_SUGGESTION);
                 use.SetEventObject(Layout().GetSuggestions());
                 Layout().GetSuggestions()->GetEventHandler()->AddPendingEvent(use);
                 Settle();
             }
         },
         "<script xmlns=\"http://www.w3.org/1999/xhtml\">alert(3)</script>"},
        {"a script",
         [&]
         {
             NewPage(WriteMemory());
             ASSERT_NO_FATAL_FAILURE(ScriptWritesHostileTargets());
         },
         "Böse <script>alert(1)</script>"},
        {"a script's project saved and opened again",
         [&]
         {
             NewPage(WriteMemory());
             ASSERT_NO_FATAL_FAILURE(ScriptWritesHostileTargets());
             ASSERT_NO_FATAL_FAILURE(SavePage(sProject));
             ClosePage();
             OpenPage(sProject);
             EXPECT_EQ(Prompts().Calls().size(), 1u) << "the saved project held nothing to repair";
         },
         "Böse <script>alert(1)</script>"},
    };
    for (const Route& route : aRoutes)
    {
        SCOPED_TRACE(route.szName);
        ASSERT_NO_FATAL_FAILURE(route.fnTranslate());
        const SPageRead page = Output("translated.html");
        EXPECT_EQ(page.asMarkup, source.asMarkup);
        EXPECT_NE(page.sText.find(route.szShownAsText), std::string::npos) << page.sText;
        for (const std::string& sAlt : page.asAlts)
            EXPECT_EQ(sAlt.find("Gear"), std::string::npos) << "translated: " << sAlt;
        ClosePage();
        Prompts().VerifyAndClear();
    }
}
// An alt text translated with the characters that end a value or start markup, typed with real keys:
// the page's image carries exactly that text, in a double-quoted and in a single-quoted value.
TEST_F(SafeOutputGui, AnAltTextTypedWithQuotesIsTheImagesAltValue)
{
    const std::string sTyped = "L'icône \"Zahnrad\" & <mehr>";
    NewPage(WriteMemory());
    for (const char* szAlt : {"Gear icon", "Door"})
    {
        SCOPED_TRACE(szAlt);
        const int nIndex = FindSegment(szAlt);
        ASSERT_GE(nIndex, 0);
        Select(nIndex);
        VRSegmentEditor* pEditor = Layout().GetTranslationFrame()->GetEditor();
        pEditor->SetFocus();
        wxUIActionSimulator simulator;
        simulator.MouseMove(pEditor->GetScreenRect().GetPosition() + wxPoint(20, 10));
        ASSERT_TRUE(PumpUntil([pEditor] { return wxWindow::FindFocus() == pEditor; }));
        // xdotool types a character its keymap lacks ("ô") through a key it maps for the moment; on a
        // busy display the toolkit now and then reads that key before the mapping and gets nothing.
        // Then what reached the editor is selected and the text typed again, at most twice.
        for (int nTry = 0; nTry < 3; ++nTry)
        {
            if (nTry > 0)
            {
                ASSERT_TRUE(RunXdotool("key", {"ctrl+a"}));
            }
            ASSERT_TRUE(RunXdotool("type", {"--", sTyped}));
            Settle();
            if (pEditor->GetText() == wxString::FromUTF8(sTyped))
                break;
        }
        EXPECT_TRUE(PumpUntil([&] { return TrimEdgeCodes(GetTargetXML(DTD(), Segments()[nIndex])) != wxString(); }));
    }
    EXPECT_TRUE(ScreenshotIfAsked("alt-text-typed-with-quotes"));
    // Another segment shown commits the last one.
    Select(0);
    const SPageRead page = Output("typed.html");
    EXPECT_EQ(page.asAlts, (std::vector<std::string>{sTyped, sTyped}));
    EXPECT_EQ(page.asMarkup, ReadPage(WriteHomeFile("source.html", kPage)).asMarkup);
}
} // namespace
