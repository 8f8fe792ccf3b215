/*
 * Provides the preview window object each convertor family uses. It holds weak references to one
 * HTML view for pages and one text window for plain texts, each made only when first asked for
 * with a non-null parent and moved under any later parent. Show and ShowSegments fill the HTML
 * view and scroll to the selected anchor, while ShowText fills the text window. m_bText records
 * which kind was shown last, so GetWindow returns that one. tInstallConvertorPreviewWindows
 * registers this class as the maker of preview windows.
 */
#include "engine/ConvertorPreviewWx.h"

#include "engine/Convertor.h"
#include "engine/ConvertorPreview.h"
#include "engine/EmbedWordWx.h"
#include "engine/TextPreviewWx.h"

VRConvertorPreviewWindow::~VRConvertorPreviewWindow()
{
    // A window destroyed along with its parent has already reset its weak reference to null, so
    // only a live window is destroyed here.
    if (VRHTMLWindow* pWindow = m_pWindow.get())
        pWindow->Destroy();
    if (VRTextPreviewWindow* pWindow = m_pTextWindow.get())
        pWindow->Destroy();
}

VRHTMLWindow* VRConvertorPreviewWindow::Window(wxWindow* pParent)
{
    VRHTMLWindow* pWindow = m_pWindow.get();
    // Null means never made or already gone with its parent; a new one needs a parent to own it.
    if (!pWindow)
    {
        if (!pParent)
            return nullptr;
        pWindow = new VRHTMLWindow(tcHTMLLinkCallback(), pParent, wxID_ANY, wxDefaultPosition, wxSize(552, 356), 0,
                                   wxPanelNameStr);
        // The weak reference does not own the window; its parent does.
        m_pWindow = pWindow;
    }
    else if (pParent && pWindow->GetParent() != pParent)
        pWindow->Reparent(pParent);
    return pWindow;
}

VRTextPreviewWindow* VRConvertorPreviewWindow::TextWindow(wxWindow* pParent)
{
    VRTextPreviewWindow* pWindow = m_pTextWindow.get();
    if (!pWindow)
    {
        if (!pParent)
            return nullptr;
        pWindow = new VRTextPreviewWindow(pParent, wxSize(552, 356));
        m_pTextWindow = pWindow;
    }
    else if (pParent && pWindow->GetParent() != pParent)
        pWindow->Reparent(pParent);
    return pWindow;
}

wxWindow* VRConvertorPreviewWindow::ShowText(wxWindow* pParent, const std::shared_ptr<const tcTextPreview>& pText,
                                             int nSelected)
{
    VRTextPreviewWindow* pWindow = TextWindow(pParent);
    if (!pWindow)
        return nullptr;
    // Set only once a window exists, so a failed call leaves GetWindow returning the window shown
    // before.
    m_bText = true;
    pWindow->ShowText(pText, nSelected);
    return pWindow;
}

wxWindow* VRConvertorPreviewWindow::Show(wxWindow* pParent, const wxString& sPage)
{
    VRHTMLWindow* pWindow = Window(pParent);
    if (!pWindow)
        return nullptr;
    m_bText = false;
    pWindow->SetPage(sPage);
    pWindow->ShowAnchor(kszSelectedAnchor);
    return pWindow;
}

wxWindow* VRConvertorPreviewWindow::ShowSegments(wxWindow* pParent, const wxString& sPage, int nSelected)
{
    VRHTMLWindow* pWindow = Window(pParent);
    if (!pWindow)
        return nullptr;
    m_bText = false;
    // The span and anchor are the ones ReplaceHighlightMarkersWithSpans writes, so the ShowAnchor
    // call below finds the selected segment.
    pWindow->SetSegmentPage(sPage, nSelected, SelectedSpanOpen(), kszSelectedAnchor);
    pWindow->ShowAnchor(kszSelectedAnchor);
    return pWindow;
}

wxWindow* VRConvertorPreviewWindow::GetWindow() const
{
    // Both windows can exist at once; the flag picks the one shown last.
    if (m_bText)
        return m_pTextWindow.get();
    return m_pWindow.get();
}

void tInstallConvertorPreviewWindows()
{
    tSetPreviewWindowMaker([]() -> std::unique_ptr<tcPreviewWindow>
                           { return std::make_unique<VRConvertorPreviewWindow>(); });
    tInstallWordPreviewPanels();
}
