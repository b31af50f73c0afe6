#include "zalib/za_file_list.h"

#include "zalib/za_file.h"

namespace zaLib {

zaFileList::~zaFileList()
{
    DeleteAll();
}

int32_t zaFileList::Add(int32_t position, zaFile* item)
{
    if (!item)
        return 0;
    if (position >= 1 && position <= GetCount()) {
        items.insert(items.begin() + (position - 1), item);
        return position;
    }
    items.push_back(item);
    return GetCount();
}

zaFile* zaFileList::At(int32_t index) const
{
    return index >= 0 && index < GetCount() ? items[size_t(index)] : nullptr;
}

void zaFileList::DeleteAll()
{
    if (owns)
        for (zaFile* item : items)
            delete item;
    items.clear();
}

}  // namespace zaLib
