// The convertor base: the file element it makes, the text of units in a language, preview markers
// and the preview cache, file writing, and the registry of convertor kinds.
#include "engine/Convertor.h"

#include "Shared/AppUtils_shared.h"
#include "engine/ConvertorProgress.h"
#include "engine/ConvertorRegistry.h"
#include "engine/Convertor_segment.h"
#include "engine/XLIFFDTD.h"
#include "tests/harness/AssertRecorder.h"
#include "tests/harness/TempHome.h"
#include "varnak/include/TextFailure.h"
#include "varnak/include/tAssert.h"
#include "varnak/include/tDateTime.h"
#include "varnak/include/tNodeHelpers.h"
#include "varnak/include/tString.h"
#include "varnak/include/tTextFile.h"
#include "varnak/include/tcAppContext.h"
#include "varnak/include/tcDTD.h"
#include "varnak/include/tcDictionary.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcNode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Markers written short in expectations: {u u} untranslated, {s s} selected.
wxString Short(wxString s)
{
    tStrReplace(s, kszUntranslatedBegin, L"{u");
    tStrReplace(s, kszUntranslatedEnd, L"u}");
    tStrReplace(s, kszSelectedBegin, L"{s");
    tStrReplace(s, kszSelectedEnd, L"s}");
    return s;
}

// Keeps the last value it was given, so ConvertWritesTheFileElement can check where Convert leaves
// the progress.
class ProgressRecorder : public tcConvertorProgress
{
public:
    int GetValue() const override { return m_nValue; }
    // Values above kHighest are clamped to it, so repeated additions never go past the top of the
    // range.
    void SetValue(int nValue) override { m_nValue = nValue > kHighest ? kHighest : nValue; }
    int m_nValue = 0;
};

// Reads nothing by itself: fnImport fills the units. Records previews and exports.
class TestConvertor : public tcConvertor
{
public:
    // Hands the type name, document and source language to the base convertor. The registry tests
    // pass their own type name here and read it back through GetTypeName.
    TestConvertor(tcDocument* pDoc, const wxString& sSourceLanguage, const wxString& sType = L"test")
        : tcConvertor(sType, pDoc, sSourceLanguage)
    {
    }

    // Adds 500 to the progress before importing, which shows whether Convert passes the progress
    // object on. With no fnImport set, it reports success without adding any unit.
    bool Import(CSegmentDoc* pSegDoc, tcConvertorProgress* pProgress) override
    {
        if (pProgress)
            pProgress->SetValue(pProgress->GetValue() + 500);
        return fnImport ? fnImport(pSegDoc) : true;
    }
    // Counts each call and keeps the text it was given. The preview cache tests compare nPreviews
    // with nShowLast to tell whether a request rebuilt the text or reused it.
    wxWindow* Preview(const wxString&, const wxString& sText, wxWindow*, tcNode*) override
    {
        ++nPreviews;
        sLastPreview = sText;
        return nullptr;
    }
    // Reached instead of Preview when the cached preview still holds; only the count is recorded.
    wxWindow* ShowLastPreview(wxWindow*) override
    {
        ++nShowLast;
        return nullptr;
    }
    // Keeps the skeleton and the concatenated text for the tests to compare. Setting
    // bExportSucceeds to false makes OutputTranslation report failure.
    bool Export(const wxString& sSkeleton, const wxString& sText, const wxString&, tcNode*) override
    {
        sExportedSkeleton = sSkeleton;
        sExported = sText;
        return bExportSucceeds;
    }

    // Set by a test to fill the segment document the way a real reader would. It can return false
    // or throw to make Convert fail.
    std::function<bool(CSegmentDoc*)> fnImport;
    int nPreviews = 0;
    int nShowLast = 0;
    wxString sLastPreview;
    wxString sExported;
    wxString sExportedSkeleton;
    bool bExportSucceeds = true;
};

// A new project document with its vocabulary.
class ConvertorTest : public ::testing::Test
{
protected:
    // The root must exist before the DTD handles are read from the document. Resetting the unit
    // child ID counter gives every test the same IDs, whatever ran before it.
    void SetUp() override
    {
        m_doc.CreateDoc(L"project");
        m_pRoot = PrepareNewProjectDocument(&m_doc);
        ASSERT_TRUE(m_pRoot);
        InitXLIFFDTD(&m_doc, m_dtd, false);
        CSegmentTUChild::ResetIDCounterForTests();
    }

    // A file element under the project's section, its content parsed from sContent.
    tcNode* AddFile(const wxString& sContent, const wxString& sTargetLanguage = L"de")
    {
        // The new file element is appended as the last child of the first section. It gets source
        // language "en" and the given target language.
        tcNode* pFile = AllocateElementByIDHelper(m_dtd.m_pFileElement->GetID(), &m_doc);
        m_pRoot->GetSection(0)->AddChildLast(pFile);
        pFile->SetAttributeDisplayByString(m_dtd.m_pFileSourceLanguageAttr, L"en");
        pFile->SetAttributeDisplayByString(m_dtd.m_pFileTargetLanguageAttr, sTargetLanguage);
        // EXPECT rather than ASSERT, because an ASSERT cannot return from a function that returns
        // a value; the failing content is streamed into the message.
        EXPECT_TRUE(pFile->ParseXML(sContent, &m_doc)) << sContent;
        // The document is left clean, so tests can check that reading text or making previews
        // never marks the project changed.
        m_doc.ClearDirty();
        return pFile;
    }

    tcNode* FirstOfKind(const tcNode* pNode, const tcElement* pElement) const
    {
        // Index 0 picks the first descendant of that element type below pNode.
        return pNode->GetNthDescendantOfElementType(pElement->GetID(), 0);
    }

    tcDocument m_doc;
    tcDictionary* m_pRoot = nullptr;
    SXLIFFDTD m_dtd;
};

// ---- Text of a unit --------------------------------------------------------------------------------

struct UnitTextCase
{
    // Shown through SCOPED_TRACE, so a failing row names itself.
    const char* szName;
    // The content placed between the trans-unit tags, before the file content is parsed.
    const char* szUnit;
    // The language whose text is asked for. "en" matches the convertor's source language.
    const char* szLanguage;
    // True adds the untranslated and selected markers a preview needs.
    bool bPreview;
    // "" none, "source" the unit's source, "mrkN" the seg-source segment with mid N.
    const char* szCurrent;
    // Compared after Short, so the markers appear as {u u} and {s s}.
    const char* szExpected;
    // The expression of the single assertion expected to fail during the call, or nullptr when
    // none should fail.
    const char* szAssert;
    // Left empty by one row, so a target without xml:lang has no language to fall back on.
    const char* szFileTargetLanguage = "de";
};

// A listing's lines with an empty line and a line of blanks, as source and as a target equal to it
// and one without the blank run.
const std::string kNewline = R"(<ph><![CDATA[<newline>]]></ph>)";
// A newline code, "int a;", two newline codes (the empty line), "int b;", a newline code, three
// blanks, a newline code and "return;".
const std::string kListingLines =
    kNewline + "int a;" + kNewline + kNewline + "int b;" + kNewline + "   " + kNewline + "return;";
// The target repeats the seg-source exactly, so the blank run is already present in it.
const std::string kListing = "<source>x</source><seg-source>" + kListingLines +
                             R"(</seg-source><target xml:lang="de">)" + kListingLines + "</target>";
// Here the three blanks between the last two newline codes are missing from the target. The
// expected output restores them at the same place.
const std::string kListingWithoutBlanks = "<source>x</source><seg-source>" + kListingLines +
                                          R"(</seg-source><target xml:lang="de">)" + kNewline + "int a;" + kNewline +
                                          kNewline + "int b;" + kNewline + kNewline + "return;</target>";

// Mids 1 to 3, where segments 2 and 3 begin with a blank. This is why expected texts such as
// "Eins. Two. Drei." keep single spaces.
const char* const kThreeSegments = R"(<source>One. Two. Three.</source><seg-source>)"
                                   R"(<mrk mtype="seg" mid="1">One.</mrk><mrk mtype="seg" mid="2"> Two.</mrk>)"
                                   R"(<mrk mtype="seg" mid="3"> Three.</mrk></seg-source>)";

// Mid 2 is missing from the target, so its source " Two." has to fill the gap.
const std::string kOneAndThree = std::string(kThreeSegments) +
                                 R"(<target xml:lang="de"><mrk mtype="seg" mid="1">Eins.</mrk>)"
                                 R"(<mrk mtype="seg" mid="3"> Drei.</mrk></target>)";
// Only mid 1 is translated, which leaves two untranslated neighbours to be joined into one marker
// run.
const std::string kOneOnly =
    std::string(kThreeSegments) + R"(<target xml:lang="de"><mrk mtype="seg" mid="1">Eins.</mrk></target>)";

// Pre-filled proposals beside a confirmed and a typed segment.
const std::string kProposals = std::string(kThreeSegments) +
                               R"(<target xml:lang="de" state="needs-review-translation">)"
                               R"(<mrk mtype="seg" mid="1" lintrado:state="needs-review-translation">Eins.</mrk>)"
                               R"(<mrk mtype="seg" mid="2" lintrado:state="translated"> Zwei.</mrk>)"
                               R"(<mrk mtype="seg" mid="3" lintrado:state="final"> Drei.</mrk></target>)";
// The whole target is a proposal that has not been confirmed yet, on a unit without seg-source.
const char* const kUnitProposal =
    R"(<source>Hello</source><target xml:lang="de" state="needs-review-translation">Hallo</target>)";

// The image's alt value is a sub-flow inside the ph code, segmented as mid 2. There is no target.
const char* const kAltInCode = R"(<source>See <ph><![CDATA[<img alt="]]><sub>Red car</sub><![CDATA[">]]></ph></source>)"
                               R"(<seg-source><mrk mtype="seg" mid="1">See </mrk><ph><![CDATA[<img alt="]]><sub>)"
                               R"(<mrk mtype="seg" mid="2">Red car</mrk></sub><![CDATA[">]]></ph></seg-source>)";

// Both the sentence and the alt text are translated, as separate target segments mid 1 and mid 2.
const std::string kAltInCodeTranslated = std::string(kAltInCode) +
                                         R"(<target xml:lang="de"><mrk mtype="seg" mid="1">Siehe </mrk>)"
                                         R"(<mrk mtype="seg" mid="2">Rotes Auto</mrk></target>)";

// Each row builds a new file holding one unit. Rows starting with "..." reuse the unit of the row
// above, with a preview or a current segment added.
const std::vector<UnitTextCase> kUnitTextCases = {
    {"the source language gives the source even with targets",
     R"(<source>Hello world.</source><target xml:lang="en">Hi.</target><target xml:lang="de">Hallo Welt.</target>)",
     "en", false, "", "Hello world.", nullptr},
    {"the first of two targets in the language",
     R"(<source>A</source><target xml:lang="de">eins</target>)"
     R"(<target xml:lang="de">zwei</target>)",
     "de", false, "", "eins", nullptr},
    {"a target in another language gives the source",
     R"(<source>A</source><seg-source>A</seg-source><target xml:lang="fr">un</target>)", "de", false, "", "A", nullptr},
    {"... and the source is untranslated in a preview",
     R"(<source>A</source><seg-source>A</seg-source><target xml:lang="fr">un</target>)", "de", true, "", "{uAu}",
     nullptr},
    {"targets for mids 1 and 3 of 3 surround source 2", kOneAndThree.c_str(), "de", false, "", "Eins. Two. Drei.",
     nullptr},
    {"... and segment 2 is untranslated and selected in a preview", kOneAndThree.c_str(), "de", true, "mrk2",
     "Eins.{s{u Two.u}s} Drei.", nullptr},
    {"adjacent untranslated segments form one run", kOneOnly.c_str(), "de", true, "", "Eins.{u Two. Three.u}", nullptr},
    {"a segmented unit without target is untranslated throughout", kThreeSegments, "de", true, "mrk1",
     "{s{uOne.u}s}{u Two. Three.u}", nullptr},
    {"an empty target is untranslated: the source stands", R"(<source>A</source><target xml:lang="de"/>)", "de", false,
     "", "A", nullptr},
    {"so is a target of blanks and codes only",
     R"(<source>A</source><target xml:lang="de"> <ph><![CDATA[<br>]]></ph></target>)", "de", false, "", "A", nullptr},
    {"and an emptied target segment",
     R"(<source>x</source><seg-source><mrk mtype="seg" mid="1">One.</mrk><mrk mtype="seg" mid="2"> Two.</mrk>)"
     R"(</seg-source><target xml:lang="de"><mrk mtype="seg" mid="1">Eins.</mrk><mrk mtype="seg" mid="2"/></target>)",
     "de", false, "", "Eins. Two.", nullptr},
    {"a unit without source", R"(<target xml:lang="de">x</target>)", "en", false, "", "", "pSource"},
    {"a unit without seg-source and source", R"(<target xml:lang="de">x</target>)", "de", false, "", "", "pSegSource"},
    {"a target without xml:lang is in the file's target language", R"(<source>A</source><target>B</target>)", "de",
     false, "", "B", nullptr},
    {"a target without any language is reported", R"(<source>A</source><target>B</target>)", "de", false, "", "A",
     "(sLang!=L\"\")", ""},
    {"native tags named like inline elements survive",
     R"(<source>H<bpt id="1"><![CDATA[<sub>]]></bpt>2<ept id="1"><![CDATA[</sub>]]></ept>O</source>)", "en", false, "",
     "H<sub>2</sub>O", nullptr},
    {"text is escaped, code markup is not",
     R"(<source>A<ph><![CDATA[<br>]]></ph>B</source><target xml:lang="de">a &lt; b &amp; c&gt;<ph><![CDATA[<br>]]></ph>d</target>)",
     "de", false, "", "a &lt; b &amp; c&gt;<br>d", nullptr},
    {"a code written as escaped text gives its markup",
     R"(<source>Click <bpt id="1">&lt;b&gt;</bpt>here<ept id="1">&lt;/b&gt;</ept> &amp; go</source>)", "en", false, "",
     "Click <b>here</b> &amp; go", nullptr},
    {"a target without the source's codes and blanks gets them back",
     R"(<source>x</source><seg-source> <bpt id="1"><![CDATA[<p>]]></bpt><bpt id="2"><![CDATA[<b>]]></bpt>Press)"
     R"(<ept id="2"><![CDATA[</b>]]></ept> it.<ept id="1"><![CDATA[</p>]]></ept>)"
     R"(<ph><![CDATA[<newline>]]></ph></seg-source><target xml:lang="de">Drücken.</target>)",
     "de", false, "", " <p><b>Drücken.</b></p><newline>", nullptr},
    {"target segments get their source segment's codes and blanks back",
     R"(<source>x</source><seg-source><mrk mtype="seg" mid="1"><it pos="open"><![CDATA[<p>]]></it>One. </mrk>)"
     R"(<mrk mtype="seg" mid="2">Two.&#10;<it pos="close"><![CDATA[</p>]]></it></mrk></seg-source>)"
     R"(<target xml:lang="de"><mrk mtype="seg" mid="1">Eins.</mrk><mrk mtype="seg" mid="2">Zwei.</mrk></target>)",
     "de", false, "", "<p>Eins. Zwei.\n</p>", nullptr},
    {"a blank run between codes that the target keeps is not added again", kListing.c_str(), "de", false, "",
     "<newline>int a;<newline><newline>int b;<newline>   <newline>return;", nullptr},
    {"a blank run between codes that the target lost comes back at its own place", kListingWithoutBlanks.c_str(), "de",
     false, "", "<newline>int a;<newline><newline>int b;<newline>   <newline>return;", nullptr},
    {"codes a target segment has are not added again",
     R"(<source>x</source><seg-source><mrk mtype="seg" mid="1"><it pos="open"><![CDATA[<p>]]></it>One. </mrk>)"
     R"(<mrk mtype="seg" mid="2">Two.<it pos="close"><![CDATA[</p>]]></it></mrk></seg-source>)"
     R"(<target xml:lang="de"><mrk mtype="seg" mid="1">Eins. <it pos="open"><![CDATA[<p>]]></it></mrk>)"
     R"(<mrk mtype="seg" mid="2">Zwei.</mrk></target>)",
     "de", false, "", "Eins. <p>Zwei.</p>", nullptr},
    {"a proposal not yet confirmed is output as any translation", kProposals.c_str(), "de", false, "",
     "Eins. Zwei. Drei.", nullptr},
    {"... and previewed in place as untranslated, the others as translated", kProposals.c_str(), "de", true, "mrk1",
     "{s{uEins.u}s} Zwei. Drei.", nullptr},
    {"an unsegmented unit's proposal likewise", kUnitProposal, "de", true, "", "{uHallou}", nullptr},
    {"the selected unit's target is marked", R"(<source>Hello</source><target xml:lang="de">Hallo</target>)", "de",
     true, "source", "{sHallos}", nullptr},
    {"the selected untranslated unit carries both markers", R"(<source>A</source><seg-source>A</seg-source>)", "de",
     true, "source", "{s{uAu}s}", nullptr},
    {"a sub-flow inside a code is never marked", kAltInCode, "de", true, "", "{uSee u}<img alt=\"Red car\">", nullptr},
    {"a translated sub-flow takes its place in the code", kAltInCodeTranslated.c_str(), "de", false, "",
     "Siehe <img alt=\"Rotes Auto\">", nullptr},
};

TEST_F(ConvertorTest, TransUnitTextTable)
{
    // Files pile up in the section across rows. Each row searches only its own file, so earlier
    // rows do not interfere.
    for (const UnitTextCase& c : kUnitTextCases)
    {
        SCOPED_TRACE(c.szName);
        tcNode* pFile =
            AddFile(wxString::FromUTF8(std::string("<body><trans-unit>") + c.szUnit + "</trans-unit></body>"),
                    wxString::FromUTF8(c.szFileTargetLanguage));
        tcNode* pUnit = FirstOfKind(pFile, m_dtd.m_pTransUnitElement);
        ASSERT_TRUE(pUnit);

        // An empty szCurrent leaves pCurrent null, so no segment is selected.
        tcNode* pCurrent = nullptr;
        const std::string sCurrent = c.szCurrent;
        // rfind at position 0 tests for the prefix "mrk". substr(3) then gives the mid, for
        // example "2" for "mrk2". The loop keeps the last mrk whose mid matches.
        if (sCurrent == "source")
            pCurrent = pUnit->FindChildElementInChildNodes(m_dtd.m_pSourceElement);
        else if (sCurrent.rfind("mrk", 0) == 0)
        {
            std::vector<tcNode*> apMrk;
            pUnit->FindChildElementInChildNodes(m_dtd.m_pSegSourceElement)
                ->FindDescendantsOfElementType(m_dtd.m_pMrkElement->GetID(), apMrk);
            for (tcNode* pMrk : apMrk)
                if (pMrk->GetAttributeDisplayAsString(m_dtd.m_pMrkMidAttr) == wxString::FromUTF8(sCurrent.substr(3)))
                    pCurrent = pMrk;
            ASSERT_TRUE(pCurrent);
        }

        TestConvertor convertor(&m_doc, L"en");
        // Only the handles matter here. The path "unused" and the language "xx" are not what the
        // row checks.
        convertor.OutputTranslation(&m_dtd, L"unused", L"xx", pFile); // sets the handles
        // This snapshot of the unit and the node count lets the row check afterwards that
        // GetTransUnitText worked on a copy.
        const std::string sUnitBefore = pUnit->GenerateXML().utf8_string();
        const int nNodesBefore = m_pRoot->GetNumDescendants();

        // Collects the expressions of assertions that fail while it is alive. Rows with a null
        // szAssert expect none.
        AssertRecorder asserts;
        const wxString sText =
            convertor.GetTransUnitText(pFile, pUnit, wxString::FromUTF8(c.szLanguage), c.bPreview, pCurrent);
        EXPECT_EQ(Short(sText).utf8_string(), c.szExpected);
        EXPECT_EQ(asserts.asExpressions,
                  c.szAssert ? std::vector<std::string>{c.szAssert} : std::vector<std::string>{});
        // The working copy leaves the project as it was, and clean.
        EXPECT_EQ(pUnit->GenerateXML().utf8_string(), sUnitBefore);
        EXPECT_EQ(m_pRoot->GetNumDescendants(), nNodesBefore);
        EXPECT_FALSE(m_doc.IsDirty());
    }
}

// A unit whose sentence holds an image with its alt text as a sub-flow: the code's markup opens the
// value with szOpen ("alt=\"", "alt='", "alt=") and closes it with szClose; the target translates
// the sentence and the alt text (szAlt, XML content).
std::string AltUnit(const char* szOpen, const char* szClose, const char* szAlt)
{
    // The same image code goes into source segment 1 and target segment 1. Its alt value is a sub
    // holding segment mid 2. With szOpen "alt=\"" and szClose "\"", the markup reads <img
    // alt="Car">.
    const std::string sImage = std::string("<ph><![CDATA[<img ") + szOpen +
                               "]]><sub><mrk mtype=\"seg\" mid=\"2\">Car"
                               "</mrk></sub><![CDATA[" +
                               szClose + ">]]></ph>";
    // Target segment 2 carries szAlt as parsed XML content, so entity references in it arrive as
    // text.
    return "<source>x</source><seg-source><mrk mtype=\"seg\" mid=\"1\">See " + sImage +
           "</mrk></seg-source><target xml:lang=\"de\"><mrk mtype=\"seg\" mid=\"1\">Siehe " + sImage +
           "</mrk><mrk mtype=\"seg\" mid=\"2\">" + szAlt + "</mrk></target>";
}

// Text goes into the document escaped for where it stands: an attribute value a sub-flow stands for
// keeps its own quote and its line breaks as references (an unquoted one its blanks and a quote that
// would open it too), so that no translation ends the value or adds an attribute; the markup of the
// code around it stays as it is.
TEST_F(ConvertorTest, TranslatedTextIsEscapedForWhereItGoes)
{
    struct Case
    {
        const char* szWhat;
        std::string sUnit;
        const char* szExpected;
    };
    // In these rows, text the value's own quote would end is written as a reference. A
    // double-quoted value gets &quot;. A single-quoted value gets &#39; for an apostrophe and
    // keeps double quotes. An unquoted value gets &quot; for a leading quote and &#32; for a
    // blank.
    const Case aCases[] = {
        {"double quotes", AltUnit("alt=\"", "\"", "Symbol \"Zahnrad\" &amp; &lt;mehr&gt;"),
         "Siehe <img alt=\"Symbol &quot;Zahnrad&quot; &amp; &lt;mehr&gt;\">"},
        {"a handler planted in a double-quoted value", AltUnit("alt=\"", "\"", "x\" onerror=\"alert(1)"),
         "Siehe <img alt=\"x&quot; onerror=&quot;alert(1)\">"},
        {"an image planted in its own alt text goes, whatever it carries",
         AltUnit("alt=\"", "\"",
                 "Zahnrad <ph><![CDATA[<img alt=\"]]><sub>src=x onerror=alert(1) x=</sub><![CDATA[\">]]></ph>"),
         "Siehe <img alt=\"Zahnrad \">"},
        {"single quotes, an apostrophe", AltUnit("alt='", "'", "L'icône \"Rad\""),
         "Siehe <img alt='L&#39;icône \"Rad\"'>"},
        {"spaces around = before the quote", AltUnit("alt = '", "'", "L'icône"), "Siehe <img alt = 'L&#39;icône'>"},
        {"unquoted: blanks and a quote that would open the value", AltUnit("alt=", "", "\"Rotes\" Auto"),
         "Siehe <img alt=&quot;Rotes\"&#32;Auto>"},
        {"unquoted: an apostrophe inside stays", AltUnit("alt=", "", "Don't"), "Siehe <img alt=Don't>"},
        {"line breaks in a value", AltUnit("alt=\"", "\"", "Rotes&#10;Auto"), "Siehe <img alt=\"Rotes&#10;Auto\">"},
        {"a comment's text is element text", AltUnit("--", "--", "a --&gt; &lt;script&gt;"),
         "Siehe <img --a --&gt; &lt;script&gt;-->"},
        {"a marker's name typed as text stays text",
         R"(<source>x</source><target xml:lang="de">__Lintrado_segment_selected_begin__ B</target>)",
         "__Lintrado_segment_selected_begin__ B"},
    };
    // Each row is exported twice from the same file, first in the target language and then in the
    // source language.
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.szWhat);
        tcNode* pFile = AddFile(wxString::FromUTF8("<body><trans-unit>" + c.sUnit + "</trans-unit></body>"));
        TestConvertor convertor(&m_doc, L"en");
        EXPECT_TRUE(convertor.OutputTranslation(&m_dtd, L"out", L"de", pFile));
        EXPECT_EQ(convertor.sExported.utf8_string(), c.szExpected);
        // The source language gives the value as it was.
        EXPECT_TRUE(convertor.OutputTranslation(&m_dtd, L"out", L"en", pFile));
        // The unit's source is "x", so the source-language export shows that segment-free source.
        EXPECT_EQ(convertor.sExported.utf8_string(), "x");
    }
}

// Another tool, or a hand edit, translates an alt text inside the sentence's copy of the image's
// code: that is still the source's code, written once with its translation; a segment of its own
// for the alt text wins.
TEST_F(ConvertorTest, AnAltTextTranslatedInsideItsCodeIsThatCodesSubFlow)
{
    // The sentence's segment 1 contains the image code. Its alt value is a nested segment, mid 2.
    const std::string sSegSource =
        "<source>x</source><seg-source><mrk mtype=\"seg\" mid=\"1\">See <ph id=\"4\"><![CDATA["
        "<img src=\"a.png\" alt=\"]]><sub><mrk mtype=\"seg\" mid=\"2\">Red car</mrk></sub>"
        "<![CDATA[\">]]></ph> now.</mrk></seg-source>";
    // A target segment 1 that copies the image code with the alt text already translated inside
    // its sub.
    const std::string sInside =
        "<mrk mtype=\"seg\" mid=\"1\">Siehe <ph id=\"4\"><![CDATA[<img src=\"a.png\" alt=\"]]>"
        "<sub><mrk mtype=\"seg\" mid=\"2\">Rotes Auto</mrk></sub><![CDATA[\">]]></ph> jetzt.</mrk>";
    struct Case
    {
        const char* szWhat;
        std::string sTarget;
        const char* szExpected;
    };
    // The second row has no mrk in the sub. The third row adds a target segment mid 2, and that
    // segment's text replaces the one written inside the code.
    const Case aCases[] = {
        {"inside the code", sInside, "Siehe <img src=\"a.png\" alt=\"Rotes Auto\"> jetzt."},
        {"inside the code, without a segment",
         "<mrk mtype=\"seg\" mid=\"1\">Siehe <ph id=\"4\"><![CDATA[<img src=\"a.png\" alt=\"]]><sub>Rotes Auto</sub>"
         "<![CDATA[\">]]></ph> jetzt.</mrk>",
         "Siehe <img src=\"a.png\" alt=\"Rotes Auto\"> jetzt."},
        {"a segment of its own as well", sInside + "<mrk mtype=\"seg\" mid=\"2\">Rotes Fahrzeug</mrk>",
         "Siehe <img src=\"a.png\" alt=\"Rotes Fahrzeug\"> jetzt."},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.szWhat);
        tcNode* pFile = AddFile(wxString::FromUTF8("<body><trans-unit>" + sSegSource + "<target xml:lang=\"de\">" +
                                                   c.sTarget + "</target></trans-unit></body>"));
        TestConvertor convertor(&m_doc, L"en");
        EXPECT_TRUE(convertor.OutputTranslation(&m_dtd, L"out", L"de", pFile));
        EXPECT_EQ(convertor.sExported.utf8_string(), c.szExpected);
    }
}

TEST_F(ConvertorTest, OutputConcatenatesUnitsAndSurvivesAnyHeaderLayout)
{
    // No skl, a note first: the internal file is simply absent.
    tcNode* pFile = AddFile(R"(<header><note>n</note></header><body>)"
                            R"(<trans-unit><source>One</source><target xml:lang="de">Eins</target></trans-unit>)"
                            R"(<group><trans-unit><source> two</source></trans-unit></group></body>)");
    TestConvertor convertor(&m_doc, L"en");
    EXPECT_TRUE(convertor.OutputTranslation(&m_dtd, L"out.txt", L"de", pFile));
    EXPECT_EQ(convertor.sExported, L"Eins two");
    EXPECT_EQ(convertor.sExportedSkeleton, L"");
    EXPECT_EQ(convertor.GetInternalFileNode(), nullptr);
    // With no internal file there is nothing to replace, so SetInternalFileXML returns false.
    EXPECT_FALSE(convertor.SetInternalFileXML(L"<x/>"));

    // A failing Export is passed through as false. A null DTD or a null file also makes
    // OutputTranslation return false.
    convertor.bExportSucceeds = false;
    EXPECT_FALSE(convertor.OutputTranslation(&m_dtd, L"out.txt", L"de", pFile));
    EXPECT_FALSE(convertor.OutputTranslation(nullptr, L"out.txt", L"de", pFile));
    EXPECT_FALSE(convertor.OutputTranslation(&m_dtd, L"out.txt", L"de", nullptr));
}

TEST_F(ConvertorTest, SkeletonComesFromTheInternalFile)
{
    // The internal file's escaped text &lt;p&gt; becomes the skeleton markup "<p>".
    tcNode* pFile = AddFile(R"(<header><skl><internal-file form="text">&lt;p&gt;</internal-file></skl></header>)"
                            R"(<body><trans-unit><source>A</source></trans-unit></body>)");
    TestConvertor convertor(&m_doc, L"en");
    EXPECT_TRUE(convertor.OutputTranslation(&m_dtd, L"out", L"en", pFile));
    EXPECT_EQ(convertor.sExportedSkeleton, L"<p>");
    ASSERT_TRUE(convertor.GetInternalFileNode());
    // The given XML replaces the internal file's children, so the children come back as the parsed
    // markup.
    EXPECT_TRUE(convertor.SetInternalFileXML(L"<w>1 &amp; 2</w>"));
    EXPECT_EQ(convertor.GetInternalFileNode()->GenerateXMLChildren(), L"<w>1 &amp; 2</w>");
    // Malformed markup is refused, and the content set before stays in place.
    EXPECT_FALSE(convertor.SetInternalFileXML(L"<w>"));
    EXPECT_EQ(convertor.GetInternalFileNode()->GenerateXMLChildren(), L"<w>1 &amp; 2</w>");
}

// ---- Highlight markers -----------------------------------------------------------------------------

TEST_F(ConvertorTest, HighlightMarkersWrapTextOnly)
{
    struct Case
    {
        const char* szContent;
        const char* szExpected;
    };
    // Each row gives a source's content and the result of wrapping its text in untranslated
    // markers. Markers go inside mrk and g, so a text's markers always sit next to that text.
    const Case aCases[] = {
        {"Text", "{uTextu}"},
        {R"(a<bpt id="1"><![CDATA[<b>]]></bpt>b)", R"({uau}<bpt id="1"><![CDATA[<b>]]></bpt>{ubu})"},
        {R"(<mrk mid="1">a</mrk><g id="2">b</g>)", R"(<mrk mid="1">{uau}</mrk><g id="2">{ubu}</g>)"},
        // Codes that close inside the text take one pair of markers around it all (the view lays out
        // one highlight, not one per word), widened over the pairs that open before the first text and
        // close after the last; codes outside the pairs stay outside.
        {R"(a<bpt id="1">[b]</bpt>b<ept id="1">[/b]</ept> c<ph>[br]</ph>d)",
         R"({ua<bpt id="1">[b]</bpt>b<ept id="1">[/b]</ept> c<ph>[br]</ph>du})"},
        {R"(<it pos="open">[html]</it><bpt id="1">[p]</bpt><bpt id="2">[b]</bpt>x<ept id="2">[/b]</ept> )"
         R"(<bpt id="3">[b]</bpt>x<ept id="3">[/b]</ept><ept id="1">[/p]</ept><ph>[nl]</ph>)",
         R"(<it pos="open">[html]</it>{u<bpt id="1">[p]</bpt><bpt id="2">[b]</bpt>x<ept id="2">[/b]</ept> )"
         R"(<bpt id="3">[b]</bpt>x<ept id="3">[/b]</ept><ept id="1">[/p]</ept>u}<ph>[nl]</ph>)"},
        // A pair cut by the segment, pairs that cross, or an isolated code among the text would
        // cross the highlight: each text gets its own markers.
        {R"(a<ept id="1">[/b]</ept>b<ph>[br]</ph>c)", R"({uau}<ept id="1">[/b]</ept>{ubu}<ph>[br]</ph>{ucu})"},
        {R"(<bpt id="1">[b]</bpt>a<bpt id="2">[i]</bpt>b<ept id="1">[/b]</ept>c<ept id="2">[/i]</ept>)",
         R"(<bpt id="1">[b]</bpt>{uau}<bpt id="2">[i]</bpt>{ubu}<ept id="1">[/b]</ept>{ucu}<ept id="2">[/i]</ept>)"},
        {R"(a<it pos="close">[/b]</it>b)", R"({uau}<it pos="close">[/b]</it>{ubu})"},
        {R"(<ph><![CDATA[<img alt="]]><sub>Red</sub><![CDATA[">]]></ph>)",
         R"(<ph><![CDATA[<img alt="]]><sub>Red</sub><![CDATA[">]]></ph>)"},
        {"", ""},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.szContent);
        // A fresh source element for each row, parsed from the row's content and not added to any
        // file.
        tcNode* pSource = AllocateElementByIDHelper(m_dtd.m_pSourceElement->GetID(), &m_doc);
        ASSERT_TRUE(pSource->ParseXML(wxString::FromUTF8(c.szContent), &m_doc));
        InsertHighlightMarkers(pSource, kszUntranslatedBegin, kszUntranslatedEnd);
        EXPECT_EQ(Short(pSource->GenerateXMLChildren()).utf8_string(), c.szExpected);
    }

    // A node that lies inside a code is left alone too.
    tcNode* pSource = AllocateElementByIDHelper(m_dtd.m_pSourceElement->GetID(), &m_doc);
    ASSERT_TRUE(pSource->ParseXML(L"<ph><sub>Red</sub></ph>", &m_doc));
    // Called on the sub inside the ph, so the code's text is not wrapped. The call with nullptr
    // must simply return.
    InsertHighlightMarkers(pSource->GetChild(0)->GetChild(0), L"[", L"]");
    EXPECT_EQ(pSource->GenerateXMLChildren(), L"<ph><sub>Red</sub></ph>");
    InsertHighlightMarkers(nullptr, L"[", L"]");
}

TEST(ConvertorMarkers, SpansReplaceMarkers)
{
    // A selected segment cut by a code is marked in two pieces; the view is sent to the first.
    const wxString sText = wxString(kszUntranslatedBegin) + L"a" + kszUntranslatedEnd + kszSelectedBegin + L"b" +
                           kszSelectedEnd + L"<br>" + kszSelectedBegin + L"c" + kszSelectedEnd;
    // The untranslated run becomes a span with a background colour. Each selected piece becomes a
    // span with a dotted border. Only the first selected piece is preceded by the named anchor, so
    // the view scrolls to where the segment starts.
    EXPECT_EQ(ReplaceHighlightMarkersWithSpans(sText),
              L"<span style=\"background-color:#CAE1F9\">a</span><a name=\"lintrado-selected-segment\"></a>"
              L"<span style=\"border-style: dotted;border-width:1pt;border-color:#FF0000\">b</span><br>"
              L"<span style=\"border-style: dotted;border-width:1pt;border-color:#FF0000\">c</span>");
}

// ---- The preview cache -----------------------------------------------------------------------------

TEST_F(ConvertorTest, PreviewRegeneratesWhenAnythingItShowsChanged)
{
    tcNode* pFile =
        AddFile(R"(<body><trans-unit><source>One</source><seg-source>One</seg-source></trans-unit>)"
                R"(<trans-unit><source>Two</source><target xml:lang="de">Zwei</target></trans-unit></body>)");
    // A starting last-modified stamp, so a later change to it can be detected.
    pFile->SetAttributeDisplayByString(m_dtd.m_pFileLastModifiedAttr, L"2024-01-01T10:00:00Z");
    std::vector<tcNode*> apUnits;
    pFile->FindDescendantsOfElementType(m_dtd.m_pTransUnitElement->GetID(), apUnits);
    ASSERT_EQ(apUnits.size(), 2u);
    tcNode* pSecondSource = apUnits[1]->FindChildElementInChildNodes(m_dtd.m_pSourceElement);

    TestConvertor convertor(&m_doc, L"en");
    // fnChange runs before the request. bRegenerates expects Preview to be called once, and
    // otherwise ShowLastPreview.
    struct Step
    {
        const char* szWhat;
        std::function<void()> fnChange;
        tcNode* pCurrent;
        const wchar_t* szLanguage;
        bool bRegenerates;
    };
    // The cached preview is rebuilt when the current segment, the language or the file's
    // last-modified stamp changes. It is also rebuilt when the document is marked dirty again. It
    // is not rebuilt when the document merely stays dirty or is cleared.
    const Step aSteps[] = {
        {"first request", [] {}, nullptr, L"de", true},
        {"same request, clean document", [] {}, nullptr, L"de", false},
        {"another current segment", [] {}, pSecondSource, L"de", true},
        {"another language", [] {}, pSecondSource, L"fr", true},
        {"unsaved changes", [this] { m_doc.SetDirty(); }, pSecondSource, L"fr", true},
        {"still unsaved, nothing changed since", [] {}, pSecondSource, L"fr", false},
        {"marked changed again", [this] { m_doc.SetDirty(); }, pSecondSource, L"fr", true},
        {"saved again", [this] { m_doc.ClearDirty(); }, pSecondSource, L"fr", false},
        {"changed and saved since",
         [&]
         {
             pFile->SetAttributeDisplayByString(m_dtd.m_pFileLastModifiedAttr, L"2024-01-01T10:00:01Z");
             m_doc.ClearDirty();
         },
         pSecondSource, L"fr", true},
        {"an edit stamps the file, then a save",
         [&]
         {
             tNodeModified(&m_doc, pSecondSource, false, false);
             m_doc.ClearDirty();
         },
         pSecondSource, L"fr", true},
    };
    for (const Step& step : aSteps)
    {
        SCOPED_TRACE(step.szWhat);
        step.fnChange();
        // GeneratePreview must leave the dirty flag as it found it, whichever way the step went.
        const bool bWasDirty = m_doc.IsDirty();
        const int nPreviews = convertor.nPreviews;
        const int nShowLast = convertor.nShowLast;
        convertor.GeneratePreview(&m_dtd, nullptr, pFile, step.pCurrent, step.szLanguage);
        EXPECT_EQ(convertor.nPreviews - nPreviews, step.bRegenerates ? 1 : 0);
        EXPECT_EQ(convertor.nShowLast - nShowLast, step.bRegenerates ? 0 : 1);
        EXPECT_EQ(m_doc.IsDirty(), bWasDirty);
    }
    // The last steps were in "fr", where neither unit has a target. "Two" is both untranslated and
    // selected.
    EXPECT_EQ(Short(convertor.sLastPreview).utf8_string(), "{uOneu}{s{uTwou}s}");
    // In "de" the second unit's target "Zwei" is shown selected and without the untranslated
    // marker.
    convertor.GeneratePreview(&m_dtd, nullptr, pFile, pSecondSource, L"de");
    EXPECT_EQ(Short(convertor.sLastPreview).utf8_string(), "{uOneu}{sZweis}");
}

TEST_F(ConvertorTest, PreviewFollowsMovesAndShowsEveryCommit)
{
    // Unit one has mid 1 translated and mid 2 empty. Unit two has an empty target. So "Two." and
    // "Three." start out untranslated.
    tcNode* pFile = AddFile(
        R"(<body><trans-unit><source>One. Two.</source><seg-source><mrk mtype="seg" mid="1">One.</mrk> )"
        R"(<mrk mtype="seg" mid="2">Two.</mrk></seg-source><target xml:lang="de"><mrk mtype="seg" mid="1">Eins.</mrk> )"
        R"(<mrk mtype="seg" mid="2"></mrk></target></trans-unit>)"
        R"(<trans-unit><source>Three.</source><target xml:lang="de"></target></trans-unit></body>)");
    std::vector<tcNode*> apUnits;
    pFile->FindDescendantsOfElementType(m_dtd.m_pTransUnitElement->GetID(), apUnits);
    ASSERT_EQ(apUnits.size(), 2u);
    std::vector<tcNode*> apSourceMrks, apTargetMrks;
    FirstOfKind(apUnits[0], m_dtd.m_pSegSourceElement)
        ->FindDescendantsOfElementType(m_dtd.m_pMrkElement->GetID(), apSourceMrks);
    tcNode* pTarget = FirstOfKind(apUnits[0], m_dtd.m_pTargetElement);
    pTarget->FindDescendantsOfElementType(m_dtd.m_pMrkElement->GetID(), apTargetMrks);
    ASSERT_EQ(apSourceMrks.size(), 2u);
    ASSERT_EQ(apTargetMrks.size(), 2u);
    tcNode* pThird = FirstOfKind(apUnits[1], m_dtd.m_pSourceElement);
    tcNode* pThirdTarget = FirstOfKind(apUnits[1], m_dtd.m_pTargetElement);
    // As the translation pane commits: the target's content, then the change stamp and mark.
    const auto commit = [this](tcNode* pNode, tcNode* pTargetOfUnit, const wchar_t* szText)
    {
        ASSERT_TRUE(pNode->ParseXML(szText, &m_doc));
        tNodeModified(&m_doc, pTargetOfUnit, false, true);
    };

    TestConvertor convertor(&m_doc, L"en");
    const struct
    {
        const char* szWhat;
        std::function<void()> fnChange;
        tcNode* pCurrent;
        const wchar_t* szLanguage;
        const char* szShown;
    } aSteps[] = {
        {"first segment", [] {}, apSourceMrks[0], L"de", "{sEins.s} {uTwo.u}{uThree.u}"},
        {"next segment of the unit", [] {}, apSourceMrks[1], L"de", "Eins. {s{uTwo.u}s}{uThree.u}"},
        {"an unsegmented unit", [] {}, pThird, L"de", "Eins. {uTwo.u}{s{uThree.u}s}"},
        {"no current segment", [] {}, nullptr, L"de", "Eins. {uTwo.u}{uThree.u}"},
        {"a commit, then a move back", [&] { commit(apTargetMrks[1], pTarget, L"Zwei."); }, apSourceMrks[0], L"de",
         "{sEins.s} Zwei.{uThree.u}"},
        {"a commit to the current segment", [&] { commit(pThirdTarget, pThirdTarget, L"Drei."); }, pThird, L"de",
         "Eins. Zwei.{sDrei.s}"},
        {"saved, then a move", [this] { m_doc.ClearDirty(); }, apSourceMrks[1], L"de", "Eins. {sZwei.s}Drei."},
        {"another language", [] {}, apSourceMrks[1], L"fr", "{uOne.u} {s{uTwo.u}s}{uThree.u}"},
        {"a target taken out", [&] { m_doc.DeleteTreeFromDoc(pThirdTarget); }, pThird, L"de",
         "Eins. Zwei.{s{uThree.u}s}"},
    };
    for (const auto& step : aSteps)
    {
        SCOPED_TRACE(step.szWhat);
        step.fnChange();
        convertor.GeneratePreview(&m_dtd, nullptr, pFile, step.pCurrent, step.szLanguage);
        EXPECT_EQ(Short(convertor.sLastPreview).utf8_string(), step.szShown);
    }
}

// A text preview of a long unit made in steps shows what one GeneratePreview shows, whatever happens
// between the steps.
TEST_F(ConvertorTest, PreviewMadeInStepsShowsWhatOneGoShows)
{
    // One unit of many segments (every third translated, some with a code, neighbours untranslated
    // whose markers join), then an unsegmented unit.
    const int nSegments = 300;
    // Segment i has the text "S<i> &amp;". When i is a multiple of 7 it also ends in a br code.
    // When i is a multiple of 5 there is no leading blank. Its target has text only when i is a
    // multiple of 3. For example, mid 21 gets a code and the target "T21" plus that code.
    std::string sSegSource, sTarget;
    for (int i = 1; i <= nSegments; ++i)
    {
        const std::string sMid = std::to_string(i);
        const std::string sCode = i % 7 == 0 ? R"(<ph id=")" + sMid + R"(">&lt;br&gt;</ph>)" : "";
        // Every fifth segment follows the one before without a blank.
        const std::string sGap = i % 5 == 0 ? "" : " ";
        sSegSource += sGap + R"(<mrk mtype="seg" mid=")" + sMid + R"(">S)" + sMid + " &amp;" + sCode + "</mrk>";
        sTarget += sGap + R"(<mrk mtype="seg" mid=")" + sMid + R"(">)" + (i % 3 == 0 ? "T" + sMid + sCode : "") + "</mrk>";
    }
    const std::string sBody = "<body><trans-unit><source>x</source><seg-source>" + sSegSource +
                              R"(</seg-source><target xml:lang="de">)" + sTarget +
                              "</target></trans-unit><trans-unit><source>Last.</source></trans-unit></body>";
    tcNode* pFile = AddFile(wxString::FromUTF8(sBody));
    std::vector<tcNode*> apUnits, apMrks;
    pFile->FindDescendantsOfElementType(m_dtd.m_pTransUnitElement->GetID(), apUnits);
    ASSERT_EQ(apUnits.size(), 2u);
    FirstOfKind(apUnits[0], m_dtd.m_pSegSourceElement)
        ->FindDescendantsOfElementType(m_dtd.m_pMrkElement->GetID(), apMrks);
    // 300 mrks from the seg-source alone; the target's mrks are not in the search.
    ASSERT_EQ(apMrks.size(), static_cast<size_t>(nSegments));
    tcNode* pLast = FirstOfKind(apUnits[1], m_dtd.m_pSourceElement);
    tcNode* pTarget = FirstOfKind(apUnits[0], m_dtd.m_pTargetElement);

    // The selections name segments by index: apMrks[2] is mid 3 (translated), apMrks[6] is mid 7
    // (untranslated, with a code) and apMrks[1] is mid 2.
    const struct
    {
        const char* szWhat;
        // Runs between two steps of the stepped convertor (after its first), before both show.
        std::function<void()> fnBetween;
        tcNode* pCurrent;
        const wchar_t* szLanguage;
        // Whether the stepped one is left to GeneratePreview after that one step.
        bool bFinishByShowing;
    } aCases[] = {
        {"a translated segment", [] {}, apMrks[2], L"de", false},
        {"an untranslated one with a code", [] {}, apMrks[6], L"de", false},
        {"the unsegmented unit", [] {}, pLast, L"de", false},
        {"the source language", [] {}, apMrks[10], L"en", false},
        {"shown before the steps end", [] {}, apMrks[150], L"de", true},
        // The segment's text was made by the first step already.
        {"a commit between the steps",
         [&]
         {
             // The target's children alternate a blank and a mrk for the first mids, so child 3 is
             // the mrk of mid 2. Its content becomes "Neu".
             ASSERT_TRUE(pTarget->GetChild(3)->ParseXML(L"Neu", &m_doc));
             tNodeModified(&m_doc, pTarget, false, true);
         },
         apMrks[1], L"de", false},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.szWhat);
        TestConvertor stepped(&m_doc, L"en");
        // Making the text never marks the project changed.
        const bool bWasDirty = m_doc.IsDirty();
        int nSteps = 1;
        // PreparePreview builds part of the text on each call and returns true once the text is
        // complete.
        bool bReady = stepped.PreparePreview(&m_dtd, pFile, c.szLanguage, 0);
        EXPECT_EQ(m_doc.IsDirty(), bWasDirty);
        c.fnBetween();
        const bool bDirtyAfterChange = m_doc.IsDirty();
        if (!c.bFinishByShowing)
            for (; !bReady && nSteps < 10 * nSegments; ++nSteps)
                bReady = stepped.PreparePreview(&m_dtd, pFile, c.szLanguage, 0);
        EXPECT_EQ(bReady, !c.bFinishByShowing);
        // Each step makes a few children of the seg-source only.
        if (c.szLanguage == wxString(L"de") && !c.bFinishByShowing)
        {
            // More than two steps for 300 segments shows the work is split. Only the target
            // language is checked.
            EXPECT_GT(nSteps, 2);
        }
        // GeneratePreview finishes whatever the steps left undone. The test then compares the
        // result with a convertor that built everything in one call.
        stepped.GeneratePreview(&m_dtd, nullptr, pFile, c.pCurrent, c.szLanguage);

        TestConvertor oneGo(&m_doc, L"en");
        oneGo.GeneratePreview(&m_dtd, nullptr, pFile, c.pCurrent, c.szLanguage);
        EXPECT_EQ(stepped.sLastPreview, oneGo.sLastPreview);
        // However many steps ran, the stepped convertor calls Preview only once.
        EXPECT_EQ(stepped.nPreviews, 1);
        if (c.szLanguage == wxString(L"de"))
        {
            EXPECT_NE(oneGo.sLastPreview.find(kszSelectedBegin), wxString::npos);
        }
        // The text made is kept: a move shows it again with another segment selected.
        stepped.GeneratePreview(&m_dtd, nullptr, pFile, apMrks[0], c.szLanguage);
        oneGo.GeneratePreview(&m_dtd, nullptr, pFile, apMrks[0], c.szLanguage);
        EXPECT_EQ(stepped.sLastPreview, oneGo.sLastPreview);
        // The text is already complete, so PreparePreview reports ready at once and leaves the
        // dirty flag as the case's change set it.
        EXPECT_TRUE(stepped.PreparePreview(&m_dtd, pFile, c.szLanguage, 0));
        EXPECT_EQ(m_doc.IsDirty(), bDirtyAfterChange);
    }
}

// ---- Convert ---------------------------------------------------------------------------------------

TEST_F(ConvertorTest, ConvertWritesTheFileElement)
{
    TestConvertor convertor(&m_doc, L"en-GB", L"txt");
    // One unit with a single text child "Hello.". Convert turns it into the unit's source and
    // seg-source.
    convertor.fnImport = [](CSegmentDoc* pSegDoc)
    {
        AddTUChild(pSegDoc->AddUnit(), std::make_unique<CSegmentText>(L"Hello."));
        return true;
    };
    ProgressRecorder progress;
    const wxDateTime before = wxDateTime::Now();
    ASSERT_TRUE(
        convertor.Convert(&m_dtd, L"/data/a b.txt", m_pRoot, nullptr, nullptr, L"en-GB", L"de-DE", 75, &progress));
    // The final progress value after Convert, compared with the convertor's 500 step and
    // ProgressRecorder's clamp.
    EXPECT_EQ(progress.GetValue(), 9999);
    EXPECT_EQ(convertor.GetThreshold(), 75);
    EXPECT_EQ(convertor.GetSourcePath(), L"/data/a b.txt");

    tcNode* pSection = m_pRoot->GetSection(0);
    ASSERT_EQ(pSection->GetNumChildren(), 1);
    tcNode* pFile = pSection->GetChild(0);
    ASSERT_EQ(pFile->GetElement(), m_dtd.m_pFileElement);

    const struct
    {
        const char* szName;
        const char* szValue;
    } aAttributes[] = {
        {"original", "/data/a b.txt"},     {"datatype", "txt"},
        {"source-language", "en-GB"},      {"target-language", "de-DE"},
        {"tool-company", "Korvendel HLT"}, {"category", "General"},
    };
    // These file attributes come from the convertor's type name, the path and the two languages.
    // The tool attributes come from the application's name.
    for (const auto& a : aAttributes)
        EXPECT_EQ(pFile->GetAttributeSByName(a.szName).utf8_string(), a.szValue) << a.szName;
    EXPECT_EQ(pFile->GetAttributeSByName(L"tool-id"), g_sAppName);
    EXPECT_EQ(pFile->GetAttributeSByName(L"tool-name"), g_sAppName);
    // The tool version has four dot-separated numbers.
    EXPECT_TRUE(std::regex_match(pFile->GetAttributeSByName(L"tool-version").utf8_string(),
                                 std::regex(R"(\d+\.\d+\.\d+\.\d+)")));
    const std::string sDate = pFile->GetAttributeSByName(L"date").utf8_string();
    // The date is written in UTC to whole seconds. The lower bound of -1 second allows for
    // "before" carrying fractions of a second.
    EXPECT_TRUE(std::regex_match(sDate, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)"))) << sDate;
    const wxDateTime date = tStrToDateTime(wxString::FromUTF8(sDate));
    ASSERT_TRUE(date.IsValid());
    EXPECT_LE((date - before).GetSeconds().GetValue(), 60);
    EXPECT_GE((date - before).GetSeconds().GetValue(), -1);

    // header/skl/internal-file and body, the units in the body.
    tcNode* pHeader = pFile->FindChildElementInChildNodes(m_dtd.m_pHeaderElement);
    ASSERT_TRUE(pHeader);
    tcNode* pSkl = pHeader->FindChildElementInChildNodes(m_dtd.m_pSklElement);
    ASSERT_TRUE(pSkl);
    EXPECT_EQ(convertor.GetInternalFileNode(), pSkl->FindChildElementInChildNodes(m_dtd.m_pInternalFileElement));
    EXPECT_TRUE(convertor.GetInternalFileNode());
    EXPECT_EQ(convertor.GetBodyNode(), pFile->FindChildElementInChildNodes(m_dtd.m_pBodyElement));
    // The header comes first and the body second, with no other children of the file.
    EXPECT_EQ(pFile->GetChild(0), pHeader);
    EXPECT_EQ(pFile->GetNumChildren(), 2);
    EXPECT_EQ(convertor.GetBodyNode()->GenerateXMLChildren(),
              L"<trans-unit><source>Hello.</source><seg-source>Hello.</seg-source></trans-unit>");
}

TEST_F(ConvertorTest, AFailedConvertAddsNothing)
{
    // The file that must survive every failed Convert, added before the cases run.
    tcNode* pKept = AddFile(L"<body/>");
    struct Case
    {
        const char* szName;
        std::function<bool(CSegmentDoc*)> fnImport;
        bool bThrows;
    } const cases[] = {
        {"import fails after reading a unit",
         [](CSegmentDoc* pSegDoc)
         {
             // One unit is read before failing, so the partial result must be dropped as well.
             AddTUChild(pSegDoc->AddUnit(), std::make_unique<CSegmentText>(L"Partial"));
             return false;
         },
         false},
        {"import throws", [](CSegmentDoc*) -> bool { throw TextFailure("broken"); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        TestConvertor convertor(&m_doc, L"en");
        convertor.fnImport = c.fnImport;
        AssertRecorder asserts;
        // TextFailure passes out of Convert unchanged, while a false return from the import
        // becomes a false return from Convert.
        if (c.bThrows)
            EXPECT_THROW(convertor.Convert(&m_dtd, L"x.txt", m_pRoot, nullptr, nullptr, L"en", L"de", -1, nullptr),
                         TextFailure);
        else
            EXPECT_FALSE(convertor.Convert(&m_dtd, L"x.txt", m_pRoot, nullptr, nullptr, L"en", L"de", -1, nullptr));
        // The project holds the file it had, unchanged and unmarked; nothing points into the lost one.
        tcNode* pSection = m_pRoot->GetSection(0);
        ASSERT_EQ(pSection->GetNumChildren(), 1);
        EXPECT_EQ(pSection->GetChild(0), pKept);
        EXPECT_FALSE(m_doc.IsDirty());
        EXPECT_EQ(convertor.GetBodyNode(), nullptr);
        EXPECT_EQ(convertor.GetInternalFileNode(), nullptr);
        EXPECT_TRUE(asserts.asExpressions.empty());
    }
}

TEST_F(ConvertorTest, ConvertMakesASectionWhenTheRootHasNone)
{
    tcNode* pSection = m_pRoot->GetSection(0);
    // The only section is removed and freed, leaving the root with none.
    m_pRoot->RemoveChild(pSection);
    m_doc.DeleteTreeFromMem(pSection);
    ASSERT_EQ(m_pRoot->GetNumSections(), 0);

    TestConvertor convertor(&m_doc, L"en");
    EXPECT_TRUE(convertor.Convert(&m_dtd, L"x.txt", m_pRoot, nullptr, nullptr, L"en", L"de", -1, nullptr));
    ASSERT_EQ(m_pRoot->GetNumSections(), 1);
    EXPECT_EQ(m_pRoot->GetSection(0)->GetChild(0)->GetElement(), m_dtd.m_pFileElement);

    AssertRecorder asserts;
    // A null root and a null DTD each fail with one recorded assertion, two in all, and add no
    // file.
    EXPECT_FALSE(convertor.Convert(&m_dtd, L"x.txt", nullptr, nullptr, nullptr, L"en", L"de", -1, nullptr));
    EXPECT_FALSE(convertor.Convert(nullptr, L"x.txt", m_pRoot, nullptr, nullptr, L"en", L"de", -1, nullptr));
    EXPECT_EQ(asserts.asExpressions.size(), 2u);
    EXPECT_EQ(m_pRoot->GetSection(0)->GetNumChildren(), 1);
}

// ---- Files -----------------------------------------------------------------------------------------

TEST(ConvertorFiles, WriteTextFileWritesUTF8AndReportsFailure)
{
    const fs::path dir = TempHomeListener::Current();
    const wxString sPath = wxString((dir / "out.txt").wstring());
    // The bytes written are the UTF-8 encoding of the text.
    ASSERT_TRUE(WriteTextFile(sPath, wxString::FromUTF8("Grüße €\nzwei")));
    EXPECT_EQ(tReadFileBytes(sPath).value_or("?"), "Gr\xC3\xBC\xC3\x9F"
                                                   "e \xE2\x82\xAC\nzwei");
    // An empty string rewrites the file with no bytes at all.
    ASSERT_TRUE(WriteTextFile(sPath, L""));
    EXPECT_EQ(tReadFileBytes(sPath).value_or("?"), "");

    const wxString sMissing = wxString((dir / "no such folder" / "out.txt").wstring());
    // Writing into a folder that does not exist fails, and the folder is not created.
    EXPECT_FALSE(WriteTextFile(sMissing, L"x"));
    EXPECT_FALSE(fs::exists(dir / "no such folder"));
}

TEST(ConvertorFiles, HexRoundTripsEveryByte)
{
    std::string sBytes;
    // All 256 byte values, so every hex pair is written at least once.
    for (int i = 0; i < 256; ++i)
        sBytes += static_cast<char>(i);
    const fs::path dir = TempHomeListener::Current();
    const wxString sPath = wxString((dir / "bytes.bin").wstring());
    ASSERT_TRUE(WriteHexToBinaryFile(sPath, tBinToHex(sBytes.data(), sBytes.size())));
    EXPECT_EQ(tReadFileBytes(sPath).value_or("?"), sBytes);
    // Lower- and upper-case hex digits are both accepted; "00ff7F" gives three bytes.
    ASSERT_TRUE(WriteHexToBinaryFile(sPath, L"00ff7F"));
    EXPECT_EQ(tReadFileBytes(sPath).value_or("?"), std::string("\x00\xff\x7f", 3));

    // An odd number of digits and a non-hex digit are both refused, and the file keeps the three
    // bytes written before.
    for (const wchar_t* szBad : {L"ABC", L"0G"})
    {
        EXPECT_FALSE(WriteHexToBinaryFile(sPath, szBad)) << szBad;
        EXPECT_EQ(tReadFileBytes(sPath).value_or("?"), std::string("\x00\xff\x7f", 3)) << szBad;
    }
}

// ---- The registry ----------------------------------------------------------------------------------

template <const wchar_t* szType> std::unique_ptr<tcConvertor> AllocateTest(tcDocument* pDoc, const wxString& sLang)
{
    // The type name is a template argument, so each array below gets its own allocation function
    // to register.
    return std::make_unique<TestConvertor>(pDoc, sLang, szType);
}
// Arrays with static storage, as a non-type template argument of pointer type needs.
constexpr wchar_t kTxt[] = L"txt";
constexpr wchar_t kHtml[] = L"html";
constexpr wchar_t kXml[] = L"xml";
constexpr wchar_t kDoc[] = L"doc";
constexpr wchar_t kSecond[] = L"second";

void RegisterStandardRows(ConvertorRegistry& registry, bool bWord)
{
    // Three rows with weight 1, plus a fourth with weight 30 and three extensions when bWord is
    // set.
    registry.Register(0, L"Text documents", L"*.txt", L"Add plain text documents into XLIFF projects", 1.0f,
                      AllocateTest<kTxt>);
    registry.Register(0, L"HTML documents", L"*.html;*.htm;*.xhtml;*.shtml", L"Add HTML documents into XLIFF projects",
                      1.0f, AllocateTest<kHtml>);
    registry.Register(0, L"XML documents", L"*.xml", L"Add XML documents into XLIFF projects", 1.0f,
                      AllocateTest<kXml>);
    if (bWord)
        registry.Register(0, L"Microsoft Word documents", L"*.doc;*.docx;*.rtf",
                          L"Add Microsoft Word documents into XLIFF projects", 30.0f, AllocateTest<kDoc>);
}

TEST(ConvertorRegistryTest, ExtensionsMatchCaseSensitivelyAfterTheFirstCharacter)
{
    struct Case
    {
        const wchar_t* szExtension;
        bool bWord;
        const char* szType; // "" for no convertor
    };
    // Matching needs the dot and the exact case. ".TXT", "txt", ".tx" and "*.txt" find nothing,
    // and ".doc" matches only when the bWord row is registered.
    const Case aCases[] = {
        {L".txt", false, "txt"},  {L".TXT", false, ""},   {L"", false, ""},        {L".shtml", false, "html"},
        {L".htm", false, "html"}, {L".HTML", false, ""},  {L".xml", false, "xml"}, {L".doc", false, ""},
        {L".doc", true, "doc"},   {L".rtf", true, "doc"}, {L"txt", false, ""},     {L".tx", false, ""},
        {L"*.txt", false, ""},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(wxString(c.szExtension).utf8_string() + (c.bWord ? " with Word" : ""));
        // A fresh registry and document for each row, so rows do not share registrations.
        ConvertorRegistry registry;
        RegisterStandardRows(registry, c.bWord);
        tcDocument doc;
        std::unique_ptr<tcConvertor> pConvertor = registry.CreateConvertor(c.szExtension, &doc, L"en");
        EXPECT_EQ(pConvertor ? pConvertor->GetTypeName().utf8_string() : "", c.szType);
        if (pConvertor)
        {
            EXPECT_EQ(pConvertor->GetSourceLanguage(), L"en");
            EXPECT_EQ(pConvertor->GetDocument(), &doc);
            // A convertor straight from the registry has not converted yet, and its threshold
            // reads -1.
            EXPECT_EQ(pConvertor->GetThreshold(), -1);
        }
        else
            EXPECT_EQ(registry.FindConvertor(c.szExtension), -1);
    }
}

TEST(ConvertorRegistryTest, OddItemsAndDuplicates)
{
    ConvertorRegistry registry;
    AssertRecorder asserts;
    RegisterStandardRows(registry, false);
    // The repeated name "Text documents" records one assertion, but the row is still added as
    // index 3 under ID 7. ".txt" keeps going to the first row, and only ".text" reaches the new
    // one.
    EXPECT_TRUE(registry.Register(7, L"Text documents", L"*.txt;*.text", L"again", 2.0f, AllocateTest<kSecond>));
    EXPECT_EQ(asserts.asExpressions.size(), 1u);
    EXPECT_EQ(registry.GetNumConvertors(), 4);
    tcDocument doc;
    EXPECT_EQ(registry.CreateConvertor(L".txt", &doc, L"en")->GetTypeName(), L"txt");
    EXPECT_EQ(registry.CreateConvertor(L".text", &doc, L"en")->GetTypeName(), L"second");

    // Items without "*.": the first character is dropped whatever it is; empty items match nothing.
    registry.Register(0, L"Bare", L";html;;*.md;", L"", 1.0f, AllocateTest<kSecond>);
    EXPECT_EQ(registry.FindConvertor(L"tml"), 4);
    EXPECT_EQ(registry.FindConvertor(L".md"), 4);
    EXPECT_EQ(registry.FindConvertor(L""), -1);

    asserts.Clear();
    // Without an allocation function the row is refused, so the count stays at 5 and ".none" finds
    // nothing.
    EXPECT_FALSE(registry.Register(0, L"No procedure", L"*.none", L"", 1.0f, nullptr));
    EXPECT_EQ(asserts.asExpressions, std::vector<std::string>{"pAllocateProc"});
    EXPECT_EQ(registry.GetNumConvertors(), 5);
    EXPECT_EQ(registry.FindConvertor(L".none"), -1);

    asserts.Clear();
    EXPECT_EQ(registry.GetName(3), L"Text documents");
    EXPECT_EQ(registry.GetExtensions(3), L"*.txt;*.text");
    EXPECT_EQ(registry.GetDescription(3), L"again");
    EXPECT_EQ(registry.GetWeight(3), 2.0f);
    EXPECT_EQ(registry.GetID(3), 7);
    EXPECT_TRUE(asserts.asExpressions.empty());
    // Indices 5, -1 and 99 are out of range. Each gives an empty or zero value and records one
    // assertion with the expression "0".
    EXPECT_EQ(registry.GetName(5), L"");
    EXPECT_EQ(registry.GetExtensions(-1), L"");
    EXPECT_EQ(registry.GetWeight(99), 0.0f);
    EXPECT_EQ(asserts.asExpressions, (std::vector<std::string>{"0", "0", "0"}));
}

TEST(ConvertorRegistryTest, ExtensionOfAFileName)
{
    const struct
    {
        const wchar_t* szName;
        const wchar_t* szExtension;
    } aCases[] = {
        {L"/home/a/page.html", L".html"}, {L"/home/a.b/README", L""}, {L"x.tar.gz", L".gz"},
        {L"Page.HTML", L".HTML"},         {L"trailing.", L"."},       {L"", L""},
    };
    for (const auto& c : aCases)
        EXPECT_EQ(ConvertorRegistry::ExtensionOf(c.szName), c.szExtension) << c.szName;
}

} // namespace
