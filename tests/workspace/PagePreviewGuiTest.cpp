// The preview of a project page as the translator moves through a long document: it follows the
// current segment and shows what was committed on the way.
#include "engine/Convertor.h"
#include "engine/ConvertorPreview.h"
#include "engine/ConvertorPreviewWx.h"
#include "engine/TextPreviewWx.h"
#include "tests/harness/Screenshot.h"
#include "tests/workspace/PageGuiFixture.h"
#include "workspace/SegmentXML.h"
#include "workspace/VRDocLayout.h"
#include "workspace/VRPreviewPanel.h"
#include "workspace/VRTranslationFrame.h"

#include <wx/aui/auibook.h>
#include <wx/dcmemory.h>
#include <wx/html/htmlwin.h>

#include <string>
#include <vector>

namespace
{
class PagePreviewGui : public PageGuiTest
{
protected:
    void SetUp() override
    {
        PageGuiTest::SetUp();
        m_fnOldMaker = tSetPreviewWindowMaker(nullptr);
        tInstallConvertorPreviewWindows();
        m_pEnvironment->Registry().Register(3, L"XML documents", L"*.xml", L"XML", 1.0f, AllocateConvertor_XML);
    }
    void TearDown() override
    {
        if (m_pPage && m_pPage->GetModel().IsChanged())
            Prompts().AnswerMessage(wxNO);
        PageGuiTest::TearDown();
        tSetPreviewWindowMaker(m_fnOldMaker);
    }

    // The view inside the preview panel, once the page has shown its preview there.
    wxHtmlWindow* PreviewView()
    {
        wxWindow* pShown = m_pPage->GetLayout()->GetPreviewPanel()->GetPreviewWindow();
        return pShown ? dynamic_cast<wxHtmlWindow*>(pShown->FindWindow("htmlview")) : nullptr;
    }
    // The text window the preview panel shows for a plain text; null when it shows another.
    VRTextPreviewWindow* TextView()
    {
        return dynamic_cast<VRTextPreviewWindow*>(m_pPage->GetLayout()->GetPreviewPanel()->GetPreviewWindow());
    }
    // The first run of the segment a text view frames: {-1, -1} when none.
    std::pair<int, int> FramedRun()
    {
        VRTextPreviewWindow* pView = TextView();
        const int nSelected = pView ? pView->GetSelected() : -1;
        if (nSelected < 0 || static_cast<size_t>(nSelected) >= pView->GetPreview()->aaSegments.size() ||
            pView->GetPreview()->aaSegments[static_cast<size_t>(nSelected)].empty())
            return {-1, -1};
        const auto& run = pView->GetPreview()->aaSegments[static_cast<size_t>(nSelected)].front();
        return {static_cast<int>(run.first), static_cast<int>(run.second)};
    }

    // The index of the segment of sentence n.
    int SentenceSegment(int n)
    {
        const wxString sSentence = wxString::Format("Sentence %d.", n);
        const std::vector<tcNode*>& apSegments = m_pPage->GetModel().GetSegments();
        for (size_t i = 0; i < apSegments.size(); ++i)
            if (GenerateSegmentXML(apSegments[i]).Contains(sSentence))
                return static_cast<int>(i);
        return -1;
    }

    // Selects the segment of sentence n and waits until the preview marks it, there showing
    // sShown (without blanks; the source sentence when empty).
    void SelectSentence(int n, const wxString& sShown = wxString())
    {
        const wxString sWords = sShown.empty() ? wxString::Format("Sentence%d.", n) : sShown;
        const int nSegment = SentenceSegment(n);
        ASSERT_GE(nSegment, 0);
        m_pPage->SelectSegment(nSegment);
        ASSERT_TRUE(PumpUntil([&] { return TextAtAnchor().StartsWith(sWords); })) << TextAtAnchor();
        PumpEvents(50);
    }

    // The rows of the page, drawn whole, that hold pixels of the selection's frame colour.
    std::vector<int> FramedRows()
    {
        std::vector<int> anRows;
        wxHtmlContainerCell* pRoot = PreviewView() ? PreviewView()->GetInternalRepresentation() : nullptr;
        if (!pRoot || pRoot->GetWidth() <= 0 || pRoot->GetHeight() <= 0)
            return anRows;
        wxBitmap bitmap(pRoot->GetWidth(), pRoot->GetHeight());
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            wxDefaultHtmlRenderingStyle style;
            wxHtmlRenderingInfo info;
            info.SetStyle(&style);
            pRoot->Draw(dc, 0, 0, 0, pRoot->GetHeight(), info);
        }
        const wxImage image = bitmap.ConvertToImage();
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (image.GetRed(x, y) > 180 && image.GetGreen(x, y) < 90 && image.GetBlue(x, y) < 90)
                {
                    anRows.push_back(y);
                    break;
                }
        return anRows;
    }

    const wxHtmlCell* Anchor()
    {
        wxHtmlWindow* pView = PreviewView();
        const wxString sName = kszSelectedAnchor;
        return pView && pView->GetInternalRepresentation()
                   ? pView->GetInternalRepresentation()->Find(wxHTML_COND_ISANCHOR, &sName)
                   : nullptr;
    }

    // The first two words that follow the selected segment's anchor, without blanks; in a text
    // view, the text of the framed run.
    wxString TextAtAnchor()
    {
        wxString sText;
        if (VRTextPreviewWindow* pView = TextView())
        {
            const auto [nStart, nEnd] = FramedRun();
            if (nStart >= 0)
                sText = pView->GetTextRange(nStart, nEnd);
            sText.Replace(" ", "");
            return sText;
        }
        const wxHtmlCell* pAnchor = Anchor();
        if (!pAnchor)
            return sText;
        wxHtmlTerminalCellsInterator it(pAnchor, PreviewView()->GetInternalRepresentation()->GetLastTerminal());
        // Colour and font changes are cells too, without text.
        for (int nWords = 0; it && nWords < 2; ++it)
        {
            const wxString sWord = it->ConvertToText(nullptr).Strip(wxString::both);
            sText += sWord;
            nWords += sWord.empty() ? 0 : 1;
        }
        return sText;
    }

    // Where the selected segment's anchor stands in the view: -1 above it, 0 inside, 1 below; 2
    // when the page has no anchor.
    int AnchorPlace()
    {
        if (VRTextPreviewWindow* pView = TextView())
        {
            const int nStart = FramedRun().first;
            if (nStart < 0)
                return 2;
            const int nLine = pView->VisibleFromDocLine(pView->LineFromPosition(nStart));
            const int nTop = pView->GetFirstVisibleLine();
            if (nLine < nTop)
                return -1;
            return nLine >= nTop + pView->LinesOnScreen() ? 1 : 0;
        }
        const wxHtmlCell* pAnchor = Anchor();
        if (!pAnchor)
            return 2;
        wxHtmlWindow* pView = PreviewView();
        int nUnitX = 0;
        int nUnitY = 0;
        pView->GetScrollPixelsPerUnit(&nUnitX, &nUnitY);
        const int nTop = pView->GetViewStart().y * nUnitY;
        const int nY = pAnchor->GetAbsPos().y;
        if (nY < nTop)
            return -1;
        return nY + pAnchor->GetHeight() > nTop + pView->GetClientSize().y ? 1 : 0;
    }

    tcPreviewWindowMaker m_fnOldMaker;
};

TEST_F(PagePreviewGui, PreviewScrollsToTheCurrentSegment)
{
    // Eighty sentences, one a line or element; the rules cut after each full stop.
    std::string sText, sHTML = "<html><body>", sXML = "<?xml version=\"1.0\"?>\n<doc>\n";
    for (int i = 1; i <= 80; ++i)
    {
        const std::string sSentence = "Sentence " + std::to_string(i) + ".";
        sText += sSentence + "\n";
        sHTML += "<p>" + sSentence + " </p>\n";
        sXML += "  <line>" + sSentence + " </line>\n";
    }
    sHTML += "</body></html>\n";
    sXML += "</doc>\n";
    const struct
    {
        const char* szName;
        std::string sDocument;
    } cases[] = {{"long.txt", sText}, {"long.html", sHTML}, {"long.xml", sXML}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szName);
        wxArrayString asFiles, asLanguages;
        asFiles.push_back(WriteHomeFile(c.szName, c.sDocument));
        asLanguages.push_back("en");
        ShowPage(new VRDocFrame(m_pFrame, WriteRules("rules.srx", BlankGoes::WithNextSentence), &m_manager, wxString(),
                                asFiles, asLanguages, "de", -1));
        wxAuiNotebook* pNotebook = m_pPage->GetLayout()->GetNotebook(2);
        pNotebook->SetSelection(pNotebook->GetPageIndex(m_pPage->GetLayout()->GetPreviewPanel()));

        // Down the document, back up, and down again: the current segment is in view each time.
        for (int n : {60, 75, 2, 40})
        {
            SCOPED_TRACE(n);
            SelectSentence(n);
            EXPECT_EQ(AnchorPlace(), 0);
            if (n == 60)
            {
                EXPECT_GT(TextView() ? TextView()->GetFirstVisibleLine() : PreviewView()->GetViewStart().y, 0);
            }
            if (n == 75)
            {
                EXPECT_TRUE(ScreenshotIfAsked(std::string("preview-follows-") + c.szName));
            }
        }
        Prompts().AnswerMessage(wxNO);
        m_pFrame->GetSizer()->Detach(m_pPage);
        delete m_pPage;
        m_pPage = nullptr;
    }
}

TEST_F(PagePreviewGui, MovesFrameTheCurrentSegmentOnlyAndShowWhatWasCommitted)
{
    std::string sHTML = "<html><body>";
    for (int i = 1; i <= 40; ++i)
        sHTML += "<p>Sentence " + std::to_string(i) + ". </p>\n";
    sHTML += "</body></html>\n";
    wxArrayString asFiles, asLanguages;
    asFiles.push_back(WriteHomeFile("moves.html", sHTML));
    asLanguages.push_back("en");
    ShowPage(new VRDocFrame(m_pFrame, WriteRules("rules.srx", BlankGoes::WithNextSentence), &m_manager, wxString(),
                            asFiles, asLanguages, "de", -1));
    wxAuiNotebook* pNotebook = m_pPage->GetLayout()->GetNotebook(2);
    pNotebook->SetSelection(pNotebook->GetPageIndex(m_pPage->GetLayout()->GetPreviewPanel()));

    // The rows each visited sentence's frame took, to see that it went when the translator moved on.
    std::vector<std::pair<int, std::pair<int, int>>> aVisited;
    const auto checkFrames = [&](int nSentence)
    {
        const wxHtmlCell* pAnchor = Anchor();
        ASSERT_NE(pAnchor, nullptr);
        const int nTop = pAnchor->GetAbsPos().y;
        const std::vector<int> anRows = FramedRows();
        ASSERT_FALSE(anRows.empty());
        // One line's frame, on the line of the current sentence's anchor (which stands inside its
        // paragraph, before the text).
        EXPECT_GE(anRows.front(), nTop - 20);
        EXPECT_LE(anRows.back(), nTop + 40);
        for (const auto& [nOther, rows] : aVisited)
        {
            if (nOther != nSentence)
            {
                EXPECT_TRUE(anRows.front() > rows.second || anRows.back() < rows.first) << nOther;
            }
        }
        aVisited.push_back({nSentence, {anRows.front(), anRows.back()}});
    };

    const struct
    {
        int nSentence;
        const char* szTyped; // committed by the next move; null: nothing typed
        const char* szShown; // what the preview shows at the segment, without blanks
    } aSteps[] = {
        {10, nullptr, "Sentence10."},  {20, "Satz zwanzig.", "Sentence20."}, {30, nullptr, "Sentence30."},
        {20, nullptr, "Satzzwanzig."}, {10, "Satz zehn.", "Sentence10."},    {11, nullptr, "Sentence11."},
        {10, nullptr, "Satzzehn."},
    };
    for (const auto& step : aSteps)
    {
        SCOPED_TRACE(step.nSentence);
        SelectSentence(step.nSentence, step.szShown);
        checkFrames(step.nSentence);
        if (step.szTyped)
            m_pPage->GetLayout()->GetTranslationFrame()->SetTargetText(step.szTyped);
    }
    // Every commit is in the page, and the sources they replaced are gone.
    const wxString sText = PreviewView()->ToText();
    EXPECT_TRUE(sText.Contains("Satz zwanzig.")) << sText;
    EXPECT_TRUE(sText.Contains("Satz zehn.")) << sText;
    EXPECT_FALSE(sText.Contains("Sentence 20.")) << sText;
    EXPECT_FALSE(sText.Contains("Sentence 10.")) << sText;
    EXPECT_TRUE(ScreenshotIfAsked("preview-moves-and-commits"));
}
// A text's preview is read once: moving on frames another segment of the same text, and only a
// commit brings the text again, with the committed translation in place of its source.
TEST_F(PagePreviewGui, TextPreviewMovesWithoutReadingTheTextAgain)
{
    std::string sText;
    for (int i = 1; i <= 400; ++i)
        sText += "Sentence " + std::to_string(i) + ". Words that follow it.\n";
    wxArrayString asFiles, asLanguages;
    asFiles.push_back(WriteHomeFile("moves.txt", sText));
    asLanguages.push_back("en");
    ShowPage(new VRDocFrame(m_pFrame, WriteRules("rules.srx", BlankGoes::WithNextSentence), &m_manager, wxString(),
                            asFiles, asLanguages, "de", -1));
    wxAuiNotebook* pNotebook = m_pPage->GetLayout()->GetNotebook(2);
    pNotebook->SetSelection(pNotebook->GetPageIndex(m_pPage->GetLayout()->GetPreviewPanel()));

    const struct
    {
        int nSentence;
        const char* szTyped; // committed by the next move; null: nothing typed
        const char* szShown; // the framed run's text without blanks
        int nTextsTaken;     // texts the window has taken in once the move is shown
    } aSteps[] = {
        {300, nullptr, "Sentence300.", 1}, {20, "Satz zwanzig.", "Sentence20.", 1}, {390, nullptr, "Sentence390.", 2},
        {20, nullptr, "Satzzwanzig.", 2},  {1, nullptr, "Sentence1.", 2},
    };
    for (const auto& step : aSteps)
    {
        SCOPED_TRACE(step.nSentence);
        SelectSentence(step.nSentence, step.szShown);
        ASSERT_NE(TextView(), nullptr);
        EXPECT_EQ(TextView()->GetNumTextsTaken(), step.nTextsTaken);
        EXPECT_EQ(AnchorPlace(), 0);
        const auto [nStart, nEnd] = FramedRun();
        // The framed run is untranslated text unless it was committed.
        EXPECT_EQ(TextView()->GetStyleAt(nStart),
                  step.nSentence == 20 && step.nTextsTaken == 2 ? 0 : VRTextPreviewWindow::kUntranslatedStyle);
        EXPECT_NE(TextView()->IndicatorValueAt(VRTextPreviewWindow::kSelectedIndicator, nEnd - 1), 0);
        if (step.szTyped)
            m_pPage->GetLayout()->GetTranslationFrame()->SetTargetText(step.szTyped);
    }
    const wxString sShown = TextView()->GetText();
    EXPECT_TRUE(sShown.Contains("Satz zwanzig. Words that follow it.\n")) << sShown;
    EXPECT_FALSE(sShown.Contains("Sentence 20.")) << sShown;
    EXPECT_TRUE(ScreenshotIfAsked("preview-text-moves"));
}

// A page of its own may hold an anchor named as the preview's and elements named as its segment
// runs: the preview still frames and shows the current segment only, wherever those stand.
TEST_F(PagePreviewGui, APageWithTheMarkersNamesOfItsOwnShowsTheCurrentSegment)
{
    std::string sHTML =
        "<html><body>\n<p><a name=\"lintrado-selected-segment\"></a>Top of the page.</p>\n"
        "<p><LintradoSeg n=\"0\">Own element.</LintradoSeg> <lintradoseg n=\"30\">Other own.</lintradoseg>"
        "<a id=\"lintrado-selected-segment\">Own anchor.</a></p>\n";
    for (int i = 1; i <= 60; ++i)
        sHTML += "<p>Sentence " + std::to_string(i) + ". </p>\n";
    sHTML += "</body></html>\n";
    wxArrayString asFiles, asLanguages;
    asFiles.push_back(WriteHomeFile("own.html", sHTML));
    asLanguages.push_back("en");
    ShowPage(new VRDocFrame(m_pFrame, WriteRules("rules.srx", BlankGoes::WithNextSentence), &m_manager, wxString(),
                            asFiles, asLanguages, "de", -1));
    wxAuiNotebook* pNotebook = m_pPage->GetLayout()->GetNotebook(2);
    pNotebook->SetSelection(pNotebook->GetPageIndex(m_pPage->GetLayout()->GetPreviewPanel()));

    // Among them the sentences whose segments have the numbers the page's own elements carry.
    for (int n : {50, 30, 1, 28, 45})
    {
        SCOPED_TRACE(n);
        SelectSentence(n);
        EXPECT_EQ(AnchorPlace(), 0);
        const wxHtmlCell* pAnchor = Anchor();
        ASSERT_NE(pAnchor, nullptr);
        // Framed is one line, the current sentence's, never the page's own elements at its top.
        const std::vector<int> anRows = FramedRows();
        ASSERT_FALSE(anRows.empty());
        EXPECT_GE(anRows.front(), pAnchor->GetAbsPos().y - 20);
        EXPECT_LE(anRows.back(), pAnchor->GetAbsPos().y + 40);
    }
    // The page's own content is shown as a browser shows unknown elements: its text.
    const wxString sText = PreviewView()->ToText();
    EXPECT_TRUE(sText.Contains("Own element.")) << sText;
    EXPECT_TRUE(sText.Contains("Other own.")) << sText;
    EXPECT_TRUE(ScreenshotIfAsked("preview-own-markers"));
}
} // namespace
