/*
 * Lists the top-level items of a print ticket, each as key, client, type name and value, in the
 * order of the ticket's key array. A ticket whose keys cannot be copied yields an empty list.
 */
#include "TicketItems.h"

#include "CFText.h"

namespace pdehost {

std::vector<TicketItemReport> ReadTicketItems(PMTicketRef ticket)
{
    std::vector<TicketItemReport> items;
    CFArrayRef keyRef = nullptr;
    if (PMTicketCopyItemKeys(ticket, &keyRef) != noErr) return items;
    CFRef<CFArrayRef> keys(keyRef);
    for (CFIndex i = 0; i < CFArrayGetCount(keys.get()); ++i) {
        auto key = static_cast<CFStringRef>(CFArrayGetValueAtIndex(keys.get(), i));
        CFTypeRef value = nullptr;
        CFStringRef client = nullptr;
        // An item whose value cannot be read is left out of the list.
        if (PMTicketGetItem(ticket, kPMTopLevel, kPMTopLevel, key, &value) != noErr) continue;
        PMTicketGetClientID(ticket, key, &client);
        TicketItemReport item;
        item.key = Utf8(key);
        item.client = Utf8(client);
        item.type = TypeName(value);
        item.value = CFRef<CFTypeRef>::Retained(value);
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace pdehost
