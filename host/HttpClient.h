#pragma once

#include "host/Types.h"

#include <atomic>
#include <functional>
#include <span>
#include <string_view>

// Downloads over HTTP (what the platform's internet session did for the notice text): only
// http and https addresses, redirects only to them, a 4xx or 5xx answer a failure. Uploads of a
// file (what it did for replays) to an FTP or HTTP server.
namespace host
{

enum class HttpResult
{
    Complete, // the whole body went to the receiver, or the whole file to the server
    Stopped,  // the receiver or the cancel flag stopped it
    TooLarge, // the body passed its cap: what came before it went to the receiver
    Failed    // no connection, an error answer, a refused address, a broken transfer or time-out
};

constexpr u32 HTTP_CONNECT_TIMEOUT_SECONDS = 10;
constexpr u32 HTTP_TRANSFER_TIMEOUT_SECONDS = 60;
constexpr u32 UPLOAD_TRANSFER_TIMEOUT_SECONDS = 120;

// The body's pieces as they arrive; the receiver answers false to stop.
using HttpBodyReceiver = std::function<bool(std::span<const u8> piece)>;

// What a download may take: at most so many bytes of body, in at most so many seconds.
struct HttpLimits
{
    u64 nMaxBodyBytes = 0; // 0 takes no body
    u32 nTransferSeconds = HTTP_TRANSFER_TIMEOUT_SECONDS;
};

// Runs on the calling thread until the transfer ends; a set cancel flag stops it soon after.
[[nodiscard]] HttpResult HttpGet(std::string_view url, const HttpBodyReceiver& receiver,
                                 const HttpLimits& limits, const std::atomic<bool>* pCancel);

// Who opens the data connection of an FTP transfer.
enum class FtpMode
{
    Passive, // the client connects to the port the server names
    Active   // the server connects back to the client
};

struct UploadLogin
{
    std::string_view user;
    std::string_view password;
};

// Stores the local file (a path of this machine) at the address: STOR on ftp and ftps (TLS from
// the start), PUT on http and https; other schemes, redirects and a 4xx or 5xx answer fail. The
// login goes only over TLS (ftps, https); over ftp and http the transfer is anonymous, so a
// password never crosses the network in the clear. No retry. Runs on the calling thread; a set
// cancel flag stops it soon after.
[[nodiscard]] HttpResult UploadFile(std::string_view url, const std::string& localPath,
                                    const UploadLogin& login, FtpMode mode, const std::atomic<bool>* pCancel);

} // namespace host
