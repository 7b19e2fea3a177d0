#pragma once

// Engine integer properties of the game frame, set by the stage's frame metrics and read by the
// side panel and its advert bar to size the side panel's tables.

// Height of the tables' header: the advert bar's tab strip, the user list's header.
constexpr int PROP_LIST_HEADER_HEIGHT = 50007;
// Height of the tables' footer: the score history's title row, the second list margin.
constexpr int PROP_LIST_FOOTER_HEIGHT = 50008;
// Height of one table row.
constexpr int PROP_LIST_ROW_HEIGHT = 50009;
// Width of one round column of the score history, and its sideways scroll step.
constexpr int PROP_HISTORY_SCROLL_STEP = 50010;
// Thickness of the tables' horizontal scroll bar.
constexpr int PROP_HSCROLL_HEIGHT = 50011;
