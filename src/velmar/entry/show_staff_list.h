// ShowStaffList: a staff list names the staves on which an item written once
// for the whole score is shown. A list has a type (which selects its record
// tags and is never stored), a number within its type, an optional name and
// four sub-lists of staff numbers: the score list, a score subset, the part
// list and a part subset. A member is a staff number or a symbolic member
// (-1 top staff, -2 bottom staff, -3 every staff).
//
// Stored form: other records with cmper = the list number; the name over
// 12-byte incidences without terminator, each sub-list six staff numbers an
// incidence (a 0 ends an incidence's members); empty ones store nothing.
//
// Least form: storage, naming and the default category lists; membership
// and the list edits come with their callers.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"

enum : int32_t {
    SL_TYPE_REPEAT_PRE2K9 = 0,
    SL_TYPE_CATEGORY = 1,
    SL_TYPE_EXPRESSION = 2,
};

constexpr int32_t kStaffListNameSize = 128;
constexpr int16_t kStaffListTopStaff = -1;
constexpr int32_t kDefaultStaffListCount = 8;
constexpr int kDefaultStaffListNameText = 7009;

class ShowStaffList {
public:
    explicit ShowStaffList(int32_t type);
    ShowStaffList(int32_t type, int16_t number, bool loadName = true);

    // True when anything was found; the list takes the number. Without a
    // stored name a list of a type other than 1 gets the default name.
    bool Load(int16_t number, bool loadName);
    // The number saved under (0: the list's own, a new one when it has
    // none), or 0 when nothing was saved.
    int16_t Save(int16_t number = 0);
    void Clear();
    // 0, with the name unchanged, for a text that does not fit with its
    // terminator; null is the empty name.
    int32_t SetName(const char* text);
    const char* GetName() const { return name; }
    int16_t GetNumber() const { return number; }
    int32_t GetType() const { return type; }

    // The sub-list of a record tag of this list's type; null for other tags.
    STVLIST<int16_t>* GetSubList(uint16_t tag);
    // Appends to the sub-list the tag selects; other tags are ignored.
    void AddStaffToSubList(uint16_t tag, int16_t staff);
    bool IsEmpty() const;

    // The next list of the type after `number` that has a stored name;
    // false at the end, with the number unchanged.
    static bool NextListNum(int32_t type, int16_t& number);
    // The first number from 1 that has no stored name of the type; 0 when
    // none is free.
    static int16_t NewStaffListNumber(int32_t type);

    // Record tags of a type: name, score list, part list, score subset,
    // part subset; 0 for an unknown type.
    static uint16_t NameTag(int32_t type);
    static uint16_t ScoreListTag(int32_t type);
    static uint16_t PartListTag(int32_t type);
    static uint16_t ScoreSubsetTag(int32_t type);
    static uint16_t PartSubsetTag(int32_t type);

private:
    int32_t type;
    int16_t number = 0;
    char name[kStaffListNameSize] = {};
    STVLIST<int16_t> scoreList;
    STVLIST<int16_t> scoreSubset;
    STVLIST<int16_t> partList;
    STVLIST<int16_t> partSubset;
};

// Category list N (1 to 8) that holds no member gets the empty name and the
// top staff in its score list and its part list; run for every new or
// upgraded document.
void EnsureDefaultStaffList(int16_t number);
void EnsureDefaultStaffLists();
