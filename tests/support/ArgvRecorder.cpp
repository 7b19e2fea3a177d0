/*
 * Links a recorder program into a scratch folder, then waits for the record that turns up beside
 * the link and splits it into arguments.
 */
#include "tests/support/ArgvRecorder.h"

#include "tests/support/WaitUntil.h"

#include <filesystem>
#include <fstream>
#include <iterator>

ArgvRecorder::ArgvRecorder() : m_programPath(m_folder.GetPath() + "/recorder")
{
    std::filesystem::create_symlink(QV_ARGV_RECORDER_PROGRAM, m_programPath);
}

bool ArgvRecorder::WaitRecorded(std::vector<std::string>& argv, u32 nTimeoutMs) const
{
    argv.clear();
    const std::string record = m_folder.GetPath() + "/argv.rec";
    if (!WaitUntil([&] { return std::filesystem::exists(record); }, nTimeoutMs))
        return false;
    std::ifstream file(record, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Each argument ends with a NUL, so "a\0\0b\0" gives "a", "" and "b"; bytes after the last NUL
    // are dropped.
    std::size_t nStart = 0;
    for (std::size_t nEnd = bytes.find('\0'); nEnd != std::string::npos; nEnd = bytes.find('\0', nStart))
    {
        argv.push_back(bytes.substr(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
    return true;
}
