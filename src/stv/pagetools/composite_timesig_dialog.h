// The composite time signature dialog (57375): up to five groups of beat
// counts over up to five groups of beat units, each written as text like
// "3+2" over "8", shown in a live preview. The composite lists the working
// value makes are stored as the user types (so the preview can draw them)
// and are handed to the caller on OK or deleted on cancel. UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "velmar/records/timesig.h"
#include "velmar/records/composite_time_sig.h"
#include "win32/wintypes.h"

constexpr int32_t kCompositeTimeSigDialogId = 57375;
constexpr int kCompositeFieldCount = 5;

enum : int {
    kCompositeDlgPreview = 5,
    kCompositeDlgFirstUpper = 8,  // upper group g: 8 + 2g
    kCompositeDlgFirstLower = 9,  // lower group g: 9 + 2g
    kCompositeDlgIrregularBox = 18,
    kCompositeDlgClearAll = 21,
};

// Fractions are stored in 120ths.
constexpr int32_t kCompositeFractionDenominator = 120;

struct CompositeTimeSigDialogData {
    TIMESIG working;
    CompositeTimeSig groups;
    uint8_t irregular = 0;
    uint8_t ready = 0;
    int16_t defaultBeats = kDefaultTimeSigBeats;
    int16_t defaultBeatDuration = kDefaultTimeSigBeatDuration;
};

// The side rebuilt from five field texts (null or empty ends the side):
// elements joined by "+", an upper element a beat count (at most 100) with
// an optional decimal fraction, a lower element a note value (8 for an
// eighth) rounded down to a plain one. Text that does not parse ends the side.
void ParseCompositeUpperFields(const char* const fields[kCompositeFieldCount], CompositeTimeSig* groups);
void ParseCompositeLowerFields(const char* const fields[kCompositeFieldCount], CompositeTimeSig* groups);
// One group as its field shows it ("2.5+3", "8+4"); empty for a missing group.
void FormatCompositeUpperGroup(const CompositeTimeSig& groups, int32_t group, char* out, size_t size);
void FormatCompositeLowerGroup(const CompositeTimeSig& groups, int32_t group, char* out, size_t size);
// The working value's top (bottom) from the groups: composite lists stored
// under the value's id (a new one when it had none), or a plain value whose
// old list is deleted.
void RebuildCompositeUpper(CompositeTimeSigDialogData& data);
void RebuildCompositeLower(CompositeTimeSigDialogData& data);

INT_PTR CompositeTimeSigDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* data);
// True on OK, the caller's value then the dialog's (its old lists deleted).
bool RunCompositeTimeSigDialog(HWND parent, TIMESIG* timeSig);

// The Composite Time Signature command: the dialog on the actual time
// signature of the selection's first measure; on OK its value goes over the
// selected measures of every staff as one undo step. Needs a selection.
void RunCompositeTimeSigCommand();
