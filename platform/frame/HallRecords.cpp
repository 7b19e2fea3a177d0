/*
 * Runs the hall's payloads through the packet filter's cipher, lists the record kinds that each
 * window's intake names, and logs why a window was not published. Both cipher directions share one
 * helper, which asks for the output size, fills a buffer of that size and cuts the result to whole
 * blocks.
 */
#include "platform/frame/HallRecords.h"

#include "platform/comm/AesHelper.h"
#include "platform/comm/CommLog.h"

namespace
{

// The packet filter's primitive, which adds a block of zeros after a whole last block; the
// hall's payloads end with their last block.
bool ProcessCopyData(std::span<const u8> in, std::vector<u8>& out, const CryptKey& key, u32 nDirection)
{
    out.clear();
    // Empty input succeeds with empty output and never reaches the cipher.
    if (in.empty())
        return true;
    const u32 nFlags = FILTER_AES | nDirection;
    // Set by the first call, which gets no data or buffer.
    u32 nFilterSize = 0;
    const CAesHelper aes;
    const u32 nBytes = static_cast<u32>(in.size());
    (void)aes.Process(key.data(), AES_KEY_BYTES * 8, nullptr, nBytes, nullptr, nFilterSize, nFlags);
    std::vector<u8> filtered(nFilterSize);
    if (aes.Process(key.data(), AES_KEY_BYTES * 8, in.data(), nBytes, filtered.data(), nFilterSize, nFlags) !=
        1)
        return false;
    // A 544-byte request leaves the filter with an extra block and is cut back to 544; 20 bytes
    // give 32.
    filtered.resize(GetCopyDataCipherSize(in.size()));
    out = std::move(filtered);
    return true;
}

} // namespace

bool EncipherCopyData(std::span<const u8> in, std::vector<u8>& out, const CryptKey& key)
{
    return ProcessCopyData(in, out, key, FILTER_ENCODE);
}

bool DecipherCopyData(std::span<const u8> in, std::vector<u8>& out, const CryptKey& key)
{
    return ProcessCopyData(in, out, key, FILTER_DECODE);
}

namespace
{

host::RemoteIntake IntakeOfKinds(std::vector<u32> kinds)
{
    return {{}, std::move(kinds), [](const std::string& line) { CommLog("%s", line.c_str()); }};
}

} // namespace

host::RemoteIntake GetMainWindowIntake()
{
    return IntakeOfKinds({COPYDATA_ENTER_DATA, COPYDATA_ONLOOKER_ENTERED, COPYDATA_PLAYER_LEFT,
                          COPYDATA_USER_DETAILS, COPYDATA_HALL_UNUSED});
}

host::RemoteIntake GetWaitWindowIntake()
{
    return IntakeOfKinds({COPYDATA_WEB_SIGN});
}

void LogUnpublishedWindow(std::string_view what)
{
    std::string reason = host::ExplainHallLinkFolder();
    if (reason.empty())
        reason = "no token or socket could be had";
    // A string_view need not end in a zero, so its length is passed along.
    CommLog("%.*s not published: %s", static_cast<int>(what.size()), what.data(), reason.c_str());
}
