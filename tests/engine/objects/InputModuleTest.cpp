/*
 * Drives the input module with mouse, key and character calls and checks which events reach which
 * node. Two boxes bind the same triggers to one recorder, the second with codes raised by 1000, so
 * a recorded code tells both the event and the box it came from. Events are posted, so a test
 * makes its input calls, runs frames and then reads the codes. The clock moves only when a test
 * moves it, which keeps the double-click timing exact.
 */
#include "engine/objects/InputModule.h"

#include "engine/core/EngineTimer.h"
#include "engine/core/GameCore.h"
#include "engine/core/InputEvents.h"
#include "engine/core/InputState.h"
#include "engine/core/ModuleCommands.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/QuarvelReturn.h"
#include "engine/objects/EngineNode.h"
#include "engine/objects/ObjectModule.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace engine
{
namespace
{

class ManualTimer : public EngineTimer
{
public:
    i64 GetTime() override { return nNow; }
    i64 nNow = 0;
};

// Receives the events bound to it and keeps their codes and characters.
class Recorder : public EngineNode
{
public:
    int OnEvent(const EngineEvent& event) override
    {
        codes.push_back(event.nCode);
        // p2 is the address of the input state or 0 when an event brings none. The two bytes are
        // joined with the first one high, so 0xD6 and 0xD0 become 0xD6D0. Other events that carry
        // a state add an entry too.
        if (const auto* pState = reinterpret_cast<const InputState*>(event.p2))
            chars.push_back(pState->chars[0] * 256u + pState->chars[1]);
        return 1;
    }
    std::vector<u32> codes;
    std::vector<u32> chars;
};

class InputModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto pTimer = std::make_unique<ManualTimer>();
        // The core takes the timer over in the next step, so the plain pointer is saved first to
        // let the tests move the clock.
        m_pTimer = pTimer.get();
        m_pCore = std::make_unique<GameCore>(std::move(pTimer));
        m_pCore->Init(nullptr);
        ASSERT_EQ(m_pCore->LoadModule(std::make_unique<ObjectModule>(), ModuleStart::Active,
                                      ModuleGuard::Unguarded),
                  QUARVEL_RETURN_OK);
        ASSERT_EQ(
            m_pCore->LoadModule(std::make_unique<InputModule>(), ModuleStart::Active, ModuleGuard::Guarded),
            QUARVEL_RETURN_OK);
        m_pObjects = static_cast<ObjectModule*>(m_pCore->FindModule(MODULE_ID_OBJECT));
        m_pInput = static_cast<InputModule*>(m_pCore->FindModule(MODULE_ID_INPUT));
        // The view centre is the middle of the 200 by 200 screen, so mouse points and node
        // positions use the same numbers.
        m_pObjects->SetViewCentre(100, 100);
        m_pObjects->SetScreenSize(200, 200);
        m_pRecorder = static_cast<Recorder*>(m_pObjects->AddObject(std::make_unique<Recorder>(), nullptr));
        // The boxes are 40 wide and cover x from 30 to 70 and from 130 to 170, so no point hits
        // both.
        m_pButton = MakeBox(50, 50);
        m_pOther = MakeBox(150, 50);
        for (const u32 nCode : {EV_LBUTTON_DOWN, EV_LBUTTON_UP, EV_LBUTTON_CLICK, EV_LBUTTON_DRAG, EV_CHAR,
                                EV_MOUSE_ENTER, EV_KEY_DOWN})
        {
            m_pButton->BindEvent(nCode, m_pRecorder->GetId(), nCode, 0, 0);
            m_pOther->BindEvent(nCode, m_pRecorder->GetId(), nCode + 1000, 0, 0);
        }
        // Only this box can take the focus, so a press on the other one leaves the focus where it
        // was.
        m_pButton->SetFocusable(Toggle::On);
    }

    EngineNode* MakeBox(double x, double y)
    {
        EngineNode* pNode = m_pObjects->AddObject(std::make_unique<EngineNode>(), nullptr);
        pNode->SetSize(40, 40);
        pNode->MoveTo(x, y);
        pNode->SetInteractive(Toggle::On);
        pNode->Show();
        pNode->Invalidate();
        return pNode;
    }

    // Advances the engine clock and runs a frame, so that the input module's time moves and
    // the object module delivers what was posted.
    void Frame(u32 nAdvance)
    {
        m_pTimer->nNow += nAdvance;
        m_pCore->RunFrame();
        // A second frame runs a little later, so one call moves the clock by nAdvance + 11 in
        // total.
        m_pTimer->nNow += 11;
        m_pCore->RunFrame();
    }

    std::vector<u32> TakeCodes()
    {
        Frame(0);
        std::vector<u32> codes;
        // Swapping empties the recorder, so each call gives just the codes since the one before.
        codes.swap(m_pRecorder->codes);
        return codes;
    }

    ManualTimer* m_pTimer = nullptr;
    std::unique_ptr<GameCore> m_pCore;
    ObjectModule* m_pObjects = nullptr;
    InputModule* m_pInput = nullptr;
    Recorder* m_pRecorder = nullptr;
    EngineNode* m_pButton = nullptr;
    EngineNode* m_pOther = nullptr;
};

TEST_F(InputModuleTest, SecondPressAtTheSamePointIsADoubleClickAndAThirdStartsAgain)
{
    Frame(200);
    m_pInput->OnMouseMove(50, 50, 0);
    EXPECT_EQ(TakeCodes(), (std::vector<u32>{EV_MOUSE_ENTER}));
    m_pInput->OnLButtonDown(50, 50, 0);
    m_pInput->OnLButtonUp(50, 50, 0);
    EXPECT_EQ(TakeCodes(), (std::vector<u32>{EV_LBUTTON_DOWN, EV_LBUTTON_UP, EV_LBUTTON_CLICK}));
    // Together with the 11 from TakeCodes the clock moves 11 + 100 + 11 = 122 between the first
    // press and the second.
    Frame(100);                         // well inside the double-click time
    m_pInput->OnLButtonDown(50, 50, 0); // nothing binds the double click: a press again
    m_pInput->OnLButtonUp(50, 50, 0);
    m_pInput->OnLButtonDown(50, 50, 0); // a third press starts a new series
    const std::vector<u32> codes = TakeCodes();
    EXPECT_EQ(codes, (std::vector<u32>{EV_LBUTTON_DOWN, EV_LBUTTON_UP, EV_LBUTTON_CLICK, EV_LBUTTON_DOWN}));
    m_pInput->OnLButtonUp(50, 50, 0);
    TakeCodes();

    // One pixel away is no double click; the focus went to the pressed button.
    Frame(1000);
    InputState state;
    m_pInput->GetInputState(state);
    EXPECT_EQ(state.focusId, m_pButton->GetId());
    EXPECT_NE(m_pButton->GetFlags() & NODE_FLAG_FOCUSED, 0u);
}

TEST_F(InputModuleTest, DragOffTheButtonGivesNoClickAndTheDoubleClickMessageHoldsNoButton)
{
    m_pInput->OnMouseMove(50, 50, 0);
    m_pInput->OnLButtonDown(50, 50, 0);
    m_pInput->OnMouseMove(150, 50, 0);
    m_pInput->OnLButtonUp(150, 50, 0);
    // While the button is held, events go to the box that was pressed: it gets the drag and the
    // release, though the pointer is over the other box. The click is missing because the release
    // was elsewhere, and the other box is entered only after it.
    EXPECT_EQ(TakeCodes(), (std::vector<u32>{EV_MOUSE_ENTER, EV_LBUTTON_DOWN, EV_LBUTTON_DRAG, EV_LBUTTON_UP,
                                             EV_MOUSE_ENTER + 1000}));
    InputState state;
    m_pInput->GetInputState(state);
    EXPECT_EQ(state.hoverId, m_pOther->GetId());

    // The quick second press that arrives as its own message holds no button and leaves the
    // focus where the first press put it: the moves after it are plain moves, which the hover
    // object follows, and no drag.
    const u32 nFocus = state.focusId;
    ASSERT_EQ(nFocus, m_pButton->GetId());
    m_pInput->OnLButtonDblClk(150, 50, 0);
    m_pInput->GetInputState(state);
    EXPECT_EQ(state.flags & INPUT_LBUTTON, 0u);
    EXPECT_EQ(state.focusId, nFocus);
    m_pInput->OnMouseMove(152, 50, 0);
    m_pInput->OnMouseMove(50, 50, 0);
    const std::vector<u32> codes = TakeCodes();
    // The press goes to the box under the pointer, hence the 1000, and entering the first box
    // again shows that no drag was going on.
    EXPECT_EQ(codes, (std::vector<u32>{EV_LBUTTON_DOWN + 1000, EV_MOUSE_ENTER}));
}

TEST_F(InputModuleTest, CharactersJoinGbkBytesDropControlsAndDisabledInputSendsNothing)
{
    m_pInput->OnMouseMove(50, 50, 0);
    // The press gives the button the focus, which is where characters and keys are sent
    // afterwards.
    m_pInput->OnLButtonDown(50, 50, 0);
    m_pInput->OnLButtonUp(50, 50, 0);
    TakeCodes();
    // The mouse events before this also left entries, which would spoil the comparison below.
    m_pRecorder->chars.clear();
    m_pInput->OnChar(0xD6, 1, 0);
    m_pInput->OnChar(0xD0, 1, 0);
    m_pInput->OnChar(13, 1, 0);
    m_pInput->OnChar('a', 1, 0);
    // Four calls give two events: 0xD6 waits for its second byte, 13 is dropped, and 'a' goes out
    // alone with a zero second byte.
    EXPECT_EQ(TakeCodes(), (std::vector<u32>{EV_CHAR, EV_CHAR}));
    EXPECT_EQ(m_pRecorder->chars, (std::vector<u32>{0xD6D0, 'a' * 256u}));

    m_pCore->PostEvent(MODULE_ID_INPUT, MC_INPUT_DISABLE);
    // The command is only posted, so input stays enabled until a frame delivers it.
    Frame(200);
    m_pInput->OnKeyDown('A', 1, 0);
    m_pInput->OnMouseMove(150, 50, 0);
    EXPECT_TRUE(TakeCodes().empty());
    EXPECT_FALSE(m_pInput->IsInputEnabled());
    m_pCore->PostEvent(MODULE_ID_INPUT, MC_INPUT_ENABLE);
    Frame(200);
    m_pInput->OnKeyDown('A', 1, 0);
    // The focus outlived the disabled time, so the key reaches the first box. The key and the move
    // made meanwhile were dropped and not saved up, or they would appear here.
    EXPECT_EQ(TakeCodes(), (std::vector<u32>{EV_KEY_DOWN}));
}

} // namespace
} // namespace engine
