#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/objects/Control.h"
#include "frame_ui/controls/BarSlices.h"
#include "frame_ui/safebox/KeyResultOwner.h"
#include "host/Types.h"
#include "platform/frame/InputBarCommands.h"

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

class CKeyResultDlg;
class CPopupMenu;
class CSafeBoxDlg;
class CSetDepositDlg;

// The six quick-set amounts from the texts of Fix0 to Fix5, each read as atoi reads it; when
// the text of Fix5 is empty, all six are the defaults.
[[nodiscard]] std::array<i32, 6> ParseQuickAmounts(const std::array<std::string, 6>& texts);

// The quick-set silver menu's colours, as the popup menu takes them.
struct DepositMenuColors
{
    u32 nBack = 0;
    u32 nBorder = 0;
    u32 nHover = 0;
    u32 nPressed = 0;
    u32 nSeparatorDark = 0;
    u32 nSeparatorLight = 0;
};

// Where the input bar's parts go, in pixels from the bar's edges.
struct InputBarMetrics
{
    // The edit's box picture; with the bar's, drawn in three slices with that right cap.
    const char* pszBoxPicture = nullptr;
    RightCap cap = RightCap::RestOfPicture;
    // The system-bar buttons' tops below the bar's top.
    i32 nButtonsTop = 0;
    // The box is the bar's width less the send button's and this, its left edge this far in,
    // its centre this many quarters of its height and fBoxTop below the bar's top.
    i32 nBoxWidthInset = 0;
    double fBoxLeft = 0.0;
    i32 nBoxCentreQuarters = 0;
    double fBoxTop = 0.0;
    // The edit is the box's width less the quick-phrase button's and this.
    i32 nEditWidthInset = 0;
    // The quick-phrase button's right edge this far right of the box's.
    double fQuickShift = 0.0;
    // The send button's right edge this far left of the bar's.
    i32 nSendRight = 0;
};

// The bottom strip of the side panel: the chat input box, the send and quick-phrase buttons
// with the quick-phrase list, and up to 20 small system-bar buttons the side panel puts on it.
// Its controls only tell the side panel ("SubSystem"), which reads and sends the text. The bar
// also owns the quick-set silver menu and the safe-box dialogs.
class CInputBar : public engine::Control, public IKeyResultOwner, public CInputBarCommands
{
public:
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
    static constexpr const char* QUICK_AMOUNT_SECTION = "FIXDEPOSIT";
    static constexpr std::array<i32, 6> DEFAULT_AMOUNTS = {100, 200, 500, 1000, 10000, 30000};
    static constexpr std::size_t QUICK_TEXT_SIZE = 32;
    static constexpr double MENU_Z_ABOVE = 100.0;
    static constexpr i32 MENU_RIGHT_INSET = 50;

    using engine::EngineNode::Create;

    ~CInputBar() override;

    void Create() override;
    int OnEvent(const engine::EngineEvent& event) override;

    void Layout() override;
    // 1 when the button took the first free slot, 0 with all 20 taken. The caller made it.
    virtual i32 AddButton(engine::Button* pButton);
    virtual void InsertText(std::string_view text);
    virtual void ClearText();
    // As Enter in the edit: it sends its text to the side panel and keeps it in its history.
    virtual void SubmitInput();
    virtual void AddQuickPhrase(std::string_view text);
    virtual void ToggleQuickChatList();
    // The quick-set silver menu: six amounts, "快速设银" and "保 险 箱"; built once, hidden
    // until opened.
    virtual void CreateDepositMenu(i32 nWidth, i32 nHeight);
    // 0 closes the menu; otherwise the silver button's pressed state decides open or closed.
    virtual void ToggleDepositMenu(i32 nOpen);
    virtual void OpenSafeBox();
    virtual void OpenSetDeposit();
    void OpenKeyResult(i32 nShow, i32 nChallenge, i32 nMode) override;
    // Takes what the carried silver lacks of the target (0: the pending target) with the key.
    virtual void TakeSilver(i32 nTarget, i32 nKeyResult);
    // The answer typed at the key dialog's last OK; 0 without the dialog.
    [[nodiscard]] virtual i32 GetKeyResult();
    // Reads the six presets from the hall's file of the user.
    virtual void LoadQuickDepositAmounts();
    virtual void FormatAmountLabels();
    // Saves or takes so that the carried silver becomes the target.
    virtual void SetCarriedSilver(i32 nTarget);
    // What the takes send: the answer of GetKeyResult.
    [[nodiscard]] i32 GetPendingAmount() override { return GetKeyResult(); }

    [[nodiscard]] CPopupMenu* GetDepositMenu() const;
    [[nodiscard]] CSafeBoxDlg* GetSafeBoxDialog() const;
    [[nodiscard]] CSetDepositDlg* GetSetDepositDialog() const;
    [[nodiscard]] CKeyResultDlg* GetKeyResultDialog() const;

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

    // The name, the body of the bar's picture, the edit's box of that picture with the edit of
    // that height on it, the quick-phrase and send buttons; then the layout.
    void CreateParts(std::string_view boxPicture, i32 nEditHeight);
    // The parts placed by those metrics, the shown safe-box dialogs centred on the screen.
    void LayoutParts(const InputBarMetrics& metrics);
    // The phrase kept and listed; the list is made with the first phrase, items that wide.
    void AddQuickPhraseItem(std::string_view text, i32 nListWidth);
    // A shown list hides; a hidden one opens with its right edge on the quick-phrase button's and
    // its bottom that far above the button's top.
    void ToggleQuickList(double fGapAbove);
    // The menu of CreateDepositMenu in those colours.
    void MakeDepositMenu(i32 nWidth, i32 nHeight, const DepositMenuColors& colors);

private:
    engine::Button* CreateBarButton(std::string_view picture, u32 nCode);
    // The system-bar buttons left to right from 20 pixels in, 10 apart, their tops that far
    // below the bar's top.
    void LayoutButtons(i32 nTopGap);
    void DrawBarPicture(i32 nWidth, i32 nHeight, RightCap cap);
    // The edit's box at that size: the picture's ends and a stretched middle when it is
    // wider than the picture, else the picture's two ends without its middle.
    void DrawInputBox(std::string_view picture, i32 nWidth, i32 nHeight, RightCap cap);
    // The shown safe-box dialogs stay at the screen's centre.
    void CenterSilverDialogs();
    // The silver carried into this game: my seat's.
    [[nodiscard]] i32 GetCarriedSilver() const;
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
    // The amount a take waiting for its key answer reaches.
    i32 m_nPendingTarget = 0;
    // By id: made on first use, registered under the bar.
    u32 m_nMenuId = 0;
    u32 m_nSafeBoxId = 0;
    u32 m_nSetDepositId = 0;
    u32 m_nKeyResultId = 0;
};
