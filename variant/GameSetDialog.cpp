/*
 * Builds the game settings board and carries its choices to and from the application's settings.
 * Create lays out check rows, a voice row and buttons from constant tables, with the boxes
 * starting from the current settings. A click on a caption arrives in OnEvent as a command and
 * changes the boxes alone, so they act as a draft. OK copies that draft into the live settings,
 * notifies the game and saves, while Cancel and the close button reload the boxes from the
 * settings. The row table is shared by creation, restoring and applying, which keeps the three in
 * step.
 */
#include "variant/GameSetDialog.h"

#include "engine/core/DefaultFont.h"
#include "engine/core/InputEvents.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/CheckBox.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/GameFrameApp.h"
#include "variant/GameSetRadioBox.h"
#include "variant/VariantApp.h"
#include "variant/VariantMainView.h"

#include <memory>

namespace
{

constexpr u32 CAPTION_KEY = 0xFF00FF;
constexpr u32 CAPTION_COLOR = 0x000000;
constexpr i32 CAPTION_FONT_SIZE = 12;
constexpr i32 CAPTION_WEIGHT = 400;
constexpr i32 CAPTION_TEXT_Y = 2;
constexpr i32 FIRST_CAPTION_TEXT_X = 20;
// Inset of the text inside its caption. A caption is centred on its x and reaches over its box:
// one 100 wide at board left + 80 begins at left + 30, so its text begins at left + 48, clear of
// the box centred at left + 35.
constexpr i32 CAPTION_TEXT_X = 18;
constexpr double BOX_DEPTH = 0.01;
constexpr double VOICE_BACKGROUND_DEPTH = 0.005;
constexpr double BUTTON_DEPTH = 0.1;
// Row k's box is centred at (board left + 35, board top + 55 + 28 k); the first caption at the
// board's centre less 40, the others at board left + 80.
constexpr i32 BOX_X = 35;
constexpr i32 FIRST_ROW_Y = 55;
// The last of the five check rows lies at 55 + 28 * 4 = 167 below the board's top, and the voice
// row uses that same line.
constexpr i32 ROW_STEP = 28;
constexpr i32 FIRST_CAPTION_FROM_CENTRE = -40;
constexpr i32 CAPTION_X = 80;
// The voice row: its background on the last row's line, its label above and left of it, three
// boxes from 100 left of the background's centre, 75 apart, each caption right of its box.
constexpr i32 VOICE_BACKGROUND_X = 290;
constexpr i32 VOICE_LABEL_FROM_BACKGROUND = -85;
constexpr i32 VOICE_LABEL_ABOVE = 23;
constexpr i32 VOICE_LABEL_WIDTH = 70;
// From board left, the voice boxes are centred at 290 - 100 = 190, then 265 and 340. With the gaps
// of 50 and 45, their captions are centred at 240, 310 and 385.
constexpr i32 FIRST_VOICE_FROM_BACKGROUND = -100;
constexpr i32 VOICE_STEP = 75;
constexpr i32 VOICE_CAPTION_WIDTH = 105;
constexpr i32 FIRST_VOICE_CAPTION_GAP = 50;
constexpr i32 VOICE_CAPTION_GAP = 45;
// The buttons' lines: OK and Cancel 205 below the top, close in the top right corner.
constexpr i32 BUTTON_ROW_Y = 205;
// Counts from the board's right edge to the button's right edge, after a full button width left
// for Cancel. With both buttons 60 wide, OK is centred at right - 125 and Cancel at right - 55,
// which leaves 10 between them.
constexpr double OK_FROM_RIGHT = 35.0;
constexpr double CANCEL_FROM_RIGHT = 25.0;
constexpr double CLOSE_FROM_RIGHT = 5.0;
constexpr double CLOSE_FROM_TOP = 8.0;

// Ties a voice's caption to the command its click sends and to the slot its caption takes in
// m_captions.
struct VoiceChoice
{
    const char* pCaption;
    u32 nCommand;
    CGameSetDialog::Choice choice;
};

// The position in this table is also the voice number compared with nVoice, and it must match the
// order of the box arrays in CreateVoiceRow and SelectVoice. Reordering one alone would check the
// wrong box.
constexpr std::array<VoiceChoice, 3> VOICES = {{
    {"四川话", CGameSetDialog::CMD_GAMESET_VOICE_SICHUAN, CGameSetDialog::CHOICE_SICHUAN},
    {"普通话", CGameSetDialog::CMD_GAMESET_VOICE_MANDARIN, CGameSetDialog::CHOICE_MANDARIN},
    {"随机", CGameSetDialog::CMD_GAMESET_VOICE_RANDOM, CGameSetDialog::CHOICE_RANDOM},
}};

// Folds every non-zero setting, for example 5 or -1, into the checked state 1.
[[nodiscard]] u32 StateOf(i32 nSetting)
{
    return nSetting != 0 ? 1 : 0;
}

// A missing box reads as 0, so applying a board that lacks one stores that setting as off.
[[nodiscard]] i32 SettingOf(const engine::CheckBox* pBox)
{
    return pBox != nullptr && pBox->IsChecked() ? 1 : 0;
}

// Accepts a missing box, so callers can set linked boxes without testing each one.
void SetBox(engine::CheckBox* pBox, bool bOn)
{
    if (pBox != nullptr)
        pBox->SetChecked(bOn ? 1 : 0);
}

[[nodiscard]] bool IsOn(const engine::CheckBox* pBox)
{
    return pBox != nullptr && pBox->IsChecked();
}

// The settings of the one application; a board without one shows every box off.
[[nodiscard]] VariantGameSettings CurrentSettings()
{
    // The result is a copy: changing it does not touch the application. Apply takes a reference
    // instead.
    const CVariantApp* pApp = GetVariantApp();
    return pApp != nullptr ? pApp->GetGameSettings() : VariantGameSettings{};
}

} // namespace

// The index of a row sets its height on the board and its slot in m_captions. The member pointers
// let one loop reach both the setting and the box. A new row also needs its command in OnEvent and
// its choice in GetBox, and its index must not meet a voice's Choice value, since voice captions
// share the array.
const std::array<CGameSetDialog::CheckRow, CGameSetDialog::CHECK_ROWS> CGameSetDialog::CHECK_ROW_TABLE = {{
    {"快速抓牌（可能会泄漏牌张信息，高手之间打牌慎用）", CMD_GAMESET_QUICKCATCH, 310,
     &VariantGameSettings::nQuickCatch, &CGameSetDialog::m_pQuickCatchBox},
    {"打开背景音乐", CMD_GAMESET_MUSIC, 100, &VariantGameSettings::nBKMusic, &CGameSetDialog::m_pMusicBox},
    {"打开游戏音效", CMD_GAMESET_SOUND, 100, &VariantGameSettings::nSoundEffect,
     &CGameSetDialog::m_pSoundBox},
    {"打牌时保持安静", CMD_GAMESET_SILENCE, 105, &VariantGameSettings::nKeepSilence,
     &CGameSetDialog::m_pSilenceBox},
    {"不接受看牌请求", CMD_GAMESET_REJECT_KANPAI, 105, &VariantGameSettings::nRejectKanPaiAsk,
     &CGameSetDialog::m_pRejectViewBox},
}};

CGameSetDialog::~CGameSetDialog() = default;

void CGameSetDialog::Create()
{
    // The board comes first because everything else takes its position and depth from it and is
    // attached to it. If it can't be made, nothing further is built.
    engine::ImagePrimitive* pBoard = CreateImage(FindResource(BOARD_PICTURE, 0));
    if (pBoard == nullptr)
        return;
    pBoard->SetTopLayer();
    pBoard->SetDraggable(engine::Toggle::On);
    pBoard->Invalidate();
    SetBody(pBoard, engine::LINK_STANDARD);
    const VariantGameSettings settings = CurrentSettings();
    CreateCheckRows(*pBoard, settings);
    CreateVoiceRow(*pBoard, settings.nVoice);
    CreateButtons(*pBoard);
}

// Makes one line of text, attaches it to the board and returns it, or null if the text object
// could not be created. A non-zero nCommand makes the caption clickable; with 0 it stays a plain
// label, as the voice row's heading does.
engine::TextPrimitive* CGameSetDialog::CreateCaption(engine::EngineNode& board, const char* pText, i32 nWidth,
                                                     i32 nTextX, i32 x, i32 y, u32 nCommand)
{
    // Takes the check picture's height, so that caption and box share one line when centred on the
    // same y.
    const i32 nHeight = FindResource(CHECK_PICTURE, 0).height;
    engine::TextPrimitive* pCaption = CreateText(nWidth, nHeight, CAPTION_KEY);
    if (pCaption == nullptr)
        return nullptr;
    pCaption->SetFont(CAPTION_FONT_SIZE, CAPTION_WEIGHT, engine::DEFAULT_FONT_FACE);
    pCaption->SetPenColor(CAPTION_COLOR, 1.0);
    pCaption->DrawText(nTextX, CAPTION_TEXT_Y, pText, engine::TextPrimitive::Markup::Plain);
    pCaption->MoveTo(x, y);
    pCaption->SetZ(board.GetZ() + BOX_DEPTH);
    pCaption->SetTopLayer();
    if (nCommand != 0)
    {
        pCaption->SetInteractive(engine::Toggle::On);
        // The click is addressed to this dialog's own id, which brings nCommand back to OnEvent,
        // where the matching box is changed.
        pCaption->BindEvent(engine::EV_LBUTTON_DOWN, GetId(), nCommand, 0, 0);
    }
    static_cast<void>(board.AttachChild(pCaption, engine::LINK_STANDARD));
    return pCaption;
}

void CGameSetDialog::CreateCheckRows(engine::EngineNode& board, const VariantGameSettings& settings)
{
    const engine::ResourceRecord picture = FindResource(CHECK_PICTURE, 0);
    const auto L = static_cast<i32>(board.GetLeft());
    const auto T = static_cast<i32>(board.GetTop());
    for (std::size_t nRow = 0; nRow < CHECK_ROW_TABLE.size(); ++nRow)
    {
        const CheckRow& row = CHECK_ROW_TABLE[nRow];
        const i32 y = T + FIRST_ROW_Y + ROW_STEP * static_cast<i32>(nRow);
        auto* pBox = AddObject(std::make_unique<engine::CheckBox>());
        // Stored through the member pointer before the null test, so the dialog's field reflects a
        // failed creation too.
        this->*row.pBox = pBox;
        if (pBox != nullptr)
        {
            static_cast<void>(pBox->Create(&picture, StateOf(settings.*row.pSetting)));
            pBox->MoveTo(L + BOX_X, y);
            pBox->SetZ(board.GetZ() + BOX_DEPTH);
            static_cast<void>(board.AttachChild(pBox, engine::LINK_STANDARD));
        }
        const bool bFirst = nRow == 0;
        // The first caption is 310 wide, too long for the common column, and is therefore placed
        // from the board's centre.
        const i32 x = bFirst ? static_cast<i32>(board.GetX()) + FIRST_CAPTION_FROM_CENTRE : L + CAPTION_X;
        m_captions[nRow] = CreateCaption(board, row.pCaption, row.nCaptionWidth,
                                         bFirst ? FIRST_CAPTION_TEXT_X : CAPTION_TEXT_X, x, y, row.nCommand);
    }
}

void CGameSetDialog::CreateVoiceRow(engine::EngineNode& board, i32 nVoice)
{
    const auto L = static_cast<i32>(board.GetLeft());
    // Same formula as the check rows with the last index, so the voices stay level with the last
    // row if CHECK_ROWS changes.
    const i32 y =
        static_cast<i32>(board.GetTop()) + FIRST_ROW_Y + ROW_STEP * static_cast<i32>(CHECK_ROWS - 1);
    const i32 nBackgroundX = L + VOICE_BACKGROUND_X;
    if (engine::ImagePrimitive* pBackground = CreateImage(FindResource(VOICE_BACKGROUND, 0)))
    {
        pBackground->MoveTo(nBackgroundX, y);
        pBackground->SetZ(board.GetZ() + VOICE_BACKGROUND_DEPTH);
        pBackground->SetTopLayer();
        static_cast<void>(board.AttachChild(pBackground, engine::LINK_STANDARD));
    }
    static_cast<void>(CreateCaption(board, "语音", VOICE_LABEL_WIDTH, CAPTION_TEXT_X,
                                    nBackgroundX + VOICE_LABEL_FROM_BACKGROUND, y - VOICE_LABEL_ABOVE, 0));
    const engine::ResourceRecord picture = FindResource(VOICE_PICTURE, 0);
    CGameSetRadioBox** boxes[] = {&m_pVoiceSichuanBox, &m_pVoiceMandarinBox, &m_pVoiceRandomBox};
    for (std::size_t i = 0; i < VOICES.size(); ++i)
    {
        const i32 x = nBackgroundX + FIRST_VOICE_FROM_BACKGROUND + VOICE_STEP * static_cast<i32>(i);
        auto* pBox = AddObject(std::make_unique<CGameSetRadioBox>());
        *boxes[i] = pBox;
        if (pBox != nullptr)
        {
            // At most one box starts checked. A voice outside 0 to 2 matches no index and leaves
            // all three off; Apply would then store the Sichuan voice.
            static_cast<void>(pBox->Create(&picture, nVoice == static_cast<i32>(i) ? 1 : 0));
            pBox->MoveTo(x, y);
            pBox->SetZ(board.GetZ() + BOX_DEPTH);
            static_cast<void>(board.AttachChild(pBox, engine::LINK_STANDARD));
        }
        const i32 nGap = i == 0 ? FIRST_VOICE_CAPTION_GAP : VOICE_CAPTION_GAP;
        // Indexed by Choice, not by i, because the first slots hold the check rows' captions.
        m_captions[VOICES[i].choice] = CreateCaption(board, VOICES[i].pCaption, VOICE_CAPTION_WIDTH,
                                                     CAPTION_TEXT_X, x + nGap, y, VOICES[i].nCommand);
    }
}

// Creates a button that sends nEvent to this dialog, and leaves placing it to the caller, who
// needs the finished button's size for that. Returns null when the object could not be added.
engine::Button* CGameSetDialog::CreateBoardButton(engine::EngineNode& board, const char* pName, u32 nEvent)
{
    auto* pButton = AddObject(std::make_unique<engine::Button>());
    if (pButton == nullptr)
        return nullptr;
    const engine::ResourceRecord record = FindResource(pName, 0);
    const engine::EngineEvent click = engine::MakeEngineEvent(GetId(), nEvent);
    pButton->Create(&record, &click, 0, 0);
    pButton->SetSound(engine::Button::SOUND_ENTER, "SndTouchButton");
    pButton->SetSound(engine::Button::SOUND_PRESS, "SndHitButton");
    pButton->SetZ(board.GetZ() + BUTTON_DEPTH);
    static_cast<void>(board.AttachChild(pButton, engine::LINK_STANDARD));
    return pButton;
}

void CGameSetDialog::CreateButtons(engine::EngineNode& board)
{
    const double R = board.GetRight();
    const double T = board.GetTop();
    m_pOkButton = CreateBoardButton(board, "系统信息框_确定", EV_GAMESET_OK);
    if (m_pOkButton != nullptr)
        m_pOkButton->MoveTo(R - 1.5 * m_pOkButton->GetWidth() - OK_FROM_RIGHT, T + BUTTON_ROW_Y);
    m_pCancelButton = CreateBoardButton(board, "系统信息框_取消", EV_GAMESET_CANCEL);
    if (m_pCancelButton != nullptr)
        m_pCancelButton->MoveTo(R - 0.5 * m_pCancelButton->GetWidth() - CANCEL_FROM_RIGHT, T + BUTTON_ROW_Y);
    // Sends the same event as Cancel, so closing by the corner also drops the unsaved choices.
    m_pCloseButton = CreateBoardButton(board, "系统信息框_关闭", EV_GAMESET_CANCEL);
    if (m_pCloseButton != nullptr)
        m_pCloseButton->MoveTo(R - 0.5 * m_pCloseButton->GetWidth() - CLOSE_FROM_RIGHT,
                               T + 0.5 * m_pCloseButton->GetHeight() + CLOSE_FROM_TOP);
}

// Returns 1 for the codes handled here and passes all others to Control. Only EV_GAMESET_OK leads
// to a change of the settings.
int CGameSetDialog::OnEvent(const engine::EngineEvent& event)
{
    switch (event.nCode)
    {
    case CMD_GAMESET_QUICKCATCH:
        if (m_pQuickCatchBox != nullptr)
            m_pQuickCatchBox->Toggle();
        break;
    case CMD_GAMESET_SOUND:
        FlipSound(m_pSoundBox, m_pMusicBox);
        break;
    case CMD_GAMESET_MUSIC:
        FlipSound(m_pMusicBox, m_pSoundBox);
        break;
    case CMD_GAMESET_SILENCE:
        FlipSilence();
        break;
    case CMD_GAMESET_REJECT_KANPAI:
        if (m_pRejectViewBox != nullptr)
            m_pRejectViewBox->Toggle();
        break;
    case CMD_GAMESET_VOICE_SICHUAN:
        SelectVoice(VariantGameSettings::VOICE_SICHUAN);
        break;
    case CMD_GAMESET_VOICE_MANDARIN:
        SelectVoice(VariantGameSettings::VOICE_MANDARIN);
        break;
    case CMD_GAMESET_VOICE_RANDOM:
        SelectVoice(VariantGameSettings::VOICE_RANDOM);
        break;
    case EV_GAMESET_OK:
        Apply();
        Close();
        break;
    case EV_GAMESET_CANCEL:
        RestoreFromSettings();
        Close();
        break;
    default:
        return Control::OnEvent(event);
    }
    return 1;
}

// Flips music or sound and keeps silence consistent: turning either on clears silence, and turning
// one off sets silence only if the other is off too. With sound on and music off, flipping sound
// off checks silence; with both on, it leaves silence clear.
void CGameSetDialog::FlipSound(engine::CheckBox* pFlipped, const engine::CheckBox* pOther)
{
    if (pFlipped == nullptr)
        return;
    pFlipped->Toggle();
    if (pFlipped->IsChecked())
        SetBox(m_pSilenceBox, false);
    else if (!IsOn(pOther))
        SetBox(m_pSilenceBox, true);
}

// Silence drives both sound boxes to its opposite and does not remember their earlier mix. If only
// music was on, checking and then unchecking silence leaves music and sound both on.
void CGameSetDialog::FlipSilence()
{
    if (m_pSilenceBox == nullptr)
        return;
    m_pSilenceBox->Toggle();
    const bool bSound = !m_pSilenceBox->IsChecked();
    SetBox(m_pSoundBox, bSound);
    SetBox(m_pMusicBox, bSound);
}

// Checks the box whose index equals nVoice and clears the others, which makes the three exclusive.
// A number outside 0 to 2 would clear them all, hence the range test in RestoreFromSettings.
void CGameSetDialog::SelectVoice(i32 nVoice)
{
    const std::array<CGameSetRadioBox*, 3> boxes = {m_pVoiceSichuanBox, m_pVoiceMandarinBox,
                                                    m_pVoiceRandomBox};
    for (std::size_t i = 0; i < boxes.size(); ++i)
        SetBox(boxes[i], static_cast<i32>(i) == nVoice);
}

// Overwrites the boxes with the stored settings. It runs before Close on Cancel, because the board
// is hidden with its boxes kept and would otherwise hold the abandoned choices.
void CGameSetDialog::RestoreFromSettings()
{
    const VariantGameSettings settings = CurrentSettings();
    for (const CheckRow& row : CHECK_ROW_TABLE)
        SetBox(this->*row.pBox, settings.*row.pSetting != 0);
    // A voice the board does not offer leaves the choice shown as it is.
    if (settings.nVoice >= VariantGameSettings::VOICE_SICHUAN &&
        settings.nVoice <= VariantGameSettings::VOICE_RANDOM)
        SelectVoice(settings.nVoice);
}

void CGameSetDialog::Close()
{
    Hide();
    Invalidate();
}

// Writes the boxes into the settings first, then notifies, then saves, so listeners that read the
// settings find the new values. Without an application it does nothing, though OnEvent still
// closes the board.
void CGameSetDialog::Apply()
{
    CVariantApp* pApp = GetVariantApp();
    if (pApp == nullptr)
        return;
    // A reference to the application's own settings, so the assignments below take effect at once.
    VariantGameSettings& settings = pApp->GetGameSettings();
    for (const CheckRow& row : CHECK_ROW_TABLE)
        settings.*row.pSetting = SettingOf(this->*row.pBox);
    if (IsOn(m_pVoiceSichuanBox))
        settings.nVoice = VariantGameSettings::VOICE_SICHUAN;
    else if (IsOn(m_pVoiceMandarinBox))
        settings.nVoice = VariantGameSettings::VOICE_MANDARIN;
    else if (IsOn(m_pVoiceRandomBox))
        settings.nVoice = VariantGameSettings::VOICE_RANDOM;
    else
        settings.nVoice = VariantGameSettings::VOICE_SICHUAN;
    // The cast gives null when the main game is absent or of another type, and the reset is then
    // skipped.
    if (auto* pView = dynamic_cast<CVariantMainView*>(pApp->GetMainGame()))
        pView->ResetVoiceChoice();
    if (engine::EngineNode* pPlayArea = FindObjectByName(FRAME_NAME_MAIN_GAME))
        static_cast<void>(pPlayArea->OnEvent(engine::MakeEngineEvent(0, CMD_GAMESET_CHANGED)));
    // Saving does not depend on either listener having been found.
    pApp->SaveGameSettings();
}

// Maps a choice to its box. The result may be null for a valid choice whose box was not created,
// as well as for a value outside the list, so callers must test it.
engine::CheckBox* CGameSetDialog::GetBox(Choice choice) const
{
    switch (choice)
    {
    case CHOICE_QUICK_CATCH:
        return m_pQuickCatchBox;
    case CHOICE_MUSIC:
        return m_pMusicBox;
    case CHOICE_SOUND:
        return m_pSoundBox;
    case CHOICE_SILENCE:
        return m_pSilenceBox;
    case CHOICE_REJECT_VIEW:
        return m_pRejectViewBox;
    case CHOICE_SICHUAN:
        return m_pVoiceSichuanBox;
    case CHOICE_MANDARIN:
        return m_pVoiceMandarinBox;
    case CHOICE_RANDOM:
        return m_pVoiceRandomBox;
    default:
        return nullptr;
    }
}
