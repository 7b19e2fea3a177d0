/*
 * Puts up the engine's own boxes for a calling object: a message box, a details box, a corner note
 * with live figures and a draggable text board. The two boxes come from MakeMessageBox, which
 * registers the widget under the caller; the message box is then drawn, laid out and faded in, in
 * that order, because the layout reads the size that the drawing settles. The note and the board
 * stay as named children of the caller, so a later call finds and reuses them and no pointer is
 * kept here.
 */
#include "engine/objects/widgets/SystemBoxes.h"

#include "engine/core/DefaultFont.h"
#include "engine/core/GameCore.h"
#include "engine/core/MemoryPool.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/PaintModule.h"
#include "engine/objects/EngineObject.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/EngineMessageBox.h"
#include "engine/objects/widgets/SystemBoard.h"
#include "engine/objects/widgets/TextButton.h"
#include "host/TextFormat.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace engine
{

namespace
{

constexpr i32 FONT_SIZE = 15;
constexpr i32 FONT_WEIGHT = 400;
constexpr u32 BOARD_BACK_COLOR = 0x008000;
constexpr u32 WHITE = 0xFFFFFF;
constexpr u32 BLACK = 0;
constexpr double FADE_STEP = 0.1;

// Numbers of integer properties read from the caller through GetIntProperty, so the colours and
// the event target belong to the calling object.
constexpr int PROPERTY_MESSAGE_TEXT_COLOR = 8;
constexpr int PROPERTY_MESSAGE_BACK_COLOR = 9;
constexpr int PROPERTY_MESSAGE_BORDER_COLOR = 10;
constexpr int PROPERTY_SYSTEM_EVENT_TARGET = 16;
constexpr int PROPERTY_SYSTEM_EVENT_CODE = 17;

// The message box: its text between 10-pixel margins, 70 pixels for the buttons and borders,
// a width from 200 up to 500 in steps of 50.
constexpr i32 MESSAGE_MARGIN = 10;
constexpr i32 MESSAGE_EXTRA_HEIGHT = 70;
constexpr i32 MESSAGE_MIN_WIDTH = 200;
constexpr i32 MESSAGE_MAX_WIDTH = 500;
constexpr i32 MESSAGE_WIDTH_STEP = 50;
// Only a starting size: the panel must exist before text can be measured on it, and DrawMessage
// then resizes it.
constexpr i32 MESSAGE_FIRST_SIDE = 10;
// The buttons' row lies this far above the box's bottom edge, their gap this far from its centre.
constexpr i32 BUTTON_ROW_RISE = 20;
constexpr i32 BUTTON_GAP = 10;
constexpr i32 COUNTDOWN_INSET = 10;

constexpr i32 DETAILS_WIDTH = 300;
constexpr i32 DETAILS_HEIGHT = 200;
constexpr i32 DETAILS_LINE_X = 10;
constexpr i32 DETAILS_LINE_HEIGHT = 20;

constexpr i32 NOTE_SIDE = 100;
constexpr u32 NOTE_PEN_COLOR = 0x0000FF;
constexpr u32 NOTE_REFRESH_MS = 1000;

constexpr i32 BOARD_FIRST_SIDE = 10;
constexpr i32 BOARD_PADDING = 20;
constexpr i32 BOARD_TEXT_TOP = 10;

// What the details box and the note show.
struct EngineFigures
{
    u32 nObjects = 0;
    u32 nActions = 0;
    u32 nBytesReserved = 0;
    u32 nBytesInUse = 0;
    double fFps = 0.0;
};

// The pool figures are static and filled in even without a core; a null core or a module that is
// not found leaves its own figures at 0.
EngineFigures ReadFigures(GameCore* pCore)
{
    EngineFigures figures;
    figures.nBytesReserved = MemoryPool::GetBytesReserved();
    figures.nBytesInUse = MemoryPool::GetBytesInUse();
    if (pCore == nullptr)
        return figures;
    if (const auto* pObjects = dynamic_cast<const ObjectModule*>(pCore->FindModule(MODULE_ID_OBJECT)))
    {
        figures.nObjects = pObjects->GetObjectCount();
        figures.nActions = pObjects->GetActionCount();
    }
    if (const auto* pPaint = dynamic_cast<const PaintModule*>(pCore->FindModule(MODULE_ID_PAINT)))
        figures.fFps = pPaint->GetFPS();
    return figures;
}

// The height of the lines laid out one under another in that width, and the box's height.
i32 MessageHeight(TextPrimitive& panel, const std::vector<std::string>& lines, i32 nWidth)
{
    // Summed in 64 bits and capped at the end, so a very long text cannot wrap round to a negative
    // height. Without any lines the height is the bare 70.
    i64 nHeight = MESSAGE_EXTRA_HEIGHT;
    for (const std::string& line : lines)
        nHeight += panel.MeasureTextHeight(line, nWidth);
    return static_cast<i32>(std::min<i64>(nHeight, std::numeric_limits<i32>::max()));
}

void DrawMessage(EngineObject& caller, TextPrimitive& panel, const std::vector<std::string>& lines)
{
    panel.SetPenColor(static_cast<u32>(caller.GetIntProperty(PROPERTY_MESSAGE_TEXT_COLOR)), 1.0);
    // Font and margins come before the first measurement, since the measured height depends on
    // both.
    panel.SetFont(FONT_SIZE, FONT_WEIGHT, DEFAULT_FONT_FACE);
    panel.SetMargins(MESSAGE_MARGIN, MESSAGE_MARGIN);
    i32 w = MESSAGE_MIN_WIDTH;
    i32 h = MessageHeight(panel, lines, w);
    // Each step measures again, as a wider box wraps less. A text 430 high at width 200 goes to
    // 250, 300 and so on until the width reaches the height or 500; one that is 130 high stays at
    // 200. The last step lands exactly on 500, because the range of 300 is a multiple of 50.
    while (w < h && w < MESSAGE_MAX_WIDTH)
    {
        w += MESSAGE_WIDTH_STEP;
        h = MessageHeight(panel, lines, w);
    }
    panel.ResizeCanvas(w, h);
    panel.Resize(w, h);
    panel.SetBackColor(static_cast<u32>(caller.GetIntProperty(PROPERTY_MESSAGE_BACK_COLOR)));
    panel.Clear();
    panel.DrawBorder(BLACK, 2);
    // Drawn after the two-pixel black border, which would otherwise cover it.
    panel.DrawBorder(static_cast<u32>(caller.GetIntProperty(PROPERTY_MESSAGE_BORDER_COLOR)), 1);
    i32 y = MESSAGE_MARGIN;
    for (const std::string& line : lines)
    {
        panel.DrawTextLines(line, y);
        // Advances by the same heights, at the same final width, that MessageHeight added up, so
        // the rows fit the height chosen for the box.
        y += panel.MeasureTextHeight(line, w);
    }
}

// The buttons along the bottom edge, the countdown beside or above them.
void PlaceMessageParts(EngineMessageBox& box, const TextPrimitive& panel)
{
    const double x = panel.GetX();
    // Positions are centres, so half the height leads to the bottom edge. A panel centred at y 300
    // and 130 high has its button row at 300 + 65 - 20 = 345.
    const double fRow = panel.GetY() + static_cast<i32>(panel.GetHeight()) / 2 - BUTTON_ROW_RISE;
    TextButton* pOk = box.GetOkButton();
    TextButton* pCancel = box.GetCancelButton();
    TextPrimitive* pCountdown = box.GetCountdownText();
    if (pOk != nullptr && pCancel != nullptr)
    {
        // Half the button's own width plus the gap keeps its inner edge 10 pixels from the centre.
        // With x 400 and a width of 60 the OK button is centred at 360 and ends at 390; Cancel
        // mirrors it, which leaves 20 pixels between them.
        pOk->MoveTo(x - pOk->GetWidth() / 2 - BUTTON_GAP, fRow);
        pCancel->MoveTo(x + pCancel->GetWidth() / 2 + BUTTON_GAP, fRow);
        // With two buttons the countdown goes above the row, resting on the OK button's top edge,
        // so that button has to be moved first.
        if (pCountdown != nullptr)
            pCountdown->MoveTo(panel.GetRight() - COUNTDOWN_INSET,
                               pOk->GetTop() - pCountdown->GetHeight() / 2);
        return;
    }
    // At most one button exists from here on, and it takes the middle of the row.
    if (TextButton* pLone = pOk != nullptr ? pOk : pCancel)
        pLone->MoveTo(x, fRow);
    if (pCountdown == nullptr)
        return;
    if (pOk != nullptr)
        pCountdown->MoveTo(panel.GetRight() - COUNTDOWN_INSET, fRow);
    else
        pCountdown->MoveTo(x + pCountdown->GetHeight() / 2, fRow);
}

// The alpha drops to 0 before Show, so the node does not appear at full strength ahead of the
// fade. A node that was already visible, such as a board the user dragged away, is centred and
// faded in afresh.
void CentreAndFadeIn(EngineObject& caller, EngineNode& node)
{
    node.MoveTo(caller.GetScreenWidth() / 2, caller.GetScreenHeight() / 2);
    node.SetAlpha(0.0);
    node.Show();
    node.Invalidate();
    caller.StartFade(&node, FADE_STEP, 1.0, 0, nullptr);
}

// Box and panel are both set or both null. The caller object takes ownership through AddObject, so
// a box whose Create fails is removed again at once and no empty box stays registered.
EngineMessageBox* MakeMessageBox(EngineObject& caller, i32 w, i32 h, const EngineEvent* pOk,
                                 const EngineEvent* pCancel, i32 nSeconds, TextPrimitive*& pPanel)
{
    pPanel = nullptr;
    EngineMessageBox* pBox = caller.AddObject(std::make_unique<EngineMessageBox>());
    if (pBox == nullptr)
        return nullptr;
    pPanel = pBox->Create(w, h, pOk, pCancel, nSeconds);
    if (pPanel == nullptr)
    {
        caller.RemoveObject(pBox, EngineObject::Removal::Now);
        return nullptr;
    }
    return pBox;
}

// Empty because RefreshSystemNote ignores its parameters and takes its figures from the core.
struct NoteRefreshParams
{
};

} // namespace

std::vector<std::string> SplitMessageLines(std::string_view text)
{
    std::vector<std::string> lines;
    // The text ends at its first NUL, if it has one; without one, find gives npos and the minimum
    // falls back to the full size.
    text = text.substr(0, std::min(text.find('\0'), text.size()));
    std::size_t nStart = 0;
    // The bound includes size(), which lets an empty text pass through once and yield nothing. For
    // "a\n\nb" the starts are 0, 2, 3 and 5: "a" is kept, the empty piece at 2 is skipped, "b" is
    // kept, and 5 is past the size of 4.
    while (nStart <= text.size())
    {
        const std::size_t nEnd = std::min(text.find('\n', nStart), text.size());
        if (nEnd > nStart)
            lines.emplace_back(text.substr(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
    return lines;
}

// The panel starts as a 10 by 10 square and gets its real size in DrawMessage; PlaceMessageParts
// must follow, as it works from the panel's edges.
EngineMessageBox* ShowSystemMessage(EngineObject& caller, std::string_view text, const EngineEvent* pOkEvent,
                                    const EngineEvent* pCancelEvent, i32 nSeconds)
{
    TextPrimitive* pPanel = nullptr;
    EngineMessageBox* pBox = MakeMessageBox(caller, MESSAGE_FIRST_SIDE, MESSAGE_FIRST_SIDE, pOkEvent,
                                            pCancelEvent, nSeconds, pPanel);
    if (pBox == nullptr)
        return nullptr;
    DrawMessage(caller, *pPanel, SplitMessageLines(text));
    PlaceMessageParts(*pBox, *pPanel);
    pBox->SetZ(SYSTEM_MESSAGE_Z);
    CentreAndFadeIn(caller, *pBox);
    return pBox;
}

// The size is fixed, not measured, and the figures are read once while drawing, so the box does
// not follow later changes.
EngineMessageBox* ShowSystemDetails(EngineObject& caller)
{
    TextPrimitive* pPanel = nullptr;
    EngineMessageBox* pBox =
        MakeMessageBox(caller, DETAILS_WIDTH, DETAILS_HEIGHT, nullptr, nullptr, 0, pPanel);
    if (pBox == nullptr)
        return nullptr;
    pPanel->SetBackColor(BOARD_BACK_COLOR);
    pPanel->Clear();
    pPanel->DrawBorder(BLACK, 1);
    pPanel->SetPenColor(WHITE, 1.0);
    pPanel->SetFont(FONT_SIZE, FONT_WEIGHT, DEFAULT_FONT_FACE);
    const EngineFigures figures = ReadFigures(caller.GetCore());
    const std::string lines[] = {
        host::FormatText("实体:%u", figures.nObjects),
        host::FormatText("事件:%u", figures.nActions),
        host::FormatText("内存申请:%u Byte", figures.nBytesReserved),
        host::FormatText("内存使用:%u Byte", figures.nBytesInUse),
        host::FormatText("FPS:%.1f 帧", figures.fFps),
    };
    pPanel->DrawText(100, 0, "<size=20>系统详情");
    i32 y = DETAILS_LINE_HEIGHT;
    // The rows start below the title and lie at y 20, 40, 60, 80 and 100, which fits the height of
    // 200; further rows need that room too.
    for (const std::string& line : lines)
    {
        pPanel->DrawText(DETAILS_LINE_X, y, line);
        y += DETAILS_LINE_HEIGHT;
    }
    CentreAndFadeIn(caller, *pBox);
    return pBox;
}

// Returns 0 to stay scheduled and 1 to finish, which happens when the node is null or not a text
// canvas.
i32 RefreshSystemNote(EngineNode* pNode, void* /*pParams*/, GameCore* pCore, u32 /*nElapsed*/)
{
    auto* pNote = dynamic_cast<TextPrimitive*>(pNode);
    if (pNote == nullptr)
        return 1;
    const EngineFigures figures = ReadFigures(pCore);
    // The previous figures have to be wiped first, or the new ones would be drawn over them.
    pNote->Clear();
    pNote->BringToFront();
    pNote->DrawText(0, 0, host::FormatText("实体:%u", figures.nObjects));
    pNote->DrawText(0, DETAILS_LINE_HEIGHT, host::FormatText("事件:%u", figures.nActions));
    pNote->DrawText(0, 2 * DETAILS_LINE_HEIGHT, host::FormatText("FPS :%0.1f", figures.fFps));
    pNote->Invalidate();
    return 0;
}

void ShowSystemNote(EngineObject& caller, Toggle show)
{
    auto* pNote = caller.FindChildNamed<TextPrimitive>(SYSTEM_NOTE_NAME);
    if (pNote == nullptr)
    {
        pNote = caller.CreateText(NOTE_SIDE, NOTE_SIDE, TextPrimitive::TRANSPARENT_COLOR);
        if (pNote == nullptr)
            return;
        pNote->SetName(SYSTEM_NOTE_NAME);
        pNote->SetTopLayer();
        // The position is the centre, so half the side puts the note's top-left corner at the
        // screen's origin.
        pNote->MoveTo(NOTE_SIDE / 2, NOTE_SIDE / 2);
        pNote->SetPenColor(NOTE_PEN_COLOR, 1.0);
        pNote->SetFont(FONT_SIZE, FONT_WEIGHT, DEFAULT_FONT_FACE);
        pNote->Invalidate();
    }
    // Needed on both paths: hiding has to stop the refresh, and showing again would otherwise add
    // a second one beside it.
    caller.CancelObjectActions(pNote->GetId());
    if (show == Toggle::Off)
    {
        pNote->Hide();
        pNote->Invalidate();
        return;
    }
    pNote->BringToFront();
    pNote->Show();
    pNote->Invalidate();
    caller.StartStep(pNote, &RefreshSystemNote, NOTE_REFRESH_MS, NoteRefreshParams{}, nullptr);
}

SystemBoard* FindSystemBoard(const EngineObject& caller)
{
    // Searched for on each call, so a board that has been removed gives null and ShowSystemBoard
    // makes a new one.
    return caller.FindChildNamed<SystemBoard>(SystemBoard::NAME);
}

namespace
{

// The canvas needs the object module's text renderer for Init, so without that module no board is
// made. Ownership passes to the caller through AddObject.
SystemBoard* MakeSystemBoard(EngineObject& caller)
{
    ObjectModule* pObjects = caller.GetObjectModule();
    if (pObjects == nullptr)
        return nullptr;
    auto pNew = std::make_unique<SystemBoard>();
    pNew->Init(BOARD_FIRST_SIDE, BOARD_FIRST_SIDE, TextPrimitive::TRANSPARENT_COLOR,
               &pObjects->GetTextRenderer());
    SystemBoard* pBoard = caller.AddObject(std::move(pNew));
    if (pBoard == nullptr)
        return nullptr;
    pBoard->SetTopLayer();
    pBoard->SetPenColor(BLACK, 1.0);
    pBoard->SetFont(FONT_SIZE, FONT_WEIGHT, DEFAULT_FONT_FACE);
    pBoard->SetDraggable(Toggle::On);
    return pBoard;
}

void DrawBoardText(EngineObject& caller, SystemBoard& board, std::string_view text)
{
    const i64 nWidest = caller.GetScreenWidth() / 2;
    // Estimates half the font size for each byte, up to half the screen. On a screen 1280 wide, 20
    // bytes give 150 pixels and 100 bytes, at 750, are held to 640. The product is taken in 64
    // bits so that a long text cannot overflow it.
    const i32 w =
        static_cast<i32>(std::min<i64>(i64{FONT_SIZE} * static_cast<i64>(text.size()) / 2, nWidest));
    const i32 h = board.MeasureTextHeight(text, w);
    // The 20 extra pixels make room for the 10-pixel margins on either side of the text.
    board.ResizeCanvas(w + BOARD_PADDING, h + BOARD_PADDING);
    board.Resize(w + BOARD_PADDING, h + BOARD_PADDING);
    board.SetBackColor(BOARD_BACK_COLOR);
    board.SetMargins(MESSAGE_MARGIN, MESSAGE_MARGIN);
    board.Clear();
    board.DrawText(0, BOARD_TEXT_TOP, text);
    board.DrawBorder(BLACK, 2);
    board.DrawBorder(WHITE, 1);
}

} // namespace

void ShowSystemBoard(EngineObject& caller, std::string_view text, i32 nSeconds)
{
    SystemBoard* pBoard = FindSystemBoard(caller);
    if (pBoard == nullptr)
        pBoard = MakeSystemBoard(caller);
    if (pBoard == nullptr)
        return;
    // Tests the pointer and not the length: an empty string that has data still replaces the old
    // text.
    if (text.data() != nullptr)
        DrawBoardText(caller, *pBoard, text);
    pBoard->BringToFront();
    CentreAndFadeIn(caller, *pBoard);
    // The delay is an action without an object: neither a later call nor HideSystemBoard stops
    // it, so it hides the board at its own time, whatever the board shows then.
    if (nSeconds > 0)
    {
        // The event names the board by id, so it holds no pointer to the board while the delay
        // runs.
        const EngineEvent hide = MakeEngineEvent(pBoard->GetId(), EV_HIDE);
        // Widened before the multiplication, which would overflow 32 bits above 4,294,967 seconds;
        // 5,000,000 seconds are cut to 4,294,967,295 ms.
        const u64 nMs =
            std::min<u64>(u64{static_cast<u32>(nSeconds)} * 1000, std::numeric_limits<u32>::max());
        static_cast<void>(caller.StartDelay(static_cast<u32>(nMs), &hide));
    }
}

void HideSystemBoard(EngineObject& caller)
{
    SystemBoard* pBoard = FindSystemBoard(caller);
    if (pBoard == nullptr)
        return;
    // Stops a fade still running on the board before it is hidden.
    caller.CancelObjectActions(pBoard->GetId());
    pBoard->Hide();
    pBoard->Invalidate();
}

void SendSystemEvent(EngineObject& caller, uintptr_t p1, uintptr_t p2)
{
    // Read on every call, so the game can change or clear the target between events.
    const auto nTarget = static_cast<u32>(caller.GetIntProperty(PROPERTY_SYSTEM_EVENT_TARGET));
    const auto nCode = static_cast<u32>(caller.GetIntProperty(PROPERTY_SYSTEM_EVENT_CODE));
    if (nTarget != 0 && nCode != 0)
        caller.SendEvent(MakeEngineEvent(nTarget, nCode, p1, p2));
}

} // namespace engine
