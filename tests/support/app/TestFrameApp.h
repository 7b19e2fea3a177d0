#pragma once

#include "engine/objects/EngineObject.h"
#include "engine/objects/QuarvelWnd.h"
#include "host/Types.h"
#include "platform/frame/GameCommThread.h"
#include "platform/frame/GameConnection.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/GameNotifyHandler.h"
#include "platform/frame/GameTableData.h"
#include "platform/frame/GameViewBase.h"
#include "platform/frame/PlayerRecords.h"
#include "platform/frame/WaitDialog.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The parts of a test's application that each test is free to give: the connection,
// notification handler and table data (the app's own connection and handler, no table data,
// unless set), the table-data buffers, the root view or a maker of it, its two children, a maker
// of the main window and the hall's web sign. What a test leaves unset is the frame's own
// behaviour.
struct TestAppParts
{
    static constexpr std::size_t TABLE_BUFFER_SIZE = 16;

    u32 nSeats = 4;
    // The game ini's answer unless a test gives one.
    std::optional<bool> bMatchMode;
    bool bQuickCatch = false;
    CGameConnection connection{nullptr, 0, 0, 0};
    CGameNotifyHandler handler;
    CGameTableData tableData;
    CGameConnection* pConnection = &connection;
    CGameNotifyHandler* pNotifyHandler = &handler;
    CGameTableData* pTableData = nullptr;
    // The root view a test made; else the main window's, which makeView makes when set.
    CGameViewBase* pView = nullptr;
    std::function<std::unique_ptr<CGameViewBase>()> makeView;
    // The view's children unless set; the tests give them without a view, too.
    engine::EngineObject* pSidePanel = nullptr;
    engine::EngineObject* pMainGame = nullptr;
    std::function<std::unique_ptr<engine::CQuarvelWnd>()> makeMainWindow;
    std::vector<u8> bufferA = std::vector<u8>(TABLE_BUFFER_SIZE);
    std::vector<u8> bufferB = std::vector<u8>(TABLE_BUFFER_SIZE);
    // Enter refusals kept instead of shown while set (the frame pauses five seconds on one).
    bool bKeepEnterFailures = true;
    std::vector<std::string> enterFailures;
    // The hall's sign for web links when a test gives one, without asking a hall.
    std::optional<std::string> webSign;
    // A game's own web-address builder when a test gives one.
    std::function<std::string(std::string_view url, engine::Toggle withSign)> buildWebUrl;
};

// A test's application over the frame's application or a game's (AppBase, built with the
// arguments given), whose parts the test gives, with four chairs unless a test sets another count.
template <class AppBase>
class TestAppOf : public AppBase, public TestAppParts
{
public:
    template <class... Args>
    explicit TestAppOf(Args&&... args) : AppBase(std::forward<Args>(args)...)
    {
    }

    using AppBase::GetCommandLineFields;
    using AppBase::GetRoundHistoryRecord;
    using AppBase::SetEnterField1;

    [[nodiscard]] u32 GetSeatCount() const override { return nSeats; }
    [[nodiscard]] bool IsMatchMode() const override { return bMatchMode.value_or(AppBase::IsMatchMode()); }
    [[nodiscard]] bool IsQuickCatch() const override { return bQuickCatch; }
    [[nodiscard]] CGameConnection* GetConnection() override { return pConnection; }
    [[nodiscard]] CGameNotifyHandler* GetNotifyHandler() override { return pNotifyHandler; }
    [[nodiscard]] CGameTableData* GetTableData() override { return pTableData; }
    [[nodiscard]] std::span<u8> GetTableDataBufferA() override { return bufferA; }
    [[nodiscard]] std::span<u8> GetTableDataBufferB() override { return bufferB; }
    [[nodiscard]] std::unique_ptr<CGameViewBase> CreateGameView() override
    {
        return makeView ? makeView() : AppBase::CreateGameView();
    }
    [[nodiscard]] CGameViewBase* GetGameView() override
    {
        return pView != nullptr ? pView : AppBase::GetGameView();
    }
    [[nodiscard]] engine::EngineObject* GetSidePanel() override
    {
        return pSidePanel != nullptr ? pSidePanel : AppBase::GetSidePanel();
    }
    [[nodiscard]] engine::EngineObject* GetMainGame() override
    {
        return pMainGame != nullptr ? pMainGame : AppBase::GetMainGame();
    }
    void ShowEnterFailure(std::string_view text) override
    {
        if (bKeepEnterFailures)
            enterFailures.emplace_back(text);
        else
            AppBase::ShowEnterFailure(text);
    }
    [[nodiscard]] std::string RequestWebSign() override
    {
        return webSign ? *webSign : AppBase::RequestWebSign();
    }
    [[nodiscard]] std::string BuildWebUrl(std::string_view url, engine::Toggle withSign) override
    {
        return buildWebUrl ? buildWebUrl(url, withSign) : AppBase::BuildWebUrl(url, withSign);
    }

    // The chair's record emptied and given the user, the chair and the nickname.
    PlayerRecord& Seat(i32 nChair, u32 nUserId, std::string_view nickname)
    {
        return SeatPlayer(*this->GetSeatRecord(nChair), nChair, nUserId, nickname);
    }
    // The room's configuration word.
    void SetRoomConfig(u32 nConfig) { this->GetRoomRecord().nConfig = nConfig; }
    // The wait window of the running communication thread.
    [[nodiscard]] const CWaitDialog& GetWaitDialog() const { return *this->GetCommThread()->GetWaitDialog(); }

protected:
    [[nodiscard]] std::unique_ptr<engine::CQuarvelWnd> NewMainWindow() override
    {
        return makeMainWindow ? makeMainWindow() : AppBase::NewMainWindow();
    }
};

// The record emptied and given the user, the chair and the nickname.
PlayerRecord& SeatPlayer(PlayerRecord& record, i32 nChair, u32 nUserId, std::string_view nickname);

// The frame's application as every test makes it: the variant's game code and port, version
// 6.0 unless a test gives another, and four chairs.
class TestFrameApp : public TestAppOf<CGameFrameApp>
{
public:
    explicit TestFrameApp(i32 nVersionMajor = 6, i32 nVersionMinor = 0);
};
