#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/objects/widgets/InfoBox.h"
#include "host/Types.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CGameFrameApp;

namespace engine
{
class Button;
class TextPrimitive;
} // namespace engine

// The safe-box dialogs' common ground: a named box on the skin's message template with a small
// title, one content canvas inside the client area, captioned buttons and a close sprite, the
// family's message boxes and wait texts. A dialog is built once by its Show operation, then
// only shown, hidden and refreshed.
class CTemplateDialog : public engine::InfoBox
{
public:
    static constexpr const char* TEMPLATE_PICTURE = "系统信息框模板";
    static constexpr const char* BUTTON_PICTURE = "系统通知框_按钮";
    static constexpr const char* CLOSE_PICTURE = "系统信息框_关闭";
    static constexpr i32 SMALL_FONT_SIZE = 12;
    static constexpr i32 NORMAL_WEIGHT = 400;
    static constexpr i32 LINE_SPACING = 4;
    static constexpr u32 TEXT_KEY = 0xFF00FF;
    static constexpr u32 RULE_COLOR = 0x64A08C;
    static constexpr u32 CAPTION_COLOR = 0x2E23;
    static constexpr double PART_Z = 0.02;
    static constexpr i32 TITLE_LEFT = 5;
    static constexpr i32 TITLE_TOP = 6;
    static constexpr i32 CLOSE_INSET = 7;
    static constexpr int MESSAGE_COUNTDOWN = 10;
    static constexpr u32 MESSAGE_STYLE = 0x30;
    static constexpr u32 CONFIRM_STYLE = 0x35;
    static constexpr const char* MESSAGE_EMOTE = "qvf打牌";
    static constexpr i32 OK_CANCEL_GAP = 12;

    ~CTemplateDialog() override;
    void DrawTitle() override;

    // Hides the dialog; it stays registered for its next opening.
    virtual void Close();

    // The content canvas; null before the dialog is built.
    [[nodiscard]] engine::TextPrimitive* GetCanvas() const;
    [[nodiscard]] engine::Button* GetCloseSprite() const;
    // A dialog's button by its caption; null when none has it.
    [[nodiscard]] engine::Button* FindButton(std::string_view caption) const;

protected:
    // Names the box, frames it at the requested size and sets the title.
    void Build(std::string_view name, std::string_view title, i32 nWidth, i32 nHeight);
    // A canvas of the client area's size changed by the amounts, centred on it; with black text
    // unless the dialog sets its colours itself.
    engine::TextPrimitive* CreateContentCanvas(i32 nWidthChange, i32 nHeightChange, bool bBlackText);
    // A button sending the code to the dialog, above it, linked to the canvas; captioned unless
    // the caption is empty.
    engine::Button* CreateButton(std::string_view picture, std::string_view caption, u32 nCode, double x,
                                 double y);
    // "确定" and "取消" 24 pixels apart around the canvas's middle, on the line y.
    void CreateOkCancelRow(u32 nOkCode, u32 nCancelCode, double y);
    // The line num / den of the way down the client area, moved by the shift, on the screen.
    [[nodiscard]] double ClientLineY(i32 nNumerator, i32 nDenominator, i32 nShift);
    // At the box's top right, linked to the box.
    void CreateCloseSprite(u32 nCode);
    // The family's message: OK only (the countdown presses it) unless the style says otherwise.
    void ShowMessage(std::string_view text, const engine::EngineEvent* pOkEvent = nullptr,
                     u32 nStyle = MESSAGE_STYLE);
    [[nodiscard]] engine::EngineEvent EventToSelf(u32 nCode) const
    {
        return engine::MakeEngineEvent(GetId(), nCode);
    }
    // Hands {0, code, 0, 0} to the named object's handler at once; false when it is not there.
    bool SendToNamed(std::string_view name, u32 nCode) const;

    [[nodiscard]] static CGameFrameApp* GetApp();

private:
    u32 m_nCanvasId = 0;
    u32 m_nCloseId = 0;
    // {caption, id} of the captioned buttons.
    std::vector<std::pair<std::string, u32>> m_buttons;
};

// The family's message box at the screen's centre: the countdown of 10 seconds, the emote
// "qvf打牌", OK only (the countdown presses it) unless the style says otherwise.
void ShowSafeBoxMessage(std::string_view text, const engine::EngineEvent* pOkEvent = nullptr,
                        u32 nStyle = CTemplateDialog::MESSAGE_STYLE);
// The small text of the family on a canvas: "宋体" 12, weight 400, black, spacing 0 and 4.
void SetSmallText(engine::TextPrimitive& canvas);
// "宋体" of that size and weight, black, with the character spacing and line spacing 4.
void SetDialogFont(engine::TextPrimitive& canvas, i32 nSize, i32 nWeight, i32 nSpacing);
// A one-pixel rule in the family's colour.
void DrawRule(engine::TextPrimitive& canvas, i32 x1, i32 y1, i32 x2, i32 y2, u32 nColor);

// The wait text on the communication thread for as long as the request runs.
class StatusTipScope
{
public:
    explicit StatusTipScope(std::string_view text);
    ~StatusTipScope();
    StatusTipScope(const StatusTipScope&) = delete;
    StatusTipScope& operator=(const StatusTipScope&) = delete;

private:
    std::string m_text;
};
