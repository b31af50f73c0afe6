// The files behind the choice of a score's instruments: the instrument
// catalogue ("GRP:" groups naming instruments, "INS:" instruments with their
// shown names and staff types, "CMDS" with the caret-command switch), the
// order file (the first "ORD:" section lists instrument ids from the top of
// the score down; with a named "VSTINFO" section the file is an instrument
// set tied to a virtual-instrument library) and the ensemble store ("GRP:"
// sections read for their "ExWizDisp" flag). All are configuration files of
// the common INI form; store lookups ignore case, the "GRP:", "INS:" and
// "ORD:" prefix tests and the key tests inside a group do not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "velmar/util/stvlist.h"
#include "velmar/util/zalib/char_string.h"
#include "zalib/ini_store.h"

// The files the program ships in its configuration folder for these roles.
constexpr const char* kInstrumentCatalogueFileName = "instruments.txt";
constexpr const char* kScoreOrderFileName = "scoreorder.txt";
constexpr const char* kEnsembleFileName = "ensembles.txt";

// One picked instrument, or a divider line between instruments.
class TGroupPart {
public:
    TGroupPart() = default;
    TGroupPart(const TGroupPart& other) = default;
    TGroupPart(TGroupPart&& other) noexcept = default;
    TGroupPart& operator=(const TGroupPart& other) = default;
    TGroupPart& operator=(TGroupPart&& other) noexcept = default;
    virtual ~TGroupPart() = default;

    // The group section it was picked from, without "GRP:".
    zaLib::CharString groupName;
    // The key in the group section: the "INS:" section's suffix.
    zaLib::CharString instrumentId;
    // The id looked up in the score order.
    zaLib::CharString orderKey;
    // Full path of the catalogue file it came from.
    zaLib::CharString sourceFile;
    uint8_t divider = 0;
};
// Moved as raw bytes by STVLIST: its strings point at heap text only, and a
// virtual table pointer moves with the object.
STV_LIST_RELOCATABLE(TGroupPart);

// Whether the section name starts with the prefix, case counting.
bool HasSectionPrefix(const zaLib::CharString& sectionName, const char* prefix);

// The text the catalogue shows for the instrument: "DisplayName" of section
// "INS:" + id, or its "Name" when that is empty. Answers the catalogue's
// "AllowAllChars" flag ("CMDS"): true shows the text as it is, false without
// its caret commands.
bool GetInstrumentDisplayName(const zaLib::IniStore& catalogue, const zaLib::CharString& instrumentId,
                              zaLib::CharString& out);
// A name as the catalogue shows it: verbatim, or with caret commands removed.
zaLib::CharString ShownCatalogueText(const zaLib::CharString& text, bool allowAllChars);

// The instrument ids of the section at `sectionIndex` (among all sections):
// its keys other than "Name", "Abbr", "GroupBars" and "ExWizDisp", in order.
STVLIST<zaLib::CharString> GetGroupInstruments(const zaLib::IniStore& catalogue, int32_t sectionIndex);

// The shown names of the groups, one per "GRP:" section in file order (an
// empty name too, so that position n is the n-th group section).
STVLIST<zaLib::CharString> GetGroupListNames(const zaLib::IniStore& catalogue);
// The index among all sections of the group at list position n; -1 when
// there are fewer groups.
int32_t FindGroupSection(const zaLib::IniStore& catalogue, int32_t position);
// The shown names of the group's instruments, one per instrument id.
STVLIST<zaLib::CharString> GetGroupInstrumentNames(const zaLib::IniStore& catalogue, int32_t sectionIndex);
// The part of list position n of the group: the group's name, the n-th id as
// instrument id and order key, the catalogue's path; an empty part past the
// group's instruments (or for no group).
TGroupPart BuildGroupPart(const zaLib::IniStore& catalogue, int32_t sectionIndex, int32_t position);

// 2 for "grand", 3 for "organ", 1 for anything else (case counting).
int32_t GetNumStaves(const char* staffType);
// The staves of a part by "StaffType" of its "INS:" + order key section of
// the order file; 0 for a divider.
int32_t GetPartStaffCount(const zaLib::IniStore& orderFile, const TGroupPart& part);

// A four-character text's bytes from the most significant down; -1 for any
// other length.
int32_t MakeFourCharCode(const char* text);

// The entries of the first "ORD:" section of the order file (none: empty).
std::vector<zaLib::IniEntry> GetScoreOrder(const zaLib::IniStore& orderFile);
// The index of the first order entry whose key equals the part's order key
// (case counting); the number of entries when none does.
int32_t GetScoreOrderIndex(const TGroupPart& part, const std::vector<zaLib::IniEntry>& order);
// The places of a score order's ids, made once for many lookups: placing
// parts one after another asks for the place of every item of the list.
class ScoreOrderPlaces {
public:
    explicit ScoreOrderPlaces(const std::vector<zaLib::IniEntry>& order);
    // GetScoreOrderIndex's answer for a part of this order key.
    int32_t PlaceOf(const zaLib::CharString& orderKey) const;
    // The number of entries: the place of an id the order does not know.
    int32_t Count() const { return count; }

private:
    // An open-addressed table, at most half full, of each id's first place;
    // the ids' bytes are kept one after another in `ids`.
    struct Slot {
        size_t hash = 0;
        size_t offset = 0;
        size_t length = 0;
        int32_t place = -1;
    };
    // The index of the id's slot, or of the empty one where it would go.
    size_t SlotFor(std::string_view id, size_t hash) const;

    std::string ids;
    std::vector<Slot> slots;
    int32_t count = 0;
};
// Where a new part goes in a score list of `count` items in score order:
// before the first instrument (dividers skipped) that stands later in the
// order than the part; -1 (the end) when none does. `itemAt` shows the
// list's items where they are; a null item counts as an empty part.
int32_t FindScoreOrderPosition(const ScoreOrderPlaces& order, int32_t count,
                               const std::function<const TGroupPart*(int32_t)>& itemAt, const TGroupPart& part);

// What an order file's "VSTINFO" section says. `listed` only with a name.
struct InstrumentSetInfo {
    bool listed = false;
    zaLib::CharString name;
    int32_t pluginCode = -1;
    int32_t libraryNumber = 0;
};
InstrumentSetInfo ReadInstrumentSet(const zaLib::IniStore& orderFile);

// The library number of the instrument set that goes first in the list when
// it is played by the host's first known plug-in.
constexpr int32_t kLeadingInstrumentSetLibrary = 102;

// The ensemble combo's text for the ensemble: "Name" of the first section
// "GRP:" + ensemble whose "ExWizDisp" is false. False when there is none.
bool FindEnsembleComboText(const zaLib::IniStore& ensembles, const zaLib::CharString& ensembleName,
                           zaLib::CharString& out);
