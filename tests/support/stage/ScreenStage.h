#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/objects/EngineObject.h"
#include "host/Types.h"
#include "tests/support/app/ShownBox.h"
#include "tests/support/stage/TestStage.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The stage of the screens under test: the test stage with the game's skins, its play-area base
// and plain side panel, which keeps the boxes it is asked for and takes the play area and side
// panel a test gives it in their place.
class ScreenStage : public TestStage
{
public:
    explicit ScreenStage(std::function<std::unique_ptr<engine::EngineObject>()> makeSidePanel = {});

    using TestStage::SetMainGame;
    void SetMainGame(engine::EngineObject* pMainGame) { SetMainGameObject(pMainGame); }
    void SetSidePanel(engine::EngineObject* pSidePanel) { SetSidePanelObject(pSidePanel); }

    int ShowConfirmBox(std::string_view text, const engine::EngineEvent* pOkEvent,
                       const engine::EngineEvent* pCancelEvent, int nCountdown, u32 nStyle,
                       std::string_view emote) override;
    int ShowGameOverBox(std::string_view text, int nCountdown, u32 nStyle, std::string_view emote) override;
    int ShowLinkBox(std::string_view text, std::string_view link, int nLinkArgument, int nCountdown,
                    u32 nStyle, std::string_view emote, std::string_view caption1,
                    std::string_view caption2) override;

    // Remembers who was asked for; the portraits are the skins' "Character%dType%d".
    void ShowUserInfo(u32 nUserId, engine::Toggle hideBoard) override;
    [[nodiscard]] std::string GetCharacterImageName(i32 nCharacterId, i32 nSizeType) override;

    std::vector<ShownBox> boxes;
    // While set, each box kept is also made and shown as the frame shows it.
    bool bShowBoxes = false;
    // {user id, hide board} of every details request.
    std::vector<std::pair<u32, bool>> userInfoRequests;

private:
    // Keeps the box asked for and, while boxes are shown, shows it.
    int Keep(ShownBox box, const std::function<int()>& show);

    bool m_bShowing = false;
};

// An engine object that keeps every event it receives, with the engine time. For the codes in
// blockCodes p1 is a text in an event block of the object module, which it copies and frees, as
// the receiver must.
class SentEventRecorder : public engine::EngineObject
{
public:
    struct Sent
    {
        u32 time = 0;
        engine::EngineEvent event;
        std::optional<std::string> blockText;
        bool bFreed = false; // the block was one of the object module's
    };

    int OnEvent(const engine::EngineEvent& event) override;
    [[nodiscard]] std::vector<u32> Codes() const;

    std::set<u32> blockCodes;
    std::vector<Sent> sent;
};
