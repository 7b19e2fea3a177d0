#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/core/Rect.h"
#include "engine/objects/NodeFlags.h"
#include "host/Types.h"

#include <string_view>

namespace engine
{
class Button;
class EngineNode;
class ImagePrimitive;
struct InputState;
class TextPrimitive;
} // namespace engine

class CGameFrameView;
class CInputMessageBox;
struct MatchPlayerDetailRecord;
struct PlayerRecord;

// The stage's boards over the play area: the small player board with the user it shows, the
// forced-exit request box, the match's quit board, the one-line system board and the auto-play
// animation. The parts are objects of the object module, made on first use and registered under
// their own names; the stage hands its board operations and the boards' commands to them.
class CStageBoards
{
public:
    explicit CStageBoards(CGameFrameView& stage) : m_stage(stage) {}

    // The player board with a seated player's details, or in its match form with the match
    // player's; made on first use with the buttons of the form that made it.
    void ShowPlayerDetail(const PlayerRecord& record);
    void ShowMatchPlayerDetail(const MatchPlayerDetailRecord& record);
    // The board opens on the side of the point that faces the middle of the play area.
    void PlacePlayerBoard(i32 x, i32 y);
    // The board along the user list's top, pinned or not.
    void PlacePlayerBoardAtList(i32 nPinned);
    void SetPlayerBoard(engine::TextPrimitive* pBoard, i32 nUserId, i32 nClothesId);
    // No user on the board any more, and the board hidden.
    void ClearPlayerBoard();
    void HidePlayerBoard();
    // The board fades out when it shows that user.
    void FadeOutPlayerBoardOf(i32 nUserId);
    // While the board is not pinned it fades in under the cursor and fades out when the cursor
    // leaves it.
    void OnBoardEntered();
    void OnBoardLeft(const engine::InputState* pInput);
    void OnBoardClosed();
    [[nodiscard]] bool IsBoardShown() const;
    [[nodiscard]] engine::TextPrimitive* GetPlayerBoard() const { return m_pPlayerBoard; }
    [[nodiscard]] bool IsBoardHovered(const engine::InputState* pInput) const;
    [[nodiscard]] i32 GetBoardUser() const { return m_nBoardUser; }
    [[nodiscard]] i32 GetBoardClothesId() const { return m_nBoardClothesId; }
    [[nodiscard]] i32 IsBoardPinned() const { return m_nBoardPinned; }

    void ShowSystemBoard(std::string_view text, u32 nColor, int nSize);
    void HideSystemBoard();
    void ShowQuitConfirmBoard();
    // The sign stands nRise pixels above the play area's centre.
    void ShowAutoPlaying(engine::Toggle show, i32 nRise);
    void PlaceAutoPlaying(const engine::Rect& playArea, i32 nRise);
    void SetAutoPlayAnimation(engine::ImagePrimitive* pAnimation);

    // One forced-exit box while it is shown; the stage forgets it when it is answered.
    void ShowForcedExitBox();
    void SetForcedExitBox(CInputMessageBox* pBox);
    void ForgetForcedExitBox();

private:
    // The detail board, made on first use with the buttons of the form that made it, and
    // cleared to its background.
    [[nodiscard]] engine::TextPrimitive* PrepareDetailBoard(i32 nUserId, i32 nClothesId, bool bMatchForm);
    // The player's 135 x 270 figure, when there is one.
    void DrawFigure(engine::TextPrimitive& board, i32 nCharacterId);
    [[nodiscard]] engine::Button* CreateBoardButton(engine::EngineNode& board, std::string_view image,
                                                    const engine::EngineEvent& click, double x, double y);
    [[nodiscard]] CInputMessageBox* FindForcedExitBox() const;

    CGameFrameView& m_stage;
    engine::ImagePrimitive* m_pAutoPlayAnimation = nullptr;
    engine::TextPrimitive* m_pQuitBoard = nullptr;
    engine::TextPrimitive* m_pSystemBoard = nullptr;
    engine::TextPrimitive* m_pPlayerBoard = nullptr;
    i32 m_nBoardUser = -1;
    i32 m_nBoardClothesId = -1;
    i32 m_nBoardPinned = 0;
    // By id: the box removes itself once answered.
    u32 m_nForcedExitBoxId = 0;
};
