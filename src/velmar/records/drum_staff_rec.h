// The percussion staff records: which percussion map a staff (other record
// 132, cmper = staff) or a staff style (other record 133, cmper = style id)
// uses. One 12-byte incidence whose word 0 is the map id. Older documents
// stored 24 bytes across two incidences: the map id, the 128-key set of keys
// that played, and reserved words.
//
// The kind flag of these functions: false = staff (132), true = staff style
// (133). They work on the current document and part and, except
// SetDrumStaffMap, open no edit of their own.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"

struct StaffSpec;

// The tag of a kind.
uint16_t DrumStaffRecTag(bool styleKind);

struct DrumStaffRec {
    uint16_t whichDrumLib = 0;  // the map id
    uint16_t reserved[5] = {};

    DrumStaffRec() = default;
    // Zeroed, then loaded from (kind, id) / from the StaffSpec's source pair.
    DrumStaffRec(bool styleKind, uint16_t id);
    explicit DrumStaffRec(const StaffSpec& spec);

    // One incidence; false, record zeroed, when absent.
    bool Load(bool styleKind, uint16_t id);
    bool Load(const StaffSpec& spec);
    bool Save(bool styleKind, uint16_t id) const;
    bool Save(const StaffSpec& spec) const;

    // Two records differ when their map ids differ.
    bool operator==(const DrumStaffRec& other) const { return whichDrumLib == other.whichDrumLib; }
};
static_assert(sizeof(DrumStaffRec) == 12);

// The older 24-byte layout.
struct OldDrumStaffRec {
    uint16_t percMap = 0;
    uint16_t rawPlayMap[8] = {};  // bit k of the eight words (word k / 16, bit k % 16) = key k
    uint16_t reserved[3] = {};
};
static_assert(sizeof(OldDrumStaffRec) == 24);

// Deletes every incidence.
bool DeleteDrumStaffRec(bool styleKind, uint16_t id);
bool DrumStaffRecExists(bool styleKind, uint16_t id);
// The next id of the kind after `id`; false at the end.
bool NextDrumStaffRec(bool styleKind, uint16_t* id);
// Word 0, or 0 when absent.
uint16_t GetDrumStaffMap(bool styleKind, uint16_t id);
// Loads, sets the map id and stores, inside an undoable edit of its own.
bool SetDrumStaffMap(bool styleKind, uint16_t id, uint16_t mapId);
// Every record of both kinds keeps only its map id, in one incidence.
void ShrinkDrumStaffRecords();
// 24 bytes from two incidences (zeros where missing); false when the first
// is absent. / 12 bytes stored as one incidence, later incidences deleted.
bool LoadOldDrumStaffData(uint16_t tag, uint16_t id, void* buffer);
bool SaveDrumStaffData12(uint16_t tag, uint16_t id, const void* buffer);
// Appends every key 0-127 that the record's key set holds; true when any.
bool GetOldPlayMapKeys(const OldDrumStaffRec& record, STVLIST<uint8_t>& keys);

// Every record of both kinds (staves first) that names `from` names `to`
// afterwards; true when any changed.
bool RemapDrumStaffMaps(uint16_t from, uint16_t to);
