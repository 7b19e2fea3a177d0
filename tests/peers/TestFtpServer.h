#pragma once

#include "host/Types.h"
#include "tests/peers/LoopbackServer.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// A small FTP server on 127.0.0.1 (port chosen by the kernel) that stores uploads in memory:
// USER, PASS, TYPE, PWD, CWD, EPSV, PASV, EPRT, PORT, STOR and QUIT, one client at a time. It
// keeps every command line it got (so a test sees which login came), and on request refuses
// every STOR or stalls in it (takes the data connection and neither reads nor answers).
class TestFtpServer : public LoopbackServer
{
public:
    enum class Behaviour
    {
        Store,
        RefuseStore,
        StallStore
    };

    TestFtpServer() = default;
    ~TestFtpServer() override;

    void SetBehaviour(Behaviour behaviour) { m_behaviour = behaviour; }

    // The files stored, by the path the client named (after its CWD folders).
    [[nodiscard]] std::map<std::string, std::string> GetFiles() const;
    [[nodiscard]] std::vector<std::string> GetCommands() const;
    // True when a STOR has reached the stall.
    [[nodiscard]] bool IsStalled() const { return m_bStalled; }

private:
    class Session;

    void Serve(host::SocketHandle hClient) override;

    void AddCommand(const std::string& line);
    void AddFile(const std::string& path, std::string bytes);

    std::atomic<Behaviour> m_behaviour{Behaviour::Store};
    std::atomic<bool> m_bStalled{false};
    mutable std::mutex m_lock;
    std::map<std::string, std::string> m_files;
    std::vector<std::string> m_commands;
};
