#pragma once

#include "host/Types.h"
#include "host/media/PixelSection.h"

#include <string>
#include <vector>

namespace engine::test
{

// A cheap fingerprint of a frame's pixels, to tell a frame from the one before.
[[nodiscard]] u64 FrameFingerprint(const host::PixelSection& frame);

// The frames of the window tests as pictures, when the environment's QV_SHOTS names a folder:
// each distinct frame of a test in a folder of its own (<suite>.<test>/<n>.png), and at the end
// of the program a contact sheet (sheet.png) of every test's last frame, in the order they ran.
class FrameShots
{
public:
    static constexpr i32 CELL_WIDTH = 200;
    static constexpr i32 CELL_HEIGHT = 150;
    static constexpr i32 SHEET_COLUMNS = 8;
    static constexpr i32 CELL_GAP = 4;

    // The program's one set of shots, or null when QV_SHOTS names no folder.
    [[nodiscard]] static FrameShots* Get();

    explicit FrameShots(std::string folder) : m_folder(std::move(folder)) {}
    ~FrameShots();
    FrameShots(const FrameShots&) = delete;
    FrameShots& operator=(const FrameShots&) = delete;

    // Saves the frame of the running test unless it is the one saved last; answers whether it was
    // new.
    bool Take(const host::PixelSection& frame);
    // The running test ended on the frame: it is saved when new, and goes on the sheet.
    void EndTest(const host::PixelSection& frame);
    // Appends a line to the folder's legibility log.
    void Note(const std::string& line) const;

    [[nodiscard]] int GetFrameCount() const { return m_nFrames; }

    // The sheet of the cells so far, as it is written at the end.
    [[nodiscard]] host::PixelSection MakeSheet() const;

private:
    // The frame scaled into a cell, its aspect kept, on a dark ground.
    void AddCell(const host::PixelSection& frame);

    std::string m_folder;
    std::string m_test;
    u64 m_nLastPrint = 0;
    int m_nTestFrames = 0;
    int m_nFrames = 0;
    std::vector<host::PixelSection> m_cells;
};

} // namespace engine::test
