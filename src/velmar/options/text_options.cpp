/*
 * Moves the text defaults of the current document between three globals and the option records. A
 * load changes only what a present record holds, so ResetTextDocumentOptions has to run first, or
 * values of the document before stay in place. A save writes records 95, 96, 97 and 92 whole, from
 * the globals and from the accidental table that TextAccidentalTable collects.
 */
#include "velmar/options/text_options.h"

#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/options/accidental_insert_settings.h"
#include "velmar/options/chord_playback_switch.h"
#include "velmar/options/document_options.h"
#include "velmar/options/option_storage_forms.h"

TextCaretOptions DocumentTextCaretOptions;
TextBlockDefaults DocumentTextBlockDefaults;
TextToolDefaults DocumentTextToolDefaults;

void ResetTextDocumentOptions()
{
    DocumentTextCaretOptions = TextCaretOptions{};
    DocumentTextBlockDefaults = TextBlockDefaults{};
    DocumentTextToolDefaults = TextToolDefaults{};
    // The accidental settings lie outside the three globals, so they need a reset of their own; a
    // load replaces them only when record 92 has its full size.
    SetDefaultAccidentalInsertSettings();
    // Chord symbols play in a document that does not say otherwise.
    SetChordPlayback(1);
}

void LoadTextDocumentOptions()
{
    TextBlockDefaults& block = DocumentTextBlockDefaults;
    TextToolDefaults& tool = DocumentTextToolDefaults;
    int16_t w[6] = {};
    // One buffer serves each record in turn. Its words are read only after a successful load, so
    // what an earlier record left in it does no harm.
    if (LoadOtherRecord(kTextStyleOptionTag, kOptionRecordCmper, 0, w, nullptr)) {
        // Each value takes two words, high word first: the words 1 and 2 give 65538.
        block.styleTracking = OptionPairValue(w);
        block.styleBaselineShift = OptionPairValue(w + 2);
        block.styleSuperscript = OptionPairValue(w + 4);
    }
    if (LoadOtherRecord(kTextBlockOptionTag, kOptionRecordCmper, 0, w, nullptr)) {
        block.lineSpacing = w[0];
        block.spacingIsPercent = w[1] != 0;
        block.wordWrap = w[2] != 0;
        tool.option96d = w[3];
        block.alignment = w[4];
        block.characterJustify = w[5] != 0;
    }
    if (LoadOtherRecord(kTextToolOptionTag, kOptionRecordCmper, 0, w, nullptr)) {
        tool.option97a = w[0];
        tool.option97b = w[1];
        tool.flag97d = w[3] != 0;
        tool.optionFlag97e = w[4] != 0;
    }
    // A stored word outside 0..2 is passed over and the format stays as it was, so a 3 after a
    // reset leaves 0.
    if (LoadOtherRecord(kCaretOptionTag, kOptionRecordCmper, 0, w, nullptr) && w[5] >= 0 && w[5] <= 2)
        DocumentTextCaretOptions.defaultDateFormat = w[5];
    // A table cut short is not taken in part: its entries keep the defaults.
    int16_t table[kTextAccidentalTableWords] = {};
    if (LoadOtherArrayData(kTextAccidentalTableTag, kOptionRecordCmper, 0, table, kTextAccidentalTableSize,
                           nullptr) == kTextAccidentalTableSize) {
        TextAccidentalTable accidentals;
        accidentals.FromWords(table);
        accidentals.ApplyToDocument();
    }
}

void SaveTextDocumentOptions()
{
    const TextBlockDefaults& block = DocumentTextBlockDefaults;
    const TextToolDefaults& tool = DocumentTextToolDefaults;
    int16_t w[6] = {};
    PutOptionPair(w, block.styleTracking);
    PutOptionPair(w + 2, block.styleBaselineShift);
    PutOptionPair(w + 4, block.styleSuperscript);
    SaveOtherRecord(kTextStyleOptionTag, kOptionRecordCmper, 0, w);
    // Word 2 of both record 96 and record 97 carries this switch, while a load reads it from 96
    // alone; one shared value keeps the two equal.
    const int16_t wrap = block.wordWrap ? 1 : 0;
    const int16_t text[6] = {block.lineSpacing, int16_t(block.spacingIsPercent ? 1 : 0), wrap, tool.option96d,
                             block.alignment, int16_t(block.characterJustify ? 1 : 0)};
    SaveOtherRecord(kTextBlockOptionTag, kOptionRecordCmper, 0, text);
    // The two 32-bit options get one word each, so only values in -32768..32767 come back
    // unchanged from a later load.
    const int16_t words97[6] = {int16_t(tool.option97a), int16_t(tool.option97b), wrap,
                                int16_t(tool.flag97d ? 1 : 0), int16_t(tool.optionFlag97e ? 1 : 0), 0};
    SaveOtherRecord(kTextToolOptionTag, kOptionRecordCmper, 0, words97);
    int16_t table[kTextAccidentalTableWords] = {};
    TextAccidentalTable::FromDocument().ToWords(table);
    SaveOtherArrayData(kTextAccidentalTableTag, kOptionRecordCmper, 0, table, kTextAccidentalTableSize, true);
}
