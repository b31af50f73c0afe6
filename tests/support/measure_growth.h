// Long scores for the tests of a score's last measures, most of them of the
// last measure a score can have: the current document's measure list grown
// to a length with copies of one record. GrowMeasuresTo stores them straight
// into the measure store without undo, as a test's set-up and not an edit it
// undoes; AppendMeasuresAsEditsTo appends them as the program's tools do,
// each with its undo record and a notice to playback.
#pragma once

#include <cstdint>

#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/records/meas_spec_data.h"
#include "velmar/records/mspec.h"

// A measure of four quarter beats whose record's width is `width` (0 leaves
// the width to the layout).
inline MeasSpecData CommonTimeMeasureRecord(int16_t width = 0)
{
    MeasSpecData record;
    record.beats = 4;
    record.divBeat = 1024;
    record.measpace = width;
    return record;
}

// Appends copies of `record` until the current document holds `count`
// measures; a document that holds as many already is left. False when a
// measure could not be stored (no document, or the list is full).
inline bool GrowMeasuresTo(int32_t count, const MeasSpecData& record = CommonTimeMeasureRecord())
{
    MeasSpecListMgr* measures = GetDocumentList().GetMeasSpecListMgr();
    if (!measures)
        return false;
    while (measures->CountMeasureSpecs() < count)
        if (measures->AppendMeasure(record, false) == 0)
            return false;
    return true;
}

// Appends copies of `spec`'s record as edits (undo recorded, playback told)
// until the current document holds `count` measures. False when a measure
// could not be stored.
inline bool AppendMeasuresAsEditsTo(int32_t count, MSPEC spec)
{
    while (GetMeasureCount() < count)
        if (spec.Append() <= 0)
            return false;
    return true;
}

// A measure as a fresh MSPEC's defaults give it, for AppendMeasuresAsEditsTo.
inline MSPEC DefaultMeasureSpec()
{
    MSPEC spec;
    spec.ResetToDefaults();
    return spec;
}
