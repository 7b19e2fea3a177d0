/*
 * Runs a proxy on its own thread: Run() accepts a client, ServeClient() lets the handler for the
 * chosen kind speak the handshake, and Relay() then joins client and target until one side closes.
 * A handler returns true only when it has sent a success reply and filled in the target port.
 * Handshake reads go through ReadExact(), which also records them under m_lock, while Relay()
 * reads the socket directly and so leaves the record alone. Waits are short polls, so that Stop()
 * can end the thread soon.
 */
#include "tests/peers/TestProxy.h"

#include "host/Clock.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{

// Bounds one whole ReadExact() call, and also the silent wait at the end of ServeClient().
constexpr u32 STEP_TIMEOUT_MS = 2000;
// The longest single wait in the accept and read loops before m_bStop is looked at again.
constexpr u32 POLL_MS = 10;

} // namespace

TestProxy::TestProxy(Kind kind, Behaviour behaviour) : m_kind(kind), m_behaviour(behaviour) {}

TestProxy::~TestProxy()
{
    Stop();
}

// The proxy thread reads the credentials without a lock, so set them before Start(). The same goes
// for the Basic token.
void TestProxy::RequireCredentials(std::string user, std::string password)
{
    m_user = std::move(user);
    m_password = std::move(password);
    m_bRequireCredentials = true;
}

void TestProxy::RequireBasicToken(std::string token)
{
    m_basicToken = std::move(token);
    m_bRequireCredentials = true;
}

bool TestProxy::Start()
{
    // The listening socket is made before the thread starts, so the port can be asked for as soon
    // as Start() has returned true.
    m_hListen = host::ListenOnLoopback(m_nPort);
    if (m_hListen == host::INVALID_SOCKET_HANDLE)
        return false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

void TestProxy::Stop()
{
    // The order matters: Run() uses the listening socket until its thread has ended, so the socket
    // is closed only after the join. A second call finds no thread to join. The flag is not
    // cleared again, so a thread started later would end at once.
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
    host::CloseSocket(m_hListen);
    m_hListen = host::INVALID_SOCKET_HANDLE;
}

std::vector<u8> TestProxy::GetHandshakeBytes()
{
    const std::lock_guard lock(m_lock);
    return m_handshake;
}

void TestProxy::Record(const u8* pBytes, std::size_t nBytes)
{
    const std::lock_guard lock(m_lock);
    m_handshake.insert(m_handshake.end(), pBytes, pBytes + nBytes);
}

void TestProxy::Run()
{
    while (!m_bStop)
    {
        const host::SocketHandle hClient = host::AcceptSocket(m_hListen, POLL_MS);
        if (hClient == host::INVALID_SOCKET_HANDLE)
            continue;
        ServeClient(hClient);
        host::CloseSocket(hClient);
    }
}

// Fills the whole buffer or returns false on a close, an error, a stop or the timeout. Bytes that
// came before a failure are still recorded. A request for 0 bytes succeeds at once, which lets an
// empty user name or password through.
bool TestProxy::ReadExact(host::SocketHandle hSocket, u8* pOut, std::size_t nBytes)
{
    const u32 nStart = host::GetSteadyTickCount32();
    std::size_t nDone = 0;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    while (nDone < nBytes && !m_bStop && host::GetSteadyTickCount32() - nStart < STEP_TIMEOUT_MS)
    {
        if (!host::WaitReadable(hSocket, POLL_MS))
            continue;
        const long nRead = host::ReceiveBytes(hSocket, std::span<u8>(pOut + nDone, nBytes - nDone));
        if (nRead <= 0)
            return false;
        Record(pOut + nDone, static_cast<std::size_t>(nRead));
        nDone += static_cast<std::size_t>(nRead);
    }
    return nDone == nBytes;
}

// Reads one byte at a time so that nothing behind the NUL is taken from the socket. The NUL is
// recorded but not put into the text; 512 characters without one count as a failure.
bool TestProxy::ReadNulText(host::SocketHandle hSocket, std::string& out)
{
    out.clear();
    for (u8 nByte = 1; out.size() < 512;)
    {
        if (!ReadExact(hSocket, &nByte, 1))
            return false;
        if (nByte == 0)
            return true;
        out += static_cast<char>(nByte);
    }
    return false;
}

void TestProxy::Reply(host::SocketHandle hSocket, const std::vector<u8>& bytes)
{
    if (m_behaviour != Behaviour::ByteByByte)
    {
        (void)host::SendBytes(hSocket, bytes);
        return;
    }
    // The pause between single bytes makes it likely that the client sees the reply in parts and
    // has to put it together.
    for (const u8 nByte : bytes)
    {
        (void)host::SendBytes(hSocket, std::span<const u8>(&nByte, 1));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void TestProxy::ServeClient(host::SocketHandle hClient)
{
    {
        // The record starts afresh with each client, so it holds the handshake of the latest one.
        const std::lock_guard lock(m_lock);
        m_handshake.clear();
    }
    u16 nTargetPort = 0;
    bool bOk = false;
    if (m_kind == Kind::Socks4)
        bOk = HandleSocks4(hClient, nTargetPort);
    else if (m_kind == Kind::Socks5)
        bOk = HandleSocks5(hClient, nTargetPort);
    else
        bOk = HandleHttp(hClient, nTargetPort);
    if (bOk)
    {
        Relay(hClient, nTargetPort);
        return;
    }
    // A proxy that says nothing keeps the line open until the client gives up.
    const u32 nStart = host::GetSteadyTickCount32();
    // Refusals come here too, so the client can read the refusal before the line closes. What it
    // still sends is thrown away without being recorded, and its closing ends the wait early.
    while (!m_bStop && host::GetSteadyTickCount32() - nStart < STEP_TIMEOUT_MS)
    {
        u8 nByte = 0;
        if (host::WaitReadable(hClient, POLL_MS) &&
            host::ReceiveBytes(hClient, std::span<u8>(&nByte, 1)) <= 0)
            return;
    }
}

bool TestProxy::HandleSocks4(host::SocketHandle hClient, u16& nTargetPort)
{
    u8 head[8] = {};
    std::string user;
    // The fixed part is version, command, two bytes of port and four of address; the user name
    // follows, ended by a NUL.
    if (!ReadExact(hClient, head, 8) || head[0] != 4 || !ReadNulText(hClient, user))
        return false;
    // An address of the form 0.0.0.x with x not 0 is the SOCKS4A sign that a host name follows the
    // user name. The name is read to complete the record and is not looked up.
    if (head[4] == 0 && head[5] == 0 && head[6] == 0 && head[7] != 0)
    {
        std::string name;
        if (!ReadNulText(hClient, name))
            return false;
    }
    // Checked only after the whole request is read, so the record is complete even for a silent
    // proxy.
    if (m_behaviour == Behaviour::NeverAnswer)
        return false;
    // The port comes with its high byte first: 0x1F, 0x90 gives 8080.
    nTargetPort = static_cast<u16>(head[2] << 8 | head[3]);
    if (m_behaviour == Behaviour::Refuse)
    {
        Reply(hClient, {0, 91, 0, 0, 0, 0, 0, 0});
        return false;
    }
    if (head[1] == 2)
    {
        // BIND: where we listen (port 4660, address 0: the proxy's own), then the peer came.
        Reply(hClient, {0, 90, 0x12, 0x34, 0, 0, 0, 0});
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Reply(hClient, {0, 90, 0x12, 0x34, 127, 0, 0, 1});
        return false;
    }
    Reply(hClient, {0, 90, head[2], head[3], head[4], head[5], head[6], head[7]});
    return true;
}

bool TestProxy::HandleSocks5(host::SocketHandle hClient, u16& nTargetPort)
{
    u8 greeting[2] = {};
    if (!ReadExact(hClient, greeting, 2) || greeting[0] != 5)
        return false;
    std::vector<u8> methods(greeting[1]);
    if (!ReadExact(hClient, methods.data(), methods.size()))
        return false;
    if (m_behaviour == Behaviour::NeverAnswer)
        return false;
    const bool bOffersPassword = std::find(methods.begin(), methods.end(), 2) != methods.end();
    u8 nMethod = 0;
    // The order of these tests decides: a refusal wins over the other choices, and a client that
    // does not offer method 2 is refused when credentials are required. If no case applies, method
    // 0 (no login) stays.
    if (m_behaviour == Behaviour::RefuseMethods || (m_bRequireCredentials && !bOffersPassword))
        nMethod = 0xFF;
    else if (m_behaviour == Behaviour::UnknownMethod)
        nMethod = 1;
    else if (m_bRequireCredentials || m_behaviour == Behaviour::ForcePassword)
        nMethod = 2;
    Reply(hClient, {static_cast<u8>(m_behaviour == Behaviour::BadVersion ? 4 : 5), nMethod});
    if (nMethod == 0xFF || nMethod == 1 || m_behaviour == Behaviour::BadVersion)
        return false;
    if (nMethod == 2)
    {
        // The second byte is the length of the user name; the password comes after it with a
        // length byte of its own.
        u8 version[2] = {};
        if (!ReadExact(hClient, version, 2))
            return false;
        std::string user(version[1], '\0');
        u8 nPasswordLength = 0;
        if (!ReadExact(hClient, reinterpret_cast<u8*>(user.data()), user.size()) ||
            !ReadExact(hClient, &nPasswordLength, 1))
            return false;
        std::string password(nPasswordLength, '\0');
        if (!ReadExact(hClient, reinterpret_cast<u8*>(password.data()), password.size()))
            return false;
        const bool bAccepted = user == m_user && password == m_password;
        Reply(hClient, {1, static_cast<u8>(bAccepted ? 0 : 1)});
        if (!bAccepted)
            return false;
    }
    u8 request[4] = {};
    if (!ReadExact(hClient, request, 4) || request[0] != 5)
        return false;
    // Address type 1 is four bytes of IPv4 and type 3 a name behind its length byte; other types
    // end the handshake. The address is read only to reach the port, as the relay goes to loopback
    // anyway.
    if (request[3] == 1)
    {
        u8 address[4];
        if (!ReadExact(hClient, address, 4))
            return false;
    }
    else if (request[3] == 3)
    {
        u8 nLength = 0;
        std::string name;
        if (!ReadExact(hClient, &nLength, 1))
            return false;
        name.resize(nLength);
        if (!ReadExact(hClient, reinterpret_cast<u8*>(name.data()), nLength))
            return false;
    }
    else
    {
        return false;
    }
    u8 port[2] = {};
    if (!ReadExact(hClient, port, 2))
        return false;
    nTargetPort = static_cast<u16>(port[0] << 8 | port[1]);
    if (m_behaviour == Behaviour::Refuse)
    {
        Reply(hClient, {5, 1, 0, 1, 0, 0, 0, 0, 0, 0});
        return false;
    }
    if (m_behaviour == Behaviour::Ipv6Reply)
    {
        std::vector<u8> reply = {5, 0, 0, 4};
        // The reply is 22 bytes: 4 of head, 16 of address and 2 of port. Setting the last address
        // byte to 1 makes it ::1, so this must happen before the port is added.
        reply.insert(reply.end(), 16, 0);
        reply.back() = 1;
        reply.insert(reply.end(), {port[0], port[1]});
        Reply(hClient, reply);
        return true;
    }
    if (m_behaviour == Behaviour::NameReply)
    {
        // The 9 is the length of the name below, and the two have to change together.
        std::vector<u8> reply = {5, 0, 0, 3, 9};
        const std::string name = "proxy.lan";
        reply.insert(reply.end(), name.begin(), name.end());
        reply.insert(reply.end(), {port[0], port[1]});
        Reply(hClient, reply);
        return true;
    }
    // BIND gets two replies, with ports 4660 (0x1234) and 17185 (0x4321), so a test can tell them
    // apart. The pause helps them arrive separately.
    if (request[1] == 2)
    {
        Reply(hClient, {5, 0, 0, 1, 127, 0, 0, 1, 0x12, 0x34});
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Reply(hClient, {5, 0, 0, 1, 127, 0, 0, 1, 0x43, 0x21});
        return false;
    }
    Reply(hClient, {5, 0, 0, 1, 127, 0, 0, 1, port[0], port[1]});
    return true;
}

bool TestProxy::HandleHttp(host::SocketHandle hClient, u16& nTargetPort)
{
    std::string head;
    // Reading byte by byte stops exactly behind the blank line. Anything the client sends after it
    // belongs to the tunnel and must stay in the socket for Relay().
    while (!head.ends_with("\r\n\r\n"))
    {
        u8 nByte = 0;
        if (head.size() > 4096 || !ReadExact(hClient, &nByte, 1))
            return false;
        head += static_cast<char>(nByte);
    }
    if (m_behaviour == Behaviour::NeverAnswer)
        return false;
    const std::size_t nColon = head.find(':');
    if (!head.starts_with("CONNECT ") || nColon == std::string::npos)
        return false;
    // atoi stops at the first character that is no digit, so "CONNECT host:443 HTTP/1.1" gives
    // 443.
    nTargetPort = static_cast<u16>(std::atoi(head.c_str() + nColon + 1));
    auto say = [&](const std::string& text) { Reply(hClient, std::vector<u8>(text.begin(), text.end())); };
    if (m_behaviour == Behaviour::NotHttp)
    {
        say("FTP/1.0 200 OK\r\n\r\n");
        return false;
    }
    if (m_behaviour == Behaviour::EndlessHeader)
    {
        say("HTTP/1.1 200 OK\r\n");
        for (int i = 0; i < 2000 && !m_bStop; ++i)
            say("X-Filler: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n");
        return false;
    }
    // The header is compared as a whole line, case included, so a longer token that merely starts
    // with the right one does not pass.
    const bool bAuthorised = !m_bRequireCredentials || head.find("\r\nProxy-Authorization: Basic " +
                                                                 m_basicToken + "\r\n") != std::string::npos;
    if (m_behaviour == Behaviour::Refuse || !bAuthorised)
    {
        say("HTTP/1.1 407 Proxy Authentication Required\r\n\r\n");
        return false;
    }
    say("HTTP/1.1 200 Connection established\r\nProxy-Agent: test\r\n\r\n");
    return true;
}

void TestProxy::Relay(host::SocketHandle hClient, u16 nTargetPort)
{
    const host::SocketHandle hTarget = host::CreateTcpSocket();
    if (hTarget == host::INVALID_SOCKET_HANDLE)
        return;
    // The client has had its success reply by now, so a target that cannot be reached shows up as
    // a closed connection.
    if (!host::ConnectSocket(hTarget, host::GetLoopbackAddress(), host::HostToNetwork16(nTargetPort), 1000))
    {
        host::CloseSocket(hTarget);
        return;
    }
    m_bRelaying = true;
    std::vector<u8> buffer(65536);
    bool bOpen = true;
    while (bOpen && !m_bStop)
    {
        bool bMoved = false;
        // Each pass reads at most one buffer from each side, so a busy direction cannot starve the
        // other. A close on either side ends both directions.
        for (const auto& [hFrom, hTo] : {std::pair{hClient, hTarget}, std::pair{hTarget, hClient}})
        {
            if (!host::WaitReadable(hFrom, 0))
                continue;
            const long nRead = host::ReceiveBytes(hFrom, buffer);
            if (nRead <= 0)
            {
                bOpen = false;
                break;
            }
            bMoved = true;
            // A send may take only part of the buffer; the rest must go before the next read
            // overwrites it.
            for (long nSent = 0; nSent < nRead;)
            {
                const long nResult = host::SendBytes(
                    hTo, std::span<const u8>(buffer.data() + nSent, static_cast<std::size_t>(nRead - nSent)));
                if (nResult <= 0)
                {
                    bOpen = false;
                    break;
                }
                nSent += nResult;
            }
        }
        // Sleeps only after a pass in which nothing moved, which spares the processor without
        // slowing a running transfer.
        if (!bMoved)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_bRelaying = false;
    host::CloseSocket(hTarget);
}
