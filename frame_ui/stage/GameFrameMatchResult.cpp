#include "engine/objects/LinkFlags.h"
#include "engine/objects/NodeFlags.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/NumberText.h"
#include "engine/objects/widgets/RichText.h"
#include "frame_ui/controls/NodeVisibility.h"
#include "frame_ui/controls/StageCommands.h"
#include "frame_ui/match/MatchScreenRecords.h"
#include "frame_ui/match/MatchTexts.h"
#include "frame_ui/stage/GameFrameView.h"
#include "frame_ui/stage/MainGameView.h"
#include "host/TextFormat.h"
#include "platform/frame/GameFrameApp.h"

#include <algorithm>
#include <memory>

namespace
{

constexpr u32 DIALOG_BACK_COLOR = 0xFF00FF;
constexpr u32 MASK_BACK_COLOR = 0;
constexpr double MASK_ALPHA = 0.7;
constexpr double DIALOG_Z = 60000.0;
constexpr double MASK_Z = 50000.0;
constexpr double RESULT_TEXT_Z_OFFSET = 0.01;
constexpr double BUTTON_Z_OFFSET = 0.02;
constexpr i32 RESULT_TEXT_WIDTH = 220;
constexpr i32 RESULT_TEXT_HEIGHT = 100;
constexpr u32 RESULT_TEXT_OPTIONS = 0x409;
constexpr i32 RESULT_TEXT_CREATION_VALUE = 0x200;
constexpr i32 RESULT_TEXT_MAX_FONT = 30;
constexpr i32 RESULT_TEXT_FONT = 12;
constexpr u32 RESULT_TEXT_COLOR = 0xFFFFFF;
constexpr double RESULT_TEXT_DX = 140.0;
constexpr double RESULT_TEXT_DY = 140.0;
constexpr u32 RANK_DIGIT_FLAGS = 2;
constexpr double RANK_X = 170.0;
constexpr double RANK_Y = 30.0;
constexpr u32 RANK_DRAW_MODE = 2;
constexpr i32 PORTRAIT_SIZE = 48;
constexpr i32 PORTRAIT_AT = 15;
constexpr double CLOSE_BUTTON_INSET = 20.0;
constexpr double PAGE_BUTTON_GAP = 10.0;

void SendToPlayArea(engine::EngineObject* pPlayArea, u32 nCode)
{
    if (pPlayArea != nullptr)
        static_cast<void>(pPlayArea->OnEvent(engine::MakeEngineEvent(0, nCode)));
}

} // namespace

void CGameFrameView::ShowMatchResult(std::span<const u8> record)
{
    SetLastMatchResult(record);
    HideWaitAnimation();
    SendToPlayArea(GetMainGame(), CMainGameView::CMD_MATCH_RESULT_OPENING);
    if (m_pResultDialog != nullptr && m_pResultDialog->IsShown())
        return;
    MatchResultRecord result;
    CGameFrameApp* pApp = GetFrameApp();
    if (!ReadMatchResult(record, result) || pApp == nullptr)
        return;
    // The ranking's first entry is mine only once the ranking holds me and was sorted.
    MatchRanking& ranking = pApp->GetMatchRanking();
    const u32 nCount = std::min(ranking.head.nCount, MATCH_RANKING_CAPACITY);
    for (u32 i = 0; i < nCount; ++i)
    {
        MatchRankingEntry& entry = ranking.entries[i];
        if (static_cast<i32>(entry.nUserId) != pApp->GetMyUserId())
            continue;
        entry.nState = result.nRankState;
        entry.nRank = static_cast<u32>(result.nRank);
        break;
    }
    if (ServerPlayerRecord* pServer = pApp->FindMatchPlayer(static_cast<i32>(result.nUserId)))
    {
        pServer->nRankLevel = result.nRankLevel;
        pServer->nRatingPoints = result.nRatingPoints;
        pServer->nShownAfterRating = result.nShownAfterRating;
    }
    CreateResultDialog();
    if (m_pResultDialog == nullptr)
        return;
    DrawResultPortrait();
    FillResultText(result);
    const engine::Rect r = GetPlayAreaRect();
    const i32 w = r.right - r.left;
    const i32 h = r.bottom - r.top;
    m_pResultDialog->MoveTo(r.left + w / 2, r.top + 3 * h / 5);
    m_pResultDialog->SetZ(DIALOG_Z);
    m_pResultDialog->Show();
    m_pResultDialog->Invalidate();
    ShowResultButtons(result.nAwardId);
    ShowResultMask();
    pApp->RefreshMatchRanking();
    OnPlayerBoardAction();
    SendToPlayArea(GetMainGame(), CMainGameView::CMD_MATCH_RESULT_SHOWN);
}

void CGameFrameView::CreateResultDialog()
{
    if (m_pResultDialog != nullptr)
        return;
    const engine::ResourceRecord background = FindResource("MatchResultDlg", 0);
    m_pResultDialog = CreateText(background.width, background.height, DIALOG_BACK_COLOR);
    if (m_pResultDialog == nullptr)
        return;
    m_pResultDialog->DrawPicture(background, 0, 0, 0, 0);
    m_pResultDialog->SetTopLayer();
    m_pResultDialog->SetDraggable(engine::Toggle::On);

    m_pRankDigits = AddObject(std::make_unique<engine::NumberText>());
    if (m_pRankDigits != nullptr)
    {
        m_pRankDigits->CreateDigits("digit_MatchRank", RANK_DIGIT_FLAGS);
        m_pRankDigits->AddGlyph("第", FindResource("char_第", 0));
        m_pRankDigits->AddGlyph("名", FindResource("char_名", 0));
    }
    m_pResultText = AddObject(std::make_unique<engine::RichText>());
    if (m_pResultText != nullptr)
    {
        m_pResultText->Create(RESULT_TEXT_WIDTH, RESULT_TEXT_HEIGHT, RESULT_TEXT_OPTIONS,
                              RESULT_TEXT_CREATION_VALUE);
        m_pResultText->SetBackgroundColor(DIALOG_BACK_COLOR);
        m_pResultText->SetMaxFontSize(RESULT_TEXT_MAX_FONT);
        m_pResultText->SetDefaultFontSize(RESULT_TEXT_FONT);
        m_pResultText->SetDefaultColor(RESULT_TEXT_COLOR);
        m_pResultText->MoveTo(m_pResultDialog->GetLeft() + RESULT_TEXT_DX,
                              m_pResultDialog->GetTop() + RESULT_TEXT_DY);
        m_pResultText->SetZ(m_pResultDialog->GetZ() + RESULT_TEXT_Z_OFFSET);
        static_cast<void>(m_pResultDialog->AttachChild(m_pResultText, engine::LINK_STANDARD));
    }
}

void CGameFrameView::DrawResultPortrait()
{
    CGameFrameApp* pApp = GetFrameApp();
    const PlayerRecord* pMe = pApp != nullptr ? pApp->GetSeatRecord(pApp->GetMyChair()) : nullptr;
    if (pMe == nullptr)
        return;
    std::string name;
    LoadCharacterImage(name, static_cast<i32>(pMe->nCharacterId), CHARACTER_MEDIUM);
    if (name.empty())
        return;
    engine::ResourceRecord portrait = FindResource(name, 0);
    // The centre square of the picture.
    portrait.srcX += (portrait.width - PORTRAIT_SIZE) / 2;
    portrait.srcY += (portrait.height - PORTRAIT_SIZE) / 2;
    portrait.width = PORTRAIT_SIZE;
    portrait.height = PORTRAIT_SIZE;
    m_pResultDialog->DrawPicture(portrait, PORTRAIT_AT, PORTRAIT_AT, PORTRAIT_SIZE, PORTRAIT_SIZE);
}

void CGameFrameView::FillResultText(const MatchResultRecord& result)
{
    if (m_pRankDigits != nullptr)
        m_pRankDigits->DrawString(*m_pResultDialog, RANK_X, RANK_Y, host::FormatText("第%d名", result.nRank),
                                  RANK_DRAW_MODE);
    if (m_pResultText == nullptr)
        return;
    m_pResultText->Clear();
    for (const std::string& line : FormatMatchResultLines(result))
        m_pResultText->AddText(line);
}

void CGameFrameView::ShowResultButtons(i32 nAwardId)
{
    const bool bAward = nAwardId > 0;
    const engine::ResourceRecord page = FindResource(bAward ? "btn_Award" : "btn_ExChange", 0);
    const engine::EngineEvent pageClick =
        engine::MakeEngineEvent(GetId(), bAward ? CMD_VIEW_MATCH_AWARD : CMD_VIEW_MATCH_EXCHANGE);
    // Made once and kept on the dialog; the page button changes its picture and event.
    if (m_pResultClose == nullptr)
    {
        const engine::ResourceRecord close = FindResource("btn_redcrossEx", 0);
        const engine::EngineEvent closeClick = engine::MakeEngineEvent(GetId(), CMD_VIEW_EXIT_GAME);
        m_pResultClose = AddObject(std::make_unique<engine::Button>());
        if (m_pResultClose != nullptr)
        {
            m_pResultClose->Create(&close, &closeClick, 0, engine::NODE_FLAG_PIXEL_HIT);
            static_cast<void>(m_pResultDialog->AttachChild(m_pResultClose, engine::LINK_STANDARD));
        }
    }
    if (m_pResultPage == nullptr)
    {
        m_pResultPage = AddObject(std::make_unique<engine::Button>());
        if (m_pResultPage != nullptr)
        {
            m_pResultPage->Create(&page, &pageClick, 0, engine::NODE_FLAG_PIXEL_HIT);
            static_cast<void>(m_pResultDialog->AttachChild(m_pResultPage, engine::LINK_STANDARD));
        }
    }
    else
    {
        m_pResultPage->SetPicture(page, engine::ImagePrimitive::SizeMode::FromRecord);
        m_pResultPage->SetClickEvent(&pageClick);
    }
    const double fButtonZ = m_pResultDialog->GetZ() + BUTTON_Z_OFFSET;
    if (m_pResultClose != nullptr)
    {
        m_pResultClose->MoveTo(m_pResultDialog->GetRight() - CLOSE_BUTTON_INSET,
                               m_pResultDialog->GetTop() + CLOSE_BUTTON_INSET);
        m_pResultClose->SetZ(fButtonZ);
        m_pResultClose->Show();
        m_pResultClose->Invalidate();
    }
    if (m_pResultPage != nullptr)
    {
        m_pResultPage->MoveTo(m_pResultDialog->GetX(), m_pResultDialog->GetBottom() -
                                                           m_pResultPage->GetHeight() / 2 - PAGE_BUTTON_GAP);
        m_pResultPage->SetZ(fButtonZ);
        m_pResultPage->Show();
        m_pResultPage->Invalidate();
    }
}

void CGameFrameView::ShowResultMask()
{
    const engine::Rect r = GetPlayAreaRect();
    const i32 w = r.right - r.left;
    const i32 h = r.bottom - r.top;
    if (m_pResultMask == nullptr)
        m_pResultMask = CreateText(w, h, MASK_BACK_COLOR);
    if (m_pResultMask == nullptr)
        return;
    m_pResultMask->SetAlpha(MASK_ALPHA);
    m_pResultMask->SetTopLayer();
    m_pResultMask->SetInteractive(engine::Toggle::On);
    m_pResultMask->MoveTo(r.left + w / 2, r.top + h / 2);
    m_pResultMask->SetZ(MASK_Z);
    m_pResultMask->Show();
    m_pResultMask->Invalidate();
}

void CGameFrameView::PlayMatchEnd(std::span<const u8> /*record*/)
{
    HideWaitAnimation();
    StopCenteredAnimation();
    static_cast<void>(PlaySound("Snd_GameWin", 1, nullptr));
    PlayCenteredAnimation("animation_MatchEnd");
}

void CGameFrameView::HideMatchBoard()
{
    for (engine::EngineNode* pNode :
         {static_cast<engine::EngineNode*>(m_pResultDialog), static_cast<engine::EngineNode*>(m_pResultMask)})
    {
        if (pNode == nullptr)
            continue;
        pNode->Hide();
        pNode->Invalidate();
    }
}
