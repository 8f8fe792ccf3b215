// The plain-text convertor: decoding, escaping and the failures it reports.
#include "engine/Convertor_txt.h"

#include "Shared/UserPrompts.h"
#include "engine/ConvertorPreview.h"
#include "engine/ConvertorProgress.h"
#include "engine/Convertor_segment.h"
#include "tests/engine/ConvertTestSupport.h"
#include "varnak/include/kvLog.h"
#include "varnak/include/tAssert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace std::string_literals;

class CImportableTXT : public tcConvertorTXT
{
public:
    using tcConvertorTXT::tcConvertorTXT;
    void SetSourcePath(const wxString& sPath) { m_sSourcePath = sPath; }
};

class CProgress : public tcConvertorProgress
{
public:
    int GetValue() const override { return m_nValue; }
    void SetValue(int nValue) override { m_nValue = nValue; }
    int m_nValue = 1000;
};

struct SEncodingCase
{
    const char* szName;
    std::string sBytes;
    // The dump of the segment model: one unit, one run with the text escaped.
    const char* szDump;
    // The UTF-8 output in the source language.
    std::string sOutput;
    bool bWarning;
};
} // namespace

TEST(ConvertorTXT, EncodingsTable)
{
    const SEncodingCase cases[] = {
        {"utf8",
         "Gr\xC3\xBC\xC3\x9F"
         "e & <tags>\n",
         "U[T(Grüße &amp; &lt;tags&gt;\\n)]", "Grüße & <tags>\n", false},
        {"utf8 with bom",
         "\xEF\xBB\xBF"
         "caf\xC3\xA9",
         "U[T(café)]", "café", false},
        {"utf16le",
         "\xFF\xFE"
         "a\0\xE9\0\n\0"s,
         "U[T(aé\\n)]", "aé\n", false},
        {"utf16be", "\xFE\xFF\0a\0\xE9"s, "U[T(aé)]", "aé", false},
        {"utf32le",
         "\xFF\xFE\0\0"
         "a\0\0\0\x34\xF3\x01\0"s,
         "U[T(a\xF0\x9F\x8C\xB4)]", "a\xF0\x9F\x8C\xB4", false},
        // Not UTF-8: read as Latin-1, so 0x93 is a C1 control, not a Windows-1252 quote.
        {"latin1", "caf\xE9 \x93!", "U[T(café \xC2\x93!)]", "café \xC2\x93!", false},
        {"empty", "", "U[T()]", "", false},
        {"crlf", "a\r\nb\r\n", "U[T(a\\nb\\n)]", "a\nb\n", false},
        {"lone carriage return", "a\rb", "U[T(a&#13;b)]", "a\rb", false},
        {"entities stay text", "&amp; &lt;", "U[T(&amp;amp; &amp;lt;)]", "&amp; &lt;", false},
        // Control characters, which XML 1.0 cannot hold, stand as codes that name them and come back
        // as they were; a name typed as text stays text.
        {"form feed between pages", "Page one.\n\x0C\nPage two.\n",
         "U[T(Page one.\\n)S1(<formfeed>)T(\\nPage two.\\n)]", "Page one.\n\x0C\nPage two.\n", false},
        {"escape, bell, vertical tab and others", "\x1B[1mBold\x1B[0m\x07\x0B\x01\x1F<formfeed>",
         "U[S1(<escape>)T([1mBold)S2(<escape>)T([0m)S3(<bell><verticaltab><control-01><control-1F>)"
         "T(&lt;formfeed&gt;)]",
         "\x1B[1mBold\x1B[0m\x07\x0B\x01\x1F<formfeed>", false},
        // A run of control characters is one code, however long: a repeated one is named once with
        // its count.
        {"a run of NULs", "x" + std::string(1000, '\0') + "y", "U[T(x)S1(<null\xC3\x97" "1000>)T(y)]",
         "x" + std::string(1000, '\0') + "y", false},
        {"repeats in a mixed run", "\x1B\x1B\x07 <null\xC3\x97" "3>",
         "U[S1(<escape\xC3\x97" "2><bell>)T( &lt;null\xC3\x97" "3&gt;)]", "\x1B\x1B\x07 <null\xC3\x97" "3>", false},
        // UTF-16 without a mark is read as UTF-16 when it reads as text so, the byte order being the
        // one whose high bytes hold the NULs; an odd length or a NUL character is no such text.
        {"utf16le without mark", "a\0b\0\n\0"s, "U[T(ab\\n)]", "ab\n", false},
        {"utf16be without mark", "\0H\0\xE9\0\n"s, "U[T(H\xC3\xA9\\n)]", "H\xC3\xA9\n", false},
        {"odd length", "a\0b"s, "U[T(a)S1(<null>)T(b)]", "a\0b"s, false},
        {"a NUL character in utf16", "a\0\0\0"s, "U[T(a)S1(<null\xC3\x97" "3>)]", "a\0\0\0"s, false},
        // A noncharacter has no code: XML cannot hold it, so it becomes U+FFFD with a warning.
        {"noncharacter", "a\xEF\xBF\xBE", "U[T(a\xEF\xBF\xBD)]", "a\xEF\xBF\xBD", true},
    };
    CRecordedAsserts asserts;
    int nRow = 0;
    for (const SEncodingCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        tcLogCapture log;
        const wxString sPath = WriteHomeFile("enc/" + std::to_string(++nRow) + ".txt", c.sBytes);
        CConvertProject project;

        CImportableTXT importer(&project.Doc(), L"en");
        importer.SetSourcePath(sPath);
        CSegmentDoc segments(nullptr, nullptr, nullptr, nullptr, L"en", nullptr, -1, L"de");
        CProgress progress;
        EXPECT_TRUE(importer.Import(&segments, &progress));
        EXPECT_EQ(DumpSegments(segments), c.szDump);
        EXPECT_EQ(progress.m_nValue, 1500);
        EXPECT_EQ(log.Contains(L"characters that XML does not allow"), c.bWarning);

        auto pConvertor = AllocateConvertor_TXT(&project.Doc(), L"en");
        tcNode* pFile = project.Convert(*pConvertor, sPath);
        ASSERT_NE(pFile, nullptr);
        EXPECT_EQ(project.Output(*pConvertor, pFile, L"en"), c.sOutput);
    }
    EXPECT_EQ(asserts.m_asSeen, std::vector<std::string>());
}

TEST(ConvertorTXT, UnreadableFilesGiveTheirReasonAndAddNoUnit)
{
    CRecordedPrompts prompts;
    CRecordedAsserts asserts;
    CConvertProject project;
    const wxString sFolder = WriteHomeFile("folder.txt/x", "").BeforeLast('/');
    const struct
    {
        wxString sPath;
        const char* szFailure;
    } cases[] = {{sFolder + "/missing.txt", "FILE_DOES_NOT_EXIST"}, {sFolder, "FILE_NOT_REGULAR"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sPath.utf8_string());
        CImportableTXT importer(&project.Doc(), L"en");
        importer.SetSourcePath(c.sPath);
        CSegmentDoc segments(nullptr, nullptr, nullptr, nullptr, L"en", nullptr, -1, L"de");
        EXPECT_FALSE(importer.Import(&segments, nullptr));
        EXPECT_EQ(segments.GetNumUnits(), 0);
        EXPECT_EQ(importer.GetFailure().utf8_string(), c.szFailure);
    }
    // The caller tells the user, naming the file: nothing is shown here, and nothing is asserted.
    EXPECT_EQ(prompts.m_asShown, std::vector<wxString>());
    EXPECT_EQ(asserts.m_asSeen, std::vector<std::string>());
}

TEST(ConvertorTXT, PreviewShowsTheTextAsWrittenWithHighlights)
{
    CConvertProject project;
    tcConvertorTXT convertor(&project.Doc(), L"en");
    const wxString sGenerated = L"a &lt; b &amp; c\n__Lintrado_segment_untranslated_begin__d"
                                L"__Lintrado_segment_untranslated_end__";
    // No window maker is installed here: nothing is shown, but the text is kept.
    EXPECT_EQ(convertor.Preview(wxString(), sGenerated, nullptr, nullptr), nullptr);
    ASSERT_NE(convertor.GetLastPreview(), nullptr);
    EXPECT_EQ(convertor.GetLastPreview()->sTextUTF8, "a < b & c\nd");
    EXPECT_EQ(convertor.GetLastPreview()->aUntranslated, (std::vector<tcTextPreview::Range>{{10, 11}}));
    EXPECT_EQ(convertor.GetLastPreviewText(), L"a < b & c\nd");
    EXPECT_EQ(convertor.ShowLastPreview(nullptr), nullptr);
}

// What a text preview shows of a generated text, and where its marks stand (bytes of the UTF-8 text).
TEST(ConvertorTXT, TextPreviewReadsTheGeneratedText)
{
    using Ranges = std::vector<tcTextPreview::Range>;
    const wxString sU0 = L"__Lintrado_segment_untranslated_begin__";
    const wxString sU1 = L"__Lintrado_segment_untranslated_end__";
    const wxString sS0 = L"__Lintrado_segment_selected_begin__";
    const wxString sS1 = L"__Lintrado_segment_selected_end__";
    const wxString sEnd = L"__Lintrado_segment_number_end__";
    const auto seg = [](int n) { return wxString::Format(L"__Lintrado_segment_number_%d_begin__", n); };
    const struct
    {
        const char* szName;
        wxString sGenerated;
        std::string sText;
        Ranges aUntranslated;
        std::vector<Ranges> aaSegments;
        int nMarkedSelected;
    } cases[] = {
        {"references become characters, unknown ones stay",
         L"&lt;&gt;&amp;&quot;&apos;&#233;&#x20AC;&nbsp;&#0;",
         "<>&\"'\xC3\xA9\xE2\x82\xAC&nbsp;&#0;",
         {},
         {},
         -1},
        {"a control character's code is left out, line ends stay", L"a<formfeed>b\r\nc&#13;", "ab\r\nc\r", {}, {}, -1},
        {"numbered segments with their runs, in bytes of the text",
         seg(0) + sU0 + L"Zw\u00F6lf." + sU1 + sEnd + L" " + seg(1) + L"Two." + sEnd + L"\n" + seg(3) + L"x" + sEnd,
         "Zw\xC3\xB6lf. Two.\nx",
         {{0, 7}},
         {{{0, 7}}, {{8, 12}}, {}, {{13, 14}}},
         -1},
        {"a segment cut by a code has a run on each side",
         seg(0) + L"a" + sEnd + L"<escape>" + seg(0) + L"b" + sEnd,
         "ab",
         {},
         {{{0, 1}, {1, 2}}},
         -1},
        {"the selected markers make a segment of their own",
         seg(0) + L"a" + sEnd + L" " + sS0 + L"b" + sS1,
         "a b",
         {},
         {{{0, 1}}, {{2, 3}}},
         1},
        {"a marker's look-alike is text",
         L"__Lintrado_segment_number_x_begin__ __Lintrado_segment_",
         "__Lintrado_segment_number_x_begin__ __Lintrado_segment_",
         {},
         {},
         -1},
        {"an empty untranslated stretch marks nothing", sU0 + sU1 + L"a", "a", {}, {}, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szName);
        const tcTextPreview preview = tReadTextPreview(c.sGenerated);
        EXPECT_EQ(preview.sTextUTF8, c.sText);
        EXPECT_EQ(preview.aUntranslated, c.aUntranslated);
        EXPECT_EQ(preview.aaSegments, c.aaSegments);
        EXPECT_EQ(preview.nMarkedSelected, c.nMarkedSelected);
    }
}

// A move keeps the text read for the last one; another text is read anew.
TEST(ConvertorTXT, MovesReuseTheTextRead)
{
    tcConvertorTXT convertor(nullptr, L"en");
    const wxString sText = L"__Lintrado_segment_number_0_begin__One.__Lintrado_segment_number_end__ "
                           L"__Lintrado_segment_number_1_begin__Two.__Lintrado_segment_number_end__";
    convertor.PreviewSegments(wxString(), sText, 0, nullptr, nullptr);
    const tcTextPreview* pRead = convertor.GetLastPreview();
    ASSERT_NE(pRead, nullptr);
    for (int nSelected : {1, -1, 0})
    {
        convertor.PreviewSegments(wxString(), sText, nSelected, nullptr, nullptr);
        EXPECT_EQ(convertor.GetLastPreview(), pRead);
        EXPECT_EQ(convertor.GetLastSelected(), nSelected);
    }
    convertor.PreviewSegments(wxString(), sText + L" Three.", 1, nullptr, nullptr);
    EXPECT_NE(convertor.GetLastPreview(), pRead);
    EXPECT_EQ(convertor.GetLastPreviewText(), L"One. Two. Three.");
    // A preview of resolved markers is no segment text: the next move reads its text again.
    convertor.Preview(wxString(), L"x", nullptr, nullptr);
    EXPECT_EQ(convertor.GetLastPreviewText(), L"x");
    convertor.PreviewSegments(wxString(), sText, 1, nullptr, nullptr);
    EXPECT_EQ(convertor.GetLastPreviewText(), L"One. Two.");
}
