#pragma once

#include <wx/string.h>

#include <functional>
#include <string>

struct SXLIFFDTD;
class tcDocument;
class tcNode;

// What the measurement of real pages and the tests of small ones share: the segments of a converted
// page as a translator reads them, and targets set segment by segment. Main thread only.

// The reading of an offered segment (an mrk or an unsegmented unit's source): its text, a line-break
// code as U+23CE, other codes (and the sub-flows inside them, offered on their own) left out; blanks
// and line breaks at both ends trimmed.
wxString tSegmentReading(const tcNode* pSegment);

// Gives every trans-unit of pFile that has offered segments a target in sLanguage holding each of
// them as fnContent writes it (XLIFF content). False when a target could not be parsed.
bool tSetSegmentTargets(const SXLIFFDTD& dtd, tcDocument& doc, tcNode* pFile, const wxString& sLanguage,
                        const std::function<wxString(const tcNode*)>& fnContent);

// A page (UTF-8) in a form where what a browser reads alike is the same: every reference (named,
// also without ";" as browsers read some, or numeric) as the characters it stands for, a "&" or
// "<" among them, and every "&" that starts none, as "&amp;" or "&lt;", and "&gt;" as ">";
// references of line breaks stay as they stand. Written with a loop: an expression over a whole page
// overflows the stack of std::regex.
std::string tPageAsRead(const std::string& sPage);
