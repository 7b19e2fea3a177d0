#pragma once

#include "frame_ui/controls/NumberField.h"
#include "host/Types.h"

#include <list>
#include <string>
#include <string_view>
#include <vector>

class CDropDownList;

namespace engine
{
class Button;
}

// A number field with a drop button at its right end that opens a list of the last entries
// made in it; picking one puts it into the field. Made like CInputBox.
class CHistoryInputBox : public CNumberField
{
public:
    // To itself: its drop button was clicked; an entry of its list was clicked (p1 the entry's
    // text, lent; p2 the list); the list lost the keyboard focus (and hid itself).
    enum Command : u32
    {
        CMD_HISTORY_DROP = 80000031,
        CMD_HISTORY_PICK = 80000032,
        CMD_HISTORY_LIST_CLOSED = 80000033
    };

    static constexpr std::size_t MAX_HISTORY = 6;
    static constexpr const char* DROP_PICTURE = "btnQuickChat";
    static constexpr i32 LIST_ITEM_HEIGHT = 20;
    static constexpr i32 LIST_FONT_SIZE = 12;
    static constexpr u32 LIST_BACK_COLOR = 0x2E7412;
    static constexpr u32 LIST_TEXT_COLOR = 0xA40755;
    static constexpr double LIST_Z = 95000.0;

    using engine::EngineNode::Create;

    ~CHistoryInputBox() override;
    int OnEvent(const engine::EngineEvent& event) override;

    void Create() override;
    void Layout() override;
    // 0: the picture's width.
    virtual void SetWidth(i32 nWidth);
    // The newest entry; the oldest goes when there are already MAX_HISTORY.
    virtual void AddHistory(std::string_view text);
    // Nothing before the first entry.
    virtual void ToggleList();

    [[nodiscard]] const std::vector<std::string>& GetHistory() const { return m_history; }
    [[nodiscard]] engine::Button* GetDropButton() const;
    [[nodiscard]] CDropDownList* GetList() const;

private:
    void CreateList();
    void Pick(const char* pText);
    // The press on the drop button that took the focus from the list already closed it: its
    // click must not open it again.
    void OnListClosed();

    u32 m_nDropButtonId = 0;
    u32 m_nListId = 0;
    bool m_bListOpen = false;
    bool m_bClosedByDropPress = false;
    // Oldest first.
    std::vector<std::string> m_history;
    // The text each list row's click carries, in the rows' order; a list keeps its nodes where
    // they are while older ones go.
    std::list<std::string> m_rowTexts;
};
