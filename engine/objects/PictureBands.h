#pragma once

#include "engine/core/ResourceRecord.h"
#include "host/Types.h"

#include <cstddef>
#include <deque>
#include <vector>

namespace engine
{

class TextPrimitive;

// The background bands of a row list: a band across a canvas filled with the back colour and
// a picture stretched over it, the key's pixels made transparent, as FillRect and DrawPicture
// leave it. Such a band is the same wherever it lies, so each is drawn once per picture, size
// and colours and copied whenever a row asks for it again; a band the canvas does not hold
// whole is drawn as it always was.
class PictureBands
{
public:
    static constexpr std::size_t MAX_KEPT_BANDS = 8;

    void Draw(TextPrimitive& canvas, const ResourceRecord& record, i32 y, i32 h);
    void Clear() { m_bands.clear(); }
    [[nodiscard]] std::size_t GetKeptCount() const { return m_bands.size(); }

private:
    struct Key
    {
        ResourceRecord record;
        u32 nFillPixel = 0;
        u32 nImageKey = 0;
        i32 nWidth = 0;
        i32 nHeight = 0;

        [[nodiscard]] bool Matches(const Key& other) const;
    };
    struct Band
    {
        Key key;
        std::vector<u8> pixels;
    };

    std::deque<Band> m_bands; // the newest last
};

} // namespace engine
