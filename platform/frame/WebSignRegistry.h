#pragma once

#include "host/SyncEvent.h"
#include "host/Types.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

// The web-sign requests sent to the hall. The UI thread registers one and waits for its answer;
// the communication thread, which owns the wait window the hall answers, writes the answer.
// A request stays registered until Clear, so that an answer after the wait has given up still
// finds it. The hall learns a request by its token, never by an address.
class CWebSignRegistry
{
public:
    static constexpr std::size_t MAX_SIGN_BYTES = 255;

    CWebSignRegistry() = default;
    CWebSignRegistry(const CWebSignRegistry&) = delete;
    CWebSignRegistry& operator=(const CWebSignRegistry&) = delete;

    // A new request with that id; answers its token (never 0).
    [[nodiscard]] u32 Add(u32 nRequestId);
    // The sign when the request was answered within nWaitMs with its own id; else empty.
    [[nodiscard]] std::string Wait(u32 nToken, u32 nWaitMs);
    // An answer: false when the token names no request. An answer with the request's id
    // gives it the sign (cut to 255 bytes); any answer ends the wait.
    bool Answer(u32 nToken, u32 nRequestId, std::string_view sign);
    void Clear();
    [[nodiscard]] std::size_t GetCount() const;

private:
    struct Request
    {
        u32 nRequestId = 0;
        host::SyncEvent answered{host::EventReset::Manual};
        std::string sign;
    };

    mutable std::mutex m_lock;
    std::map<u32, std::unique_ptr<Request>> m_requests;
    u32 m_nNextToken = 1;
};
