/*
 * Builds and inspects local paths: joins parts with a single slash, expands a leading tilde, tells
 * what kind of object a path names, lists files under a folder in sorted order and turns paths
 * into percent-escaped file URLs. Escaping works on the UTF-8 bytes of the text, so a character
 * outside ASCII becomes several escapes. Both finders share one helper that sorts its result
 * before it is appended to the caller's list.
 */
#include "varnak/include/tPath.h"

#include "varnak/include/tString.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <sys/stat.h>

#include <algorithm>

namespace
{
// The characters a URL may carry unescaped; every other byte, each byte of a multibyte UTF-8
// sequence included, is escaped.
bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Each byte not kept becomes "%" and two uppercase hex digits, so "a b" gives "a%20b" and "é"
// (UTF-8 C3 A9) gives "%C3%A9"; with bKeepSlash the separators stay.
wxString PercentEscape(const wxString& sText, bool bKeepSlash)
{
    static const char kDigits[] = "0123456789ABCDEF";
    const std::string s = tToUTF8(sText);
    std::string sOut;
    sOut.reserve(s.size() * 3);
    for (char ch : s)
    {
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c) || (bKeepSlash && c == '/'))
            sOut += ch;
        else
        {
            sOut += '%';
            sOut += kDigits[c >> 4];
            sOut += kDigits[c & 0x0F];
        }
    }
    // The result holds only ASCII, so reading it as ASCII loses nothing.
    return wxString::FromAscii(sOut.c_str());
}

std::vector<wxString> FindFiles(const wxString& sFolder, const wxString& sPattern, bool bRecursive)
{
    std::vector<wxString> aFound;
    if (sFolder.empty() || !wxDirExists(sFolder))
        return aFound;
    // wxDir reports unreadable folders through the toolkit's log, which may show a window.
    wxLogNull noLog;
    wxArrayString aNames;
    int nFlags = wxDIR_FILES | wxDIR_HIDDEN;
    // With the folder flag GetAllFiles descends into subfolders; the list still names only files.
    if (bRecursive)
        nFlags |= wxDIR_DIRS;
    wxDir::GetAllFiles(sFolder, &aNames, sPattern, nFlags);
    aFound.assign(aNames.begin(), aNames.end());
    // Sorted case-sensitively by character, so the order does not depend on what the file system
    // returns.
    std::sort(aFound.begin(), aFound.end(), [](const wxString& a, const wxString& b) { return a.compare(b) < 0; });
    return aFound;
}
} // namespace

// Exactly one slash joins the parts however many each side had: "a/" and "/b" give "a/b", "/" and
// "x" give "/x". An empty part returns the other untouched.
wxString tPathCombine(const wxString& sFirst, const wxString& sSecond)
{
    if (sFirst.empty())
        return sSecond;
    if (sSecond.empty())
        return sFirst;
    size_t nEnd = sFirst.length();
    while (nEnd > 0 && sFirst[nEnd - 1] == L'/')
        --nEnd;
    size_t nBegin = 0;
    while (nBegin < sSecond.length() && sSecond[nBegin] == L'/')
        ++nBegin;
    return sFirst.Left(nEnd) + L"/" + sSecond.Mid(nBegin);
}

std::wstring tPathCombineW(const wxString& sFirst, const wxString& sSecond)
{
    return tPathCombine(sFirst, sSecond).ToStdWstring();
}

wxString& tStrPathAppend(wxString& sPath, const wxString& sMore)
{
    sPath = tPathCombine(sPath, sMore);
    return sPath;
}

bool tFileExists(const wxString& sPath)
{
    return !sPath.empty() && wxFileName::FileExists(sPath);
}

int64_t tGetFileSizeW(const wxString& sPath)
{
    // -1 stands both for a path that is no file and for a size the toolkit cannot read.
    if (!tFileExists(sPath))
        return -1;
    const wxULongLong nSize = wxFileName::GetSize(sPath);
    if (nSize == wxInvalidSize)
        return -1;
    return static_cast<int64_t>(nSize.GetValue());
}

teFileKind tGetFileKind(const wxString& sPath)
{
    struct stat info
    {
    };
    // stat follows symbolic links, so a link reports its target's kind and a dangling link counts
    // as Missing.
    if (sPath.empty() || ::stat(sPath.utf8_string().c_str(), &info) != 0)
        return teFileKind::Missing;
    if (S_ISREG(info.st_mode))
        return teFileKind::Regular;
    if (S_ISDIR(info.st_mode))
        return teFileKind::Folder;
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return teFileKind::Device;
    if (S_ISFIFO(info.st_mode))
        return teFileKind::Pipe;
    if (S_ISSOCK(info.st_mode))
        return teFileKind::Socket;
    return teFileKind::Other;
}

wxString tFileKindName(teFileKind kind)
{
    switch (kind)
    {
    case teFileKind::Regular:
        return "a file";
    case teFileKind::Folder:
        return "a folder";
    case teFileKind::Device:
        return "a device";
    case teFileKind::Pipe:
        return "a named pipe (FIFO)";
    case teFileKind::Socket:
        return "a socket";
    case teFileKind::Missing:
        return "no file";
    case teFileKind::Other:
        break;
    }
    // Other, and any value outside the enumeration, read as "no regular file".
    return "no regular file";
}

size_t tFindAllFiles(const wxString& sFolder, const wxString& sPattern, std::vector<wxString>& aFiles, bool bRecursive)
{
    const std::vector<wxString> aFound = FindFiles(sFolder, sPattern, bRecursive);
    // Appends rather than replaces; the count is only what this call added.
    aFiles.insert(aFiles.end(), aFound.begin(), aFound.end());
    return aFound.size();
}

size_t tFindAllFilesW(const wxString& sFolder, const wxString& sPattern, std::vector<std::wstring>& aFiles,
                      bool bRecursive)
{
    const std::vector<wxString> aFound = FindFiles(sFolder, sPattern, bRecursive);
    for (const wxString& s : aFound)
        aFiles.push_back(s.ToStdWstring());
    return aFound.size();
}

wxString tExpandTilde(const wxString& sPath)
{
    if (!sPath.StartsWith(L"~"))
        return sPath;
    // The user name runs from after "~" to the first slash: "~/docs" asks for the current user,
    // "~name/x" for "name".
    size_t nSlash = sPath.find(L'/');
    if (nSlash == wxString::npos)
        nSlash = sPath.length();
    const wxString sUser = sPath.Mid(1, nSlash - 1);
    // An empty name gives HOME; an unknown user gives an empty home.
    const wxString sHome = wxGetUserHome(sUser);
    if (sHome.empty())
        return sPath;
    return sHome + sPath.Mid(nSlash);
}

wxString tURLEscape(const wxString& sText)
{
    return PercentEscape(sText, false);
}

wxString tCreateLocalFileURL2(const wxString& sPath, bool bEscape)
{
    wxString sAbsolute = sPath;
    // A relative path is resolved against the working folder at the time of the call.
    if (!sAbsolute.StartsWith(L"/"))
        sAbsolute = tPathCombine(wxGetCwd(), sAbsolute);
    return L"file://" + (bEscape ? PercentEscape(sAbsolute, true) : sAbsolute);
}

wxString tGetURLFromFilename(const wxString& sPath)
{
    return tCreateLocalFileURL2(sPath, true);
}
