#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/objects/Control.h"
#include "frame_ui/web/GameWebView.h"
#include "host/Types.h"
#include "platform/frame/AdvertBarCommands.h"

#include <string_view>

namespace engine
{
class Button;
class TextPrimitive;
} // namespace engine

class CUserListScrollBar;

// How a round history is drawn: where its column lines start and how heavy its titles are.
struct ScoreHistoryStyle
{
    enum class GridFrom
    {
        Top,          // through the title row
        BelowTitleRow // from the title row's lower edge
    };
    GridFrom gridFrom = GridFrom::Top;
    i32 nTitleWeight = 400;
};

// The top of the side panel outside match mode: the advert tab shows the platform's page in
// the browser, the score tab the totals and last 30 results of the players at the table. The
// score tab returns to the advert by itself a set number of times.
class CAdvertBar : public engine::Control, public CAdvertBarCommands
{
public:
    static constexpr i32 NAME_COLUMN_WIDTH = 110;
    static constexpr i32 MAX_GAME_COLUMNS = 30;
    static constexpr i32 MIN_ROWS = 4;
    // The advert address buffer's size: longer addresses are refused.
    static constexpr std::size_t ADVERT_URL_BUFFER = 260;

    using EngineNode::Create;

    CAdvertBar();
    ~CAdvertBar() override;

    void Create() override;
    int OnEvent(const engine::EngineEvent& event) override;

    virtual void NavigateAdvert();
    void Layout() override;
    virtual void ClickPageLink(std::string_view text);
    virtual void RefreshBrowser();
    virtual void Navigate(std::string_view url);
    virtual void ShowScoreHistory();
    virtual void LayoutHistory();
    virtual void ScrollHistoryTo(const double* pRange);
    virtual void ScrollHistoryLeft();
    virtual void ScrollHistoryRight();
    virtual void SelectAdvertTab();
    virtual void SelectScoreTab();
    virtual void ReturnToAdvertTab();
    [[nodiscard]] virtual i32 IsAdvertShown();
    virtual void HideBrowser();
    virtual void ShowBrowser();

    [[nodiscard]] engine::Button* GetScoreTab() const { return m_pScoreTab; }
    [[nodiscard]] engine::Button* GetAdvertTab() const { return m_pAdvertTab; }
    [[nodiscard]] i32 GetSeconds() const { return m_nSeconds; }
    [[nodiscard]] i32 GetRemainingReturns() const { return m_nRemainingReturns; }
    [[nodiscard]] i32 IsScoreTabShown() const { return m_nScoreTabShown; }
    [[nodiscard]] CGameWebView& GetBrowser() { return m_browser; }
    [[nodiscard]] engine::TextPrimitive* GetHistoryTable() const { return m_pTable; }
    [[nodiscard]] CUserListScrollBar* GetScrollBar() const { return m_pScrollBar; }

protected:
    // The tabs on the tab strip's lower edge, the advert tab that far right of the bar's left
    // edge, the browser and the history under them, then the history drawn.
    void LayoutParts(i32 nAdvertTabShift);
    // The round history in that style, the scroll bar back at its left end.
    void DrawScoreHistory(const ScoreHistoryStyle& style);

private:
    [[nodiscard]] bool IsAdvertOnly() const;
    void PlaceTab(engine::Button* pTab, double fLeft, i32 nExtra);
    void SetScrollRange(double fPosition);
    void ArmReturn();
    void ShowBrowserWindow(engine::Toggle show);

    engine::Button* m_pScoreTab = nullptr;
    engine::Button* m_pAdvertTab = nullptr;
    i32 m_nSeconds = 10;
    i32 m_nRemainingReturns = 3;
    i32 m_nScoreTabShown = 0;
    CGameWebView m_browser;
    engine::TextPrimitive* m_pTable = nullptr;
    CUserListScrollBar* m_pScrollBar = nullptr;
};
