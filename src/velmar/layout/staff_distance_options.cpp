// The document's staff-distance options, held here for the staff lists; the
// document options load and save them with option record 111.
#include "velmar/layout/iulist.h"

namespace {

struct StaffDistanceOptions {
    int16_t defaultDistance = -320;  // between staves, VVPU (negative)
    int16_t option2 = 50;
    uint8_t option3 = 1;  // off: the new-document set-up leaves distances alone
};

StaffDistanceOptions options;

}  // namespace

int16_t GetDefaultStaffDistance()
{
    return options.defaultDistance;
}

void SetDefaultStaffDistance(int16_t distance)
{
    options.defaultDistance = distance;
}

int16_t GetStaffOption2()
{
    return options.option2;
}

void SetStaffOption2(int16_t value)
{
    options.option2 = value;
}

uint8_t GetStaffOption3()
{
    return options.option3;
}

void SetStaffOption3(uint8_t value)
{
    options.option3 = value;
}
