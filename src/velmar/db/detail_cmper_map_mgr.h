// What the three detail managers share: the ordered map from cmper pair to
// the pair's value (a DetailInciList, a DetailUnsharedList or a
// DetailPartialSharedList), the pair numbering, the statistics, the walks, the
// first-word operations and the moves built on copy and delete.
//
// Each manager tells the walks which incident list of a pair they step
// through (StepList), and the changes which part they are made in
// (ChangePart: the shared manager makes every change in part 0).
#pragma once

#include <cstdint>
#include <cstring>

#include "velmar/db/detail_inci_list.h"
#include "velmar/db/detail_rec_mgr.h"
#include "velmar/db/detail_rec_pre2007.h"
#include "velmar/db/held_run_hint.h"
#include "velmar/db/record_tally.h"
#include "velmar/db/stable_sorted_map.h"

template <typename Value>
class DetailCmperMapMgr : public DetailRecMgr {
public:
    using Map = StableSortedMap<CmperPair, Value>;

    explicit DetailCmperMapMgr(UndoTransactionList* undoList) : DetailRecMgr(undoList) {}
    ~DetailCmperMapMgr() override = default;

    int32_t GetMemorySize() const override
    {
        int32_t size = int32_t(sizeof(*this));
        for (const auto& [pair, value] : m_map)
            size += value.GetMemorySize();
        return size;
    }
    int32_t CountObjects() const override
    {
        int32_t objects = 1;
        for (const auto& [pair, value] : m_map)
            objects += value.CountObjects();
        return objects;
    }
    // Kept current by every change (see record_tally.h).
    int32_t CountRecords() const override { return m_tally.Count(); }
    int32_t GetUnusedMemory() const override
    {
        int32_t unused = 0;
        for (const auto& [pair, value] : m_map)
            unused += value.GetUnusedMemory();
        return unused;
    }

    bool HasRecords() const override { return !m_map.empty(); }
    int32_t CountCmperPairs() const override { return int32_t(m_map.size()); }

    // The lowest cmp1 from start on not used together with cmp2.
    // 0 when every cmp1 from start to 0xFFFF is used. The search resumes
    // where the last one for the same cmp2 ended when start lies in the run
    // it found, so numbers allocated one by one cost one step each.
    uint16_t FindFreeCmp1(uint16_t start, uint16_t cmp2) override
    {
        if (cmp2 != m_freeCmp1Partner) {
            m_freeCmp1Run.Forget();
            m_freeCmp1Partner = cmp2;
        }
        uint32_t cmp1 = m_freeCmp1Run.KnownEnd(start);
        while (cmp1 <= 0xFFFF && m_map.count(CmperPair(uint16_t(cmp1), cmp2)) != 0)
            ++cmp1;
        m_freeCmp1Run.Learned(start, cmp1);
        return uint16_t(cmp1);
    }

    // The lowest cmp2 from start on not used together with cmp1.
    uint16_t FindFreeCmp2(uint16_t cmp1, uint16_t start) override
    {
        for (auto it = m_map.lower_bound(CmperPair(cmp1, start)); it != m_map.end(); ++it) {
            if (it->first.cmp1 > cmp1 || it->first.cmp2 > start)
                break;
            start = uint16_t(it->first.cmp2 + 1);
        }
        return start;
    }

    int16_t LoadNextRecord(DetailRecPre2007& record, int16_t after) override
    {
        int32_t from = after;
        for (auto it = m_map.lower_bound(CmperPair(record.cmp1, record.cmp2)); it != m_map.end(); ++it) {
            record.cmp1 = it->first.cmp1;
            record.cmp2 = it->first.cmp2;
            if (const DetailInciList* list = StepList(it->second, 0)) {
                const int16_t found = list->LoadNextIncidentInto(record, from);
                if (found >= 0)
                    return found;
            }
            from = -1;
        }
        return -1;
    }

    bool NextFor(uint16_t cmp1Filter, uint16_t cmp2Filter, int16_t part, DetailRecKey& key) override
    {
        return WalkNext(part, key, [=](const CmperPair& pair) {
            return (cmp1Filter == 0 || cmp1Filter == pair.cmp1) && (cmp2Filter == 0 || cmp2Filter == pair.cmp2);
        });
    }
    bool PreviousFor(uint16_t cmp1Filter, uint16_t cmp2Filter, int16_t part, DetailRecKey& key) override
    {
        return WalkPrevious(part, key, [=](const CmperPair& pair) {
            return (cmp1Filter == 0 || cmp1Filter == pair.cmp1) && (cmp2Filter == 0 || cmp2Filter == pair.cmp2);
        });
    }
    bool NextForEntry(int32_t entryFilter, int16_t part, DetailRecKey& key) override
    {
        return WalkNext(part, key, [=](const CmperPair& pair) { return PassesEntry(entryFilter, pair); });
    }
    bool PreviousForEntry(int32_t entryFilter, int16_t part, DetailRecKey& key) override
    {
        return WalkPrevious(part, key, [=](const CmperPair& pair) { return PassesEntry(entryFilter, pair); });
    }

    int16_t FindByFirstWord(uint16_t cmp1, uint16_t cmp2, int16_t part, int16_t value, DETAILBLOCK* out,
                            int16_t* incidentCount) override
    {
        DETAILBLOCK scratch{};
        DETAILBLOCK* payload = out ? out : &scratch;
        // An absent pair reports no count: the 0x7FFF of "not yet known" stays.
        int16_t count = kIncidentAfterLast;
        for (int16_t i = 0; i < count; ++i) {
            if (!Load(cmp1, cmp2, part, i, payload, &count))
                break;
            if (payload->words[0] == value) {
                if (incidentCount)
                    *incidentCount = count;
                return i;
            }
        }
        if (incidentCount)
            *incidentCount = count;
        return -1;
    }

    int16_t SaveByFirstWord(const DetailRecKey& key, int16_t value, const DETAILBLOCK* payload,
                            UndoTransactionList* undo) override
    {
        DetailRecKey working = key;
        working.partId = ChangePart(key.partId);
        DETAILBLOCK buffer{};
        const int16_t found = FindByFirstWord(key.cmp1, key.cmp2, working.partId, value, &buffer, nullptr);
        if (payload)
            buffer = *payload;
        else
            buffer = DETAILBLOCK{};
        buffer.words[0] = value;
        working.incident = found;
        if (found >= 0) {
            Save(working, &buffer, undo);
            return found;
        }
        return Insert(working, &buffer, undo);
    }

    bool DeleteByFirstWord(const DetailRecKey& key, int16_t value, UndoTransactionList* undo) override
    {
        DETAILBLOCK buffer{};
        const int16_t found = FindByFirstWord(key.cmp1, key.cmp2, ChangePart(key.partId), value, &buffer, nullptr);
        if (found < 0)
            return false;
        DetailRecKey working = key;
        working.incident = found;
        return Delete(working, undo);
    }

    bool MovePair(uint16_t tag, uint16_t fromCmp1, uint16_t fromCmp2, uint16_t toCmp1, uint16_t toCmp2,
                  int16_t part, UndoTransactionList* undo) override
    {
        if (fromCmp1 == toCmp1 && fromCmp2 == toCmp2)
            return false;
        if (!CopyPair(tag, fromCmp1, fromCmp2, toCmp1, toCmp2, part, undo))
            return false;
        return DeleteMultiple(DetailRecKey(tag, fromCmp1, fromCmp2, ChangePart(part), 0), kIncidentAfterLast, undo);
    }

    bool MovePairReplacing(uint16_t tag, uint16_t fromCmp1, uint16_t fromCmp2, uint16_t toCmp1, uint16_t toCmp2,
                           int16_t part, UndoTransactionList* undo) override
    {
        if (fromCmp1 == toCmp1 && fromCmp2 == toCmp2)
            return false;
        if (!ReplacePair(tag, fromCmp1, fromCmp2, toCmp1, toCmp2, part, undo))
            return false;
        return DeleteMultiple(DetailRecKey(tag, fromCmp1, fromCmp2, ChangePart(part), 0), kIncidentAfterLast, undo);
    }

    int16_t MoveIncident(uint16_t tag, uint16_t fromCmp1, uint16_t fromCmp2, int16_t incident, uint16_t toCmp1,
                         uint16_t toCmp2, int16_t part, UndoTransactionList* undo) override
    {
        if (fromCmp1 == toCmp1 && fromCmp2 == toCmp2)
            return incident;
        const int16_t copied = CopyIncident(tag, fromCmp1, fromCmp2, incident, toCmp1, toCmp2, part, undo);
        if (copied < 0)
            return -1;
        Delete(DetailRecKey(tag, fromCmp1, fromCmp2, ChangePart(part), incident), undo);
        return copied;
    }

    const Map& GetMap() const { return m_map; }

protected:
    // The incident list of a pair that walks step through for `part`; null
    // passes the pair over.
    virtual const DetailInciList* StepList(const Value& value, int16_t part) const = 0;
    // The part a change is made in.
    virtual int16_t ChangePart(int16_t part) const { return part; }

    // The map answers the last pair without a search: runs of a file and
    // most edits work on it.
    Value* FindPair(uint16_t cmp1, uint16_t cmp2)
    {
        return m_map.find_value(CmperPair(cmp1, cmp2));
    }
    const Value* FindPair(uint16_t cmp1, uint16_t cmp2) const
    {
        return const_cast<DetailCmperMapMgr*>(this)->FindPair(cmp1, cmp2);
    }
    // Files bring pairs in ascending order: the map appends a pair past the
    // last one without a search. The value stays where it is while the pair
    // lives, so a reference to it survives other pairs' inserts and erases.
    Value& FindOrCreatePair(uint16_t cmp1, uint16_t cmp2) { return *m_map.try_emplace(CmperPair(cmp1, cmp2)).first; }

    // The records of one pair (cmp1 in the high half), for the running count.
    int32_t RecordsAt(uint32_t pair) const
    {
        const Value* value = FindPair(uint16_t(pair >> 16), uint16_t(pair & 0xFFFF));
        return value ? value->CountRecords() : 0;
    }
    // Measures the change of a pair's records until the scope ends.
    auto Measure(uint16_t cmp1, uint16_t cmp2)
    {
        return m_tally.Measure((uint32_t(cmp1) << 16) | cmp2, [this](uint32_t pair) { return RecordsAt(pair); });
    }
    void RemovePair(uint16_t cmp1, uint16_t cmp2)
    {
        if (m_map.erase(CmperPair(cmp1, cmp2)) != 0 && cmp2 == m_freeCmp1Partner)
            m_freeCmp1Run.Released(cmp1);
    }

    static bool PassesEntry(int32_t entry, const CmperPair& pair)
    {
        return entry == 0 || (pair.cmp1 == EntryNumberHigh(entry) && pair.cmp2 == EntryNumberLow(entry));
    }

    Map m_map;
    RecordTally<uint32_t> m_tally;

private:
    // What the last FindFreeCmp1 learned: the cmp1s of its run are used
    // together with m_freeCmp1Partner.
    HeldRunHint m_freeCmp1Run;
    uint16_t m_freeCmp1Partner = 0;

    static void SetKeyPair(DetailRecKey& key, const CmperPair& pair, int16_t incident)
    {
        key.cmp1 = pair.cmp1;
        key.cmp2 = pair.cmp2;
        key.incident = incident;
    }

    // Forward from the key's pair; a finished walk leaves the key at (0, 0, -1).
    template <typename Filter>
    bool WalkNext(int16_t part, DetailRecKey& key, Filter passes)
    {
        for (auto it = m_map.lower_bound(CmperPair(key.cmp1, key.cmp2)); it != m_map.end(); ++it) {
            if (!(it->first == CmperPair(key.cmp1, key.cmp2)))
                SetKeyPair(key, it->first, kIncidentBeforeFirst);
            if (!passes(it->first))
                continue;
            const DetailInciList* list = StepList(it->second, part);
            if (list && list->NextIncident(key))
                return true;
        }
        SetKeyPair(key, CmperPair(0, 0), kIncidentBeforeFirst);
        return false;
    }

    // Backward from the key's pair; a finished walk leaves the key at the end
    // position (0xFFFF, 0xFFFF, 0x7FFF).
    template <typename Filter>
    bool WalkPrevious(int16_t part, DetailRecKey& key, Filter passes)
    {
        const CmperPair endPosition(kCmperAfterLast, kCmperAfterLast);
        if (m_map.empty()) {
            SetKeyPair(key, endPosition, kIncidentAfterLast);
            return false;
        }
        const CmperPair keyPair(key.cmp1, key.cmp2);
        auto it = m_map.lower_bound(keyPair);
        if (it == m_map.end()) {
            --it;
        } else if (keyPair < it->first) {
            if (it == m_map.begin()) {
                SetKeyPair(key, endPosition, kIncidentAfterLast);
                return false;
            }
            --it;
        }
        for (;;) {
            if (!(it->first == CmperPair(key.cmp1, key.cmp2)))
                SetKeyPair(key, it->first, kIncidentAfterLast);
            if (passes(it->first)) {
                const DetailInciList* list = StepList(it->second, part);
                if (list && list->PreviousIncident(key))
                    return true;
            }
            if (it == m_map.begin())
                break;
            --it;
        }
        SetKeyPair(key, endPosition, kIncidentAfterLast);
        return false;
    }
};
