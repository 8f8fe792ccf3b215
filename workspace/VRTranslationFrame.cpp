/*
 * Keeps the target of one segment in step with its editor. Each change in the editor marks the
 * text pending and restarts a one-shot timer. When the timer fires, or FlushCommit is called,
 * Commit writes the editor's XML into the document, shows the stored form when it differs, and may
 * move the state to match the typed text. It then posts a notification to the page. The flags
 * m_bLoading, m_bCommitting and m_bSettingText stop a reload, a commit in progress, or text the
 * program sets from being taken as the translator's typing.
 */
#include "workspace/VRTranslationFrame.h"

#include "engine/XLIFFDTD.h"
#include "varnak/include/tAssert.h"
#include "varnak/include/tNodeHelpers.h"
#include "varnak/include/tcDictionary.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcNode.h"
#include "workspace/SegmentXML.h"
#include "workspace/VRAttributeSelector.h"
#include "workspace/VRSegmentEditor.h"

#include <wx/sizer.h>
#include <wx/statline.h>

// clang-format off
wxBEGIN_EVENT_TABLE(VRTranslationFrame, wxPanel)
    EVT_STC_CHANGE(VRTranslationFrame::ID_EDITOR, VRTranslationFrame::OnTextChanged)
    EVT_CHOICE(VRTranslationFrame::ID_STATE, VRTranslationFrame::OnStateChanged)
    EVT_CHOICE(VRTranslationFrame::ID_STATE_QUALIFIER, VRTranslationFrame::OnStateQualifierChanged)
    EVT_TIMER(VRTranslationFrame::ID_COMMIT_TIMER, VRTranslationFrame::OnCommitTimer)
wxEND_EVENT_TABLE()
    // clang-format on

    VRTranslationFrame::VRTranslationFrame(wxWindow* pParent, const SXLIFFDTD* pDTD, tcDocument* pDoc, CVRMemDoc*)
    : wxPanel(pParent, wxID_ANY), m_pDTD(pDTD), m_CommitTimer(this, ID_COMMIT_TIMER), m_pDoc(pDoc)
{
    m_pEditor =
        new VRSegmentEditor(this, ID_EDITOR, wxString(), false, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    // No segment yet: nothing can be typed until the page shows one. The control's own read-only
    // state keeps the editor's colours, which its read-only look would leave grey behind the text.
    m_pEditor->wxStyledTextCtrl::SetReadOnly(true);
    m_pStateSelector = new VRAttributeSelector(this, ID_STATE);
    m_pStateQualifierSelector = new VRAttributeSelector(this, ID_STATE_QUALIFIER);

    auto* pBottom = new wxBoxSizer(wxHORIZONTAL);
    pBottom->SetMinSize(-1, 28);
    pBottom->Add(m_pStateSelector, 0, wxALIGN_CENTER_VERTICAL);
    pBottom->AddSpacer(5);
    pBottom->Add(m_pStateQualifierSelector, 0, wxALIGN_CENTER_VERTICAL);

    auto* pSizer = new wxBoxSizer(wxVERTICAL);
    pSizer->Add(m_pEditor, 1, wxEXPAND);
    pSizer->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND);
    pSizer->Add(pBottom, 0, wxEXPAND);
    SetSizer(pSizer);
    // Until here OnTextChanged ignores change events, so building the pane leaves nothing pending.
    m_bLoading = false;
}

VRTranslationFrame::~VRTranslationFrame()
{
    // The page has flushed already, and its document may be gone by now: touch nothing else.
    m_CommitTimer.Stop();
}

void VRTranslationFrame::SetNode(tcNode* pSourceNode)
{
    // Runs while m_pSourceNode is still the old segment, so a pending edit lands where it was
    // typed.
    FlushCommit();
    // FlushCommit does nothing during a commit, so stopping the timer and clearing the flag here
    // keeps an edit from carrying over to the new segment.
    m_CommitTimer.Stop();
    m_bPending = false;

    m_bLoading = true;
    m_sCurrentText.clear();
    // Without a handle record or a document nothing can be read, so the pane shows no segment and
    // stays read-only.
    m_pSourceNode = m_pDTD && m_pDoc ? pSourceNode : nullptr;
    tcNode* pTarget = nullptr;
    if (m_pSourceNode)
        m_sCurrentText = ::GetTargetXML(*m_pDTD, m_pSourceNode, &pTarget);
    // The cached language is replaced only for a segment that has a target; otherwise the last one
    // found is kept.
    if (pTarget)
    {
        m_sTargetLanguage.clear();
        LearnTargetLanguage(pTarget, 104);
    }
    // Forced, because the selectors must be refilled for the new segment even when the state node
    // looks the same.
    BindSelectors(true);
    m_pEditor->LoadSegment(m_sCurrentText);
    m_pEditor->wxStyledTextCtrl::SetReadOnly(m_pSourceNode == nullptr);
    m_bLoading = false;
}

void VRTranslationFrame::SetTargetText(const wxString& sText)
{
    if (!m_pSourceNode || m_bCommitting)
        return;
    m_pEditor->ReplaceSegment(sText);
    // The same text as before changes nothing in the editor, yet the caller wants it stored.
    m_bPending = true;
    m_bSettingText = true;
    // Also stops any timer the replacement started through OnTextChanged, so no second commit
    // follows.
    FlushCommit();
    m_bSettingText = false;
}

void VRTranslationFrame::FlushCommit()
{
    if (m_bCommitting)
        return;
    m_CommitTimer.Stop();
    if (m_bPending)
        Commit();
}

void VRTranslationFrame::SetState(const wxString& sValue)
{
    m_pStateSelector->SetValue(sValue);
    // The document is marked changed only when the selector is enabled.
    if (m_pDoc && m_pStateSelector->IsEnabled())
        m_pDoc->SetDirty();
}

void VRTranslationFrame::SetStateQualifier(const wxString& sValue)
{
    m_pStateQualifierSelector->SetValue(sValue);
    if (m_pDoc && m_pStateQualifierSelector->IsEnabled())
        m_pDoc->SetDirty();
}

const wxString& VRTranslationFrame::GetState() const
{
    return m_pStateSelector->GetValue();
}

const wxString& VRTranslationFrame::GetPreviousState() const
{
    return m_pStateSelector->GetPreviousValue();
}

wxString VRTranslationFrame::GetTargetXML(const tcNode* pSourceNode, tcNode** ppTarget) const
{
    // Clears *ppTarget so the caller never reads a stale pointer.
    if (!m_pDTD)
    {
        if (ppTarget)
            *ppTarget = nullptr;
        return wxString();
    }
    return ::GetTargetXML(*m_pDTD, pSourceNode, ppTarget);
}

void VRTranslationFrame::OnTextChanged(wxStyledTextEvent& event)
{
    // Lets the editor's own handling of the change go on.
    event.Skip();
    if (m_bLoading || m_bCommitting || !m_pSourceNode)
        return;
    m_bPending = true;
    // Each change restarts the one-shot timer, so a burst commits once. Example: changes at 0, 10
    // and 25 ms commit at 45 ms.
    m_CommitTimer.StartOnce(kCommitDelayMs);
}

void VRTranslationFrame::OnCommitTimer(wxTimerEvent&)
{
    FlushCommit();
}

void VRTranslationFrame::OnStateChanged(wxCommandEvent&)
{
    // The unit's state is updated before the page is told, so its handler sees the new unit state.
    UpdateUnitStateOfSegment();
    Notify(NOTIFY_STATE_CHANGED);
}

void VRTranslationFrame::OnStateQualifierChanged(wxCommandEvent&)
{
    UpdateUnitStateOfSegment();
    Notify(NOTIFY_STATE_QUALIFIER_CHANGED);
}

void VRTranslationFrame::UpdateUnitStateOfSegment()
{
    if (m_pDTD && m_pSourceNode)
        UpdateUnitState(*m_pDTD, m_pDoc, FindTransUnit(*m_pDTD, m_pSourceNode));
}

void VRTranslationFrame::Commit()
{
    // Cleared first, so an edit that cannot be stored is not retried on every flush.
    m_bPending = false;
    if (!m_pSourceNode)
        return;
    m_bCommitting = true;
    // Read before writing, so the old and stored texts can be compared below.
    const wxString sBefore = ::GetTargetXML(*m_pDTD, m_pSourceNode);
    m_sCurrentText = m_pEditor->GetSegmentXML();
    const STargetCommit result = CommitTargetXML(*m_pDTD, m_pDoc, m_pSourceNode, m_sCurrentText);
    // A null target means nothing was stored; only the committing flag is reset.
    if (result.pTarget)
    {
        // The first commit of a segment makes its node in the target, which holds its state.
        BindSelectors(false);
        // Show what the document holds when it differs from what was typed (codes put right); the
        // reload is no edit and no undo step, and the caret keeps its place in the typed text.
        const wxString sStored = ::GetTargetXML(*m_pDTD, m_pSourceNode);
        if (sStored != m_sCurrentText)
        {
            m_sCurrentText = sStored;
            // Keeps the reload's change event from marking a new pending edit and restarting the
            // timer.
            m_bLoading = true;
            m_pEditor->ReloadSegment(sStored);
            m_bLoading = false;
        }
        tNodeModified(m_pDoc, result.pTarget, m_pDTD->m_pTargetStateAttr != nullptr, true);
        tNodeModified(m_pDoc, result.pTarget, m_pDTD->m_pTargetStateQualifierAttr != nullptr, true);
        // On the first commit of a segment that had no target when SetNode ran.
        if (m_sTargetLanguage.empty())
            LearnTargetLanguage(result.pTarget, 304);
        // Text the program set, or text stored unchanged, leaves the state to the caller.
        if (!m_bSettingText && sStored != sBefore)
            StateFollowsTypedText(sStored);
        // Reached only when the text really changed and the segment's state is "final"; the
        // handler gets the text from before this commit.
        if (m_fnFinalTextChanged && sStored != sBefore && GetSegmentState(*m_pDTD, m_pSourceNode) == L"final")
            m_fnFinalTextChanged(m_pSourceNode, sBefore);
        Notify(NOTIFY_TARGET_COMMITTED);
    }
    m_bCommitting = false;
}

void VRTranslationFrame::StateFollowsTypedText(const wxString& sTarget)
{
    const SSegmentStateSlot slot = FindSegmentStateSlot(*m_pDTD, m_pSourceNode);
    if (!slot.pNode)
        return;
    const SSegmentState before{slot.pNode->GetAttributeDisplayAsString(slot.pState),
                               slot.pNode->GetAttributeDisplayAsString(slot.pQualifier)};
    const SSegmentState after = StateAfterTyping(*m_pDTD, m_pSourceNode, sTarget, before);
    // The attributes are not written and the selectors not rebound when nothing changes.
    if (after.sState == before.sState && after.sQualifier == before.sQualifier)
        return;
    for (const auto& [pAttr, sValue] : {std::make_pair(slot.pState, after.sState),
                                        std::make_pair(slot.pQualifier, after.sQualifier)})
    {
        // An empty value resets the attribute instead of storing an empty string.
        if (sValue.empty())
            slot.pNode->ResetAttributeValue(pAttr);
        else
            slot.pNode->SetAttributeDisplayByString(pAttr, sValue);
    }
    // Forced, because the node is the same but its values changed.
    BindSelectors(true);
    UpdateUnitStateOfSegment();
}

void VRTranslationFrame::BindSelectors(bool bForce)
{
    SSegmentStateSlot slot;
    if (m_pDTD && m_pSourceNode)
        slot = FindSegmentStateSlot(*m_pDTD, m_pSourceNode);
    // Unforced calls after a commit refill the selectors only when the state node itself changed.
    if (!bForce && slot.pNode == m_pStateNode)
        return;
    m_pStateNode = slot.pNode;
    m_pStateSelector->SetNode(slot.pNode, slot.pNode ? slot.pState : nullptr);
    m_pStateQualifierSelector->SetNode(slot.pNode, slot.pNode ? slot.pQualifier : nullptr);
}

void VRTranslationFrame::LearnTargetLanguage(const tcNode* pTarget, int nAssertLine)
{
    // The target's own attribute is read first, then its file entry's target-language attribute;
    // an assertion reports a missing entry or a language that is still empty.
    m_sTargetLanguage = pTarget->GetAttributeDeprecatedAsString(m_pDTD->m_pTargetLangAttr);
    if (!m_sTargetLanguage.empty())
        return;
    const tcEntry* pFile = tGetNodeEntry(pTarget);
    if (!pFile)
        tAssert("VRTranslationFrame", nAssertLine, "pFile");
    else
        m_sTargetLanguage = pFile->GetAttributeDeprecatedAsString(m_pDTD->m_pFileTargetLanguageAttr);
    if (m_sTargetLanguage.empty())
        tAssert("VRTranslationFrame", nAssertLine + 4, "0");
}

void VRTranslationFrame::Notify(int nId)
{
    wxCommandEvent event(wxEVT_CHOICE, nId);
    event.SetEventObject(this);
    // Queued, so the page handles it after the current handler, and any commit, has returned.
    GetEventHandler()->AddPendingEvent(event);
}
