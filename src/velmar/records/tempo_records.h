// The tempo changes of a measure (other record 240, keyed by measure, one
// 12-byte incidence per change in position order).
#pragma once

#include <cstdint>

struct EREGION;
struct TIMESIG;

constexpr uint16_t kTempoRecordTag = 240;

// Bit 0 of TempoDef::flags: the value is not a rate of the driver's clock
// but a change of the current tempo in per mille.
constexpr uint16_t kTempoDefRelative = 0x0001;

#pragma pack(push, 2)
struct TempoDef {
    TempoDef() = default;
    constexpr TempoDef(int32_t eldur, int32_t ratio, int16_t tickRate, uint16_t flags)
        : eldur(eldur), ratio(ratio), tickRate(tickRate), flags(flags)
    {
    }
    // Zeroed, then change `incident` of the measure loaded.
    TempoDef(int16_t measure, int16_t incident);

    // The measure's number of tempo records.
    static int16_t Count(int16_t measure);

    int32_t eldur = 0;     // position in the measure, VDU
    int32_t ratio = 0;     // VDU per driver tick, 16.16
    int16_t tickRate = 0;  // the driver's ticks per second when stored; 0 not given
    uint16_t flags = 0;

    // The value for the driver's current clock: a relative value, or one
    // stored without a tick rate or at the current one, as it stands;
    // otherwise the rate converted from the stored tick rate.
    int32_t ToBeats(uint32_t currentTickRate) const;
};
#pragma pack(pop)
static_assert(sizeof(TempoDef) == 12);
// The tempo dialogs' name for the same record: position (eldur), value
// (ratio), time base (tickRate) and flags; a percentage item has flag bit 0.
using TempoValue = TempoDef;

// Change `incident` of the measure; false (the record zeroed) when absent.
bool LoadTempoRecord(TempoDef* out, int16_t measure, int16_t incident);

// Saves at the incident (-1: a new last one) and tells playback; the
// incident, or -1 when nothing could be stored.
int16_t SaveTempoRecord(const TempoDef& record, int16_t measure, int16_t incident);
// In position order: a record at the same position is replaced, one before
// later records moves them up; the incident, or -1.
int16_t InsertTempoRecord(const TempoDef& record, int16_t measure);
// The record after (measure, incident) over the whole document; measure 0
// starts at the first. False at the end.
bool NextTempoRecord(int16_t* measure, int16_t* incident);
// Later incidents move down; playback is told when one went.
bool DeleteTempoRecord(int16_t measure, int16_t incident);
// Deletes every tempo record of the measure and tells playback when
// something went; true then.
bool DeleteTempoRecords(int16_t measure);
void DeleteAllTempoRecords();
// Inner measures lose all their records; the first and last measure those
// the region's range holds. True when anything went (playback told once).
bool DeleteTempoRecordsInRegion(const EREGION& region);
// The destination's records become copies of the source's.
bool CopyTempoRecords(int16_t fromMeasure, int16_t toMeasure);

// The per-record tempo edits of the MIDI tool, in beats per minute x 100 of
// the first beat of the time signature.
enum class TempoEdit { Ramp, Add, Scale, Limit };
struct TempoEditValues {
    int32_t first = 0;        // Ramp start, Add amount, Limit low
    int32_t second = 0;       // Ramp end, Limit high
    int32_t percentage = 10000;  // Scale: percent x 100
};
// A record's beat rate for the current tick rate.
int32_t TempoRecordBeatRate(const TempoDef& record, const TIMESIG& timeSig);
// The change of one record by the MIDI tool's measure-level tempo edit
// (stv/midifile/midi_edit.h), which chooses the records and creates them.
// Applies one edit to the record: Ramp (the span's duration S not 0) sets
// the rate on the line from first to second over S at spanOffset + eldur.
// An absolute record keeps its flag and gets tick rate 0; any other the
// current tick rate with the flag cleared. False when nothing applies.
bool EditTempoRecord(TempoDef& record, const TIMESIG& timeSig, TempoEdit edit, const TempoEditValues& values,
                     int32_t spanOffset, int32_t spanDuration);
