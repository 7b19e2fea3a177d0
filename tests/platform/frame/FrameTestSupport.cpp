/*
 * Implements the recording doubles and the builders of test data. RecordingObject turns each event
 * into one entry in each of its three lists, copying what p1 points at while the pointer is still
 * good. RecordingView notes calls by name and keeps copies of boxes and record bytes, so a test
 * can compare them after the sender's buffers are gone. The remaining functions build player
 * records and byte strings, and read a pixel back as a colour number.
 */
#include "tests/platform/frame/FrameTestSupport.h"

#include "host/ByteWriter.h"
#include "platform/frame/MainGameViewCommands.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/SidePanelCommands.h"

#include <algorithm>

// The switch decides whether p1 is a text, and the later test decides whether it is a record,
// because p1 may be a plain number for other codes. A new event code that carries a pointer has to
// be added here, or its list entry stays empty.
int RecordingObject::OnEvent(const engine::EngineEvent& event)
{
    // The event is kept with its raw p1. Later checks should read the copies in texts and records,
    // as the memory behind p1 may be gone by then.
    events.push_back(event);
    const auto* pText = reinterpret_cast<const char*>(event.p1);
    switch (event.nCode)
    {
    case CSidePanelCommands::CMD_PANEL_ADD_CHAT:
    case CSidePanelCommands::CMD_PANEL_NOTICE_TEXT:
        texts.emplace_back(pText != nullptr ? pText : "");
        break;
    case CSidePanelCommands::CMD_PANEL_ADVERT_URL:
        texts.emplace_back(pText != nullptr ? pText : "");
        // The address has to come from new char[], because it is released here with delete[];
        // deleting a null pointer does nothing.
        delete[] pText;
        break;
    default:
        texts.emplace_back();
        break;
    }
    const auto* pData = reinterpret_cast<const u8*>(event.p1);
    const bool bRecord = event.nCode == CSidePanelCommands::CMD_PANEL_SHOW_CHAT ||
                         event.nCode == CSidePanelCommands::CMD_PANEL_SHOW_CHAT_LINE ||
                         event.nCode == CSidePanelCommands::CMD_PANEL_AMULET_NOTICE ||
                         event.nCode == CMainGameViewCommands::CMD_GAMEVIEW_TEXT;
    // An empty entry is added for the other codes and for null data, which keeps this list in step
    // with events.
    records.emplace_back(bRecord && pData != nullptr ? std::vector<u8>(pData, pData + event.p2)
                                                     : std::vector<u8>());
    return 1;
}

std::vector<u32> RecordingObject::Codes() const
{
    std::vector<u32> codes;
    for (const engine::EngineEvent& event : events)
        codes.push_back(event.nCode);
    return codes;
}

// Noted in both lists, unlike the confirm, game over and link boxes, which appear in boxes alone.
void RecordingView::ShowSystemBoard(std::string_view text, u32 nColor, int nSize)
{
    calls.emplace_back("ShowSystemBoard");
    boxes.push_back({"board", std::string(text), {}, {}, nSize, nColor, {}, {}});
}

void RecordingView::Keep(const char* pszName, std::span<const u8> record)
{
    calls.emplace_back(pszName);
    records.emplace_back(record.begin(), record.end());
}

void RecordingView::KeepPlayer(const char* pszName, const PlayerRecord& record)
{
    calls.push_back(std::string(pszName) + " " + std::to_string(record.nUserId));
}

// Matches by prefix, so "OnPlayer" would find both "OnPlayerEnter 7" and "OnPlayerLeave 7".
std::vector<std::string> RecordingView::CallsNamed(std::string_view prefix) const
{
    std::vector<std::string> named;
    for (const std::string& call : calls)
    {
        if (call.starts_with(prefix))
            named.push_back(call);
    }
    return named;
}

// Compares the whole entry. A call noted with a user id, such as "OnPlayerEnter 7", is not counted
// under "OnPlayerEnter"; use CallsNamed for those.
int RecordingView::CountCalls(std::string_view name) const
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), name));
}

int RecordingView::ShowConfirmBox(std::string_view text, const engine::EngineEvent* pOkEvent,
                                  const engine::EngineEvent* pCancelEvent, int nCountdown, u32 nStyle,
                                  std::string_view emote)
{
    boxes.push_back(MakeConfirmBox(text, pOkEvent, pCancelEvent, nCountdown, nStyle, emote));
    return 1;
}

int RecordingView::ShowGameOverBox(std::string_view text, int nCountdown, u32 nStyle, std::string_view emote)
{
    boxes.push_back(MakeGameOverBox(text, nCountdown, nStyle, emote));
    return 1;
}

// The link argument and the two captions are dropped, so a test cannot check them through the box.
int RecordingView::ShowLinkBox(std::string_view text, std::string_view link, int /*nLinkArgument*/,
                               int nCountdown, u32 nStyle, std::string_view emote,
                               std::string_view /*caption1*/, std::string_view /*caption2*/)
{
    boxes.push_back(MakeLinkBox(text, link, nCountdown, nStyle, emote));
    return 1;
}

void RecordingView::OnSafeBoxNotice(std::span<const u8> record)
{
    calls.emplace_back("OnSafeBoxNotice");
    records.emplace_back(record.begin(), record.end());
}

void RecordingView::BroadcastSeatNicknames(std::span<const u8> names)
{
    calls.emplace_back("BroadcastSeatNicknames");
    records.emplace_back(names.begin(), names.end());
}

PlayerRecord MakePlayer(u32 nUserId, std::string_view nickname, std::string_view mark, u32 nChair)
{
    PlayerRecord record;
    record.nUserId = nUserId;
    SetTextField(record.szNickname, nickname);
    SetTextField(record.szMark, mark);
    record.nChair = nChair;
    return record;
}

TablePlayerRecord MakeSeat(u32 nUserId, std::string_view nickname, u32 nChair)
{
    TablePlayerRecord record;
    record.nUserId = nUserId;
    SetTextField(record.szNickname, nickname);
    record.nChair = nChair;
    return record;
}

ServerPlayerRecord MakeServerPlayer(u32 nUserId, std::string_view nickname)
{
    ServerPlayerRecord record;
    record.nUserId = nUserId;
    SetTextField(record.szNickname, nickname);
    return record;
}

std::vector<u8> Words(std::initializer_list<u32> words)
{
    std::vector<u8> bytes;
    AppendWords(bytes, words);
    return bytes;
}

void AppendWords(std::vector<u8>& bytes, std::initializer_list<u32> words)
{
    host::ByteWriter writer(bytes);
    for (const u32 nWord : words)
        writer.WriteU32(nWord);
}

void AppendRecordBytes(std::vector<u8>& bytes, std::span<const u8> record)
{
    bytes.insert(bytes.end(), record.begin(), record.end());
}

// The pixel is four bytes, of which the fourth is ignored. Bytes 1A 46 2E give 0x2E | 0x46 << 8 |
// 0x1A << 16 = 0x1A462E. The coordinates are not checked and must lie inside the section.
u32 SectionColor(const host::PixelSection& section, i32 x, i32 y)
{
    const u8* pPixel = section.GetPixels() + (static_cast<std::size_t>(y) * section.GetWidth() + x) * 4;
    return pPixel[2] | u32{pPixel[1]} << 8 | u32{pPixel[0]} << 16;
}
