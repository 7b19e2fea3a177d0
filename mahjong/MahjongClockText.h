#pragma once

#include "engine/objects/widgets/NumberText.h"
#include "host/Types.h"

#include <string_view>

// The number of the turn clock and of the base stake: a number text that can show values below
// 10 with a leading "0", and loads its ten digits from the frames of one picture.
class CMahjongClockText : public engine::NumberText
{
public:
    // "%d%s" with the suffix when the suffix flag is set, else "0%d" below 10 with the pad.
    void Refresh() override;
    // Two digits' room on a canvas one frame high, the character map emptied and refilled with
    // the picture's frames 0 to 9, then a refresh.
    virtual void LoadDigits(std::string_view pictureName);
    // Answers the flag.
    virtual i32 SetZeroPad(i32 bZeroPad);

    [[nodiscard]] i32 GetZeroPad() const { return m_bZeroPad; }

private:
    i32 m_bZeroPad = 0;
};
