#pragma once

#include "host/Types.h"

#include <atomic>
#include <functional>
#include <span>
#include <string_view>

// Downloads over HTTP (what the platform's internet session did for the notice text): only
// http and https addresses, redirects only to them, a 4xx or 5xx answer a failure.
namespace host
{

enum class HttpResult
{
    Complete, // the whole body went to the receiver
    Stopped,  // the receiver or the cancel flag stopped it
    Failed    // no connection, an error answer, a refused address or a broken transfer
};

constexpr u32 HTTP_CONNECT_TIMEOUT_SECONDS = 10;
constexpr u32 HTTP_TRANSFER_TIMEOUT_SECONDS = 60;

// The body's pieces as they arrive; the receiver answers false to stop.
using HttpBodyReceiver = std::function<bool(std::span<const u8> piece)>;

// Runs on the calling thread until the transfer ends; a set cancel flag stops it soon after.
[[nodiscard]] HttpResult HttpGet(std::string_view url, const HttpBodyReceiver& receiver,
                                 const std::atomic<bool>* pCancel);

} // namespace host
