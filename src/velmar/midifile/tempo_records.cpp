/*
 * Reads, saves, orders and deletes the tempo changes of measures, kept as incidences of one record
 * kind under the measure number, and edits their values in memory. Functions that write or delete
 * finish with PlaybackDataChanged, to tell playback once the records are in their new state.
 * InsertTempoRecord relies on the incidences lying in order of eldur and keeps them so.
 * EditTempoRecord changes just the record it is given, so the caller has to save it afterwards.
 */
#include "velmar/records/tempo_records.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "velmar/db/record_access_other.h"
#include "velmar/records/timesig.h"
#include "velmar/playback/playback_data_change.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/records/eregion.h"
#include "velmar/records/measure_position.h"

int32_t TempoDef::ToBeats(uint32_t currentTickRate) const
{
    // A per mille value does not depend on the clock, and without a stored tick rate there is
    // nothing to convert from. The test for a current rate of 0 also guards the division below.
    if ((flags & kTempoDefRelative) || tickRate <= 0 || currentTickRate == 0 ||
        uint32_t(tickRate) == currentTickRate)
        return ratio;
    // The speed per second stays the same, so a faster clock gets less per tick: ratio 65536
    // stored at 500 ticks becomes 65536 * 500 / 1000 = 32768 at 1000. The product can pass 32
    // bits.
    const int64_t converted = int64_t(ratio) * tickRate / int64_t(currentTickRate);
    if (converted > INT32_MAX)
        return INT32_MAX;
    return converted < INT32_MIN ? INT32_MIN : int32_t(converted);
}

bool LoadTempoRecord(TempoDef* out, int16_t measure, int16_t incident)
{
    if (out == nullptr)
        return false;
    *out = TempoDef{};
    if (measure <= 0 || incident < 0)
        return false;
    return LoadOtherRecord(kTempoRecordTag, uint16_t(measure), incident, out, nullptr);
}

bool DeleteTempoRecords(int16_t measure)
{
    if (measure <= 0 || CountOtherIncidents(kTempoRecordTag, uint16_t(measure)) <= 0)
        return false;
    if (!DeleteOtherRecords(kTempoRecordTag, uint16_t(measure), 0, 0x7FFF))
        return false;
    PlaybackDataChanged(0, 0);
    return true;
}

// ---- Reading, saving and inserting -----------------------------------------------------------

TempoDef::TempoDef(int16_t measure, int16_t incident) { LoadTempoRecord(this, measure, incident); }

int16_t TempoDef::Count(int16_t measure)
{
    return measure > 0 ? CountOtherIncidents(kTempoRecordTag, uint16_t(measure)) : 0;
}

// A negative incident creates a new incidence, any other replaces that one. The answer is the
// incident written, or -1.
int16_t SaveTempoRecord(const TempoDef& record, int16_t measure, int16_t incident)
{
    if (measure <= 0)
        return -1;
    int16_t saved = -1;
    if (incident < 0)
        saved = CreateOtherRecord(kTempoRecordTag, uint16_t(measure), &record);
    else if (SaveOtherRecord(kTempoRecordTag, uint16_t(measure), incident, &record))
        saved = incident;
    if (saved < 0)
        return -1;
    PlaybackDataChanged(0, 0);
    return saved;
}

// Puts the record before the first one with a later position. A record at the same position is
// replaced, so one position does not collect two changes.
int16_t InsertTempoRecord(const TempoDef& record, int16_t measure)
{
    const int16_t count = TempoDef::Count(measure);
    for (int16_t incident = 0; incident < count; ++incident) {
        TempoDef existing;
        if (!LoadTempoRecord(&existing, measure, incident))
            break;
        if (existing.eldur == record.eldur)
            return SaveTempoRecord(record, measure, incident);
        if (existing.eldur > record.eldur) {
            // Goes from the last record down, so each is copied one place up before its own place
            // is overwritten. Going upwards would spread the first record over the rest.
            for (int16_t from = int16_t(count - 1); from >= incident; --from) {
                TempoDef moved;
                if (!LoadTempoRecord(&moved, measure, from) || SaveTempoRecord(moved, measure, int16_t(from + 1)) < 0)
                    return -1;
            }
            return SaveTempoRecord(record, measure, incident);
        }
    }
    return SaveTempoRecord(record, measure, -1);
}

// Steps to the next change in measure and incident order. A measure of 0 or less starts the walk
// at measure 1, whatever the incident. On false both arguments keep their values.
bool NextTempoRecord(int16_t* measure, int16_t* incident)
{
    uint16_t last = 0;
    if (!measure || !incident || !GetLastOtherCmper(kTempoRecordTag, &last))
        return false;
    int16_t m = *measure;
    // With -1, the i + 1 below names incident 0; the loop resets i the same way for each later
    // measure.
    int16_t i = m <= 0 ? int16_t(-1) : *incident;
    if (m <= 0)
        m = 1;
    for (; m > 0 && uint16_t(m) <= last; ++m, i = -1) {
        if (i + 1 < TempoDef::Count(m)) {
            *measure = m;
            *incident = int16_t(i + 1);
            return true;
        }
        // One more increment would wrap to a negative measure.
        if (m == INT16_MAX)
            break;
    }
    return false;
}

bool DeleteTempoRecord(int16_t measure, int16_t incident)
{
    if (measure <= 0 || incident < 0 || !DeleteOtherRecord(kTempoRecordTag, uint16_t(measure), incident))
        return false;
    PlaybackDataChanged(0, 0);
    return true;
}

void DeleteAllTempoRecords()
{
    DeleteAllOtherRecordsOfTag(kTempoRecordTag);
    PlaybackDataChanged(0, 0);
}

bool DeleteTempoRecordsInRegion(const EREGION& region)
{
    MeasRange range;
    range.InitFromEntries(region);
    const int16_t first = region.GetStartMeas();
    const int16_t last = region.GetEndMeas();
    bool deleted = false;
    for (int16_t m = std::max<int16_t>(first, 1); m > 0 && m <= last; ++m) {
        // Measures strictly inside the region are emptied whole. The first and last may be covered
        // in part, so their records are tested by position.
        if (m != first && m != last) {
            if (TempoDef::Count(m) > 0 && DeleteOtherRecords(kTempoRecordTag, uint16_t(m), 0, 0x7FFF))
                deleted = true;
        } else {
            for (int16_t incident = 0; incident < TempoDef::Count(m);) {
                TempoDef record;
                if (!LoadTempoRecord(&record, m, incident))
                    break;
                MeasRange point;
                // A change has no length, so it is tested as a range whose start and end coincide.
                point.start = MeasPos(m, record.eldur);
                point.end = point.start;
                if (range.Contains(point) && DeleteOtherRecord(kTempoRecordTag, uint16_t(m), incident))
                    deleted = true;  // the next record now has this incident
                else
                    ++incident;
            }
        }
        if (m == INT16_MAX)
            break;
    }
    if (deleted)
        PlaybackDataChanged(0, 0);
    return deleted;
}

bool CopyTempoRecords(int16_t fromMeasure, int16_t toMeasure)
{
    if (fromMeasure <= 0 || toMeasure <= 0)
        return false;
    if (fromMeasure == toMeasure)
        return true;
    if (TempoDef::Count(toMeasure) > 0)
        DeleteOtherRecords(kTempoRecordTag, uint16_t(toMeasure), 0, 0x7FFF);
    const int16_t count = TempoDef::Count(fromMeasure);
    for (int16_t incident = 0; incident < count; ++incident) {
        TempoDef record;
        if (!LoadTempoRecord(&record, fromMeasure, incident) ||
            CreateOtherRecord(kTempoRecordTag, uint16_t(toMeasure), &record) < 0)
            return false;
    }
    PlaybackDataChanged(0, 0);
    return true;
}

// ---- Edits in beats per minute -----------------------------------------------------------

int32_t TempoRecordBeatRate(const TempoDef& record, const TIMESIG& timeSig)
{
    return timeSig.TempoToBeatRate(record.ToBeats(StvMidiBinding::StvResoMIDI()));
}

// Works on the record's beat rate and stores the result against the current clock. Ramp sets the
// rate from the position alone; the other edits start from the old rate. False leaves the record
// untouched.
bool EditTempoRecord(TempoDef& record, const TIMESIG& timeSig, TempoEdit edit, const TempoEditValues& values,
                     int32_t spanOffset, int32_t spanDuration)
{
    int64_t rate = TempoRecordBeatRate(record, timeSig);
    switch (edit) {
    case TempoEdit::Ramp: {
        if (spanDuration == 0)
            return false;
        const float a = float(values.first) / 100.0f;
        const float b = float(values.second) / 100.0f;
        // Linear from first to second over the span: with 6000 and 12000, spanDuration 4096,
        // spanOffset 1024 and eldur 1024, this gives 60 + 2048 * 60 / 4096 = 90, a rate of 9000.
        const float at = a + float(spanOffset + record.eldur) * (b - a) / float(spanDuration);
        rate = std::llround(100.0f * at);
        break;
    }
    case TempoEdit::Add:
        rate += values.first;
        if (rate < 0)
            rate = 0;
        break;
    case TempoEdit::Scale:
        // 10000 leaves the rate alone; 5000 turns 12000 into 6000.
        rate = std::llround(double(rate) * values.percentage / 10000.0);
        break;
    case TempoEdit::Limit:
        if (rate < values.first)
            rate = values.first;
        else if (rate > values.second)
            rate = values.second;
        break;
    }
    rate = std::clamp<int64_t>(rate, 0, INT32_MAX);
    record.ratio = timeSig.BeatRateToTempo(int32_t(rate));
    if (record.flags & kTempoDefRelative) {
        record.tickRate = 0;
    } else {
        // Stored beside the ratio so that ToBeats can convert it for another clock; capped because
        // the field is a signed 16-bit number.
        record.tickRate = int16_t(std::min<uint32_t>(StvMidiBinding::StvResoMIDI(), INT16_MAX));
        record.flags = uint16_t(record.flags & ~kTempoDefRelative);
    }
    return true;
}
