#pragma once

#include <wx/string.h>

#include <cstdint>
#include <map>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class CMemDocLoadIndexer;
class CVRMemDocIndex;
class tcAttribute;
class tcDocument;
class tcElement;
class tcEvent;
class tcIO;
class tcNode;

// A lock shared by readers and held alone by a writer, where a waiting writer goes first: readers
// that keep coming never hold a change back for long (the standard shared mutex lets them). Used
// through std::shared_lock and std::unique_lock.
class CWriterFirstMutex
{
public:
    void lock_shared()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cv.wait(lock, [this] { return !m_bWriter && m_nWaitingWriters == 0; });
        ++m_nReaders;
    }
    void unlock_shared()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (--m_nReaders == 0)
            m_cv.notify_all();
    }
    void lock()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_nWaitingWriters;
        m_cv.wait(lock, [this] { return !m_bWriter && m_nReaders == 0; });
        --m_nWaitingWriters;
        m_bWriter = true;
    }
    void unlock()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bWriter = false;
        m_cv.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_nReaders = 0;
    int m_nWaitingWriters = 0;
    bool m_bWriter = false;
};

// One suggestion of a memory look-up.
struct CVRMemDocMatch
{
    // The indexed text of the memory seg that matched: its content as XML without the ph, bpt, ept
    // and it elements.
    wxString m_sSource;
    // Another variant of the same translation unit: that seg's content as XML, inline codes kept.
    wxString m_sTarget;
    // That variant's language as its tuv states it ("xml:lang", display form).
    wxString m_sLanguage;
    // 0 to 100; LookupTranslations only returns 1 and above.
    int m_nScore = 0;
    // For a match of 100 only: the matched seg's own content as XML, codes kept and blanks as
    // written, which m_sSource collapses (a listing is only the same with the same blanks). Not
    // compared.
    wxString m_sSourceSeg = wxString();

    bool operator==(const CVRMemDocMatch& o) const
    {
        return m_nScore == o.m_nScore && m_sSource == o.m_sSource && m_sTarget == o.m_sTarget &&
               m_sLanguage == o.m_sLanguage;
    }
};

// A translation memory: a TMX 1.4 document read and written by the TMX handler, with one fuzzy index
// per language (keys are lower-cased). Texts passed in and handed out are XML content as the
// document library writes it (GenerateXMLChildren(true, true)): escaped text with inline elements.
//
// Shared among projects by CVRMemDocManager, which keeps the reference count. LookupTranslations may
// run on several threads at once (they share the memory); the members that change it (adding,
// removing, indexing, GetIndex) take it for themselves and wait for running look-ups. Everything
// else, loading and saving included, is main thread only and must not overlap a change.
class CVRMemDoc
{
public:
    // The most suggestions one look-up returns, and the lowest score it returns.
    static constexpr int kMaxLookupResults = 100;
    static constexpr int kMinLookupScore = 1;

    // Loads the TMX file at sFilename (indexing every seg while it loads), or builds a new, empty
    // memory when sFilename is empty (its file name stays empty until it is saved). Throws
    // TextFailure with "Could not assign an IO handler for type TMX" when there is no TMX handler,
    // with the loader's first error (line and column where it has them) when the file fails to load
    // (all its messages are logged first), and "No Body element found" for a file without a body.
    // Nothing is left behind by a failed construction. The TMX handler must be registered
    // (Init_TMXImporter) before.
    explicit CVRMemDoc(const wxString& sFilename);
    // Offers to save unsaved changes (SaveIfModified), then frees everything.
    ~CVRMemDoc();
    CVRMemDoc(const CVRMemDoc&) = delete;
    CVRMemDoc& operator=(const CVRMemDoc&) = delete;

    // Suggestions for sText (XML content; its inline codes do not count, and a run of blanks, a
    // line-break code among them, counts as one blank, at its ends as none: CVRMemDocIndex::StripCodes)
    // from the memory texts in sLanguage and in the languages that are the same by
    // tIsSameLanguageOrVariant (any letter case, "_" as "-": for "en-GB", the texts in "en-GB", "en"
    // and "en-GB-oxendict", not those in "en-US"; an empty sLanguage only its own): for each memory
    // text that shares at least one three-unit substring with the query, every other variant of every
    // unit holding that text, in any language, with the text's score. A score of 100 is 99 where the
    // unit's seg does not hold sText's codes in the same places (tCodeLayout): only the very sentence
    // is exact. Only scores of kMinLookupScore and more; of those the kMaxLookupResults best (equal
    // scores: the earlier in the order below win). The suggestions from texts in sLanguage itself come
    // first; then those of the other tags. Each part is ordered by matched text (UTF-16 code-unit
    // order), then by the order the units were indexed, then by document order within the unit (equal
    // texts of several tags: in the lower-cased tags' order). Texts shorter than three units never
    // match. Any thread; see the class comment.
    std::vector<CVRMemDocMatch> LookupTranslations(const wxString& sText, const wxString& sLanguage) const;

    // Whether a final segment somewhere still holds a pair: given the texts as the memory holds them
    // (XML content; compare them with tPairIdentity) and their variants' languages (compare them with
    // tIsSameLanguageOrVariant).
    using PairHolderFn = std::function<bool(const wxString& sSource, const wxString& sTarget,
                                            const wxString& sSourceLang, const wxString& sTargetLang)>;

    // Records a confirmed pair: the target becomes a further variant of the first unit whose source
    // variant is in sSourceLang itself and holds sSource as the same text (tPairIdentity: codes with
    // other ids are the same), or of a new unit holding both. A pair the memory holds already, also
    // under tags that are the same language (tIsSameLanguageOrVariant: "en" for "en-US" and the other
    // way round), adds nothing and changes nothing. Both texts are XML content; text that is not
    // well-formed XML is stored as plain text. The new tuv (and a new tu) carries the program's mark,
    // creationtool and creationtoolversion. Marks the memory changed when it adds. Main thread.
    void AddTranslation(const wxString& sSource, const wxString& sTarget, const wxString& sSourceLang,
                        const wxString& sTargetLang);
    // Withdraws a confirmation: takes out a variant that AddTranslation added, holding sTarget (in a tag
    // that is the same language as sTargetLang) in a unit whose source variant holds sSource (languages
    // matched alike; texts by tPairIdentity), unless a registered pair holder still holds that pair.
    // What AddTranslation adds carries the program's mark in the file (creationtool on the tu and tuv),
    // so its additions are known also after the memory was saved and opened again; variants and units
    // without that mark (another tool's) are never taken out or changed. A unit AddTranslation made
    // goes as a whole once nothing in it translates its source any more and it holds nothing another
    // tool put there. Marks the memory changed only when it took something out. Calls the holders
    // without holding the memory's lock. Main thread.
    void RemoveTranslation(const wxString& sSource, const wxString& sTarget, const wxString& sSourceLang,
                           const wxString& sTargetLang);
    // Registers a pair holder that RemoveTranslation asks; returns its number for RemovePairHolder.
    // A holder must be removed before what it reads goes. Main thread.
    int AddPairHolder(PairHolderFn fnHolder);
    // Unregisters a holder; an unknown number does nothing. Main thread.
    void RemovePairHolder(int nHolder);

    // When the memory has unsaved changes, asks the user (through tUserPrompts()) whether to save
    // them; for a memory without a file it then asks for one. A memory whose own file cannot be
    // replaced (read-only, say) says why and then asks for another file as well. Returns the file
    // name after the call: empty when the user declined, cancelled the file choice, or when saving
    // failed for a memory that had no file yet (so nobody records a file that was never written).
    // After a failed save the changes stay marked, so the question comes again next time. Saving
    // shows no busy notice (this class has no window); the log records it.
    wxString SaveIfModified();
    // Writes the memory to sPath, which becomes its file name on success. False when the file
    // could not be written; the file name is then unchanged.
    bool SaveAs(const wxString& sPath);
    // True while there are unsaved changes.
    bool IsModified() const;

    // Empty for a new memory that was never saved.
    const wxString& GetFileName() const { return m_sFileName; }
    // Kept by CVRMemDocManager; 1 after construction.
    int GetRefCount() const { return m_nRefCount; }
    void SetRefCount(int nCount) { m_nRefCount = nCount; }

    // The index of a language (any letter case), created empty on first use; owned by the memory.
    CVRMemDocIndex* GetIndex(const wxString& sLanguage);
    // Adds the seg to the index: its key text (the content without ph, bpt, ept and it, as XML, its
    // blanks collapsed) and an exact entry leading from that text to the seg. pSeg must belong to
    // this memory.
    void IndexSeg(CVRMemDocIndex* pIndex, tcNode* pSeg);
    // Takes the exact entry (sText's key, pSeg) out of the index and removes one indexing of that key:
    // sText with its inline codes stripped and its blanks collapsed, as a query's are. Nothing happens
    // to the seg itself.
    void UnindexSeg(CVRMemDocIndex* pIndex, const wxString& sText, tcNode* pSeg);
    // The key IndexSeg would derive for a seg holding sText (XML content). Text that is not
    // well-formed XML is taken as plain text.
    wxString MakeKey(const wxString& sText);

    // The TMX document; owned by the memory, valid while it lives. Read it only: the indexes do not
    // see changes made other than through this class.
    tcDocument* GetDocument() const { return m_pDoc.get(); }

    // Handler of Evt_NodeInserted (arg1: the sender, arg2: the node): indexes every seg the TMX
    // handler finishes while this memory loads. pOwner is the memory.
    static void OnNodeInserted(tcEvent* pEvent, void* pOwner, void* pSender, void* pNode);

private:
    // The indexes with entries that LookupTranslations searches for sLanguage: its own first (then
    // bExactFirst is true), then those of the tags that are the same language, in key order. An empty
    // sLanguage has only its own.
    std::vector<CVRMemDocIndex*> LookupIndexes(const wxString& sLanguage, bool& bExactFirst) const;
    // GetIndex, IndexSeg and UnindexSeg for callers that hold m_mutex already.
    CVRMemDocIndex* IndexFor(const wxString& sLanguage);
    void IndexSegHeld(CVRMemDocIndex* pIndex, tcNode* pSeg);
    // Runs a save of the handler with the codes in the form TMX defines (MemDocCodeForm.h).
    int WriteInTMXForm(const std::function<int()>& fnWrite);
    void UnindexSegHeld(CVRMemDocIndex* pIndex, const wxString& sText, tcNode* pSeg);
    wxString MakeKeyHeld(const wxString& sText);
    // The XML sText gives once stored in a seg.
    wxString CanonicalHeld(const wxString& sText);
    // tPairIdentity of a seg's content.
    static wxString IdentityOf(const tcNode* pSeg);
    // The segs in units holding sSource as the same text (tPairIdentity) in sLanguage, then in the
    // tags that are the same language.
    std::vector<tcNode*> FindSourceSegsHeld(const wxString& sSource, const wxString& sLanguage);
    // A seg of pUnit other than pExcept whose variant is in a tag that is the same language as
    // sLanguage and whose identity is sIdentity; null when there is none.
    tcNode* FindVariantSeg(const tcNode* pUnit, const tcNode* pExcept, const wxString& sIdentity,
                           const wxString& sLanguage) const;
    // A variant RemoveTranslation may take out for a pair, with what the holders are asked about it.
    struct SRemovable
    {
        tcNode* pTuv;
        wxString sSource, sTarget, sSourceLang, sTargetLang;
    };
    // The variants AddTranslation added that hold the pair, in the order RemoveTranslation takes them.
    std::vector<SRemovable> FindRemovableHeld(const wxString& sSource, const wxString& sTarget,
                                              const wxString& sSourceLang, const wxString& sTargetLang);
    // Unindexes the variant's segs and deletes it.
    void RemoveVariantHeld(tcNode* pTuv);
    // The key text of a seg: its content as XML with the codes left out (a line-break code counts as
    // a blank), hi unwrapped and blanks collapsed (CVRMemDocIndex::CollapseBlanks). m_mutex held,
    // vocabulary found.
    wxString KeyOf(const tcNode* pSeg);
    // Appends the key text of pNode's children, line-break codes as CVRMemDocIndex::kLineBreakMark.
    void AppendKeyText(const tcNode* pNode, wxString& sKey);
    void BuildSkeleton();
    void CompleteVocabulary();
    void FindVocabulary();
    // The first tmx body node; null when there is none.
    tcNode* FindBodyNode() const;
    // A new seg of this memory holding sText (parsed as XML, else plain text), unattached.
    tcNode* MakeSeg(const wxString& sText);
    // Sets the program's mark (the creationtool and its version) on a tu or tuv it adds.
    static void MarkAdded(tcNode* pNode, const tcAttribute* pToolAttr, const tcAttribute* pVersionAttr);
    // Whether a tu or tuv carries the program's mark.
    static bool IsAdded(const tcNode* pNode, const tcAttribute* pToolAttr);
    // A new marked tuv with the language set, holding a new seg for sText; the seg is returned in ppSeg.
    tcNode* MakeTuv(const wxString& sLanguage, const wxString& sText, tcNode** ppSeg);
    void ReleaseDocument();

    std::unique_ptr<tcDocument> m_pDoc;
    std::unique_ptr<tcIO> m_pIO;
    std::map<wxString, std::unique_ptr<CVRMemDocIndex>> m_mapIndexes;
    // While the file loads: takes the segs IndexSegHeld indexes.
    std::unique_ptr<CMemDocLoadIndexer> m_pLoadIndexer;
    // The indexes of the languages IndexFor met lately, as they were spelt (indexes are only ever
    // dropped all at once).
    std::vector<std::pair<wxString, CVRMemDocIndex*>> m_aKnownLanguages;
    int m_nRefCount = 1;
    wxString m_sFileName;
    tcElement* m_pBodyElement = nullptr;
    tcElement* m_pTUElement = nullptr;
    tcElement* m_pTUVElement = nullptr;
    tcElement* m_pSegElement = nullptr;
    tcAttribute* m_pTUVLangAttr = nullptr;
    // Kinds a key text does not hold as they stand (codes, hi).
    std::vector<tcElement*> m_apCodeElements;
    bool m_bHandlerRegistered = false;
    // The number of element kinds when FindVocabulary last looked.
    int m_nKnownElements = -1;
    // creationtool and creationtoolversion of tu and tuv: the mark of what AddTranslation added, the
    // only units and variants RemoveTranslation takes out.
    tcAttribute* m_pTUToolAttr = nullptr;
    tcAttribute* m_pTUToolVersionAttr = nullptr;
    tcAttribute* m_pTUVToolAttr = nullptr;
    tcAttribute* m_pTUVToolVersionAttr = nullptr;
    std::vector<std::pair<int, PairHolderFn>> m_aPairHolders;
    int m_nLastPairHolder = 0;
    // Changes whenever units gain or lose segs, so that the indexes recount what a text gives.
    uint64_t m_nRevision = 0;
    // Shared by look-ups, exclusive for changes of the units and the indexes.
    mutable CWriterFirstMutex m_mutex;
};
