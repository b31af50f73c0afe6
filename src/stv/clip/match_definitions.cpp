/*
 * Replaces a definition that a paste has just imported with an equal one already stored, so that
 * the paste leaves no doubles. Each kind of definition supplies its own equality test, id walk and
 * delete to one shared search, which removes the import, redirects the clip's id in the
 * used-record list and hands back the stored id. The expression paste at the end drives this for
 * text and shape expressions: it reserves an id, imports the packet group and only then looks for
 * a match. The import must be stored before matching, as it is loaded by its new id.
 */
#include "stv/clip/match_definitions.h"

#include <cstring>
#include <functional>

#include "stv/library/expression_groups.h"
#include "velmar/chords/chord_suffix.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/marking_category.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/layout/staff_style_defs.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/library/expression_packets.h"
#include "velmar/library/libfile.h"
#include "velmar/library/staff_style_packets.h"
#include "velmar/records/articulation_def.h"
#include "velmar/records/text_block.h"
#include "velmar/records/text_repeat_def.h"
#include "velmar/shapes/shapedef.h"

namespace match_definitions_detail {

constexpr uint16_t kMatchArticKind = 121;
constexpr uint16_t kMatchSuffixKind = 125;
constexpr uint16_t kMatchShapeKind = 214;
constexpr uint16_t kMatchShapeExprKind = 235;
constexpr uint16_t kMatchTextExprKind = 241;
constexpr uint16_t kMatchTextRepeatKind = 244;
constexpr uint16_t kMatchStaffStyleKind = 232;
// The suffix walk probes no id above this one.
constexpr uint16_t kMatchLastSuffix = 0x7FFF;

// What the shared search needs to know about one kind of definition. The callbacks may refer to
// locals of the function that builds them, so a value of this type must not outlive that call.
struct DefinitionMatchKind {
    uint16_t tag;
    // Text expressions try the clip's number whenever it differs from the
    // import, the others only below it.
    bool clipIdAnywhere;
    // Whether the stored definition `id` equals the import.
    std::function<bool(uint16_t id)> equal;
    // Steps to the next stored id (from 0: the first); false at the end.
    std::function<bool(uint16_t& id)> next;
    // Deletes the import with what it brought.
    std::function<void(uint16_t id)> remove;
};

// Two categories are one when their ids agree or their records do.
bool SameCategory(uint16_t a, uint16_t b)
{
    const int16_t idA = int16_t(a & kExprCategoryIdMask);
    const int16_t idB = int16_t(b & kExprCategoryIdMask);
    if (idA == idB)
        return true;
    MarkingCategoryRecord recordB;
    // The search is given a's id and must answer with that same id; an equal record under some
    // other id does not count here.
    return recordB.Load(idB) && FindEqualMarkingCategory(recordB, idA) == idA;
}

// The same marking: the definition words, the enclosure, playback list,
// executable shape, description and text. The text block and the marking
// category are the import's own copies, so they count by what they hold.
bool SameTextExpression(const TextExpression& stored, const TextExpression& imported)
{
    if (!SameCategory(stored.category, imported.category))
        return false;
    // The comparison runs on copies, so the text numbers can be cleared and the categories
    // levelled without touching either expression. Left in, they would make equal markings differ
    // by number alone.
    ExprDefWords a = stored;
    ExprDefWords b = imported;
    a.textOrShapeId = 0;
    b.textOrShapeId = 0;
    a.category = b.category;
    // The field's size bounds the description compare, so it does not depend on a terminating
    // zero.
    if (!TextExprDefsEqual(a, b) || !(stored.enclosure == imported.enclosure) ||
        !(stored.playList == imported.playList) || !(stored.execShape == imported.execShape) ||
        std::strncmp(stored.description, imported.description, sizeof(stored.description)) != 0)
        return false;
    // Blocks 12 and 30 holding the same raw text count as equal.
    return TEXTBLOCK(stored.textOrShapeId).GetRawText() == TEXTBLOCK(imported.textOrShapeId).GetRawText();
}

// Looks for a stored equal of the import, first under the clip's own id and then upwards from the
// first stored id. Without a match nothing changes and the answer is false; with one, the import
// is gone and newId names the definition to use.
bool MatchWithKind(LIBFILE& file, uint16_t* newId, uint16_t clipId, const DefinitionMatchKind& kind)
{
    if (newId == nullptr || *newId == 0)
        return false;
    const uint16_t imported = *newId;
    uint16_t match = 0;
    // With an import at 50 and a clip id of 80, only a text expression tries 80; a clip id of 20
    // is tried for all kinds.
    const bool tryClip = clipId != 0 && (kind.clipIdAnywhere ? clipId != imported : clipId < imported);
    if (tryClip && kind.equal(clipId))
        match = clipId;
    // The walk relies on next giving rising ids and stops at the import, so an import is not
    // matched with itself or, in this walk, with anything after it. The first equal id wins.
    for (uint16_t id = 0; match == 0 && kind.next(id) && id < imported;) {
        // The clip's id was below the import if the walk meets it, so it has been compared
        // already.
        if (id != clipId && kind.equal(id))
            match = id;
    }
    if (match == 0)
        return false;
    kind.remove(imported);
    // Later references to the clip's id must lead to the match, because the imported id no longer
    // exists.
    if (file.usedRecords)
        file.usedRecords->SetNewId(kind.tag, clipId, match);
    *newId = match;
    return true;
}

}  // namespace match_definitions_detail

using namespace match_definitions_detail;

bool MatchPastedArticDef(LIBFILE& file, uint16_t* newId, uint16_t clipId)
{
    // Loaded once and kept for all comparisons; a null pointer or an id that does not load ends
    // the matching before anything is deleted.
    ArticDef imported;
    if (!newId || !imported.Load(*newId))
        return false;
    return MatchWithKind(file, newId, clipId,
                 {kMatchArticKind, false,
                  [&](uint16_t id) {
                      ArticDef stored;
                      return stored.Load(id) && ArticDefsEqual(stored, imported);
                  },
                  [](uint16_t& id) { return NextArticDefId(id); },
                  [](uint16_t id) { DeleteArticDefRecords(id); }});
}

bool MatchPastedTextExprDef(LIBFILE& file, uint16_t* newId, uint16_t clipId)
{
    TextExpression imported;
    if (!newId || !imported.Load(*newId))
        return false;
    return MatchWithKind(file, newId, clipId,
                 {kMatchTextExprKind, true,
                  [&](uint16_t id) {
                      TextExpression stored;
                      return stored.Load(id) && SameTextExpression(stored, imported);
                  },
                  [](uint16_t& id) { return FindTextExprDefID(id); },
                  // The import's text block, enclosure and executable shape
                  // were made for it alone.
                  [](uint16_t id) { DeleteTextExpression(id); }});
}

bool MatchPastedShapeExprDef(LIBFILE& file, uint16_t* newId, uint16_t clipId)
{
    ShapeExpression imported;
    if (!newId || !imported.Load(*newId))
        return false;
    // Remembers the shape of the definition that compared equal. The import and its match may name
    // the same shape, and deleting it would then take it from the definition that stays. The
    // import's shape number is still readable after the removal, as it sits in the local copy.
    uint16_t matchedShape = 0;
    const bool matched = MatchWithKind(file, newId, clipId,
                               {kMatchShapeExprKind, false,
                                [&](uint16_t id) {
                                    ShapeExpression stored;
                                    if (!stored.Load(id) || !ShapeExpressionsEqual(stored, imported, false))
                                        return false;
                                    matchedShape = stored.textOrShapeId;
                                    return true;
                                },
                                [](uint16_t& id) { return FindShapeExprDefID(id); },
                                [](uint16_t id) { DeleteShapeExpression(id); }});
    // The import's own shape goes with it, unless the import shared the
    // shape of the one it matched.
    if (matched && imported.textOrShapeId != 0 && imported.textOrShapeId != matchedShape)
        DeleteShape(imported.textOrShapeId);
    return matched;
}

bool MatchPastedShape(LIBFILE& file, uint16_t* newId, uint16_t clipId)
{
    SHAPEDEF imported;
    if (!newId || !imported.Load(*newId))
        return false;
    // Contents decide here: a stored shape must load and equal the import's loaded definition.
    return MatchWithKind(file, newId, clipId,
                 {kMatchShapeKind, false,
                  [&](uint16_t id) {
                      SHAPEDEF stored;
                      return stored.Load(id) && stored.Equals(imported);
                  },
                  [](uint16_t& id) { return FindShapeHeader(id); }, [](uint16_t id) { DeleteShape(id); }});
}

bool MatchPastedTextRepeatDef(LIBFILE& file, uint16_t* newId, uint16_t clipId)
{
    TextRepeatDef imported;
    if (!newId || !imported.Load(*newId))
        return false;
    // The comparison takes ids as well as records, so the import's id is kept beside its record.
    const uint16_t importedId = *newId;
    return MatchWithKind(file, newId, clipId,
                 {kMatchTextRepeatKind, false,
                  [&](uint16_t id) {
                      TextRepeatDef stored;
                      return stored.Load(id) && TextRepeatDefsEqual(id, stored, importedId, imported);
                  },
                  [](uint16_t& id) { return NextTextRepeatDef(id); },
                  [](uint16_t id) { DeleteTextRepeatDef(id); }});
}

bool MatchPastedChordSuffix(LIBFILE& file, uint16_t* newId, uint16_t clipId)
{
    CHSUFFIX element;
    // Only a test that the suffix has a first element; the comparison itself works from the two
    // ids.
    if (!newId || !LoadChordSuffixRecord(&element, *newId, 0))
        return false;
    const uint16_t importedId = *newId;
    return MatchWithKind(file, newId, clipId,
                 {kMatchSuffixKind, false,
                  [&](uint16_t id) { return ChordSuffixesEqual(id, importedId); },
                  [](uint16_t& id) {
                      CHSUFFIX probe;
                      // The walk goes id by id and ends at the first number without a first
                      // element: with suffixes 1, 2 and 4 stored it visits 1 and 2. A clip id
                      // below the import is tried directly before that.
                      if (id >= kMatchLastSuffix || !LoadChordSuffixRecord(&probe, uint16_t(id + 1), 0))
                          return false;
                      ++id;
                      return true;
                  },
                  // The import took a free id: its records go and nothing
                  // after it moves, as nothing moved when it came.
                  [](uint16_t id) {
                      DeleteChordSuffix(id);
                      // The playback records are kept under a tag of their own, so they are
                      // removed in a separate step.
                      DeleteOtherRecords(kChordSuffixPlaybackTag, id, 0, 0x7FFF);
                  }});
}

bool MatchPastedStaffStyle(LIBFILE& file, uint16_t* newId, uint16_t clipId)
{
    StaffStyleRecord imported;
    if (!newId || !imported.Load(*newId))
        return false;
    const uint16_t importedId = *newId;
    return MatchWithKind(file, newId, clipId,
                 {kMatchStaffStyleKind, false,
                  [&](uint16_t id) {
                      StaffStyleRecord stored;
                      // The test asks for a difference, so its answer is turned round.
                      return stored.Load(id) && !imported.DiffersFrom(importedId, id, stored);
                  },
                  [](uint16_t& id) { return NextStaffStyleId(&id); },
                  [](uint16_t id) { DeleteStaffStyle(id); }});
}

// Brings in one expression definition from the current packet and leaves the id to use in id.
// False means that the current packet was not a definition of the wanted kind; true also covers a
// definition imported earlier and a call with create off.
bool PasteClipExprDefinition(LIBFILE& file, bool isText, uint16_t* id, bool create)
{
    const uint16_t clipId = id ? *id : 0;
    const uint16_t tag = isText ? kMatchTextExprKind : kMatchShapeExprKind;
    const LIBPACKET* packet = file.cursor.packet;
    const uint16_t expected = isText ? kTextExprLibType : kShapeExprLibType;
    // Without the definition's packet the clip id is only looked up: a pair
    // recorded here would name a definition that was never stored.
    if (packet == nullptr || packet->packetType != expected) {
        if (id && file.usedRecords) {
            if (const LIBRUSED* used = file.usedRecords->Find(tag, clipId))
                *id = used->newId;
        }
        return false;
    }
    // A fresh id is only a proposal: if the clip's id is already in the list, the lookup replaces
    // it with the recorded one and nothing is imported a second time. A text expression with clip
    // id 0 skips the lookup.
    uint16_t newId = isText ? NewTextExprDefID() : NewShapeExprDefID();
    bool mapped = false;
    if (file.usedRecords && (clipId != 0 || !isText))
        mapped = file.usedRecords->LookupOrAdd(tag, clipId, &newId);
    const auto* text = dynamic_cast<const TEXTEXPRLIB*>(packet);
    const auto* shape = dynamic_cast<const SHAPEEXPRLIB*>(packet);
    // Taken before the group import below, while this packet is still the current one.
    const uint16_t packetId = text ? text->id : shape ? shape->id : uint16_t(0);
    const bool import = !mapped && create;
    // The group function is called even when nothing is to be stored; the flag tells it which case
    // it is.
    const uint32_t imported = isText ? ImportTextExprGroup(file, import) : ImportShapeExprGroup(file, import);
    if (import) {
        // The stored id is the low 16 bits of the result, so 0x0001002C gives 44; 0 means nothing
        // was stored.
        const uint16_t stored = uint16_t(imported & 0xFFFF);
        // The import may have settled on another id than the proposed one, and the list must then
        // follow it.
        if (stored != 0 && stored != newId) {
            newId = stored;
            if (file.usedRecords && clipId != 0)
                file.usedRecords->SetNewId(tag, clipId, newId);
        }
        // A caller without a clip id falls back on the number inside the packet.
        const uint16_t matchId = clipId != 0 ? clipId : packetId;
        // The pair is entered before matching, so that a match has an entry to redirect.
        if (clipId == 0 && file.usedRecords) {
            uint16_t recorded = newId;
            file.usedRecords->LookupOrAdd(tag, packetId, &recorded);
        }
        if (stored != 0) {
            if (isText)
                MatchPastedTextExprDef(file, &newId, matchId);
            else
                MatchPastedShapeExprDef(file, &newId, matchId);
        }
    }
    // Written last, so the caller gets the matched id where the import was replaced.
    if (id)
        *id = newId;
    return true;
}
