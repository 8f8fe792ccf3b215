// What goes into a segment from the memory is shaped by the segment, for a pre-fill as for a
// suggestion used: no blanks at its ends that the source lacks, a listing's lines in the listing's own
// form, and a listing filled only by the same listing, blanks as written.
#include "engine/ProposalShape.h"

#include "Shared/AppUtils_shared.h"
#include "engine/Convertor.h"
#include "engine/Convertor_html.h"
#include "engine/Convertor_txt.h"
#include "engine/VRMemDoc.h"
#include "engine/XLIFFDTD.h"
#include "import/TMXImporter.h"
#include "import/XLIFFImporter.h"
#include "tests/engine/ConvertTestSupport.h"
#include "varnak/include/tOutput.h"
#include "varnak/include/tcDTD.h"
#include "varnak/include/tcDictionary.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcIO.h"
#include "varnak/include/tcNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
std::string U8(const wxString& s)
{
    return s.utf8_string();
}

// Code markup of the segments below: the pre's tags, a line feed and a carriage return of the page.
const std::string kPre = R"(<bpt id="1" ctype=""><![CDATA[<pre>]]></bpt>)";
const std::string kPreEnd = R"(<ept id="1" ctype=""><![CDATA[</pre>]]></ept>)";
std::string NL(int nId)
{
    return R"(<ph id=")" + std::to_string(nId) + R"("><![CDATA[<newline>]]></ph>)";
}
std::string CR(int nId)
{
    return R"(<ph id=")" + std::to_string(nId) + R"("><![CDATA[<carriagereturn>]]></ph>)";
}
// A line break in a memory's own form, as its reader gives it.
const std::string kMemoryNL = R"(<ph x="9"><![CDATA[<newline>]]></ph>)";

struct SFitCase
{
    const char* szName;
    bool bListing;
    // The unit's seg-source; the segment is its mrk 1, or the seg-source itself when it has none.
    std::string sSegSource;
    std::string sProposal;
    std::string sExpected;
};

const SFitCase kFitCases[] = {
    {"a gettext message's edge line feeds stay out of a sentence", false,
     "<mrk mtype=\"seg\" mid=\"1\">Copies files.</mrk>", "\nKopiert Dateien.\n", "Kopiert Dateien."},
    {"blanks of every kind at the ends go, those inside stay", false,
     "<mrk mtype=\"seg\" mid=\"1\">Copies  all\nfiles.</mrk>", " \t\n Kopiert  alle\nDateien. \n\n",
     "Kopiert  alle\nDateien."},
    {"an unsegmented text keeps as many edge blanks as its source has at that end", false, "Copies files.\n",
     "\n\nKopiert Dateien.\n\n", "Kopiert Dateien.\n"},
    {"the blanks beside a code at the ends are the code's business", false,
     "<mrk mtype=\"seg\" mid=\"1\">See " + NL(2) + "here.</mrk>", "Siehe " + kMemoryNL + "\nhier.\n",
     "Siehe " + NL(2) + "\nhier."},
    {"outside a listing a line feed is text", false, "<mrk mtype=\"seg\" mid=\"1\">Copies files.</mrk>",
     "Kopiert\nDateien.", "Kopiert\nDateien."},
    {"a listing's line feeds become its own line codes, without lines at its end", true,
     kPre + "<mrk mtype=\"seg\" mid=\"1\"># build" + NL(2) + "make all" + NL(3) + "    make install</mrk>" + NL(4) +
         kPreEnd,
     "# bauen\nmake all\n    make install\n\n", "# bauen" + NL(2) + "make all" + NL(3) + "    make install"},
    {"a carriage return and line feed, or either alone, is one line end", true,
     "<mrk mtype=\"seg\" mid=\"1\">a" + CR(2) + NL(3) + "b" + CR(4) + NL(5) + "c" + CR(6) + NL(7) + "d</mrk>",
     "A\r\nB\nC\rD", "A" + CR(2) + NL(3) + "B" + CR(4) + NL(5) + "C" + CR(6) + NL(7) + "D"},
    {"the memory's own line codes keep their ranks among the line feeds", true,
     "<mrk mtype=\"seg\" mid=\"1\">a" + NL(2) + "b" + NL(3) + "c</mrk>", "A" + kMemoryNL + "B\nC",
     "A" + NL(2) + "B" + NL(3) + "C"},
    {"a line beyond the source's lines joins the line before it", true,
     "<mrk mtype=\"seg\" mid=\"1\">a" + NL(2) + "b</mrk>", "A\nB\nC", "A" + NL(2) + "B C"},
    {"a listing's indentation and tabs stay as the memory wrote them", true,
     "<mrk mtype=\"seg\" mid=\"1\">all:" + NL(2) + "\tcc x.c</mrk>", "all:\n\tcc x.c", "all:" + NL(2) + "\tcc x.c"},
};

// A project with one unit for each case.
class CUnitProject
{
public:
    CUnitProject()
    {
        PrepareNewProjectDocument(&m_doc);
        InitXLIFFDTD(&m_doc, m_dtd, false);
    }

    // A unit holding sSegSource, a listing's when bListing; its segment.
    tcNode* Segment(const std::string& sSegSource, bool bListing)
    {
        m_pUnit = AllocateElementByIDHelper(m_dtd.m_pTransUnitElement->GetID(), &m_doc);
        if (bListing)
            tMarkListingUnit(m_pUnit, m_dtd.m_pTransUnitSpaceAttr);
        tcNode* pSegSource = AllocateElementByIDHelper(m_dtd.m_pSegSourceElement->GetID(), &m_doc);
        m_pUnit->AddChildOrdered(pSegSource);
        EXPECT_TRUE(pSegSource->ParseXML(wxString::FromUTF8(sSegSource), &m_doc, 0, 0));
        for (tcNode* pChild : pSegSource->GetChildren())
            if (pChild->IsElementNode() && pChild->GetElementName() == L"mrk")
                return pChild;
        return pSegSource;
    }
    // A target of the last unit holding sProposal.
    tcNode* Target(const std::string& sProposal)
    {
        tcNode* pTarget = AllocateElementByIDHelper(m_dtd.m_pTargetElement->GetID(), &m_doc);
        m_pUnit->AddChildOrdered(pTarget);
        EXPECT_TRUE(pTarget->ParseXML(wxString::FromUTF8(sProposal), &m_doc, 0, 0));
        return pTarget;
    }

    tcDocument m_doc;
    SXLIFFDTD m_dtd;
    tcNode* m_pUnit = nullptr;
};

TEST(ProposalShape, AProposalTakesTheSegmentsBlanksAndLines)
{
    for (const SFitCase& fitCase : kFitCases)
    {
        SCOPED_TRACE(fitCase.szName);
        CUnitProject project;
        const tcNode* pSegment = project.Segment(fitCase.sSegSource, fitCase.bListing);
        EXPECT_EQ(tIsListingSegment(pSegment), fitCase.bListing);
        tcNode* pTarget = project.Target(fitCase.sProposal);
        tFitProposal(&project.m_doc, pTarget, pSegment);
        EXPECT_EQ(U8(pTarget->GenerateXMLChildren(true, true)), fitCase.sExpected);
    }
}

// A listing reads with its blanks as written, line codes as line feeds; the codes' own markup, and an
// alt text in it, is no part of it, nor are the blanks around it.
TEST(ProposalShape, AListingReadsWithItsBlanksAsWritten)
{
    const struct
    {
        std::string sSegSource;
        const char* szReading;
    } aCases[] = {
        {"\n  make" + CR(2) + NL(3) + "    install\t\n", "make\n    install"},
        {R"(<ph id="2"><![CDATA[<img alt="]]><sub datatype="" ctype="">Icon</sub><![CDATA[">]]></ph>  ls)" + NL(3),
         "ls"},
        {"a" + kMemoryNL + "<ph x=\"4\"><![CDATA[<br>]]></ph>b", "a\n\nb"},
    };
    for (const auto& readCase : aCases)
    {
        SCOPED_TRACE(readCase.sSegSource);
        CUnitProject project;
        EXPECT_EQ(U8(tListingReading(project.Segment(readCase.sSegSource, true))), readCase.szReading);
    }
    // An alt text in a listing is no listing.
    CUnitProject project;
    const tcNode* pSegSource = project.Segment(
        R"(<ph id="2"><![CDATA[<img alt="]]><sub datatype="" ctype=""><mrk mid="1">Icon</mrk></sub><![CDATA[">]]></ph>)",
        true);
    EXPECT_TRUE(tIsListingSegment(pSegSource));
    const tcNode* pAlt = pSegSource->GetChild(0)->GetChild(1)->GetChild(0);
    ASSERT_EQ(pAlt->GetElementName(), L"mrk");
    EXPECT_FALSE(tIsListingSegment(pAlt));
}

// A memory file of the pairs (XML content of each seg), "en" to "de".
wxString MemoryOf(const std::vector<std::pair<std::string, std::string>>& aPairs)
{
    std::string sUnits;
    for (const auto& [sSource, sTarget] : aPairs)
        sUnits += "<tu><tuv xml:lang=\"en\"><seg>" + sSource + "</seg></tuv><tuv xml:lang=\"de\"><seg>" + sTarget +
                  "</seg></tuv></tu>\n";
    return WriteHomeFile("memory.tmx",
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tmx version=\"1.4\"><header "
                         "creationtool=\"t\" creationtoolversion=\"1\" segtype=\"sentence\" "
                         "o-tmf=\"none\" adminlang=\"en\" srclang=\"en\" datatype=\"plaintext\"/><body>\n" +
                             sUnits + "</body></tmx>\n");
}

class ProposalShapePreFill : public ::testing::Test
{
protected:
    void SetUp() override { Init_TMXImporter(); }

    // The document converted with the memory, pre-filled from 75: the file element, and the document
    // written in German.
    std::string PreFilled(const wxString& sMemory, const std::string& sName, const std::string& sDocument)
    {
        CVRMemDoc memory(sMemory);
        std::unique_ptr<tcConvertor> pConvertor = sName.ends_with(".txt")
                                                      ? AllocateConvertor_TXT(&m_project.Doc(), L"en")
                                                      : AllocateConvertor_HTML(&m_project.Doc(), L"en");
        m_pFile = m_project.Convert(*pConvertor, WriteHomeFile(sName, sDocument), nullptr, &memory, 75);
        EXPECT_TRUE(m_pFile);
        if (!m_pFile)
            return std::string();
        return m_project.Output(*pConvertor, m_pFile, L"de").value_or("<not written>");
    }

    // The match qualities the project stores, in order.
    std::vector<std::string> Qualities() const
    {
        std::vector<tcNode*> apProposals;
        m_pFile->FindDescendantsOfElementType(m_project.DTD().m_pAltTransElement->GetID(), apProposals);
        std::vector<std::string> asQualities;
        for (const tcNode* pProposal : apProposals)
            asQualities.push_back(U8(pProposal->GetAttributeS(m_project.DTD().m_pAltTransMatchQualityAttr)));
        return asQualities;
    }
    // How many units were pre-filled (the proposals hold targets too).
    size_t Targets() const
    {
        std::vector<tcNode*> apTargets;
        m_pFile->FindDescendantsOfElementType(m_project.DTD().m_pTargetElement->GetID(), apTargets);
        return std::count_if(apTargets.begin(), apTargets.end(),
                             [this](const tcNode* pTarget)
                             { return pTarget->GetParent()->GetElement() == m_project.DTD().m_pTransUnitElement; });
    }

    CConvertProject m_project;
    tcNode* m_pFile = nullptr;
};

// gettext messages begin or end with a line feed; a text document whose lines they fill gets no line
// of its own from them.
TEST_F(ProposalShapePreFill, AGettextMemoryFillsATextWithoutNewLines)
{
    const wxString sMemory = MemoryOf({{"\nCopies SOURCE to DEST.\n", "\nKopiert QUELLE nach ZIEL.\n"},
                                       {"Removes each FILE.\n", "Entfernt jede DATEI.\n"},
                                       {"\nPrints the version.", "\nGibt die Version aus."}});
    EXPECT_EQ(PreFilled(sMemory, "usage.txt", "Copies SOURCE to DEST.\nRemoves each FILE.\nPrints the version.\n"),
              "Kopiert QUELLE nach ZIEL.\nEntfernt jede DATEI.\nGibt die Version aus.\n");
    EXPECT_EQ(Targets(), 1u);
}

// A listing is filled only by the same listing, blanks as written; what fills it writes the page's own
// line breaks. A memory's target with plain line feeds and one at its end is such a listing too.
TEST_F(ProposalShapePreFill, AListingIsFilledOnlyByTheSameListingInItsOwnLines)
{
    const std::string kPage = "<p>Build it:</p>\n<pre># build\nmake all\n    make install\n</pre>\n";
    const std::string kLine = "<ph>&#10;</ph>";
    const std::string kTarget = "# bauen\nmake all\n    make install\n";
    const struct
    {
        const char* szName;
        std::string sMemorySource;
        std::vector<std::string> asQualities;
        std::string sPage;
    } aCases[] = {
        {"the same listing",
         "# build" + kLine + "make all" + kLine + "    make install",
         {"100"},
         "<p>Build it:</p>\n<pre># bauen\nmake all\n    make install\n</pre>\n"},
        {"indented with two spaces", "# build" + kLine + "make all" + kLine + "  make install", {"99"}, kPage},
        {"indented with a tab", "# build" + kLine + "make all" + kLine + "\tmake install", {"99"}, kPage},
        {"with blanks at a line's end", "# build  " + kLine + "make all" + kLine + "    make install", {"99"}, kPage},
    };
    for (const auto& listingCase : aCases)
    {
        SCOPED_TRACE(listingCase.szName);
        EXPECT_EQ(PreFilled(MemoryOf({{listingCase.sMemorySource, kTarget}}), "listing.html", kPage),
                  listingCase.sPage);
        EXPECT_EQ(Qualities(), listingCase.asQualities);
        EXPECT_EQ(Targets(), listingCase.asQualities.front() == "100" ? 1u : 0u);
    }
}

// A saved project's listing is still one when the project is opened again: a suggestion used there
// keeps its lines too.
TEST_F(ProposalShapePreFill, AListingIsOneStillInTheProjectOpenedAgain)
{
    PreFilled(MemoryOf({}), "listing.html", "<p>Run it:</p>\n<pre>make\n  make install\n</pre>\n");
    const wxString sSaved = HomePath("project.xlf");
    ASSERT_EQ(OutputXLIFF(&m_project.Doc(), nullptr, sSaved), 0);

    Init_XLIFFImporter();
    tcDocument reopened;
    reopened.CreateDoc(L"project");
    std::unique_ptr<tcIO> pIO = g_pIORegistry->AllocateIO(XLIFFImporterGUID());
    ASSERT_TRUE(pIO);
    pIO->AttachDoc(&reopened);
    ASSERT_TRUE(pIO->OpenDatasource(sSaved));
    int nProgress = 0;
    while (pIO->LoadDictionary(nProgress, nullptr) > 0)
    {
    }
    std::vector<tcNode*> apSegSources;
    reopened.GetDictionary()->FindDescendantsOfElementType(reopened.GetDTD()->FindElementByName(L"seg-source")->GetID(),
                                                           apSegSources);
    ASSERT_EQ(apSegSources.size(), 2u);
    EXPECT_FALSE(tIsListingSegment(apSegSources[0]));
    EXPECT_TRUE(tIsListingSegment(apSegSources[1]));
    EXPECT_EQ(U8(tListingReading(apSegSources[1])), "make\n  make install");
    Done_XLIFFImporter();
}
} // namespace
