// What odd plain-text sources cost when they become a project, against an ordinary text of the same
// size: each is made into a new project (VRProjectModel, as the new-project dialog does, with a new
// empty memory) and saved, in a process of its own, so that its peak resident size is its own.
//
//     bench_sources [--mb N] [FILE...]
//
// Without files it writes three documents of N MB (default 1): ordinary English text (text), NUL
// bytes (nul) and ordinary text in UTF-16 little endian without a byte order mark (utf16). With files
// it runs on those (named file1, file2, ...). Figures per document, prefixed by its name: peak_mb
// (the process's peak resident size while the project is made and saved), project_mb (the saved
// project), convert_s, and peak_mb_per_source_mb (the peak over the source's size on disk). The
// figure the source limit in the README stands on is text_peak_mb_per_source_mb; the odd sources
// compare with text_peak_mb. A document the limit refuses prints refused: 1; one that leaves nothing
// to translate (NUL bytes alone) prints no_project: 1 and the peak of making it.

#include "bench/ChildProcess.h"
#include "engine/ConvertorRegistry.h"
#include "engine/Convertor_html.h"
#include "engine/Convertor_txt.h"
#include "engine/VRMemDocManager.h"
#include "engine/VRProjectModel.h"
#include "import/SRXImporter.h"
#include "import/TMXImporter.h"
#include "import/XLIFFImporter.h"
#include "varnak/include/TextFailure.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <locale>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace
{
void Print(const std::string& sName, double fValue)
{
    std::printf("%s: %.3f\n", sName.c_str(), fValue);
}

wxString Path(const fs::path& path)
{
    return wxString(path.wstring());
}

// Sentences of ordinary English, about nBytes of them, with a paragraph break now and then.
std::string OrdinaryText(size_t nBytes)
{
    static const char* const s_aWords[] = {"the",   "quick",  "brown", "fox",  "jumps", "over",  "a",     "lazy",
                                           "dog",   "and",    "then",  "runs", "away",  "into",  "the",   "forest",
                                           "where", "nobody", "can",   "find", "him",   "again", "today", "river"};
    std::srand(7);
    std::string sText;
    while (sText.size() < nBytes)
    {
        std::string sSentence;
        const int nWords = 6 + std::rand() % 12;
        for (int i = 0; i < nWords; ++i)
            sSentence += std::string(i ? " " : "") + s_aWords[std::rand() % std::size(s_aWords)];
        sSentence[0] = static_cast<char>(sSentence[0] - 'a' + 'A');
        sText += sSentence + (std::rand() % 5 == 0 ? ".\n\n" : ". ");
    }
    sText.resize(nBytes);
    return sText;
}

void WriteFile(const fs::path& path, const std::string& sBytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(sBytes.data(), static_cast<std::streamsize>(sBytes.size()));
}

// Makes the project of one document and prints its figures; false when it could not.
bool RunCase(const std::string& sName, const fs::path& document, const fs::path& rules, const fs::path& work)
{
    return InChild(
        [&]
        {
            CVRMemDocManager manager;
            VRProjectModel model(&manager);
            wxArrayString asFiles, asLanguages;
            asFiles.Add(Path(fs::absolute(document)));
            asLanguages.Add("en");
            const auto start = std::chrono::steady_clock::now();
            try
            {
                model.CreateNew(Path(rules), VRProjectModel::NewEmptyMemoryChoice(), asFiles, asLanguages, "de", -1,
                                nullptr);
            }
            catch (const VRProjectNothingAdded&)
            {
                Print(sName + "_refused", 1);
                Print(sName + "_peak_mb", PeakMB());
                return true;
            }
            catch (const TextFailure& e)
            {
                // Made, but no project (NUL bytes alone leave nothing to translate): the work is done.
                std::fprintf(stderr, "%s: %s\n", sName.c_str(), e.GetText().utf8_str().data());
                Print(sName + "_no_project", 1);
                Print(sName + "_peak_mb", PeakMB());
                return true;
            }
            const double fConvert = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const fs::path project = work / (sName + ".xlf");
            wxString sError;
            if (!model.Save(Path(project), &sError))
                throw TextFailure(sError);
            const double fSourceMB = static_cast<double>(fs::file_size(document)) / (1024.0 * 1024.0);
            const double fPeak = PeakMB();
            Print(sName + "_convert_s", fConvert);
            Print(sName + "_project_mb", static_cast<double>(fs::file_size(project)) / (1024.0 * 1024.0));
            Print(sName + "_peak_mb", fPeak);
            Print(sName + "_peak_mb_per_source_mb", fSourceMB > 0 ? fPeak / fSourceMB : 0.0);
            return true;
        });
}
} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_CTYPE, "C.UTF-8");
    std::locale::global(std::locale("C.UTF-8"));
    double fMB = 1.0;
    std::vector<std::pair<std::string, fs::path>> aDocuments;
    const fs::path work = fs::temp_directory_path() / ("bench_sources_" + std::to_string(getpid()));
    fs::create_directories(work);
    for (int i = 1; i < argc; ++i)
    {
        const std::string sArg = argv[i];
        if (sArg == "--mb" && i + 1 < argc)
            fMB = std::atof(argv[++i]);
        else if (sArg.rfind("--", 0) == 0)
        {
            std::fprintf(stderr, "usage: bench_sources [--mb N] [FILE...]\n");
            return 2;
        }
        else
            aDocuments.emplace_back("file" + std::to_string(aDocuments.size() + 1), sArg);
    }
    if (aDocuments.empty())
    {
        const size_t nBytes = static_cast<size_t>(fMB * 1024 * 1024) & ~size_t(1);
        WriteFile(work / "text.txt", OrdinaryText(nBytes));
        WriteFile(work / "nul.txt", std::string(nBytes, '\0'));
        std::string sUTF16;
        for (const char c : OrdinaryText(nBytes / 2))
            sUTF16 += std::string{c, '\0'};
        WriteFile(work / "utf16.txt", sUTF16);
        aDocuments = {{"text", work / "text.txt"}, {"nul", work / "nul.txt"}, {"utf16", work / "utf16.txt"}};
    }

    Init_SRXImporter();
    Init_TMXImporter();
    Init_XLIFFImporter();
    ConvertorRegistry registry;
    registry.Register(0, L"Text documents", L"*.txt", L"Add plain text documents into XLIFF projects", 1.0f,
                      AllocateConvertor_TXT);
    registry.Register(0, L"HTML documents", L"*.html;*.htm;*.xhtml;*.shtml", L"Add HTML documents into XLIFF projects",
                      1.0f, AllocateConvertor_HTML);
    g_pConvertorRegistry = &registry;
    const fs::path rules = fs::canonical("/proc/self/exe").parent_path().parent_path() / "Data" / "Default.srx";
    bool bOK = true;
    for (const auto& [sName, document] : aDocuments)
        bOK = RunCase(sName, document, rules, work) && bOK;
    g_pConvertorRegistry = nullptr;
    Done_XLIFFImporter();
    Done_TMXImporter();
    Done_SRXImporter();
    std::error_code error;
    fs::remove_all(work, error);
    return bOK ? 0 : 1;
}
