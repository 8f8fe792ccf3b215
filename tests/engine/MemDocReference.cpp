/*
 * A plain reference translation memory. Texts become keys by stripping their codes and collapsing
 * their blanks, and each key is indexed under its lower-cased language tag in three structures:
 * trigram lists, a record naming those lists, and an exact multimap to segs. AddTranslation and
 * AddUnit build units of segs and index each seg. RemoveTranslation unindexes segs and marks them
 * dead rather than freeing them, so unit and seg pointers stay valid. Look-ups gather candidates
 * sharing a trigram with the query key, score them by edit distance, and expand each hit to the
 * other live segs of its unit; Identity and Layout compare the texts' codes.
 */
#include "tests/engine/MemDocReference.h"

#include "Shared/AppUtils_sharedText.h"
#include "engine/LanguageVariant.h"
#include "engine/PairIdentity.h"
#include "varnak/include/tRegex.h"
#include "varnak/include/tString.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

namespace
{
// Strip writes this mark where a line-break code stood, so that Collapse folds it together with
// the neighbouring blanks into one space.
const wchar_t kLineBreakMark = L'\x1';
// A code as the texts here write them: well-formed, attributes in double quotes, text inside.
const wchar_t* const kszCode = L"<(ph|bpt|ept|it|ut)(?:\\s+[^\\s=<>/\"&]+=\"[^\"<>]*\")*\\s*>[^<]*</\\1>";
// A ph code whose content is only a newline or carriagereturn tag (escaped or not, optionally in
// CDATA) or raw line breaks; Layout leaves such codes out of a text's layout.
const wchar_t* const kszWrapCode = L"<ph(\\s[^>]*)?>(<!\\[CDATA\\[)?\\s*((&lt;|<)(newline|carriagereturn)(&gt;|>)|[\\r\\n]+)"
                                   L"\\s*(\\]\\]>)?</ph>";
// Any of the five code kinds whose content is a br, newline or carriagereturn tag, or raw line
// breaks. Strip turns these into the mark, and Identity counts them as a blank.
const wchar_t* const kszLineBreakCode =
    L"<(ph|bpt|ept|it|ut)(\\s[^>]*)?>(<!\\[CDATA\\[)?\\s*((&lt;|<)([bB][rR]|newline|carriagereturn)\\b[^<]*?"
    L"|[\\r\\n]+)\\s*(\\]\\]>)?</\\1>";

// Tested on the single-character pieces from Pieces, so neither the mark nor a "&#13;" reference
// counts here.
bool IsBlank(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Every run of blanks (a line-break mark one of them, a carriage return also as its reference) one
// space; none at the ends.
wxString Collapse(const wxString& sText)
{
    // A mixed run becomes one space: "a \x1 &#13;b" gives "a b". Because every run is now a single
    // space, at most one space is left at each end.
    wxString s = tRegReplace(sText, wxString(L"(?:[ \t\r\n") + kLineBreakMark + L"]|&#13;)+", " ", true);
    if (s.StartsWith(" "))
        s.erase(0, 1);
    if (s.EndsWith(" "))
        s.RemoveLast();
    return s;
}

// A code that stands for a line break reads as a blank; the other codes go; then the blanks are
// collapsed.
wxString Strip(const wxString& sText)
{
    // This must run before the generic removals, which would delete a line-break code without
    // leaving a blank and join the words on either side.
    wxString s = tRegReplace(sText, kszLineBreakCode, wxString(kLineBreakMark), true);
    // The lazy ".*?" ends each match at the nearest close tag of its kind, so text between two
    // codes survives: "a<ph>x</ph>b<ph>y</ph>" gives "ab".
    s = tRegReplace(s, "<ph.*?</ph>", wxString(), true);
    s = tRegReplace(s, "<bpt.*?</bpt>", wxString(), true);
    s = tRegReplace(s, "<ept.*?</ept>", wxString(), true);
    s = tRegReplace(s, "<it.*?</it>", wxString(), true);
    s = tRegReplace(s, "<ut.*?</ut>", wxString(), true);
    return Collapse(s);
}

// The text's pieces in order: each code whole (true), each other character alone (false).
std::vector<std::pair<wxString, bool>> Pieces(const wxString& sText)
{
    std::vector<std::pair<wxString, bool>> aPieces;
    std::vector<tcMatch> aCodes;
    // The code matches, in text order; the characters between them become single pieces.
    tRegSearch(sText, kszCode, true, aCodes);
    size_t nAt = 0;
    for (const tcMatch& code : aCodes)
    {
        for (; nAt < code.GetPos(); ++nAt)
            aPieces.emplace_back(wxString(sText[nAt]), false);
        aPieces.emplace_back(code.GetStr(), true);
        // Resumes just past the code, so none of its characters is emitted again.
        nAt = code.GetPos() + code.GetLen();
    }
    for (; nAt < sText.length(); ++nAt)
        aPieces.emplace_back(wxString(sText[nAt]), false);
    return aPieces;
}

// A code as Identity counts it: its name, an it's position spelt one way, and its content; its other
// attributes (ids, ctype, type) left out.
wxString CodeOf(const wxString& sCode)
{
    // nEnd is the end of the opening tag. The name is the text after '<' up to the first space.
    const size_t nEnd = sCode.find('>');
    const wxString sTag = sCode.substr(0, nEnd);
    wxString sOut = "<" + sTag.substr(1).BeforeFirst(' ');
    std::vector<tcMatch> aPos;
    if (tRegSearch(sTag, " pos=\"([^\"]*)\"", true, aPos))
    {
        const wxString sPos = aPos[0].GetSubmatch(0).GetStr();
        // For example, <it id="1" pos="begin">x</it> gives <it pos="open">x</it>. Any other
        // position value is kept as written.
        sOut += " pos=\"" + (sPos == "begin" ? "open" : sPos == "end" ? "close" : sPos) + "\"";
    }
    return sOut + sCode.substr(nEnd);
}
} // namespace

std::u16string CMemDocReference::Key(const wxString& sText)
{
    return tToU16(Strip(sText));
}

void CMemDocReference::AddText(Index& index, const std::u16string& sText)
{
    // The pool keeps one copy of each distinct text. std::set nodes do not move, so the pointers
    // stored in the lists stay valid after later inserts.
    const std::u16string* pText = &*m_setPool.insert(sText).first;
    auto& apRecord = index.mapRecords[sText];
    apRecord.clear();
    // There is one entry per trigram occurrence: "abcabc" puts the text in the "abc" list twice,
    // and its record names that list twice. A text shorter than three units gets an empty record,
    // and Matches can never find it.
    for (size_t i = 0; i + 3 <= sText.size(); ++i)
    {
        auto& apList = index.mapLists[sText.substr(i, 3)];
        apList.push_back(pText);
        // std::map nodes are stable, so the list's address stays valid while other trigrams are
        // added.
        apRecord.push_back(&apList);
    }
}

void CMemDocReference::RemoveText(Index& index, const std::u16string& sText)
{
    // Removing a text that has no record does nothing.
    const auto it = index.mapRecords.find(sText);
    if (it == index.mapRecords.end())
        return;
    for (auto* pList : it->second)
    {
        // Only the first matching entry goes for each time a list is named, which undoes exactly
        // the pushes made by AddText. The pooled text itself is kept.
        const auto itText =
            std::find_if(pList->begin(), pList->end(), [&](const std::u16string* p) { return *p == sText; });
        if (itText != pList->end())
            pList->erase(itText);
    }
    index.mapRecords.erase(it);
}

void CMemDocReference::IndexSeg(Index& index, Seg* pSeg)
{
    // The key, not the seg's own text, goes into the trigram lists; mapExact maps that key to the
    // seg.
    const std::u16string sKey = Key(pSeg->sText);
    AddText(index, sKey);
    index.mapExact.emplace(sKey, pSeg);
}

std::vector<std::pair<std::u16string, int>> CMemDocReference::Matches(Index& index, const wxString& sQuery)
{
    std::vector<std::pair<std::u16string, int>> aHits;
    const std::u16string q = tToU16(Strip(sQuery));
    // The set scores a candidate that shares several trigrams only once, and it yields the hits in
    // text order.
    std::set<std::u16string> setCandidates;
    for (size_t i = 0; i + 3 <= q.size(); ++i)
    {
        const auto it = index.mapLists.find(q.substr(i, 3));
        if (it != index.mapLists.end())
            for (const std::u16string* p : it->second)
                setCandidates.insert(*p);
    }
    for (const std::u16string& c : setCandidates)
    {
        const uint32_t d = tLevenshteinDistancePlain(c, q, 1, 1, 1);
        // Every candidate shares a trigram with q, so m is at least 3 and the division is safe.
        const uint32_t m = static_cast<uint32_t>(std::max(c.size(), q.size()));
        // The score is truncated: for "abcd" against "abce", d=1 and m=4, giving 75; a result of
        // 2/3 gives 66.
        aHits.emplace_back(c, static_cast<int>(static_cast<float>(m - d) / static_cast<float>(m) * 100.0f));
    }
    return aHits;
}

std::vector<std::pair<wxString, int>> CMemDocReference::FindMatches(const wxString& sText, const wxString& sLanguage)
{
    std::vector<std::pair<wxString, int>> aOut;
    // GetIndex inserts an empty index for a tag it has not seen yet.
    for (const auto& [sHit, nScore] : Matches(GetIndex(sLanguage), sText))
        aOut.emplace_back(tFromU16(sHit), nScore);
    return aOut;
}

std::vector<CMemDocReference::Index*> CMemDocReference::LookupIndexes(const wxString& sLanguage)
{
    // The keys are lower-cased, just as GetIndex stores them.
    const wxString sKey = sLanguage.Lower();
    std::vector<Index*> apIndexes;
    // The asked tag's own index is listed only when it holds exact entries.
    if (auto it = m_mapIndexes.find(sKey); it != m_mapIndexes.end() && !it->second.mapExact.empty())
        apIndexes.push_back(&it->second);
    // An empty tag searches only its own index; Related would reject every pairing with it anyway.
    if (sKey.empty())
        return apIndexes;
    // The map is iterated in key order, so relatives follow in that order.
    for (auto& [sIndexKey, index] : m_mapIndexes)
        if (sIndexKey != sKey && !index.mapExact.empty() && Related(sIndexKey, sKey))
            apIndexes.push_back(&index);
    return apIndexes;
}

std::vector<CVRMemDocMatch> CMemDocReference::LookupTranslations(const wxString& sText, const wxString& sLanguage)
{
    // The hits of the asked tag's own index first, in text order; then those of its relatives
    // together in text order (equal texts in index key order).
    struct Hit
    {
        Index* pIndex;
        std::u16string sText;
        int nScore;
    };
    std::vector<Hit> aHits;
    const std::vector<Index*> apIndexes = LookupIndexes(sLanguage);
    // bExact is true only when the tag's own index was listed first. GetIndex may create that
    // index here.
    const bool bExact = !apIndexes.empty() && apIndexes.front() == &GetIndex(sLanguage);
    size_t nExactHits = 0;
    for (Index* pIndex : apIndexes)
    {
        for (auto& [sHit, nScore] : Matches(*pIndex, sText))
            aHits.push_back(Hit{pIndex, std::move(sHit), nScore});
        // nExactHits counts the own index's hits, which stay in the text order Matches gives them.
        if (bExact && pIndex == apIndexes.front())
            nExactHits = aHits.size();
    }
    // Only the relatives' hits are sorted. The stable sort keeps equal texts in index key order.
    std::stable_sort(aHits.begin() + static_cast<std::ptrdiff_t>(nExactHits), aHits.end(),
                     [](const Hit& a, const Hit& b) { return a.sText < b.sText; });

    std::vector<CVRMemDocMatch> aMatches;
    for (const auto& [pIndex, sHit, nScore] : aHits)
    {
        const auto range = pIndex->mapExact.equal_range(sHit);
        for (auto it = range.first; it != range.second; ++it)
            for (const auto& pOther : it->second->pUnit->apSegs)
                if (pOther->bAlive && pOther.get() != it->second)
                {
                    CVRMemDocMatch match;
                    match.m_sSource = tFromU16(sHit);
                    match.m_sTarget = pOther->sText;
                    match.m_sLanguage = pOther->sLanguage;
                    // The same text with other codes is no exact match.
                    match.m_nScore = nScore == 100 && Layout(it->second->sText) != Layout(sText) ? 99 : nScore;
                    aMatches.push_back(match);
                }
    }
    return aMatches;
}

bool CMemDocReference::Related(const wxString& sA, const wxString& sB)
{
    wxString a = sA.Lower(), b = sB.Lower();
    a.Replace("_", "-");
    b.Replace("_", "-");
    // "en_US" and "en-us-x-legal" are related because the second starts with "en-us-". "en-us" and
    // "en-gb" are not related, and an empty tag relates to nothing.
    return !a.empty() && !b.empty() && (a == b || a.StartsWith(b + "-") || b.StartsWith(a + "-"));
}

wxString CMemDocReference::Identity(const wxString& sText)
{
    // A blank counts between two characters only, a run of them (codes within, a line-break code
    // one of them) as one space before the character that ends it.
    wxString sOut;
    // bBlank is a pending blank and bText records that text has been seen. A code does not clear
    // bBlank, so a run of blanks interrupted by codes still counts once.
    bool bBlank = false, bText = false;
    for (const auto& [sPiece, bCode] : Pieces(sText))
    {
        if (bCode)
        {
            sOut += CodeOf(sPiece);
            bBlank = bBlank || tRegMatch(sPiece, kszLineBreakCode, true);
        }
        else if (IsBlank(sPiece[0]))
            bBlank = true;
        else
        {
            // A space goes in only between two text characters: "a <ph>x</ph> b" gives
            // "a<ph>x</ph> b", and blanks at either end are dropped.
            if (bBlank && bText)
                sOut += ' ';
            sOut += sPiece;
            bBlank = false;
            bText = true;
        }
    }
    return sOut;
}

std::vector<std::pair<size_t, wxString>> CMemDocReference::Layout(const wxString& sText)
{
    std::vector<std::pair<size_t, wxString>> aCodes;
    // The number of non-blank characters before each code: "ab <ph>x</ph>c" gives (2, "<ph").
    size_t nChars = 0;
    for (const auto& [sPiece, bCode] : Pieces(sText))
    {
        // A code by its kind and position alone, whatever native text it carries; a wrap of the
        // source's lines is a blank.
        if (bCode && !tRegMatch(sPiece, kszWrapCode, true))
            aCodes.emplace_back(nChars, CodeOf(sPiece).BeforeFirst('>'));
        else if (sPiece[0] == '<')
            return {{wxString::npos, "broken markup: no layout of a well-formed text"}};
        else if (!IsBlank(sPiece[0]))
            ++nChars;
    }
    return aCodes;
}

std::vector<CMemDocReference::Seg*> CMemDocReference::SourceSegs(const wxString& sSource, const wxString& sLanguage)
{
    std::vector<Seg*> apFound;
    // The own index comes first, even when it is empty; its relatives follow in key order.
    std::vector<Index*> apIndexes{&GetIndex(sLanguage)};
    for (auto& [sIndexKey, index] : m_mapIndexes)
        if (sIndexKey != sLanguage.Lower() && Related(sIndexKey, sLanguage))
            apIndexes.push_back(&index);
    const wxString sIdentity = Identity(sSource);
    for (Index* pIndex : apIndexes)
    {
        // The key narrows the search to segs whose stripped text is the same; Identity then also
        // requires the same codes.
        const auto range = pIndex->mapExact.equal_range(Key(sSource));
        for (auto it = range.first; it != range.second; ++it)
            if (Identity(it->second->sText) == sIdentity)
                apFound.push_back(it->second);
    }
    return apFound;
}

CMemDocReference::Seg* CMemDocReference::Variant(Unit* pUnit, const Seg* pExcept, const wxString& sText,
                                                 const wxString& sLanguage)
{
    // Identity is recomputed for every seg. The first qualifying seg in apSegs order is returned.
    for (const auto& pSeg : pUnit->apSegs)
        if (pSeg->bAlive && pSeg.get() != pExcept && Identity(pSeg->sText) == Identity(sText) &&
            Related(pSeg->sLanguage, sLanguage))
            return pSeg.get();
    return nullptr;
}

void CMemDocReference::Unindex(Seg* pSeg)
{
    Index& index = GetIndex(pSeg->sLanguage);
    const std::u16string sKey = Key(pSeg->sText);
    const auto range = index.mapExact.equal_range(sKey);
    // Only the entry that points at this very seg is erased, and only then is the key's text taken
    // out of the trigram lists.
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == pSeg)
        {
            index.mapExact.erase(it);
            RemoveText(index, sKey);
            break;
        }
    // The seg stays in its unit, only marked dead, and every look-up skips it.
    pSeg->bAlive = false;
}

void CMemDocReference::AddTranslation(const wxString& sSource, const wxString& sTarget, const wxString& sSourceLang,
                                      const wxString& sTargetLang)
{
    const std::vector<Seg*> apSources = SourceSegs(sSource, sSourceLang);
    // If any source unit already holds the target by Identity in a related language, nothing at
    // all is added.
    for (const Seg* pSource : apSources)
        if (Variant(pSource->pUnit, pSource, sTarget, sTargetLang))
            return;
    Unit* pUnit = nullptr;
    // Only a source seg whose tag equals sSourceLang, ignoring case, lends its unit. A related tag
    // such as "en-us" for "en" leads to a new unit.
    for (const Seg* pSource : apSources)
        if (pSource->sLanguage.Lower() == sSourceLang.Lower())
        {
            pUnit = pSource->pUnit;
            break;
        }
    if (!pUnit)
    {
        m_apUnits.push_back(std::make_unique<Unit>());
        pUnit = m_apUnits.back().get();
        pUnit->bAdded = true;
        // The seg's fields are its unit, language and text, with both flags set true: live, and
        // added by AddTranslation.
        pUnit->apSegs.push_back(std::make_unique<Seg>(Seg{pUnit, sSourceLang, sSource, true, true}));
        IndexSeg(GetIndex(sSourceLang), pUnit->apSegs.back().get());
    }
    pUnit->apSegs.push_back(std::make_unique<Seg>(Seg{pUnit, sTargetLang, sTarget, true, true}));
    IndexSeg(GetIndex(sTargetLang), pUnit->apSegs.back().get());
}

void CMemDocReference::AddUnit(const std::vector<std::pair<wxString, wxString>>& aVariants)
{
    m_apUnits.push_back(std::make_unique<Unit>());
    Unit* pUnit = m_apUnits.back().get();
    for (const auto& [sLanguage, sText] : aVariants)
    {
        // The seg takes the default flags, bAdded false, so RemoveTranslation never removes it.
        pUnit->apSegs.push_back(std::make_unique<Seg>(Seg{pUnit, sLanguage, sText}));
        IndexSeg(GetIndex(sLanguage), pUnit->apSegs.back().get());
    }
}

void CMemDocReference::RemoveTranslation(const wxString& sSource, const wxString& sTarget, const wxString& sSourceLang,
                                         const wxString& sTargetLang)
{
    for (const Seg* pSource : SourceSegs(sSource, sSourceLang))
    {
        Unit* pUnit = pSource->pUnit;
        for (const auto& pSeg : pUnit->apSegs)
        {
            // Only a live variant that AddTranslation made, other than the source, in a related
            // language and with the same Identity, is considered.
            if (!pSeg->bAlive || !pSeg->bAdded || pSeg.get() == pSource || !Related(pSeg->sLanguage, sTargetLang) ||
                Identity(pSeg->sText) != Identity(sTarget))
                continue;
            // When the holder returns true, the seg is kept and the search goes on.
            if (m_fnHolder && m_fnHolder(pSource->sText, pSeg->sText, pSource->sLanguage, pSeg->sLanguage))
                continue;
            Unindex(pSeg.get());
            // The seg just unindexed is dead by now, so it no longer counts as a translation.
            const bool bTranslated = std::any_of(
                pUnit->apSegs.begin(), pUnit->apSegs.end(),
                [&](const auto& pOther) { return pOther->bAlive && !Related(pOther->sLanguage, pSource->sLanguage); });
            // In a unit that AddTranslation made and that no longer translates its source, every
            // live seg goes, the source included.
            if (!bTranslated && pUnit->bAdded)
                for (const auto& pOther : pUnit->apSegs)
                    if (pOther->bAlive)
                        Unindex(pOther.get());
            // A call removes at most one variant.
            return;
        }
    }
}

std::vector<CVRMemDocMatch> CMemDocReference::Bounded(const std::vector<CVRMemDocMatch>& aAll, int nMinScore, int nMax)
{
    std::vector<size_t> aOrder;
    for (size_t i = 0; i < aAll.size(); ++i)
        if (aAll[i].m_nScore >= nMinScore)
            aOrder.push_back(i);
    // The stable sort makes the earlier match win among equal scores. For scores [80,95,80,70]
    // with nMinScore 75 and nMax 2, the indexes 0,1,2 sort to 1,0,2, are cut to 1,0, and are
    // restored to 0,1, giving [80,95].
    std::stable_sort(aOrder.begin(), aOrder.end(),
                     [&](size_t a, size_t b) { return aAll[a].m_nScore > aAll[b].m_nScore; });
    // An nMax of zero or less means there is no cap.
    if (nMax > 0 && aOrder.size() > static_cast<size_t>(nMax))
        aOrder.resize(nMax);
    std::sort(aOrder.begin(), aOrder.end());
    std::vector<CVRMemDocMatch> aOut;
    for (size_t i : aOrder)
        aOut.push_back(aAll[i]);
    return aOut;
}

bool HoldsPair(const std::vector<SHeldPair>& aHeld, const wxString& sSource, const wxString& sTarget,
               const wxString& sSourceLang, const wxString& sTargetLang)
{
    // This is true when at least one held pair matches on all four parts.
    return std::any_of(aHeld.begin(), aHeld.end(),
                       [&](const SHeldPair& pair)
                       {
                           return tPairIdentity(pair.sSource) == tPairIdentity(sSource) &&
                                  tPairIdentity(pair.sTarget) == tPairIdentity(sTarget) &&
                                  tIsSameLanguageOrVariant(pair.sSourceLang, sSourceLang) &&
                                  tIsSameLanguageOrVariant(pair.sTargetLang, sTargetLang);
                       });
}
