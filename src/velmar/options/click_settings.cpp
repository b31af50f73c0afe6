/*
 * Holds the metronome click settings in one process-wide state, converts them to and from seven
 * incidents of a document record, and builds MIDI packets and play requests from them. Each sound
 * is chosen by a kind and a configuration, which Sound turns into a table entry. The setters
 * change memory alone; SaveToDocument carries the changes into the document. LoadFromDocument
 * overwrites just what the record holds, so Reset must come first when absent incidents should
 * mean defaults.
 */
#include "velmar/options/click_settings.h"

#include <cstring>

#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"

namespace {

// The channel is kept apart from the messages: the packet builders copy the status byte as it
// stands and do not merge the channel into it.
struct ClickSound {
    uint16_t channel;
    uint16_t duration;
    uint8_t on[3];
    uint8_t off[3];
};

struct ClickState {
    // The index order is the reverse of the (kind, config) arguments used everywhere else; going
    // through Sound avoids mixing them up.
    ClickSound sounds[2][2];  // [config][kind]
    int32_t config;
    uint8_t sendsNoteOff;
    int16_t count;
    uint8_t flagsA[2];
    uint8_t flagsB[2];
    int32_t valueA;
    uint8_t positionDisplay;
};

// Both configurations start alike: kind 0 is the longer, louder click (500 ms, velocity 127), kind
// 1 the shorter one (250 ms, velocity 100). The second flag of each pair stays 0 from the value
// initialisation.
ClickState MakeDefaultClickState()
{
    ClickState state{};
    for (auto& config : state.sounds) {
        config[0] = ClickSound{9, 500, {0x90, 37, 127}, {0x80, 37, 0}};
        config[1] = ClickSound{9, 250, {0x90, 37, 100}, {0x80, 37, 0}};
    }
    state.config = 0;
    state.sendsNoteOff = 1;
    state.count = 2;
    state.flagsA[0] = 1;
    state.flagsB[0] = 1;
    state.valueA = 0;
    state.positionDisplay = 1;
    return state;
}

ClickState Clicks = MakeDefaultClickState();
// Lies outside ClickState, so Reset, loading and saving do not touch it.
uint8_t ClickDuringPlaybackByte = 0;

// Any argument other than 0 selects entry 1, so no value can index outside the table: kind 3 with
// config -1 gives sounds[1][1].
ClickSound& Sound(int kind, int config)
{
    return Clicks.sounds[config == 0 ? 0 : 1][kind == 0 ? 0 : 1];
}

// A null pointer skips that byte, so a caller can ask for the key alone.
void ClickMessageOut(const uint8_t message[3], uint8_t* status, uint8_t* key, uint8_t* velocity)
{
    if (status)
        *status = message[0];
    if (key)
        *key = message[1];
    if (velocity)
        *velocity = message[2];
}

void ClickMessagePacket(MIDIPACKET* packet, const uint8_t message[3])
{
    if (packet == nullptr)
        return;
    packet->status = message[0];
    packet->data[0] = message[1];
    packet->data[1] = message[2];
    // Counts the key and velocity but not the status byte. Other fields of the packet are left as
    // the caller had them.
    packet->dataBytes = 2;
}

// The settings are incidents 0 to 6 of their record: the sounds of the
// second configuration (kind 1, then kind 0: their messages and their
// timing), the single sounds of the first (kind 1, kind 0), and the counts
// and flags.
constexpr int16_t kClickIncidents = 7;

}  // namespace

uint16_t ClickSettings::GetChannel(int kind, int config) { return Sound(kind, config).channel; }
void ClickSettings::SetChannel(int kind, int config, uint16_t channel) { Sound(kind, config).channel = channel; }
uint16_t ClickSettings::GetDuration(int kind, int config) { return Sound(kind, config).duration; }
void ClickSettings::SetDuration(int kind, int config, uint16_t ms) { Sound(kind, config).duration = ms; }

void ClickSettings::GetNoteOn(int kind, int config, uint8_t* status, uint8_t* key, uint8_t* velocity)
{
    ClickMessageOut(Sound(kind, config).on, status, key, velocity);
}

void ClickSettings::SetNoteOn(int kind, int config, uint8_t status, uint8_t key, uint8_t velocity)
{
    ClickSound& sound = Sound(kind, config);
    sound.on[0] = status;
    sound.on[1] = key;
    sound.on[2] = velocity;
}

void ClickSettings::GetNoteOff(int kind, int config, uint8_t* status, uint8_t* key, uint8_t* velocity)
{
    ClickMessageOut(Sound(kind, config).off, status, key, velocity);
}

void ClickSettings::SetNoteOff(int kind, int config, uint8_t status, uint8_t key, uint8_t velocity)
{
    ClickSound& sound = Sound(kind, config);
    sound.off[0] = status;
    sound.off[1] = key;
    sound.off[2] = velocity;
}

void ClickSettings::MakeNoteOnPacket(MIDIPACKET* packet, int kind, int config)
{
    ClickMessagePacket(packet, Sound(kind, config).on);
}

void ClickSettings::MakeNoteOffPacket(MIDIPACKET* packet, int kind, int config)
{
    ClickMessagePacket(packet, Sound(kind, config).off);
}

// The stored switch matters for configurations other than 0; configuration 0 answers true whatever
// it holds.
bool ClickSettings::SendsNoteOff(int config) { return config == 0 || Clicks.sendsNoteOff != 0; }
void ClickSettings::SetSendsNoteOff(bool sends) { Clicks.sendsNoteOff = sends ? 1 : 0; }
int32_t ClickSettings::GetConfig() { return Clicks.config; }
// Kept as given, not reduced to 0 or 1; Sound does that reduction when the value is passed to it.
void ClickSettings::SetConfig(int32_t config) { Clicks.config = config; }
int16_t ClickSettings::GetCount() { return Clicks.count; }
void ClickSettings::SetCount(int16_t count) { Clicks.count = count; }

void ClickSettings::GetFlagsA(uint8_t* first, uint8_t* second)
{
    if (first)
        *first = Clicks.flagsA[0];
    if (second)
        *second = Clicks.flagsA[1];
}

void ClickSettings::SetFlagsA(uint8_t first, uint8_t second)
{
    Clicks.flagsA[0] = first;
    Clicks.flagsA[1] = second;
}

void ClickSettings::GetFlagsB(uint8_t* first, uint8_t* second)
{
    if (first)
        *first = Clicks.flagsB[0];
    if (second)
        *second = Clicks.flagsB[1];
}

void ClickSettings::SetFlagsB(uint8_t first, uint8_t second)
{
    Clicks.flagsB[0] = first;
    Clicks.flagsB[1] = second;
}

int32_t ClickSettings::GetValueA() { return Clicks.valueA; }
void ClickSettings::SetValueA(int32_t value) { Clicks.valueA = value; }
bool ClickSettings::GetPositionDisplay() { return Clicks.positionDisplay != 0; }
void ClickSettings::SetPositionDisplay(bool on) { Clicks.positionDisplay = on ? 1 : 0; }
uint8_t ClickSettings::GetByte20() { return ClickDuringPlaybackByte; }
void ClickSettings::SetByte20(uint8_t value) { ClickDuringPlaybackByte = value; }

void ClickSettings::Reset()
{
    // The position display is a program setting, not a document's.
    const uint8_t positionDisplay = Clicks.positionDisplay;
    // Replaces the whole state, sounds and active configuration included, which is why the display
    // flag has to be copied out beforehand.
    Clicks = MakeDefaultClickState();
    Clicks.positionDisplay = positionDisplay;
}

void ClickSettings::LoadFromDocument()
{
    // The incidents follow one another from 0, so one run read gives each
    // one the document holds: incident i is there when the run reached it.
    OTHERBLOCK blocks[kClickIncidents];
    int16_t total = 0;
    const int16_t held = LoadOtherRecords(kClickSettingsTag, kClickSettingsCmper, 0, kClickIncidents, blocks, &total);
    // Gives null for an incident past the run, so the blocks that were not filled are never read
    // and their settings keep the current values. With held at 3, incidents 0 to 2 are used and 3
    // to 6 skipped.
    auto found = [&](int16_t incident) -> const int16_t* {
        return incident < held ? blocks[incident].words : nullptr;
    };
    for (int kind : {1, 0}) {
        // Each kind takes two incidents, messages then timing: kind 1 has 0 and 1, kind 0 has 2
        // and 3.
        const int16_t base = kind == 1 ? 0 : 2;
        ClickSound& sound = Sound(kind, 1);
        if (const int16_t* w = found(base)) {
            // Words 0 to 2 are the note-on bytes and words 3 to 5 the note-off bytes, one byte in
            // each word.
            for (int i = 0; i < 3; ++i) {
                sound.on[i] = uint8_t(w[i]);
                sound.off[i] = uint8_t(w[3 + i]);
            }
        }
        if (const int16_t* w = found(int16_t(base + 1))) {
            sound.channel = uint16_t(w[0]);
            sound.duration = uint16_t(w[1]);
            // Word 2 of the timing incident means different things by kind: the note-off switch
            // for kind 1, the active configuration for kind 0. SaveToDocument must keep the same
            // split.
            if (kind == 1)
                Clicks.sendsNoteOff = w[2] != 0 ? 1 : 0;
            else
                Clicks.config = w[2];
        }
    }
    for (int kind : {1, 0}) {
        const int16_t* w = found(kind == 1 ? 4 : 5);
        if (!w)
            continue;
        ClickSound& sound = Sound(kind, 0);
        // The first configuration stores no status byte, so it is set to note-on here. Its
        // note-off message is not in the record either and keeps its current bytes.
        sound.on[0] = 0x90;
        sound.on[1] = uint8_t(w[0]);
        sound.on[2] = uint8_t(w[1]);
        sound.duration = uint16_t(w[2]);
        sound.channel = uint16_t(w[3]);
    }
    if (const int16_t* w = found(6)) {
        Clicks.count = w[0];
        Clicks.flagsA[0] = uint8_t(w[1]);
        Clicks.flagsA[1] = uint8_t(w[2]);
        Clicks.flagsB[0] = uint8_t(w[3]);
        Clicks.flagsB[1] = uint8_t(w[4]);
        Clicks.valueA = w[5];
    }
}

void ClickSettings::SaveToDocument()
{
    // Words without a setting are written as 0. An incident that holds something else there counts
    // as different in the comparison below, and the record is stored again.
    OTHERBLOCK records[kClickIncidents] = {};
    for (int kind : {1, 0}) {
        const int16_t base = kind == 1 ? 0 : 2;
        const ClickSound& sound = Sound(kind, 1);
        records[base] = OTHERBLOCK{{sound.on[0], sound.on[1], sound.on[2], sound.off[0], sound.off[1], sound.off[2]}};
        // Mirrors the split made when loading: incident 1 carries the note-off switch, incident 3
        // the configuration.
        const int16_t third = kind == 1 ? int16_t(Clicks.sendsNoteOff) : int16_t(Clicks.config);
        records[base + 1] = OTHERBLOCK{{int16_t(sound.channel), int16_t(sound.duration), third, 0, 0, 0}};
    }
    for (int kind : {1, 0}) {
        const ClickSound& sound = Sound(kind, 0);
        // Here the duration comes before the channel, the opposite of incidents 1 and 3. The
        // status and note-off bytes are left out, so changes made to them for configuration 0 last
        // in memory only.
        records[kind == 1 ? 4 : 5] =
            OTHERBLOCK{{sound.on[1], sound.on[2], int16_t(sound.duration), int16_t(sound.channel), 0, 0}};
    }
    records[6] = OTHERBLOCK{{Clicks.count, Clicks.flagsA[0], Clicks.flagsA[1], Clicks.flagsB[0], Clicks.flagsB[1],
                             int16_t(Clicks.valueA)}};
    // Storing bytes an incident holds already changes nothing (no record,
    // undo image or dirty mark), so when the document holds all seven as
    // they are, nothing is stored. Otherwise each is stored in turn, as
    // its own store.
    OTHERBLOCK stored[kClickIncidents];
    int16_t total = 0;
    // The count is tested first, so memcmp runs only when all seven blocks were filled. A document
    // with fewer incidents goes on to the stores even if those it has match.
    if (LoadOtherRecords(kClickSettingsTag, kClickSettingsCmper, 0, kClickIncidents, stored, &total) ==
            kClickIncidents &&
        std::memcmp(stored, records, sizeof records) == 0)
        return;
    // Storing from 0 upwards leaves an unbroken run, which the loader depends on to find the later
    // incidents.
    for (int16_t incident = 0; incident < kClickIncidents; ++incident)
        SaveOtherRecord(kClickSettingsTag, kClickSettingsCmper, incident, &records[incident]);
}

// Copies the settings into a request by value, so later changes to them do not reach a request
// already made. The clicks start switched off with the handler to be installed;
// MakeTranscriptionRequest reverses both.
ClickRequest ClickSettings::MakePlayRequest()
{
    ClickRequest request;
    request.clicksOn = 0;
    request.clickDuringPlayback = GetByte20();
    request.clickCount = GetCount();
    request.countOffMeasures = GetZero();
    GetFlagsA(&request.flagsA[0], &request.flagsA[1]);
    GetFlagsB(&request.flagsB[0], &request.flagsB[1]);
    request.installHandler = 1;
    return request;
}

ClickRequest ClickSettings::MakeTranscriptionRequest(int16_t transcriptionMode)
{
    ClickRequest request = MakePlayRequest();
    request.clicksOn = 1;
    request.installHandler = 0;
    // Mode 2 drops the count-off and both flag pairs, while the click count and the playback byte
    // stay: with default settings flagsA goes from 1, 0 to 0, 0 and clickCount remains 2.
    if (transcriptionMode == 2) {
        request.countOffMeasures = 0;
        request.flagsA[0] = request.flagsA[1] = 0;
        request.flagsB[0] = request.flagsB[1] = 0;
    }
    return request;
}
