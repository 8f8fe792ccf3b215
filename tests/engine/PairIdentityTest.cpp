// What makes two texts of a pair the same, and two tags the same language, wherever the program asks.
#include "engine/PairIdentity.h"

#include "engine/LanguageVariant.h"
#include "engine/OutputName.h"

#include <gtest/gtest.h>

namespace
{
// A sentence with a bold pair and an italic opening, as a memory file writes it.
const char* const kszFileForm =
    "Click <bpt i=\"1\" x=\"1\" type=\"bold\">&lt;b&gt;</bpt>here<ept i=\"1\">&lt;/b&gt;</ept> "
    "<it pos=\"begin\" x=\"2\">&lt;i&gt;</it>now.";
} // namespace

TEST(PairIdentity, CodesCountByWhatTheyAreNotHowTheyAreNumberedOrSpelt)
{
    const struct
    {
        const char* szWhat;
        const char* szOther;
        bool bSame;
    } kCases[] = {
        {"the project's ids and ctype",
         "Click <bpt id=\"7\" ctype=\"bold\">&lt;b&gt;</bpt>here<ept id=\"7\">&lt;/b&gt;</ept> "
         "<it id=\"8\" pos=\"open\">&lt;i&gt;</it>now.",
         true},
        {"the native tag in CDATA and attributes in another order",
         "Click <bpt type=\"x\" x=\"3\" i=\"2\"><![CDATA[<b>]]></bpt>here<ept i=\"2\"><![CDATA[</b>]]></ept> "
         "<it x=\"9\" pos=\"begin\">&lt;i&gt;</it>now.",
         true},
        {"another native tag",
         "Click <bpt i=\"1\">&lt;i&gt;</bpt>here<ept i=\"1\">&lt;/i&gt;</ept> <it pos=\"begin\">&lt;i&gt;</it>now.",
         false},
        {"another kind of code",
         "Click <ph x=\"1\">&lt;b&gt;</ph>here<ept i=\"1\">&lt;/b&gt;</ept> <it pos=\"begin\">&lt;i&gt;</it>now.",
         false},
        {"a closing it for an opening one",
         "Click <bpt i=\"1\">&lt;b&gt;</bpt>here<ept i=\"1\">&lt;/b&gt;</ept> <it pos=\"end\">&lt;i&gt;</it>now.",
         false},
        {"the codes left out", "Click here now.", false},
        {"another word",
         "Click <bpt i=\"1\">&lt;b&gt;</bpt>there<ept i=\"1\">&lt;/b&gt;</ept> <it pos=\"close\">&lt;i&gt;</it>now.",
         false},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.szWhat);
        EXPECT_EQ(tPairIdentity(kszFileForm) == tPairIdentity(c.szOther), c.bSame) << c.szOther;
        // Texts of one identity have one key; the key is only a first test.
        if (c.bSame)
        {
            EXPECT_EQ(tPairTextKey(kszFileForm), tPairTextKey(c.szOther));
        }
    }
}

// Which bpt closes with which ept is part of the text; their numbers are not.
TEST(PairIdentity, PairsOfCodesCountByWhichEndsWhich)
{
    const char* const szNested =
        "<bpt i=\"1\">&lt;b&gt;</bpt>a<bpt i=\"2\">&lt;b&gt;</bpt>b<ept i=\"2\">&lt;/b&gt;</ept>"
        "c<ept i=\"1\">&lt;/b&gt;</ept>";
    EXPECT_EQ(tPairIdentity(szNested), tPairIdentity("<bpt id=\"9\">&lt;b&gt;</bpt>a<bpt id=\"4\">&lt;b&gt;</bpt>b"
                                                     "<ept id=\"4\">&lt;/b&gt;</ept>c<ept id=\"9\">&lt;/b&gt;</ept>"));
    EXPECT_NE(tPairIdentity(szNested), tPairIdentity("<bpt i=\"1\">&lt;b&gt;</bpt>a<bpt i=\"2\">&lt;b&gt;</bpt>b"
                                                     "<ept i=\"1\">&lt;/b&gt;</ept>c<ept i=\"2\">&lt;/b&gt;</ept>"));
    // An ept whose bpt stands in another segment pairs with nothing here.
    EXPECT_NE(tPairIdentity("a<ept i=\"1\">&lt;/b&gt;</ept>"),
              tPairIdentity("<bpt i=\"1\">&lt;b&gt;</bpt>a<ept i=\"1\">&lt;/b&gt;</ept>"));
    // Text that only looks like markup stays text.
    EXPECT_NE(tPairIdentity("&lt;ph&gt;a"), tPairIdentity("<ph>a</ph>"));
    EXPECT_EQ(tPairIdentity("a &amp; b"), tPairIdentity("a <![CDATA[&]]> b"));
}

// A memory keeps a message's line feed and a page its wrapping: the same words are the same text, a
// run of blanks (a line-break code among them) one blank wherever codes stand in it.
TEST(PairIdentity, BlanksCountAsOneBetweenWordsAndNotAtTheEnds)
{
    const struct
    {
        const char *szA, *szB;
        bool bSame;
    } kCases[] = {
        {"Saving to: %s\n", "Saving to: %s", true},
        {"  Files copied.  Press\ta key.&#13;\n", "Files copied. Press a key.", true},
        {"Use the options\n      below.", "Use the options below.", true},
        {"Press <bpt i=\"1\">&lt;b&gt;</bpt>Enter<ept i=\"1\">&lt;/b&gt;</ept> now.\n",
         "Press<bpt id=\"3\"><![CDATA[<b>]]></bpt> Enter<ept id=\"3\"><![CDATA[</b>]]></ept>  now.", true},
        {"<ph>&lt;img/&gt;</ph> Logo \n<ph>&lt;br/&gt;</ph>", "<ph>&lt;img/&gt;</ph>Logo<ph>&lt;br/&gt;</ph>", true},
        // A line break is the blank between its lines.
        {"First line<ph>&lt;br/&gt;</ph>second line.", "First line \n<ph>&lt;br/&gt;</ph> second line.", true},
        {"a <ph>&lt;img/&gt;</ph> b", "a <ph>&lt;img/&gt;</ph>b", true},
        // A wrap of the page's source lines is the blank it reads as, and the memory stores it so.
        {"Open the<ph id=\"4\">&lt;newline&gt;</ph>File menu.", "Open the File menu.", true},
        {"Open the <ph x=\"1\">\n</ph> File menu.", "Open the\nFile menu.", true},
        {"Open the<ph>&lt;carriagereturn&gt;</ph>File menu.", "Open the<ph>&lt;newline&gt;</ph>File menu.", true},
        {"Open the<ph>&lt;newline&gt;</ph>File menu.", "Open theFile menu.", false},
        // Blanks between words are text; other spaces are no blanks.
        {"Saving to:%s", "Saving to: %s", false},
        {"a<ph>&lt;img/&gt;</ph>b", "a <ph>&lt;img/&gt;</ph>b", false},
        {"10\xC2\xA0kg", "10 kg", false},
    };
    for (const auto& c : kCases)
    {
        const wxString sA = wxString::FromUTF8(c.szA), sB = wxString::FromUTF8(c.szB);
        EXPECT_EQ(tPairIdentity(sA) == tPairIdentity(sB), c.bSame) << c.szA << " ~ " << c.szB;
        if (c.bSame)
        {
            EXPECT_EQ(tPairTextKey(sA), tPairTextKey(sB)) << c.szA << " ~ " << c.szB;
        }
    }
}

// A proposal of the segment's text is its sentence only with the same codes after the same words;
// blanks, ids and spelling do not move a code.
TEST(PairIdentity, ALayoutHoldsTheCodesAndTheWordsBeforeThem)
{
    const char* const szSegment =
        "Choose <bpt id=\"1\" ctype=\"link\"><![CDATA[<a href=\"m.html\">]]></bpt>Save"
        "<ept id=\"1\"><![CDATA[</a>]]></ept> in the <bpt id=\"2\" ctype=\"bold\"><![CDATA[<b>]]></bpt>File"
        "<ept id=\"2\"><![CDATA[</b>]]></ept> menu.";
    const struct
    {
        const char* szWhat;
        const char* szOther;
        bool bSame;
    } kCases[] = {
        {"the memory file's form, other blanks",
         "Choose <bpt i=\"1\">&lt;a href=\"m.html\"&gt;</bpt> Save<ept i=\"1\">&lt;/a&gt;</ept>\nin the "
         "<bpt i=\"2\" x=\"2\" type=\"bold\">&lt;b&gt;</bpt>File<ept i=\"2\">&lt;/b&gt;</ept>  menu.\n",
         true},
        {"without codes", "Choose Save in the File menu.", false},
        {"the link alone",
         "Choose <bpt i=\"1\">&lt;a href=\"m.html\"&gt;</bpt>Save<ept i=\"1\">&lt;/a&gt;</ept> in the File menu.",
         false},
        // What a code's native text says does not count: a peer numbers the tags it writes there.
        {"italics for bold",
         "Choose <bpt i=\"1\">&lt;a href=\"m.html\"&gt;</bpt>Save<ept i=\"1\">&lt;/a&gt;</ept> in the "
         "<bpt i=\"2\">&lt;i&gt;</bpt>File<ept i=\"2\">&lt;/i&gt;</ept> menu.",
         true},
        {"a peer's numbered tags",
         "Choose <bpt i=\"1\">&lt;a0&gt;</bpt>Save<ept i=\"1\">&lt;/a0&gt;</ept> in the "
         "<bpt i=\"2\">&lt;b1&gt;</bpt>File<ept i=\"2\">&lt;/b1&gt;</ept> menu.",
         true},
        {"the pairs crossed",
         "Choose <bpt i=\"1\">&lt;a0&gt;</bpt>Save<ept i=\"2\">&lt;/a0&gt;</ept> in the "
         "<bpt i=\"2\">&lt;b1&gt;</bpt>File<ept i=\"1\">&lt;/b1&gt;</ept> menu.",
         false},
        {"wrapped lines, as a page and a memory keep them",
         "Choose<ph id=\"7\">&lt;newline&gt;</ph><bpt id=\"1\">&lt;a&gt;</bpt>Save<ept id=\"1\">&lt;/a&gt;</ept> in"
         "<ph>\n</ph>the <bpt id=\"2\">&lt;b&gt;</bpt>File<ept id=\"2\">&lt;/b&gt;</ept><ph>\r\n</ph>menu.",
         true},
        {"a line break for a blank",
         "Choose <bpt i=\"1\">&lt;a&gt;</bpt>Save<ept i=\"1\">&lt;/a&gt;</ept> in<ph>&lt;br&gt;</ph>the "
         "<bpt i=\"2\">&lt;b&gt;</bpt>File<ept i=\"2\">&lt;/b&gt;</ept> menu.",
         false},
        {"bold on another word",
         "Choose <bpt i=\"1\">&lt;a href=\"m.html\"&gt;</bpt>Save<ept i=\"1\">&lt;/a&gt;</ept> in "
         "<bpt i=\"2\">&lt;b&gt;</bpt>the<ept i=\"2\">&lt;/b&gt;</ept> File menu.",
         false},
        {"an extra code",
         "Choose <bpt i=\"1\">&lt;a href=\"m.html\"&gt;</bpt>Save<ept i=\"1\">&lt;/a&gt;</ept> in the "
         "<bpt i=\"2\">&lt;b&gt;</bpt>File<ept i=\"2\">&lt;/b&gt;</ept> menu.<ph>&lt;br/&gt;</ph>",
         false},
        {"a ph for the link's opening",
         "Choose <ph>&lt;a href=\"m.html\"&gt;</ph>Save<ept i=\"1\">&lt;/a&gt;</ept> in the "
         "<bpt i=\"2\">&lt;b&gt;</bpt>File<ept i=\"2\">&lt;/b&gt;</ept> menu.",
         false},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(tCodeLayout(szSegment) == tCodeLayout(c.szOther), c.bSame) << c.szWhat;
    // Highlighting is text; markup that is not well-formed matches no layout, not even its own text's.
    EXPECT_EQ(tCodeLayout("Press <hi type=\"bold\">Enter</hi> now."), tCodeLayout("Press Enter now."));
    for (const char* szBroken : {"Press <ph>x</ph now.", "Press <ph id=\"1\"x=\"2\">x</ph> now.",
                                 "Press <ph>x</bpt> now.", "Press <ph>x now.", "Press </g> now."})
        EXPECT_NE(tCodeLayout(szBroken), tCodeLayout("Press now.")) << szBroken;
}

TEST(LanguageVariant, OneRuleForTheSameLanguage)
{
    const struct
    {
        const char *szA, *szB;
        bool bSame;
    } kCases[] = {
        {"de", "de", true},
        {"de", "DE", true},
        {"de", "de-AT", true},
        {"de-AT", "de", true},
        {"de_AT", "de-at", true},
        {"de", "de_AT", true},
        {"zh-Hant", "zh-Hant-TW", true},
        {"pt-BR", "pt-br-x-informal", true},
        {"de-DE", "de-AT", false},
        {"zh-Hans", "zh-Hant", false},
        {"zh-Hant", "zh-Hans-CN", false},
        {"en", "eng", false},
        {"e", "en", false},
        {"en-", "en-GB", false},
        {"", "", false},
        {"", "en", false},
    };
    for (const auto& c : kCases)
    {
        EXPECT_EQ(tIsSameLanguageOrVariant(c.szA, c.szB), c.bSame) << c.szA << " ~ " << c.szB;
        EXPECT_EQ(tIsSameLanguageOrVariant(c.szB, c.szA), c.bSame) << c.szB << " ~ " << c.szA;
    }
}

// The output name replaces a language part that is the source's or the output's language by the rule.
TEST(LanguageVariant, OutputNamesReplaceALanguagePartOfTheSameLanguage)
{
    const struct
    {
        const char *szSource, *szSourceLanguage, *szLanguage, *szExpected;
    } kCases[] = {
        {"/d/ch08.en.html", "en-US", "de", "/d/ch08.de.html"},
        {"/d/ch08.en_US.html", "en-US", "de", "/d/ch08.de.html"},
        {"/d/ch08.de-AT.html", "en", "de", "/d/ch08.de.html"},
        {"/d/ch08.zh-Hant.html", "en", "zh-Hant-TW", "/d/ch08.zh-Hant-TW.html"},
        {"/d/ch08.en-GB.html", "en-US", "de", "/d/ch08.en-GB.de.html"},
        {"/d/ch08.zh-Hans.html", "en", "zh-Hant", "/d/ch08.zh-Hans.zh-Hant.html"},
        {"/d/readme.txt", "en", "de", "/d/readme.de.txt"},
        {"/d/.hidden", "en", "de", "/d/.hidden.de"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(tOutputFileName(c.szSource, c.szSourceLanguage, c.szLanguage), c.szExpected) << c.szSource;
}
