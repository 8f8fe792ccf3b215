/*
 * Exercises the import code at two levels: the free helpers that unescape XML text, read booleans
 * and decimals and store one attribute value on a node, and whole loads through TestImporter and
 * LoadInto, judged by the result code, the collected load error texts and whether a dictionary is
 * left on the document. The load tests write their input under the per-test temporary home, then
 * load it into a fresh importer and document. SchemaTree swaps the three global path strings for a
 * temporary tree and restores them in its destructor, so it must outlive every importer that
 * resolves entities through it. EncodeWithParser relies on the parser platform having been started
 * already.
 */
#include "tests/import/ImportTestUtil.h"

#include "Shared/XercesMemory.h"

#include "tests/harness/TempHome.h"
#include "varnak/include/tDTDHelpers.h"
#include "varnak/include/tString.h"
#include "varnak/include/tcAppContext.h"
#include "varnak/include/tcEvent.h"

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <stdexcept>

namespace fs = std::filesystem;

// The expected texts put &lt; and &gt; before &amp; in the sequential routine and &apos; and
// &quot; after it: "&amp;quot;" becomes "&quot;" and then a quote mark, while "&amp;lt;" stops at
// "&lt;". The in-place routine resumes scanning after each replacement, so it never rescans a
// produced "&".
TEST(ImportFrame, UnescapeRoutinesDifferInHowTheyRescan)
{
    struct Case
    {
        const wchar_t* szIn;
        const wchar_t* szOnePass;
        const wchar_t* szSequential;
    };
    // Each row gives the input, the in-place result and the result of both tXMLUnescapeString
    // overloads; unknown names, numeric references and references without ";" are left untouched
    // by both.
    const Case aCases[] = {
        {L"", L"", L""},
        {L"plain", L"plain", L"plain"},
        {L"&gt;&lt;&amp;&apos;&quot;", L"><&'\"", L"><&'\""},
        // A replaced "&" starts no new reference in one pass; the sequential replaces go on.
        {L"a &amp;lt; b", L"a &lt; b", L"a &lt; b"},
        {L"&amp;quot;", L"&quot;", L"\""},
        {L"&amp;apos;", L"&apos;", L"'"},
        {L"&amp;amp;", L"&amp;", L"&amp;"},
        {L"& &amp &unknown; &#60;", L"& &amp &unknown; &#60;", L"& &amp &unknown; &#60;"},
        {L"x&quot", L"x&quot", L"x&quot"},
    };
    for (const Case& c : aCases)
    {
        std::wstring s = c.szIn;
        // The in-place routine works on a std::wstring and is the one-pass variant.
        tXMLUnescapeInPlace(s);
        EXPECT_EQ(s, c.szOnePass) << c.szIn;
        EXPECT_EQ(tXMLUnescapeString(wxString(c.szIn)), wxString(c.szSequential)) << c.szIn;
        // The XMLCh overload must agree with the wxString overload on the same text, so the input
        // is converted to UTF-16 first.
        const std::u16string s16 = kvWStringToUTF16(c.szIn);
        EXPECT_EQ(tXMLUnescapeString(s16.c_str()), wxString(c.szSequential)) << c.szIn;
    }
    // A null XMLCh pointer yields an empty wxString rather than a crash.
    EXPECT_EQ(tXMLUnescapeString(static_cast<const XMLCh*>(nullptr)), wxString());
}

// Only the ten exact lower-case spellings are accepted; any other text, including different case,
// leading space or empty, returns false and raises exactly one assertion.
TEST(ImportFrame, BoolTextsAreExactAndOthersAssert)
{
    struct Case
    {
        const char* szText;
        bool bValue;
        bool bAsserts;
    };
    const Case aCases[] = {
        {"1", true, false},   {"yes", true, false},  {"y", true, false},  {"true", true, false},   {"t", true, false},
        {"0", false, false},  {"no", false, false},  {"n", false, false}, {"false", false, false}, {"f", false, false},
        {"Yes", false, true}, {"TRUE", false, true}, {"", false, true},   {" 1", false, true},     {"2", false, true},
    };
    for (const Case& c : aCases)
    {
        // A recorder per case, so assertions from one text are not counted against the next.
        AssertRecorder recorder;
        EXPECT_EQ(tParseBoolValue(c.szText), c.bValue) << c.szText;
        EXPECT_EQ(recorder.asExpressions.size(), c.bAsserts ? 1u : 0u) << c.szText;
    }
}

// tParseXMLDecimal writes the longest numeric prefix it can read and returns true only when the
// whole text was consumed.
TEST(ImportFrame, DecimalsTakeTheLongestPrefixAndTellWhetherAllWasRead)
{
    struct Case
    {
        const char* szText;
        int nValue;
        bool bValid;
    };
    // Leading whitespace and a sign are accepted (" -3" is valid) but trailing characters are not
    // ("1 " reads 1 yet fails); values past the int range clamp to INT_MAX or INT_MIN and report
    // false.
    const Case aCases[] = {
        {"12", 12, true},
        {" -3", -3, true},
        {"+4", 4, true},
        {"12abc", 12, false},
        {"abc", 0, false},
        {"", 0, false},
        {"1 ", 1, false},
        {"-", 0, false},
        {"99999999999", INT_MAX, false},
        {"-99999999999", INT_MIN, false},
        {"2147483647", INT_MAX, true},
    };
    for (const Case& c : aCases)
    {
        // The -77 sentinel shows the output is written on every path: "abc", "" and "-" all leave
        // 0, not the old value.
        int nValue = -77;
        EXPECT_EQ(tParseXMLDecimal(c.szText, nValue), c.bValid) << c.szText;
        EXPECT_EQ(nValue, c.nValue) << c.szText;
    }
}

// tSetNodeAttributeFromXML chooses how to store a value by the attribute's declared type; these
// cases pin each type's conversion, its error count and any list item it adds.
TEST(ImportFrame, AttributeValuesAreStoredByTheirType)
{
    // Joins the items of a multi-valued list attribute in the value text.
    const wxString sSep = "&brindova__list__seperator;";
    struct Case
    {
        const char* szAttr;
        const wchar_t* szValue; // null: no value text
        // Copied into the importer's m_bListValuesByText before the call.
        bool bByText;
        const char* szStored; // null: the node holds no value
        int nErrors;
        const char* szNewItem; // an item the list must hold afterwards
    };
    // Items "1","0","1","blue","7": the expected "red,blue" with one error follows if 1 gives red
    // once, 0 adds nothing, the repeated 1 adds no second copy, "blue" becomes a new list item and
    // 7, an unknown id, is the error.
    const std::wstring sListN = (L"1" + sSep + L"0" + sSep + L"1" + sSep + L"blue" + sSep + L"7").ToStdWstring();
    // NDATA drops the comma ("1,234" gives 1234), keeps a numeric prefix ("12x" gives 12) and
    // stores "0" without text; a list id of 0 stores empty silently, an unknown id stores empty
    // with an error unless values are read by text, when "12" becomes a new item.
    const Case aCases[] = {
        {"c", L"a,b <x>", false, "a,b <x>", 0, nullptr},
        {"num", L"1,234", false, "1234", 0, nullptr},
        {"num", L"12x", false, "12", 0, nullptr},
        {"num", nullptr, false, "0", 0, nullptr},
        {"l", L"2", false, "green", 0, nullptr},
        {"l", L"0", false, "", 0, nullptr},
        {"l", L"12", false, "", 1, nullptr},
        {"l", L"12", true, "12", 0, "12"},
        {"l", L"blue", false, "blue", 0, "blue"},
        {"l", L"", false, nullptr, 0, nullptr},
        {"ln", sListN.c_str(), false, "red,blue", 1, "blue"},
        {"ln", L"green", true, "green", 0, nullptr},
        {"unknown", L"v", false, nullptr, 0, nullptr},
    };
    for (const Case& c : aCases)
    {
        // A fresh document per case, so list items added by one case never reach the next.
        tcDocument doc;
        doc.CreateDoc("attrs");
        // Gives doc.GetDTD() a DTD for tEnsureListExists to add the list to.
        doc.CreateEmptyOvraDTD();
        tcElement* pKind = AddElement(&doc, "n", NODE_NODE, 0, 0, false, nullptr);
        tCreateAttribute(&doc, pKind, "c", ATTRDEF_IMPLIED, ATTR_CDATA, false, 0);
        tCreateAttribute(&doc, pKind, "num", ATTRDEF_IMPLIED, ATTR_NDATA, false, 0);
        // The list holds ids 1 and 2; "l" and "ln" share it, so items added through either appear
        // here.
        tcAttrList* pList = tEnsureListExists(doc.GetDTD(), "colours");
        pList->AddListItem(1, "red");
        pList->AddListItem(2, "green");
        tCreateAttribute(&doc, pKind, "l", ATTRDEF_IMPLIED, ATTR_LIST, false, 0)->SetList(pList);
        tCreateAttribute(&doc, pKind, "ln", ATTRDEF_IMPLIED, ATTR_LISTN, false, 0)->SetList(pList);
        tcNode* pNode = doc.AllocateElement(pKind);

        TestImporter importer;
        importer.m_bListValuesByText = c.bByText;
        tSetNodeAttributeFromXML(&importer, pNode, c.szAttr, c.szValue);

        // Null for "unknown", which the document never declared; hence the null test below.
        const tcAttribute* pAttr = pKind->FindAttributeByName(c.szAttr);
        const std::string sLabel =
            std::string(c.szAttr) + " " + wxString(c.szValue ? c.szValue : L"(null)").utf8_string();
        if (c.szStored)
        {
            EXPECT_EQ(pNode->GetAttributeS(pAttr), wxString(c.szStored)) << sLabel;
        }
        else
        {
            EXPECT_FALSE(pAttr && pNode->HasAttributeValue(pAttr)) << sLabel;
        }
        EXPECT_EQ(importer.GetNumLoadErrors(), c.nErrors) << sLabel;
        // The message has two spaces after "(l)" and is checked only for the single-list
        // attribute.
        if (c.nErrors && std::string(c.szAttr) == "l")
        {
            EXPECT_EQ(importer.GetLoadError(0),
                      "Attribute (l)  has list item id (12) that does not exist, it will be set to empty");
        }
        if (c.szNewItem)
        {
            // FindByText returns a non-negative index when the item is present.
            EXPECT_GE(pList->FindByText(c.szNewItem), 0) << sLabel;
        }
    }
}

// warning, error and fatalError each add one load error in the same layout with a different
// prefix; only fatalError sets m_bStopParsing, so parsing continues after the first two.
TEST(ImportFrame, ParserMessagesBecomeLoadErrorsInThreeForms)
{
    TestImporter importer;
    // Arguments are message, public id, system id, line and column; the system id is what the
    // error texts name as the file.
    const xercesc::SAXParseException exc(u"boom", u"", u"/tmp/f.xml", 3, 17);
    importer.warning(exc);
    importer.error(exc);
    EXPECT_FALSE(importer.m_bStopParsing);
    importer.fatalError(exc);
    EXPECT_TRUE(importer.m_bStopParsing);
    ASSERT_EQ(importer.GetNumLoadErrors(), 3);
    EXPECT_EQ(importer.GetLoadError(0), "Warning in file /tmp/f.xml at line 3 , column 17 : boom");
    EXPECT_EQ(importer.GetLoadError(1), "Error in file /tmp/f.xml at line 3 , column 17 : boom");
    EXPECT_EQ(importer.GetLoadError(2), "Fatal error in file /tmp/f.xml at line 3 , column 17 : boom");
}

TEST(ImportFrame, LoadFailuresReportOnceAndLeaveNoDictionary)
{
    // Never created, so the parser fails to open it.
    const fs::path pathMissing = TempHomeListener::Current() / "no such file.xml";
    {
        TestImporter importer;
        tcDocument doc;
        const LoadOutcome outcome = LoadInto(importer, doc, pathMissing);
        EXPECT_EQ(outcome.nResult, -1);
        ASSERT_EQ(outcome.asErrors.size(), 1u);
        EXPECT_TRUE(outcome.asErrors[0].StartsWith("Fatal error in file ")) << outcome.asErrors[0];
        EXPECT_TRUE(outcome.asErrors[0].Contains(" at line 0 , column 0 : ")) << outcome.asErrors[0];
        EXPECT_TRUE(outcome.asErrors[0].Contains("no such file.xml")) << outcome.asErrors[0];
        EXPECT_EQ(doc.GetDictionary(), nullptr);
    }
    {
        // The parser delivers everything up to the break, so a dictionary exists by then; the load
        // still fails and hands nothing on.
        TestImporter importer;
        tcDocument doc;
        const LoadOutcome outcome = LoadInto(importer, doc, ImportFixture("truncated.xml"));
        EXPECT_EQ(outcome.nResult, -1);
        ASSERT_EQ(outcome.asErrors.size(), 1u);
        EXPECT_TRUE(outcome.asErrors[0].StartsWith("Fatal error in file ")) << outcome.asErrors[0];
        EXPECT_TRUE(outcome.asErrors[0].Contains("truncated.xml at line 5 , column 22 : ")) << outcome.asErrors[0];
        EXPECT_EQ(doc.GetDictionary(), nullptr);
        // The importer's own pointer is cleared too, not just the document's.
        EXPECT_EQ(importer.m_pDictionary, nullptr);
    }
}

// A handler of the document's events runs inside the parse. When it fails, the failure must stay on
// this side of the parser: the load fails with a load error, leaves nothing behind, and the next
// load of the same file works.
TEST(ImportFrame, AHandlerThatThrowsInsideTheParseFailsOnlyThatLoad)
{
    // Two senses give the insertion handler nodes to fire on during the parse.
    const wxString sPath =
        WriteHomeFile("small.xml", "<dict><sec><entry><sense>one</sense><sense>two</sense></entry></sec></dict>");
    struct Thrower
    {
        static void OnInserted(tcEvent*, void*, void*, void*) { throw std::runtime_error("handler failed"); }
    };
    // Only its address matters: it is the owner key that RemoveHandler uses to find this handler
    // again.
    int nOwner = 0;
    // The handler is registered on a global event, so it fires for node insertions in every
    // document until it is removed.
    Evt_NodeInserted.AddHandler(&nOwner, &Thrower::OnInserted);
    {
        TestImporter importer;
        tcDocument doc;
        LoadOutcome outcome;
        // The thrown runtime_error must be caught inside the load and turned into the load error
        // below, not propagated to the caller.
        EXPECT_NO_THROW(outcome = LoadInto(importer, doc, fs::path(sPath.ToStdString())));
        EXPECT_EQ(outcome.nResult, -1);
        ASSERT_EQ(outcome.asErrors.size(), 1u);
        EXPECT_EQ(outcome.asErrors[0], "Internal error at the end of an element, parsing abandoned: handler failed");
        EXPECT_EQ(doc.GetDictionary(), nullptr);
    }
    // Removed before the second load, which must run without it.
    Evt_NodeInserted.RemoveHandler(&nOwner);

    // The same file loads with no errors, so the failed load left no state in the parser or
    // globals that spoils the next one.
    TestImporter importer;
    tcDocument doc;
    const LoadOutcome outcome = LoadInto(importer, doc, fs::path(sPath.ToStdString()));
    EXPECT_EQ(outcome.nResult, 0);
    EXPECT_TRUE(outcome.asErrors.empty());
    EXPECT_NE(doc.GetDictionary(), nullptr);
}

TEST(ImportFrame, FailedPlatformStartFailsEveryLoadWithOneError)
{
    TestImporter importer;
    tcDocument doc;
    // LoadMerge needs an attached document and a named datasource before it can run at all.
    doc.CreateDoc("x");
    importer.AttachDoc(&doc);
    importer.OpenDatasource(wxString(ImportFixture("missing_dtd.xml").wstring()));
    // Simulates a failed platform start directly through the importer's flags.
    importer.m_bInitFailed = true;
    importer.m_sInitError = "no transcoder";
    int nProgress = 0;
    // Each call fails again and adds its own error, giving two in all; the text is the fixed
    // prefix followed by m_sInitError.
    EXPECT_EQ(importer.LoadMerge(nProgress, nullptr), -1);
    EXPECT_EQ(importer.LoadMerge(nProgress, nullptr), -1);
    ASSERT_EQ(importer.GetNumLoadErrors(), 2);
    EXPECT_EQ(importer.GetLoadError(1), "Error during initialization! : Exception message is: no transcoder");
}

TEST(ImportFrame, DatasourceIsOnlyNamed)
{
    TestImporter importer;
    // Returns true and stores the name even though no such file exists; nothing is opened.
    EXPECT_TRUE(importer.OpenDatasource("/nowhere/at all.xml"));
    EXPECT_EQ(importer.GetDatasource(), "/nowhere/at all.xml");
}

namespace
{
// Points the program's path globals at a temporary tree for one test.
class SchemaTree
{
public:
    // Saves the three globals before overwriting them so the destructor can restore whatever
    // another test set.
    SchemaTree() : m_root(TempHomeListener::Current() / "tree")
    {
        m_asSaved[0] = g_sAppPath;
        m_asSaved[1] = g_sDataPath;
        m_asSaved[2] = g_sLibDataPath;
        WriteBytes(m_root / "app/Data/a.dtd", "<!-- app -->");
        WriteBytes(m_root / "data/Schemas/a.dtd", "<!-- data -->");
        WriteBytes(m_root / "data/Schemas/b.dtd", "<!-- data -->");
        // Lands in root/LibraryData, a sibling of the app folder.
        WriteBytes(m_root / "app/../LibraryData/Schemas/d.dtd", "<!-- librarydata -->");
        WriteBytes(m_root / "lib/Schemas/c.dtd", "<!-- lib -->");
        WriteBytes(m_root / "doc/local.dtd", "<!-- doc -->");
        // Lies outside every schema folder and the document folder, so any route to it must be
        // refused.
        WriteBytes(m_root / "outside/secret.txt", "TOPSECRET");
        // A link inside the document folder whose target is outside it; resolving must follow the
        // target, not the link's location.
        fs::create_symlink(m_root / "outside/secret.txt", m_root / "doc/link.dtd");
        g_sAppPath = wxString((m_root / "app").wstring());
        g_sDataPath = wxString((m_root / "data").wstring());
        g_sLibDataPath = wxString((m_root / "lib").wstring());
    }
    ~SchemaTree()
    {
        g_sAppPath = m_asSaved[0];
        g_sDataPath = m_asSaved[1];
        g_sLibDataPath = m_asSaved[2];
    }
    // Canonical so expected paths match the resolver's output after links and ".." are removed;
    // fs::canonical throws for a path that does not exist.
    fs::path Path(const std::string& s) const { return fs::canonical(m_root / s); }
    const fs::path& Root() const { return m_root; }

private:
    fs::path m_root;
    // Order: app, data, lib, matching the constructor and destructor.
    wxString m_asSaved[3];
};
} // namespace

TEST(ImportFrame, EntitiesResolveOnlyFromSchemaFoldersAndTheDocumentFolder)
{
    SchemaTree tree;
    TestImporter importer;
    // Only the name is needed; the resolver takes the document folder from it, and doc.xml is
    // never written.
    importer.OpenDatasource(wxString((tree.Root() / "doc/doc.xml").wstring()));
    CXMLEntityResolver resolver(&importer);

    struct Case
    {
        std::string sId;
        std::string sResolved; // empty: skipped with a warning
    };
    const std::string sRoot = tree.Root().string();
    const Case aCases[] = {
        {"a.dtd", "app/Data/a.dtd"}, // the application's Data folder wins
        {"b.dtd", "data/Schemas/b.dtd"},
        {"d.dtd", "LibraryData/Schemas/d.dtd"},
        {"c.dtd", "lib/Schemas/c.dtd"},
        {"local.dtd", "doc/local.dtd"},
        {sRoot + "/data/Schemas/b.dtd", "data/Schemas/b.dtd"},
        {"file://" + sRoot + "/doc/local.dtd", "doc/local.dtd"},
        {"../outside/secret.txt", ""},
        {sRoot + "/outside/secret.txt", ""},
        {"link.dtd", ""},
        {"../data/Schemas/../../outside/secret.txt", ""},
        {"missing.dtd", ""},
        {"http://example.com/x.dtd", ""},
    };
    int nWarnings = 0;
    for (const Case& c : aCases)
    {
        const std::u16string sId16 = kvWStringToUTF16(wxString::FromUTF8(c.sId));
        // The public id is passed through so its preservation can be checked on every returned
        // source.
        std::unique_ptr<xercesc::InputSource> pSource(resolver.resolveEntity(u"-//pub", sId16.c_str()));
        // Even a skipped id yields a source, just not a LocalFileInputSource.
        ASSERT_NE(pSource, nullptr) << c.sId;
        EXPECT_EQ(kvUTF16ToWString(pSource->getPublicId()), "-//pub") << c.sId;
        // The source's class tells a file that will be read apart from a skipped entity.
        const bool bFile = dynamic_cast<xercesc::LocalFileInputSource*>(pSource.get()) != nullptr;
        if (c.sResolved.empty())
        {
            EXPECT_FALSE(bFile) << c.sId;
            ++nWarnings;
        }
        else
        {
            ASSERT_TRUE(bFile) << c.sId;
            EXPECT_EQ(kvUTF16ToWString(pSource->getSystemId()), wxString(tree.Path(c.sResolved).wstring())) << c.sId;
        }
    }
    // Each skipped id adds exactly one load error, and nothing else adds any.
    EXPECT_EQ(importer.GetNumLoadErrors(), nWarnings);
    EXPECT_TRUE(importer.GetLoadError(0).StartsWith("Warning: ")) << importer.GetLoadError(0);
}

TEST(ImportFrame, MissingDTDIsSkippedAndForeignEntitiesAreNotRead)
{
    // Without the tree, lookups for nowhere.dtd would search the program's real schema folders.
    SchemaTree tree;
    {
        TestImporter importer;
        tcDocument doc;
        // A missing DTD costs one message naming it but the load still succeeds and keeps the
        // content.
        const LoadOutcome outcome = LoadInto(importer, doc, ImportFixture("missing_dtd.xml"));
        EXPECT_EQ(outcome.nResult, 0);
        ASSERT_EQ(outcome.asErrors.size(), 1u);
        EXPECT_TRUE(outcome.asErrors[0].Contains("nowhere.dtd")) << outcome.asErrors[0];
        EXPECT_TRUE(DumpTree(doc.GetDictionary()).Contains("      p\n        \"x\"\n"));
    }
    {
        WriteBytes(tree.Root() / "doc/inside.txt", "VISIBLE");
        // Both entities are declared, but the first file uses only "in", so declaring the outside
        // entity alone fails nothing.
        const std::string sDoctype = "<?xml version=\"1.0\"?>\n"
                                     "<!DOCTYPE d [<!ENTITY out SYSTEM \"../outside/secret.txt\">"
                                     "<!ENTITY in SYSTEM \"inside.txt\">]>\n";
        // An entity beside the document is read.
        WriteBytes(tree.Root() / "doc/inside.xml", sDoctype + "<d><s><e LemmaSign=\"a\"><q>[&in;]</q></e></s></d>\n");
        TestImporter importer;
        tcDocument doc;
        const LoadOutcome outcome = LoadInto(importer, doc, tree.Root() / "doc/inside.xml");
        EXPECT_EQ(outcome.nResult, 0);
        ASSERT_EQ(outcome.asErrors.size(), 0u);
        // The brackets show the file's text was placed exactly where the reference stood.
        EXPECT_TRUE(DumpTree(doc.GetDictionary()).Contains("\"[VISIBLE]\""));
    }
    {
        // One from elsewhere is never read, and where it is used the load fails instead of leaving
        // a hole in the text.
        WriteBytes(tree.Root() / "doc/entities.xml",
                   "<?xml version=\"1.0\"?>\n"
                   "<!DOCTYPE d [<!ENTITY out SYSTEM \"../outside/secret.txt\">"
                   "<!ENTITY in SYSTEM \"inside.txt\">]>\n"
                   "<d><s><e LemmaSign=\"a\"><p>[&out;]</p><q>[&in;]</q></e></s></d>\n");
        TestImporter importer;
        tcDocument doc;
        // Two errors: the skipped entity's warning with its path, then the fatal error at the
        // reference that uses it.
        const LoadOutcome outcome = LoadInto(importer, doc, tree.Root() / "doc/entities.xml");
        EXPECT_EQ(outcome.nResult, -1);
        ASSERT_EQ(outcome.asErrors.size(), 2u);
        EXPECT_TRUE(outcome.asErrors[0].Contains("../outside/secret.txt")) << outcome.asErrors[0];
        EXPECT_TRUE(outcome.asErrors[1].Contains("external entity &out;")) << outcome.asErrors[1];
        EXPECT_EQ(doc.GetDictionary(), nullptr);
    }
}

namespace
{
// The UTF-8 text sText in the encoding sEncoding, as the parser's own transcoder writes it.
std::string EncodeWithParser(const std::string& sText, const std::string& sEncoding)
{
    // The transcoder service exists only after the parser platform is started.
    EXPECT_TRUE(tXMLParserPlatformStarted());
    // Encoding names here are ASCII, so widening each byte gives the UTF-16 name.
    const std::u16string sName(sEncoding.begin(), sEncoding.end());
    const std::wstring sWide = wxString::FromUTF8(sText).ToStdWstring();
    // The texts passed here stay in the Basic Multilingual Plane, so each wide character becomes
    // one UTF-16 unit.
    const std::u16string sText16(sWide.begin(), sWide.end());
    xercesc::XMLTransService::Codes code = xercesc::XMLTransService::Ok;
    // 1 << 14 is a 16384-unit block size for the transcoder.
    std::unique_ptr<xercesc::XMLTranscoder> pTranscoder(xercesc::XMLPlatformUtils::fgTransService->makeNewTranscoderFor(
        sName.c_str(), code, 1 << 14, xercesc::XMLPlatformUtils::fgMemoryManager));
    if (!pTranscoder)
    {
        ADD_FAILURE() << "no transcoder for " << sEncoding;
        return std::string();
    }
    // Four bytes per unit is ample for the single-byte EBCDIC pages this is used with; the size is
    // cut to the real count below.
    std::string sOut(sText16.size() * 4, '\0');
    XMLSize_t nEaten = 0;
    const XMLSize_t nBytes =
        pTranscoder->transcodeTo(sText16.data(), sText16.size(), reinterpret_cast<XMLByte*>(sOut.data()), sOut.size(),
                                 nEaten, xercesc::XMLTranscoder::UnRep_Throw);
    // All input must be consumed, or the file would hold a truncated text.
    EXPECT_EQ(nEaten, sText16.size());
    sOut.resize(nBytes);
    return sOut;
}
} // namespace

// With an external DTD or parameter entities the parser drops a reference to an entity it never saw
// declared; the load fails instead, naming it, so that a save cannot write the text without it. A
// reference that only looks like one (in a comment, CDATA, a processing instruction, the DTD) or that
// the DTD beside the document declares loads as before.
TEST(ImportFrame, ReferencesToUndeclaredEntitiesFailTheLoad)
{
    const fs::path folder = TempHomeListener::Current() / "refs";
    // Declares nbsp and product only, so the cases can refer to other names it lacks.
    WriteBytes(folder / "known.dtd", "<!ENTITY nbsp \"&#160;\"><!ENTITY product \"Lintrado\">");
    const std::string sHead = "<?xml version=\"1.0\"?>\n";
    const std::string sBody = "<d><s><e LemmaSign=\"a\">";
    const std::string sEnd = "</e></s></d>\n";
    struct Case
    {
        const char* szName;
        std::string sXML;
        const char* szError; // a part of the one error; null: loads without one
    };
    const Case aCases[] = {
        {"missing DTD, in text",
         sHead + "<!DOCTYPE d SYSTEM \"nowhere.dtd\">\n" + sBody + "<p>\u00e4\u00f6 &nbsp;x</p>" + sEnd,
         "at line 3 , column 30 : the entity &nbsp; is declared in no DTD"},
        {"missing DTD, in an attribute",
         sHead + "<!DOCTYPE d SYSTEM \"nowhere.dtd\">\n" + sBody + "<p title=\"&copy;\">x</p>" + sEnd,
         "the entity &copy; is declared"},
        {"DTD read, entity it lacks",
         sHead + "<!DOCTYPE d SYSTEM \"known.dtd\">\n" + sBody + "<p>&nbsp;&reg;</p>" + sEnd,
         "the entity &reg; is declared"},
        {"parameter entity in the subset",
         sHead + "<!DOCTYPE d [<!ENTITY % more SYSTEM \"nowhere.ent\"> %more;]>\n" + sBody + "<p>&mdash;</p>" + sEnd,
         "the entity &mdash; is declared"},
        {"inside a used entity's text",
         sHead + "<!DOCTYPE d SYSTEM \"known.dtd\" [<!ENTITY tm \"&product;&trade;\">]>\n" + sBody + "<p>&tm;</p>" +
             sEnd,
         "in the text of the entity &tm; : the entity &trade; is declared"},
        {"used only in an attribute, its text refers to an undeclared one",
         sHead + "<!DOCTYPE d SYSTEM \"known.dtd\" [<!ENTITY tm \"&product;&trade;\">]>\n" + sBody +
             "<p title=\"&tm;\">x</p>" + sEnd,
         "in the text of the entity &tm; : the entity &trade; is declared"},
        {"an attribute default of the subset",
         sHead + "<!DOCTYPE d SYSTEM \"nowhere.dtd\" [<!ATTLIST p title CDATA \"a&nbsp;b\">]>\n" + sBody + "<p>x</p>" +
             sEnd,
         "at line 2 , column 59 : the entity &nbsp; is declared"},
        {"declared ones and look-alikes",
         sHead + "<!DOCTYPE d SYSTEM \"known.dtd\" [<!ENTITY x \"&amp;fake;\"><!-- &c1; --><?pi &c2;?>]>\n" +
             "<!-- &c3; -->" + sBody +
             "<p a=\"&amp;&#38;&nbsp;\">&product; &lt;&gt;&apos;&quot; &#x26;<![CDATA[&c4;]]>" +
             "<?pi &c5;?> &x; fish &amp; chips</p>" + sEnd,
         nullptr},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        // The same text in each encoding with a byte order mark the parser reads, and in EBCDIC
        // code pages, which the declaration names.
        for (const char* szEncoding :
             {"UTF-8", "UTF-16LE", "UTF-32LE", "UTF-32BE", "IBM037", "cp037", "IBM-1047", "IBM01140"})
        {
            SCOPED_TRACE(szEncoding);
            const std::string sEncoding = szEncoding;
            const fs::path path = folder / ("doc-" + sEncoding + ".xml");
            std::string sBytes = c.sXML;
            // Every name not starting with "UTF" here is an EBCDIC code page.
            const bool bEBCDIC = !sEncoding.starts_with("UTF");
            // UTF-8 and EBCDIC use one byte per unit, UTF-16 two and UTF-32 four.
            const size_t nUnit = sEncoding == "UTF-8" || bEBCDIC ? 1 : sEncoding.starts_with("UTF-16") ? 2 : 4;
            // The head, 22 characters with its newline, is replaced by a declaration naming the
            // code page; substr(21) keeps the newline, so the body stays on the same line numbers
            // the expected errors name.
            if (bEBCDIC)
                sBytes = EncodeWithParser("<?xml version=\"1.0\" encoding=\"" + sEncoding + "\"?>" +
                                              c.sXML.substr(sHead.size() - 1),
                                          sEncoding);
            // Writes a byte order mark then each character in nUnit bytes: U+00E4 becomes E4 00 in
            // UTF-16LE and 00 00 00 E4 in UTF-32BE. The original declaration, without an encoding,
            // is kept; the mark alone tells the parser.
            if (nUnit > 1)
            {
                const bool bBig = sEncoding.ends_with("BE");
                sBytes.clear();
                const std::wstring sWide = wxString::FromUTF8(c.sXML).ToStdWstring();
                for (const wchar_t cWide : L"\xFEFF" + sWide)
                    for (size_t k = 0; k < nUnit; ++k)
                        sBytes += static_cast<char>((static_cast<uint32_t>(cWide) >> (8 * (bBig ? nUnit - 1 - k : k))) &
                                                    0xFF);
            }
            // Printed with failures to tell single-byte runs from wide ones.
            const bool bUTF16 = nUnit > 1;
            WriteBytes(path, sBytes);
            TestImporter importer;
            tcDocument doc;
            const LoadOutcome outcome = LoadInto(importer, doc, path);
            std::vector<wxString> asErrors;
            // The missing DTD and an attribute default for an element the DTD lacks are warnings.
            for (const wxString& sError : outcome.asErrors)
                if (!sError.Contains("nowhere.") && !sError.StartsWith("Could not add attribute"))
                    asErrors.push_back(sError);
            // The look-alike case must load cleanly and keep its text: "&#x26;" gives "&" and the
            // CDATA keeps "&c4;" as written, hence "&&c4;".
            if (!c.szError)
            {
                EXPECT_EQ(outcome.nResult, 0) << (asErrors.empty() ? wxString() : asErrors[0]);
                EXPECT_TRUE(asErrors.empty());
                EXPECT_TRUE(DumpTree(doc.GetDictionary()).Contains("Lintrado <>'\" &&c4;"))
                    << DumpTree(doc.GetDictionary());
                continue;
            }
            EXPECT_EQ(outcome.nResult, -1) << bUTF16;
            ASSERT_EQ(asErrors.size(), 1u) << bUTF16;
            EXPECT_TRUE(asErrors[0].StartsWith("Fatal error in file ")) << asErrors[0];
            EXPECT_TRUE(asErrors[0].Contains(wxString::FromUTF8(c.szError))) << asErrors[0];
            // A failed load leaves no dictionary, in any encoding.
            EXPECT_EQ(doc.GetDictionary(), nullptr);
        }
    }
}

// The check reads names in the encoding the file declares, and files in any encoding the parser
// reads (EBCDIC among them) load as the parser reads them.
TEST(ImportFrame, DeclaredEncodingsAreReadAsTheParserReadsThem)
{
    const fs::path folder = TempHomeListener::Current() / "encodings";
    const std::string sBody = "<d><s><e LemmaSign=\"a\"><p>";
    const std::string sEnd = "</p></e></s></d>\n";
    // Same shape as the previous test, but the bytes are written as given, with the encoding named
    // only in each declaration.
    const struct
    {
        const char* szName;
        std::string sBytes;
        const char* szError; // a part of the one error; null: loads without one
    } aCases[] = {
        // "x\xC3\xB7" in ISO-8859-1 is "x\u00C3\u00B7", which read as UTF-8 would be "x\u00F7".
        {"latin1.xml",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><!DOCTYPE d SYSTEM \"nowhere.dtd\" [<!ENTITY x\xC3\xB7 "
         "\"M\xFCnchen\">]>" +
             sBody + "&x\xC3\xB7;" + sEnd,
         nullptr},
        {"latin1-undeclared.xml",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><!DOCTYPE d SYSTEM \"nowhere.dtd\">" + sBody +
             "K\xF6ln &x\xC3\xB7;" + sEnd,
         "the entity &x\xC3\x83\xC2\xB7; is declared"},
        // <?xml version="1.0" encoding="IBM037"?><d><s><e LemmaSign="a"><p>K\u00F6ln</p></e></s></d>
        {"ebcdic.xml",
         "\x4C\x6F\xA7\x94\x93\x40\xA5\x85\x99\xA2\x89\x96\x95\x7E\x7F\xF1\x4B\xF0\x7F\x40\x85\x95\x83\x96"
         "\x84\x89\x95\x87\x7E\x7F\xC9\xC2\xD4\xF0\xF3\xF7\x7F\x6F\x6E\x4C\x84\x6E\x4C\xA2\x6E\x4C\x85\x40\xD3"
         "\x85\x94\x94\x81\xE2\x89\x87\x95\x7E\x7F\x81\x7F\x6E\x4C\x97\x6E\xD2\xCC\x93\x95\x4C\x61\x97\x6E\x4C"
         "\x61\x85\x6E\x4C\x61\xA2\x6E\x4C\x61\x84\x6E",
         nullptr},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        const fs::path path = folder / c.szName;
        // Written byte for byte so the declared encoding, not the test's UTF-8 source, decides how
        // the parser reads it.
        WriteBytes(path, c.sBytes);
        TestImporter importer;
        tcDocument doc;
        const LoadOutcome outcome = LoadInto(importer, doc, path);
        std::vector<wxString> asErrors;
        // The missing-DTD warning is expected and dropped.
        for (const wxString& sError : outcome.asErrors)
            if (!sError.Contains("nowhere."))
                asErrors.push_back(sError);
        if (!c.szError)
        {
            EXPECT_EQ(outcome.nResult, 0) << (asErrors.empty() ? wxString() : asErrors[0]);
            EXPECT_TRUE(asErrors.empty());
            const wxString sTree = DumpTree(doc.GetDictionary());
            // The Latin-1 case shows the declared entity's text, the EBCDIC case its body text;
            // either one proves the file was decoded correctly.
            EXPECT_TRUE(sTree.Contains(wxString::FromUTF8("M\xC3\xBCnchen")) ||
                        sTree.Contains(wxString::FromUTF8("K\xC3\xB6ln")))
                << sTree;
            continue;
        }
        EXPECT_EQ(outcome.nResult, -1);
        ASSERT_EQ(asErrors.size(), 1u);
        // The error names the entity as the declared encoding read it, not as UTF-8 would read the
        // same bytes.
        EXPECT_TRUE(asErrors[0].Contains(wxString::FromUTF8(c.szError))) << asErrors[0];
    }
}

TEST(ImportFrame, EntityBombFailsInsteadOfExpanding)
{
    // Nine levels of ten references each would stand for a billion copies; a low limit shows the
    // stop without spending the time the real one takes. Declared in a DTD beside the document, they
    // are out of sight of the measure taken before the parse (see ImportHostile), so the parser's
    // own count stops them.
    std::string sDTD = "<!ENTITY l0 \"lol\">";
    // Entity l9 refers to l8 ten times, down to l0, so one &l9; stands for 10^9 copies of "lol".
    for (int i = 1; i <= 9; ++i)
    {
        sDTD += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k)
            sDTD += "&l" + std::to_string(i - 1) + ";";
        sDTD += "\">";
    }
    WriteBytes(TempHomeListener::Current() / "bomb.dtd", sDTD);
    // The reference sits in an attribute of the root, so expansion happens before any content is
    // reached.
    const std::string sXML = "<?xml version=\"1.0\"?><!DOCTYPE d SYSTEM \"bomb.dtd\"><d a=\"&l9;\"><s><e "
                             "LemmaSign=\"a\"/></s></d>";
    const fs::path path = TempHomeListener::Current() / "bomb.xml";
    WriteBytes(path, sXML);
    TestImporter importer;
    // The stop comes after 10000 expansions, reached within the first few levels.
    importer.m_nEntityExpansionLimit = 10000;
    tcDocument doc;
    const LoadOutcome outcome = LoadInto(importer, doc, path);
    EXPECT_EQ(outcome.nResult, -1);
    ASSERT_EQ(outcome.asErrors.size(), 1u);
    EXPECT_TRUE(outcome.asErrors[0].StartsWith("Fatal error in file ")) << outcome.asErrors[0];
    // The parser's own message is passed through, which names the entity expansions.
    EXPECT_TRUE(outcome.asErrors[0].Contains("entity expansions")) << outcome.asErrors[0];
    EXPECT_EQ(doc.GetDictionary(), nullptr);
}

// Every block the parser takes for a load comes back when the load ends, whatever way it ends; only
// the parser's own caches may stay, and they stop growing after a first load.
TEST(ImportFrame, LoadsGiveBackEveryParserBlock)
{
    // Cases cover a plain load, one with an internal subset, a fatal error in content and a file
    // cut off inside the subset.
    struct Case
    {
        const char* szName;
        std::string sFile;
        bool bLoads;
    };
    const fs::path dir = TempHomeListener::Current();
    const Case aCases[] = {
        {"plain", "<?xml version=\"1.0\"?><d><s><e LemmaSign=\"a\"><p>x</p></e></s></d>", true},
        {"internal subset",
         "<?xml version=\"1.0\"?><!DOCTYPE d [<!ELEMENT d (s*)><!ENTITY w \"word\">]>"
         "<d><s><e LemmaSign=\"&w;\"/></s></d>",
         true},
        {"fatal error", "<?xml version=\"1.0\"?><d><s><e LemmaSign=\"a\"><p>x</e>", false},
        {"truncated in the subset", "<?xml version=\"1.0\"?><!DOCTYPE d [<!ELEMENT d (s*)", false},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        const fs::path path = dir / (std::string(c.szName) + ".xml");
        WriteBytes(path, c.sFile);
        // A new importer and document each time, so every load sets up and tears down its own
        // parser.
        auto load = [&]
        {
            TestImporter importer;
            tcDocument doc;
            const LoadOutcome outcome = LoadInto(importer, doc, path);
            EXPECT_EQ(outcome.nResult == 0, c.bLoads);
        };
        load();
        // Taken after the first load, once the parser's caches are filled, as the baseline later
        // loads must return to.
        const long nAfterFirst = tXercesLiveBlocks();
        for (int i = 0; i < 3; ++i)
            load();
        // Three more loads must leave the count exactly where it was, whether the case loads or
        // fails.
        EXPECT_EQ(tXercesLiveBlocks(), nAfterFirst);
    }
}
