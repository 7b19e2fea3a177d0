#pragma once

#include "frame_ui/controls/TemplateDialog.h"

#include <array>

class CInputBox;

// The six quick-set amounts of the input bar's silver menu, [FIXDEPOSIT] Fix0 to Fix5 of the
// hall's file of the user. The input bar builds it once and fills it at every opening; OK
// writes all six keys.
class CSetDepositDlg : public CTemplateDialog
{
public:
    enum Command : u32
    {
        CMD_SETDLG_OK = 80000015,
        CMD_SETDLG_CANCEL = 80000016
    };

    static constexpr std::size_t AMOUNT_COUNT = 6;
    static constexpr i32 WIDTH = 260;
    static constexpr i32 HEIGHT = 270;
    static constexpr i32 CONTENT_INSET = 15;
    static constexpr i32 FIELD_MAX_LENGTH = 8;
    static constexpr i32 FIELD_WIDTH = 90;
    static constexpr const char* SECTION = "FIXDEPOSIT";
    static constexpr const char* WRITE_FAILED_TEXT = "设定值保存失败。";

    using Amounts = std::array<i32, AMOUNT_COUNT>;

    ~CSetDepositDlg() override;
    int OnEvent(const engine::EngineEvent& event) override;

    using CTemplateDialog::Show;
    // Builds the dialog. Called once, right after construction.
    void Show() override;
    virtual void LayoutFrame();
    virtual void CreateText();
    virtual void CreateAmountFields();
    virtual void CreateButtons();
    // OK: every field's amount into its key; the dialog closes when the file took them all.
    virtual void SaveAmounts();

    void SetAmounts(const Amounts& amounts);
    [[nodiscard]] const Amounts& GetAmounts() const { return m_amounts; }
    [[nodiscard]] CInputBox* GetField(std::size_t nIndex) const;

private:
    Amounts m_amounts{};
    std::array<u32, AMOUNT_COUNT> m_fieldIds{};
};
