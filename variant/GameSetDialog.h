#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/objects/Control.h"
#include "host/Types.h"
#include "variant/VariantGameSettings.h"

#include <array>
#include <cstddef>

namespace engine
{
class Button;
class CheckBox;
class TextPrimitive;
} // namespace engine

class CGameSetRadioBox;

// The settings board over the table: five check boxes (quick tile catching, background music,
// sound effects, keeping quiet, refusing to show the hand) and the voice choice on the picture
// "bit_gamesetboard", with OK, Cancel and close. A press on a caption follows the board's rules:
// the two sound boxes and "keep quiet" keep each other consistent and the voices are one of
// three; a press on a box itself only flips that box. OK writes the application's settings,
// tells the play area and saves them; Cancel and close put the boxes back from the settings.
// The boxes keep their states while the board is hidden.
class CGameSetDialog : public engine::Control
{
public:
    enum Command : u32
    {
        CMD_GAMESET_QUICKCATCH = 80000097,
        CMD_GAMESET_SOUND = 80000098,
        CMD_GAMESET_MUSIC = 80000099,
        CMD_GAMESET_SILENCE = 80000100,
        CMD_GAMESET_REJECT_KANPAI = 80000101,
        CMD_GAMESET_VOICE_SICHUAN = 80000102,
        CMD_GAMESET_VOICE_MANDARIN = 80000103,
        CMD_GAMESET_VOICE_RANDOM = 80000104,
        EV_GAMESET_OK = 19840378,
        EV_GAMESET_CANCEL = 19840379,
        // To the play area ("MainGame") after OK.
        CMD_GAMESET_CHANGED = 80000077
    };
    // The board's boxes, the check boxes in their rows from the top, then the voices.
    enum Choice : std::size_t
    {
        CHOICE_QUICK_CATCH,
        CHOICE_MUSIC,
        CHOICE_SOUND,
        CHOICE_SILENCE,
        CHOICE_REJECT_VIEW,
        CHOICE_SICHUAN,
        CHOICE_MANDARIN,
        CHOICE_RANDOM,
        CHOICE_COUNT
    };
    static constexpr std::size_t CHECK_ROWS = 5;
    static constexpr const char* BOARD_PICTURE = "bit_gamesetboard";
    static constexpr const char* CHECK_PICTURE = "复选框";
    static constexpr const char* VOICE_PICTURE = "单选框";
    static constexpr const char* VOICE_BACKGROUND = "bkyuyan";

    ~CGameSetDialog() override;

    // Builds the board and its controls from the current settings.
    void Create() override;
    int OnEvent(const engine::EngineEvent& event) override;
    // OK: the settings from the boxes, the voice set chosen again, the play area told, the
    // GAMESET section saved.
    virtual void Apply();

    [[nodiscard]] engine::CheckBox* GetBox(Choice choice) const;
    [[nodiscard]] engine::TextPrimitive* GetCaption(Choice choice) const { return m_captions.at(choice); }
    [[nodiscard]] engine::Button* GetOkButton() const { return m_pOkButton; }
    [[nodiscard]] engine::Button* GetCancelButton() const { return m_pCancelButton; }
    [[nodiscard]] engine::Button* GetCloseButton() const { return m_pCloseButton; }

private:
    struct CheckRow
    {
        const char* pCaption;
        u32 nCommand;
        i32 nCaptionWidth;
        i32 VariantGameSettings::*pSetting;
        engine::CheckBox* CGameSetDialog::*pBox;
    };
    static const std::array<CheckRow, CHECK_ROWS> CHECK_ROW_TABLE;

    void CreateCheckRows(engine::EngineNode& board, const VariantGameSettings& settings);
    void CreateVoiceRow(engine::EngineNode& board, i32 nVoice);
    void CreateButtons(engine::EngineNode& board);
    // A caption of the box's height, its press sending the command to the dialog; attached to
    // the board and centred at the point.
    engine::TextPrimitive* CreateCaption(engine::EngineNode& board, const char* pText, i32 nWidth, i32 nTextX,
                                         i32 x, i32 y, u32 nCommand);
    engine::Button* CreateBoardButton(engine::EngineNode& board, const char* pName, u32 nEvent);
    // The sound box flipped by its caption: on, it ends the silence; off with the other sound box
    // off too, it starts it.
    void FlipSound(engine::CheckBox* pFlipped, const engine::CheckBox* pOther);
    void FlipSilence();
    // The voice of that value on, the other two off.
    void SelectVoice(i32 nVoice);
    // Cancel and close: the boxes as the settings stand.
    void RestoreFromSettings();
    void Close();

    engine::CheckBox* m_pQuickCatchBox = nullptr; // the boxes are owned by the object module
    engine::CheckBox* m_pSoundBox = nullptr;
    engine::CheckBox* m_pMusicBox = nullptr;
    engine::CheckBox* m_pSilenceBox = nullptr;
    engine::CheckBox* m_pRejectViewBox = nullptr;
    CGameSetRadioBox* m_pVoiceSichuanBox = nullptr;
    CGameSetRadioBox* m_pVoiceMandarinBox = nullptr;
    CGameSetRadioBox* m_pVoiceRandomBox = nullptr;
    std::array<engine::TextPrimitive*, CHOICE_COUNT> m_captions{};
    engine::Button* m_pOkButton = nullptr;
    engine::Button* m_pCancelButton = nullptr;
    engine::Button* m_pCloseButton = nullptr;
};
