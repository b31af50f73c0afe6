/*
 * Reads one row's meter level: it finds the staff and output in the instrument list first, then
 * takes the play state lock only around GetPlaybackLevel.
 */
#include "velmar/playback/row_meter.h"

#include "velmar/mixer/instrument_list_model.h"
#include "velmar/mixer/staff_info.h"
#include "velmar/playback/packet_placement.h"
#include "velmar/playback/play_state.h"

int32_t GetRowMeterLevel(int16_t row, int16_t instrument, int32_t side)
{
    if (!IsPlayRunPlaying() || row < 0)
        return 0;
    const InstrumentListModel& model = GetInstrumentListModel();
    const int16_t staff = model.GetRowStaff(row);
    if (staff == 0)
        return 0;
    // A negative instrument means none is given; the first entry with one supplies it, and output
    // 0 is used when no entry has any.
    int16_t output = instrument;
    for (int16_t entry = 0; output < 0 && entry < kStaffChannelEntryCount; ++entry)
        output = model.GetEntryInstrument(row, entry);
    if (output < 0)
        output = 0;
    // The player's thread places notes under this lock; the meter does not
    // wait for it.
    if (!PlayStateLock::TryLock())
        return -1;
    const int32_t level = GetPlaybackLevel(staff, output, side);
    PlayStateLock::Unlock();
    return level;
}
