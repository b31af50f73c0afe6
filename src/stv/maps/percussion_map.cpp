#include "stv/maps/percussion_map.h"

#include <cstring>

#include "velmar/util/bounded_copy.h"

PercussionMap::PercussionMap(const PercussionMap& other) : mapId(other.mapId), notes(other.notes)
{
    SetName(other.name);
}

PercussionMap& PercussionMap::operator=(const PercussionMap& other)
{
    if (&other == this)
        return *this;
    mapId = other.mapId;
    SetName(other.name);
    notes.Assign(other.notes);
    return *this;
}

void PercussionMap::SetName(const char* text)
{
    const char* source = text ? text : "";
    // The source may be another map's buffer without a terminator: look no
    // further than one byte past what fits.
    const size_t length = strnlen(source, kPercussionMapNameSize);
    if (length >= size_t(kPercussionMapNameSize)) {
        ReportStringOverflow();
        name[0] = '\0';
        return;
    }
    std::memcpy(name, source, length + 1);
}

void PercussionMap::ReleaseNotes()
{
    // Assigning an empty list also gives back a block that an empty list may
    // still hold.
    notes.Assign(STVLIST<PercussionNoteInfo>());
}
