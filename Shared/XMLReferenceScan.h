#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// Where a general entity reference stands in a file's text.
struct SXMLReference
{
    std::u16string sName;  // without "&" and ";"
    long long nLine = 1;   // from 1; lines end at LF, CR LF or CR
    long long nColumn = 1; // from 1, in characters; the column of the "&" (of the quote, in a DTD's default)
};

// Whether a general entity name is declared.
using tfXMLEntityKnown = std::function<bool(std::u16string_view sName)>;

// The encoding the XML parser reads a file in, from its first bytes: a byte order mark or the
// layout of "<?xml" (UTF-16, UTF-32 either way, EBCDIC), then the encoding its declaration names
// (UTF-16 and UTF-32 files keep the layout found), else UTF-8. Names as written ("ISO-8859-1",
// "IBM037"), but "UTF-8", "UTF-16LE", "UTF-16BE", "UTF-32LE" and "UTF-32BE" for those; an EBCDIC
// file without a name is "IBM037".
std::string tXMLFileEncoding(std::string_view sHead);

// Whether tXMLFileEncoding's answer is UTF-8 (any letter case, with or without the hyphen).
bool tIsUTF8EncodingName(std::string_view sName);

// The file's text as the parser reads it (tXMLFileEncoding, the byte order mark left out), as
// UTF-16; bytes the encoding does not define become U+FFFD. Nullopt when the parser knows no such
// encoding (the parse then fails on its own). Needs the parser's platform (tXMLParserPlatformStarted).
std::optional<std::u16string> tDecodeXMLFile(std::string_view sBytes);

// The first reference "&name;" in an XML file's text, in element content, in an attribute value or
// in an attribute default of the document type's internal subset, whose name isKnown refuses, or
// (through the replacement texts of declared entities, which replacementOf gives; null for an
// external one) that a reference reaches; for the latter psInEntity receives the name of the entity
// whose text holds it (empty otherwise). The parser drops such references without a word when the
// document has an external DTD or parameter entities (the reference might be declared there), so
// this is how a load finds out. Comments, CDATA sections, processing instructions and the rest of
// the document type declaration are skipped; character references and the five predefined entities
// are always known. sBytes is the file as stored, read in the encoding the parser reads it in.
std::optional<SXMLReference>
tFindUnknownReference(std::string_view sBytes, const tfXMLEntityKnown& isKnown,
                      const std::function<const std::u16string*(std::u16string_view sName)>& replacementOf = {},
                      std::u16string* psInEntity = nullptr);

// The same for decoded text, such as an entity's replacement text (lines and columns count from it).
std::optional<SXMLReference> tFindUnknownReference(std::u16string_view sText, const tfXMLEntityKnown& isKnown);

// Whether the document type of the file (as the parser reads it) declares a general entity within
// the file's first nHeadBytes bytes, or its prolog goes on beyond them: only then can its entity
// references stand for more text than they take.
bool tMayDeclareEntities(std::string_view sBytes, size_t nHeadBytes);

// The reference at which the characters that a file's general entity references stand for (in
// content, attribute values and the internal subset's attribute defaults, each reference counted
// with all the references its text holds, however deep) first add up to more than nLimit, with the
// total so far in *pnChars; nullopt when they never do. Measured from the internal subset's own
// declarations (parameter entities of it included), before the parser builds anything: an entity
// declared only in an external DTD counts as empty. sBytes as for tFindUnknownReference.
std::optional<SXMLReference> tFindExcessiveExpansion(std::string_view sBytes, unsigned long long nLimit,
                                                     unsigned long long* pnChars = nullptr);
