#pragma once

#include <wx/string.h>

#include <cstddef>
#include <vector>

struct CVRMemDocMatch;

// Which of a look-up's matches a project keeps for a segment (as its alt-trans proposals).
//
// A project offers a segment's proposals in the suggestions pane; the pre-fill takes its proposal
// straight from the look-up and does not depend on what is kept. Almost all of a look-up's matches
// share only a few words with the segment: a proposal under half the score leaves less of itself
// to keep than a translator types anew (the editor's own rule: a target that keeps less than half
// of its proposal is no longer that proposal), and a project holding them all grows by a hundred
// proposals a segment. So a project keeps only the best few at or above a floor.

// The most proposals a project keeps for one segment; the suggestions pane shows at most as many.
constexpr int kStoredMatchesMax = 10;
// The lowest score a project keeps, unless the project pre-fills from a lower score (see
// tStoredMatchFloor).
constexpr int kStoredMatchFloor = 50;

// The floor for a project that pre-fills from nThreshold (-1: no pre-fill): kStoredMatchFloor, or
// nThreshold when it is lower, since who pre-fills from a score takes proposals of that score.
int tStoredMatchFloor(int nThreshold);

// The positions in aMatches (in look-up order) of the matches kept: of those a translator can use for
// a target in sTargetLanguage — the matches in that language or a variant of it
// (tIsSameLanguageOrVariant), or naming none; every match when sTargetLanguage is empty, as the
// suggestions pane has it — the ones scoring nFloor or more, and of those the nMax best. Of equal
// scores at the cut the later in look-up order stay, as the suggestions pane keeps them, so that
// the pane shows the same proposals in the same order for any limit up to nMax. Ascending.
std::vector<size_t> tMatchesToStore(const std::vector<CVRMemDocMatch>& aMatches, const wxString& sTargetLanguage,
                                    int nFloor, int nMax);
