#pragma once

#include <wx/string.h>

class tcNode;

// Brings the units under pXliff (a project's xliff node) into the form the XLIFF 1.2 transitional
// schema accepts, changing attribute values only, so that node pointers held elsewhere stay valid
// and the document does not count as changed:
//   - every trans-unit has an id unique in its file, every inline code without one an id that no
//     other element of its unit has;
//   - ctype values outside XLIFF's lists become "x-" names ("Bold" -> "x-Bold"), empty ones go;
//   - it's pos "begin" / "end" (written before) become "open" / "close";
//   - a sub without a datatype or ctype value has no such attribute; an empty file tool-id goes;
//   - every mrk has an mtype (a segment of a sub-flow gets "seg", as unit segments have);
//   - a trans-unit whose target state is "final" carries approved="yes", others carry no "yes".
// The readers of the program accept both the old and the new forms. Main thread only.
void tMakeValidXLIFF(tcNode* pXliff);

// The ctype value XLIFF 1.2 accepts for sValue on an element that delimits text (bpt, it, sub, g,
// bx, ...; bPlaceholder false) or stands for something (ph, x; true): a value of XLIFF's list as
// it is, an "x-" value as it is, any other as "x-" + its name with the characters an XML name
// token cannot hold (and any beyond ASCII) replaced by "_". Empty for an empty value.
wxString tValidCtype(const wxString& sValue, bool bPlaceholder);
