#pragma once

#include "host/Types.h"

#include <cstring>

namespace engine
{

// Kind and style bits of an element.
constexpr u32 RTE_SINGLE_BYTE = 0x1;
constexpr u32 RTE_DOUBLE_BYTE = 0x2;
constexpr u32 RTE_OBJECT = 0x8;
constexpr u32 RTE_ITALIC = 0x10;
constexpr u32 RTE_UNDERLINE = 0x20;
constexpr u32 RTE_BOLD = 0x80;
// Part of a run of text that opens as an address when pressed; only derived boxes set it.
constexpr u32 RTE_URL_TEXT = 0x100;
constexpr u32 RTE_BUTTON = 0x200;
constexpr u32 RTE_LINK_START = 0x400;
constexpr u32 RTE_LINK_END = 0x800;
// A line feed: its line ends after it.
constexpr u32 RTE_NEWLINE = 0x1000;
constexpr u32 RTE_LINK = 0x2000;
constexpr u32 RTE_NO_DRAW = 0x4000;
// Skipped by layout, hit tests and painting.
constexpr u32 RTE_HIDDEN = 0x8000;

// One laid-out piece of a rich-text box: a character, or an embedded engine object. Elements
// live in the box's pool and form one singly linked chain in document order. Positions are
// document coordinates; the elements of a line share its bottom edge.
struct RichTextElement
{
    i32 nX = 0;
    i32 nY = 0;
    u16 nWidth = 0;
    u16 nHeight = 0;
    i32 nLineTop = 0;
    // Extra pixels after the element.
    i32 nSpacing = 0;
    u32 nFlags = 0;
    // A character's one or two bytes, the rest zero; an object element's engine object id.
    u8 content[4] = {};
    u32 nColor = 0; // 0x00BBGGRR
    // An entry of the box's face table.
    const char* pFace = nullptr;
    RichTextElement* pNext = nullptr;

    [[nodiscard]] bool Has(u32 nMask) const { return (nFlags & nMask) != 0; }
    [[nodiscard]] bool IsCharacter() const { return Has(RTE_SINGLE_BYTE | RTE_DOUBLE_BYTE); }
    [[nodiscard]] u32 GetObjectId() const
    {
        u32 nId = 0;
        std::memcpy(&nId, content, sizeof nId);
        return nId;
    }
    void SetObjectId(u32 nId) { std::memcpy(content, &nId, sizeof nId); }
    // The character's bytes: 1 or 2, 0 for an object.
    [[nodiscard]] u32 GetByteCount() const
    {
        return Has(RTE_DOUBLE_BYTE) ? 2 : (Has(RTE_SINGLE_BYTE) ? 1 : 0);
    }
    [[nodiscard]] i32 GetAdvance() const { return nWidth + nSpacing; }
    [[nodiscard]] i32 GetBottom() const { return nY + nHeight; }
    [[nodiscard]] i32 GetLineHeight() const { return nY + nHeight - nLineTop; }
};

} // namespace engine
