#pragma once

#include "host/Types.h"
#include "variant/VariantRecords.h"

// What the lottery board shows of a counts block: the draws granted and not yet used, the points
// that can go into draws (no more than those draws cost), how many draws they pay for now, and
// whether the box may be opened. The server's words are read as they come: the products are
// taken in 64 bits and the results kept inside 32, and a cost of 0 or less pays for no draw.
struct LotteryFigures
{
    i32 nRemaining = 0;
    i32 nAvailable = 0;
    i32 nCost = 0;
    i32 nDrawsNow = 0;
    bool bReady = false;
};

[[nodiscard]] LotteryFigures DeriveLotteryFigures(const LotteryCountsRecord& counts);
