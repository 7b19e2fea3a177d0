#pragma once

#include "host/Socket.h"
#include "host/Types.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A proxy on 127.0.0.1 (port chosen by the kernel) speaking SOCKS4, SOCKS4A, SOCKS5 or HTTP
// CONNECT to one client at a time. It records the client's handshake bytes, answers as the
// behaviour says, and on success relays to the target, which is always on 127.0.0.1 (names
// are taken to mean it). Bounded in time; the destructor stops it.
class TestProxy
{
public:
    enum class Kind
    {
        Socks4,
        Socks5,
        Http
    };

    enum class Behaviour
    {
        Normal,
        NeverAnswer,
        Refuse,        // SOCKS4 code 91, SOCKS5 reply 1, HTTP 403
        ForcePassword, // SOCKS5: chooses user/password whatever the client offered
        RefuseMethods, // SOCKS5: method 0xFF
        UnknownMethod, // SOCKS5: method 1
        BadVersion,    // SOCKS5: method reply version 4
        Ipv6Reply,     // SOCKS5: the CONNECT reply carries an IPv6 address
        NameReply,     // SOCKS5: the CONNECT reply carries a 9-character name
        ByteByByte,    // every reply byte in its own segment
        NotHttp,       // HTTP: "FTP/1.0 200 OK"
        EndlessHeader, // HTTP: a 200 status followed by header lines that never end
        BindTwice      // SOCKS4/5 BIND: both replies, then relay
    };

    TestProxy(Kind kind, Behaviour behaviour = Behaviour::Normal);
    ~TestProxy();
    TestProxy(const TestProxy&) = delete;
    TestProxy& operator=(const TestProxy&) = delete;

    // The credentials the proxy insists on (SOCKS5 user/password; HTTP the Basic token).
    void RequireCredentials(std::string user, std::string password);
    void RequireBasicToken(std::string token);

    [[nodiscard]] bool Start();
    void Stop();
    [[nodiscard]] u16 GetPort() const { return m_nPort; }

    // Every byte the client sent before the relay started.
    [[nodiscard]] std::vector<u8> GetHandshakeBytes();
    [[nodiscard]] bool IsRelaying() const { return m_bRelaying.load(); }

private:
    void Run();
    void ServeClient(host::SocketHandle hClient);
    [[nodiscard]] bool ReadExact(host::SocketHandle hSocket, u8* pOut, std::size_t nBytes);
    [[nodiscard]] bool ReadNulText(host::SocketHandle hSocket, std::string& out);
    void Reply(host::SocketHandle hSocket, const std::vector<u8>& bytes);
    [[nodiscard]] bool HandleSocks4(host::SocketHandle hClient, u16& nTargetPort);
    [[nodiscard]] bool HandleSocks5(host::SocketHandle hClient, u16& nTargetPort);
    [[nodiscard]] bool HandleHttp(host::SocketHandle hClient, u16& nTargetPort);
    void Relay(host::SocketHandle hClient, u16 nTargetPort);
    void Record(const u8* pBytes, std::size_t nBytes);

    Kind m_kind;
    Behaviour m_behaviour;
    std::string m_user;
    std::string m_password;
    std::string m_basicToken;
    bool m_bRequireCredentials = false;
    host::SocketHandle m_hListen = host::INVALID_SOCKET_HANDLE;
    u16 m_nPort = 0;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bRelaying{false};
    std::thread m_thread;
    std::mutex m_lock;
    std::vector<u8> m_handshake;
};
