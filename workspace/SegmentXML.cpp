/*
 * Reads and writes a segment's text in the document tree and keeps its state attributes in step.
 * Reading climbs from a source node to its trans-unit, then picks the target, or the target's mrk
 * whose mid matches the segment; note children are left out of generated XML. CommitTargetXML goes
 * the other way: it makes a missing target or mrk, parses the edited text into it, matches its
 * inline tags to the source's, and marks the node modified. StateAfterTyping compares the typed
 * text with the text it came from (the source, or the memory's alt-trans targets) to weaken or
 * clear the match qualifier.
 */
#include "workspace/SegmentXML.h"

#include "Shared/AppUtils_shared.h"
#include "Shared/AppUtils_sharedText.h"
#include "engine/InlineMarkup.h"
#include "engine/VRMemDocIndex.h"
#include "engine/TargetCodes.h"
#include "engine/XLIFFDTD.h"
#include "varnak/include/kvLog.h"
#include "varnak/include/tAssert.h"
#include "varnak/include/tNodeHelpers.h"
#include "varnak/include/tNumber.h"
#include "varnak/include/tString.h"
#include "varnak/include/tcDTD.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcNode.h"

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

namespace
{
// False when either pointer is null or the node has no element, so callers can pass any child or
// parent unchecked.
bool IsKind(const tcNode* pNode, const tcElement* pElement)
{
    return pNode && pElement && pNode->GetElement() && pNode->GetElementTypeID() == pElement->GetID();
}

// False when the text ends before the whole of szPart has matched.
bool StartsWithAt(const wxString& sText, size_t i, const wchar_t* szPart)
{
    for (size_t k = 0; szPart[k]; ++k)
    {
        if (i + k >= sText.length() || sText[i + k] != szPart[k])
            return false;
    }
    return true;
}

bool IsAsciiDigit(wchar_t c, bool bHex)
{
    return (c >= L'0' && c <= L'9') || (bHex && ((c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F')));
}

// Whether the "&" at i begins a character reference or one of the five predefined entities.
bool IsReference(const wxString& sText, size_t i)
{
    // The five predefined entities are matched literally, so "&amp" with no ";" is not a
    // reference.
    for (const wchar_t* szEntity : {L"&amp;", L"&lt;", L"&gt;", L"&quot;", L"&apos;"})
    {
        if (StartsWithAt(sText, i, szEntity))
            return true;
    }
    if (!StartsWithAt(sText, i, L"&#"))
        return false;
    // A numeric reference needs "&#", an optional lower-case "x", at least one digit of the right
    // base and then ";": "&#x41;" and "&#65;" pass, "&#;", "&#x;" and "&#65" at the end of the
    // text do not.
    size_t k = i + 2;
    const bool bHex = k < sText.length() && sText[k] == L'x';
    if (bHex)
        ++k;
    const size_t nDigits = k;
    while (k < sText.length() && IsAsciiDigit(sText[k], bHex))
        ++k;
    return k > nDigits && k < sText.length() && sText[k] == L';';
}

// Whether the "<" at i opens or closes one of the inline elements a target may hold.
bool IsInlineTag(const wxString& sText, size_t i)
{
    // Skips the "/" of a closing tag so that opening and closing tags are checked against the same
    // names.
    size_t k = i + 1;
    if (k < sText.length() && sText[k] == L'/')
        ++k;
    // The first listed name the text starts with decides the answer; later names are not tried.
    for (const wchar_t* szName : kaszSegmentMarkup)
    {
        if (!StartsWithAt(sText, k, szName))
            continue;
        const size_t nAfter = k + wcslen(szName);
        // A name that runs to the end of the text cannot be a complete tag. Otherwise "<phx" is
        // rejected, since the name must be followed by ">", "/" or a blank.
        if (nAfter >= sText.length())
            return false;
        const wchar_t c = sText[nAfter];
        return c == L'>' || c == L'/' || c == L' ' || c == L'\t' || c == L'\n' || c == L'\r';
    }
    return false;
}

// Deletes children from the last one down, so the indices still to be read stay valid; empty text
// leaves the node with no children.
void ReplaceWithText(tcDocument* pDoc, tcNode* pNode, const wxString& sText)
{
    while (pNode->GetNumChildren() > 0)
        pDoc->DeleteTreeFromMem(pNode->GetChild(pNode->GetNumChildren() - 1));
    if (!sText.empty())
        pNode->AddChildLast(pDoc->AllocateTextNode(sText));
}

// Makes a new mrk of type "seg" carrying the given mid; null when allocation fails.
tcNode* NewTargetMrk(const SXLIFFDTD& dtd, tcDocument* pDoc, int nMid)
{
    tcNode* pMrk = AllocateElementByIDHelper(dtd.m_pMrkElement->GetID(), pDoc);
    if (!pMrk)
        return nullptr;
    pMrk->SetAttributeRawByString(dtd.m_pMrkMidAttr, wxString::Format(L"%d", nMid));
    pMrk->SetAttributeRawByString(dtd.m_pMrkMtypeAttr, L"seg");
    return pMrk;
}

// The segment's node inside pTarget, made and placed in mid order when missing.
tcNode* FindOrMakeDestination(const SXLIFFDTD& dtd, tcDocument* pDoc, tcNode* pTarget, int nMid)
{
    // Mid -1 means the segment has no mrk, and the whole target is its destination.
    if (nMid == -1)
        return pTarget;
    if (tcNode* pFound = FindTargetMrk(dtd, pTarget, nMid))
        return pFound;
    // Text between segments and other elements have no place in the order: only mrks count.
    int nInsertAt = -1;
    // A new mrk goes before the first mrk with a greater mid: with mrks 1 and 3 present, mid 2
    // goes before 3. When no greater mid exists it is appended.
    for (int i = 0; i < pTarget->GetNumChildren(); ++i)
    {
        const tcNode* pChild = pTarget->GetChild(i);
        if (IsKind(pChild, dtd.m_pMrkElement) && tReadMid(pChild, dtd.m_pMrkMidAttr) > nMid)
        {
            nInsertAt = i;
            break;
        }
    }
    tcNode* pMrk = NewTargetMrk(dtd, pDoc, nMid);
    if (!pMrk)
        return nullptr;
    if (nInsertAt >= 0)
        pTarget->InsertChild(pMrk, nInsertAt);
    else
        pTarget->AddChildLast(pMrk);
    return pMrk;
}
} // namespace

std::vector<tcNode*> CollectFileSegments(const SXLIFFDTD& dtd, const tcNode* pFile)
{
    return CollectUnitSegments(dtd, pFile, true);
}

tcNode* FindTransUnit(const SXLIFFDTD& dtd, const tcNode* pNode)
{
    // The search starts at the parent, so a trans-unit passed in is never returned as its own
    // unit.
    for (tcNode* pUp = pNode ? pNode->GetParent() : nullptr; pUp; pUp = pUp->GetParent())
    {
        if (IsKind(pUp, dtd.m_pTransUnitElement))
            return pUp;
    }
    return nullptr;
}

wxString GenerateSegmentXML(const tcNode* pNode)
{
    if (!pNode)
        return wxString();
    // When there is no note child the XML is generated in one call; otherwise it is built child by
    // child, leaving out every note.
    bool bHasNote = false;
    for (const tcNode* pChild : pNode->GetChildren())
        bHasNote = bHasNote || (pChild->IsElementNode() && pChild->GetElementName() == L"note");
    if (!bHasNote)
        return pNode->GenerateXMLChildren(true, true);
    wxString sXML;
    for (const tcNode* pChild : pNode->GetChildren())
    {
        if (!(pChild->IsElementNode() && pChild->GetElementName() == L"note"))
            sXML += pChild->GenerateXML(true, true);
    }
    return sXML;
}

wxString GetSegmentXML(const tcNode* pNode, const tcElement* pSourceElement, const tcElement* pMrkElement)
{
    // Only a source or mrk node is accepted; any other node is logged and asserted, and gives
    // empty XML.
    if (IsKind(pNode, pSourceElement) || IsKind(pNode, pMrkElement))
        return GenerateSegmentXML(pNode);
    kvLog(L"%s", pNode ? pNode->GetElementName().wc_str() : L"(null)");
    tAssert("VRSourceFrame", 137, "0");
    return wxString();
}

wxString GetTargetXML(const SXLIFFDTD& dtd, const tcNode* pSourceNode, tcNode** ppTarget)
{
    // Cleared first, so that every early return leaves the caller's pointer null rather than
    // stale.
    if (ppTarget)
        *ppTarget = nullptr;
    const tcNode* pUnit = FindTransUnit(dtd, pSourceNode);
    tcNode* pTarget = pUnit && dtd.m_pTargetElement
                          ? pUnit->GetNthChildOfElementType(dtd.m_pTargetElement->GetID(), 0)
                          : nullptr;
    if (ppTarget)
        *ppTarget = pTarget;
    if (!pTarget)
        return wxString();
    const int nMid = GetSegmentMid(dtd, pSourceNode);
    // With no mid the whole target's content is returned; with a mid but no matching mrk the
    // result is empty.
    if (nMid == -1)
        return pTarget->GenerateXMLChildren(true, true);
    const tcNode* pMrk = FindTargetMrk(dtd, pTarget, nMid);
    return pMrk ? pMrk->GenerateXMLChildren(true, true) : wxString();
}

namespace
{
// The text a reader sees in segment XML, its blanks counted as the memory counts them, as UTF-16.
std::u16string ReadText(const wxString& sXML)
{
    wxString sText;
    // Each run is followed by a space so that text on either side of a code does not join into one
    // word; CollapseBlanks then evens the blanks out.
    for (const wxString& sRun : TextOutsideCodes(sXML))
        sText += sRun + L" ";
    CVRMemDocIndex::CollapseBlanks(sText);
    return tToU16(sText);
}

// How much of the text is still the origin's, 0 to 100 (100: the same text).
int Likeness(const std::u16string& sText, const std::u16string& sOrigin)
{
    // Example: "cat" against "cart" has distance 1 and longer length 4, giving (4 - 1) * 100 / 4 =
    // 75. Two empty texts give 100. The distance is clamped to the longer length, so the result
    // never drops below 0.
    const size_t nLonger = std::max(sText.size(), sOrigin.size());
    if (nLonger == 0)
        return 100;
    const uint32_t nDistance = tLevenshteinDistanceU16(sText, sOrigin);
    return static_cast<int>((nLonger - std::min<size_t>(nDistance, nLonger)) * 100 / nLonger);
}

// The targets of the memory's proposals stored for the segment.
std::vector<wxString> ProposalTargets(const SXLIFFDTD& dtd, const tcNode* pSourceNode)
{
    std::vector<wxString> asTargets;
    const tcNode* pUnit = FindTransUnit(dtd, pSourceNode);
    if (!pUnit || !dtd.m_pAltTransElement || !dtd.m_pTargetElement)
        return asTargets;
    const int nMid = GetSegmentMid(dtd, pSourceNode);
    // Only alt-trans elements whose mid attribute reads as the segment's mid count, and only the
    // first target of each.
    for (const tcNode* pAlt : pUnit->GetChildren())
    {
        if (!IsKind(pAlt, dtd.m_pAltTransElement) || tReadMid(pAlt, dtd.m_pAltTransMidAttr) != nMid)
            continue;
        if (const tcNode* pTarget = pAlt->GetNthChildOfElementType(dtd.m_pTargetElement->GetID(), 0))
            asTargets.push_back(pTarget->GenerateXMLChildren(true, true));
    }
    return asTargets;
}
} // namespace

SSegmentState StateAfterTyping(const SXLIFFDTD& dtd, const tcNode* pSourceNode, const wxString& sTarget,
                               const SSegmentState& before)
{
    SSegmentState after = before;
    // Only these qualifiers are ever changed. The best likeness over all origins decides: below 50
    // the qualifier is cleared, and from 50 to 99 a memory match becomes fuzzy-match. A source
    // copy keeps its qualifier from 50 up, and 100 keeps any qualifier as it was. Example:
    // exact-match text edited to a likeness of 75 becomes fuzzy-match.
    const bool bFromMemory = before.sQualifier == L"exact-match" || before.sQualifier == L"fuzzy-match";
    const bool bFromSource = before.sQualifier == L"x-leveraged-source";
    if (bFromMemory || bFromSource)
    {
        const std::u16string sText = ReadText(sTarget);
        int nLikeness = 0;
        const std::vector<wxString> asOrigins =
            bFromSource ? std::vector<wxString>{GetSegmentXML(pSourceNode, dtd.m_pSourceElement, dtd.m_pMrkElement)}
                        : ProposalTargets(dtd, pSourceNode);
        for (const wxString& sOrigin : asOrigins)
            nLikeness = std::max(nLikeness, Likeness(sText, ReadText(sOrigin)));
        if (nLikeness < 50)
            after.sQualifier.clear();
        else if (nLikeness < 100 && bFromMemory)
            after.sQualifier = L"fuzzy-match";
    }
    // An unconfirmed proposal becomes translated on any edit. needs-adaptation becomes translated
    // only when this edit has just cleared a qualifier that was set before.
    if (tIsUnconfirmedProposal(before.sState) ||
        (before.sState == L"needs-adaptation" && after.sQualifier.empty() && !before.sQualifier.empty()))
        after.sState = L"translated";
    return after;
}

bool IsSegmentTranslated(const SXLIFFDTD& dtd, const tcNode* pSourceNode)
{
    // Needs both visible target text and a state that is not an unconfirmed proposal.
    return HasTargetText(dtd, pSourceNode) && !tIsUnconfirmedProposal(GetSegmentState(dtd, pSourceNode));
}

bool HasTargetText(const SXLIFFDTD& dtd, const tcNode* pSourceNode)
{
    return HasVisibleText(GetTargetXML(dtd, pSourceNode));
}

SSegmentStateSlot FindSegmentStateSlot(const SXLIFFDTD& dtd, const tcNode* pSourceNode)
{
    SSegmentStateSlot slot;
    // Found without writing the target's XML: the memory's pair holders ask every segment's state.
    const tcNode* pUnit = FindTransUnit(dtd, pSourceNode);
    tcNode* pTarget =
        pUnit && dtd.m_pTargetElement ? pUnit->GetNthChildOfElementType(dtd.m_pTargetElement->GetID(), 0) : nullptr;
    if (!pTarget)
        return slot;
    const int nMid = GetSegmentMid(dtd, pSourceNode);
    if (nMid == -1)
        slot = {pTarget, dtd.m_pTargetStateAttr, dtd.m_pTargetStateQualifierAttr};
    else
        slot = {FindTargetMrk(dtd, pTarget, nMid), dtd.m_pMrkStateAttr, dtd.m_pMrkStateQualifierAttr};
    // When the DTD lacks either attribute, or no mrk carries the segment's mid, the node is null
    // and GetSegmentState returns an empty state.
    if (!slot.pState || !slot.pQualifier)
        slot.pNode = nullptr;
    return slot;
}

wxString GetSegmentState(const SXLIFFDTD& dtd, const tcNode* pSourceNode)
{
    const SSegmentStateSlot slot = FindSegmentStateSlot(dtd, pSourceNode);
    return slot.pNode ? slot.pNode->GetAttributeDisplayAsString(slot.pState) : wxString();
}


// Escapes what would stop the text from parsing: an "&" that begins no reference becomes "&amp;"
// and a "<" that begins no inline tag becomes "&lt;". So "a < b & c" becomes "a &lt; b &amp; c",
// while "<ph>" and "&lt;" stay as they are.
wxString EscapeStrayMarkup(const wxString& sText)
{
    wxString sOut;
    sOut.reserve(sText.length() + 16);
    size_t i = 0;
    while (i < sText.length())
    {
        const wchar_t c = sText[i];
        if (c == L'<' && StartsWithAt(sText, i, L"<![CDATA["))
        {
            // A section is copied as it stands, up to its end (or the end of the text).
            const size_t nEnd = sText.find(L"]]>", i + 9);
            // A CDATA section with no "]]>" runs to the end of the text and is copied whole.
            const size_t nStop = nEnd == wxString::npos ? sText.length() : nEnd + 3;
            sOut += sText.substr(i, nStop - i);
            i = nStop;
            continue;
        }
        if (c == L'&' && !IsReference(sText, i))
            sOut += L"&amp;";
        else if (c == L'<' && !IsInlineTag(sText, i))
            sOut += L"&lt;";
        else
            sOut += c;
        ++i;
    }
    return sOut;
}

STargetCommit CommitTargetXML(const SXLIFFDTD& dtd, tcDocument* pDoc, tcNode* pSourceNode, const wxString& sText)
{
    STargetCommit result;
    tcNode* pUnit = FindTransUnit(dtd, pSourceNode);
    // These failures return the default result: no target, no destination, and the document left
    // unchanged.
    if (!pDoc || !pUnit || !dtd.m_pTargetElement || !dtd.m_pMrkElement)
        return result;

    tcNode* pTarget = pUnit->GetNthChildOfElementType(dtd.m_pTargetElement->GetID(), 0);
    if (!pTarget)
    {
        pTarget = AllocateElementByIDHelper(dtd.m_pTargetElement->GetID(), pDoc);
        if (!pTarget)
            return result;
        pUnit->AddChildOrdered(pTarget);
        result.bNewTarget = true;
    }
    result.pTarget = pTarget;
    // The document is marked dirty once a target exists, even when a later step fails and returns
    // early.
    pDoc->SetDirty();

    const int nMid = GetSegmentMid(dtd, pSourceNode);
    // Must be worked out before FindOrMakeDestination, which creates the mrk this test looks for.
    const bool bNewSegment = nMid != -1 && !FindTargetMrk(dtd, pTarget, nMid);
    tcNode* pDestination = FindOrMakeDestination(dtd, pDoc, pTarget, nMid);
    if (!pDestination)
        return result;
    result.pDestination = pDestination;
    // Gaps are mirrored from the unit's seg-source only when a mrk was just made, and only when
    // the DTD has a seg-source element.
    if (bNewSegment && dtd.m_pSegSourceElement)
        tMirrorSegmentGaps(pDoc, pTarget, pUnit->GetNthChildOfElementType(dtd.m_pSegSourceElement->GetID(), 0));

    // Tries the text as it stands, then with stray "&" and "<" escaped; only when both fail is it
    // stored as one text node and the result flagged.
    if (!pDestination->ParseXML(sText, pDoc, 0, 0) && !pDestination->ParseXML(EscapeStrayMarkup(sText), pDoc, 0, 0))
    {
        kvLog(L"Target text is not well-formed; stored as plain text: %s", sText.wc_str());
        ReplaceWithText(pDoc, pDestination, sText);
        result.bStoredAsText = true;
    }

    // The destination's inline tags are matched against the source's after parsing, so tags typed
    // or pasted in are reconciled with the source's tags.
    std::vector<tcNode*> apSourceTags;
    std::vector<tcNode*> apTargetTags;
    CollectInlineTags(pSourceNode, apSourceTags);
    CollectInlineTags(pDestination, apTargetTags);
    SyncInlineTags(pDoc, pDestination, apSourceTags, apTargetTags);
    // Typed or used text may still hold markup that is no code of the source (a CDATA section, an
    // element of the page's own language): it is stored as the text it shows.
    tMakeTargetSafe(pDestination, CSourceCodes(pUnit));
    tNodeModified(pDoc, pDestination, false, true);
    return result;
}
