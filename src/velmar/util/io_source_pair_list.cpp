#include "velmar/util/io_source_pair_list.h"

#include <new>

IOSourcePairList::IOSourcePairList(int32_t pairCount)
{
    if (pairCount <= 0)
        return;
    pairs = new (std::nothrow) Pair[size_t(pairCount)];
    count = pairs ? pairCount : 0;
}

IOSourcePairList::~IOSourcePairList()
{
    delete[] pairs;
}

bool IOSourcePairList::GetFirst(int32_t index, zaLib::CharString* out) const
{
    if (!out || !InRange(index))
        return false;
    *out = pairs[index].first;
    return !out->IsEmpty();
}

bool IOSourcePairList::GetSecond(int32_t index, zaLib::CharString* out) const
{
    if (!out || !InRange(index))
        return false;
    *out = pairs[index].second;
    return !out->IsEmpty();
}

bool IOSourcePairList::SetFirst(int32_t index, const zaLib::CharString& text)
{
    if (!InRange(index) || text.IsEmpty())
        return false;
    pairs[index].first = text;
    return true;
}

bool IOSourcePairList::SetSecond(int32_t index, const zaLib::CharString& text)
{
    if (!InRange(index) || text.IsEmpty())
        return false;
    pairs[index].second = text;
    return true;
}

IOSourcePairList* GetIOSourcePairList()
{
    static IOSourcePairList list(kProgramIOSourcePairs);
    return &list;
}
