// CallbackRegistry: a thread-safe, ordered list of (function, context) pairs
// that an object notifies. Sound threads notify through it, so Notify never
// waits for the list's guard: an event that finds the guard taken by another
// thread is dropped.
#pragma once

#include <cstdint>
#include <vector>

#include "zalib/recursive_lock.h"

namespace zaLib {

class CallbackRegistry {
public:
    // The event is passed through unchanged; it is an event code or a pointer
    // to an event record (so it is pointer-sized). The answer is ignored.
    using Callback = int32_t (*)(uintptr_t event, void* context);

    CallbackRegistry() = default;
    virtual ~CallbackRegistry() = default;
    CallbackRegistry(const CallbackRegistry&) = delete;
    CallbackRegistry& operator=(const CallbackRegistry&) = delete;

    // False when the same pair is already listed; else appends it.
    bool Add(Callback callback, void* context);
    // False when the pair is not listed; else removes it.
    bool Remove(Callback callback, void* context);
    // Calls every listed callback in order with (event, context), holding the
    // guard. False when another thread holds the guard: nobody is called and
    // the event is not kept. The holder itself may notify from inside a call.
    bool Notify(uintptr_t event);

    // How many pairs are listed (taken under the guard).
    int32_t GetCount();

private:
    struct Entry {
        Callback callback;
        void* context;
    };

    RecursiveLock guard;
    std::vector<Entry> entries;

};

}  // namespace zaLib
