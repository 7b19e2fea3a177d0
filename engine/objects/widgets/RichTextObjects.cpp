/*
 * Lets a rich-text box measure, place, show and hide an embedded object through one set of
 * functions. Each one tries a cast to ObjectHolder and, if that succeeds, leaves the work to the
 * holder; otherwise it works on the node itself.
 */
#include "engine/objects/widgets/RichTextObjects.h"

#include "engine/objects/EngineNode.h"
#include "engine/objects/widgets/ObjectHolder.h"

namespace engine
{

i32 EmbeddedWidth(const EngineNode& object)
{
    if (const auto* pHolder = dynamic_cast<const ObjectHolder*>(&object))
    {
        return pHolder->GetWidthInt();
    }
    // The cast drops the fraction, so a width of 20.7 counts as 20.
    return static_cast<i32>(object.GetWidth());
}

i32 EmbeddedHeight(const EngineNode& object)
{
    if (const auto* pHolder = dynamic_cast<const ObjectHolder*>(&object))
    {
        return pHolder->GetHeightInt();
    }
    return static_cast<i32>(object.GetHeight());
}

void SetEmbeddedRect(EngineNode& object, const Rect& rect)
{
    if (auto* pHolder = dynamic_cast<ObjectHolder*>(&object))
    {
        pHolder->SetRect(rect);
        return;
    }
    object.SetRect(rect);
    // Plain nodes are invalidated here after a change; the holder branch makes no such call.
    object.Invalidate();
}

void ShowEmbedded(EngineNode& object)
{
    if (auto* pHolder = dynamic_cast<ObjectHolder*>(&object))
    {
        pHolder->ShowObject();
        return;
    }
    object.Show();
    object.Invalidate();
}

void HideEmbedded(EngineNode& object)
{
    if (auto* pHolder = dynamic_cast<ObjectHolder*>(&object))
    {
        pHolder->HideObject();
        return;
    }
    object.Hide();
    object.Invalidate();
}

} // namespace engine
