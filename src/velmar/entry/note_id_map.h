// Pairs of entry number and note id, and the map that redirects one pair to
// another when notes move between entries or change ids.
#pragma once

#include <compare>
#include <cstdint>
#include <map>

struct EntnumNoteIDPair {
    int32_t entryNumber = 0;
    int16_t noteId = 0;
    auto operator<=>(const EntnumNoteIDPair&) const = default;
};
// Ordered by entry number, then note id; an existing key is never replaced.
using NoteIdMap = std::map<EntnumNoteIDPair, EntnumNoteIDPair>;
