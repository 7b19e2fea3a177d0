#pragma once

#include "engine/objects/widgets/ObjectHolder.h"
#include "frame_ui/match/MatchScreenRecords.h"
#include "host/Types.h"

#include <optional>
#include <string>

namespace engine
{
class TextPrimitive;
}

// One row of the match list, embedded in the list's rich text: the rank, the name and the score
// (or "出局" for a player who is out) over a frame of the row picture. Its mouse events go to
// the list with the row's id as p1.
class CMatchListBlock : public engine::ObjectHolder
{
public:
    // The own entry's state: frame 1 of the row picture and a bold font.
    static constexpr i32 STATE_OWN = 5;
    static constexpr u32 BACK_COLOR = 0xFF00FF;
    static constexpr u32 TEXT_COLOR = 0x415928;
    static constexpr u32 HIGHLIGHT_TEXT_COLOR = 0x407382;

    ~CMatchListBlock() override;

    // The row's canvas follows the width of the view it is embedded in.
    void OnViewSize(i32 nViewWidth, i32 nViewHeight) override;

    using engine::EngineNode::Create;
    virtual void Create(u32 nOwnerId, i32 nWidth, i32 nHeight, const MatchRankEntry& entry, i32 nState);
    virtual void Draw();
    virtual void SetHighlight(i32 nFlag);
    // The row, kept across a rebuild, shows another entry, state and highlight at the view's
    // width, as a row made for them would: drawn again only when that changes its look.
    void Refill(const MatchRankEntry& entry, i32 nState, i32 nHighlight, i32 nWidth);
    [[nodiscard]] virtual const std::string& GetName() const { return m_entry.nickname; }
    [[nodiscard]] virtual u32 GetUserId() const { return m_entry.nUserId; }

    [[nodiscard]] i32 GetState() const { return m_nState; }
    [[nodiscard]] i32 GetHighlight() const { return m_nHighlight; }
    [[nodiscard]] engine::TextPrimitive* GetCanvas() const { return m_pCanvas; }
    // The frame of the row picture the row shows.
    [[nodiscard]] i32 GetFrame() const;

private:
    // Everything Draw reads: a row whose look is the one drawn last is not drawn again.
    struct Look
    {
        i32 nScore = 0;
        i32 nRank = 0;
        bool bOut = false;
        std::string nickname;
        i32 nState = 0;
        i32 nHighlight = 0;
        i32 nWidth = 0;
        i32 nHeight = 0;

        bool operator==(const Look&) const = default;
    };
    [[nodiscard]] Look LookNow() const;
    void DrawIfChanged();
    // The canvas and the holder at that width, the row's height kept.
    void FitWidth(i32 nWidth);
    void DrawBackground(engine::TextPrimitive& canvas);

    MatchRankEntry m_entry;
    i32 m_nState = 0;
    i32 m_nHighlight = 0;
    u32 m_nOwnerId = 0;
    engine::TextPrimitive* m_pCanvas = nullptr; // the body
    std::optional<Look> m_drawn;                // as the canvas shows, once drawn
};
