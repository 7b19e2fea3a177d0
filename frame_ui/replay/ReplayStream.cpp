/*
 * Keeps a replay as one run of bytes, a header followed by the uncompressed body, and turns it
 * into file bytes and back. A recording calls Start, appends the table and player records, then
 * the events and at most one final block; StampSave comes last, before BuildFile compresses the
 * body. Load goes the other way and walks the whole result before accepting it. Counts and offsets
 * live in the header bytes rather than in members, so the writing calls patch them in place, at
 * positions taken from the layout's ReplayLayoutInfo.
 */
#include "frame_ui/replay/ReplayStream.h"

#include "engine/core/ZlibBuffer.h"
#include "frame_ui/replay/ReplayRecords.h"
#include "host/ByteReader.h"
#include "host/ByteWriter.h"
#include "platform/frame/GameResultRecords.h"
#include "platform/frame/RecordFields.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>

namespace
{

// The values are positional and all u32, so a swapped pair would still compile: their order must
// stay that of the fields in ReplayLayoutInfo. nPlayerCountOffset counts from the start of the
// table record, the other offsets from the start of the header.
template <typename Header>
constexpr ReplayLayoutInfo MakeLayoutInfo(u32 nTableSize, u32 nPlayerSize, u32 nPlayerCountOffset)
{
    return {sizeof(Header),
            offsetof(Header, szGameCode),
            sizeof(Header::szGameCode),
            nTableSize,
            nPlayerSize,
            nPlayerCountOffset,
            offsetof(Header, nEventCount),
            offsetof(Header, nLastEventTime),
            offsetof(Header, nFinalOffset),
            offsetof(Header, nBodyLength),
            offsetof(Header, nSaveDate),
            offsetof(Header, nSaveTime)};
}

constexpr ReplayLayoutInfo ROOM_LAYOUT = MakeLayoutInfo<ReplayHeader>(
    sizeof(ReplayTableRecord), sizeof(ReplayPlayerRecord), offsetof(ReplayTableRecord, nPlayerCount));
// Word 3 of the enter record is the count of the seats.
constexpr ReplayLayoutInfo MATCH_LAYOUT =
    MakeLayoutInfo<MatchReplayHeader>(sizeof(MatchReplayTableRecord), sizeof(MatchReplayPlayerRecord), 12);

// 16 bytes of text, three 4-byte words and 24 zeros put the room layout's event count at 52. A
// field moved or resized before it stops the build here instead of shifting the words the stream
// patches.
static_assert(ROOM_LAYOUT.nHeaderSize == 108 && ROOM_LAYOUT.nEventCountOffset == 52 &&
              ROOM_LAYOUT.nFinalOffsetOffset == 60 && ROOM_LAYOUT.nBodyLengthOffset == 64);
// The match header has no game id, so its event count lies 4 bytes earlier, at 48.
static_assert(MATCH_LAYOUT.nHeaderSize == 172 && MATCH_LAYOUT.nEventCountOffset == 48 &&
              MATCH_LAYOUT.nFinalOffsetOffset == 56 && MATCH_LAYOUT.nSaveTimeOffset == 148);

template <typename Header>
ReplayHeaderFields ToFields(const Header& header)
{
    ReplayHeaderFields fields;
    fields.gameCode = GetTextField(header.szGameCode);
    fields.nVersionMajor = header.nVersionMajor;
    fields.nVersionMinor = header.nVersionMinor;
    fields.nEventCount = header.nEventCount;
    fields.nLastEventTime = header.nLastEventTime;
    fields.nFinalOffset = header.nFinalOffset;
    fields.nBodyLength = header.nBodyLength;
    fields.nUserId = header.nUserId;
    fields.nChair = header.nChair;
    fields.nStartDate = header.nStartDate;
    fields.nStartTime = header.nStartTime;
    fields.nSaveDate = header.nSaveDate;
    fields.nSaveTime = header.nSaveTime;
    // This has to be decided at compile time, since neither header type has the members named in
    // the other branch. Fields the layout lacks keep their defaults.
    if constexpr (std::is_same_v<Header, ReplayHeader>)
        fields.nGameId = header.nGameId;
    else
    {
        fields.roomName = GetTextField(header.szRoomName);
        fields.nEnterField1 = header.nEnterField1;
    }
    return fields;
}

// The header fields that a recording knows at its start.
template <typename Header>
void FillStartFields(Header& header, const ReplayHeaderFields& fields)
{
    SetTextField(header.szMagic, REPLAY_MAGIC);
    SetTextField(header.szGameCode, fields.gameCode);
    header.nVersionMajor = fields.nVersionMajor;
    header.nVersionMinor = fields.nVersionMinor;
    header.nUserId = fields.nUserId;
    header.nChair = fields.nChair;
    header.nStartDate = fields.nStartDate;
    header.nStartTime = fields.nStartTime;
}

template <typename Header>
bool ReadHeaderFields(std::span<const u8> bytes, ReplayHeaderFields& out)
{
    host::ByteReader reader(bytes);
    Header header;
    if (!ReadReplayRecord(reader, header))
        return false;
    out = ToFields(header);
    return true;
}

bool ReadHeaderFields(ReplayLayout layout, std::span<const u8> bytes, ReplayHeaderFields& out)
{
    // Cleared first, so a header that is too short gives defaults and not what the caller had in
    // it.
    out = {};
    return layout == ReplayLayout::Room ? ReadHeaderFields<ReplayHeader>(bytes, out)
                                        : ReadHeaderFields<MatchReplayHeader>(bytes, out);
}

} // namespace

const ReplayLayoutInfo& GetReplayLayoutInfo(ReplayLayout layout)
{
    return layout == ReplayLayout::Room ? ROOM_LAYOUT : MATCH_LAYOUT;
}

CReplayStream::CReplayStream(ReplayLayout layout) : m_layout(layout) {}

void CReplayStream::Start(const ReplayHeaderFields& fields)
{
    // The writer appends to the vector, and the header has to begin at byte 0 because its offsets
    // count from there.
    m_bytes.clear();
    host::ByteWriter writer(m_bytes);
    if (m_layout == ReplayLayout::Room)
    {
        ReplayHeader header;
        FillStartFields(header, fields);
        header.nGameId = fields.nGameId;
        WriteReplayRecord(writer, header);
    }
    else
    {
        MatchReplayHeader header;
        FillStartFields(header, fields);
        SetTextField(header.szRoomName, fields.roomName);
        header.nEnterField1 = fields.nEnterField1;
        WriteReplayRecord(writer, header);
    }
}

// The bytes must not be a view into this stream, such as GetTableRecord returns. Growing the
// vector may move it, which also ends the life of views and event data handed out earlier.
void CReplayStream::Append(std::span<const u8> bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

// Needs a started stream, because SetWord does nothing where there is no header. For the third
// event the count word goes from 2 to 3 and the last time becomes nTime, with no check that times
// rise.
void CReplayStream::AppendEvent(u32 nTime, u32 nCode, std::span<const u8> data)
{
    const ReplayLayoutInfo& info = GetLayoutInfo();
    SetWord(info.nEventCountOffset, GetWord(info.nEventCountOffset) + 1);
    SetWord(info.nLastEventTimeOffset, nTime);
    Append(MakeReplayEventBlock(nTime, nCode, data));
}

void CReplayStream::AppendFinal(std::span<const u8> block)
{
    // Taken before the append, while the size is still the block's first byte. The event count
    // stays as it is, so a walk over the events stops ahead of this block. An event appended later
    // would make Load refuse the file.
    SetWord(GetLayoutInfo().nFinalOffsetOffset, static_cast<u32>(m_bytes.size()));
    Append(block);
}

void CReplayStream::StampSave(u32 nDate, u32 nTime)
{
    const ReplayLayoutInfo& info = GetLayoutInfo();
    SetWord(info.nSaveDateOffset, nDate);
    SetWord(info.nSaveTimeOffset, nTime);
    // Call this after the last append, as Load inflates the body to exactly this length. A room
    // stream of 1092 bytes stores 984. The minimum keeps the difference at 0 when the stream is
    // shorter than a header.
    SetWord(info.nBodyLengthOffset,
            static_cast<u32>(m_bytes.size() - std::min<std::size_t>(m_bytes.size(), info.nHeaderSize)));
}

std::vector<u8> CReplayStream::BuildFile() const
{
    const u32 nHeaderSize = GetLayoutInfo().nHeaderSize;
    if (m_bytes.size() < nHeaderSize)
        return {};
    const std::span<const u8> bytes(m_bytes);
    // The header stays uncompressed, so Load can read the game code and body length before
    // inflating. The final offset still counts in the uncompressed stream, not in the file.
    std::vector<u8> file(bytes.begin(), bytes.begin() + nHeaderSize);
    const std::vector<u8> body = engine::CompressBuffer(bytes.subspan(nHeaderSize));
    if (body.empty())
        return {};
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

ReplayLoadResult CReplayStream::Load(std::span<const u8> file, std::string_view gameCode)
{
    m_bytes.clear();
    const ReplayLayoutInfo& info = GetLayoutInfo();
    // The code first, also in a file too short for this layout's header (a file of the other
    // layout may be).
    host::ByteReader codeReader(file);
    std::string fileCode;
    // The code starts at byte 6 in the room layout and at byte 5 in the match layout, so a match
    // file read as a room file loses its first letter and counts as another game's. If the code
    // cannot be read, the header read below reports the damage.
    if (codeReader.Seek(info.nGameCodeOffset) && codeReader.ReadFixedText(info.nGameCodeSize, fileCode) &&
        fileCode != gameCode)
        return ReplayLoadResult::OtherGame;
    ReplayHeaderFields header;
    if (!ReadHeaderFields(m_layout, file, header))
        return ReplayLoadResult::Damaged;
    std::vector<u8> body;
    // The limit is tested first, so a huge stated length never reaches the inflater. The subspan
    // is valid because the header was read whole.
    if (header.nBodyLength > MAX_BODY_LENGTH ||
        !engine::InflateExactly(file.subspan(info.nHeaderSize), header.nBodyLength, body))
        return ReplayLoadResult::Damaged;
    m_bytes.assign(file.begin(), file.begin() + info.nHeaderSize);
    Append(body);
    // The walk works on m_bytes, so the stream is filled before it is checked and emptied again on
    // failure.
    if (!IsConsistent())
    {
        m_bytes.clear();
        return ReplayLoadResult::Damaged;
    }
    return ReplayLoadResult::Loaded;
}

bool CReplayStream::IsConsistent() const
{
    const ReplayLayoutInfo& info = GetLayoutInfo();
    // The seat limit also bounds the multiplication below and makes the capped GetEventsOffset
    // agree with the real count.
    if (m_bytes.size() < info.nHeaderSize + info.nTableSize || GetPlayerCount() > MAX_SEATS)
        return false;
    host::ByteReader reader(m_bytes);
    if (!reader.Seek(info.nHeaderSize + info.nTableSize) || !reader.Skip(GetPlayerCount() * info.nPlayerSize))
        return false;
    u32 nOffset = GetEventsOffset();
    const u32 nEventCount = GetEventCount();
    for (u32 i = 0; i < nEventCount; ++i)
    {
        ReplayEvent event;
        // nOffset goes in by value and comes back as the next event's start. Each event takes at
        // least 12 bytes, so an overstated count ends at the first one that does not fit.
        if (!ReadEvent(nOffset, event, nOffset))
            return false;
    }
    const i32 nFinal = static_cast<i32>(GetWord(info.nFinalOffsetOffset));
    if (nFinal == REPLAY_NO_FINAL_BLOCK)
        return true;
    ReplayEvent final;
    u32 nEnd = 0;
    // The block must start at or after the end of the last event and lie whole in the stream.
    // Negative offsets other than the no-block mark are refused.
    return nFinal >= 0 && static_cast<u32>(nFinal) >= nOffset &&
           ReadEvent(static_cast<u32>(nFinal), final, nEnd);
}

ReplayHeaderFields CReplayStream::GetHeader() const
{
    ReplayHeaderFields fields;
    (void)ReadHeaderFields(m_layout, m_bytes, fields);
    return fields;
}

std::span<const u8> CReplayStream::GetTableRecord() const
{
    const ReplayLayoutInfo& info = GetLayoutInfo();
    if (m_bytes.size() < info.nHeaderSize + info.nTableSize)
        return {};
    return std::span<const u8>(m_bytes).subspan(info.nHeaderSize, info.nTableSize);
}

u32 CReplayStream::GetPlayerCount() const
{
    const ReplayLayoutInfo& info = GetLayoutInfo();
    // For the room layout this is the word at 108 + 8 = 116, for the match layout at 172 + 12 =
    // 184.
    return GetTableRecord().empty() ? 0 : GetWord(info.nHeaderSize + info.nPlayerCountOffset);
}

std::span<const u8> CReplayStream::GetPlayerRecord(u32 i) const
{
    const ReplayLayoutInfo& info = GetLayoutInfo();
    if (i >= GetPlayerCount() || i >= MAX_SEATS)
        return {};
    const std::size_t nOffset = info.nHeaderSize + info.nTableSize + std::size_t{i} * info.nPlayerSize;
    if (m_bytes.size() < nOffset + info.nPlayerSize)
        return {};
    return std::span<const u8>(m_bytes).subspan(nOffset, info.nPlayerSize);
}

// With four seats the room layout gives 108 + 216 + 4 * 192 = 1092. The cap keeps a wild count
// from overflowing the product.
u32 CReplayStream::GetEventsOffset() const
{
    const ReplayLayoutInfo& info = GetLayoutInfo();
    return info.nHeaderSize + info.nTableSize + std::min<u32>(GetPlayerCount(), MAX_SEATS) * info.nPlayerSize;
}

std::span<const u8> CReplayStream::GetFinalBlock() const
{
    const i32 nFinal = static_cast<i32>(GetWord(GetLayoutInfo().nFinalOffsetOffset));
    ReplayEvent event;
    u32 nEnd = 0;
    // On an empty stream GetWord gives 0 rather than -1, and it is ReadEvent that fails then.
    if (nFinal < 0 || !ReadEvent(static_cast<u32>(nFinal), event, nEnd))
        return {};
    // The span includes the 12-byte head, so it has the shape AppendFinal takes.
    return std::span<const u8>(m_bytes).subspan(static_cast<u32>(nFinal), nEnd - static_cast<u32>(nFinal));
}

bool CReplayStream::ReadFinalEvent(ReplayEvent& out) const
{
    out = {};
    const i32 nFinal = static_cast<i32>(GetWord(GetLayoutInfo().nFinalOffsetOffset));
    u32 nEnd = 0;
    return nFinal >= 0 && !m_bytes.empty() && ReadEvent(static_cast<u32>(nFinal), out, nEnd);
}

bool CReplayStream::ReadEvent(u32 nOffset, ReplayEvent& out, u32& nNextOffset) const
{
    out = {};
    host::ByteReader reader(m_bytes);
    ReplayEventHead head;
    std::span<const u8> data;
    // The data is a view, not a copy, and lasts only until the stream changes. On failure
    // nNextOffset keeps its value.
    if (!reader.Seek(nOffset) || !ReadReplayRecord(reader, head) || !reader.ReadView(head.nLength, data))
        return false;
    out = {head.nTime, head.nCode, data};
    nNextOffset = static_cast<u32>(reader.GetOffset());
    return true;
}

u32 CReplayStream::GetWord(u32 nOffset) const
{
    host::ByteReader reader(m_bytes);
    u32 nWord = 0;
    // A word outside the stream reads as 0, which is why the counts of an empty stream are 0.
    if (!reader.Seek(nOffset) || !reader.ReadU32(nWord))
        return 0;
    return nWord;
}

void CReplayStream::SetWord(u32 nOffset, u32 nValue)
{
    if (nOffset + 4 > m_bytes.size())
        return;
    // Over a span the writer overwrites these four bytes in place; over the vector it would
    // append.
    host::ByteWriter writer(std::span<u8>(m_bytes).subspan(nOffset, 4));
    writer.WriteU32(nValue);
}

std::vector<u8> MakeReplayEventBlock(u32 nTime, u32 nCode, std::span<const u8> data)
{
    std::vector<u8> block;
    host::ByteWriter writer(block);
    // The length counts the data alone: 5 bytes of data make a block of 17.
    WriteReplayRecord(writer, ReplayEventHead{nTime, nCode, static_cast<u32>(data.size())});
    writer.WriteBytes(data);
    return block;
}
