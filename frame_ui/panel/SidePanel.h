#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/objects/Container.h"
#include "host/Types.h"
#include "platform/frame/SidePanelCommands.h"

#include <ctime>
#include <memory>
#include <string>
#include <string_view>

class CAdvertBar;
class CChatBox;
class CInputBar;
class CUserListBar;
class CMatchListBar;
class CScreenshotWorker;
struct AmuletRecord;
struct PlayerRecord;
struct ChatLineRecord;
struct ChatMessageRecord;
struct SafeBoxChangeRecord;

namespace engine
{
class TextPrimitive;
}

// The side panel's screenshot file name: "<game code>_<user id>_<year><month x 100 + day>_<hour x
// 10000 + minute x 100 + second>.jpg", no number padded.
[[nodiscard]] std::string FormatScreenshotName(std::string_view gameCode, i32 nUserId, const std::tm& when);

// The right-hand column of the table screen ("SubSystem"): the chat box over the input bar with
// its system-bar buttons, and in table mode the advert bar and the user list over the system
// bar's background, or in match mode the match list. It turns the frame's panel commands, its
// bars' controls and the server's chat notifications into chat lines and calls on its bars.
//
// The advert bar, user list, match list and operate bar are made by their own creation
// operations, which make nothing here until those bars exist; every step that uses a bar finds
// it by name and is skipped without it.
class CSidePanel : public engine::Container, public CSidePanelCommands
{
public:
    static constexpr std::size_t CHAT_BUFFER_SIZE = 255;
    static constexpr std::size_t CHAT_LIMIT = 60;
    static constexpr std::size_t MEMBER_CHAT_LIMIT = 250;
    static constexpr u32 FLOOD_GUARD_MS = 2000;
    static constexpr int PROPERTY_OWN_COLOR = 50013;
    static constexpr int PROPERTY_NAME_COLOR = 50014;
    static constexpr int PROPERTY_TEXT_COLOR = 50015;
    static constexpr u32 WELCOME_COLOR = 10715996;
    static constexpr u32 LOOKER_COLOR = 2906200;
    static constexpr i32 TOOLTIP_WIDTH = 120;

    CSidePanel();
    ~CSidePanel() override;

    void Create() override;
    int OnEvent(const engine::EngineEvent& event) override;
    void Layout() override;
    void Start() override;

    virtual void ClearChat();
    virtual void SaveScreenshot();
    virtual void OpenAdvicePage();
    virtual void ShowEmotePanel();
    // toEdit 0: into the input box when it holds text, else sent at once; otherwise into the box.
    virtual void InsertInputText(std::string_view text, int nToEdit);
    virtual void SendChat(std::string_view text);
    virtual void ShowChatLine(const ChatMessageRecord& record);
    virtual void ShowUserChat(const ChatLineRecord& record);
    virtual void AddChatText(std::string_view text);
    virtual void ShowAmuletNotice(const AmuletRecord& record);
    virtual void OnSafeBoxNotice(const SafeBoxChangeRecord& record);
    virtual void AddQuickPhrases();
    // The lines for players and tables. A record that left is cleared after its line.
    virtual void OnPlayerEnter(const PlayerRecord& record);
    virtual void OnPlayerLeave(PlayerRecord& record);
    virtual void OnLookerEnter(const PlayerRecord& record);
    virtual void OnLookerLeave(const PlayerRecord& record);
    virtual void OnRandomTable();
    virtual void OnTableChanged();
    virtual void OpenSafeBox();
    virtual void BuildSafeBoxMenu();

    // Hooks for a game's panel; nothing here.
    virtual void OnGameRestored() {}
    // After a running match game was restored: the match list bar's clock goes on.
    virtual void RefreshMatchList();
    virtual void OnMatchEntered() {}
    virtual void OnSeatNicknames(const void* /*pRecord*/) {}
    // The advert bar's page, when there is an advert bar.
    virtual void NavigateAdvert(std::string_view url);

    // The bars. The frame's own panel never makes the operate bar: a game that wants one calls
    // CreateOperateBar.
    virtual void CreateAdvertBar();
    virtual void CreateOperateBar();
    virtual void CreateUserListBar();
    virtual void CreateMatchListBar();
    virtual void CreateChatBox();
    virtual void CreateInputBar();

    [[nodiscard]] virtual i32 GetAdvertBarHeight();
    [[nodiscard]] virtual i32 GetOperateBarHeight();
    [[nodiscard]] virtual i32 GetMatchListBarHeight();
    [[nodiscard]] virtual i32 GetUserListBarHeight();
    [[nodiscard]] virtual i32 GetUserRowHeight();
    [[nodiscard]] virtual i32 GetChatBoxHeight();
    [[nodiscard]] virtual i32 GetInputBarHeight();

    [[nodiscard]] CChatBox* GetChatBox() const;
    [[nodiscard]] CMatchListBar* GetMatchListBar() const;
    [[nodiscard]] CAdvertBar* GetAdvertBar() const;
    [[nodiscard]] CInputBar* GetInputBar() const;
    [[nodiscard]] CUserListBar* GetUserListBar() const;
    [[nodiscard]] engine::TextPrimitive* GetSystemBarSurface() const { return m_pSystemBar; }
    [[nodiscard]] u32 GetLastChatTick() const { return m_nLastChatTick; }

protected:
    // The bar registered as the panel's child with the room's columns, then built.
    void AddUserListBar(std::unique_ptr<CUserListBar> pBar);
    // The bar registered as the panel's child with the system-bar buttons the room allows, the
    // deposit menu when the safe-box button is among them, and the quick phrases.
    void AddInputBar(std::unique_ptr<CInputBar> pBar);
    // The system bar's background from nTop, nHeight high, over the rectangle's width, stacked
    // from the three frames of its picture, behind the bars at the panel's depth.
    void DrawSystemBar(const engine::Rect& rect, i32 nTop, i32 nHeight);
    // The advert bar's round history drawn again (players came or went, the table changed).
    void RefreshScoreHistory();
    // The round history starts again, shown empty (the seats' players or the table changed).
    void RestartScoreHistory();
    // The table's current base silver: word 9 of the game's game-state record, when the game
    // has table data with one.
    [[nodiscard]] virtual bool GetCurrentBaseSilver(i32& nOut);
    // An onlooker left: the user list forgets the look-on permission it gave him.
    virtual void DropLookOnPermission(u32 nUserId);
    // The feedback page's host: a setting of the game's ini file, [GAMESET] AdviceHost.
    [[nodiscard]] virtual std::string GetAdviceHost();
    // Now as local time, and the tick count of the flood guard (tests set both).
    [[nodiscard]] virtual std::tm GetLocalTime();
    [[nodiscard]] virtual u32 GetTickCount();

private:
    void LayoutTopBars(const engine::Rect& rect);
    void AddSystemBarButton(std::string_view picture, std::string_view name, u32 nCode, std::string_view tip);
    [[nodiscard]] bool IsTableHidden() const;
    void TellScreenshot();
    // A list hidden while it keeps the keyboard focus would lose it on the next press of its
    // button, after that press opened it, and close again at once.
    void ReleaseFocusOf(u32 nId);

    u32 m_nLastChatTick = 0;
    engine::TextPrimitive* m_pSystemBar = nullptr;
    std::unique_ptr<CScreenshotWorker> m_pScreenshots; // made at the first screenshot
};
