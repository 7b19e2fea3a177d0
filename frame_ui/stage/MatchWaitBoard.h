#pragma once

#include "engine/core/Rect.h"
#include "host/Types.h"

#include <span>
#include <string_view>

namespace engine
{
class Button;
class ImageFontText;
class ImagePrimitive;
} // namespace engine

class CGameFrameView;

// The match waiting screen over the play area: the waiting picture, the centred one-shot
// animation, the sign-up and give-up buttons and the fee, countdown, round and tables texts.
// The parts are objects of the object module, made once in match mode and registered under
// their own names; the stage hands the match's entry answers and notices to its board.
class CMatchWaitBoard
{
public:
    explicit CMatchWaitBoard(CGameFrameView& stage) : m_stage(stage) {}

    // The parts of the waiting screen, none of them shown yet.
    void CreateParts();
    // Each part at its share of the play area.
    void Place(const engine::Rect& playArea);
    [[nodiscard]] bool HasParts() const { return m_pSignUpButton != nullptr; }

    // The sign-up board, under the picture of the state; the fee stands right of the button.
    void ShowSignUpFee();
    void ShowSelfCancelled();
    // A final state: its picture loops and the game closes after the board close delay.
    void ShowFinalState(std::string_view pictureName);
    void ShowSystemCancelled();
    // The give-up button in the play area's bottom left corner, until the match starts.
    void ShowGiveUpButton();
    void HideParts();
    // The button is disabled and given back after the stage's button pause.
    void PauseSignUpButton();
    void PauseGiveUpButton();

    // One countdown runs at a time: a running one is cancelled first.
    void StartCountdown();
    void TickCountdown();
    void StopCountdown();
    [[nodiscard]] u64 GetCountdownKey() const { return m_nCountdownKey; }

    void ShowWaitAnimation(i32 nKind);
    void HideWaitAnimation();
    void PlayCenteredAnimation(std::string_view imageName);
    void StopCenteredAnimation();
    // The round's text for two seconds.
    void ShowRound(i32 nRound);
    // The begin show: the centred animation fades out into the begin acknowledgement, then
    // the arrange-table picture returns.
    void PlayBegin();
    // A match end ends the begin show that is still running.
    void CancelBegin();
    void ShowTablesPlaying(std::span<const u8> record);

private:
    // A new image-font text of the waiting screen with the characters mapped to the frames of
    // the word picture and the digits to those of the digit picture.
    engine::ImageFontText* CreateMatchText(std::string_view characters, std::string_view wordPicture,
                                           std::string_view name);
    [[nodiscard]] engine::Button* CreateButton(std::string_view image, u32 nCommand, std::string_view name);
    // The waiting picture shows the picture, its frames in an endless loop.
    void LoopWaitingPicture(std::string_view pictureName);
    void ShowSignUpBoard(std::string_view pictureName, i32 nFeeGap);
    void CancelCountdownAction();
    void PauseButton(engine::Button* pButton);

    CGameFrameView& m_stage;
    engine::ImagePrimitive* m_pCentredAnimation = nullptr;
    engine::ImagePrimitive* m_pWaitingPicture = nullptr;
    engine::Button* m_pSignUpButton = nullptr;
    engine::Button* m_pGiveUpButton = nullptr;
    u64 m_nBeginGroup = 0;
    i32 m_nBoardCloseDelay = 15;
    engine::ImageFontText* m_pFeeText = nullptr;
    engine::ImageFontText* m_pCountdownText = nullptr;
    engine::ImageFontText* m_pRoundText = nullptr;
    engine::ImageFontText* m_pTablesText = nullptr;
    u64 m_nCountdownKey = 0;
};
