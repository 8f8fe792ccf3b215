// Element start inside an entry (references and nodes) and the element kinds grown from the data.

#include "Shared/ImportXML.h"

#include "varnak/include/kvLog.h"
#include "varnak/include/tAssert.h"
#include "varnak/include/tDTDHelpers.h"
#include "varnak/include/tString.h"
#include "varnak/include/tcDebugInfo.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcStyles.h"

#include <xercesc/sax2/Attributes.hpp>

namespace
{
// Kinds of the dictionary vocabulary (and their Spanish names) keep fixed identifiers and classes.
struct FixedKind
{
    const wchar_t* szName;
    teNodeClass eClass;
    int nID;
};

// This table is searched only when AddElementFromInstance creates a kind in a DTD that already has
// elements. Several names share one class and ID; "Sense" and "Acepción", for example, both yield
// NODE_NODE with ID 5.
const FixedKind s_aFixedKinds[] = {
    {L"Sense", NODE_NODE, 5},       {L"Acepción", NODE_NODE, 5},     {L"Example", NODE_NODE, 9},
    {L"Ejemplo", NODE_NODE, 9},     {L"Subentry", NODE_SUBENTRY, 7}, {L"Combination", NODE_SUBENTRY, 7},
    {L"Sublema", NODE_SUBENTRY, 7}, {L"Definition", NODE_NODE, 10},  {L"Definición", NODE_NODE, 10},
    {L"TE", NODE_NODE, 8},
};

// The value of an attribute of a reference part, null when it is missing.
const XMLCh* FindAttr(const xercesc::Attributes& attrs, const char16_t* szName)
{
    return attrs.getValue(szName);
}

// The value of an attribute a reference part must have; null, after a failed assertion naming
// szExpression, when it is missing.
const XMLCh* RequireAttr(const xercesc::Attributes& attrs, const char16_t* szName, const char* szExpression)
{
    const XMLCh* szValue = FindAttr(attrs, szName);
    // Only the missing case reaches tAssert. The null still comes back, so each caller in
    // StartReferencePart checks it and returns without adding a record.
    if (!szValue)
        tAssert(__FILE__, __LINE__, szExpression);
    return szValue;
}

// An identifier in a reference part: the decimal value the text starts with, 0 when none.
int ReadRefID(const XMLCh* szValue)
{
    int nID = 0;
    // The result of tParseXMLDecimal is not checked; the returned value is whatever nID holds
    // after the call, starting from 0.
    tParseXMLDecimal(tXMLUnescapeString(szValue), nID);
    return nID;
}

// Adds a target to the group's last record; a target before any record is logged (szOrphan) and
// dropped.
void AddToLastRecord(CXMLRefGroup& group, CXMLRefTarget target, const wchar_t* szOrphan)
{
    // Records are appended by reftypegroup and reflemma starts, so a target joins the record
    // opened most recently in this group.
    if (group.lemmalist.empty())
    {
        kvLog(szOrphan);
        return;
    }
    group.lemmalist.back().aTargets.push_back(std::move(target));
}
} // namespace

// ---- Admission walk -------------------------------------------------------------------------------

void CXMLChildWalk::Reset()
{
    // With m_pNode null, the next Admits call sees a different parent and starts again from the
    // first child and the first relation.
    m_pNode = nullptr;
    m_pKind = nullptr;
    m_nChildrenWalked = 0;
    m_nCursor = 0;
}

// Matches the parent's existing children, in order, against the parent kind's relation list, using
// a cursor that only moves forward. It then asks whether pKind can stand at or after that cursor.
// m_nChildrenWalked and m_nCursor carry the position between calls on the same parent, so each
// call walks only the children appended since the last one. Example: with relations [A, B, C],
// children A and B leave the cursor at 1; pKind C is admitted at index 2, but pKind A is not,
// because no A relation lies at index 1 or later.
bool CXMLChildWalk::Admits(const tcElement* pParentKind, const tcNode* pParentNode, const tcElement* pKind)
{
    if (!pParentKind || !pParentNode || !pKind)
        return false;
    const std::vector<tcNode*>& apChildren = pParentNode->GetChildren();
    // The cache is dropped for another parent node or kind. It is also dropped when the parent now
    // has fewer children than were walked, since the stored position would then describe children
    // that are gone.
    if (m_pNode != pParentNode || m_pKind != pParentKind || m_nChildrenWalked > static_cast<int>(apChildren.size()))
    {
        Reset();
        m_pNode = pParentNode;
        m_pKind = pParentKind;
    }
    const int nRelations = pParentKind->GetNumChildren();
    // Stays on a relation to the kind, or moves forward to the next one; false off the end.
    auto step = [&](const tcElement* pChildKind, int& nCursor)
    {
        // The search starts at the cursor itself, so several children of one kind in a row all
        // match the same relation: A, A, B fits [A, B].
        for (int j = nCursor; j < nRelations; ++j)
        {
            if (pParentKind->GetChildElement(j)->pElement == pChildKind)
            {
                nCursor = j;
                return true;
            }
        }
        return false;
    };
    for (int i = m_nChildrenWalked; i < static_cast<int>(apChildren.size()); ++i)
    {
        const tcElement* pChildKind = apChildren[i]->GetElement();
        // Children without a kind are skipped but still counted as walked.
        if (pChildKind)
        {
            int nCursor = m_nCursor;
            // On a misfit, the cached cursor and count stay where they were, so the next call
            // checks the same child again.
            if (!step(pChildKind, nCursor))
                return false;
            m_nCursor = nCursor;
        }
        m_nChildrenWalked = i + 1;
    }
    // The check for pKind works on a copy, so asking never moves the cached cursor; the new
    // child's node is walked like the others once it has been appended.
    int nCursor = m_nCursor;
    return step(pKind, nCursor);
}

CXMLChildWalk* CXMLImporter::FindChildWalk(const tcNode* pParentNode)
{
    // Only the innermost open frame and the current entry keep a walk. Any other parent gets null,
    // and AddElementFromInstance then walks from scratch with a temporary walk.
    if (!m_aNodeStack.empty() && m_aNodeStack.back().pNode == pParentNode)
        return &m_aNodeStack.back().walk;
    if (pParentNode && pParentNode == m_pCurrentEntry)
        return &m_entryWalk;
    return nullptr;
}

void CXMLImporter::ResetChildWalks()
{
    // Called after a kind is deleted, because the cached cursors index relation lists that may
    // have changed.
    for (CXMLNodeFrame& frame : m_aNodeStack)
        frame.walk.Reset();
    m_entryWalk.Reset();
}

// ---- Element kinds from the data ------------------------------------------------------------------

tcAttribute* CXMLImporter::CreateAttributeIfMissing(const wxString& sName, tcElement* pElement)
{
    tcDebugInfo dbg("xCAIL");
    // Creates the attribute as implied CDATA, the same form DeclareOn and StartEntry use for
    // attributes first met in the data.
    return tCreateAttribute(m_pDoc, pElement, sName, ATTRDEF_IMPLIED, ATTR_CDATA, false, 0);
}

tcElement* CXMLImporter::AddElementFromName(tcDocument* pDoc, const wxString& sName, tcElement* pParentKind,
                                            teChildRelationConstraint eConstraint)
{
    // An empty name yields null. Otherwise no parent node is passed, so admission falls back to
    // looking the relation up by ID.
    if (sName.empty())
        return nullptr;
    return AddElementFromInstance(pDoc, sName, pParentKind, nullptr, eConstraint);
}

// Finds the kind by name or creates it, then makes sure pParentKind lists it as a child. When the
// parent does not admit it yet, the method adds the relation and a place in each style set's
// order.
tcElement* CXMLImporter::AddElementFromInstance(tcDocument* pDoc, const wxString& sName, tcElement* pParentKind,
                                                tcNode* pParentNode, teChildRelationConstraint eConstraint)
{
    if (!pDoc)
        return nullptr;
    tcDTD* pDTD = pDoc->GetDTD();
    tcElement* pKind = pDTD->FindElementByName(sName);
    if (!pKind)
    {
        int eClass = NODE_NODE;
        int nID = 0;
        // The first kind of an empty DTD becomes the dictionary kind, whatever its name.
        if (pDTD->GetNumElements() == 0)
        {
            eClass = NODE_DICTIONARY;
            nID = ELEMENTID_DICTIONARY;
        }
        else
        {
            // The loop does not stop at a match, so a later row with the same name would win. With
            // no match, nID stays 0 and a fresh type ID is assigned below.
            for (const FixedKind& fixed : s_aFixedKinds)
            {
                if (sName == fixed.szName)
                {
                    eClass = fixed.eClass;
                    nID = fixed.nID;
                }
            }
            if (nID == 0)
                nID = pDTD->AssignTypeID();
        }
        pKind = AddElement(pDoc, sName, eClass, nID, 0, false, nullptr);
        if (!pKind)
            return nullptr;
        // Every kind created here also gets a style element carrying the importer's separator.
        tAddStyleElement(pDoc, pKind, "", -1.0f, -1, -1, -1, -1, -1, "", "", "", "", "", "", "", "", m_sSeparator);
    }

    if (pParentKind)
    {
        bool bAdmitted = false;
        // With a parent node whose kind takes no text, the order of the existing children matters
        // and the walk decides. Otherwise any relation to the kind, found by ID, is enough.
        if (pParentNode && !pParentKind->AllowsPCDATA())
        {
            if (CXMLChildWalk* pWalk = FindChildWalk(pParentNode))
            {
                bAdmitted = pWalk->Admits(pParentKind, pParentNode, pKind);
            }
            else
            {
                CXMLChildWalk walk;
                bAdmitted = walk.Admits(pParentKind, pParentNode, pKind);
            }
        }
        else
        {
            bAdmitted = pParentKind->FindChildByID(pKind->GetID()) != nullptr;
        }
        if (!bAdmitted)
        {
            // A rejected order adds a further relation even when one to the kind already exists.
            // Example: with relations [A, B], children A and B and a new A, the walk fails, the
            // relations become [A, B, A], and the next walk places the new A at index 2.
            pParentKind->AddChildElement(pKind, eConstraint, 0);
            // Each style set that has an order gets the same parent-child pair, keeping the orders
            // in step with the new relation.
            for (int i = 0; i < pDoc->GetNumStyleSets(); ++i)
            {
                if (tcOrder* pOrder = pDoc->GetStyleSet(i)->GetOrder())
                    pOrder->AddElementOrderChild(pParentKind, pKind, true);
            }
        }
    }
    return pKind;
}

// ---- Entry content --------------------------------------------------------------------------------

void CXMLImporter::StartContent(const wxString& sName, const xercesc::Attributes& attrs)
{
    // Set on every start here, so the state moves from InEntry to InEntryContent with the entry's
    // first child.
    m_eParseState = teXMLParseState::InEntryContent;
    // Outside references, only the references element name opens them. Inside, the four reference
    // part names become cross-reference records and any other name becomes an ordinary node.
    if (!m_bInReferences)
    {
        if (tSameText(sName, m_sReferencesElementName))
            StartReferences(sName, attrs);
        else
            StartNode(sName, attrs);
    }
    else if (sName == L"reftypegroup" || sName == L"reference" || sName == L"reflemma" || sName == L"refsense")
    {
        StartReferencePart(sName, attrs);
    }
    else
    {
        StartNode(sName, attrs);
    }
}

void CXMLImporter::StartReferences(const wxString& sName, const xercesc::Attributes& attrs)
{
    m_bInReferences = true;
    CXMLAttrValues mapAttrs;
    wxString sID;
    // The references element always takes its identifier, also where other elements keep "id".
    const bool bID = ReadAttributesAndID(attrs, true, mapAttrs, sID);

    // The references kind is found by its fixed ID, not by the element's name.
    tcElement* pKind = m_pDoc->GetDTD()->GetElementByID(ELEMENTID_REFERENCES);
    if (!pKind)
    {
        StopWithError("Fatal internal error, unable to locate reference node element, parsing abandoned");
        return;
    }
    tcNode* pParent = GetCurrentParent();
    if (!pParent)
    {
        StopWithError("Fatal internal error, no entry found, parsing abandoned");
        return;
    }
    DeclareMapAttributes(mapAttrs, pKind);
    tcNode* pNode = m_pDoc->AllocateElementByID(ELEMENTID_REFERENCES, true, false);
    if (!pNode)
    {
        StopWithError("Fatal internal error, unable to locate reference node element, parsing abandoned");
        return;
    }
    // Maps the file's identifier to the new node's identifier in m_crossRefs.
    if (bID)
    {
        int nID = 0;
        tParseXMLDecimal(sID, nID);
        m_crossRefs.MapFileID(nID, static_cast<uint32_t>(pNode->GetID()));
    }
    StoreMapAttributes(mapAttrs, pNode);
    pParent->AddChildLast(pNode);

    // Only a node of the references class can hold references; resolution skips a group without.
    m_crossRefs.OpenGroup(pNode->GetClassType() == NODE_REFERENCES ? static_cast<tcReferences*>(pNode) : nullptr);

    // The frame makes this node the parent of later child starts. pKind stays unset, so StartNode
    // looks the parent kind up by sElementName.
    CXMLNodeFrame frame;
    frame.pNode = pNode;
    frame.sElementName = sName;
    m_aNodeStack.push_back(std::move(frame));
}

void CXMLImporter::StartReferencePart(const wxString& sName, const xercesc::Attributes& attrs)
{
    // Parts need an open group; without one they are dropped with no log entry. Parts push no
    // frame on m_aNodeStack.
    CXMLRefGroup* pGroup = m_crossRefs.LastGroup();
    if (!pGroup)
        return;
    CXMLRefGroup& group = *pGroup;
    if (sName == L"reftypegroup")
    {
        const XMLCh* szType = RequireAttr(attrs, u"reftype", "psRefType!=NULL");
        if (!szType)
            return;
        // A reftypegroup record has lemma ID -1 and holds its reftype; a reflemma record holds the
        // parsed lemma ID and its type.
        group.lemmalist.push_back(CXMLRefRecord{-1, tXMLUnescapeString(szType), {}});
    }
    else if (sName == L"reflemma")
    {
        const XMLCh* szLemmaID = RequireAttr(attrs, u"lemmaid", "psReflemmaid !=NULL");
        if (!szLemmaID)
            return;
        const XMLCh* szType = RequireAttr(attrs, u"type", "psReflemmatype !=NULL");
        if (!szType)
            return;
        group.lemmalist.push_back(CXMLRefRecord{ReadRefID(szLemmaID), tXMLUnescapeString(szType), {}});
    }
    else if (sName == L"reference")
    {
        const XMLCh* szTarget = RequireAttr(attrs, u"target", "psTarget!=NULL");
        if (!szTarget)
            return;
        CXMLRefTarget target;
        // Sense ID -1 marks a target named by lemma text, with an optional homonym number and
        // senses; a refsense target carries a sense ID instead.
        target.nSenseID = -1;
        target.sLemma = tXMLUnescapeString(szTarget);
        if (const XMLCh* szHomonym = FindAttr(attrs, u"homonym"))
            tParseXMLDecimal(tXMLUnescapeString(szHomonym), target.nHomonym);
        if (const XMLCh* szSenses = FindAttr(attrs, u"senses"))
            target.sSenses = tXMLUnescapeString(szSenses);
        // Each target keeps the section that is current at parse time.
        target.pSection = m_pCurrentlanguage;
        AddToLastRecord(group, std::move(target), L"A cross reference without a reference type group was ignored");
    }
    else if (sName == L"refsense")
    {
        const XMLCh* szSenseID = RequireAttr(attrs, u"senseid", "psRefsenseid !=NULL");
        if (!szSenseID)
            return;
        CXMLRefTarget target;
        target.nSenseID = ReadRefID(szSenseID);
        target.pSection = m_pCurrentlanguage;
        AddToLastRecord(group, std::move(target), L"A sense reference without a referenced entry was ignored");
    }
}

void CXMLImporter::StartNode(const wxString& sName, const xercesc::Attributes& attrs)
{
    // The member map is reused instead of a local one. It is emptied first, since a start that
    // stopped before storing may have left values in it.
    CXMLAttrValues& mapAttrs = m_nodeAttrs;
    mapAttrs.clear();
    wxString sID;
    const bool bID = ReadAttributesAndID(attrs, m_bUseIdAttribute, mapAttrs, sID);

    tcNode* pParent = nullptr;
    tcElement* pParentKind = nullptr;
    // Without an open frame, the parent is the current entry, named by the entry element name; the
    // static empty name is used when no entry name is known.
    static const wxString s_sNoName;
    const wxString* psParentName = &s_sNoName;
    if (!m_aNodeStack.empty())
    {
        pParent = m_aNodeStack.back().pNode;
        pParentKind = m_aNodeStack.back().pKind;
        psParentName = &m_aNodeStack.back().sElementName;
    }
    else
    {
        pParent = m_pCurrentEntry;
        if (m_psEntryElementName)
            psParentName = m_psEntryElementName.get();
    }
    const wxString& sParentName = *psParentName;
    if (!pParent)
    {
        StopWithError("Fatal internal error, no entry found, parsing abandoned");
        return;
    }
    // A frame from StartReferences has no kind, so the kind is looked up by the parent's element
    // name.
    if (!pParentKind)
        pParentKind = m_pDoc->GetDTD()->FindElementByName(sParentName);
    // A relation added here is zero-or-more.
    tcElement* pKind = AddElementFromInstance(m_pDoc, sName, pParentKind, pParent, CHILD_ZEROORMORE);
    if (pKind)
        DeclareMapAttributes(mapAttrs, pKind);
    tcNode* pNode = pKind ? m_pDoc->AllocateElement(pKind, true, false) : nullptr;
    if (!pNode)
    {
        StopWithError(kvFormat(L"Error, unable to locate '%s' node element, parsing abandoned", sName));
        return;
    }

    if (bID)
    {
        int nID = 0;
        // A non-numeric ID only warns; the mapping still uses whatever nID holds after the parse.
        if (!tParseXMLDecimal(sID, nID))
            WarnBadID(
                kvFormat(L"Invalid node ID (%s, element %s) (Ovra IDs should be numerical)", sID, pKind->GetName()));
        m_crossRefs.MapFileID(nID, static_cast<uint32_t>(pNode->GetID()));
    }
    StoreMapAttributes(mapAttrs, pNode);
    // The node is appended before its frame is pushed, so it is among its parent's children when
    // the next sibling's walk runs.
    pParent->AddChildLast(pNode);

    // Built in place: a wxString is copied where it is moved.
    CXMLNodeFrame& frame = m_aNodeStack.emplace_back();
    frame.pNode = pNode;
    frame.pKind = pKind;
    frame.sElementName = sName;
}
