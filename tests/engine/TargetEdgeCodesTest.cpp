#include "engine/TargetEdgeCodes.h"

#include "varnak/include/tDTDHelpers.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcNode.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The xliff node of a project document holding one unit of the seg-source and target given.
tcNode* Project(tcDocument& doc, const std::string& sSegSource, const std::string& sTarget)
{
    doc.CreateDoc("xliff");
    tcNode* pXliff = doc.AllocateElement(tEnsureElementExists(&doc, "xliff", nullptr, false, CHILD_ZEROORMORE));
    const std::string sXML = "<file><body><trans-unit id=\"1\"><seg-source>" + sSegSource + "</seg-source><target>" +
                             sTarget + "</target></trans-unit></body></file>";
    EXPECT_TRUE(pXliff->ParseXML(wxString::FromUTF8(sXML), &doc)) << sXML;
    return pXliff;
}

std::string Target(const tcNode* pXliff)
{
    const tcNode* pUnit = pXliff->GetChild(0)->GetChild(0)->GetChild(0);
    return pUnit->GetChild(1)->GenerateXMLChildren().utf8_string();
}

std::string Mrk(int nMid, const std::string& sContent)
{
    return "<mrk mtype=\"seg\" mid=\"" + std::to_string(nMid) + "\">" + sContent + "</mrk>";
}

// A paragraph's tags, a line break, an image whose alt text is a segment of its own.
const std::string kP = "<bpt id=\"1\">&lt;p&gt;</bpt>";
const std::string kEndP = "<ept id=\"1\">&lt;/p&gt;</ept>";
const std::string kBr = "<ph id=\"2\">&lt;br&gt;</ph>";
std::string Image(const std::string& sAlt)
{
    return "<ph id=\"3\">&lt;img alt=\"<sub>" + sAlt + "</sub>\"&gt;</ph>";
}
} // namespace

// A target as the program holds it, as a save writes it (the seg-source's layout, the target's
// segments), and read back as the program held it; the save leaves the program's target as it was.
TEST(TargetEdgeCodes, SavedTargetsAreLaidOutAsTheirSegSource)
{
    const std::string kTwo = kP + Mrk(1, "One.") + " " + kBr + "\n" + Mrk(2, "Two.") + kEndP;
    const struct
    {
        const char* szName;
        std::string sSegSource;
        std::string sHeld;  // the target in the program
        std::string sSaved; // the target in the file
    } cases[] = {
        {"a block's tags and a line break between its sentences", kTwo, Mrk(1, "Eins.") + " \n" + Mrk(2, "Zwei."),
         kP + Mrk(1, "Eins.") + " " + kBr + "\n" + Mrk(2, "Zwei.") + kEndP},
        {"an untranslated segment is left out, the codes around it stay", kTwo, Mrk(2, "Zwei."),
         kP + " " + kBr + "\n" + Mrk(2, "Zwei.") + kEndP},
        {"an image's alt text before the sentence is translated in the image's code",
         kP + Image(Mrk(1, "Door.")) + " " + Mrk(2, "Close it.") + kEndP, Mrk(1, "T\u00fcr.") + " " + Mrk(2, "Zu."),
         kP + Image(Mrk(1, "T\u00fcr.")) + " " + Mrk(2, "Zu.") + kEndP},
        {"an untranslated alt text is no translation in the code",
         kP + Image(Mrk(1, "Door.")) + " " + Mrk(2, "Close it.") + kEndP, Mrk(2, "Zu."),
         kP + "<ph id=\"3\">&lt;img alt=\"<sub/>\"&gt;</ph> " + Mrk(2, "Zu.") + kEndP},
        {"a paragraph of an image alone", kP + Image(Mrk(1, "Logo")) + kEndP, Mrk(1, "Firmenlogo"),
         kP + Image(Mrk(1, "Firmenlogo")) + kEndP},
        {"an alt text inside the sentence follows its sentence",
         kP + Mrk(1, "Click " + Image(Mrk(2, "Go")) + " now.") + kEndP,
         Mrk(1, "Klick " + Image(Mrk(2, "Go")) + " jetzt.") + Mrk(2, "Los"),
         kP + Mrk(1, "Klick " + Image(Mrk(2, "Go")) + " jetzt.") + Mrk(2, "Los") + kEndP},
        {"an alt text numbered before its sentence comes back before it",
         kP + Mrk(2, "Click " + Image(Mrk(1, "Go")) + " now.") + kEndP,
         Mrk(1, "Los") + Mrk(2, "Klick " + Image(Mrk(1, "Go")) + " jetzt."),
         kP + Mrk(2, "Klick " + Image(Mrk(1, "Go")) + " jetzt.") + Mrk(1, "Los") + kEndP},
        // Another tool's seg-source may hold text outside its segments: it is not the translation.
        {"the source's text outside its segments stays out", "Note: " + Mrk(1, "One.") + kBr, Mrk(1, "Eins."),
         Mrk(1, "Eins.") + kBr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szName);
        {
            tcDocument doc;
            tcNode* pXliff = Project(doc, c.sSegSource, c.sHeld);
            const tcNode* pBody = pXliff->GetChild(0)->GetChild(0);
            const wxString sBefore = pBody->GenerateXMLChildren();
            {
                const CEdgeCodesInTargets edges(pXliff);
                EXPECT_EQ(Target(pXliff), c.sSaved);
            }
            EXPECT_EQ(pBody->GenerateXMLChildren(), sBefore);
            EXPECT_FALSE(doc.IsDirty());
        }
        tcDocument doc;
        tcNode* pXliff = Project(doc, c.sSegSource, c.sSaved);
        tEdgeCodesOutOfTargets(pXliff);
        EXPECT_EQ(Target(pXliff), c.sHeld);
    }
}

// Targets that hold no codes beside segments of theirs are saved and read as they are: a unit not
// cut in segments (its target holds its codes), one whose codes stand inside its segments (saved
// before), an untranslated target.
TEST(TargetEdgeCodes, TargetsWithoutSegmentsBesideCodesStayAsTheyAre)
{
    const struct
    {
        const char* szName;
        std::string sSegSource;
        std::string sTarget;
    } cases[] = {
        {"not cut in segments", kP + "Open the lid." + kEndP, kP + "\u00d6ffnen." + kEndP},
        {"codes inside the segments", Mrk(1, kP + "One. ") + Mrk(2, "Two." + kEndP),
         Mrk(1, kP + "Eins. ") + Mrk(2, "Zwei." + kEndP)},
        {"untranslated", kP + Mrk(1, "One.") + kEndP, ""},
        {"a segment of another unit", kP + Mrk(1, "One.") + kEndP, Mrk(7, "Sieben.")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szName);
        tcDocument doc;
        tcNode* pXliff = Project(doc, c.sSegSource, c.sTarget);
        {
            const CEdgeCodesInTargets edges(pXliff);
            EXPECT_EQ(Target(pXliff), c.sTarget);
        }
        tEdgeCodesOutOfTargets(pXliff);
        EXPECT_EQ(Target(pXliff), c.sTarget);
    }
}
