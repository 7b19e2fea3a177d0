/*
 * Reads, writes and inspects files through POSIX calls, turning each given path into a host path
 * first. Both ways of reading share OpenRegularFile and so refuse folders and devices, and both
 * ways of writing share WriteAll. WriteWholeFile replaces its target in one step, while
 * AppendToFile writes to the file in place.
 */
#include "host/Files.h"

#include "host/Paths.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host
{

namespace
{

bool WriteAll(int nFd, std::span<const u8> data)
{
    // write may take fewer bytes than offered: if 4096 of 10000 go out, the next call starts at
    // 4096 with 5904 left.
    std::size_t nDone = 0;
    while (nDone < data.size())
    {
        const ssize_t nWritten = write(nFd, data.data() + nDone, data.size() - nDone);
        if (nWritten < 0 && errno == EINTR)
            continue;
        // Zero counts as a failure too, since retrying without progress could loop forever.
        if (nWritten <= 0)
            return false;
        nDone += static_cast<std::size_t>(nWritten);
    }
    return true;
}

// A descriptor of a regular file, or -1. It is opened without blocking, so that a FIFO with no
// writer does not hold us up, and made blocking again once it proves to be a regular file.
int OpenRegularFile(std::string_view path)
{
    const int nFd = open(ToHostPath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (nFd < 0)
        return -1;
    struct stat info
    {
    };
    const int nFlags = fcntl(nFd, F_GETFL);
    // The check is made on the open descriptor, not the path, so it holds for the very file that
    // will be read.
    if (fstat(nFd, &info) != 0 || !S_ISREG(info.st_mode) || nFlags < 0 ||
        fcntl(nFd, F_SETFL, nFlags & ~O_NONBLOCK) != 0)
    {
        close(nFd);
        return -1;
    }
    return nFd;
}

} // namespace

void FileCloser::operator()(std::FILE* pFile) const
{
    std::fclose(pFile);
}

bool ReadWholeFile(std::string_view path, std::vector<u8>& out, std::size_t nMaxBytes)
{
    out.clear();
    const int nFd = OpenRegularFile(path);
    if (nFd < 0)
        return false;
    u8 buffer[65536];
    bool bOk = true;
    for (;;)
    {
        const ssize_t nRead = read(nFd, buffer, sizeof buffer);
        if (nRead < 0 && errno == EINTR)
            continue;
        if (nRead < 0)
            bOk = false;
        if (nRead <= 0)
            break;
        // The size of out never exceeds the limit, so the subtraction cannot wrap. With a limit of
        // 100000, a first chunk of 65536 leaves 34464, and a second full chunk fails the read.
        if (static_cast<std::size_t>(nRead) > nMaxBytes - out.size())
        {
            bOk = false;
            break;
        }
        out.insert(out.end(), buffer, buffer + nRead);
    }
    close(nFd);
    // A failed or oversized read leaves nothing behind, not the part read so far.
    if (!bOk)
        out.clear();
    return bOk;
}

bool WriteWholeFile(std::string_view path, std::span<const u8> data)
{
    const std::string target = ToHostPath(path);
    // The temporary file lies beside the target because rename works only within one filesystem;
    // the process id keeps two processes from sharing it.
    const std::string temporary = target + ".tmp" + std::to_string(getpid());
    const int nFd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (nFd < 0)
        return false;
    // The data is synced before the rename, so that the target's name does not come to stand for
    // contents not yet on disk.
    const bool bWritten = WriteAll(nFd, data) && fsync(nFd) == 0;
    close(nFd);
    if (!bWritten || rename(temporary.c_str(), target.c_str()) != 0)
    {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool AppendToFile(std::string_view path, std::span<const u8> data)
{
    const int nFd = open(ToHostPath(path).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (nFd < 0)
        return false;
    const bool bWritten = WriteAll(nFd, data);
    close(nFd);
    return bWritten;
}

bool FileExists(std::string_view path)
{
    struct stat info
    {
    };
    return stat(ToHostPath(path).c_str(), &info) == 0;
}

FilePointer OpenFileForReading(std::string_view path)
{
    const int nFd = OpenRegularFile(path);
    if (nFd < 0)
        return nullptr;
    FilePointer pFile(fdopen(nFd, "rb"));
    // Once fdopen succeeds, closing the stream closes the descriptor; if it fails, the descriptor
    // is still ours to close.
    if (!pFile)
        close(nFd);
    return pFile;
}

bool IsRegularFile(std::string_view path)
{
    struct stat info
    {
    };
    return stat(ToHostPath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsFolder(std::string_view path)
{
    struct stat info
    {
    };
    return stat(ToHostPath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool MakeFolders(std::string_view path)
{
    const std::string target = ToHostPath(path);
    // Makes each prefix in turn, "/a" and then "/a/b" for "/a/b". Starting at 1 skips the empty
    // prefix before a leading slash.
    for (std::size_t nPos = 1; nPos <= target.size(); ++nPos)
    {
        if (nPos != target.size() && target[nPos] != '/')
            continue;
        const std::string prefix = target.substr(0, nPos);
        if (mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    // EEXIST is also what mkdir gives when a plain file has the name, so the end result is checked
    // to be a folder.
    struct stat info
    {
    };
    return stat(target.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool RemoveFile(std::string_view path)
{
    return unlink(ToHostPath(path).c_str()) == 0;
}

std::vector<std::string> ListFolder(std::string_view path)
{
    std::vector<std::string> names;
    DIR* pDir = opendir(ToHostPath(path).c_str());
    // A folder that cannot be opened gives the same empty list as one with no entries.
    if (pDir == nullptr)
        return names;
    while (const dirent* pEntry = readdir(pDir))
    {
        const std::string name = pEntry->d_name;
        if (name != "." && name != "..")
            names.push_back(ToSystemName(name));
    }
    closedir(pDir);
    // readdir promises no order, so sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace host
