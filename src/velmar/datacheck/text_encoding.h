// Text encoding conversion: documents keep their texts as 8-bit strings in the
// code page of the platform that wrote them (Mac Roman on the other platform,
// the Windows ANSI code page here). This converts every text of the current
// document between the two, font by font, counts what it saw, and keeps the
// program options and markers that the document readers consult.
#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <string>
#include "resources/resource_ids.h"

class DocumentFileHeader;

constexpr uint32_t kMacRomanCodePage = 10000;
constexpr uint32_t kWindowsAnsiCodePage = 0;  // the machine's ANSI code page
constexpr int16_t kNoFontNumber = -1;         // a text without a font of its own

// Script codes of font definitions from the other platform (the encoding
// word's kind and code are in velmar/records/font_table.h).
enum : uint16_t {
    kMacScriptRoman = 0,
    kMacScriptUninterp = 32,
    kMacScriptUninterpVelmar = 0xFFF,
};

// Conversion modes: the text is Windows encoded / Mac encoded / decide by font.
enum : int32_t {
    kConvertModeWindows = 0,
    kConvertModeMac = 1,
    kConvertModeByFont = -1,
};

// Undo text of a conversion run and the messages it shows.
constexpr int32_t kConvertEncodingUndoId = IDS_CONVERT_ENCODING_UNDO;
constexpr int32_t kMacRomanMissingMessage = IDS_MAC_ROMAN_MISSING_MESSAGE;
constexpr int32_t kConversionFailedMessage = IDS_CONVERSION_FAILED_MESSAGE;
constexpr int32_t kConvertWindowsTextQuestion = IDS_CONVERT_WINDOWS_TEXT_QUESTION;

// The 32 counter slots of a run, one per kind of text.
constexpr int32_t kTextKindSlotCount = 32;
enum TextKindSlot : int32_t {
    kSlotAccidentals = 0,
    kSlotArticulations = 1,
    kSlotBookmarkNames = 2,
    kSlotChordSuffixes = 3,
    kSlotDrumLibraryNames = 4,
    kSlotFileInfoInitials = 5,
    kSlotFileInfoStrings = 6,
    kSlotFretGroupNames = 7,
    kSlotFretInstrumentNames = 8,
    kSlotFretStyles = 9,
    kSlotOldFretboards = 10,
    kSlotInstrumentNames = 11,
    kSlotKeySymbolLists = 12,
    kSlotLyricsChorus = 13,
    kSlotLyricsSection = 14,
    kSlotLyricsVerse = 15,
    kSlotMarkingCategoryNames = 16,
    kSlotMeasureNumbers = 17,
    kSlotMiscellaneous = 18,
    kSlotNoteheads = 19,
    kSlotShapes = 20,
    kSlotShapeExprDescriptions = 21,
    kSlotSmartLineStyles = 22,
    kSlotSmartShapeText = 23,
    kSlotStaffListNames = 24,
    kSlotStaffStyleNames = 25,
    kSlotTextBlocks = 26,
    kSlotTextExpressions = 27,
    kSlotTextRepeats = 28,
    kSlotTextExprDescriptions = 29,
    kSlotTrackStaffNames = 30,
    kSlotDocumentOptionText = 31,
};
// The label the results show for a slot; empty for slot 31.
const char* GetTextKindSlotLabel(int32_t slot);

// Parameters and counters of one conversion run.
struct FileConversionState {
    FileConversionState();

    // Adds the 32 slots of each table into the out values (set to 0 by the
    // caller first).
    void SumCounts(int32_t* found, int32_t* converted, int32_t* overflows) const;

    int32_t found[kTextKindSlotCount];
    int32_t converted[kTextKindSlotCount];
    int32_t overflows[kTextKindSlotCount];
    int32_t mode;                 // kConvertMode*
    uint8_t applyChanges;         // 0: a dry run that only counts
    int16_t onlyFont;             // -1 all fonts
    int32_t target;               // 1 Mac Roman, else the Windows ANSI code page
    std::multimap<uint16_t, int16_t> insertFonts;  // insert code -> font in effect there
    uint8_t skipScorePartNameBlock;
    int16_t scorePartNameBlock;
};

// What a conversion would do, filled instead of converting.
struct ConversionReport {
    uint8_t specialFont;
    int32_t direction;
    int32_t specialFontMarker;
    int32_t sourceCodePage;
    int32_t destinationCodePage;
};

// A failed code-page conversion; the code is the platform's last error, 0
// when the failing step gives none.
class CharEncodeException : public std::exception {
public:
    explicit CharEncodeException(uint32_t code) : code(code) {}
    const char* what() const noexcept override { return "text encoding conversion failed"; }
    uint32_t GetCode() const { return code; }

private:
    uint32_t code;
};

// Program options (kept with the program settings).
bool GetConvertTextOnOpenPref();
void SetConvertTextOnOpenPref(bool on);
// The same option under the name the conversion code uses.
bool GetAutoConvertTextOnOpenPref();
void SetAutoConvertTextOnOpenPref(bool on);
bool GetShowConversionResultsPref();
void SetShowConversionResultsPref(bool on);
// What shows a conversion's counters: the program's results dialog,
// installed at start-up; without one they go to the debug log.
using ConversionResultsDisplay = void (*)(const FileConversionState& state);
void SetConversionResultsDisplay(ConversionResultsDisplay display);
ConversionResultsDisplay GetConversionResultsDisplay();
void ShowConversionResults(const FileConversionState& state);
bool GetCheckSymbolFontsOnOpenPref();
void SetCheckSymbolFontsOnOpenPref(bool on);
bool GetTextConversionPref();
void SetTextConversionPref(bool on);

// Set to 1 by a document reader whose conversion at open changed the
// document's encoding; never cleared while the program runs (tests may).
uint8_t WasTextConvertedOnOpen();
void SetTextConvertedOnOpen(uint8_t value);
void SetEncodingChangedMarker(uint8_t value);

// 1 exactly while RunTextEncodingConversion runs.
uint8_t IsTextEncodingConversionRunning();
void SetTextEncodingConversionRunning();
void ClearTextEncodingConversionRunning();

uint32_t GetMacRomanCodePage();
bool IsMacRomanCodePageInstalled();
bool CanConvertTextEncoding(int32_t mode);
int16_t GetNoFontNumber();

// Converts a NUL-terminated text; throws CharEncodeException.
void ConvertTextEncoding(uint32_t sourceCodePage, uint32_t destinationCodePage, const char* text,
                         std::string* result);
// 10000 when texts in the font are Mac Roman in a Mac-encoded document, else 0
// with needsConversion cleared.
uint32_t GetSourceCodePageForFont(int16_t font, bool* needsConversion);
// The chord-symbol font's mapping: direction 0 maps bytes 17-20 to 252-255.
void MapChordSymbolFontText(int32_t direction, int32_t unused, const char* text, std::string* result);
// True when the text was converted (or, with a report, would be).
bool ConvertTextEncodingForFont(int16_t font, const char* text, std::string* result, int32_t mode,
                                int32_t target, ConversionReport* report);

// The whole-document run; false when the Mac Roman code page is missing or a
// conversion failed (stored changes are then undone).
bool RunTextEncodingConversion(int32_t mode, DocumentFileHeader* header, FileConversionState& state);
// The document's new encoding flag: 1 after converting from 0, 0 after
// converting from 1, else `mode`.
int32_t ConvertDocumentTextEncoding(int32_t mode, DocumentFileHeader* header, int16_t onlyFont = -1,
                                    int32_t target = -1);
// The dry run: 0 when it cannot run, 1 when something would be converted, 2
// when nothing would.
int32_t ConvertTextEncodingAfterOpen();
// The document readers' entry: with the option on and a flag other than 0,
// the conversion's answer; otherwise the flag.
int32_t AutoConvertTextEncodingOnOpen(int32_t flag, DocumentFileHeader* header);
// The same, with the platform code of the file (kept for the callers that
// pass it; the decision rests on the flag).
int32_t ConvertTextEncodingOfDocument(int32_t platformCode, int32_t flag, DocumentFileHeader* header);
// Everything a reader does after its records are in: the font-definition
// check, the conversion with the header's flag, storing the new flag, the
// changed marker and the symbol-font pass. Answers the new flag.
int32_t ConvertDocumentTextAfterRead(DocumentFileHeader& header);
// The font utilities command; true when the document was converted.
bool DoConvertTextEncodingCommand();
