#pragma once

#include <wx/string.h>

#include <vector>

class tcAttribute;
class tcNode;

// Brings the units under pXliff (a project's xliff node) into the form the XLIFF 1.2 transitional
// schema accepts, changing attribute values only (but for a header's tool), so that node pointers held elsewhere stay
// valid and the document does not count as changed:
//   - every trans-unit has an id unique in its file: a unit without one gets one, and so does each
//     unit after the first that repeats an id no code names in xid (see tUnitIdsInDoubt);
//   - a file's tool-id names a tool of its header (one is added from the file's tool-name,
//     tool-version and tool-company when none does; this is the one node the pass may add);
//   - one id per code: a code (and g) of seg-source, target and alt-trans carries the id of the
//     source code it stands for (same kind and markup, in order; the segment's own codes first),
//     one without such a counterpart an id no other code of the unit has; a proposal's ids from a
//     memory, which are the memory's own, count only where they name the code they stand for;
//   - ctype values outside XLIFF's lists become "x-" names ("Bold" -> "x-Bold"), empty ones go;
//   - it's pos "begin" / "end" (written before) become "open" / "close";
//   - a sub without a datatype or ctype value has no such attribute; an empty file tool-id goes;
//   - every mrk has an mtype (a segment of a sub-flow gets "seg", as unit segments have);
//   - a trans-unit whose target state is "final" carries approved="yes"; another keeps the value it
//     has (a reviewer's "yes" included).
// The readers of the program accept both the old and the new forms. Main thread only.
void tMakeValidXLIFF(tcNode* pXliff);

// The unit ids that more than one unit of a file under pXliff holds while a code of that file names
// them in xid: which unit the code means cannot be told, so a save keeps them as they are and the
// project is not valid XLIFF. Empty for none (or a null node).
std::vector<wxString> tUnitIdsInDoubt(tcNode* pXliff);

// The ctype value XLIFF 1.2 accepts for sValue on an element that delimits text (bpt, it, sub, g,
// bx, ...; bPlaceholder false) or stands for something (ph, x; true): a value of XLIFF's list as
// it is, an "x-" value as it is, any other as "x-" + its name with the characters an XML name
// token cannot hold (and any beyond ASCII) replaced by "_". Empty for an empty value.
wxString tValidCtype(const wxString& sValue, bool bPlaceholder);

// XLIFF lets a target's mrk and an alt-trans name by mid only segments that stand right in the
// seg-source; segments of sub-flows stand deeper. While alive, such references under pXliff name
// their segment in "lintrado-mid" instead; they name it by mid again when it goes. Attribute values
// only, no change mark. Main thread only.
class CSubFlowReferences
{
public:
    explicit CSubFlowReferences(tcNode* pXliff);
    ~CSubFlowReferences();
    CSubFlowReferences(const CSubFlowReferences&) = delete;
    CSubFlowReferences& operator=(const CSubFlowReferences&) = delete;

private:
    struct SMoved
    {
        tcNode* pNode;
        const tcAttribute* pMid;
        const tcAttribute* pNamed;
        wxString sMid;
    };
    std::vector<SMoved> m_aMoved;
};

// After loading: references saved with "lintrado-mid" name their segment by mid again.
void tSubFlowReferencesBack(tcNode* pXliff);

// XLIFF has sub-flows only inside codes (ph, bpt, ept, it); the program keeps one that stands for
// an attribute's text (an image's alt text) right in the source. While alive, every such sub under
// pXliff stands inside a ph of its own, marked by the ctype "x-lintrado-sub-flow"; the sub goes back
// (the same node, the same place) when it goes; one sub-flow has one holder id in every part of its
// unit. No change mark. Main thread only.
class CSubFlowsInCodes
{
public:
    explicit CSubFlowsInCodes(tcNode* pXliff);
    ~CSubFlowsInCodes();
    CSubFlowsInCodes(const CSubFlowsInCodes&) = delete;
    CSubFlowsInCodes& operator=(const CSubFlowsInCodes&) = delete;

private:
    std::vector<tcNode*> m_apHolders;
};

// After loading: a sub-flow that a save put into a ph of its own stands by itself again.
void tSubFlowsOutOfCodes(tcNode* pXliff);
