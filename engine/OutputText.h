#pragma once

#include <wx/string.h>

class tcNode;

// What output writes into a document for a unit's content (a copy of a source, seg-source or target
// with its segments merged). Only text and codes reach the document: a code's own markup (bpt, ept,
// ph, it, ut) as it stands; text, and the content of a CDATA section outside a code, escaped for
// where it goes: element content ("&", "<", ">"), or, inside a code's sub-flow, the attribute value
// the code's markup opens just before it, with its own quote ("&quot;", "&#39;") and line breaks as
// references too, and for an unquoted value the blanks that would end it and a quote that would open
// it. Segment markers, sub-flows and other tools' wrappers (g, hi) give their content; notes and
// stand-ins for markup kept elsewhere (x, bx, ex) nothing; any other element its markup as text.
// Walking the tree keeps a document's own tags that happen to be named like XLIFF elements. Any
// thread, for a tree no one changes meanwhile.

// The document text of pNode's children.
wxString tOutputText(const tcNode* pNode);

// A code's native markup, which identifies it whatever its kind or identifier. A sub-flow inside it
// only counts as being there: a target's copy of the code may carry its translation (another tool
// writes it there) and is still the source's code.
wxString tCodeMarkup(const tcNode* pCode);
