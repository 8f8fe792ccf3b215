#pragma once

// The routines on codes come with the classifier they share.
#include "engine/InlineCodes.h"

#include <wx/string.h>

#include <vector>

class tcDocument;
class tcNode;

// Routines on segment text and inline codes (the native codes of InlineCodes.h; sub and mrk wrap
// text). Main thread only (CountWords, TextOutsideCodes and StripInlineMarkup are safe from any
// thread).

// Words for the statistics, and for scripts, which get the same count: runs of letters and digits.
// An apostrophe, hyphen or underscore between two such characters keeps them one word ("don't",
// "well-known", "LC_ALL"), and so do a full stop or comma between two digits ("3.14", "1,000");
// every other character separates words. Each CJK ideograph, hiragana or katakana character is a
// word of its own. Letters outside ASCII are letters under the program's C.UTF-8 locale.
int CountWords(const wxString& sText);

// The text a reader of the document sees in a segment's XML: text and CDATA outside inline codes,
// with references decoded, as runs split where a code stands (a line break, a non-breaking space or
// a table cell kept in a code still parts the words on either side); empty runs are left out. The
// codes (ph, bpt, ept, it, ut) with everything inside them, their own markup and any sub-flow (which
// the project counts as a segment of its own), and translation notes are left out; the mrk and sub
// wrappers outside codes give their text and split nothing. sXML is escaped element content as
// GenerateXMLChildren(true, true) writes it; comments and processing instructions give nothing, and
// an unfinished tag ends the text.
std::vector<wxString> TextOutsideCodes(const wxString& sXML);

// Whether a segment's XML holds anything a reader would see: a character other than a blank in
// TextOutsideCodes. A target made only of codes and blanks (what an emptied editor leaves behind)
// is no translation. Any thread.
bool HasVisibleText(const wxString& sXML);

// One top-level piece of a segment, as the edges of its sentence are told apart from it.
struct SSegmentPiece
{
    enum class Kind
    {
        Blank,   // text of blanks only
        Content, // text a reader sees, or an element that is no code
        Open,    // bpt
        Close,   // ept
        Alone    // ph, it, x, bx, ex, ut: no partner inside the segment
    };
    Kind eKind = Kind::Content;
    // Pairs an Open with a Close; where both are empty they pair by nesting.
    wxString sPairId;
};

// The pieces [nFirst, nLast) that are the sentence. Outside it stand the blanks and the codes before
// its first content and after its last that have no partner inside the sentence: codes alone (a line
// break, a section's start, the page's head before a title), and pairs that enclose the whole
// sentence or stand beside it (the block's own tags, an empty anchor). A code whose partner lies
// inside the sentence keeps itself and everything between it and the sentence inside, so that what
// is left out is always a run at either end and output can put it back where it was. False, with
// an empty range, when no piece is content.
bool tSentenceRange(const std::vector<SSegmentPiece>& aPieces, size_t& nFirst, size_t& nLast);

// The kind of a top-level element of a segment, by its XLIFF name (see SSegmentPiece).
SSegmentPiece::Kind tSegmentPieceKind(const wxString& sElementName);

// Moves what surrounds the sentence out of the segment pSegment (a mrk, tSentenceRange over its
// children, notes left as content), to stand beside it in its parent in the same order: the pieces
// before the sentence go right before pSegment, those after it right after, and the blanks at the
// edges of its first and last text go with them, so that the parent's text is unchanged. Nothing
// moves for a segment without content or without parent. Nodes keep their identity except a text
// that is split. Returns whether anything moved.
bool tMoveSentenceEdgesOut(tcDocument* pDoc, tcNode* pSegment);

// Gives a segmented unit's target (pTarget) the blanks its seg-source has between its segments:
// before each target mrk but the first, the blank texts standing right before the seg-source's mrk
// of the same mid, so that a tool reading the target sees "Eins. Zwei." where the source has
// "One. Two.". Only the target's top-level blank texts are replaced; a target without mrk children,
// or one whose seg-source holds no blanks between its segments (as units were written before), is
// left alone.
void tMirrorSegmentGaps(tcDocument* pDoc, tcNode* pTarget, const tcNode* pSegSource);

// A segment's XML without what surrounds the sentence rather than belongs to it (tSentenceRange),
// with the blanks at the edges of its first and last text. A segment of a project saved before its
// edges were kept outside it gives the same sentence as a segment written since. A text with
// nothing visible gives an empty result. Any thread.
wxString TrimEdgeCodes(const wxString& sXML);

// Appends to apTags the outermost inline codes (ph, bpt, ept, it, ut) below pNode, or pNode itself
// when it is one, in document order; nothing inside a code is looked at. A null node adds nothing.
void CollectInlineTags(const tcNode* pNode, std::vector<tcNode*>& apTags);

// Makes the target's outermost inline codes the source's, so that a translator can move text but
// not change, drop or invent codes, and a memory's proposal keeps its formatting on the same words.
// apSourceTags comes from CollectInlineTags on the source; apTargetTags is refilled from pTarget.
// Each target code is matched to the source code it stands for by what it is, before where it
// stands: an equal code, then one carrying the same native tag ("<b>", however the tool that wrote
// it encodes it), then the partner of a matched code, then the same tag name ("<b0>" is "<b>"), and
// only then the next free code of the same kind (opening, closing, alone; paired as in the target),
// the sentence's own codes before those around it. A matched code takes the source code's exact
// form in place; a code that matches none is deleted rather than put on the wrong words. The
// source codes left over are copied in: those before the source's text at the target's start, the
// rest at its end. hi elements of a memory's target are unwrapped. Copies are allocated in pDoc;
// deletions go through DeleteTreeFromDoc (the document is marked changed). On return apTargetTags
// lists the target's codes in document order. Does nothing for a null document or target.
// bWrapLikeSource, for a proposal whose codes were placed around another sentence: the codes that
// wrap the source's whole text (a paragraph, a sentence in bold) are placed anew around the whole
// target, and only the codes inside the sentence stay where the proposal put them.
void SyncInlineTags(tcDocument* pDoc, tcNode* pTarget, const std::vector<tcNode*>& apSourceTags,
                    std::vector<tcNode*>& apTargetTags, bool bWrapLikeSource = false);

// Replaces each element of the segment markup (bpt, ept, ph, it, ut, sub, mrk; InlineCodes.h) in the
// XML text by its content, in place, so that only the text and the codes' own markup remain; an
// empty element (<ph/>) disappears. The text
// may be escaped with CDATA sections (GenerateXMLChildren(true, true)) or raw (false, false).
//
// Only the XLIFF elements are unwrapped, never the document's own markup that a code carries:
// CDATA sections are taken as they stand, and inside a code only a `sub` that closes before the
// code does counts as an element, so "H<bpt><sub></bpt>2<ept></sub></ept>O" gives "H<sub>2</sub>O".
// A tag that is opened and never closed, or a stray end tag, stays in the text.
void StripInlineMarkup(wxString& sText);

// A copy of the element pSource and everything below it, allocated in pDoc (whose DTD takes the
// kinds of another document's), not yet placed anywhere; null when the kind cannot be made.
tcNode* tCopyElementInto(tcDocument* pDoc, const tcNode* pSource);

// The text a code carries: its text and CDATA, those of its sub-flows included, as one text (for a
// code of a document, the document's own tag: "<b>").
wxString tCodeText(const tcNode* pNode);

// Puts pNode's children in its place in its parent, in order, and deletes pNode from pDoc's memory.
// Returns the index in the parent after the last child moved; 0 (and nothing done) for a node
// without parent.
int tUnwrapNode(tcDocument* pDoc, tcNode* pNode);
