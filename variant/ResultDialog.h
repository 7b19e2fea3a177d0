#pragma once

#include "engine/objects/Control.h"
#include "host/Types.h"

#include <array>
#include <span>
#include <string>

namespace engine
{
class NumberText;
class TextPrimitive;
} // namespace engine

class CResultList;
class CResultListItem;
struct ResultPlayerLine;

// The board shown over the table when a hand ends ("GameResult"): the four players' rows (name,
// how the hand ended for them, kongs, total silver), for one chosen seat a header (character
// picture, nickname, result icon) and its fans with the silver they brought, the next bout's
// base deposit and an OK button that tells the play area ("MainGame"). Filling it writes the big
// call lines into the chat: each seat that is not ready, and the ready seats it pays.
//
// The game-end record is outside bytes: a short one is read as far as it goes, the rest zero;
// a seat or chair read from it indexes nothing outside 0-3.
class CResultDialog : public engine::Control
{
public:
    static constexpr const char* OBJECT_NAME = "GameResult";
    static constexpr std::size_t RECORD_WORDS = 569;
    static constexpr i32 SEATS = 4;
    static constexpr double DEPTH = 60000.0;
    // Result kinds of a seat (record word 140 + seat).
    static constexpr i32 KIND_DISCARD_WIN = 1;
    static constexpr i32 KIND_SELF_DRAWN = 2;
    static constexpr i32 KIND_ROBBED_KONG = 4;
    static constexpr i32 KIND_FLOWER_PIG = 16;
    static constexpr i32 KIND_READY = 32;
    static constexpr std::size_t FAN_COUNT = 32;
    static constexpr std::size_t MAX_FAN_NAMES = 100;
    static constexpr u32 BLUE = 0xFF0000;

    ~CResultDialog() override;

    // Builds the dialog on registration: its background, panels, lists, rows and OK button.
    void Create() override;
    int OnEvent(const engine::EngineEvent& event) override;

    // My seat shown, the rows, the chat's big call lines, then my header and fans.
    void SetResult(std::span<const u8> record);
    // Its lists' rows placed now rather than at their next repaint, which comes a frame later: a
    // dialog just shown shows its rows, not the lists' black ground.
    void PlaceRows();

    void BuildSeatAndDepositPanels();
    void BuildFanList();
    void BuildUserList();
    void BuildOkButton();
    void ClearFanList();
    void ShowSeatHeader(i32 nSeat);
    void FillFanList(i32 nSeat);
    void FillUserList();
    void HighlightRow();
    // The fan's name from the record's table of fan names; empty past its names.
    [[nodiscard]] std::string GetFanName(i32 nFan) const;
    void PostDaJiaoLines();

    [[nodiscard]] i32 GetSelectedSeat() const { return m_nSelectedSeat; }
    [[nodiscard]] engine::TextPrimitive* GetBack() const { return m_pBack; }
    [[nodiscard]] engine::TextPrimitive* GetSeatPanel() const { return m_pSeatPanel; }
    [[nodiscard]] engine::TextPrimitive* GetFanHeader() const { return m_pFanHeader; }
    [[nodiscard]] engine::TextPrimitive* GetUserHeader() const { return m_pUserHeader; }
    [[nodiscard]] engine::TextPrimitive* GetDepositPanel() const { return m_pDepositPanel; }
    [[nodiscard]] CResultList* GetUserList() const { return m_pUserList; }
    [[nodiscard]] CResultList* GetFanList() const { return m_pFanList; }
    [[nodiscard]] engine::EngineNode* GetOkButton() const;

private:
    // A canvas of that size keyed on magenta, centred at (x, y), attached to the background just
    // above it.
    [[nodiscard]] engine::TextPrimitive* MakePanel(i32 nWidth, i32 nHeight, double x, double y);
    [[nodiscard]] CResultListItem* NewRow(CResultList& list);
    [[nodiscard]] ResultPlayerLine MakePlayerLine(i32 nSeat) const;
    [[nodiscard]] std::string StatusText(i32 nSeat) const;
    void DrawDeposit();
    void DrawSilverLine(i32 nSeat);
    // Word n of the last record; 0 outside it.
    [[nodiscard]] i32 Word(std::size_t nWord) const;
    // The seat's result kind; 0 (not ready) for a seat outside 0-3.
    [[nodiscard]] i32 KindOf(i32 nSeat) const;
    [[nodiscard]] static bool IsOutOfPlay(i32 nKind);

    i32 m_nSelectedSeat = 0;
    // Owned by the object module, as every part of the dialog.
    engine::NumberText* m_pDepositNumber = nullptr;
    engine::TextPrimitive* m_pBack = nullptr;
    engine::TextPrimitive* m_pSeatPanel = nullptr;
    engine::TextPrimitive* m_pFanHeader = nullptr;
    engine::TextPrimitive* m_pUserHeader = nullptr;
    engine::TextPrimitive* m_pDepositPanel = nullptr;
    CResultList* m_pUserList = nullptr;
    CResultList* m_pFanList = nullptr;
    std::array<i32, RECORD_WORDS> m_record{};
    u32 m_nOkButtonId = 0;
};
