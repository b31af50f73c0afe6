// Transposing the entries of a frame that start in a span of time: each
// entry moves its own notes (entry_transpose.cpp).
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"

// Answers whether at least one entry reported a change. Both key specs go to the entries
// untouched.
bool LTGRAF::TransposeDiatonic(int32_t first, int32_t last, int16_t steps, const KeySpec* sortKey,
                               const KeySpec* pitchKey, bool keyFlag, bool restore)
{
    if (steps == 0)
        return false;
    bool any = false;
    for (int32_t i = 0; IsValid(i); ++i) {
        TENTRY& entry = entries.GetItems()[i];
        // Both ends are inclusive: with first 1024 and last 2048, an entry at 2048 moves, while
        // one at 1000 stays even if it sounds past 1024.
        if (entry.elapsed < first || entry.elapsed > last)
            continue;
        // The call stands left of the || so that it runs for later entries too; the other way
        // round, transposing would stop after the first success.
        any = entry.TransposeNotes(steps, sortKey, pitchKey, keyFlag, false, restore) || any;
    }
    return any;
}

void LTGRAF::TransposeChromatic(int32_t first, int32_t last, int16_t steps, int16_t alteration, bool add,
                                const KeySpec* sortKey, const KeySpec* pitchKey, bool keyFlag, bool restore)
{
    if (steps == 0 && alteration == 0)
        return;
    for (int32_t i = 0; IsValid(i); ++i) {
        TENTRY& entry = entries.GetItems()[i];
        if (entry.elapsed < first || entry.elapsed > last)
            continue;
        entry.TransposeChromatic(steps, alteration, add, sortKey, pitchKey, keyFlag, restore);
    }
}
