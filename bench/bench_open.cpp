// Opens a saved project with its memory the way the project page does, and the same files with no
// event loop involved, in one run:
//
//     xvfb-run -a -s "-screen 0 1280x1024x24" bench_open [--segments N] [--memory-units N] [--runs N]
//                                                        [--interval MS] [--keep DIR | --project FILE.xlf]
//
// Without --project it generates an HTML document of N sentences (default 2,200) and a TMX memory
// of --memory-units units (default 100,000; a fifth of them the document's sentences, a fifth
// those with one word changed), creates the project from them as the new-project dialog does
// (Default.srx, threshold 75, the memory's matches stored in the project) and saves it. With
// --project it opens that file and the memory it names. --interval sets the importer's yield
// interval (0: the event loop runs at every element start). --keep DIR generates into DIR and
// leaves the files there (project.xlf, memory.tmx, document.html).
//
// Figures ("name: value"), the best of --runs (default 2) of each:
//     segments          segments of the project
//     project_mb        size of the project file; memory_units as above
//     bare_open_s       the project and its memory opened by the page's model with no yield hook
//     hooked_open_s     the same with the program's yield hook (the toolkit's event loop active)
//                       and the memory's load progress, as the project notebook has them
//     window_open_s     the project page made on the file: hooked_open_s plus the opening progress
//                       and the panes
//     hooked_over_bare  hooked_open_s / bare_open_s; window_over_bare window_open_s / bare_open_s
//     peak_mb           the process's peak resident size
// It never fails on a time.

#include "app/ProgramServices.h"
#include "Shared/ImportXML.h"
#include "Shared/Localisation.h"
#include "bench/ChildProcess.h"
#include "bench/GeneratedInputs.h"
#include "bench/ModelSegments.h"
#include "engine/ConvertorRegistry.h"
#include "engine/Convertor_html.h"
#include "engine/Convertor_txt.h"
#include "engine/VRMemDocManager.h"
#include "engine/VRProjectModel.h"
#include "import/SRXImporter.h"
#include "import/TMXImporter.h"
#include "import/XLIFFImporter.h"
#include "varnak/include/TextFailure.h"
#include "varnak/include/tcAppContext.h"
#include "varnak/include/tcLocalisationEngine.h"
#include "workspace/VRDocFrame.h"
#include "workspace/VRLoadProgress.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
struct Options
{
    int nSegments = 2200;
    int nMemoryUnits = 100000;
    int nRuns = 2;
    int nIntervalMs = kXMLImportYieldIntervalMs;
    fs::path project;
    fs::path keep;
};

void Print(const char* szName, double fValue)
{
    std::printf("%s: %.3f\n", szName, fValue);
    std::fflush(stdout);
}

void Print(const char* szName, int nValue)
{
    std::printf("%s: %d\n", szName, nValue);
    std::fflush(stdout);
}

double Seconds(const std::function<void()>& fn)
{
    const auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

wxString Path(const fs::path& path)
{
    return wxString(path.wstring());
}

// A project opened here must find its own memory; asking is no answer.
CVRMemDoc* NoMemoryChoice(CVRMemDocManager&)
{
    throw TextFailure("The project's memory could not be opened");
}

// The importers, the html and txt convertors and the program's catalog, as the program has them.
class Environment
{
public:
    Environment()
    {
        Init_XLIFFImporter();
        Init_TMXImporter();
        Init_SRXImporter();
        m_registry.Register(1, L"Text documents", L"*.txt", L"Plain text", 1.0f, AllocateConvertor_TXT);
        m_registry.Register(2, L"HTML documents", L"*.html;*.htm", L"HTML", 1.0f, AllocateConvertor_HTML);
        g_pConvertorRegistry = &m_registry;
        g_LocEngine.LoadLocStrings(Path(DataFolder() / "Lintrado" / "Languages" / "English.lang"), true, true);
    }
    ~Environment()
    {
        g_pConvertorRegistry = nullptr;
        g_LocEngine.Clear();
        tApp()->AppSetDoc(nullptr);
        tApp()->AppSetIO(nullptr);
        Done_XLIFFImporter();
        Done_TMXImporter();
        Done_SRXImporter();
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    // The build copies the data beside the programs.
    static fs::path DataFolder() { return fs::canonical("/proc/self/exe").parent_path().parent_path() / "Data"; }

private:
    ConvertorRegistry m_registry;
};

// Generates the document and memory in work and saves a project made of them there; returns its
// path (empty when it could not be made).
fs::path MakeProject(const fs::path& work, const Options& options)
{
    std::srand(12345);
    const fs::path document = work / "document.html";
    const std::vector<wxString> asSentences = WriteDocument(document, options.nSegments);
    const fs::path memory = work / "memory.tmx";
    WriteMemory(memory, asSentences, options.nMemoryUnits, "en", "de");
    const fs::path project = work / "project.xlf";
    CVRMemDocManager manager;
    VRProjectModel model(&manager);
    wxArrayString asFiles, asLanguages;
    asFiles.Add(Path(document));
    asLanguages.Add("en");
    model.CreateNew(Path(Environment::DataFolder() / "Default.srx"), Path(memory), asFiles, asLanguages, "de", 75,
                    nullptr);
    if (!model.Save(Path(project)))
        return {};
    return project;
}

int CountSegments(const fs::path& project)
{
    CVRMemDocManager manager;
    VRProjectModel model(&manager);
    model.Open(Path(project), nullptr, NoMemoryChoice);
    return CountModelSegments(model);
}

// The project and its memory opened by the model the page uses; with bHooked, the program's yield
// hook in place and the memory's load progress shown, as the project notebook has them.
double ModelOpen(const fs::path& project, bool bHooked)
{
    const tcXMLImportYieldFn pfnBefore = tGetXMLImportYieldHook();
    tSetXMLImportYieldHook(bHooked ? &tYieldToToolkitDuringImport : nullptr);
    VRMemDocLoadProgress memoryProgress;
    CVRMemDocManager manager;
    if (bHooked)
        manager.SetLoadProgress(&memoryProgress);
    // Closing is not part of opening: the model goes after the clock stops.
    VRProjectModel model(&manager);
    const double fSeconds = Seconds([&] { model.Open(Path(project), nullptr, NoMemoryChoice); });
    tSetXMLImportYieldHook(pfnBefore);
    return fSeconds;
}

// The project page made on the file as the project notebook makes it: the program's yield hook,
// the opening progress, the memory's load progress, then the panes.
double WindowOpen(wxFrame* pFrame, const fs::path& project)
{
    const tcXMLImportYieldFn pfnBefore = tGetXMLImportYieldHook();
    tSetXMLImportYieldHook(&tYieldToToolkitDuringImport);
    VRMemDocLoadProgress memoryProgress;
    CVRMemDocManager manager;
    manager.SetLoadProgress(&memoryProgress);
    VRDocFrame* pPage = nullptr;
    const double fSeconds = Seconds([&] { pPage = new VRDocFrame(pFrame, Path(project), &manager); });
    delete pPage;
    tYieldToToolkitDuringImport();
    tSetXMLImportYieldHook(pfnBefore);
    return fSeconds;
}

int Usage()
{
    std::fprintf(stderr, "usage: bench_open [--segments N] [--memory-units N] [--runs N] [--interval MS] "
                         "[--keep DIR | --project FILE.xlf]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i)
    {
        const std::string sArg = argv[i];
        if (i + 1 >= argc)
            return Usage();
        if (sArg == "--segments")
            options.nSegments = std::max(1, std::atoi(argv[++i]));
        else if (sArg == "--memory-units")
            options.nMemoryUnits = std::max(1, std::atoi(argv[++i]));
        else if (sArg == "--runs")
            options.nRuns = std::max(1, std::atoi(argv[++i]));
        else if (sArg == "--interval")
            options.nIntervalMs = std::atoi(argv[++i]);
        else if (sArg == "--keep")
            options.keep = fs::absolute(argv[++i]);
        else if (sArg == "--project")
            options.project = fs::absolute(argv[++i]);
        else
            return Usage();
    }
    std::vector<char*> apArgs{argv[0], nullptr};
    int nArgs = 1;
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(nArgs, apArgs.data()) || !wxTheApp->CallOnInit())
    {
        std::fprintf(stderr, "bench_open needs a display (run it under xvfb-run)\n");
        return 1;
    }

    const fs::path work =
        options.keep.empty() ? fs::temp_directory_path() / ("bench_open_" + std::to_string(getpid())) : options.keep;
    fs::create_directories(work);
    int nResult = 0;
    {
        Environment environment;
        // The program's loop is running while a page opens; the hook dispatches on the active one.
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        auto* pFrame = new wxFrame(nullptr, wxID_ANY, "bench_open", wxDefaultPosition, wxSize(1200, 900));
        pFrame->Show();
        try
        {
            const fs::path project = options.project.empty() ? MakeProject(work, options) : options.project;
            if (project.empty())
                throw TextFailure("The generated project could not be saved");
            Print("segments", CountSegments(project));
            Print("project_mb", static_cast<double>(fs::file_size(project)) / (1024.0 * 1024.0));
            if (options.project.empty())
                Print("memory_units", options.nMemoryUnits);

            tSetXMLImportYieldInterval(options.nIntervalMs);
            // The best of each: the other work on a shared machine only ever adds time.
            double fBare = std::numeric_limits<double>::max();
            double fHooked = fBare;
            double fWindow = fBare;
            for (int nRun = 0; nRun < options.nRuns; ++nRun)
            {
                fBare = std::min(fBare, ModelOpen(project, false));
                fHooked = std::min(fHooked, ModelOpen(project, true));
                fWindow = std::min(fWindow, WindowOpen(pFrame, project));
            }
            Print("bare_open_s", fBare);
            Print("hooked_open_s", fHooked);
            Print("window_open_s", fWindow);
            Print("hooked_over_bare", fHooked / fBare);
            Print("window_over_bare", fWindow / fBare);
            Print("peak_mb", PeakMB());
        }
        catch (const TextFailure& e)
        {
            std::fprintf(stderr, "bench_open: %s\n", e.GetText().utf8_str().data());
            nResult = 1;
        }
        pFrame->Destroy();
    }
    if (options.keep.empty())
    {
        std::error_code error;
        fs::remove_all(work, error);
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return nResult;
}
