/*
 * Sends files to a server in the background, one thread for each upload. StartFtpUpload copies its
 * arguments into a job and gives it to the single CFtpUploads, whose thread runs FtpUploadThread;
 * that makes the transfer and then posts the job or frees it. One cancel flag is shared by all
 * uploads, so stopping is for all of them at once.
 */
#include "frame_ui/replay/FtpUploadJob.h"

#include "host/Paths.h"

#include <list>
#include <mutex>
#include <thread>

namespace
{

// The bytes of a path part as an address keeps them: unreserved characters as they are, every
// other byte (a GBK character's too) percent-encoded, so a name cannot leave its folder.
std::string EncodePathPart(std::string_view part, std::string_view keep)
{
    constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : part)
    {
        // Unsigned before the shift: 0xC4 gives the digits C and 4, while as a negative char it
        // would index HEX below its start.
        const auto nByte = static_cast<unsigned char>(ch);
        const bool bPlain = (nByte >= 'a' && nByte <= 'z') || (nByte >= 'A' && nByte <= 'Z') ||
                            (nByte >= '0' && nByte <= '9') || ch == '-' || ch == '.' || ch == '_' ||
                            ch == '~' || keep.find(ch) != std::string_view::npos;
        if (bPlain)
        {
            out += ch;
            continue;
        }
        out += '%';
        out += HEX[nByte >> 4];
        out += HEX[nByte & 0xF];
    }
    return out;
}

void ReleaseJob(const host::Message& message)
{
    delete reinterpret_cast<FtpUploadJob*>(message.wParam);
}

// The running uploads' threads, so that the program's end can stop and wait for them. A thread
// that has ended is joined when the next upload starts.
class CFtpUploads
{
public:
    ~CFtpUploads() { StopAll(); }

    void Start(std::unique_ptr<FtpUploadJob> pJob)
    {
        const std::lock_guard guard(m_lock);
        JoinEnded();
        // A std::list never moves its elements, so the reference the thread holds stays good while
        // other workers come and go. A vector could leave it dangling.
        Worker& worker = m_workers.emplace_back();
        worker.thread = std::thread(
            [this, &worker, pTaken = pJob.release()]
            {
                FtpUploadThread(std::unique_ptr<FtpUploadJob>(pTaken), m_bCancel);
                // Set last, so that JoinEnded waits only for a thread that is already returning.
                worker.bEnded = true;
            });
    }

    void StopAll()
    {
        const std::lock_guard guard(m_lock);
        // The lock is held through the joins, so no upload can start under a raised flag. The flag
        // drops only after the last join, or a thread still running could miss it.
        m_bCancel = true;
        for (Worker& worker : m_workers)
            worker.thread.join();
        m_workers.clear();
        m_bCancel = false;
    }

    std::size_t CountRunning()
    {
        const std::lock_guard guard(m_lock);
        JoinEnded();
        return m_workers.size();
    }

private:
    struct Worker
    {
        std::thread thread;
        std::atomic<bool> bEnded{false};
    };

    // The caller must hold m_lock. The join comes before the removal because destroying a joinable
    // std::thread ends the program.
    void JoinEnded()
    {
        m_workers.remove_if(
            [](Worker& worker)
            {
                if (!worker.bEnded)
                    return false;
                worker.thread.join();
                return true;
            });
    }

    std::mutex m_lock;
    std::atomic<bool> m_bCancel{false};
    std::list<Worker> m_workers;
};

CFtpUploads& GetUploads()
{
    static CFtpUploads s_uploads;
    return s_uploads;
}

} // namespace

std::string FtpUploadJob::BuildUrl() const
{
    std::string url = host.find("://") == std::string::npos ? "ftp://" + host : host;
    if (!url.ends_with('/'))
        url += '/';
    return url + EncodePathPart(remoteFolder, "/") + EncodePathPart(remoteName, "");
}

bool FtpUploadJob::Run(const std::atomic<bool>* pCancel) const
{
    return host::UploadFile(BuildUrl(), host::ToHostPath(localPath), {user, password}, mode, pCancel) ==
           host::HttpResult::Complete;
}

void StartFtpUpload(std::string_view localPath, std::string_view host, std::string_view remoteFolder,
                    std::string_view remoteName, std::string_view user, std::string_view password,
                    host::MessageHandle hNotifyWindow, u32 nNotifyMessage, host::FtpMode mode)
{
    auto pJob = std::make_unique<FtpUploadJob>();
    pJob->hNotifyWindow = hNotifyWindow;
    pJob->nNotifyMessage = nNotifyMessage;
    pJob->host = host;
    pJob->remoteFolder = remoteFolder;
    pJob->remoteName = remoteName;
    pJob->localPath = localPath;
    pJob->user = user;
    pJob->password = password;
    pJob->mode = mode;
    GetUploads().Start(std::move(pJob));
}

void FtpUploadThread(std::unique_ptr<FtpUploadJob> pJob, const std::atomic<bool>& cancel)
{
    const bool bStored = pJob->Run(&cancel);
    pJob->bDone = true;
    if (pJob->hNotifyWindow == 0 || cancel)
        return;
    FtpUploadJob* pPosted = pJob.get();
    // The job is let go only once the post has succeeded. By then the receiver may already have
    // freed it, so nothing here may touch it after the call; release() merely drops the pointer.
    if (host::PostMessage(pJob->hNotifyWindow, pJob->nNotifyMessage,
                          reinterpret_cast<std::uintptr_t>(pPosted), bStored ? 1 : 0, ReleaseJob))
        (void)pJob.release();
}

void StopFtpUploads()
{
    GetUploads().StopAll();
}

std::size_t GetRunningFtpUploadCount()
{
    return GetUploads().CountRunning();
}
