/*
 * Lifts the notes kept inside segment nodes (a seg-source mrk with a usable mid, or the unit's
 * source) up to their trans-unit and writes each note's segment name into a blank-separated
 * attribute on that unit. The constructor records every move (note, old parent, index) and every
 * unit's earlier attribute value, and the destructor replays these backwards, so the tree is back
 * as it was once the object goes. tNotesBackToSegments is the load-side counterpart: it reads the
 * names and hands the unit's notes back to the segments they name, by position.
 */
#include "engine/SegmentNotes.h"

#include "engine/XLIFFNodes.h"
#include "varnak/include/VarnakConst.h"
#include "varnak/include/tDTDHelpers.h"
#include "varnak/include/tcDTD.h"
#include "varnak/include/tcNode.h"

#include <wx/tokenzr.h>

namespace
{
// Declared on the trans-unit element only when a unit actually has a moved note (NamesAttribute
// with bDeclare).
const wchar_t kszNamesAttr[] = L"lintrado-note-segments";
const wchar_t kszSource[] = L"source";
const wchar_t kszUnit[] = L"unit";

// The passes name elements often: the shared check under a short name.
constexpr auto Is = &tIsElementNamed;

// The segment nodes of a unit that may hold notes, in order, with their names.
void CollectSegments(tcNode* pNode, std::vector<std::pair<tcNode*, wxString>>& aSegments)
{
    for (tcNode* pChild : pNode->GetChildren())
    {
        if (Is(pChild, L"mrk"))
        {
            const tcAttribute* pMid = pChild->GetElement()->FindAttributeByName(L"mid");
            const wxString sMid = pMid ? pChild->GetAttributeS(pMid) : wxString();
            // A mid holding a blank would split into two names when the attribute is tokenized, so
            // such a mrk is not taken as a segment and its notes stay in it.
            if (!sMid.empty() && sMid.find(L' ') == wxString::npos)
                aSegments.emplace_back(pChild, sMid);
        }
        // Recursion goes into every element child, mrk included, so a mrk nested in another mrk is
        // collected too, after its parent.
        if (pChild->GetElement())
            CollectSegments(pChild, aSegments);
    }
}

void UnitSegments(tcNode* pUnit, std::vector<std::pair<tcNode*, wxString>>& aSegments)
{
    for (tcNode* pChild : pUnit->GetChildren())
    {
        // The unit's source gets the fixed name "source", while a seg-source contributes its mrks
        // by mid, in child order.
        if (Is(pChild, L"source"))
            aSegments.emplace_back(pChild, kszSource);
        else if (Is(pChild, L"seg-source"))
            CollectSegments(pChild, aSegments);
    }
}

// Returns the existing declaration; only with bDeclare is a new implied CDATA attribute created,
// so the destructor and the loader (bDeclare false) never add one.
tcAttribute* NamesAttribute(tcNode* pUnit, bool bDeclare)
{
    if (tcAttribute* pAttr = pUnit->GetElement()->FindAttributeByName(kszNamesAttr))
        return pAttr;
    return bDeclare ? tCreateAttribute(pUnit->GetDoc(), pUnit->GetElement(), kszNamesAttr, ATTRDEF_IMPLIED, ATTR_CDATA,
                                       false, 0)
                    : nullptr;
}
} // namespace

CSegmentNotesInUnits::CSegmentNotesInUnits(tcNode* pXliff)
{
    if (!pXliff)
        return;
    std::vector<tcNode*> apUnits;
    tCollectTransUnits(pXliff, apUnits);
    for (tcNode* pUnit : apUnits)
    {
        std::vector<std::pair<tcNode*, wxString>> aSegments;
        UnitSegments(pUnit, aSegments);
        wxString sNames;
        // Notes already on the unit are named first, one "unit" each, so their names lead the
        // list.
        for (const tcNode* pChild : pUnit->GetChildren())
            if (Is(pChild, L"note"))
                sNames += wxString(sNames.empty() ? L"" : L" ") + kszUnit;
        size_t nMoved = 0;
        for (const auto& [pSegment, sName] : aSegments)
        {
            // i advances only past non-notes: removing a note shifts the next child into i. Each
            // record's index is therefore the note's place at its removal, e.g. children [text,
            // note, note] record index 1 twice.
            for (int i = 0; i < static_cast<int>(pSegment->GetNumChildren());)
            {
                tcNode* pNote = pSegment->GetChildren()[static_cast<size_t>(i)];
                if (!Is(pNote, L"note"))
                {
                    ++i;
                    continue;
                }
                pNote->RemoveNode();
                m_aMoved.push_back({pNote, pSegment, i});
                pUnit->AddChildOrdered(pNote);
                sNames += (sNames.empty() ? L"" : L" ") + sName;
                ++nMoved;
            }
        }
        // With no moved note the attribute is still found if declared, and a stale value from an
        // earlier save is reset; the old value is recorded either way.
        tcAttribute* pAttr = NamesAttribute(pUnit, nMoved > 0);
        if (!pAttr)
            continue;
        const bool bHad = pUnit->HasAttributeValue(pAttr);
        m_aNamed.push_back({pUnit, bHad, bHad ? pUnit->GetAttributeS(pAttr) : wxString()});
        if (nMoved > 0)
            pUnit->SetAttributeS(pAttr, sNames);
        else
            pUnit->ResetAttributeValue(pAttr);
    }
}

CSegmentNotesInUnits::~CSegmentNotesInUnits()
{
    // Reverse order makes each recorded index valid again: for the example above, the second note
    // goes in at 1, then the first at 1, giving [text, note, note].
    for (auto it = m_aMoved.rbegin(); it != m_aMoved.rend(); ++it)
    {
        it->pNote->RemoveNode();
        it->pParent->InsertChild(it->pNote, it->nIndex);
    }
    for (const SNamed& named : m_aNamed)
    {
        const tcAttribute* pAttr = NamesAttribute(named.pUnit, false);
        if (named.bHad)
            named.pUnit->SetAttributeS(pAttr, named.sValue);
        else
            named.pUnit->ResetAttributeValue(pAttr);
    }
}

void tNotesBackToSegments(tcNode* pXliff)
{
    if (!pXliff)
        return;
    std::vector<tcNode*> apUnits;
    tCollectTransUnits(pXliff, apUnits);
    for (tcNode* pUnit : apUnits)
    {
        const tcAttribute* pAttr = NamesAttribute(pUnit, false);
        if (!pAttr || !pUnit->HasAttributeValue(pAttr))
            continue;
        // The attribute is reset before any note moves, so the names are read once and never
        // written back.
        const wxArrayString asNames = wxStringTokenize(pUnit->GetAttributeS(pAttr), L" ");
        pUnit->ResetAttributeValue(pAttr);
        std::vector<std::pair<tcNode*, wxString>> aSegments;
        UnitSegments(pUnit, aSegments);
        std::vector<tcNode*> apNotes;
        for (tcNode* pChild : pUnit->GetChildren())
            if (Is(pChild, L"note"))
                apNotes.push_back(pChild);
        // Names and unit notes are paired by position; surplus on either side is ignored, and a
        // name matching no segment (such as "unit") leaves its note on the unit.
        for (size_t i = 0; i < apNotes.size() && i < asNames.size(); ++i)
        {
            for (const auto& [pSegment, sName] : aSegments)
            {
                if (sName == asNames[i])
                {
                    pSegment->AddChildLast(apNotes[i]);
                    break;
                }
            }
        }
    }
}
