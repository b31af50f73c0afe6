/*
 * Works out the key a chord is named in and the page coordinates it is drawn at. Both the key and
 * the baseline start from the staff's attributes at the chord's own position, so a staff change
 * inside the measure counts. For the key, a chromatic transposition is looked up in a small table
 * and swapped for its key form before the key is loaded.
 */
#include "velmar/chords/chord_position.h"

#include "velmar/reports/staff_tracker.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/entrydraw/entry_lyrics.h"
#include "velmar/records/key_spec.h"
#include "velmar/records/staff_spec.h"

namespace {

constexpr uint16_t kChordPosChromaticForm = 0x2000;
constexpr uint16_t kChordPosOwnClef = 0x8000;
constexpr int32_t kChordPosVvpuUnit = 64;

// The common transpositions in both forms: the key form's diatonic steps and
// key change, the chromatic form's steps and alteration, and whether the row
// brings its own clef.
struct ChordPosTransposition {
    int16_t keySteps;
    int16_t keyChange;
    int16_t chromaticSteps;
    int16_t chromaticAlteration;
    bool ownClef;
};

constexpr ChordPosTransposition kChordPosTranspositions[] = {
    {0, 0, 0, 0, false},   {2, -3, 2, -1, false}, {1, 2, 1, 0, false},  {8, 2, 8, 0, true},
    {-1, -2, -1, 0, false}, {-2, 3, -2, 1, false}, {5, 3, 5, 0, false},  {12, 3, 12, 0, true},
    {4, 1, 4, 0, false},   {3, -1, 3, 0, false},  {7, 0, 7, 0, false},  {-7, 0, -7, 0, false},
};

// Reads the low bits as a two's complement number: 0x0F in 4 bits becomes 15 ^ 8 = 7, then 7 - 8 =
// -1.
int16_t ChordPosSignExtend(uint32_t value, int32_t bits)
{
    const uint32_t mask = (1u << bits) - 1u;
    const uint32_t sign = 1u << (bits - 1);
    return int16_t(int32_t((value & mask) ^ sign) - int32_t(sign));
}

}  // namespace

// The chromatic word holds signed steps in its low 8 bits and a signed alteration in the next 4;
// the key word holds steps in bits 6 to 11 and the key change in bits 0 to 5. Thus 0x2F02 (steps
// 2, alteration -1) matches the row with steps 2 and change -3 and gives 0x00BD. The clef bit is
// carried over from the incoming word.
bool KeyWordOfTransposition(uint16_t chromaticWord, uint16_t* keyWord)
{
    const int16_t steps = ChordPosSignExtend(chromaticWord, 8);
    const int16_t alteration = ChordPosSignExtend(uint32_t(chromaticWord) >> 8, 4);
    for (const ChordPosTransposition& row : kChordPosTranspositions) {
        if (row.chromaticSteps != steps || row.chromaticAlteration != alteration)
            continue;
        if (keyWord)
            *keyWord = uint16_t((chromaticWord & kChordPosOwnClef) | ((uint16_t(row.keySteps) & 0x3F) << 6) |
                                (uint16_t(row.keyChange) & 0x3F));
        return true;
    }
    return false;
}

void GetKeySigForChord(KeySpec& out, int16_t staff, int16_t measure, int32_t position)
{
    StaffSpec spec(staff, measure, position);
    const uint16_t word = uint16_t(spec.GetTransposition());
    uint16_t keyWord = 0;
    // Only this local spec is changed, and it is not saved here. Without a matching row the
    // chromatic word stays as it was.
    if ((word & kChordPosChromaticForm) && KeyWordOfTransposition(word, &keyWord))
        spec.record.transposition = int16_t(keyWord);
    out.LoadForStaffMeas(staff, measure, true, nullptr, nullptr, &spec);
}

int32_t GetChordPositionX(int32_t position, const IMTRACKER& tracker)
{
    return tracker.left +
           VduToMeasPos(tracker.staff, tracker.measure, position, tracker.system, kMeasPosBeforeMusic, 0);
}

int32_t GetChordBaselineY(const IMTRACKER& tracker, int32_t position, uint16_t baselineTag)
{
    const StaffSpec spec(tracker.staff, tracker.measure, position);
    // The staff top is scaled up by 64 for the reference line step and the result scaled back; the
    // stored baseline offset is added after that, already in page units.
    return spec.OffsetByRefLine(tracker.topLineY * 64) / kChordPosVvpuUnit +
           GetBaselineTotal(0, tracker.system, tracker.staff, baselineTag);
}
