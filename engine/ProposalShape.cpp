#include "engine/ProposalShape.h"

#include "engine/InlineMarkup.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcNode.h"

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
template <typename Visit> void VisitOutsideCodes(tcNode* pNode, Visit&& visit)
{
    // Children may be replaced by the visit: the list is taken first.
    const std::vector<tcNode*> apChildren = pNode->GetChildren();
    for (tcNode* pChild : apChildren)
    {
        if (IsText(pChild) || pChild->IsClass(NODE_CDATA) || tIsNativeCode(pChild))
            visit(pChild);
        else if (pChild->IsElementNode())
            VisitOutsideCodes(pChild, visit);
    }
}

// The source's line ends in order, each as the codes that write it (a carriage return code and the
// line feed code right after it are one line end).
std::vector<std::vector<const tcNode*>> SourceLineEnds(const tcNode* pSegment)
{
    std::vector<const tcNode*> apCodes;
    VisitOutsideCodes(const_cast<tcNode*>(pSegment),
                      [&](tcNode* pNode)
                      {
                          if (tIsNativeCode(pNode) && BreakOf(pNode) != teBreak::None)
                              apCodes.push_back(pNode);
                      });
    std::vector<std::vector<const tcNode*>> aEnds;
    for (size_t i = 0; i < apCodes.size(); ++i)
    {
        const tcNode* pCode = apCodes[i];
        std::vector<const tcNode*> apEnd{pCode};
        const bool bPair = BreakOf(pCode) == teBreak::Return && i + 1 < apCodes.size() &&
                           BreakOf(apCodes[i + 1]) == teBreak::Feed &&
                           pCode->GetParent() == apCodes[i + 1]->GetParent() &&
                           apCodes[i + 1]->FindOurIndex() == pCode->FindOurIndex() + 1;
        if (bPair)
            apEnd.push_back(apCodes[++i]);
        aEnds.push_back(apEnd);
    }
    return aEnds;
}

tcNode* CopyOf(tcDocument* pDoc, const tcNode* pSource)
{
    tcNode* pCopy = pSource->GetDTD() == pDoc->GetDTD() ? pDoc->AllocateElementByID(pSource->GetElementTypeID())
                                                        : pDoc->AllocateElementByName(pSource->GetElementName());
    if (!pCopy)
        return nullptr;
    tcCloneContext context(pDoc, pSource->GetDoc());
    context.bMergeDTDs = pSource->GetDoc() != pDoc;
    pCopy->CloneTree(pSource, &context);
    return pCopy;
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

// Gives each line break in pTarget's text the source's line-end codes of its rank; the target's own
// line-break codes hold their ranks. A line break beyond the source's last becomes a blank.
void LineBreaksToSourceCodes(tcDocument* pDoc, tcNode* pTarget, const tcNode* pSegment)
{
    const std::vector<std::vector<const tcNode*>> aEnds = SourceLineEnds(pSegment);
    size_t nRank = 0;
    bool bAfterReturnCode = false;
    VisitOutsideCodes(pTarget,
                      [&](tcNode* pNode)
                      {
                          if (tIsNativeCode(pNode))
                          {
                              // A line feed code right after a carriage return code ends the same line.
                              const teBreak eBreak = BreakOf(pNode);
                              if (eBreak != teBreak::None && !(eBreak == teBreak::Feed && bAfterReturnCode))
                                  ++nRank;
                              bAfterReturnCode = eBreak == teBreak::Return;
                              return;
                          }
                          bAfterReturnCode = false;
                          if (!IsText(pNode))
                              return;
                          auto* pText = static_cast<tcText*>(pNode);
                          const wxString sText = pText->GetText();
                          if (!sText.Contains(L"\n") && !sText.Contains(L"\r"))
                              return;
                          tcNode* pParent = pNode->GetParent();
                          int nAt = pNode->FindOurIndex();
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
                                  if (tcNode* pCopy = CopyOf(pDoc, pCode))
                                      pParent->InsertChild(pCopy, nAt++);
                              ++nRank;
                          }
                          flush();
                          pDoc->DeleteTreeFromMem(pNode);
                      });
}

void ReadListing(const tcNode* pNode, wxString& sOut)
{
    for (const tcNode* pChild : pNode->GetChildren())
    {
        if (IsText(pChild))
            sOut += static_cast<const tcText*>(pChild)->GetText();
        else if (pChild->IsClass(NODE_CDATA))
            sOut += static_cast<const tcCDATA*>(pChild)->GetText();
        else if (tIsNativeCode(pChild))
        {
            switch (BreakOf(pChild))
            {
            case teBreak::Feed:
                sOut += L'\n';
                break;
            case teBreak::Return:
                sOut += L'\r';
                break;
            case teBreak::Both:
                sOut += L"\r\n";
                break;
            case teBreak::None:
                break;
            }
        }
        else if (pChild->IsElementNode())
            ReadListing(pChild, sOut);
    }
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
    if (pSegment)
        ReadListing(pSegment, sText);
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
