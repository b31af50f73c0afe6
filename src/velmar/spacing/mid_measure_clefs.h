// Room for clefs in column spacing: a clef change inside a measure, a
// changed clef drawn at the start of the measure and the next measure's clef
// drawn at its end each widen the column before which they stand.
#pragma once

#include <cstdint>

#include "velmar/layout/clef_list.h"
#include "velmar/util/stvlist.h"

class ColInfoList;

// One clef to be fitted in.
struct MIDCLEFDATA {
    int16_t listId = 0;  // the frame holder's clef-list id; 0 for a clef not of this measure's list
    int16_t index = 0;   // the entry's incidence in that list
    CLEFENUM clef;
    uint8_t fromList = 0;  // an entry of this measure's clef list: its changes are saved back
};

// The clefs shown in and around the staff measure, in order: the start of
// the measure (measure 2 on), the clef list, the end. False when the staff
// uses a transposition clef or the staff measure has no frame holder.
bool CollectMidMeasureClefs(int16_t staff, int16_t measure, int32_t staffDur, STVLIST<MIDCLEFDATA>& out);

// Fits the items, in order, before the columns first .. end-1 of one staff:
// `distance` is the first column-spacing distance (VVPU, unscaled), percent
// the staff's size in the system. Clef-list items get the column's position
// and a horizontal offset, saved back to the list.
void FitMidMeasureClefs(ColInfoList& list, int32_t first, int32_t end, STVLIST<MIDCLEFDATA>& items,
                        int32_t distance, int32_t percent);

// Both of the above for one staff.
void AddMidMeasureClefs(ColInfoList& list, int32_t first, int32_t end, int16_t staff, int16_t measure,
                        int32_t distance, int32_t staffDur, int32_t percent);
