/*
 * Loads the note types of one percussion map into a shared, sorted list and answers lookups and
 * steps through it. PreparePercussionMap sets the mode flag from a StaffSpec and, for a percussion
 * staff, calls LoadPercussionMap, which refills the list unless the held key already matches. The
 * searches by type, level or position read whatever the list holds at that moment, so a load has
 * to come first. StepPercussionNote combines those searches into one cursor move whose state the
 * caller keeps.
 */
#include "velmar/maps/loaded_percussion_map.h"

#include "velmar/maps/percussion_map.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/drum_staff_rec.h"
#include "velmar/db/document_hooks.h"

PercussionMapCacheKey LoadedPercussionMapKey;
int16_t LoadedPercussionStaff = -1;
STVLIST<PercussionNoteInfo> LoadedPercussionNotes;

namespace {

bool PercussionStaffMode = false;

// Notated durations (VDU) from which the longer noteheads apply.
constexpr int32_t kDoubleWholeDuration = 8192;
constexpr int32_t kWholeDuration = 4096;
constexpr int32_t kHalfDuration = 2048;

// In the key of code 0 the tonic is C (step 0) with no step offset; a
// key-relative level counts from the staff's top line down to it.
constexpr int16_t kKeyRelativeLevelBase = 10;
constexpr int16_t kKeyZeroTonicStep = 0;
constexpr int16_t kKeyZeroStepOffset = 0;

const PercussionNoteInfo* EntryAt(int32_t index)
{
    if (index < 0 || index >= LoadedPercussionNotes.GetCount())
        return nullptr;
    return &LoadedPercussionNotes.GetItems()[index];
}

}  // namespace

void ResetPercussionMapCache()
{
    // Only the key is cleared. The list keeps its entries, and the lookups go on answering from
    // them until the next load refills it.
    LoadedPercussionMapKey = PercussionMapCacheKey();
}

int16_t GetLoadedPercussionStaff()
{
    return LoadedPercussionStaff;
}

uint16_t GetLoadedPercussionMapId()
{
    return LoadedPercussionMapKey.mapId;
}

bool SetPercussionStaffMode(bool on)
{
    const bool previous = PercussionStaffMode;
    PercussionStaffMode = on;
    return previous;
}

bool IsPercussionStaffMode()
{
    return PercussionStaffMode;
}

bool UpdatePercussionMode(const StaffSpec& spec)
{
    PercussionStaffMode = spec.IsPercussionStyle();
    return PercussionStaffMode;
}

// Meeting a non-percussion staff clears only the loaded staff. The key and the list stay, so
// returning to the same map and source needs no reload.
void PreparePercussionMap(const StaffSpec& spec)
{
    if (UpdatePercussionMode(spec))
        LoadPercussionMap(spec);
    else
        LoadedPercussionStaff = -1;
}

void LoadPercussionMap(const StaffSpec& spec)
{
    LoadedPercussionStaff = int16_t(spec.staffId);
    const uint16_t mapId = DrumStaffRec(spec).whichDrumLib;
    // The reference index is rebuilt when the document differs from that of the last load, which
    // has to be tested while the old key is still held.
    if (CurrentDocumentIdentity() != LoadedPercussionMapKey.document)
        RebuildPercMapRefIndex();

    PercussionMapCacheKey key;
    key.mapId = mapId;
    key.sourceTag = spec.percussionKey.tag;
    key.sourceCmper = int16_t(spec.percussionKey.id);
    key.document = CurrentDocumentIdentity();
    const PercussionMapCacheKey& held = LoadedPercussionMapKey;
    if (held.mapId == key.mapId && held.sourceTag == key.sourceTag && held.sourceCmper == key.sourceCmper &&
        held.document == key.document)
        return;
    LoadedPercussionMapKey = key;

    LoadedPercussionNotes.SetCount(0);
    PercussionNoteInfo info;
    // Incidents are read upward from 0 and the first one that fails to load ends the map, so
    // entries stored after a gap are not reached.
    for (int16_t incident = 0; incident < 0x7FFF; ++incident) {
        if (!LoadOtherRecord(kPercussionMapNotesTag, mapId, incident, &info, nullptr))
            break;
        // Before the first lower entry: high to low, stored order kept
        // within a level.
        int32_t at = 0;
        // Equal levels are stepped past as well. With stored levels 5, 3, 5 the third entry lands
        // at index 1, after the first 5 and before the 3.
        while (at < LoadedPercussionNotes.GetCount() && EntryAt(at)->hLev >= info.hLev)
            ++at;
        if (!LoadedPercussionNotes.InsertAt(at, 1, &info))
            break;
    }
}

int32_t FindPercussionNoteIndex(uint16_t noteType)
{
    for (int32_t i = 0; i < LoadedPercussionNotes.GetCount(); ++i) {
        if (EntryAt(i)->percNoteType == noteType)
            return i;
    }
    return -1;
}

bool GetPercussionNoteAt(int32_t index, PercussionNoteInfo* out)
{
    return LoadedPercussionNotes.GetAt(index, out);
}

bool GetPercussionNoteLevel(uint16_t noteType, int16_t* level)
{
    const PercussionNoteInfo* entry = EntryAt(FindPercussionNoteIndex(noteType));
    if (!entry)
        return false;
    if (level)
        *level = entry->hLev;
    return true;
}

bool GetPercussionNotehead(uint16_t noteType, int32_t duration, uint16_t* notehead)
{
    const PercussionNoteInfo* entry = EntryAt(FindPercussionNoteIndex(noteType));
    if (!entry)
        return false;
    // The closed head stands unless a threshold is reached, tested from the longest down: 3072
    // fails 8192 and 4096, passes 2048 and takes the half notehead.
    uint16_t head = entry->closedNoteHead;
    if (duration >= kDoubleWholeDuration)
        head = entry->dWholeNoteHead;
    else if (duration >= kWholeDuration)
        head = entry->wholeNoteHead;
    else if (duration >= kHalfDuration)
        head = entry->halfNoteHead;
    if (notehead)
        *notehead = head;
    return true;
}

int32_t CountPercussionNoteTypes()
{
    return LoadedPercussionNotes.GetCount();
}

uint16_t NoteTypeAtLevel(int16_t level)
{
    for (int32_t i = 0; i < LoadedPercussionNotes.GetCount(); ++i) {
        if (EntryAt(i)->hLev == level)
            return EntryAt(i)->percNoteType;
    }
    return 0;
}

uint16_t NextNoteTypeAtLevel(int16_t level, uint16_t current, int16_t direction, bool wrap)
{
    if (direction == kPercussionStepFirst)
        return NoteTypeAtLevel(level);
    const int32_t start = FindPercussionNoteIndex(current);
    if (start < 0)
        return 0;
    const int32_t count = LoadedPercussionNotes.GetCount();
    const int32_t step = direction == kPercussionStepBackward ? -1 : 1;
    for (int32_t i = start + step;; i += step) {
        if (i < 0 || i >= count) {
            if (!wrap)
                return 0;
            i = i < 0 ? count - 1 : 0;
        }
        // Only a wrapped search gets back here. A full circle without a match ends the loop, which
        // would otherwise run forever.
        if (i == start)
            return 0;
        if (EntryAt(i)->hLev == level)
            return EntryAt(i)->percNoteType;
    }
}

bool GetPercussionLevelRange(int16_t* lowest, int16_t* highest)
{
    const int32_t count = LoadedPercussionNotes.GetCount();
    if (count == 0)
        return false;
    int16_t low = EntryAt(0)->hLev;
    int16_t high = low;
    for (int32_t i = 1; i < count; ++i) {
        const int16_t level = EntryAt(i)->hLev;
        low = level < low ? level : low;
        high = level > high ? level : high;
    }
    if (lowest)
        *lowest = low;
    if (highest)
        *highest = high;
    return true;
}

// One pass over the whole list keeps the candidate strictly beyond the level that lies closest to
// it. For levels 8, 5 and 2, going up from 5 gives 8; going up from 8 gives 2 with wrap and 8
// without.
int16_t NearestPercussionLevel(int16_t level, uint16_t direction, bool wrap)
{
    int16_t lowest = 0;
    int16_t highest = 0;
    if (!GetPercussionLevelRange(&lowest, &highest))
        return level;
    const bool downward = (direction & kPercussionLevelDownward) != 0;
    bool found = false;
    int16_t nearest = 0;
    for (int32_t i = 0; i < LoadedPercussionNotes.GetCount(); ++i) {
        const int16_t candidate = EntryAt(i)->hLev;
        const bool beyond = downward ? candidate < level : candidate > level;
        const bool closer = !found || (downward ? candidate > nearest : candidate < nearest);
        if (beyond && closer) {
            nearest = candidate;
            found = true;
        }
    }
    if (found)
        return nearest;
    if (wrap)
        return downward ? highest : lowest;
    if (level > highest)
        return highest;
    if (level < lowest)
        return lowest;
    return level;
}

// Walks the types that share a level before leaving it. The caller hands back level, type and last
// direction on the next call; the last direction tells how the level was entered.
bool StepPercussionNote(int16_t direction, bool wrap, int16_t* level, bool keyRelative, uint16_t* noteType,
                        int16_t* lastDirection)
{
    if (!level || !noteType || !lastDirection)
        return false;
    if (LoadedPercussionNotes.GetCount() == 0) {
        *noteType = 0;
        return false;
    }
    const int16_t searched =
        keyRelative ? int16_t(kKeyRelativeLevelBase - *level - kKeyZeroTonicStep - kKeyZeroStepOffset) : *level;

    int16_t currentLevel = 0;
    const bool sitsThere = GetPercussionNoteLevel(*noteType, &currentLevel) && currentLevel == searched;
    uint16_t type = *noteType;
    if (direction != 0 || !sitsThere) {
        // Going on in the direction that led here walks forward through the list, turning round
        // walks backward. On a level holding A then B, entered upward at A, a step up gives B, and
        // a step down from B gives A before the level is left.
        if (direction == 0)
            type = NoteTypeAtLevel(searched);
        else if (*lastDirection == 0 || (direction > 0) == (*lastDirection > 0))
            type = NextNoteTypeAtLevel(searched, *noteType, kPercussionStepForward, false);
        else
            type = NextNoteTypeAtLevel(searched, *noteType, kPercussionStepBackward, false);
    }

    int16_t moved = 0;
    // Nothing more was found on this level, or the current type is not loaded, so the first type
    // of the nearest level is taken. Direction 0 searches upward.
    if (type == 0) {
        const int16_t target =
            NearestPercussionLevel(searched, direction < 0 ? kPercussionLevelDownward : 0, wrap);
        type = NoteTypeAtLevel(target);
        // For a key-relative level 4, searched as 10 - 4 = 6, a target of 8 gives a move of 2 and
        // a new level of 2, which converts back to 8.
        moved = int16_t(target - searched);
        // A key-relative level runs against the staff level, so it moves the
        // other way to follow it.
        *level = keyRelative ? int16_t(*level - moved) : int16_t(*level + moved);
    }
    *noteType = type;
    // A step that stays on its level keeps the remembered direction, since that still tells how
    // the level was entered.
    if (moved != 0)
        *lastDirection = direction;
    return true;
}

// Cuts the range into equal slices, one per entry in list order. With 4 entries over 0 to 100 a
// slice is 25: 60 gives index 2, and 100 gives 4, which is held at 3.
uint16_t PercussionNoteTypeAtFraction(int32_t value, int32_t low, int32_t high)
{
    const int32_t count = LoadedPercussionNotes.GetCount();
    if (count == 0)
        return 0;
    int32_t span = (high - low) / count;
    if (span == 0)
        span = 1;
    int32_t index = (value - low) / span;
    if (index < 0)
        index = 0;
    if (index > count - 1)
        index = count - 1;
    return EntryAt(index)->percNoteType;
}

namespace {

// Undo and redo may change the map the loaded one was read from: installed
// as soon as this file is part of the program.
[[maybe_unused]] const bool g_percussionMapHooksInstalled = [] {
    GetDocumentHooks().resetPercussionMaps = [] { ResetPercussionMapCache(); };
    return true;
}();

}  // namespace
