// Messages of 100 B, 4000 B and 64 KiB through the socket's sending side (record, filter with
// AES, frames with CRC-32, up to the socket's send) and receiving side (frame check, each frame
// deciphered into the delivered record), each timed side by side with raw EVP AES-128-ECB and
// ISA-L's CRC-32: "aes_ratio" to the cipher alone over the message's own bytes, "ratio" to the
// cipher and the checksum over them (the goals' anchor), "wire_ratio" to both over the bytes the
// protocol enciphers and checksums for it (headers, padding, one checksum per frame), which
// leaves only the socket's own handling in the difference. Path and anchors alternate batch by
// batch, so the ratios (anchor time / path time) hold on a loaded machine too.
#include "host/ByteReader.h"
#include "host/ByteWriter.h"
#include "host/Clock.h"
#include "host/Socket.h"
#include "platform/comm/AesHelper.h"
#include "platform/comm/CommMessages.h"
#include "platform/comm/CommSocket.h"
#include "platform/comm/Crc32.h"
#include "platform/comm/CryptKeys.h"
#include "platform/comm/MessageBuilder.h"
#include "platform/comm/MessageTarget.h"
#include "platform/comm/PacketFilter.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <immintrin.h>
#include <isa-l/crc.h>
#include <memory>
#include <openssl/evp.h>

namespace
{

constexpr u32 FRAGMENT = 4000;
constexpr u32 WAIT_MS = 2000;
// Bytes of messages per timed batch, so that the clock's own cost stays out of the figures.
constexpr std::size_t BATCH_BYTES = 256 * 1024;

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

// The socket with its writes going nowhere: the figures are the library's, not the kernel's.
class SinkSocket final : public CCommSocket
{
public:
    using CCommSocket::CCommSocket;
    u64 m_nSent = 0;

protected:
    std::size_t SendAll(std::span<const u8> buffer) override
    {
        m_nSent += buffer.size();
        return buffer.size();
    }
};

struct CipherContextFree
{
    void operator()(EVP_CIPHER_CTX* pContext) const { EVP_CIPHER_CTX_free(pContext); }
};

// EVP's own direction numbers.
enum class CipherDirection : int
{
    Decipher = 0,
    Encipher = 1
};

// ISA-L's AVX-512 folding returns with the vector registers' upper halves in use, which slows
// the cipher's legacy SSE code after it; its callers clear them.
[[gnu::target("avx")]] void ClearUpperHalves()
{
    _mm256_zeroupper();
}

std::size_t RoundUpToBlock(std::size_t nBytes)
{
    return (nBytes + AES_BLOCK_SIZE - 1) / AES_BLOCK_SIZE * AES_BLOCK_SIZE;
}

// An anchor: one EVP context made once, AES-128-ECB over nCipherBytes (whole blocks) and one
// ISA-L CRC-32 over each of the lengths (none: the cipher alone), all on the same bytes.
class RawAesCrc
{
public:
    RawAesCrc(const CryptKey& key, CipherDirection direction, std::size_t nCipherBytes,
              std::vector<std::size_t> crcLengths)
        : m_pContext(EVP_CIPHER_CTX_new()),
          m_input(std::max(nCipherBytes, crcLengths.empty() ? 0 : std::ranges::max(crcLengths)), 0x5A),
          m_output(nCipherBytes), m_nCipherBytes(static_cast<int>(nCipherBytes)),
          m_crcLengths(std::move(crcLengths))
    {
        (void)EVP_CipherInit_ex(m_pContext.get(), EVP_aes_128_ecb(), nullptr, key.data(), nullptr,
                                static_cast<int>(direction));
        EVP_CIPHER_CTX_set_padding(m_pContext.get(), 0);
    }

    void Run()
    {
        int nDone = 0;
        (void)EVP_CipherUpdate(m_pContext.get(), m_output.data(), &nDone, m_input.data(), m_nCipherBytes);
        for (const std::size_t nLength : m_crcLengths)
        {
            benchmark::DoNotOptimize(crc32_gzip_refl(0, m_input.data(), nLength));
            ClearUpperHalves();
        }
        benchmark::DoNotOptimize(m_output.data());
    }

private:
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> m_pContext;
    std::vector<u8> m_input;
    std::vector<u8> m_output;
    int m_nCipherBytes = 0;
    std::vector<std::size_t> m_crcLengths;
};

// The cipher alone over the message's own bytes.
RawAesCrc MakeCipherAnchor(const CryptKey& key, CipherDirection direction, std::size_t nBytes)
{
    return {key, direction, RoundUpToBlock(nBytes), {}};
}

// The goals' anchor: the cipher and the checksum over the message's own bytes.
RawAesCrc MakeMessageAnchor(const CryptKey& key, CipherDirection direction, std::size_t nBytes)
{
    return {key, direction, RoundUpToBlock(nBytes), {nBytes}};
}

// The cipher over the bytes the filter enciphers for the message (its record behind the
// compression header) and one checksum per frame that carries it: the work the protocol asks
// for, so that the ratio to it is what the socket's own handling costs.
RawAesCrc MakeWireAnchor(const CryptKey& key, CipherDirection direction, std::size_t nBytes)
{
    const std::size_t nPlain = sizeof(PacketFilterHeader) + sizeof(RequestHead) + 4 + nBytes;
    const std::size_t nStored = nPlain - nPlain % AES_BLOCK_SIZE + AES_BLOCK_SIZE;
    const std::size_t nFiltered = sizeof(PacketFilterHeader) + nStored;
    std::vector<std::size_t> frames;
    for (std::size_t nOffset = 0; nOffset < nFiltered; nOffset += FRAGMENT)
        frames.push_back(FRAME_DATA_OFFSET + std::min<std::size_t>(FRAGMENT, nFiltered - nOffset));
    return {key, direction, direction == CipherDirection::Encipher ? RoundUpToBlock(nPlain) : nStored,
            std::move(frames)};
}

// The three anchors of one direction, in the order of the counters.
struct Anchors
{
    Anchors(const CryptKey& key, CipherDirection direction, std::size_t nBytes)
        : cipher(MakeCipherAnchor(key, direction, nBytes)),
          message(MakeMessageAnchor(key, direction, nBytes)), wire(MakeWireAnchor(key, direction, nBytes))
    {
    }

    RawAesCrc cipher;
    RawAesCrc message;
    RawAesCrc wire;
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

// The frames a peer sends for one message.
std::vector<u8> EncodeMessage(const CryptKey& key, const RequestRecord& record, u32 nMessageId)
{
    CMessageBuilder builder;
    (void)builder.Encode(record, key.data(), 128, FILTER_AES, 0);
    const std::span<const u8> chunks = builder.Chunk(FRAGMENT);
    std::vector<u8> stream;
    host::ByteReader walk(chunks);
    host::ByteWriter writer(stream);
    for (u32 nFragment = 1; walk.GetRemaining() > 4; ++nFragment)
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
        header.nLastFragment = walk.GetRemaining() <= 4 ? 1 : 0;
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

// Runs the path and the anchors in alternating batches; the benchmark's time is the path's,
// and the counters give each per message and the anchors' time over the path's.
template <typename Path>
void RunBesideAnchors(benchmark::State& state, std::size_t nBytes, Path path, Anchors& anchors)
{
    const std::size_t nBatch = std::max<std::size_t>(1, BATCH_BYTES / nBytes);
    const double fTick = 1.0 / static_cast<double>(host::GetPerformanceFrequency());
    double fPathSeconds = 0;
    std::array<double, 3> anchorSeconds{};
    auto timeBatch = [&](auto step)
    {
        const i64 nStart = host::GetPerformanceCounter();
        for (std::size_t i = 0; i < nBatch; ++i)
            step();
        return static_cast<double>(host::GetPerformanceCounter() - nStart) * fTick;
    };
    RawAesCrc* const order[] = {&anchors.cipher, &anchors.message, &anchors.wire};
    for (auto _ : state)
    {
        const double fPath = timeBatch(path);
        for (std::size_t i = 0; i < anchorSeconds.size(); ++i)
            anchorSeconds[i] += timeBatch([&] { order[i]->Run(); });
        fPathSeconds += fPath;
        state.SetIterationTime(fPath);
    }
    const double fMessages = static_cast<double>(state.iterations()) * static_cast<double>(nBatch);
    state.SetItemsProcessed(static_cast<i64>(fMessages));
    state.SetBytesProcessed(static_cast<i64>(fMessages * static_cast<double>(nBytes)));
    state.counters["path_ns"] = fPathSeconds * 1e9 / fMessages;
    state.counters["aes_ns"] = anchorSeconds[0] * 1e9 / fMessages;
    state.counters["anchor_ns"] = anchorSeconds[1] * 1e9 / fMessages;
    const char* const ratios[] = {"aes_ratio", "ratio", "wire_ratio"};
    for (std::size_t i = 0; i < anchorSeconds.size(); ++i)
        state.counters[ratios[i]] = fPathSeconds > 0 ? anchorSeconds[i] / fPathSeconds : 0;
}

void BM_Send(benchmark::State& state)
{
    const auto nBytes = static_cast<std::size_t>(state.range(0));
    const CryptKey key = GetDefaultCryptKey(CryptKeyKind::Server);
    u16 nPort = 0;
    const host::SocketHandle hListen = host::ListenOnLoopback(nPort);
    CountingTarget owner;
    SinkSocket socket(key.data(), 128, FILTER_AES, 0, 1, FRAGMENT);
    if (hListen == host::INVALID_SOCKET_HANDLE ||
        !socket.Connect("127.0.0.1", nPort, 2, nullptr, &owner, GreetingMode::ClientSends, {}, 0))
    {
        state.SkipWithError("no loopback connection");
        host::CloseSocket(hListen);
        return;
    }
    const host::SocketHandle hPeer = host::AcceptSocket(hListen, WAIT_MS);
    const RequestRecord record = MakeRecord(nBytes);
    const MessageContext context;
    Anchors anchors(key, CipherDirection::Encipher, nBytes);
    bool bSent = true;
    RunBesideAnchors(
        state, nBytes,
        [&]
        {
            RequestRecord reply;
            u32 nNoReply = 0;
            bSent = socket.SendRequest(context, record, reply, nNoReply, 0, 0, 0, 0) && bSent;
        },
        anchors);
    if (!bSent)
        state.SkipWithError("a message was not sent");
    socket.Close();
    host::CloseSocket(hPeer);
    host::CloseSocket(hListen);
}

void BM_Receive(benchmark::State& state)
{
    const auto nBytes = static_cast<std::size_t>(state.range(0));
    const CryptKey key = GetDefaultCryptKey(CryptKeyKind::Server);
    const std::vector<u8> stream = EncodeMessage(key, MakeRecord(nBytes), 1);
    CountingTarget owner;
    CCommSocket socket(key.data(), 128, FILTER_AES, 0, 1, FRAGMENT);
    socket.SetOwner(nullptr, &owner);
    const auto pRecord = socket.AddConnection("", 0);
    Anchors anchors(key, CipherDirection::Decipher, nBytes);
    bool bRead = true;
    RunBesideAnchors(
        state, nBytes,
        [&]
        {
            // Stands for the bytes the socket's read puts into the buffer.
            pRecord->receiveBuffer.Append(stream);
            bRead = socket.ProcessReceiveBuffer(*pRecord) && bRead;
        },
        anchors);
    if (!bRead || owner.m_nDelivered != static_cast<u64>(state.items_processed()))
        state.SkipWithError("a message was not delivered");
}

// Our checksum beside ISA-L's on the same bytes, in alternating batches: the benchmark's time is
// ours, isal_ratio ISA-L's time over it. 240 bytes is a 100-byte message's frame, which our own
// short fold takes; 4056 a full one's, which goes to ISA-L.
void BM_Crc32(benchmark::State& state)
{
    const std::vector<u8> data(static_cast<std::size_t>(state.range(0)), 0x5A);
    const std::size_t nBatch = std::max<std::size_t>(1, BATCH_BYTES / data.size());
    const double fTick = 1.0 / static_cast<double>(host::GetPerformanceFrequency());
    auto timeBatch = [&](auto checksum)
    {
        const i64 nStart = host::GetPerformanceCounter();
        for (std::size_t i = 0; i < nBatch; ++i)
            benchmark::DoNotOptimize(checksum());
        return static_cast<double>(host::GetPerformanceCounter() - nStart) * fTick;
    };
    double fOurs = 0;
    double fIsal = 0;
    for (auto _ : state)
    {
        const double fBatch = timeBatch([&] { return ComputeCrc32(data.data(), data.size()); });
        fIsal += timeBatch(
            [&]
            {
                const u32 nCrc = crc32_gzip_refl(0, data.data(), data.size());
                ClearUpperHalves();
                return nCrc;
            });
        fOurs += fBatch;
        state.SetIterationTime(fBatch);
    }
    const double fChecksums = static_cast<double>(state.iterations()) * static_cast<double>(nBatch);
    state.SetBytesProcessed(static_cast<i64>(fChecksums * static_cast<double>(data.size())));
    state.counters["isal_ratio"] = fOurs > 0 ? fIsal / fOurs : 0;
}

// What the test peers do for every message they send: the stand-alone builder, kept from one
// message to the next, filters the record and cuts it into chunks; beside the cipher and the
// checksum on the same bytes, as the socket's sending is.
void BM_BuildMessage(benchmark::State& state)
{
    const auto nBytes = static_cast<std::size_t>(state.range(0));
    const CryptKey key = GetDefaultCryptKey(CryptKeyKind::Server);
    const RequestRecord record = MakeRecord(nBytes);
    CMessageBuilder builder;
    Anchors anchors(key, CipherDirection::Encipher, nBytes);
    bool bEncoded = true;
    RunBesideAnchors(
        state, nBytes,
        [&]
        {
            bEncoded = builder.Encode(record, key.data(), 128, FILTER_AES, 0) && bEncoded;
            benchmark::DoNotOptimize(builder.Chunk(FRAGMENT).data());
        },
        anchors);
    if (!bEncoded)
        state.SkipWithError("the filter refused the message");
}

BENCHMARK(BM_Send)->Arg(100)->Arg(4000)->Arg(65536)->UseManualTime();
BENCHMARK(BM_Receive)->Arg(100)->Arg(4000)->Arg(65536)->UseManualTime();
BENCHMARK(BM_Crc32)->Arg(240)->Arg(4056)->UseManualTime();
BENCHMARK(BM_BuildMessage)->Arg(65536)->UseManualTime();

} // namespace
