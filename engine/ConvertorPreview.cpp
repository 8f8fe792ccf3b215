#include "engine/ConvertorPreview.h"

#include "Shared/SegmentPage.h"
#include "engine/Convertor.h"

#include <cwchar>
#include <utility>

namespace
{
const wchar_t kszSegmentMarkerStart[] = L"__Lintrado_segment_number_";

// sText with each segment begin marker replaced by fnBegin(n) and each end marker by fnEnd(n), n
// being the number of the begin marker before it. A marker that does not read as one stays.
template <typename Begin, typename End> wxString ReplaceSegmentMarkers(const wxString& sText, Begin fnBegin, End fnEnd)
{
    const size_t nStartLength = wcslen(kszSegmentMarkerStart);
    size_t nMarker = sText.find(kszSegmentMarkerStart);
    if (nMarker == wxString::npos)
        return sText;
    const size_t nEndLength = wcslen(kszSegmentEnd);
    static const wxString s_sBeginTail = L"_begin__";
    wxString sOut;
    sOut.reserve(sText.length());
    size_t nPos = 0;
    int nCurrent = -1;
    while (nMarker != wxString::npos)
    {
        sOut.append(sText, nPos, nMarker - nPos);
        if (sText.compare(nMarker, nEndLength, kszSegmentEnd) == 0)
        {
            sOut += fnEnd(nCurrent);
            nPos = nMarker + nEndLength;
        }
        else
        {
            size_t nDigits = nMarker + nStartLength;
            int n = 0;
            while (nDigits < sText.length() && sText[nDigits] >= '0' && sText[nDigits] <= '9')
                n = n * 10 + static_cast<int>(sText[nDigits++].GetValue() - '0');
            if (nDigits == nMarker + nStartLength || sText.compare(nDigits, s_sBeginTail.length(), s_sBeginTail) != 0)
            {
                sOut += sText[nMarker];
                nPos = nMarker + 1;
            }
            else
            {
                nCurrent = n;
                sOut += fnBegin(n);
                nPos = nDigits + s_sBeginTail.length();
            }
        }
        nMarker = sText.find(kszSegmentMarkerStart, nPos);
    }
    sOut.append(sText, nPos, wxString::npos);
    return sOut;
}
} // namespace

wxString ResolveSegmentMarkers(const wxString& sText, int nSelected)
{
    return ReplaceSegmentMarkers(
        sText, [nSelected](int n) { return n == nSelected ? wxString(kszSelectedBegin) : wxString(); },
        [nSelected](int n) { return n == nSelected ? wxString(kszSelectedEnd) : wxString(); });
}

wxString SegmentMarkersToTags(const wxString& sText)
{
    return ReplaceSegmentMarkers(
        sText, [](int n) { return tSegmentTagOpen(n); }, [](int) { return wxString(kszSegmentTagClose); });
}

wxString SelectedSpanOpen()
{
    return wxString::Format(kszSelectedSpanFormat, kszSelectedColour);
}

wxString SelectedAnchorHTML()
{
    return wxString::Format(L"<a name=\"%s\"></a>", kszSelectedAnchor);
}

namespace
{
tcPreviewWindowMaker& Maker()
{
    static tcPreviewWindowMaker fnMaker;
    return fnMaker;
}
} // namespace

tcPreviewWindowMaker tSetPreviewWindowMaker(tcPreviewWindowMaker fnMaker)
{
    return std::exchange(Maker(), std::move(fnMaker));
}

tcPreviewWindowFamily::~tcPreviewWindowFamily()
{
    // A family outlives the toolkit when it is destroyed with the process's statics; its window
    // went with the windows then, and touching it would crash.
    static_cast<void>(m_pWindow.release());
}

void tcPreviewWindowFamily::Leave()
{
    if (m_nMembers > 0)
        --m_nMembers;
    if (m_nMembers == 0)
        m_pWindow.reset();
}

tcPreviewWindow* tcPreviewWindowFamily::Window()
{
    if (!m_pWindow && Maker())
        m_pWindow = Maker()();
    return m_pWindow.get();
}

wxWindow* tcPreviewWindowFamily::Show(wxWindow* pParent, const wxString& sPage)
{
    tcPreviewWindow* pWindow = Window();
    return pWindow ? pWindow->Show(pParent, sPage) : nullptr;
}

wxWindow* tcPreviewWindowFamily::ShowSegments(wxWindow* pParent, const wxString& sPage, int nSelected)
{
    tcPreviewWindow* pWindow = Window();
    return pWindow ? pWindow->ShowSegments(pParent, sPage, nSelected) : nullptr;
}

wxWindow* tcPreviewWindow::ShowSegments(wxWindow* pParent, const wxString& sPage, int nSelected)
{
    return Show(pParent, tResolveSegmentTags(sPage, nSelected, SelectedSpanOpen(), SelectedAnchorHTML()));
}

wxWindow* tcPreviewWindowFamily::GetWindow() const
{
    return m_pWindow ? m_pWindow->GetWindow() : nullptr;
}
