/*
 * Holds the smart shape drawing values as globals and moves them between memory and three option
 * records of six 16-bit words. Loading replaces just the globals whose record is found, so values
 * from an earlier load survive unless the reset runs first. Saving reads each record, overwrites
 * the words it knows and writes it back. The 32-bit values take two words, high word first.
 */
#include "stv/options/smart_shape_draw_options.h"

#include "stv/options/document_options.h"
#include "velmar/db/record_access_other.h"

int32_t SlurTipWidth = 0;
int16_t HairpinDefaultOpening = 36;
int16_t HairpinLineWidth = 224;
int16_t SmartShapeHookLength = 12;
int16_t SmartShapeLineWidth = 224;
bool OctaveUseDigits = false;
int32_t SmartShapeDashLength = 18;
int32_t SmartShapeDashGap = 18;

namespace {

constexpr int16_t kDrawOptionDefaultHook = 12;

// The low word goes through uint16_t so that a negative one does not sign-extend over the high
// half: words 1 and -1 give 0x0001FFFF, which is 131071.
int32_t DrawOptionJoin(int16_t high, int16_t low)
{
    return int32_t((uint32_t(uint16_t(high)) << 16) | uint16_t(low));
}

void DrawOptionSplit(int32_t value, int16_t* high, int16_t* low)
{
    *high = int16_t(uint16_t(uint32_t(value) >> 16));
    *low = int16_t(uint16_t(uint32_t(value) & 0xFFFF));
}

}  // namespace

void ResetSmartShapeDrawOptions()
{
    SlurTipWidth = 0;
    HairpinDefaultOpening = 36;
    HairpinLineWidth = 224;
    SmartShapeHookLength = kDrawOptionDefaultHook;
    SmartShapeLineWidth = 224;
    OctaveUseDigits = false;
    SmartShapeDashLength = 18;
    SmartShapeDashGap = 18;
}

void LoadSmartShapeDrawOptions()
{
    int16_t words[6] = {};
    if (LoadOtherRecord(kSlurTipWidthTag, kOptionRecordCmper, 0, words, nullptr))
        SlurTipWidth = DrawOptionJoin(words[0], words[1]);
    int16_t line[6] = {};
    if (LoadOtherRecord(kSmartShapeLineOptionsTag, kOptionRecordCmper, kSmartShapeLineIncident, line, nullptr)) {
        HairpinDefaultOpening = line[0];
        SmartShapeLineWidth = line[4];
        // A stored 0 means no hairpin width of its own, so it takes the general line width, which
        // must therefore be assigned first. With words 1 and 4 holding 0 and 224, both widths
        // become 224.
        HairpinLineWidth = line[1] != 0 ? line[1] : SmartShapeLineWidth;
        SmartShapeHookLength = line[2] != 0 ? line[2] : kDrawOptionDefaultHook;
        OctaveUseDigits = line[5] != 0;
    }
    int16_t dash[6] = {};
    if (LoadOtherRecord(kSmartShapeLineOptionsTag, kOptionRecordCmper, kSmartShapeDashIncident, dash, nullptr)) {
        SmartShapeDashLength = DrawOptionJoin(dash[0], dash[1]);
        SmartShapeDashGap = DrawOptionJoin(dash[2], dash[3]);
    }
}

bool SaveSmartShapeDrawOptions()
{
    int16_t words[6] = {};
    // Read first so that words 2 to 5, which have no global here, go back as they were stored.
    LoadOtherRecord(kSlurTipWidthTag, kOptionRecordCmper, 0, words, nullptr);
    DrawOptionSplit(SlurTipWidth, &words[0], &words[1]);
    bool ok = SaveOtherRecord(kSlurTipWidthTag, kOptionRecordCmper, 0, words);
    int16_t line[6] = {};
    LoadOtherRecord(kSmartShapeLineOptionsTag, kOptionRecordCmper, kSmartShapeLineIncident, line, nullptr);
    line[0] = HairpinDefaultOpening;
    line[1] = HairpinLineWidth;
    line[2] = SmartShapeHookLength;
    line[4] = SmartShapeLineWidth;
    line[5] = OctaveUseDigits ? 1 : 0;
    // The save stands before "&& ok" so that an earlier failure does not skip it; the result is
    // true only when all three succeed.
    ok = SaveOtherRecord(kSmartShapeLineOptionsTag, kOptionRecordCmper, kSmartShapeLineIncident, line) && ok;
    int16_t dash[6] = {};
    LoadOtherRecord(kSmartShapeLineOptionsTag, kOptionRecordCmper, kSmartShapeDashIncident, dash, nullptr);
    DrawOptionSplit(SmartShapeDashLength, &dash[0], &dash[1]);
    DrawOptionSplit(SmartShapeDashGap, &dash[2], &dash[3]);
    ok = SaveOtherRecord(kSmartShapeLineOptionsTag, kOptionRecordCmper, kSmartShapeDashIncident, dash) && ok;
    return ok;
}
