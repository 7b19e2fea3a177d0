// The main view's construction: its tiles and boards, the pictures of the kong payments and the
// base deposit panels, the volumes from the settings, the cursor, and the start.
#include "variant/VariantMainView.h"

#include "engine/core/InputEvents.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/InputModule.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/CursorObject.h"
#include "frame_ui/replay/ReplayBase.h"
#include "frame_ui/replay/ReplayStream.h"
#include "mahjong/MahjongClockText.h"
#include "platform/frame/RecordFields.h"
#include "variant/GameSetDialog.h"
#include "variant/ResultDialog.h"
#include "variant/VariantApp.h"
#include "variant/VariantGameSettings.h"
#include "variant/VariantPlayerBoard.h"
#include "variant/VariantReplay.h"
#include "variant/VariantTile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace
{

constexpr double SCORE_PICTURE_DEPTH = 3000.0;
constexpr double DEPOSIT_DEPTH = 10500.0;
constexpr double QR_BACKGROUND_DEPTH = 52001.0;
constexpr double REPLAY_DEPTH = 20000.0;
// The replay's table record bytes and the game-state words they fill.
struct TableWord
{
    std::size_t nFrom = 0;
    std::size_t nWord = 0;
};
// The source is a byte offset, the target a word index: {28, 8} copies bytes 28-31 of the record
// to bytes 32-35 of the state. The two layouts order the fields differently, so the pairs cannot
// be merged into one copy.
constexpr std::array<TableWord, 4> REPLAY_TABLE_WORDS = {{{28, 8}, {32, 11}, {56, 10}, {60, 9}}};

engine::ImagePrimitive* MakePicture(engine::EngineObject& owner, const char* pName, double fDepth)
{
    // May hand back null, which goes into the caller's member as it is; the QR background is
    // tested for that before it is used.
    engine::ImagePrimitive* pPicture = owner.CreateImage(owner.FindResource(pName, 0));
    if (pPicture != nullptr)
        pPicture->SetZ(fDepth);
    return pPicture;
}

} // namespace

void CVariantMainView::CreateTiles()
{
    for (CMahjongTile*& pTile : m_tilePool)
    {
        // AddObject takes over the unique_ptr, so the pool holds plain pointers to tiles it does
        // not own. A tile that could not be added leaves a null in its place.
        pTile = AddObject(std::make_unique<CVariantTile>());
        if (pTile == nullptr)
            continue;
        pTile->Reset();
        pTile->Hide();
        pTile->Invalidate();
    }
}

void CVariantMainView::CreatePlayerBoards(i32 nChairCount)
{
    // Keeps the count as given, while the loop below stops at SEAT_COUNT.
    m_chairCount = nChairCount;
    for (i32 nChair = 0; nChair < std::min(nChairCount, SEAT_COUNT); ++nChair)
    {
        // Boards are stored by screen seat, not by chair. A seat that already has its board is
        // skipped, so a second call adds only the missing ones and replaces none.
        const i32 nSeat = ChairToSeat(nChair);
        if (!IsScreenSeat(nSeat) || m_boards[static_cast<std::size_t>(nSeat)] != nullptr)
            continue;
        CVariantPlayerBoard* pBoard = AddObject(std::make_unique<CVariantPlayerBoard>());
        m_boards[static_cast<std::size_t>(nSeat)] = pBoard;
        if (pBoard != nullptr)
            pBoard->Create(nSeat);
    }
}

// Builds the variant's objects around the base class's own step: the settings dialog, the
// pictures, the deposit panels and the volumes come before it, the QR panel, the table-change
// button and the declare controls after it.
void CVariantMainView::CreateSloganAndSortHand()
{
    m_pSetDialog = AddObject(std::make_unique<CGameSetDialog>());
    if (m_pSetDialog != nullptr)
        m_pSetDialog->Hide();
    CreateScorePictures();
    CreateDepositPanels();
    m_pWindImage = MakePicture(*this, "wind", KONG_EFFECT_DEPTH);
    m_pRainImage = MakePicture(*this, "rain", KONG_EFFECT_DEPTH);
    if (const CVariantApp* pApp = GetVariantApp())
    {
        // The volumes are copied here as fractions, so a later change of the settings does not
        // reach them by itself. VolumeFraction clamps: a stored 250 gives 1.0 and -5 gives 0.
        // Without an app both members keep the values they had.
        const VariantGameSettings& settings = pApp->GetGameSettings();
        m_effectVolume = VolumeFraction(settings.nSoundVolume);
        m_musicVolume = VolumeFraction(settings.nBKVolume);
    }
    m_pQrBackground = MakePicture(*this, "手机二维码_背景", QR_BACKGROUND_DEPTH);
    if (m_pQrBackground != nullptr)
    {
        m_pQrBackground->SetTopLayer();
        m_pQrBackground->Show();
    }
    CMahjongView::CreateSloganAndSortHand();
    CreateQrPanel();
    CreateChangeTableButton();
    CreateDeclareControls();
}

void CVariantMainView::CreateScorePictures()
{
    m_pMinusSign = MakePicture(*this, "负号", SCORE_PICTURE_DEPTH);
    m_pPlusSign = MakePicture(*this, "正号", SCORE_PICTURE_DEPTH);
    m_pLiangImage0 = MakePicture(*this, "两0", SCORE_PICTURE_DEPTH);
    m_pLiangImage1 = MakePicture(*this, "两1", SCORE_PICTURE_DEPTH);
}

void CVariantMainView::CreateDepositPanels()
{
    // Only the picture's width and height are used, to size each seat's text surface; one lookup
    // serves all the seats.
    const engine::ResourceRecord back = FindResource("gameinfo_bk_big", 0);
    // The loop counts the backs but fills the digit texts by the same index, so both arrays need
    // the same length.
    for (std::size_t nSeat = 0; nSeat < m_pBaseDepositBack.size(); ++nSeat)
    {
        m_pBaseDepositBack[nSeat] =
            CreateText(back.width, back.height, engine::TextPrimitive::TRANSPARENT_COLOR);
        if (m_pBaseDepositBack[nSeat] != nullptr)
            m_pBaseDepositBack[nSeat]->SetZ(DEPOSIT_DEPTH);
        m_pBaseDepositText[nSeat] = AddObject(std::make_unique<CMahjongClockText>());
        if (m_pBaseDepositText[nSeat] != nullptr)
            m_pBaseDepositText[nSeat]->CreateDigits("digit_basesdeposit_big", 0);
    }
}

void CVariantMainView::CreateExtraObjects()
{
    m_pCursor = AddObject(std::make_unique<engine::CursorObject>());
    // Null when there is no input module or it is of another type. The cursor is then not made the
    // listener, but still gets its events and pictures.
    auto* pInput = dynamic_cast<engine::InputModule*>(GetInputModule());
    if (m_pCursor == nullptr)
        return;
    if (pInput != nullptr)
        static_cast<void>(pInput->SetListenerObject(m_pCursor->GetId()));
    // The input module attaches its state, which tells whether the press hit an object.
    m_pCursor->BindEvent(engine::EV_LBUTTON_DOWN, GetId(), CMD_MJ_TABLE_PRESS, 0, 0);
    // Both buttons send this view the same command, so the command alone does not tell which one
    // was pressed.
    m_pCursor->BindEvent(engine::EV_RBUTTON_DOWN, GetId(), CMD_MJ_TABLE_PRESS, 0, 0);
    static_cast<void>(m_pCursor->AddCursorResource(CURSOR_NORMAL_RESOURCE, engine::CursorObject::KEY_NORMAL));
    static_cast<void>(m_pCursor->AddCursorResource(CURSOR_SECOND_RESOURCE, engine::CursorObject::KEY_HAND));
    // Comes after the resources are added, so that the key it selects already has its picture.
    m_pCursor->UseCursor(engine::CursorObject::KEY_NORMAL);
}

// Takes one of three paths once the player's own board has its chair. A replay places its board
// and opens its file, a stand-alone run gives every board a chair and shows the start button and
// slogan, and any other table returns with nothing more to do here.
void CVariantMainView::Start()
{
    CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr)
        return;
    if (CMahjongPlayerBoard* pBoard = GetBoard(OWN_SEAT))
        pBoard->SetChair(pApp->GetMyChair());
    if (pApp->IsReplayMode())
    {
        if (CReplayBase* pReplay = GetReplay())
        {
            // The board keeps its picture's size at the foot of the play area: sizing the
            // replay object would scale its board and carry its buttons off the screen.
            engine::Rect area;
            GetRect(area);
            pReplay->PlaceBoard(area);
            pReplay->SetTopLayer();
            pReplay->SetZ(REPLAY_DEPTH);
            pReplay->Show();
        }
        // A file that does not open leaves the board with its notice and open button.
        const CVariantApp* pVariant = GetVariantApp();
        if (CReplayBase* pReplay = GetReplay(); pReplay != nullptr && pVariant != nullptr)
            static_cast<void>(pReplay->OpenFile(pVariant->GetReplayPath()));
        // The other boards get no chair on this path; ApplyReplayHeader sets seats and chairs for
        // a recorded table.
        return;
    }
    if (!pApp->IsStandAlone())
        return;
    for (i32 nChair = 0; nChair < SEAT_COUNT; ++nChair)
        if (CMahjongPlayerBoard* pBoard = GetBoard(ChairToSeat(nChair)))
            pBoard->SetChair(nChair);
    // The casts give the list one element type, as the loop needs a common pointer; either object
    // may be null and is then skipped.
    for (engine::EngineNode* pNode : {static_cast<engine::EngineNode*>(GetButton(BTN_START)),
                                      static_cast<engine::EngineNode*>(GetSlogan())})
    {
        if (pNode == nullptr)
            continue;
        pNode->Show();
        pNode->Invalidate();
    }
}

// Match games use the base class's recorder; all other games, and a call made without an app, get
// a CVariantReplay. The caller owns the result.
std::unique_ptr<CReplayBase> CVariantMainView::NewReplayRecorder()
{
    const CGameFrameApp* pApp = GetFrameApp();
    if (pApp != nullptr && pApp->IsMatchMode())
        return CMahjongView::NewReplayRecorder();
    return std::make_unique<CVariantReplay>();
}

// Makes the app describe the recorded table instead of the one it was launched for: first the
// command-line fields, then four words of the game state, then the seat and chair of each board.
// Without the variant's app nothing is changed, the boards included.
void CVariantMainView::ApplyReplayHeader(const CReplayBase& replay)
{
    CVariantApp* pApp = GetVariantApp();
    if (pApp == nullptr)
        return;
    // A reference to the app's own fields, so the assignments below change what its other readers
    // see.
    HallCommandLine& line = pApp->GetCommandLineFields();
    line.nGameId = static_cast<i32>(replay.GetReplayStream().GetHeader().nGameId);
    line.nLookOn = 0;
    line.nRelaunched = 0;
    SetTextField(line.szServerHost, CVariantApp::STAND_ALONE_HOST);
    SetTextField(line.szGameName, CVariantApp::REPLAY_GAME_NAME);
    // The round, dealer, base score and base silver of the recorded table.
    const std::span<const u8> table = replay.GetTableRecord();
    // A writable view of the live state: the copies below patch it in place and leave its other
    // words alone.
    const std::span<u8> state = pApp->GetVariantData().GetGameStateBytes();
    // Both ends are checked for each word, so a short record fills what it can: one of 40 bytes
    // sets state words 8 and 11 and leaves 10 and 9 as they were.
    for (const auto [nFrom, nWord] : REPLAY_TABLE_WORDS)
        if (nFrom + 4 <= table.size() && 4 * nWord + 4 <= state.size())
            std::memcpy(state.data() + 4 * nWord, table.data() + nFrom, 4);
    // Goes through all the seats whatever the number of players; a chair whose seat has no board
    // is passed over.
    for (i32 nChair = 0; nChair < SEAT_COUNT; ++nChair)
    {
        if (CMahjongPlayerBoard* pBoard = GetBoard(ChairToSeat(nChair)))
        {
            pBoard->SetSeat(ChairToSeat(nChair));
            pBoard->SetChair(nChair);
        }
    }
}

void CVariantMainView::OnStartGame()
{
    StopAutoCloseCountdown();
    CMahjongView::OnStartGame();
    // Reset after the base class's start handling, so that neither the last game nor that step
    // leaves it set for the new one.
    m_bTianJiaoDone = 0;
}
