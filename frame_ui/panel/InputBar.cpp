/*
 * Builds the bar's canvas, edit box, rich edit, two buttons and phrase list, and places them from
 * the bar's current rectangle. CreateParts makes the parts once and ends in Layout; later calls to
 * Layout resize, redraw and move the same objects, so each part pointer is checked for null before
 * use. Clicks on the chat controls carry the side panel's id and go there, while OnEvent here
 * handles the silver menu and its dialogs. AddButton records ids rather than pointers, and the
 * layout looks each one up again.
 */
#include "frame_ui/panel/InputBar.h"

#include "engine/core/InputState.h"
#include "engine/core/ResourceRecord.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/NodeFlags.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/ItemList.h"
#include "engine/objects/widgets/RichEdit.h"
#include "frame_ui/controls/BarSlices.h"
#include "frame_ui/panel/SidePanel.h"
#include "platform/frame/FrameObjectNames.h"

#include <memory>

namespace
{

constexpr const char* BAR_PICTURE = "SystemInputBar";
constexpr const char* QUICK_PICTURE = "btnQuickChat";
constexpr const char* SEND_PICTURE = "btnSendChat";
constexpr const char* BOX_PICTURE = "InputBoxBkg";
constexpr const char* SOUND_ENTER = "SndTouchButton";
constexpr const char* SOUND_PRESS = "SndHitButton";
constexpr u32 CANVAS_KEY = 0xFF00FF;
// The children follow the bar's moves, depth, size, invalidation and rotation.
constexpr u32 CHILD_LINK =
    engine::LINK_MOVE | engine::LINK_Z | engine::LINK_SIZE | engine::LINK_INVALIDATE | engine::LINK_ROTATE;
// Pins the combined mask, so a change to one of the LINK_ values stops the build instead of
// quietly altering what the children follow.
static_assert(CHILD_LINK == 0x180a2);
// The depths are offsets added to the bar's own Z: box at the back, then the edit, then the
// quick-phrase button, which overlaps the box's right end.
constexpr double BOX_Z = 0.1;
constexpr double EDIT_Z = 0.2;
constexpr double QUICK_Z = 0.3;
constexpr i32 EDIT_HEIGHT_INSET = 4;
constexpr i32 BUTTONS_LEFT = 20;
constexpr i32 BUTTON_GAP = 10;
// With a bar 300 wide at x 0 and a send picture 40 wide, the box is 300 - 40 - 28 = 232 wide and
// spans 10 to 242. The send button spans 250 to 290, which leaves 8 pixels between them. Two
// quarters of the box's height are its half, so the box's top lies 32 below the bar's top.
constexpr InputBarMetrics FRAME_METRICS = {.pszBoxPicture = BOX_PICTURE,
                                           .cap = RightCap::RestOfPicture,
                                           .nButtonsTop = 6,
                                           .nBoxWidthInset = 28,
                                           .fBoxLeft = 10.0,
                                           .nBoxCentreQuarters = 2,
                                           .fBoxTop = 32.0,
                                           .nEditWidthInset = 8,
                                           .fQuickShift = 1.0,
                                           .nSendRight = 10};

} // namespace

CInputBar::~CInputBar() = default;

// Looked up by name at each call, 0 when no such object is registered. The events made here keep
// the id they were given, so the side panel has to be registered under its name before Create
// runs.
u32 CInputBar::GetSidePanelId() const
{
    const engine::EngineNode* pSidePanel = FindObjectByName(FRAME_NAME_SIDE_PANEL);
    return pSidePanel != nullptr ? pSidePanel->GetId() : 0;
}

void CInputBar::Create()
{
    // The edit is 4 pixels lower than the box picture it lies on.
    CreateParts(BOX_PICTURE, FindResource(BOX_PICTURE, 0).height - EDIT_HEIGHT_INSET);
}

void CInputBar::CreateParts(std::string_view boxPicture, i32 nEditHeight)
{
    SetName(FRAME_NAME_INPUT_BAR);
    const engine::ResourceRecord bar = FindResource(BAR_PICTURE, 0);
    const engine::ResourceRecord box = FindResource(boxPicture, 0);

    // Without a canvas the method stops here, and the other part pointers stay null.
    m_pCanvas = CreateText(bar.width, bar.height, CANVAS_KEY);
    if (m_pCanvas == nullptr)
        return;
    m_pCanvas->DrawPicture(bar, 0, 0, 0, 0);
    m_pCanvas->Show();
    m_pCanvas->Invalidate();
    SetBody(m_pCanvas, engine::LINK_STANDARD);
    // Base depth for the parts below; each adds its own offset to it.
    const double fZ = GetZ();

    m_pInputBox = CreateText(box.width, box.height, CANVAS_KEY);
    if (m_pInputBox != nullptr)
    {
        m_pInputBox->DrawPicture(box, 0, 0, 0, 0);
        m_pInputBox->Show();
        m_pInputBox->SetZ(fZ + BOX_Z);
        m_pInputBox->Invalidate();
        AttachChild(m_pInputBox, CHILD_LINK);
    }

    // The object tree owns the edit; m_pEdit is a plain pointer used to reach it.
    m_pEdit = AddObject(std::make_unique<engine::RichEdit>());
    if (m_pEdit != nullptr)
    {
        m_pEdit->Create(EDIT_WIDTH, nEditHeight, EDIT_OPTIONS);
        m_pEdit->SetBackgroundColor(CANVAS_KEY);
        m_pEdit->SetDefaultColor(EDIT_TEXT_COLOR);
        m_pEdit->SetZ(fZ + EDIT_Z);
        m_pEdit->Show();
        m_pEdit->Invalidate();
        // Submitting, by Enter or through SubmitInput, sends the side panel the same kind of
        // command as a click on the send button does, with a code of its own.
        m_pEdit->SetSubmitEvent(GetSidePanelId(), CSidePanel::CMD_PANEL_SEND_CHAT, engine::Toggle::Off);
        AttachChild(m_pEdit, CHILD_LINK);
    }

    m_pQuickButton = CreateBarButton(QUICK_PICTURE, CSidePanel::CMD_PANEL_QUICKCHAT_BUTTON);
    if (m_pQuickButton != nullptr)
    {
        m_pQuickButton->SetClickOnPress();
        m_pQuickButton->SetZ(fZ + QUICK_Z);
    }
    m_pSendButton = CreateBarButton(SEND_PICTURE, CSidePanel::CMD_PANEL_SEND_BUTTON);
    // Comes last because the layout reads the sizes of the parts made above.
    Layout();
}

// Makes a button whose click goes to the side panel with the given code. Returns null when the
// object could not be added; the caller sets depth and any special behaviour.
engine::Button* CInputBar::CreateBarButton(std::string_view picture, u32 nCode)
{
    auto* pButton = AddObject(std::make_unique<engine::Button>());
    if (pButton == nullptr)
        return nullptr;
    const engine::ResourceRecord record = FindResource(picture, 0);
    const engine::EngineEvent click = engine::MakeEngineEvent(GetSidePanelId(), nCode);
    pButton->Create(&record, &click, 0, engine::NODE_FLAG_PIXEL_HIT);
    pButton->SetSound(engine::Button::SOUND_ENTER, SOUND_ENTER);
    pButton->SetSound(engine::Button::SOUND_PRESS, SOUND_PRESS);
    pButton->Show();
    AttachChild(pButton, CHILD_LINK);
    return pButton;
}

void CInputBar::Layout()
{
    LayoutParts(FRAME_METRICS);
}

void CInputBar::LayoutParts(const InputBarMetrics& metrics)
{
    // Positions are cut to whole pixels here, so the parts are placed from integer edges even when
    // the bar lies at a fraction.
    const auto nLeft = static_cast<i32>(GetLeft());
    const auto nTop = static_cast<i32>(GetTop());
    const auto nRight = static_cast<i32>(GetRight());
    const auto w = static_cast<i32>(GetWidth());
    const auto h = static_cast<i32>(GetHeight());

    // Done before the size check, so the small buttons follow the bar even while it has no area;
    // the rest of the layout is then skipped.
    LayoutButtons(metrics.nButtonsTop);
    if (w < 1 || h < 1)
        return;
    DrawBarPicture(w, h, metrics.cap);

    const engine::ResourceRecord send = FindResource(SEND_PICTURE, 0);
    const engine::ResourceRecord quick = FindResource(QUICK_PICTURE, 0);
    const engine::ResourceRecord box = FindResource(metrics.pszBoxPicture, 0);
    const i32 nBoxWidth = w - send.width - metrics.nBoxWidthInset;
    const i32 nBoxHeight = box.height;
    // MoveTo takes a centre, so half the box's width is added to its left edge. The halving is an
    // integer one: a width of 233 gives 116.
    const double fBoxX = nLeft + nBoxWidth / 2 + metrics.fBoxLeft;
    // For a box 24 high, 2 * 24 / 4 + 32 = 44 below the bar's top, which is the centre of a box
    // spanning 32 to 56.
    const double fBoxY = nTop + (metrics.nBoxCentreQuarters * nBoxHeight) / 4 + metrics.fBoxTop;
    if (m_pInputBox != nullptr && nBoxWidth > 0 && nBoxHeight > 0)
    {
        DrawInputBox(metrics.pszBoxPicture, nBoxWidth, nBoxHeight, metrics.cap);
        m_pInputBox->MoveTo(fBoxX, fBoxY);
    }
    // The buttons line up with the box's centre unless an edit exists to give its own.
    double fEditY = fBoxY;
    if (m_pEdit != nullptr)
    {
        // Leaves room for the quick-phrase button inside the box: a box of 232 and a button of 24
        // give an edit 232 - 24 - 8 = 200 wide.
        const i32 nEditWidth = nBoxWidth - quick.width - metrics.nEditWidthInset;
        const auto nEditHeight = static_cast<i32>(m_pEdit->GetHeight());
        if (nEditWidth > 0)
        {
            m_pEdit->ResizeBackground(nEditWidth, nEditHeight);
            m_pEdit->SetViewSize(nEditWidth, nEditHeight);
        }
        const double fQuickWidth = m_pQuickButton != nullptr ? m_pQuickButton->GetWidth() : 0.0;
        // Shifts the centre left by half the button's width, less 3. With the box spanning 10 to
        // 242 and a 24-wide button, the edit's centre is 126 - 12 + 3 = 117, so it spans 17 to
        // 217.
        m_pEdit->MoveTo(fBoxX - fQuickWidth * 0.5 + 3, fBoxY);
        // Read back after the move, so both buttons take the height at which the edit really
        // stands.
        fEditY = m_pEdit->GetY();
    }
    // Placed from the box's live right edge, so the box must have been moved first. In the same
    // example the button spans 219 to 243.
    if (m_pQuickButton != nullptr && m_pInputBox != nullptr)
        m_pQuickButton->MoveTo(
            m_pInputBox->GetRight() - m_pQuickButton->GetWidth() * 0.5 + metrics.fQuickShift, fEditY);
    if (m_pSendButton != nullptr)
        m_pSendButton->MoveTo(nRight - send.width / 2 - metrics.nSendRight, fEditY);
    CenterSilverDialogs();
    Invalidate();
}

void CInputBar::LayoutButtons(i32 nTopGap)
{
    const auto nLeft = static_cast<i32>(GetLeft());
    const auto nTop = static_cast<i32>(GetTop());
    i32 x = BUTTONS_LEFT;
    // Free slots and ids whose object is gone are skipped without advancing x, so they leave no
    // gap. Buttons 24 wide get the offsets 20, 54 and 88.
    for (u32 nId : m_buttonIds)
    {
        engine::EngineNode* pButton = nId != 0 ? FindObjectById(nId) : nullptr;
        if (pButton == nullptr)
            continue;
        pButton->MoveTo(nLeft + x, nTop + pButton->GetHeight() / 2 + nTopGap);
        pButton->Invalidate();
        x = static_cast<i32>(x + pButton->GetWidth() + BUTTON_GAP);
    }
}

void CInputBar::DrawBarPicture(i32 nWidth, i32 nHeight, RightCap cap)
{
    if (m_pCanvas == nullptr)
        return;
    const engine::ResourceRecord bar = FindResource(BAR_PICTURE, 0);
    m_pCanvas->ResizeCanvas(nWidth, nHeight);
    // Cleared after the resize and before the slices, so that nothing of the former picture
    // remains under them.
    m_pCanvas->Clear();
    DrawBarSlices(*m_pCanvas, bar, 0, 0, nWidth, nHeight, cap);
}

void CInputBar::DrawInputBox(std::string_view picture, i32 nWidth, i32 nHeight, RightCap cap)
{
    if (m_pInputBox == nullptr)
        return;
    const engine::ResourceRecord box = FindResource(picture, 0);
    m_pInputBox->ResizeCanvas(nWidth, nHeight);
    m_pInputBox->Resize(nWidth, nHeight);
    m_pInputBox->Invalidate();
    m_pInputBox->Clear();
    // Equal widths take the branch below, where the two halves join up to the whole picture again.
    if (box.width < nWidth)
    {
        DrawBarSlices(*m_pInputBox, box, 0, 0, nWidth, nHeight, cap);
        return;
    }
    // Wider than the box: its two ends, cropped, meet in the middle.
    const i32 nLeftPart = (nWidth + 1) / 2;
    // For a 100-wide picture drawn 75 wide, the left part is 38 and the right part 37, read from
    // column 63 on; columns 38 to 62 are left out. The odd pixel goes to the left part, so a width
    // of 1 leaves the right part empty, hence the check before the second draw.
    engine::ResourceRecord part = box;
    part.width = nLeftPart;
    m_pInputBox->DrawPicture(part, 0, 0, nLeftPart, nHeight);
    part.width = nWidth - nLeftPart;
    part.srcX = box.srcX + box.width - part.width;
    if (part.width > 0)
        m_pInputBox->DrawPicture(part, nLeftPart, 0, part.width, nHeight);
}

i32 CInputBar::AddButton(engine::Button* pButton)
{
    if (pButton == nullptr)
        return 0;
    // A slot whose button no longer exists counts as free. Slot order is screen order, so a button
    // that reuses a slot appears at that place in the row.
    for (u32& nId : m_buttonIds)
    {
        if (nId == 0 || FindObjectById(nId) == nullptr)
        {
            nId = pButton->GetId();
            Layout();
            return 1;
        }
    }
    return 0;
}

void CInputBar::InsertText(std::string_view text)
{
    if (m_pEdit == nullptr)
        return;
    m_pEdit->AddText(text);
    // The focus moves to the edit so that typing goes on after the inserted text.
    m_pEdit->SetFocus();
}

void CInputBar::ClearText()
{
    if (m_pEdit != nullptr)
        m_pEdit->Clear();
}

void CInputBar::SubmitInput()
{
    if (m_pEdit != nullptr)
        m_pEdit->Submit();
}

i32 CInputBar::GetEditLineCount() const
{
    if (m_pEdit == nullptr)
        return 0;
    // A one-line edit lays its text out without counting lines: one line while it holds any.
    const i32 nLines = m_pEdit->GetLineCount();
    // A count of 0 with elements present becomes 1; an edit without elements returns the count as
    // it is.
    return nLines > 0 || m_pEdit->GetElementCount() == 0 ? nLines : 1;
}

void CInputBar::AddQuickPhrase(std::string_view text)
{
    AddQuickPhraseItem(text, LIST_WIDTH);
}

void CInputBar::AddQuickPhraseItem(std::string_view text, i32 nListWidth)
{
    // The first phrase makes the list, so the width passed with later phrases has no effect.
    if (m_pQuickList == nullptr)
    {
        m_pQuickList = AddObject(std::make_unique<engine::ItemList>());
        if (m_pQuickList == nullptr)
            return;
        m_pQuickList->Create(nListWidth, LIST_ITEM_HEIGHT, LIST_FONT_SIZE, LIST_COLOR);
        m_pQuickList->SetTopLayer();
        m_pQuickList->SetFocusable(engine::Toggle::On);
        m_pQuickList->SetZ(LIST_Z);
    }
    // The phrase is stored before its event is made, because the event holds a pointer to the
    // stored characters. Changing or removing a phrase while its list item exists would leave that
    // pointer invalid.
    const std::string& phrase = m_phrases.emplace_back(text);
    const engine::EngineEvent click =
        engine::MakeEngineEvent(GetSidePanelId(), CSidePanel::CMD_PANEL_QUICKCHAT_SEND,
                                engine::PayloadOf(phrase.c_str()), m_pQuickList->GetId());
    m_pQuickList->AddItem(phrase, &click, PHRASE_COLOR, 0);
}

void CInputBar::ToggleQuickChatList()
{
    ToggleQuickList(0.0);
}

void CInputBar::ToggleQuickList(double fGapAbove)
{
    if (m_pQuickList == nullptr)
        return;
    if (m_pQuickList->IsShown())
    {
        m_pQuickList->Hide();
        m_pQuickList->Invalidate();
        return;
    }
    SetFocusObject(m_pQuickList->GetId());
    // The list is moved while still hidden, so it appears in place. Without the button it opens
    // where it last stood.
    if (m_pQuickButton != nullptr)
    {
        m_pQuickList->MoveTo(m_pQuickButton->GetRight() - m_pQuickList->GetWidth() * 0.5,
                             m_pQuickButton->GetTop() - m_pQuickList->GetHeight() * 0.5 - fGapAbove);
    }
    m_pQuickList->Show();
    m_pQuickList->Invalidate();
}

int CInputBar::OnEvent(const engine::EngineEvent& event)
{
    switch (event.nCode)
    {
    case CMD_INPUTBAR_KEY_RESULT:
        // Target 0 stands for the pending target that SetCarriedSilver stored before it opened the
        // key dialog, so this completes that take.
        TakeSilver(0, GetKeyResult());
        return 1;
    case CMD_INPUTBAR_SAFEBOX:
        OpenSafeBox();
        ToggleDepositMenu(0);
        return 1;
    case CMD_INPUTBAR_SET_SILVER:
        OpenSetDeposit();
        ToggleDepositMenu(0);
        return 1;
    case CMD_INPUTBAR_AMOUNT:
        // An index from outside the six amounts takes none of them.
        if (event.p1 < AMOUNT_COUNT)
            SetCarriedSilver(m_amounts[event.p1]);
        ToggleDepositMenu(0);
        return 1;
    // The amount itself comes in p1 here, not an index as in the case above, and the menu is left
    // alone.
    case CMD_INPUTBAR_SILVER_PROMPT:
        SetCarriedSilver(static_cast<i32>(event.p1));
        return 1;
    case CMD_INPUTBAR_MENU_FOCUS_LOST:
    {
        auto* pButton = FindChildNamed<engine::Button>(SILVER_BUTTON_NAME);
        const auto* pInput = event.BorrowInput();
        // When the click that took the focus landed on the silver button, the button stays
        // checked. Unchecking it here would make ToggleDepositMenu read the menu as closed and
        // open it again on that same click. Without mouse data the button is unchecked.
        if (pButton != nullptr &&
            (pInput == nullptr || pButton->HitTest(pInput->mouseX, pInput->mouseY) == 0))
            pButton->SetChecked(engine::Toggle::Off);
        return 1;
    }
    default:
        return engine::Control::OnEvent(event);
    }
}
