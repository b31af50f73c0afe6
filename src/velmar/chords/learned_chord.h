// Learned chords: chords that chord analysis has been taught, keyed by a
// cmper pair that analysis chooses (detail record 1047; learned chord n fills
// incidences 2n and 2n+1). The ten words are the root word, the bass word,
// the suffix id, the match value of analysis, the fretboard style id, the
// fretboard word and the capo word; words 7-9 are kept clear. In memory the
// record also remembers where it was loaded from. UI thread only.
#pragma once

#include <cstdint>

struct DetailRecKey;

constexpr uint16_t kLearnedChordTag = 1047;
constexpr int16_t kLearnedChordIncidents = 2;
// An index with this bit appends.
constexpr int16_t kLearnedChordAppend = int16_t(0x8000);

struct LEARNEDCHORD {
    uint16_t words[10] = {0x60E0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    uint16_t cmp1 = 0;
    uint16_t cmp2 = 0;
    int16_t index = -1;

    // Words 0-6 and the key; words 7-9 cleared.
    void CopyFrom(const LEARNEDCHORD& other);
    // Words 0-6 and the key; words 7-9 stay.
    LEARNEDCHORD& operator=(const LEARNEDCHORD& other);
    LEARNEDCHORD() = default;
    LEARNEDCHORD(const LEARNEDCHORD& other) { *this = other; }
    // Words 0-6 only.
    bool operator==(const LEARNEDCHORD& other) const;
    bool operator!=(const LEARNEDCHORD& other) const { return !(*this == other); }

    // Loads incidences 2n and 2n+1; on success remembers the key.
    bool Load(uint16_t pairCmp1, uint16_t pairCmp2, int16_t chordIndex);
    // The key's incidence counts chords.
    bool LoadByKey(const DetailRecKey& key);
    bool Save(uint16_t pairCmp1, uint16_t pairCmp2, int16_t chordIndex) const;
    // With kLearnedChordAppend in the index: appends and answers the new
    // index; otherwise inserts at 2n and answers 0. -1 when refused.
    int16_t Insert(uint16_t pairCmp1, uint16_t pairCmp2, int16_t chordIndex) const;
};

bool LearnedChordExists(uint16_t cmp1, uint16_t cmp2, int16_t index);
bool DeleteLearnedChord(uint16_t cmp1, uint16_t cmp2, int16_t index);
bool DeleteLearnedChords(uint16_t cmp1, uint16_t cmp2);
// The next (previous) learned chord of the document from a key whose
// incidence counts chords; the key then names it.
bool NextLearnedChord(DetailRecKey& key);
bool PreviousLearnedChord(DetailRecKey& key);
