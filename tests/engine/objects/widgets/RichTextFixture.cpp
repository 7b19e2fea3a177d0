/*
 * Turns a box's linked elements into plain values a test can compare, and works the box as a user
 * would. Keys and text are injected into the host window, pumped and followed by one pass. Mouse
 * helpers first convert a document point into a window point, then use the base fixture's mouse
 * calls. SetUp loads the pictures by name, so tags in a test's text can refer to them.
 */
#include "tests/engine/objects/widgets/RichTextFixture.h"

#include "engine/objects/TextPrimitive.h"
#include "host/Messages.h"
#include "host/media/InputInjection.h"

namespace engine::test
{

std::vector<ElementView> ViewElements(const RichText& box)
{
    std::vector<ElementView> views;
    for (const RichTextElement* e = box.GetFirstElement(); e != nullptr; e = e->pNext)
    {
        ElementView view;
        // The length comes from GetByteCount, so a multi-byte character keeps all its bytes and no
        // terminator is needed.
        view.text = e->IsCharacter()
                        ? std::string(reinterpret_cast<const char*>(e->content), e->GetByteCount())
                        : std::string("[obj]");
        view.x = e->nX;
        view.y = e->nY;
        view.width = e->nWidth;
        view.height = e->nHeight;
        view.lineTop = e->nLineTop;
        view.flags = e->nFlags;
        view.color = e->nColor;
        views.push_back(view);
    }
    return views;
}

std::string ElementText(const RichText& box)
{
    std::string text;
    for (const ElementView& view : ViewElements(box))
    {
        text += view.text;
    }
    return text;
}

void RichTextFixture::SetUp()
{
    WidgetFixture::SetUp();
    // The arrow pictures are 8 pixels long, so a press 3 pixels from a bar's end lands on its
    // arrow.
    LoadPictures({{"ScrollBar_VertBack", BAR_WIDTH, 40, {0x202020}},
                  {"ScrollBar_VertBtn", BAR_WIDTH, 10, {0x404040, 0x505050, 0x606060}},
                  {"ScrollBar_VertPattern", 6, 4, {0x808080}},
                  {"ScrollBar_VertUpBtn", BAR_WIDTH, 8, {0x303030, 0x313131, 0x323232, 0x333333}},
                  {"ScrollBar_VertDownBtn", BAR_WIDTH, 8, {0x303030, 0x313131, 0x323232, 0x333333}},
                  {"ScrollBar_HorzLeftBtn", 8, BAR_WIDTH, {0x303030, 0x313131, 0x323232, 0x333333}},
                  {"ScrollBar_HorzRightBtn", 8, BAR_WIDTH, {0x303030, 0x313131, 0x323232, 0x333333}},
                  {"ScrollBar_HorzBack", 40, BAR_WIDTH, {0x202020}},
                  {"ScrollBar_HorzBtn", 10, BAR_WIDTH, {0x404040, 0x505050, 0x606060}},
                  {"ScrollBar_HorzPattern", 4, 6, {0x808080}},
                  {"Pic30", 30, 30, {0x00C000}},
                  {"Pic3", 10, 10, {0x111111, 0x222222, 0x333333}},
                  {"Emote", 16, 16, {0xC0C000, 0xC000C0}},
                  {"LinkButton", 20, 10, {0xAA0000, 0x00AA00, 0x0000AA, 0x555555}},
                  {"HoverPic", 40, 20, {0xFFAA00}},
                  {"Row", 200, 20, {0x101010, 0x202020, 0x303030, 0x404040, 0x505050}}});
}

void RichTextFixture::Place(RichText& box, i32 nWidth, i32 nHeight)
{
    // MoveTo takes the centre: a 200 by 100 box goes to (110, 70), which puts its corner at (10,
    // 20).
    box.MoveTo(BOX_LEFT + nWidth / 2.0, BOX_TOP + nHeight / 2.0);
    box.Show();
    box.Invalidate();
    Settle();
}

void RichTextFixture::Settle()
{
    Step();
    Step();
}

void RichTextFixture::HoldKey(std::string_view name, bool bDown)
{
    // The order matters: the injected key has to be pumped before the pass can act on it.
    host::InjectKey(*GetWindow().GetWindow(), name, bDown);
    host::PumpMessages();
    Step();
}

void RichTextFixture::TapKey(std::string_view name)
{
    HoldKey(name, true);
    HoldKey(name, false);
}

void RichTextFixture::TapCtrlKey(std::string_view name)
{
    // Ctrl goes down before the key and up after it, so both the key's press and its release
    // arrive with Ctrl held.
    HoldKey("Left Ctrl", true);
    TapKey(name);
    HoldKey("Left Ctrl", false);
}

void RichTextFixture::Type(std::u8string_view text)
{
    host::InjectText(*GetWindow().GetWindow(),
                     std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    host::PumpMessages();
    Step();
}

Point RichTextFixture::ScreenPoint(const RichText& box, i32 x, i32 y)
{
    const TextPrimitive& canvas = *box.GetTextCanvas();
    // With the canvas corner at (10, 20) and the box scrolled down by 32, document point (5, 40)
    // becomes (15, 28). Nothing is clamped, so a point scrolled out of view lands outside the
    // canvas.
    return {static_cast<i32>(canvas.GetLeft()) + x - box.GetScrollX(),
            static_cast<i32>(canvas.GetTop()) + y - box.GetScrollY()};
}

void RichTextFixture::PressAt(const RichText& box, i32 x, i32 y)
{
    const Point point = ScreenPoint(box, x, y);
    MouseTo(point.x, point.y);
    // The button stays down; the caller releases it.
    Press(point.x, point.y);
}

void RichTextFixture::ClickAt(const RichText& box, i32 x, i32 y)
{
    // Taken before the press, so the release goes to the same window point even if the press
    // scrolls the box.
    const Point point = ScreenPoint(box, x, y);
    PressAt(box, x, y);
    Release(point.x, point.y);
}

void RichTextFixture::DoubleClickAt(const RichText& box, i32 x, i32 y)
{
    const Point point = ScreenPoint(box, x, y);
    ClickAt(box, x, y);
    Press(point.x, point.y);
    Release(point.x, point.y);
}

} // namespace engine::test
