#pragma once

#include <wx/string.h>

#include <vector>

class tcAttribute;
class tcDictionary;
class tcDocument;
class tcElement;
class tcNode;

// The handles of a project document's XLIFF vocabulary: 17 element kinds followed by 29 attribute
// kinds, in this order. The project page owns the record, fills it once with InitXLIFFDTD and hands
// it by const pointer to convertors, the unit writer and the panes; nobody else writes it.
//
// The handles are owned by the project document's DTD and stay valid while that document lives
// (and no one deletes those kinds from it); the record owns nothing. `xliff` and `ept` have no
// handle: look them up by name.
struct SXLIFFDTD
{
    tcElement* m_pFileElement = nullptr;
    tcElement* m_pHeaderElement = nullptr;
    tcElement* m_pSklElement = nullptr;
    tcElement* m_pInternalFileElement = nullptr;
    tcElement* m_pExternalFileElement = nullptr;
    tcElement* m_pBodyElement = nullptr;
    tcElement* m_pTransUnitElement = nullptr;
    tcElement* m_pSourceElement = nullptr;
    tcElement* m_pSegSourceElement = nullptr;
    tcElement* m_pMrkElement = nullptr;
    tcElement* m_pSubElement = nullptr;
    tcElement* m_pTargetElement = nullptr;
    tcElement* m_pAltTransElement = nullptr;
    tcElement* m_pNoteElement = nullptr;
    tcElement* m_pPhElement = nullptr;
    tcElement* m_pBptElement = nullptr;
    tcElement* m_pItElement = nullptr;

    tcAttribute* m_pTransUnitTranslateAttr = nullptr;
    // A listing's unit says "preserve" (tMarkListingUnit).
    tcAttribute* m_pTransUnitSpaceAttr = nullptr;
    tcAttribute* m_pFileLastModifiedAttr = nullptr;
    tcAttribute* m_pFileLastModifiedByAttr = nullptr;
    tcAttribute* m_pFileSourceLanguageAttr = nullptr;
    tcAttribute* m_pFileDatatypeAttr = nullptr;
    tcAttribute* m_pFileTargetLanguageAttr = nullptr;
    tcAttribute* m_pFileToolIdAttr = nullptr;
    tcAttribute* m_pFileToolNameAttr = nullptr;
    tcAttribute* m_pFileToolVersionAttr = nullptr;
    tcAttribute* m_pFileToolCompanyAttr = nullptr;
    tcAttribute* m_pFileCategoryAttr = nullptr;
    tcAttribute* m_pFileOriginalAttr = nullptr;
    // The path(s) of the project's translation memory, separator ",".
    tcAttribute* m_pXliffMemdocsAttr = nullptr;
    tcAttribute* m_pSourceLangAttr = nullptr;
    tcAttribute* m_pTargetLangAttr = nullptr;
    tcAttribute* m_pTargetStateAttr = nullptr;
    tcAttribute* m_pTargetStateQualifierAttr = nullptr;
    tcAttribute* m_pMrkMidAttr = nullptr;
    tcAttribute* m_pMrkMtypeAttr = nullptr;
    tcAttribute* m_pAltTransMidAttr = nullptr;
    tcAttribute* m_pAltTransMatchQualityAttr = nullptr;
    tcAttribute* m_pAltTransLangAttr = nullptr;
    tcAttribute* m_pSubDatatypeAttr = nullptr;
    tcAttribute* m_pSubCtypeAttr = nullptr;
    tcAttribute* m_pBptIdAttr = nullptr;
    tcAttribute* m_pBptCtypeAttr = nullptr;
    tcAttribute* m_pItIdAttr = nullptr;
    tcAttribute* m_pItPosAttr = nullptr;
    tcAttribute* m_pItCtypeAttr = nullptr;

    // Not among the numbered handles below: each segment's own state and state qualifier, kept on
    // its `mrk` in the target in the program's namespace (kSegmentStateNamespace), and the root's
    // declaration of that namespace.
    tcAttribute* m_pMrkStateAttr = nullptr;
    tcAttribute* m_pMrkStateQualifierAttr = nullptr;
    tcAttribute* m_pXliffStateNamespaceAttr = nullptr;
};

// The namespace of the program's own attributes in a project.
inline constexpr const wchar_t* kSegmentStateNamespace = L"urn:korvendel:lintrado:xliff";
// The state of a target the memory filled in when the project was made: a proposal the translator
// has not confirmed, edited or chosen a state for yet.
inline constexpr const wchar_t* kszPrefilledState = L"needs-review-translation";

// Number of handles in the record, and the handle at nIndex (0..45, in declaration order; null for an
// index out of range). For code that checks or walks the whole record.
constexpr int kXLIFFDTDNumHandles = 46;
const void* GetXLIFFDTDHandle(const SXLIFFDTD& dtd, int nIndex);

// Sets all 46 handles to null.
void ClearXLIFFDTD(SXLIFFDTD& dtd);

// Prepares a new project's document before InitXLIFFDTD(..., false): resets the DTD to the library's
// minimal one, drops section attribute 4 and the "Lemma" kind, adds the style set "Default styles",
// makes a new root (kind 1, set as the document's dictionary) holding one node of kind 2, which is
// renamed "xliff" and gets xml:space="preserve". Returns the root (owned by pDoc); null for a null
// document. Any earlier content of the document is deleted with the old DTD.
tcDictionary* PrepareNewProjectDocument(tcDocument* pDoc);

// Declares the XLIFF vocabulary in pDoc's DTD and stores the handles in dtd (on success all 46 are
// non-null, and target's state and state-qualifier are value lists holding the XLIFF values).
// Existing kinds and attributes are reused wherever they sit, so a loaded project keeps what its
// importer declared.
//
// bStrict (a saved project was loaded) throws TextFailure with one of the user messages ("Invalid
// XLIFF project", "XLIFF project does not contain any valid files", "No header element found", "No
// Skeleton element found", "No skeleton element found", "No Body element found") when a
// structural kind is missing; handles of later steps then stay null. The unit kinds (trans-unit,
// source) are made when missing, so a project whose files are all empty still loads. Outside
// strict mode every missing kind is created, except `xliff` (PrepareNewProjectDocument names it):
// without it this reports an assertion and throws TextFailure("Invalid XLIFF project") too.
// A null document throws the same. Main thread only.
void InitXLIFFDTD(tcDocument* pDoc, SXLIFFDTD& dtd, bool bStrict);

// The segments of the units below pParent, in document order: the `mrk`s of each unit that lie in
// no `target` (sentence and sub-flow segments; a target's copies of the source's codes carry the
// sub-flows' mrks too), or the unit's first `source` when it has none. With bTranslatableOnly, units
// with translate="no" are left out. Empty for a null parent. The nodes belong to the document.
std::vector<tcNode*> CollectUnitSegments(const SXLIFFDTD& dtd, const tcNode* pParent, bool bTranslatableOnly);

// Whether a segment's state leaves its translation a proposal still to be confirmed (a pre-filled
// target): statistics count it untranslated and "next untranslated" stops at it.
inline bool tIsUnconfirmedProposal(const wxString& sState)
{
    return sState == kszPrefilledState;
}

// Declares the program's namespace (kSegmentStateNamespace) on the project's root, once a segment
// carries a state of its own.
void DeclareSegmentStateNamespace(const SXLIFFDTD& dtd, tcDocument* pDoc);

// For projects saved while the state belonged to the unit only (their root does not declare the
// program's namespace): every target `mrk` below pParent without a state of its own takes its unit
// target's state and qualifier. Marks nothing changed.
void SpreadUnitStates(const SXLIFFDTD& dtd, tcDocument* pDoc, tcNode* pParent);

// The mid of an element read as a decimal integer; -1 for a null node or one without a mid.
int tReadMid(const tcNode* pNode, const tcAttribute* pMidAttr);

// The segment number of a `mrk` (its `mid`, read as a decimal integer), -1 for any other node.
int GetSegmentMid(const SXLIFFDTD& dtd, const tcNode* pNode);

// The first `mrk` child of pTarget with that mid; null when there is none.
tcNode* FindTargetMrk(const SXLIFFDTD& dtd, const tcNode* pTarget, int nMid);

// Sets the `state` and `state-qualifier` of a segmented unit's target from its segments' own, so
// that other tools read the unit right: the value every segment shares, else the state of the first
// segment that is not final (none when that one has none) and no qualifier. "final" thus stands only
// when every segment is final. A unit whose target leaves "final" loses its approved value (the
// approval a save gave it). Declares the program's namespace on the root when a segment carries
// a state. An unsegmented unit, or one without a target, is left alone.
void UpdateUnitState(const SXLIFFDTD& dtd, tcDocument* pDoc, tcNode* pUnit);

// For a project another tool changed: where a segmented unit's target `state` (or `state-qualifier`)
// is not what UpdateUnitState would write from its segments' own states, a tool that knows only
// XLIFF set it after the program last wrote the unit, so it is the newer word: every segment of the
// unit with a target mrk takes that state (or qualifier; an absent one removes the segments' own).
// Where both agree, the segments keep their own. Marks nothing changed: the file says it already.
void AdoptUnitStates(const SXLIFFDTD& dtd, tcNode* pParent);
