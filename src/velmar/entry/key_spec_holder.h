// An owning holder of one heap-built KeySpec, for code that builds a key only
// when it needs one and must free it on every way out.
#pragma once

#include "velmar/records/key_spec.h"

struct KeySpecHolder {
    KeySpecHolder() = default;
    explicit KeySpecHolder(KeySpec* owned) : keySpec(owned) {}
    KeySpecHolder(const KeySpecHolder&) = delete;
    KeySpecHolder& operator=(const KeySpecHolder&) = delete;
    // Destroys and frees the held key, when there is one.
    ~KeySpecHolder();

    // Replaces the held key by a new one of the code.
    KeySpec* Reset(uint16_t keyCode)
    {
        delete keySpec;
        keySpec = new KeySpec(keyCode);
        return keySpec;
    }

    KeySpec* keySpec = nullptr;
};

inline KeySpecHolder::~KeySpecHolder()
{
    delete keySpec;
}
