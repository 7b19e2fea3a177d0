// The program the hall starts: it sets the client's heap tunables, which the C library reads
// only as a process starts, and becomes the client beside it with the same arguments. It uses
// the C library alone, so that it costs the start next to nothing. Tunables the user set are
// left as they are.
#include "variant/program/HeapTunables.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

int main(int /*argc*/, char** argv)
{
    char szPath[PATH_MAX];
    const ssize_t nLength = readlink("/proc/self/exe", szPath, sizeof szPath - 1);
    szPath[nLength > 0 ? nLength : 0] = '\0';
    char* pSlash = std::strrchr(szPath, '/');
    const std::size_t nNameSize = std::strlen(CLIENT_PROGRAM_NAME) + 1;
    if (pSlash == nullptr || static_cast<std::size_t>(pSlash + 1 - szPath) + nNameSize > sizeof szPath)
    {
        std::fputs("vohq: the program's folder is not known\n", stderr);
        return 127;
    }
    std::memcpy(pSlash + 1, CLIENT_PROGRAM_NAME, nNameSize);
    if (std::getenv("GLIBC_TUNABLES") == nullptr)
        static_cast<void>(setenv("GLIBC_TUNABLES", CLIENT_HEAP_TUNABLES, 0));
    execv(szPath, argv);
    std::fprintf(stderr, "vohq: %s not started: %s\n", szPath, std::strerror(errno));
    return 127;
}
