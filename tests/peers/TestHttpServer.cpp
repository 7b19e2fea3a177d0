/*
 * Answers one HTTP request per connection: Serve() reads the head, then either hands a PUT to
 * StorePut() or sends the body set for the path, or a 404 when there is none. The test fills
 * m_bodies and reads m_requested and m_uploads while requests are being served, so m_lock guards
 * all three. It is held just long enough to copy or store, not while bytes cross the socket. The
 * final replies say "Connection: close", so a client connects again for its next request.
 */
#include "tests/peers/TestHttpServer.h"

#include "host/BlockedWait.h"

#include <cctype>
#include <span>
#include <string_view>

namespace
{

constexpr u32 REQUEST_WAIT_MS = 2000;
constexpr std::size_t MAX_REQUEST_HEAD = 8192;

// A send may take only part of the text, so the rest is offered again from nDone. The wait applies
// to each round, not to the whole text. False means that the client stopped reading or the
// connection failed.
bool SendText(host::SocketHandle hClient, std::string_view text)
{
    std::size_t nDone = 0;
    while (nDone < text.size())
    {
        if (!host::WaitWritable(hClient, REQUEST_WAIT_MS))
            return false;
        const long nSent =
            host::SendBytes(hClient, {reinterpret_cast<const u8*>(text.data()) + nDone, text.size() - nDone});
        if (nSent <= 0)
            return false;
        nDone += static_cast<std::size_t>(nSent);
    }
    return true;
}

// The path of "GET <path> HTTP/1.1".
std::string PathOfRequest(const std::string& head)
{
    const std::size_t nStart = head.find(' ');
    const std::size_t nEnd = nStart == std::string::npos ? std::string::npos : head.find(' ', nStart + 1);
    // For "GET /a.txt HTTP/1.1" the spaces are at 3 and 10, so this takes 6 characters from 4:
    // "/a.txt". A head without two spaces gives an empty path.
    return nEnd == std::string::npos ? std::string() : head.substr(nStart + 1, nEnd - nStart - 1);
}

// The value of a header line, looked for without regard to case of its name.
std::string HeaderValue(const std::string& head, std::string_view name)
{
    std::string lower(head);
    for (char& ch : lower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // Only the head is lowered, so the caller must pass the name in lower case. The leading line
    // break keeps a name from matching inside another header's name or value.
    const std::size_t nAt = lower.find("\r\n" + std::string(name) + ":");
    if (nAt == std::string::npos)
        return {};
    // Lowering keeps every position, so the value is cut from the original head with its case
    // intact. The 3 counts the two line-break characters and the colon.
    const std::size_t nStart = head.find_first_not_of(' ', nAt + 3 + name.size());
    const std::size_t nEnd = head.find("\r\n", nStart);
    return head.substr(nStart, nEnd - nStart);
}

} // namespace

TestHttpServer::~TestHttpServer()
{
    // Serve() uses this class's maps and lock, which are already gone when the base destructor
    // runs, so the stop has to come here.
    Stop();
}

void TestHttpServer::SetBody(const std::string& path, std::string body, std::size_t nPieceSize, u32 nPauseMs)
{
    const std::lock_guard guard(m_lock);
    m_bodies[path] = {std::move(body), nPieceSize, nPauseMs, {}};
}

void TestHttpServer::SetPage(const std::string& path, std::string utf8Html)
{
    const std::lock_guard guard(m_lock);
    m_bodies[path] = {std::move(utf8Html), 0, 0, "text/html; charset=utf-8"};
}

std::vector<std::string> TestHttpServer::GetRequestedPaths() const
{
    const std::lock_guard guard(m_lock);
    return m_requested;
}

std::map<std::string, std::string> TestHttpServer::GetUploads() const
{
    const std::lock_guard guard(m_lock);
    return m_uploads;
}

void TestHttpServer::Serve(host::SocketHandle hClient)
{
    std::string head;
    u8 piece[512];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < MAX_REQUEST_HEAD)
    {
        if (!host::WaitReadable(hClient, REQUEST_WAIT_MS))
            return;
        const long nRead = host::ReceiveBytes(hClient, piece);
        if (nRead <= 0)
            return;
        head.append(reinterpret_cast<const char*>(piece), static_cast<std::size_t>(nRead));
    }
    const std::string path = PathOfRequest(head);
    if (head.starts_with("PUT "))
    {
        StorePut(hClient, head, path);
        return;
    }
    Body body;
    bool bFound = false;
    {
        const std::lock_guard guard(m_lock);
        // Paths that end in a 404 are recorded as well.
        m_requested.push_back(path);
        const auto it = m_bodies.find(path);
        bFound = it != m_bodies.end();
        if (bFound)
            body = it->second;
    }
    if (!bFound)
    {
        (void)SendText(hClient, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    const std::string type = body.contentType.empty() ? "" : "\r\nContent-Type: " + body.contentType;
    if (!SendText(hClient, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.text.size()) + type +
                               "\r\nConnection: close\r\n\r\n"))
        return;
    const std::size_t nPiece = body.nPieceSize == 0 ? body.text.size() : body.nPieceSize;
    // A body of 10 bytes with pieces of 4 goes out as 4, 4 and 2, since substr shortens the last
    // one. With an empty body the piece size is 0, but the loop is not entered.
    for (std::size_t nDone = 0; nDone < body.text.size() && !IsStopping(); nDone += nPiece)
    {
        if (!SendText(hClient, std::string_view(body.text).substr(nDone, nPiece)))
            return;
        host::Sleep(body.nPauseMs);
    }
}

void TestHttpServer::StorePut(host::SocketHandle hClient, const std::string& head, const std::string& path)
{
    const std::size_t nHeadEnd = head.find("\r\n\r\n") + 4;
    // The "0" in front makes a missing length read as 0 instead of throwing; "0120" still reads as
    // 120, because stoul takes base 10 here.
    const std::size_t nLength = std::stoul("0" + HeaderValue(head, "content-length"));
    if (HeaderValue(head, "expect") == "100-continue" && !SendText(hClient, "HTTP/1.1 100 Continue\r\n\r\n"))
        return;
    // The reads in Serve() may have taken the start of the body along with the head, so those
    // bytes come first.
    std::string body = head.substr(nHeadEnd);
    u8 piece[4096];
    while (body.size() < nLength && host::WaitReadable(hClient, REQUEST_WAIT_MS))
    {
        const long nRead = host::ReceiveBytes(hClient, piece);
        if (nRead <= 0)
            break;
        body.append(reinterpret_cast<const char*>(piece), static_cast<std::size_t>(nRead));
    }
    // An upload that is too short or too long gets no answer and leaves no trace in the requested
    // paths or the uploads.
    if (body.size() != nLength)
        return;
    {
        const std::lock_guard guard(m_lock);
        m_requested.push_back(path);
        m_uploads[path] = std::move(body);
    }
    (void)SendText(hClient, "HTTP/1.1 201 Created\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
}
