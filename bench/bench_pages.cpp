// Converts HTML pages the way a new project adds them (the shipped rules, English to German) and
// counts what a translator meets in the segments offered:
//
//     bench_pages [--srx FILE] [--out DIR] FILE...
//
// --out DIR keeps there the output of each page that does not come back as it was, named by the
// page's position and name; with BENCH_PAGES_XLIFF set in the environment, also each page's project
// file element (.xlf).
//
// - pages, pages_read, segments_offered;
// - sentence_ends_inside_at_line_break: a full stop, question or exclamation mark followed by a
//   line break of the source and a capital, inside one offered segment that is no listing's;
// - labels_cut_from_titles: offered segments that are only a number label ("8.", "A.1.",
//   "Chapter 8.", "Table 8.1."), cut off the title they number;
// - letterless_segments_offered: offered segments without a letter (blank, digits, punctuation);
// - alt_texts and alt_texts_offered: alt attributes holding a letter in the pages, and the offered
//   segments that are alt texts;
// - pre_blocks and pre_blocks_changed_on_output: the pages' pre elements, and those that output with
//   every target equal to its source does not give back byte for byte;
// - pages_written_as_read: pages whose output (every target equal to its source) reads as the page
//   itself, with "<br>" and "<br/>" as "<br />" allowed, and the page's encoding declared as UTF-8;
// both with references read as the characters they stand for in page and output alike
// (tPageAsRead), as a browser reads them.
// - segments_over_100_words and largest_segment_words, listings' segments left out;
// - segments_joining_blocks: offered segments with text on both sides of a block element's tag (a
//   heading's end and the text after it, two options of a list);
// - listing_segments: offered segments of text inside a pre element;
// - segments_with_reference_codes: offered segments holding a named reference ("&lsquo;") as a code;
// - cuts_inside_code_spans: segment breaks inside a code, kbd, samp, tt or var element, with its text
//   on both sides.

#include "bench/PageSegments.h"

#include "Shared/VRSRXDoc.h"
#include "engine/Convertor_html.h"
#include "engine/Convertor_segment.h"
#include "engine/InlineMarkup.h"
#include "engine/XLIFFDTD.h"
#include "import/SRXImporter.h"
#include "varnak/include/TextFailure.h"
#include "varnak/include/tTextEncoding.h"
#include "varnak/include/tcDictionary.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcNode.h"

#include <wx/string.h>

#include <unicode/uchar.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <locale>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace
{
wxString Path(const fs::path& path)
{
    return wxString(path.wstring());
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Print(const char* szName, double fValue)
{
    std::printf("%s: %g\n", szName, fValue);
}

std::string Replace(std::string s, const std::string& sFind, const std::string& sReplace)
{
    for (size_t n = s.find(sFind); n != std::string::npos; n = s.find(sFind, n + sReplace.size()))
        s.replace(n, sFind.size(), sReplace);
    return s;
}

std::wstring Trimmed(std::wstring s)
{
    const wchar_t* szBlank = L" \t\r\n\u00A0\u23CE";
    const size_t nFrom = s.find_first_not_of(szBlank);
    if (nFrom == std::wstring::npos)
        return std::wstring();
    return s.substr(nFrom, s.find_last_not_of(szBlank) + 1 - nFrom);
}

bool HasLetter(const std::wstring& s)
{
    return std::any_of(s.begin(), s.end(), [](wchar_t c) { return u_isalpha(static_cast<UChar32>(c)); });
}

// An attribute value's segment: inside a sub element that holds no comment.
bool InAttributeValue(const tcNode* pNode)
{
    for (const tcNode* p = pNode->GetParent(); p; p = p->GetParent())
        if (p->GetElement() && p->GetElement()->GetName() == L"sub")
            return !p->GenerateXML(false, false).StartsWith(L"<sub datatype=\"\" ctype=\"Comment\"");
    return false;
}

// The page's pre elements, found with a loop for the same reason.
std::vector<std::string> PreBlocks(const std::string& sPage)
{
    std::string sLower = sPage;
    std::transform(sLower.begin(), sLower.end(), sLower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    std::vector<std::string> as;
    for (size_t n = sLower.find("<pre"); n != std::string::npos; n = sLower.find("<pre", n + 1))
    {
        const char cAfter = n + 4 < sLower.size() ? sLower[n + 4] : '\0';
        if (cAfter != '>' && cAfter != ' ' && cAfter != '\t' && cAfter != '\n' && cAfter != '\r')
            continue;
        const size_t nEnd = sLower.find("</pre>", n);
        if (nEnd == std::string::npos)
            break;
        as.push_back(sPage.substr(n, nEnd + 6 - n));
        n = nEnd;
    }
    return as;
}

// The element a code's markup opens or closes, in lower case ("<h3 id=x>" and "</h3>" give "h3"),
// with bEnd for a closing one; empty for anything else.
std::wstring CodeElement(const wxString& sCode, bool& bEnd)
{
    bEnd = sCode.StartsWith(L"</");
    size_t i = bEnd ? 2 : 1;
    if (!sCode.StartsWith(L"<"))
        return std::wstring();
    std::wstring sName;
    for (; i < sCode.length() && std::iswalnum(static_cast<wint_t>(sCode[i])); ++i)
        sName += static_cast<wchar_t>(std::towlower(static_cast<wint_t>(sCode[i])));
    return sName;
}

// What a browser lays out as a block.
bool IsBlock(const std::wstring& sName)
{
    static const std::set<std::wstring> asBlocks = {
        L"address",  L"article", L"aside", L"blockquote", L"body",   L"caption",  L"center",     L"dd",      L"details",
        L"dialog",   L"dir",     L"div",   L"dl",         L"dt",     L"fieldset", L"figcaption", L"figure",  L"footer",
        L"form",     L"h1",      L"h2",    L"h3",         L"h4",     L"h5",       L"h6",         L"head",    L"header",
        L"hgroup",   L"hr",      L"html",  L"legend",     L"li",     L"main",     L"menu",       L"nav",     L"ol",
        L"optgroup", L"option",  L"p",     L"pre",        L"search", L"section",  L"select",     L"summary", L"table",
        L"tbody",    L"td",      L"tfoot", L"th",         L"thead",  L"title",    L"tr",         L"ul"};
    return asBlocks.count(sName) > 0;
}

bool IsCodeSpan(const std::wstring& sName)
{
    return sName == L"code" || sName == L"kbd" || sName == L"samp" || sName == L"tt" || sName == L"var";
}

bool IsNamedReference(const wxString& sCode)
{
    if (sCode.length() < 3 || sCode[0] != L'&' || sCode.Last() != L';' || !std::iswalpha(sCode[1]))
        return false;
    return std::all_of(sCode.begin() + 1, sCode.end() - 1, [](wxUniChar c) { return std::iswalnum(c.GetValue()); });
}

// What the walk over a page's units finds in its offered segments.
struct SegmentFacts
{
    int nJoiningBlocks = 0;
    int nListing = 0;
    int nWithReferenceCodes = 0;
    int nCodeSpanCuts = 0;
    std::set<const tcNode*> apListing;
};

// Walks the units of a converted page in document order, their codes telling which elements are
// open where each offered segment's text stands.
class SegmentWalk
{
public:
    SegmentWalk(const std::string& sFile, const std::set<const tcNode*>& apOffered, SegmentFacts& facts)
        : m_sFile(sFile), m_apOffered(apOffered), m_facts(facts)
    {
    }

    void Unit(const tcNode* pContent)
    {
        m_abCodeSpans.clear();
        m_bUnitHadSegment = false;
        if (m_apOffered.count(pContent))
            Segment(pContent);
        else
            Walk(pContent);
    }

private:
    void Segment(const tcNode* pSegment)
    {
        // A span that opens right where a sentence starts is no cut: its text must lie on both sides.
        if (m_bUnitHadSegment && std::find(m_abCodeSpans.begin(), m_abCodeSpans.end(), true) != m_abCodeSpans.end())
        {
            ++m_facts.nCodeSpanCuts;
            std::fprintf(stderr, "%s: cut inside a code span before: %s\n", m_sFile.c_str(),
                         tSegmentReading(pSegment).utf8_string().c_str());
        }
        m_bUnitHadSegment = true;
        m_pSegment = pSegment;
        m_bLetter = m_bBlockAfterLetter = m_bJoined = m_bReference = m_bListing = false;
        Walk(pSegment);
        m_facts.nJoiningBlocks += m_bJoined ? 1 : 0;
        m_facts.nWithReferenceCodes += m_bReference ? 1 : 0;
        if (m_bListing)
        {
            ++m_facts.nListing;
            m_facts.apListing.insert(pSegment);
        }
        m_pSegment = nullptr;
    }

    void Walk(const tcNode* pNode)
    {
        for (const tcNode* pChild : pNode->GetChildren())
        {
            if (pChild->IsClass(NODE_TEXTNODE))
                Text(static_cast<const tcText*>(pChild)->GetText());
            else if (tIsNativeCode(pChild))
                Code(tCodeText(pChild));
            else if (m_apOffered.count(pChild) && !m_pSegment)
                Segment(pChild);
            else
                Walk(pChild);
        }
    }

    void Text(const wxString& sText)
    {
        if (!HasLetter(sText.ToStdWstring()))
            return;
        m_abCodeSpans.assign(m_abCodeSpans.size(), true);
        if (!m_pSegment)
            return;
        m_bJoined = m_bJoined || m_bBlockAfterLetter;
        m_bLetter = true;
        m_bListing = m_bListing || m_nPre > 0;
    }

    void Code(const wxString& sCode)
    {
        bool bEnd = false;
        const std::wstring sName = CodeElement(sCode, bEnd);
        if (sName == L"pre")
            m_nPre = std::max(0, m_nPre + (bEnd ? -1 : 1));
        if (IsCodeSpan(sName) && !bEnd)
            m_abCodeSpans.push_back(false);
        else if (IsCodeSpan(sName) && !m_abCodeSpans.empty())
            m_abCodeSpans.pop_back();
        if (!m_pSegment)
            return;
        if (IsBlock(sName) && m_bLetter)
            m_bBlockAfterLetter = true;
        if (IsNamedReference(sCode))
            m_bReference = true;
    }

    const std::string m_sFile;
    const std::set<const tcNode*>& m_apOffered;
    SegmentFacts& m_facts;
    int m_nPre = 0;
    // The code spans open in the unit, each with whether text stood in it yet.
    std::vector<bool> m_abCodeSpans;
    bool m_bUnitHadSegment = false;
    const tcNode* m_pSegment = nullptr;
    bool m_bLetter = false;
    bool m_bBlockAfterLetter = false;
    bool m_bJoined = false;
    bool m_bReference = false;
    bool m_bListing = false;
};

struct Counts
{
    int nPages = 0;
    int nRead = 0;
    int nSegments = 0;
    int nSentenceEndsInside = 0;
    int nLabelsCut = 0;
    int nLetterless = 0;
    int nAltTexts = 0;
    int nAltTextsOffered = 0;
    int nPreBlocks = 0;
    int nPreBlocksChanged = 0;
    int nAsRead = 0;
    int nOver100Words = 0;
    int nLargest = 0;
    SegmentFacts facts;
};

void CountPage(const fs::path& file, const fs::path& work, const fs::path& out, CVRSRXDoc& rules, Counts& counts)
{
    static const std::wregex sentenceEnd(L"[.?!][\"')\\]]*[ \\t]*\u23CE[ \\t\u23CE]*[A-Z]");
    static const std::wregex label(
        L"(?:(?:Chapter|Appendix|Part|Section|Table|Figure|Example)\\s+)?(?:\\d+|[A-Z])(?:\\.\\d+)*\\.");
    static const std::regex alt("\\salt\\s*=\\s*(\"[^\"]*\"|'[^']*')", std::regex::icase);

    ++counts.nPages;
    const std::string sPage = ReadFile(file);
    for (auto it = std::sregex_iterator(sPage.begin(), sPage.end(), alt); it != std::sregex_iterator(); ++it)
        if (HasLetter(wxString::FromUTF8((*it)[1].str()).ToStdWstring()))
            ++counts.nAltTexts;

    tcDocument doc;
    doc.CreateDoc(L"bench");
    tcDictionary* pRoot = PrepareNewProjectDocument(&doc);
    SXLIFFDTD dtd;
    InitXLIFFDTD(&doc, dtd, false);
    auto pConvertor = AllocateConvertor_HTML(&doc, L"en");
    if (!pConvertor->Convert(&dtd, Path(fs::absolute(file)), pRoot, &rules, nullptr, L"en", L"de", -1, nullptr))
    {
        std::fprintf(stderr, "%s: not read\n", file.string().c_str());
        return;
    }
    ++counts.nRead;
    tcNode* pFile = pConvertor->GetBodyNode() ? pConvertor->GetBodyNode()->GetParent() : nullptr;
    if (!pFile)
        return;
    if (std::getenv("BENCH_PAGES_XLIFF"))
        std::ofstream(out / (std::to_string(counts.nPages) + "-" + file.filename().string() + ".xlf"), std::ios::binary)
            << pFile->GenerateXML(true, true).utf8_string();
    const std::vector<tcNode*> apSegments = CollectUnitSegments(dtd, pFile, true);
    {
        const std::set<const tcNode*> apOffered(apSegments.begin(), apSegments.end());
        counts.facts.apListing.clear();
        SegmentWalk walk(file.string(), apOffered, counts.facts);
        std::vector<tcNode*> apUnits;
        pFile->FindDescendantsOfElementType(dtd.m_pTransUnitElement->GetID(), apUnits);
        for (const tcNode* pUnit : apUnits)
        {
            // A unit offered unsegmented is read in its source, any other in its segments.
            const tcNode* pContent = pUnit->FindChildElementInChildNodes(dtd.m_pSourceElement);
            if (!apOffered.count(pContent) && pUnit->FindChildElementInChildNodes(dtd.m_pSegSourceElement))
                pContent = pUnit->FindChildElementInChildNodes(dtd.m_pSegSourceElement);
            if (pContent)
                walk.Unit(pContent);
        }
    }
    for (const tcNode* pSegment : apSegments)
    {
        ++counts.nSegments;
        const std::wstring sText = Trimmed(tSegmentReading(pSegment).ToStdWstring());
        const int nInside = static_cast<int>(
            std::distance(std::wsregex_iterator(sText.begin(), sText.end(), sentenceEnd), std::wsregex_iterator()));
        const bool bListing = counts.facts.apListing.count(pSegment) > 0;
        if (nInside > 0 && !bListing)
        {
            std::fprintf(stderr, "%s: sentence end inside: %s\n", file.string().c_str(),
                         wxString(sText).utf8_string().c_str());
            counts.nSentenceEndsInside += nInside;
        }
        if (std::regex_match(sText, label))
            ++counts.nLabelsCut;
        if (!HasLetter(sText))
            ++counts.nLetterless;
        if (InAttributeValue(pSegment))
            ++counts.nAltTextsOffered;
        std::wstring sWords = sText;
        std::replace(sWords.begin(), sWords.end(), L'\u23CE', L' ');
        const int nWords = CountWords(wxString(sWords));
        if (bListing)
            continue;
        counts.nOver100Words += nWords > 100 ? 1 : 0;
        counts.nLargest = std::max(counts.nLargest, nWords);
    }

    tSetSegmentTargets(dtd, doc, pFile, L"de", [](const tcNode* pSegment) { return pSegment->GenerateXMLChildren(); });
    const fs::path output = work / "page.out";
    if (!pConvertor->OutputTranslation(&dtd, Path(output), L"de", pFile))
    {
        std::fprintf(stderr, "%s: not written\n", file.string().c_str());
        return;
    }
    const std::string sOutput = tPageAsRead(ReadFile(output));
    // The page as read, declaring the encoding output writes.
    const std::string sDecoded = tPageAsRead(
        tDeclareUTF8(wxString(tDecodeDeclaredText(sPage, teDeclarations::HTML)), teDeclarations::HTML).utf8_string());
    if (sOutput == sDecoded || sOutput == Replace(Replace(sDecoded, "<br>", "<br />"), "<br/>", "<br />"))
        ++counts.nAsRead;
    else
    {
        std::fprintf(stderr, "%s: output differs from the page\n", file.string().c_str());
        if (!out.empty())
            std::ofstream(out / (std::to_string(counts.nPages) + "-" + file.filename().string()), std::ios::binary)
                << ReadFile(output);
    }
    const std::vector<std::string> asBefore = PreBlocks(sDecoded);
    const std::vector<std::string> asAfter = PreBlocks(sOutput);
    counts.nPreBlocks += static_cast<int>(asBefore.size());
    for (size_t i = 0; i < asBefore.size(); ++i)
        counts.nPreBlocksChanged += i >= asAfter.size() || asAfter[i] != asBefore[i] ? 1 : 0;
}
} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_CTYPE, "C.UTF-8");
    std::locale::global(std::locale("C.UTF-8"));
    fs::path srx;
    fs::path out;
    std::vector<fs::path> aFiles;
    for (int i = 1; i < argc; ++i)
    {
        const std::string sArg = argv[i];
        if (sArg == "--srx" && i + 1 < argc)
            srx = argv[++i];
        else if (sArg == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (sArg.rfind("--", 0) == 0)
        {
            std::fprintf(stderr, "usage: bench_pages [--srx FILE] [--out DIR] FILE...\n");
            return 2;
        }
        else
            aFiles.emplace_back(sArg);
    }
    if (srx.empty())
        srx = fs::canonical("/proc/self/exe").parent_path().parent_path() / "Data" / "Default.srx";

    Init_SRXImporter();
    const fs::path work = fs::temp_directory_path() / ("bench_pages_" + std::to_string(getpid()));
    fs::create_directories(work);
    if (!out.empty())
        fs::create_directories(out);
    Counts counts;
    bool bOK = true;
    try
    {
        CVRSRXDoc rules(Path(srx));
        rules.SetLanguage(L"en");
        for (const fs::path& file : aFiles)
            CountPage(file, work, out, rules, counts);
    }
    catch (const TextFailure& e)
    {
        std::fprintf(stderr, "%s\n", e.GetText().utf8_str().data());
        bOK = false;
    }
    fs::remove_all(work);
    Print("pages", counts.nPages);
    Print("pages_read", counts.nRead);
    Print("segments_offered", counts.nSegments);
    Print("sentence_ends_inside_at_line_break", counts.nSentenceEndsInside);
    Print("labels_cut_from_titles", counts.nLabelsCut);
    Print("letterless_segments_offered", counts.nLetterless);
    Print("alt_texts", counts.nAltTexts);
    Print("alt_texts_offered", counts.nAltTextsOffered);
    Print("pre_blocks", counts.nPreBlocks);
    Print("pre_blocks_changed_on_output", counts.nPreBlocksChanged);
    Print("pages_written_as_read", counts.nAsRead);
    Print("segments_over_100_words", counts.nOver100Words);
    Print("largest_segment_words", counts.nLargest);
    Print("segments_joining_blocks", counts.facts.nJoiningBlocks);
    Print("listing_segments", counts.facts.nListing);
    Print("segments_with_reference_codes", counts.facts.nWithReferenceCodes);
    Print("cuts_inside_code_spans", counts.facts.nCodeSpanCuts);
    return bOK ? 0 : 1;
}
