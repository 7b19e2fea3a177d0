#pragma once

// What the program's launcher hands the C library for the client (GLIBC_TUNABLES): the heap
// asks the kernel for huge pages where it grows. Building the first screen writes into some
// three thousand new pages, and on a virtual machine each first touch of a small page costs
// tens of microseconds; in huge pages the same memory comes in a few faults.
inline constexpr const char* CLIENT_HEAP_TUNABLES = "glibc.malloc.hugetlb=1";

// The client's own program, beside the launcher.
inline constexpr const char* CLIENT_PROGRAM_NAME = "vohq-client";
