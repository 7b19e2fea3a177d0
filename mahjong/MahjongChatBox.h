#pragma once

#include "frame_ui/chat/ChatBox.h"

// The chat box of the mahjong side panel: the frame's box on a background of three pictures, a
// top, a middle repeated down the box and a bottom on the box's lower edge.
class CMahjongChatBox : public CChatBox
{
public:
    ~CMahjongChatBox() override;

protected:
    void DrawBackground(i32 nWidth, i32 nHeight) override;
};
