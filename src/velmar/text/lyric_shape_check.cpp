// The check form of the lyric shape scan: the score is walked staff by
// staff and layer by layer as the full update walks it, but instead of
// making shapes it only answers whether any would be made.
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "velmar/text/lyric_smart_shapes.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_text.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entrydraw/entry_lyrics.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/text/lyric_assign.h"
#include "velmar/text/lyric_syllables.h"
#include "velmar/text/raw_text.h"
#include "velmar/records/entry_flags.h"

namespace {


// One lyric kind as the scan reads it: the tag its assignments are stored
// under, the current tag (for the baselines) and the raw-text kind of its
// texts.
struct LyricCheckKind {
    uint16_t tag;
    uint16_t currentTag;
    uint16_t textKind;
};

// What ends a syllable; only syllables with one of them are kept.
struct LyricCheckSyllable {
    bool hyphen = false;
    bool underscore = false;
    bool joined = false;
};

// (raw-text kind, text number, syllable from 1)
using LyricCheckSyllableKey = std::tuple<uint16_t, int16_t, int32_t>;

struct LyricCheckAssign {
    int16_t number = 0;
    int16_t syllable = 0;
    int16_t vertOff = 0;
};

// One entry of a staff's layer in score order.
struct LyricCheckEntry {
    int16_t measure = 0;
    int32_t entryNumber = 0;
    uint32_t flags = 0;
};

class LyricShapeCheck {
public:
    explicit LyricShapeCheck(bool earlierFormat) : earlier(earlierFormat) {}

    void Run(bool* needsWordExtensions, bool* needsHyphens)
    {
        BuildKinds();
        if (!kinds.empty()) {
            BuildSyllables();
            ScanScore();
        }
        if (needsWordExtensions)
            *needsWordExtensions = extensions;
        if (needsHyphens)
            *needsHyphens = hyphens;
    }

private:
    void BuildKinds()
    {
        // Verse, chorus, section: a kind takes part when one of its texts
        // exists.
        const LyricCheckKind all[] = {
            {uint16_t(earlier ? 1050 : kLyricAssignVerseTag), 0, 2001},
            {uint16_t(earlier ? 1048 : kLyricAssignChorusTag), 0, 2002},
            {uint16_t(earlier ? 1049 : kLyricAssignSectionTag), 0, 2003},
        };
        for (LyricCheckKind kind : all) {
            kind.currentTag = earlier ? NewLyricAssignTag(kind.tag) : kind.tag;
            if (StepTextNumber(kind.textKind, 0, true) != 0)
                kinds.push_back(kind);
        }
    }

    void BuildSyllables()
    {
        for (const uint16_t textKind : {uint16_t(2001), uint16_t(2002), uint16_t(2003)}) {
            for (uint16_t number = StepTextNumber(textKind, 0, true); number != 0;
                 number = StepTextNumber(textKind, number, true)) {
                const char* text = GetTextData(textKind, number);
                if (!text)
                    continue;
                TEXTSTYLE style;
                const char* point = SkipLeadingSeparators(text, style);
                for (int32_t index = 1; *point; ++index) {
                    LyricCheckSyllable flags;
                    bool hyphen = false;
                    bool underscore = false;
                    bool joined = false;
                    point = NextLyricSyllable(point, style, &hyphen, &underscore, &joined);
                    flags.hyphen = hyphen;
                    flags.underscore = underscore;
                    flags.joined = joined;
                    if (hyphen || underscore || joined)
                        syllables[LyricCheckSyllableKey(textKind, int16_t(number), index)] = flags;
                }
            }
        }
    }

    LyricCheckSyllable FlagsOf(const LyricCheckKind& kind, const LyricCheckAssign& assign) const
    {
        const auto found = syllables.find(LyricCheckSyllableKey(kind.textKind, assign.number, assign.syllable));
        return found == syllables.end() ? LyricCheckSyllable{} : found->second;
    }

    std::vector<LyricCheckAssign> AssignsOf(const LyricCheckKind& kind, int32_t entry) const
    {
        std::vector<LyricCheckAssign> out;
        if (earlier) {
            // One incidence per assignment: text number, syllable, the two
            // offsets and the extension word.
            const int16_t count = CountEntryDetailIncidents(kind.tag, entry);
            for (int16_t i = 0; i < count; ++i) {
                int16_t words[5] = {};
                if (!LoadEntryDetailRecord(kind.tag, entry, i, words, nullptr))
                    break;
                out.push_back(LyricCheckAssign{int16_t(words[0] & kLyricTextNumberMask), words[1], words[3]});
            }
            return out;
        }
        int16_t count = 0;
        LyricAssign assign;
        if (!LoadLyricAssign(&assign, kind.tag, entry, 0, &count))
            return out;
        for (int16_t n = 0; n < count; ++n) {
            if (n > 0 && !LoadLyricAssign(&assign, kind.tag, entry, n, nullptr))
                break;
            out.push_back(LyricCheckAssign{assign.TextNumber(), assign.syll, assign.vertOff});
        }
        return out;
    }

    // Whether the entry carries the next syllable of the item's line: an
    // assignment of the same kind and text, or of another kind whose line
    // sits on the same baseline at the same vertical offset.
    bool CarriesNextSyllable(const LyricCheckEntry& entry, int16_t staff, const LyricCheckKind& kind,
                             const LyricCheckAssign& item) const
    {
        for (const LyricCheckKind& other : kinds) {
            for (const LyricCheckAssign& assign : AssignsOf(other, entry.entryNumber)) {
                if (other.tag == kind.tag) {
                    if (assign.number == item.number)
                        return true;
                    continue;
                }
                if (assign.vertOff != item.vertOff)
                    continue;
                const int16_t system = GetSystemOfMeasure(entry.measure);
                if (GetVerseBaselineTotal(0, system, staff, kind.currentTag, item.number) ==
                    GetVerseBaselineTotal(0, system, staff, other.currentTag, assign.number))
                    return true;
            }
        }
        return false;
    }

    // The entries of the staff's layer from the first measure to the last.
    static std::vector<LyricCheckEntry> EntriesOf(int16_t staff, int16_t layer, int16_t measures)
    {
        std::vector<LyricCheckEntry> out;
        // Counted in 32 bits, so that a score of 32767 measures ends.
        for (int32_t at = 1; at <= measures; ++at) {
            const int16_t measure = int16_t(at);
            TGRAF frame;
            if (!frame.LoadLayerEntries(uint16_t(staff), uint16_t(measure), layer))
                continue;  // the check's passes go on past a measure without a frame
            for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
                const TENTRY* e = frame.GetEntry(i);
                if (e && e->entryNumber != 0)
                    out.push_back(LyricCheckEntry{measure, e->entryNumber, e->flags});
            }
        }
        return out;
    }

    void CheckEntry(const std::vector<LyricCheckEntry>& entries, size_t index, int16_t staff)
    {
        const LyricCheckEntry& entry = entries[index];
        for (const LyricCheckKind& kind : kinds) {
            for (const LyricCheckAssign& item : AssignsOf(kind, entry.entryNumber)) {
                const LyricCheckSyllable flags = FlagsOf(kind, item);
                if (!flags.hyphen) {
                    // A word-final syllable always ends its extension
                    // somewhere (at the latest on its own entry), so one is
                    // enough to need extensions. (Extensions only after an
                    // underscore are not among the document options yet:
                    // off, as in a new document.)
                    if (!flags.joined)
                        extensions = true;
                    continue;
                }
                if (hyphens)
                    continue;
                for (size_t next = index + 1; next < entries.size(); ++next) {
                    if (CarriesNextSyllable(entries[next], staff, kind, item)) {
                        hyphens = true;
                        break;
                    }
                }
            }
            if (extensions && hyphens)
                return;
        }
    }

    void ScanScore()
    {
        const int16_t measures = GetMeasSpecCount();
        IULIST list(kScoreIUList);
        list.Load(kScoreIUList);
        for (int32_t slot = 1; slot <= list.GetCount(); ++slot) {
            INSTUSED used;
            const int16_t staff = list.GetInstFromSlot(slot, kAnySlotKind, &used);
            if (staff == 0)
                return;
            if (used.IsNonStaffSlot())
                continue;
            for (int16_t layer = 0; layer < 4; ++layer) {
                const std::vector<LyricCheckEntry> entries = EntriesOf(staff, layer, measures);
                for (size_t i = 0; i < entries.size(); ++i) {
                    if ((entries[i].flags & kEntryHasLyrics) == 0)
                        continue;
                    CheckEntry(entries, i, staff);
                    if (extensions && hyphens)
                        return;
                }
            }
        }
    }

    bool earlier;
    bool extensions = false;
    bool hyphens = false;
    std::vector<LyricCheckKind> kinds;
    std::map<LyricCheckSyllableKey, LyricCheckSyllable> syllables;
};

}  // namespace

void CheckLyricShapesNeeded(bool* needsWordExtensions, bool* needsHyphens, bool earlierFormat)
{
    LyricShapeCheck check(earlierFormat);
    check.Run(needsWordExtensions, needsHyphens);
}
