/*
 * Checks ObjectModule as the owner and registry of nodes and as the carrier of events between
 * them. Nodes get an id and a depth on registration and are then found by id, name, type, point or
 * focus. An event goes straight to the target's OnEvent or waits in a queue for the next RunFrame,
 * and may carry a memory block the module has to free exactly once. Commands reach the module
 * through its own OnEvent, with pointers passed as integers. The removal tests follow the links
 * between owner and child, where a stale pointer would be followed later.
 */
#include "engine/objects/ObjectModule.h"

#include "engine/core/ModuleCommands.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/ObjectEvents.h"
#include "tests/engine/objects/ObjectTestFixture.h"

#include <cstring>
#include <gtest/gtest.h>

namespace engine::test
{
namespace
{

using ObjectModuleTest = ObjectModuleFixture;

TEST_F(ObjectModuleTest, IdsAndDepthsFollowRegistrationOrder)
{
    RecordingNode* pFirst = MakeNode(10, 10, 4, 4);
    RecordingNode* pSecond = MakeNode(10, 10, 4, 4);
    EXPECT_EQ(pFirst->GetId(), 1u);
    // Depth starts at -10000 plus the id, so a later object lies in front of an earlier one until
    // its depth is changed.
    EXPECT_EQ(pFirst->GetZ(), -9999.0);
    EXPECT_EQ(pSecond->GetId(), 2u);
    EXPECT_EQ(pSecond->GetZ(), -9998.0);
    pModule->RemoveObject(1);
    // The id of a removed object is not handed out again, so an old id kept somewhere cannot come
    // to mean a new object.
    EXPECT_EQ(MakeNode(0, 0, 1, 1)->GetId(), 3u);
    EXPECT_EQ(pModule->GetObjectCount(), 2u);
    EXPECT_EQ(pModule->FindObjectById(1), nullptr);
    EXPECT_EQ(pModule->FindObjectById(2), pSecond);
}

TEST_F(ObjectModuleTest, CreatedObjectTakesCreatorsParentAndRunsCreate)
{
    struct CreatedNode : EngineNode
    {
        // Stores the id seen inside Create. A 0 here would mean that Create ran before the object
        // was registered, or not at all.
        void Create() override { nCreatedWithId = GetId(); }
        u32 nCreatedWithId = 0;
    };
    RecordingNode* pParent = MakeNode(0, 0, 1, 1);
    RecordingNode* pCreator = MakeNode(0, 0, 1, 1);
    pCreator->SetParent(pParent);
    auto* pChild = pCreator->AddObject(std::make_unique<CreatedNode>());
    ASSERT_NE(pChild, nullptr);
    EXPECT_EQ(pChild->nCreatedWithId, 3u);
    // The new node becomes a sibling of its creator: it takes pCreator's parent, not pCreator
    // itself.
    EXPECT_EQ(pChild->GetParent(), pParent);
}

TEST_F(ObjectModuleTest, FindsByNameAndFocusableOwner)
{
    RecordingNode* pPanel = MakeNode(0, 0, 1, 1);
    RecordingNode* pEdit = MakeNode(0, 0, 1, 1);
    pPanel->AttachChild(pEdit, 0);
    pPanel->SetName("object_cursor");
    EXPECT_EQ(pModule->FindObjectByName("object_cursor"), pPanel);
    // Names are matched with regard to case.
    EXPECT_EQ(pModule->FindObjectByName("Object_cursor"), nullptr);
    // An empty name leaves the name; clearing it takes the object out of the lookup.
    pPanel->SetName({});
    EXPECT_EQ(pModule->FindObjectByName("object_cursor"), pPanel);
    pPanel->ClearName();
    EXPECT_EQ(pModule->FindObjectByName("object_cursor"), nullptr);
    EXPECT_EQ(pPanel->GetName(), nullptr);
    // The search climbs from the object to its owner, and the link flags of 0 are enough for that.
    // While neither is focusable the answer is 0, the same as for the unknown id 99 below.
    EXPECT_EQ(pModule->FindFocusable(pEdit->GetId()), 0u);
    pPanel->SetFocusable(Toggle::On);
    EXPECT_EQ(pModule->FindFocusable(pEdit->GetId()), pPanel->GetId());
    EXPECT_EQ(pModule->FindFocusable(99), 0u);
}

TEST_F(ObjectModuleTest, TypedLookupKeepsTheFirstObjectOfAName)
{
    struct OtherNode : EngineNode
    {
    };
    EngineNode* pOther = pModule->AddObject(std::make_unique<OtherNode>(), nullptr);
    RecordingNode* pRecording = MakeNode(0, 0, 1, 1);
    pOther->SetName("bar");
    pRecording->SetName("bar");

    EXPECT_EQ(pModule->FindChild<RecordingNode>(pRecording->GetId()), pRecording);
    // The id exists but belongs to another type, so the typed lookup gives null instead of a
    // wrongly cast pointer.
    EXPECT_EQ(pModule->FindChild<OtherNode>(pRecording->GetId()), nullptr);
    EXPECT_EQ(pModule->FindChild<RecordingNode>(99), nullptr);
    EXPECT_EQ(pModule->FindChildNamed<OtherNode>("bar"), pOther);
    EXPECT_EQ(pModule->FindChildNamed<RecordingNode>("bar"), nullptr)
        << "the first object of the name is another kind; a later one of the asked kind is not looked for";
    EXPECT_EQ(pModule->FindChildNamed<OtherNode>("baz"), nullptr);
    pModule->RemoveObject(pOther->GetId());
    // With the first holder gone, the name now leads to the next object that carries it.
    EXPECT_EQ(pModule->FindChildNamed<RecordingNode>("bar"), pRecording);
}

TEST_F(ObjectModuleTest, ObjectAtPointPrefersLayerThenDepth)
{
    RecordingNode* pBack = MakeNode(50, 50, 20, 20);
    RecordingNode* pFront = MakeNode(50, 50, 20, 20);
    RecordingNode* pLow = MakeNode(50, 50, 20, 20);
    for (RecordingNode* pNode : {pBack, pFront, pLow})
    {
        pNode->SetInteractive(Toggle::On);
    }
    // The depths are -9999, -9998 and -9997 in order of creation, so the last node made is on top.
    EXPECT_EQ(pModule->ObjectAtPoint(50, 50), pLow);

    pLow->SetZ(-20000.0);
    pLow->Invalidate();
    EXPECT_EQ(pModule->ObjectAtPoint(50, 50), pFront);

    pFront->SetZ(pBack->GetZ()); // equal depth: the one further back wins
    pFront->Invalidate();
    // Both depths are now -9999, and the tie goes to pBack, the one registered first.
    EXPECT_EQ(pModule->ObjectAtPoint(50, 50), pBack);

    pLow->SetLayer(1);
    pLow->Invalidate();
    // Layer outranks depth: pLow wins from layer 1 although its depth is still -20000.
    EXPECT_EQ(pModule->ObjectAtPoint(50, 50), pLow);

    pLow->AddFlags(NODE_FLAG_INPUT_TRANSPARENT);
    // The flag works at the next lookup without an Invalidate. pLow is passed over and the search
    // goes on to the objects beneath it.
    EXPECT_EQ(pModule->ObjectAtPoint(50, 50), pBack);
    EXPECT_EQ(pModule->ObjectAtPoint(150, 50), nullptr);
}

TEST_F(ObjectModuleTest, InputZFloorHidesDeepObjectsOfLayerZeroOnly)
{
    RecordingNode* pNode = MakeNode(50, 50, 20, 20);
    pNode->SetInteractive(Toggle::On);
    // The node's depth of -9999 lies below this floor, which takes it out of the hit test while it
    // is in layer 0. In layer 1 the same depth is ignored.
    pModule->SetInputZFloor(0.0);
    EXPECT_EQ(pModule->ObjectAtPoint(50, 50), nullptr);
    pNode->SetLayer(1);
    pNode->Invalidate();
    EXPECT_EQ(pModule->ObjectAtPoint(50, 50), pNode);
}

TEST_F(ObjectModuleTest, ObjectAtPointUsesWindowCoordinates)
{
    pModule->SetViewCentre(1100, 1050); // the screen now shows world (1000, 1000) at its corner
    RecordingNode* pNode = MakeNode(1010, 1010, 4, 4);
    pNode->SetInteractive(Toggle::On);
    EXPECT_EQ(pModule->ObjectAtPoint(10, 10), pNode);
    // Window (1010, 1010) is world (2010, 2010) in this view, far from the node. A hit here would
    // mean that the point was taken as world coordinates.
    EXPECT_EQ(pModule->ObjectAtPoint(1010, 1010), nullptr);
}

TEST_F(ObjectModuleTest, SentEventsRunAtOncePostedOnesAtTheNextUpdateInOrder)
{
    RecordingNode* pSender = MakeNode(0, 0, 1, 1);
    RecordingNode* pTarget = MakeNode(0, 0, 1, 1);
    const u32 nId = pTarget->GetId();
    // A posted event reports 1 once it is queued, not once it is delivered. The target has
    // received only the sent event when the list is checked below.
    EXPECT_EQ(pSender->PostEvent(MakeEngineEvent(nId, 80000001)), 1);
    EXPECT_EQ(pSender->SendEvent(MakeEngineEvent(nId, 80000002)), 1);
    EXPECT_EQ(pSender->PostEvent(MakeEngineEvent(nId, 80000003)), 1);
    ASSERT_EQ(pTarget->received.size(), 1u);
    EXPECT_EQ(pTarget->received[0].nCode, 80000002u);

    RunFrame();
    ASSERT_EQ(pTarget->received.size(), 3u);
    // The two posted events keep their order from the queue, behind the sent one that overtook
    // them: 2, 1, 3.
    EXPECT_EQ(pTarget->received[1].nCode, 80000001u);
    EXPECT_EQ(pTarget->received[2].nCode, 80000003u);

    // A send reports 0 when there is nothing to deliver: target id 0, an id that names no object,
    // or an event code of 0.
    EXPECT_EQ(pSender->SendEvent(MakeEngineEvent(0, 80000004)), 0);
    EXPECT_EQ(pSender->SendEvent(MakeEngineEvent(99, 80000004)), 0);
    EXPECT_EQ(pSender->SendEvent(MakeEngineEvent(nId, 0)), 0);
}

TEST_F(ObjectModuleTest, EventPostedDuringDeliveryWaitsForTheNextUpdate)
{
    // Posts a second event to itself while the first is being delivered. Only the first code
    // triggers this, so the exchange ends after two events.
    struct Reposter : RecordingNode
    {
        int OnEvent(const EngineEvent& event) override
        {
            RecordingNode::OnEvent(event);
            if (event.nCode == 80000001)
            {
                PostEvent(MakeEngineEvent(GetId(), 80000002));
            }
            return 1;
        }
    };
    auto* pNode = pModule->AddObject(std::make_unique<Reposter>(), nullptr);
    auto* pReposter = static_cast<Reposter*>(pNode);
    pReposter->PostEvent(MakeEngineEvent(pReposter->GetId(), 80000001));
    RunFrame();
    // The update must stop at the events that were queued when it began. Draining until the queue
    // is empty would give 2 here, and a node that kept posting to itself would hang the frame.
    EXPECT_EQ(pReposter->received.size(), 1u);
    RunFrame();
    EXPECT_EQ(pReposter->received.size(), 2u);
}

TEST_F(ObjectModuleTest, DroppedPostedEventFreesItsBlock)
{
    RecordingNode* pSender = MakeNode(0, 0, 1, 1);
    RecordingNode* pTarget = MakeNode(0, 0, 1, 1);
    // The block travels as the event's parameter, so nobody else frees it when the event cannot be
    // delivered.
    u8* pGone = pModule->NewEventBlock(16);
    u8* pNoTarget = pModule->NewEventBlock(16);
    ASSERT_EQ(pModule->GetEventBlockCount(), 2u);
    pSender->PostEvent(MakeEngineEvent(pTarget->GetId(), 80000001, reinterpret_cast<uintptr_t>(pGone)));
    // A post to id 0 is refused and its block freed on the spot, which takes the count from 2 to
    // 1. The other block waits in the queue until the update finds its target gone.
    EXPECT_EQ(pSender->PostEvent(MakeEngineEvent(0, 80000001, reinterpret_cast<uintptr_t>(pNoTarget))), 0);
    EXPECT_EQ(pModule->GetEventBlockCount(), 1u);
    pModule->RemoveObject(pTarget->GetId());
    RunFrame();
    EXPECT_EQ(pModule->GetEventBlockCount(), 0u);
}

TEST_F(ObjectModuleTest, FreeParamFreesOnlyEventBlocks)
{
    RecordingNode* pTarget = MakeNode(0, 0, 1, 1);
    char local[8] = {};
    u8* pBlock = pModule->NewEventBlock(8);
    const u32 nId = pTarget->GetId();
    // The parameter is a stack array, which the module never handed out. The event still counts as
    // handled and returns 1, but nothing is freed and the block count stays at 1.
    EXPECT_EQ(pTarget->SendEvent(MakeEngineEvent(nId, EV_FREE_PARAM, reinterpret_cast<uintptr_t>(local))), 1);
    EXPECT_EQ(pModule->GetEventBlockCount(), 1u);
    EXPECT_EQ(pTarget->SendEvent(MakeEngineEvent(nId, EV_FREE_PARAM_2, reinterpret_cast<uintptr_t>(pBlock))),
              1);
    EXPECT_EQ(pModule->GetEventBlockCount(), 0u);
    // A second free of the same block is refused rather than freeing twice.
    EXPECT_EQ(pTarget->SendEvent(MakeEngineEvent(nId, EV_FREE_PARAM, reinterpret_cast<uintptr_t>(pBlock))),
              1);
    // By now pBlock is only a number to look up. False says that no live block has that address.
    EXPECT_FALSE(pModule->FreeEventBlock(reinterpret_cast<uintptr_t>(pBlock)));
}

// The release callback is passed as a plain function address and cannot capture anything, so it
// reports through these globals. A test sets the counter back to 0 before it uses the callback.
int g_nReleased = 0;
EngineEvent* g_pReleased = nullptr;
ObjectModule::Delivery g_lastDelivery = ObjectModule::Delivery::Delivered;

// Only records the call and does not delete the event, so the unique_ptr in the test remains its
// owner.
void CountRelease(ObjectModule&, EngineEvent* pEvent, ObjectModule::Delivery delivery)
{
    ++g_nReleased;
    g_pReleased = pEvent;
    g_lastDelivery = delivery;
}

TEST_F(ObjectModuleTest, SendEventReleaseDeletesOrCallsBack)
{
    RecordingNode* pTarget = MakeNode(0, 0, 1, 1);
    // With 0 in place of a callback the module takes over the event and deletes it, so it must
    // come from new and must not be touched afterwards.
    auto* pDeleted = new EngineEvent(MakeEngineEvent(pTarget->GetId(), 80000001));
    EXPECT_EQ(pModule->OnEvent(MC_SEND_EVENT_RELEASE, reinterpret_cast<uintptr_t>(pDeleted), 0), 0);
    EXPECT_EQ(pTarget->received.size(), 1u);

    // With a callback the module leaves the event alone after the call, and whoever supplied the
    // callback decides what happens to it.
    auto pKept = std::make_unique<EngineEvent>(MakeEngineEvent(pTarget->GetId(), 80000002));
    g_nReleased = 0;
    pModule->OnEvent(MC_SEND_EVENT_RELEASE, reinterpret_cast<uintptr_t>(pKept.get()),
                     reinterpret_cast<uintptr_t>(&CountRelease));
    EXPECT_EQ(g_nReleased, 1);
    EXPECT_EQ(g_pReleased, pKept.get());
    EXPECT_EQ(g_lastDelivery, ObjectModule::Delivery::Delivered);
    EXPECT_EQ(pTarget->received.size(), 2u);
}

TEST_F(ObjectModuleTest, SendEventReleaseToAGoneTargetFreesTheBlockAndSaysSo)
{
    const u32 nGone = MakeNode(0, 0, 1, 1)->GetId();
    pModule->RemoveObject(nGone);
    // Makes a fresh 8-byte block for each event, so that the block count shows whether that
    // event's block was freed.
    const auto newBlock = [&] { return reinterpret_cast<uintptr_t>(pModule->NewEventBlock(8)); };

    auto* pDeleted = new EngineEvent(MakeEngineEvent(nGone, 80000001, newBlock()));
    pModule->OnEvent(MC_SEND_EVENT_RELEASE, reinterpret_cast<uintptr_t>(pDeleted), 0);
    EXPECT_EQ(pModule->GetEventBlockCount(), 0u);

    auto pKept = std::make_unique<EngineEvent>(MakeEngineEvent(nGone, 80000002, newBlock()));
    g_nReleased = 0;
    pModule->OnEvent(MC_SEND_EVENT_RELEASE, reinterpret_cast<uintptr_t>(pKept.get()),
                     reinterpret_cast<uintptr_t>(&CountRelease));
    EXPECT_EQ(g_nReleased, 1);
    // The callback still runs exactly once when nobody received the event, and this value is how
    // it can tell. The event's block has been freed, so the callback must not free it again.
    EXPECT_EQ(g_lastDelivery, ObjectModule::Delivery::TargetGone);
    EXPECT_EQ(pModule->GetEventBlockCount(), 0u);
}

TEST_F(ObjectModuleTest, CommandsSendPostAndRemove)
{
    RecordingNode* pTarget = MakeNode(0, 0, 1, 1);
    const EngineEvent event = MakeEngineEvent(pTarget->GetId(), 80000001);
    EXPECT_EQ(pModule->OnEvent(MC_SEND_EVENT, reinterpret_cast<uintptr_t>(&event), 0), 1);
    EXPECT_EQ(pModule->OnEvent(MC_POST_EVENT, reinterpret_cast<uintptr_t>(&event), 0), 1);
    // Only the sent event has arrived. The posted one is added by RunFrame, which makes two.
    EXPECT_EQ(pTarget->received.size(), 1u);
    RunFrame();
    EXPECT_EQ(pTarget->received.size(), 2u);
    EXPECT_EQ(pModule->OnEvent(MC_NOP, 0, 0), 0);
    // This command returns 0 even when it removes the object, so success shows only in the object
    // count.
    EXPECT_EQ(pModule->OnEvent(MC_REMOVE_OBJECT, reinterpret_cast<uintptr_t>(pTarget), 0), 0);
    EXPECT_EQ(pModule->GetObjectCount(), 0u);
}

TEST_F(ObjectModuleTest, InputEventsAreHandedBackToTheInputModule)
{
    // Stands in for the input module, which owns the records of input events. It notes each
    // command it gets and frees nothing, so the test can use an event on the stack.
    struct FakeInput : EngineModule
    {
        [[nodiscard]] u32 GetModuleID() const override { return MODULE_ID_INPUT; }
        [[nodiscard]] const char* GetModuleName() const override { return "InputModule"; }
        int Update() override
        {
            // Commands from other modules wait in this module's queue, and without this call
            // OnEvent would not see them.
            DispatchEvents();
            return 1;
        }
        int OnEvent(u32 nCode, uintptr_t p1, uintptr_t) override
        {
            freed.push_back({nCode, p1});
            return QUARVEL_RETURN_OK;
        }
        std::vector<std::pair<u32, uintptr_t>> freed;
    };
    auto pOwned = std::make_unique<FakeInput>();
    // Taken before the move, because the core owns the module from then on.
    FakeInput* pInput = pOwned.get();
    ASSERT_EQ(core.LoadModule(std::move(pOwned), ModuleStart::Active, ModuleGuard::Unguarded),
              QUARVEL_RETURN_OK);
    RecordingNode* pTarget = MakeNode(0, 0, 1, 1);
    EngineEvent event = MakeEngineEvent(pTarget->GetId(), 80000001);
    pModule->OnEvent(MC_SEND_EVENT_TO_INPUT, reinterpret_cast<uintptr_t>(&event), 0);
    EXPECT_EQ(pTarget->received.size(), 1u);
    RunFrame();
    ASSERT_EQ(pInput->freed.size(), 1u);
    EXPECT_EQ(pInput->freed[0].first, MC_INPUT_FREE_RECORD);
    // The very address that was sent comes back, as the input module needs it to find the record
    // to free.
    EXPECT_EQ(pInput->freed[0].second, reinterpret_cast<uintptr_t>(&event));
}

TEST_F(ObjectModuleTest, CommandsNamingAnObjectThatIsGoneDoNothing)
{
    RecordingNode* pNode = MakeNode(20, 20, 10, 10);
    // Kept as a number because the node is deleted on the next line. The commands must look it up
    // among the live objects before they use it as a pointer.
    const auto p1 = reinterpret_cast<uintptr_t>(pNode);
    pModule->RemoveObject(pNode->GetId());
    EXPECT_EQ(pModule->OnEvent(MC_INVALIDATE_OBJECT, p1, 0), 0);
    EXPECT_EQ(pModule->OnEvent(MC_REMOVE_OBJECT, p1, 0), 0);
    EXPECT_EQ(pModule->OnEvent(MC_REMOVE_OBJECT, 0, 0), 0);
    EXPECT_EQ(pModule->GetObjectCount(), 0u);
}

TEST_F(ObjectModuleTest, DestroyingOwnerRemovesOwnedChildrenOnly)
{
    RecordingNode* pOwner = MakeNode(0, 0, 1, 1);
    RecordingNode* pOwned = MakeNode(0, 0, 1, 1);
    RecordingNode* pGrandChild = MakeNode(0, 0, 1, 1);
    RecordingNode* pFree = MakeNode(0, 0, 1, 1);
    // LINK_STANDARD and LINK_OWNED both make the child die with its owner, and this carries on
    // down to pGrandChild. LINK_MOVE ties movement only, so pFree outlives the owner and just
    // loses its link.
    pOwner->AttachChild(pOwned, LINK_STANDARD);
    pOwned->AttachChild(pGrandChild, LINK_OWNED);
    pOwner->AttachChild(pFree, LINK_MOVE);
    const u32 nFree = pFree->GetId();
    pModule->RemoveObject(pOwner->GetId());
    EXPECT_EQ(pModule->GetObjectCount(), 1u);
    EXPECT_EQ(pModule->FindObjectById(nFree), pFree);
    EXPECT_EQ(pFree->GetOwner(), nullptr);
}

// A node that takes another object with it when it is deleted, as a panel removing a part
// it was given.
class PartnerRemovingNode : public EngineNode
{
public:
    ~PartnerRemovingNode() override
    {
        // A node that was never given a module removes nothing when it is deleted.
        if (pObjects != nullptr)
        {
            pObjects->RemoveObject(nPartner);
        }
    }

    ObjectModule* pObjects = nullptr;
    u32 nPartner = 0;
};

TEST_F(ObjectModuleTest, OwnedChildDeletingALaterSiblingLeavesTheOwnerNothingStale)
{
    RecordingNode* pOwner = MakeNode(0, 0, 1, 1);
    auto* pFirst = static_cast<PartnerRemovingNode*>(
        pModule->AddObject(std::make_unique<PartnerRemovingNode>(), nullptr));
    RecordingNode* pSibling = MakeNode(0, 0, 1, 1);
    pFirst->pObjects = pModule;
    pFirst->nPartner = pSibling->GetId();
    pOwner->AttachChild(pFirst, LINK_STANDARD);
    // As a LINK_MOVE child the sibling would survive its owner, so only pFirst's destructor can
    // remove it. That happens inside the owner's own removal, while its children are being worked
    // through, and the owner must not go on to use a pointer to the deleted sibling.
    pOwner->AttachChild(pSibling, LINK_MOVE);
    pModule->RemoveObject(pOwner->GetId());
    EXPECT_EQ(pModule->GetObjectCount(), 0u);
}

TEST_F(ObjectModuleTest, RemovingAChildFirstUnlinksItFromItsOwner)
{
    RecordingNode* pOwner = MakeNode(0, 0, 1, 1);
    RecordingNode* pChild = MakeNode(0, 0, 1, 1);
    pOwner->AttachChild(pChild, LINK_STANDARD);
    // If the owner kept the child in its list, the MoveBy below would reach into a deleted node.
    pModule->RemoveObject(pChild->GetId());
    EXPECT_EQ(pOwner->GetChildCount(), 0u);
    pOwner->MoveBy(1, 1); // nothing left to reach
}

TEST_F(ObjectModuleTest, UnloadRemovesEveryObject)
{
    RecordingNode* pOwner = MakeNode(0, 0, 1, 1);
    pOwner->AttachChild(MakeNode(0, 0, 1, 1), LINK_STANDARD);
    (void)pModule->NewEventBlock(4);
    // Unloading must also free blocks that were never attached to an event, not just the objects.
    EXPECT_EQ(pModule->Unload(), 1);
    EXPECT_EQ(pModule->GetObjectCount(), 0u);
    EXPECT_EQ(pModule->GetEventBlockCount(), 0u);
    EXPECT_EQ(pModule->GetModuleID(), MODULE_ID_OBJECT);
    EXPECT_STREQ(pModule->GetModuleName(), "ObjectModule");
    EXPECT_EQ(pModule->GetEventQueueLimit(), 1048576u);
}

TEST_F(ObjectModuleTest, BringToFrontGoesAboveTheLayersTopDepth)
{
    RecordingNode* pA = MakeNode(0, 0, 1, 1);
    RecordingNode* pB = MakeNode(0, 0, 1, 1);
    // The search for the top depth starts at 0, so negative depths never lower it and a layer
    // without objects gives 0 as well.
    EXPECT_EQ(pModule->GetTopZ(0), 0.0); // all depths are negative
    pA->BringToFront();
    EXPECT_EQ(pA->GetZ(), 1.0);
    pB->BringToFront();
    // One above the current top, which is pA at 1 by now. The first call gave 0 + 1 = 1 in the
    // same way.
    EXPECT_EQ(pB->GetZ(), 2.0);
    EXPECT_EQ(pModule->GetTopZ(5), 0.0);
}

TEST_F(ObjectModuleTest, LockCoreTakesTheFrameLock)
{
    RecordingNode* pNode = MakeNode(0, 0, 1, 1);
    pNode->LockCore();
    EXPECT_TRUE(core.IsLocked());
    pNode->UnlockCore();
    EXPECT_FALSE(core.IsLocked());
    {
        // The guard gives the lock back at the end of this block, so no UnlockCore call is needed.
        const FrameLockGuard lock = pNode->LockCoreScoped();
        EXPECT_TRUE(core.IsLocked());
    }
    EXPECT_FALSE(core.IsLocked());
    // A node outside any core has no lock to take.
    EngineNode loose;
    const FrameLockGuard none = loose.LockCoreScoped();
    EXPECT_FALSE(core.IsLocked());
}

} // namespace
} // namespace engine::test
