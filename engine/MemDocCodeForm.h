#pragma once

#include <wx/string.h>

#include <vector>

class tcAttribute;
class tcNode;

// Inside the program a memory's segs hold inline codes as projects do (bpt, ept and it with the
// id and ctype of XLIFF, a line break as a ph holding "<newline>"), so that a suggestion's markup
// goes into a target as it stands. TMX 1.4 has other attributes for them, and no such pseudo-code.
//
// CTMXCodeForm puts every code under pRoot into the TMX form while it lives and restores the
// program's form when it goes: bpt and ept carry "i" (from their id), it carries pos "begin" or
// "end", ctype becomes type (but on ept and ut, which TMX gives none), id and ctype go (TMX has no
// place for the id of an it or a ph), and a ph holding "<newline>" or "<carriagereturn>" holds the
// line break itself; the root drops xml:space, which the TMX DTD does not declare (the memory
// reader keeps line feeds and tabs in segs whatever xml:space says). Attribute kinds it needs are
// declared on the document. Only attribute values and text of existing nodes change, so node
// pointers stay valid; the caller keeps others from reading the nodes meanwhile. Main thread only.
class CTMXCodeForm
{
public:
    explicit CTMXCodeForm(tcNode* pRoot);
    ~CTMXCodeForm();
    CTMXCodeForm(const CTMXCodeForm&) = delete;
    CTMXCodeForm& operator=(const CTMXCodeForm&) = delete;

private:
    struct SAttribute
    {
        tcNode* pNode;
        const tcAttribute* pAttr;
        bool bHad;
        wxString sValue;
    };
    struct SText
    {
        tcNode* pNode; // a tcText or tcCDATA
        wxString sValue;
    };
    void Convert(tcNode* pNode, int& nNextI);
    void DropUndeclared(tcNode* pNode);
    void Set(tcNode* pNode, const wchar_t* szName, const wxString& sValue);
    void Remove(tcNode* pNode, const wchar_t* szName);
    void SetText(tcNode* pText, const wxString& sValue);

    std::vector<SAttribute> m_aAttributes;
    std::vector<SText> m_aTexts;
};

// For a seg just read from a file: a ph holding only a line feed or a carriage return holds the
// program's "<newline>" or "<carriagereturn>" again. The attributes stay as the file has them (a
// project gives a code from a memory the id of the code it stands for when it is saved).
void tCodesToProgramForm(tcNode* pSeg);
