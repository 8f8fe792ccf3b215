// Measures the translated-document preview of HTML pages whose paragraphs hold many inline codes.
// Prints, one per line as "name: value":
//
//     preview_plain_80000_ms   the preview of one paragraph of 80,000 plain words (the reference:
//                              text of the same length without codes)
//     preview_codes_N_ms       the preview of one paragraph of N "<b>x</b>" codes, N = 10,000,
//                              20,000, 40,000 and 80,000; time linear in the codes doubles with N
//     codes_80000_over_plain   preview_codes_80000_ms / preview_plain_80000_ms
//     page_kb                  the size of the page below
//     segment_move_ms          avg of one move between two short segments of a page of short
//                              paragraphs and one paragraph of 10,000 codes, with the preview shown
//                              again as the project page does after each move (40 moves)
//     segment_move_drawn_ms    the same move with the preview window drawn before the time stops
//     marked_and_move_ms       avg of a move after the document was marked changed, this page not:
//                              its text is made again, the view keeps the page it has
//
// Plain text, beside those figures (the sizes are options, so that a slow build can be measured on
// less text):
//
//     text_kb                  the size of a generated text of --text-kb KB (default 1024): short
//                              sentences, two a line, an empty line after every seventh
//     text_segments            its segments
//     text_first_preview_ms    its first preview, drawn (the page is made)
//     text_segment_move_ms     avg of one move between two segments far apart in it, drawn (10 moves)
//     text_move_over_html_move text_segment_move_ms / segment_move_drawn_ms
//     new_text_mb              the size of a generated text of --new-text-mb MB (default 10; 0 skips
//                              the New project figures)
//     new_text_segments        its segments
//     new_text_ready_s         New project of that text as the program makes it (the project page
//                              with its progress, its preview tab brought to the front, then the
//                              event loop until the page has shown its preview and nothing is left
//                              to do)
//     new_text_after_progress_s  the part of it after the progress closed
//     new_text_longest_freeze_s  the longest time the event loop did not run (neither the progress
//                              nor the loop dispatched events), all through
//     new_text_longest_freeze_in_progress_s  the same while the progress showed
//     new_text_longest_freeze_after_progress_s  the same after the progress closed
//     open_text_project_mb     the size of that new project, saved
//     open_text_segments, open_text_ready_s, open_text_after_progress_s, open_text_longest_freeze_s,
//     open_text_longest_freeze_in_progress_s, open_text_longest_freeze_after_progress_s
//                              the same for the project page opening the saved project (its
//                              opening progress, then the panes and the preview)
//
// New project of a text against a memory, pre-filled at 75 (the memory open already, as one another
// project holds is, so that the figures are those of the look-ups):
//
//     lookup_text_sentences    the text's sentences (--lookup-sentences, default 2,000; 0 skips this)
//     lookup_memory_units      the memory's units (--lookup-units, default 100,000): a fifth the
//                              text's sentences, a fifth those with a word changed, the rest others
//     lookup_text_segments, lookup_text_ready_s, lookup_text_after_progress_s,
//     lookup_text_longest_freeze_s, lookup_text_longest_freeze_in_progress_s,
//     lookup_text_longest_freeze_after_progress_s
//                              as for new_text above; the longest freeze in progress is the longest
//                              the window did not answer while the segments were looked up
//
// It never fails on a time.
//
// --new-text-only measures the New project, look-up and Open figures alone; --lookup-only the
// look-up figures alone; --text-only the plain text figures alone (without text_move_over_html_move).
//
//     xvfb-run -a -s "-screen 0 1280x1024x24" bench_preview [--text-kb N] [--new-text-mb N] [--new-text-only]
//                                                           [--lookup-sentences N] [--lookup-units N]
//                                                           [--lookup-only] [--text-only]

#include "app/ProgramServices.h"
#include "Shared/ImportXML.h"
#include "bench/GeneratedInputs.h"
#include "engine/Convertor.h"
#include "engine/ConvertorPreviewWx.h"
#include "engine/ConvertorRegistry.h"
#include "engine/Convertor_html.h"
#include "engine/Convertor_txt.h"
#include "engine/VRMemDocManager.h"
#include "engine/VRProjectModel.h"
#include "import/SRXImporter.h"
#include "import/TMXImporter.h"
#include "import/XLIFFImporter.h"
#include "varnak/include/tcAppContext.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcLocalisationEngine.h"
#include "workspace/VRDocFrame.h"
#include "workspace/VRDocLayout.h"
#include "workspace/VRPreviewPanel.h"

#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/panel.h>
#include <wx/progdlg.h>
#include <wx/sizer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
using Clock = std::chrono::steady_clock;

double Time(const std::function<void()>& fn)
{
    const Clock::time_point start = Clock::now();
    fn();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Figure(const std::string& sName, double fValue)
{
    std::printf("%s: %.3f\n", sName.c_str(), fValue);
    std::fflush(stdout);
}

void Settle()
{
    for (int i = 0; i < 5 && wxTheApp->Pending(); ++i)
        wxTheApp->Dispatch();
    wxTheApp->ProcessIdle();
}

std::string Paragraph(int nWords, bool bCodes)
{
    std::string s = "<p>";
    s.reserve(static_cast<size_t>(nWords) * 10);
    for (int i = 0; i < nWords; ++i)
        s += bCodes ? "<b>x</b> " : "word ";
    return s + "</p>\n";
}

void WritePage(const fs::path& path, const std::string& sBody)
{
    std::ofstream(path, std::ios::binary) << "<html><body>\n" << sBody << "</body></html>\n";
}

// A project of one HTML page, shown in a frame's panel as the preview pane shows it.
class PreviewRun
{
public:
    PreviewRun(const fs::path& page, const fs::path& srx) : m_model(&m_manager)
    {
        m_model.CreateNew(wxString::FromUTF8(srx.string()), wxString(),
                          wxArrayString(1, wxString::FromUTF8(page.string())), wxArrayString(1, "en"), "de", -1,
                          nullptr);
        m_pFrame = new wxFrame(nullptr, wxID_ANY, "bench_preview", wxDefaultPosition, wxSize(800, 600));
        m_pPanel = new wxPanel(m_pFrame);
        m_pFrame->Show();
        Settle();
    }
    ~PreviewRun()
    {
        m_model.DropConvertors();
        m_pFrame->Destroy();
        Settle();
    }

    // Milliseconds of one preview with segment nCurrent highlighted, shown in the panel; with
    // bDrawn, drawn as well.
    double Preview(size_t nCurrent, bool bDrawn = false)
    {
        tcConvertor* pConvertor = m_model.GetConvertor(0);
        const std::vector<tcNode*>& apSegments = m_model.GetSegments();
        tcNode* pCurrent = nCurrent < apSegments.size() ? apSegments[nCurrent] : nullptr;
        const double fMs = Time(
            [&]
            {
                wxWindow* pWindow = pConvertor->GeneratePreview(&m_model.GetXLIFFDTD(), m_pPanel,
                                                                m_model.GetFileNodes()[0], pCurrent, "de");
                if (pWindow)
                    pWindow->Show();
                if (pWindow && bDrawn)
                {
                    pWindow->Refresh();
                    pWindow->Update();
                }
            });
        Settle();
        return fMs;
    }
    size_t Segments() { return m_model.GetSegments().size(); }
    // Marks the document changed, as every edit does.
    void MarkChanged() { m_model.GetDocument()->SetDirty(); }

private:
    CVRMemDocManager m_manager;
    VRProjectModel m_model;
    wxFrame* m_pFrame = nullptr;
    wxPanel* m_pPanel = nullptr;
};

// A plain text of about nBytes: numbered sentences of a few words, two a line, an empty line after
// every seventh line.
void WriteText(const fs::path& path, size_t nBytes)
{
    static const char* const s_aszWords[] = {"the",     "quick",  "brown",   "fox",  "jumps",     "over",
                                             "lazy",    "dog",    "segment", "text", "paragraph", "window",
                                             "preview", "memory", "line",    "word", "sentence",  "file"};
    std::srand(4711);
    std::string sText;
    sText.reserve(nBytes + 256);
    const auto words = [&](int nMin, int nMax)
    {
        const int nWords = nMin + std::rand() % (nMax - nMin + 1);
        for (int i = 0; i < nWords; ++i)
        {
            std::string sWord = s_aszWords[static_cast<size_t>(std::rand()) % std::size(s_aszWords)];
            if (i == 0)
                sWord[0] = static_cast<char>(sWord[0] - 'a' + 'A');
            sText += (i == 0 ? "" : " ") + sWord;
        }
    };
    for (int nLine = 1; sText.size() < nBytes; ++nLine)
    {
        words(4, 9);
        sText += " " + std::to_string(nLine) + ". ";
        words(3, 7);
        sText += nLine % 7 == 0 ? ".\n\n" : ".\n";
    }
    std::ofstream(path, std::ios::binary) << sText;
}

double Run(const fs::path& work, const fs::path& srx)
{
    const fs::path page = work / "page.html";
    WritePage(page, Paragraph(80000, false));
    double fPlain = 0;
    {
        PreviewRun run(page, srx);
        fPlain = run.Preview(0);
    }
    Figure("preview_plain_80000_ms", fPlain);
    double fCodes80000 = 0;
    for (int nCodes : {10000, 20000, 40000, 80000})
    {
        WritePage(page, Paragraph(nCodes, true));
        PreviewRun run(page, srx);
        const double fMs = run.Preview(0);
        Figure("preview_codes_" + std::to_string(nCodes) + "_ms", fMs);
        fCodes80000 = fMs;
    }
    Figure("codes_80000_over_plain", fCodes80000 / fPlain);

    // About 180 KB: short paragraphs around one of 10,000 codes.
    std::string sBody;
    for (int i = 0; i < 1000; ++i)
        sBody += "<p>Short paragraph " + std::to_string(i) + " with a few words.</p>\n";
    sBody += Paragraph(10000, true);
    for (int i = 0; i < 1000; ++i)
        sBody += "<p>Another paragraph " + std::to_string(i) + " ends here.</p>\n";
    WritePage(page, sBody);
    Figure("page_kb", static_cast<double>(fs::file_size(page)) / 1024.0);
    PreviewRun run(page, srx);
    run.Preview(0);
    double fMoves = 0;
    const int nMoves = 40;
    for (int i = 0; i < nMoves; ++i)
        fMoves += run.Preview(static_cast<size_t>(1 + i % 2));
    Figure("segment_move_ms", fMoves / nMoves);
    double fDrawn = 0;
    for (int i = 0; i < nMoves; ++i)
        fDrawn += run.Preview(static_cast<size_t>(1 + i % 2), true);
    Figure("segment_move_drawn_ms", fDrawn / nMoves);
    double fCommits = 0;
    const int nCommits = 5;
    for (int i = 0; i < nCommits; ++i)
    {
        run.MarkChanged();
        fCommits += run.Preview(static_cast<size_t>(1 + i % 2));
    }
    Figure("marked_and_move_ms", fCommits / nCommits);
    return fDrawn / nMoves;
}

void RunText(const fs::path& work, const fs::path& srx, int nKB, double fHTMLMove)
{
    const fs::path text = work / "text.txt";
    WriteText(text, static_cast<size_t>(nKB) * 1024);
    Figure("text_kb", static_cast<double>(fs::file_size(text)) / 1024.0);
    PreviewRun run(text, srx);
    const size_t nSegments = run.Segments();
    Figure("text_segments", static_cast<double>(nSegments));
    if (nSegments < 4)
        return;
    Figure("text_first_preview_ms", run.Preview(0, true));
    double fMoves = 0;
    const int nMoves = 10;
    for (int i = 0; i < nMoves; ++i)
        fMoves += run.Preview(i % 2 ? nSegments / 4 : nSegments * 3 / 4, true);
    Figure("text_segment_move_ms", fMoves / nMoves);
    if (fHTMLMove > 0)
        Figure("text_move_over_html_move", fMoves / nMoves / fHTMLMove);
}

// Notes when the progress dialog of a run goes.
class ProgressEnd : public wxEventFilter
{
public:
    ProgressEnd() { wxEvtHandler::AddFilter(this); }
    ~ProgressEnd() override { wxEvtHandler::RemoveFilter(this); }
    ProgressEnd(const ProgressEnd&) = delete;
    ProgressEnd& operator=(const ProgressEnd&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        // While it is destroyed the window is no progress dialog any more: it is known by its address.
        if (!m_pProgress && dynamic_cast<wxProgressDialog*>(event.GetEventObject()))
            m_pProgress = event.GetEventObject();
        else if (m_pProgress && !m_bEnded && event.GetEventType() == wxEVT_DESTROY &&
                 event.GetEventObject() == m_pProgress)
        {
            m_bEnded = true;
            m_end = Clock::now();
        }
        return Event_Skip;
    }
    bool m_bEnded = false;
    Clock::time_point m_end;

private:
    wxObject* m_pProgress = nullptr;
};

// The event loop of the New project run: it notes each time events are dispatched, by the progress
// or by the loop, and the longest time between two such moments, all through and after the
// progress ended.
class MeteredLoop : public wxGUIEventLoop
{
public:
    explicit MeteredLoop(const ProgressEnd& progressEnd) : m_progressEnd(progressEnd) {}

    void Mark()
    {
        const Clock::time_point now = Clock::now();
        m_fLongest = std::max(m_fLongest, Seconds(m_last, now));
        if (!m_progressEnd.m_bEnded || m_progressEnd.m_end > m_last)
            m_fLongestDuring =
                std::max(m_fLongestDuring, Seconds(m_last, m_progressEnd.m_bEnded ? m_progressEnd.m_end : now));
        if (m_progressEnd.m_bEnded)
            m_fLongestAfter = std::max(m_fLongestAfter, Seconds(std::max(m_last, m_progressEnd.m_end), now));
        m_last = now;
    }
    // Starts the longest times anew from now.
    void Restart()
    {
        m_last = Clock::now();
        m_fLongest = m_fLongestDuring = m_fLongestAfter = 0;
    }
    double Longest() const { return m_fLongest; }
    double LongestDuringProgress() const { return m_fLongestDuring; }
    double LongestAfterProgress() const { return m_fLongestAfter; }

protected:
    void DoYieldFor(long nEventsToProcess) override
    {
        Mark();
        wxGUIEventLoop::DoYieldFor(nEventsToProcess);
        Mark();
    }

private:
    static double Seconds(Clock::time_point from, Clock::time_point to)
    {
        return std::chrono::duration<double>(to - from).count();
    }

    const ProgressEnd& m_progressEnd;
    Clock::time_point m_last = Clock::now();
    double m_fLongest = 0;
    double m_fLongestDuring = 0;
    double m_fLongestAfter = 0;
};

// Runs a project page made by fnMake (under a frame, with the progress it shows) as the program
// has it: its preview tab brought to the front, then the event loop until the page has shown its
// preview and nothing is left to do. Prints the figures of the run, each name prefixed by sPrefix;
// fnDone gets the page before it goes.
void RunPage(const fs::path& srx, const std::string& sPrefix, const std::function<VRDocFrame*(wxWindow*)>& fnMake,
             const std::function<void(VRDocFrame&)>& fnDone)
{
    g_LocEngine.LoadLocStrings(wxString((srx.parent_path() / "Lintrado" / "Languages" / "English.lang").wstring()),
                               true, true);
    ProgressEnd progressEnd;
    MeteredLoop loop(progressEnd);
    wxEventLoopActivator activate(&loop);
    // Long imports let the toolkit run, as the program has them.
    const tcXMLImportYieldFn pfnBefore = tGetXMLImportYieldHook();
    tSetXMLImportYieldHook(&tYieldToToolkitDuringImport);
    auto* pFrame = new wxFrame(nullptr, wxID_ANY, "bench_preview", wxDefaultPosition, wxSize(1200, 900));
    pFrame->SetSizer(new wxBoxSizer(wxVERTICAL));
    pFrame->Show();
    Settle();
    loop.Restart();
    const Clock::time_point start = Clock::now();
    VRDocFrame* pPage = fnMake(pFrame);
    loop.Mark();
    pFrame->GetSizer()->Add(pPage, 1, wxEXPAND);
    pFrame->Layout();
    // The preview in view, as a translator who reads it has it.
    wxAuiNotebook* pNotebook = pPage->GetLayout()->GetNotebook(2);
    pNotebook->SetSelection(static_cast<size_t>(pNotebook->GetPageIndex(pPage->GetLayout()->GetPreviewPanel())));
    // Ready: the preview is shown and the loop has nothing left to do.
    const auto ready = [&]()
    {
        VRDocLayout* pLayout = pPage->GetLayout();
        return pLayout && pLayout->GetPreviewPanel()->GetPreviewWindow() && !loop.Pending();
    };
    const Clock::time_point deadline = Clock::now() + std::chrono::minutes(30);
    while (!ready() && Clock::now() < deadline)
    {
        while (loop.Pending())
        {
            loop.Dispatch();
            loop.Mark();
        }
        wxTheApp->ProcessIdle();
        loop.Mark();
    }
    const Clock::time_point end = Clock::now();
    Figure(sPrefix + "_segments", static_cast<double>(pPage->GetModel().GetSegments().size()));
    Figure(sPrefix + "_ready_s", std::chrono::duration<double>(end - start).count());
    if (progressEnd.m_bEnded)
        Figure(sPrefix + "_after_progress_s", std::chrono::duration<double>(end - progressEnd.m_end).count());
    Figure(sPrefix + "_longest_freeze_s", loop.Longest());
    Figure(sPrefix + "_longest_freeze_in_progress_s", loop.LongestDuringProgress());
    Figure(sPrefix + "_longest_freeze_after_progress_s", loop.LongestAfterProgress());
    fnDone(*pPage);
    pPage->GetModel().GetDocument()->ClearDirty();
    delete pPage;
    pFrame->Destroy();
    Settle();
    tSetXMLImportYieldHook(pfnBefore);
    g_LocEngine.Clear();
    tApp()->AppSetDoc(nullptr);
    tApp()->AppSetIO(nullptr);
}

// New project of a generated text of nMB, then Open of that project saved.
void RunNewText(const fs::path& work, const fs::path& srx, int nMB)
{
    const fs::path text = work / "new.txt";
    WriteText(text, static_cast<size_t>(nMB) * 1024 * 1024);
    Figure("new_text_mb", static_cast<double>(fs::file_size(text)) / (1024.0 * 1024.0));
    const fs::path project = work / "new.xlf";
    bool bSaved = false;
    {
        CVRMemDocManager manager;
        RunPage(
            srx, "new_text",
            [&](wxWindow* pParent)
            {
                wxArrayString asFiles, asLanguages;
                asFiles.push_back(wxString(text.wstring()));
                asLanguages.push_back("en");
                return new VRDocFrame(pParent, wxString(srx.wstring()), &manager, wxString(), asFiles, asLanguages,
                                      "de", -1);
            },
            [&](VRDocFrame& page) { bSaved = page.GetModel().Save(wxString(project.wstring())); });
    }
    if (!bSaved)
    {
        std::fprintf(stderr, "bench_preview: the new project could not be saved\n");
        return;
    }
    Figure("open_text_project_mb", static_cast<double>(fs::file_size(project)) / (1024.0 * 1024.0));
    CVRMemDocManager manager;
    // An empty memory, held for the page as the notebook holds the one a project names.
    CVRMemDoc* pMemory = manager.CreateMemDoc(wxString((work / "memory.tmx").wstring()));
    RunPage(
        srx, "open_text",
        [&](wxWindow* pParent) { return new VRDocFrame(pParent, wxString(project.wstring()), &manager, pMemory); },
        [](VRDocFrame&) {});
}
// New project of a text of nSentences sentences against a memory of nUnits units, pre-filled at 75.
void RunLookupText(const fs::path& work, const fs::path& srx, int nSentences, int nUnits)
{
    std::srand(4242);
    const fs::path text = work / "lookup.txt";
    const std::vector<wxString> asSentences = WriteTextDocument(text, nSentences);
    const fs::path tmx = work / "lookup.tmx";
    WriteMemory(tmx, asSentences, nUnits, "en", "de");
    Figure("lookup_text_sentences", nSentences);
    Figure("lookup_memory_units", nUnits);
    CVRMemDocManager manager;
    CVRMemDoc* pMemory = manager.OpenMemDoc(wxString(tmx.wstring()));
    if (!pMemory)
    {
        std::fprintf(stderr, "bench_preview: the memory could not be read\n");
        return;
    }
    RunPage(
        srx, "lookup_text",
        [&](wxWindow* pParent)
        {
            wxArrayString asFiles, asLanguages;
            asFiles.push_back(wxString(text.wstring()));
            asLanguages.push_back("en");
            return new VRDocFrame(pParent, wxString(srx.wstring()), &manager, wxString(tmx.wstring()), asFiles,
                                  asLanguages, "de", 75);
        },
        [](VRDocFrame&) {});
    manager.ReleaseMemDoc(pMemory);
}
} // namespace

int main(int argc, char** argv)
{
    int nTextKB = 1024;
    int nNewTextMB = 10;
    bool bNewTextOnly = false;
    int nLookupSentences = 2000;
    int nLookupUnits = 100000;
    bool bLookupOnly = false;
    bool bTextOnly = false;
    for (int i = 1; i < argc; ++i)
    {
        if (i + 1 < argc && std::strcmp(argv[i], "--text-kb") == 0)
            nTextKB = std::max(1, std::atoi(argv[++i]));
        else if (i + 1 < argc && std::strcmp(argv[i], "--new-text-mb") == 0)
            nNewTextMB = std::max(0, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--new-text-only") == 0)
            bNewTextOnly = true;
        else if (i + 1 < argc && std::strcmp(argv[i], "--lookup-sentences") == 0)
            nLookupSentences = std::max(0, std::atoi(argv[++i]));
        else if (i + 1 < argc && std::strcmp(argv[i], "--lookup-units") == 0)
            nLookupUnits = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--lookup-only") == 0)
            bLookupOnly = true;
        else if (std::strcmp(argv[i], "--text-only") == 0)
            bTextOnly = true;
        else
        {
            std::fprintf(stderr, "usage: bench_preview [--text-kb N] [--new-text-mb N] [--new-text-only] "
                                 "[--lookup-sentences N] [--lookup-units N] [--lookup-only] [--text-only]\n");
            return 2;
        }
    }
    int nArgs = 1;
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(nArgs, argv) || !wxTheApp->CallOnInit())
    {
        std::fprintf(stderr, "bench_preview needs a display (run it under xvfb-run)\n");
        return 1;
    }
    Init_SRXImporter();
    Init_TMXImporter();
    Init_XLIFFImporter();
    tInstallConvertorPreviewWindows();
    {
        ConvertorRegistry registry;
        registry.Register(0, L"HTML documents", L"*.html;*.htm", L"Add HTML documents into XLIFF projects", 1.0f,
                          AllocateConvertor_HTML);
        registry.Register(1, L"Text documents", L"*.txt", L"Add text documents into XLIFF projects", 1.0f,
                          AllocateConvertor_TXT);
        ConvertorRegistry* pOld = g_pConvertorRegistry;
        g_pConvertorRegistry = &registry;
        const fs::path work = fs::temp_directory_path() / ("bench_preview_" + std::to_string(getpid()));
        fs::create_directories(work);
        try
        {
            const fs::path srx = fs::canonical("/proc/self/exe").parent_path().parent_path() / "Data" / "Default.srx";
            if (bTextOnly)
                RunText(work, srx, nTextKB, 0);
            else if (!bNewTextOnly && !bLookupOnly)
                RunText(work, srx, nTextKB, Run(work, srx));
            if (nNewTextMB > 0 && !bLookupOnly && !bTextOnly)
                RunNewText(work, srx, nNewTextMB);
            if (nLookupSentences > 0 && !bTextOnly)
                RunLookupText(work, srx, nLookupSentences, nLookupUnits);
        }
        catch (const std::exception& e)
        {
            std::fprintf(stderr, "bench_preview: %s\n", e.what());
        }
        g_pConvertorRegistry = pOld;
        fs::remove_all(work);
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
