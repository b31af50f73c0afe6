// The measure loop of the MIDI file import: measure by measure the time
// signature, key, markers and tempo are set, the notes of every import
// track are collected into the transcription list, distributed to the
// track's staves and quantised into entries.
#include <algorithm>
#include <array>
#include <type_traits>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "velmar/datacheck/combined_data_check.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_other.h"
#include "velmar/clip/region_clearing.h"
#include "velmar/placed/graphic_records.h"
#include "velmar/text/page_text_assign.h"
#include "velmar/records/text_block.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/entry/region_slots.h"
#include "velmar/records/key_spec.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/layout/layout_update.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/measures/frame_filling.h"
#include "velmar/measures/measure_deletion.h"
#include "velmar/midifile/beat_grid.h"
#include "velmar/entrydraw/cptr_record.h"
#include "velmar/mixer/instrument_list_refresh.h"
#include "velmar/midifile/midi_file.h"
#include "velmar/midifile/midi_file_bounds.h"
#include "velmar/midifile/midi_file_progress.h"
#include "velmar/midifile/midi_import_options.h"
#include "velmar/options/quantize_settings.h"
#include "velmar/records/tempo_records.h"
#include "velmar/midifile/transcription_split.h"
#include "velmar/records/output_channel.h"
#include "velmar/records/frame_record.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/playback/interpretation_settings.h"
#include "velmar/spacing/auto_respace.h"
#include "velmar/records/eregion.h"
#include "velmar/records/layers.h"
#include "velmar/util/engine_errors.h"
#include "velmar/services/dialog_services.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/staff_flags.h"
#include "velmar/util/platform_services.h"

namespace {

bool g_fileImportBusy = false;
bool g_clipImportBusy = false;
void (*g_newDocumentContent)() = nullptr;
ImportDefaultFileReader g_defaultFileReader = nullptr;

constexpr uint32_t kImportNoteWord = 0x80000000u;
constexpr uint32_t kImportCarriedWord = 0xA0000000u;
constexpr int16_t kImportLyricType = 1108;
constexpr int32_t kImportMaxGridBeats = 128;
constexpr int32_t kImportHeldSlots = 8;

// The last frame a file import saved on each staff layer: its measure and
// its last entry (0: none stored, or not known). While the measure loop of a
// file import runs, its saves are the only writers of its staves' frames
// (the scratch staff's frames are another staff's), and they go measure
// after measure: a frame saved in the measure before is the nearest earlier
// frame of the measure, which its save then need not look back for.
class ImportFrameEnds {
public:
    // The last entry of the layer's frame in the measure before; 0 when the
    // last save of the layer was not there or left no frame.
    int32_t PreviousLast(int16_t staff, int16_t layer, int16_t measure) const
    {
        const size_t at = Index(staff, layer);
        if (at >= ends.size() || ends[at].measure != measure - 1)
            return 0;
        return ends[at].last;
    }
    void Saved(int16_t staff, int16_t layer, int16_t measure, int32_t last)
    {
        const size_t at = Index(staff, layer);
        if (at == kNoIndex)
            return;
        if (at >= ends.size())
            ends.resize(at + 1);
        ends[at] = End{measure, last};
    }

private:
    struct End {
        int16_t measure = 0;
        int32_t last = 0;
    };
    static constexpr size_t kNoIndex = SIZE_MAX;
    // A layer no holder has is kept nowhere (its save stores no frame).
    static size_t Index(int16_t staff, int16_t layer)
    {
        if (staff <= 0 || layer < 0 || layer >= kFrameHolderLayers)
            return kNoIndex;
        return size_t(staff) * kFrameHolderLayers + size_t(layer);
    }
    std::vector<End> ends;
};

// The table of the file import whose measure loop runs; null otherwise.
ImportFrameEnds* g_importFrameEnds = nullptr;

// A table of the import's measure loop, set for the loop's life.
template <typename Table, Table** current>
struct ImportTableScope {
    explicit ImportTableScope(Table* table) { *current = table; }
    ~ImportTableScope() { *current = nullptr; }
    ImportTableScope(const ImportTableScope&) = delete;
    ImportTableScope& operator=(const ImportTableScope&) = delete;
};
using ImportFrameEndsScope = ImportTableScope<ImportFrameEnds, &g_importFrameEnds>;

// The staff specs a file import's measure loop reads at the start of each
// measure, one for each of its staves. The staves are made before the loop,
// and nothing in it writes a staff record (the scratch staff's is another
// staff's; the loop's saves write frames, holders, measure specs, tempo,
// marker, controller and lyric records). The spec at the start of a measure
// of a staff whose record names no style assignment is that record alone,
// whatever the measure: the one loaded for the staff's first measure serves
// every later one. A staff whose record names style assignments is loaded at
// each measure as before.
class ImportStaffSpecs {
public:
    const StaffSpec& At(int16_t staff, int16_t measure)
    {
        Held* held = nullptr;
        for (Held& each : specs)
            if (each.staff == staff) {
                held = &each;
                break;
            }
        if (!held) {
            specs.push_back(Held{staff, StaffSpec(staff, measure, 0)});
            return specs.back().spec;
        }
        if ((held->spec.record.flagsA & kStaffAHasStyleAssigns) != 0)
            held->spec = StaffSpec(staff, measure, 0);
        return held->spec;
    }

private:
    struct Held {
        int16_t staff = 0;
        StaffSpec spec;
    };
    // A few staves at most: a file import makes one or two for each track.
    std::deque<Held> specs;
};

// The specs of the file import whose measure loop runs; null otherwise.
ImportStaffSpecs* g_importStaffSpecs = nullptr;
using ImportStaffSpecsScope = ImportTableScope<ImportStaffSpecs, &g_importStaffSpecs>;

// Sets the measure loop's busy flag for its lifetime.
struct ImportBusy {
    bool& flag;
    explicit ImportBusy(bool& f) : flag(f) { flag = true; }
    ~ImportBusy() { flag = false; }
};

// The step texts of the progress display, each loaded from the resources
// once for an import instead of once a measure.
class ImportStepTexts {
public:
    void Show(int stringId)
    {
        const int slot = stringId - kImportStepMeasure;
        if (slot < 0 || slot >= kSteps)
            return;
        if (!loaded[slot]) {
            LoadResString(stringId, texts[slot], sizeof texts[slot]);
            loaded[slot] = true;
        }
        GetMidiImportProgress().ShowText(kImportItemStep, texts[slot]);
    }

private:
    static constexpr int kSteps = kImportStepNotes - kImportStepMeasure + 1;
    char texts[kSteps][128] = {};
    bool loaded[kSteps] = {};
};

void SetImportRecord(CPTRRECORD& record, int32_t start, int32_t end, int16_t key, uint8_t track, uint8_t velocity,
                     uint8_t channel, uint32_t noteWord, const uint8_t* lyric)
{
    record.Clear();
    record.playedStart = record.start = start;
    record.playedEnd = record.end = end;
    record.playedKey = uint8_t(key);
    record.key = key;
    record.track = track;
    record.channel = channel;
    record.velocity = velocity;
    record.noteWord = noteWord;
    record.entryIndex = -1;
    if (lyric)
        record.AttachLyric(lyric);
}

int32_t FindOpenImportNote(int32_t position, uint8_t track, uint8_t channel, int16_t key)
{
    const int32_t n = MainCptrList.CountRecords();
    for (int32_t i = 0; i < n; ++i) {
        const CPTRRECORD& r = *MainCptrList.At(i);
        if (r.start <= position && r.end == INT_MAX && r.track == track && r.channel == channel && r.key == key)
            return i;
    }
    return -1;
}

static_assert(std::is_trivially_copyable_v<CPTRRECORD> && sizeof(CPTRRECORD) == 49,
              "an empty record is 49 zero bytes");

// The records of `from` and a terminator, the list then padded with empty
// records to `length` (the quantiser needs room to cut records in two).
void CopyTerminated(CptrList& from, CptrList& to, int32_t length)
{
    const int32_t n = &from == &to ? 0 : from.CountRecords();
    const int32_t total = std::max(n + 1, length);
    // The list takes its new length at once and is written in place: emptied
    // and grown record by record it gave its block back and grew it again
    // through every doubling, several times a staff and measure.
    if (&from != &to && to.SetCount(total)) {
        CPTRRECORD* records = to.GetItems();
        std::copy(from.GetItems(), from.GetItems() + n, records);
        records[n] = CPTRRECORD{};
        records[n].start = INT_MAX;
        records[n].end = INT_MAX;
        // The empty records after the terminator are zero bytes (a record is
        // packed): they are cleared in one go, not one record at a time.
        std::memset(static_cast<void*>(records + n + 1), 0, size_t(total - n - 1) * sizeof(CPTRRECORD));
        return;
    }
    to.RemoveRange(0, to.GetCount());
    for (int32_t i = 0; i < n; ++i)
        to.Append(*from.At(i));
    to.AppendTerminator();
    while (to.GetCount() < length)
        to.AppendEmpty();
}

bool InKeyRange(const MidiImportTrack* track, int32_t index, int32_t key)
{
    if (index < 0 || index >= 4)
        return true;
    const int32_t highest = track->ranges[2 * index], lowest = track->ranges[2 * index + 1];
    if (highest >= lowest)
        return key >= lowest && key <= highest;
    // A pair the wrong way round keeps the keys outside its gap.
    return key <= highest || key >= lowest;
}

void KeepKeyRange(const MidiImportTrack* track, int32_t staff)
{
    CopyTerminated(SideCptrList, MainCptrList, kMainCptrListRecords);
    // The records outside the staff's keys leave in one pass: the kept ones
    // close up in their order, the terminator and the records after it
    // follow them, and an empty record takes each place given up at the
    // end, so that the list keeps its length (as deleting them one at a
    // time did, each deletion moving the whole rest of the list).
    const int32_t n = MainCptrList.CountRecords();
    const int32_t count = MainCptrList.GetCount();
    CPTRRECORD* records = MainCptrList.GetItems();
    int32_t kept = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (!InKeyRange(track, staff, records[i].key))
            continue;
        if (kept != i)
            records[kept] = records[i];
        ++kept;
    }
    if (kept == n)
        return;
    if (n < count) {
        // The copy above left every record after the terminator empty (zero
        // bytes): moving the terminator and the empty records after it up to
        // `kept` and clearing the places freed at the end leaves zeros from
        // `kept` + 1 on, of which only the places up to the terminator's old
        // one are not zero already.
        records[kept] = records[n];
        std::memset(static_cast<void*>(records + kept + 1), 0, size_t(n - kept) * sizeof(CPTRRECORD));
        return;
    }
    std::memmove(static_cast<void*>(records + kept), records + n, size_t(count - n) * sizeof(CPTRRECORD));
    std::memset(static_cast<void*>(records + kept + (count - n)), 0, size_t(n - kept) * sizeof(CPTRRECORD));
}

// The beat grid of the measure for the quantiser: one cell per beat of the
// time signature, the cell at the measure's end, the terminator. False when
// more than 128 cells would be needed.
bool FillImportBeatGrid(int16_t measure, int32_t duration, const TIMESIG& timeSig)
{
    const int32_t beat = timeSig.GetBeatDuration(0);
    if (beat <= 0 || duration / beat + 2 > kImportMaxGridBeats || !StartQuantizer())
        return false;
    FQ_BEATS* beats = GridBeats();
    int32_t k = 0;
    for (int32_t at = 0;; at += beat, ++k) {
        beats[k] = {at, at >= duration ? INT_MAX : beat, 0, 0, 0};
        if (at >= duration)
            break;
    }
    beats[k + 1] = {INT_MAX, INT_MAX, 0, 0, 0};
    GridMeasure() = measure;
    return true;
}

void QuantizeIntoStaff(const MidiImportStaff& staff, const MidiImportTrack* track, int32_t s, int16_t measure,
                       int16_t layer, int32_t duration, uint16_t keyCode, const TIMESIG& timeSig)
{
    GetMidiImportProgress().ShowText(kImportItemStaff, "");
    GetMidiImportProgress().ShowText(kImportItemStaffName, staff.name);
    // The notes of a drum staff (a new one, or one of the region a file is
    // imported into) find their note types in the staff's map.
    std::optional<StaffSpec> own;
    const StaffSpec& spec =
        g_importStaffSpecs ? g_importStaffSpecs->At(staff.staffId, measure) : own.emplace(staff.staffId, measure, 0);
    PreparePercussionMap(spec);
    // A staff given no record in the measure (most staves of most measures
    // of a long, thin file) has nothing to clean up: each pass works on the
    // records alone, except the beat grid's, whose points and divisions the
    // next staff's pass lays out again from its own records (the grid's
    // reach to the measure end comes out the same whichever staff takes it
    // there first), and which the measure's end of the quantiser drops.
    if (MainCptrList.CountRecords() == 0)
        return;
    MainCptrList.PrepareMeasure(measure, duration, timeSig, true);
    if (track->percussion[s])
        MainCptrList.HoldHitsToNextHit(duration, timeSig);
    // A staff with no note in the measure gets a frame of rests alone, and
    // a frame without a note is not written: most measures of a long, thin
    // file are such, so their rests are not made only to be dropped.
    if (MainCptrList.CountRecords() == 0)
        return;
    KeySpec key(keyCode);
    if (track->percussion[s])
        key.SetKey(0, false);
    // One frame serves every staff of every measure, renewed as each is
    // done: it stands for a frame made here, its block kept, where a new
    // one for each asked the heap for its entries and gave them back.
    static TGRAF frame;
    const RenewAtScopeEnd renewal(frame);
    MainCptrList.QuantizeMeasure(staff.staffId, measure, staff.clef, frame, true, duration, timeSig, key);
    // Nothing since changed the staff or its styles: the saves read the
    // spec the percussion map was prepared from.
    if (!g_importFrameEnds) {
        MainCptrList.MakeEntries(frame, staff.staffId, measure, layer, staff.clef, duration, false, INT_MAX, nullptr,
                                 &spec);
        return;
    }
    EarlierFrameEntries earlier;
    earlier.previousLast = g_importFrameEnds->PreviousLast(staff.staffId, layer, measure);
    MainCptrList.MakeEntries(frame, staff.staffId, measure, layer, staff.clef, duration, false, INT_MAX, &earlier,
                             &spec);
    if (earlier.saved)
        g_importFrameEnds->Saved(staff.staffId, layer, measure, earlier.storedLast);
}

// What a new default document holds and a fresh one may lack: layers that
// play, and the companion of the score's staff list that playback walks.
void PrepareImportDocument()
{
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        LayerPrefs prefs;
        if (!prefs.Load(layer)) {
            prefs = LayerPrefs(layer);
            prefs.flag = kLayerPrefsPlays;
            prefs.Save(layer);
        }
    }
}

// A staff outside the score's list keeps its frames and staff-measure items
// through the measure deletion, which clears only the staves of a list; a
// staff the import creates under the same id would find them again.
void ClearMusicOfUnlistedStaves()
{
    const IULIST score(kScoreIUList);
    const int16_t measures = GetMeasSpecCount();
    for (int16_t staff = 0; NextStaffId(&staff);) {
        if (staff == kPlaceholderStaffId || score.GetSlotFromInst(staff) != 0)
            continue;
        for (int16_t m = 1; m >= 1 && m <= measures; ++m) {
            EREGION whole;
            whole.SetStart(1, m, 0);
            whole.SetEnd(1, m, kEndOfMeasure);
            ClearStaffMeasureItems(staff, m, whole);
            ClearStaffMeasureSpan(staff, m, 0, INT_MAX, true, true, false);
        }
    }
}

// Texts and graphics placed on pages belong to the music they framed: the
// page texts go with their text blocks, the page graphics (also those of a
// range of pages, stored under page 0) with their records.
void ClearPageItems()
{
    // The index that names every assignment of a page.
    constexpr int16_t kAllPageTexts = int16_t(0x8000);
    STVLIST<uint16_t> pages;
    if (CollectOtherCmpers(kPageTextAssignTag, 0, 0x7FFF, pages))
        for (int32_t i = 0; i < pages.GetCount(); ++i) {
            const uint16_t page = pages.GetItems()[i];
            PageTextAssign text;
            for (int16_t index = 0; text.Load(page, index); ++index)
                if (text.GetTextBlockID() != 0)
                    DeleteTextBlock(uint16_t(text.GetTextBlockID()));
            DeletePageTextAssign(page, kAllPageTexts);
        }
    STVLIST<uint16_t> graphicPages;
    if (CollectOtherCmpers(uint16_t(kPageGraphicType), 0, 0x7FFF, graphicPages))
        for (int32_t i = 0; i < graphicPages.GetCount(); ++i)
            DeleteAllPageGraphics(int16_t(graphicPages.GetItems()[i]));
}

// What the start document brings besides its settings: the music and items
// of every measure, also of staves outside the score's list, the measures
// themselves, its staves, its staff lists and what is placed on its pages.
void ClearStartDocumentMusic()
{
    ClearMusicOfUnlistedStaves();
    if (GetMeasSpecCount() > 0) {
        EREGION all;
        all.SelectAllInIUList(kScoreIUList, false);
        DeleteMeasures(all, nullptr, false);
    }
    if (MeasSpecListMgr* specs = GetMeasSpecListMgr())
        for (int16_t m = GetMeasSpecCount(); m >= 1; --m)
            specs->DeleteMeasure(m, false);
    std::vector<int16_t> staves;
    for (int16_t staff = 0; NextStaffId(&staff);)
        staves.push_back(staff);
    for (const int16_t staff : staves)
        DeleteStaff(staff);
    DeleteInstListRange(kScoreIUList, kBeforeFirstIUList - 1, true);
    ClearPageItems();
}

void SyncPlaybackStaffList()
{
    const IULIST score(kScoreIUList);
    score.SaveAs(kScoreIUList, true);
}

}  // namespace

void CPTRRECORD::InsertByStart() const
{
    const int32_t n = MainCptrList.CountRecords();
    int32_t at = 0;
    while (at < n && MainCptrList.At(at)->start < start)
        ++at;
    // The record and the moved terminator must both stay inside the list.
    if (at >= MainCptrList.GetCount() - 1 || n + 1 >= MainCptrList.GetCount())
        return;
    CPTRRECORD* records = MainCptrList.GetItems();
    std::memmove(static_cast<void*>(records + at + 1), records + at, size_t(n - at + 1) * sizeof(CPTRRECORD));
    records[at] = *this;
}

namespace {

// Every meta event but the end of track (which ends the scan): each keeps
// the measure loop going.
const uint8_t* EveryMetaType()
{
    static uint8_t types[0x80] = {};
    if (types[0] == 0)
        for (int32_t type = 1; type < 0x7F; ++type)
            types[type - 1] = uint8_t(type == 0x2F ? 0x7F : type);
    return types;
}

bool IsNoteOff(const uint8_t* event)
{
    const uint8_t kind = event[0] & 0xF0;
    return kind == 0x80 || (kind == 0x90 && event[2] == 0);
}

// The keys of a source track whose notes are written to a staff of the
// import track in a measure they sound in, whatever else the measure holds:
// a drum staff may find no note type for a key and a split may find it no
// staff, so those are left out. The bytes of a damaged file can make a key
// of 128 or more: none of those is sure to be written.
using SureKeys = std::array<bool, 256>;

SureKeys KeysSurelyWritten(const MidiImportTrack& track, int32_t source)
{
    SureKeys keys{};
    // Each mode's keys set in one sweep of the 128 (a staff's key range
    // sweeping them in turn), not each key asking every staff.
    const auto keepInRange = [&](int32_t index) {
        for (int32_t key = 0; key < 128; ++key)
            keys[size_t(key)] = keys[size_t(key)] || InKeyRange(&track, index, key);
    };
    switch (track.mode) {
    case kImportOneStaff: std::fill(keys.begin(), keys.begin() + 128, !track.percussion[0]); break;
    case kImportOneStaffTrackRanges:
        if (!track.percussion[0])
            keepInRange(source);
        break;
    case kImportKeyRanges:
        for (int32_t s = 0; s < track.staffCount && s < kMidiMaxStavesPerTrack; ++s)
            if (!track.percussion[s])
                keepInRange(s);
        break;
    case kImportHands:
        std::fill(keys.begin(), keys.begin() + 128,
                  track.staffCount > 1 && !track.percussion[0] && !track.percussion[1]);
        break;
    default: break;
    }
    // Of the notes a measure carries over only a few are kept: with ranges
    // that leave a key out, such a note could take the place of one counted.
    if (track.mode == kImportKeyRanges && std::find(keys.begin(), keys.begin() + 128, false) != keys.begin() + 128)
        keys.fill(false);
    return keys;
}

// The tick each channel and key place began sounding at (-1: silent). A
// channel's keys get their table with its first note: a file sounds on a
// few of its sixteen channels, and the places of all of them would be
// filled for every count.
class PlaceStarts {
public:
    int64_t& At(uint16_t place)
    {
        std::unique_ptr<int64_t[]>& keys = channels[(place / 256) % 16];
        if (!keys) {
            keys = std::make_unique<int64_t[]>(256);
            std::fill_n(keys.get(), 256, int64_t(-1));
        }
        return keys[place % 256];
    }

private:
    std::array<std::unique_ptr<int64_t[]>, 16> channels;
};

// The end tick of the measure from `startTick` in `timeSig`, or in the
// signature the first track sets over it when `readSignature` (which then
// becomes `timeSig`, its thirty-seconds a quarter taken too).
int32_t MeasureEnd(MidiFile& midi, int32_t startTick, bool readSignature, TIMESIG* timeSig)
{
    int32_t end = startTick + midi.VduToTicks(timeSig->GetMeasureDuration());
    TIMESIG read = *timeSig;
    int16_t perQuarter = midi.thirtySecondsPerQuarter;
    if (readSignature && midi.ReadTimeSignature(end, &read, &perQuarter)) {
        const int16_t kept = midi.thirtySecondsPerQuarter;
        midi.thirtySecondsPerQuarter = perQuarter;
        const int32_t readEnd = startTick + midi.VduToTicks(read.GetMeasureDuration());
        // A signature whose measure comes to no ticks would never end the loop.
        if (readEnd > startTick) {
            *timeSig = read;
            end = readEnd;
        } else {
            midi.thirtySecondsPerQuarter = kept;
        }
    }
    return end;
}

// A note of an import track from its first sounding tick to the first
// release of its key (INT64_MAX: never released); written: it is sure to
// give its staff a frame in each measure it sounds through.
struct SoundingSpan {
    int64_t from;
    int64_t until;
    bool written;
};

// The latest release of the spans begun before a tick, the tick moving on.
class SpanSweep {
public:
    explicit SpanSweep(std::vector<SoundingSpan> list) : spans(std::move(list))
    {
        std::sort(spans.begin(), spans.end(), [](const SoundingSpan& a, const SoundingSpan& b) { return a.from < b.from; });
    }
    // Moves to `tick`: spans begun before it are taken in.
    void MoveTo(int64_t tick)
    {
        for (; next < spans.size() && spans[next].from < tick; ++next) {
            latest = std::max(latest, spans[next].until);
            if (spans[next].written)
                latestWritten = std::max(latestWritten, spans[next].until);
        }
    }
    // The start of the first span not yet taken in (INT64_MAX: none left):
    // a move to a tick at or before it takes nothing in.
    int64_t NextFrom() const { return next < spans.size() ? spans[next].from : INT64_MAX; }
    int64_t latest = -1;
    int64_t latestWritten = -1;

private:
    std::vector<SoundingSpan> spans;
    size_t next = 0;
};

}  // namespace

bool MidiFile::TrackHasMoreEvents(int32_t track)
{
    // The scan of the track from its cursor (every event read, as the
    // readers read them), up to the first event that is not a note off.
    const MidiTrackCursor* cursor = GetTrackCursor(track);
    if (!cursor || cursor->time == -1)
        return false;
    // A track whose cursor has not moved since the last scan (its next
    // event lies measures ahead) gives the same answer and leaves the same
    // note of its next event: the file is only read. The scan is not made
    // again for every measure it waits.
    MoreEventsScan& known = moreEventsScans[track];
    if (known.known && known.position == cursor->position && known.time == cursor->time &&
        known.runningStatus == cursor->runningStatus && known.chunkEnd == cursor->chunkEnd) {
        nextEvents[track] = NextEvent{cursor->position, cursor->time, known.notedTime};
        firstEventTime = known.firstEventTime;
        firstEventRead = known.firstEventRead;
        readEnd = cursor->chunkEnd;
        return known.more;
    }
    // A track that cannot be read further is left to the readers to end.
    if (!SeekToTrack(track))
        return true;
    int32_t time = cursor->time;
    uint8_t running = cursor->runningStatus;
    uint8_t event[kMidiEventBufferBytes] = {};
    bool ended = false;
    bool more = false;
    bool noted = false;
    int32_t notedTime = 0;
    for (bool first = true; !ended; first = false) {
        if (!ReadEvent(&time, event, &running, true, true, false, EveryMetaType(), &ended, 0))
            return true;
        if (first) {
            noted = firstEventRead;
            notedTime = firstEventTime;
            NoteNextEvent(track, cursor->position, cursor->time);
        }
        if (ended)
            break;
        // Note offs at the barline end the notes of the measure before.
        if (event[0] != 0 && !IsNoteOff(event)) {
            more = true;
            break;
        }
    }
    if (noted)
        known = MoreEventsScan{true,        cursor->position, cursor->time,   cursor->chunkEnd, cursor->runningStatus,
                               more,        notedTime,        firstEventTime, firstEventRead};
    return more;
}

int32_t MidiFile::NoteOffWindow() const
{
    const QuantizeSettings& settings = GetQuantizeSettings();
    const int32_t unit = settings.fqMode != 0 ? settings.fqTemper : settings.resolution;
    const int32_t perQuarter = thirtySecondsPerQuarter > 0 ? thirtySecondsPerQuarter : 8;
    return int32_t(int64_t(unit) / 32 * division * 8 / perQuarter / 64);
}

int64_t MidiFile::CountLeastImportFrames(TIMESIG timeSig, int64_t enough)
{
    const int32_t window = NoteOffWindow();
    const int32_t tracks = std::min<int32_t>(trackCount, kMidiMaxTracks);
    // For each track: its last event that keeps the loop going (all but note
    // offs), and the last tick at which it is still read (its end, or the
    // last event read before damage): the loop goes on while a track still
    // read has such an event ahead, or a note is carried over the barline.
    std::vector<int64_t> lastEvent(size_t(tracks), -1);
    std::vector<int64_t> readUntil(size_t(tracks), -1);
    for (int32_t t = 0; t < tracks; ++t) {
        if (cursors[t].time == -1 || !SeekToTrack(t))
            continue;
        int32_t time = cursors[t].time;
        uint8_t running = cursors[t].runningStatus;
        uint8_t event[kMidiEventBufferBytes] = {};
        for (bool ended = false; !ended;) {
            if (!ReadEvent(&time, event, &running, true, true, false, EveryMetaType(), &ended, 0))
                break;
            readUntil[size_t(t)] = time;
            if (!ended && event[0] != 0 && !IsNoteOff(event))
                lastEvent[size_t(t)] = time;
        }
    }

    // Each import track's notes as the loop collects them. Of several notes
    // of one key the first release ends the span (a later one may sound on
    // and counts for nothing): fewer measures and frames, never more.
    std::vector<SpanSweep> sweeps;
    // The places for one source track at a time: a scan leaves every place
    // silent again, so that the table serves all the sources.
    PlaceStarts since;
    // The places a note was begun in: the notes left sounding are looked
    // for there, not in all 4096 places.
    std::vector<uint16_t> begun;
    for (int32_t k = 0; HasStaffFor(k) && k < kMidiMaxImportTracks; ++k) {
        const MidiImportTrack* track = GetImportTrack(k);
        if (!track || track->sourceTracks[0] == kImportEmptySource)
            break;
        std::vector<SoundingSpan> own;
        for (int32_t i = 0; i < kMidiMaxSourceTracks && track->sourceTracks[i] != kImportEmptySource; ++i) {
            const uint8_t filter = track->channelFilters[i];
            const SureKeys written = KeysSurelyWritten(*track, i);
            begun.clear();
            int64_t readTo = -1;
            const bool read = ScanTrack(track->sourceTracks[i], 0, true, false, nullptr,
                                        [&](int32_t tick, const uint8_t* event) {
                const uint8_t kind = event[0] & 0xF0;
                const uint8_t channel = event[0] & 0x0F;
                const int32_t key = event[1];
                readTo = tick;
                if ((kind != 0x80 && kind != 0x90) || (filter != kImportAllChannels && channel != filter) ||
                    (track->mode == kImportOneStaffTrackRanges && !InKeyRange(track, i, key)))
                    return true;
                int64_t& start = since.At(uint16_t(channel * 256 + key));
                if (!IsNoteOff(event)) {
                    if (start < 0) {
                        start = tick;
                        begun.push_back(uint16_t(channel * 256 + key));
                    }
                } else if (start >= 0) {
                    own.push_back({start, tick, written[size_t(key)]});
                    start = -1;
                }
                return true;
            });
            // A damaged track's notes are taken to end where it can no longer be read.
            for (const uint16_t n : begun)
                if (int64_t& start = since.At(n); start >= 0) {
                    own.push_back({start, read ? INT64_MAX : readTo, written[n % 256]});
                    start = -1;
                }
        }
        sweeps.emplace_back(std::move(own));
    }

    // The barlines as the loop draws them, the track cursors moved on as it
    // moves them, and put back after.
    MidiTrackCursor kept[kMidiMaxTracks];
    std::copy(cursors, cursors + kMidiMaxTracks, kept);
    const int16_t keptPerQuarter = thirtySecondsPerQuarter;
    const MidiImportOptions& options = GetMidiImportOptions();
    const bool grid = GetQuantizeSettings().fqMode != 0;
    int64_t frames = 0;
    int32_t start = 0;
    // What one measure from `from` (in the time signature in force, none
    // read over it) adds to the count, and whether it is a measure of a quiet
    // run: no track read at its barlines, no note begun before its start
    // still to be taken in, the loop going on through it.
    const auto plainFrames = [&](int64_t from) {
        const int64_t end = from + VduToTicks(timeSig.GetMeasureDuration());
        const int32_t duration = timeSig.GetMeasureDuration();
        const int32_t beat = timeSig.GetBeatDuration(0);
        int64_t added = 1;
        if (!grid || (beat > 0 && duration / beat + 2 <= kImportMaxGridBeats))
            for (const SpanSweep& sweep : sweeps)
                if (sweep.latestWritten > end + window)
                    ++added;
        return added;
    };
    const auto quietMeasure = [&](int64_t from, int64_t quietUntil) {
        const int64_t end = from + VduToTicks(timeSig.GetMeasureDuration());
        if (end <= from || end > quietUntil || end > INT32_MAX)
            return false;
        bool carried = false;
        for (const SpanSweep& sweep : sweeps) {
            if (sweep.NextFrom() < from)
                return false;
            carried = carried || sweep.latest > from + window;
        }
        bool made = false;
        for (int32_t t = 0; t < tracks && !made; ++t)
            made = readUntil[size_t(t)] >= from && (carried || lastEvent[size_t(t)] >= from);
        return made;
    };
    for (int64_t measure = 0; measure < kMidiImportMaxMeasures && frames <= enough; ++measure) {
        // A run of measures in which no track is read and no note begins is
        // counted at once: a held note or a far event may leave thousands of
        // such measures, each adding what the first adds. Every test of a
        // measure in the run only turns from true to false as the run goes
        // on, so its length is found by halving.
        if (const int64_t quietUntil = QuietUntil(); quietUntil > start && quietMeasure(start, quietUntil)) {
            const int64_t length = VduToTicks(timeSig.GetMeasureDuration());
            const int64_t added = plainFrames(start);
            const auto inRun = [&](int64_t i) {
                const int64_t from = start + i * length;
                return measure + i < kMidiImportMaxMeasures && frames + i * added <= enough &&
                       quietMeasure(from, quietUntil) && plainFrames(from) == added;
            };
            int64_t good = 0;  // the last measure known in the run
            int64_t bad = 1;   // a measure known past it, or the limit
            while (bad < kMidiImportMaxMeasures && inRun(bad)) {
                good = bad;
                bad = std::min<int64_t>(bad * 2, kMidiImportMaxMeasures);
            }
            while (bad - good > 1) {
                const int64_t middle = good + (bad - good) / 2;
                (inRun(middle) ? good : bad) = middle;
            }
            frames += (good + 1) * added;
            start = int32_t(start + (good + 1) * length);
            measure += good;
            continue;
        }
        bool carried = false;
        for (SpanSweep& sweep : sweeps) {
            sweep.MoveTo(start);
            // A note begun before the barline and not released by the end
            // of the note-off window over it is carried into the measure.
            carried = carried || sweep.latest > int64_t(start) + window;
        }
        bool made = false;
        for (int32_t t = 0; t < tracks && !made; ++t)
            made = readUntil[size_t(t)] >= start && (carried || lastEvent[size_t(t)] >= start);
        if (!made)
            break;
        const int32_t end = MeasureEnd(*this, start, options.timeSigMode != kMidiTimeSigFixed, &timeSig);
        const int32_t duration = timeSig.GetMeasureDuration();
        if (end <= start)
            break;
        ++frames;  // the scratch staff's
        // A measure too finely beaten for the grid writes no staff.
        const int32_t beat = timeSig.GetBeatDuration(0);
        if (!grid || (beat > 0 && duration / beat + 2 <= kImportMaxGridBeats))
            for (const SpanSweep& sweep : sweeps)
                // Carried in and on over the next barline: a note through
                // the whole measure, which no quantising can take away.
                if (sweep.latestWritten > int64_t(end) + window)
                    ++frames;
        start = end;
        AdvanceTracks(end);
    }
    std::copy(kept, kept + kMidiMaxTracks, cursors);
    thirtySecondsPerQuarter = keptPerQuarter;
    return frames;
}

int32_t MidiFile::TicksToVdu(int32_t ticks) const
{
    if (division <= 0)
        return 0;
    return int32_t(int64_t(ticks) * 1024 * thirtySecondsPerQuarter / division / 8);
}

int32_t MidiFile::VduToTicks(int32_t vdu) const
{
    const int32_t perQuarter = thirtySecondsPerQuarter > 0 ? thirtySecondsPerQuarter : 8;
    return int32_t(int64_t(vdu) / 32 * division * 8 / perQuarter / 32);
}

void MidiFile::ShowFileName()
{
    GetMidiImportProgress().ShowText(kImportItemFileName, GetPath());
}

void MidiFile::CollectMeasureNotes(int32_t window, int32_t startTick, int32_t endTick, MidiImportTrack* track,
                                   int32_t duration, STVLIST<LYRICINFO>* lyrics)
{
    // The terminator first, then empty records.
    CptrList none;
    CopyTerminated(none, MainCptrList, kMainCptrListRecords);
    for (int32_t i = 0; i < kMidiMaxSourceTracks && track->sourceTracks[i] != kImportEmptySource; ++i) {
        const uint8_t source = track->sourceTracks[i];
        const uint8_t filter = track->channelFilters[i];
        CPTRRECORD record;
        for (MidiHeldNote& held : track->soundingNotes[i]) {
            if (held.velocity == 0)
                continue;
            SetImportRecord(record, 0, INT_MAX, held.key, source, held.velocity, held.channel, kImportCarriedWord,
                            nullptr);
            record.InsertByStart();
            held = MidiHeldNote{};
        }
        for (MidiHeldNote& held : track->earlyNotes[i]) {
            if (held.velocity == 0)
                continue;
            SetImportRecord(record, 0, held.ended ? 0 : INT_MAX, held.key, source, held.velocity, held.channel,
                            kImportNoteWord, nullptr);
            // Played before the barline: ahead of a hit of the same key on the downbeat.
            record.playedStart = -1;
            record.InsertByStart();
            held = MidiHeldNote{};
        }
        const int32_t limit = endTick + window + 1;
        ScanTrack(source, limit, true, false, nullptr, [&](int32_t tick, const uint8_t* event) {
            const uint8_t kind = event[0] & 0xF0;
            const uint8_t channel = event[0] & 0x0F;
            if (kind != 0x80 && kind != 0x90)
                return true;
            if (tick < startTick || tick > endTick + window || (filter != kImportAllChannels && channel != filter))
                return true;
            const int16_t key = event[1];
            if (track->mode == kImportOneStaffTrackRanges && !InKeyRange(track, i, key))
                return true;
            const int32_t position = TicksToVdu(tick - startTick);
            if (kind == 0x80 || event[2] == 0) {
                const int32_t open = FindOpenImportNote(position, source, channel, key);
                if (open >= 0) {
                    CPTRRECORD& r = *MainCptrList.At(open);
                    r.end = r.playedEnd = std::min(position, duration);
                } else {
                    for (MidiHeldNote& early : track->earlyNotes[i])
                        if (early.velocity != 0 && early.channel == channel && early.key == key)
                            early.ended = 1;
                }
                return true;
            }
            if (tick >= endTick)
                return true;
            uint8_t lyric[kCptrLyricBytes] = {};
            const uint8_t* attachment = nullptr;
            if (lyrics) {
                for (int32_t l = 0; l < lyrics->GetCount(); ++l) {
                    const LYRICINFO& info = lyrics->GetItems()[l];
                    if (info.tick == tick && info.track == source) {
                        // The syllable is stored under its track's lyric number (1 for tracks 0 and 1).
                        const int16_t number = source == 0 ? 1 : int16_t(source);
                        lyric[0] = 1;
                        std::memcpy(lyric + 1, &kImportLyricType, 2);
                        std::memcpy(lyric + 3, &number, 2);
                        std::memcpy(lyric + 5, &info.syllable, 2);
                        attachment = lyric;
                        break;
                    }
                }
            }
            if (tick < endTick - window) {
                SetImportRecord(record, position, INT_MAX, key, source, event[2], channel, kImportNoteWord, attachment);
                record.InsertByStart();
            } else {
                for (MidiHeldNote& early : track->earlyNotes[i]) {
                    if (early.velocity == 0) {
                        early = MidiHeldNote{uint8_t(key), channel, event[2], 0};
                        break;
                    }
                }
            }
            return true;
        });
        const int32_t n = MainCptrList.CountRecords();
        int32_t kept = 0;
        for (int32_t r = 0; r < n; ++r) {
            CPTRRECORD& open = *MainCptrList.At(r);
            if (open.track != source || open.end != INT_MAX)
                continue;
            open.end = open.playedEnd = duration;
            open.noteWord |= kCptrTiedForward;
            if (kept < kImportHeldSlots)
                track->soundingNotes[i][kept++] = MidiHeldNote{uint8_t(open.key), open.channel, open.velocity, 0};
        }
    }
}

// Distributes the collected notes to the track's staves and lets the
// quantiser write each staff's share.
void TranscribeImportTrack(MidiImportTrack* track, int16_t measure, int16_t layer, int32_t /*position*/,
                           int32_t duration, uint16_t keyCode, const TIMESIG& timeSig)
{
    const QuantizeSettings& settings = GetQuantizeSettings();
    bool grid = false;
    if (settings.fqMode != 0) {
        grid = FillImportBeatGrid(measure, duration, timeSig);
        if (!grid)
            return;
    }
    switch (track->mode) {
    case kImportKeyRanges:
        CopyTerminated(MainCptrList, SideCptrList, 0);
        for (int32_t s = 0; s < track->staffCount && s < kMidiMaxStavesPerTrack; ++s) {
            KeepKeyRange(track, s);
            QuantizeIntoStaff(track->staves[s], track, s, measure, layer, duration, keyCode, timeSig);
        }
        break;
    case kImportDistributed: {
        CptrList all;
        CopyTerminated(MainCptrList, all, 0);
        const int16_t digits[8] = {track->ranges[3], track->ranges[4], track->ranges[5], track->ranges[6],
                                   track->ranges[7], 0, 0, 0};
        all.DistributeToGroups(track->staffCount, track->ranges[0] != 0, track->ranges[1], track->ranges[2] != 0,
                               digits);
        for (int32_t s = 0; s < track->staffCount && s < kMidiMaxStavesPerTrack; ++s) {
            CopyTerminated(all, MainCptrList, kMainCptrListRecords);
            ExtractGroup(MainCptrList, SideCptrList, int16_t(s + 1));
            QuantizeIntoStaff(track->staves[s], track, s, measure, layer, duration, keyCode, timeSig);
        }
        break;
    }
    case kImportHands: {
        HandSplitSettings& hands = GetHandSplitSettings();
        hands.upperHandKey = track->ranges[0];
        hands.lowerHandKey = track->ranges[1];
        hands.handSpan = track->ranges[2];
        ClearHeldKeys();
        ApplyTranscriptionSplit(kSplitByHands, 0, MainCptrList, SideCptrList, 0, false);
        CptrList lower;
        CopyTerminated(SideCptrList, lower, 0);
        QuantizeIntoStaff(track->staves[0], track, 0, measure, layer, duration, keyCode, timeSig);
        if (track->staffCount > 1) {
            CopyTerminated(lower, MainCptrList, kMainCptrListRecords);
            QuantizeIntoStaff(track->staves[1], track, 1, measure, layer, duration, keyCode, timeSig);
        }
        track->ranges[0] = uint8_t(hands.upperHandKey);
        track->ranges[1] = uint8_t(hands.lowerHandKey);
        break;
    }
    default: QuantizeIntoStaff(track->staves[0], track, 0, measure, layer, duration, keyCode, timeSig); break;
    }
    if (grid)
        EndQuantizer();
}

int32_t MidiFile::Import(uint16_t keyCode, const TIMESIG& startTimeSig)
{
    MidiImportProgress& progress = GetMidiImportProgress();
    const MidiImportOptions& options = GetMidiImportOptions();
    const QuantizeSettings& settings = GetQuantizeSettings();
    TIMESIG timeSig = startTimeSig;
    if (progress.Open()) {
        ShowFileName();
        CreateStaves();
        if (IsFileImport())
            SyncPlaybackStaffList();
        int16_t measure = GetFirstMeasure();
        measureStartTick = measureEndTick = 0;
        int32_t position = 0;
        thirtySecondsPerQuarter = 8;
        bool firstMeasure = true;
        const int32_t window = NoteOffWindow();
        const bool tempoImport = options.importTempo || options.forceTempoImport;
        if (tempoImport && IsFileImport()) {
            tempo = 500000;
            AddImportTempo(0, tempo, measure);
        }
        STVLIST<LYRICINFO> lyrics;
        ImportStepTexts steps;
        int cancel = progress.HandlePending();
        // The file's bounds were weighed before: the limit ends the loop well
        // before the measure counter could wrap.
        const int16_t lastMeasure = IsFileImport() ? int16_t(kMidiImportMaxMeasures) : GetMeasureCount();
        // Each measure takes a frame number on every staff (and the scratch
        // staff) for each layer written; a document has 32767 of them. A file
        // that needs more is refused when they run short: a frame saved
        // without a number would lose its music without a word.
        const int32_t framesPerMeasure =
            (IULIST(kScoreIUList).GetCount() + 1) * (settings.noVoice2 ? 1 : 2);
        bool outOfFrames = false;
        leastImportFrames = -1;
        // A file that cannot fit is refused before its first measure, not
        // after thousands. (With keys to confirm the user may end the
        // import early, so then only the loop's own check refuses.)
        if (IsFileImport() && options.keyMode != kMidiKeyAnalysedConfirmed) {
            const uint16_t free = FindFreeFrameId();
            const int64_t available = free == 0 ? 0 : int64_t(kLastFrameId) - free + 1;
            // Counted up to what is free, the count of a file that fits is whole.
            const int64_t least = CountLeastImportFrames(timeSig, available);
            outOfFrames = least > available;
            if (!outOfFrames)
                leastImportFrames = least;
        }
        // The import tracks set up for the file: the loop makes or drops
        // none, so the test of held notes asks these alone at each barline
        // rather than every slot of the table.
        const MidiImportTrack* setUp[kMidiMaxImportTracks] = {};
        int32_t setUpCount = 0;
        for (int32_t k = 0; k < kMidiMaxImportTracks; ++k)
            if (importTracks[k])
                setUp[setUpCount++] = importTracks[k];
        ImportFrameEnds frameEnds;
        const ImportFrameEndsScope frameEndsScope(IsFileImport() ? &frameEnds : nullptr);
        ImportStaffSpecs staffSpecs;
        const ImportStaffSpecsScope staffSpecsScope(IsFileImport() ? &staffSpecs : nullptr);
        // The import writes only its own staves between two measures' scratch
        // frames: each is made as the one before left the staff.
        ScratchFrameAppender scratchFrames;
        // The import writes no key format record: each key its measures
        // take is built once.
        const KeyBuildsKept keptKeys;
        // Whether another measure is needed: a track whose next event is its
        // end holds nothing for another measure; notes carried over the
        // barline need the measure whatever comes after.
        const auto anotherMeasure = [&] {
            bool carried = false;
            for (int32_t k = 0; k < setUpCount && !carried; ++k) {
                const MidiImportTrack* track = setUp[k];
                for (int32_t i = 0; i < kMidiMaxSourceTracks && !carried; ++i)
                    for (int32_t h = 0; h < kImportHeldSlots && !carried; ++h)
                        carried = track->soundingNotes[i][h].velocity != 0 || track->earlyNotes[i][h].velocity != 0;
            }
            bool anyTrack = false;
            for (int32_t t = 0; t < trackCount && t < kMidiMaxTracks && !anyTrack; ++t)
                anyTrack = cursors[t].time != -1 && (carried || TrackHasMoreEvents(t));
            return anyTrack;
        };
        while (!outOfFrames && cancel == 0 && measure <= lastMeasure) {
            char number[16];
            std::snprintf(number, sizeof number, "%d", int(measure));
            progress.ShowText(kImportItemMeasure, number);
            if (!anotherMeasure())
                break;
            if (IsFileImport()) {
                const uint16_t free = FindFreeFrameId();
                if (free == 0 || int32_t(kLastFrameId) - free + 1 < framesPerMeasure) {
                    outOfFrames = true;
                    break;
                }
            }
            steps.Show(kImportStepMeasure);
            const bool readSignature = IsFileImport() && options.timeSigMode != kMidiTimeSigFixed;
            measureEndTick = MeasureEnd(*this, measureStartTick, readSignature, &timeSig);
            const int32_t duration = timeSig.GetMeasureDuration();
            if (readSignature)
                progress.HandlePending();
            if (measureEndTick <= measureStartTick)
                break;
            steps.Show(options.keyMode == kMidiKeyFromFile ? kImportStepKeyFromFile : kImportStepKeyAnalysed);
            if (IsFileImport() && !ReadKey(measureEndTick, &keyCode, firstMeasure, measure))
                break;
            if (options.importMarkers)
                ReadMarkers(measureStartTick, measureEndTick, measure);
            if (tempoImport) {
                steps.Show(kImportStepTempo);
                ReadTempos(measureStartTick, measureEndTick, &tempo, measure);
            }
            if (IsFileImport()) {
                MSPEC spec;
                spec.Load(measure);
                spec.ResetToDefaults();
                spec.record.key = int16_t(keyCode);
                spec.SetTimeSig(timeSig);
                spec.SaveAsMeasure(measure);
                // The scratch staff's frame is made while the measure is the
                // last one: its entries link to the measure before at once,
                // where a rebuild of every measure at the end would search
                // the measures not yet framed for each one.
                scratchFrames.Rebuild(measure);
            }
            for (int32_t k = 0; HasStaffFor(k) && k < kMidiMaxImportTracks; ++k) {
                MidiImportTrack* track = GetImportTrack(k);
                if (!track || track->sourceTracks[0] == kImportEmptySource)
                    break;
                // A region import leaves out a track it found no staff for.
                if (!IsFileImport() && track->staves[0].staffId <= 0)
                    continue;
                uint16_t trackKey = keyCode;
                TIMESIG trackTimeSig = timeSig;
                if (!IsFileImport()) {
                    trackKey = uint16_t(GetKeyAtStaffMeas(track->staves[0].staffId, measure));
                    trackTimeSig = TIMESIG(track->staves[0].staffId, measure);
                }
                if (options.importControllerData) {
                    steps.Show(kImportStepControllers);
                    ReadControllerData(measureStartTick, measureEndTick, track, measure);
                }
                if (IsFileImport() && options.importLyrics)
                    ReadLyrics(measureEndTick, track, &lyrics);
                steps.Show(kImportStepNotes);
                CollectMeasureNotes(window, measureStartTick, measureEndTick, track,
                                    trackTimeSig.GetMeasureDuration(), &lyrics);
                TranscribeImportTrack(track, measure, IsFileImport() ? 0 : importLayer, position,
                                      trackTimeSig.GetMeasureDuration(), trackKey, trackTimeSig);
            }
            position += duration;
            progress.ShowText(kImportItemStaff, "");
            progress.ShowText(kImportItemStaffName, "");
            ++measure;
            measureStartTick = measureEndTick;
            AdvanceTracks(measureEndTick);
            firstMeasure = false;
            cancel = progress.HandlePending();
        }
        // The file's bounds were weighed with the import's own reading, so
        // its music ends within the measure limit. Should it still run on
        // past the limit, the file is refused for it, not opened cut off
        // at the limit as if it had ended there.
        const bool pastLimit =
            IsFileImport() && !outOfFrames && cancel == 0 && measure > lastMeasure && anotherMeasure();
        progress.Close();
        if (outOfFrames || pastLimit) {
            ReportVelmarError(outOfFrames ? kMidiRefusedFrames : kMidiRefusedMeasures, *this);
            refused = true;
            return 0;
        }
    }
    AutoRespaceAllMeasures();
    uint8_t interpretation[kInterpretationSettingsBytes] = {};
    const int16_t style = kInterpretationStyleOff;
    LoadOtherArrayData(kInterpretationSettingsTag, kInterpretationSettingsCmper, 0, interpretation,
                       kInterpretationSettingsBytes, nullptr);
    std::memcpy(interpretation + kInterpretationStyleOffset, &style, sizeof style);
    SaveOtherArrayData(kInterpretationSettingsTag, kInterpretationSettingsCmper, 0, interpretation,
                       kInterpretationSettingsBytes, true);
    return 1;
}

void SetImportNewDocumentContent(void (*fill)())
{
    g_newDocumentContent = fill;
}

void SetImportDefaultFileReader(ImportDefaultFileReader read)
{
    g_defaultFileReader = read;
}

int32_t MidiFile::Read()
{
    if (g_fileImportBusy)
        return 0;
    ImportBusy busy(g_fileImportBusy);
    startDocument = StartDocument::kNotStarted;
    uint16_t keyCode = 0;
    TIMESIG timeSig;
    TIMESIG::SetDefault(&timeSig);
    if (handle == nullptr && Open(kFileOpenRead) != 0)
        return 0;
    if (!WeighForImport() || !ReadHeader())
        return 0;
    startDocument = g_defaultFileReader ? g_defaultFileReader() : StartDocument::kDefaultMissing;
    // Without a default file to read the import starts from a new
    // document's content, emptied of its music as the default file is.
    if (startDocument != StartDocument::kFromDefaultFile && g_newDocumentContent)
        g_newDocumentContent();
    // What the document held before (linked parts, staff lists, styles,
    // hidden staves) has no place beside the imported music.
    ClearDocumentForImport();
    ClearStartDocumentMusic();
    PrepareImportDocument();
    MidiImportOptions& options = GetMidiImportOptions();
    // A forced tempo import starts from the file's own instruments: the
    // document's instruments and the percussion maps they name go first.
    if (options.forceTempoImport && options.createInstruments)
        DeleteAllInstPlayRecords();
    switch (options.trackSetupMode) {
    case kMidiSetupAutomatic:
    case kMidiSetupPerChannel:
        AutoSetupTracks(trackCount, options.trackSetupMode == kMidiSetupPerChannel, true);
        break;
    case kMidiSetupKeepTable: options.trackSetupMode = kMidiSetupDialog; break;
    default:
        // The staff setup table; a cancel sets the tracks up automatically.
        if (!GetDialogServices().runTrackSetupDialog(*this, trackCount))
            AutoSetupTracks(trackCount, false, true);
        break;
    }
    if (options.timeSigMode == kMidiTimeSigFixed)
        timeSig = options.fixedTimeSig;
    if (options.keyMode == kMidiKeyFixed)
        keyCode = uint16_t(options.fixedKey);
    const MidiImportTrack* first = GetImportTrack(0);
    if (first && first->sourceTracks[0] != kImportEmptySource) {
        InitTranscriptionLists();
        const int32_t imported = Import(keyCode, timeSig);
        ClearTranscriptionLists();
        // A refusal the import found has been reported: the half-made
        // document is not handed on as the file's score.
        if (imported == 0 && refused)
            return 0;
    }
    // The whole piece is laid out as pages, as an opened document is: the
    // start document's pages framed only the measures it had.
    if (GetMeasureCount() > 0)
        ReflowWholeLayout();
    RefreshInstrumentListModel();
    // What was read of a file cut short is the score; the user hears of the cut.
    ReportCutShort();
    return 1;
}

// ---- Import into a region ----------------------------------------------------------------

ClipMidiFile::ClipMidiFile(const char* path, const EREGION& region, bool pianoSplitFlag, bool askFlag)
    : MidiFile(path), pianoSplit(pianoSplitFlag), ask(askFlag)
{
    firstMeasure = region.GetStartMeas();
    for (int16_t slot = region.GetStartSlot(); staffCount < kMidiMaxImportTracks; ++slot) {
        const int16_t staff = RegionSlotStaff(region, slot);
        if (staff == 0)
            break;
        if (staff > 0)
            staves[staffCount++] = staff;
        if (slot >= region.end.slot)
            break;
    }
}

int32_t ClipMidiFile::CreateStaves()
{
    int32_t made = 0;
    for (int32_t k = 0; k < staffCount; ++k) {
        MidiImportTrack* track = GetImportTrack(k);
        if (!track)
            break;
        // Every track writes into its one staff of the region.
        track->mode = kImportOneStaff;
        track->staffCount = 1;
        track->staves[0].staffId = staves[k];
        track->staves[0].clef = int16_t(GetClefAtPosition(staves[k], firstMeasure, 0));
        ++made;
    }
    return made;
}

void ClipMidiFile::ShowFileName()
{
    char text[256] = {};
    LoadResString(kImportRegionFileNameString, text, sizeof text);
    GetMidiImportProgress().ShowText(kImportItemFileName, text);
}

bool ClipMidiFile::HasStaffFor(int32_t importTrack) const
{
    return importTrack >= 0 && importTrack < staffCount;
}

int32_t ClipMidiFile::Read()
{
    if (g_clipImportBusy || staffCount == 0)
        return 0;
    ImportBusy busy(g_clipImportBusy);
    const uint16_t keyCode = uint16_t(GetKeyAtStaffMeas(staves[0], firstMeasure));
    const TIMESIG timeSig(staves[0], firstMeasure);
    if (handle == nullptr && Open(kFileOpenRead) != 0)
        return 0;
    if (!WeighForImport() || !ReadHeader())
        return 0;
    MidiImportOptions& options = GetMidiImportOptions();
    options.trackSetupMode = kMidiSetupAutomatic;
    const bool markers = options.importMarkers;
    options.importMarkers = false;
    // Asked, the MIDI data options come first; their Cancel imports nothing.
    if (ask) {
        if (!GetDialogServices().runMidiDataOptionsDialog(nullptr)) {
            options.importMarkers = markers;
            return 0;
        }
        // The dialog's two boxes are the tempo and controller-data options.
        options.importTempo = options.tdialCap != 0;
        options.importControllerData = options.mexprCap != 0;
    }
    AutoSetupTracks(trackCount, false, pianoSplit);
    uint16_t key = keyCode;
    if (options.keyMode == kMidiKeyFixed)
        key = uint16_t(options.fixedKey);
    int32_t result = 0;
    const MidiImportTrack* first = GetImportTrack(0);
    if (first && first->sourceTracks[0] != kImportEmptySource) {
        InitTranscriptionLists();
        result = Import(key, timeSig);
        ClearTranscriptionLists();
    }
    options.importMarkers = markers;
    if (result == 1)
        ReportCutShort();
    return result;
}
