// Confirming a translation sentence by sentence, as a translator does: real key events at a
// person's pace with the commit timer running, the state chosen on each segment, and what the
// project, the memory and the saved memory file hold checked after every step.
#include "engine/ConvertorPreview.h"
#include "engine/ConvertorPreviewWx.h"
#include "engine/InlineMarkup.h"
#include "engine/TextPreviewWx.h"
#include "engine/VRMemDoc.h"
#include "engine/VRMemDocStatistics.h"
#include "engine/VRProjectModel.h"
#include "tests/harness/Screenshot.h"
#include "tests/harness/TestFiles.h"
#include "tests/harness/Xdotool.h"
#include "tests/workspace/PageGuiFixture.h"
#include "tests/workspace/ProjectFixtures.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcNode.h"
#include "workspace/SegmentXML.h"
#include "workspace/VRAttributeSelector.h"
#include "workspace/VRDocFrame.h"
#include "workspace/VRDocLayout.h"
#include "workspace/VRFilesFrame.h"
#include "workspace/VRPreviewPanel.h"
#include "workspace/VRSegmentEditor.h"
#include "workspace/VRSourceFrame.h"
#include "workspace/VRTranslationFrame.h"

#include <wx/anybutton.h>
#include <wx/app.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace
{
std::string U8(const wxString& s)
{
    return s.utf8_string();
}

// The sentences of the two documents and what the translator types for each.
struct SSentence
{
    int nFile;
    const char* szSource;
    const char* szTarget;
};
const SSentence kSentences[] = {
    {0, "The cat sleeps.", "Die Katze schlaeft."},
    {0, "The dog barks.", "Der Hund bellt."},
    {0, "Birds sing.", "Voegel singen."},
    {0, "Fish swim.", "Fische schwimmen."},
    {0, "The end is near.", "Das Ende naht."},
    {1, "Open the box.", "Oeffnen Sie die Schachtel."},
    {1, "Take out the cable.", "Nehmen Sie das Kabel heraus."},
    {1, "Plug it in.", "Stecken Sie es ein."},
};

class ConfirmingGui : public PageGuiTest
{
protected:
    VRTranslationFrame* Translation() { return Layout().GetTranslationFrame(); }

    // A project of sFiles (English) into German with the shipped rules and the memory file sMemory.
    void NewPage(const std::vector<wxString>& asPaths, const wxString& sMemory, int nThreshold = -1)
    {
        wxArrayString asFiles, asLanguages;
        for (const wxString& sPath : asPaths)
        {
            asFiles.push_back(sPath);
            asLanguages.push_back("en");
        }
        ShowPage(
            new VRDocFrame(m_pFrame, LINTRADO_DATA_DIR "/Default.srx", &m_manager, sMemory, asFiles, asLanguages, "de",
                           nThreshold));
        Settle();
    }

    // The text a reader sees in XML content: codes left out, blanks around it too.
    static wxString PlainText(const wxString& sXML)
    {
        wxString sText;
        for (const wxString& sRun : TextOutsideCodes(sXML))
            sText += sRun;
        return sText.Strip(wxString::both);
    }

    // The indexes of the current file's segments whose text (codes left out) is szSentence.
    std::vector<int> FindSegments(const char* szSentence)
    {
        std::vector<int> anFound;
        for (size_t i = 0; i < Segments().size(); ++i)
            if (PlainText(GenerateSegmentXML(Segments()[i])) == szSentence)
                anFound.push_back(static_cast<int>(i));
        return anFound;
    }
    // The first of them; -1 when there is none.
    int FindSegment(const char* szSentence)
    {
        const std::vector<int> anFound = FindSegments(szSentence);
        return anFound.empty() ? -1 : anFound.front();
    }

    // Shows segment nIndex of the current file as a click on its row does.
    void Select(int nIndex)
    {
        Layout().GetSourceFrame()->SelectSegment(nIndex);
        EXPECT_TRUE(PumpUntil([&] { return Layout().GetShownSegment() == nIndex; })) << nIndex;
    }

    std::string AllSegments()
    {
        std::string sAll;
        for (const tcNode* pSegment : Segments())
            sAll += "[" + U8(GenerateSegmentXML(pSegment)) + "] ";
        return sAll;
    }

    // Makes file nFile current with the files pane's next and previous buttons.
    void ShowFile(int nFile)
    {
        while (m_pPage->GetModel().GetCurrentFile() != nFile)
        {
            const int nFrom = m_pPage->GetModel().GetCurrentFile();
            const int nButton = nFrom < nFile ? VRFilesFrame::ID_NEXT : VRFilesFrame::ID_PREVIOUS;
            auto* pButton = dynamic_cast<wxAnyButton*>(Layout().GetFilesFrame()->FindWindow(nButton));
            ASSERT_TRUE(pButton);
            ClickButton(pButton);
            ASSERT_TRUE(PumpUntil([&] { return m_pPage->GetModel().GetCurrentFile() != nFrom; })) << nFile;
        }
    }

    // Goes to the segment of szSentence in file nFile as a click on its row does.
    int GoTo(int nFile, const char* szSentence)
    {
        ShowFile(nFile);
        const int nIndex = FindSegment(szSentence);
        if (nIndex < 0)
            ADD_FAILURE() << szSentence << " is not among " << AllSegments();
        if (nIndex < 0)
            return nIndex;
        Layout().GetSourceFrame()->SelectSegment(nIndex);
        EXPECT_TRUE(PumpUntil([&] { return Layout().GetShownSegment() == nIndex; })) << szSentence;
        return nIndex;
    }

    // Puts the keyboard focus into the editor: without a window manager the keys go to the window
    // under the pointer.
    bool FocusEditor()
    {
        VRSegmentEditor* pEditor = Translation()->GetEditor();
        pEditor->SetFocus();
        wxUIActionSimulator simulator;
        simulator.MouseMove(pEditor->GetScreenRect().GetPosition() + wxPoint(20, 10));
        return PumpUntil([pEditor] { return wxWindow::FindFocus() == pEditor; });
    }

    // Types sText into the shown segment and waits for its commit.
    void Type(const std::string& sText)
    {
        ASSERT_TRUE(FocusEditor()) << "the editor has no focus";
        ASSERT_TRUE(RunXdotool("type", {"--", sText}));
        Settle();
    }
    void Keys(const std::vector<std::string>& asKeys)
    {
        ASSERT_TRUE(FocusEditor()) << "the editor has no focus";
        ASSERT_TRUE(RunXdotool("key", asKeys, 150));
        Settle();
    }

    // Chooses the state as the translator does in the selector under the editor.
    void ChooseState(const char* szState)
    {
        Translation()->GetStateSelector()->SetValue(szState);
        Settle();
    }

    // The memory's units holding the pair (both texts exactly, in any language).
    int UnitsWithPair(const wxString& sSource, const wxString& sTarget)
    {
        std::vector<tcNode*> apUnits;
        CollectByName(m_pPage->GetMemDoc()->GetDocument()->GetDictionary(), "tu", apUnits);
        int n = 0;
        for (const tcNode* pUnit : apUnits)
        {
            std::vector<tcNode*> apSegs;
            CollectByName(pUnit, "seg", apSegs);
            bool bSource = false, bTarget = false;
            for (const tcNode* pSeg : apSegs)
            {
                bSource = bSource || pSeg->GenerateXMLChildren(true, true) == sSource;
                bTarget = bTarget || pSeg->GenerateXMLChildren(true, true) == sTarget;
            }
            n += bSource && bTarget;
        }
        return n;
    }
    // The memory's units holding the pair's texts (codes left out), in any language: how the pair is
    // cut from its block does not count.
    int UnitsWithPairText(const char* szSource, const char* szTarget)
    {
        std::vector<tcNode*> apUnits;
        CollectByName(m_pPage->GetMemDoc()->GetDocument()->GetDictionary(), "tu", apUnits);
        int n = 0;
        for (const tcNode* pUnit : apUnits)
        {
            std::vector<tcNode*> apSegs;
            CollectByName(pUnit, "seg", apSegs);
            bool bSource = false, bTarget = false;
            for (const tcNode* pSeg : apSegs)
            {
                const wxString sText = PlainText(pSeg->GenerateXMLChildren(true, true));
                bSource = bSource || sText == szSource;
                bTarget = bTarget || sText == szTarget;
            }
            n += bSource && bTarget;
        }
        return n;
    }
    static void CollectByName(const tcNode* pNode, const char* szName, std::vector<tcNode*>& apFound)
    {
        for (tcNode* pChild : pNode->GetChildren())
        {
            if (pChild->GetElementName() == szName)
                apFound.push_back(pChild);
            CollectByName(pChild, szName, apFound);
        }
    }

    // The memory saved as a file, as text.
    std::string SavedMemory()
    {
        const wxString sPath = HomePath("saved.tmx");
        EXPECT_TRUE(m_pPage->GetMemDoc()->SaveAs(sPath));
        return ReadBytes(sPath);
    }
    // The units of a saved memory that hold fewer than two variants.
    static int HalfUnits(const std::string& sTMX)
    {
        static const std::regex unit("<tu(?: [^>]*)?>([\\s\\S]*?)</tu>");
        int n = 0;
        for (auto it = std::sregex_iterator(sTMX.begin(), sTMX.end(), unit); it != std::sregex_iterator(); ++it)
        {
            const std::string sUnit = (*it)[1].str();
            size_t nVariants = 0;
            for (size_t nAt = sUnit.find("<tuv"); nAt != std::string::npos; nAt = sUnit.find("<tuv", nAt + 1))
                ++nVariants;
            n += nVariants < 2;
        }
        return n;
    }
    // Leaves nothing for the page to ask about when it closes.
    void CloseQuietly()
    {
        SavedMemory();
        m_pPage->GetDocument()->ClearDirty();
    }
    // The unit of a saved memory that starts with sStart ("<tu tuid=...") as written; empty when none.
    static std::string UnitOf(const std::string& sTMX, const std::string& sStart)
    {
        const size_t nStart = sTMX.find(sStart);
        const size_t nEnd = sTMX.find("</tu>", nStart);
        return nStart == std::string::npos || nEnd == std::string::npos ? std::string()
                                                                        : sTMX.substr(nStart, nEnd + 5 - nStart);
    }
    // Closes the page as the window does, answering the closing questions with anAnswers, then the
    // file chooser of a memory without file with sMemoryFile (when given).
    void ClosePage(const std::vector<int>& anAnswers, const wxString& sMemoryFile = wxString())
    {
        for (int nAnswer : anAnswers)
            Prompts().AnswerMessage(nAnswer);
        if (!sMemoryFile.empty())
            Prompts().AnswerFile(sMemoryFile);
        ASSERT_TRUE(m_pPage->QueryClose(true));
        delete m_pPage;
        m_pPage = nullptr;
        Prompts().VerifyAndClear();
    }
    // Opens the saved project sProject in a page of its own, its memory as the project names it.
    void OpenPage(const wxString& sProject)
    {
        ShowPage(new VRDocFrame(m_pFrame, sProject, &m_manager, nullptr));
        Settle();
    }
    static int Occurrences(const std::string& sText, const std::string& sPart)
    {
        int n = 0;
        for (size_t nAt = sText.find(sPart); nAt != std::string::npos; nAt = sText.find(sPart, nAt + 1))
            ++n;
        return n;
    }
};

TEST_F(ConfirmingGui, EachSentenceConfirmedInTurnIsOnePairOfTheMemory)
{
    const wxString sText = WriteHomeFile("chapter.txt", "The cat sleeps. The dog barks.\n\nBirds sing. Fish swim.\n\n"
                                                        "The end is near.\n");
    const wxString sHTML = WriteHomeFile(
        "page.html", "<html>\n<body>\n<p>Open the box. Take out the cable. Plug it in.</p>\n</body>\n</html>\n");
    // The memory knows the first sentence of the page under regional tags.
    const wxString sMemory = WriteHomeFile(
        "memory.tmx", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tmx version=\"1.4\"><header creationtool=\"t\" "
                      "creationtoolversion=\"1\" segtype=\"sentence\" o-tmf=\"none\" adminlang=\"en\" srclang=\"en\" "
                      "datatype=\"plaintext\"/><body><tu><tuv xml:lang=\"en-US\"><seg>Open the box.</seg></tuv>"
                      "<tuv xml:lang=\"de-DE\"><seg>Oeffnen Sie die Schachtel.</seg></tuv></tu></body></tmx>\n");
    NewPage({sText, sHTML}, sMemory);
    ASSERT_TRUE(m_pPage->GetMemDoc());

    for (size_t k = 0; k < std::size(kSentences); ++k)
    {
        const SSentence& s = kSentences[k];
        SCOPED_TRACE(s.szSource);
        const int nIndex = GoTo(s.nFile, s.szSource);
        ASSERT_GE(nIndex, 0);
        EXPECT_NE(U8(Translation()->GetStateSelector()->GetStringSelection()), "final")
            << "a segment not confirmed yet shows no final state";
        ASSERT_NO_FATAL_FAILURE(Type(s.szTarget));
        ASSERT_TRUE(PumpUntil([&] { return TrimEdgeCodes(GetTargetXML(DTD(), Segments()[nIndex])) == s.szTarget; }))
            << U8(GetTargetXML(DTD(), Segments()[nIndex]));
        EXPECT_NE(U8(Translation()->GetStateSelector()->GetStringSelection()), "final") << "typed, not confirmed";
        ChooseState("final");
        EXPECT_EQ(U8(GetSegmentState(DTD(), Segments()[nIndex])), "final");
        EXPECT_EQ(UnitsWithPair(s.szSource, s.szTarget), 1);
        // Every sentence confirmed so far is in the memory once; none of the others is final.
        for (size_t j = 0; j < std::size(kSentences); ++j)
        {
            if (kSentences[j].nFile != s.nFile)
                continue;
            const int nOther = FindSegment(kSentences[j].szSource);
            ASSERT_GE(nOther, 0) << kSentences[j].szSource << " is not among " << AllSegments();
            EXPECT_EQ(GetSegmentState(DTD(), Segments()[nOther]) == "final", j <= k) << kSentences[j].szSource;
            EXPECT_EQ(UnitsWithPair(kSentences[j].szSource, kSentences[j].szTarget), j <= k ? 1 : 0)
                << kSentences[j].szSource;
        }
        if (k == 6)
        {
            EXPECT_TRUE(ScreenshotIfAsked("confirming-second-sentence-of-a-paragraph"));
        }
    }
    // The page's paragraph is one unit: final for other tools now that all its sentences are.
    tcNode* pTarget = nullptr;
    GetTargetXML(DTD(), Segments()[FindSegment("Plug it in.")], &pTarget);
    ASSERT_TRUE(pTarget);
    EXPECT_EQ(U8(pTarget->GetAttributeDisplayAsString(DTD().m_pTargetStateAttr)), "final");

    std::string sTMX = SavedMemory();
    for (const SSentence& s : kSentences)
        EXPECT_EQ(Occurrences(sTMX, std::string("<seg>") + s.szTarget + "</seg>"), 1) << s.szTarget;
    // The sentence at the end of the page is stored without the page's structure around it.
    EXPECT_EQ(Occurrences(sTMX, "<seg>Plug it in.</seg>"), 1) << sTMX;
    EXPECT_EQ(Occurrences(sTMX, "<it"), 0) << sTMX;
    EXPECT_EQ(Occurrences(sTMX, "<ph"), 0) << sTMX;
    EXPECT_EQ(Occurrences(sTMX, "</tu>"), 8) << "the regional pair was held already";
    EXPECT_EQ(HalfUnits(sTMX), 0);

    // A final sentence corrected: the old wording leaves the memory, the new one takes its place.
    GoTo(0, "Fish swim.");
    ASSERT_NO_FATAL_FAILURE(Keys({"ctrl+a", "BackSpace"}));
    ASSERT_NO_FATAL_FAILURE(Type("Fische schwimmen schnell."));
    EXPECT_EQ(UnitsWithPair("Fish swim.", "Fische schwimmen."), 0);
    EXPECT_EQ(UnitsWithPair("Fish swim.", "Fische schwimmen schnell."), 1);
    EXPECT_EQ(U8(GetSegmentState(DTD(), Segments()[FindSegment("Fish swim.")])), "final");

    // Leaving final takes the pair out, and its unit with it; confirming again, twice, gives one.
    GoTo(0, "The end is near.");
    ChooseState("translated");
    EXPECT_EQ(UnitsWithPair("The end is near.", "Das Ende naht."), 0);
    sTMX = SavedMemory();
    EXPECT_EQ(Occurrences(sTMX, "The end is near."), 0) << sTMX;
    EXPECT_EQ(HalfUnits(sTMX), 0) << sTMX;
    ChooseState("final");
    ChooseState("final");
    EXPECT_EQ(UnitsWithPair("The end is near.", "Das Ende naht."), 1);
    EXPECT_TRUE(ScreenshotIfAsked("confirming-final-again"));

    // The page's first sentence: the memory's regional unit, and no copy under the project's tags.
    GoTo(1, "Open the box.");
    ChooseState("translated");
    ChooseState("final");
    sTMX = SavedMemory();
    EXPECT_EQ(Occurrences(sTMX, "<seg>Open the box.</seg>"), 1) << sTMX;
    EXPECT_EQ(HalfUnits(sTMX), 0) << sTMX;
    CloseQuietly();
}

// The same sentence in two blocks, both confirmed: the memory holds the pair once, and keeps it
// while either of them is final, whether the other is taken back or corrected.
TEST_F(ConfirmingGui, APairStaysInTheMemoryWhileAnotherSegmentHoldsIt)
{
    const wxString sHTML = WriteHomeFile(
        "twice.html", "<html>\n<body>\n<p>Save the file.</p>\n<p>Close the box.</p>\n<p>Save the file.</p>\n"
                      "</body>\n</html>\n");
    NewPage({sHTML}, WriteMemory());
    const std::vector<int> anSave = FindSegments("Save the file.");
    ASSERT_EQ(anSave.size(), 2u) << AllSegments();
    const auto Confirm = [&](int nIndex)
    {
        Select(nIndex);
        ASSERT_NO_FATAL_FAILURE(Keys({"ctrl+Return"}));
        EXPECT_EQ(U8(GetSegmentState(DTD(), Segments()[nIndex])), "final");
    };
    for (int nIndex : anSave)
    {
        Select(nIndex);
        ASSERT_NO_FATAL_FAILURE(Type("Datei speichern."));
        ASSERT_NO_FATAL_FAILURE(Confirm(nIndex));
    }
    EXPECT_EQ(UnitsWithPairText("Save the file.", "Datei speichern."), 1);

    // One taken back: the other still holds the pair; both taken back: it goes.
    Select(anSave[1]);
    ChooseState("translated");
    EXPECT_EQ(U8(GetSegmentState(DTD(), Segments()[anSave[0]])), "final");
    EXPECT_EQ(UnitsWithPairText("Save the file.", "Datei speichern."), 1);
    Select(anSave[0]);
    ChooseState("translated");
    EXPECT_EQ(UnitsWithPairText("Save the file.", "Datei speichern."), 0);

    // Both confirmed again, one corrected while final: the other's pair stays beside the new one.
    for (int nIndex : anSave)
        ASSERT_NO_FATAL_FAILURE(Confirm(nIndex));
    EXPECT_EQ(UnitsWithPairText("Save the file.", "Datei speichern."), 1);
    Select(anSave[0]);
    ASSERT_NO_FATAL_FAILURE(Keys({"ctrl+a", "BackSpace"}));
    ASSERT_NO_FATAL_FAILURE(Type("Speichern Sie die Datei."));
    EXPECT_EQ(U8(PlainText(GetTargetXML(DTD(), Segments()[anSave[0]]))), "Speichern Sie die Datei.");
    EXPECT_EQ(U8(GetSegmentState(DTD(), Segments()[anSave[0]])), "final");
    EXPECT_EQ(UnitsWithPairText("Save the file.", "Datei speichern."), 1);
    EXPECT_EQ(UnitsWithPairText("Save the file.", "Speichern Sie die Datei."), 1);
    // Taking back the one that still reads so lets its pair go after all.
    Select(anSave[1]);
    ChooseState("translated");
    EXPECT_EQ(UnitsWithPairText("Save the file.", "Datei speichern."), 0);
    EXPECT_EQ(UnitsWithPairText("Save the file.", "Speichern Sie die Datei."), 1);
    CloseQuietly();
}

// A unit the memory file brought is the user's: confirming its pair adds nothing, taking the
// confirmation back deletes nothing, and the saved file still holds it as it was, id and property
// included, also when other pairs were added and taken back beside it.
TEST_F(ConfirmingGui, AMemoryFilesOwnUnitOutlivesItsConfirmationTakenBack)
{
    const wxString sMemory = WriteHomeFile(
        "memory.tmx", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tmx version=\"1.4\"><header creationtool=\"t\" "
                      "creationtoolversion=\"1\" segtype=\"sentence\" o-tmf=\"none\" adminlang=\"en\" srclang=\"en\" "
                      "datatype=\"plaintext\"/><body><tu tuid=\"from-2019\"><prop type=\"x-origin\">Manual</prop>"
                      "<tuv xml:lang=\"en-US\"><seg>Save the file.</seg></tuv><tuv xml:lang=\"de-DE\"><seg>Datei "
                      "speichern.</seg></tuv></tu></body></tmx>\n");
    const wxString sHTML =
        WriteHomeFile("page.html", "<html>\n<body>\n<p>Save the file.</p>\n<p>Close the box.</p>\n</body>\n</html>\n");
    const wxString sText = WriteHomeFile("notes.txt", "Save the file.\n");
    NewPage({sHTML, sText}, sMemory);
    // The file's unit as the program writes it.
    const auto FileUnit = [](const std::string& sTMX)
    {
        const size_t nStart = sTMX.find("<tu tuid=\"from-2019\"");
        const size_t nEnd = sTMX.find("</tu>", nStart);
        return nStart == std::string::npos || nEnd == std::string::npos ? std::string()
                                                                        : sTMX.substr(nStart, nEnd + 5 - nStart);
    };
    const std::string sUnit = FileUnit(SavedMemory());
    ASSERT_NE(sUnit.find("<prop type=\"x-origin\">Manual</prop>"), std::string::npos) << sUnit;
    ASSERT_NE(sUnit.find("Datei speichern."), std::string::npos) << sUnit;

    // The sentence as plain text: the file's pair exactly, under the project's en and de.
    const int nPlain = GoTo(1, "Save the file.");
    ASSERT_GE(nPlain, 0);
    ASSERT_NO_FATAL_FAILURE(Type("Datei speichern."));
    ASSERT_NO_FATAL_FAILURE(Keys({"ctrl+Return"}));
    EXPECT_EQ(U8(GetSegmentState(DTD(), Segments()[nPlain])), "final");
    EXPECT_FALSE(m_pPage->GetMemDoc()->IsModified()) << "held already under the regional tags";
    ChooseState("translated");
    EXPECT_EQ(UnitsWithPairText("Save the file.", "Datei speichern."), 1);
    EXPECT_FALSE(m_pPage->GetMemDoc()->IsModified());

    // The sentence as a block of the page: whatever of the block the pair keeps, taking it back
    // leaves the file's unit alone.
    const int nBlock = GoTo(0, "Save the file.");
    ASSERT_GE(nBlock, 0);
    ASSERT_NO_FATAL_FAILURE(Type("Datei speichern."));
    ASSERT_NO_FATAL_FAILURE(Keys({"ctrl+Return"}));
    EXPECT_EQ(U8(GetSegmentState(DTD(), Segments()[nBlock])), "final");
    ChooseState("translated");
    EXPECT_EQ(UnitsWithPairText("Save the file.", "Datei speichern."), 1);

    // Another pair comes and goes beside it, so that the memory is written with changes.
    GoTo(0, "Close the box.");
    ASSERT_NO_FATAL_FAILURE(Type("Schliessen Sie die Schachtel."));
    ASSERT_NO_FATAL_FAILURE(Keys({"ctrl+Return"}));
    EXPECT_EQ(UnitsWithPairText("Close the box.", "Schliessen Sie die Schachtel."), 1);
    ASSERT_TRUE(m_pPage->GetModel().SaveMemory());
    ChooseState("translated");
    EXPECT_TRUE(m_pPage->GetMemDoc()->IsModified());
    ASSERT_TRUE(m_pPage->GetModel().SaveMemory());
    const std::string sSaved = ReadBytes(m_pPage->GetMemDoc()->GetFileName());
    EXPECT_EQ(FileUnit(sSaved), sUnit) << sSaved;
    EXPECT_EQ(Occurrences(sSaved, "Close the box."), 0) << sSaved;
    CloseQuietly();
}

// A target emptied again is no translation: the output keeps the source, the statistics count the
// segment untranslated and next-untranslated stops there.
TEST_F(ConfirmingGui, AnEmptiedTargetLeavesTheSegmentUntranslated)
{
    const wxString sHTML = WriteHomeFile("contents.html", "<html>\n<body>\n<h1>Contents</h1>\n<ul>\n"
                                                          "<li>First item</li>\n</ul>\n<p>A paragraph.</p>\n"
                                                          "</body>\n</html>\n");
    const wxString sText = WriteHomeFile("notes.txt", "Keep it short.\n");
    NewPage({sHTML, sText}, WriteMemory());
    const int nHeading = GoTo(0, "Contents");
    ASSERT_GE(nHeading, 0);
    ASSERT_NO_FATAL_FAILURE(Type("Inhalt"));
    ASSERT_TRUE(HasVisibleText(GetTargetXML(DTD(), Segments()[nHeading])));
    // Undo steps back through the typing, to nothing but the heading's codes.
    ASSERT_NO_FATAL_FAILURE(Keys({"ctrl+z", "ctrl+z", "ctrl+z"}));
    EXPECT_FALSE(HasVisibleText(GetTargetXML(DTD(), Segments()[nHeading])))
        << U8(GetTargetXML(DTD(), Segments()[nHeading]));
    // An emptied segment confirmed puts nothing into the memory.
    ChooseState("final");
    std::vector<tcNode*> apUnits;
    CollectByName(m_pPage->GetMemDoc()->GetDocument()->GetDictionary(), "tu", apUnits);
    EXPECT_TRUE(apUnits.empty());
    const int nItem = FindSegment("First item");
    const int nParagraph = GoTo(0, "A paragraph.");
    ASSERT_NO_FATAL_FAILURE(Type("Ein Absatz."));

    const int nShort = GoTo(1, "Keep it short.");
    ASSERT_GE(nShort, 0);
    ASSERT_NO_FATAL_FAILURE(Type("Kurz halten."));
    ASSERT_NO_FATAL_FAILURE(Keys({"ctrl+a", "Delete"}));
    EXPECT_FALSE(HasVisibleText(GetTargetXML(DTD(), Segments()[nShort])))
        << U8(GetTargetXML(DTD(), Segments()[nShort]));
    EXPECT_TRUE(ScreenshotIfAsked("confirming-emptied-target"));

    const struct
    {
        int nFile;
        int nTranslated;
        const char* szOutput;
        std::vector<const char*> asParts;
    } kFiles[] = {
        {0, 1, "contents.de.html", {"<h1>Contents</h1>", "<li>First item</li>", "<p>Ein Absatz.</p>"}},
        {1, 0, "notes.de.txt", {"Keep it short.\n"}},
    };
    for (const auto& f : kFiles)
    {
        SCOPED_TRACE(f.szOutput);
        CVRMemDocStatistics statistics;
        m_pPage->GetStatistics(&statistics, f.nFile);
        EXPECT_EQ(statistics.GetNumTranslatedSegments(), f.nTranslated);
        ShowFile(f.nFile);
        const wxString sOutput = HomePath(f.szOutput);
        ASSERT_TRUE(m_pPage->OutputTranslatedFile(sOutput, "de"));
        const std::string sWritten = ReadBytes(sOutput);
        for (const char* szPart : f.asParts)
            EXPECT_EQ(Occurrences(sWritten, szPart), 1) << szPart << "\n" << sWritten;
    }

    // Next-untranslated goes to the emptied heading and the item never translated, in turn.
    GoTo(0, "A paragraph.");
    auto* pNext =
        dynamic_cast<wxAnyButton*>(Layout().GetSourceFrame()->FindWindow(VRSourceFrame::ID_NEXT_UNTRANSLATED));
    ASSERT_TRUE(pNext);
    for (int nExpected : {nHeading, nItem})
    {
        ClickButton(pNext);
        EXPECT_TRUE(PumpUntil([&] { return Layout().GetShownSegment() == nExpected; })) << nExpected;
    }
    EXPECT_NE(Layout().GetShownSegment(), nParagraph);
    CloseQuietly();
}

// A project saved while the state belonged to the unit opens with each segment in its unit's state
// and confirms as before.
TEST_F(ConfirmingGui, AnOldProjectOpensWithItsStatesAndConfirmsAsBefore)
{
    const wxString sText = WriteHomeFile("old.txt", "One sentence. Two sentences.\n");
    NewPage({sText}, WriteMemory());
    for (const char* szSentence : {"One sentence.", "Two sentences."})
    {
        GoTo(0, szSentence);
        ASSERT_NO_FATAL_FAILURE(Type(std::string(szSentence) == "One sentence." ? "Ein Satz." : "Zwei Saetze."));
    }
    const wxString sProject = HomePath("old.xlf");
    Prompts().AnswerFile(sProject);
    ASSERT_TRUE(m_pPage->Save());
    delete m_pPage;
    m_pPage = nullptr;

    // As the program wrote projects before: the state on the unit's target alone.
    std::string sOld = ReadBytes(sProject);
    const size_t nTarget = sOld.find("<target");
    ASSERT_NE(nTarget, std::string::npos) << sOld;
    sOld.insert(nTarget + 7, " state=\"final\" state-qualifier=\"exact-match\"");
    // ... and without the declaration of the program's own namespace, which such projects lack.
    const std::string sNamespace = " xmlns:lintrado=\"urn:korvendel:lintrado:xliff\"";
    const size_t nNamespace = sOld.find(sNamespace);
    ASSERT_NE(nNamespace, std::string::npos) << sOld;
    sOld.erase(nNamespace, sNamespace.size());
    WriteHomeFile("old.xlf", sOld);

    ShowPage(new VRDocFrame(m_pFrame, sProject, &m_manager, nullptr));
    Settle();
    for (const char* szSentence : {"One sentence.", "Two sentences."})
    {
        SCOPED_TRACE(szSentence);
        GoTo(0, szSentence);
        EXPECT_EQ(U8(Translation()->GetStateSelector()->GetStringSelection()), "final");
        EXPECT_EQ(U8(Translation()->GetStateQualifierSelector()->GetStringSelection()), "exact-match");
    }
    // Leaving final and confirming again works on the segment alone.
    ChooseState("translated");
    EXPECT_EQ(U8(GetSegmentState(DTD(), Segments()[FindSegment("One sentence.")])), "final");
    EXPECT_EQ(UnitsWithPair("Two sentences.", "Zwei Saetze."), 0);
    ChooseState("final");
    EXPECT_EQ(UnitsWithPair("Two sentences.", "Zwei Saetze."), 1);
    CloseQuietly();
}
// A sentence that is a block of its own (a heading, a list item, a paragraph, the page's title) is
// stored as the sentence: the same sentence in three blocks is one unit without a code, the title's
// pair holds no part of the page's head, and text typed at the segment's end stays in its block.
TEST_F(ConfirmingGui, ASentenceInABlockOfItsOwnIsStoredAndTypedAsTheSentence)
{
    const wxString sHTML = WriteHomeFile(
        "guide.html", "<html>\n<head>\n<title>A short guide.</title>\n<meta charset=\"utf-8\">\n"
                      "<style>p { margin: 0; }</style>\n<link rel=\"stylesheet\" href=\"guide.css\">\n</head>\n"
                      "<body>\n<section id=\"save\">\n<h1>Save the file.</h1>\n<ul>\n<li>Save the file.</li>\n</ul>\n"
                      "<p>Save the file.</p>\n<p><a id=\"close\"></a>Close it.</p>\n</section>\n</body>\n</html>\n");
    NewPage({sHTML}, WriteMemory());
    ASSERT_TRUE(m_pPage->GetMemDoc());

    // The segments the translator is offered hold no code at all.
    std::vector<int> anSave;
    for (size_t i = 0; i < Segments().size(); ++i)
    {
        const wxString sSegment = GenerateSegmentXML(Segments()[i]);
        EXPECT_EQ(sSegment.find('<'), wxString::npos) << U8(sSegment);
        if (sSegment == "Save the file.")
            anSave.push_back(static_cast<int>(i));
    }
    ASSERT_EQ(anSave.size(), 3u) << AllSegments();

    for (int nIndex : anSave)
    {
        SCOPED_TRACE(nIndex);
        Layout().GetSourceFrame()->SelectSegment(nIndex);
        ASSERT_TRUE(PumpUntil([&] { return Layout().GetShownSegment() == nIndex; }));
        ASSERT_NO_FATAL_FAILURE(Type("Datei speichern."));
        ChooseState("final");
        EXPECT_EQ(U8(GetTargetXML(DTD(), Segments()[nIndex])), "Datei speichern.");
    }
    GoTo(0, "A short guide.");
    ASSERT_NO_FATAL_FAILURE(Type("Eine kurze Anleitung."));
    ChooseState("final");

    // A correction typed at the segment's end, after Ctrl+End.
    GoTo(0, "Close it.");
    ASSERT_NO_FATAL_FAILURE(Type("Schliessen"));
    ASSERT_NO_FATAL_FAILURE(Keys({"ctrl+Home", "ctrl+End"}));
    ASSERT_NO_FATAL_FAILURE(Type(" Sie es."));
    EXPECT_TRUE(ScreenshotIfAsked("confirming-block-sentence"));

    const std::string sTMX = SavedMemory();
    EXPECT_EQ(Occurrences(sTMX, "</tu>"), 2) << sTMX;
    EXPECT_EQ(Occurrences(sTMX, "<seg>Save the file.</seg>"), 1) << sTMX;
    EXPECT_EQ(Occurrences(sTMX, "<seg>Datei speichern.</seg>"), 1) << sTMX;
    EXPECT_EQ(Occurrences(sTMX, "<seg>A short guide.</seg>"), 1) << sTMX;
    EXPECT_EQ(Occurrences(sTMX, "<seg>Eine kurze Anleitung.</seg>"), 1) << sTMX;
    for (const char* szCode : {"<bpt", "<ept", "<it", "<ph", "&lt;"})
        EXPECT_EQ(Occurrences(sTMX, szCode), 0) << szCode << "\n" << sTMX;

    const wxString sOutput = HomePath("guide.de.html");
    ASSERT_TRUE(m_pPage->OutputTranslatedFile(sOutput, "de"));
    EXPECT_EQ(ReadBytes(sOutput),
              "<html>\n<head>\n<title>Eine kurze Anleitung.</title>\n<meta charset=\"utf-8\">\n"
              "<style>p { margin: 0; }</style>\n<link rel=\"stylesheet\" href=\"guide.css\">\n</head>\n"
              "<body>\n<section id=\"save\">\n<h1>Datei speichern.</h1>\n<ul>\n<li>Datei speichern.</li>\n</ul>\n"
              "<p>Datei speichern.</p>\n<p><a id=\"close\"></a>Schliessen Sie es.</p>\n</section>\n</body>\n</html>\n");
    CloseQuietly();
}
// A target the memory filled in says so, waits for the translator like an untranslated one, and
// once typed over says what it has become; confirming it stores what the translator made of it.
TEST_F(ConfirmingGui, APreFilledTargetIsAProposalUntilTheTranslatorTakesIt)
{
    const wxString sHTML = WriteHomeFile(
        "box.html", "<html>\n<body>\n<p>Open the box.</p>\n<p>Take out the cable.</p>\n<p>Plug it in.</p>\n</body>\n"
                    "</html>\n");
    const wxString sMemory = WriteHomeFile(
        "memory.tmx", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tmx version=\"1.4\"><header creationtool=\"t\" "
                      "creationtoolversion=\"1\" segtype=\"sentence\" o-tmf=\"none\" adminlang=\"en\" srclang=\"en\" "
                      "datatype=\"plaintext\"/><body>"
                      "<tu><tuv xml:lang=\"en\"><seg>Open the box.</seg></tuv>"
                      "<tuv xml:lang=\"de\"><seg>Oeffnen Sie die Schachtel.</seg></tuv></tu>"
                      "<tu><tuv xml:lang=\"en\"><seg>Take out the cables.</seg></tuv>"
                      "<tuv xml:lang=\"de\"><seg>Nehmen Sie die Kabel heraus.</seg></tuv></tu></body></tmx>\n");
    NewPage({sHTML}, sMemory, 75);
    ASSERT_TRUE(m_pPage->GetMemDoc());
    const auto shown = [&] {
        return U8(Translation()->GetStateSelector()->GetStringSelection()) + "/" +
               U8(Translation()->GetStateQualifierSelector()->GetStringSelection());
    };
    const auto translated = [&] {
        CVRMemDocStatistics statistics;
        m_pPage->GetStatistics(&statistics, 0);
        return statistics.GetNumTranslatedSegments();
    };

    const int nOpen = GoTo(0, "Open the box.");
    EXPECT_EQ(shown(), "needs-review-translation/exact-match");
    EXPECT_EQ(U8(GetTargetXML(DTD(), Segments()[nOpen])), "Oeffnen Sie die Schachtel.");
    const int nTake = GoTo(0, "Take out the cable.");
    EXPECT_EQ(shown(), "needs-review-translation/fuzzy-match");
    const int nPlug = FindSegment("Plug it in.");
    EXPECT_EQ(translated(), 0) << "proposals are not translations yet";
    EXPECT_TRUE(ScreenshotIfAsked("confirming-pre-filled"));

    // Next untranslated visits the proposals as well as the empty segment.
    auto* pNext =
        dynamic_cast<wxAnyButton*>(Layout().GetSourceFrame()->FindWindow(VRSourceFrame::ID_NEXT_UNTRANSLATED));
    ASSERT_TRUE(pNext);
    for (int nExpected : {nPlug, nOpen, nTake})
    {
        ClickButton(pNext);
        EXPECT_TRUE(PumpUntil([&] { return Layout().GetShownSegment() == nExpected; })) << nExpected;
    }

    // The fuzzy proposal adapted: still based on the match, now the translator's; then confirmed.
    ASSERT_NO_FATAL_FAILURE(Keys({"ctrl+End", "BackSpace"}));
    ASSERT_NO_FATAL_FAILURE(Type("!"));
    EXPECT_EQ(shown(), "translated/fuzzy-match");
    ASSERT_NO_FATAL_FAILURE(Keys({"ctrl+Return"}));
    EXPECT_EQ(U8(GetSegmentState(DTD(), Segments()[nTake])), "final");
    EXPECT_EQ(UnitsWithPair("Take out the cable.", "Nehmen Sie die Kabel heraus!"), 1);

    // The exact proposal retyped as another sentence: no longer the memory's.
    GoTo(0, "Open the box.");
    ASSERT_NO_FATAL_FAILURE(Keys({"ctrl+a"}));
    ASSERT_NO_FATAL_FAILURE(Type("Bitte die Kiste aufmachen."));
    EXPECT_EQ(shown(), "translated/");
    EXPECT_EQ(translated(), 2);
    CloseQuietly();
}

// The review cycle over two days, through the page's keys: a sentence confirmed with a typo, the
// project saved and closed with its memory; opened the next day and corrected, the memory holds the
// right pair only. A unit another tool wrote (its id and a property) that a confirmation joined and
// that is taken back the same way on the second day is, in the saved file, as that tool wrote it.
TEST_F(ConfirmingGui, ACorrectionTheNextDayReplacesThePairAndAPeersUnitStaysAsItWas)
{
    const wxString sMemory = WriteHomeFile(
        "memory.tmx", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tmx version=\"1.4\"><header creationtool=\"t\" "
                      "creationtoolversion=\"1\" segtype=\"sentence\" o-tmf=\"none\" adminlang=\"en\" srclang=\"en\" "
                      "datatype=\"plaintext\"/><body><tu tuid=\"from-2019\"><prop type=\"x-origin\">Manual</prop>"
                      "<tuv xml:lang=\"en\"><seg>Open the box.</seg></tuv><tuv xml:lang=\"de\"><seg>Die "
                      "Schachtel oeffnen.</seg></tuv></tu></body></tmx>\n");
    const wxString sText = WriteHomeFile("day.txt", "Save the file.\n\nOpen the box.\n");
    std::string sPeerUnit;
    {
        // The unit as the memory writes it, read through a memory object of its own.
        CVRMemDoc peer(sMemory);
        ASSERT_TRUE(peer.SaveAs(HomePath("peer.tmx")));
        sPeerUnit = UnitOf(ReadBytes(HomePath("peer.tmx")), "<tu tuid=\"from-2019\"");
    }
    NewPage({sText}, sMemory);
    ASSERT_NE(sPeerUnit.find("<prop type=\"x-origin\">Manual</prop>"), std::string::npos) << sPeerUnit;

    // The first day: both confirmed, one with a typo; saved, closed with the memory's pairs saved.
    GoTo(0, "Save the file.");
    ASSERT_NO_FATAL_FAILURE(Type("Datei spiechern."));
    ASSERT_NO_FATAL_FAILURE(Keys({"ctrl+Return"}));
    GoTo(0, "Open the box.");
    ASSERT_NO_FATAL_FAILURE(Type("Oeffnen Sie die Schachtel."));
    ASSERT_NO_FATAL_FAILURE(Keys({"ctrl+Return"}));
    EXPECT_EQ(UnitsWithPair("Open the box.", "Oeffnen Sie die Schachtel."), 1);
    const wxString sProject = HomePath("day.xlf");
    Prompts().AnswerFile(sProject);
    ASSERT_TRUE(m_pPage->Save());
    ASSERT_NO_FATAL_FAILURE(ClosePage({wxYES}));
    const std::string sFirstDay = ReadBytes(sMemory);
    ASSERT_NE(sFirstDay.find("Datei spiechern."), std::string::npos) << sFirstDay;

    // The next day: the typo corrected, the peer's unit's new pair taken back; both saved.
    OpenPage(sProject);
    ASSERT_EQ(m_pPage->GetMemDoc()->GetFileName(), sMemory);
    const int nSave = GoTo(0, "Save the file.");
    EXPECT_EQ(U8(GetSegmentState(DTD(), Segments()[nSave])), "final");
    ASSERT_NO_FATAL_FAILURE(Keys({"ctrl+a"}));
    ASSERT_NO_FATAL_FAILURE(Type("Datei speichern."));
    EXPECT_EQ(U8(GetSegmentState(DTD(), Segments()[nSave])), "final");
    GoTo(0, "Open the box.");
    ChooseState("translated");
    ASSERT_TRUE(m_pPage->Save());
    ASSERT_NO_FATAL_FAILURE(ClosePage({wxYES}));

    const std::string sSecondDay = ReadBytes(sMemory);
    EXPECT_EQ(Occurrences(sSecondDay, "Datei speichern."), 1) << sSecondDay;
    EXPECT_EQ(Occurrences(sSecondDay, "spiechern"), 0) << sSecondDay;
    EXPECT_EQ(Occurrences(sSecondDay, "Oeffnen Sie die Schachtel."), 0) << sSecondDay;
    EXPECT_EQ(UnitOf(sSecondDay, "<tu tuid=\"from-2019\""), sPeerUnit) << sSecondDay;
    EXPECT_EQ(Occurrences(sSecondDay, "<tu "), 2) << sSecondDay;
}

// The reviewer's side: a tool that knows only XLIFF 1.2 (lxml here, as such tools are written) sets
// target/@state and approved as translate-toolkit does and leaves the program's own attributes
// alone. Opened again, the window shows the reviewer's states where they changed and the segments'
// own elsewhere, and the statistics count what pocount counts.
TEST_F(ConfirmingGui, AReviewersStatesReachTheWindowAndTheStatisticsAgreeWithPocount)
{
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import lxml' && pocount --help >/dev/null 2>&1"), 0)
        << "pocount and lxml (translate-toolkit) are needed";
    const wxString sHTML = WriteHomeFile("box.html", "<html>\n<body>\n<p>Open the box.</p>\n<p>Take out the "
                                                     "cable.</p>\n<p>Plug it in.</p>\n<p>Close the lid.</p>\n"
                                                     "</body>\n</html>\n");
    std::string sUnits;
    for (const auto& [szSource, szTarget] : {std::pair{"Open the box.", "Oeffnen Sie die Schachtel."},
                                             std::pair{"Take out the cable.", "Nehmen Sie das Kabel heraus."},
                                             std::pair{"Plug it in.", "Stecken Sie es ein."}})
        sUnits += std::string("<tu><tuv xml:lang=\"en\"><seg>") + szSource +
                  "</seg></tuv><tuv xml:lang=\"de\"><seg>" + szTarget + "</seg></tuv></tu>";
    const wxString sMemory = WriteHomeFile(
        "memory.tmx", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tmx version=\"1.4\"><header creationtool=\"t\" "
                      "creationtoolversion=\"1\" segtype=\"sentence\" o-tmf=\"none\" adminlang=\"en\" srclang=\"en\" "
                      "datatype=\"plaintext\"/><body>" +
                          sUnits + "</body></tmx>\n");
    NewPage({sHTML}, sMemory, 100);
    GoTo(0, "Open the box.");
    ASSERT_NO_FATAL_FAILURE(Keys({"ctrl+Return"}));
    GoTo(0, "Close the lid.");
    ASSERT_NO_FATAL_FAILURE(Type("Den Deckel schliessen."));
    ASSERT_NO_FATAL_FAILURE(Keys({"ctrl+Return"}));
    const wxString sProject = HomePath("box.xlf");
    Prompts().AnswerFile(sProject);
    ASSERT_TRUE(m_pPage->Save());
    ASSERT_NO_FATAL_FAILURE(ClosePage({wxNO}));

    // The review: "Open the box." back to review, "Take out the cable." signed off.
    const wxString sScript = WriteHomeFile(
        "review.py",
        "import sys\n"
        "from lxml import etree\n"
        "ns = {'x': 'urn:oasis:names:tc:xliff:document:1.2'}\n"
        "review = dict(arg.split('=', 1) for arg in sys.argv[2:])\n"
        "tree = etree.parse(sys.argv[1])\n"
        "for unit in tree.iterfind('.//x:trans-unit', ns):\n"
        "    mrk = unit.find('x:seg-source//x:mrk', ns)\n"
        "    text = ''.join(mrk.itertext()) if mrk is not None else ''\n"
        "    if text in review:\n"
        "        unit.find('x:target', ns).set('state', review[text])\n"
        "        unit.set('approved', 'yes' if review[text] in ('translated', 'signed-off', 'final') else 'no')\n"
        "tree.write(sys.argv[1], xml_declaration=True, encoding='UTF-8')\n");
    const std::string sReview = "/usr/bin/python3 '" + U8(sScript) + "' '" + U8(sProject) +
                                "' 'Open the box.=needs-review-translation' 'Take out the cable.=signed-off'";
    ASSERT_EQ(std::system(sReview.c_str()), 0) << sReview;

    OpenPage(sProject);
    const auto shown = [&] { return U8(Translation()->GetStateSelector()->GetStringSelection()); };
    for (const auto& [szSource, szState] : {std::pair{"Open the box.", "needs-review-translation"},
                                            std::pair{"Take out the cable.", "signed-off"},
                                            std::pair{"Plug it in.", "needs-review-translation"},
                                            std::pair{"Close the lid.", "final"}})
    {
        SCOPED_TRACE(szSource);
        GoTo(0, szSource);
        EXPECT_EQ(shown(), szState);
    }
    EXPECT_FALSE(m_pPage->GetModel().IsChanged());

    const wxString sCount = HomePath("pocount.txt");
    const std::string sPocount = "pocount --short-strings --no-color '" + U8(sProject) + "' >'" + U8(sCount) + "'";
    ASSERT_EQ(std::system(sPocount.c_str()), 0);
    const std::string sCounted = ReadBytes(sCount);
    std::smatch match;
    ASSERT_TRUE(std::regex_search(sCounted, match, std::regex("total: (\\d+)\\s*\\|\\s*(\\d+)t"))) << sCounted;
    CVRMemDocStatistics statistics;
    m_pPage->GetStatistics(&statistics, 0);
    EXPECT_EQ(statistics.GetNumTranslatedSegments(), 2);
    EXPECT_EQ(std::to_string(statistics.GetNumTranslatedSegments()), match[2].str()) << sCounted;
    EXPECT_EQ(std::to_string(statistics.GetNumTranslatableSegments()), match[1].str()) << sCounted;
    CloseQuietly();
}

// A new project's new memory gets its file when the project closes: the saved project records it
// without a second question, opens with it without any question, and a project moved together with
// its memory (beside it in its folder) opens with the memory at its new place.
TEST_F(ConfirmingGui, ANewMemorySavedAtCloseIsTheProjectsOwnAndMovesWithIt)
{
    const std::filesystem::path work = std::filesystem::path(U8(HomePath("work")));
    std::filesystem::create_directories(work);
    const wxString sText = WriteHomeFile("new.txt", "Save the file.\n");
    NewPage({sText}, VRProjectModel::NewEmptyMemoryChoice());
    GoTo(0, "Save the file.");
    ASSERT_NO_FATAL_FAILURE(Type("Datei speichern."));
    ASSERT_NO_FATAL_FAILURE(Keys({"ctrl+Return"}));
    const wxString sProject = wxString::FromUTF8((work / "new.xlf").string());
    Prompts().AnswerFile(sProject);
    ASSERT_TRUE(m_pPage->Save());
    Prompts().VerifyAndClear();

    // Closing: the memory's question and its file, nothing more.
    ASSERT_NO_FATAL_FAILURE(ClosePage({wxYES}, wxString::FromUTF8((work / "memory.tmx").string())));
    const std::string sSaved = ReadBytes(sProject);
    EXPECT_NE(sSaved.find("memdocs=\"memory.tmx\""), std::string::npos) << sSaved;

    const std::filesystem::path moved = std::filesystem::path(U8(HomePath("moved")));
    for (const std::filesystem::path& folder : {work, moved})
    {
        SCOPED_TRACE(folder.string());
        if (folder == moved)
            std::filesystem::rename(work, moved);
        OpenPage(wxString::FromUTF8((folder / "new.xlf").string()));
        EXPECT_TRUE(Prompts().Calls().empty()) << U8(Prompts().Calls().front().sMessage);
        ASSERT_TRUE(m_pPage->GetMemDoc());
        EXPECT_EQ(U8(m_pPage->GetMemDoc()->GetFileName()), (folder / "memory.tmx").string());
        const std::vector<CVRMemDocMatch> aMatches = m_pPage->GetMemDoc()->LookupTranslations("Save the file.", "en");
        ASSERT_FALSE(aMatches.empty());
        EXPECT_EQ(U8(aMatches.front().m_sTarget), "Datei speichern.");
        EXPECT_FALSE(m_pPage->GetModel().IsChanged());
        ASSERT_NO_FATAL_FAILURE(ClosePage({}));
    }
}

// The preview shows what the project holds: a filled-in proposal is its text marked untranslated,
// as the statistics count it, each time the preview is made; confirmed, it reads as translated.
TEST_F(ConfirmingGui, ThePreviewShowsAProposalAsUntranslatedUntilItIsConfirmed)
{
    const wxString sText = WriteHomeFile("box.txt", "Open the box.\n\nTake out the cable.\n");
    const wxString sMemory = WriteHomeFile(
        "memory.tmx", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tmx version=\"1.4\"><header creationtool=\"t\" "
                      "creationtoolversion=\"1\" segtype=\"sentence\" o-tmf=\"none\" adminlang=\"en\" srclang=\"en\" "
                      "datatype=\"plaintext\"/><body><tu><tuv xml:lang=\"en\"><seg>Open the box.</seg></tuv>"
                      "<tuv xml:lang=\"de\"><seg>Oeffnen Sie die Schachtel.</seg></tuv></tu></body></tmx>\n");
    // The program's own preview windows while the page lives.
    const auto fnOldMaker = tSetPreviewWindowMaker(nullptr);
    tInstallConvertorPreviewWindows();
    NewPage({sText}, sMemory, 100);
    // How the preview shows sShown: "untranslated" or "translated"; empty while it does not show it.
    const auto marked = [&](const std::string& sShown) -> std::string
    {
        auto* pView = dynamic_cast<VRTextPreviewWindow*>(Layout().GetPreviewPanel()->GetPreviewWindow());
        if (!pView || !pView->GetPreview())
            return "";
        const tcTextPreview& preview = *pView->GetPreview();
        const size_t nAt = preview.sTextUTF8.find(sShown);
        if (nAt == std::string::npos)
            return "";
        for (const tcTextPreview::Range& range : preview.aUntranslated)
            if (range.first <= nAt && nAt + sShown.size() <= range.second)
                return "untranslated";
        return "translated";
    };
    GoTo(0, "Open the box.");
    EXPECT_TRUE(PumpUntil([&] { return marked("Oeffnen Sie die Schachtel.") == "untranslated"; }))
        << marked("Oeffnen Sie die Schachtel.");
    EXPECT_EQ(marked("Take out the cable."), "untranslated");
    // Made again on a move, the same.
    GoTo(0, "Take out the cable.");
    GoTo(0, "Open the box.");
    EXPECT_TRUE(PumpUntil([&] { return marked("Oeffnen Sie die Schachtel.") == "untranslated"; }));
    ASSERT_NO_FATAL_FAILURE(Keys({"ctrl+Return"}));
    EXPECT_TRUE(PumpUntil([&] { return marked("Oeffnen Sie die Schachtel.") == "translated"; }))
        << marked("Oeffnen Sie die Schachtel.");
    EXPECT_EQ(marked("Take out the cable."), "untranslated");
    CloseQuietly();
    delete m_pPage;
    m_pPage = nullptr;
    tSetPreviewWindowMaker(fnOldMaker);
}
} // namespace
