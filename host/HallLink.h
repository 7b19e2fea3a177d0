#pragma once

#include "host/Messages.h"
#include "host/Types.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

// Messages and copy-data records between this process and another one (the hall). A handle
// another process may address is published under a token, pid << 8 | n, as a Unix-domain
// socket hwnd-<token> in the user's link folder. Every record names its sender in wParam (a
// token, or 0); a record whose named sender is not the process at the other end of the socket
// is refused, so that a token cannot be claimed by another program. A handle takes from other
// processes only what it says it takes: the words of a post are numbers, never addresses, and
// copy data arrives as a block of bytes.
namespace host
{

using RemoteToken = u32; // 0 = none

// How long the receiver waits for a record's bytes once the sender has connected.
constexpr u32 HALL_LINK_RECORD_WAIT_MS = 2000;
// So many records of one sending process may wait for the receiver's thread; what comes over
// that is refused, so that a flood neither grows without end nor holds the receiver's thread.
constexpr std::size_t HALL_LINK_MAX_QUEUED_PER_SENDER = 32;

// ${XDG_RUNTIME_DIR}/lanvoro, or /tmp/lanvoro-<uid> without a runtime folder: made with mode
// 0700 when missing. Empty when it cannot be had safely (not a folder of this user's, or open
// to others and not made private).
[[nodiscard]] std::string GetHallLinkFolder();
// Why GetHallLinkFolder gives none, for the player: the folder, its owner and what to do about
// it; empty when it gives one.
[[nodiscard]] std::string ExplainHallLinkFolder();

// The process that publishes a token.
[[nodiscard]] constexpr i32 GetTokenProcess(RemoteToken token)
{
    return static_cast<i32>(token >> 8);
}

// What another process may hand a published handle; anything else is refused, and written to
// the log once per sending process.
struct RemoteIntake
{
    std::vector<u32> posts;                           // message numbers that may be posted
    std::vector<u32> copyKinds;                       // copy-data kinds that may be sent
    std::function<void(const std::string& line)> log; // called on the link's own thread; may be empty
};

// A local handle that other processes may address. Records for it arrive on its owner thread's
// queue: the posts it takes, their words as numbers, and copy data as WM_COPYDATA (wParam the
// sender's token, lParam a CopyDataRecord that lives while the message is handled). A record is
// read whole and its sender let go before it waits for the owner. Made on the handle's owner
// thread; it withdraws the token when it goes.
class PublishedHandle
{
public:
    // Null when the handle is not the calling thread's, no token is free or no socket can be had.
    [[nodiscard]] static std::unique_ptr<PublishedHandle> Publish(MessageHandle hLocal, RemoteIntake intake);
    ~PublishedHandle();
    PublishedHandle(const PublishedHandle&) = delete;
    PublishedHandle& operator=(const PublishedHandle&) = delete;

    [[nodiscard]] RemoteToken GetToken() const;
    [[nodiscard]] MessageHandle GetHandle() const;

    struct State;

private:
    explicit PublishedHandle(std::unique_ptr<State> pState);
    std::unique_ptr<State> m_pState;
};

// The token under which a local handle is published; 0 when it is not.
[[nodiscard]] RemoteToken FindPublishedToken(MessageHandle hLocal);

// True when the token's socket is there and its process is the one the token names, or when
// its listener is too busy to say (a full backlog is not a receiver that went).
[[nodiscard]] bool IsRemoteWindow(RemoteToken token);
// Queues the message on the token's owner thread, trying again while it is busy; false when it
// could not be handed over.
bool PostRemoteMessage(RemoteToken token, u32 message, u32 wParam, u32 lParam);
// Hands WM_COPYDATA with the kind and the bytes to the token's owner and waits up to
// nTimeoutMs until it has taken them into its queue (not until it has handled them); false on
// time-out, a refused record or an unknown token. A sender waiting this way does its
// blocked-wait work meanwhile.
[[nodiscard]] bool SendRemoteCopyData(RemoteToken token, u32 wParam, u32 kind, std::span<const u8> data,
                                      u32 nTimeoutMs);

} // namespace host
