#pragma once

#include <wx/string.h>

#include <cstddef>

// HTML's named character references ("&eacute;", "&lsquo;", "&nbsp;": every name a browser reads),
// read as the characters they stand for, and characters written as references where a page cannot
// hold them. No state; any thread.

// The characters the name (without "&" and ";") stands for: one, or for a few names two; empty
// when HTML knows no such name. Names compare as written: "Aring" and "aring" differ.
wxString tHTMLNamedReference(const wxString& sName);

// The longest name starting at nFrom that browsers also read without its ";" (the Latin-1 names,
// "amp", "lt", "nbsp" and a few more, as in "&copy 2024"): its length, with its characters in
// sChars; 0 when none starts there.
size_t tHTMLLegacyReferenceAt(const wxString& sText, size_t nFrom, wxString& sChars);

// The reference that writes the character: HTML 4's name for it where it has one ("&eacute;",
// "&rsquo;"), else its number ("&#x2192;").
wxString tHTMLReferenceFor(wxUniChar c);

// A page as it goes out without a declared encoding: a browser reads such a page in an encoding of
// its own choosing, in which only ASCII is sure to mean what it meant. Every character beyond ASCII
// in its text and in its quoted attribute values is written as a reference: with bByName as
// tHTMLReferenceFor does, else by its number, which an XML parser reads without HTML's names too
// (XHTML). Tags' own names, comments, declarations, processing instructions and the content of
// "script" and "style" elements, where no reference is read, stay as they are.
wxString tHTMLBeyondASCIIAsReferences(const wxString& sPage, bool bByName = true);
