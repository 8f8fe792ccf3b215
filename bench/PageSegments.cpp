#include "bench/PageSegments.h"

#include "engine/InlineCodes.h"
#include "engine/XLIFFDTD.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcNode.h"

#include <utility>
#include <vector>

namespace
{
void AppendReading(const tcNode* pNode, wxString& sOut)
{
    for (const tcNode* pChild : pNode->GetChildren())
    {
        if (pChild->IsClass(NODE_TEXTNODE))
            sOut += static_cast<const tcText*>(pChild)->GetText();
        else if (tIsNativeCode(pChild))
        {
            const wxString sCode = pChild->GenerateXMLChildren(false, false);
            if (sCode == L"<newline>" || sCode == L"<carriagereturn>")
                sOut += wxUniChar(0x23CE);
        }
        else
            AppendReading(pChild, sOut);
    }
}
} // namespace

wxString tSegmentReading(const tcNode* pSegment)
{
    wxString s;
    AppendReading(pSegment, s);
    const wxString sTrimmed = wxString(L" \t\r\n") + wxUniChar(0x23CE);
    while (!s.empty() && sTrimmed.Find(s[0]) != wxNOT_FOUND)
        s.erase(0, 1);
    while (!s.empty() && sTrimmed.Find(s.Last()) != wxNOT_FOUND)
        s.RemoveLast();
    return s;
}

bool tSetSegmentTargets(const SXLIFFDTD& dtd, tcDocument& doc, tcNode* pFile, const wxString& sLanguage,
                        const std::function<wxString(const tcNode*)>& fnContent)
{
    std::vector<std::pair<tcNode*, wxString>> aTargets;
    for (const tcNode* pSegment : CollectUnitSegments(dtd, pFile, true))
    {
        tcNode* pUnit = pSegment->GetParent();
        while (pUnit && pUnit->GetElement() != dtd.m_pTransUnitElement)
            pUnit = pUnit->GetParent();
        if (!pUnit)
            return false;
        if (aTargets.empty() || aTargets.back().first != pUnit)
            aTargets.emplace_back(pUnit, wxString());
        const wxString sContent = fnContent(pSegment);
        if (pSegment->GetElement() == dtd.m_pMrkElement)
            aTargets.back().second += L"<mrk mtype=\"seg\" mid=\"" +
                                      pSegment->GetAttributeRawAsString(dtd.m_pMrkMidAttr) + L"\">" + sContent +
                                      L"</mrk>";
        else
            aTargets.back().second += sContent;
    }
    bool bParsed = true;
    for (const auto& [pUnit, sTarget] : aTargets)
        bParsed = pUnit->ParseXML(pUnit->GenerateXMLChildren() + L"<target xml:lang=\"" + sLanguage + L"\">" + sTarget +
                                      L"</target>",
                                  &doc) &&
                  bParsed;
    return bParsed;
}
