/*
 * Switches a memory's inline codes between the program's form and TMX's. CTMXCodeForm's
 * constructor walks the whole tree once through Convert, and every change goes through Set, Remove
 * or SetText, which first record the old value or text. The destructor replays those records last
 * change first, so a node changed twice gets its earliest value back. tCodesToProgramForm makes
 * only the text change in the other direction, for a seg just read, and records nothing.
 */
#include "engine/MemDocCodeForm.h"

#include "engine/InlineCodes.h"
#include "engine/XLIFFNodes.h"
#include "varnak/include/VarnakConst.h"
#include "varnak/include/tDTDHelpers.h"
#include "varnak/include/tcDTD.h"
#include "varnak/include/tcNode.h"

namespace
{
const wchar_t kszNewline[] = L"<newline>";
const wchar_t kszCarriageReturn[] = L"<carriagereturn>";

// The passes name elements often: the shared check under a short name.
constexpr auto Is = &tIsElementNamed;

// A declared attribute without a value on this node counts as absent, so Value gives an empty text
// for it.
const tcAttribute* Existing(const tcNode* pNode, const wchar_t* szName)
{
    const tcAttribute* pAttr = pNode->GetElement()->FindAttributeByName(szName);
    return pAttr && pNode->HasAttributeValue(pAttr) ? pAttr : nullptr;
}

wxString Value(const tcNode* pNode, const wchar_t* szName)
{
    const tcAttribute* pAttr = Existing(pNode, szName);
    return pAttr ? pNode->GetAttributeS(pAttr) : wxString();
}

// Declares the kind on the document when the element lacks it, so Set can always write; the
// destructor resets values but leaves such declarations in place.
tcAttribute* Declared(tcNode* pNode, const wchar_t* szName)
{
    if (tcAttribute* pAttr = pNode->GetElement()->FindAttributeByName(szName))
        return pAttr;
    return tCreateAttribute(pNode->GetDoc(), pNode->GetElement(), szName, ATTRDEF_IMPLIED, ATTR_CDATA, false, 0);
}

// The one text or CDATA child of a code, or null.
tcNode* OnlyText(const tcNode* pCode)
{
    // A ph with several children, or with an element child, is left alone, so only a ph whose
    // whole content is the pseudo-code becomes a line break.
    if (pCode->GetChildren().size() != 1)
        return nullptr;
    tcNode* pChild = pCode->GetChildren().front();
    return pChild->IsClass(NODE_TEXTNODE) || pChild->IsClass(NODE_CDATA) ? pChild : nullptr;
}

const wxString& TextOf(const tcNode* pText)
{
    return pText->IsClass(NODE_CDATA) ? static_cast<const tcCDATA*>(pText)->GetText()
                                      : static_cast<const tcText*>(pText)->GetText();
}

void SetTextOf(tcNode* pText, const wxString& sValue)
{
    if (pText->IsClass(NODE_CDATA))
        static_cast<tcCDATA*>(pText)->SetText(sValue);
    else
        static_cast<tcText*>(pText)->SetText(sValue);
}
} // namespace

CTMXCodeForm::CTMXCodeForm(tcNode* pRoot)
{
    // One counter serves the whole walk: the first bpt or ept lacking both i and id gets "1", the
    // next such code "2".
    int nNextI = 1;
    if (!pRoot)
        return;
    Convert(pRoot, nNextI);
}

void CTMXCodeForm::DropUndeclared(tcNode* pNode)
{
    // The TMX DTD declares no xml:space; the memory reader keeps line feeds and tabs in segs without it.
    if (Is(pNode, L"tmx"))
        Remove(pNode, L"xml:space");
}

CTMXCodeForm::~CTMXCodeForm()
{
    // Restoring in reverse means that where one node was changed twice, the value recorded first,
    // the original, is the one left.
    for (auto it = m_aTexts.rbegin(); it != m_aTexts.rend(); ++it)
        SetTextOf(it->pNode, it->sValue);
    for (auto it = m_aAttributes.rbegin(); it != m_aAttributes.rend(); ++it)
    {
        if (it->bHad)
            it->pNode->SetAttributeS(it->pAttr, it->sValue);
        else
            it->pNode->ResetAttributeValue(it->pAttr);
    }
}

void CTMXCodeForm::Set(tcNode* pNode, const wchar_t* szName, const wxString& sValue)
{
    const tcAttribute* pAttr = Declared(pNode, szName);
    const bool bHad = pNode->HasAttributeValue(pAttr);
    // bHad false tells the destructor to reset rather than write, so an attribute that had no
    // value has none again.
    m_aAttributes.push_back({pNode, pAttr, bHad, bHad ? pNode->GetAttributeS(pAttr) : wxString()});
    pNode->SetAttributeS(pAttr, sValue);
}

void CTMXCodeForm::Remove(tcNode* pNode, const wchar_t* szName)
{
    // Nothing is recorded when the attribute had no value, so there is nothing to undo.
    if (const tcAttribute* pAttr = Existing(pNode, szName))
    {
        m_aAttributes.push_back({pNode, pAttr, true, pNode->GetAttributeS(pAttr)});
        pNode->ResetAttributeValue(pAttr);
    }
}

void CTMXCodeForm::SetText(tcNode* pText, const wxString& sValue)
{
    m_aTexts.push_back({pText, TextOf(pText)});
    SetTextOf(pText, sValue);
}

void CTMXCodeForm::Convert(tcNode* pNode, int& nNextI)
{
    for (tcNode* pChild : pNode->GetChildren())
    {
        // Text children are skipped, but every element is descended into below, so codes inside
        // sub-flows and hi are converted too.
        if (!pChild->GetElement())
            continue;
        DropUndeclared(pChild);
        const bool bPaired = Is(pChild, L"bpt") || Is(pChild, L"ept");
        // The elements of a TMX seg: its codes, sub-flows and highlighting.
        if (tIsNativeCode(pChild) || Is(pChild, L"sub") || Is(pChild, L"hi"))
        {
            // An existing i is kept; otherwise the id is used, so id "3" gives i "3".
            if (bPaired && Value(pChild, L"i").empty())
            {
                const wxString sId = Value(pChild, L"id");
                Set(pChild, L"i", sId.empty() ? wxString::Format("%d", nNextI++) : sId);
            }
            if (Is(pChild, L"it"))
            {
                // Set only when it differs, so no needless change is recorded; an it at a closing
                // position gets "end", any other "begin".
                const wchar_t* szPos = tItPosition(pChild) == teItPosition::Close ? L"end" : L"begin";
                if (Value(pChild, L"pos") != szPos)
                    Set(pChild, L"pos", szPos);
            }
            // TMX gives ept and ut no type.
            const wxString sCtype = Value(pChild, L"ctype");
            // A type already present wins over ctype; ctype itself is removed in every case.
            if (!Is(pChild, L"ept") && !Is(pChild, L"ut") && !sCtype.empty() && Value(pChild, L"type").empty())
                Set(pChild, L"type", sCtype);
            Remove(pChild, L"ctype");
            Remove(pChild, L"id");
            if (Is(pChild, L"ph"))
            {
                tcNode* pText = OnlyText(pChild);
                if (pText && TextOf(pText) == kszNewline)
                    SetText(pText, L"\n");
                else if (pText && TextOf(pText) == kszCarriageReturn)
                    SetText(pText, L"\r");
            }
        }
        // Non-code elements such as tu and seg are descended into as well, so every code under
        // pRoot is reached.
        Convert(pChild, nNextI);
    }
}

namespace
{
void ConvertCodes(tcNode* pSeg);
} // namespace

void tCodesToProgramForm(tcNode* pSeg)
{
    if (!pSeg)
        return;
    ConvertCodes(pSeg);
}

namespace
{
// Unlike Convert, these changes are not recorded and stay.
void ConvertCodes(tcNode* pSeg)
{
    for (tcNode* pChild : pSeg->GetChildren())
    {
        if (!pChild->GetElement())
            continue;
        if (Is(pChild, L"ph"))
        {
            tcNode* pText = OnlyText(pChild);
            if (pText && TextOf(pText) == L"\n")
                SetTextOf(pText, kszNewline);
            else if (pText && TextOf(pText) == L"\r")
                SetTextOf(pText, kszCarriageReturn);
        }
        ConvertCodes(pChild);
    }
}
} // namespace
