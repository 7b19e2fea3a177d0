/*
 * Fetches a notice text over HTTP on a worker thread and appends it to a local file once its
 * opening mark has been recognised. Run empties the file, feeds each arriving piece to a
 * CNoticeBody, records the outcome in m_bComplete and then posts to the window. The receiver calls
 * TakeResult, which joins the thread before it reads that outcome.
 */
#include "platform/frame/NoticeDownload.h"

#include "host/Files.h"
#include "host/HttpClient.h"
#include "host/MessageIds.h"
#include "host/Paths.h"
#include "platform/comm/CommLog.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace
{

bool IsNoticeMark(std::string_view head)
{
    return std::equal(head.begin(), head.end(), CNoticeBody::NOTICE_MARK.begin(),
                      CNoticeBody::NOTICE_MARK.end(),
                      [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

} // namespace

CNoticeBody::CNoticeBody(std::string localFile) : m_localFile(std::move(localFile)) {}

bool CNoticeBody::Write(std::span<const u8> piece)
{
    // A refusal is final: later pieces are turned away even if they would fit.
    if (m_bRefused)
        return false;
    if (m_bAccepted)
        return Flush(piece);
    // Takes only what the mark still lacks. With pieces "<no" and "tify>ab", the first gives 3
    // bytes and the second 5, so "ab" is left for the flush below.
    const std::size_t nTaken = std::min(piece.size(), NOTICE_MARK.size() - m_head.size());
    m_head.append(reinterpret_cast<const char*>(piece.data()), nTaken);
    // A body that ends here stays unaccepted, so Finish answers false for it.
    if (m_head.size() < NOTICE_MARK.size())
        return true;
    if (!IsNoticeMark(m_head))
    {
        m_bRefused = true;
        return false;
    }
    m_bAccepted = true;
    return Flush({reinterpret_cast<const u8*>(m_head.data()), m_head.size()}) && Flush(piece.subspan(nTaken));
}

bool CNoticeBody::Finish()
{
    return m_bAccepted && !m_bRefused;
}

bool CNoticeBody::Flush(std::span<const u8> bytes)
{
    if (bytes.empty())
        return true;
    if (host::AppendToFile(m_localFile, bytes))
        return true;
    m_bRefused = true;
    return false;
}

CNoticeDownload::CNoticeDownload(host::MessageHandle hWindow, std::string url, std::string localFile)
    : m_hWindow(hWindow), m_url(std::move(url)), m_localFile(std::move(localFile))
{
}

CNoticeDownload::~CNoticeDownload()
{
    // Set before the join, so that a running transfer is told to stop and the join need not wait
    // for its natural end.
    m_bCancel = true;
    if (m_thread.joinable())
        m_thread.join();
}

bool CNoticeDownload::Start()
{
    // std::thread throws when no thread can be created; m_thread then stays unjoinable, and the
    // joins elsewhere skip it.
    try
    {
        m_thread = std::thread([this] { Run(); });
    }
    catch (const std::system_error& error)
    {
        CommLog("notice download not started: %s", error.what());
        return false;
    }
    return true;
}

bool CNoticeDownload::TakeResult()
{
    // The join makes the thread's write to the plain bool m_bComplete visible here; the joinable
    // test allows a second call.
    if (m_thread.joinable())
        m_thread.join();
    return m_bComplete;
}

void CNoticeDownload::Run()
{
    const std::string path = host::ToHostPath(m_localFile);
    // A file left from an earlier download starts afresh.
    if (!host::WriteWholeFile(path, {}))
        CommLog("notice file %s not written", m_localFile.c_str());
    CNoticeBody body(path);
    const host::HttpResult result = host::HttpGet(
        m_url, [&body](std::span<const u8> piece) { return body.Write(piece); },
        {MAX_BYTES, TRANSFER_SECONDS}, &m_bCancel);
    if (result == host::HttpResult::TooLarge)
        CommLog("notice from %s refused: longer than %u bytes", m_url.c_str(), MAX_BYTES);
    // Needs both a finished transfer and an accepted mark, and must be stored before the post that
    // sends the window to read it.
    m_bComplete = result == host::HttpResult::Complete && body.Finish();
    // A window that went no longer takes it; it has freed the job only after this thread ended.
    (void)host::PostMessage(m_hWindow, host::WM_NOTICE_DOWNLOADED, 0, reinterpret_cast<std::intptr_t>(this));
}
