/*
 * Checks that message boxes and yes/no questions reach the installed presenter, fall back to
 * standard error when there is none, and that guarded work turns a throw into false. The presenter
 * is shared by the whole process: SetMessageBoxPresenter returns the one it replaces, and the box
 * tests put that one back when done. ShowMessageBox and AskYesNo build the request that the
 * presenter receives, differing in the buttons they ask for.
 */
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
        [&](const host::MessageBoxRequest& request)
        {
            shown.push_back(request);
            return host::MessageBoxAnswer::Ok;
        });
    host::ShowMessageBox("text", "caption", host::MessageBoxIcon::Error);
    // Put back before the assertions: the lambda refers to the local vector, and a failing
    // ASSERT_EQ leaves the test at once, which would keep a presenter with a dangling reference
    // installed.
    host::SetMessageBoxPresenter(previous);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "text");
    EXPECT_EQ(shown[0].caption, "caption");
    EXPECT_EQ(shown[0].icon, host::MessageBoxIcon::Error);
    EXPECT_EQ(shown[0].buttons, host::MessageBoxButtons::Ok);

    const host::MessageBoxPresenter installed = host::SetMessageBoxPresenter(nullptr);
    testing::internal::CaptureStderr();
    host::ShowMessageBox("no display", "", host::MessageBoxIcon::None);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no display"), std::string::npos);
    host::SetMessageBoxPresenter(installed);
}

TEST(MessageBoxTest, AQuestionAnswersWhatThePresenterChoseAndNoWithoutOne)
{
    // Both answers are tried, so a fixed return value could not pass.
    for (const host::MessageBoxAnswer answer : {host::MessageBoxAnswer::Yes, host::MessageBoxAnswer::No})
    {
        std::vector<host::MessageBoxRequest> asked;
        const host::MessageBoxPresenter previous = host::SetMessageBoxPresenter(
            [&](const host::MessageBoxRequest& request)
            {
                asked.push_back(request);
                return answer;
            });
        EXPECT_EQ(host::AskYesNo("start?", "caption", host::MessageBoxIcon::Information), answer);
        host::SetMessageBoxPresenter(previous);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, "start?");
        EXPECT_EQ(asked[0].icon, host::MessageBoxIcon::Information);
        EXPECT_EQ(asked[0].buttons, host::MessageBoxButtons::YesNo);
    }

    const host::MessageBoxPresenter installed = host::SetMessageBoxPresenter(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(host::AskYesNo("nobody here", "", host::MessageBoxIcon::Information),
              host::MessageBoxAnswer::No);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("nobody here"), std::string::npos);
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
    // An int does not derive from std::exception, so only a catch-all handler turns this throw
    // into false.
    EXPECT_FALSE(host::RunGuarded([] { throw 3; }));
    // One count from the work that returns and one from the work that counts before it throws:
    // neither is skipped or run again.
    EXPECT_EQ(nRuns, 2);
}

} // namespace
