// The exercise catalogue ("Exercises.cfg") on any bytes: read from memory
// into the tree of exercises and again as the configuration folder's file;
// in both trees every label is a non-empty text without leading blanks, every
// exercise node fills a record whose name path ends in its own label and
// whose choice bits say exactly one thing, and no closing bracket outlives
// the removal of parenthesised parts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "stv/ui/tree_items.h"
#include "stv/wizards/exercise_definitions.h"
#include "velmar/settings/folder_paths.h"
#include "zalib/ini_store.h"

namespace {

void CheckNodes(const SCExerciseTreeItem& node, int depth)
{
    if (depth > 4096)
        __builtin_trap();
    for (int32_t i = 0; i < node.GetChildCount(); ++i) {
        const SCExerciseTreeItem* child = node.ChildAt(i);
        if (!child || child->displayName.GetLength() == 0 || child->displayName.GetText()[0] == ' ')
            __builtin_trap();
        if (child->GetChildCount() > 0) {
            CheckNodes(*child, depth + 1);
            continue;
        }
        SCExercise record;
        record.SetFromTreeItem(*child);
        const std::string path = record.namePath.GetText();
        const std::string label = child->displayName.GetText();
        if (path.size() < label.size() || path.compare(path.size() - label.size(), label.size(), label) != 0)
            __builtin_trap();
        const bool noChoice = (record.flags & kExerciseNoChoice) != 0;
        const bool choice = (record.flags & kExerciseKeyAndPatternChoice) != 0;
        if (noChoice == choice || (record.flags & 0xE0) != 0)
            __builtin_trap();
        const std::string bare = RemoveParenthesised(child->displayName).GetText();
        if (bare.find(')') != std::string::npos)
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stv_fuzz::PrepareProcess();
    if (size > (1u << 16))
        return 0;
    const zaLib::IniStore store(reinterpret_cast<const char*>(data), int32_t(size));
    SCExerciseTreeList tree;
    tree.LoadExercisesFrom(store);
    CheckNodes(tree.root, 0);

    if (stv_fuzz::WriteInputFile(kExercisesFileName, data, size).empty())
        return 0;
    char kept[kFolderPathSize] = {};
    std::snprintf(kept, sizeof kept, "%s", ConfigFilesFolderPath);
    std::snprintf(ConfigFilesFolderPath, kFolderPathSize, "%s", stv_fuzz::ProcessFolder().c_str());
    SCExerciseTreeList fromFile;
    LoadExerciseCatalogue(fromFile);
    std::snprintf(ConfigFilesFolderPath, kFolderPathSize, "%s", kept);
    CheckNodes(fromFile.root, 0);
    return 0;
}
