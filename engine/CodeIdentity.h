#pragma once

#include <wx/string.h>

#include <string_view>
#include <vector>

class tcNode;

// What an inline code is: the one answer to "is this target code one of the source's codes?" and
// "are these two codes the same?", wherever the code was written (a project numbers its codes per
// document, a memory per unit, a peer writes "<b0>" for the page's "<b>"). Every comparer of codes
// builds identities here and says which parts it compares:
//
//   kind     the element: ph, bpt, ept, it, ut (native codes), x, bx, ex (empty codes)
//   side     whether it opens (bpt, bx, it "open"/"begin"), closes (ept, ex, it "close"/"end") or
//            stands alone
//   pairing  which opening a closing code belongs to: within one text its pair value ("i" in
//            memories, "id" in projects, "rid" for bx/ex); across texts the number tNumberPairs
//            gives (the n-th opening of the text and its closing are both n)
//   native   the document's own markup the code writes (text and CDATA, those of nested elements,
//            a sub-flow as one mark whatever its text, since a sub-flow is translated)
//
// A ph that stands for a line wrap of the source (the convertors' "<newline>" or "<carriagereturn>"
// for a wrapped line of a page, or, as a memory file holds it, blanks holding a line break) is a
// blank to a reader: comparers of what a
// reader sees treat it as one, never as a code. A "<br>" is a code.
// Any thread; nodes must not change while they are read.

enum class teCodeSide
{
    Alone,
    Open,
    Close,
};

enum teCodePart : unsigned
{
    kCodeKind = 1u,
    kCodeSide = 2u,
    kCodePairing = 4u,
    kCodeNative = 8u,
};
inline constexpr unsigned kCodeAllParts = kCodeKind | kCodeSide | kCodePairing | kCodeNative;

struct SCodeIdentity
{
    wxString sKind;
    teCodeSide eSide = teCodeSide::Alone;
    // The pair value within one text, or after tNumberPairs the pair's number ("-" for a code of a
    // side whose partner the text lacks). Empty for codes that pair with nothing.
    wxString sPair;
    wxString sNative;
    // Stands for a line wrap of the source (see above).
    bool bWrap = false;
};

// Whether sNative (a code's native markup) stands for a wrap of the source's lines: the convertors'
// "<newline>" or "<carriagereturn>", or blanks only, among them a line feed or carriage return.
bool tIsSourceWrapMarkup(std::wstring_view sNative);

// The identity of pCode, an inline code element (native or empty); for any other node an identity
// of an empty kind.
SCodeIdentity tCodeIdentity(const tcNode* pCode);

// The identity of a code read from markup as text: its element name, the values of its pos, i, id
// and rid attributes (empty when absent) and its native markup (a sub-flow as tSubFlowMark).
SCodeIdentity tCodeIdentity(const wxString& sName, const wxString& sPos, const wxString& sI, const wxString& sId,
                            const wxString& sRid, const wxString& sNative);

// Stands for a sub-flow in a code's native markup: no XML text holds it.
inline constexpr wchar_t tSubFlowMark = 0xFFFF;

// Stands in a code's native markup for a node inside it that is none of its markup (an element of
// another kind than sub, note or code, a comment): no XML text holds it, so no code of a document
// carries it.
inline constexpr wchar_t tForeignMark = 0xFDD0;

// The native markup of pCode: what output writes for it (a sub-flow as tSubFlowMark, a foreign node
// as tForeignMark; notes and empty codes nothing).
wxString tCodeNative(const tcNode* pCode);

// Numbers the pairs of one text's codes, in order, so that texts written by different tools compare:
// each opening code gets the number of openings so far, its closing code (the latest open one of
// the same pair value) the same number, a closing code without an open partner "-". Codes alone
// keep an empty pair.
void tNumberPairs(std::vector<SCodeIdentity>& aCodes);

// Whether a and b are the same in the parts nParts names (teCodePart bits).
bool tSameCode(const SCodeIdentity& a, const SCodeIdentity& b, unsigned nParts);

// A text equal for two identities exactly when tSameCode(a, b, nParts) is true: a key for maps.
wxString tCodeKey(const SCodeIdentity& code, unsigned nParts);
