#include "tests/support/stage/StageFixture.h"

#include "host/media/HostWindow.h"

void StageFixture::SetUp()
{
    // The window opens in StartStage, at the size the test gives.
    host::SetWorkArea(DEFAULT_WORK_AREA);
    pApp = std::make_unique<TestFrameApp>();
    pApp->pConnection = &connection;
    pApp->pTableData = &pApp->tableData;
    pApp->pNotifyHandler = nullptr;
    pApp->bKeepEnterFailures = false;
}

void StageFixture::TearDown()
{
    EngineWindowFixture::TearDown();
    pApp.reset();
    host::SetWorkArea({});
    host::ClearCursorPos();
}

std::unique_ptr<engine::CQuarvelWnd> StageFixture::NewWindow(std::unique_ptr<engine::EngineTimer> pTimer)
{
    return std::make_unique<StageWindow>(std::move(pTimer));
}

TestStage& StageFixture::StartStage(i32 nWidth, i32 nHeight, TestStageOptions options)
{
    SetWindowSize(nWidth, nHeight);
    SetWindowClass(host::WINDOW_CLASS_DBLCLKS);
    OpenWindow();
    auto pStage = std::make_unique<TestStage>(std::move(options));
    m_pStage = pStage.get();
    pApp->pView = m_pStage;
    StartEngine(std::move(pStage));
    Pass();
    return *m_pStage;
}

void StageFixture::ResizeTo(i32 nWidth, i32 nHeight)
{
    GetHostWindow().SetClientSize(nWidth, nHeight);
}
