// The play state of a run: for every output route, MIDI channel and staff of
// the score, the settings the document stores (staff, channel and audio play
// specs, routes and their patches) and the state playback changes as it goes
// (sounding notes, current patch and controller values, velocity and
// transposition of each route, mixer volumes). One global object, prepared
// at the start of each run, read and changed by packet placement on the
// driver's timer thread, and updated live from the mixer on the UI thread.
//
// Both threads change channel states, so they share one short lock: the live
// updates hold it for their whole change, and placement takes it with
// PlayStateLock::TryLock and skips its turn while the UI thread holds it,
// which also keeps the driver's timer thread from ever waiting on the UI.
#pragma once

#include <cstdint>
#include <mutex>

#include "velmar/records/patch_spec.h"
#include "velmar/records/play_specs.h"
#include "velmar/util/stvlist.h"

constexpr int32_t kPlayRouteCount = 128;
constexpr int32_t kPlayChannelCount = 128;
constexpr int32_t kSoundingNoteSlots = 16;
// Every channel's pitch wheel after preparation (as the document's playback
// has always had it, not the centre 8192).
constexpr int16_t kPreparedPitchWheel = 8128;
constexpr uint8_t kControllerNotSet = 255;

#pragma pack(push, 1)
// A sounding note: notated key (0 = free slot), sent key, channel, velocity.
struct SoundingNoteSlot {
    uint8_t notatedKey = 0;
    uint8_t sentKey = 0;
    uint16_t virtChannel = 0;
    uint8_t velocity = 0;
};
#pragma pack(pop)
static_assert(sizeof(SoundingNoteSlot) == 5);

struct OUTPUTROUTESTATE {
    int16_t channel = -1;
    int16_t doubling1 = -1;
    int16_t doubling2 = -1;
    SoundingNoteSlot notes[kSoundingNoteSlots];
    uint8_t velocity = 0;
    int8_t transposition = 0;
    int16_t swing = 0;
    int16_t noteEvents = 0;
};

struct OUTPUTROUTESTATE2 {
    int16_t swing = 0;
};

struct MIDICHANNELSTATE {
    MIDICHANNELSTATE();

    uint8_t controllers[128];
    PatchSpec patch;
    uint8_t pressure = 0;
    int16_t pitchWheel = 0;
    SC_ChannelPlaySpec mixer;
};

// The controller table of a channel state.
struct ChannelTable {
    // Controllers 128 and above are ignored.
    static void Set(uint8_t* table, int32_t controller, uint8_t value);
    static bool IsSet(const uint8_t* table, int32_t controller);
    // The value, 0 when not set.
    static uint8_t GetChecked(const uint8_t* table, int32_t controller);
};

struct STAFFSTATE {
    SoundingNoteSlot notes[kSoundingNoteSlots];
    uint16_t noteEvents = 0;
    uint32_t tickTime = 0;
    int16_t level = 0;
    uint8_t levelByte = 0;
};

// Which spec list a run staff index uses.
enum : int32_t {
    kPlaySpecStaffSlot = 0,
    kPlaySpecAudioSlot = 1,
};

struct PLAY_SPEC_INDEX {
    int32_t kind = kPlaySpecStaffSlot;
    int32_t element = -1;
};

class PlayState {
public:
    // Empties everything, then sizes routes, swing and channels to 128 and
    // staves to the score's slots - 1; false (and empty) on failure.
    bool Resize();
    void Clear();

    // The element, or a freshly constructed static one outside the list.
    OUTPUTROUTESTATE& RouteAt(int32_t id);
    MIDICHANNELSTATE& ChannelAt(int32_t channel);
    // The element or null.
    OUTPUTROUTESTATE* RouteEntryAt(int32_t id);
    OUTPUTROUTESTATE2* RouteSwingAt(int32_t id);
    STAFFSTATE* StaffStateAt(int32_t index);
    // The element or a default spec.
    SC_StaffPlaySpec& StaffSpecAt(int32_t index);
    SC_AudioPlaySpec& AudioSpecAt(int32_t index);
    bool GetSpecIndex(int32_t staffIndex, PLAY_SPEC_INDEX* out) const;

    STVLIST<OUTPUTROUTESTATE> routes;
    STVLIST<OUTPUTROUTESTATE2> routeSwing;
    STVLIST<MIDICHANNELSTATE> channels;
    STVLIST<STAFFSTATE> staves;
    STVLIST<int16_t> staffNumbers;
    STVLIST<PLAY_SPEC_INDEX> specIndex;
    STVLIST<SC_StaffPlaySpec> staffSpecs;
    STVLIST<SC_AudioPlaySpec> audioSpecs;
    int32_t soloCount = 0;
    uint8_t clearedByte = 0;
};

// The one play state of the program.
PlayState& GetPlayState();

// The lock both threads take before changing the play state.
class PlayStateLock {
public:
    PlayStateLock();
    ~PlayStateLock();
    PlayStateLock(const PlayStateLock&) = delete;
    PlayStateLock& operator=(const PlayStateLock&) = delete;
    // For the timer thread: true when taken (release with Unlock), false
    // while another thread holds it.
    static bool TryLock();
    static void Unlock();
};

// Whether a run is playing: the live updates act only then. The run sets it.
bool IsPlayRunPlaying();
void SetPlayRunPlaying(bool playing);

// The tempo in effect during placement (16.16 engine units per millisecond)
// and its inverse.
struct PlacementTempo {
    int32_t rate = 0x10000;
    int32_t inverse = 0x10000;
};
PlacementTempo& GetPlacementTempo();

// Prepares the play state from the document; the route channels (128
// entries) and route patches (128 by virtual channel) come from the route
// records when not given.
void PreparePlaySpecs(PlayState& state, const int16_t* routeChannels, const PatchSpec* routePatches);

// Queries of the packet builders on the run's staves; layer 0-3, 4
// primary, 5 secondary.
bool IsStaffLayerAudible(int32_t staffIndex, int16_t layer);
bool IsStaffLayerSoloed(int32_t staffIndex, int16_t layer);
int32_t GetStaffLayerPercussionMap(int32_t staffIndex, int16_t layer);
void SetStaffLayerPercussionMap(int32_t staffIndex, int16_t layer, int32_t map);

// Live updates while a run plays.
void UpdateStaffPlaySpecLive(int32_t staffIndex);
void UpdateChannelPlaySpecLive(int16_t channel, uint8_t controller);
void SendMixerControllerLive(uint8_t controller);
void UpdateRoutePatchLive(int16_t channel, const PatchSpec& patch);

// The messages of the start of a run.
void SendInitialPrograms(bool send);
void SendInitialChannelSettings();

// The channel snapshot a run can store in the document and start from.
bool HasChannelSnapshot();
void LoadChannelSnapshot();
void SaveChannelSnapshot();
