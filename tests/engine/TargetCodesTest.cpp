// What a translation may hold: the repair every route that stores a target, and output, run.
#include "engine/TargetCodes.h"

#include "varnak/include/tDTDHelpers.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcNode.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Fixture with one document into which each test parses trans-units; tMakeTargetsSafe repairs a
// whole unit, while tMakeTargetSafe repairs one node against a CSourceCodes account built from a
// unit.
class TargetCodesTest : public ::testing::Test
{
protected:
    // Unit allocates and parses nodes in m_doc, so the document is created before each test.
    void SetUp() override { m_doc.CreateDoc("project"); }

    // A body holding one trans-unit of sUnit's children, parsed into the document.
    tcNode* Unit(const std::string& sUnit)
    {
        tcElement* pKind = tEnsureElementExists(&m_doc, "body", nullptr, false, CHILD_ZEROORMORE);
        // Each call allocates a new body and none is deleted, so the units of earlier cases stay
        // in the document while later cases run.
        tcNode* pBody = m_doc.AllocateElement(pKind);
        // The strings hold UTF-8 text such as "schließen", so they are converted with FromUTF8 and
        // not read in the locale's encoding.
        const wxString sXML = wxString::FromUTF8("<trans-unit>" + sUnit + "</trans-unit>");
        // EXPECT, not ASSERT: a parse failure reports the offending XML and the case goes on.
        EXPECT_TRUE(pBody->ParseXML(sXML, &m_doc)) << sUnit;
        // The trans-unit is the body's only child.
        return pBody->GetChild(0);
    }

    // Returns the inner XML of the unit's first child named szName; if it has none, it searches
    // the first alt-trans instead. The proposals test relies on this: its unit holds only source
    // and alt-trans, so its alt-trans's target is read.
    static std::string ChildXML(const tcNode* pUnit, const char* szName)
    {
        // Direct children are searched first, so a unit's own target is preferred over a
        // proposal's.
        for (const tcNode* pChild : pUnit->GetChildren())
            if (pChild->GetElementName() == szName)
                return pChild->GenerateXMLChildren(true, true).utf8_string();
        for (const tcNode* pChild : pUnit->GetChildren())
            if (pChild->GetElementName() == "alt-trans")
                return ChildXML(pChild, szName);
        // The sentinel differs from an empty string, because one case expects the repaired target
        // to be empty.
        return "(none)";
    }

    tcDocument m_doc;
};

// kBold and kUnbold pair under id 1; kImage is a placeholder with id 2 whose alt text "Gear"
// stands in a sub-flow.
const std::string kBold = "<bpt id=\"1\"><![CDATA[<b>]]></bpt>";
const std::string kUnbold = "<ept id=\"1\"><![CDATA[</b>]]></ept>";
const std::string kImage = "<ph id=\"2\"><![CDATA[<img alt=\"]]><sub>Gear</sub><![CDATA[\">]]></ph>";
// These three codes are the only ones a target of this unit may keep, each as often as the source
// holds it.
const std::string kSource = "<source>Click " + kBold + "Save" + kUnbold + " " + kImage + ".</source>";

TEST_F(TargetCodesTest, TargetsKeepTextAndTheirSourcesCodesOnly)
{
    // nCodes counts codes removed; nMarkup counts markup turned into text.
    struct Case
    {
        const char* szWhat;
        std::string sTarget;
        std::string sExpected;
        int nCodes;
        int nMarkup;
    };
    // For example, in "a code beyond the source's count goes" the source holds one bold pair and
    // the target two; the second bpt and ept both go (nCodes 2) and their text "x" stays.
    const Case aCases[] = {
        {"the source's codes, segments and notes stay",
         "<mrk mtype=\"seg\" mid=\"1\">Klicken " + kBold + "Speichern" + kUnbold + "<note>n</note></mrk> " +
             "<mrk mtype=\"seg\" mid=\"2\">Zahnrad</mrk>",
         "<mrk mtype=\"seg\" mid=\"1\">Klicken " + kBold + "Speichern" + kUnbold + "<note>n</note></mrk> " +
             "<mrk mtype=\"seg\" mid=\"2\">Zahnrad</mrk>",
         0, 0},
        {"a CDATA section becomes its text, joined to the text beside it",
         "Klicken " + kBold + "Speichern" + kUnbold + ".<![CDATA[<script>alert(1)</script>]]> Fertig",
         "Klicken " + kBold + "Speichern" + kUnbold + ".&lt;script&gt;alert(1)&lt;/script&gt; Fertig", 0, 1},
        {"a protected marker gives way to its content",
         "<mrk mtype=\"seg\" mid=\"1\">A<mrk mtype=\"protected\"><![CDATA[<script>x()</script>]]></mrk></mrk>",
         "<mrk mtype=\"seg\" mid=\"1\">A&lt;script&gt;x()&lt;/script&gt;</mrk>", 0, 2},
        {"an element of another namespace becomes the text of its markup",
         "Hallo<script xmlns=\"http://www.w3.org/1999/xhtml\">alert(1)</script>",
         "Hallo&lt;script xmlns=\"http://www.w3.org/1999/xhtml\"&gt;alert(1)&lt;/script&gt;", 0, 1},
        {"so does an unknown element", "Bild <img src=\"x\" onerror=\"alert(1)\"/>",
         "Bild &lt;img src=\"x\" onerror=\"alert(1)\"/&gt;", 0, 1},
        {"another tool's span gives way to its text", "<g id=\"1\" ctype=\"x-script\">alert(1)</g> jetzt",
         "alert(1) jetzt", 0, 1},
        {"codes the source lacks go, stand-ins included",
         "A<ph id=\"9\"><![CDATA[<script>x()</script>]]></ph><x id=\"1\"/><bx id=\"2\"/>B<ex id=\"2\"/>", "AB", 4, 0},
        {"a copy of the source's code whose alt text was translated inside it stays",
         "Klicken <ph id=\"2\"><![CDATA[<img alt=\"]]><sub><mrk mtype=\"seg\" mid=\"2\">Zahnrad</mrk></sub>"
         "<![CDATA[\">]]></ph>",
         "Klicken <ph id=\"2\"><![CDATA[<img alt=\"]]><sub><mrk mtype=\"seg\" mid=\"2\">Zahnrad</mrk></sub>"
         "<![CDATA[\">]]></ph>",
         0, 0},
        {"markup inside its alt text is text, a code there the source lacks goes",
         "<ph id=\"2\"><![CDATA[<img alt=\"]]><sub>Zahnrad<![CDATA[\" onerror=\"x()]]>"
         "<ph><![CDATA[\" onload=\"y()]]></ph></sub><![CDATA[\">]]></ph>",
         "<ph id=\"2\"><![CDATA[<img alt=\"]]><sub>Zahnrad\" onerror=\"x()</sub><![CDATA[\">]]></ph>", 1, 1},
        {"a code with the source's kind but other content goes",
         kBold + "x<ept id=\"1\"><![CDATA[</b><script>]]></ept>", kBold + "x", 1, 0},
        {"the source's code under other ids stays",
         "<bpt id=\"7\">&lt;b&gt;</bpt>Speichern<ept id=\"7\">&lt;/b&gt;</ept>",
         "<bpt id=\"7\">&lt;b&gt;</bpt>Speichern<ept id=\"7\">&lt;/b&gt;</ept>", 0, 0},
        {"a code beyond the source's count goes", kBold + "Speichern" + kUnbold + " " + kBold + "x" + kUnbold,
         kBold + "Speichern" + kUnbold + " x", 2, 0},
        {"a copy of the image inside its own alt text goes",
         "<ph id=\"2\"><![CDATA[<img alt=\"]]><sub>Zahnrad " + kImage + "</sub><![CDATA[\">]]></ph>",
         "<ph id=\"2\"><![CDATA[<img alt=\"]]><sub>Zahnrad </sub><![CDATA[\">]]></ph>", 1, 0},
        {"the sentence's bold moved into the alt text goes",
         "Klicken <ph id=\"2\"><![CDATA[<img alt=\"]]><sub>" + kBold + "Zahnrad" + kUnbold +
             "</sub><![CDATA[\">]]></ph>",
         "Klicken <ph id=\"2\"><![CDATA[<img alt=\"]]><sub>Zahnrad</sub><![CDATA[\">]]></ph>", 2, 0},
        {"a code holding markup beside its own goes",
         "<ph id=\"2\"><![CDATA[<img alt=\"]]><sub>Gear</sub><script>x</script><![CDATA[\">]]></ph>", "", 1, 0},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.szWhat);
        // Clearing first lets the IsDirty check below see only this case's repair.
        m_doc.ClearDirty();
        tcNode* pUnit = Unit(kSource + "<target>" + c.sTarget + "</target>");
        const STargetRepairs repairs = tMakeTargetsSafe(pUnit);
        EXPECT_EQ(ChildXML(pUnit, "target"), c.sExpected);
        EXPECT_EQ(repairs.nCodes, c.nCodes);
        EXPECT_EQ(repairs.nMarkup, c.nMarkup);
        // The document is marked dirty exactly when something was repaired.
        EXPECT_EQ(m_doc.IsDirty(), repairs.Total() > 0);
        // A repaired target needs nothing more.
        EXPECT_EQ(tMakeTargetsSafe(pUnit).Total(), 0);
    }
}

// A code of an alt text stands only in that alt text: in its own segment, or in the sub-flow of a copy
// of its image, each as often as the source holds it there; the image's own code stands in the
// sentence only.
TEST_F(TargetCodesTest, ACodeStandsOnlyInTheFlowWhereTheSourceHasIt)
{
    // A break with id 3 that the source holds only inside the image's alt-text segment.
    const std::string sBreak = "<ph id=\"3\"><![CDATA[<br>]]></ph>";
    // Builds the image placeholder, id 1, around an alt text given as a sub-flow.
    const auto picture = [](const std::string& sAlt)
    { return "<ph id=\"1\"><![CDATA[<img alt=\"]]><sub>" + sAlt + "</sub><![CDATA[\">]]></ph>"; };
    const std::string sAltSegment = "<mrk mtype=\"seg\" mid=\"2\">Red " + sBreak + "car</mrk>";
    // The source holds only "x", so every code the target may keep comes from the seg-source's
    // segments.
    const std::string sUnit = "<source>x</source><seg-source><mrk mtype=\"seg\" mid=\"1\">See " + picture(sAltSegment) +
                              " now.</mrk></seg-source>";
    const std::string sSentence = "<mrk mtype=\"seg\" mid=\"1\">Siehe " + picture(sAltSegment) + " jetzt.</mrk>";
    struct Case
    {
        const char* szWhat;
        std::string sTarget;
        int nCodes;
    };
    // For example, "twice in its segment": the source's segment 2 holds one break and the target's
    // two, so one break is removed and nCodes is 1.
    const Case aCases[] = {
        {"in its segment", sSentence + "<mrk mtype=\"seg\" mid=\"2\">Rotes " + sBreak + "Auto</mrk>", 0},
        {"twice in its segment", sSentence + "<mrk mtype=\"seg\" mid=\"2\">Rotes " + sBreak + sBreak + "Auto</mrk>", 1},
        {"in the image's copy and in its segment too",
         "<mrk mtype=\"seg\" mid=\"1\">Siehe " +
             picture("<mrk mtype=\"seg\" mid=\"2\">Rotes " + sBreak + "Auto</mrk>") +
             "</mrk><mrk mtype=\"seg\" mid=\"2\">Rotes " + sBreak + "Auto</mrk>",
         0},
        {"in the sentence", "<mrk mtype=\"seg\" mid=\"1\">Siehe " + picture(sAltSegment) + sBreak + "</mrk>", 1},
        {"the image in its alt text's segment",
         sSentence + "<mrk mtype=\"seg\" mid=\"2\">Rotes " + picture(sAltSegment) + "</mrk>", 1},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.szWhat);
        tcNode* pUnit = Unit(sUnit + "<target>" + c.sTarget + "</target>");
        // The repaired target is printed on failure; the second call shows the repair leaves
        // nothing to do.
        EXPECT_EQ(tMakeTargetsSafe(pUnit).nCodes, c.nCodes) << ChildXML(pUnit, "target");
        EXPECT_EQ(tMakeTargetsSafe(pUnit).Total(), 0);
    }

    // Segments repaired one by one with one account of the source's codes are counted together, as
    // output repairs its copies.
    tcNode* pUnit = Unit(sUnit + "<target>" + sSentence + sSentence + "</target>");
    // One account of the source's codes is shared across both calls, so codes used by the first
    // segment count against the second.
    const CSourceCodes codes(pUnit);
    // The unit's children are source, seg-source and target, so index 2 is the target.
    tcNode* pTarget = pUnit->GetChild(2);
    EXPECT_EQ(tMakeTargetSafe(pTarget->GetChild(0), codes).nCodes, 0);
    // The second copy's image finds the source's one image already used by the first copy, so it
    // is removed and counted once.
    EXPECT_EQ(tMakeTargetSafe(pTarget->GetChild(1), codes).nCodes, 1);
}

// A memory's proposal keeps its own codes and highlighting, which the translator's "Use" matches to
// the source; whatever else it holds is offered as text.
TEST_F(TargetCodesTest, ProposalsKeepTheirCodesAndShowOtherMarkupAsText)
{
    // The proposal marks its codes with i rather than the source's id attribute and highlights
    // with hi; it also holds a script element and a CDATA section.
    const std::string sProposal = "<bpt i=\"1\">&lt;b&gt;</bpt>Fenster<ept i=\"1\">&lt;/b&gt;</ept> <hi>schließen</hi>"
                                  "<script>alert(8)</script><![CDATA[<i>]]>.";
    // The unit has no target of its own, so ChildXML reads the alt-trans's target.
    tcNode* pUnit = Unit(kSource + "<alt-trans><source>x</source><target>" + sProposal + "</target></alt-trans>");
    const STargetRepairs repairs = tMakeTargetsSafe(pUnit);
    EXPECT_EQ(ChildXML(pUnit, "target"), "<bpt i=\"1\">&lt;b&gt;</bpt>Fenster<ept i=\"1\">&lt;/b&gt;</ept> "
                                         "<hi>schließen</hi>&lt;script&gt;alert(8)&lt;/script&gt;&lt;i&gt;.");
    EXPECT_EQ(repairs.nCodes, 0);
    // The script element and the CDATA section are the two pieces turned into text; neither of the
    // proposal's bpt and ept is counted as removed.
    EXPECT_EQ(repairs.nMarkup, 2);
}

// Output repairs the copies it writes; the source's codes are known however deep they stand.
TEST_F(TargetCodesTest, ACopyOutsideTheDocumentIsRepairedAgainstItsUnit)
{
    // The target's segment holds the source's image plus a CDATA section the source lacks.
    tcNode* pUnit = Unit(kSource + "<seg-source><mrk mtype=\"seg\" mid=\"1\">Click " + kImage +
                         "</mrk></seg-source><target><mrk mtype=\"seg\" mid=\"1\">Klicken " + kImage +
                         "<![CDATA[<b>]]></mrk></target>");
    // The copy is allocated in the document but is not attached to any node in the tree.
    tcNode* pCopy = m_doc.AllocateElementByName("mrk");
    // Clones the target's first segment, the mrk.
    pCopy->CloneTree(pUnit->GetChild(2)->GetChild(0));
    // The copy is repaired against the unit's codes, which are found inside the seg-source's
    // segment.
    const STargetRepairs repairs = tMakeTargetSafe(pCopy, CSourceCodes(pUnit));
    // The image stays and the CDATA becomes escaped text, the single repair.
    EXPECT_EQ(pCopy->GenerateXMLChildren(true, true).utf8_string(), "Klicken " + kImage + "&lt;b&gt;");
    EXPECT_EQ(repairs.Total(), 1);
    // A null node with an account built from a null unit gives zero repairs.
    EXPECT_EQ(tMakeTargetSafe(nullptr, CSourceCodes(nullptr)).Total(), 0);
    // The copy belongs to no tree, so it is freed explicitly.
    m_doc.DeleteTreeFromMem(pCopy);
}
} // namespace
