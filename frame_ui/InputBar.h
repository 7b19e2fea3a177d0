#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/objects/Control.h"
#include "host/Types.h"

#include <array>
#include <deque>
#include <string>
#include <string_view>

namespace engine
{
class Button;
class ItemList;
class RichEdit;
class TextPrimitive;
} // namespace engine

// The bottom strip of the side panel: the chat input box, the send and quick-phrase buttons
// with the quick-phrase list, and up to 20 small system-bar buttons the side panel puts on it.
// Its controls only tell the side panel ("SubSystem"), which reads and sends the text. The bar
// also owns the quick-set silver menu and the safe-box dialogs.
class CInputBar : public engine::Control
{
public:
    static constexpr const char* NAME = "InputBar";
    static constexpr const char* SIDE_PANEL_NAME = "SubSystem";
    static constexpr const char* SILVER_BUTTON_NAME = "系统栏划银按钮";
    static constexpr std::size_t MAX_BUTTONS = 20;
    static constexpr std::size_t AMOUNT_COUNT = 6;
    static constexpr i32 EDIT_WIDTH = 168;
    static constexpr u32 EDIT_OPTIONS = 0x42000;
    static constexpr u32 EDIT_TEXT_COLOR = 0x414A28;
    static constexpr u32 PHRASE_COLOR = 0xA40755;
    static constexpr i32 LIST_WIDTH = 200;
    static constexpr i32 LIST_ITEM_HEIGHT = 20;
    static constexpr i32 LIST_FONT_SIZE = 12;
    static constexpr u32 LIST_COLOR = 0x2E7412;
    static constexpr double LIST_Z = 10000.0;

    using engine::EngineNode::Create;

    ~CInputBar() override;

    void Create() override;
    int OnEvent(const engine::EngineEvent& event) override;

    virtual void Layout();
    // 1 when the button took the first free slot, 0 with all 20 taken. The caller made it.
    virtual i32 AddButton(engine::Button* pButton);
    virtual void InsertText(std::string_view text);
    virtual void ClearText();
    // As Enter in the edit: it sends its text to the side panel and keeps it in its history.
    virtual void SubmitInput();
    virtual void AddQuickPhrase(std::string_view text);
    virtual void ToggleQuickChatList();
    // The silver operations belong to the quick-set menu and the safe-box dialogs, which fill
    // them in; the bar's own do nothing.
    virtual void CreateDepositMenu(i32 /*nWidth*/, i32 /*nHeight*/) {}
    virtual void ToggleDepositMenu(i32 /*nOpen*/) {}
    virtual void OpenSafeBox() {}
    virtual void OpenSetDeposit() {}
    virtual void OpenKeyResult(i32 /*nShow*/, i32 /*nChallenge*/, i32 /*nMode*/) {}
    virtual void TakeSilver(i32 /*nTarget*/, i32 /*nKeyResult*/) {}
    [[nodiscard]] virtual i32 GetKeyResult() { return 0; }
    virtual void LoadQuickDepositAmounts() {}
    virtual void FormatAmountLabels() {}
    virtual void SetCarriedSilver(i32 /*nTarget*/) {}

    [[nodiscard]] i32 GetEditLineCount() const;
    [[nodiscard]] engine::RichEdit* GetEdit() const { return m_pEdit; }
    [[nodiscard]] engine::Button* GetQuickButton() const { return m_pQuickButton; }
    [[nodiscard]] engine::Button* GetSendButton() const { return m_pSendButton; }
    [[nodiscard]] engine::ItemList* GetQuickList() const { return m_pQuickList; }
    [[nodiscard]] engine::TextPrimitive* GetInputBox() const { return m_pInputBox; }
    [[nodiscard]] const std::deque<std::string>& GetQuickPhrases() const { return m_phrases; }
    [[nodiscard]] const std::array<i32, AMOUNT_COUNT>& GetAmounts() const { return m_amounts; }

protected:
    [[nodiscard]] std::array<i32, AMOUNT_COUNT>& EditAmounts() { return m_amounts; }

private:
    engine::Button* CreateBarButton(std::string_view picture, u32 nCode);
    void DrawBarPicture(i32 nWidth, i32 nHeight);
    void DrawInputBox(i32 nWidth, i32 nHeight);
    [[nodiscard]] u32 GetSidePanelId() const;

    // A list item's event points at its phrase: a deque never moves what it holds.
    std::deque<std::string> m_phrases;
    // By id: the side panel made them.
    std::array<u32, MAX_BUTTONS> m_buttonIds{};
    // Parts of this bar, registered objects that go with the object tree.
    engine::RichEdit* m_pEdit = nullptr;
    engine::Button* m_pQuickButton = nullptr;
    engine::Button* m_pSendButton = nullptr;
    engine::ItemList* m_pQuickList = nullptr;
    engine::TextPrimitive* m_pInputBox = nullptr;
    engine::TextPrimitive* m_pCanvas = nullptr;
    std::array<i32, AMOUNT_COUNT> m_amounts{};
};
