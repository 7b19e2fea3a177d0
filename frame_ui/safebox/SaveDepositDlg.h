#pragma once

#include "frame_ui/safebox/DepositDialog.h"

// Puts silver carried into this game into the safe box, after a confirmation. Made once by the
// safe box, which shows it at every "存入保险箱".
class CSaveDepositDlg : public CDepositDialog
{
public:
    enum Command : u32
    {
        CMD_SAVEDLG_OK = 80000007,
        CMD_SAVEDLG_CANCEL = 80000008,
        CMD_SAVEDLG_CONFIRMED = 80000009
    };

    ~CSaveDepositDlg() override;
    int OnEvent(const engine::EngineEvent& event) override;

    using CDepositDialog::Show;
    void Show(std::string_view gameName) override;
    void CreateText() override;
    void CreateAmountField() override;
    void CreateButtons() override;
    // OK: asks to confirm the amount; an amount not above 0 is refused.
    virtual void Confirm();
    // The confirmation's OK: the request.
    virtual void DoSave();

protected:
    [[nodiscard]] const char* GetRecentKey() const override { return "Save"; }
};
