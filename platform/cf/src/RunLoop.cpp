// CFRunLoop and version-0 CFRunLoopSource, waiting on the process clock.
#include "CFObject.h"
#include "StringObject.h"

#include <CoreFoundation/CFRunLoop.h>
#include <Platform/Clock.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::cf {

namespace {

// One lock for every loop and source: they are few, and no callback runs under it.
std::mutex& Lock()
{
    // Allocated once and never deleted, so the lock outlives static destruction and can still be
    // taken by thread-exit releases and by the main loop, which is never destroyed.
    static auto* lock = new std::mutex;
    return *lock;
}

class RunLoopObject;

// Keeps a copy of the caller's context whose info is retained through the context's own retain
// callback for the object's life. signalled is set by CFRunLoopSourceSignal and cleared by the
// pass that performs the source; valid is cleared once, by CFRunLoopSourceInvalidate.
class SourceObject final : public CFObject
{
public:
    static constexpr CFTypeID kTypeID = kRunLoopSourceTypeID;

    SourceObject(CFIndex order, const CFRunLoopSourceContext& context)
        : CFObject(kTypeID), mOrder(order), mContext(context)
    {
        // info is replaced by what retain returns, so release later gets that pointer rather than
        // the caller's.
        if (mContext.retain && mContext.info) mContext.info = const_cast<void*>(mContext.retain(mContext.info));
    }
    ~SourceObject() override
    {
        if (mContext.release && mContext.info) mContext.release(mContext.info);
    }

    CFIndex order() const { return mOrder; }
    const CFRunLoopSourceContext& context() const { return mContext; }
    std::atomic<bool> signalled{false};
    std::atomic<bool> valid{true};

    // Two sources compare through the equal callback only when both carry the same callback and
    // the same order; for example, the same callback with orders 1 and 2 gives false. Otherwise
    // only identity counts.
    bool equal(const CFObject& other) const override
    {
        const auto& source = static_cast<const SourceObject&>(other);
        if (mContext.equal && mContext.equal == source.mContext.equal)
            return mOrder == source.mOrder && mContext.equal(mContext.info, source.mContext.info);
        return this == &other;
    }
    // With no hash callback, the default hash is used, which goes with the identity comparison
    // above.
    CFHashCode hash() const override { return mContext.hash ? mContext.hash(mContext.info) : CFObject::hash(); }
    std::u16string description() const override { return describeAs("CFRunLoopSource"); }

private:
    const CFIndex mOrder;
    CFRunLoopSourceContext mContext;
};

// Modes are compared by their text, so any CFString with this content names the same mode.
const std::u16string kDefaultModeName = u"kCFRunLoopDefaultMode";
const std::u16string kCommonModesName = u"kCFRunLoopCommonModes";

class RunLoopObject final : public CFObject
{
public:
    static constexpr CFTypeID kTypeID = kRunLoopTypeID;

    RunLoopObject() : CFObject(kTypeID) {}
    ~RunLoopObject() override { removeAll(); }

    // One per source and mode; each holds a reference taken when it was added and dropped in
    // remove.
    struct Entry
    {
        SourceObject* source;
        std::u16string mode;
    };

    // Under Lock().
    std::vector<Entry> entries;
    bool wakePending = false;
    std::atomic<bool> waiting{false};

    // An entry added under the common modes runs in a default-mode pass but in no other mode; for
    // example, a pass in "custom" skips it.
    bool runsIn(const Entry& entry, const std::u16string& mode) const
    {
        return entry.mode == mode || (entry.mode == kCommonModesName && mode == kDefaultModeName);
    }
    // The caller holds Lock(); a pending wake counts as work in every mode.
    bool hasWork(const std::u16string& mode) const
    {
        if (wakePending) return true;
        return std::any_of(entries.begin(), entries.end(),
                           [&](const Entry& entry) { return runsIn(entry, mode) && entry.source->signalled; });
    }
    // Removes the entries that match, calling each source's cancel routine; not under Lock().
    void remove(const std::function<bool(const Entry&)>& matches)
    {
        // Entries are gathered under the lock and their cancel routines run after it is released,
        // because std::mutex is not recursive and a cancel routine may call back into these
        // functions.
        std::vector<Entry> removed;
        {
            std::lock_guard guard(Lock());
            // stable_partition keeps the remaining entries in the order they were added.
            auto keep = std::stable_partition(entries.begin(), entries.end(),
                                              [&](const Entry& entry) { return !matches(entry); });
            removed.assign(keep, entries.end());
            entries.erase(keep, entries.end());
        }
        for (const Entry& entry : removed) {
            const CFRunLoopSourceContext& context = entry.source->context();
            if (context.cancel) {
                CFStringRef mode = StringObject::Create(entry.mode);
                context.cancel(context.info, ToRef<CFRunLoopRef>(this), mode);
                CFRelease(mode);
            }
            // Drops the reference taken in CFRunLoopAddSource, which may destroy the source.
            CFRelease(ToRef<CFRunLoopSourceRef>(entry.source));
        }
    }
    void removeAll()
    {
        remove([](const Entry&) { return true; });
    }

    // Performs the signalled sources of the mode, lowest order first; answers whether any ran.
    bool performPass(const std::u16string& mode)
    {
        // Invalidated sources are dropped, with their cancel routines run, before the ready ones
        // are gathered.
        remove([](const Entry& entry) { return !entry.source->valid; });
        std::vector<SourceObject*> ready;
        {
            std::lock_guard guard(Lock());
            // A source entered under both this mode and the common modes is taken once. It is
            // retained so that it survives a perform that removes or releases it.
            for (const Entry& entry : entries)
                if (runsIn(entry, mode) && entry.source->signalled &&
                    std::find(ready.begin(), ready.end(), entry.source) == ready.end()) {
                    entry.source->retain();
                    ready.push_back(entry.source);
                }
        }
        // The stable sort keeps equal orders in the order their entries were added.
        std::stable_sort(ready.begin(), ready.end(),
                         [](const SourceObject* a, const SourceObject* b) { return a->order() < b->order(); });
        bool performed = false;
        for (SourceObject* source : ready) {
            // The exchange clears the flag before perform runs, so a signal made during perform is
            // handled on a later pass. valid is checked again because an earlier perform in this
            // pass may have invalidated the source.
            if (source->valid && source->signalled.exchange(false) && source->context().perform) {
                source->context().perform(source->context().info);
                performed = true;
            }
            source->release();
        }
        return performed;
    }

    std::u16string description() const override { return describeAs("CFRunLoop"); }
};

// Set during static initialization, so the thread that runs this unit's static initializers counts
// as the main thread.
const std::thread::id gMainThread = std::this_thread::get_id();

RunLoopObject* MainLoop()
{
    // Created on the first call and never deleted.
    static auto* loop = [] {
        auto* object = new RunLoopObject;
        object->makeImmortal();
        return object;
    }();
    return loop;
}

// The loop of a thread other than the main one, released when the thread ends.
struct ThreadLoop
{
    RunLoopObject* loop = nullptr;
    // Drops the reference from new; callers that retained the loop keep it alive after the thread
    // ends.
    ~ThreadLoop()
    {
        if (loop) loop->release();
    }
};

// The main thread always gets MainLoop(). Any other thread gets its own loop, made on its first
// call.
RunLoopObject* CurrentLoop()
{
    if (std::this_thread::get_id() == gMainThread) return MainLoop();
    thread_local ThreadLoop holder;
    if (!holder.loop) holder.loop = new RunLoopObject;
    return holder.loop;
}

RunLoopObject* Loop(CFRunLoopRef rl) { return const_cast<RunLoopObject*>(As<RunLoopObject>(rl)); }
SourceObject* Source(CFRunLoopSourceRef source) { return const_cast<SourceObject*>(As<SourceObject>(source)); }

// Takes a pending flag under Lock().
bool Take(bool& flag)
{
    // Reads and clears under one lock, so a wake set between the read and the clear is not lost.
    std::lock_guard guard(Lock());
    bool was = flag;
    flag = false;
    return was;
}

}  // namespace

}  // namespace platform::cf

using namespace platform::cf;

const CFRunLoopMode kCFRunLoopDefaultMode = CFSTR("kCFRunLoopDefaultMode");
const CFRunLoopMode kCFRunLoopCommonModes = CFSTR("kCFRunLoopCommonModes");

CFTypeID CFRunLoopGetTypeID(void) { return kRunLoopTypeID; }
CFRunLoopRef CFRunLoopGetCurrent(void) { return ToRef<CFRunLoopRef>(CurrentLoop()); }
CFRunLoopRef CFRunLoopGetMain(void) { return ToRef<CFRunLoopRef>(MainLoop()); }

CFRunLoopRunResult CFRunLoopRunInMode(CFRunLoopMode mode, CFTimeInterval seconds, Boolean returnAfterSourceHandled)
{
    RunLoopObject* loop = CurrentLoop();
    const std::u16string modeName = TextOf(mode);
    // A seconds value of zero or less puts the deadline at now, so the loop makes one pass; with
    // no wake pending it returns kCFRunLoopRunTimedOut, or returns handled when
    // returnAfterSourceHandled is set and a source ran.
    double deadline = platform::clock::Now() + (seconds > 0 ? seconds : 0);
    bool handledAny = false;
    for (;;) {
        bool handled = loop->performPass(modeName);
        handledAny = handledAny || handled;
        if (handled && returnAfterSourceHandled) return kCFRunLoopRunHandledSource;
        // A wake ends the run; it reports handled when any earlier pass of this run performed a
        // source.
        if (Take(loop->wakePending)) return handledAny ? kCFRunLoopRunHandledSource : kCFRunLoopRunTimedOut;
        if (platform::clock::Now() >= deadline) return kCFRunLoopRunTimedOut;
        // Set only around the wait, so CFRunLoopIsWaiting reports true just while this thread is
        // blocked.
        loop->waiting = true;
        // The predicate takes Lock() because hasWork reads entries and wakePending, which other
        // threads change under it.
        platform::clock::WaitUntil(deadline, [&] {
            std::lock_guard guard(Lock());
            return loop->hasWork(modeName);
        });
        loop->waiting = false;
    }
}

void CFRunLoopWakeUp(CFRunLoopRef rl)
{
    RunLoopObject* loop = Loop(rl);
    if (!loop) return;
    {
        std::lock_guard guard(Lock());
        // The flag is set under the lock before Notify, so a waiter that re-checks hasWork sees
        // it.
        loop->wakePending = true;
    }
    platform::clock::Notify();
}

Boolean CFRunLoopIsWaiting(CFRunLoopRef rl)
{
    RunLoopObject* loop = Loop(rl);
    return loop && loop->waiting;
}

void CFRunLoopAddSource(CFRunLoopRef rl, CFRunLoopSourceRef source, CFRunLoopMode mode)
{
    RunLoopObject* loop = Loop(rl);
    SourceObject* object = Source(source);
    // An invalidated source is not added, and the mode must be a string.
    if (!loop || !object || !object->valid || !As<StringObject>(mode)) return;
    std::u16string modeName = TextOf(mode);
    {
        std::lock_guard guard(Lock());
        // A repeated source and mode pair is ignored, so each entry holds exactly one reference.
        for (const auto& entry : loop->entries)
            if (entry.source == object && entry.mode == modeName) return;
        object->retain();
        loop->entries.push_back({object, modeName});
    }
    // schedule runs after the lock is released, like cancel in remove.
    if (object->context().schedule) object->context().schedule(object->context().info, rl, mode);
    // A source signalled before it was added still wakes a loop that is already waiting.
    if (object->signalled) platform::clock::Notify();
}

void CFRunLoopRemoveSource(CFRunLoopRef rl, CFRunLoopSourceRef source, CFRunLoopMode mode)
{
    RunLoopObject* loop = Loop(rl);
    SourceObject* object = Source(source);
    if (!loop || !object) return;
    std::u16string modeName = TextOf(mode);
    // Only an entry with exactly this mode is removed; an entry under the common modes goes only
    // when the common modes are named.
    loop->remove([&](const RunLoopObject::Entry& entry) { return entry.source == object && entry.mode == modeName; });
}

CFTypeID CFRunLoopSourceGetTypeID(void) { return kRunLoopSourceTypeID; }

CFRunLoopSourceRef CFRunLoopSourceCreate(CFAllocatorRef, CFIndex order, CFRunLoopSourceContext* context)
{
    // Only version-0 contexts are taken; any other version gives NULL.
    if (!context || context->version != 0) return nullptr;
    return ToRef<CFRunLoopSourceRef>(new SourceObject(order, *context));
}

void CFRunLoopSourceSignal(CFRunLoopSourceRef source)
{
    SourceObject* object = Source(source);
    // A signal to an invalidated source is ignored.
    if (!object || !object->valid) return;
    object->signalled = true;
    platform::clock::Notify();
}

void CFRunLoopSourceInvalidate(CFRunLoopSourceRef source)
{
    SourceObject* object = Source(source);
    // The exchange lets only the first call invalidate; later calls return here.
    if (!object || !object->valid.exchange(false)) return;
    // The main and the calling thread's loops let go of the source now; another thread's loop
    // does at its next pass.
    object->retain();
    auto isSource = [&](const RunLoopObject::Entry& entry) { return entry.source == object; };
    MainLoop()->remove(isSource);
    if (CurrentLoop() != MainLoop()) CurrentLoop()->remove(isSource);
    object->release();
}

Boolean CFRunLoopSourceIsValid(CFRunLoopSourceRef source)
{
    SourceObject* object = Source(source);
    return object && object->valid;
}
