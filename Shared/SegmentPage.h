#pragma once

#include <wx/string.h>

// Segment pages: preview pages that carry every segment of the document, so that a view can move
// the selection from one segment to another without reading the page again. Each text run of
// segment n (0, 1, ...) stands between tSegmentTagOpen(n) and kszSegmentTagClose. A run holds text
// and line breaks only, and runs never nest.

inline constexpr wchar_t kszSegmentTagName[] = L"lintradoseg";
inline constexpr wchar_t kszSegmentTagClose[] = L"</lintradoseg>";

// The start tag of a run of segment n.
wxString tSegmentTagOpen(int n);

// sPage as any HTML view can show it: each run of segment nSelected (-1: none) between sSpanOpen
// (the start tag of a span) and "</span>", the first run preceded by sFirstPrefix; every other
// segment tag removed. A page without segment tags comes back unchanged.
wxString tResolveSegmentTags(const wxString& sPage, int nSelected, const wxString& sSpanOpen,
                             const wxString& sFirstPrefix);
