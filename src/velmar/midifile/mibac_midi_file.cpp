// The accompaniment data of the partner product: a standard MIDI file whose
// tracks are named "Piano", "Bass" and "Drums", imported into a region of
// the current score. Each part is left out, written as notes, or written as
// notes under the slash-notation staff style, onto staves the import makes
// below the score or onto the partner's own staves.
#include <algorithm>
#include <strings.h>

#include "velmar/options/chord_playback_switch.h"
#include "velmar/entry/region_slots.h"
#include "velmar/records/key_spec.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_style_commands.h"
#include "velmar/layout/staff_style_defs.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/records/timesig.h"
#include "velmar/entrydraw/cptr_record.h"
#include "velmar/layout/layout_update.h"
#include "velmar/mixer/instrument_list_refresh.h"
#include "velmar/midifile/midi_file.h"
#include "velmar/midifile/midi_file_progress.h"
#include "velmar/midifile/midi_import_options.h"
#include "velmar/options/quantize_settings.h"
#include "velmar/options/document_options.h"
#include "velmar/records/output_channel.h"
#include "velmar/records/play_specs.h"
#include "velmar/records/alternate_notation.h"
#include "velmar/records/eregion.h"
#include "velmar/util/platform_services.h"
#include "velmar/records/staff_attr_mask.h"

namespace {

// Runs one partner import at a time: Read raises this busy flag, opens the file, borrows the
// global import and quantise options, sets up the tracks and hands over to the base class's
// Import. The other methods supply what is special here: which part a track is, where new staves
// stand, which staves and instruments they get, and the slash style. AssignStaffPositions must
// have filled the vertical positions before CreateStaves copies them into its list of new staves.
// Both work on the shared importTracks array, which ends at its first null entry.
bool g_partnerImportBusy = false;

// Counted from 0, so this is MIDI channel 10, where General MIDI puts percussion.
constexpr int16_t kDrumChannel = 9;
// The order is fixed: a name's index here is also its index into parts and is compared with
// kMiBACBass and kMiBACDrums.
const char* const kPartNames[kMiBACPartCount] = {"Piano", "Bass", "Drums"};

// What the import changes for its run and puts back afterwards.
struct SavedImportSettings {
    // The initialisers copy the globals at construction, so the object must exist before
    // UsePartnerPresets overwrites them.
    QuantizeSettings quantize = GetQuantizeSettings();
    int16_t trackSetupMode = GetMidiImportOptions().trackSetupMode;
    int16_t timeSigMode = GetMidiImportOptions().timeSigMode;
    int16_t keyMode = GetMidiImportOptions().keyMode;
    bool importMarkers = GetMidiImportOptions().importMarkers;

    // Puts the quantise settings back whole, but of the import options just the four kept above. A
    // further option changed by the presets needs a field and a line here too, or it would outlast
    // the import.
    ~SavedImportSettings()
    {
        GetQuantizeSettings() = quantize;
        MidiImportOptions& options = GetMidiImportOptions();
        options.trackSetupMode = trackSetupMode;
        options.timeSigMode = timeSigMode;
        options.keyMode = keyMode;
        options.importMarkers = importMarkers;
    }
};

// The partner's presets: a fine grid with the beat-grid quantiser, short
// notes widened, played velocities and lengths kept, one voice.
void UsePartnerPresets()
{
    MidiImportOptions& options = GetMidiImportOptions();
    options.trackSetupMode = kMidiSetupAutomatic;
    options.importMarkers = false;
    options.timeSigMode = kMidiTimeSigFromFile;
    options.keyMode = kMidiKeyFromFile;
    QuantizeSettings& quantize = GetQuantizeSettings();
    quantize.resolution = 512;
    quantize.fqMode = 1;
    // Half the resolution, 512 / 2 = 256, so the resolution has to be set first.
    quantize.fqTemper = int16_t(quantize.resolution / 2);
    quantize.minimumNoteLength = 20;
    quantize.xpandMins = 2;
    quantize.captureVelocity = true;
    quantize.captureDurations = true;
    quantize.softEbeats = true;
    quantize.fillBeatGaps = true;
    quantize.noVoice2 = true;
}

// Whether an instrument record plays on the channel.
bool ChannelHasInstrument(int16_t channel)
{
    // Record numbers run from 1 to 128. The channel must match exactly, not modulo 16: a record on
    // virtual channel 19 does not occupy channel 3.
    for (int32_t number = 1; number <= 128; ++number) {
        OUTPUTCHANNEL record;
        if (InstPlayRecordExists(number) && LoadInstPlayRecord(&record, number) && record.channel == channel)
            return true;
    }
    return false;
}

}  // namespace

MiBACMidiFile::MiBACMidiFile(const char* path, const EREGION& region, bool createStavesFlag,
                             const MiBACPart partSettings[kMiBACPartCount])
    : MidiFile(path), createStaves(createStavesFlag)
{
    firstMeasure = region.GetStartMeas();
    // A region that ends before it starts shrinks to its first measure: 5 to 3 becomes 5 to 5.
    lastMeasure = std::max(region.GetEndMeas(), firstMeasure);
    for (int32_t i = 0; i < kMiBACPartCount; ++i)
        parts[i] = partSettings ? partSettings[i] : MiBACPart{};
}

// Compares the whole name without regard to case: "BASS" gives 1, while "Bass 2" or a null name
// gives -1, which callers take as no part.
int32_t MiBACMidiFile::PartOfName(const char* name)
{
    if (!name)
        return -1;
    for (int32_t i = 0; i < kMiBACPartCount; ++i)
        if (strcasecmp(name, kPartNames[i]) == 0)
            return i;
    return -1;
}

void MiBACMidiFile::ShowFileName()
{
    char text[256] = {};
    LoadResString(kImportRegionFileNameString, text, sizeof text);
    GetMidiImportProgress().ShowText(kImportItemFileName, text);
}

void MiBACMidiFile::AssignStaffPositions()
{
    const IULIST score(kScoreIUList);
    // Staff positions fall below zero going down the page, so the minimum is the lowest staff. In
    // an empty score it stays 0, and the first new staff goes one spacing below that.
    int32_t lowest = 0;
    for (int16_t slot = 1; slot <= score.CountSlots(); ++slot) {
        INSTUSED record;
        if (score.GetInstFromSlot(slot, kAnySlotKind, &record) != 0)
            lowest = std::min(lowest, int32_t(record.separ));
    }
    int32_t position = lowest - kMidiStaffSpacing;
    for (int32_t i = 0; i < kMidiMaxImportTracks && importTracks[i]; ++i) {
        MidiImportTrack* track = importTracks[i];
        // Keeps the loop inside the track's staves array whatever count the track carries.
        const int16_t staves = std::clamp(track->staffCount, int16_t(0), kMidiMaxStavesPerTrack);
        for (int16_t s = 0; s < staves; ++s) {
            // Limited before narrowing: -40000 would wrap to 25536 and put the staff above the
            // score, whereas here it becomes -32768.
            track->staves[s].verticalPosition = int16_t(std::max(position, int32_t(INT16_MIN)));
            position -= kMidiStaffSpacing;
        }
    }
}

// Reuses a style that has the same effect, whatever its name, so repeated imports do not pile up
// copies. Returns 0 when no style can be made or saved.
uint16_t MiBACMidiFile::FindOrCreateSlashStyle()
{
    AltNotationInfo slashes;
    slashes.SetDefaultsForKind(kAltNotationBeatSlashes);
    StaffStyleRecord wanted;
    wanted.Reset();
    wanted.SetNotationInfoEx(true, StaffAttrMask::FromAltNotationInfo(slashes));
    StaffAttrMask wantedInfo;
    // Read back through the same getter as the stored styles, so that like is compared with like
    // below.
    wanted.GetNotationInfoEx(&wantedInfo, nullptr);
    for (uint16_t id = 0; NextStaffStyleId(&id);) {
        StaffStyleRecord style;
        if (!style.Load(id))
            continue;
        StaffAttrMask info;
        style.GetNotationInfoEx(&info, nullptr);
        // The same groups set, and the notation info set to slashes.
        if (style.maskA == wanted.maskA && style.maskB == wanted.maskB && style.maskC == wanted.maskC &&
            NotationInfoEqual(info, wantedInfo))
            return id;
    }
    char name[kStaffStyleNameBytes + 1] = {};
    LoadResString(kMiBACSlashStyleNameString, name, sizeof name);
    wanted.SetStyleName(name);
    const uint16_t id = NewStaffStyleId();
    if (id == 0 || !wanted.Save(id))
        return 0;
    return id;
}

void MiBACMidiFile::AssignSlashStyle(int16_t staff)
{
    if (staff <= 0)
        return;
    // Looked up once and kept for the staves that follow. A failure leaves 0, so the next staff
    // tries again.
    if (slashStyle == 0)
        slashStyle = FindOrCreateSlashStyle();
    if (slashStyle == 0)
        return;
    StaffStyleAssignRequest request;
    // Covers the last measure in full, as the end lies at its end and not its start.
    request.range = MeasRange{MeasPos(firstMeasure, 0), MeasPos(lastMeasure, kEndOfMeasure)};
    request.scope = kStaffStyleScopeScore;
    AssignStaffStyle(slashStyle, staff, request);
}

int32_t MiBACMidiFile::CreateStaves()
{
    MidiNewStaff made[kMidiMaxImportTracks];
    int32_t madeCount = 0;
    // Channels handed to new instruments during this call, indexed by virtual channel.
    bool given[kVirtualChannelCount] = {};
    const MidiImportOptions& options = GetMidiImportOptions();
    for (int32_t i = 0; i < kMidiMaxImportTracks && importTracks[i]; ++i) {
        MidiImportTrack* track = importTracks[i];
        const int32_t part = PartOfName(track->staves[0].name);
        // A track of no part, or of a part left out, is not imported.
        if (part < 0 || parts[part].setting == kMiBACPartLeftOut) {
            track->staffCount = 1;
            // Staff 0 marks the track as having no target.
            track->staves[0].staffId = 0;
            continue;
        }
        // Each part is one staff.
        track->mode = kImportOneStaff;
        track->staffCount = 1;
        MidiImportStaff& entry = track->staves[0];
        // The partner's own staves are already in the score, so their style can go on at once, and
        // no instrument or play settings are touched.
        if (!createStaves) {
            entry.staffId = parts[part].staffId;
            if (parts[part].setting == kMiBACPartSlashes)
                AssignSlashStyle(entry.staffId);
            continue;
        }
        if (part == kMiBACBass)
            entry.transposition = int16_t(kMiBACBassTransposition);
        const int16_t staff = CreateImportStaff(entry);
        if (staff == 0) {
            entry.staffId = 0;
            continue;
        }
        SC_StaffPlaySpec playSpec;
        // A new staff plays on every layer; muted entries would silence it.
        playSpec.ResetPlay();
        if (options.createInstruments) {
            ReadInitialPatches(track);
            const MidiTrackCursor* source = GetTrackCursor(track->sourceTracks[0]);
            int32_t instrument = -1;
            if (part == kMiBACDrums) {
                instrument = FindInstPlayRecordForChannel(kDrumChannel);
            } else if (source && source->hasInitialPatch) {
                // Records count from 1 but routes from 0: record 5 becomes route 4, and no match
                // becomes -1, which leads to a new instrument below.
                const int32_t number = FindInstPlayRecordByPatch(source->initialPatch);
                instrument = number > 0 ? number - 1 : -1;
            }
            if (instrument < 0) {
                // A pitched part takes a free channel off the drums' place,
                // and not one this import gave another part already.
                int16_t channel = kDrumChannel;
                if (part != kMiBACDrums) {
                    channel = FindFreeOutputChannel(false);
                    // The modulo skips the drum place on every port: 9, 25, 41 and so on. If the
                    // search starts at 8 and 8 was given to the piano, 9 is passed over and 10 is
                    // tried next. The bound keeps the index inside given.
                    while (channel + 1 < kVirtualChannelCount && (given[channel] || ChannelHasInstrument(channel) ||
                                                                 channel % 16 == kDrumChannel))
                        ++channel;
                }
                given[channel] = true;
                // The number is kept in the object, so the search resumes where the previous
                // part's ended.
                while (nextInstrument <= 128 && InstPlayRecordExists(nextInstrument))
                    ++nextInstrument;
                instrument = CreateImportInstrument(nextInstrument, channel, source);
            }
            if (instrument >= 0)
                for (int16_t which = 0; which < kStaffSelectorCount; ++which)
                    playSpec.SetRouteId(which, int16_t(instrument));
        }
        playSpec.Save(staff);
        made[madeCount++] = {staff, entry.verticalPosition};
    }
    AppendImportStavesToScore(made, madeCount);
    // The styles go on once the staves are in the score.
    for (int32_t i = 0; i < kMidiMaxImportTracks && importTracks[i]; ++i) {
        const int32_t part = PartOfName(importTracks[i]->staves[0].name);
        // Staves that already existed got their style in the first loop. A staff that could not be
        // created has id 0, which AssignSlashStyle ignores.
        if (createStaves && part >= 0 && parts[part].setting == kMiBACPartSlashes)
            AssignSlashStyle(importTracks[i]->staves[0].staffId);
    }
    // Counts new staves alone, so it is 0 when the parts went onto the partner's staves.
    return madeCount;
}

int32_t MiBACMidiFile::Read()
{
    // A call made while an import is running returns 0 and changes nothing.
    if (g_partnerImportBusy)
        return 0;
    struct Busy {
        Busy() { g_partnerImportBusy = true; }
        // Clears the flag on every way out, including the early returns below.
        ~Busy() { g_partnerImportBusy = false; }
    } busy;
    if (handle == nullptr && Open(kFileOpenRead) != 0)
        return 0;
    if (!ReadHeader())
        return 0;
    int32_t result = 0;
    {
        // Lives until the end of this block, so the user's settings are back before the instrument
        // list is refreshed.
        const SavedImportSettings saved;
        UsePartnerPresets();
        AutoSetupTracks(trackCount, false, false);
        // The key and meter to start from: the region's first staff, when
        // it has one; each part then reads its own staff's.
        const IULIST score(kScoreIUList);
        // With no staff in the first slot, the key stays 0 and the meter keeps its default.
        const int16_t firstStaff = score.GetInstFromSlot(1);
        uint16_t key = 0;
        TIMESIG timeSig;
        if (firstStaff > 0) {
            key = uint16_t(GetKeyAtStaffMeas(firstStaff, firstMeasure));
            timeSig = TIMESIG(firstStaff, firstMeasure);
        }
        const MidiImportTrack* first = GetImportTrack(0);
        // With no track, or an empty source in the first one, the import is skipped and the result
        // stays 0.
        if (first && first->sourceTracks[0] != kImportEmptySource) {
            InitTranscriptionLists();
            result = Import(key, timeSig);
            ClearTranscriptionLists();
        }
        SetChordPlayback(0);
        SaveDocumentOptions();
        UpdateLayoutFromMeasure(true, 1, -1, false, false);
    }
    RefreshInstrumentListModel();
    return result;
}
