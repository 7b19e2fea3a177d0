/*
 * Acts as a small FTP server that accepts uploads and keeps them in memory. The base class runs
 * the accept loop, and each client gets a Session that reads command lines, answers them and, for
 * STOR, receives a file over a data connection set up by an earlier passive or active command. The
 * session records commands and files in the server under its lock, from where a test reads copies
 * while the server thread runs on. The server's behaviour setting can make a store be refused or
 * hang.
 */
#include "tests/peers/TestFtpServer.h"

#include <cstdio>
#include <span>
#include <string_view>

namespace
{

// Short, since a session waiting for a command looks at the stop flag once per poll; the longer
// wait below bounds a single step of a transfer.
constexpr u32 CONTROL_POLL_MS = 50;
constexpr u32 IO_WAIT_MS = 5000;
constexpr std::size_t MAX_LINE = 1024;

bool SendControlText(host::SocketHandle hSocket, std::string_view text)
{
    std::size_t nDone = 0;
    while (nDone < text.size())
    {
        if (!host::WaitWritable(hSocket, IO_WAIT_MS))
            return false;
        const long nSent =
            host::SendBytes(hSocket, {reinterpret_cast<const u8*>(text.data()) + nDone, text.size() - nDone});
        if (nSent <= 0)
            return false;
        // A send may take only part of the text, so the loop goes on from the first unsent byte.
        nDone += static_cast<std::size_t>(nSent);
    }
    return true;
}

// "h1,h2,h3,h4,p1,p2" (PORT) or "|1|a.b.c.d|port|" (EPRT) into an address and a port.
bool ParsePortArgument(const std::string& argument, bool bExtended, u32& nAddress, u16& nPort)
{
    if (bExtended)
    {
        char address[64] = {};
        unsigned nValue = 0;
        if (std::sscanf(argument.c_str(), "|1|%63[0-9.]|%u|", address, &nValue) != 2 || nValue > 0xFFFF)
            return false;
        nPort = static_cast<u16>(nValue);
        return host::ParseIpv4Address(address, nAddress);
    }
    unsigned parts[6] = {};
    if (std::sscanf(argument.c_str(), "%u,%u,%u,%u,%u,%u", &parts[0], &parts[1], &parts[2], &parts[3],
                    &parts[4], &parts[5]) != 6)
        return false;
    const std::string address = std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." +
                                std::to_string(parts[2]) + "." + std::to_string(parts[3]);
    // The port comes as high and low byte: 19,136 is 19 * 256 + 136 = 5000.
    nPort = static_cast<u16>(parts[4] * 256 + parts[5]);
    return host::ParseIpv4Address(address, nAddress);
}

} // namespace

// One control connection: its command lines, its folder and the data connection it set up.
class TestFtpServer::Session
{
public:
    Session(TestFtpServer& server, host::SocketHandle hControl) : m_server(server), m_hControl(hControl) {}
    // Closes only the sockets the session opened itself; the control socket belongs to the accept
    // loop, which closes it after Serve.
    ~Session()
    {
        CloseData();
        if (m_hPassive != host::INVALID_SOCKET_HANDLE)
            host::CloseSocket(m_hPassive);
    }

    void Serve()
    {
        if (!Reply("220 test ftp ready"))
            return;
        std::string line;
        while (!m_server.IsStopping() && ReadLine(line))
        {
            // Recorded before it is handled, so the list also holds commands that were refused or
            // not known.
            m_server.AddCommand(line);
            const std::size_t nSpace = line.find(' ');
            // Without a space nSpace is npos, and substr then takes the whole line as the verb.
            const std::string verb = line.substr(0, nSpace);
            const std::string argument =
                nSpace == std::string::npos ? std::string() : line.substr(nSpace + 1);
            if (!Handle(verb, argument))
                return;
        }
    }

private:
    // The result says whether the session goes on, not whether the command succeeded: a 5xx answer
    // that was sent still returns true. Verbs are compared as they come, in upper case only.
    bool Handle(const std::string& verb, const std::string& argument)
    {
        if (verb == "USER")
            return Reply("331 password please");
        if (verb == "PASS")
            return Reply("230 logged in");
        if (verb == "TYPE")
            return Reply("200 type set");
        if (verb == "PWD")
            return Reply("257 \"/\"");
        if (verb == "CWD")
        {
            // Folders simply add up: CWD a, then CWD b, gives "a/b/", and a file c is then kept as
            // "a/b/c".
            m_folder += argument + "/";
            return Reply("250 folder changed");
        }
        if (verb == "EPSV" || verb == "PASV")
            return OpenPassive(verb == "EPSV");
        if (verb == "EPRT" || verb == "PORT")
        {
            m_bActive = ParsePortArgument(argument, verb == "EPRT", m_nActiveAddress, m_nActivePort);
            return Reply(m_bActive ? "200 port set" : "501 bad port");
        }
        if (verb == "STOR")
            return Store(argument);
        if (verb == "QUIT")
        {
            (void)Reply("221 bye");
            return false;
        }
        return Reply("502 not here");
    }

    bool OpenPassive(bool bExtended)
    {
        if (m_hPassive != host::INVALID_SOCKET_HANDLE)
            host::CloseSocket(m_hPassive);
        u16 nPort = 0;
        m_hPassive = host::ListenOnLoopback(nPort);
        // The latest set-up command decides the mode: this switches an earlier PORT off, as a
        // valid PORT switches passive mode off.
        m_bActive = false;
        if (m_hPassive == host::INVALID_SOCKET_HANDLE)
            return Reply("425 no data port");
        if (bExtended)
            return Reply("229 Entering Extended Passive Mode (|||" + std::to_string(nPort) + "|)");
        return Reply("227 Entering Passive Mode (127,0,0,1," + std::to_string(nPort / 256) + "," +
                     std::to_string(nPort % 256) + ")");
    }

    // In active mode the server connects to the client's port; in passive mode it waits for the
    // client to connect. A failed connect can leave m_hData open, so the caller must call
    // CloseData on failure too.
    bool OpenData()
    {
        if (m_bActive)
        {
            m_hData = host::CreateTcpSocket();
            return m_hData != host::INVALID_SOCKET_HANDLE &&
                   host::ConnectSocket(m_hData, m_nActiveAddress, host::HostToNetwork16(m_nActivePort),
                                       IO_WAIT_MS);
        }
        if (m_hPassive == host::INVALID_SOCKET_HANDLE)
            return false;
        m_hData = host::AcceptSocket(m_hPassive, IO_WAIT_MS);
        return m_hData != host::INVALID_SOCKET_HANDLE;
    }

    bool Store(const std::string& name)
    {
        if (m_server.m_behaviour == Behaviour::RefuseStore)
            return Reply("550 not allowed");
        // Sent before OpenData, which in passive mode blocks until the client connects; a client
        // that waits for the 150 first would otherwise be stuck.
        if (!Reply("150 send it"))
            return false;
        if (!OpenData())
        {
            CloseData();
            return Reply("425 no data connection");
        }
        if (m_server.m_behaviour == Behaviour::StallStore)
        {
            // Tells the test that the transfer hangs. The session then holds the data connection
            // open without reading it until the server stops or the control socket becomes
            // readable, and ends without a reply or a stored file.
            m_server.m_bStalled = true;
            while (!m_server.IsStopping() && !host::WaitReadable(m_hControl, CONTROL_POLL_MS))
                continue;
            CloseData();
            return false;
        }
        std::string bytes;
        u8 piece[4096];
        for (;;)
        {
            if (!host::WaitReadable(m_hData, IO_WAIT_MS))
                break;
            const long nRead = host::ReceiveBytes(m_hData, piece);
            // The transfer carries no length; the client marks the end of the file by closing the
            // data connection.
            if (nRead <= 0)
                break;
            bytes.append(reinterpret_cast<const char*>(piece), static_cast<std::size_t>(nRead));
        }
        CloseData();
        // Stored before the 226 goes out, so a client that has seen the reply can count on
        // GetFiles to show the file.
        m_server.AddFile(m_folder + name, std::move(bytes));
        return Reply("226 stored");
    }

    void CloseData()
    {
        if (m_hData != host::INVALID_SOCKET_HANDLE)
            host::CloseSocket(m_hData);
        m_hData = host::INVALID_SOCKET_HANDLE;
    }

    bool Reply(const std::string& text) { return SendControlText(m_hControl, text + "\r\n"); }

    // Returns one line without its CRLF and keeps the rest in m_pending. If "USER a" and "PASS b"
    // arrive in one read, the second call returns from the buffer without touching the socket.
    bool ReadLine(std::string& line)
    {
        for (;;)
        {
            const std::size_t nEnd = m_pending.find("\r\n");
            if (nEnd != std::string::npos)
            {
                line = m_pending.substr(0, nEnd);
                m_pending.erase(0, nEnd + 2);
                return true;
            }
            // Reached only when no line end was found, so it limits how much an unfinished line
            // can pile up.
            if (m_pending.size() > MAX_LINE)
                return false;
            if (!host::WaitReadable(m_hControl, CONTROL_POLL_MS))
            {
                if (m_server.IsStopping())
                    return false;
                continue;
            }
            u8 piece[512];
            const long nRead = host::ReceiveBytes(m_hControl, piece);
            if (nRead <= 0)
                return false;
            m_pending.append(reinterpret_cast<const char*>(piece), static_cast<std::size_t>(nRead));
        }
    }

    TestFtpServer& m_server;
    host::SocketHandle m_hControl;
    host::SocketHandle m_hPassive = host::INVALID_SOCKET_HANDLE;
    host::SocketHandle m_hData = host::INVALID_SOCKET_HANDLE;
    bool m_bActive = false;
    u32 m_nActiveAddress = 0;
    u16 m_nActivePort = 0;
    std::string m_folder;
    std::string m_pending;
};

TestFtpServer::~TestFtpServer()
{
    Stop();
}

std::map<std::string, std::string> TestFtpServer::GetFiles() const
{
    const std::lock_guard guard(m_lock);
    return m_files;
}

std::vector<std::string> TestFtpServer::GetCommands() const
{
    const std::lock_guard guard(m_lock);
    return m_commands;
}

void TestFtpServer::Serve(host::SocketHandle hClient)
{
    // The temporary lives until Serve returns; its destructor then closes the data and passive
    // sockets before the accept loop closes hClient.
    Session(*this, hClient).Serve();
}

void TestFtpServer::AddCommand(const std::string& line)
{
    const std::lock_guard guard(m_lock);
    m_commands.push_back(line);
}

void TestFtpServer::AddFile(const std::string& path, std::string bytes)
{
    const std::lock_guard guard(m_lock);
    // A second store to the same path replaces the first.
    m_files[path] = std::move(bytes);
}
