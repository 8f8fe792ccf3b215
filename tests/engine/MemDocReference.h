#pragma once

#include "engine/VRMemDoc.h"

#include <wx/string.h>

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The translation memory written the plain way, step by step as its behaviour is described: trigram
// lists holding the texts, one listing per occurrence; text records naming the lists; an ordered
// multimap of exact entries; every candidate scored by the edit-distance table. Nothing is fast
// here on purpose: the real memory is checked against it, and measured against it (bench_memory).
//
// Differences from the described behaviour are the ones the real memory makes on purpose: a pair
// held already (under tags of the same language: "en" and "en-US", not "en-GB") is not added again;
// texts are the same when they differ only in their codes' attributes (ids, ctype, type) but an
// it's position, or in how an it spells that; a pair joins only a unit whose source has the same
// text, codes included, and the very language; RemoveTranslation only removes a variant
// AddTranslation made, of such a unit (languages alike), that no pair holder holds, and takes out a
// unit AddTranslation made once nothing in it translates the source; a text of 100 whose unit's seg
// holds other codes than the query, or the same ones in other places, scores 99; and Bounded() cuts
// a look-up to what LookupTranslations returns. Key texts are the texts with their codes stripped
// (a line-break code leaving a blank) and every run of blanks made one space, none at the ends,
// which is what the real memory derives for well-formed texts whose codes are not nested and whose
// blanks are not written as references (but "&#13;"); texts are the same when they differ only so
// in their blanks, a line-break code counting as one. The codes' attributes are dropped the plain
// way, which holds for texts whose bpt and ept pairs do not cross; escapes are compared as they are
// written.
class CMemDocReference
{
public:
    void AddTranslation(const wxString& sSource, const wxString& sTarget, const wxString& sSourceLang,
                        const wxString& sTargetLang);
    void RemoveTranslation(const wxString& sSource, const wxString& sTarget, const wxString& sSourceLang,
                           const wxString& sTargetLang);
    // A unit as a file holds it: (language, seg text) in document order, each seg indexed under its
    // own language, as loading does. RemoveTranslation never takes it out.
    void AddUnit(const std::vector<std::pair<wxString, wxString>>& aVariants);
    // What RemoveTranslation asks before it takes a variant out (CVRMemDoc::PairHolderFn); none by
    // default.
    void SetPairHolder(CVRMemDoc::PairHolderFn fnHolder) { m_fnHolder = std::move(fnHolder); }
    // Every match, without any bound. The language rule is the memory's: the asked tag's own index,
    // then every index whose tag is the same language (equal, or one extends the other by subtags:
    // "en", "en-us", "en-us-x-legal"; "_" as "-"; not the sibling "en-gb"), the tag's own hits
    // first, so that they win equal scores.
    std::vector<CVRMemDocMatch> LookupTranslations(const wxString& sText, const wxString& sLanguage);
    // Every listed text sharing a trigram with the query, with its score, in text order.
    std::vector<std::pair<wxString, int>> FindMatches(const wxString& sText, const wxString& sLanguage);

    // The matches LookupTranslations of the real memory keeps: scores of nMinScore and more, the
    // nMax best of them (equal scores: the earlier wins), in their original order.
    static std::vector<CVRMemDocMatch> Bounded(const std::vector<CVRMemDocMatch>& aAll, int nMinScore, int nMax);

private:
    struct Unit;
    struct Seg
    {
        Unit* pUnit;
        wxString sLanguage;
        wxString sText;
        bool bAlive = true;
        bool bAdded = false; // by AddTranslation
    };
    struct Unit
    {
        std::vector<std::unique_ptr<Seg>> apSegs;
        bool bAdded = false;
    };
    struct Index
    {
        std::map<std::u16string, std::vector<const std::u16string*>> mapLists;
        std::map<std::u16string, std::vector<std::vector<const std::u16string*>*>> mapRecords;
        std::multimap<std::u16string, Seg*> mapExact;
    };

    Index& GetIndex(const wxString& sLanguage) { return m_mapIndexes[sLanguage.Lower()]; }
    // The indexes with entries a look-up in sLanguage searches: its own first, then the others of its
    // primary language in key order.
    std::vector<Index*> LookupIndexes(const wxString& sLanguage);
    void AddText(Index& index, const std::u16string& sText);
    void RemoveText(Index& index, const std::u16string& sText);
    std::vector<std::pair<std::u16string, int>> Matches(Index& index, const wxString& sQuery);
    void IndexSeg(Index& index, Seg* pSeg);
    static std::u16string Key(const wxString& sText);
    static bool Related(const wxString& sA, const wxString& sB);
    // The text with its codes' attributes left out but an it's position, spelt one way; its blanks
    // counting as tPairIdentity counts them.
    static wxString Identity(const wxString& sText);
    // The text's codes by kind and position (as Identity writes them, without their content), each
    // with the number of characters before it that are not blanks, a wrap of the source's lines left
    // out; for markup other than well-formed codes one entry no well-formed text has.
    static std::vector<std::pair<size_t, wxString>> Layout(const wxString& sText);
    // The live segs holding exactly sSource in sLanguage's index, then in its related ones.
    std::vector<Seg*> SourceSegs(const wxString& sSource, const wxString& sLanguage);
    // The first live seg of pUnit other than pExcept holding sText (by Identity) in a language related to
    // sLanguage.
    static Seg* Variant(Unit* pUnit, const Seg* pExcept, const wxString& sText, const wxString& sLanguage);
    // Takes the seg out of its language's index.
    void Unindex(Seg* pSeg);

    std::map<wxString, Index> m_mapIndexes;
    std::deque<std::unique_ptr<Unit>> m_apUnits;
    std::set<std::u16string> m_setPool; // the texts the lists point at
    CVRMemDoc::PairHolderFn m_fnHolder;
};

// A pair as a project holds it final, for the pair holders that the memory asks before it takes a
// pair out.
struct SHeldPair
{
    wxString sSource, sTarget, sSourceLang, sTargetLang;
};

// Whether one of aHeld is the pair the memory asks about: the same texts by tPairIdentity, the same
// languages by tIsSameLanguageOrVariant.
bool HoldsPair(const std::vector<SHeldPair>& aHeld, const wxString& sSource, const wxString& sTarget,
               const wxString& sSourceLang, const wxString& sTargetLang);
