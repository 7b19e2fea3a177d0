/*
 * Formats a message into a fixed buffer, puts a time stamp before it and appends the line to one
 * of two logs beside the program. The daily log changes its file name with the date, while the run
 * log keeps one name. StartRunLog replaces the run log, so it has to come before the WriteRunLog
 * calls whose lines should stay.
 */
#include "engine/core/EngineLog.h"

#include "engine/core/EngineFiles.h"
#include "host/Files.h"

#include <cstdarg>
#include <cstdio>
#include <span>

namespace engine
{

namespace
{

constexpr std::size_t LOG_TEXT_SIZE = 1024;
constexpr const char* RUN_LOG_NAME = "GameRun.log";

std::string FormatText(const char* pFormat, va_list arguments)
{
    char text[LOG_TEXT_SIZE] = {};
    // vsnprintf cuts longer text and still terminates it, so the buffer converts to a string at
    // any length.
    std::vsnprintf(text, sizeof text, pFormat, arguments);
    return text;
}

// pLineFormat must take exactly six integers, in the order year, month, day, hour, minute, second.
std::string FormatLine(const char* pLineFormat, const host::LocalTime& time, std::string_view text)
{
    char stamp[64] = {};
    std::snprintf(stamp, sizeof stamp, pLineFormat, time.nYear, time.nMonth, time.nDay, time.nHour,
                  time.nMinute, time.nSecond);
    std::string line = stamp;
    line.append(text);
    line.append("\r\n");
    return line;
}

std::span<const u8> AsBytes(const std::string& text)
{
    return {reinterpret_cast<const u8*>(text.data()), text.size()};
}

void AppendLine(const std::string& path, const std::string& line)
{
    // The result is discarded, so callers never learn of a lost line.
    static_cast<void>(host::AppendToFile(path, AsBytes(line)));
}

} // namespace

std::string GetDailyLogName(const host::LocalTime& time)
{
    char name[64] = {};
    // Zero padding keeps names equally long and sortable by day: month 3 and day 5 give "0305".
    std::snprintf(name, sizeof name, "Game%d%02d%02d.log", time.nYear, time.nMonth, time.nDay);
    return name;
}

std::string FormatDailyLogLine(const host::LocalTime& time, std::string_view text)
{
    return FormatLine("%02d/%02d/%02d     %02d:%02d:%02d      ", time, text);
}

std::string FormatRunLogLine(const host::LocalTime& time, std::string_view text)
{
    return FormatLine("%02d/%02d/%02d     %02d:%02d:%02d     ", time, text);
}

void EngineLog(const char* pFormat, ...)
{
    va_list arguments;
    va_start(arguments, pFormat);
    const std::string text = FormatText(pFormat, arguments);
    va_end(arguments);
    // One clock reading serves both the file name and the stamp, so a line written around midnight
    // lands in the file of its own day.
    const host::LocalTime now = host::GetLocalTime();
    AppendLine(MakeExePath(GetDailyLogName(now)), FormatDailyLogLine(now, text));
}

void StartRunLog()
{
    const std::string line = FormatRunLogLine(host::GetLocalTime(), "GameCore Start");
    static_cast<void>(host::WriteWholeFile(MakeExePath(RUN_LOG_NAME), AsBytes(line)));
}

void WriteRunLog(const char* pFormat, ...)
{
    va_list arguments;
    va_start(arguments, pFormat);
    const std::string text = FormatText(pFormat, arguments);
    va_end(arguments);
    AppendLine(MakeExePath(RUN_LOG_NAME), FormatRunLogLine(host::GetLocalTime(), text));
}

} // namespace engine
