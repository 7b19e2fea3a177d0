// Replay files of any content played through the replay board on the frame's stage: the recorded
// notifications go through the frame's handler to the stage, its side panel and play area, as a
// server's would, and nothing they reach crashes or writes a player text past its field. The
// first byte picks the application (see FuzzFrameApp), the rest is the file, tried in both
// layouts.
#include "frame_ui/replay/MatchReplayRecorder.h"
#include "frame_ui/replay/ReplayRecorder.h"
#include "fuzz/FrameFuzzApp.h"
#include "fuzz/FrameFuzzStage.h"
#include "fuzz/ReplayFuzzPlay.h"
#include "host/MessageBox.h"
#include "platform/frame/GameNotifyHandler.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

namespace
{

// The application of a replay: stand-alone, with the frame's own notification handler.
class ReplayFuzzApp : public FuzzFrameApp
{
public:
    explicit ReplayFuzzApp(u8 nSelector) : FuzzFrameApp(nSelector) { SetReplayMode(engine::Toggle::On); }
    [[nodiscard]] CGameNotifyHandler* GetNotifyHandler() override { return &m_handler; }

private:
    CGameNotifyHandler m_handler;
};

// A board of its own for the file, gone again with what it showed.
template <class Board>
void PlayOnBoard(CGameFrameView& stage, std::span<const u8> file)
{
    auto* pBoard = stage.AddObject(std::make_unique<Board>());
    if (pBoard == nullptr)
        std::abort();
    LoadAndPlayReplay(*pBoard, file);
    FuzzStageEngine::Get().Settle();
    stage.RemoveObject(pBoard, engine::EngineObject::Removal::Deferred);
    FuzzStageEngine::Get().Settle();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    if (nSize < 1)
        return 0;
    // Boxes of the window system are answered at once.
    static const host::MessageBoxPresenter s_previous = host::SetMessageBoxPresenter(
        [](const host::MessageBoxRequest&) { return host::MessageBoxAnswer::Ok; });
    // Exactly the bytes that came, so that a read past them is caught.
    const std::size_t nFileSize = nSize - 1;
    auto pFile = std::make_unique<u8[]>(nFileSize);
    if (nFileSize != 0)
        std::memcpy(pFile.get(), pData + 1, nFileSize);
    const std::span<const u8> file(pFile.get(), nFileSize);

    // One application for the run, with its stages: making them is what takes the time.
    static ReplayFuzzApp* s_pApp = new ReplayFuzzApp(0);
    static FuzzStageCache* s_pStages = new FuzzStageCache();
    ReplayFuzzApp& app = *s_pApp;
    app.Reset(pData[0]);
    CGameFrameView& stage = s_pStages->Use(app, pData[0]);
    PlayOnBoard<CReplayRecorder>(stage, file);
    PlayOnBoard<CMatchReplayRecorder>(stage, file);
    app.CheckPlayerTexts();
    return 0;
}
