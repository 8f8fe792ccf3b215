#pragma once

#include <wx/string.h>

#include <algorithm>
#include <cwctype>

// The one rule for "the same language" wherever the program pairs texts by language (the memory's
// look-ups, additions and removals, suggestions, pre-fill, output names): two tags name the same
// language when they are equal, or one is the other extended by further subtags ("de" and "de-AT",
// "zh-Hant" and "zh-Hant-TW", "pt-BR" and "pt-br-x-informal"). Letter case does not count, and "_"
// separates subtags as "-" does ("de_AT"). Two regions of one language ("de-DE", "de-AT") are not
// the same, nor are two scripts ("zh-Hans", "zh-Hant"); an empty tag matches nothing. Any thread.
inline bool tIsSameLanguageOrVariant(const wxString& sA, const wxString& sB)
{
    if (sA.empty() || sB.empty())
        return false;
    // Compared in place: look-ups ask for every language index of a memory.
    const auto Fold = [](wchar_t c) { return c == L'_' ? L'-' : static_cast<wchar_t>(std::towlower(c)); };
    const wchar_t* a = sA.wx_str();
    const wchar_t* b = sB.wx_str();
    const size_t nShorter = std::min(sA.length(), sB.length());
    for (size_t i = 0; i < nShorter; ++i)
        if (Fold(a[i]) != Fold(b[i]))
            return false;
    if (sA.length() == sB.length())
        return true;
    const wchar_t cNext = sA.length() > nShorter ? a[nShorter] : b[nShorter];
    return Fold(cNext) == L'-';
}
