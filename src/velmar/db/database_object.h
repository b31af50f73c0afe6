// The interface every object of the record database shares: what it takes
// in memory and how many records it holds, for memory statistics.
#pragma once

#include <cstdint>

class eDatabaseObject {
public:
    virtual ~eDatabaseObject() = default;
    // Bytes taken by the object and everything it owns.
    virtual int32_t GetMemorySize() const = 0;
    // 1 for the object plus the objects it owns.
    virtual int32_t CountObjects() const = 0;
    // Records held.
    virtual int32_t CountRecords() const = 0;
    // Bytes reserved in storage blocks and not in use.
    virtual int32_t GetUnusedMemory() const = 0;
};
