// The questions the passes put to the run's technique list: which row
// serves a technique code on a staff (the row of the best-fitting
// instrument class whose filter fits the staff's device, library, patch,
// name or channel most specifically), the per-staff table of those rows,
// which custom-text row an expression asks for, the dynamic approach in
// force at a point and whether a key switch is already in force.
// Technique indices count the rows of the list from 0 (the root node not
// counted); -1 is none.
#pragma once

#include <cstdint>

#include "kinetica/model/kn_string.h"
#include "kinetica/settings/preference_sets.h"
#include "kinetica/settings/technique_codes.h"

namespace kinetica {

// Mark kinds and flags of the technique marks.
constexpr int16_t kMarkDynamicApproach = 100;
constexpr int16_t kMarkTechniqueChange = 102;
constexpr int16_t kMarkBaseVolume = 48;
constexpr uint16_t kMarkFlagActive = 0x001;
constexpr uint16_t kMarkFlagRequest = 0x400;
constexpr uint16_t kMarkFlagTechnique = 0x800;
constexpr uint16_t kMarkFlagEndPoint = 0x1000;
constexpr uint16_t kMarkFlagNoKeySwitch = 0x2000;
constexpr uint16_t kMarkFlagForced = 0x4000;

// Filter kinds of a row.
constexpr int16_t kFilterNone = 1;
constexpr int16_t kFilterDeviceContains = 2;
constexpr int16_t kFilterDeviceLacks = 3;
constexpr int16_t kFilterStaffName = 4;
constexpr int16_t kFilterChannel = 5;
constexpr int16_t kFilterSoftSynth = 6;
constexpr int16_t kFilterSoftSynthOrExternal = 7;
constexpr int16_t kFilterDeviceOrLibrary = 9;
constexpr int16_t kFilterLibrary = 10;
constexpr int16_t kFilterPatch = 11;
constexpr int16_t kFilterExternal = 12;
constexpr int16_t kFilterMultiple = 13;

// Rewrites every row's code and its filter text into the form the staves'
// names are compared in: lower case, ';' as ',', no blanks, '-', '.' or
// ':' (a channel filter keeps its blanks and dashes).
void NormalizeTechniqueFilters(PrefSet& set);
// The same normalisation of one text.
void NormalizeFilterText(KnString& text, bool keepRanges);

// The row of the run's set at an index; null out of range.
InstrumentTechnique* TechniqueAt(int32_t index);
// Its code, derived on first use; 0 out of range.
int16_t TechniqueCodeAt(int32_t index);

// The filter score a row earns on a staff; -1 when its filter rejects the
// staff. `channel` counts from 1.
int32_t FilterScore(const InstrumentTechnique& row, const StaffPlaybackAttributes& staff, int32_t channel);
// The best row for the code on the staff slot (and note key; 0: none).
int16_t FindBestTechnique(int16_t code, int16_t slot, int16_t key);
StaffTechniqueTable BuildStaffTechniqueTable(int16_t slot);
// The custom-text row whose filter has an item the text contains; -1 when
// none has.
int16_t FindCustomTextTechnique(const PrefSet& set, const KnString& text);

// The dynamic approach when no mark sets one: by the staff's family and,
// when the set leaves it automatic, by its library.
int16_t DefaultDynamicApproach(int16_t slot);
// The dynamic approach in force at a point of the staff; `value` receives
// its controller value.
int16_t DynamicApproachAt(int16_t slot, int16_t measure, int32_t position, int16_t* value);
int16_t DynamicApproachOfNote(int32_t note);
// The mark before `startMark` on the staff whose key switch is in force,
// when that key switch is `key`; 0 otherwise.
int32_t FindKeySwitchMark(int16_t slot, int16_t key, int32_t technique, int32_t startMark);

// The first value of the "Base volume" action of the staff's solo
// technique; -1 when it has none.
int16_t BaseVolumeActionValue(int16_t slot);

}  // namespace kinetica
