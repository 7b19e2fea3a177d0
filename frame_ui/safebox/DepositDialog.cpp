/*
 * Builds the part that the save and take dialogs have in common and keeps their amount field in
 * step with the list of recent amounts. BuildDeposit runs the steps in a fixed order, with the
 * derived dialogs supplying the text, field and buttons. On OK, ReadAmount moves the typed amount
 * into m_nAmount; after a successful transfer AddRecentAmount records it in both the list and the
 * field.
 */
#include "frame_ui/safebox/DepositDialog.h"

#include "engine/objects/LinkFlags.h"
#include "engine/objects/TextPrimitive.h"
#include "frame_ui/controls/HistoryInputBox.h"
#include "host/TextFormat.h"
#include "platform/frame/GameFrameApp.h"

#include <memory>

CDepositDialog::~CDepositDialog() = default;

void CDepositDialog::BuildDeposit(std::string_view name, std::string_view title, std::string_view gameName)
{
    // The name is set before the steps so that they can use it. LayoutFrame precedes the others
    // because it creates the canvas, without which MakeAmountField gives up.
    SetGameName(gameName);
    Build(name, title, WIDTH, HEIGHT);
    LayoutFrame();
    CreateText();
    CreateAmountField();
    CreateButtons();
}

void CDepositDialog::LayoutFrame()
{
    // 30 less in width and height leaves 15 pixels on each side.
    CreateContentCanvas(-2 * CONTENT_INSET, -2 * CONTENT_INSET, true);
}

void CDepositDialog::DrawSmall(engine::TextPrimitive& canvas, i32 x, i32 y, std::string_view text)
{
    SetSmallText(canvas);
    canvas.DrawText(x, y, text, engine::TextPrimitive::Markup::Plain);
}

void CDepositDialog::DrawLarge(engine::TextPrimitive& canvas, i32 x, i32 y, std::string_view text)
{
    SetDialogFont(canvas, LARGE_FONT_SIZE, LARGE_WEIGHT, 1);
    canvas.DrawText(x, y, text, engine::TextPrimitive::Markup::Plain);
}

void CDepositDialog::DrawSeparator(engine::TextPrimitive& canvas)
{
    const i32 W = canvas.GetCanvasWidth();
    // Two thirds down plus 15, cut to a whole pixel: a canvas 100 high gives 81.
    const auto y = static_cast<i32>(canvas.GetCanvasHeight() * 2.0 / 3.0 + 15);
    DrawRule(canvas, 0, y, W, y, RULE_COLOR);
    canvas.Invalidate();
}

void CDepositDialog::MakeAmountField(i32 x, i32 y)
{
    engine::TextPrimitive* pCanvas = GetCanvas();
    auto* pField = AddObject(std::make_unique<CHistoryInputBox>());
    if (pCanvas == nullptr || pField == nullptr)
        return;
    // The id is stored before FillHistory, which finds the field through it.
    m_nFieldId = pField->GetId();
    pField->SetZ(GetZ() + PART_Z);
    pField->Create();
    pField->SetWidth(FIELD_WIDTH);
    pField->SetMaxLength(FIELD_MAX_LENGTH);
    // x and y count from the canvas's corner, so its position is added.
    pField->MoveTo(static_cast<i32>(pCanvas->GetLeft()) + x, static_cast<i32>(pCanvas->GetTop()) + y);
    pField->Layout();
    pCanvas->AttachChild(pField, engine::LINK_STANDARD_NO_SCALE);
    pField->Show();
    LoadRecentAmounts();
    FillHistory();
}

void CDepositDialog::LoadRecentAmounts()
{
    const CGameFrameApp* pApp = GetApp();
    m_recent.Load(pApp != nullptr ? pApp->GetGameIniPath() : std::string(), GetRecentKey());
}

void CDepositDialog::FillHistory()
{
    CHistoryInputBox* pField = GetAmountField();
    if (pField == nullptr)
        return;
    for (const i32 nAmount : m_recent.GetAmounts())
        pField->AddHistory(host::FormatText("%d", nAmount));
}

void CDepositDialog::AddRecentAmount(i32 nAmount)
{
    // An amount already listed gets no second line in the field.
    if (m_recent.Add(nAmount) == CRecentAmounts::AddResult::AlreadyListed)
        return;
    if (CHistoryInputBox* pField = GetAmountField())
        pField->AddHistory(host::FormatText("%d", nAmount));
}

bool CDepositDialog::ReadAmount()
{
    const CHistoryInputBox* pField = GetAmountField();
    if (pField == nullptr)
        return false;
    // The stored amount is replaced even when the text is refused, so after a false result it may
    // be 0 or less. Without a field it stays unchanged and no message appears.
    m_nAmount = ReadAmountText(pField->GetText());
    if (m_nAmount > 0)
        return true;
    ShowMessage(NO_AMOUNT_TEXT);
    return false;
}

void CDepositDialog::CreateDepositButtons(u32 nOkCode, u32 nCancelCode)
{
    // The Cancel button and the close sprite share one code, so the dialog handles both alike.
    CreateOkCancelRow(nOkCode, nCancelCode, ClientLineY(7, 8, -2));
    CreateCloseSprite(nCancelCode);
}

void CDepositDialog::FocusAmount()
{
    if (CHistoryInputBox* pField = GetAmountField())
        pField->Focus();
}

CHistoryInputBox* CDepositDialog::GetAmountField() const
{
    // Looked up by id on each call instead of keeping a pointer; callers test for null.
    return FindChild<CHistoryInputBox>(m_nFieldId);
}
