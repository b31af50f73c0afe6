/*
 * Sets up exercises from catalogue entries and writes their titles and slurs into a document.
 * SetFromTreeItem gives an SCExercise its name path, flags, starting key and slur pattern, and
 * SetKey later changes the key and its shown name. CreateTitleText places the title in measure 1
 * and remembers the block's number, by which MoveTitleText finds it again, so creation comes
 * first. ApplySlurPattern reads entries already stored in the document and joins them with smart
 * shapes, so the notes must be there before it runs.
 */
#include "stv/wizards/exercise_definitions.h"

#include <cstring>
#include <vector>

#include "stv/ui/tree_items.h"
#include "stv/wizards/config_files.h"
#include "velmar/db/record_access_text.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/typed_record.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/entry/smart_shape_marks.h"
#include "velmar/text/meas_text_assign.h"
#include "velmar/records/text_block.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/util/platform_services.h"
#include "zalib/ini_store.h"
#include "resources/resource_ids.h"

namespace {

// The catalogue lives beside the other configuration files of the user,
// copied from the shared folder the program ships.
constexpr int32_t kExerciseCatalogueFolder = 17;

constexpr const char* kExerciseRootLabel = "ROOT";
constexpr const char* kExercisePathSeparator = " - ";

// Key-name texts.
constexpr int kExerciseLetterA = 9646;
constexpr int kExerciseLetterC = 9648;
constexpr int kExerciseMajorText = IDS_EXERCISE_MAJOR_TEXT;
constexpr int kExerciseMinorText = IDS_EXERCISE_MINOR_TEXT;
constexpr int kExerciseSharpText = IDS_EXERCISE_SHARP_TEXT;
constexpr int kExerciseFlatText = IDS_EXERCISE_FLAT_TEXT;

// Letters as offsets from A, accidental -1 flat, 0 none, 1 sharp.
struct ExerciseKeyName {
    int8_t letter;
    int8_t accidental;
};
// Major keys from 7 flats to 7 sharps; minor keys the same, a minor third
// lower.
constexpr ExerciseKeyName kExerciseMajorNames[15] = {
    {2, -1}, {6, -1}, {3, -1}, {0, -1}, {4, -1}, {1, -1}, {5, 0}, {2, 0},
    {6, 0},  {3, 0},  {0, 0},  {4, 0},  {1, 0},  {5, 1},  {2, 1},
};
constexpr ExerciseKeyName kExerciseMinorNames[15] = {
    {0, -1}, {4, -1}, {1, -1}, {5, 0}, {2, 0}, {6, 0}, {3, 0}, {0, 0},
    {4, 0},  {1, 0},  {5, 1},  {2, 1}, {6, 1}, {3, 1}, {0, 1},
};

constexpr int32_t kExerciseTitleBase = -165;
constexpr int32_t kExerciseTitleSharpStep = 33;
constexpr int32_t kExerciseTitleFlatStep = 28;

// The slur patterns: a 1 at position i slurs note i to note i + 1 of a
// group; four 0s slur each whole measure; a group of 0 adds nothing.
struct ExerciseSlurPattern {
    uint8_t bytes[4];
    int32_t group;
};
// SCExercise::slurPattern is the index, so reordering rows changes what its numbers mean. {0, 1,
// 0, 1} slurs note 1 to note 2, and note 3 to note 0 of the next group.
constexpr ExerciseSlurPattern kExerciseSlurPatterns[kExerciseSlurPatternCount] = {
    {{0, 0, 0, 0}, 0}, {{1, 0, 0, 0}, 4}, {{0, 0, 1, 0}, 4}, {{0, 1, 0, 0}, 4},
    {{1, 0, 1, 0}, 4}, {{1, 1, 0, 0}, 4}, {{0, 1, 1, 0}, 4}, {{1, 1, 1, 0}, 4},
    {{0, 0, 0, 0}, 4}, {{0, 1, 0, 1}, 4}, {{0, 0, 0, 0}, 0}, {{1, 0, 0, 0}, 3},
    {{0, 1, 0, 0}, 3}, {{1, 1, 0, 0}, 3}, {{0, 0, 0, 0}, 4}, {{1, 0, 1, 0}, 4},
};

// RemoveParenthesised never needs more passes than a text has brackets;
// the bound keeps a pathological text from running long.
constexpr int32_t kExerciseMostBracketPasses = 32768;

zaLib::CharString ExerciseText(int id)
{
    char text[256] = "";
    LoadResString(id, text, int(sizeof text));
    return zaLib::CharString(text);
}

// The signed accidental count of a key code: the low byte, or the whole
// code when one of its top two bits is set.
int32_t ExerciseAccidentals(uint16_t keyCode)
{
    if ((keyCode & 0xC000) != 0)
        return int16_t(keyCode);
    return int8_t(keyCode & 0xFF);
}

// A standard key has a high byte of 0 for major or 1 for minor and a signed low byte from -7 to 7:
// 0x01FD is minor with three flats. The outputs stay untouched when the answer is false.
bool IsExerciseStandardKey(uint16_t keyCode, bool* minor, int32_t* accidentals)
{
    const uint16_t mode = keyCode & 0xFF00;
    if (mode != 0 && mode != 0x100)
        return false;
    const int32_t count = int8_t(keyCode & 0xFF);
    if (count < -7 || count > 7)
        return false;
    *minor = mode == 0x100;
    *accidentals = count;
    return true;
}

// One measure's entries of layer 1, in frame order.
struct ExerciseSlurEntry {
    int32_t duration = 0;
    int32_t number = 0;
};

std::vector<ExerciseSlurEntry> LoadExerciseSlurEntries(int16_t staff, int16_t measure)
{
    std::vector<ExerciseSlurEntry> entries;
    TGRAF frame;
    if (!frame.LoadLayer(uint16_t(staff), uint16_t(measure), 0))
        return entries;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY* entry = frame.GetEntry(i);
        if (entry)
            entries.push_back({entry->notatedDuration, entry->entryNumber});
    }
    return entries;
}

void AddExerciseSlur(int16_t staff, int16_t startMeasure, int32_t startEntry, int16_t endMeasure, int32_t endEntry)
{
    SsEndPt left;
    left.inst = staff;
    left.meas = startMeasure;
    left.davOrEntry = startEntry;
    SsEndPt right;
    right.inst = staff;
    right.meas = endMeasure;
    right.davOrEntry = endEntry;
    CreateEntrySmartShape(left, right, kExerciseSlurShapeType);
}

// Walks the entries of a measure range one at a time, loading each
// measure when it is reached.
class ExerciseSlurWalk {
public:
    ExerciseSlurWalk(int16_t staff, int16_t first, int16_t last) : staff(staff), measure(first), last(last)
    {
        entries = LoadExerciseSlurEntries(staff, measure);
    }
    // The next entry and its measure; false after the last measure.
    bool Next(ExerciseSlurEntry* entry, int16_t* at)
    {
        // A loop, since several measures in a row may be empty. The end is tested before the step
        // up, so measure cannot pass 32767.
        while (index >= entries.size()) {
            if (measure >= last)
                return false;
            ++measure;
            entries = LoadExerciseSlurEntries(staff, measure);
            index = 0;
        }
        *entry = entries[index++];
        *at = measure;
        return true;
    }

private:
    int16_t staff;
    int16_t measure;
    int16_t last;
    std::vector<ExerciseSlurEntry> entries;
    size_t index = 0;
};

}  // namespace

STVLIST<SCExercise>& ExerciseList()
{
    static STVLIST<SCExercise> list;
    return list;
}

// Replaces an existing item and never lengthens the list.
bool SetExerciseAt(int32_t index, const SCExercise& exercise)
{
    STVLIST<SCExercise>& list = ExerciseList();
    if (index < 0 || index >= list.GetCount() || !list.GetItems())
        return false;
    list.GetItems()[index] = exercise;
    return true;
}

zaLib::CharString RemoveParenthesised(const zaLib::CharString& text)
{
    std::string result(text.GetText(), size_t(text.GetLength()));
    // Each pass removes one pair with the text between, or one stray ")". Blanks around a pair
    // stay, and so does a "(" that no ")" closes.
    for (int32_t pass = 0; pass < kExerciseMostBracketPasses; ++pass) {
        const size_t open = result.find('(');
        const size_t close = result.find(')');
        if (close == std::string::npos)
            break;
        // A ")" before any "(" has nothing to close: it goes alone, so the
        // text after it is still looked at.
        if (open == std::string::npos || close < open)
            result.erase(close, 1);
        else
            result.erase(open, close - open + 1);
    }
    return zaLib::CharString(result.c_str(), int32_t(result.size()));
}

std::string ExerciseFolderPath()
{
    char folder[kFolderPathSize] = "";
    MakeProgramFolderPath(folder, int(sizeof folder), ExerciseText(IDS_EXERCISE_FOLDER_NAME).GetText());
    std::string path(folder);
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

std::string ExerciseDocumentPath(const std::string& folder, const std::string& section)
{
    // The section must be a single file name: a separator or ".." gives an empty path. Folder "x"
    // and section "s1" give "x/s1.stv".
    if (section.empty() || section.find_first_of("/\\") != std::string::npos || section.find("..") != std::string::npos)
        return std::string();
    std::string path = folder;
    if (!path.empty() && path.back() != '/' && path.back() != '\\')
        path += '/';
    return path + section + ".stv";
}

void LoadExerciseCatalogue(SCExerciseTreeList& tree)
{
    const ConfigFile file(kExercisesFileName, kExerciseCatalogueFolder, false);
    // The catalogue is optional: without its file the tree stays as it was and no message appears.
    if (!file.VerifyConfigFile(false, 0, 0))
        return;
    const zaLib::IniStore store(file);
    tree.LoadExercisesFrom(store);
}

void SCExercise::SetFromTreeItem(const SCExerciseTreeItem& item)
{
    std::string path(item.displayName.GetText());
    // Walks up and puts each parent in front: "Two octaves" under "Scales" under "ROOT" becomes
    // "Scales - Two octaves". Brackets are removed from the parents' names only.
    for (const SCExerciseTreeItem* parent = item.GetParent(); parent; parent = parent->GetParent()) {
        if (std::strcmp(parent->displayName.GetText(), kExerciseRootLabel) == 0)
            continue;
        path = std::string(RemoveParenthesised(parent->displayName).GetText()) + kExercisePathSeparator + path;
    }
    namePath = zaLib::CharString(path.c_str(), int32_t(path.size()));
    title = "";
    fileName = item.sectionName;

    // Clears the low five bits, so an earlier item's flags there do not linger when the object is
    // filled again.
    flags = uint8_t(flags & 0xE0);
    if (item.tFlag)
        flags |= kExerciseThreeNoteGroups;
    flags |= item.rFlag ? kExerciseNoChoice : kExerciseKeyAndPatternChoice;
    if (item.kValue > 0)
        flags |= kExerciseMinorStart;
    if (item.fileFound)
        flags |= kExercisePreviewLoaded;

    if (flags & kExerciseThreeNoteGroups) {
        slurPattern = kExerciseNoSlursInThrees;
        patternButton = 2;
    } else {
        slurPattern = kExerciseNoSlurs;
        patternButton = 1;
    }
    if (flags & kExerciseMinorStart) {
        key = kExerciseAMinor;
        keyName = ExerciseText(kExerciseLetterA);
        keyName = keyName + ExerciseText(kExerciseMinorText);
    } else {
        key = kExerciseCMajor;
        keyName = ExerciseText(kExerciseLetterC);
        keyName = keyName + ExerciseText(kExerciseMajorText);
    }
}

void SCExercise::SetKey(uint16_t keyCode)
{
    // Stored before the test, so a non-standard key code is kept too, while keyName stays as it
    // was.
    key = keyCode;
    bool minor = false;
    int32_t accidentals = 0;
    if (!IsExerciseStandardKey(keyCode, &minor, &accidentals))
        return;
    // The count is shifted to an index from 0 to 14: 0x01FD has -3, so minor row 4, letter 2, text
    // 9648 and no accidental.
    const ExerciseKeyName& name = (minor ? kExerciseMinorNames : kExerciseMajorNames)[accidentals + 7];
    keyName = ExerciseText(kExerciseLetterA + name.letter);
    if (name.accidental != 0)
        keyName = keyName + ExerciseText(name.accidental > 0 ? kExerciseSharpText : kExerciseFlatText);
    keyName = keyName + ExerciseText(minor ? kExerciseMinorText : kExerciseMajorText);
}

int32_t SCExercise::GetTitleOffset(uint16_t keyCode)
{
    const int32_t n = ExerciseAccidentals(keyCode);
    // Sharps and flats both take the title further below -165: two sharps give -66 - 165 = -231,
    // three flats -84 - 165 = -249.
    return n >= 0 ? n * -kExerciseTitleSharpStep + kExerciseTitleBase : n * kExerciseTitleFlatStep + kExerciseTitleBase;
}

void SCExercise::CreateTitleText(int16_t staff)
{
    TEXTBLOCK block(CreateText(title.GetText(), kExerciseTitleTextTag), kExerciseTitleTextTag);
    block.width = 0;
    block.height = 0;
    block.SetAlignment(0);
    block.flag = uint16_t(block.flag | 0x8);
    const uint16_t id = block.Save(0);
    // Without a saved block there is nothing to assign, and titleBlock keeps its earlier value.
    if (id == 0)
        return;
    const int32_t offset = GetTitleOffset(key);
    MeasTextAssign assign;
    assign.Clear();
    assign.block = id;
    assign.xdisp = int16_t(offset);
    assign.ydisp = kExerciseTitleHeight;
    assign.Save(uint16_t(staff), 1, kAppendIncident);
    titleOffset = offset;
    titleBlock = id;
}

void SCExercise::MoveTitleText(uint16_t keyCode)
{
    const int32_t offset = GetTitleOffset(keyCode);
    uint16_t staff = 0;
    uint16_t measure = 0;
    int16_t incident = 0;
    // The search goes on from the position held in these three variables, so the loop must not
    // change them. It does not stop at the first match: every assignment of the block that loads
    // is moved.
    while (FindMeasTextAssign(&staff, &measure, &incident)) {
        MeasTextAssign assign;
        if (!LoadMeasTextAssign(&assign, staff, measure, incident, nullptr) || assign.block != titleBlock)
            continue;
        assign.xdisp = int16_t(offset);
        assign.ydisp = kExerciseTitleHeight;
        assign.Save(staff, measure, incident);
    }
}

void SCExercise::ApplySlurPattern(int16_t firstMeasure, int16_t lastMeasure, int16_t staff)
{
    if (slurPattern < 0 || slurPattern >= kExerciseSlurPatternCount || firstMeasure > lastMeasure)
        return;
    const ExerciseSlurPattern& pattern = kExerciseSlurPatterns[slurPattern];
    if (pattern.group == 0)
        return;
    const int32_t group = pattern.group;
    // Reads 0 outside the group, because p can equal group for a moment before it wraps at the end
    // of a turn.
    auto at = [&](int32_t position) { return position >= 0 && position < group ? pattern.bytes[position] : 0; };

    if (pattern.bytes[0] == 0 && pattern.bytes[1] == 0 && pattern.bytes[2] == 0 && pattern.bytes[3] == 0) {
        // Counted in 32 bits: a 16-bit count wraps past measure 32767 and
        // an exercise ending there would never end.
        for (int32_t next = firstMeasure; next <= lastMeasure; ++next) {
            const int16_t m = int16_t(next);
            const std::vector<ExerciseSlurEntry> entries = LoadExerciseSlurEntries(staff, m);
            if (entries.size() >= 2 && entries.front().number != entries.back().number)
                AddExerciseSlur(staff, m, entries.front().number, m, entries.back().number);
        }
        return;
    }

    const std::vector<ExerciseSlurEntry> first = LoadExerciseSlurEntries(staff, firstMeasure);
    if (first.empty())
        return;
    // The unit is the pattern's note length. A long opening note must not set it: after 1536, a
    // second entry of 512 makes the unit 512, while one of 1024 leaves it at 1536.
    int32_t unit = first[0].duration;
    if (first.size() > 1 && first[1].duration * 2 <= first[0].duration)
        unit = first[1].duration;
    if (unit <= 0)
        return;
    // The length of one group: 4 notes of 512 make 2048. In threes, a unit divisible by 256 counts
    // three notes in the time of two, so 512 gives 1024, while 384 gives 1152.
    int32_t span = unit * group;
    if (group == 3 && unit % 256 == 0)
        span = 2 * unit;

    // p is the position in the group, g the finished groups, x the time long notes take beyond
    // their positions, and e the summed length of the visited entries.
    int32_t p = 0, g = 0, x = 0, e = 0;
    ExerciseSlurEntry last = first.size() > 1 ? first[1] : first[0];
    int16_t lastMeasureVisited = firstMeasure;
    ExerciseSlurEntry start, end;
    int16_t startMeasure = 0, endMeasure = 0;
    bool open = false, closed = false;
    bool resumes = false;
    ExerciseSlurWalk walk(staff, firstMeasure, lastMeasure);
    while (true) {
        bool pauses = false;
        if (!resumes) {
            const int32_t d = last.duration;
            // A note between one unit and a whole group covers more than one position, and p
            // already points past its first. A long note that opens the group (p == 1) is left to
            // the comparison with e below.
            if (d < span && d > unit && p != 1) {
                // No slur ends on the note, so only the count is adjusted: with unit 512 and {0,
                // 0, 1, 0}, a 1024 note at position 1 adds 0 to x and moves p from 2 to 3.
                if (p == 0 || at(p) == 1 || at(p - 1) == 0) {
                    if (p == 0) {
                        x += d - unit;
                    } else {
                        x += d - 2 * unit;
                        ++p;
                    }
                } else {
                    // A slur runs into this long note and ends on it.
                    end = last;
                    // With {1, 1, 0, 0} and a 1024 note at position 1, the slur from note 0 ends
                    // on it, and this turn reads no new entry.
                    endMeasure = lastMeasureVisited;
                    closed = true;
                    pauses = true;
                }
            } else if (d >= span) {
                // A note that fills a group carries no slur: an open one is dropped and the next
                // entry begins a new group.
                open = closed = false;
                x += d - span;
                p = 0;
                ++g;
            }
        }
        if (!pauses) {
            // The time the positions account for. When it is below e, the last note covered a
            // further position and p moves on: with unit 512, an opening 1024 note gives 512 <
            // 1024, and the next entry lands on position 2.
            const int32_t expected = g * group * unit + p * unit + x;
            if (expected < e) {
                // A slur begun on that long opening note stays open only if the pattern has a 1 at
                // both position 1 and position 2.
                if (open && p == 1 && (at(1) == 0 || at(2) == 0))
                    open = false;
                ++p;
            }
            ExerciseSlurEntry visited;
            int16_t visitedMeasure = 0;
            // The range ends here, and a slur still waiting for its end is not added.
            if (!walk.Next(&visited, &visitedMeasure))
                break;
            last = visited;
            lastMeasureVisited = visitedMeasure;
            // A 0 ends an open slur on this entry, while a 1 starts one or lets it run on: {1, 1,
            // 0, 0} slurs note 0 to note 2.
            if (at(p) == 0 && open) {
                end = visited;
                endMeasure = visitedMeasure;
                closed = true;
            }
            if (at(p) == 1 && !open) {
                start = visited;
                startMeasure = visitedMeasure;
                open = true;
            }
            e += visited.duration;
        }
        if (open && closed) {
            if (start.number != end.number)
                AddExerciseSlur(staff, startMeasure, start.number, endMeasure, end.number);
            open = closed = false;
        }
        if (++p >= group) {
            p = 0;
            ++g;
        }
        // After a paused turn, last is still the same long note; the next turn skips the length
        // test, or the note would be counted twice.
        resumes = pauses;
    }
}
