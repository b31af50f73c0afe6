// Entry chords: the chord symbols of older documents, attached to an entry
// instead of a staff measure position (detail record 1031, keyed by the entry
// number split into a cmper pair; chord n fills incidences 2n and 2n+1). The
// document upgrade turns each one into a ChordAssign in the entry's staff
// measure at the entry's position and deletes it. Shared bit by bit between
// the score and its parts like ChordAssign. UI thread only.
#pragma once

#include <cstdint>

struct ChordAssign;
struct DetailRecKey;

constexpr uint16_t kEntryChordTag = 1031;
constexpr int16_t kEntryChordIncidents = 2;

#pragma pack(push, 2)
struct ENTRYCHORD {
    uint16_t reg = 0x60E0;  // root word
    uint16_t altBass = 0;   // bass word
    int16_t suffix = 0;
    int16_t posadd = 12;
    int16_t lineadd = 144;
    int16_t fbPosadd = 12;
    int16_t fbLineadd = 0;
    uint16_t fbStyleID;  // the document's default fretboard style when made
    uint16_t fbData = 0;
    uint16_t capoData = 0;

    ENTRYCHORD();
    ENTRYCHORD(const ENTRYCHORD&) = default;
    ENTRYCHORD& operator=(const ENTRYCHORD&) = default;

    // Incidences 2n and 2n+1 (the second only when the first loaded); true
    // when the last load succeeded. `count` gets the entry's chord count.
    bool LoadForEntry(int32_t entry, int16_t index, int16_t* count = nullptr);
    // The same through a key whose incidence counts chords.
    bool LoadByKey(const DetailRecKey& key, int16_t* count = nullptr);
    // As ChordAssign::Save: a part unlinks the offsets, the hidden bit and
    // the show bits it changes; the score with `scoreUpdate` updates the
    // parts' masks. Both incidences stored with undo.
    bool Save(uint16_t cmp1, uint16_t cmp2, int16_t index, bool scoreUpdate = false, int32_t maskKind = 0) const;
    bool SaveByKey(const DetailRecKey& key) const;

    // The chord as a ChordAssign at a position with the two sizes.
    void ToChordAssign(int32_t horzDav, int16_t chPercent, uint16_t fbPercent, ChordAssign& out) const;
    // The root word whole; of the bass word the degree, alteration, lower
    // case, show bit and position (the target's other bass bits stay); the
    // fretboard word; of the capo word capo on, capo fret and hidden.
    void CopyWordsTo(ChordAssign& out) const;
    // The oldest layout of five words.
    void FromFiveWordChord(const uint16_t* fiveWords);

    void SetPartValues(int32_t valueKind, int32_t maskKind);
    void SetPartMask(int32_t maskKind, bool symbol, bool fretboard);
    // 1: the parts' copies differ, 2: equal, 3: no part data.
    static int32_t CompareWithParts(int32_t entry, int16_t index, bool symbol, bool fretboard);
    static void UpdatePartMasks(int32_t valueKind, uint16_t cmp1, uint16_t cmp2, int16_t index, int32_t maskKind);
};
#pragma pack(pop)
static_assert(sizeof(ENTRYCHORD) == 20);

// Deletes chord n of the entry (its two incidences); true when both went.
bool DeleteEntryChord(int32_t entry, int16_t index);
// The next (previous) entry chord of the document from a key whose
// incidence counts chords; the key then names it.
bool NextEntryChord(DetailRecKey& key);
bool PreviousEntryChord(DetailRecKey& key);

// The upgrade of one entry's chords: each becomes a ChordAssign appended to
// the staff measure at `position` with the symbol size `chPercent` and the
// fretboard at full size; every linked part whose copy of the entry chord
// differs from the score gets its own copy of the new chord. The entry's
// chords are then deleted and the measure's has-chords flag set. The number
// converted.
int32_t ConvertEntryChordsToAssignments(int32_t entry, int16_t staff, int16_t measure, int32_t position,
                                        int16_t chPercent);
