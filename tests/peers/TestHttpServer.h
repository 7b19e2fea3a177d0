#pragma once

#include "host/Types.h"
#include "tests/peers/LoopbackServer.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

// A small HTTP server on 127.0.0.1 (port chosen by the kernel) for downloads: each path the
// test names answers 200 with its body, sent in pieces of the given size with a pause between
// them, so that the client gets the body as it trickles in, or a web page with its content
// type; every other path answers 404. A PUT
// with a length is stored under its path and answered 201. It keeps the paths it was asked for.
class TestHttpServer : public LoopbackServer
{
public:
    TestHttpServer() = default;
    ~TestHttpServer() override;

    void SetBody(const std::string& path, std::string body, std::size_t nPieceSize = 0, u32 nPauseMs = 5);
    // A web page (UTF-8 HTML) answered whole, with its content type.
    void SetPage(const std::string& path, std::string utf8Html);
    [[nodiscard]] std::vector<std::string> GetRequestedPaths() const;
    [[nodiscard]] std::map<std::string, std::string> GetUploads() const;

private:
    struct Body
    {
        std::string text;
        std::size_t nPieceSize = 0; // 0: all at once
        u32 nPauseMs = 0;
        std::string contentType; // none when empty
    };

    void Serve(host::SocketHandle hClient) override;
    void StorePut(host::SocketHandle hClient, const std::string& head, const std::string& path);

    mutable std::mutex m_lock;
    std::map<std::string, Body> m_bodies;
    std::vector<std::string> m_requested;
    std::map<std::string, std::string> m_uploads;
};
