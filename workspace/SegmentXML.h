#pragma once

#include "engine/XLIFFDTD.h"

#include <wx/string.h>

#include <vector>

class tcAttribute;
class tcDocument;
class tcElement;
class tcNode;
struct SXLIFFDTD;

// Window-free routines on a project's segments: the text a segment shows, its target and the
// commit of a typed target. A segment is a `mrk` of a unit's segmented source (or of a sub-flow
// inside it), or the `source` of an unsegmented unit. Main thread only.

// The segments of one `file` in document order, as the source pane lists them: CollectUnitSegments
// of its translatable units.
std::vector<tcNode*> CollectFileSegments(const SXLIFFDTD& dtd, const tcNode* pFile);

// The nearest `trans-unit` above pNode (pNode itself excluded); null when there is none. Every
// reader and writer of a segment's unit goes through this one walk, so a sub-flow segment and a
// sentence segment find the same unit.
tcNode* FindTransUnit(const SXLIFFDTD& dtd, const tcNode* pNode);

// GetSegmentMid, FindTargetMrk and UpdateUnitState: engine/XLIFFDTD.h.

// The XML of pNode's children (escaped, CDATA kept), leaving out `note` children: translation notes
// live inside the segment node and belong to no text that is shown, counted or stored in the memory.
wxString GenerateSegmentXML(const tcNode* pNode);

// The XML a segment shows in the source grid: GenerateSegmentXML for a `source` or `mrk` node. For
// any other node (or null) the text is empty, the node's element name is logged and the assertion
// "0" is reported.
wxString GetSegmentXML(const tcNode* pNode, const tcElement* pSourceElement, const tcElement* pMrkElement);

// The target XML of a segment: for a `mrk`, the content of the first `mrk` with the same `mid` in
// its unit's first `target`; otherwise the content of that `target`. Empty when there is none.
// *ppTarget (when given) receives the unit's first `target`, null when it has none.
wxString GetTargetXML(const SXLIFFDTD& dtd, const tcNode* pSourceNode, tcNode** ppTarget = nullptr);

// Whether a segment has a translation: a target holding visible text (HasVisibleText). A target
// that is empty, blank or made only of codes leaves the segment untranslated.
bool HasTargetText(const SXLIFFDTD& dtd, const tcNode* pSourceNode);

// Whether a segment counts as translated: it has target text that is not a proposal still to be
// confirmed (tIsUnconfirmedProposal: a target the memory filled in and nobody has touched since).
bool IsSegmentTranslated(const SXLIFFDTD& dtd, const tcNode* pSourceNode);

// Where a segment keeps its state and state qualifier: for a `mrk` segment, its `mrk` in the unit's
// target with the program's own attributes; for the `source` of an unsegmented unit, the unit's
// target with the XLIFF ones. pNode is null while the segment has no target node yet.
struct SSegmentStateSlot
{
    tcNode* pNode = nullptr;
    tcAttribute* pState = nullptr;
    tcAttribute* pQualifier = nullptr;
};
SSegmentStateSlot FindSegmentStateSlot(const SXLIFFDTD& dtd, const tcNode* pSourceNode);
// The segment's state ("final", ...); empty when it has none.
wxString GetSegmentState(const SXLIFFDTD& dtd, const tcNode* pSourceNode);


// A segment's state and state qualifier.
struct SSegmentState
{
    wxString sState;
    wxString sQualifier;
};

// What a segment's state and qualifier become once the translator has typed sTarget (XML) into it.
// A qualifier that says where the text came from stays while the text still is that: exact-match
// and fuzzy-match (the memory's proposals stored for the segment) while it is the proposal word for
// word, or fuzzy-match while at least half of it is still a proposal's; x-leveraged-source (the
// source copied) while at least half of it is the source's. Retyped beyond that, the qualifier goes.
// A pre-filled proposal (tIsUnconfirmedProposal) typed into becomes "translated"; so does a target
// whose needs-adaptation came with the qualifier that went. Other states and qualifiers stay.
SSegmentState StateAfterTyping(const SXLIFFDTD& dtd, const tcNode* pSourceNode, const wxString& sTarget,
                               const SSegmentState& before);

// Typed text made well-formed where it is plainly meant as text: outside CDATA sections, every "&"
// that begins no character reference or predefined entity becomes "&amp;", and every "<" that opens
// no tag of the segment markup (bpt, ept, ph, it, ut, sub, mrk; InlineCodes.h) and no CDATA section
// becomes "&lt;".
wxString EscapeStrayMarkup(const wxString& sText);

// What a commit did.
struct STargetCommit
{
    // The unit's target; null when the segment lies in no unit (nothing was written).
    tcNode* pTarget = nullptr;
    // The node that received the text: the target, or its `mrk` for the segment.
    tcNode* pDestination = nullptr;
    // The target did not exist and was made by this commit.
    bool bNewTarget = false;
    // The text was not well-formed even after EscapeStrayMarkup and went in as plain text.
    bool bStoredAsText = false;
};

// Stores sText as the target of the segment pSourceNode: finds or makes the unit's `target` (added in
// the unit's order) and, for a `mrk` segment, the target `mrk` with its `mid` (the first one with
// that `mid`; a new one, with mtype "seg", goes before the first `mrk` with a greater `mid`, else at
// the end); replaces its content with the parsed text; makes its inline codes those of the source
// segment and keeps only what a target may hold (tMakeTargetSafe: other markup becomes the text it
// shows); marks the document changed and reports the node modified. Text that does not parse is
// escaped (EscapeStrayMarkup) and, failing that, stored whole as plain text, with a log line, so a
// keystroke is never dropped.
STargetCommit CommitTargetXML(const SXLIFFDTD& dtd, tcDocument* pDoc, tcNode* pSourceNode, const wxString& sText);
