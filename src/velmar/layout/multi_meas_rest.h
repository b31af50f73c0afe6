// MultiMeasRest: a multimeasure rest of the current part (other record 175,
// cmper = its first measure, incidences 0 and 1 read and written together):
// a run of measures in which no staff has music, drawn as one measure with a
// rest sign and the count of measures. The document options keep one more in
// the same layout as the settings new rests start from.
//
// Besides the record: walking the rests, whether a measure lies in one,
// deleting and finding the rests over a range, and the rule by which runs of
// empty measures become rests. Everything works on the current document and
// part; none of it opens an undoable edit. UI thread only.
#pragma once

#include <cstdint>

constexpr uint16_t kMultiMeasRestTag = 175;

#pragma pack(push, 2)
struct MultiMeasRest {
    // The defaults of a new rest.
    MultiMeasRest() = default;
    // Loaded (the defaults when the rest does not exist).
    explicit MultiMeasRest(int16_t startMeasure);

    // Incidences 0 and 1 of the rest starting at the measure; when fewer
    // than two were read, the defaults and false.
    bool Load(int16_t startMeasure);
    // Incidence 0 only (the first 12 bytes); the rest stays.
    bool LoadFirstIncidence(int16_t startMeasure);
    // Incidence 0 from bytes 0-11 and incidence 1 from bytes 12-23.
    bool Save(int16_t startMeasure) const;
    // The next (previous) start measure stored after (before) the given one;
    // false, and the measure unchanged, at the end (start).
    static bool NextStart(int16_t* measure);
    static bool PreviousStart(int16_t* measure);

    int16_t measureWidth = 360;
    int16_t endMeasure = 0;  // the measure after its last one
    int16_t numberOffset = -12;
    int16_t shapeId = 1;
    int16_t numberThreshold = 2;
    int16_t symbolThreshold = 9;
    int16_t symbolSpacing = 48;
    int16_t numberHorzOffset = 0;
    int16_t barStartAdjust = 0;  // VVPU taken from the bar's length, half of it moving its centre
    int16_t barEndAdjust = 0;    // VVPU added to the bar's length, half of it moving its centre
    int16_t reserved10 = 0;      // kept as stored, not read
    uint16_t flags = 0;  // bit 0: short rests drawn as rest symbols

    // Whether `count` measures are drawn as rest symbols rather than a bar.
    bool UsesSymbols(int32_t count) const { return (flags & 0x0001) && count < symbolThreshold; }
    // The spacing between rest symbols; 0 stands for 48.
    int32_t GetSymbolSpacing() const { return symbolSpacing != 0 ? symbolSpacing : 48; }
};
#pragma pack(pop)
static_assert(sizeof(MultiMeasRest) == 24);

// The list a creation walks: the page view's special list for selector 1,
// else list 0.
constexpr int16_t kMultiRestPageViewSelector = 1;

bool MultiMeasRestExists(int16_t startMeasure);
// Every incidence of the rest starting at the measure.
bool DeleteMultiMeasRest(int16_t startMeasure);
// A rest covers the measure (its start <= measure <= its end - 1).
bool MeasureInMultiMeasRest(int16_t measure);
// Deletes every rest that overlaps first .. last. The outputs (each may be
// null) get the smallest start and the largest last measure of the deleted
// rests, -1 and -1 when none went. True when any was deleted.
bool DeleteMultiMeasRestsInRange(int16_t first, int16_t last, int16_t* firstStart, int16_t* lastMeasure);
// The same test without deleting; without a last-measure output it stops at
// the first rest found.
bool FindMultiMeasRestInRange(int16_t first, int16_t last, int16_t* firstStart, int16_t* lastMeasure);

// Deletes the rests over first .. last, then turns every run of empty
// measures there that reaches the numbering threshold of the document's
// default settings into a rest with those settings. True when a rest was
// deleted or made.
bool CreateMultiMeasRestsInRange(int16_t listSelector, int16_t first, int16_t last);
// Renews the rests around a range after an edit: the span of the rests it
// overlaps, or (mode 1) the range widened over the neighbouring measures
// without music, is made again; when a rest was made the layout is
// recomputed from the span's page (with relayout) and the page handed out.
bool EnsureMultiMeasRestsAt(int16_t mode, int16_t first, int16_t last, bool relayout, int16_t* page);

// Whether a staff measure keeps a run from being a rest: shown entries,
// notation that breaks rests, or a chord symbol.
bool StaffMeasureBreaksMultiRest(int16_t staff, int16_t measure, bool* wholeRest);
// Whether the staff measure's shown layers hold entries that are drawn. A
// layer holding one whole rest passes when *wholeRest comes in set; on an
// answer of false *wholeRest tells whether such a rest was seen.
bool StaffMeasureHasShownEntries(int16_t staff, int16_t measure, bool* wholeRest);
// An alternate notation other than kinds 0, 2 and 5 anywhere in the measure.
bool StaffMeasureHasRestBreakingNotation(int16_t staff, int16_t measure);
// An expression that breaks rests, shown in the current part, assigned in the
// measure to a staff of the list that shows its category there.
bool MeasureHasBreakingExpression(int16_t measure, uint16_t staffList);
