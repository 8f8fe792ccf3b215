// The preview windows of the convertor families: shared within a family, moved into the panel
// that shows them, gone with the family's last convertor or with their parent.
#include "engine/ConvertorPreviewWx.h"

#include "Shared/HTMLPreview.h"
#include "engine/Convertor_html.h"
#include "engine/Convertor_txt.h"
#include "engine/TextPreviewWx.h"
#include "tests/harness/GuiTest.h"
#include "tests/harness/Screenshot.h"

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/weakref.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// A view that keeps the pages it is given, in place of a browser component.
class CRecordingView : public tcHTMLWindow
{
public:
    explicit CRecordingView(wxWindow* pParent) : m_pWindow(new wxPanel(pParent)) {}
    ~CRecordingView() override
    {
        if (m_pWindow)
            m_pWindow->Destroy();
    }
    void SetPage(const std::string& sPageUTF8) override { m_sPage = sPageUTF8; }
    void SetSize(int x, int y, int nWidth, int nHeight) override
    {
        if (m_pWindow)
            m_pWindow->SetSize(x, y, nWidth, nHeight);
    }
    wxWindow* GetWindow() override { return m_pWindow.get(); }

    std::string m_sPage;

private:
    wxWeakRef<wxWindow> m_pWindow;
};

// The page a preview window shows.
std::string PageOf(wxWindow* pWindow)
{
    auto* pHTML = dynamic_cast<VRHTMLWindow*>(pWindow);
    auto* pView = pHTML ? dynamic_cast<CRecordingView*>(pHTML->GetHTMLWindow()) : nullptr;
    return pView ? pView->m_sPage : std::string("(no view)");
}

class ConvertorPreviewGui : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        m_fnOldMaker = tSetPreviewWindowMaker(nullptr);
        tInstallConvertorPreviewWindows();
        m_fnOldFactory = tSetHTMLComponentFactoryForTesting(
            [](wxWindow* pParent, wxWindow*, const tcHTMLLinkCallback&) -> std::unique_ptr<tcHTMLWindow>
            { return std::make_unique<CRecordingView>(pParent); });
    }
    void TearDown() override
    {
        tSetHTMLComponentFactoryForTesting(m_fnOldFactory);
        tSetPreviewWindowMaker(m_fnOldMaker);
        GuiTest::TearDown();
    }

    // A shown frame holding one panel, as a project page's preview panel.
    static wxPanel* NewPage(const wxString& sTitle)
    {
        auto* pFrame = new wxFrame(nullptr, wxID_ANY, sTitle);
        auto* pPanel = new wxPanel(pFrame);
        pFrame->Show();
        return pPanel;
    }
    static bool Gone(const wxWeakRef<wxWindow>& ref)
    {
        return PumpUntil([&]() { return !ref; });
    }

private:
    tcPreviewWindowMaker m_fnOldMaker;
    tcHTMLComponentFactory m_fnOldFactory;
};
} // namespace

TEST_F(ConvertorPreviewGui, OneWindowPerFamilyMovedIntoThePanelThatShowsIt)
{
    wxPanel* pPanel1 = NewPage("page 1");
    wxPanel* pPanel2 = NewPage("page 2");
    auto pHTML = AllocateConvertor_HTML(nullptr, L"en");
    auto pXML = AllocateConvertor_XML(nullptr, L"en");
    auto pTXT = AllocateConvertor_TXT(nullptr, L"en");

    wxWindow* pShared = pHTML->Preview(wxString(), L"<p>html\n</p>", pPanel1, nullptr);
    ASSERT_NE(pShared, nullptr);
    EXPECT_EQ(pShared->GetParent(), pPanel1);
    EXPECT_EQ(pShared->GetSize(), wxSize(552, 356));
    EXPECT_EQ(PageOf(pShared), "<p>html<br /></p>");

    EXPECT_EQ(pXML->Preview(wxString(), L"<r>xml</r>", pPanel2, nullptr), pShared);
    EXPECT_EQ(pShared->GetParent(), pPanel2);
    EXPECT_EQ(PageOf(pShared), "<r>xml</r>");

    // Plain text shows in a text window, as written.
    wxWindow* pText = pTXT->Preview(wxString(), L"a &lt; b\n", pPanel1, nullptr);
    ASSERT_NE(pText, nullptr);
    EXPECT_NE(pText, pShared);
    auto* pTextView = dynamic_cast<VRTextPreviewWindow*>(pText);
    ASSERT_NE(pTextView, nullptr);
    EXPECT_EQ(pTextView->GetText(), "a < b\n");
    EXPECT_EQ(pText->GetSize(), wxSize(552, 356));

    // Each convertor shows its own document again, in the panel asking.
    EXPECT_EQ(pHTML->ShowLastPreview(pPanel1), pShared);
    EXPECT_EQ(pShared->GetParent(), pPanel1);
    EXPECT_EQ(PageOf(pShared), "<p>html<br /></p>");

    // The window lives while a convertor of its family does.
    const wxWeakRef<wxWindow> shared(pShared);
    const wxWeakRef<wxWindow> text(pText);
    pHTML.reset();
    PumpEvents(20);
    EXPECT_TRUE(shared);
    pXML.reset();
    EXPECT_TRUE(Gone(shared));
    EXPECT_TRUE(text);
    pTXT.reset();
    EXPECT_TRUE(Gone(text));
}

TEST_F(ConvertorPreviewGui, ClosingThePageThatHeldTheWindowLeavesNothingDangling)
{
    wxPanel* pPanel1 = NewPage("page 1");
    wxPanel* pPanel2 = NewPage("page 2");
    auto pFirst = AllocateConvertor_HTML(nullptr, L"en");
    auto pSecond = AllocateConvertor_HTML(nullptr, L"en");
    wxWindow* pShared = pFirst->Preview(wxString(), L"first", pPanel1, nullptr);
    ASSERT_EQ(pSecond->Preview(wxString(), L"second", pPanel2, nullptr), pShared);
    const wxWeakRef<wxWindow> shared(pShared);

    // Page 1 closes; the window now lives in page 2's panel and stays.
    const wxWeakRef<wxWindow> page1(pPanel1->GetParent());
    pPanel1->GetParent()->Destroy();
    pFirst.reset();
    EXPECT_TRUE(Gone(page1));
    EXPECT_TRUE(shared);
    EXPECT_EQ(pShared->GetParent(), pPanel2);

    // Page 2 closes with the window in it; the family makes a new one for the next page.
    const wxWeakRef<wxWindow> page2(pPanel2->GetParent());
    pPanel2->GetParent()->Destroy();
    EXPECT_TRUE(Gone(page2));
    EXPECT_FALSE(shared);
    wxPanel* pPanel3 = NewPage("page 3");
    wxWindow* pNew = pSecond->ShowLastPreview(pPanel3);
    ASSERT_NE(pNew, nullptr);
    EXPECT_EQ(pNew->GetParent(), pPanel3);
    EXPECT_EQ(PageOf(pNew), "second");
}

namespace
{
// A text of nLines numbered lines, "Line n has a sentence. And a second one.", every line two
// segments, the second of every fourth line untranslated; its text and its generated form.
struct STextFixture
{
    std::string sText;
    wxString sGenerated;
};

STextFixture LinesOfText(int nLines)
{
    STextFixture text;
    int nSegment = 0;
    for (int i = 0; i < nLines; ++i)
    {
        const std::string sFirst = "Line " + std::to_string(i) + " has a sentence.";
        const std::string sSecond = "And a second one.";
        text.sText += sFirst + " " + sSecond + "\n";
        text.sGenerated += wxString::Format(kszSegmentBeginFormat, nSegment++) + sFirst + kszSegmentEnd + " ";
        const bool bUntranslated = i % 4 == 0;
        text.sGenerated += wxString::Format(kszSegmentBeginFormat, nSegment++) +
                           (bUntranslated ? wxString(kszUntranslatedBegin) : wxString()) + sSecond +
                           (bUntranslated ? wxString(kszUntranslatedEnd) : wxString()) + kszSegmentEnd + "\n";
    }
    return text;
}

// Whether the text window frames each position of [nStart, nEnd) and nothing of the text besides.
::testing::AssertionResult FramesExactly(VRTextPreviewWindow* pView, int nStart, int nEnd)
{
    const int nIndicator = VRTextPreviewWindow::kSelectedIndicator;
    for (int nPos = 0; nPos < pView->GetLength(); nPos = pView->IndicatorEnd(nIndicator, nPos))
    {
        const bool bFramed = pView->IndicatorValueAt(nIndicator, nPos) != 0;
        const int nRunEnd = pView->IndicatorEnd(nIndicator, nPos);
        if (bFramed && (nPos != nStart || nRunEnd != nEnd))
            return ::testing::AssertionFailure() << "framed [" << nPos << "," << nRunEnd << ")";
        if (nRunEnd <= nPos)
            break;
    }
    if (nStart < nEnd && pView->IndicatorValueAt(nIndicator, nStart) == 0)
        return ::testing::AssertionFailure() << "not framed at " << nStart;
    return ::testing::AssertionSuccess();
}

// Whether the line of position nPos is in view.
bool InView(VRTextPreviewWindow* pView, int nPos)
{
    const int nLine = pView->VisibleFromDocLine(pView->LineFromPosition(nPos));
    return nLine >= pView->GetFirstVisibleLine() && nLine < pView->GetFirstVisibleLine() + pView->LinesOnScreen();
}
} // namespace

TEST_F(ConvertorPreviewGui, ATextIsTakenOnceAndEachMoveFramesAndShowsItsSegment)
{
    wxPanel* pPanel = NewPage("text");
    pPanel->GetParent()->SetSize(700, 500);
    auto pTXT = std::make_unique<tcConvertorTXT>(nullptr, L"en");
    const STextFixture text = LinesOfText(3000);
    const wxString sText = text.sGenerated;

    const struct
    {
        int nSelected;
        const char* szFramed; // the framed run's text; null: nothing framed, the text shown from its top
    } aMoves[] = {{0, "Line 0 has a sentence."},
                  {4001, "And a second one."},
                  {5998, "Line 2999 has a sentence."},
                  {2, "Line 1 has a sentence."},
                  {-1, nullptr},
                  {6000, nullptr},
                  {3000, "Line 1500 has a sentence."}};
    VRTextPreviewWindow* pView = nullptr;
    for (const auto& move : aMoves)
    {
        SCOPED_TRACE(move.nSelected);
        wxWindow* pWindow = pTXT->PreviewSegments(wxString(), sText, move.nSelected, pPanel, nullptr);
        pView = dynamic_cast<VRTextPreviewWindow*>(pWindow);
        ASSERT_NE(pView, nullptr);
        pView->SetSize(pPanel->GetClientSize());
        PumpEvents(20);
        EXPECT_EQ(pView->GetPreview().get(), pTXT->GetLastPreview());
        // The text went in once; a move only moves the frame.
        EXPECT_EQ(pView->GetNumTextsTaken(), 1);
        EXPECT_EQ(pView->GetPreview()->sTextUTF8, text.sText);
        if (!move.szFramed)
        {
            EXPECT_TRUE(FramesExactly(pView, 0, 0));
            EXPECT_EQ(pView->GetFirstVisibleLine(), 0);
            continue;
        }
        const auto& run = pView->GetPreview()->aaSegments[static_cast<size_t>(move.nSelected)].front();
        EXPECT_EQ(pView->GetTextRange(static_cast<int>(run.first), static_cast<int>(run.second)), move.szFramed);
        EXPECT_TRUE(FramesExactly(pView, static_cast<int>(run.first), static_cast<int>(run.second)));
        EXPECT_TRUE(InView(pView, static_cast<int>(run.first)));
    }
    // Untranslated text stands on its colour: the second sentence of every fourth line only.
    const std::string& sShown = pView->GetPreview()->sTextUTF8;
    for (int nLine : {0, 1, 4, 2999})
    {
        SCOPED_TRACE(nLine);
        const size_t nFirst = sShown.find("Line " + std::to_string(nLine) + " has");
        const size_t nSecond = sShown.find("And", nFirst);
        EXPECT_EQ(pView->GetStyleAt(static_cast<int>(nFirst)), 0);
        EXPECT_EQ(pView->GetStyleAt(static_cast<int>(nSecond)),
                  nLine % 4 == 0 ? VRTextPreviewWindow::kUntranslatedStyle : 0);
    }
    EXPECT_TRUE(ScreenshotIfAsked("text-preview-moves"));

    // Another text (what a commit brings) is taken in, with the selection it comes with.
    const wxString sChanged =
        sText.substr(0, sText.find("Line 1500")) + "Zeile" + sText.substr(sText.find("Line 1500") + 4);
    pTXT->PreviewSegments(wxString(), sChanged, 3000, pPanel, nullptr);
    EXPECT_EQ(pView->GetNumTextsTaken(), 2);
    EXPECT_EQ(pView->GetPreview()->aaSegments[3000].size(), 1u);
    const auto& run = pView->GetPreview()->aaSegments[3000].front();
    EXPECT_EQ(pView->GetTextRange(static_cast<int>(run.first), static_cast<int>(run.second)),
              "Zeile 1500 has a sentence.");
    EXPECT_TRUE(FramesExactly(pView, static_cast<int>(run.first), static_cast<int>(run.second)));
}
