/*
 * Converts the slur options between the global SlurOptions and six-word option records; the
 * default direction is kept apart, with its own variable, load and save. A load changes just the
 * options whose record is present, so ResetSlurOptions has to run first when another document's
 * options are to be read. Switches, the snap tolerance and the 32-bit limits are encoded on saving
 * and decoded on loading, so a load branch and the matching array in SaveSlurOptions have to be
 * changed together.
 */
#include "velmar/options/slur_options.h"

#include "velmar/options/document_options.h"
#include "velmar/db/record_access_other.h"
#include "velmar/options/option_record_defaults.h"

SlurOptionsData SlurOptions;

namespace {

int32_t SlurDefaultDirectionValue = 0;

// Six words per incident.
constexpr int32_t kSlurOptionWords = 6;

bool SlurOptionWordsLoad(uint16_t tag, int16_t incident, int16_t* words)
{
    return LoadOtherRecord(tag, kOptionRecordCmper, incident, words, nullptr);
}

int32_t SlurOptionJoinWords(int16_t high, int16_t low)
{
    // The low word passes through uint16_t because a negative one would otherwise sign-extend and
    // overwrite the high half: high 1 and low -31072 are 0x0001 and 0x86A0, which join to 100000.
    return int32_t((uint32_t(uint16_t(high)) << 16) | uint16_t(low));
}

int32_t SlurDirectionInRange(int32_t direction)
{
    return direction >= -1 && direction <= 1 ? direction : 0;
}

}  // namespace

void ResetSlurOptions()
{
    // The direction is not a member of SlurOptionsData, so it needs a reset of its own.
    SlurOptions = SlurOptionsData();
    SlurDefaultDirectionValue = 0;
}

void LoadSlurOptions()
{
    SlurOptionsData& o = SlurOptions;
    int16_t w[kSlurOptionWords] = {};
    if (SlurOptionWordsLoad(kSlurOptionsTag, 0, w)) {
        o.leftThickness[0] = w[0];
        o.leftThickness[1] = w[1];
        o.rightThickness[0] = w[2];
        o.rightThickness[1] = w[3];
        o.avoidAccidentals = w[4] != 1;
        // A stored 9 reads as 8 and a stored 1 as tolerance 0, which leaves the stored 0 free to
        // mean the default.
        o.snapTolerance = w[5] == 0 ? 8 : int16_t(w[5] - 1);
    }
    if (SlurOptionWordsLoad(kSlurLimitsTag, 0, w)) {
        o.controlLimit = SlurOptionJoinWords(w[0], w[1]);
        o.endRaiseLimit = SlurOptionJoinWords(w[2], w[3]);
        o.symmetry = w[4];
        o.avoidCollisions = w[5] != 0;
    }
    if (SlurOptionWordsLoad(kSlurPlacementTag, 0, w)) {
        o.startOffsetX = w[0];
        o.endOffsetX = w[1];
        o.clearance = w[2];
        o.snapToStaffLines = w[3] != 0;
        o.obstacleMargin = w[4];
        o.angleLimit = w[5];
    }
    if (SlurOptionWordsLoad(kSlurPlacementTag, 1, w)) {
        o.accidentalMargin = w[0];
        o.reshapeFirst = w[1] != 0;
        o.controlLimitBySpan = w[2] != 0;
        o.controlLimitPercent = w[3];
    }
}

bool SaveSlurOptions()
{
    const SlurOptionsData& o = SlurOptions;
    const int16_t r64[kSlurOptionWords] = {o.leftThickness[0],  o.leftThickness[1],
                                           o.rightThickness[0], o.rightThickness[1],
                                           int16_t(o.avoidAccidentals ? 2 : 1), int16_t(o.snapTolerance + 1)};
    // Each limit is split into a high and a low word, the order SlurOptionJoinWords expects: 1536
    // becomes 0 and 1536, 100000 becomes 1 and 0x86A0.
    const int16_t r65[kSlurOptionWords] = {int16_t(uint32_t(o.controlLimit) >> 16),
                                           int16_t(uint32_t(o.controlLimit) & 0xFFFF),
                                           int16_t(uint32_t(o.endRaiseLimit) >> 16),
                                           int16_t(uint32_t(o.endRaiseLimit) & 0xFFFF),
                                           o.symmetry,
                                           int16_t(o.avoidCollisions ? 1 : 0)};
    // Incident 1 has four options; its last two words are written as 0 and LoadSlurOptions does
    // not read them.
    const int16_t r67[2][kSlurOptionWords] = {
        {o.startOffsetX, o.endOffsetX, o.clearance, int16_t(o.snapToStaffLines ? 1 : 0), o.obstacleMargin,
         o.angleLimit},
        {o.accidentalMargin, int16_t(o.reshapeFirst ? 1 : 0), int16_t(o.controlLimitBySpan ? 1 : 0),
         o.controlLimitPercent, 0, 0}};
    bool ok = SaveOtherRecord(kSlurOptionsTag, kOptionRecordCmper, 0, r64);
    // The call stands to the left of && so that an earlier failure does not keep the remaining
    // records from being written; ok still ends up false.
    ok = SaveOtherRecord(kSlurLimitsTag, kOptionRecordCmper, 0, r65) && ok;
    ok = SaveOtherRecord(kSlurPlacementTag, kOptionRecordCmper, 0, r67[0]) && ok;
    ok = SaveOtherRecord(kSlurPlacementTag, kOptionRecordCmper, 1, r67[1]) && ok;
    return ok;
}

int32_t GetDefaultSlurDirection()
{
    return SlurDefaultDirectionValue;
}

void SetDefaultSlurDirection(int32_t direction)
{
    SlurDefaultDirectionValue = SlurDirectionInRange(direction);
}

void LoadDefaultSlurDirection()
{
    int16_t w[kSlurOptionWords] = {};
    if (SlurOptionWordsLoad(kDefaultSlurDirectionTag, 0, w))
        SlurDefaultDirectionValue = SlurDirectionInRange(w[0]);
}

bool SaveDefaultSlurDirection()
{
    // The record's other words belong to other options: keep them. A
    // document without the record reads as automatic, so automatic needs no
    // record of its own.
    int16_t w[kSlurOptionWords] = {};
    // The call has to stand to the left of &&: it prepares w for the update, and testing the
    // direction first would skip it for -1 and 1. Where the record exists, automatic is written
    // too, so that it replaces an earlier -1 or 1.
    if (!PrepareOptionWordsForUpdate(kDefaultSlurDirectionTag, 0, w) && SlurDefaultDirectionValue == 0)
        return true;
    w[0] = int16_t(SlurDefaultDirectionValue);
    return SaveOtherRecord(kDefaultSlurDirectionTag, kOptionRecordCmper, 0, w);
}
