/*
 * Paints the chat background through the chat text object, fetching the three pictures anew on
 * each call.
 */
#include "mahjong/MahjongChatBox.h"

#include "engine/core/ResourceRecord.h"
#include "frame_ui/chat/ChatText.h"

namespace
{

constexpr const char* TOP_PICTURE = "SystemChatBox1";
constexpr const char* MIDDLE_PICTURE = "SystemChatBox2";
constexpr const char* BOTTOM_PICTURE = "SystemChatBox3";

} // namespace

CMahjongChatBox::~CMahjongChatBox() = default;

void CMahjongChatBox::DrawBackground(i32 nWidth, i32 nHeight)
{
    CChatText* pText = GetChatText();
    if (pText == nullptr)
        return;
    const engine::ResourceRecord top = FindResource(TOP_PICTURE, 0);
    const engine::ResourceRecord middle = FindResource(MIDDLE_PICTURE, 0);
    const engine::ResourceRecord bottom = FindResource(BOTTOM_PICTURE, 0);
    pText->DrawBar(top, 0, 0, nWidth, top.height);
    // A middle picture of no height would never reach the bottom: then none is drawn.
    if (middle.height > 0)
        for (i32 y = top.height; y < nHeight - bottom.height; y += middle.height)
            pText->DrawBar(middle, 0, y, nWidth, middle.height);
    // Drawn last, over any overhang of the middle. With heights 20, 50 and 30 in a box of 210,
    // middles start at 20, 70, 120 and 170; the last passes 180, where the bottom begins.
    pText->DrawBar(bottom, 0, nHeight - bottom.height, nWidth, bottom.height);
}
