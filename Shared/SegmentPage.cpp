/*
 * Turns a segment page into plain HTML. It walks from one segment start tag to the next, copying
 * the text between them. Runs of the selected segment are wrapped in a span, and the tags of the
 * others are dropped.
 */
#include "Shared/SegmentPage.h"

#include <cwchar>

wxString tSegmentTagOpen(int n)
{
    return wxString::Format(L"<%s n=\"%d\">", kszSegmentTagName, n);
}

wxString tResolveSegmentTags(const wxString& sPage, int nSelected, const wxString& sSpanOpen,
                             const wxString& sFirstPrefix)
{
    const wxString sOpenStart = wxString(L"<") + kszSegmentTagName + L" n=\"";
    size_t nTag = sPage.find(sOpenStart);
    // With no tags at all, the page is returned without building a copy.
    if (nTag == wxString::npos)
        return sPage;
    const size_t nCloseLength = wcslen(kszSegmentTagClose);
    wxString sOut;
    sOut.reserve(sPage.length() + 256);
    bool bFirst = true;
    size_t nPos = 0;
    while (nTag != wxString::npos)
    {
        sOut.append(sPage, nPos, nTag - nPos);
        const size_t nNumber = nTag + sOpenStart.length();
        const size_t nOpenEnd = sPage.find(L"\">", nNumber);
        const size_t nClose = nOpenEnd == wxString::npos ? wxString::npos : sPage.find(kszSegmentTagClose, nOpenEnd);
        // A start tag that lacks its closing "\">" or its end tag stops the walk. From that tag
        // on, the page is appended unchanged.
        if (nClose == wxString::npos)
        {
            // Not a tag this page made: kept as it stands.
            nPos = nTag;
            break;
        }
        long n = -1;
        // The number between `n="` and `">` is parsed. With nSelected 3, `<lintradoseg
        // n="3">ab</lintradoseg>` becomes sSpanOpen + "ab</span>". A number that does not parse
        // leaves only "ab".
        const bool bSelected = sPage.substr(nNumber, nOpenEnd - nNumber).ToLong(&n) && n == nSelected;
        if (bSelected)
        {
            if (bFirst)
                sOut += sFirstPrefix;
            bFirst = false;
            sOut += sSpanOpen;
        }
        // The +2 skips the `">` that ends the start tag.
        sOut.append(sPage, nOpenEnd + 2, nClose - nOpenEnd - 2);
        if (bSelected)
            sOut += L"</span>";
        nPos = nClose + nCloseLength;
        nTag = sPage.find(sOpenStart, nPos);
    }
    sOut.append(sPage, nPos, wxString::npos);
    return sOut;
}
