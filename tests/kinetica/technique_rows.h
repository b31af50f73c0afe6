// Technique rows and a staff for the technique tests: the run's set holds
// the rows in order (their indices from 0), slot 1 of a model of one staff
// plays the given instrument on the given device, library and patch.
#pragma once

#include <cstring>
#include <initializer_list>

#include "kinetica/model/interpretation_model.h"
#include "kinetica/passes/technique_matching.h"
#include "kinetica/settings/preference_sets.h"

namespace technique_rows {

constexpr uint32_t kViolin = 0x115A;
constexpr uint32_t kFlute = 0x702;
constexpr uint32_t kPiano = 0x4050;
// Instrument classes and their techniques.
constexpr int16_t kClassSustaining = 3;
constexpr int16_t kClassViolin = 5;
constexpr int16_t kCustomTextClass = 2;
constexpr int16_t kViolinStandard = 1;
constexpr int16_t kViolinStaccato = 3;
constexpr int16_t kViolinDetache = 8;
constexpr int16_t kViolinPizzicato = 10;

struct Action {
    int16_t kind = 1;
    int16_t value1 = 0;
    int16_t value2 = 0;
};

inline kinetica::InstrumentTechnique Row(int16_t instrumentClass, int16_t technique, int16_t filterKind = 1,
                                         const char* filter = "", Action first = {}, Action second = {})
{
    kinetica::InstrumentTechnique t;
    t.instrumentClass = instrumentClass;
    t.technique = technique;
    t.action1Kind = first.kind;
    t.action1Value1 = first.value1;
    t.action1Value2 = first.value2;
    t.action2Kind = second.kind;
    t.action2Value1 = second.value1;
    t.action2Value2 = second.value2;
    t.action3Kind = 1;
    t.filterKind = filterKind;
    t.useFlags = 1;
    std::strncpy(t.filterText, filter, sizeof t.filterText - 1);
    return t;
}

// The run's set of exactly these rows.
inline void UseRows(std::initializer_list<kinetica::InstrumentTechnique> rows)
{
    kinetica::RunSet() = kinetica::PrefSet{};
    for (const kinetica::InstrumentTechnique& row : rows)
        kinetica::AppendTechnique(kinetica::RunSet(), row);
    kinetica::NormalizeTechniqueFilters(kinetica::RunSet());
}

inline void SetStaff(int16_t slot, uint32_t instrument, const char* device = "softsynth", const char* library = "",
                     const char* patch = "", int16_t channel = 0)
{
    kinetica::InterpretationModel& model = kinetica::Model();
    kinetica::StaffPlaybackAttributes& staff = model.Cell(model.CellIndex(slot, model.FirstMeasure())).staff;
    staff.instrumentBits = instrument;
    staff.deviceName = device;
    staff.libraryName = library;
    staff.patchName = patch;
    staff.channel = channel;
    staff.staffNumber = slot;
}

}  // namespace technique_rows
