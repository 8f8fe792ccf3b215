#include "engine/CodeIdentity.h"

#include "engine/InlineCodes.h"
#include "varnak/include/tcDTD.h"
#include "varnak/include/tcNode.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace
{
void AppendNative(const tcNode* pNode, wxString& s)
{
    for (const tcNode* pChild : pNode->GetChildren())
    {
        if (pChild->IsClass(NODE_TEXTNODE))
            s += static_cast<const tcText*>(pChild)->GetText();
        else if (pChild->IsClass(NODE_CDATA))
            s += static_cast<const tcCDATA*>(pChild)->GetText();
        else if (pChild->GetElementName() == L"sub")
            s += tSubFlowMark;
        else if (tIsNativeCode(pChild))
            AppendNative(pChild, s);
        else if (pChild->GetElementName() != L"note" && !tIsInlineCode(pChild))
            // Output writes it as text of its markup, escaped for element content: other markup than
            // the document's own, in the middle of a tag.
            s += tForeignMark;
    }
}

teCodeSide SideOf(const wxString& sName, const wxString& sPos)
{
    if (sName == L"bpt" || sName == L"bx")
        return teCodeSide::Open;
    if (sName == L"ept" || sName == L"ex")
        return teCodeSide::Close;
    if (sName == L"it")
    {
        switch (tItPosition(sPos))
        {
        case teItPosition::Open:
            return teCodeSide::Open;
        case teItPosition::Close:
            return teCodeSide::Close;
        case teItPosition::None:
            break;
        }
    }
    return teCodeSide::Alone;
}

const wchar_t* SideName(teCodeSide eSide)
{
    switch (eSide)
    {
    case teCodeSide::Open:
        return L"open";
    case teCodeSide::Close:
        return L"close";
    case teCodeSide::Alone:
        break;
    }
    return L"alone";
}
} // namespace

bool tIsSourceWrapMarkup(std::wstring_view sNative)
{
    if (sNative.find_first_of(L"\r\n") != sNative.npos && sNative.find_first_not_of(L" \t\r\n") == sNative.npos)
        return true;
    // The convertors' own names for a line break of the source (a memory file holds the break itself).
    const size_t nStart = sNative.find_first_not_of(L" \t");
    const size_t nStop = sNative.find_last_not_of(L" \t");
    if (nStart == sNative.npos)
        return false;
    const std::wstring_view sName = sNative.substr(nStart, nStop - nStart + 1);
    return sName == L"<newline>" || sName == L"<carriagereturn>";
}

wxString tCodeNative(const tcNode* pCode)
{
    wxString s;
    if (pCode)
        AppendNative(pCode, s);
    return s;
}

SCodeIdentity tCodeIdentity(const wxString& sName, const wxString& sPos, const wxString& sI, const wxString& sId,
                            const wxString& sRid, const wxString& sNative)
{
    SCodeIdentity code;
    code.sKind = sName;
    code.eSide = SideOf(sName, sPos);
    // A pair is known by "i" in memory files and by "id" in projects; bx and ex by "rid".
    if (sName == L"bpt" || sName == L"ept")
        code.sPair = sI.empty() ? sId : sI;
    else if (sName == L"bx" || sName == L"ex")
        code.sPair = sRid.empty() ? sId : sRid;
    code.sNative = sNative;
    code.bWrap = sName == L"ph" && tIsSourceWrapMarkup(std::wstring_view(sNative.wx_str(), sNative.length()));
    return code;
}

SCodeIdentity tCodeIdentity(const tcNode* pCode)
{
    if (!pCode || !tIsInlineCode(pCode))
        return SCodeIdentity();
    const auto value = [pCode](const wchar_t* szName) { return pCode->GetAttributeSByName(szName); };
    return tCodeIdentity(pCode->GetElementName(), value(L"pos"), value(L"i"), value(L"id"), value(L"rid"),
                         tCodeNative(pCode));
}

void tNumberPairs(std::vector<SCodeIdentity>& aCodes)
{
    // The numbers of the openings not closed yet, by pair value, the latest last.
    std::unordered_map<std::wstring, std::vector<int>> mapOpen;
    int nOpenings = 0;
    for (SCodeIdentity& code : aCodes)
    {
        // An it stands for one side of a pair whose other side lies outside the text.
        if (code.sKind == L"it" || code.eSide == teCodeSide::Alone)
            code.sPair.clear();
        else if (code.eSide == teCodeSide::Open)
        {
            mapOpen[code.sPair.ToStdWstring()].push_back(++nOpenings);
            code.sPair = wxString::Format(L"%d", nOpenings);
        }
        else
        {
            const auto it = mapOpen.find(code.sPair.ToStdWstring());
            if (it == mapOpen.end() || it->second.empty())
                code.sPair = L"-";
            else
            {
                code.sPair = wxString::Format(L"%d", it->second.back());
                it->second.pop_back();
            }
        }
    }
}

bool tSameCode(const SCodeIdentity& a, const SCodeIdentity& b, unsigned nParts)
{
    return (!(nParts & kCodeKind) || a.sKind == b.sKind) && (!(nParts & kCodeSide) || a.eSide == b.eSide) &&
           (!(nParts & kCodePairing) || a.sPair == b.sPair) && (!(nParts & kCodeNative) || a.sNative == b.sNative);
}

wxString tCodeKey(const SCodeIdentity& code, unsigned nParts)
{
    // Parts are separated by a character no name, number or XML text holds.
    constexpr wchar_t cApart = 0xFFFE;
    wxString sKey;
    if (nParts & kCodeKind)
        sKey << code.sKind;
    sKey << cApart;
    if (nParts & kCodeSide)
        sKey << SideName(code.eSide);
    sKey << cApart;
    if (nParts & kCodePairing)
        sKey << code.sPair;
    sKey << cApart;
    if (nParts & kCodeNative)
        sKey << code.sNative;
    return sKey;
}
