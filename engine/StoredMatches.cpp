/*
 * Chooses which of a look-up's matches a segment keeps: those at or above the floor and usable for
 * the target language, then, when more than nMax remain, the nMax best returned in look-up order.
 */
#include "engine/StoredMatches.h"

#include "engine/LanguageVariant.h"
#include "engine/VRMemDoc.h"

#include <algorithm>

int tStoredMatchFloor(int nThreshold)
{
    // Threshold 70 gives 50, 30 gives 30, and -1 (no pre-fill) gives 50.
    return nThreshold < 0 ? kStoredMatchFloor : std::min(nThreshold, kStoredMatchFloor);
}

std::vector<size_t> tMatchesToStore(const std::vector<CVRMemDocMatch>& aMatches, const wxString& sTargetLanguage,
                                    int nFloor, int nMax)
{
    std::vector<size_t> anKept;
    if (nMax <= 0)
        return anKept;
    for (size_t i = 0; i < aMatches.size(); ++i)
    {
        const CVRMemDocMatch& match = aMatches[i];
        if (match.m_nScore < nFloor)
            continue;
        if (!sTargetLanguage.empty() && !match.m_sLanguage.empty() &&
            !tIsSameLanguageOrVariant(match.m_sLanguage, sTargetLanguage))
            continue;
        anKept.push_back(i);
    }
    if (anKept.size() <= static_cast<size_t>(nMax))
        return anKept;
    // Best first, the later of equal scores first; the first nMax of that, back in look-up order.
    std::reverse(anKept.begin(), anKept.end());
    // The reverse makes the stable sort put later equal scores first: scores [80, 60, 60] with
    // nMax 2 become [2, 1, 0], sort to [0, 2, 1], and keep [0, 2].
    std::stable_sort(anKept.begin(), anKept.end(),
                     [&](size_t a, size_t b) { return aMatches[a].m_nScore > aMatches[b].m_nScore; });
    anKept.resize(static_cast<size_t>(nMax));
    std::sort(anKept.begin(), anKept.end());
    return anKept;
}
