/*
 * Turns the document's repeat records into a sorted item list and walks it one measure at a time.
 * Clear reads, sorts and completes the items; NextMeasure then finds them by key, steps their
 * counters and enters the measure it answers in the pass map. Each answer depends on the calls
 * before it, so a walk begins with Clear at measure 1 and feeds each answer into the next call.
 * Two static lists keep separate counters, one for the play run and one for the play counts. The
 * order text and the play counts are both read from the walk's runs of consecutive measures.
 */
#include "velmar/playback/repeat_play_list.h"

#include <algorithm>
#include <cstdio>

#include "velmar/options/repeat_playback_options.h"
#include "velmar/util/app_globals.h"
#include "velmar/records/mspec.h"
#include "velmar/measuredraw/repeat_ending_text.h"
#include "velmar/records/separate_user.h"
#include "velmar/records/text_repeat_def.h"
#include "velmar/text/measure_numbers.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {

// The target that means "the end of the performance".
constexpr int32_t kRepeatEndTarget = -1;
constexpr int32_t kRepeatPassListLimit = 256;
// A walk over the whole performance takes at most this many steps per
// measure: without a visit limit a repeat that always jumps would otherwise
// never end it.
constexpr int32_t kRepeatWalkStepsPerMeasure = 256;

constexpr int kRepeatOrderTitleString = 9856;
constexpr int kRepeatOrderHeadString = 9857;
// Used as a printf format with two strings, the first and the last measure number of a run.
constexpr int kRepeatOrderRangeString = 9858;
// Used as a printf format with one string, the number of a run that is a single measure.
constexpr int kRepeatOrderSingleString = 9859;
constexpr int kRepeatOrderSeparatorString = 9860;
constexpr int kRepeatOrderStoppedString = 9861;

// Kinds sort as forward repeat, ending, backward repeat, text repeat, with
// unknown kinds first and the counted markings last.
int RepeatKindRank(int16_t kind)
{
    switch (kind) {
    case kRepeatItemForward:
        return 1;
    case kRepeatItemEnding:
        return 2;
    case kRepeatItemBackward:
        return 3;
    case kRepeatItemText:
        return 4;
    case kRepeatItemMarking:
        return 6;
    default:
        return 0;
    }
}

// Compares measure, kind rank, kind, the low 16 bits of key2 and then key1. The sort in Clear and
// the binary search in FindOrInsertItem both go through here, and the equality test there must
// compare the same fields in the same widths.
bool RepeatItemLess(int16_t kindA, int16_t measureA, int32_t key1A, int32_t key2A, int16_t kindB, int16_t measureB,
                    int32_t key1B, int32_t key2B)
{
    if (measureA != measureB)
        return measureA < measureB;
    const int rankA = RepeatKindRank(kindA);
    const int rankB = RepeatKindRank(kindB);
    if (rankA != rankB)
        return rankA < rankB;
    // Different kinds share a rank only when both are unknown (rank 0); the raw kind then keeps
    // the order strict.
    if (kindA != kindB)
        return kindA < kindB;
    if (int16_t(key2A) != int16_t(key2B))
        return int16_t(key2A) < int16_t(key2B);
    return key1A < key1B;
}

bool RepeatItemOrder(const RepeatItem& a, const RepeatItem& b)
{
    return RepeatItemLess(a.kind, a.measure, a.key1, a.key2, b.kind, b.measure, b.key1, b.key2);
}

// For 100 measures the bound is 101 * 256 = 25856 steps. The largest int16_t count gives 32768 *
// 256, which still fits 32 bits.
int32_t RepeatWalkLimit()
{
    return (int32_t(std::max<int16_t>(GetMeasSpecCount(), 0)) + 1) * kRepeatWalkStepsPerMeasure;
}

// Walks the whole performance from measure 1 on a freshly built list,
// calling `visit` (measure, jumped) for every measure entered. True when a
// visit limit (or the walk's own bound) stopped it.
template <typename Visit>
bool WalkRepeatPerformance(RepeatPlayList& list, Visit visit)
{
    // Clear resets the counters and the pass map, so the walk does not depend on what the list was
    // used for before.
    list.Clear();
    if (!IsValidMeasure(1))
        return false;
    visit(int16_t(1), false);
    const int32_t limit = RepeatWalkLimit();
    int16_t measure = 1;
    for (int32_t step = 0;; ++step) {
        if (step >= limit)
            return true;
        int16_t pass = 0;
        bool stopped = false;
        const int16_t next = list.NextMeasure(measure, 0, &pass, &stopped);
        // The measure answered together with a stop is not visited.
        if (stopped)
            return true;
        if (next <= 0)
            return false;
        // A jump is judged by the result: a repeat that happens to lead to the following measure
        // does not count as one, while a measure that leads to itself does.
        visit(next, next != measure + 1);
        measure = next;
    }
}

// Both ends belong to the run; a single measure has first equal to last.
struct RepeatRun {
    int16_t first = 0;
    int16_t last = 0;
};

// The performance cut into runs of consecutive measures at every jump.
std::vector<RepeatRun> CollectRepeatRuns(RepeatPlayList& list, bool* stopped)
{
    std::vector<RepeatRun> runs;
    const bool cut = WalkRepeatPerformance(list, [&](int16_t measure, bool jumped) {
        // The order 1 2 3 4 1 2 3 5 gives the runs 1-4, 1-3 and 5-5. The last one starts because 5
        // does not follow 3.
        if (runs.empty() || jumped)
            runs.push_back(RepeatRun{measure, measure});
        else
            runs.back().last = measure;
    });
    if (stopped)
        *stopped = cut;
    return runs;
}

// While `built` is set, the pass map of `list` comes from a walk made since the last
// InvalidatePlayCounts.
struct PlayCountList {
    RepeatPlayList list;
    bool built = false;
};

PlayCountList& GetPlayCountList()
{
    static PlayCountList counts;
    return counts;
}

std::string RepeatOrderString(int id)
{
    // Zeroed first, so a load that writes nothing yields an empty string.
    char text[256] = {};
    LoadResString(id, text, int(sizeof text));
    return text;
}

}  // namespace

bool RepeatItem::IsPassInList(int16_t pass) const
{
    return std::find(passList.begin(), passList.end(), pass) != passList.end();
}

void RepeatPlayList::Clear()
{
    items.clear();
    passMap.clear();
    // Goes with the emptied pass map: the next NextMeasure sees that nothing is counted yet and
    // counts its starting measure itself.
    anyPass = false;
    const RepeatPlaybackOptions& options = GetRepeatPlaybackOptions();
    repeatLogic = options.repeatLogic;
    visitLimit = options.visitLimit;

    const int16_t count = GetMeasSpecCount();
    // The test for a positive measure ends the loop when the 16-bit counter wraps after 32767;
    // comparing with the count alone would not.
    for (int16_t measure = 1; measure > 0 && measure <= count; ++measure) {
        MSPEC spec;
        if (!spec.Load(measure))
            continue;
        const uint16_t flags = spec.record.meflag;
        if (flags & kMeflagForwardRepeat) {
            RepeatItem item;
            item.kind = kRepeatItemForward;
            item.measure = measure;
            item.forward = true;
            items.push_back(item);
        }
        if (flags & kMeflagRepeatEnding) {
            RepeatItem item;
            // A measure that has the flag but whose record does not load gets no item and plays as
            // if it had no ending.
            if (item.ending.Load(uint16_t(measure))) {
                item.kind = kRepeatItemEnding;
                item.measure = measure;
                item.hasEnding = true;
                item.passList = LoadRepeatEndingPasses(uint16_t(measure), kRepeatPassListLimit);
                items.push_back(item);
            }
        }
        if (flags & kMeflagBackwardRepeat) {
            RepeatItem item;
            if (item.back.Load(uint16_t(measure))) {
                item.kind = kRepeatItemBackward;
                item.measure = measure;
                item.hasBack = true;
                items.push_back(item);
            }
        }
        if (flags & kMeflagTextRepeats) {
            // Assignments are read from index 0 up to the first that does not load. The index
            // becomes key1, so the keys have no gaps, and NextMeasure relies on that when it stops
            // at the first missing index.
            for (int16_t index = 0; index >= 0; ++index) {
                RepeatItem item;
                if (!item.text.Load(uint16_t(measure), index))
                    break;
                item.kind = kRepeatItemText;
                item.measure = measure;
                item.key1 = index;
                item.hasText = true;
                // Only assignments with this flag get a pass list; the others are decided by the
                // single pass number of GetActuate.
                if (IsSeparateUserFlag3(item.text))
                    item.passList = LoadPassNumbersByIncidence(kTextRepeatDefTag, uint16_t(item.text.GetRepnum()), 1,
                                                               kRepeatPassListLimit);
                items.push_back(std::move(item));
            }
        }
    }
    // Must come before FillAutomaticTargets, which reads neighbours in list order, and before any
    // lookup by binary search.
    std::stable_sort(items.begin(), items.end(), RepeatItemOrder);
    FillAutomaticTargets();
}

// Gives a target to items whose action is kRepeatActionNone. With a forward repeat at 5, an ending
// at 7 and a backward repeat at 8, the backward repeat goes to 5 and the ending skips to 9.
void RepeatPlayList::FillAutomaticTargets()
{
    int16_t lastForward = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        RepeatItem& item = items[i];
        // Forward repeats sort before the backward repeat of the same measure, so a measure that
        // has both repeats itself. The value outlives a backward repeat: a later one with no new
        // forward repeat between them goes to the same measure.
        if (item.forward)
            lastForward = item.measure;
        if (item.hasBack && item.back.GetFlagField4to6() == kRepeatActionNone)
            item.back.SetTarget(lastForward != 0 ? lastForward : int16_t(1));
        if (item.hasEnding && item.ending.GetFlagField4to6() == kRepeatActionNone) {
            // Stays 0 when a forward repeat or the end of the list comes before any backward
            // repeat; the pass logic in NextMeasure reads that as no further ending.
            int16_t skip = 0;
            // Endings sort before backward repeats, so a backward repeat in the ending's own
            // measure is found too.
            for (size_t j = i + 1; j < items.size(); ++j) {
                if (items[j].forward)
                    break;
                if (items[j].hasBack) {
                    skip = int16_t(items[j].measure + 1);
                    break;
                }
            }
            item.ending.SetNextEnd(skip);
        }
    }
}

int16_t RepeatPlayList::CountPass(int16_t measure, int16_t* pass)
{
    if (measure <= 0) {
        if (pass)
            *pass = 0;
        return 0;
    }
    // The map is indexed by measure and grows on demand, leaving slot 0 unused. Counts stay at
    // 32767 instead of wrapping.
    if (size_t(measure) >= passMap.size())
        passMap.resize(size_t(measure) + 1, 0);
    if (passMap[size_t(measure)] < INT16_MAX)
        ++passMap[size_t(measure)];
    anyPass = true;
    if (pass)
        *pass = passMap[size_t(measure)];
    return passMap[size_t(measure)];
}

int16_t RepeatPlayList::UncountPass(int16_t measure, int16_t* pass)
{
    int16_t count = 0;
    // A count never goes below 0. `anyPass` stays set even when the last count is taken back, so
    // NextMeasure will not count its starting measure by itself again.
    if (measure > 0 && size_t(measure) < passMap.size() && passMap[size_t(measure)] > 0)
        count = --passMap[size_t(measure)];
    else
        count = GetPasses(measure);
    if (pass)
        *pass = count;
    return count;
}

int16_t RepeatPlayList::GetPasses(int16_t measure) const
{
    return measure > 0 && size_t(measure) < passMap.size() ? passMap[size_t(measure)] : int16_t(0);
}

int16_t RepeatPlayList::FindTextRepeatMeasure(int16_t repeatId) const
{
    // List order is measure order, so with several assignments of one id the earliest measure
    // wins.
    for (const RepeatItem& item : items) {
        if (item.hasText && item.text.GetRepnum() == repeatId)
            return item.measure;
    }
    return 0;
}

// The pointer is good only until the next insertion, which can move the whole vector. An inserted
// item has no record, so its hasBack, hasEnding and hasText stay false and the walk treats it as
// absent.
RepeatItem* RepeatPlayList::FindOrInsertItem(int16_t kind, int16_t measure, int32_t key1, int32_t key2, bool insert)
{
    // The searched value 0 is a dummy; the lambda compares with the captured key instead.
    auto at = std::lower_bound(items.begin(), items.end(), 0, [&](const RepeatItem& item, int) {
        return RepeatItemLess(item.kind, item.measure, item.key1, item.key2, kind, measure, key1, key2);
    });
    if (at != items.end() && at->kind == kind && at->measure == measure && int16_t(at->key2) == int16_t(key2) &&
        at->key1 == key1)
        return &*at;
    if (!insert)
        return nullptr;
    RepeatItem item;
    item.kind = kind;
    item.measure = measure;
    item.key1 = key1;
    item.key2 = key2;
    item.forward = kind == kRepeatItemForward;
    return &*items.insert(at, item);
}

int16_t RepeatPlayList::StepItem(RepeatItem& item) const
{
    // Both counters move before the limit is tested. With a limit of 20 the first 19 steps answer
    // the pass counter and the 20th answers kRepeatVisitLimitReached. Resetting passCounter does
    // not postpone this, because visitCount keeps growing.
    ++item.passCounter;
    ++item.visitCount;
    if (visitLimit != 0 && item.visitCount >= visitLimit)
        return kRepeatVisitLimitReached;
    return item.passCounter;
}

int16_t RepeatPlayList::GetItemPass(int16_t kind, int16_t measure, int32_t key1, int32_t key2)
{
    // Reading a pass also inserts a missing item, which then starts at 0, so pointers into the
    // list are stale afterwards.
    return FindOrInsertItem(kind, measure, key1, key2, true)->passCounter;
}

void RepeatPlayList::SetItemPass(int16_t kind, int16_t measure, int32_t key1, int32_t key2, int16_t value)
{
    FindOrInsertItem(kind, measure, key1, key2, true)->passCounter = value;
}

void RepeatPlayList::ResetItemPass(int16_t kind, int16_t measure, int32_t key1, int32_t key2)
{
    FindOrInsertItem(kind, measure, key1, key2, true)->passCounter = 0;
}

int16_t RepeatPlayList::StepItemPass(int16_t kind, int16_t measure, int32_t key1, int32_t key2)
{
    return StepItem(*FindOrInsertItem(kind, measure, key1, key2, true));
}

// Decides in a fixed order: the backward repeat of the measure, its text repeats, then an ending
// at the following measure. The first jump wins. A limit reached at a backward repeat still
// answers the following measure, while text repeats and endings answer 0, so callers must check
// `stopped` and not just the answer.
int16_t RepeatPlayList::NextMeasure(int16_t measure, int32_t /*position*/, int16_t* pass, bool* stopped)
{
    int16_t passOut = 0;
    bool stoppedOut = false;
    auto finish = [&](int32_t answer, bool count) {
        // kRepeatEndTarget is negative and becomes 0 here, the answer for the end; it is not
        // counted in the pass map.
        if (answer < 0)
            answer = 0;
        if (count && answer > 0)
            CountPass(int16_t(answer), &passOut);
        if (pass)
            *pass = passOut;
        if (stopped)
            *stopped = stoppedOut;
        return int16_t(answer);
    };
    // Later measures were counted when they were answered, but no answer led to the first one, so
    // it is counted here.
    if (!anyPass)
        CountPass(measure);
    const int32_t a = measure;
    int32_t next = a + 1;
    bool jumped = false;
    int32_t target = 0;

    // The backward repeat of the measure.
    RepeatItem* back = FindOrInsertItem(kRepeatItemBackward, measure, 0, 0, true);
    if (back->hasBack) {
        const SEPARATE_USER& record = back->back;
        const int32_t k = record.GetFlagField4to6();
        const int32_t jumpTo = k == kRepeatActionStop ? kRepeatEndTarget : back->back.GetTarget();
        if (repeatLogic) {
            const int16_t counter = StepItem(*back);
            if (counter == kRepeatVisitLimitReached) {
                stoppedOut = true;
                return finish(next, true);
            }
            // With a pass number of 2, kRepeatTriggerBelowPass jumps on the first visit and goes
            // on from the second, while kRepeatTriggerOnPass jumps on the second visit only. When
            // TestFlag4 holds, the counter returns to 0 on reaching the number, so the same
            // pattern starts over the next time round.
            switch (record.GetFlagField10to11()) {
            case kRepeatTriggerAlways:
                jumped = true;
                target = jumpTo;
                break;
            case kRepeatTriggerOnPass:
                if (counter == back->back.GetActuate()) {
                    jumped = true;
                    target = jumpTo;
                    if (record.TestFlag4())
                        back->passCounter = 0;
                }
                break;
            case kRepeatTriggerBelowPass:
                if (counter >= back->back.GetActuate()) {
                    if (record.TestFlag4())
                        back->passCounter = 0;
                } else {
                    jumped = true;
                    target = jumpTo;
                }
                break;
            default:
                break;
            }
        } else if (record.TestFlag0x2000()) {
            // Without the repeat logic the 0x2000 flag alone decides the jump, but the item is
            // still stepped so that the visit limit can end a loop.
            if (StepItem(*back) == kRepeatVisitLimitReached) {
                stoppedOut = true;
                return finish(0, false);
            }
            jumped = true;
            target = back->back.GetTarget();
        }
        // Relative targets count from the current measure: -3 at measure 8 leads to 5.
        if (jumped && k == kRepeatActionRelative)
            target += a;
    }

    // The text repeats of the measure, in assignment order.
    for (int32_t index = 0;; ++index) {
        // Looks up without inserting, because a missing index is what ends the loop.
        RepeatItem* item = FindOrInsertItem(kRepeatItemText, measure, index, 0, false);
        if (!item)
            break;
        if (!item->hasText)
            continue;
        const SEPARATE_USER& record = item->text;
        const int32_t k = record.GetFlagField4to6();
        if (k == kRepeatActionIgnored)
            continue;
        const int32_t repeatTarget = item->text.GetTarget();
        auto decideJump = [&]() {
            // Here the target is a repeat id, not a measure. An unknown id leaves `jumped` false,
            // so a later text repeat of the measure may still decide.
            if (k == kRepeatActionTextRepeat) {
                const int16_t found = FindTextRepeatMeasure(int16_t(repeatTarget));
                if (found != 0) {
                    jumped = true;
                    target = found;
                }
            } else if (k == kRepeatActionRelative) {
                jumped = true;
                target = a + repeatTarget;
            } else if (k == kRepeatActionStop) {
                jumped = true;
                target = kRepeatEndTarget;
            } else {
                jumped = true;
                target = repeatTarget;
            }
        };
        // Once a jump is decided, the remaining text repeats are only stepped, which keeps their
        // counters in line with the visits to the measure. The trigger switch below is therefore
        // reached only with the repeat logic on and no jump so far.
        if (jumped || repeatLogic) {
            const int16_t counter = StepItem(*item);
            if (counter == kRepeatVisitLimitReached) {
                stoppedOut = true;
                return finish(0, false);
            }
            if (jumped)
                continue;
            const bool listed = IsSeparateUserFlag3(record);
            const int16_t passNumber = item->text.GetActuate();
            switch (record.GetFlagField10to11()) {
            case kRepeatTriggerAlways:
                decideJump();
                break;
            case kRepeatTriggerOnPass:
                if (k != kRepeatActionStop) {
                    if (listed ? item->IsPassInList(counter) : counter == passNumber) {
                        decideJump();
                        if (record.TestFlag4())
                            item->passCounter = 0;
                    }
                } else if (counter == passNumber) {
                    if (record.TestFlag4())
                        item->passCounter = 0;
                    jumped = true;
                    target = kRepeatEndTarget;
                }
                break;
            case kRepeatTriggerBelowPass:
                // With a list, the listed passes go on and the others jump. Without one, a pass
                // number of 3 jumps on passes 1 and 2 and goes on from 3.
                if (listed ? item->IsPassInList(counter) : counter >= passNumber) {
                    if (record.TestFlag4())
                        item->passCounter = 0;
                } else {
                    decideJump();
                }
                break;
            default:
                break;
            }
        } else if (record.TestFlag0x2000()) {
            if (StepItem(*item) == kRepeatVisitLimitReached) {
                stoppedOut = true;
                return finish(0, false);
            }
            if (k == kRepeatActionTextRepeat) {
                const int16_t found = FindTextRepeatMeasure(int16_t(repeatTarget));
                if (found != 0) {
                    jumped = true;
                    target = found;
                }
            } else {
                jumped = true;
                target = repeatTarget + (k == kRepeatActionRelative ? a : 0);
            }
        }
    }

    // A jump leaves before the ending lookup, so an ending at the following measure is neither
    // stepped nor applied.
    if (jumped) {
        // A target of 0 means no place to go, and play continues with the following measure.
        if (target == 0)
            target = next;
        return finish(target, true);
    }
    if (!IsValidMeasure(next))
        return finish(0, false);

    // An ending at the next measure: entered on its passes, skipped otherwise.
    RepeatItem* ending = FindOrInsertItem(kRepeatItemEnding, int16_t(next), 0, 0, true);
    int32_t answer = next;
    if (ending->hasEnding) {
        if (repeatLogic) {
            // This pass number is tested against every ending in the chain. Take ending 4 for pass
            // 1, a backward repeat at 4 and ending 5 for pass 2: coming from 3 the first time p is
            // 1 and 4 plays; the second time p is 2, ending 4 skips to 5, and 5 plays.
            const int16_t p = StepItem(*ending);
            if (p == kRepeatVisitLimitReached) {
                stoppedOut = true;
                return finish(0, false);
            }
            RepeatItem* reached = ending;
            int32_t at = next;
            for (int32_t guard = 0; !reached->IsPassInList(p); ++guard) {
                const int32_t e = reached->ending.GetFlagField4to6();
                int32_t skip = reached->ending.GetNextEnd();
                // The guard ends the search when endings point to one another in a circle; the
                // ending reached by then plays, unless its action is a stop.
                if (skip < 1 || guard > GetMeasSpecCount())
                    return e == kRepeatActionStop ? finish(0, false) : finish(at, true);
                if (e == kRepeatActionRelative)
                    skip += at;
                // Must not insert: `reached` points into the vector and would be left dangling.
                // The range test keeps the 16-bit cast from changing the measure.
                RepeatItem* further =
                    skip > 0 && skip <= INT16_MAX ? FindOrInsertItem(kRepeatItemEnding, int16_t(skip), 0, 0, false)
                                                  : nullptr;
                if (!further || !further->hasEnding)
                    return finish(skip, true);
                if (StepItem(*further) == kRepeatVisitLimitReached) {
                    stoppedOut = true;
                    return finish(0, false);
                }
                reached = further;
                at = skip;
            }
            // The chosen ending takes over the pass of the first one, since its own counter may
            // have been stepped less often.
            reached->passCounter = p;
            answer = reached->ending.GetFlagField4to6() == kRepeatActionStop ? 0 : at;
        } else if (ending->ending.TestFlag0x2000()) {
            if (StepItem(*ending) == kRepeatVisitLimitReached) {
                stoppedOut = true;
                return finish(0, false);
            }
            // Without the repeat logic a flagged ending is passed over on each visit, and one
            // without the flag plays.
            answer = ending->ending.GetNextEnd();
            if (ending->ending.GetFlagField4to6() == kRepeatActionRelative)
                answer += next;
        }
    }
    return finish(answer, true);
}

// The walk starts at measure 1, so the counters must be fresh from Clear. Pass 1 of measure 1 is
// the start itself and needs no walk.
void RepeatPlayList::AdvanceToPass(int16_t measure, int16_t pass, bool undoLast)
{
    if (pass < 1 || (measure == 1 && pass == 1))
        return;
    // The start at measure 1 has to be in the map before the loop tests it.
    if (!anyPass)
        CountPass(1);
    const int32_t limit = RepeatWalkLimit();
    int16_t at = 1;
    for (int32_t step = 0; GetPasses(measure) < pass && step < limit; ++step) {
        int16_t entered = 0;
        bool stopped = false;
        at = NextMeasure(at, 0, &entered, &stopped);
        if (at <= 0 || stopped)
            break;
    }
    // Nothing is taken back when the walk ended before reaching the pass.
    if (undoLast && GetPasses(measure) >= pass)
        UncountPass(measure);
}

RepeatPlayList& GetRunRepeatPlayList()
{
    static RepeatPlayList list;
    return list;
}

int GetPlayCount(const MeasPos& position)
{
    PlayCountList& counts = GetPlayCountList();
    // The first call after an invalidation walks the performance and counts the runs that contain
    // the measure; later calls read the pass map left by that walk.
    if (counts.built)
        return counts.list.GetPasses(position.measure);
    const std::vector<RepeatRun> runs = CollectRepeatRuns(counts.list, nullptr);
    counts.built = true;
    int count = 0;
    for (const RepeatRun& run : runs) {
        if (position.measure >= run.first && position.measure <= run.last)
            ++count;
    }
    return count;
}

void InvalidatePlayCounts()
{
    // Drops only the mark; the next GetPlayCount rebuilds the list from the document.
    GetPlayCountList().built = false;
}

bool GetRepeatPlayPass(int16_t measure, int16_t* pass)
{
    PlayCountList& counts = GetPlayCountList();
    // Does not build the list itself; only GetPlayCount does.
    if (!counts.built)
        return false;
    counts.list.CountPass(measure, pass);
    return true;
}

std::string BuildRepeatPlaybackOrderText()
{
    bool stopped = false;
    const std::vector<RepeatRun> runs = CollectRepeatRuns(GetRunRepeatPlayList(), &stopped);
    std::string text = RepeatOrderString(kRepeatOrderHeadString);
    const std::string separator = RepeatOrderString(kRepeatOrderSeparatorString);
    const std::string single = RepeatOrderString(kRepeatOrderSingleString);
    const std::string range = RepeatOrderString(kRepeatOrderRangeString);
    for (size_t i = 0; i < runs.size(); ++i) {
        char first[64] = {};
        char last[64] = {};
        FormatMeasureNumber(runs[i].first, first, int(sizeof first), true);
        FormatMeasureNumber(runs[i].last, last, int(sizeof last), true);
        char part[192] = {};
        if (runs[i].first == runs[i].last)
            std::snprintf(part, sizeof part, single.c_str(), first);
        else
            std::snprintf(part, sizeof part, range.c_str(), first, last);
        if (i > 0)
            text += separator;
        text += part;
    }
    if (stopped)
        text += separator + RepeatOrderString(kRepeatOrderStoppedString);
    return text;
}

void ShowRepeatPlaybackOrder()
{
    const std::string text = BuildRepeatPlaybackOrderText();
    const std::string title = RepeatOrderString(kRepeatOrderTitleString);
    MessageBoxA(MainWindowHandle, text.c_str(), title.c_str(), MB_OK);
}
