/*
 * Gives the mahjong table's sizes, colours and spacings to general input-bar routines: each method
 * adds its constants to the caller's arguments and leaves the creating and placing to the routine
 * it calls.
 */
#include "mahjong/MahjongInputBar.h"

namespace
{

// The box picture is the one Create passes to CreateParts, so a change to BOX_PICTURE reaches both
// the building and the layout.
constexpr InputBarMetrics METRICS = {.pszBoxPicture = CMahjongInputBar::BOX_PICTURE,
                                     .cap = RightCap::MirrorsLeft,
                                     .nButtonsTop = 2,
                                     .nBoxWidthInset = 20,
                                     .fBoxLeft = 25.0,
                                     .nBoxCentreQuarters = 3,
                                     .fBoxTop = 31.0,
                                     .nEditWidthInset = 15,
                                     .fQuickShift = -5.0,
                                     .nSendRight = 0};
// Hover and pressed share one colour, so pressing an item under the mouse does not change its
// shade.
constexpr DepositMenuColors MENU_COLORS = {.nBack = 0xE6EDD4,
                                           .nBorder = 0x708359,
                                           .nHover = 0xCBD6C0,
                                           .nPressed = 0xCBD6C0,
                                           .nSeparatorDark = 0xDAE3D0,
                                           .nSeparatorLight = 0xE9EFDD};

} // namespace

CMahjongInputBar::~CMahjongInputBar() = default;

void CMahjongInputBar::Create()
{
    CreateParts(BOX_PICTURE, EDIT_HEIGHT);
}

void CMahjongInputBar::Layout()
{
    LayoutParts(METRICS);
}

void CMahjongInputBar::AddQuickPhrase(std::string_view text)
{
    // Each phrase gets the same width, however long its text is.
    AddQuickPhraseItem(text, QUICK_LIST_WIDTH);
}

void CMahjongInputBar::ToggleQuickChatList()
{
    ToggleQuickList(QUICK_LIST_GAP);
}

void CMahjongInputBar::CreateDepositMenu(i32 nWidth, i32 nHeight)
{
    MakeDepositMenu(nWidth, nHeight, MENU_COLORS);
}
