// A test fixture for smart shapes: a score with measures whose specs carry
// the smart-shape flag, and stored entries to attach shapes to.
#pragma once

#include <initializer_list>

#include "../entry/measures_document.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tentry.h"
#include "velmar/records/mspec.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/smart_shape.h"

// Gives a test six appended measures, plus helpers that store note entries and read flags and
// marks back. The readers load the records afresh and keep no state, so a test stores or changes
// its shapes first and asks afterwards. A record that fails to load reads as not flagged, or as
// zero marks, the same answer as a record without them.
class SmartShapeDocument : public MeasuresDocument {
protected:
    void SetUp() override
    {
        MeasuresDocument::SetUp();
        for (int i = 0; i < 6; ++i)
            AppendMeasure();
    }

    // A stored note entry whose notes carry the ids, in order.
    static int32_t StoreSmartShapeEntry(std::initializer_list<int16_t> noteIds)
    {
        TENTRY entry;
        entry.flags = kEntryValid | kEntryIsNote;
        entry.notatedDuration = 1024;
        entry.SetNoteCount(int16_t(noteIds.size()));
        int16_t i = 0;
        for (int16_t id : noteIds) {
            // The id goes in the high 16 bits, above the in-use flag: id 3 at index 0 gives 0x10
            // and (3 << 16) | kNoteInUse.
            entry.notes[i] = {uint16_t(0x10 * (i + 1)), kNoteInUse | (uint32_t(id) << 16)};
            ++i;
        }
        return entry.StoreEntry(0, 0, 0);
    }
    static bool MeasureFlagged(int16_t measure)
    {
        MSPEC spec;
        return spec.Load(measure) && (spec.record.auxflag & kAuxflagSmartShapes);
    }
    static bool EntryFlagged(int32_t entry)
    {
        ENTRYREC stored;
        return LoadEntry(entry, &stored) && (stored.flags2 & kEntryFlags2HasEntryMarks);
    }
    static int16_t CountMeasMarks(int16_t measure, int16_t shape)
    {
        int16_t n = 0;
        SmartShapeMeasMark mark;
        // The first load that fails ends the count, so marks are reached only when numbered from 0
        // without gaps.
        for (int16_t i = 0; mark.Load(measure, i); ++i)
            n += mark.shapeNum == shape ? 1 : 0;
        return n;
    }
    static int16_t CountEntMarks(int32_t entry, int16_t shape)
    {
        int16_t n = 0;
        SmartShapeEntMark mark;
        for (int16_t i = 0; mark.Load(entry, i); ++i)
            n += mark.shapeNum == shape ? 1 : 0;
        return n;
    }
};
