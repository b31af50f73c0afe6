#include "stv/texttools/lyric_typing.h"

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <cmath>
#include <memory>

#include "stv/ui/music_view_services.h"
#include "stv/texttools/edit_text_block_session.h"
#include "stv/texttools/lyric_assignment_edits.h"
#include "stv/texttools/lyric_baseline_access.h"
#include "stv/texttools/lyric_text_tracking.h"
#include "stv/texttools/lyric_window.h"
#include "velmar/util/music_window.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/options/default_fonts.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/mspec.h"
#include "velmar/measures/staff_system_operations.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/entry_report_queries.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/services/view_services.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/spacing/auto_respace.h"
#include "velmar/text/current_lyric.h"
#include "velmar/text/lyric_smart_shapes.h"
#include "velmar/text/lyric_syllable_text.h"
#include "velmar/text/lyric_syllables.h"
#include "velmar/text/lyric_text.h"
#include "velmar/text/lyric_tool_state.h"
#include "velmar/records/layers.h"
#include "velmar/view/cell_redraw.h"

namespace {

constexpr uint32_t kLyricRedrawHint = 4104;
constexpr uint16_t kRespaceRelayout = 0x0001;
constexpr uint16_t kRespaceRedrawCell = 0x0002;
constexpr int32_t kDefaultLyricDrop = 144;  // VVPU below the staff's bottom line
// The virtual keys of the minus and plus keys, which with Ctrl stay with the tool.
constexpr uint32_t kMinusKey = 189;
constexpr uint32_t kPlusKey = 187;

std::unique_ptr<EDIT_TEXT_BLOCK_SESSION> TypingBlock;

// Where the syllable being typed stands: its centre on the lyric
// baseline, and the lyric font's ascent, descent and average character
// width (all 0 when the font could not be measured). All in page units, as
// a click on the field is given: the font is measured on the device at the
// field's scale, in pixels of the zoom.
struct TypedSyllableArea {
    POINT place{0, 0};
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t averageWidth = 0;
};
TypedSyllableArea TypingArea;
// The staff whose syllables were committed without settling their lyric
// shapes (typing on to the next note); 0 for none.
int16_t ShapesPendingStaff = 0;

// A click on the typed syllable: over its characters at the font's average
// width either side of its centre, from a little below the baseline up to the
// ascent.
bool OnTypedSyllable(POINT page)
{
    const TypedSyllableArea& area = TypingArea;
    if (!TypingBlock || area.ascent <= 0)
        return false;
    const int32_t characters = std::max<int32_t>(1, int32_t(TypingBlock->GetTextString().size()));
    const int32_t half = (characters * std::max<int32_t>(1, area.averageWidth) + 1) / 2;
    const int32_t below = std::max<int32_t>(area.descent, area.ascent / 4);
    return page.x >= area.place.x - half && page.x <= area.place.x + half && page.y >= area.place.y - below &&
           page.y <= area.place.y + area.ascent;
}

bool ScrollToLyricMeasure(int16_t staff, int16_t measure)
{
    return ScrollToMeasure(staff, measure, 0, nullptr, true, false, -1) >= 0;
}

LyricViewScroller ViewScroller = &ScrollToLyricMeasure;

// The syllable of the current lyric that the entry carries; 0 when none.
int16_t SyllableOnEntry(int32_t entry)
{
    const uint16_t tag = GetCurrentLyricKind();
    const int16_t number = GetCurrentLyricNumber();
    const int16_t count = CountLyricAssigns(tag, entry);
    for (int16_t n = 0; n < count; ++n) {
        LyricAssign assign;
        if (LoadLyricAssign(&assign, tag, entry, n, nullptr) && assign.TextNumber() == number)
            return assign.syll;
    }
    return 0;
}

bool EntryHasSyllable(int32_t entry, int16_t syllable)
{
    const uint16_t tag = GetCurrentLyricKind();
    const int16_t number = GetCurrentLyricNumber();
    const int16_t count = CountLyricAssigns(tag, entry);
    for (int16_t n = 0; n < count; ++n) {
        LyricAssign assign;
        if (LoadLyricAssign(&assign, tag, entry, n, nullptr) && assign.TextNumber() == number &&
            assign.syll == syllable)
            return true;
    }
    return false;
}

// Where the editor goes: centred under the entry as the page shows it, on
// the baseline its syllable is drawn on (the entry's reference line and the
// current lyric's baseline, as the page draws lyrics); the cell's left edge
// a little below the staff when the entry is not drawn.
POINT LyricTypingPlace(int32_t entry)
{
    POINT place{0, 0};
    IMTRACKER cell;
    const ENTREPORT* report = FindTrackerOfEntry(GetLyricStaff(), GetLyricMeasure(), entry, &cell);
    if (report) {
        // The report's rectangle is in sixty-fourths of page units as the
        // view drew them, at its zoom; the baseline is the layout's. The
        // syllable is centred on the noteheads, not on the entry with its
        // stem and flag: the noteheads' own bounds give the centre.
        const ERECT drawn = report->Report_Object::GetRect();
        place.x = (drawn.left + drawn.right) / 128;
        const float zoom = ScaleAtViewZoom(100.0f);
        if (zoom > 0.0f && zoom != 100.0f)
            place.x = int32_t(std::lround(double(place.x) * 100.0 / double(zoom)));
        place.y = GetLyricBaselineY(report->refLineOffset, GetCurrentLyricKind(), GetCurrentLyricNumber(), cell.system,
                                    cell.staff, GetLyricBaselineOffset());
    } else if (FindStaffTracker(GetLyricStaff(), GetLyricMeasure(), &cell) >= 0) {
        place.x = cell.left;
        place.y = cell.bottomLineY - kDefaultLyricDrop + GetLyricBaselineOffset();
    }
    return place;
}

void ClearTypingTemplate()
{
    SetLyricTypingTemplate(nullptr);
}

void SetTypingTemplate()
{
    LyricAssign assign;
    assign.rawTextNum = GetCurrentLyricNumber();
    assign.syll = GetCurrentSyllable();
    SetLyricTypingTemplate(&assign);
}

// The stored entry of the cell's staff and layer that holds the entry: the
// measure, walking from `measure` in the direction; 0 when none.
int16_t FindLyricMeasureOfEntry(int16_t staff, int16_t measure, int32_t entry, int32_t direction)
{
    if (direction == 0)
        return 0;
    const int32_t step = direction > 0 ? 1 : -1;
    for (int32_t m = measure; m >= 1; m += step) {
        MSPEC spec;
        if (!spec.Load(int16_t(m)))
            return 0;
        TGRAF frame;
        if (frame.LoadLayerFrame(uint16_t(staff), uint16_t(m), GetCurrentLayer(), true, nullptr, false, false,
                                 nullptr) != 0 &&
            frame.FindEntryByNumber(entry) != nullptr)
            return int16_t(m);
    }
    return 0;
}

// The first (or last) stored entry of the staff's current layer in the
// score; 0 when the staff has none.
int32_t EdgeEntryOfStaff(int16_t staff, bool first)
{
    const int16_t count = GetMeasureCount();
    for (int16_t i = 0; i < count; ++i) {
        const int16_t m = first ? int16_t(i + 1) : int16_t(count - i);
        TGRAF frame;
        if (frame.LoadLayerFrame(uint16_t(staff), uint16_t(m), GetCurrentLayer(), true, nullptr, false, false,
                                 nullptr) == 0 ||
            frame.GetEntryCount() == 0)
            continue;
        return frame.GetEntry(first ? 0 : frame.GetEntryCount() - 1)->entryNumber;
    }
    return 0;
}

// The entry the move goes to and the direction its measure is searched in.
int32_t FindLyricTargetEntry(int32_t entry, int32_t direction, int32_t* searchDirection)
{
    *searchDirection = direction;
    ENTRYREC record;
    if (direction == 1 || direction == -1) {
        if (!LoadEntry(entry, &record))
            return 0;
        return direction > 0 ? record.nextEntry : record.prevEntry;
    }
    if (direction != 2 && direction != -2)
        return 0;
    const int32_t count = CountRawTextSyllables(LyricTextTag(GetCurrentLyricKind()), uint16_t(GetCurrentLyricNumber()));
    if (count <= 0)
        return 0;
    const int16_t wanted = direction > 0 ? int16_t(count) : int16_t(1);
    auto walk = [&](int32_t from, bool includeFrom) -> int32_t {
        int32_t at = from;
        bool first = true;
        while (at != 0) {
            if (!LoadEntry(at, &record))
                return 0;
            if ((!first || includeFrom) && (record.flags & kEntryHasLyrics) != 0 && EntryHasSyllable(at, wanted))
                return at;
            first = false;
            at = direction > 0 ? record.nextEntry : record.prevEntry;
        }
        return 0;
    };
    if (const int32_t found = walk(entry, false))
        return found;
    // Round again from the other end of the staff; its measure is then
    // searched from that end.
    const int32_t edge = EdgeEntryOfStaff(GetLyricStaff(), direction > 0);
    *searchDirection = -direction;
    return edge != 0 ? walk(edge, true) : 0;
}

}  // namespace

void SetLyricViewScroller(LyricViewScroller scroller)
{
    ViewScroller = scroller ? scroller : &ScrollToLyricMeasure;
}

bool IsLyricTypingActive()
{
    return TypingBlock != nullptr;
}

bool BeginLyricTyping(int32_t entry)
{
    if (TypingBlock)
        EndLyricTyping(0, true, nullptr);
    const uint16_t tag = GetCurrentLyricKind();
    const int16_t number = GetCurrentLyricNumber();
    std::string text;
    LockedLyricText locked;
    if (LockRawText(&locked, tag, uint16_t(number), GetCurrentSyllable()))
        text = locked.Syllable().substr(0, size_t(kLyricTypingMaxBytes));
    const POINT place = LyricTypingPlace(entry);
    // The field is laid out, drawn and given its caret at its staff's scale
    // in the view, so that it stands under the note at any zoom.
    IMTRACKER cell;
    const float fieldScale = FindStaffTracker(GetLyricStaff(), GetLyricMeasure(), &cell) >= 0 &&
                                     std::lround(cell.staffScale) != 0
                                 ? ScaleAtViewZoom(cell.systemScale * cell.staffScale / 100.0f)
                                 : GlobalGState.GetScale();
    StGStateScales kept(fieldScale, false);
    TypingBlock = std::make_unique<EDIT_TEXT_BLOCK_SESSION>();
    // The field's frame hangs from its top; the syllable stands on the
    // lyric baseline, so the top is the font's ascent higher.
    const int16_t fontEntry = int16_t(GetLyricFontIndex());
    int16_t font = 0;
    int16_t size = 0;
    uint16_t effects = 0;
    GetDefaultFontSpec(fontEntry, &font, &size, &effects);
    TEXTMETRICA metrics{};
    if (!QueryRealisedFontMetrics(font, size, &metrics))
        metrics = TEXTMETRICA{};
    TypingArea = TypedSyllableArea{place, GlobalGState.DevToVvpuY(metrics.tmAscent),
                                   GlobalGState.DevToVvpuY(metrics.tmDescent),
                                   GlobalGState.DevToVvpuX(metrics.tmAveCharWidth)};
    const int32_t top = place.y + TypingArea.ascent;
    TypingBlock->SetUpOneLine(text.c_str(), place.x, top, fontEntry, kAnchorCentreX);
    // The block lays its first line out below its frame's top by its own
    // line metrics (leading and inset included): the field is moved so that
    // the letters typed stand on the lyric baseline, where the syllable is
    // drawn once entered.
    const int32_t baseline = TypingBlock->GetFirstBaseline();
    if (baseline != place.y)
        TypingBlock->MoveTo(TextBlockPoint{place.x, top + place.y - baseline});
    SetLyricEntry(entry);
    SetTypingTemplate();
    TypingBlock->SelectAll();
    TypingBlock->Draw();
    // The field takes keys only while it is edited in the music view.
    TypingBlock->ShowCaret(GetMusicWindowItem(kMusicViewItem));
    return true;
}

bool EndLyricTyping(uint16_t terminator, bool commit, bool* textChanged)
{
    if (textChanged)
        *textChanged = false;
    if (!TypingBlock)
        return false;
    bool alreadyAssigned = false;
    TypingBlock->HideCaret();
    if (commit) {
        std::string typed = TypingBlock->GetTextString().substr(0, size_t(kLyricTypingMaxBytes));
        if (terminator == '-')
            typed += '-';
        else if (terminator == '_' && IsUnderscoreBreak('_', true))
            typed += '_';
        CommitSyllable(typed.c_str(), &alreadyAssigned, GetLyricEntry(), terminator, textChanged);
    }
    TypingBlock.reset();
    ClearTypingTemplate();
    return alreadyAssigned;
}

void FinishLyricTyping()
{
    EndLyricTyping(0, true, nullptr);
}

bool LyricTypingKeyDown(const TM_KEYDOWN_DATA& key)
{
    if (!TypingBlock)
        return false;
    if (key.control && (key.keyCode == (kVirtualKeyCodeBit | kMinusKey) || key.keyCode == (kVirtualKeyCodeBit | kPlusKey)))
        return false;
    return TypingBlock->TakeKey(key);
}

bool LyricTypingMouse(POINT page, int32_t clicks)
{
    if (!TypingBlock || !(OnTypedSyllable(page) || TypingBlock->HitText(page)))
        return false;
    TypingBlock->TakeClick(page, clicks >= 2 ? 2 : 1);
    return true;
}

bool LyricTypingCut()
{
    return TypingBlock && TypingBlock->Cut();
}

bool LyricTypingPaste()
{
    return TypingBlock && TypingBlock->Paste();
}

bool LyricTypingSelectAll()
{
    if (!TypingBlock)
        return false;
    TypingBlock->SelectAll();
    return true;
}

bool LyricTypingHasSelection()
{
    return TypingBlock && TypingBlock->HasSelection();
}

int32_t GetLyricTypingSelStart()
{
    if (!TypingBlock)
        return 0;
    return std::min(TypingBlock->GetSelectionStart(), TypingBlock->GetSelectionEnd());
}

int32_t GetLyricTypingSelEnd()
{
    if (!TypingBlock)
        return 0;
    return std::max(TypingBlock->GetSelectionStart(), TypingBlock->GetSelectionEnd());
}

int32_t GetLyricTypingLength()
{
    return TypingBlock ? int32_t(TypingBlock->GetTextString().size()) : 0;
}

bool LyricTypingCanPaste()
{
    return false;
}

bool LyricTypingCanUndo()
{
    return false;
}

std::string GetLyricTypingText()
{
    return TypingBlock ? TypingBlock->GetTextString() : std::string();
}

EDIT_TEXT_BLOCK_SESSION* GetLyricTypingBlock()
{
    return TypingBlock.get();
}

bool CommitSyllable(const char* typed, bool* alreadyAssigned, int32_t entry, uint16_t terminator, bool* textChanged)
{
    if (alreadyAssigned)
        *alreadyAssigned = false;
    if (textChanged)
        *textChanged = false;
    const int32_t typedLength = int32_t(std::strlen(typed));
    int32_t length = 0;
    int32_t offset = 0;
    int32_t size = 0;
    TEXTSTYLE style;
    std::unique_ptr<char[]> buffer(PrepareLyricEditText(&length, &offset, &size, &style, typedLength, -1, -1, -1));
    if (!buffer)
        return false;
    std::string syllable(typed);
    syllable.push_back('\0');
    if (typedLength > 0)
        TrimTypedSyllable(syllable.data(), nullptr, style, false);
    const char* trimmed = syllable.c_str();
    const bool changed = ReplaceSyllable(buffer.get(), size, offset, trimmed, style, terminator);
    if (textChanged)
        *textChanged = changed;

    const uint16_t tag = GetCurrentLyricKind();
    const int16_t number = GetCurrentLyricNumber();
    const int16_t current = GetCurrentSyllable();
    if (*trimmed != '\0') {
        const bool assigned = AdjustSyllableAssignments(tag, number, current, SyllableAdjust::kFind, false);
        if (alreadyAssigned)
            *alreadyAssigned = assigned;
        // Typed again over the syllable it carries, the entry keeps its one
        // assignment rather than showing the syllable twice.
        if (!EntryHasSyllable(entry, current)) {
            LyricAssign assign;
            assign.rawTextNum = int16_t(number & kLyricTextNumberMask);
            assign.syll = current;
            SaveLyricAssign(assign, tag, entry, kLyricAssignAppend, false);
        }
        ENTRYREC record;
        if (LoadEntry(entry, &record)) {
            record.flags |= kEntryHasLyrics;
            SaveEntry(&record);
        }
        return false;
    }
    AdjustSyllableAssignments(tag, number, current, SyllableAdjust::kDelete, false);
    AdjustSyllableAssignments(tag, number, int16_t(current + 1), SyllableAdjust::kRenumberDown, false);
    DeleteWordExtensionStartingAt(entry, number);
    return true;
}

bool CommitLyricTyping(uint16_t terminator, bool updateShapes, bool stopAtPlainStart, bool respace)
{
    if (!TypingBlock)
        return false;
    StartUndoEdit(kLyricTypingUndoId, 0, 0, nullptr, 0, nullptr);
    bool textChanged = false;
    EndLyricTyping(terminator, true, &textChanged);
    bool redrawAsked = false;
    if (respace)
        redrawAsked = RespaceAfterLyricEdit(GetLyricMeasure(), GetLyricMeasure(), true, false);
    bool redrawn = false;
    if (!updateShapes && textChanged)
        ShapesPendingStaff = GetLyricStaff();
    if (updateShapes && ShapesPendingStaff != 0) {
        // Syllables were typed one after another without their shapes: the
        // staff's lyric shapes are settled as a whole.
        const int16_t pending = ShapesPendingStaff;
        ShapesPendingStaff = 0;
        UpdateLyricSmartShapes(true, true, uint16_t(pending), true, false);
        if (pending != GetLyricStaff())
            UpdateLyricSmartShapes(true, true, uint16_t(GetLyricStaff()), true, false);
        UpdateDocumentViews(kLyricRedrawHint);
        redrawn = true;
    } else if (updateShapes) {
        // The line from the typed syllable on, and up to it: the hyphen of
        // the syllable before ends on this one.
        redrawn = UpdateLyricShapesFromEntry(GetLyricStaff(), GetLyricMeasure(), GetLyricEntry(), GetCurrentLyricKind(),
                                             GetCurrentLyricNumber(), stopAtPlainStart, true);
        redrawn = UpdateLyricShapesToEntry(GetLyricStaff(), GetLyricMeasure(), GetLyricEntry(), GetCurrentLyricKind(),
                                           GetCurrentLyricNumber()) ||
                  redrawn;
    }
    EndUndoEdit(0, 0);
    if (redrawAsked && !redrawn) {
        UpdateDocumentViews(kLyricRedrawHint);
        redrawn = true;
    }
    if (textChanged) {
        ReloadLyricWindowText();
        TrackLyricTextChange(true);
    }
    return redrawn;
}

int32_t AdvanceLyricEntry(uint16_t terminator, int32_t direction)
{
    const bool typing = IsLyricTypingActive();
    const int16_t typedSyllable = GetCurrentSyllable();
    const bool redrawn = CommitLyricTyping(terminator, direction < 0, true, true);
    // The syllable entered stood in the field's own drawing: its measure is
    // drawn again so that the view shows it as the page draws it before the
    // field opens at the next note.
    if (!redrawn && typing && GetLyricMeasure() != 0)
        RedrawStaffMeasure(GetLyricMeasure());
    const int32_t from = GetLyricEntry();
    if (MoveToLyricEntry(from, direction)) {
        // The syllable typed next: the one the entry carries, else the one
        // after (or before) the syllable just typed.
        const int16_t carried = SyllableOnEntry(GetLyricEntry());
        if (carried != 0)
            SetCurrentSyllable(carried, true);
        else if (typing)
            SetCurrentSyllable(int16_t(direction > 0 ? typedSyllable + 1 : std::max(1, typedSyllable - 1)), true);
    }
    if (typing && GetLyricEntry() != 0)
        BeginLyricTyping(GetLyricEntry());
    return GetLyricEntry();
}

bool StopLyricTyping()
{
    if (!IsLyricTypingActive())
        return false;
    const int16_t typedSyllable = GetCurrentSyllable();
    const bool typedSome = GetLyricTypingLength() > 0;
    const bool redrawn = CommitLyricTyping(0, true, false, true);
    // The syllable stood in the field's own drawing, which is gone.
    if (!redrawn && GetLyricMeasure() != 0)
        RedrawStaffMeasure(GetLyricMeasure());
    // The lyric goes on after the syllable kept, as it would have at the
    // next note: a click on a note without a syllable types a new one
    // rather than over the one just typed.
    if (typedSome)
        SetCurrentSyllable(int16_t(typedSyllable + 1), true);
    return true;
}

int16_t GetLyricSyllableOnEntry(int32_t entry)
{
    return SyllableOnEntry(entry);
}

bool MoveToLyricEntry(int32_t entry, int32_t direction)
{
    const int16_t staff = GetLyricStaff();
    int32_t searchDirection = direction;
    const int32_t target = FindLyricTargetEntry(entry, direction, &searchDirection);
    if (target == 0)
        return false;
    const int16_t start = searchDirection == direction ? GetLyricMeasure()
                                                       : (searchDirection > 0 ? int16_t(1) : int16_t(0x7FFF));
    int16_t measure = 0;
    if (start == 0x7FFF) {
        // From the last measure down.
        measure = FindLyricMeasureOfEntry(staff, GetMeasureCount(), target, -1);
    } else {
        measure = FindLyricMeasureOfEntry(staff, std::max<int16_t>(start, 1), target, searchDirection);
    }
    if (measure == 0)
        return false;
    const int16_t keptMeasure = GetLyricMeasure();
    SetLyricMeasure(measure);
    if (!ViewScroller(staff, measure)) {
        SetLyricMeasure(keptMeasure);
        return false;
    }
    IMTRACKER cell;
    const int32_t index = FindStaffTracker(staff, measure, &cell);
    if (index >= 0)
        AttachBaselineWindow(index);
    SetLyricEntry(target);
    return true;
}

bool RespaceAfterLyricEdit(int16_t first, int16_t last, bool redrawCell, bool redrawViews)
{
    if (GetProgramOption(kOptionAutoMusicSpacing) == 0)
        return redrawViews;
    const uint16_t result = AutoRespaceMeasures(first, last, 0);
    if (result & kRespaceRelayout) {
        UpdateLayoutFromPage(1, -1);
    } else if (redrawCell && (result & kRespaceRedrawCell)) {
        IMTRACKER cell;
        if (FindStaffTracker(GetLyricStaff(), GetLyricMeasure(), &cell) >= 0)
            RedrawStaffMeasure(GetLyricMeasure());
    }
    if (result == 0)
        return false;
    if (redrawViews) {
        UpdateDocumentViews(kLyricRedrawHint);
        return false;
    }
    return true;
}
