#pragma once

#include "frame_ui/controls/ScreenshotWriter.h"
#include "host/Messages.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// Screenshots that keep the UI thread free: the window's picture is copied at once, and its
// conversion, compression and file are made on a worker thread of the writer's own, in the
// order they were asked for. The outcome comes back to the UI thread, where a file that cannot
// be written is named in a message box, as JpegFile names it, before the reaction hears of it.
class CScreenshotWorker
{
public:
    // What the UI thread does once a picture was written or failed.
    using Reaction = std::function<void(JpegFileResult)>;

    // Its handle lives on the calling thread, which is the one its reactions run on.
    CScreenshotWorker();
    // Pictures still waiting are written first, so that their files appear; their reactions are
    // not called.
    ~CScreenshotWorker();
    CScreenshotWorker(const CScreenshotWorker&) = delete;
    CScreenshotWorker& operator=(const CScreenshotWorker&) = delete;

    // False, with no file and no reaction, when there is no window or no picture.
    [[nodiscard]] bool Save(const host::HostWindow* pWindow, std::string path, int nQuality,
                            Reaction reaction);

private:
    struct Job;

    static void Write(Job& job);
    static void Release(const host::Message& message);

    [[nodiscard]] bool StartThread();
    void Run();
    void Post(std::unique_ptr<Job> pJob);
    void HandleMessage(u32 message, std::uintptr_t wParam);

    host::MessageHandle m_hHandle = 0;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::unique_ptr<Job>> m_waiting; // guarded by m_lock
    bool m_bStopping = false;                   // guarded by m_lock
    std::thread m_thread;                       // last: it ends before what it uses
};
