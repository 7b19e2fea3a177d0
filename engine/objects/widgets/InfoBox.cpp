/*
 * Draws a resizable framed box on one panel canvas, with a separate title canvas and an optional
 * content object laid over it. The source rectangles come from the frame picture and the
 * destination rectangles from the client size; both arrays share the Part order, so drawing pairs
 * them by index. SetFramePicture fills the first, SetClientSize adds its bands to fill the second,
 * and Redraw then resizes the canvases and repaints. The frame therefore has to be cut before the
 * client size is applied. Title and content are held by id and looked up at each use.
 */
#include "engine/objects/widgets/InfoBox.h"

#include "engine/core/DefaultFont.h"
#include "engine/core/Picture.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/TextPrimitive.h"

namespace engine
{

namespace
{

constexpr i32 TITLE_WEIGHT = 400;
constexpr i32 FIRST_PANEL_SIDE = 100;

// The frame picture's parts that are drawn: every one but the centre.
constexpr InfoBox::Part BORDER_PARTS[] = {
    InfoBox::PART_TOP_LEFT, InfoBox::PART_TOP,         InfoBox::PART_TOP_RIGHT, InfoBox::PART_LEFT,
    InfoBox::PART_RIGHT,    InfoBox::PART_BOTTOM_LEFT, InfoBox::PART_BOTTOM,    InfoBox::PART_BOTTOM_RIGHT};

// Right and bottom are exclusive, so a size is a plain difference: 5 to 25 is 20 pixels wide.
[[nodiscard]] i32 WidthOf(const Rect& rect)
{
    return rect.right - rect.left;
}

[[nodiscard]] i32 HeightOf(const Rect& rect)
{
    return rect.bottom - rect.top;
}

// The whole rectangle cut by the centre into the nine parts, in Part order.
void CutNine(const Rect& o, const Rect& c, std::array<Rect, InfoBox::PART_COUNT>& out)
{
    // Callers index this array by Part, so the order here and in the enum must change together.
    out = {o,
           {o.left, o.top, c.left, c.top},
           {c.left, o.top, c.right, c.top},
           {c.right, o.top, o.right, c.top},
           {o.left, c.top, c.left, c.bottom},
           c,
           {c.right, c.top, o.right, c.bottom},
           {o.left, c.bottom, c.left, o.bottom},
           {c.left, c.bottom, c.right, o.bottom},
           {c.right, c.bottom, o.right, o.bottom}};
}

// The transparent middle of a frame picture, found from the middle column: the rows of the top
// band and the first transparent row below it, then the hole grown through transparent pixels
// along that row and that column. A picture without such a middle gives a centre of no size at
// its middle row.
Rect FindCentre(const ResourceRecord& record)
{
    // Example: a 30x30 picture at 0,0 with an opaque border 5 thick has mx = 15. The scan down
    // gives a = 0, b = 30 and t = 5, and growing the hole gives {5, 5, 25, 25}, so each band is 5
    // wide.
    Picture picture;
    picture.SetRecord(record);
    const i32 x0 = record.srcX;
    const i32 y0 = record.srcY;
    const i32 nEndX = x0 + record.width;
    const i32 nEndY = y0 + record.height;
    // Any alpha above zero counts as opaque, so even a faint pixel ends the hole.
    const auto opaque = [&](i32 x, i32 y) { return picture.GetPixelAlpha(x, y) != 0; };
    const i32 mx = x0 + record.width / 2;
    i32 a = y0;
    while (a < nEndY && !opaque(mx, a))
        ++a;
    i32 nLowest = nEndY - 1;
    while (nLowest > a && !opaque(mx, nLowest))
        --nLowest;
    // One past the lowest opaque pixel of the column; the search for the hole must stop before it.
    const i32 b = nLowest + 1;
    i32 t = a;
    while (t < b && t < nEndY && opaque(mx, t))
        ++t;
    // The opaque run reached the end of the column's opaque span, so there is no hole between two
    // bands. A wholly transparent picture also lands here, and its centre then grows to the entire
    // picture.
    if (t >= b || t >= nEndY)
        t = y0 + record.height / 2;
    // Starts empty. Left and top test the pixel before them, right and bottom the pixel they stand
    // on, because the latter two are exclusive.
    Rect centre{mx, t, mx, t};
    while (centre.left - 1 >= x0 && !opaque(centre.left - 1, t))
        --centre.left;
    while (centre.right < nEndX && !opaque(centre.right, t))
        ++centre.right;
    while (centre.top - 1 >= y0 && !opaque(mx, centre.top - 1))
        --centre.top;
    while (centre.bottom < nEndY && !opaque(mx, centre.bottom))
        ++centre.bottom;
    return centre;
}

} // namespace

InfoBox::~InfoBox() = default;

void InfoBox::Create(const ResourceRecord* pFrame, const ResourceRecord* pBackground, i32 nClientWidth,
                     i32 nClientHeight)
{
    // A null background keeps the stored one; while that has no image, DrawFrame paints the fill
    // colour instead.
    if (pBackground != nullptr)
        m_background = *pBackground;
    if (pFrame != nullptr)
        SetFramePicture(*pFrame);
    CreateCanvases(nClientWidth, nClientHeight);
}

void InfoBox::CreateWithColour(const ResourceRecord* pFrame, u32 nFillColour, i32 nClientWidth,
                               i32 nClientHeight)
{
    // The colour shows only while no background image is stored, since DrawFrame tries the picture
    // first.
    m_nFillColour = nFillColour;
    if (pFrame != nullptr)
        SetFramePicture(*pFrame);
    CreateCanvases(nClientWidth, nClientHeight);
}

void InfoBox::CreateCanvases(i32 nClientWidth, i32 nClientHeight)
{
    // On a new box this only computes the rectangles: its Redraw returns early because there is no
    // panel yet.
    SetClientSize(nClientWidth, nClientHeight);
    TextPrimitive* pPanel = CreateText(FIRST_PANEL_SIDE, FIRST_PANEL_SIDE, TextPrimitive::TRANSPARENT_COLOR);
    TextPrimitive* pTitle = CreateText(0, 0, TextPrimitive::TRANSPARENT_COLOR);
    if (pPanel == nullptr || pTitle == nullptr)
        return;
    // Redraw finds the title through this id and the panel through the body, so both are set
    // before it is called.
    m_nTitleId = pTitle->GetId();
    pPanel->SetTopLayer();
    pTitle->SetTopLayer();
    SetBody(pPanel, LINK_ALL);
    Redraw();
    pTitle->SetZ(pPanel->GetZ() + PART_Z_OFFSET);
    pPanel->AttachChild(pTitle, LINK_ALL);
}

TextPrimitive* InfoBox::GetPanel()
{
    return dynamic_cast<TextPrimitive*>(GetBody());
}

TextPrimitive* InfoBox::GetTitleCanvas() const
{
    return FindChild<TextPrimitive>(m_nTitleId);
}

EngineNode* InfoBox::GetContent() const
{
    return m_nContentId != 0 ? FindObjectById(m_nContentId) : nullptr;
}

void InfoBox::SetText(std::string_view text)
{
    // Kept even when there is no title canvas yet; the Redraw during creation draws it later.
    m_title = text;
    DrawTitle();
}

void InfoBox::SetFramePicture(const ResourceRecord& record)
{
    m_frame = record;
    const Rect whole{record.srcX, record.srcY, record.srcX + record.width, record.srcY + record.height};
    CutNine(whole, FindCentre(record), m_source);
    if (TextPrimitive* pPanel = GetPanel())
    {
        // Takes the new bands off the outer size, and SetClientSize adds them back: a 120x90 panel
        // with bands of 5 gets a 110x80 client and stays 120x90.
        SetClientSize(static_cast<i32>(pPanel->GetWidth()) - LeftBand() - RightBand(),
                      static_cast<i32>(pPanel->GetHeight()) - TopBand() - BottomBand());
    }
}

void InfoBox::SetClientSize(i32 nWidth, i32 nHeight)
{
    // Example: a 200x100 client with bands of 5 gives a 210x110 panel and the client rectangle {5,
    // 5, 205, 105}.
    const i32 w = nWidth + LeftBand() + RightBand();
    const i32 h = nHeight + TopBand() + BottomBand();
    const Rect whole{0, 0, w, h};
    const Rect client{LeftBand(), TopBand(), w - RightBand(), h - BottomBand()};
    CutNine(whole, client, m_dest);
    Redraw();
}

void InfoBox::ResizeClient(i32 nWidth, i32 nHeight)
{
    SetClientSize(nWidth, nHeight);
}

void InfoBox::PlaceOver(EngineNode& node, const Rect& rect)
{
    const TextPrimitive* pPanel = GetPanel();
    // MoveTo places the centre, hence the half sizes; the node must already have its final size,
    // and the panel must exist. With the panel's left at 50, a node 200 wide and rect.left 5, x is
    // 155 and the node's left edge 55.
    node.MoveTo(pPanel->GetLeft() + node.GetWidth() / 2 + rect.left,
                pPanel->GetTop() + node.GetHeight() / 2 + rect.top);
}

void InfoBox::Redraw()
{
    TextPrimitive* pPanel = GetPanel();
    TextPrimitive* pTitle = GetTitleCanvas();
    if (pPanel == nullptr || pTitle == nullptr)
        return;
    const Rect& whole = m_dest[PART_WHOLE];
    pPanel->Resize(WidthOf(whole), HeightOf(whole));
    pPanel->ResizeCanvas(WidthOf(whole), HeightOf(whole));
    const Rect& top = m_dest[PART_TOP];
    pTitle->Resize(WidthOf(top), HeightOf(top));
    pTitle->ResizeCanvas(WidthOf(top), HeightOf(top));
    if (EngineNode* pContent = GetContent())
    {
        const Rect& client = m_dest[PART_CENTRE];
        // Content of any kind takes the client size, but only a text canvas also has a drawing
        // surface to resize. Both come before PlaceOver, which reads the node's size.
        pContent->Resize(WidthOf(client), HeightOf(client));
        if (auto* pCanvas = dynamic_cast<TextPrimitive*>(pContent))
            pCanvas->ResizeCanvas(WidthOf(client), HeightOf(client));
        PlaceOver(*pContent, client);
    }
    DrawTitle();
    PlaceOver(*pTitle, top);
    pPanel->Clear();
    DrawFrame(*pPanel);
    pPanel->Invalidate();
}

void InfoBox::DrawFrame(TextPrimitive& panel)
{
    // Corners have equal source and destination sizes because both use the same bands. Edges
    // stretch along one axis: a top part of 20x5 becomes 200x5 over a client 200 wide.
    for (const Part part : BORDER_PARTS)
    {
        const Rect& source = m_source[part];
        const Rect& dest = m_dest[part];
        // A part of no size would read as "the canvas's size" to the drawing call.
        if (WidthOf(source) <= 0 || HeightOf(source) <= 0 || WidthOf(dest) <= 0 || HeightOf(dest) <= 0)
            continue;
        // The copy keeps the frame's image and narrows only the rectangle; the source parts
        // already include the picture's own offset in that image.
        ResourceRecord piece = m_frame;
        piece.srcX = source.left;
        piece.srcY = source.top;
        piece.width = WidthOf(source);
        piece.height = HeightOf(source);
        panel.DrawPicture(piece, dest.left, dest.top, WidthOf(dest), HeightOf(dest));
    }
    const Rect& client = m_dest[PART_CENTRE];
    if (WidthOf(client) <= 0 || HeightOf(client) <= 0)
        return;
    if (m_background.image != nullptr)
    {
        panel.DrawPicture(m_background, client.left, client.top, WidthOf(client), HeightOf(client));
        return;
    }
    // The fill borrows the panel's pen, so the colour is copied out first and put back afterwards;
    // otherwise later drawing on the panel would use the fill colour.
    const FontStyle& font = panel.GetFontBlock();
    const u32 nPen = font.m_nColour;
    const double fAlpha = font.m_nAlpha / 255.0;
    panel.SetPenColor(m_nFillColour, fAlpha);
    // The last column and row inside the exclusive edges: a client ending at 205, 105 is filled up
    // to 204, 104.
    panel.DrawRect(client.left, client.top, client.right - 1, client.bottom - 1, TextPrimitive::Fill::Solid);
    panel.SetPenColor(nPen, fAlpha);
}

void InfoBox::DrawTitle()
{
    TextPrimitive* pTitle = GetTitleCanvas();
    if (pTitle == nullptr)
        return;
    pTitle->Clear();
    pTitle->SetFont(TITLE_FONT_SIZE, TITLE_WEIGHT, DEFAULT_FONT_FACE);
    pTitle->DrawText(TITLE_X, TITLE_Y, m_title);
    pTitle->Invalidate();
}

void InfoBox::Attach(EngineNode& node)
{
    TextPrimitive* pPanel = GetPanel();
    // Expects a panel, which both callers check. A node attached to a hidden box keeps its own
    // visibility, as only a shown box calls Show.
    node.SetZ(pPanel->GetZ() + PART_Z_OFFSET);
    if (IsShown())
        node.Show();
    node.Invalidate();
    pPanel->AttachChild(&node, LINK_ALL);
}

TextPrimitive* InfoBox::GetContentText()
{
    if (EngineNode* pContent = GetContent())
        return dynamic_cast<TextPrimitive*>(pContent);
    if (GetPanel() == nullptr)
        return nullptr;
    // The canvas is made at the current client size; later size changes reach it through Redraw,
    // which finds it by the id stored below.
    const Rect& client = m_dest[PART_CENTRE];
    TextPrimitive* pCanvas = CreateText(WidthOf(client), HeightOf(client), TextPrimitive::TRANSPARENT_COLOR);
    if (pCanvas == nullptr)
        return nullptr;
    pCanvas->SetTopLayer();
    PlaceOver(*pCanvas, client);
    m_nContentId = pCanvas->GetId();
    Attach(*pCanvas);
    return pCanvas;
}

void InfoBox::SetContent(EngineNode* pObject)
{
    EngineNode* pOld = GetContent();
    TextPrimitive* pPanel = GetPanel();
    // Setting the current content again must do nothing, or the object would be removed and then
    // attached.
    if (pObject == pOld || pPanel == nullptr)
        return;
    if (pOld != nullptr)
    {
        // Unlinked before the removal, so the panel no longer holds a link to an object on its way
        // out.
        pPanel->DetachChild(pOld->GetId());
        RemoveObject(pOld, Removal::Deferred);
    }
    // Null leaves the box empty. A new object is neither sized nor moved here; the next Redraw
    // fits it to the client area.
    m_nContentId = pObject != nullptr ? pObject->GetId() : 0;
    if (pObject != nullptr)
        Attach(*pObject);
}

} // namespace engine
