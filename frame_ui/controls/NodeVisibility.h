#pragma once

#include "engine/objects/EngineNode.h"

// Shows or hides a screen part that may be absent, and marks its area for repainting.
inline void ShowAndInvalidate(engine::EngineNode* pNode)
{
    if (pNode == nullptr)
        return;
    pNode->Show();
    pNode->Invalidate();
}

inline void HideAndInvalidate(engine::EngineNode* pNode)
{
    if (pNode == nullptr)
        return;
    pNode->Hide();
    pNode->Invalidate();
}

inline void SetShownAndInvalidate(engine::EngineNode* pNode, bool bShown)
{
    if (bShown)
        ShowAndInvalidate(pNode);
    else
        HideAndInvalidate(pNode);
}
