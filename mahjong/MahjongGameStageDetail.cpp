/*
 * Builds, fills, places and closes the player detail card, and opens the pages behind its buttons.
 * ShowPlayerDetail takes the card held by the stage's boards, or creates one when there is none,
 * and redraws it for the given player. The clear-zero button is kept in a member because its
 * visibility is decided apart from the card's, so showing, placing and closing the card each set
 * it again. Both page commands end in OpenPage, which chooses between the browser and the hall.
 */
#include "engine/core/DefaultFont.h"
#include "engine/core/InputEvents.h"
#include "engine/core/ResourceRecord.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/NodeFlags.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "frame_ui/controls/FrameSettings.h"
#include "frame_ui/stage/PlayerDetailLines.h"
#include "frame_ui/stage/StageBoards.h"
#include "mahjong/MahjongGameStage.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/PlayerRecords.h"
#include "platform/frame/RecordFields.h"

#include <memory>
#include <string>

// The player detail card and the pages its buttons open.

namespace
{

constexpr u32 CARD_BACK_COLOR = 0xFF00FF;
constexpr double CARD_BUTTON_Z_OFFSET = 0.1;
// The clear-zero button neither shows nor hides with the card: only its own rule shows it.
constexpr u32 CARD_CLEAR_ZERO_LINK = engine::LINK_OWN_VISIBILITY;
// The insets and the rise are gaps between a card edge and the button's edge, while the two side
// tops run from the card's top to the button's centre.
constexpr double CARD_CLOSE_BUTTON_INSET = 17.0;
constexpr double CARD_SIDE_BUTTON_INSET = 14.0;
constexpr double CARD_UPPER_SIDE_BUTTON_TOP = 90.0;
constexpr double CARD_LOWER_SIDE_BUTTON_TOP = 131.0;
constexpr double CARD_BUY_BUTTON_RISE = 22.0;

constexpr i32 CARD_CHARACTER_FIGURE = 3;
constexpr i32 CARD_FIGURE_LEFT = 10;
constexpr i32 CARD_FIGURE_TOP = 50;
constexpr i32 CARD_FIGURE_WIDTH = 135;
constexpr i32 CARD_FIGURE_HEIGHT = 270;
constexpr i32 CARD_NAME_CENTRE_X = 195;
constexpr i32 CARD_NAME_CENTRE_Y = 61;
constexpr i32 CARD_LINES_LEFT = 145;
constexpr i32 CARD_LINES_TOP = 85;
constexpr i32 CARD_LINE_STEP = 20;
constexpr i32 CARD_NAME_FONT_SIZE = 14;
constexpr i32 CARD_LINE_FONT_SIZE = 12;
constexpr i32 CARD_BOLD = 700;
constexpr i32 CARD_NORMAL = 400;

constexpr const char* CARD_PROPS_PATH = "/props";

void MoveCardButton(engine::Button* pButton, double x, double y)
{
    if (pButton == nullptr)
        return;
    pButton->MoveTo(x, y);
    pButton->Invalidate();
}

} // namespace

// Gives the new button to the stage's object tree and returns a plain pointer to it, or null when
// it could not be added. The click event carries the stage's id, so a press comes back to OnEvent
// as nCommand. The link flags are the caller's choice, as one button must not follow the card's
// visibility.
engine::Button* CMahjongGameStage::AddCardButton(engine::TextPrimitive& card, std::string_view image,
                                                 u32 nCommand, u32 nLink)
{
    auto* pButton = AddObject(std::make_unique<engine::Button>());
    if (pButton == nullptr)
        return nullptr;
    const engine::ResourceRecord record = FindResource(image, 0);
    const engine::EngineEvent click = engine::MakeEngineEvent(GetId(), nCommand);
    pButton->Create(&record, &click, 0, engine::NODE_FLAG_PIXEL_HIT);
    pButton->SetSound(engine::Button::SOUND_ENTER, "SndTouchButton");
    pButton->SetSound(engine::Button::SOUND_PRESS, "SndHitButton");
    // Just above the card, 70000.1 against 70000, so that the card's picture does not cover the
    // button.
    pButton->SetZ(card.GetZ() + CARD_BUTTON_Z_OFFSET);
    static_cast<void>(card.AttachChild(pButton, nLink));
    return pButton;
}

// Runs only while the boards hold no card. Player data is left out here, since the same card is
// later redrawn for other players; a button that could not be made is skipped and the card is
// still returned.
engine::TextPrimitive* CMahjongGameStage::CreateDetailCard(const engine::ResourceRecord& background)
{
    engine::TextPrimitive* pCard = CreateText(background.width, background.height, CARD_BACK_COLOR);
    if (pCard == nullptr)
        return nullptr;
    engine::TextPrimitive& card = *pCard;
    card.SetTopLayer();
    card.SetZ(DETAIL_CARD_Z);
    card.SetDraggable(engine::Toggle::On);
    // A right click on the card sends the same command as its close button, so both ways of
    // closing also hide the clear-zero button.
    card.BindEvent(engine::EV_RBUTTON_CLICK, GetId(), CMD_VIEW_BOARD_CLOSE, 0, 0);
    // The buttons stand at the card's edges and follow it when it moves.
    engine::Button* pClose =
        AddCardButton(card, "btn_redcrossEx", CMD_VIEW_BOARD_CLOSE, engine::LINK_STANDARD);
    // Positions are button centres, hence the half sizes: with the card's right edge at 400 and a
    // button 20 wide, x is 400 - 10 - 17 = 373.
    if (pClose != nullptr)
        MoveCardButton(pClose, card.GetRight() - pClose->GetWidth() * 0.5 - CARD_CLOSE_BUTTON_INSET,
                       card.GetTop() + pClose->GetHeight() * 0.5 + CARD_CLOSE_BUTTON_INSET);
    m_pClearZeroButton = AddCardButton(card, "btn_clearzero", CMD_VIEW_CLEAR_ZERO, CARD_CLEAR_ZERO_LINK);
    engine::Button* pRecharge = AddCardButton(card, "btn_recharge", CMD_VIEW_RECHARGE, engine::LINK_STANDARD);
    // The button of the room's money stands above the other.
    const CGameFrameApp* pApp = GetFrameApp();
    const bool bSilverRoom = pApp != nullptr && pApp->IsSilverRoom();
    const auto placeSide = [&card](engine::Button* pButton, double fTop)
    {
        if (pButton != nullptr)
            MoveCardButton(pButton, card.GetRight() - pButton->GetWidth() * 0.5 - CARD_SIDE_BUTTON_INSET,
                           card.GetTop() + fTop);
    };
    // In a silver room recharge stands at 90 and clear-zero at 131, otherwise the other way round.
    // This is settled when the card is built; showing another player does not move them.
    placeSide(pRecharge, bSilverRoom ? CARD_UPPER_SIDE_BUTTON_TOP : CARD_LOWER_SIDE_BUTTON_TOP);
    placeSide(m_pClearZeroButton, bSilverRoom ? CARD_LOWER_SIDE_BUTTON_TOP : CARD_UPPER_SIDE_BUTTON_TOP);
    engine::Button* pBuy =
        AddCardButton(card, "btn_buycharacter", CMD_VIEW_BUY_CHARACTER, engine::LINK_STANDARD);
    if (pBuy != nullptr)
        MoveCardButton(pBuy, card.GetX(), card.GetBottom() - CARD_BUY_BUTTON_RISE - pBuy->GetHeight() * 0.5);
    return pCard;
}

void CMahjongGameStage::ShowPlayerDetail(const PlayerRecord& record)
{
    const CGameFrameApp* pApp = GetFrameApp();
    // The chair stays -1 without an application; the button's condition below tests the pointer
    // again before it compares chairs.
    const i32 nChair = pApp != nullptr ? pApp->GetChairOfUser(static_cast<i32>(record.nUserId)) : -1;
    const engine::ResourceRecord background = FindResource("bit_playerdetail", 0);
    engine::TextPrimitive* pCard = GetBoards().GetPlayerBoard();
    if (pCard == nullptr)
        pCard = CreateDetailCard(background);
    // The boards are told of the player and the card before the null check, so this call happens
    // even when no card could be created.
    SetPlayerBoard(pCard, static_cast<i32>(record.nUserId), static_cast<i32>(record.nCharacterId));
    if (pCard == nullptr)
        return;
    // A score of -1 on my own card shows the button, while 0 hides it. It is set at each showing
    // because the reused card may last have shown someone else.
    SetClearZeroShown(pApp != nullptr && !pApp->IsLookOn() && nChair == pApp->GetMyChair() &&
                      record.nScore < 0);
    // The former player's drawing has to go first, and the background must precede the texts and
    // the figure, which are drawn over it.
    pCard->Clear();
    pCard->DrawPicture(background, 0, 0, 0, 0);
    DrawDetailCard(*pCard, record);
    pCard->Invalidate();
}

void CMahjongGameStage::DrawDetailCard(engine::TextPrimitive& card, const PlayerRecord& record)
{
    using Markup = engine::TextPrimitive::Markup;
    // The nickname and the hall's texts are drawn as they are, never read as markup.
    card.SetFont(CARD_NAME_FONT_SIZE, CARD_BOLD, engine::DEFAULT_FONT_FACE);
    card.SetPenColor(DETAIL_TEXT_COLOR, 1.0);
    card.DrawTextCentered(CARD_NAME_CENTRE_X, CARD_NAME_CENTRE_Y, GetTextField(record.szNickname),
                          Markup::Plain);
    card.SetFont(CARD_LINE_FONT_SIZE, CARD_NORMAL, engine::DEFAULT_FONT_FACE);
    card.SetPenColor(DETAIL_TEXT_COLOR, 1.0);
    const CGameFrameApp* pApp = GetFrameApp();
    // Lines go down in steps of 20, at y 85, 105, 125 and so on, for as many as the list holds.
    i32 y = CARD_LINES_TOP;
    for (const std::string& line : MakePlayerDetailLines(record, pApp != nullptr && pApp->IsSilverRoom()))
    {
        card.DrawText(CARD_LINES_LEFT, y, line, Markup::Plain);
        y += CARD_LINE_STEP;
    }
    std::string figure;
    LoadCharacterImage(figure, static_cast<i32>(record.nCharacterId), CARD_CHARACTER_FIGURE);
    // Without a figure name the card keeps its background and texts and simply has no picture.
    if (figure.empty())
        return;
    // The figure file's picture is shown whole at the figure's size.
    engine::ResourceRecord picture = FindResource(figure, 0);
    picture.srcX = 0;
    picture.srcY = 0;
    picture.width = CARD_FIGURE_WIDTH;
    picture.height = CARD_FIGURE_HEIGHT;
    card.DrawPicture(picture, CARD_FIGURE_LEFT, CARD_FIGURE_TOP, CARD_FIGURE_WIDTH, CARD_FIGURE_HEIGHT);
}

void CMahjongGameStage::SetClearZeroShown(bool bShown)
{
    // Null until a card has been built, so placing or closing before then passes through here
    // without effect.
    if (m_pClearZeroButton == nullptr)
        return;
    if (bShown)
        m_pClearZeroButton->Show();
    else
        m_pClearZeroButton->Hide();
    m_pClearZeroButton->Invalidate();
}

void CMahjongGameStage::UpdateClearZeroFor(i32 nUserId)
{
    CGameFrameApp* pApp = GetFrameApp();
    const PlayerRecord* pRecord = pApp != nullptr ? pApp->FindPlayer(nUserId) : nullptr;
    // A found record implies an application, which makes the later uses of pApp valid. The score
    // is the player's current one, so the button can change here although the card's text is not
    // redrawn.
    SetClearZeroShown(pRecord != nullptr && !pApp->IsLookOn() && nUserId == pApp->GetMyUserId() &&
                      pRecord->nScore < 0);
}

void CMahjongGameStage::PlacePlayerBoard(u32 nUserId, i32 x, i32 y)
{
    // The boards place the card, but its link leaves the clear-zero button's visibility alone, so
    // that is decided separately afterwards.
    GetBoards().PlacePlayerBoard(x, y);
    UpdateClearZeroFor(static_cast<i32>(nUserId));
}

void CMahjongGameStage::PlacePlayerBoardAtList(i32 nUserId, i32 nPinned)
{
    // The boards need only the pinned flag; the user id serves the button's rule.
    GetBoards().PlacePlayerBoardAtList(nPinned);
    UpdateClearZeroFor(nUserId);
}

void CMahjongGameStage::CloseDetailCard()
{
    GetBoards().OnBoardClosed();
    // Closing the card does not hide this button with it; without this call it would stay on the
    // screen alone.
    SetClearZeroShown(false);
}

void CMahjongGameStage::OpenPage(const std::string& url)
{
    const CGameFrameApp* pApp = GetFrameApp();
    // The hall is also the choice when there is no application to ask.
    if (pApp != nullptr && pApp->IsStandAlone())
        OpenInBrowser(url);
    else
        RequestHallPage(url);
}

void CMahjongGameStage::OpenPayPage()
{
    const CGameFrameApp* pApp = GetFrameApp();
    // With no application the address is empty, and OpenPage then passes that empty text to the
    // hall.
    OpenPage(pApp != nullptr ? pApp->GetPayUrl() : std::string());
}

void CMahjongGameStage::OpenShopPropsPage()
{
    // The host has to come without a scheme or a closing slash, since both are supplied here.
    OpenPage("http://" + GetShopHost() + CARD_PROPS_PATH);
}
