#include "engine/core/GameCore.h"
#include "engine/core/MusicModule.h"
#include "engine/core/ResourceLookupObserver.h"
#include "engine/objects/ImagePrimitive.h"
#include "platform/frame/PlayerRecords.h"
#include "tests/mahjong/MahjongViewFixture.h"
#include "tests/support/engine/SkinLookupCheck.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace
{

constexpr u32 VOICES_USER = 501;
constexpr u32 VOICES_STEP_MS = 30;

// Every sound the engine is asked for, with whether the game's skins hold it; pictures asked for
// are kept apart.
class SoundLog final : public engine::IResourceLookupObserver
{
public:
    void OnResourceLookup(std::string_view name, const engine::NameKey& key, bool /*bFound*/) override
    {
        const bool bSound = name.starts_with("Snd") || name.ends_with(".wav");
        (bSound ? sounds : pictures).emplace_back(name);
        if (!engine::test::SkinLookupCheck::IsInGameSkins(key))
            missing.emplace_back(name);
    }
    [[nodiscard]] std::vector<std::string> TakeSounds() { return std::exchange(sounds, {}); }

    std::vector<std::string> sounds;
    std::vector<std::string> pictures;
    std::vector<std::string> missing;
};

class VoicesView : public OpenMahjongView
{
public:
    void SetEffectVolume(float fVolume) { m_effectVolume = fVolume; }
};

// An open view with me at chair 0 on four chairs; the engine's sound lookups are logged, and the
// log checks every name against the game's skins.
class MahjongViewVoicesTest : public StageFixtureOf<StandInMahjongApp>
{
protected:
    void SetUp() override
    {
        StageFixtureOf::SetUp();
        m_pView = MakeStandInMainGame(StartScreen(), app, std::make_unique<VoicesView>());
        ASSERT_NE(m_pView, nullptr);
        app.SitAt(VOICES_USER, 0);
        m_pView->SetTable(4, 4);
        m_pView->SeedRandom(46);
        GetCore().SetResourceLookupObserver(&m_log);
    }
    void TearDown() override
    {
        GetCore().SetResourceLookupObserver(nullptr);
        EXPECT_TRUE(m_log.missing.empty()) << ::testing::PrintToString(m_log.missing);
        StageFixtureOf::TearDown();
    }

    // The seat's player, female or not.
    void SeatPlayer(i32 nSeat, bool bFemale)
    {
        const i32 nChair = View().SeatToChair(nSeat);
        PlayerRecord& record = app.Seat(nChair, 600 + static_cast<u32>(nChair), "player");
        record.nSex = bFemale ? 1 : 0;
    }
    void Step()
    {
        m_nNow += VOICES_STEP_MS;
        UpdateAt(m_nNow);
    }

    [[nodiscard]] VoicesView& View() { return *m_pView; }

    SoundLog m_log;
    u32 m_nNow = 10000;

private:
    VoicesView* m_pView = nullptr; // owned by the object module
};

TEST_F(MahjongViewVoicesTest, TheActionVoicesByIndex)
{
    const char* const names[] = {"peng0", "peng1", "gang0", "gang1", "gang0", "gang2", "gang0",
                                 "gang2", "chi0",  "chi1",  "hu0",   "hu1",   "hua0",  "hua1"};
    for (i32 i = 0; i < 14; ++i)
        EXPECT_EQ(View().GetActionVoiceName(i), names[i]) << i;
    for (const i32 i : {-1, 14, 1000})
        EXPECT_EQ(View().GetActionVoiceName(i), "") << i;
}

// The seat's player speaks: the male voice for a man and for an empty record, the female one for
// a woman; every tile and action has its voice in the skins, and the prefix alone past the table.
TEST_F(MahjongViewVoicesTest, EachSeatSpeaksInItsPlayersVoice)
{
    VoicesView& view = View();
    SeatPlayer(0, true);
    SeatPlayer(1, false);
    view.PlayTileVoice(0, 0);
    view.PlayTileVoice(1, 0);
    view.PlayTileVoice(2, 0);
    view.PlayActionVoice(0, view.GetActionVoiceName(3));
    view.PlayActionVoice(2, view.GetActionVoiceName(14));
    EXPECT_EQ(m_log.TakeSounds(), (std::vector<std::string>{"female_1.wav", "male_1.wav", "male_1.wav",
                                                            "female_gang1.wav", "male_.wav"}));

    std::set<std::string> voices;
    for (i32 nSeat : {0, 1})
    {
        for (i32 nTile = 0; nTile < 108; ++nTile)
            view.PlayTileVoice(nSeat, nTile);
        for (i32 i = 0; i < 14; ++i)
            view.PlayActionVoice(nSeat, view.GetActionVoiceName(i));
        for (const std::string& name : m_log.TakeSounds())
            voices.insert(name);
    }
    // 27 tile voices and 11 action names for each voice.
    EXPECT_EQ(voices.size(), 2u * (27 + 11));
    EXPECT_TRUE(voices.contains("male_29.wav"));
    EXPECT_TRUE(voices.contains("female_hua1.wav"));
}

// Each voice plays at the view's effect volume, set on its own channel.
TEST_F(MahjongViewVoicesTest, AVoicePlaysAtTheEffectVolume)
{
    VoicesView& view = View();
    engine::MusicModule& music = GetMusic();
    ASSERT_TRUE(music.HasSound());
    for (const float fVolume : {0.25F, 0.75F})
    {
        view.SetEffectVolume(fVolume);
        view.PlayActionVoice(1, "peng1");
        const u32 nChannel = music.PlaySound("male_peng1.wav", 1, nullptr);
        ASSERT_NE(nChannel, 0u);
        float fRead = -1.0F;
        ASSERT_EQ(engine::MusicModule::GetChannelAttribute(&music, nChannel, 2, fRead), 1);
        EXPECT_FLOAT_EQ(fRead, fVolume);
    }
}

// Keeping silence silences the sounds and the voices; the win effect still shows.
TEST_F(MahjongViewVoicesTest, KeepingSilenceSilencesSoundsAndVoices)
{
    VoicesView& view = View();
    app.bKeepSilence = true;
    view.PlaySound("SndThrow");
    view.PlayTileVoice(1, 5);
    view.PlayActionVoice(1, "chi1");
    view.ShowWinEffect(3);
    EXPECT_TRUE(m_log.TakeSounds().empty());
    ASSERT_NE(view.GetHuPicture(), nullptr);
    EXPECT_TRUE(view.GetHuPicture()->IsShown());
    app.bKeepSilence = false;
    view.PlaySound("SndThrow");
    EXPECT_EQ(m_log.TakeSounds(), std::vector<std::string>{"SndThrow"});
}

// "bit_hu" on the seat's anchor, 50 particles of the strip's five cells at depth 5001 near it,
// each fading over a life of 1-30 steps while it rises 1-4 pixels a step, then gone; "SndWin" once.
TEST_F(MahjongViewVoicesTest, TheWinEffectBurstsAtTheSeat)
{
    VoicesView& view = View();
    UpdateAt(m_nNow);
    const u32 nObjects = GetObjects().GetObjectCount();
    engine::EngineNode* pProbe = GetRoot().CreateNode();
    const u32 nFirstId = pProbe->GetId();
    GetRoot().RemoveObject(pProbe, engine::EngineObject::Removal::Now);

    view.ShowWinEffect(2);
    EXPECT_EQ(m_log.TakeSounds(), std::vector<std::string>{"SndWin"});
    engine::ImagePrimitive* pMark = view.GetHuPicture();
    ASSERT_NE(pMark, nullptr);
    const engine::Point anchor = OpenMahjongView::AnchorOf(2);
    EXPECT_DOUBLE_EQ(pMark->GetX(), anchor.x);
    EXPECT_DOUBLE_EQ(pMark->GetY(), anchor.y);
    EXPECT_DOUBLE_EQ(pMark->GetZ(), 5000.0);
    EXPECT_TRUE(pMark->IsShown());

    const engine::ResourceRecord strip = GetRoot().FindResource("bit_particular", 0);
    const engine::ResourceRecord hu = GetRoot().FindResource("bit_hu", 0);
    std::vector<engine::ImagePrimitive*> particles;
    std::set<i32> cells;
    for (u32 nId = nFirstId; nId < nFirstId + 200; ++nId)
    {
        auto* pImage = GetObjects().FindChild<engine::ImagePrimitive>(nId);
        if (pImage == nullptr || pImage == pMark)
            continue;
        particles.push_back(pImage);
        EXPECT_NEAR(pImage->GetZ(), 5001.0, 1e-6);
        EXPECT_DOUBLE_EQ(pImage->GetWidth(), strip.width / 5);
        EXPECT_LE(std::abs(pImage->GetX() - anchor.x), hu.width / 2 + 1);
        EXPECT_LE(std::abs(pImage->GetY() - anchor.y), hu.height / 2 + 1);
        cells.insert(pImage->GetPicture()->GetRecord().srcX);
    }
    ASSERT_EQ(particles.size(), 50u);
    EXPECT_EQ(cells.size(), 5u);

    struct Look
    {
        double fAlpha;
        double fY;
    };
    std::vector<Look> first;
    Step();
    for (const engine::ImagePrimitive* pParticle : particles)
        first.push_back({pParticle->GetAlpha(), pParticle->GetY()});
    Step();
    std::set<i32> lives;
    for (std::size_t i = 0; i < particles.size(); ++i)
    {
        EXPECT_TRUE(particles[i]->IsShown());
        const double fDrop = first[i].fAlpha - particles[i]->GetAlpha();
        const i32 nLife = first[i].fAlpha == 0.0 ? 1 : static_cast<i32>(std::lround(1.0 / fDrop));
        EXPECT_GE(nLife, 1) << i;
        EXPECT_LE(nLife, 30) << i;
        lives.insert(nLife);
        const double fRise = first[i].fY - particles[i]->GetY();
        if (nLife > 2)
        {
            EXPECT_GE(fRise, 1.0) << i;
            EXPECT_LE(fRise, 4.0) << i;
        }
    }
    EXPECT_GT(lives.size(), 3u) << "lives are drawn, not fixed";
    for (int i = 0; i < 40 && GetObjects().GetObjectCount() != nObjects + 1; ++i)
        Step();
    EXPECT_EQ(GetObjects().GetObjectCount(), nObjects + 1) << "only the mark stays";
}

} // namespace
