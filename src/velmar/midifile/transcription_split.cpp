/*
 * Divides a list of transcription records between two hands, by key, by channel or by a judgement
 * of what each hand can reach, and deals the notes of chords out to numbered groups.
 * ApplyTranscriptionSplit leaves one part in the source and moves the other to the destination.
 * The judgement in ChooseHandSplit depends on earlier chords: the held-key tables and the hand
 * keys in the settings carry over from call to call, so chords should come in time order and
 * ClearHeldKeys forgets what is held. These tables and settings are shared by the whole process
 * and have no lock.
 */
#include "velmar/midifile/transcription_split.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "velmar/entrydraw/cptr_record.h"

namespace {

// Chords are at most 12 notes: a plain insertion sort by key.
template <typename Item>
void SplitSortByKey(Item* items, int32_t n)
{
    // Neighbours swap only when strictly out of order, so notes of equal key keep their order.
    for (int32_t i = 1; i < n; ++i)
        for (int32_t k = i; k > 0 && items[k].key < items[k - 1].key; --k)
            std::swap(items[k], items[k - 1]);
}

// A slot of a hand's table. It is free once `until` is at or before the time asked about, so
// released keys need no removal.
struct SplitHeldKey {
    int32_t key = 0;
    int32_t until = 0;
};

SplitHeldKey g_lowerHeld[kHeldKeySlots];
SplitHeldKey g_upperHeld[kHeldKeySlots];

// A record of no length at key 0 is not a note. The splits copy it to the destination and keep it
// in the source, so both parts have it.
bool SplitIsMarker(const CPTRRECORD& record)
{
    return record.start == record.end && record.key == 0;
}

void SplitEmptyList(CptrList& list)
{
    list.RemoveRange(0, list.GetCount());
}

// The keys a hand still holds at time t, ascending; their count.
int32_t HeldKeysAt(const SplitHeldKey* table, int32_t t, int32_t* keys)
{
    int32_t n = 0;
    // A key released exactly at t no longer counts. The caller's array needs room for
    // kHeldKeySlots keys.
    for (int32_t i = 0; i < kHeldKeySlots; ++i)
        if (table[i].until > t)
            keys[n++] = table[i].key;
    std::sort(keys, keys + n);
    return n;
}

// Takes the first slot free at t. When all are still held, the key is not recorded.
void SplitHold(SplitHeldKey* table, int32_t key, int32_t until, int32_t t)
{
    for (int32_t i = 0; i < kHeldKeySlots; ++i) {
        if (table[i].until <= t) {
            table[i].key = key;
            table[i].until = until;
            return;
        }
    }
}

// The whole-number mean of the held keys, or 0 when none is held: 48, 52 and 55 give 155 / 3 = 51.
int32_t AverageHeld(const SplitHeldKey* table, int32_t t)
{
    int32_t keys[kHeldKeySlots];
    const int32_t n = HeldKeysAt(table, t, keys);
    if (n == 0)
        return 0;
    int32_t sum = 0;
    for (int32_t i = 0; i < n; ++i)
        sum += keys[i];
    return sum / n;
}

// The chord starting at `first`: the index after it (at most 12 records).
int32_t SplitChordEnd(CptrList& list, int32_t first)
{
    const int32_t n = list.CountRecords();
    int32_t end = first + 1;
    // Relies on the list being sorted by start. More records with the same start than the limit
    // form a second chord.
    while (end < n && end - first < kSplitChordLimit && list.At(end)->start == list.At(first)->start)
        ++end;
    return end;
}

// The record after it slides into `index`, so callers stay at the same index after a move.
void SplitMoveRecord(CptrList& source, int32_t index, CptrList& destination)
{
    destination.Append(*source.At(index));
    source.DeleteRecord(index);
}

void SplitByKey(CptrList& source, CptrList& destination, int key)
{
    for (int32_t i = 0; i < source.CountRecords();) {
        const CPTRRECORD& record = *source.At(i);
        if (SplitIsMarker(record)) {
            destination.Append(record);
            ++i;
        } else if (record.key < key) {
            // With key 60, a note at 59 moves and one at 60 stays.
            SplitMoveRecord(source, i, destination);
        } else {
            ++i;
        }
    }
}

// Notes of other channels move to the destination; those of `channel` stay. With copySelected they
// are also copied there, so the destination then holds the full music.
void SplitByChannel(CptrList& source, CptrList& destination, int channel, bool copySelected)
{
    for (int32_t i = 0; i < source.CountRecords();) {
        const CPTRRECORD& record = *source.At(i);
        if (SplitIsMarker(record) || (record.channel == channel && copySelected)) {
            destination.Append(record);
            ++i;
        } else if (record.channel != channel) {
            SplitMoveRecord(source, i, destination);
        } else {
            ++i;
        }
    }
}

void SplitChordsByHands(CptrList& source, CptrList& destination, int kind, int32_t timeOffset)
{
    // Puts records with equal starts side by side, as SplitChordEnd needs.
    source.SortByStart(0);
    for (int32_t first = 0; first < source.CountRecords();) {
        int32_t end = SplitChordEnd(source, first);
        HandSplitItem items[kSplitChordLimit];
        int32_t n = 0;
        for (int32_t i = first; i < end; ++i) {
            const CPTRRECORD& record = *source.At(i);
            if (SplitIsMarker(record)) {
                destination.Append(record);
                continue;
            }
            items[n].key = record.key;
            items[n].noteWord = record.noteWord;
            items[n].end = record.end;
            ++n;
        }
        // The split is a count of the lowest notes, so the items must ascend by key.
        SplitSortByKey(items, n);
        int32_t r = n;
        if (kind == kSplitByHands && n > 0)
            r = ChooseHandSplit(items, n, source.At(first)->start, timeOffset);
        else if (kind == kSplitNoLowerHand)
            r = 0;
        for (int32_t i = first; i < end;) {
            const CPTRRECORD& record = *source.At(i);
            bool low = false;
            // Records are matched to the lower notes by key, because the list order within the
            // chord need not follow the sorted items. Two records of the same key therefore go
            // together.
            for (int32_t k = 0; k < r && !SplitIsMarker(record); ++k)
                low = low || items[k].key == record.key;
            if (low) {
                SplitMoveRecord(source, i, destination);
                // The chord shrinks with the record moved out, so `end` still points at the next
                // chord when the loop is done.
                --end;
            } else {
                ++i;
            }
        }
        first = end;
    }
}

int32_t SplitSpan(const HandSplitItem* items, int32_t from, int32_t to)
{
    return to > from ? items[to - 1].key - items[from].key : 0;
}

}  // namespace

HandSplitSettings& GetHandSplitSettings()
{
    static HandSplitSettings settings;
    return settings;
}

void ClearHeldKeys()
{
    for (int32_t i = 0; i < kHeldKeySlots; ++i) {
        g_lowerHeld[i] = SplitHeldKey{};
        g_upperHeld[i] = SplitHeldKey{};
    }
}

// The destination is emptied first, so it must not be the source list. An unknown kind leaves the
// source alone and gives a destination with just the terminator.
void ApplyTranscriptionSplit(int kind, int keyOrChannel, CptrList& source, CptrList& destination, int32_t timeOffset,
                             bool copySelected)
{
    SplitEmptyList(destination);
    switch (kind) {
    case kSplitByKey: SplitByKey(source, destination, keyOrChannel); break;
    case kSplitByHands:
    case kSplitNoLowerHand: SplitChordsByHands(source, destination, kind, timeOffset); break;
    case kSplitByChannel: SplitByChannel(source, destination, keyOrChannel, copySelected); break;
    default: break;
    }
    destination.AppendTerminator();
}

// Returns how many of the lowest notes go to the lower hand: 0 gives the chord to the upper hand,
// n to the lower. The items must ascend by key. The held tables and hand keys are updated for the
// next chord, and the ends of tied items change.
int32_t ChooseHandSplit(HandSplitItem* items, int32_t n, int32_t chordTime, int32_t timeOffset)
{
    HandSplitSettings& hands = GetHandSplitSettings();
    const int32_t S = hands.handSpan;
    if (n <= 0)
        return 0;
    // A tied note ends where its continuation starts, and a key counts as held only while its end
    // is later than t. One more unit keeps it held at that moment.
    for (int32_t i = 0; i < n; ++i)
        if (items[i].noteWord & kCptrTiedForward)
            items[i].end += 1;
    const int32_t bottom = items[0].key;
    const int32_t top = items[n - 1].key;
    const bool fits = top - bottom < S;
    const int32_t t = chordTime + timeOffset;
    int32_t U[kHeldKeySlots], L[kHeldKeySlots];
    int32_t nu = HeldKeysAt(g_upperHeld, t, U);
    int32_t nl = HeldKeysAt(g_lowerHeld, t, L);
    // A hand with more than five keys down, or with its held keys spread wider than the span,
    // takes no more; the chord goes to the other. If both are in that state, the tables are
    // cleared and the choice is made as if nothing were held.
    const bool upperBusy = nu > 5 || (nu > 0 && U[nu - 1] - U[0] > S);
    const bool lowerBusy = nl > 5 || (nl > 0 && L[nl - 1] - L[0] > S);
    int32_t r = 0;
    bool nothingHeld = false;
    if (upperBusy && lowerBusy) {
        ClearHeldKeys();
        nothingHeld = true;
    } else if (upperBusy) {
        r = n;
    } else if (lowerBusy) {
        r = 0;
    } else if (nu > 0 && nl > 0) {
        if (L[0] < U[0]) {
            if (U[0] < bottom) {
                r = 0;
            } else if (top < L[0]) {
                r = n;
            } else {
                // Starts with the chord in the lower hand and passes notes up from the top while
                // the upper hand's highest held key is within reach. With span 12, that key at 72
                // and notes 50, 61 and 64, the distances 8 and 11 pass and 22 stops, so r is 1.
                r = n;
                while (r > 0 && U[nu - 1] - items[r - 1].key < S)
                    --r;
            }
        } else if (bottom < U[0]) {
            r = 0;
        } else {
            r = (L[0] < top || (L[0] - top) < (U[0] - bottom)) ? n : 0;
        }
    } else if (nu > 0) {
        if (U[0] < bottom) {
            r = bottom - U[0] < S ? 0 : n;
        } else if (U[nu - 1] - bottom < S) {
            r = 0;
        } else if (fits) {
            r = n;
        } else {
            // Too wide for one hand and out of reach of the held upper key: the lower hand takes
            // what lies within a span of the bottom note, and the upper hand gets the rest.
            r = 0;
            while (r < n && items[r].key - bottom < S)
                ++r;
        }
    } else if (nl > 0) {
        if (top < L[nl - 1]) {
            r = L[nl - 1] - top < S ? n : 0;
        } else if (top - L[0] < S) {
            r = n;
        } else if (fits) {
            r = 0;
        } else {
            // The mirror case: the upper hand takes what lies within a span of the top note.
            r = n;
            while (r > 0 && top - items[r - 1].key < S)
                --r;
        }
    } else {
        nothingHeld = true;
    }
    if (nothingHeld) {
        // With no held keys to go by, the last known position of each hand decides.
        const int32_t upperKey = hands.upperHandKey, lowerKey = hands.lowerHandKey;
        if (std::abs(bottom - upperKey) < std::abs(bottom - lowerKey)) {
            if (fits) {
                // Near the upper hand's position that hand takes up to five notes: of seven, the
                // lowest two go to the lower hand.
                r = std::max(n - 5, 0);
            } else {
                r = n - 1;
                for (int32_t i = 1; i < n; ++i) {
                    if (top - items[i].key < S) {
                        r = i;
                        break;
                    }
                }
            }
        } else if (std::abs(top - lowerKey) < std::abs(top - upperKey)) {
            r = fits ? std::min(n, 5) : n - 1;
        } else {
            // The chord lies between the hands, so notes go to the lower hand from the bottom up
            // until one is not nearer to it.
            r = 0;
            while (r < n && std::abs(items[r].key - lowerKey) < std::abs(items[r].key - upperKey))
                ++r;
        }
        // Balance: neither hand stretched past its span while the other can take a note.
        const auto upperSpan = [&](int32_t split) { return split < n ? SplitSpan(items, split, n) : 0; };
        const auto lowerSpan = [&](int32_t split) { return split > 0 ? SplitSpan(items, 0, split) : 0; };
        // With span 12 and notes 36, 40, 50 and 60 split at 3, the lower hand spans 14. Giving up
        // 50 leaves spans of 4 and 10.
        while (r > 0 && lowerSpan(r) > S) {
            if (upperSpan(r) > S)
                break;
            --r;
        }
        while (r < n && upperSpan(r) > S) {
            if (lowerSpan(r) > S)
                break;
            ++r;
        }
    }
    // Recorded before the averages below, so that these include the new chord. Ends get the same
    // offset as t, which puts both on one time line.
    for (int32_t i = 0; i < n; ++i)
        SplitHold(i < r ? g_lowerHeld : g_upperHeld, items[i].key, timeOffset + items[i].end, t);
    const int32_t a = AverageHeld(g_lowerHeld, t);
    const int32_t b = AverageHeld(g_upperHeld, t);
    // An average of 0 stands for an empty hand, whose position is then kept. The tests let a
    // position move only where the lower one stays below the upper.
    if (a != 0 && b != 0) {
        if (a < b) {
            hands.lowerHandKey = a;
            hands.upperHandKey = b;
        } else if (b > hands.lowerHandKey) {
            hands.upperHandKey = b;
        } else if (a < hands.upperHandKey) {
            hands.lowerHandKey = a;
        }
    } else if (a != 0) {
        if (a < hands.upperHandKey)
            hands.lowerHandKey = a;
    } else if (b != 0) {
        if (b > hands.lowerHandKey)
            hands.upperHandKey = b;
    }
    return r;
}

// Works out which positions of a chord of n notes belong to group j, counted from 0: `first` is
// where they start and `count` how many there are. Notes left over from the even division go where
// shareKind says.
void GroupShare(int32_t j, int32_t n, int32_t groups, bool oneEach, int shareKind, bool reverse, const int16_t digits[8],
                int32_t* first, int32_t* count)
{
    int32_t c = groups > 0 ? n / groups : 0;
    if (oneEach && c > 1)
        c = 1;
    int32_t extra = n - c * groups;
    // Fewer notes than groups: the first n groups get one note and the others none.
    if (c == 0) {
        c = j < extra ? 1 : 0;
        extra = 0;
    }
    int32_t f = 0;
    // Kind 1 is kind 0 with the ends exchanged.
    const bool extrasFirst = shareKind == 0 ? !reverse : reverse;
    switch (shareKind) {
    case 0:
    case 1:
        // The extras go to one end group: 7 notes over 3 groups give 3, 2 and 2 with extrasFirst,
        // else 2, 2 and 3.
        if (extrasFirst) {
            f = j == 0 ? 0 : j * c + extra;
            if (j == 0)
                c += extra;
        } else {
            f = j * c;
            if (j == groups - 1)
                c += extra;
        }
        break;
    case 2:
        f = j * c;
        // Each digit names a group, from 1, that takes one extra note, and groups after it start
        // one later. With 8 notes, 3 groups and digits 2 and 3, the shares start at 0, 2 and 5 and
        // hold 2, 3 and 3. With reverse the numbers run from the other end.
        for (int32_t d = 0; d < extra && d < 8; ++d) {
            const int32_t digit = digits ? digits[d] : 0;
            const int32_t mine = reverse ? groups - j : j + 1;
            if (reverse ? digit > mine : digit < mine)
                ++f;
            else if (digit == mine)
                ++c;
        }
        break;
    // The extras stay outside the shares, so their notes keep group 0.
    case 3: f = j * c; break;
    default: f = 0; break;
    }
    *first = f;
    *count = c;
}

void CptrList::DistributeToGroups(int16_t groups, bool oneEach, int shareKind, bool reverse, const int16_t digits[8])
{
    SortByStart(0);
    struct Item {
        int16_t key;
        int32_t index;
    };
    for (int32_t first = 0; first < CountRecords();) {
        const int32_t end = SplitChordEnd(*this, first);
        Item items[kSplitChordLimit];
        const int32_t n = end - first;
        for (int32_t i = 0; i < n; ++i) {
            // The items are sorted, not the records, so each carries its index back to its record.
            // Group 0 means given to no group, which also clears earlier numbers.
            items[i] = {At(first + i)->key, first + i};
            At(first + i)->group = 0;
        }
        SplitSortByKey(items, n);
        for (int32_t j = 0; j < groups; ++j) {
            int32_t from = 0, count = 0;
            GroupShare(j, n, groups, oneEach, shareKind, reverse, digits, &from, &count);
            // A share may reach past the chord's end, so positions are also held below n. Where
            // shares overlap, the later group's number stays.
            for (int32_t p = from; p < from + count && p < n; ++p) {
                // Positions count from the highest key down, or with reverse from the lowest up.
                const Item& item = reverse ? items[p] : items[n - 1 - p];
                At(item.index)->group = int16_t(j + 1);
            }
        }
        first = end;
    }
}

// Keeps the records of `group` in the list and moves the rest, those of group 0 included, to
// `side`, whose old contents are lost. The group numbers must have been set before.
void ExtractGroup(CptrList& list, CptrList& side, int16_t group)
{
    SplitEmptyList(side);
    for (int32_t i = 0; i < list.CountRecords();) {
        if (list.At(i)->group != group)
            SplitMoveRecord(list, i, side);
        else
            ++i;
    }
    side.AppendTerminator();
}
