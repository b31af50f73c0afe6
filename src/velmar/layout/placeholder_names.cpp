/*
 * Builds display names for staves and groups from resource formats and a number. Text is loaded
 * with a built-in fallback, gets its number if the format allows one, and is then cut to the
 * caller's buffer. A group's own name is looked up through its spec, and the group name code
 * decides about the placeholder.
 */
#include "velmar/layout/placeholder_names.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "velmar/layout/group_spec.h"
#include "velmar/layout/staff_name_text.h"
#include "velmar/records/text_block.h"
#include "velmar/util/platform_services.h"
#include "resources/resource_ids.h"

namespace {

constexpr int kStaffFormatString = IDS_STAFF_FORMAT_7216;
constexpr int kPlaceholderStaffString = IDS_PLACEHOLDER_STAFF;
constexpr int kGroupFormatString = IDS_GROUP_FORMAT;
constexpr int32_t kFormattedSize = 128;

// The resource format, or the same text built in when the resource library
// is not loaded, so that a placeholder is never blank.
std::string LoadFormat(int id, const char* fallback)
{
    // Zeroed first, so a load that writes nothing leaves an empty string and the fallback is used.
    char buffer[kPlaceholderNameSize] = {};
    LoadResString(id, buffer, int(sizeof buffer));
    return buffer[0] ? std::string(buffer) : std::string(fallback);
}

// Always terminates the text when there is room for at least one byte. "Staff 3" with size 4 gives
// "Sta" and answers 3; a null buffer or a size of 0 or less writes nothing and answers 0.
int32_t CopyOut(const std::string& text, char* out, int32_t size)
{
    if (!out || size <= 0)
        return 0;
    const int32_t length = int32_t(text.size()) < size ? int32_t(text.size()) : size - 1;
    std::memcpy(out, text.data(), size_t(length));
    out[length] = 0;
    return length;
}

// A format with one integer argument; any other conversion is printed as
// text so that a damaged resource cannot read past the arguments.
std::string FormatWithNumber(const std::string& format, int32_t number)
{
    char formatted[kFormattedSize] = {};
    const size_t at = format.find("%d");
    // The format must contain exactly one percent sign, the one in %d. A format such as "%d%%" is
    // therefore returned unchanged, without the number.
    if (at == std::string::npos || format.find('%', at + 2) != std::string::npos ||
        format.find('%') != at)
        return format;
    // The text around the number goes in as string arguments, so resource text is not itself used
    // as a format. Results over 127 characters are cut.
    std::snprintf(formatted, sizeof formatted, "%s%d%s", format.substr(0, at).c_str(), int(number),
                  format.substr(at + 2).c_str());
    return formatted;
}

}  // namespace

// There is no size argument: out must have room for kPlaceholderNameSize bytes.
int32_t MakeStaffPlaceholderName(int16_t staff, char* out)
{
    const std::string text = staff == kPlaceholderStaff
                                 ? LoadFormat(kPlaceholderStaffString, "[Placeholder]")
                                 : FormatWithNumber(LoadFormat(kStaffFormatString, "Staff %d"), staff);
    return CopyOut(text, out, kPlaceholderNameSize);
}

int32_t FormatDefaultStaffName(int16_t staff, char* out, int32_t size, int32_t defaultKind)
{
    // The placeholder staff is tested first, so it keeps its own text even with default kind 1.
    if (staff != kPlaceholderStaff && defaultKind == 1)
        return CopyOut(LoadFormat(kNonStaffSlotNameString, "Non-staff slot"), out, size);
    char name[kPlaceholderNameSize] = {};
    MakeStaffPlaceholderName(staff, name);
    return CopyOut(name, out, size);
}

int32_t FormatDefaultGroupName(int16_t group, char* out, int32_t size)
{
    return CopyOut(FormatWithNumber(LoadFormat(kGroupFormatString, "Group %d"), group), out, size);
}

int32_t GetGroupNameText(int16_t group, char* out, int32_t size, bool fullName, bool placeholderWhenEmpty)
{
    GroupSpec spec;
    if (!spec.Load(group, 0))
        return 0;
    // The group number goes along with the text id so that a placeholder can be made when the name
    // is empty.
    return GetGroupNameFromText(group, uint16_t(fullName ? spec.fullNameID : spec.abrvNameID), out, size,
                                placeholderWhenEmpty);
}
