#pragma once

class tcNode;

// Removes from every target of the units under pNode (a project's xliff node or any part of it) the
// inline codes (native and empty ones, InlineCodes.h) that its unit's source does not hold: same
// kind, same content. A code's content is what output writes into the translated document as it
// stands, so a code the source lacks (say, a script put into a received project) must never reach
// it. Returns how many codes were removed; the document is marked changed when any was. Main thread
// only.
int tDropTargetCodesNotInSource(tcNode* pNode);
