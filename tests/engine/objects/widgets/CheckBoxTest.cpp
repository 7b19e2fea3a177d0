/*
 * Clicks check boxes and radio boxes and checks their state, their frame and the events they post
 * to an owner. MakeBox builds either type with the same picture, place and pair of events, so one
 * fixture serves both. A change shows in the box during the press's pass, while its event reaches
 * the owner one pass later. The tests therefore run a further Pass before they read the complete
 * list of arrivals.
 */
#include "engine/objects/widgets/CheckBox.h"

#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/widgets/RadioBox.h"
#include "tests/engine/objects/widgets/WidgetFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace engine::test
{
namespace
{

constexpr u32 CMD_CHECKED = 80000002;
constexpr u32 CMD_UNCHECKED = 80000003;
// The box is 16 x 16 centred at (50, 50).
constexpr i32 BOX_X = 50;
constexpr i32 BOX_Y = 50;

class CheckBoxTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        m_pOwner = Add(std::make_unique<OwnerRecorder>());
    }

    // Box may be CheckBox or RadioBox. The owner gets CMD_CHECKED or CMD_UNCHECKED, depending on
    // the state that was set.
    template <class Box>
    Box* MakeBox(u32 nInitialState)
    {
        auto* pBox = Add(std::make_unique<Box>());
        const ResourceRecord record = Record("chk");
        // Create answers the state it settled on, always 0 or 1: an initial 5 gives 1.
        EXPECT_EQ(pBox->Create(&record, nInitialState), nInitialState != 0 ? 1u : 0u);
        const EngineEvent checked = MakeEngineEvent(m_pOwner->GetId(), CMD_CHECKED);
        const EngineEvent unchecked = MakeEngineEvent(m_pOwner->GetId(), CMD_UNCHECKED);
        pBox->SetCheckedEvent(&checked);
        pBox->SetUncheckedEvent(&unchecked);
        pBox->MoveTo(BOX_X, BOX_Y);
        pBox->Show();
        pBox->Invalidate();
        Pass();
        return pBox;
    }

    // A press and release on the box; answers the time of the press's pass.
    u32 Click()
    {
        MouseTo(BOX_X, BOX_Y);
        Press(BOX_X, BOX_Y);
        const u32 nPress = Now();
        Release(BOX_X, BOX_Y);
        return nPress;
    }

    // Relies on the body being an ImagePrimitive. Frame 0 is the unchecked look and frame 1 the
    // checked one.
    [[nodiscard]] i32 Frame(CheckBox& box)
    {
        return dynamic_cast<ImagePrimitive*>(box.GetBody())->GetFrame();
    }

    [[nodiscard]] std::vector<Arrival> Arrivals() const { return m_pOwner->Arrivals(); }

    OwnerRecorder* m_pOwner = nullptr;
};

TEST_F(CheckBoxTest, EachPressFlipsTheBoxAndPostsItsEventForTheNextPass)
{
    CheckBox* pBox = MakeBox<CheckBox>(0);
    EXPECT_EQ(pBox->GetType(), NODE_TYPE_CHECKBOX);
    EXPECT_EQ(Frame(*pBox), 0);
    const u32 nFirst = Click();
    EXPECT_TRUE(pBox->IsChecked());
    EXPECT_EQ(Frame(*pBox), 1) << "the box changes on the press";
    const u32 nSecond = Click();
    EXPECT_FALSE(pBox->IsChecked());
    EXPECT_EQ(Frame(*pBox), 0);
    Pass();
    // Each event arrives exactly one pass after its own press, which shows that it was posted and
    // not sent.
    EXPECT_EQ(Arrivals(),
              (std::vector<Arrival>{{nFirst + PASS_MS, CMD_CHECKED}, {nSecond + PASS_MS, CMD_UNCHECKED}}));
}

TEST_F(CheckBoxTest, CreateShowsTheInitialStateAndPostsNothing)
{
    CheckBox* pChecked = MakeBox<CheckBox>(1);
    EXPECT_TRUE(pChecked->IsChecked());
    EXPECT_EQ(Frame(*pChecked), 1);
    EXPECT_EQ(PresentedPixel(BOX_X, BOX_Y), 0xFFFFFFu);
    // Any non-zero state is checked, so that a press can uncheck it.
    CheckBox* pOdd = MakeBox<CheckBox>(5);
    EXPECT_EQ(pOdd->GetState(), 1u);
    Pass();
    EXPECT_TRUE(m_pOwner->received.empty());
}

TEST_F(CheckBoxTest, SetCheckedPostsEvenWithoutAChangeAndTakesAnyNonZeroStateAsChecked)
{
    CheckBox* pBox = MakeBox<CheckBox>(0);
    pBox->SetChecked(1);
    pBox->SetChecked(1);
    // No pass has run since the box was made, so both posts above belong to this time and the
    // first arrives at nSet + PASS_MS.
    const u32 nSet = Now();
    EXPECT_TRUE(m_pOwner->received.empty()) << "posted, not sent";
    pBox->SetChecked(7);
    EXPECT_EQ(pBox->GetState(), 1u);
    EXPECT_EQ(Frame(*pBox), 1);
    Click();
    EXPECT_FALSE(pBox->IsChecked()) << "a press still unchecks it";
    pBox->SetChecked(0);
    Pass();
    // Three checks (1, 1 and 7), the press that unchecks, and a SetChecked(0) on a box already
    // unchecked: five calls or presses, five events.
    EXPECT_EQ(m_pOwner->Codes(),
              (std::vector<u32>{CMD_CHECKED, CMD_CHECKED, CMD_CHECKED, CMD_UNCHECKED, CMD_UNCHECKED}));
    EXPECT_EQ(m_pOwner->received.front().time, nSet + PASS_MS);
}

TEST_F(CheckBoxTest, ARadioBoxPressOnlyTurnsItOn)
{
    RadioBox* pRadio = MakeBox<RadioBox>(0);
    const u32 nOn = Click();
    EXPECT_TRUE(pRadio->IsChecked());
    Click();
    Pass();
    EXPECT_TRUE(pRadio->IsChecked()) << "a press on a checked radio box changes nothing";
    EXPECT_EQ(Arrivals(), (std::vector<Arrival>{{nOn + PASS_MS, CMD_CHECKED}}));
    // A press cannot turn a radio box off, but SetChecked can, and it posts the unchecked event
    // too.
    pRadio->SetChecked(0);
    EXPECT_EQ(Frame(*pRadio), 0);
    const u32 nAgain = Click();
    Pass();
    EXPECT_EQ(Arrivals().back(), (Arrival{nAgain + PASS_MS, CMD_CHECKED}));
    EXPECT_EQ(m_pOwner->Codes(), (std::vector<u32>{CMD_CHECKED, CMD_UNCHECKED, CMD_CHECKED}));
}

} // namespace
} // namespace engine::test
