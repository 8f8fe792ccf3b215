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
// It never fails on a time.
//
//     xvfb-run -a -s "-screen 0 1280x1024x24" bench_preview

#include "engine/Convertor.h"
#include "engine/ConvertorPreviewWx.h"
#include "engine/ConvertorRegistry.h"
#include "engine/Convertor_html.h"
#include "engine/VRMemDocManager.h"
#include "engine/VRProjectModel.h"
#include "import/SRXImporter.h"
#include "import/TMXImporter.h"
#include "import/XLIFFImporter.h"
#include "varnak/include/tcDocument.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/panel.h>

#include <chrono>
#include <cstdio>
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

void Run(const fs::path& work, const fs::path& srx)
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
}
} // namespace

int main(int argc, char** argv)
{
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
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
        ConvertorRegistry* pOld = g_pConvertorRegistry;
        g_pConvertorRegistry = &registry;
        const fs::path work = fs::temp_directory_path() / ("bench_preview_" + std::to_string(getpid()));
        fs::create_directories(work);
        try
        {
            Run(work, fs::canonical("/proc/self/exe").parent_path().parent_path() / "Data" / "Default.srx");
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
