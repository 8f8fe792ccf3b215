#include "engine/PairIdentity.h"

#include "engine/CodeIdentity.h"
#include "engine/InlineCodes.h"
#include "engine/InlineMarkup.h"
#include "varnak/include/tDTDHelpers.h"
#include "varnak/include/tXMLText.h"
#include "varnak/include/tcDTD.h"
#include "varnak/include/tcDocument.h"
#include "varnak/include/tcNode.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Attributes that number one occurrence of a code or element, not what it is.
bool IsOccurrenceId(const wxString& sName)
{
    return sName == L"id" || sName == L"i" || sName == L"x" || sName == L"rid" || sName == L"xid";
}

bool IsBlank(wxUniChar c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r';
}

const wchar_t* SideName(teCodeSide eSide)
{
    return eSide == teCodeSide::Open ? L"open" : eSide == teCodeSide::Close ? L"close" : L"";
}

// Writes a text's identity, or with bLayout only its codes, each after the number of characters of
// text before it. Codes are told apart by their identity (CodeIdentity.h): the identity of a pair
// compares kind, side, pairing and native markup (a sub-flow's text included, since a memory's seg
// holds it); a layout kind, side and pairing only, so that a peer's "<b0>" is the page's "<b>". A
// code that stands for a wrap of the source is a blank to both.
class CIdentityWriter
{
public:
    explicit CIdentityWriter(bool bLayout) : m_bLayout(bLayout) {}

    wxString Write(const tcNode* pContent)
    {
        // The pairs are numbered over the whole text before anything is written.
        CollectCodes(pContent);
        tNumberPairs(m_aCodes);
        Children(pContent);
        FlushText();
        return m_sOut;
    }

private:
    void CollectCodes(const tcNode* pNode)
    {
        for (const tcNode* pChild : pNode->GetChildren())
        {
            if (tIsInlineCode(pChild))
            {
                SCodeIdentity code = tCodeIdentity(pChild);
                if (!code.bWrap)
                    m_aCodes.push_back(std::move(code));
            }
            else if (pChild->IsElementNode())
                CollectCodes(pChild);
        }
    }

    void Children(const tcNode* pNode)
    {
        for (const tcNode* pChild : pNode->GetChildren())
        {
            if (pChild->IsClass(NODE_TEXTNODE))
                Text(static_cast<const tcText*>(pChild)->GetText());
            else if (pChild->IsClass(NODE_CDATA))
                Text(static_cast<const tcCDATA*>(pChild)->GetText());
            else if (tIsInlineCode(pChild))
                Code(pChild);
            else if (pChild->IsElementNode())
                Element(pChild);
            else if (!m_bLayout)
            {
                // Comments and processing instructions count as they stand.
                FlushText();
                m_sOut += pChild->GenerateXML(true, true);
            }
        }
    }

    // In the sentence a blank counts only between two characters, and a run of them (codes within
    // it or not) as one, written before the character that ends the run: texts that differ only in
    // their blanks are one text.
    void Text(const wxString& sText)
    {
        for (const wxUniChar c : sText)
        {
            if (IsBlank(c))
            {
                m_bBlank = true;
                continue;
            }
            if (m_bLayout)
                ++m_nChars;
            else
            {
                if (m_bBlank && m_bText)
                    m_sText += L' ';
                m_sText += c;
            }
            m_bBlank = false;
            m_bText = true;
        }
    }

    void FlushText()
    {
        if (m_sText.empty())
            return;
        tAppendXMLText(m_sOut, m_sText);
        m_sText.clear();
    }

    void Code(const tcNode* pNode)
    {
        const SCodeIdentity identity = tCodeIdentity(pNode);
        if (identity.bWrap)
        {
            m_bBlank = true;
            return;
        }
        const SCodeIdentity& code = m_aCodes[m_nCode++];
        FlushText();
        if (m_bLayout)
            m_sOut << L'@' << static_cast<unsigned long>(m_nChars);
        m_sOut << L"<" << code.sKind;
        if (code.eSide != teCodeSide::Alone)
            m_sOut << L" side=\"" << SideName(code.eSide) << L"\"";
        if (!code.sPair.empty())
            m_sOut << L" n=\"" << code.sPair << L"\"";
        if (m_bLayout)
            m_sOut << L"/>";
        else
        {
            m_sOut << L">";
            tAppendXMLText(m_sOut, tIsNativeCode(pNode) ? tCodeText(pNode) : wxString());
            m_sOut << L"</" << code.sKind << L">";
        }
        // A line break reads as a blank of the sentence.
        if (tIsLineBreakMarkup(std::wstring_view(code.sNative.wx_str(), code.sNative.length())))
            m_bBlank = true;
    }

    // Other elements hold text: they count with their name and their other attributes in any order
    // in the identity, and not at all in a layout.
    void Element(const tcNode* pElement)
    {
        if (m_bLayout)
        {
            Children(pElement);
            return;
        }
        FlushText();
        std::vector<std::pair<wxString, wxString>> aAttributes;
        for (int i = 0; i < pElement->GetNumAttributes(); ++i)
        {
            const tcAttribute* pAttr = pElement->GetAttributeDescriptor(i);
            if (!pAttr || !pElement->HasAttributeValue(pAttr) || IsOccurrenceId(pAttr->GetName()))
                continue;
            aAttributes.emplace_back(pAttr->GetName() == L"ctype" ? wxString(L"type") : pAttr->GetName(),
                                     pElement->GetAttributeS(pAttr));
        }
        std::sort(aAttributes.begin(), aAttributes.end());
        m_sOut << L"<" << pElement->GetElementName();
        for (const auto& [sName, sValue] : aAttributes)
        {
            m_sOut << L" " << sName << L"=\"";
            tAppendXMLAttributeValue(m_sOut, sValue);
            m_sOut << L"\"";
        }
        m_sOut << L">";
        Children(pElement);
        FlushText();
        m_sOut << L"</" << pElement->GetElementName() << L">";
    }

    const bool m_bLayout;
    wxString m_sOut;
    wxString m_sText;
    // A blank waits for the next character of text; m_bText: the text has had one.
    bool m_bBlank = false;
    bool m_bText = false;
    // Characters of text so far, blanks left out (layout only).
    size_t m_nChars = 0;
    // The text's codes in order, pairs numbered, and the next one to write.
    std::vector<SCodeIdentity> m_aCodes;
    size_t m_nCode = 0;
};

// A scratch document per thread holds the texts read for identities given as XML.
class CScratch
{
public:
    CScratch()
    {
        m_doc.CreateDoc("identity");
        m_pKind = tEnsureElementExists(&m_doc, "seg", nullptr, false, CHILD_ZEROORMORE);
    }

    // Reads sXML into a new node; null for markup that is not well-formed. The caller frees the
    // node with Free.
    tcNode* Read(const wxString& sXML)
    {
        tcNode* pNode = m_doc.AllocateElement(m_pKind);
        if (pNode && pNode->ParseXML(sXML, &m_doc))
            return pNode;
        Free(pNode);
        return nullptr;
    }

    void Free(tcNode* pNode)
    {
        if (pNode)
            m_doc.DeleteTreeFromMem(pNode);
    }

private:
    tcDocument m_doc;
    tcElement* m_pKind = nullptr;
};

CScratch& Scratch()
{
    thread_local CScratch scratch;
    return scratch;
}

// What fn gives for sXML read as content, or fnBroken for markup that is not well-formed.
template <typename Fn, typename FnBroken> wxString OfXML(const wxString& sXML, Fn fn, FnBroken fnBroken)
{
    tcNode* pNode = Scratch().Read(sXML);
    if (!pNode)
        return fnBroken();
    wxString sResult = fn(pNode);
    Scratch().Free(pNode);
    return sResult;
}
} // namespace

wxString tPairIdentity(const tcNode* pContent)
{
    return pContent ? CIdentityWriter(false).Write(pContent) : wxString();
}

wxString tCodeLayout(const tcNode* pContent)
{
    return pContent ? CIdentityWriter(true).Write(pContent) : wxString();
}

wxString tPairIdentity(const wxString& sXML)
{
    // Markup that is not well-formed is text, as a seg keeps it.
    return OfXML(
        sXML, [](const tcNode* pNode) { return tPairIdentity(pNode); },
        [&sXML]
        {
            wxString s;
            tAppendXMLText(s, sXML);
            return s;
        });
}

wxString tCodeLayout(const wxString& sXML)
{
    // Markup that is not well-formed holds no codes any well-formed text holds.
    return OfXML(
        sXML, [](const tcNode* pNode) { return tCodeLayout(pNode); }, [] { return wxString(L"@?"); });
}

namespace
{
// Replaces the wrap codes below pNode (codes' own content left alone) by blanks; true when any was.
bool ReplaceWraps(tcDocument* pDoc, tcNode* pNode)
{
    bool bReplaced = false;
    for (int i = 0; i < pNode->GetNumChildren(); ++i)
    {
        tcNode* pChild = pNode->GetChild(i);
        if (!pChild->IsElementNode())
            continue;
        if (!tIsInlineCode(pChild))
            bReplaced = ReplaceWraps(pDoc, pChild) || bReplaced;
        else if (tCodeIdentity(pChild).bWrap)
        {
            tcNode* pBlank = pDoc->AllocateTextNode(L" ");
            if (!pBlank || !pNode->ReplaceChild(pChild, pBlank))
            {
                if (pBlank)
                    pDoc->DeleteTreeFromMem(pBlank);
                continue;
            }
            pDoc->DeleteTreeFromMem(pChild);
            bReplaced = true;
        }
    }
    return bReplaced;
}
} // namespace

wxString tWrapsAsBlanks(const wxString& sXML)
{
    if (sXML.find(L'<') == wxString::npos)
        return sXML;
    return OfXML(
        sXML,
        [&sXML](tcNode* pNode)
        { return ReplaceWraps(pNode->GetDoc(), pNode) ? pNode->GenerateXMLChildren(true, true) : sXML; },
        [&sXML] { return sXML; });
}

wxString tPairTextKey(const wxString& sXML)
{
    wxString sKey;
    for (const wxString& sRun : TextOutsideCodes(sXML))
        for (const wxUniChar c : sRun)
            if (!std::iswspace(static_cast<wint_t>(c.GetValue())))
                sKey += c;
    return sKey;
}
