// What the exercise wizard knows about one exercise: the record its pages
// fill from the catalogue tree, the program-wide list of chosen exercises,
// and the steps that turn a record into notation in the current document
// (the title above measure 1, the key name and slurs over the notes).
#pragma once

#include <cstdint>
#include <string>

#include "velmar/util/stvlist.h"
#include "velmar/util/zalib/char_string.h"

class SCExerciseTreeItem;
class SCExerciseTreeList;

// Bits of SCExercise::flags.
enum : uint8_t {
    kExerciseMinorStart = 0x01,
    kExerciseThreeNoteGroups = 0x02,
    kExerciseNoChoice = 0x04,
    kExerciseKeyAndPatternChoice = 0x08,
    kExercisePreviewLoaded = 0x10,
};

// The key codes an exercise starts in.
constexpr uint16_t kExerciseCMajor = 0;
constexpr uint16_t kExerciseAMinor = 256;
// The raw-text kind and the height of the title above measure 1 (VVPU).
constexpr uint16_t kExerciseTitleTextTag = 2004;
constexpr int16_t kExerciseTitleHeight = 125;
// The smart-shape type of the slurs the patterns add.
constexpr int16_t kExerciseSlurShapeType = 15;
// The slur patterns the records start with: none, and none for three-note
// groups.
constexpr int32_t kExerciseNoSlurs = 0;
constexpr int32_t kExerciseNoSlursInThrees = 10;
constexpr int32_t kExerciseSlurPatternCount = 16;

class SCExercise {
public:
    SCExercise() = default;
    virtual ~SCExercise() = default;
    SCExercise(const SCExercise&) = default;
    SCExercise& operator=(const SCExercise&) = default;

    // The record of an exercise node of the catalogue tree.
    void SetFromTreeItem(const SCExerciseTreeItem& item);
    // The key is always stored; the name follows only for the thirty
    // standard keys, any other code keeps the name it had.
    void SetKey(uint16_t keyCode);
    // The title as a text block above measure 1 of the staff.
    void CreateTitleText(int16_t staff);
    // Every assignment of the title block follows the key's offset.
    void MoveTitleText(uint16_t keyCode);
    // Slurs of the record's pattern over layer 1 of the staff's measures.
    void ApplySlurPattern(int16_t firstMeasure, int16_t lastMeasure, int16_t staff);

    // The title's horizontal offset for the key: further left for each
    // accidental of the signature.
    static int32_t GetTitleOffset(uint16_t keyCode);

    uint16_t key = 0;
    zaLib::CharString keyName;
    int32_t slurPattern = 0;
    int32_t patternButton = 0;
    zaLib::CharString title;
    uint16_t titleBlock = 0;
    int32_t titleOffset = 0;
    zaLib::CharString namePath;
    zaLib::CharString fileName;
    uint8_t flags = 0;
};
// Its strings own heap text only; nothing points back into a record.
STV_LIST_RELOCATABLE(SCExercise);

// The exercises the wizard works on; empty until something chooses one.
STVLIST<SCExercise>& ExerciseList();
// Copies a record over exercise `index` of the list; false (nothing
// changed) outside the list. Reading goes through the list's GetAt.
bool SetExerciseAt(int32_t index, const SCExercise& exercise);

// The text without its parenthesised parts; a ")" without a "(" before it
// goes alone.
zaLib::CharString RemoveParenthesised(const zaLib::CharString& text);

// The folder the exercise documents ship in: the program's folder and the
// exercise folder's name (a program string), with a trailing "/".
std::string ExerciseFolderPath();
// The document of a catalogue section: the folder (a "/" added when it ends
// in no separator), the section name and ".stv". Empty for an empty name or
// one with a separator or "..", which would reach out of the folder.
std::string ExerciseDocumentPath(const std::string& folder, const std::string& section);

// The catalogue "Exercises.cfg" of the user's configuration folder (filled
// from the shared copy the program ships) into the tree.
void LoadExerciseCatalogue(SCExerciseTreeList& tree);
