// Documents in legacy and Unicode encodings: converted into a project they hold the right
// characters, and written back in their source language they are UTF-8 that says so.
#include "engine/Convertor_html.h"
#include "engine/Convertor_txt.h"

#include "tests/engine/ConvertTestSupport.h"
#include "tests/engine/EnglishCatalog.h"
#include "varnak/include/kvLog.h"
#include "varnak/include/tString.h"
#include "varnak/include/tcNode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
using namespace std::string_literals;

struct SEncodingCase
{
    const char* szName; // the file name: its extension picks the convertor
    std::string sBytes;
    // Text the project must hold (UTF-8), as written in its source element.
    std::vector<std::string> asInProject;
    // The UTF-8 document written in the source language.
    std::string sOutput;
    // The characters a parser reads from the written document: an XPath over it and the UTF-8
    // string it gives.
    const char* szXPath;
    std::string sParsed;
    const char* szLog; // part of a line logged while reading, or null
};

bool HaveXmllint()
{
    return std::system("xmllint --version >/dev/null 2>&1") == 0;
}

// What xmllint (with --html for HTML) reads at the XPath of the file; nullopt when it fails, which
// it does for XML that is not well-formed or whose bytes contradict its declaration.
std::optional<std::string> ReadWithXmllint(const wxString& sPath, bool bHTML, const char* szXPath)
{
    const std::string sCommand = std::string("xmllint --nonet ") + (bHTML ? "--html " : "") + "--xpath '" + szXPath +
                                 "' '" + sPath.utf8_string() + "' 2>&1";
    FILE* pPipe = popen(sCommand.c_str(), "r");
    if (!pPipe)
        return std::nullopt;
    std::string sOut;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), pPipe)) > 0)
        sOut.append(buf, n);
    if (pclose(pPipe) != 0)
        return std::nullopt;
    if (!sOut.empty() && sOut.back() == '\n')
        sOut.pop_back(); // the line end xmllint adds
    return sOut;
}

std::string UTF16LE(const std::string& sUTF8)
{
    std::string s = "\xFF\xFE";
    for (char16_t u : tToU16(wxString::FromUTF8(sUTF8)))
        s += std::string{static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    return s;
}

std::string Html(const std::string& sHead, const std::string& sBody)
{
    return "<html><head>" + sHead + "</head>\n<body><p>" + sBody + "</p></body></html>\n";
}
} // namespace

TEST(ConvertorEncoding, DocumentsComeInByTheirEncodingAndGoOutAsDeclaredUTF8)
{
    const std::string sCafe = "caf\xC3\xA9";
    const std::string s1252Text = "5 \xE2\x82\xAC, \xE2\x80\x9Cquoted\xE2\x80\x9D and " + sCafe;
    auto HttpEquiv = [](const std::string& sLabel)
    { return "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" + sLabel + "\">"; };
    const SEncodingCase cases[] = {
        {"windows-1252.html",
         Html("<meta charset=\"windows-1252\">", "5 \x80, \x93quoted\x94 and caf\xE9"),
         {s1252Text, "windows-1252"},
         Html("<meta charset=\"utf-8\">", s1252Text),
         "string(//p)",
         s1252Text,
         nullptr},
        // A browser reads Latin-1 as windows-1252, so 0x93 and 0x94 are quotes.
        {"http-equiv.htm",
         Html(HttpEquiv("iso-8859-1"), "caf\xE9 \x93x\x94"),
         {sCafe + " \xE2\x80\x9Cx\xE2\x80\x9D", "iso-8859-1"},
         Html(HttpEquiv("utf-8"), sCafe + " \xE2\x80\x9Cx\xE2\x80\x9D"),
         "string(//p)",
         sCafe + " \xE2\x80\x9Cx\xE2\x80\x9D",
         nullptr},
        {"latin1.xml",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<doc>caf\xE9 na\xEFve</doc>\n",
         {sCafe + " na\xC3\xAFve", "ISO-8859-1"},
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<doc>" + sCafe + " na\xC3\xAFve</doc>\n",
         "string(/doc)",
         sCafe + " na\xC3\xAFve",
         nullptr},
        {"utf8.html",
         Html("<meta charset=\"UTF-8\">", sCafe),
         {sCafe},
         Html("<meta charset=\"UTF-8\">", sCafe),
         "string(//p)",
         sCafe,
         nullptr},
        // The mark decides; the contradicting declaration is mended on the way out.
        {"bom.html",
         "\xEF\xBB\xBF" + Html("<meta charset=\"iso-8859-1\">", sCafe),
         {sCafe, "iso-8859-1"},
         Html("<meta charset=\"utf-8\">", sCafe),
         "string(//p)",
         sCafe,
         nullptr},
        {"utf16.xml",
         UTF16LE("<?xml version=\"1.0\" encoding=\"UTF-16\"?><d>" + sCafe + "</d>"),
         {sCafe, "UTF-16"},
         "<?xml version=\"1.0\" encoding=\"utf-8\"?><d>" + sCafe + "</d>",
         "string(/d)",
         sCafe,
         nullptr},
        // Plain text declares nothing: undeclared bytes that are not UTF-8 are Latin-1.
        {"latin1.txt", "caf\xE9 \x93", {sCafe + " \xC2\x93"}, sCafe + " \xC2\x93", nullptr, "", nullptr},
        // Undeclared HTML that is not UTF-8 is read as a browser reads it, and nothing is added to it:
        // it goes out in ASCII, its other characters as references, which read the same whatever
        // encoding a browser guesses.
        {"undeclared.html", Html("", "5 \x80"), {"5 \xE2\x82\xAC"}, Html("", "5 &euro;"), nullptr, "", nullptr},
        {"unknown.html",
         Html("<meta charset=\"x-klingon\">", sCafe),
         {sCafe, "x-klingon"},
         Html("<meta charset=\"utf-8\">", sCafe),
         "string(//p)",
         sCafe,
         "Unknown encoding \"x-klingon\""},
    };
    const bool bXmllint = HaveXmllint();
    if (!bXmllint)
        std::fprintf(stderr, "xmllint is missing: written documents are not parsed back\n");
    CRecordedAsserts asserts;
    for (const SEncodingCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        const wxString sName = wxString::FromUTF8(c.szName);
        tcLogCapture log;
        CConvertProject project;
        std::unique_ptr<tcConvertor> pConvertor;
        if (sName.EndsWith(".xml"))
            pConvertor = AllocateConvertor_XML(&project.Doc(), L"en");
        else if (sName.EndsWith(".txt"))
            pConvertor = AllocateConvertor_TXT(&project.Doc(), L"en");
        else
            pConvertor = AllocateConvertor_HTML(&project.Doc(), L"en");
        tcNode* pFile = project.Convert(*pConvertor, WriteHomeFile("enc/" + std::string(c.szName), c.sBytes));
        ASSERT_NE(pFile, nullptr);
        // The project keeps the document as it was read, its declaration included.
        const std::string sProject = pFile->GenerateXMLChildren(false, false).utf8_string();
        for (const std::string& sPart : c.asInProject)
            EXPECT_NE(sProject.find(sPart), std::string::npos) << sPart << " in " << sProject;
        EXPECT_TRUE(!c.szLog || log.Contains(c.szLog));

        const std::optional<std::string> sOutput = project.Output(*pConvertor, pFile, L"en");
        EXPECT_EQ(sOutput, c.sOutput);
        if (bXmllint && c.szXPath && sOutput)
        {
            const wxString sWritten = WriteHomeFile("enc/out-" + std::string(c.szName), *sOutput);
            EXPECT_EQ(ReadWithXmllint(sWritten, !sName.EndsWith(".xml"), c.szXPath), c.sParsed);
        }
    }
    EXPECT_EQ(asserts.m_asSeen, std::vector<std::string>());
}

TEST(ConvertorEncoding, UTF8WithAStrayByteStaysUTF8AndSaysWhere)
{
    struct Case
    {
        const char* szFixture; // in tests/fixtures/convert, or the name sBytes are written under
        std::string sBytes;
        std::string sInProject;
        const char* szOffset; // the first stray byte, or null when nothing is reported
    };
    const std::string sGruesse = "Gr\xC3\xBC\xC3\x9F"
                                 "e aus M\xC3\xBCnchen";
    const Case aCases[] = {
        {"stray-byte.txt", "",
         sGruesse + ", bis bald! Sch\xC3\xB6ne Gr\xC3\xBC\xC3\x9F"
                    "e\xEF\xBF\xBD aus K",
         "47"},
        {"stray-byte.html", "", sGruesse + ", sch\xEF\xBF\xBDne", "40"},
        // Declared UTF-8, cut off in a character: both bytes are stray.
        {"stray-byte.xml", "", sGruesse + " \xEF\xBF\xBD\xEF\xBF\xBD", "65"},
        // Declared UTF-8 with more stray bytes (in an attribute value) than sequences: still UTF-8.
        {"declared.html", "<meta charset=\"utf-8\"><p title=\"Gr\xFC\xDF\xE9 M\xFC\">" + sGruesse + "</p>\n", sGruesse,
         "34"},
        // Undeclared, the same: the text a reader sees decides, not the stray bytes of a tag.
        {"undeclared.html", "<p title=\"Gr\xFC\xDF\xE9 M\xFC\">" + sGruesse + "</p>\n", sGruesse, "12"},
        {"undeclared.xml", "<doc><p n=\"\xE9\xE9\xE9\xE9\xE9\" m=\">\xFC\">" + sGruesse + "</p></doc>\n", sGruesse,
         "11"},
        // A Latin-1 page whose tags alone are ASCII stays Latin-1.
        {"latin1.html", "<p title=\"caf\xE9\">M\xFCnchen und K\xF6ln \xC2\xA9</p>", "M\xC3\xBCnchen und K\xC3\xB6ln",
         nullptr},
        // No well-formed multi-byte sequence at all: Latin-1, as before, without a word.
        {"latin1.txt", "M\xFCnchen und K\xF6ln", "M\xC3\xBCnchen und K\xC3\xB6ln", nullptr},
        // As many stray bytes as characters: rather Latin-1 that happens to hold one sequence.
        {"latin1-sign.txt", "\xC2\xA9 caf\xE9", "\xC3\x82\xC2\xA9 caf\xC3\xA9", nullptr},
    };
    const EnglishCatalog catalog;
    for (const Case& c : aCases)
    {
        const std::string sName = c.szFixture;
        SCOPED_TRACE(sName);
        const wxString sPath = c.sBytes.empty() ? wxString(LINTRADO_FIXTURES_DIR "/convert/") + c.szFixture
                                                : WriteHomeFile("stray/" + sName, c.sBytes);
        tcLogCapture log;
        CConvertProject project;
        std::unique_ptr<tcConvertor> pConvertor = sName.ends_with(".xml") ? AllocateConvertor_XML(&project.Doc(), L"de")
                                                  : sName.ends_with(".txt")
                                                      ? AllocateConvertor_TXT(&project.Doc(), L"de")
                                                      : AllocateConvertor_HTML(&project.Doc(), L"de");
        tcNode* pFile = project.Convert(*pConvertor, sPath);
        ASSERT_NE(pFile, nullptr);
        const std::string sProject = pFile->GenerateXMLChildren(false, false).utf8_string();
        EXPECT_NE(sProject.find(c.sInProject), std::string::npos) << sProject;

        // One line in the log and one message (the silent prompts log it), each naming the file and
        // the offset.
        std::vector<wxString> asMessages, asLines;
        for (const wxString& sLine : log.Lines())
            if (sLine.Contains("offset"))
                (sLine.StartsWith("MSG: ") ? asMessages : asLines).push_back(sLine);
        if (!c.szOffset)
        {
            EXPECT_EQ(asMessages.size() + asLines.size(), 0u);
            continue;
        }
        ASSERT_EQ(asMessages.size(), 1u);
        ASSERT_EQ(asLines.size(), 1u);
        for (const wxString& sLine : {asMessages[0], asLines[0]})
        {
            EXPECT_TRUE(sLine.Contains(sPath)) << sLine;
            EXPECT_TRUE(sLine.Contains(wxString("offset ") + c.szOffset)) << sLine;
        }
    }
}

// Pages as a browser reads them: numbers 128 to 159 are windows-1252's characters wherever references
// are read, and a page that declares no encoding goes out so that a browser, whatever it guesses,
// reads it as it read the source (each output read back in Chromium by hand: the same DOM).
TEST(ConvertorEncoding, PagesGoOutReadingAsTheirSourcesDo)
{
    const struct
    {
        const char* szName;
        std::string sBytes;
        std::vector<std::string> asInProject; // UTF-8, as the source element holds it
        std::string sOutput;
    } cases[] = {
        {"word-export.html",
         "<meta charset=\"utf-8\"><p>It&#146;s &#147;new&#148; &#150; &#x80;5&#133; &#129;<img src=\"a.png\" "
         "alt=\"&#147;Hi&#148;\"></p>\n",
         {"It\u2019s \u201Cnew\u201D \u2013 \u20AC5\u2026 ", "\u201CHi\u201D"},
         "<meta charset=\"utf-8\"><p>It\u2019s \u201Cnew\u201D \u2013 \u20AC5\u2026 \u0081<img src=\"a.png\" "
         "alt=\"\u201CHi\u201D\"></p>\n"},
        {"word-export-undeclared.html",
         "<p>&#156;uvre &#159; &#150 &#233t&#233 &#0 &#x92<img alt=&#145;x&#146 src=a.png></p>\n",
         {"\u0153uvre \u0178 \u2013 \u00E9t\u00E9 ", "\u2018x\u2019"},
         "<p>&oelig;uvre &Yuml; &ndash; &eacute;t&eacute; &#0 &rsquo;<img alt=&lsquo;x&rsquo; src=a.png></p>\n"},
        // Latin-1 that declares nothing: unquoted values are references as quoted ones are.
        {"unquoted.html",
         "<p title=\xDC"
         "bersicht lang=de>Stra\xDF"
         "e <img alt=Stra\xDF"
         "e src=a.png></p>\n",
         {"Stra\u00DFe"},
         "<p title=&Uuml;bersicht lang=de>Stra&szlig;e <img alt=Stra&szlig;e src=a.png></p>\n"},
        // An apostrophe in an unquoted value opens nothing: the script after it stays a script, and
        // its characters (which no reference can write there) go out as UTF-8 that says so.
        {"apostrophe.html",
         "<img alt=Don't src=a.png><script>var s = \"na\xC3\xAFve \xE2\x86\x92\";</script>\n<p>caf\xC3\xA9</p>\n",
         {"caf\u00E9"},
         "\xEF\xBB\xBF<img alt=Don't src=a.png><script>var s = \"na\xC3\xAFve \xE2\x86\x92\";</script>\n"
         "<p>caf&eacute;</p>\n"},
        // An xmp's text is shown as written: no reference in it.
        {"xmp.html",
         "<p>caf\xE9</p><xmp>na\xEFve</xmp>\n",
         {"na\u00EFve"},
         "\xEF\xBB\xBF<p>caf&eacute;</p><xmp>na\xC3\xAFve</xmp>\n"},
    };
    CRecordedAsserts asserts;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szName);
        CConvertProject project;
        std::unique_ptr<tcConvertor> pConvertor = AllocateConvertor_HTML(&project.Doc(), L"en");
        tcNode* pFile = project.Convert(*pConvertor, WriteHomeFile("pages/" + std::string(c.szName), c.sBytes));
        ASSERT_NE(pFile, nullptr);
        const std::string sProject = pFile->GenerateXMLChildren(false, false).utf8_string();
        for (const std::string& sPart : c.asInProject)
            EXPECT_NE(sProject.find(sPart), std::string::npos) << sPart << " in " << sProject;
        EXPECT_EQ(project.Output(*pConvertor, pFile, L"en"), c.sOutput);
    }
    EXPECT_EQ(asserts.m_asSeen, std::vector<std::string>());
}
