/*
 * Logs the commands sent to a stage child instead of acting on them. OnEvent passes codes below
 * the command range to the container, and for the rest asks PayloadOf how p1 and p2 are to be
 * read. The event's code alone decides that, so a wrong entry there would make a number be read as
 * a pointer.
 */
#include "variant/StandInChild.h"

#include "platform/comm/CommLog.h"
#include "platform/frame/FrameCommands.h"

#include <memory>

namespace
{

constexpr u32 FIRST_COMMAND_ID = 80000001;

// What p1 carries: a text, a record (p2 its length) or a number.
enum class Payload
{
    Text,
    OwnedText,
    Record,
    Number,
    None
};

// A code not listed here counts as carrying nothing, so its parameters are never touched and only
// the code is logged.
Payload PayloadOf(u32 nCode)
{
    switch (nCode)
    {
    case CMD_PANEL_ADD_CHAT:
    case CMD_PANEL_NOTICE_TEXT:
        return Payload::Text;
    case CMD_PANEL_ADVERT_URL:
        return Payload::OwnedText;
    case CMD_PANEL_SHOW_CHAT:
    case CMD_PANEL_SHOW_CHAT_LINE:
    case CMD_PANEL_AMULET_NOTICE:
    case CMD_GAMEVIEW_TEXT:
        return Payload::Record;
    case CMD_PANEL_MATCH_ENTRANTS:
        return Payload::Number;
    default:
        return Payload::None;
    }
}

} // namespace

// The name is kept here for the log lines and also given to the engine object.
CStandInChild::CStandInChild(std::string_view name) : m_name(name)
{
    SetName(name);
}

int CStandInChild::OnEvent(const engine::EngineEvent& event)
{
    // The engine's own events are not commands to log.
    if (event.nCode < FIRST_COMMAND_ID)
        return Container::OnEvent(event);
    const char* pszName = m_name.c_str();
    switch (PayloadOf(event.nCode))
    {
    case Payload::Text:
        CommLog("%s: event %u %s", pszName, event.nCode, reinterpret_cast<const char*>(event.p1));
        return 1;
    // The text is freed with delete[] when this block ends, so it must come from new char[] and
    // the sender must not use it afterwards. A null pointer is logged as an empty text.
    case Payload::OwnedText:
    {
        // The sender made the copy for this receiver.
        const std::unique_ptr<char[]> pText(reinterpret_cast<char*>(event.p1));
        CommLog("%s: event %u %s", pszName, event.nCode, pText ? pText.get() : "");
        return 1;
    }
    // Only the length in p2 is read; the record's bytes are not looked at.
    case Payload::Record:
        CommLog("%s: event %u record of %zu bytes", pszName, event.nCode, static_cast<std::size_t>(event.p2));
        return 1;
    case Payload::Number:
        CommLog("%s: event %u %zu", pszName, event.nCode, static_cast<std::size_t>(event.p1));
        return 1;
    case Payload::None:
        break;
    }
    CommLog("%s: event %u", pszName, event.nCode);
    return 1;
}
