#include "engine/core/ResourceRecord.h"
#include "frame_ui/controls/FrameProperties.h"
#include "frame_ui/stage/SplitterBar.h"
#include "frame_ui/stage/StageChrome.h"
#include "mahjong/MahjongGameStage.h"

// The mahjong stage's frame: its list metrics, the chrome on the window's edges, the table and
// the fitting of the window to the work area.

namespace
{

// Engine string property 27 names the horizontal scroll bar's back picture.
constexpr int STAGE_PROPERTY_HORZ_SCROLL_BACK = 27;
constexpr int STAGE_LIST_ROW_HEIGHT = 26;
constexpr int STAGE_HISTORY_SCROLL_STEP = 70;
constexpr int STAGE_LIST_FOOTER_HEIGHT = 22;

// The help, settings and shop buttons stand 12 pixels from the minimise button and 3 apart; the
// help button's picture sits a pixel lower.
constexpr CaptionButtonSpacing STAGE_CAPTION_SPACING{12, 15, 18, 1};

} // namespace

CMahjongGameStage::~CMahjongGameStage() = default;

void CMahjongGameStage::InitFrameMetrics()
{
    SetIntProperty(PROP_LIST_HEADER_HEIGHT, LIST_HEADER_HEIGHT);
    SetIntProperty(PROP_LIST_ROW_HEIGHT, STAGE_LIST_ROW_HEIGHT);
    SetIntProperty(PROP_HISTORY_SCROLL_STEP, STAGE_HISTORY_SCROLL_STEP);
    SetIntProperty(PROP_LIST_FOOTER_HEIGHT, STAGE_LIST_FOOTER_HEIGHT);
    // The score history's scroll bar lies along it: its thickness is the picture's height.
    const char* pScrollBack = GetStringProperty(STAGE_PROPERTY_HORZ_SCROLL_BACK);
    SetIntProperty(PROP_HSCROLL_HEIGHT, FindResource(pScrollBack != nullptr ? pScrollBack : "", 0).height);
    SetIntProperty(PROPERTY_BOX_COUNTER, 1);
}

void CMahjongGameStage::CreateFrameButtons()
{
    GetChrome().CreateParts();
    // On a small screen the play area starts with the whole width.
    const CSplitterBar* pSplitter = GetChrome().GetSplitter();
    if (GetWorkAreaWidth() < NARROW_WORK_AREA && pSplitter != nullptr && pSplitter->IsExpanded() != 0)
        CollapseSplitter();
}

void CMahjongGameStage::CreateTitleBar()
{
    GetChrome().DrawTitleStrip(STAGE_CAPTION_SPACING);
}

void CMahjongGameStage::CreateFrameLeft()
{
    GetChrome().DrawLeftStripOnEdge();
}

void CMahjongGameStage::CreateTableDecoration()
{
    PaintTable(TABLE_CORNER_INSET);
    CreateTitleBar();
    CreateFrameLeft();
    CreateFrameRight();
    CreateFrameBottom();
    PlaceSplitter();
}

void CMahjongGameStage::Layout()
{
    LayOutStage({STAGE_EDGE, AUTO_PLAY_RISE});
}

void CMahjongGameStage::ToggleFit()
{
    if (UpdateFitState() == 1)
        RestoreNormalSize();
    else
        FitToWorkArea(GetWorkAreaWidth() < NARROW_WORK_AREA);
}
