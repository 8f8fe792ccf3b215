/*
 * Implements the document tree node: each node points at its element kind from a DTD, owns an
 * ordered list of children, links to its parent and its document, and keeps attribute values as
 * shared string pointers keyed by attribute serial. A node with no parent is recorded by its
 * document as an orphan: on construction, on removal and in TakeChildren the document adopts it,
 * and TakeOut makes the document forget it just before it is linked somewhere. Children go in at
 * an index the caller gives, or at one OrderedPosition computes from the parent kind's declared
 * child relations and the fixed order of XLIFF unit children. Searches walk descendants in
 * document order with an explicit stack, and copying maps element kinds into the target document's
 * DTD, copies attribute values under a clone context's ignore list and flags, then recurses into
 * children.
 */
#include "varnak/include/tcNode.h"
#include "varnak/include/tObjectLife.h"

#include "varnak/include/tDTDHelpers.h"
#include "varnak/include/tcDTD.h"
#include "varnak/include/tcDictionary.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcEvent.h"

#include <algorithm>
#include <cwchar>
#include <string>

namespace
{
// Text, CDATA and error classes take no children; CanAdopt and CloneTree refuse them as parents.
bool IsLeafClass(teNodeClass eClass)
{
    return eClass == NODE_TEXTNODE || eClass == NODE_CDATA || eClass == NODE_ERROR;
}

// The fixed order of the children of an XLIFF unit; -1 for other kinds.
int UnitRank(const tcElement* pElement)
{
    // The position in this array is the rank, so "target" ranks 2 and must follow "source" (0) and
    // "seg-source" (1).
    static const wchar_t* const s_aszOrder[] = {L"source", L"seg-source", L"target", L"note", L"alt-trans"};
    if (!pElement)
        return -1;
    // The bound 5 is the number of names in the array.
    for (int i = 0; i < 5; ++i)
        if (pElement->GetName() == s_aszOrder[i])
            return i;
    return -1;
}

// First relation index >= nFrom that names pKind, -1 when none.
int NextRelation(const tcElement* pParent, const tcElement* pKind, int nFrom)
{
    // Relations are the parent kind's declared child entries, matched by element pointer; a
    // negative start is clamped to zero.
    for (int j = std::max(nFrom, 0); j < pParent->GetNumChildren(); ++j)
        if (pParent->GetChildElement(j)->pElement == pKind)
            return j;
    return -1;
}

// Last relation index <= nTo that names pKind, -1 when none.
int LastRelationUpTo(const tcElement* pParent, const tcElement* pKind, int nTo)
{
    // With no relations the start is -1, the loop does not run and -1 comes back.
    for (int j = std::min(nTo, pParent->GetNumChildren() - 1); j >= 0; --j)
        if (pParent->GetChildElement(j)->pElement == pKind)
            return j;
    return -1;
}

// wcstol reads an optional sign and leading decimal digits and ignores the rest, so "12px" gives
// 12 and text with no leading number gives 0; the long is narrowed to int.
int ParseLeadingInt(const wxString& s)
{
    const wchar_t* sz = s.wc_str();
    wchar_t* pEnd = nullptr;
    const long n = std::wcstol(sz, &pEnd, 10);
    return static_cast<int>(n);
}

// Visits the descendants of pRoot in document order (pRoot excluded) until fn returns true.
template <typename Fn> const tcNode* VisitDescendants(const tcNode* pRoot, Fn fn)
{
    std::vector<std::pair<const tcNode*, int>> stack;
    stack.emplace_back(pRoot, 0);
    while (!stack.empty())
    {
        // The child index is advanced while the child is read, before any push could reallocate
        // the stack and leave this reference dangling.
        auto& top = stack.back();
        if (top.second >= top.first->GetNumChildren())
        {
            stack.pop_back();
            continue;
        }
        const tcNode* pChild = top.first->GetChild(top.second++);
        if (fn(pChild))
            return pChild;
        if (pChild->GetNumChildren() > 0)
            stack.emplace_back(pChild, 0);
    }
    return nullptr;
}

// n counts matches from zero; the decrement runs only when pred holds, because && short-circuits,
// so n = 1 returns the second match.
template <typename Pred> tcNode* NthChild(const std::vector<tcNode*>& apChildren, int n, Pred pred)
{
    if (n < 0)
        return nullptr;
    for (tcNode* p : apChildren)
        if (pred(p) && n-- == 0)
            return p;
    return nullptr;
}

template <typename Pred> int CountChildren(const std::vector<tcNode*>& apChildren, Pred pred)
{
    return static_cast<int>(std::count_if(apChildren.begin(), apChildren.end(), pred));
}

template <typename Pred> tcNode* NthDescendant(const tcNode* pRoot, int n, Pred pred)
{
    if (n < 0)
        return nullptr;
    // Returning true stops the walk at the n-th match, counted from zero in document order.
    return const_cast<tcNode*>(VisitDescendants(pRoot, [&](const tcNode* p) { return pred(p) && n-- == 0; }));
}

// The visitor always returns false, so the whole subtree is walked; with a null pOut it only
// counts, otherwise it appends without clearing pOut.
template <typename Pred> int CollectDescendants(const tcNode* pRoot, std::vector<tcNode*>* pOut, Pred pred)
{
    int nCount = 0;
    VisitDescendants(pRoot,
                     [&](const tcNode* p)
                     {
                         if (pred(p))
                         {
                             ++nCount;
                             if (pOut)
                                 pOut->push_back(const_cast<tcNode*>(p));
                         }
                         return false;
                     });
    return nCount;
}

// GetElementTypeID gives -1 for nodes without an element, so the element check keeps such nodes
// from matching an ID of -1.
struct OfElement
{
    int nID;
    bool operator()(const tcNode* p) const { return p->GetElementTypeID() == nID && p->GetElement() != nullptr; }
};
struct OfClass
{
    int eClass;
    bool operator()(const tcNode* p) const { return p->GetClassType() == eClass; }
};
// Defers to IsKindOfClass rather than requiring the exact class, unlike OfClass above.
struct OfClassKind
{
    int eClass;
    bool operator()(const tcNode* p) const { return p->IsKindOfClass(eClass); }
};

// A field with no attribute names a whole element kind whose nodes are skipped when children are
// cloned.
bool IsExcludedKind(const tcCloneContext& ctx, const tcElement* pElement)
{
    for (const tcCloneContext::tcField& f : ctx.aIgnoreFields)
        if (f.pAttr == nullptr && f.pElem == pElement)
            return true;
    return false;
}

// A null context excludes nothing; any field naming this descriptor excludes it.
bool IsExcludedAttribute(const tcCloneContext* pCtx, const tcAttribute* pAttr)
{
    if (!pCtx)
        return false;
    for (const tcCloneContext::tcField& f : pCtx->aIgnoreFields)
        if (f.pAttr == pAttr)
            return true;
    return false;
}
} // namespace

// ----- Construction -----------------------------------------------------------------------------------

tcNode::tcNode(tcDocument* pDoc, tcElement* pElement) : m_pDoc(pDoc), m_pElement(pElement)
{
    // A new node has no parent, so its document records it among its orphans until it is linked.
    if (m_pDoc)
        m_pDoc->AdoptOrphan(this);
}

tcNode::~tcNode()
{
    // Listeners are told while the node's links and values are still intact.
    tNotifyDestroyed(this);
    ReleaseValues();
    // The node must be in its parent's list when it has a parent; otherwise the document drops it
    // from its own bookkeeping.
    if (m_pParent)
    {
        auto& siblings = m_pParent->m_apChildren;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    else if (m_pDoc)
    {
        m_pDoc->OnNodeDestroyed(this);
    }
    // The descendants go with us, one at a time from an explicit list so that a deep tree cannot
    // exhaust the stack; each is deleted without links or children, which spares it the bookkeeping
    // above.
    std::vector<tcNode*> apPending;
    apPending.swap(m_apChildren);
    while (!apPending.empty())
    {
        tcNode* pNode = apPending.back();
        apPending.pop_back();
        // Grandchildren are queued before the delete, so the deleted node's own destructor finds
        // no children, parent or document and only notifies and releases its values.
        apPending.insert(apPending.end(), pNode->m_apChildren.begin(), pNode->m_apChildren.end());
        pNode->m_apChildren.clear();
        pNode->m_pParent = nullptr;
        pNode->m_pDoc = nullptr;
        delete pNode;
    }
}

// ----- Kind -------------------------------------------------------------------------------------------

tcDTD* tcNode::GetDTD() const
{
    return m_pElement ? m_pElement->GetDTD() : nullptr;
}

wxString tcNode::GetElementName() const
{
    return m_pElement ? m_pElement->GetName() : wxString();
}

int tcNode::GetElementTypeID() const
{
    return m_pElement ? m_pElement->GetID() : -1;
}

int tcNode::GetNumAttributes() const
{
    return m_pElement ? m_pElement->GetNumAttributes() : 0;
}

tcAttribute* tcNode::GetAttributeDescriptor(int nIndex) const
{
    return m_pElement ? m_pElement->GetAttribute(nIndex) : nullptr;
}

// Structural dictionary kinds and the leaf classes fold to NODE_NODE, so an element node is never
// treated as a leaf by CanAdopt even when its element declares a leaf class; a node without an
// element is NODE_NODE.
teNodeClass tcElementNode::GetClassType() const
{
    const teNodeClass eClass = GetElement() ? GetElement()->GetClass() : NODE_NODE;
    switch (eClass)
    {
    case NODE_DICTIONARY:
    case NODE_SECTION:
    case NODE_ENTRY:
    case NODE_REFERENCES:
    case NODE_SUBENTRY:
    case NODE_TEXTNODE:
    case NODE_ERROR:
    case NODE_CDATA:
        return NODE_NODE;
    default:
        return eClass;
    }
}

// ----- Identity and place -----------------------------------------------------------------------------

void tcNode::SetID(tID nID)
{
    // The ID is reported to the document's assigner, when the document has one.
    m_nID = nID;
    if (m_pDoc && m_pDoc->GetIDAssigner())
        m_pDoc->GetIDAssigner()->NoteUsedID(nID);
}

tcNode* tcNode::GetChild(int nIndex) const
{
    // Out-of-range indexes give null, which GetPrevious and GetNext rely on at either end of the
    // sibling list.
    if (nIndex < 0 || nIndex >= GetNumChildren())
        return nullptr;
    return m_apChildren[nIndex];
}

tcNode* tcNode::GetPrevious() const
{
    // FindOurIndex scans the siblings, so this costs time in proportion to the parent's child
    // count.
    return m_pParent ? m_pParent->GetChild(FindOurIndex() - 1) : nullptr;
}

tcNode* tcNode::GetNext() const
{
    return m_pParent ? m_pParent->GetChild(FindOurIndex() + 1) : nullptr;
}

int tcNode::FindIndex(const tcNode* pChild) const
{
    const auto it = std::find(m_apChildren.begin(), m_apChildren.end(), pChild);
    return it == m_apChildren.end() ? -1 : static_cast<int>(it - m_apChildren.begin());
}

int tcNode::FindOurIndex() const
{
    return m_pParent ? m_pParent->FindIndex(this) : -1;
}

// Counts earlier siblings with the same element pointer and the same class type: among siblings a,
// b, a, a, the third gives 1.
int tcNode::FindOurIndexOfSameType() const
{
    if (!m_pParent)
        return -1;
    int nIndex = 0;
    for (const tcNode* p : m_pParent->m_apChildren)
    {
        if (p == this)
            return nIndex;
        if (p->m_pElement == m_pElement && p->GetClassType() == GetClassType())
            ++nIndex;
    }
    return -1;
}

// Walks parent links upward; a node is not its own descendant, and a null ancestor gives false.
bool tcNode::IsDescendantOf(const tcNode* pAncestor) const
{
    if (!pAncestor)
        return false;
    for (const tcNode* p = m_pParent; p; p = p->m_pParent)
        if (p == pAncestor)
            return true;
    return false;
}

// ----- Attribute values -------------------------------------------------------------------------------

bool tcNode::OwnsAttribute(const tcAttribute* pAttr) const
{
    // Values are keyed by attribute serial, so this check keeps a descriptor owned by another
    // element from matching by serial alone.
    return pAttr && m_pElement && pAttr->GetOwnerElement() == m_pElement;
}

const tcNode::AttrValue* tcNode::FindValue(const tcAttribute* pAttr) const
{
    if (!OwnsAttribute(pAttr))
        return nullptr;
    // Linear search; there is at most one entry per serial, because SetAttributeS updates an
    // existing entry rather than appending.
    for (const AttrValue& v : m_aValues)
        if (v.nSerial == pAttr->GetSerial())
            return &v;
    return nullptr;
}

bool tcNode::HasAttributeValue(const tcAttribute* pAttr) const
{
    return FindValue(pAttr) != nullptr;
}

bool tcNode::ResetAttributeValue(const tcAttribute* pAttr)
{
    const AttrValue* pValue = FindValue(pAttr);
    if (!pValue)
        return false;
    // The shared string is released before its entry leaves the list; the entry pointer is turned
    // back into an offset for erase.
    ReleaseValue(pValue->pValue);
    m_aValues.erase(m_aValues.begin() + (pValue - m_aValues.data()));
    return true;
}

bool tcNode::CreateDefaultAttrValue(const tcAttribute* pAttr)
{
    // An empty default counts as no default: nothing is stored and false is returned.
    if (!OwnsAttribute(pAttr) || pAttr->GetDefault().empty())
        return false;
    return SetAttributeS(pAttr, pAttr->GetDefault());
}

wxString tcNode::GetAttributeS(const tcAttribute* pAttr) const
{
    const AttrValue* pValue = FindValue(pAttr);
    // An unset attribute reads as an empty string, the same as one set to ""; HasAttributeValue
    // tells them apart.
    return pValue ? *pValue->pValue : wxString();
}

wxString tcNode::GetAttributeSByID(int nAttrID) const
{
    return m_pElement ? GetAttributeS(m_pElement->FindAttributeByID(nAttrID)) : wxString();
}

wxString tcNode::GetAttributeSByIndex(int nIndex) const
{
    return GetAttributeS(GetAttributeDescriptor(nIndex));
}

wxString tcNode::GetAttributeSByName(const wxString& sName) const
{
    return m_pElement ? GetAttributeS(m_pElement->FindAttributeByName(sName)) : wxString();
}

const wxString* tcNode::GetAttributePStrValue(const tcAttribute* pAttr) const
{
    const AttrValue* pValue = FindValue(pAttr);
    return pValue ? pValue->pValue : nullptr;
}

bool tcNode::SetAttributeS(const tcAttribute* pAttr, const wxString& sValue)
{
    if (!OwnsAttribute(pAttr))
        return false;
    const wxString* pShared = ShareValue(sValue);
    if (const AttrValue* pValue = FindValue(pAttr))
    {
        ReleaseValue(pValue->pValue);
        // FindValue hands back a const pointer, but the entry lies in this node's own value list,
        // so writing through it is allowed.
        const_cast<AttrValue*>(pValue)->pValue = pShared;
    }
    else
        m_aValues.push_back(AttrValue{pAttr->GetSerial(), pShared});
    return true;
}

bool tcNode::SetAttributeSByID(int nAttrID, const wxString& sValue)
{
    return m_pElement && SetAttributeS(m_pElement->FindAttributeByID(nAttrID), sValue);
}

int tcNode::GetAttributeI(const tcAttribute* pAttr) const
{
    const AttrValue* pValue = FindValue(pAttr);
    // An unset attribute gives 0; "42abc" gives 42.
    return pValue ? ParseLeadingInt(*pValue->pValue) : 0;
}

int tcNode::GetAttributeIByID(int nAttrID) const
{
    return m_pElement ? GetAttributeI(m_pElement->FindAttributeByID(nAttrID)) : 0;
}

int tcNode::GetAttributeIByIndex(int nIndex) const
{
    return GetAttributeI(GetAttributeDescriptor(nIndex));
}

bool tcNode::SetAttributeI(const tcAttribute* pAttr, int nValue)
{
    // Stored as decimal text, so -7 becomes "-7".
    return SetAttributeS(pAttr, wxString(std::to_wstring(nValue)));
}

bool tcNode::SetAttributeIByID(int nAttrID, int nValue)
{
    return m_pElement && SetAttributeI(m_pElement->FindAttributeByID(nAttrID), nValue);
}

// The separator argument is ignored; the display and raw forms are both the stored string.
wxString tcNode::GetAttributeDisplayAsString(const tcAttribute* pAttr, const wxString&) const
{
    return GetAttributeS(pAttr);
}

wxString tcNode::GetAttributeDisplayAsStringByIndex(int nIndex, const wxString&) const
{
    return GetAttributeSByIndex(nIndex);
}

wxString tcNode::GetAttributeRawAsString(const tcAttribute* pAttr, const wxString&) const
{
    return GetAttributeS(pAttr);
}

bool tcNode::SetAttributeDisplayByString(const tcAttribute* pAttr, const wxString& sValue, bool bNotify,
                                         const wxString&)
{
    // The modified event fires only after a successful store and only when bNotify is set.
    if (!SetAttributeS(pAttr, sValue))
        return false;
    if (bNotify)
        Evt_AttributeModified.Trigger(this, const_cast<tcAttribute*>(pAttr));
    return true;
}

bool tcNode::SetAttributeDisplayByString(const wxString& sAttrName, const wxString& sValue, bool bNotify,
                                         const wxString& sListSep)
{
    return m_pElement &&
           SetAttributeDisplayByString(m_pElement->FindAttributeByName(sAttrName), sValue, bNotify, sListSep);
}

bool tcNode::SetAttributeRawByString(const tcAttribute* pAttr, const wxString& sValue, bool bNotify,
                                     const wxString& sListSep)
{
    // The raw setter stores exactly as the display setter does.
    return SetAttributeDisplayByString(pAttr, sValue, bNotify, sListSep);
}

bool tcNode::SetAttributeRawByString(const wxString& sAttrName, const wxString& sValue, bool bNotify,
                                     const wxString& sListSep)
{
    return SetAttributeDisplayByString(sAttrName, sValue, bNotify, sListSep);
}

// Splits the stored string on commas and drops empty parts: "a,,b," gives "a" and "b", and an
// unset or empty value gives an empty list.
std::vector<wxString> tcNode::GetAttributeListN(const tcAttribute* pAttr) const
{
    std::vector<wxString> asParts;
    const wxString sValue = GetAttributeS(pAttr);
    size_t nStart = 0;
    // The <= lets the last part, which has no comma after it, be taken; the step past a trailing
    // comma ends the loop.
    while (nStart <= sValue.length())
    {
        size_t nEnd = sValue.find(',', nStart);
        if (nEnd == wxString::npos)
            nEnd = sValue.length();
        if (nEnd > nStart)
            asParts.push_back(sValue.substr(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
    return asParts;
}

// ----- Children ---------------------------------------------------------------------------------------

bool tcNode::CanAdopt(const tcNode* pChild) const
{
    // Refuses null, itself, leaf parents and any ancestor of this node, since adopting an ancestor
    // would close a cycle.
    if (!pChild || IsLeafClass(GetClassType()) || pChild == this)
        return false;
    return !IsDescendantOf(pChild);
}

// Iterative so a deep subtree cannot exhaust the stack; each node in it gets the new document.
void tcNode::SetDocRecursive(tcDocument* pDoc)
{
    std::vector<tcNode*> stack{this};
    while (!stack.empty())
    {
        tcNode* p = stack.back();
        stack.pop_back();
        p->m_pDoc = pDoc;
        stack.insert(stack.end(), p->m_apChildren.begin(), p->m_apChildren.end());
    }
}

// Afterwards the child is neither linked nor recorded as an orphan, so every caller links it or
// re-adopts it at once; a child with a parent must be in that parent's list.
void tcNode::TakeOut(tcNode* pChild)
{
    if (pChild->m_pParent)
    {
        // Searched from the end: a loader takes out the child it just added, under parents of
        // many thousands of children, and a search from the front would cost per sibling.
        auto& siblings = pChild->m_pParent->m_apChildren;
        // base() of the found reverse iterator points one past the match, so minus one is the
        // forward iterator to erase.
        siblings.erase(std::find(siblings.rbegin(), siblings.rend(), pChild).base() - 1);
        pChild->m_pParent = nullptr;
    }
    else if (pChild->m_pDoc)
    {
        pChild->m_pDoc->ForgetOrphan(pChild);
    }
}

// No checks here: nIndex must lie in 0..GetNumChildren() and the child must already be taken out.
void tcNode::LinkChild(tcNode* pChild, int nIndex)
{
    // The allocator's smallest block holds three pointers: the first child gets room for two more
    // at no cost in memory, and most nodes never grow past that.
    if (m_apChildren.capacity() == 0)
        m_apChildren.reserve(3);
    m_apChildren.insert(m_apChildren.begin() + nIndex, pChild);
    pChild->m_pParent = this;
    // The subtree walk runs only when the child comes from another document or none.
    if (pChild->m_pDoc != m_pDoc)
        pChild->SetDocRecursive(m_pDoc);
}

bool tcNode::AddChildOrdered(tcNode* pChild)
{
    if (!CanAdopt(pChild))
        return false;
    // Taking out first keeps a child moving within this parent from being counted among its own
    // siblings.
    TakeOut(pChild);
    LinkChild(pChild, OrderedPosition(pChild));
    return true;
}

bool tcNode::AddChildLast(tcNode* pChild)
{
    if (!CanAdopt(pChild))
        return false;
    TakeOut(pChild);
    LinkChild(pChild, GetNumChildren());
    return true;
}

bool tcNode::InsertChild(tcNode* pChild, int nIndex)
{
    if (!CanAdopt(pChild) || nIndex < 0 || nIndex > GetNumChildren())
        return false;
    // Removing the child from an earlier slot shifts later ones left: in A, B, C, putting A at 2
    // (before C) becomes index 1, giving B, A, C.
    if (pChild->m_pParent == this && FindIndex(pChild) < nIndex)
        --nIndex;
    TakeOut(pChild);
    LinkChild(pChild, nIndex);
    return true;
}

bool tcNode::ReplaceChild(tcNode* pOld, tcNode* pNew)
{
    if (!pOld || pOld->m_pParent != this || pOld == pNew || !CanAdopt(pNew))
        return false;
    // pNew is taken out before pOld's index is read, since a sibling of pOld placed before it
    // would shift that index; pOld is not deleted but becomes an orphan of its document.
    TakeOut(pNew);
    const int nIndex = FindIndex(pOld);
    RemoveChild(pOld);
    LinkChild(pNew, nIndex);
    return true;
}

bool tcNode::RemoveChild(tcNode* pChild)
{
    // The child is not deleted; it stays alive as an orphan of its document and the caller decides
    // its fate.
    if (!pChild || pChild->m_pParent != this)
        return false;
    TakeOut(pChild);
    if (pChild->m_pDoc)
        pChild->m_pDoc->AdoptOrphan(pChild);
    return true;
}

tcNode* tcNode::RemoveChildByIndex(int nIndex)
{
    tcNode* pChild = GetChild(nIndex);
    return RemoveChild(pChild) ? pChild : nullptr;
}

// This node is left with no children; each returned child has no parent and is an orphan of its
// document.
std::vector<tcNode*> tcNode::TakeChildren()
{
    std::vector<tcNode*> apChildren;
    apChildren.swap(m_apChildren);
    for (tcNode* pChild : apChildren)
    {
        pChild->m_pParent = nullptr;
        if (pChild->m_pDoc)
            pChild->m_pDoc->AdoptOrphan(pChild);
    }
    return apChildren;
}

bool tcNode::RemoveNode()
{
    // A node without a parent returns false.
    return m_pParent && m_pParent->RemoveChild(this);
}

bool tcNode::SwopChildren(int nIndex1, int nIndex2)
{
    // Only the order changes; parent and document links stay as they are.
    if (!GetChild(nIndex1) || !GetChild(nIndex2))
        return false;
    std::swap(m_apChildren[nIndex1], m_apChildren[nIndex2]);
    return true;
}

// nTo is the index in the final list and both indexes must name existing children: moving 0 to 2
// in A, B, C gives B, C, A.
bool tcNode::MoveChild(int nFrom, int nTo)
{
    if (!GetChild(nFrom) || !GetChild(nTo))
        return false;
    tcNode* pChild = m_apChildren[nFrom];
    m_apChildren.erase(m_apChildren.begin() + nFrom);
    m_apChildren.insert(m_apChildren.begin() + nTo, pChild);
    return true;
}

// Returns the latest index where the child's kind fits the parent kind's declared relation order,
// then clamps unit children into XLIFF order; when the parent or child has no element it goes
// last.
int tcNode::OrderedPosition(const tcNode* pChild) const
{
    const int n = GetNumChildren();
    const tcElement* pKind = pChild->m_pElement;
    if (!m_pElement || !pKind)
        return n;
    // After a last child of the same kind is what the walk below finds (a kind that is declared then
    // fits there, and the fallback also goes after it): a long list of one kind, such as a memory's
    // units, grows without a walk over all of it. Unit kinds have their own clamp, so they walk.
    if (n > 0 && m_apChildren.back()->m_pElement == pKind && UnitRank(pKind) < 0)
        return n;

    const tcElement* pParentKind = m_pElement;
    // An undeclared kind skips the walk and goes last, unless the unit clamp moves it.
    const bool bDeclared = NextRelation(pParentKind, pKind, 0) >= 0;
    int nPos = n;
    if (bDeclared)
    {
        auto declared = [&](const tcNode* p)
        { return p->m_pElement && NextRelation(pParentKind, p->m_pElement, 0) >= 0; };
        // cursor[i]: the relation the walk stands on after the first i children (-1: they do not fit).
        std::vector<int> cursor(n + 1, 0);
        for (int i = 0; i < n; ++i)
        {
            const tcNode* p = m_apChildren[i];
            cursor[i + 1] =
                cursor[i] < 0 || !declared(p) ? cursor[i] : NextRelation(pParentKind, p->m_pElement, cursor[i]);
        }
        // maxStart[i]: the highest relation from which children i.. still fit (-1: from none).
        std::vector<int> maxStart(n + 1, pParentKind->GetNumChildren() - 1);
        for (int i = n - 1; i >= 0; --i)
        {
            const tcNode* p = m_apChildren[i];
            maxStart[i] = !declared(p) || maxStart[i + 1] < 0
                              ? maxStart[i + 1]
                              : LastRelationUpTo(pParentKind, p->m_pElement, maxStart[i + 1]);
        }
        nPos = -1;
        // A slot fits when the new kind has a relation at or after cursor[i] and no later than
        // maxStart[i]. With relations title, para, note and the single child para: cursor is 0, 1
        // and maxStart is 1, 2; a title fails at slot 1 but fits at slot 0, so it goes first.
        for (int i = n; i >= 0 && nPos < 0; --i)
        {
            if (cursor[i] < 0 || maxStart[i] < 0)
                continue;
            const int j = NextRelation(pParentKind, pKind, cursor[i]);
            if (j >= 0 && j <= maxStart[i])
                nPos = i;
        }
        // Undeclared children are ignored in both passes, so only declared kinds can break the
        // order.
        if (nPos < 0)
        {
            // The children already break the order: go after the last one whose kind comes first.
            const int nRank = NextRelation(pParentKind, pKind, 0);
            nPos = 0;
            for (int i = 0; i < n; ++i)
            {
                const tcNode* p = m_apChildren[i];
                if (declared(p) && NextRelation(pParentKind, p->m_pElement, 0) <= nRank)
                    nPos = i + 1;
            }
        }
    }

    const int nUnitRank = UnitRank(pKind);
    if (nUnitRank >= 0)
    {
        int nLow = 0;
        int nHigh = n;
        for (int i = 0; i < n; ++i)
        {
            const int nRank = UnitRank(m_apChildren[i]->m_pElement);
            if (nRank < 0)
                continue;
            if (nRank <= nUnitRank)
                nLow = i + 1;
            else if (nHigh == n)
                nHigh = i;
        }
        nPos = std::min(std::max(nPos, nLow), nHigh);
    }
    return nPos;
}

// ----- Searching --------------------------------------------------------------------------------------

int tcNode::GetNumChildrenOfElementType(int nElementID) const
{
    // Direct children only; the descendant forms below walk the whole subtree.
    return CountChildren(m_apChildren, OfElement{nElementID});
}

int tcNode::GetNumChildrenOfClassType(int eClass) const
{
    return CountChildren(m_apChildren, OfClass{eClass});
}

int tcNode::GetNumChildrenOfClassKind(int eClass) const
{
    return CountChildren(m_apChildren, OfClassKind{eClass});
}

tcNode* tcNode::GetNthChildOfElementType(int nElementID, int n) const
{
    return NthChild(m_apChildren, n, OfElement{nElementID});
}

tcNode* tcNode::GetNthChildOfClassType(int eClass, int n) const
{
    return NthChild(m_apChildren, n, OfClass{eClass});
}

tcNode* tcNode::GetNthChildOfClassKind(int eClass, int n) const
{
    return NthChild(m_apChildren, n, OfClassKind{eClass});
}

tcNode* tcNode::GetNthDescendantOfElementType(int nElementID, int n) const
{
    return NthDescendant(this, n, OfElement{nElementID});
}

tcNode* tcNode::GetNthDescendantOfClassType(int eClass, int n) const
{
    return NthDescendant(this, n, OfClass{eClass});
}

tcNode* tcNode::GetNthDescendantOfClassKind(int eClass, int n) const
{
    return NthDescendant(this, n, OfClassKind{eClass});
}

// n = 0 is the first child, the count then runs in document order through the subtree.
tcNode* tcNode::GetNthDescendant(int n) const
{
    return NthDescendant(this, n, [](const tcNode*) { return true; });
}

int tcNode::GetNumDescendantsOfElementType(int nElementID) const
{
    return CollectDescendants(this, nullptr, OfElement{nElementID});
}

int tcNode::GetNumDescendantsOfClassType(int eClass) const
{
    return CollectDescendants(this, nullptr, OfClass{eClass});
}

int tcNode::GetNumDescendantsOfClassKind(int eClass) const
{
    return CollectDescendants(this, nullptr, OfClassKind{eClass});
}

int tcNode::GetNumDescendants() const
{
    return CollectDescendants(this, nullptr, [](const tcNode*) { return true; });
}

int tcNode::FindDescendantsOfElementType(int nElementID, std::vector<tcNode*>& apOut) const
{
    return CollectDescendants(this, &apOut, OfElement{nElementID});
}

int tcNode::FindDescendantsOfClassType(int eClass, std::vector<tcNode*>& apOut) const
{
    return CollectDescendants(this, &apOut, OfClass{eClass});
}

int tcNode::FindDescendantsOfClassKind(int eClass, std::vector<tcNode*>& apOut) const
{
    return CollectDescendants(this, &apOut, OfClassKind{eClass});
}

int tcNode::GetAllDescendants(std::vector<tcNode*>& apOut) const
{
    return CollectDescendants(this, &apOut, [](const tcNode*) { return true; });
}

// Unlike the other descendant searches this also checks the node itself; idNULL never matches.
tcNode* tcNode::FindDescendantByID(tID nID) const
{
    if (nID == idNULL)
        return nullptr;
    if (m_nID == nID)
        return const_cast<tcNode*>(this);
    return const_cast<tcNode*>(VisitDescendants(this, [nID](const tcNode* p) { return p->GetID() == nID; }));
}

// Walks up from pNode rather than down from this node, so the cost is pNode's depth.
tcNode* tcNode::FindDescendantByMemoryAddress(const tcNode* pNode) const
{
    if (!pNode)
        return nullptr;
    return pNode == this || pNode->IsDescendantOf(this) ? const_cast<tcNode*>(pNode) : nullptr;
}

// First direct child whose element is this exact descriptor pointer.
tcNode* tcNode::FindChildElementInChildNodes(const tcElement* pElement) const
{
    if (!pElement)
        return nullptr;
    for (tcNode* p : m_apChildren)
        if (p->m_pElement == pElement)
            return p;
    return nullptr;
}

// ----- Copying ----------------------------------------------------------------------------------------

tcNode* tcNode::Clone(tcDocument* pTargetDoc) const
{
    if (!m_pElement)
        return nullptr;
    if (!pTargetDoc)
        pTargetDoc = m_pDoc;
    tcElement* pElement = m_pElement;
    // When the target document has another DTD, the kind is looked up there by name; if it is
    // absent the clone fails, which CloneChildrenFrom takes as its cue to merge.
    if (pTargetDoc && pTargetDoc->GetDTD() != m_pElement->GetDTD())
        pElement = pTargetDoc->GetDTD()->FindElementByName(m_pElement->GetName());
    if (!pElement)
        return nullptr;
    tcNode* pCopy = pTargetDoc ? pTargetDoc->AllocateElement(pElement, true, false)
                               : tcDocument::NewNodeForElement(nullptr, pElement);
    if (pCopy)
        pCopy->CopyAttributesFrom(this, nullptr);
    return pCopy;
}

void tcNode::CopyAttributesFrom(const tcNode* pSource, const tcCloneContext* pContext)
{
    if (!m_pElement || !pSource || !pSource->m_pElement)
        return;
    // With no context, existing values are overwritten and no attributes are created.
    const bool bOverwrite = pContext ? pContext->bOverwriteAttributes : true;
    const bool bMerge = pContext && pContext->bMergeDTDs;
    const tcElement* pSourceKind = pSource->m_pElement;
    for (int i = 0; i < pSourceKind->GetNumAttributes(); ++i)
    {
        const tcAttribute* pAttr = pSourceKind->GetAttribute(i);
        const AttrValue* pValue = pSource->FindValue(pAttr);
        if (!pValue || pAttr->TestFlag(ATTRFLAG_NOCLONE) || IsExcludedAttribute(pContext, pAttr))
            continue;
        // The same kind reuses the descriptor; another kind is matched by attribute name, and with
        // merging a missing one is created on this element.
        const tcAttribute* pTarget =
            pSourceKind == m_pElement ? pAttr : m_pElement->FindAttributeByName(pAttr->GetName());
        if (!pTarget && bMerge && m_pDoc)
            pTarget = tCreateAttribute(m_pDoc, m_pElement, pAttr->GetName(), pAttr->GetDefaultType(), pAttr->GetType(),
                                       false, pAttr->GetFlags());
        if (!pTarget || (!bOverwrite && HasAttributeValue(pTarget)))
            continue;
        SetAttributeS(pTarget, *pValue->pValue);
    }
}

// Children are copied in source order and appended last; kinds on the ignore list are skipped with
// their subtrees.
void tcNode::CloneChildrenFrom(const tcNode* pSource, tcCloneContext& context)
{
    for (const tcNode* pChild : pSource->m_apChildren)
    {
        const tcElement* pKind = pChild->m_pElement;
        if (pKind && IsExcludedKind(context, pKind))
            continue;
        tcNode* pCopy = pChild->Clone(context.pTargetDoc);
        // With merging, the missing kind is declared under this node's element in the target DTD,
        // then the clone is retried once.
        if (!pCopy && pKind && context.bMergeDTDs && context.pTargetDoc)
        {
            tEnsureElementExists(context.pTargetDoc, pKind->GetName(), m_pElement, false, CHILD_ZEROORMORE);
            pCopy = pChild->Clone(context.pTargetDoc);
        }
        if (!pCopy)
            continue;
        if (pKind)
        {
            // Clone copies attributes with no context, so ignored attributes of this kind are
            // cleared afterward, by descriptor or by name when the kind was mapped.
            for (const tcCloneContext::tcField& f : context.aIgnoreFields)
                if (f.pAttr && f.pAttr->GetOwnerElement() == pKind && pCopy->m_pElement)
                    pCopy->ResetAttributeValue(pCopy->m_pElement == pKind
                                                   ? f.pAttr
                                                   : pCopy->m_pElement->FindAttributeByName(f.pAttr->GetName()));
            // A kind mapped into another DTD gets its attributes copied again under merging, so
            // attributes the target lacks are created and every value is overwritten.
            if (context.bMergeDTDs && pCopy->m_pElement != pKind)
            {
                tcCloneContext overwrite = context;
                overwrite.bOverwriteAttributes = true;
                pCopy->CopyAttributesFrom(pChild, &overwrite);
            }
            // The mapped kind is made to allow text when the source kind did, so copied text
            // children are not left where text is undeclared.
            if (pKind->AllowsPCDATA() && pCopy->m_pElement && !pCopy->m_pElement->AllowsPCDATA())
                tEnsureElementAllowsPCDATA(context.pTargetDoc, pCopy->m_pElement);
            pCopy->CloneChildrenFrom(pChild, context);
        }
        // Children without an element, such as text, are added with no recursion into them.
        AddChildLast(pCopy);
    }
}

bool tcNode::CloneTree(const tcNode* pSource, tcCloneContext* pContext)
{
    // Copying into its own descendant is refused, since the walk over the source would reach the
    // copies as it added them.
    if (!pSource || pSource == this || IsDescendantOf(pSource) || IsLeafClass(GetClassType()))
        return false;
    // The caller's context is copied, so filling in default documents does not change it.
    tcCloneContext context = pContext ? *pContext : tcCloneContext();
    if (!context.pTargetDoc)
        context.pTargetDoc = m_pDoc;
    if (!context.pSourceDoc)
        context.pSourceDoc = pSource->m_pDoc;
    CopyAttributesFrom(pSource, &context);
    CloneChildrenFrom(pSource, context);
    return true;
}

// ----- Leaves -----------------------------------------------------------------------------------------

void tcText::SetTextWithLen(const wchar_t* szText, size_t nLen)
{
    // A null pointer gives empty text; otherwise exactly nLen characters are taken.
    m_sText = szText ? wxString(szText, nLen) : wxString();
}

tcNode* tcText::Clone(tcDocument* pTargetDoc) const
{
    // The copy keeps only the text and goes to the target document, or this node's own when none
    // is given.
    return new tcText(m_sText, pTargetDoc ? pTargetDoc : GetDoc());
}

void tcCDATA::SetTextWithLen(const wchar_t* szText, size_t nLen)
{
    m_sText = szText ? wxString(szText, nLen) : wxString();
}

tcNode* tcCDATA::Clone(tcDocument* pTargetDoc) const
{
    return new tcCDATA(m_sText, pTargetDoc ? pTargetDoc : GetDoc());
}

tcNode* tcErrorNode::Clone(tcDocument* pTargetDoc) const
{
    // The copy keeps the error type, text and suggestion.
    return new tcErrorNode(m_eType, m_sText, m_sSuggestion, pTargetDoc ? pTargetDoc : GetDoc());
}
