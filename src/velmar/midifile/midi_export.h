// The export of a score's performance as a standard MIDI file. The score is
// not walked: the playback engine renders it into a play run in a temporary
// file, as for playback, and the play packets are read back once per output
// track and translated into MIDI events, so repeats are written as played.
// One tick is one VDU (division 1024). Track 0 is the conductor track (time
// signatures, keys, tempo, bookmark markers); in format 1 each further track
// carries one staff entry of the play run. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/records/patch_spec.h"
#include "velmar/playback/play_packet.h"
#include "velmar/util/stvlist.h"
#include "resources/resource_ids.h"

class VELMARFILE;
struct EREGION;

// Results and messages.
constexpr int32_t kMidiExportCancelled = -20;
constexpr int32_t kMidiExportNoRun = -200;
constexpr int32_t kMidiExportRunEnded = -3;
constexpr int32_t kMidiExportNoTimer = -177;
// The performance held no note: a file of signatures alone is no export.
constexpr int32_t kMidiExportNoNotes = -201;
// A file operation failed and has been reported with its path and reason.
constexpr int32_t kMidiExportFileReported = -202;
constexpr int kMidiExportFailedMessage = IDS_MIDI_EXPORT_FAILED_MESSAGE;
constexpr int kMidiExportNoNotesReason = 7090;
constexpr int kMidiExportNoRunReason = 7091;
constexpr int kMidiExportOtherReason = 7092;
constexpr int32_t kMidiExportUndoText = IDS_BROWSER_UNDO;

// Modes of ExportMidiFile.
enum : int32_t {
    kMidiExportPlain = 0,
    kMidiExportFormatOne = 1,
    kMidiExportPractice = 2,
    kMidiExportWithSetup = 3,
};

// Kinds of a track list element.
enum : int32_t {
    kExportStaffTrack = 1,
    kExportMatchTrack = 2,
};

#pragma pack(push, 2)
struct TrackListElement {
    int16_t number = 0;  // the play run's staff entry + 1
    int32_t kind = kExportStaffTrack;
};
struct MarkerInfo {
    int16_t measure = 0;
    int16_t bookmark = 0;
};
#pragma pack(pop)

// The range played: start measure and pass, end measure (0 none) and pass.
struct MidiExportRange {
    int16_t startMeasure = 1;
    int16_t startPass = 1;
    int16_t endMeasure = 0;
    int16_t endPass = 0;
};

// What the export keeps per virtual channel (port x 16 + channel).
struct PlayRouteEntry {
    uint8_t controllers[128] = {};
    PatchSpec patch;
    uint8_t pressure = 0;
    int16_t wheel = 0x2000;
    void Assign(const PlayRouteEntry& other) { *this = other; }
};

// One held note of a staff entry.
struct ExportHeldNote {
    uint8_t writtenKey = 0;  // 0: free
    uint8_t soundingKey = 0;
    int16_t route = 0;
};

// What the export keeps per staff entry of the play run.
struct ExportStaffEntry {
    int16_t route = 0;
    ExportHeldNote held[16];
    int16_t heldCounter = 0;
    uint8_t velocityBase = 64;
    int8_t transposition = 0;
};

constexpr int32_t kExportRouteCount = 128;
constexpr int32_t kExportStaffEntries = 256;

// The route table and staff entries one output track is translated with;
// every track starts from the run as prepared.
class PlayRouteTable {
public:
    // The entry; outside the table a shared default entry (never null).
    PlayRouteEntry& At(int32_t index);
    ExportStaffEntry* StaffEntry(int32_t index);
    // Back to the prepared state: default velocity, no notes held.
    void Reset(uint8_t velocityBase);

    int32_t tempo = 0;  // VDU per driver tick, 16.16
    bool tempoChangesAllowed = true;
    bool tempoWritten = false;  // the conductor track has a tempo event
    STVLIST<uint8_t> sysex;  // the system-exclusive collector
    int32_t sysexTime = -1;

private:
    PlayRouteEntry routes[kExportRouteCount];
    ExportStaffEntry staves[kExportStaffEntries];
};

// ---- The export road ----
// The performance of the region (null: the piece) as a standard MIDI file;
// 0 when written, -20 when cancelled, else an engine error code (a play run
// that cannot be made, or one that played no note, among them), which a
// message naming the file and the reason has shown. Every staff plays: one
// the instrument list gives no instrument plays on a channel of its own with
// program 0. This is the one road from a score to its performance as MIDI
// data (an audio render reads the file it writes). Without `tellFailure`
// the message of a play run that cannot be made or holds no note is left to
// the caller, whose file the user named: the destination is then only a
// file in between (a failure to open or write it is still told).
int32_t ExportMidiFile(const char* destination, int32_t mode, const EREGION* region, int32_t renderOption,
                       int32_t arrangement, bool tellFailure = true);
// Writes the file from a rendered play run; 0, -20 cancelled, -201 when it
// held no note (no file is left), -202 when a file operation failed and was
// reported, or another error.
int32_t RunMidiExport(VELMARFILE& destination, VELMARFILE& playRun, bool perStaff, const MidiExportRange& range,
                      int32_t mode, bool markers, bool patches, bool practice, int32_t arrangement);
int32_t WriteMidiExportTrack(VELMARFILE& destination, VELMARFILE& playRun, bool perStaff, int32_t track,
                             const STVLIST<TrackListElement>& list, const MidiExportRange& range, int32_t mode,
                             bool markers, bool patches, bool practice, int32_t arrangement, PlayRouteTable& routes);
// The conductor track's events at a measure start; false when the measure
// does not exist (the conductor track ends).
int32_t WriteMeasureSignatures(VELMARFILE& destination, int32_t time, int16_t measure, bool markers, bool* conductor);
// Forgets the signatures written (a conductor track starts).
void ResetWrittenSignatures();
int32_t BuildExportTrackList(VELMARFILE& playRun, STVLIST<TrackListElement>& out);
// Negative when a goes before b.
int CompareTrackListElements(const TrackListElement& a, const TrackListElement& b);
bool PacketMatchesTrackKind(const PLAYPACKET& packet, const TrackListElement& element);
void BuildBookmarkMarkerList();
void FreeBookmarkMarkerList();
int32_t WriteMeasureMarkers(VELMARFILE& destination, int16_t measure, int32_t time);

// One play packet as MIDI events of the track being written (mode 2 and 3
// filters as playback has them); 0 or a write error.
int32_t WriteExportPacket(VELMARFILE& destination, const PLAYPACKET& packet, bool perStaff,
                          const TrackListElement& element, bool conductor, PlayRouteTable& routes, int32_t mode);

// Reads every packet of a play-run file up to its end mark, in order; the
// callback answers 0 to go on or a result that ends the walk (answered).
// kMidiExportRunEnded when the run ends without its end mark.
template <typename OnPacket>
int32_t ForEachPlayRunPacket(VELMARFILE& playRun, OnPacket onPacket);
int32_t OpenPlayRunForReading(VELMARFILE& playRun, const PLAYPACKET** first);
const PLAYPACKET* NextPlayRunPacket(VELMARFILE& playRun);
void ClosePlayRun(VELMARFILE& playRun);

template <typename OnPacket>
int32_t ForEachPlayRunPacket(VELMARFILE& playRun, OnPacket onPacket)
{
    const PLAYPACKET* packet = nullptr;
    int32_t result = OpenPlayRunForReading(playRun, &packet);
    while (result == 0) {
        if (!packet) {
            result = kMidiExportRunEnded;
            break;
        }
        if (packet->time == 0x7FFFFFFF)
            break;
        result = onPacket(*packet);
        if (result != 0)
            break;
        packet = NextPlayRunPacket(playRun);
    }
    ClosePlayRun(playRun);
    return result > 0 ? 0 : result;
}
