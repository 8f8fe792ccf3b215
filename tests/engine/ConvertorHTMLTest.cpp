// The HTML and XML convertors: what the tokenizer makes of markup, and what output gives back.
#include "engine/Convertor_html.h"

#include "Shared/UserPrompts.h"
#include "engine/ConvertorPreview.h"
#include "engine/Convertor_segment.h"
#include "engine/XLIFFDTD.h"
#include "tests/engine/ConvertTestSupport.h"
#include "varnak/include/kvLog.h"
#include "varnak/include/tAssert.h"
#include "varnak/include/tcLocalisationEngine.h"
#include "varnak/include/tcDTD.h"
#include "varnak/include/tcNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Points a convertor of either class at a file of the test's own. The member pointer reaches the
// protected path of any tcConvertorHTML; a cast to a subclass the object is not would be undefined.
class CSourcePath : public tcConvertorHTML
{
public:
    // ImportDump calls this just before Import, so each convertor reads the file written for its
    // own case rather than a path of its own choosing.
    static void Set(tcConvertorHTML& convertor, const wxString& sPath)
    {
        // The member pointer's type names the class that declares m_sSourcePath, so it applies to
        // a tcConvertorXML as well; only the access check goes through CSourcePath.
        convertor.*(&CSourcePath::m_sSourcePath) = sPath;
    }
};

// bXML picks the XML convertor, with source language "en"; otherwise it picks the HTML one, built
// for "html" files. Both come back through the base class, so every test below drives them through
// one interface. The tests pass project.Doc() and keep the project alive as long as the convertor.
std::unique_ptr<tcConvertorHTML> MakeConvertor(bool bXML, tcDocument* pDoc)
{
    // The XML convertor takes no file type, unlike the HTML one below.
    if (bXML)
        return std::make_unique<tcConvertorXML>(pDoc, L"en");
    return std::make_unique<tcConvertorHTML>(L"html", pDoc, L"en", true);
}

// Imports sPath and dumps the segment model; "failed" when Import returns false.
std::string ImportDump(tcConvertorHTML& convertor, const wxString& sPath)
{
    // Set the path first: it is the only way the file reaches Import here.
    CSourcePath::Set(convertor, sPath);
    // A fresh segment model per import, from "en" to "de", so nothing left by an earlier case
    // shows in the dump.
    CSegmentDoc segments(nullptr, nullptr, nullptr, nullptr, L"en", nullptr, -1, L"de");
    // A failed import collapses to one fixed string, so a case compares a single value; the reason
    // itself is read afterwards through GetFailure.
    if (!convertor.Import(&segments, nullptr))
        return "failed";
    // In the dumps, U[...] holds one unit, T(...) text and L(...) listing text.
    // S<n>(name|style|raw) is a start code and E(raw=S<n>) the end code paired with it; an E
    // without "=" pairs with nothing. Braces inside a code mark a sub-flow, and NL and CRNL are
    // line breaks. For example, "<b>bold</b>" dumps as U[S1(b|Bold|<b>)T(bold)E(</b>=S1)].
    return DumpSegments(segments);
}

// One row of a table: an input file, the segment dump its import must give, and the text it must
// write back.
struct SMarkupCase
{
    // Label shown by SCOPED_TRACE when a check in this row fails.
    const char* szName;
    // Chooses both the convertor and the file extension, .xml or .html.
    bool bXML;
    // Written to the file byte for byte; a case that needs non-ASCII writes it as UTF-8.
    const char* szInput;
    // Compared whole with DumpSegments' result; the string "failed" here would mean the import
    // must fail.
    const char* szDump;
    // What output in the source language writes; null when it is the input itself.
    const char* szOutput;
};

// Rows in which output differs from input name the reason in szName. For example, a bare & goes
// out as &amp;, and a page with no declared encoding goes out in ASCII, using HTML names or
// numbers.
const SMarkupCase kMarkupCases[] = {
    {"bold", false, "<b>bold</b>", "U[S1(b|Bold|<b>)T(bold)E(</b>=S1)]", nullptr},
    {"upper-case HTML tags pair and take the style of their name", false, "<B>x</b>", "U[S1(B|Bold|<B>)T(x)E(</b>=S1)]",
     nullptr},
    {"XML names keep their case", true, "<B>x</b></B>", "U[S1(B||<B>)T(x)E(</b>)T()E(</B>=S1)]", nullptr},
    {"a p with a class is a block with its style, closed by its end tag", false, "<p class=x>Hi</p>",
     "U[]U[S1(p|Paragraph|<p class=x>)T(Hi)E(</p>=S1)]", nullptr},
    {"a block tag starts a unit, a document beginning with one an empty unit", false, "<p>Hi</p>",
     "U[]U[S1(p|Paragraph|<p>)T(Hi)E(</p>=S1)]", nullptr},
    {"alt text as a sub-flow", false, "<img src=\"a.png\" alt=\"Car\">",
     "U[S1(img||<img src=\"a.png\" alt=\"{Car}\">)]", nullptr},
    {"an alt text of several words is one sub-flow", false, "<img alt=\"Photo of the red car\" src='a b.png'>",
     "U[S1(img||<img alt=\"{Photo of the red car}\" src='a b.png'>)]", nullptr},
    {"blanks inside a quoted value are kept as they are", false, "<img alt=' Red  car ' title=\"x\">",
     "U[S1(img||<img alt='{ Red  car }' title=\"x\">)]", nullptr},
    {"an apostrophe inside an unquoted value opens nothing", false, "<img alt=Don't title=\"a b\">",
     "U[S1(img||<img alt={Don't} title=\"a b\">)]", nullptr},
    {"spaces around = and runs of spaces stay in the code", false, "<img  alt = 'Car' >",
     "U[S1(img||<img  alt = '{Car}' >)]", nullptr},
    {"every XML attribute value is a sub-flow; an id too", true, "<item id=\"7\" kind='seed'>x</item>",
     "U[S1(item||<item id=\"{7}\" kind='{seed}'>)T(x)E(</item>=S1)]", nullptr},
    {"namespace declarations and xml: attributes are never text", true,
     "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink='http://www.w3.org/1999/xlink' xml:lang=\"en\" "
     "title=\"Gear\">x</svg>",
     "U[S1(svg||<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink='http://www.w3.org/1999/xlink' "
     "xml:lang=\"en\" title=\"{Gear}\">)T(x)E(</svg>=S1)]",
     nullptr},
    {"in HTML a br ends its unit and comes back as written", false, "a<br>b<BR/>c",
     "U[T(a)S1(<br>)]U[T(b)S2(<BR/>)]U[T(c)]", nullptr},
    {"in XML a br is a line feed in the text and comes back as <br />", true, "a<br>b<br/>c", "U[T(a\\nb\\nc)]",
     "a<br />b<br />c"},
    {"line breaks of the source become codes", false, "<p>a</p>\r\n<p>b</p>",
     "U[]U[S1(p|Paragraph|<p>)T(a)E(</p>=S1)CRNL]U[S2(p|Paragraph|<p>)T(b)E(</p>=S2)]", nullptr},
    {"a comment after a tag is paired codes around translatable text", false, "<b>x</b><!-- a\nnote -->",
     "U[S1(b|Bold|<b>)T(x)E(</b>=S1)S2(|Comment|<!--)T( a)NLT(note )E(-->=S2)]", nullptr},
    {"a comment after text makes this and every later comment a sub-flow", false, "a<!-- one --><i>b</i><!-- two -->",
     "U[T(a)S1(<!--)G({Comment: one })S2(-->)S3(i|Italic|<i>)T(b)E(</i>=S3)S4(<!--)G({Comment: two })S5(-->)]",
     nullptr},
    {"a comment holding markup stays one code", false, "<!-- <b>old</b> & gone -->",
     "U[S1(<!-- <b>old</b> & gone -->)]", nullptr},
    {"a DOCTYPE ends its unit", false, "<!DOCTYPE html>\n<html>", "U[S1(<!DOCTYPE html>)]U[NL]U[S2(html||<html>)]",
     nullptr},
    {"a DOCTYPE's internal subset and its entity", true, "<!DOCTYPE r [<!ENTITY e \"v\">]><r>&e;</r>",
     "U[S1(<!DOCTYPE r [<!ENTITY e \"v\">]>)]U[S2(r||<r>)S3(&e;)E(</r>=S2)]", nullptr},
    {"a quoted > stays in the tag", false, "<a title=\"x>y\">z</a>", "U[S1(a||<a title=\"x>y\">)T(z)E(</a>=S1)]",
     nullptr},
    {"a quoted > in a sub-flow is escaped; the / of an empty element is the tag's", true, "<a t=\"x>y\"/>",
     "U[S1(a||<a t=\"{x&gt;y}\"/>)]", "<a t=\"x&gt;y\"/>"},
    {"a > without quotes ends the tag", false, "<a title=x>y>z</a>", "U[S1(a||<a title=x>)T(y&gt;z)E(</a>=S1)]",
     "<a title=x>y&gt;z</a>"},
    {"references: known ones stay text, a line break's a code, a bare & is escaped; a page that declares no "
     "encoding goes out in ASCII",
     false, "Tom & Jerry &amp; &nbsp;&#233;&#10;x", "U[T(Tom &amp; Jerry &amp; \u00A0&#233;)S1(&#10;)T(x)]",
     "Tom &amp; Jerry &amp; &nbsp;&eacute;&#10;x"},
    {"HTML's names are their characters, also those read without \";\"; a name HTML lacks is a code", false,
     "caf&eacute; &lsquo;x&rsquo;&AMP; &copy 2024 &notit; &bogus; &NotEqualTilde; &#x1D504;",
     "U[T(caf\u00E9 \u2018x\u2019&amp; \u00A9 2024 \u00ACit; )S1(&bogus;)T( \u2242\u0338 &#x1D504;)]",
     "caf&eacute; &lsquo;x&rsquo;&amp; &copy; 2024 &not;it; &bogus; &#x2242;&#x338; &#x1D504;"},
    {"in a translatable value a name is its characters but for a quote, and without \";\" only before "
     "what ends a name",
     false, "<img alt=\"caf&eacute; &QUOT;x&QUOT; &copy=1 &copy2 &copy.\">",
     "U[S1(img||<img alt=\"{caf\u00E9 S2(&QUOT;)xS3(&QUOT;) &amp;copy=1 &amp;copy2 \u00A9.}\">)]",
     "<img alt=\"caf&eacute; &QUOT;x&QUOT; &amp;copy=1 &amp;copy2 &copy;.\">"},
    {"a page that declares its encoding goes out with the characters", false,
     "<meta charset=\"utf-8\"><p>caf&eacute;&nbsp;x</p>",
     "U[S1(meta||<meta charset=\"utf-8\">)]U[S2(p|Paragraph|<p>)T(caf\u00E9\u00A0x)E(</p>=S2)]",
     "<meta charset=\"utf-8\"><p>caf\u00E9\u00A0x</p>"},
    {"in ASCII, scripts, styles, comments and names stay as they are, as UTF-8 that says so", false,
     "<script>s=\"\u00E9\"</script><style>p{content:\"\u00E9\"}</style><!-- \u00E9 --><p title=\"\u00E9\">\u00E9</p>",
     "U[S1(script||<script>)S2(s=\"\u00E9\")T()E(</script>=S1)S3(style||<style>)S4(p{content:\"\u00E9\"})T()"
     "E(</style>=S3)S5(|Comment|<!--)T( \u00E9 )E(-->=S5)]U[S6(p|Paragraph|<p title=\"\u00E9\">)T(\u00E9)"
     "E(</p>=S6)]",
     "\uFEFF<script>s=\"\u00E9\"</script><style>p{content:\"\u00E9\"}</style><!-- \u00E9 --><p "
     "title=\"&eacute;\">&eacute;</p>"},
    {"an XHTML page that declares no encoding goes out in ASCII, by numbers", false,
     "<html xmlns=\"http://www.w3.org/1999/xhtml\"><p>caf&eacute;</p></html>",
     "U[]U[S1(html||<html xmlns=\"http://www.w3.org/1999/xhtml\">)]U[S2(p|Paragraph|<p>)T(caf\u00E9)E(</p>=S2)T()"
     "E(</html>=S1)]",
     "<html xmlns=\"http://www.w3.org/1999/xhtml\"><p>caf&#xE9;</p></html>"},
    {"XML keeps the names of its own DTD as codes, HTML's among them", true, "<t>&eacute;</t>",
     "U[S1(t||<t>)S2(&eacute;)E(</t>=S1)]", nullptr},
    {"XML text is decoded but stays escaped", true, "<t>&lt;&#233;&gt;</t>", "U[S1(t||<t>)T(&lt;é&gt;)E(</t>=S1)]",
     "<t>&lt;é&gt;</t>"},
    {"a reference to a quote in an attribute value stays a code", false, "<img alt=\"5&quot;\">",
     "U[S1(img||<img alt=\"{5S2(&quot;)}\">)]", nullptr},
    {"a tag spanning lines", false, "<p\nclass=\"a\">x</p>", "U[]U[S1(p|Paragraph|<p[NL]class=\"a\">)T(x)E(</p>=S1)]",
     nullptr},
    {"script and style content is one code, whatever markup it holds", false,
     "<script>if(a<b)x(\"</p>\");\n</SCRIPT><Style>p > b {}</style>",
     "U[S1(script||<script>)S2(if(a<b)x(\"</p>\");[NL])T()E(</SCRIPT>=S1)S3(Style||<Style>)S4(p > b {})T()"
     "E(</style>=S3)]",
     nullptr},
    {"an unclosed script keeps its content", false, "<script>a<b", "U[S1(script||<script>)S2(a<b)]", nullptr},
    {"in XML script content is markup", true, "<script>a<b/></script>",
     "U[S1(script||<script>)T(a)S2(b|Bold|<b/>)T()E(</script>=S1)]", nullptr},
    {"text after a pre starts a unit", false, "<td><pre>x\n</pre>Note</td>",
     "U[]U[S1(td||<td>)]U[S2(pre||<pre>)L(x)NLT()E(</pre>=S2)]U[T(Note)E(</td>=S1)]", nullptr},
    {"a CDATA section is one code", true, "<![CDATA[a>b]]>c", "U[S1(<![CDATA[a>b]]>)]U[T(c)]", nullptr},
    {"a processing instruction is one code", true, "<?xml version=\"1.0\"?>\n<r/>",
     "U[S1(<?xml version=\"1.0\"?>)NLS2(r||<r/>)]", nullptr},
    {"<>", false, "a<>b", "U[T(a)S1(<>)T(b)]", nullptr},
    {"</>", false, "a</>b", "U[T(a)E(</>)T(b)]", nullptr},
    {"<!>", false, "a<!>b", "U[T(a)S1(<!>)]U[T(b)]", nullptr},
    {"<!-->", false, "a<!-->b", "U[T(a)S1(<!-->)T(b)]", nullptr},
    {"<!--->", false, "<b>a</b><!--->b", "U[S1(b|Bold|<b>)T(a)E(</b>=S1)S2(<!--->)T(b)]", nullptr},
    {"a comment closes only at -->", false, "<!-- a->b -->", "U[S1(<!-- a->b -->)]", nullptr},
    {"text at the end of the file", false, "<b>x</b> tail", "U[S1(b|Bold|<b>)T(x)E(</b>=S1)T( tail)]", nullptr},
    {"an unterminated tag", false, "a<b class=\"x", "U[T(a)S1(<b class=\"x)]", nullptr},
    {"an unterminated comment", false, "a<!-- never\nclosed", "U[T(a)S1(<!-- never[NL]closed)]", nullptr},
    {"characters XML forbids", false, "a\x01z", "U[T(a\xEF\xBF\xBDz)]", "a&#xFFFD;z"},
    {"an empty file", false, "", "U[]", nullptr},
};

// Where the units of real pages begin: at their blocks, however the tags are written.
const SMarkupCase kUnitCases[] = {
    {"sections and paragraphs with classes", false, "<div class=\"section\"><p class=\"x\">One</p><p>Two</p></div>",
     "U[]U[S1(div||<div class=\"section\">)]U[S2(p|Paragraph|<p class=\"x\">)T(One)E(</p>=S2)]"
     "U[S3(p|Paragraph|<p>)T(Two)E(</p>=S3)T()E(</div>=S1)]",
     nullptr},
    {"headings of every level, in any case", false, "<h1>A</h1><H2 class=\"title\">B</H2><h6 id=x>C</h6>",
     "U[]U[S1(h1||<h1>)T(A)E(</h1>=S1)]U[S2(H2||<H2 class=\"title\">)T(B)E(</H2>=S2)]U[S3(h6||<h6 "
     "id=x>)T(C)E(</h6>=S3)]",
     nullptr},
    {"list items", false, "<ul class=\"toc\"><li>One</li><li class=\"x\">Two</li></ul><ol><li>Three</ol>",
     "U[]U[S1(ul||<ul class=\"toc\">)]U[S2(li||<li>)T(One)E(</li>=S2)]U[S3(li||<li "
     "class=\"x\">)T(Two)E(</li>=S3)T()E(</ul>=S1)]"
     "U[S4(ol||<ol>)]U[S5(li||<li>)T(Three)E(</ol>=S4)]",
     nullptr},
    {"terms and definitions", false, "<dl><dt class=\"term\">Tool</dt><dd><p>What it does.</p></dd></dl>",
     "U[]U[S1(dl||<dl>)]U[S2(dt||<dt class=\"term\">)T(Tool)E(</dt>=S2)]U[S3(dd||<dd>)]"
     "U[S4(p|Paragraph|<p>)T(What it does.)E(</p>=S4)T()E(</dd>=S3)T()E(</dl>=S1)]",
     nullptr},
    {"table caption, rows and cells", false,
     "<table><caption>T</caption><tr><th>Name</th><td class=\"c\">x</td></tr></table>",
     "U[]U[S1(table||<table>)]U[S2(caption||<caption>)T(T)E(</caption>=S2)]U[S3(tr||<tr>)]"
     "U[S4(th||<th>)T(Name)E(</th>=S4)]U[S5(td||<td class=\"c\">)T(x)E(</td>=S5)T()E(</tr>=S3)T()E(</table>=S1)]",
     nullptr},
    {"preformatted text leaves the sentence before it, one unit of listing text with its lines", false,
     "<p>Messages look like this:</p><pre class=\"programlisting\">==1== x\n  ==1== y\n</pre>",
     "U[]U[S1(p|Paragraph|<p>)T(Messages look like this:)E(</p>=S1)]U[S2(pre||<pre class=\"programlisting\">)L(==1== "
     "x)NLL(  ==1== y)NLT()E(</pre>=S2)]",
     nullptr},
    {"a br in a listing is one of its lines", false, "<pre>a<br>b\n</pre>",
     "U[]U[S1(pre||<pre>)L(a)S2(<br>)L(b)NLT()E(</pre>=S1)]", nullptr},
    {"text after a closed block inside the same parent is a unit of its own", false,
     "<div class=\"note\"><h3>Warning</h3>\nIn 2.4.34, <b>not</b> so.<p>More.</p> After.</div>",
     "U[]U[S1(div||<div class=\"note\">)]U[S2(h3||<h3>)T(Warning)E(</h3>=S2)NL]U[T(In 2.4.34, )S3(b|Bold|<b>)T(not)"
     "E(</b>=S3)T( so.)]U[S4(p|Paragraph|<p>)T(More.)E(</p>=S4)]U[T( After.)E(</div>=S1)]",
     nullptr},
    {"a comment after a closed block is a unit of its own", false,
     "<p>Text.</p>\n<!-- Old headings. Do not remove. -->\n<p>More.</p>",
     "U[]U[S1(p|Paragraph|<p>)T(Text.)E(</p>=S1)NL]U[S2(|Comment|<!--)T( Old headings. Do not remove. )E(-->=S2)NL]"
     "U[S3(p|Paragraph|<p>)T(More.)E(</p>=S3)]",
     nullptr},
    {"an inline element after a closed block starts a unit too", false, "<h3>Note</h3><a href=\"#x\">x</a>",
     "U[]U[S1(h3||<h3>)T(Note)E(</h3>=S1)]U[S2(a||<a href=\"#x\">)T(x)E(</a>=S2)]", nullptr},
    {"HTML5's sections, asides, figures and details are blocks", false,
     "<main><article><header>H</header><section><aside class=\"footnote\">[1] One.</aside><aside>[2] Two.</aside>"
     "</section><figure><img src=\"a.png\"><figcaption>F</figcaption></figure><details><summary>S</summary>D"
     "</details></article><footer>Ft</footer></main>",
     "U[]U[S1(main||<main>)]U[S2(article||<article>)]U[S3(header||<header>)T(H)E(</header>=S3)]"
     "U[S4(section||<section>)]U[S5(aside||<aside class=\"footnote\">)T([1] One.)E(</aside>=S5)]"
     "U[S6(aside||<aside>)T([2] Two.)E(</aside>=S6)T()E(</section>=S4)]U[S7(figure||<figure>)S8(img||<img "
     "src=\"a.png\">)]U[S9(figcaption||<figcaption>)T(F)E(</figcaption>=S9)T()E(</figure>=S7)]"
     "U[S10(details||<details>)]U[S11(summary||<summary>)T(S)E(</summary>=S11)]U[T(D)E(</details>=S10)T()"
     "E(</article>=S2)]U[S12(footer||<footer>)T(Ft)E(</footer>=S12)T()E(</main>=S1)]",
     nullptr},
    {"a form's lists of choices, each choice a unit; a rule between two texts", false,
     "<form><select><option value=\"d\">Search Documentation</option><option>Search Changelog</option></select>"
     "</form>a<hr>b",
     "U[]U[S1(form||<form>)]U[S2(select||<select>)]U[S3(option||<option value=\"d\">)T(Search Documentation)"
     "E(</option>=S3)]U[S4(option||<option>)T(Search Changelog)E(</option>=S4)T()E(</select>=S2)T()E(</form>=S1)]"
     "U[T(a)]U[S5(hr||<hr>)]U[T(b)]",
     nullptr},
    {"code, keyboard input, samples and variables are kept whole", false,
     "<p>Type <kbd>du -k .</kbd> or <code>(?</code><TT>x</TT><samp>s</samp><var>v</var><span>y</span></p>",
     "U[]U[S1(p|Paragraph|<p>)T(Type )K2(kbd||<kbd>)T(du -k .)E(</kbd>=K2)T( or )K3(code||<code>)T((?)"
     "E(</code>=K3)K4(TT||<TT>)T(x)E(</TT>=K4)K5(samp||<samp>)T(s)E(</samp>=K5)K6(var||<var>)T(v)E(</var>=K6)"
     "S7(span||<span>)T(y)E(</span>=S7)T()E(</p>=S1)]",
     nullptr},
    {"title, quotation and figure caption", false,
     "<title>Manual</title><blockquote>Q</blockquote><figcaption>F</figcaption>",
     "U[]U[S1(title||<title>)T(Manual)E(</title>=S1)]U[S2(blockquote||<blockquote>)T(Q)E(</blockquote>=S2)]"
     "U[S3(figcaption||<figcaption>)T(F)E(</figcaption>=S3)]",
     nullptr},
    {"inline elements start no unit", false, "<p>a <span class=\"x\">b</span> <a href=\"#\">c</a></p>",
     "U[]U[S1(p|Paragraph|<p>)T(a )S2(span||<span class=\"x\">)T(b)E(</span>=S2)T( )S3(a||<a href=\"#\">)T(c)"
     "E(</a>=S3)T()E(</p>=S1)]",
     nullptr},
    {"an end tag closes the latest open element of its name", false,
     "<SPAN class=a>x<span>y</span></Span><b class=b><i>z</b></i></em>",
     "U[S1(SPAN||<SPAN class=a>)T(x)S2(span||<span>)T(y)E(</span>=S2)T()E(</Span>=S1)S3(b|Bold|<b class=b>)"
     "S4(i|Italic|<i>)T(z)E(</b>=S3)T()E(</i>=S4)T()E(</em>)]",
     nullptr},
    {"an end tag with blanks and a line break", false, "<b>x</b\n><i>y</ i >",
     "U[S1(b|Bold|<b>)T(x)E(</b[NL]>=S1)S2(i|Italic|<i>)T(y)E(</ i >=S2)]", nullptr},
};

// Each row is checked twice. First one convertor imports the file and the dump is compared. Then a
// second convertor converts it into the project, and the document is written out in both
// languages. The output check starts from a new convertor rather than the one that produced the
// dump.
void ExpectMarkupCases(const SMarkupCase* pBegin, const SMarkupCase* pEnd)
{
    // Numbers the files: the first row writes markup/1.html. Both tables start again at 1, but
    // each row writes its file before reading it.
    int nRow = 0;
    for (const SMarkupCase* pCase = pBegin; pCase != pEnd; ++pCase)
    {
        // A reference into the table, which is static, so szName stays valid for the trace.
        const SMarkupCase& c = *pCase;
        SCOPED_TRACE(c.szName);
        // The third row of kMarkupCases is XML, so it writes markup/3.xml.
        const wxString sPath =
            WriteHomeFile("markup/" + std::to_string(++nRow) + (c.bXML ? ".xml" : ".html"), c.szInput);
        // A new project per row, so one row's converted file does not sit beside the next's.
        CConvertProject project;
        auto pDumped = MakeConvertor(c.bXML, &project.Doc());
        EXPECT_EQ(ImportDump(*pDumped, sPath), c.szDump);

        auto pConvertor = MakeConvertor(c.bXML, &project.Doc());
        // A failed ASSERT returns from this function, so the rows after a null result are not
        // checked.
        tcNode* pFile = project.Convert(*pConvertor, sPath);
        ASSERT_NE(pFile, nullptr);
        // A null szOutput means the input must come back exactly; "bold" expects "<b>bold</b>"
        // again.
        const std::string sExpected = c.szOutput ? c.szOutput : c.szInput;
        // Output in the source language writes the source text that the segments hold.
        EXPECT_EQ(project.Output(*pConvertor, pFile, L"en"), sExpected);
        // Nothing translated: the target language gives the same document, through the segments.
        EXPECT_EQ(project.Output(*pConvertor, pFile, L"de"), sExpected);
    }
}

// Concatenates n copies of s; "<a>" and 3 give "<a><a><a>", and n of 0 or less gives an empty
// string.
std::string Repeat(const std::string& s, int n)
{
    std::string sOut;
    for (int i = 0; i < n; ++i)
        sOut += s;
    return sOut;
}
} // namespace

// Runs the tokenizer table while recording asserts and capturing the log.
TEST(ConvertorHTML, MarkupToUnitsAndBack)
{
    // Any assert raised while converting lands in m_asSeen; the check below demands none.
    CRecordedAsserts asserts;
    // The capture must be alive before the cases run, since the message is written during
    // conversion.
    tcLogCapture log;
    ExpectMarkupCases(std::begin(kMarkupCases), std::end(kMarkupCases));
    EXPECT_EQ(asserts.m_asSeen, std::vector<std::string>());
    // Only the "characters XML forbids" row holds a forbidden character, its single \x01, hence
    // the count of 1.
    EXPECT_TRUE(log.Contains(L"1 characters that XML does not allow"));
}

// Same checks for the unit table, without the log check, since none of its rows holds a forbidden
// character.
TEST(ConvertorHTML, BlocksStartUnitsAndEndTagsPairByName)
{
    CRecordedAsserts asserts;
    ExpectMarkupCases(std::begin(kUnitCases), std::end(kUnitCases));
    EXPECT_EQ(asserts.m_asSeen, std::vector<std::string>());
}

// Nesting deeper than an XML load allows refuses the document with the load's message, naming the
// place after the start tag that goes too deep; elements that close, and HTML's empty elements, do
// not add up.
TEST(ConvertorHTML, DocumentsNestedTooDeepAreRefused)
{
    // Starts from a cleared global engine, as the other test that reads GetFailure does.
    g_LocEngine.Clear();
    // The XML load's own limit, so the HTML and XML cases count against the same number.
    const int nLimit = static_cast<int>(kMaxXMLElementDepth);
    const struct
    {
        const char* szName;
        bool bXML;
        std::string sInput;
        // Column after the start tag that goes too deep, on line 2; 0 when the document is read.
        int nColumn;
    } cases[] = {
        {"html", false, "<html>\n" + Repeat("<div class=\"x\">", nLimit) + "a", nLimit * 15 + 1},
        {"xml", true, "<r>\n" + Repeat("<a>", nLimit) + "a", nLimit * 3 + 1},
        {"an empty element one too deep", true, "<r>\n" + Repeat("<a>", nLimit - 1) + "<e/>", nLimit * 3 + 2},
        {"at the limit", true, "<r>\n" + Repeat("<a>", nLimit - 1) + "a" + Repeat("</a>", nLimit - 1) + "</r>", 0},
        {"closed siblings", false, Repeat("<div class=\"x\">a</div>", 2 * nLimit), 0},
        {"empty HTML elements", false, Repeat("<img src=\"a\"><br class=\"x\"><meta a=b>", 2 * nLimit), 0},
    };
    // The columns follow from the tag lengths. The HTML case has <html> at depth 1, so its
    // nLimit-th div, 15 characters long, goes one too deep; with a limit of 4 that is column
    // 4*15+1 = 61. "<a>" is 3 characters, and "<e/>" adds 4 after nLimit-1 of them, giving
    // nLimit*3+2.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szName);
        // Records any prompt, so the test can show that a refusal is not reported by prompting the
        // user.
        CRecordedPrompts prompts;
        CConvertProject project;
        // Files go under deep/ and are named after the case, so every case has a path of its own.
        const wxString sPath = WriteHomeFile(std::string("deep/") + c.szName + (c.bXML ? ".xml" : ".html"), c.sInput);
        auto pConvertor = MakeConvertor(c.bXML, &project.Doc());
        // Import only: refusal has to happen while reading, before any unit is made.
        const std::string sDump = ImportDump(*pConvertor, sPath);
        // Cases that stay within the limit must import and show nothing: "at the limit" reaches
        // exactly nLimit levels with <r>, and closed siblings and empty HTML elements never rise
        // above depth 1.
        if (c.nColumn == 0)
        {
            EXPECT_NE(sDump, "failed");
            EXPECT_EQ(prompts.m_asShown, std::vector<wxString>());
            continue;
        }
        EXPECT_EQ(sDump, "failed");
        const wxString sMessage = wxString::Format(
            "Fatal error in file %s at line 2 , column %d : elements are nested more than %d levels deep", sPath,
            c.nColumn, nLimit);
        // The reason goes to the caller, which names the file that was not added.
        EXPECT_EQ(prompts.m_asShown, std::vector<wxString>());
        // Compared as UTF-8, so a path with non-ASCII characters compares the same on every
        // platform.
        EXPECT_EQ(pConvertor->GetFailure().utf8_string(), sMessage.utf8_string());
    }
}

// PostProcessOutput rewrites the string in place. A bare line feed becomes <br />, and the break
// codes become the real CR and LF. The two marker pairs become a highlighted span; the selected
// one also gets a named anchor in front.
TEST(ConvertorHTML, PostProcessOutput)
{
    const struct
    {
        const wchar_t* szIn;
        const wchar_t* szOut;
    } cases[] = {
        {L"a\nb", L"a<br />b"},
        {L"<p><carriagereturn><newline>", L"<p>\r\n"},
        // A line feed the translator typed next to a break code.
        {L"x\n<newline>", L"x<br />\n"},
        {L"__Lintrado_segment_untranslated_begin__a__Lintrado_segment_untranslated_end__",
         L"<span style=\"background-color:#CAE1F9\">a</span>"},
        {L"__Lintrado_segment_selected_begin__b__Lintrado_segment_selected_end__",
         L"<a name=\"lintrado-selected-segment\"></a>"
         L"<span style=\"border-style: dotted;border-width:1pt;border-color:#FF0000\">b</span>"},
    };
    // Each input goes through one call; no state is carried between cases, as the function is
    // static.
    for (const auto& c : cases)
    {
        wxString s = c.szIn;
        // In "x\n<newline>" the typed line feed becomes <br /> and the code becomes the real line
        // feed, giving "x<br />\n".
        tcConvertorHTML::PostProcessOutput(s);
        EXPECT_EQ(s, c.szOut);
    }
}

// Unreadable paths must fail with a reason code, show no prompt and raise no assert.
TEST(ConvertorHTML, UnreadableFilesGiveTheirReasonAndAddNothing)
{
    // Clears the global engine, as the depth test does, before paths that are refused.
    g_LocEngine.Clear();
    CRecordedPrompts prompts;
    CRecordedAsserts asserts;
    CConvertProject project;
    // Writing a file inside "folder.html" creates that folder; cutting at the last '/' leaves the
    // folder's own path, which has an .html name but is not a regular file.
    const wxString sFolder = WriteHomeFile("folder.html/x", "").BeforeLast('/');
    const struct
    {
        wxString sPath;
        const char* szFailure;
    } cases[] = {{sFolder + "/missing.html", "FILE_DOES_NOT_EXIST"}, {sFolder, "FILE_NOT_REGULAR"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sPath.utf8_string());
        // A new convertor per path, so GetFailure shows only that path's reason.
        auto pConvertor = MakeConvertor(false, &project.Doc());
        EXPECT_EQ(ImportDump(*pConvertor, c.sPath), "failed");
        EXPECT_EQ(pConvertor->GetFailure().utf8_string(), c.szFailure);
    }
    // Both failures reach the caller only through GetFailure.
    EXPECT_EQ(prompts.m_asShown, std::vector<wxString>());
    EXPECT_EQ(asserts.m_asSeen, std::vector<std::string>());
}

// Output to a path that cannot be created must report failure through the return value.
TEST(ConvertorHTML, ExportReportsAFileItCannotWrite)
{
    CConvertProject project;
    auto pConvertor = MakeConvertor(false, &project.Doc());
    // A converted file, so the failure can come only from writing.
    tcNode* pFile = project.Convert(*pConvertor, WriteHomeFile("a.html", "<b>x</b>"));
    // "file" is a regular file, so no path below it can be created, and OutputTranslation has to
    // return false.
    EXPECT_FALSE(pConvertor->OutputTranslation(&project.DTD(), WriteHomeFile("file", "") + "/out.html", L"en", pFile));
}

// With no window, Preview returns null but each convertor still keeps the page it made, apart from
// the other's.
TEST(ConvertorHTML, PreviewWithoutWindowKeepsEachConvertorsPage)
{
    CConvertProject project;
    auto pHTML = MakeConvertor(false, &project.Doc());
    auto pXML = MakeConvertor(true, &project.Doc());
    // HTML preview text goes through post-processing: the \n becomes <br /> and <newline> a real
    // line feed.
    EXPECT_EQ(pHTML->Preview(wxString(), L"<p>a\nb</p><newline>", nullptr, nullptr), nullptr);
    // The XML page comes back untouched: "<r/>".
    EXPECT_EQ(pXML->Preview(wxString(), L"<r/>", nullptr, nullptr), nullptr);
    EXPECT_EQ(pHTML->GetLastPreviewText(), L"<p>a<br />b</p>\n");
    EXPECT_EQ(pXML->GetLastPreviewText(), L"<r/>");
    // Two convertors have previewed here, and the family counts 2 members.
    EXPECT_EQ(tcConvertorHTML::PreviewFamily().GetNumMembers(), 2);
}

namespace
{
// A page with two sentences in the first paragraph, one with a code, and one in the second: the
// page shown marks the current one only, wherever the translator goes, inside its block.
TEST(ConvertorHTML, PreviewPageMarksTheCurrentSegmentOnly)
{
    // A fresh project, so the file holds just this page's three sentences.
    CConvertProject project;
    auto pConvertor = MakeConvertor(false, &project.Doc());
    tcNode* pFile =
        project.Convert(*pConvertor, WriteHomeFile("a.html", "<p>One <b>bold</b> word. Two.</p><p>Three.</p>"));
    ASSERT_NE(pFile, nullptr);
    const SXLIFFDTD& dtd = project.DTD();
    // Every sentence is a mrk, the second paragraph's one too: its block's tags stand beside it.
    std::vector<tcNode*> apSegments;
    // Collects the mrk nodes in document order, so index 0 is "One ... word.", 1 is "Two." and 2
    // is "Three.".
    pFile->FindDescendantsOfElementType(dtd.m_pMrkElement->GetID(), apSegments);
    ASSERT_EQ(apSegments.size(), 3u);
    // The same anchor and dotted span that PostProcessOutput makes from the selected markers.
    const std::string sSelected = "<a name=\"lintrado-selected-segment\"></a><span style=\"border-style: "
                                  "dotted;border-width:1pt;border-color:#FF0000\">";
    // Nothing is translated into "de", so every sentence carries this span.
    const std::string sUntranslated = "<span style=\"background-color:#CAE1F9\">";
    const struct
    {
        int nCurrent;
        std::string sPage;
    } cases[] = {
        {0, "<p>" + sSelected + sUntranslated + "One <b>bold</b> word.</span></span> " + sUntranslated +
                "Two.</span></p><p>" + sUntranslated + "Three.</span></p>"},
        {2, "<p>" + sUntranslated + "One <b>bold</b> word.</span> " + sUntranslated + "Two.</span></p><p>" + sSelected +
                sUntranslated + "Three.</span></span></p>"},
        {1, "<p>" + sUntranslated + "One <b>bold</b> word.</span> " + sSelected + sUntranslated +
                "Two.</span></span></p><p>" + sUntranslated + "Three.</span></p>"},
        {-1, "<p>" + sUntranslated + "One <b>bold</b> word.</span> " + sUntranslated + "Two.</span></p><p>" +
                 sUntranslated + "Three.</span></p>"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nCurrent);
        // Each call rebuilds the whole page for the current segment, in "de".
        pConvertor->GeneratePreview(&project.DTD(), nullptr, pFile,
                                    c.nCurrent < 0 ? nullptr : apSegments[static_cast<size_t>(c.nCurrent)], L"de");
        EXPECT_EQ(pConvertor->GetLastPreviewText().utf8_string(), c.sPage);
    }
}

// The names the preview gives its own markers are never the page's: the page's own elements and
// anchors of those names are renamed, in whatever case or quoting, and nothing else is touched.
TEST(ConvertorHTML, PagesOwnMarkerNamesAreRenamed)
{
    // Each row: a page fragment, whether segment tags are in use, and the text expected back.
    const struct
    {
        const wchar_t* szPage;
        bool bSegmentTags;
        const wchar_t* szRenamed;
    } cases[] = {
        {L"<lintradoseg n=\"0\">a</lintradoseg>", true, L"<lintradoseg-page n=\"0\">a</lintradoseg-page>"},
        {L"<LintradoSeg>a</LINTRADOSEG >", true, L"<LintradoSeg-page>a</LINTRADOSEG-page >"},
        {L"<lintradoseg/>", true, L"<lintradoseg-page/>"},
        // Only with the segment tags.
        {L"<lintradoseg n=\"0\">a</lintradoseg>", false, L"<lintradoseg n=\"0\">a</lintradoseg>"},
        // Other names, text and comments stay.
        {L"<lintradosegs>x</lintradosegs><lintrado>y</lintrado>", true,
         L"<lintradosegs>x</lintradosegs><lintrado>y</lintrado>"},
        {L"&lt;lintradoseg&gt; <!-- <lintradoseg> <a name=\"lintrado-selected-segment\"> -->", true,
         L"&lt;lintradoseg&gt; <!-- <lintradoseg> <a name=\"lintrado-selected-segment\"> -->"},
        // Anchors by name or id, quoted either way or not, references read.
        {L"<a name=\"lintrado-selected-segment\"></a>", false, L"<a name=\"lintrado-selected-segment-page\"></a>"},
        {L"<A NAME='lintrado-selected-segment' href=\"#x\">", false,
         L"<A NAME='lintrado-selected-segment-page' href=\"#x\">"},
        {L"<p id=lintrado-selected-segment>t</p>", false, L"<p id=lintrado-selected-segment-page>t</p>"},
        {L"<a name=\"lintrado&#45;selected-segment\">", false, L"<a name=\"lintrado-selected-segment-page\">"},
        {L"<a title=\"name=lintrado-selected-segment\" name=\"other\">", false,
         L"<a title=\"name=lintrado-selected-segment\" name=\"other\">"},
        {L"<a href=\"#lintrado-selected-segment\">", false, L"<a href=\"#lintrado-selected-segment\">"},
        {L"<p title=\"a > b\" id=\"lintrado-selected-segment\">", false,
         L"<p title=\"a > b\" id=\"lintrado-selected-segment-page\">"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(wxString(c.szPage).utf8_string());
        // The renaming works on text alone, so these cases need no project.
        EXPECT_EQ(tRenamePageMarkerNames(c.szPage, c.bSegmentTags), c.szRenamed);
    }

    // A converted page keeps its own as renamed elements; the preview's anchor stands once, at the
    // current segment.
    CConvertProject project;
    // Checks the same renaming on a page that went through conversion and preview.
    auto pConvertor = MakeConvertor(false, &project.Doc());
    // The page carries its own anchor of the preview's name in the first sentence and its own
    // segment element around the second.
    tcNode* pFile =
        project.Convert(*pConvertor, WriteHomeFile("own.html", "<p><a name=\"lintrado-selected-segment\"></a>One.</p>"
                                                               "<p><lintradoseg n=\"1\">Two.</lintradoseg></p>"));
    ASSERT_NE(pFile, nullptr);
    std::vector<tcNode*> apSegments;
    pFile->FindDescendantsOfElementType(project.DTD().m_pMrkElement->GetID(), apSegments);
    // The page's own anchor and element make no extra segments: two sentences give two mrk nodes.
    ASSERT_EQ(apSegments.size(), 2u);
    // Selecting the second segment puts the preview's anchor before "Two.".
    pConvertor->GeneratePreview(&project.DTD(), nullptr, pFile, apSegments[1], L"de");
    const std::string sPage = pConvertor->GetLastPreviewText().utf8_string();
    // The page's own anchor survives only under the renamed name.
    EXPECT_NE(sPage.find("<a name=\"lintrado-selected-segment-page\"></a>"), std::string::npos) << sPage;
    EXPECT_NE(sPage.find("<lintradoseg-page n=\"1\">"), std::string::npos) << sPage;
    // No start tag of the page's own segment element is left under its original name.
    EXPECT_EQ(sPage.find("<lintradoseg "), std::string::npos) << sPage;
    // The preview's anchor must appear exactly once, and after the first sentence but before the
    // second.
    const size_t nAnchor = sPage.find("<a name=\"lintrado-selected-segment\">");
    EXPECT_EQ(sPage.find("<a name=\"lintrado-selected-segment\">", nAnchor + 1), std::string::npos) << sPage;
    EXPECT_LT(nAnchor, sPage.find("Two.")) << sPage;
    EXPECT_GT(nAnchor, sPage.find("One.")) << sPage;
}
} // namespace
