// Small pages in the shapes real manuals have, converted with the shipped rules as a new project does:
// the segments a translator is offered, and what output writes with every segment translated, or
// with every target equal to its source.
#include "Shared/VRSRXDoc.h"
#include "bench/PageSegments.h"
#include "engine/Convertor.h"
#include "engine/Convertor_html.h"
#include "engine/Convertor_segment.h"
#include "engine/Convertor_txt.h"
#include "engine/XLIFFDTD.h"
#include "import/SRXImporter.h"
#include "tests/engine/ConvertTestSupport.h"
#include "varnak/include/tXMLText.h"
#include "varnak/include/tcDictionary.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace
{
// How each offered segment is translated.
enum class teTarget
{
    Source,      // the source's own content, codes included
    UpperNoCodes // the text as read, in capitals, with no code at all (as typed by a translator)
};

// Builds a segment's target in one of two ways. For Source it returns the segment's XML children
// verbatim, so inline code elements survive. Otherwise it takes the plain reading, which drops
// every code. For example, "Programs that use⏎e.g. futexes are fast." becomes "PROGRAMS THAT USE
// E.G. FUTEXES ARE FAST.", as wrapped.html expects.
wxString TargetContent(const tcNode* pSegment, teTarget target)
{
    if (target == teTarget::Source)
        return pSegment->GenerateXMLChildren();
    wxString s = tSegmentReading(pSegment);
    // The reading marks each line break inside a segment with ⏎. Turning it into a blank leaves a
    // target with no line codes at all, which is why the expected listings and comments get their
    // line breaks back after the text.
    s.Replace(L"⏎", L" ");
    // Capitals come before escaping, so the entities this produces stay lower case. For example,
    // "<Directory" comes out as "&lt;DIRECTORY", as the code.html case expects.
    return tEscapeXMLCharacters_PCDATA(s.Upper());
}

// Sets the "de" target of every segment under pFile from fnContent. ASSERT_TRUE inside a void
// helper only returns from the helper, so a failed call is recorded but the calling test goes on
// to write output.
void Translate(const SXLIFFDTD& dtd, tcDocument& doc, tcNode* pFile,
               const std::function<wxString(const tcNode*)>& fnContent)
{
    ASSERT_TRUE(tSetSegmentTargets(dtd, doc, pFile, L"de", fnContent));
}

// Replaces every occurrence of sFind. The next search starts past the inserted text, so a
// replacement that itself contains sFind is not scanned again. For example, with "int" to "long",
// "int a; int b" gives "long a; int b", then the search resumes at 4, finds the second "int" at 8,
// and ends with "long a; long b".
std::string Replace(std::string s, const std::string& sFind, const std::string& sReplace)
{
    for (size_t n = s.find(sFind); n != std::string::npos; n = s.find(sFind, n + sReplace.size()))
        s.replace(n, sFind.size(), sReplace);
    return s;
}

// One page with everything expected of it. An empty sWrittenBack means the written-back output
// must be the page byte for byte, so no case can expect an empty output there.
struct SPageCase
{
    const char* szName;
    // Only a name ending in ".txt" gets the text convertor; every other name gets the HTML one.
    // The name is also the file the page is written to under pages/.
    const char* szFile; // its extension picks the convertor
    std::string sPage;
    // In these strings ⏎ marks a line break kept inside one segment, and "\xC2\xA0" is a no-break
    // space in UTF-8.
    std::vector<std::string> asOffered; // as tSegmentReading gives them, in document order
    // Output with every offered segment translated in capitals without codes.
    std::string sTranslated;
    // Output with every target equal to its source, where that is not the page itself (it must then
    // read as the page does: tPageAsRead).
    std::string sWrittenBack = std::string();
};

// Fields are filled in declaration order: name, file, page, offered segments, translated output,
// and optionally the written-back output. Cases run in array order within one test.
const SPageCase kPages[] = {
    {"a sentence ending at a line break is cut there; an abbreviation after one holds",
     "wrapped.html",
     "<p>Programs that use\ne.g. futexes are fast.\nOthers are not.</p>\n",
     {"Programs that use⏎e.g. futexes are fast.", "Others are not."},
     // The line breaks the translator left out come after the sentence: the page reads the same.
     "<p>PROGRAMS THAT USE E.G. FUTEXES ARE FAST.\n\nOTHERS ARE NOT.</p>\n"},
    {"so in the text of a comment",
     "comment.html",
     "<html><!-- Copyright 2024 the authors.\nPermission is granted, e.g.\nto copy it. -->\n<p>x</p></html>",
     {"Copyright 2024 the authors.", "Permission is granted, e.g.⏎to copy it.", "x"},
     // The line break the translation lacks goes after its text; the blank after the sentence stays.
     "<html><!-- COPYRIGHT 2024 THE AUTHORS.\nPERMISSION IS GRANTED, E.G. TO COPY IT.\n -->\n<p>X</p></html>"},
    {"number labels stay with their titles, after a no-break space too",
     "labels.html",
     "<h2>Chapter 8. I18N and L10N</h2>\n<p>Table 8.1. List of codes</p>\n<h3>A.1. The Debian maze</h3>\n"
     "<p>\xC2\xA0"
     "6. Callgrind: a profiler</p>\n<p>&nbsp;7. Cachegrind: a cache profiler</p>\n",
     {"Chapter 8. I18N and L10N", "Table 8.1. List of codes", "A.1. The Debian maze",
      "\xC2\xA0"
      "6. Callgrind: a profiler",
      "\xC2\xA0"
      "7. Cachegrind: a cache profiler"},
     "<h2>CHAPTER 8. I18N AND L10N</h2>\n<p>TABLE 8.1. LIST OF CODES</p>\n<h3>A.1. THE DEBIAN MAZE</h3>\n"
     "<p>&nbsp;6. CALLGRIND: A PROFILER</p>\n<p>&nbsp;7. CACHEGRIND: A CACHE PROFILER</p>\n",
     // The page declares no encoding: it goes out in ASCII.
     "<h2>Chapter 8. I18N and L10N</h2>\n<p>Table 8.1. List of codes</p>\n<h3>A.1. The Debian maze</h3>\n"
     "<p>&nbsp;6. Callgrind: a profiler</p>\n<p>&nbsp;7. Cachegrind: a cache profiler</p>\n"},
    {"a number label stays with its title after a site's name and after a word of a link's own",
     "nav.html",
     "<title>GNU gettext utilities: 1. Introduction</title>\n<ul class=\"docnav\"><li class=\"previous\">"
     "<a accesskey=\"p\" href=\"ch05.html\"><strong>Prev</strong>Chapter 5. Packaging System</a></li>"
     "<li class=\"next\"><a accesskey=\"n\" href=\"sect.html\"><strong>Next</strong>6.1. The sources.list "
     "File</a></li></ul>\n",
     {"GNU gettext utilities: 1. Introduction", "PrevChapter 5. Packaging System", "Next6.1. The sources.list File"},
     "<title>GNU GETTEXT UTILITIES: 1. INTRODUCTION</title>\n<ul class=\"docnav\"><li class=\"previous\">"
     "<a accesskey=\"p\" href=\"ch05.html\"><strong>PREVCHAPTER 5. PACKAGING SYSTEM</strong></a></li>"
     "<li class=\"next\"><a accesskey=\"n\" href=\"sect.html\"><strong>NEXT6.1. THE SOURCES.LIST "
     "FILE</strong></a></li></ul>\n"},
    {"segments without a letter are not offered and stay as they stand",
     "blank.html",
     "<div>\n  <div><br></div>\n  <table><tr><td>&nbsp;</td><td>.</td><td>42</td></tr></table>\n"
     "  <pre>\n.\n</pre>\n  <p>Is it? ... !</p>\n</div>\n",
     {"Is it? ... !"},
     "<div>\n  <div><br></div>\n  <table><tr><td>&nbsp;</td><td>.</td><td>42</td></tr></table>\n"
     "  <pre>\n.\n</pre>\n  <p>IS IT? ... !</p>\n</div>\n"},
    {"alt texts are offered with or without blanks around, and the sentence around one too",
     "images.html",
     "<p><img src=\"prev.png\" alt=\"Prev\"></p>\n<p> <img src=\"next.png\" alt=\"Next\"></p>\n"
     "<p>Click the icon <img src=\"i.png\" alt=\"Settings\"> to open the settings.</p>\n"
     "<p><img src=\"line.png\" alt=\"\"></p>\n",
     {"Prev", "Next", "Click the icon  to open the settings.", "Settings"},
     "<p><img src=\"prev.png\" alt=\"PREV\"></p>\n<p> <img src=\"next.png\" alt=\"NEXT\"></p>\n"
     "<p>CLICK THE ICON  TO OPEN THE SETTINGS.<img src=\"i.png\" alt=\"SETTINGS\"></p>\n"
     "<p><img src=\"line.png\" alt=\"\"></p>\n"},
    {"a listing is one segment, its lines inside it, and ends with its pre",
     "listing.html",
     "<table><tr><td><pre>\nint a;\n\nint b;\n   \nreturn;\n</pre>Text after it.</td></tr></table>\n",
     {"int a;⏎⏎int b;⏎   ⏎return;", "Text after it."},
     // A target without the listing's line codes gets them back after its text.
     "<table><tr><td><pre>\nINT A;  INT B;     RETURN;\n\n   \n\n\n</pre>TEXT AFTER IT.</td></tr></table>\n"},
    {"text after a closed heading is no part of it: a note box",
     "note.html",
     "<div class=\"note\"><h3>Warning</h3>\nIn 2.4.34, it is not possible to specify a filename with surrounding "
     "quotes.\n</div>\n",
     {"Warning", "In 2.4.34, it is not possible to specify a filename with surrounding quotes."},
     "<div class=\"note\"><h3>WARNING</h3>\nIN 2.4.34, IT IS NOT POSSIBLE TO SPECIFY A FILENAME WITH SURROUNDING "
     "QUOTES.\n</div>\n"},
    {"footnotes in asides are units of their own",
     "footnotes.html",
     "<aside class=\"footnote-list brackets\">\n<aside class=\"footnote brackets\" id=\"f1\" role=\"doc-footnote\">\n"
     "<span class=\"label\"><span class=\"fn-bracket\">[</span><a role=\"doc-backlink\" href=\"#r1\">1</a>"
     "<span class=\"fn-bracket\">]</span></span>\n<p>Written in C</p>\n</aside>\n"
     "<aside class=\"footnote brackets\" id=\"f2\" role=\"doc-footnote\">\n"
     "<span class=\"label\"><span class=\"fn-bracket\">[</span><a role=\"doc-backlink\" href=\"#r2\">2</a>"
     "<span class=\"fn-bracket\">]</span></span>\n<p>Ported to Rust in 2023</p>\n</aside>\n</aside>\n",
     {"Written in C", "Ported to Rust in 2023"},
     "<aside class=\"footnote-list brackets\">\n<aside class=\"footnote brackets\" id=\"f1\" role=\"doc-footnote\">\n"
     "<span class=\"label\"><span class=\"fn-bracket\">[</span><a role=\"doc-backlink\" href=\"#r1\">1</a>"
     "<span class=\"fn-bracket\">]</span></span>\n<p>WRITTEN IN C</p>\n</aside>\n"
     "<aside class=\"footnote brackets\" id=\"f2\" role=\"doc-footnote\">\n"
     "<span class=\"label\"><span class=\"fn-bracket\">[</span><a role=\"doc-backlink\" href=\"#r2\">2</a>"
     "<span class=\"fn-bracket\">]</span></span>\n<p>PORTED TO RUST IN 2023</p>\n</aside>\n</aside>\n"},
    {"HTML5's sections are blocks",
     "sections.html",
     "<header>Project Guide</header>\n<nav><a href=\"index.html\">Contents</a></nav>\n<main><article>"
     "<section>First steps</section><section>Going further</section></article></main>\n"
     "<footer>Updated in May</footer>\n",
     {"Project Guide", "Contents", "First steps", "Going further", "Updated in May"},
     "<header>PROJECT GUIDE</header>\n<nav><a href=\"index.html\">CONTENTS</a></nav>\n<main><article>"
     "<section>FIRST STEPS</section><section>GOING FURTHER</section></article></main>\n"
     "<footer>UPDATED IN MAY</footer>\n"},
    {"each choice of a form's list is a unit",
     "form.html",
     "<form class=\"search\" action=\"/search\"><select name=\"area\"><option value=\"docs\">Search Documentation"
     "</option><option value=\"log\">Search Changelog</option></select> <input type=\"submit\" value=\"Go\"></form>\n",
     {"Search Documentation", "Search Changelog"},
     "<form class=\"search\" action=\"/search\"><select name=\"area\"><option value=\"docs\">SEARCH DOCUMENTATION"
     "</option><option value=\"log\">SEARCH CHANGELOG</option></select> <input type=\"submit\" value=\"Go\"></form>\n"},
    {"an interpreter's listing with a blank line is one segment",
     "doctest.html",
     "<div class=\"highlight\"><pre><span class=\"gp\">&gt;&gt;&gt; </span><span class=\"mi\">1</span> "
     "<span class=\"o\">/</span> <span class=\"mi\">0</span>\n"
     "<span class=\"gt\">Traceback (most recent call last):</span>\n\n"
     "<span class=\"gr\">ZeroDivisionError</span>: division by zero!\n</pre></div>\n<p>Then it stops.</p>\n",
     {">>> 1 / 0⏎Traceback (most recent call last):⏎⏎ZeroDivisionError: division by zero!", "Then it stops."},
     "<div class=\"highlight\"><pre><span class=\"gp\">&gt;&gt;&gt; 1 / 0 TRACEBACK (MOST RECENT CALL LAST):  "
     "ZERODIVISIONERROR: DIVISION BY ZERO!</span><span class=\"mi\"></span> <span class=\"o\"></span> "
     "<span class=\"mi\"></span>\n<span class=\"gt\"></span>\n\n<span class=\"gr\"></span>\n</pre></div>\n"
     "<p>THEN IT STOPS.</p>\n"},
    {"prose a page wraps by hand in a pre is one segment",
     "wrapped-pre.html",
     "<pre>This manual is free software. You may copy it\nunder the terms of the licence. See the file\n"
     "COPYING for the details.</pre>\n",
     {"This manual is free software. You may copy it⏎under the terms of the licence. See the file⏎COPYING for the "
      "details."},
     "<pre>THIS MANUAL IS FREE SOFTWARE. YOU MAY COPY IT UNDER THE TERMS OF THE LICENCE. SEE THE FILE COPYING FOR THE "
     "DETAILS.\n\n</pre>\n"},
    {"a manual's named quotes and a letter named in a word are text",
     "texinfo.html",
     "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
     "<p>Set &lsquo;<code>LANG</code>&rsquo; to &lsquo;nb_NO&rsquo; for bokm&aring;l, &ldquo;Norsk&rdquo;.</p>\n",
     {"Set \u2018LANG\u2019 to \u2018nb_NO\u2019 for bokm\u00E5l, \u201CNorsk\u201D."},
     "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
     "<p>SET \u2018LANG\u2019 TO \u2018NB_NO\u2019 FOR BOKM\u00C5L, \u201CNORSK\u201D.<code></code></p>\n",
     // The page declares its encoding: the characters go out as they are.
     "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
     "<p>Set \u2018<code>LANG</code>\u2019 to \u2018nb_NO\u2019 for bokm\u00E5l, \u201CNorsk\u201D.</p>\n"},
    {"a page that declares no encoding keeps its names",
     "cafe.html",
     "<p>Caf&eacute; &amp; cr&egrave;me&nbsp;br&ucirc;l&eacute;e</p>\n",
     {"Caf\u00E9 & cr\u00E8me\u00A0br\u00FBl\u00E9e"},
     "<p>CAF&Eacute; &amp; CR&Egrave;ME&nbsp;BR&Ucirc;L&Eacute;E</p>\n"},
    {"no cut inside code: a \"?\" or \"...\" there ends no sentence",
     "code.html",
     "<p>For example, <code class=\"docutils literal\">(? :</code> starts a group. Put them in "
     "<code>&lt;Directory directory-path&gt; ... &lt;/Directory&gt;</code> sections. Then run "
     "<kbd>du -k . |xdu</kbd> for sizes.</p>\n",
     {"For example, (? : starts a group.", "Put them in <Directory directory-path> ... </Directory> sections.",
      "Then run du -k . |xdu for sizes."},
     "<p>FOR EXAMPLE, (? : STARTS A GROUP.<code class=\"docutils literal\"></code> PUT THEM IN &lt;DIRECTORY "
     "DIRECTORY-PATH&gt; ... &lt;/DIRECTORY&gt; SECTIONS.<code></code> THEN RUN DU -K . |XDU FOR "
     "SIZES.<kbd></kbd></p>\n"},
    {"a br ends a segment",
     "release.html",
     "<p>Release 1.2<br>\nFixed the crash on start. Added a menu<br/>\nNew icons</p>\n",
     {"Release 1.2", "Fixed the crash on start.", "Added a menu", "New icons"},
     "<p>RELEASE 1.2<br>\nFIXED THE CRASH ON START. ADDED A MENU<br/>\nNEW ICONS</p>\n"},
    {"script and style content is kept as it stands and never offered",
     "script.html",
     "<head><style>p > b { color: red; }</style>\n"
     "<script>var s = \"</p><p>Not text.</p>\"; if (a < b && c > d) {}</script></head>\n<p>Real text.</p>\n",
     {"Real text."},
     "<head><style>p > b { color: red; }</style>\n"
     "<script>var s = \"</p><p>Not text.</p>\"; if (a < b && c > d) {}</script></head>\n<p>REAL TEXT.</p>\n"},
    {"a text file with CR line ends is cut at its sentences and keeps its CRs",
     "mac.txt",
     "First line ends.\rSecond line ends.\r\rNew paragraph.\r",
     {"First line ends.", "Second line ends.", "New paragraph."},
     "FIRST LINE ENDS.\rSECOND LINE ENDS.\r\rNEW PARAGRAPH.\r"},
};

// All cases of one TEST_F share one project document, one DTD and one set of rules. Every Convert
// call hangs its file under the same root.
class PageSegmentsTest : public ::testing::Test
{
protected:
    // The SRX importer is initialised before the rules document is built. The DTD is initialised
    // only after PrepareNewProjectDocument has prepared the project root.
    void SetUp() override
    {
        Init_SRXImporter();
        m_pRoot = PrepareNewProjectDocument(&m_doc);
        InitXLIFFDTD(&m_doc, m_dtd, false);
        // The rules are loaded from Default.srx in the data directory, and then their language is
        // set to match the "en" source of every conversion.
        m_pRules = std::make_unique<CVRSRXDoc>(wxString::FromUTF8(LINTRADO_DATA_DIR) + "/Default.srx");
        m_pRules->SetLanguage(L"en");
    }

    // Returns a fresh convertor on each call, chosen by the file name's extension.
    std::unique_ptr<tcConvertor> Convertor(const std::string& sFile)
    {
        if (sFile.ends_with(".txt"))
            return AllocateConvertor_TXT(&m_doc, L"en");
        return AllocateConvertor_HTML(&m_doc, L"en");
    }

    // Writes the bytes to pages/<sFile> in the home directory and converts that file from "en" to
    // "de", with no memory passed. It returns the parent of the convertor's body node, which the
    // tests use as the file node. It returns nullptr if conversion fails or yields no body.
    tcNode* Convert(tcConvertor& convertor, const std::string& sFile, const std::string& sBytes)
    {
        const wxString sPath = WriteHomeFile("pages/" + sFile, sBytes);
        if (!convertor.Convert(&m_dtd, sPath, m_pRoot, m_pRules.get(), nullptr, L"en", L"de", -1, nullptr))
            return nullptr;
        // GetBodyNode is checked before GetParent is called on it, so a conversion without a body
        // gives nullptr rather than a dereference.
        return convertor.GetBodyNode() ? convertor.GetBodyNode()->GetParent() : nullptr;
    }

    // Writes the "de" translation of pFile and returns its bytes. EXPECT_TRUE rather than ASSERT
    // means a failed write still returns whatever the file holds.
    std::string Output(tcConvertor& convertor, tcNode* pFile)
    {
        // The counter is incremented before use, so outputs go to pages/out1, pages/out2, and so
        // on. No output file is reused within a fixture, and each starts out empty.
        const wxString sPath = WriteHomeFile("pages/out" + std::to_string(++m_nOutputs), std::string());
        EXPECT_TRUE(convertor.OutputTranslation(&m_dtd, sPath, L"de", pFile));
        return ReadBytes(sPath);
    }

    tcDocument m_doc;
    SXLIFFDTD m_dtd;
    tcDictionary* m_pRoot = nullptr;
    std::unique_ptr<CVRSRXDoc> m_pRules;
    int m_nOutputs = 0;
};
} // namespace

// For each case the test converts the page and compares the offered readings. It then writes the
// page back with every target equal to its source. Finally it converts the page anew, translates
// it into capitals without codes, and compares the output.
TEST_F(PageSegmentsTest, PagesAreCutAsTheyReadAndWrittenBackFaithfully)
{
    CRecordedAsserts asserts;
    for (const SPageCase& c : kPages)
    {
        SCOPED_TRACE(c.szName);
        // One convertor serves both conversions of a case and both outputs.
        std::unique_ptr<tcConvertor> pConvertor = Convertor(c.szFile);
        tcNode* pFile = Convert(*pConvertor, c.szFile, c.sPage);
        // ASSERT_NE ends the whole test, not just this case, when a page fails to convert.
        ASSERT_NE(pFile, nullptr);

        std::vector<std::string> asOffered;
        // Readings are turned into UTF-8 so they compare directly with the asOffered literals.
        for (const tcNode* pSegment : CollectUnitSegments(m_dtd, pFile, true))
            asOffered.push_back(tSegmentReading(pSegment).utf8_string());
        EXPECT_EQ(asOffered, c.asOffered);

        // Every target equal to its source: the page itself, or one that reads as it does.
        Translate(m_dtd, m_doc, pFile, [](const tcNode* p) { return TargetContent(p, teTarget::Source); });
        const std::string sWritten = Output(*pConvertor, pFile);
        // Compares against sWrittenBack when a case gives one, and against the page itself
        // otherwise.
        EXPECT_EQ(sWritten, c.sWrittenBack.empty() ? c.sPage : c.sWrittenBack);
        // Even where bytes differ, both must read alike. In labels.html, for example, the no-break
        // space goes out as &nbsp; but reads the same.
        EXPECT_EQ(tPageAsRead(sWritten), tPageAsRead(c.sPage));

        // A second conversion of the same page gives a new file node, and the capitals are set on
        // that node rather than over the source-equal targets just written.
        tcNode* pAgain = Convert(*pConvertor, c.szFile, c.sPage);
        ASSERT_NE(pAgain, nullptr);
        Translate(m_dtd, m_doc, pAgain, [](const tcNode* p) { return TargetContent(p, teTarget::UpperNoCodes); });
        EXPECT_EQ(Output(*pConvertor, pAgain), c.sTranslated);
    }
    // This runs once after all cases, so a single engine assert in any page fails the test.
    EXPECT_EQ(asserts.m_asSeen, std::vector<std::string>());
}

// The white space of a listing, inside its one segment, comes back as it stood whatever the translator
// did with its text and its inline codes.
TEST_F(PageSegmentsTest, AListingKeepsItsWhiteSpaceForAnyTarget)
{
    // One pre holding leading blanks, a tab, trailing blanks, a blank line and a bold inline code,
    // all inside one segment.
    const std::string sPage = "<pre class=\"c\">\n  int a;\n\n\tint b;   \n   \n  return <b>a</b>;\n</pre>\n";
    struct Case
    {
        const char* szName;
        std::function<wxString(const tcNode*)> fnTarget;
        std::string sExpected;
    };
    // Both targets change "int" to "long" in the segment's XML. The first keeps every code; the
    // second strips the bold's codes.
    const Case aCases[] = {
        {"text changed, codes kept",
         [](const tcNode* p)
         { return wxString::FromUTF8(Replace(p->GenerateXMLChildren().utf8_string(), "int", "long")); },
         "<pre class=\"c\">\n  long a;\n\n\tlong b;   \n   \n  return <b>a</b>;\n</pre>\n"},
        {"text changed, the bold left out",
         [](const tcNode* p)
         {
             // Matches a bpt or ept element with its content. The back-reference \1 makes the
             // closing tag match the opening name, and the lazy .*? stops at the first such close.
             // The expected output shows the bold's tags come back empty after the text: "return
             // a;<b></b>".
             static const std::regex bold("<(bpt|ept)[^>]*>.*?</\\1>");
             const std::string sSource = Replace(p->GenerateXMLChildren().utf8_string(), "int", "long");
             return wxString::FromUTF8(std::regex_replace(sSource, bold, ""));
         },
         "<pre class=\"c\">\n  long a;\n\n\tlong b;   \n   \n  return a;<b></b>\n</pre>\n"},
    };
    // Each case converts the page anew with its own convertor, so the second case never sees the
    // first case's targets.
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        std::unique_ptr<tcConvertor> pConvertor = Convertor("listing.html");
        tcNode* pFile = Convert(*pConvertor, "listing.html", sPage);
        ASSERT_NE(pFile, nullptr);
        Translate(m_dtd, m_doc, pFile, c.fnTarget);
        // The blanks, tab and blank lines of the listing must come back exactly, whichever target
        // was set.
        EXPECT_EQ(Output(*pConvertor, pFile), c.sExpected);
    }
}
