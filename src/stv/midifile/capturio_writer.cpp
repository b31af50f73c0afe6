// Writing the measures of a run: the notes collected for a measure are
// closed at the barline, split between the staves of the record mode,
// quantised into entries, and the run moves on to the next measure (added
// at the end when the run plays past the last one). Notes sounding over a
// barline continue as tied notes in the next measure.
#include <algorithm>
#include <cmath>

#include "stv/midifile/capturio_options.h"
#include "stv/midifile/capturio_run.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/entry/stored_frame_walk.h"
#include "velmar/layout/gfhold.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/records/entry_flags.h"
#include "velmar/records/key_spec.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/measures/measure_insertion.h"
#include "velmar/midifile/beat_grid.h"
#include "velmar/options/quantize_settings.h"
#include "velmar/records/tempo_records.h"
#include "velmar/options/transcription_record_mode.h"
#include "velmar/midifile/transcription_split.h"
#include "velmar/playback/midi_event_record.h"
#include "velmar/playback/midi_logger.h"
#include "velmar/playback/stv_midi_binding.h"

namespace {

// Captured continuous data of one staff measure becomes MIDI expression
// records; bank selects and a program change close together form one patch.
class UCaptoMidiExpressions : public UMidiLogger {
public:
    UCaptoMidiExpressions(int16_t staff, int16_t measure) : staff(staff), measure(measure) { SetTimeWindow(100); }

    void Flush() override
    {
        for (int16_t i = 0; i < GetPendingCount(); ++i)
            InsertMidiExpression(GetPending(i), staff, measure);
    }
    void PatchRecognised(const PatchSpec& patch) override
    {
        UMidiLogger::PatchRecognised(patch);
        MidiEventRecord change;
        change.time = GetPending(0).time;
        change.status = MIDI_PATCH_CHANGE;
        change.data1 = int16_t(patch.kindProgram);
        change.data2 = int16_t(patch.bank);
        InsertMidiExpression(change, staff, measure);
    }

private:
    int16_t staff;
    int16_t measure;
};

void TerminateAt(int32_t index)
{
    CPTRRECORD* end = MainCptrList.At(index);
    end->Clear();
    end->start = end->end = INT_MAX;
}

// The records that stay are packed to the front in one walk.
void RemoveMarkers(CptrList& list)
{
    const int32_t n = list.CountRecords();
    int32_t kept = 0;
    for (int32_t i = 0; i < n; ++i) {
        const CPTRRECORD r = *list.At(i);
        if (r.start != r.end || r.key != 0)
            *list.At(kept++) = r;
    }
    for (int32_t i = kept; i < n; ++i)
        list.At(i)->Clear();
    if (kept < list.GetCount())
        list.At(kept)->start = list.At(kept)->end = INT_MAX;
}

bool MeasureExists(int16_t measure)
{
    return measure >= 1 && measure <= GetMeasureCount();
}

void QuantizeInto(int16_t staff, int16_t measure, int16_t layer, int16_t clef, int32_t d, const TIMESIG& timeSig,
                  const KeySpec& key)
{
    PrepareRecordsForQuantize(d);
    if (MainCptrList.CountRecords() == 0)
        return;
    TGRAF frame;
    MainCptrList.QuantizeMeasure(staff, measure, clef, frame, true, d, timeSig, key);
    MainCptrList.MakeEntries(frame, staff, measure, layer, clef, d, false, INT_MAX);
    CapturioRun& run = GetCapturioRun();
    run.writtenFrames[run.writtenNext] = {staff, measure, layer};
    run.writtenNext = (run.writtenNext + 1) % CapturioRun::kWrittenFrames;
}

// Each armed staff and layer takes the notes of its input channel; entries
// of one channel all get them.
void WriteByChannel(int32_t d, const TIMESIG& timeSig)
{
    const CapturioRun& run = GetCapturioRun();
    const std::vector<INPUTMAP_INFO>& map = GetCaptureInputMap();
    for (size_t i = 0; i < map.size(); ++i) {
        const INPUTMAP_INFO& entry = map[i];
        const bool nextSame = i + 1 < map.size() && map[i + 1].channel == entry.channel;
        ApplyTranscriptionSplit(kSplitByChannel, entry.channel, MainCptrList, SideCptrList, run.measureStart,
                                nextSame);
        RemoveMarkers(MainCptrList);
        if (MainCptrList.CountRecords() > 0) {
            const KeySpec key(entry.staff, run.measure);
            if (GetQuantizeSettings().fqMode != 0)
                FillQuantizeBeats(d);
            QuantizeInto(entry.staff, run.measure, entry.layer, GetClefAtPosition(entry.staff, run.measure, 0), d,
                         timeSig, key);
        }
        CopyCptrList(SideCptrList, MainCptrList, false);
        SideCptrList.RemoveRange(0, SideCptrList.GetCount());
    }
}

void WriteMeasureRecords(int32_t d, const TIMESIG& timeSig, KeySpec& keySpec)
{
    CapturioRun& run = GetCapturioRun();
    const int32_t mode = GetTranscriptionRecordMode();
    if (mode == kCaptureModeByChannel) {
        WriteByChannel(d, timeSig);
        return;
    }
    const bool split = (mode == kCaptureModeFixedSplit || mode == kCaptureModeFloatingSplit) && run.secondStaff > 0;
    if (split) {
        // The floating split follows the hands; the fixed one cuts at a key.
        const int kind = mode == kCaptureModeFloatingSplit ? kSplitByHands : kSplitByKey;
        ApplyTranscriptionSplit(kind, GetQuantizeSettings().splitKeyNumber, MainCptrList, SideCptrList,
                                run.measureStart, false);
    }
    RemoveMarkers(MainCptrList);
    if (GetQuantizeSettings().fqMode != 0)
        FillQuantizeBeats(d);
    if (MainCptrList.CountRecords() > 0)
        QuantizeInto(run.staff, run.measure, run.layer, run.clef, d, timeSig, keySpec);
    if (split && SideCptrList.CountRecords() > 0) {
        CopyCptrList(SideCptrList, MainCptrList, false);
        SideCptrList.RemoveRange(0, SideCptrList.GetCount());
        RemoveMarkers(MainCptrList);
        const KeySpec secondKey(run.secondStaff, run.measure);
        if (GetQuantizeSettings().fqMode != 0)
            FillQuantizeBeats(d);
        QuantizeInto(run.secondStaff, run.measure, run.layer, run.secondClef, d, timeSig, secondKey);
    }
}

// Notes still sounding at the barline end there; with ties over the
// barline they go on in the next measure.
void CloseHeldNotes(int32_t d)
{
    CapturioRun& run = GetCapturioRun();
    const bool tie = GetCaptureOptions().tieOver;
    for (int32_t c = 0; c < kCaptureChannels; ++c) {
        // The channel's count is never below its held keys (a key struck
        // again while held counts twice): once it is down to none, no key
        // further up is held.
        for (int32_t k = 0; k < 128 && run.heldCount[size_t(c)] > 0; ++k) {
            const int16_t index = run.Held(c, k);
            if (index < 0)
                continue;
            CPTRRECORD* record = MainCptrList.At(index);
            record->end = record->playedEnd = d;
            run.Held(c, k) = -1;
            --run.heldCount[size_t(c)];
            if (tie && run.heldCarryCount < kCaptureCarries) {
                run.heldCarries[run.heldCarryCount++] = {uint8_t(k), uint8_t(c)};
                record->noteWord |= kCptrTiedForward;
            }
        }
    }
}

void ReplaceMeasureTempo(int16_t measure)
{
    CapturioRun& run = GetCapturioRun();
    DeleteTempoRecords(measure);
    const uint32_t reso = StvMidiBinding::StvResoMIDI();
    const int16_t R = int16_t(reso != 0 ? reso : kDefaultMidiResolution);
    for (int32_t i = 0; i < run.tempoPackets.GetCount(); ++i) {
        const MIDIPACKET& p = run.tempoPackets.GetItems()[i];
        // A tempo meta event as the driver stores it: its length (3), then
        // the microseconds a quarter, high byte first.
        const int64_t Q = (int64_t(p.data[2]) << 16) | (int64_t(p.data[3]) << 8) | p.data[4];
        if (Q <= 0)
            continue;
        const int64_t v = int64_t(std::llround(6000000000.0 / double(Q)));
        const int64_t scale = int64_t(R) * 6000;
        const int64_t ratio = scale == 0 ? v : int64_t(std::llround(double(v) * 67108864.0 / double(scale)));
        const TempoDef record(p.time, int32_t(ratio), R, 0);
        const int16_t incident = InsertTempoRecord(record, measure);
        if (incident != -1) {
            run.lastTempoMeasure = measure;
            run.lastTempoIncident = incident;
        }
    }
    run.tempoPackets.RemoveRange(0, run.tempoPackets.GetCount());
}

void LoadMeasureContext(KeySpec& keySpec, TIMESIG& timeSig)
{
    CapturioRun& run = GetCapturioRun();
    run.clef = GetClefAtPosition(run.staff, run.measure, 0);
    if (run.secondStaff > 0)
        run.secondClef = GetClefAtPosition(run.secondStaff, run.measure, 0);
    timeSig.SetForStaffMeasure(run.staff, run.measure);
    keySpec = KeySpec(run.staff, run.measure);
}

void ReopenCarries(int32_t D)
{
    CapturioRun& run = GetCapturioRun();
    CptrList& list = MainCptrList;
    for (int32_t i = 0; i < run.heldCarryCount && run.recordsUsed < list.GetCount() - 1; ++i) {
        const CaptureHeldCarry carry = run.heldCarries[i];
        CPTRRECORD* record = list.At(run.recordsUsed);
        record->Clear();
        record->channel = carry.channel;
        record->key = carry.key;
        record->playedKey = carry.key;
        record->noteWord = kCptrTiedFromBefore;
        run.Held(carry.channel, carry.key) = int16_t(run.recordsUsed);
        ++run.heldCount[carry.channel];
        ++run.recordsUsed;
    }
    run.heldCarryCount = 0;
    for (int32_t i = 0; i < run.pendingCarryCount && run.recordsUsed < list.GetCount() - 1; ++i) {
        const CPTRRECORD carry = run.pendingCarries[i];
        const int16_t index = int16_t(run.recordsUsed);
        CPTRRECORD* record = list.At(index);
        record->Clear();
        record->key = carry.key;
        record->playedKey = carry.playedKey;
        record->noteWord = carry.noteWord;
        record->channel = carry.channel;
        ++run.recordsUsed;
        if (carry.end > D) {
            CarryEndedNote(carry.end, index, D);
            record->end = D;
        } else {
            record->end = carry.end;
        }
        record->playedStart = record->start;
        record->playedEnd = record->end;
    }
    run.pendingCarryCount = 0;
}

// True when storing the layer's frame again would store just what is there:
// this run stored the frame (so its entries are as that save left them), the
// measure is no pickup (whose save places and trims its music), the frame is
// one range none of whose entries has its accidentals worked out again when
// loaded, and it is linked as a save links it: each entry to the one before,
// the first to the last entry of the nearest earlier frame and the last to
// the first of the nearest later one, both ways. The next measure's save
// links its first entry back already, so the save again would only load,
// compare and write every entry, the frame record and the holder unchanged.
bool StoredFrameLinkedAsSaved(int16_t staff, int16_t measure, int16_t layer)
{
    const CapturioRun& run = GetCapturioRun();
    bool written = false;
    for (const CapturioRun::WrittenFrame& frame : run.writtenFrames)
        written = written || (frame.staff == staff && frame.measure == measure && frame.layer == layer);
    if (!written || layer < 0 || layer >= kFrameHolderLayers || GetPickupValue(measure) != 0)
        return false;
    GFHOLD holder;
    if (!holder.Load(uint16_t(staff), uint16_t(measure)) || (holder.flag & kFrameHolderFramesShared) ||
        holder.frames[layer] == 0)
        return false;
    int32_t earlier = 0;
    int32_t later = 0;
    GetNeighbourFrameEntries(staff, measure, layer, &earlier, &later, nullptr, nullptr);
    FrameRecord head;
    int16_t incidences = 0;
    int32_t previous = earlier;
    int32_t first = 0;
    int32_t lastNext = 0;
    bool linked = true;
    const StoredFrameWalk walk = WalkStoredFrameEntries(
        uint16_t(holder.frames[layer]), StoredFrameWalkSteps(), head, incidences,
        [&](int32_t number, const ENTRYREC& stored) {
            if (stored.prevEntry != previous || (stored.flags2 & kEntryFlags2RecalcAccidentals) ||
                !(stored.flags & kEntryValid)) {
                linked = false;
                return false;
            }
            if (first == 0)
                first = number;
            previous = number;
            lastNext = stored.nextEntry;
            return true;
        });
    if (walk != StoredFrameWalk::kWalked || !linked || head.IsHeader() || incidences != 1 || first == 0 ||
        first != head.firstEntry || previous != head.lastEntry || lastNext != later)
        return false;
    ENTRYREC neighbour;
    if (earlier != 0 && (!LoadEntry(earlier, &neighbour) || neighbour.nextEntry != first))
        return false;
    if (later != 0 && (!LoadEntry(later, &neighbour) || neighbour.prevEntry != head.lastEntry))
        return false;
    return true;
}

void SaveBackLayer(int16_t staff, int16_t measure, int16_t layer)
{
    if (StoredFrameLinkedAsSaved(staff, measure, layer))
        return;
    TGRAF frame;
    if (!frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), layer, true, nullptr, false, false, nullptr))
        return;
    if (frame.GetEntryCount() > 0)
        SaveTGF(&frame, staff, measure, layer, nullptr, 0, false, false, 0);
}

}  // namespace

void ClearCaptureCarries()
{
    CapturioRun& run = GetCapturioRun();
    run.heldCarryCount = run.endedCarryCount = run.pendingCarryCount = 0;
    for (CapturioRun::WrittenFrame& frame : run.writtenFrames)
        frame = CapturioRun::WrittenFrame();
    run.writtenNext = 0;
}

void CarryEndedNote(int32_t e, int16_t i, int32_t d)
{
    CapturioRun& run = GetCapturioRun();
    if (!GetCaptureOptions().tieOver || run.endedCarryCount >= kCaptureCarries)
        return;
    CPTRRECORD* record = MainCptrList.At(i);
    CPTRRECORD& carry = run.endedCarries[run.endedCarryCount++];
    carry.Clear();
    carry.key = record->key;
    carry.playedKey = record->playedKey;
    carry.channel = record->channel;
    carry.noteWord = (record->noteWord & 0x1FFFFFFFu) | kCptrTiedFromBefore;
    carry.end = e - d;
    record->noteWord |= kCptrTiedForward;
}

void FillQuantizeBeats(int32_t d)
{
    if (GetQuantizeSettings().fqMode == 0)
        return;
    FQ_BEATS* beats = GridBeats();
    if (!beats)
        return;
    const int32_t B = std::max<int32_t>(GetCaptureOptions().tapTrigger.beatLength, 1);
    for (int32_t k = 0; k < kGridBeatCells; ++k)
        beats[k] = FQ_BEATS{};
    int32_t k = 0;
    beats[0] = {0, B, 0, 0, 0};
    while (beats[k].beatStart < d && k < 125) {
        ++k;
        beats[k] = {beats[k - 1].beatStart + B, B, 0, 0, 0};
    }
    if (beats[k].beatStart > d) {
        beats[k].beatStart = d;
        beats[k - 1].beatLength = d - beats[k - 1].beatStart;
    }
    beats[k].beatLength = INT_MAX;
    beats[k + 1] = {INT_MAX, INT_MAX, 0, 0, 0};
    GridMeasure() = GetCapturioRun().measure;
}

void PrepareRecordsForQuantize(int32_t d)
{
    CptrList& list = MainCptrList;
    list.DropFrom(d);
    list.DropShortNotes();
    const QuantizeSettings& settings = GetQuantizeSettings();
    if (settings.fqMode != 0 && GridBeats() && GridBeats()[0].beatStart != INT_MAX)
        list.ApplyBeatGrid(d);
    if (settings.xpandMins == 1)
        list.DropBelowResolution();
    else if (settings.xpandMins == 2)
        list.ExpandShortNotes();
}

void SaveCapturedContinuousData(int16_t staff, int16_t measure, int16_t channel)
{
    const CaptoContDataOptions& options = GetCaptoContDataOptions();
    for (int16_t incident = 0; MidiExpressionExists(staff, measure, incident);) {
        const MidiEventRecord old = MidiEventRecord::Load(staff, measure, incident);
        if (options.IsCapturedKind(old.GetKind(), uint8_t(old.data1)))
            DeleteMidiExpression(staff, measure, incident);
        else
            ++incident;
    }
    UCaptoMidiExpressions logger(staff, measure);
    const STVLIST<MIDIPACKET>& data = GetCapturioRun().continuousData;
    for (int32_t i = 0; i < data.GetCount(); ++i) {
        const MIDIPACKET& p = data.GetItems()[i];
        if (channel >= 0 && p.virtChannel != channel)
            continue;
        MidiEventRecord event;
        event.SetFromPacket(p.time, &p);
        event.status = uint16_t(event.status & 0xF0);
        logger.AddEvent(event);
    }
    logger.Flush();
    logger.ClearPending();
}

void AppendCaptureMeasure(int16_t lastMeasure, int16_t /*lastPass*/)
{
    InsertMeasures(1, int16_t(lastMeasure + 1), false);
}

int32_t TranscribeCapturedMeasure(int32_t d, bool final, KeySpec& keySpec, TIMESIG& timeSig)
{
    CapturioRun& run = GetCapturioRun();
    std::copy(run.endedCarries, run.endedCarries + run.endedCarryCount, run.pendingCarries);
    run.pendingCarryCount = run.endedCarryCount;
    run.endedCarryCount = 0;
    if (GetCaptoContDataOptions().IsFlagA()) {
        if (GetTranscriptionRecordMode() == kCaptureModeByChannel) {
            for (const INPUTMAP_INFO& entry : GetCaptureInputMap())
                SaveCapturedContinuousData(entry.staff, run.measure, entry.channel);
        } else {
            SaveCapturedContinuousData(run.staff, run.measure, -1);
        }
        run.continuousData.RemoveRange(0, run.continuousData.GetCount());
    }
    if (run.driverState == kCapturePlaybackSync)
        ReplaceMeasureTempo(run.measure);
    if (!MainCptrList.At(0)->IsTerminator()) {
        CloseHeldNotes(d);
        MainCptrList.SortByStart(0);
        WriteMeasureRecords(d, timeSig, keySpec);
        if (GetCaptureScreen().prepareMeasure)
            GetCaptureScreen().prepareMeasure(d);
    } else if (GetCaptureOptions().followMusic && GetCaptureScreen().showInputStaves) {
        // A silent measure still shows on every staff recorded into.
        GetCaptureScreen().showInputStaves(run.measure);
    }
    if (final)
        return d;
    const int16_t previous = run.measure;
    NextCaptureMeasure(previous, &run.measure, &run.pass);
    while (!MeasureExists(run.measure)) {
        const int32_t before = GetMeasureCount();
        AppendCaptureMeasure(previous, 1);
        if (GetMeasureCount() == before)
            break;
    }
    if (!MeasureExists(run.measure)) {
        // The document takes no more measures: the last one stays current
        // and nothing played later is written.
        run.measure = previous;
        run.measureStart = run.measureEnd;
        run.measureEnd = INT_MAX;
        run.recordsUsed = 0;
        TerminateAt(0);
        return d;
    }
    LoadMeasureContext(keySpec, timeSig);
    // The measure two back is stored again now that both its neighbours
    // hold their new music, so that its chain to them is whole.
    if (run.measure > 2) {
        SaveBackLayer(run.staff, int16_t(run.measure - 2), run.layer);
        if (run.secondStaff > 0)
            SaveBackLayer(run.secondStaff, int16_t(run.measure - 2), run.layer);
    }
    const int32_t D = timeSig.GetMeasureDuration();
    run.measureDuration = D;
    run.measureStart = run.measureEnd;
    run.measureEnd += D;
    run.recordsUsed = 0;
    TerminateAt(0);
    const CaptureScreen& screen = GetCaptureScreen();
    if (GetCaptureOptions().followMusic && screen.followMeasure)
        screen.followMeasure(run.staff, run.measure, D);
    else if (screen.prepareMeasure)
        screen.prepareMeasure(D);
    ReopenCarries(D);
    TerminateAt(run.recordsUsed);
    // The notes carried over start the new measure at its left edge.
    if (screen.showNote)
        for (int32_t i = 0; i < run.recordsUsed; ++i)
            screen.showNote(*MainCptrList.At(i));
    return D;
}
