// Project and memory files as other tools read them: valid to the schemas the program names, finished
// work marked as approved, notes where XLIFF has them, and all of it read back as it was.
#include "engine/VRMemDoc.h"
#include "engine/VRMemDocManager.h"
#include "engine/VRProjectModel.h"
#include "engine/Convertor_html.h"
#include "tests/harness/TempHome.h"
#include "tests/harness/TestFiles.h"
#include "tests/workspace/ProjectFixtures.h"
#include "varnak/include/kvLog.h"
#include "varnak/include/tRegex.h"
#include "varnak/include/tcAppContext.h"
#include "varnak/include/tTextFile.h"
#include "varnak/include/tcDTD.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcNode.h"
#include "engine/InlineCodes.h"
#include "engine/XLIFFDTD.h"
#include "workspace/SegmentXML.h"
#include "Shared/AppUtils_shared.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

namespace
{
namespace fs = std::filesystem;

fs::path Fixture(const std::string& sName)
{
    return fs::path(LINTRADO_FIXTURES_DIR) / sName;
}

// xmllint's verdict on a file: empty when it is valid, else what it said.
std::string Lint(const std::string& sOptions, const wxString& sPath)
{
    const std::string sOut = (TempHomeListener::Current() / "lint.txt").string();
    const std::string sCommand =
        "xmllint --nonet --noout " + sOptions + " '" + sPath.utf8_string() + "' >'" + sOut + "' 2>&1";
    const int nStatus = std::system(sCommand.c_str());
    return nStatus == 0 ? std::string() : tReadFileBytes(wxString::FromUTF8(sOut)).value_or("no output");
}

std::string LintXLIFF(const wxString& sPath)
{
    return Lint("--schema '" + Fixture("schemas/xliff-core-1.2-transitional.xsd").string() + "'", sPath);
}

std::string LintTMX(const wxString& sPath)
{
    return Lint("--dtdvalid '" + Fixture("schemas/tmx14.dtd").string() + "'", sPath);
}

// The units translate-toolkit's tag check flags in a project, as the file it writes them to; empty
// when it flags none (it then writes no file).
std::string PofilterXMLTags(const wxString& sPath)
{
    const std::string sOut = (TempHomeListener::Current() / "pofilter.xlf").string();
    std::filesystem::remove(sOut);
    const std::string sCommand =
        "pofilter --progress=none --test=xmltags '" + sPath.utf8_string() + "' '" + sOut + "' >'" + sOut + ".log' 2>&1";
    if (std::system(sCommand.c_str()) != 0)
        return "pofilter failed: " + tReadFileBytes(wxString::FromUTF8(sOut + ".log")).value_or("");
    const std::string sFlagged = tReadFileBytes(wxString::FromUTF8(sOut)).value_or("");
    return sFlagged.find("trans-unit") == std::string::npos ? std::string() : sFlagged;
}

// Sets the application's name while alive.
class CAppName
{
public:
    explicit CAppName(const wxString& sName) : m_sOld(g_sAppName) { g_sAppName = sName; }
    ~CAppName() { g_sAppName = m_sOld; }
    CAppName(const CAppName&) = delete;
    CAppName& operator=(const CAppName&) = delete;

private:
    wxString m_sOld;
};

class ProjectFilesTest : public testing::Test
{
public:
    ProjectFilesTest()
    {
        m_environment.Registry().Register(3, L"XML documents", L"*.xml", L"XML", 1.0f, AllocateConvertor_XML);
    }

    PageEnvironment m_environment;
    CVRMemDocManager m_manager;
};

void AddNote(VRProjectModel& model, tcNode* pSegment, const wxString& sText)
{
    tcNode* pNote = AllocateElementByIDHelper(model.GetXLIFFDTD().m_pNoteElement->GetID(), model.GetDocument());
    pSegment->AddChildOrdered(pNote);
    pNote->ParseXML(sText, model.GetDocument());
}

std::vector<tcNode*> Segments(const VRProjectModel& model, const tcNode* pFile)
{
    return CollectUnitSegments(model.GetXLIFFDTD(), pFile, true);
}

// Gives the segment a target that repeats its source (codes included) in the state given.
void Translate(VRProjectModel& model, tcNode* pSegment, const wxString& sState)
{
    const SXLIFFDTD& dtd = model.GetXLIFFDTD();
    tcDocument* pDoc = model.GetDocument();
    tcNode* pUnit = pSegment;
    while (pUnit && pUnit->GetElement() != dtd.m_pTransUnitElement)
        pUnit = pUnit->GetParent();
    ASSERT_TRUE(pUnit);
    tcNode* pTarget = pUnit->GetNthChildOfElementType(dtd.m_pTargetElement->GetID(), 0);
    if (!pTarget)
    {
        pTarget = AllocateElementByIDHelper(dtd.m_pTargetElement->GetID(), pDoc);
        pUnit->AddChildOrdered(pTarget);
    }
    const wxString sXML = pSegment->GenerateXMLChildren(true, true);
    if (pSegment->GetElement() == dtd.m_pMrkElement)
    {
        tcNode* pMrk = AllocateElementByIDHelper(dtd.m_pMrkElement->GetID(), pDoc);
        pTarget->AddChildLast(pMrk);
        pMrk->ParseXML(sXML, pDoc);
        pMrk->SetAttributeRawByString(dtd.m_pMrkMtypeAttr, L"seg");
        pMrk->SetAttributeRawByString(dtd.m_pMrkMidAttr, pSegment->GetAttributeRawAsString(dtd.m_pMrkMidAttr));
        // As the program keeps a state: the segment's own, and the unit's from its segments'.
        pMrk->SetAttributeDisplayByString(dtd.m_pMrkStateAttr, sState);
        UpdateUnitState(dtd, pDoc, pUnit);
        return;
    }
    pTarget->ParseXML(sXML, pDoc);
    pTarget->SetAttributeDisplayByString(dtd.m_pTargetStateAttr, sState);
}

// The notes of each segment, in segment order.
std::vector<wxString> SegmentNotes(const VRProjectModel& model)
{
    std::vector<wxString> asNotes;
    const int nNote = model.GetXLIFFDTD().m_pNoteElement->GetID();
    for (const tcNode* pFile : model.GetFileNodes())
        for (tcNode* pSegment : Segments(model, pFile))
            for (int i = 0; const tcNode* pNote = pSegment->GetNthChildOfElementType(nNote, i); ++i)
                asNotes.push_back(pNote->GenerateXMLChildren(true, true));
    return asNotes;
}

// Every unit's target as the program holds it (its whole XML), in document order.
std::vector<std::string> UnitTargets(const VRProjectModel& model)
{
    const SXLIFFDTD& dtd = model.GetXLIFFDTD();
    std::vector<std::string> asTargets;
    for (const tcNode* pFile : model.GetFileNodes())
    {
        std::vector<tcNode*> apUnits;
        pFile->FindDescendantsOfElementType(dtd.m_pTransUnitElement->GetID(), apUnits);
        for (const tcNode* pUnit : apUnits)
        {
            const tcNode* pTarget = pUnit->GetNthChildOfElementType(dtd.m_pTargetElement->GetID(), 0);
            asTargets.push_back(pTarget ? pTarget->GenerateXML(true, true).utf8_string() : std::string());
        }
    }
    return asTargets;
}

// Every file of the project written out in German, in order; sName tells the files apart.
std::vector<std::string> Outputs(VRProjectModel& model, const std::string& sName)
{
    std::vector<std::string> asOutputs;
    for (int i = 0; i < model.GetNumFiles(); ++i)
    {
        const wxString sOutput = HomePath(sName + "-" + std::to_string(i));
        EXPECT_TRUE(
            model.GetConvertor(i)->OutputTranslation(&model.GetXLIFFDTD(), sOutput, "de", model.GetFileNodes()[i]));
        asOutputs.push_back(tReadFileBytes(sOutput).value_or(""));
    }
    return asOutputs;
}

// The codes below pNode in document order, each as what it carries and its id.
void CollectCodeIds(const tcNode* pNode, std::vector<std::pair<wxString, wxString>>& aCodes)
{
    for (const tcNode* pChild : pNode->GetChildren())
    {
        if (tIsInlineCode(pChild))
        {
            wxString sMarkup;
            for (const tcNode* pPart : pChild->GetChildren())
                if (!pPart->GetElement())
                    sMarkup += pPart->GenerateXML(false, false);
            aCodes.emplace_back(sMarkup, pChild->GetAttributeSByName(L"id"));
        }
        CollectCodeIds(pChild, aCodes);
    }
}

// What breaks "one id per code" in a project: a seg-source whose codes are not its source's with
// their ids, a target code that is no code of its source with its id, a proposal's code whose id
// names a source code that carries other markup. Empty when nothing does.
std::vector<std::string> CodeIdFaults(const VRProjectModel& model)
{
    const SXLIFFDTD& dtd = model.GetXLIFFDTD();
    std::vector<std::string> asFaults;
    for (const tcNode* pFile : model.GetFileNodes())
    {
        std::vector<tcNode*> apUnits;
        pFile->FindDescendantsOfElementType(dtd.m_pTransUnitElement->GetID(), apUnits);
        for (const tcNode* pUnit : apUnits)
        {
            const std::string sUnit = "unit " + pUnit->GetAttributeSByName(L"id").utf8_string() + ": ";
            std::vector<std::pair<wxString, wxString>> aSource;
            for (const tcNode* pPart : pUnit->GetChildren())
            {
                std::vector<std::pair<wxString, wxString>> aCodes;
                CollectCodeIds(pPart, aCodes);
                const wxString sPart = pPart->GetElementName();
                if (sPart == L"source")
                    aSource = aCodes;
                else if (sPart == L"seg-source" && aCodes != aSource)
                    asFaults.push_back(sUnit + "seg-source");
                for (const auto& [sMarkup, sId] : aCodes)
                {
                    const std::string sCode =
                        sPart.utf8_string() + " " + sMarkup.utf8_string() + " id " + sId.utf8_string();
                    const bool bSourceCode =
                        std::find(aSource.begin(), aSource.end(), std::pair(sMarkup, sId)) != aSource.end();
                    // clang 14 cannot capture a structured binding.
                    const wxString sCodeId = sId;
                    const bool bNamesOne = std::any_of(aSource.begin(), aSource.end(),
                                                       [&](const auto& source) { return source.second == sCodeId; });
                    if (sId.empty() || (sPart == L"target" && !bSourceCode) ||
                        (sPart == L"alt-trans" && bNamesOne && !bSourceCode))
                        asFaults.push_back(sUnit + sCode);
                }
            }
        }
    }
    return asFaults;
}
} // namespace

TEST_F(ProjectFilesTest, SavedProjectsAreValidXLIFFAndReadBackAsTheyWere)
{
    ASSERT_EQ(std::system("xmllint --version >/dev/null 2>&1"), 0) << "xmllint (libxml2-utils) is needed";
    // The program names itself in every file's tool-id, which XLIFF wants described in the header.
    const CAppName name(L"Lintrado");
    wxArrayString asFiles, asLanguages;
    for (const char* szSource : {"convert/roundtrip/page.html", "convert/roundtrip/catalog.xml",
                                 "convert/roundtrip/notes.txt", "convert/subflow.html", "convert/page.html"})
    {
        asFiles.push_back(wxString(Fixture(szSource).wstring()));
        asLanguages.push_back("en");
    }
    const wxString sPath = HomePath("valid.xlf");
    std::vector<wxString> asNotes;
    {
        VRProjectModel model(&m_manager);
        model.CreateNew(WriteRules(), wxString(Fixture("convert/memory.tmx").wstring()), asFiles, asLanguages, "de", 50,
                        nullptr);
        ASSERT_EQ(5, model.GetNumFiles());
        // Translations of most segments, every unit of the first file final; notes on every other
        // segment; codes and sub-flows as imported.
        int n = 0;
        for (tcNode* pFile : model.GetFileNodes())
        {
            const bool bFirst = pFile == model.GetFileNodes().front();
            for (tcNode* pSegment : Segments(model, pFile))
            {
                if (bFirst || n % 3 != 1)
                    Translate(model, pSegment, bFirst || n % 3 == 0 ? "final" : "translated");
                ++n;
            }
        }
        n = 0;
        for (tcNode* pFile : model.GetFileNodes())
            for (tcNode* pSegment : Segments(model, pFile))
                if (n++ % 2 == 0)
                    AddNote(model, pSegment, wxString::Format("Check segment %d", n));
        asNotes = SegmentNotes(model);
        ASSERT_FALSE(asNotes.empty());
        ASSERT_TRUE(model.Save(sPath));
        EXPECT_EQ(SegmentNotes(model), asNotes) << "the notes stay with their segments in the program";
    }
    EXPECT_EQ(LintXLIFF(sPath), "");
    const std::string sSaved = tReadFileBytes(sPath).value_or("");
    for (const char* szOldForm : {"pos=\"begin\"", "pos=\"end\"", "ctype=\"\"", "datatype=\"\"", "tool-id=\"\""})
        EXPECT_EQ(sSaved.find(szOldForm), std::string::npos) << szOldForm;
    EXPECT_NE(sSaved.find("approved=\"yes\""), std::string::npos);

    // Opened again: the notes are back on their segments, and a second save writes the same bytes.
    {
        VRProjectModel model(&m_manager);
        model.Open(sPath, nullptr, {});
        EXPECT_EQ(SegmentNotes(model), asNotes);
        // Other tools count a unit as translated when it is approved: exactly the final ones are.
        const SXLIFFDTD& dtd = model.GetXLIFFDTD();
        const tcAttribute* pApproved = dtd.m_pTransUnitElement->FindAttributeByName(L"approved");
        ASSERT_TRUE(pApproved);
        int nFinal = 0;
        for (const tcNode* pFile : model.GetFileNodes())
        {
            std::vector<tcNode*> apUnits;
            pFile->FindDescendantsOfElementType(dtd.m_pTransUnitElement->GetID(), apUnits);
            for (const tcNode* pUnit : apUnits)
            {
                const tcNode* pTarget = pUnit->GetNthChildOfElementType(dtd.m_pTargetElement->GetID(), 0);
                const bool bFinal = pTarget && pTarget->GetAttributeDisplayAsString(dtd.m_pTargetStateAttr) == L"final";
                nFinal += bFinal ? 1 : 0;
                EXPECT_EQ(pUnit->GetAttributeS(pApproved), bFinal ? L"yes" : L"");
            }
        }
        EXPECT_GT(nFinal, 2);
        ASSERT_TRUE(model.Save(HomePath("again.xlf")));
    }
    EXPECT_EQ(tReadFileBytes(HomePath("again.xlf")).value_or("x"), sSaved);
}

// A project another tool went through: every unit has the same id and a reviewer approved a unit
// that is not final. Saved again, the units have ids of their own, the approval stays, and the file
// is valid XLIFF; where a code names the repeated id, the ids stay and the load says why.
TEST_F(ProjectFilesTest, APeersProjectSavesValidWithItsApproval)
{
    ASSERT_EQ(std::system("xmllint --version >/dev/null 2>&1"), 0) << "xmllint (libxml2-utils) is needed";
    const CAppName name(L"Lintrado");
    const wxString sOurs = HomePath("ours.xlf");
    {
        VRProjectModel model(&m_manager);
        wxArrayString asFiles, asLanguages;
        asFiles.push_back(wxString(Fixture("convert/roundtrip/page.html").wstring()));
        asLanguages.push_back("en");
        model.CreateNew(WriteRules(), wxString(Fixture("convert/memory.tmx").wstring()), asFiles, asLanguages, "de", 50,
                        nullptr);
        ASSERT_TRUE(model.Save(sOurs));
    }
    const std::string sSaved = tReadFileBytes(sOurs).value_or("");
    const std::regex unitId("(<trans-unit id=\")[^\"]*\"");
    ASSERT_GT(std::distance(std::sregex_iterator(sSaved.begin(), sSaved.end(), unitId), std::sregex_iterator()), 2);
    std::string sPeer = std::regex_replace(sSaved, unitId, "$1u\"");
    sPeer.replace(sPeer.find("<trans-unit id=\"u\"") + 18, 0, " approved=\"yes\"");
    std::string sReferred = sPeer;
    sReferred.replace(sReferred.rfind("</source>"), 0, "<x id=\"r1\" xid=\"u\"/>");

    const struct
    {
        const char* szName;
        std::string sBytes;
        bool bUnique;
    } cases[] = {{"peer.xlf", sPeer, true}, {"referred.xlf", sReferred, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szName);
        const wxString sPath = WriteHomeFile(c.szName, c.sBytes);
        tcLogCapture log;
        {
            VRProjectModel model(&m_manager);
            model.Open(sPath, nullptr, {});
            ASSERT_TRUE(model.Save(sPath));
        }
        EXPECT_EQ(log.Contains("which codes name in xid"), !c.bUnique);
        const std::string sAgain = tReadFileBytes(sPath).value_or("");
        std::set<std::string> asIds;
        size_t nUnits = 0;
        for (auto it = std::sregex_iterator(sAgain.begin(), sAgain.end(), unitId); it != std::sregex_iterator(); ++it)
        {
            asIds.insert(it->str());
            ++nUnits;
        }
        EXPECT_EQ(asIds.size() == nUnits, c.bUnique) << sAgain;
        EXPECT_NE(sAgain.find("approved=\"yes\""), std::string::npos) << "the reviewer's approval stays";
        if (c.bUnique)
        {
            EXPECT_EQ(LintXLIFF(sPath), "");
        }
    }
}

// Memories hold codes and line breaks in the form TMX 1.4 defines, and read back into the form a
// target takes them in; memories written before in the program's own form still read the same.
TEST_F(ProjectFilesTest, SavedMemoriesAreValidTMXAndReadBackAsTheyWere)
{
    ASSERT_EQ(std::system("xmllint --version >/dev/null 2>&1"), 0) << "xmllint (libxml2-utils) is needed";
    struct Pair
    {
        const char* szSource;
        const char* szTarget;
        const char* szReadBack = nullptr; // the target as a saved memory gives it, when it differs
    };
    const Pair aPairs[] = {
        // Read back, codes keep what TMX gives them; a project takes a pair's id from its "i".
        {"Press <bpt id=\"3\" ctype=\"x-Bold\"><![CDATA[<b>]]></bpt>Start<ept id=\"3\" "
         "ctype=\"x-Bold\"><![CDATA[</b>]]></ept> now.",
         "Dr\u00fccken Sie <bpt id=\"3\" ctype=\"x-Bold\"><![CDATA[<b>]]></bpt>Start<ept id=\"3\" "
         "ctype=\"x-Bold\"><![CDATA[</b>]]></ept>.",
         "Dr\u00fccken Sie <bpt i=\"3\" type=\"x-Bold\"><![CDATA[<b>]]></bpt>Start<ept "
         "i=\"3\"><![CDATA[</b>]]></ept>."},
        {"First line<ph><![CDATA[<newline>]]></ph>second line.",
         "Erste Zeile<ph><![CDATA[<newline>]]></ph>zweite Zeile."},
        // Line breaks and tabs as text (a peer memory's segs hold them so) stay without xml:space.
        {"Column\tone\nand two.", "Spalte\teins\nund zwei."},
        {"Carriage&#13;\nreturn.", "Wagen&#13;\nr\u00fccklauf."},
        // Nor for the id and ctype of an older tool's unknown tag, which has no type either.
        {"Old <ut id=\"5\" ctype=\"x-Style\">{\\b}</ut>style.", "Alter <ut id=\"5\" ctype=\"x-Style\">{\\b}</ut>Stil.",
         "Alter <ut>{\\b}</ut>Stil."},
        // TMX has no place for the id of an it; a project gives it one again when it is used.
        {"Open <it pos=\"begin\" id=\"4\" ctype=\"x-Italic\"><![CDATA[<i>]]></it>here.",
         "Hier <it pos=\"begin\" id=\"4\" ctype=\"x-Italic\"><![CDATA[<i>]]></it>\u00f6ffnen.",
         "Hier <it pos=\"begin\" type=\"x-Italic\"><![CDATA[<i>]]></it>\u00f6ffnen."},
    };
    const wxString sPath = HomePath("codes.tmx");
    {
        CVRMemDoc memory{wxString()};
        for (const Pair& pair : aPairs)
            memory.AddTranslation(wxString::FromUTF8(pair.szSource), wxString::FromUTF8(pair.szTarget), "en", "de");
        ASSERT_TRUE(memory.SaveAs(sPath));
        // What stays in the program is its own form.
        const std::vector<CVRMemDocMatch> matches =
            memory.LookupTranslations(wxString::FromUTF8(aPairs[0].szSource), "en");
        ASSERT_FALSE(matches.empty());
        EXPECT_EQ(matches[0].m_sTarget.utf8_string(), aPairs[0].szTarget);
    }
    EXPECT_EQ(LintTMX(sPath), "");
    const std::string sSaved = tReadFileBytes(sPath).value_or("");
    EXPECT_EQ(sSaved.find("newline"), std::string::npos) << sSaved;
    EXPECT_EQ(sSaved.find("ctype"), std::string::npos) << sSaved;
    EXPECT_EQ(sSaved.find("xml:space"), std::string::npos) << sSaved;
    EXPECT_NE(sSaved.find("<bpt i=\"3\""), std::string::npos) << sSaved;

    // Read back, every pair is found with its target as it was added; a memory in the old form too.
    const std::string sOld = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><tmx version=\"1.4\"><header/><body><tu>"
                             "<tuv xml:lang=\"en\"><seg>" +
                             std::string(aPairs[0].szSource) +
                             "</seg></tuv>"
                             "<tuv xml:lang=\"de\"><seg>" +
                             std::string(aPairs[0].szTarget) + "</seg></tuv></tu></body></tmx>";
    const wxString sOldPath = WriteHomeFile("old.tmx", sOld);
    for (const wxString& sFile : {sPath, sOldPath})
    {
        SCOPED_TRACE(sFile.utf8_string());
        CVRMemDoc memory(sFile);
        for (const Pair& pair : aPairs)
        {
            if (sFile == sOldPath && &pair != &aPairs[0])
                break;
            // Matches come in text order: the best is the pair itself.
            const std::vector<CVRMemDocMatch> matches =
                memory.LookupTranslations(wxString::FromUTF8(pair.szSource), "en");
            const auto best = std::max_element(matches.begin(), matches.end(),
                                               [](const auto& a, const auto& b) { return a.m_nScore < b.m_nScore; });
            ASSERT_NE(best, matches.end()) << pair.szSource;
            EXPECT_EQ(best->m_nScore, 100);
            EXPECT_EQ(best->m_sTarget.utf8_string(),
                      sFile == sPath && pair.szReadBack ? pair.szReadBack : pair.szTarget);
        }
    }
}

// A page made into a project, one sentence typed and confirmed, saved: each code has one id in
// source, seg-source, target and the memory's proposals, and the file is valid XLIFF.
TEST_F(ProjectFilesTest, ASavedProjectGivesEachCodeOneId)
{
    ASSERT_EQ(std::system("xmllint --version >/dev/null 2>&1"), 0) << "xmllint (libxml2-utils) is needed";
    const wxString sPage = WriteHomeFile(
        "start.html", "<html><body><p>Press <b>the red button</b> <img src=\"go.png\"> now. Then wait for the beep."
                      "</p></body></html>\n");
    // The memory numbers its codes its own way: its pair is "1", which is another code in the project.
    const wxString sMemory = WriteHomeFile(
        "start.tmx",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><tmx version=\"1.4\"><header creationtool=\"t\" "
        "creationtoolversion=\"1\" segtype=\"sentence\" o-tmf=\"none\" adminlang=\"en\" srclang=\"en\" "
        "datatype=\"html\"/><body><tu><tuv xml:lang=\"en\"><seg>Press <bpt i=\"1\">&lt;b&gt;</bpt>the red "
        "button<ept i=\"1\">&lt;/b&gt;</ept> <ph x=\"2\">&lt;img src=\"go.png\"&gt;</ph> soon.</seg></tuv>"
        "<tuv xml:lang=\"de\"><seg>Dr\u00fccken Sie bald <bpt i=\"1\">&lt;b&gt;</bpt>den roten Knopf<ept "
        "i=\"1\">&lt;/b&gt;</ept> <ph x=\"2\">&lt;img src=\"go.png\"&gt;</ph>.</seg></tuv></tu></body></tmx>");
    const wxString sPath = HomePath("start.xlf");
    {
        VRProjectModel model(&m_manager);
        wxArrayString asFiles, asLanguages;
        asFiles.push_back(sPage);
        asLanguages.push_back("en");
        model.CreateNew(WriteRules(), sMemory, asFiles, asLanguages, "de", -1, nullptr);
        ASSERT_EQ(model.GetNumFiles(), 1);
        const std::vector<tcNode*> apSegments = Segments(model, model.GetFileNodes()[0]);
        const auto itFirst = std::find_if(apSegments.begin(), apSegments.end(),
                                          [](const tcNode* pSegment)
                                          { return GenerateSegmentXML(pSegment).Contains("the red button"); });
        ASSERT_NE(itFirst, apSegments.end());
        tcNode* pSegment = *itFirst;
        // The translator keeps the codes and changes the words around them.
        wxString sTyped = GenerateSegmentXML(pSegment);
        ASSERT_TRUE(sTyped.Contains("<ph id=")) << sTyped;
        sTyped.Replace("Press ", wxString::FromUTF8("Dr\u00fccken Sie jetzt "));
        sTyped.Replace("the red button", "den roten Knopf");
        sTyped.Replace(" now. ", ". ");
        const SXLIFFDTD& dtd = model.GetXLIFFDTD();
        const STargetCommit commit = CommitTargetXML(dtd, model.GetDocument(), pSegment, sTyped);
        ASSERT_TRUE(commit.pDestination);
        EXPECT_FALSE(commit.bStoredAsText);
        const SSegmentStateSlot slot = FindSegmentStateSlot(dtd, pSegment);
        ASSERT_TRUE(slot.pNode && slot.pState);
        slot.pNode->SetAttributeS(slot.pState, "final");
        UpdateUnitState(dtd, model.GetDocument(), FindTransUnit(dtd, pSegment));
        ASSERT_TRUE(model.Save(sPath));
    }
    EXPECT_EQ(LintXLIFF(sPath), "");
    const std::string sSaved = tReadFileBytes(sPath).value_or("");
    EXPECT_NE(sSaved.find("<alt-trans"), std::string::npos) << "the memory's proposal is in the project";
    EXPECT_NE(sSaved.find("den roten Knopf"), std::string::npos) << "the typed target is in the project";

    VRProjectModel model(&m_manager);
    model.Open(sPath, nullptr, {});
    EXPECT_EQ(CodeIdFaults(model), std::vector<std::string>()) << sSaved;
    ASSERT_TRUE(model.Save(HomePath("again.xlf")));
    EXPECT_EQ(tReadFileBytes(HomePath("again.xlf")).value_or("x"), sSaved);
}

// A project an earlier version saved (each occurrence of a code numbered anew, a proposal's codes
// numbered as the memory had them) opens as it was, and its next save gives each code one id.
TEST_F(ProjectFilesTest, AProjectSavedBeforeOpensAndItsNextSaveGivesEachCodeOneId)
{
    ASSERT_EQ(std::system("xmllint --version >/dev/null 2>&1"), 0) << "xmllint (libxml2-utils) is needed";
    const std::string sOld = tReadFileBytes(wxString(Fixture("xliff/saved-before.xlf").wstring())).value_or("");
    ASSERT_FALSE(sOld.empty());
    const wxString sOldPath = WriteHomeFile("saved-before.xlf", sOld);
    const wxString sPath = HomePath("saved-now.xlf");
    std::vector<wxString> asSegments;
    {
        // The fixture names no memory: the program asks for one.
        VRProjectModel model(&m_manager);
        wxString sError;
        model.Open(sOldPath, m_manager.OpenMemDoc(WriteMemory(), &sError), {});
        ASSERT_EQ(model.GetNumFiles(), 1);
        EXPECT_FALSE(CodeIdFaults(model).empty()) << "the fixture shows the fault";
        for (const tcNode* pSegment : Segments(model, model.GetFileNodes()[0]))
            asSegments.push_back(GenerateSegmentXML(pSegment));
        EXPECT_EQ(asSegments.size(), 4u);
        ASSERT_TRUE(model.Save(sPath));
    }
    EXPECT_EQ(LintXLIFF(sPath), "");
    const std::string sSaved = tReadFileBytes(sPath).value_or("");

    VRProjectModel model(&m_manager);
    model.Open(sPath, nullptr, {});
    EXPECT_EQ(CodeIdFaults(model), std::vector<std::string>()) << sSaved;
    std::vector<wxString> asNow;
    for (const tcNode* pSegment : Segments(model, model.GetFileNodes()[0]))
        asNow.push_back(GenerateSegmentXML(pSegment));
    ASSERT_EQ(asNow.size(), asSegments.size());
    // Only ids changed: the same segments, the same codes, the same text.
    for (size_t i = 0; i < asNow.size(); ++i)
    {
        const auto withoutIds = [](const wxString& s) { return tRegReplace(s, " id=\"[^\"]*\"", wxString(), true); };
        EXPECT_EQ(withoutIds(asNow[i]).utf8_string(), withoutIds(asSegments[i]).utf8_string());
    }
    ASSERT_TRUE(model.Save(HomePath("again.xlf")));
    EXPECT_EQ(tReadFileBytes(HomePath("again.xlf")).value_or("x"), sSaved);
}

// A project with every target equal to its source, as a peer reads it: each target holds the codes
// that stand around its sentences (a block's tags, an image before the sentence or alone in its
// paragraph, a line break between sentences), so translate-toolkit finds the source's tags in it,
// and the file is valid XLIFF. Opened again, the program sees the targets it saved, and output
// writes each source as it was.
TEST_F(ProjectFilesTest, SavedTargetsCarryTheirUnitsEdgeCodes)
{
    ASSERT_EQ(std::system("xmllint --version >/dev/null 2>&1"), 0) << "xmllint (libxml2-utils) is needed";
    ASSERT_EQ(std::system("pofilter --version >/dev/null 2>&1"), 0) << "pofilter (translate-toolkit) is needed";
    const CAppName name(L"Lintrado");
    const std::string sPage = "<html><body>\n<h1><a name=\"top\"></a>Getting started</h1>\n"
                              "<p>Press <b>the red button</b> now.  Then wait for the beep.</p>\n"
                              "<p><b>Press the red button.</b></p>\n"
                              "<p><img src=\"logo.png\" alt=\"The logo\"></p>\n"
                              "<p><img src=\"door.png\" alt=\"Door.\"> Close the door.<br>\nOpen it.</p>\n"
                              "<ul><li>One item.</li><li>Two <i>items</i>.</li></ul>\n</body></html>\n";
    wxArrayString asFiles, asLanguages;
    asFiles.push_back(WriteHomeFile("edges.html", sPage));
    for (const char* szSource : {"convert/roundtrip/page.html", "convert/roundtrip/catalog.xml",
                                 "convert/roundtrip/notes.txt", "convert/subflow.html"})
        asFiles.push_back(wxString(Fixture(szSource).wstring()));
    asLanguages.assign(asFiles.size(), "en");
    const wxString sPath = HomePath("edges.xlf");
    std::vector<std::string> asTargets;
    std::vector<std::string> asOutputs;
    {
        VRProjectModel model(&m_manager);
        model.CreateNew(WriteRules(), wxString(Fixture("convert/memory.tmx").wstring()), asFiles, asLanguages, "de", -1,
                        nullptr);
        ASSERT_EQ(model.GetNumFiles(), static_cast<int>(asFiles.size()));
        const SXLIFFDTD& dtd = model.GetXLIFFDTD();
        const auto translate = [&](bool bAltTexts)
        {
            for (const tcNode* pFile : model.GetFileNodes())
            {
                for (tcNode* pSegment : Segments(model, pFile))
                {
                    if (bAltTexts == (pSegment->GetParent()->GetElementName() == L"sub"))
                    {
                        ASSERT_TRUE(CommitTargetXML(dtd, model.GetDocument(), pSegment, GenerateSegmentXML(pSegment))
                                        .pDestination);
                    }
                }
            }
        };
        // The alt texts untranslated first: the images' codes in the targets hold no words of theirs.
        translate(false);
        ASSERT_TRUE(model.Save(HomePath("partly.xlf")));
        EXPECT_EQ(LintXLIFF(HomePath("partly.xlf")), "");
        translate(true);
        // The first save gives the codes their valid form; the second must change nothing more.
        ASSERT_TRUE(model.Save(sPath));
        asTargets = UnitTargets(model);
        ASSERT_TRUE(model.Save(sPath));
        EXPECT_EQ(UnitTargets(model), asTargets) << "saving leaves the targets as they were";
        asOutputs = Outputs(model, "before");
    }
    const std::string sSaved = tReadFileBytes(sPath).value_or("");
    EXPECT_EQ(LintXLIFF(sPath), "");
    EXPECT_EQ(PofilterXMLTags(sPath), "") << sSaved;

    VRProjectModel model(&m_manager);
    model.Open(sPath, nullptr, {});
    EXPECT_EQ(UnitTargets(model), asTargets);
    ASSERT_TRUE(model.Save(HomePath("again.xlf")));
    EXPECT_EQ(tReadFileBytes(HomePath("again.xlf")).value_or("x"), sSaved);
    EXPECT_EQ(Outputs(model, "after"), asOutputs);
    ASSERT_FALSE(asOutputs.empty());
    EXPECT_EQ(asOutputs[0], sPage);
}
