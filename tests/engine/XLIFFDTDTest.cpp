/*
 * Tests for InitXLIFFDTD, which fills an SXLIFFDTD with pointers ("handles") to element and
 * attribute declarations in a document's DTD. Each test gets the XLIFF importer initialised in
 * SetUp and shut down in TearDown. Load opens a project through the importer, and NewProject
 * prepares an empty project. The tests then call InitXLIFFDTD in strict mode (true) for loaded
 * projects and non-strict mode (false) for new ones. They check the TextFailure message for each
 * broken file, that handle i matches entry i of kHandleNames, that state attributes read as text
 * become lists, and what a new project declares.
 */
#include "engine/XLIFFDTD.h"

#include "import/XLIFFImporter.h"
#include "tests/harness/AssertRecorder.h"
#include "varnak/include/TextFailure.h"
#include "varnak/include/tAssert.h"
#include "varnak/include/tNodeHelpers.h"
#include "varnak/include/tcDTD.h"
#include "varnak/include/tcDictionary.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcIO.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// A project document loaded by the XLIFF handler, as the program opens a saved project.
class XLIFFDTDTest : public ::testing::Test
{
protected:
    // Load allocates its IO by XLIFFImporterGUID, so the importer must be initialised before any
    // test body runs.
    void SetUp() override { ASSERT_TRUE(Init_XLIFFImporter()); }
    void TearDown() override { Done_XLIFFImporter(); }

    // Returns the document even when no IO could be allocated, so callers always get a non-null
    // document; the failed EXPECT has already marked the test.
    static std::unique_ptr<tcDocument> Load(const fs::path& path)
    {
        auto pDoc = std::make_unique<tcDocument>();
        pDoc->CreateDoc("project");
        std::unique_ptr<tcIO> pIO = g_pIORegistry->AllocateIO(XLIFFImporterGUID());
        EXPECT_TRUE(pIO);
        if (!pIO)
            return pDoc;
        pIO->AttachDoc(pDoc.get());
        EXPECT_TRUE(pIO->OpenDatasource(wxString(path.wstring())));
        int nProgress = 0;
        int nResult = 0;
        // A positive result means more remains to load, 0 means done, and a negative result is a
        // failure; the first load error is printed to explain it.
        while ((nResult = pIO->LoadDictionary(nProgress, nullptr)) > 0)
        {
        }
        EXPECT_EQ(nResult, 0) << path << ": " << (pIO->GetNumLoadErrors() ? pIO->GetLoadError(0) : wxString());
        return pDoc;
    }

    // Builds the document that non-strict mode expects: a fresh project prepared by
    // PrepareNewProjectDocument rather than one read from a file.
    static std::unique_ptr<tcDocument> NewProject()
    {
        auto pDoc = std::make_unique<tcDocument>();
        pDoc->CreateDoc("new");
        EXPECT_TRUE(PrepareNewProjectDocument(pDoc.get()));
        return pDoc;
    }
};

fs::path Fixture(const std::string& sName)
{
    // LINTRADO_FIXTURES_DIR comes from the build; names passed in are relative paths such as
    // "xliff/no_body.xlf".
    return fs::path(LINTRADO_FIXTURES_DIR) / sName;
}

// The list's items joined by ",".
wxString ListItems(const tcAttribute* pAttr)
{
    wxString s;
    // A null attribute, or one that is not a list, yields "", so a missing or wrongly typed handle
    // fails the string comparison instead of crashing; items a, b and c give "a,b,c".
    if (const tcAttrList* pList = pAttr ? pAttr->GetList() : nullptr)
        for (int i = 0; i < pList->GetNumItems(); ++i)
            s += (i ? "," : "") + pList->GetItemText(i);
    return s;
}

bool IsDeclaredChild(const tcElement* pParent, const char* szChild)
{
    // A null parent counts as not declared, so an unset handle fails the expectation rather than
    // being dereferenced.
    return pParent && pParent->GetChildIndexByName(szChild) >= 0;
}

// Each handle, and the kind (and attribute) of the project's DTD it must designate.
struct HandleName
{
    const char* szElement;
    // Null when the handle designates the element kind itself.
    const char* szAttribute;
};
// Entry i must describe handle i of GetXLIFFDTDHandle, so this order has to follow the handle
// numbering exactly; inserting a handle means inserting its row at the same position.
const HandleName kHandleNames[kXLIFFDTDNumHandles] = {
    {"file", nullptr},
    {"header", nullptr},
    {"skl", nullptr},
    {"internal-file", nullptr},
    {"external-file", nullptr},
    {"body", nullptr},
    {"trans-unit", nullptr},
    {"source", nullptr},
    {"seg-source", nullptr},
    {"mrk", nullptr},
    {"sub", nullptr},
    {"target", nullptr},
    {"alt-trans", nullptr},
    {"note", nullptr},
    {"ph", nullptr},
    {"bpt", nullptr},
    {"it", nullptr},
    {"trans-unit", "translate"},
    {"file", "lastmodified"},
    {"file", "lastmodifiedby"},
    {"file", "source-language"},
    {"file", "datatype"},
    {"file", "target-language"},
    {"file", "tool-id"},
    {"file", "tool-name"},
    {"file", "tool-version"},
    {"file", "tool-company"},
    {"file", "category"},
    {"file", "original"},
    {"xliff", "memdocs"},
    {"source", "xml:lang"},
    {"target", "xml:lang"},
    {"target", "state"},
    {"target", "state-qualifier"},
    {"mrk", "mid"},
    {"mrk", "mtype"},
    {"alt-trans", "mid"},
    {"alt-trans", "match-quality"},
    {"alt-trans", "xml:lang"},
    {"sub", "datatype"},
    {"sub", "ctype"},
    {"bpt", "id"},
    {"bpt", "ctype"},
    {"it", "id"},
    {"it", "pos"},
    {"it", "ctype"},
};

// Looks up each expected declaration by name in the document's own DTD and compares pointers, so a
// handle to a duplicate declaration with the same name still fails.
void ExpectEveryHandleDesignatesItsName(const tcDocument& doc, const SXLIFFDTD& dtd)
{
    for (int i = 0; i < kXLIFFDTDNumHandles; ++i)
    {
        const HandleName& name = kHandleNames[i];
        const tcElement* pElement = doc.GetDTD()->FindElementByName(name.szElement);
        ASSERT_TRUE(pElement) << name.szElement;
        // Handles are element or attribute pointers, so both sides are compared as const void*.
        const void* pExpected = name.szAttribute
                                    ? static_cast<const void*>(pElement->FindAttributeByName(name.szAttribute))
                                    : static_cast<const void*>(pElement);
        // Without this check, a null handle would pass by equalling a failed lookup.
        ASSERT_TRUE(pExpected) << "handle " << i;
        EXPECT_EQ(GetXLIFFDTDHandle(dtd, i), pExpected)
            << "handle " << i << " " << name.szElement << " " << (name.szAttribute ? name.szAttribute : "");
    }
}
} // namespace

TEST_F(XLIFFDTDTest, StrictModeRefusesBrokenProjectsWithTheirMessage)
{
    struct Case
    {
        const char* szFixture;
        const char* szMessage; // empty: the project opens
    };
    const Case kCases[] = {
        {"xliff/not_xliff.xlf", "Invalid XLIFF project"},
        {"xliff/no_file.xlf", "XLIFF project does not contain any valid files"},
        {"xliff/no_header.xlf", "No header element found"},
        {"xliff/no_skl.xlf", "No Skeleton element found"},
        {"xliff/no_skeleton.xlf", "No skeleton element found"},
        {"xliff/external_skeleton.xlf", ""},
        {"xliff/internal_skeleton.xlf", ""},
        {"xliff/no_body.xlf", "No Body element found"},
        // Files without units are empty files, not broken ones: the project opens.
        {"xliff/no_trans_unit.xlf", ""},
        {"xliff/no_source.xlf", ""},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.szFixture);
        std::unique_ptr<tcDocument> pDoc = Load(Fixture(c.szFixture));
        SXLIFFDTD dtd;
        wxString sMessage;
        // Strict mode reports a broken project by throwing TextFailure, so the message stays empty
        // exactly when the project opens.
        try
        {
            InitXLIFFDTD(pDoc.get(), dtd, true);
        }
        catch (const TextFailure& e)
        {
            sMessage = e.GetText();
        }
        EXPECT_EQ(sMessage.utf8_string(), c.szMessage);
        if (*c.szMessage)
        {
            // The declaration stopped at the failing step: body is the last step that can fail.
            EXPECT_EQ(dtd.m_pSourceElement, nullptr);
            EXPECT_EQ(dtd.m_pItCtypeAttr, nullptr);
            continue;
        }
        // After a successful declaration, no handle may be left null, whichever optional parts the
        // fixture lacked.
        for (int i = 0; i < kXLIFFDTDNumHandles; ++i)
            EXPECT_TRUE(GetXLIFFDTDHandle(dtd, i)) << "handle " << i;
        // The skeleton kind the file lacks, and the unit kinds it never used, are declared under the
        // parents the vocabulary gives them.
        EXPECT_TRUE(IsDeclaredChild(dtd.m_pSklElement, "internal-file"));
        EXPECT_TRUE(IsDeclaredChild(dtd.m_pSklElement, "external-file"));
        EXPECT_TRUE(IsDeclaredChild(dtd.m_pTransUnitElement, "seg-source"));
        EXPECT_TRUE(IsDeclaredChild(dtd.m_pSegSourceElement, "mrk"));
        EXPECT_TRUE(IsDeclaredChild(dtd.m_pSourceElement, "alt-trans"));
        EXPECT_TRUE(IsDeclaredChild(dtd.m_pSourceElement, "note"));
        EXPECT_TRUE(IsDeclaredChild(dtd.m_pSourceElement, "sub"));
        EXPECT_TRUE(IsDeclaredChild(dtd.m_pMrkElement, "ept"));
    }
}

TEST_F(XLIFFDTDTest, EveryHandleDesignatesItsKindInBothModes)
{
    // New projects are declared in non-strict mode and loaded ones in strict mode, as the program
    // does; both must yield the same mapping.
    std::unique_ptr<tcDocument> pNew = NewProject();
    SXLIFFDTD dtdNew;
    InitXLIFFDTD(pNew.get(), dtdNew, false);
    ExpectEveryHandleDesignatesItsName(*pNew, dtdNew);

    std::unique_ptr<tcDocument> pLoaded = Load(Fixture("xml/project.xlf"));
    SXLIFFDTD dtdLoaded;
    InitXLIFFDTD(pLoaded.get(), dtdLoaded, true);
    ExpectEveryHandleDesignatesItsName(*pLoaded, dtdLoaded);
    // Kinds the importer made are reused, not declared a second time.
    std::set<wxString> setNames;
    // insert returns false in .second for a name already seen, so any element kind declared twice
    // fails here with its name.
    for (int i = 0; i < pLoaded->GetDTD()->GetNumElements(); ++i)
        EXPECT_TRUE(setNames.insert(pLoaded->GetDTD()->GetElement(i)->GetName()).second)
            << pLoaded->GetDTD()->GetElement(i)->GetName();

    // ClearXLIFFDTD must null every handle, not just the element ones.
    ClearXLIFFDTD(dtdLoaded);
    for (int i = 0; i < kXLIFFDTDNumHandles; ++i)
        EXPECT_EQ(GetXLIFFDTDHandle(dtdLoaded, i), nullptr) << "handle " << i;
    // Indices outside 0..kXLIFFDTDNumHandles-1 return null rather than reading past the handles.
    EXPECT_EQ(GetXLIFFDTDHandle(dtdNew, -1), nullptr);
    EXPECT_EQ(GetXLIFFDTDHandle(dtdNew, kXLIFFDTDNumHandles), nullptr);
}

TEST_F(XLIFFDTDTest, StateAttributesReadAsTextBecomeListsAndKeepTheirValues)
{
    std::unique_ptr<tcDocument> pDoc = Load(Fixture("xliff/internal_skeleton.xlf"));
    SXLIFFDTD dtd;
    InitXLIFFDTD(pDoc.get(), dtd, true);

    // ASSERT rather than EXPECT, because everything below dereferences this handle.
    ASSERT_TRUE(dtd.m_pTargetStateAttr);
    EXPECT_EQ(dtd.m_pTargetStateAttr->GetType(), ATTR_LIST);
    EXPECT_EQ(dtd.m_pTargetStateQualifierAttr->GetType(), ATTR_LIST);
    // Values found in the file come first, in file order; the standard ones follow in their order.
    const wxString sState = "translated,x-custom,final,needs-adaptation,needs-l10n,needs-review-adaptation,"
                            "needs-review-l10n,needs-review-translation,needs-translation,new,signed-off";
    EXPECT_EQ(ListItems(dtd.m_pTargetStateAttr).utf8_string(), sState.utf8_string());
    EXPECT_EQ(ListItems(dtd.m_pTargetStateQualifierAttr).utf8_string(),
              "tm-suggestion,exact-match,fuzzy-match,id-match,leveraged-glossary,leveraged-inherited,leveraged-mt,"
              "leveraged-repository,leveraged-tm,x-leveraged-source,mt-suggestion,rejected-grammar,"
              "rejected-inaccurate,rejected-length,rejected-spelling");

    std::vector<tcNode*> apTargets;
    // The fixture holds two targets; their values must survive the attribute's change from text to
    // list.
    pDoc->GetDictionary()->FindDescendantsOfElementType(dtd.m_pTargetElement->GetID(), apTargets);
    ASSERT_EQ(apTargets.size(), 2u);
    EXPECT_EQ(apTargets[0]->GetAttributeS(dtd.m_pTargetStateAttr), "translated");
    EXPECT_EQ(apTargets[1]->GetAttributeS(dtd.m_pTargetStateAttr), "x-custom");
    EXPECT_EQ(apTargets[0]->GetAttributeS(dtd.m_pTargetStateQualifierAttr), "tm-suggestion");

    // Declaring again (the page reopened) adds nothing.
    SXLIFFDTD again;
    // A second SXLIFFDTD on the same document models reopening: the same attribute object is found
    // again, and its list gains no duplicates.
    InitXLIFFDTD(pDoc.get(), again, true);
    EXPECT_EQ(ListItems(again.m_pTargetStateAttr).utf8_string(), sState.utf8_string());
    EXPECT_EQ(again.m_pTargetStateAttr, dtd.m_pTargetStateAttr);
}

// Every state attribute that a saved project holds as text becomes a list holding the project's own
// values first, in document order, wherever they stand: in a segment of a target, and in the target
// of a proposal, which an opened project carries by the thousand.
TEST_F(XLIFFDTDTest, EveryStateListGetsTheValuesOfTheWholeProject)
{
    const fs::path path = fs::path(testing::TempDir()) / "states.xlf";
    // One unit has a segmented target plus a proposal in alt-trans, and a second unit has a
    // segmented target. This spreads state values over targets, segments and proposals, and
    // repeats x-q-1 across units.
    std::ofstream(path, std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xliff version=\"1.2\" "
           "xmlns:lintrado=\"urn:korvendel:lintrado:xliff\"><file original=\"a.txt\"><header><skl><internal-file>{0}"
           "</internal-file></skl></header><body>"
           "<trans-unit id=\"1\"><source>A. B.</source><target state=\"x-unit-1\" state-qualifier=\"x-q-1\">"
           "<mrk mtype=\"seg\" mid=\"1\" lintrado:state=\"x-seg-1\" lintrado:state-qualifier=\"x-sq-1\">A.</mrk>"
           "</target><alt-trans mid=\"1\" match-quality=\"80\"><source>A!</source>"
           "<target state=\"x-proposal\" state-qualifier=\"x-q-proposal\">A!</target></alt-trans></trans-unit>"
           "<trans-unit id=\"2\"><source>C.</source><target state=\"x-unit-2\" state-qualifier=\"x-q-1\">"
           "<mrk mtype=\"seg\" mid=\"1\" lintrado:state=\"x-seg-2\" lintrado:state-qualifier=\"x-sq-2\">C.</mrk>"
           "</target></trans-unit></body></file></xliff>";
    std::unique_ptr<tcDocument> pDoc = Load(path);
    SXLIFFDTD dtd;
    InitXLIFFDTD(pDoc.get(), dtd, true);
    // Only the prefix is checked: the project's values in document order, each listed once, then
    // the first standard value. For example, a target's state gives x-unit-1 (unit 1), x-proposal
    // (its alt-trans), x-unit-2 (unit 2), then final. The qualifier x-q-1 appears twice but is
    // listed once.
    const struct
    {
        const char* szWhat;
        const tcAttribute* pAttr;
        const char* szFirst;
    } kCases[] = {
        {"a target's state", dtd.m_pTargetStateAttr, "x-unit-1,x-proposal,x-unit-2,final,"},
        {"a target's qualifier", dtd.m_pTargetStateQualifierAttr, "x-q-1,x-q-proposal,exact-match,"},
        {"a segment's state", dtd.m_pMrkStateAttr, "x-seg-1,x-seg-2,final,"},
        {"a segment's qualifier", dtd.m_pMrkStateQualifierAttr, "x-sq-1,x-sq-2,exact-match,"},
    };
    for (const auto& c : kCases)
    {
        ASSERT_TRUE(c.pAttr) << c.szWhat;
        EXPECT_EQ(c.pAttr->GetType(), ATTR_LIST) << c.szWhat;
        EXPECT_TRUE(ListItems(c.pAttr).StartsWith(c.szFirst)) << c.szWhat << ": " << ListItems(c.pAttr).utf8_string();
    }
}

TEST_F(XLIFFDTDTest, NewProjectMakesFilesEntriesUnderTheXliffRoot)
{
    std::unique_ptr<tcDocument> pDoc = NewProject();
    SXLIFFDTD dtd;
    InitXLIFFDTD(pDoc.get(), dtd, false);
    tcDTD* pDTD = pDoc->GetDTD();

    // AllocateElementByID(4) below depends on the file kind having this ID.
    EXPECT_EQ(dtd.m_pFileElement->GetID(), 4);
    EXPECT_EQ(dtd.m_pFileElement->GetClass(), NODE_ENTRY);
    EXPECT_EQ(pDTD->GetElementByID(2)->GetName(), "xliff");
    EXPECT_EQ(pDTD->GetElementByID(2)->FindAttributeByID(4), nullptr);
    EXPECT_EQ(pDTD->FindElementByName("Lemma"), nullptr);
    std::set<int> setIDs;
    // Element IDs must be unique across the whole DTD, since nodes are allocated by ID.
    for (int i = 0; i < pDTD->GetNumElements(); ++i)
        EXPECT_TRUE(setIDs.insert(pDTD->GetElement(i)->GetID()).second) << pDTD->GetElement(i)->GetName();
    bool bDefaultStyles = false;
    // Fails unless the new project holds a style set named exactly "Default styles".
    for (int i = 0; i < pDoc->GetNumStyleSets(); ++i)
        bDefaultStyles |= pDoc->GetStyleSet(i)->GetName() == "Default styles";
    EXPECT_TRUE(bDefaultStyles);

    EXPECT_EQ(dtd.m_pXliffMemdocsAttr->GetType(), ATTR_LISTN);
    EXPECT_EQ(dtd.m_pFileLastModifiedAttr->GetDefaultType(), ATTRDEF_DATECHANGED);
    EXPECT_EQ(dtd.m_pFileLastModifiedByAttr->GetDefaultType(), ATTRDEF_USERCHANGED);
    EXPECT_TRUE(dtd.m_pSourceElement->AllowsPCDATA());
    EXPECT_FALSE(dtd.m_pItElement->AllowsPCDATA());

    // A file added under the root is an entry: edits inside it find it and stamp its change date.
    tcNode* pXliff = pDoc->GetDictionary()->GetChild(0);
    ASSERT_TRUE(pXliff);
    // The new project already holds an xliff root with only xml:space="preserve", and no files
    // yet.
    EXPECT_EQ(pXliff->GenerateXML(), "<xliff xml:space=\"preserve\"/>");
    tcNode* pFile = pDoc->AllocateElementByID(4);
    tcNode* pBody = pDoc->AllocateElement(dtd.m_pBodyElement);
    tcNode* pUnit = pDoc->AllocateElement(dtd.m_pTransUnitElement);
    // Each level must accept its child; if a declaration lacked the child kind, AddChildOrdered
    // would fail here.
    ASSERT_TRUE(pXliff->AddChildOrdered(pFile));
    ASSERT_TRUE(pFile->AddChildOrdered(pBody));
    ASSERT_TRUE(pBody->AddChildOrdered(pUnit));
    EXPECT_EQ(tGetNodeEntry(pUnit), pFile);
    // Only non-emptiness is checked, because the stamped change date depends on the clock.
    tNodeModified(pDoc.get(), pUnit, false, false);
    EXPECT_FALSE(pFile->GetAttributeS(dtd.m_pFileLastModifiedAttr).empty());
}

TEST_F(XLIFFDTDTest, MissingXliffKindStopsWithAFailureInEitherMode)
{
    for (bool bStrict : {true, false})
    {
        SCOPED_TRACE(bStrict);
        // Records the assertions raised while InitXLIFFDTD runs, so they can be counted below.
        AssertRecorder asserts;
        tcDocument doc;
        doc.CreateDoc("empty");
        SXLIFFDTD dtd;
        EXPECT_THROW(InitXLIFFDTD(&doc, dtd, bStrict), TextFailure);
        // The failure leaves the handles untouched, starting with the first one.
        EXPECT_EQ(dtd.m_pFileElement, nullptr);
        // A new project always has the kind, so its absence is an internal error there.
        EXPECT_EQ(asserts.asExpressions.size(), bStrict ? 0u : 1u);
    }
    SXLIFFDTD dtd;
    // A null document is refused with the same exception instead of being dereferenced.
    EXPECT_THROW(InitXLIFFDTD(nullptr, dtd, false), TextFailure);
}
