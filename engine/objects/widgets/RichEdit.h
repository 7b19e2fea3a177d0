#pragma once

#include "engine/core/InputState.h"
#include "engine/objects/widgets/RichText.h"
#include "host/Types.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine
{

// The engine's text input box: a rich-text box with a caret that takes typed characters and
// editing keys, an optional length limit, a hint text that goes at the first key, a password
// mode, an optional history of submitted lines, and a submit event to its owner. Typed characters
// reach the markup parser one at a time and so stay literal; pasted text is parsed whole.
class RichEdit : public RichText
{
public:
    static constexpr u32 EDIT_OPTIONS = RTO_AUTOSCROLL | RTO_SELECTABLE | RTO_EDIT | RTO_IMMEDIATE;
    static_assert(EDIT_OPTIONS == 0x24006);
    static constexpr i32 EDIT_CREATION_VALUE = 512;
    // What GetText gives for an embedded object, and the bytes it counts for.
    static constexpr std::string_view OBJECT_TEXT = "[控件]";

    using RichText::Create;
    using RichText::OnKeyDown;

    virtual void Create(i32 nWidth, i32 nHeight, u32 nOptions);
    // The event a submit sends: {target, code, p1 an event block with the text, p2 this box}.
    // The receiver owns the block and frees it (ObjectModule::FreeEventBlock).
    virtual void SetSubmitEvent(u32 nTargetId, u32 nCode, Toggle hideOnEnter);
    // 1 when the key was an editing key of the box.
    virtual int HandleKey(u32 nKey, u32 nFlags);
    virtual void OnEnter();
    virtual void Submit();
    virtual void AddHistory(std::string_view text);
    virtual void OnChar(const InputState& input);
    virtual void OnKeyDown(const InputState& input);
    virtual void Paste();
    virtual void FocusNext();
    virtual void KillFocus();
    // What happens to a text refused because the box is full; nothing here.
    virtual void OnTextFull() {}
    // The bytes of every character, OBJECT_TEXT for every other element.
    [[nodiscard]] virtual std::string GetText() const;
    // 2 for a double-byte character, 1 for a single-byte one, 6 for an object.
    [[nodiscard]] virtual i32 GetTextLength() const;
    virtual void SetPasswordMode(Toggle on);
    virtual void SetNextBox(const RichEdit* pBox);
    virtual void SetFocus();
    virtual void DisableKeyInput();
    virtual void EnableKeyInput();
    // Shows the text in its own colour until the next key, press or focus.
    virtual void SetHintText(std::string_view text, u32 nColor);
    // 0 or below: no limit.
    void SetMaxLength(i32 nLength) { m_nMaxLength = nLength; }

    // Within the maximum length: a text that would start beyond it is refused whole; a text that
    // crosses it is cut from the end of the box's text.
    void AddText(std::string_view text) override;
    // An input box shows no pictures, emotes or link buttons.
    int ParseLinkTag(std::string tag) override;
    void OnButtonDown(i32 x, i32 y) override;
    int OnEvent(const EngineEvent& event) override;

    [[nodiscard]] const std::vector<std::string>& GetHistory() const { return m_history; }
    [[nodiscard]] i32 GetMaxLength() const { return m_nMaxLength; }
    [[nodiscard]] bool IsHintShown() const { return m_bClearOnNextKey; }

protected:
    // Clears the hint when one is shown, and ends it.
    void ClearHint();

private:
    void ShowHistoryLine(u32 nIndex);
    [[nodiscard]] static i32 LengthOf(const RichTextElement& element);

    bool m_bClearOnNextKey = false;
    bool m_bHideOnEnter = false;
    // By id: the next box may go first.
    u32 m_nNextBoxId = 0;
    u32 m_nSubmitTarget = 0;
    u32 m_nSubmitCode = 0;
    std::vector<std::string> m_history;
    i32 m_nHistoryIndex = 0;
    i32 m_nMaxLength = -1;
};

} // namespace engine
