// Common base of the reference-counted Print Manager objects (sessions and printers).
#pragma once

#include <atomic>

namespace platform::printing {

class PMObjectBase
{
public:
    virtual ~PMObjectBase() = default;
    void retain() { mCount.fetch_add(1, std::memory_order_relaxed); }
    // Deletes the object at the last reference.
    void release()
    {
        if (mCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }

private:
    std::atomic<int> mCount{1};
};

}  // namespace platform::printing
