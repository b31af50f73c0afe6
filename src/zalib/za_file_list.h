// zaLib::zaFileList: a list of file handles, as FindFiles fills it. It
// keeps the pointer array's rules: appending at the end, insertion before a
// 1-based position, and deletion of the held handles when the list owns
// them.
#pragma once

#include <cstdint>
#include <vector>

namespace zaLib {

class zaFile;

class zaFileList {
public:
    explicit zaFileList(bool owns) : owns(owns) {}
    ~zaFileList();
    zaFileList(const zaFileList&) = delete;
    zaFileList& operator=(const zaFileList&) = delete;

    // Keeps `item` at the 1-based position: 1..count inserts before that
    // item, any other position appends. A null item is refused. Answers the
    // position used, 0 when nothing was stored.
    int32_t Add(int32_t position, zaFile* item);
    // The item at the 0-based index; null outside 0..count-1.
    zaFile* At(int32_t index) const;
    int32_t GetCount() const { return int32_t(items.size()); }
    // Deletes the items when owning; the list stays usable.
    void DeleteAll();

private:
    std::vector<zaFile*> items;
    bool owns;
};

}  // namespace zaLib
