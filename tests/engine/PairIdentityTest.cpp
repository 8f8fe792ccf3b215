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
