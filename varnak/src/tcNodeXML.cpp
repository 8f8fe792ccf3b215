// XML of nodes: tcNode::GenerateXML, GenerateXMLChildren and ParseXML, and the leaf overrides.
#include "varnak/include/tcNode.h"

#include "varnak/include/tDTDHelpers.h"
#include "varnak/include/tXMLStream.h"
#include "varnak/include/tXMLText.h"
#include "varnak/include/tcAppContext.h"
#include "varnak/include/tcDTD.h"
#include "varnak/include/tcDocument.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace
{
// ---- Writing ------------------------------------------------------------------------------------

// Set while tStreamXMLChildren runs on this thread: where the text goes once it has grown.
struct tsFlush
{
    // Once sOut reaches this many characters, the flush function is called after the step that
    // grew it. The text can therefore pass the limit by up to one tag or one text node before it
    // is handed over.
    size_t nAt;
    // Points to the caller's function object, which lives in tStreamXMLChildren's frame. The
    // function receives the whole accumulated text by reference, and whatever it leaves in sOut is
    // counted against nAt at the next check.
    const std::function<void(wxString&)>* pfn;
};
// Each thread has its own flush setting, so a stream running on one thread never flushes text
// built on another. When this is null, as in GenerateXML and GenerateXMLChildren, the text only
// grows.
thread_local const tsFlush* t_pFlush = nullptr;

// True when the child writes anything, so that an element whose children all write nothing is
// written as an empty-element tag and reads back the same.
bool WritesSomething(const tcNode* pChild, bool bCDATASections)
{
    // Text, CDATA and error nodes are judged by their text. Any other class counts as writing
    // something without its children being examined.
    switch (pChild->GetClassType())
    {
    case NODE_TEXTNODE:
        return !static_cast<const tcText*>(pChild)->GetText().empty();
    case NODE_CDATA:
        // With CDATA sections on, an empty CDATA node still writes its opening and closing
        // markers, so it counts as content.
        return bCDATASections || !static_cast<const tcCDATA*>(pChild)->GetText().empty();
    case NODE_ERROR:
        return !static_cast<const tcErrorNode*>(pChild)->GetErrorText().empty();
    default:
        return true;
    }
}

void AppendCDATA(const wxString& sText, wxString& sOut, bool bEscape, bool bCDATASections)
{
    // The flag chooses between a CDATA section and escaped character data. Without escaping, the
    // section gets the text verbatim between its markers.
    if (bCDATASections)
    {
        if (bEscape)
            tAppendXMLCDATA(sOut, sText);
        else
        {
            sOut += L"<![CDATA[";
            sOut += sText;
            sOut += L"]]>";
        }
    }
    else
        sOut += bEscape ? tEscapeXMLCharacters_PCDATA(sText) : sText;
}

// Writes a text, CDATA or error node whole, or the start of an element (its whole empty-element tag
// when it has no content). True when the node's children and its end tag are still to be written.
bool AppendNodeStart(const tcNode* pNode, wxString& sOut, bool bEscape, bool bCDATASections)
{
    // A text, CDATA or error node is written whole and returns false, because it has no children
    // or end tag to follow.
    switch (pNode->GetClassType())
    {
    case NODE_TEXTNODE:
    {
        const wxString& sText = static_cast<const tcText*>(pNode)->GetText();
        if (bEscape)
            tAppendXMLText(sOut, sText);
        else
            sOut += sText;
        return false;
    }
    case NODE_CDATA:
        AppendCDATA(static_cast<const tcCDATA*>(pNode)->GetText(), sOut, bEscape, bCDATASections);
        return false;
    case NODE_ERROR:
    {
        const wxString& sText = static_cast<const tcErrorNode*>(pNode)->GetErrorText();
        sOut += bEscape ? tEscapeXMLCharacters_PCDATA(sText) : sText;
        return false;
    }
    default:
        break;
    }
    // A node of another class without an element writes nothing here but returns true. Its
    // children are then still written, and its frame gets a null end element, so no end tag
    // follows.
    const tcElement* pElement = pNode->GetElement();
    if (!pElement)
        return true;
    sOut += L'<';
    sOut += pElement->GetName();
    for (int i = 0; i < pElement->GetNumAttributes(); ++i)
    {
        const tcAttribute* pAttr = pElement->GetAttribute(i);
        // The internal id attribute is never written out.
        if (pAttr->GetName() == gsInternalIdAttrName)
            continue;
        const wxString* psValue = pNode->GetAttributePStrValue(pAttr);
        // A null value means the attribute is not set on this node, so it is left out rather than
        // written as an empty value.
        if (!psValue)
            continue;
        sOut += L' ';
        sOut += pAttr->GetName();
        sOut += L"=\"";
        if (bEscape)
            tAppendXMLAttributeValue(sOut, *psValue);
        else
            sOut += *psValue;
        sOut += L'"';
    }
    const auto& apChildren = pNode->GetChildren();
    // For example, an element whose only child is an empty text node is written as "<p/>", not
    // "<p></p>", so that parsing it back gives no text child.
    const bool bContent = std::any_of(apChildren.begin(), apChildren.end(),
                                      [&](const tcNode* pChild) { return WritesSomething(pChild, bCDATASections); });
    sOut += bContent ? L">" : L"/>";
    return bContent;
}

// Writes pNode (or only its children) depth first with a stack of its own, so that a tree as deep as
// memory allows (a script can build one) never exhausts the call stack.
void AppendTree(const tcNode* pNode, bool bNodeItself, wxString& sOut, bool bEscape, bool bCDATASections)
{
    // One open node: nNext is the index of its next child to write, and pEnd names the end tag to
    // close it with.
    struct Frame
    {
        const tcNode* pNode;
        size_t nNext;
        // The element whose end tag follows the children; null for a node without one.
        const tcElement* pEnd;
    };
    std::vector<Frame> aStack;
    // When only the children are wanted, the root frame has a null pEnd, so pNode's own start and
    // end tags are never written.
    if (!bNodeItself)
        aStack.push_back({pNode, 0, nullptr});
    else if (AppendNodeStart(pNode, sOut, bEscape, bCDATASections))
        aStack.push_back({pNode, 0, pNode->GetElement()});
    while (!aStack.empty())
    {
        // The reference is used only before the push_back in this same iteration, since a push may
        // reallocate aStack and leave it dangling.
        Frame& frame = aStack.back();
        const auto& apChildren = frame.pNode->GetChildren();
        if (frame.nNext < apChildren.size())
        {
            const tcNode* pChild = apChildren[frame.nNext++];
            // A child that has content goes on top of the stack, so its children are written
            // before its next sibling, which keeps document order.
            if (AppendNodeStart(pChild, sOut, bEscape, bCDATASections))
                aStack.push_back({pChild, 0, pChild->GetElement()});
        }
        else
        {
            if (frame.pEnd)
            {
                sOut += L"</";
                sOut += frame.pEnd->GetName();
                sOut += L'>';
            }
            aStack.pop_back();
        }
        // The check runs between steps, and each step writes one whole start tag, end tag or text,
        // so the flush function never sees half a tag.
        if (t_pFlush && sOut.length() >= t_pFlush->nAt)
            (*t_pFlush->pfn)(sOut);
    }
}

// ---- Reading ------------------------------------------------------------------------------------

// A parsed fragment, kept apart from the document until the whole text proved well-formed, so that
// a failed parse changes neither the node nor the DTD.
struct ParsedNode
{
    // Element nodes use sName, aAttributes and aChildren. Text and CData nodes use sText only.
    enum class Kind
    {
        Element,
        Text,
        CData
    };

    ParsedNode() = default;
    explicit ParsedNode(Kind eAs) : eKind(eAs) {}
    // wxString has no move of its own: without these, a growing list of siblings would copy every
    // subtree it holds at each reallocation.
    ParsedNode(ParsedNode&& other) noexcept
        : eKind(other.eKind), aAttributes(std::move(other.aAttributes)), aChildren(std::move(other.aChildren))
    {
        // Swapping leaves the source with this node's empty strings, which is enough for a
        // moved-from node.
        sName.swap(other.sName);
        sText.swap(other.sText);
    }
    ParsedNode& operator=(ParsedNode&& other) noexcept
    {
        eKind = other.eKind;
        sName.swap(other.sName);
        aAttributes = std::move(other.aAttributes);
        sText.swap(other.sText);
        aChildren = std::move(other.aChildren);
        return *this;
    }
    // Copies are refused, so a vector of ParsedNode can only move its elements, and it uses the
    // noexcept moves above.
    ParsedNode(const ParsedNode&) = delete;
    ParsedNode& operator=(const ParsedNode&) = delete;

    Kind eKind = Kind::Element;
    wxString sName;
    // Attributes are kept in source order as name and decoded value.
    std::vector<std::pair<wxString, wxString>> aAttributes;
    wxString sText;
    std::vector<ParsedNode> aChildren;
};

// Deeper nesting fails rather than exhaust the stack of the recursive routines that follow.
constexpr size_t kMaxDepth = 2048;

// A small, strict parser of XML content: elements, attributes, text, CDATA sections and references;
// comments and processing instructions are skipped, a document type declaration is refused. Line
// ends are normalised ("\r\n" and "\r" become "\n") and attribute values have their literal tabs
// and line ends turned into blanks, as every XML parser does. Raw characters that XML 1.0 forbids
// are kept (the writers replace them); a reference to one is an error.
class FragmentParser
{
public:
    // The parser holds the text by reference, so it must not outlive sText. m_i is its single read
    // position.
    FragmentParser(const wxString& sText, const tcDTD* pDTD) : m_s(sText), m_pDTD(pDTD) {}

    // The synthetic root stands for the node being parsed, and its children become aOut. Each
    // pointer on aStack points into its parent's aChildren. It stays valid because a parent
    // receives no new child while a descendant is still open.
    bool Parse(std::vector<ParsedNode>& aOut)
    {
        ParsedNode root;
        std::vector<ParsedNode*> aStack{&root};
        // Characters since the last markup gather here and become one text node when markup begins
        // or the input ends.
        wxString sText;
        const size_t n = m_s.length();
        while (m_i < n)
        {
            const wchar_t c = m_s[m_i];
            if (c == L'<')
            {
                // Comments and processing instructions are skipped without flushing the pending
                // text. So "a<!--x-->b" yields a single text node "ab".
                if (StartsWith(L"<!--"))
                {
                    if (!SkipPast(L"-->"))
                        return false;
                    continue;
                }
                if (StartsWith(L"<?"))
                {
                    if (!SkipPast(L"?>"))
                        return false;
                    continue;
                }
                FlushText(sText, *aStack.back());
                if (StartsWith(L"<![CDATA["))
                {
                    // Nine is the length of "<![CDATA[". The section's contents get no reference
                    // decoding, only line-end normalising.
                    m_i += 9;
                    const size_t nEnd = m_s.find(L"]]>", m_i);
                    if (nEnd == wxString::npos)
                        return false;
                    AddCData(*aStack.back(), NormaliseLineEnds(m_s.substr(m_i, nEnd - m_i)));
                    m_i = nEnd + 3;
                    continue;
                }
                // Any other markup opened with "<!", a document type declaration included, fails
                // the parse.
                if (StartsWith(L"<!"))
                    return false;
                if (StartsWith(L"</"))
                {
                    m_i += 2;
                    wxString sName;
                    if (!ReadName(sName))
                        return false;
                    SkipBlanks();
                    // The end tag must name the innermost open element. A stack of size one holds
                    // only the root, so an end tag with nothing open fails.
                    if (m_i >= n || m_s[m_i] != L'>' || aStack.size() < 2 || aStack.back()->sName != sName)
                        return false;
                    ++m_i;
                    aStack.pop_back();
                    continue;
                }
                ++m_i;
                ParsedNode element;
                bool bEmpty = false;
                if (!ReadStartTag(element, bEmpty))
                    return false;
                aStack.back()->aChildren.push_back(std::move(element));
                if (!bEmpty)
                {
                    // Checked before the push, so no more than kMaxDepth elements are ever open at
                    // once.
                    if (aStack.size() > kMaxDepth)
                        return false;
                    aStack.push_back(&aStack.back()->aChildren.back());
                }
                continue;
            }
            if (c == L'&')
            {
                if (!ReadReference(sText))
                    return false;
                continue;
            }
            // "]]>" is not allowed in ordinary content outside a CDATA section.
            if (c == L']' && StartsWith(L"]]>"))
                return false;
            // Both "\r\n" and a lone "\r" become a single "\n".
            if (c == L'\r')
            {
                sText += L'\n';
                ++m_i;
                if (m_i < n && m_s[m_i] == L'\n')
                    ++m_i;
                continue;
            }
            sText += c;
            ++m_i;
        }
        // An element still open at the end of the input fails the parse.
        if (aStack.size() != 1)
            return false;
        // Text after the last markup is kept as a final text node.
        FlushText(sText, root);
        aOut = std::move(root.aChildren);
        return true;
    }

private:
    // compare stops at the end of the text, so a marker cut short by the end of input does not
    // match.
    bool StartsWith(const wchar_t* szPart) const { return m_s.compare(m_i, wcslen(szPart), szPart) == 0; }

    // An unterminated comment or processing instruction fails the whole parse.
    bool SkipPast(const wchar_t* szEnd)
    {
        const size_t nEnd = m_s.find(szEnd, m_i);
        if (nEnd == wxString::npos)
            return false;
        m_i = nEnd + wcslen(szEnd);
        return true;
    }

    void SkipBlanks()
    {
        while (m_i < m_s.length() && IsBlank(m_s[m_i]))
            ++m_i;
    }

    static bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r'; }

    // Returns a copy unchanged when there is no "\r", otherwise rebuilds the text with each "\r\n"
    // or "\r" turned into "\n".
    static wxString NormaliseLineEnds(const wxString& sText)
    {
        if (sText.find(L'\r') == wxString::npos)
            return sText;
        wxString sOut;
        sOut.reserve(sText.length());
        for (size_t i = 0; i < sText.length(); ++i)
        {
            if (sText[i] != L'\r')
                sOut += sText[i];
            else
            {
                sOut += L'\n';
                if (i + 1 < sText.length() && sText[i + 1] == L'\n')
                    ++i;
            }
        }
        return sOut;
    }

    static void FlushText(wxString& sText, ParsedNode& parent)
    {
        if (sText.empty())
            return;
        ParsedNode text(ParsedNode::Kind::Text);
        // The swap hands over the characters and leaves sText empty, ready for the next run of
        // text.
        text.sText.swap(sText);
        parent.aChildren.push_back(std::move(text));
    }

    // Sections that follow each other directly are one text split by the writer around "]]>".
    static void AddCData(ParsedNode& parent, const wxString& sText)
    {
        // For example, adjacent sections holding "ab" and "cd" give one CDATA child "cd" appended
        // to "ab", that is "abcd".
        if (!parent.aChildren.empty() && parent.aChildren.back().eKind == ParsedNode::Kind::CData)
        {
            parent.aChildren.back().sText += sText;
            return;
        }
        ParsedNode cdata(ParsedNode::Kind::CData);
        cdata.sText = sText;
        parent.aChildren.push_back(std::move(cdata));
    }

    // The name runs up to the first blank or delimiter. Whether it is accepted is decided only by
    // tIsValidXMLName.
    bool ReadName(wxString& sName)
    {
        const size_t nStart = m_i;
        while (m_i < m_s.length())
        {
            const wchar_t c = m_s[m_i];
            if (IsBlank(c) || c == L'>' || c == L'/' || c == L'=' || c == L'<' || c == L'"' || c == L'\'' || c == L'&')
                break;
            ++m_i;
        }
        sName = m_s.substr(nStart, m_i - nStart);
        return tIsValidXMLName(sName);
    }

    // Reads "name attr="v" ...>" or ".../>" after the "<".
    bool ReadStartTag(ParsedNode& element, bool& bEmpty)
    {
        if (!ReadName(element.sName))
            return false;
        const size_t n = m_s.length();
        while (true)
        {
            // Remembers the position before the blanks, so that the next attribute can be required
            // to follow white space. For example, "<a x='1'y='2'>" fails here.
            const size_t nBefore = m_i;
            SkipBlanks();
            if (m_i >= n)
                return false;
            if (m_s[m_i] == L'>')
            {
                ++m_i;
                bEmpty = false;
                return true;
            }
            if (StartsWith(L"/>"))
            {
                m_i += 2;
                bEmpty = true;
                return true;
            }
            if (m_i == nBefore)
                return false; // attributes must be separated by white space
            wxString sName;
            if (!ReadName(sName))
                return false;
            // A repeated attribute name fails the parse; the list is scanned linearly.
            for (const auto& attr : element.aAttributes)
            {
                if (attr.first == sName)
                    return false;
            }
            SkipBlanks();
            if (m_i >= n || m_s[m_i] != L'=')
                return false;
            ++m_i;
            SkipBlanks();
            if (m_i >= n || (m_s[m_i] != L'"' && m_s[m_i] != L'\''))
                return false;
            const wchar_t cQuote = m_s[m_i++];
            wxString sValue;
            while (true)
            {
                if (m_i >= n)
                    return false;
                const wchar_t c = m_s[m_i];
                if (c == cQuote)
                {
                    ++m_i;
                    break;
                }
                // A raw "<" inside an attribute value fails the parse.
                if (c == L'<')
                    return false;
                if (c == L'&')
                {
                    if (!ReadReference(sValue))
                        return false;
                    continue;
                }
                // The "\r" of a "\r\n" pair is skipped, so the pair yields a single blank, not
                // two.
                if (c == L'\r' && m_i + 1 < n && m_s[m_i + 1] == L'\n')
                    ++m_i;
                sValue += (c == L'\t' || c == L'\n' || c == L'\r') ? wchar_t(L' ') : c;
                ++m_i;
            }
            element.aAttributes.emplace_back(sName, sValue);
        }
    }

    // Reads a reference at "&" and appends what it stands for.
    bool ReadReference(wxString& sOut)
    {
        // A reference's name holds no blank, "<" or "&": the search for its ";" stops there.
        const size_t n = m_s.length();
        // Looks for the ";" that ends the reference, starting just after the "&".
        size_t nSemi = m_i + 1;
        while (nSemi < n && m_s[nSemi] != L';')
        {
            const wchar_t c = m_s[nSemi];
            if (c == L'&' || c == L'<' || IsBlank(c))
                return false;
            ++nSemi;
        }
        // No ";" before the end of input, or an empty name as in "&;", fails the parse.
        if (nSemi >= n || nSemi == m_i + 1)
            return false;
        const std::wstring_view name(m_s.wx_str() + m_i + 1, nSemi - m_i - 1);
        // A nonzero result means the name is a predefined entity, and its character is appended
        // directly.
        if (const wchar_t cPredefined = tPredefinedEntityChar(name))
        {
            sOut += cPredefined;
            m_i = nSemi + 1;
            return true;
        }
        const wxString sName(name.data(), name.size());
        // The reference is rebuilt and handed to tUnescapeXMLCharacters. An unchanged result means
        // that routine did not recognise it.
        const wxString sRef = L"&" + sName + L";";
        const wxString sDecoded = tUnescapeXMLCharacters(sRef, nullptr);
        if (sDecoded != sRef)
            sOut += sDecoded;
        else
        {
            // The name is looked up last among the DTD's entities. With no DTD, or an undeclared
            // name, the parse fails. A found entity's value is appended as it is, without being
            // parsed further.
            const tcEntity* pEntity = m_pDTD && tIsValidXMLName(sName) ? m_pDTD->FindEntity(sName) : nullptr;
            if (!pEntity)
                return false;
            sOut += pEntity->GetValue();
        }
        m_i = nSemi + 1;
        return true;
    }

    const wxString& m_s;
    const tcDTD* m_pDTD;
    size_t m_i = 0;
};

// Makes the nodes of a parsed node, declaring what the DTD lacks. Null when a node could not be
// allocated (the nodes made so far are deleted).
tcNode* BuildNode(tcDocument* pDoc, const ParsedNode& parsed, tcElement* pParentElement)
{
    switch (parsed.eKind)
    {
    case ParsedNode::Kind::Text:
    case ParsedNode::Kind::CData:
        // Text under an element whose declaration allows no character data makes the DTD allow it.
        if (pParentElement && !pParentElement->AllowsPCDATA())
            tEnsureElementAllowsPCDATA(pDoc, pParentElement);
        if (parsed.eKind == ParsedNode::Kind::Text)
            return pDoc->AllocateTextNode(parsed.sText);
        return pDoc->AllocateCDataNode(parsed.sText);
    case ParsedNode::Kind::Element:
        break;
    }
    // The element is declared under its parent when the DTD lacks it.
    tcElement* pElement = tEnsureElementExists(pDoc, parsed.sName, pParentElement, false, CHILD_ZEROORMORE);
    tcNode* pNode = pElement ? pDoc->AllocateElement(pElement, true, false) : nullptr;
    if (!pNode)
        return nullptr;
    for (const auto& attr : parsed.aAttributes)
    {
        // Each attribute the DTD lacks is declared as an implied CDATA attribute, and the value is
        // then set on the node.
        tcAttribute* pAttr = tCreateAttribute(pDoc, pElement, attr.first, ATTRDEF_IMPLIED, ATTR_CDATA, false, 0);
        if (pAttr)
            pNode->SetAttributeS(pAttr, attr.second);
    }
    for (const ParsedNode& child : parsed.aChildren)
    {
        tcNode* pChild = BuildNode(pDoc, child, pElement);
        // A child that was built but could not be attached is not part of the node's tree, so it
        // is deleted separately before the node itself.
        if (!pChild || !pNode->AddChildLast(pChild))
        {
            if (pChild)
                pDoc->DeleteTreeFromMem(pChild);
            pDoc->DeleteTreeFromMem(pNode);
            return nullptr;
        }
    }
    return pNode;
}
} // namespace

wxString tcNode::GenerateXML(bool bEscape, bool bCDATASections) const
{
    wxString sOut;
    AppendTree(this, true, sOut, bEscape, bCDATASections);
    return sOut;
}

wxString tcNode::GenerateXMLChildren(bool bEscape, bool bCDATASections) const
{
    wxString sOut;
    AppendTree(this, false, sOut, bEscape, bCDATASections);
    return sOut;
}

// The outer flush setting is saved and restored, on exceptions too, so nested or repeated calls on
// one thread each see their own limit and function.
void tStreamXMLChildren(const tcNode* pNode, bool bEscape, bool bCDATASections, wxString& sOut, size_t nFlushAt,
                        const std::function<void(wxString&)>& fnFlush)
{
    if (!pNode)
        return;
    const tsFlush flush{nFlushAt, &fnFlush};
    const tsFlush* pOuter = t_pFlush;
    t_pFlush = &flush;
    try
    {
        AppendTree(pNode, false, sOut, bEscape, bCDATASections);
    }
    catch (...)
    {
        t_pFlush = pOuter;
        throw;
    }
    t_pFlush = pOuter;
}

// This recurses through the tree. An element child always writes at least its tag. A node without
// an element counts only when something below it writes.
bool tWritesXMLChildren(const tcNode* pNode, bool bCDATASections)
{
    if (!pNode)
        return false;
    for (const tcNode* pChild : pNode->GetChildren())
    {
        if (pChild->GetClassType() == NODE_TEXTNODE || pChild->GetClassType() == NODE_CDATA ||
            pChild->GetClassType() == NODE_ERROR)
        {
            if (WritesSomething(pChild, bCDATASections))
                return true;
        }
        else if (pChild->GetElement() || tWritesXMLChildren(pChild, bCDATASections))
            return true;
    }
    return false;
}

// The text is parsed into ParsedNode values first, so a parse failure returns before the node or
// the DTD is touched. The old children are replaced only once every new subtree has been built.
bool tcNode::ParseXML(const wxString& sXML, tcDocument* pDoc, int, int)
{
    // The node's own document comes first, and pDoc is used only for a node not yet in a document.
    tcDocument* pOwner = GetDoc() ? GetDoc() : pDoc;
    if (!pOwner || !IsElementNode())
        return false;
    std::vector<ParsedNode> aParsed;
    FragmentParser parser(sXML, pOwner->GetDTD());
    if (!parser.Parse(aParsed))
        return false;

    std::vector<tcNode*> apNew;
    apNew.reserve(aParsed.size());
    for (const ParsedNode& parsed : aParsed)
    {
        tcNode* pNew = BuildNode(pOwner, parsed, GetElement());
        if (!pNew)
        {
            for (tcNode* pMade : apNew)
                pOwner->DeleteTreeFromMem(pMade);
            return false;
        }
        apNew.push_back(pNew);
    }
    while (GetNumChildren() > 0)
    {
        // Children are removed from the last index down. Each is freed through its document when
        // it has one, and with delete otherwise.
        tcNode* pOld = RemoveChildByIndex(GetNumChildren() - 1);
        if (pOld && pOld->GetDoc())
            pOld->GetDoc()->DeleteTreeFromMem(pOld);
        else
            delete pOld;
    }
    for (tcNode* pNew : apNew)
        AddChildLast(pNew);
    return true;
}

// Only the escaping is applied; the CDATA-sections flag does not matter for plain text.
wxString tcText::GenerateXML(bool bEscape, bool) const
{
    if (!bEscape)
        return m_sText;
    wxString sOut;
    tAppendXMLText(sOut, m_sText);
    return sOut;
}

// Accepts a single text run or nothing at all, with references decoded. For example, "a&amp;b"
// sets "a&b", "" clears the text, and "<b/>" fails.
bool tcText::ParseXML(const wxString& sXML, tcDocument* pDoc, int, int)
{
    const tcDocument* pOwner = GetDoc() ? GetDoc() : pDoc;
    std::vector<ParsedNode> aParsed;
    FragmentParser parser(sXML, pOwner ? pOwner->GetDTD() : nullptr);
    if (!parser.Parse(aParsed) || aParsed.size() > 1 ||
        (aParsed.size() == 1 && aParsed[0].eKind != ParsedNode::Kind::Text))
        return false;
    m_sText = aParsed.empty() ? wxString() : aParsed[0].sText;
    return true;
}

wxString tcCDATA::GenerateXML(bool bEscape, bool bCDATASections) const
{
    wxString sOut;
    AppendCDATA(m_sText, sOut, bEscape, bCDATASections);
    return sOut;
}

// The text is stored as given, with no parsing, decoding or line-end normalising.
bool tcCDATA::ParseXML(const wxString& sXML, tcDocument*, int, int)
{
    m_sText = sXML;
    return true;
}

// Error text is written as character data, escaped when asked, and never as markup.
wxString tcErrorNode::GenerateXML(bool bEscape, bool) const
{
    return bEscape ? tEscapeXMLCharacters_PCDATA(m_sText) : m_sText;
}
