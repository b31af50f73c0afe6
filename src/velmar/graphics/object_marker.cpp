/*
 * Writes the marker record that opens a bracket in the display list and the end record that closes
 * it. Each constructor builds its record on the stack, hands it to RecordDisplayData with the
 * address of the id slot and keeps the index it gets back. The end record comes from the base
 * destructor, so nested scopes close in the reverse order of opening.
 */
#include "velmar/graphics/object_marker.h"

#include "velmar/reports/report_objects.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/dldata.h"

namespace {

// Indexed by kind minus 27, so the names must stand in the order of the kind values: kind 32 reads
// index 5, "CLEF".
constexpr const char* kObjectKindNames[] = {
    "ARTICULATION", "AUDIOCLIP",    "BARLINE",        "BRACKET",       "CHORD",      "CLEF",      "ENTRY",
    "FRETBOARD",    "GRAPHIC",      "GROUPNAME",      "GUIDE",         "INST_MEAS",  "INST_MEAS_LAYER",
    "KEYSIG",       "LYRIC",        "MEAS",           "MEASNUMB",      "MEAS_EXPR",  "MEAS_OSSIA",
    "MEAS_TEXT",    "PAGE",         "PAGE_OSSIA",     "PAGE_TEXT",     "REPEAT_BARLINE",
    "REPEAT_BRACKET", "SMART_SHAPE", "STAFFLINES",    "STAFFNAME",     "SYSTEM",     "TEMP",      "TEXT_REPEAT",
    "TIE",          "TIMESIG",      "TUPLET",
};
// Stops the build when a name is missing or extra; two swapped names would pass.
static_assert(sizeof(kObjectKindNames) / sizeof(kObjectKindNames[0]) == 60 - 27 + 1);

}  // namespace

const char* ObjectMarkerKindName(int32_t kind)
{
    if (kind < kObjectMarkerArticulation || kind > kObjectMarkerTuplet)
        return nullptr;
    return kObjectKindNames[kind - kObjectMarkerArticulation];
}

StMarkerScope::~StMarkerScope()
{
    // Sent without a look at reference, so also when the marker itself was not kept.
    RecordMarkerEnd();
}

StObjectMarker::StObjectMarker(int32_t kind, uint32_t id) : StMarkerScope(id)
{
    const DLDATA_MARKER_OBJECT marker(kind);
    reference = RecordDisplayData(&marker, &objectId);
}

// The 0 is cast because a plain 0 would fit the id and the pointer overload equally well.
StObjectMarker::StObjectMarker(int32_t kind, Report_Object* owner) : StObjectMarker(kind, uint32_t(0))
{
    if (owner)
        owner->displayObjectId = objectId;
}

StPageMarker::StPageMarker(int16_t page) : StMarkerScope(0)
{
    const DLDATA_MARKER_PAGE marker(page);
    reference = RecordDisplayData(&marker, &objectId);
}

StSystemMarker::StSystemMarker(int16_t system) : StMarkerScope(0)
{
    const DLDATA_MARKER_SYSTEM marker(system);
    reference = RecordDisplayData(&marker, &objectId);
}

StMeasMarker::StMeasMarker(int16_t measure) : StMarkerScope(0)
{
    const DLDATA_MARKER_MEAS marker(measure);
    reference = RecordDisplayData(&marker, &objectId);
}

StInstMeasMarker::StInstMeasMarker(int16_t inst, int16_t measure) : StMarkerScope(0)
{
    const DLDATA_MARKER_INST_MEAS marker(inst, measure);
    reference = RecordDisplayData(&marker, &objectId);
}

StInstMeasLayerMarker::StInstMeasLayerMarker(int16_t inst, int16_t measure, int16_t layer) : StMarkerScope(0)
{
    const DLDATA_MARKER_INST_MEAS_LAYER marker(inst, measure, layer);
    reference = RecordDisplayData(&marker, &objectId);
}
