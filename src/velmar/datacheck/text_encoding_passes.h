// The walks of a conversion run: every kind of record that stores 8-bit text,
// each handing its texts to ConvertTextEncodingForFont in the font they are
// drawn in, counting into its slot and storing unless the run is dry.
#pragma once

#include <cstdint>
#include <string>

class DocumentFileHeader;
struct FileConversionState;

// Converts one styled text: plain-character runs in the font in effect,
// caret commands copied as they are, the font of each file-information
// insert noted in the state. Throws CharEncodeException.
void ConvertStyledTextEncoding(const char* text, std::string* result, FileConversionState& state);
// The per-text step of the styled-text pass (kinds 2001-2006).
void ConvertStyledText(uint16_t kind, uint16_t number, FileConversionState& state);
void ConvertStyledTextThunk(uint16_t kind, uint16_t number, void* state);
// The font a file-information string is converted in: the first font noted
// for its insert code, else no font.
int16_t GetFontForInsertCode(int32_t mode, FileConversionState& state, uint16_t code);

// A string text of the slot: converted in the font, cut to `limit`, counted,
// stored through `*text` when it changed (answer true then).
bool ConvertStringText(std::string* text, int16_t font, int32_t limit, int32_t overflowBound, int32_t slot,
                       FileConversionState& state);
// A single character: true when it changed (stored in *character).
bool ConvertSingleCharacter(uint8_t* character, int16_t font, int32_t slot, FileConversionState& state);

void ConvertFileInfoTexts(int32_t mode, FileConversionState& state);
// Notes the score's part-name block in the state, for the text-block pass to
// leave out; converts it (caret commands kept, counted once in the
// file-information slot) in the file-information pass.
void FindScorePartNameBlock(FileConversionState& state);
void ConvertScorePartName(FileConversionState& state);
// The characters of every shape definition, run by run in the font set
// before them; the rebuilt shape is saved when it differs.
void ConvertShapeTexts(int32_t mode, FileConversionState& state);
void ConvertTextExpressionDescriptions(int32_t mode, FileConversionState& state);
void ConvertShapeExpressionDescriptions(int32_t mode, FileConversionState& state);
void ConvertBookmarkNames(int32_t mode, FileConversionState& state);
void ConvertDrumLibraryNames(int32_t mode, FileConversionState& state);
void ConvertInstrumentNames(int32_t mode, FileConversionState& state);
void ConvertTextRepeatTexts(int32_t mode, FileConversionState& state);
void ConvertStaffListNames(int32_t mode, FileConversionState& state);
void ConvertFileInfoInitials(int32_t mode, DocumentFileHeader* header, FileConversionState& state);
void ConvertStaffStyleNames(int32_t mode, FileConversionState& state);
void ConvertArticulationSymbols(int32_t mode, FileConversionState& state);
void ConvertFretInstrumentNames(int32_t mode, FileConversionState& state);
// The name and the fret-number text (in the fret-number font) of each style.
void ConvertFretStyleTexts(int32_t mode, FileConversionState& state);
void ConvertFretGroupNames(int32_t mode, FileConversionState& state);
// The character of each line drawn with a character, in its font.
void ConvertCustomLineCharacters(int32_t mode, FileConversionState& state);
// Prefix, suffix and the bracket characters of both halves of each region,
// in the number font of the half in use.
void ConvertMeasureNumberTexts(int32_t mode, FileConversionState& state);
// The symbol strings of each key format's list, in the format's symbol font.
void ConvertKeySymbolListCharacters(int32_t mode, FileConversionState& state);
// The stem-connection characters and the clef characters of the document
// options, each in its own font; the options are stored when any changed.
void ConvertMiscellaneousCharacters(int32_t mode, FileConversionState& state);
void ConvertChordSuffixCharacters(int32_t mode, FileConversionState& state);
void ConvertOldFretboardCharacters(int32_t mode, FileConversionState& state);
void ConvertMarkingCategoryNames(int32_t mode, FileConversionState& state);
void ConvertDocumentOptionText(int32_t mode, FileConversionState& state);
void ConvertAccidentalCharacters(int32_t mode, FileConversionState& state);
void ConvertNoteheadCharacters(int32_t mode, FileConversionState& state);
// Every pass that the document's record types allow, in the run's order.
void RunTextEncodingPasses(int32_t mode, DocumentFileHeader* header, FileConversionState& state);
