// What the memory puts into a segment, pre-filled or used from the suggestions pane, reads as the
// page does once confirmed: a gettext message's edge line feeds stay out of its sentence, and a
// listing comes back with its own lines.
#include "engine/InlineMarkup.h"
#include "tests/harness/Screenshot.h"
#include "tests/harness/TestFiles.h"
#include "tests/workspace/PageGuiFixture.h"
#include "varnak/include/tcNode.h"
#include "workspace/PaneKeys.h"
#include "workspace/SegmentXML.h"
#include "workspace/VRDocFrame.h"
#include "workspace/VRDocLayout.h"
#include "workspace/VRSourceFrame.h"
#include "workspace/VRSuggestedTranslationFrame.h"
#include "workspace/VRTranslationFrame.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
std::string U8(const wxString& s)
{
    return s.utf8_string();
}

const char kPage[] = "<p>Copies SOURCE to DEST.</p>\n<pre># build\nmake all\n    make install\n</pre>\n";
const char kTranslated[] = "<p>Kopiert QUELLE nach ZIEL.</p>\n<pre># bauen\nmake all\n    make install\n</pre>\n";

// A memory file of the pairs (XML content of each seg), "en" to "de".
wxString MemoryOf(const std::vector<std::pair<std::string, std::string>>& aPairs)
{
    std::string sUnits;
    for (const auto& [sSource, sTarget] : aPairs)
        sUnits += "<tu><tuv xml:lang=\"en\"><seg>" + sSource + "</seg></tuv><tuv xml:lang=\"de\"><seg>" + sTarget +
                  "</seg></tuv></tu>\n";
    return WriteHomeFile("memory.tmx",
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tmx version=\"1.4\"><header "
                         "creationtool=\"t\" creationtoolversion=\"1\" segtype=\"sentence\" "
                         "o-tmf=\"none\" adminlang=\"en\" srclang=\"en\" datatype=\"plaintext\"/><body>\n" +
                             sUnits + "</body></tmx>\n");
}

class ProposalShapeGui : public PageGuiTest
{
protected:
    void NewPage(const wxString& sMemory, int nThreshold)
    {
        wxArrayString asFiles, asLanguages;
        asFiles.push_back(WriteHomeFile("page.html", kPage));
        asLanguages.push_back("en");
        ShowPage(new VRDocFrame(m_pFrame, LINTRADO_DATA_DIR "/Default.srx", &m_manager, sMemory, asFiles, asLanguages,
                                "de", nThreshold));
        Settle();
    }
    // Closes the page, its memory's pairs and the project unsaved.
    void ClosePage()
    {
        if (m_pPage->GetModel().MemoryHasUnsavedPairs())
            Prompts().AnswerMessage(wxNO);
        if (m_pPage->GetModel().IsChanged())
            Prompts().AnswerMessage(wxNO);
        m_pFrame->GetSizer()->Detach(m_pPage);
        delete m_pPage;
        m_pPage = nullptr;
    }
    void Select(int nIndex)
    {
        Layout().GetSourceFrame()->SelectSegment(nIndex);
        EXPECT_TRUE(PumpUntil([&] { return Layout().GetShownSegment() == nIndex; })) << nIndex;
    }
    std::string Target(int nIndex) { return U8(GetTargetXML(DTD(), Segments()[static_cast<size_t>(nIndex)])); }
};

TEST_F(ProposalShapeGui, ConfirmedProposalsReadAsThePageDoes)
{
    const struct
    {
        const char* szName;
        int nThreshold;
        bool bUse;
        // gettext's message, then the listing: the program's own form (a line break code) where
        // pre-fill needs the very listing, a peer's plain line feeds where it is used.
        std::vector<std::pair<std::string, std::string>> aMemory;
    } aRoutes[] = {
        {"pre-filled",
         75,
         false,
         {{"\nCopies SOURCE to DEST.\n", "\nKopiert QUELLE nach ZIEL.\n"},
          {"# build<ph>&#10;</ph>make all<ph>&#10;</ph>    make install", "# bauen\nmake all\n    make install\n"}}},
        {"used",
         -1,
         true,
         {{"\nCopies SOURCE to DEST.\n", "\nKopiert QUELLE nach ZIEL.\n"},
          {"# build\nmake all\n    make install\n", "# bauen\nmake all\n    make install\n"}}},
    };
    for (const auto& route : aRoutes)
    {
        SCOPED_TRACE(route.szName);
        NewPage(MemoryOf(route.aMemory), route.nThreshold);
        ASSERT_EQ(Segments().size(), 2u);
        // The pane collects a segment's proposals as it is shown.
        Select(1);
        for (int i = 0; i < 2; ++i)
        {
            Select(i);
            if (route.bUse)
            {
                ASSERT_TRUE(Layout().GetSuggestions()->GetSelectedSuggestion()) << i;
                tRunPaneCommand(Layout(), PaneCommand::UseSuggestion);
                Settle();
            }
            tRunPaneCommand(Layout(), PaneCommand::SetFinal);
            Settle();
            EXPECT_EQ(U8(Layout().GetTranslationFrame()->GetState()), "final") << i;
        }
        // Another segment shown commits the last one.
        Select(0);
        EXPECT_EQ(Target(0), "Kopiert QUELLE nach ZIEL.");
        EXPECT_EQ(U8(TextOutsideCodes(GetTargetXML(DTD(), Segments()[1])).front()), "# bauen");
        if (route.bUse)
        {
            EXPECT_TRUE(ScreenshotIfAsked("listing-used"));
        }
        const wxString sOutput = HomePath("translated.html");
        ASSERT_TRUE(m_pPage->OutputTranslatedFile(sOutput, "de"));
        EXPECT_EQ(ReadBytes(sOutput), kTranslated);
        ClosePage();
        Prompts().VerifyAndClear();
    }
}
} // namespace
