#pragma once

// What the program's launcher hands the C library for the client (GLIBC_TUNABLES): the heap
// asks the kernel for huge pages where it grows, serves blocks up to 4 MB itself and keeps up to
// 32 MB free at its top. Building the first screen writes into some three thousand new pages,
// and on a virtual machine each first touch of a small page costs tens of microseconds; in huge
// pages the same memory comes in a few faults. Kept rather than handed back, a huge page is not
// cleared again for the next block: the faces' files, opened one after another, free and take
// their tables over and over.
inline constexpr const char* CLIENT_HEAP_TUNABLES =
    "glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=4194304:glibc.malloc.trim_threshold=33554432";

// The client's own program, beside the launcher.
inline constexpr const char* CLIENT_PROGRAM_NAME = "vohq-client";
