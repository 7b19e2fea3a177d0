#include "host/Socket.h"
#include "platform/comm/AesHelper.h"
#include "platform/comm/CommSocket.h"
#include "platform/comm/CryptKeys.h"
#include "tests/peers/MessageQueueTarget.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WireWords.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zlib.h>

// What the server receives, byte for byte, read on a bare socket and undone here with the
// cipher and the checksum themselves rather than with the library's own filter.
namespace
{

// Reads exactly nBytes, or fewer when the time runs out.
std::vector<u8> ReadExactly(host::SocketHandle hSocket, std::size_t nBytes)
{
    std::vector<u8> bytes;
    std::vector<u8> piece(nBytes);
    while (bytes.size() < nBytes && host::WaitReadable(hSocket, CONDITION_WAIT_MS))
    {
        const long nRead = host::ReceiveBytes(hSocket, std::span<u8>(piece.data(), nBytes - bytes.size()));
        if (nRead <= 0)
            break;
        bytes.insert(bytes.end(), piece.begin(), piece.begin() + nRead);
    }
    return bytes;
}

// EVP's own direction numbers.
enum class EcbDirection : int
{
    Decipher = 0,
    Encipher = 1
};

std::vector<u8> RunEcb(const CryptKey& key, std::span<const u8> in, EcbDirection direction)
{
    std::vector<u8> out(in.size());
    EVP_CIPHER_CTX* pContext = EVP_CIPHER_CTX_new();
    int nDone = 0;
    EXPECT_EQ(EVP_CipherInit_ex(pContext, EVP_aes_128_ecb(), nullptr, key.data(), nullptr,
                                static_cast<int>(direction)),
              1);
    EVP_CIPHER_CTX_set_padding(pContext, 0);
    EXPECT_EQ(EVP_CipherUpdate(pContext, out.data(), &nDone, in.data(), static_cast<int>(in.size())), 1);
    EVP_CIPHER_CTX_free(pContext);
    return out;
}

std::vector<u8> DecipherEcb(const CryptKey& key, std::span<const u8> cipher)
{
    return RunEcb(key, cipher, EcbDirection::Decipher);
}

std::vector<u8> EncipherEcb(const CryptKey& key, std::span<const u8> plain)
{
    return RunEcb(key, plain, EcbDirection::Encipher);
}

void AppendWords(std::vector<u8>& bytes, std::initializer_list<u32> words)
{
    for (const u32 nWord : words)
        for (int nByte = 0; nByte < 4; ++nByte)
            bytes.push_back(static_cast<u8>(nWord >> (8 * nByte)));
}

// The frames of one request without a reply, laid out from the cipher and the checksum
// themselves: the message behind a plain compression header, enciphered block by block over
// zeros (a whole last block followed by a block of zeros), cut into frames of 4000 bytes.
std::vector<u8> ExpectedFrames(const CryptKey& key, u32 nCode, std::span<const u8> data, u32 nMessageId,
                               u32& nSequence)
{
    const auto nMessage = static_cast<u32>(28 + data.size());
    std::vector<u8> plain;
    AppendWords(plain, {0, nMessage, 0, 0, nMessage, 0, nCode, 0, 0, 0, 0, static_cast<u32>(data.size())});
    plain.insert(plain.end(), data.begin(), data.end());
    const auto nPlain = static_cast<u32>(plain.size());
    const u32 nCipher = nPlain - nPlain % 16 + 16;
    plain.resize((nPlain + 15) / 16 * 16, 0);
    std::vector<u8> cipher = EncipherEcb(key, plain);
    cipher.resize(nCipher, 0);
    std::vector<u8> filtered;
    AppendWords(filtered, {FILTER_AES, nPlain, 0, 0, nCipher});
    filtered.insert(filtered.end(), cipher.begin(), cipher.end());

    std::vector<u8> stream;
    u32 nFragment = 0;
    for (std::size_t nOffset = 0; nOffset < filtered.size(); nOffset += 4000)
    {
        const auto nPiece = static_cast<u32>(std::min<std::size_t>(4000, filtered.size() - nOffset));
        const u32 nLast = nOffset + nPiece == filtered.size() ? 1 : 0;
        std::vector<u8> frame;
        AppendWords(frame, {nPiece + 56, 1, ++nSequence, 0, 0, 0, 0, nMessageId, ++nFragment, nLast, 0, 0, 0,
                            0, nPiece});
        frame.insert(frame.end(), filtered.begin() + static_cast<std::ptrdiff_t>(nOffset),
                     filtered.begin() + static_cast<std::ptrdiff_t>(nOffset + nPiece));
        const auto nCrc = static_cast<u32>(crc32(0, frame.data(), static_cast<uInt>(frame.size())));
        SetWordAt(frame, FRAME_HAS_CRC_OFFSET, 1);
        SetWordAt(frame, FRAME_CRC_OFFSET, nCrc);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    return stream;
}

std::vector<u32> Words(std::span<const u8> bytes, std::size_t nWords)
{
    std::vector<u32> words;
    for (std::size_t i = 0; i < nWords; ++i)
        words.push_back(GetWordAt(bytes, 4 * i));
    return words;
}

// A socket connected to a bare peer of the test's own.
class CommSocketWireTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_hListen = host::ListenOnLoopback(m_nPort);
        ASSERT_NE(m_hListen, host::INVALID_SOCKET_HANDLE);
    }

    void TearDown() override
    {
        m_socket.Close();
        host::CloseSocket(m_hPeer);
        host::CloseSocket(m_hListen);
    }

    void Connect(std::span<const u8> greeting)
    {
        ASSERT_TRUE(m_socket.Connect("127.0.0.1", m_nPort, 2, nullptr, &m_owner, GreetingMode::ClientSends,
                                     greeting, 0));
        m_hPeer = host::AcceptSocket(m_hListen, CONDITION_WAIT_MS);
        ASSERT_NE(m_hPeer, host::INVALID_SOCKET_HANDLE);
    }

    const CryptKey m_key = GetDefaultCryptKey(CryptKeyKind::Server);
    MessageQueueTarget m_owner;
    CCommSocket m_socket{m_key.data(), 128, FILTER_AES, 0, 1, 4000};
    host::SocketHandle m_hListen = host::INVALID_SOCKET_HANDLE;
    host::SocketHandle m_hPeer = host::INVALID_SOCKET_HANDLE;

private:
    u16 m_nPort = 0;
};

TEST_F(CommSocketWireTest, GreetingThenOneFrameOfTheFilteredRequest)
{
    const u8 greeting[] = {'H', 'i', 0};
    ASSERT_NO_FATAL_FAILURE(Connect(greeting));

    EXPECT_EQ(ReadExactly(m_hPeer, 7), (std::vector<u8>{3, 0, 0, 0, 'H', 'i', 0}));

    RequestRecord request;
    request.head.nCode = 7;
    request.nLength = 3;
    request.pData = std::make_unique<u8[]>(3);
    request.pData[0] = 'a';
    request.pData[1] = 'b';
    request.pData[2] = 'c';
    MessageContext context;
    RequestRecord reply;
    u32 nNoReply = 0;
    ASSERT_TRUE(m_socket.SendRequest(context, request, reply, nNoReply, CONDITION_WAIT_MS, 0, 0, 0));

    // Message 24 + 4 + 3 = 31 bytes; behind the plain compression header 51; enciphered 64;
    // behind the cipher header 84 data bytes; L = 84 + 56.
    std::vector<u8> frame = ReadExactly(m_hPeer, 4 + 140);
    ASSERT_EQ(frame.size(), 144u);
    EXPECT_EQ(GetWordAt(frame, 0), 140u);
    const std::vector<u32> header = Words(std::span<const u8>(frame).subspan(4), 14);
    const u32 nCrc = header[3];
    EXPECT_EQ(header, (std::vector<u32>{1, 1, 1, nCrc, 0, 0, 1, 1, 1, 0, 0, 0, 0, 84}));
    SetWordAt(frame, FRAME_HAS_CRC_OFFSET, 0);
    SetWordAt(frame, FRAME_CRC_OFFSET, 0);
    EXPECT_EQ(crc32(0, frame.data(), static_cast<uInt>(frame.size())), nCrc);

    const std::span<const u8> data = std::span<const u8>(frame).subspan(60);
    EXPECT_EQ(Words(data, 5), (std::vector<u32>{FILTER_AES, 51, 0, 0, 64}));
    const std::vector<u8> plain = DecipherEcb(m_key, data.subspan(20));
    EXPECT_EQ(Words(plain, 5), (std::vector<u32>{0, 31, 0, 0, 31}));
    EXPECT_EQ(Words(std::span<const u8>(plain).subspan(20), 7), (std::vector<u32>{0, 7, 0, 0, 0, 0, 3}));
    EXPECT_EQ(std::vector<u8>(plain.begin() + 48, plain.begin() + 51), (std::vector<u8>{'a', 'b', 'c'}));
    // The ragged last block was filled with zeros before it was enciphered.
    EXPECT_EQ(std::vector<u8>(plain.begin() + 51, plain.end()), std::vector<u8>(13, 0));
}

TEST_F(CommSocketWireTest, MessagesOfEverySizeGoOutAsTheirFramesInOneStream)
{
    ASSERT_NO_FATAL_FAILURE(Connect({}));
    EXPECT_EQ(ReadExactly(m_hPeer, 4), std::vector<u8>(4, 0));

    // Large and small one after the other, so that what a message leaves behind is written
    // over; 3920 bytes fill whole blocks and end in a frame of 4 bytes, 17 and 9000 end ragged.
    u32 nSequence = 0;
    u32 nMessageId = 0;
    for (const std::size_t nBytes : {65536, 0, 3920, 4000, 17, 9000, 65535})
    {
        std::vector<u8> data(nBytes);
        for (std::size_t i = 0; i < nBytes; ++i)
            data[i] = static_cast<u8>(i * 31 + nBytes);
        RequestRecord request;
        request.head.nCode = 900 + static_cast<u32>(nBytes);
        if (nBytes > 0)
        {
            request.pData = std::make_unique<u8[]>(nBytes);
            std::copy(data.begin(), data.end(), request.pData.get());
            request.nLength = static_cast<u32>(nBytes);
        }
        const std::vector<u8> expected =
            ExpectedFrames(m_key, request.head.nCode, data, ++nMessageId, nSequence);
        MessageContext context;
        RequestRecord reply;
        u32 nNoReply = 0;
        ASSERT_TRUE(m_socket.SendRequest(context, request, reply, nNoReply, CONDITION_WAIT_MS, 0, 0, 0))
            << nBytes;
        EXPECT_EQ(ReadExactly(m_hPeer, expected.size()), expected) << nBytes;
    }
}

} // namespace
