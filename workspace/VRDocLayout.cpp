/*
 * Builds and manages a project page's docking layout: four notebooks under one wxAuiManager,
 * holding the source, files, translation editor, two notes pages, preview and suggestions panes.
 * Each pane is kept in its own member pointer and may be dragged to any notebook, so NotebookOf
 * finds where a pane is now, and Tabs ties each pane to the caption key that is both its title and
 * its stored token. SaveView and LoadView keep the tab arrangement together with the manager's
 * perspective in one string. ShowCurrentFile and ShowSegment push the model's current file and
 * segment to the panes, always committing the editor's pending text first.
 */
#include "workspace/VRDocLayout.h"

#include "Shared/HTMLPreview.h"
#include "varnak/include/tcLocalisationEngine.h"
#include "varnak/include/tcNode.h"
#include "workspace/VRFilesFrame.h"
#include "workspace/VRNotesFrame.h"
#include "workspace/VRPreviewPanel.h"
#include "workspace/VRSourceFrame.h"
#include "workspace/VRSuggestedTranslationFrame.h"
#include "workspace/VRTranslationFrame.h"

#include <wx/aui/aui.h>

#include <algorithm>
#include <iterator>

namespace
{
// Tabs may be split, reordered and dragged between notebooks, so no pane can be assumed to stay
// where it was created.
constexpr long kNotebookStyle = wxAUI_NB_TAB_SPLIT | wxAUI_NB_TAB_MOVE | wxAUI_NB_TAB_EXTERNAL_MOVE |
                                wxAUI_NB_SCROLL_BUTTONS;

wxString Caption(const char* szKey)
{
    return g_LocEngine.FindTranslation(szKey);
}

// Name n belongs to m_apNotebooks[n]; the same names label the manager's panes and the notebooks
// in a stored tab list.
const char* const kNotebookNames[] = {"topleft", "bottomleft", "topright", "bottomright"};
// The token of a stored view that lists the tabs before the perspective.
const char* const kViewWithTabs = "2";
} // namespace

VRDocLayout::VRDocLayout(VRDocFrame* pPage, VRProjectModel& model) : m_Model(model)
{
    m_pManager = std::make_unique<wxAuiManager>(pPage, wxAUI_MGR_DEFAULT);
    // Docked panes may take at most half the page's width and its full height.
    m_pManager->SetDockSizeConstraint(0.5, 1.0);
    wxAuiPaneInfo info;
    // info is a template: the first two notebooks copy it docked left, then Center switches it for
    // the last two.
    info.CenterPane().Movable(false).Resizable(true).Dockable(true).Floatable(true).BestSize(wxSize(2000, -1));
    info.Left().Dock();
    const SXLIFFDTD* pDTD = &m_Model.GetXLIFFDTD();
    for (wxAuiNotebook*& pNotebook : m_apNotebooks)
        pNotebook = new wxAuiNotebook(pPage, wxID_ANY, wxDefaultPosition, wxDefaultSize, kNotebookStyle);

    m_pSource = new VRSourceFrame(m_apNotebooks[0], pDTD->m_pSourceElement, pDTD->m_pMrkElement, m_Model.GetSegments());
    // The segments the first source frame was built with are remembered so ShowCurrentFile can
    // skip building it again.
    m_apFirstSourceSegments = m_Model.GetSegments();
    m_apNotebooks[0]->AddPage(m_pSource, Caption("SOURCE_SEGMENTS"), true);
    m_pFiles = new VRFilesFrame(m_apNotebooks[0], pDTD, m_Model.GetFileNodes());
    m_apNotebooks[0]->AddPage(m_pFiles, Caption("SOURCE_FILES"), false);
    m_pManager->AddPane(m_apNotebooks[0], wxAuiPaneInfo(info).Name("topleft"));

    m_pTranslation = new VRTranslationFrame(m_apNotebooks[1], pDTD, m_Model.GetDocument(), m_Model.GetMemDoc());
    m_apNotebooks[1]->AddPage(m_pTranslation, Caption("TARGET_TRANSLATIONS"), true);
    m_pManager->AddPane(m_apNotebooks[1], wxAuiPaneInfo(info).Name("bottomleft"));

    info.Center();
    m_pFileNotes =
        new VRNotesPage(m_apNotebooks[2], pDTD->m_pNoteElement, m_Model.GetDocument(), m_Model.GetHeaderNode());
    m_apNotebooks[2]->AddPage(m_pFileNotes, Caption("FILE_NOTES"), true);
    m_pTranslationNotes = new VRNotesPage(m_apNotebooks[2], pDTD->m_pNoteElement, m_Model.GetDocument(), nullptr);
    m_apNotebooks[2]->AddPage(m_pTranslationNotes, Caption("TRANSLATION_NOTES"), false);
    m_pPreview = new VRPreviewPanel(m_apNotebooks[2]);
    m_apNotebooks[2]->AddPage(m_pPreview, Caption("TRANSLATION_PREVIEW"), false);
    m_pManager->AddPane(m_apNotebooks[2], wxAuiPaneInfo(info).Name("topright"));

    m_pSuggestions = new VRSuggestedTranslationFrame(m_apNotebooks[3], pDTD, m_Model.GetIO());
    m_apNotebooks[3]->AddPage(m_pSuggestions, Caption("SUGGESTED_TRANSLATIONS"), true);
    m_pManager->AddPane(m_apNotebooks[3], wxAuiPaneInfo(info).Name("bottomright"));
    // The arrangement right after construction is what LoadView falls back to when a stored view
    // carries no tabs.
    m_sBuiltInTabs = SaveTabs();
}

VRDocLayout::~VRDocLayout()
{
    // Any HTML view is deleted before the manager lets go of the page.
    ShowPreviewWindow(nullptr);
    m_pManager->UnInit();
}

void VRDocLayout::FlushCommit()
{
    m_pTranslation->FlushCommit();
}

void VRDocLayout::ClearPreview()
{
    ShowPreviewWindow(nullptr);
}

void VRDocLayout::ShowPreviewWindow(wxWindow* pWindow)
{
    // The panel is handed the new window first, then any HTML view made by ShowHTML is deleted.
    m_pPreview->SetPreviewWindow(pWindow, false);
    DeleteHTMLWindow(m_pHTMLView);
}

void VRDocLayout::ShowHTML(const wxString& sHTML)
{
    ShowPreviewWindow(nullptr);
    // ShowHTML always ends by selecting the preview tab, wherever it now sits, even when no HTML
    // view could be made.
    m_pHTMLView = CreateHTMLWindow(m_pPreview, m_pPreview, tcHTMLLinkCallback(), nullptr, -1);
    if (m_pHTMLView)
    {
        m_pHTMLView->SetSize(0, 0, 552, 356);
        m_pHTMLView->SetPage(sHTML.utf8_string());
        // The view deletes its window itself, so the panel only hosts it.
        m_pPreview->SetPreviewWindow(m_pHTMLView->GetWindow(), false);
    }
    int nPage = wxNOT_FOUND;
    if (wxAuiNotebook* pNotebook = NotebookOf(m_pPreview, &nPage))
        pNotebook->SetSelection(nPage);
}

void VRDocLayout::UnbindNodes()
{
    // The four node-bound panes are left with no node; the source and files panes keep their
    // lists.
    m_pTranslation->SetNode(nullptr);
    m_pSuggestions->SetNode(nullptr);
    m_pTranslationNotes->SetNode(nullptr);
    m_pFileNotes->SetNode(nullptr);
}

int VRDocLayout::GetCurrentFile() const
{
    return m_pFiles->GetCurrentFile();
}

void VRDocLayout::SetFiles(const std::vector<tcNode*>& apFiles)
{
    m_pFiles->SetFiles(apFiles);
}

// The tab keys are the caption keys, which stay the same whatever the program's language.
std::vector<std::pair<wxWindow*, const char*>> VRDocLayout::Tabs() const
{
    return {{m_pSource, "SOURCE_SEGMENTS"},
            {m_pFiles, "SOURCE_FILES"},
            {m_pTranslation, "TARGET_TRANSLATIONS"},
            {m_pFileNotes, "FILE_NOTES"},
            {m_pTranslationNotes, "TRANSLATION_NOTES"},
            {m_pPreview, "TRANSLATION_PREVIEW"},
            {m_pSuggestions, "SUGGESTED_TRANSLATIONS"}};
}

// Notebooks are written in kNotebookNames order, each as "name=key,key", with "*" after the
// selected tab, for example
// "topleft=SOURCE_SEGMENTS*,SOURCE_FILES;bottomleft=TARGET_TRANSLATIONS*". Pages that are not
// among Tabs are skipped, and a notebook with no known page gives just "name=".
wxString VRDocLayout::SaveTabs() const
{
    const auto aTabs = Tabs();
    wxString sTabs;
    for (int n = 0; n < 4; ++n)
    {
        wxAuiNotebook* pNotebook = m_apNotebooks[n];
        sTabs += (n > 0 ? ";" : "") + wxString(kNotebookNames[n]) + "=";
        for (size_t i = 0; i < pNotebook->GetPageCount(); ++i)
        {
            const wxWindow* pPage = pNotebook->GetPage(i);
            const auto it = std::find_if(aTabs.begin(), aTabs.end(), [&](const auto& tab) { return tab.first == pPage; });
            if (it == aTabs.end())
                continue;
            // A string ending in "=" means no key has been written yet for this notebook, so no
            // comma goes first.
            sTabs += (sTabs.EndsWith("=") ? "" : ",") + wxString(it->second);
            if (static_cast<int>(i) == pNotebook->GetSelection())
                sTabs += "*";
        }
    }
    return sTabs;
}

// Unknown notebook names and keys are skipped, and panes the string does not list stay where they
// are.
void VRDocLayout::LoadTabs(const wxString& sTabs)
{
    const auto aTabs = Tabs();
    std::vector<std::pair<wxAuiNotebook*, wxWindow*>> aSelected;
    for (const wxString& sNotebook : wxSplit(sTabs, ';', 0))
    {
        const wxString sName = sNotebook.BeforeFirst('=');
        const auto itName = std::find(std::begin(kNotebookNames), std::end(kNotebookNames), sName);
        if (itName == std::end(kNotebookNames))
            continue;
        wxAuiNotebook* pTarget = m_apNotebooks[itName - std::begin(kNotebookNames)];
        size_t nPlace = 0;
        for (wxString sKey : wxSplit(sNotebook.AfterFirst('='), ',', 0))
        {
            const bool bSelected = sKey.EndsWith("*", &sKey);
            const auto it = std::find_if(aTabs.begin(), aTabs.end(), [&](const auto& tab) { return sKey == tab.second; });
            if (it == aTabs.end())
                continue;
            int nIndex = wxNOT_FOUND;
            wxAuiNotebook* pHolder = NotebookOf(it->first, &nIndex);
            // A pane already at its place is not touched, which keeps a correct arrangement from
            // being rebuilt.
            if (pHolder != pTarget || nIndex != static_cast<int>(nPlace))
            {
                if (pHolder)
                    pHolder->RemovePage(nIndex);
                if (it->first->GetParent() != pTarget)
                    it->first->Reparent(pTarget);
                // The position is clamped because earlier keys may have been skipped, leaving
                // fewer pages than nPlace.
                pTarget->InsertPage(std::min(nPlace, pTarget->GetPageCount()), it->first, Caption(it->second), false);
            }
            ++nPlace;
            if (bSelected)
                aSelected.emplace_back(pTarget, it->first);
        }
    }
    // Selections are applied only after every move, since later moves shift the indexes of pages.
    for (const auto& [pNotebook, pPage] : aSelected)
        pNotebook->SetSelection(pNotebook->GetPageIndex(pPage));
}

wxString VRDocLayout::SaveView() const
{
    // The stored form is "2|<tabs>|<perspective>".
    return wxString(kViewWithTabs) + "|" + SaveTabs() + "|" + m_pManager->SavePerspective();
}

// A value without '|' is taken as a perspective alone; one whose first token is not kViewWithTabs
// loses that token. Both cases keep the built-in tabs.
bool VRDocLayout::LoadView(const wxString& sValue)
{
    wxString sTabs = m_sBuiltInTabs;
    wxString sPerspective = sValue;
    if (sValue.Find('|') != wxNOT_FOUND)
    {
        sPerspective = sValue.AfterFirst('|');
        if (sValue.BeforeFirst('|') == kViewWithTabs)
        {
            sTabs = sPerspective.BeforeFirst('|');
            sPerspective = sPerspective.AfterFirst('|');
        }
    }
    // A rejected perspective returns false before any tab is moved; the manager is updated only
    // once, after the tabs are placed.
    if (!m_pManager->LoadPerspective(sPerspective, false))
        return false;
    LoadTabs(sTabs);
    m_pManager->Update();
    return true;
}

// Returns the first notebook holding pPage, or null, and writes the page's index through pnIndex
// when one is given.
wxAuiNotebook* VRDocLayout::NotebookOf(const wxWindow* pPage, int* pnIndex) const
{
    for (wxAuiNotebook* pNotebook : m_apNotebooks)
    {
        const int nIndex = pNotebook->GetPageIndex(const_cast<wxWindow*>(pPage));
        if (nIndex != wxNOT_FOUND)
        {
            if (pnIndex)
                *pnIndex = nIndex;
            return pNotebook;
        }
    }
    return nullptr;
}

bool VRDocLayout::IsOwnNotebook(const wxWindow* pWindow) const
{
    // A null window is never one of the notebooks.
    for (const wxAuiNotebook* pNotebook : m_apNotebooks)
        if (pWindow && pNotebook == pWindow)
            return true;
    return false;
}

tcNode* VRDocLayout::GetCurrentSegmentNode() const
{
    const std::vector<tcNode*>& apSegments = m_Model.GetSegments();
    // -1 or an index past the model's segment list gives null.
    const int nIndex = m_nShownSegment;
    return nIndex >= 0 && nIndex < static_cast<int>(apSegments.size()) ? apSegments[nIndex] : nullptr;
}

void VRDocLayout::CreateSourceFrame()
{
    // The pane's grid holds the old file's rows; a new pane is simpler than refilling every part.
    // It takes the old one's place, wherever the translator moved that tab.
    int nPage = 0;
    // The new frame takes the old one's index; if no notebook holds the old frame, nPage stays 0
    // and the new one goes first in the top-left notebook.
    wxAuiNotebook* pNotebook = NotebookOf(m_pSource, &nPage);
    if (pNotebook)
        pNotebook->DeletePage(nPage);
    else
        pNotebook = m_apNotebooks[0];
    const SXLIFFDTD* pDTD = &m_Model.GetXLIFFDTD();
    m_pSource = new VRSourceFrame(pNotebook, pDTD->m_pSourceElement, pDTD->m_pMrkElement, m_Model.GetSegments());
    // It is inserted without being selected; ShowCurrentFile selects it again if the source tab
    // was showing.
    pNotebook->InsertPage(nPage, m_pSource, Caption("SOURCE_SEGMENTS"), false);
}

void VRDocLayout::ShowCurrentFile()
{
    // The editor's pending text belongs to the file shown so far.
    m_pTranslation->FlushCommit();
    int nPage = wxNOT_FOUND;
    wxAuiNotebook* pNotebook = NotebookOf(m_pSource, &nPage);
    // The selection is read before the old frame is deleted, which would change it.
    const bool bSourceShown = pNotebook && pNotebook->GetSelection() == nPage;
    // The page shows its first file right after making the layout: the frame made with it lists
    // that file's segments already, and a long file's list is not made twice.
    std::vector<tcNode*> apFirstSegments;
    // The swap empties the remembered list, so the rebuild is skipped at most once, right after
    // construction.
    apFirstSegments.swap(m_apFirstSourceSegments);
    if (apFirstSegments.empty() || apFirstSegments != m_Model.GetSegments())
    {
        CreateSourceFrame();
        if (bSourceShown && (pNotebook = NotebookOf(m_pSource, &nPage)) != nullptr)
            pNotebook->SetSelection(nPage);
    }
    m_pFileNotes->SetNode(m_Model.GetHeaderNode());
    // The first segment of the file is shown; with no segments every pane gets no node.
    ShowSegment(0);
}

void VRDocLayout::ShowSegment(int nIndex)
{
    m_pTranslation->FlushCommit();
    const std::vector<tcNode*>& apSegments = m_Model.GetSegments();
    // An index out of range binds null to the panes and sets m_nShownSegment to -1, leaving the
    // source grid's selection as it was.
    tcNode* pNode = nIndex >= 0 && nIndex < static_cast<int>(apSegments.size()) ? apSegments[nIndex] : nullptr;
    m_nShownSegment = pNode ? nIndex : -1;
    if (pNode)
        m_pSource->SetSelectedSegment(nIndex);
    m_pTranslation->SetNode(pNode);
    m_pSuggestions->SetNode(pNode);
    m_pTranslationNotes->SetNode(pNode);
}
