#pragma once

#include "engine/Convertor.h"

#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <optional>

class tcPreviewWindowFamily;
struct tcTextPreview;

// Plain-text documents: the whole file becomes one translation unit holding one text run, which
// segmentation then cuts into sentences. The text is escaped as XML content on import and
// unescaped on export, so "&" and "<" come back as they were. Output is UTF-8 without byte order
// mark with line feeds as line ends, whatever the source's encoding and line ends. Previews share
// one window among the text convertors, apart from the HTML one. Main thread only.
class tcConvertorTXT : public tcConvertor
{
public:
    tcConvertorTXT(tcDocument* pDoc, const wxString& sSourceLanguage);
    ~tcConvertorTXT() override;

    // Reads m_sSourcePath, decoded as tDecodePlainText does (byte order mark, else UTF-16 when only
    // that reads without stray controls, else UTF-8 when mostly valid, stray bytes reported with
    // ReportStrayBytes, else Latin-1), with CR LF line ends turned into LF. Each run of control
    // characters becomes one code (tControlRunName); other characters XML does not allow become
    // U+FFFD, with a warning. A document whose work (tSourceWork) is beyond the limit raises a
    // TextFailure saying so before any unit is made. A file that cannot be
    // opened or read gives false with the reason in GetFailure, adding no unit. Raises pProgress
    // (may be null) by 500.
    bool Import(CSegmentDoc* pSegDoc, tcConvertorProgress* pProgress) override;
    // The text as written (tReadTextPreview), its untranslated text and the text the selected
    // markers stand around marked, in the family's window for text under pParent. Null without a
    // window.
    wxWindow* Preview(const wxString& sSkeleton, const wxString& sText, wxWindow* pParent, tcNode* pFile) override;
    // The same for the text with every segment marked: the text is read once, and while it stays
    // the same a move shows the kept text with another segment selected, at the cost of a move of
    // the selection only, whatever the length of the text.
    wxWindow* PreviewSegments(const wxString& sSkeleton, const wxString& sText, int nSelected, wxWindow* pParent,
                              tcNode* pFile) override;
    wxWindow* ShowLastPreview(wxWindow* pParent) override;
    // Writes the text unescaped; false when the file could not be written.
    bool Export(const wxString& sSkeleton, const wxString& sText, const wxString& sOutputPath, tcNode* pFile) override;

    // The text the last preview showed, without its marks.
    wxString GetLastPreviewText() const;
    // The last preview; null before the first. It stays valid until the next preview.
    const tcTextPreview* GetLastPreview() const { return m_pLastPreview.get(); }
    // The segment of GetLastPreview shown selected; -1 for none.
    int GetLastSelected() const { return m_nLastSelected; }

    // The live text convertors and their shared preview window.
    static tcPreviewWindowFamily& PreviewFamily();

private:
    // The last preview, the marked text it was read from (empty when it came through Preview), and
    // the segment it showed selected.
    std::shared_ptr<const tcTextPreview> m_pLastPreview;
    wxString m_sLastMarkedText;
    int m_nLastSelected = -1;
};

// The allocator of the registry row "Text documents".
std::unique_ptr<tcConvertor> AllocateConvertor_TXT(tcDocument* pDoc, const wxString& sSourceLanguage);

// The text of the code that stands for a control character of a text document ("<formfeed>",
// "<escape>", "<control-01>", ...): XML 1.0 cannot hold the character itself. Empty for a character
// that is no such control (tab, line feed and carriage return are text).
wxString tControlCodeName(uint32_t c);
// The text of the one code that stands for a run of control characters: the name of each, and of a
// character repeated, its name once with the count ("<null×1048576>", "<escape><bell×2>").
wxString tControlRunName(const wxString& sControls);
// The characters one name of a code's text stands for ("<formfeed>", "<null×12>"); nullopt for a
// text that names none.
std::optional<wxString> tControlCodeCharacters(const wxString& sName);
