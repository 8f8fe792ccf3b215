// Which of a look-up's matches a project keeps for a segment.
#include "engine/StoredMatches.h"

#include "engine/VRMemDoc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A match named by its target, with its score and language.
CVRMemDocMatch Match(const char* szName, int nScore, const char* szLanguage = "de")
{
    CVRMemDocMatch match;
    match.m_sSource = "source";
    match.m_sTarget = szName;
    match.m_sLanguage = szLanguage;
    match.m_nScore = nScore;
    return match;
}

// The targets of the kept matches, in the order kept.
std::vector<std::string> Kept(const std::vector<CVRMemDocMatch>& aMatches, const char* szTarget, int nFloor, int nMax)
{
    std::vector<std::string> asKept;
    for (const size_t n : tMatchesToStore(aMatches, szTarget, nFloor, nMax))
        asKept.push_back(aMatches[n].m_sTarget.utf8_string());
    return asKept;
}

// Twelve matches of a look-up in its order (by text, not by score); three score 62, the ninth best.
std::vector<CVRMemDocMatch> TwelveMatches()
{
    return {Match("a", 55), Match("b", 90), Match("c", 62), Match("d", 62), Match("e", 71), Match("f", 50),
            Match("g", 88), Match("h", 62), Match("i", 97), Match("j", 64), Match("k", 75), Match("l", 80)};
}
} // namespace

TEST(StoredMatches, TheBestAtOrAboveTheFloorInLookupOrder)
{
    const struct
    {
        const char* szWhat;
        std::vector<CVRMemDocMatch> aMatches;
        const char* szTarget;
        int nFloor;
        int nMax;
        std::vector<std::string> asKept;
    } kCases[] = {
        {"fewer than the bound: all at or above the floor, the floor itself included",
         {Match("a", 49), Match("b", 50), Match("c", 77), Match("d", 12)},
         "de",
         50,
         10,
         {"b", "c"}},
        {"more than the bound: the best, still in look-up order",
         {Match("a", 60), Match("b", 95), Match("c", 70), Match("d", 51), Match("e", 80)},
         "de",
         50,
         3,
         {"b", "c", "e"}},
        // Of the three 62s, d and h stay and c goes: the pane shows the later of equal scores.
        {"ties at the cut keep the later ones",
         TwelveMatches(),
         "de",
         50,
         9,
         {"b", "d", "e", "g", "h", "i", "j", "k", "l"}},
        {"all below the floor", {Match("a", 49), Match("b", 30), Match("c", 1)}, "de", 50, 10, {}},
        {"an exact match among many low ones",
         {Match("a", 38), Match("b", 100), Match("c", 41), Match("d", 35)},
         "de",
         50,
         10,
         {"b"}},
        {"equal exact matches beyond the bound: the later ones",
         {Match("a", 100), Match("b", 100), Match("c", 100), Match("d", 99)},
         "de",
         50,
         2,
         {"b", "c"}},
        {"another language is no use; a variant of the target's is, and so is none",
         {Match("a", 90, "fr"), Match("b", 80, "de-AT"), Match("c", 70, ""), Match("d", 95, "en-GB"), Match("e", 60)},
         "de",
         50,
         10,
         {"b", "c", "e"}},
        {"other languages do not take the places of the target's",
         {Match("a", 90, "fr"), Match("b", 91, "it"), Match("c", 60), Match("d", 55)},
         "de",
         50,
         2,
         {"c", "d"}},
        {"a target without a language keeps every language",
         {Match("a", 90, "fr"), Match("b", 40, "it"), Match("c", 60)},
         "",
         50,
         10,
         {"a", "c"}},
        {"a floor of 0 keeps every score", {Match("a", 1), Match("b", 49)}, "de", 0, 10, {"a", "b"}},
        {"a bound of 0 keeps nothing", {Match("a", 100)}, "de", 50, 0, {}},
        {"no matches", {}, "de", 50, 10, {}},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Kept(c.aMatches, c.szTarget, c.nFloor, c.nMax), c.asKept) << c.szWhat;
}

// Whoever pre-fills from a low score takes proposals of that score: they are kept too.
TEST(StoredMatches, FloorIsThePrefillThresholdWhenThatIsLower)
{
    const struct
    {
        int nThreshold;
        int nFloor;
    } kCases[] = {
        {-1, kStoredMatchFloor}, {75, kStoredMatchFloor}, {kStoredMatchFloor, kStoredMatchFloor}, {30, 30}, {0, 0},
        {100, kStoredMatchFloor}};
    for (const auto& c : kCases)
        EXPECT_EQ(tStoredMatchFloor(c.nThreshold), c.nFloor) << c.nThreshold;
    // The pane's default shows 5 proposals: a project keeps at least as many.
    EXPECT_GE(kStoredMatchesMax, 5);
}
