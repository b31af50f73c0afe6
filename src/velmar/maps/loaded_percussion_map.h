// Which percussion map is loaded for the staff being processed: the staff,
// the key of the loaded map and the program-wide list of its note types.
// A load with the same key and document keeps what is loaded; undo and redo,
// note-type conversions, percussion transposition and staff-style changes
// reset the key so that the next load reloads.
//
// The loaded list is ordered by staff level from high to low; entries of
// one level keep their stored order. Note entry walks it level by level.
// UI thread only.
#pragma once

#include <cstdint>

#include "velmar/db/current_state.h"
#include "velmar/util/stvlist.h"

struct PercussionNoteInfo;  // velmar/maps/percussion_note_info.h
struct StaffSpec;

struct PercussionMapCacheKey {
    uint16_t mapId = 0;
    uint16_t sourceTag = 0;      // 132 (staff) or 133 (staff style)
    int16_t sourceCmper = -2;
    DocumentIdentity document{-1, 0};
};

// The loaded map's key and the staff it was loaded for (-1 = none).
extern PercussionMapCacheKey LoadedPercussionMapKey;
extern int16_t LoadedPercussionStaff;
// The note types of the loaded map, created empty at program start.
extern STVLIST<PercussionNoteInfo> LoadedPercussionNotes;

// Resets the cache key: no map, no document.
void ResetPercussionMapCache();
int16_t GetLoadedPercussionStaff();
uint16_t GetLoadedPercussionMapId();

// The percussion mode flag: on while the staff being processed uses
// percussion notation. The setter answers the previous value.
bool SetPercussionStaffMode(bool on);
bool IsPercussionStaffMode();

// The StaffSpec side of map loading. The mode flag becomes exactly the
// StaffSpec's percussion style, which is answered.
bool UpdatePercussionMode(const StaffSpec& spec);
// Loads the StaffSpec's map when it is a percussion staff; otherwise the loaded
// staff becomes -1.
void PreparePercussionMap(const StaffSpec& spec);
// Loads the map that the StaffSpec's percussion staff record names, unless the
// same map of the same source in the same document is loaded already.
void LoadPercussionMap(const StaffSpec& spec);

// ---- Reading the loaded list by note type ---------------------------------

// Index of the first entry of the type; -1 when none.
int32_t FindPercussionNoteIndex(uint16_t noteType);
// Entry `index`; false (out untouched) out of range.
bool GetPercussionNoteAt(int32_t index, PercussionNoteInfo* out);
// The staff level of the type; false when the type is not loaded.
bool GetPercussionNoteLevel(uint16_t noteType, int16_t* level);
// The notehead character of the type for a duration in VDU (8192 and
// longer double whole, 4096 whole, 2048 half, shorter closed); false when
// the type is not loaded (the caller then takes the document's default).
bool GetPercussionNotehead(uint16_t noteType, int32_t duration, uint16_t* notehead);

// ---- Navigation (a level is an entry's hLev) -------------------------------

// Directions of NextNoteTypeAtLevel.
enum : int16_t {
    kPercussionStepFirst = 0,
    kPercussionStepBackward = 1,
    kPercussionStepForward = 2,
};
// Bit of NearestPercussionLevel's direction: downward.
constexpr uint16_t kPercussionLevelDownward = 0x8000;

int32_t CountPercussionNoteTypes();
// Note type of the first entry at the level; 0 when none.
uint16_t NoteTypeAtLevel(int16_t level);
// From the current type's entry, the next entry at the level in the
// direction (wrapping only with `wrap`); its type, 0 when none or when the
// current type is not loaded.
uint16_t NextNoteTypeAtLevel(int16_t level, uint16_t current, int16_t direction, bool wrap);
// The nearest level strictly above (downward: below); when none, with wrap
// the lowest (downward: highest) level, without wrap the level clamped into
// the list's range. The level itself for an empty list.
int16_t NearestPercussionLevel(int16_t level, uint16_t direction, bool wrap);
// Arrow-key stepping of note entry; false (type 0) for an empty list.
bool StepPercussionNote(int16_t direction, bool wrap, int16_t* level, bool keyRelative, uint16_t* noteType,
                        int16_t* lastDirection);
// Lowest and highest level; false (outs untouched) for an empty list.
bool GetPercussionLevelRange(int16_t* lowest, int16_t* highest);
// The type of the entry at (value - low) / ((high - low) / count), clamped
// to the list; 0 for an empty list.
uint16_t PercussionNoteTypeAtFraction(int32_t value, int32_t low, int32_t high);

// The percussion map of the staff in effect at the point made the loaded
// one, the percussion mode flag set to whether the staff is a percussion
// staff there.
void PreparePercussionMapForStaff(int16_t staff, int16_t measure, int32_t vdu);
