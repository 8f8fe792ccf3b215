/*
 * Tests for the save-time repairs of an XLIFF project: tMakeValidXLIFF, CSubFlowsInCodes and
 * tUnitIdsInDoubt. Project parses the given units under file and body in an xliff node. MakeValid
 * runs tMakeValidXLIFF twice on a fresh document and captures the body's XML after each pass; the
 * second pass must change nothing. The cases pin how inline codes in seg-source, target and
 * alt-trans take the ids of matching source codes, or fresh "p" ids otherwise. They also pin how
 * sub-flows are wrapped while a CSubFlowsInCodes lives, how repeated unit ids and approvals are
 * handled, and how a file's tool-id gets a header tool.
 */
#include "engine/XLIFFValidity.h"

#include "varnak/include/tDTDHelpers.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// One unit in a project document, made valid as a save makes it: its XML after one pass and after
// a second, which must change nothing.
struct SPasses
{
    std::string sFirst;
    std::string sSecond;
};

// The xliff node of a project document holding sUnits.
tcNode* Project(tcDocument& doc, const std::string& sUnits)
{
    doc.CreateDoc("xliff");
    tcNode* pXliff = doc.AllocateElement(tEnsureElementExists(&doc, "xliff", nullptr, false, CHILD_ZEROORMORE));
    // The units are wrapped in file and body, so the body is always GetChild(0)->GetChild(0) of
    // the returned node.
    EXPECT_TRUE(pXliff->ParseXML(wxString::FromUTF8("<file><body>" + sUnits + "</body></file>"), &doc)) << sUnits;
    return pXliff;
}

SPasses MakeValid(const std::string& sUnit)
{
    // Each call uses its own document, so cases cannot affect one another.
    tcDocument doc;
    tcNode* pXliff = Project(doc, sUnit);
    tcNode* pBody = pXliff->GetChild(0)->GetChild(0);
    SPasses passes;
    tMakeValidXLIFF(pXliff);
    passes.sFirst = pBody->GenerateXMLChildren().utf8_string();
    // The same xliff node is repaired again; any change between the two strings means the repair
    // is not stable across saves.
    tMakeValidXLIFF(pXliff);
    passes.sSecond = pBody->GenerateXMLChildren().utf8_string();
    return passes;
}

// A bold pair in a paragraph and a line break, as a project holds them.
const std::string kP = "<it id=\"3\" pos=\"open\">&lt;p&gt;</it>";
const std::string kB = "<bpt id=\"4\">&lt;b&gt;</bpt>";
const std::string kEndB = "<ept id=\"4\">&lt;/b&gt;</ept>";
} // namespace

// Every code of seg-source, target and alt-trans carries the id of the source code it stands for,
// whatever id it had, and a save after it changes nothing.
TEST(XLIFFValidity, EachCodeHasOneIdInEveryPartOfItsUnit)
{
    // In the second case, the target's img code takes p2 although it comes first, and the two br
    // codes take p1 and p3 in order. The seg-source ids p4 to p6 likewise fall back to the
    // source's p1 to p3.
    const struct
    {
        const char* szName;
        std::string sUnit;
        std::string sExpected;
    } cases[] = {
        {"codes the writer left without id take the source's",
         "<trans-unit id=\"1\"><source>A<ph>&lt;br&gt;</ph>b.</source><seg-source><mrk mtype=\"seg\" mid=\"1\">A"
         "<ph>&lt;br&gt;</ph>b.</mrk></seg-source><target><mrk mtype=\"seg\" mid=\"1\">X<ph>&lt;br&gt;</ph>y.</mrk>"
         "</target></trans-unit>",
         "<trans-unit id=\"1\"><source>A<ph id=\"p1\">&lt;br&gt;</ph>b.</source><seg-source><mrk mtype=\"seg\" "
         "mid=\"1\">A<ph id=\"p1\">&lt;br&gt;</ph>b.</mrk></seg-source><target><mrk mtype=\"seg\" mid=\"1\">X"
         "<ph id=\"p1\">&lt;br&gt;</ph>y.</mrk></target></trans-unit>"},
        // An earlier save numbered each occurrence; moved in the target, a code keeps its own id.
        {"a project saved before gets one id per code",
         "<trans-unit id=\"1\"><source>A<ph id=\"p1\">&lt;br&gt;</ph>b<ph id=\"p2\">&lt;img&gt;</ph>c"
         "<ph id=\"p3\">&lt;br&gt;</ph></source><seg-source>A<ph id=\"p4\">&lt;br&gt;</ph>b<ph id=\"p5\">&lt;img&gt;"
         "</ph>c<ph id=\"p6\">&lt;br&gt;</ph></seg-source><target><ph id=\"p7\">&lt;img&gt;</ph>B<ph id=\"p8\">"
         "&lt;br&gt;</ph>a<ph id=\"p9\">&lt;br&gt;</ph></target></trans-unit>",
         "<trans-unit id=\"1\"><source>A<ph id=\"p1\">&lt;br&gt;</ph>b<ph id=\"p2\">&lt;img&gt;</ph>c"
         "<ph id=\"p3\">&lt;br&gt;</ph></source><seg-source>A<ph id=\"p1\">&lt;br&gt;</ph>b<ph id=\"p2\">&lt;img&gt;"
         "</ph>c<ph id=\"p3\">&lt;br&gt;</ph></seg-source><target><ph id=\"p2\">&lt;img&gt;</ph>B<ph id=\"p1\">"
         "&lt;br&gt;</ph>a<ph id=\"p3\">&lt;br&gt;</ph></target></trans-unit>"},
        {"the segment's own code before an equal one of another segment",
         "<trans-unit id=\"1\"><source>Go<ph id=\"1\">&lt;br&gt;</ph>on. Stop<ph id=\"2\">&lt;br&gt;</ph>now."
         "</source><seg-source><mrk mtype=\"seg\" mid=\"1\">Go<ph id=\"1\">&lt;br&gt;</ph>on. </mrk><mrk "
         "mtype=\"seg\" mid=\"2\">Stop<ph id=\"2\">&lt;br&gt;</ph>now.</mrk></seg-source><target><mrk mtype=\"seg\" "
         "mid=\"2\">Halt<ph>&lt;br&gt;</ph>jetzt.</mrk></target><alt-trans mid=\"2\"><source>Stop<ph id=\"1\">"
         "&lt;br&gt;</ph>it.</source><target>Halt<ph id=\"1\">&lt;br&gt;</ph>es.</target></alt-trans></trans-unit>",
         "<trans-unit id=\"1\"><source>Go<ph id=\"1\">&lt;br&gt;</ph>on. Stop<ph id=\"2\">&lt;br&gt;</ph>now."
         "</source><seg-source><mrk mtype=\"seg\" mid=\"1\">Go<ph id=\"1\">&lt;br&gt;</ph>on. </mrk><mrk "
         "mtype=\"seg\" mid=\"2\">Stop<ph id=\"2\">&lt;br&gt;</ph>now.</mrk></seg-source><target><mrk mtype=\"seg\" "
         "mid=\"2\">Halt<ph id=\"2\">&lt;br&gt;</ph>jetzt.</mrk></target><alt-trans mid=\"2\"><source>Stop<ph "
         "id=\"2\">&lt;br&gt;</ph>it.</source><target>Halt<ph id=\"2\">&lt;br&gt;</ph>es.</target></alt-trans>"
         "</trans-unit>"},
        // A memory's ids are its own: "1" there is the bold pair, here the paragraph.
        {"a proposal's codes take the ids of the codes they stand for",
         "<trans-unit id=\"1\"><source>" + kP + "Press " + kB + "OK" + kEndB +
             ".</source><alt-trans><target><bpt id=\"1\" i=\"1\">&lt;b&gt;</bpt>OK<ept id=\"1\" i=\"1\">&lt;/b&gt;"
             "</ept> drueck<ph id=\"3\">&lt;img&gt;</ph><ph id=\"9\">&lt;hr&gt;</ph><bpt i=\"2\">&lt;i&gt;"
             "</bpt>!<ept i=\"2\">&lt;/i&gt;</ept></target></alt-trans><alt-trans><target><bpt i=\"7\">&lt;b&gt;"
             "</bpt>OK<ept i=\"7\">&lt;/B&gt;</ept></target></alt-trans></trans-unit>",
         "<trans-unit id=\"1\"><source>" + kP + "Press " + kB + "OK" + kEndB +
             ".</source><alt-trans><target><bpt id=\"4\" i=\"1\">&lt;b&gt;</bpt>OK<ept id=\"4\" i=\"1\">&lt;/b&gt;"
             "</ept> drueck<ph id=\"p1\">&lt;img&gt;</ph><ph id=\"9\">&lt;hr&gt;</ph><bpt id=\"p2\" "
             "i=\"2\">&lt;i&gt;</bpt>!<ept id=\"p2\" i=\"2\">&lt;/i&gt;</ept></target></alt-trans><alt-trans>"
             "<target><bpt id=\"4\" i=\"7\">&lt;b&gt;</bpt>OK<ept id=\"4\" i=\"7\">&lt;/B&gt;</ept></target>"
             "</alt-trans></trans-unit>"},
        {"an it's side in either spelling",
         "<trans-unit id=\"1\"><source><it id=\"3\" pos=\"begin\">&lt;p&gt;</it>Text.</source><alt-trans><target>"
         "<it pos=\"open\">&lt;p&gt;</it>Text.<it pos=\"end\">&lt;p&gt;</it></target></alt-trans></trans-unit>",
         "<trans-unit id=\"1\"><source>" + kP +
             "Text.</source><alt-trans><target><it id=\"3\" pos=\"open\">"
             "&lt;p&gt;</it>Text.<it id=\"p1\" pos=\"close\">&lt;p&gt;</it></target></alt-trans></trans-unit>"},
        // What the code carries counts, not its sub-flow's text, which is translated.
        {"a code around a sub-flow",
         "<trans-unit id=\"1\"><source><ph id=\"5\"><![CDATA[<img alt=\"]]><sub>Red car</sub><![CDATA[\">]]></ph>"
         "</source><target><ph><![CDATA[<img alt=\"]]><sub>Rotes Auto</sub><![CDATA[\">]]></ph><ph>&lt;hr&gt;</ph>"
         "</target></trans-unit>",
         "<trans-unit id=\"1\"><source><ph id=\"5\"><![CDATA[<img alt=\"]]><sub>Red car</sub><![CDATA[\">]]></ph>"
         "</source><target><ph id=\"5\"><![CDATA[<img alt=\"]]><sub>Rotes Auto</sub><![CDATA[\">]]></ph>"
         "<ph id=\"p1\">&lt;hr&gt;</ph></target></trans-unit>"},
    };
    // The third case shows a segment's code taking the id of the equal code in its own source
    // segment: the br in target mid 2 gets 2, not 1.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szName);
        const SPasses passes = MakeValid(c.sUnit);
        EXPECT_EQ(passes.sFirst, c.sExpected);
        EXPECT_EQ(passes.sSecond, passes.sFirst) << "a second save changes nothing";
    }
}

// A fresh id is no id of the unit, whatever element carries it.
TEST(XLIFFValidity, AFreshIdIsNoIdOfTheUnit)
{
    // The unit already uses p1, p2 and p3 (the last on a note), so the fresh ids start at p4: x
    // gets p4, the hr ph gets p5 and g gets p6.
    const SPasses passes =
        MakeValid("<trans-unit id=\"1\"><source>A<ph id=\"p1\">&lt;br&gt;</ph></source><target>A<x/><ph>&lt;hr&gt;</ph>"
                  "</target><alt-trans><target><ph id=\"p2\">&lt;img&gt;</ph><g>B</g></target></alt-trans>"
                  "<note id=\"p3\">n</note></trans-unit>");
    EXPECT_EQ(passes.sFirst,
              "<trans-unit id=\"1\"><source>A<ph id=\"p1\">&lt;br&gt;</ph></source><target>A<x id=\"p4\"/><ph "
              "id=\"p5\">&lt;hr&gt;</ph></target><alt-trans><target><ph id=\"p2\">&lt;img&gt;</ph><g id=\"p6\">B</g>"
              "</target></alt-trans><note id=\"p3\">n</note></trans-unit>");
    EXPECT_EQ(passes.sSecond, passes.sFirst);
}

// A sub-flow a save puts into a code of its own has that code's id in every part of its unit.
TEST(XLIFFValidity, ASubFlowsHolderHasOneIdInEveryPart)
{
    // Three sub-flows in unit 1 appear in source, seg-source and target, and one stands in unit 2;
    // the holder ids count per unit, so unit 2's holder is 1 again.
    const std::string sUnits =
        "<trans-unit id=\"1\"><source><sub>Logo</sub> and <sub>Icon</sub></source><seg-source><sub><mrk mid=\"1\">"
        "Logo</mrk></sub> and <sub><mrk mid=\"2\">Icon</mrk></sub></seg-source><target><sub>Firmenlogo</sub> und "
        "<sub>Symbol</sub></target></trans-unit><trans-unit id=\"2\"><source><sub>Map</sub></source></trans-unit>";
    tcDocument doc;
    tcNode* pXliff = Project(doc, sUnits);
    tcNode* pBody = pXliff->GetChild(0)->GetChild(0);
    tEnsureElementExists(&doc, "ph", nullptr, false, CHILD_ZEROORMORE); // as every project declares it
    {
        // The holders exist only while this object lives; the enclosing block ends its life before
        // the final check.
        const CSubFlowsInCodes holders(pXliff);
        const std::string sHeld = pBody->GenerateXMLChildren().utf8_string();
        // Builds the ph that wraps a sub-flow: id lintrado-sub-flow-n and ctype
        // x-lintrado-sub-flow; for n = 2 its id is lintrado-sub-flow-2.
        const auto holder = [](int n, const std::string& sSub) {
            return "<ph id=\"lintrado-sub-flow-" + std::to_string(n) + "\" ctype=\"x-lintrado-sub-flow\">" + sSub +
                   "</ph>";
        };
        EXPECT_EQ(sHeld, "<trans-unit id=\"1\"><source>" + holder(1, "<sub>Logo</sub>") + " and " +
                             holder(2, "<sub>Icon</sub>") + "</source><seg-source>" +
                             holder(1, "<sub><mrk mid=\"1\">Logo</mrk></sub>") + " and " +
                             holder(2, "<sub><mrk mid=\"2\">Icon</mrk></sub>") + "</seg-source><target>" +
                             holder(1, "<sub>Firmenlogo</sub>") + " und " + holder(2, "<sub>Symbol</sub>") +
                             "</target></trans-unit><trans-unit id=\"2\"><source>" + holder(1, "<sub>Map</sub>") +
                             "</source></trans-unit>");
    }
    // After the holders are destroyed, the XML must equal the input exactly, so wrapping and
    // unwrapping lose nothing.
    EXPECT_EQ(pBody->GenerateXMLChildren().utf8_string(), sUnits) << "the sub-flows stand by themselves again";
}

// A repeated unit id becomes unique unless a code names it; a unit's approval is kept unless the
// unit is final, where a save sets it.
TEST(XLIFFValidity, UnitIdsAndApprovals)
{
    // In the first case the ids are 1, 1, 2, 1; the first 1 and the 2 stay, and the later repeats
    // take 3 and 4 in order. In the second case, the repeated b becomes 1 even though a code
    // carries id 1, because unit ids and code ids are counted apart.
    const struct
    {
        const char* szName;
        std::string sUnits;
        std::string sExpected;
        std::vector<wxString> asInDoubt;
    } cases[] = {
        {"repeated ids take fresh ones after the first",
         "<trans-unit id=\"1\"/><trans-unit id=\"1\"/><trans-unit id=\"2\"/><trans-unit id=\"1\"/>",
         "<trans-unit id=\"1\"/><trans-unit id=\"3\"/><trans-unit id=\"2\"/><trans-unit id=\"4\"/>",
         {}},
        {"an id a code names stays repeated",
         "<trans-unit id=\"a\"><source>x<x id=\"1\" xid=\"a\"/></source></trans-unit><trans-unit id=\"a\"/>"
         "<trans-unit id=\"b\"/><trans-unit id=\"b\"/>",
         "<trans-unit id=\"a\"><source>x<x id=\"1\" xid=\"a\"/></source></trans-unit><trans-unit id=\"a\"/>"
         "<trans-unit id=\"b\"/><trans-unit id=\"1\"/>",
         {L"a"}},
        {"a reviewer's approval stays, final units are approved",
         "<trans-unit id=\"1\" approved=\"yes\"><target state=\"translated\">x</target></trans-unit>"
         "<trans-unit id=\"2\" approved=\"no\"><target state=\"final\">y</target></trans-unit>"
         "<trans-unit id=\"3\" approved=\"no\"><target state=\"new\">z</target></trans-unit>",
         "<trans-unit id=\"1\" approved=\"yes\"><target state=\"translated\">x</target></trans-unit>"
         "<trans-unit id=\"2\" approved=\"yes\"><target state=\"final\">y</target></trans-unit>"
         "<trans-unit id=\"3\" approved=\"no\"><target state=\"new\">z</target></trans-unit>",
         {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szName);
        tcDocument doc;
        tcNode* pXliff = Project(doc, c.sUnits);
        // tUnitIdsInDoubt runs on the parsed units before any repair and lists the repeated ids
        // that a code's xid names, which the repair keeps.
        EXPECT_EQ(tUnitIdsInDoubt(pXliff), c.asInDoubt);
        // MakeValid parses the same units again into its own document, so the check above does not
        // influence the repair.
        const SPasses passes = MakeValid(c.sUnits);
        EXPECT_EQ(passes.sFirst, c.sExpected);
        EXPECT_EQ(passes.sSecond, passes.sFirst);
    }
}

// A file's tool-id names a tool of its header, made from the file's own description once.
TEST(XLIFFValidity, AFilesToolIdNamesAHeaderTool)
{
    tcDocument doc;
    doc.CreateDoc("xliff");
    tcNode* pXliff = doc.AllocateElement(tEnsureElementExists(&doc, "xliff", nullptr, false, CHILD_ZEROORMORE));
    // The first file describes its tool only in its own attributes; the second already has a
    // header tool matching its tool-id.
    ASSERT_TRUE(pXliff->ParseXML(
        L"<file tool-id=\"Lintrado\" tool-name=\"Lintrado\" tool-version=\"1.2\"><header><skl/></header><body/></file>"
        L"<file tool-id=\"other\"><header><tool tool-id=\"other\" tool-name=\"Other\"/></header><body/></file>",
        &doc));
    const std::string sExpected =
        "<file tool-id=\"Lintrado\" tool-name=\"Lintrado\" tool-version=\"1.2\"><header><skl/><tool "
        "tool-id=\"Lintrado\" "
        "tool-name=\"Lintrado\" tool-version=\"1.2\"/></header><body/></file><file tool-id=\"other\"><header><tool "
        "tool-id=\"other\" tool-name=\"Other\"/></header><body/></file>";
    // Both passes must yield the same XML, so the header tool is added once and never again.
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        tMakeValidXLIFF(pXliff);
        EXPECT_EQ(pXliff->GenerateXMLChildren().utf8_string(), sExpected) << "pass " << nPass;
    }
}
