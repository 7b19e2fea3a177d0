// The variant's win effect, seat marks and kongs paid at once on its own view: the "hu" mark and
// its particles, the end marks, each seat's payment panel with wind or rain, and the chat lines.
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/ImageFontText.h"
#include "engine/objects/widgets/RichTextEscape.h"
#include "host/TextFormat.h"
#include "mahjong/MahjongClockText.h"
#include "mahjong/MahjongTile.h"
#include "platform/frame/FrameObjectNames.h"
#include "tests/support/mahjong/TilePlacingView.h"
#include "tests/support/stage/RecordingStage.h"
#include "tests/support/stage/StageFixture.h"
#include "variant/VariantApp.h"
#include "variant/VariantGameData.h"
#include "variant/VariantMainView.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

// Named apart: the suite's unity batches share their anonymous namespace.
namespace kong_display_test
{

using Lines = std::vector<std::string>;

// The view with its sounds kept, and its label points apart from one another so that each
// seat's panel can be told by its place.
class DisplayView : public TilePlacingView<CVariantMainView>
{
public:
    void PlaySound(std::string_view name) override { sounds.emplace_back(name); }
    void GetLabelPoint(engine::Point& point, i32 nSeat) const override { point = LabelOf(nSeat); }
    [[nodiscard]] static engine::Point LabelOf(i32 nSeat) { return {200 + 100 * nSeat, 300 - 40 * nSeat}; }

    // Hidden standing tiles in a seat's places 1 to n.
    void PutHidden(i32 nSeat, i32 nCount)
    {
        for (i32 nPlace = 1; nPlace <= nCount; ++nPlace)
            if (CMahjongTile* pTile = PutFaceUp(nSeat, nPlace, CMahjongTile::NO_TILE))
                pTile->m_bFaceUp = 0;
    }

    Lines sounds;
};

class DisplayApp : public TestAppOf<CVariantApp>
{
};

// Me at chair 1: chair 2 sits left (seat 0), chair 3 top (1), chair 0 right (2).
constexpr i32 ME = 1;
constexpr i32 STAKE = 100;
constexpr std::size_t WORD_BASE_SILVER = 9;

[[nodiscard]] constexpr i32 ChairOf(i32 nSeat)
{
    return (nSeat + 2) % 4;
}

[[nodiscard]] VariantGangRecord KongOf(i32 nChair, std::array<i32, 4> payments)
{
    VariantGangRecord record;
    record.claim.head.nChair = static_cast<u32>(nChair);
    record.claim.nSourceChair = nChair;
    record.claim.nTile = 40;
    record.claim.aHandTiles[0] = 49;
    record.claim.aHandTiles[1] = 58;
    record.claim.aHandTiles[2] = 67;
    std::copy(payments.begin(), payments.end(), record.aPayments);
    return record;
}

class VariantKongDisplayTest : public StageFixtureOf<DisplayApp>
{
protected:
    std::unique_ptr<engine::EngineObject> MakeSidePanel() override
    {
        return std::make_unique<RecordingChild>();
    }

    void SetUp() override
    {
        StageFixtureOf::SetUp();
        ScreenStage& stage = StartScreen();
        app.GetCommandLineFields().nChair = ME;
        for (i32 nChair = 0; nChair < 4; ++nChair)
            app.Seat(nChair, 1000 + static_cast<u32>(nChair),
                     std::string(1, static_cast<char>('A' + nChair)));
        if (engine::EngineNode* pOld = stage.FindObjectByName(FRAME_NAME_MAIN_GAME))
            pOld->ClearName();
        m_pView = AddScreen(std::make_unique<DisplayView>());
        ASSERT_NE(m_pView, nullptr);
        m_pView->SetName(FRAME_NAME_MAIN_GAME);
        stage.SetMainGame(m_pView);
        app.pMainGame = m_pView;
        auto* pData = dynamic_cast<CVariantGameData*>(app.GetMahjongData());
        ASSERT_NE(pData, nullptr);
        pData->GetGameState()[WORD_BASE_SILVER] = STAKE;
        m_pChat = dynamic_cast<RecordingChild*>(GetStage().GetSidePanel());
        ASSERT_NE(m_pChat, nullptr);
    }

    [[nodiscard]] DisplayView& View() { return *m_pView; }
    [[nodiscard]] Lines& Chat() { return m_pChat->chat; }
    [[nodiscard]] engine::TextPrimitive& Panel(i32 nSeat) { return *View().GetDepositBacks()[nSeat]; }

    // The panel as the payment should leave it: cleared, the sign at (5, 28) and the amount in
    // the clock's digits at (25, 34), drawn by the engine on a canvas of the test's.
    void ExpectPanelDrawn(i32 nSeat, const char* pszSign, const char* pszUnit, const std::string& amount)
    {
        engine::TextPrimitive& panel = Panel(nSeat);
        const engine::ResourceRecord back = GetRoot().FindResource("gameinfo_bk_big", 0);
        ASSERT_EQ(panel.GetCanvasWidth(), back.width);
        ASSERT_EQ(panel.GetCanvasHeight(), back.height);
        engine::TextPrimitive* pExpected =
            GetRoot().CreateText(back.width, back.height, engine::TextPrimitive::TRANSPARENT_COLOR);
        auto* pDigits = GetRoot().AddObject(std::make_unique<CMahjongClockText>());
        ASSERT_NE(pExpected, nullptr);
        ASSERT_NE(pDigits, nullptr);
        pExpected->DrawPicture(GetRoot().FindResource(pszSign, 0), 5, 28, -1, -1);
        pDigits->CreateDigits("digit_basesdeposit_big", 0);
        pDigits->LoadDigits("digit_Clock_big");
        pDigits->AddGlyph("两", GetRoot().FindResource(pszUnit, 0));
        pDigits->DrawString(*pExpected, 25, 34, amount, engine::IMAGEFONT_DRAW_FROM_X);
        i32 nDiffering = 0;
        i32 nInked = 0;
        for (i32 y = 0; y < back.height; ++y)
            for (i32 x = 0; x < back.width; ++x)
            {
                nDiffering += panel.GetPixelColor(x, y) != pExpected->GetPixelColor(x, y) ? 1 : 0;
                nInked += pExpected->GetPixelAlpha(x, y) != 0 ? 1 : 0;
            }
        EXPECT_EQ(nDiffering, 0) << amount;
        EXPECT_GT(nInked, 0);
        // The sign's most opaque pixel where it belongs, whatever the reference drew.
        const auto [at, nAlpha] = MostOpaquePixel(pszSign);
        ASSERT_GT(nAlpha, 0u);
        EXPECT_EQ(panel.GetPixelColor(5 + at.x, 28 + at.y) & 0xFFFFFF,
                  ToColorRef(PicturePixel(pszSign, at.x, at.y) & 0xFFFFFF));
    }
    // The tiles of the seat's row that lie in a kong.
    [[nodiscard]] i32 CountKongTiles(i32 nSeat)
    {
        i32 nTiles = 0;
        for (i32 i = 0; i < CVariantMainView::HAND_SLOTS; ++i)
            if (const CMahjongTile* pTile = View().GetHandTile(nSeat, i);
                pTile != nullptr && pTile->m_nMeldKind == 2)
                ++nTiles;
        return nTiles;
    }
    // 0x00RRGGBB as the canvas's 0x00BBGGRR.
    [[nodiscard]] static u32 ToColorRef(u32 nRgb)
    {
        return ((nRgb >> 16) & 0xFF) | (nRgb & 0xFF00) | ((nRgb & 0xFF) << 16);
    }

private:
    DisplayView* m_pView = nullptr; // owned by the object module
    RecordingChild* m_pChat = nullptr;
};

// A concealed kong of chair 2 (seat 0) paid 6 by the others: "下雨", the gain, then each loss.
TEST_F(VariantKongDisplayTest, TheChatLinesGiveTheTitleEachGainAndEachLoss)
{
    View().AddKongPaymentLines(CVariantMainView::KONG_KIND_CONCEALED, KongOf(0, {6, -2, -2, -2}));
    EXPECT_EQ(Chat(), Lines({"下雨:\r\n", "<c=16711680>A               <c=0> +600两\r\n",
                             "<c=16711680>B               <c=0> -200两\r\n",
                             "<c=16711680>C               <c=0> -200两\r\n",
                             "<c=16711680>D               <c=0> -200两\r\n", "\r\n"}));

    // Two chairs gain: each gain has its title; a name is made safe before it is padded.
    Chat().clear();
    app.Seat(2, 1002, "<b>");
    View().AddKongPaymentLines(CVariantMainView::KONG_KIND_ADDED, KongOf(0, {2, -4, 2, 0}));
    const std::string safe = engine::EscapeRichText("<b>");
    EXPECT_EQ(Chat(),
              Lines({"刮风（补杠）:\r\n", "<c=16711680>A               <c=0> +200两\r\n", "刮风（补杠）:\r\n",
                     host::FormatText("<c=16711680>%-16s<c=0> +200两\r\n", safe.c_str()),
                     "<c=16711680>B               <c=0> -400两\r\n", "\r\n"}));

    // A payment of the server's times the stake may pass 32 bits.
    Chat().clear();
    View().AddKongPaymentLines(CVariantMainView::KONG_KIND_EXPOSED, KongOf(0, {INT32_MAX, INT32_MIN, 0, 0}));
    ASSERT_EQ(Chat().size(), 4u);
    EXPECT_EQ(Chat()[1], "<c=16711680>A               <c=0> +214748364700两\r\n");
    EXPECT_EQ(Chat()[2], "<c=16711680>B               <c=0> -214748364800两\r\n");

    // Without a gain nothing is written.
    Chat().clear();
    View().AddKongPaymentLines(CVariantMainView::KONG_KIND_EXPOSED, KongOf(0, {0, -2, 0, 0}));
    EXPECT_TRUE(Chat().empty());
}

// A payment of 2 at a stake of 100: "正号" and "200两" (两 of the gain) drawn into the panel, the
// panel over the seat's label point; a loss draws "负号" with the loss's 两; my own panel stands
// 50 pixels above my label point.
TEST_F(VariantKongDisplayTest, APaymentPanelShowsTheSignedAmountOverTheSeat)
{
    View().ShowKongPayment(0, 2, nullptr);
    ExpectPanelDrawn(0, "正号", "两0", "200两");
    Pass();
    EXPECT_TRUE(Panel(0).IsShown());
    EXPECT_DOUBLE_EQ(Panel(0).GetX(), DisplayView::LabelOf(0).x + 5);
    EXPECT_DOUBLE_EQ(Panel(0).GetY(), DisplayView::LabelOf(0).y);

    View().ShowKongPayment(3, -3, nullptr);
    ExpectPanelDrawn(3, "负号", "两1", "300两");
    EXPECT_DOUBLE_EQ(Panel(3).GetX(), DisplayView::LabelOf(3).x + 5);
    EXPECT_DOUBLE_EQ(Panel(3).GetY(), DisplayView::LabelOf(3).y - 50);

    // The panel fades once shown.
    const double fShown = Panel(0).GetAlpha();
    for (int i = 0; i < 5; ++i)
        Pass();
    EXPECT_LT(Panel(0).GetAlpha(), fShown);
}

// The gaining seat's panel beside its wind: the wind at the label point above the table, the
// panel half the wind's size off, less the amount's width.
TEST_F(VariantKongDisplayTest, TheKongsSeatGetsItsWindBesideThePanel)
{
    engine::ImagePrimitive* pWind = View().GetWindImage();
    ASSERT_NE(pWind, nullptr);
    View().ShowKongPayment(1, 2, pWind);
    Pass();
    const engine::Point label = DisplayView::LabelOf(1);
    EXPECT_TRUE(pWind->IsShown());
    EXPECT_DOUBLE_EQ(pWind->GetX(), label.x);
    EXPECT_DOUBLE_EQ(pWind->GetY(), label.y);
    EXPECT_DOUBLE_EQ(pWind->GetZ(), 65000.0);
    const i32 nDigit = GetRoot().FindResource("digit_basesdeposit_big", 0).width;
    // "200两" is five bytes.
    const i32 dx = static_cast<i32>(pWind->GetWidth()) / 2 - (4 * 2 * nDigit) / 2;
    EXPECT_DOUBLE_EQ(Panel(1).GetX(), label.x + dx + 5);
    EXPECT_DOUBLE_EQ(Panel(1).GetY(), label.y + static_cast<i32>(pWind->GetHeight()) / 2);
    // The wind blows through its frames once, then goes; the next kong raises it no higher.
    for (int i = 0; i < 400 && pWind->IsShown(); ++i)
        Pass();
    EXPECT_FALSE(pWind->IsShown());
    View().ShowKongPayment(1, 2, pWind);
    EXPECT_DOUBLE_EQ(pWind->GetZ(), 65000.0);
}

// A concealed kong by chair 0 (seat 2): rain over seat 2, a loss panel over each payer, the chat
// lines, and the kong drawn.
TEST_F(VariantKongDisplayTest, AConcealedKongRainsOverItsSeatAndEveryPayerShowsALoss)
{
    View().PutHidden(2, 4);
    View().DrawAnGang(2, KongOf(0, {6, -2, -2, -2}), 1);
    Pass();
    ASSERT_NE(View().GetRainImage(), nullptr);
    EXPECT_TRUE(View().GetRainImage()->IsShown());
    EXPECT_DOUBLE_EQ(View().GetRainImage()->GetX(), DisplayView::LabelOf(2).x);
    EXPECT_FALSE(View().GetWindImage()->IsShown());
    for (i32 nSeat = 0; nSeat < 4; ++nSeat)
        EXPECT_TRUE(Panel(nSeat).IsShown()) << nSeat;
    EXPECT_EQ(Chat().size(), 6u);
    EXPECT_EQ(CountKongTiles(2), 4);
}

// No payment at all: no panel, no line, the effect stays hidden; the kong is still drawn.
TEST_F(VariantKongDisplayTest, AKongThatPaysNothingIsOnlyDrawn)
{
    View().PutHidden(0, 4);
    View().DrawAnGang(0, KongOf(ChairOf(0), {0, 0, 0, 0}), 1);
    View().ShowKongPayment(1, 0, View().GetWindImage());
    Pass();
    for (i32 nSeat = 0; nSeat < 4; ++nSeat)
        EXPECT_FALSE(Panel(nSeat).IsShown()) << nSeat;
    EXPECT_FALSE(View().GetRainImage()->IsShown());
    EXPECT_FALSE(View().GetWindImage()->IsShown());
    EXPECT_TRUE(Chat().empty());
    EXPECT_EQ(CountKongTiles(0), 4);
}

// The end marks: "ting" for a ready seat, "huazhu" for a flower pig, nothing for another status;
// a seat with a mark keeps its picture when a win effect follows.
TEST_F(VariantKongDisplayTest, EndMarksStandAtTheSeatAndAWinKeepsThem)
{
    View().ShowSeatEndMark(0, 0x30);
    EXPECT_EQ(View().GetSeatMark(0), nullptr);
    View().ShowSeatEndMark(0, 0x10);
    ASSERT_NE(View().GetSeatMark(0), nullptr);
    EXPECT_EQ(View().GetSeatMark(0)->GetPicture()->GetRecord().image,
              GetRoot().FindResource("huazhu", 0).image);

    View().ShowSeatEndMark(2, 0x20);
    engine::ImagePrimitive* pReady = View().GetSeatMark(2);
    ASSERT_NE(pReady, nullptr);
    View().ShowWinEffect(2);
    EXPECT_EQ(View().GetSeatMark(2), pReady);
    EXPECT_EQ(pReady->GetPicture()->GetRecord().image, GetRoot().FindResource("ting", 0).image);
    engine::Point anchor;
    View().GetSeatAnchor(anchor, 2);
    EXPECT_DOUBLE_EQ(pReady->GetX(), anchor.x);
    EXPECT_DOUBLE_EQ(pReady->GetY(), anchor.y);
    EXPECT_DOUBLE_EQ(pReady->GetZ(), 5000.0);
    EXPECT_TRUE(pReady->IsShown());
}

// The win: the "hu" mark at the seat's anchor, fifty particles of the strip's five 20-pixel cells
// at depth 5001, each placed, lowered and made clear as the view's random source says from a
// fixed start, and "SndWin" once.
TEST_F(VariantKongDisplayTest, TheWinEffectBurstsFiftyParticlesFromTheRandomSource)
{
    constexpr u32 SEED = 77;
    View().SeedRandom(SEED);
    std::mt19937 replay(SEED);
    engine::EngineNode* pProbe = GetRoot().CreateNode();
    const u32 nFirstId = pProbe->GetId();
    GetRoot().RemoveObject(pProbe, engine::EngineObject::Removal::Now);

    View().ShowWinEffect(1);
    EXPECT_EQ(View().sounds, Lines{"SndWin"});
    engine::ImagePrimitive* pMark = View().GetSeatMark(1);
    ASSERT_NE(pMark, nullptr);
    const engine::ResourceRecord hu = GetRoot().FindResource("hu", 0);
    EXPECT_EQ(pMark->GetPicture()->GetRecord().image, hu.image);
    engine::Point anchor;
    View().GetSeatAnchor(anchor, 1);
    EXPECT_DOUBLE_EQ(pMark->GetX(), anchor.x);

    std::vector<engine::ImagePrimitive*> particles;
    for (u32 nId = nFirstId; nId < nFirstId + 200; ++nId)
        if (auto* pImage = GetObjects().FindChild<engine::ImagePrimitive>(nId);
            pImage != nullptr && pImage != pMark)
            particles.push_back(pImage);
    ASSERT_EQ(particles.size(), 50u);
    const i32 nStripX = GetRoot().FindResource("bit_particular", 0).srcX;
    for (std::size_t n = 0; n < particles.size(); ++n)
    {
        const i32 nCell = static_cast<i32>(n) / 10;
        const i32 i = static_cast<i32>(n) % 10;
        const i32 dx = static_cast<i32>(replay() % static_cast<u32>(hu.width)) - hu.width / 2;
        const i32 dy = static_cast<i32>(replay() % static_cast<u32>(hu.height)) - hu.height / 2;
        const i32 s = static_cast<i32>(replay() % 30 + 1);
        const i32 k = static_cast<i32>(replay() % 4 + 1);
        const double a = -1.0 / s;
        engine::ImagePrimitive& particle = *particles[n];
        EXPECT_NEAR(particle.GetZ(), 5001.0, 1e-6) << n;
        EXPECT_EQ(particle.GetPicture()->GetRecord().srcX, nStripX + 20 * nCell) << n;
        EXPECT_DOUBLE_EQ(particle.GetWidth(), 20.0) << n;
        EXPECT_DOUBLE_EQ(particle.GetX(), anchor.x + dx) << n;
        EXPECT_DOUBLE_EQ(particle.GetY(), anchor.y + dy + (k * i * 100) / 30) << n;
        EXPECT_DOUBLE_EQ(particle.GetAlpha(), 1.0 - i * a * 3.3333333333333335 + a) << n;
    }
}

} // namespace kong_display_test
