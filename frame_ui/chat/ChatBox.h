#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/core/Rect.h"
#include "engine/objects/Control.h"
#include "host/Types.h"

#include <string_view>

class CChatText;
class CEmotePanel;

// The chat area of the side panel: the chat text over a background of two skin pictures, and
// the emote panel that the system bar's emote button opens above the input bar. It writes no
// chat itself: the side panel appends finished markup.
class CChatBox : public engine::Control
{
public:
    // From the emote panel: the panel lost the keyboard focus (p2 = the input state).
    enum Command : u32
    {
        CMD_CHATBOX_EMOTE = 80001000
    };

    static constexpr const char* EMOTE_BUTTON_NAME = "系统栏表情按钮";
    static constexpr u32 CHAT_OPTIONS = 0x40F;
    static constexpr i32 CHAT_CREATION_VALUE = 0x200;
    static constexpr i32 CREATE_MAX_FONT_SIZE = 30;
    // While a line is appended size tags may ask this much; afterwards the limit stays lower.
    static constexpr i32 LINE_MAX_FONT_SIZE = 3000;
    static constexpr i32 LATER_MAX_FONT_SIZE = 300;
    static constexpr i32 LINE_SPACING = 5;
    static constexpr i32 EMOTE_COLUMNS = 10;
    static constexpr i32 EMOTE_ROWS = 8;
    static constexpr i32 EMOTE_CELL = 32;
    static constexpr i32 EMOTE_MARGIN = 2;
    static constexpr double EMOTE_PANEL_Z = 10000.0;
    static constexpr i32 EMOTE_PANEL_RIGHT_INSET = 50;

    ~CChatBox() override;

    void Create() override;
    int OnEvent(const engine::EngineEvent& event) override;

    void Layout() override;
    virtual void ToggleEmotePanel();
    virtual void LoadEmoteIndex();
    virtual void PlaceEmotePanel();
    virtual void Clear();
    virtual void AppendRaw(std::string_view markup);
    // As AppendRaw, with links on while the line is added and size tags up to 3000.
    virtual void AppendLine(std::string_view markup);
    // The markup added as it stands: in the style the text has, without scrolling.
    virtual void AddText(std::string_view markup);

    [[nodiscard]] CChatText* GetChatText() const { return m_pChatText; }
    [[nodiscard]] CEmotePanel* GetEmotePanel() const { return m_pEmotePanel; }

protected:
    // Where the emote panel goes: the side panel's rectangle in the window (the layout rectangle
    // of the stage's side panel, else the whole screen) and the input bar's height (its picture's).
    [[nodiscard]] virtual engine::Rect GetSidePanelRect();
    [[nodiscard]] virtual i32 GetInputBarHeight();
    // The chat text's background at the box's size: the top picture, then its row picture
    // repeated down to the bottom.
    virtual void DrawBackground(i32 nWidth, i32 nHeight);

private:
    void ShowEmotePanel();

    // Registered objects of this box, kept while it lives; they go with the object tree.
    CChatText* m_pChatText = nullptr;
    CEmotePanel* m_pEmotePanel = nullptr;
};
