#pragma once

#include "host/Types.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// The two layouts of a replay file: the room layout of normal rooms and the match layout.
enum class ReplayLayout
{
    Room,
    Match
};

// Sizes and header offsets of a layout, for what the stream updates and checks.
struct ReplayLayoutInfo
{
    u32 nHeaderSize = 0;
    u32 nGameCodeOffset = 0;
    u32 nGameCodeSize = 0;
    u32 nTableSize = 0;
    u32 nPlayerSize = 0;
    u32 nPlayerCountOffset = 0; // inside the table record
    u32 nEventCountOffset = 0;
    u32 nLastEventTimeOffset = 0;
    u32 nFinalOffsetOffset = 0;
    u32 nBodyLengthOffset = 0;
    u32 nSaveDateOffset = 0;
    u32 nSaveTimeOffset = 0;
};

[[nodiscard]] const ReplayLayoutInfo& GetReplayLayoutInfo(ReplayLayout layout);

// What a header holds, in either layout (the game id only in the room layout, the room name and
// enter word 1 only in the match layout).
struct ReplayHeaderFields
{
    std::string gameCode;
    u32 nGameId = 0;
    i32 nVersionMajor = 0;
    i32 nVersionMinor = 0;
    u32 nEventCount = 0;
    u32 nLastEventTime = 0;
    i32 nFinalOffset = -1;
    u32 nBodyLength = 0;
    u32 nUserId = 0;
    u32 nChair = 0;
    u32 nStartDate = 0;
    u32 nStartTime = 0;
    u32 nSaveDate = 0;
    u32 nSaveTime = 0;
    std::string roomName;
    u32 nEnterField1 = 0;
};

enum class ReplayLoadResult
{
    Loaded,
    OtherGame, // another game's file, or the other layout
    Damaged    // short, inconsistent or not inflating to its stated length
};

// One recorded notification; the data is a view into the stream.
struct ReplayEvent
{
    u32 nTime = 0;
    u32 nCode = 0;
    std::span<const u8> data;
};

// The record stream of one layout: the header and the uncompressed body as one run of bytes, the
// offsets in the header counting from its start. A recording appends to it; Load fills it from a
// file only when every record, count and offset of the file lies inside the stream, so the
// reading operations need no further checks than the ones they make on their own offsets.
class CReplayStream
{
public:
    // A body longer than this is refused before anything is inflated.
    static constexpr u32 MAX_BODY_LENGTH = 64u * 1024 * 1024;

    explicit CReplayStream(ReplayLayout layout);

    [[nodiscard]] ReplayLayout GetLayout() const { return m_layout; }
    [[nodiscard]] const ReplayLayoutInfo& GetLayoutInfo() const { return GetReplayLayoutInfo(m_layout); }
    [[nodiscard]] bool IsEmpty() const { return m_bytes.empty(); }
    [[nodiscard]] std::span<const u8> GetBytes() const { return m_bytes; }
    void Clear() { m_bytes.clear(); }

    // Writing: the header with the fields known at the start (event count 0, no final block).
    void Start(const ReplayHeaderFields& fields);
    // The table and player records, as their writers laid them out.
    void Append(std::span<const u8> bytes);
    void AppendEvent(u32 nTime, u32 nCode, std::span<const u8> data);
    // An event-shaped block after the last event; the header learns its offset.
    void AppendFinal(std::span<const u8> block);
    // The save date and time and the body's length.
    void StampSave(u32 nDate, u32 nTime);
    // The header and the compressed body: the file's bytes; empty when zlib fails.
    [[nodiscard]] std::vector<u8> BuildFile() const;

    // Reading: replaces the stream with the file's, or leaves it empty when the file is refused.
    // The game code is compared before anything else of the file is trusted.
    [[nodiscard]] ReplayLoadResult Load(std::span<const u8> file, std::string_view gameCode);

    // The header's fields; defaults on an empty stream.
    [[nodiscard]] ReplayHeaderFields GetHeader() const;
    [[nodiscard]] u32 GetEventCount() const { return GetWord(GetLayoutInfo().nEventCountOffset); }
    [[nodiscard]] u32 GetLastEventTime() const { return GetWord(GetLayoutInfo().nLastEventTimeOffset); }
    [[nodiscard]] std::span<const u8> GetTableRecord() const;
    [[nodiscard]] u32 GetPlayerCount() const;
    // Empty when i is not below the table record's count.
    [[nodiscard]] std::span<const u8> GetPlayerRecord(u32 i) const;
    [[nodiscard]] u32 GetEventsOffset() const;
    // The block as an event record; empty when there is none.
    [[nodiscard]] std::span<const u8> GetFinalBlock() const;
    // The final block read as an event; false when there is none.
    [[nodiscard]] bool ReadFinalEvent(ReplayEvent& out) const;
    // The event record at the offset and the offset after it; false when it does not lie whole
    // in the stream.
    [[nodiscard]] bool ReadEvent(u32 nOffset, ReplayEvent& out, u32& nNextOffset) const;

private:
    [[nodiscard]] u32 GetWord(u32 nOffset) const;
    void SetWord(u32 nOffset, u32 nValue);
    // The loaded stream's records, counts and offsets against its length.
    [[nodiscard]] bool IsConsistent() const;

    ReplayLayout m_layout;
    std::vector<u8> m_bytes;
};

// An event block as AppendFinal and the player expect it: time, code, length, data.
[[nodiscard]] std::vector<u8> MakeReplayEventBlock(u32 nTime, u32 nCode, std::span<const u8> data);
