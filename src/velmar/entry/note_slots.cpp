#include "velmar/entry/note_slots.h"

#include <algorithm>

#include "velmar/db/entry_record_list.h"
#include "velmar/entry/pitch_context.h"

namespace {

// The context of the sort under way: the comparison takes two slots only.
const PitchContext* SortContext = nullptr;

}  // namespace

int32_t CompareNoteSlots(const ENOTE& a, const ENOTE& b)
{
    if (!SortContext)
        return 0;
    int16_t alterA = 0;
    int16_t alterB = 0;
    const int32_t pitchA = ConvertNoteWithPitchContext(a, *SortContext, &alterA);
    const int32_t pitchB = ConvertNoteWithPitchContext(b, *SortContext, &alterB);
    if (pitchA != pitchB)
        return pitchA - pitchB;
    return (pitchA + alterA) - (pitchB + alterB);
}

bool SortNoteSlots(ENOTE* slots, int16_t count, const PitchContext& context)
{
    if (!slots || count < 2)
        return false;
    SortContext = &context;
    std::stable_sort(slots, slots + count, [](const ENOTE& a, const ENOTE& b) { return CompareNoteSlots(a, b) < 0; });
    SortContext = nullptr;
    return true;
}

namespace {

// An old document's entries come out of its pool in pitch order, read with
// the shared key and the pitch words as they stand: installed as soon as
// this file is part of the program.
[[maybe_unused]] const bool g_legacyNoteSorterInstalled = [] {
    SetLegacyNoteSorter([](ENOTE* notes, int16_t count) { SortNoteSlots(notes, count, PitchContext()); });
    return true;
}();

}  // namespace
