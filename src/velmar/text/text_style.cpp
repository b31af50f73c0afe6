/*
 * Keeps the styles of a styled text as two linked sorted lists: runs say where a style starts, and
 * each run with a list source names by id an element holding the style and insert. Callers intern
 * an element to get an id, then insert a run carrying it. Runs are found, split, shifted and
 * merged by text position, and removing a run through RemoveRunAt also drops its element once no
 * other run shares the style. Both lists rely on binary search, so their order must survive every
 * edit. The masks at the end select which properties of one style are copied to or compared with
 * another.
 */
#include "velmar/text/text_style.h"

#include "velmar/text/caret_commands.h"

#include <algorithm>

#include "velmar/graphics/double_byte_fonts.h"

TEXTSTYLE::TEXTSTYLE(const FONTSPEC& spec, uint32_t colour)
    : font(spec.fontId), size(spec.size), efx(spec.effects), color(colour),
      dbcsCache(int16_t(IsDoubleByteFace(spec.fontId) ? 1 : 0))
{
}

bool TEXTSTYLE::IsEqual(const TEXTSTYLE& other) const
{
    // dbcsCache is left out because it is derived from font: two styles that differ just in
    // whether the test has been made must still count as equal.
    return font == other.font && size == other.size && efx == other.efx && color == other.color &&
           tracking == other.tracking && baselineShiftVVPU == other.baselineShiftVVPU &&
           superscript == other.superscript && fontKind == other.fontKind && url == other.url;
}

void TEXTSTYLE::UpdateDBCSCache()
{
    // The cached answer belongs to the font number at the time of the call. Assigning `font` does
    // not refresh it, so this has to run again after such a change.
    dbcsCache = int16_t(uint8_t(IsDoubleByteFace(font) ? 1 : 0));
}

bool TEXTINSERT::IsEqual(const TEXTINSERT& other) const
{
    if (code != other.code)
        return false;
    // Codes without an argument are equal as soon as the codes match. The others also compare the
    // one argument that belongs to their code, so leftover values in the other argument fields do
    // not matter.
    switch (code) {
    // Code 0 must compare equal, because list elements compare their inserts whatever their kind.
    // Otherwise two plain elements with code 0 could never be recognised as the same style.
    case 0:
    case tti_arranger:
    case tti_composer:
    case tti_copyright:
    case kCaretCodeCy:
    case tti_description:
    case tti_dbFlat:
    case tti_dbSharp:
    case tti_fileName:
    case tti_flat:
    case kCaretCodeIc:
    case kCaretCodeIp:
    case tti_exprRehearsalMark:
    case kCaretCodeIv:
    case tti_lyricist:
    case tti_natural:
    case kCaretCodePn:
    case tti_subTitle:
    case tti_sharp:
    case tti_title:
    case kCaretCodeTotalPages:
        return true;
    case tti_abrvStaffName:
    case tti_staffName:
        return staffArg == other.staffArg;
    case tti_date:
    case tti_fileDate:
        return dateFormat == other.dateFormat;
    case tti_page:
        return pageArg == other.pageArg;
    case kCaretCodePassCount:
        return ptArg == other.ptArg;
    case tti_time:
        return timeFormat == other.timeFormat;
    // A code not listed above is unequal even to itself, so Intern stores a new element each time
    // it is given one. A new insert code needs a case here to be shared.
    default:
        return false;
    }
}

bool TEXTSTYLE_LISTELEM::IsEqual(const TEXTSTYLE_LISTELEM& other) const
{
    return kind == other.kind && style.IsEqual(other.style) && insert.IsEqual(other.insert);
}

int32_t TEXTSTYLE_LISTELEM::GetInsertKind() const
{
    // The insert code means nothing in a plain element, so it is not looked at.
    if (kind != kStyleElemInsert && kind != kStyleElemEnvelope)
        return 0;
    const int16_t code = insert.code;
    // One-byte codes of older texts.
    switch (code) {
    case 142:
    case 143:
    case 146:
    case 148:
    case 150:
        return 1;
    case 137:
    case 138:
    case 139:
    case 140:
    case 141:
    case 144:
    case 145:
    case 149:
    case 167:
        return 0;
    default:
        break;
    }
    if (code >= 151 && code <= 163)
        return 0;
    // Inserts drawn as text and accidentals; every other insert is neither
    // measured nor drawn.
    static constexpr int16_t kDrawnAsText[] = {
        TextCaretCode('a', 'r'), TextCaretCode('a', 's'), TextCaretCode('c', 'm'), TextCaretCode('c', 'p'),
        TextCaretCode('c', 'y'), TextCaretCode('d', 'a'), TextCaretCode('d', 'c'), TextCaretCode('d', 'e'),
        TextCaretCode('f', 'i'), TextCaretCode('i', 'c'), TextCaretCode('i', 'p'), TextCaretCode('i', 'r'),
        TextCaretCode('i', 'v'), TextCaretCode('l', 's'), TextCaretCode('p', 'a'), TextCaretCode('p', 'n'),
        TextCaretCode('p', 't'), TextCaretCode('s', 'b'), TextCaretCode('s', 't'), TextCaretCode('t', 'i'),
        TextCaretCode('t', 'l'), TextCaretCode('t', 'p'),
    };
    for (const int16_t text : kDrawnAsText)
        if (code == text)
            return 0;
    if (code == tti_sharp || code == tti_flat || code == tti_natural || code == tti_dbSharp || code == tti_dbFlat)
        return 1;
    return 2;
}

// ---- TEXT_STYLE_LIST -----------------------------------------------------------

namespace {

constexpr int16_t kStyleListLastId = 0x7FFF;

int StyleListCompareId(const void* key, const void* item, void*)
{
    // Both ids are widened to int before the subtraction, so the difference cannot overflow.
    return int(*static_cast<const int16_t*>(key)) - int(static_cast<const TEXTSTYLE_LISTELEM*>(item)->id);
}

int StyleRunSearchCompare(const void* key, const void* item, void*)
{
    return CompareRunKey(*static_cast<const STYLERUN*>(key), *static_cast<const STYLERUN*>(item));
}

}  // namespace

int32_t TEXT_STYLE_LIST::IndexOfId(int16_t id) const
{
    bool found = false;
    const int32_t index = SearchSorted(StyleListCompareId, &id, nullptr, &found);
    // When nothing is found, the search gives the place where the id would be inserted, which must
    // not be mistaken for a match.
    return found ? index : -1;
}

bool TEXT_STYLE_LIST::GetById(int16_t id, TEXTSTYLE_LISTELEM* out) const
{
    return GetAt(IndexOfId(id), out);
}

TEXTSTYLE_LISTELEM* TEXT_STYLE_LIST::GetPtrById(int16_t id)
{
    // The pointer refers to the list's own item, so it must not be kept across an insertion or
    // removal. The id must not be changed through it, as the order of the list depends on it.
    const int32_t index = IndexOfId(id);
    return index >= 0 ? GetItems() + index : nullptr;
}

const TEXTSTYLE_LISTELEM* TEXT_STYLE_LIST::GetPtrById(int16_t id) const
{
    const int32_t index = IndexOfId(id);
    return index >= 0 ? GetItems() + index : nullptr;
}

void TEXT_STYLE_LIST::RemoveById(int16_t id)
{
    const int32_t index = IndexOfId(id);
    if (index >= 0)
        RemoveAt(index);
}

bool TEXT_STYLE_LIST::SetInsertById(int16_t id, const TEXTINSERT& insert)
{
    TEXTSTYLE_LISTELEM* element = GetPtrById(id);
    if (!element)
        return false;
    // The element is changed in place, so every run that names this id shows the new insert.
    element->insert = insert;
    return true;
}

bool TEXT_STYLE_LIST::FindEqual(const TEXTSTYLE_LISTELEM& element, int16_t* outId) const
{
    // Ids say nothing about content, so this is a linear scan and the equal element with the
    // lowest id wins.
    for (int32_t i = 0; i < GetCount(); ++i) {
        if (GetItems()[i].IsEqual(element)) {
            if (outId)
                *outId = GetItems()[i].id;
            return true;
        }
    }
    return false;
}

int16_t TEXT_STYLE_LIST::Intern(const TEXTSTYLE_LISTELEM& element)
{
    int16_t id = 0;
    if (FindEqual(element, &id))
        return id;
    TEXTSTYLE_LISTELEM copy = element;
    copy.id = NextFreeId();
    // An id of 0 or less means that all ids from 1 to 32767 are taken. Callers see 0, which is
    // never a valid id.
    if (copy.id <= 0)
        return 0;
    bool found = false;
    // The new id is not necessarily the highest, since a gap may have been filled, so the place is
    // searched for instead of appending.
    const int32_t at = SearchSorted(StyleListCompareId, &copy.id, nullptr, &found);
    return InsertAt(at, 1, &copy) ? copy.id : int16_t(0);
}

int16_t TEXT_STYLE_LIST::NextFreeId() const
{
    if (GetCount() == 0)
        return 1;
    // The list is sorted, so its last item has the highest id. Gaps lower down are left alone
    // until 32767 itself is in use.
    const int16_t last = GetItems()[GetCount() - 1].id;
    if (last < kStyleListLastId)
        return int16_t(last + 1);
    // Looks for the first gap: with ids 1, 2, 4 and 32767 the scan stops at the third item and
    // answers 3. With no gap, the increment past 32767 gives a negative number, which Intern
    // rejects.
    int16_t expected = 1;
    for (int32_t i = 0; i < GetCount() && GetItems()[i].id == expected; ++i)
        ++expected;
    return expected;
}

const TEXTSTYLE_LISTELEM& TEXT_STYLE_LIST::ElementOrDefault(int32_t index) const
{
    // One shared static element, so the returned reference stays valid even for an index outside
    // the list.
    static const TEXTSTYLE_LISTELEM kDefaultElement{};
    if (index < 0 || index >= GetCount())
        return kDefaultElement;
    return GetItems()[index];
}

// ---- STYLERUN ------------------------------------------------------------------

bool STYLERUN::IsEqual(const STYLERUN& other) const
{
    return start == other.start && end == other.end && nested == other.nested && HasSameStyle(other);
}

bool STYLERUN::HasSameStyle(const STYLERUN& other) const
{
    return styleRef.source == other.styleRef.source && styleRef.kind == other.styleRef.kind &&
           styleRef.id == other.styleRef.id;
}

bool STYLERUN::CanMergeWith(const STYLERUN& a, const STYLERUN& b)
{
    // Testing a's kind is enough, as HasSameStyle requires b to have the same kind. Inserts and
    // envelopes stay separate because two neighbours with the same id are still two inserts in the
    // text.
    return a.styleRef.kind != kStyleElemInsert && a.styleRef.kind != kStyleElemEnvelope && a.HasSameStyle(b) &&
           a.nested == b.nested;
}

int CompareRunKey(const STYLERUN& key, const STYLERUN& run)
{
    if (key.start != run.start)
        return key.start < run.start ? -1 : 1;
    // Equal starts: larger ends first, -1 (open) after every explicit end.
    const int64_t keyEnd = key.end < 0 ? INT64_MIN : key.end;
    // With equal starts, ends of 9, 7 and -1 sort in that order. Mapping a negative end to the
    // smallest 64-bit value puts it below every explicit end.
    const int64_t runEnd = run.end < 0 ? INT64_MIN : run.end;
    if (keyEnd == runEnd)
        return 0;
    return runEnd > keyEnd ? 1 : -1;
}

// ---- STYLE_RUN_LIST ------------------------------------------------------------

int32_t STYLE_RUN_LIST::SkipBackNested(int32_t index) const
{
    // Stops at run 0 even if that one is nested. An index outside the list, such as -1, comes back
    // unchanged.
    while (index > 0 && index < GetCount() && GetItems()[index].nested == 1)
        --index;
    return index;
}

int32_t STYLE_RUN_LIST::FindRunAt(int32_t position, bool skipNested, STYLERUN* out) const
{
    STYLERUN key;
    key.start = std::max(position, int32_t(0));
    // An open end sorts after every explicit end, so the key lands behind all runs that start at
    // this position, and the last of them is found.
    key.end = -1;
    bool found = false;
    int32_t index = SearchSorted(StyleRunSearchCompare, &key, nullptr, &found);
    if (!found)
        index -= 1;
    if (index < 0)
        return -1;
    if (skipNested)
        index = SkipBackNested(index);
    if (out)
        GetAt(index, out);
    return index;
}

int32_t STYLE_RUN_LIST::InsertRun(int32_t start, int32_t source, int16_t id, int32_t kind, uint8_t nested,
                                  int32_t end)
{
    STYLERUN key;
    key.start = start;
    key.end = end;
    key.nested = nested;
    key.styleRef = STYLEREF{source, id, kind};
    bool found = false;
    const int32_t i = SearchSorted(StyleRunSearchCompare, &key, nullptr, &found);
    // A run with the same start and end is replaced, not duplicated. When the style is the same,
    // RemoveAt is needed: RemoveRunAt could delete the very element the new run is about to use.
    if (found) {
        const STYLERUN& existing = GetItems()[i];
        if (existing.HasSameStyle(key) || existing.nested == key.nested)
            RemoveAt(i);
        else
            RemoveRunAt(i);
    }
    // The preceding run already carries this style up to the next start, so no new run is needed
    // and its index is the answer. The run that follows is not checked here; MergeRange does that.
    if (i > 0 && STYLERUN::CanMergeWith(key, GetItems()[i - 1]))
        return i - 1;
    return InsertAt(i, 1, &key) ? i : -1;
}

void STYLE_RUN_LIST::SplitAt(int32_t position)
{
    STYLERUN run;
    const int32_t i = FindRunAt(position, true, &run);
    // Nothing to split when no run covers the position or when one already starts there.
    if (i < 0 || run.start >= position)
        return;
    run.start = position;
    int32_t index = i;
    // An envelope can be followed by the nested runs of its insert. The second part goes behind
    // those starting at or before the position, and is left open-ended.
    if (run.styleRef.kind == kStyleElemEnvelope) {
        index = FindRunAt(position, false, nullptr);
        run.end = -1;
    }
    // InsertAt is used directly because InsertRun would find the same style just before it and
    // merge a plain copy away. Splitting a run that starts at 0 at position 5 leaves two runs, at
    // 0 and 5, with one shared element. A later merge may join them again.
    InsertAt(index + 1, 1, &run);
}

void STYLE_RUN_LIST::RemoveRunsInRange(int32_t start, int32_t end, bool keepTail, bool merge)
{
    STYLERUN key;
    key.start = start;
    // The largest end sorts ahead of other runs with the same start, so `first` is the first run
    // starting at or after `start`.
    key.end = 0x7FFFFFFF;
    bool found = false;
    const int32_t first = SearchSorted(StyleRunSearchCompare, &key, nullptr, &found);
    int32_t last = FindRunAt(end, true, nullptr);
    if (first >= 0 && first <= last) {
        STYLERUN& tail = GetItems()[last];
        // The last run starts inside the range but may style text beyond it. With keepTail a plain
        // run is moved up to `end`; otherwise it is counted among the runs to delete. A run
        // starting exactly at `end` is kept as it is.
        if (tail.start < end) {
            if (keepTail && tail.styleRef.kind == kStyleElemPlain)
                tail.start = end;
            else
                ++last;
        }
        // Each removal moves the next run down to `first`, so the index stays put. With runs at 0,
        // 4 and 8, the range 4 to 10 and keepTail, the run at 8 moves to 10 and one removal
        // deletes the run at 4.
        for (int32_t n = last - first; n > 0 && first < GetCount(); --n)
            RemoveRunAt(first);
    }
    // Removal can bring two runs of the same style together, so the pairs around the gap are
    // checked. Positions are not closed up here; that is the work of Shift.
    if (merge)
        MergeRange(std::max(first - 1, int32_t(0)), first + 1);
}

void STYLE_RUN_LIST::Shift(int32_t position, int32_t delta)
{
    if (delta == 0)
        return;
    // Starts with the non-nested run in effect at the position, that run included, so an envelope
    // moves together with its nested runs. If no run starts that early, all runs move.
    const int32_t from = std::max(FindRunAt(position, true, nullptr), int32_t(0));
    for (int32_t i = from; i < GetCount(); ++i) {
        STYLERUN& run = GetItems()[i];
        run.start += delta;
        // An end of -1 marks an open run and is not a position, so it must not be shifted.
        if (run.end != -1)
            run.end += delta;
    }
}

void STYLE_RUN_LIST::MergeRange(int32_t first, int32_t last)
{
    int32_t count = GetCount();
    int32_t i = std::clamp(first, int32_t(0), count);
    // `last` is exclusive for the left run of a pair, yet its right neighbour may be the run at
    // `last` itself. Both bounds are clamped, so callers may pass -1 or an index past the end.
    int32_t end = std::max(i, std::min(last, count));
    while (i < end && i < count - 1) {
        if (STYLERUN::CanMergeWith(GetItems()[i], GetItems()[i + 1])) {
            // The index stays where it is after a merge, so one run can absorb several. For ids 3,
            // 3, 3, 5 two removals happen at index 1 before the scan moves on. The element
            // survives because the left run still uses it.
            RemoveRunAt(i + 1);
            --end;
            count = GetCount();
        } else {
            ++i;
        }
    }
}

void STYLE_RUN_LIST::MergeRangeByPos(int32_t start, int32_t end)
{
    // The second lookup keeps nested runs, so those inside the range are covered too. The added 1
    // makes the bound exclusive.
    MergeRange(FindRunAt(start, true, nullptr), FindRunAt(end - 1, false, nullptr) + 1);
}

void STYLE_RUN_LIST::RemoveRunAt(int32_t index)
{
    // The run is copied first because its style reference is still needed after the item is gone.
    STYLERUN run;
    if (!GetAt(index, &run))
        return;
    RemoveAt(index);
    // The search has to follow the removal, or the run would find itself and its element would
    // never be released. Without a style list just the run goes.
    if (run.styleRef.source == kStyleSourceList && styles && FindRunWithSameStyle(run, nullptr) < 0)
        styles->RemoveById(run.styleRef.id);
}

int32_t STYLE_RUN_LIST::FindRunWithSameStyle(const STYLERUN& run, STYLERUN* out) const
{
    for (int32_t i = 0; i < GetCount(); ++i) {
        // Position, end and nesting are ignored; what counts is whether the same element is
        // referred to.
        if (GetItems()[i].HasSameStyle(run)) {
            if (out)
                *out = GetItems()[i];
            return i;
        }
    }
    return -1;
}

int32_t STYLE_RUN_LIST::CountRunsWithId(int16_t id) const
{
    int32_t n = 0;
    for (int32_t i = 0; i < GetCount(); ++i)
        if (GetItems()[i].styleRef.id == id)
            ++n;
    return n;
}

bool STYLE_RUN_LIST::GetStyleElemAt(int32_t position, STYLERUN* outRun, TEXTSTYLE_LISTELEM* outElement) const
{
    STYLERUN run;
    // Nested runs are skipped, so inside an expanded insert the answer is the enclosing run's
    // element.
    if (FindRunAt(position, true, &run) < 0)
        return false;
    // The run is handed out before the element is looked up, so outRun can be filled even when the
    // answer is false. outElement is written on success only.
    if (outRun)
        *outRun = run;
    if (run.styleRef.source != kStyleSourceList || !styles)
        return false;
    TEXTSTYLE_LISTELEM element;
    if (!styles->GetById(run.styleRef.id, &element))
        return false;
    if (outElement)
        *outElement = element;
    return true;
}

// ---- TEXT_STYLE_MASK -----------------------------------------------------------

namespace {
// Mask bits of the style effects, in effects bit order 0, 1, 2, 5.
constexpr int32_t kStyleMaskBits[] = {TEXT_STYLE_MASK::kFirstEffect, TEXT_STYLE_MASK::kFirstEffect + 1,
                                      TEXT_STYLE_MASK::kFirstEffect + 2, TEXT_STYLE_MASK::kFirstEffect + 5};
}  // namespace

void TEXT_STYLE_MASK::SetFromEffects(uint16_t effects)
{
    for (int32_t bit : kStyleMaskBits) {
        // Subtracting kFirstEffect turns a mask bit back into an effects bit. Effects 0x21 set
        // mask bits 2 and 7 and clear 3 and 4; the other mask bits keep their values.
        if ((effects >> (bit - kFirstEffect)) & 1u)
            Set(bit);
        else
            Clear(bit);
    }
}

void TEXT_STYLE_MASK::SetStyleBits(bool flag)
{
    for (int32_t bit : kStyleMaskBits) {
        if (flag)
            Set(bit);
        else
            Clear(bit);
    }
}

void TEXT_STYLE_MASK::SetFontBits(bool flag)
{
    for (int32_t bit : {int32_t(kFont), int32_t(kSize), kFirstEffect + 6, kFirstEffect + 7}) {
        if (flag)
            Set(bit);
        else
            Clear(bit);
    }
    SetStyleBits(flag);
}

bool TEXT_STYLE_MASK::AreStyleBitsAllSet() const
{
    // A mask with some of these bits set and some clear fails both this test and
    // AreStyleBitsAllClear, so neither is the negation of the other.
    for (int32_t bit : kStyleMaskBits)
        if (!Test(bit))
            return false;
    return true;
}

bool TEXT_STYLE_MASK::AreStyleBitsAllClear() const
{
    for (int32_t bit : kStyleMaskBits)
        if (Test(bit))
            return false;
    return true;
}

uint16_t TEXT_STYLE_MASK::GetEffectsMask() const
{
    uint16_t effects = 0;
    for (int32_t bit = 0; bit < 8; ++bit) {
        if (bit == 3 || bit == 4)
            continue;
        // Mask bits 2, 7 and 9, for example, give 0x01, 0x20 and 0x80, together 0xA1.
        if (Test(kFirstEffect + bit))
            effects = uint16_t(effects | (1u << bit));
    }
    return effects;
}

void TEXT_STYLE_MASK::Apply(TEXTSTYLE* target, const TEXTSTYLE& source, int32_t mode) const
{
    if (mode == 0)
        ApplyReplace(target, source);
    else if (mode == 1)
        ApplyRelative(target, source);
}

void TEXT_STYLE_MASK::ApplyRelative(TEXTSTYLE* target, const TEXTSTYLE& source) const
{
    if (!target || !Test(kSize))
        return;
    // Adding in 32 bits keeps the sum of two large sizes from overflowing before the clamp. The
    // source size acts as a signed step: 12 with -20 gives -8, which becomes 1.
    const int32_t sum = int32_t(target->size) + int32_t(source.size);
    target->size = int16_t(std::clamp(sum, int32_t(1), int32_t(kMaxRelativeSize)));
}

void TEXT_STYLE_MASK::ApplyReplace(TEXTSTYLE* to, const TEXTSTYLE& from) const
{
    if (!to)
        return;
    if (Test(kFont))
        to->font = from.font;
    if (Test(kSize))
        to->size = from.size;
    for (int32_t bit = 0; bit < 8; ++bit) {
        // Effects bits 0x08 and 0x10 carry no style and stay as they are.
        if (bit == 3 || bit == 4 || !Test(kFirstEffect + bit))
            continue;
        const uint16_t b = uint16_t(1u << bit);
        // Clears the one bit in the target, then takes it from the source, so unmasked effects
        // survive. With effects bits 0 and 1 masked, target 0x19 and source 0x02 give 0x1A.
        to->efx = uint16_t((to->efx & ~b) | (from.efx & b));
    }
    if (Test(kColor))
        to->color = from.color;
    if (Test(kTracking))
        to->tracking = from.tracking;
    if (Test(kBaseline))
        to->baselineShiftVVPU = from.baselineShiftVVPU;
    if (Test(kSuperscript))
        to->superscript = from.superscript;
    if (Test(kFontKind))
        to->fontKind = from.fontKind;
    if (Test(kUrl))
        to->url = from.url;
}

namespace {
void MarkBit(BitVector* mask, int32_t bit, bool differs, bool flag)
{
    // Equal properties leave their bit alone, so calls over several pairs add up. Setting from an
    // empty mask collects whatever differs anywhere; clearing from a full one leaves the compared
    // properties that all pairs share.
    if (!differs)
        return;
    if (flag)
        mask->Set(bit);
    else
        mask->Clear(bit);
}
}  // namespace

void TEXT_STYLE_MASK::MarkFontDifferences(const TEXTSTYLE& a, const TEXTSTYLE& b, bool flag)
{
    MarkBit(this, kFont, a.font != b.font, flag);
    MarkBit(this, kSize, a.size != b.size, flag);
    for (int32_t bit = 0; bit < 8; ++bit)
        MarkBit(this, kFirstEffect + bit, ((a.efx ^ b.efx) >> bit) & 1u, flag);
}

void TEXT_STYLE_MASK::MarkDifferences(const TEXTSTYLE& a, const TEXTSTYLE& b, bool value)
{
    MarkFontDifferences(a, b, value);
    MarkBit(this, kColor, a.color != b.color, value);
    MarkBit(this, kTracking, a.tracking != b.tracking, value);
    MarkBit(this, kBaseline, a.baselineShiftVVPU != b.baselineShiftVVPU, value);
    MarkBit(this, kSuperscript, a.superscript != b.superscript, value);
}
