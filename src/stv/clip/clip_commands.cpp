#include "stv/clip/clip_commands.h"

#include <new>

#include "stv/clip/read_clip.h"
#include "stv/clip/scrap_clip.h"
#include "stv/clip/write_region.h"
#include "stv/library/duplicate_definitions.h"
#include "stv/tools/edit_select_tool.h"
#include "velmar/chords/chord_suffix.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/chords/fret_style.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/undo_edit.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/graphics/st_draw_context.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/library/libfile.h"
#include "velmar/layout/layout_update.h"
#include "velmar/playback/playback_refresh.h"
#include "velmar/services/progress_services.h"
#include "velmar/services/view_services.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/spacing/auto_respace.h"
#include "velmar/text/lyric_smart_shapes.h"
#include "velmar/view/busy_progress.h"
#include "velmar/view/current_selection.h"
#include "velmar/util/engine_errors.h"
#include "velmar/records/eregion.h"
#include "velmar/maps/item_selection_flags.h"
#include "velmar/records/measure_position.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"

namespace clip_commands_detail {

constexpr int32_t kPasteUsedRecordRoom = 128;
constexpr int32_t kRefreshEverything = 0xFFFF;
// The chord suffixes whose diagrams belong to chords without a suffix.
constexpr uint16_t kUpperPlaceholderSuffix = uint16_t(-4);
constexpr uint16_t kLowerPlaceholderSuffix = uint16_t(-5);
// The break kinds a repeated paste listens for at each copy.
constexpr int kRepeatBreakFlags = 4;

// Translates the caller's region into score staves with the score current
// for the whole operation, and gives the caller's part back at the end.
class ScoreForClip {
public:
    explicit ScoreForClip(const EREGION& region) : part(int16_t(CurrentPartID))
    {
        SetCurrentPartID(0, false);
        GetCurERegionForCurrentPart(&working, region, part);
    }
    ~ScoreForClip() { SetCurrentPartID(part, false); }
    ScoreForClip(const ScoreForClip&) = delete;
    ScoreForClip& operator=(const ScoreForClip&) = delete;

    EREGION working;

private:
    int16_t part;
};

// Opens the clip and goes to its packet section. A clip that cannot be
// opened is "nothing to paste" unless failures are reported; a head cut
// short is that in any case.
int32_t OpenClipForPaste(LIBFILE& file, uint8_t report)
{
    int32_t status = OpenLibraryFile(file, kFileKindClip);
    if (status != 0)
        return report == 0 || status == kFileErrorEndOfFile ? kNothingToPaste : status;
    if (file.IsAtEnd())
        return kNothingToPaste;
    if (file.version != kClipFormatWord)
        return kClipErrorWrongFormat;
    int32_t length = 0;
    return FindDocumentBlock(file, kClipBlockType, &length);
}

// Both used-record lists of one paste, made with room to spare; false when
// either cannot be made (the file then holds none).
bool MakeUsedRecordLists(LIBFILE& file)
{
    file.usedRecords = new (std::nothrow) LIBRUSEDFILE();
    file.usedRecords2 = new (std::nothrow) LIBRUSEDFILE();
    if (file.usedRecords && file.usedRecords2 && file.usedRecords->ResizeStorage(kPasteUsedRecordRoom, true) &&
        file.usedRecords2->ResizeStorage(kPasteUsedRecordRoom, true))
        return true;
    delete file.usedRecords;
    delete file.usedRecords2;
    file.usedRecords = nullptr;
    file.usedRecords2 = nullptr;
    return false;
}

void DeleteUsedRecordLists(LIBFILE& file)
{
    delete file.usedRecords;
    delete file.usedRecords2;
    file.usedRecords = nullptr;
    file.usedRecords2 = nullptr;
}

// The next free id of each kind a paste may store a second time, noted
// before the paste so that only what it made is merged afterwards.
struct FirstNewIds {
    uint16_t customLine = NewCustomLineID();
    uint16_t chordSuffix = NewChordSuffixID();
    uint16_t fretInstrument = NewFretInstrumentID();
    uint16_t fretStyle = NewFretStyleID();
    uint16_t shape = NewShapeNumber();
};

void MergePastedDuplicates(const FirstNewIds& ids)
{
    DupMergeContext context;
    MergeDuplicateCustomLines(context, ids.customLine);
    MergeDuplicateShapes(context, ids.shape);
    MergeDuplicateSuffixes(context, ids.chordSuffix, ids.fretInstrument, kUpperPlaceholderSuffix,
                           kLowerPlaceholderSuffix, false);
    RemoveDuplicateFretStyles(ids.fretStyle);
}

// Spacing, layout and lyric shapes after a paste that changed something.
void UpdateAfterPaste(const EREGION& respaced)
{
    AutoRespaceRegion(respaced);
    UpdateLayoutFromMeasure(true, -1, -1, false, true);
    UpdateLyricSmartShapes(true, true, 0, false, false);
}

void RefreshAfterPaste()
{
    RefreshAfterPlaybackDataChange(0);
    UpdateDocumentViews(0);
    RefreshViewAfterChange(kRefreshEverything);
}

// The wait cursor from construction to destruction.
class WaitCursorScope {
public:
    WaitCursorScope() : previous(SetCursor(WaitCursor)) {}
    ~WaitCursorScope() { SetCursor(previous); }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;

private:
    HCURSOR previous;
};

// The progress total of a repeated paste: copies across times rows down.
int32_t RepeatProgressTotal(const RepeatPasteParams& params, const EREGION& r)
{
    const int32_t measures = r.GetEndMeas() - r.GetStartMeas() + 1;
    const int32_t slots = r.GetEndSlot() - r.GetStartSlot() + 1;
    const int32_t across = params.fillAcross
                               ? (measures > 0 ? (GetMeasureCount() - r.GetStartMeas() + 1) / measures : 0)
                               : measures * params.countAcross;
    const int32_t down = params.fillDown
                             ? (slots > 0 ? (CountInstSlots(r.GetIUList(), kAnySlotKind) - r.GetStartSlot() + 1) / slots
                                          : 0)
                             : slots * params.countDown;
    return across * down;
}

// Moves the destination just past its end: the next copy starts one VDU
// after the last one ended, measures missing at the end being appended.
void MoveRightOfLastCopy(EREGION& r)
{
    MeasPos point(r.GetEndMeas(), r.GetEndVDU());
    point.Advance(1, true);
    const int16_t count = GetMeasureCount();
    if (point.measure > count)
        AppendMeasures(int16_t(point.measure - count), false, 0);
    r.SetStartMeas(point.measure);
    r.SetStartVDU(point.position);
    point.Advance(1, true);
    r.SetEndMeas(point.measure);
    r.SetEndVDU(point.position);
}

}  // namespace clip_commands_detail

using namespace clip_commands_detail;

int32_t CopyRegionToClip(const EREGION& region, int16_t mode, LIBFILE& file)
{
    ScoreForClip score(region);
    const EREGION& working = score.working;
    int32_t blockOffset = 0;
    int32_t status = BeginLibraryFileWrite(file, kClipBlockType, &blockOffset);
    if (status == 0) {
        const int32_t streamStart = file.Tell();
        // A packet that could not be written leaves the stream cut back to
        // its end packet: the clip holds none of the music, so the region
        // must not be cut.
        const bool writeFailed = WriteRegionPackets(file, streamStart, working, true, 0xFFFFFFFF, 0xFFFF);
        status = EndLibraryFileWrite(file, kClipBlockType, blockOffset);
        if (status == 0 && writeFailed)
            status = kFileErrorWrite;
    }
    file.Close();
    if (status != 0) {
        ReportVelmarError(status, file);
        return status;
    }
    // Both cuts are one undo step each and refresh the playback data and
    // the views themselves.
    if (mode == kCopyAndErase)
        ClearRegionContents(working);
    else if (mode == kCopyAndDeleteMeasures)
        DeleteRegionMeasures(working);
    return 0;
}

int32_t PasteClipFile(EREGION& region, uint8_t replace, uint8_t report, const ItemSelectionFlags& options,
                      LIBFILE& file)
{
    ScoreForClip score(region);
    EREGION& working = score.working;
    int32_t result = OpenClipForPaste(file, report);
    if (result == 0) {
        StDrawContext screen;
        StartUndoEdit(replace ? kUndoPasteReplace : kUndoPasteInsert, 1, 0, nullptr, 0, nullptr);
        const bool lists = MakeUsedRecordLists(file);
        bool cancelled = false;
        bool changed = false;
        {
            WaitCursorScope wait;
            const FirstNewIds ids;
            result = lists ? ReadClipIntoRegion(file, &working, replace != 0, &cancelled, options, &changed)
                           : kLibErrorMalformed;
            MergePastedDuplicates(ids);
        }
        DeleteUsedRecordLists(file);
        if (result == 0 && changed) {
            EREGION respaced = working;
            // An insertion moved everything after it.
            if (!replace && !working.IsWholeMeasuresAllSlots()) {
                respaced.SetEndMeas(GetMeasureCount());
                respaced.SetEndVDU(kEndOfMeasure);
            }
            UpdateAfterPaste(respaced);
        }
        if (cancelled)
            CancelUndoEdit();
        else
            EndUndoEdit(1, 0);
    }
    file.Close();
    if (result != 0 && result != kNothingToPaste)
        ReportVelmarError(result, file);
    RefreshAfterPaste();
    region = working;
    return result;
}

int32_t PasteClipFileRepeatedFrom(const RepeatPasteParams& params, EREGION& region, uint8_t report,
                                  const ItemSelectionFlags& options, LIBFILE& file, bool selectResult)
{
    ScoreForClip score(region);
    EREGION& r = score.working;
    int32_t result = OpenClipForPaste(file, report);
    if (result == 0) {
        const bool lyricShapes = GetLyricShapesOption();
        SetLyricShapesOption(false);
        bool cancelled = false;
        bool changed = false;
        bool progressBegun = false;
        BUSYPROGRESS progress;
        {
            StDrawContext screen;
            StartUndoEdit(kUndoRepeatedPaste, 1, 0, nullptr, 0, nullptr);
            const bool lists = MakeUsedRecordLists(file);
            {
                WaitCursorScope wait;
                const FirstNewIds ids;
                if (!lists)
                    result = kLibErrorMalformed;
                const LibPacketCursor origin(file.cursor);
                const int32_t originPosition = file.Tell();
                const int16_t lastMeasureBefore = GetMeasureCount();
                const EREGION q = r;
                int16_t slotStep = 0;
                int32_t rows = 0;
                // A copy that fails would fail again at every place: the
                // loops end at the first failure.
                while (lists && result == 0 && !cancelled) {
                    int32_t copies = 0;
                    while (result == 0 && !cancelled) {
                        MSG message;
                        PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
                        bool copyCancelled = false;
                        bool copyChanged = false;
                        result = ReadClipIntoRegion(file, &r, true, &copyCancelled, options, &copyChanged);
                        // A copy refused for the room it needs takes the
                        // copies before it back too: the message says the
                        // clip was not pasted.
                        if (result == kLibErrorClipPastLastMeasure || result == kLibErrorClipAsksTooMuch)
                            copyCancelled = true;
                        cancelled = cancelled || copyCancelled;
                        changed = changed || copyChanged;
                        if (!progressBegun) {
                            progress.Begin(nullptr, RepeatProgressTotal(params, r));
                            progressBegun = true;
                        }
                        if (!progress.Update(kRepeatBreakFlags, 1, 0, 0, -1, 0))
                            cancelled = true;
                        // Each copy reads the clip from its start and remaps
                        // its definitions on its own.
                        file.Seek(originPosition);
                        file.cursor = origin;
                        file.usedRecords->SetCount(0);
                        file.usedRecords2->SetCount(0);
                        ++copies;
                        if (params.fillAcross) {
                            if (r.GetEndMeas() > lastMeasureBefore ||
                                (r.GetEndMeas() == lastMeasureBefore && r.GetEndVDU() == kEndOfMeasure))
                                break;
                        } else if (copies >= params.countAcross) {
                            break;
                        }
                        MoveRightOfLastCopy(r);
                    }
                    ++rows;
                    if (slotStep == 0)
                        slotStep = int16_t(r.GetEndSlot() - r.GetStartSlot() + 1);
                    if (!params.fillDown && rows >= params.countDown)
                        break;
                    if (r.GetEndSlot() >= CountInstSlots(r.GetIUList(), kAnySlotKind))
                        break;
                    r.SetStartSlot(int16_t(r.GetStartSlot() + slotStep));
                    r.SetEndSlot(int16_t(r.GetEndSlot() + slotStep));
                    r.SetStartMeas(q.GetStartMeas());
                    r.SetStartVDU(q.GetStartVDU());
                }
                if (selectResult) {
                    r.SetStartSlot(q.GetStartSlot());
                    r.SetStartMeas(q.GetStartMeas());
                    r.SetStartVDU(q.GetStartVDU());
                    r.MakeCurERegion();
                }
                MergePastedDuplicates(ids);
            }
            DeleteUsedRecordLists(file);
            SetLyricShapesOption(lyricShapes);
            if (result == 0 && changed)
                UpdateAfterPaste(r);
            if (cancelled)
                CancelUndoEdit();
            else
                EndUndoEdit(1, 0);
        }
        if (progressBegun)
            progress.End(!cancelled);
    }
    file.Close();
    if (result != 0 && result != kNothingToPaste)
        ReportVelmarError(result, file);
    RefreshAfterPaste();
    region = r;
    return result;
}
