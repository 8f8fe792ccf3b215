#pragma once

#include "varnak/include/tcDTD.h"
#include "varnak/include/tcNode.h"

#include <vector>

// Small look-ups the project file's save and open passes share.

// Whether pNode is an element named szName (text, CDATA and comments are none).
inline bool tIsElementNamed(const tcNode* pNode, const wchar_t* szName)
{
    return pNode->GetElement() && pNode->GetElement()->GetName() == szName;
}

// Appends the trans-units below pNode, in document order; a unit's own children are not searched.
inline void tCollectTransUnits(tcNode* pNode, std::vector<tcNode*>& apUnits)
{
    for (tcNode* pChild : pNode->GetChildren())
    {
        if (tIsElementNamed(pChild, L"trans-unit"))
            apUnits.push_back(pChild);
        else if (pChild->GetElement())
            tCollectTransUnits(pChild, apUnits);
    }
}
