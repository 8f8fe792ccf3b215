#pragma once

#include <cstddef>

// The tables tools/gen_html_references.py writes; read them through HTMLReferences.h.

// A name of HTML's named character references, without its "&" and ";", and the characters it
// stands for. bLegacy: browsers also read it without its ";".
struct SHTMLReference
{
    const wchar_t* szName;
    const wchar_t* szText;
    bool bLegacy;
};

// HTML 4's name of a character.
struct SHTMLReferenceName
{
    unsigned int nChar;
    const wchar_t* szName;
};

// Sorted by name (code unit order).
extern const SHTMLReference g_aHTMLReferences[];
extern const size_t g_nHTMLReferences;
// Sorted by character.
extern const SHTMLReferenceName g_aHTMLReferenceNames[];
extern const size_t g_nHTMLReferenceNames;
