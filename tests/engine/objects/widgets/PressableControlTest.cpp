/*
 * Runs one set of press, hover and enable checks over two button classes that share this
 * behaviour. MakeButton hides their different Create calls and gives both the same body and the
 * same owner, an OwnerRecorder that logs what the button sends. Input takes one of two paths:
 * through the input module, which does its own hit test, or straight to the button with SendInput,
 * which shows what the button checks for itself. Tests that loop over cases end each round with
 * RemoveButton, because every button sits in the same place.
 */
#include "engine/objects/widgets/PressableControl.h"

#include "engine/core/InputEvents.h"
#include "engine/core/InputState.h"
#include "engine/objects/InputModule.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/TextButton.h"
#include "tests/engine/objects/widgets/WidgetFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <type_traits>
#include <vector>

namespace engine::test
{
namespace
{

// The two codes differ so that a test can tell which click event a button sent after it was
// replaced.
constexpr u32 CMD_BODY_CLICKED = 80000001;
constexpr u32 CMD_BODY_OTHER = 80000002;
// Either kind of button is 40 x 20 centred at (100, 100): its body covers 80..119 x 90..109.
constexpr i32 BODY_CX = 100;
constexpr i32 BODY_CY = 100;
// (110, 105) is inside the body but off its centre, and (200, 200) is well outside it.
constexpr i32 BODY_IN_X = 110;
constexpr i32 BODY_IN_Y = 105;
constexpr i32 BODY_OUT_X = 200;
constexpr i32 BODY_OUT_Y = 200;

// What the press, hover and enable steps do is the same for both kinds of button; each test
// runs over both.
template <class TButton>
class PressableControlTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        m_pOwner = Add(std::make_unique<OwnerRecorder>());
    }

    // A shown button whose click event carries nClickCode to the owner (0: no click event).
    TButton* MakeButton(u32 nClickCode = CMD_BODY_CLICKED)
    {
        auto* pButton = Add(std::make_unique<TButton>());
        const EngineEvent click = MakeEngineEvent(m_pOwner->GetId(), nClickCode);
        // The Create signatures differ, so the choice must be made at compile time: a plain if
        // would have to compile both calls for either type.
        if constexpr (std::is_same_v<TButton, Button>)
        {
            // Without the pixel hit test the whole picture is the body, as the text button's canvas.
            const ResourceRecord record = Record("btn");
            pButton->Create(&record, &click, 0, 0);
        }
        else
        {
            pButton->Create("Go", BUTTON_W, BUTTON_H, 12, 0x808080, 0x203040, &click);
        }
        pButton->MoveTo(BODY_CX, BODY_CY);
        pButton->Show();
        pButton->Invalidate();
        // The pass lets the shown and invalidated button be processed before a test sends it
        // input.
        Pass();
        return pButton;
    }

    // Order matters: the button goes first, then the mouse leaves the spot so that the next button
    // there sees a fresh entry, and the log is cleared last so that nothing caused by these steps
    // counts in the next case.
    void RemoveButton(TButton* pButton)
    {
        GetRoot().RemoveObject(pButton, EngineObject::Removal::Now);
        MouseTo(BODY_OUT_X, BODY_OUT_Y);
        m_pOwner->received.clear();
    }

    // An input event sent straight to the button, with the mouse at (x, y).
    void SendInput(TButton& button, u32 nCode, i32 x, i32 y)
    {
        // The event carries the address of this local in p2, so it is valid only until SendInput
        // returns. A receiver must not keep it.
        InputState state;
        state.mouseX = x;
        state.mouseY = y;
        button.SendEvent(MakeEngineEvent(button.GetId(), nCode, 0, reinterpret_cast<uintptr_t>(&state)));
    }

    // Target of the click events. The object tree owns it, and a new one is made for each test by
    // SetUp.
    OwnerRecorder* m_pOwner = nullptr;
};

using ButtonKinds = ::testing::Types<Button, TextButton>;
// Because the fixture is a template, the test bodies reach its members through this-> and name the
// button class as TypeParam.
TYPED_TEST_SUITE(PressableControlTest, ButtonKinds);

TYPED_TEST(PressableControlTest, APressAndReleaseClicksOnlyOverAnEnabledButtonWithAClickEvent)
{
    // A press always starts over the body; the cases vary where it ends, whether the button is
    // enabled and whether it has an event to send.
    struct Case
    {
        const char* name;
        Toggle enabled;
        u32 nClickCode;
        i32 releaseX, releaseY;
        std::size_t nEvents;
    };
    const Case cases[] = {
        {"released over it", Toggle::On, CMD_BODY_CLICKED, BODY_IN_X, BODY_IN_Y, 1},
        {"released away from it", Toggle::On, CMD_BODY_CLICKED, BODY_OUT_X, BODY_OUT_Y, 0},
        {"disabled", Toggle::Off, CMD_BODY_CLICKED, BODY_IN_X, BODY_IN_Y, 0},
        {"without a click event", Toggle::On, 0, BODY_IN_X, BODY_IN_Y, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TypeParam* pButton = this->MakeButton(c.nClickCode);
        pButton->Enable(c.enabled);
        this->MouseTo(BODY_IN_X, BODY_IN_Y);
        this->Press(BODY_IN_X, BODY_IN_Y);
        this->MouseTo(c.releaseX, c.releaseY);
        this->Release(c.releaseX, c.releaseY);
        // Read before the next pass, so an event bearing this time was sent while the release was
        // handled. One that had waited would carry a later time.
        const u32 nRelease = this->Now();
        this->Pass();
        // Must stop the test on a mismatch, as the code below indexes the first entry.
        ASSERT_EQ(this->m_pOwner->received.size(), c.nEvents);
        if (c.nEvents != 0)
        {
            EXPECT_EQ(this->m_pOwner->received[0].event.nCode, CMD_BODY_CLICKED);
            EXPECT_EQ(this->m_pOwner->received[0].time, nRelease) << "sent in the pass of the release";
        }
        this->RemoveButton(pButton);
    }
}

// The input module sends the click only for its own hit; the button tests the point again.
TYPED_TEST(PressableControlTest, AClickSentStraightToTheButtonCountsOnlyOverItsBodyWhileEnabled)
{
    TypeParam* pButton = this->MakeButton();
    // Here p2 is 0, so the button has no mouse position to test and must send nothing.
    pButton->SendEvent(MakeEngineEvent(pButton->GetId(), EV_LBUTTON_CLICK)); // no input state
    this->SendInput(*pButton, EV_LBUTTON_CLICK, BODY_OUT_X, BODY_OUT_Y);
    EXPECT_TRUE(this->m_pOwner->received.empty());
    this->SendInput(*pButton, EV_LBUTTON_CLICK, BODY_IN_X, BODY_IN_Y);
    EXPECT_EQ(this->m_pOwner->Codes(), std::vector<u32>{CMD_BODY_CLICKED});
    pButton->Enable(Toggle::Off);
    this->SendInput(*pButton, EV_LBUTTON_CLICK, BODY_IN_X, BODY_IN_Y);
    this->SendInput(*pButton, EV_LBUTTON_DOWN, BODY_IN_X, BODY_IN_Y);
    // The list still holds the one code from the enabled click, so neither the click nor the press
    // sent since has added to it.
    EXPECT_EQ(this->m_pOwner->Codes(), std::vector<u32>{CMD_BODY_CLICKED}) << "a disabled button drops it";
}

TYPED_TEST(PressableControlTest, TheHandCursorFollowsEnterAndLeaveOnlyWhenOnAndEnabled)
{
    struct Case
    {
        const char* name;
        Toggle hand;
        Toggle enabled;
        // The mouse's moves also go straight to the button, past the input module's own check.
        bool bStraight;
        // What the cursor object must receive, in this order; empty when no request may be made.
        std::vector<u32> requests;
    };
    const Case cases[] = {
        {"off", Toggle::Off, Toggle::On, false, {}},
        {"on", Toggle::On, Toggle::On, false, {EV_CURSOR_HAND, EV_CURSOR_ARROW}},
        {"on, disabled", Toggle::On, Toggle::Off, false, {}},
        {"on, disabled, told straight", Toggle::On, Toggle::Off, true, {}},
    };
    auto* pCursor = this->Add(std::make_unique<OwnerRecorder>());
    // Found by this name, the recorder receives the cursor requests in place of the system
    // cursors.
    pCursor->SetName(InputModule::CURSOR_OBJECT_NAME);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // RemoveButton clears the owner's log but not this one, so leftovers from the previous
        // case are dropped here.
        pCursor->received.clear();
        TypeParam* pButton = this->MakeButton();
        pButton->SetHandCursor(c.hand);
        EXPECT_EQ(pButton->GetHandCursor(), c.hand == Toggle::On);
        pButton->Enable(c.enabled);
        this->MouseTo(BODY_IN_X, BODY_IN_Y);
        if (c.bStraight)
            this->SendInput(*pButton, EV_MOUSE_ENTER, BODY_IN_X, BODY_IN_Y);
        this->MouseTo(BODY_OUT_X, BODY_OUT_Y);
        if (c.bStraight)
            this->SendInput(*pButton, EV_MOUSE_LEAVE, BODY_OUT_X, BODY_OUT_Y);
        std::vector<u32> requests = pCursor->Codes();
        // Other events sent to the cursor object are removed, so that the hand and arrow requests
        // can be compared exactly.
        std::erase_if(requests,
                      [](u32 nCode) { return nCode != EV_CURSOR_HAND && nCode != EV_CURSOR_ARROW; });
        EXPECT_EQ(requests, c.requests);
        this->RemoveButton(pButton);
    }
}

TYPED_TEST(PressableControlTest, ANullClickEventKeepsTheOneThereIs)
{
    TypeParam* pButton = this->MakeButton();
    // Null leaves the click event alone. To have no click event, a button is given one with code
    // 0, as in the cases above.
    pButton->SetClickEvent(nullptr);
    EXPECT_EQ(pButton->GetClickEvent().nCode, CMD_BODY_CLICKED);
    const EngineEvent other = MakeEngineEvent(this->m_pOwner->GetId(), CMD_BODY_OTHER);
    pButton->SetClickEvent(&other);
    EXPECT_EQ(pButton->GetClickEvent().nCode, CMD_BODY_OTHER);
    this->MouseTo(BODY_IN_X, BODY_IN_Y);
    this->Press(BODY_IN_X, BODY_IN_Y);
    this->Release(BODY_IN_X, BODY_IN_Y);
    // One entry with the new code: the replacement took the place of the first event and was not
    // added to it.
    EXPECT_EQ(this->m_pOwner->Codes(), std::vector<u32>{CMD_BODY_OTHER});
}

} // namespace
} // namespace engine::test
