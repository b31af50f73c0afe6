/*
 * Compares the stored text of the current lyric with a snapshot of it and renumbers the note
 * assignments when syllables were removed or inserted. TrackLyricTextChange is the way in: it
 * reads the text, lets ShiftAssignmentsForEdit find the first difference, and renews the snapshot
 * last. RenumberAssignments then deletes or moves the assignments. There is a single snapshot, so
 * it has to be renewed without renumbering when the current lyric or its text changes by other
 * means.
 */
#include "stv/texttools/lyric_text_tracking.h"

#include <algorithm>
#include <cstdlib>

#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_text.h"
#include "velmar/records/entryrec.h"
#include "velmar/text/current_lyric.h"
#include "velmar/text/lyric_assign.h"
#include "velmar/text/lyric_syllables.h"
#include "velmar/text/text_style.h"

namespace {

// Larger than any real position, so std::min prefers a syllable that was found. If none is found,
// the run starts so far beyond ordinary syllable numbers that nothing is renumbered.
constexpr int32_t kSyllableAbsent = 0x7FFF;

struct LyricTextSnapshot {
    std::string text;
    int32_t count = 0;
};

LyricTextSnapshot& LyricSnapshot()
{
    static LyricTextSnapshot snapshot;
    return snapshot;
}

std::string TrimLyricBlanks(std::string text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    size_t start = 0;
    while (start < text.size() && blank(text[start]))
        ++start;
    return text.substr(start);
}

// 1-based position of the syllable among the syllables from `from` on.
int32_t FindSyllablePosition(const std::string& syllable, const std::vector<std::string>& syllables, size_t from)
{
    for (size_t i = from; i < syllables.size(); ++i) {
        // With `from` 3, a match at index 5 gives 3. An equal syllable before `from` is not seen.
        if (syllables[i] == syllable)
            return int32_t(i - from + 1);
    }
    return kSyllableAbsent;
}

// The run of syllables removed (or inserted) where the two texts first
// differ: `a` holds the syllable looked for, `b` the text it is looked for in.
void MatchSyllableRun(const std::string& syllable, const std::vector<std::string>& a, size_t aFrom,
                      const std::vector<std::string>& b, size_t bFrom, int16_t index, int32_t delta, bool remove)
{
    int32_t d = FindSyllablePosition(syllable, b, bFrom);
    // A match farther off than the number of changed syllables cannot be the end of the run alone,
    // so the following syllables of `a` are tried too and the nearest match wins.
    if (std::abs(delta) < d) {
        for (size_t i = aFrom; i < a.size() && a[i] != syllable; ++i)
            d = std::min(d, FindSyllablePosition(a[i], b, bFrom));
    }
    if (d != 0)
        RenumberAssignments(index, d, delta, remove);
}

}  // namespace

bool GetShiftLyricsOnDelete()
{
    return GetSettingBool(kSettingShiftLyricsOnDelete, false);
}

void SetShiftLyricsOnDelete(bool on)
{
    SetSettingBool(kSettingShiftLyricsOnDelete, on);
}

bool GetShiftLyricsOnInsert()
{
    return GetSettingBool(kSettingShiftLyricsOnInsert, true);
}

void SetShiftLyricsOnInsert(bool on)
{
    SetSettingBool(kSettingShiftLyricsOnInsert, on);
}

std::vector<std::string> SplitLyricSyllables(const char* text)
{
    std::vector<std::string> out;
    if (!text)
        return out;
    TEXTSTYLE style;
    const char* point = SkipLeadingSeparators(text, style);
    while (*point) {
        const char* next = NextLyricSyllable(point, style, nullptr, nullptr, nullptr);
        out.push_back(TrimLyricBlanks(std::string(point, size_t(next - point))));
        // A step that makes no progress ends the loop, which would otherwise run for ever.
        if (next == point)
            break;
        point = next;
    }
    return out;
}

const std::string& GetLyricTextSnapshot()
{
    return LyricSnapshot().text;
}

int32_t GetLyricTextSnapshotCount()
{
    return LyricSnapshot().count;
}

void TrackLyricTextChange(bool snapshotOnly)
{
    const char* stored = GetTextData(GetCurrentLyricTextTag(), uint16_t(GetCurrentLyricNumber()));
    const std::string text = stored ? stored : "";
    const int32_t count = stored ? CountSyllables(stored) : 0;
    LyricTextSnapshot& snapshot = LyricSnapshot();
    // The count decides, so replacing one syllable by another moves nothing. With both settings on
    // there is nothing to renumber either.
    if (!snapshotOnly && count != snapshot.count && (!GetShiftLyricsOnDelete() || !GetShiftLyricsOnInsert()))
        ShiftAssignmentsForEdit(snapshot.text, text, snapshot.count);
    // The old text is passed by reference above, so it may be overwritten only after the
    // comparison.
    snapshot.text = text;
    snapshot.count = count;
}

void ShiftAssignmentsForEdit(const std::string& oldText, const std::string& newText, int32_t oldCount)
{
    const std::vector<std::string> before = SplitLyricSyllables(oldText.c_str());
    const std::vector<std::string> after = SplitLyricSyllables(newText.c_str());
    const int32_t delta = int32_t(after.size()) - oldCount;
    const bool onDelete = GetShiftLyricsOnDelete();
    const bool onInsert = GetShiftLyricsOnInsert();
    size_t a = 0;
    size_t b = 0;
    for (int32_t index = 1; a < before.size(); ++index, ++a, ++b) {
        if (b >= after.size()) {
            if (!onDelete) {
                // The new text has run out, so this syllable was removed from the end. Deleting it
                // moves the next one into its number, hence the index is held: going from 4
                // syllables to 2 deletes number 3 twice.
                RenumberAssignments(int16_t(index), 0, -1, true);
                --index;
            }
            continue;
        }
        if (before[a] == after[b])
            continue;
        if (delta < 0) {
            if (!onDelete)
                MatchSyllableRun(after[b], after, b + 1, before, a + 1, int16_t(index), delta, true);
        } else if (delta >= 1 && !onInsert) {
            MatchSyllableRun(before[a], before, a + 1, after, b + 1, int16_t(index), delta, false);
        }
        // One difference is handled per edit; what follows it is covered by the renumbering.
        return;
    }
}

void RenumberAssignments(int16_t first, int32_t run, int32_t delta, bool remove)
{
    const uint16_t tag = GetCurrentLyricKind();
    const int16_t number = GetCurrentLyricNumber();
    int32_t entry = 0;
    int16_t n = -1;
    while (FindLyricAssign(tag, entry, n)) {
        LyricAssign assign;
        if (!LoadLyricAssign(&assign, tag, entry, n, nullptr) || assign.TextNumber() != number ||
            assign.syll < first)
            continue;
        const int32_t s = assign.syll;
        // Cutting "b c" from "a b c d" gives first 2, run 2, delta -2: syllables 2 and 3 are
        // deleted and 4 becomes 2. Inserting them again has delta 2, which leaves this range empty
        // and moves 2 to 4.
        const bool inRun = (run == 0 && s == first) || (first + run + delta <= s && s < first + run);
        if (inRun && remove) {
            DeleteLyricAssign(tag, entry, n);
            // The entry's later assignments move down into the freed place, so the search has to
            // look at it again.
            --n;
            continue;
        }
        if (s >= first + run - std::abs(delta)) {
            assign.syll = int16_t(s + delta);
            SaveLyricAssign(assign, tag, entry, n, false);
        }
    }
}
