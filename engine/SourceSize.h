#pragma once

#include <wx/string.h>

#include <cstdint>
#include <optional>

// The limit on a source document. Making a project costs about 45 times the size of an ordinary
// text (segments, codes and the project's XML nodes), so the default of 32 MB means a peak of about
// 1.4 GB, which a laptop of 8 GB still has room for beside the program and the system. What a
// document costs is measured as its work: the characters of its text after decoding, and for each
// inline code kSourceCodeWork more, since a code costs far more than a character (its own nodes in
// the project and in every segment that holds it). A document is measured twice: by its size on
// disk before it is read, and by its work once it is decoded.
constexpr std::uintmax_t kDefaultSourceLimitMB = 32;
constexpr std::uintmax_t kMaxSourceDocumentBytes = kDefaultSourceLimitMB << 20;
constexpr std::uintmax_t kSourceCodeWork = 64;

// The limit in bytes: "[App/Sources] SizeLimitMB" in megabytes, 0 for none; missing, negative or no
// whole number (and without a settings store) it is the default. Main thread.
std::uintmax_t tSourceSizeLimit();

// The size of the file sPath when it is larger than the limit; nullopt otherwise (also when its size
// cannot be read: the convertor then reports what is wrong with it). Main thread.
std::optional<std::uintmax_t> tOversizedSource(const wxString& sPath);

// The work of a document of nChars characters of text and nCodes inline codes.
constexpr std::uintmax_t tSourceWork(std::uintmax_t nChars, std::uintmax_t nCodes)
{
    return nChars + nCodes * kSourceCodeWork;
}

// The failure text for sPath when its work is beyond the limit; nullopt when it is not (or there is
// no limit). Main thread.
std::optional<wxString> tSourceWorkRefusal(const wxString& sPath, std::uintmax_t nChars, std::uintmax_t nCodes);

// Megabytes (of 2^20 bytes) with one decimal, as the messages show sizes.
inline wxString tMegabytes(std::uintmax_t nBytes)
{
    return wxString::Format("%.1f", static_cast<double>(nBytes) / (1 << 20));
}
