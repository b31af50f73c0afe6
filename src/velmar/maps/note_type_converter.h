// Re-linking a document's percussion map to another percussion MIDI map:
// a note type that the old MIDI map plays on key K becomes the note type the
// new MIDI map plays on key K, in the map's note entries and in the notes of
// every percussion staff segment that uses the map (score and parts). The
// instruments that played the old MIDI map move to the new one, and the map
// is re-linked. Every record change falls into the caller's edit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "velmar/maps/percussion_transpose_info.h"
#include "velmar/records/measure_position.h"

#include "velmar/records/eregion.h"

// Inserts {sourceKey, sourceType} -> {targetKey, targetType}; a source that
// is there already keeps its first target.
void AddPercussionTransposeMapping(PercussionTransposeInfo& mapping, uint8_t sourceKey, uint16_t sourceType,
                                   uint8_t targetKey, uint16_t targetType);

// Runs the percussion step of the region edit (every layer of every staff
// measure of the region) with the mapping lent to the transposition
// options; the caller keeps the mapping. True when a mirrored staff
// measure was passed over.
bool ApplyPercussionTranspose(const EREGION& region, PercussionTransposeInfo& mapping);

// A staff and a stretch of measures done by the score walk.
struct InstMeasRange {
    int16_t staff = 0;
    MeasRange range{};

    InstMeasRange() = default;
    InstMeasRange(int16_t s, const MeasRange& r) : staff(s), range(r) {}
    virtual ~InstMeasRange() = default;
    // Same staff, and start <= point <= end (measure first, then VDU).
    bool Contains(int16_t otherStaff, const MeasPos& point) const;
};

// The names of at most five note types, ", " between; "..." after the fifth.
std::string UntranslatedNoteTypeList(const std::vector<uint16_t>& types);

class SCNoteTypeConverter {
public:
    SCNoteTypeConverter() = default;
    virtual ~SCNoteTypeConverter() = default;

    // Converts map `mapId` from the library map at `oldIndex` to the one at
    // `newIndex`. With `ask`, note types that do not translate are listed in
    // a Yes/No question; a No changes nothing and answers false, as does a
    // `newIndex` that names no map of the library.
    bool Convert(uint16_t mapId, int32_t oldIndex, int32_t newIndex, bool ask);

    uint16_t mapId = 0;
    int32_t oldIndex = 0;
    int32_t newIndex = 0;

private:
    bool ConvertMapNotes(PercussionTransposeInfo& mapping, bool ask);
    void ConvertNoteEntry(uint16_t& noteType, PercussionTransposeInfo& mapping, std::vector<uint16_t>& untranslated);
    bool AskConvertAnyway(const std::vector<uint16_t>& untranslated);
    void TransposeScoreNotes(PercussionTransposeInfo& mapping);
    void UpdateInstruments();
    void RelinkMap();
};

// The staff ids with a slot in the instrument list, ascending.
std::vector<int16_t> StavesWithSlots(uint16_t listId);
// Calls visit(staff, segment, map id) for every staff style segment of each
// staff of the current part with a slot in list 0 (ascending ids) whose
// StaffSpec at the segment's start is in percussion style; the map id is
// the one the percussion setting in effect there names.
void ForEachPercussionSegment(const std::function<void(int16_t, const MeasRange&, uint16_t)>& visit);
// The region of a staff (list 0) from VDU 0 of the segment's start measure
// to its end measure and VDU.
EREGION SegmentRegion(int16_t staff, const MeasRange& segment);
