#pragma once

#include <wx/string.h>

class tcAttribute;
class tcDocument;
class tcNode;

// What goes into a segment from the memory is shaped by the segment, the same for a pre-fill and
// for a suggestion the translator uses: a memory holds its pairs as another document had them (a
// gettext message with its line feeds at both ends, a listing with other line breaks or another
// indentation), and what the segment receives must read as this document does. Main thread only.

// A listing's unit (preformatted text, whose blanks and line breaks are what it says) carries
// xml:space="preserve" of its own; the project's root carries it too, for every unit, so that no
// tool adds white space, and tells nothing.
inline constexpr const wchar_t* kszListingSpace = L"preserve";

// Marks pTransUnit as a listing's unit through its xml:space attribute kind (pSpaceAttr; nothing
// when either is null).
void tMarkListingUnit(tcNode* pTransUnit, const tcAttribute* pSpaceAttr);

// Whether pSegment (a seg-source, a source, or a segment mrk below one) is a listing's text: its
// unit is marked a listing's and it lies in no sub-flow (an alt text is no listing). False for null
// and for a segment of a project that marked no listings.
bool tIsListingSegment(const tcNode* pSegment);

// The text of a segment as a listing reads it, with its blanks as written: its text, each line-break
// code as a line feed (a carriage return with its line feed as one line feed), other codes and their
// sub-flows left out, without the blanks at both ends (which stand beside the segment, not in it).
// Two listings whose readings differ are never the same listing, however their words score. Empty
// for null.
wxString tListingReading(const tcNode* pSegment);

// Shapes pTarget (a proposal's target just put in the segment's place: parsed or copied into pDoc)
// for pSegment, the source segment it translates, before its codes are made the segment's:
// - the blanks at its ends go, beyond as many as pSegment has at the same end (a gettext message's
//   edge line feeds never reach a segment whose source has none);
// - with bListing, each line break of its text (a line feed, a carriage return, or both) becomes a
//   copy of the source's own line break code of the same rank, so that a listing keeps its lines as
//   it writes them; a line break beyond the source's last becomes a blank.
// pSegment may be null (no blanks kept at the ends, no line codes to use).
void tShapeProposal(tcDocument* pDoc, tcNode* pTarget, const tcNode* pSegment, bool bListing);

// Makes pTarget a proposal for pSegment as pre-fill and Use give it: tShapeProposal, then the
// segment's codes put where the proposal's stand (SyncInlineTags, the codes wrapping the source's
// text placed anew around the target's). The listing's rules apply when tIsListingSegment(pSegment).
void tFitProposal(tcDocument* pDoc, tcNode* pTarget, const tcNode* pSegment);
