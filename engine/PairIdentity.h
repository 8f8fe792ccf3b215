#pragma once

#include <wx/string.h>

class tcNode;

// What makes two texts of a translation pair the same text, wherever they were written: a project
// numbers its codes per document ("<bpt id=\"4\" ctype=\"bold\">"), a memory file per unit
// ("<bpt i=\"1\" x=\"1\" type=\"bold\">"), and the same sentence confirmed twice must still be one
// unit. Any thread.

// sXML (escaped element content, as GenerateXMLChildren(true, true) writes it) in a form where two
// texts are equal exactly when their text and their codes are. A code counts by its identity
// (CodeIdentity.h): kind, side, which opening a closing code pairs with, and the native markup it
// carries (its text and CDATA, those of a sub included). Per-occurrence ids (id, i, x, rid, xid) and
// a code's ctype or type do not count; nor does how a character is escaped (a reference, CDATA or as
// it stands). Other elements count with their name and their other attributes in any order. Blanks
// (space, tab, line feed, carriage return) count only between two characters of the text, and a run
// of them as one, codes within it or not; a code that stands for a line break (tIsLineBreakMarkup)
// is one of them, and one that stands for a wrap of the source's lines is nothing else: a memory's
// "Saved.\n" is the page's "Saved.", and a sentence wrapped otherwise is the same sentence. Markup
// that is not well-formed counts as text. The result is for comparing only.
wxString tPairIdentity(const wxString& sXML);
// The same for the content of pContent (a seg, a segment); empty for null.
wxString tPairIdentity(const tcNode* pContent);

// The codes of sXML alone, by kind, side and pairing, each with the number of characters of text
// before it, blanks left out; a code's native markup does not count, so that a peer's "<b0>" is the
// page's "<b>", and a code that stands for a wrap of the source is a blank (hi, g, mrk and sub hold
// text). Two texts of the same text hold the same codes in the same places exactly when their
// layouts are equal. Markup that is not well-formed gives a layout no well-formed text has. For
// comparing only.
wxString tCodeLayout(const wxString& sXML);
// The same for the content of pContent; empty for null.
wxString tCodeLayout(const tcNode* pContent);

// sXML (as tPairIdentity takes it) with every code that stands for a wrap of the source's lines,
// outside other codes, made the blank a reader sees there, so that a memory stores the words apart
// as a peer reads them. Markup that is not well-formed, or a text without such codes, is returned as
// it is.
wxString tWrapsAsBlanks(const wxString& sXML);

// A cheap first test of tPairIdentity: the text outside codes with every blank left out, so that
// texts of one identity have one key (the blanks and edge codes TrimEdgeCodes takes do not change
// it). Different keys: different texts.
wxString tPairTextKey(const wxString& sXML);
