// What a project keeps of the memory's proposals, seen where a translator meets them: the pre-filled
// targets and the suggestions pane of a real page, and old projects that kept every proposal.
#include "engine/Convertor_segment.h"
#include "engine/StoredMatches.h"
#include "engine/VRMemDoc.h"
#include "engine/VRMemDocManager.h"
#include "engine/VRProjectModel.h"
#include "engine/XLIFFDTD.h"
#include "tests/harness/TestFiles.h"
#include "tests/workspace/ProjectFixtures.h"
#include "varnak/include/tcDictionary.h"
#include "varnak/include/tcNode.h"
#include "workspace/SegmentXML.h"
#include "workspace/Suggestions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

std::string FixtureBytes(const std::string& sName)
{
    std::ifstream in(fs::path(LINTRADO_FIXTURES_DIR) / "proposals" / sName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
}

wxString DataPath(const std::string& sName)
{
    return wxString((fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "Data" / sName).wstring());
}

// What a segment shows the translator: its pre-filled target with state and qualifier, and the
// pane's rows ("score target") for a few of its settings.
std::string Shown(const SXLIFFDTD& dtd, const tcNode* pSegment)
{
    std::string sShown;
    const tcNode* pUnit = FindTransUnit(dtd, pSegment);
    const tcNode* pTarget = pUnit ? pUnit->GetNthChildOfElementType(dtd.m_pTargetElement->GetID(), 0) : nullptr;
    const int nMid = GetSegmentMid(dtd, pSegment);
    const tcNode* pFilled = pTarget && nMid != -1 ? FindTargetMrk(dtd, pTarget, nMid) : pTarget;
    if (pFilled)
    {
        const tcAttribute* pState = nMid != -1 ? dtd.m_pMrkStateAttr : dtd.m_pTargetStateAttr;
        const tcAttribute* pQualifier = nMid != -1 ? dtd.m_pMrkStateQualifierAttr : dtd.m_pTargetStateQualifierAttr;
        sShown += "target [" + pFilled->GetAttributeDisplayAsString(pState).utf8_string() + " " +
                  pFilled->GetAttributeDisplayAsString(pQualifier).utf8_string() + "] " +
                  pFilled->GenerateXMLChildren(true, true).utf8_string() + "\n";
    }
    // The unit's state sums up its segments'.
    if (pTarget && nMid != -1)
        sShown += "unit [" + pTarget->GetAttributeDisplayAsString(dtd.m_pTargetStateAttr).utf8_string() + " " +
                  pTarget->GetAttributeDisplayAsString(dtd.m_pTargetStateQualifierAttr).utf8_string() + "]\n";
    const struct
    {
        int nMinPercent;
        int nMaxCount;
    } kPaneSettings[] = {{30, 5}, {50, 10}, {60, 3}, {90, 1}};
    for (const auto& settings : kPaneSettings)
    {
        sShown += "pane " + std::to_string(settings.nMinPercent) + "/" + std::to_string(settings.nMaxCount) + ":";
        for (const SSuggestion& suggestion :
             CollectSuggestions(dtd, pSegment, settings.nMinPercent, settings.nMaxCount))
            sShown += " " + suggestion.sRating.utf8_string() + " " + suggestion.sTarget.utf8_string() + ";";
        sShown += "\n";
    }
    return sShown;
}

std::vector<std::string> ShownBySegment(VRProjectModel& model)
{
    std::vector<std::string> asShown;
    for (tcNode* pFile : model.GetFileNodes())
    {
        std::vector<tcNode*> apSegments;
        model.CollectFileSegments(pFile, false, apSegments);
        for (const tcNode* pSegment : apSegments)
            asShown.push_back(Shown(model.GetXLIFFDTD(), pSegment));
    }
    return asShown;
}

size_t CountProposals(VRProjectModel& model)
{
    std::vector<tcNode*> apAltTrans;
    model.GetRoot()->FindDescendantsOfElementType(model.GetXLIFFDTD().m_pAltTransElement->GetID(), apAltTrans);
    return apAltTrans.size();
}

class StoredProposals : public testing::Test
{
public:
    void TearDown() override { EXPECT_EQ(0u, m_manager.GetNumMemDocs()); }

    PageEnvironment m_environment;
    CVRMemDocManager m_manager;
};

// A real page against a memory of its own sentences, changed and unchanged, and of other pages of
// its manual: made into a project now, each segment shows what it showed in the project the
// program made before it kept only the best proposals (the golden file, which holds that project's
// proposals scoring 50 and more: the pane's rows compared start there).
TEST_F(StoredProposals, APrefilledPageShowsWhatItShowedWhenEveryProposalWasKept)
{
    const wxString sPage = WriteHomeFile("page.html", FixtureBytes("page.html"));
    const wxString sMemory = WriteHomeFile("memory.tmx", FixtureBytes("memory.tmx"));
    const wxString sGolden = WriteHomeFile("golden.xlf", FixtureBytes("golden.xlf"));

    // Inline codes are numbered process-wide; the golden project counted from the start.
    CSegmentTUChild::ResetIDCounterForTests();
    VRProjectModel made(&m_manager);
    wxArrayString asFiles, asLanguages;
    asFiles.push_back(sPage);
    asLanguages.push_back("en");
    made.CreateNew(DataPath("Default.srx"), sMemory, asFiles, asLanguages, "de", 60, nullptr);
    ASSERT_TRUE(made.Save(HomePath("made.xlf")));

    VRProjectModel golden(&m_manager);
    golden.Open(sGolden, m_manager.OpenMemDoc(sMemory), {});

    const std::vector<std::string> asMade = ShownBySegment(made);
    const std::vector<std::string> asGolden = ShownBySegment(golden);
    ASSERT_EQ(asMade.size(), asGolden.size());
    int nFilled = 0;
    for (size_t i = 0; i < asMade.size(); ++i)
    {
        EXPECT_EQ(asMade[i], asGolden[i]) << "segment " << i;
        nFilled += asGolden[i].rfind("target [needs-review-translation", 0) == 0 ? 1 : 0;
    }
    // The page exercises what it should: exact and fuzzy pre-fills, and proposals in French that the
    // old project held and the new one does not.
    EXPECT_GE(nFilled, 10);
    EXPECT_LT(CountProposals(made), CountProposals(golden));
    made.CloseMemory();
    golden.CloseMemory();
}

// One proposal of an old project, which kept up to 100 per segment from a score of 1.
std::string OldProposal(int nMid, int nScore, const std::string& sLanguage, const std::string& sTarget)
{
    return "<alt-trans mid=\"" + std::to_string(nMid) + "\" match-quality=\"" + std::to_string(nScore) +
           "\" xml:lang=\"" + sLanguage + "\"><source>Source " + std::to_string(nScore) + ".</source><target>" +
           sTarget + "</target></alt-trans>";
}

// A project saved before projects kept only the best proposals: two segments with 100 proposals
// each, every score from 1 to 100 once in a scrambled order, and besides them a French 100, and a
// second 96 after the first. It opens as it is, and saved and opened again it still shows the same
// best suggestions, in the same order.
TEST_F(StoredProposals, AnOldProjectWithAHundredProposalsASegmentOpensAndShowsTheBest)
{
    std::string sProposals;
    for (int nMid = 1; nMid <= 2; ++nMid)
    {
        for (int i = 0; i < 100; ++i)
        {
            const int nScore = (i * 37) % 100 + 1;
            sProposals += OldProposal(nMid, nScore, "de", "T" + std::to_string(nMid) + "-" + std::to_string(nScore));
            if (nScore == 96)
                sProposals += OldProposal(nMid, 100, "fr", "F" + std::to_string(nMid));
        }
        sProposals += OldProposal(nMid, 96, "de", "T" + std::to_string(nMid) + "-96b");
    }
    const std::string sUnit = "<trans-unit id=\"1\"><source>One. Two.</source><seg-source><mrk mtype=\"seg\" "
                              "mid=\"1\">One.</mrk> <mrk mtype=\"seg\" mid=\"2\">Two.</mrk></seg-source>" +
                              sProposals + "</trans-unit>";
    const wxString sMemory = WriteMemory();
    const wxString sOld = WriteHomeFile("old.xlf", ProjectXML("<body>" + sUnit + "</body>", sMemory.utf8_string()));

    // Best first; of the two 96s the later.
    const std::vector<std::vector<std::string>> aasExpected = {
        {"T1-100", "T1-99", "T1-98", "T1-97", "T1-96b"},
        {"T2-100", "T2-99", "T2-98", "T2-97", "T2-96b", "T2-96", "T2-95", "T2-94", "T2-93", "T2-92"},
    };
    const auto ExpectBest = [&](VRProjectModel& model, const char* szWhen)
    {
        std::vector<tcNode*> apSegments;
        model.CollectSegments(apSegments);
        ASSERT_EQ(apSegments.size(), 2u) << szWhen;
        const SSuggestionLimits defaults;
        const int anCounts[] = {defaults.nMaxCount, kSuggestionCountMax};
        for (size_t n = 0; n < 2; ++n)
        {
            std::vector<std::string> asTargets;
            for (const SSuggestion& suggestion :
                 CollectSuggestions(model.GetXLIFFDTD(), apSegments[n], defaults.nMinPercent, anCounts[n]))
                asTargets.push_back(suggestion.sTarget.utf8_string());
            EXPECT_EQ(asTargets, aasExpected[n]) << szWhen << ", segment " << n + 1;
        }
    };
    {
        VRProjectModel model(&m_manager);
        model.Open(sOld, nullptr, {});
        EXPECT_FALSE(model.IsChanged());
        EXPECT_EQ(CountProposals(model), 2u * 102u);
        ExpectBest(model, "opened");
        ASSERT_TRUE(model.Save(HomePath("again.xlf")));
        model.CloseMemory();
    }
    VRProjectModel again(&m_manager);
    again.Open(HomePath("again.xlf"), nullptr, {});
    ExpectBest(again, "saved and opened again");
    again.CloseMemory();
}
} // namespace
