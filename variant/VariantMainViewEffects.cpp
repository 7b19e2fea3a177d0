// The variant's win effect and seat marks, and the kongs paid at once: each chair's payment in a
// panel over its seat, wind or rain over the seat that made the kong, and lines in the chat.
#include "engine/core/Rect.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/ImageFontText.h"
#include "host/TextFormat.h"
#include "mahjong/MahjongClockText.h"
#include "mahjong/MahjongTableData.h"
#include "platform/frame/GameFrameApp.h"
#include "variant/VariantMainView.h"

#include <cstdlib>
#include <string>

namespace
{

// Draws the short-lived pictures a win or a kong puts over the table. A win places a lasting mark
// on the seat and launches particles that remove themselves, while the end-of-game marks go
// through the same per-seat slot. A kong enters by one of the three draw overrides, which show the
// payments before handing the claim to the mahjong view. Payments are held by chair but panels by
// screen seat, so they are mapped on the way. The panels and the wind and rain pictures are reused
// from kong to kong, so their running actions are cancelled before new ones start.
constexpr double PARTICLE_DEPTH = 5001.0;
// The particle strip: five cells of 20 pixels, ten particles of each.
constexpr i32 PARTICLE_CELLS = 5;
constexpr i32 PARTICLE_CELL_WIDTH = 20;
constexpr i32 PARTICLES_PER_CELL = 10;
// Life and speed are drawn from 1 up to and including these limits.
constexpr u32 PARTICLE_MAX_LIFE = 30;
constexpr u32 PARTICLE_MAX_SPEED = 4;
// Each particle of a wave starts lower and clearer than the one before.
constexpr i32 PARTICLE_DROP = 100;
constexpr i32 PARTICLE_DROP_STEPS = 30;
// Equal to PARTICLE_DROP / PARTICLE_DROP_STEPS (100 / 30), so the extra opacity matches the extra
// distance. Change the three together.
constexpr double PARTICLE_ALPHA_FACTOR = 10.0 / 3.0;
// These two values are the same status words LayOpenEndHand reads from the game-end record, 16 and
// 32.
constexpr i32 END_MARK_FLOWER_PIG = 0x10;
constexpr i32 END_MARK_READY = 0x20;

// The payment panel: the sign and the amount, drawn where the panel's picture leaves room.
constexpr i32 SIGN_X = 5;
constexpr i32 SIGN_Y = 28;
constexpr i32 AMOUNT_X = 25;
constexpr i32 AMOUNT_Y = 34;
constexpr i32 OWN_PANEL_RISE = 50;
constexpr i32 PANEL_EFFECT_GAP = 5;
constexpr double EFFECT_RISE = 5000.0;
// From an alpha of 1.0 this reaches zero in 56 steps.
constexpr double PANEL_FADE_STEP = -0.018;

constexpr u32 PAYMENT_NAME_COLOR = 0xFF0000;
constexpr const char* KONG_TITLE_LINE = "%s:\r\n";
// The arguments are a colour, the name padded to 16, a colour and a 64-bit amount. The plus sign
// is written here, while the loss line relies on the minus that the number itself prints.
constexpr const char* KONG_GAIN_LINE = "<c=%d>%-16s<c=%d> +%lld两\r\n";
constexpr const char* KONG_LOSS_LINE = "<c=%d>%-16s<c=%d> %lld两\r\n";

[[nodiscard]] const char* KongTitle(i32 nKind)
{
    switch (nKind)
    {
    case CVariantMainView::KONG_KIND_EXPOSED:
        return "刮风（明杠）";
    case CVariantMainView::KONG_KIND_ADDED:
        return "刮风（补杠）";
    case CVariantMainView::KONG_KIND_CONCEALED:
        return "下雨";
    default:
        return "";
    }
}

// The amount in silver: the stake a payment of the server's may multiply past 32 bits.
[[nodiscard]] long long Silver(i32 nPayment, i32 nStake)
{
    // The cast comes before the multiplication, so the product is formed in 64 bits: 70000 x 40000
    // gives 2800000000, which an i32 can't hold.
    return static_cast<long long>(nPayment) * nStake;
}

// Looks for a nonzero entry instead of summing, since gains and losses can cancel out: 6, -2, -2,
// -2 adds up to 0 yet has to be shown.
[[nodiscard]] bool AnyPayment(const VariantGangRecord& record)
{
    for (const i32 nPayment : record.aPayments)
    {
        if (nPayment != 0)
            return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The win effect and the seat marks

engine::ImagePrimitive* CVariantMainView::GetSeatMark(i32 nSeat) const
{
    return IsScreenSeat(nSeat) ? m_pSeatMarks[static_cast<std::size_t>(nSeat)] : nullptr;
}

// The caller must have checked nSeat with IsScreenSeat, as the array is indexed unchecked.
void CVariantMainView::PlaceSeatMark(i32 nSeat, const engine::ResourceRecord& picture)
{
    // A reference to the slot, so a newly created mark is stored for the seat. If creation fails
    // the slot stays null and the next call tries again.
    engine::ImagePrimitive*& pMark = m_pSeatMarks[static_cast<std::size_t>(nSeat)];
    // A seat keeps the mark it has: a ready mark stays when a win follows.
    if (pMark == nullptr)
        pMark = CreateImage(picture);
    if (pMark == nullptr)
        return;
    engine::Point anchor;
    GetSeatAnchor(anchor, nSeat);
    pMark->MoveTo(anchor.x, anchor.y);
    pMark->SetZ(SEAT_MARK_DEPTH);
    pMark->Show();
    pMark->Invalidate();
}

// Launches 50 particles, ten for each of the five cells. The mark's record is passed along because
// its size sets how far they scatter around the anchor.
void CVariantMainView::ShowWinEffect(i32 nSeat)
{
    if (!IsScreenSeat(nSeat))
        return;
    const engine::ResourceRecord mark = FindResource("hu", 0);
    PlaceSeatMark(nSeat, mark);
    engine::Point anchor;
    GetSeatAnchor(anchor, nSeat);
    const engine::ResourceRecord strip = FindResource("bit_particular", 0);
    for (i32 nCell = 0; nCell < PARTICLE_CELLS; ++nCell)
    {
        for (i32 i = 0; i < PARTICLES_PER_CELL; ++i)
            LaunchVariantParticle(strip, nCell * PARTICLE_CELL_WIDTH, i, anchor, mark);
    }
    PlaySound("SndWin");
}

void CVariantMainView::LaunchVariantParticle(const engine::ResourceRecord& strip, i32 nOffset, i32 i,
                                             const engine::Point& anchor, const engine::ResourceRecord& mark)
{
    // A copy narrowed to one 20-pixel cell; the offsets run 0, 20, 40, 60, 80 from the strip's own
    // left edge.
    engine::ResourceRecord cell = strip;
    cell.srcX = strip.srcX + nOffset;
    cell.width = PARTICLE_CELL_WIDTH;
    engine::ImagePrimitive* pParticle = CreateImage(cell);
    if (pParticle == nullptr)
        return;
    const i32 dx = RandomSpread(mark.width);
    const i32 dy = RandomSpread(mark.height);
    std::mt19937& random = GetRandom();
    const i32 x = anchor.x + dx;
    const i32 y = anchor.y + dy;
    pParticle->MoveTo(x, y);
    pParticle->SetZ(PARTICLE_DEPTH);
    // The added 1 keeps nLife from being zero, which the division for fStep needs.
    const auto nLife = static_cast<i32>(random() % PARTICLE_MAX_LIFE + 1);
    const auto nSpeed = static_cast<i32>(random() % PARTICLE_MAX_SPEED + 1);
    const double fStep = -1.0 / nLife;
    // It rises from below its start to nSpeed x nLife above it, fading, then leaves the table.
    static_cast<void>(BeginGroup());
    static_cast<void>(StartShowHide(pParticle, engine::Toggle::On, nullptr));
    pParticle->MoveTo(x, y + (nSpeed * i * PARTICLE_DROP) / PARTICLE_DROP_STEPS);
    // Later particles start above 1.0, so they reach the anchor height as bright as the first.
    // With i = 3, nLife = 20 and nSpeed = 2 the start is 20 pixels low at alpha 1.45; ten steps
    // later it is at y with 0.95, and y - 40 is another twenty steps up.
    pParticle->SetAlpha(1.0 - i * fStep * PARTICLE_ALPHA_FACTOR + fStep);
    static_cast<void>(StartMove(pParticle, x, y - nSpeed * nLife, nSpeed, 0.0, 0.0, nullptr));
    static_cast<void>(StartFade(pParticle, fStep, 0.0, 0, nullptr));
    static_cast<void>(NextGroup());
    static_cast<void>(StartRemove(pParticle, nullptr));
    EndGroup();
}

// Other status values are ignored. A seat that already has a mark keeps its old picture, whatever
// the status says.
void CVariantMainView::ShowSeatEndMark(i32 nSeat, i32 nStatus)
{
    if (!IsScreenSeat(nSeat) || (nStatus != END_MARK_FLOWER_PIG && nStatus != END_MARK_READY))
        return;
    PlaceSeatMark(nSeat, FindResource(nStatus == END_MARK_FLOWER_PIG ? "huazhu" : "ting", 0));
}

// ---------------------------------------------------------------------------------------------
// The kongs' payments

void CVariantMainView::DrawMingGang(i32 nSeat, const VariantGangRecord& record, i32 bFromPool)
{
    ShowKongPayments(KONG_KIND_EXPOSED, nSeat, record);
    CMahjongView::DrawMingGang(nSeat, record.claim, bFromPool);
}

void CVariantMainView::DrawBuGang(i32 nSeat, const VariantGangRecord& record, i32 bFromPool)
{
    ShowKongPayments(KONG_KIND_ADDED, nSeat, record);
    CMahjongView::DrawBuGang(nSeat, record.claim, bFromPool);
}

void CVariantMainView::DrawAnGang(i32 nSeat, const VariantGangRecord& record, i32 bFromPool)
{
    ShowKongPayments(KONG_KIND_CONCEALED, nSeat, record);
    CMahjongView::DrawAnGang(nSeat, record.claim, bFromPool);
}

// With no payment at all, neither panels, effect nor chat lines appear. The effect goes only to
// the seat that made the kong, and it is skipped too if that seat's own payment is zero, because
// ShowKongPayment returns first.
void CVariantMainView::ShowKongPayments(i32 nKind, i32 nSeat, const VariantGangRecord& record)
{
    if (!AnyPayment(record))
        return;
    engine::ImagePrimitive* pEffect = nKind == KONG_KIND_CONCEALED ? m_pRainImage : m_pWindImage;
    for (i32 i = 0; i < SEAT_COUNT; ++i)
    {
        const i32 nChair = SeatToChair(i);
        if (nChair >= 0 && nChair < static_cast<i32>(MJ_CHAIRS))
            ShowKongPayment(i, record.aPayments[nChair], i == nSeat ? pEffect : nullptr);
    }
    AddKongPaymentLines(nKind, record);
}

void CVariantMainView::ShowKongPayment(i32 nSeat, i32 nPayment, engine::ImagePrimitive* pEffect)
{
    if (nPayment == 0 || !IsScreenSeat(nSeat))
        return;
    engine::TextPrimitive* pPanel = m_pBaseDepositBack[static_cast<std::size_t>(nSeat)];
    if (pPanel == nullptr)
        return;
    const engine::ResourceRecord back = FindResource("gameinfo_bk_big", 0);
    pPanel->ResizeCanvas(back.width, back.height);
    pPanel->Resize(back.width, back.height);
    pPanel->Clear();
    const CMahjongTableData* pData = GetTableData();
    // Without table data the stake counts as 0, so the panel reads 0 with the plus sign.
    const long long nAmount = Silver(nPayment, pData != nullptr ? pData->GetBaseSilver() : 0);
    const bool bGain = nAmount >= 0;
    pPanel->DrawPicture(FindResource(bGain ? "正号" : "负号", 0), SIGN_X, SIGN_Y, -1, -1);
    // The minus is dropped here because the sign is a picture of its own.
    const std::string amount = host::FormatText("%lld两", std::llabs(nAmount));
    if (CMahjongClockText* pText = m_pBaseDepositText[static_cast<std::size_t>(nSeat)])
    {
        pText->LoadDigits("digit_Clock_big");
        // The unit character is mapped to a picture that differs for gain and loss, so it must be
        // registered before the string is drawn.
        pText->AddGlyph("两", FindResource(bGain ? "两0" : "两1", 0));
        pText->DrawString(*pPanel, AMOUNT_X, AMOUNT_Y, amount, engine::IMAGEFONT_DRAW_FROM_X);
    }
    engine::Point label;
    GetLabelPoint(label, nSeat);
    if (nSeat == OWN_SEAT)
        label.y -= OWN_PANEL_RISE;
    // A new kong restarts what the last one left running.
    CancelObjectActions(pPanel->GetId());
    i32 dx = 0;
    i32 dy = 0;
    if (pEffect != nullptr)
    {
        CancelObjectActions(pEffect->GetId());
        // The digit width only serves to centre the panel on the effect. n is the length in bytes,
        // so the unit character counts more than once. With an effect 200 wide, digits 10 wide and
        // n = 5, dx is 100 - 40 = 60.
        const i32 nDigit = FindResource("digit_basesdeposit_big", 0).width;
        const auto n = static_cast<i32>(amount.size());
        dx = static_cast<i32>(pEffect->GetWidth()) / 2 - ((n - 1) * 2 * nDigit) / 2;
        dy = static_cast<i32>(pEffect->GetHeight()) / 2;
        static_cast<void>(BeginGroup());
        pEffect->MoveTo(label.x, label.y);
        pEffect->SetZ(KONG_EFFECT_DEPTH + EFFECT_RISE);
        static_cast<void>(StartShowHide(pEffect, engine::Toggle::On, nullptr));
        static_cast<void>(StartFrameAnimation(pEffect, engine::FRAME_PLAY, 1, 0, 0, nullptr));
        static_cast<void>(NextGroup());
        static_cast<void>(StartShowHide(pEffect, engine::Toggle::Off, nullptr));
        EndGroup();
    }
    pPanel->MoveTo(label.x + dx + PANEL_EFFECT_GAP, label.y + dy);
    // The previous fade may have left the reused panel transparent, so full opacity is restored
    // before it is shown.
    pPanel->SetAlpha(1.0);
    static_cast<void>(BeginGroup());
    static_cast<void>(StartShowHide(pPanel, engine::Toggle::On, nullptr));
    static_cast<void>(StartFade(pPanel, PANEL_FADE_STEP, 0.0, 0, nullptr));
    EndGroup();
    pPanel->Invalidate();
}

// Lists every gaining chair under its own title, then the losing chairs, then a blank line.
// Payments 6, -2, -2, -2 at a stake of 100 give one title, +600 and three lines of -200. If no
// chair gains, nothing is written, not even the losses.
void CVariantMainView::AddKongPaymentLines(i32 nKind, const VariantGangRecord& record)
{
    CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr)
        return;
    const CMahjongTableData* pData = GetTableData();
    const i32 nStake = pData != nullptr ? pData->GetBaseSilver() : 0;
    const char* pszTitle = KongTitle(nKind);
    const auto line = [&](const char* pszFormat, i32 nChair)
    {
        // The name goes into a rich-text line, so it is escaped to keep its characters from being
        // read as markup.
        const std::string name = EscapedSeatName(nChair);
        static_cast<void>(pApp->AddChatMessage(host::FormatText(
            pszFormat, PAYMENT_NAME_COLOR, name.c_str(), 0, Silver(record.aPayments[nChair], nStake))));
    };
    bool bAnyGain = false;
    for (i32 nChair = 0; nChair < static_cast<i32>(MJ_CHAIRS); ++nChair)
    {
        if (record.aPayments[nChair] <= 0)
            continue;
        bAnyGain = true;
        static_cast<void>(pApp->AddChatMessage(host::FormatText(KONG_TITLE_LINE, pszTitle)));
        line(KONG_GAIN_LINE, nChair);
    }
    if (!bAnyGain)
        return;
    for (i32 nChair = 0; nChair < static_cast<i32>(MJ_CHAIRS); ++nChair)
    {
        if (record.aPayments[nChair] < 0)
            line(KONG_LOSS_LINE, nChair);
    }
    static_cast<void>(pApp->AddChatMessage("\r\n"));
}
