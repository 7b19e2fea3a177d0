#include "host/gtk/FileChooser.h"

#include "host/Files.h"
#include "host/GbkText.h"
#include "host/gtk/GtkSession.h"
#include "tests/support/ProgramFolderScope.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace
{

const host::FileChooserRequest REQUEST{"选择录像", "replays\\", "Rep file(*.kvrep)", "*.kvrep"};

class FileChooserTest : public testing::Test
{
protected:
    void TearDown() override { host::SetFileChooserHook({}); }

    ProgramFolderScope m_folder;
};

TEST_F(FileChooserTest, WithoutADisplayOrAHookNothingIsChosen)
{
    if (host::StartGtk())
        GTEST_SKIP() << "a display is there";
    EXPECT_FALSE(host::ChooseFile(REQUEST).has_value());
    EXPECT_TRUE(host::IsFolder(m_folder.GetPath() + "/replays")) << "the folder is made for the dialog";
}

// With a display the real dialog opens and the hook answers in it (the test runs on the X server
// the display tests share); without one the hook answers alone. Either way the dialog starts in the program's
// replays and the answer comes back as one of the system's paths, its GBK name found on disk again.
class FileChooserDialogTest : public FileChooserTest
{
};

TEST_F(FileChooserDialogTest, TheHookAnswersForTheUserInTheReplaysFolder)
{
    const std::string name = "四川麻将_2024年3月5日9时7分5秒.kvrep";
    ASSERT_TRUE(host::MakeFolders("replays"));
    ASSERT_TRUE(host::WriteWholeFile("replays\\" + name, std::vector<u8>{1, 2, 3}));
    std::vector<host::FileChooserView> shown;
    host::SetFileChooserHook(
        [&](const host::FileChooserView& view) -> std::optional<std::string>
        {
            shown.push_back(view);
            return view.folder + "/" + host::GbkToUtf8(name);
        });
    const std::optional<std::string> chosen = host::ChooseFile(REQUEST);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].folder, m_folder.GetPath() + "/replays");
    EXPECT_EQ(shown[0].pattern, "*.kvrep");
    EXPECT_EQ(shown[0].bDialog, host::StartGtk());
    ASSERT_TRUE(chosen.has_value());
    EXPECT_TRUE(chosen->ends_with("\\replays\\" + name)) << *chosen;
    EXPECT_TRUE(host::IsRegularFile(*chosen));

    host::SetFileChooserHook([](const host::FileChooserView&) { return std::optional<std::string>(); });
    EXPECT_FALSE(host::ChooseFile(REQUEST).has_value()) << "cancelled";
}

// In a folder with no file the chooser has nothing selected, and it holds back an accept then: the
// hook's answer still ends the dialog (a fault here shows as the suite's time-out).
TEST_F(FileChooserDialogTest, TheHookAnswersInAnEmptyFolder)
{
    host::SetFileChooserHook([](const host::FileChooserView& view)
                             { return std::optional<std::string>(view.folder + "/elsewhere.kvrep"); });
    const std::optional<std::string> chosen = host::ChooseFile(REQUEST);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_TRUE(chosen->ends_with("\\replays\\elsewhere.kvrep")) << *chosen;
}

} // namespace
