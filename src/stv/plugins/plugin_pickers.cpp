/*
 * Lets plug-ins open the program's own pickers for fonts, symbols, shapes, articulations and
 * expressions, and use its font names, lyric syllables, rehearsal marks and pitch names. Many
 * arguments are both input and output: the export copies the incoming id, font or style into a
 * local value, lets the dialog or text routine work on that, and writes the result back. Text
 * styles travel as a packed 22-byte record, read and written by one pair of functions, so a
 * plug-in can carry a running style from one caret or syllable call to the next.
 */
#include "stv/plugins/plugin_pickers.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "stv/dialogs/shape_select_dialog.h"
#include "stv/ui/help_topics.h"
#include "stv/dialogs/symbol_select.h"
#include "stv/markingtools/expression_tool.h"
#include "stv/tools/articulation_tool.h"
#include "stv/ui/font_dialog_fields.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/records/expression_defs.h"
#include "velmar/expressions/rehearsal_mark_sequence.h"
#include "velmar/expressions/rehearsal_mark_text.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/db/old_detail_tags.h"
#include "velmar/options/document_options.h"
#include "velmar/plugins/plugin_call_guard.h"
#include "velmar/shapes/music_font_option_block.h"
#include "velmar/text/caret_commands.h"
#include "velmar/text/lyric_assign.h"
#include "velmar/text/lyric_syllable_text.h"
#include "velmar/text/lyric_syllables.h"
#include "velmar/text/raw_text.h"
#include "velmar/text/text_style.h"
#include "velmar/records/text_block.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/records/font_table.h"
#include "velmar/records/fontspec.h"
#include "velmar/util/pitch_name.h"
#include "resources/resource_ids.h"

namespace {

constexpr uint32_t kPickerLyricTagsVersion = 0x10000000;
constexpr int32_t kFontNameBytes = 256;
constexpr int32_t kPitchNameBytes = 8;
constexpr int32_t kFontDialogTitleString = IDS_FONT_DIALOG_TITLE;
constexpr int32_t kShapePickerTitle = IDS_SHAPE_PICKER_TITLE;
constexpr uint16_t kShapeDefinitionType = 214;
constexpr uint16_t kExecShapeDefinitionType = 136;
constexpr int32_t kSyllableBytes = 1024;

// Copies the record byte by byte into a local font, so the plug-in's pointer needs no particular
// alignment. A null record gives a font with all three fields 0.
FONTSPEC FontRecordIn(const void* record)
{
    FONTSPEC font{0, 0, 0};
    if (record)
        std::memcpy(&font, record, sizeof(font));
    return font;
}

// Lets callers pass null when they don't care whether the picker edited anything.
void PutChanged(int16_t* changed, bool value)
{
    if (changed)
        *changed = value ? 1 : 0;
}

// The numeric lyric tag a plug-in's two-character tag stands for in its
// interface version: older plug-ins name lyrics by the older tags only.
uint16_t PlugInLyricTag(uint16_t lyricTag, uint32_t version)
{
    const uint16_t tag = OldDetailTagToNew(int16_t(lyricTag));
    if (version >= kPickerLyricTagsVersion)
        return tag;
    // Older callers are held to three tags, which move up by 58: 1048 becomes 1106 and 1050
    // becomes 1108. A converted tag outside that range gives 0.
    return tag >= 1048 && tag <= 1050 ? uint16_t(tag + 58) : uint16_t(0);
}

}  // namespace

// Reads the packed style record: font at byte 0, size at 2, effects at 4, then four 4-byte fields
// at 6, 10, 14 and 18. A null record, or one with a size below 1, yields the default style for the
// given kind instead.
TEXTSTYLE PlugInTextStyleIn(const void* style, int16_t kind)
{
    TEXTSTYLE out;
    int16_t size = 0;
    if (style)
        std::memcpy(&size, static_cast<const uint8_t*>(style) + 2, sizeof(size));
    // The size alone decides whether the record counts as filled in, so a plug-in can pass a
    // zeroed record to start from the default. The other fields of such a record are ignored.
    if (!style || size < 1) {
        GetDefaultTextStyle(uint16_t(kind), &out);
        return out;
    }
    const auto* bytes = static_cast<const uint8_t*>(style);
    // Each field is copied on its own because the packed offsets, such as the 4-byte colour at 6,
    // need not match the layout of TEXTSTYLE.
    std::memcpy(&out.font, bytes, 2);
    std::memcpy(&out.size, bytes + 2, 2);
    std::memcpy(&out.efx, bytes + 4, 2);
    std::memcpy(&out.color, bytes + 6, 4);
    std::memcpy(&out.tracking, bytes + 10, 4);
    std::memcpy(&out.baselineShiftVVPU, bytes + 14, 4);
    std::memcpy(&out.superscript, bytes + 18, 4);
    return out;
}

// The mirror of PlugInTextStyleIn: offsets and widths must stay equal in both, or a style passed
// through two calls would change. Writes 22 bytes, so the caller's record must be at least that
// long.
void PlugInTextStyleOut(const TEXTSTYLE& style, void* out)
{
    if (!out)
        return;
    auto* bytes = static_cast<uint8_t*>(out);
    std::memcpy(bytes, &style.font, 2);
    std::memcpy(bytes + 2, &style.size, 2);
    std::memcpy(bytes + 4, &style.efx, 2);
    std::memcpy(bytes + 6, &style.color, 4);
    std::memcpy(bytes + 10, &style.tracking, 4);
    std::memcpy(bytes + 14, &style.baselineShiftVVPU, 4);
    std::memcpy(bytes + 18, &style.superscript, 4);
}

// ---- Pickers ----------------------------------------------------------------------

STVHOST_API int16_t SX_FontDialog(HWND owner, void* font, const char*, int16_t leaveOutSize, int16_t leaveOutStyle,
                                  uint32_t)
{
    PlugInApiGuard guard(true);
    if (!font)
        return 0;
    const FONTSPEC given = FontRecordIn(font);
    FONTSPEC chosen = given;
    // The dialog answers from its chooser first (the shell's, or a script);
    // what the plug-in leaves out stays as it gave it.
    const bool ok = RunFontDialogFontSpec(owner, &chosen, kFontDialogTitleString, 0);
    if (leaveOutSize != 0)
        chosen.size = given.size;
    if (leaveOutStyle != 0)
        chosen.effects = given.effects;
    // Written back whether or not the dialog was accepted; the return value tells the two apart.
    std::memcpy(font, &chosen, sizeof(chosen));
    return ok ? 1 : 0;
}

STVHOST_API int16_t SX_SymbolDialog(HWND owner, uint8_t* character, const void* font, uint32_t)
{
    PlugInApiGuard guard(true);
    if (!character)
        return 0;
    const FONTSPEC spec = FontRecordIn(font);
    // The current character is widened to 32 bits for the dialog and goes in as the starting
    // choice. If the dialog answers false, the caller's byte is left as it was.
    uint32_t chosen = *character;
    if (!DoSymbolSelectDialogFont(owner, &chosen, spec.fontId, spec.size, spec.effects))
        return 0;
    *character = uint8_t(chosen);
    return 1;
}

STVHOST_API int16_t SX_SelectionDialog(HWND owner, int16_t kind, int16_t* id, int16_t* changed, uint32_t)
{
    PlugInApiGuard guard(true);
    if (!id)
        return 0;
    bool answer = false;
    bool edited = false;
    switch (kind) {
    case kPlugInPickArticulation: {
        int16_t chosen = *id;
        answer = DoArticSelectDialog(owner, *id, &chosen, &edited);
        *id = chosen;
        break;
    }
    case kPlugInPickShape:
    case kPlugInPickExecShape: {
        // The shape picker works on a pair of id and record type; the type, 214 or 136, selects
        // which family of shapes the id belongs to. Only the id is read back afterwards.
        uint16_t pair[2] = {uint16_t(*id), kind == kPlugInPickShape ? kShapeDefinitionType : kExecShapeDefinitionType};
        answer = kind == kPlugInPickShape ? DoShapeSelectDialog(nullptr, kShapePickerTitle, 0, pair, &edited)
                                          : DoShapeSelectDialog(owner, 0, 0, pair, &edited);
        *id = int16_t(pair[0]);
        break;
    }
    case kPlugInPickTextExpression:
    case kPlugInPickTextExpressionToo: {
        ExpressionChoice choice;
        // The picker starts from the caller's id and is told to treat it as a text expression. Its
        // redraw flag then serves as the answer to whether anything was edited.
        choice.expressionId = *id;
        choice.isText = true;
        answer = DoExpressionSelectionDialog(&choice);
        *id = choice.expressionId;
        edited = choice.redrawViews;
        break;
    }
    case kPlugInPickWithoutPicker:
        // No picker knows this kind: the caller's id stays.
        break;
    // An unknown kind clears the id and answers 0, unlike the kind without a picker above, which
    // also answers 0 but keeps the id.
    default:
        *id = 0;
        break;
    }
    PutChanged(changed, edited);
    return answer ? 1 : 0;
}

STVHOST_API int16_t SX_SelectExpressionDialog(HWND, int16_t* id, int16_t* changed, int16_t* isText, uint32_t)
{
    PlugInApiGuard guard(true);
    if (!id)
        return 0;
    ExpressionChoice choice;
    choice.expressionId = *id;
    // Without an isText argument the id is taken as a text expression. With one, the argument says
    // which kind goes in and receives the kind that was chosen.
    choice.isText = !isText || *isText != 0;
    const bool answer = DoExpressionSelectionDialog(&choice);
    *id = choice.expressionId;
    PutChanged(changed, choice.redrawViews);
    if (isText)
        *isText = choice.isText ? 1 : 0;
    return answer ? 1 : 0;
}

// ---- Fonts --------------------------------------------------------------------------

STVHOST_API int16_t SX_FontNumToName(int16_t font, char* name, uint32_t)
{
    PlugInApiGuard guard(false);
    if (!name)
        return 0;
    // The name buffer must hold 256 bytes, since that is the limit passed on and the caller has no
    // way to state a smaller one.
    return FontNumToName(font, name, kFontNameBytes, nullptr) ? 1 : 0;
}

STVHOST_API int16_t SX_FontNameToNum(const char* name, uint32_t)
{
    PlugInApiGuard guard(false);
    // A null name answers -1, not 0, so it can't be mistaken for font number 0.
    if (!name)
        return -1;
    return FontNameToNum(name, 0);
}

STVHOST_API int16_t SX_SetDefaultMusicFont(int16_t font, int16_t size, int16_t effects, uint32_t)
{
    MusicFontOptionBlock block;
    // The whole option block is read first and only then changed, so the options that the new
    // default font doesn't touch survive when the block is stored again.
    GetMusicFontOptions(&block);
    ApplyMusicFontDefaults(&block, FONTSPEC{font, size, uint16_t(effects)});
    SetMusicFontOptions(block);
    SaveDocumentOptions();
    return 1;
}

// ---- Caret text and syllables ----------------------------------------------------------

STVHOST_API const char* SX_GetSyllable(const char* text, int16_t steps, int16_t kind, void* style, uint32_t)
{
    PlugInApiGuard guard(false);
    if (!text)
        return nullptr;
    TEXTSTYLE current = PlugInTextStyleIn(style, kind);
    const char* point = text;
    // Stops at the end of the text even if steps remain. Each step also updates the running style,
    // so it ends as the style in force at the point reached. With steps at 0 or below, the text
    // itself is the answer.
    for (int16_t step = 0; step < steps && *point; ++step)
        point = NextLyricSyllable(point, current, nullptr, nullptr, nullptr);
    PlugInTextStyleOut(current, style);
    // Null means the text ran out, but the style has still been written back by then.
    return *point ? point : nullptr;
}

STVHOST_API const char* SX_ParseCaretCommand(const char* text, int16_t* literal, int16_t kind, void* style, uint32_t)
{
    PlugInApiGuard guard(false);
    if (!text || !*text)
        return text;
    // A doubled caret stands for one literal caret: both characters are skipped, literal becomes 1
    // and the style record is not touched. Any other text goes to the caret command parser with
    // literal at 0.
    if (text[0] == '^' && text[1] == '^') {
        if (literal)
            *literal = 1;
        return text + 2;
    }
    if (literal)
        *literal = 0;
    TEXTSTYLE current = PlugInTextStyleIn(style, kind);
    const char* after = current.ProcessCaretCommand(text, false, nullptr);
    PlugInTextStyleOut(current, style);
    return after;
}

// Looks up one syllable of a lyric and fills whichever outputs the caller asked for: its plain
// text, full length, starting style, width, and whether a hyphen follows. The cached text stays
// locked while it is being read, so every return after a successful lock has to come after the
// unlock.
STVHOST_API int16_t SX_SyllableInfo(uint16_t lyricTag, int16_t lyric, int16_t syllable, char* text,
                                    int16_t capacity, int16_t* length, void* style, int16_t* hyphen,
                                    int32_t* width, uint32_t version)
{
    PlugInApiGuard guard(true);
    const uint16_t kind = LyricTextTag(PlugInLyricTag(lyricTag, version));
    if (kind == 0 || syllable < 0)
        return 0;
    RawTextCacheEntry* entry = LockRawText(kind, uint16_t(lyric), syllable);
    if (!entry)
        return 0;
    // Style and text are copied out of the cache entry, because both are still needed after the
    // entry is unlocked.
    const TEXTSTYLE atSyllable = entry->style;
    const char* position = entry->position;
    char copied[kSyllableBytes] = {};
    const int32_t bytes = ExtractSyllableText(copied, kSyllableBytes, position, atSyllable);
    if (width) {
        // A plug-in gets the syllable's width at actual size, whatever the
        // view's zoom; the zoom is back when this ends.
        StGStateScales kept(100.0f, false);
        // Drawing gets its own copies of the style and the text position, so the hyphen test below
        // still starts at the syllable and the caller still receives the style at its start.
        TEXTSTYLE measured = atSyllable;
        const char* point = position;
        *width = DrawSyllableText(&point, measured, 0, 0, false, true, false, nullptr);
    }
    if (hyphen) {
        TEXTSTYLE passed = atSyllable;
        bool follows = false;
        NextLyricSyllable(position, passed, &follows, nullptr, nullptr);
        *hyphen = follows ? 1 : 0;
    }
    UnlockRawText(entry);
    PlugInTextStyleOut(atSyllable, style);
    // The syllable's visible text: its caret commands left out.
    const std::string plain = StripCaretCommands(copied, size_t(bytes));
    // Reports the full length even when the text below is cut, so a caller can tell that its
    // buffer was too small.
    if (length)
        *length = int16_t(plain.size() > 0x7FFF ? 0x7FFF : plain.size());
    if (text && capacity > 0) {
        // One byte is kept for the terminating zero. With a capacity of 5, a six-letter syllable
        // gives four letters and the zero, while length says 6; a capacity of 1 gives an empty
        // string.
        const size_t room = size_t(capacity - 1);
        const size_t count = plain.size() < room ? plain.size() : room;
        std::memcpy(text, plain.data(), count);
        text[count] = '\0';
    }
    return 1;
}

// ---- Rehearsal marks and help ----------------------------------------------------------

STVHOST_API int16_t SX_AutoRehearsalInsert(uint16_t expression, int16_t measure, int16_t number, char* text,
                                           int16_t capacity, uint32_t)
{
    TextExprDef definition;
    // The order matters: the definition must load before its text block number can be tested, and
    // that block must exist before a mark is made.
    if (!text || capacity <= 0 || expression == 0 || !definition.Load(expression) || definition.textOrShapeId == 0 ||
        !TextBlockExists(definition.textOrShapeId))
        return 0;
    const int16_t style = definition.categorySpecific;
    // A number other than 0 is used as the position in the sequence; 0 has it worked out from the
    // mark's style, the measure and the expression.
    const int32_t sequence = number != 0 ? number : RehearsalMarkSequence(style, measure, int16_t(expression));
    std::string mark;
    GetRehearsalMarkText(mark, style, sequence);
    // The mark is copied whole or not at all: "AB" needs a capacity of 3. If it doesn't fit, the
    // buffer keeps its old contents and the overflow is reported.
    if (mark.size() + 1 <= size_t(capacity))
        std::memcpy(text, mark.c_str(), mark.size() + 1);
    else
        ReportStringOverflow();
    return 1;
}

STVHOST_API void SX_OpenHelpItem(const char* text, uint32_t)
{
    if (!text || !*text)
        return;
    // The first character is skipped and the digits after it form the topic number, so "x120"
    // opens topic 120. Text without digits there gives topic 0.
    ShowHelpTopic(0, std::atoi(text + 1));
}

// ---- Note names and the text encoding -----------------------------------------------------

STVHOST_API void SX_MidiNoteToString(int16_t key, char* text, int16_t octaveOption, uint16_t spelling, uint32_t)
{
    PlugInApiGuard guard(false);
    if (!text)
        return;
    // The caller's middle-C numbering (0, 12 or -12) stands in for the
    // program's own; any other value leaves the program's numbering.
    const int32_t programOffset = GetMiddleCOctaveOffset();
    const int32_t offset = octaveOption == 0 || octaveOption == 12 || octaveOption == -12 ? octaveOption
                                                                                          : programOffset;
    // Moves the key by the difference between the two numberings. With a program offset of 12 and
    // an option of 0, key 60 becomes 48; an option such as 5 falls back to the program's offset
    // and leaves 60.
    const int32_t shifted = int32_t(key) + offset - programOffset;
    // The remainder of a negative number is negative in C++, so 12 is added and the remainder
    // taken again: -1 becomes 11, not -1.
    const int32_t semitone = ((shifted % 12) + 12) % 12;
    const bool flatted = spelling != 0 && (semitone == 1 || semitone == 3 || semitone == 6 || semitone == 8);
    if (!flatted) {
        FormatPitchName(shifted, text, kPitchNameBytes, true);
        return;
    }
    // A flat spelling names the black key from the note above it, which
    // lies in the same octave for these four keys.
    char above[kPitchNameBytes] = {};
    FormatPitchName(shifted + 1, above, kPitchNameBytes, true);
    // Puts the flat sign between the letter and the rest of the name: if the key above reads "D4",
    // the result is "Db4". The copy takes the terminating zero along, so the caller's buffer needs
    // one byte more than the upper note's name.
    text[0] = above[0];
    text[1] = 'b';
    std::memcpy(text + 2, above + 1, std::strlen(above + 1) + 1);
}

STVHOST_API int16_t SX_StringToMidiNote(const char* text, uint32_t)
{
    PlugInApiGuard guard(false);
    return text ? int16_t(ParsePitchName(text)) : 0;
}

STVHOST_API int32_t SX_GetTextEncoding(uint32_t)
{
    // The flag is read from a header filled from the current document on each call, so nothing is
    // remembered between calls.
    DocumentFileHeader header;
    header.LoadFromDocument();
    return header.GetOptionFlag();
}
