/*
 * Stores each learned chord as two detail records: chord index n becomes first incidence 2n, and
 * the ten words are read or written across both together. Load fills the record and remembers its
 * key, while Save and Insert write to the key passed in and ignore the remembered one. The two
 * walkers step through the records by incidence but hand back keys counted in chords, the form
 * LoadByKey takes.
 */
#include "velmar/chords/learned_chord.h"

#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_keys.h"

namespace {

constexpr int32_t kLearnedChordKeptWords = 7;
// 0x7FFF / 2 is 16383, so the highest valid index is 16382 and its second incidence, 32765, still
// fits int16_t.
constexpr int16_t kLearnedChordIndexLimit = 0x7FFF / kLearnedChordIncidents;

bool LearnedChordIndexValid(int16_t index)
{
    return index >= 0 && index < kLearnedChordIndexLimit;
}

}  // namespace

void LEARNEDCHORD::CopyFrom(const LEARNEDCHORD& other)
{
    *this = other;
    words[7] = words[8] = words[9] = 0;
}

LEARNEDCHORD& LEARNEDCHORD::operator=(const LEARNEDCHORD& other)
{
    std::memcpy(words, other.words, sizeof(uint16_t) * kLearnedChordKeptWords);
    cmp1 = other.cmp1;
    cmp2 = other.cmp2;
    index = other.index;
    return *this;
}

bool LEARNEDCHORD::operator==(const LEARNEDCHORD& other) const
{
    return std::memcmp(words, other.words, sizeof(uint16_t) * kLearnedChordKeptWords) == 0;
}

bool LEARNEDCHORD::Load(uint16_t pairCmp1, uint16_t pairCmp2, int16_t chordIndex)
{
    if (!LearnedChordIndexValid(chordIndex))
        return false;
    // Reads into a local buffer, so a failed or half-found pair leaves the words and the
    // remembered key as they were.
    uint16_t loaded[10] = {};
    if (LoadDetailRecords(kLearnedChordTag, pairCmp1, pairCmp2, int16_t(chordIndex * kLearnedChordIncidents),
                          kLearnedChordIncidents, loaded, nullptr) != kLearnedChordIncidents)
        return false;
    std::memcpy(words, loaded, sizeof words);
    cmp1 = pairCmp1;
    cmp2 = pairCmp2;
    index = chordIndex;
    return true;
}

bool LEARNEDCHORD::LoadByKey(const DetailRecKey& key)
{
    return Load(key.cmp1, key.cmp2, key.incident);
}

bool LEARNEDCHORD::Save(uint16_t pairCmp1, uint16_t pairCmp2, int16_t chordIndex) const
{
    if (!LearnedChordIndexValid(chordIndex))
        return false;
    return SaveDetailRecords(kLearnedChordTag, pairCmp1, pairCmp2, int16_t(chordIndex * kLearnedChordIncidents),
                             kLearnedChordIncidents, words);
}

int16_t LEARNEDCHORD::Insert(uint16_t pairCmp1, uint16_t pairCmp2, int16_t chordIndex) const
{
    // The append bit is the sign bit of int16_t, so any negative index, -1 included, appends. The
    // first new incidence is turned into a chord index: 6 gives 3.
    if (chordIndex & kLearnedChordAppend) {
        const int16_t first = CreateDetailRecords(kLearnedChordTag, pairCmp1, pairCmp2, kLearnedChordIncidents, words);
        return first < 0 ? int16_t(-1) : int16_t(first / kLearnedChordIncidents);
    }
    if (!LearnedChordIndexValid(chordIndex))
        return -1;
    return InsertDetailRecords(kLearnedChordTag, pairCmp1, pairCmp2, int16_t(chordIndex * kLearnedChordIncidents),
                               kLearnedChordIncidents, words)
               ? int16_t(0)
               : int16_t(-1);
}

bool LearnedChordExists(uint16_t cmp1, uint16_t cmp2, int16_t index)
{
    return LearnedChordIndexValid(index) &&
           DetailRecordExists(kLearnedChordTag, cmp1, cmp2, int16_t(index * kLearnedChordIncidents));
}

bool DeleteLearnedChord(uint16_t cmp1, uint16_t cmp2, int16_t index)
{
    return LearnedChordIndexValid(index) &&
           DeleteDetailRecords(kLearnedChordTag, cmp1, cmp2, int16_t(index * kLearnedChordIncidents),
                               kLearnedChordIncidents);
}

bool DeleteLearnedChords(uint16_t cmp1, uint16_t cmp2)
{
    return DeleteDetailRecords(kLearnedChordTag, cmp1, cmp2, 0, 0x7FFF);
}

bool NextLearnedChord(DetailRecKey& key)
{
    // Starts on the second incidence of the current chord so that Next leaves it: index 3 starts
    // at 7, and landing on 8 gives 4. Index -1 starts at -1, just before the pair's first record.
    DetailRecKey walk(kLearnedChordTag, key.cmp1, key.cmp2, GetCurrentRecordPartID(),
                      int16_t(int32_t(key.incident) * kLearnedChordIncidents + 1));
    if (key.incident < -1 || key.incident >= kLearnedChordIndexLimit || !walk.Next(kLearnedChordTag) ||
        walk.tag != kLearnedChordTag)
        return false;
    key = walk;
    key.incident = int16_t(walk.incident / kLearnedChordIncidents);
    return true;
}

bool PreviousLearnedChord(DetailRecKey& key)
{
    // Starts on the first incidence: index 3 starts at 6, and landing on 5 gives 2 by integer
    // division. The limit itself is accepted here, as a start past the last valid index.
    DetailRecKey walk(kLearnedChordTag, key.cmp1, key.cmp2, GetCurrentRecordPartID(),
                      int16_t(int32_t(key.incident) * kLearnedChordIncidents));
    if (key.incident < 0 || key.incident > kLearnedChordIndexLimit || !walk.Previous(kLearnedChordTag) ||
        walk.tag != kLearnedChordTag)
        return false;
    key = walk;
    key.incident = int16_t(walk.incident / kLearnedChordIncidents);
    return true;
}
