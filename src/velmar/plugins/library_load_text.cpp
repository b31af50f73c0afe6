/*
 * Turns the record of a failed library load into one clause built from the program's string table.
 * The failure kind picks the reason, the loader's message loses its leading path, and the two are
 * joined when any message is left. The formatting sizes its buffer from the parts it joins, so
 * long paths and messages need no fixed limit.
 */
#include "velmar/plugins/library_load_text.h"

#include <algorithm>
#include <cstdio>

#include "resources/resource_ids.h"
#include "velmar/util/platform_services.h"
#include "win32/module_load_failure.h"

namespace {

constexpr int kTextSize = 1024;

std::string ResText(int id)
{
    // Zero-filled, so an id that loads nothing gives an empty string.
    char text[kTextSize] = {};
    LoadResString(id, text, kTextSize);
    return text;
}

}  // namespace

std::string FormatResText(int id, const std::string& argument)
{
    const std::string format = ResText(id);
    // One "%s" is replaced, so format plus argument plus a terminator is enough: "No %s" with
    // "abc" gets 9 bytes, and snprintf returns 6.
    std::string out(format.size() + argument.size() + 1, '\0');
    const int n = std::snprintf(out.data(), out.size(), format.c_str(), argument.c_str());
    // A negative result, meaning a formatting error, gives an empty string.
    out.resize(n > 0 ? std::min(size_t(n), out.size() - 1) : 0);
    return out;
}

std::string DescribeLibraryLoadFailure(const StvModuleLoadFailure& failure)
{
    std::string reason;
    switch (failure.kind) {
    case StvModuleFailure::kNone:
    case StvModuleFailure::kNotFound: reason = ResText(IDS_LIBRARY_NOT_FOUND); break;
    case StvModuleFailure::kNotALibrary: reason = ResText(IDS_LIBRARY_NOT_A_LIBRARY); break;
    case StvModuleFailure::kOtherMachine: reason = ResText(IDS_LIBRARY_OTHER_MACHINE); break;
    case StvModuleFailure::kMissingDependency:
        reason = FormatResText(IDS_LIBRARY_MISSING_DEPENDENCY, failure.missing);
        break;
    case StvModuleFailure::kMissingSymbol:
        reason = FormatResText(IDS_LIBRARY_MISSING_SYMBOL, failure.missing);
        break;
    case StvModuleFailure::kStartFailed: reason = ResText(IDS_LIBRARY_START_FAILED); break;
    case StvModuleFailure::kOther: reason = ResText(IDS_LIBRARY_REFUSED); break;
    }
    // The loader's message begins with the file's path, which the caller
    // names already.
    std::string detail = failure.detail;
    // The 2 counts the ": " after the path. A shorter message compares unequal and stays whole.
    if (!failure.path.empty() && detail.compare(0, failure.path.size() + 2, failure.path + ": ") == 0)
        detail.erase(0, failure.path.size() + 2);
    if (detail.empty())
        return reason;
    const std::string format = ResText(IDS_LIBRARY_LOADER_DETAIL);
    std::string out(format.size() + reason.size() + detail.size() + 1, '\0');
    const int n = std::snprintf(out.data(), out.size(), format.c_str(), reason.c_str(), detail.c_str());
    out.resize(n > 0 ? std::min(size_t(n), out.size() - 1) : 0);
    return out;
}

std::string DescribeLastLibraryLoadFailure()
{
    return DescribeLibraryLoadFailure(StvLastModuleLoadFailure());
}
