/*
 * Builds, fills and shows the window with a player's match result, laid over a dark mask on the
 * play area. Show runs in a fixed order: the window is made on first use, painted and filled, then
 * moved and raised, and the buttons come after that because they read the window's final edges and
 * depth. The objects are kept and refilled for the next result, and a window that could not be
 * made is tried again. The raw record behind the award link is stored by a call of its own, apart
 * from this path.
 */
#include "frame_ui/stage/MatchResultDialog.h"

#include "engine/objects/LinkFlags.h"
#include "engine/objects/NodeFlags.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/NumberText.h"
#include "engine/objects/widgets/RichText.h"
#include "frame_ui/controls/NodeVisibility.h"
#include "frame_ui/match/MatchScreenRecords.h"
#include "frame_ui/match/MatchTexts.h"
#include "frame_ui/stage/GameFrameView.h"
#include "host/TextFormat.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/GameFrameApp.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{

constexpr u32 DIALOG_BACK_COLOR = 0xFF00FF;
constexpr u32 MASK_BACK_COLOR = 0;
constexpr double MASK_ALPHA = 0.7;
// The mask lies at 50000, below the window at 60000, so it darkens the play area and not the
// result; text and buttons add 0.01 and 0.02 to stand in front of the window.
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
// The award id's place in a match result record.
constexpr std::size_t AWARD_ID_OFFSET = 36;

} // namespace

void CMatchResultDialog::Show(const MatchResultRecord& result)
{
    CreateDialog();
    if (m_pDialog == nullptr)
        return;
    DrawPortrait();
    FillText(result);
    const engine::Rect r = m_stage.GetPlayAreaRect();
    const i32 w = r.right - r.left;
    const i32 h = r.bottom - r.top;
    // Centres the window across the play area and three fifths down: with the top at 0 and a
    // height of 600 the centre lands at 360. Place repeats this sum, so a change here belongs
    // there too.
    m_pDialog->MoveTo(r.left + w / 2, r.top + 3 * h / 5);
    m_pDialog->SetZ(DIALOG_Z);
    m_pDialog->Show();
    m_pDialog->Invalidate();
    ShowButtons(result.nAwardId);
    ShowMask();
}

bool CMatchResultDialog::IsShown() const
{
    return m_pDialog != nullptr && m_pDialog->IsShown();
}

void CMatchResultDialog::Hide()
{
    HideAndInvalidate(m_pDialog);
    HideAndInvalidate(m_pMask);
}

void CMatchResultDialog::Place(const engine::Rect& playArea)
{
    if (m_pDialog == nullptr)
        return;
    m_pDialog->MoveTo(playArea.left + (playArea.right - playArea.left) / 2,
                      playArea.top + 3 * (playArea.bottom - playArea.top) / 5);
    m_pDialog->Invalidate();
}

// A window handed in before the first Show makes CreateDialog return at once, so the rank digits
// and result text are not made and FillText passes over them; portrait, buttons and mask still
// work with the given window.
void CMatchResultDialog::SetDialog(engine::TextPrimitive* pDialog)
{
    m_pDialog = pDialog;
    if (m_pDialog != nullptr)
        m_pDialog->SetName(FRAME_NAME_RESULT_DIALOG);
}

// Clears the whole copy first so that a short record leaves no bytes of the one before: 100 bytes
// in leave bytes 100 to 171 at zero, and anything past 172 is cut off.
void CMatchResultDialog::SetLastResult(std::span<const u8> record)
{
    m_lastResult.fill(0);
    std::memcpy(m_lastResult.data(), record.data(), std::min(record.size(), m_lastResult.size()));
}

// Reads bytes 36 to 39 with memcpy, since a byte array promises no alignment for an i32. Before
// any result, or after a record of 36 bytes or fewer, the answer is 0.
i32 CMatchResultDialog::GetLastAwardId() const
{
    i32 nAwardId = 0;
    std::memcpy(&nAwardId, m_lastResult.data() + AWARD_ID_OFFSET, sizeof(nAwardId));
    return nAwardId;
}

void CMatchResultDialog::CreateDialog()
{
    if (m_pDialog != nullptr)
        return;
    const engine::ResourceRecord background = m_stage.FindResource("MatchResultDlg", 0);
    SetDialog(m_stage.CreateText(background.width, background.height, DIALOG_BACK_COLOR));
    if (m_pDialog == nullptr)
        return;
    m_pDialog->DrawPicture(background, 0, 0, 0, 0);
    m_pDialog->SetTopLayer();
    m_pDialog->SetDraggable(engine::Toggle::On);

    m_pRankDigits = m_stage.AddObject(std::make_unique<engine::NumberText>());
    if (m_pRankDigits != nullptr)
    {
        // The digits and the two extra glyphs are what FillText needs to draw rank 3 as 第3名; a
        // changed rank format needs its characters added here.
        m_pRankDigits->CreateDigits("digit_MatchRank", RANK_DIGIT_FLAGS);
        m_pRankDigits->AddGlyph("第", m_stage.FindResource("char_第", 0));
        m_pRankDigits->AddGlyph("名", m_stage.FindResource("char_名", 0));
    }
    m_pResultText = m_stage.AddObject(std::make_unique<engine::RichText>());
    if (m_pResultText != nullptr)
    {
        m_pResultText->Create(RESULT_TEXT_WIDTH, RESULT_TEXT_HEIGHT, RESULT_TEXT_OPTIONS,
                              RESULT_TEXT_CREATION_VALUE);
        m_pResultText->SetBackgroundColor(DIALOG_BACK_COLOR);
        m_pResultText->SetMaxFontSize(RESULT_TEXT_MAX_FONT);
        m_pResultText->SetDefaultFontSize(RESULT_TEXT_FONT);
        m_pResultText->SetDefaultColor(RESULT_TEXT_COLOR);
        // Placed while the window still stands where it was created. Show moves the window later
        // and nothing here places the text again, so the link made below has to carry it along.
        m_pResultText->MoveTo(m_pDialog->GetLeft() + RESULT_TEXT_DX, m_pDialog->GetTop() + RESULT_TEXT_DY);
        m_pResultText->SetZ(m_pDialog->GetZ() + RESULT_TEXT_Z_OFFSET);
        static_cast<void>(m_pDialog->AttachChild(m_pResultText, engine::LINK_STANDARD));
    }
}

// Paints straight onto the window, so there is no portrait object to move or hide. Without a
// record for my chair or an image name, the result is shown without a portrait.
void CMatchResultDialog::DrawPortrait()
{
    CGameFrameApp* pApp = GetFrameApp();
    const PlayerRecord* pMe = pApp != nullptr ? pApp->GetSeatRecord(pApp->GetMyChair()) : nullptr;
    if (pMe == nullptr)
        return;
    std::string name;
    m_stage.LoadCharacterImage(name, static_cast<i32>(pMe->nCharacterId), CGameFrameView::CHARACTER_MEDIUM);
    if (name.empty())
        return;
    engine::ResourceRecord portrait = m_stage.FindResource(name, 0);
    // The centre square of the picture.
    portrait.srcX += (portrait.width - PORTRAIT_SIZE) / 2;
    // A picture 120 high moves the source 36 down and uses its rows 36 to 83, which are drawn at
    // their own size.
    portrait.srcY += (portrait.height - PORTRAIT_SIZE) / 2;
    portrait.width = PORTRAIT_SIZE;
    portrait.height = PORTRAIT_SIZE;
    m_pDialog->DrawPicture(portrait, PORTRAIT_AT, PORTRAIT_AT, PORTRAIT_SIZE, PORTRAIT_SIZE);
}

void CMatchResultDialog::FillText(const MatchResultRecord& result)
{
    if (m_pRankDigits != nullptr)
        m_pRankDigits->DrawString(*m_pDialog, RANK_X, RANK_Y, host::FormatText("第%d名", result.nRank),
                                  RANK_DRAW_MODE);
    if (m_pResultText == nullptr)
        return;
    // The text object outlives each result, so the old lines go first; otherwise the new ones
    // would be added to them.
    m_pResultText->Clear();
    for (const std::string& line : FormatMatchResultLines(result))
        m_pResultText->AddText(line);
}

void CMatchResultDialog::ShowButtons(i32 nAwardId)
{
    // Zero and negative ids both count as no award: id 7 gives btn_Award with
    // CMD_VIEW_MATCH_AWARD, id 0 gives btn_ExChange with CMD_VIEW_MATCH_EXCHANGE.
    const bool bAward = nAwardId > 0;
    const engine::ResourceRecord page = m_stage.FindResource(bAward ? "btn_Award" : "btn_ExChange", 0);
    const engine::EngineEvent pageClick =
        engine::MakeEngineEvent(m_stage.GetId(), bAward ? CGameFrameView::CMD_VIEW_MATCH_AWARD
                                                        : CGameFrameView::CMD_VIEW_MATCH_EXCHANGE);
    // Made once and kept on the dialog; the page button changes its picture and event.
    if (m_pCloseButton == nullptr)
    {
        const engine::ResourceRecord close = m_stage.FindResource("btn_redcrossEx", 0);
        const engine::EngineEvent closeClick =
            engine::MakeEngineEvent(m_stage.GetId(), CGameFrameView::CMD_VIEW_EXIT_GAME);
        m_pCloseButton = m_stage.AddObject(std::make_unique<engine::Button>());
        if (m_pCloseButton != nullptr)
        {
            m_pCloseButton->Create(&close, &closeClick, 0, engine::NODE_FLAG_PIXEL_HIT);
            m_pCloseButton->SetName(FRAME_NAME_RESULT_CLOSE_BUTTON);
            static_cast<void>(m_pDialog->AttachChild(m_pCloseButton, engine::LINK_STANDARD));
        }
    }
    if (m_pPageButton == nullptr)
    {
        m_pPageButton = m_stage.AddObject(std::make_unique<engine::Button>());
        if (m_pPageButton != nullptr)
        {
            m_pPageButton->Create(&page, &pageClick, 0, engine::NODE_FLAG_PIXEL_HIT);
            m_pPageButton->SetName(FRAME_NAME_RESULT_PAGE_BUTTON);
            static_cast<void>(m_pDialog->AttachChild(m_pPageButton, engine::LINK_STANDARD));
        }
    }
    else
    {
        // Picture and event change as a pair; a button kept from a result with an award would
        // otherwise still lead to the award page.
        m_pPageButton->SetPicture(page, engine::ImagePrimitive::SizeMode::FromRecord);
        m_pPageButton->SetClickEvent(&pageClick);
    }
    const double fButtonZ = m_pDialog->GetZ() + BUTTON_Z_OFFSET;
    if (m_pCloseButton != nullptr)
    {
        m_pCloseButton->MoveTo(m_pDialog->GetRight() - CLOSE_BUTTON_INSET,
                               m_pDialog->GetTop() + CLOSE_BUTTON_INSET);
        m_pCloseButton->SetZ(fButtonZ);
        m_pCloseButton->Show();
        m_pCloseButton->Invalidate();
    }
    if (m_pPageButton != nullptr)
    {
        // MoveTo takes the centre, so half the height comes off: a window bottom of 500 and a
        // button 40 high give a centre at 470 and a lower edge at 490.
        m_pPageButton->MoveTo(m_pDialog->GetX(),
                              m_pDialog->GetBottom() - m_pPageButton->GetHeight() / 2 - PAGE_BUTTON_GAP);
        m_pPageButton->SetZ(fButtonZ);
        m_pPageButton->Show();
        m_pPageButton->Invalidate();
    }
}

void CMatchResultDialog::ShowMask()
{
    const engine::Rect r = m_stage.GetPlayAreaRect();
    const i32 w = r.right - r.left;
    const i32 h = r.bottom - r.top;
    if (m_pMask == nullptr)
    {
        m_pMask = m_stage.CreateText(w, h, MASK_BACK_COLOR);
        if (m_pMask == nullptr)
            return;
        m_pMask->SetName(FRAME_NAME_RESULT_MASK);
    }
    m_pMask->SetAlpha(MASK_ALPHA);
    m_pMask->SetTopLayer();
    m_pMask->SetInteractive(engine::Toggle::On);
    m_pMask->MoveTo(r.left + w / 2, r.top + h / 2);
    m_pMask->SetZ(MASK_Z);
    m_pMask->Show();
    m_pMask->Invalidate();
}
