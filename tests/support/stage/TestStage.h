#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/core/Rect.h"
#include "engine/objects/Container.h"
#include "frame_ui/stage/GameFrameView.h"
#include "host/Types.h"
#include "platform/frame/GameConnection.h"
#include "platform/frame/GameTableData.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What a test stage loads and makes.
struct TestStageOptions
{
    // Package images of the test's own pictures, loaded before anything is looked up.
    std::vector<std::vector<u8>> packages;
    // The game's generated skin packages too.
    bool bGameSkins = false;
    // A play area and a side panel; without them the stage stands alone.
    bool bChildren = true;
    // The side panel a test makes in place of the stage's own.
    std::function<std::unique_ptr<engine::EngineObject>()> makeSidePanel = nullptr;
};

// A side panel that is only a container: for tests of the stage's own parts, which the frame's
// side panel would cover or whose names it would hold first.
[[nodiscard]] std::unique_ptr<engine::EngineObject> MakePlainSidePanel();

// The layout rectangle of a stage's child; empty without it.
[[nodiscard]] inline engine::Rect LayoutRectOf(const engine::Container* pContainer)
{
    engine::Rect rect;
    if (pContainer != nullptr)
        pContainer->GetRect(rect);
    return rect;
}

// What a test stage loads before anything is looked up, and the children it makes: the
// play-area base and the frame's side panel (or the test's), or none.
void LoadTestStagePackages(engine::EngineObject& stage, const TestStageOptions& options);
void CreateTestStageChildren(CGameFrameView& stage, const TestStageOptions& options);

// A stage of the kind given, as the tests make it: it loads and makes what the options say and
// keeps every event code it gets. The frame's and the games' test stages are its forms.
template <class Stage>
class BasicTestStage : public Stage
{
public:
    explicit BasicTestStage(TestStageOptions options = {}) : m_options(std::move(options)) {}

    void LoadResources() override { LoadTestStagePackages(*this, m_options); }
    void CreateChildren() override { CreateTestStageChildren(*this, m_options); }
    int OnEvent(const engine::EngineEvent& event) override
    {
        codes.push_back(event.nCode);
        return Stage::OnEvent(event);
    }

    [[nodiscard]] engine::Container* GetPlayArea() const
    {
        return dynamic_cast<engine::Container*>(this->GetMainGame());
    }
    [[nodiscard]] engine::Container* GetPanel() const
    {
        return dynamic_cast<engine::Container*>(this->GetSidePanel());
    }
    [[nodiscard]] bool Received(u32 nCode) const { return std::ranges::find(codes, nCode) != codes.end(); }

    std::vector<u32> codes;

private:
    TestStageOptions m_options;
};

// The stage every screen test stands on: a CGameFrameView whose children are the play-area base
// ("MainGame") and the frame's side panel ("SubSystem") or a test's.
class TestStage : public BasicTestStage<CGameFrameView>
{
public:
    using BasicTestStage::BasicTestStage;
};

// The requests of the stage's buttons, counted instead of sent.
class CountingConnection : public CGameConnection
{
public:
    CountingConnection() : CGameConnection(nullptr, 0, 0, 0) {}
    bool MatchSignUp() override
    {
        ++nSignUps;
        return true;
    }
    bool MatchGiveUp() override
    {
        ++nGiveUps;
        return true;
    }
    bool MatchListAction(u32 nArgument) override
    {
        listActions.push_back(nArgument);
        return true;
    }
    bool CallPlayer(i32 nUserId) override
    {
        calls.push_back(nUserId);
        return true;
    }
    bool MatchRoundReady(std::string& /*text*/) override
    {
        ++nRoundReadies;
        return true;
    }

    bool AskLeave(std::string_view reason) override
    {
        leaveReasons.emplace_back(reason);
        return true;
    }
    bool AnswerLeaveRequest(u32 nUserId, u32 nAgree) override
    {
        leaveAnswers.emplace_back(nUserId, nAgree);
        return true;
    }

    int nSignUps = 0;
    int nGiveUps = 0;
    int nRoundReadies = 0;
    std::vector<u32> listActions;
    std::vector<i32> calls;
    std::vector<std::string> leaveReasons;
    std::vector<std::pair<u32, u32>> leaveAnswers;
};
