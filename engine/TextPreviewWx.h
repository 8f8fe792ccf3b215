#pragma once

#include "engine/ConvertorPreview.h"

#include <wx/stc/stc.h>

#include <memory>

// The preview window of plain-text documents: the text as written (blanks and line ends as they
// stand, long lines wrapped at words), read only, its untranslated text on the untranslated colour
// and the runs of the selected segment framed by a dotted line in the selected colour. The text is
// taken in once per text; a move of the selection changes the frame and the scroll position only,
// so its cost does not grow with the text, and lines are wrapped as they come into view and while
// the program is idle. Its window name is "textpreview". Main thread only.
class VRTextPreviewWindow : public wxStyledTextCtrl
{
public:
    VRTextPreviewWindow(wxWindow* pParent, const wxSize& size);

    // Shows pText (null: an empty text) with segment nSelected (-1: none) framed, its first run a
    // third of the way down the window (kept there when the window is resized); a segment without
    // runs shows the text from its top. The same pText as before only moves the frame.
    void ShowText(const std::shared_ptr<const tcTextPreview>& pText, int nSelected);

    // The text shown (its preview) and the segment framed (-1: none).
    const std::shared_ptr<const tcTextPreview>& GetPreview() const { return m_pText; }
    int GetSelected() const { return m_nSelected; }
    // How many times a text was taken in (each ShowText with another text).
    int GetNumTextsTaken() const { return m_nTextsTaken; }

    // The style of untranslated text and the indicator of the frame.
    static constexpr int kUntranslatedStyle = 1;
    static constexpr int kSelectedIndicator = 8;

private:
    // Scrolls the first run of the selected segment into view, or the text to its top.
    void ScrollToSelected();
    void OnResized(wxSizeEvent& event);

    std::shared_ptr<const tcTextPreview> m_pText;
    int m_nSelected = -1;
    int m_nTextsTaken = 0;
};
