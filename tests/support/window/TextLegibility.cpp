#include "tests/support/window/TextLegibility.h"

#include "engine/core/Picture.h"
#include "engine/core/TransformGeometry.h"
#include "engine/objects/EngineNode.h"
#include "engine/objects/ObjectModule.h"
#include "host/GbkText.h"
#include "host/media/PixelSection.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace engine::test
{

namespace
{

// How far from a stroke a pixel still counts as the ground the stroke is read against.
constexpr i32 GROUND_REACH = 2;
// Strokes of two texts on the same pixels: more than a stray corner where two glyphs touch.
constexpr std::size_t LEAST_OVERLAP = 2;
// A cover of a tenth of the strokes, or of a few pixels of a small text, hides letters.
constexpr std::size_t COVER_SHARE = 10;
constexpr std::size_t LEAST_COVER = 3;
// A canvas whose strokes were half painted over no longer shows that text.
constexpr std::size_t HELD_SHARE = 2;
constexpr double OPAQUE_ALPHA = 0.99;
constexpr int FRAME_TOLERANCE = 2;
constexpr std::size_t SHOWN_TEXT_BYTES = 48;

// A canvas or frame pixel (blue, green, red, alpha) as 0xRRGGBB.
u32 RgbAt(const u8* p)
{
    return (u32{p[2]} << 16) | (u32{p[1]} << 8) | p[0];
}

bool IsNearRgb(u32 a, u32 b)
{
    for (int nShift = 0; nShift < 24; nShift += 8)
        if (std::abs(static_cast<int>((a >> nShift) & 0xFF) - static_cast<int>((b >> nShift) & 0xFF)) >
            FRAME_TOLERANCE)
            return false;
    return true;
}

int ColourDistance(u32 a, u32 b)
{
    int nDistance = 0;
    for (int nShift = 0; nShift < 24; nShift += 8)
        nDistance +=
            std::abs(static_cast<int>((a >> nShift) & 0xFF) - static_cast<int>((b >> nShift) & 0xFF));
    return nDistance;
}

std::string Hex(u32 nRgb)
{
    char sz[8];
    std::snprintf(sz, sizeof sz, "#%06X", nRgb & 0xFFFFFF);
    return sz;
}

std::string Describe(const EngineNode& node)
{
    const char* pName = node.GetName();
    return pName != nullptr ? std::string(pName) : "canvas #" + std::to_string(node.GetId());
}

// A text as the frame shows it: where its held strokes are on the screen, in frame pixel
// indices, sorted.
struct PlacedText
{
    std::string where;
    // The outermost box the text belongs to, or null.
    const EngineNode* pBox = nullptr;
    Rect screen;
    std::vector<i64> strokes;
};

// The frame as the check reads it, and the pictures drawn into it, back to front.
class FrameLook
{
public:
    FrameLook(const ObjectModule& objects, const host::PixelSection& frame, const BoxTest& isBox)
        : m_frame(frame), m_isBox(isBox)
    {
        const Rect screen = objects.GetScreenRect();
        for (u32 nId : objects.GetDisplayListIds())
        {
            EngineNode* pNode = objects.FindObjectById(nId);
            if (pNode == nullptr || pNode->GetPicture() == nullptr || pNode->GetPicture()->SkipDraw())
                continue;
            Rect bounds = ObjectModule::StateBounds(pNode->GetState());
            bounds = {bounds.left - screen.left, bounds.top - screen.top, bounds.right - screen.left,
                      bounds.bottom - screen.top};
            m_drawn.push_back({pNode, bounds});
        }
        m_screenOrigin = {screen.left, screen.top};
    }

    void CheckAll(const DrawnTextLog& log, LegibilityReport& report)
    {
        for (std::size_t i = 0; i < m_drawn.size(); ++i)
        {
            const auto* pCanvas = dynamic_cast<const TextPrimitive*>(m_drawn[i].pNode);
            if (pCanvas == nullptr)
                continue;
            for (const DrawnText& text : log.TextsOf(*pCanvas))
                CheckText(i, *pCanvas, text, report);
        }
        CheckOverlaps(report);
    }

private:
    struct Drawn
    {
        EngineNode* pNode;
        Rect bounds;
    };

    [[nodiscard]] const u8* FramePixel(i32 x, i32 y) const
    {
        return m_frame.GetPixels() + (static_cast<std::size_t>(y) * m_frame.GetWidth() + x) * 4;
    }

    [[nodiscard]] bool InFrame(i32 x, i32 y) const
    {
        return x >= 0 && y >= 0 && x < m_frame.GetWidth() && y < m_frame.GetHeight();
    }

    // The canvas's top left corner on the frame, when the frame shows it whole.
    [[nodiscard]] bool PlaceCanvas(const TextPrimitive& canvas, Point& origin) const
    {
        const NodeState& state = canvas.GetState();
        if (state.angle != 0.0 || state.alpha < OPAQUE_ALPHA ||
            static_cast<i32>(state.width) != canvas.GetCanvasWidth() ||
            static_cast<i32>(state.height) != canvas.GetCanvasHeight())
            return false;
        Rect bounds;
        GetTransformBounds(bounds, GetTransform(state));
        origin = {bounds.left - m_screenOrigin.x, bounds.top - m_screenOrigin.y};
        return true;
    }

    // The outermost box that owns the node, or null.
    [[nodiscard]] const EngineNode* BoxOf(const EngineNode& node) const
    {
        const EngineNode* pBox = nullptr;
        if (!m_isBox)
            return pBox;
        for (const EngineNode* p = &node; p != nullptr; p = p->GetOwner())
            if (m_isBox(*p))
                pBox = p;
        return pBox;
    }

    // Whether what is drawn later belongs to a box of its own in front of what was drawn earlier:
    // a dialog covers what lies behind it as a whole, as a window does.
    [[nodiscard]] static bool IsBoxInFront(const EngineNode* pEarlierBox, const EngineNode* pLaterBox)
    {
        return pLaterBox != nullptr && pLaterBox != pEarlierBox;
    }

    // The pictures drawn after the one at nIndex that reach into the frame's rectangle, the
    // latest first.
    [[nodiscard]] std::vector<std::size_t> DrawnLaterOver(std::size_t nIndex, const Rect& area) const
    {
        std::vector<std::size_t> later;
        Rect common;
        for (std::size_t j = m_drawn.size(); j-- > nIndex + 1;)
            if (IntersectRect(common, m_drawn[j].bounds, area))
                later.push_back(j);
        return later;
    }

    // The last of those pictures of the text's layer that hides the frame's pixel, or null: a menu
    // or a box of a layer above is meant to cover what lies under it, and so is a box in front of
    // the text.
    [[nodiscard]] const EngineNode* CoverAt(std::size_t nIndex, const std::vector<std::size_t>& later, i32 x,
                                            i32 y) const
    {
        const u32 nLayer = m_drawn[nIndex].pNode->GetLayer();
        for (const std::size_t j : later)
            if (m_drawn[j].pNode->GetLayer() == nLayer && IsOpaqueAt(m_drawn[j], x, y))
                return IsBoxInFront(BoxOf(*m_drawn[nIndex].pNode), BoxOf(*m_drawn[j].pNode))
                           ? nullptr
                           : m_drawn[j].pNode;
        return nullptr;
    }

    // Whether one of those pictures, of any layer, hides the frame's pixel: it is not the ground.
    [[nodiscard]] bool IsHiddenAt(const std::vector<std::size_t>& later, i32 x, i32 y) const
    {
        return std::any_of(later.begin(), later.end(),
                           [&](std::size_t j) { return IsOpaqueAt(m_drawn[j], x, y); });
    }

    // Whether the picture leaves something of its own at the frame's pixel: a canvas or a picture
    // shown whole by its alpha there, any other anywhere within its bounds.
    [[nodiscard]] bool IsOpaqueAt(const Drawn& drawn, i32 x, i32 y) const
    {
        if (!PtInRect(drawn.bounds, x, y))
            return false;
        if (const auto* pCanvas = dynamic_cast<const TextPrimitive*>(drawn.pNode))
        {
            Point origin;
            if (pCanvas->GetPixels() == nullptr || !PlaceCanvas(*pCanvas, origin))
                return true;
            const i32 cx = x - origin.x;
            const i32 cy = y - origin.y;
            return cx >= 0 && cy >= 0 && cx < pCanvas->GetCanvasWidth() && cy < pCanvas->GetCanvasHeight() &&
                   pCanvas->GetPixels()[(static_cast<std::size_t>(cy) * pCanvas->GetCanvasWidth() + cx) * 4 +
                                        3] != 0;
        }
        const Picture* pPicture = drawn.pNode->GetPicture();
        const NodeState& state = drawn.pNode->GetState();
        const ResourceRecord& record = pPicture->GetRecord();
        if (record.image == nullptr || state.angle != 0.0 || static_cast<i32>(state.width) != record.width ||
            static_cast<i32>(state.height) != record.height)
            return true;
        return pPicture->GetPixelAlpha(record.srcX + x - drawn.bounds.left,
                                       record.srcY + y - drawn.bounds.top) != 0;
    }

    void CheckText(std::size_t nIndex, const TextPrimitive& canvas, const DrawnText& text,
                   LegibilityReport& report)
    {
        Point origin;
        if (!PlaceCanvas(canvas, origin) || canvas.GetPixels() == nullptr)
            return;
        const Rect& clip = m_drawn[nIndex].bounds;
        const Rect reach{text.inked.left - GROUND_REACH, text.inked.top - GROUND_REACH,
                         text.inked.right + GROUND_REACH, text.inked.bottom + GROUND_REACH};
        const i32 nReachWidth = reach.right - reach.left;
        std::vector<u8> held(static_cast<std::size_t>(nReachWidth) * (reach.bottom - reach.top));
        std::size_t nCore = 0;
        std::size_t nHeld = 0;
        for (i32 y = text.inked.top; y < text.inked.bottom; ++y)
            for (i32 x = text.inked.left; x < text.inked.right; ++x)
            {
                if (text.At(x, y) != DrawnText::CORE)
                    continue;
                ++nCore;
                const u8* p =
                    canvas.GetPixels() + (static_cast<std::size_t>(y) * canvas.GetCanvasWidth() + x) * 4;
                if (p[3] != 0xFF || RgbAt(p) != text.nRgb)
                    continue;
                const i32 sx = origin.x + x;
                const i32 sy = origin.y + y;
                if (!InFrame(sx, sy) || !PtInRect(clip, sx, sy))
                    continue;
                ++nHeld;
                held[static_cast<std::size_t>(y - reach.top) * nReachWidth + (x - reach.left)] = 1;
            }
        if (nHeld == 0 || nHeld * HELD_SHARE < nCore)
            return;

        PlacedText placed;
        placed.pBox = BoxOf(canvas);
        placed.where = "\"" + host::GbkToUtf8(text.text.substr(0, SHOWN_TEXT_BYTES)) + "\" (" +
                       Describe(canvas) + " at " + std::to_string(origin.x + text.inked.left) + "," +
                       std::to_string(origin.y + text.inked.top) + ")";
        placed.screen = {origin.x + text.inked.left, origin.y + text.inked.top, origin.x + text.inked.right,
                         origin.y + text.inked.bottom};
        const std::vector<std::size_t> later =
            DrawnLaterOver(nIndex, {origin.x + reach.left, origin.y + reach.top, origin.x + reach.right,
                                    origin.y + reach.bottom});
        std::map<const EngineNode*, std::size_t> covers;
        std::size_t nShownStrokes = 0;
        std::vector<double> ratios;
        std::vector<u32> grounds;
        for (i32 y = reach.top; y < reach.bottom; ++y)
            for (i32 x = reach.left; x < reach.right; ++x)
            {
                const i32 sx = origin.x + x;
                const i32 sy = origin.y + y;
                if (!InFrame(sx, sy))
                    continue;
                const u32 nShown = RgbAt(FramePixel(sx, sy));
                if (held[static_cast<std::size_t>(y - reach.top) * nReachWidth + (x - reach.left)] != 0)
                {
                    placed.strokes.push_back(static_cast<i64>(sy) * m_frame.GetWidth() + sx);
                    if (IsNearRgb(nShown, text.nRgb))
                    {
                        ++nShownStrokes;
                        continue;
                    }
                    if (const EngineNode* pCover = CoverAt(nIndex, later, sx, sy))
                        ++covers[pCover];
                    continue;
                }
                // What is drawn over the text's ground is not the ground it is read on.
                if (text.At(x, y) != DrawnText::NONE || !NearStroke(held, reach, x, y) ||
                    IsHiddenAt(later, sx, sy))
                    continue;
                ratios.push_back(ContrastRatio(text.nRgb, nShown));
                grounds.push_back(nShown);
            }

        // A text all but hidden behind a box drawn over it (a dialog over the table) is not read.
        if (nShownStrokes * COVER_SHARE < nHeld)
            return;
        ++report.nTexts;
        for (const auto& [pCover, nCount] : covers)
            if (nCount >= LEAST_COVER && nCount * COVER_SHARE >= nHeld)
                report.failures.push_back(placed.where + " is covered by " + Describe(*pCover) + " on " +
                                          std::to_string(nCount) + " of its " + std::to_string(nHeld) +
                                          " stroke pixels");
        if (!ratios.empty())
        {
            const auto middle = ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2);
            std::nth_element(ratios.begin(), middle, ratios.end());
            if (*middle < LEAST_TEXT_CONTRAST)
            {
                const auto ground = grounds.begin() + static_cast<std::ptrdiff_t>(grounds.size() / 2);
                std::nth_element(grounds.begin(), ground, grounds.end(),
                                 [](u32 a, u32 b) { return RelativeLuminance(a) < RelativeLuminance(b); });
                char szRatio[16];
                std::snprintf(szRatio, sizeof szRatio, "%.2f", *middle);
                report.failures.push_back(placed.where + " in " + Hex(text.nRgb) + " on about " +
                                          Hex(*ground) + " has a contrast of " + szRatio + ":1");
            }
        }
        m_placed.push_back(std::move(placed));
    }

    // Whether a held stroke pixel lies within the ground's reach of the canvas point.
    [[nodiscard]] static bool NearStroke(const std::vector<u8>& held, const Rect& reach, i32 x, i32 y)
    {
        const i32 nWidth = reach.right - reach.left;
        for (i32 dy = -GROUND_REACH; dy <= GROUND_REACH; ++dy)
            for (i32 dx = -GROUND_REACH; dx <= GROUND_REACH; ++dx)
            {
                const i32 hx = x + dx - reach.left;
                const i32 hy = y + dy - reach.top;
                if (hx >= 0 && hy >= 0 && hx < nWidth && hy < reach.bottom - reach.top &&
                    held[static_cast<std::size_t>(hy) * nWidth + hx] != 0)
                    return true;
            }
        return false;
    }

    void CheckOverlaps(LegibilityReport& report) const
    {
        for (std::size_t a = 0; a < m_placed.size(); ++a)
            for (std::size_t b = a + 1; b < m_placed.size(); ++b)
            {
                Rect common;
                if (!IntersectRect(common, m_placed[a].screen, m_placed[b].screen))
                    continue;
                // A copy of a text laid exactly over it reads as the text itself; a box in front
                // hides the texts behind it (texts are placed in the order they are drawn).
                if (m_placed[a].strokes == m_placed[b].strokes ||
                    IsBoxInFront(m_placed[a].pBox, m_placed[b].pBox))
                    continue;
                std::vector<i64> shared;
                std::set_intersection(m_placed[a].strokes.begin(), m_placed[a].strokes.end(),
                                      m_placed[b].strokes.begin(), m_placed[b].strokes.end(),
                                      std::back_inserter(shared));
                if (shared.size() >= LEAST_OVERLAP)
                    report.failures.push_back(m_placed[a].where + " and " + m_placed[b].where +
                                              " overlap on " + std::to_string(shared.size()) +
                                              " stroke pixels");
            }
    }

    const host::PixelSection& m_frame;
    const BoxTest& m_isBox;
    std::vector<Drawn> m_drawn;
    Point m_screenOrigin;
    std::vector<PlacedText> m_placed;
};

// Whether most strokes of the older text that the newer one did not touch still hold its colour;
// an older text wholly within the newer one's drawing is judged by its strokes the newer one did
// not draw in that same colour, and is gone when there are none.
bool StillStands(const TextPrimitive& canvas, const DrawnText& older, const DrawnText& newer)
{
    Rect common;
    if (!IntersectRect(common, older.inked, newer.inked))
        return true;
    std::size_t nOutside = 0;
    std::size_t nHeldOutside = 0;
    std::size_t nUnder = 0;
    std::size_t nHeldUnder = 0;
    for (i32 y = older.inked.top; y < older.inked.bottom; ++y)
        for (i32 x = older.inked.left; x < older.inked.right; ++x)
        {
            if (older.At(x, y) != DrawnText::CORE)
                continue;
            const u8* p =
                canvas.GetPixels() + (static_cast<std::size_t>(y) * canvas.GetCanvasWidth() + x) * 4;
            const bool bHeld = p[3] == 0xFF && RgbAt(p) == older.nRgb;
            if (newer.At(x, y) == DrawnText::NONE)
            {
                ++nOutside;
                nHeldOutside += bHeld ? 1 : 0;
            }
            else if (newer.At(x, y) != DrawnText::CORE || newer.nRgb != older.nRgb)
            {
                ++nUnder;
                nHeldUnder += bHeld ? 1 : 0;
            }
        }
    if (nOutside != 0)
        return nHeldOutside * HELD_SHARE >= nOutside;
    return nUnder != 0 && nHeldUnder * HELD_SHARE >= nUnder;
}

} // namespace

u8 DrawnText::At(i32 x, i32 y) const
{
    if (x < inked.left || y < inked.top || x >= inked.right || y >= inked.bottom)
        return NONE;
    return mask[static_cast<std::size_t>(y - inked.top) * (inked.right - inked.left) + (x - inked.left)];
}

DrawnTextLog::DrawnTextLog()
{
    TextPrimitive::SetDrawObserver(this);
}

DrawnTextLog::~DrawnTextLog()
{
    TextPrimitive::SetDrawObserver(nullptr);
}

void DrawnTextLog::OnTextDrawn(const TextPrimitive& canvas, const Rect& inked, u32 nPenColour,
                               std::span<const u8> changed, std::string_view text)
{
    const i32 nWidth = inked.right - inked.left;
    const auto pixelAt = [&](std::size_t nIndex)
    {
        const i32 x = inked.left + static_cast<i32>(nIndex % nWidth);
        const i32 y = inked.top + static_cast<i32>(nIndex / nWidth);
        return canvas.GetPixels() + (static_cast<std::size_t>(y) * canvas.GetCanvasWidth() + x) * 4;
    };
    // The text's own colour is the pen's where its strokes took it (a full cover blends the old
    // pixel's last bit in), else the one most of its fully covered pixels took: markup changed it.
    const u32 nPenRgb = SwapRedAndBlue(nPenColour);
    std::map<u32, std::size_t> colours;
    std::map<u32, std::size_t> penColours;
    for (std::size_t i = 0; i < changed.size(); ++i)
    {
        if (changed[i] == 0 || pixelAt(i)[3] != 0xFF)
            continue;
        const u32 nRgb = RgbAt(pixelAt(i));
        ++colours[nRgb];
        if (IsNearRgb(nRgb, nPenRgb))
            ++penColours[nRgb];
    }
    const auto mostOf = [](const std::map<u32, std::size_t>& counts)
    {
        return std::max_element(counts.begin(), counts.end(),
                                [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    };
    DrawnText drawn{inked, nPenRgb, {}, std::string(text)};
    if (!penColours.empty())
        drawn.nRgb = mostOf(penColours);
    else if (!colours.empty() && text.find('<') != std::string_view::npos)
        drawn.nRgb = mostOf(colours);
    else if (!colours.empty())
        // Strokes too thin for a full cover: the text is as strong as its most pen-like pixels.
        drawn.nRgb =
            std::min_element(colours.begin(), colours.end(),
                             [&](const auto& a, const auto& b)
                             { return ColourDistance(a.first, nPenRgb) < ColourDistance(b.first, nPenRgb); })
                ->first;
    drawn.mask.resize(changed.size());
    for (std::size_t i = 0; i < changed.size(); ++i)
    {
        if (changed[i] == 0)
            continue;
        const u8* p = pixelAt(i);
        drawn.mask[i] = p[3] == 0xFF && RgbAt(p) == drawn.nRgb ? DrawnText::CORE : DrawnText::EDGE;
    }
    const std::lock_guard lock(m_lock);
    std::vector<DrawnText>& texts = m_texts[&canvas];
    // The same text drawn again where it stands is that text redrawn, not a second one; one that
    // no longer changes its full strokes leaves the drawing before it standing.
    const auto isRedrawn = [&](const DrawnText& old)
    {
        Rect common;
        return old.text == drawn.text && IntersectRect(common, old.inked, inked);
    };
    if (colours.empty() && std::any_of(texts.begin(), texts.end(), isRedrawn))
        return;
    std::erase_if(texts, isRedrawn);
    // A text painted over before this one was drawn where it stood is gone: its strokes outside
    // the new text's no longer hold its colour.
    std::erase_if(texts, [&](const DrawnText& old) { return !StillStands(canvas, old, drawn); });
    texts.push_back(std::move(drawn));
}

void DrawnTextLog::OnCanvasReset(const TextPrimitive& canvas)
{
    const std::lock_guard lock(m_lock);
    m_texts.erase(&canvas);
}

std::vector<DrawnText> DrawnTextLog::TextsOf(const TextPrimitive& canvas) const
{
    const std::lock_guard lock(m_lock);
    const auto it = m_texts.find(&canvas);
    return it != m_texts.end() ? it->second : std::vector<DrawnText>{};
}

LegibilityReport CheckLegibility(const ObjectModule& objects, const host::PixelSection& frame,
                                 const DrawnTextLog& log, const BoxTest& isBox)
{
    LegibilityReport report;
    if (frame.GetPixels() == nullptr)
        return report;
    FrameLook look(objects, frame, isBox);
    look.CheckAll(log, report);
    return report;
}

} // namespace engine::test
