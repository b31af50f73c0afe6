/*
 * Holds timed MIDI events in memory and keeps them as detail records, numbered by incident within
 * a staff and measure cell. Loading, saving, counting and deleting go through the shared
 * detail-record calls under one tag, and inserting is built from those steps so that events of one
 * kind stay in time order. The cell operations hand whole cells to the record layer, and the two
 * find functions share one stepping helper.
 */
#include "velmar/playback/midi_event_record.h"

#include "velmar/db/current_state.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_keys.h"
#include "velmar/docfile/byte_order.h"

namespace {

bool MidiExpressionStep(int16_t* staff, int16_t* measure, int16_t* incident, bool forward)
{
    if (!staff || !measure || !incident)
        return false;
    // The search starts from the current part's key, so the part takes part in the key although
    // callers never pass it.
    DetailRecKey key(kMidiExpressionTag, uint16_t(*staff), uint16_t(*measure), int16_t(CurrentPartID), *incident);
    const bool found = forward ? key.Next(kMidiExpressionTag) : key.Previous(kMidiExpressionTag);
    // A step can land on a record of another tag. The caller's values are written only after this
    // test, so they survive a failed search.
    if (!found || key.tag != kMidiExpressionTag)
        return false;
    *staff = int16_t(key.cmp1);
    *measure = int16_t(key.cmp2);
    *incident = key.incident;
    return true;
}

}  // namespace

void MidiEventRecord::Set(int32_t newTime, uint16_t newStatus, int16_t first, int16_t second)
{
    time = newTime;
    status = newStatus;
    // Only the low byte is kept, without sign: 300 becomes 44 and -1 becomes 255.
    data1 = int16_t(uint8_t(first));
    data2 = int16_t(uint8_t(second));
}

void MidiEventRecord::SetFromPacket(int32_t newTime, const MIDIPACKET* packet)
{
    time = newTime;
    data1 = 0;
    data2 = 0;
    // A null packet still leaves a defined record: the new time, with status and data at zero.
    if (!packet) {
        status = 0;
        return;
    }
    status = packet->status;
    // Data the packet does not carry stays 0, so a program change with one data byte leaves data2
    // at 0.
    if (packet->dataBytes >= 1)
        data1 = packet->data[0];
    if (packet->dataBytes >= 2)
        data2 = packet->data[1];
}

void MidiEventRecord::SetDataWords(int16_t first, int16_t second)
{
    // Unlike Set, this stores the full words without cutting them to bytes.
    data1 = first;
    data2 = second;
}

void MidiEventRecord::GetDataWords(int16_t* first, int16_t* second) const
{
    if (first)
        *first = data1;
    if (second)
        *second = data2;
}

bool MidiEventRecord::IsPatchSelect() const
{
    // GetKind drops the channel nibble, so these tests hold on any channel: status 0xB3 with data1
    // 32 counts as a bank select.
    return IsProgramChange() || IsController(kBankSelectMSBController) || IsController(kBankSelectLSBController);
}

bool MidiEventRecord::IsSameKind(const MidiEventRecord& other) const
{
    if (status != other.status)
        return false;
    // The status compared above includes the channel. Controllers 7 and 10 on one channel are
    // different kinds, while two note-ons of different pitch are the same kind.
    return GetKind() != MIDI_CONTROLLER || data1 == other.data1;
}

void MidiEventRecord::SwapBytes()
{
    SwapWords32(&time);
    SwapBytes16(&status);
    SwapBytes16(&data1);
    SwapBytes16(&data2);
}

MidiEventRecord MidiEventRecord::Load(int16_t staff, int16_t measure, int16_t incident)
{
    MidiEventRecord record;
    LoadMidiExpression(&record, staff, measure, incident);
    return record;
}

bool LoadMidiExpression(MidiEventRecord* out, int16_t staff, int16_t measure, int16_t incident)
{
    MidiEventRecord scratch;
    // With a null out the load goes to a scratch record, so the call still answers whether the
    // event loads. The target is cleared first so that a failed load leaves no old values behind.
    MidiEventRecord* target = out ? out : &scratch;
    *target = MidiEventRecord();
    if (incident < 0)
        return false;
    return LoadDetailRecord(kMidiExpressionTag, uint16_t(staff), uint16_t(measure), incident, target, nullptr);
}

int16_t SaveMidiExpression(const MidiEventRecord& record, int16_t staff, int16_t measure, int16_t incident)
{
    if (incident & kMidiExpressionAppend)
        return CreateDetailRecord(kMidiExpressionTag, uint16_t(staff), uint16_t(measure), &record);
    if (incident < 0)
        return -1;
    return SaveDetailRecord(kMidiExpressionTag, uint16_t(staff), uint16_t(measure), incident, &record) ? incident
                                                                                                       : -1;
}

int16_t InsertMidiExpression(const MidiEventRecord& record, int16_t staff, int16_t measure)
{
    // Example: a cell holds controller 7 at 0, controller 10 at 100 and controller 7 at 512.
    // Controller 7 at 256 passes incident 0 as earlier, skips incident 1 as another kind and stops
    // at incident 2, which moves to 3 before the new event takes 2.
    const int16_t count = CountMidiExpressions(staff, measure);
    int16_t insertAt = -1;
    for (int16_t i = 0; i < count; ++i) {
        const MidiEventRecord stored = MidiEventRecord::Load(staff, measure, i);
        if (!stored.IsSameKind(record))
            continue;
        if (stored.time == record.time)
            return SaveMidiExpression(record, staff, measure, i);
        if (stored.time > record.time) {
            insertAt = i;
            break;
        }
    }
    // No later event of this kind exists, which includes an empty cell, so nothing has to move.
    if (insertAt < 0)
        return SaveMidiExpression(record, staff, measure, kMidiExpressionAppend);
    // Moving runs from the last event down, since going upward would overwrite events not yet
    // moved. The first move has no record to replace at incident count, so it must append.
    for (int16_t i = int16_t(count - 1); i >= insertAt; --i) {
        const MidiEventRecord moved = MidiEventRecord::Load(staff, measure, i);
        const int16_t target = int16_t(i + 1);
        const int16_t saved = target == count ? SaveMidiExpression(moved, staff, measure, kMidiExpressionAppend)
                                              : SaveMidiExpression(moved, staff, measure, target);
        // The append has to land exactly at the old count; any other incident would break the
        // numbering that the remaining moves rely on.
        if (saved != target)
            return -1;
    }
    return SaveMidiExpression(record, staff, measure, insertAt);
}

bool DeleteMidiExpression(int16_t staff, int16_t measure, int16_t incident)
{
    // Negative incidents, the append marker among them, are turned away before they reach the
    // record layer.
    return incident >= 0 && DeleteDetailRecord(kMidiExpressionTag, uint16_t(staff), uint16_t(measure), incident);
}

bool MidiExpressionExists(int16_t staff, int16_t measure, int16_t incident)
{
    return incident >= 0 && DetailRecordExists(kMidiExpressionTag, uint16_t(staff), uint16_t(measure), incident);
}

int16_t CountMidiExpressions(int16_t staff, int16_t measure)
{
    const int16_t count = CountDetailIncidents(kMidiExpressionTag, uint16_t(staff), uint16_t(measure));
    // A negative count becomes 0, so loops over the cell simply do not run.
    return count < 0 ? 0 : count;
}

void LoadAllMidiExpressions(int16_t staff, int16_t measure, STVLIST<MidiEventRecord>& out)
{
    out.SetCount(0);
    const int16_t count = CountMidiExpressions(staff, measure);
    // Each incident adds one entry even if its load fails, so list index and incident number
    // agree.
    for (int16_t i = 0; i < count; ++i)
        out.Add(MidiEventRecord::Load(staff, measure, i));
}

bool CopyMidiExpressions(int16_t fromStaff, int16_t fromMeasure, int16_t toStaff, int16_t toMeasure)
{
    return CopyDetailCmperPair(kMidiExpressionTag, uint16_t(fromStaff), uint16_t(fromMeasure), uint16_t(toStaff),
                               uint16_t(toMeasure));
}

bool ReplaceMidiExpressions(int16_t fromStaff, int16_t fromMeasure, int16_t toStaff, int16_t toMeasure)
{
    return ReplaceDetailCmperPair(kMidiExpressionTag, uint16_t(fromStaff), uint16_t(fromMeasure),
                                  uint16_t(toStaff), uint16_t(toMeasure));
}

bool MoveMidiExpressions(int16_t fromStaff, int16_t fromMeasure, int16_t toStaff, int16_t toMeasure)
{
    return MoveDetailCmperPair(kMidiExpressionTag, uint16_t(fromStaff), uint16_t(fromMeasure), uint16_t(toStaff),
                               uint16_t(toMeasure));
}

bool MoveMidiExpressionsReplacing(int16_t fromStaff, int16_t fromMeasure, int16_t toStaff, int16_t toMeasure)
{
    return MoveDetailCmperPairReplacing(kMidiExpressionTag, uint16_t(fromStaff), uint16_t(fromMeasure),
                                        uint16_t(toStaff), uint16_t(toMeasure));
}

bool FindNextMidiExpression(int16_t* staff, int16_t* measure, int16_t* incident)
{
    // The three values are both starting point and result, so passing them back unchanged walks on
    // event by event until the answer is false. A null pointer also answers false.
    return MidiExpressionStep(staff, measure, incident, true);
}

bool FindPreviousMidiExpression(int16_t* staff, int16_t* measure, int16_t* incident)
{
    return MidiExpressionStep(staff, measure, incident, false);
}
