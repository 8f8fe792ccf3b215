/*
 * Models a DTD: tcDTD owns elements, attribute lists, entities, cross-reference types and
 * reference label sets through vectors of unique_ptr, and each element in turn owns its attributes
 * and holds child relations that point at other elements of the same DTD. Adding an object through
 * its owner sets the object's back-pointer (DTD, owner element or owner list), and the
 * tRemoveFromOwner overloads use that back-pointer to delete the object through its owner.
 * Identifiers are kept unique within their owner, either by counters (element types, lists) or by
 * taking one above the highest in use (attributes, list items). Deleting an element or attribute
 * first tells the document, then triggers an event, and only then erases, looking the object up
 * again because the handlers may have changed the vector.
 */
#include "varnak/include/tcDTD.h"
#include "varnak/include/tObjectLife.h"
#include "varnak/include/tString.h"

#include "varnak/include/tcDocument.h"
#include "varnak/include/tcEvent.h"

#include <algorithm>
#include <atomic>
#include <climits>

namespace
{
// Each tcAttribute takes its serial from here at construction: the first gets 1, and the atomic
// post-increment gives distinct values even when attributes are built on several threads. This
// file never writes m_nSerial again, unlike m_nID, which SetID and InsertAttribute may change.
std::atomic<unsigned> s_nNextAttributeSerial{1};

// The sign test comes first, so the cast to size_t never sees a negative index.
template <typename T> bool InRange(const std::vector<T>& v, int nIndex)
{
    return nIndex >= 0 && static_cast<size_t>(nIndex) < v.size();
}

// Returns false and leaves the vector as it was when either index is out of range; equal indices
// are allowed and give true.
template <typename T> bool SwopIn(std::vector<T>& v, int nIndex1, int nIndex2)
{
    if (!InRange(v, nIndex1) || !InRange(v, nIndex2))
        return false;
    std::swap(v[nIndex1], v[nIndex2]);
    return true;
}

// One above every identifier in ids (nFirst at least). Identifiers are set freely (SetID), so one
// may be INT_MAX: then, rather than overflow, the lowest identifier from nFirst on that none has.
template <typename Range, typename GetID, typename Taken>
int NextFreeID(const Range& ids, int nFirst, GetID getID, Taken isTaken)
{
    // Counting in long long lets an identifier of INT_MAX give INT_MAX + 1 without overflow.
    // Example: identifiers 3 and 7 with nFirst 1 give 8; no identifiers give nFirst.
    long long nNext = nFirst;
    for (const auto& item : ids)
        nNext = std::max(nNext, static_cast<long long>(getID(item)) + 1);
    if (nNext <= INT_MAX)
        return static_cast<int>(nNext);
    // Example: identifiers 1 and INT_MAX with nFirst 1 make nNext INT_MAX + 1, so the scan tests 1
    // (taken) and returns 2. Each candidate costs one isTaken call.
    int nID = nFirst;
    while (nID < INT_MAX && isTaken(nID))
        ++nID;
    return nID;
}
} // namespace

// ----- tcLabelSet -------------------------------------------------------------------------------------

int tcLabelSet::GetLabelIDFromIndex(int nIndex) const
{
    // -1 both for a bad index and as the answer callers compare against.
    return InRange(m_aLabels, nIndex) ? m_aLabels[nIndex].nID : -1;
}

// Linear search by identifier; the first match wins, and -1 means absent.
int tcLabelSet::GetIndexFromID(int nID) const
{
    for (size_t i = 0; i < m_aLabels.size(); ++i)
        if (m_aLabels[i].nID == nID)
            return static_cast<int>(i);
    return -1;
}

// An unknown identifier becomes index -1, which GetLabelByIndex turns into an empty string.
wxString tcLabelSet::GetLabelByID(int nID) const
{
    return GetLabelByIndex(GetIndexFromID(nID));
}

wxString tcLabelSet::GetLabelByIndex(int nIndex) const
{
    return InRange(m_aLabels, nIndex) ? m_aLabels[nIndex].sText : wxString();
}

// Adds or replaces: a known identifier keeps its position and gets the new text; a new one goes to
// the end. Either way identifiers stay unique in the set.
void tcLabelSet::AddLabel(int nID, const wxString& sText)
{
    const int nIndex = GetIndexFromID(nID);
    if (nIndex >= 0)
        m_aLabels[nIndex].sText = sText;
    else
        m_aLabels.push_back(Label{nID, sText});
}

// nIndex may equal the label count, which appends. Unlike AddLabel, an identifier already present
// is refused rather than renamed.
bool tcLabelSet::InsertLabel(int nIndex, int nID, const wxString& sText)
{
    if (nIndex < 0 || nIndex > GetNumLabels() || GetIndexFromID(nID) >= 0)
        return false;
    m_aLabels.insert(m_aLabels.begin() + nIndex, Label{nID, sText});
    return true;
}

// An unknown identifier gives false and creates no label.
bool tcLabelSet::RenameLabel(int nID, const wxString& sText)
{
    const int nIndex = GetIndexFromID(nID);
    if (nIndex < 0)
        return false;
    m_aLabels[nIndex].sText = sText;
    return true;
}

// Removes by identifier, not index; the labels after it move down one index.
bool tcLabelSet::RemoveLabel(int nID)
{
    const int nIndex = GetIndexFromID(nID);
    if (nIndex < 0)
        return false;
    m_aLabels.erase(m_aLabels.begin() + nIndex);
    return true;
}

bool tcLabelSet::SwopLabels(int nIndex1, int nIndex2)
{
    return SwopIn(m_aLabels, nIndex1, nIndex2);
}

// ----- tcAttrList -------------------------------------------------------------------------------------

void tcAttrList::Destroy()
{
    // The label sets are destroyed here with the vector, so their destructors run.
    m_aItems.clear();
    m_apLabelSets.clear();
}

// The caller's identifier is kept only when bKeepID is set, it is at least 1 and no item has it;
// otherwise the item gets one above the highest in use. Example: items 1, 2 and 5, AddListItem(2,
// text, true) gives 6. Returns the identifier actually used.
int tcAttrList::AddListItem(int nID, const wxString& sText, bool bKeepID)
{
    if (!bKeepID || nID < 1 || GetIndexFromID(nID) >= 0)
        nID = NextFreeID(
            m_aItems, 1, [](const Item& item) { return item.nID; }, [this](int n) { return GetIndexFromID(n) >= 0; });
    m_aItems.push_back(Item{nID, sText});
    return nID;
}

// The item is appended with a fresh identifier and then rotated from the end to nIndex. Example:
// A, B, C with nIndex 1 become A, new, B, C. A bad index gives -1 and adds nothing.
int tcAttrList::InsertListItem(int nIndex, const wxString& sText)
{
    if (nIndex < 0 || nIndex > GetNumItems())
        return -1;
    const int nID = AddListItem(-1, sText, false);
    std::rotate(m_aItems.begin() + nIndex, m_aItems.end() - 1, m_aItems.end());
    return nID;
}

wxString tcAttrList::GetItemText(int nIndex) const
{
    return InRange(m_aItems, nIndex) ? m_aItems[nIndex].sText : wxString();
}

int tcAttrList::GetItemID(int nIndex) const
{
    return InRange(m_aItems, nIndex) ? m_aItems[nIndex].nID : -1;
}

// An unknown identifier gives index -1 and so an empty string.
wxString tcAttrList::GetTextFromID(int nID) const
{
    return GetItemText(GetIndexFromID(nID));
}

int tcAttrList::GetIndexFromID(int nID) const
{
    for (size_t i = 0; i < m_aItems.size(); ++i)
        if (m_aItems[i].nID == nID)
            return static_cast<int>(i);
    return -1;
}

// wxString equality, so the match is exact and case-sensitive; the first match wins.
int tcAttrList::FindByText(const wxString& sText) const
{
    for (size_t i = 0; i < m_aItems.size(); ++i)
        if (m_aItems[i].sText == sText)
            return static_cast<int>(i);
    return -1;
}

bool tcAttrList::RenameListItem(int nIndex, const wxString& sText)
{
    if (!InRange(m_aItems, nIndex))
        return false;
    m_aItems[nIndex].sText = sText;
    return true;
}

// Identifiers of the other items stay as they are; since new ones are one above the highest,
// removing the item with the highest identifier lets the next AddListItem take it again (items 1,
// 2, 3, remove 3, next gets 3).
bool tcAttrList::RemoveListItem(int nIndex)
{
    if (!InRange(m_aItems, nIndex))
        return false;
    m_aItems.erase(m_aItems.begin() + nIndex);
    return true;
}

bool tcAttrList::SwopListItems(int nIndex1, int nIndex2)
{
    return SwopIn(m_aItems, nIndex1, nIndex2);
}

tcLabelSet* tcAttrList::GetLabelSet(int nIndex) const
{
    return InRange(m_apLabelSets, nIndex) ? m_apLabelSets[nIndex].get() : nullptr;
}

// Takes ownership and sets the back-pointer that tRemoveFromOwner(tcLabelSet*) follows; a null set
// returns null.
tcLabelSet* tcAttrList::AddLabelSet(std::unique_ptr<tcLabelSet> pSet)
{
    if (!pSet)
        return nullptr;
    pSet->m_pOwnerList = this;
    m_apLabelSets.push_back(std::move(pSet));
    return m_apLabelSets.back().get();
}

tcLabelSet* tcAttrList::AddLabelSet(const wxString& sName)
{
    return AddLabelSet(std::make_unique<tcLabelSet>(sName));
}

// Erasing destroys the set; pointers to it held elsewhere then dangle.
bool tcAttrList::DeleteLabelSet(int nIndex)
{
    if (!InRange(m_apLabelSets, nIndex))
        return false;
    m_apLabelSets.erase(m_apLabelSets.begin() + nIndex);
    return true;
}

// ----- tcRefLabelSet ----------------------------------------------------------------------------------

void tcRefLabelSet::AddLabel(int nTypeID, const wxString& sLabelS, const wxString& sLabelP)
{
    // Adds or replaces by type identifier: both labels of an existing entry are overwritten and
    // its position kept.
    for (Label& label : m_aLabels)
        if (label.nID == nTypeID)
        {
            label.sLabelS = sLabelS;
            label.sLabelP = sLabelP;
            return;
        }
    m_aLabels.push_back(Label{nTypeID, sLabelS, sLabelP});
}

// The pointer is into m_aLabels, so a later AddLabel or RemoveLabel may invalidate it.
const tcRefLabelSet::Label* tcRefLabelSet::GetLabel(int nIndex) const
{
    return InRange(m_aLabels, nIndex) ? &m_aLabels[nIndex] : nullptr;
}

int tcRefLabelSet::GetLabelIDByIndex(int nIndex) const
{
    const Label* pLabel = GetLabel(nIndex);
    return pLabel ? pLabel->nID : -1;
}

// An index out of range gives an empty string, as does GetLabelByIndexP.
wxString tcRefLabelSet::GetLabelByIndexS(int nIndex) const
{
    const Label* pLabel = GetLabel(nIndex);
    return pLabel ? pLabel->sLabelS : wxString();
}

wxString tcRefLabelSet::GetLabelByIndexP(int nIndex) const
{
    const Label* pLabel = GetLabel(nIndex);
    return pLabel ? pLabel->sLabelP : wxString();
}

// AddLabel keeps type identifiers unique, so at most one entry matches.
bool tcRefLabelSet::RemoveLabel(int nTypeID)
{
    for (size_t i = 0; i < m_aLabels.size(); ++i)
        if (m_aLabels[i].nID == nTypeID)
        {
            m_aLabels.erase(m_aLabels.begin() + i);
            return true;
        }
    return false;
}

// ----- tcAttribute ------------------------------------------------------------------------------------

tcAttribute::tcAttribute(const wxString& sName, teAttrType eType, teDefaultType eDefault)
    : m_sName(sName), m_eType(eType), m_eDefaultType(eDefault), m_nSerial(s_nNextAttributeSerial++)
{
}

tcAttribute::~tcAttribute()
{
    tNotifyDestroyed(this);
}

// Without an owner any identifier is taken; with one, an identifier another attribute of the same
// element has is refused. Giving the attribute its own identifier again succeeds.
bool tcAttribute::SetID(int nID)
{
    if (m_pOwner)
    {
        const tcAttribute* pOther = m_pOwner->FindAttributeByID(nID);
        if (pOther && pOther != this)
            return false;
    }
    m_nID = nID;
    return true;
}

// The name is taken as given, with no check; the event gets the owner, which may be null.
void tcAttribute::RenameAttribute(const wxString& sName)
{
    m_sName = sName;
    Evt_ElementAttributeRenamed.Trigger(this, m_pOwner);
}

// Searches the owner's list by pointer; -1 when the attribute has no owner or is not in it.
int tcAttribute::GetAttributeIndex() const
{
    if (!m_pOwner)
        return -1;
    for (int i = 0; i < m_pOwner->GetNumAttributes(); ++i)
        if (m_pOwner->GetAttribute(i) == this)
            return i;
    return -1;
}

// The nOld test comes first: it is negative when m_pOwner is null, so m_pOwner is never read in
// that case. nIndex must be below the count and is the final position: A, B, C with B moved to 2
// give A, C, B.
bool tcAttribute::SetAttributeIndex(int nIndex)
{
    const int nOld = GetAttributeIndex();
    if (nOld < 0 || nIndex < 0 || nIndex >= m_pOwner->GetNumAttributes())
        return false;
    auto& v = m_pOwner->m_apAttributes;
    // The attribute is moved out before the erase, so the erase does not destroy it.
    std::unique_ptr<tcAttribute> p = std::move(v[nOld]);
    v.erase(v.begin() + nOld);
    v.insert(v.begin() + nIndex, std::move(p));
    return true;
}

// ----- Destruction notices ------------------------------------------------------------------------

tcLabelSet::~tcLabelSet()
{
    tNotifyDestroyed(this);
}

tcAttrList::~tcAttrList()
{
    tNotifyDestroyed(this);
}

tcEntity::~tcEntity()
{
    tNotifyDestroyed(this);
}

tcRefType::~tcRefType()
{
    tNotifyDestroyed(this);
}

tcChildRelation::~tcChildRelation()
{
    tNotifyDestroyed(this);
}

// ----- tcElement --------------------------------------------------------------------------------------

tcElement::tcElement(const wxString& sName, int nID, teNodeClass eClass) : m_sName(sName), m_nID(nID), m_eClass(eClass)
{
}

tcElement::~tcElement()
{
    tNotifyDestroyed(this);
}

// Identifiers below 1 are refused, and so is one held by another element of the same DTD.
bool tcElement::SetID(int nID)
{
    if (nID < 1)
        return false;
    if (m_pDTD)
    {
        const tcElement* pOther = m_pDTD->GetElementByID(nID);
        if (pOther && pOther != this)
            return false;
    }
    m_nID = nID;
    return true;
}

// Only the PCDATA bit changes; the other flags in m_nFlags stay.
void tcElement::SetAllowPCDATA(bool b)
{
    if (b)
        m_nFlags |= ELEMENTFLAG_PCDATA;
    else
        m_nFlags &= ~ELEMENTFLAG_PCDATA;
}

// Returns a pointer into m_aChildren, which any later insert or erase may invalidate.
const tcChildRelation* tcElement::GetChildElement(int nIndex) const
{
    return InRange(m_aChildren, nIndex) ? &m_aChildren[nIndex] : nullptr;
}

bool tcElement::AddChildElement(tcElement* pChild, teChildRelationConstraint eConstraint, int nFlags)
{
    return AddChildElementAt(GetNumChildren(), pChild, eConstraint, nFlags);
}

// The child must have the same DTD pointer as this element; nIndex may equal the child count to
// append. The same child may be added more than once, since no duplicate check is made.
bool tcElement::AddChildElementAt(int nIndex, tcElement* pChild, teChildRelationConstraint eConstraint, int nFlags)
{
    if (!pChild || pChild->m_pDTD != m_pDTD || nIndex < 0 || nIndex > GetNumChildren())
        return false;
    tcChildRelation rel;
    rel.eConstraint = eConstraint;
    rel.pElement = pChild;
    rel.nFlags = nFlags;
    m_aChildren.insert(m_aChildren.begin() + nIndex, rel);
    return true;
}

bool tcElement::MoveElement(int nFrom, int nTo)
{
    if (!InRange(m_aChildren, nFrom) || !InRange(m_aChildren, nTo))
        return false;
    // The relation is copied before the erase, which would invalidate a reference to it; nTo is
    // the final position, as in SetAttributeIndex.
    const tcChildRelation rel = m_aChildren[nFrom];
    m_aChildren.erase(m_aChildren.begin() + nFrom);
    m_aChildren.insert(m_aChildren.begin() + nTo, rel);
    return true;
}

const tcChildRelation* tcElement::FindChildByID(int nID) const
{
    return GetChildElement(GetChildIndexByID(nID));
}

// Every relation to that child is updated, not only the first, since the same child may appear
// more than once.
bool tcElement::SetChildRelationship(int nID, teChildRelationConstraint eConstraint)
{
    bool bFound = false;
    for (tcChildRelation& rel : m_aChildren)
        if (rel.pElement->GetID() == nID)
        {
            rel.eConstraint = eConstraint;
            bFound = true;
        }
    return bFound;
}

bool tcElement::RemoveChildElement(int nIndex)
{
    if (!InRange(m_aChildren, nIndex))
        return false;
    m_aChildren.erase(m_aChildren.begin() + nIndex);
    return true;
}

// Removes every relation to that child and reports whether any was removed.
bool tcElement::RemoveChildElementByID(int nID)
{
    const size_t nBefore = m_aChildren.size();
    std::erase_if(m_aChildren, [nID](const tcChildRelation& rel) { return rel.pElement->GetID() == nID; });
    return m_aChildren.size() != nBefore;
}

int tcElement::GetChildIndexByID(int nID) const
{
    for (size_t i = 0; i < m_aChildren.size(); ++i)
        if (m_aChildren[i].pElement->GetID() == nID)
            return static_cast<int>(i);
    return -1;
}

int tcElement::GetChildIndexByName(const wxString& sName) const
{
    for (size_t i = 0; i < m_aChildren.size(); ++i)
        if (m_aChildren[i].pElement->GetName() == sName)
            return static_cast<int>(i);
    return -1;
}

// A bad index gives 0, which looks the same as a relation with no flags.
int tcElement::GetChildFlags(int nIndex) const
{
    return InRange(m_aChildren, nIndex) ? m_aChildren[nIndex].nFlags : 0;
}

bool tcElement::SetChildFlags(int nIndex, int nFlags)
{
    if (!InRange(m_aChildren, nIndex))
        return false;
    m_aChildren[nIndex].nFlags = nFlags;
    return true;
}

bool tcElement::SwopChildElements(int nIndex1, int nIndex2)
{
    return SwopIn(m_aChildren, nIndex1, nIndex2);
}

tcAttribute* tcElement::GetAttribute(int nIndex) const
{
    return InRange(m_apAttributes, nIndex) ? m_apAttributes[nIndex].get() : nullptr;
}

// nID is stored as given and checked by InsertAttribute, which replaces it when it is below 1 or
// taken; -1 appends.
tcAttribute* tcElement::AddAttribute(const wxString& sName, teAttrType eType, teDefaultType eDefault, int nID)
{
    auto pAttr = std::make_unique<tcAttribute>(sName, eType, eDefault);
    pAttr->m_nID = nID;
    return InsertAttribute(std::move(pAttr), -1);
}

// An attribute that already has an owner is refused; -1 means append, any other index must be from
// 0 to the count.
tcAttribute* tcElement::InsertAttribute(std::unique_ptr<tcAttribute> pAttr, int nIndex)
{
    if (!pAttr || pAttr->m_pOwner)
        return nullptr;
    if (nIndex == -1)
        nIndex = GetNumAttributes();
    if (nIndex < 0 || nIndex > GetNumAttributes())
        return nullptr;
    // A fresh identifier is one above the highest in the element, and at least ATTRID_LASTRESERVED
    // + 1.
    if (pAttr->m_nID < 1 || FindAttributeByID(pAttr->m_nID))
        pAttr->m_nID = GetNextAttributeID();
    pAttr->m_pOwner = this;
    tcAttribute* pRaw = pAttr.get();
    m_apAttributes.insert(m_apAttributes.begin() + nIndex, std::move(pAttr));
    return pRaw;
}

bool tcElement::DeleteAttribute(int nIndex)
{
    tcAttribute* pAttr = GetAttribute(nIndex);
    if (!pAttr)
        return false;
    // The document is told only when the element is in a DTD that has one, and before the event,
    // while the attribute is still in the list.
    if (m_pDTD && m_pDTD->GetDocument())
        m_pDTD->GetDocument()->OnAttributeDeleting(pAttr);
    Evt_ElementAttributeDeleted.Trigger(this, pAttr);
    // The handlers may have changed the list; find the attribute again.
    const int nNow = pAttr->GetAttributeIndex();
    // Handlers that already removed the attribute make the call return false.
    if (nNow < 0)
        return false;
    m_apAttributes.erase(m_apAttributes.begin() + nNow);
    return true;
}

tcAttribute* tcElement::FindAttributeByName(const wxString& sName) const
{
    // Lengths first: loads look names up by the hundred thousand, and most names differ in length.
    for (const auto& p : m_apAttributes)
        if (tSameText(p->GetName(), sName))
            return p.get();
    return nullptr;
}

tcAttribute* tcElement::FindAttributeByID(int nID) const
{
    for (const auto& p : m_apAttributes)
        if (p->GetID() == nID)
            return p.get();
    return nullptr;
}

bool tcElement::SwopAttributes(int nIndex1, int nIndex2)
{
    return SwopIn(m_apAttributes, nIndex1, nIndex2);
}

int tcElement::GetNextAttributeID() const
{
    // With no attributes, or none above the reserved range, this gives ATTRID_LASTRESERVED + 1;
    // with attributes up to 40 above it, 41.
    return NextFreeID(
        m_apAttributes, ATTRID_LASTRESERVED + 1, [](const auto& p) { return p->GetID(); },
        [this](int n) { return FindAttributeByID(n) != nullptr; });
}

// ----- tcDTD ------------------------------------------------------------------------------------------

tcDTD::tcDTD() = default;

tcDTD::~tcDTD()
{
    tNotifyDestroyed(this);
}

void tcDTD::Destroy()
{
    // Elements go through DeleteElement one at a time, so each deletion tells the document and
    // triggers its event; taking the last one keeps each erase at the vector's end. With every
    // element gone, no attribute still points at a list when the lists are cleared below.
    while (!m_apElements.empty())
        DeleteElement(m_apElements.back().get());
    m_apLists.clear();
    m_apEntities.clear();
    m_apRefTypes.clear();
    m_apRefLabelSets.clear();
    // Both counters go back to their first values, as in a new DTD.
    m_nNextTypeID = ELEMENTID_LASTRESERVED + 1;
    m_nNextListID = 1;
}

bool tcDTD::IsElementIDUsed(int nID) const
{
    return GetElementByID(nID) != nullptr;
}

// Returns the next free type identifier and moves the counter past it. Example: counter 10 with 10
// used and 11 free returns 11 and leaves the counter at 12.
int tcDTD::AssignTypeID()
{
    const int nID = GetNextTypeID();
    // After INT_MAX the counter starts again above the reserved identifiers, skipping used ones.
    m_nNextTypeID = nID < INT_MAX ? nID + 1 : ELEMENTID_LASTRESERVED + 1;
    return nID;
}

// Does not move the counter. Scans up from the counter, and when that reaches INT_MAX with it
// used, scans again from just above the reserved identifiers.
int tcDTD::GetNextTypeID() const
{
    int nID = std::max(m_nNextTypeID, ELEMENTID_LASTRESERVED + 1);
    while (IsElementIDUsed(nID) && nID < INT_MAX)
        ++nID;
    if (IsElementIDUsed(nID))
    {
        nID = ELEMENTID_LASTRESERVED + 1;
        while (IsElementIDUsed(nID) && nID < INT_MAX)
            ++nID;
    }
    return nID;
}

void tcDTD::SetNextTypeID(int nID)
{
    // Values at or below ELEMENTID_LASTRESERVED are raised to ELEMENTID_LASTRESERVED + 1.
    m_nNextTypeID = std::max(nID, ELEMENTID_LASTRESERVED + 1);
}

int tcDTD::AssignListID()
{
    // The counter is set freely (SetNextListID): after INT_MAX it starts again at 1.
    const auto advance = [this]() { m_nNextListID = m_nNextListID < INT_MAX ? m_nNextListID + 1 : 1; };
    // At most INT_MAX + 1 advances, so the loop ends even when every identifier were taken.
    // Example: counter 3 with lists 3 and 4 returns 5 and leaves the counter at 6.
    for (long long nTried = 0; FindListByID(m_nNextListID) && nTried <= INT_MAX; ++nTried)
        advance();
    const int nID = m_nNextListID;
    advance();
    return nID;
}

void tcDTD::CalculateNextListID()
{
    // Sets the counter one above the highest list identifier, or to the lowest free one from 1
    // when a list has INT_MAX.
    m_nNextListID = NextFreeID(
        m_apLists, 1, [](const auto& p) { return p->GetID(); }, [this](int n) { return FindListByID(n) != nullptr; });
}

tcElement* tcDTD::FindElementByName(const wxString& sName) const
{
    // Lengths first, as FindAttributeByName.
    for (const auto& p : m_apElements)
        if (tSameText(p->GetName(), sName))
            return p.get();
    return nullptr;
}

tcElement* tcDTD::GetElementByID(int nID) const
{
    for (const auto& p : m_apElements)
        if (p->GetID() == nID)
            return p.get();
    return nullptr;
}

// Refuses an element already in a DTD. Its identifier is kept when at least 1 and unused,
// otherwise AssignTypeID gives one; a kept identifier leaves the counter as it is, and
// GetNextTypeID skips it later.
tcElement* tcDTD::AddElement(std::unique_ptr<tcElement> pElement)
{
    if (!pElement || pElement->m_pDTD)
        return nullptr;
    if (pElement->m_nID < 1 || IsElementIDUsed(pElement->m_nID))
        pElement->m_nID = AssignTypeID();
    pElement->m_pDTD = this;
    m_apElements.push_back(std::move(pElement));
    return m_apElements.back().get();
}

tcElement* tcDTD::AddElement(tcElement* pElement)
{
    // Both tests are made before the raw pointer is wrapped, so a refused element is not deleted
    // here and stays with the caller.
    if (!pElement || pElement->m_pDTD)
        return nullptr;
    return AddElement(std::unique_ptr<tcElement>(pElement));
}

bool tcDTD::DeleteElement(tcElement* pElement)
{
    // An element not in this DTD gives false before anyone is told.
    if (GetElementIndex(pElement) < 0)
        return false;
    if (m_pDoc)
        m_pDoc->OnElementDeleting(pElement);
    // Relations pointing at the element are removed from every element, itself included, so no
    // relation keeps a pointer to it after the erase.
    for (const auto& p : m_apElements)
        std::erase_if(p->m_aChildren, [pElement](const tcChildRelation& rel) { return rel.pElement == pElement; });
    Evt_ElementDeleted.Trigger(pElement, m_pDoc);
    // Handlers may have changed the list, so the element is looked up again before it is erased
    // and destroyed.
    const int nIndex = GetElementIndex(pElement);
    if (nIndex < 0)
        return false;
    m_apElements.erase(m_apElements.begin() + nIndex);
    return true;
}

bool tcDTD::SwopElements(int nIndex1, int nIndex2)
{
    return SwopIn(m_apElements, nIndex1, nIndex2);
}

tcElement* tcDTD::GetElement(int nIndex) const
{
    return InRange(m_apElements, nIndex) ? m_apElements[nIndex].get() : nullptr;
}

int tcDTD::GetElementIndex(const tcElement* pElement) const
{
    for (size_t i = 0; i < m_apElements.size(); ++i)
        if (m_apElements[i].get() == pElement)
            return static_cast<int>(i);
    return -1;
}

tcAttrList* tcDTD::AddAttrList(std::unique_ptr<tcAttrList> pList)
{
    if (!pList)
        return nullptr;
    // The list keeps its own identifier; nothing here checks it against the other lists.
    pList->m_pOwnerDTD = this;
    m_apLists.push_back(std::move(pList));
    return m_apLists.back().get();
}

tcAttrList* tcDTD::AddAttrList(const wxString& sName)
{
    // The new list's identifier comes from AssignListID, which also moves the list counter on.
    return AddAttrList(std::make_unique<tcAttrList>(sName, AssignListID()));
}

tcAttrList* tcDTD::GetAttrList(int nIndex) const
{
    return InRange(m_apLists, nIndex) ? m_apLists[nIndex].get() : nullptr;
}

int tcDTD::GetListIndex(const tcAttrList* pList) const
{
    for (size_t i = 0; i < m_apLists.size(); ++i)
        if (m_apLists[i].get() == pList)
            return static_cast<int>(i);
    return -1;
}

bool tcDTD::DeleteList(int nIndex)
{
    tcAttrList* pList = GetAttrList(nIndex);
    if (!pList)
        return false;
    // Attributes using the list are cleared first, so none keeps a pointer to it once the erase
    // destroys it.
    for (const auto& pElement : m_apElements)
        for (int i = 0; i < pElement->GetNumAttributes(); ++i)
            if (pElement->GetAttribute(i)->GetList() == pList)
                pElement->GetAttribute(i)->SetList(nullptr);
    m_apLists.erase(m_apLists.begin() + nIndex);
    return true;
}

bool tcDTD::SwopLists(int nIndex1, int nIndex2)
{
    return SwopIn(m_apLists, nIndex1, nIndex2);
}

tcAttrList* tcDTD::FindListByName(const wxString& sName) const
{
    // Exact wxString equality, not the tSameText test used for element and attribute names.
    for (const auto& p : m_apLists)
        if (p->GetName() == sName)
            return p.get();
    return nullptr;
}

tcAttrList* tcDTD::FindListByID(int nID) const
{
    for (const auto& p : m_apLists)
        if (p->GetID() == nID)
            return p.get();
    return nullptr;
}

tcEntity* tcDTD::GetEntity(int nIndex) const
{
    return InRange(m_apEntities, nIndex) ? m_apEntities[nIndex].get() : nullptr;
}

tcEntity* tcDTD::FindEntity(const wxString& sName) const
{
    for (const auto& p : m_apEntities)
        if (p->GetEntity() == sName)
            return p.get();
    return nullptr;
}

// Adds or replaces: an entity of that name keeps its position and gets the new value.
tcEntity* tcDTD::AddEntity(const wxString& sName, const wxString& sValue)
{
    if (tcEntity* pExisting = FindEntity(sName))
    {
        pExisting->SetValue(sValue);
        return pExisting;
    }
    m_apEntities.push_back(std::make_unique<tcEntity>(sName, sValue));
    m_apEntities.back()->m_pOwnerDTD = this;
    return m_apEntities.back().get();
}

bool tcDTD::DeleteEntity(int nIndex)
{
    if (!InRange(m_apEntities, nIndex))
        return false;
    m_apEntities.erase(m_apEntities.begin() + nIndex);
    return true;
}

tcRefType* tcDTD::GetCrossRefTypeByIndex(int nIndex) const
{
    return InRange(m_apRefTypes, nIndex) ? m_apRefTypes[nIndex].get() : nullptr;
}

tcRefType* tcDTD::GetCrossRefTypeByID(int nID) const
{
    for (const auto& p : m_apRefTypes)
        if (p->GetID() == nID)
            return p.get();
    return nullptr;
}

tcRefType* tcDTD::GetCrossRefTypeByName(const wxString& sName) const
{
    for (const auto& p : m_apRefTypes)
        if (p->GetName() == sName)
            return p.get();
    return nullptr;
}

tcRefType* tcDTD::AddCrossRefType(std::unique_ptr<tcRefType> pType)
{
    if (!pType)
        return nullptr;
    // When the identifier is in use only the name is copied over; the passed object is destroyed
    // with pType and the existing one is returned.
    if (tcRefType* pExisting = GetCrossRefTypeByID(pType->GetID()))
    {
        pExisting->SetName(pType->GetName());
        return pExisting;
    }
    pType->m_pOwnerDTD = this;
    m_apRefTypes.push_back(std::move(pType));
    return m_apRefTypes.back().get();
}

tcRefType* tcDTD::AddCrossRefType(int nID, const wxString& sName)
{
    return AddCrossRefType(std::make_unique<tcRefType>(nID, sName));
}

tcRefType* tcDTD::AddNewRefType(const wxString& sName)
{
    // Example: types 1, 2 and 4 give the new type 3.
    return AddCrossRefType(GetUnusedCrossRefTypeID(), sName);
}

bool tcDTD::DeleteCrossRefType(int nID)
{
    for (size_t i = 0; i < m_apRefTypes.size(); ++i)
        if (m_apRefTypes[i]->GetID() == nID)
        {
            m_apRefTypes.erase(m_apRefTypes.begin() + i);
            return true;
        }
    return false;
}

int tcDTD::GetUnusedCrossRefTypeID() const
{
    // Tests each candidate from 1 up with a linear search, so the cost grows with the square of
    // the number of types.
    int nID = 1;
    while (GetCrossRefTypeByID(nID))
        ++nID;
    return nID;
}

bool tcDTD::SwopCrossRefTypes(int nIndex1, int nIndex2)
{
    return SwopIn(m_apRefTypes, nIndex1, nIndex2);
}

tcRefLabelSet* tcDTD::AddRefLabelSet(std::unique_ptr<tcRefLabelSet> pSet)
{
    if (!pSet)
        return nullptr;
    m_apRefLabelSets.push_back(std::move(pSet));
    return m_apRefLabelSets.back().get();
}

tcRefLabelSet* tcDTD::AddRefLabelSet(const wxString& sName)
{
    return AddRefLabelSet(std::make_unique<tcRefLabelSet>(sName));
}

tcRefLabelSet* tcDTD::GetRefLabelSet(int nIndex) const
{
    return InRange(m_apRefLabelSets, nIndex) ? m_apRefLabelSets[nIndex].get() : nullptr;
}

bool tcDTD::DeleteRefLabelSet(int nIndex)
{
    if (!InRange(m_apRefLabelSets, nIndex))
        return false;
    m_apRefLabelSets.erase(m_apRefLabelSets.begin() + nIndex);
    return true;
}

// ----- Removal from the owner --------------------------------------------------------------------

namespace
{
// -1 when the pointer is not in the vector, which the Delete methods called with it refuse as out
// of range.
template <typename T> int IndexOfOwned(const std::vector<std::unique_ptr<T>>& v, const T* p)
{
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].get() == p)
            return static_cast<int>(i);
    return -1;
}
} // namespace

// Each overload returns false for null or an object without an owner, and otherwise deletes it
// through that owner; after true the pointer dangles.
bool tRemoveFromOwner(tcElement* pElement)
{
    return pElement && pElement->GetDTD() && pElement->GetDTD()->DeleteElement(pElement);
}

bool tRemoveFromOwner(tcAttribute* pAttr)
{
    // Goes through DeleteAttribute, so the document and the event handlers are told as for any
    // deletion.
    return pAttr && pAttr->GetOwnerElement() && pAttr->GetOwnerElement()->DeleteAttribute(pAttr->GetAttributeIndex());
}

bool tRemoveFromOwner(tcAttrList* pList)
{
    return pList && pList->GetOwnerDTD() && pList->GetOwnerDTD()->DeleteList(pList->GetOwnerDTD()->GetListIndex(pList));
}

bool tRemoveFromOwner(tcEntity* pEntity)
{
    tcDTD* pDTD = pEntity ? pEntity->GetOwnerDTD() : nullptr;
    return pDTD && pDTD->DeleteEntity(IndexOfOwned(pDTD->m_apEntities, pEntity));
}

// Erased by pointer rather than through DeleteCrossRefType, so exactly this object is removed even
// when another type has the same identifier.
bool tRemoveFromOwner(tcRefType* pType)
{
    tcDTD* pDTD = pType ? pType->GetOwnerDTD() : nullptr;
    if (!pDTD)
        return false;
    const int nIndex = IndexOfOwned(pDTD->m_apRefTypes, pType);
    if (nIndex < 0)
        return false;
    pDTD->m_apRefTypes.erase(pDTD->m_apRefTypes.begin() + nIndex);
    return true;
}

bool tRemoveFromOwner(tcLabelSet* pSet)
{
    tcAttrList* pList = pSet ? pSet->GetOwnerList() : nullptr;
    return pList && pList->DeleteLabelSet(IndexOfOwned(pList->m_apLabelSets, pSet));
}

tcAttribute* tInsertAttribute(tcElement* pElement, tcAttribute* pAttr, int nIndex)
{
    // These are the tests that make InsertAttribute refuse, made here first so that ownership of
    // the raw pointer passes only when the insert is certain to succeed; on null the caller still
    // owns pAttr.
    if (!pElement || !pAttr || pAttr->GetOwnerElement() || nIndex < -1 || nIndex > pElement->GetNumAttributes())
        return nullptr;
    return pElement->InsertAttribute(std::unique_ptr<tcAttribute>(pAttr), nIndex);
}
