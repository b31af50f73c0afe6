/*
 * Loads, saves and edits the percussion records of staves and staff styles, two kinds told apart
 * by the tag they are stored under. A style flag picks the tag; given a StaffSpec, both flag and
 * id come from its percussion key. Bulk operations walk the ids of one kind and then the other,
 * and separate helpers read the older 24-byte data and its play map.
 */
#include "velmar/records/drum_staff_rec.h"

#include <cstring>

#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/typed_record.h"

namespace {

constexpr int32_t kSetDrumStaffMapUndoId = 5903;
constexpr int32_t kOldDrumStaffSize = 24;
constexpr int32_t kDrumStaffSize = 12;
constexpr int32_t kDrumMidiKeys = 128;

bool StyleKindOf(const StaffSpec& spec)
{
    // Only the style tag selects the style kind; a key with another tag is treated as a staff's.
    return spec.percussionKey.tag == kStylePercussionTag;
}

}  // namespace

uint16_t DrumStaffRecTag(bool styleKind)
{
    return styleKind ? kStylePercussionTag : kStaffPercussionTag;
}

DrumStaffRec::DrumStaffRec(bool styleKind, uint16_t id)
{
    Load(styleKind, id);
}

DrumStaffRec::DrumStaffRec(const StaffSpec& spec)
{
    Load(spec);
}

bool DrumStaffRec::Load(bool styleKind, uint16_t id)
{
    return LoadTypedOther(DrumStaffRecTag(styleKind), id, 0, 1, this, nullptr);
}

bool DrumStaffRec::Load(const StaffSpec& spec)
{
    return Load(StyleKindOf(spec), spec.percussionKey.id);
}

bool DrumStaffRec::Save(bool styleKind, uint16_t id) const
{
    return SaveOtherRecord(DrumStaffRecTag(styleKind), id, 0, this);
}

bool DrumStaffRec::Save(const StaffSpec& spec) const
{
    return Save(StyleKindOf(spec), spec.percussionKey.id);
}

bool DeleteDrumStaffRec(bool styleKind, uint16_t id)
{
    return DeleteOtherRecords(DrumStaffRecTag(styleKind), id, 0, kIncidentAfterLast);
}

bool DrumStaffRecExists(bool styleKind, uint16_t id)
{
    return OtherRecordExists(DrumStaffRecTag(styleKind), id, 0);
}

bool NextDrumStaffRec(bool styleKind, uint16_t* id)
{
    if (!id)
        return false;
    return NextTypedOtherId(DrumStaffRecTag(styleKind), *id);
}

uint16_t GetDrumStaffMap(bool styleKind, uint16_t id)
{
    return DrumStaffRec(styleKind, id).whichDrumLib;
}

bool SetDrumStaffMap(bool styleKind, uint16_t id, uint16_t mapId)
{
    StartUndoEdit(kSetDrumStaffMapUndoId, 0, 0, nullptr, 0, nullptr);
    // The record is loaded first so that its other fields survive the save. The undo edit is
    // closed whether or not the save succeeds.
    DrumStaffRec record(styleKind, id);
    record.whichDrumLib = mapId;
    const bool saved = record.Save(styleKind, id);
    EndUndoEdit(0, 0);
    return saved;
}

void ShrinkDrumStaffRecords()
{
    for (const bool styleKind : {false, true}) {
        const uint16_t tag = DrumStaffRecTag(styleKind);
        uint16_t id = 0;
        while (NextDrumStaffRec(styleKind, &id)) {
            DrumStaffRec record(styleKind, id);
            std::memset(record.reserved, 0, sizeof(record.reserved));
            // The order matters: the record is already in memory when all its incidences are
            // deleted, and the save then puts back incidence 0 alone. Without the delete, further
            // incidences of a longer record would remain.
            DeleteOtherRecords(tag, id, 0, kIncidentAfterLast);
            record.Save(styleKind, id);
        }
    }
}

bool LoadOldDrumStaffData(uint16_t tag, uint16_t id, void* buffer)
{
    if (!buffer)
        return false;
    // The buffer must have room for 24 bytes; a shorter stored record still counts as success.
    return LoadOtherArrayData(tag, id, 0, buffer, kOldDrumStaffSize, nullptr) > 0;
}

bool SaveDrumStaffData12(uint16_t tag, uint16_t id, const void* buffer)
{
    if (!buffer)
        return false;
    return SaveOtherArrayData(tag, id, 0, buffer, kDrumStaffSize, true) > 0;
}

bool GetOldPlayMapKeys(const OldDrumStaffRec& record, STVLIST<uint8_t>& keys)
{
    bool any = false;
    for (int32_t key = 0; key < kDrumMidiKeys; ++key) {
        // One bit per key in 16-bit words: key 37 is bit 5 of word 2. Keys are appended in
        // ascending order, after whatever the list already holds.
        if (record.rawPlayMap[key / 16] & (1u << (key % 16))) {
            const uint8_t value = uint8_t(key);
            keys.Add(value);
            any = true;
        }
    }
    return any;
}

bool RemapDrumStaffMaps(uint16_t from, uint16_t to)
{
    bool changed = false;
    for (const bool styleKind : {false, true}) {
        uint16_t id = 0;
        while (NextDrumStaffRec(styleKind, &id)) {
            DrumStaffRec record(styleKind, id);
            if (record.whichDrumLib != from)
                continue;
            record.whichDrumLib = to;
            // Save stands before the || so that it runs for each matching record; the other way
            // round, it would be skipped after the first success.
            changed = record.Save(styleKind, id) || changed;
        }
    }
    return changed;
}
