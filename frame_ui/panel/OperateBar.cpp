/*
 * Places up to three controls side by side on the bar's picture. SetControls only stores the
 * pointers and nothing moves until Layout runs, so a new set of controls or a changed bar size
 * needs another Layout call.
 */
#include "frame_ui/panel/OperateBar.h"

#include "engine/core/GameCore.h"
#include "engine/core/ModuleCommands.h"
#include "engine/core/ModuleIds.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/LinkFlags.h"
#include "platform/frame/FrameObjectNames.h"

void COperateBar::Create()
{
    SetName(FRAME_NAME_OPERATE_BAR);
    const engine::ResourceRecord picture = FindResource(PICTURE_NAME, 0);
    if (picture.image == nullptr)
    {
        if (engine::GameCore* pCore = GetCore())
            (void)pCore->SendEvent(engine::MODULE_ID_ERROR, engine::MC_ERR_MODULE_CRASH, 0, 0);
        return;
    }
    SetBody(CreateImage(picture), engine::LINK_STANDARD);
    Show();
    Layout();
}

void COperateBar::SetControls(engine::EngineNode* pFirst, engine::EngineNode* pSecond,
                              engine::EngineNode* pThird)
{
    m_controls = {pFirst, pSecond, pThird};
}

void COperateBar::Layout()
{
    engine::EngineNode* pFirst = m_controls[0];
    if (pFirst == nullptr)
        return;
    const i32 w = static_cast<i32>(pFirst->GetWidth());
    // Three controls leave four gaps. With a bar 200 wide and controls 40 wide the gap is (200 -
    // 120) * 0.25 = 20, which puts the centres 40, 100 and 160 to the right of the left edge.
    const i32 nGap = static_cast<i32>((GetWidth() - 3.0 * pFirst->GetWidth()) * 0.25);
    const double fLeft = GetLeft();
    const double fY = GetY() - CONTROL_RISE;
    for (std::size_t i = 0; i < m_controls.size(); ++i)
    {
        // A game may fill fewer than three; a missing one is skipped, the others keep their place.
        engine::EngineNode* pControl = m_controls[i];
        if (pControl == nullptr)
            continue;
        const double n = static_cast<double>(i);
        pControl->MoveTo(fLeft + (n + 1.0) * nGap + (n + 0.5) * w, fY);
        pControl->Invalidate();
    }
}
