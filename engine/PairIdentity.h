#pragma once

#include <wx/string.h>

// What makes two texts of a translation pair the same text, wherever they were written: a project
// numbers its codes per document ("<bpt id=\"4\" ctype=\"bold\">"), a memory file per unit
// ("<bpt i=\"1\" x=\"1\" type=\"bold\">"), and the same sentence confirmed twice must still be one
// unit. Any thread.

// sXML (escaped element content, as GenerateXMLChildren(true, true) writes it) in a form where two
// texts are equal exactly when their text and their codes are: a code counts by its kind (ph, bpt,
// ept, it, ut), the native markup it carries (its text and CDATA, those of a sub included), an it by
// whether it opens or closes ("begin" and "open" alike, "end" and "close"), and a bpt and an ept by
// which of them pair with each other. Per-occurrence ids (id, i, x, rid, xid) and a code's ctype or
// type do not count; nor does how a character is escaped (a reference, CDATA or as it stands). Other
// elements count with their name and their other attributes in any order. Blanks (space, tab, line
// feed, carriage return) count only between two characters of the text, and a run of them as one,
// codes within it or not, a code that stands for a line break (tIsLineBreakMarkup) one of them: a
// memory's "Saved.\n" is the page's "Saved.". The result is for comparing only.
wxString tPairIdentity(const wxString& sXML);

// The codes of sXML alone, as tPairIdentity counts them (native and empty codes; hi, g, mrk and sub
// hold text), each with the number of characters of text before it, blanks left out. Two texts of
// the same text hold the same codes in the same places exactly when their layouts are equal. Markup
// that is not well-formed gives a layout no well-formed text has. For comparing only.
wxString tCodeLayout(const wxString& sXML);

// A cheap first test of tPairIdentity: the text outside codes with every blank left out, so that
// texts of one identity have one key (the blanks and edge codes TrimEdgeCodes takes do not change
// it). Different keys: different texts.
wxString tPairTextKey(const wxString& sXML);
