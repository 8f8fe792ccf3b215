#pragma once

#include <vector>

class tcNode;

// The program keeps the codes around a unit's sentences (a block's tags, a line break between two
// sentences, an image standing before the first) in the seg-source beside the segments, and a
// target of a unit cut in segments holds only its segments and the blanks between them: output puts
// the codes back from the seg-source. XLIFF reads a target as the translation of the source, so
// other tools would miss the block's markup there; the saved target carries it.

// While alive, each target under pXliff of a unit whose seg-source holds segments, and that holds a
// translated segment of its own, is laid out as the seg-source is: the seg-source's codes and blanks
// that stand beside its segments (copies, with their ids), its segments in their places (the
// target's own nodes, an untranslated one left out). A sub-flow segment kept in such a code (an
// image's alt text before the sentence) stands in the code's copy, holding the target's
// translation, or nothing when it has none. Whatever else the target holds follows at its end.
// When it goes, each target holds its own nodes again, as before. No change mark. Main thread only.
class CEdgeCodesInTargets
{
public:
    explicit CEdgeCodesInTargets(tcNode* pXliff);
    ~CEdgeCodesInTargets();
    CEdgeCodesInTargets(const CEdgeCodesInTargets&) = delete;
    CEdgeCodesInTargets& operator=(const CEdgeCodesInTargets&) = delete;

private:
    struct SLaidOut
    {
        tcNode* pTarget;
        std::vector<tcNode*> apChildren; // the target's own, in its order
        std::vector<tcNode*> apCopies;   // the codes and blanks copied from the seg-source
        std::vector<tcNode*> apMoved;    // the target's segments standing inside a copy
    };
    std::vector<SLaidOut> m_aLaidOut;
};

// After loading: a target (of a unit whose seg-source holds segments) that holds codes or sub-flows
// beside its segments, as a save or another tool lays it out, holds only its segments again: the
// segments inside those codes (a sub-flow's translation) take their place, unless the target has a
// segment of that mid already; the segments stand in the order of their mids (where all are
// numbers), and the blanks between them are the seg-source's (as tMirrorSegmentGaps gives them).
// Targets without such codes (projects saved before, units not cut in segments, which keep their
// codes in the target) stay as they are. No change mark. Main thread only.
void tEdgeCodesOutOfTargets(tcNode* pXliff);
