/*
 * Keeps a stream's units, style list and run list together through copying, clearing and
 * comparing, and answers questions about a position in the text. A position leads to a run, and
 * the run's id leads to the element in the style list. Because ids have meaning only within one
 * list, each stream's runs must be bound to its own styles. The position queries leave the stream
 * unchanged.
 */
#include "velmar/text/styled_text_stream.h"

#include <algorithm>

uint8_t SmartQuotesEnabled = 0;

bool TEXTINSERTCONTEXT::IsEqual(const TEXTINSERTCONTEXT& other) const
{
    return ivValue == other.ivValue && icValue == other.icValue && ipValue == other.ipValue &&
           carriedWord1 == other.carriedWord1 && carriedWord2 == other.carriedWord2 &&
           carriedByte == other.carriedByte && pageNumber == other.pageNumber && carriedWord3 == other.carriedWord3 &&
           rehearsalStyle == other.rehearsalStyle && rehearsalNumber == other.rehearsalNumber;
}

STYLED_TEXT_STREAM::STYLED_TEXT_STREAM(const STYLED_TEXT_STREAM& other)
    : RAW_TEXT_STREAM(other),
      insertContext(other.insertContext),
      defaultStyle(other.defaultStyle),
      timeInsertEnabled(other.timeInsertEnabled),
      styles(other.styles),
      runs(other.runs)
{
    // Binds the copied runs to the copied styles; ids looked up through the other stream's list
    // would fail once that stream changed or was destroyed.
    runs.SetStyleList(&styles);
}

STYLED_TEXT_STREAM& STYLED_TEXT_STREAM::operator=(const STYLED_TEXT_STREAM& other)
{
    if (this != &other) {
        RAW_TEXT_STREAM::operator=(other);
        styles = other.styles;
        runs = other.runs;
        runs.SetStyleList(&styles);
        insertContext = other.insertContext;
        defaultStyle = other.defaultStyle;
        timeInsertEnabled = other.timeInsertEnabled;
    }
    return *this;
}

STYLED_TEXT_STREAM::~STYLED_TEXT_STREAM()
{
    // The lists go first, then the units (the base).
    runs.SetCount(0);
    styles.SetCount(0);
}

void STYLED_TEXT_STREAM::Clear()
{
    SetCount(0);
    styles.SetCount(0);
    runs.SetCount(0);
    // Refilling through SetTextCore keeps these values; only Clear puts them back to their
    // defaults.
    insertContext = TEXTINSERTCONTEXT{};
    defaultStyle = TEXTSTYLE{};
    defaultStyle.color = kDefaultTextColor;
    timeInsertEnabled = 1;
}

bool STYLED_TEXT_STREAM::IsEqual(const STYLED_TEXT_STREAM& other) const
{
    if (GetCount() != other.GetCount() || styles.GetCount() != other.styles.GetCount() ||
        runs.GetCount() != other.runs.GetCount())
        return false;
    for (int32_t i = 0; i < GetCount(); ++i)
        if (GetItems()[i] != other.GetItems()[i])
            return false;
    // Ids and list order count as well, since runs refer to elements by id. Two streams that look
    // alike on the page can therefore compare unequal.
    for (int32_t i = 0; i < styles.GetCount(); ++i)
        if (!styles.GetItems()[i].IsEqualWithId(other.styles.GetItems()[i]))
            return false;
    for (int32_t i = 0; i < runs.GetCount(); ++i)
        if (!runs.GetItems()[i].IsEqual(other.runs.GetItems()[i]))
            return false;
    return insertContext.IsEqual(other.insertContext) && defaultStyle.IsEqual(other.defaultStyle) &&
           timeInsertEnabled == other.timeInsertEnabled;
}

const TEXTSTYLE_LISTELEM* STYLED_TEXT_STREAM::ElementOfRun(const STYLERUN& run) const
{
    return run.styleRef.source == kStyleSourceList ? styles.GetPtrById(run.styleRef.id) : nullptr;
}

TEXTSTYLE_LISTELEM* STYLED_TEXT_STREAM::ElementOfRun(const STYLERUN& run)
{
    return run.styleRef.source == kStyleSourceList ? styles.GetPtrById(run.styleRef.id) : nullptr;
}

void STYLED_TEXT_STREAM::CopyValuesTo(STYLED_TEXT_STREAM& other) const
{
    other.insertContext = insertContext;
    other.defaultStyle = defaultStyle;
    other.timeInsertEnabled = timeInsertEnabled;
}

int32_t STYLED_TEXT_STREAM::SnapOutOfInsert(int32_t position, int32_t direction, bool* movedToEnd) const
{
    const int32_t length = GetLength();
    position = std::clamp(position, int32_t(0), length);
    STYLERUN run;
    const int32_t index = runs.FindRunAt(position, true, &run);
    if (index < 0 || (run.styleRef.kind != kStyleElemInsert && run.styleRef.kind != kStyleElemEnvelope))
        return position;
    const int32_t s = run.start;
    int32_t e = length;
    if (run.styleRef.kind == kStyleElemEnvelope) {
        // An envelope carries its own end because the runs of the expanded name start inside it;
        // the next run's start would cut it short.
        e = run.end;
    } else if (index + 1 < runs.GetCount()) {
        STYLERUN next;
        runs.GetAt(index + 1, &next);
        e = next.start;
    }
    if (e - s > 1) {
        // For an insert over 4 to 10 with direction 0, position 6 goes to 4 (2 against 4) and
        // position 7 goes to 10 (3 against 3). A positive direction at 4 itself stays there, since
        // the position is not yet inside.
        const bool toEnd = direction != 0 ? (direction > 0 && position > s) : (position - s >= e - position);
        position = toEnd ? e : s;
        if (movedToEnd)
            *movedToEnd = toEnd;
    }
    return position;
}

bool STYLED_TEXT_STREAM::GetStyleAt(int32_t position, TEXTSTYLE* out) const
{
    TEXTSTYLE_LISTELEM element;
    if (!runs.GetStyleElemAt(position, nullptr, &element))
        return false;
    if (out)
        *out = element.style;
    return true;
}

bool STYLED_TEXT_STREAM::FindInsertRun(int16_t code, int32_t first, int32_t last, STYLERUN* out) const
{
    const int32_t length = GetLength();
    for (int32_t i = 0; i < runs.GetCount(); ++i) {
        STYLERUN run;
        runs.GetAt(i, &run);
        if (run.start < first)
            continue;
        // Runs are ordered by start, so the first one beyond the range ends the search.
        if (run.start > last || run.start > length)
            return false;
        if (run.styleRef.kind != kStyleElemInsert)
            continue;
        const int32_t at = styles.IndexOfId(run.styleRef.id);
        const TEXTSTYLE_LISTELEM& element = styles.ElementOrDefault(at);
        if (at < 0 || element.kind != kStyleElemInsert || element.insert.code != code)
            continue;
        if (out) {
            *out = run;
            // Insert runs are appended with an end of -1, so the end is taken from the next run's
            // start, or from the text length for the last run.
            if (out->end <= 0) {
                STYLERUN next;
                out->end = runs.GetAt(i + 1, &next) ? next.start : length;
            }
        }
        return true;
    }
    return false;
}
