#include "zalib/callback_registry.h"

#include <algorithm>

namespace zaLib {

bool CallbackRegistry::Add(Callback callback, void* context)
{
    LockGuard hold(guard);
    const bool listed = std::any_of(entries.begin(), entries.end(), [&](const Entry& e) {
        return e.callback == callback && e.context == context;
    });
    if (listed)
        return false;
    entries.push_back({callback, context});
    return true;
}

bool CallbackRegistry::Remove(Callback callback, void* context)
{
    LockGuard hold(guard);
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) {
        return e.callback == callback && e.context == context;
    });
    if (found == entries.end())
        return false;
    entries.erase(found);
    return true;
}

bool CallbackRegistry::Notify(uintptr_t event)
{
    if (!guard.TryLock())
        return false;
    // A callback may add or remove entries of this registry (it owns the
    // guard); the copy keeps this pass over the list as it was.
    const std::vector<Entry> calling = entries;
    for (const Entry& entry : calling) {
        if (entry.callback)
            entry.callback(event, entry.context);
    }
    guard.Unlock();
    return true;
}

int32_t CallbackRegistry::GetCount()
{
    LockGuard hold(guard);
    return static_cast<int32_t>(entries.size());
}

}  // namespace zaLib
