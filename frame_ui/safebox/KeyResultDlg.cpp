/*
 * Shows a challenge number and takes the player's computed answer to it. Show stores the number
 * and creates the content canvas first, because the texts, help link, field and buttons take their
 * positions from it. Child objects are remembered by id and looked up again when needed. OK parses
 * the field into m_nResult and sends just a command to the receiver chosen by the mode, which
 * leaves the value itself to be fetched through GetResult. Every way of closing also empties the
 * field.
 */
#include "frame_ui/safebox/KeyResultDlg.h"

#include "engine/objects/LinkFlags.h"
#include "engine/objects/TextPrimitive.h"
#include "frame_ui/chat/ChatText.h"
#include "frame_ui/controls/InputBox.h"
#include "frame_ui/safebox/KeyResultOwner.h"
#include "frame_ui/safebox/RecentAmounts.h"
#include "frame_ui/safebox/SafeBoxCommands.h"
#include "frame_ui/safebox/TakeDepositDlg.h"
#include "host/Profile.h"
#include "host/TextFormat.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/InputBarCommands.h"

#include <algorithm>
#include <memory>

namespace
{

constexpr const char* TITLE = "保护密码计算结果";
constexpr const char* EXPLANATION = "根据您的保护密码和系统提供的随机密码来得到计算结果。";
constexpr i32 CHALLENGE_LEFT = 80;
constexpr i32 CHALLENGE_STEP = 14;
constexpr i32 CHALLENGE_GAP = 18;
constexpr i32 PLUS_X = 138;
constexpr std::size_t PLUS_BEFORE = 4;
constexpr i32 BUTTON_INSET = 70;
constexpr const char* HELP_PATH = "/security/calculate.html";
constexpr const char* HELP_TEXT = "如何得到保护密码的计算结果";
constexpr i32 HELP_LINK_WIDTH = 180;
constexpr u32 HELP_LINK_OPTIONS = 0x40F;
constexpr i32 HELP_LINK_CREATION_VALUE = 0x200;
constexpr i32 HELP_LINK_MAX_FONT = 30;
constexpr i32 HELP_LINK_LINE_SPACING = 5;
constexpr i32 HELP_LINK_SHIFT_X = 36;

// Wipes a copy of the typed answer before its memory goes back.
void Wipe(std::string& text)
{
    // Order matters: after clear() the range is empty and the fill would touch nothing.
    std::fill(text.begin(), text.end(), '\0');
    text.clear();
}

} // namespace

std::string GetKeyHelpUrl()
{
    const CGameFrameApp* pApp = GetFrameApp();
    // Without the app object there is no ini path to read from, so the default host is used
    // directly.
    std::string host = pApp != nullptr
                           ? host::GetProfileString("GAMESET", "SecurityHost",
                                                    CKeyResultDlg::DEFAULT_HELP_HOST, pApp->GetGameIniPath())
                           : std::string(CKeyResultDlg::DEFAULT_HELP_HOST);
    // The address stands inside a link tag: a host that would end or split the tag is no host.
    if (host.empty() || host.find_first_of(",<>/ ") != std::string::npos)
        host = CKeyResultDlg::DEFAULT_HELP_HOST;
    return "http://" + host + HELP_PATH;
}

std::vector<ChallengePiece> LayoutChallenge(i32 nChallenge)
{
    // Zero padding gives at least eight characters: 1234 becomes "00001234", drawn at 80, 94, 108
    // and 122, then "+" at 138, then 154 to 196. A minus sign takes one of the eight places, and a
    // longer number simply runs on to the right.
    const std::string digits = host::FormatText("%08d", nChallenge);
    std::vector<ChallengePiece> pieces;
    for (std::size_t i = 0; i < digits.size(); ++i)
    {
        // The plus is an extra piece placed before the fifth character, so eight characters give
        // nine pieces, in left-to-right order.
        if (i == PLUS_BEFORE)
            pieces.push_back({PLUS_X, "+"});
        const i32 x =
            CHALLENGE_LEFT + CHALLENGE_STEP * static_cast<i32>(i) + (i >= PLUS_BEFORE ? CHALLENGE_GAP : 0);
        pieces.push_back({x, std::string(1, digits[i])});
    }
    return pieces;
}

CKeyResultDlg::~CKeyResultDlg() = default;

void CKeyResultDlg::Show(i32 nChallenge)
{
    // CreateText draws from m_nChallenge, so the number has to be stored before anything is built.
    // LayoutFrame has to precede the three calls after it, since each of them returns early
    // without a canvas.
    SetChallenge(nChallenge);
    Build(KEY_RESULT_DLG_NAME, TITLE, WIDTH, HEIGHT);
    LayoutFrame();
    CreateText();
    CreateHelpLink();
    CreateButtons();
}

void CKeyResultDlg::LayoutFrame()
{
    CreateContentCanvas(-40, -20, true);
}

void CKeyResultDlg::CreateText()
{
    engine::TextPrimitive* pCanvas = GetCanvas();
    if (pCanvas == nullptr)
        return;
    const i32 W = pCanvas->GetCanvasWidth();
    pCanvas->Clear();
    const engine::ResourceRecord key = FindResource(KEY_PICTURE, 0);
    pCanvas->DrawPicture(key, 0, 0, -1, -1);
    // The explanation is a child object, not part of the canvas drawing, so it outlives Clear().
    // The id check keeps a redraw from adding a second one.
    if (m_nExplanationId == 0)
    {
        if (engine::TextPrimitive* pText =
                engine::EngineObject::CreateText(std::max(W - key.width - 10, 1), 30, TEXT_KEY))
        {
            // Positions are centres: shifting by half the key picture plus 5 makes a box of W -
            // key.width - 10 end at the canvas's right edge and leaves 10 pixels beside the
            // picture.
            pText->MoveTo(pCanvas->GetX() + key.width / 2 + 5, pCanvas->GetTop() + 20);
            SetSmallText(*pText);
            pText->DrawText(0, 0, EXPLANATION, engine::TextPrimitive::Markup::Plain);
            pText->SetZ(GetZ() + PART_Z);
            pCanvas->AttachChild(pText, engine::LINK_STANDARD_NO_SCALE);
            pText->Show();
            m_nExplanationId = pText->GetId();
        }
    }
    // Each row is placed relative to the one before. With a key picture 40 high, the label is at
    // 60, the digits at 70, the field's label at 138 and the rule at 166.
    const i32 y1 = key.height + 20;
    SetSmallText(*pCanvas);
    pCanvas->DrawText(4, y1, "随机密码", engine::TextPrimitive::Markup::Plain);
    const i32 y2 = y1 + 10;
    SetDialogFont(*pCanvas, CHALLENGE_FONT_SIZE, CHALLENGE_WEIGHT, 1);
    for (const ChallengePiece& piece : LayoutChallenge(m_nChallenge))
        pCanvas->DrawText(piece.x, y2, piece.text, engine::TextPrimitive::Markup::Plain);
    const i32 y3 = y2 + 68;
    SetSmallText(*pCanvas);
    pCanvas->DrawText(100, y3, "计算结果", engine::TextPrimitive::Markup::Plain);
    const i32 y4 = y3 + 28;
    DrawRule(*pCanvas, 0, y4, W, y4, RULE_COLOR);
    pCanvas->Invalidate();
}

void CKeyResultDlg::CreateHelpLink()
{
    engine::TextPrimitive* pCanvas = GetCanvas();
    if (pCanvas == nullptr)
        return;
    // Stand-by value for when the link can't be added: its centre offset 12 plus half its height
    // 15 puts the bottom 27 below the canvas centre, so the field still lands in the same area.
    double fLinkBottom = pCanvas->GetY() + HELP_LINK_SHIFT_Y + HELP_LINK_HEIGHT / 2;
    if (auto* pLink = AddObject(std::make_unique<CChatText>()))
    {
        m_nHelpLinkId = pLink->GetId();
        pLink->Create(HELP_LINK_WIDTH, HELP_LINK_HEIGHT, HELP_LINK_OPTIONS, HELP_LINK_CREATION_VALUE);
        pLink->SetBackgroundColor(TEXT_KEY);
        pLink->SetMaxFontSize(HELP_LINK_MAX_FONT);
        pLink->SetDefaultFontSize(SMALL_FONT_SIZE);
        pLink->SetDefaultColor(0x000000);
        pLink->SetLineSpacing(HELP_LINK_LINE_SPACING);
        pLink->SetZ(GetZ() + PART_Z);
        pLink->MoveTo(pCanvas->GetX() - HELP_LINK_SHIFT_X, pCanvas->GetY() + HELP_LINK_SHIFT_Y);
        pLink->Show();
        pCanvas->AttachChild(pLink, engine::LINK_STANDARD_NO_SCALE);
        pLink->AddText(host::FormatText("<url_text=%s,%s><c=255>\r\n", GetKeyHelpUrl().c_str(), HELP_TEXT));
        // Read after the link is created, moved and filled, so the field below follows the link's
        // actual bottom edge.
        fLinkBottom = pLink->GetBottom();
    }
    auto* pField = AddObject(std::make_unique<CInputBox>());
    if (pField == nullptr)
        return;
    // GetResultField finds the field by this id, so OnOk and ClearResult depend on it.
    m_nFieldId = pField->GetId();
    pField->SetZ(GetZ() + PART_Z);
    pField->Create();
    // Eleven characters hold any i32 in decimal, sign included: "-2147483648" is exactly eleven
    // long.
    pField->SetMaxLength(FIELD_MAX_LENGTH);
    pField->SetWidth(FIELD_WIDTH);
    pField->MoveTo(pCanvas->GetRight() - 55, fLinkBottom + 9);
    pField->Layout();
    pField->Show();
    AttachChild(pField, engine::LINK_STANDARD_NO_SCALE);
}

void CKeyResultDlg::CreateButtons()
{
    const engine::TextPrimitive* pCanvas = GetCanvas();
    if (pCanvas == nullptr)
        return;
    const i32 bh = FindResource(BUTTON_PICTURE, 0).height;
    // Half the button's height plus 5 leaves a 5-pixel margin between the buttons and the canvas
    // bottom.
    const double y = pCanvas->GetBottom() - bh / 2 - 5;
    CreateButton(BUTTON_PICTURE, "确定", CKeyResultDlg::CMD_KEYDLG_OK, pCanvas->GetLeft() + BUTTON_INSET, y);
    CreateButton(BUTTON_PICTURE, "取消", CKeyResultDlg::CMD_KEYDLG_CANCEL, pCanvas->GetRight() - BUTTON_INSET,
                 y);
    CreateCloseSprite(CKeyResultDlg::CMD_KEYDLG_CANCEL);
}

void CKeyResultDlg::ClearResult()
{
    if (CInputBox* pField = GetResultField())
        pField->Clear();
}

int CKeyResultDlg::OnEvent(const engine::EngineEvent& event)
{
    // The base class gets every event as well, including the two handled here, after the dialog
    // has acted on it.
    if (event.nCode == CKeyResultDlg::CMD_KEYDLG_OK)
        OnOk();
    else if (event.nCode == CKeyResultDlg::CMD_KEYDLG_CANCEL)
        Close();
    return CTemplateDialog::OnEvent(event);
}

void CKeyResultDlg::OnOk()
{
    CInputBox* pField = GetResultField();
    if (pField == nullptr)
        return;
    std::string typed = pField->GetText();
    // The parse stops at the first character that is not a digit, so "12ab" gives 12 and text
    // without digits gives 0. The result is stored before it is checked, so a rejected entry also
    // replaces the earlier answer.
    m_nResult = ReadAmountText(typed);
    Wipe(typed);
    // Zero and negative values are refused with a message, and the dialog stays open for another
    // try.
    if (m_nResult <= 0)
    {
        ShowMessage(WRONG_RESULT_TEXT);
        return;
    }
    pField->Clear();
    // The command carries no number, so m_nResult must already be set when it is sent. A mode
    // other than these two sends nothing, yet the dialog still closes.
    if (m_nMode == IKeyResultOwner::MODE_TAKE_DIALOG)
        SendToNamed(TAKE_DEPOSIT_DLG_NAME, CTakeDepositDlg::CMD_TAKEDLG_KEY_RESULT);
    else if (m_nMode == IKeyResultOwner::MODE_OWNER)
        SendToNamed(FRAME_NAME_INPUT_BAR, CInputBarCommands::CMD_INPUTBAR_KEY_RESULT);
    Close();
}

void CKeyResultDlg::Close()
{
    ClearResult();
    CTemplateDialog::Close();
}

CChatText* CKeyResultDlg::GetHelpLink() const
{
    // The link may not have been created, so callers have to allow for null.
    return FindChild<CChatText>(m_nHelpLinkId);
}

CInputBox* CKeyResultDlg::GetResultField() const
{
    return FindChild<CInputBox>(m_nFieldId);
}
