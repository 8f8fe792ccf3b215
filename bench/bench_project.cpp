// Creates a translation project the way the project page does: each source document converted by
// the convertor its extension selects, segmented by SRX rules, every segment looked up in the
// memory and pre-filled at the threshold, then the project saved as XLIFF.
//
//     bench_project [--srx F] [--tmx F] [--source-lang L] [--target-lang L] [--threshold N]
//                   [--save PATH] [--memory-units N[,N...]] [--threads N] [FILE...]
//
// Without files it generates an HTML document of 2,000 sentences in paragraphs and TMX memories of
// 10,000 and 100,000 units (or the sizes --memory-units gives) (a fifth of the document's sentences stored as they are,
// a fifth with one word changed, the rest unrelated) and runs once per memory. With files it runs once on them, against
// the TMX file given (none: no look-up). The rules default to the shipped Default.srx.
//
// Figures, one block per run after "memory_units:": segments written, segments per second of the
// whole conversion, and the time split: segmentation_s is the conversion without a memory,
// lookup_s what the memory adds to it, writing_s the save. peak_mb is the process's peak resident
// size so far, project_mb the size of the saved project. --save keeps the (last) project file.
// Look-ups run on --threads workers (default: as many as the machine has); threads says how many.
// write_s and load_s repeat writing_s and memory_load_s. With more than one thread, each run is
// preceded by one on a single thread (lookup_s_1_thread, lookup_speedup); same_file_as_1_thread
// says whether the two project files are byte-identical. The first run of a process pays for
// fresh memory, so the single thread goes first. convert_cpu_s is the processor time of the
// conversion (all threads) and cores_busy that over its wall time: on a machine shared with other
// work, how many cores the run really had (suffixed _1_thread for the single-thread run).
//
// Then the scale cases: for texts of --sentences sentences (default 2,000 and 10,000; 47,000 too
// when LINTRADO_BENCH_LARGE=1 is set, since that case takes minutes and gigabytes) against a memory of
// --scale-units units (default 100,000) made as above, or, with files and --tmx, for those files
// against that memory, the project is made as the new-project dialog makes it (VRProjectModel), saved
// and opened again with its memory. Each case runs in processes of its own, so that its peak resident
// size is its own. Figures, prefixed scale_<sentences>_ (scale_files_ for files): segments,
// convert_s, save_s, project_mb, create_peak_mb (making and saving), open_s and open_peak_mb
// (opening, the memory's load included in the peak, not in the time), bytes_per_segment, and what
// the project stores: stored_matches, stored_per_segment, stored_score_A_B (counts of stored
// matches by score) and best_A_B (segments by the score of their best stored match; best_none:
// none stored). --scale-only skips the figures above and runs only the scale cases. --open P.xlf
// with --tmx only opens that saved project with that memory: opened_open_s, opened_open_peak_mb.
//
// Then pre-fill against the length of a text: a text of --prefill-sentences sentences (default 3,000;
// a text document is one unit) and the same text twice, each made into a project against a memory
// of --prefill-units units (default 20,000) made from it as above, at --threshold and without
// pre-fill (-1), on one thread. Figures: prefill_<once|twice>_s and prefill_<once|twice>_cpu_s (the
// conversion), the same as no_prefill_..., and prefill_twice_over_once, no_prefill_twice_over_once
// (the processor time of twice the text over once; linear is 2).
//
// Then saving codes: a page whose one paragraph holds N code pairs (<b>x</b>), N = 20,000, 80,000 and
// 160,000 (--save-codes gives others), made into a project and saved as the project page saves it.
// Figures: save_codes_N_s, save_codes_N_us_per_code (per code pair) and save_codes_per_code_ratio
// (the largest page's cost per code over the smallest's; linear is 1).
//
// Then memory against the size of a document: an HTML page of one-word paragraphs and a text of
// short sentences, each of --memory-mb MB (default 2), made into a project as the new-project dialog
// makes it (no memory), in a process of its own. Figures: memory_<page|text>_mb (its size),
// memory_<page|text>_peak_mb (the process's peak, the program itself included),
// memory_<page|text>_mb_per_mb (the peak beyond a process that made an empty project, per MB of
// source) and memory_page_over_text.
//
// --prefill-only, --codes-only and --memory-only run only those cases (--prefill-sentences 0,
// --save-codes 0 or --memory-mb 0 skips one).

#include "Shared/VRSRXDoc.h"
#include "bench/ChildProcess.h"
#include "bench/GeneratedInputs.h"
#include "bench/ModelSegments.h"
#include "bench/UndatedProject.h"
#include "engine/Convertor.h"
#include "engine/ConvertorRegistry.h"
#include "engine/MemDocLookupPool.h"
#include "engine/Convertor_html.h"
#include "engine/Convertor_segment.h"
#include "engine/Convertor_txt.h"
#include "engine/VRMemDoc.h"
#include "engine/VRMemDocManager.h"
#include "engine/VRProjectModel.h"
#include "engine/XLIFFDTD.h"
#include "import/SRXImporter.h"
#include "import/TMXImporter.h"
#include "import/XLIFFImporter.h"
#include "varnak/include/tNumber.h"
#include "varnak/include/TextFailure.h"
#include "varnak/include/tOutput.h"
#include "varnak/include/tcDTD.h"
#include "varnak/include/tcDictionary.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcNode.h"

#include <wx/string.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <locale>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
struct Options
{
    fs::path srx;
    fs::path tmx;
    wxString sSourceLanguage = L"en";
    wxString sTargetLanguage = L"de";
    int nThreshold = 75;
    fs::path save;
    std::vector<int> anMemoryUnits{10000, 100000};
    int nThreads = 0;
    std::vector<fs::path> aFiles;
    std::vector<int> anSentences{2000, 10000};
    int nScaleUnits = 100000;
    bool bScaleOnly = false;
    fs::path open;
    int nPrefillSentences = 3000;
    int nPrefillUnits = 20000;
    std::vector<int> anSaveCodes{20000, 80000, 160000};
    bool bPrefillOnly = false;
    bool bCodesOnly = false;
    int nMemoryMB = 2;
    bool bMemoryOnly = false;
};

int Usage()
{
    std::fprintf(stderr, "usage: bench_project [--srx F] [--tmx F] [--source-lang L] [--target-lang L] "
                         "[--threshold N] [--save PATH] [--memory-units N[,N...]] [--threads N] "
                         "[--sentences N[,N...]] [--scale-units N] [--scale-only] [--open PROJECT.xlf --tmx F] "
                         "[--prefill-sentences N] [--prefill-units N] [--prefill-only] [--save-codes N[,N...]] "
                         "[--codes-only] [--memory-mb N] [--memory-only] [FILE...]\n");
    return 2;
}

void Print(const char* szName, double fValue)
{
    std::printf("%s: %.3f\n", szName, fValue);
}

void Print(const char* szName, int nValue)
{
    std::printf("%s: %d\n", szName, nValue);
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Processor time of the process so far, all threads.
double CPUSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

wxString Path(const fs::path& path)
{
    return wxString(path.wstring());
}

struct Project
{
    std::unique_ptr<tcDocument> pDoc;
    SXLIFFDTD dtd;
    bool bAllRead = true;
};

// Converts every file into a new project document; pMemory may be null.
Project Create(const ConvertorRegistry& registry, const Options& options, const std::vector<fs::path>& aFiles,
               CVRSRXDoc& rules, CVRMemDoc* pMemory)
{
    Project project;
    project.pDoc = std::make_unique<tcDocument>();
    project.pDoc->CreateDoc(L"bench");
    tcDictionary* pRoot = PrepareNewProjectDocument(project.pDoc.get());
    InitXLIFFDTD(project.pDoc.get(), project.dtd, false);
    for (const fs::path& file : aFiles)
    {
        std::unique_ptr<tcConvertor> pConvertor = registry.CreateConvertor(ConvertorRegistry::ExtensionOf(Path(file)),
                                                                           project.pDoc.get(), options.sSourceLanguage);
        if (!pConvertor)
        {
            std::fprintf(stderr, "%s: no convertor for this extension\n", file.string().c_str());
            project.bAllRead = false;
            continue;
        }
        project.bAllRead &=
            pConvertor->Convert(&project.dtd, Path(fs::absolute(file)), pRoot, &rules, pMemory, options.sSourceLanguage,
                                options.sTargetLanguage, options.nThreshold, nullptr);
    }
    return project;
}

// Segments of the project: the mrk segments of each seg-source, or 1 for a seg-source without any.
int CountSegments(const Project& project)
{
    std::vector<tcNode*> apSegSources;
    project.pDoc->GetDictionary()->FindDescendantsOfElementType(project.dtd.m_pSegSourceElement->GetID(), apSegSources);
    int nSegments = 0;
    for (const tcNode* pSegSource : apSegSources)
    {
        const int nMrk = pSegSource->GetNumDescendantsOfElementType(project.dtd.m_pMrkElement->GetID());
        nSegments += nMrk > 0 ? nMrk : 1;
    }
    return nSegments;
}

struct RunFigures
{
    double fLookup = 0;
    // Processor time and wall time of the conversion: how many cores it really had.
    double fConvertCPU = 0;
    double fConvert = 0;
    std::string sFile;
};

// The file's bytes without the file elements' creation dates, which move with the clock.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return tWithoutFileDates(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{}));
}

// One run: figures for converting aFiles against pMemory on nThreads workers, with the time without
// a memory given. bPrint: print the figures (else only measure, for a comparison).
bool Run(const ConvertorRegistry& registry, const Options& options, const std::vector<fs::path>& aFiles,
         CVRSRXDoc& rules, CVRMemDoc* pMemory, double fSegmentationSeconds, const fs::path& projectPath,
         int nThreads, bool bPrint, RunFigures& figures)
{
    CMemDocLookupPool::SetDefaultThreads(nThreads);
    // Inline codes are numbered process-wide: each run counts from the start, so runs compare.
    CSegmentTUChild::ResetIDCounterForTests();
    const auto start = std::chrono::steady_clock::now();
    const double fCPUBefore = CPUSeconds();
    Project project = Create(registry, options, aFiles, rules, pMemory);
    const double fConvertSeconds = Seconds(start);
    figures.fConvertCPU = CPUSeconds() - fCPUBefore;
    figures.fConvert = fConvertSeconds;

    const auto startWriting = std::chrono::steady_clock::now();
    const int nSaved = OutputXLIFF(project.pDoc.get(), nullptr, Path(projectPath));
    const double fWritingSeconds = Seconds(startWriting);
    if (nSaved != 0)
    {
        std::fprintf(stderr, "%s: the project could not be written\n", projectPath.string().c_str());
        return false;
    }
    figures.fLookup =
        pMemory && fConvertSeconds > fSegmentationSeconds ? fConvertSeconds - fSegmentationSeconds : 0;
    figures.sFile = ReadBytes(projectPath);
    if (!bPrint)
        return project.bAllRead;

    const int nSegments = CountSegments(project);
    Print("threads", CMemDocLookupPool::GetDefaultThreads());
    Print("segments", nSegments);
    Print("segments_per_s", fConvertSeconds > 0 ? nSegments / fConvertSeconds : 0);
    Print("segmentation_s", fSegmentationSeconds);
    Print("lookup_s", figures.fLookup);
    Print("convert_cpu_s", figures.fConvertCPU);
    Print("cores_busy", fConvertSeconds > 0 ? figures.fConvertCPU / fConvertSeconds : 0.0);
    Print("writing_s", fWritingSeconds);
    Print("write_s", fWritingSeconds);
    Print("peak_mb", PeakMB());
    Print("project_mb", static_cast<double>(fs::file_size(projectPath)) / (1024.0 * 1024.0));
    return project.bAllRead;
}

// Run, and with more than one thread the same on one thread for comparison.
bool RunAndCompare(const ConvertorRegistry& registry, const Options& options, const std::vector<fs::path>& aFiles,
                   CVRSRXDoc& rules, CVRMemDoc* pMemory, double fSegmentationSeconds, const fs::path& projectPath)
{
    CMemDocLookupPool::SetDefaultThreads(options.nThreads);
    const int nThreads = CMemDocLookupPool::GetDefaultThreads();
    // The run on one thread goes first, so that neither run meets a memory the other has warmed.
    RunFigures one;
    bool bOK = true;
    if (pMemory && nThreads > 1)
        bOK = Run(registry, options, aFiles, rules, pMemory, fSegmentationSeconds, projectPath, 1, false, one);
    RunFigures all;
    bOK = Run(registry, options, aFiles, rules, pMemory, fSegmentationSeconds, projectPath, nThreads, true, all) && bOK;
    if (pMemory && nThreads > 1)
    {
        Print("lookup_s_1_thread", one.fLookup);
        Print("convert_cpu_s_1_thread", one.fConvertCPU);
        Print("cores_busy_1_thread", one.fConvert > 0 ? one.fConvertCPU / one.fConvert : 0.0);
        Print("lookup_speedup", all.fLookup > 0 ? one.fLookup / all.fLookup : 0.0);
        Print("same_file_as_1_thread", one.sFile == all.sFile ? 1 : 0);
        bOK = bOK && one.sFile == all.sFile;
    }
    return bOK;
}

double SegmentationSeconds(const ConvertorRegistry& registry, const Options& options,
                           const std::vector<fs::path>& aFiles, CVRSRXDoc& rules)
{
    const auto start = std::chrono::steady_clock::now();
    Project project = Create(registry, options, aFiles, rules, nullptr);
    return Seconds(start);
}

// A project opened here must find its memory given; asking is no answer.
CVRMemDoc* NoMemoryChoice(CVRMemDocManager&)
{
    throw TextFailure("The project's memory could not be opened");
}

// The memory tmx opened through manager; a failure ends the case with its reason.
CVRMemDoc* OpenMemoryOrThrow(CVRMemDocManager& manager, const fs::path& tmx)
{
    wxString sError;
    CVRMemDoc* pMemory = manager.OpenMemDoc(Path(tmx), &sError);
    if (!pMemory)
        throw TextFailure(sError);
    return pMemory;
}

// Counts of the matches the project stores, by score, and of its segments by their best match.
void PrintStoredMatches(const std::string& sPrefix, VRProjectModel& model, int nSegments)
{
    const SXLIFFDTD& dtd = model.GetXLIFFDTD();
    std::vector<tcNode*> apAltTrans;
    model.GetDocument()->GetDictionary()->FindDescendantsOfElementType(dtd.m_pAltTransElement->GetID(), apAltTrans);
    static const int s_anBounds[] = {1, 30, 40, 50, 60, 70, 75, 80, 90, 100, 101};
    constexpr size_t kBuckets = std::size(s_anBounds) - 1;
    const auto Bucket = [](int nScore)
    {
        size_t n = 0;
        while (n + 1 < kBuckets && nScore >= s_anBounds[n + 1])
            ++n;
        return n;
    };
    std::vector<int> anStored(kBuckets, 0);
    // The best score of each segment, by its unit and mid.
    std::map<std::pair<const tcNode*, wxString>, int> mapBest;
    for (const tcNode* pAltTrans : apAltTrans)
    {
        const int nScore = tStringToInt(pAltTrans->GetAttributeRawAsString(dtd.m_pAltTransMatchQualityAttr));
        ++anStored[Bucket(nScore)];
        int& nBest = mapBest[{pAltTrans->GetParent(), pAltTrans->GetAttributeRawAsString(dtd.m_pAltTransMidAttr)}];
        nBest = std::max(nBest, nScore);
    }
    std::vector<int> anBest(kBuckets, 0);
    for (const auto& entry : mapBest)
        ++anBest[Bucket(entry.second)];
    Print((sPrefix + "stored_matches").c_str(), static_cast<int>(apAltTrans.size()));
    Print((sPrefix + "stored_per_segment").c_str(),
          nSegments > 0 ? static_cast<double>(apAltTrans.size()) / nSegments : 0.0);
    for (size_t n = 0; n < kBuckets; ++n)
    {
        const std::string sRange = std::to_string(s_anBounds[n]) + "_" + std::to_string(s_anBounds[n + 1] - 1);
        Print((sPrefix + "stored_score_" + sRange).c_str(), anStored[n]);
    }
    for (size_t n = 0; n < kBuckets; ++n)
    {
        const std::string sRange = std::to_string(s_anBounds[n]) + "_" + std::to_string(s_anBounds[n + 1] - 1);
        Print((sPrefix + "best_" + sRange).c_str(), anBest[n]);
    }
    Print((sPrefix + "best_none").c_str(), nSegments - static_cast<int>(mapBest.size()));
}

// Opens projectPath with the memory tmx, as the project page does, in a process of its own.
bool RunOpenCase(const std::string& sPrefix, const fs::path& tmx, const fs::path& projectPath)
{
    return InChild(
        [&]
        {
            CVRMemDocManager manager;
            CVRMemDoc* pMemory = OpenMemoryOrThrow(manager, tmx);
            double fOpen = 0;
            {
                VRProjectModel model(&manager);
                // The model takes one reference of its own.
                CVRMemDoc* pForModel = manager.OpenMemDoc(Path(tmx));
                const auto start = std::chrono::steady_clock::now();
                model.Open(Path(projectPath), pForModel, NoMemoryChoice);
                fOpen = Seconds(start);
            }
            Print((sPrefix + "open_s").c_str(), fOpen);
            Print((sPrefix + "open_peak_mb").c_str(), PeakMB());
            manager.ReleaseMemDoc(pMemory);
            return true;
        });
}

// One scale case: aFiles made into a project against the memory tmx as the new-project dialog makes
// it, saved to projectPath, then opened again, each in a process of its own.
bool RunScaleCase(const std::string& sName, const Options& options, const std::vector<fs::path>& aFiles,
                  const fs::path& tmx, const fs::path& projectPath)
{
    const std::string sPrefix = "scale_" + sName + "_";
    const bool bMade = InChild(
        [&]
        {
            CVRMemDocManager manager;
            // The memory is loaded first, so that convert_s is the conversion alone.
            CVRMemDoc* pMemory = OpenMemoryOrThrow(manager, tmx);
            VRProjectModel model(&manager);
            wxArrayString asFiles, asLanguages;
            for (const fs::path& file : aFiles)
            {
                asFiles.Add(Path(fs::absolute(file)));
                asLanguages.Add(options.sSourceLanguage);
            }
            CSegmentTUChild::ResetIDCounterForTests();
            const auto start = std::chrono::steady_clock::now();
            model.CreateNew(Path(options.srx), Path(tmx), asFiles, asLanguages, options.sTargetLanguage,
                            options.nThreshold, nullptr);
            const double fConvert = Seconds(start);
            wxString sError;
            const auto startSave = std::chrono::steady_clock::now();
            if (!model.Save(Path(projectPath), &sError))
                throw TextFailure(sError);
            const double fSave = Seconds(startSave);
            const int nSegments = CountModelSegments(model);
            const double fProjectMB = static_cast<double>(fs::file_size(projectPath)) / (1024.0 * 1024.0);
            Print((sPrefix + "segments").c_str(), nSegments);
            Print((sPrefix + "convert_s").c_str(), fConvert);
            Print((sPrefix + "save_s").c_str(), fSave);
            Print((sPrefix + "project_mb").c_str(), fProjectMB);
            Print((sPrefix + "bytes_per_segment").c_str(),
                  nSegments > 0 ? fProjectMB * 1024.0 * 1024.0 / nSegments : 0.0);
            Print((sPrefix + "create_peak_mb").c_str(), PeakMB());
            PrintStoredMatches(sPrefix, model, nSegments);
            manager.ReleaseMemDoc(pMemory);
            return true;
        });
    return bMade && RunOpenCase(sPrefix, tmx, projectPath);
}

// The scale cases: generated texts of each size against one generated memory, or the files given
// against their memory.
bool RunScaleCases(const Options& options, const fs::path& work)
{
    if (!options.open.empty())
        return RunOpenCase("opened_", options.tmx, options.open);
    const fs::path projectPath = options.save.empty() ? work / "scale.xlf" : options.save;
    if (!options.aFiles.empty())
        return options.tmx.empty() || RunScaleCase("files", options, options.aFiles, options.tmx, projectPath);
    std::vector<int> anSentences = options.anSentences;
    if (const char* szLarge = std::getenv("LINTRADO_BENCH_LARGE"); szLarge && std::string(szLarge) == "1")
        anSentences.push_back(47000);
    bool bOK = true;
    for (int nSentences : anSentences)
    {
        std::srand(4242);
        const fs::path document = work / ("scale" + std::to_string(nSentences) + ".html");
        const std::vector<wxString> asSentences = WriteDocument(document, nSentences);
        const fs::path tmx = work / ("scale" + std::to_string(nSentences) + ".tmx");
        WriteMemory(tmx, asSentences, options.nScaleUnits, options.sSourceLanguage, options.sTargetLanguage);
        Print("scale_memory_units", options.nScaleUnits);
        bOK &= RunScaleCase(std::to_string(nSentences), options, {document}, tmx, projectPath);
        fs::remove(document);
        fs::remove(tmx);
    }
    return bOK;
}

// One conversion of the text against pMemory at nThreshold on one thread: wall and processor seconds.
std::pair<double, double> PrefillCost(const ConvertorRegistry& registry, Options options, const fs::path& text,
                                      CVRSRXDoc& rules, CVRMemDoc& memory, int nThreshold)
{
    options.nThreshold = nThreshold;
    CMemDocLookupPool::SetDefaultThreads(1);
    CSegmentTUChild::ResetIDCounterForTests();
    const auto start = std::chrono::steady_clock::now();
    const double fCPUBefore = CPUSeconds();
    Project project = Create(registry, options, {text}, rules, &memory);
    return {Seconds(start), CPUSeconds() - fCPUBefore};
}

// Pre-fill of a text and of the same text twice, beside the same without pre-fill.
bool RunPrefillCases(const ConvertorRegistry& registry, const Options& options, const fs::path& work,
                     CVRSRXDoc& rules)
{
    std::srand(777);
    const fs::path once = work / "prefill_once.txt";
    const fs::path twice = work / "prefill_twice.txt";
    const std::vector<wxString> asSentences = WriteTextDocument(once, options.nPrefillSentences);
    {
        std::ifstream in(once, std::ios::binary);
        const std::string sText{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{}};
        std::ofstream(twice, std::ios::binary) << sText << "\n\n" << sText;
    }
    const fs::path tmx = work / "prefill.tmx";
    WriteMemory(tmx, asSentences, options.nPrefillUnits, options.sSourceLanguage, options.sTargetLanguage);
    CVRMemDoc memory(Path(tmx));
    Print("prefill_sentences", options.nPrefillSentences);
    Print("prefill_memory_units", options.nPrefillUnits);
    Print("prefill_threshold", options.nThreshold);
    double afCPU[2][2] = {};
    for (int nFill = 0; nFill < 2; ++nFill)
    {
        const std::string sName = nFill == 0 ? "no_prefill" : "prefill";
        for (int nTimes = 0; nTimes < 2; ++nTimes)
        {
            const auto [fWall, fCPU] = PrefillCost(registry, options, nTimes == 0 ? once : twice, rules, memory,
                                                   nFill == 0 ? -1 : options.nThreshold);
            const std::string sCase = sName + (nTimes == 0 ? "_once" : "_twice");
            Print((sCase + "_s").c_str(), fWall);
            Print((sCase + "_cpu_s").c_str(), fCPU);
            afCPU[nFill][nTimes] = fCPU;
        }
        Print((sName + "_twice_over_once").c_str(), afCPU[nFill][0] > 0 ? afCPU[nFill][1] / afCPU[nFill][0] : 0.0);
    }
    CMemDocLookupPool::SetDefaultThreads(options.nThreads);
    fs::remove(once);
    fs::remove(twice);
    fs::remove(tmx);
    return true;
}

// Saving pages whose one paragraph holds many code pairs, each in a process of its own.
bool RunSaveCodesCases(const Options& options, const fs::path& work)
{
    bool bOK = true;
    double fFirstPerCode = 0;
    double fLastPerCode = 0;
    for (int nCodes : options.anSaveCodes)
    {
        const fs::path page = work / ("codes" + std::to_string(nCodes) + ".html");
        {
            std::string sBody = "<html><body>\n<p>";
            for (int i = 0; i < nCodes; ++i)
                sBody += "<b>x</b> ";
            std::ofstream(page, std::ios::binary) << sBody << "</p>\n</body></html>\n";
        }
        const fs::path projectPath = work / "codes.xlf";
        const fs::path figure = work / "codes_seconds";
        bOK &= InChild(
            [&]
            {
                CVRMemDocManager manager;
                VRProjectModel model(&manager);
                model.CreateNew(Path(options.srx), wxString(), wxArrayString(1, Path(page)),
                                wxArrayString(1, options.sSourceLanguage), options.sTargetLanguage, -1, nullptr);
                wxString sError;
                const auto start = std::chrono::steady_clock::now();
                if (!model.Save(Path(projectPath), &sError))
                    throw TextFailure(sError);
                std::ofstream(figure) << Seconds(start);
                return true;
            });
        double fSave = 0;
        std::ifstream(figure) >> fSave;
        const std::string sPrefix = "save_codes_" + std::to_string(nCodes) + "_";
        const double fPerCode = fSave * 1e6 / nCodes;
        Print((sPrefix + "s").c_str(), fSave);
        Print((sPrefix + "us_per_code").c_str(), fPerCode);
        if (fFirstPerCode == 0)
            fFirstPerCode = fPerCode;
        fLastPerCode = fPerCode;
        fs::remove(page);
        fs::remove(projectPath);
        fs::remove(figure);
    }
    if (fFirstPerCode > 0)
        Print("save_codes_per_code_ratio", fLastPerCode / fFirstPerCode);
    return bOK;
}

// The peak resident size of a process that makes a project of file (none: an empty text).
double ProjectPeakMB(const Options& options, const fs::path& file, const fs::path& work)
{
    const fs::path figure = work / "peak_mb";
    const bool bMade = InChild(
        [&]
        {
            CVRMemDocManager manager;
            VRProjectModel model(&manager);
            model.CreateNew(Path(options.srx), wxString(), wxArrayString(1, Path(file)),
                            wxArrayString(1, options.sSourceLanguage), options.sTargetLanguage, -1, nullptr);
            std::ofstream(figure) << PeakMB();
            return true;
        });
    double fPeak = 0;
    std::ifstream(figure) >> fPeak;
    fs::remove(figure);
    return bMade ? fPeak : 0;
}

// Memory per MB of source for a page of one-word paragraphs beside a text of the same size.
bool RunMemoryCases(const Options& options, const fs::path& work)
{
    const size_t nBytes = static_cast<size_t>(options.nMemoryMB) * 1024 * 1024;
    const fs::path empty = work / "empty.txt";
    std::ofstream(empty, std::ios::binary) << "One sentence.\n";
    const double fBaseMB = ProjectPeakMB(options, empty, work);
    const fs::path page = work / "memory_page.html";
    {
        std::string sPage = "<html><body>\n";
        for (int i = 0; sPage.size() < nBytes; ++i)
            sPage += "<p>Word" + std::to_string(i % 1000) + "</p>\n";
        std::ofstream(page, std::ios::binary) << sPage << "</body></html>\n";
    }
    const fs::path text = work / "memory_text.txt";
    {
        std::srand(99);
        std::ofstream out(text, std::ios::binary);
        size_t nWritten = 0;
        for (int i = 0; nWritten < nBytes; ++i)
        {
            const std::string sLine = "Line " + std::to_string(i) + " holds a short sentence of some words.\n";
            out << sLine;
            nWritten += sLine.size();
        }
    }
    double afPerMB[2] = {};
    for (int n = 0; n < 2; ++n)
    {
        const fs::path& file = n == 0 ? page : text;
        const std::string sPrefix = n == 0 ? "memory_page_" : "memory_text_";
        const double fMB = static_cast<double>(fs::file_size(file)) / (1024.0 * 1024.0);
        const double fPeak = ProjectPeakMB(options, file, work);
        afPerMB[n] = fMB > 0 ? (fPeak - fBaseMB) / fMB : 0;
        Print((sPrefix + "mb").c_str(), fMB);
        Print((sPrefix + "peak_mb").c_str(), fPeak);
        Print((sPrefix + "mb_per_mb").c_str(), afPerMB[n]);
    }
    Print("memory_page_over_text", afPerMB[1] > 0 ? afPerMB[0] / afPerMB[1] : 0.0);
    fs::remove(empty);
    fs::remove(page);
    fs::remove(text);
    return fBaseMB > 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_CTYPE, "C.UTF-8");
    std::locale::global(std::locale("C.UTF-8"));

    Options options;
    for (int i = 1; i < argc; ++i)
    {
        const std::string sArg = argv[i];
        const bool bValue = sArg == "--srx" || sArg == "--tmx" || sArg == "--source-lang" || sArg == "--target-lang" ||
                            sArg == "--threshold" || sArg == "--save" || sArg == "--memory-units" ||
                            sArg == "--threads" || sArg == "--sentences" || sArg == "--scale-units" || sArg == "--open" ||
                            sArg == "--prefill-sentences" || sArg == "--prefill-units" || sArg == "--save-codes" ||
                            sArg == "--memory-mb";
        if (bValue && i + 1 >= argc)
            return Usage();
        if (sArg == "--srx")
            options.srx = argv[++i];
        else if (sArg == "--tmx")
            options.tmx = argv[++i];
        else if (sArg == "--source-lang")
            options.sSourceLanguage = wxString::FromUTF8(argv[++i]);
        else if (sArg == "--target-lang")
            options.sTargetLanguage = wxString::FromUTF8(argv[++i]);
        else if (sArg == "--threshold")
            options.nThreshold = std::atoi(argv[++i]);
        else if (sArg == "--save")
            options.save = argv[++i];
        else if (sArg == "--threads")
            options.nThreads = std::max(1, std::atoi(argv[++i]));
        else if (sArg == "--scale-units")
            options.nScaleUnits = std::max(1, std::atoi(argv[++i]));
        else if (sArg == "--scale-only")
            options.bScaleOnly = true;
        else if (sArg == "--prefill-sentences")
            options.nPrefillSentences = std::max(0, std::atoi(argv[++i]));
        else if (sArg == "--prefill-units")
            options.nPrefillUnits = std::max(1, std::atoi(argv[++i]));
        else if (sArg == "--prefill-only")
            options.bPrefillOnly = true;
        else if (sArg == "--codes-only")
            options.bCodesOnly = true;
        else if (sArg == "--memory-mb")
            options.nMemoryMB = std::max(0, std::atoi(argv[++i]));
        else if (sArg == "--memory-only")
            options.bMemoryOnly = true;
        else if (sArg == "--open")
        {
            options.open = fs::absolute(argv[++i]);
            options.bScaleOnly = true;
        }
        else if (sArg == "--memory-units" || sArg == "--sentences" || sArg == "--save-codes")
        {
            std::vector<int>& anList = sArg == "--sentences"     ? options.anSentences
                                       : sArg == "--save-codes" ? options.anSaveCodes
                                                                : options.anMemoryUnits;
            anList.clear();
            const std::string sList = argv[++i];
            for (size_t nPos = 0; nPos < sList.size();)
            {
                const size_t nEnd = std::min(sList.find(',', nPos), sList.size());
                if (const int n = std::atoi(sList.substr(nPos, nEnd - nPos).c_str()); n > 0)
                    anList.push_back(n);
                nPos = nEnd + 1;
            }
            if (anList.empty() && sArg == "--memory-units")
                return Usage();
        }
        else if (sArg.rfind("--", 0) == 0)
            return Usage();
        else
            options.aFiles.emplace_back(sArg);
    }
    if (options.srx.empty())
        options.srx = fs::canonical("/proc/self/exe").parent_path().parent_path() / "Data" / "Default.srx";

    Init_SRXImporter();
    Init_TMXImporter();
    ConvertorRegistry registry;
    registry.Register(0, L"Text documents", L"*.txt", L"Add plain text documents into XLIFF projects", 1.0f,
                      AllocateConvertor_TXT);
    registry.Register(0, L"HTML documents", L"*.html;*.htm;*.xhtml;*.shtml", L"Add HTML documents into XLIFF projects",
                      1.0f, AllocateConvertor_HTML);
    registry.Register(0, L"XML documents", L"*.xml", L"Add XML documents into XLIFF projects", 1.0f,
                      AllocateConvertor_XML);

    const fs::path work = fs::temp_directory_path() / ("bench_project_" + std::to_string(getpid()));
    fs::create_directories(work);
    const fs::path projectPath = options.save.empty() ? work / "project.xlf" : options.save;

    bool bOK = true;
    try
    {
        CVRSRXDoc rules(Path(options.srx));
        rules.SetLanguage(options.sSourceLanguage);
        const bool bOnly = options.bPrefillOnly || options.bCodesOnly || options.bMemoryOnly;
        if (options.nPrefillSentences > 0 && (options.bPrefillOnly || (!bOnly && !options.bScaleOnly)))
            bOK &= RunPrefillCases(registry, options, work, rules);
        if (!bOnly && !options.bScaleOnly && !options.aFiles.empty())
        {
            std::unique_ptr<CVRMemDoc> pMemory;
            if (!options.tmx.empty())
            {
                const auto start = std::chrono::steady_clock::now();
                pMemory = std::make_unique<CVRMemDoc>(Path(options.tmx));
                Print("memory_load_s", Seconds(start));
                Print("load_s", Seconds(start));
            }
            const double fSegmentation = SegmentationSeconds(registry, options, options.aFiles, rules);
            bOK = RunAndCompare(registry, options, options.aFiles, rules, pMemory.get(), fSegmentation, projectPath);
        }
        else if (!bOnly && !options.bScaleOnly)
        {
            std::srand(12345);
            const fs::path document = work / "document.html";
            const std::vector<wxString> asSentences = WriteDocument(document, 2000);
            const double fSegmentation = SegmentationSeconds(registry, options, {document}, rules);
            for (int nUnits : options.anMemoryUnits)
            {
                const fs::path tmx = work / ("memory" + std::to_string(nUnits) + ".tmx");
                WriteMemory(tmx, asSentences, nUnits, options.sSourceLanguage, options.sTargetLanguage);
                const auto start = std::chrono::steady_clock::now();
                auto pMemory = std::make_unique<CVRMemDoc>(Path(tmx));
                const double fLoad = Seconds(start);
                Print("memory_units", nUnits);
                Print("memory_load_s", fLoad);
                Print("load_s", fLoad);
                bOK &= RunAndCompare(registry, options, {document}, rules, pMemory.get(), fSegmentation, projectPath);
            }
        }
        // The project model finds its convertors where the program puts them.
        g_pConvertorRegistry = &registry;
        Init_XLIFFImporter();
        if (!bOnly)
            bOK &= RunScaleCases(options, work);
        if (options.bCodesOnly || (!bOnly && !options.bScaleOnly))
            bOK &= RunSaveCodesCases(options, work);
        if (options.nMemoryMB > 0 && (options.bMemoryOnly || (!bOnly && !options.bScaleOnly)))
            bOK &= RunMemoryCases(options, work);
        g_pConvertorRegistry = nullptr;
    }
    catch (const TextFailure& e)
    {
        std::fprintf(stderr, "%s\n", e.GetText().utf8_str().data());
        bOK = false;
    }

    std::error_code error;
    fs::remove_all(work, error);
    return bOK ? 0 : 1;
}
