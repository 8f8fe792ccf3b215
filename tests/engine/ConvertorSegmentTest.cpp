// The segment model and the trans-units it writes.
#include "engine/Convertor_segment.h"

#include "Shared/AppUtils_shared.h"
#include "Shared/VRSRXDoc.h"
#include "engine/VRMemDoc.h"
#include "engine/XLIFFDTD.h"
#include "import/SRXImporter.h"
#include "import/TMXImporter.h"
#include "tests/engine/ConvertTestSupport.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// "T(text)" for a text run, "S(text)" for a start code, children in brackets: the shape of a list.
std::string Shape(const CSegmentChildren& apChildren)
{
    // The result is built by appending each child's piece with one space between pieces, so an
    // empty list yields "" and a single child has no leading or trailing space.
    std::string s;
    for (const auto& pChild : apChildren)
    {
        if (!s.empty())
            s += " ";
        // Only text runs and opening codes are spelled out. Any other kind, such as an end code or
        // a group, shows as "?", so a "?" in a shape marks a node the expected string did not plan
        // for.
        switch (pChild->Kind())
        {
        case teSegmentKind::Text:
            // The cast relies on Kind() reporting Text only for CSegmentText nodes. The text is
            // turned into UTF-8 so it compares with the narrow literals of the cases.
            s += "T(" + static_cast<const CSegmentText&>(*pChild).GetText().utf8_string() + ")";
            break;
        case teSegmentKind::Start:
            // The recursion prints a code's own children, such as the marker a line break becomes,
            // giving "S[T(<newline>)]" for "\n".
            s += "S[" + Shape(pChild->GetChildren()) + "]";
            break;
        default:
            s += "?";
            break;
        }
    }
    return s;
}

// Builds units fluently. Open and Close pair codes by key, also across units.
class CModelBuilder
{
public:
    // The builder keeps only a reference, so the CSegmentDoc must outlive it; in CProject::Write
    // both live in the same scope.
    explicit CModelBuilder(CSegmentDoc& doc) : m_doc(doc) {}

    // Every later call appends to the unit made here, so Unit() must come first; until then
    // m_pUnit is nullptr. Calling it again starts a new unit while m_mapOpen keeps its keys, so a
    // code opened in one unit can be closed in the next.
    CModelBuilder& Unit()
    {
        m_pUnit = m_doc.AddUnit();
        return *this;
    }
    CModelBuilder& Text(const wxString& sText)
    {
        // Ownership of the run passes to the current unit through AddTUChild.
        AddTUChild(m_pUnit, std::make_unique<CSegmentText>(sText));
        return *this;
    }
    // A run of a listing's text.
    CModelBuilder& Listing(const wxString& sText)
    {
        auto pText = std::make_unique<CSegmentText>(sText);
        // With this flag set, the golden cases expect the unit to carry xml:space="preserve", to
        // stay one segment however many sentences it holds, and to be filled only by an exact
        // match.
        pText->SetPreformatted(true);
        AddTUChild(m_pUnit, std::move(pText));
        return *this;
    }
    CModelBuilder& Open(const std::string& sKey, const wxString& sMarkup, const wxString& sStyle = wxString(),
                        bool bKeepsWhole = false)
    {
        // The markup is added as plain text, so a line break in it stays as written, unlike in
        // Code and Sub.
        auto pCode = std::make_unique<CSegmentStyleStart>();
        pCode->AddText(sMarkup);
        pCode->SetStyleName(sStyle);
        pCode->SetKeepsWhole(bKeepsWhole);
        // The raw pointer is taken before the move. Moving the unique_ptr does not move the node,
        // so the pointer stays valid while the unit owns it. Opening the same key again overwrites
        // the entry, so Close pairs with the latest Open of that key.
        m_mapOpen[sKey] = pCode.get();
        AddTUChild(m_pUnit, std::move(pCode));
        return *this;
    }
    CModelBuilder& Close(const std::string& sKey, const wxString& sMarkup)
    {
        auto pCode = std::make_unique<CSegmentStyleEnd>();
        pCode->AddText(sMarkup);
        // at() throws std::out_of_range when the key was never opened, so a case that closes an
        // unknown key fails at once instead of writing an unpaired end.
        pCode->SetPartner(m_mapOpen.at(sKey));
        // The end takes its start's style name. This is why each ept in the expected output
        // carries the same ctype as its bpt, for example "Bold" for "<b>".
        pCode->SetStyleName(m_mapOpen.at(sKey)->GetStyleName());
        AddTUChild(m_pUnit, std::move(pCode));
        return *this;
    }
    // An opening code without partner; line breaks in its markup become break codes inside it.
    CModelBuilder& Code(const wxString& sMarkup)
    {
        auto pCode = std::make_unique<CSegmentStyleStart>();
        // Without a partner, these codes are expected as ph elements; "<br>" becomes <ph id="1">
        // in the cases.
        pCode->AddTextWithLineBreaks(sMarkup);
        AddTUChild(m_pUnit, std::move(pCode));
        return *this;
    }
    CModelBuilder& Sub(const wxString& sText, const wxString& sStyle = wxString())
    {
        auto pSub = std::make_unique<CSegmentStyleSub>();
        // Line breaks in a sub-flow become break codes too. The case "sub-flow segments are
        // numbered by the children examined" expects "Hi\nthere." with a ph holding "<newline>".
        pSub->AddTextWithLineBreaks(sText);
        pSub->SetStyleName(sStyle);
        AddTUChild(m_pUnit, std::move(pSub));
        return *this;
    }
    // A code whose content holds a sub-flow, as an HTML tag with a translatable attribute.
    CModelBuilder& CodeWithSub(const wxString& sBefore, const wxString& sValue, const wxString& sAfter)
    {
        // The order is the text before, then the sub-flow, then the text after. The cases expect
        // two CDATA sections around a sub element inside one ph.
        auto pCode = std::make_unique<CSegmentStyleStart>();
        pCode->AddText(sBefore);
        auto pSub = std::make_unique<CSegmentStyleSub>();
        pSub->AddText(sValue);
        pCode->AddChild(std::move(pSub));
        pCode->AddText(sAfter);
        AddTUChild(m_pUnit, std::move(pCode));
        return *this;
    }
    // Appends any node to the current unit.
    CModelBuilder& Node(std::unique_ptr<CSegmentTUChild> pNode)
    {
        // This lets a case append a node of a kind the writer does not handle, such as COddNode in
        // the failure test.
        AddTUChild(m_pUnit, std::move(pNode));
        return *this;
    }

private:
    CSegmentDoc& m_doc;
    // Null until Unit() is first called.
    CSegmentUnit* m_pUnit = nullptr;
    // Keyed by the caller's key, not by the markup, so two "<b>" codes can be told apart. The map
    // lives as long as the builder, across units.
    std::map<std::string, CSegmentStyleStart*> m_mapOpen;
};

// One translation-memory entry. All three strings are UTF-8 and are converted when remembered;
// Remember always gives "en" as the source language.
struct SMemoryPair
{
    const char* szSource;
    const char* szTarget;
    // The cases expect "de" and "de-DE" entries to serve the default "de-DE" target, and "fr-FR"
    // entries to be neither filled in nor proposed.
    const char* szTargetLanguage;
};

// A new project document with its vocabulary and a body, the sentence-break rules and an empty memory. The
// code identifiers start again from 1.
class CProject
{
public:
    CProject()
    {
        Init_TMXImporter();
        Init_SRXImporter();
        // Resetting the shared counter makes the first code id of each project 1, which every
        // golden string relies on.
        CSegmentTUChild::ResetIDCounterForTests();
        PrepareNewProjectDocument(&m_doc);
        InitXLIFFDTD(&m_doc, m_dtd, false);
        // The body is the element under which Segment() writes its trans-units, and whose children
        // Write returns.
        m_pBody = AllocateElementByIDHelper(m_dtd.m_pBodyElement->GetID(), &m_doc);

        // The rules text is first written to a file by WriteHomeFile, and the rules document is
        // built from what that returns.
        m_pRules = std::make_unique<CVRSRXDoc>(WriteHomeFile("rules.srx", kSentenceBreakSRX));
        m_pRules->SetLanguage(L"en");
        // The memory starts empty; Remember fills it for each case.
        m_pMemory = std::make_unique<CVRMemDoc>(wxString());
    }

    // An empty vector leaves the memory empty, as most golden cases do.
    void Remember(const std::vector<SMemoryPair>& aPairs)
    {
        for (const SMemoryPair& pair : aPairs)
            m_pMemory->AddTranslation(wxString::FromUTF8(pair.szSource), wxString::FromUTF8(pair.szTarget), L"en",
                                      wxString::FromUTF8(pair.szTargetLanguage));
    }

    // Builds a model, writes it and gives the body's content.
    std::string Write(const std::function<void(CModelBuilder&)>& fnBuild, int nThreshold,
                      const wxString& sTargetLanguage = L"de-DE", bool bMemory = true)
    {
        // A fresh CSegmentDoc is made for each call and writes into the shared body. When bMemory
        // is false it gets no memory, so there is nothing to look up or pre-fill from.
        CSegmentDoc segments(&m_dtd, &m_doc, m_pRules.get(), bMemory ? m_pMemory.get() : nullptr, L"en", m_pBody,
                             nThreshold, sTargetLanguage);
        CModelBuilder builder(segments);
        fnBuild(builder);
        // Segmenting runs only after fnBuild has returned, so the whole model exists before any
        // sentence is split, looked up or written.
        segments.Segment();
        // Only the body's children are returned, so each expected string starts at <trans-unit>
        // without the body tag.
        return m_pBody->GenerateXMLChildren().utf8_string();
    }

    // Declared first, so it is constructed before the document, rules and memory and destroyed
    // after them. It therefore spans all of their lifetimes, and the tests read m_asSeen and
    // m_asSeenAt from it.
    CRecordedAsserts m_asserts;
    tcDocument m_doc;
    SXLIFFDTD m_dtd;
    // Set by the constructor; nullptr only before that.
    tcNode* m_pBody = nullptr;
    std::unique_ptr<CVRSRXDoc> m_pRules;
    std::unique_ptr<CVRMemDoc> m_pMemory;
};

// One golden case: the model to build, the memory to load, the match threshold, and the exact XML
// the body must hold afterwards.
struct SUnitCase
{
    const char* szName;
    std::function<void(CModelBuilder&)> fnBuild;
    std::vector<SMemoryPair> aMemory;
    // The values used are: 75 fills the best proposal; 0 fills nothing when no proposal exists; -1
    // fills nothing but still lists the proposals as alt-trans.
    int nThreshold;
    const char* szExpected;
};

// Three proposals for "abcdefghij" in the memory's order (its texts sorted): 80, 90, 90.
const std::vector<SMemoryPair> kScored = {
    {"a12defghij", "eighty", "de-DE"},
    {"ab3defghij", "first ninety", "de-DE"},
    {"abcdefghi4", "second ninety", "de-DE"},
};

// Each case runs in a fresh CProject, so the code ids and segment mids in each expected string
// start at 1.
const std::vector<SUnitCase> kUnitCases = {
    {"codes only",
     [](CModelBuilder& b) { b.Unit().Open("p", "<p>", "Paragraph").Text("").Close("p", "</p>"); },
     {},
     75,
     R"(<trans-unit translate="no"><source><bpt id="1" ctype="Paragraph"><![CDATA[<p>]]></bpt>)"
     R"(<ept id="1" ctype="Paragraph"><![CDATA[</p>]]></ept></source></trans-unit>)"},
    // The unit's own text is empty: only the sub-flow is offered and looked up.
    {"sub-flow only",
     [](CModelBuilder& b) { b.Unit().Sub("Red car", "Comment"); },
     {{"Red car", "Rotes Auto", "de"}},
     75,
     R"(<trans-unit><source><sub datatype="" ctype="Comment">Red car</sub></source>)"
     R"(<seg-source><sub datatype="" ctype="Comment"><mrk mid="1">Red car</mrk></sub></seg-source>)"
     R"(<target state="needs-review-translation" state-qualifier="exact-match"><mrk mtype="seg" mid="1" )"
     R"(lintrado:state="needs-review-translation" lintrado:state-qualifier="exact-match">Rotes Auto</mrk></target>)"
     R"(<alt-trans xml:lang="de" match-quality="100" mid="1"><source>Red car</source><target>Rotes Auto</target></alt-trans>)"
     R"(</trans-unit>)"},
    {"one sentence",
     [](CModelBuilder& b) { b.Unit().Text("Hello world."); },
     {{"Hello world.", "Hallo Welt.", "de-DE"}},
     75,
     R"(<trans-unit><source>Hello world.</source><seg-source>Hello world.</seg-source>)"
     R"(<target state="needs-review-translation" state-qualifier="exact-match">Hallo Welt.</target><alt-trans xml:lang="de-DE" match-quality="100"><source>Hello world.</source>)"
     R"(<target>Hallo Welt.</target></alt-trans></trans-unit>)"},
    {"three sentences, first and third known",
     [](CModelBuilder& b) { b.Unit().Text("Good morning. It rains today. See you soon."); },
     {{"Good morning.", "Guten Morgen.", "de-DE"}, {"See you soon.", "Bis bald.", "de-DE"}},
     75,
     R"(<trans-unit><source>Good morning. It rains today. See you soon.</source><seg-source>)"
     R"(<mrk mtype="seg" mid="1">Good morning.</mrk> <mrk mtype="seg" mid="2">It rains today.</mrk> )"
     R"(<mrk mtype="seg" mid="3">See you soon.</mrk></seg-source>)"
     R"(<target state="needs-review-translation"><mrk mtype="seg" mid="1" lintrado:state="needs-review-translation" lintrado:state-qualifier="exact-match">)"
     R"(Guten Morgen.</mrk> <mrk mtype="seg" mid="3" lintrado:state="needs-review-translation" lintrado:state-qualifier="exact-match">Bis bald.</mrk></target>)"
     R"(<alt-trans xml:lang="de-DE" match-quality="100" mid="1"><source>Good morning.</source>)"
     R"(<target>Guten Morgen.</target></alt-trans>)"
     R"(<alt-trans xml:lang="de-DE" match-quality="100" mid="3"><source>See you soon.</source>)"
     R"(<target>Bis bald.</target></alt-trans></trans-unit>)"},
    {"bold across a break",
     [](CModelBuilder& b)
     { b.Unit().Text("Hello ").Open("b", "<b>", "Bold").Text("world. Bye").Close("b", "</b>").Text(" now."); },
     {},
     75,
     R"(<trans-unit><source>Hello <bpt id="1" ctype="Bold"><![CDATA[<b>]]></bpt>world. Bye)"
     R"(<ept id="1" ctype="Bold"><![CDATA[</b>]]></ept> now.</source><seg-source>)"
     R"(<mrk mtype="seg" mid="1">Hello <it id="1" pos="begin" ctype="Bold"><![CDATA[<b>]]></it>world.</mrk> )"
     R"(<mrk mtype="seg" mid="2">Bye<it id="1" pos="end" ctype="Bold"><![CDATA[</b>]]></it> now.</mrk>)"
     R"(</seg-source></trans-unit>)"},
    {"unpaired code",
     [](CModelBuilder& b) { b.Unit().Text("Line one").Code("<br>").Text("more"); },
     {},
     75,
     R"(<trans-unit><source>Line one<ph id="1"><![CDATA[<br>]]></ph>more</source>)"
     R"(<seg-source>Line one<ph id="1"><![CDATA[<br>]]></ph>more</seg-source></trans-unit>)"},
    {"threshold 75 takes the first of the best", [](CModelBuilder& b) { b.Unit().Text("abcdefghij"); }, kScored, 75,
     R"(<trans-unit><source>abcdefghij</source><seg-source>abcdefghij</seg-source>)"
     R"(<target state="needs-review-translation" state-qualifier="fuzzy-match">first ninety</target>)"
     R"(<alt-trans xml:lang="de-DE" match-quality="80"><source>a12defghij</source><target>eighty</target></alt-trans>)"
     R"(<alt-trans xml:lang="de-DE" match-quality="90"><source>ab3defghij</source>)"
     R"(<target>first ninety</target></alt-trans>)"
     R"(<alt-trans xml:lang="de-DE" match-quality="90"><source>abcdefghi4</source>)"
     R"(<target>second ninety</target></alt-trans></trans-unit>)"},
    {"threshold 0 without proposals", [](CModelBuilder& b) { b.Unit().Text("zyxwvutsrq"); }, kScored, 0,
     R"(<trans-unit><source>zyxwvutsrq</source><seg-source>zyxwvutsrq</seg-source></trans-unit>)"},
    {"threshold -1 fills nothing", [](CModelBuilder& b) { b.Unit().Text("abcdefghij"); }, kScored, -1,
     R"(<trans-unit><source>abcdefghij</source><seg-source>abcdefghij</seg-source>)"
     R"(<alt-trans xml:lang="de-DE" match-quality="80"><source>a12defghij</source><target>eighty</target></alt-trans>)"
     R"(<alt-trans xml:lang="de-DE" match-quality="90"><source>ab3defghij</source>)"
     R"(<target>first ninety</target></alt-trans>)"
     R"(<alt-trans xml:lang="de-DE" match-quality="90"><source>abcdefghi4</source>)"
     R"(<target>second ninety</target></alt-trans></trans-unit>)"},
    {"codes between runs close the earlier segment",
     [](CModelBuilder& b)
     { b.Unit().Text("Stop here.").Open("i", "<i>", "Italic").Close("i", "</i>").Code("<br>").Text(" Go on."); },
     {},
     75,
     R"(<trans-unit><source>Stop here.<bpt id="1" ctype="Italic"><![CDATA[<i>]]></bpt>)"
     R"(<ept id="1" ctype="Italic"><![CDATA[</i>]]></ept><ph id="2"><![CDATA[<br>]]></ph> Go on.</source><seg-source>)"
     R"(<mrk mtype="seg" mid="1">Stop here.</mrk><bpt id="1" ctype="Italic"><![CDATA[<i>]]></bpt>)"
     R"(<ept id="1" ctype="Italic"><![CDATA[</i>]]></ept><ph id="2"><![CDATA[<br>]]></ph> )"
     R"(<mrk mtype="seg" mid="2">Go on.</mrk></seg-source></trans-unit>)"},
    {"ids rise across units, mids restart",
     [](CModelBuilder& b)
     {
         // Both units share one builder and one counter. The italic code of the second unit draws
         // id 2, while its mids start again at 1.
         b.Unit().Open("b", "<b>", "Bold").Text("One.").Close("b", "</b>").Text(" Two.");
         b.Unit().Open("i", "<i>", "Italic").Text("Three.").Close("i", "</i>").Text(" Four.");
     },
     {},
     75,
     R"(<trans-unit><source><bpt id="1" ctype="Bold"><![CDATA[<b>]]></bpt>One.)"
     R"(<ept id="1" ctype="Bold"><![CDATA[</b>]]></ept> Two.</source><seg-source>)"
     R"(<bpt id="1" ctype="Bold"><![CDATA[<b>]]></bpt><mrk mtype="seg" mid="1">One.</mrk>)"
     R"(<ept id="1" ctype="Bold"><![CDATA[</b>]]></ept> <mrk mtype="seg" mid="2">Two.</mrk>)"
     R"(</seg-source></trans-unit>)"
     R"(<trans-unit><source><bpt id="2" ctype="Italic"><![CDATA[<i>]]></bpt>Three.)"
     R"(<ept id="2" ctype="Italic"><![CDATA[</i>]]></ept> Four.</source><seg-source>)"
     R"(<bpt id="2" ctype="Italic"><![CDATA[<i>]]></bpt><mrk mtype="seg" mid="1">Three.</mrk>)"
     R"(<ept id="2" ctype="Italic"><![CDATA[</i>]]></ept> <mrk mtype="seg" mid="2">Four.</mrk>)"
     R"(</seg-source></trans-unit>)"},
    {"a multilingual memory fills and proposes from the target language only",
     [](CModelBuilder& b) { b.Unit().Text("Hello world."); },
     {{"Hello world.", "Bonjour le monde.", "fr-FR"}, {"Hello world.", "Hallo Welt.", "de"}},
     75,
     R"(<trans-unit><source>Hello world.</source><seg-source>Hello world.</seg-source>)"
     R"(<target state="needs-review-translation" state-qualifier="exact-match">Hallo Welt.</target>)"
     R"(<alt-trans xml:lang="de" match-quality="100"><source>Hello world.</source>)"
     R"(<target>Hallo Welt.</target></alt-trans></trans-unit>)"},
    {"no proposal in the target language fills and proposes nothing",
     [](CModelBuilder& b) { b.Unit().Text("Hello world."); },
     {{"Hello world.", "Bonjour le monde.", "fr-FR"}},
     75,
     R"(<trans-unit><source>Hello world.</source><seg-source>Hello world.</seg-source></trans-unit>)"},
    {"inline codes of the proposal are stripped from the filled target",
     [](CModelBuilder& b) { b.Unit().Text("Hello world today."); },
     {{"Hello world today.",
       R"(<bpt i="1"/>Hallo <ph x="1"/>Welt <bpt i="2">&lt;b&gt;</bpt>heute<ept i="2">&lt;/b&gt;</ept>.)", "de-DE"}},
     75,
     R"(<trans-unit><source>Hello world today.</source><seg-source>Hello world today.</seg-source>)"
     R"(<target state="needs-review-translation" state-qualifier="exact-match">Hallo Welt heute.</target>)"
     R"(<alt-trans xml:lang="de-DE" match-quality="100"><source>Hello world today.</source>)"
     R"(<target><bpt i="1"/>Hallo <ph x="1"/>Welt <bpt i="2">&lt;b&gt;</bpt>heute<ept i="2">&lt;/b&gt;</ept>.</target>)"
     R"(</alt-trans></trans-unit>)"},
    {"code content: CDATA end marker split, line breaks kept in one section",
     [](CModelBuilder& b) { b.Unit().Text("A").Code("<![CDATA[x]]>").Text("B").Code("<a\nhref=\"x\">").Text("C"); },
     {},
     75,
     R"(<trans-unit><source>A<ph id="1"><![CDATA[<![CDATA[x]]]]><![CDATA[>]]></ph>B)"
     R"(<ph id="2"><![CDATA[<a<newline>href="x">]]></ph>C</source>)"
     R"(<seg-source>A<ph id="1"><![CDATA[<![CDATA[x]]]]><![CDATA[>]]></ph>B)"
     R"(<ph id="2"><![CDATA[<a<newline>href="x">]]></ph>C</seg-source></trans-unit>)"},
    {"sub-flow inside a code, in a sentence that is a segment too",
     [](CModelBuilder& b) { b.Unit().Text("See ").CodeWithSub("<img alt=\"", "Red", "\">").Text(" here"); },
     {},
     75,
     R"(<trans-unit><source>See <ph id="1"><![CDATA[<img alt="]]><sub datatype="" ctype="">Red</sub>)"
     R"(<![CDATA[">]]></ph> here</source><seg-source><mrk mtype="seg" mid="2">See <ph id="1"><![CDATA[<img alt="]]>)"
     R"(<sub datatype="" ctype=""><mrk mid="1">Red</mrk></sub><![CDATA[">]]></ph> here</mrk></seg-source>)"
     R"(</trans-unit>)"},
    {"letterless text is no segment; its alt text is",
     [](CModelBuilder& b) { b.Unit().Text(" 1. ").CodeWithSub("<img alt=\"", "Red", "\">").Text(" -"); },
     {},
     75,
     R"(<trans-unit><source> 1. <ph id="1"><![CDATA[<img alt="]]><sub datatype="" ctype="">Red</sub>)"
     R"(<![CDATA[">]]></ph> -</source><seg-source> 1. <ph id="1"><![CDATA[<img alt="]]>)"
     R"(<sub datatype="" ctype=""><mrk mid="1">Red</mrk></sub><![CDATA[">]]></ph> -</seg-source></trans-unit>)"},
    {"nothing with a letter: not to translate",
     [](CModelBuilder& b) { b.Unit().Text(" 42 ").CodeWithSub("<img alt=\"", "", "\">").Text("&amp; ..."); },
     {},
     75,
     R"(<trans-unit translate="no"><source> 42 <ph id="1"><![CDATA[<img alt="]]><sub datatype="" ctype=""/>)"
     R"(<![CDATA[">]]></ph>&amp; ...</source></trans-unit>)"},
    {"sub-flow segments are numbered by the children examined",
     [](CModelBuilder& b) { b.Unit().Sub("Hi\nthere. Bye."); },
     {},
     75,
     R"(<trans-unit><source><sub datatype="" ctype="">)"
     R"(Hi<ph id="1"><![CDATA[<newline>]]></ph>there. Bye.</sub></source>)"
     R"(<seg-source><sub datatype="" ctype="">)"
     R"(<mrk mid="3">Hi<ph id="1"><![CDATA[<newline>]]></ph>there.</mrk><mrk mid="4"> Bye.</mrk></sub>)"
     R"(</seg-source></trans-unit>)"},
    {"a break inside a sub-flow applies at the next text run",
     [](CModelBuilder& b) { b.Unit().Text("Intro. ").Sub("Note one. Note two.", "Comment").Text(" Tail text. End."); },
     {},
     75,
     R"(<trans-unit><source>Intro. <sub datatype="" ctype="Comment">Note one. Note two.</sub> Tail text. End.)"
     R"(</source><seg-source><mrk mtype="seg" mid="1">Intro.</mrk> <mrk mtype="seg" mid="2">)"
     R"(<sub datatype="" ctype="Comment"><mrk mid="3">Note one.</mrk><mrk mid="4"> Note two.</mrk></sub></mrk> )"
     R"(<mrk mtype="seg" mid="5">Tail text.</mrk> <mrk mtype="seg" mid="6">End.</mrk></seg-source></trans-unit>)"},
    // The block's own tags stand beside the segment: the look-up, the pre-fill and the translator
    // see the sentence alone.
    {"a paragraph of one sentence",
     [](CModelBuilder& b)
     { b.Unit().Open("p", "<p>", "Paragraph").Text("Save the file.").Close("p", "</p>").Code("<br>"); },
     {{"Save the file.", "Datei speichern.", "de-DE"}},
     75,
     R"(<trans-unit><source><bpt id="1" ctype="Paragraph"><![CDATA[<p>]]></bpt>Save the file.)"
     R"(<ept id="1" ctype="Paragraph"><![CDATA[</p>]]></ept><ph id="2"><![CDATA[<br>]]></ph></source><seg-source>)"
     R"(<bpt id="1" ctype="Paragraph"><![CDATA[<p>]]></bpt><mrk mtype="seg" mid="1">Save the file.</mrk>)"
     R"(<ept id="1" ctype="Paragraph"><![CDATA[</p>]]></ept><ph id="2"><![CDATA[<br>]]></ph></seg-source>)"
     R"(<target state="needs-review-translation" state-qualifier="exact-match"><mrk mtype="seg" mid="1" )"
     R"(lintrado:state="needs-review-translation" lintrado:state-qualifier="exact-match">Datei speichern.</mrk></target>)"
     R"(<alt-trans xml:lang="de-DE" match-quality="100" mid="1"><source>Save the file.</source>)"
     R"(<target>Datei speichern.</target></alt-trans></trans-unit>)"},
    {"a bold word at a sentence's start stays in it",
     [](CModelBuilder& b)
     {
         // The list item's code opens before the bold one. The expected output leaves <li> outside
         // the segment but keeps <b> inside it, because the bold word starts the sentence.
         b.Unit().Open("li", "<li>", "").Open("b", "<b>", "Bold").Text("Save").Close("b", "</b>").Text(" it.");
         // The close comes in a separate statement on the same builder; m_mapOpen still holds
         // "li", so the end pairs with it.
         b.Close("li", "</li>");
     },
     {},
     75,
     R"(<trans-unit><source><bpt id="1" ctype=""><![CDATA[<li>]]></bpt><bpt id="2" ctype="Bold"><![CDATA[<b>]]></bpt>)"
     R"(Save<ept id="2" ctype="Bold"><![CDATA[</b>]]></ept> it.<ept id="1" ctype=""><![CDATA[</li>]]></ept></source>)"
     R"(<seg-source><bpt id="1" ctype=""><![CDATA[<li>]]></bpt><mrk mtype="seg" mid="1">)"
     R"(<bpt id="2" ctype="Bold"><![CDATA[<b>]]></bpt>Save<ept id="2" ctype="Bold"><![CDATA[</b>]]></ept> it.</mrk>)"
     R"(<ept id="1" ctype=""><![CDATA[</li>]]></ept></seg-source></trans-unit>)"},
    // Code spans: their "." and "?" end no sentence, one before or after them does.
    {"no break inside a span kept whole, nor inside one left open",
     [](CModelBuilder& b)
     {
         // The fourth argument marks the span as kept whole, so "make. Then" gets no break even
         // though it holds a sentence end.
         b.Unit().Text("Run ").Open("c", "<code>", "", true).Text("make. Then").Close("c", "</code>");
         // "<kbd>" is opened but never closed, so it is written as a ph. Its text is still not
         // split at " . ", and the break falls only after " now.".
         b.Text(" now. Use ").Open("k", "<kbd>", "", true).Text("du -k . |xdu");
     },
     {},
     75,
     R"(<trans-unit><source>Run <bpt id="1" ctype=""><![CDATA[<code>]]></bpt>make. Then)"
     R"(<ept id="1" ctype=""><![CDATA[</code>]]></ept> now. Use <ph id="2"><![CDATA[<kbd>]]></ph>du -k . |xdu)"
     R"(</source><seg-source><mrk mtype="seg" mid="1">Run <bpt id="1" ctype=""><![CDATA[<code>]]></bpt>make. Then)"
     R"(<ept id="1" ctype=""><![CDATA[</code>]]></ept> now.</mrk> <mrk mtype="seg" mid="2">Use )"
     R"(<ph id="2"><![CDATA[<kbd>]]></ph>du -k . |xdu</mrk></seg-source></trans-unit>)"},
    // A listing is one segment, filled from the memory only by what it holds exactly; its unit says
    // that its blanks are as written.
    {"a listing is never cut into sentences",
     [](CModelBuilder& b) {
         // The pre code has no style, hence ctype="" in the output. The Code("\n") between the two
         // listing runs becomes a newline ph inside the single segment.
         b.Unit()
             .Open("pre", "<pre>")
             .Listing("Good morning. It rains.")
             .Code("\n")
             .Listing("Bye.")
             .Close("pre", "</pre>");
     },
     {},
     75,
     R"(<trans-unit xml:space="preserve"><source><bpt id="1" ctype=""><![CDATA[<pre>]]></bpt>Good morning. It rains.)"
     R"(<ph id="2"><![CDATA[<newline>]]></ph>Bye.<ept id="1" ctype=""><![CDATA[</pre>]]></ept></source><seg-source>)"
     R"(<bpt id="1" ctype=""><![CDATA[<pre>]]></bpt><mrk mtype="seg" mid="1">Good morning. It rains.)"
     R"(<ph id="2"><![CDATA[<newline>]]></ph>Bye.</mrk><ept id="1" ctype=""><![CDATA[</pre>]]></ept></seg-source>)"
     R"(</trans-unit>)"},
    {"a fuzzy match never fills a listing", [](CModelBuilder& b) { b.Unit().Listing("abcdefghij"); }, kScored, 75,
     R"(<trans-unit xml:space="preserve"><source>abcdefghij</source><seg-source>abcdefghij</seg-source>)"
     R"(<alt-trans xml:lang="de-DE" match-quality="80"><source>a12defghij</source><target>eighty</target></alt-trans>)"
     R"(<alt-trans xml:lang="de-DE" match-quality="90"><source>ab3defghij</source>)"
     R"(<target>first ninety</target></alt-trans>)"
     R"(<alt-trans xml:lang="de-DE" match-quality="90"><source>abcdefghi4</source>)"
     R"(<target>second ninety</target></alt-trans></trans-unit>)"},
    {"an exact match fills a listing",
     [](CModelBuilder& b) { b.Unit().Listing("make all"); },
     {{"make all", "make all", "de-DE"}},
     75,
     R"(<trans-unit xml:space="preserve"><source>make all</source><seg-source>make all</seg-source>)"
     R"(<target state="needs-review-translation" state-qualifier="exact-match">make all</target>)"
     R"(<alt-trans xml:lang="de-DE" match-quality="100"><source>make all</source>)"
     R"(<target>make all</target></alt-trans></trans-unit>)"},
};

TEST(SegmentWriter, GoldenUnits)
{
    for (const SUnitCase& unitCase : kUnitCases)
    {
        SCOPED_TRACE(unitCase.szName);
        // A new project for each case resets the id counter and the memory, so no case leaks into
        // the next.
        CProject project;
        project.Remember(unitCase.aMemory);
        // Every case uses the default target language "de-DE" and has the memory switched on.
        EXPECT_EQ(project.Write(unitCase.fnBuild, unitCase.nThreshold), unitCase.szExpected);
        // A golden case must raise no assert at all.
        EXPECT_TRUE(project.m_asserts.m_asSeen.empty());
    }
}
TEST(SegmentWriter, TextThatIsNoXMLContentIsEscapedAndReported)
{
    CProject project;
    // The input mixes a bare "&", an already escaped "&amp;", a "<" and a numeric character
    // reference.
    const std::string sXML =
        project.Write([](CModelBuilder& b) { b.Unit().Text("Fish & chips. Salt &amp; pepper <3 &#233;"); }, 75);
    // As traced in the expectation, the bare "&" becomes "&amp;", while "&amp;" stays as written
    // rather than doubling. "<3" becomes "&lt;3", "&#233;" comes out as "é", and the sentence
    // still breaks after "chips.".
    EXPECT_EQ(sXML, R"(<trans-unit><source>Fish &amp; chips. Salt &amp; pepper &lt;3 é</source><seg-source>)"
                    R"(<mrk mtype="seg" mid="1">Fish &amp; chips.</mrk> )"
                    R"(<mrk mtype="seg" mid="2">Salt &amp; pepper &lt;3 é</mrk></seg-source></trans-unit>)");
    // Exactly one report is expected for the text that was not XML content.
    EXPECT_EQ(project.m_asserts.m_asSeen.size(), 1u);
}

// A node of a kind the writer does not know.
class COddNode : public CSegmentTUChild
{
};

TEST(SegmentWriter, FailuresAreReportedAndTheRestIsWritten)
{
    CProject project;
    // With the two attribute descriptions cleared, the writer has nothing to set match-quality and
    // xml:lang with on alt-trans.
    project.m_dtd.m_pAltTransMatchQualityAttr = nullptr;
    project.m_dtd.m_pAltTransLangAttr = nullptr;
    project.Remember({{"Hello world.", "Hallo Welt.", "de-DE"}});
    const std::string sXML = project.Write(
        [](CModelBuilder& b) { b.Unit().Text("Hello").Node(std::make_unique<COddNode>()).Text(" world."); }, -1);
    // The odd node leaves no trace in the source, and the alt-trans is written without its two
    // attributes; everything else is written in full.
    EXPECT_EQ(sXML, R"(<trans-unit><source>Hello world.</source><seg-source>Hello world.</seg-source>)"
                    R"(<alt-trans><source>Hello world.</source><target>Hallo Welt.</target></alt-trans></trans-unit>)");
    const std::vector<std::string> asExpected = {
        "Convertor_segment:284 0",
        "Convertor_segment:117 m_pXLIFFDTD->m_pAltTransMatchQualityAttr",
        "Convertor_segment:118 m_pXLIFFDTD->m_pAltTransLangAttr",
    };
    // The vector is compared in order: the unknown node is reported first, then the two missing
    // attributes.
    EXPECT_EQ(project.m_asserts.m_asSeenAt, asExpected);
}

TEST(SegmentModel, IdentifiersOfCodes)
{
    struct SCase
    {
        const char* szName;
        std::function<std::vector<int>()> fnAsk;
        std::vector<int> anExpected;
    };
    const std::vector<SCase> aCases = {
        {"end asked first",
         []
         {
             // Ids are drawn from the shared counter at the first GetID. An end paired with a
             // start returns its partner's id, so asking the end first still gives 1 for both, and
             // asking again gives the same.
             CSegmentStyleStart start;
             CSegmentStyleEnd end;
             end.SetPartner(&start);
             return std::vector<int>{end.GetID(), start.GetID(), end.GetID()};
         },
         {1, 1, 1}},
        {"start asked first",
         []
         {
             CSegmentStyleStart start;
             CSegmentStyleEnd end;
             // The pairing may also be set from the start's side; either way the two share one id.
             start.SetPartner(&end);
             return std::vector<int>{start.GetID(), end.GetID()};
         },
         {1, 1}},
        {"unpaired end draws its own",
         []
         {
             CSegmentStyleStart start;
             CSegmentStyleEnd end;
             // With no partner, the end draws its own id first (1), and the start, asked
             // afterwards, draws the next (2).
             return std::vector<int>{end.GetID(), start.GetID()};
         },
         {1, 2}},
        {"an end paired with an end draws its own",
         []
         {
             CSegmentStyleEnd first;
             CSegmentStyleEnd second;
             // An end whose partner is an end draws its own id. The first end keeps its 1 when
             // asked again, after the second has drawn 2.
             first.SetPartner(&second);
             return std::vector<int>{first.GetID(), second.GetID(), first.GetID()};
         },
         {1, 2, 1}},
        {"a later document continues the numbering",
         []
         {
             std::vector<int> an;
             for (int nDoc = 0; nDoc < 2; ++nDoc)
             {
                 // A new document is made on each pass, but the counter is not reset between them,
                 // so the second document's codes get 3 and 4.
                 CSegmentDoc doc(nullptr, nullptr, nullptr, nullptr, wxString(), nullptr, -1, wxString());
                 CSegmentUnit* pUnit = doc.AddUnit();
                 for (int i = 0; i < 2; ++i)
                     an.push_back(AddTUChild(pUnit, std::make_unique<CSegmentStyleStart>())->GetID());
             }
             return an;
         },
         {1, 2, 3, 4}},
    };
    for (const SCase& idCase : aCases)
    {
        SCOPED_TRACE(idCase.szName);
        // The reset runs before each case, so every expectation counts from 1.
        CSegmentTUChild::ResetIDCounterForTests();
        EXPECT_EQ(idCase.fnAsk(), idCase.anExpected);
    }
}

TEST(SegmentModel, AppendingRecordsIndexAndUnit)
{
    CSegmentDoc doc(nullptr, nullptr, nullptr, nullptr, wxString(), nullptr, -1, wxString());
    CSegmentUnit* pUnit = doc.AddUnit();
    AddTUChild(pUnit, std::make_unique<CSegmentText>(L"a"));

    // A sub-flow goes into a new group, which takes the next index.
    auto pSubOwned = std::make_unique<CSegmentStyleSub>();
    CSegmentText* pEarly = pSubOwned->AddText(L"before");
    CSegmentTUChild* pSub = AddTUChild(pUnit, std::move(pSubOwned));
    // The sub-flow was wrapped: the unit holds the text and a group, not the sub itself.
    ASSERT_EQ(pUnit->size(), 2u);
    const CSegmentTUChild& group = *(*pUnit)[1];
    EXPECT_EQ(group.Kind(), teSegmentKind::Group);
    // The group takes index 1, after the text at 0, and the sub gets index 0 inside the group.
    EXPECT_EQ(group.GetIndex(), 1);
    EXPECT_EQ(group.GetUnit(), pUnit);
    ASSERT_EQ(group.GetChildren().size(), 1u);
    EXPECT_EQ(group.GetChildren()[0].get(), pSub);
    EXPECT_EQ(pSub->GetIndex(), 0);
    EXPECT_EQ(pSub->GetUnit(), pUnit);
    EXPECT_TRUE(group.HasSubFlow());

    // Children added before their parent joined a unit record none; later ones record it.
    EXPECT_EQ(pEarly->GetUnit(), nullptr);
    // A child appended after the sub joined the unit records that unit, and takes index 1, after
    // "before".
    CSegmentText* pLate = static_cast<CSegmentStyle*>(pSub)->AddText(L"after");
    EXPECT_EQ(pLate->GetUnit(), pUnit);
    EXPECT_EQ(pLate->GetIndex(), 1);

    // Codes nested in codes, paired across units: each node is freed once with the document.
    auto pOuter = std::make_unique<CSegmentStyleStart>();
    auto pInner = std::make_unique<CSegmentStyleStart>();
    pInner->AddChild(std::make_unique<CSegmentStyleSub>());
    // AddChild returns the added node, which stays reachable through this pointer after the move.
    CSegmentStyle* pInnerCode = static_cast<CSegmentStyle*>(pOuter->AddChild(std::move(pInner)));
    CSegmentStyle* pOpen = static_cast<CSegmentStyle*>(AddTUChild(pUnit, std::move(pOuter)));
    auto pClose = std::make_unique<CSegmentStyleEnd>();
    pClose->SetPartner(pOpen);
    // The inner code and the outer one both name the same end as their partner.
    pInnerCode->SetPartner(pClose.get());
    // The end goes into a second unit, so this pairing crosses units.
    AddTUChild(doc.AddUnit(), std::move(pClose));
    EXPECT_EQ(doc.GetNumUnits(), 2);
    // In a document of two units, asking for unit 2 gives nullptr.
    EXPECT_EQ(doc.GetUnit(2), nullptr);
}

TEST(SegmentModel, TextWithLineBreaks)
{
    // Each pair is an input and its expected Shape. "\r" and "\n" each become their own code, so
    // "\r\n" gives two codes, and the empty input gives no children at all.
    const std::vector<std::pair<const char*, const char*>> aCases = {
        {"", ""},
        {"plain", "T(plain)"},
        {"\n", "S[T(<newline>)]"},
        {"a\r\nb", "T(a) S[T(<carriagereturn>)] S[T(<newline>)] T(b)"},
        {"x\n\ny\r", "T(x) S[T(<newline>)] S[T(<newline>)] T(y) S[T(<carriagereturn>)]"},
    };
    for (const auto& [szText, szShape] : aCases)
    {
        SCOPED_TRACE(szText);
        CSegmentUnit unit;
        // The free function appending to a unit and the member appending to a code must build the
        // same shape from the same text.
        AddTextWithLineBreaks(&unit, wxString::FromUTF8(szText));
        EXPECT_EQ(Shape(unit), szShape);
        CSegmentStyleStart code;
        code.AddTextWithLineBreaks(wxString::FromUTF8(szText));
        EXPECT_EQ(Shape(code.GetChildren()), szShape);
    }
}
} // namespace
