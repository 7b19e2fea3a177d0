#pragma once

#include "frame_ui/safebox/DepositDialog.h"

// Takes silver from the safe box into this game. The server first hands out a protection
// challenge, answered in the input bar's key-result dialog; a player without a protection
// password takes at once. Made once by the safe box, shown at every "划拨到游戏".
class CTakeDepositDlg : public CDepositDialog
{
public:
    // Its buttons; the key-result dialog in take mode has the player's answer.
    enum Command : u32
    {
        CMD_TAKEDLG_OK = 80000010,
        CMD_TAKEDLG_CANCEL = 80000011,
        CMD_TAKEDLG_KEY_RESULT = 80000012
    };

    ~CTakeDepositDlg() override;
    int OnEvent(const engine::EngineEvent& event) override;

    using CDepositDialog::Show;
    void Show(std::string_view gameName) override;
    void CreateText() override;
    void CreateAmountField() override;
    void CreateButtons() override;
    // OK: asks for the challenge of an amount above 0.
    virtual void OnOk();
    // The request, with the key dialog's last answer (0 while the input bar has no key dialog).
    virtual void DoTake();

protected:
    [[nodiscard]] const char* GetRecentKey() const override { return "Take"; }
};
