/*
 * Copies the window's picture on the calling thread and passes it as a job through a locked queue
 * to one worker thread, started when first needed. The worker writes the file and posts the same
 * job back to the message handle, whose handler tells the result and runs the reaction. A job has
 * one owner at a time, so its fields need no lock; the lock covers just the queue and the stop
 * flag.
 */
#include "frame_ui/controls/ScreenshotWorker.h"

#include "host/MessageIds.h"
#include "host/media/PixelSection.h"

#include <system_error>
#include <utility>

struct CScreenshotWorker::Job
{
    host::PixelSection picture;
    std::string path;
    int nQuality = 0;
    Reaction reaction;
    JpegFileResult result = JpegFileResult::NoPicture;
};

CScreenshotWorker::CScreenshotWorker()
    : m_hHandle(host::CreateMessageHandle(
          [this](u32 message, std::uintptr_t wParam, std::intptr_t)
          {
              HandleMessage(message, wParam);
              return std::intptr_t{0};
          }))
{
}

CScreenshotWorker::~CScreenshotWorker()
{
    {
        // Without the lock the flag could change between the worker's test and its sleep; the
        // notify would be lost and the join would wait forever.
        const std::lock_guard guard(m_lock);
        m_bStopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    // Outcomes not yet handled are released (deleted) with the handle.
    host::DestroyMessageHandle(m_hHandle);
}

bool CScreenshotWorker::Save(const host::HostWindow* pWindow, std::string path, int nQuality,
                             Reaction reaction)
{
    auto pJob = std::make_unique<Job>();
    if (!CapturePresented(pWindow, pJob->picture))
        return false;
    pJob->path = std::move(path);
    pJob->nQuality = nQuality;
    pJob->reaction = std::move(reaction);
    if (!StartThread())
    {
        // Without a worker the picture is written as it always could be, on this thread.
        Write(*pJob);
        Post(std::move(pJob));
        return true;
    }
    {
        const std::lock_guard guard(m_lock);
        m_waiting.push_back(std::move(pJob));
    }
    m_wake.notify_one();
    return true;
}

void CScreenshotWorker::Write(Job& job)
{
    job.result = WritePictureJpeg(job.picture, job.path, job.nQuality);
    // The picture is not needed on the way back.
    job.picture = host::PixelSection();
}

void CScreenshotWorker::Release(const host::Message& message)
{
    delete reinterpret_cast<Job*>(message.wParam);
}

bool CScreenshotWorker::StartThread()
{
    // The thread stays joinable from its start to the destructor's join, so one thread serves
    // later saves too. After a failed start the next Save tries again.
    if (m_thread.joinable())
        return true;
    try
    {
        m_thread = std::thread([this] { Run(); });
    }
    catch (const std::system_error&)
    {
        return false;
    }
    return true;
}

void CScreenshotWorker::Run()
{
    for (;;)
    {
        std::unique_ptr<Job> pJob;
        {
            std::unique_lock guard(m_lock);
            m_wake.wait(guard, [this] { return m_bStopping || !m_waiting.empty(); });
            // Stopping counts only once the queue is empty: with two jobs waiting, both are
            // written and the third pass returns.
            if (m_waiting.empty())
                return;
            pJob = std::move(m_waiting.front());
            m_waiting.pop_front();
        }
        // Done outside the lock, so Save can queue another picture during a slow write.
        Write(*pJob);
        Post(std::move(pJob));
    }
}

// The message owns the job only once it is accepted; otherwise pJob deletes it here. The UI thread
// may delete the job before release() runs, which does no harm because release() just forgets the
// pointer.
void CScreenshotWorker::Post(std::unique_ptr<Job> pJob)
{
    // The handle outlives the thread; only a UI thread that has ended refuses the outcome.
    if (host::PostMessage(m_hHandle, host::WM_SCREENSHOT_WRITTEN,
                          reinterpret_cast<std::uintptr_t>(pJob.get()), 0, Release))
        (void)pJob.release();
}

void CScreenshotWorker::HandleMessage(u32 message, std::uintptr_t wParam)
{
    if (message != host::WM_SCREENSHOT_WRITTEN)
        return;
    const std::unique_ptr<Job> pJob(reinterpret_cast<Job*>(wParam));
    if (pJob == nullptr)
        return;
    (void)TellJpegFileResult(pJob->result, pJob->path);
    if (pJob->reaction)
        pJob->reaction(pJob->result);
}
