// File and language selectors: splitting of file lists, the events they fire, Browse through the
// prompts, and the language list and tags.
#include "Shared/FrmFileSelector.h"
#include "Shared/FrmLangSelector.h"

#include "Shared/Options.h"
#include "tests/harness/GuiTest.h"
#include "tests/harness/TestFiles.h"
#include "tests/workspace/ProjectFixtures.h"
#include "varnak/include/tcLanguageDatabase.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/textctrl.h>

namespace
{
// A small language registry in the record format the language database reads, with records
// separated by "%%" lines. It holds five languages, of which "iw" is marked deprecated, three
// scripts, two regions, two variants with prefix "de", and three grandfathered whole tags. The
// list order and the refused tags expected below follow from exactly these entries.
const char* const kRegistry = "File-Date: 2024-01-01\n%%\n"
                              "Type: language\nSubtag: de\nDescription: German\nSuppress-Script: Latn\n%%\n"
                              "Type: language\nSubtag: en\nDescription: English\nSuppress-Script: Latn\n%%\n"
                              "Type: language\nSubtag: he\nDescription: Hebrew\nSuppress-Script: Hebr\n%%\n"
                              "Type: language\nSubtag: iw\nDescription: Hebrew\nDeprecated: 1989-01-01\n%%\n"
                              "Type: language\nSubtag: sr\nDescription: Serbian\n%%\n"
                              "Type: script\nSubtag: Cyrl\nDescription: Cyrillic\n%%\n"
                              "Type: script\nSubtag: Hebr\nDescription: Hebrew\n%%\n"
                              "Type: script\nSubtag: Latn\nDescription: Latin\n%%\n"
                              "Type: region\nSubtag: DE\nDescription: Germany\n%%\n"
                              "Type: region\nSubtag: US\nDescription: United States\n%%\n"
                              "Type: variant\nSubtag: 1901\nDescription: Traditional\nPrefix: de\n%%\n"
                              "Type: variant\nSubtag: 1996\nDescription: Reformed\nPrefix: de\n%%\n"
                              "Type: grandfathered\nTag: art-lojban\nDescription: Lojban\n%%\n"
                              "Type: grandfathered\nTag: en-GB-oed\nDescription: English, OED\n%%\n"
                              "Type: grandfathered\nTag: zh-min\nDescription: Min\n";

// Each test gets a fresh page environment, language database and config store, and a dialog that
// parents every selector the test creates. Most selectors are never deleted by the test itself.
class SelectorsGui : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        m_pEnvironment = std::make_unique<PageEnvironment>();
        // The registry is loaded before any CVRLangSelector is built, since the selectors' lists
        // are expected to match its entries. A failed load stops the test here.
        ASSERT_TRUE(tInitLanguageDatabase(WriteHomeFile("LanguageRegistry", kRegistry)));
        // Browse writes its last folder and filter into this store, and the Browse test reads them
        // back through g_pConfig.
        tCreateConfigStore(HomePath("test.conf"), wxString());
        m_pDialog = new wxDialog(nullptr, wxID_ANY, "selectors");
        // All three events go to the same handler, so m_events records their relative order across
        // both selector kinds.
        Evt_FileSelector_Changed.AddHandler(this, &SelectorsGui::Record);
        Evt_FileSelector_Emptied.AddHandler(this, &SelectorsGui::Record);
        Evt_LangSelector_Changed.AddHandler(this, &SelectorsGui::Record);
    }
    void TearDown() override
    {
        // TearDown undoes SetUp in reverse order: first the handlers, then the dialog with its
        // selectors, then the store, the database and the environment.
        Evt_FileSelector_Changed.RemoveHandler(this);
        Evt_FileSelector_Emptied.RemoveHandler(this);
        Evt_LangSelector_Changed.RemoveHandler(this);
        m_pDialog->Destroy();
        tDeleteConfigStore();
        tDoneLanguageDatabase();
        m_pEnvironment.reset();
        GuiTest::TearDown();
    }

    // pOwner is the test object passed to AddHandler. Each event is recorded as name plus
    // "@sender" or "@none", e.g. "Evt_FileSelector_Changed@sender". Every event here is expected
    // to carry a null first argument.
    static void Record(tcEvent* pEvent, void* pOwner, void* pArg1, void* pSender)
    {
        auto* pTest = static_cast<SelectorsGui*>(pOwner);
        EXPECT_EQ(nullptr, pArg1);
        pTest->m_events.push_back(pEvent->GetName() + "@" + (pSender ? "sender" : "none"));
    }

    // Copies a choice's entries in display order, so a whole list can be checked with one
    // EXPECT_EQ.
    static std::vector<wxString> Items(const wxChoice* pChoice)
    {
        std::vector<wxString> as;
        for (unsigned i = 0; i < pChoice->GetCount(); ++i)
            as.push_back(pChoice->GetString(i));
        return as;
    }

    std::unique_ptr<PageEnvironment> m_pEnvironment;
    wxDialog* m_pDialog = nullptr;
    std::vector<wxString> m_events;
};

// Both slash kinds become underscores and every other character stays, including the "|". A name
// with no slashes comes back unchanged.
TEST_F(SelectorsGui, NamesAreSanitisedForTheStore)
{
    EXPECT_EQ("FileOutput|_home_ann_a.txt", CVRFileSelector::SanitiseName("FileOutput|/home/ann/a.txt"));
    EXPECT_EQ("a_b_c", CVRFileSelector::SanitiseName("a\\b/c"));
    EXPECT_EQ("SRXFile", CVRFileSelector::SanitiseName("SRXFile"));
}

TEST_F(SelectorsGui, FileListsSplitAtSemicolons)
{
    // The split happens at every ";". An empty text still counts as one empty name, and adjacent
    // separators give an empty name between them, so "a;;b" is three files.
    struct Case
    {
        const char* szText;
        int nFiles;
        std::vector<const char*> names; // GetFileName(i) for i < nFiles
    } const cases[] = {
        {"", 1, {""}},
        {"a", 1, {"a"}},
        {"a;b;c", 3, {"a", "b", "c"}},
        {"a;;b", 3, {"a", "", "b"}},
    };
    // One selector is reused for every case. ChangeValue sets the text without a wx text event, so
    // only the split is checked here.
    auto* pSelector = new CVRFileSelector(m_pDialog, "*.*", "t", wxID_ANY, wxFD_OPEN, wxString(), wxString());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szText);
        pSelector->GetTextCtrl()->ChangeValue(c.szText);
        EXPECT_EQ(c.nFiles, pSelector->GetNumFiles());
        for (int i = 0; i < c.nFiles; ++i)
            EXPECT_EQ(wxString(c.names[i]), pSelector->GetFileName(i)) << i;
    }
}

TEST_F(SelectorsGui, TextChangesFireChangedOrEmptied)
{
    // The initial text "start" fires nothing. Afterwards a non-empty name fires Changed and an
    // empty one fires Emptied, each with the selector as sender.
    auto* pSelector = new CVRFileSelector(m_pDialog, "*.*", "t", wxID_ANY, wxFD_OPEN, "Label", "start");
    EXPECT_TRUE(m_events.empty()) << "the initial text fires nothing";
    pSelector->SetFileName("a.txt");
    pSelector->SetFileName("");
    EXPECT_EQ((std::vector<wxString>{"Evt_FileSelector_Changed@sender", "Evt_FileSelector_Emptied@sender"}), m_events);
}

TEST_F(SelectorsGui, BrowseJoinsTheChosenFilesAndRemembersFolderAndFilter)
{
    // The filter string holds two filters, and the name "Source/Files" also names the settings
    // group checked below.
    auto* pSelector = new CVRFileSelector(m_pDialog, "Text (*.txt)|*.txt|All (*.*)|*.*", "Source/Files", wxID_ANY,
                                          wxFD_OPEN | wxFD_MULTIPLE, wxString(), wxString());
    wxArrayString asChosen;
    asChosen.push_back("/data/one/a.txt");
    asChosen.push_back("/data/one/b.txt");
    asChosen.push_back("/data/two/c.txt");
    // The harness answers the next file prompt with these three paths and filter index 1.
    Prompts().AnswerFiles(asChosen, 1);
    ClickButton(dynamic_cast<wxButton*>(pSelector->FindWindow(CVRFileSelector::ID_BROWSE)));
    EXPECT_EQ("/data/one/a.txt;/data/one/b.txt;/data/two/c.txt", pSelector->GetTextCtrl()->GetValue());
    EXPECT_EQ(3, pSelector->GetNumFiles());
    ASSERT_EQ(1u, Prompts().Calls().size());
    // wxFD_OPEN | wxFD_MULTIPLE reaches the prompt as the matching PROMPT_ flags. No filter is
    // stored yet, so the first prompt starts at filter 0.
    EXPECT_EQ(long(PROMPT_FILE_OPEN | PROMPT_FILE_MULTIPLE), Prompts().Calls()[0].nStyle);
    EXPECT_EQ(0, Prompts().Calls()[0].nFilterIndex);

    // The group uses the sanitised name "Source_Files". LastPath is the folder of the last chosen
    // file, "/data/two/", not of the first.
    g_pConfig->SetPath("/UserInterface/FileSelectors/Source_Files");
    EXPECT_EQ("/data/two/", g_pConfig->Read("LastPath", wxString()));
    EXPECT_EQ(1, g_pConfig->ReadLong("LastExtension", 0));

    // The next browse starts where the last one ended; a cancel changes nothing.
    Prompts().AnswerFiles(wxArrayString(), 0);
    ClickButton(dynamic_cast<wxButton*>(pSelector->FindWindow(CVRFileSelector::ID_BROWSE)));
    EXPECT_EQ("/data/two/", Prompts().Calls()[1].sDefaultDir);
    EXPECT_EQ(1, Prompts().Calls()[1].nFilterIndex);
    EXPECT_EQ(3, pSelector->GetNumFiles());
}

TEST_F(SelectorsGui, LanguageListMergesGrandfatheredTagsAndSkipsDeprecated)
{
    // The list starts with the translated placeholder, followed by language subtags and
    // grandfathered tags merged in sorted order: "art-lojban" comes before "de", and "en-GB-oed"
    // follows "en". Deprecated "iw" and all scripts, regions and variants are left out.
    auto* pSelector = new CVRLangSelector(m_pDialog, wxID_ANY, wxString(), false);
    EXPECT_EQ((std::vector<wxString>{g_LocEngine.FindTranslation("SELECT_LANGUAGE"), "art-lojban", "de", "en",
                                     "en-GB-oed", "he", "sr"}),
              Items(pSelector->GetLanguageChoice()));
    // The placeholder: no tag, no script or region to choose.
    EXPECT_EQ("", pSelector->GetSelectedLanguageCode());
    EXPECT_FALSE(pSelector->GetScriptChoice()->IsShown());
    EXPECT_FALSE(pSelector->GetRegionChoice()->IsShown());
    EXPECT_TRUE(m_events.empty()) << "construction fires nothing";
}

TEST_F(SelectorsGui, InitialLanguagePreselectsOnlyAListedKey)
{
    struct Case
    {
        const char* szInitial;
        const char* szSelected;
        const char* szTag;
    } const cases[] = {{"en", "en", "en"}, {"en-US", "", ""}, {"EN", "", ""}, {"he", "he", "he"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szInitial);
        auto* pSelector = new CVRLangSelector(m_pDialog, wxID_ANY, c.szInitial, false);
        const int n = pSelector->GetLanguageChoice()->GetSelection();
        // Entry 0 is the placeholder, so only n > 0 counts as a chosen language.
        EXPECT_EQ(wxString(c.szSelected), n > 0 ? pSelector->GetLanguageChoice()->GetString(n) : wxString());
        EXPECT_EQ(wxString(c.szTag), pSelector->GetSelectedLanguageCode());
        if (*c.szSelected)
        {
            // The implied script is preselected and shown; the tag leaves it out.
            EXPECT_TRUE(pSelector->GetScriptChoice()->IsShown());
            EXPECT_NE(0, pSelector->GetScriptChoice()->GetSelection());
        }
        // Each case builds its own selector and destroys it before the next one.
        pSelector->Destroy();
    }
}

// Tags are composed as language[-script][-region]. A script equal to the one the language implies
// is left out: "en" with "Latn" gives "en", while "en" with "Cyrl" gives "en-Cyrl". "sr" implies
// no script.
TEST_F(SelectorsGui, ComposedTags)
{
    struct Case
    {
        const char* szLanguage;
        const char* szScript; // "" keeps what the language preselects
        const char* szRegion;
        const char* szTag;
    } const cases[] = {
        {"en", "", "", "en"},          {"en", "", "US", "en-US"},    {"en", "Latn", "", "en"},
        {"en", "Cyrl", "", "en-Cyrl"}, {"sr", "Cyrl", "", "sr-Cyrl"}, {"sr", "", "DE", "sr-DE"},
        {"art-lojban", "", "", "art-lojban"},
    };
    auto* pSelector = new CVRLangSelector(m_pDialog, wxID_ANY, wxString(), false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.szLanguage) + "/" + c.szScript + "/" + c.szRegion);
        // FindString with true matches case-sensitively. SelectLanguage takes the index in the
        // language choice.
        pSelector->SelectLanguage(pSelector->GetLanguageChoice()->FindString(c.szLanguage, true));
        if (*c.szScript)
            pSelector->GetScriptChoice()->SetStringSelection(c.szScript);
        // The selector is reused, so without this reset the "US" of one case would carry into the
        // next. Entry 0 means no region.
        pSelector->GetRegionChoice()->SetSelection(0);
        if (*c.szRegion)
            pSelector->GetRegionChoice()->SetStringSelection(c.szRegion);
        EXPECT_EQ(wxString(c.szTag), pSelector->GetSelectedLanguageCode());
    }
    // A grandfathered tag takes nothing after it.
    EXPECT_FALSE(pSelector->GetScriptChoice()->IsShown());
}

TEST_F(SelectorsGui, VariantChoiceOnlyForLanguagesWithVariants)
{
    // With the last argument true a variant choice exists while the language has registered
    // variants, as "de" has "1901" and "1996". The variant is appended after the language, giving
    // "de-1996".
    auto* pSelector = new CVRLangSelector(m_pDialog, wxID_ANY, "de", true);
    ASSERT_TRUE(pSelector->GetVariantChoice());
    EXPECT_EQ((std::vector<wxString>{g_LocEngine.FindTranslation("SELECT_VARIANT"), "1901", "1996"}),
              Items(pSelector->GetVariantChoice()));
    pSelector->GetVariantChoice()->SetStringSelection("1996");
    EXPECT_EQ("de-1996", pSelector->GetSelectedLanguageCode());

    m_events.clear();
    // Choosing the placeholder drops the variant choice and fires one Changed event, unlike
    // SetLanguageCode below.
    pSelector->SelectLanguage(0);
    EXPECT_EQ(nullptr, pSelector->GetVariantChoice());
    // Enable mode: script and region stay in place, disabled.
    EXPECT_TRUE(pSelector->GetScriptChoice()->IsShown());
    EXPECT_FALSE(pSelector->GetScriptChoice()->IsEnabled());
    EXPECT_EQ((std::vector<wxString>{"Evt_LangSelector_Changed@sender"}), m_events);
}
TEST_F(SelectorsGui, AWholeTagSelectsItsPartsWithoutAnEvent)
{
    struct Case
    {
        const char* szTag;
        bool bTaken;
        const char* szResult; // the composed tag afterwards
    } const cases[] = {
        {"en-US", true, "en-US"},
        {"EN-us", true, "en-US"},
        {"sr-Cyrl-DE", true, "sr-Cyrl-DE"},
        // The implied script is what the language preselects; the tag leaves it out.
        {"en-Latn", true, "en"},
        {"he-US", true, "he-US"},
        {"de-1996", true, "de-1996"},
        {"de-DE-1901", true, "de-DE-1901"},
        {"en-GB-oed", true, "en-GB-oed"},
        {"art-lojban", true, "art-lojban"},
        // Refused, with the earlier choice ("sr-DE") kept whole.
        {"", false, "sr-DE"},
        {"fr", false, "sr-DE"},
        {"iw", false, "sr-DE"},
        {"en-FR", false, "sr-DE"},
        {"en-Arab", false, "sr-DE"},
        {"en-1996", false, "sr-DE"},
        {"de-US-1996-1901", false, "sr-DE"},
    };
    auto* pSelector = new CVRLangSelector(m_pDialog, wxID_ANY, wxString(), false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szTag);
        // Every case starts from "sr-DE", so a refusal can be seen to keep that choice whole.
        ASSERT_TRUE(pSelector->SetLanguageCode("sr-DE"));
        m_events.clear();
        EXPECT_EQ(c.bTaken, pSelector->SetLanguageCode(c.szTag));
        EXPECT_EQ(wxString(c.szResult), pSelector->GetSelectedLanguageCode());
        EXPECT_TRUE(m_events.empty());
    }
    // A variant once chosen goes with a language that has none.
    ASSERT_TRUE(pSelector->SetLanguageCode("de-1996"));
    ASSERT_TRUE(pSelector->GetVariantChoice());
    // Switching from "de-1996" to "en-US" removes the variant choice, while the region choice
    // stays shown.
    ASSERT_TRUE(pSelector->SetLanguageCode("en-US"));
    EXPECT_EQ(nullptr, pSelector->GetVariantChoice());
    EXPECT_TRUE(pSelector->GetRegionChoice()->IsShown());
}
} // namespace
