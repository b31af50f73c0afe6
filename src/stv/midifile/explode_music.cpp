/*
 * Divides the music of one measure and layer among several destination staves, steered by options
 * that a dialog edits. ExplodeMeasureLayer loads the source staves and takes one of two roads:
 * ExplodeByChords thins a copy of the source frame for each destination, while ExplodeByRecords
 * gathers played notes in MainCptrList and quantises them group by group. Both roads read the
 * shared g_explodeOptions, which the dialog procedure writes on OK. The transcription lists are
 * shared state as well, so a run sets them up before loading and clears them before it returns.
 */
#include "stv/midifile/explode_music.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "stv/pagetools/note_mover.h"
#include "stv/tools/region_option_passes.h"
#include "velmar/records/entryrec.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/layout/clef_change.h"
#include "velmar/entry/note_detail_copy.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/key_spec.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/timesig.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/midifile/beat_grid.h"
#include "velmar/entrydraw/cptr_record.h"
#include "velmar/options/quantize_settings.h"
#include "velmar/midifile/transcription_split.h"
#include "velmar/options/clef_and_tab_options.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/staff_notation_kind.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/records/eregion.h"
#include "velmar/util/music_point.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"
#include "velmar/records/entry_flags.h"

namespace {

ExplodeOptions g_explodeOptions;


// An empty layer gives false just as a failed load does, so the caller passes over both with one
// test.
bool LoadExplodeFrame(TGRAF& frame, int16_t staff, int16_t measure, int16_t layer)
{
    const bool percussion = GetStaffNotationKind(staff, measure, 0);
    return frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), layer, true, nullptr, percussion, false,
                                nullptr) != 0 &&
           frame.GetEntryCount() > 0;
}

bool FrameHasNoVoice2(const TGRAF& frame)
{
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        if (frame.GetEntry(i)->flags & kEntryInVoice2)
            return false;
    }
    return true;
}

// With reverse on, the destinations fill from the bottom slot up: for slot 5 and staffCount 3, k =
// 0, 1, 2 gives slots 7, 6, 5 instead of 5, 6, 7.
int16_t DestinationSlot(const STVMUSICPOINT& destination, int16_t k)
{
    const ExplodeOptions& o = g_explodeOptions;
    return int16_t(destination.slot + (o.reverse ? o.staffCount - k - 1 : k));
}

void CopyDetailsOf(int16_t staff, int16_t measure, const TGRAF& source, int16_t destStaff, int16_t destMeasure,
                   TGRAF& dest, int16_t layer)
{
    // The copy below starts at entry 0, so a frame without entries must leave here. The caller has
    // already saved the destination frame; it is saved again only when the copy reports true.
    if (source.GetEntryCount() <= 0)
        return;
    if (CopyNoteDetails(staff, measure, source.GetEntry(0), int16_t(source.GetEntryCount()), 0, INT_MAX, destStaff,
                        destMeasure, dest, 0, nullptr, false, false, false, nullptr))
        SaveTGF(&dest, destStaff, destMeasure, layer, nullptr, 0, false, false, 0);
}

// Keeps the share of each chord that destination k takes.
void KeepShare(TGRAF& frame, int16_t k, const KeySpec& key)
{
    const ExplodeOptions& o = g_explodeOptions;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        TENTRY& entry = *frame.GetEntry(i);
        if (!(entry.flags & kEntryValid) || !(entry.flags & kEntryIsNote))
            continue;
        // The cap keeps the reads from entry.notes and the writes to kept within kMaxEntryNotes.
        const int16_t n = std::min<int16_t>(entry.noteCount, kMaxEntryNotes);
        int32_t first = 0;
        int32_t count = 0;
        GroupShare(k, n, o.staffCount, o.oneEach, o.shareKind, o.reverse, o.digits, &first, &count);
        // The share is collected in a separate array because writing it straight back would
        // overwrite notes still to be read: taking 3, 2, 1, 0 in place would lose note 0 at the
        // first write.
        ENOTE kept[kMaxEntryNotes] = {};
        int16_t m = 0;
        for (; m < count && m < n; ++m) {
            // Without reverse the share counts down from the end of the note array. For n = 4,
            // first = 1 and count = 2 the indexes are 2 and 1; with reverse they are 1 and 2. A
            // share that reaches outside the chord stops at the first index out of range and keeps
            // what it has.
            const int32_t from = o.reverse ? first + m : n - first - m - 1;
            if (from < 0 || from >= n)
                break;
            kept[m] = entry.notes[from];
        }
        // A destination without a share of this chord keeps the entry as a rest, so the entries
        // after it stay at their place in the rhythm.
        if (m == 0) {
            entry.MakeRest();
            entry.flags |= kEntryRestAtLayerPosition;
            continue;
        }
        entry.SetNoteCount(m);
        for (int16_t j = 0; j < m; ++j)
            entry.notes[j] = kept[j];
        // Without reverse the notes were taken in descending index order, so they have to be
        // sorted again before the entry is used.
        entry.SortNotesForKey(&key, false);
    }
}

// The measure's expression assignments of the source staff follow its
// music: those of this layer, and on the first pass those of every layer.
// Assignments to a staff list stay where they are.
void MoveStaffExpressions(int16_t measure, int16_t staff, int16_t destStaff, int16_t layer, bool firstPass)
{
    if (destStaff == staff)
        return;
    int16_t count = 0;
    MEASEXPRASSIGN probe;
    // The load of index 0 serves to fetch the count. It starts at 0, so a load that leaves it
    // untouched means no turns of the loop.
    probe.Load(measure, 0, &count);
    for (int16_t index = 0; index < count; ++index) {
        MEASEXPRASSIGN assignment;
        if (!assignment.Load(measure, index))
            continue;
        const int16_t layerBits = int16_t(assignment.flag & kExprAssignLayerMask);
        // The bits hold the layer plus one, and 0 means no particular layer. For layer 1 an
        // assignment with bits 2 matches on any pass, one with bits 0 only when firstPass is set.
        const bool ofLayer = layerBits == layer + 1 || (firstPass && layerBits == 0);
        if (assignment.staffAssign != staff || assignment.staffList != 0 || !ofLayer)
            continue;
        // Once saved, the assignment no longer names the source staff. The first destination other
        // than the source therefore takes the assignments, and later destinations find none left
        // to move.
        assignment.staffAssign = destStaff;
        assignment.Save(measure, index);
    }
}

void ExplodeByChords(const TGRAF& source, int16_t staff, int16_t measure, const STVMUSICPOINT& destination,
                     int16_t layer, bool firstPass)
{
    const ExplodeOptions& o = g_explodeOptions;
    const uint16_t list = destination.iuList;
    for (int16_t k = 0; k < o.staffCount; ++k) {
        TGRAF frame;
        // KeepShare drops notes in place, so each destination has to start from a fresh copy of
        // the whole source.
        frame.Assign(source);
        // The numbers belong to the source staff's entries and are cleared before the copy is
        // stored as another staff's music.
        frame.ClearEntryNumbers();
        const int16_t destStaff = GetInstFromSlot(list, DestinationSlot(destination, k));
        if (destStaff <= 0)
            continue;
        const KeySpec key(destStaff, destination.measure);
        // The notes are thinned first, then sorted, and accidentals come last, since they depend
        // on the notes that remain and on the destination's own key.
        KeepShare(frame, k, key);
        frame.SortAllNotesForKey(&key);
        if (o.setClefs)
            DropMidMeasureClefs(destStaff, destination.measure);
        frame.CalcAccidentals(&key);
        SaveTGF(&frame, destStaff, destination.measure, layer, nullptr, 0, false, false, 0);
        CopyDetailsOf(staff, measure, source, destStaff, destination.measure, frame, layer);
        MoveStaffExpressions(measure, staff, destStaff, layer, firstPass);
    }
}

// The quantiser's grid of the time signature's beats, so that the beats
// of a source that had tuplets are divided again after their notes.
void FillExplodeBeatGrid(const TIMESIG& timeSig, int16_t measure, int32_t duration)
{
    FQ_BEATS* grid = GridBeats();
    if (!grid)
        return;
    BuildBeatTable(timeSig, duration);
    const STVLIST<NoteMoverBeat>& table = GetBeatTable();
    int32_t cells = 0;
    // One cell is held back for the closing INT_MAX row. Four beats fill cells 0 to 3 and the
    // closing row goes to cell 4; a longer table is cut at kGridBeatCells - 1 beats.
    for (int32_t i = 0; i < table.GetCount() && cells < kGridBeatCells - 1; ++i, ++cells) {
        NoteMoverBeat row;
        table.GetAt(i, &row);
        grid[cells] = FQ_BEATS{row.start, row.length, 0, 0, 0};
    }
    grid[cells] = FQ_BEATS{INT_MAX, INT_MAX, 0, 0, 0};
    // The grid is stamped with the measure it was built for.
    GridMeasure() = measure;
}

void ExplodeByRecords(const STVMUSICPOINT& destination, int16_t layer, bool tuplets)
{
    const ExplodeOptions& o = g_explodeOptions;
    MainCptrList.DistributeToGroups(o.staffCount, o.oneEach, o.shareKind, o.reverse, o.digits);
    CptrList all;
    const int32_t records = MainCptrList.CountRecords();
    // The grouped list is kept aside in full, because the loop below cuts MainCptrList down to one
    // group on each turn.
    CopyCptrList(MainCptrList, all, true);
    // The copy needs one row beyond the records to carry the end mark set next. Without that row
    // nothing is exploded.
    if (all.GetCount() <= records)
        return;
    all.At(records)->start = all.At(records)->end = INT_MAX;
    for (int16_t n = 0; n < o.staffCount; ++n) {
        const int16_t destStaff = GetInstFromSlot(destination.iuList, DestinationSlot(destination, n));
        if (destStaff <= 0)
            continue;
        // Restores the complete list that the previous destination's extraction and quantising
        // have changed.
        CopyCptrList(all, MainCptrList, false);
        // Group numbers start at 1 here, so destination 0 takes group 1.
        ExtractGroup(MainCptrList, SideCptrList, int16_t(n + 1));
        TIMESIG timeSig;
        timeSig.SetForStaffMeasure(destStaff, destination.measure);
        const KeySpec key(destStaff, destination.measure);
        const int32_t d = timeSig.GetMeasureDuration();
        const int16_t clef = GetClefAtPosition(destStaff, destination.measure, 0);
        TGRAF frame;
        QuantizeSettings& settings = GetQuantizeSettings();
        // The quantise settings are shared with the rest of the program, so the mode is remembered
        // here and put back right after the quantising.
        const int32_t keptMode = settings.fqMode;
        if (tuplets) {
            settings.fqMode = 2;
            FillExplodeBeatGrid(timeSig, destination.measure, d);
        }
        // An empty group skips the quantising but still goes on to MakeEntries, so the destination
        // is written even when it received no notes.
        if (MainCptrList.CountRecords() > 0) {
            MainCptrList.PrepareMeasure(destination.measure, d, timeSig);
            MainCptrList.QuantizeMeasure(destStaff, destination.measure, clef, frame, true, d, timeSig, key);
        }
        settings.fqMode = keptMode;
        if (o.setClefs)
            DropMidMeasureClefs(destStaff, destination.measure);
        // The frame is saved here when MakeEntries returns 0 or less.
        if (MainCptrList.MakeEntries(frame, destStaff, destination.measure, layer, clef, d, false, INT_MAX) <= 0)
            SaveTGF(&frame, destStaff, destination.measure, layer, nullptr, 0, false, false, 0);
        if (tuplets) {
            // The beats divided after their notes become tuplets again.
            FillExplodeBeatGrid(timeSig, destination.measure, d);
            RequantizeLayer(destStaff, destination.measure, layer, clef);
        }
        // Empties the side list so that the next group does not mix with what this one left there.
        SideCptrList.RemoveRange(0, SideCptrList.GetCount());
    }
}

void ShowDigits(HWND dialog, int item, const int16_t digits[8])
{
    // Eight digits and a closing zero; the remainder by 10 holds each digit to one character.
    char text[9] = {};
    for (int i = 0; i < 8; ++i)
        text[i] = char('0' + digits[i] % 10);
    SetDlgItemTextA(dialog, item, text);
}

}  // namespace

ExplodeOptions& GetExplodeOptions()
{
    return g_explodeOptions;
}

void ReadExplodeDigits(const char* text, int16_t digits[8])
{
    // The second remainder brings negative results into 0..9: '/' lies one below '0' and gives -1,
    // then 9. A null text changes nothing.
    for (int i = 0; i < 8 && text && text[i]; ++i)
        digits[i] = int16_t((((text[i] - '0') % 10) + 10) % 10);
}

int16_t GetExplodeClef(int16_t k)
{
    const ExplodeOptions& o = g_explodeOptions;
    // clefDigits has eight places, so a k outside 0..7 takes the default clef even with the option
    // on.
    if (o.setClefs && k >= 0 && k <= 7)
        return o.clefDigits[k];
    return DefaultClef;
}

INT_PTR ExplodeOptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*)
{
    ExplodeOptions& o = g_explodeOptions;
    if (message == WM_INITDIALOG) {
        SetDlgItemInt(dialog, kExplodeCountItem, UINT(o.staffCount), TRUE);
        CheckDlgButton(dialog, kExplodeOneEachItem, o.oneEach ? BST_CHECKED : BST_UNCHECKED);
        for (int kind = 0; kind < 4; ++kind)
            CheckDlgButton(dialog, kExplodeShareFirstItem + kind, o.shareKind == kind ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, kExplodeFromTopItem, o.reverse ? BST_UNCHECKED : BST_CHECKED);
        CheckDlgButton(dialog, kExplodeFromBottomItem, o.reverse ? BST_CHECKED : BST_UNCHECKED);
        ShowDigits(dialog, kExplodeDigitsItem, o.digits);
        CheckDlgButton(dialog, kExplodeSetClefsItem, o.setClefs ? BST_CHECKED : BST_UNCHECKED);
        ShowDigits(dialog, kExplodeClefDigitsItem, o.clefDigits);
        // The destination is the staff clicked after the command.
        for (int item = kExplodeNewStavesItem; item <= kExplodeTargetSpinItem; ++item)
            EnableWindow(GetDlgItem(dialog, item), FALSE);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialogResult(dialog, 0);
        return TRUE;
    }
    if (LOWORD(wParam) != IDOK)
        return FALSE;
    BOOL read = FALSE;
    // Read as a signed number, so a typed minus arrives as a negative count and is refused by the
    // range test.
    const int count = int(GetDlgItemInt(dialog, kExplodeCountItem, &read, TRUE));
    // The count is checked before any option is written, so a refused entry leaves the options as
    // they were and the dialog open. A count of 0 passes; ExplodeMeasureLayer then writes no
    // staves.
    if (!read || count < 0 || count > kExplodeMaxStaves) {
        StvMessageBox(dialog, MB_ICONWARNING | MB_OK, kExplodeCountMessage, 0, int(kExplodeMaxStaves));
        SetFocus(GetDlgItem(dialog, kExplodeCountItem));
        return TRUE;
    }
    o.staffCount = int16_t(count);
    o.oneEach = IsDlgButtonChecked(dialog, kExplodeOneEachItem) == BST_CHECKED;
    // If none of the four buttons is checked, the previous share kind stays.
    for (int kind = 0; kind < 4; ++kind) {
        if (IsDlgButtonChecked(dialog, kExplodeShareFirstItem + kind) == BST_CHECKED)
            o.shareKind = kind;
    }
    o.reverse = IsDlgButtonChecked(dialog, kExplodeFromBottomItem) == BST_CHECKED;
    char text[16] = "";
    GetDlgItemTextA(dialog, kExplodeDigitsItem, text, int(sizeof text));
    ReadExplodeDigits(text, o.digits);
    o.setClefs = IsDlgButtonChecked(dialog, kExplodeSetClefsItem) == BST_CHECKED;
    GetDlgItemTextA(dialog, kExplodeClefDigitsItem, text, int(sizeof text));
    ReadExplodeDigits(text, o.clefDigits);
    EndDialogResult(dialog, 1);
    return TRUE;
}

bool RunExplodeOptionsDialog(HWND owner)
{
    // Only the OK branch ends the dialog with 1; cancelling ends it with 0 and leaves the options
    // unchanged.
    return RunDialogBox(kExplodeDialogId, ExplodeOptionsDialogProc, owner, nullptr, nullptr) == 1;
}

bool ExplodeMeasureLayer(const EREGION& region, const STVMUSICPOINT& destination, int16_t layer, bool firstPass)
{
    InitTranscriptionLists();
    // When the quantiser does not start, the lists made just before are cleared here and
    // EndQuantizer is not called. After a successful start both are released at the end.
    if (!StartQuantizer()) {
        ClearTranscriptionLists();
        return false;
    }
    const ExplodeOptions& o = g_explodeOptions;
    const int16_t measure = region.GetStartMeas();
    const uint16_t list = region.GetIUList();
    const int16_t firstStaff = GetInstFromSlot(list, region.GetStartSlot());
    const KeySpec firstKey(firstStaff, measure);
    // Gives the still empty list its end mark before any staff adds events.
    MainCptrList.At(0)->start = MainCptrList.At(0)->end = INT_MAX;
    const bool single = region.GetStartSlot() == region.GetEndSlot();
    bool chordRoad = false;
    bool tuplets = false;
    TGRAF source;
    int16_t sourceStaff = 0;
    for (int32_t slot = region.GetStartSlot(); slot <= region.GetEndSlot(); ++slot) {
        const int16_t staff = GetInstFromSlot(list, slot);
        if (staff <= 0)
            continue;
        TGRAF frame;
        if (!LoadExplodeFrame(frame, staff, measure, layer))
            continue;
        // The chord road needs a region of one slot and a frame without voice 2. Any other source
        // goes through the played notes.
        if (single && FrameHasNoVoice2(frame)) {
            source.Assign(frame);
            sourceStaff = staff;
            chordRoad = true;
            break;
        }
        // One staff with tuplets is enough to turn on the tuplet handling for all destinations.
        if (HasEntryTuplets(frame, false))
            tuplets = true;
        const KeySpec key(staff, measure);
        // The second argument is false until some staff has supplied records, so the first staff
        // starts the list and later ones join it.
        frame.EntriesToEvents(MainCptrList, MainCptrList.CountRecords() > 0, &key);
    }
    // A staffCount of 0 or a source without notes writes nothing, yet the cleanup runs and the
    // result is true.
    if (o.staffCount > 0) {
        if (chordRoad)
            ExplodeByChords(source, sourceStaff, measure, destination, layer, firstPass);
        else if (MainCptrList.CountRecords() > 0)
            ExplodeByRecords(destination, layer, tuplets);
    }
    EndQuantizer();
    ClearTranscriptionLists();
    return true;
}

namespace {

bool RunProgramExplodeDialog()
{
    // Gives the dialog the parameterless form that the region steps call, with no owner window.
    return RunExplodeOptionsDialog(nullptr);
}

// The selection tool's explode and the region passes reach the explode
// through the program's region steps.
const bool g_explodeStepsInstalled = [] {
    // Runs while the statics are initialised; the bool exists to give this lambda a place to run.
    RegionMusicSteps& steps = ProgramRegionMusicSteps();
    steps.explode = &ExplodeMeasureLayer;
    steps.explodeClef = &GetExplodeClef;
    steps.explodeOptions = &RunProgramExplodeDialog;
    return true;
}();

}  // namespace
