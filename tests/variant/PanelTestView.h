/*
 * Lets a test drive the lottery's timing by hand and look at the parts behind the QR and lottery
 * panels. The accessors read the base view's inherited members directly and change nothing, so the
 * view's own code still does all the work.
 */
#pragma once

#include "host/Types.h"
#include "variant/VariantMainView.h"

// The variant's view with the lottery's tick count the test's and the panels' parts at hand.
class PanelTestView : public CVariantMainView
{
public:
    // Time stands still between writes to nTick: code that asks through this virtual call gets the
    // same tick until the test assigns another.
    [[nodiscard]] u32 GetLotteryTick() const override { return nTick; }

    // This and the getters below return the pointer as it is at the call; a copy kept by a test
    // does not follow if the view later sets the member anew.
    [[nodiscard]] engine::Button* GetQrButton() const { return m_pQrButton; }
    [[nodiscard]] engine::Button* GetQrCloseButton() const { return m_pQrCloseButton; }
    [[nodiscard]] engine::Button* GetQrSiteButton() const { return m_pQrSiteButton; }
    [[nodiscard]] engine::Button* GetLotteryButton() const { return m_pLotteryButton; }
    [[nodiscard]] engine::ImagePrimitive* GetSparkle() const { return m_pLotterySparkle; }
    [[nodiscard]] engine::ImagePrimitive* GetBoard() const { return m_pLotteryBoard; }
    [[nodiscard]] engine::Button* GetBoxButton() const { return m_pLotteryBoxButton; }
    [[nodiscard]] engine::Button* GetCloseButton() const { return m_pLotteryClose; }
    [[nodiscard]] engine::ImagePrimitive* GetPrompt() const { return m_pLotteryPrompt; }
    [[nodiscard]] engine::ImagePrimitive* GetOpenBox() const { return m_pLotteryOpenBox; }
    [[nodiscard]] engine::TextPrimitive* GetWaitText() const { return m_pLotteryWait; }
    [[nodiscard]] engine::ImagePrimitive* GetSilverTitle() const { return m_pLotterySilverTitle; }
    [[nodiscard]] engine::ImagePrimitive* GetPhonePanel() const { return m_pLotteryPhoneBack; }
    [[nodiscard]] CPhoneInputBox* GetPhoneBox() const { return m_pLotteryPhoneBox; }
    [[nodiscard]] engine::NumberText* GetAvailableText() const { return m_pLotteryAvailText; }
    [[nodiscard]] engine::NumberText* GetCostText() const { return m_pLotteryCostText; }
    [[nodiscard]] engine::NumberText* GetRemainingText() const { return m_pLotteryLeftText; }
    [[nodiscard]] engine::NumberText* GetSilverText() const { return m_pLotterySilverText; }
    [[nodiscard]] engine::NumberText* GetPhonePrizeText() const { return m_pLotteryPhonePrizeText; }
    // Hands back the i32 flag unconverted, so a test can compare its exact value.
    [[nodiscard]] i32 IsLotteryEnabled() const { return m_bLotteryEnabled; }
    [[nodiscard]] i32 GetRecheckDelay() const { return m_nLotteryRecheckDelay; }

    // Public so that a test can step it, for example nTick += 500 takes 1000 to 1500.
    u32 nTick = 1000;
};
