// The searches for a free cmper (other managers) and a free cmp1 (detail
// managers) remember the run of held numbers they found. Whatever was held,
// released, stored part by part or asked before, each answer must be the
// one a walk from the first number gives: the walk is written out here
// over the manager's own key set and compared after every step of a table
// of scripts.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "velmar/db/detail_cmper_map_partial_shared_mgr.h"
#include "velmar/db/detail_cmper_map_shared_mgr.h"
#include "velmar/db/detail_cmper_map_unshared_mgr.h"
#include "velmar/db/other_cmper_map_partial_shared_mgr.h"
#include "velmar/db/other_cmper_map_shared_mgr.h"
#include "velmar/db/other_cmper_map_unshared_mgr.h"
#include "manager_test_support.h"

namespace free_number_search_test {

namespace {

constexpr uint16_t kOtherTag = 40;
constexpr uint16_t kDetailTag = 1020;

// One step of a script: hold stores a record under the number in the part;
// release deletes every incident of the number in the part.
struct Step {
    enum Kind { kHold, kRelease, kAllocate } kind;
    uint16_t number;
    int16_t part = 0;
};

struct Script {
    std::string name;
    std::vector<Step> steps;
};

std::vector<Step> HoldRange(uint32_t first, uint32_t last, int16_t part = 0)
{
    std::vector<Step> steps;
    for (uint32_t n = first; n <= last; ++n)
        steps.push_back({Step::kHold, uint16_t(n), part});
    return steps;
}

std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts)
{
    std::vector<Step> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Allocate asks for the lowest free number from `number` and holds it.
std::vector<Step> AllocateMany(uint16_t from, int count)
{
    return std::vector<Step>(size_t(count), Step{Step::kAllocate, from, 0});
}

const std::vector<Script>& Scripts()
{
    static const std::vector<Script> scripts = {
        {"one by one from 1", AllocateMany(1, 200)},
        {"allocations with deletes inside the run",
         Join({AllocateMany(1, 60),
               {{Step::kRelease, 30}, {Step::kRelease, 10}},
               AllocateMany(1, 3),
               {{Step::kRelease, 60}, {Step::kRelease, 1}},
               AllocateMany(1, 5)})},
        {"gaps", Join({HoldRange(1, 10), HoldRange(12, 20), HoldRange(40, 41), {{Step::kRelease, 15}}})},
        {"allocation from a later start", Join({HoldRange(1, 5), AllocateMany(300, 40), {{Step::kRelease, 320}}})},
        {"the top of the range", Join({HoldRange(0xFFF0, 0xFFFF), {{Step::kRelease, 0xFFF8}}, AllocateMany(0xFFF0, 3)})},
        {"part-specific records",
         Join({HoldRange(1, 8, 2), HoldRange(9, 12, 1), {{Step::kRelease, 4, 2}}, AllocateMany(1, 4),
               {{Step::kRelease, 10, 1}, {Step::kRelease, 6, 0}}})},
    };
    return scripts;
}

// The numbers each answer is asked from after a step: some fixed ones, the
// step's number and its neighbours, and the edges of every run of held
// numbers (its first, its middle, its last and the numbers around it).
std::vector<uint16_t> Probes(const std::set<uint16_t>& held, uint16_t stepNumber)
{
    std::set<uint16_t> probes = {0, 1, 2, 5, 11, 12, 29, 300, 0xFFF0, 0xFFFE, 0xFFFF};
    for (int d = -1; d <= 1; ++d)
        probes.insert(uint16_t(stepNumber + d));
    for (auto it = held.begin(); it != held.end();) {
        const uint16_t first = *it;
        uint16_t last = first;
        while (++it != held.end() && *it == uint16_t(last + 1))
            last = *it;
        for (uint32_t n : {uint32_t(first) - 1, uint32_t(first), (uint32_t(first) + last) / 2, uint32_t(last),
                           uint32_t(last) + 1})
            probes.insert(uint16_t(n));
    }
    return std::vector<uint16_t>(probes.begin(), probes.end());
}

// ---- The walks as they were: from the first number, one by one ----

uint32_t WalkedRun(const std::set<uint16_t>& held, uint16_t first)
{
    uint32_t run = 0;
    for (uint32_t n = first; n <= 0xFFFF && held.count(uint16_t(n)) != 0; ++n)
        ++run;
    return run;
}

uint16_t WalkedFreeCmper(const std::set<uint16_t>& held, uint16_t from, uint16_t limit, bool afterRun)
{
    if (afterRun || (!held.empty() && *held.rbegin() >= limit)) {
        const uint32_t run = WalkedRun(held, from);
        if (run == 0)
            return from;
        const uint32_t last = uint32_t(from) + run - 1;
        return last < limit ? uint16_t(last + 1) : 0;
    }
    if (held.empty())
        return from;
    const uint16_t next = uint16_t(*held.rbegin() + 1);
    return next > from ? next : from;
}

uint16_t WalkedFreeCmp1(const std::set<uint16_t>& usedWithCmp2, uint16_t start)
{
    uint32_t n = start;
    while (n <= 0xFFFF && usedWithCmp2.count(uint16_t(n)) != 0)
        ++n;
    return uint16_t(n);
}

// ---- Other managers ----

class FreeCmperSearch : public CurrentDocumentTest {
protected:
    static std::set<uint16_t> Held(OtherRecClassicMgr& mgr)
    {
        STVLIST<uint16_t> cmpers;
        mgr.CollectCmpers(0, 0xFFFF, cmpers);
        return std::set<uint16_t>(cmpers.GetItems(), cmpers.GetItems() + cmpers.GetCount());
    }

    static void Apply(OtherRecClassicMgr& mgr, const Step& step)
    {
        const OTHERBLOCK r = Rec(7);
        uint16_t cmper = step.number;
        if (step.kind == Step::kAllocate) {
            cmper = mgr.FindFreeCmper(step.number, 0xFFFF, true);
            ASSERT_EQ(cmper, WalkedFreeCmper(Held(mgr), step.number, 0xFFFF, true)) << "allocation";
        }
        if (step.kind == Step::kRelease)
            mgr.DeleteMultiple(OtherRecKey(kOtherTag, cmper, step.part, 0), kIncidentAfterLast, nullptr);
        else
            mgr.Save(OtherRecKey(kOtherTag, cmper, step.part, 0), &r, nullptr);
    }

    static void RunScripts(const std::function<std::unique_ptr<OtherRecClassicMgr>()>& make, const char* kind)
    {
        // Asking from many numbers between the steps moves what the search
        // remembers; the scripts run once with and once without those questions.
        for (const bool probeEveryStep : {true, false})
        for (const Script& script : Scripts()) {
            SCOPED_TRACE(script.name);
            std::unique_ptr<OtherRecClassicMgr> mgr = make();
            for (size_t s = 0; s < script.steps.size(); ++s) {
                ASSERT_NO_FATAL_FAILURE(Apply(*mgr, script.steps[s]));
                if (!probeEveryStep && s + 1 < script.steps.size())
                    continue;
                const std::set<uint16_t> held = Held(*mgr);
                for (uint16_t from : Probes(held, script.steps[s].number)) {
                    for (uint16_t limit : {uint16_t(0xFFFF), uint16_t(100)}) {
                        for (bool afterRun : {true, false}) {
                            ASSERT_EQ(mgr->FindFreeCmper(from, limit, afterRun),
                                      WalkedFreeCmper(held, from, limit, afterRun))
                                << kind << ", " << script.name << ", step " << s << ", from " << from << ", limit "
                                << limit << (afterRun ? ", after the run" : ", after the highest");
                        }
                    }
                    ASSERT_EQ(mgr->CountCmpers(from, true), int32_t(WalkedRun(held, from)))
                        << kind << ", " << script.name << ", step " << s << ", from " << from;
                }
            }
        }
    }
};

TEST_F(FreeCmperSearch, SharedManagerAnswersAsTheWalkFromTheFirstCmper)
{
    RunScripts([] { return std::make_unique<OtherCmperMapSharedMgr>(nullptr); }, "shared");
}

TEST_F(FreeCmperSearch, UnsharedManagerAnswersAsTheWalkFromTheFirstCmper)
{
    RunScripts([] { return std::make_unique<OtherCmperMapUnsharedMgr>(nullptr); }, "unshared");
}

TEST_F(FreeCmperSearch, PartiallySharedManagerAnswersAsTheWalkFromTheFirstCmper)
{
    RunScripts([] { return std::make_unique<OtherCmperMapPartialSharedMgr>(nullptr); }, "partially shared");
}

TEST_F(FreeCmperSearch, ACopiedManagerKeepsAnsweringAsTheWalk)
{
    OtherCmperMapSharedMgr mgr(nullptr);
    for (const Step& step : AllocateMany(1, 20))
        Apply(mgr, step);
    OtherCmperMapSharedMgr copy(mgr);
    Apply(copy, {Step::kRelease, 5});
    EXPECT_EQ(copy.FindFreeCmper(1, 0xFFFF, true), 5);
    EXPECT_EQ(mgr.FindFreeCmper(1, 0xFFFF, true), 21);
    mgr = copy;
    EXPECT_EQ(mgr.FindFreeCmper(1, 0xFFFF, true), 5);
}

// ---- Detail managers ----

class FreeCmp1Search : public CurrentDocumentTest {
protected:
    static std::set<uint16_t> UsedWith(const std::set<std::pair<uint16_t, uint16_t>>& pairs, uint16_t cmp2)
    {
        std::set<uint16_t> used;
        for (const auto& [cmp1, c2] : pairs)
            if (c2 == cmp2)
                used.insert(cmp1);
        return used;
    }

    template <typename Manager>
    static std::set<std::pair<uint16_t, uint16_t>> Pairs(const Manager& mgr)
    {
        std::set<std::pair<uint16_t, uint16_t>> pairs;
        for (const auto& [pair, value] : mgr.GetMap())
            pairs.insert({pair.cmp1, pair.cmp2});
        return pairs;
    }

    // The script's numbers are cmp1s; each step works with one of two cmp2s
    // in turn, so the search for one cmp2 meets pairs of the other.
    template <typename Manager>
    static void RunScripts(const char* kind)
    {
        const DETAILBLOCK payload{{1, 2, 3, 4, 5}};
        for (const bool probeEveryStep : {true, false})
        for (const Script& script : Scripts()) {
            SCOPED_TRACE(script.name);
            Manager mgr(nullptr);
            for (size_t s = 0; s < script.steps.size(); ++s) {
                const Step& step = script.steps[s];
                const uint16_t cmp2 = (s % 3 == 2) ? 9 : 4;
                uint16_t cmp1 = step.number;
                if (step.kind == Step::kAllocate) {
                    cmp1 = mgr.FindFreeCmp1(step.number, cmp2);
                    ASSERT_EQ(cmp1, WalkedFreeCmp1(UsedWith(Pairs(mgr), cmp2), step.number)) << "allocation, step " << s;
                }
                if (step.kind == Step::kRelease)
                    mgr.DeleteMultiple(DetailRecKey(kDetailTag, cmp1, cmp2, step.part, 0), kIncidentAfterLast,
                                       nullptr);
                else
                    mgr.Save(DetailRecKey(kDetailTag, cmp1, cmp2, step.part, 0), &payload, nullptr);
                if (!probeEveryStep && s + 1 < script.steps.size())
                    continue;
                const auto pairs = Pairs(mgr);
                for (uint16_t partner : {uint16_t(4), uint16_t(9), uint16_t(5)}) {
                    const std::set<uint16_t> used = UsedWith(pairs, partner);
                    for (uint16_t start : Probes(used, step.number))
                        ASSERT_EQ(mgr.FindFreeCmp1(start, partner), WalkedFreeCmp1(used, start))
                            << kind << ", " << script.name << ", step " << s << ", start " << start << ", cmp2 "
                            << partner;
                }
            }
        }
    }
};

TEST_F(FreeCmp1Search, SharedDetailsAnswerAsTheWalkFromTheStart)
{
    RunScripts<DetailCmperMapSharedMgr>("shared");
}

TEST_F(FreeCmp1Search, UnsharedDetailsAnswerAsTheWalkFromTheStart)
{
    RunScripts<DetailCmperMapUnsharedMgr>("unshared");
}

TEST_F(FreeCmp1Search, PartiallySharedDetailsAnswerAsTheWalkFromTheStart)
{
    RunScripts<DetailCmperMapPartialSharedMgr>("partially shared");
}

}  // namespace

}  // namespace free_number_search_test
