// MidiFile: the reader of standard MIDI files (formats 0 and 1). It keeps
// one cursor per track chunk and a table of up to 128 import tracks, each
// taking the events of up to four file tracks (optionally of one channel)
// onto one to eight new staves. Track sweepers run once over one track and
// are handed the events they ask for.
//
// All numbers in the file are big-endian. Every length read from the file
// is checked against the chunk and the file: a truncated or hostile file
// ends a track or fails a read, never reads outside the file.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

#include "velmar/records/timesig.h"
#include "velmar/records/patch_spec.h"
#include "velmar/util/stvlist.h"
#include "velmar/util/velmarfile.h"
#include "resources/resource_ids.h"

constexpr int16_t kMidiMaxTracks = 99;
constexpr int16_t kMidiMaxImportTracks = 128;
constexpr int16_t kMidiMaxStavesPerTrack = 8;
constexpr int16_t kMidiMaxSourceTracks = 4;
constexpr int32_t kMidiEventBufferBytes = 256;
// Data bytes of a meta event kept in the event buffer; the rest are skipped.
constexpr int32_t kMidiMetaDataKept = 253;
constexpr int32_t kMidiTrackNameChars = 96;
// Vertical distance between the staves that an import creates, VVPU.
constexpr int32_t kMidiStaffSpacing = 240;
// Three spaces more above a drum staff.
constexpr int32_t kMidiDrumStaffHeadroom = 72;
// The last key of the lower staff of a piano split.
constexpr uint8_t kPianoSplitKey = 53;

// String and message ids of the resource library.
constexpr int kBadMidiHeaderMessage = IDS_BAD_MIDI_HEADER_MESSAGE;
// A file cut short: refused when no note could be read of it, else told
// after the import; inside a track's chunk, or before the track's chunk.
constexpr int kMidiCutInTrackRefusedMessage = IDS_MIDI_CUT_IN_TRACK_REFUSED;
constexpr int kMidiCutBeforeTrackRefusedMessage = IDS_MIDI_CUT_BEFORE_TRACK_REFUSED;
constexpr int kMidiCutInTrackWarning = IDS_MIDI_CUT_IN_TRACK_WARNING;
constexpr int kMidiCutBeforeTrackWarning = IDS_MIDI_CUT_BEFORE_TRACK_WARNING;
constexpr int kImportInstrumentNameString = IDS_NO_STAFF_NAME;
// What a region import shows in place of a file name.
constexpr int kImportRegionFileNameString = IDS_CLIP_MIDI_FILE_NAME;
constexpr int kClipMidiFileNameString = IDS_CLIP_MIDI_FILE_NAME;
constexpr int kUnnamedTrackString = IDS_UNNAMED_TRACK;

constexpr uint8_t kImportEmptySource = 0xFF;
constexpr uint8_t kImportAllChannels = 0xFF;

// Modes of an import track.
enum : int16_t {
    kImportOneStaff = 0,
    kImportKeyRanges = 1,
    kImportDistributed = 2,
    kImportHands = 3,
    kImportOneStaffTrackRanges = 4,
};

#pragma pack(push, 1)

struct MidiTrackCursor {
    int32_t position = 0;  // file position of the next event
    int32_t time = 0;      // ticks of the last event consumed; -1 ended or absent
    uint8_t runningStatus = 0;
    uint8_t hasInitialPatch = 0;
    PatchSpec initialPatch;
    // The end of the track's chunk: reaching it ends the track even when no
    // end-of-track event came. -1 when unknown.
    int32_t chunkEnd = -1;
};

struct MidiHeldNote {
    uint8_t key = 0;
    uint8_t channel = 0;
    uint8_t velocity = 0;
    int16_t ended = 0;
};

struct MidiImportStaff {
    char name[kMidiTrackNameChars] = {};
    int16_t staffId = 0;
    int16_t transposition = 0;
    int16_t transpositionClef = 0;
    int16_t clef = 0;
    int16_t verticalPosition = 0;
};

// One row of the import track table; also the stored form of the track
// set-up files.
struct MidiImportTrack {
    uint8_t sourceTracks[kMidiMaxSourceTracks];
    uint8_t channelFilters[kMidiMaxSourceTracks];
    MidiHeldNote soundingNotes[kMidiMaxSourceTracks][8];
    MidiHeldNote earlyNotes[kMidiMaxSourceTracks][8];
    int16_t mode;
    int16_t staffCount;
    // Modes 1 and 4: four (highest, lowest) key pairs; a pair whose highest
    // key is below its lowest keeps the keys outside the gap. Mode 2: the
    // distribution's parameters. Mode 3: the hands' average keys and span.
    uint8_t ranges[8];
    MidiImportStaff staves[kMidiMaxStavesPerTrack];
    uint8_t percussion[kMidiMaxStavesPerTrack];
    int16_t percussionMaps[kMidiMaxStavesPerTrack];
    int16_t firstChannels[kMidiMaxStavesPerTrack];

    MidiImportTrack() { Reset(); }
    void Reset();
    // Sources, filters, both note tables, mode, staff count, key ranges and
    // the staff entries.
    void Assign(const MidiImportTrack& other);
    // Assign, and the percussion flags, map ids and first channels.
    void AssignAll(const MidiImportTrack& other);

    // A fresh setup: construct-time values and the run-time part reset.
    void Clear() { Reset(); }
    // The stored part copied from `other`, the run-time part reset.
    void AssignStored(const MidiImportTrack& other);
    // The stored part from the other byte order: mode, staff count, the
    // three words of the hands mode and the five words of every staff row.
    void SwapBytes();
    // The run-time fields back to what a freshly loaded setup holds.
    void ResetRunTime();
};

// One lyric event of an import: where it lies and which syllable of its
// track's lyric text it became.
struct LYRICINFO {
    int32_t tick = 0;
    int16_t track = 0;
    int16_t syllable = 0;
};

#pragma pack(pop)
static_assert(sizeof(LYRICINFO) == 8);
static_assert(sizeof(MidiTrackCursor) == 18);
static_assert(sizeof(MidiImportTrack) == 1228);
// The part of a setup that track setup files hold; the rest is run-time.
constexpr int32_t kMidiImportTrackStoredSize = 1188;
static_assert(offsetof(MidiImportTrack, percussion) == kMidiImportTrackStoredSize);
static_assert(offsetof(MidiImportTrack, mode) == 328 && offsetof(MidiImportTrack, ranges) == 332);

class MidiTrackSweeper;
struct EREGION;

// The content of a new document, filled into the current empty document: a
// file import without a readable default file starts from it. The
// application installs it at start-up; without it the import starts from an
// empty document. Null removes it.
void SetImportNewDocumentContent(void (*fill)());

class MidiFile : public VELMARFILE {
public:
    MidiFile();
    explicit MidiFile(const VELMARFILE& spec);
    explicit MidiFile(const char* path);
    MidiFile(const MidiFile&) = delete;
    MidiFile& operator=(const MidiFile&) = delete;

    // Positions 0, -240, -480 ... over the staves of the import tracks in order.
    virtual void AssignStaffPositions();
    // Frees every import track and closes the file.
    virtual ~MidiFile();
    virtual int16_t GetFirstMeasure() const { return 1; }
    // New staves, groups and instruments for the import tracks; the number
    // of staves made.
    virtual int32_t CreateStaves();
    virtual bool HasStaffFor(int32_t /*importTrack*/) const { return true; }
    virtual bool IsFileImport() const { return true; }

    // What the open file asks of an import (its format, division and
    // bounds) weighed before anything is spent on it: false, with the
    // reason reported, when it is refused. A file cut short before any note
    // is refused as cut short; one cut after notes is imported as far as it
    // can be read (WasCutShort).
    bool WeighForImport();
    // The last weighing found the file cut short, with notes before the cut.
    bool WasCutShort() const { return cut.track >= 0; }
    // Tells the user, once, that the file imported is cut short and where.
    void ReportCutShort();
    // Checks the header chunk and finds the track chunks. A bad header shows
    // message 7028 with the format read so far and answers false, leaving
    // the reader as it was.
    bool ReadHeader();
    // The last weighing or header refused the file and said why.
    bool WasRefused() const { return refused; }
    // whence 0 absolute, 1 relative; the new position or -1.
    int32_t Seek(int32_t offset, int32_t whence);
    int32_t Tell() { return VELMARFILE::Tell(); }
    // The next n bytes (at most 4), most significant first; 0 on failure.
    uint32_t ReadBigEndian(int32_t n);
    // A variable-length quantity; false at the end of the file and for one
    // of more than four bytes (which could not be held).
    bool ReadVarLen(uint32_t* value);
    // Seeks to the track's cursor and makes its chunk end the end of what
    // ReadEvent reads. False for an absent or ended track or a failed seek.
    bool SeekToTrack(int32_t track);
    // The next event asked for, or a return when the time limit (0: none) is
    // reached; false on a read error. metaTypes: zero-terminated, or null.
    bool ReadEvent(int32_t* time, uint8_t* event, uint8_t* runningStatus, bool stopAtNotes,
                   bool stopAtOtherChannel, bool stopAtSysEx, const uint8_t* metaTypes, bool* endOfTrack,
                   int32_t timeLimit);

    // True when the track's next event is known to lie at `limit` (not 0)
    // or later, so that a read of the track up to `limit` finds nothing:
    // known from an earlier read from the same place. A measure loop asks
    // each track once a measure; a track silent for thousands of measures
    // is then not read again for each of them.
    bool NextEventKnownAtOrAfter(int32_t track, int32_t limit) const;

    int32_t GetTrackPosition(int32_t track) const;
    int32_t GetTrackTime(int32_t track) const;
    uint8_t GetTrackRunningStatus(int32_t track) const;
    MidiTrackCursor* GetTrackCursor(int32_t track);

    MidiImportTrack* GetImportTrack(int32_t index) const;
    MidiImportTrack* GetOrCreateImportTrack(int32_t index);
    void ClearImportTrack(int32_t index);
    void ResetImportTrack(int32_t index);
    void ResetImportTracks();
    // Import tracks before the first empty index.
    int32_t CountImportTracks() const;

    // Runs a sweeper over one track from its cursor; the cursor is not
    // changed. False on a read error.
    bool SweepTrack(MidiTrackSweeper& sweeper, int32_t track);
    // Fills the import track table from the file. False when a track could
    // not be read to its end: it is set up from what was read of it, and
    // the tracks after it are set up all the same.
    bool AutoSetupTracks(int32_t trackCount, bool splitChannels, bool pianoSplitAllowed);
    // Moves every track's cursor to the last event before the end tick.
    void AdvanceTracks(int32_t endTick);

    // ---- Import into a document (midi_import.cpp) ----
    using VELMARFILE::Read;
    // The whole file as the current document's music: 0 when already
    // running or when the header is bad (nothing imported), 1 after an import.
    // The music goes into the program's default file, emptied of its
    // measures, staves, staff lists and page texts and graphics, so that its
    // options, fonts and page setup carry over; without a readable default
    // file into a new document's content (see SetImportNewDocumentContent),
    // emptied the same way.
    int32_t Read();
    // How the last Read started the document.
    enum class StartDocument : uint8_t {
        kNotStarted,      // busy or a bad header: the document was not touched
        kFromDefaultFile, // the default file, emptied of its music
        kDefaultMissing,  // no default file: a new document's content
        kDefaultUnread,   // the default file could not be read: a new document's content
    };
    StartDocument GetStartDocument() const { return startDocument; }
    // The measure loop; 1.
    int32_t Import(uint16_t keyCode, const TIMESIG& timeSig);
    // Fills MainCptrList with the import track's notes of one measure.
    void CollectMeasureNotes(int32_t window, int32_t startTick, int32_t endTick, MidiImportTrack* track,
                             int32_t measureDuration, STVLIST<LYRICINFO>* lyrics);
    virtual void ShowFileName();
    // Whether the track has an event other than note offs before its end,
    // from its cursor.
    bool TrackHasMoreEvents(int32_t track);
    // The fewest frame numbers a whole file import is sure to take, read
    // from the file with the measure loop's own readers and barlines before
    // any measure is made: one a measure for the scratch staff, and one for
    // each import track that carries a note over the measure's barline,
    // over the measures the loop cannot stop before (up to the last event
    // that keeps it going). Never more than the import takes; counting
    // stops once past `enough`. The track cursors are left as they were.
    int64_t CountLeastImportFrames(TIMESIG timeSig, int64_t enough);
    // What the last import's count before its first measure came to, when
    // the file was found to fit (-1: no count made, or the file refused).
    int64_t LeastImportFramesCounted() const { return leastImportFrames; }
    // The ticks after a barline whose note offs still end the notes of the
    // measure before, from the quantiser's unit at the file's division.
    int32_t NoteOffWindow() const;
    // A tick's VDU position from the measure start, in 64 bits.
    int32_t TicksToVdu(int32_t ticksFromMeasureStart) const;
    // A VDU span's ticks at the current thirty-seconds per quarter.
    int32_t VduToTicks(int32_t vdu) const;

    // ---- Per-measure readers (midi_import_readers.cpp); each starts at
    // the track cursors and leaves them as they are. ----
    bool ReadTimeSignature(int32_t endTick, TIMESIG* timeSig, int16_t* thirtySeconds);
    // False when the user declined the key.
    bool ReadKey(int32_t endTick, uint16_t* keyCode, bool firstMeasure, int16_t measure);
    void ReadTempos(int32_t startTick, int32_t endTick, int32_t* tempoOut, int16_t measure);
    void ReadMarkers(int32_t startTick, int32_t endTick, int16_t measure);
    void ReadControllerData(int32_t startTick, int32_t endTick, MidiImportTrack* track, int16_t measure);
    void ReadInitialPatches(MidiImportTrack* track);
    void ReadLyrics(int32_t endTick, MidiImportTrack* track, STVLIST<LYRICINFO>* lyrics);
    int32_t MeasureEndAfter(int32_t startTick, int32_t count, TIMESIG timeSig, int16_t thirtySeconds);
    void CountKeyStrikes(int32_t endTick, int32_t* counters);
    // Hands each event of the track from its cursor up to (not at) the
    // limit to `onEvent`, which answers false to stop. False on a read error.
    template <typename OnEvent>
    bool ScanTrack(int32_t track, int32_t limit, bool notes, bool channel, const uint8_t* metaTypes,
                   OnEvent onEvent);

    int16_t trackCount = 4;
    int16_t division = 24;
    int16_t thirtySecondsPerQuarter = 8;
    int32_t tempo = 500000;
    int32_t measureStartTick = 0;
    int32_t measureEndTick = 0;
    // The layer a region import writes into (a file import writes layer 0).
    int16_t importLayer = 0;

protected:
    StartDocument startDocument = StartDocument::kNotStarted;
    MidiTrackCursor cursors[kMidiMaxTracks];
    MidiImportTrack* importTracks[kMidiMaxImportTracks] = {};
    // The end of the chunk being read (-1: the end of the file).
    int32_t readEnd = -1;
    // The file's size as the header reader found it (-1: not known): the
    // file is only read, and a skip asked the system for it every time.
    int32_t readSize = -1;
    bool refused = false;
    int64_t leastImportFrames = -1;
    // Where the last weighing found the file cut short (track -1: whole).
    struct Cut {
        int32_t track = -1;
        int32_t tracks = 0;
        int64_t bytesHeld = 0;
        int64_t bytesNeeded = 0;
    };
    Cut cut;

private:
    // The time of the first event a read found after a track's place (its
    // file position and time), for NextEventKnownAtOrAfter.
    struct NextEvent {
        int32_t position = -1;
        int32_t from = 0;
        int32_t time = 0;
    };
    // Keeps what the last ReadEvent found first for the track read from
    // `position` at `from`.
    void NoteNextEvent(int32_t track, int32_t position, int32_t from);
    // The earliest tick of the next events known for the tracks still read
    // (INT64_MAX: none is read; -1: a track's next event is not known): a
    // track advance or a scan with a limit at or before it reads nothing.
    int64_t QuietUntil() const;
    NextEvent nextEvents[kMidiMaxTracks];
    // Set by ReadEvent: the time of the first event whose delta and status
    // it read, of those a read may stop at or hand on (firstEventRead false
    // when it read none whole).
    int32_t firstEventTime = 0;
    bool firstEventRead = false;
    // What TrackHasMoreEvents found from a track's place (only kept when
    // its scan noted the next event), and the reader's state it left.
    struct MoreEventsScan {
        bool known = false;
        int32_t position = 0;
        int32_t time = 0;
        int32_t chunkEnd = 0;
        uint8_t runningStatus = 0;
        bool more = false;
        int32_t notedTime = 0;
        int32_t firstEventTime = 0;
        bool firstEventRead = false;
    };
    MoreEventsScan moreEventsScans[kMidiMaxTracks];

    bool ReadDataBytes(uint8_t* out, int32_t count);
    bool SkipBytes(uint32_t count);
};

// File imports since the program started that opened a file cut short (as
// far as it could be read): a run without a screen fails on one.
int32_t CountCutShortImports();
// For a MIDI file used as it stands (rendered to audio without being made a
// score): tells the user where the file at `path` is cut short, as an import
// would: 0 whole (or not weighed), 1 cut after some notes (a warning), -1 cut
// before any note (a refusal: nothing can be made of it).
int32_t ReportMidiFileCut(const char* path);

// Reads the program's default file into the current document for a file
// import to start from, and tells how that went: a MIDI file would import
// into itself, and a read that fails part way leaves the document empty.
// The layer that loads documents owns the readers and installs it; without
// one an import starts as it does without a default file.
using ImportDefaultFileReader = MidiFile::StartDocument (*)();
void SetImportDefaultFileReader(ImportDefaultFileReader read);

template <typename OnEvent>
bool MidiFile::ScanTrack(int32_t track, int32_t limit, bool notes, bool channel, const uint8_t* metaTypes,
                         OnEvent onEvent)
{
    const MidiTrackCursor* cursor = GetTrackCursor(track);
    if (!cursor || cursor->time == -1)
        return true;
    if (NextEventKnownAtOrAfter(track, limit))
        return true;
    if (!SeekToTrack(track))
        return false;
    int32_t time = cursor->time;
    uint8_t running = cursor->runningStatus;
    uint8_t event[kMidiEventBufferBytes] = {};
    bool ended = false;
    for (bool first = true; !ended; first = false) {
        if (!ReadEvent(&time, event, &running, notes, channel, false, metaTypes, &ended, limit))
            return false;
        if (first)
            NoteNextEvent(track, cursor->position, cursor->time);
        if (ended || (limit != 0 && time >= limit))
            break;
        if (event[0] != 0 && !onEvent(time, event))
            break;
    }
    return true;
}

// A standard MIDI file imported into a region of the current score: no
// measure and no staff is made; import track k writes into the region's
// k-th staff from the region's first measure, in the current layer.
class ClipMidiFile : public MidiFile {
public:
    ClipMidiFile(const char* path, const EREGION& region, bool pianoSplit, bool ask);
    using VELMARFILE::Read;
    int32_t Read();
    int16_t GetFirstMeasure() const override { return firstMeasure; }
    int32_t CreateStaves() override;
    bool HasStaffFor(int32_t importTrack) const override;
    bool IsFileImport() const override { return false; }
    // The region's text in place of a file name.
    void ShowFileName() override;

private:
    int16_t firstMeasure = 1;
    int16_t staves[kMidiMaxImportTracks] = {};
    int16_t staffCount = 0;
    bool pianoSplit = false;
    bool ask = false;
};

// Track sweepers: the stop flags and meta list of ReadEvent, an end time
// (INT_MAX for the whole track) and what to do with each event.
class MidiTrackSweeper {
public:
    virtual ~MidiTrackSweeper() = default;
    virtual void OnEvent(const uint8_t* event) = 0;

    bool stopAtNotes = false;
    bool stopAtOtherChannel = false;
    bool stopAtSysEx = false;
    const uint8_t* metaTypes = nullptr;
    int32_t endTime = INT_MAX;
};

class MidiTrackAutoSetupSweeper : public MidiTrackSweeper {
public:
    explicit MidiTrackAutoSetupSweeper(bool perChannel);
    void OnEvent(const uint8_t* event) override;
    bool FirstUsedChannel(int16_t* channel) const;

    bool perChannel;
    uint8_t channelUsed[16] = {};
    bool hasChannelEvents = false;
    uint8_t octaves[11] = {};
    uint8_t channelOctaves[16][11] = {};
    char name[kMidiTrackNameChars] = {};
    bool nameSeen = false;
};

class MidiTrackChannelSweeper : public MidiTrackSweeper {
public:
    MidiTrackChannelSweeper();
    void OnEvent(const uint8_t* event) override;
    int32_t CountUsedChannels(int16_t* firstChannel) const;

    // Kinds: note on, note off, poly pressure, controller, program,
    // channel pressure, pitch wheel.
    int32_t counts[7][16] = {};
};

class MidiTrackKeyStrikesSweeper : public MidiTrackSweeper {
public:
    // Counts into the caller's 12 counters, up to the end time.
    MidiTrackKeyStrikesSweeper(int32_t* counters, int32_t endTime);
    void OnEvent(const uint8_t* event) override;

    int32_t* counters;
};

// ---- The import's per-measure helpers (midi_import_readers.cpp) ----
// One tempo record at a position of the measure; a set-tempo of 0
// microseconds is skipped.
void AddImportTempo(int32_t position, int32_t microseconds, int16_t measure);
// The major key (as a key code) whose scale the counted pitch classes fit
// best; with the first-measure flag clear a key that fits is kept.
uint16_t AnalyseKey(uint16_t keyCode, const int32_t* counters, bool firstMeasure);
// Used pitch classes outside the key's scale.
int32_t CountOutOfKeyClasses(uint16_t keyCode, const int32_t* counters);
// The key the analysis suggested last, kept between measures and imports.
uint16_t& LastSuggestedImportKey();
// Bookmark names keep this many characters of a marker's text.
constexpr int32_t kImportMarkerNameChars = 47;

// Mode, staff count, clefs and key ranges of an import track from the 11
// octave flags (octave k: keys 12k to 12k + 11).
void DecideStaffLayout(MidiImportTrack* track, const uint8_t* octaves, bool pianoSplitAllowed);

// Instrument number - 1 of the first instrument play record on the channel;
// -1 when none.
int32_t FindInstPlayRecordForChannel(int16_t channel);

// What FindInstPlayRecordForChannel answers, for an import that asks for
// staff after staff: the channels of the records in use are read once, when
// first asked for, and a record saved since is read again by Reread.
class InstPlayChannelTable {
public:
    int32_t Find(int16_t channel);
    // The record of that number (1-128) has been saved or removed.
    void Reread(int32_t number);

private:
    static constexpr int32_t kRecords = 128;
    // A record not in use: no channel matches it.
    static constexpr int32_t kNotInUse = INT32_MIN;
    void Read(int32_t number);
    bool read = false;
    int32_t channels[kRecords] = {};
};

// ---- Staves and instruments of an import (midi_file.cpp) ----
// A staff made by an import and its vertical position in the score's list.
struct MidiNewStaff {
    int16_t staff;
    int32_t position;
};
// A new staff (the first free id from 1) with the entry's clef,
// transposition and name; the entry's staff id is set. 0 when no staff
// could be made.
int16_t CreateImportStaff(MidiImportStaff& entry);
// Instrument `number` (1-128) on the channel with the source track's
// initial patch, named by number or by patch as the import options say.
// Instrument number - 1, or -1 when it was not stored.
int32_t CreateImportInstrument(int32_t number, int16_t channel, const MidiTrackCursor* source);
// Appends the staves in order to the score's staff list 0 and gives every
// system with a list of its own a copy of the list shown without one (list
// 0, or the page view's special list while the score shows it), so that all
// systems show the new staves. With no staff to append, nothing changes:
// the systems keep the lists they have.
void AppendImportStavesToScore(const MidiNewStaff* made, int32_t count);

// ---- The partner product's accompaniment data (mibac_midi_file.cpp) ----
// One of its three parts: the staff it names and what the import does with
// it.
enum : int16_t {
    kMiBACPartLeftOut = 0,
    kMiBACPartNotes = 1,
    kMiBACPartNotesToo = 2,
    kMiBACPartSlashes = 3,  // notes under the slash-notation staff style
};
enum : int32_t {
    kMiBACPiano = 0,
    kMiBACBass = 1,
    kMiBACDrums = 2,
    kMiBACPartCount = 3,
};
struct MiBACPart {
    int16_t staffId = 0;
    int16_t setting = kMiBACPartLeftOut;
};
// The bass staff sounds an octave below its notation.
constexpr uint16_t kMiBACBassTransposition = 0x41C0;
// The name of the slash-notation style an import makes.
constexpr int kMiBACSlashStyleNameString = IDS_MI_BAC_SLASH_STYLE_NAME;

// A file of the partner's piano, bass and drums imported into the partner
// region: staves made for the parts that are set (or the partner's own
// staves written into), quantised with the partner's presets.
class MiBACMidiFile : public MidiFile {
public:
    MiBACMidiFile(const char* path, const EREGION& region, bool createStaves, const MiBACPart parts[kMiBACPartCount]);
    using VELMARFILE::Read;
    // What Import answered; 0 when busy or the header is bad.
    int32_t Read();
    // 240 below the lowest staff of the score's list, then 240 apart.
    void AssignStaffPositions() override;
    int16_t GetFirstMeasure() const override { return firstMeasure; }
    int32_t CreateStaves() override;
    bool IsFileImport() const override { return false; }
    void ShowFileName() override;
    // The part a track name names ("Piano", "Bass", "Drums", any case);
    // -1 for any other name.
    static int32_t PartOfName(const char* name);
    // The first staff style that shows slash notation and sets nothing
    // else, made (named by string 8504) when there is none; 0 when it could
    // not be stored.
    static uint16_t FindOrCreateSlashStyle();

private:
    // The style assigned to the staff over the partner region.
    void AssignSlashStyle(int16_t staff);

    int16_t firstMeasure = 1;
    int16_t lastMeasure = 1;
    bool createStaves = false;
    MiBACPart parts[kMiBACPartCount];
    uint16_t slashStyle = 0;
    int32_t nextInstrument = 1;
};
