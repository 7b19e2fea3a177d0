#pragma once

#include "host/Types.h"

// A user at a table, seated or looking on. The code that seats users creates it; the table
// owns it from SitDown on and deletes it when the user leaves. Derived games add their own
// fields in subclasses.
class CTablePlayer
{
public:
    CTablePlayer() = default;
    virtual ~CTablePlayer() = default;
    CTablePlayer(const CTablePlayer&) = delete;
    CTablePlayer& operator=(const CTablePlayer&) = delete;

    i32 m_nUserId = 0;
    i32 m_nFlags = 0; // PLAYER_FLAG_*
    i32 m_nChair = -1;
    i32 m_nOnlooker = 0;   // non-zero: looking on
    i32 m_nSittingOut = 0; // non-zero: not playing the current game
    i32 m_nScore = 0;
    i32 m_nSilver = 0;
    i32 m_nLevel = 0;
    i32 m_nMinutesPlayed = 0;
    i32 m_nGameCounter = 0; // games started at this table
    i32 m_nSeed1 = 0;
    i32 m_nSeed2 = 0; // the user word the frame asks for with GetUserWord12
};

constexpr i32 PLAYER_FLAG_LOSS_RELIEF = 0x1;
