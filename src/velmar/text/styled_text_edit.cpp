// Editing and querying a filled styled stream in place: ranges replaced by
// new caret text, streams spliced in, inserts placed, page-insert arguments
// read and changed, common styles found, styles applied, fonts replaced,
// sizes scaled, and the runs of a range walked piece by piece. The category
// fonts are applied with the marking categories, the encodings converted with
// the data checks.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "velmar/graphics/draw_color.h"
#include "velmar/text/caret_commands.h"
#include "velmar/text/styled_text_stream.h"
#include "velmar/records/font_table.h"

namespace {

// Rounds halves away from zero in both directions: 11 scaled by 1/2 is 5.5 and gives 6, -11 gives
// -6. The division needs a denominator other than 0, which ScaleSizes checks before calling.
int16_t EditRoundedScale(int16_t size, int16_t numerator, int16_t denominator)
{
    const double value = double(size) * double(numerator) / double(denominator);
    return int16_t(value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5));
}

// Whether an element matches a font part under a mask (the font-kind test
// is the caller's).
bool EditFontSpecMatches(const TEXTSTYLE& style, const FONTSPEC& match, const FONTSPEC& mask)
{
    // Font id and size in the mask are only switches: 0 skips the test, anything else asks for
    // equality. The effects are a true bit mask: with mask 3, effects 5 match effects 1, since
    // both leave 1. A mask of zeros therefore accepts every style.
    if (mask.fontId != 0 && style.font != match.fontId)
        return false;
    if (mask.size != 0 && style.size != match.size)
        return false;
    return (style.efx & mask.effects) == (match.effects & mask.effects);
}

}  // namespace

// The new text is built in a stream of its own and only then spliced in, so this stream changes in
// one place, Splice. The result counts the units inserted, not the bytes of `text`;
// InsertInsertCommand adds it to the start to find the position behind the insertion.
int32_t STYLED_TEXT_STREAM::ReplaceRange(int32_t start, int32_t end, const TEXTSTYLE_LISTELEM* element,
                                         const char* text, bool parse)
{
    TEXTSTYLE_LISTELEM working;
    if (element) {
        // Without an element from the caller, the new text takes the style in effect at `start`,
        // and in a stream with no run there, the default style as a plain element.
        working = *element;
    } else if (!GetStyleElemAt(start, &working)) {
        working = TEXTSTYLE_LISTELEM{};
        working.style = defaultStyle;
        working.kind = kStyleElemPlain;
    }
    STYLED_TEXT_STREAM inserted;
    CopyValuesTo(inserted);
    inserted.SetTextCore(text, &working, parse);
    return Splice(start, end, inserted);
}

// Replaces units [a, b) with the whole source. The order matters: runs are split and removed while
// positions still refer to the old text, later runs are shifted, the units are exchanged, and only
// then do the source's runs go into the gap. Answers the units inserted.
int32_t STYLED_TEXT_STREAM::Splice(int32_t a, int32_t b, const STYLED_TEXT_STREAM& source)
{
    const int32_t n = source.GetCount();
    if (n == 0 && a == b)
        return 0;
    // Clamping b against the clamped a turns a reversed range into a plain insertion: 8 and 3
    // become 8 and 8.
    a = std::clamp(a, int32_t(0), GetCount());
    b = std::clamp(b, a, GetCount());
    // The runs of an inserted part name's own text are all nested and have
    // no envelope: there the list's nested-skipping split would copy the
    // first run in behind the others, so the run in effect is split as it is.
    bool hasEnvelope = false;
    for (int32_t i = 0; i < runs.GetCount() && !hasEnvelope; ++i)
        hasEnvelope = runs.GetItems()[i].styleRef.kind == kStyleElemEnvelope;
    STYLERUN inEffect;
    const int32_t atIndex = runs.FindRunAt(a, false, &inEffect);
    if (!hasEnvelope && atIndex >= 0 && inEffect.nested != 0) {
        // A run that already starts at a needs no split. Otherwise a copy starting at a is placed
        // behind it, with end -1, the value for a run without a stored end.
        if (inEffect.start < a) {
            inEffect.start = a;
            inEffect.end = -1;
            runs.InsertAt(atIndex + 1, 1, &inEffect);
        }
    } else {
        runs.SplitAt(a);
    }
    // The split at b comes before the removal, so that the text behind the range keeps a run with
    // its own style when the runs inside the range go.
    if (a != b) {
        runs.SplitAt(b);
        runs.RemoveRunsInRange(a, b, false, false);
    }
    // Every run from b on moves. The run list's own shift starts at the run
    // it finds by stepping back over nested runs, which inside the text of an
    // inserted part name (all of whose runs are nested) would move the runs
    // before b as well and lose them when the source is copied in.
    const int32_t delta = n - (b - a);
    // Replacing [4, 7) with 5 units gives a delta of 2, so a run at 7 moves to 9. A stored end
    // moves along with its start, but -1 is a marker and must stay as it is.
    if (delta != 0) {
        for (int32_t i = 0; i < runs.GetCount(); ++i) {
            STYLERUN& run = runs.GetItems()[i];
            if (run.start < b)
                continue;
            run.start += delta;
            if (run.end != -1)
                run.end += delta;
        }
    }
    if (b > a)
        RemoveRange(a, b - a);
    if (n > 0)
        InsertAt(a, n, source.GetItems());
    // The shift has left [a, a + n) free of moved runs, so the source's runs can take their places
    // without mixing with those of the following text.
    if (n > 0)
        CopyRunsFrom(a, source);
    // The merge reaches one run past each seam, so inserted text with the same style as its
    // neighbours does not leave needless run boundaries behind.
    runs.MergeRange(runs.FindRunAt(a, true, nullptr) - 1, runs.FindRunAt(a + n, false, nullptr));
    return n;
}

// Style ids are only valid in the list of their own stream. Each element is therefore interned in
// this stream's styles and the run inserted with the new id, its positions moved by `position`.
// Expects the units to be in place and later runs already shifted, as Splice does.
void STYLED_TEXT_STREAM::CopyRunsFrom(int32_t position, const STYLED_TEXT_STREAM& source)
{
    const int32_t first = source.runs.FindRunAt(0, true, nullptr);
    if (first < 0)
        return;
    for (int32_t i = first; i < source.runs.GetCount(); ++i) {
        const STYLERUN run = source.runs.GetItems()[i];
        const int32_t start = std::max(run.start, int32_t(0));
        const TEXTSTYLE_LISTELEM* element = source.ElementOfRun(run);
        if (!element)
            continue;
        const int16_t id = styles.Intern(*element);
        // An end of -1 is passed on unchanged; adding the position to it would turn the marker
        // into a real position.
        runs.InsertRun(start + position, run.styleRef.source, id, run.styleRef.kind, run.nested,
                       run.end == -1 ? -1 : run.end + position);
    }
}

// Puts an insert in place of [start, end) and answers the position behind it. An insert that
// expands to no text answers `start` and leaves the range as it was.
int32_t STYLED_TEXT_STREAM::InsertInsertCommand(const TEXTINSERT& insert, int32_t start, int32_t end,
                                                const TEXTSTYLE& style)
{
    TEXTSTYLE_LISTELEM element;
    element.style = style;
    // These codes are entered as a caret command and parsed, under a plain element. The others go
    // in as their expanded text, unparsed, with an element that remembers the insert so that
    // export can write the command again.
    if (IsTextInsertCode(insert.code)) {
        const char command[3] = {'^', char(CodeToLegacyCaretCode(insert.code)), 0};
        element.kind = kStyleElemPlain;
        return start + ReplaceRange(start, end, &element, command, true);
    }
    char buffer[128] = {};
    int32_t length = 0;
    // The text is either in the local buffer or in an array that is handed back and belongs to
    // this method. The array has to live until ReplaceRange has read it.
    char* allocated = ExpandInsertText(insert, buffer, int32_t(sizeof buffer), &length);
    int32_t result = start;
    if (length > 0) {
        element.kind = kStyleElemInsert;
        element.insert = insert;
        result = start + ReplaceRange(start, end, &element, allocated ? allocated : buffer, false);
    }
    delete[] allocated;
    return result;
}

bool STYLED_TEXT_STREAM::GetStyleElemAt(int32_t position, TEXTSTYLE_LISTELEM* out) const
{
    return runs.GetStyleElemAt(position, nullptr, out);
}

// Looks at the style list and not at the runs, so an insert element still in the list counts even
// when no run refers to it.
bool STYLED_TEXT_STREAM::HasInserts() const
{
    for (int32_t i = 0; i < styles.GetCount(); ++i) {
        const int32_t kind = styles.GetItems()[i].kind;
        if (kind == kStyleElemInsert || kind == kStyleElemEnvelope)
            return true;
    }
    return false;
}

namespace {

bool EditIsPageInsert(const TEXTSTYLE_LISTELEM& element)
{
    // The stored code is converted before the comparison, so the one-byte legacy code of the page
    // insert is recognised as well as the two-letter one.
    return (element.kind == kStyleElemInsert || element.kind == kStyleElemEnvelope) &&
           LegacyCaretCodeToCode(element.insert.code) == tti_page;
}

}  // namespace

// Answers -1 when the range has no page insert, the argument when all agree, and 0 when they
// differ: 2 and 2 give 2, 2 and 5 give 0. A 0 can thus also be a shared argument of 0.
int16_t STYLED_TEXT_STREAM::GetPageInsertOffset(int32_t start, int32_t end) const
{
    int16_t value = -1;
    for (int32_t i = runs.FindRunAt(start, true, nullptr); i >= 0 && i < runs.GetCount(); ++i) {
        const STYLERUN& run = runs.GetItems()[i];
        if (run.start >= end)
            break;
        const TEXTSTYLE_LISTELEM* element = ElementOfRun(run);
        if (!element || !EditIsPageInsert(*element))
            continue;
        if (value < 0) {
            value = element->insert.pageArg;
        } else if (element->insert.pageArg != value) {
            value = 0;
            break;
        }
    }
    return value;
}

// Replaces the whole insert record of the matching runs, not only one argument. The shown units
// stay as they were, so a caller whose change affects the shown text must rebuild it, as
// SetPageInsertOffset does.
bool STYLED_TEXT_STREAM::SetInsertForRuns(int32_t start, int32_t end, const TEXTINSERT& insert)
{
    bool changed = false;
    for (int32_t i = runs.FindRunAt(start, true, nullptr); i >= 0 && i < runs.GetCount(); ++i) {
        STYLERUN run = runs.GetItems()[i];
        if (run.start >= end)
            break;
        const TEXTSTYLE_LISTELEM* element = ElementOfRun(run);
        if (!element || (element->kind != kStyleElemInsert && element->kind != kStyleElemEnvelope) ||
            element->insert.code != insert.code)
            continue;
        // The element is copied before RemoveById, because the pointer refers to the list's own
        // entry. The entry is dropped only when this run is its last user; other runs with the
        // same id keep the old insert.
        TEXTSTYLE_LISTELEM copy = *element;
        if (runs.CountRunsWithId(run.styleRef.id) <= 1)
            styles.RemoveById(run.styleRef.id);
        copy.insert = insert;
        run.styleRef.id = styles.Intern(copy);
        runs.GetItems()[i] = run;
        changed = true;
    }
    return changed;
}

// After the argument is changed, the whole text is exported and parsed again. Export writes
// inserts as commands and never their shown text, so the parse starts from the new argument
// instead of the old shown units.
bool STYLED_TEXT_STREAM::SetPageInsertOffset(int32_t start, int32_t end, int16_t value)
{
    TEXTINSERT insert;
    insert.code = tti_page;
    insert.pageArg = value;
    const bool changed = SetInsertForRuns(start, end, insert);
    CHAR_LIST text;
    ExportCaretText(0, GetCount(), text, false);
    TEXTSTYLE_LISTELEM element;
    if (!GetStyleElemAt(0, &element))
        element = TEXTSTYLE_LISTELEM{};
    // The string is read up to the terminating zero that ExportCaretText appends. An export
    // without text leaves the list empty, so its items are not touched then.
    const std::string bytes = text.GetCount() > 0 ? std::string(text.GetItems()) : std::string();
    SetTextCore(bytes.c_str(), &element, true);
    return changed;
}

// The mask starts with every bit set and loses those in which a later run differs from the first,
// so what remains set is common to the range. Without any run the answer is false and `out` is
// left alone.
bool STYLED_TEXT_STREAM::GetCommonStyle(int32_t start, int32_t end, TEXTSTYLE* out, TEXT_STYLE_MASK* mask) const
{
    TEXT_STYLE_MASK own;
    if (!mask)
        mask = &own;
    mask->SetAll(true);
    TEXTSTYLE first;
    bool met = false;
    for (int32_t i = runs.FindRunAt(start, true, nullptr); i >= 0 && i < runs.GetCount(); ++i) {
        const STYLERUN& run = runs.GetItems()[i];
        if (run.start >= end)
            break;
        const TEXTSTYLE_LISTELEM* element = ElementOfRun(run);
        if (!element)
            continue;
        if (!met) {
            first = element->style;
            met = true;
        } else {
            mask->MarkDifferences(element->style, first, false);
        }
    }
    if (met && out)
        *out = first;
    return met;
}

// Compares each run with the first one, not with the one before it, and answers the start of the
// first that differs in a masked field. With runs of size 12, 12 and 14 at 0, 5 and 9 and a size
// mask the answer is 9. 0 means no change.
int32_t STYLED_TEXT_STREAM::FindStyleChange(int32_t start, int32_t end, const TEXT_STYLE_MASK& mask,
                                            TEXTSTYLE* out) const
{
    TEXTSTYLE first;
    bool met = false;
    for (int32_t i = runs.FindRunAt(start, true, nullptr); i >= 0 && i < runs.GetCount(); ++i) {
        const STYLERUN& run = runs.GetItems()[i];
        if (run.start >= end)
            break;
        const TEXTSTYLE_LISTELEM* element = ElementOfRun(run);
        if (!element)
            continue;
        if (!met) {
            first = element->style;
            met = true;
            if (out)
                *out = first;
            continue;
        }
        TEXT_STYLE_MASK differences(false);
        differences.MarkDifferences(element->style, first, true);
        if ((differences & mask).AnyInRange(0, TEXT_STYLE_MASK::kBitCount - 1, true))
            return run.start;
    }
    return 0;
}

void STYLED_TEXT_STREAM::ApplyStyle(int32_t start, int32_t end, const TEXTSTYLE& style, const TEXT_STYLE_MASK& mask,
                                    bool relative)
{
    if (start >= end)
        return;
    // Splitting at both ends confines the change to the range; otherwise a run reaching across a
    // boundary would be restyled outside it too.
    if (end < GetCount())
        runs.SplitAt(end);
    runs.SplitAt(start);
    for (int32_t i = runs.FindRunAt(start, true, nullptr); i >= 0 && i < runs.GetCount(); ++i) {
        STYLERUN run = runs.GetItems()[i];
        if (run.start >= end)
            break;
        const TEXTSTYLE_LISTELEM* element = ElementOfRun(run);
        if (!element)
            continue;
        TEXTSTYLE_LISTELEM copy = *element;
        if (runs.CountRunsWithId(run.styleRef.id) < 2)
            styles.RemoveById(run.styleRef.id);
        // The change is made on a copy and interned, since other runs may share the old element.
        // The double-byte cache is refreshed first, so that the interned element already carries
        // it.
        mask.Apply(style, &copy.style, relative);
        copy.style.UpdateDBCSCache();
        run.styleRef.id = styles.Intern(copy);
        runs.GetItems()[i] = run;
    }
    runs.MergeRangeByPos(start, end);
}

// Edits the elements of the style list in place, which reaches every run that uses them; there is
// no range. The font kind must always match, whatever the mask says.
bool STYLED_TEXT_STREAM::ReplaceFonts(const FONTSPEC& match, const FONTSPEC& matchMask, const FONTSPEC& replacement,
                                      const FONTSPEC& replacementMask, int32_t fontKind)
{
    bool any = false;
    for (int32_t i = 0; i < styles.GetCount(); ++i) {
        TEXTSTYLE& style = styles.GetItems()[i].style;
        if (!EditFontSpecMatches(style, match, matchMask) || style.fontKind != fontKind)
            continue;
        any = true;
        if (replacementMask.fontId != 0)
            style.font = replacement.fontId;
        if (replacementMask.size != 0)
            style.size = replacement.size;
        // Only the masked effect bits are exchanged: effects 5 with mask 3 and replacement 2
        // become 4 | 2 = 6.
        style.efx = uint16_t((style.efx & ~replacementMask.effects) | (replacement.effects & replacementMask.effects));
        style.UpdateDBCSCache();
    }
    // Elements that differed only in the replaced parts may now be equal, so neighbouring runs are
    // merged over the whole text.
    if (any)
        runs.MergeRangeByPos(0, GetCount());
    return any;
}

bool STYLED_TEXT_STREAM::ScaleSizes(const FONTSPEC& match, const FONTSPEC& matchMask, int16_t numerator,
                                    int16_t denominator)
{
    // -1 over -1 is no ratio but asks for missing sizes to be filled in: a size of 0 becomes 24
    // for font 0 and 12 for any other font. Only then does the result tell whether a size was
    // really set; when scaling, any matching style makes it true.
    const bool repair = numerator == -1 && denominator == -1;
    bool result = false;
    for (int32_t i = 0; i < styles.GetCount(); ++i) {
        TEXTSTYLE& style = styles.GetItems()[i].style;
        if (!EditFontSpecMatches(style, match, matchMask))
            continue;
        if (repair) {
            if (style.size == 0) {
                style.size = style.font == 0 ? 24 : 12;
                result = true;
            }
            continue;
        }
        result = true;
        if (denominator != 0)
            style.size = EditRoundedScale(style.size, numerator, denominator);
    }
    if (result)
        runs.MergeRangeByPos(0, GetCount());
    return result;
}

// Calls the callback for each run's part of the range. Answers -1 when no run is found at `start`,
// 0 when the callback stops the walk, and otherwise the end of the last piece. The loop body runs
// at least once, so an empty range still gives one empty piece.
int32_t STYLED_TEXT_STREAM::ForEachPiece(int32_t x, int32_t y, int32_t start, int32_t end, bool boxFlag,
                                         TextPieceCallback callback, TextPieceContext* context, TextPieceHost* host)
{
    int32_t i = runs.FindRunAt(start, false, nullptr);
    if (i < 0)
        return -1;
    TextPieceContext ownContext;
    if (!context)
        context = &ownContext;
    bool boxOpen = false;
    int32_t boxStart = 0;
    ERECT boxRect{0, 0, 0, 0};
    bool boxHasRect = false;
    int32_t pieceStart = start;
    int32_t pieceEnd = start;
    do {
        const STYLERUN run = runs.GetItems()[i];
        const bool hasNext = i + 1 < runs.GetCount();
        pieceEnd = hasNext ? std::min(runs.GetItems()[i + 1].start, end) : end;
        const bool boxing = host && host->BoxesInserts() && boxFlag && run.nested != 0;
        if (boxing) {
            // Consecutive nested runs share one box: the first opens it and notes where its text
            // starts, the following ones only widen it.
            if (!boxOpen) {
                boxOpen = true;
                boxStart = pieceStart;
                boxHasRect = false;
            }
            context->boxFlag = 1;
            context->insertRect = ERECT{0, 0, 0, 0};
        }
        const TEXTSTYLE_LISTELEM* element = ElementOfRun(run);
        if (element && callback && !callback(x, y, host, pieceStart, pieceEnd, *element, context))
            return 0;
        if (boxing) {
            const ERECT& r = context->insertRect;
            if (!boxHasRect) {
                boxRect = r;
                boxHasRect = true;
            } else {
                // The union takes the larger top and the smaller bottom because y grows upwards
                // here: tops 10 and 14 give 14, bottoms 0 and -2 give -2.
                boxRect.left = std::min(boxRect.left, r.left);
                boxRect.top = std::max(boxRect.top, r.top);
                boxRect.right = std::max(boxRect.right, r.right);
                boxRect.bottom = std::min(boxRect.bottom, r.bottom);
            }
            // The box is drawn once the next run is no longer nested or there is none. Flag and
            // rectangle are then reset, so that callbacks for ordinary text do not see the values
            // of the insert.
            if (!hasNext || runs.GetItems()[i + 1].nested == 0) {
                DrawColorGuard savedColour;
                SetDrawColor(COLORREF(defaultStyle.color));
                host->DrawInsertBox(boxStart, pieceEnd, boxRect);
                boxOpen = false;
                context->boxFlag = 0;
                context->insertRect = ERECT{0, 0, 0, 0};
            }
        }
        pieceStart = pieceEnd;
        if (hasNext)
            ++i;
        else
            break;
    } while (pieceStart < end);
    return pieceEnd;
}
