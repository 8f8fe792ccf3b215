#include "engine/VRMemDoc.h"

#include "engine/VRMemDocIndex.h"
#include "tests/engine/EnglishCatalog.h"
#include "tests/engine/MemDocFiles.h"

#include "Shared/UserPrompts.h"
#include "varnak/include/TextFailure.h"
#include "varnak/include/kvLog.h"
#include "varnak/include/tcDTD.h"
#include "varnak/include/tcDictionary.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcEvent.h"
#include "varnak/include/tcLocalisationEngine.h"
#include "varnak/include/tcNode.h"

#include <wx/defs.h>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

void PrintTo(const CVRMemDocMatch& match, std::ostream* pOut)
{
    *pOut << "{" << match.m_nScore << " [" << match.m_sSource.utf8_string() << "] -> "
          << match.m_sLanguage.utf8_string() << " [" << match.m_sTarget.utf8_string() << "]}";
}

namespace
{
CVRMemDocMatch Match(int nScore, const char* szSource, const char* szLanguage, const char* szTarget)
{
    return CVRMemDocMatch{wxString::FromUTF8(szSource), wxString::FromUTF8(szTarget), wxString::FromUTF8(szLanguage),
                          nScore};
}

// Answers from queues, in call order; an empty queue answers No / cancel.
class QueuedPrompts : public tcUserPrompts
{
public:
    int ShowMessage(const wxString& sText, const wxString&, long, wxWindow*) override
    {
        asMessages.push_back(sText);
        if (anButtons.empty())
            return wxNO;
        const int n = anButtons.front();
        anButtons.pop_front();
        return n;
    }
    wxString ChooseFile(const wxString& sMessage, const wxString&, const wxString&, const wxString& sWildcard,
                        long nStyle, wxWindow*) override
    {
        asFileRequests.push_back(sMessage + "|" + sWildcard);
        nLastFileStyle = nStyle;
        if (asFiles.empty())
            return wxString();
        const wxString s = asFiles.front();
        asFiles.pop_front();
        return s;
    }
    wxString ChooseDirectory(const wxString&, const wxString&, wxWindow*) override { return wxString(); }

    std::deque<int> anButtons;
    std::deque<wxString> asFiles;
    std::vector<wxString> asMessages;
    std::vector<wxString> asFileRequests;
    long nLastFileStyle = 0;
};

class VRMemDoc : public ::testing::Test
{
protected:
    void SetUp() override { tSetUserPrompts(&prompts); }
    void TearDown() override { tSetUserPrompts(nullptr); }

    static wxString Fixture(const char* szName)
    {
        return ToWx(std::filesystem::path(LINTRADO_FIXTURES_DIR) / "tmx" / szName);
    }

    TMXHandlerScope handler;
    QueuedPrompts prompts;
};

int CountKind(const tcNode* pNode, const char* szKind)
{
    int n = pNode->GetElementName() == szKind ? 1 : 0;
    for (const tcNode* pChild : pNode->GetChildren())
        n += CountKind(pChild, szKind);
    return n;
}

std::string ReadFile(const wxString& sPath)
{
    std::ifstream in(sPath.utf8_string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

TEST(VRMemDocScore, SinglePrecisionFormula)
{
    struct Case
    {
        uint32_t d, m;
        int nScore;
    };
    // 41 of 100 gives 58: the quotient is rounded to float before the multiplication (double: 59).
    const Case aCases[] = {{0, 3, 100}, {1, 3, 66}, {41, 100, 58}, {3, 3, 0}, {1, 14, 92}, {5, 15, 66}, {0, 1, 100}};
    for (const Case& c : aCases)
        EXPECT_EQ(CVRMemDocIndex::Score(c.d, c.m), c.nScore) << c.d << "/" << c.m;
}

TEST_F(VRMemDoc, LoadedMemoryAnswersLookupsAcrossUnitsAndVariants)
{
    CVRMemDoc memory(Fixture("units.tmx"));
    EXPECT_FALSE(memory.IsModified());
    struct Case
    {
        const char* szQuery;
        const char* szLanguage;
        std::vector<CVRMemDocMatch> aExpected;
    };
    const char* szSaveDe = "Alle <ph x=\"1\">&lt;b&gt;</ph>Dateien<ph x=\"2\">&lt;/b&gt;</ph> speichern.";
    const Case aCases[] = {
        // The same source in two units ("en" and "EN") gives both units' variants; results in text
        // order, whatever the score.
        {"Open the file.",
         "en",
         {Match(66, "Close the file.", "fr", "Fermez le fichier."),
          Match(66, "Close the file.", "it", "Chiudi il file."),
          Match(100, "Open the file.", "de", "Öffnen Sie die Datei."),
          Match(100, "Open the file.", "de-AT", "Die Datei öffnen."), Match(46, "Save all files.", "de", szSaveDe)}},
        // Language keys ignore case; a unit with three variants gives the two others.
        {"Close the file.",
         "EN",
         {Match(100, "Close the file.", "fr", "Fermez le fichier."),
          Match(100, "Close the file.", "it", "Chiudi il file."),
          Match(66, "Open the file.", "de", "Öffnen Sie die Datei."),
          Match(66, "Open the file.", "de-AT", "Die Datei öffnen."), Match(46, "Save all files.", "de", szSaveDe)}},
        // Codes on either side do not count for the text: the memory text's ph elements are not in
        // its key, and the query's are stripped. Other codes than the seg's keep it from 100.
        {"Save all <ph>x</ph>files.",
         "en",
         {Match(46, "Close the file.", "fr", "Fermez le fichier."),
          Match(46, "Close the file.", "it", "Chiudi il file."),
          Match(46, "Open the file.", "de", "Öffnen Sie die Datei."),
          Match(46, "Open the file.", "de-AT", "Die Datei öffnen."), Match(99, "Save all files.", "de", szSaveDe)}},
        // The seg's own codes, numbered as a project numbers them.
        {"Save <ph id=\"3\">&lt;b&gt;</ph>all<ph id=\"4\">&lt;/b&gt;</ph> files.",
         "en",
         {Match(46, "Close the file.", "fr", "Fermez le fichier."),
          Match(46, "Close the file.", "it", "Chiudi il file."),
          Match(46, "Open the file.", "de", "Öffnen Sie die Datei."),
          Match(46, "Open the file.", "de-AT", "Die Datei öffnen."), Match(100, "Save all files.", "de", szSaveDe)}},
        // Case counts.
        {"open the file.",
         "en",
         {Match(73, "Close the file.", "fr", "Fermez le fichier."),
          Match(73, "Close the file.", "it", "Chiudi il file."),
          Match(92, "Open the file.", "de", "Öffnen Sie die Datei."),
          Match(92, "Open the file.", "de-AT", "Die Datei öffnen."), Match(46, "Save all files.", "de", szSaveDe)}},
        // Under three units nothing matches, not even the identical text.
        {"OK", "en", {}},
        // Lookups go by the query's language only.
        {"Fermez le fichier.",
         "fr",
         {Match(100, "Fermez le fichier.", "en", "Close the file."),
          Match(100, "Fermez le fichier.", "it", "Chiudi il file.")}},
        {"Quit now", "fr", {}},
    };
    for (const Case& c : aCases)
        EXPECT_EQ(memory.LookupTranslations(wxString::FromUTF8(c.szQuery), c.szLanguage), c.aExpected)
            << c.szQuery << " / " << c.szLanguage;
}

TEST_F(VRMemDoc, LoadFailuresFreeEverythingAndSayWhy)
{
    const int nHandlers = Evt_NodeInserted.GetNumHandlers();
    std::filesystem::create_directories(HomeFile("folder.tmx"));
    std::string sDeep = "<tmx version=\"1.4\"><header/><body>";
    for (int i = 0; i < 6000; ++i)
        sDeep += "<tu>";
    const wxString sDeepPath = ToWx(WriteHomeBytes("deep.tmx", sDeep));
    // A default of the document type that refers to an entity of the DTD that is not there.
    const wxString sAttlistPath =
        ToWx(WriteHomeBytes("attlist.tmx", "<?xml version=\"1.0\"?>\n<!DOCTYPE tmx SYSTEM \"tmx14.dtd\" [\n"
                                           "<!ATTLIST tu tuid CDATA \"&nbsp;\">\n]>\n<tmx version=\"1.4\"><header/>"
                                           "<body><tu><tuv xml:lang=\"en\"><seg>a</seg></tuv></tu></body></tmx>\n"));
    // Neither is opened: a pipe would wait for a writer, the device would be read without end.
    const wxString sPipePath = ToWx(HomeFile("pipe.tmx"));
    ASSERT_EQ(::mkfifo(sPipePath.utf8_string().c_str(), 0600), 0);
    const wxString sZeroPath = ToWx(HomeFile("zero.tmx"));
    std::filesystem::create_symlink("/dev/zero", HomeFile("zero.tmx"));
    struct Case
    {
        wxString sPath;
        std::vector<wxString> asMessage; // parts of the message, in order: the loader's own reason
        const char* szLogged;            // null: nothing particular
    };
    const auto InFile = [](const wxString& sPath) { return "Fatal error in file " + sPath; };
    const Case aCases[] = {
        {Fixture("missing.tmx"),
         {InFile(Fixture("missing.tmx")) + " : unable to open"},
         "Errors loading TMX documents ["},
        {Fixture("broken.tmx"), {InFile(Fixture("broken.tmx")), " at line 2 , column 73 : ", "seg"}, nullptr},
        {Fixture("invalid-utf8.tmx"),
         {InFile(Fixture("invalid-utf8.tmx")), " at line 3 , column ", ": invalid UTF-8 byte sequence"},
         nullptr},
        {Fixture("empty.tmx"), {InFile(Fixture("empty.tmx")), "at line 1 , column 1 : "}, nullptr},
        {ToWx(HomeFile("folder.tmx")),
         {InFile(ToWx(HomeFile("folder.tmx"))) + " : it is a folder, not a file"},
         nullptr},
        {sPipePath, {InFile(sPipePath) + " : it is a named pipe (FIFO), not a file"}, nullptr},
        {sZeroPath, {InFile(sZeroPath) + " : it is a device, not a file"}, nullptr},
        {sAttlistPath,
         {InFile(sAttlistPath), " at line 3 , column ", "the entity &nbsp; is declared in no DTD"},
         nullptr},
        {sDeepPath, {InFile(sDeepPath), " at line 1 , column ", "nested more than 5000 levels deep"}, nullptr},
        {Fixture("no_body.tmx"), {"No Body element found"}, nullptr},
    };
    for (const Case& c : aCases)
    {
        tcLogCapture log;
        try
        {
            CVRMemDoc memory(c.sPath);
            ADD_FAILURE() << c.sPath << " loaded";
        }
        catch (const TextFailure& e)
        {
            size_t nPos = 0;
            for (const wxString& sPart : c.asMessage)
            {
                nPos = e.GetText().find(sPart, nPos);
                EXPECT_NE(nPos, wxString::npos) << sPart << " in " << e.GetText();
            }
        }
        if (c.szLogged)
        {
            EXPECT_TRUE(log.Contains(c.szLogged)) << c.sPath;
        }
        EXPECT_EQ(Evt_NodeInserted.GetNumHandlers(), nHandlers) << c.sPath;
    }

    Done_TMXImporter();
    EXPECT_THROW(
        {
            try
            {
                CVRMemDoc memory("");
            }
            catch (const TextFailure& e)
            {
                EXPECT_EQ(e.GetText(), "Could not assign an IO handler for type TMX");
                throw;
            }
        },
        TextFailure);
    EXPECT_TRUE(Init_TMXImporter());
    EXPECT_EQ(Evt_NodeInserted.GetNumHandlers(), nHandlers);
}

TEST_F(VRMemDoc, AMemoryOfManyUnitsIsIndexedWholeAndInOrderAndACutOneFailsCleanly)
{
    // Enough units for the indexing to fall behind the reading, and English texts that repeat far
    // apart, so that their exact entries gather across the whole load.
    constexpr int kUnits = 9000;
    constexpr int kSources = 700;
    std::string sFile = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tmx version=\"1.4\"><header/><body>\n";
    for (int i = 0; i < kUnits; ++i)
        sFile += "<tu><tuv xml:lang=\"en\"><seg>Source sentence " + std::to_string(i % kSources) +
                 ".</seg></tuv><tuv xml:lang=\"de\"><seg>Zielsatz " + std::to_string(i) + ".</seg></tuv></tu>\n";
    const std::string sEnd = "</body></tmx>\n";
    const int nHandlers = Evt_NodeInserted.GetNumHandlers();
    {
        CVRMemDoc memory(ToWx(WriteHomeBytes("many.tmx", sFile + sEnd)));
        std::vector<const tcNode*> apSegs;
        const std::function<void(const tcNode*)> Collect = [&](const tcNode* pNode)
        {
            if (pNode->GetElementName() == "seg")
                apSegs.push_back(pNode);
            for (const tcNode* pChild : pNode->GetChildren())
                Collect(pChild);
        };
        Collect(memory.GetDocument()->GetSection(0));
        ASSERT_EQ(apSegs.size(), size_t(2 * kUnits));
        CVRMemDocIndex* pEnglish = memory.GetIndex("en");
        CVRMemDocIndex* pGerman = memory.GetIndex("de");
        EXPECT_EQ(pEnglish->GetNumListedTexts(), kSources);
        EXPECT_EQ(pGerman->GetNumListedTexts(), kUnits);
        for (int nSource = 0; nSource < kSources; ++nSource)
        {
            std::vector<tcNode*> apExpected;
            for (int i = nSource; i < kUnits; i += kSources)
                apExpected.push_back(const_cast<tcNode*>(apSegs[2 * i]));
            const std::vector<tcNode*>* pEntries =
                pEnglish->FindEntries(wxString::Format("Source sentence %d.", nSource));
            ASSERT_TRUE(pEntries) << nSource;
            EXPECT_EQ(*pEntries, apExpected) << nSource;
        }
        for (int i : {0, 1, kUnits / 2, kUnits - 1})
        {
            const std::vector<tcNode*>* pEntries = pGerman->FindEntries(wxString::Format("Zielsatz %d.", i));
            ASSERT_TRUE(pEntries) << i;
            EXPECT_EQ(*pEntries, std::vector<tcNode*>{const_cast<tcNode*>(apSegs[2 * i + 1])}) << i;
        }
    }
    // Cut inside a seg near the end: the load fails while the index is still being built.
    const wxString sCut = ToWx(WriteHomeBytes("cut.tmx", sFile.substr(0, sFile.size() - 40)));
    EXPECT_THROW(CVRMemDoc memory(sCut), TextFailure);
    EXPECT_EQ(Evt_NodeInserted.GetNumHandlers(), nHandlers);
}

TEST_F(VRMemDoc, FileWithoutHeaderGetsOneAndSegWithoutLanguageIsReported)
{
    {
        CVRMemDoc memory(Fixture("no_header.tmx"));
        EXPECT_EQ(memory.LookupTranslations("Good morning", "en"),
                  std::vector<CVRMemDocMatch>{Match(100, "Good morning", "de", "Guten Morgen")});
        const tcNode* pTmx = memory.GetDocument()->GetSection(0)->GetChild(0);
        ASSERT_NE(pTmx, nullptr);
        EXPECT_EQ(pTmx->GetChild(0)->GetElementName(), "header");
        // held while the memory is open: scripts may edit it, not free it
        EXPECT_TRUE(memory.GetDocument()->IsHeldByProgram());
    }
    const auto path = WriteHomeBytes("nolang.tmx", "<?xml version=\"1.0\"?><tmx version=\"1.4\"><header/><body>"
                                                   "<tu><tuv><seg>No language here</seg></tuv>"
                                                   "<tuv xml:lang=\"de\"><seg>Keine Sprache</seg></tuv></tu>"
                                                   "</body></tmx>");
    AssertLog asserts;
    CVRMemDoc memory(ToWx(path));
    EXPECT_EQ(asserts.reports, (std::vector<AssertReport>{{"VRMemDoc", 505, "0"}}));
    EXPECT_EQ(memory.LookupTranslations("No language here", ""),
              std::vector<CVRMemDocMatch>{Match(100, "No language here", "de", "Keine Sprache")});
}

TEST_F(VRMemDoc, OnlyItsOwnFileIsIndexed)
{
    CVRMemDoc first(Fixture("units.tmx"));
    CVRMemDoc second(Fixture("no_header.tmx"));
    EXPECT_EQ(first.LookupTranslations("Good morning", "en"), std::vector<CVRMemDocMatch>{});
    EXPECT_EQ(second.LookupTranslations("Good morning", "en"),
              std::vector<CVRMemDocMatch>{Match(100, "Good morning", "de", "Guten Morgen")});
    EXPECT_EQ(second.LookupTranslations("Close the file.", "en"), std::vector<CVRMemDocMatch>{});
}

TEST_F(VRMemDoc, AddingTwiceMakesOneUnitAndRemovalTakesTheRightVariant)
{
    CVRMemDoc memory("");
    EXPECT_TRUE(memory.GetFileName().empty());
    EXPECT_FALSE(memory.IsModified());
    memory.AddTranslation("Hello world", "Hallo Welt", "en", "de");
    memory.AddTranslation("Hello world", "Servus Welt", "EN", "de-AT");
    // The same target under an unrelated source, added first in the German index.
    memory.AddTranslation("Greetings", "Tschüss", "en", "de");
    memory.AddTranslation("Bye now", "Tschüss", "en", "de");
    EXPECT_TRUE(memory.IsModified());
    const tcNode* pRoot = memory.GetDocument()->GetDictionary();
    EXPECT_EQ(CountKind(pRoot, "tu"), 3);
    EXPECT_EQ(CountKind(pRoot, "tuv"), 7);
    EXPECT_EQ(memory.LookupTranslations("Hello world", "en"),
              (std::vector<CVRMemDocMatch>{Match(100, "Hello world", "de", "Hallo Welt"),
                                           Match(100, "Hello world", "de-AT", "Servus Welt")}));

    memory.RemoveTranslation("Hello world", "Hallo Welt", "en", "DE");
    EXPECT_EQ(memory.LookupTranslations("Hello world", "en"),
              std::vector<CVRMemDocMatch>{Match(100, "Hello world", "de-AT", "Servus Welt")});
    // Only the Austrian variant is left to match, at its own score.
    EXPECT_EQ(memory.LookupTranslations("Hallo Welt", "de"),
              std::vector<CVRMemDocMatch>{Match(45, "Servus Welt", "en", "Hello world")});

    // "Tschüss" of "Greetings" comes first in the index, but the pair names "Bye now".
    memory.RemoveTranslation("Bye now", "Tschüss", "en", "de");
    EXPECT_EQ(memory.LookupTranslations("Greetings", "en"),
              std::vector<CVRMemDocMatch>{Match(100, "Greetings", "de", "Tschüss")});
    EXPECT_EQ(memory.LookupTranslations("Bye now", "en"), std::vector<CVRMemDocMatch>{});
    // A unit that still translates keeps its source; one left with its source alone goes.
    EXPECT_EQ(CountKind(pRoot, "tu"), 2);
    EXPECT_EQ(CountKind(pRoot, "tuv"), 4);

    // A pair the memory does not hold removes nothing and changes nothing.
    memory.GetDocument()->ClearDirty();
    memory.RemoveTranslation("Nothing like it", "Tschüss", "en", "de");
    memory.RemoveTranslation("Greetings", "Servus", "en", "de");
    EXPECT_FALSE(memory.IsModified());
    EXPECT_EQ(CountKind(pRoot, "tuv"), 4);
    memory.GetDocument()->ClearDirty();
}

// The memory mirrors confirmed pairs: one unit however often, or under whichever regional tags, a
// pair is confirmed; a unit is joined only by a source with the same codes.
TEST_F(VRMemDoc, AConfirmedPairIsHeldOnceAndJoinsOnlyItsOwnSource)
{
    const wxString sCoded = "Click <ph x=\"1\">&lt;b&gt;</ph>here.";
    const struct
    {
        const char* szWhat;
        const char *szHeldSource, *szHeldTarget, *szHeldFrom, *szHeldTo;
        wxString sSource;
        const char *szTarget, *szFrom, *szTo;
        int nUnits, nVariants;
    } kCases[] = {
        {"the same pair again", "Good night.", "Gute Nacht.", "en", "de", "Good night.", "Gute Nacht.", "en", "de", 1,
         2},
        {"held under regional tags", "Good night.", "Gute Nacht.", "en-US", "de-DE", "Good night.", "Gute Nacht.", "en",
         "de", 1, 2},
        {"confirmed under regional tags", "Good night.", "Gute Nacht.", "EN", "de", "Good night.", "Gute Nacht.",
         "en-GB", "de-AT", 1, 2},
        {"another regional variant is another language", "Good night.", "Gute Nacht.", "en", "de-CH", "Good night.",
         "Gute Nacht.", "en", "de-AT", 1, 3},
        {"another target joins the unit", "Good night.", "Gute Nacht.", "en", "de", "Good night.", "Schlaf gut.", "en",
         "de", 1, 3},
        {"the same words without the source's codes", "Click <ph x=\"1\">&lt;b&gt;</ph>here.", "Hier klicken.", "en",
         "de", "Click here.", "Hier klicken.", "en", "de", 2, 4},
        {"the same words with codes", "Click here.", "Hier klicken.", "en", "de", sCoded, "Hier klicken.", "en", "de",
         2, 4},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.szWhat);
        CVRMemDoc memory("");
        memory.AddTranslation(wxString::FromUTF8(c.szHeldSource), wxString::FromUTF8(c.szHeldTarget), c.szHeldFrom,
                              c.szHeldTo);
        memory.GetDocument()->ClearDirty();
        memory.AddTranslation(c.sSource, wxString::FromUTF8(c.szTarget), c.szFrom, c.szTo);
        const tcNode* pRoot = memory.GetDocument()->GetDictionary();
        EXPECT_EQ(CountKind(pRoot, "tu"), c.nUnits);
        EXPECT_EQ(CountKind(pRoot, "tuv"), c.nVariants);
        EXPECT_EQ(memory.IsModified(), c.nVariants > 2) << "a pair held already changes nothing";
        memory.GetDocument()->ClearDirty();
    }
}

// Withdrawing a pair takes out its target, held under any related tag, and the unit once nothing
// in it translates the source any more.
TEST_F(VRMemDoc, AWithdrawnPairLeavesNoUnitWithoutATranslation)
{
    CVRMemDoc memory("");
    memory.AddTranslation("One.", "Eins.", "en-US", "de-DE");
    memory.AddTranslation("Two.", "Zwei.", "en", "de");
    memory.AddTranslation("Two.", "Deux.", "en", "fr");
    memory.AddTranslation("Click <ph>&lt;br/&gt;</ph>here.", "Hier klicken.", "en", "de");
    const tcNode* pRoot = memory.GetDocument()->GetDictionary();
    ASSERT_EQ(CountKind(pRoot, "tu"), 3);

    // Not this unit's pair: the codes of the source differ.
    memory.RemoveTranslation("Click here.", "Hier klicken.", "en", "de");
    EXPECT_EQ(CountKind(pRoot, "tuv"), 7);
    memory.RemoveTranslation("One.", "Eins.", "en", "de");
    EXPECT_EQ(CountKind(pRoot, "tu"), 2);
    EXPECT_EQ(memory.LookupTranslations("One.", "en"), std::vector<CVRMemDocMatch>{});
    EXPECT_EQ(memory.LookupTranslations("Eins.", "de"), std::vector<CVRMemDocMatch>{});
    // French still translates "Two.".
    memory.RemoveTranslation("Two.", "Zwei.", "en", "de");
    EXPECT_EQ(CountKind(pRoot, "tu"), 2);
    EXPECT_EQ(memory.LookupTranslations("Two.", "en"), std::vector<CVRMemDocMatch>{Match(100, "Two.", "fr", "Deux.")});
    memory.RemoveTranslation("Click <ph>&lt;br/&gt;</ph>here.", "Hier klicken.", "en", "de");
    EXPECT_EQ(CountKind(pRoot, "tu"), 1);
    EXPECT_EQ(CountKind(pRoot, "tuv"), 2);
    // A pair confirmed again after it was withdrawn comes back as a new unit.
    memory.AddTranslation("One.", "Eins.", "en", "de");
    EXPECT_EQ(memory.LookupTranslations("One.", "en"), std::vector<CVRMemDocMatch>{Match(100, "One.", "de", "Eins.")});
    memory.GetDocument()->ClearDirty();
}

TEST_F(VRMemDoc, PairsWithInlineCodesAreFoundAndRemoved)
{
    CVRMemDoc memory("");
    const wxString sSource = "Click <ph x=\"1\">&lt;b&gt;</ph>here<ph x=\"2\">&lt;/b&gt;</ph> now";
    memory.AddTranslation(sSource, "Klicken Sie <ph x=\"1\">&lt;b&gt;</ph>hier<ph x=\"2\">&lt;/b&gt;</ph>", "en", "de");
    memory.AddTranslation(sSource, "Cliquez <ph x=\"1\">&lt;b&gt;</ph>ici<ph x=\"2\">&lt;/b&gt;</ph>", "en", "fr");
    EXPECT_EQ(CountKind(memory.GetDocument()->GetDictionary(), "tu"), 1);
    // The project numbers the same codes its own way.
    const wxString sQuery = "Click <ph id=\"5\">&lt;b&gt;</ph>here<ph id=\"6\">&lt;/b&gt;</ph> now";
    EXPECT_EQ(
        memory.LookupTranslations(sQuery, "en"),
        (std::vector<CVRMemDocMatch>{
            Match(100, "Click here now", "de", "Klicken Sie <ph x=\"1\">&lt;b&gt;</ph>hier<ph x=\"2\">&lt;/b&gt;</ph>"),
            Match(100, "Click here now", "fr", "Cliquez <ph x=\"1\">&lt;b&gt;</ph>ici<ph x=\"2\">&lt;/b&gt;</ph>")}));
    memory.RemoveTranslation(sSource, "Klicken Sie <ph x=\"1\">&lt;b&gt;</ph>hier<ph x=\"2\">&lt;/b&gt;</ph>", "en",
                             "de");
    EXPECT_EQ(memory.LookupTranslations(sQuery, "en"),
              std::vector<CVRMemDocMatch>{Match(100, "Click here now", "fr",
                                                "Cliquez <ph x=\"1\">&lt;b&gt;</ph>ici<ph x=\"2\">&lt;/b&gt;</ph>")});
    EXPECT_EQ(memory.LookupTranslations("Klicken Sie hier", "de"), std::vector<CVRMemDocMatch>{});
    memory.GetDocument()->ClearDirty();
}

// A character beyond the first plane is two UTF-16 units in the index as in a query, whether the
// pair was added or loaded: the same text is exact, one differing character one unit of distance.
TEST_F(VRMemDoc, TextsBeyondTheFirstPlaneCountAsQueriesCountThem)
{
    const char* const szSource = "Save \xF0\x9F\x98\x80 now, \xF0\x9F\x8C\xB4 later.";
    const char* const szTarget = "Speichern";
    const wxString sPath = ToWx(WriteHomeBytes("planes.tmx", std::string("<tmx version=\"1.4\"><header/><body><tu>"
                                                                         "<tuv xml:lang=\"en\"><seg>") +
                                                                 szSource + "</seg></tuv><tuv xml:lang=\"de\"><seg>" +
                                                                 szTarget + "</seg></tuv></tu></body></tmx>"));
    for (bool bLoaded : {false, true})
    {
        SCOPED_TRACE(bLoaded ? "loaded" : "added");
        CVRMemDoc memory(bLoaded ? sPath : wxString());
        if (!bLoaded)
            memory.AddTranslation(wxString::FromUTF8(szSource), szTarget, "en", "de");
        EXPECT_EQ(memory.LookupTranslations(wxString::FromUTF8(szSource), "en"),
                  std::vector<CVRMemDocMatch>{Match(100, szSource, "de", szTarget)});
        // 22 units, one of them different: (22 - 1) / 22.
        EXPECT_EQ(
            memory.LookupTranslations(wxString::FromUTF8("Save \xF0\x9F\x98\x81 now, \xF0\x9F\x8C\xB4 later."), "en"),
            std::vector<CVRMemDocMatch>{Match(95, szSource, "de", szTarget)});
        memory.GetDocument()->ClearDirty();
    }
}

TEST_F(VRMemDoc, LookupKeepsScoresFromOneAndTheHundredBest)
{
    CVRMemDoc memory("");
    // Only "ory" in common and 400 units longer: a score of 0, listed by the index but never returned.
    const wxString sFar = "ory" + wxString(400, 'z');
    memory.AddTranslation(sFar, "far", "en", "de");
    const wxString sQuery = "translation memory lookup";
    EXPECT_EQ(memory.LookupTranslations(sQuery, "en"), std::vector<CVRMemDocMatch>{});
    const auto aHits = memory.GetIndex("en")->FindMatches(sQuery);
    ASSERT_EQ(aHits.size(), 1u);
    EXPECT_EQ(aHits[0].nScore, 0);

    // The query itself and 120 texts one unit away, all scoring 96: the exact one and the first 99
    // of the ties in text order are returned, in text order.
    memory.AddTranslation(sQuery, "exact", "en", "de");
    std::vector<CVRMemDocMatch> aExpected{Match(100, "translation memory lookup", "de", "exact")};
    for (int k = 0; k < 120; ++k)
    {
        const wxString sSource = sQuery.Left(sQuery.length() - 1) + wxUniChar(0x100 + k);
        memory.AddTranslation(sSource, wxString::Format("target %d", k), "en", "de");
        if (k < 99)
            aExpected.push_back(CVRMemDocMatch{sSource, wxString::Format("target %d", k), "de", 96});
    }
    EXPECT_EQ(memory.LookupTranslations(sQuery, "en"), aExpected);
    memory.GetDocument()->ClearDirty();
}

// A count that fails part-way through a look-up leaves nothing behind on the thread: the next look-up
// gives the texts it shares trigrams with and no others.
TEST_F(VRMemDoc, LookupAfterAFailedCountIsUnaffected)
{
    CVRMemDoc memory("");
    for (int k = 0; k < 40; ++k)
        memory.AddTranslation(wxString::Format("shared words %d", k), "target", "en", "de");
    memory.AddTranslation("unrelated", "other", "en", "de");
    const CVRMemDocIndex* pIndex = memory.GetIndex("en");
    auto Fail = [](const std::vector<tcNode*>&) -> int { throw std::runtime_error("count failed"); };
    EXPECT_THROW(pIndex->FindBestMatches("shared words", 0, 100, Fail, 1), std::runtime_error);
    const auto aHits = pIndex->FindBestMatches("unrelated", 0, 100, nullptr, 2);
    ASSERT_EQ(aHits.size(), 1u);
    EXPECT_EQ(aHits[0].sText, "unrelated");
    EXPECT_EQ(aHits[0].nScore, 100);
    memory.GetDocument()->ClearDirty();
}

// A memory of a peer's en-US/de-DE units answers a look-up in the tags that are the same language
// by the one rule: "en-US" itself, what it is a variant of ("en") and its own variants; never a
// sibling region ("en-GB"). Also once the program has added pairs of its own in plain "en"/"de".
TEST_F(VRMemDoc, ALookupSearchesTheTagsOfTheSameLanguage)
{
    CVRMemDoc memory(Fixture("regional.tmx"));
    const CVRMemDocMatch open = Match(100, "Open the file.", "de-DE", "Öffnen Sie die Datei.");
    const CVRMemDocMatch close = Match(41, "Close the window.", "de-DE", "Schließen Sie das Fenster.");
    const CVRMemDocMatch save = Match(46, "Save all files.", "de-DE",
                                      "Alle <bpt i=\"1\" x=\"1\">&lt;b&gt;</bpt>Dateien<ept i=\"1\">&lt;/b&gt;</ept> "
                                      "speichern.");
    const CVRMemDocMatch added = Match(93, "Open the files.", "de", "Öffnen Sie die Dateien.");
    struct Case
    {
        const char* szLanguage;
        bool bRegional; // finds the en-US units
        bool bPlain;    // finds the program's "en" pair
    };
    const Case aCases[] = {{"en", true, true},
                           {"EN", true, true},
                           {"en-US", true, true},
                           {"en_us", true, true},
                           {"en-US-x-legal", true, true},
                           {"en-GB", false, true},
                           {"en-GB-oxendict", false, true},
                           {"eng", false, false},
                           {"e", false, false},
                           {"es", false, false},
                           {"", false, false},
                           {"fr", false, false}};
    for (bool bAdded : {false, true})
    {
        if (bAdded)
            memory.AddTranslation("Open the files.", wxString::FromUTF8("Öffnen Sie die Dateien."), "en", "de");
        for (const Case& c : aCases)
        {
            std::vector<CVRMemDocMatch> aExpected;
            if (c.bRegional)
                aExpected = {close, open, save};
            // The program's own pair: first for "en", which asked for its tag; last for "en-US", whose
            // own units come first; in text order for the tags that have no units of their own.
            const wxString sTag = wxString(c.szLanguage).Lower();
            if (c.bPlain && bAdded)
                aExpected.insert(sTag == "en" || !c.bRegional ? aExpected.begin()
                                 : sTag == "en-us"            ? aExpected.end()
                                                              : aExpected.begin() + 2,
                                 added);
            EXPECT_EQ(memory.LookupTranslations("Open the file.", c.szLanguage), aExpected)
                << "[" << c.szLanguage << "]" << (bAdded ? " after the add" : "");
        }
    }
    // The other way round: a German query in de-DE finds the units through their de-DE and de
    // variants; one in de-AT only through de.
    const CVRMemDocMatch addedBack = Match(91, "Öffnen Sie die Dateien.", "en", "Open the files.");
    EXPECT_EQ(memory.LookupTranslations("Öffnen Sie die Datei.", "de-DE"),
              (std::vector<CVRMemDocMatch>{
                  Match(21, "Alle Dateien speichern.", "en-US",
                        "Save <bpt i=\"1\" x=\"1\">&lt;b&gt;</bpt>all<ept i=\"1\">&lt;/b&gt;</ept> files."),
                  Match(46, "Schließen Sie das Fenster.", "en-US", "Close the window."),
                  Match(100, "Öffnen Sie die Datei.", "en-US", "Open the file."), addedBack}));
    EXPECT_EQ(memory.LookupTranslations("Öffnen Sie die Datei.", "de-AT"), std::vector<CVRMemDocMatch>{addedBack});
    memory.GetDocument()->ClearDirty();
}

// Equal scores: the asked tag's suggestions come first, then the memory's order, in the results
// and in which of them the hundred best keep.
TEST_F(VRMemDoc, AtEqualScoresTheAskedTagsUnitsComeFirst)
{
    CVRMemDoc memory("");
    memory.AddTranslation("Open the file.", "Regional", "en-US", "de");
    memory.AddTranslation("Open the file.", "Plain", "en", "de");
    const CVRMemDocMatch plain = Match(100, "Open the file.", "de", "Plain");
    const CVRMemDocMatch regional = Match(100, "Open the file.", "de", "Regional");
    struct Case
    {
        const char* szLanguage;
        std::vector<CVRMemDocMatch> aExpected;
    };
    const Case aCases[] = {
        {"en", {plain, regional}},
        {"en-US", {regional, plain}},
        {"en-GB", {plain}}, // none of its own, and en-US is another region
    };
    for (const Case& c : aCases)
        EXPECT_EQ(memory.LookupTranslations("Open the file.", c.szLanguage), c.aExpected) << c.szLanguage;

    // 110 suggestions of one score, the asked tag's texts last in text order: they are kept before
    // those of the language it is a variant of.
    CVRMemDoc bounded("");
    const wxString sQuery = "translation memory lookup";
    std::vector<CVRMemDocMatch> aExpected;
    for (int k = 0; k < 110; ++k)
    {
        const wxString sSource = sQuery.Left(sQuery.length() - 1) + wxUniChar(0x100 + k);
        const bool bOwn = k >= 100;
        bounded.AddTranslation(sSource, wxString::Format("target %d", k), bOwn ? "en-GB" : "en", "de");
        const CVRMemDocMatch match{sSource, wxString::Format("target %d", k), "de", 96};
        if (bOwn)
            aExpected.insert(aExpected.begin() + (k - 100), match);
        else if (k < 90)
            aExpected.push_back(match);
    }
    EXPECT_EQ(bounded.LookupTranslations(sQuery, "en-GB"), aExpected);
    memory.GetDocument()->ClearDirty();
    bounded.GetDocument()->ClearDirty();
}

// Hits of several regional indexes merge under the rules of one: text order, equal texts in index
// order, and the hundred best of them all.
TEST_F(VRMemDoc, RegionalHitsMergeInTextOrderWithinTheBounds)
{
    CVRMemDoc memory("");
    const wxString sQuery = "translation memory lookup";
    memory.AddTranslation(sQuery, "from us", "en-US", "de");
    memory.AddTranslation(sQuery, "from gb", "en-GB", "de");
    std::vector<CVRMemDocMatch> aExpected{Match(100, "translation memory lookup", "de", "from gb"),
                                          Match(100, "translation memory lookup", "de", "from us")};
    for (int k = 0; k < 120; ++k)
    {
        const wxString sSource = sQuery.Left(sQuery.length() - 1) + wxUniChar(0x100 + k);
        memory.AddTranslation(sSource, wxString::Format("target %d", k), k % 2 ? "en-US" : "en-GB", "de");
        if (k < 98)
            aExpected.push_back(CVRMemDocMatch{sSource, wxString::Format("target %d", k), "de", 96});
    }
    EXPECT_EQ(memory.LookupTranslations(sQuery, "en"), aExpected);
    memory.GetDocument()->ClearDirty();
}

TEST_F(VRMemDoc, NewMemorySavesWhereTheUserSaysAndReloads)
{
    const wxString sPath = ToWx(HomeFile("saved/new.tmx"));
    std::filesystem::create_directories(HomeFile("saved"));
    {
        CVRMemDoc memory("");
        EXPECT_EQ(memory.SaveIfModified(), "") << "nothing to save, nothing asked";
        EXPECT_TRUE(prompts.asMessages.empty());

        memory.AddTranslation("Good <bpt i=\"1\">&lt;b&gt;</bpt>night<ept i=\"1\">&lt;/b&gt;</ept>", "Gute Nacht",
                              "en-GB", "de");
        // No: nothing saved, an empty name, the changes stay.
        {
            tcLogCapture log;
            prompts.anButtons = {wxNO};
            EXPECT_EQ(memory.SaveIfModified(), "");
            EXPECT_TRUE(log.Contains("Save: Cancelled by user"));
            EXPECT_TRUE(memory.IsModified());
        }
        // Yes, but the file cannot be written: no name is handed out for a file that does not exist.
        prompts.anButtons = {wxYES};
        prompts.asFiles = {ToWx(HomeFile("no/such/folder/x.tmx"))};
        EXPECT_EQ(memory.SaveIfModified(), "");
        EXPECT_TRUE(memory.GetFileName().empty());
        EXPECT_TRUE(memory.IsModified());
        // Yes, then cancelling the file choice.
        prompts.anButtons = {wxYES};
        EXPECT_EQ(memory.SaveIfModified(), "");
        EXPECT_TRUE(memory.IsModified());
        // Yes and a file.
        prompts.anButtons = {wxYES};
        prompts.asFiles = {sPath};
        EXPECT_EQ(memory.SaveIfModified(), sPath);
        EXPECT_EQ(memory.GetFileName(), sPath);
        EXPECT_FALSE(memory.IsModified());
        EXPECT_EQ(prompts.asFileRequests.back(), "Choose a file|TMX files (*.tmx)|*.tmx|All files (*.*)|*.*");
        EXPECT_EQ(prompts.nLastFileStyle, PROMPT_FILE_SAVE | PROMPT_FILE_OVERWRITE_PROMPT);
        EXPECT_EQ(prompts.asMessages.size(), 4u);
    }
    EXPECT_EQ(prompts.asMessages.size(), 4u) << "a saved memory does not ask when it goes";

    const std::string sBytes = ReadFile(sPath);
    for (const char* szRequired :
         {"<tmx version=\"1.4\"", "creationtool=\"", "creationtoolversion=\"", "segtype=\"sentence\"", "o-tmf=\"",
          "adminlang=\"", "srclang=\"", "datatype=\"", "creationdate=\"", "changedate=\"", "<body>"})
        EXPECT_NE(sBytes.find(szRequired), std::string::npos) << szRequired << " in " << sBytes;

    CVRMemDoc reloaded(sPath);
    EXPECT_EQ(reloaded.LookupTranslations(
                  "Good <bpt id=\"1\" ctype=\"bold\">&lt;b&gt;</bpt>night<ept id=\"1\">&lt;/b&gt;</ept>", "EN-gb"),
              std::vector<CVRMemDocMatch>{Match(100, "Good night", "de", "Gute Nacht")});
    // A loaded memory saves to its own file when asked.
    reloaded.AddTranslation("Good night", "Bonne nuit", "en-GB", "fr");
    prompts.anButtons = {wxYES};
    EXPECT_EQ(reloaded.SaveIfModified(), sPath);
    EXPECT_NE(ReadFile(sPath).find("Bonne nuit"), std::string::npos);
}

TEST_F(VRMemDoc, AReadOnlyMemorySaysSoAndSavesElsewhere)
{
    namespace fs = std::filesystem;
    const wxString sPath = ToWx(WriteHomeBytes("read-only.tmx", ReadFile(Fixture("units.tmx"))));
    const wxString sElsewhere = ToWx(HomeFile("elsewhere.tmx"));
    fs::permissions(HomeFile("read-only.tmx"), fs::perms::owner_read | fs::perms::group_read);
    const EnglishCatalog catalog;
    CVRMemDoc memory(sPath);
    memory.AddTranslation("Read only", "Schreibgeschützt", "en", "de");

    // Yes to saving, OK to the message, then a file; cancelling that choice keeps the changes.
    prompts.anButtons = {wxYES, wxOK};
    EXPECT_EQ(memory.SaveIfModified(), sPath);
    ASSERT_EQ(prompts.asMessages.size(), 2u);
    EXPECT_TRUE(prompts.asMessages[1].Contains(sPath + " is read-only")) << prompts.asMessages[1].utf8_string();
    EXPECT_TRUE(memory.IsModified());
    EXPECT_EQ(ReadFile(sPath), ReadFile(Fixture("units.tmx")));

    prompts.anButtons = {wxYES, wxOK};
    prompts.asFiles = {sElsewhere};
    EXPECT_EQ(memory.SaveIfModified(), sElsewhere);
    EXPECT_FALSE(memory.IsModified());
    EXPECT_EQ(ReadFile(sPath), ReadFile(Fixture("units.tmx")));
    EXPECT_NE(ReadFile(sElsewhere).find("Schreibgeschützt"), std::string::npos);
    EXPECT_EQ(fs::status(HomeFile("read-only.tmx")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read);
}

TEST_F(VRMemDoc, DeletingAChangedMemoryAsksOnce)
{
    {
        CVRMemDoc memory("");
        memory.AddTranslation("Question", "Frage", "en", "de");
    }
    EXPECT_EQ(prompts.asMessages, std::vector<wxString>{g_LocEngine.FindTranslation("MEMDOC_UNSAVED_CHANGES")});
}

// A saved memory has a tu, a tuv and a seg on each line, indented as peers write theirs, with the
// text of every seg exactly as it was; reading it gives the same memory, and saving that the same
// bytes. A peer's indented file comes out in the same layout.
TEST_F(VRMemDoc, SavedMemoryIsOneElementALineAndReadsBackTheSame)
{
    const int nUnits = 1000;
    const wxString sPath = ToWx(HomeFile("laid-out.tmx"));
    const wxString aszOdd[] = {"  padded  ", "two\nlines", " ",
                               "Save <bpt i=\"1\">&lt;b&gt;</bpt>all<ept i=\"1\">&lt;/b&gt;</ept>"};
    std::string sSaved;
    {
        CVRMemDoc memory("");
        for (int k = 0; k < nUnits; ++k)
        {
            const wxString sOdd = k < 4 ? aszOdd[k] : wxString::Format("Target %d", k);
            memory.AddTranslation(wxString::Format("Source sentence %d", k), sOdd, "en-US", "de-DE");
        }
        ASSERT_TRUE(memory.SaveAs(sPath));
        sSaved = ReadFile(sPath);
    }
    // The declaration, tmx, header, body, their ends, 8 lines a unit, and the line end inside a seg.
    EXPECT_EQ(std::count(sSaved.begin(), sSaved.end(), '\n'), 6 + 8 * nUnits + 1);
    for (const char* szPart :
         {"?>\n<tmx version=\"1.4\">\n  <header ",
          // What the program adds carries its mark.
          "\n  <body>\n    <tu creationtool=\"Lintrado\" creationtoolversion=\"1.0.0.0\">\n      <tuv "
          "xml:lang=\"en-US\" creationtool=\"Lintrado\" creationtoolversion=\"1.0.0.0\">\n        <seg>Source "
          "sentence 0</seg>\n      </tuv>\n      <tuv xml:lang=\"de-DE\" creationtool=\"Lintrado\" "
          "creationtoolversion=\"1.0.0.0\">\n        <seg>  padded  </seg>\n      </tuv>\n    </tu>\n    <tu ",
          "<seg>two\nlines</seg>", "<seg> </seg>",
          "<seg>Save <bpt i=\"1\">&lt;b&gt;</bpt>all<ept i=\"1\">&lt;/b&gt;</ept></seg>",
          "\n    </tu>\n  </body>\n</tmx>\n"})
        EXPECT_NE(sSaved.find(szPart), std::string::npos) << szPart;

    CVRMemDoc reloaded(sPath);
    for (int k : {0, 1, 2, 3, 999})
    {
        const wxString sTarget = k < 4 ? aszOdd[k] : wxString::Format("Target %d", k);
        const std::vector<CVRMemDocMatch> aMatches =
            reloaded.LookupTranslations(wxString::Format("Source sentence %d", k), "en-US");
        const CVRMemDocMatch expected{wxString::Format("Source sentence %d", k), sTarget, "de-DE", 100};
        EXPECT_NE(std::find(aMatches.begin(), aMatches.end(), expected), aMatches.end()) << k;
    }
    const tcNode* pRoot = reloaded.GetDocument()->GetDictionary();
    EXPECT_EQ(CountKind(pRoot, "tu"), nUnits);
    const wxString sAgain = ToWx(HomeFile("again.tmx"));
    ASSERT_TRUE(reloaded.SaveAs(sAgain));
    EXPECT_EQ(ReadFile(sAgain), sSaved);

    // A peer's file, indented its own way, and a unit added to it: written in the one layout.
    CVRMemDoc peer(Fixture("regional.tmx"));
    peer.AddTranslation("Open the files.", "Öffnen Sie die Dateien.", "en", "de");
    const wxString sPeer = ToWx(HomeFile("peer.tmx"));
    ASSERT_TRUE(peer.SaveAs(sPeer));
    const std::string sPeerSaved = ReadFile(sPeer);
    for (const char* szPart :
         {"?>\n<tmx version=\"1.4\">\n  <header ",
          ">\n    <prop type=\"x-project\">Manual</prop>\n  </header>\n  <body>\n    <tu creationdate=",
          "\n    <tu creationtool=\"Lintrado\" creationtoolversion=\"1.0.0.0\">\n      <tuv xml:lang=\"en\" "
          "creationtool=\"Lintrado\" creationtoolversion=\"1.0.0.0\">\n        <seg>Open the files.</seg>\n      "
          "</tuv>"})
        EXPECT_NE(sPeerSaved.find(szPart), std::string::npos) << szPart << "\n" << sPeerSaved;
    CVRMemDoc peerAgain(sPeer);
    EXPECT_EQ(peerAgain.LookupTranslations("Open the file.", "en"), peer.LookupTranslations("Open the file.", "en"));
    ASSERT_TRUE(peerAgain.SaveAs(sAgain));
    EXPECT_EQ(ReadFile(sAgain), sPeerSaved);
}

namespace
{
// The contents of the file's seg elements, in order, as written.
std::vector<std::string> SegTexts(const std::string& sFile)
{
    std::vector<std::string> asSegs;
    for (size_t nStart = sFile.find("<seg>"); nStart != std::string::npos; nStart = sFile.find("<seg>", nStart))
    {
        nStart += 5;
        const size_t nEnd = sFile.find("</seg>", nStart);
        if (nEnd == std::string::npos)
            break;
        asSegs.push_back(sFile.substr(nStart, nEnd - nStart));
    }
    return asSegs;
}

// A peer's memory as a catalog converter writes it: no xml:space, and segs whose line breaks, tabs
// and blanks between codes are part of the text.
const char* const kPeerMemory =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tmx version=\"1.4\">\n"
    "<header creationtool=\"peer\" segtype=\"sentence\" o-tmf=\"po\" adminlang=\"en\" srclang=\"en\" "
    "datatype=\"plaintext\"/>\n<body>\n"
    "<tu>\n  <tuv xml:lang=\"en\"><seg>first line\nsecond line</seg></tuv>\n"
    "  <tuv xml:lang=\"de\"><seg>erste Zeile\nzweite Zeile</seg></tuv>\n</tu>\n"
    "<tu>\n  <tuv xml:lang=\"en\"><seg>Name:\tvalue\r\nused together</seg></tuv>\n"
    "  <tuv xml:lang=\"de\"><seg>Name:\tWert\nzusammen\n verwendet</seg></tuv>\n</tu>\n"
    "<tu>\n  <tuv xml:lang=\"en\"><seg><ph x=\"1\">&lt;img/&gt;</ph> <bpt i=\"1\">&lt;b&gt;</bpt>a\tnormal"
    "<ept i=\"1\">&lt;/b&gt;</ept> <ph x=\"2\">&lt;br/&gt;</ph> end</seg></tuv>\n"
    "  <tuv xml:lang=\"de\"><seg><ph x=\"1\">&lt;img/&gt;</ph> <bpt i=\"1\">&lt;b&gt;</bpt>eine\nnormale"
    "<ept i=\"1\">&lt;/b&gt;</ept> <ph x=\"2\">&lt;br/&gt;</ph> Ende</seg></tuv>\n</tu>\n"
    "<tu>\n  <tuv xml:lang=\"en\"><seg>  </seg></tuv>\n  <tuv xml:lang=\"de\"><seg>\n</seg></tuv>\n</tu>\n"
    "<tu>\n  kept text\n  <tuv xml:lang=\"en\"><seg>Stray</seg></tuv>\n</tu>\n"
    "</body>\n</tmx>\n";
} // namespace

// Loaded, given one confirmed pair and saved, a peer's memory keeps every other unit's text as
// written: line breaks, tabs and blanks between codes glue no words together, and the look-up
// offers the text as the memory holds it.
TEST_F(VRMemDoc, PeerMemoryKeepsItsSegmentTextsThroughLoadAndSave)
{
    const wxString sPath = ToWx(HomeFile("peer.tmx"));
    {
        std::ofstream(sPath.utf8_string(), std::ios::binary) << kPeerMemory;
    }
    const std::vector<std::string> asBefore = SegTexts(kPeerMemory);
    ASSERT_EQ(asBefore.size(), 9u);
    {
        CVRMemDoc memory(sPath);
        const std::vector<CVRMemDocMatch> aMatches = memory.LookupTranslations("first line\nsecond line", "en");
        ASSERT_FALSE(aMatches.empty());
        EXPECT_EQ(aMatches[0].m_nScore, 100);
        EXPECT_EQ(aMatches[0].m_sTarget, "erste Zeile\nzweite Zeile");

        memory.AddTranslation("Save the file.", "Speichern Sie die Datei.", "en", "de");
        ASSERT_TRUE(memory.SaveAs(sPath));
    }
    std::vector<std::string> asAfter = SegTexts(ReadFile(sPath));
    // The carriage return is a line end the XML parser turns into a line feed.
    std::vector<std::string> asExpected = asBefore;
    asExpected[2] = "Name:\tvalue\nused together";
    asExpected.push_back("Save the file.");
    asExpected.push_back("Speichern Sie die Datei.");
    EXPECT_EQ(asAfter, asExpected);

    // Text between a unit's elements is content too, blanks around it included.
    const std::string sSaved = ReadFile(sPath);
    EXPECT_NE(sSaved.find("<tu>\n  kept text\n  <tuv xml:lang=\"en\">"), std::string::npos) << sSaved;

    // Loaded and saved without changes, it is the same file.
    {
        CVRMemDoc reloaded(sPath);
        ASSERT_TRUE(reloaded.SaveAs(sPath));
    }
    EXPECT_EQ(ReadFile(sPath), sSaved);
}

// The codes of a peer's segment leave an identical sentence the same text: highlighting is text, a
// tool's unknown tag a code, and a line-break code reads as the blank a page shows there. Only the
// same codes in the same places make it exact; a seg with other codes gives 99.
TEST_F(VRMemDoc, APeersSegmentIsExactOnlyWithTheSameCodes)
{
    const struct
    {
        const char* szName;
        const char* szSeg;
        const char* szQuery;
        int nScore;
    } cases[] = {
        {"highlighting", "Press <hi type=\"bold\">Enter</hi> to go on.", "Press Enter to go on.", 100},
        {"an unknown tag", "Press <ut>{\\b}</ut>Enter<ut>{\\b0}</ut> to go on.", "Press Enter to go on.", 99},
        {"an unknown tag in both", "Press <ut>{\\b}</ut>Enter<ut>{\\b0}</ut> to go on.",
         "Press <ut>{\\b}</ut>Enter<ut>{\\b0}</ut> to go on.", 100},
        {"a line-break code", "First line<ph x=\"1\">&lt;br/&gt;</ph>second line.", "First line second line.", 99},
        {"a line break in both, spelt alike", "First line<ph x=\"1\">&lt;br/&gt;</ph>second line.",
         "First line <ph><![CDATA[<br/>]]></ph> second line.", 100},
        // A code is the same code whatever tag its native text spells.
        {"a line break in both, another tag", "First line<ph x=\"1\">&lt;br/&gt;</ph>second line.",
         "First line<ph><![CDATA[<br>]]></ph>second line.", 100},
        // A wrap of the source's lines is a blank, a line break is not.
        {"a wrap for a blank", "First line<ph x=\"1\">\n</ph>second line.", "First line second line.", 100},
        {"a line feed code", "First line<ph>\n</ph>second line.", "First line<ph><![CDATA[<BR >]]></ph>second line.",
         99},
        {"a padded code in any case", "First line<ph x=\"1\"> &lt;CarriageReturn/&gt;\t</ph>second line.",
         "First line second line.", 99},
        {"a tag that only begins like one", "First line<ph x=\"1\">&lt;bra&gt;</ph>second line.",
         "First linesecond line.", 99},
        // Around the sentence a line break is no part of its text.
        {"line breaks at the ends", "<ph>&lt;br&gt;</ph>First line.<ph x=\"2\">&lt;br/&gt;</ph>",
         "First line.<ph><![CDATA[<newline>]]></ph>", 99},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szName);
        const wxString sPath = ToWx(HomeFile("codes.tmx"));
        {
            std::ofstream(sPath.utf8_string(), std::ios::binary)
                << "<tmx version=\"1.4\"><header/><body><tu><tuv xml:lang=\"en\"><seg>" << c.szSeg
                << "</seg></tuv><tuv xml:lang=\"de\"><seg>Ziel</seg></tuv></tu></body></tmx>";
        }
        CVRMemDoc memory(sPath);
        const std::vector<CVRMemDocMatch> aMatches = memory.LookupTranslations(c.szQuery, "en");
        ASSERT_EQ(aMatches.size(), 1u);
        EXPECT_EQ(aMatches[0].m_nScore, c.nScore);
        EXPECT_EQ(aMatches[0].m_sTarget, "Ziel");
    }
}

// What a memory added is known by its mark after it was saved and opened again, the next day: a
// correction then replaces the wrong pair. A unit another tool wrote (with its id and a property)
// lends its source to a confirmed pair and is, once that is withdrawn, as it was, also when the
// pair is the tool's own; a unit of another tool that holds our tool's name nowhere is never ours.
TEST_F(VRMemDoc, ItsOwnAdditionsAreKnownAfterReloadingAndAPeersUnitsStayAsTheyWere)
{
    // Laid out as the memory writes its files, so that what stays the same is the same bytes.
    const std::string sPeerUnit = "    <tu tuid=\"peer-7\" creationtool=\"Othertool\">\n"
                                  "      <prop type=\"x-origin\">review</prop>\n"
                                  "      <tuv xml:lang=\"en\">\n        <seg>Open the file.</seg>\n      </tuv>\n"
                                  "      <tuv xml:lang=\"de\">\n        <seg>Datei \xC3\xB6"
                                  "ffnen.</seg>\n      </tuv>\n"
                                  "    </tu>\n";
    const std::string sPeer = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tmx version=\"1.4\">\n"
                              "  <header creationtool=\"Othertool\" creationtoolversion=\"2\" segtype=\"sentence\" "
                              "o-tmf=\"x\" adminlang=\"en\" srclang=\"en\" datatype=\"plaintext\"/>\n  <body>\n" +
                              sPeerUnit + "  </body>\n</tmx>\n";
    const wxString sPath = ToWx(HomeFile("days.tmx"));
    std::ofstream(sPath.utf8_string(), std::ios::binary) << sPeer;
    // The answers of 100: the sentences are alike enough to match each other a little.
    const auto Exact = [](const CVRMemDoc& memory, const char* szSource)
    {
        std::vector<CVRMemDocMatch> aMatches = memory.LookupTranslations(szSource, "en");
        std::erase_if(aMatches, [](const CVRMemDocMatch& match) { return match.m_nScore < 100; });
        return aMatches;
    };
    {
        CVRMemDoc memory(sPath);
        memory.AddTranslation("Save the file.", "Datei spiechern.", "en", "de");
        memory.AddTranslation("Open the file.", "\xC3\x96" "ffne die Datei.", "en", "de");
        ASSERT_TRUE(memory.SaveAs(sPath));
    }
    const std::string sFirstDay = ReadFile(sPath);
    EXPECT_NE(sFirstDay.find("<tuv xml:lang=\"de\" creationtool=\"Lintrado\""), std::string::npos) << sFirstDay;

    {
        CVRMemDoc memory(sPath);
        // The correction: the wrong pair goes, the right one comes.
        memory.RemoveTranslation("Save the file.", "Datei spiechern.", "en", "de");
        memory.AddTranslation("Save the file.", "Datei speichern.", "en", "de");
        EXPECT_EQ(Exact(memory, "Save the file."),
                  std::vector<CVRMemDocMatch>{Match(100, "Save the file.", "de", "Datei speichern.")});
        // Taken back: the pair we added to the peer's unit goes; the peer's own pair never does.
        memory.RemoveTranslation("Open the file.", "\xC3\x96" "ffne die Datei.", "en", "de");
        memory.RemoveTranslation("Open the file.", "Datei \xC3\xB6" "ffnen.", "en", "de");
        EXPECT_EQ(Exact(memory, "Open the file."),
                  std::vector<CVRMemDocMatch>{Match(100, "Open the file.", "de", "Datei \xC3\xB6" "ffnen.")});
        ASSERT_TRUE(memory.SaveAs(sPath));
    }
    const std::string sSecondDay = ReadFile(sPath);
    EXPECT_NE(sSecondDay.find(sPeerUnit), std::string::npos) << sSecondDay;
    EXPECT_EQ(sSecondDay.find("spiechern"), std::string::npos) << sSecondDay;
    EXPECT_EQ(CountKind(CVRMemDoc(sPath).GetDocument()->GetDictionary(), "tu"), 2);
}
