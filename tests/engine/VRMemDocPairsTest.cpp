// Confirmations and their withdrawal in a memory loaded from a file: the memory takes back only what
// it added, only while no other project holds it, and knows one pair however its codes are numbered.
#include "engine/VRMemDoc.h"

#include "engine/LanguageVariant.h"
#include "engine/PairIdentity.h"
#include "tests/engine/MemDocFiles.h"

#include "Shared/UserPrompts.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcNode.h"

#include <wx/defs.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A peer's memory: a unit with an id and a property, one with codes as memory files number them, and
// one in a script tag.
const char* const kszMemory =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<tmx version=\"1.4\"><header creationtool=\"PeerTool\" creationtoolversion=\"1\" segtype=\"sentence\" "
    "o-tmf=\"x\" adminlang=\"en\" srclang=\"en-US\" datatype=\"plaintext\"/><body>\n"
    "<tu tuid=\"from-2019\"><prop type=\"x-origin\">Manual</prop><tuv xml:lang=\"en-US\"><seg>Save the file.</seg>"
    "</tuv><tuv xml:lang=\"de-DE\"><seg>Datei speichern.</seg></tuv></tu>\n"
    "<tu tuid=\"coded\"><tuv xml:lang=\"en\"><seg>Click <bpt i=\"1\" x=\"1\" type=\"bold\">&lt;b&gt;</bpt>here"
    "<ept i=\"1\">&lt;/b&gt;</ept> <it pos=\"begin\" x=\"2\">&lt;i&gt;</it>now.</seg></tuv><tuv xml:lang=\"de\"><seg>"
    "Jetzt <it pos=\"begin\" x=\"2\">&lt;i&gt;</it><bpt i=\"1\" x=\"1\" type=\"bold\">&lt;b&gt;</bpt>hier"
    "<ept i=\"1\">&lt;/b&gt;</ept> klicken.</seg></tuv></tu>\n"
    "<tu tuid=\"script\"><tuv xml:lang=\"en\"><seg>Open the file.</seg></tuv><tuv xml:lang=\"zh-Hant\"><seg>"
    "\xE9\x96\x8B\xE5\x95\x9F\xE6\xAA\x94\xE6\xA1\x88\xE3\x80\x82</seg></tuv></tu>\n"
    "</body></tmx>\n";
// Three tu elements in kszMemory: "from-2019", "coded" and "script".
constexpr int kFileUnits = 3;
// Each of the three units holds two tuv, one per language, so 3 × 2 = 6.
constexpr int kFileVariants = 6;

// Texts and tags are kept as UTF-8 std::string so that the case table can list them as literals;
// Holders converts them with FromUTF8 before comparing.
struct SPair
{
    std::string sSource, sTarget, sSourceLang, sTargetLang;
};

// The pairs other projects keep final.
class Holders
{
public:
    // Compares texts through tPairIdentity rather than as strings, and tags through
    // tIsSameLanguageOrVariant. The cases below expect a pair held under en-US/de-AT to count for
    // one confirmed under en/de, but one held under de-CH not to count for de-AT.
    bool Holds(const wxString& sSource, const wxString& sTarget, const wxString& sSourceLang,
               const wxString& sTargetLang) const
    {
        // Linear scan: the first held pair matching on all four fields answers true. An empty list
        // answers false.
        for (const SPair& pair : aHeld)
            if (tPairIdentity(wxString::FromUTF8(pair.sSource)) == tPairIdentity(sSource) &&
                tPairIdentity(wxString::FromUTF8(pair.sTarget)) == tPairIdentity(sTarget) &&
                tIsSameLanguageOrVariant(pair.sSourceLang, sSourceLang) &&
                tIsSameLanguageOrVariant(pair.sTargetLang, sTargetLang))
                return true;
        return false;
    }
    std::vector<SPair> aHeld;
};

// Counts pNode itself and every descendant whose element name equals szKind, recursing through the
// whole subtree.
int CountKind(const tcNode* pNode, const char* szKind)
{
    int n = pNode->GetElementName() == szKind ? 1 : 0;
    for (const tcNode* pChild : pNode->GetChildren())
        n += CountKind(pChild, szKind);
    return n;
}

// The units of a saved memory, each as its bytes from "<tu" to "</tu>".
std::vector<std::string> Units(const std::string& sTMX)
{
    // A plain byte scan, not an XML parse, so it depends on the program's own writing of units.
    std::vector<std::string> asUnits;
    for (size_t nAt = sTMX.find("<tu"); nAt != std::string::npos; nAt = sTMX.find("<tu", nAt + 1))
    {
        // "<tu" also matches the start of "<tuv", so those hits are skipped by checking the fourth
        // byte.
        if (sTMX.compare(nAt, 4, "<tuv") == 0)
            continue;
        const size_t nEnd = sTMX.find("</tu>", nAt);
        // A unit with no closing tag ends the scan; the units found before it are still returned.
        if (nEnd == std::string::npos)
            break;
        // The 5 added to nEnd is the length of "</tu>", so each entry ends with its closing tag.
        asUnits.push_back(sTMX.substr(nAt, nEnd + 5 - nAt));
    }
    return asUnits;
}

// A memory left with changes by a failed step is not saved when it goes.
class NoPrompts : public tcUserPrompts
{
public:
    // Every question gets wxNO, and both choosers return an empty path.
    int ShowMessage(const wxString&, const wxString&, long, wxWindow*) override { return wxNO; }
    wxString ChooseFile(const wxString&, const wxString&, const wxString&, const wxString&, long, wxWindow*) override
    {
        return wxString();
    }
    wxString ChooseDirectory(const wxString&, const wxString&, wxWindow*) override { return wxString(); }
};

class VRMemDocPairs : public ::testing::Test
{
protected:
    // Installs the member for this test only.
    void SetUp() override { tSetUserPrompts(&prompts); }
    // Clears the pointer before the fixture, and prompts with it, is destroyed, so nothing after
    // the test reaches a dead object.
    void TearDown() override { tSetUserPrompts(nullptr); }

    TMXHandlerScope handler;
    NoPrompts prompts;
};
} // namespace

TEST_F(VRMemDocPairs, OnlyWhatTheMemoryAddedIsTakenBackAndOnlyWhenNoProjectHoldsIt)
{
    // Same text and codes as the file's "coded" unit, but with id, ctype and pos spellings instead
    // of i, x, type and begin. The case using it expects the file's counts and no modification.
    const std::string sClick = "Click <bpt id=\"3\" ctype=\"bold\">&lt;b&gt;</bpt>here<ept id=\"3\">&lt;/b&gt;</ept> "
                               "<it id=\"4\" pos=\"open\">&lt;i&gt;</it>now.";
    const std::string sJetzt =
        "Jetzt <it id=\"4\" pos=\"open\">&lt;i&gt;</it><bpt id=\"3\" ctype=\"bold\">&lt;b&gt;</bpt>"
        "hier<ept id=\"3\">&lt;/b&gt;</ept> klicken.";
    const SPair save{"Save the file.", "Datei speichern.", "en", "de"};
    const SPair fresh{"Close it.", "Schliessen.", "en", "de"};
    const SPair freshAT{"Close it.", "Schliessen.", "en", "de-AT"};
    // The file's third unit is en to zh-Hant; this confirms it as en-US to zh-Hant-TW.
    const SPair openTW{"Open the file.", "\xE9\x96\x8B\xE5\x95\x9F\xE6\xAA\x94\xE6\xA1\x88\xE3\x80\x82", "en-US",
                       "zh-Hant-TW"};
    // press1 and press8 differ only in how the code is numbered (id="1" against x="8"). italic
    // keeps id="1" but wraps another native code, &lt;i&gt; instead of &lt;kbd&gt;.
    const SPair press1{"Press <ph id=\"1\">&lt;kbd&gt;</ph>Enter.", "<ph id=\"1\">&lt;kbd&gt;</ph>Enter druecken.",
                       "en", "de"};
    const SPair press8{"Press <ph x=\"8\">&lt;kbd&gt;</ph>Enter.", "<ph x=\"8\">&lt;kbd&gt;</ph>Enter druecken.", "en",
                       "de"};
    const SPair italic{"Press <ph id=\"1\">&lt;i&gt;</ph>Enter.", "<ph id=\"1\">&lt;i&gt;</ph>Enter druecken.", "en",
                       "de"};
    enum Op
    {
        Add,     // confirmed here
        Remove,  // taken back here
        Hold,    // final in another project
        Release, // taken back there
    };
    struct Step
    {
        Op eOp;
        SPair pair;
    };
    // nUnits and nVariants are the tu and tuv counts after the steps, and bModified is the
    // expected IsModified. For "a new pair another project holds", Add makes 4 units and 8
    // variants, and Remove keeps them because the pair is held. For "a new target of a file's
    // unit", the count is 3 units and 7 variants: the target joins the existing unit instead of
    // starting a fourth.
    const struct
    {
        const char* szWhat;
        std::vector<Step> aSteps;
        int nUnits, nVariants;
        bool bModified;
    } kCases[] = {
        {"a file's pair confirmed and taken back", {{Add, save}, {Remove, save}}, 3, 6, false},
        {"a file's pair taken back in its own tags",
         {{Remove, {"Save the file.", "Datei speichern.", "en-US", "de-DE"}}},
         3,
         6,
         false},
        {"a new pair confirmed and taken back", {{Add, fresh}, {Remove, fresh}}, 3, 6, true},
        {"a new pair another project holds", {{Add, fresh}, {Hold, fresh}, {Remove, fresh}}, 4, 8, true},
        {"held there under a regional tag",
         {{Add, fresh}, {Hold, {"Close it.", "Schliessen.", "en-US", "de-AT"}}, {Remove, fresh}},
         4,
         8,
         true},
        {"held there under another region",
         {{Add, freshAT}, {Hold, {"Close it.", "Schliessen.", "en", "de-CH"}}, {Remove, freshAT}},
         3,
         6,
         true},
        {"held, then let go there",
         {{Add, fresh}, {Hold, fresh}, {Remove, fresh}, {Release, fresh}, {Remove, fresh}},
         3,
         6,
         true},
        {"a new target of a file's unit",
         {{Add, {"Save the file.", "Speichern Sie die Datei.", "en-US", "de-DE"}}},
         3,
         7,
         true},
        {"a new target of a file's unit taken back",
         {{Add, {"Save the file.", "Speichern Sie die Datei.", "en-US", "de-DE"}},
          {Remove, {"Save the file.", "Speichern Sie die Datei.", "en", "de"}}},
         3,
         6,
         true},
        {"a file's pair confirmed in a regional variant of its script", {{Add, openTW}, {Remove, openTW}}, 3, 6, false},
        {"a file's coded pair with a project's ids and spellings",
         {{Add, {sClick, sJetzt, "en", "de"}}, {Remove, {sClick, sJetzt, "en", "de"}}},
         3,
         6,
         false},
        {"one pair under other ids", {{Add, press1}, {Add, press8}}, 4, 8, true},
        {"one pair under other ids taken back", {{Add, press1}, {Add, press8}, {Remove, press8}}, 3, 6, true},
        {"another native code is another pair", {{Add, press1}, {Add, italic}}, 5, 10, true},
    };
    // Written once. Each case below loads it anew, so no case sees another's changes.
    const wxString sPath = ToWx(WriteHomeBytes("peer.tmx", kszMemory));
    // The file's units as the program writes them, before anything happens to them.
    std::vector<std::string> asFileUnits;
    {
        // The baseline memory lives only in this block and is destroyed after saving.
        CVRMemDoc memory(sPath);
        ASSERT_TRUE(memory.SaveAs(ToWx(HomeFile("baseline.tmx"))));
        asFileUnits = Units(ReadFile(HomeFile("baseline.tmx")));
    }
    ASSERT_EQ(asFileUnits.size(), static_cast<size_t>(kFileUnits));
    // Guards the later byte comparison: the tuid and property must survive a plain load and save,
    // or comparing the saved units would prove nothing.
    ASSERT_NE(asFileUnits[0].find("tuid=\"from-2019\""), std::string::npos) << asFileUnits[0];
    ASSERT_NE(asFileUnits[0].find("<prop type=\"x-origin\">Manual</prop>"), std::string::npos) << asFileUnits[0];

    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.szWhat);
        // A new memory per case, reread from the unchanged file.
        CVRMemDoc memory(sPath);
        // Taken before the steps and counted after them, so the steps are expected to change the
        // document under this same root.
        const tcNode* pRoot = memory.GetDocument()->GetDictionary();
        ASSERT_EQ(CountKind(pRoot, "tuv"), kFileVariants);
        Holders holders;
        // The returned id is needed later to unregister this holder.
        const int nHolder = memory.AddPairHolder([&holders](const wxString& sSource, const wxString& sTarget,
                                                            const wxString& sSourceLang, const wxString& sTargetLang)
                                                 { return holders.Holds(sSource, sTarget, sSourceLang, sTargetLang); });
        for (const Step& step : c.aSteps)
        {
            const wxString sSource = wxString::FromUTF8(step.pair.sSource);
            const wxString sTarget = wxString::FromUTF8(step.pair.sTarget);
            switch (step.eOp)
            {
            case Add:
                memory.AddTranslation(sSource, sTarget, step.pair.sSourceLang, step.pair.sTargetLang);
                break;
            case Remove:
                memory.RemoveTranslation(sSource, sTarget, step.pair.sSourceLang, step.pair.sTargetLang);
                break;
            case Hold:
                holders.aHeld.push_back(step.pair);
                break;
            case Release:
                // Drops every held pair, not only step.pair; the one case using Release holds a
                // single pair.
                holders.aHeld.clear();
                break;
            }
        }
        EXPECT_EQ(CountKind(pRoot, "tu"), c.nUnits);
        EXPECT_EQ(CountKind(pRoot, "tuv"), c.nVariants);
        EXPECT_EQ(memory.IsModified(), c.bModified);
        // Unregistered here because holders, declared after memory, is destroyed first; the memory
        // then keeps no callback into it.
        memory.RemovePairHolder(nHolder);

        // The file's units that the steps left whole are saved byte for byte, id and property kept.
        const wxString sSaved = ToWx(HomeFile("saved.tmx"));
        ASSERT_TRUE(memory.SaveAs(sSaved));
        const std::vector<std::string> asSaved = Units(ReadFile(HomeFile("saved.tmx")));
        // Units are compared by position, so the file's units are expected to come first, ahead of
        // any the steps added.
        ASSERT_GE(asSaved.size(), static_cast<size_t>(kFileUnits));
        // Same unit count but more variants means a new target joined a file unit, the first one,
        // so its bytes differ and the comparison starts at index 1. "A new target ... taken back"
        // ends at 3 units and 6 variants, so all three units are compared, the first included.
        const bool bJoined = c.nUnits == kFileUnits && c.nVariants > kFileVariants;
        for (int i = bJoined ? 1 : 0; i < kFileUnits; ++i)
            EXPECT_EQ(asSaved[i], asFileUnits[i]);
    }
}

// A project that stops asking is not asked again: the pair goes once it is taken back.
TEST_F(VRMemDocPairs, AnUnregisteredHolderIsNotAsked)
{
    // An empty path gives a memory with no file behind it.
    CVRMemDoc memory("");
    int nAsked = 0;
    // Counts every question and always claims the pair, so a removal it is asked about keeps the
    // unit.
    const int nHolder = memory.AddPairHolder(
        [&nAsked](const wxString&, const wxString&, const wxString&, const wxString&)
        {
            ++nAsked;
            return true;
        });
    memory.AddTranslation("One.", "Eins.", "en", "de");
    memory.RemoveTranslation("One.", "Eins.", "en", "de");
    // One question for the one removal of an added pair, and the unit stays.
    EXPECT_EQ(nAsked, 1);
    EXPECT_EQ(CountKind(memory.GetDocument()->GetDictionary(), "tu"), 1);
    // Nothing removable: nobody is asked.
    memory.RemoveTranslation("Two.", "Zwei.", "en", "de");
    EXPECT_EQ(nAsked, 1);
    memory.RemovePairHolder(nHolder);
    // No holder has this id, since only nHolder was handed out; the call is expected to leave the
    // count and the units alone.
    memory.RemovePairHolder(nHolder + 1); // unknown: nothing happens
    // With no holder left, the same removal now drops the unit, and the counter stays at one.
    memory.RemoveTranslation("One.", "Eins.", "en", "de");
    EXPECT_EQ(nAsked, 1);
    EXPECT_EQ(CountKind(memory.GetDocument()->GetDictionary(), "tu"), 0);
    memory.GetDocument()->ClearDirty();
}
