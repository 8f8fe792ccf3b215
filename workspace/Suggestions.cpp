/*
 * Picks the memory proposals a segment shows and keeps the pane's two limits per project file.
 * CollectSuggestions goes from the segment to its unit through FindTransUnit and filters the
 * unit's `alt-trans` children by `mid`, language and score. It holds the best nMaxCount of them in
 * a score-ordered multimap, then returns them best first. ReadSuggestionLimits and
 * WriteSuggestionLimits both name their group through SuggestionSettingsGroup from the handler's
 * data source, and address g_pConfig with absolute keys.
 */
#include "workspace/Suggestions.h"

#include "Shared/Options.h"
#include "engine/LanguageVariant.h"
#include "engine/XLIFFDTD.h"
#include "varnak/include/tNumber.h"
#include "varnak/include/tcDTD.h"
#include "varnak/include/tcIO.h"
#include "varnak/include/tcNode.h"
#include "workspace/SegmentXML.h"

#include <wx/confbase.h>

#include <algorithm>
#include <limits>
#include <map>

namespace
{
// The rating is read as a 64-bit number and then range-checked. "3000000000" parses but lies
// outside int, so it reads as -1 rather than wrapping to a negative score.
int ReadScore(const wxString& sRating)
{
    int64_t nValue = 0;
    if (!tToNumber(sRating, nValue) || nValue < std::numeric_limits<int>::min() ||
        nValue > std::numeric_limits<int>::max())
        return -1;
    return static_cast<int>(nValue);
}

// ReadLong yields a long, so the clamp runs in long before narrowing. A stored value far above
// nMax becomes nMax, never a truncated int.
int Clamp(long nValue, int nMin, int nMax)
{
    return static_cast<int>(std::clamp<long>(nValue, nMin, nMax));
}

// The target-language of the file holding the unit; empty when it states none.
wxString FileTargetLanguage(const SXLIFFDTD& dtd, const tcNode* pUnit)
{
    if (!dtd.m_pFileElement || !dtd.m_pFileTargetLanguageAttr)
        return wxString();
    // The walk starts at the unit itself and stops at the first `file` above it.
    for (const tcNode* pNode = pUnit; pNode; pNode = pNode->GetParent())
        if (pNode->GetElement() == dtd.m_pFileElement)
            return pNode->GetAttributeDisplayAsString(dtd.m_pFileTargetLanguageAttr);
    return wxString();
}

const wchar_t* const kszPercentKey = L"SuggestedTranslationPercent";
const wchar_t* const kszLimitKey = L"SuggestedTranslationLimit";
} // namespace

std::vector<SSuggestion> CollectSuggestions(const SXLIFFDTD& dtd, const tcNode* pSegment, int nMinPercent,
                                            int nMaxCount)
{
    std::vector<SSuggestion> aResult;
    const tcNode* pUnit = FindTransUnit(dtd, pSegment);
    if (!pUnit || !dtd.m_pAltTransElement)
        return aResult;
    // A segment whose mid is -1 lets every `alt-trans` of the unit through the mid test below.
    const int nMid = GetSegmentMid(dtd, pSegment);
    const wxString sTargetLanguage = FileTargetLanguage(dtd, pUnit);
    const int nAltTransID = dtd.m_pAltTransElement->GetID();
    const int nTargetID = dtd.m_pTargetElement ? dtd.m_pTargetElement->GetID() : -1;
    const int nSourceID = dtd.m_pSourceElement ? dtd.m_pSourceElement->GetID() : -1;

    // Ascending by score; an insert goes after the proposals of equal score already held.
    std::multimap<int, SSuggestion> proposals;
    for (const tcNode* pAltTrans : pUnit->GetChildren())
    {
        if (pAltTrans->GetElementTypeID() != nAltTransID)
            continue;
        // For a segment with a mid, a proposal with no `mid` at all is skipped.
        if (nMid != -1 && (!pAltTrans->HasAttributeValue(dtd.m_pAltTransMidAttr) ||
                           tStringToInt(pAltTrans->GetAttributeRawAsString(dtd.m_pAltTransMidAttr)) != nMid))
            continue;
        // Another language's text, put into the target by "Use", would be a wrong translation. A
        // proposal that names no language is in the target's, as XLIFF has it.
        const wxString sLanguage = pAltTrans->HasAttributeValue(dtd.m_pAltTransLangAttr)
                                       ? pAltTrans->GetAttributeDisplayAsString(dtd.m_pAltTransLangAttr)
                                       : wxString();
        if (!sTargetLanguage.empty() && !sLanguage.empty() && !tIsSameLanguageOrVariant(sLanguage, sTargetLanguage))
            continue;
        SSuggestion proposal;
        // A proposal without `target` keeps the score -1 and an empty rating, so it always passes
        // the minimum test.
        if (tcNode* pTarget = pAltTrans->GetNthChildOfElementType(nTargetID, 0))
        {
            proposal.pTarget = pTarget;
            proposal.sTarget = pTarget->GenerateXMLChildren(true, true);
            if (dtd.m_pAltTransMatchQualityAttr)
            {
                proposal.sRating = pAltTrans->GetAttributeDeprecatedAsString(dtd.m_pAltTransMatchQualityAttr);
                proposal.nScore = ReadScore(proposal.sRating);
            }
        }
        if (const tcNode* pSource = pAltTrans->GetNthChildOfElementType(nSourceID, 0))
            proposal.sSource = pSource->GenerateXMLChildren(true, true);
        // With nMinPercent 70, a score of 65 is dropped, while 70 and -1 are kept.
        if (proposal.nScore != -1 && proposal.nScore < nMinPercent)
            continue;
        // Equal keys go after those already held, so erasing begin() removes the lowest score, and
        // of equal lowest scores the earliest. Scores of -1 sort lowest and are the first to go
        // over the limit.
        proposals.emplace(proposal.nScore, std::move(proposal));
        if (static_cast<int>(proposals.size()) > nMaxCount)
            proposals.erase(proposals.begin());
    }
    aResult.reserve(proposals.size());
    // Reverse order gives best first, and among equal scores the later proposal first.
    for (auto it = proposals.rbegin(); it != proposals.rend(); ++it)
        aResult.push_back(it->second);
    return aResult;
}

wxString SuggestionSettingsGroup(const wxString& sProjectPath)
{
    // "/p/a.xlf" gives "/Settings/Documents/_p_a.xlf".
    if (sProjectPath.empty())
        return wxString();
    wxString sName = sProjectPath;
    sName.Replace(L"/", L"_");
    sName.Replace(L"\\", L"_");
    return L"/Settings/Documents/" + sName;
}

SSuggestionLimits ReadSuggestionLimits(const tcIO* pIO)
{
    SSuggestionLimits limits;
    // A null handler counts as an empty data source, which gives the defaults.
    const wxString sGroup = SuggestionSettingsGroup(pIO ? pIO->GetDatasource() : wxString());
    if (sGroup.empty() || !g_pConfig)
        return limits;
    // Absolute keys: the store's current group is shared with every other reader on this thread.
    limits.nMinPercent = Clamp(g_pConfig->ReadLong(sGroup + L"/" + kszPercentKey, limits.nMinPercent),
                               kSuggestionPercentMin, kSuggestionPercentMax);
    limits.nMaxCount =
        Clamp(g_pConfig->ReadLong(sGroup + L"/" + kszLimitKey, limits.nMaxCount), 1, kSuggestionCountMax);
    return limits;
}

bool WriteSuggestionLimits(const tcIO* pIO, const SSuggestionLimits& limits)
{
    const wxString sGroup = SuggestionSettingsGroup(pIO ? pIO->GetDatasource() : wxString());
    if (sGroup.empty() || !g_pConfig)
        return false;
    // When the first write fails, the count is not attempted. Flush still runs, and false is
    // returned.
    const bool bWritten = g_pConfig->Write(sGroup + L"/" + kszPercentKey, static_cast<long>(limits.nMinPercent)) &&
                          g_pConfig->Write(sGroup + L"/" + kszLimitKey, static_cast<long>(limits.nMaxCount));
    g_pConfig->Flush();
    return bWritten;
}
