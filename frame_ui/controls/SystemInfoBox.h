#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/objects/NodeFlags.h"
#include "engine/objects/widgets/InfoBox.h"
#include "host/Types.h"

#include <string>
#include <string_view>

namespace engine
{
class Button;
class ImagePrimitive;
class TextPrimitive;
} // namespace engine

// Style bits of an in-game message box.
constexpr u32 INFOBOX_STYLE_TWO_BUTTONS = 0x1;     // OK and Cancel; without it OK alone, centred
constexpr u32 INFOBOX_STYLE_TIMEOUT_CANCELS = 0x4; // the countdown's end presses Cancel, else OK
constexpr u32 INFOBOX_STYLE_EMOTE = 0x10;          // the caller's picture left of the text
constexpr u32 INFOBOX_STYLE_EMOTE_ANIMATED = 0x20; // that picture's frames play endlessly

// The in-game question or notice of a table screen: a message in the renderer's markup on the
// skin's box template, one or two buttons, a close button, an optional emote, countdown and web
// link. Made anew for every question: construct, register under the parent, Show (then
// SetLink), then place, show and raise it. It answers its caller once, with the OK or the Cancel
// event it was given, when a button, the close button, Enter or the countdown decides, and then
// removes itself; a second decision before it is gone sends nothing.
class CSystemInfoBox : public engine::InfoBox
{
public:
    // What the box sends itself: a second of its countdown, its confirming and its cancelling
    // button (also its close button).
    enum Command : u32
    {
        CMD_INFOBOX_TICK = 80000001,
        CMD_INFOBOX_OK = 80000002,
        CMD_INFOBOX_CANCEL = 80000003
    };

    static constexpr i32 FONT_WEIGHT = 400;
    static constexpr i32 BOLD_WEIGHT = 700;
    static constexpr u32 TEXT_BACK_COLOR = 0xFF00FF;
    static constexpr i32 BUTTON_GAP = 10;
    static constexpr i32 CLOSE_BUTTON_INSET = 7;
    static constexpr double PART_Z = 0.02;
    static constexpr double COUNTDOWN_Z = 0.01;
    static constexpr u32 TICK_MS = 1000;
    // Ticks beyond the seconds, so the tick after 0 still comes.
    static constexpr i32 EXTRA_TICKS = 3;
    static constexpr i32 TITLE_SIZE = 12;
    static constexpr i32 TITLE_LEFT = 5;
    static constexpr i32 TITLE_TOP = 6;
    // The engine integer property with the text size of the game's screens.
    static constexpr int PROPERTY_FONT_SIZE = 5;

    using InfoBox::Show;

    ~CSystemInfoBox() override;
    int OnEvent(const engine::EngineEvent& event) override;
    void DrawTitle() override;

    // The events are copied (null: none); empty picture names choose the default buttons and no
    // emote.
    virtual void Show(std::string_view text, const engine::EngineEvent* pOkEvent,
                      const engine::EngineEvent* pCancelEvent, i32 nCountdownSeconds, u32 nStyle,
                      std::string_view emotePicture, std::string_view okPicture,
                      std::string_view cancelPicture);
    virtual void LayoutButtons(const engine::EngineEvent* pOkEvent, const engine::EngineEvent* pCancelEvent,
                               std::string_view okPicture, std::string_view cancelPicture);
    virtual engine::Button* CreateOkButton(std::string_view picture);
    virtual engine::Button* CreateCancelButton(std::string_view picture);
    virtual void CreateCloseButton();
    virtual void StartCountdown(i32 nSeconds);
    virtual void CreateEmote(std::string_view picture);
    // Non-zero when it set the text block's size itself; 0 selects the default measure.
    virtual int MeasureText(engine::TextPrimitive& text, std::string_view content, i32 nFontSize);
    virtual void DrawText(engine::TextPrimitive& text, std::string_view content);
    [[nodiscard]] virtual i32 GetButtonHeight();
    [[nodiscard]] virtual i32 GetTextHeight() const { return m_nTextHeight; }
    [[nodiscard]] virtual i32 GetTextWidth() const { return m_nTextWidth; }
    // The text block's width in characters and its least height in rows.
    [[nodiscard]] virtual i32 GetLineChars() const { return 17; }
    [[nodiscard]] virtual i32 GetMinLines() const { return 4; }
    [[nodiscard]] virtual i32 GetEmoteWidth() const;
    // A slot kept in its place; nothing calls it.
    [[nodiscard]] virtual int ReservedSlot() const { return 0; }
    [[nodiscard]] virtual i32 GetFontSize() const;
    [[nodiscard]] virtual i32 GetTextLeft() const;
    [[nodiscard]] virtual i32 GetTextTop() const;
    [[nodiscard]] virtual std::string GetTemplateName() const;
    [[nodiscard]] virtual std::string GetTitle() const;
    virtual void OnCountdown();
    virtual void OnOk();
    virtual void OnCancel();
    // The address opened when the box is confirmed; with the sign the user's id and sign go with it.
    virtual void SetLink(std::string_view url, engine::Toggle withSign);

    [[nodiscard]] u32 GetStyle() const { return m_nStyle; }
    [[nodiscard]] i32 GetCountdown() const { return m_nCountdown; }
    [[nodiscard]] const engine::EngineEvent& GetOkEvent() const { return m_okEvent; }
    [[nodiscard]] const engine::EngineEvent& GetCancelEvent() const { return m_cancelEvent; }
    [[nodiscard]] engine::Button* GetOkButton() const;
    [[nodiscard]] engine::Button* GetCancelButton() const;
    [[nodiscard]] engine::Button* GetCloseButton() const;
    [[nodiscard]] engine::ImagePrimitive* GetEmote() const;
    [[nodiscard]] engine::TextPrimitive* GetCountdownText() const;
    [[nodiscard]] engine::TextPrimitive* GetTextBlock() const;
    // The key of the countdown's repeat; 0 without one.
    [[nodiscard]] u64 GetCountdownKey() const { return m_nCountdownKey; }
    [[nodiscard]] bool HasDecided() const { return m_bDecided; }

protected:
    void SetTextSize(i32 nWidth, i32 nHeight)
    {
        m_nTextWidth = nWidth;
        m_nTextHeight = nHeight;
    }
    void SetCountdown(i32 nSeconds) { m_nCountdown = nSeconds; }
    // The repeating tick, seconds + EXTRA_TICKS times.
    void StartTicks(i32 nSeconds);
    // True the first time only: a box answers once.
    [[nodiscard]] bool TakeDecision();
    // Ends the box: no more ticks, the event sent (one without a receiver frees its block), the
    // box hidden and taken out of the tree.
    void Close(const engine::EngineEvent& event);
    // A text of "宋体" at the box's text size, black and opaque on the transparent key.
    engine::TextPrimitive* CreateBoxText(i32 nWidth, i32 nHeight);
    // A button from the picture (or the fallback) that sends the code to the box, attached
    // above the box with Enter and the button sounds.
    engine::Button* CreateBoxButton(std::string_view picture, std::string_view fallback, u32 nCode);
    // The same with a caption drawn over the picture.
    engine::Button* CreateCaptionedButton(std::string_view picture, std::string_view caption, u32 nCode);
    // Decides the button of the countdown's end.
    void DecideOnTimeout();
    [[nodiscard]] const std::string& GetLink() const { return m_link; }
    [[nodiscard]] bool IsLinkSigned() const { return m_bLinkWithSign; }

private:
    // The button row's top, in panel coordinates.
    [[nodiscard]] i32 GetButtonRowTop() const;
    void PlaceInPanel(engine::EngineNode& node, double fLeft, double fTop);

    i32 m_nCountdown = 0;
    u32 m_nCountdownTextId = 0;
    u32 m_nOkButtonId = 0;
    u32 m_nCancelButtonId = 0;
    u32 m_nEmoteId = 0;
    u32 m_nStyle = 0;
    i32 m_nTextWidth = 0;
    i32 m_nTextHeight = 0;
    engine::EngineEvent m_okEvent;
    engine::EngineEvent m_cancelEvent;
    std::string m_link;
    bool m_bLinkWithSign = false;
    u32 m_nCloseButtonId = 0;
    u32 m_nTextBlockId = 0;
    u64 m_nCountdownKey = 0;
    bool m_bDecided = false;
};
