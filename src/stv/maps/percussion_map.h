// PercussionMap: a percussion map in memory: its id, its name and the list
// of its note types. Copies take the id, the name and every note type.
#pragma once

#include <cstdint>

#include "stv/maps/percussion_note_info.h"
#include "velmar/util/stvlist.h"

// The name holds at most 48 characters and its terminator.
constexpr int32_t kPercussionMapNameSize = 49;

class PercussionMap {
public:
    // Id 0, empty name, no note types.
    PercussionMap() = default;
    // The id, the name (left empty, with the overflow reported, when the
    // source's does not fit) and a copy of the note types.
    PercussionMap(const PercussionMap& other);
    // The same copy onto this map; nothing for itself.
    PercussionMap& operator=(const PercussionMap& other);
    ~PercussionMap() = default;

    // Copies the name when it fits with its terminator; otherwise reports the
    // overflow and leaves the name empty. Null counts as empty.
    void SetName(const char* text);
    const char* GetName() const { return name; }

    // Destroys the list of note types (the map then has none).
    void ReleaseNotes();

    uint16_t mapId = 0;
    char name[kPercussionMapNameSize] = {};
    STVLIST<PercussionNoteInfo> notes;
};
