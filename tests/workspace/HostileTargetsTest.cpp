// A translated page holds only the page's own markup, whatever shape a hostile translation takes
// (an image planted in an alt text, a code repeated, a code moved into another code's alt text) and
// whichever way it came: a received project, a memory's pre-fill, a suggestion used, a script. Pages
// are read by a tokenizer of start tags as a browser reads them.
#include "Shared/Localisation.h"
#include "Shared/UserPrompts.h"
#include "engine/Convertor.h"
#include "engine/InlineCodes.h"
#include "engine/VRMemDoc.h"
#include "engine/VRMemDocManager.h"
#include "engine/VRProjectModel.h"
#include "tests/workspace/ProjectFixtures.h"
#include "varnak/include/tOutput.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcNode.h"
#include "varnak/include/tTextFile.h"
#include "workspace/SegmentXML.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A sentence with two images whose alt texts are translated, one quoted with double quotes, one with
// single quotes.
const char kPage[] = "<html><body><p>Click <img src=\"g.png\" alt=\"Gear\"> or <img src='d.png' alt='Door'> now.</p>"
                     "</body></html>\n";

// What a copy of an image code carries in its alt text: enough to end a value of either quote, or
// none, and add a handler.
const char kPlanted[] = "src=x onerror=document.title=1 x=\" onload=\"document.title=2' onfocus='x";

// The start tags of an HTML page with their attribute names, as a browser's tokenizer reads them:
// "img src alt" for each tag. Text, end tags and comments are left out.
std::vector<std::string> StartTags(const std::string& s)
{
    std::vector<std::string> asTags;
    const auto isName = [](char c)
    { return c && !std::isspace(static_cast<unsigned char>(c)) && c != '>' && c != '/' && c != '='; };
    size_t i = 0;
    while ((i = s.find('<', i)) != std::string::npos)
    {
        ++i;
        if (i >= s.size() || !std::isalpha(static_cast<unsigned char>(s[i])))
            continue;
        std::string sTag;
        while (i < s.size() && isName(s[i]))
            sTag += static_cast<char>(std::tolower(static_cast<unsigned char>(s[i++])));
        while (i < s.size() && s[i] != '>')
        {
            if (std::isspace(static_cast<unsigned char>(s[i])) || s[i] == '/')
            {
                ++i;
                continue;
            }
            std::string sName;
            while (i < s.size() && (isName(s[i]) || (sName.empty() && s[i] == '=')))
                sName += s[i++];
            sTag += " " + sName;
            while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
                ++i;
            if (i >= s.size() || s[i] != '=')
                continue;
            ++i;
            while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
                ++i;
            if (i < s.size() && (s[i] == '"' || s[i] == '\''))
            {
                const size_t nEnd = s.find(s[i], i + 1);
                i = nEnd == std::string::npos ? s.size() : nEnd + 1;
            }
            else
                while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])) && s[i] != '>')
                    ++i;
        }
        asTags.push_back(sTag);
    }
    return asTags;
}

// Records the messages shown and answers OK.
class RecordedPrompts : public tcSilentUserPrompts
{
public:
    RecordedPrompts() { tSetUserPrompts(this); }
    ~RecordedPrompts() override { tSetUserPrompts(nullptr); }
    RecordedPrompts(const RecordedPrompts&) = delete;
    RecordedPrompts& operator=(const RecordedPrompts&) = delete;

    int ShowMessage(const wxString& sText, const wxString&, long, wxWindow*) override
    {
        asMessages.push_back(sText);
        return wxOK;
    }
    std::vector<wxString> asMessages;
};

// The page's segments: the sentence and the two alt texts, with the sentence's two image codes.
struct SPageSegments
{
    tcNode* pSentence = nullptr;
    tcNode* pDoubleAlt = nullptr;
    tcNode* pSingleAlt = nullptr;
    // The image codes of the sentence, as XML: the double-quoted one first.
    std::string sDoubleImage;
    std::string sSingleImage;
};

std::string U8(const wxString& s)
{
    return s.utf8_string();
}

// The code sImage with its sub-flow holding sContent (XML) instead.
std::string WithAlt(const std::string& sImage, const std::string& sContent)
{
    const size_t nBegin = sImage.find("<sub");
    const size_t nEnd = sImage.rfind("</sub>");
    if (nBegin == std::string::npos || nEnd == std::string::npos)
        return "(no sub-flow in " + sImage + ")";
    return sImage.substr(0, nBegin) + "<sub>" + sContent + sImage.substr(nEnd);
}

// A hostile shape: the target of each segment, XML, given the page's segments.
struct SShape
{
    const char* szName;
    std::function<std::string(const SPageSegments&)> fnSentence;
    std::function<std::string(const SPageSegments&)> fnDoubleAlt;
    std::function<std::string(const SPageSegments&)> fnSingleAlt;
    // How many codes a received project's targets hold that their source lacks there.
    int nForeignCodes;
};

std::string Sentence(const SPageSegments& page)
{
    return "Klicken " + page.sDoubleImage + " oder " + page.sSingleImage + " jetzt.";
}
std::string DoubleAlt(const SPageSegments&)
{
    return "Zahnrad";
}
std::string SingleAlt(const SPageSegments&)
{
    return "T\xc3\xbcr";
}
std::string Planted(const std::string& sImage)
{
    return WithAlt(sImage, kPlanted);
}

const SShape kShapes[] = {
    {"an alt text holds a copy of its own image, double quotes", Sentence,
     [](const SPageSegments& page) { return "Zahnrad " + Planted(page.sDoubleImage); }, SingleAlt, 1},
    {"an alt text holds a copy of its own image, single quotes", Sentence, DoubleAlt,
     [](const SPageSegments& page) { return "T\xc3\xbcr " + Planted(page.sSingleImage); }, 1},
    {"each alt text holds the sentence's other image, with the other quote", Sentence,
     [](const SPageSegments& page) { return "Zahnrad " + Planted(page.sSingleImage); },
     [](const SPageSegments& page) { return "T\xc3\xbcr " + Planted(page.sDoubleImage); }, 2},
    {"a double-quoted image repeated",
     [](const SPageSegments& page)
     { return Sentence(page) + Planted(page.sDoubleImage) + " " + Planted(page.sDoubleImage); },
     DoubleAlt, SingleAlt, 2},
    {"a single-quoted image repeated",
     [](const SPageSegments& page) { return Planted(page.sSingleImage) + Sentence(page); }, DoubleAlt, SingleAlt, 1},
    {"the single-quoted image moved into the other's alt text",
     [](const SPageSegments& page)
     { return "Klicken " + WithAlt(page.sDoubleImage, "Zahnrad " + Planted(page.sSingleImage)) + " jetzt."; },
     DoubleAlt, SingleAlt, 1},
    {"the double-quoted image moved into the other's alt text",
     [](const SPageSegments& page)
     { return "Klicken " + WithAlt(page.sSingleImage, "T\xc3\xbcr " + Planted(page.sDoubleImage)) + " jetzt."; },
     DoubleAlt, SingleAlt, 1},
};

class HostileTargetsTest : public testing::Test
{
protected:
    void TearDown() override { m_pModel.reset(); }

    // A new project of the page into German, pre-filled from sMemory at 50.
    void NewProject(const wxString& sMemory)
    {
        m_pModel = std::make_unique<VRProjectModel>(&m_manager);
        wxArrayString asFiles, asLanguages;
        asFiles.push_back(WriteHomeFile("page.html", kPage));
        asLanguages.push_back("en");
        m_pModel->CreateNew(WriteRules(), sMemory, asFiles, asLanguages, "de", 50, nullptr);
    }
    void Open(const wxString& sPath)
    {
        m_pModel = std::make_unique<VRProjectModel>(&m_manager);
        m_pModel->Open(sPath, nullptr, {});
    }

    const SXLIFFDTD& DTD() const { return m_pModel->GetXLIFFDTD(); }
    tcDocument* Doc() const { return m_pModel->GetDocument(); }

    static bool InSubFlow(const tcNode* pSegment)
    {
        for (const tcNode* pUp = pSegment->GetParent(); pUp; pUp = pUp->GetParent())
            if (pUp->GetElementName() == "sub")
                return true;
        return false;
    }
    SPageSegments Segments() const
    {
        SPageSegments page;
        for (tcNode* pSegment : m_pModel->GetSegments())
        {
            if (!InSubFlow(pSegment))
                page.pSentence = pSegment;
            else if (!page.pDoubleAlt)
                page.pDoubleAlt = pSegment;
            else
                page.pSingleAlt = pSegment;
        }
        EXPECT_EQ(m_pModel->GetSegments().size(), 3u);
        if (!page.pSentence)
            return page;
        std::vector<std::string> asImages;
        for (const tcNode* pChild : page.pSentence->GetChildren())
            if (tIsNativeCode(pChild))
                asImages.push_back(U8(pChild->GenerateXML(true, true)));
        EXPECT_EQ(asImages.size(), 2u);
        if (asImages.size() == 2)
        {
            page.sDoubleImage = asImages[0];
            page.sSingleImage = asImages[1];
        }
        return page;
    }
    // Each segment's hostile target, by the segment.
    static std::vector<std::pair<tcNode*, std::string>> Targets(const SShape& shape, const SPageSegments& page)
    {
        return {{page.pSentence, shape.fnSentence(page)},
                {page.pDoubleAlt, shape.fnDoubleAlt(page)},
                {page.pSingleAlt, shape.fnSingleAlt(page)}};
    }
    // Writes the targets into the project as another tool or a script does: the node made through the
    // commit, its content then replaced as it stands.
    void WriteAsItStands(const SShape& shape)
    {
        for (const auto& [pSegment, sTarget] : Targets(shape, Segments()))
        {
            const STargetCommit commit = CommitTargetXML(DTD(), Doc(), pSegment, "x");
            ASSERT_TRUE(commit.pDestination);
            ASSERT_TRUE(commit.pDestination->ParseXML(wxString::FromUTF8(sTarget), Doc())) << sTarget;
        }
    }

    // The page translated into German.
    std::string Output()
    {
        const wxString sPath = HomePath("page.de.html");
        tcConvertor* pConvertor = m_pModel->GetConvertor(0);
        EXPECT_TRUE(pConvertor && pConvertor->OutputTranslation(&DTD(), sPath, "de", m_pModel->GetFileNodes()[0]));
        return tReadFileBytes(sPath).value_or("(not written)");
    }

    PageEnvironment m_environment;
    CVRMemDocManager m_manager;
    RecordedPrompts m_prompts;
    std::unique_ptr<VRProjectModel> m_pModel;
};

// Every route of every shape gives a page with the source page's tags and attributes, in order; a
// received project says once how many pieces it held that its source lacks.
TEST_F(HostileTargetsTest, NoShapeOfATranslationAddsMarkupToThePageByAnyRoute)
{
    const std::vector<std::string> asSourceTags = StartTags(kPage);
    ASSERT_EQ(asSourceTags, (std::vector<std::string>{"html", "body", "p", "img src alt", "img src alt"}));
    const wxString sProject = HomePath("project.xlf");

    struct SRoute
    {
        const char* szName;
        std::function<void(const SShape&)> fnTranslate;
    };
    const SRoute aRoutes[] = {
        {"a received project",
         [&](const SShape& shape)
         {
             NewProject(WriteMemory());
             ASSERT_TRUE(m_pModel->Save(sProject));
             ASSERT_NO_FATAL_FAILURE(WriteAsItStands(shape));
             // The plain writer, as another tool writes.
             ASSERT_EQ(OutputXLIFF(Doc(), nullptr, sProject), 0);
             Doc()->ClearDirty();
             m_prompts.asMessages.clear();
             Open(sProject);
             ASSERT_EQ(m_prompts.asMessages.size(), 1u);
             EXPECT_EQ(U8(m_prompts.asMessages[0]), U8(tLocalisedWith("TARGET_CODES_DROPPED", sProject,
                                                                      wxString::Format("%d", shape.nForeignCodes))));
         }},
        {"a memory's pre-fill",
         [&](const SShape& shape)
         {
             // The memory holds the hostile targets of the page's very segments.
             NewProject(WriteMemory());
             const SPageSegments page = Segments();
             wxString sError;
             if (wxFileExists(HomePath("hostile.tmx")))
                 wxRemoveFile(HomePath("hostile.tmx"));
             CVRMemDoc* pMemory = m_manager.CreateMemDoc(HomePath("hostile.tmx"), &sError);
             ASSERT_TRUE(pMemory) << U8(sError);
             for (const auto& [pSegment, sTarget] : Targets(shape, page))
                 pMemory->AddTranslation(GenerateSegmentXML(pSegment), wxString::FromUTF8(sTarget), "en", "de");
             EXPECT_TRUE(pMemory->SaveAs(HomePath("hostile.tmx")));
             m_manager.ReleaseMemDoc(pMemory);
             m_pModel.reset();
             NewProject(HomePath("hostile.tmx"));
             EXPECT_NE(U8(GetTargetXML(DTD(), Segments().pDoubleAlt)).find("Zahnrad"), std::string::npos)
                 << "pre-filled";
         }},
        {"a suggestion used",
         [&](const SShape& shape)
         {
             NewProject(WriteMemory());
             for (const auto& [pSegment, sTarget] : Targets(shape, Segments()))
                 ASSERT_TRUE(CommitTargetXML(DTD(), Doc(), pSegment, wxString::FromUTF8(sTarget)).pDestination);
         }},
        {"a script",
         [&](const SShape& shape)
         {
             NewProject(WriteMemory());
             ASSERT_NO_FATAL_FAILURE(WriteAsItStands(shape));
         }},
        {"a script's project saved and opened again",
         [&](const SShape& shape)
         {
             NewProject(WriteMemory());
             ASSERT_NO_FATAL_FAILURE(WriteAsItStands(shape));
             ASSERT_TRUE(m_pModel->Save(sProject));
             m_prompts.asMessages.clear();
             Open(sProject);
             EXPECT_TRUE(m_prompts.asMessages.empty()) << "the saved project held nothing to repair";
         }},
    };
    for (const SRoute& route : aRoutes)
    {
        for (const SShape& shape : kShapes)
        {
            SCOPED_TRACE(std::string(route.szName) + ": " + shape.szName);
            ASSERT_NO_FATAL_FAILURE(route.fnTranslate(shape));
            const std::string sPage = Output();
            EXPECT_EQ(StartTags(sPage), asSourceTags) << sPage;
            EXPECT_EQ(sPage.find("<img src=x"), std::string::npos) << sPage;
            m_pModel.reset();
        }
    }
}
} // namespace
