// STYLED_TEXT_STREAM: a text of 16-bit units with its formatting kept apart:
// the distinct style elements of the text and the ordered style runs that
// say from which unit on which element applies. The stream owns both lists;
// the run list always refers to this stream's own style list.
//
// It is filled from a caret text (styled_text_parse.cpp: style commands
// change the element in effect, insert commands are replaced by their text
// in a run of their own), written back as caret text (styled_text_export.cpp)
// and edited in place (styled_text_edit.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "velmar/text/raw_text_stream.h"
#include "velmar/text/text_style.h"
#include "velmar/util/erect.h"
#include "velmar/records/fontspec.h"
#include "velmar/util/stvlist.h"

struct FileConversionState;

// Values that some inserts show, set by the owner of a stream (the page a
// text is drawn on, the expression it belongs to).
struct TEXTINSERTCONTEXT {
    int32_t ivValue = 0;       // the value insert shows its low 16 bits
    int16_t icValue = 0;       // the control insert
    int16_t ipValue = 0;       // the pass insert
    int16_t carriedWord1 = 0;  // carried, never read here
    int16_t carriedWord2 = 0;
    uint8_t carriedByte = 0;
    int16_t pageNumber = 0;    // for the page insert; 0 = none
    int16_t carriedWord3 = 0;
    int16_t rehearsalStyle = 0;
    int16_t rehearsalNumber = 0;

    bool IsEqual(const TEXTINSERTCONTEXT& other) const;
};

// What ForEachPiece needs of the text block it walks for: whether inserted
// part names are boxed, and the box drawing.
class TextPieceHost {
public:
    virtual ~TextPieceHost() = default;
    virtual bool BoxesInserts() const { return false; }
    virtual void DrawInsertBox(int32_t, int32_t, const ERECT&) {}
};

// The part of a run walk's context that ForEachPiece reads and resets.
struct TextPieceContext {
    uint8_t boxFlag = 0;
    ERECT insertRect{0, 0, 0, 0};
};

class STYLED_TEXT_STREAM;
// (base x, base y, host, piece start, piece end, element, context): true to go on.
typedef bool (*TextPieceCallback)(int32_t x, int32_t y, TextPieceHost* host, int32_t start, int32_t end,
                                  const TEXTSTYLE_LISTELEM& element, TextPieceContext* context);

// How ConvertEncoding converts the text of one run: the data check's
// conversion for a font unless another is installed (null restores it).
// Answers whether the text was converted; throws CharEncodeException.
typedef bool (*TextRunEncodingConverter)(int16_t font, const char* text, std::string* result, int32_t sourceWord,
                                         int32_t targetWord);
TextRunEncodingConverter SetTextRunEncodingConverter(TextRunEncodingConverter converter);

// The program-wide switch of the smart-quote pass (off by default).
extern uint8_t SmartQuotesEnabled;

class STYLED_TEXT_STREAM : public RAW_TEXT_STREAM {
public:
    STYLED_TEXT_STREAM() { runs.SetStyleList(&styles); }
    STYLED_TEXT_STREAM(const STYLED_TEXT_STREAM& other);
    STYLED_TEXT_STREAM& operator=(const STYLED_TEXT_STREAM& other);
    ~STYLED_TEXT_STREAM() override;

    STVLIST<uint16_t>& GetUnits() { return *this; }
    TEXT_STYLE_LIST& GetStyles() { return styles; }
    const TEXT_STYLE_LIST& GetStyles() const { return styles; }
    STYLE_RUN_LIST& GetRuns() { return runs; }
    const STYLE_RUN_LIST& GetRuns() const { return runs; }

    // Units and lists emptied, the values back to their defaults.
    void Clear();
    bool IsEqual(const STYLED_TEXT_STREAM& other) const;

    // Moves a position inside the text of an insert longer than one unit to
    // the nearer edge (direction 0; equal distances go to the end), or to the
    // edge the direction points at. `movedToEnd` (may be null) tells which.
    int32_t SnapOutOfInsert(int32_t position, int32_t direction, bool* movedToEnd) const;
    // The style of the element in effect at the position; false when none.
    bool GetStyleAt(int32_t position, TEXTSTYLE* out) const;
    // The first insert run (kind 1) starting in [first, last] whose element
    // is an insert with this code; its end filled in when open.
    bool FindInsertRun(int16_t code, int32_t first, int32_t last, STYLERUN* out) const;

    // ---- Parsing (styled_text_parse.cpp) ----
    // SetTextCore (text, no element, parse); the unit count.
    int32_t SetText(const char* text) override;
    // Rebuilds the whole stream from the text in the element (null: the
    // default style); without parse every byte is a character.
    int32_t SetTextCore(const char* text, const TEXTSTYLE_LISTELEM* element, bool parse);
    // Walks a caret text: characters are collected, commands change the
    // element, inserts are expanded (when emitting).
    void ParseCaretText(const char* text, TEXTSTYLE_LISTELEM& element, bool emit);
    // One command at a caret; `literal` tells a doubled caret. The text after it.
    const char* ApplyCaretCommand(const char* text, TEXTSTYLE_LISTELEM& element, bool* literal);
    // A run for the element and the units of the bytes at the end.
    void AppendStyledText(const TEXTSTYLE_LISTELEM& element, const char* bytes, int32_t count, bool doubleByte);
    // Appends the text the element's insert stands for.
    void ExpandInsert(const TEXTSTYLE_LISTELEM& element);
    // The text of an insert that is not a text block; null when it went into
    // the buffer, else a new[] buffer the caller deletes.
    char* ExpandInsertText(const TEXTINSERT& insert, char* buffer, int32_t size, int32_t* length) const;
    // Every element follows the parent: its font (accidentals excepted),
    // effects, tracking, baseline shift, superscript, and sizes relative to
    // the first sized element.
    void ApplyParentStyle(const TEXTSTYLE& parent);
    void ApplySmartQuotes();

    // ---- Export (styled_text_export.cpp) ----
    // Units [start, start + count) as caret text into `out` (with a
    // terminating zero); the bytes without it. A range that yields only
    // style commands gives 0 and an empty list.
    int32_t ExportCaretText(int32_t start, int32_t count, CHAR_LIST& out, bool named);
    int32_t AppendRangeTo(int32_t start, int32_t count, zaLib::CharString& out, bool named) override;
    int32_t GetRangeText(int32_t start, int32_t count, char* buffer, int32_t size, bool named) override;
    int32_t TextToStore(bool named, std::vector<char>& out) override;

    // ---- Editing (styled_text_edit.cpp) ----
    virtual int32_t ReplaceRange(int32_t start, int32_t end, const TEXTSTYLE_LISTELEM* element, const char* text,
                                 bool parse);
    int32_t Splice(int32_t start, int32_t end, const STYLED_TEXT_STREAM& source);
    void CopyRunsFrom(int32_t position, const STYLED_TEXT_STREAM& source);
    int32_t InsertInsertCommand(const TEXTINSERT& insert, int32_t start, int32_t end, const TEXTSTYLE& style);
    bool GetStyleElemAt(int32_t position, TEXTSTYLE_LISTELEM* out) const;
    bool HasInserts() const;
    int16_t GetPageInsertOffset(int32_t start, int32_t end) const;
    bool SetInsertForRuns(int32_t start, int32_t end, const TEXTINSERT& insert);
    bool SetPageInsertOffset(int32_t start, int32_t end, int16_t value);
    bool GetCommonStyle(int32_t start, int32_t end, TEXTSTYLE* out, TEXT_STYLE_MASK* mask) const;
    bool GetCommonStyle(TEXTSTYLE* out, TEXT_STYLE_MASK* mask) const
    {
        return GetCommonStyle(0, 0x7FFFFFFF, out, mask);
    }
    int32_t FindStyleChange(int32_t start, int32_t end, const TEXT_STYLE_MASK& mask, TEXTSTYLE* out) const;
    void ApplyStyle(int32_t start, int32_t end, const TEXTSTYLE& style, const TEXT_STYLE_MASK& mask, bool relative);
    void ApplyStyle(const TEXTSTYLE& style, const TEXT_STYLE_MASK& mask, bool relative)
    {
        ApplyStyle(0, 0x7FFFFFFF, style, mask, relative);
    }
    bool ReplaceFonts(const FONTSPEC& match, const FONTSPEC& matchMask, const FONTSPEC& replacement,
                      const FONTSPEC& replacementMask, int32_t fontKind);
    bool ScaleSizes(const FONTSPEC& match, const FONTSPEC& matchMask, int16_t numerator, int16_t denominator);
    void ResolveCategoryFontKinds(int16_t categoryId);
    void ApplyCategoryFonts(int16_t categoryId);
    // A new stream (the caller deletes it) whose plain text is converted;
    // throws CharEncodeException when a conversion fails.
    STYLED_TEXT_STREAM* ConvertEncoding(FileConversionState& state);
    int32_t ForEachPiece(int32_t x, int32_t y, int32_t start, int32_t end, bool boxFlag, TextPieceCallback callback,
                         TextPieceContext* context, TextPieceHost* host);

    TEXTINSERTCONTEXT insertContext;
    TEXTSTYLE defaultStyle;
    uint8_t timeInsertEnabled = 1;

private:
    // Whether run i has an element: its source is the list and the id names one.
    const TEXTSTYLE_LISTELEM* ElementOfRun(const STYLERUN& run) const;
    TEXTSTYLE_LISTELEM* ElementOfRun(const STYLERUN& run);
    // A temporary stream with this stream's values.
    void CopyValuesTo(STYLED_TEXT_STREAM& other) const;

    TEXT_STYLE_LIST styles;
    STYLE_RUN_LIST runs;
};

// The writers of caret commands: each inserts its bytes into the list at
// the position and answers the position after them. WriteCaretCommand takes
// a legacy byte (legacy form) or a two-letter code (named form).
int32_t WriteCaretCommand(int16_t code, const TEXTSTYLE_LISTELEM& element, CHAR_LIST& list, int32_t position);
// Font (by its kind), size, effects, then tracking, baseline, superscript
// and link when not 0. The colour is never written.
int32_t WriteStyleCommands(const TEXTSTYLE_LISTELEM& element, CHAR_LIST& list, int32_t position, bool named);
// Only what differs from the previous element, in the same order.
int32_t WriteStyleChanges(const TEXTSTYLE_LISTELEM& previous, const TEXTSTYLE_LISTELEM& element, CHAR_LIST& list,
                          int32_t position, bool named);
// The insert command of an insert element; nothing for others.
int32_t WriteInsertCommand(const TEXTSTYLE_LISTELEM& element, CHAR_LIST& list, int32_t position, bool named);

// Appends a default element to the stream's styles, makes the stream follow
// the parent and copies out the first element.
void ModifyTextStyleForInsert(STYLED_TEXT_STREAM& stream, TEXTSTYLE_LISTELEM* out, const TEXTSTYLE& parent);
// The text of a file-information insert; the empty copyright shows its
// default text on screen only. Null when the text went into the buffer,
// else a new[] buffer the caller deletes.
char* GetFileInfoInsertText(int16_t code, char* buffer, int32_t size, int32_t* length);
// The text block that holds the current part's name for the part-name
// insert; 0 for other elements.
uint16_t GetInsertTextBlockID(const TEXTSTYLE_LISTELEM& element);
// The insert nesting depth of the expansion in progress (0 when none).
int32_t GetTextInsertNestingDepth();
