#include "velmar/options/clef_and_tab_options.h"

#include "velmar/options/document_options.h"
#include "velmar/db/record_access_other.h"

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
    if (LoadOtherRecord(kClefOptionTag, kOptionRecordCmper, 0, w, nullptr) && w[2] > 0)
        ClefChangePercent = w[2];
    if (LoadOtherRecord(kDefaultClefOptionTag, kOptionRecordCmper, 0, w, nullptr))
        DefaultClef = w[0];
    if (LoadOtherRecord(kClefSystemOptionTag, kOptionRecordCmper, 0, w, nullptr))
        ClefFirstSystemOnly = w[1] != 0 ? 1 : 0;
    if (LoadOtherRecord(kStaffDistanceOptionTag, kOptionRecordCmper, 1, w, nullptr)) {
        TabSlideFallingOption = w[0] != 0 ? 1 : 0;
        TabSlideRisingOption = w[1] != 0 ? 1 : 0;
    }
}
