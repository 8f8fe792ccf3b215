/*
 * Fills a language choice from the language database and script and region choices with
 * placeholders at index 0, and composes the selected entries into a tag.
 * ProcessLangSelectionChanged is the one routine that follows a language change: it resets or
 * preselects the script, shows or hides script and region, and rebuilds the variant choice. The
 * constructor, SelectLanguage, SetLanguageCode and the language choice's event all route through
 * it. m_pSizer stays null until the end of the constructor, and the routine skips layout and the
 * change event while it is null, so construction fires no event.
 */
#include "Shared/FrmLangSelector.h"

#include "varnak/include/tAssert.h"
#include "varnak/include/tString.h"
#include "varnak/include/tcDebugInfo.h"
#include "varnak/include/tcLanguageDatabase.h"
#include "varnak/include/tcLocalisationEngine.h"

#include <wx/arrstr.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/wupdlock.h>

#include <algorithm>

tcEvent Evt_LangSelector_Changed("Evt_LangSelector_Changed");

namespace
{
// Starting width of each choice in pixels, and the floor that SetMinimumWidth keeps.
constexpr int kChoiceWidth = 94;

// At least the fixed width, and wide enough for the placeholders ("<Language>") to be read whole.
void SetMinimumWidth(wxChoice* pChoice)
{
    pChoice->SetMinSize(wxSize(std::max(kChoiceWidth, pChoice->GetBestSize().x), -1));
}

wxString SelectedText(const wxChoice* pChoice)
{
    // Index 0 is the placeholder and wxNOT_FOUND is -1, so both read as nothing chosen.
    if (!pChoice || pChoice->GetSelection() <= 0)
        return wxString();
    return pChoice->GetString(pChoice->GetSelection());
}
} // namespace

CVRLangSelector::CVRLangSelector(wxWindow* pParent, wxWindowID nID, const wxString& sLanguage, bool bEnableMode)
    : wxPanel(pParent, nID, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL),
      m_bEnableMode(bEnableMode)
{
    tcDebugInfo debugInfo("CVRLangSelector::CVRLangSelector");
    T_ASSERT(pParent);
    const tcLanguageDatabase* pDatabase = tGetLanguageDatabase();
    const wxSize size(kChoiceWidth, -1);

    m_pLanguage = new wxChoice(this, ID_LANGUAGE, wxDefaultPosition, size);
    {
        // Freezes the choice while it is filled and its first selection is set; the block's end
        // lifts the freeze.
        wxWindowUpdateLocker freeze(m_pLanguage);
        wxArrayString asItems;
        asItems.push_back(g_LocEngine.FindTranslation("SELECT_LANGUAGE"));
        if (pDatabase)
        {
            size_t nGrand = 0;
            const auto& grand = pDatabase->m_paGrandFatherList;
            for (const auto& pLanguage : pDatabase->m_paLanguageList)
            {
                // A merge that relies on both lists being in key order: before each language,
                // every offered grandfathered key comparing no greater by teStrcmp is emitted.
                // With languages "ab" and "cd" and grandfathered "b-x", "b-x" stops the loop at
                // "ab" but passes at "cd", giving placeholder, "ab", "b-x", "cd".
                for (; nGrand < grand.size() && teStrcmp(grand[nGrand]->m_sKey, pLanguage->m_sKey) <= 0; ++nGrand)
                    if (grand[nGrand]->IsOffered())
                        asItems.push_back(grand[nGrand]->m_sKey);
                if (pLanguage->IsOffered())
                    asItems.push_back(pLanguage->m_sKey);
            }
        }
        m_pLanguage->Append(asItems);
        // Exact, case-sensitive match; a hit at 0 would be the placeholder's own text and a miss
        // gives 0, so the placeholder is chosen unless sLanguage is a listed key.
        const int nInitial = sLanguage.empty() ? wxNOT_FOUND : m_pLanguage->FindString(sLanguage, true);
        m_pLanguage->SetSelection(nInitial > 0 ? nInitial : 0);
    }

    m_pScript = new wxChoice(this, ID_SCRIPT, wxDefaultPosition, size);
    m_pScript->Append(g_LocEngine.FindTranslation("SELECT_SCRIPT"));
    m_pRegion = new wxChoice(this, ID_REGION, wxDefaultPosition, size);
    m_pRegion->Append(g_LocEngine.FindTranslation("SELECT_REGION"));
    if (pDatabase)
    {
        wxArrayString asScripts;
        for (const auto& pScript : pDatabase->m_paScriptList)
            if (pScript->IsOffered())
                asScripts.push_back(pScript->m_sKey);
        m_pScript->Append(asScripts);
        wxArrayString asRegions;
        for (const auto& pRegion : pDatabase->m_paRegionList)
            if (pRegion->IsOffered())
                asRegions.push_back(pRegion->m_sKey);
        m_pRegion->Append(asRegions);
    }
    // Both start on their placeholders; the call below may move the script to the language's
    // implied one.
    m_pScript->SetSelection(0);
    m_pRegion->SetSelection(0);

    {
        tcDebugInfo processInfo("CVRLangSelector::OnLangSelectionChanged");
        // Runs with m_pSizer still null, so visibility and any variant choice are set up but no
        // layout happens and no event fires.
        ProcessLangSelectionChanged();
    }

    m_pSizer = new wxBoxSizer(wxHORIZONTAL);
    // A variant choice made by the call above is added last; a null one is skipped.
    for (wxChoice* pChoice : {m_pLanguage, m_pScript, m_pRegion, m_pVariant})
    {
        if (!pChoice)
            continue;
        SetMinimumWidth(pChoice);
        m_pSizer->Add(pChoice, 1, wxALL, 2);
    }
    SetSizer(m_pSizer);
}

void CVRLangSelector::ShowScriptAndRegion(bool bShow)
{
    for (wxChoice* pChoice : {m_pScript, m_pRegion})
    {
        // In enable mode the choices keep their room in the row; hidden ones take no space in the
        // sizer.
        if (m_bEnableMode)
            pChoice->Enable(bShow);
        else
            pChoice->Show(bShow);
    }
}

void CVRLangSelector::DestroyVariant()
{
    if (!m_pVariant)
        return;
    // Detached first so the sizer never holds the destroyed window; during construction there is
    // no sizer yet.
    if (m_pSizer)
        m_pSizer->Detach(m_pVariant);
    m_pVariant->Destroy();
    m_pVariant = nullptr;
}

void CVRLangSelector::ProcessLangSelectionChanged(bool bNotify)
{
    const tcLanguageDatabase* pDatabase = tGetLanguageDatabase();
    const wxString sLanguage = SelectedText(m_pLanguage);
    const tcLanguageRecord* pRecord = nullptr;
    // A grandfathered tag has no record, so it and the placeholder both take the reset path below.
    if (!sLanguage.empty() && pDatabase && !pDatabase->FindGrandFather(sLanguage))
    {
        for (const auto& pEntry : pDatabase->m_paLanguageList)
        {
            if (pEntry->m_sKey.CmpNoCase(sLanguage) != 0)
                continue;
            // The first case-insensitive match is kept as a fallback; an offered match replaces it
            // and ends the search.
            if (!pRecord)
                pRecord = pEntry.get();
            if (pEntry->IsOffered())
            {
                pRecord = pEntry.get();
                break;
            }
        }
    }

    if (!pRecord)
    {
        m_pScript->SetSelection(0);
        m_pRegion->SetSelection(0);
        // Reset before hiding, so a hidden script or region adds nothing to the composed tag.
        ShowScriptAndRegion(false);
        DestroyVariant();
    }
    else
    {
        // Freezes the panel so the script change, showing and variant rebuild repaint once.
        wxWindowUpdateLocker freeze(this);
        int nScript = 0;
        if (!pRecord->m_sImpliedScript.empty())
        {
            const int nFound = m_pScript->FindString(pRecord->m_sImpliedScript, true);
            // A miss (-1) or the placeholder leaves the script at 0.
            if (nFound > 0)
                nScript = nFound;
        }
        m_pScript->SetSelection(nScript);
        ShowScriptAndRegion(true);
        DestroyVariant();
        // A variant choice appears only for at least two variants and lists only the offered ones;
        // the previous choice was destroyed above.
        if (pRecord->m_paVariants.size() > 1)
        {
            m_pVariant = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(kChoiceWidth, -1));
            m_pVariant->Append(g_LocEngine.FindTranslation("SELECT_VARIANT"));
            for (const tcLanguageVariant* pVariant : pRecord->m_paVariants)
                if (pVariant->IsOffered())
                    m_pVariant->Append(pVariant->m_sKey);
            m_pVariant->SetSelection(0);
            // During construction the sizer does not exist yet; the constructor adds the variant
            // afterwards.
            if (m_pSizer)
            {
                SetMinimumWidth(m_pVariant);
                m_pSizer->Add(m_pVariant, 1, wxALL, 2);
            }
        }
    }

    if (m_pSizer)
    {
        m_pSizer->Layout();
        // The parent is laid out too, since showing, hiding or adding choices changes the panel's
        // width.
        if (GetParent())
            GetParent()->Layout();
        Refresh();
        if (bNotify)
            Evt_LangSelector_Changed.Trigger(nullptr, this);
    }
}

wxString CVRLangSelector::GetSelectedLanguageCode() const
{
    // Unchosen script, region or variant, and an absent variant choice, pass as empty strings.
    const wxString sLanguage = SelectedText(m_pLanguage);
    const tcLanguageDatabase* pDatabase = tGetLanguageDatabase();
    if (sLanguage.empty() || !pDatabase)
        return wxString();
    return pDatabase->GetLanguageCode(sLanguage, SelectedText(m_pScript), SelectedText(m_pRegion),
                                      SelectedText(m_pVariant));
}

void CVRLangSelector::SelectLanguage(int nIndex)
{
    // No range check; the index goes to the choice as given and the change event follows.
    m_pLanguage->SetSelection(nIndex);
    tcDebugInfo debugInfo("CVRLangSelector::OnLangSelectionChanged");
    ProcessLangSelectionChanged();
}

bool CVRLangSelector::SetLanguageCode(const wxString& sTag)
{
    const tcLanguageDatabase* pDatabase = tGetLanguageDatabase();
    if (sTag.empty() || !pDatabase)
        return false;
    // A listed whole tag (a grandfathered one) takes nothing after it.
    int nLanguage = m_pLanguage->FindString(sTag, false);
    wxString sScript, sRegion, sVariant;
    if (nLanguage <= 0)
    {
        // With '\0' as escape nothing is escaped; "sr-Cyrl-RS" splits into "sr", "Cyrl", "RS".
        const wxArrayString asParts = wxSplit(sTag, '-', '\0');
        nLanguage = m_pLanguage->FindString(asParts[0], false);
        // The parts in their order: a script has four letters, a region two letters or three
        // digits, anything after them is the variant.
        for (size_t i = 1; i < asParts.size(); ++i)
        {
            const wxString& sPart = asParts[i];
            // "de-1996": "1996" has four characters but starts with a digit, so it is no script,
            // and being neither two characters nor three digits it becomes the variant. A script
            // after a region, a second variant or an empty part (as in "en--US") returns false
            // before anything is selected.
            if (sPart.length() == 4 && wxIsalpha(sPart[0]) && sScript.empty() && sRegion.empty() && sVariant.empty())
                sScript = sPart;
            else if ((sPart.length() == 2 || (sPart.length() == 3 && sPart.IsNumber())) && sRegion.empty() &&
                     sVariant.empty())
                sRegion = sPart;
            else if (sVariant.empty() && !sPart.empty())
                sVariant = sPart;
            else
                return false;
        }
    }
    if (nLanguage <= 0)
        return false;
    const int nScript = sScript.empty() ? 0 : m_pScript->FindString(sScript, false);
    const int nRegion = sRegion.empty() ? 0 : m_pRegion->FindString(sRegion, false);
    // wxNOT_FOUND for a script or region not offered fails the whole tag.
    if (nScript < 0 || nRegion < 0)
        return false;
    if (!sVariant.empty())
    {
        // Only a language with a choice of variants shows them.
        const tcLanguageRecord* pRecord = pDatabase->FindLanguage(m_pLanguage->GetString(nLanguage));
        // Checked before any selection, because the variant choice exists only after
        // ProcessLangSelectionChanged rebuilds it.
        if (!pRecord || pRecord->m_paVariants.size() < 2 ||
            std::none_of(pRecord->m_paVariants.begin(), pRecord->m_paVariants.end(),
                         [&sVariant](const tcLanguageVariant* pVariant)
                         { return pVariant->IsOffered() && pVariant->m_sKey.CmpNoCase(sVariant) == 0; }))
            return false;
    }

    m_pLanguage->SetSelection(nLanguage);
    // No event; this rebuilds the variant choice and preselects the implied script, which the
    // lines below may then override.
    ProcessLangSelectionChanged(false);
    // The language preselected its implied script; a tag names a script only when it differs.
    if (nScript > 0)
        m_pScript->SetSelection(nScript);
    // A tag without a region puts the region back on its placeholder.
    m_pRegion->SetSelection(nRegion);
    if (!sVariant.empty() && m_pVariant)
        m_pVariant->SetSelection(m_pVariant->FindString(sVariant, false));
    return true;
}

void CVRLangSelector::OnLangSelectionChanged(wxCommandEvent&)
{
    tcDebugInfo debugInfo("CVRLangSelector::OnLangSelectionChanged");
    ProcessLangSelectionChanged();
}

void CVRLangSelector::OnScriptChanged(wxCommandEvent&)
{
    // Fires only once built; unlike a language change, nothing else in the row changes.
    if (m_pSizer)
        Evt_LangSelector_Changed.Trigger(nullptr, this);
}

void CVRLangSelector::OnRegionChanged(wxCommandEvent&)
{
    if (m_pSizer)
        Evt_LangSelector_Changed.Trigger(nullptr, this);
}

// clang-format off
wxBEGIN_EVENT_TABLE(CVRLangSelector, wxPanel)
    EVT_CHOICE(CVRLangSelector::ID_LANGUAGE, CVRLangSelector::OnLangSelectionChanged)
    EVT_CHOICE(CVRLangSelector::ID_SCRIPT, CVRLangSelector::OnScriptChanged)
    EVT_CHOICE(CVRLangSelector::ID_REGION, CVRLangSelector::OnRegionChanged)
wxEND_EVENT_TABLE()
// clang-format on
