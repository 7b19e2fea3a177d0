/*
 * Checks a widget that holds one body, a button, picture or animation, and sizes itself to it. The
 * fixture puts holders in the object tree, feeds mouse input through the fixture's helpers and
 * advances time with Pass. A click travels from the button body through the holder as a posted
 * event whose block carries a copy of the data text, and ClickReceiver reads and frees that block
 * in a later pass. The block count taken before a click and compared after delivery shows whether
 * a copy was left over. Cursor requests, by contrast, are expected within the mouse move itself.
 */
#include "engine/objects/widgets/ObjectHolder.h"

#include "engine/core/InputEvents.h"
#include "engine/core/ModuleIds.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/InputModule.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/ObjectModule.h"
#include "host/Files.h"
#include "host/media/Cursor.h"
#include "tests/engine/objects/widgets/WidgetFixture.h"
#include "tests/support/window/EventRecorder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace engine::test
{
namespace
{

// Keeps the texts of the click notifications it receives, and frees their blocks as a receiver
// must.
class ClickReceiver : public EngineObject
{
public:
    int OnEvent(const EngineEvent& event) override
    {
        if (event.nCode == ObjectHolder::CMD_HOLDER_CLICKED)
        {
            // p1 is the address of the text in the event block, so the string must be copied out
            // before the block is freed.
            texts.emplace_back(reinterpret_cast<const char*>(event.p1));
            // The delivery time lets a test prove that the notification came in a later pass than
            // the click.
            times.push_back(GetTime());
            GetObjectModule()->FreeEventBlock(event.p1);
            return 1;
        }
        return EngineObject::OnEvent(event);
    }

    std::vector<std::string> texts;
    // Runs parallel to texts: times[i] is when texts[i] arrived.
    std::vector<u32> times;
};

// Records what the holder passes to its OnViewSize hook, so a test can see that a fit-to-view
// event reaches it with both sizes in order.
class ViewSizeHolder : public ObjectHolder
{
public:
    void OnViewSize(i32 nViewWidth, i32 nViewHeight) override { seen.push_back({nViewWidth, nViewHeight}); }

    std::vector<std::pair<i32, i32>> seen;
};

constexpr u32 NORMAL_RED = 0xFF0000;

// Loads one picture for each kind of body. The four colours of HolderButton are its frames: 0 at
// rest, 1 under the mouse, 2 pressed, 3 disabled.
class ObjectHolderTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        LoadPictures({{"HolderButton", 20, 10, {NORMAL_RED, 0x00FF00, 0x0000FF, 0x808080}},
                      {"HolderAnim", 8, 8, {0x111111, 0x222222, 0x333333}},
                      {"HolderPicture", 64, 32, {0x445566}}});
        pReceiver = Add(std::make_unique<ClickReceiver>());
    }

    // A shown holder centred on (50, 50).
    ObjectHolder* AddHolder()
    {
        auto* pHolder = Add(std::make_unique<ObjectHolder>());
        pHolder->MoveTo(50, 50);
        pHolder->ShowObject();
        return pHolder;
    }

    // Makes a button that notifies pReceiver. The size 0 x 0 takes the picture's own 20 x 10, so
    // around (50, 50) the body spans 40..59 by 45..54. The holder is shown again because AddHolder
    // showed it while it had no body yet, and the pass runs before the caller sends any mouse
    // input.
    ObjectHolder* AddButtonHolder(std::string_view dataText)
    {
        ObjectHolder* pHolder = AddHolder();
        pHolder->CreateButton("HolderButton", pReceiver->GetId(), 0, 0);
        pHolder->SetDataText(dataText);
        pHolder->ShowObject();
        Pass();
        return pHolder;
    }

    // The cast is unchecked, so call this only after a maker has given the holder an image body.
    static i32 BodyFrame(ObjectHolder& holder)
    {
        return static_cast<ImagePrimitive*>(holder.GetBody())->GetFrame();
    }

    [[nodiscard]] host::CursorHandle CurrentCursor()
    {
        return static_cast<InputModule*>(GetCore().FindModule(MODULE_ID_INPUT))->GetCursorHandle();
    }

    // The object tree owns the receiver. A test that removes it must not use this pointer
    // afterwards.
    ClickReceiver* pReceiver = nullptr;
};

TEST_F(ObjectHolderTest, ButtonLooksFollowTheMouseAndTheClickIsPostedWithACopyOfTheDataText)
{
    ObjectHolder* pHolder = AddButtonHolder("url=www.lanvoro.cn");
    EXPECT_EQ(pHolder->GetDescription(), "[按钮]");
    EXPECT_EQ(BodyFrame(*pHolder), 0);
    // Taken before the click, so an equal count after the delivery means that the copy of the text
    // was released.
    const std::size_t nBlocks = GetObjects().GetEventBlockCount();

    MouseTo(50, 50);
    EXPECT_EQ(BodyFrame(*pHolder), 1);
    Press(50, 50);
    EXPECT_EQ(BodyFrame(*pHolder), 2);
    Release(50, 50);
    EXPECT_EQ(BodyFrame(*pHolder), 1);
    // The pass that delivers must carry a later time than this, hence the strict comparison below.
    const u32 nClickedAt = Now();
    EXPECT_TRUE(pReceiver->texts.empty()) << "posted: delivered at the next pass, not during the click";
    Pass();
    ASSERT_EQ(pReceiver->texts, std::vector<std::string>{"url=www.lanvoro.cn"});
    EXPECT_GT(pReceiver->times[0], nClickedAt);
    EXPECT_EQ(GetObjects().GetEventBlockCount(), nBlocks) << "the receiver freed the copy";

    MouseTo(150, 150);
    EXPECT_EQ(BodyFrame(*pHolder), 0);
}

TEST_F(ObjectHolderTest, TheCopyOutlivesTheHolderAndANotificationThatReachesNoOneFreesIt)
{
    const std::size_t nBlocks = GetObjects().GetEventBlockCount();
    // Rich text drops a line with its holders while the click is on its way.
    ObjectHolder* pHolder = AddButtonHolder("first");
    MouseTo(50, 50);
    Press(50, 50);
    Release(50, 50);
    // The holder goes between the release and the pass, while its notification is still waiting.
    // The text can arrive only if the event does not point into the holder.
    GetRoot().RemoveObject(pHolder, EngineObject::Removal::Now);
    Pass();
    EXPECT_EQ(pReceiver->texts, std::vector<std::string>{"first"});

    // A target gone before the delivery, and a holder without a target.
    pHolder = AddButtonHolder("second");
    // The mouse still stands at (50, 50) from the first half. (40, 40) lies above the body, which
    // starts at y = 45, so coming back is a real entry into the new holder.
    MouseTo(40, 40);
    MouseTo(50, 50);
    Press(50, 50);
    Release(50, 50);
    // From here on no receiver can free the block, so the count returns to nBlocks only if the
    // delivery itself releases it. pReceiver dangles after this line.
    GetRoot().RemoveObject(pReceiver, EngineObject::Removal::Now);
    Pass();
    EXPECT_EQ(GetObjects().GetEventBlockCount(), nBlocks);
    // Target id 0 means nobody to notify. The call also replaces the body made for the removed
    // receiver.
    pHolder->CreateButton("HolderButton", 0, 0, 0);
    Pass();
    Press(50, 50);
    Release(50, 50);
    Pass();
    EXPECT_EQ(GetObjects().GetEventBlockCount(), nBlocks);
}

TEST_F(ObjectHolderTest, CursorRequestsGoToTheCursorObjectAtOnceOrElseToTheSystemCursors)
{
    ObjectHolder* pHolder = AddButtonHolder("");
    const host::CursorHandle hand = host::LoadSystemCursor(host::SystemCursor::Hand);
    const host::CursorHandle arrow = host::LoadSystemCursor(host::SystemCursor::Arrow);
    // With equal handles the two checks below could not tell a hand from an arrow.
    ASSERT_NE(hand, arrow);
    MouseTo(50, 50);
    EXPECT_EQ(CurrentCursor(), hand);
    MouseTo(150, 150);
    EXPECT_EQ(CurrentCursor(), arrow);

    std::vector<Arrival> log;
    auto* pCursor = Add(std::make_unique<EventRecorder>(log));
    // The name alone makes the recorder the cursor object. Before this line no such object was
    // added, so the requests showed up as system cursors.
    pCursor->SetName(InputModule::CURSOR_OBJECT_NAME);
    MouseTo(50, 50);
    const u32 nEnteredAt = Now();
    MouseTo(150, 150);
    std::vector<Arrival> requests;
    for (const Arrival& arrival : log)
    {
        // The cursor object also gets update events, which are not requests and would spoil the
        // exact comparison below.
        if (arrival.code != EV_CURSOR_UPDATE)
        {
            requests.push_back(arrival);
        }
    }
    // Each request bears the time of the mouse move that caused it, which shows that it did not
    // wait for a later pass, as the click notification does.
    EXPECT_EQ(requests, (std::vector<Arrival>{{nEnteredAt, EV_CURSOR_HAND}, {Now(), EV_CURSOR_ARROW}}));
    EXPECT_EQ(BodyFrame(*pHolder), 0);
}

TEST_F(ObjectHolderTest, MakersSizeTheBodyAndNameWhatTheHolderHolds)
{
    // One maker call: the size asked for, and the size and description the holder must then have.
    struct Case
    {
        const char* what;
        i32 width;
        i32 height;
        i32 expectedWidth;
        i32 expectedHeight;
        const char* description;
    };
    // A zero takes that dimension from the picture, each axis on its own: the 64 x 32 picture
    // asked for as 0 x 20 becomes 64 x 20, and as 30 x 0 becomes 30 x 32.
    const Case cases[] = {
        {"picture", 0, 20, 64, 20, "[图片]"}, {"picture", 30, 0, 30, 32, "[图片]"},
        {"animation", 0, 0, 8, 8, "[动画]"},  {"animation", 16, 4, 16, 4, "[动画]"},
        {"button", 0, 0, 20, 10, "[按钮]"},   {"button", 40, 0, 40, 10, "[按钮]"},
    };
    for (const Case& c : cases)
    {
        ObjectHolder* pHolder = AddHolder();
        EXPECT_EQ(pHolder->GetDescription(), "[未知物体]");
        // A holder without a body answers its own id, so this is how a caller can tell that it is
        // still empty.
        EXPECT_EQ(pHolder->GetBodyId(), pHolder->GetId());
        const std::string what = c.what;
        u32 nAnswer = 0;
        if (what == "picture")
        {
            nAnswer = pHolder->CreatePicture(Record("HolderPicture"), c.width, c.height);
        }
        else if (what == "animation")
        {
            nAnswer = pHolder->CreateAnimation("HolderAnim", c.width, c.height);
        }
        else
        {
            nAnswer = pHolder->CreateButton("HolderButton", pReceiver->GetId(), c.width, c.height);
        }
        // The makers return the id of the holder, not that of the new body.
        EXPECT_EQ(nAnswer, pHolder->GetId()) << what;
        EXPECT_EQ(pHolder->GetWidthInt(), c.expectedWidth) << what << " " << c.width;
        EXPECT_EQ(pHolder->GetHeightInt(), c.expectedHeight) << what << " " << c.height;
        EXPECT_EQ(pHolder->GetDescription(), c.description);
        EXPECT_NE(pHolder->GetBodyId(), pHolder->GetId());
    }
}

TEST_F(ObjectHolderTest, PicturesAndAnimationsIgnoreTheMouseAndAnAnimationPlaysWithoutEnd)
{
    std::vector<Arrival> log;
    // Standing in as the cursor object, the recorder would catch a hand or arrow request from
    // either holder.
    Add(std::make_unique<EventRecorder>(log))->SetName(InputModule::CURSOR_OBJECT_NAME);
    ObjectHolder* pPicture = AddHolder();
    pPicture->CreatePicture(Record("HolderPicture"), 0, 0);
    ObjectHolder* pAnimation = AddHolder();
    // Moved clear of the picture, which spans 64 pixels around x = 50, so that each point clicked
    // below hits one holder.
    pAnimation->MoveTo(150, 50);
    pAnimation->CreateAnimation("HolderAnim", 0, 0);
    pAnimation->ShowObject();
    std::vector<i32> frames;
    for (int i = 0; i < 8; ++i)
    {
        Pass();
        frames.push_back(BodyFrame(*pAnimation));
    }
    // 50 ms a frame at 20 ms an update, round and round.
    EXPECT_EQ(frames.front(), 0);
    EXPECT_NE(std::find(frames.begin(), frames.end(), 2), frames.end());
    // The last sample comes 7 passes after the first. With the times above that is 7 * 20 / 50 = 2
    // in whole numbers, so frame 2.
    EXPECT_EQ(frames.back(), (7 * PASS_MS / FRAME_DELAY_MS) % 3);

    for (const auto& [x, y] : {std::pair{50, 50}, std::pair{150, 50}})
    {
        MouseTo(x, y);
        Press(x, y);
        Release(x, y);
    }
    Pass();
    for (const Arrival& arrival : log)
    {
        EXPECT_EQ(arrival.code, EV_CURSOR_UPDATE) << "a cursor request from a holder that is no button";
    }
    EXPECT_EQ(BodyFrame(*pPicture), 0);
    EXPECT_TRUE(pReceiver->texts.empty());
}

TEST_F(ObjectHolderTest, ASecondMakerCallRemovesTheFirstBody)
{
    ObjectHolder* pHolder = AddHolder();
    pHolder->CreateAnimation("HolderAnim", 0, 0);
    // The id is kept instead of the pointer because the body will be destroyed, while a lookup by
    // id can still be made and then answers null.
    const u32 nFirst = pHolder->GetBodyId();
    // Counted with the first body in place: one body out and one in must leave the total as it
    // was.
    const u32 nObjects = GetObjects().GetObjectCount();
    pHolder->CreateButton("HolderButton", pReceiver->GetId(), 0, 0);
    // The old body can still be found here, so its removal is deferred. It must be hidden
    // meanwhile, or both bodies would show.
    EXPECT_FALSE(GetObjects().FindObjectById(nFirst)->IsShown()) << "hidden at once";
    for (int i = 0; i < 3; ++i)
    {
        Pass();
    }
    EXPECT_EQ(GetObjects().FindObjectById(nFirst), nullptr);
    EXPECT_EQ(GetObjects().GetObjectCount(), nObjects);
    EXPECT_EQ(pHolder->GetWidthInt(), 20);

    // Only the new body answers the mouse.
    MouseTo(50, 50);
    Press(50, 50);
    Release(50, 50);
    Pass();
    // No data text was set, so the number of notifications is what counts: two would mean that the
    // old body still answered.
    EXPECT_EQ(pReceiver->texts.size(), 1u);
}

TEST_F(ObjectHolderTest, AMissingPictureGivesAnEmptyBodyOfTheAskedSizeAndARunLogLine)
{
    ExpectMissingResource("NoSuchPicture");
    ObjectHolder* pHolder = AddHolder();
    pHolder->CreateButton("NoSuchPicture", pReceiver->GetId(), 12, 6);
    EXPECT_EQ(pHolder->GetWidthInt(), 12);
    EXPECT_EQ(pHolder->GetHeightInt(), 6);
    ObjectHolder* pEmpty = AddHolder();
    // With no picture to take a size from and none asked for, both dimensions stay 0.
    pEmpty->CreateAnimation("NoSuchPicture", 0, 0);
    EXPECT_EQ(pEmpty->GetWidthInt(), 0);
    EXPECT_EQ(pEmpty->GetHeightInt(), 0);
    std::vector<u8> log;
    ASSERT_TRUE(host::ReadWholeFile("GameRun.log", log));
    const std::string text(log.begin(), log.end());
    EXPECT_NE(text.find("res \"NoSuchPicture\" does not exists!"), std::string::npos);
}

TEST_F(ObjectHolderTest, EnableDisableViewSizeAndClip)
{
    auto* pHolder = Add(std::make_unique<ViewSizeHolder>());
    pHolder->CreateButton("HolderButton", pReceiver->GetId(), 0, 0);
    pHolder->Enable(Toggle::Off);
    EXPECT_EQ(BodyFrame(*pHolder), 3);
    EXPECT_FALSE(pHolder->IsInteractive());
    pHolder->Enable(Toggle::On);
    // Switching back on gives frame 1, the look under the mouse, and not frame 0, although the
    // mouse was not moved here.
    EXPECT_EQ(BodyFrame(*pHolder), 1);
    EXPECT_TRUE(pHolder->IsInteractive());

    // The event is handed to the holder directly, so the hook has run by the time OnEvent returns.
    // p1 carries the width and p2 the height.
    EXPECT_EQ(pHolder->OnEvent(MakeEngineEvent(0, CMD_FIT_TO_VIEW, 300, 120)), 0);
    EXPECT_EQ(pHolder->seen, (std::vector<std::pair<i32, i32>>{{300, 120}}));

    pHolder->SetRect({1, 2, 3, 4});
    EXPECT_EQ(pHolder->GetBody()->GetRect(), (Rect{1, 2, 3, 4})) << "the body is clipped with the holder";
    pHolder->ShowObject();
    EXPECT_TRUE(pHolder->IsShown());
    pHolder->HideObject();
    EXPECT_FALSE(pHolder->IsShown());
}

} // namespace
} // namespace engine::test
