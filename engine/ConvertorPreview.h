#pragma once

#include <wx/string.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class wxWindow;

// ---- Segment markers (engine/Convertor.h) and the pages made of them ----

// sText with the segment markers of segment nSelected (-1: none) turned into the selected markers
// and every other segment marker removed: the generated text as a preview of that segment shows it.
wxString ResolveSegmentMarkers(const wxString& sText, int nSelected);

// sText with the segment markers turned into the tags of a segment page (Shared/SegmentPage.h).
// The page's own elements of the segment tags' name are renamed first (tRenamePageMarkerNames), so
// only the markers become segment tags.
wxString SegmentMarkersToTags(const wxString& sText);

// sPage (HTML or XML markup with escaped text) with the names a preview gives its own markers taken
// from the page's own markup: an anchor name or id equal to kszSelectedAnchor, and with
// bSegmentTags an element named as the segment tags (in any case), get kszPageNameSuffix added, so
// that a view never takes them for the preview's own. Comments stay as they are.
wxString tRenamePageMarkerNames(const wxString& sPage, bool bSegmentTags);
inline constexpr wchar_t kszPageNameSuffix[] = L"-page";

// The start tag of the span around the selected segment's text, and the anchor before its first
// run, as ReplaceHighlightMarkersWithSpans writes them.
wxString SelectedSpanOpen();
wxString SelectedAnchorHTML();

// ---- Text previews ----

// A plain text as its preview shows it: the text and the stretches the preview marks in it, as byte
// ranges [begin, end) of its UTF-8 form, each list in text order.
struct tcTextPreview
{
    using Range = std::pair<size_t, size_t>;

    std::string sTextUTF8;
    std::vector<Range> aUntranslated;
    // The runs of segment n are aaSegments[n]; a segment without text has none.
    std::vector<std::vector<Range>> aaSegments;
    // The segment whose runs are the text the selected markers stood around; -1 when there were none.
    int nMarkedSelected = -1;
};

// sText, the generated text of a plain-text document (escaped as XML content, control codes as
// "<name>" codes), as a text preview: references become their characters, codes are left out, line
// feeds stay, and every marker (untranslated, selected, numbered segment) becomes a range of the
// text. Linear in the text.
tcTextPreview tReadTextPreview(const wxString& sText);

// ---- Preview windows ----

// The windows convertors show their previews in. Convertors live in the window-free engine, so
// they never make a window themselves: each family of convertors (HTML and XML; plain text) shares
// one preview window through a tcPreviewWindowFamily, and the user interface installs the maker of
// the windows. Without a maker (headless programs, engine tests) previews show nothing. Main thread
// only.

// One preview window of a family. The implementation keeps the window weakly: a window that went
// with its parent is forgotten, and the next Show makes a new one.
class tcPreviewWindow
{
public:
    // Destroys the window when it still exists.
    virtual ~tcPreviewWindow() = default;

    // Shows the HTML page sPage in the window, made as a child of pParent when there is none, and
    // moved under pParent when it lives elsewhere (a null pParent leaves it where it is). Returns
    // the window (owned by its parent), or null when none exists and pParent is null.
    virtual wxWindow* Show(wxWindow* pParent, const wxString& sPage) = 0;
    // Shows the segment page sPage (Shared/SegmentPage.h) with segment nSelected (-1: none) selected
    // and scrolled into view, as Show does. This one shows the page with the tags resolved; a window
    // that can move the selection by itself does so without reading a page it shows already.
    virtual wxWindow* ShowSegments(wxWindow* pParent, const wxString& sPage, int nSelected);
    // Shows the plain text pText with its untranslated ranges and the runs of segment nSelected (-1:
    // none) marked, the first run scrolled into view, in a window for text made as Show makes its
    // window. Showing the same pText again only moves the selection; the window keeps pText.
    virtual wxWindow* ShowText(wxWindow* pParent, const std::shared_ptr<const tcTextPreview>& pText, int nSelected) = 0;
    // The window shown last while it exists; null before the first Show and after it went with its parent.
    virtual wxWindow* GetWindow() const = 0;
};

using tcPreviewWindowMaker = std::function<std::unique_ptr<tcPreviewWindow>()>;

// Installs the maker of preview windows; an empty maker leaves the families without windows.
// Returns the maker it replaces. Families that already hold a window keep it.
tcPreviewWindowMaker tSetPreviewWindowMaker(tcPreviewWindowMaker fnMaker);

// The members of one convertor family and their shared window: the window is made by the first
// Show and destroyed when the last member leaves.
class tcPreviewWindowFamily
{
public:
    tcPreviewWindowFamily() = default;
    ~tcPreviewWindowFamily();
    tcPreviewWindowFamily(const tcPreviewWindowFamily&) = delete;
    tcPreviewWindowFamily& operator=(const tcPreviewWindowFamily&) = delete;

    // Called by each member's constructor and destructor. When the last member leaves, the window
    // is destroyed and forgotten.
    void Join() { ++m_nMembers; }
    void Leave();
    int GetNumMembers() const { return m_nMembers; }

    // Shows sPage in the family's window under pParent (see tcPreviewWindow::Show), making the
    // window through the installed maker when the family has none. Null without a maker, or when
    // no window can be made.
    wxWindow* Show(wxWindow* pParent, const wxString& sPage);
    // The same for a segment page (tcPreviewWindow::ShowSegments).
    wxWindow* ShowSegments(wxWindow* pParent, const wxString& sPage, int nSelected);
    // The same for a plain text (tcPreviewWindow::ShowText).
    wxWindow* ShowText(wxWindow* pParent, const std::shared_ptr<const tcTextPreview>& pText, int nSelected);
    // The family's window while it exists, else null.
    wxWindow* GetWindow() const;

private:
    // The family's window object, made through the maker when there is none; null without one.
    tcPreviewWindow* Window();

    int m_nMembers = 0;
    std::unique_ptr<tcPreviewWindow> m_pWindow;
};
