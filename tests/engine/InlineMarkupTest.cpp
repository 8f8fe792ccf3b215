/*
 * Tests the inline markup helpers on XLIFF-style segment text: word counting, the runs of text
 * between codes, whether anything visible remains and which edge codes belong to the surrounding
 * block, unwrapping of the XLIFF elements, collection of the outermost codes, and making a
 * target's codes equal a source's. String helpers are tested on literal text; the node helpers get
 * their input from a fixture that parses fragments into nodes of one document. The sync tests also
 * check that the target code list passed in afterwards names the live nodes of the target, in
 * order.
 */
#include "engine/InlineMarkup.h"

#include "varnak/include/tDTDHelpers.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A document whose nodes of kind "unit" hold XML fragments.
class InlineMarkupDoc : public ::testing::Test
{
protected:
    // Each test gets a fresh document; Unit allocates its nodes in it, so this must run first.
    void SetUp() override { m_doc.CreateDoc("inline"); }

    tcNode* Unit(const wxString& sXML)
    {
        // Unit runs many times per test, each call asking for the unit element kind, which allows
        // any number of children, and allocating a new node of it.
        tcElement* pKind = tEnsureElementExists(&m_doc, "unit", nullptr, false, CHILD_ZEROORMORE);
        tcNode* pNode = m_doc.AllocateElement(pKind);
        // A parse failure is recorded as a test failure, but the node is still returned so the
        // test goes on with what was parsed.
        EXPECT_TRUE(pNode->ParseXML(sXML, &m_doc)) << sXML;
        return pNode;
    }

    // Joins element names with commas in list order, e.g. "bpt,ept,it,ph".
    static wxString Names(const std::vector<tcNode*>& apNodes)
    {
        wxString s;
        for (const tcNode* p : apNodes)
            s += (s.empty() ? "" : ",") + p->GetElementName();
        return s;
    }

    tcDocument m_doc;
};

// UTF-8, so that a failure shows the texts.
std::string Stripped(const wxString& sText)
{
    // StripInlineMarkup changes its argument in place, so it works on a copy.
    wxString s = sText;
    StripInlineMarkup(s);
    return s.utf8_string();
}
} // namespace

TEST(InlineMarkup, CountWordsCountsRunsOfLettersAndDigits)
{
    struct Case
    {
        const wchar_t* szText;
        int nWords;
    };
    const Case kCases[] = {
        // punctuation and blanks separate, however many
        {L"", 0},
        {L"one", 1},
        {L"Hello, world", 2},
        {L"two  spaces", 2},
        {L"End.", 1},
        {L" \t\n ... !? -- ", 0},
        {L"(see \"Setup\"): done; next...", 4},
        {L"line\nbreak\ttab", 3},
        {L"Zwölf étés жизнь", 3},
        {L"cafe\u0301 ole\u0301", 2},
        {L"smile 😀", 1},
        // apostrophes and hyphens inside a word keep it one word, at its edges they separate
        {L"don't can\u2019t rock'n'roll", 3},
        {L"'quoted' \u2018single\u2019", 2},
        {L"well-known e-mail state\u2011of\u2011the\u2011art", 3},
        {L"- dash - and -- double", 3},
        {L"word- -word", 2},
        {L"LC_ALL and __init__", 3},
        // numbers: a decimal or thousands separator between digits keeps them one
        {L"3.14 and 1,000,000.50", 3},
        {L"2024-01-05", 1},
        {L"In 2024. Then 5, 6.", 5},
        {L"v1.2 A4", 2},
        // CJK: each ideograph, hiragana or katakana character is a word
        {L"日本語", 3},
        {L"これはペンです。", 7},
        {L"Lintrado 是翻译工具", 6},
        {L"한국어 문장", 2},
    };
    // Worked counts: "(see \"Setup\"): done; next..." gives see, Setup, done, next = 4; "In 2024.
    // Then 5, 6." gives 5, since neither the point nor the comma stands between digits; "これはペンです。"
    // gives 3 hiragana, 2 katakana and 2 hiragana = 7 with the full stop not counted; Korean is
    // counted by blanks, giving 2; an emoji is no word.
    for (const Case& c : kCases)
        EXPECT_EQ(CountWords(c.szText), c.nWords) << wxString(c.szText).utf8_string();
}

TEST(InlineMarkup, TextOutsideCodesIsWhatAReaderSees)
{
    struct Case
    {
        const char* szName;
        const wchar_t* szXML;
        const wchar_t* szRuns; // the runs joined by "|"
    };
    // Codes split the text into runs while their content is dropped, e.g.
    // "a<ph/>b<ph>..</ph>c<it>..</it>d" gives a|b|c|d. Notes, comments and instructions are
    // dropped without splitting, so "a<note>..</note>b<!-- c -->d<?pi e?>f" is one run abdf; CDATA
    // outside a code counts as text, and a sub or mrk inside a code goes with the code.
    const Case kCases[] = {
        {"plain text", L"Hello world.", L"Hello world."},
        {"references decoded", L"Fish &amp; chips &lt;3 &#233;t&#xE9; &quot;x&quot;", L"Fish & chips <3 été \"x\""},
        {"paired codes with native markup",
         L"Click <bpt id=\"1\" ctype=\"link\">&lt;a href=&quot;setup.html#install&quot;&gt;</bpt>here<ept "
         L"id=\"1\">&lt;/a&gt;</ept> to go on.",
         L"Click |here| to go on."},
        {"codes in CDATA",
         L"Run <bpt id=\"1\"><![CDATA[<code class=\"cmd\">]]></bpt>make<ept id=\"1\"><![CDATA[</code>]]></ept>.",
         L"Run |make|."},
        {"placeholders, empty and full",
         L"a<ph id=\"1\"/>b<ph id=\"2\">&lt;br/&gt;</ph>c<it id=\"3\" pos=\"open\">&lt;i&gt;</it>d", L"a|b|c|d"},
        {"line break and space kept in codes part words",
         L"cannot<ph><![CDATA[<newline>]]></ph>be 12<ph><![CDATA[&nbsp;]]></ph>MB", L"cannot|be 12|MB"},
        {"sub-flow inside a code is its own segment",
         L"See <ph id=\"1\">&lt;img alt=&quot;<sub><mrk mtype=\"seg\" mid=\"2\">A cat</mrk></sub>&quot;&gt;</ph>.",
         L"See |."},
        {"segment wrappers outside codes give their text", L"<mrk mtype=\"seg\" mid=\"1\">One</mrk> <sub>two</sub>",
         L"One two"},
        {"CDATA outside a code is text", L"x <![CDATA[a < b]]> y", L"x a < b y"},
        {"notes, comments and instructions", L"a<note>not this</note>b<!-- c -->d<?pi e?>f", L"abdf"},
        {"a code inside a code", L"a<bpt id=\"1\">x<ph>y</ph>z</bpt>b", L"a|b"},
        {"codes only", L"<ph>&lt;p&gt;</ph><ph/>", L""},
        {"unfinished tag ends the text", L"a<bpt id=\"1\"", L"a"},
    };
    for (const Case& c : kCases)
    {
        // Runs are joined with "|" so one string comparison checks both their number and their
        // texts.
        wxString sRuns;
        for (const wxString& sRun : TextOutsideCodes(c.szXML))
            sRuns += (sRuns.empty() ? "" : "|") + sRun;
        EXPECT_EQ(sRuns.utf8_string(), wxString(c.szRuns).utf8_string()) << c.szName;
    }
}

// What an emptied editor leaves behind is no translation; a pair for the memory holds the sentence,
// not the page structure it stood in.
TEST(InlineMarkup, VisibleTextAndTheSentenceWithoutItsSurroundings)
{
    // CDATA-wrapped codes of the kinds left around a sentence in a page; LI's quoted attribute
    // holds a ">", which must not end the code early.
    const char* const P_END = "<it id=\"4\" pos=\"end\" ctype=\"x-p\"><![CDATA[</p>]]></it>";
    const char* const PAGE_END = "<it id=\"2\" pos=\"end\"><![CDATA[</body>\n</html>]]></it>";
    const char* const LI = "<it id=\"7\" pos=\"begin\" ctype=\"x-li\"><![CDATA[<li class=\"a>b\">]]></it>";
    const char* const BR = "<ph><![CDATA[<br/>]]></ph>";
    const char* const BOLD = "<bpt id=\"1\" ctype=\"bold\"><![CDATA[<b>]]></bpt>";
    const char* const BOLD_END = "<ept id=\"1\"><![CDATA[</b>]]></ept>";
    const char* const PARA = "<bpt id=\"5\" ctype=\"x-Paragraph\"><![CDATA[<p>]]></bpt>";
    const char* const PARA_END = "<ept id=\"5\"><![CDATA[</p>]]></ept>";
    const char* const ANCHOR = "<bpt id=\"8\"><![CDATA[<a id=\"top\">]]></bpt>";
    const char* const ANCHOR_END = "<ept id=\"8\"><![CDATA[</a>]]></ept>";
    // Each case checks HasVisibleText and TrimEdgeCodes on the same input: with no visible text
    // the trimmed sentence is empty. Leading and trailing blanks go too, but an escaped character
    // or a CDATA section is text and kept as written.
    const struct
    {
        const char* szWhat;
        std::string sXML;
        bool bVisible;
        std::string sSentence;
    } kCases[] = {
        {"empty", "", false, ""},
        {"blanks and a line end", " \t\n", false, ""},
        {"a code alone", BR, false, ""},
        {"codes and blanks left by select-all and delete", std::string(BOLD) + BOLD_END + "\n" + P_END, false, ""},
        {"an escaped character is text", "&amp;", true, "&amp;"},
        {"a sentence at the end of a page", std::string(" Last one.") + P_END + PAGE_END + "\n" + BR, true,
         "Last one."},
        {"a list item's opening code with a quoted >", std::string(LI) + "  First item", true, "First item"},
        {"codes between the words stay", std::string("Press ") + BR + " twice.", true,
         std::string("Press ") + BR + " twice."},
        {"a pair around the whole sentence is the block's", std::string(BOLD) + "Bold." + BOLD_END + P_END, true,
         "Bold."},
        {"the block's tags go, a pair inside the sentence stays",
         std::string(PARA) + BOLD + "Save" + BOLD_END + " the file." + PARA_END, true,
         std::string(BOLD) + "Save" + BOLD_END + " the file."},
        {"an empty anchor before the text goes", std::string(ANCHOR) + ANCHOR_END + "Title", true, "Title"},
        {"a code whose partner is inside keeps what stands between it and the text",
         std::string(BOLD) + PARA + "Save" + BOLD_END + " the file." + PARA_END, true,
         std::string(BOLD) + PARA + "Save" + BOLD_END + " the file." + PARA_END},
        {"pairs without ids pair by nesting", "<bpt>&lt;p&gt;</bpt>Text<ept>&lt;/p&gt;</ept>", true, "Text"},
        {"empty codes at both edges", "<ph/> Text <ph/>", true, "Text"},
        {"a CDATA section keeps its blanks", "<![CDATA[ a<b ]]>", true, "<![CDATA[ a<b ]]>"},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.szWhat);
        EXPECT_EQ(HasVisibleText(wxString::FromUTF8(c.sXML)), c.bVisible);
        // TrimEdgeCodes is fed the same UTF-8 input as HasVisibleText, and its result is compared
        // as UTF-8.
        EXPECT_EQ(TrimEdgeCodes(wxString::FromUTF8(c.sXML)).utf8_string(), c.sSentence);
    }
}

TEST(InlineMarkup, StripUnwrapsOnlyTheXLIFFElements)
{
    struct Case
    {
        const char* szName;
        const wchar_t* szText;
        const wchar_t* szExpected;
    };
    // Only complete XLIFF elements are unwrapped and their content kept as it stands, escapes
    // included (&amp; stays). Document tags such as b, item, subject, phrase and x stay,
    // unbalanced ones stay untouched, and empty XLIFF elements vanish. Raw text inside a ph is
    // document text even when it spells <mrk> or </bpt>.
    const Case kCases[] = {
        {"segment around a code",
         L"<mrk mtype=\"seg\" mid=\"1\">Hello <bpt id=\"1\" ctype=\"Bold\"><![CDATA[<b>]]></bpt>world</mrk>",
         L"Hello <![CDATA[<b>]]>world"},
        {"raw code content", L"Click <bpt id=\"1\" ctype=\"bold\"><b></bpt>here<ept id=\"1\"></b></ept> &amp; go.",
         L"Click <b>here</b> &amp; go."},
        {"no XLIFF element", L"a <b>bold</b> <item>x</item> <subject/> <phrase>p</phrase> <x id=\"4\"/>",
         L"a <b>bold</b> <item>x</item> <subject/> <phrase>p</phrase> <x id=\"4\"/>"},
        {"opened, never closed", L"<mrk mid=\"1\">open <ph>code", L"<mrk mid=\"1\">open <ph>code"},
        {"stray end tag", L"a</ph>b</mrk>", L"a</ph>b</mrk>"},
        {"empty elements go", L"a<bpt id=\"1\"/>b<ph />c<it id=\"2\" pos=\"begin\"></it>d", L"abcd"},
        {"nested segments of one name", L"<mrk mid=\"1\"><mrk mid=\"2\">x</mrk>y</mrk>z", L"xyz"},
        {"document sub split over two codes", L"H<bpt id=\"1\"><sub></bpt>2<ept id=\"1\"></sub></ept>O",
         L"H<sub>2</sub>O"},
        {"document sub in CDATA", L"H<bpt id=\"1\"><![CDATA[<sub>]]></bpt>2<ept id=\"1\"><![CDATA[</sub>]]></ept>O",
         L"H<![CDATA[<sub>]]>2<![CDATA[</sub>]]>O"},
        {"document tags named like codes inside a code", L"<ph><mrk></ph>x<ph></bpt></ph>", L"<mrk>x</bpt>"},
        {"sub-flow inside a code",
         L"<ph><img alt=\"<sub datatype=\"\" ctype=\"alt\"><mrk mid=\"2\">Picture <bpt id=\"3\"><i></bpt>one<ept "
         L"id=\"3\"></i></ept></mrk></sub>\"></ph>",
         L"<img alt=\"Picture <i>one</i>\">"},
        {"sub-flow next to a document sub",
         L"<bpt id=\"1\"><sub></bpt><sub ctype=\"x\"><mrk mid=\"2\">2</mrk></sub><ept id=\"1\"></sub></ept>",
         L"<sub>2</sub>"},
        {"multi-line code", L"<ph>line\none</ph>\n<ph>two</ph>", L"line\none\ntwo"},
        {"an older tool's unknown tag", L"Press <ut>{\\b}</ut>Enter<ut/>.", L"Press {\\b}Enter."},
    };
    // Compared as UTF-8 so a failure prints both texts.
    for (const Case& c : kCases)
        EXPECT_EQ(Stripped(c.szText), wxString(c.szExpected).utf8_string()) << c.szName;
}

TEST_F(InlineMarkupDoc, StripKeepsSubscriptsOfACodeInBothOutputForms)
{
    // The subscript's start and end tags sit in CDATA inside bpt and ept, split over two codes.
    tcNode* pSource =
        Unit("H<bpt id=\"1\" ctype=\"Style\"><![CDATA[<sub>]]></bpt>2<ept id=\"1\"><![CDATA[</sub>]]></ept>O is water");
    // The two argument pairs give two serializations of one node: in the first, stripping yields a
    // bare <sub> pair; in the second the CDATA sections survive.
    EXPECT_EQ(Stripped(pSource->GenerateXMLChildren(false, false)), "H<sub>2</sub>O is water");
    EXPECT_EQ(Stripped(pSource->GenerateXMLChildren(true, true)), "H<![CDATA[<sub>]]>2<![CDATA[</sub>]]>O is water");
}

TEST_F(InlineMarkupDoc, CollectFindsTheOutermostCodesInOrder)
{
    // The mrk is walked into, but the ph inside the bpt's sub is inside a code, so it is not
    // collected on its own.
    tcNode* pTarget = Unit("<mrk mid=\"1\">a<bpt id=\"1\">x<sub>s<ph>p</ph></sub></bpt>b<ept id=\"1\">y</ept></mrk>"
                           "<it id=\"2\" pos=\"end\">z</it><ph/>");
    std::vector<tcNode*> apTags;
    // Codes are gathered in document order, outermost only: bpt, ept, then the it and ph after the
    // mrk.
    CollectInlineTags(pTarget, apTags);
    EXPECT_EQ(Names(apTags).utf8_string(), "bpt,ept,it,ph");

    std::vector<tcNode*> apMore{pTarget};
    // The vector is appended to, not cleared: it starts with pTarget, and collecting from the bpt
    // itself adds only that bpt, giving 2.
    CollectInlineTags(apTags[0], apMore);
    EXPECT_EQ(apMore.size(), 2u) << "a code itself is collected, not its inside";
    // A null root adds nothing.
    CollectInlineTags(nullptr, apMore);
    EXPECT_EQ(apMore.size(), 2u);
}

TEST_F(InlineMarkupDoc, SyncMakesTheTargetCodesEqualTheSource)
{
    // A paragraph around a sentence with a bold and an italic word.
    const char* const kFormatted = "<bpt id=\"9\">&lt;p&gt;</bpt>Press <bpt id=\"1\">&lt;b&gt;</bpt>Enter"
                                   "<ept id=\"1\">&lt;/b&gt;</ept> and <bpt id=\"2\">&lt;i&gt;</bpt>read"
                                   "<ept id=\"2\">&lt;/i&gt;</ept>.<ept id=\"9\">&lt;/p&gt;</ept>";
    struct Case
    {
        const char* szName;
        const char* szSource;
        const char* szTarget;
        const char* szExpected;
        // Defaults to false, so only the last two cases ask for the source's wrapping.
        bool bWrapLikeSource = false;
    };
    // The first cases show the base rules: a target code with no match in the source is deleted,
    // source codes missing from the target are appended, and a matching code with another ctype is
    // replaced in place. Codes that stood before the source's text go before a bare target's text,
    // the rest after. Target codes written with i attributes or numbered native tags such as <b0>
    // are matched to source codes by their native markup, else by kind and order.
    const Case kCases[] = {
        {"surplus code deleted", "<bpt id=\"1\">a</bpt>x<ept id=\"1\">b</ept>",
         "<bpt id=\"1\">a</bpt>y<ept id=\"1\">b</ept>z<ph>p</ph>", "<bpt id=\"1\">a</bpt>y<ept id=\"1\">b</ept>z"},
        {"missing codes appended", "<ph>1</ph>a<ph>2</ph>b<ph>3</ph>", "c<ph>1</ph>d",
         "c<ph>1</ph>d<ph>2</ph><ph>3</ph>"},
        {"different ctype replaced in place", "<bpt id=\"1\" ctype=\"Bold\">a</bpt>x<ept id=\"1\">b</ept>",
         "y<bpt id=\"1\" ctype=\"Italic\">a</bpt>z<ept id=\"1\">b</ept>",
         "y<bpt id=\"1\" ctype=\"Bold\">a</bpt>z<ept id=\"1\">b</ept>"},
        {"a code of another kind is left out, the source's appended", "<ph>1</ph>a<it id=\"2\" pos=\"end\">i</it>",
         "<mrk mid=\"1\">y<ph>1</ph>w<ph>9</ph></mrk>",
         "<mrk mid=\"1\">y<ph>1</ph>w</mrk><it id=\"2\" pos=\"end\">i</it>"},
        {"no codes at all", "a", "b", "b"},
        {"a bare target gets the opening codes first", "<bpt id=\"1\">p</bpt>a<ept id=\"1\">/p</ept><ph>n</ph>", "b",
         "<bpt id=\"1\">p</bpt>b<ept id=\"1\">/p</ept><ph>n</ph>"},
        {"only those before the text", " <ph>1</ph><ph>2</ph>a<ph>3</ph>", "b", "<ph>1</ph><ph>2</ph>b<ph>3</ph>"},
        {"moved codes stay where the translator put them", kFormatted,
         "<bpt id=\"2\">&lt;i&gt;</bpt>Lies<ept id=\"2\">&lt;/i&gt;</ept> und <bpt id=\"1\">&lt;b&gt;</bpt>drueck"
         "<ept id=\"1\">&lt;/b&gt;</ept>",
         "<bpt id=\"9\">&lt;p&gt;</bpt><bpt id=\"2\">&lt;i&gt;</bpt>Lies<ept id=\"2\">&lt;/i&gt;</ept> und "
         "<bpt id=\"1\">&lt;b&gt;</bpt>drueck<ept id=\"1\">&lt;/b&gt;</ept><ept id=\"9\">&lt;/p&gt;</ept>"},
        {"a memory's codes by their native tag", kFormatted,
         "<bpt i=\"1\" x=\"1\">&lt;i&gt;</bpt>Lies<ept i=\"1\">&lt;/i&gt;</ept> und <bpt i=\"2\">&lt;b&gt;</bpt>drueck"
         "<ept i=\"2\">&lt;/b&gt;</ept>",
         "<bpt id=\"9\">&lt;p&gt;</bpt><bpt id=\"2\">&lt;i&gt;</bpt>Lies<ept id=\"2\">&lt;/i&gt;</ept> und "
         "<bpt id=\"1\">&lt;b&gt;</bpt>drueck<ept id=\"1\">&lt;/b&gt;</ept><ept id=\"9\">&lt;/p&gt;</ept>"},
        {"numbered tag names", kFormatted,
         "<bpt i=\"1\">&lt;b0&gt;</bpt>Drueck<ept i=\"1\">&lt;/b0&gt;</ept> und lies",
         "<bpt id=\"9\">&lt;p&gt;</bpt><bpt id=\"1\">&lt;b&gt;</bpt>Drueck<ept id=\"1\">&lt;/b&gt;</ept> und lies"
         "<bpt id=\"2\">&lt;i&gt;</bpt><ept id=\"2\">&lt;/i&gt;</ept><ept id=\"9\">&lt;/p&gt;</ept>"},
        {"other codes go by kind and order, the sentence's own codes first", kFormatted,
         "<bpt i=\"7\"/>Drueck<ept i=\"7\"/> und <bpt i=\"8\"/>lies<ept i=\"8\"/>",
         "<bpt id=\"9\">&lt;p&gt;</bpt><bpt id=\"1\">&lt;b&gt;</bpt>Drueck<ept id=\"1\">&lt;/b&gt;</ept> und "
         "<bpt id=\"2\">&lt;i&gt;</bpt>lies<ept id=\"2\">&lt;/i&gt;</ept><ept id=\"9\">&lt;/p&gt;</ept>"},
        {"a closing code follows its partner", kFormatted,
         "<bpt i=\"1\">&lt;i&gt;</bpt>Lies<ept i=\"1\"/> gut",
         "<bpt id=\"9\">&lt;p&gt;</bpt><bpt id=\"2\">&lt;i&gt;</bpt>Lies<ept id=\"2\">&lt;/i&gt;</ept> gut"
         "<bpt id=\"1\">&lt;b&gt;</bpt><ept id=\"1\">&lt;/b&gt;</ept><ept id=\"9\">&lt;/p&gt;</ept>"},
        {"codes the segment lacks are left out, highlighting unwrapped", "Press <ph>&lt;br/&gt;</ph>Enter.",
         "<ph x=\"1\">&lt;img/&gt;</ph><hi type=\"x\">Eingabe</hi> druecken<ut>{\\b}</ut><ph>&lt;br/&gt;</ph>.",
         "Eingabe druecken<ph>&lt;br/&gt;</ph>."},
        {"codes wrapping the source wrap the proposal", "<bpt id=\"1\">&lt;b&gt;</bpt>Press the red button.<ept id=\"1\">&lt;/b&gt;</ept>",
         "<bpt i=\"1\">&lt;b&gt;</bpt>Druecken<ept i=\"1\">&lt;/b&gt;</ept> Sie den Knopf.",
         "<bpt id=\"1\">&lt;b&gt;</bpt>Druecken Sie den Knopf.<ept id=\"1\">&lt;/b&gt;</ept>", true},
        {"inside the sentence the proposal places them", kFormatted,
         "<bpt i=\"1\">&lt;p&gt;</bpt>Lies <bpt i=\"2\">&lt;i&gt;</bpt>das<ept i=\"2\">&lt;/i&gt;</ept>, dann "
         "<bpt i=\"3\">&lt;b&gt;</bpt>drueck<ept i=\"3\">&lt;/b&gt;</ept><ept i=\"1\">&lt;/p&gt;</ept>",
         "<bpt id=\"9\">&lt;p&gt;</bpt>Lies <bpt id=\"2\">&lt;i&gt;</bpt>das<ept id=\"2\">&lt;/i&gt;</ept>, dann "
         "<bpt id=\"1\">&lt;b&gt;</bpt>drueck<ept id=\"1\">&lt;/b&gt;</ept><ept id=\"9\">&lt;/p&gt;</ept>", true},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.szName);
        tcNode* pSource = Unit(c.szSource);
        tcNode* pTarget = Unit(c.szTarget);
        std::vector<tcNode*> apSourceTags;
        std::vector<tcNode*> apTargetTags;
        CollectInlineTags(pSource, apSourceTags);
        CollectInlineTags(pTarget, apTargetTags);
        // Taken before the sync, which may replace target nodes by copies.
        const tcNode* pFirst = apTargetTags.empty() ? nullptr : apTargetTags[0];
        const bool bFirstEqual =
            pFirst && !apSourceTags.empty() && apSourceTags[0]->GenerateXML() == pFirst->GenerateXML();

        // Passes the collected target list, which the sync updates; the checks below rely on that.
        SyncInlineTags(&m_doc, pTarget, apSourceTags, apTargetTags, c.bWrapLikeSource);
        EXPECT_EQ(pTarget->GenerateXMLChildren().utf8_string(), std::string(c.szExpected));
        // The source must come out unchanged.
        EXPECT_EQ(pSource->GenerateXMLChildren().utf8_string(), c.szSource);

        // The list names live nodes of the target: the kept ones and the copies that replaced others.
        std::vector<tcNode*> apNow;
        CollectInlineTags(pTarget, apNow);
        // Checked before indexing so that i stays within apNow.
        ASSERT_LE(apTargetTags.size(), apNow.size());
        // After the sync the list must be a prefix of the codes now in the target, node for node.
        for (size_t i = 0; i < apTargetTags.size(); ++i)
            EXPECT_EQ(apTargetTags[i], apNow[i]) << i;
        if (bFirstEqual)
        {
            EXPECT_EQ(apNow[0], pFirst) << "an equal code is kept, not copied";
        }
    }
}

// A segment saved since (pos "open"/"close") and a proposal or older segment ("begin"/"end") name
// the same side of a pair: the code stays on the words it was put after.
TEST_F(InlineMarkupDoc, SyncReadsBothSpellingsOfAnItsSide)
{
    // Each text holds %s where the pos value goes; the expected text uses the source's spelling
    // and its id.
    const struct
    {
        const char* szName;
        const char* szSource;
        const char* szTarget;
        const char* szExpected;
    } shapes[] = {
        {"closing", "End<it id=\"1\" pos=\"%s\">&lt;/b&gt;</it> here, then more.",
         "Ende<it pos=\"%s\">&lt;/b&gt;</it> hier, dann mehr.",
         "Ende<it id=\"1\" pos=\"%s\">&lt;/b&gt;</it> hier, dann mehr."},
        {"opening", "Now <it id=\"2\" pos=\"%s\">&lt;b&gt;</it>bold starts.",
         "Jetzt beginnt <it pos=\"%s\">&lt;b&gt;</it>fett.",
         "Jetzt beginnt <it id=\"2\" pos=\"%s\">&lt;b&gt;</it>fett."},
    };
    const struct
    {
        const char* szClosing;
        const char* szOpening;
    } spellings[] = {{"close", "open"}, {"end", "begin"}};
    for (const auto& shape : shapes)
    {
        // Two shapes, each run with both spellings on each side, gives eight combinations.
        const bool bClosing = shape.szName == std::string("closing");
        for (const auto& source : spellings)
        {
            for (const auto& target : spellings)
            {
                const char* szSourcePos = bClosing ? source.szClosing : source.szOpening;
                const char* szTargetPos = bClosing ? target.szClosing : target.szOpening;
                SCOPED_TRACE(std::string(shape.szName) + ": segment " + szSourcePos + ", proposal " + szTargetPos);
                tcNode* pSource = Unit(wxString::Format(shape.szSource, szSourcePos));
                tcNode* pTarget = Unit(wxString::Format(shape.szTarget, szTargetPos));
                std::vector<tcNode*> apSourceTags, apTargetTags;
                CollectInlineTags(pSource, apSourceTags);
                // Only the source's codes are collected here; the target list goes in empty.
                SyncInlineTags(&m_doc, pTarget, apSourceTags, apTargetTags);
                EXPECT_EQ(pTarget->GenerateXMLChildren().utf8_string(),
                          wxString::Format(shape.szExpected, szSourcePos).utf8_string());
            }
        }
    }
    // The other side with the same markup is another code: it goes, the segment's own is added.
    tcNode* pSource = Unit("End<it id=\"1\" pos=\"close\">&lt;/b&gt;</it> here.");
    tcNode* pTarget = Unit("Ende<it pos=\"begin\">&lt;/b&gt;</it> hier.");
    std::vector<tcNode*> apSourceTags, apTargetTags;
    CollectInlineTags(pSource, apSourceTags);
    SyncInlineTags(&m_doc, pTarget, apSourceTags, apTargetTags);
    // An it of the other side with the same markup does not match: it is removed and the source's
    // closing it is appended at the end.
    EXPECT_EQ(pTarget->GenerateXMLChildren().utf8_string(), "Ende hier.<it id=\"1\" pos=\"close\">&lt;/b&gt;</it>");
}
