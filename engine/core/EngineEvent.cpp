#include "engine/core/EngineEvent.h"

#include <cstring>

namespace engine
{

std::uintptr_t MakeHeapText(std::string_view text)
{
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
