#pragma once

#include <wx/string.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// The largest source document a project takes. A document costs about 43 times its size while it
// becomes a project (a text of 4 MB peaked at 192 MB, one of 16 MB at 690 MB, and the time grew
// faster than the size): at this limit that is about 1.4 GB, which a laptop of 8 GB still has room
// for beside the program's memory and the system; a document of 100 MB would need over 4 GB.
constexpr std::uintmax_t kMaxSourceDocumentBytes = std::uintmax_t(32) << 20;

// The size of the file sPath when it is larger than kMaxSourceDocumentBytes; nullopt otherwise
// (also when its size cannot be read: the convertor then reports what is wrong with it). Any thread.
inline std::optional<std::uintmax_t> tOversizedSource(const wxString& sPath)
{
    std::error_code error;
    const std::uintmax_t nSize = std::filesystem::file_size(std::filesystem::path(std::string(sPath.fn_str())), error);
    if (error || nSize <= kMaxSourceDocumentBytes)
        return std::nullopt;
    return nSize;
}

// Megabytes (of 2^20 bytes) with one decimal, as the messages show sizes.
inline wxString tMegabytes(std::uintmax_t nBytes)
{
    return wxString::Format("%.1f", static_cast<double>(nBytes) / (1 << 20));
}
