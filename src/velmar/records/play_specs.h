// The play specs a document stores and the mixer edits: per staff, which
// output route each layer plays through with mute, solo and level (record
// 230); per virtual channel and for the master, the mixer's volume, pan and
// reverb settings (record 124); per audio track, play, solo, volume and pan
// (record 299). A run copies them into its play state; while it plays, the
// channel specs decide the controller values actually sent.
#pragma once

#include <cstdint>
#include <vector>

#include "stvmidi/midi_packet.h"

class OtherRecClassicMgr;

constexpr uint16_t kChannelPlaySpecTag = 124;
constexpr uint16_t kStaffPlaySpecTag = 230;
constexpr uint16_t kAudioPlaySpecTag = 299;
constexpr uint16_t kMasterChannelCmper = 0xFFFF;
constexpr int16_t kMasterChannel = -1;
constexpr int32_t kStaffPlaySpecBytes = 48;

// The controllers the mixer sets.
constexpr uint8_t kVolumeController = 7;
constexpr uint8_t kPanController = 10;
constexpr uint8_t kReverbController = 91;

// The driver queue the mixer's messages go to (the time that means at once,
// kMidiTimeAtOnce, is the driver's).
constexpr int16_t kMixerMidiQueue = 2;

// Flags of a ControllerSetting.
enum : uint16_t {
    kControllerSettingOn = 0x0001,
    kControllerSettingModeMask = 0x00F0,
    kControllerSettingReplace = 0x0010,  // the setting replaces the channel's value
    kControllerSettingScale = 0x0020,    // the setting scales it
    kControllerSettingInterpreted = 0x8000,
};

// A volume setting or level of 101 leaves the value unchanged.
constexpr int16_t kUnchangedVolume = 101;

// a x b x c / (101 x 101), at most 127 (and never below 0).
uint8_t ScaleVolume(int32_t a, int32_t b, int32_t c);

#pragma pack(push, 2)
// One mixer setting.
struct ControllerSetting {
    int16_t value = 0;
    uint16_t flags = 0;
    int16_t scoreValue = -1;  // last value the score asked for; -1 none
    int16_t sentValue = -1;   // last value sent; -1 none
    int16_t reserved = 0;

    void Init(int16_t setting, bool on, bool replaceMode);
    void ResetTracking();
    bool IsOn() const { return (flags & kControllerSettingOn) != 0; }
    uint16_t GetMode() const { return flags & kControllerSettingModeMask; }
    void SetMode(uint16_t mode) { flags = uint16_t((flags & ~kControllerSettingModeMask) | (mode & kControllerSettingModeMask)); }
};
#pragma pack(pop)
static_assert(sizeof(ControllerSetting) == 10);

class SC_ChannelPlaySpec {
public:
    // Channel -1, volume {101, on, scale}, pan {64, on, replace}, reverb {0, off, replace}.
    SC_ChannelPlaySpec();
    // The master's defaults: volume {101, on, scale}, second value 2, third {0, on, replace}.
    void InitDefault();

    // Sets the channel; reads record 124 (0xFFFF for the master). False with
    // the settings unchanged when the record is missing.
    bool Load(int16_t channel);
    // The same read from `store`, the records' store the caller looked up
    // once for a walk over many channels (null: no store, nothing read).
    bool LoadFrom(OtherRecClassicMgr* store, int16_t channel);
    bool Save(int16_t channel) const;
    bool SaveOwn() const { return Save(channel); }
    // The six stored words of record 124 (value and flags of each setting).
    void ToWords(int16_t words[6]) const;
    void FromWords(const int16_t words[6]);

    // Adjusts a controller event of the score before it is sent; false: do
    // not send it.
    bool ApplyControllerEvent(MIDIPACKET* event, bool masterAllowed);
    // A mixer change while a run plays; sends the controller when its
    // effective value changed.
    void ApplySettingChange(uint8_t controller, int16_t value, uint16_t flags);
    // Volume, pan and reverb at the start of playback.
    void SendMixerControllers();
    // Recomputes and resends the volume after a change of the master volume.
    void ResendVolume(uint8_t controller);

    // The setting of controller 7, 10 or 91; null for others.
    ControllerSetting* SettingFor(uint8_t controller);

    int16_t channel = kMasterChannel;
    ControllerSetting volume;
    ControllerSetting pan;
    ControllerSetting reverb;
};

// The master channel spec, held in memory for the mixer and the run.
SC_ChannelPlaySpec& GetMasterChannelPlaySpec();
// Reads it from the document; the master defaults when it has none.
void LoadMasterChannelPlaySpec();

// The global synthesiser messages of the master spec.
void CollectGlobalSynthPackets(std::vector<MIDIPACKET>& list);
void SendGlobalSynthSettings();
void SendGlobalSynthController(uint8_t controller);

// Flags of a staff's channel entry.
enum : uint16_t {
    kStaffChannelPlays = 0x0001,  // clear: muted
    kStaffChannelSolo = 0x0002,
};

struct StaffPlayChannel {
    int16_t route = -1;          // output route id; -1 none
    int32_t percussionMap = -1;  // filled when a run is prepared, not stored
    ControllerSetting level;
    uint16_t flags = 0;
};

// Selectors of a staff's channel entries.
enum : int16_t {
    kStaffSelectorLayer1 = 0,  // 0-3: layers 1-4
    kStaffSelectorPrimary = 4,
    kStaffSelectorSecondary = 5,
};
constexpr int16_t kStaffSelectorCount = 6;

class SC_StaffPlaySpec {
public:
    SC_StaffPlaySpec();
    // Every entry on the route, playing.
    explicit SC_StaffPlaySpec(int16_t route);
    SC_StaffPlaySpec(const SC_StaffPlaySpec& other) = default;
    SC_StaffPlaySpec& operator=(const SC_StaffPlaySpec& other) = default;
    void Assign(const SC_StaffPlaySpec& other) { *this = other; }

    // Reads the 48 bytes of record 230; anything else leaves the spec
    // unchanged and answers false.
    bool Load(int16_t staff);
    bool Save(int16_t staff) const;
    // The 24 stored words of record 230: route, level value, level flags
    // and flags of each selector in turn.
    void ToWords(int16_t words[kStaffPlaySpecBytes / 2]) const;
    void FromWords(const int16_t words[kStaffPlaySpecBytes / 2]);

    // Per selector 0-5; other selectors answer the defaults and set nothing.
    int16_t GetRouteId(int16_t selector) const;
    void SetRouteId(int16_t selector, int16_t route);
    int32_t GetPercussionMap(int16_t selector) const;
    void SetPercussionMap(int16_t selector, int32_t map);
    int16_t GetLevel(int16_t selector) const;
    void SetLevel(int16_t selector, int16_t level);
    bool GetPlay(int16_t selector) const;
    void SetPlay(int16_t selector, bool play);
    bool GetSolo(int16_t selector) const;
    void SetSolo(int16_t selector, bool solo);

    void ResetPlay();
    bool HasSolo() const;
    // The percussion map of each entry's route record, -1 without a route.
    void ResolveRoutePercussionMaps();

    // The entry of a selector; null outside 0-5.
    StaffPlayChannel* Entry(int16_t selector);
    const StaffPlayChannel* Entry(int16_t selector) const;

    // Primary, secondary, layers 1-4.
    StaffPlayChannel channels[kStaffSelectorCount];
};

struct SC_AudioPlaySpec {
    uint8_t play = 1;
    uint8_t solo = 0;
    int16_t volume = 0;
    int16_t pan = 64;

    // Record 299 of the track; a missing record leaves the spec and answers false.
    bool Load(int16_t number);
    bool Save(int16_t number) const;
};
