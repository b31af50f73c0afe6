#include "velmar/midifile/midi_export.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "velmar/playback/practice_settings.h"
#include "velmar/expressions/metatools.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_edit.h"
#include "velmar/entry/region_slots.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/staff_name_text.h"
#include "velmar/records/timesig.h"
#include "velmar/options/midi_export_options.h"
#include "velmar/midifile/midi_file_progress.h"
#include "velmar/midifile/midi_file_writer.h"
#include "velmar/midifile/notatable_piece.h"
#include "velmar/options/document_options.h"
#include "velmar/options/playback_document_options.h"
#include "velmar/options/playback_transport_options.h"
#include "velmar/records/output_channel.h"
#include "velmar/playback/packet_file_play.h"
#include "velmar/playback/play_outputs.h"
#include "velmar/playback/play_run.h"
#include "velmar/playback/midi_naming.h"
#include "velmar/records/play_specs.h"
#include "velmar/playback/range_play.h"
#include "velmar/playback/play_state.h"
#include "velmar/options/playback_options.h"
#include "velmar/options/time_code.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/playback/tempo_conversions.h"
#include "velmar/plugins/internal_plugins.h"
#include "velmar/playback/interpretation_settings.h"
#include "velmar/util/engine_errors.h"
#include "velmar/records/eregion.h"
#include "velmar/records/layers.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/velmarfile.h"
#include "velmar/view/bookmark.h"
#include "win32/path_map.h"

namespace {

constexpr uint8_t kKindTempo = 1;
constexpr uint8_t kKindVelocityBase = 2;
constexpr uint8_t kKindTransposition = 3;
constexpr uint8_t kKindRoute = 5;
constexpr uint8_t kKindResound = 6;
constexpr uint8_t kKindTempoChangesOn = 7;
constexpr uint8_t kKindTempoChangesOff = 8;
constexpr uint8_t kKindTempoChange = 10;
constexpr uint8_t kKindMeasureMark = 11;
constexpr uint8_t kKindCallback = 12;
constexpr uint8_t kKindLyric = 13;
constexpr uint8_t kKindTextExpression = 15;
constexpr uint8_t kKindNoteOff = 0x80;
constexpr uint8_t kKindNoteOn = 0x90;
constexpr uint8_t kKindController = 0xB0;
constexpr uint8_t kKindProgram = 0xC0;
constexpr uint8_t kKindPressure = 0xD0;
constexpr uint8_t kKindWheel = 0xE0;
constexpr uint8_t kKindSysEx = 0xF0;
constexpr uint16_t kMatchPacketFlag = 0x4000;
constexpr int16_t kNoStaff = 0x7FFF;
constexpr uint16_t kWarningBox = 48;
constexpr const char* kSoloStaffName = "*%TXSSOLOSTAFF*%";
constexpr const char* kMelodyStaffName = "*%TXSMELODYSTAFF*%";

// The meta event that names a track's output device.
constexpr uint8_t kMetaDeviceName = 0x09;
// The effect selector sent before the reverb depth.
constexpr uint8_t kReverbSelectController = 12;

// The conductor track's memory of what it wrote last.
bool g_timeSigWritten = false;
TIMESIG g_lastTimeSig;
uint16_t g_lastKey = 0x4000;
STVLIST<MarkerInfo>* g_markers = nullptr;
// The staff of each track number, learnt while the track list is built.
int16_t g_trackStaff[kExportStaffEntries + 1] = {};

int32_t ClampValue(int32_t v, int32_t low, int32_t high)
{
    return v < low ? low : v > high ? high : v;
}

int32_t RoundDiv(int64_t numerator, int64_t denominator)
{
    if (denominator == 0)
        return 0;
    const int64_t half = denominator / 2;
    return int32_t(numerator >= 0 ? (numerator + half) / denominator : (numerator - half) / denominator);
}

int32_t PacketValue32(const PLAYPACKET& packet)
{
    if (packet.count >= 2)
        return int32_t(uint32_t(uint16_t(packet.data[0])) | (uint32_t(uint16_t(packet.data[1])) << 16));
    return packet.data[0];
}

int32_t ValueMode(const PLAYPACKET& packet)
{
    return packet.flags & kPlayPacketValueModeMask;
}

// Dots of a duration: 0 for a power of two; -1 when it is no dotted value.
int32_t DotsOf(int32_t duration)
{
    if (duration <= 0)
        return -1;
    int32_t base = 1;
    while (base * 2 <= duration)
        base *= 2;
    int32_t rest = duration - base;
    int32_t dots = 0;
    for (int32_t half = base / 2; rest > 0 && half > 0; half /= 2) {
        if (rest < half)
            return -1;
        rest -= half;
        ++dots;
    }
    return rest == 0 ? dots : -1;
}

bool ElementBefore(const TrackListElement& a, const TrackListElement& b)
{
    return CompareTrackListElements(a, b) < 0;
}

bool StaffNameIs(int16_t number, const char* name)
{
    const int16_t staff = number >= 0 && number <= kExportStaffEntries ? g_trackStaff[number] : 0;
    if (staff <= 0)
        return false;
    char text[128] = {};
    GetStaffNameAt(staff, 1, text, sizeof text, true);
    return std::strcmp(text, name) == 0;
}

// Mute and solo of the run's staves and layers, as playback tests them:
// a packet with a layer (not -1) of a staff layer that does not play, or
// not soloed while any is, is not sent. Note offs always pass, so that a
// note begun before a mute still ends. A staff the run does not know is
// not filtered.
bool PlayFiltersReject(const PLAYPACKET& packet, uint8_t kind)
{
    if (packet.layer == -1 || kind == kKindNoteOff)
        return false;
    PlayState& state = GetPlayState();
    PLAY_SPEC_INDEX index;
    if (!state.GetSpecIndex(packet.staffIndex, &index) || index.element < 0)
        return false;
    if (!IsStaffLayerAudible(packet.staffIndex, packet.layer))
        return true;
    return state.soloCount > 0 && !IsStaffLayerSoloed(packet.staffIndex, packet.layer);
}

// The synthesiser set-up a run sends to every channel before it starts
// (the master channel's global settings), written at time 0.
int32_t WriteRunChannelSetup(VELMARFILE& out)
{
    LoadMasterChannelPlaySpec();
    std::vector<MIDIPACKET> packets;
    CollectGlobalSynthPackets(packets);
    int32_t result = 0;
    for (const MIDIPACKET& packet : packets) {
        const bool everyChannel = packet.virtChannel == 0xFFFF;
        for (int32_t channel = 0; channel < 16 && result == 0; ++channel) {
            if (!everyChannel && channel != packet.virtChannel % 16)
                continue;
            result = WriteChannelEvent(out, 0, 3, uint8_t((packet.status & 0xF0) | channel), packet.data[0],
                                       packet.data[1]);
        }
        if (result != 0)
            break;
    }
    return result;
}

// The staff list the run of a region export plays: the region's staves in
// their score slots, under an id of its own that is deleted afterwards.
constexpr uint16_t kExportStaffList = 0xFFF9;

bool BuildExportStaffList(const EREGION& region)
{
    DeleteInstList(kExportStaffList, false);
    const IULIST score(kScoreIUList);
    IULIST list(kExportStaffList);
    list.SetCount(0);
    bool any = false;
    for (int16_t slot = region.GetStartSlot(); slot > 0 && slot <= region.end.slot; ++slot) {
        const int16_t staff = RegionSlotStaff(region, slot);
        if (staff == 0)
            break;
        INSTUSED used;
        if (staff < 0 || score.GetSlotFromInst(staff, kAnySlotKind, &used) == 0)
            continue;
        any = list.AppendSlot(used) || any;
    }
    return any;
}

// Patches of the rendered run's virtual channels (from its file's patch
// table).
PatchSpec g_routePatches[kExportRouteCount];
// The virtual channel each route plays on, as the instrument list sets it
// (an import takes it from the source's channel): a route's number is the
// instrument's, not a channel.
int16_t g_routeChannels[kExportRouteCount] = {};
// Notes the export has written so far: a file without one is no export.
int32_t g_notesWritten = 0;

// The virtual channel (port x 16 + channel) of a route; a route with no
// instrument record plays on the channel of its own number.
int32_t RouteVirtualChannel(int32_t route)
{
    if (route < 0)
        return 0;
    const int32_t channel = route < kExportRouteCount ? g_routeChannels[route] : -1;
    return channel >= 0 && channel < kExportRouteCount ? channel : route % kExportRouteCount;
}

uint8_t RouteMidiChannel(int32_t route)
{
    return uint8_t(RouteVirtualChannel(route) % 16);
}

}  // namespace

// ---- Route table -------------------------------------------------------------------------

PlayRouteEntry& PlayRouteTable::At(int32_t index)
{
    static PlayRouteEntry outside;
    if (index < 0 || index >= kExportRouteCount) {
        outside = PlayRouteEntry();
        return outside;
    }
    return routes[index];
}

ExportStaffEntry* PlayRouteTable::StaffEntry(int32_t index)
{
    return index >= 0 && index < kExportStaffEntries ? &staves[index] : nullptr;
}

void PlayRouteTable::Reset(uint8_t velocityBase)
{
    for (int32_t r = 0; r < kExportRouteCount; ++r) {
        routes[r] = PlayRouteEntry();
        routes[r].patch = g_routePatches[r];
    }
    for (ExportStaffEntry& entry : staves) {
        entry = ExportStaffEntry();
        entry.velocityBase = velocityBase;
    }
    tempo = 0;
    tempoChangesAllowed = true;
    tempoWritten = false;
    sysex.SetCount(0);
    sysexTime = -1;
}

// ---- Reading the play run ----------------------------------------------------------------

int32_t OpenPlayRunForReading(VELMARFILE& playRun, const PLAYPACKET** first)
{
    *first = nullptr;
    int32_t result = playRun.Open(kFileOpenRead);
    if (result != 0)
        return result;
    result = OpenPacketFile(playRun, true, false, true);
    if (result != 0) {
        playRun.Close();
        return result;
    }
    const PatchSpec* patches = GetPacketFilePatchTable();
    for (int32_t r = 0; r < kExportRouteCount && patches; ++r)
        g_routePatches[r] = patches[r];
    *first = PacketSource::Next(playRun, kPacketSourceCurrent);
    return 0;
}

const PLAYPACKET* NextPlayRunPacket(VELMARFILE& playRun)
{
    return PacketSource::Next(playRun, kPacketSourceAdvance);
}

void ClosePlayRun(VELMARFILE& playRun)
{
    ClosePacketFilePlay(playRun);
}

// ---- Track list --------------------------------------------------------------------------

bool PacketMatchesTrackKind(const PLAYPACKET& packet, const TrackListElement& element)
{
    const bool match = (packet.flags & kMatchPacketFlag) != 0;
    return match ? element.kind == kExportMatchTrack : element.kind != kExportMatchTrack;
}

int CompareTrackListElements(const TrackListElement& a, const TrackListElement& b)
{
    if ((a.kind == kExportMatchTrack) != (b.kind == kExportMatchTrack))
        return a.kind == kExportMatchTrack ? -1 : 1;
    const bool aSolo = StaffNameIs(a.number, kSoloStaffName) || StaffNameIs(a.number, kMelodyStaffName);
    const bool bSolo = StaffNameIs(b.number, kSoloStaffName) || StaffNameIs(b.number, kMelodyStaffName);
    if (aSolo != bSolo)
        return aSolo ? -1 : 1;
    return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
}

int32_t BuildExportTrackList(VELMARFILE& playRun, STVLIST<TrackListElement>& out)
{
    out.SetCount(0);
    std::fill(std::begin(g_trackStaff), std::end(g_trackStaff), int16_t(0));
    const int32_t result = ForEachPlayRunPacket(playRun, [&](const PLAYPACKET& packet) {
        // Packets of no staff (the run's tempo and marks) go to no staff track.
        if (packet.kind == kKindMeasureMark || packet.kind == kKindCallback || packet.staff == 0 ||
            packet.staff == kNoStaff || packet.staffIndex < 0 || packet.staffIndex >= kExportStaffEntries)
            return 0;
        TrackListElement element;
        element.number = int16_t(packet.staffIndex + 1);
        element.kind = (packet.flags & kMatchPacketFlag) ? kExportMatchTrack : kExportStaffTrack;
        for (int32_t i = 0; i < out.GetCount(); ++i)
            if (out.GetItems()[i].number == element.number && PacketMatchesTrackKind(packet, out.GetItems()[i]))
                return 0;
        g_trackStaff[element.number] = packet.staff;
        out.Add(element);
        return 0;
    });
    if (result != 0)
        return result;
    bool ordered = true;
    for (int32_t i = 0; i + 1 < out.GetCount() && ordered; ++i)
        ordered = !ElementBefore(out.GetItems()[i + 1], out.GetItems()[i]);
    if (!ordered)
        std::stable_sort(out.begin(), out.end(), ElementBefore);
    return 0;
}

// ---- Markers and signatures --------------------------------------------------------------

void BuildBookmarkMarkerList()
{
    FreeBookmarkMarkerList();
    g_markers = new STVLIST<MarkerInfo>;
    Bookmark mark;
    for (uint16_t id = 1; id < 0x7FFF && mark.Load(id); ++id) {
        if (mark.kind != kBookmarkScrollView)
            continue;
        MarkerInfo info;
        info.measure = mark.position1;
        info.bookmark = int16_t(id);
        g_markers->Add(info);
    }
}

void FreeBookmarkMarkerList()
{
    delete g_markers;
    g_markers = nullptr;
}

int32_t WriteMeasureMarkers(VELMARFILE& destination, int16_t measure, int32_t time)
{
    if (!g_markers)
        return 0;
    for (int32_t i = 0; i < g_markers->GetCount(); ++i) {
        const MarkerInfo& info = g_markers->GetItems()[i];
        Bookmark mark;
        if (info.measure != measure || !mark.Load(uint16_t(info.bookmark)))
            continue;
        mark.name[sizeof mark.name - 1] = 0;
        if (const int32_t result = WriteMarkerEvent(destination, time, mark.name))
            return result;
    }
    return 0;
}

void ResetWrittenSignatures()
{
    g_timeSigWritten = false;
    g_lastTimeSig = TIMESIG();
    g_lastKey = 0x4000;
}

int32_t WriteMeasureSignatures(VELMARFILE& destination, int32_t time, int16_t measure, bool markers, bool* conductor)
{
    MSPEC spec;
    if (!spec.Load(measure)) {
        if (conductor)
            *conductor = false;
        return 0;
    }
    TIMESIG timeSig;
    spec.GetTimeSig(&timeSig);
    if ((!g_timeSigWritten || !timeSig.IsEqual(g_lastTimeSig)) && timeSig.beats > 0 && timeSig.beatDuration > 0) {
        int32_t numerator = timeSig.beats;
        int32_t unit = timeSig.beatDuration;
        int32_t dots = timeSig.IsComposite() ? -1 : DotsOf(unit);
        if (dots < 0 || dots > 1) {
            const int32_t duration = timeSig.GetMeasureDuration();
            unit = std::min(LowestSetBit(duration), 1024);
            numerator = unit > 0 ? duration / unit : 0;
            dots = 0;
        }
        const int32_t clockUnit = unit;
        const int32_t divisor = (1 << (dots + 1)) - 1;
        unit /= divisor;
        numerator *= divisor;
        // Halvings from 4096 down to the first value at or below the unit.
        int32_t power = 0;
        for (int32_t v = 4096; v > unit && v > 1; v /= 2)
            ++power;
        if (unit > 0 && numerator > 0 && numerator < 256) {
            if (const int32_t result =
                    WriteTimeSigEvent(destination, time, uint8_t(numerator), uint8_t(power), clockUnit))
                return result;
        }
        g_lastTimeSig = timeSig;
        g_timeSigWritten = true;
    }
    const uint16_t key = uint16_t(spec.record.key);
    if (key != g_lastKey) {
        const int32_t mode = key >> 8;
        const int32_t count = int8_t(key & 0xFF);
        if (key <= 0x3FFF && (mode == 0 || mode == 1) && count >= -7 && count <= 7) {
            if (const int32_t result = WriteKeySigEvent(destination, time, int8_t(count), mode == 1))
                return result;
        }
        g_lastKey = key;
    }
    if (markers)
        return WriteMeasureMarkers(destination, measure, time);
    return 0;
}

// ---- Packet translation ------------------------------------------------------------------

int32_t WriteExportPacket(VELMARFILE& out, const PLAYPACKET& packet, bool perStaff, const TrackListElement& element,
                          bool conductor, PlayRouteTable& routes, int32_t mode)
{
    const uint8_t kind = packet.kind >= 0x80 && packet.kind < 0xF0 ? uint8_t(packet.kind & 0xF0) : packet.kind;
    const bool unrouted = kind == kKindTempoChange || kind == kKindMeasureMark || kind == kKindCallback;
    ExportStaffEntry* entry = routes.StaffEntry(packet.staffIndex);
    if (!unrouted && (!entry || packet.route < 0))
        return 0;
    // The practice form and the set-up export write what the player hears.
    if ((mode == kMidiExportPractice || mode == kMidiExportWithSetup) && PlayFiltersReject(packet, kind))
        return 0;
    const uint8_t channel = RouteMidiChannel(packet.route);
    if (perStaff) {
        const bool staffKind = (kind >= kKindVelocityBase && kind <= kKindResound) || kind == kKindLyric ||
                               kind >= kKindController;
        const bool note = kind == kKindNoteOn || kind == kKindNoteOff;
        if ((staffKind || note) && element.number != packet.staffIndex + 1)
            return 0;
        if (note && !PacketMatchesTrackKind(packet, element))
            return 0;
    }
    const int32_t time = packet.time;
    const bool absolute = ValueMode(packet) == 1;
    switch (kind) {
    case kKindTempo: {
        const int32_t value = PacketValue32(packet);
        routes.tempo = absolute ? value : routes.tempo + value;
        if (!conductor)
            return 0;
        routes.tempoWritten = true;
        return WriteTempoEvent(out, time, routes.tempo, StvMidiBinding::StvResoMIDI());
    }
    case kKindTempoChange: {
        if (!routes.tempoChangesAllowed)
            return 0;
        const int32_t value = PacketValue32(packet);
        if (ValueMode(packet) == 1)
            routes.tempo = value;
        else if (ValueMode(packet) == 2)
            routes.tempo = int32_t(int64_t(routes.tempo) * value / 1000);
        if (!conductor)
            return 0;
        routes.tempoWritten = true;
        return WriteTempoEvent(out, time, routes.tempo, StvMidiBinding::StvResoMIDI());
    }
    case kKindTempoChangesOn: routes.tempoChangesAllowed = true; return 0;
    case kKindTempoChangesOff: routes.tempoChangesAllowed = false; return 0;
    case kKindVelocityBase:
        entry->velocityBase = uint8_t(ClampValue(absolute ? packet.data[0] : entry->velocityBase + packet.data[0], 0, 127));
        return 0;
    case kKindTransposition:
        entry->transposition = int8_t(absolute ? packet.data[0] : entry->transposition + packet.data[0]);
        return 0;
    case kKindRoute:
        entry->route = int16_t(std::max(0, absolute ? int32_t(packet.data[0]) : entry->route + packet.data[0]));
        return 0;
    case kKindResound:
        for (ExportHeldNote& held : entry->held) {
            if (held.writtenKey == 0)
                continue;
            const uint8_t heldChannel = RouteMidiChannel(held.route);
            if (const int32_t r = WriteChannelEvent(out, time, 3, uint8_t(0x80 | heldChannel), held.soundingKey, 0))
                return r;
            const int32_t sounding = held.writtenKey + entry->transposition;
            if (sounding >= 0 && sounding <= 127) {
                held.soundingKey = uint8_t(sounding);
                if (const int32_t r = WriteChannelEvent(out, time, 3, uint8_t(0x90 | heldChannel), held.soundingKey,
                                                        std::max<uint8_t>(entry->velocityBase, 1)))
                    return r;
            }
        }
        return 0;
    case kKindLyric: {
        char text[4] = {char(packet.data[1] & 0xFF), char(packet.data[2] & 0xFF), char(packet.data[3] & 0xFF), 0};
        return WriteLyricEvent(out, time, text);
    }
    case kKindTextExpression: {
        // A marker for the practice product: the high word of the
        // expression's playback value names it.
        if (!conductor)
            return 0;
        TextExpression expression;
        if (!expression.LoadEx(uint16_t(packet.data[0]), 0))
            return 0;
        expression.description[sizeof expression.description - 1] = 0;
        std::string marker;
        if (!PracticeMarkerText(uint16_t(expression.auxdata1), expression.description, nullptr, marker))
            return 0;
        return WriteMarkerEvent(out, time, marker.c_str());
    }
    case kKindNoteOff:
        for (ExportHeldNote& held : entry->held) {
            if (held.writtenKey != 0 && held.writtenKey == uint8_t(packet.data[0])) {
                const uint8_t heldChannel = RouteMidiChannel(held.route);
                const uint8_t sounding = held.soundingKey;
                held = ExportHeldNote();
                ++entry->heldCounter;
                return WriteChannelEvent(out, time, 3, uint8_t(0x80 | heldChannel), sounding, 0);
            }
        }
        return 0;
    case kKindNoteOn: {
        const int32_t sounding = packet.data[0] + entry->transposition + packet.data[2];
        if (sounding < 0 || sounding > 127 || packet.data[0] <= 0)
            return 0;
        ExportHeldNote* slot = nullptr;
        for (ExportHeldNote& held : entry->held)
            if (!slot && held.writtenKey == 0)
                slot = &held;
        if (!slot)
            return 0;
        slot->writtenKey = uint8_t(packet.data[0]);
        slot->soundingKey = uint8_t(sounding);
        slot->route = packet.route;
        const int32_t percent = packet.count >= 4 ? packet.data[3] : 100;
        const int32_t velocity =
            ClampValue(RoundDiv(int64_t(entry->velocityBase) * percent, 100) + int8_t(packet.data[1] & 0xFF), 1, 127);
        ++g_notesWritten;
        return WriteChannelEvent(out, time, 3, uint8_t(0x90 | channel), uint8_t(sounding), uint8_t(velocity));
    }
    case kKindController: {
        const int32_t number = packet.data[0];
        if (number < 0 || number > 127)
            return 0;
        PlayRouteEntry& route = routes.At(RouteVirtualChannel(packet.route));
        const int32_t value = ClampValue(absolute ? packet.data[1] : route.controllers[number] + packet.data[1], 0, 127);
        route.controllers[number] = uint8_t(value);
        return WriteChannelEvent(out, time, 3, uint8_t(0xB0 | channel), uint8_t(number), uint8_t(value));
    }
    case kKindProgram: {
        PlayRouteEntry& route = routes.At(RouteVirtualChannel(packet.route));
        PatchSpec patch;
        patch.kindProgram = uint16_t(packet.data[0]);
        patch.bank = uint16_t(packet.data[1]);
        const int32_t program = ClampValue(absolute ? patch.GetProgram() : route.patch.GetProgram() + patch.GetProgram(),
                                           0, 127);
        patch.SetProgram(uint8_t(program));
        route.patch = patch;
        return WritePatchEvents(out, time, channel, patch);
    }
    case kKindPressure: {
        PlayRouteEntry& route = routes.At(RouteVirtualChannel(packet.route));
        route.pressure = uint8_t(ClampValue(absolute ? packet.data[0] : route.pressure + packet.data[0], 0, 127));
        return WriteChannelEvent(out, time, 2, uint8_t(0xD0 | channel), route.pressure, 0);
    }
    case kKindWheel: {
        PlayRouteEntry& route = routes.At(RouteVirtualChannel(packet.route));
        route.wheel = int16_t(ClampValue(absolute ? packet.data[0] : route.wheel + packet.data[0], 0, 0x3FFF));
        return WriteChannelEvent(out, time, 3, uint8_t(0xE0 | channel), uint8_t(route.wheel & 0x7F),
                                 uint8_t((route.wheel >> 7) & 0x7F));
    }
    case kKindSysEx: {
        const uint16_t piece = packet.flags & kPlayPacketPieceMask;
        if (piece == 0 || piece == kPlayPacketFirstPiece) {
            routes.sysex.SetCount(0);
            routes.sysexTime = time;
        }
        for (int32_t i = 0; i < packet.count && i < kPlayPacketMaxData; ++i)
            routes.sysex.Add(uint8_t(packet.data[i] & 0xFF));
        if (piece == 0 || piece == kPlayPacketLastPiece) {
            const int32_t at = routes.sysexTime < 0 ? time : routes.sysexTime;
            const int32_t result = WriteSysExEvent(out, at, routes.sysex.GetItems(), routes.sysex.GetCount());
            routes.sysex.SetCount(0);
            routes.sysexTime = -1;
            return result;
        }
        return 0;
    }
    default: return 0;
    }
}

// ---- Tracks ------------------------------------------------------------------------------

namespace {

// The SMPTE offset of the document's time-code start, in its frame rate.
int32_t WriteDocumentTimeCodeStart(VELMARFILE& out)
{
    PlaybackOptions playback;
    playback.Load();
    TimeCodeValue start;
    start.rateKind = int32_t(playback.frameRateKind & 0x000F);
    start.FromMilliseconds(playback.timeCodeStart, false);
    uint8_t bytes[4] = {};
    start.ToOffsetEvent(bytes);
    return WriteSmpteOffsetEvent(out, 0, bytes[0], bytes[1], bytes[2], bytes[3], 0);
}

// The mixer values the document stores for the route, each that is set,
// at the track's start: volume, pan, and the reverb after its effect
// selector, as playback sends them when a run starts.
int32_t WriteStoredMixerValues(VELMARFILE& out, int16_t route)
{
    SC_ChannelPlaySpec stored;
    if (!stored.Load(int16_t(RouteVirtualChannel(route))))
        return 0;
    const uint8_t status = uint8_t(0xB0 | RouteMidiChannel(route));
    const auto value = [](int16_t v) { return uint8_t(ClampValue(int32_t(v), 0, 127)); };
    int32_t result = 0;
    if (stored.volume.IsOn())
        result = WriteChannelEvent(out, 0, 3, status, kVolumeController, value(stored.volume.value));
    if (result == 0 && stored.pan.IsOn())
        result = WriteChannelEvent(out, 0, 3, status, kPanController, value(stored.pan.value));
    if (result == 0 && stored.reverb.IsOn()) {
        result = WriteChannelEvent(out, 0, 3, status, kReverbSelectController, 2);
        if (result == 0)
            result = WriteChannelEvent(out, 0, 3, status, kReverbController, value(stored.reverb.value));
    }
    return result;
}

// The score's own tempo at the start of the conductor track, unless the run
// set one there itself: a reader of the file plays at it until the run's
// first change, where other programs would play at 120.
int32_t WriteScoreTempo(VELMARFILE& out, PlayRouteTable& routes)
{
    routes.tempoWritten = true;
    return WriteBeatTempoEvent(out, 0, GetPlaybackTempo(), GetPlaybackTempoBeatUnit());
}

int32_t BuildMidiExportTracks(VELMARFILE& out, VELMARFILE& playRun, bool perStaff, const TrackListElement& element,
                              const MidiExportRange& range, int32_t mode, bool markers, bool patches, bool practice,
                              int32_t arrangement, PlayRouteTable& routes)
{
    const bool conductor = element.number == 0;
    if (conductor)
        ResetWrittenSignatures();
    const PLAYPACKET* packet = nullptr;
    int32_t result = OpenPlayRunForReading(playRun, &packet);
    if (result != 0)
        return result == kPacketFileOutputError ? kMidiExportNoRun : result;
    routes.Reset(uint8_t(ClampValue(GetDefaultPlaybackVelocity(), 0, 127)));
    // The run holds only the changes of tempo: the score's own tempo is
    // where they start from, and what a reader of the file plays at until
    // the first of them.
    routes.tempo = GetDocumentBaseTempoRate();
    int32_t lengthPosition = 0;
    result = BeginMidiTrackChunk(out, &lengthPosition, practice);
    const int16_t staff = element.number > 0 && element.number <= kExportStaffEntries ? g_trackStaff[element.number] : 0;
    if (result == 0 && element.kind == kExportMatchTrack) {
        result = WriteTrackNameEvent(out, 0, "Match Track");
        if (result == 0)
            result = WriteTextEvent(out, 0, 0x01, PracticeMatchTrackText(arrangement).c_str());
    } else if (result == 0 && staff > 0) {
        SC_StaffPlaySpec spec;
        const int16_t route = spec.Load(staff) ? spec.GetRouteId(kStaffSelectorPrimary) : 0;
        // The port that plays the track's channel, for players that route
        // tracks to devices by name.
        Tutorix::CharString device;
        if (perStaff && route >= 0 && ExportMidiDeviceTrackNames(route, device))
            result = WriteTextEvent(out, 0, kMetaDeviceName, device.GetText());
        char name[128] = {};
        GetStaffNameAt(staff, 1, name, sizeof name, true);
        if (result == 0)
            result = WriteTrackNameEvent(out, 0, name);
        if (result == 0 && practice) {
            // The practised parts that play through this staff's channel
            // are muted on it while they are practised.
            STVLIST<int16_t> parts;
            PartsUsingChannel(spec.GetRouteId(kStaffSelectorLayer1), parts);
            result = WriteTextEvent(
                out, 0, 0x01,
                PracticeInstrumentText(name, arrangement, int16_t(RouteMidiChannel(route)), parts.GetItems(), parts.GetCount())
                    .c_str());
        }
        if (result == 0 && patches && route >= 0 && route < kExportRouteCount)
            result = WritePatchEvents(out, 0, RouteMidiChannel(route), g_routePatches[RouteVirtualChannel(route)]);
        if (result == 0 && route >= 0)
            result = WriteStoredMixerValues(out, route);
    }
    int32_t lastMeasureStart = 0;
    bool conducting = conductor;
    // A plain export of the whole piece starts where the document's time
    // code starts.
    if (result == 0 && conductor && mode == kMidiExportPlain && range.startMeasure <= 1)
        result = WriteDocumentTimeCodeStart(out);
    if (result == 0 && conductor && mode == kMidiExportWithSetup)
        result = WriteRunChannelSetup(out);
    if (result == 0 && conductor) {
        result = WriteMeasureSignatures(out, 0, range.startMeasure, markers, &conducting);
        if (!perStaff && patches)
            for (int32_t r = 0; r < kExportRouteCount && result == 0; ++r)
                result = WritePatchEvents(out, 0, uint8_t(r % 16), g_routePatches[r]);
    }
    int32_t lastTime = 0;
    bool firstMark = true;
    while (result == 0) {
        if (!packet) {
            result = kMidiExportRunEnded;
            break;
        }
        if (packet->time == 0x7FFFFFFF)
            break;
        if (conductor && packet->time > 0 && !routes.tempoWritten)
            result = WriteScoreTempo(out, routes);
        if (result != 0)
            break;
        if (conductor && packet->kind == kKindMeasureMark) {
            // The first mark is the start measure, written above.
            if (!firstMark || packet->time != 0)
                result = WriteMeasureSignatures(out, packet->time, packet->data[0], markers, &conducting);
            lastMeasureStart = std::max(lastMeasureStart, packet->time);
            firstMark = false;
        } else {
            result = WriteExportPacket(out, *packet, perStaff, element, conductor, routes, mode);
        }
        lastTime = std::max(lastTime, packet->time);
        packet = NextPlayRunPacket(playRun);
    }
    ClosePlayRun(playRun);
    if (result == 0 && conductor && !routes.tempoWritten)
        result = WriteScoreTempo(out, routes);
    if (result == 0)
        result = WriteEndOfTrack(out, conductor ? std::max(lastTime, lastMeasureStart) : lastTime);
    if (result == 0)
        result = EndMidiTrackChunk(out, lengthPosition);
    return result;
}

}  // namespace

int32_t WriteMidiExportTrack(VELMARFILE& destination, VELMARFILE& playRun, bool perStaff, int32_t track,
                             const STVLIST<TrackListElement>& list, const MidiExportRange& range, int32_t mode,
                             bool markers, bool patches, bool practice, int32_t arrangement, PlayRouteTable& routes)
{
    TrackListElement element;
    element.number = 0;
    if (track > 0) {
        if (track > list.GetCount())
            return kMidiExportNoRun;
        element = list.GetItems()[track - 1];
    }
    return BuildMidiExportTracks(destination, playRun, perStaff, element, range, mode, markers, patches, practice,
                                 arrangement, routes);
}

namespace {

// A failure of the file written beside the destination, told of the file
// the user asked for (its path) with the system's reason the twin met.
void ReportForDestination(int32_t code, const VELMARFILE& twin, VELMARFILE& destination)
{
    destination.lastSystemError = twin.lastSystemError;
    ReportVelmarError(code, destination);
}

}  // namespace

int32_t RunMidiExport(VELMARFILE& destination, VELMARFILE& playRun, bool perStaff, const MidiExportRange& range,
                      int32_t mode, bool markers, bool patches, bool practice, int32_t arrangement)
{
    // Written beside the destination and renamed over it once whole.
    const std::string finalPath = destination.GetPath();
    VELMARFILE out((finalPath + ".part").c_str());
    int32_t result = out.Open(kFileOpenWrite);
    if (result != 0) {
        ReportForDestination(result, out, destination);
        return kMidiExportFileReported;
    }
    LoadRouteChannels(g_routeChannels, kExportRouteCount);
    g_notesWritten = 0;
    if (markers)
        BuildBookmarkMarkerList();
    STVLIST<TrackListElement> list;
    if (perStaff)
        result = BuildExportTrackList(playRun, list);
    if (result == 0)
        result = WriteMidiHeaderChunk(out, perStaff ? 1 : 0, uint16_t(perStaff ? list.GetCount() + 1 : 1), practice);
    MidiExportProgress& progress = GetMidiExportProgress();
    if (result == 0) {
        if (!progress.StartTimer()) {
            ReportVelmarError(kMidiExportNoTimer, nullptr);
            result = kMidiExportCancelled;
        } else {
            static PlayRouteTable routes;
            for (int32_t counter = 0;; ++counter) {
                if (progress.CancelBeforeTrack(counter)) {
                    result = kMidiExportCancelled;
                    break;
                }
                result = WriteMidiExportTrack(out, playRun, perStaff, counter, list, range, mode, markers, patches,
                                              practice, arrangement, routes);
                if (result != 0 || !perStaff || counter + 1 > list.GetCount())
                    break;
            }
            progress.StopTimer();
        }
    }
    const int32_t closed = out.Close();
    if (result == 0 && g_notesWritten == 0)
        result = kMidiExportNoNotes;
    if (result == 0 && closed != 0) {
        ReportForDestination(closed, out, destination);
        result = kMidiExportFileReported;
    }
    if (result == 0) {
        result = VELMARFILE::Replace(out, destination);
        if (result != 0) {
            ReportForDestination(result, out, destination);
            result = kMidiExportFileReported;
        }
    }
    if (result != 0)
        out.Delete();
    if (markers)
        FreeBookmarkMarkerList();
    return result;
}

namespace {

// Items of the playback-interpretation plug-in the export runs.
constexpr int16_t kInterpretationPrepareItem = 3;
constexpr int16_t kInterpretationApplyItem = 1;

// Where playback starts, as the export may move it for the interpretation.
struct PlaybackStartKept {
    bool moved = false;
    int32_t mode = kPlaybackStartCounter;
    MeasPos position;
    int16_t pass = 1;
};

// With the interpretation plug-in loaded, the document's interpretation
// (its settings made when missing) is applied to the music before the
// render, unless its style is off; without the plug-in the music renders
// as written. The set-up export interprets the piece from its beginning
// when playback does not start at the stored start: the stored start moves
// to measure 1 meanwhile. What the plug-in changes is taken back with the
// export's edit; the moved start comes back through `kept`.
void ApplyPlaybackInterpretation(int32_t mode, PlaybackStartKept* kept)
{
    if (GetInternalPlugin(kKineticaPluginKey) == nullptr)
        return;
    uint8_t settings[kInterpretationSettingsBytes] = {};
    if (!LoadInterpretationSettings(settings) || GetInterpretationStyle(settings) == kInterpretationStyleOff)
        return;
    InvokeInternalPlugin(kKineticaPluginKey, kInterpretationPrepareItem, nullptr);
    if (mode == kMidiExportWithSetup && GetPlaybackStartOption() == 0) {
        kept->moved = true;
        kept->mode = PlaybackStartMode;
        kept->position = PlaybackStartPosition;
        kept->pass = PlaybackStartPass;
        PlaybackStartPosition = MeasPos(1, 0);
        PlaybackStartPass = 1;
        SaveDocumentOptions();
    }
    InvokeInternalPlugin(kKineticaPluginKey, kInterpretationApplyItem, nullptr);
}

// The plain and set-up exports play from the stored start when playback
// starts there: from its measure in its pass to the end, in the stored end
// pass. A stored start outside the piece leaves the range as it is.
void TakeStoredPlaybackStart(int32_t mode, MidiExportRange* range)
{
    if ((mode != kMidiExportPlain && mode != kMidiExportWithSetup) || GetPlaybackStartOption() == 0)
        return;
    const int16_t measure = PlaybackStartPosition.measure;
    if (measure < 1 || measure > GetMeasSpecCount())
        return;
    range->startMeasure = measure;
    range->startPass = std::max<int16_t>(PlaybackStartPass, 1);
    range->endMeasure = 0;
    range->endPass = std::max<int16_t>(PlaybackEndPass, 0);
}

// Staves the instrument list gives no instrument are lent one for the
// export: a record of their own on a free channel (never the drum channel)
// with program 0, so that every staff is heard. What was lent is taken back
// afterwards; the document is left as it was.
class LentInstruments {
public:
    LentInstruments()
    {
        // A document that stores no layer settings plays every layer, as a
        // new document does.
        for (int16_t layer = 0; layer < kLayerCount; ++layer) {
            LayerPrefs prefs;
            if (prefs.Load(layer))
                continue;
            prefs = LayerPrefs(layer);
            prefs.flag = kLayerPrefsPlays;
            if (prefs.Save(layer))
                lentLayers.push_back(layer);
        }
        bool channelUsed[16] = {};
        channelUsed[9] = true;
        for (int32_t number = 1; number <= kInstPlayRecordCount; ++number) {
            OUTPUTCHANNEL record;
            if (InstPlayRecordExists(number) && LoadInstPlayRecord(&record, number) && record.channel >= 0)
                channelUsed[record.channel % 16] = true;
        }
        const IULIST score(kScoreIUList);
        for (int32_t index = 0; index < score.GetCount(); ++index) {
            const INSTUSED& slot = score.GetItems()[index];
            if (slot.inst == 0)
                break;
            if (slot.slotKind == kInstSlotNonStaff)
                continue;
            SC_StaffPlaySpec spec;
            const bool stored = spec.Load(slot.inst);
            bool heard = false;
            for (int16_t selector = 0; selector < kStaffSelectorCount && stored && !heard; ++selector)
                heard = InstPlayRecordExists(spec.GetRouteId(selector) + 1);
            if (heard)
                continue;
            const int32_t number = FindFreeInstPlayRecordId();
            if (number < 1 || number > kInstPlayRecordCount)
                break;
            int16_t channel = 0;
            while (channel < 16 && channelUsed[channel])
                ++channel;
            if (channel < 16) {
                channelUsed[channel] = true;
            } else {
                // More staves than channels share the pitched channels in turn.
                channel = int16_t(lent.size() % 15);
                if (channel >= 9)
                    ++channel;
            }
            InstPlayRecordExt instrument;
            instrument.Clear();
            instrument.record.channel = channel;
            instrument.SetName("Export");
            if (!instrument.Save(number))
                break;
            Lent entry{slot.inst, number, stored, spec};
            SC_StaffPlaySpec playing = stored ? spec : SC_StaffPlaySpec();
            if (!stored)
                playing.ResetPlay();
            for (int16_t selector = 0; selector < kStaffSelectorCount; ++selector)
                playing.SetRouteId(selector, int16_t(number - 1));
            playing.Save(slot.inst);
            lent.push_back(entry);
        }
    }
    ~LentInstruments()
    {
        for (const Lent& entry : lent) {
            if (entry.stored)
                entry.spec.Save(entry.staff);
            else
                DeleteOtherRecords(kStaffPlaySpecTag, uint16_t(entry.staff), 0, 0x7FFF);
            DeleteInstPlayRecords(entry.number);
        }
        for (const int16_t layer : lentLayers)
            DeleteOtherRecords(kLayerPrefsTag, uint16_t(layer), 0, 0x7FFF);
    }
    LentInstruments(const LentInstruments&) = delete;
    LentInstruments& operator=(const LentInstruments&) = delete;

private:
    struct Lent {
        int16_t staff;
        int32_t number;
        bool stored;
        SC_StaffPlaySpec spec;
    };
    std::vector<Lent> lent;
    std::vector<int16_t> lentLayers;
};

// Playback walks the companion of the score's staff list; a document that
// was written without one (its staves added to the score's list alone) gets
// it from the score's list, as an import makes it. A companion that is
// there is the document's own word on what plays, and stays as it is.
void EnsurePlaybackStaffList()
{
    const IULIST playing(kAllStavesIUList);
    for (int32_t k = 0; k < playing.GetCount(); ++k)
        if (playing.GetItems()[k].inst != 0 && playing.GetItems()[k].inst != kInstSlotPlaceholder)
            return;
    const IULIST score(kScoreIUList);
    if (score.GetCount() > 0)
        score.SaveAs(kScoreIUList, true);
}

// The message of a failed export: the file and why it was not written.
void ReportExportFailure(int32_t result, const char* destination)
{
    char reason[256] = {};
    char format[256] = {};
    if (result == kMidiExportNoNotes) {
        LoadResString(kMidiExportNoNotesReason, reason, sizeof reason);
    } else if (result == kMidiExportNoRun) {
        LoadResString(kMidiExportNoRunReason, reason, sizeof reason);
    } else {
        LoadResString(kMidiExportOtherReason, format, sizeof format);
        if (FormatTakesArguments(format, "d"))
            std::snprintf(reason, sizeof reason, format, int(result));
        else
            std::snprintf(reason, sizeof reason, "%s", format);
    }
    // The file as the user knows it: a path the Save dialog answered is in
    // the program's own form ("C:\tmp\a.mid").
    StvMessageBox(nullptr, kWarningBox, kMidiExportFailedMessage, StvPosixPathFromAnsi(destination).c_str(), reason);
}

}  // namespace

int32_t ExportMidiFile(const char* destination, int32_t mode, const EREGION* region, int32_t /*renderOption*/,
                       int32_t arrangement, bool tellFailure)
{
    MidiExportOptions options;
    GetMidiExportOptions(nullptr, &options, mode != kMidiExportPlain);
    const bool practice = mode == kMidiExportPractice;
    const bool perStaff = mode == kMidiExportPlain ? options.format == 1 : true;
    const bool markers = mode == kMidiExportPlain ? options.buildMarkers != 0 : false;
    const bool patches = practice || (options.playbackBits & 0x10) != 0;
    // A score without a measure has nothing to play: it is told so, as one
    // whose measures hold no note is, not as a performance that failed.
    if (GetMeasureCount() <= 0) {
        if (tellFailure)
            ReportExportFailure(kMidiExportNoNotes, destination);
        return kMidiExportNoNotes;
    }
    MidiExportRange range;
    if (region) {
        range.startMeasure = region->GetStartMeas();
        // A region through the last measure a score can hold plays to the
        // end of the piece: there is no measure after it to stop at.
        range.endMeasure = region->end.measure < kLastMeasure ? int16_t(region->end.measure + 1) : 0;
    }
    TakeStoredPlaybackStart(mode, &range);
    // Without a play run there is nothing to write: that is a failure the
    // caller hears of, not an export.
    VELMARFILE playRun;
    if (const int32_t made = playRun.CreateTempFile(); made != 0) {
        if (tellFailure)
            ReportExportFailure(made, destination);
        return made;
    }
    // What the export changes for its run (the temporary staff list) is
    // taken back at the end by cancelling this edit.
    const bool undoable = !practice;
    if (undoable)
        StartUndoEdit(kMidiExportUndoText, 0, 0, nullptr, 0, nullptr);
    const bool staffList = region && undoable && BuildExportStaffList(*region);
    PlaybackStartKept keptStart;
    ApplyPlaybackInterpretation(mode, &keptStart);
    EnsurePlaybackStaffList();
    std::optional<LentInstruments> lentInstruments(std::in_place);
    // The render needs the driver's queues: the driver is loaded for it when
    // the program has not started one.
    const bool loadedHere = !StvMidiBinding::IsLoaded() && StvMidiBinding::Load("StvMidi", true, nullptr) == kMidiLoadStarted;
    const MeasPos end = range.endMeasure != 0 ? MeasPos(range.endMeasure, 0) : PlayRunEndOfPiece();
    // The run is written measure by measure into the temporary file; every
    // channel's patch opens it, so that the file plays with the sounds the
    // score asks for from its first note. The performance data stays on:
    // edited velocities and timings belong in the file as they sound.
    PlaybackRunValues run;
    run.playSpecMode = kPlaySpecsPrepare;
    run.reenableControls = false;
    run.initialPatch = true;
    run.endMark = true;
    PlaybackSink sink;
    sink.outputKind = kPlayOutputCollectFirst;
    sink.writer = &playRun;
    bool started = false;
    const bool generated = RunPlaybackRange(MeasPos(range.startMeasure, 0), range.startPass, end, range.endPass,
                                            staffList ? kExportStaffList : kAllStavesIUList, run, true, true, true,
                                            false, sink, nullptr, 0, &started);
    // A click in the music view broke the run off: nothing is written.
    int32_t result = started && !generated ? kMidiExportCancelled : kMidiExportNoRun;
    if (started && generated) {
        VELMARFILE out(destination);
        result = RunMidiExport(out, playRun, perStaff, range, mode, markers, patches, practice, arrangement);
    }
    if (loadedHere)
        StvMidiBinding::Unload();
    lentInstruments.reset();
    if (staffList)
        DeleteInstList(kExportStaffList, false);
    if (undoable)
        CancelUndoEdit();
    // Taking the edit back reads the options again, which knows no start
    // mode: the caller's start comes back whole.
    if (keptStart.moved) {
        PlaybackStartMode = keptStart.mode;
        PlaybackStartPosition = keptStart.position;
        PlaybackStartPass = keptStart.pass;
    }
    if (tellFailure && result != 0 && result != kMidiExportCancelled && result != kMidiExportFileReported)
        ReportExportFailure(result, destination);
    playRun.Delete();
    return result;
}
