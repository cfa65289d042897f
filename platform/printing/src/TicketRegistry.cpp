/*
 * Keeps every live ticket in one process-wide map from a signed handle to its content and
 * reference count, guarded by a recursive mutex. RegisterTicket hands out rising handles from 1,
 * RetainTicket and ReleaseTicket move the count, and ReleaseTicket erases the entry at zero.
 * WithTicket and ReplaceTicket reach the content under the lock. The same registry holds injected
 * set faults, for every key or per key, which InjectedSetFailure reads and ClearFaults drops.
 */
#include "TicketRegistry.h"

#include "Platform/PrintFaults.h"

#include <limits>
#include <mutex>
#include <unordered_map>

namespace platform::printing {

namespace {

struct Entry
{
    std::unique_ptr<Ticket> ticket;
    // Starts at 1 for the reference that RegisterTicket's returned handle stands for.
    UInt32 count = 1;
};

struct Registry
{
    std::recursive_mutex lock;  // a ticket's work may release CF objects that call back in
    std::unordered_map<SInt32, Entry> tickets;
    // Handles are never reused, so a handle of a released ticket stays invalid.
    SInt32 nextHandle = 1;
    bool failEverySet = false;
    OSStatus everySetStatus = noErr;
    std::map<std::string, OSStatus> failingKeys;
};

Registry& TheRegistry()
{
    static Registry* registry = new Registry;  // lives past static destruction: tickets may outlive main
    return *registry;
}

}  // namespace

PMTicketRef RegisterTicket(std::unique_ptr<Ticket> ticket)
{
    Registry& r = TheRegistry();
    std::lock_guard guard(r.lock);
    // The maximum itself is never handed out; once reached, every later registration answers null.
    if (r.nextHandle == std::numeric_limits<SInt32>::max()) return nullptr;
    SInt32 handle = r.nextHandle++;
    r.tickets[handle] = Entry{std::move(ticket), 1};
    return PMTicketRefFromHandle(handle);
}

OSStatus RetainTicket(PMTicketRef ticket)
{
    Registry& r = TheRegistry();
    std::lock_guard guard(r.lock);
    auto it = r.tickets.find(PMTicketRefGetHandle(ticket));
    if (it == r.tickets.end()) return kPMInvalidTicket;
    ++it->second.count;
    return noErr;
}

OSStatus ReleaseTicket(PMTicketRef ticket)
{
    Registry& r = TheRegistry();
    std::unique_ptr<Ticket> gone;  // destroyed outside the lock
    {
        std::lock_guard guard(r.lock);
        auto it = r.tickets.find(PMTicketRefGetHandle(ticket));
        if (it == r.tickets.end()) return kPMInvalidTicket;
        // E.g. RegisterTicket (1) then RetainTicket (2): the first release leaves 1, the second
        // erases the entry.
        if (--it->second.count == 0) {
            gone = std::move(it->second.ticket);
            r.tickets.erase(it);
        }
    }
    return noErr;
}

OSStatus WithTicket(PMTicketRef ticket, const std::function<OSStatus(Ticket&)>& work)
{
    Registry& r = TheRegistry();
    std::lock_guard guard(r.lock);
    auto it = r.tickets.find(PMTicketRefGetHandle(ticket));
    if (!ticket || it == r.tickets.end()) return kPMInvalidTicket;
    // The lock is held while work runs, so work may call back into the registry on this thread.
    return work(*it->second.ticket);
}

OSStatus ReplaceTicket(PMTicketRef ticket, std::unique_ptr<Ticket> content)
{
    Registry& r = TheRegistry();
    std::lock_guard guard(r.lock);
    auto it = r.tickets.find(PMTicketRefGetHandle(ticket));
    if (!ticket || it == r.tickets.end()) return kPMInvalidTicket;
    // The old content ends up in content and is destroyed with it, not by the swap.
    std::swap(it->second.ticket, content);
    return noErr;
}

OSStatus InjectedSetFailure(CFStringRef key)
{
    Registry& r = TheRegistry();
    std::lock_guard guard(r.lock);
    // A fault on every set takes precedence over any per-key fault.
    if (r.failEverySet) return r.everySetStatus;
    auto it = r.failingKeys.find(Utf8(key));
    return it == r.failingKeys.end() ? noErr : it->second;
}

void FailTicketSets(CFStringRef key, OSStatus status)
{
    Registry& r = TheRegistry();
    std::lock_guard guard(r.lock);
    // A null key means every set fails with status.
    if (!key) {
        r.failEverySet = true;
        r.everySetStatus = status;
    } else {
        r.failingKeys[Utf8(key)] = status;
    }
}

void ClearFaults()
{
    Registry& r = TheRegistry();
    std::lock_guard guard(r.lock);
    // everySetStatus is left as is; it is read only while failEverySet is true.
    r.failEverySet = false;
    r.failingKeys.clear();
}

}  // namespace platform::printing
