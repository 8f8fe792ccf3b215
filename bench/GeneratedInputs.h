#pragma once

#include <wx/string.h>

#include <filesystem>
#include <vector>

// Source documents and memories that benchmarks generate (std::rand, so seed it for repeatable
// files).

// An HTML document of nSentences English sentences, one to four to a paragraph, some words in
// bold; returns the sentences.
std::vector<wxString> WriteDocument(const std::filesystem::path& path, int nSentences);

// A plain text of nSentences English sentences, two to a line, an empty line after every fifth
// line; returns the sentences. A text document is one unit, however long.
std::vector<wxString> WriteTextDocument(const std::filesystem::path& path, int nSentences);

// A TMX file of nUnits units: a fifth of them sentences of asSentences, a fifth those with the first
// word changed, the rest unrelated. asSentences must not be empty.
void WriteMemory(const std::filesystem::path& path, const std::vector<wxString>& asSentences, int nUnits,
                 const wxString& sSourceLanguage, const wxString& sTargetLanguage);
