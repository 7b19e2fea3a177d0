#pragma once

#include "engine/core/ResourceRecord.h"
#include "engine/objects/Control.h"
#include "host/Types.h"

namespace engine
{

// A scroll bar for one owner object: a track (the bar's body), a thumb that slides along it, an
// optional grip picture on the thumb and optional arrow buttons beyond the track's ends. The bar
// reports every change the user makes on the thumb or the track (EV_SCROLL_CHANGED, sent at once
// with {position, page, total}); the arrow buttons send their clicks straight to the owner. The
// owner decides what a position means and sets position, page and total back with
// SetScrollInfo; the bar never scrolls anything itself.
class ScrollBar : public Control
{
public:
    enum class Orientation
    {
        Horizontal,
        Vertical
    };

    // What a bar's parts send their bar ({bar id, command, 0, input state}); the game frame's
    // slider and splitter bars take the same codes from theirs.
    enum Command : u32
    {
        CMD_BAR_HOVER = 80000002,
        CMD_BAR_LEAVE = 80000003,
        CMD_BAR_PRESS = 80000004,
        CMD_BAR_CLICK = 80000005,
        CMD_BAR_DRAG = 80000006,
        CMD_BAR_TRACK_PRESS = 80000007
    };

    static constexpr double DEFAULT_MIN_THUMB_LENGTH = 15.0;
    // The canvas colours of track and thumb while they have no picture (0x00BBGGRR).
    static constexpr u32 TRACK_COLOR = 0x808040;
    static constexpr u32 THUMB_COLOR = 0x808080;

    // Makes track and thumb of width x height; required before anything else. The option word
    // is kept for derived bars.
    // The registration hook stays beside the bar's own Create.
    using EngineNode::Create;
    virtual void Create(u32 nOwnerId, i32 nWidth, i32 nHeight, Orientation orientation, u32 nOption);
    // The grip picture, centred on the thumb once and moving with it afterwards.
    virtual void SetPatternImage(const ResourceRecord& record);
    // Arrow buttons beyond the track's ends, whose clicks go straight to the owner: up and down
    // for a vertical bar, left and right for a horizontal one; the other two make nothing.
    virtual void CreateUpButton(const ResourceRecord& record);
    virtual void CreateDownButton(const ResourceRecord& record);
    virtual void CreateLeftButton(const ResourceRecord& record);
    virtual void CreateRightButton(const ResourceRecord& record);
    virtual void SetBackImage(const ResourceRecord& record);
    // The thumb picture's frames: 0 normal, 1 hover, 2 pressed.
    virtual void SetThumbImage(const ResourceRecord& record);
    // The track's length along the bar plus the arrow buttons'.
    [[nodiscard]] virtual i32 GetTotalLength() const;
    [[nodiscard]] virtual i32 GetThumbLength() const;
    // Kept for the owner; a unit of 0 or below leaves the one before.
    virtual void SetScrollUnit(double fUnit);
    // Stores the values (the position is not clamped) and, with a total other than 0, sizes
    // and places the thumb and places the arrow buttons. A unit of 0 or below keeps the unit.
    virtual void SetScrollInfo(double fPosition, double fPage, double fTotal, double fUnit);
    // EV_SCROLL_CHANGED to the owner, at once.
    virtual void SendScrollEvent();
    virtual void Redraw();

    [[nodiscard]] double GetScrollUnit() const { return m_fScrollUnit; }
    void SetMinThumbLength(double fLength) { m_fMinThumbLength = fLength; }

    // The size of the whole bar, arrow buttons included; a size that leaves no track is ignored.
    void Resize(double w, double h) override;
    int OnEvent(const EngineEvent& event) override;

    // The position, truncated.
    [[nodiscard]] i32 GetPosition() const { return static_cast<i32>(m_fPosition); }
    [[nodiscard]] double GetExactPosition() const { return m_fPosition; }
    [[nodiscard]] double GetPage() const { return m_fPage; }
    [[nodiscard]] double GetTotal() const { return m_fTotal; }
    [[nodiscard]] Orientation GetOrientation() const { return m_orientation; }
    [[nodiscard]] u32 GetOwnerId() const { return m_nOwnerId; }
    [[nodiscard]] TextPrimitive* GetTrack() const { return m_pTrack; }
    [[nodiscard]] TextPrimitive* GetThumb() const { return m_pThumb; }
    [[nodiscard]] ImagePrimitive* GetPattern() const { return m_pPattern; }
    // The up or left button, and the down or right one; null while there is none.
    [[nodiscard]] Control* GetFirstButton() const { return m_pFirstButton; }
    [[nodiscard]] Control* GetSecondButton() const { return m_pSecondButton; }

protected:
    enum class ArrowEnd
    {
        First, // above (vertical) or left of (horizontal) the track
        Second
    };

    // Takes a registered arrow button: it sits just in front of the track, follows it and is
    // placed beyond the track's end.
    void AdoptArrowButton(Control& button, ArrowEnd end);

private:
    void CreateArrowButton(const ResourceRecord& record, Orientation needed, ArrowEnd end, u32 nCode);
    [[nodiscard]] bool IsVertical() const { return m_orientation == Orientation::Vertical; }
    // Along the bar's axis.
    [[nodiscard]] static double LengthOf(const EngineNode& node, Orientation orientation);
    // Thumb size and place from page, total and position.
    void PlaceThumb();
    void PlaceArrowButtons();
    // Without a picture, the canvas colour framed in black.
    void DrawPart(TextPrimitive& canvas, const ResourceRecord& record) const;
    void SetThumbState(i32 nState);
    void OnTrackPress(const EngineEvent& event);
    void OnThumbDrag(const EngineEvent& event);

    TextPrimitive* m_pThumb = nullptr;
    Orientation m_orientation = Orientation::Vertical;
    u32 m_nOption = 0;
    u32 m_nOwnerId = 0;
    double m_fPosition = 0.0;
    double m_fPage = 0.0;
    double m_fTotal = 0.0;
    double m_fMinThumbLength = DEFAULT_MIN_THUMB_LENGTH;
    double m_fScrollUnit = 0.0;
    Control* m_pFirstButton = nullptr;
    Control* m_pSecondButton = nullptr;
    // Its frame is the thumb's state: 0 normal, 1 hover, 2 pressed.
    ResourceRecord m_thumbRecord;
    ResourceRecord m_backRecord;
    TextPrimitive* m_pTrack = nullptr;
    ImagePrimitive* m_pPattern = nullptr;
};

} // namespace engine
