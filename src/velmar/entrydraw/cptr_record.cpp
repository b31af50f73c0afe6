/*
 * Edits and orders lists of played notes whose used part ends at a record with start INT_MAX.
 * Moves and duplications work inside the slots the list already has and refuse a block that would
 * not fit, while a deletion refills the freed slot at the tail. Sorting, tie fusing and the search
 * for the latest end look only at records before the terminator, so a list must be terminated
 * before they are called.
 */
#include "velmar/entrydraw/cptr_record.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// A strict ordering, as std::sort requires: a record is never before itself. With equal starts the
// longer note leads, so 0 to 512 comes before 0 to 256.
bool CptrRecordBefore(const CPTRRECORD& a, const CPTRRECORD& b)
{
    if (a.start != b.start)
        return a.start < b.start;
    if (a.end != b.end)
        return a.end > b.end;
    return a.playedKey < b.playedKey;
}

}  // namespace

// One static record serves every list, so a pointer kept from an earlier call sees its contents
// wiped by the next one, and writes to it are lost.
CPTRRECORD* CptrList::OutsideRecord()
{
    static CPTRRECORD scratch;
    scratch.Clear();
    return &scratch;
}

int32_t CptrList::AppendTerminator()
{
    CPTRRECORD record{};
    record.start = INT_MAX;
    record.end = INT_MAX;
    const int32_t index = GetCount();
    return Add(record) >= 0 ? index : -1;
}

// The terminator stays outside the sorted range. A false answer also covers a `first` at or past
// the end. std::sort may reorder equal records, so a range already in order is left exactly as it
// is.
bool CptrList::SortByStart(int32_t first)
{
    const int32_t end = CountRecords();
    if (first < 0)
        first = 0;
    if (first >= end)
        return false;
    CPTRRECORD* records = GetItems();
    bool ordered = true;
    for (int32_t i = first; i + 1 < end && ordered; ++i)
        ordered = !CptrRecordBefore(records[i + 1], records[i]);
    if (ordered)
        return false;
    std::sort(records + first, records + end, CptrRecordBefore);
    return true;
}

// ---- Records -------------------------------------------------------------------------------

void CPTRRECORD::SwapTimes()
{
    // Fields of the packed record are exchanged through copies, never bound
    // to references that would need their alignment.
    const int32_t oldStart = start, oldPlayedStart = playedStart;
    start = end;
    end = oldStart;
    playedStart = playedEnd;
    playedEnd = oldPlayedStart;
}

// The played times and the remaining fields keep their values.
void CPTRRECORD::SetMarker(int32_t time)
{
    start = time;
    end = time;
    key = 0;
    noteWord = 0;
}

void CPTRRECORD::AttachLyric(const void* attachment)
{
    // The block covers one flag byte and three 16-bit fields, 7 bytes in all, contiguous only
    // because the record is packed.
    if (attachment)
        std::memcpy(&hasLyric, attachment, kCptrLyricBytes);
}

// ---- Fixed-length list edits ----------------------------------------------------------------

int32_t CptrList::AppendEmpty()
{
    return Add(CPTRRECORD{});
}

void CptrList::DeleteRecord(int32_t index)
{
    if (RemoveAt(index))
        AppendEmpty();
}

bool CptrList::MoveRecords(int32_t count, int32_t from, int32_t to)
{
    // Clipping cuts the part below index 0 off both blocks alike: count 5, from -2, to 3 becomes
    // count 3, from 0, to 5.
    if (from < 0) {
        count += from;
        to -= from;
        from = 0;
    }
    if (to < 0) {
        count += to;
        from -= to;
        to = 0;
    }
    const int32_t last = GetCount() - 1;
    if (count <= 0 || last < 0)
        return count == 0;
    // The last slot is reserved for the terminator written below: with 128 slots neither block may
    // reach index 127.
    if (std::max(from, to) + count - 1 >= last)
        return false;
    CPTRRECORD* records = GetItems();
    std::memmove(static_cast<void*>(records + to), records + from, size_t(count) * sizeof(CPTRRECORD));
    records[last].start = INT_MAX;
    return true;
}

bool CptrList::DuplicateRecords(int32_t count, int32_t from, int32_t at)
{
    const int32_t n = CountRecords();
    // Beyond the records themselves one slot must remain for the terminator, hence >= and not >.
    if (count <= 0 || from < 0 || at < 0 || at > n || n + count >= GetCount())
        return false;
    if (from + count > n)
        return false;
    CPTRRECORD* records = GetItems();
    // Records at..n (the terminator included) move up by count.
    std::memmove(static_cast<void*>(records + at + count), records + at, size_t(n - at + 1) * sizeof(CPTRRECORD));
    // The gap has already shifted everything from `at` upwards, so the source is looked up at its
    // new place. With A B C D, from 0, count 2, at 1, the first copy takes A from index 0 and the
    // second takes B from index 3, giving A A B B C D.
    const int32_t source = from >= at ? from + count : from;
    for (int32_t k = 0; k < count; ++k) {
        // A source block that straddles the gap takes its later part from above it.
        const int32_t s = source + k >= at && source + k < at + count && from < at ? source + k + count : source + k;
        records[at + k] = records[s];
    }
    return true;
}

int32_t CptrList::LatestEnd() const
{
    int32_t latest = 0;
    const int32_t n = CountRecords();
    for (int32_t i = 0; i < n; ++i) {
        const int32_t end = GetItems()[i].end;
        if (end == INT_MAX)
            break;
        latest = std::max(latest, end);
    }
    return latest;
}

// Chains collapse into their first record: pieces 0 to 256, 256 to 512 and 512 to 768 of one key
// end as a single 0 to 768. The bound is counted afresh on each round because deletions shorten
// the used part.
void CptrList::FuseTiedPairs()
{
    for (int32_t i = 0; i < CountRecords();) {
        CPTRRECORD& record = GetItems()[i];
        bool fused = false;
        if (record.noteWord & kCptrTiedForward) {
            const int32_t n = CountRecords();
            for (int32_t j = i + 1; j < n; ++j) {
                const CPTRRECORD& next = GetItems()[j];
                if ((next.noteWord & kCptrTiedFromBefore) && next.key == record.key && next.start == record.end) {
                    // Everything needed from the second record is copied before DeleteRecord
                    // shifts the list under both references. Its forward tie replaces the one just
                    // resolved, which lets the chain continue.
                    record.end = next.end;
                    record.playedEnd = next.playedEnd;
                    record.noteWord = (record.noteWord & ~kCptrTiedForward) | (next.noteWord & kCptrTiedForward);
                    DeleteRecord(j);
                    fused = true;
                    break;
                }
            }
        }
        if (!fused)
            ++i;  // a fused record may carry a new tie: look at it again
    }
}

void CopyCptrList(const CptrList& source, CptrList& destination, bool resize)
{
    int32_t copied = 0;
    if (resize) {
        const int32_t records = source.CountRecords();
        if (!destination.SetCount(records + 1, true))
            return;
        copied = records;
    } else {
        copied = std::min(source.GetCount(), destination.GetCount());
    }
    CPTRRECORD* to = destination.GetItems();
    for (int32_t i = 0; i < copied; ++i)
        to[i] = source.GetItems()[i];
    for (int32_t i = copied; i < destination.GetCount(); ++i)
        to[i].Clear();
}

// ---- The module's lists ---------------------------------------------------------------------

CptrList MainCptrList;
CptrList SideCptrList;

bool InitTranscriptionLists()
{
    MainCptrList.SetCount(kMainCptrListRecords, true);
    SideCptrList.SetCount(0);
    return true;
}

void ClearTranscriptionLists()
{
    MainCptrList.SetCount(0);
    SideCptrList.SetCount(0);
}
