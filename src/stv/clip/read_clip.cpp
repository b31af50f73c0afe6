#include "stv/clip/read_clip.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "stv/clip/clip_stream.h"
#include "stv/clip/match_definitions.h"
#include "stv/clip/paste_frame.h"
#include "stv/clip/paste_measure_data.h"
#include "stv/clip/paste_region.h"
#include "stv/clip/paste_smart_shapes.h"
#include "stv/clip/region_padding.h"
#include "stv/clip/shift_after_insert.h"
#include "velmar/maps/notation_styles.h"
#include "stv/clip/notation_style_changes.h"
#include "velmar/maps/percussion_note_types.h"
#include "stv/clip/srcstaffinfo.h"
#include "stv/library/definition_readers.h"
#include "stv/library/staff_style_groups.h"
#include "velmar/layout/clef_change.h"
#include "stv/tools/region_option_passes.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/library/clip_packets.h"
#include "velmar/library/definition_packets.h"
#include "velmar/library/fretinstlib.h"
#include "velmar/library/libfile.h"
#include "velmar/library/staff_style_packets.h"
#include "velmar/measures/measure_insertion.h"
#include "velmar/measures/rebar_region.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/maps/percussion_maps.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/view/current_selection.h"
#include "velmar/services/progress_services.h"
#include "velmar/maps/item_selection_flags.h"
#include "velmar/records/layers.h"
#include "velmar/entry/smart_shape_marks.h"
#include "velmar/library/smart_shape_entry_mark_lib.h"
#include "velmar/entry/entry_detail_kinds.h"
#include "velmar/layout/staff_style_assign.h"
#include "velmar/records/measure_position.h"
#include "velmar/util/platform_services.h"
#include "win32/windows.h"
#include "resources/resource_ids.h"

namespace read_clip_detail {

constexpr uint16_t kClipClefListTag = 127;
constexpr int16_t kPasteLayers = 4;
constexpr int32_t kClearUndoTextId = IDS_CLEAR_UNDO;

uint16_t TypeAt(const LIBFILE& file)
{
    return file.cursor.packet ? file.cursor.packet->packetType : uint16_t(0);
}

// While one lives, the changes of the paste's own list of clip staves go
// unrecorded: the list is made after the paste begins and deleted before it
// returns, on every exit, and nothing else writes it, so its changes would
// only file images that fold to nothing by the end of the edit.
class ClipStaffListUnrecorded {
public:
    ClipStaffListUnrecorded() : saved(UndoRecordingState)
    {
        if (saved == kUndoRecordingOn)
            UndoRecordingState = kUndoRecordingOff;
    }
    ~ClipStaffListUnrecorded() { UndoRecordingState = saved; }
    ClipStaffListUnrecorded(const ClipStaffListUnrecorded&) = delete;
    ClipStaffListUnrecorded& operator=(const ClipStaffListUnrecorded&) = delete;

private:
    int32_t saved;
};

// One paste's working state, released on every exit.
struct PasteState {
    STVLIST<FIRSTCLEFCLIP> firstClefs;
    STVLIST<ClefChange> clefChanges;
    bool clefsCollected = false;
    // One list per clip staff, in clip slot order.
    std::vector<StaffStyleAssignList> staffStyles;
    // The walk from after the staves to the end of the clip.
    ClipEntryWalk entryWalk;

    PasteState() { BeginSmartShapePasteLog(); }
    ~PasteState()
    {
        EndSmartShapePasteLog();
        {
            const ClipStaffListUnrecorded unrecorded;
            DeleteInstListAndPair(kClipStaffListId);
        }
        DeleteAllDetailRecordsOfTag(kPasteNoteWordsTag);
    }
    PasteState(const PasteState&) = delete;
    PasteState& operator=(const PasteState&) = delete;
};

bool IsTablatureStaffAt(const EREGION& region)
{
    STVMUSICPOINT start;
    start.iuList = region.GetIUList();
    start.slot = int16_t(region.GetStartSlot());
    start.measure = int16_t(region.GetStartMeas());
    start.position = region.GetStartVDU();
    return IsTablatureStaffAt(start);
}

// The clip's staves: each slot into the clip staff list, with what travels
// with it. 0, or the read error that ended the run.
int32_t ReadClipStaves(LIBFILE& file, PasteState& state)
{
    STVLIST<SRCSTAFFINFO>& sources = GetSourceStaffList();
    while (TypeAt(file) == kInstUsedLibType) {
        const auto* packet = static_cast<const INSTUSEDLIB*>(file.cursor.packet);
        {
            const ClipStaffListUnrecorded unrecorded;
            packet->slot.Save(kClipStaffListId, -1, true);
        }
        SRCSTAFFINFO info;
        info.notationStyle = packet->notationStyle;
        int32_t status = ReadNextLibPacket(file.cursor);
        if (status != 0)
            return status;
        if (info.notationStyle == kNotationStyleTablature && TypeAt(file) == kFretInstLibType) {
            info.fretInstrument = static_cast<const FRETINSTLIB*>(file.cursor.packet)->instrument;
            if ((status = ReadNextLibPacket(file.cursor)) != 0)
                return status;
        }
        if (info.notationStyle == kNotationStylePercussion) {
            if (const auto* drums = dynamic_cast<const DRUMSTAFFLIB*>(file.cursor.packet)) {
                static_assert(sizeof(drums->setting) == sizeof(info.drumStaff));
                std::memcpy(&info.drumStaff, drums->setting, sizeof(info.drumStaff));
                if ((status = ReadNextLibPacket(file.cursor)) != 0)
                    return status;
            }
            // The staff's percussion map is read past; the pasted notes keep
            // their note codes.
            if (TypeAt(file) == kDrumMapLibType && (status = ReadNextLibPacket(file.cursor)) != 0)
                return status;
        }
        sources.Add(info);
        // Staff-style assignments, each style's group imported the first
        // time the clip names it and matched against the document's own.
        StaffStyleAssignList& styles = state.staffStyles.emplace_back();
        while (const auto* assign = dynamic_cast<const SSASSIGNLIB*>(file.cursor.packet)) {
            const StaffStyleAssignRec clipAssign = assign->assignment;
            const uint16_t oldId = uint16_t(clipAssign.styleId);
            if ((status = ReadNextLibPacket(file.cursor)) != 0)
                return status;
            uint16_t newId = 0;
            if (TypeAt(file) == kStaffStyleLibType) {
                newId = ImportStaffStyleGroup(file);
                if (file.status == kLibErrorFontCancelled)
                    return file.status;
                if (file.usedRecords) {
                    uint16_t recorded = newId;
                    if (file.usedRecords->LookupOrAdd(kStaffStyleLibType, oldId, &recorded))
                        file.usedRecords->SetNewId(kStaffStyleLibType, oldId, newId);
                }
                if (newId != 0)
                    MatchPastedStaffStyle(file, &newId, oldId);
            } else if (file.usedRecords) {
                file.usedRecords->LookupOrAdd(kStaffStyleLibType, oldId, &newId);
            }
            StaffStyleAssignRec item;
            item.InitFrom(clipAssign);
            item.styleId = int16_t(newId);
            item.ordinal = kUnstoredStaffStyleAssign;
            styles.Add(item);
        }
        while (TypeAt(file) == kFirstClefClipType) {
            state.firstClefs.Add(*static_cast<const FIRSTCLEFCLIP*>(file.cursor.packet));
            if ((status = ReadNextLibPacket(file.cursor)) != 0)
                return status;
        }
    }
    return 0;
}

// Whether a clip staff's first frame brings its clef along.
bool KeepClipClef(const ItemSelectionFlags& options, const PasteState& state, int16_t clipStaff,
                  int16_t destinationStaff, bool missing)
{
    const int32_t mode = options.notes.clefMode;
    if (mode == 0 || destinationStaff == int16_t(kPlaceholderStaff) || missing)
        return false;
    if (mode != 1)
        return true;
    const int16_t index = FindFirstClefIndex(state.firstClefs, clipStaff);
    if (index < 0)
        return false;
    const FIRSTCLEFCLIP& first = state.firstClefs.GetItems()[index];
    return first.clefBefore >= 0 && int16_t(first.clef) != first.clefBefore;
}

// The whole-measure path. 0 or the error that ended it.
int32_t PasteWholeMeasures(LIBFILE& file, EREGION& destination, const EREGION& source, bool replace,
                           bool* cancelled, const ItemSelectionFlags& options, bool* changed, PasteState& state,
                           int16_t firstSlot, int16_t lastSlot)
{
    if (replace) {
        ItemSelectionFlags copy = options;
        ClearRegionItems(destination, &copy, kClearUndoTextId, true, false);
    }
    const int16_t endMeasure = destination.GetEndMeas();
    int16_t sourceMeasure = source.GetStartMeas();
    TGRAF pastedFrame;  // lent to each frame's paste, renewed after it
    // Measures are counted in 32 bits here and below: a 16-bit count would
    // wrap past measure 32767 and never end.
    for (int32_t at = destination.GetStartMeas(); at <= endMeasure; ++at, ++sourceMeasure) {
        const int16_t measure = int16_t(at);
        StepBusyCursor(0);
        PasteClipMeasureData(file, sourceMeasure, measure, source, destination, cancelled, options, true);
        if (changed)
            *changed = true;
        if (*cancelled)
            return 0;
        int32_t status = SkipClipPacketsUntil(file, kGfHoldClipType, kMspecLibType, 0);
        if (status != 0)
            return measure == endMeasure ? 0 : status;
        if (TypeAt(file) != kGfHoldClipType)
            continue;
        int16_t destinationSlot = firstSlot;
        for (int32_t clipSlot = 1; clipSlot <= source.GetEndSlot() - source.GetStartSlot() + 1;
             ++clipSlot, ++destinationSlot) {
            INSTUSED clipUsed;
            const int16_t clipStaff = GetInstFromSlot(kClipStaffListId, clipSlot, kAnySlotKind, &clipUsed);
            if (clipStaff == 0)
                break;
            if (clipUsed.IsNonStaffSlot())
                continue;
            if (TypeAt(file) != kGfHoldClipType)
                break;
            INSTUSED destinationUsed;
            const int16_t destinationStaff = destinationSlot <= lastSlot
                                                 ? GetInstFromSlot(destination.GetIUList(), destinationSlot,
                                                                   kAnySlotKind, &destinationUsed)
                                                 : 0;
            if (destinationStaff != 0 && destinationUsed.IsNonStaffSlot())
                continue;
            const bool missing = destinationStaff == 0;
            const bool keepClef = KeepClipClef(options, state, clipStaff, destinationStaff, missing);
            const auto* holderPacket = static_cast<const GFHOLDCLIP*>(file.cursor.packet);
            bool pasted = false;
            if (int16_t(holderPacket->staff) == clipStaff && int16_t(holderPacket->measure) == sourceMeasure) {
                GFHOLD holder;
                holder.clef = int16_t(holderPacket->clefWord);
                holder.clefPercent = int16_t(holderPacket->clefWord2);
                holder.flag = holderPacket->flags;
                const uint16_t oldList = holderPacket->clefWord;
                ReadNextLibPacket(file.cursor);
                if ((holder.flag & kFrameHolderHasClefList) != 0) {
                    uint16_t newId = 1;
                    int16_t count = 0;
                    while (ImportOtherRecordPlain(file, kClipClefListTag, oldList, true, true, &newId, &count,
                                                  keepClef)) {
                    }
                    holder.clef = int16_t(newId);
                }
                const int16_t current = GetCurrentLayer();
                for (int16_t layer = 0; layer < kPasteLayers; ++layer) {
                    const bool placeholder = destinationStaff == int16_t(kPlaceholderStaff);
                    if (placeholder && layer != current) {
                        status = SkipClipPacketsUntil(file, kLayerClipType, kGfHoldClipType, kMspecLibType);
                        if (status != 0)
                            return status;
                        if (TypeAt(file) == kLayerClipType && (status = ReadNextLibPacket(file.cursor)) != 0)
                            return status;
                        continue;
                    }
                    status = PasteClipFrame(file, destination.GetIUList(), clipStaff, destinationStaff, measure,
                                            placeholder ? 0 : layer, holder, keepClef, missing, cancelled, options,
                                            &pastedFrame);
                    if (status != 0)
                        return status;
                    if (*cancelled)
                        return 0;
                    pasted = true;
                    if (TypeAt(file) != kLayerClipType)
                        break;
                    if ((status = ReadNextLibPacket(file.cursor)) != 0)
                        return status;
                }
            }
            status = SkipClipPacketsUntil(file, kGfHoldClipType, kMspecLibType, 0);
            if (status != 0)
                return (destinationSlot >= lastSlot || measure == endMeasure) ? 0 : status;
            if (options.notes.clefMode == 2 && !pasted && sourceMeasure == source.GetStartMeas() && !missing) {
                const int16_t index = FindFirstClefIndex(state.firstClefs, clipStaff);
                if (index >= 0) {
                    const FIRSTCLEFCLIP& first = state.firstClefs.GetItems()[index];
                    const EREGION at(destination.GetIUList(), destinationStaff, measure, 0, destinationStaff,
                                     destination.GetEndMeas(), kEndOfMeasure);
                    ApplyClefChange(at, 0, int16_t(first.clef), int16_t(first.showMode), int16_t(first.clefSize),
                                      first.hidden != 0, kClefDefaultOffsetMarker, 0);
                }
            }
        }
        status = SkipClipPacketsUntil(file, kMspecLibType, 0, 0);
        if (status != 0)
            return measure == endMeasure ? 0 : status;
    }
    return 0;
}

// No answer of the tablature question in this paste.
constexpr int16_t kNoTablatureAnswer = -2;
// The lowest fret answered last, the start value of the next question.
int16_t gLastTablatureOption = 0;

TablatureFretQuestion gTablatureFretQuestion = nullptr;

// The tablature question: the installed dialog, else OK/Cancel answering the
// lowest fret last chosen; Cancel false.
bool AskTablatureOption(int16_t* option)
{
    if (gTablatureFretQuestion) {
        if (!gTablatureFretQuestion(option))
            return false;
        gLastTablatureOption = *option;
        return true;
    }
    if (StvMessageBox(nullptr, MB_OKCANCEL | MB_ICONQUESTION, kTablatureQuestionId) == IDCANCEL)
        return false;
    *option = gLastTablatureOption;
    return true;
}

// The distance in the current document's measures from one point to a
// later one.
int32_t DistanceBetween(const MeasPos& from, const MeasPos& to)
{
    MeasRange span;
    span.Init(from, to);
    span.end.StepBack();
    return span.CalcDuration();
}

// Each clip staff's staff styles moved from where the clip had them to the
// destination and, when the options ask, assigned to the destination staff.
// False when an assignment was refused.
bool ApplyClipStaffStyles(PasteState& state, const EREGION& source, const EREGION& destination, int16_t firstSlot,
                          const ItemSelectionFlags& options)
{
    const MeasPos from(source.GetStartMeas(), source.GetStartVDU());
    const MeasPos to(destination.GetStartMeas(), destination.GetStartVDU());
    const int cmp = CompareMeasPos(&to, &from);
    for (size_t i = 0; i < state.staffStyles.size(); ++i) {
        StaffStyleAssignList& styles = state.staffStyles[i];
        if (styles.GetCount() == 0)
            continue;
        if (cmp != 0) {
            const int32_t distance = cmp < 0 ? -DistanceBetween(to, from) : DistanceBetween(from, to);
            const MeasPos openEnd(kLastMeasure, kEndOfMeasure);
            for (int32_t k = 0; k < styles.GetCount(); ++k) {
                MeasRange& range = styles.GetItems()[k].range;
                range.start.Advance(distance, false);
                if (range.end != openEnd)
                    range.end.Advance(distance, true);
            }
        }
        if (options.staffStyleFlag == 0)
            continue;
        const int16_t staff = GetInstFromSlot(destination.GetIUList(), int16_t(firstSlot + int16_t(i)), 0);
        if (staff <= 0)
            continue;
        bool firstConflict = true;
        if (!styles.AddAllTo(staff, &firstConflict))
            return false;
    }
    return true;
}

struct Rewind {
    int32_t position = 0;
    LibPacketCursor cursor;
};

Rewind Remember(LIBFILE& file)
{
    Rewind point;
    file.GetPosition(&point.position);
    point.cursor = file.cursor;
    return point;
}

void GoBack(LIBFILE& file, const Rewind& point)
{
    file.Seek(point.position);
    file.cursor = point.cursor;
}

// Each held-back pair: the clip walked again from `start` to the pair's
// first mark, where the shape is pasted now that both ends are logged, and
// the end entries marked as holding shapes. 0 or a read error.
int32_t ReplayHeldBackShapes(LIBFILE& file, const Rewind& start)
{
    // The pasted shapes would otherwise be held back again into the list
    // being walked.
    const STVLIST<SmartShapeEntryMarkLib> pairs = GetHeldBackShapeMarks();
    for (int32_t i = 0; i + 1 < pairs.GetCount(); i += 2) {
        const SmartShapeEntryMarkLib& first = pairs.GetItems()[i];
        GoBack(file, start);
        bool found = false;
        while (!found) {
            const int32_t status = SkipClipPacketsUntil(file, kSmartShapeEntryMarkLibType, 0, 0);
            if (status != 0)
                return status;
            if (TypeAt(file) != kSmartShapeEntryMarkLibType)
                break;
            while (const auto* mark = dynamic_cast<const SmartShapeEntryMarkLib*>(file.cursor.packet)) {
                if (mark->Equals(first)) {
                    found = true;
                    break;
                }
                const int32_t read = ReadNextLibPacket(file.cursor);
                if (read != 0)
                    return read;
            }
        }
        if (!found)
            continue;
        PasteClipSmartShapes(file, nullptr, true, false, false);
        for (int32_t k = i; k <= i + 1; ++k) {
            const SmartShapeEntryMarkLib& end = pairs.GetItems()[k];
            SSPASTELOGELEM landed;
            if (FindPastedEntry(int32_t((uint32_t(end.cmp1) << 16) | end.cmp2), &landed) >= 0)
                UpdateEntryMarkFlag(landed.entry.entryNumber);
        }
    }
    return 0;
}

// The music the clip holds after its staves, walked to its end and the
// cursor put back: its measure packets and, for each, the longest duration
// it can take (its frame durations, and its own time signature when that is
// a plain one). A duration longer than any measure a score needs is damage:
// the paste fills no gap and takes no signature of that length, so it backs
// nothing here either. A walk cut by a read error counts what it read.
struct HeldMusic {
    int32_t measures = 0;
    int64_t duration = 0;
};

HeldMusic MeasureHeldMusic(LIBFILE& file, ClipEntryWalk* walk)
{
    const Rewind start = Remember(file);
    HeldMusic held;
    int64_t running = 0;  // the frame duration in force, as the writer sends it only when it changes
    int64_t current = -1; // the longest the open measure can take; -1 before the first
    // The same walk tells the partial paste which staves and layers hold
    // entries.
    {
        ClipEntryWalkRecorder recorder(file, walk);
        while (file.cursor.packet && TypeAt(file) != 0) {
            recorder.Look(*file.cursor.packet);
            // Only the factory's own codes make these two classes: the code
            // is looked at before the class is asked.
            const uint16_t type = TypeAt(file);
            if (const auto* spec = type == kMspecLibType ? dynamic_cast<const MSPECLIB*>(file.cursor.packet) : nullptr) {
                if (current >= 0)
                    held.duration += current;
                ++held.measures;
                current = running;
                if ((spec->record.auxflag & (kAuxflagCompositeTop | kAuxflagCompositeBottom)) == 0) {
                    const TIMESIG time = spec->record.TimeSig();
                    if (time.HasSaneLength())
                        current = std::max<int64_t>(current, time.GetMeasureDuration());
                }
            } else if (const auto* frame =
                           type == kFrameDuraType ? dynamic_cast<const FRAMEDURA*>(file.cursor.packet) : nullptr) {
                running = frame->duration > 0 && frame->duration <= kLongestMeasureDuration ? frame->duration : 0;
                current = std::max(current, running);
            }
            const int32_t read = ReadNextLibPacket(file.cursor);
            recorder.ReadPast();
            if (read != 0)
                break;
        }
    }
    if (current >= 0)
        held.duration += current;
    GoBack(file, start);
    return held;
}

// The partial path. 0 or the error that ended it.
int32_t PastePartial(LIBFILE& file, EREGION& destination, const EREGION& source, bool replace, bool* cancelled,
                     const ItemSelectionFlags& options, bool* changed, PasteState& state, int16_t firstSlot,
                     int16_t lastSlot)
{
    if (GetMeasureCount() < destination.GetEndMeas())
        AppendMeasures(int16_t(destination.GetEndMeas() - GetMeasureCount()), true, 0);
    const Rewind start = Remember(file);
    EREGION insertRegion = destination;
    const int16_t clipSlots = int16_t(source.GetEndSlot() - source.GetStartSlot() + 1);

    // Collecting: the definitions the entries refer to are imported once.
    // Every frame is built in one lent frame, renewed after each.
    TGRAF collected;
    int16_t destinationSlot = firstSlot;
    for (int32_t clipSlot = 1; clipSlot <= clipSlots; ++clipSlot, ++destinationSlot) {
        const int16_t clipStaff = GetInstFromSlot(kClipStaffListId, clipSlot);
        if (clipStaff == 0)
            break;
        const int16_t destinationStaff = destinationSlot <= lastSlot
                                             ? GetInstFromSlot(destination.GetIUList(), destinationSlot)
                                             : 0;
        // Once the walk stands at the clip's end no later measure or layer
        // collects anything: the region a clip names may run to thousands
        // of measures that hold nothing.
        bool clipEnded = false;
        for (int32_t at = destination.GetStartMeas(); at <= destination.GetEndMeas() && !clipEnded; ++at) {
            const int16_t measure = int16_t(at);
            for (int16_t layer = 0; layer < kPasteLayers; ++layer) {
                int32_t status = SkipClipPacketsUntil(file, kEntryDataType, 0, 0);
                if (status != 0)
                    break;
                if (!file.cursor.packet || file.cursor.packet->packetType == 0) {
                    clipEnded = true;
                    break;
                }
                status = PasteClipFrame(file, destination.GetIUList(), clipStaff, destinationStaff, measure, layer,
                                        GFHOLD(), false, true, cancelled, options, &collected);
                if (status != 0 && status != -4)
                    return status;
                if (*cancelled)
                    return 0;
            }
        }
        GoBack(file, start);
    }
    GoBack(file, start);

    if (replace) {
        ItemSelectionFlags copy = options;
        ClearRegionItems(destination, &copy, kClearUndoTextId, false, true);
    } else {
        insertRegion.SetEndMeas(GetMeasureCount());
        insertRegion.SetEndVDU(kEndOfMeasure);
        state.clefsCollected = CollectClefChanges(insertRegion, &state.clefChanges, false);
        FillMeasuresWithRests(insertRegion, true);
    }
    if (changed)
        *changed = false;
    GetHeldBackShapeMarks().SetCount(0);
    GoBack(file, start);
    // Every staff and layer walks the clip from here; the walk that measured
    // the music began here too and tells which of them have entries at all.
    const int32_t statusHere = file.status;
    int32_t here = 0;
    if (file.GetPosition(&here) != 0) {
        file.status = statusHere;
        here = -1;
    }
    if (here < 0 || here != state.entryWalk.start)
        ScanClipEntryWalk(file, &state.entryWalk);
    const ClipEntryWalk& walk = state.entryWalk;
    // The frames every staff and layer builds in, lent to each and renewed
    // after it.
    TGRAF layerFrame;
    TGRAF layerStream;

    // Entries, staff by staff and layer by layer.
    destinationSlot = firstSlot;
    for (int32_t clipSlot = 1; clipSlot <= clipSlots && destinationSlot <= lastSlot; ++clipSlot, ++destinationSlot) {
        INSTUSED clipUsed;
        const int16_t clipStaff = GetInstFromSlot(kClipStaffListId, clipSlot, kAnySlotKind, &clipUsed);
        INSTUSED destinationUsed;
        const int16_t destinationStaff =
            GetInstFromSlot(destination.GetIUList(), destinationSlot, kAnySlotKind, &destinationUsed);
        if (clipStaff == 0 || destinationStaff == 0)
            break;
        if (clipUsed.IsNonStaffSlot() || destinationUsed.IsNonStaffSlot())
            continue;
        // Inserting moves music on through the measures, so every frame from
        // here on must be its measure's own.
        if (!replace) {
            const EREGION first(destination.GetIUList(), destinationStaff, destination.GetStartMeas(), 0,
                                destinationStaff, destination.GetStartMeas(), kEndOfMeasure);
            if ((GetUsedLayersInRegion(first) & 0x8000) != 0)
                insertRegion.CopySharedFrames();
        }
        int32_t measureDuration = GetPickupValue(destination.GetStartMeas());
        if (measureDuration == 0)
            measureDuration = TIMESIG(destinationStaff, destination.GetStartMeas()).GetMeasureDuration();
        for (int16_t layer = 0; layer < kPasteLayers; ++layer) {
            const bool currentOnly = GetShowActiveLayerOnly();
            if (currentOnly && layer != GetCurrentLayer())
                continue;
            const int16_t destinationLayer =
                destinationStaff == int16_t(kPlaceholderStaff) && currentOnly ? int16_t(0) : layer;
            if (!PasteClipStaffEntries(file, source, destination, measureDuration, replace, clipStaff, layer,
                                       destinationLayer, destinationStaff, cancelled, options, &walk, &layerFrame,
                                       &layerStream) ||
                *cancelled)
                return 0;
            if (changed)
                *changed = true;
        }
    }
    // Shapes whose second end was pasted after them, now that every entry
    // is in.
    if (DetailKindFlagForTag(options.entryDetailFlags, kSmartShapeEntryMarkLibType) != 0 &&
        GetHeldBackShapeMarks().GetCount() > 0) {
        const Rewind afterEntries = Remember(file);
        const int32_t status = ReplayHeldBackShapes(file, start);
        if (status != 0)
            return status;
        GoBack(file, afterEntries);
    }
    if (!changed || !*changed)
        return 0;

    if (options.notes.entriesFlag != 0 || !replace) {
        EREGION rebar = replace ? destination : insertRegion;
        if (replace) {
            rebar.SetStartVDU(0);
            rebar.SetEndVDU(kEndOfMeasure);
        }
        // Music that starts where it started in the copy keeps its beams.
        const bool sameStart = replace && source.GetStartVDU() == destination.GetStartVDU();
        RebarOptions rebarOptions;
        rebarOptions.stopFlags = replace ? kRebarStopAtRegionEnd : 0;
        rebarOptions.rebeam = !sameStart;
        rebarOptions.fillEmptyMeasures = false;
        rebarOptions.reduceOption1 = false;
        rebarOptions.reduceOption2 = !sameStart;
        rebarOptions.recalculateAccidentals = true;
        rebarOptions.trackClefs = false;
        rebarOptions.keepOverfullMeasures = !replace;
        rebarOptions.wholeRestRule = true;
        rebarOptions.keepBeatItems = 0;
        rebarOptions.reduceOption3 = true;
        // The measures the rebar adds for the music pushed on are laid out
        // once it is done, not once each: nothing it writes reads the layout.
        bool rebarred = false;
        {
            const InsertLayoutDeferral oneLayout;
            rebarred = RebarRegion(rebar, rebarOptions);
        }
        if (!rebarred) {
            *cancelled = true;
            return 0;
        }
    }
    if (!replace) {
        insertRegion.SetEndMeas(GetMeasureCount());
        insertRegion.SetEndVDU(kEndOfMeasure);
    }
    RemovePaddingRests(replace ? destination : insertRegion, kPaddingRestKind);
    if (!replace) {
        const int32_t duration = destination.CalcDuration();
        ShiftItemsAfterInsert(destination, duration, state.clefChanges);
    }
    const Rewind beforeItems = Remember(file);
    GoBack(file, start);
    int16_t sourceMeasure = source.GetStartMeas();
    for (int32_t at = destination.GetStartMeas(); at <= destination.GetEndMeas() && at <= GetMeasureCount();
         ++at, ++sourceMeasure) {
        const int16_t measure = int16_t(at);
        StepBusyCursor(0);
        if (SkipClipPacketsUntil(file, kMspecLibType, 0, 0) != 0)
            break;
        PasteClipMeasureItems(file, sourceMeasure, measure, source, destination, cancelled, options, state.firstClefs,
                              false);
        if (*cancelled)
            return 0;
    }
    GoBack(file, beforeItems);
    return 0;
}

// Whether the measures the paste needs all come before the last measure a
// document holds: whole measures replacing from the destination's first or
// inserted into the score; any other clip its length from the destination's
// start and, inserting, the score's end moved on by that length, as the
// music after the destination is.
bool PasteFitsInScore(const EREGION& destination, int32_t sourceMeasures, int32_t sourceDuration,
                      bool wholeMeasures, bool replace)
{
    if (wholeMeasures) {
        return replace ? int32_t(destination.GetStartMeas()) + sourceMeasures - 1 <= kLastMeasure
                       : int32_t(GetMeasureCount()) + sourceMeasures <= kLastMeasure;
    }
    STVMUSICPOINT from;
    destination.GetStartPoint(&from);
    EREGION reach = destination;
    if (!reach.SetFromPointAndDuration(from, sourceDuration))
        return false;
    if (replace)
        return true;
    const int16_t last = GetMeasureCount();
    if (last < 1)
        return true;
    from.measure = last;
    from.position = 0;
    const int64_t moved = int64_t(TIMESIG(GetInstFromSlot(from.iuList, from.slot, kAnySlotKind), last)
                                      .GetMeasureDuration()) +
                          sourceDuration;
    return reach.SetFromPointAndDuration(from, int32_t(std::min<int64_t>(moved, INT32_MAX)));
}

// ReadClipIntoRegion before the check of the frames its saves found no
// number for.
int32_t PasteClip(LIBFILE& file, EREGION* destination, bool replace, bool* cancelled,
                  const ItemSelectionFlags& options, bool* changed)
{
    if (!destination)
        return kLibErrorMalformed;
    if (destination->GetStartSlot() > CountInstSlots(destination->GetIUList()))
        return 0;
    const uint16_t firstFreeMap = FindFreePercussionMapId();
    destination->Normalize();
    if (destination->GetStartMeas() == 0 || destination->GetEndMeas() == 0 || destination->GetStartSlot() == 0 ||
        destination->GetEndSlot() == 0)
        return kLibErrorMalformed;
    int16_t firstSlot = 0;
    int16_t lastSlot = 0;
    if (!destination->GetSlotRange(&firstSlot, &lastSlot))
        return kLibErrorMalformed;

    DeleteInstListAndPair(kClipStaffListId);
    STVLIST<SRCSTAFFINFO>& sources = GetSourceStaffList();
    sources.SetCount(0);
    sources.Add(SRCSTAFFINFO());
    const bool destinationTablature = IsTablatureStaffAt(*destination);
    DeleteAllDetailRecordsOfTag(kPasteNoteWordsTag);
    PasteState state;
    // The clip is walked once for each staff and layer and again for the
    // measure items: its plain packets are parsed the first time only.
    const ParsedPacketKeeper parsedOnce(file);

    file.cursor.Clear();
    int32_t status = ReadNextLibPacket(file.cursor);
    if (status != 0)
        return status;
    const auto* header = dynamic_cast<const CCPIHEADER*>(file.cursor.packet);
    if (!header || header->packetType != kCcpiHeaderType)
        return kLibErrorMalformed;
    const EREGION source = header->region;
    const int32_t sourceDuration = header->duration;
    const bool wholeAllSlots = header->wholeMeasures != 0;
    STVMUSICPOINT startPoint;
    destination->GetStartPoint(&startPoint);
    const bool wholeMeasures = source.IsWholeMeasurePasteTarget(startPoint, wholeAllSlots);
    int16_t sourceTop = 0;
    int16_t sourceBottom = 0;
    if (!source.GetSlotRange(&sourceTop, &sourceBottom))
        return kLibErrorMalformed;
    // A header that names no measures, or a duration or a start position
    // below nothing, cannot have come from a copied region.
    if (source.GetStartMeas() < 1 || source.GetEndMeas() < source.GetStartMeas() || sourceDuration < 0 ||
        source.GetStartVDU() < 0)
        return kLibErrorMalformed;
    if ((status = ReadNextLibPacket(file.cursor)) != 0)
        return status;
    const int16_t sourceMeasures = int16_t(source.GetEndMeas() - source.GetStartMeas() + 1);

    status = ReadClipStaves(file, state);
    if (status != 0)
        return status;
    // A header asking for measures or a length the clip holds no music for
    // is damage. Within the score the paste takes what the clip holds (a
    // clip cut short pastes its start), but it makes no measures for music
    // that is not there: a few bytes could ask for thousands of them.
    const HeldMusic held = MeasureHeldMusic(file, &state.entryWalk);
    if (held.measures < sourceMeasures || sourceDuration > held.duration) {
        EREGION reach = *destination;
        int16_t reachLast = lastSlot;
        RecalcDestRegionForPaste(&reach, sourceDuration, firstSlot, &reachLast, source, wholeAllSlots);
        if ((wholeMeasures && !replace) || reach.GetEndMeas() > GetMeasureCount())
            return kLibErrorClipAsksTooMuch;
    }
    // A clip may hold more than the score can take where it lands: it is
    // refused before anything changes, rather than cut off at the last
    // measure.
    if (!PasteFitsInScore(*destination, sourceMeasures, sourceDuration, wholeMeasures, replace))
        return kLibErrorClipPastLastMeasure;

    // One standard staff onto tablature: the user says how to fret it.
    int16_t tablatureOption = kNoTablatureAnswer;
    if (destinationTablature && CountInstSlots(kClipStaffListId) == 1 && sources.GetCount() > 1 &&
        sources.GetItems()[1].notationStyle != kNotationStyleTablature) {
        if (!AskTablatureOption(&tablatureOption)) {
            *cancelled = true;
            return 0;
        }
    }
    if (wholeMeasures && !replace) {
        InsertMeasures(sourceMeasures, destination->GetStartMeas(), true);
        destination->SetEndMeas(int16_t(destination->GetStartMeas() + sourceMeasures - 1));
    }
    RecalcDestRegionForPaste(destination, sourceDuration, firstSlot, &lastSlot, source, wholeAllSlots);
    // Clef mode 0 keeps the destination's clefs, the one at its very start
    // too: clearing the destination would take that one with the music.
    if (options.notes.clefMode == 0)
        state.clefsCollected = CollectClefChanges(*destination, &state.clefChanges, true);

    if (wholeMeasures)
        status = PasteWholeMeasures(file, *destination, source, replace, cancelled, options, changed, state, firstSlot,
                                    lastSlot);
    else
        status = PastePartial(file, *destination, source, replace, cancelled, options, changed, state, firstSlot,
                              lastSlot);
    if (status != 0 || *cancelled)
        return status;

    if (state.clefsCollected)
        ReapplyClefChanges(state.clefChanges, *destination);
    // The pasted region becomes the selection where the page shows it.
    const int16_t firstStaff = GetInstFromSlot(destination->GetIUList(), firstSlot);
    if (firstStaff > 0 && FindStaffTracker(firstStaff, destination->GetStartMeas(), nullptr) >= 0 &&
        !(IsSpecialInstListId(destination->GetIUList()) && destination->GetStartSlot() == 1))
        SetCurERegionForPart(*destination, -1);
    if (!ApplyClipStaffStyles(state, source, *destination, firstSlot, options)) {
        *cancelled = true;
        return 0;
    }
    MergeDuplicatePercussionMaps(firstFreeMap);
    ChangeNotesForNotationStyles(*destination, int16_t(GetPercussionEntryMode()), int16_t(GetPitchedExitMode()));
    // The pasted notes take strings and frets on the tablature staves, in an
    // undoable step of their own.
    if (!*cancelled && tablatureOption != kNoTablatureAnswer)
        AssignTablatureStrings(*destination, tablatureOption, true);
    return 0;
}

}  // namespace read_clip_detail

int32_t ReadClipIntoRegion(LIBFILE& file, EREGION* destination, bool replace, bool* cancelled,
                           const ItemSelectionFlags& options, bool* changed)
{
    bool cancelledHere = false;
    if (!cancelled)
        cancelled = &cancelledHere;
    // A frame saved without a number has lost its music: the paste is
    // abandoned (its caller rolls it back) and says why.
    const int64_t unnumbered = CountFramesSavedWithoutNumber();
    const int32_t status = read_clip_detail::PasteClip(file, destination, replace, cancelled, options, changed);
    if (CountFramesSavedWithoutNumber() != unnumbered) {
        *cancelled = true;
        return kLibErrorClipPastFrames;
    }
    return status;
}

void SetTablatureFretQuestion(TablatureFretQuestion ask)
{
    read_clip_detail::gTablatureFretQuestion = ask;
}

TablatureFretQuestion GetTablatureFretQuestion()
{
    return read_clip_detail::gTablatureFretQuestion;
}
