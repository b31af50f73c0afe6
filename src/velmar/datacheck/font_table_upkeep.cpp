/*
 * Keeps the font table in step with everything that names a font by number. A cached list of
 * symbol font names, loaded on first need from a user file or else from resource strings, decides
 * which script-encoded fonts should be uninterpreted. The encoding passes compare definitions with
 * that list and call ChangeFontEncoding, which redefines a font under its old number. The clean-up
 * gathers the numbers in use, merges duplicates through ReplaceFontNumber and deletes unused
 * definitions. Where fonts are merged, references move before the definition they leave is
 * deleted.
 */
#include "velmar/datacheck/font_table_upkeep.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "velmar/datacheck/caret_text_scan.h"
#include "velmar/datacheck/font_replacement.h"
#include "velmar/datacheck/font_spec_helpers.h"
#include "velmar/datacheck/test_file_integrity.h"
#include "velmar/datacheck/text_encoding.h"
#include "velmar/options/accidental_insert_settings.h"
#include "velmar/options/clef_definitions.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/music_char_options.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/undo_edit.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/options/default_fonts.h"
#include "velmar/records/font_table.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/util/platform_services.h"
#include "velmar/settings/program_files.h"
#include "velmar/util/stvlist.h"
#include "win32/winbase.h"
#include "resources/resource_ids.h"

namespace {

constexpr int32_t kSymbolFontFileString = IDS_SYMBOL_FONT_FILE;
constexpr int32_t kDefaultSymbolFontFileString = IDS_DEFAULT_SYMBOL_FONT_FILE;
// The user-level folder the list file lives in.
constexpr int32_t kSymbolFontFolderKind = 17;
// The default names are spread over this range of string ids, both ends included.
constexpr int32_t kFirstDefaultNamesString = IDS_FIRST_DEFAULT_NAMES;
constexpr int32_t kLastDefaultNamesString = IDS_LAST_DEFAULT_NAMES;
constexpr int32_t kNameLimit = 128;

// Shared by every query here. Empty means not loaded, so clearing it is how the next query is made
// to read the list again.
std::vector<std::string> symbolFonts;

std::string Trimmed(const std::string& text)
{
    size_t first = 0, last = text.size();
    // The unsigned cast keeps bytes above 127 from comparing as negative and being trimmed off as
    // blanks.
    while (first < last && static_cast<unsigned char>(text[first]) <= 32)
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32)
        --last;
    return text.substr(first, last - first);
}

// Appends to the cached list without clearing it, dropping blank entries. Trimming also removes
// the carriage return of a line ending in CR LF.
void AppendLines(const std::string& text, char separator)
{
    size_t start = 0;
    // A `start` equal to the size is still a valid substr position, so text ending in a separator
    // yields one empty, skipped piece. After the last piece `start` is size + 1, which ends the
    // loop.
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        const std::string name = Trimmed(text.substr(start, end - start));
        if (!name.empty())
            symbolFonts.push_back(name);
        start = end + 1;
    }
}

// The path of the file the resource string names in the user-level folder;
// empty while that folder is not set, so no file elsewhere is read.
std::string SymbolFontFilePath(int32_t stringId)
{
    char name[MAX_PATH] = {};
    if (!LoadResString(stringId, name, int(sizeof name)) || !name[0])
        return std::string();
    if (GetProgramFolderPath(kSymbolFontFolderKind).empty())
        return std::string();
    zaLib::zaFile file;
    OpenFileWithOptions(file, zaLib::CharString(name), kSymbolFontFolderKind, true, false);
    return file.GetPath().GetText();
}

// False when the file cannot be read.
bool ReadSymbolFontFile()
{
    const std::string path = SymbolFontFilePath(kSymbolFontFileString);
    if (path.empty())
        return false;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    std::string text;
    char buffer[512];
    DWORD read = 0;
    while (ReadFile(file, buffer, DWORD(sizeof buffer), &read, nullptr) && read > 0)
        text.append(buffer, read);
    CloseHandle(file);
    AppendLines(text, '\n');
    // An existing file counts as read even when it holds no names, and the default names are then
    // not used.
    return true;
}

std::string DefaultSymbolFontNames()
{
    std::string defaults;
    for (int32_t id = kFirstDefaultNamesString; id <= kLastDefaultNamesString; ++id) {
        char piece[256] = {};
        // The pieces are joined with nothing between them, so a name may run on from one string to
        // the next, and a separator has to be part of the strings themselves.
        if (LoadResString(id, piece, int(sizeof piece)))
            defaults += piece;
    }
    return defaults;
}

// A snapshot of the numbers, so that callers can delete or add definitions while they go through
// it. A number deleted meanwhile is dropped when its definition fails to load.
std::vector<int16_t> FontNumbers()
{
    std::vector<int16_t> fonts;
    STVLIST<uint16_t> list;
    if (!CollectOtherCmpers(kFontTableTag, 0, uint16_t(kFontNumberLimit), list))
        return fonts;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        fonts.push_back(int16_t(list.GetItems()[i]));
    return fonts;
}

// Calls visit(font, info, name) for each font, in number order, whose
// definition loads and whose encoding is a script number.
template <typename Visit>
void ForEachScriptFont(Visit visit)
{
    for (int16_t font : FontNumbers()) {
        FONTINFO info;
        char name[kFontNameBufferSize] = {};
        if (!LoadFontInfoAndName(&info, font, name, int32_t(sizeof name)))
            continue;
        if (info.GetEncodingKind() != kEncodingKindScript)
            continue;
        // The info passed on is the definition as loaded before the visit; it does not follow
        // changes the visitor makes to the stored font.
        visit(font, info, name);
    }
}

void MarkTextFonts(uint16_t kind, uint16_t number, void* data)
{
    auto* used = static_cast<std::vector<bool>*>(data);
    for (const CaretTextPiece& piece : ScanCaretText(GetTextData(kind, number))) {
        // Only commands that select a font count, and a number outside the vector is ignored
        // rather than growing it.
        if (piece.fontCommand && piece.font >= 0 && size_t(piece.font) < used->size())
            (*used)[size_t(piece.font)] = true;
    }
}

// A font the clean-up has decided to keep, with the name and character set by which later
// duplicates are recognized.
struct KeptFont {
    int16_t font;
    std::string name;
    uint16_t charSet;
};

}  // namespace

bool IsSymbolFontName(const char* name)
{
    if (!name)
        return false;
    // Loads lazily. If loading finds no names, the list stays empty and the next query tries
    // again.
    if (symbolFonts.empty())
        LoadSymbolFontList();
    const std::string wanted = Trimmed(name);
    for (const std::string& entry : symbolFonts) {
        if (FontNamesEqual(entry.c_str(), wanted.c_str()))
            return true;
    }
    return false;
}

bool IsKnownSymbolFont(const char* name)
{
    return IsSymbolFontName(name);
}

void LoadSymbolFontList()
{
    if (ReadSymbolFontFile())
        return;
    // No list file yet: the default names of the resource library.
    AppendLines(DefaultSymbolFontNames(), ';');
}

// Writes the default names one per line, the form ReadSymbolFontFile takes apart, to a file
// separate from the user's list. A short write or a failed close answers false, so the caller does
// not go on to install an incomplete file.
bool CreateDefaultSymbolFontsFile()
{
    const std::string path = SymbolFontFilePath(kDefaultSymbolFontFileString);
    if (path.empty())
        return false;
    std::string text;
    const std::string names = DefaultSymbolFontNames();
    for (size_t start = 0; start < names.size();) {
        size_t end = names.find(';', start);
        if (end == std::string::npos)
            end = names.size();
        const std::string name = Trimmed(names.substr(start, end - start));
        if (!name.empty())
            text += name + "\n";
        start = end + 1;
    }
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr) && written == text.size();
    return CloseHandle(file) && ok;
}

bool DoRestoreDefaultSymbolFontsCommand()
{
    if (!CreateDefaultSymbolFontsFile())
        return false;
    const std::string list = SymbolFontFilePath(kSymbolFontFileString);
    const std::string fresh = SymbolFontFilePath(kDefaultSymbolFontFileString);
    // One rename puts the fresh file over the user's list.
    if (list.empty() || !MoveFileExA(fresh.c_str(), list.c_str(), MOVEFILE_REPLACE_EXISTING))
        return false;
    // The cached names came from the replaced file; clearing them makes the next query read the
    // new one.
    ClearSymbolFontList();
    return true;
}

void ClearSymbolFontList()
{
    symbolFonts.clear();
}

void SetSymbolFontList(const char* const* names, int32_t count)
{
    symbolFonts.clear();
    for (int32_t i = 0; names && i < count; ++i) {
        if (names[i])
            symbolFonts.push_back(names[i]);
    }
}

void DeleteFontDefinition(int16_t font)
{
    if (font < 0)
        return;
    const int16_t count = CountOtherIncidents(kFontTableTag, uint16_t(font));
    if (count > 0)
        DeleteOtherRecords(kFontTableTag, uint16_t(font), 0, count);
}

// Moves every reference and leaves both definitions alone. Callers delete the old definition only
// afterwards, because named font commands in texts are looked up through the font table.
void ReplaceFontNumber(int16_t oldFont, int16_t newFont)
{
    if (oldFont == newFont)
        return;
    // Serves as both match and apply mask: only the font word is compared and replaced. With 5
    // moved to 9, an entry of font 5, size 12 becomes font 9, still size 12 with its effects.
    const FONTSPEC fontOnly{1, 0, 0};
    ReplaceDocumentTableFonts(FONTSPEC{oldFont, 0, 0}, FONTSPEC{newFont, 0, 0}, fontOnly, fontOnly);
    ReplaceRecordFonts(FONTSPEC{oldFont, 0, 0}, FONTSPEC{newFont, 0, 0}, fontOnly, fontOnly);
    ReplaceShapeFonts(FONTSPEC{oldFont, 0, 0}, FONTSPEC{newFont, 0, 0}, fontOnly, fontOnly);
    // Null masks restrict the move to entries whose font is exactly the old one.
    ReplaceStemConnectionFonts(oldFont, newFont, nullptr, nullptr);
    ReplaceMarkingCategoryFonts(FONTSPEC{oldFont, 0, 0}, FONTSPEC{newFont, 0, 0}, fontOnly, fontOnly);
    FontChangeRequest request;
    request.kind = kFontChangeReplace;
    request.find = FONTSPEC{oldFont, 0, 0};
    request.replace = FONTSPEC{newFont, 0, 0};
    request.matchMask = FONTSPEC{1, 0, 0};
    request.applyMask = FONTSPEC{1, 0, 0};
    ReplaceTextFonts(request);
}

namespace {

void DefineWithEncoding(FONTINFO& info, int16_t font, const char* name, uint16_t to)
{
    info.Define(font, name);
    // Define re-measures fonts of the default set only; the marking stays.
    FONTINFO defined;
    // Define may leave another encoding than the one wanted, so the stored definition is loaded
    // again and corrected only if it differs.
    if (LoadFontInfoAndName(&defined, font, nullptr, 0) && defined.encoding != to) {
        defined.encoding = to;
        defined.Save(font);
    }
}

// What the texts' walk moving `font` to `other` (run while `font` still held
// the encoding `from`) and then the walk moving `other` back leave of one
// text, each step on the text the one before it left.
struct TextRoundTrip {
    int16_t font;
    int16_t other;
    uint16_t from;
    // The name both fonts have; a named command finds either only by it.
    const char* name;
};

// The table already holds the new encoding when this runs. Passing the font with its former
// encoding lets a named command resolve as it would have before the redefinition.
int16_t ResolveBeforeRedefinition(const std::string& name, int32_t encoding, const void* context)
{
    const TextRoundTrip& trip = *static_cast<const TextRoundTrip*>(context);
    return ResolveFontCommandWithEncoding(name, encoding, trip.font, trip.from);
}

void ReturnTextFontCommands(uint16_t kind, uint16_t number, void* data)
{
    const TextRoundTrip& trip = *static_cast<const TextRoundTrip*>(data);
    const char* stored = GetTextData(kind, number);
    if (!stored || !std::strchr(stored, '^'))
        return;
    // A cheap filter before the full scan: a text that can reach the font neither by a legacy
    // command nor by name cannot change. "Font0" is accepted as a further name for font 0.
    if (!HoldsLegacyFontCommand(stored) && !ContainsFontName(stored, trip.name) &&
        !(trip.font == 0 && ContainsFontName(stored, "Font0")))
        return;
    const std::string original(stored);
    const bool exists = TextExists(kind, number);
    FontChangeRequest request;
    request.kind = kFontChangeReplace;
    request.matchMask = FONTSPEC{1, 0, 0};
    request.applyMask = FONTSPEC{1, 0, 0};
    request.find = FONTSPEC{trip.font, 0, 0};
    request.replace = FONTSPEC{trip.other, 0, 0};
    std::string changed;
    // The text as the first step leaves it. A result counts only if it differs and the text
    // exists, since otherwise nothing would have been stored for the second step to find.
    std::string there = original;
    if (ChangeFontCommands(original, request, FontCommandResolver{&ResolveBeforeRedefinition, &trip}, changed) &&
        changed != original && exists)
        there.swap(changed);
    std::string back = there;
    // The second step looks commands up in the table as it now stands, with the new definition in
    // place.
    request.find = FONTSPEC{trip.other, 0, 0};
    request.replace = FONTSPEC{trip.font, 0, 0};
    if (there.find('^') != std::string::npos &&
        ChangeFontCommands(there, request, TableFontCommandResolver(), changed) && changed != there && exists)
        back.swap(changed);
    // Only the net effect is stored. A text whose commands went from 5 to 13 and back to 5
    // unaltered is not saved at all.
    if (back != original)
        SaveText(kind, number, back.c_str());
}

// With no undo images kept, in the score, and no marking category naming
// either font (a changed category restyles its expressions, texts
// included, from the fonts of its time), the round trip's effect is made in
// one pass: every reference to either number is left naming `font`.
bool RoundTripInOnePass(int16_t font, int16_t other)
{
    return UndoRecordingState != kUndoRecordingOn && CurrentPartID == 0 && !MarkingCategoriesNameFont(font, other);
}

}  // namespace

// Gives `font` a new encoding while its number stays the same. References pass through a second
// font so that named commands in texts are found under the old encoding first and rewritten for
// the new one. Nothing happens unless the stored encoding equals `from`.
void ChangeFontEncoding(int16_t font, uint16_t from, uint16_t to)
{
    if (from == to || font < 0)
        return;
    FONTINFO info;
    char name[kFontNameBufferSize] = {};
    if (!LoadFontInfoAndName(&info, font, name, int32_t(sizeof name)) || info.encoding != from)
        return;
    info.encoding = to;
    // One above the highest number in use: with fonts up to 12 the hint is 13, so the font being
    // changed lies below it.
    const int16_t hint = int16_t(GetHighestFontNum() + 1);
    // A font of the name and the new encoding at or above the hint is taken;
    // otherwise one is added there, a number nothing defined before.
    const bool adding = FindFontNumByNameAndEncoding(info, name, hint) < 0;
    const int16_t other = info.FindOrAddName(name, hint);
    if (other < 0)
        return;
    // No second font is involved, so there is nothing to move and saving the new encoding is
    // enough.
    if (other == font) {
        info.Save(font);
        return;
    }
    if (adding && RoundTripInOnePass(font, other)) {
        // The references moved to the added font and back: nothing the walks
        // visit reads the font table, so the definition is made first and
        // the texts are scanned as each walk would have found the table.
        DefineWithEncoding(info, font, name, to);
        ReturnFontReferences(font, other);
        TextRoundTrip trip{font, other, from, name};
        for (uint16_t kind : kStyledTextKinds)
            ForEachTextOfKind(kind, &ReturnTextFontCommands, &trip);
        // The added font stays defined until the texts are finished, because their second step
        // resolves names through the table.
        DeleteFontDefinition(other);
        return;
    }
    // The full form of the round trip. The order matters: references leave while the font has its
    // old encoding, the font is redefined, and only then do they return; the helper font is
    // deleted once nothing is left on it.
    ReplaceFontNumber(font, other);
    DefineWithEncoding(info, font, name, to);
    ReplaceFontNumber(other, font);
    DeleteFontDefinition(other);
}

// Turns Roman fonts on the symbol list into uninterpreted ones; the result tells whether there was
// such a font. The opposite case, an uninterpreted font missing from the list, is only reported
// through `foundUnlisted`, and its encoding stays as it is.
bool MarkSymbolFontsOnLoad(bool checkUninterpreted, int32_t, bool withUndo, bool* foundUnlisted)
{
    if (foundUnlisted)
        *foundUnlisted = false;
    if (withUndo)
        StartUndoEdit(kSymbolFontUndoId, 0, 0, nullptr, 0, nullptr);
    bool changed = false;
    ForEachScriptFont([&](int16_t font, const FONTINFO& info, const char* name) {
        if (info.GetEncodingCode() == kMacScriptRoman && IsSymbolFontName(name)) {
            ChangeFontEncoding(font, kEncodingMacRoman, kEncodingMacUninterpreted);
            changed = true;
        } else if (info.GetEncodingCode() == kMacScriptUninterpVelmar && checkUninterpreted &&
                   !IsSymbolFontName(name)) {
            if (foundUnlisted)
                *foundUnlisted = true;
            // Makes the next query load the list again, so names added to the file in the meantime
            // are seen.
            ClearSymbolFontList();
        }
    });
    if (withUndo)
        EndUndoEdit(1, 0);
    return changed;
}

bool CheckFontDefinitionEncodings(bool checkUninterpreted, int32_t undoFlags, bool withUndo, bool* foundUnlisted)
{
    return MarkSymbolFontsOnLoad(checkUninterpreted, undoFlags, withUndo, foundUnlisted);
}

// Corrects mismatches in both directions, unlike MarkSymbolFontsOnLoad: unlisted uninterpreted
// fonts become Roman and listed Roman fonts become uninterpreted. All changes fall into one undo
// edit.
void ReconvertSymbolFonts(int32_t)
{
    StartUndoEdit(kSymbolFontUndoId, 0, 0, nullptr, 0, nullptr);
    ForEachScriptFont([](int16_t font, const FONTINFO& info, const char* name) {
        const bool listed = IsSymbolFontName(name);
        if (info.GetEncodingCode() == kMacScriptUninterpVelmar && !listed) {
            ChangeFontEncoding(font, kEncodingMacUninterpreted, kEncodingMacRoman);
            // Text converted when the document was opened was treated according to the old
            // encoding, so the text of this font is converted again after the encoding has
            // changed.
            if (WasTextConvertedOnOpen()) {
                DocumentFileHeader header;
                header.LoadFromDocument();
                ConvertDocumentTextEncoding(kConvertModeMac, &header, font, -1);
            }
        } else if (info.GetEncodingCode() == kMacScriptRoman && listed) {
            ChangeFontEncoding(font, kEncodingMacRoman, kEncodingMacUninterpreted);
            if (WasTextConvertedOnOpen()) {
                DocumentFileHeader header;
                header.LoadFromDocument();
                ConvertDocumentTextEncoding(kConvertModeWindows, &header, font, 1);
            }
        }
    });
    EndUndoEdit(1, 0);
}

void RunFontSubstitutionPass(int32_t undoFlags)
{
    ReconvertSymbolFonts(undoFlags);
}

namespace {

// Fonts the styled texts, the shapes, the stems and the staves name.
std::vector<bool> FontsNamedOutsideTables()
{
    // One slot more than the limit, so that the limit itself is a valid index.
    std::vector<bool> used(size_t(kFontNumberLimit) + 1, false);
    for (uint16_t kind : kStyledTextKinds)
        ForEachTextOfKind(kind, &MarkTextFonts, &used);
    MarkStoredShapeFonts(used);
    const auto mark = [&](int16_t font) {
        if (font >= 0 && size_t(font) < used.size())
            used[size_t(font)] = true;
    };
    for (const StemConnection& entry : GetMusicCharsPrefs().stemConnections)
        if (entry.character != 0)
            mark(entry.font);
    MarkRecordFonts(used);
    return used;
}

// `used` covers what FontsNamedOutsideTables gathered; the default fonts, accidental inserts and
// clefs are read afresh on each call, so changes made to them during a clean-up are seen.
bool FontIsNamed(int16_t font, const std::vector<bool>& used)
{
    for (const FONTSPEC& entry : DefaultFonts)
        if (entry.fontId == font)
            return true;
    for (const AccidentalInsertSettings& entry : DocumentAccidentalInserts)
        if (int16_t(entry.fontID) == font)
            return true;
    for (const ClefDef& clef : ClefDefData)
        if ((clef.flag & kClefDefOwnFont) && clef.font.fontId == font)
            return true;
    return font >= 0 && size_t(font) < used.size() && used[size_t(font)];
}

}  // namespace

void MarkStoredShapeFonts(std::vector<bool>& used)
{
    // The shape numbers are collected once: a step of FindShapeHeader would
    // collect every number after it again. Loading a shape may store it again
    // in the current form, but only under its own number, so the numbers
    // still to come stay as collected; each is checked as it is reached, as
    // FindShapeHeader would.
    STVLIST<uint16_t> numbers;
    if (!CollectOtherCmpers(kShapeHeaderTag, 1, kLastShapeNumber, numbers))
        return;
    std::vector<std::array<int32_t, 3>> setFonts;
    const auto mark = [&](int16_t font) {
        if (font >= 0 && size_t(font) < used.size())
            used[size_t(font)] = true;
    };
    for (int32_t n = 0; n < numbers.GetCount(); ++n) {
        const uint16_t number = numbers.GetItems()[n];
        if (!ShapeHeaderExists(number))
            continue;
        // Only the font words are needed: they are read from the records,
        // and a shape is built only when loading it would store it again.
        const StoredSetFontsRead read = ReadStoredSetFonts(number, setFonts);
        if (read == StoredSetFontsRead::kNotLoaded)
            continue;
        if (read == StoredSetFontsRead::kRead) {
            // The first of the three words of a set-font instruction is the font number.
            for (const std::array<int32_t, 3>& words : setFonts)
                mark(int16_t(words[0]));
            continue;
        }
        SHAPEDEF shape;
        if (!shape.Load(number) || !shape.GetInstructions())
            continue;
        const int32_t count = shape.CountInstructions();
        const PATHINST* const instructions = shape.GetInstructions();
        const PATHDATA* const data = shape.GetData();
        const size_t dataCount = data ? size_t(shape.GetDataCount()) : 0;
        for (int32_t i = 0; i < count; ++i) {
            const PATHINST& instruction = instructions[i];
            // The instruction must have all three words inside the data. With 6 data words, an
            // offset of 3 passes (3 + 3 = 6) and an offset of 4 is skipped.
            if (instruction.tag != kPathSetFont || instruction.numData < 3 || instruction.dataOff < 0 ||
                size_t(instruction.dataOff) + 3 > dataCount)
                continue;
            const PATHDATA& word = data[instruction.dataOff];
            // A data word is stored either as a float or as an integer, so the number is taken
            // from whichever member is in use.
            mark(int16_t(word.floatData ? int32_t(word.f) : word.l));
        }
    }
}

// Each call walks all texts, shapes and records again. To test many fonts, gather the set once as
// CleanUpFontTable does.
bool IsFontInUse(int16_t font)
{
    return FontIsNamed(font, FontsNamedOutsideTables());
}

int32_t CleanUpFontTable(DataCheckState* state)
{
    if (state)
        state->BeginPass(kCleanUpFontsStatusString, -1, 0);
    // Gathered once for the whole pass. It stays usable because merges move references only to
    // fonts already kept, which were in use themselves.
    const std::vector<bool> used = FontsNamedOutsideTables();
    std::vector<KeptFont> kept;
    int32_t status = OD_STAT_CONTINUE;
    for (int16_t font : FontNumbers()) {
        if (state) {
            ++state->fontsExamined;
            state->ShowCount(font);
            if (state->PollCancel()) {
                status = OD_STAT_CANCELLED;
                break;
            }
        }
        // Font 0 is neither deleted nor recorded as kept, so no other font is merged into it here.
        if (font == 0)
            continue;
        FONTINFO info;
        char name[kNameLimit + 1] = {};
        if (!LoadFontInfoAndName(&info, font, name, int32_t(sizeof name)))
            continue;
        const uint16_t charSet = info.GetCharSet();
        const KeptFont* twin = nullptr;
        // Numbers come in ascending order, so the lowest font in use survives. If 3 and 7 share
        // name and character set and 3 is in use, 7 is merged into 3. If 3 is unused it is
        // deleted, and 7 is then judged on its own use.
        for (const KeptFont& entry : kept) {
            if (entry.charSet == charSet && FontNamesEqual(entry.name.c_str(), name)) {
                twin = &entry;
                break;
            }
        }
        const bool inUse = !twin && FontIsNamed(font, used);
        if (twin) {
            ReplaceFontNumber(font, twin->font);
            DeleteFontDefinition(font);
        } else if (inUse) {
            kept.push_back(KeptFont{font, name, charSet});
            continue;
        } else {
            DeleteFontDefinition(font);
        }
        if (state)
            ++state->fontsRemoved;
    }
    // Fonts handled before a cancel stay merged or deleted; the standard
    // fonts come back either way.
    const int32_t added = InitStandardFonts();
    if (state)
        state->fontsRemoved = int16_t(state->fontsRemoved - added);
    return status;
}

int32_t CleanUpFontTableQuietly()
{
    return CleanUpFontTable(nullptr);
}

// Re-measures each definition. A changed character set can make a font equal to another one, so
// only such fonts are checked for a duplicate.
void RefreshFontDefinitions()
{
    for (int16_t font : FontNumbers()) {
        FONTINFO info;
        char name[kFontNameBufferSize] = {};
        if (!LoadFontInfoAndName(&info, font, name, int32_t(sizeof name)))
            continue;
        const uint16_t before = info.GetCharSet();
        info.RefreshAndSave(font);
        if (info.GetCharSet() == before)
            continue;
        const int16_t other = FindFontNumByNameAndEncoding(info, name, 0);
        // Merges only toward a lower number, which has already been refreshed in this loop, and
        // never into the font itself.
        if (other >= 0 && other < font) {
            ReplaceFontNumber(font, other);
            DeleteFontDefinition(font);
        }
    }
}
