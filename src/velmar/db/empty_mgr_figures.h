#pragma once
// What a manager of a kind answers just as made, which is what a row
// standing for it answers: GetMemorySize, CountObjects, CountRecords and
// GetUnusedMemory, asked once of a manager made for the purpose.
#include <cstdint>

struct EmptyMgrFigures {
    int32_t memory = 0;
    int32_t objects = 0;
    int32_t records = 0;
    int32_t unused = 0;
};

template <typename Mgr>
EmptyMgrFigures FiguresOf()
{
    const Mgr made(nullptr);
    return {made.GetMemorySize(), made.CountObjects(), made.CountRecords(), made.GetUnusedMemory()};
}
