/*
 * Keeps the clef change size and the tablature slide switches as globals, filled from two option
 * records.
 */
#include "stv/options/clef_and_tab_options.h"

#include "stv/options/document_options.h"
#include "velmar/db/record_access_other.h"

int16_t ClefChangePercent = kDefaultClefChangePercent;
uint8_t TabSlideFallingOption = 1;
uint8_t TabSlideRisingOption = 1;

namespace {

constexpr uint16_t kClefOptionTag = 27;
constexpr uint16_t kStaffDistanceOptionTag = 111;

}  // namespace

void ResetClefAndTabOptions()
{
    ClefChangePercent = kDefaultClefChangePercent;
    TabSlideFallingOption = 1;
    TabSlideRisingOption = 1;
}

void LoadClefAndTabOptions()
{
    // Both loads share this buffer. Nothing is reset first, so a value that is not loaded stays as
    // it was before the call.
    int16_t w[6] = {};
    if (LoadOtherRecord(kClefOptionTag, kOptionRecordCmper, 0, w, nullptr) && w[2] > 0)
        ClefChangePercent = w[2];
    if (LoadOtherRecord(kStaffDistanceOptionTag, kOptionRecordCmper, 1, w, nullptr)) {
        // Any non-zero word becomes 1.
        TabSlideFallingOption = w[0] != 0 ? 1 : 0;
        TabSlideRisingOption = w[1] != 0 ? 1 : 0;
    }
}
