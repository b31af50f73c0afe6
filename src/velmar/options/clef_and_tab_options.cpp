/*
 * Keeps clef and tablature-slide options in globals that other code reads directly, and moves them
 * to and from five option records. A record that cannot be loaded leaves its globals as they were,
 * so ResetClefAndTabOptions has to run before a load if values from the previous document must not
 * remain. Saving goes through SaveClefWords, which changes single words inside a record, because
 * these records also hold words of other options.
 */
#include "velmar/options/clef_and_tab_options.h"

#include "velmar/options/document_options.h"
#include "velmar/db/record_access_other.h"
#include "velmar/options/option_record_defaults.h"

int16_t ClefChangePercent = kDefaultClefChangePercent;
int16_t DefaultClef = 0;
uint8_t ClefFirstSystemOnly = 0;
int16_t ClefChangeOffset = kDefaultClefChangeOffset;
uint8_t CourtesyClefsAtSystemEnd = 1;
uint8_t TabSlideFallingOption = 1;
uint8_t TabSlideRisingOption = 1;

namespace {

constexpr uint16_t kClefOptionTag = 27;
constexpr uint16_t kDefaultClefOptionTag = 15;
constexpr uint16_t kClefSystemOptionTag = 41;
constexpr uint16_t kStaffDistanceOptionTag = 111;
constexpr uint16_t kCourtesyOptionTag = 58;
constexpr uint16_t kCourtesyClefBit = 0x0004;

// Rewrites the words `change` sets in incidence 0 of an option record.
template <typename Change>
void SaveClefWords(uint16_t tag, Change change)
{
    OptionWordsUpdate update(tag, 0);
    change(update.Words());
    update.Store();
}

}  // namespace

void ResetClefAndTabOptions()
{
    ClefChangePercent = kDefaultClefChangePercent;
    DefaultClef = 0;
    ClefFirstSystemOnly = 0;
    ClefChangeOffset = kDefaultClefChangeOffset;
    CourtesyClefsAtSystemEnd = 1;
    TabSlideFallingOption = 1;
    TabSlideRisingOption = 1;
}

void LoadClefAndTabOptions()
{
    int16_t w[6] = {};
    if (LoadOtherRecord(kClefOptionTag, kOptionRecordCmper, 0, w, nullptr)) {
        // A stored size of 0 or less leaves the current size in place; the offset below may be
        // negative, so it is taken unchecked.
        if (w[2] > 0)
            ClefChangePercent = w[2];
        ClefChangeOffset = w[3];
    }
    // Word 3 holds other options too, so one bit is tested: 0x0006 gives 1, 0x0003 gives 0.
    if (LoadOtherRecord(kCourtesyOptionTag, kOptionRecordCmper, 0, w, nullptr))
        CourtesyClefsAtSystemEnd = (uint16_t(w[3]) & kCourtesyClefBit) != 0 ? 1 : 0;
    if (LoadOtherRecord(kDefaultClefOptionTag, kOptionRecordCmper, 0, w, nullptr))
        DefaultClef = w[0];
    if (LoadOtherRecord(kClefSystemOptionTag, kOptionRecordCmper, 0, w, nullptr))
        ClefFirstSystemOnly = w[1] != 0 ? 1 : 0;
    if (LoadOtherRecord(kStaffDistanceOptionTag, kOptionRecordCmper, 1, w, nullptr)) {
        TabSlideFallingOption = w[0] != 0 ? 1 : 0;
        TabSlideRisingOption = w[1] != 0 ? 1 : 0;
    }
}

void SaveClefOptions()
{
    SaveClefWords(kClefOptionTag, [](int16_t* w) {
        w[2] = ClefChangePercent;
        w[3] = ClefChangeOffset;
    });
    SaveClefWords(kDefaultClefOptionTag, [](int16_t* w) { w[0] = DefaultClef; });
    SaveClefWords(kClefSystemOptionTag, [](int16_t* w) { w[1] = ClefFirstSystemOnly ? 1 : 0; });
    SaveClefWords(kCourtesyOptionTag, [](int16_t* w) {
        // Clears just the clef bit before setting it again: with the option off, 0x0007 becomes
        // 0x0003, and the other bits survive.
        const uint16_t others = uint16_t(w[3]) & uint16_t(~kCourtesyClefBit);
        w[3] = int16_t(others | (CourtesyClefsAtSystemEnd ? kCourtesyClefBit : 0));
    });
}
