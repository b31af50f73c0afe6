// The records of chord suffixes (125), their chord tones (126) and the
// fretboard glyphs (140): loading, storing, numbering, finding, comparing and
// deleting elements.
#include <cstring>

#include "velmar/chords/chord_suffix.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"

namespace {

// The output is cleared before anything can fail, so a negative incidence leaves an empty element
// and not stale data, and leaves `count` untouched.
bool SuffixRecordLoad(uint16_t tag, CHSUFFIX* element, uint16_t id, int16_t incidence, int16_t* count)
{
    CHSUFFIX scratch;
    // A null `element` is allowed: the record then lands in the scratch copy, which serves callers
    // that want just the answer or the count.
    CHSUFFIX* out = element ? element : &scratch;
    *out = CHSUFFIX{};
    if (incidence < 0)
        return false;
    return LoadOtherRecord(tag, id, incidence, out, count);
}

int16_t SuffixRecordSave(uint16_t tag, const CHSUFFIX& element, uint16_t id, int16_t incidence)
{
    // The append flag is tested before the incidence is used as a number. When it is set, the
    // answer comes from CreateOtherRecord; otherwise it is the given incidence, or -1 when the
    // save fails.
    if (incidence & kChordSuffixAppend)
        return CreateOtherRecord(tag, id, &element);
    return SaveOtherRecord(tag, id, incidence, &element) ? incidence : int16_t(-1);
}

// `id` and `incidence` are the starting point on entry and the found record on return. They keep
// their values when nothing is found.
bool SuffixRecordFind(uint16_t tag, uint16_t& id, int16_t& incidence)
{
    OtherRecKey key(tag, id, GetCurrentRecordPartID(), incidence);
    // The tag is checked again after the step, so a search can't run on into records of another
    // kind.
    if (!key.Next(tag) || key.tag != tag)
        return false;
    id = key.cmp1;
    incidence = key.incident;
    return true;
}

}  // namespace

CHSUFFIX::CHSUFFIX(uint16_t cmper, int16_t incidence, bool suffix)
{
    // The answer of the load is dropped here; a caller that must know whether the record exists
    // has to use the load functions.
    SuffixRecordLoad(suffix ? kChordSuffixRecordTag : kChordSuffixDataRecordTag, this, cmper, incidence, nullptr);
}

bool CHSUFFIX::operator==(const CHSUFFIX& other) const
{
    return symbol == other.symbol && xdisp == other.xdisp && ydisp == other.ydisp && sizeFont == other.sizeFont &&
           efx == other.efx && flag == other.flag;
}

bool LoadChordSuffixRecord(CHSUFFIX* element, uint16_t id, int16_t incidence, int16_t* count)
{
    return SuffixRecordLoad(kChordSuffixRecordTag, element, id, incidence, count);
}

int16_t SaveChordSuffixRecord(const CHSUFFIX& element, uint16_t id, int16_t incidence)
{
    return SuffixRecordSave(kChordSuffixRecordTag, element, id, incidence);
}

bool ChordSuffixElementExists(uint16_t id, int16_t incidence)
{
    return incidence >= 0 && OtherRecordExists(kChordSuffixRecordTag, id, incidence);
}

// Gives the lowest id without an element 0, so gaps are filled: with 1, 2 and 4 in use it answers
// 3. Nothing is reserved, so a second call before element 0 is stored gives the same id. 0 means
// that no id is free.
uint16_t NewChordSuffixID()
{
    for (uint32_t id = 1; id <= kLastChordSuffixId; ++id)
        if (!ChordSuffixElementExists(uint16_t(id), 0))
            return uint16_t(id);
    return 0;
}

uint16_t GetLastChordSuffixID()
{
    uint16_t last = 0;
    return GetLastOtherCmper(kChordSuffixRecordTag, &last) ? last : uint16_t(0);
}

bool DeleteChordSuffix(uint16_t id)
{
    return DeleteOtherRecords(kChordSuffixRecordTag, id, 0, 0x7FFF);
}

bool DeleteChordSuffixElement(uint16_t id, int16_t incidence)
{
    return incidence >= 0 && DeleteOtherRecord(kChordSuffixRecordTag, id, incidence);
}

bool FindChordSuffixRecord(uint16_t& id, int16_t& incidence)
{
    return SuffixRecordFind(kChordSuffixRecordTag, id, incidence);
}

// Two suffixes are equal when their elements and their playback records match pairwise in the same
// order; two ids without records are equal too.
bool ChordSuffixesEqual(uint16_t a, uint16_t b)
{
    int16_t i = 0;
    for (; i < INT16_MAX; ++i) {
        CHSUFFIX first;
        if (!LoadChordSuffixRecord(&first, a, i))
            break;
        CHSUFFIX second;
        if (!LoadChordSuffixRecord(&second, b, i) || first != second)
            return false;
    }
    // The loop ends where `a` ends, so `b` must end there as well. If `a` has 2 elements and `b`
    // has 3, `i` stops at 2 and the extra element makes them differ.
    if (ChordSuffixElementExists(b, i))
        return false;
    int16_t k = 0;
    for (; k < INT16_MAX; ++k) {
        ChordSuffixPlayback first;
        if (!LoadOtherRecord(kChordSuffixPlaybackTag, a, k, &first, nullptr))
            break;
        ChordSuffixPlayback second;
        if (!LoadOtherRecord(kChordSuffixPlaybackTag, b, k, &second, nullptr) ||
            std::memcmp(first.keys, second.keys, sizeof first.keys) != 0)
            return false;
    }
    // The same length check for the playback records, of which just the `keys` bytes were
    // compared.
    return !OtherRecordExists(kChordSuffixPlaybackTag, b, k);
}

bool LoadFretGlyph(CHSUFFIX* element, uint16_t id, int16_t incidence, int16_t* count)
{
    return SuffixRecordLoad(kChordSuffixDataRecordTag, element, id, incidence, count);
}

int16_t SaveFretGlyph(const CHSUFFIX& element, uint16_t id, int16_t incidence)
{
    return SuffixRecordSave(kChordSuffixDataRecordTag, element, id, incidence);
}

bool FretGlyphExists(uint16_t id, int16_t incidence)
{
    return incidence >= 0 && OtherRecordExists(kChordSuffixDataRecordTag, id, incidence);
}

bool DeleteFretGlyph(uint16_t id)
{
    // The range covers each non-negative 16-bit incidence, so gaps in the numbering don't leave
    // elements behind.
    return DeleteOtherRecords(kChordSuffixDataRecordTag, id, 0, 0x7FFF);
}

bool DeleteFretGlyphElement(uint16_t id, int16_t incidence)
{
    return incidence >= 0 && DeleteOtherRecord(kChordSuffixDataRecordTag, id, incidence);
}

bool FindFretGlyph(uint16_t& id, int16_t& incidence)
{
    return SuffixRecordFind(kChordSuffixDataRecordTag, id, incidence);
}
