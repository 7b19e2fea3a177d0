/*
 * Checks how player data moves between three record layouts: the server's, the full seat record
 * and the compact one. Both tests begin with a seat whose fields already hold values, so that a
 * field kept, overwritten or cleared can be told apart afterwards. One converts a server record
 * into that seat, the other sends the seat through the compact layout and back.
 */
#include "platform/frame/PlayerConversion.h"

#include <gtest/gtest.h>
#include <string_view>

namespace
{

// A seat record with every field the server layouts lack set, to see them kept.
PlayerRecord SeatWithOwnFields()
{
    // The values differ from zero on purpose: a conversion that reset the whole record would
    // otherwise pass unnoticed.
    PlayerRecord seat;
    seat.nKind = 7;
    seat.nLevelIndex = 3;
    SetTextField(seat.szLevelName, "old level");
    seat.nScore = -40;
    seat.nExperience = 9;
    seat.nNetSpeed = 250;
    seat.nLookOn = 1;
    seat.nCleared152[1] = 5;
    seat.nAskBlock = 1;
    seat.nCleared168 = 6;
    return seat;
}

TEST(PlayerConversionTest, AServerRecordFillsOnlyWhatItCarriesAndClearsWhatTheServerFillsAnew)
{
    ServerPlayerRecord server;
    server.nUserId = 77;
    server.nSex = 1;
    server.nCarriedValue = 12;
    server.nCharacterId = 4;
    SetTextField(server.szNickname, "name");
    server.nSilver = -3;
    server.nWon = 2;
    server.nLost = 3;
    server.nDrawn = 4;
    server.nPlayed = 9;
    server.nDisconnections = 1;
    server.nRawExperience = 600;

    PlayerRecord seat = SeatWithOwnFields();
    // The chair and the table number come from the arguments, here 2 and 31, and not from the
    // server record.
    ConvertServerPlayer(seat, server, 2, 31);

    EXPECT_EQ(seat.nUserId, 77u);
    EXPECT_EQ(seat.nSex, 1u);
    EXPECT_EQ(seat.nCarriedValue, 12u);
    EXPECT_EQ(seat.nCharacterId, 4u);
    EXPECT_EQ(GetTextField(seat.szNickname), "name");
    EXPECT_EQ(seat.nSilver, -3);
    EXPECT_EQ(seat.nWon, 2u);
    EXPECT_EQ(seat.nLost, 3u);
    EXPECT_EQ(seat.nDrawn, 4u);
    EXPECT_EQ(seat.nPlayed, 9u);
    EXPECT_EQ(seat.nRawExperience, 600u);
    EXPECT_EQ(seat.nChair, 2u);
    EXPECT_EQ(seat.nTableNo, 31u);
    // What the server layout does not carry stays; experience is not derived here.
    EXPECT_EQ(seat.nKind, 7u);
    EXPECT_EQ(seat.nLevelIndex, 3u);
    EXPECT_EQ(GetTextField(seat.szLevelName), "old level");
    EXPECT_EQ(seat.nScore, -40);
    // The raw experience of 600 was copied above, while this field keeps its 9, so a caller that
    // needs it to match must derive it separately.
    EXPECT_EQ(seat.nExperience, 9);
    EXPECT_EQ(seat.nNetSpeed, 250u);
    // These four were nonzero in the seat and must be zero now, so nothing from the seat's earlier
    // use survives in them.
    EXPECT_EQ(seat.nLookOn, 0u);
    EXPECT_EQ(seat.nCleared152[1], 0u);
    EXPECT_EQ(seat.nAskBlock, 0u);
    EXPECT_EQ(seat.nCleared168, 0u);
}

TEST(PlayerConversionTest, TheCompactCopyOfASeatGoesBackUnchanged)
{
    PlayerRecord seat = SeatWithOwnFields();
    seat.nUserId = 9;
    seat.nChair = 3;
    SetTextField(seat.szMark, "mark");
    seat.nRawExperience = 61;
    CompactPlayerRecord compact;
    // The destination comes first and the source second, in both directions.
    CopyPlayerFields(compact, seat);

    // A fresh record receives the copy, so a field the compact layout lacks shows its default here
    // and not the seat's old value.
    PlayerRecord back;
    CopyPlayerFields(back, compact);
    EXPECT_EQ(back.nUserId, 9u);
    EXPECT_EQ(back.nChair, 3u);
    EXPECT_EQ(back.nKind, 7u);
    EXPECT_EQ(GetTextField(back.szMark), "mark");
    EXPECT_EQ(GetTextField(back.szLevelName), "old level");
    EXPECT_EQ(back.nRawExperience, 61u);
    // The compact layout carries neither table, network speed nor experience.
    EXPECT_EQ(back.nTableNo, 0u);
    // The seat had 250 here and 9 in the experience, so the zeros show that both were lost on the
    // way through the compact record.
    EXPECT_EQ(back.nNetSpeed, 0u);
    EXPECT_EQ(back.nExperience, 0);
}

} // namespace
