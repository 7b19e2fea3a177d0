/*
 * Handles the mouse for one link: a click posts a copy of the address to the owning box, and
 * entering or leaving shows or hides an optional picture. Init supplies the address, the owner id
 * and the picture. Picture and owner are kept by id and looked up at each use, so either may be
 * gone by then.
 */
#include "engine/objects/widgets/LinkElement.h"

#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/TweenActions.h"
#include "engine/objects/widgets/ObjectHolder.h"
#include "engine/objects/widgets/RichText.h"
#include "engine/objects/widgets/WidgetCursor.h"

#include <cstring>

namespace engine
{

LinkElement::~LinkElement()
{
    if (ObjectModule* pModule = GetNodeObjectModule(); pModule != nullptr && m_nHoverPictureId != 0)
    {
        // The picture is an object of its own, so it is removed explicitly with the link.
        pModule->RemoveObject(m_nHoverPictureId);
    }
}

ImagePrimitive* LinkElement::GetHoverPicture() const
{
    return FindChild<ImagePrimitive>(m_nHoverPictureId);
}

void LinkElement::Init(std::string_view url, std::string_view pictureName, u32 nOwnerId)
{
    m_url = url;
    m_nOwnerId = nOwnerId;
    if (pictureName.empty())
    {
        return;
    }
    if (ImagePrimitive* pPicture = CreateImage(FindResource(pictureName, 0)))
    {
        pPicture->Hide();
        // Stays 0 when no picture could be made, and the destructor then has nothing to remove.
        m_nHoverPictureId = pPicture->GetId();
    }
}

void LinkElement::Click(i32 /*x*/, i32 /*y*/)
{
    ObjectModule* pModule = GetObjectModule();
    if (m_url.empty() || pModule == nullptr)
    {
        return;
    }
    // A copy: the box may drop the line, and this link with it, before the click arrives.
    u8* pCopy = pModule->NewEventBlock(m_url.size() + 1);
    // The extra byte is the terminating zero: a 3-character address copies 4 bytes.
    std::memcpy(pCopy, m_url.c_str(), m_url.size() + 1);
    PostEvent(
        MakeEngineEvent(m_nOwnerId, ObjectHolder::CMD_HOLDER_CLICKED, reinterpret_cast<uintptr_t>(pCopy)));
}

void LinkElement::Enter(i32 /*x*/, i32 /*y*/)
{
    ImagePrimitive* pPicture = GetHoverPicture();
    const auto* pBox = FindChild<const RichText>(m_nOwnerId);
    if (pPicture == nullptr || pBox == nullptr || pBox->GetTextCanvas() == nullptr)
    {
        return;
    }
    const TextPrimitive& canvas = *pBox->GetTextCanvas();
    pPicture->SetZ(GetZAbove() + 1.0);
    // Made transparent before it is shown, so it does not flash at full strength before the fade.
    pPicture->SetAlpha(0.0);
    pPicture->Show();
    pPicture->MoveTo(canvas.GetX(), canvas.GetY());
    pPicture->Invalidate();
    // Stops a fade left from an earlier visit, which would otherwise run alongside the new one.
    // From 0.0 to 1.0 in steps of 0.1 takes about ten steps.
    CancelObjectActions(pPicture->GetId());
    StartFade(pPicture, HOVER_FADE_STEP, 1.0, MIN_ACTION_TIME, nullptr);
}

void LinkElement::Leave(i32 /*x*/, i32 /*y*/)
{
    if (ImagePrimitive* pPicture = GetHoverPicture())
    {
        // A running fade is not cancelled here; the next Enter does that.
        pPicture->Hide();
        pPicture->Invalidate();
    }
}

void LinkElement::ShowHandCursor(i32 /*x*/, i32 /*y*/)
{
    RequestCursor(*this, WidgetCursor::Hand);
}

} // namespace engine
