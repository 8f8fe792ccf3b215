/*
 * Turns converted XLIFF pages into what a reader sees and writes targets back to them.
 * tSegmentReading gathers the text of a segment recursively through AppendReading and trims it.
 * tSetSegmentTargets groups the offered segments of a file by trans-unit and parses one target per
 * unit. tPageAsRead normalises the character references of an HTML page, so that pages a browser
 * reads alike compare equal.
 */
#include "bench/PageSegments.h"

#include "engine/HTMLReferences.h"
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
        // Text nodes are taken as they are. Of the native codes, only newline and carriage return
        // leave a mark; every other code is skipped with all its content. Any other element is
        // read into recursively.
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
    // Blanks, line breaks and line-break marks are trimmed from both ends.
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
        // Climbs from the segment to its enclosing trans-unit; a segment outside any trans-unit
        // makes the whole call fail before anything is parsed.
        while (pUnit && pUnit->GetElement() != dtd.m_pTransUnitElement)
            pUnit = pUnit->GetParent();
        if (!pUnit)
            return false;
        // Segments of the same unit in a row share one target; a new entry begins only when the
        // unit changes.
        if (aTargets.empty() || aTargets.back().first != pUnit)
            aTargets.emplace_back(pUnit, wxString());
        const wxString sContent = fnContent(pSegment);
        // An mrk segment is wrapped in an mrk with its own mid; an unsegmented source is written
        // bare.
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

std::string tPageAsRead(const std::string& sPage)
{
    const wxString s = wxString::FromUTF8(sPage);
    wxString sOut;
    sOut.reserve(s.length());
    for (size_t i = 0; i < s.length(); ++i)
    {
        const wxUniChar c = s[i];
        if (c != L'&')
        {
            sOut += c;
            continue;
        }
        const size_t nSemi = s.find(L';', i);
        wxString sChars;
        size_t nLength = 0;
        // Only a ";" within 40 characters of the "&" closes a reference.
        if (nSemi != wxString::npos && nSemi - i <= 40)
        {
            const wxString sName = s.substr(i + 1, nSemi - i - 1);
            wxString sNumber;
            unsigned long nChar = 0;
            if (sName.StartsWith(L"#x", &sNumber) || sName.StartsWith(L"#X", &sNumber))
                sNumber.ToULong(&nChar, 16);
            else if (sName.StartsWith(L"#", &sNumber))
                sNumber.ToULong(&nChar, 10);
            else
                sChars = tHTMLNamedReference(sName);
            // A numeric value of 0, one above U+10FFFF or one that does not parse leaves sChars
            // empty.
            if (nChar != 0 && nChar <= 0x10FFFF)
                sChars = wxString(wxUniChar(tHTMLNumberedCharacter(static_cast<wxUint32>(nChar))));
            nLength = nSemi + 1 - i;
        }
        if (sChars.empty())
            nLength = tHTMLLegacyReferenceAt(s, i + 1, sChars) + 1;
        if (sChars.empty())
        {
            // A "&" that starts no reference is written as "&amp;": "a & b" becomes "a &amp; b".
            sOut += L"&amp;";
            continue;
        }
        if (sChars.find_first_of(L"\r\n") != wxString::npos)
        {
            // References that stand for line breaks are copied as written.
            sOut += s.substr(i, nLength);
            i += nLength - 1;
            continue;
        }
        // Characters that a reference produces are escaped again where needed: "&lt;" comes out as
        // "&lt;", while "&gt;" becomes ">".
        sChars.Replace(L"&", L"&amp;");
        sChars.Replace(L"<", L"&lt;");
        sOut += sChars;
        i += nLength - 1;
    }
    return sOut.utf8_string();
}
