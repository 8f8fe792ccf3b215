/*
 * Renders a converted segment model as compact text for tests to compare, and sets up a project
 * document for convertors to convert into and write translations from. Code renders one node and
 * Content renders a node's children, each calling the other. One map shared across the whole dump
 * numbers start codes in the order they are rendered. CConvertProject builds the document, the DTD
 * and the sentence rules in its constructor, and Convert and Output pass them to the convertor.
 */
#include "tests/engine/ConvertTestSupport.h"

#include "Shared/VRSRXDoc.h"
#include "engine/Convertor.h"
#include "engine/Convertor_segment.h"
#include "import/SRXImporter.h"
#include "varnak/include/tcDictionary.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcNode.h"

#include <map>

namespace
{
using StartNumbers = std::map<const CSegmentTUChild*, int>;

std::string Text(const wxString& s)
{
    std::string sOut;
    // Line feeds become a backslash and an n, so a text "a" line-feed "b" dumps as a\nb and the
    // whole dump stays on one line.
    for (char c : s.utf8_string())
        sOut += c == '\n' ? std::string("\\n") : std::string(1, c);
    return sOut;
}

// "NL" or "CR" for a line-break code, else empty.
std::string BreakName(const CSegmentTUChild& node)
{
    // A line break is a start code with no tag name and no style whose only child is a text run
    // holding a break marker; any other shape yields empty.
    if (node.Kind() != teSegmentKind::Start || !node.GetTagName().empty() || !node.GetStyleName().empty() ||
        node.GetChildren().size() != 1 || node.GetChildren()[0]->Kind() != teSegmentKind::Text)
        return std::string();
    const wxString& sText = static_cast<const CSegmentText&>(*node.GetChildren()[0]).GetText();
    return sText == L"<newline>" ? "NL" : sText == L"<carriagereturn>" ? "CR" : std::string();
}

std::string Code(const CSegmentTUChild& node, StartNumbers& numbers);

std::string Content(const CSegmentTUChild& node, StartNumbers& numbers)
{
    std::string s;
    for (const auto& pChild : node.GetChildren())
    {
        const std::string sBreak = BreakName(*pChild);
        // Inside content a break is bracketed, as [NL], while Code writes it bare at unit level.
        if (!sBreak.empty())
            s += "[" + sBreak + "]";
        else if (pChild->Kind() == teSegmentKind::Text)
            s += Text(static_cast<const CSegmentText&>(*pChild).GetText());
        else if (pChild->Kind() == teSegmentKind::Sub)
        {
            const std::string sStyle = pChild->GetStyleName().utf8_string();
            // A styled sub-flow prefixes its content with the style and a colon, e.g. {b:x}; an
            // unstyled one gives {x}.
            s += "{" + (sStyle.empty() ? std::string() : sStyle + ":") + Content(*pChild, numbers) + "}";
        }
        else
            s += Code(*pChild, numbers);
    }
    return s;
}

std::string Code(const CSegmentTUChild& node, StartNumbers& numbers)
{
    const std::string sBreak = BreakName(node);
    if (!sBreak.empty())
        return sBreak;
    switch (node.Kind())
    {
    case teSegmentKind::Text:
        return (node.IsPreformatted() ? "L(" : "T(") + Text(static_cast<const CSegmentText&>(node).GetText()) + ")";
    case teSegmentKind::Start:
    {
        // The number is taken before the content is rendered, so an outer start code is S1 and a
        // start code nested in it is S2.
        const int nNumber = static_cast<int>(numbers.size()) + 1;
        numbers[&node] = nNumber;
        std::string sHead;
        if (!node.GetTagName().empty() || !node.GetStyleName().empty())
            sHead = Text(node.GetTagName()) + "|" + node.GetStyleName().utf8_string() + "|";
        return (node.KeepsWhole() ? "K" : "S") + std::to_string(nNumber) + "(" + sHead + Content(node, numbers) + ")";
    }
    case teSegmentKind::End:
    {
        std::string s = "E(" + Content(node, numbers);
        const CSegmentStyle* pPartner = static_cast<const CSegmentStyle&>(node).GetPartner();
        // The partner gets a number only if it was rendered earlier. An end code rendered before
        // its start, or one with no partner, gets no =Sn suffix.
        if (pPartner && numbers.count(pPartner))
            s += (pPartner->KeepsWhole() ? "=K" : "=S") + std::to_string(numbers[pPartner]);
        return s + ")";
    }
    case teSegmentKind::Group:
        return "G(" + Content(node, numbers) + ")";
    case teSegmentKind::Sub:
        return "{" + Content(node, numbers) + "}";
    case teSegmentKind::Other:
        break;
    }
    // A node of kind Other renders as "?".
    return "?";
}

} // namespace

std::string DumpSegments(const CSegmentDoc& doc)
{
    // One map serves every unit, so start-code numbers keep counting across units instead of
    // restarting in each one.
    StartNumbers numbers;
    std::string s;
    for (int i = 0; i < doc.GetNumUnits(); ++i)
    {
        s += "U[";
        for (const auto& pChild : *doc.GetUnit(i))
            s += Code(*pChild, numbers);
        s += "]";
    }
    return s;
}

const char* const kSentenceBreakSRX = R"(<?xml version="1.0" encoding="UTF-8"?>
<srx xmlns="http://www.lisa.org/srx20" version="2.0"><header segmentsubflows="yes" cascade="no"/><body>
<languagerules><languagerule languagerulename="Default">
<rule break="yes"><beforebreak>[\.\?!]+</beforebreak><afterbreak>\s</afterbreak></rule>
</languagerule></languagerules>
<maprules><maprule maprulename="Default"><languagemap languagepattern=".*" languagerulename="Default"/></maprule></maprules>
</body></srx>
)";

CConvertProject::CConvertProject() : m_pDoc(std::make_unique<tcDocument>())
{
    Init_SRXImporter();
    m_pRoot = PrepareNewProjectDocument(m_pDoc.get());
    InitXLIFFDTD(m_pDoc.get(), m_dtd, false);
    // The rules are written to a file and loaded from it; "en" matches the source language that
    // Convert passes.
    m_pRules = std::make_unique<CVRSRXDoc>(WriteHomeFile("rules.srx", kSentenceBreakSRX));
    m_pRules->SetLanguage(L"en");
}

CConvertProject::~CConvertProject() = default;

tcNode* CConvertProject::Convert(tcConvertor& convertor, const wxString& sPath, bool* pbRead, CVRMemDoc* pMemory,
                                 int nThreshold)
{
    const bool bRead =
        convertor.Convert(&m_dtd, sPath, m_pRoot, m_pRules.get(), pMemory, L"en", L"de", nThreshold, nullptr);
    if (pbRead)
        *pbRead = bRead;
    tcNode* pBody = convertor.GetBodyNode();
    // The file element is the body's parent; the result is null when the convertor produced no
    // body.
    return pBody ? pBody->GetParent() : nullptr;
}

std::optional<std::string> CConvertProject::Output(tcConvertor& convertor, tcNode* pFile, const wxString& sLanguage)
{
    // The counter gives each call its own path, out/1 then out/2, so a later output never reads an
    // earlier one's bytes.
    const wxString sPath = WriteHomeFile("out/" + std::to_string(++m_nOutputs), std::string());
    if (!convertor.OutputTranslation(&m_dtd, sPath, sLanguage, pFile))
        return std::nullopt;
    return ReadBytes(sPath);
}
