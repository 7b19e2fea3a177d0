/*
 * Checks that a started program receives its arguments unchanged, that its process entry goes away
 * after it ends, and that a start which fails returns 0 as the process id. A recorder program
 * stands in as the child and reports the argv it was given.
 */
#include "host/Process.h"

#include "tests/support/ArgvRecorder.h"
#include "tests/support/WaitUntil.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

TEST(ProcessTest, ArgumentsArriveWholeWithoutAShellAndTheChildIsReaped)
{
    const ArgvRecorder recorder;
    // A shell would split, unquote, pipe or expand these, and would drop an unquoted empty
    // argument.
    const std::vector<std::string> arguments = {"two words", "\"quoted|piped\"", "$HOME;echo x", ""};
    const host::ProcessId pid = host::StartProcess(recorder.GetProgramPath(), arguments);
    ASSERT_NE(pid, 0);
    std::vector<std::string> argv;
    ASSERT_TRUE(recorder.WaitRecorded(argv));
    const std::vector<std::string> expected = {recorder.GetProgramPath(), "two words", "\"quoted|piped\"",
                                               "$HOME;echo x", ""};
    EXPECT_EQ(argv, expected);
    // A child nobody waits for stays in the process table as a zombie.
    const std::string entry = "/proc/" + std::to_string(pid);
    EXPECT_TRUE(WaitUntil([&] { return !std::filesystem::exists(entry); }));
}

TEST(ProcessTest, AProgramThatIsNotThereStartsNothing)
{
    const ScratchFolder folder;
    EXPECT_EQ(host::StartProcess(folder.GetPath() + "/missing", {}), 0);
    EXPECT_EQ(host::StartProcess("", {}), 0);
    // A path is never looked up in PATH.
    EXPECT_EQ(host::StartProcess("true", {}), 0);
}

} // namespace
