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

// The character a browser reads for a numeric reference's number ("&#146;", "&#x92;"): 128 to 159
// stand for the windows-1252 characters of those bytes (146 is U+2019, 128 U+20AC), as the HTML
// standard reads them, since pages exported from word processors write them so; the five numbers
// windows-1252 leaves unused, and every other number, stand for themselves.
wxUint32 tHTMLNumberedCharacter(wxUint32 nNumber);

// The reference that writes the character: HTML 4's name for it where it has one ("&eacute;",
// "&rsquo;"), else its number ("&#x2192;").
wxString tHTMLReferenceFor(wxUniChar c);

// A page as it goes out without a declared encoding: a browser reads such a page in an encoding of
// its own choosing, in which only ASCII is sure to mean what it meant. The page is read as a
// browser's tokenizer reads it, and every character beyond ASCII where a browser reads references
// (text, attribute values quoted or not, the text of "title" and "textarea") is written as one: with
// bByName as tHTMLReferenceFor does, else by its number, which an XML parser reads without HTML's
// names too (XHTML). Where no reference is read, the page stays as it is: tag and attribute names,
// comments, declarations, processing instructions, and the content of "script", "style", "xmp",
// "iframe", "noembed", "noframes" and "plaintext". When a character beyond ASCII stands there, the
// result begins with U+FEFF, the byte-order mark that makes every browser read the page as the
// UTF-8 it is written in.
wxString tHTMLBeyondASCIIAsReferences(const wxString& sPage, bool bByName = true);
