/*
 * Lays a rich-text log over a background tiled from two skin pictures and runs an emote grid that
 * is built when it is first asked for. Create makes the text object and ends in Layout, which
 * moves the text, repaints its background at the box's size and moves the emote panel along.
 * Markup comes in through three append methods that differ in whether they reset the style, scroll
 * down and switch links on. The emote button's checked state and the panel's visibility change
 * together, in ToggleEmotePanel and in OnEvent, which closes the panel once the focus has left it.
 */
#include "frame_ui/chat/ChatBox.h"

#include "engine/core/InputEvents.h"
#include "engine/core/InputState.h"
#include "engine/core/ResourceRecord.h"
#include "engine/objects/Container.h"
#include "engine/objects/widgets/Button.h"
#include "frame_ui/chat/ChatText.h"
#include "frame_ui/chat/EmoteIndex.h"
#include "frame_ui/chat/EmotePanel.h"
#include "frame_ui/controls/FrameAccessors.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/GameViewBase.h"

#include <memory>
#include <string>

namespace
{

constexpr u32 TRANSPARENT_KEY = 0xFF00FF;
constexpr const char* TOP_PICTURE = "SystemChatBox1";
constexpr const char* ROW_PICTURE = "SystemChatBox2";
constexpr const char* INPUT_BAR_PICTURE = "SystemInputBar";
constexpr i32 TEXT_OFFSET_Y = 3;
constexpr i32 VIEW_INSET_X = 12;
constexpr i32 VIEW_INSET_Y = 7;

engine::Button* FindButton(const engine::EngineObject& owner, std::string_view name)
{
    return owner.FindChildNamed<engine::Button>(name);
}

} // namespace

CChatBox::~CChatBox() = default;

void CChatBox::Create()
{
    SetName(FRAME_NAME_CHAT_BOX);
    m_pChatText = AddObject(std::make_unique<CChatText>());
    if (m_pChatText != nullptr)
    {
        // 100 by 50 is only a starting size: Layout at the end replaces it as soon as the box has
        // a width and a height of its own.
        m_pChatText->Create(100, 50, CHAT_OPTIONS, CHAT_CREATION_VALUE);
        m_pChatText->SetBackgroundColor(TRANSPARENT_KEY);
        m_pChatText->Show();
        m_pChatText->SetMaxFontSize(CREATE_MAX_FONT_SIZE);
        m_pChatText->SetDefaultFontSize(CChatText::DEFAULT_SIZE);
        m_pChatText->SetDefaultColor(0);
        m_pChatText->SetLineSpacing(LINE_SPACING);
    }
    Layout();
}

// Safe to call at any time: before Create there is no text to lay out, and a box without a width
// or height only has its text moved, not drawn.
void CChatBox::Layout()
{
    PlaceEmotePanel();
    if (m_pChatText == nullptr)
        return;
    const auto w = static_cast<i32>(GetWidth());
    const auto h = static_cast<i32>(GetHeight());
    m_pChatText->MoveTo(GetX(), GetY());
    if (w < 1 || h < 1)
        return;
    // The background canvas is resized first, since DrawBackground paints onto it up to the new
    // width and height.
    m_pChatText->ResizeBackground(w, h);
    DrawBackground(w, h);
    m_pChatText->SetTextOffset(0, TEXT_OFFSET_Y);
    // The visible text is smaller than the box: a box of 300 by 200 gives a view of 288 by 193.
    m_pChatText->SetViewSize(w - VIEW_INSET_X, h - VIEW_INSET_Y);
    m_pChatText->Invalidate();
}

// Expects m_pChatText to exist; Layout has checked it before the call.
void CChatBox::DrawBackground(i32 nWidth, i32 nHeight)
{
    const engine::ResourceRecord top = FindResource(TOP_PICTURE, 0);
    m_pChatText->DrawBar(top, 0, 0, nWidth, top.height);
    const engine::ResourceRecord row = FindResource(ROW_PICTURE, 0);
    // A row picture of no height would never reach the bottom: then only the top is drawn.
    if (row.height <= 0)
        return;
    // With a top of 20, rows of 16 and a box height of 60, rows start at 20, 36 and 52; the last
    // one runs past the bottom edge, so no strip stays unpainted.
    for (i32 y = top.height; y < nHeight; y += row.height)
        m_pChatText->DrawBar(row, 0, y, nWidth, row.height);
}

void CChatBox::Clear()
{
    if (m_pChatText != nullptr)
        m_pChatText->Clear();
}

void CChatBox::AppendRaw(std::string_view markup)
{
    if (m_pChatText == nullptr)
        return;
    m_pChatText->ResetStyle();
    m_pChatText->AddText(markup);
    m_pChatText->ScrollToBottom();
}

void CChatBox::AddText(std::string_view markup)
{
    if (m_pChatText != nullptr)
        m_pChatText->AddText(markup);
}

void CChatBox::AppendLine(std::string_view markup)
{
    if (m_pChatText == nullptr)
        return;
    // Without the reset the line would start in whatever colour, size or weight the markup before
    // it left behind.
    m_pChatText->ResetStyle();
    // The link option is put back to what it was, so a text that already had links on keeps them.
    // The size limit is not put back: after the first line it is 300, no longer the 30 set in
    // Create.
    const bool bLinks = m_pChatText->HasOption(engine::RTO_LINKS);
    if (!bLinks)
        m_pChatText->EnableLinks(engine::Toggle::On);
    m_pChatText->SetMaxFontSize(LINE_MAX_FONT_SIZE);
    m_pChatText->AddText(markup);
    m_pChatText->ScrollToBottom();
    if (!bLinks)
        m_pChatText->EnableLinks(engine::Toggle::Off);
    m_pChatText->SetMaxFontSize(LATER_MAX_FONT_SIZE);
}

// The first call builds, fills and opens the panel. Later calls go by the button's checked state,
// and by the panel's visibility only when no button is found.
void CChatBox::ToggleEmotePanel()
{
    engine::Button* pButton = FindButton(*this, EMOTE_BUTTON_NAME);
    if (m_pEmotePanel == nullptr)
    {
        m_pEmotePanel = AddObject(std::make_unique<CEmotePanel>());
        if (m_pEmotePanel == nullptr)
            return;
        m_pEmotePanel->Create(EMOTE_COLUMNS, EMOTE_ROWS, EMOTE_CELL, EMOTE_MARGIN);
        m_pEmotePanel->Show();
        m_pEmotePanel->SetFocusable(engine::Toggle::On);
        m_pEmotePanel->Invalidate();
        m_pEmotePanel->BindEvent(engine::EV_FOCUS_LOST, GetId(), CChatBox::CMD_CHATBOX_EMOTE, 0, 0);
        PlaceEmotePanel();
        // Comes after Create, because the drawing at its end needs the canvas and the grid's
        // measures.
        LoadEmoteIndex();
        SetFocusObject(m_pEmotePanel->GetId());
        if (pButton != nullptr)
            pButton->SetChecked(engine::Toggle::On);
        return;
    }
    const bool bOpen = pButton != nullptr ? pButton->IsChecked() : m_pEmotePanel->IsShown();
    if (bOpen)
    {
        // Hidden before the focus is given up, so that a focus-lost event caused by that finds the
        // panel closed and only clears the button's mark.
        m_pEmotePanel->Hide();
        SetFocusObject(0);
        if (pButton != nullptr)
            pButton->SetChecked(engine::Toggle::Off);
        m_pEmotePanel->Invalidate();
        return;
    }
    ShowEmotePanel();
    if (pButton != nullptr)
        pButton->SetChecked(engine::Toggle::On);
}

void CChatBox::ShowEmotePanel()
{
    m_pEmotePanel->Show();
    PlaceEmotePanel();
    SetFocusObject(m_pEmotePanel->GetId());
    m_pEmotePanel->Invalidate();
}

// Appends to the panel's entries, so a second call would list the emotes twice. The resource is
// read up to its first NUL and has to have one; a missing resource gives an empty grid. An item
// "smile=3" becomes the name "smile", the code "#smile" and the number 3.
void CChatBox::LoadEmoteIndex()
{
    if (m_pEmotePanel == nullptr)
        return;
    const u8* pText = GetResourceData(EMOTE_INDEX_NAME);
    const std::string_view text = pText != nullptr ? reinterpret_cast<const char*>(pText) : "";
    for (const EmoteIndexItem& item : ParseEmoteIndex(text))
        m_pEmotePanel->AddEmote(item.name, "#" + item.name, item.nNumber);
    m_pEmotePanel->DrawSmall();
}

void CChatBox::PlaceEmotePanel()
{
    if (m_pEmotePanel == nullptr)
        return;
    const engine::Rect side = GetSidePanelRect();
    const i32 nInputBar = GetInputBarHeight();
    m_pEmotePanel->SetZ(EMOTE_PANEL_Z);
    // MoveTo takes the object's centre. With a side panel ending at 1000 and 700, an input bar of
    // 40 and an emote panel of 360 by 288, the centre is (770, 516): the panel's right edge is at
    // 950 and its bottom at 660, where the input bar starts.
    m_pEmotePanel->MoveTo(
        static_cast<i32>(side.right - m_pEmotePanel->GetWidth() * 0.5 - EMOTE_PANEL_RIGHT_INSET),
        static_cast<i32>(side.bottom - nInputBar - m_pEmotePanel->GetHeight() * 0.5));
    m_pEmotePanel->Invalidate();
}

engine::Rect CChatBox::GetSidePanelRect()
{
    const CGameViewBase* pStage = GetGameView();
    const engine::EngineObject* pSide = pStage != nullptr ? pStage->GetSidePanel() : nullptr;
    if (pSide == nullptr)
        return {0, 0, GetScreenWidth(), GetScreenHeight()};
    // A panel that lays itself out has its rectangle; another object its own extent.
    if (const auto* pContainer = dynamic_cast<const engine::Container*>(pSide))
    {
        engine::Rect rect;
        pContainer->GetRect(rect);
        return rect;
    }
    return {static_cast<i32>(pSide->GetLeft()), static_cast<i32>(pSide->GetTop()),
            static_cast<i32>(pSide->GetRight()), static_cast<i32>(pSide->GetBottom())};
}

i32 CChatBox::GetInputBarHeight()
{
    return FindResource(INPUT_BAR_PICTURE, 0).height;
}

// Closes the panel when its focus is lost, unless the mouse is on the emote button. Closing it
// there too would clear the button's mark, and the click's toggle would then take the panel for
// closed and open it again. An event without input counts as a press elsewhere.
int CChatBox::OnEvent(const engine::EngineEvent& event)
{
    if (event.nCode != CChatBox::CMD_CHATBOX_EMOTE)
        return engine::Control::OnEvent(event);
    engine::Button* pButton = FindButton(*this, EMOTE_BUTTON_NAME);
    if (pButton == nullptr)
        return 1;
    if (m_pEmotePanel != nullptr && m_pEmotePanel->IsShown())
    {
        const auto* pInput = event.BorrowInput();
        // A press on the button itself toggles the panel by its own click.
        if (pInput == nullptr || pButton->HitTest(pInput->mouseX, pInput->mouseY) == 0)
        {
            pButton->SetChecked(engine::Toggle::Off);
            m_pEmotePanel->Hide();
            m_pEmotePanel->Invalidate();
        }
        return 1;
    }
    pButton->SetChecked(engine::Toggle::Off);
    return 1;
}
