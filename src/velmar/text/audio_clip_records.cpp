/*
 * Stores clip attachments and clip data as detail records and reads them back. An attachment is
 * found through its staff, measure and incident; its clipDataKey, split into two 16-bit halves,
 * then finds the clip's four data incidents. AudioClipAssign keeps where the record was last
 * stored apart from where it goes next, so a changed staff or measure turns the next Save into a
 * move. The two Next functions walk the attachments within the current part, and the counting is
 * built on them.
 */
#include "velmar/text/audio_clip_records.h"

#include "velmar/db/current_state.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_keys.h"
#include "velmar/graphics/blend_colors.h"
#include "velmar/layout/iulist.h"
#include "velmar/util/engine_math.h"

namespace {

// Red 218, green 215, blue 191.
constexpr COLORREF kAudioClipFillColour = 0x00BFD7DA;
constexpr COLORREF kAudioClipDefaultColour = 0x00000000;
// The reserved partner of the score's instrument list.
constexpr uint16_t kAudioClipListedStaves = 65400;
// The sign bit of a 16-bit incident, so a negative incident such as the member default -2 also
// makes Save create a new record.
constexpr int16_t kAudioClipNewIncident = int16_t(0x8000);
constexpr int32_t kAudioClipDataIncidents = 4;
constexpr int32_t kAudioClipIncidentSize = 10;

uint16_t AudioClipKeyHigh(uint32_t key)
{
    return uint16_t(key >> 16);
}

uint16_t AudioClipKeyLow(uint32_t key)
{
    return uint16_t(key & 0xFFFF);
}

bool AudioClipStaffListed(int16_t staff)
{
    return GetSlotFromInst(kAudioClipListedStaves, staff) != 0;
}

}  // namespace

// ---- Attachments ----------------------------------------------------------------------

bool AudioClipAssign::Load(int16_t atStaff, int16_t atMeasure, int16_t atIncident)
{
    staff = storedStaff = atStaff;
    measure = storedMeasure = atMeasure;
    incident = storedIncident = atIncident;
    AudioClipAssignRecord record;
    if (!LoadDetailRecord(kAudioClipAssignTag, uint16_t(atStaff), uint16_t(atMeasure), atIncident, &record,
                          nullptr)) {
        position = 0;
        pass = 0;
        clipDataKey = 0;
        return false;
    }
    position = record.position;
    pass = record.pass;
    clipDataKey = record.clipDataKey;
    return true;
}

int16_t AudioClipAssign::Save(int16_t atStaff, int16_t atMeasure, int16_t atIncident)
{
    // A new incident in the same measure does not count as a move, and storedStaff -1 means there
    // is no earlier record to delete.
    if (storedStaff != -1 && (atStaff != storedStaff || atMeasure != storedMeasure))
        DeleteAudioClipAssign(storedStaff, storedMeasure, storedIncident);
    AudioClipAssignRecord record;
    record.position = position;
    record.pass = pass;
    record.clipDataKey = clipDataKey;
    int16_t used = atIncident;
    if (atIncident & kAudioClipNewIncident) {
        used = CreateDetailRecord(kAudioClipAssignTag, uint16_t(atStaff), uint16_t(atMeasure), &record);
    } else if (!SaveDetailRecord(kAudioClipAssignTag, uint16_t(atStaff), uint16_t(atMeasure), atIncident,
                                 &record)) {
        used = -1;
    }
    // A failed write returns before the keys change; after a successful one both sets name the
    // incident really used.
    if (used < 0)
        return -1;
    staff = storedStaff = atStaff;
    measure = storedMeasure = atMeasure;
    incident = storedIncident = used;
    return used;
}

void AudioClipAssign::GetMeasPos(MeasPos* out) const
{
    *out = MeasPos(measure, position);
}

void AudioClipAssign::SetMeasPos(const MeasPos& at)
{
    measure = at.measure;
    position = at.position;
}

void DeleteAudioClipAssign(int16_t staff, int16_t measure, int16_t incident)
{
    DeleteDetailRecord(kAudioClipAssignTag, uint16_t(staff), uint16_t(measure), incident);
}

void DeleteAudioClipAssignsOfStaff(int16_t staff)
{
    if (staff != 0)
        DeleteAllDetailRecordsOfCmp1(kAudioClipAssignTag, uint16_t(staff));
}

bool NextAudioClipAssignOfStaff(int16_t staff, int16_t* measure, int16_t* incident)
{
    DetailRecKey key(kAudioClipAssignTag, uint16_t(staff), uint16_t(*measure), GetCurrentRecordPartID(), *incident);
    // For the start values a default key with just the part set replaces the one built from them;
    // NextFor is given the staff separately.
    if (*measure == 0 && *incident < 0) {
        key = DetailRecKey();
        key.partId = GetCurrentRecordPartID();
    }
    // The tag and staff are tested again on the key found, and the caller's variables are written
    // only on success, so they keep the last place when the walk ends.
    if (!key.NextFor(kAudioClipAssignTag, uint16_t(staff), 0) || key.tag != kAudioClipAssignTag ||
        key.cmp1 != uint16_t(staff))
        return false;
    *measure = int16_t(key.cmp2);
    *incident = key.incident;
    return true;
}

bool NextAudioClipAssign(int16_t* staff, int16_t* measure, int16_t* incident)
{
    DetailRecKey key(kAudioClipAssignTag, uint16_t(*staff), uint16_t(*measure), GetCurrentRecordPartID(),
                     *incident);
    if (*staff == 0 && *measure == 0 && *incident < 0) {
        key = DetailRecKey();
        key.partId = GetCurrentRecordPartID();
    }
    if (!key.Next(kAudioClipAssignTag) || key.tag != kAudioClipAssignTag)
        return false;
    *staff = int16_t(key.cmp1);
    *measure = int16_t(key.cmp2);
    *incident = key.incident;
    return true;
}

int32_t CountAudioClipAssignIncidents(int16_t staff)
{
    return CountDetailIncidents(kAudioClipAssignTag, uint16_t(staff), 0);
}

int32_t CountAudioClipAssigns(int16_t staff, int32_t limit, bool listedOnly)
{
    int32_t count = 0;
    if (staff != 0) {
        if (listedOnly && !AudioClipStaffListed(staff))
            return 0;
        int16_t measure = 0, incident = -1;
        while (NextAudioClipAssignOfStaff(staff, &measure, &incident)) {
            // With limit 3 the walk stops as the third attachment is counted; with limit 0 it runs
            // to the end.
            if (++count == limit && limit != 0)
                break;
        }
        return count;
    }
    int16_t s = 0, measure = 0, incident = -1;
    while (NextAudioClipAssign(&s, &measure, &incident)) {
        if (listedOnly && !AudioClipStaffListed(s))
            continue;
        if (++count == limit && limit != 0)
            break;
    }
    return count;
}

// ---- Clip data ------------------------------------------------------------------------

bool AudioClipData::Load(uint32_t key)
{
    // The record is packed, so incident i fills the ten bytes from offset 10 x i: start lies at
    // 10, end at 20, rate at 30.
    char* bytes = reinterpret_cast<char*>(&data);
    for (int16_t i = 0; i < kAudioClipDataIncidents; ++i)
        if (!LoadDetailRecord(kAudioClipDataTag, AudioClipKeyHigh(key), AudioClipKeyLow(key), i,
                              bytes + kAudioClipIncidentSize * i, nullptr))
            return false;
    return true;
}

bool AudioClipData::Save(uint32_t key) const
{
    return SaveDetailRecords(kAudioClipDataTag, AudioClipKeyHigh(key), AudioClipKeyLow(key), 0,
                             kAudioClipDataIncidents, &data);
}

int32_t AudioClipData::GetLengthMs() const
{
    if (data.rate == 0)
        return 1000;
    // The subtraction is done in double, so 32-bit ends far apart cannot overflow; start 44100,
    // end 132300 at rate 44100 gives 2000.
    return RoundHalfAwayToInt32((double(data.end) - double(data.start)) * 1000.0 / double(data.rate));
}

void DeleteAudioClipData(uint32_t key, int16_t incident)
{
    DeleteDetailRecord(kAudioClipDataTag, AudioClipKeyHigh(key), AudioClipKeyLow(key), incident);
}

uint32_t FindFreeAudioClipDataKey()
{
    // The search starts at 1 and 0 is taken as no free number, so key 0 is not handed out; the
    // second range starts at 0x10000.
    const uint16_t n = FindFreeDetailCmp2(kAudioClipDataTag, 0, 1);
    if (n != 0)
        return n;
    return 0x10000u + FindFreeDetailCmp2(kAudioClipDataTag, 1, 0);
}

COLORREF GetAudioClipColor(int32_t index)
{
    if (index == 0)
        return kAudioClipFillColour;
    if (index == 1)
        return BlendColors(kAudioClipDefaultColour, kAudioClipFillColour, 50);
    return kAudioClipDefaultColour;
}
