/*
 * Records what a screen asks of its stage, and what an object is sent, for a test to read
 * afterwards. The three box operations describe the box and pass it to Keep with a callback for
 * the real operation, which Keep runs only when boxes are to be shown. User info requests are just
 * noted.
 */
#include "tests/support/stage/ScreenStage.h"

#include "engine/objects/ObjectModule.h"

ScreenStage::ScreenStage(std::function<std::unique_ptr<engine::EngineObject>()> makeSidePanel)
    : TestStage(
          {.packages = {}, .bGameSkins = true, .bChildren = true, .makeSidePanel = std::move(makeSidePanel)})
{
}

int ScreenStage::ShowConfirmBox(std::string_view text, const engine::EngineEvent* pOkEvent,
                                const engine::EngineEvent* pCancelEvent, int nCountdown, u32 nStyle,
                                std::string_view emote)
{
    return Keep(
        MakeConfirmBox(text, pOkEvent, pCancelEvent, nCountdown, nStyle, emote),
        [&] { return TestStage::ShowConfirmBox(text, pOkEvent, pCancelEvent, nCountdown, nStyle, emote); });
}

void ScreenStage::ShowUserInfo(u32 nUserId, engine::Toggle hideBoard)
{
    userInfoRequests.emplace_back(nUserId, hideBoard == engine::Toggle::On);
}

std::string ScreenStage::GetCharacterImageName(i32 nCharacterId, i32 nSizeType)
{
    return "Character" + std::to_string(nCharacterId) + "Type" + std::to_string(nSizeType);
}

int ScreenStage::ShowGameOverBox(std::string_view text, int nCountdown, u32 nStyle, std::string_view emote)
{
    return Keep(MakeGameOverBox(text, nCountdown, nStyle, emote),
                [&] { return TestStage::ShowGameOverBox(text, nCountdown, nStyle, emote); });
}

int ScreenStage::ShowLinkBox(std::string_view text, std::string_view link, int nLinkArgument, int nCountdown,
                             u32 nStyle, std::string_view emote, std::string_view caption1,
                             std::string_view caption2)
{
    // The kept box carries neither the link argument nor the captions; they only reach the box
    // that is really shown.
    return Keep(MakeLinkBox(text, link, nCountdown, nStyle, emote),
                [&] {
                    return TestStage::ShowLinkBox(text, link, nLinkArgument, nCountdown, nStyle, emote,
                                                  caption1, caption2);
                });
}

int ScreenStage::Keep(ShownBox box, const std::function<int()>& show)
{
    // The frame's box operations call one another: a box is kept once, as it was asked for.
    if (m_bShowing)
        return show();
    boxes.push_back(std::move(box));
    // Without showing, the caller is told 1 and no box is made.
    if (!bShowBoxes)
        return 1;
    // Set only around the outermost call, so box operations that it makes in turn run without
    // adding to boxes.
    m_bShowing = true;
    const int nShown = show();
    m_bShowing = false;
    return nShown;
}

int SentEventRecorder::OnEvent(const engine::EngineEvent& event)
{
    Sent entry{GetTime(), event, {}};
    engine::ObjectModule* pModule = GetObjectModule();
    if (pModule != nullptr && event.p1 != 0 && blockCodes.contains(event.nCode))
    {
        // The text is copied before the block is freed. The address stays in the kept event's p1,
        // so read blockText instead of following it.
        entry.blockText = reinterpret_cast<const char*>(event.p1);
        entry.bFreed = pModule->FreeEventBlock(event.p1);
    }
    sent.push_back(entry);
    return EngineObject::OnEvent(event);
}

std::vector<u32> SentEventRecorder::Codes() const
{
    std::vector<u32> codes;
    for (const Sent& entry : sent)
        codes.push_back(entry.event.nCode);
    return codes;
}
