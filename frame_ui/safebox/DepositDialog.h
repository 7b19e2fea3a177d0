#pragma once

#include "frame_ui/controls/TemplateDialog.h"
#include "frame_ui/safebox/RecentAmounts.h"

#include <string>
#include <string_view>

class CHistoryInputBox;

// What the save and take dialogs share: the game's name, the amount of the last OK, the amount
// field with the amounts recently moved in the dialog's direction, and the 260 x 190 frame with
// its content 15 pixels inside the client area.
class CDepositDialog : public CTemplateDialog
{
public:
    // To the save and take dialogs: the success message of a save or take was closed.
    enum Command : u32
    {
        CMD_DEPOSIT_DONE = 80000006
    };

    static constexpr i32 WIDTH = 260;
    static constexpr i32 HEIGHT = 190;
    static constexpr i32 CONTENT_INSET = 15;
    static constexpr i32 FIELD_WIDTH = 100;
    static constexpr i32 FIELD_MAX_LENGTH = 8;
    static constexpr i32 LARGE_FONT_SIZE = 20;
    static constexpr i32 LARGE_WEIGHT = 800;
    static constexpr const char* NO_AMOUNT_TEXT = "请输入银子数额。";

    using CTemplateDialog::Show;

    ~CDepositDialog() override;

    // Builds the dialog. Called once, right after construction.
    virtual void Show(std::string_view gameName) = 0;
    virtual void LayoutFrame();
    virtual void CreateText() = 0;
    virtual void CreateAmountField() = 0;
    virtual void CreateButtons() = 0;

    void FocusAmount();
    void SetGameName(std::string_view name) { m_gameName = name; }
    void LoadRecentAmounts();
    void FillHistory();
    // After a successful transfer of the amount.
    void AddRecentAmount(i32 nAmount);

    [[nodiscard]] const std::string& GetGameName() const { return m_gameName; }
    [[nodiscard]] i32 GetAmount() const { return m_nAmount; }
    [[nodiscard]] CHistoryInputBox* GetAmountField() const;
    [[nodiscard]] const std::vector<i32>& GetRecentAmounts() const { return m_recent.GetAmounts(); }

protected:
    // Names, frames and titles the dialog, then runs its build steps.
    void BuildDeposit(std::string_view name, std::string_view title, std::string_view gameName);
    // The field at the point (in the canvas's coordinates), with its recent amounts.
    void MakeAmountField(i32 x, i32 y);
    // The field's amount into the last OK's amount; false (with the message) when it is not above 0.
    [[nodiscard]] bool ReadAmount();
    // The OK and Cancel row of the save and take dialogs and their close sprite.
    void CreateDepositButtons(u32 nOkCode, u32 nCancelCode);
    // The text at the canvas point in the small or the large font.
    void DrawSmall(engine::TextPrimitive& canvas, i32 x, i32 y, std::string_view text);
    void DrawLarge(engine::TextPrimitive& canvas, i32 x, i32 y, std::string_view text);
    void DrawSeparator(engine::TextPrimitive& canvas);
    [[nodiscard]] i32& AmountRef() { return m_nAmount; }

    // The ini key of the recent amounts.
    [[nodiscard]] virtual const char* GetRecentKey() const = 0;

private:
    i32 m_nAmount = 0;
    std::string m_gameName;
    u32 m_nFieldId = 0;
    CRecentAmounts m_recent;
};
