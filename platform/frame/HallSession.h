#pragma once

#include "engine/objects/NodeFlags.h"
#include "host/HallLink.h"
#include "host/Messages.h"
#include "host/Types.h"
#include "platform/frame/WebSignRegistry.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

class CGameFrameApp;

namespace host
{
class ByteReader;
}

// The client's side of the hall: the hall is another program whose window is the command
// line's token. It learns of the main window and of the client's end, opens pages when asked,
// signs web links, and hands over the enter data. Nothing goes to it in stand-alone mode or
// when it is gone. The application owns the session and gives it its own state.
class CHallSession
{
public:
    explicit CHallSession(CGameFrameApp& app) : m_app(app) {}
    CHallSession(const CHallSession&) = delete;
    CHallSession& operator=(const CHallSession&) = delete;

    // The hall window is there (never in stand-alone mode).
    [[nodiscard]] bool HasHallWindow() const;
    // The sender is the hall: a copy-data record names its sender, whom the link checked.
    [[nodiscard]] bool IsFromHall(host::RemoteToken sender) const;
    // The communication thread relays to the main window from now on, and the hall learns of it.
    void NotifyHallWindow(host::MessageHandle hWindow);
    // The client stops (kind 5 after a connection lost during a game, else kind 2); the window
    // is 0 when start-up failed before the main window existed.
    void ReportToHall(host::MessageHandle hWindow);
    // False when there is no hall or the request could not be enciphered.
    bool SendHallRequest(std::string_view text, u32 nCode);
    // A message to the hall, which answers none; a failure is logged.
    void PostToHall(u32 nMessage, u32 wParam, u32 lParam);
    // A copy-data record to the hall, waiting up to the hall's time-out for it to be taken; a
    // failure is logged and answered false.
    [[nodiscard]] bool SendToHall(u32 nKind, u32 wParam, std::span<const u8> data);

    // Waits for the hall's signature up to the application's pause; empty without an answer.
    [[nodiscard]] std::string RequestWebSign();
    // The signed url when asked for and its host is on the allowed-host list; the signature
    // comes from the application's RequestWebSign.
    [[nodiscard]] std::string BuildWebUrl(std::string_view url, engine::Toggle withSign);
    // Whether the url's host is on the allowed-host list in the hall's folder.
    [[nodiscard]] bool IsSignedHost(std::string_view url) const;
    // Opens the url (or its signed form) in the desktop's browser from a worker thread, with a
    // tip meanwhile.
    void OpenUrl(std::string_view url, engine::Toggle withSign);
    // A web-sign answer that reached the wait window (on the communication thread): only the
    // hall's, and only for a request still registered.
    void OnWebSignReply(host::RemoteToken sender, std::span<const u8> payload);
    void FreeSignList() { m_webSigns.Clear(); }
    [[nodiscard]] std::size_t GetPendingSignCount() const { return m_webSigns.GetCount(); }

    // The hall's enter data into the frame data: false when it is shorter than it announces
    // (nothing is stored then) or does not hold my own record as I am.
    [[nodiscard]] bool StoreHallTableData(std::span<const u8> data);
    // False for data shorter than the match layout.
    [[nodiscard]] bool StoreHallMatchData(std::span<const u8> data);

private:
    // The '|' list at the end of the hall's enter data into the hall list.
    void StoreHallList(host::ByteReader& reader);

    CGameFrameApp& m_app;
    CWebSignRegistry m_webSigns;
};
