/*
 * Finds the character encoding a markup document declares for itself and decodes bytes through ICU
 * converters. The template scanners walk narrow or wide text the way a browser's pre-scan does.
 * They collect the spans of an XML declaration's encoding and of meta charset or http-equiv
 * Content-Type values as offsets into the scanned text. tDecodeDeclaredText resolves the chosen
 * label to a converter name, falls back to reading the content as UTF-8 and then to automatic
 * detection, and reports which path it took in a tsDecodeResult. tDeclareUTF8 uses the same spans
 * to rewrite each declaration it finds to utf-8.
 */
#include "varnak/include/tTextEncoding.h"

#include "varnak/include/kvLog.h"
#include "varnak/include/tString.h"
#include "varnak/include/tUTF8.h"
#include "varnak/include/tcTextFileInputStream.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <algorithm>
#include <memory>

namespace
{
// How far into a document its declaration is looked for.
constexpr size_t kDeclarationWindow = 4096;

template <class C> bool IsSpace(C c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Works for char and wchar_t alike: a byte of 0x80 or above, negative or not after the cast to
// long, maps to the non-ASCII marker rather than to some letter.
template <class C> char LowerASCII(C c)
{
    const long n = static_cast<long>(c);
    if (n >= 'A' && n <= 'Z')
        return static_cast<char>(n - 'A' + 'a');
    // Anything outside ASCII compares unequal to every ASCII literal.
    return n >= 0 && n < 0x80 ? static_cast<char>(n) : '\x7F';
}

template <class C> bool IsAlpha(C c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Only the text side is lowered when bNoCase is set, so sLiteral must be written in lower case; a
// position past the end, or too near it for the literal, fails to match.
template <class C> bool HasAt(std::basic_string_view<C> s, size_t nPos, std::string_view sLiteral, bool bNoCase)
{
    if (nPos > s.size() || s.size() - nPos < sLiteral.size())
        return false;
    for (size_t i = 0; i < sLiteral.size(); ++i)
    {
        const C c = s[nPos + i];
        if ((bNoCase ? LowerASCII(c) : c) != static_cast<C>(sLiteral[i]))
            return false;
    }
    return true;
}

// nEnd bounds only where a match may start; the match itself may run past nEnd to the end of s,
// since HasAt checks against s.size().
template <class C> size_t FindLiteral(std::basic_string_view<C> s, size_t nFrom, size_t nEnd, std::string_view sLiteral)
{
    for (size_t i = nFrom; i < nEnd; ++i)
        if (HasAt(s, i, sLiteral, true))
            return i;
    return std::string_view::npos;
}

// One attribute as ReadAttributes saw it: the name is lowered ASCII, while the value stays in the
// scanned text as an offset and length. bValue tells a bare attribute from one with an empty value
// such as x="".
struct tsAttribute
{
    std::string sName;
    size_t nPos = 0; // the value, without its quotes
    size_t nLength = 0;
    bool bValue = false;
};

// Reads the attributes of a tag from nPos (just after its name) to its ">" or nEnd, as a browser's
// pre-scan does: quoted values may hold ">". Returns the position after the ">" (nEnd when the tag
// does not end).
template <class C>
size_t ReadAttributes(std::basic_string_view<C> s, size_t nPos, size_t nEnd, std::vector<tsAttribute>& aAttributes)
{
    for (;;)
    {
        while (nPos < nEnd && (IsSpace(s[nPos]) || s[nPos] == '/'))
            ++nPos;
        if (nPos >= nEnd)
            return nEnd;
        if (s[nPos] == '>')
            return nPos + 1;
        tsAttribute attribute;
        // An '=' joins the name only as its first character: "==x" reads as name "=" with value
        // "x".
        while (nPos < nEnd && !IsSpace(s[nPos]) && s[nPos] != '>' && s[nPos] != '/' &&
               (s[nPos] != '=' || attribute.sName.empty()))
            attribute.sName += LowerASCII(s[nPos++]);
        while (nPos < nEnd && IsSpace(s[nPos]))
            ++nPos;
        if (nPos < nEnd && s[nPos] == '=')
        {
            attribute.bValue = true;
            ++nPos;
            while (nPos < nEnd && IsSpace(s[nPos]))
                ++nPos;
            // A quoted value may hold spaces, '/' and '>'. An unclosed quote runs to nEnd, and the
            // tag then counts as unended.
            if (nPos < nEnd && (s[nPos] == '"' || s[nPos] == '\''))
            {
                const C quote = s[nPos++];
                attribute.nPos = nPos;
                while (nPos < nEnd && s[nPos] != quote)
                    ++nPos;
                attribute.nLength = nPos - attribute.nPos;
                if (nPos < nEnd)
                    ++nPos;
            }
            else
            {
                // An unquoted value ends at white space or '>' but keeps a '/', so content=a/b
                // stays whole.
                attribute.nPos = nPos;
                while (nPos < nEnd && !IsSpace(s[nPos]) && s[nPos] != '>')
                    ++nPos;
                attribute.nLength = nPos - attribute.nPos;
            }
        }
        aAttributes.push_back(std::move(attribute));
    }
}

// The span without white space at either end; nullopt when nothing is left.
template <class C> std::optional<tsEncodingLabel> Trimmed(std::basic_string_view<C> s, size_t nPos, size_t nLength)
{
    size_t nEnd = nPos + nLength;
    while (nPos < nEnd && IsSpace(s[nPos]))
        ++nPos;
    while (nEnd > nPos && IsSpace(s[nEnd - 1]))
        --nEnd;
    if (nPos == nEnd)
        return std::nullopt;
    return tsEncodingLabel{nPos, nEnd - nPos};
}

// The charset parameter of a Content-Type value, as a browser extracts it from a meta element.
template <class C>
std::optional<tsEncodingLabel> CharsetInContent(std::basic_string_view<C> s, size_t nPos, size_t nLength)
{
    const size_t nEnd = nPos + nLength;
    for (;;)
    {
        // Each pass looks for the next "charset"; one not followed by '=' is skipped and the
        // search resumes after it. So "charsetx; charset=utf-8" still yields utf-8.
        const size_t nFound = FindLiteral(s, nPos, nEnd, "charset");
        if (nFound == std::string_view::npos)
            return std::nullopt;
        nPos = nFound + 7;
        while (nPos < nEnd && IsSpace(s[nPos]))
            ++nPos;
        if (nPos >= nEnd || s[nPos] != '=')
            continue;
        ++nPos;
        while (nPos < nEnd && IsSpace(s[nPos]))
            ++nPos;
        if (nPos >= nEnd)
            return std::nullopt;
        // A quote with no closing quote yields no label at all, while an unquoted value ends at
        // white space or ';'. For example, text/html; charset=utf-8 gives the span utf-8.
        if (s[nPos] == '"' || s[nPos] == '\'')
        {
            const C quote = s[nPos];
            const size_t nStart = nPos + 1;
            size_t nClose = nStart;
            while (nClose < nEnd && s[nClose] != quote)
                ++nClose;
            if (nClose >= nEnd)
                return std::nullopt;
            return Trimmed(s, nStart, nClose - nStart);
        }
        const size_t nStart = nPos;
        while (nPos < nEnd && !IsSpace(s[nPos]) && s[nPos] != ';')
            ++nPos;
        return Trimmed(s, nStart, nPos - nStart);
    }
}

// A first occurrence without a value hides any later one of the same name.
const tsAttribute* FindAttribute(const std::vector<tsAttribute>& aAttributes, std::string_view sName)
{
    // The first of a name counts, as in a browser.
    for (const tsAttribute& attribute : aAttributes)
        if (attribute.sName == sName)
            return attribute.bValue ? &attribute : nullptr;
    return nullptr;
}

template <class C>
std::optional<tsEncodingLabel> MetaLabel(std::basic_string_view<C> s, const std::vector<tsAttribute>& a)
{
    // A charset attribute wins outright, even when its value is blank: the meta then gives no
    // label and http-equiv is not consulted.
    if (const tsAttribute* pCharset = FindAttribute(a, "charset"))
        return Trimmed(s, pCharset->nPos, pCharset->nLength);
    const tsAttribute* pEquiv = FindAttribute(a, "http-equiv");
    const tsAttribute* pContent = FindAttribute(a, "content");
    if (!pEquiv || !pContent)
        return std::nullopt;
    const std::optional<tsEncodingLabel> equiv = Trimmed(s, pEquiv->nPos, pEquiv->nLength);
    // 12 is the length of content-type, so the trimmed http-equiv value must equal it exactly,
    // ignoring case.
    if (!equiv || equiv->nLength != 12 || !HasAt(s, equiv->nPos, "content-type", true))
        return std::nullopt;
    return CharsetInContent(s, pContent->nPos, pContent->nLength);
}

// Returns labels in document order. An XML declaration counts only at offset 0 with white space
// after "<?xml", and is looked for in both XML and HTML kinds; only HTML goes on to scan tags.
template <class C>
std::vector<tsEncodingLabel> FindLabels(std::basic_string_view<C> s, teDeclarations kind, size_t nLimit)
{
    std::vector<tsEncodingLabel> aLabels;
    if (kind == teDeclarations::None)
        return aLabels;

    if (HasAt(s, 0, "<?xml", false) && s.size() > 5 && IsSpace(s[5]))
    {
        const size_t nClose = FindLiteral(s, 5, s.size(), "?>");
        if (nClose != std::string_view::npos)
        {
            std::vector<tsAttribute> aAttributes;
            ReadAttributes(s, 5, nClose, aAttributes);
            if (const tsAttribute* pEncoding = FindAttribute(aAttributes, "encoding"))
                if (auto label = Trimmed(s, pEncoding->nPos, pEncoding->nLength))
                {
                    label->bXMLDeclaration = true;
                    aLabels.push_back(*label);
                }
        }
    }
    if (kind != teDeclarations::HTML)
        return aLabels;

    // nLimit bounds where a tag may begin, not where it ends: a comment or tag started inside the
    // window is read to its close even past it.
    const size_t nEnd = std::min(nLimit, s.size());
    size_t nPos = 0;
    while (nPos < nEnd)
    {
        if (s[nPos] != '<')
        {
            ++nPos;
            continue;
        }
        if (HasAt(s, nPos, "<!--", false))
        {
            // An unclosed comment hides the rest of the document, so the scan stops.
            const size_t nClose = FindLiteral(s, nPos + 4, s.size(), "-->");
            if (nClose == std::string_view::npos)
                break;
            nPos = nClose + 3;
        }
        else if (HasAt(s, nPos, "<meta", true) && nPos + 5 < s.size() && (IsSpace(s[nPos + 5]) || s[nPos + 5] == '/'))
        {
            // "<meta" must be followed by white space or '/', so a tag such as <metadata> falls to
            // the generic tag branch below.
            std::vector<tsAttribute> aAttributes;
            nPos = ReadAttributes(s, nPos + 5, s.size(), aAttributes);
            if (const auto label = MetaLabel(s, aAttributes))
                aLabels.push_back(*label);
        }
        else if (nPos + 1 < s.size() &&
                 (IsAlpha(s[nPos + 1]) || (s[nPos + 1] == '/' && nPos + 2 < s.size() && IsAlpha(s[nPos + 2]))))
        {
            // Another tag: its quoted values may hold ">".
            size_t nName = nPos + 1;
            while (nName < s.size() && !IsSpace(s[nName]) && s[nName] != '>')
                ++nName;
            std::vector<tsAttribute> aIgnored;
            nPos = ReadAttributes(s, nName, s.size(), aIgnored);
        }
        else if (HasAt(s, nPos, "<!", false) || HasAt(s, nPos, "</", false) || HasAt(s, nPos, "<?", false))
        {
            // Doctypes, processing instructions and a "</" not followed by a letter run to the
            // next '>', with no quote handling; any other '<' is plain text.
            const size_t nClose = FindLiteral(s, nPos + 2, s.size(), ">");
            if (nClose == std::string_view::npos)
                break;
            nPos = nClose + 1;
        }
        else
            ++nPos;
    }
    return aLabels;
}

std::string LowerLabel(std::string_view sLabel)
{
    std::string s;
    for (char c : sLabel)
        s += LowerASCII(c);
    return s;
}

bool IsOneOf(const std::string& s, std::initializer_list<const char*> asNames)
{
    return std::any_of(asNames.begin(), asNames.end(), [&](const char* sz) { return s == sz; });
}

// The name ICU gives the converter (its canonical name); empty when it has none.
std::string ConverterName(const char* szName)
{
    // Opening a converter is the test of whether ICU knows a name at all; it is closed again at
    // once.
    UErrorCode error = U_ZERO_ERROR;
    UConverter* pConverter = ucnv_open(szName, &error);
    if (U_FAILURE(error) || !pConverter)
        return std::string();
    std::string sName;
    if (const char* szCanonical = ucnv_getName(pConverter, &error); U_SUCCESS(error) && szCanonical)
        sName = szCanonical;
    ucnv_close(pConverter);
    return sName;
}

// Every byte sequence a converter cannot map becomes U+FFFD; ICU's own substitution gives U+001A,
// a control character, for some of them.
void ReplaceUndefined(const void*, UConverterToUnicodeArgs* pArgs, const char*, int32_t,
                      UConverterCallbackReason reason, UErrorCode* pError)
{
    // ICU orders the reasons unassigned, illegal and irregular before reset, close and clone. Only
    // the first three are replaced; the rest pass through untouched.
    if (reason > UCNV_IRREGULAR)
        return;
    *pError = U_ZERO_ERROR;
    const UChar replacement = 0xFFFD;
    ucnv_cbToUWriteUChars(pArgs, &replacement, 1, 0, pError);
}

bool HasBOM(std::string_view sBytes)
{
    return sBytes.starts_with("\xEF\xBB\xBF") || sBytes.starts_with("\xFF\xFE") || sBytes.starts_with("\xFE\xFF") ||
           sBytes.starts_with(std::string_view("\0\0\xFE\xFF", 4));
}

// Latin1, and any value outside the listed cases, names ISO-8859-1.
const char* AutoName(teAutoEncoding encoding)
{
    switch (encoding)
    {
    case teAutoEncoding::UTF8:
        return "UTF-8";
    case teAutoEncoding::UTF16LE:
        return "UTF-16LE";
    case teAutoEncoding::UTF16BE:
        return "UTF-16BE";
    case teAutoEncoding::UTF32LE:
        return "UTF-32LE";
    case teAutoEncoding::UTF32BE:
        return "UTF-32BE";
    case teAutoEncoding::Latin1:
        break;
    }
    return "ISO-8859-1";
}
} // namespace

// Offsets in the result index the same view that was passed in, in characters of that view.
std::vector<tsEncodingLabel> tFindEncodingLabels(std::string_view sText, teDeclarations kind, size_t nLimit)
{
    return FindLabels(sText, kind, nLimit);
}

std::vector<tsEncodingLabel> tFindEncodingLabels(std::wstring_view sText, teDeclarations kind, size_t nLimit)
{
    return FindLabels(sText, kind, nLimit);
}

// Returns the lowered, possibly remapped name rather than ICU's canonical one, and only when ICU
// can open a converter for it. For example, in HTML "ISO-8859-1" lowers to iso-8859-1 and resolves
// to windows-1252, while in XML it stays iso-8859-1.
std::optional<std::string> tResolveEncodingLabel(std::string_view sLabel, teDeclarations kind)
{
    std::string sName = LowerLabel(sLabel);
    if (sName.empty() || sName.find_first_of(" \t\r\n\f,=") != std::string::npos)
        return std::nullopt; // ICU would read options or its default converter into these
    // In HTML the UTF-16 labels also become utf-8. For other kinds they resolve as ICU names them,
    // and tDecodeDeclaredText turns them away.
    if (kind == teDeclarations::HTML)
    {
        // Browsers read these labels as the Windows code pages that extend the standards.
        if (IsOneOf(sName,
                    {"ansi_x3.4-1968", "ascii", "cp1252", "cp819", "csisolatin1", "ibm819", "iso-8859-1", "iso-ir-100",
                     "iso8859-1", "iso88591", "iso_8859-1", "iso_8859-1:1987", "l1", "latin1", "us-ascii", "x-cp1252"}))
            sName = "windows-1252";
        else if (IsOneOf(sName, {"cp1254", "csisolatin5", "iso-8859-9", "iso-ir-148", "iso8859-9", "iso88599",
                                 "iso_8859-9", "iso_8859-9:1989", "l5", "latin5", "x-cp1254"}))
            sName = "windows-1254";
        else if (IsOneOf(sName, {"dos-874", "iso-8859-11", "iso8859-11", "iso885911", "tis-620"}))
            sName = "windows-874";
        else if (IsOneOf(sName, {"chinese", "csgb2312", "csiso58gb231280", "gb2312", "gb_2312", "gb_2312-80", "gbk",
                                 "iso-ir-58", "x-gbk"}))
            sName = "gb18030";
        else if (IsOneOf(sName, {"csunicode", "iso-10646-ucs-2", "ucs-2", "unicode", "unicodefeff", "unicodefffe",
                                 "utf-16", "utf-16be", "utf-16le"}))
            sName = "utf-8";
    }
    if (ConverterName(sName.c_str()).empty())
        return std::nullopt;
    return sName;
}

// Null and empty names are refused before ICU sees them. The bytes are converted in flushing
// calls, so the input counts as complete, through a fixed buffer that is drained into sOut after
// each call.
std::optional<std::wstring> tDecodeWithConverter(std::string_view sBytes, const char* szConverter)
{
    if (!szConverter || !*szConverter)
        return std::nullopt;
    UErrorCode error = U_ZERO_ERROR;
    std::unique_ptr<UConverter, void (*)(UConverter*)> pConverter(ucnv_open(szConverter, &error), &ucnv_close);
    if (U_FAILURE(error) || !pConverter)
        return std::nullopt;
    ucnv_setToUCallBack(pConverter.get(), ReplaceUndefined, nullptr, nullptr, nullptr, &error);
    std::u16string sOut;
    sOut.reserve(sBytes.size());
    const char* pSource = sBytes.data();
    const char* const pSourceEnd = pSource + sBytes.size();
    UChar aBuffer[4096];
    do
    {
        // The error is reset each round: ICU stops with U_BUFFER_OVERFLOW_ERROR once the buffer is
        // full, and the next call resumes from the advanced source pointer.
        error = U_ZERO_ERROR;
        UChar* pTarget = aBuffer;
        ucnv_toUnicode(pConverter.get(), &pTarget, aBuffer + std::size(aBuffer), &pSource, pSourceEnd, nullptr, true,
                       &error);
        sOut.append(aBuffer, pTarget);
    } while (error == U_BUFFER_OVERFLOW_ERROR);
    // Any other failure discards the whole text instead of returning a partial one.
    if (U_FAILURE(error))
        return std::nullopt;
    return tFromU16(sOut).ToStdWstring();
}

namespace
{
// Whether the content of a markup document (its bytes outside tags) holds characters beyond ASCII
// and reads as UTF-8 by the rule of tDecodeTextAuto (valid, or more well-formed sequences than
// stray bytes). False when the content is ASCII: the tags alone then decide, as for any text.
bool ContentReadsAsUTF8(std::string_view sBytes)
{
    // For example, in <p title="x>y">café</p> with é in two bytes, the quoted '>' does not end the
    // tag. Only café is surveyed, giving nMultiByte 1 and nInvalid 0, so the result is true.
    tsUTF8Survey content;
    size_t nFrom = 0;
    const auto Survey = [&](size_t nEnd)
    {
        const tsUTF8Survey part = tSurveyUTF8(sBytes.substr(nFrom, nEnd - nFrom));
        content.nMultiByte += part.nMultiByte;
        content.nInvalid += part.nInvalid;
    };
    for (size_t i = sBytes.find('<'); i != std::string_view::npos; i = sBytes.find('<', nFrom))
    {
        Survey(i);
        // A quoted value may hold ">".
        char cQuote = 0;
        for (++i; i < sBytes.size() && (cQuote || sBytes[i] != '>'); ++i)
        {
            if (cQuote && sBytes[i] == cQuote)
                cQuote = 0;
            else if (!cQuote && (sBytes[i] == '"' || sBytes[i] == '\''))
                cQuote = sBytes[i];
        }
        // An unclosed tag runs to the end of the bytes, leaving nothing more to survey.
        nFrom = std::min(i + 1, sBytes.size());
    }
    Survey(sBytes.size());
    // Three multi-byte sequences against one stray byte give true; one against one gives false.
    return content.nMultiByte + content.nInvalid > 0 && content.nMultiByte > content.nInvalid;
}
} // namespace

// The paths are tried in order: a usable declaration, then content that reads as UTF-8, then
// automatic detection. Any byte order mark HasBOM matches skips the first two, and kind None goes
// straight to detection.
std::wstring tDecodeDeclaredText(std::string_view sBytes, teDeclarations kind, tsDecodeResult* pResult)
{
    tsDecodeResult result;
    std::wstring sText;
    if (!HasBOM(sBytes) && kind != teDeclarations::None)
    {
        // Only the first kDeclarationWindow bytes are searched for tags, though an XML
        // declaration's "?>" may lie anywhere.
        const std::vector<tsEncodingLabel> aLabels = tFindEncodingLabels(sBytes, kind, kDeclarationWindow);
        // In HTML the first meta element decides before an XML declaration.
        const auto itMeta = std::find_if(aLabels.begin(), aLabels.end(),
                                         [](const tsEncodingLabel& label) { return !label.bXMLDeclaration; });
        // For the XML kind the list holds at most the declaration, which is then taken.
        const tsEncodingLabel* pLabel = itMeta != aLabels.end() ? &*itMeta
                                        : aLabels.empty()       ? nullptr
                                                                : &aLabels.front();
        if (pLabel)
        {
            // sLabel keeps the label exactly as written, even when it is then rejected.
            result.sLabel = std::string(sBytes.substr(pLabel->nPos, pLabel->nLength));
            const std::optional<std::string> sName = tResolveEncodingLabel(result.sLabel, kind);
            // sConverter is ICU's canonical name and serves only to classify the label; the decode
            // below opens sName itself.
            const std::string sConverter = sName ? ConverterName(sName->c_str()) : std::string();
            const wxString sLabel = wxString::FromUTF8(result.sLabel.c_str());
            // Each rejected label leaves bDeclared false, so the fallback steps below run.
            if (!sName)
                kvLog(L"Unknown encoding \"%s\" declared; the encoding is detected instead.", sLabel);
            else if (sConverter.starts_with("UTF-16") || sConverter.starts_with("UTF-32"))
                kvLog(L"Encoding \"%s\" declared in single bytes; the encoding is detected instead.", sLabel);
            else if (sConverter == "UTF-8" && !tIsValidUTF8(sBytes))
            {
                // Declared and written as UTF-8 (it holds well-formed sequences) with a few damaged
                // bytes, wherever they stand: each becomes U+FFFD and the first is reported, rather
                // than every character of the document being read as Latin-1.
                const tsUTF8Survey survey = tSurveyUTF8(sBytes);
                // At least one multi-byte sequence is required: with none the bytes show no sign
                // of UTF-8, and detection takes over.
                if (survey.nMultiByte > 0)
                {
                    result.sEncoding = "UTF-8";
                    result.bDeclared = true;
                    result.nFirstStray = survey.nFirstInvalid;
                    sText = tUTF8ToWide(sBytes);
                }
                else
                    kvLog(L"Encoding \"%s\" declared but the bytes are not UTF-8; the encoding is detected instead.",
                          sLabel);
            }
            else if (std::optional<std::wstring> sDecoded = tDecodeWithConverter(sBytes, sName->c_str()))
            {
                result.sEncoding = *sName;
                result.bDeclared = true;
                sText = std::move(*sDecoded);
            }
        }
    }
    if (!result.bDeclared && kind != teDeclarations::None && !HasBOM(sBytes) && ContentReadsAsUTF8(sBytes))
    {
        // The text a reader sees is UTF-8: bytes that are not, in tags' attribute values, are
        // damage of their own (each U+FFFD, the first reported) and do not make every character
        // of the page Latin-1.
        result.sEncoding = "UTF-8";
        result.nFirstStray = tSurveyUTF8(sBytes).nFirstInvalid;
        sText = tUTF8ToWide(sBytes);
    }
    else if (!result.bDeclared)
    {
        teAutoEncoding encoding = teAutoEncoding::UTF8;
        sText = tDecodeTextAuto(sBytes, &encoding, &result.bBOM, &result.nFirstStray);
        result.sEncoding = AutoName(encoding);
        // In HTML, bytes detected as Latin-1 are re-read as windows-1252, matching the label
        // mapping of tResolveEncodingLabel. If that converter cannot be opened, the Latin-1 text
        // stands.
        if (encoding == teAutoEncoding::Latin1 && kind == teDeclarations::HTML)
        {
            if (std::optional<std::wstring> sDecoded = tDecodeWithConverter(sBytes, "windows-1252"))
            {
                sText = std::move(*sDecoded);
                result.sEncoding = "windows-1252";
            }
        }
    }
    // pResult is optional; the decoded text is returned either way.
    if (pResult)
        *pResult = std::move(result);
    return sText;
}

// Only the label spans change; the text is not re-encoded. Replacing from the last label backwards
// keeps earlier offsets valid: with labels at 10 (length 10) and at 40, rewriting the first one to
// utf-8 would shift the second by 5 characters.
wxString tDeclareUTF8(const wxString& sText, teDeclarations kind)
{
    std::wstring s = sText.ToStdWstring();
    const std::vector<tsEncodingLabel> aLabels = tFindEncodingLabels(std::wstring_view(s), kind);
    if (aLabels.empty())
        return sText;
    for (auto it = aLabels.rbegin(); it != aLabels.rend(); ++it)
    {
        std::string sLabel;
        for (size_t i = 0; i < it->nLength; ++i)
            sLabel += LowerASCII(s[it->nPos + i]);
        // A label already reading utf-8 in any case is left as written.
        if (sLabel != "utf-8")
            s.replace(it->nPos, it->nLength, L"utf-8");
    }
    return wxString(s);
}
