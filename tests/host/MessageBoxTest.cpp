#include "host/MessageBox.h"

#include "host/FaultGuard.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace
{

TEST(MessageBoxTest, PresenterGetsTheBoxAndWithoutOneItGoesToStandardError)
{
    std::vector<host::MessageBoxRequest> shown;
    const host::MessageBoxPresenter previous = host::SetMessageBoxPresenter(
        [&](const host::MessageBoxRequest& request) { shown.push_back(request); });
    host::ShowMessageBox("text", "caption", host::MessageBoxIcon::Error);
    host::SetMessageBoxPresenter(previous);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "text");
    EXPECT_EQ(shown[0].caption, "caption");
    EXPECT_EQ(shown[0].icon, host::MessageBoxIcon::Error);

    const host::MessageBoxPresenter installed = host::SetMessageBoxPresenter(nullptr);
    testing::internal::CaptureStderr();
    host::ShowMessageBox("no display", "", host::MessageBoxIcon::None);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no display"), std::string::npos);
    host::SetMessageBoxPresenter(installed);
}

TEST(FaultGuardTest, CatchesWhatTheWorkThrows)
{
    int nRuns = 0;
    EXPECT_TRUE(host::RunGuarded([&] { ++nRuns; }));
    EXPECT_FALSE(host::RunGuarded(
        [&]
        {
            ++nRuns;
            throw std::logic_error("fault");
        }));
    EXPECT_FALSE(host::RunGuarded([] { throw 3; }));
    EXPECT_EQ(nRuns, 2);
}

} // namespace
