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
//   line break of the source and a capital, inside one offered segment;
// - labels_cut_from_titles: offered segments that are only a number label ("8.", "A.1.",
//   "Chapter 8.", "Table 8.1."), cut off the title they number;
// - letterless_segments_offered: offered segments without a letter (blank, digits, punctuation);
// - alt_texts and alt_texts_offered: alt attributes holding a letter in the pages, and the offered
//   segments that are alt texts;
// - pre_blocks and pre_blocks_changed_on_output: the pages' pre elements, and those that output with
//   every target equal to its source does not give back byte for byte;
// - pages_written_as_read: pages whose output (every target equal to its source) is the page itself,
//   with "<br>" and "<br/>" as "<br />" allowed;
// both with "&quot;", "&apos;" and character references as the characters they stand for, as output
// writes them.
// - segments_over_100_words and largest_segment_words.

#include "bench/PageSegments.h"

#include "Shared/VRSRXDoc.h"
#include "engine/Convertor_html.h"
#include "engine/Convertor_segment.h"
#include "engine/InlineMarkup.h"
#include "engine/XLIFFDTD.h"
#include "import/SRXImporter.h"
#include "varnak/include/TextFailure.h"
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
#include <filesystem>
#include <fstream>
#include <iterator>
#include <locale>
#include <regex>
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

// The page with the references that output documentedly writes as characters ("&quot;", "&apos;",
// character references other than those of "&", "<", ">" and line breaks) decoded.
std::string WithDocumentedReferencesDecoded(const std::string& sPage)
{
    static const std::regex reference("&(?:quot|apos|#([0-9]+)|#[xX]([0-9a-fA-F]+));");
    std::string sOut;
    size_t nFrom = 0;
    for (auto it = std::sregex_iterator(sPage.begin(), sPage.end(), reference); it != std::sregex_iterator(); ++it)
    {
        const std::smatch& m = *it;
        sOut += sPage.substr(nFrom, static_cast<size_t>(m.position()) - nFrom);
        nFrom = static_cast<size_t>(m.position() + m.length());
        unsigned long nChar = m.str() == "&quot;" ? '"' : m.str() == "&apos;" ? '\'' : 0;
        if (m[1].matched)
            nChar = std::stoul(m[1].str());
        else if (m[2].matched)
            nChar = std::stoul(m[2].str(), nullptr, 16);
        if (nChar == '&' || nChar == '<' || nChar == '>' || nChar == '\n' || nChar == '\r' || nChar == 0 ||
            nChar > 0x10FFFF)
            sOut += m.str();
        else
            sOut += wxString(wxUniChar(static_cast<wxUint32>(nChar))).utf8_string();
    }
    return sOut + sPage.substr(nFrom);
}

std::vector<std::string> PreBlocks(const std::string& sPage)
{
    static const std::regex pre("<pre[\\s>][\\s\\S]*?</pre>", std::regex::icase);
    std::vector<std::string> as;
    for (auto it = std::sregex_iterator(sPage.begin(), sPage.end(), pre); it != std::sregex_iterator(); ++it)
        as.push_back(it->str());
    return as;
}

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
    for (const tcNode* pSegment : CollectUnitSegments(dtd, pFile, true))
    {
        ++counts.nSegments;
        const std::wstring sText = Trimmed(tSegmentReading(pSegment).ToStdWstring());
        const int nInside = static_cast<int>(
            std::distance(std::wsregex_iterator(sText.begin(), sText.end(), sentenceEnd), std::wsregex_iterator()));
        if (nInside > 0)
            std::fprintf(stderr, "%s: sentence end inside: %s\n", file.string().c_str(),
                         wxString(sText).utf8_string().c_str());
        counts.nSentenceEndsInside += nInside;
        if (std::regex_match(sText, label))
            ++counts.nLabelsCut;
        if (!HasLetter(sText))
            ++counts.nLetterless;
        if (InAttributeValue(pSegment))
            ++counts.nAltTextsOffered;
        std::wstring sWords = sText;
        std::replace(sWords.begin(), sWords.end(), L'\u23CE', L' ');
        const int nWords = CountWords(wxString(sWords));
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
    const std::string sOutput = ReadFile(output);
    const std::string sDecoded = WithDocumentedReferencesDecoded(sPage);
    if (sOutput == sDecoded || sOutput == Replace(Replace(sDecoded, "<br>", "<br />"), "<br/>", "<br />"))
        ++counts.nAsRead;
    else
    {
        std::fprintf(stderr, "%s: output differs from the page\n", file.string().c_str());
        if (!out.empty())
            std::ofstream(out / (std::to_string(counts.nPages) + "-" + file.filename().string()), std::ios::binary)
                << sOutput;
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
    return bOK ? 0 : 1;
}
