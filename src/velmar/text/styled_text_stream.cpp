#include "velmar/text/styled_text_stream.h"

#include <algorithm>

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
        e = run.end;
    } else if (index + 1 < runs.GetCount()) {
        STYLERUN next;
        runs.GetAt(index + 1, &next);
        e = next.start;
    }
    if (e - s > 1) {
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
            if (out->end <= 0) {
                STYLERUN next;
                out->end = runs.GetAt(i + 1, &next) ? next.start : length;
            }
        }
        return true;
    }
    return false;
}
