// The string table of a module, read from its "strings" resource. Internal
// to the platform layer; tests parse in-memory text with it.
#pragma once

#include "win32/wintypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The text is UTF-8, one string a line: "<decimal id><TAB><text>". Lines that
// start with '#' and blank lines are comments; a CR before the LF is dropped;
// the text knows the escapes \n, \t and \\ (any other backslash stays as it
// is). A line that does not follow the form, or repeats an id already seen,
// is skipped: resource text is never trusted to be well formed.
class STVPLATFORM_API StvStringTable {
public:
    // Replaces the table with the strings of `text`; answers the number of
    // lines skipped as malformed.
    size_t Parse(const char* text, size_t size);
    // The text of string `id`, or null. The text stays in place as long as
    // the table is not parsed again or destroyed.
    const std::u16string* Find(UINT id) const;
    // The same text in the 8-bit code page, as LoadStringA hands it out;
    // made once at parse time, since the code page never changes.
    const std::string* FindAnsi(UINT id) const;
    size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        UINT id;
        std::u16string text;
        std::string ansi;
    };
    const Entry* FindEntry(UINT id) const;
    std::vector<Entry> entries_;  // sorted by id
    // Position + 1 in entries_ of each id from firstId_ on (0: no string),
    // when the ids lie close enough together; else a binary search finds them.
    std::vector<uint16_t> positions_;
    UINT firstId_ = 0;
};
