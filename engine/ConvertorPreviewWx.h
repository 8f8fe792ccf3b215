#pragma once

#include "Shared/HTMLPreview.h"
#include "engine/ConvertorPreview.h"

#include <wx/weakref.h>

#include <memory>

class VRTextPreviewWindow;

// The preview window of a convertor family: an HTML view window of 552 by 356 pixels for pages, or a
// text window of that size (VRTextPreviewWindow) for plain texts, made under the first parent that
// asks and moved into each later one, so a panel showing it always holds it. The windows are
// referenced weakly: when its parent is destroyed with one, the next Show makes a new one. Main
// thread only.
class VRConvertorPreviewWindow : public tcPreviewWindow
{
public:
    VRConvertorPreviewWindow() = default;
    // Destroys the window when it still exists.
    ~VRConvertorPreviewWindow() override;

    wxWindow* Show(wxWindow* pParent, const wxString& sPage) override;
    wxWindow* ShowSegments(wxWindow* pParent, const wxString& sPage, int nSelected) override;
    wxWindow* ShowText(wxWindow* pParent, const std::shared_ptr<const tcTextPreview>& pText, int nSelected) override;
    wxWindow* GetWindow() const override;

private:
    // The window, made under pParent when there is none and moved under pParent when it lives
    // elsewhere; null when there is none and pParent is null.
    VRHTMLWindow* Window(wxWindow* pParent);
    VRTextPreviewWindow* TextWindow(wxWindow* pParent);

    wxWeakRef<VRHTMLWindow> m_pWindow;
    wxWeakRef<VRTextPreviewWindow> m_pTextWindow;
    // Whether the text window was shown last.
    bool m_bText = false;
};

// Installs VRConvertorPreviewWindow as the maker of the convertors' preview windows, and the maker
// of the Word preview's panel. The application calls it once at start.
void tInstallConvertorPreviewWindows();
