// What the last search for a free number learned about the held numbers:
// every number in [start, end) is held. Holding more numbers keeps that
// true; releasing one inside the run cuts the run there. A search that
// starts inside the run may skip to its end, so numbers allocated one by one
// cost one step each instead of a walk from the first.
#pragma once

#include <cstdint>

class HeldRunHint {
public:
    // Where the walk for the run of held numbers from `first` may start.
    uint32_t KnownEnd(uint32_t first) const { return Covers(first) ? end : first; }
    // A walk from `first` found every number below `runEnd` held and
    // `runEnd` free (or past the last number).
    void Learned(uint32_t first, uint32_t runEnd)
    {
        if (!Covers(first))
            start = first;
        end = runEnd;
    }
    void Released(uint32_t number)
    {
        if (start <= number && number < end)
            end = number;
    }
    void Forget() { start = end = 0; }

private:
    // True when [start, end) reaches `first` or ends right before it.
    bool Covers(uint32_t first) const { return start <= first && first <= end; }

    uint32_t start = 0;
    uint32_t end = 0;
};
