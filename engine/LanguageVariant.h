#pragma once

#include <wx/string.h>

// Whether two language tags name the same language for translating into it: equal in any letter
// case, or one a regional variant of the other ("de" and "de-AT", "pt-BR" and "pt-br-x-informal").
// Two regions of one language ("de-DE", "de-AT") are not the same; an empty tag matches nothing.
inline bool tIsSameLanguageOrVariant(const wxString& sA, const wxString& sB)
{
    if (sA.empty() || sB.empty())
        return false;
    const wxString a = sA.Lower();
    const wxString b = sB.Lower();
    return a == b || b.StartsWith(a + L"-") || a.StartsWith(b + L"-");
}
