/*
 * Turns mouse events from the ranking rows and clicks in the popup into selection, highlighting
 * and player actions, all through OnEvent. Selection and hover are held as object ids, with 0 for
 * none, and looked up again by FindBlock at each use, so an id whose row has gone reads as no row.
 * Popup items send their commands back to this list, where they act on the row selected at that
 * moment. CreatePopup must have run before ShowPopup has any effect.
 */
#include "frame_ui/match/MatchList.h"

#include "engine/core/DefaultFont.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/ListItem.h"
#include "engine/objects/widgets/RichTextElement.h"
#include "frame_ui/chat/ChatText.h"
#include "frame_ui/controls/CallNotice.h"
#include "frame_ui/match/MatchListBlock.h"
#include "host/media/Clipboard.h"
#include "platform/frame/GameConnection.h"
#include "platform/frame/GameFrameApp.h"

#include <memory>

namespace
{

constexpr const char* SELECT_SOUND = "SndSelectBlock";
constexpr i32 ITEM_WIDTH = 100;
constexpr i32 ITEM_HEIGHT = 30;
constexpr i32 ITEM_FONT_SIZE = 12;
constexpr u32 ITEM_BACK_COLOR = 0xFFFFFF;
constexpr double ITEM_Z = 0.001;
// From the popup's top edge to the centre of the first item: 1 for the border and half of the item
// height of 30. The three items then cover 1 to 91 of the popup's 92.
constexpr double FIRST_ITEM_DY = 16.0;

struct PopupEntry
{
    const char* text;
    u32 command;
    const char* name;
};
constexpr PopupEntry POPUP_ENTRIES[] = {
    {"查看详细", CMatchList::CMD_ROW_DETAILS, nullptr},
    {"呼叫玩家", CMatchList::CMD_ROW_CALL, CMatchList::CALL_ITEM_NAME},
    {"复制玩家名", CMatchList::CMD_ROW_COPY_NAME, nullptr},
};

[[nodiscard]] bool HasChair(const CGameFrameApp& app, u32 nUserId)
{
    return app.GetChairOfUser(static_cast<i32>(nUserId)) != -1;
}

} // namespace

CMatchList::~CMatchList() = default;

void CMatchList::Clear()
{
    RichText::Clear();
    m_nSelectedBlock = 0;
    m_nHoveredBlock = 0;
}

// Steps past the first nKeep rows and deletes from the element after them to the end. With five
// rows and nKeep 3, the fourth and fifth go; when the elements run out first, nothing is deleted
// or redrawn. The selection is left alone, so the caller forgets it beforehand.
void CMatchList::KeepBlocks(std::size_t nKeep)
{
    std::size_t nSeen = 0;
    engine::RichTextElement* e = GetFirstElement();
    for (; e != nullptr && nSeen < nKeep; e = e->pNext)
    {
        if (e->Has(engine::RTE_OBJECT) && FindBlock(e->GetObjectId()) != nullptr)
            ++nSeen;
    }
    if (e == nullptr)
        return;
    // The hover id is compared before the deletion, while the elements can still be read.
    for (const engine::RichTextElement* pGone = e; pGone != nullptr; pGone = pGone->pNext)
    {
        if (pGone->Has(engine::RTE_OBJECT) && pGone->GetObjectId() == m_nHoveredBlock)
            m_nHoveredBlock = 0;
    }
    // The rows from here on go with their elements, as Clear removes them.
    DeleteRange(e, nullptr);
    RequestRedraw();
}

// Elements that hold no row are skipped, so index n in the result is the nth row; FillRows in the
// bar relies on that.
std::vector<CMatchListBlock*> CMatchList::GetBlocks() const
{
    std::vector<CMatchListBlock*> blocks;
    for (const engine::RichTextElement* e = GetFirstElement(); e != nullptr; e = e->pNext)
    {
        if (CMatchListBlock* pBlock = e->Has(engine::RTE_OBJECT) ? FindBlock(e->GetObjectId()) : nullptr)
            blocks.push_back(pBlock);
    }
    return blocks;
}

void CMatchList::CreatePopup()
{
    if (m_pPopup != nullptr)
        return;
    m_pPopup = CreateText(POPUP_WIDTH, POPUP_HEIGHT, POPUP_KEY);
    if (m_pPopup == nullptr)
        return;
    m_pPopup->DrawBorder(POPUP_BORDER, 1);
    m_pPopup->SetZ(GetZ() + POPUP_Z);
    const i32 cx = static_cast<i32>(m_pPopup->GetX());
    i32 y = static_cast<i32>(m_pPopup->GetTop() + FIRST_ITEM_DY);
    for (const PopupEntry& entry : POPUP_ENTRIES)
    {
        // Naming EngineNode picks the base version of AddObject, whatever the rich text declares
        // under that name.
        auto* pItem = EngineNode::AddObject(std::make_unique<engine::ListItem>());
        if (pItem != nullptr)
        {
            // The click is addressed to this list, so it comes back to OnEvent with the entry's
            // command.
            const engine::EngineEvent click = engine::MakeEngineEvent(GetId(), entry.command);
            static_cast<void>(pItem->Create(entry.text, ITEM_WIDTH, ITEM_HEIGHT, ITEM_FONT_SIZE,
                                            ITEM_BACK_COLOR, 0, &click));
            // Only the call item has a name: ShowPopup looks it up by that name to enable or
            // disable it.
            if (entry.name != nullptr)
                pItem->SetName(entry.name);
            pItem->MoveTo(cx, y);
            pItem->SetZ(m_pPopup->GetZ() + ITEM_Z);
            // ShowPopup moves, shows and hides the popup alone and relies on this link for the
            // items.
            static_cast<void>(m_pPopup->AttachChild(pItem, engine::LINK_STANDARD));
        }
        // The position advances even when an item could not be made, so the others keep their
        // places.
        y += ITEM_HEIGHT;
    }
    m_pPopup->Hide();
    m_nSelectedBlock = 0;
}

void CMatchList::ResetStyle()
{
    // The chat's own plain style.
    ResetStyleTo(0, CChatText::DEFAULT_SIZE, engine::DEFAULT_FONT_FACE);
}

CMatchListBlock* CMatchList::FindBlock(uintptr_t nId) const
{
    if (nId == 0)
        return nullptr;
    return FindChild<CMatchListBlock>(static_cast<u32>(nId));
}

CMatchListBlock* CMatchList::GetSelectedBlock() const
{
    return FindBlock(m_nSelectedBlock);
}

// Null deselects: the old row loses its highlight and the sound still plays.
void CMatchList::SelectBlock(CMatchListBlock* pBlock)
{
    CMatchListBlock* pOld = GetSelectedBlock();
    if (pBlock == pOld)
        return;
    if (pOld != nullptr)
        pOld->SetHighlight(0);
    m_nSelectedBlock = pBlock != nullptr ? pBlock->GetId() : 0;
    if (pBlock != nullptr)
        pBlock->SetHighlight(1);
    static_cast<void>(PlaySound(SELECT_SOUND, 1, nullptr));
}

void CMatchList::ShowPopup(engine::Toggle show)
{
    if (m_pPopup == nullptr)
        return;
    const CMatchListBlock* pSelected = GetSelectedBlock();
    // Without a selected row there is no place to show the popup, so a request to show it hides
    // it.
    if (show == engine::Toggle::Off || pSelected == nullptr)
    {
        m_pPopup->Hide();
        m_pPopup->Invalidate();
        return;
    }
    // Positions are centres: with a width of 102 the centre lies 71 left of the list's right edge,
    // which leaves a gap of 20.
    m_pPopup->MoveTo(GetRight() - m_pPopup->GetWidth() / 2 - POPUP_RIGHT_GAP, pSelected->GetY());
    m_pPopup->Show();
    m_pPopup->Invalidate();
    if (auto* pCall = FindChildNamed<engine::Control>(CALL_ITEM_NAME))
    {
        const CGameFrameApp* pApp = GetFrameApp();
        // Asked at each showing, since the player may have sat down or left since the last one.
        const bool bSeated = pApp != nullptr && HasChair(*pApp, pSelected->GetUserId());
        pCall->Enable(bSeated ? engine::Toggle::On : engine::Toggle::Off);
    }
}

void CMatchList::AskAboutSelected()
{
    const CMatchListBlock* pSelected = GetSelectedBlock();
    CGameFrameApp* pApp = GetFrameApp();
    if (pSelected == nullptr || pApp == nullptr || pApp->GetConnection() == nullptr)
        return;
    pApp->GetConnection()->MatchListAction(pSelected->GetUserId());
}

void CMatchList::CallSelected()
{
    const CMatchListBlock* pSelected = GetSelectedBlock();
    CGameFrameApp* pApp = GetFrameApp();
    // The chair is checked again because the player can leave while the popup is open. On this
    // return the popup stays as it is.
    if (pSelected == nullptr || pApp == nullptr || !HasChair(*pApp, pSelected->GetUserId()) ||
        pApp->IsRoomConfig8())
        return;
    const i32 nUserId = static_cast<i32>(pSelected->GetUserId());
    if (CGameConnection* pConnection = pApp->GetConnection())
        pConnection->CallPlayer(nUserId);
    NotifyOwnCall(*pApp, nUserId);
    ShowPopup(engine::Toggle::Off);
}

void CMatchList::CopySelectedName()
{
    // The host converts the GBK name; nothing is copied without a clipboard.
    if (const CMatchListBlock* pSelected = GetSelectedBlock())
        static_cast<void>(host::SetClipboardText(pSelected->GetName()));
    ShowPopup(engine::Toggle::Off);
}

int CMatchList::OnEvent(const engine::EngineEvent& event)
{
    switch (event.nCode)
    {
    case CMD_ROW_ENTER:
    case CMD_ROW_LEAVE:
        if (CMatchListBlock* pBlock = FindBlock(event.p1))
        {
            const bool bEnter = event.nCode == CMD_ROW_ENTER;
            pBlock->SetHighlight(bEnter ? 1 : 0);
            // A leave clears the hover only if it names the hovered row. After enter 7, enter 8,
            // leave 7, row 8 is still the hovered one.
            if (bEnter)
                m_nHoveredBlock = pBlock->GetId();
            else if (m_nHoveredBlock == pBlock->GetId())
                m_nHoveredBlock = 0;
        }
        return 1;
    case CMD_ROW_PRESS:
        SelectBlock(FindBlock(event.p1));
        ShowPopup(engine::Toggle::Off);
        // Pressing the selected row again changes no selection but still sends the request.
        AskAboutSelected();
        return 1;
    case CMD_ROW_MENU:
        // The selection comes first because ShowPopup takes its position and the player from it.
        SelectBlock(FindBlock(event.p1));
        ShowPopup(engine::Toggle::On);
        return 1;
    case CMD_ROW_DETAILS:
        ShowPopup(engine::Toggle::Off);
        AskAboutSelected();
        return 1;
    case CMD_ROW_CALL:
        CallSelected();
        return 1;
    case CMD_ROW_COPY_NAME:
        CopySelectedName();
        return 1;
    case CMD_ROW_HIDE_MENU:
        ShowPopup(engine::Toggle::Off);
        return 1;
    default:
        return RichText::OnEvent(event);
    }
}
