/*
 * Places and draws the lyric syllables of one entry. DrawEntryLyricsIfShown gates DrawEntryLyrics,
 * which measures the widest syllable, settles one alignment for the entry, then walks its
 * assignments, drawing each syllable and, from its right edge, the extension line and hyphens.
 * Verse numbers are gathered on the way and drawn last, because they stand left of the leftmost
 * syllable. Positions stay measure-relative until something goes to the graphics context, where
 * the measure origin is added. Font and colour are shared graphics state, so LyricDrawState puts
 * them back when drawing ends.
 */
#include "velmar/entrydraw/entry_lyrics.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstring>
#include <optional>

#include "velmar/options/entry_attachment_options.h"
#include "velmar/records/baseline_records.h"
#include "velmar/options/lyric_options.h"
#include "velmar/records/meas_spec_flags.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/view/view_position.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/text/caret_commands.h"
#include "velmar/text/lyric_text.h"
#include "velmar/text/text_style.h"
#include "velmar/util/engine_math.h"
#include "velmar/util/platform_services.h"
#include "velmar/records/entry_flags.h"

namespace {

constexpr uint16_t kLyricEntryShown = 0x0004;
// Set on an entry, it lets the following one count as first of the system in IsFirstEntryOfSystem.
constexpr uint16_t kLyricEntryAfterBreak = 0x4000;
constexpr uint32_t kLyricStaffShown = 0x1000;
constexpr uint16_t kLyricDrawOptionShown = 0x0002;
constexpr int32_t kLyricBoundsKind = 13;
constexpr uint16_t kLyricSystemBaselineTagOffset = 81;
constexpr int32_t kLyricTextColorKind = 9;
constexpr int32_t kLyricExtensionPenStyle = 2;

#pragma pack(push, 2)
// A baseline record: a 32-bit offset, then three words (the first is the
// lyric number of a lyric baseline).
struct LyricBaselineRecord {
    int32_t offset;
    int16_t lyricNumber;
    int16_t words[2];
};
#pragma pack(pop)
// Without the 2-byte packing, the alignment of the 32-bit offset would round the size up to 12.
static_assert(sizeof(LyricBaselineRecord) == 10);

// The offset of one baseline level: incident 0, or with a lyric number the
// first incident that carries it.
bool LyricBaselineLevel(uint16_t tag, int16_t system, int16_t staff, bool byNumber, int16_t number, int32_t* out)
{
    // System 0 stands for the document and staff levels, which use the plain tag; in a system, tag
    // 1014 becomes 1014 + 81 = 1095.
    const uint16_t levelTag = system != 0 ? uint16_t(tag + kLyricSystemBaselineTagOffset) : tag;
    LyricBaselineRecord record{};
    // The first failed load ends the search, so incidents must be stored without gaps. Stopping at
    // 0x7FFF keeps the 16-bit counter from overflowing.
    for (int16_t incident = 0; incident < 0x7FFF; ++incident) {
        if (!LoadDetailRecord(levelTag, uint16_t(system), uint16_t(staff), incident, &record, nullptr))
            return false;
        if (!byNumber || record.lyricNumber == number) {
            *out = record.offset;
            return true;
        }
    }
    return false;
}

int32_t LyricBaselineSum(int32_t fallback, int16_t system, int16_t staff, uint16_t tag, bool byNumber,
                         int16_t number)
{
    if (tag == 0)
        return fallback;
    // With fallback 0, document -100, staff -12 and system 5 the sum is -107. If the document
    // record is missing, the other two are added to the fallback instead.
    int32_t total = fallback;
    int32_t offset = 0;
    if (LyricBaselineLevel(tag, 0, 0, byNumber, number, &offset))
        total = offset;
    // Staff 0 would load the document record again and count it twice.
    if (staff != 0 && LyricBaselineLevel(tag, 0, staff, byNumber, number, &offset))
        total += offset;
    if (system != 0 && LyricBaselineLevel(tag, system, staff, byNumber, number, &offset))
        total += offset;
    return total;
}

// The slot indexes VerseNumberState::numbered, so it must stay within 0 to 2; any kind that is
// neither chorus nor section shares slot 2.
int32_t LyricKindSlot(uint16_t kind)
{
    return kind == kLyricAssignChorusTag ? 0 : (kind == kLyricAssignSectionTag ? 1 : 2);
}

// Any kind that is not chorus or section draws as a verse.
bool LyricShowsNumbersFor(uint16_t kind)
{
    const bool chorusOrSection = kind == kLyricAssignChorusTag || kind == kLyricAssignSectionTag;
    return GetLyricKindOption(chorusOrSection ? kind : kLyricAssignVerseTag);
}

// Draws (or measures) plain text in a style at measure-relative x; answers
// the x after it, measure-relative.
int32_t LyricDrawText(const std::string& text, const TEXTSTYLE& style, int32_t x, int32_t y, bool measureOnly)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    // With nothing to draw x comes back unchanged, so LyricTextWidth answers 0 for empty text or
    // without a context.
    if (!context || text.empty())
        return x;
    // The font stays selected after the call, even when only measuring; DrawEntryLyrics relies on
    // its LyricDrawState to undo that.
    SetDrawFont(style.GetFontSpec());
    // The origin goes in before drawing and comes out of the result: with origin 500, x 40 is
    // drawn at 540, and an end at 571.6 is answered as 72.
    const int32_t origin = GlobalGState.measureOrigin;
    const float end = context->DrawString(text.c_str(), int32_t(text.size()), float(origin + x), float(y), measureOnly);
    return RoundHalfAwayToInt32(double(end)) - origin;
}

// Measured from x 0, the end position is the width itself, rounded to a whole number.
int32_t LyricTextWidth(const std::string& text, const TEXTSTYLE& style)
{
    return LyricDrawText(text, style, 0, 0, true);
}

// The entry's assignment search of FindNextSyllableX: an assignment of the
// kind with the text number on the same side of the baseline.
bool LyricEntryHasNext(const TENTRY& entry, uint16_t kind, int16_t textNumber, int16_t vertOffset,
                       LyricAssign* found)
{
    if (!(entry.flags & kEntryHasLyrics))
        return false;
    int16_t count = 0;
    LyricAssign assign;
    // The load has to come first in the condition, since it supplies the count that n is then
    // compared with.
    for (int16_t n = 0; LoadLyricAssign(&assign, kind, entry.entryNumber, n, &count) && n < count; ++n) {
        // The product is negative when the offsets lie on opposite sides: 12 and -5 give -60 and
        // are passed over. An offset of 0 matches either side.
        if (assign.TextNumber() == textNumber && int32_t(assign.vertOff) * vertOffset >= 0) {
            *found = assign;
            return true;
        }
    }
    return false;
}

// The widest syllable of an entry's assignments, with what the alignment
// categories ask: a first syllable, a word extension.
int32_t LyricEntryWidest(int32_t entryNumber, bool* firstSyllable, bool* hasExtension)
{
    // The two flags are only turned on here, so the caller must start them at false.
    int32_t widest = 0;
    bool any = false;
    LocatedLyricSyllable located{};
    // Text number 0 and kind 0 leave the search open, so n runs over the assignments of different
    // kinds and located.kind tells which one was met.
    for (int16_t n = 0; LocateLyricSyllable(&located, entryNumber, n, 0, 0); ++n) {
        any = true;
        LyricAssign assign;
        std::memcpy(&assign, located.assignment, sizeof(assign));
        *firstSyllable = *firstSyllable || assign.syll == 1;
        *hasExtension = *hasExtension || assign.wext != 0;
        LockedLyricText text;
        if (LockRawText(&text, located.kind, uint16_t(assign.TextNumber()), assign.syll))
            widest = std::max(widest, LyricTextWidth(text.Syllable(), text.style));
    }
    // -1 means the entry has no assignment at all, and DrawEntryLyrics then gives up. 0 means
    // there are some, but none gave a text with a width.
    return any ? widest : -1;
}

// Puts back the font and drawing colour that lyric drawing changes.
class LyricDrawState {
public:
    LyricDrawState()
        : context(GlobalGState.GetCurrentContext()), font(context ? context->fontState.font : FONTSPEC{0, 0, 0})
    {
        GetDrawColor(&colour);
    }
    // The colour goes back in any case, the font only if there was a context to read it from at
    // construction.
    ~LyricDrawState()
    {
        SetDrawColor(colour);
        if (context)
            SetDrawFont(font);
    }
    // A copy would put the same font and colour back a second time, when its own scope ends.
    LyricDrawState(const LyricDrawState&) = delete;
    LyricDrawState& operator=(const LyricDrawState&) = delete;

private:
    // Must stay declared before font: members are initialised in declaration order, and the
    // initialiser of font reads context.
    EGraphicsContext* context;
    FONTSPEC font;
    COLORREF colour = 0;
};

}  // namespace

// ---- Baselines ----

uint16_t GetLyricBaselineTag(uint16_t kind)
{
    switch (kind) {
    case kLyricAssignChorusTag:
    case kLyricAssignSectionTag:
    case kLyricAssignVerseTag:
        return GetBaselineTag(int16_t(kind), 0);
    default:
        // Tag 0 makes LyricBaselineSum answer its fallback without loading a record.
        return 0;
    }
}

// Lyric numbers are not compared here, so incident 0 counts at each level whatever number it
// carries.
int32_t GetBaselineTotal(int32_t fallback, int16_t system, int16_t staff, uint16_t baselineTag)
{
    return LyricBaselineSum(fallback, system, staff, baselineTag, false, 0);
}

int32_t GetVerseBaselineTotal(int32_t fallback, int16_t system, int16_t staff, uint16_t kind, int16_t textNumber)
{
    return LyricBaselineSum(fallback, system, staff, GetLyricBaselineTag(kind), true, textNumber);
}

void RectToHalfHeightExtent(ERECT* out, const ERECT& rect)
{
    // The division drops the remainder: a height of 15 gives 7.
    const int32_t half = (rect.bottom - rect.top) / 2;
    *out = ERECT{rect.right - rect.left, half, 0, half};
}

// ---- Alignment ----

LyricAlignment GetLyricAlignment(int32_t entryNumber, bool firstSyllable, bool firstOfSystem, bool hasExtension)
{
    LyricEntryInfo info;
    LoadLyricEntryInfo(&info, entryNumber);
    const LyricAlignTable table = LoadLyricAlignTable();
    const auto applies = [&](int32_t row) { return (table.rows[row].flags & kLyricAlignRowEnabled) != 0; };
    int32_t row = kLyricAlignDefaultRow;
    // The order is the priority: extension, first syllable, first of system. A disabled row passes
    // the choice on, so a first syllable with an extension takes the first-syllable row when the
    // extension row is off, and the default row when none applies.
    if (hasExtension && applies(kLyricAlignWithExtensionRow))
        row = kLyricAlignWithExtensionRow;
    else if (firstSyllable && applies(kLyricAlignFirstSyllableRow))
        row = kLyricAlignFirstSyllableRow;
    else if (firstOfSystem && applies(kLyricAlignFirstOfSystemRow))
        row = kLyricAlignFirstOfSystemRow;
    LyricAlignment result;
    result.alignment = info.GetAlignment();
    result.justification = info.GetJustification();
    // 0 means the entry sets no value. This has to be noted before the defaults are filled in,
    // because afterwards the two cases look alike, and DrawLyricSyllable needs the difference for
    // its movable mark.
    result.alignmentDefaulted = result.alignment == 0;
    result.justificationDefaulted = result.justification == 0;
    if (result.alignmentDefaulted)
        result.alignment = table.rows[row].alignment;
    if (result.justificationDefaulted)
        result.justification = table.rows[row].justification;
    return result;
}

// Places the block by its widest syllable first, then the syllable inside the block, so the lines
// of an entry share an edge or a centre. With centre 106, widest 40 and width 20, both centred,
// the block starts at 86 and the syllable at 96; justification 2 leaves it at 86 and 3 moves it to
// 106.
int32_t LyricSyllableLeft(int16_t alignment, int16_t justification, int32_t centre, int32_t posX, int32_t right,
                          int32_t widest, int32_t width, int32_t leading)
{
    int32_t x;
    if (alignment == 2)
        x = posX;
    else if (alignment == 3)
        x = right - widest;
    else
        x = centre - widest / 2;
    if (justification == 3)
        x += widest - width;
    else if (justification != 2)
        x += (widest - width) / 2;
    return x - leading;
}

// ---- Hyphens ----

int32_t LayOutHyphenRun(int32_t start, int32_t end, int32_t h, bool noNext, bool fromStart, int32_t maxGap,
                        int32_t* positions, int32_t capacity)
{
    // A gap limit below 1 with a zero-width hyphen would never be met.
    const int32_t limit = std::max<int32_t>(maxGap, 1);
    const int32_t gap = end - start;
    // For a single hyphen l is the space on either side of it, or the whole space after it when
    // the run begins at the start. From two hyphens on, l is the space between neighbours.
    int32_t l = fromStart ? gap - h : (gap - h) / 2;
    int32_t n = 1;
    // Adds hyphens until the space fits the limit. For start 0, end 100, h 10 and limit 30, l goes
    // from 45 to 40 with two and to 23 with three, which puts them at 11, 44 and 77. A gap
    // narrower than h makes l negative and leaves n at 1.
    while (l > limit && n < kMaxHyphensInRun) {
        ++n;
        l = (gap - h * n) / n;
    }
    // A centred run keeps half a space before its first hyphen; a run from the start puts the
    // first one right there and leaves a full l after the last.
    int32_t position = fromStart ? start : (n == 1 ? start + l : start + l / 2);
    int32_t count = 0;
    for (int32_t i = 0; i < n; ++i, position += l + h) {
        // Drops a hyphen whose middle is not right of the start. With start 50 and h 10, an end of
        // 52 puts it at 46, middle 51, and it stays; an end of 50 puts it at 45, middle 50, and it
        // goes.
        if (start < position + h / 2 && count < capacity)
            positions[count++] = position;
    }
    // When no syllable follows, the word still needs its hyphen, so one is set at the start even
    // if the gap has no room for it.
    if (count == 0 && n == 1 && noNext && capacity > 0)
        positions[count++] = start;
    return count;
}

void DrawHyphenRun(const TEXTSTYLE& style, bool noNext, int32_t start, int32_t end, int32_t h, int32_t y,
                   bool addOrigin, bool fromStart)
{
    // As large as the cap on n in LayOutHyphenRun, so capacity does not cut a run short.
    int32_t positions[kMaxHyphensInRun];
    const int32_t count = LayOutHyphenRun(start, end, h, noNext, fromStart, GetEntryAttachmentOptions().maxHyphenGap,
                                          positions, kMaxHyphensInRun);
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return;
    SetDrawFont(style.GetFontSpec());
    // Pass addOrigin as false only when start and end already contain the measure origin.
    const int32_t origin = addOrigin ? GlobalGState.measureOrigin : 0;
    for (int32_t i = 0; i < count; ++i)
        context->DrawString("-", 1, float(origin + positions[i]), float(y));
}

// ---- Verse numbers ----

int32_t FormatVerseNumber(int16_t number, char* out, int32_t size)
{
    // Without room for one character and the terminator, nothing is written to out, not even the
    // terminator.
    if (!out || size < 2)
        return 0;
    char pattern[256];
    LoadResString(kVerseNumberPatternString, pattern, int(sizeof(pattern)));
    int32_t length = int32_t(std::strlen(pattern));
    // The position counts from 1, so place 3 replaces the character at index 2, and a result of 0
    // leaves the pattern as it is. The length is handed over by pointer, which is why the text is
    // built only after this call.
    const int32_t at = FindNumberPlaceholder(pattern, &length, kCurrentFontNumber);
    std::string text(pattern, size_t(length));
    if (at > 0) {
        // The longest value, -32768, takes six characters and a terminator.
        char digits[8];
        const int32_t n = FormatShort(number, digits);
        text.replace(size_t(at - 1), 1, digits, size_t(n));
    }
    // A label that is too long is cut so that the terminator still fits.
    const int32_t written = std::min<int32_t>(int32_t(text.size()), size - 1);
    std::memcpy(out, text.data(), size_t(written));
    out[written] = '\0';
    return written;
}

void CollectVerseNumbers(STVLIST<VerseNumber>& list, VerseNumberState& state, uint16_t kind,
                         const LyricAssign& assign, int32_t y, bool showForKind, int16_t mode,
                         const FirstSyllableQuery& isFirst, int32_t lyricBaseY, int16_t system, int16_t staff)
{
    const bool forced = assign.ForcesVerseNumber();
    // A kind that does not show its numbers can still get one through an assignment that forces
    // it.
    if (!showForKind && !forced)
        return;
    const int32_t slot = LyricKindSlot(kind);
    const bool kindDone = std::find(state.doneKinds, state.doneKinds + state.doneCount, kind) !=
                          state.doneKinds + state.doneCount;
    bool first = false;
    // isFirst may load every earlier measure, so it is skipped where its answer changes nothing: a
    // forced number is added anyway, unless mode 1 has yet to number the whole kind. In any mode
    // but 0 the question is put for all texts of the kind, through -1.
    if (!forced || (mode == 1 && !kindDone))
        first = isFirst(mode != 0 ? int16_t(-1) : assign.TextNumber());
    if (mode == 1 && first) {
        // Every text of the kind is numbered here, each on its own line.
        int32_t entry = 0;
        // The search begins before the first assignment and moves entry and index on by itself, so
        // skipping one with continue cannot stall the loop. It covers the stored assignments of
        // the kind on any entry, and the first one met for a number supplies the vertOff of its
        // line.
        int16_t index = -1;
        LyricAssign other;
        while (FindLyricAssign(kind, entry, index)) {
            if (!LoadLyricAssign(&other, kind, entry, index, nullptr))
                continue;
            const int16_t number = other.TextNumber();
            // Another unforced syllable of the kind can come through here again; these bits keep
            // its numbers from being added twice. Text numbers must lie within 0 to 4095, since
            // bitset::test throws beyond its size.
            if (state.numbered[slot].test(size_t(number)))
                continue;
            state.numbered[slot].set(size_t(number));
            list.Add(VerseNumber{int16_t(kind), number,
                                 lyricBaseY + GetVerseBaselineTotal(0, system, staff, kind, number) + other.vertOff});
        }
        // The count check keeps the write inside the three places of doneKinds.
        if (!kindDone && state.doneCount < 3)
            state.doneKinds[state.doneCount++] = kind;
    } else if (forced || first) {
        // A single number takes the syllable's own y, so it sits on the same line.
        list.Add(VerseNumber{int16_t(kind), assign.TextNumber(), y});
    }
}

// ---- Entry-level questions ----

bool IsFirstEntryOfSystem(const ViewPosition& position, const LTGRAF& frame, int32_t entryIndex)
{
    if (entryIndex > 0) {
        const TENTRY* previous = frame.GetEntry(entryIndex - 1);
        if (previous && !(previous->layoutFlags & kLyricEntryAfterBreak))
            return false;
    }
    // A first measure of 0 means the position does not carry one, and the tracker's flag 0x0100
    // decides instead. With no tracker or no flag the value stays 0 and the answer is false.
    int16_t firstMeasure = position.firstMeasure;
    if (firstMeasure == 0) {
        IMTRACKER tracker;
        if (FindStaffTracker(position.staffId, position.measure, &tracker) >= 0 && (tracker.flags & 0x0100))
            firstMeasure = position.measure;
    }
    return firstMeasure != 0 && position.measure == firstMeasure;
}

bool IsFirstSyllableOfText(uint16_t kind, int16_t textNumber, int16_t staff, int16_t measure, int16_t layer,
                           int32_t entryIndex, const LTGRAF* currentFrame)
{
    // The search takes 0, not -1, as its open text number, so negative numbers are turned into 0.
    const auto hasText = [&](const TENTRY& entry) {
        LocatedLyricSyllable found{};
        return LocateLyricSyllable(&found, entry.entryNumber, 0, textNumber < 0 ? int16_t(0) : textNumber, kind);
    };
    const auto scan = [&](const LTGRAF& frame, int32_t from) {
        // Runs backwards from the given index; a missing or invalid entry ends the scan of this
        // frame, not the whole search.
        for (int32_t i = from; i >= 0; --i) {
            const TENTRY* entry = frame.GetEntry(i);
            if (!entry || !(entry->flags & kEntryValid))
                break;
            if (hasText(*entry))
                return true;
        }
        return false;
    };
    if (currentFrame && entryIndex > 0 && scan(*currentFrame, entryIndex - 1))
        return false;
    // Going back from the nearest measure settles a running text after few loads, while a true
    // answer has cost a load of every earlier measure. Measures without this layer are skipped.
    for (int32_t m = measure - 1; m >= 1; --m) {
        TGRAF frame;
        if (!frame.LoadLayerEntries(uint16_t(staff), uint16_t(m), layer))
            continue;
        if (scan(frame, frame.GetEntryCount() - 1))
            return false;
    }
    return true;
}

int32_t FindNextSyllableX(const ViewPosition& position, const LTGRAF& frame, int32_t firstIndex, int32_t /*x*/,
                          uint16_t kind, int16_t textNumber, int16_t vertOffset, int32_t pieceOffset, int32_t* outX,
                          int32_t* outEntry, LyricAssign* outAssign)
{
    LyricAssign found;
    for (int32_t i = std::max<int32_t>(firstIndex, 0); i < frame.GetEntryCount(); ++i) {
        const TENTRY* entry = frame.GetEntry(i);
        if (entry && LyricEntryHasNext(*entry, kind, textNumber, vertOffset, &found)) {
            *outX = entry->xPos;
            *outEntry = entry->entryNumber;
            *outAssign = found;
            // outX holds the bare entry position; the syllable's own offsets are only in the
            // returned value. DrawEntryLyrics aligns the syllable from outX and adds the offsets
            // itself.
            return *outX + found.horzOff + found.floatingHorzOff;
        }
    }
    IMTRACKER current;
    const int32_t currentX =
        FindStaffTracker(position.staffId, position.measure, &current) >= 0 ? current.left : 0;
    // endMeasure is not searched itself. A measure whose spec does not load ends the search, while
    // one without a tracker or this layer is merely skipped.
    for (int32_t m = position.measure + 1; m < position.endMeasure; ++m) {
        MSPEC spec;
        if (!spec.Load(m))
            break;
        IMTRACKER tracker;
        if (FindStaffTracker(position.staffId, int16_t(m), &tracker) < 0)
            continue;
        TGRAF next;
        if (!next.LoadLayerEntries(uint16_t(position.staffId), uint16_t(m), position.layer))
            continue;
        const int32_t width = tracker.width;
        // A freshly loaded frame has to be spread over the measure's width before its x positions
        // can be used.
        if (width != 0) {
            TIMESIG timeSig;
            spec.GetTimeSig(&timeSig);
            next.PositionEntries(width, width, timeSig, (spec.record.auxflag & kAuxflagActualDuration) != 0,
                                 int16_t(spec.record.auxflag & kAuxflagModeMask), int16_t(m), 0x7FFFFFFF, 0x7FFFFFFF, true);
        }
        for (int32_t i = 0; i < next.GetEntryCount(); ++i) {
            const TENTRY* entry = next.GetEntry(i);
            // The entry's x is relative to its own measure, so the distance between the two
            // measures is added: x 30 with lefts 900 and 600 and piece offset 0 gives 330.
            if (entry && LyricEntryHasNext(*entry, kind, textNumber, vertOffset, &found)) {
                *outX = entry->xPos + tracker.left - pieceOffset - currentX;
                *outEntry = entry->entryNumber;
                *outAssign = found;
                return *outX + found.horzOff + found.floatingHorzOff;
            }
        }
    }
    // When nothing is found, the out parameters keep what the caller put there.
    return 0;
}

// ---- Drawing ----

int32_t DrawLyricSyllable(const LockedLyricText& text, uint16_t kind, int32_t x, int32_t y, int16_t textNumber,
                          int16_t justification, bool justificationDefaulted, int16_t /*alignment*/,
                          bool alignmentDefaulted, int16_t /*ordinal*/, int16_t assignIndex, int32_t entryNumber,
                          int16_t staff, int16_t measure, STVLIST<ERECT>* rects,
                          STVLIST<LYRICBOUNDRECT>* bounds, ENTREPORT* report, Report_Object* displayObject)
{
    // The marker has to stay open until the end of the function, since the report takes its object
    // id. The optional allows either constructor to be chosen while keeping that one scope.
    std::optional<StObjectMarker> marker;
    if (displayObject)
        marker.emplace(kObjectMarkerLyric, displayObject);
    else
        marker.emplace(kObjectMarkerLyric, 0u);
    DrawBounds frame;
    // What is drawn from here to EndDrawBounds makes up the syllable's rectangle, so hyphens and
    // extension lines must stay outside.
    frame.Begin(kLyricBoundsKind);
    const int32_t right = LyricDrawText(text.Syllable(), text.style, x, y, false);
    EndDrawBounds(frame, true);
    const ERECT rect = frame.GetRect();
    if (bounds) {
        LYRICBOUNDRECT bound;
        bound.kind = int16_t(kind);
        // Spacing finds the assignment again by its first incidence within
        // its kind to shift it; a running number over all kinds would name
        // another kind's assignment.
        bound.number = int16_t(assignIndex * 2);
        bound.rect = rect;
        // An entry that sets its own alignment or justification gets syllables marked as not
        // movable.
        bound.movable = alignmentDefaulted && justificationDefaulted ? 1 : 0;
        bounds->Add(bound);
    }
    if (rects)
        rects->Add(rect);
    // Lyric smart shapes find the syllable's ends through its report.
    Lyric_Object lyric;
    lyric.staff = staff;
    lyric.measure = measure;
    lyric.entry = entryNumber;
    lyric.lyricNumber = textNumber;
    lyric.lyricTag = kind;
    // Where the syllable lies, for its attachment line and its redraw.
    lyric.scales.CaptureCurrent();
    // These two values are in 1/64 VVPU like the rectangle, so for an empty one x 40 becomes 2560.
    // syllableRight and baselineY stay in whole-VVPU scale.
    lyric.syllableLeft = rect.IsEmpty() ? x * 64 : rect.left;
    lyric.syllableBaseline = y * 64;
    lyric.syllableRight = float(right);
    lyric.baselineY = float(y);
    lyric.justification = justification;
    lyric.drawnX[0] = float(x);
    lyric.drawnX[1] = float(right);
    lyric.drawnY = float(y);
    lyric.SetBoundsFromFixedRect(rect);
    lyric.displayObjectId = marker->GetObjectId();
    StoreLyricReport(lyric);
    if (report) {
        // The entry's report keeps its syllables in drawing order.
        lyric.firstOrdinal = lyric.secondOrdinal = int16_t(report->noteTable.lyrics.size());
        // The ordinals come from the list's size before this call, so the first syllable of an
        // empty list gets 0.
        report->noteTable.AddOrUpdateAttached(lyric);
    }
    return right;
}

void DrawEntryLyrics(const LTGRAF& frame, const ViewPosition& position, const TENTRY& entry, int32_t entryIndex,
                     int32_t /*entryX*/, bool trailingSpace, STVLIST<ERECT>* rects, STVLIST<LYRICBOUNDRECT>* bounds,
                     ENTREPORT* report)
{
    if (!(entry.flags & kEntryHasLyrics))
        return;
    LyricDrawState kept;
    const EntryAttachmentOptions& options = GetEntryAttachmentOptions();
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    // The symbol width serves as the notehead's: xPos 100 and w 13 give centre 106 and right edge
    // 113. Without a context w is 0 and all three fall together.
    const int32_t w = context ? RoundHalfAwayToInt32(double(context->GetCachedSymbolWidth())) : 0;
    const int32_t centre = entry.xPos + w / 2;
    const int32_t right = entry.xPos + w;

    // Entry-level layout data: one block width for every line.
    const bool firstOfSystem = IsFirstEntryOfSystem(position, frame, entryIndex);
    bool firstSyllable = false;
    bool hasExtension = false;
    // Must run before GetLyricAlignment, which needs both flags. One first syllable or extension
    // among the assignments decides the category for every line of the entry.
    const int32_t widest = LyricEntryWidest(entry.entryNumber, &firstSyllable, &hasExtension);
    if (widest < 0)
        return;
    LocatedLyricSyllable located{};
    const LyricAlignment align = GetLyricAlignment(entry.entryNumber, firstSyllable, firstOfSystem, hasExtension);

    STVLIST<VerseNumber> numbers;
    VerseNumberState state;
    float leftmost = FLT_MAX;
    for (int16_t n = 0; LocateLyricSyllable(&located, entry.entryNumber, n, 0, 0); ++n) {
        LyricAssign assign;
        std::memcpy(&assign, located.assignment, sizeof(assign));
        const uint16_t kind = located.kind;
        SetElementColor(kLyricTextColorKind, false, 0);
        LockedLyricText text;
        if (!LockRawText(&text, kind, uint16_t(assign.TextNumber()), assign.syll))
            continue;
        // For example, a lyric base of -60, a line baseline of -20 and a vertOff of 3 put the
        // syllable at -77.
        const int32_t y = entry.lyricBaseY +
                          GetVerseBaselineTotal(0, position.systemId, position.staffId, kind, assign.TextNumber()) +
                          assign.vertOff;
        const int32_t width = LyricTextWidth(text.Syllable(), text.style);
        // The horizontal offsets are added after the block is placed, so they move this syllable
        // and leave the other lines where they are.
        const int32_t x = LyricSyllableLeft(align.alignment, align.justification, centre, entry.xPos, right, widest,
                                            width, 0) +
                          assign.horzOff + assign.floatingHorzOff;
        const int32_t syllableRight =
            DrawLyricSyllable(text, kind, x, y, assign.TextNumber(), align.justification,
                              align.justificationDefaulted, align.alignment, align.alignmentDefaulted, n,
                              int16_t(located.index), entry.entryNumber, position.staffId, position.measure, rects,
                              bounds, report, nullptr);
        // Has to precede CollectVerseNumbers: a number can then only be in the list once leftmost
        // holds a real x, and FLT_MAX never reaches the int32_t conversion below.
        leftmost = std::min(leftmost, float(x));

        CollectVerseNumbers(
            numbers, state, kind, assign, y, LyricShowsNumbersFor(kind), options.verseNumberMode,
            [&](int16_t textNumber) {
                return IsFirstSyllableOfText(kind, textNumber, position.staffId, position.measure, position.layer,
                                             entryIndex, &frame);
            },
            entry.lyricBaseY, position.systemId, position.staffId);

        if (!options.smartWordExtensions && assign.wext != 0 && context) {
            // Line does not go through LyricDrawText, so the measure origin is added by hand.
            const float startX = float(GlobalGState.measureOrigin + syllableRight + options.wordExtAdjustX);
            const float lineY = float(y + options.wordExtAdjustY);
            // The scale is a percentage: an extension of 200 at 50 percent is drawn 100 long.
            const float length = float(assign.wext) * GlobalGState.GetHorizontalScale() / 100.0f;
            context->SetPen(kLyricExtensionPenStyle, float(options.wordExtLineWidth) / 64.0f, 0.0f, 0.0f, 0);
            // The line is kept out of the merged bounds. Suspend and resume must stay paired, so
            // nothing may leave the loop between them.
            SuspendBoundsMerge();
            context->Line(startX, lineY, startX + length, lineY);
            ResumeBoundsMerge();
        }

        if (IsHyphenNext(text.After())) {
            if (!options.smartHyphens) {
                const int32_t h = LyricTextWidth("-", text.style);
                // This end stands when trailingSpace is set: the gap is exactly one hyphen wide, l
                // comes out as 0, and a hyphen of width 12 lands directly against the syllable.
                int32_t end = syllableRight + h;
                bool noNext = false;
                if (!trailingSpace) {
                    int32_t foundX = 0;
                    int32_t foundEntry = 0;
                    LyricAssign next;
                    const int32_t pieceOffset = 0;
                    if (FindNextSyllableX(position, frame, entryIndex + 1, syllableRight, kind, assign.TextNumber(),
                                          assign.vertOff, pieceOffset, &foundX, &foundEntry, &next) != 0) {
                        bool nextFirst = false;
                        bool nextExtension = false;
                        const int32_t nextWidest = LyricEntryWidest(foundEntry, &nextFirst, &nextExtension);
                        // The next syllable was looked for in the same system, behind this one, so
                        // it is not the first of the system.
                        const LyricAlignment nextAlign =
                            GetLyricAlignment(foundEntry, nextFirst, false, nextExtension);
                        const int32_t nextWidth = LyricTextWidth(NextSyllableOf(text.After()), text.style);
                        // The gap ends at the left edge of the next syllable, worked out by the
                        // same block rule that places it when it is drawn. The block width is held
                        // at 0 or more because LyricEntryWidest can answer -1.
                        end = LyricSyllableLeft(nextAlign.alignment, nextAlign.justification, foundX + w / 2,
                                                foundX, foundX + w, std::max(nextWidest, 0), nextWidth, 0) +
                              next.horzOff + next.floatingHorzOff;
                    } else {
                        IMTRACKER tracker;
                        const int32_t systemRight =
                            FindStaffTracker(position.staffId, position.measure, &tracker) >= 0
                                ? tracker.left + tracker.width
                                : GlobalGState.measureOrigin;
                        // Back to measure-relative: left 600, width 300 and origin 600 give 300.
                        // Without a tracker the end is 0; for a syllable ending at 50 the gap is
                        // then negative, and noNext still gets one hyphen at its right edge.
                        end = systemRight - GlobalGState.measureOrigin;
                        noNext = true;
                    }
                }
                DrawHyphenRun(text.style, noNext, syllableRight, end, h, y, true, false);
            }
        } else if (trailingSpace) {
            // The syllable's rectangle is already closed, so this space does not widen it.
            LyricDrawText(" ", text.style, syllableRight, y, false);
        }
    }

    // Waits for the whole loop, because a later line may reach further left than the first.
    for (int32_t i = 0; i < numbers.GetCount(); ++i) {
        const VerseNumber& number = numbers[i];
        FONTSPEC font{0, 0, 0};
        // The label uses the default font of its lyric kind, not the style of the syllable beside
        // it.
        font.SetFromDefault(LyricFontKind(uint16_t(number.kind)));
        char label[64];
        const int32_t length = FormatVerseNumber(number.textNumber, label, int32_t(sizeof(label)));
        const TEXTSTYLE style(font, kDefaultTextColor);
        const std::string textOf(label, size_t(length));
        const int32_t labelWidth = LyricTextWidth(textOf, style);
        // Labels end at the leftmost syllable edge, whichever line they belong to: leftmost 86 and
        // a label 14 wide start at 72.
        LyricDrawText(textOf, style, int32_t(leftmost) - labelWidth, number.y, false);
    }
}

void DrawEntryLyricsIfShown(const LTGRAF& frame, const ViewPosition& position, const TENTRY& entry,
                            int32_t entryIndex, bool trailingSpace, STVLIST<ERECT>* rects,
                            STVLIST<LYRICBOUNDRECT>* bounds, ENTREPORT* report)
{
    // Tested before any font or colour is touched, so hidden lyrics leave the graphics state
    // alone.
    if (!(GetDrawFlags() & kLyricDrawOptionShown) || !(entry.layoutFlags & kLyricEntryShown) ||
        !(entry.staffFlags & kLyricStaffShown))
        return;
    LyricDrawState kept;
    DrawEntryLyrics(frame, position, entry, entryIndex, entry.xPos, trailingSpace, rects, bounds, report);
}
