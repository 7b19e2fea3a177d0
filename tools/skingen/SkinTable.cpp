/*
 * Builds the list of pictures, animations, texts, sounds and cursors that make up the skin, one
 * row per resource with its name, size, frame layout and art. A builder object is handed to a
 * series of Add functions, one for each area of the screens, and they append rows to it through
 * small helpers that fill in what rows of one sort have in common. The finished vector is moved
 * out and kept for the life of the program, built on the first request. The emote names and the
 * tile metrics are tables of their own, because several rows and the emote index text are derived
 * from them by position.
 */
#include "tools/skingen/SkinTable.h"

#include "tools/skingen/TilePainter.h"

#include <array>
#include <string>

namespace skingen
{

namespace
{

using P = SkinPackage;

// The colours that several Add functions share. Changing one recolours the rows that name it
// across packages, so a colour meant for a single resource is written out at its row instead.
constexpr Argb JADE = MakeRgb(0x2E7D5B);
constexpr Argb DEEP_JADE = MakeRgb(0x1E5E43);
// The ground of the score table's dark green header texts.
constexpr Argb PALE_JADE = MakeRgb(0xE6F2EA);
// A strip whose darker end still carries black titles.
constexpr Argb LIGHT_JADE = MakeRgb(0x7CC19B);
constexpr Argb FELT = MakeRgb(0x1F6B45);
// Used by the top piece and by the rows of the chat background, which have to meet without a
// visible seam; give both the same colour if this changes.
constexpr Argb CHAT_GROUND = MakeRgb(0xE8F0E4);
constexpr Argb GOLD = MakeRgb(0xD4A030);
constexpr Argb AMBER = MakeRgb(0xE0A030);
constexpr Argb RED = MakeRgb(0xC0392B);
constexpr Argb BLUE = MakeRgb(0x2F6FB5);
constexpr Argb SKY = MakeRgb(0x7FC8F0);
constexpr Argb BROWN = MakeRgb(0x8A5A2B);
constexpr Argb GREY = MakeRgb(0x7A8A8A);
constexpr Argb YELLOW = MakeRgb(0xFFD23C);
constexpr Argb WHITE = MakeRgb(0xFFFFFF);

// Matches FrameLayout::ButtonStates, which numbers its looks 0 to 3. The Button and IconButton
// helpers pair the two, so the count and the layout have to change together.
constexpr u32 BUTTON_FRAMES = 4;
// One fewer than a button, since FrameLayout::ThumbStates has no disabled look.
constexpr u32 THUMB_FRAMES = 3;
constexpr u32 BANNER_FRAMES = 8;
// With 8 frames of 120 ms, one pass of a moving banner lasts 960 ms.
constexpr u32 BANNER_DELAY_MS = 120;

// The position of a name matters as much as the name. AddEmotes passes it on as the variant that
// picks the face to draw, and MakeEmoteIndex writes it plus one as the emote's number. Inserting
// or reordering names therefore changes the drawn faces and the numbers of the emotes that follow.
// The names also become part of the resource names.
constexpr std::array<std::string_view, 24> EMOTES = {
    "打牌", "胜利", "抱歉", "疑问", "大哭", "没钱", "财神", "加油", "微笑", "大笑", "再见", "鼓掌",
    "得意", "害羞", "发怒", "惊讶", "睡觉", "无聊", "思考", "握手", "送花", "调皮", "流泪", "可爱"};

// The mahjong view's tile metrics of the four screen classes (entries 0 to 27); the tile
// pictures take their sizes from them.
struct TileClass
{
    // Goes in front of the names of the class's tile resources, as in 800_largecard.
    std::string_view prefix;
    // Entries are read by position: 0 and 1 give the upright tile of the own hand, 7 to 9 the
    // places of the side seats, 16 to 18 those of the top and own seats, and 19 to 23 the hidden
    // hands. Moving a value within the list changes the size of a different picture.
    std::array<i32, 28> m;
};

// The index in this array is the class number that goes into the tile variants, so the order has
// to stay as it is. Entry 0 has a second use: AddTiles takes the sizes of the deal backs from it
// for the other classes as well.
constexpr std::array<TileClass, 4> TILE_CLASSES = {{
    {"800", {50, 72, 36, 20, 26, 28, 10, 20, 36, 10, 26, 28, 10, 20,
             36, 10, 26, 28, 10, 14, 27, 15, 26, 29, 9,  14, 27, 15}},
    {"1024", {54, 78, 36, 20, 26, 28, 10, 25, 44, 11, 32, 35, 11, 25,
              44, 11, 32, 35, 11, 18, 34, 18, 32, 36, 10, 18, 34, 18}},
    {"1366", {58, 86, 36, 20, 26, 28, 10, 25, 44, 11, 32, 35, 11, 25,
              44, 11, 32, 35, 11, 20, 39, 21, 36, 43, 11, 20, 39, 21}},
    {"1600", {64, 94, 44, 24, 32, 34, 12, 29, 50, 13, 36, 41, 13, 29,
              50, 13, 36, 41, 13, 24, 46, 24, 42, 49, 13, 24, 46, 24}},
}};

// Collects rows in the order of the calls. Apart from Sound, the helpers end in Frames, which
// appends the row. IconButton and ScreenFixesSize then change the row at the end of the list, so
// they depend on no other row having been added in between. Rows are appended as given, without a
// check for a name that is already there.
class TableBuilder
{
public:
    // Moves the rows out instead of copying them, so this has to be the last call on a builder;
    // afterwards the contents of its list are unspecified.
    std::vector<SkinRow> Take() { return std::move(m_rows); }

    // The text stands before the variant in the argument list, so a picture with a variant but no
    // text has to pass an empty pair of braces in between.
    void Picture(std::string name, P package, i32 w, i32 h, Art art, Argb colour, std::string_view note,
                 std::string text = {}, i32 nVariant = 0)
    {
        Frames(std::move(name), package, SkinKind::Picture, w, h, 1, FrameLayout::Single, art, colour, note,
               std::move(text), nVariant);
    }
    // The name and the text are taken by value and moved into the row, but the note is a view that
    // the row keeps as it is. Its characters must outlive the table, which string literals do; do
    // not pass a note put together at run time.
    void Frames(std::string name, P package, SkinKind kind, i32 w, i32 h, u32 nFrames, FrameLayout layout,
                Art art, Argb colour, std::string_view note, std::string text = {}, i32 nVariant = 0,
                u32 nDelayMs = 0)
    {
        // Designated initialisers have to follow the order in which SkinRow declares its fields,
        // so moving a field there means moving it here and in Sound. The two fields left out keep
        // their defaults: no icon, and a size chosen by the generator.
        m_rows.push_back({.name = std::move(name),
                          .package = package,
                          .kind = kind,
                          .nWidth = w,
                          .nHeight = h,
                          .nFrames = nFrames,
                          .layout = layout,
                          .art = art,
                          .colour = colour,
                          .nVariant = nVariant,
                          .nDelayMs = nDelayMs,
                          .text = std::move(text),
                          .note = note});
    }
    void Button(std::string name, P package, i32 w, i32 h, std::string caption, Argb colour,
                std::string_view note)
    {
        // An empty caption selects the art without words, for buttons whose screen writes the
        // caption itself. The test has to stand before the call below, which moves the caption
        // away.
        const Art art = caption.empty() ? Art::PlainButton : Art::Caption;
        Frames(std::move(name), package, SkinKind::Button, w, h, BUTTON_FRAMES, FrameLayout::ButtonStates,
               art, colour, note, std::move(caption));
    }
    void IconButton(std::string name, P package, i32 w, i32 h, Icon icon, Argb colour, std::string_view note)
    {
        Frames(std::move(name), package, SkinKind::Button, w, h, BUTTON_FRAMES, FrameLayout::ButtonStates,
               Art::IconButton, colour, note);
        // Frames has no parameter for the icon, so it is set on the row that was just appended.
        // Without this line the button would keep Icon::None.
        m_rows.back().icon = icon;
    }
    void Banner(std::string name, P package, i32 w, i32 h, u32 nFrames, std::string text,
                std::string_view note)
    {
        // The frame count decides between two sorts of row. With 8 frames the result is an
        // animation with the Sequence layout and 120 ms a frame; with 1 frame it is a still
        // picture with the Single layout and no delay. The colour is the same for both.
        Frames(std::move(name), package, nFrames > 1 ? SkinKind::Animation : SkinKind::Picture, w, h, nFrames,
               nFrames > 1 ? FrameLayout::Sequence : FrameLayout::Single, Art::Banner, DEEP_JADE, note,
               std::move(text), 0, nFrames > 1 ? BANNER_DELAY_MS : 0);
    }
    void Digits(std::string name, P package, i32 w, i32 h, Argb colour, std::string_view note)
    {
        // The width and height are those of a single digit, and the ten frames stand for 0 to 9 in
        // order.
        Frames(std::move(name), package, SkinKind::DigitStrip, w, h, 10, FrameLayout::Digits, Art::Digits,
               colour, note);
    }
    // A strip of one character a frame, in the order the screen maps them.
    void Glyphs(std::string name, P package, i32 w, i32 h, std::string characters, Argb colour,
                std::string_view note)
    {
        // Counts characters, not bytes. In GBK a byte from 0x81 up begins a character of two
        // bytes, so the loop steps over the byte that follows it; a byte below that is a character
        // by itself. The string "/" gives 1 frame, and a single Chinese character of two bytes
        // gives 1 as well. The cast is needed because plain char may be signed, and a lead byte
        // would then compare as negative. The literals must be compiled as GBK, because the
        // three-byte characters of UTF-8 would break the pairing.
        u32 nFrames = 0;
        for (std::size_t i = 0; i < characters.size(); ++i, ++nFrames)
            i += static_cast<u8>(characters[i]) >= 0x81 ? 1 : 0;
        // A strip of one character is an ordinary single picture, so it does not get the Glyphs
        // layout. The count was taken above, before the characters are moved into the row.
        Frames(std::move(name), package, SkinKind::Picture, w, h, nFrames,
               nFrames > 1 ? FrameLayout::Glyphs : FrameLayout::Single, Art::Glyphs, colour, note,
               std::move(characters));
    }
    // The variant comes before the text here, the other way round from Picture and Frames, so take
    // care when turning one sort of call into the other.
    void Sound(std::string name, P package, Art art, u32 nMilliseconds, std::string_view note,
               i32 nVariant = 0, std::string text = {})
    {
        // A sound has no frames and no size. Its length in milliseconds is stored in the delay
        // field, which for an animation holds the time of one frame.
        m_rows.push_back({.name = std::move(name),
                          .package = package,
                          .kind = SkinKind::Sound,
                          .nFrames = 0,
                          .art = art,
                          .nVariant = nVariant,
                          .nDelayMs = nMilliseconds,
                          .text = std::move(text),
                          .note = note});
    }
    // Marks the row added last and nothing else, so the call belongs directly after the one that
    // adds the row. There must be at least one row, as back() on an empty vector is undefined.
    void ScreenFixesSize() { m_rows.back().sizeFrom = SizeFrom::Screen; }

private:
    std::vector<SkinRow> m_rows;
};

void AddFrameChrome(TableBuilder& t)
{
    // The four pieces of the title strip are all 25 pixels high and of one colour so that they
    // join into a single bar. The variants of the end pieces let their ornaments fade towards the
    // middle: the left end to the right, the right end to the left.
    t.Picture("Frame_Top", P::Frame, 64, 25, Art::Strip, JADE, "stage title strip tile");
    t.Picture("FramePatternLeft", P::Frame, 180, 25, Art::Strip, JADE, "stage title strip, left end", {},
              STRIP_FADE_RIGHT);
    // No name on the strip: the stage draws the game's name beside its icon, once.
    t.Picture("FramePatternMiddle", P::Frame, 200, 25, Art::Strip, JADE, "stage title strip, centre", {},
              STRIP_EMBLEM);
    t.Picture("FramePatternRight", P::Frame, 240, 25, Art::Strip, JADE, "stage title strip, right end", {},
              STRIP_FADE_LEFT);
    t.Frames("GameIcon", P::Frame, SkinKind::Picture, 20, 20, 1, FrameLayout::Single, Art::GameIcon,
             DEEP_JADE, "stage title text icon and replay icon file");
    // The two side borders stand upright, 4 wide and 64 high, and need the variant that shades
    // across. The bottom border is the same strip lying down, 64 by 4, and so keeps the default
    // look.
    t.Picture("Frame_Left", P::Frame, 4, 64, Art::Strip, DEEP_JADE, "stage left border", {}, STRIP_UPRIGHT);
    t.Picture("Frame_Right", P::Frame, 4, 64, Art::Strip, DEEP_JADE, "stage right border", {}, STRIP_UPRIGHT);
    t.Picture("Frame_Bottom", P::Frame, 64, 4, Art::Strip, DEEP_JADE, "stage bottom border");
    t.Picture("TablePatten", P::Frame, 64, 64, Art::Pattern, FELT, "stage table background tile");
    t.Picture("TableHalo", P::Frame, 256, 256, Art::Halo, MakeArgb(0x70, 0xB8, 0xE8, 0x9A),
              "stage halo behind the play area");
    // The ornament has a direction, so the play area has a row for each of its four corners, told
    // apart by the variant. Size and colour are the same in all four.
    t.Picture("TableCornerLT", P::Frame, 64, 64, Art::Corner, GOLD, "stage play-area corner", {},
              CORNER_LEFT_TOP);
    t.Picture("TableCornerRT", P::Frame, 64, 64, Art::Corner, GOLD, "stage play-area corner", {},
              CORNER_RIGHT_TOP);
    t.Picture("TableCornerLB", P::Frame, 64, 64, Art::Corner, GOLD, "stage play-area corner", {},
              CORNER_LEFT_BOTTOM);
    t.Picture("TableCornerRB", P::Frame, 64, 64, Art::Corner, GOLD, "stage play-area corner", {},
              CORNER_RIGHT_BOTTOM);
    t.IconButton("btnFrameClose", P::Frame, 28, 20, Icon::Close, RED, "stage frame button close");
    // This row and the next are two looks for one place on the frame. While the stage fills the
    // work area the button offers to restore it, and at normal size it offers to maximise, which
    // is why the icons seem to be crossed with the notes. Keep both the same size.
    t.IconButton("btnFrameFit", P::Frame, 28, 20, Icon::Restore, JADE,
                 "stage frame button fit (filling the work area)");
    t.IconButton("btnFrameMax", P::Frame, 28, 20, Icon::Maximise, JADE,
                 "stage frame button fit (normal size)");
    t.IconButton("btnFrameMin", P::Frame, 28, 20, Icon::Minimise, JADE, "stage frame button minimise");
    t.Button("btnSet2", P::Frame, 44, 20, "设置", JADE, "stage frame button settings");
    t.Button("btnHelp2", P::Frame, 44, 20, "帮助", JADE, "stage frame button help");
    t.Button("btnShop2", P::Frame, 44, 20, "商城", AMBER, "stage frame button shop");
    t.Picture("左右分隔条_bg", P::Frame, 8, 64, Art::Strip, DEEP_JADE, "splitter bar body", {},
              STRIP_UPRIGHT);
    t.Frames("箭头右", P::Frame, SkinKind::Picture, 8, 60, 1, FrameLayout::Single, Art::IconButton, JADE,
             "splitter arrow while the side panel is shown");
    t.Frames("箭头左", P::Frame, SkinKind::Picture, 8, 60, 1, FrameLayout::Single, Art::IconButton, JADE,
             "splitter arrow while the side panel is hidden");
}

void AddScrollBars(TableBuilder& t)
{
    // Both backs are square: the rich-text boxes read the horizontal bar's thickness from its
    // back's height and the side panel's tables from its width.
    t.Picture("ScrollBar_VertBack", P::Frame, 16, 16, Art::ScrollTrack, JADE,
              "vertical scroll bar track (property 22)");
    // The thumb is of the Button kind but has three looks instead of four, so it goes through
    // Frames directly; the Button helper would give it a disabled frame and the wrong layout.
    t.Frames("ScrollBar_VertBtn", P::Frame, SkinKind::Button, 16, 32, THUMB_FRAMES, FrameLayout::ThumbStates,
             Art::ScrollThumb, JADE, "vertical scroll bar thumb (property 23)");
    t.Picture("ScrollBar_VertPattern", P::Frame, 10, 8, Art::ScrollGrip, JADE,
              "vertical scroll bar grip (property 24)");
    t.IconButton("ScrollBar_VertUpBtn", P::Frame, 16, 16, Icon::Up, JADE,
                 "vertical scroll bar up arrow (property 25)");
    t.IconButton("ScrollBar_VertDownBtn", P::Frame, 16, 16, Icon::Down, JADE,
                 "vertical scroll bar down arrow (property 26)");
    // From here on the horizontal bar mirrors the vertical one. Width and height change places, as
    // with the thumb, 16 by 32 above and 32 by 16 here, and the variant turns the shading. The
    // vertical rows leave the variant at 0, which is BAR_VERTICAL.
    t.Picture("ScrollBar_HorzBack", P::Frame, 16, 16, Art::ScrollTrack, JADE,
              "horizontal scroll bar track (property 27)", {}, BAR_HORIZONTAL);
    t.Frames("ScrollBar_HorzBtn", P::Frame, SkinKind::Button, 32, 16, THUMB_FRAMES, FrameLayout::ThumbStates,
             Art::ScrollThumb, JADE, "horizontal scroll bar thumb (property 28)", {}, BAR_HORIZONTAL);
    t.Picture("ScrollBar_HorzPattern", P::Frame, 8, 10, Art::ScrollGrip, JADE,
              "horizontal scroll bar grip (property 29)", {}, BAR_HORIZONTAL);
    t.IconButton("ScrollBar_HorzLeftBtn", P::Frame, 16, 16, Icon::Left, JADE,
                 "horizontal scroll bar left arrow (property 30)");
    t.IconButton("ScrollBar_HorzRightBtn", P::Frame, 16, 16, Icon::Right, JADE,
                 "horizontal scroll bar right arrow (property 31)");
}

void AddSidePanel(TableBuilder& t)
{
    // The size is that of one part: the top, the middle and the bottom are three frames of 250 by
    // 12.
    t.Frames("bit_SystemBar", P::Frame, SkinKind::Picture, 250, 12, 3, FrameLayout::ThreeParts, Art::Panel,
             JADE, "side panel surface behind the advert bar and user list");
    t.Picture("SystemUserListBar", P::Frame, 282, 24, Art::Strip, LIGHT_JADE,
              "user list header (black titles)");
    // A row holds its 30-pixel portrait with a pixel above and below.
    t.Frames("UserListBlock", P::Frame, SkinKind::Picture, 282, 32, 3, FrameLayout::RowStates, Art::Rows,
             JADE, "user list rows: highlighted, two stripes");
    t.Picture("SystemDivide", P::Frame, 2, 20, Art::Divider, JADE, "user list header column divider");
    t.Picture("滚动角", P::Frame, 16, 16, Art::Corner, JADE, "user list lower corner", {}, CORNER_PLAIN);
    t.Picture("bit_LookOn", P::Frame, 24, 24, Art::Label, BLUE, "user list onlooker mark", "观", LABEL_BADGE);
    t.Picture("SystemMatchListBar", P::Frame, 282, 120, Art::Panel, JADE, "match list bar", "比赛排名");
    // Frame 0 is the highlighted look, so the states 1 to 4 can serve directly as frame numbers. A
    // further state needs a further frame.
    t.Frames("MatchListBlock", P::Frame, SkinKind::Picture, 282, 22, 5, FrameLayout::RowStates, Art::Rows,
             JADE, "match list rows: highlighted, states 1 to 4");
    t.Digits("digitUserRank", P::Frame, 16, 22, YELLOW, "match list bar own rank");
    t.Digits("digitUserRest", P::Frame, 12, 16, WHITE, "match list bar players left");
    t.Glyphs("bitDivision", P::Frame, 12, 22, "/", WHITE, "match list bar divider between the numbers");
    t.Picture("SystemOperateBar", P::Frame, 282, 30, Art::Strip, JADE, "operate bar");
    t.Button("btnAdvertTab", P::Frame, 90, 26, "广告", JADE, "advert bar advert tab");
    t.Button("btnScoreTab", P::Frame, 90, 26, "积分", JADE, "advert bar score tab");
    // Takes the place of the score tab in silver rooms, so it has to keep the size of that tab, 90
    // by 26.
    t.Button("btnDepositTab", P::Frame, 90, 26, "银子", JADE, "advert bar score tab in silver rooms");
    t.Picture("bitHistoryTitle", P::Frame, 282, 28, Art::Strip, PALE_JADE, "advert bar score table header");
    t.Picture("AdvertPlaceholder", P::Frame, 250, 143, Art::Advert, FELT,
              "advert bar page where no browser can be shown: the game's own advert", "四川麻将");
    t.Picture("jf_line", P::Frame, 2, 20, Art::Divider, JADE, "advert bar score table column line");
}

void AddBoxesAndDialogs(TableBuilder& t)
{
    // Frame 0 is the border with a transparent middle and frame 1 the ground for the client area,
    // so the box needs both. The notice box below has the same structure in another colour, and
    // the two should keep the same frame size.
    t.Frames("系统信息框模板", P::Frame, SkinKind::Picture, 96, 96, 2, FrameLayout::Template, Art::Template,
             JADE, "in-game message box and safe-box dialog template");
    t.Frames("系统通知框模板", P::Frame, SkinKind::Picture, 96, 96, 2, FrameLayout::Template, Art::Template,
             BLUE, "exit-request and hand-view request box template");
    t.Button("系统信息框_确定", P::Frame, 72, 28, "确定", JADE, "message box OK");
    t.Button("系统信息框_取消", P::Frame, 72, 28, "取消", GREY, "message box Cancel");
    t.IconButton("系统信息框_关闭", P::Frame, 18, 18, Icon::Close, RED,
                 "message box and dialog close sprite");
    // Sky, not blue: the boxes draw their captions dark.
    t.Button("系统通知框_按钮", P::Frame, 72, 28, {}, SKY,
             "notice box and dialog buttons (captions drawn by the box)");
    t.Button("同意", P::Frame, 72, 28, "同意", JADE, "exit-request and hand-view request boxes: agree");
    t.Button("拒绝", P::Frame, 72, 28, "拒绝", GREY, "exit-request and hand-view request boxes: refuse");
    t.Button("查看成绩", P::Frame, 96, 28, "查看成绩", JADE, "closing-notice box: see the results");
    t.Button("退出", P::Frame, 72, 28, "退出", GREY, "closing-notice box: leave");
    t.Picture("系统通知框_头像背景", P::Frame, 56, 56, Art::Panel, BLUE, "notice box figure background");
    t.Picture("保险箱广告", P::Frame, 340, 60, Art::Panel, AMBER, "safe box advert",
              "保险箱  安全存银  随存随取");
    t.Picture("保险箱框线", P::Frame, 326, 60, Art::Divider, JADE, "safe box amount frame", {},
              DIVIDER_FRAME);
    // The empty caption leads Button to the plain art, so that one picture can serve several
    // buttons whose words the dialog writes.
    t.Button("保险箱按钮", P::Frame, 96, 28, {}, AMBER,
             "safe box transfer buttons (captions drawn by the dialog)");
    t.Picture("保险箱钥匙", P::Frame, 48, 48, Art::Label, AMBER, "protection-password dialog key", "钥",
              LABEL_BADGE);
    t.Picture("bit_systemboard", P::Frame, 280, 200, Art::Panel, JADE, "system board and match quit board",
              "系统消息");
    t.Picture("bit_SureQuit", P::Frame, 234, 60, Art::Label, RED, "match quit board text",
              "比赛进行中，确定退出吗？");
    t.Button("btn_gameset_ok", P::Frame, 52, 26, "确定", JADE,
             "quit board, system board and settings board OK");
    t.Button("btn_gameset_cancel", P::Frame, 52, 26, "取消", GREY, "quit board and settings board Cancel");
    // Deep enough for the yellow name the stage writes on it.
    t.Picture("bit_playerdetail", P::Frame, 300, 330, Art::Panel, DEEP_JADE, "player detail board",
              "玩家信息", PANEL_DARK);
    t.IconButton("btn_redcrossEx", P::Frame, 24, 24, Icon::Close, RED,
                 "player detail and match result close");
    t.Button("btn_buycharacter", P::Frame, 96, 28, "购买形象", AMBER, "player detail buy button");
    // Goes through Frames and not through Glyphs, because a frame shows a whole rank name here and
    // not a single character. The bars in the text separate the ten names, one for each frame;
    // Glyphs would have counted 20 characters and 9 bars and made 29 frames. Frame 0 is the
    // beginner's badge and frame 9 the highest rank.
    t.Frames("bit_Duan", P::Frame, SkinKind::Picture, 48, 20, 10, FrameLayout::Ranks, Art::Glyphs, GOLD,
             "player detail rank badge (frame = rank level)",
             "新手|一段|二段|三段|四段|五段|六段|七段|八段|九段");
}

void AddMatchScreens(TableBuilder& t)
{
    t.Banner("animation_WaitArrangeTable", P::Frame, 320, 72, BANNER_FRAMES, "正在配桌，请稍候",
             "match waiting picture");
    t.Banner("animation_WaitCaclRank", P::Frame, 320, 72, BANNER_FRAMES, "正在计算排名，请稍候",
             "match waiting picture");
    t.Banner("animation_WaitFinal", P::Frame, 320, 72, BANNER_FRAMES, "等待决赛开始",
             "match waiting picture");
    t.Banner("animation_NoSignUp", P::Frame, 320, 72, BANNER_FRAMES, "您还没有报名参赛",
             "match sign-up board");
    t.Banner("animation_MatchBegin", P::Frame, 320, 72, BANNER_FRAMES, "比赛开始！", "match begin show");
    t.Banner("animation_MatchEnd", P::Frame, 320, 72, BANNER_FRAMES, "比赛结束", "match end show");
    t.Banner("animation_autoplaying", P::Frame, 240, 60, BANNER_FRAMES, "托管中……", "stage auto-play banner");
    // From here on the banners have a frame count of 1, which makes them still pictures without a
    // delay. The ones above move.
    t.Banner("bit_Washout", P::Frame, 320, 72, 1, "很遗憾，您已被淘汰", "match final state board");
    t.Banner("bit_MatchEnd", P::Frame, 320, 72, 1, "本场比赛已经结束", "match final state board");
    t.Banner("bit_MatchLate", P::Frame, 320, 72, 1, "报名已截止", "match final state board");
    t.Banner("bit_SystemCancel", P::Frame, 320, 72, 1, "比赛被系统取消", "match final state board");
    t.Banner("bit_SelfCancel", P::Frame, 320, 72, 1, "您已退出比赛", "match sign-up board after withdrawing");
    t.Banner("bit_WaitSignUpCheck", P::Frame, 320, 72, 1, "报名审核中，请稍候", "match final state board");
    t.Banner("bit_SystemRejected", P::Frame, 320, 72, 1, "报名未通过审核", "match final state board");
    t.Banner("bit_MatchStarted", P::Frame, 320, 72, 1, "比赛已经开始", "match final state board");
    t.Button("btn_signup", P::Frame, 110, 36, "报名参赛", AMBER, "match sign-up button");
    t.Button("btn_giveup", P::Frame, 110, 36, "退出比赛", GREY, "match give-up button");
    // The place of a character in the string is its frame number, so the order is a contract with
    // the screen. The string has 18 characters: the colon, a single byte, is frame 5 and the
    // character for days after it is frame 6. The character for time stands in it twice, as frames
    // 4 and 7, and both have to stay or the later frames would shift.
    t.Glyphs("word_waitmatchstart", P::Frame, 32, 36, "比赛倒计时:天时分秒小报名费银两通宝", YELLOW,
             "match countdown and sign-up fee characters");
    t.Digits("digit_waitmatchstart", P::Frame, 22, 36, YELLOW, "match countdown digits");
    t.Glyphs("word_washturn", P::Frame, 32, 36, "定局淘汰第轮", YELLOW, "match elimination round characters");
    t.Glyphs("word_resttable", P::Frame, 32, 36, "还有桌游戏中前名晋级，", YELLOW,
             "match tables-left characters");
    t.Picture("MatchResultDlg", P::Frame, 300, 240, Art::Panel, AMBER, "match result dialog", "比赛结果");
    t.Digits("digit_MatchRank", P::Frame, 20, 28, RED, "match result rank digits");
    // Single characters kept in rows of their own, since the result dialog sets one before and one
    // after the rank digits. They are as high as those digits, 28 pixels, and share their colour.
    t.Glyphs("char_第", P::Frame, 28, 28, "第", RED, "match result rank character");
    t.Glyphs("char_名", P::Frame, 28, 28, "名", RED, "match result rank character");
    t.Button("btn_Award", P::Frame, 90, 28, "领取奖励", AMBER, "match result award page button");
    t.Button("btn_ExChange", P::Frame, 90, 28, "兑换奖品", AMBER, "match result exchange page button");
}

void AddFrameSounds(TableBuilder& t)
{
    t.Sound("SndTouchButton", P::Frame, Art::Click, 60, "buttons: the mouse enters");
    t.Sound("SndHitButton", P::Frame, Art::Click, 90, "buttons: pressed");
    t.Sound("SndHi", P::Frame, Art::Chime, 500, "request boxes and player boards", 2);
    t.Sound("SndAhoo", P::Frame, Art::Tone, 600, "a player calls me");
    t.Sound("snd_dang", P::Frame, Art::Chime, 700, "system board", 1);
    // This name and the next differ only in the case of the first letter, and different screens
    // ask for them. Both rows have the same art, length and variant, so the sound is the same
    // under either name; change them together.
    t.Sound("Snd_msg", P::Frame, Art::Chime, 450, "in-game message boxes", 2);
    t.Sound("snd_msg", P::Frame, Art::Chime, 450, "quick-set silver menu and safe box", 2);
    t.Sound("Snd_GameWin", P::Frame, Art::Chime, 1400, "match end", 5);
    t.Sound("Snd_GameStart", P::Frame, Art::Chime, 1100, "match begin", 4);
    t.Sound("SndSelectBlock", P::Frame, Art::Click, 70, "user and match list: a row is selected");
    t.Sound("SndFa", P::Frame, Art::Tone, 350, "user list: a call is sent");
}

void AddChatBox(TableBuilder& t)
{
    // The chat's first line stands 3 pixels from the top: on the rows' ground, not on a dark band.
    t.Picture("SystemChatBox1", P::ChatBox, 282, 20, Art::Strip, CHAT_GROUND, "chat box background, top", {},
              STRIP_TOP_EDGE);
    t.Picture("SystemChatBox2", P::ChatBox, 282, 40, Art::Strip, CHAT_GROUND, "chat box background rows", {},
              STRIP_TEXT_GROUND);
    t.Picture("SystemChatBox3", P::ChatBox, 282, 20, Art::Strip, JADE, "mahjong chat box background, bottom");
    t.Picture("SystemInputBar", P::ChatBox, 282, 64, Art::Strip, JADE, "input bar");
    t.Picture("InputBoxBkg", P::ChatBox, 180, 26, Art::Panel, JADE,
              "input box and lottery phone box background", {}, PANEL_EDIT);
    t.Picture("InputBarBoxBK", P::ChatBox, 200, 26, Art::Panel, JADE, "mahjong input bar edit box", {},
              PANEL_EDIT);
    // A drop arrow, 20 pixels wide as the input bar's layout counts on: the quick phrases' button,
    // and the drop button of the amount fields' history, where a word would cover the digits.
    t.IconButton("btnQuickChat", P::ChatBox, 20, 24, Icon::Down, JADE,
                 "input bar quick-phrase button and amount history drop button");
    t.Button("btnSendChat", P::ChatBox, 56, 24, "发送", AMBER, "input bar send button");
    t.Button("btnFace", P::ChatBox, 24, 24, "表", JADE, "system bar emote button");
    t.Button("kv清屏按钮", P::ChatBox, 24, 24, "清", JADE, "system bar clear-chat button");
    t.Button("kv截屏按钮", P::ChatBox, 24, 24, "截", JADE, "system bar screenshot button");
    t.Button("kv投诉按钮", P::ChatBox, 24, 24, "诉", JADE, "system bar complaint button");
    t.Button("kv保险箱按钮", P::ChatBox, 24, 24, "银", AMBER, "system bar safe-box button");
    t.Picture("快速设银图标", P::ChatBox, 16, 16, Art::Label, AMBER, "quick-set silver menu icon", "设",
              LABEL_BADGE);
    t.Picture("保险箱图标", P::ChatBox, 16, 16, Art::Label, AMBER, "safe-box menu icon", "箱", LABEL_BADGE);
    t.Picture("kv系统通知", P::ChatBox, 36, 16, Art::Label, RED, "chat notice mark", "系统", LABEL_BADGE);
    // Four frames of 200 ms make a pulse of 800 ms. The animated badges of the player boards use
    // the same timing.
    t.Frames("kv蓝钻", P::ChatBox, SkinKind::Animation, 16, 16, 4, FrameLayout::Sequence, Art::Pulse, BLUE,
             "chat member mark", "钻", 0, 200);
    // A text resource has neither size nor frames, and the row carries no content. The list of
    // names and numbers that goes with the emotes is put together by MakeEmoteIndex from the same
    // array that AddEmotes walks.
    t.Frames("表情索引", P::ChatBox, SkinKind::Text, 0, 0, 0, FrameLayout::Single, Art::EmoteIndex, 0,
             "chat box emote index");
}

void AddEmotes(TableBuilder& t)
{
    // An emote gives two rows: an animation for the chat and a still thumbnail for the panel. They
    // are kept in different packages and told apart by the prefixes qvf and qvfs. Both get the
    // same index as their variant, so the thumbnail shows the face that will be sent. The first
    // emote has variant 0 in both rows.
    for (std::size_t i = 0; i < EMOTES.size(); ++i)
    {
        // A view cannot be joined to a literal with the plus operator, so the name is turned into
        // a string first.
        const std::string name(EMOTES[i]);
        t.Frames("qvf" + name, P::Faces, SkinKind::Animation, 48, 48, 4, FrameLayout::Sequence, Art::Emote,
                 YELLOW, "emote picture (chat, emote preview, message boxes)", {}, static_cast<i32>(i), 200);
        // Has to follow the animation's row directly. After the thumbnail below, it would mark
        // that row instead.
        t.ScreenFixesSize();
        t.Frames("qvfs" + name, P::FacesSmall, SkinKind::Picture, 32, 32, 1, FrameLayout::Single, Art::Emote,
                 YELLOW, "emote panel thumbnail", {}, static_cast<i32>(i));
        t.ScreenFixesSize();
    }
    // The page buttons share the emotes' package and prefix but are not in EMOTES, so they do not
    // appear in the emote index, and their size stays the generator's own choice.
    t.IconButton("qvf向前翻页", P::Faces, 32, 32, Icon::Left, JADE, "emote panel previous page");
    t.IconButton("qvf向后翻页", P::Faces, 32, 32, Icon::Right, JADE, "emote panel next page");
}

void AddTiles(TableBuilder& t)
{
    for (std::size_t c = 0; c < TILE_CLASSES.size(); ++c)
    {
        const TileClass& tc = TILE_CLASSES[c];
        const std::string w(tc.prefix);
        const auto& m = tc.m;
        // The class number goes into the variants together with a look from 0 to 3, so that one
        // number tells the painter both. For the 1366 class, index 2, the shown style gives 2 * 4
        // + 1 = 9, and GetTileLook brings back 9 % 4 = 1. A look of 4 or more would run into the
        // next class.
        const i32 nClass = static_cast<i32>(c);
        t.Frames(w + "_largecard", P::Common, SkinKind::Tiles, m[0], m[1], LARGE_CARD_FRAMES,
                 FrameLayout::LargeCard, Art::TileFaces, 0, "own standing hand and tiles in flight", {},
                 MakeTileVariant(nClass, TILE_STYLE_STANDING));
        // Applies to the large card alone. The other tile rows of a class keep the default,
        // although their sizes come from the metrics too.
        t.ScreenFixesSize();
        t.Frames(w + "_tancard", P::Common, SkinKind::Tiles, m[0], m[1], TILE_FACE_COUNT,
                 FrameLayout::TileFaces, Art::TileFaces, 0, "own shown tiles of a dance", {},
                 MakeTileVariant(nClass, TILE_STYLE_SHOWN));
        // Small faces, as the melds step them: upright ones as wide as the step of a meld's
        // upright places and as high as a side seat's turned place with its edge (26 × 38 in the
        // 800 class, the size the game-information panel draws a joker at), sideways ones as wide
        // as a turned place and as high as a side seat's place with its edge.
        for (i32 s = 0; s < 4; ++s)
        {
            // Seats 0 and 2 sit at the sides, so their tiles lie across. In the 1024 class a
            // sideways face is 44 by 25 + 11 = 36 pixels, and an upright one is 32 by 35 + 11 =
            // 46. The last term of each height is the visible edge of the tile.
            const bool bSideways = s == 0 || s == 2;
            t.Frames(w + "_middle" + std::to_string(s), P::Common, SkinKind::Tiles, bSideways ? m[8] : m[16],
                     bSideways ? m[7] + m[9] : m[17] + m[18], TILE_FACE_COUNT, FrameLayout::TileFaces,
                     Art::TileMiddle, 0, "discards, melds, face-up wall and laid-down tiles of a seat", {},
                     MakeTileVariant(nClass, s));
        }
        // Three seats and not four, because the own hand is drawn with the large cards. Seats 0
        // and 2 show their tiles from the side, 8 pixels wider than entry 19 and as high as
        // entries 20 and 21 together; seat 1 shows full backs. In the 800 class this gives 22 by
        // 42 and 26 by 29.
        for (i32 s = 0; s < 3; ++s)
        {
            const bool bSideways = s != 1;
            t.Frames(w + "_side" + std::to_string(s), P::Common, SkinKind::Tiles,
                     bSideways ? m[19] + 8 : m[22], bSideways ? m[20] + m[21] : m[23], 1, FrameLayout::Single,
                     Art::TileHidden, 0, "hidden hand of another seat", {}, MakeTileVariant(nClass, s));
        }
        // The backs of the wall below 1600 and of face-down meld tiles in the 800 class: the
        // small class's meld sizes in every set; the 1366 and 1600 backs take their own class's.
        const auto& small = TILE_CLASSES[0].m;
        // The size is the small class's, but the name and the variant are still those of the class
        // at hand. In the 1600 set this back is 36 by 30, while back02 further down, sized from
        // its own class, is 50 by 42.
        t.Frames(w + "_deal02", P::Common, SkinKind::Tiles, small[8], small[7] + small[9], 1,
                 FrameLayout::Single, Art::TileBack, 0,
                 "wall and face-down laid-down tiles, left and right seats", {},
                 MakeTileVariant(nClass, TILE_DEAL_02));
        t.Frames(w + "_deal13", P::Common, SkinKind::Tiles, small[16], small[17] + small[18], 1,
                 FrameLayout::Single, Art::TileBack, 0,
                 "wall and face-down laid-down tiles, top and own seats", {},
                 MakeTileVariant(nClass, TILE_DEAL_13));
        // These two backs use the same sums as the small faces above: back02 has the size of the
        // sideways faces and back13 that of the upright ones. A tile thus takes up the same room
        // face up and face down; change the formulas together.
        t.Frames(w + "_back02", P::Common, SkinKind::Tiles, m[8], m[7] + m[9], 1, FrameLayout::Single,
                 Art::TileBack, 0, "wall and face-down laid-down tiles, left and right seats", {},
                 MakeTileVariant(nClass, TILE_BACK_02));
        t.Frames(w + "_back13", P::Common, SkinKind::Tiles, m[16], m[17] + m[18], 1, FrameLayout::Single,
                 Art::TileBack, 0, "wall and face-down laid-down tiles, top and own seats", {},
                 MakeTileVariant(nClass, TILE_BACK_13));
        // Larger than the tile it plays over by 24 pixels in each direction, which leaves a margin
        // of 12 on every side when centred. In the 800 class that is 74 by 96 over a tile of 50 by
        // 72. The eight frames of 80 ms last 640 ms.
        t.Frames(w + "_caishen", P::Common, SkinKind::Animation, m[0] + 24, m[1] + 24, 8,
                 FrameLayout::Sequence, Art::Joker, GOLD, "joker effect over a drawn joker", {}, 0, 80);
    }
    t.Picture("shadow", P::Common, 64, 20, Art::Shadow, 0, "tile shadow (resized under each tile)");
    t.Picture("throw_cardbk", P::Common, 96, 120, Art::Glow, MakeArgb(0xC0, 0xFF, 0xE8, 0x90),
              "glow behind a tile in flight (resized)");
}

void AddTableControls(TableBuilder& t)
{
    for (int d = 1; d <= 6; ++d)
    {
        // Both rows for a value come to rest on the same face but spin differently, so that two
        // dice thrown together do not move alike. The variant holds the value, plus 8 for the
        // other spin: a three is variant 3 here and 11 in the row below. As 8 is greater than 6,
        // the two ranges cannot meet.
        t.Frames("dice" + std::to_string(d) + "_00", P::Common, SkinKind::Animation, 48, 48, 8,
                 FrameLayout::Sequence, Art::Dice, 0, "dice thrown before the deal (even die)", {}, d, 60);
        t.Frames("dice" + std::to_string(d) + "_01", P::Common, SkinKind::Animation, 48, 48, 8,
                 FrameLayout::Sequence, Art::Dice, 0, "dice thrown before the deal (odd die)", {},
                 d + DICE_OTHER_SPIN, 60);
    }
    // One strip instead of a row for each value: a die of value d is frame d - 1, so a six is
    // frame 5.
    t.Frames("banker_dice", P::Common, SkinKind::Picture, 16, 16, 6, FrameLayout::DieFaces, Art::DieFaces, 0,
             "player board banker's dice");
    t.Button("btn_Chi_big", P::Common, 76, 60, "吃", RED, "claim button chi");
    t.Button("btn_Peng_big", P::Common, 76, 60, "碰", RED, "claim button peng");
    t.Button("btn_Gang_big", P::Common, 76, 60, "杠", RED, "claim button gang");
    t.Button("btn_Hu_big", P::Common, 76, 60, "胡", AMBER, "claim button hu");
    t.Button("btn_Guo_big", P::Common, 76, 60, "过", GREY, "claim button pass");
    t.Button("btn_Xiao_big", P::Common, 76, 60, "取消", GREY, "chi or gang button while a choice is open");
    t.Button("btn_StartGame", P::Common, 120, 44, "开始游戏", AMBER, "start button");
    t.Button("btn_AskCardView", P::Common, 80, 30, "请求看牌", BLUE, "onlooker's ask-to-see button");
    t.IconButton("btn_Volume", P::Common, 36, 36, Icon::Volume, JADE, "skill panel volume button");
    // The on and off looks replace one another in the same place, so both rows keep the size 36 by
    // 30.
    t.IconButton("btn_VolumeOn", P::Common, 36, 30, Icon::Speaker, JADE,
                 "volume panel music and effect toggles (on)");
    t.IconButton("btn_VolumeOff", P::Common, 36, 30, Icon::SpeakerOff, GREY,
                 "volume panel music and effect toggles (off)");
    t.Button("btn_Sort", P::Common, 36, 36, "理", JADE, "skill panel sort button");
    t.Button("btn_AutoPlay", P::Common, 36, 36, "托", JADE, "skill panel auto-play button");
    t.IconButton("btn_HideSkill", P::Common, 20, 36, Icon::Left, JADE, "skill panel close button");
    t.IconButton("btn_ShowSkill", P::Common, 20, 36, Icon::Right, JADE, "skill panel open button");
    t.Picture("bit_skillbk", P::Common, 170, 48, Art::Panel, JADE, "skill panel");
    t.Picture("bit_volumebk", P::Common, 220, 300, Art::Panel, JADE, "volume panel", "音乐     音效");
    t.Picture("slider_bk", P::Common, 20, 180, Art::SliderTrack, JADE, "volume slider track");
    t.Picture("slider_bar", P::Common, 26, 14, Art::SliderThumb, JADE, "volume slider thumb");
    // The fill is laid over the track, so its size repeats the track's 20 by 180. If one changes,
    // the other has to follow.
    t.Picture("slider_fill", P::Common, 20, 180, Art::SliderFill, JADE,
              "volume slider fill (as tall as the track)");
    // Eight directions for four seats: a seat uses the frame of twice its number, so seats 0 to 3
    // point with frames 0, 2, 4 and 6, and the odd frames are the diagonals between them.
    t.Frames("clock_hand_big", P::Common, SkinKind::Picture, 64, 64, 8, FrameLayout::Directions,
             Art::ClockHand, AMBER, "turn clock pointer (frame = direction, 2 × seat)");
    t.Digits("digit_Clock_big", P::Common, 20, 30, YELLOW, "turn clock digits and kong payment numbers");
    // Shown three tiles wide and one tile high, about 2:1: drawn at that shape, so that the sort
    // does not stretch its characters into two.
    t.Picture("bit_SortHand", P::Common, 168, 84, Art::Label, YELLOW, "sort picture", "整理手牌");
    t.Picture("bit_slogan", P::Common, 300, 30, Art::Label, YELLOW, "slogan under the start button",
              "文明游戏  快乐麻将");
    // A single frame as far as the table is concerned. The five particles stand side by side in
    // it, which gives each a square of 20 by 20, and the effect picks them out of the picture
    // itself. The width has to stay five times the particle's.
    t.Picture("bit_particular", P::Common, 100, 20, Art::Particles, 0,
              "particles of the win and sort effects (5 across)");
    t.Picture("bit_hu", P::Common, 120, 90, Art::Label, RED, "win effect mark", "胡");
    t.Picture("hu", P::Common, 120, 90, Art::Label, RED, "variant's win mark at a seat", "胡");
    t.Picture("ting", P::Common, 80, 60, Art::Label, BLUE, "ready-hand seat mark", "听");
    // The same colour as the flower-pig icon of the result dialog, which is written out there a
    // second time. The mark at the seat and the icon belong together, so change both.
    t.Picture("huazhu", P::Common, 100, 60, Art::Label, MakeRgb(0x8E44AD), "flower-pig seat mark", "花猪");
    // The information panel and its labels, digits and unit have a big and a small row, told apart
    // by the suffix. The words and colours are the same in both; the sizes differ so that the
    // parts fit their panel.
    t.Picture("gameinfo_bk_big", P::Common, 150, 70, Art::Panel, DEEP_JADE,
              "game-information panel and kong payment panels");
    t.Picture("gameinfo_bk_small", P::Common, 110, 48, Art::Panel, DEEP_JADE,
              "game-information panel on small screens");
    t.Picture("info_deposite_big", P::Common, 64, 20, Art::Label, YELLOW, "game-information base stake label",
              "底注");
    t.Picture("info_deposite_small", P::Common, 48, 16, Art::Label, YELLOW,
              "game-information base stake label", "底注");
    t.Picture("info_joker_big", P::Common, 64, 20, Art::Label, YELLOW, "game-information joker label",
              "财神");
    t.Picture("info_joker_small", P::Common, 48, 16, Art::Label, YELLOW, "game-information joker label",
              "财神");
    t.Digits("digit_basesdeposit_big", P::Common, 14, 22, YELLOW, "base stake digits");
    t.Digits("digit_basesdeposit_small", P::Common, 10, 16, YELLOW, "base stake digits on small screens");
    t.Glyphs("deposit_liang_big", P::Common, 22, 22, "两", YELLOW, "base stake unit");
    t.Glyphs("deposit_liang_small", P::Common, 16, 16, "两", YELLOW, "base stake unit on small screens");
    t.Banner("waitsolo", P::Common, 300, 60, BANNER_FRAMES, "等待其他玩家加入……",
             "waiting alone at the table");
}

void AddBoardsAndDeclarations(TableBuilder& t)
{
    t.Frames("PlayerBoardSmall", P::Common, SkinKind::Picture, 240, 48, 3, FrameLayout::RowStates, Art::Rows,
             DEEP_JADE,
             "player name board: normal, highlighted, under the mouse (also the player board clamp)", {},
             ROWS_BOARD);
    // The three status badges have one size, 40 by 20, and one timing, four frames of 200 ms, so
    // they can stand in the same place on the board. They differ in text and colour.
    t.Frames("animation_AutoPlay", P::Common, SkinKind::Animation, 40, 20, 4, FrameLayout::Sequence,
             Art::Pulse, BLUE, "player board auto-play badge", "托管", 0, 200);
    t.Frames("animation_Offline", P::Common, SkinKind::Animation, 40, 20, 4, FrameLayout::Sequence,
             Art::Pulse, GREY, "player board offline badge", "掉线", 0, 200);
    t.Frames("animation_Ready", P::Common, SkinKind::Animation, 40, 20, 4, FrameLayout::Sequence, Art::Pulse,
             JADE, "player board ready mark", "准备", 0, 200);
    t.Picture("flag_hua", P::Common, 16, 16, Art::Label, RED, "player board flower flag", "花", LABEL_BADGE);
    t.Digits("digit_flower", P::Common, 10, 14, WHITE, "player board flower count");
    t.Glyphs("负号", P::Common, 16, 22, "－", SKY, "kong payment panel sign (loss)");
    t.Glyphs("正号", P::Common, 16, 22, "＋", YELLOW, "kong payment panel sign (gain)");
    // The colour is part of the picture, so the unit needs a row for gains and another for losses.
    // Yellow goes with the plus sign and sky with the minus sign above.
    t.Glyphs("两0", P::Common, 22, 22, "两", YELLOW, "kong payment unit (gain)");
    t.Glyphs("两1", P::Common, 22, 22, "两", SKY, "kong payment unit (loss)");
    // Wind and rain are one art with two variants. Size and timing are equal, eight frames of 100
    // ms, so the screen can treat the two kong effects alike.
    t.Frames("wind", P::Common, SkinKind::Animation, 160, 120, 8, FrameLayout::Sequence, Art::Weather, SKY,
             "exposed and added kong effect", {}, WEATHER_WIND, 100);
    t.Frames("rain", P::Common, SkinKind::Animation, 160, 120, 8, FrameLayout::Sequence, Art::Weather, SKY,
             "concealed kong effect", {}, WEATHER_RAIN, 100);
    t.Picture("天叫", P::Common, 140, 70, Art::Label, AMBER, "tian jiao pop-up label", "天叫");
    t.Picture("天叫小", P::Common, 28, 28, Art::Label, AMBER, "tian jiao seat icon", "天", LABEL_BADGE);
    // The singing colour comes back in the seat icon and in the choice button below, and the
    // dancing colour does the same for its own rows. They are written out each time, so a change
    // has to be made in every row of the group.
    t.Picture("唱歌", P::Common, 140, 70, Art::Label, MakeRgb(0xE056A0), "sing pop-up label", "唱歌");
    t.Picture("唱歌小", P::Common, 28, 28, Art::Label, MakeRgb(0xE056A0), "sing seat icon", "唱",
              LABEL_BADGE);
    t.Picture("跳舞", P::Common, 140, 70, Art::Label, MakeRgb(0x5A8CE0), "dance pop-up label", "跳舞");
    t.Picture("跳舞小", P::Common, 28, 28, Art::Label, MakeRgb(0x5A8CE0), "dance seat icon", "跳",
              LABEL_BADGE);
    t.Button("btn_HuanZhuo", P::Common, 80, 30, "换桌", JADE, "change-table button");
    t.Button("btn_tianjiao", P::Common, 76, 60, "天叫", AMBER, "tian jiao choice");
    t.Button("btn_guo", P::Common, 76, 60, "过", GREY, "tian jiao, sing and dance choice: pass");
    t.Button("btn_changge", P::Common, 76, 60, "唱歌", MakeRgb(0xE056A0), "sing choice");
    t.Button("btn_tiaowu_auto", P::Common, 96, 36, "自动跳舞", MakeRgb(0x5A8CE0), "dance with chosen tiles");
    t.Button("btn_tiaowu_shouxuan", P::Common, 96, 36, "手选跳舞", MakeRgb(0x5A8CE0),
             "dance with hand-picked tiles");
    t.Button("btn_clearzero", P::Common, 80, 28, "负分清零", AMBER, "player detail card clear-score button");
    t.Button("btn_recharge", P::Common, 80, 28, "充值", AMBER, "player detail card pay button");
    t.Picture("bit_gamesetboard", P::Common, 446, 230, Art::Panel, JADE, "game settings board", "游戏设置");
    t.Frames("复选框", P::Common, SkinKind::Picture, 16, 16, 2, FrameLayout::CheckStates, Art::CheckBox, JADE,
             "game settings check boxes");
    t.Frames("单选框", P::Common, SkinKind::Picture, 16, 16, 2, FrameLayout::CheckStates, Art::RadioBox, JADE,
             "game settings voice choice");
    t.Picture("bkyuyan", P::Common, 250, 26, Art::Panel, JADE, "game settings voice row", {}, PANEL_OUTLINE);
    // A character has three pictures: a head of 32 by 32, one of 48 by 48 and a standing figure of
    // 135 by 270. They share the id as their variant, so the same person appears in the user list,
    // the match result and the player detail. The name ends in the number of the picture, as in
    // Character0Type1. The sizes are fixed by the screens, so each row is marked as soon as it is
    // added.
    for (int nId = 0; nId < SKIN_CHARACTER_COUNT; ++nId)
    {
        const std::string name = "Character" + std::to_string(nId) + "Type";
        t.Frames(name + "1", P::Common, SkinKind::Picture, 32, 32, 1, FrameLayout::Single, Art::Portrait, 0,
                 "character picture (user list, player boards)", {}, nId);
        t.ScreenFixesSize();
        t.Frames(name + "2", P::Common, SkinKind::Picture, 48, 48, 1, FrameLayout::Single, Art::Portrait, 0,
                 "character picture (match result)", {}, nId);
        t.ScreenFixesSize();
        t.Frames(name + "3", P::Common, SkinKind::Picture, 135, 270, 1, FrameLayout::Single, Art::Portrait, 0,
                 "character figure (player detail)", {}, nId);
        t.ScreenFixesSize();
    }
}

void AddTableSounds(TableBuilder& t)
{
    t.Sound("SndThrow", P::Common, Art::Click, 160, "a tile thrown");
    t.Sound("SndCatch", P::Common, Art::Click, 120, "a tile drawn");
    t.Sound("SndTanPai", P::Common, Art::Noise, 500, "hands laid open");
    t.Sound("SndWin", P::Common, Art::Chime, 1300, "win effect", 5);
    t.Sound("SndSort", P::Common, Art::Noise, 400, "hand sorted");
    t.Sound("SndDice", P::Common, Art::Noise, 700, "dice thrown");
    t.Sound("SndDe", P::Common, Art::Click, 50, "own tile raised or moved");
    t.Sound("snd_ArrageTable", P::Common, Art::Chime, 600, "seated at a new table", 3);
    // Goes through Frames because the Sound helper would store it as a sound effect. No length is
    // given for the music: the delay stays 0.
    t.Frames("SndBKMusic", P::Common, SkinKind::Music, 0, 0, 0, FrameLayout::Single, Art::Music, 0,
             "background music");
}

void AddResult(TableBuilder& t)
{
    t.Picture("bit_Result_BK", P::GameResult, 660, 440, Art::Panel, AMBER, "result dialog", "本局结算");
    // As wide as the user list's header, which draws it at its own size; the fan list's header
    // draws it 331 wide.
    t.Picture("list_title", P::GameResult, 586, 22, Art::Strip, MakeRgb(0xB8DCC4),
              "result dialog list headers");
    t.Picture("list_item01", P::GameResult, 331, 28, Art::Strip, MakeRgb(0xCDE1B4),
              "result fan list track and silver line");
    // As wide as the list header above. The stripe follows the parity of the row, and the look
    // under the mouse is two frames further on: an odd row is frame 1 and becomes frame 3 while
    // hovered. The selected look, frame 4, is the same for both parities.
    t.Frames("list_itemBK", P::GameResult, SkinKind::Picture, 586, 28, 5, FrameLayout::ListRowStates,
             Art::Rows, MakeRgb(0xE6EED8),
             "result list rows (stretched): two stripes, under the mouse, selected", {}, ROWS_SELECTABLE);
    // Drawn at y = 5 above the stake's digits, which clear their panel from y = 20 down.
    t.Picture("nextbout_deposit", P::GameResult, 100, 15, Art::Label, BROWN, "result next-bout stake label",
              "下局底注");
    t.Picture("splite_line", P::GameResult, 2, 108, Art::Divider, BROWN, "result seat panel divider");
    t.Picture("icon_hu", P::GameResult, 48, 48, Art::Label, RED, "result icon: won", "胡", LABEL_BADGE);
    t.Picture("icon_huazhu", P::GameResult, 48, 48, Art::Label, MakeRgb(0x8E44AD), "result icon: flower pig",
              "猪", LABEL_BADGE);
    t.Picture("icon_ting", P::GameResult, 48, 48, Art::Label, BLUE, "result icon: ready", "听", LABEL_BADGE);
    t.Button("btn_ResultOK", P::GameResult, 100, 34, "确定", AMBER, "result dialog OK");
}

void AddReplay(TableBuilder& t)
{
    t.Picture("Rep_bitBoard", P::Replay, 440, 40, Art::Panel, DEEP_JADE, "replay board", {}, PANEL_DARK);
    t.IconButton("Rep_btnPlay", P::Replay, 32, 32, Icon::Play, JADE, "replay play button");
    // Shown in place of the play button while the replay runs, so both have the same size, 32 by
    // 32.
    t.IconButton("Rep_btnStop", P::Replay, 32, 32, Icon::Stop, JADE, "replay play button while playing");
    t.IconButton("Rep_btnPreStep", P::Replay, 32, 32, Icon::Previous, JADE, "replay previous step");
    t.IconButton("Rep_btnNextStep", P::Replay, 32, 32, Icon::Next, JADE, "replay next step");
    t.IconButton("Rep_btnReset", P::Replay, 32, 32, Icon::Reset, JADE, "replay reset");
    t.IconButton("Rep_btnOpenFile", P::Replay, 32, 32, Icon::Open, AMBER, "replay open file");
    // The frames of a row share one size, so the thumb also gets a frame of 160 by 12, although it
    // fills no more than the square at its left. Whoever draws it has to cut out that part and not
    // use the whole frame.
    t.Frames("Rep_Rrogressbar", P::Replay, SkinKind::Picture, 160, 12, 3, FrameLayout::Slider,
             Art::ProgressBar, JADE,
             "replay progress bar: track, bar, thumb (the square at the left of frame 2)");
}

void AddActivities(TableBuilder& t)
{
    t.Button("choujiang", P::Activity, 64, 64, "抽奖", AMBER, "lottery button");
    // Eight pixels larger than the button in each direction, which leaves the sparkle a rim of 4
    // pixels when it is centred on it.
    t.Frames("choujiangdonghua", P::Activity, SkinKind::Animation, 72, 72, 8, FrameLayout::Sequence,
             Art::Sparkle, GOLD, "lottery button sparkle", {}, SPARKLE_STARS, 100);
    t.IconButton("btn_活动关闭", P::Activity, 24, 24, Icon::Close, RED, "lottery board close");
    // The slash further down has the same colour and the same height of 20 pixels, as it is set
    // between these digits.
    t.Digits("digit_抽奖数字红", P::Activity, 14, 20, MakeRgb(0xFF5A40), "lottery points digits");
    t.Digits("digit_获奖数字", P::Activity, 16, 24, YELLOW, "lottery prize digits");
    t.Glyphs("斜杠", P::Activity, 10, 20, "/", MakeRgb(0xFF5A40), "lottery points slash");
    t.Picture("bit_LotteryBack", P::Activity, 540, 560, Art::Panel, RED,
              "lottery board (its title is title01)");
    t.Picture("prompt", P::Activity, 300, 30, Art::Label, YELLOW, "lottery prompt", "积分足够时即可抽奖");
    t.Picture("title01", P::Activity, 260, 40, Art::Label, YELLOW, "lottery title", "幸运大抽奖");
    t.Button("btn_GotolotteryBox", P::Activity, 120, 80, "宝箱", AMBER, "lottery prize box button");
    t.Picture("bit_silverTitle", P::Activity, 360, 80, Art::Panel, AMBER, "lottery silver prize",
              "恭喜获得银子");
    t.Picture("bit_phoneTextBack", P::Activity, 360, 240, Art::Panel, AMBER, "lottery phone prize panel",
              "请输入手机号码领取奖品");
    t.Picture("textbox", P::Activity, 200, 40, Art::Panel, JADE, "lottery phone box background", {},
              PANEL_EDIT);
    t.Button("bit_phoneOK", P::Activity, 90, 30, "确定", AMBER, "lottery phone OK");
    // The same size as the prize box button above, 120 by 80, so the opening chest can be played
    // in its place without a jump.
    t.Frames("bit_开宝箱", P::Activity, SkinKind::Animation, 120, 80, 8, FrameLayout::Sequence, Art::Sparkle,
             GOLD, "lottery box opening", {}, SPARKLE_CHEST, 100);
    t.Picture("title_blank", P::Activity, 300, 50, Art::Panel, RED,
              "lottery wait text background (white text)", {}, PANEL_DARK);
    t.Picture("手机二维码_背景", P::Activity, 190, 260, Art::Panel, BLUE, "mobile-app QR-code panel",
              "手机客户端");
    t.Button("手机二维码_按钮", P::Activity, 56, 56, "手机", BLUE, "QR-code panel button");
    t.IconButton("手机二维码_关闭", P::Activity, 20, 20, Icon::Close, RED, "QR-code panel close");
    t.Button("手机二维码_前去官网", P::Activity, 96, 26, "前去官网", BLUE, "QR-code panel site button");
}

// The spoken words of the voices: a tile by its voice number, an action by its name.
std::string TileWords(int nNumber)
{
    static constexpr std::array<std::string_view, 9> NUMBERS = {"一", "二", "三", "四", "五",
                                                                "六", "七", "八", "九"};
    static constexpr std::array<std::string_view, 3> SUITS = {"万", "筒", "条"};
    // The tens of the number choose the suit and the units the rank. For 23 the rank is at index
    // 23 % 10 - 1 = 2, three, and the suit at 23 / 10 = 2, the last one. The units must be 1 to 9
    // and the number below 30; a 10 or a 20 would give the index -1, which the cast turns into a
    // huge value far outside the array.
    return std::string(NUMBERS[static_cast<std::size_t>(nNumber % 10 - 1)]) +
           std::string(SUITS[static_cast<std::size_t>(nNumber / 10)]);
}

struct ActionWords
{
    // The end of the resource name, which AddSpeaker appends to the speaker's prefix; the words
    // beside it are what the voice says.
    std::string_view name;
    std::string_view words;
};

// Some actions have several names with the same words, such as the two for peng. Each name is a
// resource of its own that can be asked for, so entries that look alike cannot be merged.
constexpr std::array<ActionWords, 11> BASE_ACTIONS = {{{"peng0", "碰"},
                                                       {"peng1", "碰"},
                                                       {"gang0", "杠"},
                                                       {"gang1", "暗杠"},
                                                       {"gang2", "杠"},
                                                       {"chi0", "吃"},
                                                       {"chi1", "吃"},
                                                       {"hu0", "胡了"},
                                                       {"hu1", "胡"},
                                                       {"hua0", "补花"},
                                                       {"hua1", "补花"}}};
constexpr std::array<ActionWords, 4> VARIANT_ACTIONS = {
    {{"changge", "唱歌"}, {"tiaowu", "跳舞"}, {"zimo", "自摸"}, {"gangkai", "杠上开花"}}};
// The voice numbers of the 27 suit tiles, in the form that TileWords splits. The numbers 10 and 20
// are left out because no rank belongs to them, and TileWords relies on that.
constexpr std::array<int, 27> TILE_VOICES = {1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 12, 13, 14, 15,
                                             16, 17, 18, 19, 21, 22, 23, 24, 25, 26, 27, 28, 29};
constexpr u32 TILE_VOICE_MS = 520;
constexpr u32 ACTION_VOICE_MS = 420;

// One speaker's voices under a prefix; an action name outside the table gives the prefix
// alone, which the view asks for too.
void AddSpeaker(TableBuilder& t, P package, const std::string& prefix, i32 nVariant, bool bVariantActions)
{
    // The name of this row is the bare prefix, as in male_. It is the first of a speaker's rows:
    // with 27 tiles and 11 actions they come to 39, or 43 with the four variant actions.
    t.Sound(prefix, package, Art::Voice, 300, "voice of an action without a name", nVariant, "嗯");
    for (const int nNumber : TILE_VOICES)
        t.Sound(prefix + std::to_string(nNumber), package, Art::Voice, TILE_VOICE_MS, "tile voice", nVariant,
                TileWords(nNumber));
    for (const ActionWords& action : BASE_ACTIONS)
        t.Sound(prefix + std::string(action.name), package, Art::Voice, ACTION_VOICE_MS, "action voice",
                nVariant, std::string(action.words));
    // The prefixes without a set number end here, so their speakers have no rows for singing,
    // dancing and the other variant actions.
    if (!bVariantActions)
        return;
    // These get 200 ms more than the base actions, 620 ms in all, since the words run to as many
    // as four syllables.
    for (const ActionWords& action : VARIANT_ACTIONS)
        t.Sound(prefix + std::string(action.name), package, Art::Voice, ACTION_VOICE_MS + 200,
                "variant's action voice", nVariant, std::string(action.words));
}

void AddVoices(TableBuilder& t)
{
    // The sex decides the package, the prefix and the lowest bit of the speaker. With three
    // prefixes of 39, 43 and 43 rows, each package receives 125 voices.
    for (const bool bFemale : {false, true})
    {
        const P package = bFemale ? P::FemaleSound : P::MaleSound;
        const std::string sex = bFemale ? "female" : "male";
        const i32 nSpeaker = bFemale ? VOICE_FEMALE : 0;
        AddSpeaker(t, package, sex + "_", nSpeaker, false);
        // Has the same speaker bits as the plain prefix above, so the shared words come out in the
        // same voice under two names. The prefix with 1 adds the bit for the second set; for the
        // female speaker this makes 1 | 2 = 3.
        AddSpeaker(t, package, sex + "0_", nSpeaker, true);
        AddSpeaker(t, package, sex + "1_", nSpeaker | VOICE_SECOND_SET, true);
    }
}

void AddProgramResources(TableBuilder& t)
{
    // The two cursors are alike but for the variant, which chooses the arrow or the hand. They go
    // through Frames because Picture would store them under the wrong kind.
    t.Frames("cursor288", P::Program, SkinKind::Cursor, 32, 32, 1, FrameLayout::Single, Art::Cursor, 0,
             "play area cursor 0 (normal)", {}, CURSOR_ARROW);
    t.Frames("cursor291", P::Program, SkinKind::Cursor, 32, 32, 1, FrameLayout::Single, Art::Cursor, 0,
             "play area cursor 1 (hand)", {}, CURSOR_HAND);
    // The art and colour of the stage's GameIcon row, drawn at 48 by 48 instead of 20 by 20, so
    // that the window and the title strip show the same emblem.
    t.Frames("icon128", P::Program, SkinKind::Icon, 48, 48, 1, FrameLayout::Single, Art::GameIcon, DEEP_JADE,
             "main window icon");
}

// The Add functions do not look at each other's rows, so the order of the calls decides the order
// of the table and nothing more. A new area needs its own function and a call here, before the
// rows are taken.
std::vector<SkinRow> BuildTable()
{
    TableBuilder t;
    AddFrameChrome(t);
    AddScrollBars(t);
    AddSidePanel(t);
    AddBoxesAndDialogs(t);
    AddMatchScreens(t);
    AddFrameSounds(t);
    AddChatBox(t);
    AddEmotes(t);
    AddTiles(t);
    AddTableControls(t);
    AddBoardsAndDeclarations(t);
    AddTableSounds(t);
    AddResult(t);
    AddReplay(t);
    AddActivities(t);
    AddVoices(t);
    AddProgramResources(t);
    return t.Take();
}

} // namespace

const std::vector<SkinRow>& GetSkinTable()
{
    // Built on the first call and kept until the program ends, so the reference may be held on to
    // and later calls cost nothing. The language makes sure that the table is built once even if
    // several threads ask for it at the same time.
    static const std::vector<SkinRow> table = BuildTable();
    return table;
}

std::span<const std::string_view> GetEmoteNames()
{
    // A view of the constant array, without a copy, which stays valid for the whole run. The
    // position of a name in it equals the variant of that emote's rows.
    return EMOTES;
}

// Joins the emote names with their numbers, in the form name=number with a bar between the
// entries. The numbers run from 1 to 24, while the variants of the emote rows start at 0, so an
// entry's number is its variant plus one.
std::string MakeEmoteIndex()
{
    std::string text;
    for (std::size_t i = 0; i < EMOTES.size(); ++i)
    {
        // The bar is written before an entry and not after it, which leaves none at the start or
        // at the end of the text.
        if (i != 0)
            text += '|';
        text += std::string(EMOTES[i]) + "=" + std::to_string(i + 1);
    }
    return text;
}

} // namespace skingen
