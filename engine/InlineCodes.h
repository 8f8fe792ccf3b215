#pragma once

#include <wx/string.h>

#include <string_view>

class tcNode;

// Which elements inside a segment are inline codes: the one answer for every part of the program
// that tells codes from text, in projects (XLIFF 1.2) and memories (TMX 1.4) alike. Names are
// compared as they stand (XML names are case-sensitive). The families:
//
//   native codes   bpt, ept, ph, it, ut   Their content is the document's own markup (ut is an
//                                         older tool's unknown tag). Output writes it as it stands,
//                                         a reader never sees it, word counts and memory matching
//                                         leave it out.
//   empty codes    x, bx, ex              XLIFF's stand-ins for markup kept elsewhere; no content.
//   text wrappers  g, mrk, sub, hi        What they hold is text of the segment: g a span, mrk a
//                                         segment or marker, sub a flow of its own (an attribute's
//                                         text inside a code), hi a memory's highlighting.
//
// Inline codes are the native and the empty ones: a target may hold only those of its source, and
// XLIFF ties each to its source code by id. The program's own segments hold native codes, sub and
// mrk ("segment markup"): what output and the editor unwrap and what typed text may name; g and hi
// come only from other tools and stay what they are there.

inline constexpr const wchar_t* kaszNativeCodes[] = {L"bpt", L"ept", L"ph", L"it", L"ut"};
inline constexpr const wchar_t* kaszEmptyCodes[] = {L"x", L"bx", L"ex"};
inline constexpr const wchar_t* kaszTextWrappers[] = {L"g", L"mrk", L"sub", L"hi"};
// Native codes first, then the wrappers the program writes; for scanners that read markup as text.
inline constexpr const wchar_t* kaszSegmentMarkup[] = {L"bpt", L"ept", L"ph", L"it", L"ut", L"sub", L"mrk"};

enum class teInlineFamily
{
    None,
    NativeCode,
    EmptyCode,
    TextWrapper,
};

// The family of an element name; None for any other name.
teInlineFamily tInlineFamily(std::wstring_view sName);
// The family of an element node; None for null, text, CDATA and comment nodes.
teInlineFamily tInlineFamily(const tcNode* pNode);

bool tIsNativeCode(std::wstring_view sName);
bool tIsNativeCode(const tcNode* pNode);
// A native or an empty code.
bool tIsInlineCode(std::wstring_view sName);
bool tIsInlineCode(const tcNode* pNode);
bool tIsTextWrapper(const tcNode* pNode);
// A native code, sub or mrk.
bool tIsSegmentMarkup(std::wstring_view sName);
bool tIsSegmentMarkup(const tcNode* pNode);

// The side of the pair an it stands for. XLIFF spells its pos "open" and "close"; TMX, and projects
// saved by older versions, "begin" and "end". Every reader of pos goes through this.
enum class teItPosition
{
    None, // not an it, or a pos of neither spelling
    Open,
    Close,
};
teItPosition tItPosition(const wxString& sPos);
// The position of pNode when it is an it element, else None.
teItPosition tItPosition(const tcNode* pNode);

// Whether a native code's markup (its text and CDATA, as tCodeText gives them) stands for a line
// break: a "<br>" in any form and letter case, the convertors' own "<newline>" and
// "<carriagereturn>", or line feeds and carriage returns alone. Blanks around it do not count.
bool tIsLineBreakMarkup(std::wstring_view sNative);
