#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/objects/PictureBands.h"
#include "engine/objects/widgets/RichText.h"
#include "frame_ui/controls/RowAreaCommands.h"
#include "host/Types.h"

#include <cstddef>
#include <vector>

namespace engine
{
class TextPrimitive;
}

class CMatchListBlock;

// The match ranking: a rich text whose lines are the rows (CMatchListBlock), one per ranking
// entry in the order the bar adds them. A left press on a row selects it and asks the server
// about the player; a right press selects it and opens the popup (details, call, copy name).
class CMatchList : public engine::RichText, public CRowAreaCommands
{
public:
    static constexpr i32 POPUP_WIDTH = 102;
    static constexpr i32 POPUP_HEIGHT = 92;
    static constexpr u32 POPUP_KEY = 0xFFFFFF;
    static constexpr u32 POPUP_BORDER = 0xE7BFC8;
    static constexpr double POPUP_Z = 100.0;
    static constexpr double POPUP_RIGHT_GAP = 20.0;
    static constexpr const char* CALL_ITEM_NAME = "BTN_MATCH_LIST_POPMENU_CALLPLAYER";

    ~CMatchList() override;

    int OnEvent(const engine::EngineEvent& event) override;
    // The rows go; the selection is forgotten, the popup stays as it is.
    void Clear() override;
    // For a rebuild that keeps the rows: the selection is forgotten as Clear forgets it, and the
    // rows after the first nKeep go.
    void ForgetSelection() { m_nSelectedBlock = 0; }
    void KeepBlocks(std::size_t nKeep);
    // The rows in their order.
    [[nodiscard]] std::vector<CMatchListBlock*> GetBlocks() const;
    // The row the mouse is on, as the rows' enter and leave told; null when none.
    [[nodiscard]] CMatchListBlock* GetHoveredBlock() const { return FindBlock(m_nHoveredBlock); }
    // The row picture's frames stretched to a row, shared by the rows.
    [[nodiscard]] engine::PictureBands& GetRowBands() { return m_rowBands; }

    // The popup and its three items, made once and hidden.
    virtual void CreatePopup();
    // The style the next line starts with: black, 宋体 12, not bold, italic or underlined.
    virtual void ResetStyle();
    // The old row loses its highlight, the new one gets it, and the selection sound plays;
    // selecting the selected row again does nothing.
    virtual void SelectBlock(CMatchListBlock* pBlock);
    // Shown at the selected row, with calling offered only for a player at my table.
    virtual void ShowPopup(engine::Toggle show);

    [[nodiscard]] CMatchListBlock* GetSelectedBlock() const;
    [[nodiscard]] engine::TextPrimitive* GetPopup() const { return m_pPopup; }

private:
    // The row of that id, when it still is one.
    [[nodiscard]] CMatchListBlock* FindBlock(uintptr_t nId) const;
    void AskAboutSelected();
    void CallSelected();
    void CopySelectedName();

    u32 m_nSelectedBlock = 0;
    u32 m_nHoveredBlock = 0;
    engine::TextPrimitive* m_pPopup = nullptr; // owned by the object module
    engine::PictureBands m_rowBands;
};
