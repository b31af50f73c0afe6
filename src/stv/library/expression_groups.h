// Expression, marking-category and articulation groups in the packet stream
// of a library or clip file. A group is the definition's packet followed by
// what it refers to: for a text expression its text block, enclosure,
// executable shape, playback records, percussion-map reference and marking
// category (with the category's fonts); for a shape expression its shape in
// place of text and enclosure; for an articulation the shapes or fonts of
// its two symbols. The writers put a group into the file; the importers
// read one from the file's cursor and, when storing, create it in the
// current document under new ids with every reference mapped.
#pragma once

#include <cstdint>

class LIBFILE;
struct ExecShapeRecord;

// 0, the file's error code, or -16 when a companion writer failed.
int32_t WriteTextExprGroup(LIBFILE& file, uint16_t id);
int32_t WriteShapeExprGroup(LIBFILE& file, uint16_t id);
// Nothing for id 0 nor when the file's first used-record list already has
// the category; otherwise the category packet and its fonts.
int32_t WriteMarkingCategoryOnce(LIBFILE& file, int16_t categoryId);
// The definition, then the shape or font of each symbol; false when the
// definition is missing or a write failed.
bool WriteArticDef(LIBFILE& file, uint16_t id);

// With the cursor on the group's first packet: the new id in the low 16
// bits (the id that would be used when `store` is false), 0 when a read
// failed. The cursor is left on the first packet after the group.
uint32_t ImportTextExprGroup(LIBFILE& file, bool store);
uint32_t ImportShapeExprGroup(LIBFILE& file, bool store);
// Maps the category id through the file's first used-record list; false
// only when advancing past the category packet failed.
bool ImportMarkingCategory(LIBFILE& file, int16_t* categoryId, bool store);
// The executable shape at the cursor with its shape and step list; the new
// id, 0 when a read failed.
uint16_t ImportExecShapeGroup(LIBFILE& file, ExecShapeRecord* record, bool store);
// The percussion-map reference packets at the cursor; a reference whose
// name matches a map of the loaded percussion-map library becomes that
// map. The id, 0 without packets or on a read failure.
uint16_t ImportPercMapRefPackets(LIBFILE& file, bool store);
// With the cursor on an articulation packet: the id stored under in the
// low 16 bits; 0 on a read failure or a cancelled font question (-28 in
// the file's status); -15 when a shape of the older layout cannot be read.
int32_t ImportArticDef(LIBFILE& file, bool store);

// Marking categories of user ids start here.
constexpr uint16_t kFirstUserMarkingCategory = 25;
// Two categories are the same when their records agree (the user-created
// bit aside): the category whose id is `preferred` is tried first, then the
// others in id order. 0 when none.
int16_t FindEqualMarkingCategory(const struct MarkingCategoryRecord& record, int16_t preferred);
