#pragma once

#include "host/Messages.h"
#include "host/Types.h"

#include <atomic>
#include <span>
#include <string>
#include <thread>

// The body of a notice text as it arrives, written to its local file: it must start with
// "<notify>" in any case. The first eight bytes are gathered, however the body comes in pieces,
// before they are compared; nothing is written before they passed.
class CNoticeBody
{
public:
    static constexpr std::string_view NOTICE_MARK = "<notify>";

    explicit CNoticeBody(std::string localFile);

    // False once the body is refused or the file cannot be written.
    [[nodiscard]] bool Write(std::span<const u8> piece);
    // After the last piece: true when the file holds the whole body, which passed the test.
    [[nodiscard]] bool Finish();

private:
    [[nodiscard]] bool Flush(std::span<const u8> bytes);

    std::string m_localFile;
    std::string m_head; // the first bytes, until they are tested
    bool m_bAccepted = false;
    bool m_bRefused = false;
};

// One download of the notice text on a worker thread of its own, which posts
// WM_NOTICE_DOWNLOADED (lParam this job) to the window when it ends. The window owns the job:
// it frees it once that message is handled, or when the window goes, which stops and waits for
// a download that still runs.
class CNoticeDownload
{
public:
    // A notice is a few lines of markup: a longer body is refused as it comes, and the window
    // reads no more than this of the file, so neither the disk nor the chat's layout on the UI
    // thread takes what a notice host or someone on the path sends without end.
    static constexpr u32 MAX_BYTES = 64 * 1024;
    static constexpr u32 TRANSFER_SECONDS = 20;

    CNoticeDownload(host::MessageHandle hWindow, std::string url, std::string localFile);
    ~CNoticeDownload();
    CNoticeDownload(const CNoticeDownload&) = delete;
    CNoticeDownload& operator=(const CNoticeDownload&) = delete;

    [[nodiscard]] bool Start();
    // After the window was told: waits for the thread, then answers whether the file holds a
    // complete notice.
    [[nodiscard]] bool TakeResult();
    [[nodiscard]] const std::string& GetLocalFile() const { return m_localFile; }
    [[nodiscard]] const std::string& GetUrl() const { return m_url; }

private:
    void Run();

    host::MessageHandle m_hWindow = 0;
    std::string m_url;
    std::string m_localFile;
    std::atomic<bool> m_bCancel{false};
    bool m_bComplete = false; // written by the thread before it posts
    std::thread m_thread;     // last: it ends before what it uses
};
