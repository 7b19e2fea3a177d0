#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/objects/Control.h"
#include "host/Types.h"

namespace engine
{
class ImagePrimitive;
class NumberText;
class TextPrimitive;
} // namespace engine

class CGameFrameApp;
class CMatchList;

// The side panel's bar of a match room ("MatchListBar"): a title band with the room name, an
// information line (the entrants before the start, then the game number and the running time),
// my portrait with my rank and the players remaining, and the ranking rows. It draws the frame
// data's match list; it never talks to the server. Its parts are engine objects of their own
// that Layout places; each operation skips a part the bar could not make.
class CMatchListBar : public engine::Control
{
public:
    // To itself: a second of its clock.
    enum Command : u32
    {
        CMD_MATCHLIST_TICK = 80000001
    };

    static constexpr const char* BODY_IMAGE = "SystemMatchListBar";
    static constexpr const char* ROW_IMAGE = "MatchListBlock";
    static constexpr i32 PORTRAIT_SIZE = 48;
    static constexpr i32 TITLE_HEIGHT = 40;
    static constexpr i32 INFO_WIDTH = 230;
    static constexpr i32 INFO_HEIGHT = 20;
    static constexpr i32 LIST_HEIGHT = 168;
    static constexpr u32 CLOCK_PERIOD_MS = 1000;

    ~CMatchListBar() override;

    void Create() override;
    int OnEvent(const engine::EngineEvent& event) override;

    void Layout() override;
    virtual void RebuildRows();
    virtual void ShowRankDigits();
    virtual void DrawTitle();
    virtual void DrawOwnPortrait();
    virtual void StartClock();
    virtual void StopClock();
    // Into a match that already runs: the clock goes on from the seconds it has run.
    virtual void ResumeClock();
    virtual void ShowRunningTime();
    // Only before the match has started.
    virtual void ShowEntrantCount(i32 nCount);

    [[nodiscard]] CMatchList* GetList() const { return m_pList; }
    [[nodiscard]] engine::NumberText* GetRankDigits() const { return m_pRankDigits; }
    [[nodiscard]] engine::NumberText* GetRestDigits() const { return m_pRestDigits; }
    [[nodiscard]] engine::ImagePrimitive* GetDivision() const { return m_pDivision; }
    [[nodiscard]] engine::TextPrimitive* GetPortrait() const { return m_pPortrait; }
    [[nodiscard]] engine::TextPrimitive* GetTitle() const { return m_pTitle; }
    [[nodiscard]] engine::TextPrimitive* GetInfo() const { return m_pInfo; }
    [[nodiscard]] u64 GetClockKey() const { return m_nClockKey; }
    [[nodiscard]] i32 GetElapsedSeconds() const { return m_nElapsed; }

private:
    void CreateDigits();
    void CreatePortrait();
    void CreateList();
    void CreateTexts();
    // The list's rows for the first nCount ranking entries.
    void FillRows(CGameFrameApp& app, u32 nCount);
    void StartClockAction();
    // Counts the digits to the target in a fifth of the way per step.
    static void CountTo(engine::NumberText& digits, i32 nTarget);

    CMatchList* m_pList = nullptr;
    engine::NumberText* m_pRankDigits = nullptr;
    engine::NumberText* m_pRestDigits = nullptr;
    engine::ImagePrimitive* m_pDivision = nullptr;
    engine::TextPrimitive* m_pPortrait = nullptr;
    engine::TextPrimitive* m_pTitle = nullptr;
    engine::TextPrimitive* m_pInfo = nullptr;
    u64 m_nClockKey = 0;
    i32 m_nElapsed = 0;
};

// The font size DrawTitle takes for a name of that many bytes in a band that wide: 16, or less
// so that the name fits the band less 30 pixels; never below 1.
[[nodiscard]] i32 MatchTitleFontSize(double fBandWidth, std::size_t nNameBytes);
