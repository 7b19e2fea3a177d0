/*
 * Formats time-stamped lines and appends them to a file named after the prefix and the current
 * day. Both logging calls take the lock of one shared state and pass their text to
 * WriteLineLocked, which reads the clock once for the stamp and the file name. The settings calls
 * change that state under the same lock.
 */
#include "platform/comm/CommLog.h"

#include "host/Clock.h"
#include "host/Files.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <span>
#include <string>

namespace
{

// The log settings and the lock that makes formatting and appending one step per line.
struct CommLogState
{
    std::mutex lock;
    std::string prefix = COMMLOG_DEFAULT_PREFIX;
    u32 nFlags = COMMLOG_DEFAULT_FLAGS;
};

CommLogState& GetState()
{
    // Built on the first call, which the language makes safe between threads, so logging works
    // without InitCommLog.
    static CommLogState state;
    return state;
}

// Builds and writes one line; the caller holds the lock.
void WriteLineLocked(CommLogState& state, const char* pszText)
{
    const host::LocalTime now = host::GetLocalTime();
    char line[COMMLOG_LINE_BUFFER];
    int nLength = std::snprintf(line, sizeof line, "%04d/%02d/%02d  %02d:%02d:%02d  ", now.nYear, now.nMonth,
                                now.nDay, now.nHour, now.nMinute, now.nSecond);
    const bool bCrLf = (state.nFlags & COMMLOG_FLAG_CRLF) != 0;
    // The text is cut so that the line and its end still fit the line buffer.
    const int nRoom = static_cast<int>(sizeof line) - 1 - nLength - (bCrLf ? 2 : 0);
    // The stamp takes 22 characters, so with CR LF 4096 - 1 - 22 - 2 leaves 4071 for the text. A
    // null text gives a line with the stamp alone.
    const std::size_t nText = strnlen(pszText != nullptr ? pszText : "", static_cast<std::size_t>(nRoom));
    std::memcpy(line + nLength, pszText != nullptr ? pszText : "", nText);
    nLength += static_cast<int>(nText);
    if (bCrLf)
    {
        line[nLength++] = '\r';
        line[nLength++] = '\n';
    }
    if ((state.nFlags & COMMLOG_FLAG_FILE) == 0)
        return;
    // The longest name needs 259 + 8 + 4 characters and the closing zero, 272 of these 275 bytes.
    char name[COMMLOG_MAX_PREFIX + 16];
    std::snprintf(name, sizeof name, "%s%04d%02d%02d.log", state.prefix.c_str(), now.nYear, now.nMonth,
                  now.nDay);
    const std::span<const u8> bytes(reinterpret_cast<const u8*>(line), static_cast<std::size_t>(nLength));
    (void)host::AppendToFile(name, bytes);
}

} // namespace

void InitCommLog(const char* pszPrefix, u32 nFlags)
{
    CommLogState& state = GetState();
    const std::lock_guard guard(state.lock);
    if (pszPrefix != nullptr)
        state.prefix.assign(pszPrefix, strnlen(pszPrefix, COMMLOG_MAX_PREFIX));
    // Zero keeps the present flags, so this call cannot clear them all.
    if (nFlags != 0)
        state.nFlags = nFlags;
}

void FreeCommLog()
{
    CommLogState& state = GetState();
    const std::lock_guard guard(state.lock);
    // Nothing is torn down: a later line is still logged, under the default settings.
    state.prefix = COMMLOG_DEFAULT_PREFIX;
    state.nFlags = COMMLOG_DEFAULT_FLAGS;
}

void CommLog(const char* pszFormat, ...)
{
    if (pszFormat == nullptr)
        return;
    CommLogState& state = GetState();
    const std::lock_guard guard(state.lock);
    char text[COMMLOG_LINE_BUFFER];
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(text, sizeof text, pszFormat, args);
    va_end(args);
    // WriteCommLogLine would lock the same mutex again, which std::mutex does not allow.
    WriteLineLocked(state, text);
}

void WriteCommLogLine(const char* pszText)
{
    CommLogState& state = GetState();
    const std::lock_guard guard(state.lock);
    WriteLineLocked(state, pszText);
}
