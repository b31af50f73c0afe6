// A folder listing on names made from any bytes: each line of the input is
// a path below a fresh folder ("/" separates folders, a final "/" makes a
// folder), made on disk and then listed with the descent, relative-path and
// pruning choices of the first byte and a filter that takes every other
// name. Every node's path must name what the listing found, and a pruned
// listing never keeps a folder without files.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "fuzz_support.h"
#include "stv/ui/directory_contents_list.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxEntries = 24;
constexpr size_t kMaxDepth = 4;
constexpr size_t kMaxNameLength = 40;

bool EveryOtherName(const char*, const char* name)
{
    size_t sum = 0;
    for (const char* c = name; *c; ++c)
        sum += uint8_t(*c);
    return sum % 2 == 0;
}

// A name the file system takes: no separators, no "." or "..", no zero.
std::string CleanName(const std::string& raw)
{
    std::string name;
    for (const char c : raw)
        if (c != '/' && c != '\\' && c != '\0' && c != '\n' && c != '\r' && name.size() < kMaxNameLength)
            name += c;
    if (name == "." || name == "..")
        name.clear();
    return name;
}

// The number of files below the node; traps on a pruned folder without one.
size_t CheckNode(const DirectoryFileNode& node, bool pruned)
{
    size_t files = 0;
    for (const DirectoryFileNode* child : *node.children) {
        if (child->name.IsEmpty() || child->path.IsEmpty())
            __builtin_trap();
        if (child->IsFolder()) {
            const size_t below = CheckNode(*child, pruned);
            if (pruned && below == 0)
                __builtin_trap();
            files += below;
        } else {
            ++files;
        }
    }
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stv_fuzz::PrepareProcess();
    const fs::path root = fs::path(stv_fuzz::ProcessFolder()) / "listing";
    std::error_code ignored;
    fs::remove_all(root, ignored);
    fs::create_directories(root, ignored);
    const uint8_t choices = size > 0 ? data[0] : 0;
    const std::string text(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);
    size_t entries = 0;
    size_t start = 0;
    while (start <= text.size() && entries < kMaxEntries) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        fs::path path = root;
        size_t depth = 0;
        size_t from = 0;
        bool folder = !line.empty() && line.back() == '/';
        while (from < line.size() && depth < kMaxDepth) {
            size_t slash = line.find('/', from);
            if (slash == std::string::npos)
                slash = line.size();
            const std::string name = CleanName(line.substr(from, slash - from));
            from = slash + 1;
            if (!name.empty()) {
                path /= name;
                ++depth;
            }
        }
        if (depth == 0)
            continue;
        if (folder) {
            fs::create_directories(path, ignored);
        } else {
            fs::create_directories(path.parent_path(), ignored);
            if (!fs::is_directory(path, ignored))
                std::ofstream(path) << "x";
        }
        ++entries;
    }
    const bool descend = choices & 1;
    const bool relative = choices & 2;
    const bool prune = choices & 4;
    DirectoryContentsList list(root.c_str(), descend, relative, prune, (choices & 8) ? EveryOtherName : nullptr);
    const size_t files = CheckNode(*list.GetRoot(), prune);
    if (list.HasFiles() != (files > 0) && !prune)
        __builtin_trap();
    list.Load(root.c_str(), !descend, relative, !prune, nullptr);
    CheckNode(*list.GetRoot(), !prune);
    fs::remove_all(root, ignored);
    return 0;
}
