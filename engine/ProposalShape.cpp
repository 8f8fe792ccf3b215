#include "engine/ProposalShape.h"

#include "engine/InlineMarkup.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcNode.h"

#include <algorithm>
#include <cwctype>
#include <vector>

namespace
{
bool IsBlank(wxUniChar c)
{
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}

bool IsText(const tcNode* pNode)
{
    return pNode->IsClass(NODE_TEXTNODE);
}

// Which line end a code stands for: a line feed, a carriage return, both, or none.
enum class teBreak
{
    None,
    Feed,
    Return,
    Both
};

teBreak BreakOf(const tcNode* pCode)
{
    const wxString sMarkup = tCodeText(pCode);
    if (!tIsLineBreakMarkup(sMarkup.ToStdWstring()))
        return teBreak::None;
    if (sMarkup.Lower().Contains(L"<carriagereturn>"))
        return teBreak::Return;
    const bool bReturn = sMarkup.Contains(L"\r");
    if (bReturn && sMarkup.Contains(L"\n"))
        return teBreak::Both;
    return bReturn ? teBreak::Return : teBreak::Feed;
}

// Visits the text nodes and the outermost codes below pNode in document order; nothing inside a code
// (its own markup, its sub-flows) is visited.
template <typename Node, typename Visit> void VisitOutsideCodes(Node* pNode, Visit&& visit)
{
    // Children may be replaced by the visit: the list is taken first.
    const std::vector<Node*> apChildren(pNode->GetChildren().begin(), pNode->GetChildren().end());
    for (Node* pChild : apChildren)
    {
        if (IsText(pChild) || pChild->IsClass(NODE_CDATA) || tIsNativeCode(pChild))
            visit(pChild);
        else if (pChild->IsElementNode())
            VisitOutsideCodes(pChild, visit);
    }
}

using tLineEnds = std::vector<std::vector<const tcNode*>>;

// The source's line ends in order, each as the codes that write it (a carriage return code and the
// line feed code right after it are one line end).
tLineEnds SourceLineEnds(const tcNode* pSegment)
{
    tLineEnds aEnds;
    const tcNode* pPrevious = nullptr;
    VisitOutsideCodes(pSegment,
                      [&](const tcNode* pNode)
                      {
                          const teBreak eBreak = tIsNativeCode(pNode) ? BreakOf(pNode) : teBreak::None;
                          if (eBreak == teBreak::Feed && pPrevious && !aEnds.empty() &&
                              aEnds.back().back() == pPrevious && BreakOf(pPrevious) == teBreak::Return &&
                              pPrevious->GetParent() == pNode->GetParent())
                              aEnds.back().push_back(pNode);
                          else if (eBreak != teBreak::None)
                              aEnds.push_back({pNode});
                          pPrevious = pNode;
                      });
    return aEnds;
}

// The length of the blank run at one end of pNode's own text (its children that are text, from that
// end, up to the first that holds more than blanks or the first other node).
size_t EdgeBlanks(const tcNode* pNode, bool bStart)
{
    size_t nBlanks = 0;
    const int nCount = pNode->GetNumChildren();
    for (int k = 0; k < nCount; ++k)
    {
        const tcNode* pChild = pNode->GetChild(bStart ? k : nCount - 1 - k);
        if (!IsText(pChild))
            break;
        const wxString& sText = static_cast<const tcText*>(pChild)->GetText();
        size_t n = 0;
        while (n < sText.length() && IsBlank(sText[bStart ? n : sText.length() - 1 - n]))
            ++n;
        nBlanks += n;
        if (n < sText.length())
            break;
    }
    return nBlanks;
}

// Takes the blanks at one end of pTarget beyond nKeep, from the outside in; texts left empty go.
void TrimEdge(tcDocument* pDoc, tcNode* pTarget, bool bStart, size_t nKeep)
{
    const size_t nBlanks = EdgeBlanks(pTarget, bStart);
    size_t nExcess = nBlanks > nKeep ? nBlanks - nKeep : 0;
    while (nExcess > 0 && pTarget->GetNumChildren() > 0)
    {
        tcNode* pChild = pTarget->GetChild(bStart ? 0 : pTarget->GetNumChildren() - 1);
        auto* pText = static_cast<tcText*>(pChild);
        const wxString sText = pText->GetText();
        const size_t nCut = std::min(nExcess, sText.length());
        nExcess -= nCut;
        if (nCut == sText.length())
            pDoc->DeleteTreeFromMem(pChild);
        else
            pText->SetText(bStart ? sText.Mid(nCut) : sText.Left(sText.length() - nCut));
    }
}

// Puts the text's line breaks in the form of the source's line ends, from rank nRank on (raised for
// each): a piece of text between them, copies of the line end's codes in place of each break, and a
// blank for a break beyond the last line end. The text node itself goes.
void SplitAtLineBreaks(tcDocument* pDoc, tcText* pText, const tLineEnds& aEnds, size_t& nRank)
{
    const wxString sText = pText->GetText();
    tcNode* pParent = pText->GetParent();
    int nAt = pText->FindOurIndex();
    wxString sPiece;
    const auto flush = [&]
    {
        if (!sPiece.empty())
            pParent->InsertChild(pDoc->AllocateTextNode(sPiece), nAt++);
        sPiece.clear();
    };
    for (size_t i = 0; i < sText.length(); ++i)
    {
        const wxUniChar c = sText[i];
        if (c != L'\n' && c != L'\r')
        {
            sPiece += c;
            continue;
        }
        if (c == L'\r' && i + 1 < sText.length() && sText[i + 1] == L'\n')
            ++i;
        if (nRank >= aEnds.size())
        {
            sPiece += L' ';
            continue;
        }
        flush();
        for (const tcNode* pCode : aEnds[nRank])
            if (tcNode* pCopy = tCopyElementInto(pDoc, pCode))
                pParent->InsertChild(pCopy, nAt++);
        ++nRank;
    }
    flush();
    pDoc->DeleteTreeFromMem(pText);
}

// Gives each line break in pTarget's text the source's line-end codes of its rank; the target's own
// line-break codes hold their ranks. A line break beyond the source's last becomes a blank.
void LineBreaksToSourceCodes(tcDocument* pDoc, tcNode* pTarget, const tcNode* pSegment)
{
    const tLineEnds aEnds = SourceLineEnds(pSegment);
    size_t nRank = 0;
    bool bAfterReturnCode = false;
    VisitOutsideCodes(pTarget,
                      [&](tcNode* pNode)
                      {
                          const teBreak eBreak = tIsNativeCode(pNode) ? BreakOf(pNode) : teBreak::None;
                          // A line feed code right after a carriage return code ends the same line.
                          if (eBreak != teBreak::None && !(eBreak == teBreak::Feed && bAfterReturnCode))
                              ++nRank;
                          bAfterReturnCode = eBreak == teBreak::Return;
                          if (!IsText(pNode))
                              return;
                          auto* pText = static_cast<tcText*>(pNode);
                          if (pText->GetText().find_first_of(L"\r\n") != wxString::npos)
                              SplitAtLineBreaks(pDoc, pText, aEnds, nRank);
                      });
}

const tcNode* UnitOf(const tcNode* pSegment)
{
    for (const tcNode* pUp = pSegment; pUp; pUp = pUp->GetParent())
    {
        const wxString sName = pUp->IsElementNode() ? pUp->GetElementName() : wxString();
        if (sName == L"trans-unit")
            return pUp;
        if (sName == L"sub")
            return nullptr;
    }
    return nullptr;
}
} // namespace

void tMarkListingUnit(tcNode* pTransUnit, const tcAttribute* pSpaceAttr)
{
    if (pTransUnit && pSpaceAttr)
        pTransUnit->SetAttributeS(pSpaceAttr, kszListingSpace);
}

bool tIsListingSegment(const tcNode* pSegment)
{
    const tcNode* pUnit = pSegment ? UnitOf(pSegment) : nullptr;
    return pUnit && pUnit->GetAttributeSByName(L"xml:space") == kszListingSpace;
}

wxString tListingReading(const tcNode* pSegment)
{
    wxString sText;
    if (!pSegment)
        return sText;
    VisitOutsideCodes(pSegment,
                      [&sText](const tcNode* pNode)
                      {
                          if (IsText(pNode))
                              sText += static_cast<const tcText*>(pNode)->GetText();
                          else if (pNode->IsClass(NODE_CDATA))
                              sText += static_cast<const tcCDATA*>(pNode)->GetText();
                          else if (const teBreak eBreak = BreakOf(pNode); eBreak != teBreak::None)
                              sText += eBreak == teBreak::Feed ? L"\n" : eBreak == teBreak::Return ? L"\r" : L"\r\n";
                      });
    sText.Replace(L"\r\n", L"\n");
    sText.Replace(L"\r", L"\n");
    return sText.Strip(wxString::both);
}

void tShapeProposal(tcDocument* pDoc, tcNode* pTarget, const tcNode* pSegment, bool bListing)
{
    if (!pDoc || !pTarget)
        return;
    TrimEdge(pDoc, pTarget, true, pSegment ? EdgeBlanks(pSegment, true) : 0);
    TrimEdge(pDoc, pTarget, false, pSegment ? EdgeBlanks(pSegment, false) : 0);
    if (bListing && pSegment)
        LineBreaksToSourceCodes(pDoc, pTarget, pSegment);
}

void tFitProposal(tcDocument* pDoc, tcNode* pTarget, const tcNode* pSegment)
{
    if (!pDoc || !pTarget)
        return;
    tShapeProposal(pDoc, pTarget, pSegment, tIsListingSegment(pSegment));
    std::vector<tcNode*> apSourceTags, apTargetTags;
    CollectInlineTags(pSegment, apSourceTags);
    SyncInlineTags(pDoc, pTarget, apSourceTags, apTargetTags, true);
}
