#include "velmar/records/pitch_context.h"

namespace {

constexpr uint16_t kPitchAlterationSize = 0x0007;
constexpr uint16_t kPitchAlterationNegative = 0x0008;
constexpr int kPitchDisplacementShift = 4;

}  // namespace

int16_t ConvertNoteWithPitchContext(const ENOTE& note, const PitchContext& context, int16_t* alteration)
{
    // Percussion note types and the enharmonic choices of altered entries are
    // looked up in records this engine does not hold yet; until it does, every
    // note is placed by its own pitch word, which is what both paths fall back
    // to when no such record exists.
    (void)context;
    const uint16_t word = note.pitchWord;
    if (alteration) {
        const int16_t size = int16_t(word & kPitchAlterationSize);
        *alteration = (word & kPitchAlterationNegative) ? int16_t(-size) : size;
    }
    return int16_t(int16_t(word) >> kPitchDisplacementShift);
}
