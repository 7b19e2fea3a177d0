/*
 * Saves the window tests' distinct frames as numbered pictures and shrinks each test's last frame
 * into a cell of one contact sheet. Take compares a frame's fingerprint with the last one saved
 * for the running test, and EndTest adds the cell. The cells stay in memory until the one instance
 * is destroyed at the program's end, when its destructor lays them out and writes the sheet.
 */
#include "tests/support/window/FrameShots.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

namespace engine::test
{

namespace
{

// The 64-bit FNV parameters. The fingerprint folds in eight bytes a step where FNV-1a takes one,
// so its values are not those of the standard hash.
constexpr u64 FNV_OFFSET = 14695981039346656037ULL;
constexpr u64 FNV_PRIME = 1099511628211ULL;
constexpr u8 SHEET_GROUND = 0x20;

// <suite>.<test>, with the parameter's slash made a file name's character.
std::string RunningTestName()
{
    // Null when no test is running. The slashes of a parameterized test would make subfolders:
    // "Sizes/Window.Shows/0" becomes "Sizes_Window.Shows_0".
    const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
    if (pInfo == nullptr)
        return "outside";
    std::string name = std::string(pInfo->test_suite_name()) + "." + pInfo->name();
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

} // namespace

u64 FrameFingerprint(const host::PixelSection& frame)
{
    // The size goes in first, so frames of equal bytes but different shape differ, and a frame
    // without pixels still has a value.
    u64 nPrint =
        FNV_OFFSET ^ static_cast<u64>(frame.GetWidth()) ^ (static_cast<u64>(frame.GetHeight()) << 32);
    const u8* p = frame.GetPixels();
    if (p == nullptr)
        return nPrint;
    // Words at a time: the fingerprint runs after every frame of a test that looks at them.
    const std::size_t nWords = frame.GetByteSize() / sizeof(u64);
    for (std::size_t i = 0; i < nWords; ++i)
    {
        u64 nWord = 0;
        // Copied rather than read through a cast pointer, which keeps clear of alignment and
        // aliasing rules.
        std::memcpy(&nWord, p + i * sizeof(u64), sizeof nWord);
        nPrint = (nPrint ^ nWord) * FNV_PRIME;
    }
    return nPrint;
}

FrameShots* FrameShots::Get()
{
    // The environment is read at the first call only; a later change has no effect. Being a
    // static, the instance is destroyed at program exit, which is what writes the sheet.
    static const std::unique_ptr<FrameShots> pShots = []
    {
        const char* pFolder = std::getenv("QV_SHOTS");
        return pFolder != nullptr && *pFolder != '\0' ? std::make_unique<FrameShots>(pFolder) : nullptr;
    }();
    return pShots.get();
}

FrameShots::~FrameShots()
{
    if (m_cells.empty())
        return;
    std::filesystem::create_directories(m_folder);
    // No test is running any more to take a failure, so it goes to stderr.
    if (!MakeSheet().SavePng(m_folder + "/sheet.png"))
        std::fprintf(stderr, "the contact sheet could not be written to %s\n", m_folder.c_str());
}

bool FrameShots::Take(const host::PixelSection& frame)
{
    const std::string test = RunningTestName();
    // A new test name restarts the numbering at 000. m_nFrames is left alone, as it counts over
    // the whole program.
    if (test != m_test)
    {
        m_test = test;
        m_nTestFrames = 0;
        m_nLastPrint = 0;
    }
    const u64 nPrint = FrameFingerprint(frame);
    // The count guards a test's first frame, whose fingerprint might equal the reset value 0. Only
    // the frame before is compared, so the frames A, B, A give three pictures.
    if (m_nTestFrames > 0 && nPrint == m_nLastPrint)
        return false;
    m_nLastPrint = nPrint;
    const std::string folder = m_folder + "/" + m_test;
    std::filesystem::create_directories(folder);
    // Holds even the largest int: a slash, ten digits, ".png" and the terminator are 16
    // characters.
    char szFile[16];
    std::snprintf(szFile, sizeof szFile, "/%03d.png", m_nTestFrames);
    // A failed write fails the test but not the count: the frame is taken as seen and is not tried
    // again.
    if (!frame.SavePng(folder + szFile))
        ADD_FAILURE() << "the frame could not be written to " << folder << szFile;
    ++m_nTestFrames;
    ++m_nFrames;
    return true;
}

void FrameShots::EndTest(const host::PixelSection& frame)
{
    if (frame.GetPixels() == nullptr)
        return;
    // The answer is ignored: a frame that was saved already still needs its cell.
    Take(frame);
    AddCell(frame);
}

void FrameShots::Note(const std::string& line) const
{
    std::filesystem::create_directories(m_folder);
    // Opened to append and closed for each line, so lines of earlier runs in the same folder stay.
    std::ofstream(m_folder + "/legibility.txt", std::ios::app) << line << '\n';
}

void FrameShots::AddCell(const host::PixelSection& frame)
{
    host::PixelSection cell(CELL_WIDTH, CELL_HEIGHT);
    u8* pCell = cell.GetPixels();
    std::fill_n(pCell, cell.GetByteSize(), SHEET_GROUND);
    const i32 nWidth = frame.GetWidth();
    const i32 nHeight = frame.GetHeight();
    // One scale for both sides: the frame is shrunk (never grown) to fit, and each cell pixel is
    // the mean of the frame's pixels it stands for.
    const double fScale =
        std::min({1.0, static_cast<double>(CELL_WIDTH) / nWidth, static_cast<double>(CELL_HEIGHT) / nHeight});
    // At least one pixel a side: a frame of 4000 x 10 is scaled by 0.05, and its height of 0.5
    // would round down to nothing.
    const i32 nShownWidth = std::max(1, static_cast<i32>(nWidth * fScale));
    const i32 nShownHeight = std::max(1, static_cast<i32>(nHeight * fScale));
    const u8* pFrame = frame.GetPixels();
    for (i32 cy = 0; cy < nShownHeight; ++cy)
    {
        const i32 y0 = static_cast<i32>(cy / fScale);
        // At 0.625 the cell rows 0, 1 and 2 take the frame rows 0, 1 to 2, and 3. The clamp keeps
        // each span within the frame and at least one row high, so nCount below is never 0.
        const i32 y1 = std::clamp(static_cast<i32>((cy + 1) / fScale), y0 + 1, nHeight);
        for (i32 cx = 0; cx < nShownWidth; ++cx)
        {
            const i32 x0 = static_cast<i32>(cx / fScale);
            const i32 x1 = std::clamp(static_cast<i32>((cx + 1) / fScale), x0 + 1, nWidth);
            u32 sums[3] = {0, 0, 0};
            for (i32 y = y0; y < y1; ++y)
                for (i32 x = x0; x < x1; ++x)
                    for (int c = 0; c < 3; ++c)
                        sums[c] += pFrame[(static_cast<std::size_t>(y) * nWidth + x) * 4 + c];
            const u32 nCount = static_cast<u32>((y1 - y0) * (x1 - x0));
            u8* pOut = pCell + (static_cast<std::size_t>(cy) * CELL_WIDTH + cx) * 4;
            for (int c = 0; c < 3; ++c)
                pOut[c] = static_cast<u8>(sums[c] / nCount);
            pOut[3] = 0xFF;
        }
    }
    m_cells.push_back(std::move(cell));
}

host::PixelSection FrameShots::MakeSheet() const
{
    const i32 nCells = static_cast<i32>(m_cells.size());
    const i32 nColumns = std::clamp(nCells, 1, SHEET_COLUMNS);
    // Rounds up: ten cells make two rows, and a sheet of 4 + 8 * 204 = 1636 by 4 + 2 * 154 = 312
    // pixels. Without cells the sheet has room for one and stays blank.
    const i32 nRows = std::max(1, (nCells + SHEET_COLUMNS - 1) / SHEET_COLUMNS);
    host::PixelSection sheet(CELL_GAP + nColumns * (CELL_WIDTH + CELL_GAP),
                             CELL_GAP + nRows * (CELL_HEIGHT + CELL_GAP));
    u8* pSheet = sheet.GetPixels();
    std::fill_n(pSheet, sheet.GetByteSize(), u8{0});
    for (i32 i = 0; i < nCells; ++i)
    {
        // Cell 9 falls in column 1 of row 1, at 208, 158.
        const i32 nLeft = CELL_GAP + (i % SHEET_COLUMNS) * (CELL_WIDTH + CELL_GAP);
        const i32 nTop = CELL_GAP + (i / SHEET_COLUMNS) * (CELL_HEIGHT + CELL_GAP);
        const u8* pCell = m_cells[static_cast<std::size_t>(i)].GetPixels();
        // Copied row by row, because a sheet row is longer than a cell row.
        for (i32 y = 0; y < CELL_HEIGHT; ++y)
            std::memcpy(pSheet + (static_cast<std::size_t>(nTop + y) * sheet.GetWidth() + nLeft) * 4,
                        pCell + static_cast<std::size_t>(y) * CELL_WIDTH * 4,
                        static_cast<std::size_t>(CELL_WIDTH) * 4);
    }
    return sheet;
}

} // namespace engine::test
