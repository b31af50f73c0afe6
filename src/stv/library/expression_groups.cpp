/*
 * Writes expression, articulation and marking category definitions to a library file as runs of
 * packets, and reads such runs back. A writer puts the definition first and then what it refers
 * to; the importers walk file.cursor in the same order and take an optional part only when its
 * packet stands there. References in the definition are replaced by the numbers the parts get
 * here, so parts are imported before the definition is saved. file.usedRecords remembers
 * categories already handled, file.olderArticCurrentId joins the parts of an older articulation
 * over several calls, and file.status carries errors.
 */
#include "stv/library/expression_groups.h"

#include <cstring>
#include <memory>
#include <string>

#include "stv/library/definition_readers.h"
#include "stv/library/definition_writers.h"
#include "velmar/datacheck/text_encoding.h"
#include "velmar/datacheck/text_encoding_passes.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/enclosure.h"
#include "velmar/records/expression_def_store.h"
#include "velmar/records/marking_category.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/library/definition_packets.h"
#include "velmar/library/expression_packets.h"
#include "velmar/library/libfile.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/playback/exec_shape_record.h"
#include "velmar/records/articulation_def.h"
#include "velmar/records/text_block.h"

namespace {

// Step records lie under the executable shape's own id; they follow its shape in the file and are
// read back after it.
constexpr uint16_t kExecShapeStepTag = 135;
constexpr uint16_t kShapeHeaderPacket = 214;

// Joins the two ways a writer reports trouble: a false answer becomes kLibErrorCompanion, and
// after a true one file.status still counts. The file comes in by reference, so the status read
// here is the one left by the write in the argument list.
int32_t GroupCompanion(LIBFILE& file, bool ok)
{
    if (!ok)
        return kLibErrorCompanion;
    return file.status;
}

// Can be null. A dynamic_cast of null gives null, so the importers cast the result without a test
// of their own.
LIBPACKET* GroupAt(LIBFILE& file) { return file.cursor.packet; }

bool GroupAtType(LIBFILE& file, uint16_t type) { return GroupAt(file) && GroupAt(file)->packetType == type; }

// Tests the family as well as the number, so a packet of another family that happens to carry the
// same number is not taken for a stored record.
OTLIB* GroupAtRecord(LIBFILE& file, uint16_t type)
{
    if (!GroupAtType(file, type) || GroupAt(file)->packetFamily != kPacketFamilyOther)
        return nullptr;
    return dynamic_cast<OTLIB*>(GroupAt(file));
}

// Moves the cursor on. Whatever is needed from the current packet is copied or stored before this
// call, and the old packet pointer is not used after it.
bool GroupAdvance(LIBFILE& file) { return ReadNextLibPacket(file.cursor) == 0; }

// Steps 5 to 8 of both expression groups: executable shape, playback
// records, percussion-map reference and category.
int32_t WriteExpressionTail(LIBFILE& file, uint16_t id, const ExprDefWords& words, uint16_t playTag)
{
    // With this flag words.value is the id of an executable shape; for the percussion-map playback
    // type further down the same word is the id of the map reference.
    if (words.flag & kExprRunsExecShape) {
        ExecShapeRecord record;
        const uint16_t execId = uint16_t(words.value);
        // An executable shape that cannot be loaded is left out and the group goes on with the
        // playback records.
        if (LoadExecShape(&record, execId)) {
            EXECSHAPELIB packet;
            packet.id = execId;
            std::memcpy(packet.words, &record, sizeof packet.words);
            int32_t status = packet.Write(file);
            if (status != 0)
                return status;
            if (record.shape != 0 && !WriteShape(file, uint16_t(record.shape)))
                return kLibErrorCompanion;
            // The bool answer is not used here, so only file.status can end the group. For the
            // playback records below a false answer ends it too.
            WriteOtherRecordPackets(file, kExecShapeStepTag, execId);
            if (file.status != 0)
                return file.status;
        }
    }
    // These records lie under the expression's own id, and playTag tells text from shape
    // expressions. The percussion-map records below lie under words.value instead.
    if (words.GetPlaybackType() == 4) {
        const int32_t status = GroupCompanion(file, WriteOtherRecordPackets(file, playTag, id));
        if (status != 0)
            return status;
    }
    if (words.GetPlaybackType() == kExprPlayPercussionMap) {
        const int32_t status =
            GroupCompanion(file, WriteOtherRecordPackets(file, kPercussionMidiMapTag, uint16_t(words.value)));
        if (status != 0)
            return status;
    }
    // The category goes last because the importers look for it only after the playback and
    // percussion-map packets.
    return WriteMarkingCategoryOnce(file, GetExprCategoryID(words));
}

// The name of a stored percussion-map reference: incidents 1 on, 16-bit
// units up to the first zero (units above 127 kept as '?').
std::string PercMapRefName(uint16_t id)
{
    std::string name;
    // Six units fit in an incident, so at most 63 * 6 = 378 characters are read. A name of 8
    // characters fills incident 1 and ends at the third unit of incident 2.
    for (int16_t incident = 1; incident < 64; ++incident) {
        uint16_t units[6] = {};
        if (!LoadOtherRecord(kPercussionMidiMapTag, id, incident, units, nullptr))
            break;
        for (const uint16_t unit : units) {
            if (unit == 0)
                return name;
            name.push_back(unit < 128 ? char(unit) : '?');
        }
    }
    return name;
}

// The category word of an imported definition (step 8 of the importers).
void ImportExpressionCategory(LIBFILE& file, ExprDefWords& words, bool store)
{
    // Files up to this version carry no category packets, so a fixed category is set and the
    // cursor is not touched.
    if (file.version <= kLastVersionWithoutCategories) {
        SetExprCategory(words, 7, true);
        // Keeps the low 14 bits, the range category numbers are searched in (up to 0x3FFF): 0xC007
        // would become 0x0007.
        words.category = uint16_t(words.category & 0x3FFF);
        return;
    }
    // Goes in as the file's number and comes back as the number used here.
    int16_t category = GetExprCategoryID(words);
    if (ImportMarkingCategory(file, &category, store))
        SetExprCategory(words, uint16_t(category), true);
}

// A font packet at the cursor mapped into `font`; false when the question
// was cancelled (the status then -28) or advancing failed.
bool MapFontAt(LIBFILE& file, uint16_t* lowByteWord, bool* cancelled)
{
    *cancelled = false;
    // No font packet at the cursor is no error: the word and the cursor stay as they are.
    auto* font = dynamic_cast<FONTNAMELIB*>(GroupAt(file));
    if (!font)
        return true;
    FONTNAMELIB copy(*font);
    if (!GroupAdvance(file))
        return false;
    // Only the low byte of the word takes the mapped number; the high byte is kept. With 0x1803
    // and a mapped font 5 the word becomes 0x1805.
    const int16_t mapped = MapLibraryFont(file, copy.definition, copy.name, cancelled);
    if (*cancelled) {
        file.status = kLibErrorFontCancelled;
        return false;
    }
    *lowByteWord = uint16_t((*lowByteWord & 0xFF00u) | (uint16_t(mapped) & 0xFFu));
    return true;
}

}  // namespace

int32_t WriteMarkingCategoryOnce(LIBFILE& file, int16_t categoryId)
{
    if (categoryId == 0)
        return 0;
    // Asking also marks the category as written, so a second expression of the same category adds
    // no packet. Without usedRecords it is written every time.
    if (file.usedRecords && file.usedRecords->CheckAndAdd(kMarkingCategoryTag, uint16_t(categoryId)))
        return 0;
    const MARKINGCATEGORYLIB packet(categoryId);
    int32_t status = packet.Write(file);
    if (status != 0)
        return status;
    // ImportMarkingCategory goes through the same three words in the same order and skips zeros
    // too. Fonts 3, 0, 5 thus ask for two packets, which belong to the text and the number font.
    // Changing the order on one side alone would give fonts to the wrong words.
    for (const int16_t font : {packet.record.textFont[0], packet.record.musicFont[0], packet.record.numberFont[0]}) {
        if (font == 0)
            continue;
        WriteFontPacket(file, uint16_t(font));
        if (file.status != 0)
            return file.status;
    }
    return 0;
}

int32_t WriteTextExprGroup(LIBFILE& file, uint16_t id)
{
    auto expression = std::make_unique<TextExpression>();
    if (!expression->LoadEx(id, 1))
        return kLibErrorCompanion;
    TEXTEXPRLIB packet;
    packet.id = id;
    packet.definition = expression->Words();
    // Copies a fixed number of characters, so the zero set behind them is what ends a description
    // that fills the field.
    std::memcpy(packet.description, expression->description, kExprPacketDescriptionChars);
    packet.description[kExprPacketDescriptionChars] = 0;
    int32_t status = packet.Write(file);
    if (status != 0)
        return status;
    // The text block must come directly after the definition: the importer looks for it there,
    // before the enclosure.
    status = TEXTBLOCKLIB(expression->textOrShapeId).Write(file);
    if (status != 0)
        return status;
    // The flag promises an enclosure record, so a false answer from the writer ends the group with
    // kLibErrorCompanion.
    if (packet.definition.flag & kTextExprHasEnclosure) {
        status = GroupCompanion(file, WriteOtherRecordPackets(file, kTextExprEnclosureTag, id));
        if (status != 0)
            return status;
    }
    return WriteExpressionTail(file, id, packet.definition, kTextExprPlayListTag);
}

int32_t WriteShapeExprGroup(LIBFILE& file, uint16_t id)
{
    ShapeExprDef definition;
    if (!definition.Load(id))
        return kLibErrorCompanion;
    SHAPEEXPRLIB packet;
    packet.id = id;
    packet.definition = definition.Words();
    // The description is a string record of its own beside the definition. The importer puts it
    // back under the same incident when it is not empty.
    LoadOtherString(kShapeExprDefTag, id, kExprDescriptionIncident, packet.description,
                    uint32_t(sizeof packet.description), nullptr);
    int32_t status = packet.Write(file);
    if (status != 0)
        return status;
    status = GroupCompanion(file, WriteShape(file, definition.textOrShapeId));
    if (status != 0)
        return status;
    return WriteExpressionTail(file, id, packet.definition, kShapeExprPlayListTag);
}

// The definition is loaded here to prove that it exists and to learn its symbols; the packet is
// built from the id separately.
bool WriteArticDef(LIBFILE& file, uint16_t id)
{
    ArticDef definition;
    if (!definition.Load(id))
        return false;
    const ArticDefLib packet(id);
    if (packet.Write(file) != 0)
        return false;
    // Main symbol first, flipped second, the order in which ImportArticDef takes their packets.
    // The font number is the low byte of the size and font word: 0x1805 gives font 5.
    const struct {
        bool isShape;
        uint16_t shape;
        uint16_t font;
    } symbols[2] = {{definition.MainIsShape(), definition.mainShape, uint16_t(definition.sizeFontMain & 0xFF)},
                    {definition.FlippedIsShape(), definition.flipShape, uint16_t(definition.sizeFontFlipped & 0xFF)}};
    // A symbol is followed by either a shape or a font, not both, and by nothing when its number
    // is 0.
    for (const auto& symbol : symbols) {
        if (symbol.isShape) {
            if (symbol.shape != 0 && !WriteShape(file, symbol.shape))
                return false;
        } else if (symbol.font != 0 && !WriteFontPacket(file, symbol.font)) {
            return false;
        }
    }
    return file.status == 0;
}

// Answers the number of a stored category equal to `record`, or 0 for none, which works because 0
// is no category. Only the record is compared; a differing name does not prevent a match.
int16_t FindEqualMarkingCategory(const MarkingCategoryRecord& record, int16_t preferred)
{
    const auto same = [&record](int16_t id) {
        MarkingCategoryRecord stored;
        return MarkingCategoryExists(id) && stored.Load(id) && MarkingCategoryRecordsEqual(stored, record);
    };
    // Tried first so that an equal category keeps the number it had in the file, even if another
    // equal one would be found earlier.
    if (preferred > 0 && same(preferred))
        return preferred;
    int16_t id = 0;
    while (FindMarkingCategory(id))
        if (id != preferred && same(id))
            return id;
    return 0;
}

// Turns the file's number in *categoryId into the one used here, importing the category when its
// number is met for the first time. Number 0 means no category and stays.
bool ImportMarkingCategory(LIBFILE& file, int16_t* categoryId, bool store)
{
    if (*categoryId == 0)
        return true;
    const uint16_t oldId = uint16_t(*categoryId);
    uint16_t proposal = FindFreeOtherCmper(kMarkingCategoryTag, kFirstUserMarkingCategory, 0x3FFF, false);
    // Stands in when the file keeps no table; what it learns is lost at the end of the call.
    LIBRUSEDFILE fallback;
    LIBRUSEDFILE& used = file.usedRecords ? *file.usedRecords : fallback;
    uint16_t mapped = proposal;
    // A number met before gets its earlier answer and no packet is read, matching the writer,
    // which puts a category out once. If the file's 12 was given 20, the next definition with 12
    // gets 20 at once. A new number is entered with the proposal.
    if (used.LookupOrAdd(kMarkingCategoryTag, oldId, &mapped)) {
        *categoryId = int16_t(mapped);
        return true;
    }
    *categoryId = int16_t(mapped);
    auto* packet = dynamic_cast<MARKINGCATEGORYLIB*>(GroupAt(file));
    if (!packet)
        return true;
    MARKINGCATEGORYLIB copy(*packet);
    if (!GroupAdvance(file))
        return false;
    // The fonts must be mapped before the search for an equal category below, since stored records
    // hold the font numbers used here and not those of the file.
    for (int16_t* word : {&copy.record.textFont[0], &copy.record.musicFont[0], &copy.record.numberFont[0]}) {
        if (*word == 0)
            continue;
        auto* font = dynamic_cast<FONTNAMELIB*>(GroupAt(file));
        if (!font)
            continue;
        FONTNAMELIB fontCopy(*font);
        if (!GroupAdvance(file))
            continue;
        bool cancelled = false;
        const int16_t number = MapLibraryFont(file, fontCopy.definition, fontCopy.name, &cancelled);
        if (cancelled)
            file.status = kLibErrorFontCancelled;
        else
            *word = number;
    }
    // Without storing, the packets have been passed and the caller keeps the proposed number.
    if (!store)
        return true;
    // An equal category is used in place of a new one. The table still holds the proposal at this
    // point and must be corrected, or later definitions of this category would point to a number
    // that was not created.
    if (const int16_t equal = FindEqualMarkingCategory(copy.record, int16_t(copy.id))) {
        used.SetNewId(kMarkingCategoryTag, oldId, uint16_t(equal));
        *categoryId = equal;
        return true;
    }
    MarkingCategory category;
    category.GetRecord() = copy.record;
    category.GetRecord().flags = uint16_t(category.GetRecord().flags | kMarkingCategoryUserCreated);
    category.SetName(std::string(copy.name, size_t(copy.nameLength)).c_str());
    const int16_t saved = category.Save(int16_t(proposal));
    // Saving can answer a number other than the proposal; the table and the caller then follow it.
    if (saved != 0 && saved != int16_t(proposal)) {
        used.SetNewId(kMarkingCategoryTag, oldId, uint16_t(saved));
        *categoryId = saved;
    }
    return true;
}

// Reads the executable shape, its shape and its steps, in the order WriteExpressionTail puts them
// out. Answers the new id, or 0 when the cursor could not be advanced; `record` is filled in
// either mode.
uint16_t ImportExecShapeGroup(LIBFILE& file, ExecShapeRecord* record, bool store)
{
    const uint16_t newId = FindFreeExecShapeId();
    if (auto* packet = dynamic_cast<EXECSHAPELIB*>(GroupAt(file)))
        std::memcpy(record, packet->words, sizeof *record);
    if (!GroupAdvance(file))
        return 0;
    if (GroupAtType(file, kShapeHeaderPacket)) {
        uint16_t library = 0, number = 0;
        if (ImportShape(file, &library, &number, store))
            record->shape = int16_t(number);
        // Steps over shape header packets still at the cursor, so that the test for step records
        // sees what follows the shape.
        while (GroupAtType(file, kShapeHeaderPacket))
            if (!GroupAdvance(file))
                return 0;
    }
    // Clears the new id first, so that the steps created below are the only ones under it.
    if (store)
        DeleteOtherRecords(kExecShapeStepTag, newId, 0, kIncidentAfterLast);
    while (OTLIB* step = GroupAtRecord(file, kExecShapeStepTag)) {
        if (store)
            CreateOtherRecord(kExecShapeStepTag, newId, step->payload);
        if (!GroupAdvance(file))
            return 0;
    }
    // Saved after the shape import because record->shape must already hold the new shape number.
    if (store)
        SaveExecShape(*record, newId);
    return newId;
}

// Stores the reference packets under a free id, numbering incidents from 0 in file order. Answers
// the id to use, or 0 when there was no packet or advancing failed.
uint16_t ImportPercMapRefPackets(LIBFILE& file, bool store)
{
    const uint16_t newId = FindFreeOtherCmper(kPercussionMidiMapTag, 1, 0xFFFF, false);
    int16_t incident = 0;
    while (OTLIB* packet = GroupAtRecord(file, kPercussionMidiMapTag)) {
        if (store)
            SaveOtherRecord(kPercussionMidiMapTag, newId, incident, packet->payload);
        ++incident;
        if (!GroupAdvance(file)) {
            // Removes the incidents saved so far, so that no half-read reference remains.
            if (store)
                DeleteOtherRecords(kPercussionMidiMapTag, newId, 0, kIncidentAfterLast);
            return 0;
        }
    }
    if (incident == 0)
        return 0;
    if (store) {
        // The name is read back from the records just saved, so this works only when storing. If a
        // loaded map has that name, the new copy is deleted and the id assigned for the loaded map
        // is answered instead.
        const int32_t index = FindLoadedPercussionMidiMap(PercMapRefName(newId).c_str());
        if (index >= 0) {
            DeleteOtherRecords(kPercussionMidiMapTag, newId, 0, kIncidentAfterLast);
            return AssignPercussionMap(0, index);
        }
    }
    return newId;
}

namespace {

// An older expression's text was made from its description packets, which
// nothing converted on the way in: the stored raw text is converted here,
// from the Macintosh character set when the file holds such texts. A
// current-layout text block is converted once already, when its packet is
// read, and must not be converted again.
void ConvertImportedExpressionText(LIBFILE& file, uint16_t textBlockId)
{
    if (!file.convertTexts || textBlockId == 0)
        return;
    const TEXTBLOCK block(textBlockId);
    if (block.textID == 0)
        return;
    // Kind 0 counts as expression text, the same rule by which ImportTextExprGroup chooses the
    // kind to save under.
    const uint16_t kind = block.GetRawTextKind() ? block.GetRawTextKind() : kExprTextKind;
    try {
        ConvertStyledTextThunk(kind, block.textID, &file.textConversion);
    } catch (const CharEncodeException&) {
        // The text stays as the file had it.
    }
}

}  // namespace

// Answers the id of the new definition, or 0 when no text expression stands at the cursor or
// advancing fails. Older and current layouts share the walk through the packets and part only at
// the end, where one of the two definitions built along the way is saved.
uint32_t ImportTextExprGroup(LIBFILE& file, bool store)
{
    auto* first = dynamic_cast<TEXTEXPRLIB*>(GroupAt(file));
    if (!first)
        return 0;
    const TEXTEXPRLIB copy(*first);
    const bool older = file.version < kTextExprCurrentLayoutVersion;
    const uint16_t newId = NewTextExprDefID();
    if (!GroupAdvance(file))
        return 0;
    ExprDefWords words = copy.definition;
    TextExpressionPre2K4 old;
    // Fills the older form's stored words; its text and enclosure come from later packets.
    std::memcpy(static_cast<TextExprDefPre2K4Words*>(&old), copy.olderRecord, sizeof copy.olderRecord);
    // In an older group a font packet may stand where a current one has its text block, and the
    // text itself comes at the end.
    if (older && GroupAtRecord(file, 144)) {
        int16_t font = 0;
        if (ImportFontPacket(file, &font, store, nullptr))
            file.status = kLibErrorFontCancelled;
        else if (store)
            old.sizeFont = int16_t((old.sizeFont & 0xFF00) | (font & 0xFF));
    } else if (auto* block = dynamic_cast<TEXTBLOCKLIB*>(GroupAt(file))) {
        TEXTBLOCK record;
        std::memcpy(&record, block->block, sizeof record);
        uint16_t number = 0;
        // An empty text makes no raw text, and the block then keeps text number 0.
        if (block->text && block->text[0]) {
            const uint16_t kind = record.GetRawTextKind() ? record.GetRawTextKind() : kExprTextKind;
            number = GetFreeTextNumber(kind);
            if (store)
                SaveText(kind, number, block->text);
        }
        record.textID = number;
        // The raw text's number has to be in the block before it is saved. The id answered becomes
        // the expression's reference; without storing, only a new block id is asked for.
        words.textOrShapeId = store ? record.Save(0) : NewTextBlockID();
        if (!GroupAdvance(file))
            return 0;
    }
    if (OTLIB* enclosure = GroupAtRecord(file, kTextExprEnclosureTag)) {
        if (store)
            SaveOtherRecord(kTextExprEnclosureTag, newId, 0, enclosure->payload);
        // The conversion of the older form needs the enclosure inside it, besides the stored
        // record.
        if (older)
            std::memcpy(&old.enclosure, enclosure->payload, 12);
        if (!GroupAdvance(file))
            return 0;
    }
    if (GroupAtType(file, kExecShapeLibType)) {
        ExecShapeRecord record;
        const uint16_t execId = ImportExecShapeGroup(file, &record, store);
        // The new id goes into both forms, as the layout decides only later which one is saved.
        words.value = int16_t(execId);
        words.flag = uint16_t(words.flag | kExprRunsExecShape);
        old.value = int16_t(execId);
    }
    if (OTLIB* play = GroupAtRecord(file, kTextExprPlayListTag)) {
        if (store)
            SaveOtherRecord(kTextExprPlayListTag, newId, 0, play->payload);
        if (!GroupAdvance(file))
            return 0;
    }
    if (GroupAtRecord(file, kPercussionMidiMapTag)) {
        const uint16_t map = ImportPercMapRefPackets(file, store);
        words.value = int16_t(map);
        old.value = int16_t(map);
    }
    if (older) {
        // An older expression's text stands in its description packet, behind the playback and
        // percussion-map packets.
        if (auto* run = dynamic_cast<TEXTEXPRLIB*>(GroupAt(file)); run && run->descriptionRun) {
            std::memcpy(old.text, run->olderDescription, kExprPacketDescriptionChars);
            old.text[kExprPacketDescriptionChars] = 0;
            if (!GroupAdvance(file))
                return 0;
        }
        old.id = newId;
        if (store) {
            // The order matters: the conversion builds the current definition, the category must
            // be in it before it is saved, and the text conversion works on the stored text block
            // the definition now names.
            TextExpression converted;
            converted.FromPre2K4(old);
            ImportExpressionCategory(file, converted.Words(), store);
            converted.TextExprDef::Save(newId);
            ConvertImportedExpressionText(file, converted.textOrShapeId);
        }
        return newId;
    }
    // Must come before the save, since it puts the new category number into the words.
    ImportExpressionCategory(file, words, store);
    if (store) {
        TextExprDef definition;
        definition.Words() = words;
        definition.Save(newId);
        if (copy.description[0])
            SaveOtherString(kTextExprDefTag, newId, kExprDescriptionIncident, copy.description);
    }
    return newId;
}

// Follows the same path as ImportTextExprGroup, with a shape in place of the text block and no
// older layout. Answers the new id, or 0 on failure.
uint32_t ImportShapeExprGroup(LIBFILE& file, bool store)
{
    auto* first = dynamic_cast<SHAPEEXPRLIB*>(GroupAt(file));
    if (!first)
        return 0;
    const SHAPEEXPRLIB copy(*first);
    const uint16_t newId = NewShapeExprDefID();
    if (!GroupAdvance(file))
        return 0;
    ExprDefWords words = copy.definition;
    if (GroupAtType(file, kShapeHeaderPacket)) {
        uint16_t library = 0, number = 0;
        if (ImportShape(file, &library, &number, store))
            words.textOrShapeId = number;
        // Passes shape header packets that are still there, so that the checks for the executable
        // shape and playback records start at the right packet.
        while (GroupAtType(file, kShapeHeaderPacket))
            if (!GroupAdvance(file))
                return 0;
    }
    if (GroupAtType(file, kExecShapeLibType)) {
        ExecShapeRecord record;
        words.value = int16_t(ImportExecShapeGroup(file, &record, store));
        words.flag = uint16_t(words.flag | kExprRunsExecShape);
    }
    if (OTLIB* play = GroupAtRecord(file, kShapeExprPlayListTag)) {
        if (store)
            SaveOtherRecord(kShapeExprPlayListTag, newId, 0, play->payload);
        if (!GroupAdvance(file))
            return 0;
    }
    if (GroupAtRecord(file, kPercussionMidiMapTag))
        words.value = int16_t(ImportPercMapRefPackets(file, store));
    ImportExpressionCategory(file, words, store);
    if (store) {
        ShapeExprDef definition;
        definition.Words() = words;
        definition.Save(newId);
        if (copy.description[0])
            SaveOtherString(kShapeExprDefTag, newId, kExprDescriptionIncident, copy.description);
    }
    return newId;
}

// Reads one articulation packet with its fonts or shapes. A negative incident marks a whole
// definition; otherwise the packet is one part of an older definition, and calls for incidents 0,
// 1, 2 and up build it in turn under file.olderArticCurrentId. Answers that id, 0 when nothing
// could be read, or kLibErrorMalformed.
int32_t ImportArticDef(LIBFILE& file, bool store)
{
    auto* first = dynamic_cast<ArticDefLib*>(GroupAt(file));
    if (!first)
        return 0;
    ArticDefLib copy(*first);
    if (!GroupAdvance(file))
        return 0;
    uint16_t* words = copy.words;
    // A zero word or a missing shape packet leaves the word alone and counts as success; only a
    // failed shape import answers false.
    const auto shapeInto = [&file, store](uint16_t* word) {
        if (!GroupAtType(file, kShapeHeaderPacket) || *word == 0)
            return true;
        uint16_t library = 0, number = 0;
        if (!ImportShape(file, &library, &number, store))
            return false;
        *word = number;
        return true;
    };
    if (copy.incident < 0) {
        // Word 11 holds the flags. With the main flag set, word 16 takes the new shape number;
        // without it, the low byte of word 1 takes the mapped font. The flipped symbol uses words
        // 17 and 7 likewise.
        const struct {
            uint16_t flag;
            int32_t shapeWord;
            int32_t fontWord;
        } symbols[2] = {{kArticDefMainIsShape, 16, 1}, {kArticDefFlippedIsShape, 17, 7}};
        for (const auto& symbol : symbols) {
            if (words[11] & symbol.flag) {
                shapeInto(&words[symbol.shapeWord]);
            } else {
                bool cancelled = false;
                if (!MapFontAt(file, &words[symbol.fontWord], &cancelled))
                    return 0;
            }
        }
        if (store) {
            file.olderArticCurrentId = FindFreeArticDefId();
            ArticDef definition;
            // Copies the words straight over the object, so the fields of ArticDef must lie in the
            // order of the packet's words.
            std::memcpy(static_cast<void*>(&definition), words, sizeof copy.words);
            definition.Save(file.olderArticCurrentId);
        }
        return file.olderArticCurrentId;
    }
    // Changes the low byte of the word only when storing and when the font question was not
    // cancelled; if no font can be read the word stays.
    const auto olderFont = [&file, store](uint16_t* word) {
        int16_t definition[6] = {};
        char name[128] = {};
        if (!ReadFontDefinitionPackets(file, definition, name, int32_t(sizeof name), nullptr))
            return;
        bool cancelled = false;
        const int16_t mapped = MapLibraryFont(file, definition, name, &cancelled);
        if (store && !cancelled)
            *word = uint16_t((*word & 0xFF00u) | (uint16_t(mapped) & 0xFFu));
    };
    // Adds one part to the definition begun by incident 0: load, replace words `from` to `to`
    // inclusive, save. The words already stand at their final index in the packet, so merge(6, 11)
    // copies words 6 to 11 onto 6 to 11 and leaves the others as earlier parts set them.
    const auto merge = [&file, store, &copy](int32_t from, int32_t to) {
        if (!store)
            return;
        ArticDef definition;
        definition.Load(file.olderArticCurrentId);
        auto* target = reinterpret_cast<uint16_t*>(&definition);
        for (int32_t word = from; word <= to; ++word)
            target[word] = copy.words[word];
        definition.Save(file.olderArticCurrentId);
    };
    switch (copy.incident) {
    case 0:
        if (GroupAtRecord(file, 144))
            olderFont(&words[1]);
        // Incident 0 opens a new definition, and the later parts go to the id set here. It must
        // therefore come first.
        file.olderArticCurrentId = FindFreeArticDefId();
        if (store) {
            ArticDef definition;
            // 12 bytes are words 0 to 5; word 1 already has its mapped font.
            std::memcpy(static_cast<void*>(&definition), words, 12);
            definition.Save(file.olderArticCurrentId);
        }
        break;
    case 1:
        if (GroupAtRecord(file, 144))
            olderFont(&words[7]);
        merge(6, 11);
        break;
    case 2:
        // Both shapes are imported before the merge so that words 16 and 17 are stored with their
        // new numbers.
        if (!shapeInto(&words[16]) || !shapeInto(&words[17]))
            return kLibErrorMalformed;
        merge(14, 17);
        break;
    default:
        merge(18, 23);
        break;
    }
    return file.olderArticCurrentId;
}
