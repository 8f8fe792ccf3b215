// Which memory proposals a segment shows, and where a project keeps the two limits.
#include "workspace/Suggestions.h"

#include "Shared/Options.h"
#include "engine/XLIFFDTD.h"
#include "tests/harness/TestFiles.h"
#include "tests/platform/WxConsoleApp.h"
#include "tests/workspace/PaneTestSupport.h"
#include "varnak/include/tcDictionary.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcIO.h"
#include "varnak/include/tcNode.h"

#include <gtest/gtest.h>
#include <wx/confbase.h>

#include <string>
#include <vector>

namespace
{
// Flattens each suggestion's rating string to UTF-8 in the order CollectSuggestions returned them,
// so one EXPECT_EQ checks both which proposals were kept and how they rank; a proposal with no
// quality attribute shows as "".
std::vector<std::string> Ratings(const std::vector<SSuggestion>& aSuggestions)
{
    std::vector<std::string> asRatings;
    for (const SSuggestion& suggestion : aSuggestions)
        asRatings.push_back(suggestion.sRating.utf8_string());
    return asRatings;
}

// Same as Ratings but over the target text, so a proposal without a target element shows as "".
std::vector<std::string> Targets(const std::vector<SSuggestion>& aSuggestions)
{
    std::vector<std::string> asTargets;
    for (const SSuggestion& suggestion : aSuggestions)
        asTargets.push_back(suggestion.sTarget.utf8_string());
    return asTargets;
}

// Segment 2 of the fixture's unit 2 has six proposals (40, 95, none, 25, 80, "85%", in that order);
// segment 1 has one (100).
TEST(Suggestions, FilterKeepsTheBestWithinTheLimits)
{
    PaneProject project;
    ASSERT_TRUE(project.IsLoaded());
    // Segments(0) lists the fixture's segments across its units in document order, so index 2 is
    // the six-proposal segment named above.
    const std::vector<tcNode*> apSegments = project.Segments(0);
    ASSERT_GE(apSegments.size(), 3u);
    const tcNode* pSegment = apSegments[2];

    // Each case gives the minimum percent, the maximum count, and the ratings expected in display
    // order.
    const struct
    {
        int nMin;
        int nMax;
        std::vector<std::string> asRatings;
    } cases[] = {
        {30, 5, {"95", "80", "40", "85%", ""}},
        {30, 2, {"95", "80"}},
        {1, 100, {"95", "80", "40", "25", "85%", ""}},
        // No integer quality always passes, and ranks last: the later one first.
        {96, 5, {"85%", ""}},
        {30, 4, {"95", "80", "40", "85%"}},
        {100, 1, {"85%"}},
    };
    for (const auto& c : cases)
    {
        // Labels any failure inside this iteration with the limits, for example "30/5".
        SCOPED_TRACE(testing::Message() << c.nMin << "/" << c.nMax);
        EXPECT_EQ(Ratings(CollectSuggestions(project.DTD(), pSegment, c.nMin, c.nMax)), c.asRatings);
    }

    // Runs the 30/5 case again to look past the rating at the other fields of the best and the
    // fourth entry.
    const std::vector<SSuggestion> aBest = CollectSuggestions(project.DTD(), pSegment, 30, 5);
    ASSERT_FALSE(aBest.empty());
    EXPECT_EQ(aBest[0].nScore, 95);
    EXPECT_EQ(aBest[0].sSource, "Two.");
    EXPECT_EQ(aBest[0].sTarget, "Zwei.");
    // pTarget points at the proposal's target element, whose child XML is the same text as
    // sTarget.
    ASSERT_TRUE(aBest[0].pTarget);
    EXPECT_EQ(aBest[0].pTarget->GenerateXMLChildren(), "Zwei.");
    // Entry 3 is "85%": a rating that is not a plain integer is read as score -1, which ranks it
    // with the proposals that have none.
    EXPECT_EQ(aBest[3].nScore, -1);
}

TEST(Suggestions, SegmentsSeeOnlyTheProposalsWithTheirMid)
{
    PaneProject project;
    ASSERT_TRUE(project.IsLoaded());
    const std::vector<tcNode*> apSegments = project.Segments(0);
    // The fixture must hold exactly ten segments, or the indices in the cases below point
    // elsewhere.
    ASSERT_EQ(apSegments.size(), 10u);
    const struct
    {
        int nSegment;
        std::vector<std::string> asTargets;
    } cases[] = {
        // An unsegmented unit shows all of its proposals.
        {0, {"Willkommen im Buch"}},
        {1, {"Eins."}},
        {3, {}},
        // A sub-flow segment finds its unit through the sub.
        {6, {"Firmenlogo"}},
        {7, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nSegment);
        EXPECT_EQ(Targets(CollectSuggestions(project.DTD(), apSegments[static_cast<size_t>(c.nSegment)], 1, 100)),
                  c.asTargets);
    }
    // A null segment yields an empty list rather than failing.
    EXPECT_TRUE(CollectSuggestions(project.DTD(), nullptr, 1, 100).empty());
}

TEST(Suggestions, EqualScoresShowTheLaterFirstAndDropTheEarlierFirst)
{
    tcDocument doc;
    tcDictionary* pRoot = PrepareNewProjectDocument(&doc);
    ASSERT_TRUE(pRoot);
    SXLIFFDTD dtd;
    // The DTD's element IDs are needed below to find the source element among the parsed nodes.
    InitXLIFFDTD(&doc, dtd, false);
    tcNode* pXliff = pRoot->GetChild(0);
    ASSERT_TRUE(pXliff->ParseXML(
        "<file original=\"a.txt\" source-language=\"en\" target-language=\"de\" datatype=\"plaintext\"><body>"
        "<trans-unit id=\"1\"><source>x</source>"
        "<alt-trans match-quality=\"80\"><source>A</source><target>a</target></alt-trans>"
        "<alt-trans match-quality=\"90\"><source>B</source><target>b</target></alt-trans>"
        "<alt-trans match-quality=\"80\"><source>C</source><target>c</target></alt-trans>"
        "<alt-trans match-quality=\"80\"><source>D</source><target>d</target></alt-trans>"
        "<alt-trans match-quality=\"95\"><source>E</source></alt-trans>"
        "</trans-unit></body></file>",
        &doc));
    std::vector<tcNode*> apSources;
    // The only source outside the alt-trans elements is searched for first, so apSources[0] is
    // taken as the unit's own segment.
    pXliff->FindDescendantsOfElementType(dtd.m_pSourceElement->GetID(), apSources);
    ASSERT_FALSE(apSources.empty());
    const tcNode* pSegment = apSources[0];

    // Limit 10: b (90) leads; the three 80s follow latest first, d, c, a; E comes last with "",
    // although it is rated 95, because it has no target.
    EXPECT_EQ(Targets(CollectSuggestions(dtd, pSegment, 1, 10)), (std::vector<std::string>{"b", "d", "c", "a", ""}));
    // Over the limit the earliest of the lowest goes first.
    EXPECT_EQ(Targets(CollectSuggestions(dtd, pSegment, 1, 3)), (std::vector<std::string>{"b", "d", "c"}));
    // A proposal without target has no quality to read.
    const std::vector<SSuggestion> aAll = CollectSuggestions(dtd, pSegment, 1, 10);
    EXPECT_EQ(aAll.back().sSource, "E");
    EXPECT_EQ(aAll.back().nScore, -1);
    EXPECT_EQ(aAll.back().pTarget, nullptr);
}

TEST(Suggestions, OnlyTheTargetLanguageAndItsRegionalVariantsAreOffered)
{
    // Each case sets the file's target-language and lists the target texts expected in the order
    // shown.
    const struct
    {
        const char* szTargetLanguage;
        std::vector<std::string> asTargets;
    } cases[] = {
        {"de-DE", {"de-DE", "de", "none"}},
        {"DE", {"de-DE", "de-AT", "de", "none"}},
        {"de_at", {"de-AT", "de", "none"}},
        {"fr-FR", {"fr-FR", "none"}},
        {"en-GB", {"en-GB", "none"}},
        // A file that states no target language cannot tell: everything is offered.
        {"", {"de-DE", "de-AT", "de", "fr-FR", "it-IT", "en-GB", "en-US", "none"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szTargetLanguage);
        tcDocument doc;
        tcDictionary* pRoot = PrepareNewProjectDocument(&doc);
        ASSERT_TRUE(pRoot);
        SXLIFFDTD dtd;
        InitXLIFFDTD(&doc, dtd, false);
        // Each target text is the proposal's own language tag, so the Targets list shows directly
        // which tags passed.
        std::string sUnit = "<trans-unit id=\"1\"><source>Press Enter.</source>";
        // Equal scores: the later shows first, so the list reads in reverse of this one.
        for (const char* szLanguage : {"none", "en-US", "en-GB", "it-IT", "fr-FR", "de", "de-AT", "de-DE"})
        {
            // All eight proposals score 100, so the order comes only from their position; "none"
            // gets no xml:lang attribute at all.
            sUnit += std::string("<alt-trans match-quality=\"100\"") +
                     (std::string(szLanguage) == "none" ? "" : std::string(" xml:lang=\"") + szLanguage + "\"") +
                     "><source>Press Enter.</source><target>" + szLanguage + "</target></alt-trans>";
        }
        // An empty language leaves out the target-language attribute entirely rather than writing
        // it empty.
        const std::string sTargetAttr =
            *c.szTargetLanguage ? std::string(" target-language=\"") + c.szTargetLanguage + "\"" : std::string();
        ASSERT_TRUE(pRoot->GetChild(0)->ParseXML(
            wxString::FromUTF8("<file original=\"a.txt\" source-language=\"en-US\"" + sTargetAttr +
                               " datatype=\"plaintext\"><body>" + sUnit + "</trans-unit></body></file>"),
            &doc));
        std::vector<tcNode*> apSources;
        pRoot->FindDescendantsOfElementType(dtd.m_pSourceElement->GetID(), apSources);
        ASSERT_FALSE(apSources.empty());
        EXPECT_EQ(Targets(CollectSuggestions(dtd, apSources[0], 1, 100)), c.asTargets);
    }
}

// A handler that names a project file and reads nothing.
class NamedIO : public tcIO
{
public:
    explicit NamedIO(const wxString& sPath) : m_sPath(sPath) {}
    // The suggestion-limit functions take the project file path from here; the handler is never
    // asked to read.
    wxString GetDatasource() const override { return m_sPath; }

private:
    wxString m_sPath;
};

class SuggestionSettings : public ::testing::Test
{
protected:
    // Every test gets the global config store opened on the same file, and TearDown releases it
    // again.
    void SetUp() override { OpenStore(); }
    void TearDown() override { tDeleteConfigStore(); }
    // The fixed path lets a test release the store and reopen it to see what was persisted to the
    // file.
    static wxString StoreFile() { return HomePath("Lintrado.conf"); }
    static void OpenStore() { tCreateConfigStore(StoreFile(), wxString()); }
};

TEST_F(SuggestionSettings, GroupIsThePathWithSeparatorsReplaced)
{
    // Both '/' and '\\' become '_' under /Settings/Documents, while ':' is kept; a path that is
    // empty gives no group.
    EXPECT_EQ(SuggestionSettingsGroup(L"/home/u/p.xlf"), "/Settings/Documents/_home_u_p.xlf");
    EXPECT_EQ(SuggestionSettingsGroup(L"C:\\Work\\p.xlf"), "/Settings/Documents/C:_Work_p.xlf");
    EXPECT_EQ(SuggestionSettingsGroup(wxString()), "");
}

TEST_F(SuggestionSettings, LimitsAreKeptPerProjectFile)
{
    const NamedIO first(L"/home/u/first.xlf");
    const NamedIO second(L"/home/u/second.xlf");
    // Returns true once both values have been written under the first file's group.
    ASSERT_TRUE(WriteSuggestionLimits(&first, {70, 7}));

    // The next run reads them back for the same file only.
    tDeleteConfigStore();
    // Reopening from the file shows the values were written to disk, not only held by the open
    // store.
    OpenStore();
    const SSuggestionLimits read = ReadSuggestionLimits(&first);
    EXPECT_EQ(read.nMinPercent, 70);
    EXPECT_EQ(read.nMaxCount, 7);
    const SSuggestionLimits other = ReadSuggestionLimits(&second);
    // A file with nothing stored gets the defaults: kStoredMatchFloor and 5.
    EXPECT_EQ(other.nMinPercent, kStoredMatchFloor);
    EXPECT_EQ(other.nMaxCount, 5);
    // The store's current group is left alone.
    EXPECT_EQ(g_pConfig->GetPath(), "");
}

TEST_F(SuggestionSettings, StoredValuesOutsideTheRangeAreClamped)
{
    const NamedIO project(L"/p.xlf");
    // Raw values written straight into the store, then the values ReadSuggestionLimits should
    // return for them.
    const struct
    {
        long nPercent;
        long nLimit;
        int nReadPercent;
        int nReadLimit;
    } cases[] = {
        {0, 500, kStoredMatchFloor, kSuggestionCountMax},
        {-3, 1000, kStoredMatchFloor, kSuggestionCountMax},
        {101, 0, 100, 1},
        {100, 100, 100, kSuggestionCountMax},
        // A minimum and a count a project allowed before it stored fewer proposals: nothing under
        // the floor is kept, so a lower minimum would only look as if it showed more.
        {30, kSuggestionCountMax + 1, kStoredMatchFloor, kSuggestionCountMax},
        {kStoredMatchFloor - 1, kSuggestionCountMax, kStoredMatchFloor, kSuggestionCountMax},
        {kStoredMatchFloor + 1, kSuggestionCountMax, kStoredMatchFloor + 1, kSuggestionCountMax},
    };
    for (const auto& c : cases)
    {
        // "/p.xlf" maps to group "_p.xlf", so these keys are the ones ReadSuggestionLimits looks
        // up.
        g_pConfig->Write("/Settings/Documents/_p.xlf/SuggestedTranslationPercent", c.nPercent);
        g_pConfig->Write("/Settings/Documents/_p.xlf/SuggestedTranslationLimit", c.nLimit);
        const SSuggestionLimits read = ReadSuggestionLimits(&project);
        EXPECT_EQ(read.nMinPercent, c.nReadPercent) << c.nPercent;
        EXPECT_EQ(read.nMaxCount, c.nReadLimit) << c.nLimit;
    }
}

TEST_F(SuggestionSettings, ProjectWithoutFileStoresNothing)
{
    const NamedIO unnamed{wxString()};
    // A null handler and a handler with an empty path are handled alike.
    for (const tcIO* pIO : {static_cast<const tcIO*>(nullptr), static_cast<const tcIO*>(&unnamed)})
    {
        EXPECT_FALSE(WriteSuggestionLimits(pIO, {70, 9}));
        const SSuggestionLimits read = ReadSuggestionLimits(pIO);
        EXPECT_EQ(read.nMinPercent, kStoredMatchFloor);
        EXPECT_EQ(read.nMaxCount, 5);
    }
    // Neither failed write created even the parent group.
    EXPECT_FALSE(g_pConfig->HasGroup("/Settings"));
    // Without a store the defaults hold and nothing fails.
    tDeleteConfigStore();
    const NamedIO project(L"/p.xlf");
    // With no store open, writing reports false and reading still returns the defaults.
    EXPECT_FALSE(WriteSuggestionLimits(&project, {70, 9}));
    EXPECT_EQ(ReadSuggestionLimits(&project).nMinPercent, kStoredMatchFloor);
}
} // namespace
