/*
 * Turns an event's integer payload back into a view or an owner and makes heap texts for it; a
 * text from MakeHeapText must end in exactly one of TakeHeapTextP1, FreeHeapText or
 * ReleaseHeapTextP1.
 */
#include "engine/core/EngineEvent.h"

#include <cstring>

namespace engine
{

std::span<const u8> EngineEvent::BorrowRecord() const
{
    return p1 != 0 ? std::span<const u8>(BorrowP1<u8>(), p2) : std::span<const u8>();
}

std::unique_ptr<char[]> EngineEvent::TakeHeapTextP1() const
{
    return std::unique_ptr<char[]>(reinterpret_cast<char*>(p1));
}

std::unique_ptr<u8[]> EngineEvent::TakeBlockP1(EventBlocks* pBlocks) const
{
    return pBlocks != nullptr ? pBlocks->Take(p1) : nullptr;
}

const char* BlockText(const std::unique_ptr<u8[]>& pBlock)
{
    return reinterpret_cast<const char*>(pBlock.get());
}

std::uintptr_t MakeHeapText(std::string_view text)
{
    // The extra byte holds the terminator: a 3-byte text takes 4 bytes.
    char* pText = new char[text.size() + 1];
    std::memcpy(pText, text.data(), text.size());
    pText[text.size()] = '\0';
    return reinterpret_cast<std::uintptr_t>(pText);
}

void FreeHeapText(std::uintptr_t pText)
{
    delete[] reinterpret_cast<char*>(pText);
}

void ReleaseHeapTextP1(const ModuleEvent& event)
{
    FreeHeapText(event.p1);
}

} // namespace engine
