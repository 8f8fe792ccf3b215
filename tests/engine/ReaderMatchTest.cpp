// A memory's sentence is the page's when a reader sees the same words with the same formatting:
// however the page's source lines are wrapped, and whatever native text a peer wrote into its codes.
#include "Shared/VRSRXDoc.h"
#include "engine/Convertor.h"
#include "engine/ConvertorRegistry.h"
#include "engine/Convertor_html.h"
#include "engine/Convertor_segment.h"
#include "engine/PairIdentity.h"
#include "engine/VRMemDoc.h"
#include "engine/XLIFFDTD.h"
#include "import/SRXImporter.h"
#include "import/TMXImporter.h"
#include "import/XLIFFImporter.h"
#include "tests/harness/TempHome.h"
#include "varnak/include/tTextFile.h"
#include "varnak/include/tcDTD.h"
#include "varnak/include/tcDictionary.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcNode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

wxString Path(const fs::path& path)
{
    return wxString(path.wstring());
}

std::string Bytes(const fs::path& path)
{
    return tReadFileBytes(Path(path)).value_or("<unreadable>");
}

class ReaderMatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Init_XLIFFImporter();
        Init_TMXImporter();
        Init_SRXImporter();
        m_registry.Register(0, L"HTML documents", L"*.html;*.htm;*.xhtml;*.shtml",
                            L"Add HTML documents into XLIFF projects", 1.0f, AllocateConvertor_HTML);
    }
    void TearDown() override { Done_XLIFFImporter(); }

    // A memory of one pair, its seg contents as given (TMX markup).
    static wxString WriteMemory(const fs::path& path, const std::string& sSource, const std::string& sTarget)
    {
        std::ofstream(path, std::ios::binary)
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><tmx version=\"1.4\"><header srclang=\"en\"/><body>\n"
               "<tu><tuv xml:lang=\"en\"><seg>"
            << sSource << "</seg></tuv><tuv xml:lang=\"de\"><seg>" << sTarget << "</seg></tuv></tu>\n</body></tmx>\n";
        return Path(path);
    }

    struct SOutcome
    {
        wxString sScore;    // of the page's one proposal
        std::string sPage;  // the page delivered
    };

    // Makes a project of the page, pre-filled at 100 from the memory, and delivers it.
    SOutcome PreFill(const fs::path& page, const wxString& sMemory)
    {
        CSegmentTUChild::ResetIDCounterForTests();
        tcDocument doc;
        doc.CreateDoc(L"new project");
        tcDictionary* pRoot = PrepareNewProjectDocument(&doc);
        SOutcome outcome;
        EXPECT_TRUE(pRoot);
        if (!pRoot)
            return outcome;
        SXLIFFDTD dtd;
        InitXLIFFDTD(&doc, dtd, false);
        CVRSRXDoc rules(Path(fs::path(LINTRADO_FIXTURES_DIR) / "convert" / "rules.srx"));
        rules.SetLanguage(L"en");
        CVRMemDoc memory(sMemory);
        std::unique_ptr<tcConvertor> pConvertor = m_registry.CreateConvertor(L".html", &doc, L"en");
        EXPECT_TRUE(pConvertor &&
                    pConvertor->Convert(&dtd, Path(page), pRoot, &rules, &memory, L"en", L"de", 100, nullptr));
        if (!pConvertor)
            return outcome;
        std::vector<tcNode*> apAltTrans;
        pRoot->FindDescendantsOfElementType(dtd.m_pAltTransElement->GetID(), apAltTrans);
        EXPECT_EQ(apAltTrans.size(), 1u);
        if (!apAltTrans.empty())
            outcome.sScore = apAltTrans[0]->GetAttributeDisplayAsString(dtd.m_pAltTransMatchQualityAttr);
        std::vector<tcNode*> apFiles;
        pRoot->FindDescendantsOfElementType(dtd.m_pFileElement->GetID(), apFiles);
        EXPECT_EQ(apFiles.size(), 1u);
        const fs::path delivered = page.parent_path() / "delivered.de.html";
        if (!apFiles.empty() && pConvertor->OutputTranslation(&dtd, Path(delivered), L"de", apFiles[0]))
            outcome.sPage = Bytes(delivered);
        return outcome;
    }

    ConvertorRegistry m_registry;
};

// The sentence with a link and bold, as a page writes it on one line or wrapped, and as memories
// hold it: this program's memory (a wrap kept as a ph holding the line feed, as earlier versions
// stored it, or as the blank it reads as) and a peer's that numbers the tags it writes into its codes.
TEST_F(ReaderMatchTest, AWrappedSentenceAndAPeersCodesMatchAt100AndDeliverThePagesTags)
{
    const fs::path dir = TempHomeListener::Current();
    const std::string sOneLine = "<p>Choose <a href=\"menu.html\">Save</a> in the <b>File</b> menu.</p>";
    const std::string sWrapped = "<p>Choose <a href=\"menu.html\">Save</a> in\nthe <b>File</b>\nmenu.</p>";
    const std::string sSource = "Choose <bpt i=\"1\">&lt;a href=\"menu.html\"&gt;</bpt>Save<ept i=\"1\">&lt;/a&gt;</ept>"
                                " in the <bpt i=\"2\">&lt;b&gt;</bpt>File<ept i=\"2\">&lt;/b&gt;</ept> menu.";
    const std::string sTarget = "Waehlen Sie im Menue <bpt i=\"2\">&lt;b&gt;</bpt>Datei<ept i=\"2\">&lt;/b&gt;</ept> "
                                "den Befehl <bpt i=\"1\">&lt;a href=\"menu.html\"&gt;</bpt>Speichern"
                                "<ept i=\"1\">&lt;/a&gt;</ept>.";
    const std::string sDelivered =
        "<p>Waehlen Sie im Menue <b>Datei</b> den Befehl <a href=\"menu.html\">Speichern</a>.</p>";
    const std::string sStoredWrap =
        "Choose <bpt i=\"1\">&lt;a href=\"menu.html\"&gt;</bpt>Save<ept i=\"1\">&lt;/a&gt;</ept> in"
        "<ph x=\"3\">\n</ph>the <bpt i=\"2\">&lt;b&gt;</bpt>File<ept i=\"2\">&lt;/b&gt;</ept> menu.";
    const std::string sPeerSource =
        "Choose <bpt i=\"1\">&lt;a0&gt;</bpt>Save<ept i=\"1\">&lt;/a0&gt;</ept> in the "
        "<bpt i=\"2\">&lt;b1&gt;</bpt>File<ept i=\"2\">&lt;/b1&gt;</ept> menu.";
    const std::string sPeerTarget = "Waehlen Sie im Menue <bpt i=\"2\">&lt;b1&gt;</bpt>Datei<ept i=\"2\">&lt;/b1&gt;</ept> "
                                    "den Befehl <bpt i=\"1\">&lt;a0&gt;</bpt>Speichern<ept i=\"1\">&lt;/a0&gt;</ept>.";
    // Italics where the page has bold: the same codes at the same places to a reader's eye, so the
    // page's own bold is what is delivered.
    const std::string sOtherNative = "Choose <bpt i=\"1\">&lt;a href=\"x.html\"&gt;</bpt>Save<ept i=\"1\">&lt;/a&gt;</ept>"
                                     " in the <bpt i=\"2\">&lt;i&gt;</bpt>File<ept i=\"2\">&lt;/i&gt;</ept> menu.";
    // Bold on another word is another sentence.
    const std::string sOtherPlace = "Choose <bpt i=\"1\">&lt;a href=\"menu.html\"&gt;</bpt>Save<ept i=\"1\">&lt;/a&gt;"
                                    "</ept> in <bpt i=\"2\">&lt;b&gt;</bpt>the<ept i=\"2\">&lt;/b&gt;</ept> File menu.";
    const struct
    {
        const char* szWhat;
        const std::string& sPage;
        const std::string& sMemorySource;
        const std::string& sMemoryTarget;
        const char* szScore;
    } kCases[] = {
        {"one line, memory on one line", sOneLine, sSource, sTarget, "100"},
        {"wrapped page, memory on one line", sWrapped, sSource, sTarget, "100"},
        {"one line, memory with a stored wrap", sOneLine, sStoredWrap, sTarget, "100"},
        {"wrapped page, memory wrapped elsewhere", sWrapped, sStoredWrap, sTarget, "100"},
        {"one line, a peer's numbered tags", sOneLine, sPeerSource, sPeerTarget, "100"},
        {"wrapped page, a peer's numbered tags", sWrapped, sPeerSource, sPeerTarget, "100"},
        {"other native text at the same places", sOneLine, sOtherNative, sPeerTarget, "100"},
        {"bold on another word", sOneLine, sOtherPlace, sTarget, "99"},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.szWhat);
        const fs::path page = dir / "page.html";
        const std::string sPage = "<html><body>" + c.sPage + "</body></html>\n";
        std::ofstream(page, std::ios::binary) << sPage;
        const SOutcome outcome = PreFill(page, WriteMemory(dir / "memory.tmx", c.sMemorySource, c.sMemoryTarget));
        EXPECT_EQ(outcome.sScore, c.szScore);
        // Pre-filled, the page comes back in German with its own tags (the wraps of a wrapped page's
        // lines after the translation); otherwise as it was.
        std::string sExpected = sPage;
        if (std::string(c.szScore) == "100")
            sExpected = "<html><body>" + sDelivered + "</body></html>\n";
        if (std::string(c.szScore) == "100" && &c.sPage == &sWrapped)
            sExpected.insert(sExpected.find("</p>"), "\n\n");
        EXPECT_EQ(outcome.sPage, sExpected);
    }
}

// The memory keeps a wrap of the page's source as the blank it reads as, so that a peer reading the
// pair sees the words apart; the pair stays the page's sentence, and taking it back finds it. A text
// without such codes, or one that is no XML, is kept as it is.
TEST_F(ReaderMatchTest, AWrapIsStoredAsABlank)
{
    const fs::path dir = TempHomeListener::Current();
    const wxString sSource = L"Open the <bpt id=\"1\"><![CDATA[<b>]]></bpt>File<ept id=\"1\"><![CDATA[</b>]]></ept>"
                             L"<ph id=\"2\">&lt;newline&gt;</ph>menu.";
    const wxString sTarget = L"Oeffnen Sie das<ph id=\"2\">&lt;newline&gt;</ph>Menue "
                             L"<bpt id=\"1\"><![CDATA[<b>]]></bpt>Datei<ept id=\"1\"><![CDATA[</b>]]></ept>.";
    EXPECT_EQ(tWrapsAsBlanks(sTarget), L"Oeffnen Sie das Menue <bpt id=\"1\"><![CDATA[<b>]]></bpt>Datei"
                                       L"<ept id=\"1\"><![CDATA[</b>]]></ept>.");
    for (const wxString& sKept : {wxString(L"Line<ph id=\"3\">&lt;br/&gt;</ph>break."), wxString(L"a < b"),
                                  wxString(L"<ph>&lt;img&gt;</ph> plain")})
        EXPECT_EQ(tWrapsAsBlanks(sKept), sKept);

    CVRMemDoc memory(WriteMemory(dir / "memory.tmx", "Unrelated.", "Anderes."));
    memory.AddTranslation(tWrapsAsBlanks(sSource), tWrapsAsBlanks(sTarget), L"en", L"de");
    ASSERT_TRUE(memory.SaveAs(Path(dir / "saved.tmx")));
    const std::string sSaved = Bytes(dir / "saved.tmx");
    EXPECT_NE(sSaved.find("</ept> menu.</seg>"), std::string::npos) << sSaved;
    EXPECT_NE(sSaved.find("<seg>Oeffnen Sie das Menue "), std::string::npos) << sSaved;
    EXPECT_EQ(sSaved.find("<ph"), std::string::npos) << sSaved;

    // The sentence on one line is the one stored; the wrapped pair takes it back.
    const std::vector<CVRMemDocMatch> aMatches = memory.LookupTranslations(
        L"Open the <bpt id=\"5\"><![CDATA[<b>]]></bpt>File<ept id=\"5\"><![CDATA[</b>]]></ept> menu.", L"en");
    ASSERT_FALSE(aMatches.empty());
    EXPECT_EQ(aMatches[0].m_nScore, 100);
    memory.RemoveTranslation(sSource, sTarget, L"en", L"de");
    ASSERT_TRUE(memory.SaveAs(Path(dir / "taken-back.tmx")));
    EXPECT_EQ(Bytes(dir / "taken-back.tmx").find("Oeffnen"), std::string::npos);
}
} // namespace
