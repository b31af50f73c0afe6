/*
 * Handles text expressions as units: a definition, enclosure, description and playback list stored
 * under one id, plus a text block, executable shape and percussion map that the definition names
 * by number. The loaders share LoadParts and differ in the parts they read and in whether the
 * text's inserts get their values first. Save stores the text block before the definition, which
 * needs the block's number. Duplicating gives the new id its own copies of what is named by
 * number. Expressions in the older six-word layout are measured as they are or converted into
 * caret text in a new block.
 */
#include "velmar/expressions/text_expression.h"

#include <cmath>
#include <cstring>
#include <string>

#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/marking_category.h"
#include "velmar/expressions/rehearsal_mark_sequence.h"
#include "velmar/expressions/rehearsal_mark_text.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/caret_codes.h"
#include "velmar/text/caret_commands.h"
#include "velmar/text/number_drawing.h"
#include "velmar/text/raw_text.h"
#include "velmar/records/text_block.h"
#include "velmar/util/bounded_copy.h"

// Nonzero makes MeasurePre2K4Text measure the section brackets as ordinary characters instead of
// stripping them; the conversion to caret text does not look at it.
uint8_t Pre2K4AltStyleSuppressed = 0;

namespace {

void TextExprCopyDescription(char (&out)[kExprDescriptionBytes], const char* text)
{
    // Cut to the field, always terminated: a description is a label.
    std::memset(out, 0, sizeof out);
    if (text)
        CopyStringBounded(out, sizeof out, text, sizeof out - 1);
}

}  // namespace

// ---- TextExpression ----

TextExpression::TextExpression() = default;

TextExpression::TextExpression(const TextExpression& other)
    : TextExprDef(other),
      id(other.id),
      enclosure(other.enclosure),
      playList(other.playList),
      execShape(other.execShape),
      text(other.text)
{
    TextExprCopyDescription(description, other.description);
}

TextExpression& TextExpression::operator=(const TextExpression& other)
{
    if (this == &other)
        return *this;
    TextExprDef::operator=(other);
    id = other.id;
    enclosure = other.enclosure;
    TextExprCopyDescription(description, other.description);
    playList = other.playList;
    execShape = other.execShape;
    text = other.text;
    return *this;
}

bool TextExpression::Load(uint16_t expressionId)
{
    // Measure 0 gives a rehearsal mark the sequence number 0, the one for which
    // GetRehearsalMarkText writes the name of the style instead of a mark.
    return LoadEx(expressionId, 0);
}

// Reads everything except the text block, which the callers load themselves if they need it. Parts
// not asked for are emptied, so a reused object does not show those of an earlier expression.
bool TextExpression::LoadParts(uint16_t expressionId, bool withDescription, bool withPlayList)
{
    if (!TextExprDef::Load(expressionId)) {
        *this = TextExpression();
        return false;
    }
    id = expressionId;
    std::memset(description, 0, sizeof description);
    if (withDescription)
        LoadOtherString(kTextExprDefTag, expressionId, kExprDescriptionIncident, description,
                        uint32_t(sizeof description), nullptr);
    if (flag & kTextExprHasEnclosure) {
        // A definition can claim an enclosure that has no record; it then gets the initial
        // enclosure and loses the flag, so later code does not treat it as enclosed.
        if (!enclosure.Load(kTextExprEnclosureTag, expressionId)) {
            // Repaired in memory only; the document changes when it is saved.
            enclosure.Init();
            flag = uint16_t(flag & ~kTextExprHasEnclosure);
        }
    }
    if (withPlayList)
        playList.Load(kTextExprPlayListTag, expressionId);
    else
        playList = ExprPlaybackList{};
    if (flag & kExprRunsExecShape)
        LoadExecShape(&execShape, uint16_t(value));
    else
        execShape = ExecShapeRecord{};
    return true;
}

// Passes the expression's numbers to the insert context of its text. LoadEx and LoadForDrawing
// call it after LoadParts, which supplies the words it reads, and before LoadTextBlockID, so the
// values are in place when the text is loaded.
void TextExpression::HandInsertValues(int16_t measure)
{
    TEXTINSERTCONTEXT& inserts = text.insertContext;
    inserts.ivValue = GetDisplayValue();
    inserts.icValue = auxdata1;
    inserts.ipValue = playPass;
    // The cheap test for a style comes before the category lookup. For other expressions the two
    // rehearsal fields are left as they were.
    if (categorySpecific != 0 && IsRehearsalMarkDef(*this)) {
        inserts.rehearsalStyle = categorySpecific;
        inserts.rehearsalNumber = RehearsalMarkSequence(categorySpecific, measure, int16_t(id));
    }
}

bool TextExpression::LoadEx(uint16_t expressionId, int16_t measure)
{
    if (!LoadParts(expressionId, true, true))
        return false;
    HandInsertValues(measure);
    text.LoadTextBlockID(textOrShapeId, kExprTextFontKind, TextColorAttributes{});
    return true;
}

bool TextExpression::LoadForEditing(uint16_t expressionId)
{
    // HandInsertValues is left out here, so the insert context is not filled from the definition,
    // unlike in LoadEx.
    if (!LoadParts(expressionId, true, true))
        return false;
    text.LoadTextBlockID(textOrShapeId, kExprTextFontKind, TextColorAttributes{});
    return true;
}

bool TextExpression::LoadForDrawing(uint16_t expressionId, int16_t measure)
{
    // The description and playback list stay empty, so an object loaded this way must not be
    // saved: Save would replace the stored ones with the empty ones.
    if (!LoadParts(expressionId, false, false))
        return false;
    HandInsertValues(measure);
    text.LoadTextBlockID(textOrShapeId, kExprTextFontKind, TextColorAttributes{});
    return true;
}

bool TextExpression::LoadForPlayback(uint16_t expressionId)
{
    // Neither the text block nor the description is loaded. The object serves for reading the
    // playback values and is not fit for Save, which writes both.
    return LoadParts(expressionId, false, true);
}

bool TextExpression::Save(uint16_t expressionId)
{
    if (expressionId == 0)
        return false;
    // The stored definition has to be read before it is deleted below: if it used a percussion map
    // and the new one does not, its reference is given up here.
    TextExprDef stored;
    if (stored.Load(expressionId) && stored.GetPlaybackType() == kExprPlayPercussionMap &&
        GetPlaybackType() != kExprPlayPercussionMap)
        RemovePercMapRef(uint16_t(stored.value));
    // The flag decides, not the content of `enclosure`: without it a stored enclosure record is
    // deleted, so none is left behind when the enclosure is switched off.
    if (flag & kTextExprHasEnclosure)
        enclosure.Save(kTextExprEnclosureTag, expressionId);
    else
        Enclosure::Delete(kTextExprEnclosureTag, expressionId);
    playList.Save(kTextExprPlayListTag, expressionId);
    if (flag & kExprRunsExecShape)
        SaveExecShape(execShape, uint16_t(value));
    // A block that has no raw text yet is given the expression text kind before SaveTextBlock
    // stores it.
    if (text.textBlock.textID == 0)
        text.textBlock.SetTextTag(kExprTextKind);
    // A failure here leaves the stored definition and description as they were, but the enclosure,
    // playback list and executable shape have already been written.
    if (!text.SaveTextBlock())
        return false;
    DeleteOtherRecords(kTextExprDefTag, expressionId, 0, kIncidentAfterLast);
    // The number is taken from `text`, overriding whatever textOrShapeId held; code that changes
    // the block must therefore load it into `text` and not only set the word.
    textOrShapeId = text.textBlockID;
    if (!TextExprDef::Save(expressionId))
        return false;
    if (description[0] != 0)
        SaveOtherString(kTextExprDefTag, expressionId, kExprDescriptionIncident, description);
    else
        SaveOtherRecord(kTextExprDefTag, expressionId, kExprDescriptionIncident, nullptr);
    id = expressionId;
    return true;
}

void TextExpression::SetPlaybackSettings(const ExprPlaybackSettings& settings)
{
    if (settings.execShape)
        LoadExecShape(&execShape, uint16_t(settings.value));
    ApplyPlaybackSettings(settings);
}

bool TextExpression::SetText(const char* caretText)
{
    return text.SetTextAndLayout(caretText ? caretText : "");
}

bool TextExpression::SetTextWithFont(const FONTSPEC& font, const char* plainText)
{
    // Working on a copy of the block carries its other settings over to the new text. The copy is
    // saved as a new block, and textOrShapeId changes in memory only: the stored definition names
    // it after Save.
    TEXTBLOCK block = text.textBlock;
    if (block.textID != 0) {
        DeleteText(block.GetRawTextKind(), block.textID);
        InvalidateRawText(block.GetRawTextKind(), block.textID);
    }
    char caret[kExprCaretTextBytes] = {};
    // Each command is written behind the ones before it, with the room that is left, so `length`
    // has to grow by what each call returns.
    int32_t length = FormatFontCommand(font.fontId, caret, int32_t(sizeof caret), 0);
    length += FormatSizeCommand(font.size, caret + length, int32_t(sizeof caret) - length);
    length += FormatNfxCommand(font.effects, caret + length, int32_t(sizeof caret) - length);
    // The limit leaves one byte for the terminator that strncat adds, so a text that is too long
    // is cut.
    if (plainText)
        std::strncat(caret, plainText, sizeof caret - 1 - std::strlen(caret));
    const uint16_t number = CreateText(caret, kExprTextKind);
    if (number == 0)
        return false;
    block.textID = number;
    block.SetTextTag(kExprTextKind);
    const uint16_t blockId = block.Save(0);
    // Without a block nothing would refer to the text just created, so it is deleted again.
    if (blockId == 0) {
        DeleteText(kExprTextKind, number);
        return false;
    }
    textOrShapeId = blockId;
    return text.LoadTextBlockID(blockId, kExprTextFontKind, TextColorAttributes{});
}

void TextExpression::SetDescription(const char* newText)
{
    TextExprCopyDescription(description, newText);
}

void TextExpression::ApplyCategoryFonts()
{
    if (category & kExprCategoryFonts)
        ApplyCategoryFonts(GetExprCategoryID(*this));
}

void TextExpression::ApplyCategoryFonts(int16_t categoryId)
{
    text.ApplyCategoryFonts(categoryId);
    // The fonts change the size of the text, so it is laid out again before its frame or baseline
    // is used.
    text.Layout();
}

// Places the text with its first baseline on y and returns the x where it ends. Without `draw` it
// only measures: the text is neither moved nor drawn, and y has no effect.
int32_t TextExpression::DrawTextAt(int32_t x, int32_t y, bool draw)
{
    const ERECT frame = text.GetFrameRect();
    if (draw) {
        // The first line's baseline lies this far from the block's anchor.
        const int32_t metric = text.GetFirstBaseline() - text.GetPosition().y;
        text.MoveTo(TextBlockPoint{x, y - metric});
        text.DrawTextBlockAt(0, nullptr, 0, 0);
    }
    return x + (frame.right - frame.left);
}

void TextExpression::LayoutOnScreen(int32_t width, int32_t height)
{
    text.textBlock.width = int16_t(width);
    text.textBlock.height = int16_t(height);
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    // The screen context is held only while the layout runs, and is released only if it was
    // acquired here. Without a current context the layout still runs.
    const bool acquired = context && context->AcquireScreenDC(100.0f);
    text.Layout();
    if (acquired)
        context->ReleaseScreenDC();
}

bool TextExpression::SameAs(const TextExpression& a, const TextExpression& b)
{
    if (!SameDefinition(a, b))
        return false;
    // The enclosure matters only when the flag is set; without it a leftover difference in
    // `enclosure` is ignored. IsEqual is stricter: it compares the enclosure regardless of the
    // flag, and the executable shape and text as well.
    if ((a.flag & kTextExprHasEnclosure) && !(a.enclosure == b.enclosure))
        return false;
    if (!(a.playList == b.playList))
        return false;
    return std::strncmp(a.description, b.description, sizeof a.description) == 0;
}

bool TextExpression::IsEqual(const TextExpression& other) const
{
    return TextExprDefsEqual(*this, other) && enclosure == other.enclosure && playList == other.playList &&
           execShape == other.execShape &&
           std::strncmp(description, other.description, sizeof description) == 0 &&
           text.IsEqual(&other.text);
}

// ---- Ids and records ----

uint16_t NewTextExprDefID()
{
    const uint16_t found = FindFreeOtherCmper(kTextExprDefTag, 1, kLastExprDefId, true);
    if (found == 0 || found > kLastExprDefId || OtherRecordExists(kTextExprDefTag, found, 0))
        return 0;
    return found;
}

bool FindTextExprDefID(uint16_t& id)
{
    return StepExprDefId(kTextExprDefTag, id, true);
}

bool FindPrevTextExprDefID(uint16_t& id)
{
    return StepExprDefId(kTextExprDefTag, id, false);
}

bool TextExprDefExists(uint16_t id)
{
    return id != 0 && OtherRecordExists(kTextExprDefTag, id, 0);
}

bool DeleteTextExprDef(uint16_t id)
{
    return id != 0 && DeleteOtherRecords(kTextExprDefTag, id, 0, kIncidentAfterLast);
}

OtherRecClassicMgr* GetTextExprDefMgr()
{
    return GetOtherClassicMgr(kTextExprDefTag);
}

bool DeleteTextExpressionRecords(uint16_t id)
{
    const bool deleted = DeleteTextExprDef(id);
    // Only what is stored under the id itself goes. The text block, executable shape and
    // percussion map stay, and the result speaks for the definition alone.
    Enclosure::Delete(kTextExprEnclosureTag, id);
    DeleteOtherRecords(kTextExprPlayListTag, id, 0, kIncidentAfterLast);
    return deleted;
}

bool DeleteTextExpression(uint16_t id)
{
    // The definition is the only place that names the text block, executable shape and map, so it
    // is read before its record is deleted. Without one the function stops at once and leaves any
    // enclosure or playback list under the id.
    TextExprDef definition;
    if (!definition.Load(id))
        return false;
    if (definition.textOrShapeId != 0)
        DeleteTextBlock(definition.textOrShapeId);
    const bool deleted = DeleteTextExpressionRecords(id);
    if (definition.flag & kExprRunsExecShape)
        DeleteExecShapeAll(uint16_t(definition.value));
    if (definition.GetPlaybackType() == kExprPlayPercussionMap)
        RemovePercMapRef(uint16_t(definition.value));
    return deleted;
}

bool MoveTextExpressionRecords(uint16_t from, uint16_t to)
{
    if (from == 0 || to == 0)
        return false;
    // All three moves run before the results are joined; inside the || a success would skip the
    // ones after it.
    const bool definition = MoveOtherCmper(kTextExprDefTag, from, to);
    const bool enclosureMoved = Enclosure::MoveCmper(kTextExprEnclosureTag, from, to);
    const bool list = MoveOtherCmper(kTextExprPlayListTag, from, to);
    return definition || enclosureMoved || list;
}

bool DeleteTextExpressionAndRenumber(uint16_t id)
{
    if (id == 0 || id >= kLastExprDefId)
        return false;
    // Deleting 3 of 1..5 lowers the assignments of 4 and 5 to 3 and 4, which the moves below then
    // match. Assignments naming `id` itself are not lowered.
    RenumberTextExprAssigns(uint16_t(id + 1), -1);
    const bool deleted = DeleteTextExpression(id);
    // Goes upwards so that each move fills the id emptied just before, and ends at the first gap.
    // The test for 0 stops it if the 16-bit id wraps.
    for (uint16_t next = uint16_t(id + 1); next != 0 && next <= kLastExprDefId && TextExprDefExists(next); ++next)
        MoveTextExpressionRecords(next, uint16_t(next - 1));
    return deleted;
}

uint16_t DuplicateTextExpression(uint16_t source, uint16_t target)
{
    if (!TextExprDefExists(source))
        return 0;
    if (target == 0)
        target = NewTextExprDefID();
    // Nothing is ever stored under id 0.
    if (target == 0 || target == source)
        return 0;
    // The records are copied as they are, so at first the copy names the source's text block,
    // executable shape and map. The steps below swap in separate ones, and the save at the end
    // stores the new numbers.
    CopyOtherCmper(kTextExprDefTag, source, target);
    CopyOtherCmper(kTextExprPlayListTag, source, target);
    Enclosure::CopyCmper(kTextExprEnclosureTag, source, target);
    TextExpression copy;
    copy.Load(target);
    const uint16_t block = DuplicateTextBlock(copy.textOrShapeId);
    copy.textOrShapeId = block;
    // The load above filled `text` from the source's block. Save takes the block number from
    // `text`, so without this reload the copy would go back to sharing that block.
    copy.text.LoadTextBlockID(block, kExprTextFontKind, TextColorAttributes{});
    if (copy.flag & kExprRunsExecShape) {
        const uint16_t shape = DuplicateExecShape(uint16_t(copy.value));
        copy.value = int16_t(shape);
        // Save writes `execShape` under the new number, so the member has to hold the duplicate's
        // content.
        LoadExecShape(&copy.execShape, shape);
    }
    if (copy.GetPlaybackType() == kExprPlayPercussionMap) {
        const int32_t map = GetPercussionMapId(uint16_t(copy.value));
        // AssignPercussionMap gives the copy a reference of its own, since DeleteTextExpression
        // gives one up per expression. A map id of -1 leaves the value at 0.
        copy.value = map == -1 ? int16_t(0) : int16_t(AssignPercussionMap(0, map));
    }
    copy.Save(target);
    return target;
}

// ---- Older layout ----

bool TextExprDefPre2K4::Load(uint16_t id)
{
    static_cast<TextExprDefPre2K4Words&>(*this) = TextExprDefPre2K4Words{};
    return id != 0 && LoadOtherRecord(kTextExprDefTag, id, 0, static_cast<TextExprDefPre2K4Words*>(this), nullptr);
}

bool TextExprDefPre2K4::Save(uint16_t id)
{
    return id != 0 && SaveOtherRecord(kTextExprDefTag, id, 0, static_cast<TextExprDefPre2K4Words*>(this));
}

void TextExprDefPre2K4::SwapBytes()
{
    // Treats the layout as six 16-bit words and swaps the bytes of each: 0x1234 becomes 0x3412. A
    // second call restores the words.
    uint16_t* words = reinterpret_cast<uint16_t*>(static_cast<TextExprDefPre2K4Words*>(this));
    for (int i = 0; i < 6; ++i)
        words[i] = uint16_t((words[i] >> 8) | (words[i] << 8));
}

bool TextExpressionPre2K4::Load(uint16_t expressionId)
{
    // Text, enclosure and id are cleared first, so after a failed load nothing of an earlier
    // expression remains.
    std::memset(text, 0, sizeof text);
    enclosure = Enclosure();
    id = 0;
    if (!TextExprDefPre2K4::Load(expressionId))
        return false;
    id = expressionId;
    LoadOtherString(kTextExprDefTag, expressionId, 1, text, uint32_t(sizeof text), nullptr);
    if (flag & kTextExprHasEnclosure)
        enclosure.Load(kTextExprEnclosureTag, expressionId);
    return true;
}

bool TextExpressionPre2K4::Save(uint16_t expressionId)
{
    if (!TextExprDefPre2K4::Save(expressionId))
        return false;
    SaveOtherString(kTextExprDefTag, expressionId, 1, text);
    if (flag & kTextExprHasEnclosure)
        enclosure.Save(kTextExprEnclosureTag, expressionId);
    return true;
}

// Replaces the outermost bracketed sections with effects commands: `efx` with bit 0x80 where one
// opens, plain `efx` where it closes. "a<b<c>d>e" becomes a, command, bcd, command, e; the inner
// brackets vanish. A '>' with no open section stays in the text.
bool ConvertPre2K4AltStyleText(const char* in, int16_t efx, char* out, int32_t size)
{
    std::string result;
    int32_t depth = 0;
    char command[32];
    for (const char* p = in; *p; ++p) {
        // An escaped character is copied together with its backslash and never opens or closes a
        // section. A backslash at the very end has nothing to escape and is copied like any other
        // character.
        if (*p == '\\' && p[1]) {
            result += *p;
            result += *++p;
            continue;
        }
        if (*p == '<') {
            if (depth++ == 0) {
                FormatNfxCommand(uint16_t(uint16_t(efx) | 0x80), command, int32_t(sizeof command));
                result += command;
            }
            continue;
        }
        if (*p == '>' && depth > 0) {
            if (--depth == 0) {
                FormatNfxCommand(uint16_t(efx), command, int32_t(sizeof command));
                result += command;
            }
            continue;
        }
        result += *p;
    }
    // Equal length is already too long, as the terminator needs a byte. `out` is not touched in
    // that case, so the caller keeps its own text.
    if (int32_t(result.size()) >= size) {
        ReportStringOverflow();
        return false;
    }
    std::memcpy(out, result.c_str(), result.size() + 1);
    return true;
}

bool TextExpression::FromPre2K4(const TextExpressionPre2K4& old)
{
    *this = TextExpression();
    static_cast<ExprDefWords&>(*this) = ExprDefWords{};
    value = old.value;
    auxdata1 = old.auxdata1;
    playPass = old.playPass;
    flag = old.flag;
    textOrShapeId = 0;
    categorySpecific = 0;
    id = old.id;
    enclosure = old.enclosure;

    char caret[kExprCaretTextBytes] = {};
    // One word holds both values: 0x0C05 means font 5 in the low byte and size 12 in the high
    // byte.
    const int16_t font = int16_t(old.sizeFont & 0xFF);
    int32_t length = FormatFontCommand(font, caret, int32_t(sizeof caret), 0);
    length += FormatSizeCommand(int16_t(uint16_t(old.sizeFont) >> 8), caret + length, int32_t(sizeof caret) - length);
    length += FormatNfxCommand(uint16_t(old.efx), caret + length, int32_t(sizeof caret) - length);
    // The old text with every caret doubled.
    std::string body;
    // In caret text a single '^' starts a command, so one from the old text has to be doubled to
    // stay a character.
    for (const char* p = old.text; *p; ++p) {
        body += *p;
        if (*p == '^')
            body += '^';
    }
    // Runs after the doubling, so that the carets of the commands it adds stay single. If the
    // result does not fit, the text keeps its brackets.
    if (flag & kTextExprAltStyleBrackets) {
        char converted[kExprCaretTextBytes];
        if (ConvertPre2K4AltStyleText(body.c_str(), old.efx, converted, int32_t(sizeof converted)))
            body = converted;
    }
    // The insert: the first lone '#'; doubled ones before it become literals.
    char work[kExprCaretTextBytes] = {};
    std::strncpy(work, body.c_str(), sizeof work - 1);
    int32_t workLength = int32_t(std::strlen(work));
    // The position counts from 1. In "No. #x" the '#' is at 5, so insert - 1 = 4 characters come
    // before it and `work + insert` starts at the "x".
    const int32_t insert = FindNumberPlaceholder(work, &workLength, int16_t(font | 0x8000));
    const int32_t kind = GetInsertKind();
    std::string converted;
    if (insert > 0 && kind != 0) {
        // Insert kinds 1, 2 and 3 stand for the value, auxdata1 and playPass, the three numbers
        // HandInsertValues supplies; hence the index kind - 1.
        static const int16_t kInsertCodes[] = {kCaretCodeIv, kCaretCodeIc, kCaretCodeIp};
        const char* insertText = GetCaretCommandFormat(kInsertCodes[kind - 1]);
        converted.assign(work, size_t(insert - 1));
        converted += insertText ? insertText : "";
        converted += work + insert;
    } else {
        converted = work;
    }
    std::strncat(caret, converted.c_str(), sizeof caret - 1 - std::strlen(caret));

    // The insert is now a command in the text, so the kind bits are dropped. This must follow
    // GetInsertKind above, which works from the old flag.
    flag = uint16_t(flag & ~kTextExprInsertKindMask);
    const uint16_t number = CreateText(caret, kExprTextKind);
    TEXTBLOCK block(number, kExprTextKind);
    // If no text could be created no block is saved; the definition then names block 0 and the
    // function answers false.
    const uint16_t blockId = number != 0 ? block.Save(0) : uint16_t(0);
    textOrShapeId = blockId;
    // An expression without an id is converted in memory only, though its text and block are
    // created all the same.
    if (id != 0)
        TextExprDef::Save(id);
    text.LoadTextBlockID(blockId, kExprTextFontKind, TextColorAttributes{});
    playList.Load(kTextExprPlayListTag, id);
    if (flag & kExprRunsExecShape)
        LoadExecShape(&execShape, uint16_t(value));
    return blockId != 0;
}

namespace {

int32_t TextExprRoundWidth(float width)
{
    return int32_t(width < 0.0f ? -std::floor(-width + 0.5f) : std::floor(width + 0.5f));
}

// The older text without its section brackets (escaped ones stay).
std::string TextExprStripSections(const char* in)
{
    std::string out;
    for (const char* p = in; *p; ++p) {
        if (*p == '\\' && p[1]) {
            // Unlike the conversion to caret text, this drops the backslash and keeps the
            // character after it: an escaped '<' is measured as '<'.
            out += *++p;
            continue;
        }
        if (*p == '<' || *p == '>')
            continue;
        out += *p;
    }
    return out;
}

}  // namespace

int32_t MeasurePre2K4Text(const TextExpressionPre2K4& old, int32_t x, int32_t y, bool draw)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return 0;
    std::string body = ((old.flag & kTextExprAltStyleBrackets) && !Pre2K4AltStyleSuppressed)
                           ? TextExprStripSections(old.text)
                           : std::string(old.text);
    char work[kExprDescriptionBytes] = {};
    std::strncpy(work, body.c_str(), sizeof work - 1);
    int32_t length = int32_t(std::strlen(work));
    const int32_t insert = FindNumberPlaceholder(work, &length, int16_t(0x8000));
    // A temporary definition with just the older words lets GetInsertKind and ExprDisplayValue
    // work on the older layout.
    TextExprDef words;
    words.value = old.value;
    words.auxdata1 = old.auxdata1;
    words.playPass = old.playPass;
    words.flag = old.flag;
    const int32_t kind = words.GetInsertKind();
    // Without a placeholder or an insert kind the text is measured in one piece, and a '#' in it
    // counts as a character.
    if (insert <= 0 || kind == 0)
        return TextExprRoundWidth(context->DrawString(work, length, 0.0f, 0.0f, true));
    // Otherwise the width is the sum of three pieces: the text before the placeholder, the number
    // in its place and the text after it. The '#' itself adds nothing.
    int32_t width = TextExprRoundWidth(context->DrawString(work, insert - 1, 0.0f, 0.0f, true));
    const int32_t number = kind == 1 ? ExprDisplayValue(words, false) : (kind == 2 ? old.auxdata1 : old.playPass);
    width += DrawNumber(number, x + width, y, !draw);
    const char* rest = work + insert;
    width += TextExprRoundWidth(context->DrawString(rest, int32_t(std::strlen(rest)), 0.0f, 0.0f, true));
    return width;
}
