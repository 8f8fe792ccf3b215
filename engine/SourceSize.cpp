/*
 * Reads the configured source limit and checks a document against it twice: by its file size
 * before reading and by its work (characters plus weighted codes) after decoding. A limit of 0
 * switches both checks off.
 */
#include "engine/SourceSize.h"

#include "Shared/Localisation.h"
#include "Shared/Options.h"
#include "varnak/include/kvLog.h"

#include <wx/confbase.h>

#include <filesystem>
#include <string>
#include <system_error>

std::uintmax_t tSourceSizeLimit()
{
    std::uintmax_t nMB = kDefaultSourceLimitMB;
    wxString sValue;
    long long nRead = 0;
    if (g_pConfig && g_pConfig->Read("/App/Sources/SizeLimitMB", &sValue))
    {
        // Accepts 0 to 2^30 megabytes, so the later shift by 20 gives at most 2^50 bytes and
        // cannot overflow.
        if (sValue.Strip(wxString::both).ToLongLong(&nRead) && nRead >= 0 && nRead <= (1LL << 30))
            nMB = static_cast<std::uintmax_t>(nRead);
        else
            kvLog(L"Source size limit: the setting SizeLimitMB=%s is no number of megabytes; the default is used",
                  sValue);
    }
    // Megabytes to bytes: the default 32 gives 33554432.
    return nMB << 20;
}

std::optional<std::uintmax_t> tOversizedSource(const wxString& sPath)
{
    const std::uintmax_t nLimit = tSourceSizeLimit();
    if (nLimit == 0)
        return std::nullopt;
    std::error_code error;
    // The error_code overload does not throw; a size that cannot be read counts as not oversized.
    const std::uintmax_t nSize = std::filesystem::file_size(std::filesystem::path(std::string(sPath.fn_str())), error);
    if (error || nSize <= nLimit)
        return std::nullopt;
    return nSize;
}

std::optional<wxString> tSourceWorkRefusal(const wxString& sPath, std::uintmax_t nChars, std::uintmax_t nCodes)
{
    const std::uintmax_t nLimit = tSourceSizeLimit();
    const std::uintmax_t nWork = tSourceWork(nChars, nCodes);
    if (nLimit == 0 || nWork <= nLimit)
        return std::nullopt;
    return tLocalisedWith("SOURCE_TOO_MUCH_WORK", sPath, tMegabytes(nWork), tMegabytes(nLimit));
}
