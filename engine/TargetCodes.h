#pragma once

#include <wx/string.h>

#include <memory>

class tcNode;

// What a translation may hold. Output writes a target's text escaped for where it goes (element
// content, an attribute value) and the content of a code as it stands, so a target holds text, the
// codes of its own unit's source (CodeIdentity.h: same kind, side and native markup), each at most as
// often as the source holds it and only in the flow where the source has it (its text, or the
// sub-flow of the same code of the source: an alt text holds no image), the sub-flows inside those
// codes, its segment markers and notes, and nothing else. Whatever else a target brings (a received
// project, a memory's proposal, a script, text typed as markup) is turned into what it would show:
//   - a code the source lacks there, or holds fewer times, is removed (a script put into a code, or
//     an image planted in another's alt text, would reach the page as markup);
//   - a CDATA section becomes text of its content;
//   - any other element (another namespace's script, an img with a handler) becomes text of its
//     markup, so the translator sees the characters and the page shows them as text;
//   - the wrappers of other tools (g, hi, an mrk that is no segment) give way to their content, and
//     a stand-in for markup kept elsewhere (x, bx, ex), which no document of ours has, goes.
// Every route that stores a target goes through these routines, and output through them once more
// for the copies it writes. A repair costs time in proportion to the target's size. Main thread only.

// The codes of one unit's source, by flow: the source's text (seg-source, and source for codes an
// older seg-source lacks) and each sub-flow of its codes. A segment of the target stands in the flow
// of the source segment with its mid. Each code of the source stands for one target code per object:
// the segments of one target repaired one by one with the same object are counted together. The unit
// is read once, at construction: the object never reads a node afterwards.
class CSourceCodes
{
public:
    // pUnit is a trans-unit; null holds no codes.
    explicit CSourceCodes(const tcNode* pUnit);
    ~CSourceCodes();
    CSourceCodes(const CSourceCodes&) = delete;
    CSourceCodes& operator=(const CSourceCodes&) = delete;

    // The flows and what the repairs took of them; defined where the repair is.
    struct SFlows;
    SFlows& Flows() const { return *m_pFlows; }

private:
    std::unique_ptr<SFlows> m_pFlows;
};

// What a repair changed.
struct STargetRepairs
{
    // Codes the source lacks, removed.
    int nCodes = 0;
    // CDATA sections and elements made text, wrappers unwrapped, stand-ins removed.
    int nMarkup = 0;

    int Total() const { return nCodes + nMarkup; }
    STargetRepairs& operator+=(const STargetRepairs& other)
    {
        nCodes += other.nCodes;
        nMarkup += other.nMarkup;
        return *this;
    }
};

// Repairs the content of pContent: a unit's target (whose mrk children are its segments), one target
// segment, or a working copy of either (unattached copies are fine). Removed nodes are freed without
// an event; the caller marks the document changed when anything was. Null does nothing.
STargetRepairs tMakeTargetSafe(tcNode* pContent, const CSourceCodes& codes);

// Repairs a memory's proposal (an alt-trans target) as tMakeTargetSafe does, except that its codes
// stay: they are the memory's, and become the source's own only when the proposal is used.
STargetRepairs tMakeProposalSafe(tcNode* pContent);

// Repairs every target (tMakeTargetSafe) and every proposal's target (tMakeProposalSafe) of the units
// under pNode (a project's xliff node or any part of it), as a project from someone else is opened.
// The document is marked changed when anything was repaired.
STargetRepairs tMakeTargetsSafe(tcNode* pNode);

// Another tool (or a hand edit) may translate an image's alt text inside the sentence's copy of the
// image's code, where this program keeps it as a segment of the target of its own. For each target
// under pNode (a project's xliff node or any part of it), a sub-flow segment translated inside a
// code of a target segment (a text other than its source's, which the program's own copy of the code
// carries), whose mid the target has no segment for, gets one: a copy placed in mid
// order, the blanks between segments mirrored from the seg-source. The editor, the statistics and
// the memory then see the translation that output writes. Returns how many segments were added;
// the document is not marked changed, since it reads the same. Main thread only.
int tSubFlowTranslationsAsSegments(tcNode* pNode);
