#include "velmar/chords/chord_assign.h"

#include <cstring>

#include "velmar/db/record_access_detail.h"
#include "velmar/entrydraw/key_spec.h"

namespace {

constexpr int32_t kChordIncidentBytes = 10;

int16_t WordKey(uint16_t word, const KeySpec& keySpec)
{
    const int16_t steps = keySpec.diatonicSteps > 0 ? keySpec.diatonicSteps : int16_t(1);
    return keySpec.StepToMidiKey(int16_t(ChordWordDegree(word) % steps), ChordWordAlteration(word));
}

}  // namespace

int16_t ChordWordDegree(uint16_t word)
{
    return int16_t(word & kChordDegreeMask);
}

int16_t ChordWordAlteration(uint16_t word)
{
    const int16_t nibble = int16_t((word & kChordAlterationMask) >> kChordAlterationShift);
    return nibble >= 8 ? int16_t(nibble - 16) : nibble;
}

bool ChordAssign::Load(int16_t staff, int16_t measure, int16_t index, int16_t* count)
{
    if (count)
        *count = int16_t(CountDetailIncidents(kChordAssignTag, uint16_t(staff), uint16_t(measure)) /
                         kChordAssignIncidents);
    if (index < 0 || index >= kLastChordIndex / kChordAssignIncidents)
        return false;
    char bytes[kChordAssignIncidents * kChordIncidentBytes] = {};
    for (int16_t k = 0; k < kChordAssignIncidents; ++k) {
        if (!LoadDetailRecord(kChordAssignTag, uint16_t(staff), uint16_t(measure),
                              int16_t(index * kChordAssignIncidents + k), bytes + k * kChordIncidentBytes, nullptr))
            return false;
    }
    std::memcpy(static_cast<void*>(this), bytes, sizeof bytes);
    return true;
}

bool ChordAssign::Save(int16_t staff, int16_t measure, int16_t index) const
{
    if (index < 0 || index >= kLastChordIndex / kChordAssignIncidents)
        return false;
    return SaveDetailRecords(kChordAssignTag, uint16_t(staff), uint16_t(measure),
                             int16_t(index * kChordAssignIncidents), kChordAssignIncidents, this);
}

int16_t ChordAssign::GetRootKey(const KeySpec& keySpec) const
{
    return WordKey(showPlay, keySpec);
}

int16_t ChordAssign::GetBassKey(const KeySpec& keySpec) const
{
    return WordKey(altBass, keySpec);
}

bool ChordAssignExists(int16_t staff, int16_t measure)
{
    return DetailRecordExists(kChordAssignTag, uint16_t(staff), uint16_t(measure), 0);
}
