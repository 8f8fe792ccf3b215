/*
 * Checks how inline element names and parsed nodes are sorted into families (native code, empty
 * code, text wrapper or none) and whether a name counts as segment markup. The name queries are
 * checked against one table, then run on nodes parsed into a scratch document, and last the two
 * spellings of an it element's side are read as one.
 */
#include "engine/InlineCodes.h"

#include "varnak/include/tDTDHelpers.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcNode.h"

#include <gtest/gtest.h>

#include <string>

// Family and segment markup are separate rules: g and hi are text wrappers but not segment markup,
// while sub and mrk are both. Matching is exact and case-sensitive, so PH, phrase and item give
// None.
TEST(InlineCodes, EachNameBelongsToOneFamily)
{
    const struct
    {
        const wchar_t* szName;
        teInlineFamily eFamily;
        bool bSegmentMarkup;
    } cases[] = {
        {L"bpt", teInlineFamily::NativeCode, true},
        {L"ept", teInlineFamily::NativeCode, true},
        {L"ph", teInlineFamily::NativeCode, true},
        {L"it", teInlineFamily::NativeCode, true},
        {L"ut", teInlineFamily::NativeCode, true},
        {L"x", teInlineFamily::EmptyCode, false},
        {L"bx", teInlineFamily::EmptyCode, false},
        {L"ex", teInlineFamily::EmptyCode, false},
        {L"sub", teInlineFamily::TextWrapper, true},
        {L"mrk", teInlineFamily::TextWrapper, true},
        {L"g", teInlineFamily::TextWrapper, false},
        {L"hi", teInlineFamily::TextWrapper, false},
        // A document's own names that only begin like a code, names in another case, no name.
        {L"phrase", teInlineFamily::None, false},
        {L"item", teInlineFamily::None, false},
        {L"PH", teInlineFamily::None, false},
        {L"note", teInlineFamily::None, false},
        {L"", teInlineFamily::None, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(wxString(c.szName).utf8_string());
        EXPECT_EQ(tInlineFamily(c.szName), c.eFamily);
        EXPECT_EQ(tIsNativeCode(c.szName), c.eFamily == teInlineFamily::NativeCode);
        // tIsInlineCode holds for native and empty codes together, never for text wrappers such as
        // g.
        EXPECT_EQ(tIsInlineCode(c.szName),
                  c.eFamily == teInlineFamily::NativeCode || c.eFamily == teInlineFamily::EmptyCode);
        EXPECT_EQ(tIsSegmentMarkup(c.szName), c.bSegmentMarkup);
    }
}

TEST(InlineCodes, NodesAreToldByTheirElementAlone)
{
    tcDocument doc;
    doc.CreateDoc("codes");
    tcNode* pSegment = doc.AllocateElement(tEnsureElementExists(&doc, "seg", nullptr, false, CHILD_ZEROORMORE));
    // The fragment yields eight children in order: text, a ph whose escaped content stays its
    // text, a CDATA section, a g, an it with pos end, an it with pos open, an it without pos, and
    // a ph with pos close.
    ASSERT_TRUE(pSegment->ParseXML("a<ph>&lt;br&gt;</ph><![CDATA[<ph>]]><g id=\"1\">b</g>"
                                   "<it pos=\"end\">&lt;/b&gt;</it><it pos=\"open\"/><it/><ph pos=\"close\"/>",
                                   &doc));
    const auto& apChildren = pSegment->GetChildren();
    ASSERT_EQ(apChildren.size(), 8u);
    EXPECT_FALSE(tIsNativeCode(apChildren[0])) << "text";
    EXPECT_TRUE(tIsNativeCode(apChildren[1]));
    // The CDATA text reads like a ph tag but is no element, so it is no code.
    EXPECT_FALSE(tIsInlineCode(apChildren[2])) << "CDATA that reads like a code";
    EXPECT_TRUE(tIsTextWrapper(apChildren[3]));
    EXPECT_EQ(tInlineFamily(static_cast<const tcNode*>(nullptr)), teInlineFamily::None);

    EXPECT_EQ(tItPosition(apChildren[4]), teItPosition::Close);
    EXPECT_EQ(tItPosition(apChildren[5]), teItPosition::Open);
    EXPECT_EQ(tItPosition(apChildren[6]), teItPosition::None) << "an it without pos";
    // Only an it element has a side, so pos on a ph gives None.
    EXPECT_EQ(tItPosition(apChildren[7]), teItPosition::None) << "only an it has a side";
}

TEST(InlineCodes, BothSpellingsOfAnItsSideAreOne)
{
    // open and begin both give Open, close and end both give Close; any other word, or another
    // letter case, gives None.
    const struct
    {
        const char* szPos;
        teItPosition ePosition;
    } cases[] = {
        {"open", teItPosition::Open},   {"begin", teItPosition::Open}, {"close", teItPosition::Close},
        {"end", teItPosition::Close},   {"", teItPosition::None},      {"Open", teItPosition::None},
        {"middle", teItPosition::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tItPosition(wxString(c.szPos)), c.ePosition) << c.szPos;
}
