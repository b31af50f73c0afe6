/*
 * Builds staff and group names as one-line text in buffers the caller supplies. Stored names pass
 * through CopyNameOnOneLine; when that gives nothing, a default name can take its place, and for
 * staff names the hidden suffix may then be appended. Buffer and size are checked before the
 * helpers run, because those rely on room for at least the terminator.
 */
#include "velmar/layout/staff_name_text.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "velmar/db/record_access_text.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/placeholder_names.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/text_block.h"
#include "velmar/options/default_fonts.h"
#include "velmar/util/platform_services.h"

namespace {

constexpr int32_t kSuffixBytes = 33;

// The block's plain text with its line breaks as blanks, cut to the buffer.
int32_t CopyNameOnOneLine(uint16_t textBlockId, char* buffer, int32_t size)
{
    std::string name = textBlockId != 0 ? GetTextBlockPlainText(textBlockId) : std::string();
    std::replace_if(name.begin(), name.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    // One byte is kept for the terminator: size 10 keeps at most 9 bytes. A size of 0 would turn
    // into a huge count here, so callers must rule it out first.
    const size_t kept = std::min(name.size(), size_t(size - 1));
    name.copy(buffer, kept);
    buffer[kept] = 0;
    return int32_t(kept);
}

// The resource text, or the same text built in when the resource library is
// not loaded.
void LoadTextOr(int id, const char* fallback, char* buffer, int32_t size)
{
    // Emptied first, so that a load which writes nothing is recognised by the test below.
    buffer[0] = 0;
    LoadResString(id, buffer, int(size));
    if (!buffer[0]) {
        std::strncpy(buffer, fallback, size_t(size - 1));
        // strncpy adds no terminator when the fallback fills the space, so it is set by hand.
        buffer[size - 1] = 0;
    }
}

// The suffix only whole, and only after a name.
void AppendNameSuffix(char* buffer, int32_t size)
{
    const size_t length = std::strlen(buffer);
    if (length == 0)
        return;
    char suffix[kSuffixBytes] = {};
    LoadTextOr(kStaffNameSuffixString, " (hidden)", suffix, kSuffixBytes);
    const size_t extra = std::strlen(suffix);
    // With the built-in 9-byte suffix and a 20-byte buffer, a 10-byte name still gets it (19 bytes
    // plus terminator), while an 11-byte name stays without.
    if (extra == 0 || length + extra > size_t(size - 1))
        return;
    std::memcpy(buffer + length, suffix, extra + 1);
}

}  // namespace

int32_t StaffSpec::GetStaffName(int16_t staff, char* buffer, int32_t size, int32_t defaultKind, bool fullName,
                                bool useDefault) const
{
    if (!buffer || size <= 0)
        return 0;
    // GetNameBlock asks for the abbreviated name, hence the negated flag.
    int32_t length = CopyNameOnOneLine(GetNameBlock(!fullName), buffer, size);
    if (length == 0)
        length = useDefault ? FormatDefaultStaffName(staff, buffer, size, defaultKind) : 0;
    // A default name gets the suffix too. The length was taken before this and is not updated.
    if (length > 0 && GetHideMode() != 1)
        AppendNameSuffix(buffer, size);
    return length;
}

int32_t GetStaffNameAt(int16_t staff, int16_t measure, char* buffer, int32_t size, int32_t defaultKind,
                       bool fullName, bool useDefault)
{
    const StaffSpec spec(staff, measure, 0);
    return spec.GetStaffName(staff, buffer, size, defaultKind, fullName, useDefault);
}

int32_t GetStaffNameAt(int16_t staff, int16_t measure, char* buffer, int32_t size, bool fullName)
{
    return GetStaffNameAt(staff, measure, buffer, size, 0, fullName, false);
}

int32_t GetStaffNameForSlot(uint16_t listId, int32_t slot, char* buffer, int32_t size, bool fullName,
                            bool useDefault)
{
    IULIST list(listId);
    // Filled in by the slot lookup; its slot kind then picks which default name applies.
    INSTUSED used;
    const int16_t staff = list.GetInstFromSlot(slot, kAnySlotKind, &used);
    return GetStaffNameAt(staff, 0, buffer, size, used.IsNonStaffSlot() ? 1 : 0, fullName, useDefault);
}

int16_t FindLongestStaffName(char* buffer, int32_t size, bool fullName)
{
    if (!buffer || size <= 0)
        return 0;
    const IULIST list(kScoreIUList);
    std::string longest;
    int16_t found = 0;
    for (int32_t slot = 1;; ++slot) {
        const int16_t staff = list.GetInstFromSlot(slot);
        if (staff == 0)
            break;
        // The caller's buffer doubles as scratch space, so names are compared after cutting. With
        // size 10, names of 12 and 15 bytes both measure 9 and the earlier staff wins.
        const int32_t length = GetStaffNameAt(staff, 0, buffer, size, 0, fullName, false);
        if (length > int32_t(longest.size())) {
            // Copying just the counted bytes leaves out a hidden suffix that may follow in the
            // buffer.
            longest.assign(buffer, size_t(length));
            found = staff;
        }
    }
    if (found == 0) {
        LoadTextOr(kNoStaffNameString, "Instrument", buffer, size);
        return 0;
    }
    // Later staves have overwritten the buffer, so the winner is copied back; it came from this
    // buffer, so it fits with its terminator.
    std::memcpy(buffer, longest.c_str(), longest.size() + 1);
    return found;
}

int32_t GetNameTextWithSuffix(uint16_t textBlockId, bool withSuffix, char* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return 0;
    const int32_t length = CopyNameOnOneLine(textBlockId, buffer, size);
    if (length > 0 && withSuffix)
        AppendNameSuffix(buffer, size);
    return length;
}

int32_t GetGroupNameFromText(int16_t group, uint16_t textBlockId, char* buffer, int32_t size, bool useDefault)
{
    if (!buffer || size <= 0)
        return 0;
    const int32_t length = CopyNameOnOneLine(textBlockId, buffer, size);
    if (length == 0 && useDefault)
        return FormatDefaultGroupName(group, buffer, size);
    return length;
}
