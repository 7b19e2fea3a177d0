#pragma once

#include "engine/core/Rect.h"
#include "host/Types.h"

#include <array>
#include <span>

namespace engine
{
class Button;
class NumberText;
class RichText;
class TextPrimitive;
} // namespace engine

class CGameFrameView;
struct MatchResultRecord;

// The dialog of my match result over a darkened play area: my portrait, my rank in digits, the
// result's lines, a close button and a page button (the award page when there is an award, else
// the exchange page). The parts are objects of the object module, made on the first result and
// registered under their own names; the dialog also keeps the copy of the last result that the
// award link reads.
class CMatchResultDialog
{
public:
    explicit CMatchResultDialog(CGameFrameView& stage) : m_stage(stage) {}

    // The dialog filled from the result, its buttons and the mask, shown over the play area.
    void Show(const MatchResultRecord& result);
    [[nodiscard]] bool IsShown() const;
    void Hide();
    void Place(const engine::Rect& playArea);
    // A derived stage's own dialog, made in its replacement.
    void SetDialog(engine::TextPrimitive* pDialog);

    // The copy of the first 172 bytes of the last result, zero-padded.
    void SetLastResult(std::span<const u8> record);
    [[nodiscard]] i32 GetLastAwardId() const;

private:
    void CreateDialog();
    void DrawPortrait();
    void FillText(const MatchResultRecord& result);
    void ShowButtons(i32 nAwardId);
    void ShowMask();

    CGameFrameView& m_stage;
    engine::NumberText* m_pRankDigits = nullptr;
    engine::RichText* m_pResultText = nullptr;
    engine::TextPrimitive* m_pDialog = nullptr;
    std::array<u8, 172> m_lastResult{};
    engine::TextPrimitive* m_pMask = nullptr;
    engine::Button* m_pCloseButton = nullptr;
    engine::Button* m_pPageButton = nullptr;
};
