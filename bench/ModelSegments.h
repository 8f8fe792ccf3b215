#pragma once

#include "engine/VRProjectModel.h"

#include <vector>

class tcNode;

// The segments a project model offers over all its files, as the project page counts them. Header
// only.
inline int CountModelSegments(VRProjectModel& model)
{
    int nSegments = 0;
    for (tcNode* pFile : model.GetFileNodes())
    {
        std::vector<tcNode*> apSegments;
        model.CollectFileSegments(pFile, false, apSegments);
        nSegments += static_cast<int>(apSegments.size());
    }
    return nSegments;
}
