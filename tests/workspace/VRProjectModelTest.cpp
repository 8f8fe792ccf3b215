// The project model without windows: creating, opening, segments, memory references and the
// clean-up of every failed construction.
#include "engine/VRProjectModel.h"

#include "Shared/Localisation.h"
#include "Shared/Options.h"
#include "Shared/UserPrompts.h"
#include "engine/ConvertorProgress.h"
#include "engine/SourceSize.h"
#include "engine/VRMemDoc.h"
#include "engine/VRMemDocManager.h"
#include "tests/harness/AssertRecorder.h"
#include "tests/workspace/ProjectFixtures.h"
#include "varnak/include/tTextFile.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcLocalisationEngine.h"
#include "varnak/include/tcNode.h"
#include "workspace/SegmentXML.h"

#include <wx/filefn.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>

namespace
{
// Answers messages and file choices from queues and records the messages.
class QueuedPrompts : public tcUserPrompts
{
public:
    // Registering in the constructor and unregistering in the destructor makes this object the
    // prompt handler for exactly the fixture's lifetime. Each test therefore starts with empty
    // queues, and the global handler is cleared before the object goes away.
    QueuedPrompts() { tSetUserPrompts(this); }
    ~QueuedPrompts() override { tSetUserPrompts(nullptr); }

    // Every message is recorded before it is answered, so a test can check the text even of one it
    // did not expect. An empty answer queue fails the test and answers wxCANCEL.
    int ShowMessage(const wxString& sText, const wxString&, long, wxWindow*) override
    {
        asMessages.push_back(sText);
        if (anAnswers.empty())
        {
            ADD_FAILURE() << "unexpected message: " << sText.utf8_string();
            return wxCANCEL;
        }
        const int n = anAnswers.front();
        anAnswers.pop_front();
        return n;
    }
    // Each call is counted and the queued paths are handed out in order. With none queued, the
    // test fails and an empty path is returned.
    wxString ChooseFile(const wxString&, const wxString&, const wxString&, const wxString&, long, wxWindow*) override
    {
        ++nFileChoices;
        if (asFiles.empty())
        {
            ADD_FAILURE() << "unexpected file chooser";
            return wxString();
        }
        const wxString s = asFiles.front();
        asFiles.pop_front();
        return s;
    }
    wxString ChooseDirectory(const wxString&, const wxString&, wxWindow*) override { return wxString(); }
    // Busy notices are only recorded; the closing test counts them to see whether a memory was
    // written.
    void BeginBusyNotice(const wxString& sText) override { asBusy.push_back(sText); }

    // Answers for ShowMessage, taken from the front. A test that expects n messages queues n
    // answers, and a leftover answer shows that a message never came.
    std::deque<int> anAnswers;
    std::deque<wxString> asFiles;
    std::vector<wxString> asMessages;
    std::vector<wxString> asBusy;
    int nFileChoices = 0;
};

// Progress that asks to stop once nCancelAt values were set.
class StoppingProgress : public tcConvertorProgress
{
public:
    // nCancelAt counts calls of SetValue, not values. With 1, the first call already turns
    // WasCancelled true.
    explicit StoppingProgress(int nCancelAt) : m_nCancelAt(nCancelAt) {}
    int GetValue() const override { return m_nValue; }
    void SetValue(int nValue) override
    {
        // Values above kHighest are clamped, so GetValue never reports more than the gauge allows.
        m_nValue = std::min(nValue, kHighest);
        ++m_nSets;
    }
    // For example, with nCancelAt 2 this answers false after the first SetValue and true from the
    // second on.
    bool WasCancelled() const override { return m_nSets >= m_nCancelAt; }

private:
    int m_nCancelAt;
    int m_nValue = 0;
    int m_nSets = 0;
};

// Each test gets a fresh environment, memory manager and prompt handler. Members are destroyed in
// reverse order: the prompts first, then the manager, then the environment.
class ProjectModelTest : public testing::Test
{
public:
    // The checks prove that every model a test made let go of the application's current document
    // and IO context, and of every memory it held through the manager.
    void TearDown() override
    {
        // Nothing may be left behind by any test: no context, no held memory.
        EXPECT_EQ(nullptr, tApp()->GetCurrentDoc());
        EXPECT_EQ(nullptr, tApp()->GetCurrentIO());
        EXPECT_EQ(0u, m_manager.GetNumMemDocs());
    }

    // A new project from "name" -> text files; sMemDoc as the dialog gives it.
    void CreateNew(VRProjectModel& model, const std::vector<std::pair<std::string, std::string>>& files,
                   const wxString& sMemDoc, tcConvertorProgress* pProgress = nullptr, const wxString& sRules = {})
    {
        // Every file is given "en" as its language, and the project's target is always "de".
        wxArrayString asFiles, asLanguages;
        for (const auto& [sName, sText] : files)
        {
            asFiles.push_back(WriteHomeFile(sName, sText));
            asLanguages.push_back("en");
        }
        // An empty sRules falls back to freshly written default rules. A test passes its own rules
        // file only to see how rules fail.
        model.CreateNew(sRules.empty() ? WriteRules("rules.srx", BlankGoes::WithNextSentence) : sRules, sMemDoc,
                        asFiles, asLanguages, "de", -1, pProgress);
    }

    wxString Open(VRProjectModel& model, const std::string& sXML, const VRProjectModel::AskMemDocFn& ask = {})
    {
        // Every call writes the same project.xlf, so a later Open overwrites the file an earlier
        // one read.
        const wxString sPath = WriteHomeFile("project.xlf", sXML);
        model.Open(sPath, nullptr, ask);
        return sPath;
    }

    wxString EmptyMemory(const std::string& sName = "memory.tmx")
    {
        // The memory is created through the manager and released at once. Its file stays on disk
        // while the manager holds nothing, which TearDown relies on. If creation fails, the test
        // fails and an empty path is returned.
        wxString sError;
        CVRMemDoc* pMemDoc = m_manager.CreateMemDoc(HomePath(sName), &sError);
        EXPECT_TRUE(pMemDoc) << sError.utf8_string();
        const wxString sPath = pMemDoc ? pMemDoc->GetFileName() : wxString();
        m_manager.ReleaseMemDoc(pMemDoc);
        return sPath;
    }

    PageEnvironment m_environment;
    CVRMemDocManager m_manager;
    QueuedPrompts m_prompts;
};

// The expected counts show that a .pdf and an upper-case .TXT name add no file, while a lower-case
// .txt adds one. When no file is left, creation throws the translated NO_SOURCE_ADDED text. No
// answer is ever queued, so any prompt fails the test.
TEST_F(ProjectModelTest, NewProjectKeepsTheFilesAConvertorServes)
{
    struct Case
    {
        const char* szName;
        std::vector<std::pair<std::string, std::string>> files;
        int nFiles;          // -1: the creation fails
        const char* szError; // its text
    } const cases[] = {
        {"two texts", {{"a.txt", "One. Two."}, {"b.txt", "Three."}}, 2, ""},
        {"text and pdf", {{"a.txt", "One."}, {"b.pdf", "%PDF"}}, 1, ""},
        {"upper-case extension", {{"a.txt", "One."}, {"b.TXT", "Two."}}, 1, ""},
        {"nothing served", {{"a.pdf", "x"}, {"b.TXT", "y"}}, -1, "NO_SOURCE_ADDED"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        VRProjectModel model(&m_manager);
        // A negative nFiles marks a case whose creation must throw. The loop goes on to the next
        // case without the checks below.
        if (c.nFiles < 0)
        {
            try
            {
                CreateNew(model, c.files, VRProjectModel::NewEmptyMemoryChoice());
                ADD_FAILURE() << "no failure";
            }
            catch (const TextFailure& e)
            {
                EXPECT_EQ(g_LocEngine.FindTranslation(c.szError), e.GetText());
            }
            continue;
        }
        CreateNew(model, c.files, VRProjectModel::NewEmptyMemoryChoice());
        EXPECT_EQ(c.nFiles, model.GetNumFiles());
        EXPECT_FALSE(model.GetSegments().empty());
        // A new project starts changed, since nothing of it has been saved. Its document becomes
        // the application's current one.
        EXPECT_TRUE(model.IsChanged());
        EXPECT_EQ(model.GetDocument(), tApp()->GetCurrentDoc());
    }
    // asMessages is never cleared in this test, so this one check covers every case, the failing
    // one included.
    EXPECT_TRUE(m_prompts.asMessages.empty()) << "skipped files are skipped silently";
}

// A source that cannot be read adds nothing: the user hears once which file and why, no assertion
// is reported, and the other files go on, when a project is made and when files are added to it.
TEST_F(ProjectModelTest, ASourceThatCannotBeReadAddsNothing)
{
    const wxString sGood = WriteHomeFile("good.txt", "One. Two.");
    const wxString sMissing = HomePath("typo.txt");
    // Writing "folder.txt/x" creates a folder named folder.txt. BeforeLast('/') gives that
    // folder's path, a directory whose name looks like a text file.
    const wxString sFolder = WriteHomeFile("folder.txt/x", "").BeforeLast('/');
    const wxString sGone = g_LocEngine.FindTranslation("FILE_DOES_NOT_EXIST");
    const wxString sIsFolder = tLocalisedWith("FILE_NOT_REGULAR", "a folder");
    // Refused before they are opened: a pipe would wait for a writer for good, the device would be
    // read until memory runs out.
    const wxString sPipe = HomePath("pipe.txt");
    // mkfifo creates a named pipe that only the owner may read and write. The test stops at once
    // if that fails, since the pipe cases would mean nothing.
    ASSERT_EQ(::mkfifo(sPipe.utf8_string().c_str(), 0600), 0);
    const wxString sZero = HomePath("zero.txt");
    // A link with a text file's name that leads to the zero device. It is refused for what it
    // points to, not for its name.
    std::filesystem::create_symlink("/dev/zero", std::string(sZero.fn_str()));
    const wxString sIsPipe = tLocalisedWith("FILE_NOT_REGULAR", "a named pipe (FIFO)");
    const wxString sIsDevice = tLocalisedWith("FILE_NOT_REGULAR", "a device");
    // Beyond the limit by 5 MB, without its bytes on disk: it is refused before a byte is read.
    const wxString sHuge = WriteHomeFile("huge.txt", "One. Two.");
    // (5 << 20) is 5 MB, so the file is 5 MB over the limit. The expected message reads 37.0
    // against the limit's 32.0.
    std::filesystem::resize_file(std::string(sHuge.fn_str()), kMaxSourceDocumentBytes + (5 << 20));
    const wxString sTooLarge = tLocalisedWith("SOURCE_TOO_LARGE", sHuge, "37.0", "32.0");
    // The add cases open a project that names this existing memory, so no question about a memory
    // is asked.
    const std::string sMemory = EmptyMemory().utf8_string();
    struct Case
    {
        const char* szName;
        bool bAddFiles; // to an open project of one file, else a new project
        std::vector<wxString> asFiles;
        std::vector<wxString> asTold; // path and reason of each message
        int nFiles;                   // files of the project afterwards
    } const cases[] = {
        {"new: second path mistyped", false, {sGood, sMissing}, {sMissing, sGone}, 1},
        {"new: first path mistyped", false, {sMissing, sGood}, {sMissing, sGone}, 1},
        {"new: a folder", false, {sFolder, sGood}, {sFolder, sIsFolder}, 1},
        {"new: a named pipe and a link to a device",
         false,
         {sPipe, sZero, sGood},
         {sPipe, sIsPipe, sZero, sIsDevice},
         1},
        {"add: a named pipe", true, {sPipe}, {sPipe, sIsPipe}, 1},
        {"new: the only path mistyped", false, {sMissing}, {sMissing, sGone}, 0},
        {"new: both paths wrong", false, {sMissing, sFolder}, {sMissing, sGone, sFolder, sIsFolder}, 0},
        {"add: path mistyped", true, {sMissing}, {sMissing, sGone}, 1},
        {"add: mistyped between two good", true, {sGood, sMissing, sGood}, {sMissing, sGone}, 3},
        {"new: a document beyond the limit", false, {sHuge, sGood}, {sHuge, sTooLarge}, 1},
        {"add: a document beyond the limit", true, {sHuge}, {sHuge, sTooLarge}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        AssertRecorder asserts;
        m_prompts.asMessages.clear();
        // asTold holds a path and a reason for each message, two entries each. So one wxOK is
        // queued for every pair.
        for (size_t i = 0; i < c.asTold.size(); i += 2)
            m_prompts.anAnswers.push_back(wxOK);
        VRProjectModel model(&m_manager);
        if (c.bAddFiles)
        {
            // The project opened here already has one file with one unit, which is why every add
            // case ends with at least one file.
            Open(model, ProjectXML("<body><trans-unit id=\"1\"><source>A.</source></trans-unit></body>", sMemory));
            model.LoadSRX(WriteRules());
            ASSERT_FALSE(model.IsChanged());
            for (const wxString& sFile : c.asFiles)
                EXPECT_EQ(sFile == sGood, model.AddFile(sFile, "en", "de", -1, nullptr));
            model.RefreshFiles();
            // The page marks what it added; a file taken out again marks nothing.
            EXPECT_FALSE(model.IsChanged());
        }
        else
        {
            wxArrayString asFiles, asLanguages;
            for (const wxString& sFile : c.asFiles)
            {
                asFiles.push_back(sFile);
                asLanguages.push_back("en");
            }
            // With no source left, the messages already told are all the user hears.
            if (c.nFiles == 0)
                EXPECT_THROW(model.CreateNew(WriteRules(), VRProjectModel::NewEmptyMemoryChoice(), asFiles, asLanguages,
                                             "de", -1, nullptr),
                             VRProjectNothingAdded);
            else
                model.CreateNew(WriteRules(), VRProjectModel::NewEmptyMemoryChoice(), asFiles, asLanguages, "de", -1,
                                nullptr);
        }
        // For example, in "add: mistyped between two good" there is one file from opening, plus
        // the two good additions, with the mistyped one refused: 3.
        EXPECT_EQ(c.nFiles, model.GetNumFiles());
        // No empty file element: every file left has units, and none names the failed path.
        for (tcNode* pFile : model.GetFileNodes())
        {
            std::vector<tcNode*> apSegments;
            model.CollectFileSegments(pFile, true, apSegments);
            EXPECT_FALSE(apSegments.empty());
            // asTold[0] is always the path of the first refused file, so no file element left
            // behind may name it as its original.
            EXPECT_NE(c.asTold[0], pFile->GetAttributeDisplayAsString(model.GetXLIFFDTD().m_pFileOriginalAttr));
        }
        // The number of messages must equal the number of path and reason pairs: one message per
        // refused file, never a second one for the same file.
        ASSERT_EQ(c.asTold.size() / 2, m_prompts.asMessages.size());
        for (size_t i = 0; i < c.asTold.size(); i += 2)
        {
            // The path may stand anywhere in the message, but the reason must close it.
            EXPECT_TRUE(m_prompts.asMessages[i / 2].Contains(c.asTold[i])) << m_prompts.asMessages[i / 2];
            EXPECT_TRUE(m_prompts.asMessages[i / 2].EndsWith(c.asTold[i + 1])) << m_prompts.asMessages[i / 2];
        }
        EXPECT_TRUE(asserts.asExpressions.empty());
        // Closing a changed model asks one question, so it gets one wxNO queued before
        // CloseMemory.
        if (model.IsChanged())
            m_prompts.anAnswers.push_back(wxNO);
        model.CloseMemory();
    }
}

// The limit on a source is set in megabytes ("[App/Sources] SizeLimitMB", 0 for none) and holds for
// its size on disk and for its work once decoded, where each code counts as 64 characters: a text of
// control characters costs far more than its bytes, though a run of them is one code.
TEST_F(ProjectModelTest, TheSourceLimitHasASettingAndCountsCodes)
{
    const wxString sGood = WriteHomeFile("good.txt", "One. Two.");
    std::string sCodes;
    // 17000 repeats of "a\x01" make 34,000 bytes. Counting each code as 64 characters gives 17,000
    // × 64 + 17,000 = 1,105,000 characters of work, which the expected refusal shows as 1.1
    // against a limit of 1.0.
    for (int i = 0; i < 17000; ++i)
        sCodes += "a\x01";
    // 34 KB on disk, and 1.1 MB of work.
    const wxString sManyCodes = WriteHomeFile("codes.txt", sCodes);
    // 2 MB on disk, and one code.
    const wxString sLongRun = WriteHomeFile("run.txt", "A.\n" + std::string(2 << 20, '\0') + "B.\n");
    struct Case
    {
        const char* szName;
        const char* szSetting; // null: none
        wxString sFile;
        wxString sRefusal; // the reason told; empty: added
    } const cases[] = {
        {"the default", nullptr, sManyCodes, {}},
        {"1 MB: the codes' work is beyond it", "1", sManyCodes,
         tLocalisedWith("SOURCE_TOO_MUCH_WORK", sManyCodes, "1.1", "1.0")},
        {"1 MB: beyond it on disk", "1", sLongRun, tLocalisedWith("SOURCE_TOO_LARGE", sLongRun, "2.0", "1.0")},
        {"3 MB: the run is one code", "3", sLongRun, {}},
        {"no limit", "0", sManyCodes, {}},
        {"no number: the default", "lots", sManyCodes, {}},
    };
    const wxString sSettings = HomePath("settings.conf");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        // A case without a setting writes an empty settings file, so the default limit applies.
        WriteHomeFile("settings.conf",
                      c.szSetting ? std::string("[App/Sources]\nSizeLimitMB=") + c.szSetting + "\n" : std::string());
        // The store is rebuilt from this case's file. The second path names a file the test never
        // writes.
        tCreateConfigStore(sSettings, HomePath("none.conf"));
        m_prompts.asMessages.clear();
        // Only a refused file produces a message, so only then is an answer queued.
        if (!c.sRefusal.empty())
            m_prompts.anAnswers.push_back(wxOK);
        {
            // The model lives in its own block, so it is destroyed before the settings store it
            // read is deleted.
            VRProjectModel model(&m_manager);
            wxArrayString asFiles, asLanguages;
            for (const wxString& sFile : {c.sFile, sGood})
            {
                asFiles.push_back(sFile);
                asLanguages.push_back("en");
            }
            model.CreateNew(WriteRules(), VRProjectModel::NewEmptyMemoryChoice(), asFiles, asLanguages, "de", -1,
                            nullptr);
            // sGood is always added, so the count is 2 when c.sFile passes and 1 when it is
            // refused.
            EXPECT_EQ(model.GetNumFiles(), c.sRefusal.empty() ? 2 : 1);
            ASSERT_EQ(m_prompts.asMessages.size(), c.sRefusal.empty() ? 0u : 1u);
            if (!c.sRefusal.empty())
            {
                EXPECT_TRUE(m_prompts.asMessages[0].EndsWith(c.sRefusal)) << m_prompts.asMessages[0];
            }
            if (model.IsChanged())
                m_prompts.anAnswers.push_back(wxNO);
            model.CloseMemory();
        }
        // The store is deleted after every case, so the next case reads only its own settings.
        tDeleteConfigStore();
    }
}

// Whatever files were added and removed, a project the program saved opens again, also when no
// file holds a segment any more.
TEST_F(ProjectModelTest, ASavedProjectAlwaysReopens)
{
    const std::string sMemory = EmptyMemory().utf8_string();
    // kMissing is only a marker that is compared with a step's text. Such a file is never written,
    // and the step adds a path that does not exist.
    const std::string kMissing = "\x01missing";
    struct Step
    {
        char cWhat; // '+' adds the file sName holding sText (kMissing: never written), '-' removes file sName
        std::string sName;
        std::string sText;
    };
    struct Case
    {
        const char* szName;
        std::vector<std::pair<std::string, std::string>> start; // the new project's files
        std::vector<Step> steps;
        int nFiles;    // after reopening
        int nSegments; // in all files
    } const cases[] = {
        {"empty text added, first removed", {{"a.txt", "One. Two."}}, {{'+', "e.txt", ""}, {'-', "0", ""}}, 1, 0},
        {"mistyped path added, first kept",
         {{"a.txt", "One. Two."}},
         {{'+', "typo.txt", kMissing}, {'-', "0", ""}},
         1,
         2},
        {"two empty added, first removed",
         {{"a.txt", "One. Two."}},
         {{'+', "e.txt", ""}, {'+', "f.txt", ""}, {'-', "0", ""}},
         2,
         0},
        {"empty first, two sentences second", {{"e.txt", ""}, {"b.txt", "Three. Four."}}, {}, 2, 2},
        {"empty first, the other removed", {{"e.txt", ""}, {"b.txt", "Three. Four."}}, {{'-', "1", ""}}, 1, 0},
        {"page without text added, first removed",
         {{"a.txt", "One."}},
         {{'+', "blank.html", "<html><body><p><img src=\"x.png\"></p></body></html>"}, {'-', "0", ""}},
         1,
         0},
        {"removed, added, removed again",
         {{"a.txt", "One."}, {"b.txt", "Two."}},
         {{'-', "0", ""}, {'+', "e.txt", ""}, {'-', "0", ""}, {'+', "c.txt", "Three."}},
         2,
         1},
    };
    // For example, "removed, added, removed again" starts with a and b. Removing index 0 leaves b,
    // adding e gives b and e, removing index 0 leaves e, and adding c gives e and c: 2 files with
    // c's one segment.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        // Every case saves to and reopens the same path, overwriting the file of the case before.
        const wxString sPath = HomePath("reopen.xlf");
        {
            VRProjectModel model(&m_manager);
            CreateNew(model, c.start, wxString(sMemory));
            for (const Step& step : c.steps)
            {
                if (step.cWhat == '-')
                {
                    // A '-' step carries in sName the index of the file to remove, counted from 0
                    // among the files the project has at that moment.
                    model.RemoveFile(std::stoi(step.sName));
                    continue;
                }
                const bool bMissing = step.sText == kMissing;
                // The missing path's message is answered wxOK. The empty queue checked at the end
                // proves that the message was asked.
                if (bMissing)
                    m_prompts.anAnswers.push_back(wxOK);
                model.AddFile(bMissing ? HomePath(step.sName) : WriteHomeFile(step.sName, step.sText), "en", "de", -1,
                              nullptr);
                model.RefreshFiles();
            }
            // The model that saved is destroyed at the end of this block, before the file is
            // opened again by a second model.
            ASSERT_TRUE(model.Save(sPath));
        }
        VRProjectModel reopened(&m_manager);
        ASSERT_NO_THROW(reopened.Open(sPath, nullptr, {}));
        EXPECT_EQ(c.nFiles, reopened.GetNumFiles());
        int nSegments = 0;
        for (tcNode* pFile : reopened.GetFileNodes())
        {
            std::vector<tcNode*> apSegments;
            reopened.CollectFileSegments(pFile, true, apSegments);
            nSegments += static_cast<int>(apSegments.size());
        }
        EXPECT_EQ(c.nSegments, nSegments);
        // A project that was just saved and reopened has nothing to save.
        EXPECT_FALSE(reopened.IsChanged());
        EXPECT_TRUE(m_prompts.anAnswers.empty());
    }
}

TEST_F(ProjectModelTest, ClosingKeepsAnotherProjectCurrent)
{
    // Held by pointer so that the first project can be destroyed while the second, created after
    // it and so current, goes on living.
    auto pFirst = std::make_unique<VRProjectModel>(&m_manager);
    CreateNew(*pFirst, {{"a.txt", "One."}}, VRProjectModel::NewEmptyMemoryChoice());
    VRProjectModel second(&m_manager);
    CreateNew(second, {{"b.txt", "Two."}}, VRProjectModel::NewEmptyMemoryChoice());
    // Destroying the first project must not clear or replace the context the second one set.
    pFirst.reset();
    EXPECT_EQ(second.GetDocument(), tApp()->GetCurrentDoc());
    EXPECT_EQ(second.GetIO(), tApp()->GetCurrentIO());
}

TEST_F(ProjectModelTest, UnreadableRulesFailNamingTheirFile)
{
    VRProjectModel model(&m_manager);
    // "<srx><body>" never closes its elements, so the rules are not well-formed XML.
    const wxString sRules = WriteHomeFile("broken.srx", "<srx><body>");
    try
    {
        CreateNew(model, {{"a.txt", "One."}}, VRProjectModel::NewEmptyMemoryChoice(), nullptr, sRules);
        ADD_FAILURE() << "no failure";
    }
    catch (const TextFailure& e)
    {
        // Only the first line of the message is fixed. What follows the newline is not checked.
        EXPECT_TRUE(e.GetText().StartsWith("The segmentation rules in " + sRules +
                                           " cannot be read: it is no well-formed XML.\n"))
            << e.GetText().utf8_string();
    }
}

// Rules the program cannot use are named as the cause, in words their author can act on: a file that
// is no SRX file fails the new project; a rule that looks behind, as each document is added.
TEST_F(ProjectModelTest, RulesThatCannotBeUsedAreNamedAsTheCause)
{
    // A well-formed TMX document is passed as rules, so reading succeeds and only the check of the
    // document element can refuse it.
    const wxString sMemoryAsRules =
        WriteHomeFile("memory-as-rules.srx", "<?xml version=\"1.0\"?><tmx version=\"1.4\"><header/><body/></tmx>");
    {
        VRProjectModel model(&m_manager);
        try
        {
            CreateNew(model, {{"a.txt", "One."}}, VRProjectModel::NewEmptyMemoryChoice(), nullptr, sMemoryAsRules);
            ADD_FAILURE() << "no failure";
        }
        catch (const TextFailure& e)
        {
            EXPECT_EQ(e.GetText().utf8_string(),
                      ("The segmentation rules in " + sMemoryAsRules +
                       " cannot be used: it is no SRX file: its document element is <tmx>, not <srx>")
                          .utf8_string());
        }
    }

    // The before-break expression is written with &lt; in the XML. The expected message shows it
    // decoded as "(?<=", a look-behind the program cannot use.
    const wxString sLookBehind = WriteHomeFile(
        "look-behind.srx",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><srx xmlns=\"http://www.lisa.org/srx20\" version=\"2.0\">"
        "<header segmentsubflows=\"yes\" cascade=\"no\"/><body><languagerules><languagerule languagerulename=\"Mine\">"
        "<rule break=\"yes\"><beforebreak>(?&lt;=[a-z])\\.</beforebreak><afterbreak>\\s</afterbreak></rule>"
        "</languagerule></languagerules><maprules><languagemap languagepattern=\".*\" languagerulename=\"Mine\"/>"
        "</maprules></body></srx>");
    VRProjectModel model(&m_manager);
    // This OK answers the one message about the rules, which comes while the document is added,
    // not when the rules are read.
    m_prompts.anAnswers.push_back(wxOK);
    // The one document was not added, so the project is not made either.
    EXPECT_THROW(CreateNew(model, {{"a.txt", "One."}}, VRProjectModel::NewEmptyMemoryChoice(), nullptr, sLookBehind),
                 TextFailure);
    // Exactly one message: the refusal of the rules is told once, and the failed creation that
    // follows adds no message of its own.
    ASSERT_EQ(m_prompts.asMessages.size(), 1u);
    EXPECT_TRUE(m_prompts.asMessages[0].Contains(
        "The segmentation rules in " + sLookBehind +
        " cannot be used: in the rule set \"Mine\", the before-break expression \"(?<=[a-z])\\.\" looks behind"))
        << m_prompts.asMessages[0].utf8_string();
}

TEST_F(ProjectModelTest, MemoryChoiceOfANewProject)
{
    // The new-empty choice: a memory without file, and no memdocs until it is saved.
    {
        VRProjectModel model(&m_manager);
        CreateNew(model, {{"a.txt", "One."}}, VRProjectModel::NewEmptyMemoryChoice());
        // The new-empty choice still gives the model a memory object at once. It just has no file
        // name yet.
        ASSERT_TRUE(model.GetMemDoc());
        EXPECT_TRUE(model.GetMemDoc()->GetFileName().empty());
        EXPECT_EQ("", model.GetMemDocsPath());
        // Nothing is registered with the manager, so there is nothing to release and TearDown
        // finds no memdocs.
        EXPECT_EQ(0u, m_manager.GetNumMemDocs());
    }
    // An existing file: shared through the manager and recorded.
    {
        const wxString sMemory = EmptyMemory();
        VRProjectModel model(&m_manager);
        CreateNew(model, {{"a.txt", "One."}}, sMemory);
        // The model uses the very object the manager finds under that path, so other projects
        // naming the same file share it.
        EXPECT_EQ(model.GetMemDoc(), m_manager.FindMemDoc(sMemory));
        EXPECT_EQ(sMemory, model.GetMemDocsPath());
    }
    // A missing file is offered for creation; declining stops the creation without an error.
    {
        const wxString sMissing = HomePath("new.tmx");
        VRProjectModel model(&m_manager);
        // wxNO answers the offer to create the missing memory. The creation then throws
        // VRProjectCancelled and leaves no file behind.
        m_prompts.anAnswers = {wxNO};
        EXPECT_THROW(CreateNew(model, {{"a.txt", "One."}}, sMissing), VRProjectCancelled);
        EXPECT_FALSE(wxFileName::Exists(sMissing));
    }
    {
        const wxString sMissing = HomePath("new.tmx");
        VRProjectModel model(&m_manager);
        // wxYES accepts the offer: the file is created and becomes the model's memory.
        m_prompts.anAnswers = {wxYES};
        CreateNew(model, {{"a.txt", "One."}}, sMissing);
        EXPECT_TRUE(wxFileName::FileExists(sMissing));
        EXPECT_EQ(sMissing, model.GetMemDoc()->GetFileName());
    }
    // A file that is no memory fails the creation with the reason.
    {
        const wxString sBad = WriteHomeFile("bad.tmx", "not a memory");
        VRProjectModel model(&m_manager);
        // VRProjectCancelled is caught before TextFailure, so a cancel here ends in its own test
        // failure instead of passing as the expected error.
        try
        {
            CreateNew(model, {{"a.txt", "One."}}, sBad);
            ADD_FAILURE() << "no failure";
        }
        catch (const VRProjectCancelled&)
        {
            ADD_FAILURE() << "reported as a cancel";
        }
        catch (const TextFailure& e)
        {
            EXPECT_TRUE(e.GetText().Contains(sBad)) << e.GetText().utf8_string();
        }
    }
}

TEST_F(ProjectModelTest, MemoryPathWithCommaAndLettersSurvivesSaveAndReopen)
{
    // The name holds a comma, a space and a non-ASCII letter, all of which must survive being
    // written into the project and read back.
    const wxString sMemory = EmptyMemory("Übersetzung, alt.tmx");
    const wxString sProject = HomePath("saved.xlf");
    {
        VRProjectModel model(&m_manager);
        CreateNew(model, {{"a.txt", "One. Two."}}, sMemory);
        ASSERT_TRUE(model.Save(sProject));
        // A successful save clears the changed state.
        EXPECT_FALSE(model.IsChanged());
    }
    VRProjectModel reopened(&m_manager);
    reopened.Open(sProject, nullptr, {});
    EXPECT_EQ(sMemory, reopened.GetMemDocsPath());
    ASSERT_TRUE(reopened.GetMemDoc());
    EXPECT_EQ(sMemory, reopened.GetMemDoc()->GetFileName());
    // Finding the memory where the project says keeps the reopened project unchanged. A replaced
    // memory would mark it changed.
    EXPECT_FALSE(reopened.IsChanged()) << "the memory was found where the project said: nothing changed";
}

TEST_F(ProjectModelTest, AReadOnlyProjectIsNotReplacedButSavesElsewhere)
{
    const wxString sProject = HomePath("read-only.xlf");
    VRProjectModel model(&m_manager);
    CreateNew(model, {{"a.txt", "One. Two."}}, EmptyMemory());
    ASSERT_TRUE(model.Save(sProject));
    const std::string sSaved = ReadBytes(sProject);
    // The permissions are replaced by read-only for owner, group and others, so writing the
    // project's own file must fail.
    std::filesystem::permissions(sProject.utf8_string(), std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::group_read |
                                                             std::filesystem::perms::others_read);
    // Marked dirty so that the next Save has something to write and really tries the file.
    model.GetDocument()->SetDirty();

    wxString sError;
    // An empty name saves to the project's own path. The error names that file as read-only.
    EXPECT_FALSE(model.Save(wxString(), &sError));
    EXPECT_TRUE(sError.Contains("the file " + sProject + " is read-only")) << sError.utf8_string();
    // The file's bytes are unchanged: the failed save did not replace or truncate it.
    EXPECT_EQ(ReadBytes(sProject), sSaved);
    // A failed save leaves the project marked changed, so its work is not lost at closing.
    EXPECT_TRUE(model.IsChanged());

    const wxString sElsewhere = HomePath("elsewhere.xlf");
    EXPECT_TRUE(model.Save(sElsewhere, &sError));
    EXPECT_FALSE(model.IsChanged());
    // The bytes equal those of the first save, so the saved text does not depend on the file it is
    // written to.
    EXPECT_EQ(ReadBytes(sElsewhere), sSaved);
}

TEST_F(ProjectModelTest, SegmentsOfTheCurrentFile)
{
    const std::string sMemory = EmptyMemory().utf8_string();
    // Unit 1 is marked translate="no". Unit 2 is split into three mrk segments, one already
    // translated. Unit 3 has only a source. Unit 4 has no source at all.
    const std::string sBody =
        "<body>"
        "<trans-unit id=\"1\" translate=\"no\"><source>Skip me.</source></trans-unit>"
        "<trans-unit id=\"2\"><source>A. B. C.</source><seg-source><mrk mtype=\"seg\" mid=\"1\">A.</mrk> "
        "<mrk mtype=\"seg\" mid=\"2\">B.</mrk> <mrk mtype=\"seg\" mid=\"3\">C.</mrk></seg-source>"
        "<target><mrk mtype=\"seg\" mid=\"1\">Ah.</mrk></target></trans-unit>"
        "<trans-unit id=\"3\"><source>Whole.</source></trans-unit>"
        "<trans-unit id=\"4\"><note>neither</note></trans-unit>"
        "</body>";
    VRProjectModel model(&m_manager);
    Open(model, ProjectXML(sBody, sMemory));
    std::vector<wxString> asTexts;
    std::vector<wxString> asKinds;
    for (tcNode* pSegment : model.GetSegments())
    {
        asKinds.push_back(pSegment->GetElement()->GetName());
        // A mrk segment carries its mid. A source element has none, which reads as an empty
        // string.
        asTexts.push_back(pSegment->GetAttributeRawAsString(model.GetXLIFFDTD().m_pMrkMidAttr));
    }
    // For example, unit 1 is skipped, unit 2 gives mrk 1, 2 and 3, unit 3 gives its source, and
    // unit 4 gives nothing: four segments in document order.
    EXPECT_EQ((std::vector<wxString>{"mrk", "mrk", "mrk", "source"}), asKinds);
    EXPECT_EQ((std::vector<wxString>{"1", "2", "3", ""}), asTexts);
}

// Whether a file is a project is the parser's answer about its root, whatever comes before it and
// in whichever encoding the loader reads.
TEST_F(ProjectModelTest, AProjectIsKnownByItsParsedRoot)
{
    const std::string sMemory = EmptyMemory().utf8_string();
    const std::string sBody = "<body><trans-unit id=\"1\"><source>One.</source></trans-unit></body>";
    const std::string sProject = ProjectXML(sBody, sMemory);
    const std::string sDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const std::string sAfterDeclaration = sProject.substr(sDeclaration.size());
    // "\xFF\xFE" is the little-endian UTF-16 byte order mark, placed before the re-encoded text.
    std::string sUTF16 = "\xFF\xFE";
    {
        // The declaration is swapped for one naming UTF-16, so the declared encoding and the bytes
        // agree.
        const wxString sText = wxString::FromUTF8("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + sAfterDeclaration);
        const wxCharBuffer buffer = sText.mb_str(wxMBConvUTF16LE());
        sUTF16.append(buffer.data(), buffer.length());
    }
    struct Case
    {
        const char* szWhat;
        std::string sBytes;
    };
    // The entity value holds "]" and the comment holds "] >". Finding where the DOCTYPE ends
    // therefore takes a parser, not a search for the first bracket.
    const Case aCases[] = {
        {"re-encoded as UTF-16", sUTF16},
        {"a long comment first", sDeclaration + "<!--" + std::string(100000, 'c') + "-->" + sAfterDeclaration},
        {"a bracket in an entity value",
         sDeclaration + "<!DOCTYPE xliff [<!ENTITY x \"a]b\"> <!-- ] > -->]>" + sAfterDeclaration},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.szWhat);
        VRProjectModel model(&m_manager);
        // Each variant must open as the same one-file, one-segment project, without any message.
        ASSERT_NO_THROW(Open(model, c.sBytes));
        EXPECT_EQ(1, model.GetNumFiles());
        ASSERT_EQ(1u, model.GetSegments().size());
    }
    EXPECT_TRUE(m_prompts.asMessages.empty());
}

// Another program's XLIFF (here as po2xliff writes it) is refused with one message that says what
// opens, before anything is asked about a memory.
TEST_F(ProjectModelTest, AnotherProgramsXLIFFIsRefusedWithWhatOpens)
{
    // A project written the way po2xliff writes it: the XLIFF 1.2 namespace and an original of
    // messages.po.
    const std::string sPeer = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                              "<xliff xmlns=\"urn:oasis:names:tc:xliff:document:1.2\" version=\"1.2\">"
                              "<file original=\"messages.po\" source-language=\"en-US\" datatype=\"po\"><body>"
                              "<trans-unit id=\"1\" xml:space=\"preserve\"><source>Hello</source></trans-unit>"
                              "</body></file></xliff>";
    VRProjectModel model(&m_manager);
    int nAsked = 0;
    wxString sPath;
    // sPath is assigned inside the try block, so the catch can compare the message with it.
    try
    {
        sPath = WriteHomeFile("peer.xlf", sPeer);
        model.Open(sPath, nullptr,
                   [&](CVRMemDocManager&) -> CVRMemDoc*
                   {
                       ++nAsked;
                       return nullptr;
                   });
        ADD_FAILURE() << "no failure";
    }
    catch (const TextFailure& e)
    {
        EXPECT_EQ(tLocalisedWith("NOT_OWN_PROJECT", sPath), e.GetText());
    }
    // The callback was never called: the file is refused before any question about a memory.
    EXPECT_EQ(0, nAsked);
}

// Codes in a received project's translations that their source does not hold (same kind and
// content) are removed on opening, with one message, and never reach the document.
TEST_F(ProjectModelTest, TargetCodesTheSourceLacksAreRemovedOnOpening)
{
    const std::string sMemory = EmptyMemory().utf8_string();
    const std::string sBr = "<ph id=\"1\"><![CDATA[<br/>]]></ph>";
    const std::string sBold = "<bpt id=\"2\"><![CDATA[<b>]]></bpt>b<ept id=\"2\"><![CDATA[</b>]]></ept>";
    // Unit 1's target adds a ph with id 99 and a ut the source lacks. Unit 2's bpt with id 2 holds
    // different content than the source's. Unit 3 matches its source. That is three codes removed,
    // the "3" in the expected message.
    const std::string sBody =
        "<body><trans-unit id=\"1\"><source>Hi " + sBr + "there.</source><target>Hallo " + sBr +
        "da.<ph id=\"99\"><![CDATA[<script>alert(document.cookie)</script>]]></ph><ut><![CDATA[<script "
        "src=\"x.js\">]]></ut></target></trans-unit>"
        "<trans-unit id=\"2\"><source>A " +
        sBold + ".</source><seg-source><mrk mtype=\"seg\" mid=\"1\">A " + sBold +
        ".</mrk></seg-source><target><mrk mtype=\"seg\" mid=\"1\">X <bpt id=\"2\"><![CDATA[<b onmouseover=\"x()\">]]>"
        "</bpt>b<ept id=\"2\"><![CDATA[</b>]]></ept>.</mrk></target></trans-unit>"
        "<trans-unit id=\"3\"><source>Clean " +
        sBr + "</source><target>Sauber " + sBr + "</target></trans-unit></body>";
    // One OK for the single message that reports all the removed codes together.
    m_prompts.anAnswers.push_back(wxOK);
    VRProjectModel model(&m_manager);
    const wxString sPath = Open(model, ProjectXML(sBody, sMemory));
    ASSERT_EQ(1u, m_prompts.asMessages.size());
    EXPECT_EQ(tLocalisedWith("TARGET_CODES_DROPPED", sPath, "3"), m_prompts.asMessages[0]);
    // Removing codes changed the document, so the project is marked changed.
    EXPECT_TRUE(model.IsChanged());

    // The body element of the first file, whose children are checked as XML.
    const tcNode* pBody =
        model.GetFileNodes()[0]->GetNthChildOfElementType(model.GetXLIFFDTD().m_pBodyElement->GetID(), 0);
    const wxString sAll = pBody->GenerateXMLChildren(true, true);
    EXPECT_FALSE(sAll.Contains("script")) << sAll;
    EXPECT_FALSE(sAll.Contains("onmouseover")) << sAll;
    EXPECT_TRUE(sAll.Contains("<target>Hallo " + sBr + "da.</target>")) << sAll;
    EXPECT_TRUE(sAll.Contains("<target>Sauber " + sBr + "</target>")) << sAll;
    // Only the bpt whose content differs goes. Its ept and the text "b" between them stay.
    EXPECT_TRUE(sAll.Contains("X b<ept id=\"2\"><![CDATA[</b>]]></ept>.")) << sAll;

    // A project whose translations use only their source's codes, each as often as the source, opens
    // without a word, wherever the codes moved.
    m_prompts.asMessages.clear();
    VRProjectModel clean(&m_manager);
    // The br code moved to the front of the target, but the source holds it once and the target
    // uses it once, so nothing is removed.
    Open(clean, ProjectXML("<body><trans-unit id=\"1\"><source>Clean " + sBr + "</source><target>" + sBr +
                               "Sauber</target></trans-unit></body>",
                           sMemory));
    EXPECT_TRUE(m_prompts.asMessages.empty());
    EXPECT_FALSE(clean.IsChanged());
}

// Another tool translates an alt text inside the sentence's copy of the image's code: opened, that
// translation is the alt text segment's own, unless the target has one already; the program's own
// copy of the code, which carries the source's text, translates nothing. Nothing to report.
TEST_F(ProjectModelTest, AnAltTextTranslatedInsideItsCodeIsItsSegmentsTarget)
{
    const std::string sMemory = EmptyMemory().utf8_string();
    const auto image = [](const char* szAlt)
    {
        // A ph whose CDATA holds an img tag, split around a sub that carries the alt text's
        // segment with mid 2.
        return std::string("<ph id=\"1\"><![CDATA[<img alt=\"]]><sub><mrk mtype=\"seg\" mid=\"2\">") + szAlt +
               "</mrk></sub><![CDATA[\">]]></ph>";
    };
    struct Case
    {
        const char* szWhat;
        const char* szInside;
        std::string sTargetRest;
        const char* szAltTarget;
    };
    // The first case reads the code's inside text as the alt segment's target. In the second, the
    // target already has a mid 2 segment, which wins. In the third, the inside text is the
    // source's own words, so the target stays empty.
    const Case aCases[] = {
        {"read as its segment", "Rotes Auto", " <mrk mtype=\"seg\" mid=\"3\">Jetzt.</mrk>", "Rotes Auto"},
        {"its own segment stays", "Rotes Auto", " <mrk mtype=\"seg\" mid=\"2\">Rotes Fahrzeug</mrk>", "Rotes Fahrzeug"},
        {"the source's text is no translation", "Red car", " <mrk mtype=\"seg\" mid=\"3\">Jetzt.</mrk>", ""},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.szWhat);
        VRProjectModel model(&m_manager);
        // The source's image carries "Red car" followed by a note, and the target's image carries
        // the case's text.
        Open(model, ProjectXML("<body><trans-unit id=\"1\"><source>x</source><seg-source><mrk mtype=\"seg\" "
                               "mid=\"1\">See " +
                                   image("Red car<note>n</note>") +
                                   "</mrk> <mrk mtype=\"seg\" mid=\"3\">Now.</mrk>"
                                   "</seg-source><target><mrk mtype=\"seg\" mid=\"1\">Siehe " +
                                   image(c.szInside) + "</mrk>" + c.sTargetRest + "</target></trans-unit></body>",
                               sMemory));
        EXPECT_TRUE(m_prompts.asMessages.empty());
        EXPECT_FALSE(model.IsChanged());
        const SXLIFFDTD& dtd = model.GetXLIFFDTD();
        const std::vector<tcNode*>& apSegments = model.GetSegments();
        // The alt text's segment is found by its mid, 2, among all segments of the project.
        const auto alt = std::find_if(apSegments.begin(), apSegments.end(),
                                      [&](const tcNode* p) { return GetSegmentMid(dtd, p) == 2; });
        ASSERT_NE(alt, apSegments.end());
        EXPECT_EQ(GetTargetXML(dtd, *alt).utf8_string(), c.szAltTarget);
    }
}

TEST_F(ProjectModelTest, DamagedProjectFailsWithItsLoadErrors)
{
    VRProjectModel model(&m_manager);
    try
    {
        // The body element is never closed, so loading the XML fails.
        Open(model, "<?xml version=\"1.0\"?><xliff version=\"1.2\"><file><body></file></xliff>");
        ADD_FAILURE() << "no failure";
    }
    catch (const TextFailure& e)
    {
        EXPECT_TRUE(e.GetText().Contains("load error")) << e.GetText().utf8_string();
        // The message comes from the loader's own errors, not from a generic refusal.
        EXPECT_NE("Invalid XLIFF project", e.GetText());
    }
}

TEST_F(ProjectModelTest, MissingMemoryIsAskedForAndMarksTheProjectChanged)
{
    const wxString sOther = EmptyMemory("other.tmx");
    VRProjectModel model(&m_manager);
    int nAsked = 0;
    // The project names gone.tmx, which is not there, so the callback is asked for another memory.
    Open(model, ProjectXML("<body><trans-unit id=\"1\"><source>A.</source></trans-unit></body>", "gone.tmx"),
         [&](CVRMemDocManager& manager)
         {
             ++nAsked;
             return manager.OpenMemDoc(sOther);
         });
    EXPECT_EQ(1, nAsked);
    EXPECT_EQ(sOther, model.GetMemDocsPath());
    // The project now names a different memory file, so it has to be saved again.
    EXPECT_TRUE(model.IsChanged());
}

// A project that names no memory, or one that is gone, opens when the user goes on with a new empty
// memory: it has no file and the project names none until it is saved.
TEST_F(ProjectModelTest, AProjectWithoutItsMemoryGoesOnWithANewEmptyOne)
{
    // The three values cover no memory named, a missing relative path and an absolute path in a
    // folder that does not exist.
    for (const char* szMemdocs : {"", "gone.tmx", "/nowhere/gone.tmx"})
    {
        SCOPED_TRACE(szMemdocs);
        VRProjectModel model(&m_manager);
        int nAsked = 0;
        Open(model, ProjectXML("<body><trans-unit id=\"1\"><source>A.</source></trans-unit></body>", szMemdocs),
             [&](CVRMemDocManager&) -> CVRMemDoc*
             {
                 ++nAsked;
                 return nullptr;
             });
        EXPECT_EQ(1, nAsked);
        ASSERT_TRUE(model.GetMemDoc());
        // Declining gives a new empty memory without a file, and the manager holds nothing.
        EXPECT_TRUE(model.GetMemDoc()->GetFileName().empty());
        EXPECT_EQ(0u, m_manager.GetNumMemDocs());
        // Going on with an empty memory changes nothing in the project yet, so it stays unchanged
        // and the memory has no pairs to save.
        EXPECT_FALSE(model.IsChanged());
        EXPECT_FALSE(model.MemoryHasUnsavedPairs());
    }
}

// A memory beside or below the project is named relative to it in the saved file and found from
// the project's folder whatever the working folder; one elsewhere keeps its absolute path.
TEST_F(ProjectModelTest, AMemoryInTheProjectsFolderIsNamedRelativeToIt)
{
    namespace fs = std::filesystem;
    // HomePath("") gives the test's home folder, under which the three folders are made.
    const fs::path home = fs::path(HomePath("").utf8_string());
    for (const char* szFolder : {"p", "p/tm", "other"})
        fs::create_directories(home / szFolder);
    const struct
    {
        const char* szMemory;
        const char* szWritten;
    } cases[] = {{"p/memory.tmx", "memdocs=\"memory.tmx\""},
                 {"p/tm/memory.tmx", "memdocs=\"tm/memory.tmx\""},
                 {"other/memory.tmx", nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szMemory);
        const wxString sMemory = EmptyMemory(c.szMemory);
        // The project always lies in p, so only the first two memories are beside or below it.
        const wxString sProject = wxString::FromUTF8((home / "p" / "project.xlf").string());
        {
            VRProjectModel model(&m_manager);
            CreateNew(model, {{"a.txt", "One."}}, sMemory);
            ASSERT_TRUE(model.Save(sProject));
            // The model keeps the absolute path even when the saved file names the memory relative
            // to the project.
            EXPECT_EQ(sMemory, model.GetMemDocsPath()) << "the program keeps the absolute path";
        }
        const std::string sSaved = tReadFileBytes(sProject).value_or("");
        // A memory outside the project's folder is expected to be written with its absolute path.
        const std::string sWritten =
            c.szWritten ? std::string(c.szWritten) : "memdocs=\"" + sMemory.utf8_string() + "\"";
        EXPECT_NE(sSaved.find(sWritten), std::string::npos) << sSaved;

        // Opened from another working folder, the memory is found and the project stays unchanged.
        const wxString sCwd = wxGetCwd();
        // The working folder is changed only around Open and restored before any assertion, so a
        // failing ASSERT cannot leave the other tests in the wrong folder.
        wxSetWorkingDirectory(wxString::FromUTF8((home / "other").string()));
        VRProjectModel reopened(&m_manager);
        reopened.Open(sProject, nullptr, {});
        wxSetWorkingDirectory(sCwd);
        ASSERT_TRUE(reopened.GetMemDoc());
        EXPECT_EQ(sMemory, reopened.GetMemDoc()->GetFileName());
        EXPECT_EQ(sMemory, reopened.GetMemDocsPath());
        EXPECT_FALSE(reopened.IsChanged());
    }
}

TEST_F(ProjectModelTest, EveryFailedConstructionLeavesNothing)
{
    const std::string sUnit = "<trans-unit id=\"1\"><source>A.</source></trans-unit>";
    const std::string sMemory = EmptyMemory().utf8_string();
    struct Case
    {
        const char* szName;
        // Each case runs against the fixture and a fresh model, and must throw. bCancelled says
        // whether that is a cancel or a TextFailure.
        std::function<void(ProjectModelTest&, VRProjectModel&)> run;
        bool bCancelled;
    } const cases[] = {
        {"no handler",
         [](ProjectModelTest& t, VRProjectModel& m)
         {
             // Init_XLIFFImporter runs after every case, whichever case ran, which undoes this
             // call for the cases and tests that follow.
             Done_XLIFFImporter();
             t.CreateNew(m, {{"a.txt", "One."}}, t.EmptyMemory("m1.tmx"));
         },
         false},
        {"bad rules",
         [](ProjectModelTest& t, VRProjectModel& m) {
             // An empty memory choice together with a rules file that never closes.
             t.CreateNew(m, {{"a.txt", "One."}}, {}, nullptr, WriteHomeFile("bad.srx", "<srx>"));
         },
         false},
        {"all skipped",
         [&](ProjectModelTest& t, VRProjectModel& m) {
             // A .pdf alone: no file is served, so nothing is added.
             t.CreateNew(m, {{"a.pdf", "x"}}, wxString(sMemory));
         },
         false},
        {"no header",
         [&](ProjectModelTest& t, VRProjectModel& m)
         { t.Open(m, ProjectXML("<body>" + sUnit + "</body>", sMemory, "")); },
         false},
        {"no body", [&](ProjectModelTest& t, VRProjectModel& m) { t.Open(m, ProjectXML("", sMemory)); }, false},
        {"nothing to translate in any new file",
         [&](ProjectModelTest& t, VRProjectModel& m) {
             // Two empty texts: both files are served but hold nothing to translate.
             t.CreateNew(m, {{"a.txt", ""}, {"b.txt", ""}}, wxString(sMemory));
         },
         false},
        {"memory cancelled",
         [&](ProjectModelTest& t, VRProjectModel& m)
         {
             // The callback throws TextFailure instead of returning a memory, so opening fails
             // while it is choosing one.
             t.Open(m, ProjectXML("<body>" + sUnit + "</body>", "gone.tmx"),
                    [](CVRMemDocManager&) -> CVRMemDoc* { throw TextFailure("No memory"); });
         },
         false},
        {"progress cancelled",
         [&](ProjectModelTest& t, VRProjectModel& m)
         {
             // It cancels at the first SetValue, while two files are still to be converted.
             StoppingProgress progress(1);
             t.CreateNew(m, {{"a.txt", "One."}, {"b.txt", "Two."}}, wxString(sMemory), &progress);
         },
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        AssertRecorder asserts;
        bool bThrown = false;
        {
            // The model lives in its own block, so its destructor has run before the checks below.
            VRProjectModel model(&m_manager);
            try
            {
                c.run(*this, model);
            }
            catch (const VRProjectCancelled&)
            {
                bThrown = true;
                EXPECT_TRUE(c.bCancelled);
            }
            catch (const TextFailure& e)
            {
                bThrown = true;
                EXPECT_FALSE(c.bCancelled) << e.GetText().utf8_string();
            }
        }
        Init_XLIFFImporter();
        EXPECT_TRUE(bThrown);
        // Whatever failed, the current document was reset, no memory is held and no assertion was
        // reported.
        EXPECT_EQ(nullptr, tApp()->GetCurrentDoc());
        EXPECT_EQ(0u, m_manager.GetNumMemDocs());
        EXPECT_TRUE(asserts.asExpressions.empty());
    }
}

// Progress that asks to stop once the gauge passed the middle, and counts what came after.
class HalfwayProgress : public tcConvertorProgress
{
public:
    int GetValue() const override { return m_nValue; }
    void SetValue(int nValue) override
    {
        // Values above kHighest are clamped, as in StoppingProgress.
        m_nValue = std::min(nValue, kHighest);
        // Only calls after the one that crossed the middle are counted, since the flag is tested
        // before it is updated.
        if (m_bCancelled)
            ++nSetsAfterCancel;
        // Once the value reaches kMaximum / 2, the flag stays set even if a later value is lower.
        m_bCancelled = m_bCancelled || m_nValue >= kMaximum / 2;
    }
    bool WasCancelled() const override { return m_bCancelled; }
    int nSetsAfterCancel = 0;

private:
    int m_nValue = 0;
    bool m_bCancelled = false;
};

TEST_F(ProjectModelTest, CancelStopsBetweenUnitsOfOneFile)
{
    std::string sHTML = "<html><body>";
    // 400 paragraphs give the single file many units, so the middle of the gauge is reached while
    // units are still being converted.
    for (int i = 0; i < 400; ++i)
        sHTML += "<p>Paragraph " + std::to_string(i) + ".</p>";
    sHTML += "</body></html>";
    HalfwayProgress progress;
    VRProjectModel model(&m_manager);
    EXPECT_THROW(CreateNew(model, {{"long.html", sHTML}}, VRProjectModel::NewEmptyMemoryChoice(), &progress),
                 VRProjectCancelled);
    // Only the convertor's closing value may follow the cancel: the units stopped there.
    EXPECT_LE(progress.nSetsAfterCancel, 1);
}

// A project whose memory was moved away: the question for another memory says which file could not
// be opened; a project whose memory opens asks nothing.
TEST_F(ProjectModelTest, AMovedMemoryIsNamedWhenAnotherIsAskedFor)
{
    const wxString sMemory = EmptyMemory("moved.tmx");
    const wxString sProject = HomePath("moved.xlf");
    {
        VRProjectModel model(&m_manager);
        CreateNew(model, {{"a.txt", "One."}}, sMemory);
        ASSERT_TRUE(model.Save(sProject));
    }
    // The memory is renamed away, so the saved project's path points at a file that is no longer
    // there.
    ASSERT_TRUE(wxRenameFile(sMemory, HomePath("elsewhere.tmx")));
    const wxString sOther = EmptyMemory("other.tmx");
    VRProjectModel model(&m_manager);
    wxString sAsked;
    model.Open(sProject, nullptr,
               [&](CVRMemDocManager& manager)
               {
                   // The problem text is read while the question is being asked, which is when it
                   // must name the file that could not be opened.
                   sAsked = model.GetMemDocProblem();
                   return manager.OpenMemDoc(sOther);
               });
    EXPECT_NE(sAsked.find(sMemory), wxString::npos) << sAsked.utf8_string();
    EXPECT_EQ(sOther, model.GetMemDocsPath());
}

TEST_F(ProjectModelTest, NewMemoryIsOfferedOnceAtClosing)
{
    // The test opens sHeld and keeps it, as another project would, so it cannot be chosen as a new
    // memory's file.
    const wxString sHeld = EmptyMemory("held.tmx");
    CVRMemDoc* pOtherProjects = m_manager.OpenMemDoc(sHeld);
    // "saved" answers yes and picks a file: one message. "declined" answers no. "held by another
    // project" answers yes, picks sHeld, is refused and acknowledges it with OK, then picks
    // free.tmx: two messages.
    struct Case
    {
        const char* szName;
        std::deque<int> anAnswers;
        std::deque<wxString> asFiles;
        wxString sMemdocs; // expected afterwards
        size_t nMessages;
    } const cases[] = {
        {"saved", {wxYES}, {HomePath("saved.tmx")}, HomePath("saved.tmx"), 1},
        {"declined", {wxNO}, {}, "", 1},
        {"held by another project", {wxYES, wxOK}, {sHeld, HomePath("free.tmx")}, HomePath("free.tmx"), 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        VRProjectModel model(&m_manager);
        CreateNew(model, {{"a.txt", "One."}}, VRProjectModel::NewEmptyMemoryChoice());
        // A pair in the new empty memory gives it something to save, so the offer at closing is
        // made.
        model.GetMemDoc()->AddTranslation("One.", "Eins.", "en", "de");
        // The project is saved first, so IsChanged afterwards reflects only the change of its
        // memdocs value.
        ASSERT_TRUE(model.Save(HomePath("p.xlf")));
        m_prompts.asMessages.clear();
        m_prompts.asBusy.clear();
        m_prompts.anAnswers = c.anAnswers;
        m_prompts.asFiles = c.asFiles;
        model.CloseMemory();
        EXPECT_EQ(nullptr, model.GetMemDoc());
        EXPECT_EQ(c.sMemdocs, model.GetMemDocsPath());
        EXPECT_EQ(!c.sMemdocs.empty(), model.IsChanged()) << "a new memdocs value marks the project changed";
        EXPECT_EQ(c.nMessages, m_prompts.asMessages.size());
        // A busy notice appears only when a memory file was written.
        EXPECT_EQ(c.sMemdocs.empty() ? 0u : 1u, m_prompts.asBusy.size());
        // Each queued answer and file was used, so no question came more or less often than the
        // case expects.
        EXPECT_TRUE(m_prompts.anAnswers.empty() && m_prompts.asFiles.empty());
        if (!c.sMemdocs.empty())
        {
            EXPECT_TRUE(wxFileName::FileExists(c.sMemdocs));
        }
    }
    // Each model was destroyed at the end of its loop pass. An answer left over would show a
    // question asked again by its destructor.
    EXPECT_EQ(0u, m_prompts.anAnswers.size()) << "the destructor of a declined memory asked nothing";
    // The test's own reference is released, so TearDown finds no memdocs.
    m_manager.ReleaseMemDoc(pOtherProjects);
}

// A memory shared with other projects outlives a closing one: it must not ask that one any more
// whether a pair is still final.
TEST_F(ProjectModelTest, TheMemoryAsksAProjectWhileItHoldsTheMemory)
{
    const wxString sShared = EmptyMemory("shared.tmx");
    // The test holds the shared memory as another project would, so the memory outlives every
    // model below.
    CVRMemDoc* pOtherProjects = m_manager.OpenMemDoc(sShared);
    ASSERT_TRUE(pOtherProjects);
    int nAsked = 0;
    {
        VRProjectModel model(&m_manager);
        CreateNew(model, {{"a.txt", "One."}}, sShared);
        ASSERT_EQ(pOtherProjects, model.GetMemDoc());
        // The holder answers true for any pair: the pair is still final in this project.
        model.SetPairHolder(
            [&nAsked](const wxString&, const wxString&, const wxString&, const wxString&)
            {
                ++nAsked;
                return true;
            });
        pOtherProjects->AddTranslation("One.", "Eins.", "en", "de");
        pOtherProjects->RemoveTranslation("One.", "Eins.", "en", "de");
        // Removing the pair asked the project's holder once, while the project held the memory.
        EXPECT_EQ(nAsked, 1) << "held by the project";
        model.CloseMemory();
        // After CloseMemory the holder is not asked. The empty lookup shows that the removal went
        // through.
        pOtherProjects->RemoveTranslation("One.", "Eins.", "en", "de");
        EXPECT_EQ(nAsked, 1);
        EXPECT_TRUE(pOtherProjects->LookupTranslations("One.", "en").empty());
    }
    // Closing without CloseMemory lets go as well.
    {
        VRProjectModel model(&m_manager);
        CreateNew(model, {{"b.txt", "Two."}}, sShared);
        // This holder counts and always answers true. nAsked staying at 1 shows it is never
        // called.
        model.SetPairHolder([&nAsked](const wxString&, const wxString&, const wxString&, const wxString&)
                            { return ++nAsked > 0; });
        pOtherProjects->AddTranslation("Two.", "Zwei.", "en", "de");
    }
    // The model above has been destroyed, so this removal must not reach its holder.
    pOtherProjects->RemoveTranslation("Two.", "Zwei.", "en", "de");
    EXPECT_EQ(nAsked, 1);
    EXPECT_TRUE(pOtherProjects->LookupTranslations("Two.", "en").empty());
    // Its document is marked clean before the test's own reference is released, after the pairs
    // the memory gained and lost above.
    pOtherProjects->GetDocument()->ClearDirty();
    m_manager.ReleaseMemDoc(pOtherProjects);
}
} // namespace
