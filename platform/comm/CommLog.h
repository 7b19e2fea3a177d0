#pragma once

#include "host/Types.h"

// The communication library's daily log: one time-stamped line per call, appended to
// <prefix><yyyymmdd>.log beside the program. Any thread may log; each line is written whole.

// Bits of the log flag word that this code reads; the others are carried for the caller.
constexpr u32 COMMLOG_FLAG_CRLF = 0x8;
constexpr u32 COMMLOG_FLAG_FILE = 0x80000;
constexpr u32 COMMLOG_DEFAULT_FLAGS = 0x80008;
constexpr const char* COMMLOG_DEFAULT_PREFIX = "YRNLog";
constexpr int COMMLOG_MAX_PREFIX = 259;
constexpr int COMMLOG_LINE_BUFFER = 4096;

// A non-null prefix replaces the default (at most 259 characters kept); non-zero flags replace
// the flag word. Called once at start-up, before any thread logs.
void InitCommLog(const char* pszPrefix, u32 nFlags);

// Puts the settings back to their defaults; the application calls it at exit.
void FreeCommLog();

// printf-style; the formatted text is bounded to 4096 bytes.
void CommLog(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

// Writes one line: "yyyy/mm/dd  hh:mm:ss  " and the text, CR LF with flag 0x8, into the day's
// file with flag 0x80000. A file that cannot be opened is skipped silently.
void WriteCommLogLine(const char* pszText);
