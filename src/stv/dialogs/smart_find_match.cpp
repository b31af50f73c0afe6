/*
 * Compares two entry lists by rhythm without keeping state between calls. The matcher walks
 * pattern and candidates with an index each, passes over zero durations, has the next group
 * measured on both sides, and compares kind and summed length.
 */
#include "stv/dialogs/smart_find_match.h"

#include <cstdlib>

SmartFindGroup GroupSmartFindEntries(const std::vector<SmartFindEntry>& entries, int32_t first, int32_t last)
{
    SmartFindGroup group;
    if (last < first || first < 0 || first >= int32_t(entries.size())) {
        group.end = last + 1;
        return group;
    }
    if (last >= int32_t(entries.size()))
        last = int32_t(entries.size()) - 1;
    const bool note = entries[size_t(first)].isNote;
    group.duration = entries[size_t(first)].duration;
    group.end = first;
    for (int32_t i = first + 1; i <= last; ++i) {
        const SmartFindEntry& before = entries[size_t(i - 1)];
        const SmartFindEntry& next = entries[size_t(i)];
        // The tie flag sits on the earlier entry: notes of 1024 and 512, the first tied on, make
        // one group of 1536. Rests join without a flag.
        const bool joins = note ? next.isNote && before.tiedOn : !next.isNote;
        if (!joins)
            break;
        group.duration += next.duration;
        group.end = i;
    }
    return group;
}

SmartFindMatch MatchSmartFindPattern(const std::vector<SmartFindEntry>& pattern,
                                     const std::vector<SmartFindEntry>& candidates, int32_t start)
{
    SmartFindMatch match;
    const int32_t n = int32_t(pattern.size());
    const int32_t m = int32_t(candidates.size());
    if (n == 0 || start < 0 || start >= m)
        return match;
    const int32_t patternFirst = pattern.front().number;
    int32_t p = 0;
    int32_t c = start;
    while (p < n) {
        while (p < n && pattern[size_t(p)].duration == 0)
            ++p;
        while (c < m && candidates[size_t(c)].duration == 0)
            ++c;
        if (p >= n)
            break;
        // The passage ran out before the pattern did, or reached the
        // pattern itself.
        if (c >= m || candidates[size_t(c)].number == patternFirst)
            return SmartFindMatch();
        const SmartFindGroup want = GroupSmartFindEntries(pattern, p, n - 1);
        const SmartFindGroup have = GroupSmartFindEntries(candidates, c, m - 1);
        const bool patternNotes = pattern[size_t(p)].isNote;
        const bool candidateNotes = candidates[size_t(c)].isNote;
        // The pattern's last rest group is compared by kind alone, so a closing rest of 1024
        // accepts a run of 4096.
        const bool closingRests = want.end >= n - 1 && !patternNotes && !candidateNotes;
        if (!closingRests &&
            (patternNotes != candidateNotes || std::abs(want.duration - have.duration) > kSmartFindTolerance))
            return SmartFindMatch();
        // Each side moves past its own group, so one long note can match several tied ones.
        p = want.end + 1;
        c = have.end + 1;
        match.end = have.end;
    }
    // A pattern of grace notes alone leaves end at -1, below every valid start, and is not found.
    match.found = match.end >= start;
    return match;
}
