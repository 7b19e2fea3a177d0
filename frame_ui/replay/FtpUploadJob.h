#pragma once

#include "host/HttpClient.h"
#include "host/Messages.h"
#include "host/Types.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// One upload of a saved replay to the replay server, on a worker thread of its own. The job
// never leaves the process, so it holds its strings as strings. The worker owns it: it posts the
// job to the window it names when the transfer ends (the receiver then frees it), and frees it
// itself when there is no window, the window is gone, or the uploads were stopped.
struct FtpUploadJob
{
    // The server: a bare host is the start folder of an FTP server (ftp://host/); otherwise an
    // ftp, ftps, http or https address whose path is the folder the file goes to.
    [[nodiscard]] std::string BuildUrl() const;
    // The transfer; true when the file was stored.
    [[nodiscard]] bool Run(const std::atomic<bool>* pCancel) const;

    host::MessageHandle hNotifyWindow = 0;
    u32 nNotifyMessage = 0;
    std::atomic<bool> bDone{false}; // the transfer has ended
    std::string host;
    std::string remoteFolder; // put before the remote name as it stands
    std::string remoteName;
    std::string localPath; // one of the system's paths
    std::string user;      // sent only over TLS
    std::string password;
    // Active FTP: the replay server on the local network connects back to us for the data.
    host::FtpMode mode = host::FtpMode::Active;
};

// Copies the strings and numbers into a new job and starts its thread; the caller keeps nothing.
void StartFtpUpload(std::string_view localPath, std::string_view host, std::string_view remoteFolder,
                    std::string_view remoteName, std::string_view user, std::string_view password,
                    host::MessageHandle hNotifyWindow, u32 nNotifyMessage,
                    host::FtpMode mode = host::FtpMode::Active);

// The worker's body: Run, the done flag, then the message (wParam the job, lParam 1 when the file
// was stored, else 0) or the job freed. A stopped upload tells nobody.
void FtpUploadThread(std::unique_ptr<FtpUploadJob> pJob, const std::atomic<bool>& cancel);

// For the program's end: cancels every running upload and waits for its thread, which the
// transfer's time-outs bound.
void StopFtpUploads();

// Uploads whose thread has not ended yet.
[[nodiscard]] std::size_t GetRunningFtpUploadCount();
