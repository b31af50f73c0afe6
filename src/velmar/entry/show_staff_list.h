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
// The symbolic members stand for whatever instruments-used list is in force
// where the item is drawn; the placeholder staff 0x7FFF is never shown.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"
#include "velmar/util/tutorix/char_string.h"
#include "resources/resource_ids.h"

struct EREGION;

enum : int32_t {
    SL_TYPE_REPEAT_PRE2K9 = 0,
    SL_TYPE_CATEGORY = 1,
    SL_TYPE_EXPRESSION = 2,
};

constexpr int32_t kStaffListNameSize = 128;
constexpr int16_t kStaffListTopStaff = -1;
constexpr int16_t kStaffListBottomStaff = -2;
constexpr int16_t kStaffListEveryStaff = -3;
constexpr int kStaffListDisplayNameText = IDS_STAFF_LIST_DISPLAY_NAME_TEXT;
constexpr int32_t kDefaultStaffListCount = 8;
constexpr int kDefaultStaffListNameText = IDS_DEFAULT_STAFF_LIST_NAME_TEXT;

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

    // ---- Membership ----
    int32_t GetSubListCount(uint16_t tag) const;
    // The sub-list holds exactly that number (symbolic members not
    // expanded); false for the placeholder staff and for other tags.
    bool HasExactMember(int16_t staff, uint16_t tag) const;
    // The sub-list shows the staff at `slot` of instruments-used list
    // `listId` (the caller's slot of that staff).
    bool ContainsStaff(int16_t staff, uint16_t tag, uint16_t listId, int16_t slot) const;
    // ContainsStaff with the part tag when the view reads the part lists
    // (ScoreReadsPartLists), else with the score tag.
    bool ShowsStaff(int16_t staff, uint16_t scoreTag, uint16_t partTag, uint16_t listId, int16_t slot) const;
    bool HasExactMemberForView(int16_t staff, uint16_t scoreTag, uint16_t partTag) const;
    // The staff of the score list (part list) that sits highest in the
    // instruments-used list; 0 when none is in it.
    int16_t GetTopStaffInScore(uint16_t listId) const;
    int16_t GetTopStaffInPart(uint16_t listId) const;

    // ---- Edits ----
    // Appends each member of the other list's sub-lists that the matching
    // sub-list does not hold exactly.
    void MergeFrom(const ShowStaffList& other);
    // Every notated staff of the score into the score list and the part list.
    void SetAllStaves();
    // Replaces the sub-list the tag selects by every notated staff; a
    // subset's staves go to its full list as well.
    void ExpandEveryStaff(uint16_t tag);
    // ExpandEveryStaff for each sub-list that holds -3 exactly.
    void ExpandAllEveryStaff();
    // Keeps (keepInside) or removes the members that lie in the region's
    // slot range, -3 first expanded into real staves.
    void RestrictToRegion(const EREGION& region, bool keepInside);
    // Carries each real member from its slot in `sourceList` to the staff at
    // that slot + offset - 1 of `targetList`, removing members without one;
    // true when any member changed.
    bool RemapStaves(uint16_t sourceList, uint16_t targetList, int16_t slotOffset);
    void CopyPartListsToScore();
    // Every notated staff of the score is an exact member of the sub-list,
    // except that `staff` may be missing when the score has more than one.
    bool ListsAllStavesExcept(uint16_t tag, int16_t staff) const;

    // ---- Comparison ----
    bool SubListsEqual(const ShowStaffList& other) const;
    bool IsEqual(const ShowStaffList& other) const;
    bool operator!=(const ShowStaffList& other) const { return !IsEqual(other); }
    // The one real staff the list shows alike in score and parts; else 0.
    int16_t GetSingleStaff() const;
    // The number of a stored list of the type with equal sub-lists (names
    // not compared); otherwise a new number, with the name made unique among
    // the type's names ("-2", "-3" ... appended), saved when `store` is set.
    // 0 when nothing was stored.
    int16_t FindOrStore(bool store, bool* created);

    // The next list of the type after `number` that has a stored name;
    // false at the end, with the number unchanged.
    static bool NextListNum(int32_t type, int16_t& number);
    // The first number from 1 that has no stored name of the type; 0 when
    // none is free.
    static int16_t NewStaffListNumber(int32_t type);
    // Deletes every incidence of the five records of a list.
    static void DeleteShowStaffList(int32_t type, int16_t number);
    // Incidence 0 of any of the five records exists.
    static bool ExistShowStaffList(int32_t type, int16_t number);
    // The display name of category list N: its name, or the numbered
    // default text when it has none.
    static Tutorix::CharString CollectAll(int16_t number);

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

// The name format of list N (one integer argument), printed within `size`.
void MakeDefaultStaffListName(int16_t number, char* out, int32_t size);

// A new list of the type (the first free number) showing the staves in the
// score and in the parts, under the name or the default name for none; its
// number, 0 when none is free.
int16_t CreateStaffListFromStaves(int32_t type, const STVLIST<int16_t>& staves, const char* name);
// A new list of the type showing the top staff, under the default name.
int16_t CreateDefaultStaffList(int32_t type);
// Every record of the type's five tags goes (current part).
void DeleteAllStaffListsOfType(int32_t type);

// Adds a new staff to every category list that already shows every other
// staff of the score; refreshes the expression assignments when any list
// changed.
void AddStaffToCategoryLists(int16_t staff);

// Reads a stored sub-list without building a list: true when it shows the
// staff at `slot` of `listId`; `position` (may be null) receives the word
// (0 to 5) of a direct match inside its incidence.
bool StaffListRecordHasStaff(int16_t staff, int16_t number, uint16_t tag, uint16_t listId, int16_t slot,
                             int16_t* position);
bool StaffListRecordShowsStaff(int16_t staff, int16_t number, uint16_t scoreTag, uint16_t partTag,
                               uint16_t listId, int16_t slot);

// Whether the score is shown through the part staff lists: a linked part is
// current, the page view's special staff list is on, or the document option
// asks the score to use the part lists.
bool ScoreReadsPartLists();
// The document option that makes the score use the part lists.
bool GetScoreUsesPartStaffLists();
void SetScoreUsesPartStaffLists(bool on);
