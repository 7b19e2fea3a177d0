/*
 * Drives the game core one frame at a time with a clock the test sets by hand and modules that
 * write down each call they get. A test loads modules, posts or sends events, runs a frame at a
 * chosen time and compares the journal lines with the expected order. Posted events wait for a
 * frame, while sent ones are handled before the call returns. The journal is shared by the modules
 * of a test and emptied by Take, so each comparison covers what happened since the last one.
 */
#include "engine/core/GameCore.h"

#include "engine/core/EngineLog.h"
#include "engine/core/ModuleCommands.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/QuarvelReturn.h"
#include "host/Files.h"
#include "host/MessageBox.h"
#include "host/Paths.h"
#include "tests/support/ScratchFolder.h"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace engine;

// Reads the time through a reference, so the test can move the clock after the core has taken
// ownership of the timer. The variable must outlive the core.
class ManualTimer : public EngineTimer
{
public:
    explicit ManualTimer(i64& nNow) : m_nNow(nNow) {}
    i64 GetTime() override { return m_nNow; }

private:
    i64& m_nNow;
};

struct Journal
{
    std::vector<std::string> lines;
    void Add(std::string line) { lines.push_back(std::move(line)); }
};

// Records its calls under its name. The public fields let a test choose the results of Load and
// OnEvent, set the queue limit, and hook code into Update and Unload.
class TestModule : public EngineModule
{
public:
    TestModule(u32 nId, const char* pName, Journal& journal) : m_nId(nId), m_pName(pName), m_journal(journal)
    {
    }
    // Being recorded here lets a test tell unloading from destruction, which can happen at
    // different times. The journal must therefore outlive the module.
    ~TestModule() override { m_journal.Add(std::string("destroy ") + m_pName); }

    int Load() override
    {
        m_journal.Add(std::string("load ") + m_pName);
        return m_nLoadResult;
    }
    int Unload() override
    {
        m_journal.Add(std::string("unload ") + m_pName);
        if (m_onUnload)
            m_onUnload(*this);
        return 1;
    }
    int Update() override
    {
        m_journal.Add(std::string("update ") + m_pName);
        // Queued events are handled before the hook runs, so their lines come right after the
        // update line, and a hook that throws does not hold them back.
        if (m_bDispatch)
            DispatchEvents();
        if (m_onUpdate)
            m_onUpdate(*this);
        return 1;
    }
    u32 GetModuleID() const override { return m_nId; }
    const char* GetModuleName() const override { return m_pName; }
    // Writes the code and p1 in decimal, as in "O event 1:10" for code 1 with p1 10; p2 is left
    // out of the journal.
    int OnEvent(u32 nCode, std::uintptr_t p1, std::uintptr_t) override
    {
        m_journal.Add(std::string(m_pName) + " event " + std::to_string(nCode) + ":" + std::to_string(p1));
        return m_nEventResult;
    }
    u32 GetEventQueueLimit() const override { return m_nQueueLimit; }

    int m_nLoadResult = 1;
    // SendEvent answers true for this value; a test sets another one to get false.
    int m_nEventResult = QUARVEL_RETURN_OK;
    bool m_bDispatch = true;
    u32 m_nQueueLimit = DEFAULT_EVENT_QUEUE_LIMIT;
    std::function<void(TestModule&)> m_onUpdate;
    std::function<void(TestModule&)> m_onUnload;

private:
    u32 m_nId;
    const char* m_pName;
    Journal& m_journal;
};

// Global because the release callback is a plain function and cannot capture the fixture. SetUp
// sets it back to zero, or counts would carry over between tests.
int g_nReleased = 0;
// Frees nothing itself: the tests that use it put plain numbers in p1, so counting the calls is
// enough.
void CountRelease(const ModuleEvent&)
{
    ++g_nReleased;
}

class GameCoreTest : public ::testing::Test
{
protected:
    // Remembers the program folder and the presenter before replacing them, as both are shared by
    // the whole process. Boxes are answered with Ok at once, so a fault report cannot block the
    // test.
    void SetUp() override
    {
        m_saved = host::GetProgramFolder();
        host::SetProgramFolder(m_folder.GetPath());
        m_previousPresenter = host::SetMessageBoxPresenter(
            [this](const host::MessageBoxRequest& box)
            {
                m_boxes.push_back(box.text);
                return host::MessageBoxAnswer::Ok;
            });
        g_nReleased = 0;
    }
    void TearDown() override
    {
        // The core goes first: destroying it unloads modules and releases events, which should
        // still happen under the test's own folder and presenter.
        m_core.reset();
        host::SetMessageBoxPresenter(m_previousPresenter);
        host::SetProgramFolder(m_saved);
    }

    // Gives the module to the core and returns a plain pointer to it, valid until the core
    // destroys the module. The journal must be empty before the call, since the load line has to
    // be the only one; that line is taken out here.
    TestModule* Load(u32 nId, const char* pName, ModuleStart start = ModuleStart::Active,
                     ModuleGuard guard = ModuleGuard::Guarded)
    {
        auto pModule = std::make_unique<TestModule>(nId, pName, m_journal);
        TestModule* pRaw = pModule.get();
        EXPECT_EQ(m_core->LoadModule(std::move(pModule), start, guard), QUARVEL_RETURN_OK);
        EXPECT_EQ(Take(), std::vector<std::string>{std::string("load ") + pName});
        return pRaw;
    }

    void FrameAt(i64 nTime)
    {
        m_nNow = nTime;
        m_core->RunFrame();
    }

    std::string ReadDailyLog() const
    {
        std::vector<u8> bytes;
        static_cast<void>(host::ReadWholeFile(GetDailyLogName(host::GetLocalTime()), bytes));
        return std::string(bytes.begin(), bytes.end());
    }

    std::vector<std::string> Take()
    {
        std::vector<std::string> lines = std::move(m_journal.lines);
        // A moved-from vector has no promised content, so it is emptied before more lines are
        // added.
        m_journal.lines.clear();
        return lines;
    }

    ScratchFolder m_folder;
    std::string m_saved;
    host::MessageBoxPresenter m_previousPresenter;
    std::vector<std::string> m_boxes;
    Journal m_journal;
    i64 m_nNow = 0;
    // Declared last so that it is built after the clock and the journal and destroyed before them;
    // the timer and the modules hold references to those.
    std::unique_ptr<GameCore> m_core = std::make_unique<GameCore>(std::make_unique<ManualTimer>(m_nNow));
};

using Lines = std::vector<std::string>;

// The time passed must exceed the interval, not just reach it. From 0, time 10 is too early and 15
// updates; from 15, time 25 is again exactly 10 later and waits, and 30 updates.
TEST_F(GameCoreTest, UpdateRunsOnlyWhenMoreThanTheIntervalHasPassed)
{
    TestModule* pModule = Load(MODULE_ID_RESOURCE, "R");
    struct Step
    {
        i64 nTime;
        bool bUpdates;
    };
    const Step steps[] = {{5, false},  {10, false}, {15, true}, {20, false},
                          {25, false}, {30, true},  {35, false}};
    for (const Step& step : steps)
    {
        FrameAt(step.nTime);
        EXPECT_EQ(Take().size(), step.bUpdates ? 1u : 0u) << step.nTime;
    }
    EXPECT_EQ(pModule->GetLastTickTime(), 30u);
    // The new interval counts from the last tick at 30, so 130 is exactly 100 later and still too
    // early, while 131 is enough.
    pModule->SetTickInterval(100);
    FrameAt(130);
    EXPECT_TRUE(Take().empty());
    FrameAt(131);
    EXPECT_EQ(Take(), Lines{"update R"});
}

// The difference is taken in 32 bits: from 0xFFFFFFF0 to a clock reading of 4 it comes to 20,
// which is more than the interval. A plain comparison of the two readings would see time running
// backwards.
TEST_F(GameCoreTest, IntervalsAreMeasuredAcrossTheWrapOfTheClock)
{
    Load(MODULE_ID_RESOURCE, "R");
    FrameAt(0xFFFFFFF0LL);
    EXPECT_EQ(Take(), Lines{"update R"});
    FrameAt(0xFFFFFFF8LL);
    EXPECT_TRUE(Take().empty());
    FrameAt(0x100000004LL); // the clock's low 32 bits read 4
    EXPECT_EQ(Take(), Lines{"update R"});
    EXPECT_EQ(m_core->GetTime(), 4u);
}

TEST_F(GameCoreTest, ModulesTickInLoadOrderAndUnloadInLoadOrder)
{
    Load(MODULE_ID_RESOURCE, "R");
    Load(MODULE_ID_OBJECT, "O");
    Load(MODULE_ID_PAINT, "P");
    FrameAt(11);
    EXPECT_EQ(Take(), (Lines{"update R", "update O", "update P"}));
    m_core->UnloadAllModules();
    // Each module is destroyed before the next one unloads, and the order is that of loading, not
    // its reverse.
    EXPECT_EQ(Take(), (Lines{"unload R", "destroy R", "unload O", "destroy O", "unload P", "destroy P"}));
    EXPECT_EQ(m_core->GetModuleCount(), 0u);
}

TEST_F(GameCoreTest, DuplicateAndFailingModulesAreRefusedLoggedAndDestroyed)
{
    Load(MODULE_ID_INPUT, "InputModule");
    Take();
    EXPECT_EQ(m_core->LoadModule(std::make_unique<TestModule>(MODULE_ID_INPUT, "Second", m_journal),
                                 ModuleStart::Active, ModuleGuard::Guarded),
              QUARVEL_RETURN_MODULE_CRASH);
    // No load line appears: the duplicate ID is refused before Load is called. The core owns the
    // module from the call on, so it also destroys what it refuses.
    EXPECT_EQ(Take(), Lines{"destroy Second"});
    EXPECT_NE(ReadDailyLog().find("      GameCore::LoadModule---->QUARVEL_RETURN_MODULE_CRASH\r\n"),
              std::string::npos);

    auto pFailing = std::make_unique<TestModule>(MODULE_ID_MUSIC, "MusicModule", m_journal);
    // A Load result of 0 counts as failure, and the log then gets a second line naming the module.
    pFailing->m_nLoadResult = 0;
    EXPECT_EQ(m_core->LoadModule(std::move(pFailing), ModuleStart::Active, ModuleGuard::Unguarded),
              QUARVEL_RETURN_MODULE_INITIAL_FAILD);
    EXPECT_EQ(Take(), (Lines{"load MusicModule", "destroy MusicModule"}));
    const std::string log = ReadDailyLog();
    EXPECT_NE(log.find("GameCore::LoadModule---->QUARVEL_RETURN_MODULE_INITIAL_FAILD\r\n"),
              std::string::npos);
    EXPECT_TRUE(log.ends_with("      ErrorModuleMusicModule\r\n"));
    EXPECT_EQ(m_core->FindModule(MODULE_ID_MUSIC), nullptr);

    EXPECT_EQ(m_core->UnloadModule(4711), QUARVEL_RETURN_MODULE_NOT_FOUND);
    EXPECT_EQ(m_core->GetModuleCount(), 1u);
}

TEST_F(GameCoreTest, AnAlreadyLoadedModuleIsNotLoadedAgain)
{
    auto pModule = std::make_unique<TestModule>(MODULE_ID_OBJECT, "O", m_journal);
    pModule->MarkLoaded();
    // Would make the loading fail if Load were called, so the OK below shows that the mark made
    // the core skip it.
    pModule->m_nLoadResult = 0;
    EXPECT_EQ(m_core->LoadModule(std::move(pModule), ModuleStart::Inactive, ModuleGuard::Unguarded),
              QUARVEL_RETURN_OK);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(m_core->FindModule(MODULE_ID_OBJECT)->IsActive());
    EXPECT_FALSE(m_core->FindModule(MODULE_ID_OBJECT)->IsGuarded());
}

TEST_F(GameCoreTest, ActivateAndDeactivateCommands)
{
    TestModule* pModule = Load(MODULE_ID_INPUT, "I", ModuleStart::Inactive);
    // The commands carry the address of the ID, not its value, so the variable must live until the
    // command is handled; for a posted one that is the end of the frame.
    u32 nId = MODULE_ID_INPUT;
    FrameAt(20);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(
        m_core->SendEvent(MODULE_ID_SYSTEM, MC_SYS_ACTIVATE_MODULE, reinterpret_cast<std::uintptr_t>(&nId)));
    FrameAt(40);
    EXPECT_EQ(Take(), Lines{"update I"});
    m_core->PostEvent(MODULE_ID_SYSTEM, MC_SYS_DEACTIVATE_MODULE, reinterpret_cast<std::uintptr_t>(&nId));
    FrameAt(60);
    EXPECT_EQ(Take(), Lines{"update I"}) << "a posted command takes effect at the end of the frame";
    EXPECT_FALSE(pModule->IsActive());
    FrameAt(80);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(m_core->SendEvent(MODULE_ID_SYSTEM, 424242, 77)) << "target 0 answers true whatever the code";
}

TEST_F(GameCoreTest, PostedEventsReachTheirModuleAtItsNextUpdateInPostingOrder)
{
    Load(MODULE_ID_RESOURCE, "R");
    TestModule* pObject = Load(MODULE_ID_OBJECT, "O");
    m_core->PostEvent(MODULE_ID_OBJECT, 1, 10);
    m_core->PostEvent(MODULE_ID_RESOURCE, 2, 20);
    // With two events already waiting, the third post answers 3.
    EXPECT_EQ(m_core->PostEvent(MODULE_ID_OBJECT, 3, 30), 3);
    // Too early for an update, yet the frame already moves the posted events into their modules'
    // queues. They are delivered at 11, when the modules tick and dispatch them.
    FrameAt(5);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(pObject->GetEventQueue().GetCount(), 2u);
    EXPECT_EQ(m_core->GetPostedCount(), 0u);
    FrameAt(11);
    EXPECT_EQ(Take(), (Lines{"update R", "R event 2:20", "update O", "O event 1:10", "O event 3:30"}));
    EXPECT_EQ(pObject->GetEventQueue().GetCount(), 0u);
}

TEST_F(GameCoreTest, EventPostedToAnEarlierModuleDuringTheFrameWaitsForTheNextFrame)
{
    Load(MODULE_ID_RESOURCE, "R");
    TestModule* pObject = Load(MODULE_ID_OBJECT, "O");
    // The resource module was loaded first and has already ticked when this post is made, so the
    // event stays with the core until the next frame.
    pObject->m_onUpdate = [](TestModule& self) { self.PostEvent(MODULE_ID_RESOURCE, 7, 1); };
    FrameAt(11);
    Take();
    EXPECT_EQ(m_core->GetPostedCount(), 1u) << "kept for a loaded module";
    FrameAt(22);
    EXPECT_EQ(Take(), (Lines{"update R", "R event 7:1", "update O"}));
}

TEST_F(GameCoreTest, PostedUnloadTakesEffectAfterEveryModuleTicked)
{
    Load(MODULE_ID_RESOURCE, "R");
    TestModule* pMusic = Load(MODULE_ID_MUSIC, "M");
    Load(MODULE_ID_INPUT, "I");
    // Static so that the hook can name it without a capture and its address is still good when the
    // posted command is handled.
    static u32 nMusic = MODULE_ID_MUSIC;
    pMusic->m_onUpdate = [](TestModule& self)
    { self.PostEvent(MODULE_ID_SYSTEM, MC_SYS_UNLOAD_MODULE, reinterpret_cast<std::uintptr_t>(&nMusic)); };
    Take();
    FrameAt(11);
    EXPECT_EQ(Take(), (Lines{"update R", "update M", "update I", "unload M", "destroy M"}));
    EXPECT_EQ(m_core->FindModule(MODULE_ID_MUSIC), nullptr);
}

TEST_F(GameCoreTest, ModuleUnloadingItselfDuringItsUpdateIsDestroyedAfterTheFrame)
{
    TestModule* pModule = Load(MODULE_ID_PAINT, "P");
    Load(MODULE_ID_INPUT, "I");
    static u32 nPaint = MODULE_ID_PAINT;
    pModule->m_onUpdate = [](TestModule& self)
    {
        EXPECT_TRUE(self.SendEvent(MODULE_ID_SYSTEM, MC_SYS_UNLOAD_MODULE,
                                   reinterpret_cast<std::uintptr_t>(&nPaint)));
        EXPECT_EQ(self.GetModuleID(), MODULE_ID_PAINT) << "still alive inside its own update";
    };
    Take();
    FrameAt(11);
    // A sent unload runs Unload at once, in the middle of the update, but the object is kept until
    // the frame is over. That is why the destroy line follows the update of the next module.
    EXPECT_EQ(Take(), (Lines{"update P", "unload P", "update I", "destroy P"}));
}

TEST_F(GameCoreTest, ModuleIsStillReachableWhileItUnloads)
{
    TestModule* pObject = Load(MODULE_ID_OBJECT, "O");
    Load(MODULE_ID_PAINT, "P");
    pObject->m_onUnload = [this](TestModule& self)
    {
        // What the module frees while it tears down still finds it and the others.
        EXPECT_EQ(m_core->FindModule(MODULE_ID_OBJECT), &self);
        EXPECT_TRUE(self.SendEvent(MODULE_ID_OBJECT, 7, 1));
        EXPECT_TRUE(self.SendEvent(MODULE_ID_PAINT, 8, 2));
        EXPECT_EQ(m_core->UnloadModule(MODULE_ID_OBJECT), QUARVEL_RETURN_OK) << "already on its way out";
        // Called from inside the unload of O, this unloads and destroys P and passes over O, which
        // is already unloading. O is destroyed last, after its own Unload has returned.
        m_core->UnloadAllModules();
    };
    EXPECT_EQ(m_core->UnloadModule(MODULE_ID_OBJECT), QUARVEL_RETURN_OK);
    EXPECT_EQ(Take(),
              (Lines{"unload O", "O event 7:1", "P event 8:2", "unload P", "destroy P", "destroy O"}));
    EXPECT_EQ(m_core->GetModuleCount(), 0u);
    EXPECT_EQ(m_core->UnloadModule(MODULE_ID_OBJECT), QUARVEL_RETURN_MODULE_NOT_FOUND);
}

TEST_F(GameCoreTest, PostedLoadCommandLoadsAGuardedInactiveModule)
{
    auto pModule = std::make_unique<TestModule>(MODULE_ID_MUSIC, "M", m_journal);
    // The event carries the module as a plain pointer, so ownership passes to the core with the
    // post.
    m_core->PostEvent(MODULE_ID_SYSTEM, MC_SYS_LOAD_MODULE,
                      reinterpret_cast<std::uintptr_t>(pModule.release()));
    FrameAt(1);
    EngineModule* pLoaded = m_core->FindModule(MODULE_ID_MUSIC);
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_TRUE(pLoaded->IsGuarded());
    EXPECT_FALSE(pLoaded->IsActive());

    // No frame runs after this post, so the command is never carried out and the core has to
    // destroy the module along with its waiting events.
    m_core->PostEvent(MODULE_ID_SYSTEM, MC_SYS_LOAD_MODULE,
                      reinterpret_cast<std::uintptr_t>(new TestModule(MODULE_ID_INPUT, "Never", m_journal)));
    Take();
    m_core.reset();
    EXPECT_EQ(Take(), (Lines{"unload M", "destroy M", "destroy Never"}))
        << "a module never loaded is not leaked";
}

TEST_F(GameCoreTest, QueueOfAnInactiveModuleKeepsUpToItsLimit)
{
    TestModule* pInput = Load(MODULE_ID_INPUT, "I", ModuleStart::Inactive);
    pInput->m_nQueueLimit = 1024;
    for (int i = 0; i < 1024; ++i)
        m_core->PostEvent(MODULE_ID_INPUT, 5, static_cast<std::uintptr_t>(i), 0, CountRelease);
    FrameAt(5);
    // A second frame is run because an overflow is reported one frame after the queue was filled,
    // as the next test shows. Here 1024 events sit exactly at the limit and stay.
    FrameAt(6);
    u32 nId = MODULE_ID_INPUT;
    m_core->SendEvent(MODULE_ID_SYSTEM, MC_SYS_ACTIVATE_MODULE, reinterpret_cast<std::uintptr_t>(&nId));
    FrameAt(20);
    const Lines lines = Take();
    // One update line and 1024 event lines.
    ASSERT_EQ(lines.size(), 1025u);
    EXPECT_EQ(lines[1], "I event 5:0");
    EXPECT_EQ(lines[1024], "I event 5:1023");
    EXPECT_EQ(g_nReleased, 0) << "delivered blocks belong to the receiver";
}

TEST_F(GameCoreTest, OverflowingQueueIsEmptiedReportedAndItsBlocksFreed)
{
    TestModule* pListener = Load(MODULE_ID_ERROR, "E", ModuleStart::Inactive);
    TestModule* pInput = Load(MODULE_ID_INPUT, "I", ModuleStart::Inactive);
    pInput->m_nQueueLimit = 1024;
    // One event more than the limit of 1024. The first frame fills the queue and the second finds
    // it too long and empties it, so all 1025 events are released, not just the one too many.
    for (int i = 0; i < 1025; ++i)
        m_core->PostEvent(MODULE_ID_INPUT, 5, 0, 0, CountRelease);
    FrameAt(5);
    EXPECT_TRUE(Take().empty());
    FrameAt(6);
    // The listener is inactive and does not tick, so this line shows that the report reaches it by
    // a direct call.
    EXPECT_EQ(Take(), Lines{"E event 1005:1005"});
    EXPECT_EQ(g_nReleased, 1025);
    EXPECT_EQ(pInput->GetEventQueue().GetCount(), 0u);
    static_cast<void>(pListener);
}

TEST_F(GameCoreTest, EventsForAbsentModulesAreDroppedWithTheirBlocks)
{
    Load(MODULE_ID_RESOURCE, "R");
    m_core->PostEvent(MODULE_ID_ERROR, MC_ERR_MODULE_CRASH, MakeHeapText("资源包x加载失败!"), 0,
                      ReleaseHeapTextP1);
    m_core->PostEvent(MODULE_ID_MUSIC, 1, 0, 0, CountRelease);
    m_core->PostEvent(MODULE_ID_RESOURCE, 2, 0, 0, CountRelease);
    FrameAt(1);
    EXPECT_EQ(m_core->GetPostedCount(), 0u);
    // The event for the absent music module was released. The one for the resource module sits in
    // its queue, since time 1 is too early for an update.
    EXPECT_EQ(g_nReleased, 1);
    m_core->PostEvent(MODULE_ID_MUSIC, 1, 0, 0, CountRelease);
    m_core.reset();
    // The two added releases are the music event still posted and the resource event still queued.
    EXPECT_EQ(g_nReleased, 3) << "the core's destruction drops what is still posted or queued";
}

TEST_F(GameCoreTest, FaultingGuardedModuleIsSwitchedOffAndTheFrameGoesOn)
{
    Load(MODULE_ID_RESOURCE, "R");
    TestModule* pInput = Load(MODULE_ID_INPUT, "InputModule");
    Load(MODULE_ID_MUSIC, "M");
    // The exception must not leave RunFrame: the guard catches it, switches this module off and
    // lets the one after it tick.
    pInput->m_onUpdate = [](TestModule&) { throw std::runtime_error("bad"); };
    Take();
    FrameAt(11);
    EXPECT_EQ(Take(), (Lines{"update R", "update InputModule", "update M"}));
    EXPECT_FALSE(pInput->IsActive());
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], "模块:<InputModule>因故障关闭!");
    EXPECT_TRUE(ReadDailyLog().ends_with("      模块:<InputModule>因故障关闭!\r\n"));
    FrameAt(22);
    EXPECT_EQ(Take(), (Lines{"update R", "update M"}));
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_FALSE(m_core->IsLocked());

    EXPECT_FALSE(m_core->SendEvent(MODULE_ID_INPUT, 1, 0))
        << "a faulted module is not called outside the guard";
    EXPECT_TRUE(Take().empty());
    u32 nId = MODULE_ID_INPUT;
    // Activating the module again is what lets it receive sent events after the fault.
    m_core->SendEvent(MODULE_ID_SYSTEM, MC_SYS_ACTIVATE_MODULE, reinterpret_cast<std::uintptr_t>(&nId));
    pInput->m_onUpdate = nullptr;
    EXPECT_TRUE(m_core->SendEvent(MODULE_ID_INPUT, 1, 0));
    EXPECT_EQ(Take(), Lines{"InputModule event 1:0"});
}

TEST_F(GameCoreTest, ErrorListenerTakesOverTheFaultReport)
{
    Load(MODULE_ID_ERROR, "E", ModuleStart::Inactive);
    TestModule* pPaint = Load(MODULE_ID_PAINT, "P");
    // Throws an int to show that the guard also catches what does not derive from std::exception.
    pPaint->m_onUpdate = [](TestModule&) { throw 5; };
    Take();
    FrameAt(11);
    const Lines lines = Take();
    ASSERT_EQ(lines.size(), 2u);
    // Compares just the start of the line, as the value of p1 after the colon is not fixed by this
    // test.
    EXPECT_TRUE(lines[1].starts_with("E event 1002:")) << lines[1];
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(GameCoreTest, UnguardedFaultLeavesTheFrameButReleasesTheLock)
{
    TestModule* pObject = Load(MODULE_ID_OBJECT, "O", ModuleStart::Active, ModuleGuard::Unguarded);
    pObject->m_onUpdate = [](TestModule&) { throw std::runtime_error("unguarded"); };
    m_nNow = 11;
    EXPECT_THROW(m_core->RunFrame(), std::runtime_error);
    EXPECT_FALSE(m_core->IsLocked());
    // Unlike a guarded module, one without the guard is not switched off; the caller of RunFrame
    // gets the exception instead.
    EXPECT_TRUE(pObject->IsActive());
}

TEST_F(GameCoreTest, SendEventAnswersWhetherTheModuleHandledIt)
{
    TestModule* pModule = Load(MODULE_ID_OBJECT, "O");
    EXPECT_TRUE(m_core->SendEvent(MODULE_ID_OBJECT, 9, 1));
    pModule->m_nEventResult = 1;
    EXPECT_FALSE(m_core->SendEvent(MODULE_ID_OBJECT, 9, 2));
    // A module that is not loaded gives false as well, and no line for code 9 with p1 3 reaches
    // the journal.
    EXPECT_FALSE(m_core->SendEvent(MODULE_ID_MUSIC, 9, 3));
    EXPECT_EQ(Take(), (Lines{"O event 9:1", "O event 9:2"}));
}

TEST_F(GameCoreTest, InitSetsDefaultPropertiesAndStartsTheRunLog)
{
    EXPECT_EQ(m_core->GetIntProperty(17), -1);
    // Stands in for a window: the test compares just the address.
    int nWindow = 0;
    m_core->Init(&nWindow);
    EXPECT_EQ(m_core->GetWindow(), &nWindow);
    // After Init, a number property without a default still reads -1, and a text property without
    // one reads null.
    EXPECT_EQ(m_core->GetIntProperty(99), -1);
    EXPECT_EQ(m_core->GetIntProperty(17), 19840388);
    EXPECT_EQ(m_core->GetIntProperty(5), 14);
    EXPECT_EQ(m_core->GetIntProperty(11), 0xFF0080);
    EXPECT_EQ(m_core->GetIntProperty(18), -1);
    m_core->SetIntProperty(17, 5);
    EXPECT_EQ(m_core->GetIntProperty(17), 5);
    EXPECT_STREQ(m_core->GetStringProperty(22), "ScrollBar_VertBack");
    EXPECT_STREQ(m_core->GetStringProperty(31), "ScrollBar_HorzRightBtn");
    EXPECT_EQ(m_core->GetStringProperty(21), nullptr);
    m_core->SetStringProperty(22, "Other");
    EXPECT_STREQ(m_core->GetStringProperty(22), "Other");

    std::vector<u8> bytes;
    ASSERT_TRUE(host::ReadWholeFile("GameRun.log", bytes));
    const std::string log(bytes.begin(), bytes.end());
    EXPECT_NE(log.find("     GameCore Start\r\n"), std::string::npos);
    EXPECT_NE(log.find("     QuarvelVesion:1.000000\r\n"), std::string::npos);
    // The engine's build date and time as the compiler wrote them ("Dec 17 2026", "00:37:52"); not
    // compared with this file's, which may have been compiled on another day.
    EXPECT_TRUE(std::regex_search(
        log,
        std::regex(
            "     QuarvelLastBulid:<[A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4}>,<[0-9]{2}:[0-9]{2}:[0-9]{2}>\r\n")));
}

TEST_F(GameCoreTest, FrameLockIsHeldUntilTheOutermostUnlock)
{
    m_core->Lock();
    m_core->Lock();
    m_core->Unlock();
    EXPECT_TRUE(m_core->IsLocked());
    // Whenever the other thread gets the lock, this one must have let it go first.
    std::atomic<bool> bStarted{false};
    // Set just before the last unlock. If the other thread got the lock while this one still held
    // it, it would read false here and the test would fail.
    std::atomic<bool> bReleased{false};
    std::atomic<bool> bGotItReleased{false};
    std::thread other(
        [&]
        {
            bStarted = true;
            m_core->Lock();
            bGotItReleased = bReleased.load();
            m_core->Unlock();
        });
    // Waits until the other thread is running, so that its attempt to lock can overlap the hold.
    while (!bStarted)
        std::this_thread::yield();
    bReleased = true;
    m_core->Unlock();
    other.join();
    EXPECT_TRUE(bGotItReleased);
    EXPECT_FALSE(m_core->IsLocked());
    m_core->Unlock(); // an unbalanced unlock is ignored
    EXPECT_FALSE(m_core->IsLocked());
}

TEST_F(GameCoreTest, FrameLockGuardUnlocksOnEveryWayOut)
{
    // Leaves the scope of the guard either by an early return or by an exception; the lock has to
    // be free after both.
    const auto handler = [this](bool bReturnEarly)
    {
        const FrameLockGuard lock(m_core.get());
        EXPECT_TRUE(m_core->IsLocked());
        if (bReturnEarly)
            return 1;
        throw std::runtime_error("fault in a handler");
    };
    EXPECT_EQ(handler(true), 1);
    EXPECT_FALSE(m_core->IsLocked());
    EXPECT_THROW(handler(false), std::runtime_error);
    EXPECT_FALSE(m_core->IsLocked());
    {
        // Inside a held lock the guard nests and leaves the outer hold alone.
        const FrameLockGuard outer(m_core.get());
        {
            const FrameLockGuard inner(m_core.get());
        }
        // The inner guard is gone by now and has undone its own lock alone.
        EXPECT_TRUE(m_core->IsLocked());
    }
    EXPECT_FALSE(m_core->IsLocked());
}

TEST(EngineTimerTest, RunsForwardFromZero)
{
    EngineTimer timer;
    const i64 nFirst = timer.GetTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    const i64 nSecond = timer.GetTime();
    EXPECT_GE(nFirst, 0);
    // The sleep lasts at least 15 milliseconds; asking for 10 leaves room for a coarse clock.
    EXPECT_GE(nSecond - nFirst, 10);
    GameCore core;
    EXPECT_LT(core.GetTime(), 1000u);
}

TEST(EventQueueTest, DoublesBeforeItFillsAndKeepsOrder)
{
    EventQueue queue;
    for (u32 i = 0; i < 15; ++i)
        queue.Push({{1, i, 0, 0}, nullptr});
    // Fifteen events still fit the capacity of 16. The sixteenth push doubles it to 32 although
    // one place was free, so the queue is not completely full after a push.
    EXPECT_EQ(queue.GetCapacity(), 16u);
    queue.Push({{1, 15, 0, 0}, nullptr});
    EXPECT_EQ(queue.GetCapacity(), 32u);
    EXPECT_EQ(queue.GetCount(), 16u);
    PendingEvent pending;
    for (u32 i = 0; i < 16; ++i)
    {
        ASSERT_TRUE(queue.Pop(pending));
        EXPECT_EQ(pending.event.nCode, i);
    }
    // Popping an empty queue answers false, and clearing an empty one is allowed.
    EXPECT_FALSE(queue.Pop(pending));
    queue.Clear();
    EXPECT_EQ(queue.GetCount(), 0u);
}

TEST(EngineEventTest, MakeEngineEventCarriesPointersWhole)
{
    int nValue = 0;
    const EngineEvent event = MakeEngineEvent(7, 80000001, reinterpret_cast<std::uintptr_t>(&nValue), 3);
    EXPECT_EQ(event.nTarget, 7u);
    EXPECT_EQ(event.nCode, 80000001u);
    // The address must survive the trip through p1 unchanged; a field narrower than a pointer
    // would cut it.
    EXPECT_EQ(reinterpret_cast<int*>(event.p1), &nValue);
    EXPECT_EQ(event.p2, 3u);
}

} // namespace
