// The shape designer's editing model on a definition in memory: selecting
// groups and their points in an edit mode, the kind of a group and the
// modes it allows, grouping, duplicating, deleting, copying and pasting the
// selection, removing empty objects and the gray query of the selection.
// Every rebuilding edit writes both lists afresh in one pass.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "velmar/graphics/gstate.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/records/fontspec.h"

namespace {

// Set on a group start it selects the group; set on an instruction inside, it goes with a point
// bit. The point bits are 0x100 << point for points 0 to 3.
constexpr uint16_t kSelectedBit = 0x0002;
constexpr uint16_t kPointBits = 0x0F00;
// What clearing a selection keeps of the flags.
constexpr uint16_t kKeepOnDeselect = 0xF0E1;
// Group scales are per mille: 1000 leaves a size unchanged, and a product of two scales is divided
// by 1000 once.
constexpr int32_t kScaleOne = 1000;
// The paste offset in device pixels.
constexpr int32_t kPasteOffsetPixels = 10;

// The kinds of group.
enum : int32_t {
    kKindNone = 0,
    kKindLine = 1,
    kKindPolyline = 2,
    kKindPolygon = 3,
    kKindCurve = 4,
    kKindSlur = 5,
    kKindEllipse = 6,
    kKindRectangle = 7,
    kKindBracket = 8,
    kKindCharacter = 9,
    kKindGroup = 10,
    kKindTie = 11,
    kKindGraphic = 12,
};

// Tags that put something on the page. An object without one of them counts as empty in
// RemoveEmptyIn, and CountDrawingInstructions counts just these.
bool IsDrawingTag(uint16_t tag)
{
    switch (tag) {
    case kPathLineEnds:  // 'cc'
    case kPathRelCurve:
    case kPathDrawChar:
    case kPathEllipse:
    case kPathRectangle:
    case kPathRelLine:
    case kPathSlur:
    case kPathTextBlock:
    case kPathTie:
    case kPathGraphic:
        return true;
    default:
        return false;
    }
}

// Both lists as plain arrays, the end marker left out.
struct ShapeLists {
    std::vector<PATHINST> inst;
    std::vector<PATHDATA> data;
};

// The edits work on this copy and the shape itself stays as it is until WriteLists, so an edit
// that finds nothing to do can simply return. A missing list gives an empty array.
ShapeLists ReadLists(const SHAPEDEF& shape)
{
    ShapeLists lists;
    const int32_t n = shape.CountInstructions();
    const PATHINST* inst = shape.GetInstructions();
    const PATHDATA* data = shape.GetData();
    for (int32_t i = 0; i < n && inst; ++i)
        lists.inst.push_back(inst[i]);
    for (int32_t i = 0; i < shape.GetDataCount() && data; ++i)
        lists.data.push_back(data[i]);
    return lists;
}

// The words of an instruction in the read lists.
const PATHDATA* WordsOf(const ShapeLists& lists, const PATHINST& inst)
{
    // Null stands both for an instruction without words and for one whose words would run past the
    // data; callers fall back to a default value then.
    if (inst.numData == 0 || inst.dataOff < 0 || size_t(inst.dataOff) + inst.numData > lists.data.size())
        return nullptr;
    return &lists.data[size_t(inst.dataOff)];
}

// Appends instructions [first, last] of `from` with their words, the data
// offsets renumbered. `clearStart` clears the selection and mode of the
// first instruction.
void AppendRange(ShapeLists& to, const ShapeLists& from, int32_t first, int32_t last, bool clearStart)
{
    for (int32_t i = first; i <= last && i < int32_t(from.inst.size()); ++i) {
        PATHINST inst = from.inst[size_t(i)];
        const PATHDATA* words = WordsOf(from, inst);
        // The words go to the end of the target, so the offset is the target's size before they
        // are added: with 14 words present, an instruction of 3 words gets offset 14 and the next
        // one 17.
        inst.dataOff = int16_t(to.data.size());
        // Words that cannot be read are filled with zeros, so that numData still matches what lies
        // at the offset.
        for (int32_t w = 0; w < inst.numData; ++w)
            to.data.push_back(words ? words[w] : PATHDATA{0.0f, 0, 0});
        // Only the start of the range is cleared; flags further inside are copied as they are.
        if (i == first && clearStart)
            inst.flag = uint16_t(inst.flag & kKeepOnDeselect);
        to.inst.push_back(inst);
    }
}

// The index of the instruction that closes the group starting at `start`;
// `start` itself for an instruction that opens nothing; the last index when
// the group is not closed.
int32_t GroupLast(const ShapeLists& lists, int32_t start)
{
    const int32_t n = int32_t(lists.inst.size());
    if (start < 0 || start >= n || !IsShapeGroupStart(lists.inst[size_t(start)].tag))
        return start;
    // Starts and closes of every type share one depth count. For start, start, close, close the
    // depth runs 1, 2, 1, 0 and the fourth instruction is the answer.
    int32_t depth = 0;
    for (int32_t i = start; i < n; ++i) {
        const uint16_t tag = lists.inst[size_t(i)].tag;
        if (IsShapeGroupStart(tag))
            ++depth;
        else if (IsShapeGroupClose(tag) && --depth == 0)
            return i;
    }
    return n - 1;
}

// The outermost groups (and loose instructions) as [first, last] pairs.
std::vector<std::pair<int32_t, int32_t>> TopGroups(const ShapeLists& lists)
{
    // The pairs cover the whole list in order, without gaps or overlaps. The rebuilding edits rely
    // on this: whoever appends each pair once has lost and doubled nothing. GroupLast never
    // answers less than its start, so the walk always advances.
    std::vector<std::pair<int32_t, int32_t>> groups;
    for (int32_t i = 0; i < int32_t(lists.inst.size());) {
        const int32_t last = GroupLast(lists, i);
        groups.emplace_back(i, last);
        i = last + 1;
    }
    return groups;
}

// The tag is tested too, because SetSelection sets the same bit on single instructions when one of
// their points is selected.
bool IsSelectedGroup(const ShapeLists& lists, const std::pair<int32_t, int32_t>& group)
{
    const PATHINST& start = lists.inst[size_t(group.first)];
    return IsShapeGroupStart(start.tag) && (start.flag & kSelectedBit);
}

// The revision matters: RemoveEmptyIn steps over instructions that carry another one.
PATHINST MakeInstruction(uint16_t tag, int32_t words, int16_t dataOff, uint16_t flag)
{
    PATHINST inst{};
    inst.tag = tag;
    inst.revNum = kShapeInstructionRevision;
    inst.numData = uint8_t(words);
    inst.dataOff = dataOff;
    inst.flag = flag;
    return inst;
}

// The value is stored both as a float and as an integer; the code here reads back the integer `l`.
PATHDATA Word(int32_t value)
{
    return PATHDATA{float(value), value, 0};
}

// Origin 0 and scale 1000 leave the members where they are and as large as they are. The frame
// words start at 0 as well and get their values from the measuring pass that must follow.
void AppendGroupStart(ShapeLists& to, uint16_t flag)
{
    to.inst.push_back(MakeInstruction(kPathStartGroup, kStartObjectWords, int16_t(to.data.size()), flag));
    for (int32_t w = 0; w < kStartObjectWords; ++w)
        to.data.push_back(Word(w == kStartObjectScaleWord || w == kStartObjectScaleWord + 1 ? kScaleOne : 0));
}

// A close has no words, but its offset still points at the current end of the data, as for other
// instructions.
void AppendGroupEnd(ShapeLists& to)
{
    to.inst.push_back(MakeInstruction(kPathEndGroup, 0, int16_t(to.data.size()), 0));
}

// Writes the lists with the end marker back into the shape.
void WriteLists(SHAPEDEF& shape, ShapeLists& lists)
{
    // The marker has tag 0 and no words. It is added for the transfer and popped again afterwards,
    // so `lists` keeps the form that ReadLists gives.
    PATHINST end = MakeInstruction(0, 0, int16_t(lists.data.size()), 0);
    lists.inst.push_back(end);
    // Clearing first loses nothing, since `lists` holds its own copy of everything that is written
    // back.
    shape.ClearLists();
    shape.SetLists(lists.inst.data(), int32_t(lists.inst.size()), lists.data.empty() ? nullptr : lists.data.data(),
                   int32_t(lists.data.size()));
    lists.inst.pop_back();
}

// A line can be edited by its points alone, and curves, slurs and ties have no frame mode.
// Polylines, polygons, brackets and the kind none fall to the default.
uint16_t AllowedModesOfKind(int32_t kind)
{
    switch (kind) {
    case kKindLine:
        return kShapeModePoint;
    case kKindCurve:
    case kKindSlur:
    case kKindTie:
        return kShapeModeCurve | kShapeModePoint;
    case kKindEllipse:
    case kKindRectangle:
    case kKindCharacter:
    case kKindGroup:
    case kKindGraphic:
        return kShapeModeFrame;
    default:
        return kShapeModeFrame | kShapeModePoint;
    }
}

// Written as a list of exceptions, so a new kind takes a fill until it is added here.
bool KindTakesFill(int32_t kind)
{
    return kind != kKindLine && kind != kKindPolyline && kind != kKindCurve && kind != kKindCharacter &&
           kind != kKindGraphic;
}

// Scans from the group start until a tag settles the kind. Line tags only build it up, since a
// later one can still change it: one line gives a line, a second a polyline, and a close path
// after either a polygon. An 'sr' start is itself the first tag seen, so such a group is a plain
// group unless a bracket tag turns up.
int32_t KindOf(const ShapeLists& lists, int32_t start)
{
    const int32_t last = GroupLast(lists, start);
    int32_t kind = kKindNone;
    bool nested = false;
    for (int32_t i = start; i <= last; ++i) {
        const uint16_t tag = lists.inst[size_t(i)].tag;
        if (nested) {
            // Inside a nested group only a bracket still decides.
            if (tag == kPathBracket)
                return kKindBracket;
            // The first of these tags ends the search, so a bracket tag counts only when it stands
            // before them.
            if (tag == kPathRelLine || tag == kPathStartGroup || tag == kPathRelCurve || tag == kPathSlur ||
                tag == kPathEllipse || tag == kPathRectangle || tag == kPathTie || tag == kPathGraphic ||
                tag == kPathDrawChar || tag == kPathLineEnds)
                return kind;
            continue;
        }
        switch (tag) {
        case kPathBracket:
            return kKindBracket;
        case kPathLineEnds:
        case kPathDrawChar:
            return kKindCharacter;
        case kPathRelCurve:
            return kKindCurve;
        case kPathSlur:
            return kKindSlur;
        case kPathEllipse:
            return kKindEllipse;
        case kPathRectangle:
            return kKindRectangle;
        case kPathTie:
            return kKindTie;
        case kPathGraphic:
            return kKindGraphic;
        case kPathClosePath:
            // A single line followed by a close path is a polygon too; without a line before it
            // the kind stays as it was.
            return kind == kKindLine || kind == kKindPolyline ? kKindPolygon : kind;
        case kPathRelLine:
            kind = kind == kKindNone ? kKindLine : kKindPolyline;
            break;
        case kPathStartGroup:
            kind = kKindGroup;
            nested = true;
            break;
        default:
            break;
        }
    }
    return kind;
}

// Frame comes before curve and curve before point: a slur, which allows curve and point, starts in
// curve mode, a line in point mode.
uint16_t FirstAllowedMode(uint16_t allowed)
{
    for (uint16_t mode : {kShapeModeFrame, kShapeModeCurve, kShapeModePoint}) {
        if (allowed & mode)
            return mode;
    }
    return kShapeModeFrame;
}

// Removes the empty objects of [first, last) and answers the new end.
int32_t RemoveEmptyIn(ShapeLists& lists, int32_t first, int32_t end);

// Both ends are included. The words of the erased instructions stay in the data and the other
// offsets remain valid for it, until RenumberData closes the gaps.
void EraseRange(ShapeLists& lists, int32_t first, int32_t last)
{
    lists.inst.erase(lists.inst.begin() + first, lists.inst.begin() + last + 1);
}

// Works in place and recursively; `end` shrinks with every erase so that it keeps naming the same
// instruction. Example: 'sr', an empty object of two instructions, 'er'. The inner call on [1, 3)
// erases the object and answers 1, which is now the place of the 'er'. That is directly behind the
// 'sr', so both go, and the outer end falls from 4 to 2 to 0.
int32_t RemoveEmptyIn(ShapeLists& lists, int32_t first, int32_t end)
{
    int32_t i = first;
    while (i < end && i < int32_t(lists.inst.size())) {
        const PATHINST& inst = lists.inst[size_t(i)];
        // Just this one instruction is passed over, not its group: a start of another revision is
        // kept, while the groups inside it are still examined.
        if (inst.revNum != kShapeInstructionRevision) {
            ++i;
            continue;
        }
        if (inst.tag == kPathStartObject) {
            const int32_t last = GroupLast(lists, i);
            bool drawing = false;
            // One drawing instruction at any depth keeps the whole object, which is then skipped
            // without looking for empty groups inside it.
            for (int32_t k = i + 1; k <= last; ++k)
                drawing = drawing || IsDrawingTag(lists.inst[size_t(k)].tag);
            if (!drawing) {
                EraseRange(lists, i, last);
                end -= last - i + 1;
                // `i` stays, because the next instruction has moved into this place.
                continue;
            }
            i = last + 1;
        } else if (inst.tag == kPathStartGroup) {
            const int32_t last = GroupLast(lists, i);
            // The range ends before the 'er', so the answer is the index at which the 'er' now
            // stands.
            const int32_t innerEnd = RemoveEmptyIn(lists, i + 1, last);
            const int32_t removed = last - innerEnd;
            end -= removed;
            const int32_t newLast = innerEnd;  // the 'er'
            if (newLast == i + 1) {
                EraseRange(lists, i, newLast);
                end -= 2;
                continue;
            }
            i = newLast + 1;
        } else {
            ++i;
        }
    }
    return end;
}

// The data words are rebuilt after instructions were taken out of the list.
void RenumberData(ShapeLists& lists, const std::vector<PATHDATA>& oldData)
{
    std::vector<PATHDATA> data;
    for (PATHINST& inst : lists.inst) {
        // The old offset has to be read before it is overwritten. If a group with 14 words in
        // front was removed, an instruction at offset 14 moves to 0 and its words are fetched from
        // 14 of the old data.
        const int32_t from = inst.dataOff;
        inst.dataOff = int16_t(data.size());
        for (int32_t w = 0; w < inst.numData; ++w)
            data.push_back(from >= 0 && size_t(from + w) < oldData.size() ? oldData[size_t(from + w)] : Word(0));
    }
    lists.data = data;
}

// After a rebuilding edit: one measuring pass refreshes every group's
// frame, then the handles follow the new lists. The pass runs where the
// shape is shown (the designer shows it at (0, 0)) and leaves its drawing
// origin and percentages as they were.
void RefreshFramesAndHandles(SHAPEDEF& shape)
{
    // The measuring pass runs through Draw, which works on these members, so they are saved here
    // and put back before the handles are built.
    const DPOINT origin = shape.startObject;
    const float horizontal = shape.horzPerc;
    const float vertical = shape.vertPerc;
    shape.Draw(int32_t(std::lround(origin.x)), int32_t(std::lround(origin.y)), false);
    shape.startObject = origin;
    shape.horzPerc = horizontal;
    shape.vertPerc = vertical;
    shape.BuildHandles();
}

}  // namespace

// Accepts the index of any instruction and answers for the innermost group that FindGroupStart
// gives, or for the group itself when the index is its start. The end marker is not in the lists,
// so its index answers the kind none.
int32_t SHAPEDEF::GetGroupKind(int32_t index) const
{
    const ShapeLists lists = ReadLists(*this);
    if (index < 0 || index >= int32_t(lists.inst.size()))
        return kKindNone;
    int32_t start = index;
    if (!IsShapeGroupStart(lists.inst[size_t(index)].tag))
        start = FindGroupStart(index);
    return start < 0 ? kKindNone : KindOf(lists, start);
}

// An index without a group has the kind none and therefore yields frame and point, not 0.
uint16_t SHAPEDEF::GetAllowedEditModes(int32_t index) const
{
    return AllowedModesOfKind(GetGroupKind(index));
}

// Goes round frame, curve, point and back to frame, leaving out what the group's kind does not
// allow. For a curve in point mode `at` is 2: step 1 reaches frame, which is not allowed, and step
// 2 reaches curve, the answer.
uint16_t SHAPEDEF::NextEditMode(int32_t index) const
{
    const PATHINST* inst = GetInstruction(index);
    if (!inst || index >= CountInstructions())
        return 0;
    const int32_t start = IsShapeGroupStart(inst->tag) ? index : FindGroupStart(index);
    const uint16_t current = start >= 0 ? uint16_t(GetInstruction(start)->flag & kShapeModeBits) : 0;
    const uint16_t allowed = GetAllowedEditModes(index);
    const uint16_t cycle[3] = {kShapeModeFrame, kShapeModeCurve, kShapeModePoint};
    // With no mode set, -1 makes the first step land on frame. The third step comes back to the
    // current mode, so a group with one allowed mode keeps it.
    int32_t at = -1;
    for (int32_t k = 0; k < 3; ++k) {
        if (cycle[k] == current)
            at = k;
    }
    for (int32_t step = 1; step <= 3; ++step) {
        const uint16_t mode = cycle[size_t((at + step + 3) % 3)];
        if (allowed & mode)
            return mode;
    }
    return current;
}

// A negative index addresses all outermost groups, any other the group around that instruction.
// Other groups keep their selection, so a caller that wants a single one selected must first clear
// with index -1. Answers the group's start; -1 means no such group, but it is also the answer for
// a negative index, where the change has been written.
int32_t SHAPEDEF::SetSelection(int32_t index, int32_t point, bool select, uint16_t mode)
{
    ShapeLists lists = ReadLists(*this);
    const int32_t n = int32_t(lists.inst.size());
    const auto selectGroup = [&](int32_t start) {
        const int32_t last = GroupLast(lists, start);
        // Starts further inside lose their selection, so that one level at a time is selected and
        // the group is edited as a whole.
        for (int32_t k = start + 1; k <= last; ++k) {
            if (IsShapeGroupStart(lists.inst[size_t(k)].tag))
                lists.inst[size_t(k)].flag &= kKeepOnDeselect;
        }
        PATHINST& first = lists.inst[size_t(start)];
        // Clearing comes before setting; otherwise the old mode bit would stay beside the new one.
        first.flag &= kKeepOnDeselect;
        if (select) {
            const uint16_t allowed = AllowedModesOfKind(KindOf(lists, start));
            // A mode that the kind does not allow is replaced, not refused: frame asked for a line
            // gives point, and 0 gives the first allowed mode.
            const uint16_t chosen = (mode & allowed) && (mode & kShapeModeBits) ? uint16_t(mode & kShapeModeBits)
                                                                                : FirstAllowedMode(allowed);
            first.flag = uint16_t(first.flag | kSelectedBit | chosen);
        }
    };
    int32_t answer = -1;
    if (index < 0) {
        if (!select) {
            // Every instruction is cleared, not just the starts, because selected points keep
            // their bits on the instructions inside.
            for (PATHINST& inst : lists.inst)
                inst.flag &= kKeepOnDeselect;
        } else {
            for (const auto& group : TopGroups(lists)) {
                if (IsShapeGroupStart(lists.inst[size_t(group.first)].tag))
                    selectGroup(group.first);
            }
        }
    } else {
        if (index >= n)
            return -1;
        const int32_t start = FindGroupStart(index);
        if (start < 0)
            return -1;
        // The start has no selectable points here, and a point outside 0 to 3 selects the group
        // alone.
        if (index != start && point >= 0 && point < 4) {
            PATHINST& inst = lists.inst[size_t(index)];
            // Point 2 gives 0x0402. Selecting adds to the points already chosen on this
            // instruction, while deselecting removes all four, whichever point was named.
            const uint16_t bits = uint16_t(kSelectedBit | (0x100 << point));
            inst.flag = select ? uint16_t(inst.flag | bits) : uint16_t(inst.flag & ~(kSelectedBit | kPointBits));
        }
        // Runs with the same `select`, so deselecting a point deselects its group as well.
        selectGroup(start);
        answer = start;
    }
    WriteLists(*this, lists);
    return answer;
}

// Adds to the two lists without emptying them; entries at the same index belong together as the
// first and last instruction of a group. Groups selected further inside are not reported.
void SHAPEDEF::CollectSelectedGroups(STVLIST<int32_t>& firsts, STVLIST<int32_t>& lasts) const
{
    const ShapeLists lists = ReadLists(*this);
    for (const auto& group : TopGroups(lists)) {
        if (IsSelectedGroup(lists, group)) {
            firsts.Add(group.first);
            lasts.Add(group.second);
        }
    }
}

// The new group takes the place of the last selected one, and unselected groups in between move in
// front of it in the list. With A and C selected, A B C D becomes B, [A C], D.
bool SHAPEDEF::GroupSelected()
{
    const ShapeLists lists = ReadLists(*this);
    const auto groups = TopGroups(lists);
    int32_t firstSelected = -1;
    int32_t lastSelected = -1;
    for (int32_t g = 0; g < int32_t(groups.size()); ++g) {
        if (IsSelectedGroup(lists, groups[size_t(g)])) {
            if (firstSelected < 0)
                firstSelected = g;
            lastSelected = g;
        }
    }
    // Equal indexes mean a single selected group; at least two are needed.
    if (firstSelected < 0 || firstSelected == lastSelected)
        return false;
    ShapeLists built;
    for (int32_t g = 0; g < firstSelected; ++g)
        AppendRange(built, lists, groups[size_t(g)].first, groups[size_t(g)].second, false);
    for (int32_t g = firstSelected; g <= lastSelected; ++g) {
        if (!IsSelectedGroup(lists, groups[size_t(g)]))
            AppendRange(built, lists, groups[size_t(g)].first, groups[size_t(g)].second, false);
    }
    // Only the new group is left selected: its members are appended with their selection cleared.
    // It has no mode bits yet.
    AppendGroupStart(built, kSelectedBit);
    for (int32_t g = firstSelected; g <= lastSelected; ++g) {
        if (IsSelectedGroup(lists, groups[size_t(g)]))
            AppendRange(built, lists, groups[size_t(g)].first, groups[size_t(g)].second, true);
    }
    AppendGroupEnd(built);
    for (int32_t g = lastSelected + 1; g < int32_t(groups.size()); ++g)
        AppendRange(built, lists, groups[size_t(g)].first, groups[size_t(g)].second, false);
    WriteLists(*this, built);
    // The new start still has a zero frame, which this pass fills in.
    RefreshFramesAndHandles(*this);
    return true;
}

// Each copy is put directly before its original in the list, at the same position on the page. The
// copy is deselected and the original stays selected: A, B with B selected becomes A, B copy, B.
bool SHAPEDEF::DuplicateSelected()
{
    const ShapeLists lists = ReadLists(*this);
    ShapeLists built;
    bool any = false;
    for (const auto& group : TopGroups(lists)) {
        if (IsSelectedGroup(lists, group)) {
            AppendRange(built, lists, group.first, group.second, true);
            any = true;
        }
        AppendRange(built, lists, group.first, group.second, false);
    }
    if (any) {
        WriteLists(*this, built);
        RefreshFramesAndHandles(*this);
    }
    return any;
}

// Answers false and leaves the shape untouched when nothing is selected. Deleting all groups
// leaves a list with the end marker alone.
bool SHAPEDEF::DeleteSelected()
{
    const ShapeLists lists = ReadLists(*this);
    ShapeLists built;
    bool any = false;
    for (const auto& group : TopGroups(lists)) {
        if (IsSelectedGroup(lists, group))
            any = true;
        else
            AppendRange(built, lists, group.first, group.second, false);
    }
    if (any) {
        WriteLists(*this, built);
        // The remaining groups keep their words, frames included, so the handles alone are
        // rebuilt.
        BuildHandles();
    }
    return any;
}

void SHAPEDEF::RemoveEmptyGroups()
{
    ShapeLists lists = ReadLists(*this);
    const size_t before = lists.inst.size();
    RemoveEmptyIn(lists, 0, int32_t(lists.inst.size()));
    // Removing is the one change made here, so an equal count means that there is nothing to
    // write.
    if (lists.inst.size() == before)
        return;
    // A separate copy, since RenumberData looks up words by their old offsets while it assigns new
    // ones.
    const std::vector<PATHDATA> oldData = lists.data;
    RenumberData(lists, oldData);
    WriteLists(*this, lists);
}

// Answers 0 when nothing is selected, 254 when no selected object takes a fill, 255 when the grays
// differ, and 1 when they agree; `gray` is written only for 1 and may be null.
int32_t SHAPEDEF::GetSelectionGray(int32_t* gray) const
{
    const ShapeLists lists = ReadLists(*this);
    bool anySelected = false;
    bool anyOfKind = false;
    int32_t value = 0;
    bool differ = false;
    for (const auto& group : TopGroups(lists)) {
        if (!IsSelectedGroup(lists, group))
            continue;
        anySelected = true;
        // Every object of the group (the group itself when it is one).
        for (int32_t i = group.first; i <= group.second; ++i) {
            if (lists.inst[size_t(i)].tag != kPathStartObject)
                continue;
            const int32_t last = GroupLast(lists, i);
            if (!KindTakesFill(KindOf(lists, i)))
                continue;
            // An object without a shade counts as 0; of several shades the last one holds.
            int32_t objectGray = 0;
            for (int32_t k = i + 1; k <= last; ++k) {
                if (lists.inst[size_t(k)].tag == kPathShade) {
                    const PATHDATA* words = WordsOf(lists, lists.inst[size_t(k)]);
                    objectGray = words ? words[0].l : 0;
                }
            }
            // An object closed by a stroke has no fill, whatever shade it contains, and reports
            // -1. Next to an object with gray 50 it therefore makes the answer 255.
            if (lists.inst[size_t(last)].tag == kPathStroke)
                objectGray = -1;
            if (anyOfKind && objectGray != value)
                differ = true;
            value = objectGray;
            anyOfKind = true;
        }
    }
    if (!anySelected)
        return 0;
    if (!anyOfKind)
        return 254;
    if (differ)
        return 255;
    if (gray)
        *gray = value;
    return 1;
}

// The copied groups keep their selection flags, and they have to: PasteShapeGroups takes only
// selected groups from its source. With nothing selected the destination ends up empty.
void CopySelectedShapeGroups(const SHAPEDEF& source, SHAPEDEF& destination)
{
    const ShapeLists from = ReadLists(source);
    ShapeLists built;
    for (const auto& group : TopGroups(from)) {
        if (IsSelectedGroup(from, group))
            AppendRange(built, from, group.first, group.second, false);
    }
    destination.Reset();
    WriteLists(destination, built);
}

// Appends the selected groups of the source at the end of the list, moved by a small offset so
// that they do not cover their originals. The two shapes must be different ones, because the
// destination's selection is cleared before the source is read.
void PasteShapeGroups(SHAPEDEF& destination, const SHAPEDEF& source, float viewPercent)
{
    // The pasted groups bring their selection along, so after this they are the only ones
    // selected.
    destination.SetSelection(-1, 0, false, 0);
    // The conversion from pixels depends on the global scale. It is switched to the view's
    // percentage for this one calculation and restored at once; 0 or less uses the current scale.
    const float keptScale = GlobalGState.GetScale();
    if (viewPercent > 0.0f)
        GlobalGState.SetScale(viewPercent, false, true);
    // Subtracting the value for pixel 0 takes out any shift of the origin and leaves a pure
    // distance. The minimum of 1 makes the copy move even where ten pixels round to nothing.
    const int32_t offset =
        std::max(1, GlobalGState.DevToVvpuX(kPasteOffsetPixels) - GlobalGState.DevToVvpuX(0));
    GlobalGState.SetScale(keptScale, false, true);
    ShapeLists to = ReadLists(destination);
    const ShapeLists from = ReadLists(source);
    for (const auto& group : TopGroups(from)) {
        if (!IsSelectedGroup(from, group))
            continue;
        // AppendRange writes the words of the start first, so the origin of the pasted group will
        // be at this index.
        const size_t firstWord = to.data.size();
        const bool hasOrigin = from.inst[size_t(group.first)].numData >= 2;
        AppendRange(to, from, group.first, group.second, false);
        // With an offset of 32 a group at (100, 200) lands at (132, 168). Starts with fewer than
        // two words have no origin to move.
        if (hasOrigin) {
            // Right and down: y grows upwards.
            to.data[firstWord] = Word(to.data[firstWord].l + offset);
            to.data[firstWord + 1] = Word(to.data[firstWord + 1].l - offset);
        }
    }
    WriteLists(destination, to);
    destination.BuildHandles();
}

namespace {

// Slurs, ties, brackets, characters, graphics and groups have no line width or dash of their own
// to query.
bool KindTakesLineStyle(int32_t kind)
{
    return kind == kKindLine || kind == kKindPolyline || kind == kKindPolygon || kind == kKindCurve ||
           kind == kKindEllipse || kind == kKindRectangle;
}

// The selection in front or behind: the chosen groups first, then the rest.
bool Arrange(SHAPEDEF& shape, bool selectedFirst)
{
    const ShapeLists lists = ReadLists(shape);
    const auto groups = TopGroups(lists);
    bool any = false;
    ShapeLists built;
    // Two passes over the same groups keep the order within each half: A B C D with B and D
    // selected becomes B D A C when the selection goes first, and A C B D otherwise. Loose
    // instructions go with the unselected groups.
    for (const bool pass : {selectedFirst, !selectedFirst}) {
        for (const auto& group : groups) {
            const bool selected = IsSelectedGroup(lists, group);
            any = any || selected;
            if (selected == pass)
                AppendRange(built, lists, group.first, group.second, false);
        }
    }
    if (any) {
        WriteLists(shape, built);
        RefreshFramesAndHandles(shape);
    }
    return any;
}

// Walks the objects of the selected groups that take the attribute and
// compares one value per object.
template <class ValueOf>
int32_t QuerySelection(const ShapeLists& lists, bool (*takes)(int32_t), ValueOf valueOf, std::vector<int32_t>* out)
{
    // Gives the answers of GetSelectionGray: 0, 254, 255 or 1, with `out` written only for 1. The
    // value is a vector so that an attribute of several numbers is compared as one.
    bool anySelected = false;
    bool anyOfKind = false;
    bool differ = false;
    std::vector<int32_t> value;
    for (const auto& group : TopGroups(lists)) {
        if (!IsSelectedGroup(lists, group))
            continue;
        anySelected = true;
        // The walk takes in objects at every depth, so a selected group is judged by the objects
        // in it.
        for (int32_t i = group.first; i <= group.second; ++i) {
            if (lists.inst[size_t(i)].tag != kPathStartObject || !takes(KindOf(lists, i)))
                continue;
            const std::vector<int32_t> objectValue = valueOf(i, GroupLast(lists, i));
            // Each object is compared with the one before it. That is enough, because `differ` is
            // never reset and the values are all equal exactly when all neighbours are.
            if (anyOfKind && objectValue != value)
                differ = true;
            value = objectValue;
            anyOfKind = true;
        }
    }
    if (!anySelected)
        return 0;
    if (!anyOfKind)
        return 254;
    if (differ)
        return 255;
    if (out)
        *out = value;
    return 1;
}

}  // namespace

// What stands first in the list is drawn first, so the selection moves to the start of the list.
bool SHAPEDEF::SendSelectedToBack()
{
    return Arrange(*this, true);
}

// The opposite order: the selection goes to the end of the list and is drawn over the rest.
bool SHAPEDEF::BringSelectedToFront()
{
    return Arrange(*this, false);
}

// Dissolves one level of every selected outermost 'sr' group. Origin and scales of the group are
// worked into its direct members, which thereby stay where they were and become the new selection.
bool SHAPEDEF::UngroupSelected()
{
    ShapeLists lists = ReadLists(*this);
    bool any = false;
    // From the back so the indexes in front stay valid.
    const auto groups = TopGroups(lists);
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
        const auto& group = *it;
        // Copied by value, because the instruction itself is erased further down.
        const PATHINST start = lists.inst[size_t(group.first)];
        // Objects cannot be dissolved, and a bracket stays together although it is built as a
        // group.
        if (start.tag != kPathStartGroup || !(start.flag & kSelectedBit) || KindOf(lists, group.first) == kKindBracket)
            continue;
        const PATHDATA* words = WordsOf(lists, start);
        // Without words the group counts as unmoved and unscaled: origin 0 and scale 1000 change
        // nothing in the sums below.
        const int32_t x0 = words ? words[0].l : 0;
        const int32_t y0 = words ? words[1].l : 0;
        const int32_t sx = words ? words[kStartObjectScaleWord].l : kScaleOne;
        const int32_t sy = words ? words[kStartObjectScaleWord + 1].l : kScaleOne;
        // Halves go away from zero, the same for both signs: 2.5 gives 3 and -2.5 gives -3.
        const auto round = [](double v) { return int32_t(v >= 0 ? v + 0.5 : v - 0.5); };
        // The groups directly inside take the outer origin and scales.
        for (int32_t i = group.first + 1; i < group.second;) {
            PATHINST& inner = lists.inst[size_t(i)];
            const int32_t last = GroupLast(lists, i);
            if (IsShapeGroupStart(inner.tag) && inner.numData >= kStartObjectWords && inner.dataOff >= 0) {
                PATHDATA* w = &lists.data[size_t(inner.dataOff)];
                // The inner origin is scaled by the outer group and then shifted. With x0 = 100
                // and sx = 500, an inner x of 40 becomes 100 + 40 * 500 / 1000 = 120, and an inner
                // scale of 2000 becomes 500 * 2000 / 1000 = 1000.
                w[0] = Word(x0 + round(double(w[0].l) * sx / kScaleOne));
                w[1] = Word(y0 + round(double(w[1].l) * sy / kScaleOne));
                w[kStartObjectScaleWord] = Word(round(double(sx) * w[kStartObjectScaleWord].l / kScaleOne));
                w[kStartObjectScaleWord + 1] = Word(round(double(sy) * w[kStartObjectScaleWord + 1].l / kScaleOne));
                inner.flag = uint16_t((inner.flag & kKeepOnDeselect) | kSelectedBit | kShapeModeFrame);
            }
            // Deeper levels are passed over: they are relative to the inner group, which now
            // carries the combined values.
            i = last + 1;
        }
        // The 'er' and the 'sr' go; the outer rotation with them.
        lists.inst.erase(lists.inst.begin() + group.second);
        // The close was erased before the start; the other way round its index would have moved
        // down by one.
        lists.inst.erase(lists.inst.begin() + group.first);
        any = true;
    }
    if (!any)
        return false;
    // The words of the erased starts are still in the data and drop out here.
    const std::vector<PATHDATA> oldData = lists.data;
    RenumberData(lists, oldData);
    WriteLists(*this, lists);
    return true;
}

// Answers as QuerySelection does; the width is written only when all selected objects that take a
// line style agree.
int32_t SHAPEDEF::GetSelectionLineWidth(int32_t* width) const
{
    const ShapeLists lists = ReadLists(*this);
    std::vector<int32_t> value;
    const int32_t answer = QuerySelection(
        lists, KindTakesLineStyle,
        [&lists](int32_t first, int32_t last) {
            // An object without a width instruction counts as 256 and so agrees with one that sets
            // 256 itself. The last width in the object holds.
            int32_t w = 256;
            for (int32_t k = first + 1; k <= last; ++k) {
                if (lists.inst[size_t(k)].tag == kPathLineWidth) {
                    const PATHDATA* words = WordsOf(lists, lists.inst[size_t(k)]);
                    w = words ? words[0].l : 256;
                }
            }
            return std::vector<int32_t>{w};
        },
        &value);
    if (answer == 1 && width)
        *width = value[0];
    return answer;
}

// Length and gap are compared as a pair: objects with 18, 0 and 18, 9 differ, and then neither
// number is written.
int32_t SHAPEDEF::GetSelectionDash(int32_t* length, int32_t* gap) const
{
    const ShapeLists lists = ReadLists(*this);
    std::vector<int32_t> value;
    const int32_t answer = QuerySelection(
        lists, KindTakesLineStyle,
        [&lists](int32_t first, int32_t last) {
            // The value of an object without a dash instruction, and also of one whose dash has no
            // words.
            std::vector<int32_t> dash{18, 0};
            for (int32_t k = first + 1; k <= last; ++k) {
                if (lists.inst[size_t(k)].tag == kPathDash) {
                    const PATHDATA* words = WordsOf(lists, lists.inst[size_t(k)]);
                    dash = {words ? words[0].l : 18, words ? words[1].l : 0};
                }
            }
            return dash;
        },
        &value);
    if (answer == 1) {
        if (length)
            *length = value[0];
        if (gap)
            *gap = value[1];
    }
    return answer;
}

namespace {

// This bit is among those that kKeepOnDeselect preserves, so a hidden group stays hidden when the
// selection changes.
constexpr uint16_t kSkipMark = 0x0001;

// A range test on the enum: line, polyline, polygon and curve must stay next to each other there.
bool KindTakesArrowheads(int32_t kind)
{
    return kind >= kKindLine && kind <= kKindCurve;
}

// Word 0 holds both ids, the start in the low and the end in the high 16 bits: 0x00050003 gives
// start 3 and end 5. Null words give the default pair.
ArrowheadPair PairFromWords(const PATHDATA* words)
{
    ArrowheadPair pair;
    if (!words)
        return pair;
    pair.startId = int16_t(words[0].l & 0xFFFF);
    pair.endId = int16_t((uint32_t(words[0].l) >> 16) & 0xFFFF);
    pair.SetSize(true, int16_t(words[1].l));
    pair.SetSize(false, int16_t(words[2].l));
    return pair;
}

// Marks the starts of the outermost groups that are selected, or those that are not, including
// every start inside them. Loose instructions are never marked.
void MarkGroupStarts(ShapeLists& lists, bool selected)
{
    // Old marks are removed first, so each hiding replaces the one before and does not add to it.
    for (PATHINST& inst : lists.inst)
        inst.flag = uint16_t(inst.flag & ~kSkipMark);
    for (const auto& group : TopGroups(lists)) {
        if (!IsShapeGroupStart(lists.inst[size_t(group.first)].tag) || IsSelectedGroup(lists, group) != selected)
            continue;
        for (int32_t i = group.first; i <= group.second; ++i) {
            if (IsShapeGroupStart(lists.inst[size_t(i)].tag))
                lists.inst[size_t(i)].flag |= kSkipMark;
        }
    }
}

}  // namespace

// Works like QuerySelection but compares with ArrowheadPair::Differs, and has its own codes:
// 0xFFFE when no selected object takes arrowheads and 0xFFFF when they differ. 0 and 1 mean the
// same as there.
int32_t SHAPEDEF::GetSelectionArrowheads(ArrowheadPair* pair) const
{
    const ShapeLists lists = ReadLists(*this);
    bool anySelected = false;
    bool anyOfKind = false;
    bool differ = false;
    ArrowheadPair value;
    for (const auto& group : TopGroups(lists)) {
        if (!IsSelectedGroup(lists, group))
            continue;
        anySelected = true;
        for (int32_t i = group.first; i <= group.second; ++i) {
            if (lists.inst[size_t(i)].tag != kPathStartObject || !KindTakesArrowheads(KindOf(lists, i)))
                continue;
            const int32_t last = GroupLast(lists, i);
            // Starts afresh for each object, so one without an arrowhead instruction is compared
            // as the default pair and does not inherit the pair before it.
            ArrowheadPair objectPair;
            for (int32_t k = i + 1; k <= last; ++k) {
                if (lists.inst[size_t(k)].tag == kPathLineEndsSet)
                    objectPair = PairFromWords(WordsOf(lists, lists.inst[size_t(k)]));
            }
            if (anyOfKind && objectPair.Differs(value))
                differ = true;
            value = objectPair;
            anyOfKind = true;
        }
    }
    if (!anySelected)
        return 0;
    if (!anyOfKind)
        return 0xFFFE;
    if (differ)
        return 0xFFFF;
    if (pair)
        *pair = value;
    return 1;
}

// An index without a group has the kind none, which takes no line style.
bool SHAPEDEF::GroupTakesLineStyle(int32_t index) const
{
    return KindTakesLineStyle(GetGroupKind(index));
}

// Here the kind none answers true, since KindTakesFill names only the kinds that take no fill.
bool SHAPEDEF::GroupTakesFill(int32_t index) const
{
    return KindTakesFill(GetGroupKind(index));
}

bool SHAPEDEF::GroupTakesArrowheads(int32_t index) const
{
    return KindTakesArrowheads(GetGroupKind(index));
}

// Answers the last match, in line with the queries, where the last setting in an object holds.
// Nested groups are searched too; -1 means no group or no match.
int32_t SHAPEDEF::FindInGroup(int32_t index, uint16_t tag) const
{
    const int32_t start = FindGroupStart(index);
    if (start < 0)
        return -1;
    const ShapeLists lists = ReadLists(*this);
    const int32_t last = GroupLast(lists, start);
    int32_t found = -1;
    for (int32_t i = start; i <= last; ++i) {
        if (lists.inst[size_t(i)].tag == tag)
            found = i;
    }
    return found;
}

// Removes every instruction with the tag, also in nested groups. The tag must not be one that
// opens or closes a group, or starts and closes would no longer pair up.
void SHAPEDEF::DeleteInGroup(int32_t index, uint16_t tag)
{
    const int32_t start = FindGroupStart(index);
    if (start < 0)
        return;
    ShapeLists lists = ReadLists(*this);
    const int32_t last = GroupLast(lists, start);
    bool any = false;
    // Going backwards keeps the indexes still to be visited unchanged after an erase.
    for (int32_t i = last; i >= start; --i) {
        if (lists.inst[size_t(i)].tag == tag) {
            lists.inst.erase(lists.inst.begin() + i);
            any = true;
        }
    }
    if (!any)
        return;
    const std::vector<PATHDATA> oldData = lists.data;
    RenumberData(lists, oldData);
    WriteLists(*this, lists);
}

// Counts in [from, to], both included; a negative `to` means up to the end and a negative `from`
// the beginning.
int32_t SHAPEDEF::CountDrawingInstructions(int32_t from, int32_t to) const
{
    const int32_t n = CountInstructions();
    int32_t count = 0;
    for (int32_t i = std::max(from, 0); i < n && (to < 0 || i <= to); ++i) {
        const uint16_t tag = GetInstruction(i)->tag;
        // The first close ends the count, even that of a nested group. For start, curve, curve,
        // close, curve the answer is 2.
        if (IsShapeGroupClose(tag))
            break;
        count += IsDrawingTag(tag) ? 1 : 0;
    }
    return count;
}

// Groups that are not selected become visible again, because the old marks are cleared first.
void SHAPEDEF::HideSelectedGroups()
{
    ShapeLists lists = ReadLists(*this);
    MarkGroupStarts(lists, true);
    WriteLists(*this, lists);
}

// The counterpart leaves only the selected groups visible, along with loose instructions.
void SHAPEDEF::HideUnselectedGroups()
{
    ShapeLists lists = ReadLists(*this);
    MarkGroupStarts(lists, false);
    WriteLists(*this, lists);
}

// Takes the mark from every instruction, at every depth, and leaves the selection alone.
void SHAPEDEF::ShowAllGroups()
{
    ShapeLists lists = ReadLists(*this);
    for (PATHINST& inst : lists.inst)
        inst.flag = uint16_t(inst.flag & ~kSkipMark);
    WriteLists(*this, lists);
}

// Tests against the frame stored in the group's start, so the answer is only as current as the
// last measuring pass.
bool SHAPEDEF::GroupContains(int32_t index, int32_t x, int32_t y) const
{
    const PATHINST* inst = GetInstruction(index);
    const PATHDATA* words = GetInstructionData(index);
    if (!inst || !words || !IsShapeGroupStart(inst->tag) || inst->numData < kStartObjectWords)
        return false;
    const int32_t left = words[kStartObjectBoxWord].l;
    const int32_t top = words[kStartObjectBoxWord + 1].l;
    const int32_t right = words[kStartObjectBoxWord + 2].l;
    const int32_t bottom = words[kStartObjectBoxWord + 3].l;
    // A frame with these extreme values or with its edges the wrong way round contains no point.
    // As y grows upwards, the top must not be below the bottom.
    if (left == INT32_MAX || right == INT32_MIN || left > right || bottom > top)
        return false;
    // The edges belong to the frame: with left 0, top 50, right 80 and bottom -10, the point (80,
    // -10) is inside.
    return left <= x && x <= right && bottom <= y && y <= top;
}

// Goes through the groups in list order, outer before inner, and answers the index of the first
// character instruction in the first group that contains the point and has one. That is the
// instruction's index, not the group's.
int32_t SHAPEDEF::FindCharacterAt(int32_t x, int32_t y) const
{
    const ShapeLists lists = ReadLists(*this);
    for (int32_t i = 0; i < int32_t(lists.inst.size()); ++i) {
        if (!IsShapeGroupStart(lists.inst[size_t(i)].tag) || !GroupContains(i, x, y))
            continue;
        const int32_t last = GroupLast(lists, i);
        for (int32_t k = i + 1; k <= last; ++k) {
            if (lists.inst[size_t(k)].tag == kPathDrawChar)
                return k;
        }
    }
    return -1;
}

// Replays the font instructions that stand before `index`; the last one holds, and the instruction
// at `index` itself is not looked at. With none before it, or with a negative index, the default
// font remains.
void SHAPEDEF::GetFontAt(int32_t index, FONTSPEC* font, const FONTSPEC& defaultFont) const
{
    if (!font)
        return;
    *font = defaultFont;
    const int32_t n = std::min(index, CountInstructions());
    for (int32_t i = 0; i < n; ++i) {
        const PATHINST* inst = GetInstruction(i);
        const PATHDATA* words = GetInstructionData(i);
        // A font instruction needs its three words, id, size and effects; a shorter one is passed
        // over and the font before it stays in force.
        if (!inst || inst->tag != kPathSetFont || !words || inst->numData < 3)
            continue;
        font->fontId = int16_t(words[0].l);
        font->size = int16_t(words[1].l);
        font->effects = uint16_t(words[2].l);
    }
}

// `item` counts through the data of the whole shape, not from an instruction's offset; out of
// range answers false and changes nothing.
bool SHAPEDEF::SetDataWord(int32_t item, int32_t value)
{
    if (item < 0 || item >= pathData.GetCount())
        return false;
    SetWordL(item, value);
    return true;
}
