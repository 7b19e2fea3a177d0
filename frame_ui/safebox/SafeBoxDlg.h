#pragma once

#include "frame_ui/controls/TemplateDialog.h"

class CSaveDepositDlg;
class CTakeDepositDlg;

// The x of the amount "%d 两" on a canvas of the width: centred by its bytes, 13 pixels each.
[[nodiscard]] i32 SafeBoxAmountX(i32 nCanvasWidth, i32 nAmount);

// The safe box's overview: the silver kept there, the two transfer buttons (disabled where the
// safe box may not be used here), "关闭" and an advert that opens the pay page. The input bar
// makes it once (construct, register, Show, dragging on, depth), and at every opening sets the
// fresh amount, centres and shows it.
class CSafeBoxDlg : public CTemplateDialog
{
public:
    // Its take and save buttons; closing it (also the save and take dialogs' answer to
    // CDepositDialog::CMD_DEPOSIT_DONE); a transfer succeeded, so it asks the server again.
    enum Command : u32
    {
        CMD_SAFEBOX_TAKE = 80000002,
        CMD_SAFEBOX_SAVE = 80000003,
        CMD_SAFEBOX_CLOSE = 80000004,
        CMD_SAFEBOX_REFRESH = 80000005
    };

    static constexpr i32 WIDTH = 366;
    static constexpr i32 HEIGHT = 235;
    static constexpr const char* ADVERT_PICTURE = "保险箱广告";
    static constexpr const char* FRAME_PICTURE = "保险箱框线";
    static constexpr const char* TRANSFER_BUTTON_PICTURE = "保险箱按钮";
    static constexpr u32 LINE_COLOR = 0x96AFA5;
    static constexpr i32 AMOUNT_FONT_SIZE = 25;
    static constexpr i32 AMOUNT_WEIGHT = 1200;
    static constexpr i32 AMOUNT_CHAR_WIDTH = 13;

    ~CSafeBoxDlg() override;
    int OnEvent(const engine::EngineEvent& event) override;

    // Builds the dialog around the amount. Called once, right after construction.
    virtual void Show(i32 nAmount);
    virtual void LayoutFrame();
    // (Re)draws the texts with the stored amount.
    virtual void CreateText();
    virtual void CreateButtons();
    virtual void OpenSaveDialog();
    virtual void OpenTakeDialog();

    using CTemplateDialog::Show;
    // The node's own sizing stays reachable beside the dialog's.
    using CTemplateDialog::SetSize;

    // A negative amount is ignored; nothing is redrawn.
    void SetAmount(i32 nAmount);
    [[nodiscard]] i32 GetAmount() const { return m_nAmount; }
    // Ignored unless positive both ways.
    void SetSize(i32 nWidth, i32 nHeight);
    // Asks the server again and redraws when the amount changed.
    void Refresh();
    // The save and take dialogs that are shown go back to the screen's centre.
    void CenterSubDialogs();

    [[nodiscard]] CSaveDepositDlg* GetSaveDialog() const;
    [[nodiscard]] CTakeDepositDlg* GetTakeDialog() const;
    [[nodiscard]] engine::TextPrimitive* GetAdvert() const;

private:
    void OpenPayPage();
    // The dialog made at the first opening, shown at the centre with its field focused.
    template <class Dialog>
    void OpenTransferDialog(u32& nDialogId, double fDepth);

    i32 m_nAmount = 0;
    i32 m_nWidth = 0;
    i32 m_nHeight = 0;
    u32 m_nSaveDialogId = 0;
    u32 m_nTakeDialogId = 0;
    u32 m_nAdvertId = 0;
    u32 m_nNoteId = 0;
};
