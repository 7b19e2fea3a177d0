/*
 * Builds a message box around its text, then turns every way of answering it into one outgoing
 * event. Show measures the text first, because the frame size, the button row and the countdown's
 * place are all derived from it. Buttons and the repeating tick send events back to the box's own
 * id, and OnEvent routes them to OnCountdown, OnOk or OnCancel. Those paths meet in TakeDecision,
 * which admits the first decision, and in Close, which stops the ticks, sends the stored event and
 * queues the removal. Child objects are remembered by id and looked up when needed.
 */
#include "frame_ui/controls/SystemInfoBox.h"

#include "engine/core/DefaultFont.h"
#include "engine/core/ResourceRecord.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/TweenActions.h"
#include "engine/objects/widgets/Button.h"
#include "host/TextFormat.h"
#include "platform/frame/GameFrameApp.h"

#include <algorithm>
#include <string>

namespace
{

constexpr const char* TEMPLATE_NAME = "系统信息框模板";
// Besides being the default OK picture, this one sets the height of the button row through
// GetButtonHeight, so replacing it also changes the box's height.
constexpr const char* OK_PICTURE = "系统信息框_确定";
constexpr const char* CANCEL_PICTURE = "系统信息框_取消";
constexpr const char* CLOSE_PICTURE = "系统信息框_关闭";
constexpr const char* SOUND_ENTER = "SndTouchButton";
constexpr const char* SOUND_PRESS = "SndHitButton";
constexpr int DEFAULT_FONT_SIZE = 14;

[[nodiscard]] i32 WidthOf(const engine::Rect& rect)
{
    return rect.right - rect.left;
}

} // namespace

CSystemInfoBox::~CSystemInfoBox() = default;

int CSystemInfoBox::OnEvent(const engine::EngineEvent& event)
{
    switch (event.nCode)
    {
    case CSystemInfoBox::CMD_INFOBOX_TICK:
        OnCountdown();
        break;
    case CSystemInfoBox::CMD_INFOBOX_OK:
        OnOk();
        break;
    case CSystemInfoBox::CMD_INFOBOX_CANCEL:
        OnCancel();
        break;
    default:
        break;
    }
    // Handled commands are forwarded to the base as well. This runs after OnOk or OnCancel may
    // have closed the box, so the object must still exist here; Close defers its removal for that.
    return InfoBox::OnEvent(event);
}

void CSystemInfoBox::DrawTitle()
{
    engine::TextPrimitive* pTitle = GetTitleCanvas();
    if (pTitle == nullptr)
        return;
    pTitle->Clear();
    pTitle->SetFont(TITLE_SIZE, FONT_WEIGHT, engine::DEFAULT_FONT_FACE);
    // The qualified call reads the base box's title. An unqualified one would pick this class's
    // override, which returns the game's name.
    pTitle->DrawText(TITLE_LEFT, TITLE_TOP, InfoBox::GetTitle(), engine::TextPrimitive::Markup::Plain);
    pTitle->Invalidate();
}

// The order matters: the text block is sized first, the frame is created from that size, and only
// then are the parts placed, since they read the client rectangle and m_nTextHeight. When the text
// block can't be made, the method returns with just the style stored and no countdown running.
void CSystemInfoBox::Show(std::string_view text, const engine::EngineEvent* pOkEvent,
                          const engine::EngineEvent* pCancelEvent, i32 nCountdownSeconds, u32 nStyle,
                          std::string_view emotePicture, std::string_view okPicture,
                          std::string_view cancelPicture)
{
    m_nStyle = nStyle;
    const i32 f = GetFontSize();
    const i32 l = GetTextLeft();
    const i32 t = GetTextTop();
    const bool bEmote = (nStyle & INFOBOX_STYLE_EMOTE) != 0;
    // The emote takes up width only if the style bit is set and a picture is named; otherwise e is
    // 0 and the text starts at the plain left margin.
    const i32 e = bEmote && !emotePicture.empty() ? FindResource(emotePicture, 0).width : 0;

    // The size of 10 by 10 is provisional. The block has to exist with its font set before the
    // text can be measured, and it is resized below.
    engine::TextPrimitive* pText = CreateBoxText(10, 10);
    if (pText == nullptr)
        return;
    m_nTextBlockId = pText->GetId();
    if (MeasureText(*pText, text, f) == 0)
    {
        // At font size 14 the default width is 17 * 14 = 238, and the height is that of the
        // wrapped text but at least 4 * 14 = 56.
        const i32 w = GetLineChars() * f;
        SetTextSize(w, std::max(pText->MeasureTextHeight(text, w), GetMinLines() * f));
    }
    pText->Resize(m_nTextWidth, m_nTextHeight);
    pText->ResizeCanvas(m_nTextWidth, m_nTextHeight);

    // With font size 14, no emote and a 238 by 56 text, the width is 238 + 21 + 21 = 280 and the
    // height is the button height + 28 + 56 + 14. The last 14 is the space left under the button
    // row.
    const i32 nBoxWidth = m_nTextWidth + (bEmote ? l / 2 : l) + e + l;
    const i32 nBoxHeight = GetButtonHeight() + 2 * t + m_nTextHeight + f;
    const std::string templateName = GetTemplateName();
    const engine::ResourceRecord frame = FindResource(templateName, 0);
    const engine::ResourceRecord background = FindResource(templateName, 1);
    Create(&frame, &background, nBoxWidth, nBoxHeight);
    SetText(GetTitle());

    SetContent(pText);
    engine::Rect client;
    GetClientRect(client);
    PlaceInPanel(*pText, client.left + l + (e > 0 ? e + l / 2 : 0), client.top + t);
    DrawText(*pText, text);

    CreateEmote(emotePicture);
    LayoutButtons(pOkEvent, pCancelEvent, okPicture, cancelPicture);
    StartCountdown(nCountdownSeconds);
}

engine::TextPrimitive* CSystemInfoBox::CreateBoxText(i32 nWidth, i32 nHeight)
{
    engine::TextPrimitive* pText = CreateText(nWidth, nHeight, TEXT_BACK_COLOR);
    if (pText == nullptr)
        return nullptr;
    const i32 f = GetFontSize();
    pText->SetTopLayer();
    pText->SetPenColor(0x000000, 1.0);
    pText->SetFont(f, FONT_WEIGHT, engine::DEFAULT_FONT_FACE);
    pText->SetSpacing(0, f / 3);
    return pText;
}

// Takes the node's top left corner relative to the panel and converts it to the centre that MoveTo
// is given: a panel at 100, an offset of 21 and a width of 238 give 100 + 21 + 119 = 240. The node
// therefore needs its final size before this call. Without a panel it stays where it is.
void CSystemInfoBox::PlaceInPanel(engine::EngineNode& node, double fLeft, double fTop)
{
    const engine::TextPrimitive* pPanel = GetPanel();
    if (pPanel == nullptr)
        return;
    node.MoveTo(pPanel->GetLeft() + fLeft + node.GetWidth() / 2,
                pPanel->GetTop() + fTop + node.GetHeight() / 2);
}

i32 CSystemInfoBox::GetButtonRowTop() const
{
    engine::Rect client;
    GetClientRect(client);
    // One text margin above the text and one below it: at font size 14 with a text 56 high, the
    // row starts 28 + 56 = 84 below the client top. Show must have set m_nTextHeight by then.
    return client.top + 2 * GetTextTop() + m_nTextHeight;
}

void CSystemInfoBox::LayoutButtons(const engine::EngineEvent* pOkEvent,
                                   const engine::EngineEvent* pCancelEvent, std::string_view okPicture,
                                   std::string_view cancelPicture)
{
    engine::Rect client;
    GetClientRect(client);
    const double fCentre = client.left + WidthOf(client) / 2.0;
    const bool bTwo = (m_nStyle & INFOBOX_STYLE_TWO_BUTTONS) != 0;
    const i32 nRowTop = GetButtonRowTop();
    if (engine::Button* pOk = CreateOkButton(okPicture))
    {
        m_nOkButtonId = pOk->GetId();
        const double fWidth = pOk->GetWidth();
        // With two buttons, each keeps BUTTON_GAP from the centre line. For a centre of 140 and
        // buttons 60 wide, OK covers 70 to 130 and Cancel 150 to 210; a single OK would cover 110
        // to 170.
        PlaceInPanel(*pOk, bTwo ? fCentre - BUTTON_GAP - fWidth : fCentre - fWidth / 2, nRowTop);
        // Enter confirms until the player moves the focus.
        SetFocusObject(m_nOkButtonId);
    }
    // Stored even if the OK button could not be created, because the countdown and a one-button
    // box's close button also end in OnOk.
    if (pOkEvent != nullptr)
        m_okEvent = *pOkEvent;
    if (bTwo)
    {
        if (engine::Button* pCancel = CreateCancelButton(cancelPicture))
        {
            m_nCancelButtonId = pCancel->GetId();
            PlaceInPanel(*pCancel, fCentre + BUTTON_GAP, nRowTop);
        }
        if (pCancelEvent != nullptr)
            m_cancelEvent = *pCancelEvent;
    }
    CreateCloseButton();
}

engine::Button* CSystemInfoBox::CreateBoxButton(std::string_view picture, std::string_view fallback,
                                                u32 nCode)
{
    auto* pButton = AddObject(std::make_unique<engine::Button>());
    if (pButton == nullptr)
        return nullptr;
    const engine::ResourceRecord record = FindResource(picture.empty() ? fallback : picture, 0);
    // The click is addressed to the box itself, so it comes back through OnEvent with this code
    // and the caller's event stays untouched until a decision is taken.
    const engine::EngineEvent click = engine::MakeEngineEvent(GetId(), nCode);
    pButton->Create(&record, &click, engine::BUTTON_ENTER_KEY, 0);
    pButton->SetSound(engine::Button::SOUND_ENTER, SOUND_ENTER);
    pButton->SetSound(engine::Button::SOUND_PRESS, SOUND_PRESS);
    pButton->SetZ(GetZ() + PART_Z);
    AttachChild(pButton, engine::LINK_STANDARD_NO_SCALE);
    return pButton;
}

engine::Button* CSystemInfoBox::CreateCaptionedButton(std::string_view picture, std::string_view caption,
                                                      u32 nCode)
{
    // The picture serves as its own fallback here, so an empty name does not lead to a default
    // picture.
    engine::Button* pButton = CreateBoxButton(picture, picture, nCode);
    if (pButton != nullptr)
        pButton->SetCaption(caption, 0x000000, GetFontSize());
    return pButton;
}

engine::Button* CSystemInfoBox::CreateOkButton(std::string_view picture)
{
    return CreateBoxButton(picture, OK_PICTURE, CSystemInfoBox::CMD_INFOBOX_OK);
}

engine::Button* CSystemInfoBox::CreateCancelButton(std::string_view picture)
{
    return CreateBoxButton(picture, CANCEL_PICTURE, CSystemInfoBox::CMD_INFOBOX_CANCEL);
}

void CSystemInfoBox::CreateCloseButton()
{
    // Closing means Cancel only when a Cancel button is offered. In a one-button box it confirms,
    // which sends the OK event and opens the link if one is set.
    const bool bTwo = (m_nStyle & INFOBOX_STYLE_TWO_BUTTONS) != 0;
    engine::Button* pClose =
        CreateBoxButton(CLOSE_PICTURE, CLOSE_PICTURE,
                        bTwo ? CSystemInfoBox::CMD_INFOBOX_CANCEL : CSystemInfoBox::CMD_INFOBOX_OK);
    if (pClose == nullptr)
        return;
    m_nCloseButtonId = pClose->GetId();
    const engine::Rect& whole = GetDestRect(PART_WHOLE);
    PlaceInPanel(*pClose, whole.right - CLOSE_BUTTON_INSET - pClose->GetWidth(), CLOSE_BUTTON_INSET);
}

void CSystemInfoBox::StartTicks(i32 nSeconds)
{
    const engine::EngineEvent tick = engine::MakeEngineEvent(GetId(), CSystemInfoBox::CMD_INFOBOX_TICK);
    m_nCountdownKey = StartEventRepeat(TICK_MS, nSeconds + EXTRA_TICKS, &tick);
}

void CSystemInfoBox::StartCountdown(i32 nSeconds)
{
    // Zero or a negative number is stored but starts no ticks, so such a box waits for the player.
    m_nCountdown = nSeconds;
    if (nSeconds <= 0)
        return;
    const i32 f = GetFontSize();
    const std::string digits = host::FormatText("%d", nSeconds);
    // Half the font size is reckoned per digit: 10 seconds at font size 14 give a canvas 2 * 14 /
    // 2 = 14 wide and 14 high. The canvas keeps this size while the number counts down.
    engine::TextPrimitive* pCount = CreateBoxText(static_cast<i32>(digits.size()) * f / 2, f);
    if (pCount != nullptr)
    {
        m_nCountdownTextId = pCount->GetId();
        engine::Rect client;
        GetClientRect(client);
        const engine::TextPrimitive* pText = GetTextBlock();
        pCount->SetZ((pText != nullptr ? pText->GetZ() : GetZ()) + COUNTDOWN_Z);
        AttachChild(pCount, engine::LINK_STANDARD_NO_SCALE);
        PlaceInPanel(*pCount, client.right - GetTextLeft() - pCount->GetWidth(),
                     GetButtonRowTop() + (GetButtonHeight() - f) / 2.0);
        pCount->DrawTextCentered(pCount->GetCanvasWidth() / 2, pCount->GetCanvasHeight() / 2, digits);
        pCount->Invalidate();
    }
    // Outside the block above on purpose: the box still times out when the number could not be
    // created.
    StartTicks(nSeconds);
}

void CSystemInfoBox::CreateEmote(std::string_view picture)
{
    // The animation bit has no effect by itself, because this check leaves before it is looked at.
    if ((m_nStyle & INFOBOX_STYLE_EMOTE) == 0 || picture.empty())
        return;
    engine::ImagePrimitive* pEmote = CreateImage(FindResource(picture, 0));
    if (pEmote == nullptr)
        return;
    m_nEmoteId = pEmote->GetId();
    pEmote->SetTopLayer();
    pEmote->SetZ(GetZ() + PART_Z);
    AttachChild(pEmote, engine::LINK_STANDARD_NO_SCALE);
    engine::Rect client;
    GetClientRect(client);
    // Centres the picture on the text's height: a picture 40 high beside a text of 56 starts 8
    // lower than the text, while one 80 high starts 12 above it.
    PlaceInPanel(*pEmote, client.left + GetTextLeft() / 2,
                 client.top + GetTextTop() + (m_nTextHeight - pEmote->GetHeight()) / 2);
    if ((m_nStyle & INFOBOX_STYLE_EMOTE_ANIMATED) != 0)
        StartFrameAnimation(pEmote, engine::FRAME_PLAY, -1, 0, 0, nullptr);
}

int CSystemInfoBox::MeasureText(engine::TextPrimitive& /*text*/, std::string_view /*content*/,
                                i32 /*nFontSize*/)
{
    return 0;
}

void CSystemInfoBox::DrawText(engine::TextPrimitive& text, std::string_view content)
{
    const i32 nLaidOut = text.MeasureTextHeight(content, m_nTextWidth);
    // Text shorter than its block is centred vertically, so 28 rows of pixels in a block of 56
    // start at 14. The lower bound of 0 keeps the first line visible when an override has set a
    // block smaller than the content.
    text.DrawText(0, std::max(0, (m_nTextHeight - nLaidOut) / 2), content);
    text.Invalidate();
}

i32 CSystemInfoBox::GetButtonHeight()
{
    // Show needs the height before any button exists, so it comes from the default picture's
    // record, also when the caller names another OK picture.
    return FindResource(OK_PICTURE, 0).height;
}

i32 CSystemInfoBox::GetEmoteWidth() const
{
    const engine::ImagePrimitive* pEmote = GetEmote();
    return pEmote != nullptr ? static_cast<i32>(pEmote->GetWidth()) : 0;
}

i32 CSystemInfoBox::GetFontSize() const
{
    const int nSize = GetIntProperty(PROPERTY_FONT_SIZE);
    // A box outside an engine (no core) still measures with the engine's default.
    return nSize > 0 ? nSize : DEFAULT_FONT_SIZE;
}

i32 CSystemInfoBox::GetTextLeft() const
{
    // The fraction is cut off: font size 14 gives 21, and 13 gives 19.
    return static_cast<i32>(GetFontSize() * 1.5);
}

i32 CSystemInfoBox::GetTextTop() const
{
    return GetFontSize();
}

std::string CSystemInfoBox::GetTemplateName() const
{
    return TEMPLATE_NAME;
}

std::string CSystemInfoBox::GetTitle() const
{
    const CGameFrameApp* pApp = GetFrameApp();
    return pApp != nullptr ? pApp->GetGameName() : std::string();
}

void CSystemInfoBox::OnCountdown()
{
    --m_nCountdown;
    if (engine::TextPrimitive* pCount = GetCountdownText())
    {
        // Without clearing, the new number would be drawn over the old one.
        pCount->Clear();
        pCount->DrawTextCentered(pCount->GetCanvasWidth() / 2, pCount->GetCanvasHeight() / 2,
                                 host::FormatText("%d", m_nCountdown));
        pCount->Invalidate();
    }
    // Zero is still shown for a full tick. Starting from 10, the tenth tick shows 0 and the
    // eleventh makes the count -1 and decides.
    if (m_nCountdown < 0)
        DecideOnTimeout();
}

void CSystemInfoBox::DecideOnTimeout()
{
    if ((m_nStyle & INFOBOX_STYLE_TIMEOUT_CANCELS) != 0)
        OnCancel();
    else
        OnOk();
}

bool CSystemInfoBox::TakeDecision()
{
    if (m_bDecided)
        return false;
    // Set before anything is sent, so a click or tick that arrives while the event is delivered,
    // or before the deferred removal, is turned away.
    m_bDecided = true;
    return true;
}

void CSystemInfoBox::Close(const engine::EngineEvent& event)
{
    CancelObjectActions(GetId());
    // An event without a receiver frees the block it carries.
    if (engine::ObjectModule* pModule = GetObjectModule())
        pModule->DeliverOrDrop(event);
    RemoveObject(this, Removal::Deferred);
}

void CSystemInfoBox::OnOk()
{
    if (!TakeDecision())
        return;
    // Every confirming path opens the link, including a countdown that ends in OK. An empty link
    // means there is nothing to open.
    if (CGameFrameApp* pApp = GetFrameApp(); pApp != nullptr && !m_link.empty())
        pApp->OpenUrl(m_link, m_bLinkWithSign ? engine::Toggle::On : engine::Toggle::Off);
    Close(m_okEvent);
}

void CSystemInfoBox::OnCancel()
{
    if (!TakeDecision())
        return;
    Close(m_cancelEvent);
}

// The address is copied and first read in OnOk, so it can be set after Show as long as the box is
// undecided.
void CSystemInfoBox::SetLink(std::string_view url, engine::Toggle withSign)
{
    m_link = url;
    m_bLinkWithSign = withSign == engine::Toggle::On;
}

engine::Button* CSystemInfoBox::GetOkButton() const
{
    return FindChild<engine::Button>(m_nOkButtonId);
}

engine::Button* CSystemInfoBox::GetCancelButton() const
{
    return FindChild<engine::Button>(m_nCancelButtonId);
}

engine::Button* CSystemInfoBox::GetCloseButton() const
{
    return FindChild<engine::Button>(m_nCloseButtonId);
}

engine::ImagePrimitive* CSystemInfoBox::GetEmote() const
{
    return FindChild<engine::ImagePrimitive>(m_nEmoteId);
}

engine::TextPrimitive* CSystemInfoBox::GetCountdownText() const
{
    return FindChild<engine::TextPrimitive>(m_nCountdownTextId);
}

engine::TextPrimitive* CSystemInfoBox::GetTextBlock() const
{
    return FindChild<engine::TextPrimitive>(m_nTextBlockId);
}
