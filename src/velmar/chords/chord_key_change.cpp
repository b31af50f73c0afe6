#include "velmar/chords/chord_key_change.h"

#include "velmar/db/record_access_detail.h"

namespace {

constexpr int16_t kLastChordIndex = 0x7FFF;
constexpr int32_t kDetailWords = 5;

}  // namespace

// Least form: a chord symbol names its root relative to the key, so it is
// saved back as it stands; moving the root by the mode comes with the chord
// records.
int16_t ChangeKeyOfChords(int16_t staff, int16_t measure, int32_t /*mode*/, const KeySpec& /*newKey*/,
                          const KeySpec& /*oldKey*/)
{
    int16_t index = 0;
    for (; index < kLastChordIndex; ++index) {
        int16_t words[kChordAssignIncidents][kDetailWords] = {};
        bool loaded = true;
        for (int16_t k = 0; k < kChordAssignIncidents && loaded; ++k)
            loaded = LoadDetailRecord(kChordAssignTag, uint16_t(staff), uint16_t(measure),
                                      int16_t(index * kChordAssignIncidents + k), words[k], nullptr);
        if (!loaded)
            break;
        SaveDetailRecords(kChordAssignTag, uint16_t(staff), uint16_t(measure), int16_t(index * kChordAssignIncidents),
                          kChordAssignIncidents, words);
    }
    return index;
}
