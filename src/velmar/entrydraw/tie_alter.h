// TIEALTER: the user's adjustment of one note's tie, an entry detail found
// by the note id: the start alteration (detail 1071, on the entry where the
// tie starts) and the end alteration (detail 1070, on the entry where a tie
// broken by a system break ends). One alteration spans three incidences
// (fifteen words) at 0, 3, 6, ... in creation order. A kind of 1 selects the
// end alteration, any other value the start one.
//
// What entry editing needs so far: finding and deleting a note's alteration.
#pragma once

#include <cstdint>

constexpr uint16_t kTieEndAlterTag = 1070;
constexpr uint16_t kTieStartAlterTag = 1071;
constexpr int16_t kTieAlterKindEnd = 1;
constexpr int16_t kTieAlterIncidences = 3;

#pragma pack(push, 2)
struct TIEALTER {
    int16_t noteID = 0;
    int16_t xstart = 0;
    int16_t xend = 0;
    uint16_t placementOpts = 0;
    uint16_t flag = 0;
    int16_t reserved = 0;
    int16_t ystart = 0;
    int16_t yend = 0;
    uint16_t startPtAdj = 0;
    uint16_t endPtAdj = 0;
    int16_t insetRatio1 = 0;
    int16_t height1 = 0;
    int16_t insetRatio2 = 0;
    int16_t height2 = 0;
    uint16_t cpFlag = 0;

    // The kept key of the last successful find (not stored).
    int32_t entryNumber = 0;
    int16_t keptNoteID = 0;
    int16_t kind = 0;

    // The detail tag of a kind.
    static uint16_t TagForKind(int16_t kind) { return kind == kTieAlterKindEnd ? kTieEndAlterTag : kTieStartAlterTag; }
    // Loads the first incidence of each group until one names the note, then
    // the rest of the group: the group's first incident with the key kept;
    // -1 with the kept key cleared when none does.
    int16_t FindForNote(int32_t entry, int16_t noteId, int16_t kind);
    // Deletes the note's three incidences; false when it has none.
    static bool DeleteForNote(int32_t entry, int16_t noteId, int16_t kind);
};
#pragma pack(pop)
