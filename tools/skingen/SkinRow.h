#pragma once

#include "tools/skingen/Canvas.h"

#include <string>
#include <string_view>

namespace skingen
{

// The packages of the skin, in the order the table stage loads them, and the program's own.
enum class SkinPackage
{
    Frame,
    Common,
    GameResult,
    MaleSound,
    FemaleSound,
    ChatBox,
    Faces,
    FacesSmall,
    Replay,
    Activity,
    Program,
};

constexpr int SKIN_PACKAGE_COUNT = 11;

enum class SkinKind
{
    Picture,
    Button,
    Animation,
    DigitStrip,
    Tiles,
    Cursor,
    Icon,
    Text,
    Sound,
    Music,
};

// What the frames of a picture mean to the screen that shows it.
enum class FrameLayout
{
    Single,
    ButtonStates, // 0 normal, 1 hover, 2 pressed, 3 disabled
    ThumbStates,  // 0 normal, 1 hover, 2 pressed
    CheckStates,  // 0 off, 1 on
    Digits,       // frame n shows the digit n
    Glyphs,       // frame n shows the n-th character of the row's text
    TileFaces,  // frame n is the face of image index n (0-8, 9-17, 18-26 suits, 27-33 honours, 34-41 flowers)
    LargeCard,  // the tile faces, 42 the joker face, 43-46 blank, 47 the back
    Template,   // 0 the frame with a transparent middle, 1 the client background
    ThreeParts, // 0 top, 1 middle, 2 bottom
    RowStates,  // 0 highlighted, then the plain looks
    ListRowStates, // 0 and 1 the stripes by row parity, 2 and 3 under the mouse, 4 selected
    Directions,    // frame n points in direction n
    Ranks,         // frame n shows rank n
    DieFaces,      // frame d - 1 shows a die of value d
    Slider,        // 0 track, 1 bar, 2 thumb
    Sequence,      // an animation's frames, with delays
};

// How the generator draws or synthesises a row.
enum class Art
{
    Panel,       // a rounded board in the row's colour, its text as a title
    Strip,       // a bar filled edge to edge
    Pattern,     // a repeating table-cloth tile
    Halo,        // a soft square glow
    Corner,      // an ornament for one corner of the play area
    Divider,     // a thin line
    Shadow,      // a soft dark ellipse
    Glow,        // a light rim behind a tile in flight
    Label,       // the text large and outlined on a transparent ground
    Template,    // a dialog template for the nine-slice box
    Caption,     // a button with its caption drawn on
    IconButton,  // a button with the row's icon drawn on
    PlainButton, // a button whose caption the screen draws
    ScrollTrack,
    ScrollThumb,
    ScrollGrip,
    CheckBox,
    RadioBox,
    SliderTrack,
    SliderThumb,
    SliderFill,
    ProgressBar,
    Rows,       // list rows: highlighted and striped looks
    Digits,     // the digits 0-9
    Glyphs,     // one character of the text a frame
    TileFaces,  // upright faces
    TileMiddle, // small lying faces turned to a seat
    TileHidden, // standing backs of another seat's hand
    TileBack,   // face-down tiles
    Banner,     // an animated notice: the text with a moving shine
    Dice,       // a die rolling to the value in the variant
    DieFaces,
    Sparkle,
    Particles,
    Pulse,     // a badge that breathes
    ClockHand, // the turn pointer in eight directions
    Weather,   // a kong effect: wind or rain
    Joker,     // the joker effect round a drawn tile
    Emote,     // an animated face, one look per emote
    Portrait,  // a player's character picture, one look per character
    Cursor,
    GameIcon,
    Advert, // the game's own advert: tiles on the felt under its name
    EmoteIndex,
    Click,
    Chime,
    Tone,
    Noise,
    Voice,
    Music,
};

enum class Icon
{
    None,
    Close,
    Minimise,
    Maximise,
    Restore,
    Up,
    Down,
    Left,
    Right,
    Play,
    Stop,
    Previous,
    Next,
    Reset,
    Open,
    Speaker,
    SpeakerOff,
    Volume,
};

// Looks a row's variant chooses, by the art that reads it.
constexpr i32 PANEL_BOARD = 0;
constexpr i32 PANEL_EDIT = 1;
constexpr i32 PANEL_OUTLINE = 2;
// A board of the colour's own dark body, for the screens' pale texts drawn on it.
constexpr i32 PANEL_DARK = 3;
constexpr i32 STRIP_BAR = 0;
constexpr i32 STRIP_FADE_RIGHT = 1; // an end piece whose ornament fades to the right
constexpr i32 STRIP_EMBLEM = 2;
constexpr i32 STRIP_UPRIGHT = 3; // shaded across, for borders standing upright
constexpr i32 STRIP_FADE_LEFT = 4;
// The top of a text ground: the ground's own light shading under a thin dark edge, so that a
// first line of text drawn on it reads as on the rest of the ground.
constexpr i32 STRIP_TOP_EDGE = 5;
// The rows of a text ground, without the bands a bar's edges would draw between them.
constexpr i32 STRIP_TEXT_GROUND = 6;
constexpr i32 CORNER_LEFT_TOP = 0;
constexpr i32 CORNER_RIGHT_TOP = 1;
constexpr i32 CORNER_LEFT_BOTTOM = 2;
constexpr i32 CORNER_RIGHT_BOTTOM = 3;
constexpr i32 CORNER_PLAIN = 4;
constexpr i32 LABEL_PLAIN = 0;
constexpr i32 LABEL_BADGE = 1;
constexpr i32 ROWS_LIST = 0;
constexpr i32 ROWS_BOARD = 1;
constexpr i32 ROWS_SELECTABLE = 2;
constexpr i32 BAR_VERTICAL = 0;
constexpr i32 BAR_HORIZONTAL = 1;
constexpr i32 DIVIDER_LINE = 0;
constexpr i32 DIVIDER_FRAME = 1;
constexpr i32 WEATHER_WIND = 0;
constexpr i32 WEATHER_RAIN = 1;
constexpr i32 SPARKLE_STARS = 0;
constexpr i32 SPARKLE_CHEST = 1;
constexpr i32 CURSOR_ARROW = 0;
constexpr i32 CURSOR_HAND = 1;
// Dice: the variant is the value the die comes to rest on, plus this for the other spin.
constexpr i32 DICE_OTHER_SPIN = 8;
// Voices: bits of the speaker.
constexpr i32 VOICE_FEMALE = 1;
constexpr i32 VOICE_SECOND_SET = 2;

// Tiles: the variant is the screen class (0 to 3) × 4 plus the look within it: the seat side
// of a small face or a hidden hand, the style of an upright face, the kind of a face-down tile.
[[nodiscard]] constexpr i32 MakeTileVariant(i32 nClass, i32 nLook)
{
    return nClass * 4 + nLook;
}
[[nodiscard]] constexpr i32 GetTileLook(i32 nVariant)
{
    return nVariant % 4;
}
constexpr i32 TILE_STYLE_STANDING = 0;
constexpr i32 TILE_STYLE_SHOWN = 1;
constexpr i32 TILE_DEAL_02 = 0; // face down in the wall, left and right seats
constexpr i32 TILE_DEAL_13 = 1; // top and own seats
constexpr i32 TILE_BACK_02 = 2; // laid down face down, left and right seats
constexpr i32 TILE_BACK_13 = 3;

// Whether the screen the picture is drawn for fixes its size, or the generator chose it.
enum class SizeFrom
{
    Screen,
    Tool,
};

// One resource the screens look up: its name (GBK, without extension, as the code asks for it),
// its package, what it is, how big, how its frames are laid out, how it is made and who asks.
struct SkinRow
{
    std::string name;
    SkinPackage package = SkinPackage::Frame;
    SkinKind kind = SkinKind::Picture;
    i32 nWidth = 0; // one frame; 0 for sounds, music and texts
    i32 nHeight = 0;
    u32 nFrames = 1;
    FrameLayout layout = FrameLayout::Single;
    SizeFrom sizeFrom = SizeFrom::Tool;
    Art art = Art::Panel;
    Icon icon = Icon::None;
    Argb colour = MakeRgb(0x3C8C5A);
    i32 nVariant = 0;
    u32 nDelayMs = 0;      // animations: per frame; sounds: length
    std::string text;      // caption, label or the characters of a glyph strip (GBK)
    std::string_view note; // the screen that asks for it
};

// The file extension a row is stored under, with its dot.
[[nodiscard]] std::string_view GetFileExtension(SkinKind kind);
// The name the engine's directory keys the row by (its file title with the category suffix).
[[nodiscard]] std::string GetLookupName(const SkinRow& row);
// Package file names beside the program ("skins/frame.qvr", ..., "res/program.qvr"); GBK.
[[nodiscard]] std::string_view GetPackagePath(SkinPackage package);
[[nodiscard]] std::string_view GetKindName(SkinKind kind);

} // namespace skingen
