#include "engine/OutputName.h"

#include "engine/LanguageVariant.h"

namespace
{
// Whether the last dot-part of a name is the tag of the source or the output language ("manual.en"
// for "en-US"), as the program's one language rule decides.
bool IsLanguagePart(const wxString& sPart, const wxString& sSourceLanguage, const wxString& sLanguage)
{
    return tIsSameLanguageOrVariant(sPart, sSourceLanguage) || tIsSameLanguageOrVariant(sPart, sLanguage);
}
} // namespace

wxString tOutputFileName(const wxString& sSource, const wxString& sSourceLanguage, const wxString& sLanguage)
{
    if (sLanguage.empty())
        return sSource;
    const size_t nSlash = sSource.find_last_of("/\\");
    const size_t nNameStart = nSlash == wxString::npos ? 0 : nSlash + 1;
    const wxString sFolder = sSource.substr(0, nNameStart);
    const wxString sName = sSource.substr(nNameStart);

    // A leading dot starts a hidden name, not an extension.
    const size_t nDot = sName.find_last_of('.');
    const bool bExtension = nDot != wxString::npos && nDot > 0;
    wxString sStem = bExtension ? sName.substr(0, nDot) : sName;
    const wxString sExtension = bExtension ? sName.substr(nDot) : wxString();

    const size_t nTagDot = sStem.find_last_of('.');
    if (nTagDot != wxString::npos && nTagDot > 0 &&
        IsLanguagePart(sStem.substr(nTagDot + 1), sSourceLanguage, sLanguage))
        sStem = sStem.substr(0, nTagDot);
    return sFolder + sStem + "." + sLanguage + sExtension;
}
