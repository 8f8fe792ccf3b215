/*
 * Loads the catalogs of the texts the program shows and fills their placeholder patterns.
 * tLocalisationLoadCatalogs sets the order: the catalog folder comes first, because
 * tLocalisationInit, tLocalisationLoadSettings and the "Default" file all read g_sLocCatalogPath.
 * The settings come next, so that the user's choice can be checked against the files in that
 * folder. Then the default catalog is loaded, and the user's catalog on top of it. The globals
 * here are the state that the header's readers share.
 */
#include "Shared/Localisation.h"

#include "Shared/Options.h"
#include "Shared/UserPrompts.h"
#include "varnak/include/kvLog.h"
#include "varnak/include/tPath.h"
#include "varnak/include/tcAppContext.h"
#include "varnak/include/tcLocalisationEngine.h"

#include <wx/config.h>
#include <wx/defs.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/textfile.h>

wxString g_sLocCatalogPath;
wxString g_sLocDefaultCatalog;
wxString g_sLocCatalogFile;
std::vector<wxString> g_asLocCatalogs;

namespace
{
// A user's catalog given as a file of its own rather than a name in the catalog folder. Only an
// absolute path counts: a relative one would depend on the working folder.
bool IsCatalogFilePath(const wxString& sValue)
{
    return wxIsAbsolutePath(sValue) && sValue.Lower().EndsWith(".lang") && tFileExists(sValue);
}

wxString CatalogPathOfName(const wxString& sName)
{
    // Relies on g_sLocCatalogPath ending in "/": with the folder ".../Languages/", the name "en"
    // gives ".../Languages/en.lang".
    return g_sLocCatalogPath + sName + ".lang";
}

// The first line of the "Default" file, trimmed; empty when the file is missing or unreadable.
wxString ReadDefaultCatalogName()
{
    wxString sPath = g_sLocCatalogPath + "Default";
    if (!tFileExists(sPath))
        return wxString();
    wxLogNull noToolkitLog; // an unreadable file is reported by the caller, not by a toolkit box
    wxTextFile file;
    if (!file.Open(sPath) || file.GetLineCount() == 0)
        return wxString();
    // Strips spaces at both ends, so a first line " en " names the catalog "en".
    return file.GetFirstLine().Strip(wxString::both);
}
} // namespace

void tLocalisationInit()
{
    // Emptied here and refilled only by tLocalisationLoadSettings, which has to run after this
    // call.
    g_sLocCatalogFile.clear();
    // The folder is replaced only when none is set, so the folder that tLocalisationLoadCatalogs
    // sets just before this call survives.
    if (g_sLocCatalogPath.empty())
        g_sLocCatalogPath = tPathCombine(g_sDataPath, "Catalogs/");
    tLocalisationRefreshCatalogsList();
}

void tLocalisationLoadSettings()
{
    if (!g_pConfig)
        return;
    // The store is left at "/Localisation" afterwards; later readers must set their own path.
    g_pConfig->SetPath("/Localisation");
    g_sLocCatalogFile.clear();
    g_pConfig->Read("CatalogFile", &g_sLocCatalogFile, wxString());
    // A stored value is kept only if it is an existing absolute ".lang" file, or a name whose
    // "<folder><name>.lang" exists. For example, "fr" is dropped when "fr.lang" is not in the
    // folder.
    if (!g_sLocCatalogFile.empty() && !IsCatalogFilePath(g_sLocCatalogFile) &&
        !tFileExists(CatalogPathOfName(g_sLocCatalogFile)))
        g_sLocCatalogFile.clear();
    kvLog(L"CATALOG: %s", g_sLocCatalogFile);
}

void tLocalisationRefreshCatalogsList()
{
    g_asLocCatalogs.clear();
    std::vector<wxString> asFiles;
    tFindAllFiles(g_sLocCatalogPath, "*.lang", asFiles, false);
    for (const wxString& sFile : asFiles)
    {
        // GetName drops both the folder and the extension, so ".../de.lang" lists as "de".
        wxString sName = wxFileName(sFile).GetName();
        kvLog(L"tLocalisationInit: Found catalog: \"%s.lang\"", sName);
        g_asLocCatalogs.push_back(sName);
    }
}

void tLocalisationDone()
{
    g_asLocCatalogs.clear();
}

bool tLocalisationLoadCatalogs()
{
    // Set before tLocalisationInit, which then keeps this folder instead of its own default.
    g_sLocCatalogPath = g_sAppDataPath + "/Languages/";
    tLocalisationInit();
    tLocalisationLoadSettings();

    g_sLocDefaultCatalog = ReadDefaultCatalogName();
    if (g_sLocDefaultCatalog.empty())
    {
        kvLogError(L"No default catalog named in \"%sDefault\"", g_sLocCatalogPath);
        tUserPrompts().ShowMessage("Error: No default language file. This probably means the application is running "
                                   "in a different path than where its data files are located.",
                                   "Error", wxOK | wxICON_ERROR, nullptr);
        return false;
    }

    // A failed load is only logged; start-up goes on with whatever the engine holds.
    if (!g_LocEngine.LoadLocStrings(CatalogPathOfName(g_sLocDefaultCatalog), true, true))
        kvLogError(L"Could not load the default catalog \"%s\"", CatalogPathOfName(g_sLocDefaultCatalog));

    // The comparison ignores case, so a user's choice of "EN" when the default is "en" does not
    // load the same catalog twice. Without a choice, g_sLocCatalogFile takes the default name, so
    // it is never empty once this succeeds.
    if (!g_sLocCatalogFile.empty() && g_sLocCatalogFile.CmpNoCase(g_sLocDefaultCatalog) != 0)
    {
        wxString sPath =
            IsCatalogFilePath(g_sLocCatalogFile) ? g_sLocCatalogFile : CatalogPathOfName(g_sLocCatalogFile);
        if (!g_LocEngine.LoadLocStrings(sPath, false, false))
            kvLogError(L"Could not load the catalog \"%s\"", sPath);
    }
    else
        g_sLocCatalogFile = g_sLocDefaultCatalog;

    // Read only after both catalogs are loaded.
    g_sAppName = g_LocEngine.FindTranslation("APPLICATION_NAME");
    return true;
}

wxString tLocalisedWith(const char* szKey, const wxString& s1, const wxString& s2, const wxString& s3)
{
    const wxString sPattern = g_LocEngine.FindTranslation(szKey);
    // One pass, so that a "%2" inside the first value stays as it is.
    wxString sText;
    // Only "%1" to "%3" are replaced, and the output is never scanned again. The pattern "Open %1
    // (%4)" with s1 "a%2" gives "Open a%2 (%4)". A "%" at the very end is copied as it stands.
    for (size_t n = 0; n < sPattern.length(); ++n)
    {
        if (sPattern[n] == '%' && n + 1 < sPattern.length() && sPattern[n + 1] >= '1' && sPattern[n + 1] <= '3')
        {
            sText += sPattern[n + 1] == '1' ? s1 : sPattern[n + 1] == '2' ? s2 : s3;
            ++n;
        }
        else
            sText += sPattern[n];
    }
    return sText;
}
