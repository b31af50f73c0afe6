// The instruments of the practice product that a practised part (or the
// solo staff) can be given: the drop-down list of them read from
// "txpsoloinst.txt" (one section per instrument id, its "Name" and the keys
// "Assess" and "IA" saying in which practice mode it may be used), the guess
// of the current part's instrument from its staves, and the filter that
// keeps only parts that can be practised: one staff, or a piano grand staff.
// UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "stv/wizards/config_files.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/util/stvlist.h"
#include "velmar/util/zalib/char_string.h"
#include "win32/wintypes.h"
#include "zalib/ini_store.h"
#include "resources/resource_ids.h"

constexpr const char* kPracticeInstrumentsFileName = "txpsoloinst.txt";
// The practice data folder beside the program.
constexpr int32_t kPracticeInstrumentsFolder = 13;
constexpr int kPracticeInstrumentsMissingMessage = IDS_PRACTICE_INSTRUMENTS_MISSING_MESSAGE;
constexpr int kPracticeInstrumentsFolderName = IDS_PRACTICE_INSTRUMENTS_FOLDER_NAME;
// The piano: what a grand staff is played as.
constexpr int16_t kGrandStaffInstrument = 58;
// An id lists that skip special ids leave out (with every section whose name
// is not a number).
constexpr int16_t kSpecialPracticeInstrument = 214;
constexpr const char* kAssessInstrumentKey = "Assess";
constexpr const char* kSoloInstrumentKey = "IA";
// The bracket kind of a piano brace.
constexpr int16_t kGrandStaffBracket = 3;

class TXPInstrumentPopup {
public:
    explicit TXPInstrumentPopup(const char* listKey);
    ~TXPInstrumentPopup();

    // False, after the missing-file message, when the file is not there.
    // Otherwise binds the dialog's combo box, lists the instruments of the
    // list key (never "void"; with SkipSpecial neither 214 nor names that
    // are not numbers) and selects the instrument, or the first item for a
    // negative id.
    bool Fill(HWND dialog, int item, int16_t instrumentId);
    // The item of the instrument, counted as Fill lists them; the first item
    // when none has it.
    void SelectInstrument(int16_t instrumentId);
    // The selected item's instrument: its name, and its id in `id`; -1 and
    // an empty name when nothing listed has that name.
    zaLib::CharString GetSelectedInstrument(int16_t& id);
    // The "Name" of the instrument's section; empty when it has none.
    zaLib::CharString GetInstrumentName(int16_t instrumentId);
    // The list key of the mode: "Assess" or "IA".
    void SetListKey(const char* listKey) { key = listKey; }
    HWND GetCombo() const { return combo; }

    zaLib::CharString key;
    bool SkipSpecial = false;

private:
    // The sections Fill lists, in file order.
    const std::vector<zaLib::CharString>& ListedSections();
    bool Listed(const zaLib::CharString& section) const;
    const zaLib::IniStore& Store();

    ConfigFile file;
    std::unique_ptr<zaLib::IniStore> store;
    HWND combo = nullptr;
    // The listed sections of the present store, worked out again only when
    // the store, the list key or SkipSpecial changes: every selection asks.
    std::vector<zaLib::CharString> listed;
    bool listedKnown = false;
    std::string listedKey;
    bool listedSkipSpecial = false;
};

// One entry of the table that recognises an instrument from a staff.
struct TXInstData {
    int16_t instrument = 0;
    int16_t program = 0;         // MIDI program; -1 matches any
    int16_t transposition = 0;   // the staff's transposition word without bit 14
    int16_t clef = 0;
    int16_t transpositionClef = 0;
    int32_t notationKind = 1;    // 1 standard, 2 percussion, 3 note shapes, 4 tablature
    zaLib::CharString name;      // lower case; the staff's full name must contain it
};
// The name's text is kept outside the entry, so moving its bytes is sound.
STV_LIST_RELOCATABLE(TXInstData);

// The programs are equal (or either is -1) and every other field but the
// id and name is equal.
bool TXInstDataMatches(const TXInstData& pattern, const TXInstData& entry);

// The recognition table: nothing fills it, so only the grand staff is
// recognised; the table is kept for entries that are added.
STVLIST<TXInstData>& TXInstDataList();

// Whether the instrument may be used in the mode: key "Assess" when
// assessing, else "IA", in the first section (not "void") whose name reads
// as the id. False without such a section or without the file.
bool IsInstrumentAllowed(int16_t instrumentId, bool assessMode);
// Closes the process-wide copy of the file that IsInstrumentAllowed reads;
// the next question reads the file again.
void ReleasePracticeInstrumentFile();

// The practice instrument of the current part: 58 for a grand staff, else
// the first entry of the recognition table that a staff matches, when it is
// allowed in the mode; -1 otherwise.
int16_t IdentifyInstrument(bool assessMode);
// The current part has exactly two staves, a treble and a bass staff, both
// untransposed, under a first group of kind 3 that covers exactly them.
bool IsGrandStaffScore();
// The current part has exactly one staff, or (when allowed) a grand staff.
bool IsPracticeEligible(bool allowGrandStaff);
// Keeps the parts that can be practised: each part without an instrument
// gets the identified one (stored); a part that cannot be practised leaves
// the list, and with grand staves allowed also loses its practice mark. The
// current part is kept.
void FilterPracticeParts(bool allowGrandStaff, std::vector<SCPartDefinition>& parts);
