/*
 * Prepares a selected measure so that its entries can be played over MIDI one at a time. Prepare
 * compares the current selection with the stored key, drops the old items when they differ, then
 * fills items by staff and shown layer, sends the patches and lays the frames out as on screen.
 * Sound and Silence work on one prepared item, which remembers the keys it turned on so that the
 * same keys are turned off. The items, their key and the driver-started flag live in one
 * program-wide EntryAudition, and Clear silences the items while the driver still runs.
 */
#include "stv/dialogs/entry_audition.h"

#include <vector>

#include "stv/ui/music_view_services.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/tool_table.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tentry.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/note_keys.h"
#include "velmar/entry/measure_staff_info.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/cursor_staff_pos.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/options/playback_transport_options.h"
#include "velmar/records/output_channel.h"
#include "velmar/records/patch_spec.h"
#include "velmar/playback/play_state.h"
#include "velmar/playback/staff_playback_value.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/records/staff_notation_kind.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/eregion.h"
#include "velmar/records/layers.h"

namespace {

constexpr int16_t kImmediateQueue = -1;
// An entry whose second flag word has it does not sound.
constexpr uint16_t kSilentEntryFlag = kEntryFlags2Silent;
// A note that continues a tie does not sound again.
constexpr uint32_t kContinuedNoteFlag = 0x00400000;

// The channel travels in virtChannel and not in the low bits of the status byte, so it can go
// beyond the 16 channels a MIDI status byte can name. With status, key and velocity all 0 the
// packet serves Prepare only as a carrier of the channel.
MIDIPACKET ChannelPacket(int16_t channel, uint8_t status, uint8_t key, uint8_t velocity)
{
    MIDIPACKET packet{};
    packet.virtChannel = uint16_t(channel);
    packet.dataBytes = 2;
    packet.status = status;
    packet.data[0] = key;
    packet.data[1] = velocity;
    return packet;
}

// Bits of the measure's display word: spacing by the frame's own duration
// and the positioning mode.
constexpr uint16_t kAuditionUseFrameDuration = 0x0008;
// A mask over the low three bits, beside the single duration bit: a display word of 0x000B gives
// mode 3 with the frame's own duration switched on.
constexpr uint16_t kAuditionPositionMode = 0x0007;

// What laying the frames out changes of the drawing state, put back when
// the preparation ends.
class AuditionDrawingKept {
public:
    // The values are taken at construction, so the object has to exist before the first change of
    // scale, font scaling, origin or cursor staff.
    AuditionDrawingKept()
        : scale(GlobalGState.GetScale()), fontScaling(GlobalGState.GetFontScaling()),
          measureOrigin(GlobalGState.measureOrigin), cursorStaff(GetCursorStaffVPos())
    {
    }
    ~AuditionDrawingKept()
    {
        GlobalGState.SetScale(scale, true, true);
        GlobalGState.SetFontScaling(fontScaling, true);
        GlobalGState.measureOrigin = measureOrigin;
        SetCursorStaffVPos(cursorStaff);
    }
    // A copy would put the saved state back a second time, at a moment of its own.
    AuditionDrawingKept(const AuditionDrawingKept&) = delete;
    AuditionDrawingKept& operator=(const AuditionDrawingKept&) = delete;

private:
    float scale;
    float fontScaling;
    int32_t measureOrigin;
    int32_t cursorStaff;
};

// The frame's entries take the places they have on screen: note positions
// on the tracker's staff, horizontal positions over the measure's width as
// the tracker has it, so that a point in the view finds the entry under it.
// The notes keep their sounding pitches: nothing here transposes them.
void LayOutAuditionFrame(AuditionItem& item, const MSPEC& spec, const KeySpec& key)
{
    TGRAF& frame = item.frame;
    if (frame.GetEntryCount() == 0)
        return;
    const int16_t staff = item.staff;
    const int16_t measure = item.measure;
    MeasureStaffInfo info;
    info.Load(staff, measure);
    const StaffSpec staffSpec(staff, measure, 0);
    GFHOLD holder;
    // When no record loads for this staff and measure, the holder gets the clef in force there,
    // since ApplyClef below reads the clef from the holder.
    if (!holder.Load(uint16_t(staff), uint16_t(measure)))
        holder.clef = info.actualClef;
    const uint16_t frameId = uint16_t(holder.frames[item.layer & 3]);
    if (frameId != 0)
        frame.ApplyFrameOptions(frameId, uint16_t(staff), uint16_t(measure), &info.timeSig, &key, false);
    frame.ResetAutoFlagsInRange(0, INT32_MAX);
    frame.ApplyClef(staffSpec, holder, 0, INT32_MAX);

    // Both scales are percentages, so one division by 100 keeps the product a percentage: 80 and
    // 50 give 40. It is set before the layouts are calculated, which depend on the font size.
    const float staffPercent = item.tracker.systemScale * item.tracker.staffScale / 100.0f;
    GlobalGState.SetFontScaling(staffPercent, true);
    const int32_t staffY = item.tracker.staffY;
    SetCursorStaffVPos(staffY);
    frame.ApplyStaffSpecToEntries(measure, staffSpec, staffY, 0, INT32_MAX);
    frame.CalcEntryLayouts(0, 0, staff, measure, staffSpec, &key, staffY, 0, INT32_MAX);

    const MeasSpacingOpts& spacing = GetMeasSpacingOpts();
    const int32_t front = spacing.GetFrontSpaceOfMSPEC(spec.record);
    const int32_t back = spacing.GetBackSpaceOfMSPEC(spec.record);
    // The entries share what is left between the front and back space: a tracker width of 600 with
    // 40 in front and 24 behind leaves 536, and the origin moves 40 to the right of the measure's
    // left edge. A measure with no room left keeps its entries unpositioned.
    const int32_t width = item.tracker.width - front - back;
    GlobalGState.measureOrigin = item.tracker.left + front;
    if (width > 0) {
        const uint16_t flags = spec.record.auxflag;
        frame.PositionEntries(width, width, info.timeSig, (flags & kAuditionUseFrameDuration) != 0,
                              int16_t(flags & kAuditionPositionMode), measure, front, back, true);
    }
}

// The staves an audition of the key covers, top to bottom.
std::vector<int16_t> AuditionStaves(const AuditionKey& key, int32_t* slotCount)
{
    // slotCount counts the list's slots, not the staves returned: a list of 5 slots of which 2
    // hold no staff yields 3 staves and a count of 5. Prepare sizes its array by the count, so it
    // can be larger than needed but not too small.
    std::vector<int16_t> staves;
    if (key.staff != 0) {
        staves.push_back(key.staff);
        *slotCount = 1;
        return staves;
    }
    IULIST list(key.listId);
    *slotCount = list.GetCount();
    // Slots are numbered from 1, and the last one equals the count.
    for (int32_t slot = 1; slot <= list.GetCount(); ++slot) {
        INSTUSED record;
        const int16_t staff = list.GetInstFromSlot(slot, kAnySlotKind, &record);
        if (staff != 0 && !record.IsNonStaffSlot())
            staves.push_back(staff);
    }
    return staves;
}

}  // namespace

// ---- AuditionItem --------------------------------------------------------------------------

void AuditionItem::Sound(const TENTRY& sounded, uint16_t code)
{
    if (!StvMidiBinding::IsLoaded())
        return;
    // Comes before the checks on the new entry, so moving to a rest or a silent entry also ends
    // what was sounding.
    Silence();
    if ((sounded.flags & kEntryValid) == 0 || (sounded.flags & kEntryIsNote) == 0 ||
        (sounded.flags2 & kSilentEntryFlag) != 0)
        return;
    const KeySpec keySpec(code);
    const PitchContext context(&keySpec, sounded);
    // The item only borrows the entry: the pointer has to stay valid until Silence resets it.
    entry = &sounded;
    const uint8_t velocity = uint8_t(BaseKeyVelocity & 0xFF);
    const int16_t notes = sounded.noteCount < kMaxEntryNotes ? sounded.noteCount : int16_t(kMaxEntryNotes);
    // Two limits apply: the notes an entry can hold and the keys an item can keep. Skipped tie
    // continuations use up no key slot, so later notes can still sound.
    for (int16_t n = 0; n < notes && keyCount < kAuditionKeyCount; ++n) {
        const ENOTE& note = sounded.notes[n];
        if (note.noteWord & kContinuedNoteFlag)
            continue;
        const int16_t midiKey =
            NoteToMidiKey(&keySpec, note, context, percussion ? percussionMap : -1, sounded.entryNumber);
        // The key is kept before masking, and Silence applies the same mask, so note-on and
        // note-off name the same key.
        keys[keyCount++] = midiKey;
        const MIDIPACKET on = ChannelPacket(channel, 0x90, uint8_t(midiKey & 0x7F), velocity);
        StvMidiBinding::StvXmit(kImmediateQueue, &on);
    }
}

void AuditionItem::Silence()
{
    // Without a driver there is nothing to send to, so the keys are just forgotten; the item ends
    // in the same empty state either way.
    if (!StvMidiBinding::IsLoaded() || keyCount <= 0) {
        keyCount = 0;
        entry = nullptr;
        return;
    }
    for (int16_t k = int16_t(keyCount - 1); k >= 0; --k) {
        const MIDIPACKET off = ChannelPacket(channel, 0x80, uint8_t(keys[k] & 0x7F), 0);
        StvMidiBinding::StvXmit(kImmediateQueue, &off);
    }
    keyCount = 0;
    entry = nullptr;
    StvMidiBinding::StvXmitEmpty(true);
}

// ---- EntryAudition -------------------------------------------------------------------------

EntryAudition::~EntryAudition()
{
    delete[] items;
}

void EntryAudition::Clear()
{
    // The note-offs need a running driver, so the items are silenced before StopMidi, and the
    // array is freed last.
    for (int32_t i = 0; i < itemCount; ++i)
        items[i].Silence();
    StopMidi();
    if (itemCount > 0)
        ToolTable::FindCurrentTool()->SendAfterModalCommand();
    delete[] items;
    items = nullptr;
    itemCount = 0;
}

bool EntryAudition::EnsureMidiStarted()
{
    // A failed start leaves the flag false, so the next call tries again.
    if (!midiStarted)
        midiStarted = StvMidiBinding::StvStartMIDI(true);
    return midiStarted;
}

void EntryAudition::StopMidi()
{
    // Only a driver started through EnsureMidiStarted is stopped here; one that something else
    // started is left running.
    if (midiStarted)
        StvMidiBinding::StvStopMIDI();
    midiStarted = false;
}

void EntryAudition::Prepare()
{
    AuditionKey found;
    const bool region = FindAuditionRegion(&found);
    // Without a region the default key is used, so losing the selection also counts as a change
    // and clears prepared items.
    const AuditionKey next = region ? found : AuditionKey();
    if (!(next == key))
        Clear();
    key = next;
    // Reached with items only when the key is unchanged, which makes repeated calls cheap. If an
    // earlier call ended without items, the preparation is tried again.
    if (itemCount > 0 || !region)
        return;
    MSPEC spec;
    if (key.measure <= 0 || !spec.Load(key.measure))
        return;

    ToolTable::FindCurrentTool()->SendBeforeModalCommand();
    const int32_t layersPerStaff = GetShowActiveLayerOnly() ? 1 : kLayerCount;
    int32_t slotCount = 0;
    const std::vector<int16_t> staves = AuditionStaves(key, &slotCount);
    // Room for every slot on each layer to be shown: 5 slots with only the active layer shown make
    // 5 items. Slots without a staff leave items at the end that keep kAuditionUnusedStaff.
    itemCount = slotCount * layersPerStaff;
    if (itemCount <= 0)
        return;
    items = new AuditionItem[itemCount];
    int32_t nextItem = 0;
    for (int16_t staff : staves)
        for (int16_t layer = 0; layer < kLayerCount && nextItem < itemCount; ++layer) {
            if (!IsLayerShown(layer, nullptr))
                continue;
            AuditionItem& item = items[nextItem++];
            item.staff = staff;
            item.measure = key.measure;
            item.layer = layer;
            FindStaffTracker(staff, key.measure, &item.tracker);
        }

    PatchSpec patches[kPlayChannelCount] = {};
    ApplyInstPlayRecordsToSpecs(patches);
    // Declared before the scale is set, so its destructor restores the drawing state when Prepare
    // ends, after the last frame is laid out.
    const AuditionDrawingKept keptDrawing;
    GlobalGState.SetScale(GetCurrentViewPercent(), true, true);
    // Several staves and layers can share a channel; its patch is sent for the first of them only.
    bool channelSent[kPlayChannelCount] = {};
    for (int32_t i = 0; i < itemCount; ++i) {
        AuditionItem& item = items[i];
        if (item.staff == kAuditionUnusedStaff)
            continue;
        item.channel = GetStaffPlaybackValue(item.staff, item.layer);
        int16_t map = 0;
        item.percussionMap = GetStaffPercussionMapId(item.staff, item.layer, &map) ? map : -1;
        // The driver is started last in this test, so it stays off when no item has a usable
        // channel. If it fails to start, the channel is not marked and the next item on it tries
        // again.
        if (item.channel >= 0 && item.channel < kPlayChannelCount && !channelSent[item.channel] &&
            EnsureMidiStarted()) {
            PatchSpec::MakeChangePackets(kImmediateQueue, patches[item.channel],
                                         ChannelPacket(item.channel, 0, 0, 0));
            channelSent[item.channel] = true;
        }
        const bool percussion = GetStaffNotationKind(item.staff, item.measure, 0);
        KeySpec keySpec;
        const uint16_t code = keySpec.LoadForStaffMeas(item.staff, item.measure);
        // An item whose frame does not load keeps its staff, channel and tracker, but its key code
        // stays 0 and nothing is laid out.
        if (item.frame.LoadLayerFrame(uint16_t(item.staff), uint16_t(item.measure), item.layer, false, nullptr,
                                      percussion, false, &keySpec) != 0) {
            item.keyCode = code;
            item.percussion = percussion;
            LayOutAuditionFrame(item, spec, keySpec);
        }
    }
}

EntryAudition& GetEntryAudition()
{
    // Built on the first call and shared by every caller until the program ends.
    static EntryAudition audition;
    return audition;
}

bool FindAuditionRegion(AuditionKey* out)
{
    EREGION region;
    if (!GetCurERegion(&region, false) || region.IsVelmarRegionEmpty())
        return false;
    // The output is written only on success; staff 0 makes AuditionStaves walk the whole list.
    out->listId = region.GetIUList();
    out->staff = 0;
    out->measure = region.GetStartMeas();
    return true;
}
