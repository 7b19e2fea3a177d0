/*
 * Builds replay streams in memory, saves them as files and loads them back, checking sizes, word
 * offsets and refusals for both the Room and the Match layout. Recording starts a stream and
 * appends the table, the players and the events in that order; BuildFile then packs it, and Load
 * must give the same bytes again. For damaged input, FileOf compresses stream bytes that a test
 * has changed, so Load gets through decompression and meets the changed field itself. Offsets are
 * written out as numbers, so a shift in a record's size or field order shows up as a failed
 * expectation.
 */
#include "frame_ui/replay/ReplayStream.h"

#include "engine/core/ZlibBuffer.h"
#include "frame_ui/replay/ReplayRecords.h"
#include "host/ByteReader.h"
#include "host/ByteWriter.h"
#include "platform/frame/MatchRecords.h"
#include "platform/frame/PlayerRecords.h"
#include "platform/frame/RecordFields.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// Four characters fit with their terminator into both code fields: 10 bytes at offset 6 in the
// Room header, 11 bytes at offset 5 in the Match header.
constexpr const char* GAME_CODE = "vohq";
// Code of the first recorded event. Recording adds the event's index, so two events carry 211050
// and 211051 and can be told apart.
constexpr u32 EVENT_CODE = 211050;

// Copies with memcpy because a field may sit at an address not aligned for a u32. The word comes
// out in the machine's own byte order. There is no bounds check: nOffset + 4 must not exceed the
// span's size.
u32 WordAt(std::span<const u8> bytes, std::size_t nOffset)
{
    u32 nWord = 0;
    std::memcpy(&nWord, bytes.data() + nOffset, 4);
    return nWord;
}

// Overwrites four bytes in place and does not grow the vector, so the word must already lie inside
// it.
void PutWord(std::vector<u8>& bytes, std::size_t nOffset, u32 nWord)
{
    std::memcpy(bytes.data() + nOffset, &nWord, 4);
}

// Reads a fixed-size text field: strnlen stops at the first zero byte or after nSize bytes, so a
// field filled to its end needs no terminator. The whole field must lie inside the span.
std::string TextAt(std::span<const u8> bytes, std::size_t nOffset, std::size_t nSize)
{
    const auto* pText = reinterpret_cast<const char*>(bytes.data() + nOffset);
    return {pText, ::strnlen(pText, nSize)};
}

// Gives one record as bytes of its own. The overload of WriteReplayRecord is chosen by the
// record's type, and the vector starts empty, so its size afterwards is the size the record takes
// in the stream.
template <typename Record>
std::vector<u8> Written(const Record& record)
{
    std::vector<u8> bytes;
    host::ByteWriter writer(bytes);
    WriteReplayRecord(writer, record);
    return bytes;
}

// The values all differ, so a field written at another field's offset is caught by the word
// checks.
ReplayHeaderFields StartFields()
{
    ReplayHeaderFields fields;
    fields.gameCode = GAME_CODE;
    fields.nGameId = 41;
    fields.nVersionMajor = 3;
    fields.nVersionMinor = 7;
    fields.nUserId = 88;
    fields.nChair = 2;
    fields.nStartDate = 20240305;
    fields.nStartTime = 90705;
    fields.roomName = "比赛一号房";
    fields.nEnterField1 = 77;
    return fields;
}

// A recording of four players with the given number of 10-byte events.
CReplayStream Recording(ReplayLayout layout, u32 nEvents)
{
    CReplayStream stream(layout);
    stream.Start(StartFields());
    if (layout == ReplayLayout::Room)
    {
        ReplayTableRecord table;
        table.nRoomId = 5;
        table.nTableNo = 9;
        // Must equal the number of player records appended below, because the events begin where
        // the counted players end: 108 + 216 + 4 * 192 = 1092.
        table.nPlayerCount = 4;
        stream.Append(Written(table));
        for (u32 i = 0; i < 4; ++i)
        {
            ReplayPlayerRecord player;
            player.player.nUserId = 100 + i;
            player.player.nChair = i;
            stream.Append(Written(player));
        }
    }
    else
    {
        MatchReplayTableRecord table;
        // In the Match layout the player count is the fourth word, byte 12 of the table record.
        // The NineMatchPlayers case overwrites this same word.
        table.enterWords0[3] = 4;
        stream.Append(Written(table));
        for (u32 i = 0; i < 4; ++i)
        {
            MatchReplayPlayerRecord player;
            player.serverWords0[0] = 100 + i;
            stream.Append(Written(player));
        }
    }
    // Ten data bytes behind a 12-byte event head make 22 bytes per event. Times rise by 1000 from
    // 0, so the second of two events is at 1000.
    const std::vector<u8> data(10, 0x5A);
    for (u32 i = 0; i < nEvents; ++i)
        stream.AppendEvent(1000 * i, EVENT_CODE + i, data);
    return stream;
}

// The file of a stream whose bytes the test changed: the header as it stands, the body as
// compressed, the body length left as the header says unless the test changes it after.
std::vector<u8> FileOf(std::span<const u8> stream, u32 nHeaderSize)
{
    // Only the header stays uncompressed, so nHeaderSize must be that of the stream's own layout;
    // another value would split header and body at the wrong byte.
    std::vector<u8> file(stream.begin(), stream.begin() + nHeaderSize);
    const std::vector<u8> body = engine::CompressBuffer(stream.subspan(nHeaderSize));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

TEST(ReplayStreamTest, RoomRecordingRoundTripsWithTheLayoutsSizesAndOffsets)
{
    // The body is the table, the players and the events without the header: 216 + 4 * 192 = 984,
    // and 2 * 22 more for two events gives 1028. Adding the 108-byte header gives the offset where
    // the final block starts, 1092 or 1136.
    struct Case
    {
        u32 nEvents;
        u32 nBodyLength;
        u32 nFinalOffset;
    };
    for (const Case& test : {Case{0, 984, 1092}, Case{2, 1028, 1136}})
    {
        SCOPED_TRACE(test.nEvents);
        CReplayStream stream = Recording(ReplayLayout::Room, test.nEvents);
        EXPECT_EQ(stream.GetEventsOffset(), 108u + 216 + 4 * 192);
        const std::vector<u8> final = MakeReplayEventBlock(0, 211060, std::vector<u8>{1, 2, 3});
        // The final block goes behind the events but is not counted as one: the count at 52 stays
        // 0 or 2, while the body length at 64 grows by the block's size.
        stream.AppendFinal(final);
        stream.StampSave(20240306, 235959);
        // A span does not own its bytes, so it is taken after the last append and after the save
        // stamp.
        const std::span<const u8> bytes = stream.GetBytes();
        EXPECT_EQ(TextAt(bytes, 0, 6), "KvRep");
        EXPECT_EQ(bytes[5], 0);
        EXPECT_EQ(TextAt(bytes, 6, 10), GAME_CODE);
        EXPECT_EQ(WordAt(bytes, 16), 41u);
        EXPECT_EQ(WordAt(bytes, 20), 3u);
        EXPECT_EQ(WordAt(bytes, 24), 7u);
        EXPECT_EQ(WordAt(bytes, 52), test.nEvents);
        // Time of the last event: 1000 for events at 0 and 1000, and 0 when nothing was recorded.
        EXPECT_EQ(WordAt(bytes, 56), test.nEvents == 0 ? 0u : 1000u);
        EXPECT_EQ(WordAt(bytes, 60), test.nFinalOffset);
        EXPECT_EQ(WordAt(bytes, 64), test.nBodyLength + final.size());
        EXPECT_EQ(WordAt(bytes, 68), 88u);
        EXPECT_EQ(WordAt(bytes, 72), 2u);
        EXPECT_EQ(WordAt(bytes, 76), 20240305u);
        EXPECT_EQ(WordAt(bytes, 80), 90705u);
        EXPECT_EQ(WordAt(bytes, 84), 20240306u);
        EXPECT_EQ(WordAt(bytes, 88), 235959u);

        const std::vector<u8> file = stream.BuildFile();
        CReplayStream loaded(ReplayLayout::Room);
        ASSERT_EQ(loaded.Load(file, GAME_CODE), ReplayLoadResult::Loaded);
        EXPECT_TRUE(
            std::equal(bytes.begin(), bytes.end(), loaded.GetBytes().begin(), loaded.GetBytes().end()));
        EXPECT_EQ(loaded.GetPlayerCount(), 4u);
        EXPECT_EQ(WordAt(loaded.GetPlayerRecord(3), 0), 103u);
        // Four players have the indexes 0 to 3. The first index past them gives an empty span, not
        // the event bytes that follow.
        EXPECT_TRUE(loaded.GetPlayerRecord(4).empty());
        EXPECT_TRUE(std::equal(final.begin(), final.end(), loaded.GetFinalBlock().begin(),
                               loaded.GetFinalBlock().end()));
        // ReadEvent gets the same variable as the start and as the place for the next offset, so
        // the loop walks from event to event: 1092, 1114, 1136. With no events it stays at 1092,
        // which is then also where the final block starts.
        u32 nOffset = loaded.GetEventsOffset();
        for (u32 i = 0; i < test.nEvents; ++i)
        {
            ReplayEvent event;
            ASSERT_TRUE(loaded.ReadEvent(nOffset, event, nOffset));
            EXPECT_EQ(event.nTime, 1000 * i);
            EXPECT_EQ(event.nCode, EVENT_CODE + i);
            EXPECT_EQ(event.data.size(), 10u);
        }
        EXPECT_EQ(nOffset, test.nFinalOffset);
    }
}

TEST(ReplayStreamTest, MatchHeaderHasTheCodeRightAfterTheMagicAndEventsAfterItsRecords)
{
    CReplayStream stream = Recording(ReplayLayout::Match, 1);
    // 172 bytes of header, 252 of table and 4 * 180 of players make 1144.
    EXPECT_EQ(stream.GetEventsOffset(), 1144u);
    stream.StampSave(20240305, 90706);
    const std::span<const u8> bytes = stream.GetBytes();
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "KvRep");
    // The Match magic has no terminator: byte 5 is already the first letter of the game code,
    // where the Room layout has a zero.
    EXPECT_EQ(bytes[5], 'v');
    EXPECT_EQ(TextAt(bytes, 5, 11), GAME_CODE);
    EXPECT_EQ(WordAt(bytes, 16), 3u);
    EXPECT_EQ(WordAt(bytes, 48), 1u);
    // No final block was appended, so the offset word has all its bits set and reads as -1 when
    // taken as signed.
    EXPECT_EQ(static_cast<i32>(WordAt(bytes, 56)), -1);
    EXPECT_EQ(WordAt(bytes, 60), 252u + 4 * 180 + 22);
    EXPECT_EQ(WordAt(bytes, 64), 88u);
    EXPECT_EQ(TextAt(bytes, 72, 64), "比赛一号房");
    EXPECT_EQ(WordAt(bytes, 136), 20240305u);
    EXPECT_EQ(WordAt(bytes, 148), 90706u);
    EXPECT_EQ(WordAt(bytes, 152), 77u);

    CReplayStream loaded(ReplayLayout::Match);
    ASSERT_EQ(loaded.Load(stream.BuildFile(), GAME_CODE), ReplayLoadResult::Loaded);
    const ReplayHeaderFields header = loaded.GetHeader();
    EXPECT_EQ(header.roomName, "比赛一号房");
    EXPECT_EQ(header.nEnterField1, 77u);
    EXPECT_EQ(header.nUserId, 88u);
    ReplayEvent event;
    u32 nNext = 0;
    ASSERT_TRUE(loaded.ReadEvent(1144, event, nNext));
    EXPECT_EQ(event.nCode, EVENT_CODE);
}

TEST(ReplayStreamTest, RecordsCarryTheApplicationsFieldsAtTheirOffsets)
{
    PlayerRecord player;
    // The bytes repeat 1 to 7, so none of them is zero and a target word left unfilled cannot
    // match. As the period is seven, neighbouring words differ as well, which catches a field
    // copied from four bytes too early or too late.
    std::vector<u8> playerBytes(sizeof(PlayerRecord));
    for (std::size_t i = 0; i < playerBytes.size(); ++i)
        playerBytes[i] = static_cast<u8>(i % 7 + 1);
    std::memcpy(&player, playerBytes.data(), sizeof(player));
    SetTextField(player.szNickname, "张三");
    const std::vector<u8> compact = Written(MakeReplayPlayerRecord(player));
    ASSERT_EQ(compact.size(), 192u);
    const std::span<const u8> source = RecordBytes(player);
    // nTarget is an offset in the written record, nSource one in the full record. The first three
    // words keep their place; after that fields move, such as the word at 144 that goes to 12.
    struct Word
    {
        std::size_t nTarget;
        std::size_t nSource;
    };
    for (const Word& word : {Word{0, 0}, Word{4, 4}, Word{8, 8}, Word{12, 144}, Word{16, 68}, Word{20, 72},
                             Word{24, 76}, Word{76, 80}, Word{80, 84}, Word{100, 104}, Word{104, 112},
                             Word{108, 120}, Word{112, 124}, Word{116, 128}, Word{120, 132}, Word{124, 136}})
        EXPECT_EQ(WordAt(compact, word.nTarget), WordAt(source, word.nSource)) << word.nTarget;
    EXPECT_EQ(TextAt(compact, 28, 32), "张三");
    // The last 64 of the 192 bytes are all zero, although the source record was filled without
    // zeros.
    EXPECT_EQ(std::count(compact.begin() + 128, compact.end(), 0), 64);

    ServerPlayerRecord server;
    std::vector<u8> serverBytes(sizeof(ServerPlayerRecord));
    // The first byte of each word is its index plus one, so a value tells where it came from: the
    // word at 264 starts with 264 / 4 + 1 = 67.
    for (std::size_t i = 0; i < serverBytes.size(); i += 4)
        serverBytes[i] = static_cast<u8>(i / 4 + 1);
    std::memcpy(&server, serverBytes.data(), sizeof(server));
    SetTextField(server.szNickname, "李四");
    SetTextField(server.szMark, "m");
    const std::vector<u8> matchPlayer = Written(MakeMatchReplayPlayerRecord(server));
    ASSERT_EQ(matchPlayer.size(), 180u);
    for (const Word& word : {Word{0, 0}, Word{16, 16}, Word{68, 96}, Word{72, 100}, Word{76, 264},
                             Word{84, 184}, Word{112, 212}})
        EXPECT_EQ(WordAt(matchPlayer, word.nTarget), WordAt(serverBytes, word.nSource)) << word.nTarget;
    EXPECT_EQ(WordAt(matchPlayer, 80), 0u);
    EXPECT_EQ(TextAt(matchPlayer, 20, 32), "李四");
    EXPECT_EQ(TextAt(matchPlayer, 52, 16), "m");

    // The way back: the restored record starts from its defaults and takes over just what the
    // match record carries. The word at 104, filled with 27 in the source bytes, therefore stays
    // 0.
    ServerPlayerRecord restored;
    host::ByteReader reader(matchPlayer);
    MatchReplayPlayerRecord read;
    ASSERT_TRUE(ReadReplayRecord(reader, read));
    ApplyMatchReplayPlayerRecord(restored, read);
    EXPECT_EQ(WordAt(RecordBytes(restored), 264), WordAt(serverBytes, 264));
    EXPECT_EQ(WordAt(RecordBytes(restored), 212), WordAt(serverBytes, 212));
    EXPECT_EQ(WordAt(RecordBytes(restored), 104), 0u); // not carried

    EnterRecord enter;
    // The first 36 words are numbered from 1 to 36, with two texts behind them at 144 and 160. In
    // the table record number 4 lands at offset 12, number 30 at 16 and number 36 at 40.
    std::vector<u8> enterBytes(sizeof(EnterRecord), 0);
    for (std::size_t i = 0; i < 36; ++i)
        enterBytes[4 * i] = static_cast<u8>(i + 1);
    // Two characters of two bytes each. The rest of the field is already zero, which ends the
    // text.
    std::memcpy(enterBytes.data() + 144, "东区", 4);
    std::memcpy(enterBytes.data() + 160, "north", 5);
    std::memcpy(&enter, enterBytes.data(), sizeof(enter));
    const std::vector<u8> matchTable = Written(MakeMatchReplayTableRecord(enter));
    ASSERT_EQ(matchTable.size(), 252u);
    EXPECT_EQ(WordAt(matchTable, 12), 4u);
    EXPECT_EQ(WordAt(matchTable, 16), 30u);
    EXPECT_EQ(WordAt(matchTable, 40), 36u);
    EXPECT_EQ(TextAt(matchTable, 44, 16), "东区");
    EXPECT_EQ(TextAt(matchTable, 60, 16), "north");
    EnterRecord back;
    host::ByteReader tableReader(matchTable);
    MatchReplayTableRecord table;
    ASSERT_TRUE(ReadReplayRecord(tableReader, table));
    ApplyMatchReplayTableRecord(back, table);
    EXPECT_EQ(back.nReplayUpload, enter.nReplayUpload);
    EXPECT_EQ(TextAt(RecordBytes(back), 160, 16), "north");

    // The state words are not stored in the order of their numbers: 8 and 11 lie at 28 and 32, 10
    // and 9 at 56 and 60. Each gets its own number as its value, so a swap is seen.
    ReplayTableRecord roomTable;
    roomTable.nStateWord8 = 8;
    roomTable.nStateWord11 = 11;
    roomTable.nStateWord10 = 10;
    roomTable.nStateWord9 = 9;
    roomTable.nRoomConfig = 64;
    roomTable.nSilverRoom = 1;
    const std::vector<u8> tableBytes = Written(roomTable);
    ASSERT_EQ(tableBytes.size(), 216u);
    // Here nSource is the expected value itself, not an offset into a source record.
    for (const Word& word : {Word{20, 1}, Word{28, 8}, Word{32, 11}, Word{56, 10}, Word{60, 9}, Word{64, 64}})
        EXPECT_EQ(WordAt(tableBytes, word.nTarget), word.nSource) << word.nTarget;
}

TEST(ReplayStreamTest, ShortRecordsAreNotReadPastTheirEnd)
{
    // One byte short of the 108-byte header. The user id at 68 would lie within these bytes, yet
    // the failed read must leave the header at its defaults.
    const std::vector<u8> bytes(107, 1);
    host::ByteReader reader(bytes);
    ReplayHeader header;
    EXPECT_FALSE(ReadReplayRecord(reader, header));
    EXPECT_EQ(header.nFinalOffset, REPLAY_NO_FINAL_BLOCK);
    EXPECT_EQ(header.nUserId, 0u);
}

// One way to spoil a good recording of two events, with the result Load must give. A function set
// to nullptr tests as false, so a case fills in just the step it needs.
struct Refusal
{
    // Becomes the end of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
    ReplayLayout layout;
    // Changes the uncompressed stream before it is compressed, or leaves it.
    std::function<void(std::vector<u8>&)> changeStream;
    // Changes the file after it was built, or leaves it.
    std::function<void(std::vector<u8>&)> changeFile;
    ReplayLoadResult result;
};

class ReplayStreamRefusalTest : public testing::TestWithParam<Refusal>
{
};

TEST_P(ReplayStreamRefusalTest, RefusedFilesLeaveNothingLoaded)
{
    const Refusal& test = GetParam();
    const CReplayStream recording = Recording(test.layout, 2);
    CReplayStream saved = recording;
    saved.StampSave(20240305, 90705);
    std::vector<u8> stream(saved.GetBytes().begin(), saved.GetBytes().end());
    // EventPastTheEnd raises the data length of the event at 1114 from 10 to 11, so it would end
    // at 1114 + 12 + 11 = 1137, one byte past the stream. PlayersPastTheEnd asks for 108 + 216 + 6
    // * 192 = 1476 bytes where 1136 exist.
    if (test.changeStream)
        test.changeStream(stream);
    std::vector<u8> file = FileOf(stream, saved.GetLayoutInfo().nHeaderSize);
    // These changes hit the stored header or the compressed bytes. InflatesShort, for one, states
    // a body one byte longer than the one that comes out.
    if (test.changeFile)
        test.changeFile(file);

    CReplayStream loaded(test.layout);
    // A good file is loaded first, so the checks below prove that a refusal also clears what an
    // earlier Load had left.
    ASSERT_EQ(loaded.Load(saved.BuildFile(), GAME_CODE), ReplayLoadResult::Loaded);
    EXPECT_EQ(loaded.Load(file, GAME_CODE), test.result);
    EXPECT_TRUE(loaded.IsEmpty());
    EXPECT_EQ(loaded.GetEventCount(), 0u);
    EXPECT_TRUE(loaded.GetTableRecord().empty());
    EXPECT_TRUE(loaded.GetFinalBlock().empty());
}

// The room recording with two events: players end at 1092, events at 1092 and 1114, end 1136.
const Refusal REFUSALS[] = {
    {"OtherGameCode", ReplayLayout::Room, nullptr, [](std::vector<u8>& file) { file[6] = 'X'; },
     ReplayLoadResult::OtherGame},
    {"ShortHeader", ReplayLayout::Room, nullptr, [](std::vector<u8>& file) { file.resize(107); },
     ReplayLoadResult::Damaged},
    {"BodyOverTheCap", ReplayLayout::Room, nullptr,
     [](std::vector<u8>& file) { PutWord(file, 64, CReplayStream::MAX_BODY_LENGTH + 1); },
     ReplayLoadResult::Damaged},
    {"InflatesShort", ReplayLayout::Room, nullptr,
     [](std::vector<u8>& file) { PutWord(file, 64, WordAt(file, 64) + 1); }, ReplayLoadResult::Damaged},
    {"InflatesLong", ReplayLayout::Room, nullptr,
     [](std::vector<u8>& file) { PutWord(file, 64, WordAt(file, 64) - 1); }, ReplayLoadResult::Damaged},
    {"CompressedBodyCut", ReplayLayout::Room, nullptr,
     [](std::vector<u8>& file) { file.resize(file.size() - 5); }, ReplayLoadResult::Damaged},
    {"NoBody", ReplayLayout::Match, nullptr, [](std::vector<u8>& file) { file.resize(172); },
     ReplayLoadResult::Damaged},
    {"EventPastTheEnd", ReplayLayout::Room, [](std::vector<u8>& stream) { PutWord(stream, 1114 + 8, 11); },
     nullptr, ReplayLoadResult::Damaged},
    {"CountBeyondTheEvents", ReplayLayout::Room, [](std::vector<u8>& stream) { PutWord(stream, 52, 3); },
     nullptr, ReplayLoadResult::Damaged},
    {"FinalOffsetOutside", ReplayLayout::Room, [](std::vector<u8>& stream) { PutWord(stream, 60, 1136); },
     nullptr, ReplayLoadResult::Damaged},
    {"FinalOffsetAmongTheEvents", ReplayLayout::Room,
     [](std::vector<u8>& stream) { PutWord(stream, 60, 1092); }, nullptr, ReplayLoadResult::Damaged},
    {"NinePlayers", ReplayLayout::Room, [](std::vector<u8>& stream) { PutWord(stream, 108 + 8, 9); }, nullptr,
     ReplayLoadResult::Damaged},
    {"NineMatchPlayers", ReplayLayout::Match, [](std::vector<u8>& stream) { PutWord(stream, 172 + 12, 9); },
     nullptr, ReplayLoadResult::Damaged},
    {"PlayersPastTheEnd", ReplayLayout::Room, [](std::vector<u8>& stream) { PutWord(stream, 108 + 8, 6); },
     nullptr, ReplayLoadResult::Damaged},
};

INSTANTIATE_TEST_SUITE_P(Files, ReplayStreamRefusalTest, testing::ValuesIn(REFUSALS),
                         [](const testing::TestParamInfo<Refusal>& info)
                         { return std::string(info.param.name); });

TEST(ReplayStreamTest, EachReaderRefusesTheOtherLayout)
{
    CReplayStream room = Recording(ReplayLayout::Room, 1);
    room.StampSave(1, 1);
    CReplayStream match = Recording(ReplayLayout::Match, 1);
    match.StampSave(1, 1);
    CReplayStream roomReader(ReplayLayout::Room);
    CReplayStream matchReader(ReplayLayout::Match);
    // The code starts at 6 in one layout and at 5 in the other, so each reader finds other bytes
    // in its code field and answers OtherGame, not Damaged.
    EXPECT_EQ(roomReader.Load(match.BuildFile(), GAME_CODE), ReplayLoadResult::OtherGame);
    EXPECT_EQ(matchReader.Load(room.BuildFile(), GAME_CODE), ReplayLoadResult::OtherGame);
    EXPECT_TRUE(roomReader.IsEmpty());
    EXPECT_TRUE(matchReader.IsEmpty());
}

TEST(ReplayStreamTest, InflateExactlyTakesOnlyAStreamOfTheStatedLength)
{
    const std::vector<u8> data(200000, 7);
    const std::vector<u8> packed = engine::CompressBuffer(data);
    std::vector<u8> out;
    ASSERT_TRUE(engine::InflateExactly(packed, data.size(), out));
    EXPECT_EQ(out, data);
    // One byte too few must fail as well as one too many, and a failure leaves the output empty
    // even though the call before had filled it.
    EXPECT_FALSE(engine::InflateExactly(packed, data.size() - 1, out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(engine::InflateExactly(packed, data.size() + 1, out));
    EXPECT_FALSE(engine::InflateExactly(std::span(packed).first(packed.size() / 2), data.size(), out));
    // No input at all is not a compressed stream, so it fails even for a stated length of 0.
    // Compressing nothing still yields a stream, and that one is accepted below.
    EXPECT_FALSE(engine::InflateExactly({}, 0, out));
    const std::vector<u8> empty = engine::CompressBuffer({});
    EXPECT_TRUE(engine::InflateExactly(empty, 0, out));
}

} // namespace
