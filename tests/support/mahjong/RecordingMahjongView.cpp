/*
 * Turns each reaction of the mahjong view into one line of text, a leading word followed by fields
 * separated by spaces, and appends it to calls. A test can then compare a whole sequence of
 * reactions as strings. No override here runs the CMahjongView version, so what is observed is the
 * dispatch to the view, not its effect on the table.
 */
#include "tests/support/mahjong/RecordingMahjongView.h"

#include <utility>

// Chair 2 taking tile 14 from chair 1 gives "2 1 14"; the caller puts its own word in front.
std::string MeldLine(const ClaimRecord& notice)
{
    return std::to_string(notice.head.nChair) + " " + std::to_string(notice.nSourceChair) + " " +
           std::to_string(notice.nTile);
}

void RecordingMahjongView::OnPlayerReady(i32 nChair)
{
    Add("ready " + std::to_string(nChair));
}

void RecordingMahjongView::OnGameStart()
{
    Add("start");
}

void RecordingMahjongView::OnSeatsRefresh()
{
    Add("seats");
}

void RecordingMahjongView::OnHandViewAsk(u32 nUserId)
{
    Add("ask " + std::to_string(nUserId));
}

void RecordingMahjongView::OnHandViewAnswer(const ViewHandAnswerNotice& notice)
{
    Add("answer " + std::to_string(notice.head.nChair) + " " + std::to_string(notice.nOnlookerUserId) + " " +
        std::to_string(notice.nAllow));
}

void RecordingMahjongView::OnTileThrown(const ThrownNotice& notice)
{
    std::string line = "thrown " + std::to_string(notice.nChair) + " " + std::to_string(notice.nTileCount);
    // nTileCount bounds the read, so it must not exceed the length of aTiles. Chair 1 throwing
    // tiles 5 and 6 with flag value 8 gives "thrown 1 2 5 6 flags 8"; a count of 0 leaves the
    // tiles out.
    for (u32 i = 0; i < notice.nTileCount; ++i)
        line += " " + std::to_string(notice.aTiles[i]);
    Add(line + " flags " + std::to_string(notice.aClaimFlags[3]));
}

void RecordingMahjongView::OnTileDrawn(const DrawnNotice& notice)
{
    Add("drawn " + std::to_string(notice.nChair) + " " + std::to_string(notice.nTile) + " " +
        std::to_string(notice.nPlacement));
}

void RecordingMahjongView::OnPassDone(std::span<const u8> record)
{
    // Only the length is kept, so two records of equal size give the same line.
    Add("pass " + std::to_string(record.size()));
}

void RecordingMahjongView::OnPengClaimed(const ClaimRecord& notice)
{
    // The question mark keeps a claim apart from the finished meld, which OnPengDone writes as
    // "peng" with three numbers.
    Add("peng? " + std::to_string(notice.head.nChair));
}

void RecordingMahjongView::OnChiClaimed(const ClaimRecord& notice)
{
    Add("chi? " + std::to_string(notice.head.nChair));
}

void RecordingMahjongView::OnPengDone(const ClaimRecord& notice)
{
    Add("peng " + MeldLine(notice));
}

void RecordingMahjongView::OnChiDone(const ClaimRecord& notice)
{
    Add("chi " + MeldLine(notice));
}

void RecordingMahjongView::OnWinChance(const WinChanceNotice& notice)
{
    Add("chance " + std::to_string(notice.nChair) + " " + std::to_string(notice.nTile) + " " +
        std::to_string(notice.aClaimFlags[3]));
}

void RecordingMahjongView::OnGangDone(u32 nCode, const ClaimRecord& notice)
{
    // The code comes first so that gangs reported under different codes stay distinct: code 40
    // with the meld above and replacement tile 9 gives "gang 40 2 1 14 9".
    Add("gang " + std::to_string(nCode) + " " + MeldLine(notice) + " " +
        std::to_string(notice.nReplacementTile));
}

void RecordingMahjongView::OnFlowerReplaced(const FlowerRecord& notice)
{
    Add("flower " + std::to_string(notice.head.nChair) + " " + std::to_string(notice.nFlowerTile) + " " +
        std::to_string(notice.nReplacementTile));
}

void RecordingMahjongView::OnShowHand(const ShowHandNotice& notice)
{
    // The count stands for the hand; the tiles themselves are not written.
    Add("hand " + std::to_string(notice.nChair) + " " + std::to_string(notice.nTileCount));
}

void RecordingMahjongView::OnGameEnd(std::span<const u8> record)
{
    Add("end " + std::to_string(record.size()));
}

void RecordingMahjongView::OnGameMessage(const GameMessageHead& head, std::span<const u8> bytes)
{
    Add("message " + std::to_string(head.nMessageId) + " " + std::to_string(bytes.size()));
}

void RecordingMahjongView::OnPlayerOffline(u32 nUserId)
{
    Add("offline " + std::to_string(nUserId));
}

void RecordingMahjongView::ResetSeatTiles()
{
    Add("reset seats");
}

void RecordingMahjongView::RestoreSeats()
{
    Add("restore seats");
}

void RecordingMahjongView::ClearTable()
{
    Add("clear");
}

void RecordingMahjongView::RefreshTable()
{
    Add("refresh");
}
