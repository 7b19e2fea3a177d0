#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/objects/widgets/ImageFontText.h"
#include "host/Types.h"

#include <string>
#include <string_view>

namespace engine
{

// An image-font text that shows one integer, and a suffix when asked, from a ten-frame digit
// picture, and counts to a target over time. A minus sign or suffix characters show only when
// glyphs were added for them. Made by: construct, register under the owner, CreateDigits.
class NumberText : public ImageFontText
{
public:
    ~NumberText() override;

    // The cell is twice the picture's width, so a digit takes exactly one frame's width.
    virtual void CreateDigits(std::string_view pictureName, u32 nFlags);
    [[nodiscard]] virtual i32 GetValue() const;
    virtual void SetValue(i32 nValue);
    // Stored for the next refresh, which shows it.
    virtual void SetSuffix(std::string_view text);
    virtual void ClearSuffix();
    // Wraps around the 32-bit range rather than overflowing.
    virtual void AddValue(i32 nDelta);
    virtual void Refresh();
    // Moves the value towards the target by |step| (0 counts by 1) every interval (0: the
    // shortest action interval), from the object module's next update; the event, when given,
    // is delivered when the target is shown. Answers the action's key, 0 when none was made.
    virtual u64 StartCount(i32 nTarget, i32 nStep, u32 nInterval, const EngineEvent* pEvent);
    // Cancels every action of the object, not only the counting.
    virtual void StopCount();

    [[nodiscard]] const std::string& GetSuffix() const { return m_suffix; }
    // The text Refresh draws.
    [[nodiscard]] std::string GetDisplayText() const;

private:
    i32 m_nValue = 0;
    std::string m_suffix;
};

// One step of a count: the value reaches the target when it is within the step, else moves by it.
i32 CountStep(EngineNode* pNode, void* pParams, GameCore* pCore, u32 nElapsed);

} // namespace engine
