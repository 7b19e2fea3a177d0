/*
 * Answers which tiles and faces are jokers, how many a hand holds and which face stands in for
 * one. Shape and value are read through the callback table, so the answers follow whichever tile
 * functions are installed there. A question about a tile is turned into one about its face, and
 * the joker test itself goes through the table too. A negative joker id means that joker is
 * absent.
 */
#include "rules/tiles/JokerFunctions.h"

#include "rules/tiles/RuleFlags.h"
#include "rules/tiles/TileCallbacks.h"
#include "rules/tiles/TileFunctions.h"

namespace
{

constexpr TileFace DEFAULT_SUBSTITUTE_FACE = FACE_DRAGON_LAST;

bool IsJokerOfFace(TileId joker, TileFace face, u32 ruleFlags)
{
    if (joker < 0)
    {
        return false;
    }
    const TileCallbacks& callbacks = GetTileCallbacks();
    // A face is shape times ten plus value, so 25 matches a joker of shape 2 and value 5.
    return face / 10 == callbacks.pfnGetTileShape(joker, ruleFlags) &&
           face % 10 == callbacks.pfnGetTileValue(joker, ruleFlags);
}

// The joker's face when it is a tile whose face indexes the counts, else 0.
TileFace ValidJokerFace(TileId joker, u32 ruleFlags)
{
    if (joker < 0)
    {
        return FACE_NONE;
    }
    const TileCallbacks& callbacks = GetTileCallbacks();
    const TileFace face =
        MakeFace(callbacks.pfnGetTileShape(joker, ruleFlags), callbacks.pfnGetTileValue(joker, ruleFlags));
    // The result indexes the counts, so a face outside them becomes FACE_NONE, which
    // CountJokersInHand skips.
    return IsCountsFace(face) ? face : FACE_NONE;
}

} // namespace

i32 IsJokerTile(TileId id, TileId joker1, TileId joker2, u32 ruleFlags)
{
    if (id < 0)
    {
        return 0;
    }
    return GetTileCallbacks().pfnIsJokerFace(GetTileFace(id, ruleFlags), joker1, joker2, ruleFlags);
}

i32 IsJokerFace(TileFace face, TileId joker1, TileId joker2, u32 ruleFlags)
{
    if (face <= 0 || (ruleFlags & RULE_JOKERS) == 0 || joker1 == TILE_NONE)
    {
        return 0;
    }
    return IsJokerOfFace(joker1, face, ruleFlags) || IsJokerOfFace(joker2, face, ruleFlags) ? 1 : 0;
}

i32 CountJokersInHand(const TileCounts& counts, TileId joker1, TileId joker2, u32 ruleFlags, i32& count2)
{
    // Leaving here keeps count2 as it was passed, so the caller must set it beforehand.
    if ((ruleFlags & RULE_JOKERS) == 0 || joker1 == TILE_NONE)
    {
        return 0;
    }
    const TileFace face1 = ValidJokerFace(joker1, ruleFlags);
    const TileFace face2 = ValidJokerFace(joker2, ruleFlags);
    if (face2 != FACE_NONE)
    {
        count2 += counts[static_cast<std::size_t>(face2)];
    }
    return face1 != FACE_NONE ? counts[static_cast<std::size_t>(face1)] : 0;
}

// An absent joker leaves its output unwritten, so the caller sets both first; a result of 1 does
// not tell which was written. RULE_JOKERS is not consulted.
i32 GetJokerFaces(TileId joker1, TileId joker2, u32 ruleFlags, TileFace& face1, TileFace& face2)
{
    const TileCallbacks& callbacks = GetTileCallbacks();
    i32 nWritten = 0;
    if (joker1 >= 0)
    {
        face1 = MakeFace(callbacks.pfnGetTileShape(joker1, ruleFlags),
                         callbacks.pfnGetTileValue(joker1, ruleFlags));
        ++nWritten;
    }
    if (joker2 >= 0)
    {
        face2 = MakeFace(callbacks.pfnGetTileShape(joker2, ruleFlags),
                         callbacks.pfnGetTileValue(joker2, ruleFlags));
        ++nWritten;
    }
    return nWritten;
}

TileFace GetJokerSubstituteFace(TileId joker1, TileId joker2, u32 ruleFlags)
{
    const TileCallbacks& callbacks = GetTileCallbacks();
    const auto faceOf = [&](TileId joker)
    {
        // A joker whose shape reads as negative reaches the callback as FACE_NONE, just as an
        // absent one does.
        if (joker < 0 || callbacks.pfnGetTileShape(joker, ruleFlags) < 0)
        {
            return FACE_NONE;
        }
        return GetTileFace(joker, ruleFlags);
    };
    return callbacks.pfnGetJokerSubstituteFace(faceOf(joker1), faceOf(joker2), ruleFlags);
}

TileFace DefaultJokerSubstituteFace([[maybe_unused]] TileFace jokerFace1,
                                    [[maybe_unused]] TileFace jokerFace2, [[maybe_unused]] u32 ruleFlags)
{
    return DEFAULT_SUBSTITUTE_FACE;
}

TileFace IsJokerSubstituteFace(TileFace face, TileId joker1, TileId joker2, u32 ruleFlags)
{
    // FACE_NONE comes back as FACE_NONE whether or not it matches, so a non-zero result means a
    // match.
    return face == GetJokerSubstituteFace(joker1, joker2, ruleFlags) ? face : FACE_NONE;
}

TileFace IsJokerSubstituteTile(TileId id, TileId joker1, TileId joker2, u32 ruleFlags)
{
    return IsJokerSubstituteFace(GetTileFace(id, ruleFlags), joker1, joker2, ruleFlags);
}
