// Parsing of module string tables.
#include "win32/string_table.h"

#include "win32/text_convert.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

bool IsBlank(std::string_view line)
{
    // An empty line counts as blank too, since all_of holds for an empty range. Parse relies on
    // that: it calls line.front() only after this test has failed.
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// Reads "<decimal id><TAB>" at the front of the line; false when it is not there.
bool ReadId(std::string_view line, UINT& id, size_t& textStart)
{
    uint64_t value = 0;
    size_t i = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
        value = value * 10 + uint64_t(line[i] - '0');
        // Testing after each digit keeps the 64-bit value from ever wrapping, however long the run
        // of digits is: 4294967295 passes, 4294967296 is refused at its last digit.
        if (value > UINT32_MAX)
            return false;
        ++i;
    }
    // "12" without a tab is malformed, while "12<TAB>" is a valid entry with an empty text:
    // textStart is then 3, the length of the line, where substr still answers an empty view.
    if (i == 0 || i >= line.size() || line[i] != '\t')
        return false;
    id = UINT(value);
    textStart = i + 1;
    return true;
}

std::string Unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Both characters of an escape are consumed together, so an escaped backslash followed by
        // n gives a backslash and an n, not a line feed. A backslash at the very end has no
        // partner and is copied as it is.
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            if (next == 'n' || next == 't' || next == '\\') {
                out.push_back(next == 'n' ? '\n' : next == 't' ? '\t' : '\\');
                ++i;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

}  // namespace

size_t StvStringTable::Parse(const char* text, size_t size)
{
    entries_.clear();
    if (!text)
        size = 0;
    std::string_view rest(text ? text : "", size);
    if (rest.size() >= 3 && std::memcmp(rest.data(), "\xEF\xBB\xBF", 3) == 0)
        rest.remove_prefix(3);  // a byte-order mark that an editor may have added

    size_t skipped = 0;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // A last line without a line feed takes all that is left, which ends the loop.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (IsBlank(line) || line.front() == '#')
            continue;
        UINT id = 0;
        size_t textStart = 0;
        if (!ReadId(line, id, textStart)) {
            ++skipped;
            continue;
        }
        entries_.push_back(Entry{id, StvUtf8ToUtf16(Unescape(line.substr(textStart))), {}});
    }

    // The first line of an id wins; later ones are skipped as malformed.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.id < b.id; });
    // std::unique keeps the first entry of each run, and the stable sort has left equal ids in
    // file order. Ids 7, 3, 7 sort to 3, 7, 7; the 7 further down in the file is dropped and adds
    // one to `skipped`.
    const auto last = std::unique(entries_.begin(), entries_.end(),
                                  [](const Entry& a, const Entry& b) { return a.id == b.id; });
    skipped += size_t(entries_.end() - last);
    entries_.erase(last, entries_.end());
    for (Entry& entry : entries_)
        entry.ansi = StvUtf16ToAnsi(entry.text);

    // Strings are asked for on every status text and file header: a table
    // whose ids span at most kMaxDirectSpan finds them by direct index.
    constexpr UINT kMaxDirectSpan = 1u << 17;
    positions_.clear();
    firstId_ = 0;
    // Fewer than UINT16_MAX entries means that position + 1 fits a uint16_t, and the span limit
    // caps the index at 131072 slots. As the entries are sorted, back minus front cannot wrap.
    if (!entries_.empty() && entries_.size() < UINT16_MAX &&
        entries_.back().id - entries_.front().id < kMaxDirectSpan) {
        firstId_ = entries_.front().id;
        // Ids 100 and 102 give the slots {1, 0, 2}: 101 has no string.
        positions_.assign(size_t(entries_.back().id - firstId_) + 1, 0);
        for (size_t i = 0; i < entries_.size(); ++i)
            positions_[entries_[i].id - firstId_] = uint16_t(i + 1);
    }
    return skipped;
}

const StvStringTable::Entry* StvStringTable::FindEntry(UINT id) const
{
    if (!positions_.empty()) {
        // The lower bound is tested first because the unsigned subtraction would wrap for a
        // smaller id.
        if (id < firstId_ || id - firstId_ >= positions_.size())
            return nullptr;
        const uint16_t position = positions_[id - firstId_];
        return position ? &entries_[position - 1] : nullptr;
    }
    const auto found = std::lower_bound(entries_.begin(), entries_.end(), id,
                                        [](const Entry& e, UINT key) { return e.id < key; });
    // lower_bound answers the first entry whose id is not below the wanted one, which may be a
    // larger id or the end of the table, so the match still has to be checked.
    return (found != entries_.end() && found->id == id) ? &*found : nullptr;
}

const std::u16string* StvStringTable::Find(UINT id) const
{
    const Entry* entry = FindEntry(id);
    return entry ? &entry->text : nullptr;
}

const std::string* StvStringTable::FindAnsi(UINT id) const
{
    const Entry* entry = FindEntry(id);
    return entry ? &entry->ansi : nullptr;
}
