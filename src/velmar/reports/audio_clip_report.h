// The report of a drawn audio clip box, kept with the screen tracker of the
// clip's track in the measure the box lies in, so that tools can select the
// clip under the mouse.
#pragma once

#include <cstdint>

#include "velmar/reports/report_objects.h"
#include "velmar/util/stvlist_relocatable.h"

class AudioClip_Object : public IMT_Attached_Report_Obj {
public:
    AudioClip_Object() = default;
    // Empty bounds; the caller value and the file id 0.
    AudioClip_Object(int16_t track, int16_t measure) : trackStaff(track), clipMeasure(measure) {}
    int32_t GetOwnerToolId() const override { return kReportSelectionTool; }
    AudioClip_Object* Clone() const override { return CloneReport(*this); }

    // The same clip drawn by the same caller. The per-cell list finds clips
    // by the drawing (operator==) instead.
    bool IsSameItem(const AudioClip_Object& other) const
    {
        return trackStaff == other.trackStaff && clipMeasure == other.clipMeasure &&
               callerValue == other.callerValue && fileId == other.fileId;
    }

    int16_t trackStaff = 0;
    int16_t clipMeasure = 0;
    int16_t callerValue = 0;  // the clip's index, renumbered when a clip of the cell is removed
    int16_t fileId = 0;  // the low 16 bits of the clip's audio file id
};
STV_LIST_RELOCATABLE(AudioClip_Object);
