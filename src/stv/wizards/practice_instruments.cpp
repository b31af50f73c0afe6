/*
 * Lists practice instruments in a combo box, guesses the instrument of the current part and drops
 * parts that cannot be practised. The popup reads its own store of the instrument file and caches
 * the sections that pass its filter, while the allowed-in-mode test reads a second, process-wide
 * store. Identification and the eligibility tests look at whichever part is current, so
 * FilterPracticeParts makes one part after another current and puts the former one back at the
 * end. The recognition table is shared by all callers.
 */
#include "stv/wizards/practice_instruments.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/staff_name_text.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/output_channel.h"
#include "velmar/records/play_specs.h"
#include "win32/winuser.h"

namespace {

constexpr const char* kVoidSection = "void";
constexpr const char* kNameKey = "Name";
// What GetValue answers for a key the section does not have: no real text
// holds it.
constexpr const char* kMissingKey = "\x01missing\x01";
// Counts the terminating zero, so a selected text of 255 characters still fits.
constexpr int kSelectedTextRoom = 256;
constexpr uint16_t kTranspositionBit14 = 0x4000;

bool IsVoid(const zaLib::CharString& section)
{
    // The case of the name does not matter: "Void" and "VOID" are left out too.
    return strcasecmp(section.GetText(), kVoidSection) == 0;
}

bool HasKey(const zaLib::IniStore& store, const zaLib::CharString& section, const char* key)
{
    // Asks for the key's presence and not its value, by seeing whether the fallback text comes
    // back.
    return std::strcmp(store.GetValue(section, key, kMissingKey).GetText(), kMissingKey) != 0;
}

// The section name read as a number as the list reads it: 0 for a name
// that is not one.
int32_t SectionNumber(const zaLib::CharString& section)
{
    // Reads the leading digits and ignores what follows, so "12abc" gives 12. Where that is too
    // lenient, IsNumericName is asked first.
    return int32_t(std::strtol(section.GetText(), nullptr, 10));
}

// The section name is a number and nothing else.
bool IsNumericName(const zaLib::CharString& section)
{
    const char* text = section.GetText();
    if (!*text)
        return false;
    char* end = nullptr;
    // A successful strtol leaves errno as it was, so it is cleared here to keep an older error
    // from being taken for an overflow. "58" passes the test below and "58a" does not, because the
    // end pointer stops at the letter.
    errno = 0;
    std::strtol(text, &end, 10);
    return errno == 0 && end && *end == 0;
}

std::vector<zaLib::CharString> SectionNames(const zaLib::IniStore& store)
{
    std::vector<zaLib::CharString> out;
    out.reserve(size_t(store.GetSectionCount()));
    for (int32_t i = 0; i < store.GetSectionCount(); ++i)
        out.push_back(store.GetSectionNameAt(i));
    return out;
}

// The copy of the file that the mode test reads, made on first use.
struct SharedInstrumentFile {
    std::unique_ptr<ConfigFile> file;
    std::unique_ptr<zaLib::IniStore> store;
};

SharedInstrumentFile& SharedFile()
{
    static SharedInstrumentFile shared;
    return shared;
}

const zaLib::IniStore* SharedStore()
{
    SharedInstrumentFile& shared = SharedFile();
    // The store is set last, after the file has been verified. A missing file therefore leaves it
    // null, and the next call tries again from the start.
    if (!shared.store) {
        shared.file = std::make_unique<ConfigFile>(kPracticeInstrumentsFileName, kPracticeInstrumentsFolder, false);
        if (!shared.file->VerifyConfigFile(false, kPracticeInstrumentsMissingMessage, kPracticeInstrumentsFolderName))
            return nullptr;
        shared.store = std::make_unique<zaLib::IniStore>(*shared.file);
    }
    return shared.store.get();
}

std::string Lower(const char* text)
{
    std::string out = text ? text : "";
    // The cast keeps characters above 127 from reaching tolower as negative numbers, for which its
    // behaviour is undefined.
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int32_t NotationKindOf(uint16_t flags)
{
    // The order decides when several flags are set: percussion goes before tablature, and
    // tablature before note shapes.
    if (flags & kStaffFlagPercussion)
        return 2;
    if (flags & kStaffFlagTablature)
        return 4;
    if (flags & kStaffFlagNoteShapes)
        return 3;
    return 1;
}

// The staves of the current part's notated slots, with their slots.
struct PartStaff {
    int16_t staff;
    int32_t slot;
};

std::vector<PartStaff> NotatedStaves(const IULIST& list)
{
    std::vector<PartStaff> staves;
    for (int32_t slot = 1; slot <= list.GetCount(); ++slot) {
        INSTUSED record;
        const int16_t staff = list.GetInstFromSlot(slot, kAnySlotKind, &record);
        if (staff == 0)
            break;
        // Slots of other kinds are passed over but still counted, so a staff's slot can be higher
        // than its place in this list. IsGrandStaffScore compares these slots with the ends of a
        // group.
        if (record.slotKind == kInstSlotStaff)
            staves.push_back({staff, slot});
    }
    return staves;
}

// The template a staff gives the recognition table.
TXInstData StaffPattern(int16_t staff)
{
    TXInstData pattern;
    StaffRecord record;
    record.Load(staff);
    SC_StaffPlaySpec play;
    // When either record cannot be loaded the program stays at its default 0, which is an ordinary
    // program number and not the wildcard -1.
    if (play.Load(staff)) {
        OUTPUTCHANNEL channel;
        if (LoadInstPlayRecord(&channel, int32_t(play.GetRouteId(kStaffSelectorLayer1)) + 1))
            pattern.program = int16_t(channel.patch.GetProgram());
    }
    // One word holds both values: 0x0300 gives clef 0 here and transposition clef 3 on the next
    // line.
    pattern.clef = int16_t(record.clefWord & 0xFF);
    pattern.transpositionClef = int16_t(record.clefWord >> 8);
    // Entries of the table are compared without bit 14, so 0x4002 has to become 0x0002 before the
    // match.
    pattern.transposition = int16_t(uint16_t(record.transposition) & uint16_t(~kTranspositionBit14));
    pattern.notationKind = NotationKindOf(record.flagsA);
    char name[256] = {};
    GetStaffNameAt(staff, 1, name, int32_t(sizeof name), true);
    pattern.name = Lower(name).c_str();
    return pattern;
}

}  // namespace

TXPInstrumentPopup::TXPInstrumentPopup(const char* listKey)
    : key(listKey), file(kPracticeInstrumentsFileName, kPracticeInstrumentsFolder, false)
{
}

TXPInstrumentPopup::~TXPInstrumentPopup() = default;

const zaLib::IniStore& TXPInstrumentPopup::Store()
{
    if (!store) {
        store = std::make_unique<zaLib::IniStore>(file);
        listedKnown = false;
    }
    return *store;
}

bool TXPInstrumentPopup::Listed(const zaLib::CharString& section) const
{
    // Uses the store directly, so Store() must have run before; ListedSections sees to that.
    if (IsVoid(section) || !HasKey(*store, section, key.GetText()))
        return false;
    if (SkipSpecial) {
        // Names that are not numbers count as 0, so one test leaves out both them and a section
        // named "0".
        const int32_t id = IsNumericName(section) ? SectionNumber(section) : 0;
        if (id == 0 || id == kSpecialPracticeInstrument)
            return false;
    }
    return true;
}

const std::vector<zaLib::CharString>& TXPInstrumentPopup::ListedSections()
{
    Store();
    // The cached list holds as long as the store, SkipSpecial and the key are unchanged. The key
    // and SkipSpecial are public and can change without notice, so their values at the time of
    // listing are compared here.
    if (listedKnown && listedSkipSpecial == SkipSpecial && listedKey == key.GetText())
        return listed;
    listed.clear();
    for (const zaLib::CharString& section : SectionNames(*store)) {
        if (Listed(section))
            listed.push_back(section);
    }
    listedKnown = true;
    listedSkipSpecial = SkipSpecial;
    listedKey = key.GetText();
    return listed;
}

bool TXPInstrumentPopup::Fill(HWND dialog, int item, int16_t instrumentId)
{
    if (!file.VerifyConfigFile(true, kPracticeInstrumentsMissingMessage, kPracticeInstrumentsFolderName))
        return false;
    // The file is read afresh each time: the user may have edited it.
    store = std::make_unique<zaLib::IniStore>(file);
    // A new store makes the cached sections stale; without this reset the combo box would show the
    // former contents of the file.
    listedKnown = false;
    combo = ::GetDlgItem(dialog, item);
    ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (const zaLib::CharString& section : ListedSections()) {
        const zaLib::CharString name = store->GetValue(section, kNameKey, "");
        ::SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(name.GetText()));
    }
    if (instrumentId < 0)
        ::SendMessageA(combo, CB_SETCURSEL, 0, 0);
    else
        SelectInstrument(instrumentId);
    return true;
}

void TXPInstrumentPopup::SelectInstrument(int16_t instrumentId)
{
    // Stays 0 when no section has the id, which selects the first item.
    int selected = 0;
    const std::vector<zaLib::CharString>& sections = ListedSections();
    for (size_t i = 0; i < sections.size(); ++i) {
        // The index found here is used as the item index, which holds because Fill adds the items
        // from this same list in the same order.
        if (SectionNumber(sections[i]) == instrumentId) {
            selected = int(i);
            break;
        }
    }
    if (combo)
        ::SendMessageA(combo, CB_SETCURSEL, WPARAM(selected), 0);
}

zaLib::CharString TXPInstrumentPopup::GetSelectedInstrument(int16_t& id)
{
    id = -1;
    if (!combo)
        return "";
    const LRESULT at = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (at < 0)
        return "";
    char text[kSelectedTextRoom] = {};
    const LRESULT length = ::SendMessageA(combo, CB_GETLBTEXTLEN, WPARAM(at), 0);
    // The message copies the text with its terminating zero, so a length equal to the buffer size
    // is already too long.
    if (length < 0 || length >= LRESULT(sizeof text))
        return "";
    ::SendMessageA(combo, CB_GETLBTEXT, WPARAM(at), LPARAM(text));
    Store();
    // The combo box holds just names, so the id is found by going back from the name to a section.
    // When two sections share a name, the first in file order gives the id.
    for (const zaLib::CharString& section : SectionNames(*store)) {
        if (IsVoid(section) || !HasKey(*store, section, key.GetText()))
            continue;
        const zaLib::CharString name = store->GetValue(section, kNameKey, "");
        if (std::strcmp(name.GetText(), text) == 0) {
            id = int16_t(SectionNumber(section));
            return name;
        }
    }
    return "";
}

zaLib::CharString TXPInstrumentPopup::GetInstrumentName(int16_t instrumentId)
{
    // Asked before the store is opened: a missing file gives an empty name and no message.
    if (!file.IsFile())
        return "";
    const std::string section = std::to_string(instrumentId);
    return Store().GetValue(section.c_str(), kNameKey, "");
}

bool TXInstDataMatches(const TXInstData& pattern, const TXInstData& entry)
{
    // The wildcard works from both sides: 40 against 40, 40 against -1 and -1 against 40 all
    // match, 40 against 41 does not.
    const bool program = pattern.program == entry.program || pattern.program == -1 || entry.program == -1;
    return program && pattern.transposition == entry.transposition && pattern.clef == entry.clef &&
           pattern.transpositionClef == entry.transpositionClef && pattern.notationKind == entry.notationKind;
}

STVLIST<TXInstData>& TXInstDataList()
{
    static STVLIST<TXInstData> list;
    return list;
}

bool IsInstrumentAllowed(int16_t instrumentId, bool assessMode)
{
    const zaLib::IniStore* store = SharedStore();
    if (!store)
        return false;
    for (const zaLib::CharString& section : SectionNames(*store)) {
        if (IsVoid(section) || SectionNumber(section) != instrumentId)
            continue;
        // The first section with the id settles the answer, even if a later one with the same id
        // has the key.
        return HasKey(*store, section, assessMode ? kAssessInstrumentKey : kSoloInstrumentKey);
    }
    return false;
}

void ReleasePracticeInstrumentFile()
{
    // SharedStore looks at the store alone to decide whether to read the file again, so clearing
    // it is what forces a fresh read.
    SharedFile().store.reset();
    SharedFile().file.reset();
}

bool IsGrandStaffScore()
{
    const IULIST list(kScoreIUList);
    const std::vector<PartStaff> staves = NotatedStaves(list);
    if (staves.size() != 2)
        return false;
    StaffRecord upper, lower;
    upper.Load(staves[0].staff);
    lower.Load(staves[1].staff);
    // Clef 0 is the treble clef and, below, clef 3 the bass clef. The low bytes are compared, so
    // the other bits of the two words do not matter.
    if ((upper.clefWord & 0xFF) != 0 || (uint16_t(upper.transposition) & 0xFF) != 0)
        return false;
    if ((lower.clefWord & 0xFF) != 3 || (uint16_t(lower.transposition) & 0xFF) != 0)
        return false;
    // Starting from 0 asks for the first group; later groups are not looked at.
    int16_t group = 0;
    if (!NextGroupId(&group))
        return false;
    GroupSpec spec;
    if (!spec.Load(group, kScoreIUList))
        return false;
    // The group's ends are turned into slots for the comparison. With the staves in slots 1 and 2,
    // a group over slots 1 to 2 passes and one over 1 to 3 fails.
    const int16_t first = list.GetSlotFromInst(spec.startInst);
    const int16_t last = list.GetSlotFromInst(spec.endInst);
    return first == staves[0].slot && last == staves[1].slot && spec.bracID == kGrandStaffBracket;
}

bool IsPracticeEligible(bool allowGrandStaff)
{
    const size_t staves = NotatedStaves(IULIST(kScoreIUList)).size();
    // The costlier grand staff test runs just for two staves.
    return staves == 1 || (allowGrandStaff && staves == 2 && IsGrandStaffScore());
}

int16_t IdentifyInstrument(bool assessMode)
{
    if (IsGrandStaffScore())
        return kGrandStaffInstrument;
    const STVLIST<TXInstData>& table = TXInstDataList();
    for (const PartStaff& staff : NotatedStaves(IULIST(kScoreIUList))) {
        const TXInstData pattern = StaffPattern(staff.staff);
        for (const TXInstData& entry : table) {
            // The entry's name may be any part of the staff name: "flute" fits "alto flute 2". The
            // pattern was put in lower case, so an entry with capitals would never be found.
            if (std::strstr(pattern.name.GetText(), entry.name.GetText()) == nullptr ||
                !TXInstDataMatches(pattern, entry))
                continue;
            // The first entry that fits decides, allowed or not.
            if (IsInstrumentAllowed(entry.instrument, assessMode))
                return entry.instrument;
            // Ends the search for this staff; the next staff starts again at the top of the table.
            break;
        }
    }
    return -1;
}

void FilterPracticeParts(bool allowGrandStaff, std::vector<SCPartDefinition>& parts)
{
    const int16_t kept = int16_t(CurrentPartID);
    // The index moves on only past a part that stays. Erasing shifts the next part into the same
    // index, so an increment there would skip it.
    for (size_t i = 0; i < parts.size();) {
        SCPartDefinition& part = parts[i];
        // Identification and the eligibility test below both read the current part, so it has to
        // be switched first.
        SetCurrentPartID(part.partID, false);
        if (part.practiceInstrument == -1) {
            // The argument also picks the mode: with grand staves allowed the key "Assess" is
            // asked for, otherwise "IA".
            const int16_t identified = IdentifyInstrument(allowGrandStaff);
            if (identified != -1) {
                part.practiceInstrument = identified;
                // The record is loaded afresh and one field is changed, so other differences in
                // the caller's copy are not written back.
                SCPartDefinition stored;
                if (stored.LoadPartDefinition(part.partID)) {
                    stored.practiceInstrument = identified;
                    stored.Save();
                }
            }
        }
        if (IsPracticeEligible(allowGrandStaff)) {
            ++i;
            continue;
        }
        if (allowGrandStaff && (part.flags & kPartInPracticeFile)) {
            SCPartDefinition stored;
            if (stored.LoadPartDefinition(part.partID)) {
                stored.flags = uint16_t(stored.flags & ~kPartInPracticeFile);
                stored.Save();
            }
        }
        parts.erase(parts.begin() + std::ptrdiff_t(i));
    }
    // Put back after the loop, which has left the last part it looked at as the current one.
    SetCurrentPartID(kept, false);
}
