/*
 * Converts the document's 8-bit texts between Mac Roman and the Windows ANSI code page, and keeps
 * the options, markers and results hook around that work. RunTextEncodingConversion is the core:
 * it sets the running marker, opens an undo edit unless the run only counts, lets
 * RunTextEncodingPasses walk the records, then ends or cancels the edit. The passes call back into
 * ConvertTextEncodingForFont, which picks a source code page by font and hands the bytes to
 * ConvertTextEncoding; a CharEncodeException from there stops the whole run. The functions for
 * opening a document and for the user's command turn the outcome into the header's new encoding
 * flag.
 */
#include "velmar/datacheck/text_encoding.h"

#include <cstring>
#include <vector>

#include "velmar/datacheck/font_table_upkeep.h"
#include "velmar/datacheck/text_encoding_passes.h"
#include "velmar/settings/settings_access.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_edit.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/services/view_services.h"
#include "velmar/records/font_table.h"
#include "velmar/util/platform_services.h"
#include "win32/winbase.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

constexpr SettingID kShowConversionResultsSetting = MakeSettingID(kSettingsSectionProgramOptions, 331);
constexpr SettingID kTextConversionSetting = MakeSettingID(kSettingsSectionProgramOptions, 334);
constexpr SettingID kConvertTextOnOpenSetting = MakeSettingID(kSettingsSectionProgramOptions, 444);
constexpr SettingID kCheckSymbolFontsSetting = MakeSettingID(kSettingsSectionProgramOptions, 445);

// The chord-symbol font: its characters 17-20 sit at 252-255 on this platform.
constexpr char kChordSymbolFontName[] = "Alcora";
constexpr int32_t kRealisedFontNameLimit = 128;
constexpr int16_t kRealisePointSize = 12;

uint8_t textConvertedOnOpen = 0;
uint8_t conversionRunning = 0;

// Indexed by TextKindSlot, so the order must follow that enum: a label moved or inserted here
// alone would name another slot's counts.
const char* const kSlotLabels[kTextKindSlotCount] = {
    "Accidentals",
    "Articulations",
    "Bookmark Names",
    "Chord Suffixes",
    "Drum Library Names",
    "File Info: Initials",
    "File Info: Strings",
    "Fret Group Names",
    "Fret Instrument Names",
    "Fret Styles",
    "Fretboards (Old Style)",
    "Instrument Names",
    "Key Signature Symbol List Characters",
    "Lyrics (Chorus)",
    "Lyrics (Section)",
    "Lyrics (Verse)",
    "Marking Cateogry Name",
    "Measure Numbers",
    "Miscellaneous",
    "Noteheads",
    "Shapes",
    "Shape Expression Descriptions",
    "Smart Line Styles",
    "Smart Shape Text",
    "Staff List Names",
    "Staff Style Names",
    "Text Blocks",
    "Text Expressions",
    "Text Repeats",
    "Text Expression Descriptions",
    "Track/Staff Mapping: Staff Names",
    "",
};

// Whether the font, realised at 12 points, reports the symbol character set:
// a font of the other platform can be a symbol font whatever its script code.
bool RealisedFontIsSymbol(int16_t font)
{
    // When the metrics cannot be read the answer is false, and the caller then goes by the script
    // code alone.
    TEXTMETRICA metrics{};
    return QueryRealisedFontMetrics(font, kRealisePointSize, &metrics) && metrics.tmCharSet == SYMBOL_CHARSET;
}

bool IsChordSymbolFont(int16_t font)
{
    if (font == kNoFontNumber)
        return false;
    char name[kRealisedFontNameLimit + 1] = {};
    if (!FontNumToName(font, name, int32_t(sizeof name), nullptr))
        return false;
    // The comparison runs through the terminating zero, so a longer font name that merely starts
    // with this one does not match.
    return std::strncmp(name, kChordSymbolFontName, kRealisedFontNameLimit) == 0;
}

ConversionResultsDisplay gResultsDisplay = nullptr;

}  // namespace

void SetConversionResultsDisplay(ConversionResultsDisplay display)
{
    gResultsDisplay = display;
}

ConversionResultsDisplay GetConversionResultsDisplay()
{
    return gResultsDisplay;
}

void ShowConversionResults(const FileConversionState& state)
{
    if (gResultsDisplay) {
        gResultsDisplay(state);
        return;
    }
    int32_t found = 0, converted = 0, overflows = 0;
    state.SumCounts(&found, &converted, &overflows);
    DebugPrintf("text encoding: %d texts found, %d converted, %d cut\n", found, converted, overflows);
}

const char* GetTextKindSlotLabel(int32_t slot)
{
    return (slot >= 0 && slot < kTextKindSlotCount) ? kSlotLabels[slot] : "";
}

FileConversionState::FileConversionState()
    : found{}, converted{}, overflows{}, mode(kConvertModeByFont), applyChanges(1), onlyFont(-1), target(-1),
      skipScorePartNameBlock(0), scorePartNameBlock(0)
{
}

void FileConversionState::SumCounts(int32_t* foundOut, int32_t* convertedOut, int32_t* overflowsOut) const
{
    // The loop adds to what the out values already hold, and a null pointer skips that table.
    for (int32_t slot = 0; slot < kTextKindSlotCount; ++slot) {
        if (foundOut)
            *foundOut += found[slot];
        if (convertedOut)
            *convertedOut += converted[slot];
        if (overflowsOut)
            *overflowsOut += overflows[slot];
    }
}

bool GetConvertTextOnOpenPref()
{
    // Off until the user turns it on: a document opens with its bytes as
    // stored unless asked otherwise.
    return GetSettingBool(kConvertTextOnOpenSetting, false);
}

void SetConvertTextOnOpenPref(bool on)
{
    SetSettingBool(kConvertTextOnOpenSetting, on);
}

bool GetAutoConvertTextOnOpenPref()
{
    return GetConvertTextOnOpenPref();
}

void SetAutoConvertTextOnOpenPref(bool on)
{
    SetConvertTextOnOpenPref(on);
}

bool GetShowConversionResultsPref()
{
    return GetSettingBool(kShowConversionResultsSetting, false);
}

void SetShowConversionResultsPref(bool on)
{
    SetSettingBool(kShowConversionResultsSetting, on);
}

bool GetCheckSymbolFontsOnOpenPref()
{
    return GetSettingBool(kCheckSymbolFontsSetting, true);
}

void SetCheckSymbolFontsOnOpenPref(bool on)
{
    SetSettingBool(kCheckSymbolFontsSetting, on);
}

bool GetTextConversionPref()
{
    return GetSettingBool(kTextConversionSetting, false);
}

void SetTextConversionPref(bool on)
{
    SetSettingBool(kTextConversionSetting, on);
}

uint8_t WasTextConvertedOnOpen()
{
    return textConvertedOnOpen;
}

void SetTextConvertedOnOpen(uint8_t value)
{
    textConvertedOnOpen = value;
}

void SetEncodingChangedMarker(uint8_t value)
{
    SetTextConvertedOnOpen(value);
}

uint8_t IsTextEncodingConversionRunning()
{
    return conversionRunning;
}

void SetTextEncodingConversionRunning()
{
    conversionRunning = 1;
}

void ClearTextEncodingConversionRunning()
{
    conversionRunning = 0;
}

uint32_t GetMacRomanCodePage()
{
    return kMacRomanCodePage;
}

bool IsMacRomanCodePageInstalled()
{
    return IsValidCodePage(kMacRomanCodePage) == TRUE;
}

// The mode plays no part in the answer: either direction needs the Mac Roman code page.
bool CanConvertTextEncoding(int32_t)
{
    return IsMacRomanCodePageInstalled();
}

int16_t GetNoFontNumber()
{
    return kNoFontNumber;
}

// Goes through UTF-16, as Windows has no direct call from one code page to another. Each of the
// two steps is called twice, first for the size and then for the data. An empty text gives an
// empty result without any platform call, because a length of 0 would make MultiByteToWideChar
// fail.
void ConvertTextEncoding(uint32_t sourceCodePage, uint32_t destinationCodePage, const char* text, std::string* result)
{
    if (!text || !result)
        throw CharEncodeException(0);
    const int length = int(std::strlen(text));
    result->clear();
    if (length == 0)
        return;
    const int wideLength = MultiByteToWideChar(sourceCodePage, 0, text, length, nullptr, 0);
    if (wideLength == 0)
        throw CharEncodeException(GetLastError());
    if (wideLength < 0)
        throw CharEncodeException(0);
    // The explicit length passed above leaves the terminator out of wideLength, so one extra
    // element is reserved for the zero written below.
    std::vector<WCHAR> wide(size_t(wideLength) + 1, 0);
    const int written = MultiByteToWideChar(sourceCodePage, 0, text, length, wide.data(), wideLength);
    if (written < 1)
        throw CharEncodeException(0);
    wide[size_t(written)] = 0;
    // With length -1 the terminator is converted too, so the byte count includes it and the buffer
    // can be assigned as a C string.
    const int bytes = WideCharToMultiByte(destinationCodePage, 0, wide.data(), -1, nullptr, 0, nullptr, nullptr);
    if (bytes == 0)
        throw CharEncodeException(GetLastError());
    if (bytes < 0)
        throw CharEncodeException(0);
    std::vector<char> out(size_t(bytes), '\0');
    const int done = WideCharToMultiByte(destinationCodePage, 0, wide.data(), -1, out.data(), bytes, nullptr, nullptr);
    if (done < 0)
        throw CharEncodeException(0);
    result->assign(out.data());
}

// Decides by the font's definition: script-coded fonts count as Mac Roman only with the Roman
// script, character-set-coded fonts only with ANSI_CHARSET. A font that cannot be loaded, or is of
// another kind, answers 0 with needsConversion false, which leaves its text as it is.
uint32_t GetSourceCodePageForFont(int16_t font, bool* needsConversion)
{
    bool needs = true;
    uint32_t answer = 0;
    FONTINFO info;
    if (!LoadFontInfoAndName(&info, font, nullptr, 0)) {
        needs = false;
    } else if (info.GetEncodingKind() == kEncodingKindScript) {
        uint16_t script = info.GetEncodingCode();
        // A symbol font can carry the Roman script code 0. Replacing the code with 32 sends it to
        // the branch without conversion, so its glyph codes are not remapped as if they were
        // letters.
        if (RealisedFontIsSymbol(font))
            script = kMacScriptUninterp;
        if (script == kMacScriptRoman)
            answer = kMacRomanCodePage;
        else
            needs = false;
    } else if (info.GetEncodingKind() == kEncodingKindCharSet) {
        if (info.GetEncodingCode() == ANSI_CHARSET)
            answer = kMacRomanCodePage;
        else
            needs = false;
    } else {
        needs = false;
    }
    if (needsConversion)
        *needsConversion = needs;
    return answer;
}

void MapChordSymbolFontText(int32_t direction, int32_t, const char* text, std::string* result)
{
    if (!result)
        return;
    result->assign(text ? text : "");
    if (direction != 0)
        return;
    // The four bytes keep their order: 17 becomes 252, 18 becomes 253, and 20 becomes 255. Other
    // bytes pass through.
    for (char& c : *result) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte >= 17 && byte <= 20)
            c = char(byte - 17 + 252);
    }
}

// Picks source and destination code pages, then converts or, with a report, only describes the
// conversion. When it answers false for a non-empty text, the result still receives that text
// unchanged, so callers can use the result without looking at the answer.
bool ConvertTextEncodingForFont(int16_t font, const char* text, std::string* result, int32_t mode, int32_t target,
                                ConversionReport* report)
{
    if (report)
        *report = ConversionReport{0, -1, -1, 0, 0};
    if (result)
        result->clear();
    if (!text || !*text)
        return false;

    // The chord-symbol font is settled before any code page is looked up, since its characters
    // move by a fixed mapping. True is returned even for direction 1, where the mapping leaves the
    // bytes as they were, so callers that need to know about a change must compare the texts.
    if (IsChordSymbolFont(font)) {
        int32_t direction = 1;
        FONTINFO info;
        if (LoadFontInfoAndName(&info, font, nullptr, 0)) {
            // By font, only a script-coded definition selects direction 0; otherwise the mode
            // decides, with Mac as 0. If the definition cannot be loaded, direction 1 stays.
            if (mode == kConvertModeByFont) {
                if (info.GetEncodingKind() == kEncodingKindScript)
                    direction = 0;
            } else {
                direction = mode == kConvertModeMac ? 0 : 1;
            }
        }
        if (report) {
            report->specialFont = 1;
            report->direction = direction;
            report->specialFontMarker = 1;
        } else {
            MapChordSymbolFontText(direction, 1, text, result);
        }
        return true;
    }

    uint32_t source = kMacRomanCodePage;
    // Only target 1 means Mac Roman; -1, the default, gives the Windows code page just as 0 does.
    const uint32_t destination = target == 1 ? kMacRomanCodePage : kWindowsAnsiCodePage;
    bool needsConversion = false;
    if (font == kNoFontNumber) {
        if (mode == kConvertModeWindows)
            source = kWindowsAnsiCodePage;
        else if (mode == kConvertModeMac)
            needsConversion = true;
    } else {
        source = GetSourceCodePageForFont(font, &needsConversion);
    }
    // This also sets the flag for fonts that GetSourceCodePageForFont turned down. Those have
    // source 0, so the next test still stops them: with mode 1, target -1 and a symbol font,
    // source 0 equals destination 0 and the text is returned as it was. A Roman font has source
    // 10000 and is converted.
    if (mode != kConvertModeByFont && mode != target)
        needsConversion = true;

    if (!needsConversion || source == destination) {
        if (result)
            result->assign(text);
        return false;
    }
    if (report) {
        report->specialFont = 0;
        report->sourceCodePage = int32_t(source);
        report->destinationCodePage = int32_t(destination);
        return true;
    }
    std::string converted;
    ConvertTextEncoding(source, destination, text, &converted);
    if (result)
        *result = converted;
    return true;
}

// Start and end of the undo edit both hang on applyChanges, so a counting run leaves no undo step
// and shows no message. A failed conversion in any pass cancels the edit, which takes back the
// records already saved by earlier passes.
bool RunTextEncodingConversion(int32_t mode, DocumentFileHeader* header, FileConversionState& state)
{
    if (!CanConvertTextEncoding(mode))
        return false;
    SetTextEncodingConversionRunning();
    if (state.applyChanges == 1)
        StartUndoEdit(kConvertEncodingUndoId, 0, 0, nullptr, 0, nullptr);
    bool success = true;
    try {
        // The exception is caught here so that the edit is closed and the running marker cleared
        // before the outcome is reported.
        RunTextEncodingPasses(mode, header, state);
    } catch (const CharEncodeException&) {
        success = false;
    }
    if (state.applyChanges == 1) {
        if (success)
            EndUndoEdit(1, 0);
        else
            CancelUndoEdit();
    }
    ClearTextEncodingConversionRunning();
    if (success) {
        if (state.applyChanges == 1 && GetShowConversionResultsPref())
            ShowConversionResults(state);
        return true;
    }
    if (state.applyChanges == 1)
        StvMessageBox(nullptr, MB_ICONEXCLAMATION, kConversionFailedMessage);
    return false;
}

// Any failure answers the mode it was given, so a caller that compares old and new flag sees no
// change and keeps the header's encoding as it was.
int32_t ConvertDocumentTextEncoding(int32_t mode, DocumentFileHeader* header, int16_t onlyFont, int32_t target)
{
    if (!IsMacRomanCodePageInstalled()) {
        StvMessageBox(nullptr, MB_ICONEXCLAMATION, kMacRomanMissingMessage);
        return mode;
    }
    FileConversionState state;
    state.mode = mode;
    state.onlyFont = onlyFont;
    state.target = target;
    if (!RunTextEncodingConversion(mode, header, state))
        return mode;
    if (mode == kConvertModeWindows)
        return 1;
    if (mode == kConvertModeMac)
        return 0;
    return mode;
}

int32_t ConvertTextEncodingAfterOpen()
{
    if (!IsMacRomanCodePageInstalled())
        return 0;
    DocumentFileHeader header;
    header.LoadFromDocument();
    FileConversionState state;
    // Nothing is stored in this run; only the counters of the local state are of interest.
    state.applyChanges = 0;
    if (!RunTextEncodingConversion(kConvertModeMac, &header, state))
        return 0;
    int32_t converted = 0;
    state.SumCounts(nullptr, &converted, nullptr);
    return converted != 0 ? 1 : 2;
}

int32_t AutoConvertTextEncodingOnOpen(int32_t flag, DocumentFileHeader* header)
{
    // A flag of 0 marks texts that are already Windows encoded, so it is passed back without a
    // run.
    if (GetAutoConvertTextOnOpenPref() && flag != 0)
        return ConvertDocumentTextEncoding(flag, header, -1, -1);
    return flag;
}

int32_t ConvertTextEncodingOfDocument(int32_t, int32_t flag, DocumentFileHeader* header)
{
    return AutoConvertTextEncodingOnOpen(flag, header);
}

int32_t ConvertDocumentTextAfterRead(DocumentFileHeader& header)
{
    // The font definitions are checked before the conversion because their kind and code decide
    // each text's source code page.
    CheckFontDefinitionEncodings(true, 0, false, nullptr);
    const int32_t flag = header.GetOptionFlag();
    if (flag == 0)
        return flag;
    const int32_t newFlag = AutoConvertTextEncodingOnOpen(flag, &header);
    header.SetOptionFlag(newFlag);
    // Only a real change sets the marker and starts the symbol-font pass. Flag 1 comes back as 0
    // after a successful run and gets here; flag -1 comes back as -1, as does any flag whose run
    // failed.
    if (newFlag != flag) {
        SetEncodingChangedMarker(1);
        if (GetCheckSymbolFontsOnOpenPref())
            RunFontSubstitutionPass(0);
    }
    return newFlag;
}

bool DoConvertTextEncodingCommand()
{
    DocumentFileHeader header;
    header.LoadFromDocument();
    int32_t flag = header.GetOptionFlag();
    // For -1 the header does not say which encoding is in use, so a counting run decides: 1 if it
    // would convert something, otherwise 0, which leads to the question below.
    if (flag == -1)
        flag = ConvertTextEncodingAfterOpen() == 1 ? 1 : 0;
    if (flag == 0) {
        if (StvMessageBox(nullptr, MB_YESNO, kConvertWindowsTextQuestion) != IDYES)
            return false;
        flag = 1;
    }
    FileConversionState state;
    const uint32_t before = GetLastUndoTransactionNumber();
    if (!RunTextEncodingConversion(flag, &header, state))
        return false;
    const uint32_t converted = GetLastUndoTransactionNumber();
    const int32_t newFlag = flag == 1 ? 0 : 1;
    // If the header said 0 and the user agreed to convert, flag is 1 and newFlag 0, which the
    // header already holds; it is then neither saved nor merged.
    if (newFlag != header.GetOptionFlag()) {
        header.SetOptionFlag(newFlag);
        header.SaveToDocument();
        // The header goes into the conversion's undo step: undoing the texts
        // alone would leave a header that says they are converted.
        const uint32_t saved = GetLastUndoTransactionNumber();
        // Both comparisons guard the merge: the conversion must have made an undo step, and saving
        // the header must have made another one after it.
        if (converted != before && saved != converted)
            MergeUndoTransactions(converted, saved, kConvertEncodingUndoId);
    }
    UpdateDocumentViews(0);
    return true;
}
