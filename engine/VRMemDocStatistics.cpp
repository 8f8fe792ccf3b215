/*
 * Keeps the counts of a memory, derives from them its not-translatable and not-translated counts
 * and its per-segment averages, merges two sets into a running total and writes them as an HTML
 * fragment. Each setter works out the differences that depend on it from the counts already
 * stored, so the setters can be called in any order. The averages change only in UpdateAverages,
 * so it runs after the counts it divides are set. Merge adds counts with saturation, keeps the
 * later modification stamp and works out the averages again from the summed totals.
 */
#include "engine/VRMemDocStatistics.h"

#include "varnak/include/tDateTime.h"
#include "varnak/include/tXMLText.h"

#include <wx/datetime.h>

#include <climits>
#include <cstdint>

namespace
{
// Sums of counts saturate instead of overflowing.
int Sum(int a, int b)
{
    // Adding in 64 bits cannot overflow, and the result is then clamped: INT_MAX + 1 gives
    // INT_MAX.
    const std::int64_t n = static_cast<std::int64_t>(a) + b;
    return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<int>(n);
}

float Average(int nTotal, int nCount)
{
    // The division is between integers, so the average has no fraction: 5 words over 2 segments
    // give 2. nCount must not be 0; UpdateAverages checks this before calling.
    return static_cast<float>(static_cast<std::int64_t>(nTotal) / nCount);
}

void AppendLine(wxString& sHTML, const wchar_t* szFormat, int n)
{
    sHTML += wxString::Format(szFormat, n);
    sHTML += "<br />\n";
}

// An average as a person writes it: "15", "2.5"; a full stop whatever the locale.
wxString AverageText(float f)
{
    // FromCDouble uses the C locale with one decimal, so the separator is a full stop everywhere.
    wxString sValue = wxString::FromCDouble(static_cast<double>(f), 1);
    if (sValue.EndsWith(".0"))
        sValue.RemoveLast(2);
    // "15.0" loses ".0" and becomes "15". A small negative value gives "-0.0", then "-0", which is
    // shown as "0".
    return sValue == "-0" ? wxString("0") : sValue;
}

void AppendLine(wxString& sHTML, const wchar_t* szFormat, float f)
{
    wxString sLine(szFormat);
    // The "%f" is replaced as plain text and not passed to Format, so the locale-free AverageText
    // is what appears.
    sLine.Replace("%f", AverageText(f));
    sHTML += sLine;
    sHTML += "<br />\n";
}
} // namespace

void CVRMemDocStatistics::SetNumTranslationUnits(int n)
{
    m_nNumTranslationUnits = n;
    // For example, with 7 translatable units, setting 10 units gives 3 that are not translatable.
    m_nNumUnitsNotTranslatable = n - m_nNumTranslatableUnits;
}

void CVRMemDocStatistics::SetNumTranslatableUnits(int n)
{
    m_nNumTranslatableUnits = n;
    m_nNumUnitsNotTranslatable = m_nNumTranslationUnits - n;
}

void CVRMemDocStatistics::SetNumSegments(int n)
{
    m_nNumSegments = n;
    m_nNumSegmentsNotTranslatable = n - m_nNumTranslatableSegments;
}

void CVRMemDocStatistics::SetNumTranslatableSegments(int n)
{
    m_nNumTranslatableSegments = n;
    // Two differences depend on this count: the untranslated ones among the translatable segments,
    // and the non-translatable ones among all segments.
    m_nNumSegmentsNotTranslated = n - m_nNumTranslatedSegments;
    m_nNumSegmentsNotTranslatable = m_nNumSegments - n;
}

void CVRMemDocStatistics::SetNumTranslatedSegments(int n)
{
    m_nNumTranslatedSegments = n;
    m_nNumSegmentsNotTranslated = m_nNumTranslatableSegments - n;
}

void CVRMemDocStatistics::UpdateAverages()
{
    // With a count of 0 the averages keep their earlier values, and nothing is divided by zero.
    if (m_nNumTranslatableSegments != 0)
    {
        m_fAverageWords = Average(m_nNumWords, m_nNumTranslatableSegments);
        m_fAverageCharacters = Average(m_nNumCharacters, m_nNumTranslatableSegments);
    }
    if (m_nNumTranslatedSegments != 0)
    {
        m_fAverageTranslatedWords = Average(m_nNumTranslatedWords, m_nNumTranslatedSegments);
        m_fAverageTranslatedCharacters = Average(m_nNumTranslatedCharacters, m_nNumTranslatedSegments);
    }
}

CVRMemDocStatistics CVRMemDocStatistics::Merge(const CVRMemDocStatistics& other) const
{
    CVRMemDocStatistics r;
    // An empty running total or a file without a stamp has no valid date: it is the earliest.
    const wxDateTime dtThis = tStrToDateTime(m_sLastModified);
    const wxDateTime dtOther = tStrToDateTime(other.m_sLastModified);
    // On equal stamps, or when neither stamp is valid, this set's stamp is kept.
    const bool bOtherLater = dtOther.IsValid() && (!dtThis.IsValid() || dtThis < dtOther);
    const CVRMemDocStatistics& stamp = bOtherLater ? other : *this;
    r.m_sLastModified = stamp.m_sLastModified;
    r.m_sLastModifiedBy = stamp.m_sLastModifiedBy;

    // The derived counts are summed like the others instead of being worked out again. Since each
    // is a difference of summed counts, the sums still add up.
    r.m_nNumTranslationUnits = Sum(m_nNumTranslationUnits, other.m_nNumTranslationUnits);
    r.m_nNumTranslatableUnits = Sum(m_nNumTranslatableUnits, other.m_nNumTranslatableUnits);
    r.m_nNumUnitsNotTranslatable = Sum(m_nNumUnitsNotTranslatable, other.m_nNumUnitsNotTranslatable);
    r.m_nNumSegments = Sum(m_nNumSegments, other.m_nNumSegments);
    r.m_nNumTranslatableSegments = Sum(m_nNumTranslatableSegments, other.m_nNumTranslatableSegments);
    r.m_nNumTranslatedSegments = Sum(m_nNumTranslatedSegments, other.m_nNumTranslatedSegments);
    r.m_nNumSegmentsNotTranslated = Sum(m_nNumSegmentsNotTranslated, other.m_nNumSegmentsNotTranslated);
    r.m_nNumSegmentsNotTranslatable = Sum(m_nNumSegmentsNotTranslatable, other.m_nNumSegmentsNotTranslatable);
    r.m_nNumWords = Sum(m_nNumWords, other.m_nNumWords);
    r.m_nNumCharacters = Sum(m_nNumCharacters, other.m_nNumCharacters);
    r.m_nNumTranslatedWords = Sum(m_nNumTranslatedWords, other.m_nNumTranslatedWords);
    r.m_nNumTranslatedCharacters = Sum(m_nNumTranslatedCharacters, other.m_nNumTranslatedCharacters);
    // The averages come from the summed totals. Averaging two averages would give a small memory
    // as much weight as a large one.
    r.UpdateAverages();
    return r;
}

wxString CVRMemDocStatistics::GetHTML() const
{
    // The texts come from file names and attributes: escaped, so that "a<b" shows as written.
    wxString s;
    s.reserve(1024);
    s += "<p><hr/>";
    // The header lines appear only for fields that have a value.
    if (!m_sFileName.empty())
        s += "<span class=\"head\">File name</span>: " + tEscapeXMLCharacters_PCDATA(m_sFileName) + "<br />\n";
    if (!m_sLastModified.empty())
        s += "<span class=\"head\">Last modified</span>: " + tEscapeXMLCharacters_PCDATA(m_sLastModified) + "<br />\n";
    if (!m_sLastModifiedBy.empty())
        s += "<span class=\"head\">Last modified by</span>: " + tEscapeXMLCharacters_PCDATA(m_sLastModifiedBy);
    s += "<hr/>\n";

    // The tabs and "<br />" lay the counts out as an indented tree: units, then segments, then
    // translatable and translated segments with their word and character figures.
    AppendLine(s, L"\t<span class=\"head\">Translation units</span>:\t\t%d", m_nNumTranslationUnits);
    AppendLine(s, L"\t\t<span class=\"head\">Translatable</span>:\t\t%d", m_nNumTranslatableUnits);
    AppendLine(s, L"\t\t<span class=\"head\">Not translatable</span>:\t\t%d", m_nNumUnitsNotTranslatable);
    s += "<br />\n";
    AppendLine(s, L"\t<span class=\"head\">Segments</span>:\t\t%d", m_nNumSegments);
    AppendLine(s, L"\t\t<span class=\"head\">Translatable</span>:\t\t%d", m_nNumTranslatableSegments);
    AppendLine(s, L"\t\t\t<span class=\"head\">Number of words</span>:\t\t%d", m_nNumWords);
    AppendLine(s, L"\t\t\t<span class=\"head\">Number of characters</span>:\t\t%d", m_nNumCharacters);
    AppendLine(s, L"\t\t\t<span class=\"head\">Average number of words</span>:\t\t%f", m_fAverageWords);
    AppendLine(s, L"\t\t\t<span class=\"head\">Average number of characters</span>:\t\t%f", m_fAverageCharacters);
    AppendLine(s, L"\t\t<span class=\"head\">Translated</span>:\t\t%d", m_nNumTranslatedSegments);
    AppendLine(s, L"\t\t\t<span class=\"head\">Number of words</span>:\t\t%d", m_nNumTranslatedWords);
    AppendLine(s, L"\t\t\t<span class=\"head\">Number of characters</span>:\t\t%d", m_nNumTranslatedCharacters);
    AppendLine(s, L"\t\t\t<span class=\"head\">Average number of words</span>:\t\t%f", m_fAverageTranslatedWords);
    AppendLine(s, L"\t\t\t<span class=\"head\">Average number of characters</span>:\t\t%f",
               m_fAverageTranslatedCharacters);
    AppendLine(s, L"\t\t<span class=\"head\">Not translated</span>:\t\t%d", m_nNumSegmentsNotTranslated);
    AppendLine(s, L"\t\t<span class=\"head\">Not translatable</span>:\t\t%d", m_nNumSegmentsNotTranslatable);

    s += "<br />\n</p>";
    return s;
}
