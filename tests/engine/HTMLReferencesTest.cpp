// HTML's named character references: read by name, the names browsers also read without ";", and
// pages written in ASCII.
#include "engine/HTMLReferences.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace
{
std::string UTF8(const wxString& s)
{
    return s.utf8_string();
}
} // namespace

TEST(HTMLReferences, NamesAreReadAsWrittenWhateverTheirLength)
{
    const struct
    {
        const char* szName;
        const char* szText;
    } kCases[] = {
        {"aring", "\u00E5"},               // a letter in a word
        {"Aring", "\u00C5"},               // case counts
        {"ARING", ""},                     // no such name
        {"lsquo", "\u2018"},               // a quote of a manual's
        {"nbsp", "\u00A0"},                // a blank of its own
        {"NotEqualTilde", "\u2242\u0338"}, // two characters
        {"Afr", "\U0001D504"},             // beyond the first plane
        {"amp", "&"},                      // one of XML's too
        {"", ""},                          // no name at all
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(UTF8(tHTMLNamedReference(wxString::FromUTF8(c.szName))), c.szText);
    }
}

// Without ";", browsers take the longest of the few names they know that way, and no other.
TEST(HTMLReferences, NamesWithoutSemicolonAreTheLongestLegacyOne)
{
    const struct
    {
        const char* szText; // what follows the "&"
        size_t nLength;
        const char* szChars;
    } kCases[] = {
        {"copy 2024", 4, "\u00A9"},
        {"notit;", 3, "\u00AC"},
        {"frac12 cup", 6, "\u00BD"},
        {"middots", 6, "\u00B7"},
        {"ampx", 3, "&"},
        {"lsquo", 0, ""},
        {"nb", 0, ""},
        {"", 0, ""},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.szText);
        wxString sChars;
        EXPECT_EQ(tHTMLLegacyReferenceAt(wxString::FromUTF8(c.szText), 0, sChars), c.nLength);
        EXPECT_EQ(UTF8(sChars), c.szChars);
    }
}

TEST(HTMLReferences, ACharacterIsWrittenByItsHTML4NameElseByItsNumber)
{
    EXPECT_EQ(tHTMLReferenceFor(wxUniChar(0xE9)), "&eacute;");
    EXPECT_EQ(tHTMLReferenceFor(wxUniChar(0x2019)), "&rsquo;");
    EXPECT_EQ(tHTMLReferenceFor(wxUniChar(0x2192)), "&rarr;");
    EXPECT_EQ(tHTMLReferenceFor(wxUniChar(0x1F600)), "&#x1F600;");
    EXPECT_EQ(tHTMLReferenceFor(wxUniChar(0x0151)), "&#x151;");
}

TEST(HTMLReferences, NumbersAreReadAsBrowsersReadThem)
{
    // windows-1252 leaves 0x81, 0x8D, 0x8F, 0x90 and 0x9D unused: they stay themselves, as do the
    // numbers around the range.
    const std::pair<wxUint32, wxUint32> kCases[] = {{0x80, 0x20AC}, {0x85, 0x2026},  {0x92, 0x2019}, {0x93, 0x201C},
                                                    {0x96, 0x2013}, {0x9F, 0x0178},  {0x81, 0x81},   {0x8D, 0x8D},
                                                    {0x8F, 0x8F},   {0x90, 0x90},    {0x9D, 0x9D},   {0x7F, 0x7F},
                                                    {0xA0, 0xA0},   {0x2019, 0x2019}};
    for (const auto& [nNumber, nChar] : kCases)
        EXPECT_EQ(tHTMLNumberedCharacter(nNumber), nChar) << nNumber;
}

// Only where a browser reads references do characters become them; a character that stays where
// none is read makes the page UTF-8 with a byte-order mark.
TEST(HTMLReferences, APageInASCIIKeepsWhatReadsNoReferences)
{
    const struct
    {
        const char* szName;
        const char* szPage;
        const char* szWritten;
    } kCases[] = {
        {"text", "<p>caf\u00E9 \u2192 \U0001F600</p>", "<p>caf&eacute; &rarr; &#x1F600;</p>"},
        {"quoted values, not names", "<p title='\u00E9' data-\u00E9=\"\u00E9\">",
         "\uFEFF<p title='&eacute;' data-\u00E9=\"&eacute;\">"},
        {"unquoted values", "<p title=\u00DCbersicht lang=de><img alt=Stra\u00DFe/>",
         "<p title=&Uuml;bersicht lang=de><img alt=Stra&szlig;e/>"},
        {"an apostrophe in an unquoted value opens nothing",
         "<img alt=Don't src=a.png><script>s=\"na\u00EFve \u2192\"</script><p title='x'>\u00E9's</p>",
         "\uFEFF<img alt=Don't src=a.png><script>s=\"na\u00EFve \u2192\"</script><p title='x'>&eacute;'s</p>"},
        {"the text of xmp, iframe, noembed, noframes and plaintext is raw",
         "<xmp>\u00E9<b></xmp><noframes>\u00E9</noframes><iframe>\u00E9</iframe><noembed>\u00E9</noembed>"
         "<plaintext>\u00E9</plaintext>\u00E9",
         "\uFEFF<xmp>\u00E9<b></xmp><noframes>\u00E9</noframes><iframe>\u00E9</iframe><noembed>\u00E9</noembed>"
         "<plaintext>\u00E9</plaintext>\u00E9"},
        {"title and textarea read references but no tags",
         "<title>Don't <b title='\u00E9</title><p>\u00E9</p><TEXTAREA>\u00E9 <p>\u00E9</textarea >\u00E9",
         "<title>Don't <b title='&eacute;</title><p>&eacute;</p><TEXTAREA>&eacute; <p>&eacute;</textarea >&eacute;"},
        {"raw text ends only at its own end tag", "<script>a</scripts>\u00E9</script>\u00E9",
         "\uFEFF<script>a</scripts>\u00E9</script>&eacute;"},
        {"a > in a quoted value", "<a title=\"a>\u00E9\">\u00E9</a>", "<a title=\"a>&eacute;\">&eacute;</a>"},
        {"script and style content",
         "<SCRIPT type=x>s='\u00E9</p>'</script><style>p:after{content:'\u00E9'}</STYLE>\u00E9",
         "\uFEFF<SCRIPT type=x>s='\u00E9</p>'</script><style>p:after{content:'\u00E9'}</STYLE>&eacute;"},
        {"an element whose name begins as script's", "<scripts>\u00E9</scripts>", "<scripts>&eacute;</scripts>"},
        {"a script closed at once", "<script src=a.js/>\u00E9", "<script src=a.js/>&eacute;"},
        {"comments, declarations, CDATA and instructions",
         "<!-- \u00E9 --><!DOCTYPE \u00E9><![CDATA[\u00E9]]><?pi \u00E9?>\u00E9",
         "\uFEFF<!-- \u00E9 --><!DOCTYPE \u00E9><![CDATA[\u00E9]]><?pi \u00E9?>&eacute;"},
        {"comments that end at once", "<!-->\u00E9<!--->\u00E9<!-- a --!>\u00E9",
         "<!-->&eacute;<!--->&eacute;<!-- a --!>&eacute;"},
        {"a < that starts no tag", "1 < \u00E9 <3 </ \u00E9> \u00E9", "\uFEFF1 < &eacute; <3 </ \u00E9> &eacute;"},
        {"ASCII alone", "<p>plain</p>", "<p>plain</p>"},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(UTF8(tHTMLBeyondASCIIAsReferences(wxString::FromUTF8(c.szPage))), c.szWritten);
    }
    // XHTML's parsers know no names but XML's own.
    EXPECT_EQ(UTF8(tHTMLBeyondASCIIAsReferences(wxString::FromUTF8("<p title=\"\u00E9\">\u2018\u00E9</p>"), false)),
              "<p title=\"&#xE9;\">&#x2018;&#xE9;</p>");
}
