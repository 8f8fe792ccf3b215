#pragma once

#include <wx/string.h>

#include <vector>

class tcNode;

// The program keeps a segment's notes as note children of its segment node (a mrk of the unit's
// seg-source, or the unit's source when it is not segmented), where the notes pages find them. XLIFF
// has notes only on the trans-unit, so a saved unit holds them there, in segment order, and names
// each note's segment in its attribute "lintrado-note-segments": one entry per note of the unit, in
// order, separated by blanks: a segment's mid, "source" for the source, "unit" for a note of the
// unit itself.

// While alive, the notes of segments under pXliff stand as notes of their trans-units, named as
// above; they go back to their segments (same nodes, same places) when it goes. No event, no
// change mark. Main thread only.
class CSegmentNotesInUnits
{
public:
    explicit CSegmentNotesInUnits(tcNode* pXliff);
    ~CSegmentNotesInUnits();
    CSegmentNotesInUnits(const CSegmentNotesInUnits&) = delete;
    CSegmentNotesInUnits& operator=(const CSegmentNotesInUnits&) = delete;

private:
    struct SMoved
    {
        tcNode* pNote;
        tcNode* pParent;
        int nIndex;
    };
    struct SNamed
    {
        tcNode* pUnit;
        bool bHad;
        wxString sValue;
    };
    std::vector<SMoved> m_aMoved;
    std::vector<SNamed> m_aNamed;
};

// After loading: puts the notes that a unit names for a segment back into that segment and drops
// the naming attribute. Notes of projects written before (inside their segments) stay where they
// are; a name that matches no segment leaves its note on the unit.
void tNotesBackToSegments(tcNode* pXliff);
