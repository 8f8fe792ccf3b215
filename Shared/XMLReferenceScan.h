#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Where a general entity reference stands in a file's text.
struct SXMLReference
{
    std::u16string sName;  // without "&" and ";"
    long long nLine = 1;   // from 1; lines end at LF, CR LF or CR
    long long nColumn = 1; // from 1, in characters; the column of the "&"
};

// Whether a general entity name is declared.
using tfXMLEntityKnown = std::function<bool(std::u16string_view sName)>;

// The first reference "&name;" in an XML file's text, in element content or an attribute value, whose
// name isKnown refuses. The parser drops such references without a word when the document has an
// external DTD or parameter entities (the reference might be declared there), so this is how a load
// finds out. Comments, CDATA sections, processing instructions and the document type declaration are
// skipped; character references and the five predefined entities are always known. sBytes is the
// file as stored: UTF-16 (with or without its byte order mark) is read as such, anything else as an
// ASCII-compatible encoding (UTF-8, ISO-8859-x), whose markup characters are the same bytes; names
// are handed to isKnown decoded as UTF-8 there.
std::optional<SXMLReference> tFindUnknownReference(std::string_view sBytes, const tfXMLEntityKnown& isKnown);

// The same for decoded text, such as an entity's replacement text (lines and columns count from it).
std::optional<SXMLReference> tFindUnknownReference(std::u16string_view sText, const tfXMLEntityKnown& isKnown);
