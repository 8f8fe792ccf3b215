// Blanks in memory texts and queries: a memory keeps each seg's line breaks and padding as written
// (gettext memories end nearly every message with a line feed), a page wraps and indents its
// sentences; look-ups and the same pair go by the words, a run of blanks counting as one.
#include "engine/VRMemDoc.h"

#include "engine/VRMemDocIndex.h"
#include "tests/engine/MemDocFiles.h"

#include "varnak/include/tcDocument.h"
#include "varnak/include/tcNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(VRMemDocBlanks, AQueryCollapsesItsBlanksAsKeyTextsDo)
{
    const struct
    {
        const char* szQuery;
        const char* szKey;
    } kCases[] = {
        {"Saving to: %s\n", "Saving to: %s"},
        {"  Files copied.  Press a key.\t\r\n", "Files copied. Press a key."},
        {"Use the options\n      below.", "Use the options below."},
        // Element content writes a carriage return as a reference; a query may spell any blank so.
        {"Done.&#13;\nNext&#x9;one&#32;&#xD;", "Done. Next one"},
        {"First line<ph>&lt;br/&gt;</ph> second line.<ph>&lt;br/&gt;</ph>", "First line second line."},
        {" \t\n", ""},
        // Other references and other spaces are text.
        {"Tom&#38;Jerry, 10&#160;kg, 10\xC2\xA0kg", "Tom&#38;Jerry, 10&#160;kg, 10\xC2\xA0kg"},
        {"Half a reference &#13 and &#x;", "Half a reference &#13 and &#x;"},
        {"Plain words.", "Plain words."},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(CVRMemDocIndex::StripCodes(wxString::FromUTF8(c.szQuery)), wxString::FromUTF8(c.szKey)) << c.szQuery;
}

namespace
{
// A memory as po2tmx writes one from a gettext catalog: messages end with a line feed, some with a
// blank or a carriage return before it, some hold tabs or two blanks between sentences.
const char* const kszCatalogMemory =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<tmx version=\"1.4\"><header creationtool=\"po2tmx\" creationtoolversion=\"1\" segtype=\"sentence\" "
    "o-tmf=\"PO\" adminlang=\"en\" srclang=\"en\" datatype=\"PlainText\"/><body>\n"
    "<tu><tuv xml:lang=\"en\"><seg>Saving to: %s\n</seg></tuv>"
    "<tuv xml:lang=\"de\"><seg>Speichere nach: %s\n</seg></tuv></tu>\n"
    "<tu><tuv xml:lang=\"en\"><seg>Files copied.  Press a key to go on.\n</seg></tuv>"
    "<tuv xml:lang=\"de\"><seg>Dateien kopiert.  Eine Taste druecken.\n</seg></tuv></tu>\n"
    "<tu><tuv xml:lang=\"en\"><seg>Name:\t%s\n</seg></tuv><tuv xml:lang=\"de\"><seg>Name:\t%s\n</seg></tuv></tu>\n"
    "<tu><tuv xml:lang=\"en\"><seg>Could not open %s: \n</seg></tuv>"
    "<tuv xml:lang=\"de\"><seg>Konnte %s nicht oeffnen: \n</seg></tuv></tu>\n"
    "<tu><tuv xml:lang=\"en\"><seg>Done.&#13;\n</seg></tuv><tuv xml:lang=\"de\"><seg>Fertig.&#13;\n</seg></tuv></tu>\n"
    "<tu><tuv xml:lang=\"en\"><seg>  Use the options below to choose what the program does with the files.\n</seg>"
    "</tuv><tuv xml:lang=\"de\"><seg>  Waehlen Sie unten, was das Programm mit den Dateien macht.\n</seg></tuv></tu>\n"
    "</body></tmx>\n";
constexpr int kCatalogUnits = 6;

// Each message as a page holds it, and its translation as a translator confirms it there (XML
// content).
const struct
{
    const char* szPage;
    const char* szMemorySource; // as the memory holds it
    const char* szMemoryTarget;
    const char* szConfirmed;
} kMessages[] = {
    {"Saving to: %s", "Saving to: %s\n", "Speichere nach: %s\n", "Speichere nach: %s"},
    {"Files copied. Press a key to go on.", "Files copied.  Press a key to go on.\n",
     "Dateien kopiert.  Eine Taste druecken.\n", "Dateien kopiert. Eine Taste druecken."},
    {"Name: %s", "Name:\t%s\n", "Name:\t%s\n", "Name: %s"},
    {"Could not open %s:", "Could not open %s: \n", "Konnte %s nicht oeffnen: \n", "Konnte %s nicht oeffnen:"},
    {"Done.", "Done.&#13;\n", "Fertig.&#13;\n", "Fertig."},
    {"Use the options below to choose what\n      the program does with the files.",
     "  Use the options below to choose what the program does with the files.\n",
     "  Waehlen Sie unten, was das Programm mit den Dateien macht.\n",
     "Waehlen Sie unten, was das Programm mit den Dateien macht.\n    "},
};

int CountUnits(const tcNode* pNode)
{
    int n = pNode->GetElementName() == L"tu" ? 1 : 0;
    for (const tcNode* pChild : pNode->GetChildren())
        n += CountUnits(pChild);
    return n;
}

int CountUnits(const CVRMemDoc& memory)
{
    return CountUnits(memory.GetDocument()->GetDictionary());
}
} // namespace

// Loaded from the catalog's memory or built from its pairs, the memory gives each message of the
// page its translation as exact, as written; confirmed in the page's form, the pair is the one it
// holds already, and withdrawn in that form, the one it added goes.
TEST(VRMemDocBlanks, ACatalogsMessagesAreExactForThePagesSentences)
{
    TMXHandlerScope handler;
    const wxString sPath = ToWx(WriteHomeBytes("catalog.tmx", kszCatalogMemory));
    for (bool bLoaded : {true, false})
    {
        SCOPED_TRACE(bLoaded ? "loaded" : "added");
        CVRMemDoc memory(bLoaded ? sPath : wxString());
        if (!bLoaded)
            for (const auto& message : kMessages)
                memory.AddTranslation(wxString::FromUTF8(message.szMemorySource),
                                      wxString::FromUTF8(message.szMemoryTarget), "en", "de");
        memory.GetDocument()->ClearDirty();
        ASSERT_EQ(CountUnits(memory), kCatalogUnits);
        for (const auto& message : kMessages)
        {
            SCOPED_TRACE(message.szPage);
            // The best, as a pre-fill takes it: results come in text order.
            const std::vector<CVRMemDocMatch> aMatches =
                memory.LookupTranslations(wxString::FromUTF8(message.szPage), "en");
            const auto itBest = std::max_element(aMatches.begin(), aMatches.end(),
                                                 [](const auto& a, const auto& b) { return a.m_nScore < b.m_nScore; });
            ASSERT_NE(itBest, aMatches.end());
            EXPECT_EQ(itBest->m_nScore, 100);
            EXPECT_EQ(itBest->m_sTarget, wxString::FromUTF8(message.szMemoryTarget));

            memory.AddTranslation(wxString::FromUTF8(message.szPage), wxString::FromUTF8(message.szConfirmed), "en",
                                  "de");
            EXPECT_EQ(CountUnits(memory), kCatalogUnits);
            EXPECT_FALSE(memory.IsModified());
        }
        if (bLoaded)
            continue;
        // The units the memory added go when their pairs are withdrawn in the page's form.
        for (const auto& message : kMessages)
            memory.RemoveTranslation(wxString::FromUTF8(message.szPage), wxString::FromUTF8(message.szConfirmed), "en",
                                     "de");
        EXPECT_EQ(CountUnits(memory), 0);
        EXPECT_TRUE(memory.LookupTranslations("Saving to: %s", "en").empty());
        memory.GetDocument()->ClearDirty();
    }
}
