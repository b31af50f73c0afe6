// Text expressions as whole units: the stored definition (other record 241)
// with its description (record 241 from incidence 3), enclosure (242),
// playback data list (192), executable shape (136) and text (a text block of
// raw-text kind 2006). Loaded, saved, compared, duplicated, converted from
// the older layout and deleted with the ids kept dense. Everything works on
// the current document and part inside the caller's edit.
#pragma once

#include <cstdint>

#include "velmar/records/enclosure.h"
#include "velmar/records/expression_def_store.h"
#include "velmar/records/expression_defs.h"
#include "velmar/playback/exec_shape_record.h"
#include "velmar/text/aligned_text_block.h"

// Incidence of the definition record where the description starts, and its
// buffer: the same for text and shape expressions.
constexpr int16_t kExprDescriptionIncident = kTextExprDescriptionIncident;
constexpr int32_t kExprDescriptionBytes = kTextExprDescriptionBytes;
// The caret text a definition's text is built in.
constexpr int32_t kExprCaretTextBytes = 352;
// Font kind of expression texts.
constexpr int32_t kExprTextFontKind = 15;

class TextExpression : public TextExprDef {
public:
    TextExpression();
    TextExpression(const TextExpression& other);
    TextExpression& operator=(const TextExpression& other);
    ~TextExpression() override = default;

    // LoadEx(id, 0).
    bool Load(uint16_t id) override;
    bool Save(uint16_t id) override;
    // The definition and everything that belongs to it; the text laid out
    // with the insert values of measure `measure`. A missing definition
    // leaves an empty expression and answers false.
    virtual bool LoadEx(uint16_t id, int16_t measure);
    virtual bool SaveCurrent() { return Save(id); }
    // Loads the executable shape of the value when asked, then stores the
    // playback words and the two flag bits.
    virtual void SetPlaybackSettings(const ExprPlaybackSettings& settings);

    // Reduced loaders: for editing (no layout values), for drawing (no
    // description or playback list) and for playback (no text).
    bool LoadForEditing(uint16_t id);
    bool LoadForDrawing(uint16_t id, int16_t measure);
    bool LoadForPlayback(uint16_t id);

    // Caret text into the text block, laid out.
    bool SetText(const char* caretText);
    // A new stored text of the font and the plain text (within 352 bytes).
    bool SetTextWithFont(const FONTSPEC& font, const char* plainText);
    // At most 96 characters; the rest is dropped.
    void SetDescription(const char* text);
    const char* GetDescription() const { return description; }
    // The fonts of the expression's marking category on the text, when the
    // expression follows its category's fonts (nothing otherwise).
    void ApplyCategoryFonts();
    // The fonts of the given category on the text, whatever the expression
    // follows.
    void ApplyCategoryFonts(int16_t categoryId);
    // x plus the width of the text's frame; with `draw` the text is drawn
    // with its first baseline at y.
    int32_t DrawTextAt(int32_t x, int32_t y, bool draw);
    // Sets the frame size and lays the text out with a screen device.
    void LayoutOnScreen(int32_t width, int32_t height);

    // The same marking: same definition, enclosures (when a has one),
    // playback lists and descriptions.
    static bool SameAs(const TextExpression& a, const TextExpression& b);
    // Converts an older expression: the defaults with its playback words,
    // its text rewritten as caret text (sections of the alternate style,
    // the '#' insert), stored as a new text and saved under its id.
    bool FromPre2K4(const class TextExpressionPre2K4& old);

    // Words, enclosure, playback list, executable shape, description and text.
    bool IsEqual(const TextExpression& other) const;

    uint16_t id = 0;
    Enclosure enclosure;
    char description[kExprDescriptionBytes] = {};
    ExprPlaybackList playList;
    ExecShapeRecord execShape;
    ALIGNED_TEXT_BLOCK text;

private:
    // Steps 1-5 of loading: definition, id, description, enclosure, playback
    // list, executable shape, each when asked.
    bool LoadParts(uint16_t id, bool withDescription, bool withPlayList);
    void HandInsertValues(int16_t measure);
};

// The first free id of record 241 in 1..32767; 0 when none is free.
uint16_t NewTextExprDefID();
// The next stored id above `id` (from 0: the first); the previous below it.
bool FindTextExprDefID(uint16_t& id);
bool FindPrevTextExprDefID(uint16_t& id);
bool TextExprDefExists(uint16_t id);
// Every incidence of record 241 of the id (definition and description).
bool DeleteTextExprDef(uint16_t id);
class OtherRecClassicMgr;
OtherRecClassicMgr* GetTextExprDefMgr();

// Deletes the expression with its text block, enclosure, playback list,
// executable shape and percussion-map reference; whether record 241 went.
bool DeleteTextExpression(uint16_t id);
// Records 241, 242 and 192 only.
bool DeleteTextExpressionRecords(uint16_t id);
// Lowers the assignments of the later ids, deletes the expression and moves
// every following id down by one up to the first missing one.
bool DeleteTextExpressionAndRenumber(uint16_t id);
// Records 241, 242 and 192 to another id; true when any moved.
bool MoveTextExpressionRecords(uint16_t from, uint16_t to);
// A copy with its own text, executable shape and percussion-map reference
// under `target` (0: a new id). The target id; 0, with nothing written, when
// the source is missing or no id is free.
uint16_t DuplicateTextExpression(uint16_t source, uint16_t target);

// ---- Older layout ----

#pragma pack(push, 2)
struct TextExprDefPre2K4Words {
    int16_t sizeFont = 0;  // low byte font number, high byte point size
    int16_t efx = 0;
    int16_t value = 0;
    int16_t auxdata1 = 0;
    int16_t playPass = 0;
    uint16_t flag = 0;
};
#pragma pack(pop)
static_assert(sizeof(TextExprDefPre2K4Words) == 12);

class TextExprDefPre2K4 : public TextExprDefPre2K4Words {
public:
    TextExprDefPre2K4() = default;
    explicit TextExprDefPre2K4(uint16_t id) { TextExprDefPre2K4::Load(id); }
    virtual ~TextExprDefPre2K4() = default;
    virtual bool Load(uint16_t id);
    virtual bool Save(uint16_t id);
    void SwapBytes();
};

class TextExpressionPre2K4 : public TextExprDefPre2K4 {
public:
    TextExpressionPre2K4() = default;
    ~TextExpressionPre2K4() override = default;
    // The six words, the text from incidence 1 (at most 96 characters) and
    // the enclosure.
    bool Load(uint16_t id) override;
    bool Save(uint16_t id) override;

    uint16_t id = 0;
    Enclosure enclosure;
    char text[kExprDescriptionBytes] = {};
};

// The current form of an older expression (its text rewritten as caret text
// with the insert of the '#'), saved under the older one's id.
// Older caret-text rewriting of the '<' .. '>' sections; false (out
// untouched) when the result does not fit `size` bytes.
bool ConvertPre2K4AltStyleText(const char* in, int16_t efx, char* out, int32_t size);

// While set, the older texts' '<' and '>' are measured as characters.
extern uint8_t Pre2K4AltStyleSuppressed;
// The width of an older expression's text with the number of its insert, in
// the current font (the number drawn at (x, y) with `draw`; the text itself
// is only measured): bracket sections stripped, the text before the '#', the
// number, the rest. Widths rounded half away from zero.
int32_t MeasurePre2K4Text(const TextExpressionPre2K4& old, int32_t x, int32_t y, bool draw);
