/*
 * Creates HTML views through a factory, wraps one in VRHTMLWindow, and keeps a single shared popup
 * frame whose view lives in g_pPopupHTMLWindow. CreateHTMLWindow uses the test factory when one is
 * set and otherwise builds a wx HTML view only for browser component 0, which
 * tInitWebLayoutEngineSelection always leaves selected. tHTMLPopup reuses g_pPopup if it exists
 * and otherwise creates a tcPopup placed by tHTMLPopupRect; the frame's close handler, its
 * destructor and tHTMLPopupClose release the view and the globals together. GetHTMLPreviewHeader
 * writes the head of preview pages, HandleHTMLLink opens prefixed links, and MakeHTMLPreviewURL
 * turns file paths into addresses for the view.
 */
#include "Shared/HTMLPreview.h"

#include "Shared/AppUtils_shared.h"
#include "Shared/HTMLViewWx.h"
#include "Shared/Options.h"
#include "Shared/SegmentPage.h"
#include "varnak/include/kvLog.h"
#include "varnak/include/tAssert.h"
#include "varnak/include/tPath.h"
#include "varnak/include/tShell.h"
#include "varnak/include/tString.h"
#include "varnak/include/tcAppContext.h"
#include "varnak/include/tcDebugInfo.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcLocalisationEngine.h"
#include "varnak/include/tcStyles.h"

#include <wx/button.h>
#include <wx/confbase.h>
#include <wx/sizer.h>

#include <algorithm>

// The frame that owns g_pPopupHTMLWindow; the two are cleared together, and a non-null value makes
// tHTMLPopup reuse this frame.
tcPopup* g_pPopup = nullptr;
std::unique_ptr<tcHTMLWindow> g_pPopupHTMLWindow;

namespace
{
long s_nSelectedBrowserComponent = 0;
// When set, CreateHTMLWindow calls it instead of choosing by component.
tcHTMLComponentFactory s_fnFactoryForTesting;

constexpr int ID_POPUP_CLOSE = 5001;
// HandleHTMLLink strips this prefix; the rest is the address to open.
const wchar_t* const OPENLINK_PREFIX = L"ovra://openlink:";

// A colour of the current style set of g_pDoc: that of the entry kind's style (identifier 4), on
// which every other kind falls back. Empty when there is no document, style set or six-digit colour.
wxString DocumentColour(bool bForeground)
{
    if (!g_pDoc)
        return wxString();
    const tcStyles* pStyles = g_pDoc->GetCurrentStyles();
    if (!pStyles)
        return wxString();
    const tcStyleElement* pStyle = pStyles->FindElementStyleByID(4);
    if (!pStyle)
        return wxString();
    const wxString& sColour = bForeground ? pStyle->GetColourF() : pStyle->GetColourB();
    // "1A2B3C" passes, while "#1A2B3C" or a three-digit form gives "" and callers fall back to
    // their defaults.
    return sColour.length() == 6 ? sColour : wxString();
}

void AppendLine(std::string& sOut, const std::string& sLine)
{
    sOut += sLine;
    // Each line ends with CRLF.
    sOut += "\r\n";
}
} // namespace

// ---- Views ---------------------------------------------------------------------------------------

void tcHTMLWindow::SetSegmentPage(const std::string& sPageUTF8, int nSelected, const std::string& sSpanOpenUTF8,
                                  const std::string& sAnchorUTF8)
{
    // The anchor becomes an empty named a element, handed with the selected index and span opener
    // to tResolveSegmentTags; the resolved page goes back to UTF-8 for SetPage.
    const wxString sPrefix = "<a name=\"" + wxString::FromUTF8(sAnchorUTF8) + "\"></a>";
    SetPage(tToUTF8(
        tResolveSegmentTags(wxString::FromUTF8(sPageUTF8), nSelected, wxString::FromUTF8(sSpanOpenUTF8), sPrefix)));
}

// ---- Factory ------------------------------------------------------------------------------------

std::unique_ptr<tcHTMLWindow> CreateHTMLWindow(wxWindow* pParent, wxWindow* pHost, tcHTMLLinkCallback fnLink,
                                               void* /*pReserved*/, int /*nReserved*/)
{
    tcDebugInfo debug("CreateHTMLWindow");
    tcLog::Log("CreateHTMLWindow");
    std::unique_ptr<tcHTMLWindow> pRet;
    // The test factory takes precedence; pHost reaches only it, and the reserved arguments are
    // ignored.
    if (s_fnFactoryForTesting)
        pRet = s_fnFactoryForTesting(pParent, pHost, fnLink);
    else if (s_nSelectedBrowserComponent == 0 && pParent)
        pRet = tCreateWxHtmlView(pParent, fnLink);
    // A null result is reported by assertion and still returned, so callers check the pointer, as
    // VRHTMLWindow and tcPopup do.
    if (!pRet)
        tAssert(__FILE__, __LINE__, "pRet!=NULL");
    return pRet;
}

void DeleteHTMLWindow(std::unique_ptr<tcHTMLWindow>& pView)
{
    tcDebugInfo debug("DeleteHTMLWindow");
    // Leaves the pointer null, so a later call on it, such as from a destructor after a close,
    // does nothing.
    pView.reset();
}

void tInitWebLayoutEngineSelection()
{
    if (tSoftAssert(g_pConfig != nullptr, __FILE__, __LINE__, "g_pConfig!=NULL"))
        return;
    // The absolute path also puts later relative reads and writes of g_pConfig in this group.
    g_pConfig->SetPath("/WebLayoutEngine");
    long nSelected = 0;
    g_pConfig->Read("SelectedBrowserComponent", &nSelected, 0L);
    s_nSelectedBrowserComponent = nSelected;
    // No other component exists here.
    s_nSelectedBrowserComponent = 0;
}

long tGetSelectedBrowserComponent()
{
    return s_nSelectedBrowserComponent;
}

tcHTMLComponentFactory tSetHTMLComponentFactoryForTesting(tcHTMLComponentFactory fnFactory)
{
    // The previous factory is returned so a test can put it back; passing an empty one restores
    // normal creation.
    tcHTMLComponentFactory fnPrevious = std::move(s_fnFactoryForTesting);
    s_fnFactoryForTesting = std::move(fnFactory);
    return fnPrevious;
}

// ---- VRHTMLWindow -------------------------------------------------------------------------------

VRHTMLWindow::VRHTMLWindow(tcHTMLLinkCallback fnLink, wxWindow* pParent, wxWindowID nId, const wxPoint& pos,
                           const wxSize& size, long nStyle, const wxString& sName)
    : wxWindow(pParent, nId, pos, size, nStyle, sName)
{
    auto* pSizer = new wxBoxSizer(wxVERTICAL);
    // This window is parent and host, so the view's window is a child laid out by this sizer.
    m_pHTMLWindow = CreateHTMLWindow(this, this, std::move(fnLink), nullptr, -1);
    if (m_pHTMLWindow && m_pHTMLWindow->GetWindow())
        pSizer->Add(m_pHTMLWindow->GetWindow(), 1, wxEXPAND | wxALL, 0);
    SetSizer(pSizer);
}

VRHTMLWindow::~VRHTMLWindow()
{
    // Before the toolkit destroys the children, so the view never outlives its window.
    DeleteHTMLWindow(m_pHTMLWindow);
}

void VRHTMLWindow::SetPage(const wxString& sPage)
{
    if (m_pHTMLWindow)
        m_pHTMLWindow->SetPage(tToUTF8(sPage));
}

void VRHTMLWindow::SetSegmentPage(const wxString& sPage, int nSelected, const wxString& sSpanOpen,
                                  const wxString& sAnchor)
{
    if (m_pHTMLWindow)
        m_pHTMLWindow->SetSegmentPage(tToUTF8(sPage), nSelected, tToUTF8(sSpanOpen), tToUTF8(sAnchor));
}

bool VRHTMLWindow::ShowAnchor(const wxString& sName)
{
    return m_pHTMLWindow && m_pHTMLWindow->ShowAnchor(tToUTF8(sName));
}

void VRHTMLWindow::OnSize(wxSizeEvent& event)
{
    // Skip lets default size handling run; the view is then stretched over the whole new size from
    // the origin.
    event.Skip();
    if (m_pHTMLWindow)
        m_pHTMLWindow->SetSize(0, 0, event.GetSize().GetWidth(), event.GetSize().GetHeight());
}

// ---- Popup --------------------------------------------------------------------------------------

tcPopup::tcPopup(wxWindow* pParent, const wchar_t* szTitle, int x, int y, int nWidth, int nHeight, bool bCloseButton)
    : wxMiniFrame(pParent, wxID_ANY, szTitle ? wxString(szTitle) : wxString("-"), wxPoint(x, y),
                  wxSize(nWidth, nHeight),
                  wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxCLOSE_BOX | wxRESIZE_BORDER |
                      wxSTAY_ON_TOP | wxCLIP_CHILDREN)
{
    tcDebugInfo debug("tcPopup::tcPopup");
    tcLog::Log("tcPopup::tcPopup");
    auto* pSizer = new wxBoxSizer(wxVERTICAL);
    // While another popup holds the globals its view stays its own; this frame then shows none.
    if (!g_pPopupHTMLWindow)
    {
        g_pPopupHTMLWindow = CreateHTMLWindow(this, this, &tcPopup::OnLinkClicked, nullptr, -1);
        // The frame that made the view is the one that deletes it.
        g_pPopup = this;
        if (g_pPopupHTMLWindow && g_pPopupHTMLWindow->GetWindow())
            pSizer->Add(g_pPopupHTMLWindow->GetWindow(), 1, wxEXPAND | wxALL, 2);
    }
    if (bCloseButton)
    {
        auto* pButton = new wxButton(this, ID_POPUP_CLOSE, g_LocEngine.FindTranslation("DIALOG_CLOSE"));
        pSizer->Add(pButton, 0, wxALIGN_CENTRE | wxALL, 2);
        // Bound at run time because the button exists only when bCloseButton is set.
        Connect(ID_POPUP_CLOSE, wxEVT_BUTTON, wxCommandEventHandler(tcPopup::OnButtonClose));
    }
    SetSizer(pSizer);
}

tcPopup::~tcPopup()
{
    // Covers deletion without a close event; ReleaseGlobals does nothing once another frame holds
    // the globals.
    ReleaseGlobals();
}

void tcPopup::ReleaseGlobals()
{
    // After a close the next popup may already be open while this frame waits for deletion; its
    // view and the globals are not ours then.
    if (g_pPopup != this)
        return;
    DeleteHTMLWindow(g_pPopupHTMLWindow);
    g_pPopup = nullptr;
}

bool tcPopup::OnLinkClicked(tcHTMLWindow* /*pView*/, const wchar_t* szURL)
{
    // A null address counts as not handled.
    if (!szURL)
        return false;
    return HandleHTMLLink(szURL);
}

void tcPopup::OnButtonClose(wxCommandEvent& /*event*/)
{
    tcDebugInfo debug("tcPopup::OnButtonClose");
    tcLog::Log("tcPopup::OnButtonClose");
    // A non-forced close goes through OnClose.
    Close(false);
}

void tcPopup::OnClose(wxCloseEvent& /*event*/)
{
    // Released before Destroy, because Destroy only schedules the deletion and tHTMLPopup must not
    // reuse this frame meanwhile.
    ReleaseGlobals();
    Destroy();
}

wxRect tHTMLPopupRect(const wxRect* pParentRect, int x, int y, int nWidth, int nHeight)
{
    // Fallback rectangle; with no parent only the 400 by 300 default size applies and x and y pass
    // through unchanged, even when negative.
    wxRect parent(10, 10, 200, 100);
    if (pParentRect)
    {
        parent = *pParentRect;
        // With parent (100, 50, 800, 600), x = y = -1 and nWidth = nHeight = 0, the popup gets
        // (110, 60, 400, 300): 10 inside the parent's corner, half its size, never below 10.
        if (x < 0)
            x = parent.x + 10;
        if (y < 0)
            y = parent.y + 10;
    }
    if (nWidth < 1)
        nWidth = pParentRect ? std::max(parent.width / 2, 10) : 400;
    if (nHeight < 1)
        nHeight = pParentRect ? std::max(parent.height / 2, 10) : 300;
    return wxRect(x, y, nWidth, nHeight);
}

void tHTMLPopup(wxWindow* pParent, const wchar_t* szTitle, const wchar_t* szPage, int x, int y, int nWidth, int nHeight)
{
    // An open popup is retitled and reused, keeping its place and size; only a new one is placed
    // by tHTMLPopupRect.
    if (g_pPopup)
        g_pPopup->SetTitle(szTitle ? wxString(szTitle) : wxString("-"));
    else
    {
        wxRect parent;
        if (pParent)
            parent = wxRect(pParent->GetPosition(), pParent->GetSize());
        const wxRect rect = tHTMLPopupRect(pParent ? &parent : nullptr, x, y, nWidth, nHeight);
        g_pPopup = new tcPopup(pParent, szTitle, rect.x, rect.y, rect.width, rect.height, true);
    }
    // A null page empties the view.
    if (g_pPopupHTMLWindow)
        g_pPopupHTMLWindow->SetPage(tToUTF8(szPage ? wxString(szPage) : wxString()));
    g_pPopup->Show();
}

void tHTMLPopupClose()
{
    if (!g_pPopup)
        return;
    // The view goes now: a frame's deletion waits for the event loop, and the globals must not
    // point at it meanwhile.
    tcPopup* pPopup = g_pPopup;
    DeleteHTMLWindow(g_pPopupHTMLWindow);
    g_pPopup = nullptr;
    pPopup->Destroy();
}

// ---- Page helpers -------------------------------------------------------------------------------

void GetHTMLPreviewHeader(std::string& sOut, const char* szTitle, bool bRTL, const char* szBodyAttributes,
                          const char* szTextColour, const char* szBackgroundColour,
                          const std::vector<std::string>* pExtraStyleRules,
                          const std::vector<std::string>* pExtraHeadLines)
{
    std::vector<std::string> aRules;
    // The direction picks the side of the hanging indent.
    aRules.push_back(bRTL ? ".Indent{margin-right:5pt;text-indent:-5pt;}"
                          : ".Indent{margin-left:5pt;text-indent:-5pt;}");
    if (pExtraStyleRules)
        aRules.insert(aRules.end(), pExtraStyleRules->begin(), pExtraStyleRules->end());

    std::string sBackground;
    // An explicit background skips the document colour and the dark-page link rules.
    if (szBackgroundColour)
        sBackground = szBackgroundColour;
    else
    {
        const wxString sDocColour = DocumentColour(false);
        // Without a document colour the page is white; the link rules are added only when
        // tIsColourDarkish judges the background dark.
        sBackground = sDocColour.empty() ? std::string("FFFFFF") : tToUTF8(sDocColour);
        // Links stay readable on a dark page.
        if (sBackground.length() == 6 && tIsColourDarkish(wxString::FromUTF8(sBackground)))
        {
            aRules.push_back("a{color:#5060FF;text-decoration:none;}");
            aRules.push_back("a:hover{color:#5060FF;text-decoration:underline}");
        }
    }

    AppendLine(sOut, "<!DOCTYPE html>");
    AppendLine(sOut, bRTL ? "<html DIR=\"RTL\">" : "<html DIR=\"LTR\">");
    AppendLine(sOut, "<head>");
    AppendLine(sOut, "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />");
    if (pExtraHeadLines)
    {
        for (const std::string& sLine : *pExtraHeadLines)
            AppendLine(sOut, sLine);
    }
    // base64.js is loaded from g_sDataPath through a local file URL.
    AppendLine(sOut, "<script src=\"" + tToUTF8(tCreateLocalFileURL2(tPathCombine(g_sDataPath, "base64.js"), true)) +
                         "\"></script>");
    AppendLine(sOut, "<script>function tToggleVisibleInlineBlock(ID)");
    AppendLine(sOut, "{var x = document.getElementById(ID); if (x == null) return; ");
    AppendLine(sOut, "var ob = x.style;ob.display = (ob.display == 'inline-block') ? 'none' : 'inline-block';}");
    AppendLine(sOut, "</script>");
    AppendLine(
        sOut,
        "<style>.tClickable{font-weight:bold} .tClickable:hover{text-decoration:underline;cursor:pointer}</style>");

    // "a<b>" becomes "a_b_", so a title cannot open or close a tag.
    std::string sTitle = szTitle ? std::string(szTitle) : tToUTF8(g_sAppName);
    std::replace(sTitle.begin(), sTitle.end(), '<', '_');
    std::replace(sTitle.begin(), sTitle.end(), '>', '_');
    AppendLine(sOut, "<title>" + sTitle + "</title>");

    // The rules sit inside an HTML comment within the style element.
    AppendLine(sOut, "<style><!--");
    for (const std::string& sRule : aRules)
        AppendLine(sOut, sRule);
    AppendLine(sOut, "//-->");
    AppendLine(sOut, "</style>");
    AppendLine(sOut, "</head>");

    std::string sText;
    if (szTextColour)
        sText = szTextColour;
    else
    {
        const wxString sDocColour = DocumentColour(true);
        sText = sDocColour.empty() ? std::string("000000") : tToUTF8(sDocColour);
    }
    // Colours are written after "#", so callers pass six hex digits without it; szBodyAttributes
    // goes in unchanged, and the body element is left open for the caller to fill and close.
    AppendLine(sOut, "<body contentEditable=\"false\" scroll=\"auto\" text=\"#" + sText + "\" bgcolor=\"#" +
                         sBackground + "\" " + (szBodyAttributes ? szBodyAttributes : "") + ">");
}

bool HandleHTMLLink(const wchar_t* szURL)
{
    if (!szURL)
        return false;
    const wxString sURL(szURL);
    wxString sAddress;
    // StartsWith puts the text after the prefix into sAddress; any other address is not this
    // handler's link.
    if (!sURL.StartsWith(OPENLINK_PREFIX, &sAddress))
        return false;
    // An address that names its own scheme keeps it: "https" must never become "http".
    if (!tIsURL(sAddress))
        sAddress = "http://" + sAddress;
    tShellExecuteW(sAddress.wc_str());
    // True once the shell was asked, whatever it does with the address.
    return true;
}

wxString MakeHTMLPreviewURL(const wxString& sPath)
{
    wxString sURL = sPath;
    // Component 0, the only one ever selected, adds no prefix, so a plain path only gets the
    // replacements below.
    if (s_nSelectedBrowserComponent != 0 && !sURL.StartsWith("file:///"))
        sURL = "file:///" + sURL;
    sURL.Replace(" ", "%20");
    sURL.Replace("\\", "/");
    if (sURL.StartsWith("file:////"))
        sURL = "file:///" + sURL.Mid(9);
    return sURL;
}

// ---- Event tables -------------------------------------------------------------------------------

// clang-format off
wxBEGIN_EVENT_TABLE(VRHTMLWindow, wxWindow)
    EVT_SIZE(VRHTMLWindow::OnSize)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(tcPopup, wxMiniFrame)
    EVT_CLOSE(tcPopup::OnClose)
wxEND_EVENT_TABLE()
