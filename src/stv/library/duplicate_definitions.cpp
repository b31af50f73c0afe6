/*
 * Finds definitions that equal an earlier one and merges them, in three ways. Custom lines and
 * shapes are compared with those below a given id, and DeleteSingleDefinition redirects and
 * removes them. Fret instruments and chord suffixes are walked from the highest id down, a
 * suffix's fret groups being merged before it goes. Expressions, text repeats and articulations go
 * through RenumberMerge, which loads a kind into a file-wide list, marks the duplicates, then
 * closes the gaps in records, references and metatools together, using a table of functions for
 * each kind. Counts are left in the DupMergeContext.
 */
#include "stv/library/duplicate_definitions.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "stv/library/definition_management.h"
#include "stv/library/definition_refs.h"

#include "velmar/chords/chord_suffix.h"
#include "velmar/chords/fret_group.h"
#include "velmar/datacheck/combined_data_check.h"
#include "velmar/db/record_access_other.h"
#include "velmar/expressions/metatools.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/records/articulation_def.h"
#include "velmar/records/text_repeat_def.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/shapes/shapedef.h"

namespace {

// Highest id that stays positive as int16_t, the type in which metatool words hold ids. The loops
// count in uint32_t, so they step past this limit without wrapping.
constexpr uint32_t kLastMergeId = 0x7FFF;

// The redirect family: each new definition from `firstNew` on that equals an
// older one hands its references to it and goes; the id is examined again,
// since it then holds the next definition.
template <typename Definition, typename Load>
void RedirectEqualToOlder(uint16_t tag, uint16_t firstNew, int32_t& examined, int32_t& merged, Load load)
{
    examined = 0;
    // With firstNew 1 no older definition exists to compare with, so definitions are counted but
    // none is merged.
    if (firstNew == 0)
        firstNew = 1;
    uint32_t id = firstNew;
    while (id <= kLastMergeId) {
        Definition candidate;
        if (!load(candidate, uint16_t(id)))
            break;
        ++examined;
        bool gone = false;
        // Only ids below firstNew are tried, so two new definitions that equal each other both
        // stay. With firstNew 5, a definition 5 equal to 2 hands its references to 2; the former 6
        // then stands at 5 and is tested next.
        for (uint32_t i = 1; i < firstNew; ++i) {
            Definition older;
            if (!load(older, uint16_t(i)))
                break;
            if (i == id || !older.Equals(candidate))
                continue;
            // When the deletion is refused, gone stays false and the walk steps past this id
            // instead of testing it again without end.
            if (DeleteSingleDefinition(nullptr, tag, uint16_t(id), 0, nullptr, uint16_t(i), true)) {
                ++merged;
                gone = true;
            }
            break;
        }
        if (!gone)
            ++id;
    }
}

// ---- The renumbering family ----

struct DupElement {
    // The element's own id while it survives, otherwise the id of the definition it is merged
    // into. RenumberMerge rewrites it when that survivor moves to a lower place.
    uint16_t representative = 0;
    uint16_t key = 0;         // the metatool bound to the definition; 0: none
    int16_t metatool[6] = {};  // its words; word 0 names the definition
};

// What differs between the four kinds.
struct RenumberKind {
    uint16_t tag;
    // Loads id into the kind's own list slot; false ends the collection.
    bool (*load)(uint16_t id);
    // This and candidate may read the loaded list, so they are called only for ids that load has
    // accepted, and before clear.
    bool (*equal)(uint16_t a, uint16_t b);
    bool (*candidate)(uint16_t id);
    uint16_t (*findMetatool)(uint16_t id);
    void (*deleteMetatool)(uint16_t key);
    void (*saveMetatool)(uint16_t key, const int16_t words[6]);
    bool (*loadMetatool)(uint16_t key, int16_t words[6]);
    // Moves the stored definition; RenumberMerge brings the references into line separately
    // through the next two entries.
    void (*move)(uint16_t from, uint16_t to);
    void (*replaceRefs)(uint16_t from, uint16_t to);
    void (*shiftRefs)(uint16_t from, int32_t delta);
    bool (*exists)(uint16_t id);
    void (*remove)(uint16_t id);
    void (*clear)();
};

// The loaded definitions of the kind being merged, indexed by id; only one
// merge runs at a time (the UI thread's).
std::vector<std::unique_ptr<TextExpression>> gTextExprs;
std::vector<std::unique_ptr<ShapeExpression>> gShapeExprs;
std::vector<TextRepeatDef> gTextRepeats;
std::vector<ArticDef> gArtics;

// The index is the id itself: putting id 7 into an empty list grows it to 8 places, and place 0
// stays unused because ids start at 1.
template <typename T>
void PutAt(std::vector<T>& list, uint16_t id, T value)
{
    if (list.size() <= id)
        list.resize(size_t(id) + 1);
    list[id] = std::move(value);
}

// A failed load leaves words untouched, and RenumberMerge then treats the definition as having no
// metatool.
template <typename Meta>
bool LoadMetaWords(uint16_t key, int16_t words[6])
{
    Meta meta;
    if (!meta.Load(key))
        return false;
    for (int32_t w = 0; w < 6; ++w)
        words[w] = meta.words[w];
    return true;
}

template <typename Meta>
void SaveMetaWords(uint16_t key, const int16_t words[6])
{
    Meta meta;
    for (int32_t w = 0; w < 6; ++w)
        meta.words[w] = words[w];
    meta.Save(key);
}

// The initializer is positional, so the entries must follow the member order of RenumberKind.
// Several share a signature, such as move and replaceRefs, and a swapped pair would still compile.
const RenumberKind kTextExprKind{
    kTextExprDefTag,
    [](uint16_t id) {
        auto e = std::make_unique<TextExpression>();
        if (!TextExprDefExists(id) || !e->LoadForEditing(id))
            return false;
        PutAt(gTextExprs, id, std::move(e));
        return true;
    },
    [](uint16_t a, uint16_t b) { return gTextExprs[a]->IsEqual(*gTextExprs[b]); },
    [](uint16_t) { return true; },
    [](uint16_t id) { return FindExprMetatool(int16_t(id), true, 0); },
    [](uint16_t key) { DeleteExprMetatool(key); },
    SaveMetaWords<METADYNAM>,
    LoadMetaWords<METADYNAM>,
    [](uint16_t from, uint16_t to) { MoveTextExpressionRecords(from, to); },
    [](uint16_t from, uint16_t to) { ReplaceTextExprRefs(from, to, 0); },
    [](uint16_t from, int32_t delta) { ShiftTextExprRefs(from, delta); },
    TextExprDefExists,
    [](uint16_t id) { DeleteTextExpression(id); },
    [] { gTextExprs.clear(); },
};

// Both sides of a pair need kShapeExprMergeable to be compared. An expression without it is still
// collected and counted, and it may move down when a lower place falls free.
const RenumberKind kShapeExprKind{
    kShapeExprDefTag,
    [](uint16_t id) {
        auto e = std::make_unique<ShapeExpression>();
        if (!ShapeExprDefExists(id) || !e->Load(id))
            return false;
        PutAt(gShapeExprs, id, std::move(e));
        return true;
    },
    [](uint16_t a, uint16_t b) { return ShapeExpressionsEqual(*gShapeExprs[a], *gShapeExprs[b], false); },
    [](uint16_t id) { return (gShapeExprs[id]->flag & kShapeExprMergeable) != 0; },
    [](uint16_t id) { return FindExprMetatool(int16_t(id), false, 0); },
    [](uint16_t key) { DeleteExprMetatool(key); },
    SaveMetaWords<METADYNAM>,
    LoadMetaWords<METADYNAM>,
    [](uint16_t from, uint16_t to) { MoveShapeExpression(from, to); },
    [](uint16_t from, uint16_t to) { ReplaceShapeExprRefs(from, to, 0); },
    [](uint16_t from, int32_t delta) { ShiftShapeExprRefs(from, delta); },
    ShapeExprDefExists,
    [](uint16_t id) { DeleteShapeExpression(id); },
    [] { gShapeExprs.clear(); },
};

const RenumberKind kTextRepeatKind{
    kTextRepeatDefTag,
    [](uint16_t id) {
        TextRepeatDef d;
        if (!TextRepeatDefExists(id) || !d.Load(id))
            return false;
        PutAt(gTextRepeats, id, d);
        return true;
    },
    // Compared while both are still stored under their ids: nothing moves
    // before every pair has been compared.
    [](uint16_t a, uint16_t b) { return TextRepeatDefsEqual(a, gTextRepeats[a], b, gTextRepeats[b]); },
    [](uint16_t) { return true; },
    [](uint16_t id) { return FindRepeatMetatool(int16_t(id), 0); },
    [](uint16_t key) { DeleteRepeatMetatool(key); },
    SaveMetaWords<METAREPEAT>,
    LoadMetaWords<METAREPEAT>,
    [](uint16_t from, uint16_t to) { MoveTextRepeatDef(from, to); },
    [](uint16_t from, uint16_t to) { ReplaceTextRepeatRefs(from, to); },
    [](uint16_t from, int32_t delta) { ShiftTextRepeatRefs(from, delta); },
    TextRepeatDefExists,
    [](uint16_t id) { DeleteTextRepeatDef(id); },
    [] { gTextRepeats.clear(); },
};

// References to articulations go through the general dispatch by tag; the kind stays the same, so
// the old and the new tag are equal.
const RenumberKind kArticKind{
    kArticDefTag,
    [](uint16_t id) {
        ArticDef d;
        if (!ArticDefExists(id) || !d.Load(id))
            return false;
        PutAt(gArtics, id, d);
        return true;
    },
    [](uint16_t a, uint16_t b) { return ArticDefsEqual(gArtics[a], gArtics[b]); },
    [](uint16_t) { return true; },
    [](uint16_t id) { return FindArticMetatool(int16_t(id), 0); },
    [](uint16_t key) { DeleteArticMetatool(key); },
    SaveMetaWords<METAARTIC>,
    LoadMetaWords<METAARTIC>,
    [](uint16_t from, uint16_t to) { MoveArticDefRecords(from, to); },
    [](uint16_t from, uint16_t to) { ReplaceDefinitionRefs(kArticDefTag, from, to, kArticDefTag); },
    [](uint16_t from, int32_t delta) { ShiftDefinitionRefs(kArticDefTag, from, delta); },
    ArticDefExists,
    [](uint16_t id) { DeleteArticDefRecords(id); },
    [] { gArtics.clear(); },
};

// Word 0 changes in the element as well as in the saved metatool. The decrement during compaction
// works from the element's copy, so the two have to agree.
void StoreMetatool(const RenumberKind& kind, DupElement& e, uint16_t definition)
{
    e.metatool[0] = int16_t(definition);
    kind.saveMetatool(e.key, e.metatool);
}

// Collect, find, compact; the number merged.
int32_t RenumberMerge(const RenumberKind& kind, uint16_t firstCandidate, bool keepConflicting, int32_t& last)
{
    // Place 0 is a filler, so that an element's index equals its definition's id.
    std::vector<DupElement> list(1);
    uint32_t n = 0;
    // Collection ends at the first id that does not load; definitions beyond such a gap are
    // neither compared nor moved. n is therefore both the highest id collected and their number.
    for (uint32_t id = 1; id <= kLastMergeId && kind.load(uint16_t(id)); ++id) {
        DupElement e;
        e.representative = uint16_t(id);
        e.key = kind.findMetatool(uint16_t(id));
        if (e.key != 0 && !kind.loadMetatool(e.key, e.metatool))
            e.key = 0;
        list.push_back(e);
        n = id;
    }
    last = int32_t(n);
    int32_t merged = 0;

    // i runs upwards and claims later equals, so the lowest id survives and a duplicate points
    // straight at a survivor, never at another duplicate. No record moves in this pass, which
    // keeps ids and list places the same while pairs are compared.
    for (uint32_t i = 1; i <= n; ++i) {
        if (list[i].representative != i || !kind.candidate(uint16_t(i)))
            continue;
        // Only ids from firstCandidate on can be merged away, but they may also equal each other:
        // with firstCandidate 10 and n 12, definition 3 is compared with 10 to 12, and 10 with 11
        // and 12, while 3 and 4 are not compared.
        for (uint32_t j = (firstCandidate > i + 1 ? firstCandidate : i + 1); j <= n; ++j) {
            DupElement& b = list[j];
            if (b.representative != j || !kind.candidate(uint16_t(j)) || !kind.equal(uint16_t(i), uint16_t(j)))
                continue;
            DupElement& a = list[i];
            // Equal definitions bound to two different metatools: with keepConflicting both
            // definitions stay as they are, otherwise the survivor's metatool is kept and the
            // duplicate's is deleted.
            if (a.key != 0 && b.key != 0 && a.key != b.key) {
                if (keepConflicting)
                    continue;
                kind.deleteMetatool(b.key);
                b.key = 0;
            }
            // The survivor takes over the duplicate's metatool and is named in it at once. b.key
            // is cleared because compaction deletes the metatool of a duplicate that still has a
            // key.
            if (a.key == 0 && b.key != 0) {
                a.key = b.key;
                for (int32_t w = 0; w < 6; ++w)
                    a.metatool[w] = b.metatool[w];
                StoreMetatool(kind, a, uint16_t(i));
                b.key = 0;
            }
            b.representative = uint16_t(i);
            ++merged;
        }
    }

    // The elements still bound to a metatool, for the renumbering below.
    std::vector<uint32_t> keyed;
    for (uint32_t k = 1; k <= n; ++k)
        if (list[k].key != 0)
            keyed.push_back(k);

    // next is the place for the next survivor's record, cur the number that references to element
    // pos hold by now; both are equal at the start of each step. Say 2 is merged into 1 and 4 into
    // 3. At pos 2, references to 2 become 1, and those to 3 and 4 become 2 and 3. At pos 3, record
    // 3 moves to 2. At pos 4, the references, now 3, become 2. Record 4 is left for the loop at
    // the end.
    uint32_t next = 1;
    uint32_t cur = 1;
    for (uint32_t pos = 1; pos <= n; ++pos) {
        DupElement& e = list[pos];
        if (e.representative == pos) {
            if (next != pos) {
                // The duplicate whose place the survivor takes goes first,
                // with what it owns.
                if (kind.exists(uint16_t(next)))
                    kind.remove(uint16_t(next));
                kind.move(uint16_t(pos), uint16_t(next));
                // Later duplicates of this survivor must redirect to its new place, because
                // references to its old number have already been shifted down.
                for (uint32_t later = pos + 1; later <= n; ++later)
                    if (list[later].representative == pos)
                        list[later].representative = uint16_t(next);
                e.representative = uint16_t(next);
                // The metatool now names the final place, so clearing the key takes it out of the
                // decrements that later duplicates cause.
                if (e.key != 0) {
                    StoreMetatool(kind, e, uint16_t(next));
                    e.key = 0;
                }
            }
            ++next;
        } else {
            // The redirect has to come before the shift. The other way round, references to the
            // following definition would arrive at cur too and be redirected along with the
            // duplicate's.
            kind.replaceRefs(uint16_t(cur), e.representative);
            kind.shiftRefs(uint16_t(cur + 1), -1);
            // Cancels the ++cur at the end of the step, since references to the following element
            // now hold this number.
            --cur;
            if (e.key != 0) {
                kind.deleteMetatool(e.key);
                e.key = 0;
            }
            // Metatools name definitions by number as well, so those above the removed one follow
            // the shift. After definition 2 goes, cur is 1 here, and a metatool naming 3 is saved
            // with 2.
            for (uint32_t k : keyed) {
                DupElement& other = list[k];
                if (other.key != 0 && uint16_t(other.metatool[0]) > cur) {
                    other.metatool[0] = int16_t(other.metatool[0] - 1);
                    kind.saveMetatool(other.key, other.metatool);
                }
            }
        }
        ++cur;
    }
    // Duplicates that no survivor moved onto are left above the survivors;
    // moved-away places may sit between them, so every place up to the old
    // end is looked at.
    for (uint32_t id = next; id <= n; ++id)
        if (kind.exists(uint16_t(id)))
            kind.remove(uint16_t(id));
    // The list outlives this call, so it is emptied here and the next merge of the kind does not
    // start with old entries.
    kind.clear();
    return merged;
}

}  // namespace

// firstNew is the lowest id that may be merged away; the result lies in the context's two counts,
// as the answer is always 0.
int32_t MergeDuplicateCustomLines(DupMergeContext& context, uint16_t firstNew)
{
    RedirectEqualToOlder<CustomLine>(kCustomLineTag, firstNew, context.customLinesExamined,
                                     context.customLinesMerged,
                                     [](CustomLine& line, uint16_t id) { return CustomLineExists(id) && line.Load(id); });
    return 0;
}

int32_t MergeDuplicateShapes(DupMergeContext& context, uint16_t firstNew)
{
    RedirectEqualToOlder<SHAPEDEF>(kShapeHeaderTag, firstNew, context.shapesExamined, context.shapesMerged,
                                   [](SHAPEDEF& shape, uint16_t id) { return shape.Load(id); });
    return 0;
}

// Works in order through the fret instruments, the fret groups of the two placeholders and the new
// suffixes. A first id or placeholder of 0 leaves out its part.
void MergeDuplicateSuffixes(DupMergeContext& context, uint16_t firstNewSuffix, uint16_t firstNewFretInstrument,
                            uint16_t upperPlaceholder, uint16_t lowerPlaceholder, bool drop)
{
    uint16_t highest = 0;
    if (firstNewFretInstrument != 0 && GetLastOtherCmper(149, &highest)) {
        // Goes from the highest id down and compares with all lower ids, new ones included: with 4
        // to 6 new, 6 is tried against 1 to 5, then 5 against 1 to 4, each until one is equal. Ids
        // still to be visited thus lie below a removed one. A missing id ends the walk.
        for (uint32_t id = highest; id >= firstNewFretInstrument && FretInstrumentExists(uint16_t(id)); --id) {
            ++context.fretInstrumentsExamined;
            FretInstrument candidate;
            candidate.Load(uint16_t(id));
            for (uint32_t i = 1; i < id && FretInstrumentExists(uint16_t(i)); ++i) {
                FretInstrument older;
                older.Load(uint16_t(i));
                if (older == candidate) {
                    DeleteSingleDefinition(nullptr, 149, uint16_t(id), 0, nullptr, uint16_t(i), false);
                    ++context.fretInstrumentsMerged;
                    break;
                }
            }
        }
    }
    const bool repoint = !drop;
    // -3 belongs to the lower placeholder and -2 to the upper one, the same two ids that
    // WriteChordSuffix treats specially.
    if (lowerPlaceholder != 0)
        MergeFretGroups(-3, int16_t(lowerPlaceholder), repoint);
    if (upperPlaceholder != 0)
        MergeFretGroups(-2, int16_t(upperPlaceholder), repoint);
    // The placeholders may go only now, after both MergeFretGroups calls have used their ids.
    if (drop) {
        if (upperPlaceholder != 0)
            DeleteOtherRecord(125, upperPlaceholder, 0);
        if (lowerPlaceholder != 0)
            DeleteOtherRecord(125, lowerPlaceholder, 0);
    }
    if (firstNewSuffix == 0)
        return;
    for (uint32_t id = GetLastChordSuffixID(); id >= firstNewSuffix && id > 0; --id) {
        // A gap is passed over here, whereas in the walk over fret instruments it ends the loop.
        if (!ChordSuffixElementExists(uint16_t(id), 0))
            continue;
        for (uint32_t j = 1; j < id; ++j) {
            if (!ChordSuffixElementExists(uint16_t(j), 0) || !ChordSuffixesEqual(uint16_t(j), uint16_t(id)))
                continue;
            // The fret groups are merged while suffix id still exists; after that the deletion
            // hands its references to j.
            MergeFretGroups(int16_t(j), int16_t(id), repoint);
            DeleteSingleDefinition(nullptr, 125, uint16_t(id), 0, nullptr, uint16_t(j), false);
            break;
        }
    }
}

// firstCandidate is the lowest id that may be merged away, and 1 takes in the whole list. The
// context receives the number merged and the highest id collected.
int32_t MergeDuplicateTextExprDefs(DupMergeContext& context, uint16_t firstCandidate, bool keepConflicting)
{
    context.textExpressionsMerged =
        RenumberMerge(kTextExprKind, firstCandidate, keepConflicting, context.textExpressionLast);
    return 0;
}

int32_t MergeDuplicateTextRepeatDefs(DupMergeContext& context, uint16_t firstCandidate, bool keepConflicting)
{
    context.textRepeatsMerged = RenumberMerge(kTextRepeatKind, firstCandidate, keepConflicting, context.textRepeatLast);
    return 0;
}

int32_t MergeDuplicateShapeExprDefs(DupMergeContext& context, uint16_t firstCandidate, bool keepConflicting)
{
    context.shapeExpressionsMerged =
        RenumberMerge(kShapeExprKind, firstCandidate, keepConflicting, context.shapeExpressionLast);
    return 0;
}

int32_t MergeDuplicateArticDefs(DupMergeContext& context, uint16_t firstCandidate, bool keepConflicting)
{
    context.articulationsMerged = RenumberMerge(kArticKind, firstCandidate, keepConflicting, context.articulationLast);
    return 0;
}

// A nonzero answer from one kind keeps the following kinds from running. The counts of a kind that
// was not asked for stay as the context held them.
int32_t MergeDuplicateDefinitions(DupMergeContext& context, bool keepConflicting, bool texts, bool shapes,
                                  bool articulations)
{
    int32_t answer = 0;
    if (texts)
        answer = MergeDuplicateTextExprDefs(context, 1, keepConflicting);
    if (answer == 0 && shapes)
        answer = MergeDuplicateShapeExprDefs(context, 1, keepConflicting);
    if (answer == 0 && articulations)
        answer = MergeDuplicateArticDefs(context, 1, keepConflicting);
    return answer;
}

namespace {

int16_t CountForResults(int32_t count)
{
    // Clamped because the results are 16 bits wide: 40000 is reported as 32767, where a plain cast
    // would give -25536.
    return int16_t(std::clamp<int32_t>(count, 0, INT16_MAX));
}

int32_t MergeForDataCheck(DefinitionMergeState& state, bool keepConflicting, bool textExprs, bool shapeExprs,
                          bool artics)
{
    // The context is new for each check, so a kind that was not asked for reports its initial
    // counts.
    DupMergeContext context;
    const int32_t answer = MergeDuplicateDefinitions(context, keepConflicting, textExprs, shapeExprs, artics);
    // The examined figures are the highest ids collected; as collection starts at 1 and stops at a
    // gap, they equal the number of definitions loaded before merging.
    state.textExprExamined = CountForResults(context.textExpressionLast);
    state.textExprMerged = CountForResults(context.textExpressionsMerged);
    state.shapeExprExamined = CountForResults(context.shapeExpressionLast);
    state.shapeExprMerged = CountForResults(context.shapeExpressionsMerged);
    state.articExamined = CountForResults(context.articulationLast);
    state.articMerged = CountForResults(context.articulationsMerged);
    state.commandId = context.progressAnswer;
    return answer;
}

}  // namespace

// Registers the merge as a function pointer, through which the data check can reach it although
// MergeForDataCheck is local to this file.
void InstallDefinitionMerger()
{
    SetDefinitionMerger(&MergeForDataCheck);
}
