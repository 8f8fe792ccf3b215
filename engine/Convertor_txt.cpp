#include "engine/Convertor_txt.h"

#include "engine/ConvertorPreview.h"
#include "engine/ConvertorProgress.h"
#include "engine/Convertor_segment.h"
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
    PreviewFamily().Join();
}

tcConvertorTXT::~tcConvertorTXT()
{
    PreviewFamily().Leave();
}

tcPreviewWindowFamily& tcConvertorTXT::PreviewFamily()
{
    static tcPreviewWindowFamily family;
    return family;
}

bool tcConvertorTXT::Import(CSegmentDoc* pSegDoc, tcConvertorProgress* pProgress)
{
    if (!pSegDoc)
        return false;
    const std::optional<std::string> sBytes = tReadFileBytes(m_sSourcePath);
    if (!sBytes)
    {
        SetReadFailure();
        return false;
    }

    size_t nFirstStray = std::string_view::npos;
    wxString sText(tDecodeTextAuto(*sBytes, nullptr, nullptr, &nFirstStray));
    ReportStrayBytes(nFirstStray);
    tStrReplace(sText, L"\r\n", L"\n");
    CSegmentUnit* pUnit = pSegDoc->AddUnit();
    if (pProgress)
        pProgress->SetValue(pProgress->GetValue() + 500);

    // XML 1.0 has no form of a control character (a form feed, an escape): each one stands in the
    // project as a code that names it, so the document comes back exactly. Anything else XML cannot
    // hold (a lone surrogate read from UTF-16) becomes U+FFFD.
    int nReplaced = 0;
    wxString sRun;
    const auto FlushRun = [&]()
    {
        if (sRun.empty() && !pUnit->empty())
            return;
        auto pRun = std::make_unique<CSegmentText>();
        // Escaped as XML content, a lone carriage return as a reference, which the writer's parser
        // would otherwise turn into a line feed.
        pRun->SetText(tEscapeXMLCharacters_PCDATA(sRun));
        AddTUChild(pUnit, std::move(pRun));
        sRun.clear();
    };
    for (wxString::const_iterator it = sText.begin(); it != sText.end(); ++it)
    {
        const uint32_t c = static_cast<uint32_t>((*it).GetValue());
        if (tIsXMLChar(c))
            sRun += *it;
        else if (const wxString sName = tControlCodeName(c); !sName.empty())
        {
            if (!sRun.empty())
                FlushRun();
            auto pCode = std::make_unique<CSegmentStyleStart>();
            pCode->AddText(sName);
            // A page break or vertical tab separates words as a blank does.
            pCode->SetReadsAsBlank(c == 0x0B || c == 0x0C);
            AddTUChild(pUnit, std::move(pCode));
        }
        else
        {
            sRun += wxUniChar(0xFFFD);
            ++nReplaced;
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
    m_sLastMarkedText.clear();
    m_pLastPreview = std::make_shared<const tcTextPreview>(tReadTextPreview(sText));
    m_nLastSelected = m_pLastPreview->nMarkedSelected;
    return PreviewFamily().ShowText(pParent, m_pLastPreview, m_nLastSelected);
}

wxWindow* tcConvertorTXT::PreviewSegments(const wxString&, const wxString& sText, int nSelected, wxWindow* pParent,
                                          tcNode*)
{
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
    // Text comes escaped, so a "<" stands only at a code: its name gives back the character.
    wxString sOut;
    sOut.reserve(sText.length());
    for (size_t i = 0; i < sText.length(); ++i)
    {
        const size_t nEnd = sText[i] == L'<' ? sText.find(L'>', i) : wxString::npos;
        const std::optional<uint32_t> c =
            nEnd == wxString::npos ? std::nullopt : tControlCodeCharacter(sText.substr(i, nEnd + 1 - i));
        if (!c)
        {
            sOut += sText[i];
            continue;
        }
        sOut += wxUniChar(*c);
        i = nEnd;
    }
    return WriteTextFile(sOutputPath, tUnescapeXMLCharacters(sOut));
}

wxString tControlCodeName(uint32_t c)
{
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
        return wxString::Format(L"<control-%02X>", c);
    }
}

std::optional<uint32_t> tControlCodeCharacter(const wxString& sName)
{
    for (uint32_t c = 0; c < 0x20; ++c)
        if (const wxString sKnown = tControlCodeName(c); !sKnown.empty() && sKnown == sName)
            return c;
    return std::nullopt;
}

std::unique_ptr<tcConvertor> AllocateConvertor_TXT(tcDocument* pDoc, const wxString& sSourceLanguage)
{
    return std::make_unique<tcConvertorTXT>(pDoc, sSourceLanguage);
}
