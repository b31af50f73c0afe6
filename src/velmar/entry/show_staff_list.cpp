#include "velmar/entry/show_staff_list.h"

#include <cstdio>
#include <cstring>

#include "velmar/db/record_access_other.h"
#include "velmar/entry/record_array_storage.h"
#include "velmar/util/platform_services.h"

namespace {

constexpr int32_t kStaffListTypeCount = 3;
constexpr int16_t kStaffsPerIncident = 6;
constexpr int32_t kDefaultNameFormatSize = 30;

// Per type: name, score list, part list, score subset, part subset.
constexpr uint16_t kStaffListTags[kStaffListTypeCount][5] = {
    {225, 228, 226, 229, 227},
    {303, 306, 304, 307, 305},
    {308, 311, 309, 312, 310},
};

uint16_t TypeTag(int32_t type, int column)
{
    return type >= 0 && type < kStaffListTypeCount ? kStaffListTags[type][column] : uint16_t(0);
}

void LoadSubList(uint16_t tag, int16_t number, STVLIST<int16_t>& out)
{
    out.SetCount(0);
    const int16_t count = CountOtherIncidents(tag, uint16_t(number));
    for (int16_t incident = 0; incident < count; ++incident) {
        int16_t staves[kStaffsPerIncident] = {};
        if (!LoadOtherRecord(tag, uint16_t(number), incident, staves, nullptr))
            break;
        for (int16_t staff : staves) {
            if (staff == 0)
                break;
            out.Add(staff);
        }
    }
}

void SaveSubList(uint16_t tag, int16_t number, const STVLIST<int16_t>& list)
{
    SaveOtherArrayData(tag, uint16_t(number), 0, list.GetItems(), list.GetCount() * int32_t(sizeof(int16_t)), true);
}

void MakeDefaultStaffListName(int16_t number, char* name)
{
    char format[kDefaultNameFormatSize] = {};
    LoadResString(kDefaultStaffListNameText, format, kDefaultNameFormatSize);
    std::snprintf(name, kStaffListNameSize, format, int(number));
}

}  // namespace

uint16_t ShowStaffList::NameTag(int32_t type) { return TypeTag(type, 0); }
uint16_t ShowStaffList::ScoreListTag(int32_t type) { return TypeTag(type, 1); }
uint16_t ShowStaffList::PartListTag(int32_t type) { return TypeTag(type, 2); }
uint16_t ShowStaffList::ScoreSubsetTag(int32_t type) { return TypeTag(type, 3); }
uint16_t ShowStaffList::PartSubsetTag(int32_t type) { return TypeTag(type, 4); }

ShowStaffList::ShowStaffList(int32_t type) : type(type) {}

ShowStaffList::ShowStaffList(int32_t type, int16_t number, bool loadName) : type(type)
{
    Load(number, loadName);
}

void ShowStaffList::Clear()
{
    number = 0;
    std::memset(name, 0, sizeof name);
    scoreList.SetCount(0);
    scoreSubset.SetCount(0);
    partList.SetCount(0);
    partSubset.SetCount(0);
}

bool ShowStaffList::Load(int16_t listNumber, bool loadName)
{
    number = listNumber;
    bool found = false;
    const uint16_t nameTag = NameTag(type);
    if (nameTag == 0)
        return false;
    if (loadName) {
        std::memset(name, 0, sizeof name);
        found = LoadOtherString(nameTag, uint16_t(number), 0, name, kStaffListNameSize, nullptr) > 0;
        if (!found && type != SL_TYPE_CATEGORY)
            MakeDefaultStaffListName(number, name);
    }
    LoadSubList(ScoreListTag(type), number, scoreList);
    LoadSubList(ScoreSubsetTag(type), number, scoreSubset);
    LoadSubList(PartListTag(type), number, partList);
    LoadSubList(PartSubsetTag(type), number, partSubset);
    return found || !IsEmpty();
}

int16_t ShowStaffList::Save(int16_t listNumber)
{
    const uint16_t nameTag = NameTag(type);
    if (nameTag == 0)
        return 0;
    if (listNumber == 0) {
        if (number == 0)
            number = NewStaffListNumber(type);
        listNumber = number;
    }
    if (listNumber <= 0)
        return 0;
    if (type != SL_TYPE_CATEGORY && name[0] == '\0')
        MakeDefaultStaffListName(listNumber, name);
    SaveOtherString(nameTag, uint16_t(listNumber), 0, name);
    SaveSubList(ScoreListTag(type), listNumber, scoreList);
    SaveSubList(ScoreSubsetTag(type), listNumber, scoreSubset);
    SaveSubList(PartListTag(type), listNumber, partList);
    SaveSubList(PartSubsetTag(type), listNumber, partSubset);
    return listNumber;
}

int32_t ShowStaffList::SetName(const char* text)
{
    if (!text)
        text = "";
    const size_t length = std::strlen(text);
    if (length + 1 > sizeof name)
        return 0;
    std::memset(name, 0, sizeof name);
    std::memcpy(name, text, length);
    return 1;
}

STVLIST<int16_t>* ShowStaffList::GetSubList(uint16_t tag)
{
    if (tag == 0)
        return nullptr;
    if (tag == ScoreListTag(type))
        return &scoreList;
    if (tag == ScoreSubsetTag(type))
        return &scoreSubset;
    if (tag == PartListTag(type))
        return &partList;
    if (tag == PartSubsetTag(type))
        return &partSubset;
    return nullptr;
}

void ShowStaffList::AddStaffToSubList(uint16_t tag, int16_t staff)
{
    if (STVLIST<int16_t>* list = GetSubList(tag))
        list->Add(staff);
}

bool ShowStaffList::IsEmpty() const
{
    return scoreList.IsEmpty() && scoreSubset.IsEmpty() && partList.IsEmpty() && partSubset.IsEmpty();
}

bool ShowStaffList::NextListNum(int32_t type, int16_t& listNumber)
{
    const uint16_t nameTag = NameTag(type);
    if (nameTag == 0 || listNumber < 0 || listNumber == 0x7FFF)
        return false;
    STVLIST<uint16_t> numbers;
    if (!CollectOtherCmpers(nameTag, uint16_t(listNumber + 1), 0x7FFF, numbers) || numbers.IsEmpty())
        return false;
    listNumber = int16_t(numbers.GetItems()[0]);
    return true;
}

int16_t ShowStaffList::NewStaffListNumber(int32_t type)
{
    const uint16_t nameTag = NameTag(type);
    if (nameTag == 0)
        return 0;
    return int16_t(FindFreeOtherCmper(nameTag, 1, 0x7FFF, true));
}

void EnsureDefaultStaffList(int16_t listNumber)
{
    ShowStaffList list(SL_TYPE_CATEGORY, listNumber, false);
    if (!list.IsEmpty())
        return;
    list.SetName("");
    list.AddStaffToSubList(ShowStaffList::ScoreListTag(SL_TYPE_CATEGORY), kStaffListTopStaff);
    list.AddStaffToSubList(ShowStaffList::PartListTag(SL_TYPE_CATEGORY), kStaffListTopStaff);
    list.Save(listNumber);
}

void EnsureDefaultStaffLists()
{
    for (int16_t listNumber = 1; listNumber <= kDefaultStaffListCount; ++listNumber)
        EnsureDefaultStaffList(listNumber);
}
