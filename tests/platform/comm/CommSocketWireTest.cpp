#include "host/Socket.h"
#include "platform/comm/AesHelper.h"
#include "platform/comm/CommSocket.h"
#include "platform/comm/CryptKeys.h"
#include "tests/peers/MessageQueueTarget.h"
#include "tests/support/WireWords.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zlib.h>

// What the server receives, byte for byte, read on a bare socket and undone here with the
// cipher and the checksum themselves rather than with the library's own filter.
namespace
{

constexpr u32 WAIT_MS = 2000;

// Reads exactly nBytes, or fewer when the time runs out.
std::vector<u8> ReadExactly(host::SocketHandle hSocket, std::size_t nBytes)
{
    std::vector<u8> bytes;
    std::vector<u8> piece(nBytes);
    while (bytes.size() < nBytes && host::WaitReadable(hSocket, WAIT_MS))
    {
        const long nRead = host::ReceiveBytes(hSocket, std::span<u8>(piece.data(), nBytes - bytes.size()));
        if (nRead <= 0)
            break;
        bytes.insert(bytes.end(), piece.begin(), piece.begin() + nRead);
    }
    return bytes;
}

std::vector<u8> DecipherEcb(const CryptKey& key, std::span<const u8> cipher)
{
    std::vector<u8> plain(cipher.size());
    EVP_CIPHER_CTX* pContext = EVP_CIPHER_CTX_new();
    int nDone = 0;
    EXPECT_EQ(EVP_DecryptInit_ex(pContext, EVP_aes_128_ecb(), nullptr, key.data(), nullptr), 1);
    EVP_CIPHER_CTX_set_padding(pContext, 0);
    EXPECT_EQ(
        EVP_DecryptUpdate(pContext, plain.data(), &nDone, cipher.data(), static_cast<int>(cipher.size())), 1);
    EVP_CIPHER_CTX_free(pContext);
    return plain;
}

std::vector<u32> Words(std::span<const u8> bytes, std::size_t nWords)
{
    std::vector<u32> words;
    for (std::size_t i = 0; i < nWords; ++i)
        words.push_back(GetWordAt(bytes, 4 * i));
    return words;
}

TEST(CommSocketWireTest, GreetingThenOneFrameOfTheFilteredRequest)
{
    u16 nPort = 0;
    const host::SocketHandle hListen = host::ListenOnLoopback(nPort);
    ASSERT_NE(hListen, host::INVALID_SOCKET_HANDLE);
    const CryptKey key = GetDefaultCryptKey(CryptKeyKind::Server);
    MessageQueueTarget owner;
    CCommSocket socket(key.data(), 128, FILTER_AES, 0, 1, 4000);
    const u8 greeting[] = {'H', 'i', 0};
    ASSERT_TRUE(
        socket.Connect("127.0.0.1", nPort, 2, nullptr, &owner, GreetingMode::ClientSends, greeting, 0));
    const host::SocketHandle hPeer = host::AcceptSocket(hListen, WAIT_MS);
    ASSERT_NE(hPeer, host::INVALID_SOCKET_HANDLE);

    EXPECT_EQ(ReadExactly(hPeer, 7), (std::vector<u8>{3, 0, 0, 0, 'H', 'i', 0}));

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
    ASSERT_TRUE(socket.SendRequest(context, request, reply, nNoReply, WAIT_MS, 0, 0, 0));

    // Message 24 + 4 + 3 = 31 bytes; behind the plain compression header 51; enciphered 64;
    // behind the cipher header 84 data bytes; L = 84 + 56.
    std::vector<u8> frame = ReadExactly(hPeer, 4 + 140);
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
    const std::vector<u8> plain = DecipherEcb(key, data.subspan(20));
    EXPECT_EQ(Words(plain, 5), (std::vector<u32>{0, 31, 0, 0, 31}));
    EXPECT_EQ(Words(std::span<const u8>(plain).subspan(20), 7), (std::vector<u32>{0, 7, 0, 0, 0, 0, 3}));
    EXPECT_EQ(std::vector<u8>(plain.begin() + 48, plain.begin() + 51), (std::vector<u8>{'a', 'b', 'c'}));
    // The ragged last block was filled with zeros before it was enciphered.
    EXPECT_EQ(std::vector<u8>(plain.begin() + 51, plain.end()), std::vector<u8>(13, 0));

    socket.Close();
    host::CloseSocket(hPeer);
    host::CloseSocket(hListen);
}

} // namespace
