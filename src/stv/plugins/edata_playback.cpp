// The records that drive playback in the layouts plug-ins know: a MIDI
// channel's mixer words, a staff's playback routing, MIDI controller events,
// per-note performance data and the records of non-standard key signatures.
#include <cstring>

#include "stv/plugins/edata.h"
#include "stv/plugins/record_converter_kinds.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/playback/midi_event_record.h"
#include "velmar/entry/performance_data.h"
#include "velmar/records/play_specs.h"
#include "velmar/records/key_format.h"

namespace {

constexpr int32_t kChannelCount = 128;
// Six 16-bit words, the size of the arrays that carry a channel's mixer words between the store
// and the caller.
constexpr uint32_t kChannelPlayBytes = 12;
constexpr uint32_t kPlayInstBytes = uint32_t(kStaffPlaySpecBytes);
constexpr uint32_t kOlderPlayInstBytes = 14;
constexpr uint32_t kMidiExpressionBytes = 10;
constexpr uint32_t kPerformanceBytes = 10;
constexpr uint32_t kKeyFormatBytes = 12;
constexpr uint32_t kKeyMapBytes = 10;
// The key word 0xFFFF, which reads as -1 when signed. Create refuses it as the measure of a
// controller event, and Save and Create both refuse it in the keys of key formats and key maps.
constexpr uint16_t kNoPlaybackNumber = 0xFFFF;

// ---- Channel mixer words ---------------------------------------------------------

bool LoadChannelPlay(EDataCall& call)
{
    // The size goes out before the channel is checked, so a call that fails on its key still
    // learns that the record takes 12 bytes.
    call.ReportSize(kChannelPlayBytes);
    const uint16_t channel = call.Word(0);
    if (channel >= kChannelCount)
        return false;
    int16_t words[6] = {};
    // A missing or short record is no failure here. If fewer than 12 bytes come back, all six
    // words are replaced by those of a default-constructed spec, so a partly read record never
    // mixes with defaults.
    if (LoadOtherArrayData(kChannelPlaySpecTag, channel, 0, words, kChannelPlayBytes, nullptr) <
        int32_t(kChannelPlayBytes))
        SC_ChannelPlaySpec().ToWords(words);
    // Without a buffer the call just asks for the size, and any channel from 0 to 127 answers
    // true, stored or not.
    return !call.buffer || call.Deliver(words, kChannelPlayBytes);
}

}  // namespace

bool ChannelPlayRecords(EDataCall& call)
{
    const uint16_t channel = call.Word(0);
    // This check stands before the switch so that no operation can reach a record under a channel
    // of 128 or more. Save, Delete and the steps have no range check of their own on the incoming
    // channel.
    if (channel >= kChannelCount) {
        call.ReportSize(kChannelPlayBytes);
        return false;
    }
    switch (call.operation) {
    case EDataExport::Load:
        return LoadChannelPlay(call);
    case EDataExport::Save:
    case EDataExport::Create: {
        if (!call.Holds(kChannelPlayBytes))
            return false;
        int16_t words[6];
        // The words start as the defaults and the caller's 12 bytes then replace them all. Where
        // Holds lets a call without a buffer through, the defaults are what gets stored.
        SC_ChannelPlaySpec().ToWords(words);
        if (call.buffer)
            std::memcpy(words, call.buffer, kChannelPlayBytes);
        SaveOtherArrayData(kChannelPlaySpecTag, channel, 0, words, kChannelPlayBytes, true);
        return true;
    }
    case EDataExport::Delete:
        return DeleteOtherRecords(kChannelPlaySpecTag, channel, 0, kIncidentAfterLast);
    case EDataExport::Previous:
    case EDataExport::Next: {
        // Stepping walks the channel numbers themselves, not the stored records, because Load
        // answers for unstored channels too. The sum is signed and wider than the key word, so
        // Previous from channel 0 gives -1 and fails instead of wrapping to 65535. Next from 127
        // gives 128 and fails as well.
        const int32_t next = int32_t(channel) + (call.Forward() ? 1 : -1);
        if (next < 0 || next >= kChannelCount)
            return false;
        // The key has to change before the load, since LoadChannelPlay takes its channel from the
        // key. A failed step returns earlier and leaves the key as it was.
        call.SetWord(0, uint16_t(next));
        return call.LoadAfterStep(LoadChannelPlay);
    }
    }
    return false;
}

// ---- A staff's playback routing --------------------------------------------------------

namespace {

// The older layout gives one word to each of these four layers, then one to chords and one to
// expressions, then one word of packed flags: seven words, or 14 bytes.
constexpr int kOlderLayerRoutes = 4;
constexpr int kChordsSelector = kStaffSelectorPrimary;
constexpr int kExpressionsSelector = kStaffSelectorSecondary;
// Where the two play-flag bits of each selector sit in the older layout.
constexpr int kPlayFlagShift[kStaffSelectorCount] = {0, 2, 4, 6, 12, 14};

uint32_t PlayInstBytes(uint32_t version)
{
    // The caller's version decides the layout. Load, Save and Create all take the size from here,
    // so a plug-in reads and writes the same form.
    return version >= kEDataPatchLayoutVersion ? kPlayInstBytes : kOlderPlayInstBytes;
}

// The full spec holds four words per selector. The older form takes the first word of each, and
// the two low bits of the fourth; the second and third words do not travel.
void PackOlderPlayInst(const int16_t words[kPlayInstBytes / 2], int16_t older[kOlderPlayInstBytes / 2])
{
    for (int layer = 0; layer < kOlderLayerRoutes; ++layer)
        older[layer] = words[4 * layer];
    older[4] = words[4 * kChordsSelector];
    older[5] = words[4 * kExpressionsSelector];
    uint16_t flags = 0;
    // Each selector's two bits move to their own place in one word. With bits 3 for selector 0 and
    // 1 for selector 4, the result is 3 | (1 << 12) = 0x1003. No shift reaches bits 8 to 11, so
    // they stay zero.
    for (int selector = 0; selector < kStaffSelectorCount; ++selector)
        flags = uint16_t(flags | ((uint16_t(words[4 * selector + 3]) & 0x0003) << kPlayFlagShift[selector]));
    older[6] = int16_t(flags);
}

// The reverse of PackOlderPlayInst. It writes just the words and bits that the older layout has,
// so the caller must pass `words` already filled with a complete spec.
void UnpackOlderPlayInst(const int16_t older[kOlderPlayInstBytes / 2], int16_t words[kPlayInstBytes / 2])
{
    for (int layer = 0; layer < kOlderLayerRoutes; ++layer)
        words[4 * layer] = older[layer];
    words[4 * kChordsSelector] = older[4];
    words[4 * kExpressionsSelector] = older[5];
    const uint16_t flags = uint16_t(older[6]);
    for (int selector = 0; selector < kStaffSelectorCount; ++selector) {
        const uint16_t bits = uint16_t((flags >> kPlayFlagShift[selector]) & 0x0003);
        // The two low bits are cleared before the new ones go in, so a flag the plug-in turned off
        // does not survive. The upper 14 bits of the word are kept.
        words[4 * selector + 3] = int16_t((uint16_t(words[4 * selector + 3]) & ~0x0003u) | bits);
    }
}

bool LoadPlayInst(EDataCall& call)
{
    const uint32_t bytes = PlayInstBytes(call.version);
    call.ReportSize(bytes);
    const uint16_t staff = call.Word(0);
    // Unlike a channel, a staff without a record counts as missing: a call without a buffer
    // answers whether the record exists, and one with a buffer fails.
    if (!call.buffer)
        return OtherRecordExists(kStaffPlaySpecTag, staff, 0);
    int16_t words[kPlayInstBytes / 2];
    SC_StaffPlaySpec().ToWords(words);
    // The stored record must have exactly the full size. A shorter one is refused, so defaults are
    // never delivered as if they were the staff's own routing.
    if (LoadOtherArrayData(kStaffPlaySpecTag, staff, 0, words, kPlayInstBytes, nullptr) != int32_t(kPlayInstBytes))
        return false;
    if (bytes == kPlayInstBytes)
        return call.Deliver(words, bytes);
    int16_t older[kOlderPlayInstBytes / 2];
    PackOlderPlayInst(words, older);
    return call.Deliver(older, bytes);
}

}  // namespace

bool PlayInstRecords(EDataCall& call)
{
    const uint16_t staff = call.Word(0);
    switch (call.operation) {
    case EDataExport::Load:
        return LoadPlayInst(call);
    case EDataExport::Save:
    case EDataExport::Create: {
        // The buffer is measured against the layout of the caller's version, so an older plug-in
        // needs to supply just 14 bytes.
        const uint32_t bytes = PlayInstBytes(call.version);
        if (!call.Holds(bytes))
            return false;
        int16_t words[kPlayInstBytes / 2];
        SC_StaffPlaySpec().ToWords(words);
        if (call.buffer && bytes == kPlayInstBytes) {
            std::memcpy(words, call.buffer, kPlayInstBytes);
        } else if (call.buffer) {
            // The bytes are copied into a real word array first, so the caller's buffer needs no
            // particular alignment.
            int16_t older[kOlderPlayInstBytes / 2];
            std::memcpy(older, call.buffer, kOlderPlayInstBytes);
            UnpackOlderPlayInst(older, words);
        }
        // The store receives the full spec whichever layout came in. LoadPlayInst depends on this,
        // as it rejects any other size.
        SaveOtherArrayData(kStaffPlaySpecTag, staff, 0, words, kPlayInstBytes, true);
        return true;
    }
    case EDataExport::Delete:
        return DeleteOtherRecords(kStaffPlaySpecTag, staff, 0, kIncidentAfterLast);
    case EDataExport::Previous:
    case EDataExport::Next:
        // The load runs only if the step found another staff, and it reads the staff from the key
        // that the step has moved.
        return StepOtherCmper(call, kStaffPlaySpecTag) && call.LoadAfterStep(LoadPlayInst);
    }
    return false;
}

// ---- MIDI controller events (key: measure, staff, incident) ------------------------------

namespace {

bool LoadMidiExpressionFor(EDataCall& call)
{
    call.ReportSize(kMidiExpressionBytes);
    // The key holds measure, staff and incident at bytes 0, 2 and 4, but the access functions take
    // the staff before the measure. Keep the two orders apart when adding a call.
    const int16_t measure = call.SignedWord(0);
    const int16_t staff = call.SignedWord(2);
    const int16_t incident = call.SignedWord(4);
    if (!call.buffer)
        return MidiExpressionExists(staff, measure, incident);
    MidiEventRecord record;
    if (!LoadMidiExpression(&record, staff, measure, incident))
        return false;
    return call.Deliver(&record, kMidiExpressionBytes);
}

MidiEventRecord MidiExpressionFromCaller(const EDataCall& call)
{
    MidiEventRecord record;
    // Without a buffer the record keeps the values its constructor gave it. With one, the first 10
    // bytes are overwritten, the same span that Load delivers.
    if (call.buffer)
        std::memcpy(static_cast<void*>(&record), call.buffer, kMidiExpressionBytes);
    return record;
}

}  // namespace

bool MidiExpressionRecords(EDataCall& call)
{
    const int16_t measure = call.SignedWord(0);
    const int16_t staff = call.SignedWord(2);
    const int16_t incident = call.SignedWord(4);
    switch (call.operation) {
    case EDataExport::Load:
        return LoadMidiExpressionFor(call);
    case EDataExport::Save:
        if (!call.Holds(kMidiExpressionBytes))
            return false;
        SaveMidiExpression(MidiExpressionFromCaller(call), staff, measure, incident);
        return true;
    case EDataExport::Create: {
        // A new event needs a real place: measure 0xFFFF and staff -1 are refused before anything
        // is stored. Save makes no such check.
        if (call.Word(0) == kNoPlaybackNumber || staff == -1 || !call.Holds(kMidiExpressionBytes))
            return false;
        const MidiEventRecord record = MidiExpressionFromCaller(call);
        if (incident >= 0)
            return InsertMidiExpression(record, staff, measure) >= 0;
        // A negative incident asks for an append. The number given to the new event is written
        // back to the key: if it is stored as incident 3, byte 4 of the key then holds 3 and the
        // caller can load it again.
        const int16_t added = SaveMidiExpression(record, staff, measure, kMidiExpressionAppend);
        if (added < 0)
            return false;
        call.SetWord(4, uint16_t(added));
        return true;
    }
    case EDataExport::Delete:
        return DeleteMidiExpression(staff, measure, incident);
    case EDataExport::Previous:
    case EDataExport::Next: {
        // The search works on copies, so a step that finds nothing leaves the caller's key
        // untouched. After a success all three parts are written back, because a step may change
        // the staff or measure as well as the incident.
        int16_t steppedStaff = staff;
        int16_t steppedMeasure = measure;
        int16_t steppedIncident = incident;
        if (!(call.Forward() ? FindNextMidiExpression(&steppedStaff, &steppedMeasure, &steppedIncident)
                             : FindPreviousMidiExpression(&steppedStaff, &steppedMeasure, &steppedIncident)))
            return false;
        call.SetWord(0, uint16_t(steppedMeasure));
        call.SetWord(2, uint16_t(steppedStaff));
        call.SetWord(4, uint16_t(steppedIncident));
        return call.LoadAfterStep(LoadMidiExpressionFor);
    }
    }
    return false;
}

// ---- Per-note performance data (key: entry number, incident) --------------------------------

namespace {

bool LoadPerformance(EDataCall& call)
{
    call.ReportSize(kPerformanceBytes);
    // The entry number fills the first four bytes of the key, so the incident follows at byte 4.
    const int32_t entry = call.Long(0);
    const int16_t incident = call.SignedWord(4);
    if (!call.buffer)
        return PerformanceDataExists(entry, incident);
    PerformanceData record;
    if (!LoadPerformanceData(&record, entry, incident))
        return false;
    return call.Deliver(&record, kPerformanceBytes);
}

PerformanceData PerformanceFromCaller(const EDataCall& call)
{
    PerformanceData record;
    if (call.buffer)
        std::memcpy(static_cast<void*>(&record), call.buffer, kPerformanceBytes);
    return record;
}

}  // namespace

bool PerformanceRecords(EDataCall& call)
{
    const int32_t entry = call.Long(0);
    const int16_t incident = call.SignedWord(4);
    switch (call.operation) {
    case EDataExport::Load:
        return LoadPerformance(call);
    case EDataExport::Save: {
        if (!call.Holds(kPerformanceBytes))
            return false;
        const PerformanceData record = PerformanceFromCaller(call);
        SavePerformanceData(&record, entry, incident);
        return true;
    }
    case EDataExport::Create: {
        // Entry number 0 cannot receive new performance data, so Create refuses it.
        if (entry == 0 || !call.Holds(kPerformanceBytes))
            return false;
        const PerformanceData record = PerformanceFromCaller(call);
        const int16_t saved = SavePerformanceData(&record, entry, incident);
        // A negative result means that nothing was stored, and the key is left alone. Otherwise
        // the key takes the incident actually used, which may differ from the one asked for.
        if (saved < 0)
            return false;
        call.SetWord(4, uint16_t(saved));
        return true;
    }
    case EDataExport::Delete:
        return DeletePerformanceData(entry, incident);
    case EDataExport::Previous:
    case EDataExport::Next: {
        // The store keys these records by two 16-bit halves of the entry number, so the search
        // starts from a split key. The part comes from the current state, as the caller's key has
        // no field for it.
        DetailRecKey key(kPerformanceDataTag, EntryNumberHigh(entry), EntryNumberLow(entry),
                         GetCurrentRecordPartID(), incident);
        if (!(call.Forward() ? key.Next(kPerformanceDataTag) : key.Previous(kPerformanceDataTag)))
            return false;
        // The halves are joined again: cmp1 = 1 and cmp2 = 5 give 65541. Widening to unsigned 32
        // bits before the shift keeps a high half of 0x8000 or more from overflowing a signed
        // value.
        call.SetLong(0, int32_t((uint32_t(key.cmp1) << 16) | key.cmp2));
        call.SetWord(4, uint16_t(key.incident));
        return call.LoadAfterStep(LoadPerformance);
    }
    }
    return false;
}

// ---- Key formats and key maps ---------------------------------------------------------------

namespace {

bool LoadKeyFormat(EDataCall& call)
{
    call.ReportSize(kKeyFormatBytes);
    // A key format is a single record at incident 0; any other incident fails, though the size has
    // already been reported.
    if (call.SignedWord(2) != 0)
        return false;
    if (!call.buffer)
        return OtherRecordExists(kKeyAttributesTag, call.Word(0), 0);
    int16_t words[6];
    if (!LoadOtherRecord(kKeyAttributesTag, call.Word(0), 0, words, nullptr))
        return false;
    return call.Deliver(words, kKeyFormatBytes);
}

bool LoadKeyMapRecord(EDataCall& call)
{
    call.ReportSize(kKeyMapBytes);
    // The plug-in's tag is turned into the store's detail record type. KeyMapRecords does the
    // same, so loads and changes meet the same records, and one function serves each tag routed
    // here.
    const uint16_t tag = uint16_t(DetailDataRecordType(call.tag));
    if (!call.buffer)
        return DetailRecordExists(tag, call.Word(0), call.Word(2), call.SignedWord(4));
    int16_t words[5];
    if (!LoadDetailRecord(tag, call.Word(0), call.Word(2), call.SignedWord(4), words, nullptr))
        return false;
    return call.Deliver(words, kKeyMapBytes);
}

}  // namespace

bool KeyFormatRecords(EDataCall& call)
{
    const uint16_t number = call.Word(0);
    switch (call.operation) {
    case EDataExport::Load:
        return LoadKeyFormat(call);
    case EDataExport::Save:
    case EDataExport::Create: {
        // A buffer is required here, unlike for the playback records above: there is no default
        // key format to store in its place.
        if (number == kNoPlaybackNumber || call.SignedWord(2) != 0 || !call.buffer || call.capacity < kKeyFormatBytes)
            return false;
        KeyAttributes record;
        std::memcpy(static_cast<void*>(&record), call.buffer, kKeyFormatBytes);
        // Older plug-ins know nothing of the map bit: it follows the maps.
        if (call.version < kEDataPatchLayoutVersion)
            UpdateKeyClefOctaveFlag(number, &record);
        SaveOtherRecord(kKeyAttributesTag, number, 0, &record);
        return true;
    }
    case EDataExport::Delete:
        return DeleteOtherRecord(kKeyAttributesTag, number, call.SignedWord(2));
    case EDataExport::Previous:
    case EDataExport::Next:
        // Stepping goes from one key number to the next, and LoadKeyFormat then reads the record
        // under the new number.
        return StepOtherCmper(call, kKeyAttributesTag) && call.LoadAfterStep(LoadKeyFormat);
    }
    return false;
}

bool KeyMapRecords(EDataCall& call)
{
    const uint16_t tag = uint16_t(DetailDataRecordType(call.tag));
    const uint16_t keyNumber = call.Word(0);
    const bool older = call.version < kEDataPatchLayoutVersion;
    switch (call.operation) {
    case EDataExport::Load:
        return LoadKeyMapRecord(call);
    case EDataExport::Save:
    case EDataExport::Create: {
        if (keyNumber == kNoPlaybackNumber || call.Word(2) == kNoPlaybackNumber || !call.buffer || call.capacity < kKeyMapBytes)
            return false;
        // Incident -1 on Create means "after the last". The count of incidents present is the next
        // number: with 0 and 1 stored, the count is 2 and the map goes in at 2. It is written to
        // the key, where the save below and the caller both find it.
        if (call.operation == EDataExport::Create && call.SignedWord(4) == -1)
            call.SetWord(4, uint16_t(CountDetailIncidents(tag, keyNumber, call.Word(2))));
        // This test must follow the append case, which has by now replaced -1. What is still
        // negative, such as -1 on Save, names no record.
        if (call.SignedWord(4) < 0)
            return false;
        SaveDetailRecord(tag, keyNumber, call.Word(2), call.SignedWord(4), call.buffer);
        // The key format's map bit is brought up to date after the change,
        // so that it tells of the map just stored.
        if (older)
            UpdateKeyClefOctaveFlag(keyNumber, nullptr);
        return true;
    }
    case EDataExport::Delete: {
        // The answer is kept aside because the flag update has to come after the deletion, or it
        // would still count the map being removed.
        const bool answer = DeleteDetailRecord(tag, keyNumber, call.Word(2), call.SignedWord(4));
        if (older)
            UpdateKeyClefOctaveFlag(keyNumber, nullptr);
        return answer;
    }
    case EDataExport::Previous:
    case EDataExport::Next:
        return StepDetailIncident(call, tag) && call.LoadAfterStep(LoadKeyMapRecord);
    }
    return false;
}

// Each converter sets just its run function, which handles all the operations itself; the other
// members keep their default values.
const RecordConverter kChannelPlayConverter{.run = ChannelPlayRecords};
const RecordConverter kPlayInstConverter{.run = PlayInstRecords};
const RecordConverter kMidiExpressionConverter{.run = MidiExpressionRecords};
const RecordConverter kPerformanceConverter{.run = PerformanceRecords};
const RecordConverter kKeyFormatConverter{.run = KeyFormatRecords};
const RecordConverter kKeyMapConverter{.run = KeyMapRecords};
