// Ini files of any content, read and then written through the profile functions: a write reads
// back as written and leaves every other key as it read before.
#include "fuzz/FuzzScratch.h"
#include "host/Files.h"
#include "host/Profile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace
{

// Names that differ also without case, so that each pair of them is one key of its own.
constexpr std::array<std::string_view, 4> SECTIONS = {"GAMESET", "proxy", "Card", "\xB0\x41"};
constexpr std::array<std::string_view, 4> KEYS = {"Need", "total", "Fix5", "\xB0\x61"};
constexpr std::array<std::string_view, 4> VALUES = {"", "1", "two words", "\xC4\xE3\xBA\xC3"};
constexpr std::string_view MISSING = "(missing)";

using Snapshot = std::array<std::array<std::string, KEYS.size()>, SECTIONS.size()>;

Snapshot ReadAll(const std::string& file)
{
    Snapshot snapshot;
    for (std::size_t s = 0; s < SECTIONS.size(); ++s)
        for (std::size_t k = 0; k < KEYS.size(); ++k)
            snapshot[s][k] = host::GetProfileString(SECTIONS[s], KEYS[k], MISSING, file);
    return snapshot;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    // Two bytes choose what is written: section and key, value and a number.
    if (nSize < 2 + sizeof(int))
        return 0;
    const std::size_t nSection = pData[0] % SECTIONS.size();
    const std::size_t nKey = (pData[0] / SECTIONS.size()) % KEYS.size();
    const std::size_t nValue = pData[1] % VALUES.size();
    const std::size_t nIntKey = (nKey + 1 + pData[1] / VALUES.size() % (KEYS.size() - 1)) % KEYS.size();
    int nNumber = 0;
    std::memcpy(&nNumber, pData + 2, sizeof nNumber);
    static const std::string file = GetFuzzScratchFolder() + "/game.ini";
    const std::size_t nHead = 2 + sizeof nNumber;
    if (!host::WriteWholeFile(file, {pData + nHead, nSize - nHead}))
        return 0;

    const Snapshot before = ReadAll(file);
    if (!host::WriteProfileString(SECTIONS[nSection], KEYS[nKey], VALUES[nValue], file) ||
        !host::WriteProfileInt(SECTIONS[nSection], KEYS[nIntKey], nNumber, file))
        std::abort();
    const Snapshot after = ReadAll(file);
    if (after[nSection][nKey] != VALUES[nValue] || after[nSection][nIntKey] != std::to_string(nNumber) ||
        host::GetProfileInt(SECTIONS[nSection], KEYS[nIntKey], 0, file) != nNumber)
        std::abort();
    for (std::size_t s = 0; s < SECTIONS.size(); ++s)
    {
        for (std::size_t k = 0; k < KEYS.size(); ++k)
        {
            const bool bWritten = s == nSection && (k == nKey || k == nIntKey);
            if (!bWritten && after[s][k] != before[s][k])
                std::abort();
        }
    }
    return 0;
}
