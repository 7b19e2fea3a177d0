/*
 * Shows an integer as picture glyphs and can count it towards a target with a timed action.
 * Changes of value pass through SetValue, which stores the number and has Refresh rebuild the
 * text, so a running count redraws at each step.
 */
#include "engine/objects/widgets/NumberText.h"

#include "engine/objects/Action.h"

#include <cstdlib>

namespace engine
{

namespace
{

constexpr i32 DIGIT_COUNT = 10;

struct CountParams
{
    i32 target = 0;
    i64 step = 1; // |step| of the caller, which no 32-bit value holds for its lowest step
};

} // namespace

NumberText::~NumberText() = default;

void NumberText::CreateDigits(std::string_view pictureName, u32 nFlags)
{
    const ResourceRecord first = FindResource(pictureName, 0);
    Create(2 * first.width, first.height, nFlags);
    // Frames 0 to 9 become the glyphs "0" to "9", so the picture must hold the digits in that
    // order.
    for (i32 i = 0; i < DIGIT_COUNT; ++i)
        AddGlyph(std::to_string(i), FindResource(pictureName, i));
}

i32 NumberText::GetValue() const
{
    return m_nValue;
}

void NumberText::SetValue(i32 nValue)
{
    m_nValue = nValue;
    Refresh();
}

void NumberText::SetSuffix(std::string_view text)
{
    m_suffix = text;
    SetLayoutFlags(GetLayoutFlags() | IMAGEFONT_SUFFIX);
}

void NumberText::ClearSuffix()
{
    SetLayoutFlags(GetLayoutFlags() & ~IMAGEFONT_SUFFIX);
    Refresh();
}

void NumberText::AddValue(i32 nDelta)
{
    // Unsigned addition is what makes the wrap well defined: 2147483647 plus 1 becomes
    // -2147483648.
    SetValue(static_cast<i32>(static_cast<u32>(m_nValue) + static_cast<u32>(nDelta)));
}

std::string NumberText::GetDisplayText() const
{
    std::string text = std::to_string(m_nValue);
    if ((GetLayoutFlags() & IMAGEFONT_SUFFIX) != 0)
        text += m_suffix;
    return text;
}

void NumberText::Refresh()
{
    SetText(GetDisplayText());
}

u64 NumberText::StartCount(i32 nTarget, i32 nStep, u32 nInterval, const EngineEvent* pEvent)
{
    // Widened before the absolute value is taken, because -2147483648 has no positive 32-bit
    // counterpart.
    const i64 nSize = std::llabs(i64{nStep});
    return StartStep(this, &CountStep, nInterval, CountParams{nTarget, nSize != 0 ? nSize : 1}, pEvent);
}

void NumberText::StopCount()
{
    CancelObjectActions(GetId());
}

// Returns 1 when finished and 0 to go on. From 0 to 10 by 4 it shows 4, 8 and 10. The narrowing
// cast below cannot lose anything, since a full step is taken only when it lands short of the
// target.
i32 CountStep(EngineNode* pNode, void* pParams, GameCore* /*pCore*/, u32 /*nElapsed*/)
{
    auto* pText = dynamic_cast<NumberText*>(pNode);
    if (pText == nullptr)
        return 1;
    const CountParams& params = ActionParams<CountParams>(pParams);
    const i64 nValue = pText->GetValue();
    if (std::llabs(params.target - nValue) <= params.step)
    {
        pText->SetValue(params.target);
        return 1;
    }
    pText->SetValue(static_cast<i32>(params.target > nValue ? nValue + params.step : nValue - params.step));
    return 0;
}

} // namespace engine
