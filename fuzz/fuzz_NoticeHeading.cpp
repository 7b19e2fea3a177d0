// A requester's name from the server goes into the notice heading's markup: whatever its bytes,
// the heading draws the name's whole characters in the heading's red, as a plain drawing of them
// would, and the heading's own markup after it still applies.
#include "engine/core/GlyphSource.h"
#include "engine/core/TextRenderer.h"
#include "frame_ui/controls/NoticeBoxParts.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace
{

constexpr int WIDTH = 2600;
constexpr int HEIGHT = 16;
constexpr std::size_t MAX_NAME = 400;
constexpr std::string_view COMMENT = "<//>";
constexpr std::string_view REST = "!";

// Every character a solid cell of its advance, so that a size, colour or margin tag shows.
class CellGlyphs : public engine::GlyphSource
{
public:
    bool SelectFont(std::string_view, int, int, host::FontItalic, host::FontUnderline) override
    {
        return true;
    }
    void DrawGlyph(u32, const engine::GlyphSection& section) override
    {
        for (int y = section.nCellY; y < section.nCellY + section.nCellHeight; ++y)
            std::fill_n(section.pPixels + static_cast<std::size_t>(y) * section.nWidth + section.nCellX,
                        section.nCellWidth, 0xFFFFFFFFu);
    }
};

// The name's characters as the heading must show them: its form without the comments.
std::string ShownName(std::string safe)
{
    for (std::size_t n = safe.find(COMMENT); n != std::string::npos; n = safe.find(COMMENT, n))
        safe.erase(n, COMMENT.size());
    return safe;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    // A line feed would break the line, which is layout, not what this looks at.
    std::string name(reinterpret_cast<const char*>(pData), std::min(nSize, MAX_NAME));
    std::replace(name.begin(), name.end(), '\n', ' ');
    const std::string heading = FormatNoticeHeading(name, REST);
    const std::string prefix = "<c=255>";
    const std::string suffix = "<c=0>" + std::string(REST);
    if (!heading.starts_with(prefix) || !heading.ends_with(suffix))
        __builtin_trap();
    const std::string shown =
        ShownName(heading.substr(prefix.size(), heading.size() - prefix.size() - suffix.size()));

    engine::TextRenderer renderer(std::make_unique<CellGlyphs>());
    (void)renderer.Create();
    (void)renderer.SelectFont(12, 400, "", 0, 0);
    std::vector<u32> drawn(static_cast<std::size_t>(WIDTH) * HEIGHT);
    renderer.SetTextColor(0);
    renderer.DrawText(drawn.data(), WIDTH, HEIGHT, 0, 0, heading, 0);

    std::vector<u32> expected(drawn.size());
    renderer.SetTextColor(255);
    renderer.DrawText(expected.data(), WIDTH, HEIGHT, 0, 0, shown, engine::TextRenderer::TEXT_NO_MARKUP);
    const int nRestX = shown.empty() ? 0 : renderer.GetWidestX();
    renderer.SetTextColor(0);
    renderer.DrawText(expected.data(), WIDTH, HEIGHT, nRestX, 0, REST, engine::TextRenderer::TEXT_NO_MARKUP);
    renderer.Destroy();
    if (drawn != expected)
        __builtin_trap();
    return 0;
}
