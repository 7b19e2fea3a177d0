#include "tests/support/app/TestFrameApp.h"

#include "platform/frame/RecordFields.h"

TestFrameApp::TestFrameApp(i32 nVersionMajor, i32 nVersionMinor)
    : CGameFrameApp("vohq", 21376, nVersionMajor, nVersionMinor)
{
}

std::unique_ptr<CGameViewBase> TestFrameApp::CreateGameView()
{
    return makeView ? makeView() : CGameFrameApp::CreateGameView();
}

CGameViewBase* TestFrameApp::GetGameView()
{
    return pView != nullptr ? pView : CGameFrameApp::GetGameView();
}

engine::EngineObject* TestFrameApp::GetSidePanel()
{
    return pSidePanel != nullptr ? pSidePanel : CGameFrameApp::GetSidePanel();
}

engine::EngineObject* TestFrameApp::GetMainGame()
{
    return pMainGame != nullptr ? pMainGame : CGameFrameApp::GetMainGame();
}

void TestFrameApp::ShowEnterFailure(std::string_view text)
{
    if (bKeepEnterFailures)
        enterFailures.emplace_back(text);
    else
        CGameFrameApp::ShowEnterFailure(text);
}

std::string TestFrameApp::RequestWebSign()
{
    return webSign ? *webSign : CGameFrameApp::RequestWebSign();
}

PlayerRecord& TestFrameApp::Seat(i32 nChair, u32 nUserId, std::string_view nickname)
{
    PlayerRecord& record = *GetSeatRecord(nChair);
    record = {};
    record.nUserId = nUserId;
    record.nChair = static_cast<u32>(nChair);
    SetTextField(record.szNickname, nickname);
    return record;
}

std::unique_ptr<engine::CQuarvelWnd> TestFrameApp::NewMainWindow()
{
    return makeMainWindow ? makeMainWindow() : CGameFrameApp::NewMainWindow();
}
