/*
 * Turns a 16-bit key word into the tables a key needs, then uses them to convert between scale
 * steps and MIDI keys. SetKey takes a kept copy if there is one; otherwise it loads the format's
 * attributes and builds. The built-in formats with up to seven accidentals point at static tables,
 * while other keys get arrays of their own. tablesShared records which case applies, and freeing
 * and copying depend on it. The conversions search the chromatic table, one word per semitone, and
 * correct the octave by the marks BuildKey left there.
 */
#include "velmar/records/key_spec.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "velmar/db/current_state.h"

namespace {

constexpr int16_t kStandardMaxCount = 7;
// Rows 1 to 7 hold the accidentals; row 0 is the wrap row.
constexpr int16_t kStandardRowCount = 8;

int16_t Clamp16(int32_t value, int16_t low, int16_t high)
{
    return int16_t(std::clamp<int32_t>(value, low, high));
}

// Rounds toward minus infinity, so that the remainder a - q * b is never negative for a positive
// b. FloorDiv(-1, 7) is -1, which leaves step 6 of the octave below; plain division would give 0
// and a step of -1.
int32_t FloorDiv(int32_t a, int32_t b)
{
    int32_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

bool IsStep(uint32_t word)
{
    return (word & kKeyStepFlag) != 0;
}

// Fills the working rows and the chromatic table of a key of a format: the
// general build, which also makes the static standard tables.
struct KeyBuild {
    int16_t chromaticSteps = kDefaultKeySemitones;
    int16_t diatonicSteps = kDefaultKeyScaleSteps;
    int16_t accidentalCount = 0;
    // May hold more rows than there are semitones; BuildGeneral keeps the first chromaticSteps of
    // them.
    std::vector<KeySigAccidental> rows;
    // One word per semitone: a step word (flag, step number and perhaps an octave mark), a marker
    // on a slot that a step has left, or 0.
    std::vector<uint32_t> chromatic;
};

// Starts from the natural map of the format and, for a linear key, moves the step of each
// accidental row by its amount. A nonlinear key takes the map as it is and has its rows only
// listed.
void BuildKey(uint16_t format, int16_t count, bool linear, const KeyFormatAttrs& attrs, KeyBuild& out)
{
    int16_t semitones = kDefaultKeySemitones;
    int16_t steps = kDefaultKeyScaleSteps;
    GetKeyFormatStepsForFormat(format, &semitones, &steps);
    // The lower bound of 1 keeps the later divisions and modulos by these values defined, whatever
    // the record holds.
    out.chromaticSteps = Clamp16(semitones, 1, kMaxKeyFormatSemitones);
    out.diatonicSteps = Clamp16(steps, 1, kMaxKeyFormatScaleSteps);
    const int16_t cs = out.chromaticSteps;
    const int16_t ds = out.diatonicSteps;

    std::vector<uint32_t> natural(size_t(cs), 0u);
    LoadKeyMapForFormat(format, cs, natural.data());

    // The loaders clear a word two rows past the last filled one, so ds steps need indexes up to
    // ds + 2. BuildGeneral copies cs rows, hence the larger of the two: 12 semitones and 7 steps
    // give max(12, 10) = 12.
    const int16_t rowCount = std::max<int16_t>(cs, int16_t(ds + 3));
    out.rows.assign(size_t(rowCount), KeySigAccidental{});
    const int16_t direction = count < 0 ? -1 : 1;
    LoadAccidentalOrderForFormat(format, ds, direction, out.rows.data(), rowCount);
    LoadAccidentalAmountsForFormat(format, linear, ds, count, out.rows.data(), rowCount);
    LoadClefOctavesForFormat(format, ds, direction, (attrs.formatFlags & kKeyFormatHasClefOctaves) != 0,
                             out.rows.data(), rowCount);

    const int16_t magnitude = int16_t(count < 0 ? -count : count);
    // Past one whole round every step has an accidental, and further ones raise the amounts
    // instead. Eight sharps on 7 steps give a count of 7, with the amount of row 1 applied twice.
    if (magnitude > ds) {
        out.accidentalCount = ds;
    } else if (!linear) {
        // The count of a nonlinear key word is 0, so its accidentals are counted from the rows, up
        // to the first amount of 0.
        int16_t n = 0;
        while (n < ds && n + 1 < rowCount && out.rows[size_t(n + 1)].alteration != 0)
            ++n;
        out.accidentalCount = n;
    } else {
        out.accidentalCount = magnitude;
    }

    if (!linear) {
        out.chromatic = natural;
        return;
    }
    const int16_t unit = attrs.alterationUnit != 0 ? attrs.alterationUnit : kDefaultKeyAlterationUnit;
    std::vector<uint32_t> table(size_t(cs), 0u);
    for (int16_t j = 1; j <= out.accidentalCount && j < rowCount; ++j) {
        const KeySigAccidental& row = out.rows[size_t(j)];
        const uint32_t wanted = kKeyStepFlag | (uint32_t(uint16_t(row.step)) & kKeyStepMask);
        int32_t h = -1;
        // Compares just the step flag and number, so other bits in a map word do not prevent a
        // match.
        for (int32_t i = 0; i < cs; ++i)
            if (IsStep(natural[size_t(i)]) && (natural[size_t(i)] & (kKeyStepFlag | kKeyStepMask)) == wanted) {
                h = i;
                break;
            }
        // The step is missing from the map or an earlier row has already moved it; the row then
        // changes nothing in the chromatic table.
        if (h < 0)
            continue;
        // Taken out of the naturals so that the last loop does not put the step back in its old
        // slot.
        natural[size_t(h)] = 0;
        // The division drops a fraction of a semitone toward zero: with a unit of 2, amounts of 3
        // and -3 move the step by 1 and -1.
        int32_t index = h + row.alteration / unit;
        uint32_t marks = 0;
        // A step pushed over the edge of the octave wraps round and is marked. In 12 semitones, a
        // step at 11 with an amount of 1 goes to index 12, which becomes 0 with kKeyStepOctaveUp.
        while (index < 0) {
            index += cs;
            marks |= kKeyStepOctaveDown;
        }
        while (index >= cs) {
            index -= cs;
            marks |= kKeyStepOctaveUp;
        }
        // Written without a test, so that a moved step replaces the marker an earlier row may have
        // left in this slot.
        table[size_t(index)] = wanted | marks;
        // kKeySpelledFromAbove sends MidiKeyToDisplacement upward to find the raised step. A slot
        // that an earlier accidental has moved into keeps that step.
        if (!IsStep(table[size_t(h)]))
            table[size_t(h)] = row.alteration < 0 ? kKeyLoweredNatural : kKeySpelledFromAbove;
    }
    // Steps without an accidental stay in place. This has to come last: a natural may replace a
    // marker but not a step that was moved into its slot.
    for (int32_t i = 0; i < cs; ++i)
        if (IsStep(natural[size_t(i)]) && !IsStep(table[size_t(i)]))
            table[size_t(i)] = natural[size_t(i)];
    out.chromatic = std::move(table);
}

// The static tables of the standard keys: fifteen chromatic tables for the
// counts -7 to 7 and the sharp and flat accidental tables.
struct StandardTables {
    uint32_t chromatic[2 * kStandardMaxCount + 1][kDefaultKeySemitones] = {};
    KeySigAccidental sharps[kStandardRowCount] = {};
    KeySigAccidental flats[kStandardRowCount] = {};
};

// Built once, on the first call, and alive until the program ends, so KeySpec objects can point
// into the tables without owning them.
const StandardTables& GetStandardTables()
{
    static const StandardTables tables = [] {
        StandardTables t;
        KeyFormatAttrs attrs;
        attrs.alterationUnit = kDefaultKeyAlterationUnit;
        attrs.baseMidiKey = kDefaultKeyBaseMidiKey;
        for (int16_t n = -kStandardMaxCount; n <= kStandardMaxCount; ++n) {
            // Format 0 reads no record: these are the built-in values.
            KeyBuild build;
            const int16_t cs = kDefaultKeySemitones;
            BuildKey(kMajorKeyFormat, n, true, attrs, build);
            std::copy(build.chromatic.begin(), build.chromatic.begin() + cs, t.chromatic[n + kStandardMaxCount]);
            // The outermost counts have all seven rows filled, so one table per direction serves
            // every smaller count too. Readers must stop at accidentalCount, as the rows beyond it
            // belong to keys with more accidentals.
            if (n == kStandardMaxCount || n == -kStandardMaxCount) {
                KeySigAccidental* target = n > 0 ? t.sharps : t.flats;
                for (int16_t i = 1; i < kStandardRowCount; ++i)
                    target[i] = build.rows[size_t(i)];
                // The wrap row: the last accidental's step and amount, no octaves.
                target[0] = KeySigAccidental{};
                target[0].step = target[kStandardMaxCount].step;
                target[0].alteration = int16_t(n > 0 ? 1 : -1);
            }
        }
        return t;
    }();
    return tables;
}

// The keys SetKey built while a KeyBuildsKept scope lives. A run that
// meets many codes keeps the latest few: the search stays short.
constexpr size_t kMostKeptKeys = 16;

struct KeptKey {
    int16_t document = 0;
    uint16_t part = 0;
    KeySpec key;
};

// Number of live KeyBuildsKept scopes; at 0 nothing is looked up or kept.
int g_keptKeyScopes = 0;

std::vector<KeptKey>& KeptKeys()
{
    static std::vector<KeptKey> kept;
    return kept;
}

// The result points into the vector, so it must be copied before the next KeepKey or Forget. The
// document and part are compared because the same key word can name a different format there.
const KeySpec* FindKeptKey(uint16_t code)
{
    if (g_keptKeyScopes == 0)
        return nullptr;
    for (const KeptKey& kept : KeptKeys())
        if (uint16_t(kept.key.keyCode) == code && kept.document == CurrentDocumentNumber &&
            kept.part == CurrentPartID)
            return &kept.key;
    return nullptr;
}

void KeepKey(const KeySpec& key)
{
    if (g_keptKeyScopes == 0)
        return;
    // Drops the key that was built first, not the one used least recently: a hit does not change
    // the order. The seventeenth key pushes out the first.
    std::vector<KeptKey>& kept = KeptKeys();
    if (kept.size() >= kMostKeptKeys)
        kept.erase(kept.begin());
    kept.push_back(KeptKey{CurrentDocumentNumber, CurrentPartID, key});
}

}  // namespace

KeyBuildsKept::KeyBuildsKept()
{
    // Scopes may nest; the outermost one starts and ends with an empty list.
    if (g_keptKeyScopes++ == 0)
        KeptKeys().clear();
}

KeyBuildsKept::~KeyBuildsKept()
{
    if (--g_keptKeyScopes == 0)
        KeptKeys().clear();
}

// Needed when format records change inside a scope, because a kept key is matched by key word,
// document and part, not by the records it was built from.
void KeyBuildsKept::Forget()
{
    KeptKeys().clear();
}

KeySpec::KeySpec(uint16_t code)
{
    // Null tables and tablesShared = 1 must be in place first, since SetKey begins by freeing what
    // the object holds.
    Clear();
    SetKey(code, true);
}

KeySpec::KeySpec(int16_t staff, int16_t measure) : KeySpec(staff, measure, nullptr) {}

KeySpec::KeySpec(int16_t staff, int16_t measure, const StaffSpec* staffSpec)
{
    Clear();
    LoadForStaffMeas(staff, measure, false, nullptr, nullptr, staffSpec, nullptr);
}

KeySpec::KeySpec(const KeySpec& other)
{
    Clear();
    Assign(other);
}

KeySpec& KeySpec::operator=(const KeySpec& other)
{
    CopyFrom(other);
    return *this;
}

KeySpec::~KeySpec()
{
    FreeTables();
}

void KeySpec::Clear()
{
    keyCode = 0;
    chromaticTable = nullptr;
    diatonicSteps = 0;
    chromaticSteps = 0;
    tonicStep = 0;
    keyAttrs = KeyFormatAttrs{};
    accidentalTable = nullptr;
    accidentalCount = 0;
    tablesShared = 1;  // nothing to free yet
    accidentalRowCount = 0;
}

// Leaves the object with null tables that count as shared, so a second call deletes nothing. The
// key word and the counts stay as they were.
void KeySpec::FreeTables()
{
    if (!tablesShared) {
        delete[] chromaticTable;
        delete[] accidentalTable;
    }
    chromaticTable = nullptr;
    accidentalTable = nullptr;
    accidentalRowCount = 0;
    tablesShared = 1;
}

// Overwrites the table pointers without freeing them, so the caller runs Clear or FreeTables
// first. Shared tables are copied as pointers, owned ones as new arrays, so that no two objects
// delete the same memory.
void KeySpec::Assign(const KeySpec& other)
{
    keyCode = other.keyCode;
    diatonicSteps = other.diatonicSteps;
    chromaticSteps = other.chromaticSteps;
    tonicStep = other.tonicStep;
    keyAttrs = other.keyAttrs;
    accidentalCount = other.accidentalCount;
    tablesShared = other.tablesShared;
    accidentalRowCount = other.accidentalRowCount;
    if (other.tablesShared) {
        chromaticTable = other.chromaticTable;
        accidentalTable = other.accidentalTable;
        return;
    }
    chromaticTable = nullptr;
    accidentalTable = nullptr;
    if (other.chromaticTable && other.chromaticSteps > 0) {
        chromaticTable = new uint32_t[size_t(other.chromaticSteps)];
        std::memcpy(chromaticTable, other.chromaticTable, sizeof(uint32_t) * size_t(other.chromaticSteps));
    }
    if (other.accidentalTable && other.accidentalRowCount > 0) {
        accidentalTable = new KeySigAccidental[size_t(other.accidentalRowCount)];
        std::memcpy(accidentalTable, other.accidentalTable,
                    sizeof(KeySigAccidental) * size_t(other.accidentalRowCount));
    }
}

void KeySpec::CopyFrom(const KeySpec& other)
{
    // Freeing first would destroy the source when an object is assigned to itself.
    if (this == &other)
        return;
    FreeTables();
    Assign(other);
}

bool KeySpec::operator==(const KeySpec& other) const
{
    if (keyCode != other.keyCode || diatonicSteps != other.diatonicSteps ||
        chromaticSteps != other.chromaticSteps || tonicStep != other.tonicStep ||
        accidentalCount != other.accidentalCount || tablesShared != other.tablesShared ||
        KeyAttributesDiffer(keyAttrs, other.keyAttrs))
        return false;
    for (int32_t i = 0; i < chromaticSteps; ++i) {
        const uint32_t a = chromaticTable ? chromaticTable[i] : 0u;
        const uint32_t b = other.chromaticTable ? other.chromaticTable[i] : 0u;
        if (a != b)
            return false;
        // Both sides return null past their stored rows: a standard key has 8 rows for 12
        // semitones, so indexes 8 to 11 match as null.
        const KeySigAccidental* ra = GetAccidentalRow(i);
        const KeySigAccidental* rb = other.GetAccidentalRow(i);
        if ((ra == nullptr) != (rb == nullptr))
            return false;
        // A byte comparison is enough, as the row is twenty 16-bit words without padding.
        if (ra && std::memcmp(ra, rb, sizeof(KeySigAccidental)) != 0)
            return false;
    }
    return true;
}

// The format id of a linear key, or -1 for a nonlinear one.
int16_t KeySpec::GetMode() const
{
    const uint16_t code = uint16_t(keyCode);
    return IsLinearKeyWord(code) ? int16_t(KeyWordHighByte(code)) : int16_t(-1);
}

bool KeySpec::IsStandardKey() const
{
    const int16_t mode = GetMode();
    return mode == kMajorKeyFormat || mode == kMinorKeyFormat;
}

uint16_t KeySpec::SetKey(uint16_t code, bool force)
{
    const uint16_t previous = uint16_t(keyCode);
    // A cleared object holds key word 0 without tables; testing chromaticTable makes it build even
    // when 0 is asked for. `force` bypasses this return, but not the kept keys below.
    if (code == previous && !force && chromaticTable)
        return previous;
    FreeTables();
    if (const KeySpec* kept = FindKeptKey(code)) {
        Assign(*kept);
        return previous;
    }
    // Set before IsStandardKey, which reads it, and before KeepKey, which stores it for the
    // lookup.
    keyCode = int16_t(code);
    int16_t count = 0;
    const uint16_t format = SplitKeyWord(code, &count);
    LoadKeyAttributesForFormat(format, &keyAttrs);
    if (IsStandardKey() && count >= -kStandardMaxCount && count <= kStandardMaxCount)
        BuildStandard(format, count);
    else
        BuildGeneral(format, count, IsLinearKeyWord(code));
    KeepKey(*this);
    return previous;
}

// Returns the key word now in force, whereas SetKey returns the previous one. An unchanged word
// keeps its tables, so a change to the format's records is not picked up here.
uint16_t KeySpec::LoadForStaffMeas(int16_t staff, int16_t measure, bool applyTransposition,
                                   int16_t* displacementShift, const MSPEC* mspec, const StaffSpec* staffSpec,
                                   int16_t* chromaticFlag)
{
    const uint16_t code = uint16_t(
        GetKeyAtStaffMeas(staff, measure, applyTransposition, displacementShift, mspec, staffSpec, chromaticFlag));
    SetKey(code, false);
    return code;
}

void KeySpec::BuildStandard(uint16_t format, int16_t count)
{
    const StandardTables& tables = GetStandardTables();
    tablesShared = 1;
    chromaticSteps = kDefaultKeySemitones;
    diatonicSteps = kDefaultKeyScaleSteps;
    // Major and minor keys with the same count share both tables; the tonic is what differs
    // between them.
    tonicStep = uint16_t(GetDefaultToneCenter(format, kDefaultKeyScaleSteps, count));
    chromaticTable = const_cast<uint32_t*>(tables.chromatic[count + kStandardMaxCount]);
    accidentalTable = const_cast<KeySigAccidental*>(count >= 0 ? tables.sharps : tables.flats);
    accidentalRowCount = kStandardRowCount;
    accidentalCount = int16_t(count < 0 ? -count : count);
}

// Expects keyAttrs to be loaded and the old tables to be freed, because it replaces the pointers.
void KeySpec::BuildGeneral(uint16_t format, int16_t count, bool linear)
{
    KeyBuild build;
    BuildKey(format, count, linear, keyAttrs, build);
    tablesShared = 0;
    chromaticSteps = build.chromaticSteps;
    diatonicSteps = build.diatonicSteps;
    tonicStep = uint16_t(GetToneCenter(format, diatonicSteps, count));
    chromaticTable = new uint32_t[size_t(chromaticSteps)];
    std::copy(build.chromatic.begin(), build.chromatic.begin() + chromaticSteps, chromaticTable);
    // With more scale steps than semitones, the last accidental rows are cut off, and
    // accidentalCount can then reach past the stored rows.
    accidentalRowCount = chromaticSteps;
    accidentalTable = new KeySigAccidental[size_t(chromaticSteps)];
    std::copy(build.rows.begin(), build.rows.begin() + chromaticSteps, accidentalTable);
    accidentalCount = build.accidentalCount;
}

const KeySigAccidental* KeySpec::GetAccidentalRow(int32_t index) const
{
    if (!accidentalTable || index < 0 || index >= accidentalRowCount)
        return nullptr;
    return &accidentalTable[index];
}

// The amount the key signature gives to a scale step, or 0 if it has no accidental. It starts at
// row 1, as row 0 only repeats the last accidental, and stops where the stored rows end.
int16_t KeySpec::FindTableEntryValue(int16_t step) const
{
    for (int32_t i = 1; i <= accidentalCount; ++i) {
        const KeySigAccidental* row = GetAccidentalRow(i);
        if (!row)
            break;
        if (row->step == step)
            return row->alteration;
    }
    return 0;
}

int16_t KeySpec::DisplacementToMidiKey(int32_t stepFromC) const
{
    if (!chromaticTable || diatonicSteps <= 0)
        return int16_t(keyAttrs.baseMidiKey);
    int32_t octave = FloorDiv(stepFromC, diatonicSteps);
    const int32_t step = stepFromC - octave * diatonicSteps;
    for (int32_t i = 0; i < chromaticSteps; ++i) {
        const uint32_t word = chromaticTable[i];
        if (IsStep(word) && int32_t(word & kKeyStepMask) == step) {
            // Undoes the wrap in BuildKey. Step 6 raised to index 0 with the up mark gives 0 + 1 *
            // 12 + 60 = 72 for base 60, not 60.
            if (word & kKeyStepOctaveUp)
                ++octave;
            else if (word & kKeyStepOctaveDown)
                --octave;
            return int16_t(i + octave * chromaticSteps + keyAttrs.baseMidiKey);
        }
    }
    // A malformed format without the step: its octave's base.
    return int16_t(octave * chromaticSteps + keyAttrs.baseMidiKey);
}

// The displacement counts from the tonic, so tonicStep and stepOffset are added before the lookup.
// The alteration is in the format's amount units and is divided down to semitones.
int16_t KeySpec::StepToMidiKey(int16_t displacement, int16_t alteration) const
{
    int32_t key = DisplacementToMidiKey(int32_t(displacement) + tonicStep + keyAttrs.stepOffset);
    const int16_t unit = keyAttrs.alterationUnit != 0 ? keyAttrs.alterationUnit : kDefaultKeyAlterationUnit;
    if (alteration != 0)
        key += alteration / unit;
    return int16_t(key);
}

int16_t KeySpec::MidiKeyToDisplacement(int16_t midiKey, int16_t* alteration) const
{
    if (alteration)
        *alteration = 0;
    // Steps count from the tonic as StepToMidiKey counts them, stepOffset
    // included, so that the two conversions undo each other.
    const int32_t fromC = int32_t(tonicStep) + keyAttrs.stepOffset;
    if (!chromaticTable || chromaticSteps <= 0 || diatonicSteps <= 0)
        return int16_t(-fromC);
    const int32_t b = int32_t(midiKey) - keyAttrs.baseMidiKey;
    // Floor division keeps pc a valid table index for keys below the base: with base 60, key 59
    // gives octave -1 and pc 11.
    int32_t octave = FloorDiv(b, chromaticSteps);
    const int32_t pc = b - octave * chromaticSteps;
    int32_t step = -1;
    int32_t alter = 0;
    uint32_t found = 0;
    if (IsStep(chromaticTable[pc])) {
        found = chromaticTable[pc];
    } else if (chromaticTable[pc] & kKeySpelledFromAbove) {
        // Takes the next step above as lowered by d semitones. Passing the top of the table enters
        // the next octave.
        for (int32_t d = 1; d < chromaticSteps; ++d) {
            const int32_t i = pc + d;
            const uint32_t word = chromaticTable[i % chromaticSteps];
            if (IsStep(word)) {
                found = word;
                alter = -d;
                if (i >= chromaticSteps)
                    ++octave;
                break;
            }
        }
    } else {
        // Any other slot without a step is spelled as the nearest step below, raised by d
        // semitones.
        for (int32_t d = 1; d < chromaticSteps; ++d) {
            const int32_t i = pc - d;
            const uint32_t word = chromaticTable[(i + chromaticSteps) % chromaticSteps];
            if (IsStep(word)) {
                found = word;
                alter = d;
                if (i < 0)
                    --octave;
                break;
            }
        }
    }
    // The table holds no step at all: the answer is step 0 of the octave, with the alteration left
    // at 0.
    if (!IsStep(found))
        return int16_t(octave * diatonicSteps - fromC);
    step = int32_t(found & kKeyStepMask);
    // The reverse of the correction in DisplacementToMidiKey. With seven sharps and base 60, key
    // 71 starts in octave 0, finds step 6 at index 12 (octave 1), and the up mark brings it back
    // to 0: step 6, alteration -1.
    if (found & kKeyStepOctaveUp)
        --octave;
    else if (found & kKeyStepOctaveDown)
        ++octave;
    if (alteration)
        *alteration = int16_t(alter);
    return int16_t(step + octave * diatonicSteps - fromC);
}

// The slot of a step within one octave, with octave marks ignored; -1 without a table or when no
// slot holds the step.
int16_t KeySpec::StepToChromaticIndex(int16_t displacement) const
{
    if (!chromaticTable || diatonicSteps <= 0)
        return -1;
    int32_t s = int32_t(displacement) + tonicStep + keyAttrs.stepOffset;
    s -= FloorDiv(s, diatonicSteps) * diatonicSteps;
    for (int32_t i = 0; i < chromaticSteps; ++i)
        if (IsStep(chromaticTable[i]) && int32_t(chromaticTable[i] & kKeyStepMask) == s)
            return int16_t(i);
    return -1;
}

// Not a blank object: it is the built key for word 0, the major format without accidentals, shared
// by all callers.
const KeySpec& GetEmptyKeySpec()
{
    static const KeySpec empty(0);
    return empty;
}
