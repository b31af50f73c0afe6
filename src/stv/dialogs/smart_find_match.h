// The rhythm comparison of Smart Find: whether a passage of entries, from a
// start index on, has the rhythm of a pattern passage. Notes tied on and
// runs of rests count as one group of their summed length; grace notes are
// passed over; a pattern that ends in rests matches whatever rest closes the
// passage.
#pragma once

#include <cstdint>
#include <vector>

struct SmartFindEntry {
    int32_t number = 0;    // the entry's number in the document
    int32_t duration = 0;  // its elapsed duration in VDU; 0 for a grace note
    bool isNote = false;   // a note entry, else a rest
    bool tiedOn = false;   // a note of it is tied to the next entry
};

// Lengths within this many VDU count as the same.
constexpr int32_t kSmartFindTolerance = 10;

struct SmartFindGroup {
    int32_t duration = 0;
    int32_t end = 0;  // index of the group's last entry
};

// The group that starts at `first` and ends at the latest at `last`: a note
// with the notes tied on to it, or a run of rests. For last < first the
// group is empty and ends at last + 1.
SmartFindGroup GroupSmartFindEntries(const std::vector<SmartFindEntry>& entries, int32_t first, int32_t last);

struct SmartFindMatch {
    bool found = false;
    int32_t end = -1;  // index of the last candidate entry matched
};

// Whether the candidates from `start` on have the pattern's rhythm. A
// pattern without entries matches nothing, and a candidate passage never
// matches where it reaches the pattern's own first entry.
SmartFindMatch MatchSmartFindPattern(const std::vector<SmartFindEntry>& pattern,
                                     const std::vector<SmartFindEntry>& candidates, int32_t start);
