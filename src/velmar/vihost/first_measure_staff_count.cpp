#include "velmar/vihost/first_measure_staff_count.h"

#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/options/first_measure_adjust_option.h"

void UpdateFirstMeasureForStaffCount()
{
    MSPEC spec;
    if (!spec.Load(1))
        return;
    // The first measure's left barline: a single barline before a system of
    // several staves, the previous measure's closing one before a lone staff.
    const int16_t k = spec.GetLeftBarlineKind();
    const int16_t slots = CountInstSlots(0, -1);
    if (!FirstMeasureAdjustOption)
        return;
    int16_t wanted = k;
    if (slots > 1 && k == kBarlinePreviousClosing)
        wanted = kBarlineSingle;
    else if (slots <= 1 && k == kBarlineSingle)
        wanted = kBarlinePreviousClosing;
    if (wanted == k)
        return;
    spec.SetLeftBarlineKind(wanted);
    spec.Save();
}
