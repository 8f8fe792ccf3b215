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

wxString TargetContent(const tcNode* pSegment, teTarget target)
{
    if (target == teTarget::Source)
        return pSegment->GenerateXMLChildren();
    wxString s = tSegmentReading(pSegment);
    s.Replace(L"⏎", L" ");
    return tEscapeXMLCharacters_PCDATA(s.Upper());
}

void Translate(const SXLIFFDTD& dtd, tcDocument& doc, tcNode* pFile,
               const std::function<wxString(const tcNode*)>& fnContent)
{
    ASSERT_TRUE(tSetSegmentTargets(dtd, doc, pFile, L"de", fnContent));
}

std::string Replace(std::string s, const std::string& sFind, const std::string& sReplace)
{
    for (size_t n = s.find(sFind); n != std::string::npos; n = s.find(sFind, n + sReplace.size()))
        s.replace(n, sFind.size(), sReplace);
    return s;
}

struct SPageCase
{
    const char* szName;
    const char* szFile; // its extension picks the convertor
    std::string sPage;
    std::vector<std::string> asOffered; // as tSegmentReading gives them, in document order
    // Output with every offered segment translated in capitals without codes.
    std::string sTranslated;
};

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
      "7. Cachegrind: a cache profiler"},
     "<h2>CHAPTER 8. I18N AND L10N</h2>\n<p>TABLE 8.1. LIST OF CODES</p>\n<h3>A.1. THE DEBIAN MAZE</h3>\n"
     "<p>\xC2\xA0"
     "6. CALLGRIND: A PROFILER</p>\n<p>&nbsp;7. CACHEGRIND: A CACHE PROFILER</p>\n"},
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
    {"a listing is cut at its lines and ends with its pre",
     "listing.html",
     "<table><tr><td><pre>\nint a;\n\nint b;\n   \nreturn;\n</pre>Text after it.</td></tr></table>\n",
     {"int a;", "int b;", "return;", "Text after it."},
     "<table><tr><td><pre>\nINT A;\n\nINT B;\n   \nRETURN;\n</pre>TEXT AFTER IT.</td></tr></table>\n"},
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

class PageSegmentsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Init_SRXImporter();
        m_pRoot = PrepareNewProjectDocument(&m_doc);
        InitXLIFFDTD(&m_doc, m_dtd, false);
        m_pRules = std::make_unique<CVRSRXDoc>(wxString::FromUTF8(LINTRADO_DATA_DIR) + "/Default.srx");
        m_pRules->SetLanguage(L"en");
    }

    std::unique_ptr<tcConvertor> Convertor(const std::string& sFile)
    {
        if (sFile.ends_with(".txt"))
            return AllocateConvertor_TXT(&m_doc, L"en");
        return AllocateConvertor_HTML(&m_doc, L"en");
    }

    tcNode* Convert(tcConvertor& convertor, const std::string& sFile, const std::string& sBytes)
    {
        const wxString sPath = WriteHomeFile("pages/" + sFile, sBytes);
        if (!convertor.Convert(&m_dtd, sPath, m_pRoot, m_pRules.get(), nullptr, L"en", L"de", -1, nullptr))
            return nullptr;
        return convertor.GetBodyNode() ? convertor.GetBodyNode()->GetParent() : nullptr;
    }

    std::string Output(tcConvertor& convertor, tcNode* pFile)
    {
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

TEST_F(PageSegmentsTest, PagesAreCutAsTheyReadAndWrittenBackFaithfully)
{
    CRecordedAsserts asserts;
    for (const SPageCase& c : kPages)
    {
        SCOPED_TRACE(c.szName);
        std::unique_ptr<tcConvertor> pConvertor = Convertor(c.szFile);
        tcNode* pFile = Convert(*pConvertor, c.szFile, c.sPage);
        ASSERT_NE(pFile, nullptr);

        std::vector<std::string> asOffered;
        for (const tcNode* pSegment : CollectUnitSegments(m_dtd, pFile, true))
            asOffered.push_back(tSegmentReading(pSegment).utf8_string());
        EXPECT_EQ(asOffered, c.asOffered);

        // Every target equal to its source: the page itself.
        Translate(m_dtd, m_doc, pFile, [](const tcNode* p) { return TargetContent(p, teTarget::Source); });
        EXPECT_EQ(Output(*pConvertor, pFile), c.sPage);

        tcNode* pAgain = Convert(*pConvertor, c.szFile, c.sPage);
        ASSERT_NE(pAgain, nullptr);
        Translate(m_dtd, m_doc, pAgain, [](const tcNode* p) { return TargetContent(p, teTarget::UpperNoCodes); });
        EXPECT_EQ(Output(*pConvertor, pAgain), c.sTranslated);
    }
    EXPECT_EQ(asserts.m_asSeen, std::vector<std::string>());
}

// The white space of a listing comes back as it stood whatever the translator did with its lines.
TEST_F(PageSegmentsTest, AListingKeepsItsWhiteSpaceForAnyTarget)
{
    const std::string sPage = "<pre class=\"c\">\n  int a;\n\n\tint b;   \n   \n  return <b>a</b>;\n</pre>\n";
    struct Case
    {
        const char* szName;
        std::function<wxString(const tcNode*)> fnTarget;
        std::string sExpected;
    };
    const Case aCases[] = {
        {"text changed, codes kept",
         [](const tcNode* p)
         { return wxString::FromUTF8(Replace(p->GenerateXMLChildren().utf8_string(), "int", "long")); },
         "<pre class=\"c\">\n  long a;\n\n\tlong b;   \n   \n  return <b>a</b>;\n</pre>\n"},
        {"text changed, codes left out", [](const tcNode* p) { return TargetContent(p, teTarget::UpperNoCodes); },
         "<pre class=\"c\">\n  INT A;\n\n\tINT B;   \n   \n  RETURN A;<b></b>\n</pre>\n"},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        std::unique_ptr<tcConvertor> pConvertor = Convertor("listing.html");
        tcNode* pFile = Convert(*pConvertor, "listing.html", sPage);
        ASSERT_NE(pFile, nullptr);
        Translate(m_dtd, m_doc, pFile, c.fnTarget);
        EXPECT_EQ(Output(*pConvertor, pFile), c.sExpected);
    }
}
