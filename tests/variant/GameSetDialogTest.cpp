// The settings board over the variant's table in a real window with the generated skins: opened
// by the frame's settings button, its boxes where they belong, the captions' rules for the sound
// boxes and "keep quiet", a box pressed itself, Cancel and close, and OK writing the game ini.
#include "variant/GameSetDialog.h"

#include "engine/core/ResourceRecord.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/CheckBox.h"
#include "host/Files.h"
#include "platform/frame/FrameObjectNames.h"
#include "tests/support/stage/StageFixture.h"
#include "variant/VariantApp.h"
#include "variant/VariantGameSettings.h"
#include "variant/VariantMainView.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace game_set_dialog
{
namespace
{

using Choice = CGameSetDialog::Choice;

// The view with its settings dialog at hand, its voices kept, and what the music was told.
class SettingsView : public CVariantMainView
{
public:
    [[nodiscard]] CGameSetDialog* GetDialog() const { return dynamic_cast<CGameSetDialog*>(m_pSetDialog); }
    void PlayBackgroundMusic() override
    {
        if (const CVariantApp* pApp = GetVariantApp())
            musicSettings.push_back(pApp->GetGameSettings().nBKMusic);
        CVariantMainView::PlayBackgroundMusic();
    }
    u32 PlayVoice(const std::string& /*name*/) override { return 0; }

    std::vector<i32> musicSettings;
};

class GameSetDialogTest : public StageFixtureOf<TestAppOf<CVariantApp>>
{
protected:
    // The settings as the game ini gave them, then the table with the variant's view.
    void Open(const VariantGameSettings& settings)
    {
        app.GetGameSettings() = settings;
        ScreenStage& stage = StartScreen();
        if (engine::EngineNode* pOld = stage.FindObjectByName(FRAME_NAME_MAIN_GAME))
            pOld->ClearName();
        m_pView = AddScreen(std::make_unique<SettingsView>());
        ASSERT_NE(m_pView, nullptr);
        m_pView->SetName(FRAME_NAME_MAIN_GAME);
        stage.SetMainGame(m_pView);
        app.pMainGame = m_pView;
        m_pView->SetRect({0, 0, SCREEN_WIDTH - 200, SCREEN_HEIGHT});
        m_pView->Layout();
        m_pDialog = m_pView->GetDialog();
        ASSERT_NE(m_pDialog, nullptr);
        EXPECT_FALSE(m_pDialog->IsShown()) << "made hidden with the view";
        Pass();
    }

    // The frame's settings button, as the stage's chrome presses it.
    void PressSettingsButton()
    {
        GetScreenStage().OnSettingsButton();
        Pass();
    }

    [[nodiscard]] engine::CheckBox& Box(Choice choice) const { return *m_pDialog->GetBox(choice); }
    [[nodiscard]] bool IsOn(Choice choice) const { return Box(choice).IsChecked(); }
    void Set(Choice choice, bool bOn) { Box(choice).SetChecked(bOn ? 1 : 0); }
    [[nodiscard]] std::array<bool, CGameSetDialog::CHOICE_COUNT> States() const
    {
        std::array<bool, CGameSetDialog::CHOICE_COUNT> states{};
        for (std::size_t i = 0; i < states.size(); ++i)
            states[i] = IsOn(static_cast<Choice>(i));
        return states;
    }
    void ClickCaption(Choice choice) { ClickCentre(*m_pDialog->GetCaption(choice)); }

    [[nodiscard]] engine::EngineNode& Board() const { return *m_pDialog->GetBody(); }

    SettingsView* m_pView = nullptr;     // owned by the object module
    CGameSetDialog* m_pDialog = nullptr; // owned by the object module
};

VariantGameSettings SomeSettings()
{
    VariantGameSettings settings;
    settings.nQuickCatch = 1;
    settings.nBKMusic = 0;
    settings.nSoundEffect = 1;
    settings.nKeepSilence = 0;
    settings.nRejectKanPaiAsk = 1;
    settings.nVoice = VariantGameSettings::VOICE_MANDARIN;
    return settings;
}

// The frame's settings button opens the board over the table and closes it again. Its boxes
// stand in their rows and show the settings, and the screen shows the board, the boxes' frames of
// their states and the buttons where they were put.
TEST_F(GameSetDialogTest, TheSettingsButtonOpensTheBoardWithTheSettingsInPlace)
{
    Open(SomeSettings());
    ASSERT_FALSE(HasFatalFailure());
    PressSettingsButton();
    ASSERT_TRUE(m_pDialog->IsShown());
    const auto L = static_cast<i32>(Board().GetLeft());
    const auto T = static_cast<i32>(Board().GetTop());
    struct Spot
    {
        Choice choice;
        i32 x;
        i32 y;
        bool bOn;
    };
    const std::vector<Spot> spots = {
        {CGameSetDialog::CHOICE_QUICK_CATCH, L + 35, T + 55, true},
        {CGameSetDialog::CHOICE_MUSIC, L + 35, T + 83, false},
        {CGameSetDialog::CHOICE_SOUND, L + 35, T + 111, true},
        {CGameSetDialog::CHOICE_SILENCE, L + 35, T + 139, false},
        {CGameSetDialog::CHOICE_REJECT_VIEW, L + 35, T + 167, true},
        {CGameSetDialog::CHOICE_SICHUAN, L + 190, T + 167, false},
        {CGameSetDialog::CHOICE_MANDARIN, L + 265, T + 167, true},
        {CGameSetDialog::CHOICE_RANDOM, L + 340, T + 167, false},
    };
    for (const Spot& spot : spots)
    {
        const engine::CheckBox& box = Box(spot.choice);
        EXPECT_EQ(box.IsChecked(), spot.bOn) << spot.choice;
        EXPECT_DOUBLE_EQ(box.GetX(), spot.x) << spot.choice;
        EXPECT_DOUBLE_EQ(box.GetY(), spot.y) << spot.choice;
        EXPECT_GT(box.GetZ(), Board().GetZ()) << spot.choice;
        // The box's centre pixel, as the frame of its state draws it.
        const bool bVoice = spot.choice >= CGameSetDialog::CHOICE_SICHUAN;
        const engine::ResourceRecord frame = GetRoot().FindResource(
            bVoice ? CGameSetDialog::VOICE_PICTURE : CGameSetDialog::CHECK_PICTURE, spot.bOn ? 1 : 0);
        engine::TextPrimitive* pCanvas = GetRoot().CreateText(frame.width, frame.height, 0xFF00FF);
        pCanvas->DrawPicture(frame, 0, 0, -1, -1);
        for (const auto& [dx, dy] : std::vector<std::pair<i32, i32>>{{0, 0}, {-3, 0}, {0, 3}})
        {
            const u32 nExpected =
                CanvasColor(pCanvas->GetPixelColor(frame.width / 2 + dx, frame.height / 2 + dy));
            EXPECT_TRUE(IsNearWithin(ScreenPixel(spot.x + dx, spot.y + dy), nExpected, 3))
                << spot.choice << " at " << dx << "," << dy;
        }
    }
    // The board where nothing lies on it, and the OK button at its place.
    ExpectPicture("board", L + 12, T + 200, CGameSetDialog::BOARD_PICTURE, 12, 200);
    const engine::Button& ok = *m_pDialog->GetOkButton();
    EXPECT_DOUBLE_EQ(ok.GetX(), Board().GetRight() - 1.5 * ok.GetWidth() - 35);
    EXPECT_DOUBLE_EQ(ok.GetY(), T + 205);
    ExpectPicture("OK", static_cast<i32>(ok.GetX()) - 30, static_cast<i32>(ok.GetY()), "系统信息框_确定", 6,
                  static_cast<i32>(ok.GetHeight()) / 2);
    const engine::Button& close = *m_pDialog->GetCloseButton();
    EXPECT_DOUBLE_EQ(close.GetY(), T + close.GetHeight() / 2 + 8);

    PressSettingsButton();
    EXPECT_FALSE(m_pDialog->IsShown());
}

// The captions of the sound boxes and "keep quiet" keep them consistent: a sound turned on ends
// the silence, both sounds off start it, and the silence sets both sounds to its opposite.
TEST_F(GameSetDialogTest, TheSoundCaptionsAndTheSilenceCaptionKeepEachOtherConsistent)
{
    Open({});
    ASSERT_FALSE(HasFatalFailure());
    PressSettingsButton();
    struct Case
    {
        const char* pszName;
        std::array<bool, 3> before; // sound, music, silence
        Choice caption;
        std::array<bool, 3> after;
    };
    const std::vector<Case> cases = {
        {"sound on ends the silence",
         {false, false, true},
         CGameSetDialog::CHOICE_SOUND,
         {true, false, false}},
        {"music on ends the silence",
         {false, false, true},
         CGameSetDialog::CHOICE_MUSIC,
         {false, true, false}},
        {"sound off with music off",
         {true, false, false},
         CGameSetDialog::CHOICE_SOUND,
         {false, false, true}},
        {"music off with sound off",
         {false, true, false},
         CGameSetDialog::CHOICE_MUSIC,
         {false, false, true}},
        {"sound off with music on", {true, true, false}, CGameSetDialog::CHOICE_SOUND, {false, true, false}},
        {"music off with sound on keeps the silence",
         {true, true, true},
         CGameSetDialog::CHOICE_MUSIC,
         {true, false, true}},
        {"silence on", {true, true, false}, CGameSetDialog::CHOICE_SILENCE, {false, false, true}},
        {"silence off", {false, true, true}, CGameSetDialog::CHOICE_SILENCE, {true, true, false}},
    };
    for (const Case& c : cases)
    {
        Set(CGameSetDialog::CHOICE_SOUND, c.before[0]);
        Set(CGameSetDialog::CHOICE_MUSIC, c.before[1]);
        Set(CGameSetDialog::CHOICE_SILENCE, c.before[2]);
        ClickCaption(c.caption);
        EXPECT_EQ((std::array<bool, 3>{IsOn(CGameSetDialog::CHOICE_SOUND), IsOn(CGameSetDialog::CHOICE_MUSIC),
                                       IsOn(CGameSetDialog::CHOICE_SILENCE)}),
                  c.after)
            << c.pszName;
    }
    // The other captions flip their own boxes, and a voice caption leaves one voice on.
    ClickCaption(CGameSetDialog::CHOICE_QUICK_CATCH);
    ClickCaption(CGameSetDialog::CHOICE_REJECT_VIEW);
    EXPECT_TRUE(IsOn(CGameSetDialog::CHOICE_QUICK_CATCH));
    EXPECT_TRUE(IsOn(CGameSetDialog::CHOICE_REJECT_VIEW));
    ClickCaption(CGameSetDialog::CHOICE_RANDOM);
    EXPECT_FALSE(IsOn(CGameSetDialog::CHOICE_SICHUAN));
    EXPECT_FALSE(IsOn(CGameSetDialog::CHOICE_MANDARIN));
    EXPECT_TRUE(IsOn(CGameSetDialog::CHOICE_RANDOM));
    ClickCaption(CGameSetDialog::CHOICE_RANDOM);
    EXPECT_TRUE(IsOn(CGameSetDialog::CHOICE_RANDOM)) << "a voice is not turned off by its caption";
}

// A box pressed itself flips only itself; a voice box pressed only turns itself on.
TEST_F(GameSetDialogTest, ABoxPressedItselfFlipsOnlyItself)
{
    Open({});
    ASSERT_FALSE(HasFatalFailure());
    PressSettingsButton();
    auto states = States();
    ClickCentre(Box(CGameSetDialog::CHOICE_SOUND));
    states[CGameSetDialog::CHOICE_SOUND] = true;
    EXPECT_EQ(States(), states) << "the silence is the caption's rule, not the box's";
    ClickCentre(Box(CGameSetDialog::CHOICE_SILENCE));
    states[CGameSetDialog::CHOICE_SILENCE] = true;
    EXPECT_EQ(States(), states);
    ClickCentre(Box(CGameSetDialog::CHOICE_SICHUAN));
    EXPECT_EQ(States(), states) << "the voice on stays on";
    ClickCentre(Box(CGameSetDialog::CHOICE_MANDARIN));
    states[CGameSetDialog::CHOICE_MANDARIN] = true;
    EXPECT_EQ(States(), states) << "the box turns on alone";
}

// Cancel and close put the five boxes and the voice back from the settings; a voice the board
// does not offer leaves the voice boxes as they are.
TEST_F(GameSetDialogTest, CancelAndClosePutTheBoxesBack)
{
    VariantGameSettings settings = SomeSettings();
    Open(settings);
    ASSERT_FALSE(HasFatalFailure());
    const auto saved = States();
    const auto scramble = [&]
    {
        for (std::size_t i = 0; i < CGameSetDialog::CHECK_ROWS; ++i)
            Set(static_cast<Choice>(i), !IsOn(static_cast<Choice>(i)));
        ClickCaption(CGameSetDialog::CHOICE_RANDOM);
    };
    for (const engine::Button* pButton : {m_pDialog->GetCancelButton(), m_pDialog->GetCloseButton()})
    {
        PressSettingsButton();
        scramble();
        ASSERT_NE(States(), saved);
        ClickCentre(*pButton);
        EXPECT_EQ(States(), saved);
        EXPECT_FALSE(m_pDialog->IsShown());
    }
    EXPECT_EQ(app.GetGameSettings().nQuickCatch, settings.nQuickCatch) << "nothing was written";

    app.GetGameSettings().nVoice = 5;
    PressSettingsButton();
    scramble();
    ClickCentre(*m_pDialog->GetCancelButton());
    for (std::size_t i = 0; i < CGameSetDialog::CHECK_ROWS; ++i)
        EXPECT_EQ(IsOn(static_cast<Choice>(i)), saved[i]) << i;
    EXPECT_TRUE(IsOn(CGameSetDialog::CHOICE_RANDOM)) << "the voice boxes stay";
    EXPECT_FALSE(IsOn(CGameSetDialog::CHOICE_MANDARIN));
}

// OK writes every setting, chooses the voice set again, has the play area follow the music
// setting and saves every key of GAMESET at once, the volumes it does not show too; the rest of
// the game ini stays.
TEST_F(GameSetDialogTest, OkWritesTheSettingsAndSavesTheSection)
{
    VariantGameSettings settings;
    settings.nBKVolume = 35;
    settings.nSoundVolume = 70;
    settings.nSoundEffect = 1;
    settings.nVoice = VariantGameSettings::VOICE_RANDOM;
    Open(settings);
    ASSERT_FALSE(HasFatalFailure());
    const std::string ini = app.GetGameIniPath();
    const std::string before = "[ADVERT]\r\nWWW3=http://a.example/\r\n";
    ASSERT_TRUE(host::WriteWholeFile(ini, {reinterpret_cast<const u8*>(before.data()), before.size()}));
    m_pView->PlayTileVoice(CMahjongView::OWN_SEAT, 0);
    ASSERT_NE(m_pView->GetVoiceDialect(), CVariantMainView::NO_DIALECT);
    m_pView->musicSettings.clear();

    PressSettingsButton();
    ClickCaption(CGameSetDialog::CHOICE_QUICK_CATCH);
    ClickCaption(CGameSetDialog::CHOICE_MUSIC);
    ClickCaption(CGameSetDialog::CHOICE_REJECT_VIEW);
    ClickCaption(CGameSetDialog::CHOICE_SICHUAN);
    ClickCentre(*m_pDialog->GetOkButton());
    EXPECT_FALSE(m_pDialog->IsShown());

    const VariantGameSettings& now = app.GetGameSettings();
    EXPECT_EQ(now.nQuickCatch, 1);
    EXPECT_EQ(now.nBKMusic, 1);
    EXPECT_EQ(now.nSoundEffect, 1);
    EXPECT_EQ(now.nKeepSilence, 0);
    EXPECT_EQ(now.nRejectKanPaiAsk, 1);
    EXPECT_EQ(now.nVoice, VariantGameSettings::VOICE_SICHUAN);
    EXPECT_EQ(m_pView->GetVoiceDialect(), CVariantMainView::NO_DIALECT);
    EXPECT_EQ(m_pView->musicSettings, std::vector<i32>{1}) << "the play area followed the new setting";
    std::vector<u8> bytes;
    ASSERT_TRUE(host::ReadWholeFile(ini, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "[ADVERT]\r\nWWW3=http://a.example/\r\n"
              "[GAMESET]\r\nQuickCatch=1\r\nSoundEffect=1\r\nBKMusic=1\r\nSoundVolume=70\r\n"
              "BKVolume=35\r\nKeepSilence=0\r\nRejectKanPaiAsk=1\r\nVoice=0\r\n");

    // Music off again: the play area is told once more.
    PressSettingsButton();
    ClickCaption(CGameSetDialog::CHOICE_MUSIC);
    ClickCentre(*m_pDialog->GetOkButton());
    EXPECT_EQ(m_pView->musicSettings, (std::vector<i32>{1, 0}));
}

} // namespace
} // namespace game_set_dialog
