// Tablature set-up of a staff and of a tablature staff style: the lines of
// the fret instrument's strings, repeat dots between them, the tablature
// options and metrics, and the spacing the tablature font is drawn at.
#include <cstring>

#include "velmar/layout/fret_instrument.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/records/font_table.h"
#include "velmar/records/staff_flags.h"
#include "velmar/records/staff_style_masks.h"

namespace {

// The clef a tablature staff shows.
constexpr uint8_t kTablatureClef = 16;
// The default-font entry of tablature numbers.
constexpr int32_t kTablatureFontEntry = 28;
// The font whose glyphs sit taller: it is spaced and measured apart.
constexpr const char* kTallTablatureFontName = "BoplineText";
constexpr int32_t kFontNameBuffer = 129;

// Flag word C.
constexpr uint16_t kTabOption0800 = 0x0800;
constexpr uint16_t kTabOption2000 = 0x2000;
constexpr uint16_t kTabDisplayBits = 0x0008 | 0x0002 | 0x0004;
constexpr uint16_t kTabLayoutBits = 0x1000 | 0x0080 | 0x0100;
constexpr uint16_t kTabOption0400 = 0x0400;
// Flag word A: both repeat dots hidden, and the display option a tablature
// staff sets.
constexpr uint16_t kTabRepeatDotsHidden = 0x0040 | 0x8000;
constexpr uint16_t kTabFlagA0100 = 0x0100;
// Flag word B.
constexpr uint16_t kTabFlagsB = 0x0020 | 0x0010;

struct TablatureSpacing {
    int32_t lineSpacing;  // 1/64 VVPU
    int32_t metrics[4];   // metrics 3 to 6
    int32_t offsetSmall;  // the tablature offset with flag C 0x0200
    int32_t offset;
};
constexpr TablatureSpacing kTallFontSpacing{2816, {1792, -1792, 8640, -8640}, -896, -1152};
constexpr TablatureSpacing kPlainSpacing{2304, {1600, -1600, 7360, -7360}, -768, -1024};

}  // namespace

void StaffSpec::SetUpTablature(bool keepClef)
{
    if (!keepClef) {
        record.clefWord = uint16_t((record.clefWord & 0xFF00u) | kTablatureClef);
        SetFlagsC(false, uint16_t(kStaffCTabMetrics | kTabDisplayBits));
    } else {
        record.tabBytes = 0;
        SetFlagsC(true, kStaffCTabClefOnce);
        FONTSPEC font{};
        font.SetFromDefault(kTablatureFontEntry);
        SetFontSpec(font);
        SetFlagsC(false, kTabOption0800);
        const bool metricsInUse = (record.flagsC & kStaffCTabMetrics) != 0;
        SetFlagsC(metricsInUse, uint16_t(kTabOption2000 | kTabDisplayBits));
    }

    const FretInstrument instrument(record.fretInstId);
    const int32_t strings = instrument.rec.noOfStrings;
    SetLineCount(int16_t(strings));
    SetTopBarlineOffset(0);
    SetBottomBarlineOffset(0);
    SetFlagsA(false, kTabRepeatDotsHidden);

    // The dots sit in the middle spaces: one line either side of the centre
    // for an odd count, the two spaces around the middle line otherwise.
    const int32_t half = strings / 2;
    const bool oddOrNone = (strings % 2) != 0 || strings == 0;
    SetUpperDotStep(int8_t(oddOrNone ? 1 - 2 * half : 3 - 2 * half));
    SetLowerDotStep(int8_t(-2 * half - 1));

    record.transposition = 0;
    SetNotationInfo(StaffAttrMask());

    SetFlagsA(true, kTabFlagA0100);
    SetFlagsB(true, kTabFlagsB);
    SetFlagsB((record.flagsC & kStaffCTabClefOnce) == 0, kStaffBNoClefs);
    SetStemMode(2);
    SetFlagsC(true, kTabOption0400);
    record.tabMetrics[0] = 0;
    record.tabMetrics[1] = 0;
    SetFlagsC(true, kTabLayoutBits);

    char name[kFontNameBuffer] = {};
    if (!FontNumToName(record.fontId, name, int32_t(sizeof name), nullptr))
        name[0] = 0;
    const TablatureSpacing& spacing =
        std::strcmp(name, kTallTablatureFontName) == 0 ? kTallFontSpacing : kPlainSpacing;
    record.lineSpacing = spacing.lineSpacing;
    for (int32_t i = 0; i < 4; ++i)
        record.tabMetrics[2 + i] = spacing.metrics[i];
    if (keepClef)
        record.tabOffset = (record.flagsC & kStaffCTabSmallOffset) != 0 ? spacing.offsetSmall : spacing.offset;
}

void StaffStyleRecord::InitTablatureStyle()
{
    StaffSpec spec = AsSpec();
    spec.SetUpTablature(false);
    record = spec.record;
    maskA = uint16_t(maskA | kStyleAStaffLines | kStyleATransposition);
    record.transposition = 0;
    SetNotationInfoEx(true, StaffAttrMask());
    static const struct {
        char mask;
        uint16_t bit;
    } kCleared[] = {{'A', kStyleAMeasureRests}, {'B', kStyleBDisplayOption3}, {'B', kStyleBClefs}, {'B', kStyleBKeySigs},
                    {'B', kStyleBMultiRestShown}, {'C', kStyleCTabMetrics}, {'B', kStyleBDisplayOption2}, {'B', kStyleBTimeSigs}};
    for (const auto& one : kCleared)
        SetOverride(one.mask, one.bit, 0);
}
