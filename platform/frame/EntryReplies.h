#pragma once

#include "engine/objects/NodeFlags.h"
#include "host/Types.h"

#include <span>
#include <string_view>

class CGameFrameApp;
class CGameViewBase;

// What the replies to the table and match entry do with the frame data and the screens: the
// base behaviour of the application's reply operations, which a game may replace one by one.
class CEntryReplies
{
public:
    explicit CEntryReplies(CGameFrameApp& app) : m_app(app) {}
    CEntryReplies(const CEntryReplies&) = delete;
    CEntryReplies& operator=(const CEntryReplies&) = delete;

    // A success reply of the table entry: a chair still unknown becomes 0, a game already
    // running at the table marks the game as playing, and the view hears of the reply.
    void OnTableEntered(engine::Toggle gameRunning, void (CGameViewBase::*pTellView)());
    // Reply 210500 of the match entry: server record 0's first 65 words, then the match record.
    [[nodiscard]] bool OnEnterAccepted(std::span<const u8> data);
    // Another reply of the match entry: the view's screen for it, nothing without a view.
    void ShowEnterAnswer(void (CGameViewBase::*pShow)());
    // The text stays up for the refusal's pause, then the main window is asked to close.
    void ShowEnterFailure(std::string_view text);
    // Word 2 the silver I carry, word 3 the room's limit: where the safe box may be used the
    // transfer is offered, else the player is told.
    void PromptCarrySilverLow(std::span<const u8> data);
    void PromptCarrySilverHigh(std::span<const u8> data);

private:
    enum class SilverPrompt
    {
        Low,
        High
    };

    void PromptCarrySilver(std::span<const u8> data, SilverPrompt prompt);
    // A chair of -1 (not known yet) becomes 0.
    void FixUnknownChair();

    CGameFrameApp& m_app;
};
