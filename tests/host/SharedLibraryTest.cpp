#include "host/SharedLibrary.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace
{

// The tables each test loads: one type per test, as each type is loaded once for the process.
struct Present
{
    decltype(&std::strlen) pfnLength = nullptr;
};
struct Absent
{
    void (*pfnMissing)() = nullptr;
};

std::atomic<int> g_nPresentLoads = 0;
std::atomic<int> g_nAbsentLoads = 0;

bool LoadPresent(Present& library)
{
    ++g_nPresentLoads;
    void* pLibrary = dlopen(nullptr, RTLD_NOW);
    return pLibrary != nullptr && host::ResolveFunction(pLibrary, "strlen", library.pfnLength);
}

bool LoadAbsent(Absent& library)
{
    ++g_nAbsentLoads;
    void* pLibrary = host::OpenLibrary("libqv-no-such-library.so.0");
    return pLibrary != nullptr && host::ResolveFunction(pLibrary, "qv_missing", library.pfnMissing);
}

// The threads asking first together all wait for the one load and get the same table, whose
// functions work.
TEST(SharedLibraryTest, ThreadsAskingTogetherShareOneLoad)
{
    constexpr std::size_t THREADS = 8;
    std::vector<const Present*> tables(THREADS, nullptr);
    std::atomic<bool> bGo = false;
    {
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < THREADS; ++i)
            threads.emplace_back(
                [&, i]
                {
                    while (!bGo)
                        std::this_thread::yield();
                    tables[i] = host::LoadLibraryOnce<Present>(LoadPresent);
                });
        bGo = true;
    }
    EXPECT_EQ(g_nPresentLoads, 1);
    ASSERT_NE(tables[0], nullptr);
    for (const Present* pTable : tables)
        EXPECT_EQ(pTable, tables[0]);
    EXPECT_EQ(tables[0]->pfnLength("seven"), 5u);
}

// A library that is not on the system, or lacks a function, gives no table, and asking again does
// not try again.
TEST(SharedLibraryTest, AMissingLibraryOrFunctionGivesNoTable)
{
    EXPECT_EQ(host::LoadLibraryOnce<Absent>(LoadAbsent), nullptr);
    EXPECT_EQ(host::LoadLibraryOnce<Absent>(LoadAbsent), nullptr);
    EXPECT_EQ(g_nAbsentLoads, 1);

    void* pProgram = dlopen(nullptr, RTLD_NOW);
    ASSERT_NE(pProgram, nullptr);
    void (*pfnMissing)() = nullptr;
    EXPECT_FALSE(host::ResolveFunction(pProgram, "qv_no_such_function", pfnMissing));
    EXPECT_EQ(pfnMissing, nullptr);
}

} // namespace
