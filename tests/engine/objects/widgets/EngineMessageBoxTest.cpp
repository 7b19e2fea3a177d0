/*
 * Checks an EngineMessageBox from its creation through countdown, dragging and clicks to its
 * removal. MakeBox creates the box with OK and Cancel events addressed to one owner, and the clock
 * moves only as passes run, so times can be compared closely. An answer, whether clicked or given
 * by the countdown, is posted to the owner once and starts the fade, after which the box and its
 * buttons are gone. Close fades the box in the same way but gives no answer.
 */
#include "engine/objects/widgets/EngineMessageBox.h"

#include "engine/objects/ObjectEvents.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/TextButton.h"
#include "tests/engine/objects/widgets/WidgetFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace engine::test
{
namespace
{

constexpr u32 CMD_OK = 80000001;
constexpr u32 CMD_CANCEL = 80000002;

// A box that notes the ticks it receives, to tell a cancelled countdown from an ignored one.
class TickCountingBox : public EngineMessageBox
{
public:
    int OnEvent(const EngineEvent& event) override
    {
        // The tick is noted before the base class handles it, and it is always passed on, so the
        // countdown runs as in a plain box.
        if (event.nCode == EV_MSGBOX_TICK)
            ticks.push_back(GetTime());
        return EngineMessageBox::OnEvent(event);
    }
    std::vector<u32> ticks;
};

class EngineMessageBoxTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        m_pOwner = Add(std::make_unique<OwnerRecorder>());
    }

    // A 200 x 100 box centred at (160, 100), OK at (110, 130) and Cancel at (210, 130).
    TickCountingBox* MakeBox(bool bOk, bool bCancel, i32 nSeconds)
    {
        TickCountingBox* pBox = Add(std::make_unique<TickCountingBox>());
        const EngineEvent ok = MakeEngineEvent(m_pOwner->GetId(), CMD_OK);
        const EngineEvent cancel = MakeEngineEvent(m_pOwner->GetId(), CMD_CANCEL);
        // A null event means that the box gets no such button, which is why the buttons are tested
        // for null below.
        EXPECT_NE(pBox->Create(200, 100, bOk ? &ok : nullptr, bCancel ? &cancel : nullptr, nSeconds),
                  nullptr);
        pBox->MoveTo(160, 100);
        if (TextButton* pOk = pBox->GetOkButton())
            pOk->MoveTo(110, 130);
        if (TextButton* pCancel = pBox->GetCancelButton())
            pCancel->MoveTo(210, 130);
        pBox->Show();
        pBox->Invalidate();
        Pass();
        return pBox;
    }

    void Click(i32 x, i32 y)
    {
        MouseTo(x, y);
        Press(x, y);
        Release(x, y);
    }

    void PassFor(u32 nMilliseconds)
    {
        // Stops at the first pass that reaches nEnd, so the wait may run over by part of a pass
        // but is never short.
        const u32 nEnd = Now() + nMilliseconds;
        while (Now() < nEnd)
            Pass();
    }

    OwnerRecorder* m_pOwner = nullptr;
};

TEST_F(EngineMessageBoxTest, ButtonsAndCountdownExistForWhatTheCreatorGave)
{
    struct Case
    {
        bool bOk;
        bool bCancel;
        i32 nSeconds;
        i32 nShown;
    };
    // The seconds are held to 0..99: 150 shows 99, and -1 shows 0, which like a plain 0 makes no
    // countdown text.
    const Case cases[] = {
        {true, true, 0, 0}, {true, false, 5, 5}, {false, true, 150, 99}, {false, false, -1, 0}};
    for (const Case& c : cases)
    {
        TickCountingBox* pBox = MakeBox(c.bOk, c.bCancel, c.nSeconds);
        EXPECT_EQ(pBox->GetOkButton() != nullptr, c.bOk);
        EXPECT_EQ(pBox->GetCancelButton() != nullptr, c.bCancel);
        EXPECT_EQ(pBox->GetCountdownText() != nullptr, c.nShown > 0);
        EXPECT_EQ(pBox->GetSeconds(), c.nShown);
        if (TextButton* pOk = pBox->GetOkButton())
        {
            EXPECT_EQ(pOk->GetCaption(), "确定");
        }
        if (TextButton* pCancel = pBox->GetCancelButton())
        {
            EXPECT_EQ(pCancel->GetCaption(), "取消");
        }
    }
}

TEST_F(EngineMessageBoxTest, TheCountdownTicksEverySecondAndAnswersCancelAfterZero)
{
    TickCountingBox* pBox = MakeBox(true, true, 3);
    const u32 nStart = Now();
    std::vector<std::pair<i32, u32>> shown = {{pBox->GetSeconds(), 0}};
    // The answer is due at about 4000 ms; the limit of 6000 ms ends the loop if none comes.
    while (m_pOwner->received.empty() && Now() - nStart < 6000)
    {
        Pass();
        if (pBox->GetSeconds() != shown.back().first)
            shown.emplace_back(pBox->GetSeconds(), Now() - nStart);
    }
    // The values seen are 3, 2, 1 and 0, the first noted before the loop.
    ASSERT_EQ(shown.size(), 4u);
    for (std::size_t i = 1; i < shown.size(); ++i)
    {
        EXPECT_EQ(shown[i].first, 3 - static_cast<i32>(i));
        EXPECT_NEAR(static_cast<double>(shown[i].second), 1000.0 * i, 60.0) << i;
    }
    EXPECT_EQ(m_pOwner->Codes(), std::vector<u32>{CMD_CANCEL});
    // Zero stays up for a full second, so a countdown from 3 answers after four seconds, not
    // three.
    EXPECT_NEAR(static_cast<double>(m_pOwner->received[0].time - nStart), 4000.0, 80.0);
    EXPECT_TRUE(pBox->IsClosing());
}

TEST_F(EngineMessageBoxTest, DraggingThePanelMovesTheButtonsAndTheCountdown)
{
    TickCountingBox* pBox = MakeBox(true, true, 5);
    const double fOkX = pBox->GetOkButton()->GetX();
    const double fCountdownX = pBox->GetCountdownText()->GetX();
    const double fPanelY = pBox->GetPanel()->GetY();
    // The panel covers 60..260 x 50..150, so (160, 70) grips it well above the buttons at y = 130.
    MouseTo(160, 70);
    Press(160, 70);
    MouseTo(175, 75);
    MouseTo(190, 90);
    Release(190, 90);
    // The two moves add up to (190 - 160, 90 - 70), that is 30 right and 20 down, and the buttons
    // and the countdown must shift by the same amount.
    EXPECT_DOUBLE_EQ(pBox->GetPanel()->GetX(), 190.0);
    EXPECT_DOUBLE_EQ(pBox->GetPanel()->GetY(), fPanelY + 20);
    EXPECT_DOUBLE_EQ(pBox->GetOkButton()->GetX(), fOkX + 30);
    EXPECT_DOUBLE_EQ(pBox->GetCountdownText()->GetX(), fCountdownX + 30);
    EXPECT_TRUE(m_pOwner->received.empty());
}

TEST_F(EngineMessageBoxTest, TheFirstAnswerIsTheOnlyOneWhateverIsClickedWhileTheBoxFades)
{
    TickCountingBox* pBox = MakeBox(true, true, 2);
    // The ids are kept because the objects are destroyed during the wait, when the pointers may no
    // longer be used.
    const u32 nBox = pBox->GetId();
    const u32 nOk = pBox->GetOkButton()->GetId();
    Click(110, 130);
    EXPECT_TRUE(m_pOwner->received.empty()) << "posted, not sent";
    Pass();
    EXPECT_EQ(m_pOwner->Codes(), std::vector<u32>{CMD_OK});
    EXPECT_TRUE(pBox->IsClosing());
    EXPECT_FALSE(pBox->GetOkButton()->IsInteractive());
    Click(110, 130); // the double click's second half
    Click(210, 130);
    const u32 nTicks = static_cast<u32>(pBox->ticks.size());
    // Outlasts the 2-second countdown and its extra second at zero, so a countdown still running
    // would have added a CMD_CANCEL by then.
    PassFor(3000);
    EXPECT_EQ(m_pOwner->Codes(), std::vector<u32>{CMD_OK});
    EXPECT_EQ(GetObjects().FindObjectById(nBox), nullptr);
    EXPECT_EQ(GetObjects().FindObjectById(nOk), nullptr);
    EXPECT_EQ(GetObjects().GetActionCount(), 0u);
    EXPECT_EQ(nTicks, 0u);
}

TEST_F(EngineMessageBoxTest, CloseCancelsThePendingTickByItsKey)
{
    TickCountingBox* pBox = MakeBox(false, true, 5);
    const u32 nBox = pBox->GetId();
    PassFor(1500);
    // The first tick came at about 1000 ms and the second is due at about 2000 ms, so one is
    // pending when Close is called.
    ASSERT_EQ(pBox->ticks.size(), 1u);
    pBox->Close();
    // A second Close during the fade must change nothing.
    pBox->Close();
    // The fade takes ten steps of 30 ms and the removal follows; a tick left pending would keep
    // its delay in the list until its second is out.
    PassFor(600);
    EXPECT_EQ(GetObjects().FindObjectById(nBox), nullptr);
    EXPECT_EQ(GetObjects().GetActionCount(), 0u);
    EXPECT_TRUE(m_pOwner->received.empty()) << "closing is no answer";
}

} // namespace
} // namespace engine::test
