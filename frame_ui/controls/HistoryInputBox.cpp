/*
 * Joins a number field, a drop button and a list of earlier entries by events the box sends to
 * itself. AddHistory creates the list on first use and keeps the stored entries, the rows and the
 * texts lent to the rows' clicks in step. A click on the button toggles the list, and a click on a
 * row copies its text into the field. Losing the focus also closes the list, so two flags tell a
 * click that should open it from one whose press has just closed it.
 */
#include "frame_ui/controls/HistoryInputBox.h"

#include "engine/core/EngineEvent.h"
#include "engine/core/InputEvents.h"
#include "engine/core/InputState.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "frame_ui/controls/DropDownList.h"
#include "frame_ui/controls/InputEdit.h"

#include <memory>
#include <utility>

namespace
{

constexpr double DROP_BUTTON_Z = 0.2;
constexpr i32 LIST_INSET = 2;
constexpr i32 EDIT_CENTRE_SHIFT = 3;
constexpr i32 BUTTON_CENTRE_SHIFT = 1;

} // namespace

CHistoryInputBox::~CHistoryInputBox() = default;

void CHistoryInputBox::Create()
{
    const engine::ResourceRecord drop = FindResource(DROP_PICTURE, 0);
    CreateParts();
    if (auto* pButton = AddObject(std::make_unique<engine::Button>()))
    {
        // The click is addressed to this box and comes back through OnEvent.
        const engine::EngineEvent click =
            engine::MakeEngineEvent(GetId(), CHistoryInputBox::CMD_HISTORY_DROP);
        pButton->Create(&drop, &click, engine::BUTTON_ENTER_KEY, 0);
        pButton->ClearClickOnPress();
        pButton->SetSound(engine::Button::SOUND_ENTER, "SndTouchButton");
        pButton->SetSound(engine::Button::SOUND_PRESS, "SndHitButton");
        pButton->SetZ(GetZ() + DROP_BUTTON_Z);
        AttachChild(pButton, engine::LINK_STANDARD_NO_SCALE);
        m_nDropButtonId = pButton->GetId();
    }
    Layout();
}

void CHistoryInputBox::SetWidth(i32 nWidth)
{
    StoreWidth(nWidth);
    Layout();
}

void CHistoryInputBox::Layout()
{
    // Without a canvas there is nothing to place the parts against, so the layout ends here.
    const engine::TextPrimitive* pCanvas = LayoutBackground(false);
    if (pCanvas == nullptr)
        return;
    const i32 H = FindResource(INPUT_FIELD_PICTURE, 0).height;
    engine::Button* pButton = GetDropButton();
    const double fButtonWidth = pButton != nullptr ? pButton->GetWidth() : 0.0;
    const i32 bw = FindResource(DROP_PICTURE, 0).width;
    if (CInputEdit* pEdit = GetEdit())
    {
        const auto h = static_cast<i32>(pEdit->GetHeight());
        // The edit gives up the width of the drop picture: a box of 120 with a picture of 20
        // leaves 100.
        pEdit->Resize(GetBoxWidth() - bw, h);
        pEdit->SetViewSize(GetBoxWidth() - bw, h);
        // Positions are centres: with the canvas at 100 and a button 20 wide, the edit's centre is
        // 100 - 10 + 3 = 93.
        pEdit->MoveTo(pCanvas->GetX() - fButtonWidth * 0.5 + EDIT_CENTRE_SHIFT,
                      static_cast<i32>(GetTop()) + H / 2);
        pEdit->Show();
        pEdit->Invalidate();
    }
    if (pButton != nullptr)
    {
        const CInputEdit* pEdit = GetEdit();
        // The button follows the edit's height on the screen, so it is placed after the edit has
        // moved.
        pButton->MoveTo(pCanvas->GetRight() - fButtonWidth * 0.5 + BUTTON_CENTRE_SHIFT,
                        pEdit != nullptr ? pEdit->GetY() : pCanvas->GetY());
        pButton->Show();
        pButton->Invalidate();
    }
}

void CHistoryInputBox::CreateList()
{
    auto* pList = AddObject(std::make_unique<CDropDownList>());
    if (pList == nullptr)
        return;
    pList->Create(GetBoxWidth() - LIST_INSET, LIST_ITEM_HEIGHT, LIST_FONT_SIZE, LIST_BACK_COLOR);
    pList->SetTopLayer();
    pList->SetFocusable(engine::Toggle::On);
    pList->SetZ(LIST_Z);
    // The list reports its loss of focus to this box, which is how OnListClosed learns of it.
    pList->BindEvent(engine::EV_FOCUS_LOST, GetId(), CHistoryInputBox::CMD_HISTORY_LIST_CLOSED, 0, 0);
    m_nListId = pList->GetId();
}

void CHistoryInputBox::AddHistory(std::string_view text)
{
    // An id of 0 means no list yet; if creation fails it stays 0 and the next entry tries again.
    if (m_nListId == 0)
        CreateList();
    CDropDownList* pList = GetList();
    if (m_history.size() >= MAX_HISTORY)
    {
        // A copy, because erasing the front of the vector would leave a reference to it invalid
        // before RemoveItem uses it.
        const std::string oldest = m_history.front();
        m_history.erase(m_history.begin());
        if (pList != nullptr)
            pList->RemoveItem(oldest);
        // The first row of that text is the oldest: its text goes with it.
        if (!m_rowTexts.empty())
            m_rowTexts.pop_front();
    }
    m_history.emplace_back(text);
    if (pList == nullptr)
        return;
    // The pick event carries a pointer to these characters, so it must point into the stored node
    // and not at the caller's text, which may end sooner.
    const std::string& rowText = m_rowTexts.emplace_back(text);
    const engine::EngineEvent pick = engine::MakeEngineEvent(
        GetId(), CHistoryInputBox::CMD_HISTORY_PICK, engine::PayloadOf(rowText.c_str()), pList->GetId());
    pList->AddItem(text, &pick, LIST_TEXT_COLOR, 0);
}

void CHistoryInputBox::ToggleList()
{
    CDropDownList* pList = GetList();
    if (pList == nullptr)
        return;
    if (pList->IsShown())
    {
        // Cleared before hiding, so that a focus loss that follows is not taken by OnListClosed
        // for the closing of an open list.
        m_bListOpen = false;
        pList->Hide();
        pList->Invalidate();
        return;
    }
    m_bListOpen = true;
    SetFocusObject(pList->GetId());
    // The list hangs below the button with right edges aligned: a button ending at 200 and a list
    // 100 wide give a centre of 150.
    if (const engine::Button* pButton = GetDropButton())
        pList->MoveTo(pButton->GetRight() - pList->GetWidth() / 2,
                      pButton->GetBottom() + pList->GetHeight() / 2);
    pList->Show();
    pList->Invalidate();
}

void CHistoryInputBox::Pick(const char* pText)
{
    // The row's text stays while its row does; the copy outlives a row that goes meanwhile.
    const std::string text = pText != nullptr ? pText : "";
    // The old content goes first, so the picked text replaces it; a null pointer leaves the field
    // empty.
    Clear();
    SetText(text);
    if (CDropDownList* pList = GetList())
    {
        m_bListOpen = false;
        pList->Hide();
        pList->Invalidate();
    }
}

void CHistoryInputBox::OnListClosed()
{
    engine::InputState input;
    GetInputState(input);
    engine::Button* pButton = GetDropButton();
    // Only the closing of an open list counts; the list hears of every focus change near it.
    m_bClosedByDropPress = std::exchange(m_bListOpen, false) && pButton != nullptr &&
                           pButton->HitTestBody(input.mouseX, input.mouseY);
}

int CHistoryInputBox::OnEvent(const engine::EngineEvent& event)
{
    switch (event.nCode)
    {
    case CHistoryInputBox::CMD_HISTORY_DROP:
        // The flag swallows one click and is reset by reading it: after a press that closed the
        // list, this click does nothing and the next one opens it.
        if (!std::exchange(m_bClosedByDropPress, false))
            ToggleList();
        break;
    case CHistoryInputBox::CMD_HISTORY_PICK:
        Pick(event.BorrowText());
        break;
    case CHistoryInputBox::CMD_HISTORY_LIST_CLOSED:
        OnListClosed();
        break;
    default:
        break;
    }
    // The base class gets each event too, including those handled above.
    return Control::OnEvent(event);
}

engine::Button* CHistoryInputBox::GetDropButton() const
{
    return FindChild<engine::Button>(m_nDropButtonId);
}

CDropDownList* CHistoryInputBox::GetList() const
{
    return FindChild<CDropDownList>(m_nListId);
}
