/*
 * Gives each thread a message queue with timers and routes posted and sent messages to handlers by
 * numeric handle. One registry mutex guards the receivers and the contents of the queues;
 * handlers, timer procedures and release callbacks run with it unlocked, because they may call
 * back in here. A post only appends an entry, while a send runs the handler directly on its own
 * thread, or queues an entry and blocks until the owner marks it done. The owner must keep pumping
 * for its entries and timers to run.
 */
#include "host/Messages.h"

#include "host/BlockedWait.h"
#include "host/Clock.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace host
{

namespace
{

// A message sent from another thread: the sender waits on it until the owner has run it.
struct SentMessage
{
    Message message;
    std::intptr_t result = 0;
    bool done = false;
    // Set together with done when the receiver goes first; the send then reports failure instead
    // of a result.
    bool abandoned = false;
};

struct QueueEntry
{
    Message message;
    std::shared_ptr<SentMessage> sent; // null for posted messages
    MessageRelease release = nullptr;  // of a posted message
};

struct Timer
{
    MessageHandle handle = 0;
    u32 id = 0;
    u32 elapse = 0;
    // Absolute tick count of the next firing, to be compared through IsDue because the counter
    // wraps.
    u32 due = 0;
    TimerProc proc = nullptr;
};

struct ThreadQueue
{
    std::deque<QueueEntry> entries;
    // Kept apart from entries because no handler exists to run these; PumpMessages leaves them
    // alone.
    std::deque<QueueEntry> threadMessages; // for GetThreadMessage
    std::vector<Timer> timers;
    std::condition_variable wake;
    MessageHandle threadHandle = 0;
    bool quit = false;
    int quitCode = 0;
};

struct Receiver
{
    std::shared_ptr<MessageHandler> handler; // null for a thread's own handle
    std::shared_ptr<ThreadQueue> queue;
    std::thread::id owner;
};

struct Registry
{
    std::mutex lock;
    // Shared by all waiting senders, hence notify_all; each sender checks the done flag of its own
    // message.
    std::condition_variable sentDone;
    std::map<MessageHandle, Receiver> receivers;
    // Numbers receivers and threads from one range. In a fresh registry, a thread that starts with
    // CreateMessageHandle gets 0x100 for the receiver and 0x101 for its own handle.
    MessageHandle nextHandle = 0x100;
    EventSource eventSource;
    std::thread::id eventSourceThread; // the window system's calls stay on this thread
    EventSource loopWork;
    std::thread::id loopWorkThread;
};

Registry& GetRegistry()
{
    static Registry registry;
    return registry;
}

// Frees the blocks of posted messages that no receiver took; the registry lock is not held.
void ReleaseDropped(const std::vector<QueueEntry>& dropped)
{
    for (const QueueEntry& entry : dropped)
    {
        if (entry.release != nullptr)
            entry.release(entry.message);
    }
}

// Wakes the sender of a message that will never run. With the registry lock held.
void AbandonSent(const QueueEntry& entry)
{
    if (!entry.sent)
        return;
    // The waiting sender tests only done, so setting abandoned alone would leave it blocked. The
    // caller notifies sentDone once the queue is dealt with.
    entry.sent->done = true;
    entry.sent->abandoned = true;
}

// Ends a finished thread's queue: its handles and timers go, so later posts to them fail, and
// every message still queued is released.
void EndThreadQueue(const std::shared_ptr<ThreadQueue>& pQueue)
{
    Registry& reg = GetRegistry();
    std::vector<QueueEntry> dropped;
    {
        std::lock_guard guard(reg.lock);
        // Removing the receivers under the same lock that empties the queue leaves no gap in which
        // a post could land in a queue nobody reads any more.
        std::erase_if(reg.receivers, [&pQueue](const auto& item) { return item.second.queue == pQueue; });
        for (std::deque<QueueEntry>* pEntries : {&pQueue->entries, &pQueue->threadMessages})
        {
            for (QueueEntry& entry : *pEntries)
            {
                AbandonSent(entry);
                dropped.push_back(std::move(entry));
            }
            pEntries->clear();
        }
        pQueue->timers.clear();
        reg.sentDone.notify_all();
    }
    ReleaseDropped(dropped);
}

// The calling thread's queue, held for as long as the thread runs.
class ThreadQueueHolder
{
public:
    ThreadQueueHolder() = default;
    // Runs at thread exit. On the main thread, thread-local objects are destroyed before static
    // ones, so the registry still exists here.
    ~ThreadQueueHolder()
    {
        if (m_pQueue)
            EndThreadQueue(m_pQueue);
    }
    ThreadQueueHolder(const ThreadQueueHolder&) = delete;
    ThreadQueueHolder& operator=(const ThreadQueueHolder&) = delete;

    std::shared_ptr<ThreadQueue> m_pQueue;
};

// Both with the registry lock held.
std::shared_ptr<ThreadQueue> QueueOfThisThread(Registry& reg)
{
    // A thread-local queue cannot pass to a later thread that happens to get the same id.
    thread_local ThreadQueueHolder t_holder;
    if (!t_holder.m_pQueue)
    {
        auto pQueue = std::make_shared<ThreadQueue>();
        pQueue->threadHandle = reg.nextHandle++;
        // The null handler marks a thread's own handle: sends to it fail and DestroyMessageHandle
        // ignores it, so it stays valid until the thread ends.
        reg.receivers[pQueue->threadHandle] = {nullptr, pQueue, std::this_thread::get_id()};
        t_holder.m_pQueue = std::move(pQueue);
    }
    return t_holder.m_pQueue;
}

Receiver* FindReceiver(Registry& reg, MessageHandle handle)
{
    const auto it = reg.receivers.find(handle);
    return it == reg.receivers.end() ? nullptr : &it->second;
}

[[nodiscard]] bool IsDue(u32 nNow, u32 nDue)
{
    // The signed difference survives the wrap of the 32-bit counter: now 5 and due 0xFFFFFFF0 give
    // 21, so due; now 0xFFFFFFF0 and due 5 give -21, so not yet. This holds while the two lie less
    // than 2^31 ms apart, which also bounds a timer's period.
    return static_cast<i32>(nNow - nDue) >= 0;
}

std::intptr_t CallHandler(const std::shared_ptr<MessageHandler>& pHandler, const Message& message)
{
    // The pointer is null for a thread's own handle or a vanished receiver; the function behind it
    // is empty when the handle was created with an empty handler.
    if (!pHandler || !*pHandler)
        return 0;
    return (*pHandler)(message.message, message.wParam, message.lParam);
}

// Runs one queue entry on the owner thread; the lock is not held. A posted message whose
// receiver went after the round took it is released instead.
void RunEntry(Registry& reg, QueueEntry& entry)
{
    // This copy keeps the function alive while it runs, even if the handler destroys its own
    // handle.
    std::shared_ptr<MessageHandler> pHandler;
    {
        std::lock_guard guard(reg.lock);
        if (Receiver* pReceiver = FindReceiver(reg, entry.message.target))
            pHandler = pReceiver->handler;
    }
    // A sent entry goes on even without a handler, so that its sender is woken, with the answer 0.
    if (!entry.sent && (!pHandler || !*pHandler))
    {
        ReleaseDropped({entry});
        return;
    }
    const std::intptr_t nResult = CallHandler(pHandler, entry.message);
    if (entry.sent)
    {
        std::lock_guard guard(reg.lock);
        entry.sent->result = nResult;
        entry.sent->done = true;
        reg.sentDone.notify_all();
    }
}

void FireDueTimers(Registry& reg, ThreadQueue& queue)
{
    const u32 nNow = GetTickCount32();
    std::vector<Timer> due;
    {
        std::lock_guard guard(reg.lock);
        for (Timer& timer : queue.timers)
        {
            if (!IsDue(nNow, timer.due))
                continue;
            // Counts from now rather than from the missed due time, so a late loop fires once
            // instead of catching up: period 100, due at 1000, round at 1250 gives one call and
            // the next due time 1350.
            timer.due = nNow + timer.elapse;
            // Timers are collected as copies because a handler may call SetTimer or KillTimer,
            // which changes the vector being walked.
            due.push_back(timer);
        }
    }
    for (const Timer& timer : due)
    {
        // Without a procedure the handler runs directly in this round, since the timer's handle
        // belongs to this thread; WM_TIMER does not pass through the queue. A timer on a thread's
        // own handle needs a procedure, as a send to that handle fails.
        if (timer.proc != nullptr)
            timer.proc(timer.handle, timer.id);
        else
            SendMessage(timer.handle, WM_TIMER, timer.id, 0);
    }
}

// Runs the entries queued when the round began, so that a handler that posts again does
// not keep the loop in one round for ever.
bool RunQueuedEntries(Registry& reg, ThreadQueue& queue)
{
    std::deque<QueueEntry> entries;
    {
        std::lock_guard guard(reg.lock);
        // With three entries queued, a fourth posted by the second waits for the next round. If a
        // handler pumps messages itself, the inner round sees only newer entries, which therefore
        // run before the rest of this batch.
        entries.swap(queue.entries);
    }
    for (QueueEntry& entry : entries)
        RunEntry(reg, entry);
    std::lock_guard guard(reg.lock);
    // Read after the batch, so a quit requested by a handler still lets the remaining entries of
    // the round run.
    return !queue.quit;
}

// The time until the earliest timer, capped at nIdleMs: with an idle time of 10, a timer 4 ms
// ahead gives 4, and an overdue one gives 0.
u32 NextTimerWait(Registry& reg, ThreadQueue& queue, u32 nIdleMs)
{
    std::lock_guard guard(reg.lock);
    const u32 nNow = GetTickCount32();
    u32 nWait = nIdleMs;
    for (const Timer& timer : queue.timers)
    {
        const u32 nLeft = IsDue(nNow, timer.due) ? 0 : timer.due - nNow;
        nWait = nLeft < nWait ? nLeft : nWait;
    }
    return nWait;
}

} // namespace

MessageHandle CreateMessageHandle(MessageHandler handler)
{
    Registry& reg = GetRegistry();
    std::lock_guard guard(reg.lock);
    const MessageHandle handle = reg.nextHandle++;
    reg.receivers[handle] = {std::make_shared<MessageHandler>(std::move(handler)), QueueOfThisThread(reg),
                             std::this_thread::get_id()};
    return handle;
}

void DestroyMessageHandle(MessageHandle handle)
{
    Registry& reg = GetRegistry();
    std::vector<QueueEntry> dropped;
    {
        std::lock_guard guard(reg.lock);
        Receiver* pReceiver = FindReceiver(reg, handle);
        if (pReceiver == nullptr || !pReceiver->handler)
            return;
        ThreadQueue& queue = *pReceiver->queue;
        std::erase_if(queue.timers, [handle](const Timer& timer) { return timer.handle == handle; });
        // Finds only entries still in the queue. Those that a running round has already taken are
        // settled by the fresh lookup in RunEntry.
        for (auto it = queue.entries.begin(); it != queue.entries.end();)
        {
            if (it->message.target != handle)
            {
                ++it;
                continue;
            }
            AbandonSent(*it);
            dropped.push_back(std::move(*it));
            it = queue.entries.erase(it);
        }
        reg.receivers.erase(handle);
        reg.sentDone.notify_all();
    }
    ReleaseDropped(dropped);
}

bool IsMessageHandle(MessageHandle handle)
{
    Registry& reg = GetRegistry();
    std::lock_guard guard(reg.lock);
    return FindReceiver(reg, handle) != nullptr;
}

bool IsOwnHandle(MessageHandle handle)
{
    Registry& reg = GetRegistry();
    std::lock_guard guard(reg.lock);
    const Receiver* pReceiver = FindReceiver(reg, handle);
    return pReceiver != nullptr && pReceiver->owner == std::this_thread::get_id();
}

MessageHandle GetCurrentThreadHandle()
{
    Registry& reg = GetRegistry();
    std::lock_guard guard(reg.lock);
    return QueueOfThisThread(reg)->threadHandle;
}

bool GetThreadMessage(Message& out, u32 nWaitMs)
{
    Registry& reg = GetRegistry();
    std::unique_lock guard(reg.lock);
    const std::shared_ptr<ThreadQueue> pQueue = QueueOfThisThread(reg);
    // Both lists of a queue share this condition variable, so a post to one of the thread's
    // receivers also wakes this wait, and the predicate puts it back to sleep. A wait of 0 polls.
    pQueue->wake.wait_for(guard, std::chrono::milliseconds(nWaitMs),
                          [&pQueue] { return !pQueue->threadMessages.empty(); });
    if (pQueue->threadMessages.empty())
        return false;
    // The entry's release is discarded uncalled, because the blocks now belong to the caller.
    out = pQueue->threadMessages.front().message;
    pQueue->threadMessages.pop_front();
    return true;
}

bool PostMessage(MessageHandle handle, u32 message, std::uintptr_t wParam, std::intptr_t lParam,
                 MessageRelease release)
{
    Registry& reg = GetRegistry();
    std::lock_guard guard(reg.lock);
    Receiver* pReceiver = FindReceiver(reg, handle);
    if (pReceiver == nullptr)
        return false;
    ThreadQueue& queue = *pReceiver->queue;
    QueueEntry entry{{handle, message, wParam, lParam}, nullptr, release};
    // The thread's own handle shares the queue object with its receivers, but its messages go to
    // the list that GetThreadMessage reads.
    if (handle == queue.threadHandle)
        queue.threadMessages.push_back(std::move(entry));
    else
        queue.entries.push_back(std::move(entry));
    queue.wake.notify_all();
    return true;
}

std::intptr_t SendMessage(MessageHandle handle, u32 message, std::uintptr_t wParam, std::intptr_t lParam)
{
    std::intptr_t nResult = 0;
    // On failure the result keeps its initial 0, so a caller cannot tell a failed send from a
    // handler that answered 0.
    static_cast<void>(SendMessageTimeout(handle, message, wParam, lParam, WAIT_FOREVER, &nResult));
    return nResult;
}

bool SendMessageTimeout(MessageHandle handle, u32 message, std::uintptr_t wParam, std::intptr_t lParam,
                        u32 nTimeoutMs, std::intptr_t* pResult)
{
    Registry& reg = GetRegistry();
    std::unique_lock guard(reg.lock);
    Receiver* pReceiver = FindReceiver(reg, handle);
    if (pReceiver == nullptr || !pReceiver->handler)
        return false;
    const Message msg{handle, message, wParam, lParam};
    // A send on the owner's own thread must not be queued: the thread would wait for itself. It
    // overtakes messages already queued, and the time-out does not apply.
    if (pReceiver->owner == std::this_thread::get_id())
    {
        // Copied before unlocking, since pReceiver may dangle once another thread can change the
        // registry.
        const std::shared_ptr<MessageHandler> pHandler = pReceiver->handler;
        guard.unlock();
        const std::intptr_t nResult = CallHandler(pHandler, msg);
        if (pResult != nullptr)
            *pResult = nResult;
        return true;
    }
    // Shared with the queue entry, so it outlives a sender that gives up and the owner can still
    // store its result there.
    auto pSent = std::make_shared<SentMessage>();
    pSent->message = msg;
    // Joins the end of the same list as posted messages, so earlier posts to that thread run
    // first.
    pReceiver->queue->entries.push_back({msg, pSent, nullptr});
    pReceiver->queue->wake.notify_all();
    guard.unlock();
    const auto isDone = [&pSent] { return pSent->done; };
    // The callback waits one slice and tells whether the answer has come. It takes the lock
    // itself, which is why guard is released beforehand.
    const bool bDone = WaitDoingWork(nTimeoutMs,
                                     [&](u32 nSliceMs)
                                     {
                                         std::unique_lock sliceGuard(reg.lock);
                                         // WAIT_FOREVER means no deadline here and must not be
                                         // converted to a number of milliseconds.
                                         if (nSliceMs == WAIT_FOREVER)
                                         {
                                             reg.sentDone.wait(sliceGuard, isDone);
                                             return true;
                                         }
                                         return reg.sentDone.wait_for(
                                             sliceGuard, std::chrono::milliseconds(nSliceMs), isDone);
                                     });
    // Without an answer in time the owner still runs it later; the answer is no longer awaited.
    if (!bDone)
        return false;
    // The owner writes the result and the flags under the lock, so they are read under it too.
    guard.lock();
    if (pSent->abandoned)
        return false;
    if (pResult != nullptr)
        *pResult = pSent->result;
    return true;
}

u32 SetTimer(MessageHandle handle, u32 nId, u32 nElapseMs, TimerProc proc)
{
    Registry& reg = GetRegistry();
    std::lock_guard guard(reg.lock);
    Receiver* pReceiver = FindReceiver(reg, handle);
    // Id 0 is refused because 0 is the failure answer.
    if (pReceiver == nullptr || nId == 0)
        return 0;
    // A period of 0 would leave the timer due again at the very moment it is rearmed.
    const u32 nElapse = nElapseMs == 0 ? 1 : nElapseMs;
    std::vector<Timer>& timers = pReceiver->queue->timers;
    // Keeps at most one timer for each pair of handle and id; setting it again restarts the period
    // and replaces the procedure.
    std::erase_if(timers, [&](const Timer& timer) { return timer.handle == handle && timer.id == nId; });
    // The owner's loop is not woken for this. It notices the timer after its current sleep, which
    // lasts at most its idle time.
    timers.push_back({handle, nId, nElapse, GetTickCount32() + nElapse, proc});
    return nId;
}

bool KillTimer(MessageHandle handle, u32 nId)
{
    Registry& reg = GetRegistry();
    std::lock_guard guard(reg.lock);
    Receiver* pReceiver = FindReceiver(reg, handle);
    if (pReceiver == nullptr)
        return false;
    // True only if a timer was actually removed.
    return std::erase_if(pReceiver->queue->timers,
                         [&](const Timer& timer) { return timer.handle == handle && timer.id == nId; }) > 0;
}

EventSource SetEventSource(EventSource source)
{
    Registry& reg = GetRegistry();
    std::lock_guard guard(reg.lock);
    // The latest caller's thread becomes the one that runs the source, even when the source passed
    // is empty.
    reg.eventSourceThread = std::this_thread::get_id();
    return std::exchange(reg.eventSource, std::move(source));
}

EventSource SetLoopWork(EventSource work)
{
    Registry& reg = GetRegistry();
    std::lock_guard guard(reg.lock);
    reg.loopWorkThread = std::this_thread::get_id();
    return std::exchange(reg.loopWork, std::move(work));
}

bool PumpMessages()
{
    Registry& reg = GetRegistry();
    std::shared_ptr<ThreadQueue> pQueue;
    EventSource source;
    EventSource work;
    {
        std::lock_guard guard(reg.lock);
        pQueue = QueueOfThisThread(reg);
        // Until a source is set, the stored id is the default one, which equals no running
        // thread's id.
        if (reg.eventSourceThread == std::this_thread::get_id())
            source = reg.eventSource;
        if (reg.loopWorkThread == std::this_thread::get_id())
            work = reg.loopWork;
    }
    // Events and loop work come before timers and the queue, so what they post to this thread's
    // receivers is handled in the same round.
    if (source)
        source();
    if (work)
        work();
    FireDueTimers(reg, *pQueue);
    // A quit request is not cleared here, so a caller with its own loop keeps getting false until
    // RunMessageLoop resets it.
    return RunQueuedEntries(reg, *pQueue);
}

int RunMessageLoop(u32 nIdleMs)
{
    Registry& reg = GetRegistry();
    std::shared_ptr<ThreadQueue> pQueue;
    {
        std::lock_guard guard(reg.lock);
        pQueue = QueueOfThisThread(reg);
    }
    while (PumpMessages())
    {
        const u32 nWait = NextTimerWait(reg, *pQueue, nIdleMs);
        std::unique_lock guard(reg.lock);
        // The predicate is tested before sleeping, so an entry posted after the round took its
        // batch is not missed. Running out of time is normal: it starts the next round for timers
        // and window events.
        pQueue->wake.wait_for(guard, std::chrono::milliseconds(nWait),
                              [&] { return !pQueue->entries.empty(); });
    }
    std::lock_guard guard(reg.lock);
    // One request ends one loop. When loops are nested, the inner one consumes it and the outer
    // one goes on, and the thread can start another loop later.
    pQueue->quit = false;
    return pQueue->quitCode;
}

void PostQuitMessage(int nCode)
{
    Registry& reg = GetRegistry();
    std::lock_guard guard(reg.lock);
    const std::shared_ptr<ThreadQueue> pQueue = QueueOfThisThread(reg);
    // The request is a flag rather than a queued message, so it does not wait behind entries. It
    // applies to the calling thread only; a second request before the loop ends replaces the code.
    pQueue->quit = true;
    pQueue->quitCode = nCode;
    pQueue->wake.notify_all();
}

} // namespace host
