#pragma once

#include "host/Types.h"

#include <string>
#include <string_view>

// Small helpers of the communication library that the rest of the program uses too.

// floor(log2 n) for n >= 2, else 0.
[[nodiscard]] int IntLog2(int n);

// 2^n for n >= 1, else 1.
[[nodiscard]] int IntPow2(int n);

// Copies in the manner of strncpy; n = -1 copies the whole text with its NUL. Nothing happens
// when either pointer is null.
void CopyString(char* pszDest, const char* pszSource, int n);

// Parts of a path that SplitPath puts together, in this order.
constexpr u32 PATH_PART_DRIVE = 0x1;
constexpr u32 PATH_PART_FOLDER = 0x2; // with its trailing separator
constexpr u32 PATH_PART_NAME = 0x4;
constexpr u32 PATH_PART_EXTENSION = 0x8; // with its dot
constexpr int MAX_SPLIT_PATH = 259;

// The concatenation of the parts of path (at most 259 characters are looked at) that the mask
// selects. '\\' and '/' both separate folders. Mask 3 gives the containing folder.
[[nodiscard]] std::string SplitPath(std::string_view path, u32 nParts);

enum class PathKind
{
    File,
    Folder
};

// True when the path exists and is of the kind asked for.
[[nodiscard]] bool PathExists(std::string_view path, PathKind eKind);

// The folder of the running program with a trailing separator.
void GetProgramFolder(std::string& out);

// Appends two lowercase hexadecimal digits per byte to out.
void BytesToHex(const u8* pBytes, u32 nBytes, std::string& out);

// Fills n bytes from the kernel's random source; false when it gives none.
[[nodiscard]] bool MakeRandomBytes(u8* pOut, u32 nBytes);

constexpr int UNIQUE_ID_DIGITS = 30;

// When the buffer holds the empty text, stores 30 lowercase hexadecimal digits of fresh random
// bytes and a NUL and returns 1; otherwise leaves it and returns 0.
int MakeUniqueId(char (&szBuffer)[32]);

// Splits text in place at '|' into at most maxFields field pointers and returns their number.
// When the limit is reached before the end, rest points behind that separator; else it is null.
// A null text gives 0.
int SplitPipeFields(char* pszText, char** ppFields, int nMaxFields, char** ppRest);
