#pragma once

#include "host/Clock.h"

#include <string>
#include <string_view>

namespace engine
{

// Appends one printf-style line (at most 1023 bytes of text) to the daily log
// Game<yyyymmdd>.log beside the program. A log that cannot be opened drops the line.
void EngineLog(const char* pFormat, ...) __attribute__((format(printf, 1, 2)));

// Creates GameRun.log beside the program anew with the line "GameCore Start".
void StartRunLog();

// Appends one printf-style line to GameRun.log.
void WriteRunLog(const char* pFormat, ...) __attribute__((format(printf, 1, 2)));

// The daily log's file name for a day, "Game%d%02d%02d.log".
[[nodiscard]] std::string GetDailyLogName(const host::LocalTime& time);

// One line of the daily log (six blanks between time and text) and of the run log (five).
[[nodiscard]] std::string FormatDailyLogLine(const host::LocalTime& time, std::string_view text);
[[nodiscard]] std::string FormatRunLogLine(const host::LocalTime& time, std::string_view text);

} // namespace engine
