// Program settings in the program INI file. A setting is named by one 32-bit
// id: the high 16 bits are the string id of the section name, the low 16 bits
// the string id of the key name, both in the program's own string table.
#pragma once

#include <cstdint>
#include "resources/resource_ids.h"

typedef uint32_t SettingID;

constexpr SettingID MakeSettingID(uint16_t sectionStringId, uint16_t keyStringId)
{
    return (SettingID(sectionStringId) << 16) | keyStringId;
}

// Section string ids.
enum : uint16_t {
    kSettingsSectionMIDI = 1,
    kSettingsSectionSettings = 2,
    kSettingsSectionExtensions = 3,
    kSettingsSectionProgramOptions = 4,
    kSettingsSectionPalettes = 5,
    kSettingsSectionDirectories = 6,
    kSettingsSectionPrevFiles = 7,
};

// Settings the start-up sequence and its housekeeping read and write.
constexpr SettingID kSettingMaxPrevFiles = MakeSettingID(kSettingsSectionPrevFiles, 159);
constexpr SettingID kSettingInit = MakeSettingID(kSettingsSectionSettings, 104);
constexpr SettingID kSettingHandleSizeX = MakeSettingID(kSettingsSectionSettings, 107);
constexpr SettingID kSettingHandleSizeY = MakeSettingID(kSettingsSectionSettings, 108);
constexpr SettingID kSettingNewWinScroll = MakeSettingID(kSettingsSectionSettings, 187);
// Its key name's string id differs from the other keys' rule (the id the
// table gives it names another key of the program).
constexpr SettingID kSettingDontAskApp = MakeSettingID(kSettingsSectionSettings, 3331);
constexpr SettingID kSettingMIDIEcho = MakeSettingID(kSettingsSectionMIDI, 101);
constexpr SettingID kSettingMIDISendSync = MakeSettingID(kSettingsSectionMIDI, 102);
constexpr SettingID kSettingTovril = MakeSettingID(kSettingsSectionProgramOptions, 142);
// Whether the preferences are written back when the program ends (default on).
constexpr SettingID kSettingSavePrefs = MakeSettingID(kSettingsSectionProgramOptions, 182);
constexpr SettingID kSettingClipping = MakeSettingID(kSettingsSectionProgramOptions, 141);
constexpr SettingID kSettingDontAskMusic = MakeSettingID(kSettingsSectionExtensions, 290);
constexpr SettingID kSettingDontAskTemplate = MakeSettingID(kSettingsSectionExtensions, 292);
constexpr SettingID kSettingDontAskASV = MakeSettingID(kSettingsSectionExtensions, 295);
constexpr SettingID kSettingDontAskFAN = MakeSettingID(kSettingsSectionExtensions, 296);
constexpr SettingID kSettingDontAskPLY = MakeSettingID(kSettingsSectionExtensions, 297);
constexpr SettingID kSettingDontAskLIB = MakeSettingID(kSettingsSectionExtensions, 298);
// "Directories" keys.
constexpr SettingID kSettingMusicDir = MakeSettingID(kSettingsSectionDirectories, 147);
constexpr SettingID kSettingLibDir = MakeSettingID(kSettingsSectionDirectories, 148);
constexpr SettingID kSettingBackupDir = MakeSettingID(kSettingsSectionDirectories, 149);
constexpr SettingID kSettingAutoSaveDir = MakeSettingID(kSettingsSectionDirectories, 150);
constexpr SettingID kSettingExtensionDir = MakeSettingID(kSettingsSectionDirectories, 192);
constexpr SettingID kSettingDocuDir = MakeSettingID(kSettingsSectionDirectories, 193);
constexpr SettingID kSettingTemplateDir = MakeSettingID(kSettingsSectionDirectories, 194);
constexpr SettingID kSettingTempFileDir = MakeSettingID(kSettingsSectionDirectories, 195);
constexpr SettingID kSettingFontAnnotationDir = MakeSettingID(kSettingsSectionDirectories, 196);
constexpr SettingID kSettingDocStyles = MakeSettingID(kSettingsSectionDirectories, 233);
constexpr SettingID kSettingDefaultFilesDir = MakeSettingID(kSettingsSectionDirectories, 236);
constexpr SettingID kSettingConfigFilesDir = MakeSettingID(kSettingsSectionDirectories, 237);
constexpr SettingID kSettingToolbarDir = MakeSettingID(kSettingsSectionDirectories, 342);
constexpr SettingID kSettingBackgroundDir = MakeSettingID(kSettingsSectionDirectories, 343);
constexpr SettingID kSettingPaperDir = MakeSettingID(kSettingsSectionDirectories, 344);
constexpr SettingID kSettingHandlesDir = MakeSettingID(kSettingsSectionDirectories, 345);
constexpr SettingID kSettingRootDir = MakeSettingID(kSettingsSectionDirectories, 346);
// The resource text that an emptied folder setting holds.
constexpr int kEmptyFolderTextId = IDS_EMPTY_FOLDER;

constexpr SettingID kSettingDBCS = MakeSettingID(kSettingsSectionSettings, 320);
// Whether long work ends with a chime (default on).
constexpr SettingID kSettingTaskDoneChime = MakeSettingID(kSettingsSectionSettings, 319);

// Path of the program INI file; a bare name lives in the user's settings folder.
extern char ProgramIniPath[260];

// The INI value, or the default (empty when null) when the key is missing;
// answers the number of characters copied.
int GetSettingString(SettingID id, const char* defaultText, char* buffer, int size);
// GetSettingString for each of `count` settings into buffers of `size`
// bytes, with default i for setting i (null: none); settings of one section
// are read from one look at the file.
void GetSettingStrings(const SettingID* ids, const char* const* defaultTexts, char* const* buffers, int size,
                       int count);
// The INI value as an integer, the default when missing.
int GetSettingInt(SettingID id, int defaultValue);
bool GetSettingBool(SettingID id, bool defaultValue);
// A run of work that looks at the same settings again and again (a document
// read, whose steps resolve the standard fonts several times) may answer the
// later looks from its first: while a SettingsLookScope lives (they nest),
// SettingsLookNumber answers one number, a new one for each outermost scope
// and 0 outside every scope; a setting written through SetSettingString in
// between gives a new number. A reader keeps what it read with the number and
// reads the file again when the number differs or is 0, so another program's
// change to the file shows at the next run of work.
class SettingsLookScope {
public:
    SettingsLookScope();
    ~SettingsLookScope();
    SettingsLookScope(const SettingsLookScope&) = delete;
    SettingsLookScope& operator=(const SettingsLookScope&) = delete;
};
uint32_t SettingsLookNumber();
// Writes the key; a null text deletes it.
bool SetSettingString(SettingID id, const char* text);
bool SetSettingInt(SettingID id, int32_t value);
bool SetSettingBool(SettingID id, bool value);
// Writes the text only when the key reads as no text (a stored "0" is kept);
// true when it wrote.
bool SetSettingIfMissing(SettingID id, const char* text);
bool SetSettingIntIfMissing(SettingID id, int16_t value);
// A folder setting into a 260-character buffer; the empty-folder text reads
// as an empty folder.
int GetFolderSetting(SettingID id, char* buffer, const char* defaultText);
// An empty folder is written as the empty-folder text, so that it is told
// apart from a missing key.
bool SetFolderSetting(SettingID id, const char* text);
// The folder of setting `id` (kNoSettingID: none) into `buffer`; true when
// the INI gave it. Otherwise the base (the program folder when null) + "\" +
// the resource text `subfolderTextId` (0: none), without a trailing "\" or
// blanks.
constexpr SettingID kNoSettingID = SettingID(-1);
bool ResolveFolderSetting(SettingID id, char* buffer, int size, int subfolderTextId, const char* base);
