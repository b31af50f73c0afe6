// TEXTSTYLE: the style in effect at a point of a styled text: its font, its
// colour and the spacing values the caret commands set.
#pragma once

#include <cstdint>

#include "velmar/records/caret_codes.h"
#include "velmar/util/bit_vector.h"
#include "velmar/records/fontspec.h"
#include "velmar/util/stvlist.h"

// The program's default text colour: black.
constexpr uint32_t kDefaultTextColor = 0x000000;

struct TEXTSTYLE {
    int16_t font = 0;       // number in the document's font table
    int16_t size = 0;       // points
    uint16_t efx = 0;       // kFontEffect* bits
    uint32_t color = kDefaultTextColor;  // 0x00BBGGRR
    int32_t tracking = 0;
    int32_t baselineShiftVVPU = 0;
    int32_t superscript = 0;
    int32_t fontKind = 0;   // 0 ^font, 1 ^fontTxt, 2 ^fontMus, 3 ^fontNum
    int16_t url = 0;
    int16_t dbcsCache = -1; // -1 until the double-byte test of `font` is made

    TEXTSTYLE() = default;
    // The font and colour; the double-byte test is made at once.
    TEXTSTYLE(const FONTSPEC& spec, uint32_t colour);

    // The first three fields.
    FONTSPEC GetFontSpec() const { return FONTSPEC{font, size, efx}; }
    // Every field but the double-byte cache.
    bool IsEqual(const TEXTSTYLE& other) const;

    // dbcsCache := the low byte of the double-byte test of `font`.
    void UpdateDBCSCache();
    // Applies the caret command at `text` (which points at a caret): style
    // commands change this style, insert commands fill `insert` when given.
    // Answers the text after the command, never past its terminator; with
    // `skipSeparators` also after the blanks, hyphens and separating
    // underscores that follow.
    const char* ProcessCaretCommand(const char* text, bool skipSeparators, TEXTINSERT* insert);
    // Skipping blanks and caret commands (applied to this style), the next
    // character is a hyphen (defined with the lyric syllables).
    bool HyphenFollows(const char* text);
};
static_assert(sizeof(TEXTSTYLE) == 32);

// One style element of a styled text: a style, or an insert with the style
// it is shown in.
enum : int32_t {
    kStyleElemPlain = 0,
    kStyleElemInsert = 1,    // an insert whose text was expanded in place
    kStyleElemEnvelope = 2,  // the envelope of an insert whose text came from a text block
};

struct TEXTSTYLE_LISTELEM {
    int16_t id = 0;  // 1 to 32767 within its list
    int32_t kind = kStyleElemPlain;
    TEXTSTYLE style;
    TEXTINSERT insert;

    // Kind, style and insert equal (the id is not compared).
    bool IsEqual(const TEXTSTYLE_LISTELEM& other) const;
    bool IsEqualWithId(const TEXTSTYLE_LISTELEM& other) const { return id == other.id && IsEqual(other); }
    // 0 for plain elements and inserts shown as text, 1 for the accidental
    // inserts (named or legacy), 2 for the other inserts.
    int32_t GetInsertKind() const;
};

// The distinct style elements of a styled text, sorted by increasing id.
class TEXT_STYLE_LIST : public STVLIST<TEXTSTYLE_LISTELEM> {
public:
    // Binary search by id; the index or -1.
    int32_t IndexOfId(int16_t id) const;
    bool GetById(int16_t id, TEXTSTYLE_LISTELEM* out) const;
    // The element itself; null when there is none.
    TEXTSTYLE_LISTELEM* GetPtrById(int16_t id);
    const TEXTSTYLE_LISTELEM* GetPtrById(int16_t id) const;
    void RemoveById(int16_t id);
    bool SetInsertById(int16_t id, const TEXTINSERT& insert);
    // The first element equal to `element` without id.
    bool FindEqual(const TEXTSTYLE_LISTELEM& element, int16_t* outId) const;
    // The id under which the element is kept: an equal element's, or a new
    // copy's (the element's own id is ignored); 0 when the list cannot grow.
    int16_t Intern(const TEXTSTYLE_LISTELEM& element);
    // 1 when empty; the last id + 1 below 32767; else the first unused id.
    int16_t NextFreeId() const;
    // Element `index`, or a default element outside the list.
    const TEXTSTYLE_LISTELEM& ElementOrDefault(int32_t index) const;
};

// Which element a run uses.
enum : int32_t {
    kStyleSourceList = 0,  // `id` names an element of the stream's style list
    kStyleSourceNone = 1,  // the run has no element
};

struct STYLEREF {
    int32_t source = kStyleSourceNone;
    int16_t id = 0;
    int32_t kind = kStyleElemPlain;
};

// One style run: from `start` on (to the next run's start; an envelope to
// its `end`) the element `styleRef` applies.
struct STYLERUN {
    int32_t start = 0;
    int32_t end = -1;
    uint8_t nested = 0;  // made while an insert's own text was parsed
    STYLEREF styleRef;

    bool IsEqual(const STYLERUN& other) const;
    bool HasSameStyle(const STYLERUN& other) const;
    // a's kind is neither insert nor envelope, same style, same nesting.
    static bool CanMergeWith(const STYLERUN& a, const STYLERUN& b);
};

// key.start - run.start, else run.end - key.end (an end of -1 sorts last):
// negative, 0 or positive.
int CompareRunKey(const STYLERUN& key, const STYLERUN& run);

// The runs of a styled text ordered by start (equal starts by decreasing
// end, -1 last), with the style list of the same stream.
class STYLE_RUN_LIST : public STVLIST<STYLERUN> {
public:
    STYLE_RUN_LIST() = default;
    explicit STYLE_RUN_LIST(TEXT_STYLE_LIST* list) : styles(list) {}
    STYLE_RUN_LIST(const STYLE_RUN_LIST& other) = default;
    STYLE_RUN_LIST& operator=(const STYLE_RUN_LIST& other) = default;

    void SetStyleList(TEXT_STYLE_LIST* list) { styles = list; }
    TEXT_STYLE_LIST* GetStyleList() const { return styles; }

    // The last run starting at or before the position (negative: 0); -1
    // when none. With `skipNested` it steps back over nested runs.
    int32_t FindRunAt(int32_t position, bool skipNested, STYLERUN* out) const;
    int32_t SkipBackNested(int32_t index) const;
    int32_t InsertRun(int32_t start, int32_t source, int16_t id, int32_t kind, uint8_t nested, int32_t end);
    void SplitAt(int32_t position);
    void RemoveRunsInRange(int32_t start, int32_t end, bool keepTail, bool merge);
    void Shift(int32_t position, int32_t delta);
    void MergeRange(int32_t first, int32_t last);
    void MergeRangeByPos(int32_t start, int32_t end);
    // Removes the run, and its element when no other run uses that style.
    void RemoveRunAt(int32_t index);
    int32_t FindRunWithSameStyle(const STYLERUN& run, STYLERUN* out) const;
    int32_t CountRunsWithId(int16_t id) const;
    bool GetStyleElemAt(int32_t position, STYLERUN* outRun, TEXTSTYLE_LISTELEM* outElement) const;

private:
    TEXT_STYLE_LIST* styles = nullptr;
};

// One bit per style property: 0 font, 1 size, 2-9 effects bits 0-7,
// 10 colour, 11 tracking, 12 baseline shift, 13 superscript, 14 font kind,
// 15 url.
class TEXT_STYLE_MASK : public BitVector {
public:
    enum : int32_t {
        kFont = 0,
        kSize = 1,
        kFirstEffect = 2,
        kColor = 10,
        kTracking = 11,
        kBaseline = 12,
        kSuperscript = 13,
        kFontKind = 14,
        kUrl = 15,
        kBitCount = 16,
    };
    explicit TEXT_STYLE_MASK(bool value = false) : BitVector(kBitCount, value) {}

    // The style effects (bold, italic, underline, strikeout) as mask bits.
    static constexpr uint16_t kStyleEffects = 0x27;
    static constexpr int16_t kMaxRelativeSize = 32767;

    // Bits 2, 3, 4, 7 follow effects bits 0, 1, 2, 5 of the word.
    void SetFromEffects(uint16_t effects);
    // Bits 2, 3, 4, 7 := flag.
    void SetStyleBits(bool flag);
    // Bits 0, 1, 8, 9 := flag, then the style bits.
    void SetFontBits(bool flag);
    bool AreStyleBitsAllSet() const;
    bool AreStyleBitsAllClear() const;
    // The effects word of bits 2, 3, 4, 7, 8, 9 (bits 5 and 6 never count).
    uint16_t GetEffectsMask() const;

    // Mode 0 replaces, mode 1 adds the size; other modes do nothing.
    void Apply(TEXTSTYLE* target, const TEXTSTYLE& source, int32_t mode) const;
    // Copies every masked attribute but effects bits 3 and 4, each effects
    // bit alone.
    void ApplyReplace(TEXTSTYLE* target, const TEXTSTYLE& source) const;
    // With the size bit only: target size += source size, within 1..32767.
    void ApplyRelative(TEXTSTYLE* target, const TEXTSTYLE& source) const;
    // The older spelling kept by its callers: source first, relative flag.
    void Apply(const TEXTSTYLE& from, TEXTSTYLE* to, bool relative = false) const
    {
        Apply(to, from, relative ? 1 : 0);
    }
    // Bits 0-9 of differing font, size and effects bits := flag.
    void MarkFontDifferences(const TEXTSTYLE& a, const TEXTSTYLE& b, bool flag);
    // The font differences, then bits 10-13; bits 14 and 15 are never compared.
    void MarkDifferences(const TEXTSTYLE& a, const TEXTSTYLE& b, bool value = true);
};
