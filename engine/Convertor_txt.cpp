/*
 * Turns a plain-text file into one segment unit of text runs and control-character codes, and
 * writes such text back out. Import decodes the bytes and counts control runs so
 * tSourceWorkRefusal can judge the work before any unit exists. It then walks the text once,
 * flushing gathered XML-allowed characters as escaped text runs and turning each control run into
 * one style-start code named by tControlRunName. Export reverses this, with tControlCodeCharacters
 * restoring each code's characters before unescaping. All instances share one static preview
 * family and cache the last parsed preview between calls.
 */
#include "engine/Convertor_txt.h"

#include "engine/ConvertorPreview.h"
#include "engine/ConvertorProgress.h"
#include "engine/Convertor_segment.h"
#include "engine/SourceSize.h"
#include "varnak/include/TextFailure.h"
#include "varnak/include/kvLog.h"
#include "varnak/include/tString.h"
#include "varnak/include/tTextFile.h"
#include "varnak/include/tXMLText.h"
#include "varnak/include/tcTextFileInputStream.h"

#include <wx/defs.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

tcConvertorTXT::tcConvertorTXT(tcDocument* pDoc, const wxString& sSourceLanguage)
    : tcConvertor(L"txt", pDoc, sSourceLanguage)
{
    // Paired with the Leave in the destructor, so the family counts this convertor among the live
    // ones exactly while it exists.
    PreviewFamily().Join();
}

tcConvertorTXT::~tcConvertorTXT()
{
    PreviewFamily().Leave();
}

tcPreviewWindowFamily& tcConvertorTXT::PreviewFamily()
{
    // A function-local static, built on the first call and shared by every tcConvertorTXT.
    static tcPreviewWindowFamily family;
    return family;
}

bool tcConvertorTXT::Import(CSegmentDoc* pSegDoc, tcConvertorProgress* pProgress)
{
    if (!pSegDoc)
        return false;
    // On a read failure nothing has been added to pSegDoc yet.
    const std::optional<std::string> sBytes = tReadFileBytes(m_sSourcePath);
    if (!sBytes)
    {
        SetReadFailure();
        return false;
    }

    // Stays npos unless the decoder meets a stray byte; ReportStrayBytes gets it either way.
    size_t nFirstStray = std::string_view::npos;
    wxString sText(tDecodePlainText(*sBytes, nullptr, nullptr, &nFirstStray));
    ReportStrayBytes(nFirstStray);
    // Done before counting, so only a lone CR survives as a line end, kept as text.
    tStrReplace(sText, L"\r\n", L"\n");

    // XML 1.0 has no form of a control character (a form feed, an escape): each run of them stands
    // in the project as one code that names them, so the document comes back exactly and a run costs
    // one code however long it is. Anything else XML cannot hold (a lone surrogate read from UTF-16)
    // becomes U+FFFD. The controls are the characters tControlCodeName names.
    const auto IsControl = [](wxUniChar c) { return c.GetValue() < 0x20 && c != L'\t' && c != L'\n' && c != L'\r'; };
    // A control opens a run only when the character before it is not one: "a\x1B\x07b\x0C" gives 2
    // runs.
    std::uintmax_t nRuns = 0;
    for (size_t i = 0; i < sText.length(); ++i)
        if (IsControl(sText[i]) && (i == 0 || !IsControl(sText[i - 1])))
            ++nRuns;
    // Measured before the model is built: a run of codes costs more than the text it stands for.
    if (const std::optional<wxString> sRefusal = tSourceWorkRefusal(m_sSourcePath, sText.length(), nRuns))
        throw TextFailure(*sRefusal);

    CSegmentUnit* pUnit = pSegDoc->AddUnit();
    if (pProgress)
        pProgress->SetValue(pProgress->GetValue() + 500);

    int nReplaced = 0;
    wxString sRun;
    const auto FlushRun = [&]()
    {
        // An empty run is added only while the unit is still empty, so an empty file yields one
        // empty text run, while a file ending in controls gets no trailing empty run.
        if (sRun.empty() && !pUnit->empty())
            return;
        auto pRun = std::make_unique<CSegmentText>();
        // Escaped as XML content, a lone carriage return as a reference, which the writer's parser
        // would otherwise turn into a line feed.
        pRun->SetText(tEscapeXMLCharacters_PCDATA(sRun));
        AddTUChild(pUnit, std::move(pRun));
        sRun.clear();
    };
    for (wxString::const_iterator it = sText.begin(); it != sText.end();)
    {
        const uint32_t c = static_cast<uint32_t>((*it).GetValue());
        // Tab, LF and CR pass tIsXMLChar and stay in the text run; the other controls fail it.
        if (tIsXMLChar(c))
            sRun += *it++;
        else if (IsControl(*it))
        {
            if (!sRun.empty())
                FlushRun();
            wxString sControls;
            // Takes the whole run here and advances it itself, so the outer loop resumes after the
            // run.
            while (it != sText.end() && IsControl(*it))
                sControls += *it++;
            auto pCode = std::make_unique<CSegmentStyleStart>();
            // For example "\x1B\x07\x07" becomes "<escape><bell×2>".
            pCode->AddText(tControlRunName(sControls));
            // A page break or vertical tab separates words as a blank does.
            pCode->SetReadsAsBlank(sControls.find_first_of(L"\x0B\x0C") != wxString::npos);
            AddTUChild(pUnit, std::move(pCode));
        }
        else
        {
            // Neither XML-allowed nor a control, such as a lone surrogate.
            sRun += wxUniChar(0xFFFD);
            ++nReplaced;
            ++it;
        }
    }
    FlushRun();
    if (nReplaced > 0)
        kvLogVisibleWarning(L"%s holds %d characters that XML does not allow; each was replaced by U+FFFD.",
                            m_sSourcePath, nReplaced);
    return true;
}

wxWindow* tcConvertorTXT::Preview(const wxString&, const wxString& sText, wxWindow* pParent, tcNode*)
{
    // Cleared so the next PreviewSegments rereads its text even when it matches.
    m_sLastMarkedText.clear();
    m_pLastPreview = std::make_shared<const tcTextPreview>(tReadTextPreview(sText));
    m_nLastSelected = m_pLastPreview->nMarkedSelected;
    return PreviewFamily().ShowText(pParent, m_pLastPreview, m_nLastSelected);
}

wxWindow* tcConvertorTXT::PreviewSegments(const wxString&, const wxString& sText, int nSelected, wxWindow* pParent,
                                          tcNode*)
{
    // Rereads when there is no preview, when the last one came through Preview, or when the marked
    // text changed; otherwise only the selection moves.
    if (!m_pLastPreview || m_sLastMarkedText.empty() || sText != m_sLastMarkedText)
    {
        m_sLastMarkedText = sText;
        m_pLastPreview = std::make_shared<const tcTextPreview>(tReadTextPreview(sText));
    }
    m_nLastSelected = nSelected;
    return PreviewFamily().ShowText(pParent, m_pLastPreview, nSelected);
}

wxWindow* tcConvertorTXT::ShowLastPreview(wxWindow* pParent)
{
    // Before any preview, an empty default preview is shown.
    if (!m_pLastPreview)
        m_pLastPreview = std::make_shared<const tcTextPreview>();
    return PreviewFamily().ShowText(pParent, m_pLastPreview, m_nLastSelected);
}

wxString tcConvertorTXT::GetLastPreviewText() const
{
    return m_pLastPreview ? wxString::FromUTF8(m_pLastPreview->sTextUTF8) : wxString();
}

bool tcConvertorTXT::Export(const wxString&, const wxString& sText, const wxString& sOutputPath, tcNode*)
{
    // Text comes escaped, so a "<" stands only at a code: its name gives back the characters.
    wxString sOut;
    sOut.reserve(sText.length());
    for (size_t i = 0; i < sText.length(); ++i)
    {
        // The text is still escaped here, so a literal "<" reads "&lt;" and only codes begin with
        // "<". A "<" whose span up to ">" names no control is copied and the scan goes on from the
        // next character.
        const size_t nEnd = sText[i] == L'<' ? sText.find(L'>', i) : wxString::npos;
        const std::optional<wxString> sControls =
            nEnd == wxString::npos ? std::nullopt : tControlCodeCharacters(sText.substr(i, nEnd + 1 - i));
        if (!sControls)
        {
            sOut += sText[i];
            continue;
        }
        sOut += *sControls;
        // Skips to the ">"; the loop's ++i then moves past it. "<formfeed×3>" gives three form
        // feeds.
        i = nEnd;
    }
    return WriteTextFile(sOutputPath, tUnescapeXMLCharacters(sOut));
}

wxString tControlCodeName(uint32_t c)
{
    // Tab, LF, CR and everything from 0x20 up are text and get no name.
    if (c >= 0x20 || c == L'\t' || c == L'\n' || c == L'\r')
        return wxString();
    switch (c)
    {
    case 0x00:
        return L"<null>";
    case 0x07:
        return L"<bell>";
    case 0x08:
        return L"<backspace>";
    case 0x0B:
        return L"<verticaltab>";
    case 0x0C:
        return L"<formfeed>";
    case 0x1B:
        return L"<escape>";
    default:
        // For example 0x01 gives "<control-01>".
        return wxString::Format(L"<control-%02X>", c);
    }
}

wxString tControlRunName(const wxString& sControls)
{
    wxString sName;
    for (size_t i = 0; i < sControls.length();)
    {
        size_t nEnd = i + 1;
        // Counts equal neighbours: twelve nulls end with nEnd - i = 12, written as "<null" plus
        // "×12>".
        while (nEnd < sControls.length() && sControls[nEnd] == sControls[i])
            ++nEnd;
        const wxString sOne = tControlCodeName(static_cast<uint32_t>(sControls[i].GetValue()));
        if (nEnd - i == 1)
            sName += sOne;
        else
            sName += sOne.substr(0, sOne.length() - 1) + wxString::Format(L"\u00D7%zu>", nEnd - i);
        i = nEnd;
    }
    return sName;
}

std::optional<wxString> tControlCodeCharacters(const wxString& sName)
{
    // One name, "<formfeed>", or a name with its count, "<null×12>".
    size_t nCount = 1;
    wxString sOne = sName;
    // Only a "×" in a name that ends in ">" is taken as a count; the digits lie between the two.
    if (const size_t nTimes = sName.rfind(L'\u00D7'); nTimes != wxString::npos && sName.EndsWith(L">"))
    {
        const wxString sDigits = sName.substr(nTimes + 1, sName.length() - nTimes - 2);
        unsigned long long n = 0;
        // Refuses counts that tControlRunName never writes (empty, a leading zero, below 2), as
        // well as counts above 2^40.
        if (sDigits.empty() || sDigits[0] == L'0' || !sDigits.ToULongLong(&n) || n < 2 || n > (1ULL << 40))
            return std::nullopt;
        nCount = static_cast<size_t>(n);
        sOne = sName.substr(0, nTimes) + L">";
    }
    // Matches the name against the name of each of the 32 control values in turn.
    for (uint32_t c = 0; c < 0x20; ++c)
        if (const wxString sKnown = tControlCodeName(c); !sKnown.empty() && sKnown == sOne)
            return wxString(wxUniChar(c), nCount);
    return std::nullopt;
}

std::unique_ptr<tcConvertor> AllocateConvertor_TXT(tcDocument* pDoc, const wxString& sSourceLanguage)
{
    // Hands the new convertor to the caller as a tcConvertor.
    return std::make_unique<tcConvertorTXT>(pDoc, sSourceLanguage);
}
