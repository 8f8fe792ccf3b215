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
// What it writes for a code is the code's native markup (tCodeNative) with its sub-flows' text.
// Walking the tree keeps a document's own tags that happen to be named like XLIFF elements. Any
// thread, for a tree no one changes meanwhile.

// The document text of pNode's children.
wxString tOutputText(const tcNode* pNode);
