/*
 * Writes generated benchmark inputs from fake English and German text: an HTML document, a plain
 * text and a TMX memory. Sentence builds each sentence; the two document writers return their
 * sentences in order. WriteMemory takes those sentences so that some of its units match or nearly
 * match the document. All randomness comes from std::rand.
 */
#include "bench/GeneratedInputs.h"

#include "Shared/AppUtils_sharedTestText.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace
{
// A sentence that the rules end where it ends: its last word is too long to be taken for an
// abbreviation.
wxString Sentence()
{
    wxString sLast;
    // Draws words until one has at least seven characters.
    while (sLast.length() < 7)
        sLast = tGenFakeWord(L"en");
    return tGenFakeSentence(3, 13, true, L"en") + L" " + sLast + L".";
}
} // namespace

std::vector<wxString> WriteDocument(const std::filesystem::path& path, int nSentences)
{
    std::vector<wxString> asSentences;
    wxString sDoc = L"<html><body>\n";
    while (static_cast<int>(asSentences.size()) < nSentences)
    {
        sDoc += L"<p>";
        // One to four sentences per paragraph, fewer if the total is reached first.
        const int nInParagraph = 1 + std::rand() % 4;
        for (int i = 0; i < nInParagraph && static_cast<int>(asSentences.size()) < nSentences; ++i)
        {
            const wxString sSentence = Sentence();
            asSentences.push_back(sSentence);
            if (i > 0)
                sDoc += L" ";
            // About one sentence in eight gets a bold word in front of it.
            if (std::rand() % 8 == 0)
            {
                // Capitalised: the rules break only before a capital.
                wxString sWord = tGenFakeWord(L"en");
                sWord = sWord.Left(1).Upper() + sWord.Mid(1);
                sDoc += L"<b>" + sWord + L"</b> ";
            }
            sDoc += sSentence;
        }
        sDoc += L"</p>\n";
    }
    sDoc += L"</body></html>\n";
    std::ofstream(path, std::ios::binary) << sDoc.utf8_string();
    return asSentences;
}

std::vector<wxString> WriteTextDocument(const std::filesystem::path& path, int nSentences)
{
    std::vector<wxString> asSentences;
    wxString sText;
    for (int i = 0; i < nSentences; ++i)
    {
        asSentences.push_back(Sentence());
        sText += asSentences.back();
        // Separators by index: even i gets a blank, i 9, 19, … get an empty line, other odd i a
        // newline. So sentences 0 and 1 share a line, and after sentence 9 the fifth line ends
        // with an empty line.
        sText += i % 2 == 0 ? L" " : (i % 10 == 9 ? L"\n\n" : L"\n");
    }
    std::ofstream(path, std::ios::binary) << sText.utf8_string();
    return asSentences;
}

void WriteMemory(const std::filesystem::path& path, const std::vector<wxString>& asSentences, int nUnits,
                 const wxString& sSourceLang, const wxString& sTargetLang)
{
    const std::string sSourceLanguage = sSourceLang.utf8_string();
    const std::string sTargetLanguage = sTargetLang.utf8_string();
    std::ofstream out(path, std::ios::binary);
    // srclang in the header is the source language passed in.
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><tmx version=\"1.4\"><header creationtool=\"bench_project\" "
           "creationtoolversion=\"1\" segtype=\"sentence\" o-tmf=\"none\" adminlang=\"en\" srclang=\""
        << sSourceLanguage << "\" datatype=\"plaintext\"/><body>\n";
    for (int i = 0; i < nUnits; ++i)
    {
        wxString sSource;
        // Cycles through kinds by index: 0 copies a known sentence, 1 swaps its first word, 2 to 4
        // write a new sentence. So 40% of units relate to the document.
        const int nKind = i % 5;
        // asSentences must not be empty, since the modulo divides by its size.
        const wxString& sKnown = asSentences[static_cast<size_t>(std::rand()) % asSentences.size()];
        if (nKind == 0)
            sSource = sKnown;
        else if (nKind == 1)
            sSource = tGenFakeWord(L"en") + sKnown.Mid(static_cast<size_t>(sKnown.Find(L' ')));
        else
            sSource = Sentence();
        const wxString sTarget = tGenFakeSentence(4, 14, true, L"de") + L".";
        out << "<tu><tuv xml:lang=\"" << sSourceLanguage << "\"><seg>" << sSource.utf8_string()
            << "</seg></tuv><tuv xml:lang=\"" << sTargetLanguage << "\"><seg>" << sTarget.utf8_string()
            << "</seg></tuv></tu>\n";
    }
    out << "</body></tmx>\n";
}
