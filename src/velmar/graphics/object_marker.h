// Marker scopes: each brackets what is drawn while it lives with a marker
// record and an end record in the display list being recorded, so that the
// object can later be found, replayed alone, selected, moved or removed.
// Scopes nest; the display list pairs each marker with the next unpaired end.
//
// A scope holds the id of its object: the id given (StObjectMarker), or the
// one the recording list draws for it and writes back. When nothing records
// the id stays as it was, and the end record is not kept either.
#pragma once

#include <cstdint>

class Report_Object;

// Object kinds of the marker records (27 .. 60), named as the debug log
// names them. 38, 39, 42, 47 and 55 also have scopes of their own.
enum : int32_t {
    kObjectMarkerArticulation = 27,
    // 28 is the audio clip kind (audio_clip_markers.h)
    kObjectMarkerBarline = 29,
    kObjectMarkerBracket = 30,
    kObjectMarkerChord = 31,
    kObjectMarkerClef = 32,
    kObjectMarkerEntry = 33,
    kObjectMarkerFretboard = 34,
    kObjectMarkerGraphic = 35,
    kObjectMarkerGroupName = 36,
    kObjectMarkerGuide = 37,
    kObjectMarkerInstMeas = 38,
    kObjectMarkerInstMeasLayer = 39,
    kObjectMarkerKeySig = 40,
    kObjectMarkerLyric = 41,
    kObjectMarkerMeas = 42,
    kObjectMarkerMeasNumber = 43,
    kObjectMarkerMeasExpression = 44,
    kObjectMarkerMeasOssia = 45,
    kObjectMarkerMeasText = 46,
    kObjectMarkerPage = 47,
    kObjectMarkerPageOssia = 48,
    kObjectMarkerPageText = 49,
    kObjectMarkerRepeatBarline = 50,
    kObjectMarkerRepeatBracket = 51,
    kObjectMarkerSmartShape = 52,
    kObjectMarkerStafflines = 53,
    kObjectMarkerStaffName = 54,
    kObjectMarkerSystem = 55,
    kObjectMarkerTemp = 56,  // the temporary redraw of one staff-by-measure cell
    kObjectMarkerTextRepeat = 57,
    kObjectMarkerTie = 58,
    kObjectMarkerTimeSig = 59,
    kObjectMarkerTuplet = 60,
};

// The log name of an object kind ("CLEF"); null outside 27 .. 60.
const char* ObjectMarkerKindName(int32_t kind);

// The common part of the scopes: the id slot and the marker's index in the
// recording list; the destructor records the end.
class StMarkerScope {
public:
    ~StMarkerScope();
    StMarkerScope(const StMarkerScope&) = delete;
    StMarkerScope& operator=(const StMarkerScope&) = delete;

    // The object id of the bracket; 0 (or the id given) while nothing records.
    uint32_t GetObjectId() const { return objectId; }
    // The marker's index in the recording list; -1 when it was not kept.
    int32_t GetReference() const { return reference; }

protected:
    explicit StMarkerScope(uint32_t id) : objectId(id) {}

    uint32_t objectId;
    int32_t reference = -1;
};

class StObjectMarker : public StMarkerScope {
public:
    // kind 27 .. 60; id 0 when the object has none yet.
    StObjectMarker(int32_t kind, uint32_t id);
    // Opens a bracket with a new id and tells the report object where its
    // marker lies (-1 when nothing records).
    StObjectMarker(int32_t kind, Report_Object* owner);
};

class StPageMarker : public StMarkerScope {
public:
    explicit StPageMarker(int16_t page);
};

class StSystemMarker : public StMarkerScope {
public:
    explicit StSystemMarker(int16_t system);
};

class StMeasMarker : public StMarkerScope {
public:
    explicit StMeasMarker(int16_t measure);
};

class StInstMeasMarker : public StMarkerScope {
public:
    StInstMeasMarker(int16_t inst, int16_t measure);
};

class StInstMeasLayerMarker : public StMarkerScope {
public:
    StInstMeasLayerMarker(int16_t inst, int16_t measure, int16_t layer);
};
