// Messages through the sending side (record, filter with AES, chunks, frames with CRC-32) and
// back through the receiving side (frame check, reassembly, decompose, decode, record).
#include "host/ByteReader.h"
#include "host/ByteWriter.h"
#include "platform/comm/AesHelper.h"
#include "platform/comm/CommMessages.h"
#include "platform/comm/CommSocket.h"
#include "platform/comm/Crc32.h"
#include "platform/comm/CryptKeys.h"
#include "platform/comm/MessageTarget.h"
#include "platform/comm/PacketChunks.h"
#include "platform/comm/PacketFilter.h"

#include <benchmark/benchmark.h>
#include <cstring>

namespace
{

constexpr u32 FRAGMENT = 4000;

class CountingTarget final : public IMessageTarget
{
public:
    bool PostMessage(u32 nMessage, uintptr_t wParam, uintptr_t lParam, host::MessageRelease) override
    {
        if (nMessage == WM_COMM_DATA)
            (void)TakeCommData(wParam, lParam);
        ++m_nDelivered;
        return true;
    }
    u64 m_nDelivered = 0;
};

RequestRecord MakeRecord(std::size_t nBytes)
{
    RequestRecord record;
    record.head.nCode = 300100;
    record.pData = std::make_unique<u8[]>(nBytes);
    for (std::size_t i = 0; i < nBytes; ++i)
        record.pData[i] = static_cast<u8>(i * 7);
    record.nLength = static_cast<u32>(nBytes);
    return record;
}

// The frames a peer sends for one message, and how many there are.
std::vector<u8> EncodeMessage(const CryptKey& key, const RequestRecord& record, u32 nMessageId, u32& nFrames)
{
    std::vector<u8> message = BuildMessageBytes(record);
    CPacketFilter filter(key.data(), 128, FILTER_AES, 0);
    (void)filter.Process(message, FILTER_MODE_ENCODE);
    std::vector<u8> chunks;
    nFrames = ComposePacket(message, chunks, FRAGMENT);
    std::vector<u8> stream;
    stream.reserve(chunks.size() + nFrames * 56);
    host::ByteReader walk(chunks);
    host::ByteWriter writer(stream);
    for (u32 nFragment = 1; nFragment <= nFrames; ++nFragment)
    {
        u32 nChunk = 0;
        std::span<const u8> chunk;
        if (!walk.ReadU32(nChunk) || !walk.ReadView(nChunk, chunk))
            break;
        FrameHeader header;
        header.nKind = FRAME_KIND_MESSAGE;
        header.nSequence = nFragment;
        header.nMessageId = nMessageId;
        header.nFragment = nFragment;
        header.nLastFragment = nFragment == nFrames ? 1 : 0;
        const std::size_t nStart = stream.size();
        writer.WriteU32(nChunk + FRAME_OVERHEAD);
        writer.WriteRecord(header);
        writer.WriteU32(nChunk);
        writer.WriteBytes(chunk);
        const u32 nCrc = ComputeCrc32(stream.data() + nStart, stream.size() - nStart);
        host::ByteWriter crcWords(std::span<u8>(stream).subspan(nStart + FRAME_HAS_CRC_OFFSET));
        crcWords.WriteU32(1);
        crcWords.WriteU32(nCrc);
    }
    return stream;
}

void BM_EncodeFrames(benchmark::State& state)
{
    const CryptKey key = GetDefaultCryptKey(CryptKeyKind::Server);
    const RequestRecord record = MakeRecord(static_cast<std::size_t>(state.range(0)));
    u64 nFrames = 0;
    for (auto _ : state)
    {
        u32 nCount = 0;
        benchmark::DoNotOptimize(EncodeMessage(key, record, 1, nCount));
        nFrames += nCount;
    }
    state.SetItemsProcessed(static_cast<i64>(nFrames));
    state.SetBytesProcessed(static_cast<i64>(state.iterations()) * state.range(0));
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(nFrames), benchmark::Counter::kIsRate);
}

void BM_DecodeFrames(benchmark::State& state)
{
    const CryptKey key = GetDefaultCryptKey(CryptKeyKind::Server);
    u32 nFrames = 0;
    const std::vector<u8> stream =
        EncodeMessage(key, MakeRecord(static_cast<std::size_t>(state.range(0))), 1, nFrames);
    CountingTarget owner;
    CCommSocket socket(key.data(), 128, FILTER_AES, 0, 1, FRAGMENT);
    socket.SetOwner(nullptr, &owner);
    const auto pRecord = socket.AddConnection("", 0);
    for (auto _ : state)
    {
        pRecord->receiveBuffer.assign(stream.begin(), stream.end());
        benchmark::DoNotOptimize(socket.ProcessReceiveBuffer(*pRecord));
    }
    if (owner.m_nDelivered != static_cast<u64>(state.iterations()))
        state.SkipWithError("a message was not delivered");
    state.SetItemsProcessed(static_cast<i64>(state.iterations()) * nFrames);
    state.SetBytesProcessed(static_cast<i64>(state.iterations()) * state.range(0));
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * nFrames, benchmark::Counter::kIsRate);
}

void BM_Crc32(benchmark::State& state)
{
    const std::vector<u8> data(static_cast<std::size_t>(state.range(0)), 0x5A);
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeCrc32(data.data(), data.size()));
    state.SetBytesProcessed(static_cast<i64>(state.iterations()) * state.range(0));
}

BENCHMARK(BM_EncodeFrames)->Arg(100)->Arg(4000)->Arg(65536);
BENCHMARK(BM_DecodeFrames)->Arg(100)->Arg(4000)->Arg(65536);
BENCHMARK(BM_Crc32)->Arg(4056);

} // namespace
