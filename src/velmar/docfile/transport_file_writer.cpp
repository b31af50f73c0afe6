/*
 * Turns the current document into transport text, section by section, through one
 * TransportWriteState that carries the file and the running record count. WriteTransportFile
 * drives the work: it sets up the progress range, then calls the header, other, detail, entry and
 * text writers in turn, and stops at the first nonzero status. The record writers walk the
 * document by old code, translate each code to its new tag for the search, and hand the found
 * record with its layout to the token functions. The record, entry and text walks count what they
 * visit in the shared state, which is what moves the progress bar.
 */
#include "velmar/docfile/transport_file_writer.h"

#include <cstdio>

#include "velmar/services/progress_services.h"
#include "velmar/db/caret_text_block.h"
#include "velmar/db/detail_rec_pre2007.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_keys.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/db/old_detail_tags.h"
#include "velmar/db/old_other_tags.h"
#include "velmar/docfile/transport_tokens.h"
#include "velmar/records/entryrec.h"
#include "velmar/util/velmarfile.h"
#include "velmar/util/zalib/char_string.h"

namespace {

constexpr const char* kTransportKindText = "VELMAR TRANSPORTABLE FILE";
// Every record written moves the bar; it is redrawn once per this many.
constexpr int32_t kProgressStep = 32;
// Fields above this number still get their tag, so field 27 is written as the bare line "^27 ".
constexpr int32_t kLastWrittenHeaderField = 26;
constexpr const char* kNoteIndent = "    ";

struct TextCommand {
    uint16_t tag;
    const char* command;
};
constexpr TextCommand kTextCommands[] = {
    {kTextTagBlock, "^block"},           {kTextTagSmartShape, "^smartshape"}, {kTextTagExpression, "^expression"},
    {kTextTagFileInfo, "^fileInfo"},     {kTextTagVerse, "^verse"},           {kTextTagChorus, "^chorus"},
    {kTextTagSection, "^section"},
};

// A tag outside the table gives nullptr, which WriteTransportTexts takes as nothing to write and
// answers with 0.
const char* TextCommandOf(uint16_t tag)
{
    for (const TextCommand& entry : kTextCommands)
        if (entry.tag == tag)
            return entry.command;
    return nullptr;
}

bool IsDetailTagKeptOutOfFiles(uint16_t tag)
{
    return tag == 0 || (tag >= 1001 && tag <= 1006);
}

// Called before a record is tested for being kept out, so skipped records advance the count too.
// With a progress range of 1000, record 32 shows (3200 + 500) / 1000 = 3 percent and record 64
// shows 6; nothing is shown for the records between.
void CountRecord(TransportWriteState& state)
{
    ++state.recordCount;
    if (state.showProgress && state.file && state.recordCount % kProgressStep == 0)
        UpdateTransportProgress(*state.file, state.recordCount, kTransportWritingStatusText, &state.lastPercent);
}

int32_t WriteLine(VELMARFILE& file, const char* text)
{
    const int32_t status = file.WriteString(text);
    return status != 0 ? status : file.WriteNewline();
}

// Restores the status bar when the write showed progress.
class WriteProgressKeeper {
public:
    // The flag is kept because the destructor may restore only what was saved here. As a local
    // object it restores on every return, including those after a failed write.
    explicit WriteProgressKeeper(bool active) : active(active)
    {
        if (active)
            saved.Save();
    }
    ~WriteProgressKeeper()
    {
        if (active)
            saved.Restore();
    }
    // A copy would restore the same saved state a second time.
    WriteProgressKeeper(const WriteProgressKeeper&) = delete;
    WriteProgressKeeper& operator=(const WriteProgressKeeper&) = delete;

private:
    bool active;
    StatusProgressState saved;
};

}  // namespace

int32_t WriteTransportHeader(TransportWriteState& state)
{
    if (!state.file)
        return kFileErrorWrite;
    VELMARFILE& file = *state.file;
    DocumentFileHeader header;
    header.LoadFromDocument();
    header.Stamp(false, kFileKindBinaryDocument);
    for (int32_t number = 1; number <= kHeaderFieldCount; ++number) {
        char tag[16];
        const int length = std::snprintf(tag, sizeof(tag), "^%02d ", int(number));
        int32_t status = file.Write(tag, length);
        if (status == 0 && number <= kLastWrittenHeaderField) {
            int32_t size = 0;
            const uint8_t* data = GetHeaderFieldData(header, number, &size);
            // A field without data or with size 0 writes nothing and answers 0, which leaves only
            // its tag on the line.
            status = WriteFields(file, GetHeaderFieldLayout(number), data, size);
        }
        if (status == 0)
            status = file.WriteNewline();
        if (status != 0)
            return status;
    }
    return 0;
}

int32_t WriteTransportOtherRecords(TransportWriteState& state)
{
    if (!state.file)
        return kFileErrorWrite;
    VELMARFILE& file = *state.file;
    for (int32_t index = 0; index < CountOldOtherTags(); ++index) {
        const uint16_t code = uint16_t(OldOtherTagAtSortedIndex(index));
        const uint16_t tag = OldOtherTagToNew(int16_t(code));
        if (tag == 0)
            continue;  // a walk from tag 0 would start at the first tag
        // The search moves this record in place: its tag, cmper and contents become those of the
        // record found, so it must live across the whole walk of one tag.
        OtherSearchRecord search{};
        search.tag = tag;
        int16_t incident = kIncidentBeforeFirst;
        for (;;) {
            // The search does not stop at the end of a tag, so a changed tag ends this walk just
            // as a negative result does. Without that test, records of the next tag would be
            // written under this code.
            const int16_t found = FindNextOtherAcrossTags(search, incident);
            if (found < 0 || search.tag != tag)
                break;
            incident = found;
            CountRecord(state);
            if (IsOtherTagKeptOutOfFiles(tag) || tag == 0)
                continue;
            // Looked up anew for each record, since the layout can depend on the cmper and
            // incident as well as the tag.
            const SwapLayout* layout = GetOtherSwapLayout(tag, search.cmper, found, int32_t(kCurrentFileVersion),
                                                          int32_t(kCurrentApplicationVersion));
            // Code 0x4142 with cmper 2 gives "^AB(2) ". The incident is not written: the reader
            // numbers consecutive lines of one code and cmper 0, 1, 2, so the lines must stay in
            // the order the search finds them.
            int32_t status = WriteTagCount(file, code, search.cmper);
            if (status == 0)
                status = WriteFields(file, layout, &search.record, kOtherRecordSize);
            if (status == 0)
                status = file.WriteNewline();
            if (status != 0)
                return status;
        }
    }
    return 0;
}

int32_t WriteTransportDetailRecords(TransportWriteState& state)
{
    if (!state.file)
        return kFileErrorWrite;
    VELMARFILE& file = *state.file;
    for (int32_t index = 0; index < CountOldDetailTags(); ++index) {
        const uint16_t code = uint16_t(GetOldDetailTagAt(index));
        const uint16_t tag = OldDetailTagToNew(int16_t(code));
        // Skipped for the same reason as in the walk of the other records: tag 0 names no starting
        // place of its own.
        if (tag == 0)
            continue;
        DetailRecPre2007 record{};
        record.tag = tag;
        int16_t incident = kIncidentBeforeFirst;
        for (;;) {
            const int16_t found = FindNextDetailAcrossTags(record, incident);
            if (found < 0 || record.tag != tag)
                break;
            incident = found;
            CountRecord(state);
            if (IsDetailTagKeptOutOfFiles(tag))
                continue;
            const SwapLayout* layout =
                GetDetailSwapLayout(tag, found, int32_t(kCurrentFileVersion), int32_t(kCurrentApplicationVersion));
            // A code with its high bit set takes the numbered form: 0x9005 has letter index 1 and
            // number 5, so cmp1 3 and cmp2 0 give "^#c5(3,0) ". Other codes are written as their
            // two characters.
            int32_t status = WriteTagPair(file, code, record.cmp1, record.cmp2);
            if (status == 0)
                status = WriteFields(file, layout, &record.payload, kDetailRecordSize);
            if (status == 0)
                status = file.WriteNewline();
            if (status != 0)
                return status;
        }
    }
    return 0;
}

int32_t WriteTransportEntry(TransportWriteState& state, int32_t entryNumber)
{
    if (!state.file)
        return kFileErrorWrite;
    VELMARFILE& file = *state.file;
    ENTRYREC record{};
    // An entry that cannot be loaded is left out without failing the write, so the walk in
    // WriteTransportEntries goes on to the next number.
    if (!LoadEntry(entryNumber, &record))
        return 0;
    int32_t status = WriteEntryNumber(file, entryNumber);
    // The seven head fields take 4 + 4 + 2 + 2 + 4 + 2 + 2 = 20 bytes, counted from the head
    // offset and not from the start of the record.
    if (status == 0)
        status = WriteFields(file, &kTransportEntryHeadLayout,
                             reinterpret_cast<const uint8_t*>(&record) + kTransportEntryHeadOffset,
                             kTransportEntryHeadSize);
    if (status == 0)
        status = file.WriteNewline();
    // The stored count is held to 0 through kMaxEntryNotes before it is used as a loop bound: -1
    // writes no notes, and a larger count stops at the maximum.
    const int16_t notes = record.noteCount < 0                ? int16_t(0)
                          : record.noteCount > kMaxEntryNotes ? kMaxEntryNotes
                                                              : record.noteCount;
    for (int16_t n = 0; n < notes && status == 0; ++n) {
        // The indent is only for the eye: reading a plain token also passes over the white space
        // after it, line ends and blanks alike.
        status = file.WriteString(kNoteIndent);
        if (status == 0)
            status = WriteFields(file, &kTransportEntryNoteLayout, &record.notes[n], kNoteSlotSize);
        if (status == 0)
            status = file.WriteNewline();
    }
    return status;
}

int32_t WriteTransportEntries(TransportWriteState& state)
{
    // Number 0 both starts the walk and ends it, so it can never stand for an entry.
    for (int32_t number = GetNextEntryNumber(0); number != 0; number = GetNextEntryNumber(number)) {
        CountRecord(state);
        const int32_t status = WriteTransportEntry(state, number);
        if (status != 0)
            return status;
    }
    return 0;
}

int32_t WriteTransportTexts(TransportWriteState& state, uint16_t tag)
{
    if (!state.file)
        return kFileErrorWrite;
    VELMARFILE& file = *state.file;
    // The headings are not text tags and are answered before the command lookup, which would find
    // nothing for them and write nothing.
    if (tag == kTransportTextHeading || tag == kTransportLyricsHeading) {
        int32_t status = WriteLine(file, tag == kTransportTextHeading ? "^text" : "^lyrics");
        return status != 0 ? status : file.WriteNewline();
    }
    const char* command = TextCommandOf(tag);
    if (!command)
        return 0;
    for (uint16_t number = StepTextNumber(tag, 0, true); number != 0; number = StepTextNumber(tag, number, true)) {
        CountRecord(state);
        // Declared outside the branches because `text` may point into it until the string has been
        // written.
        zaLib::CharString caretText;
        const char* text = nullptr;
        // File info text is written as it is stored; the other tags go through GetTextAsString to
        // get their caret text.
        if (tag == kTextTagFileInfo) {
            text = GetTextData(tag, number);
        } else if (GetTextAsString(tag, number, caretText)) {
            text = caretText.GetText();
        }
        if (!text)
            continue;
        char opening[48];
        // The longest opening, such as "^smartshape(65535)", has 18 characters and fits well
        // within the buffer.
        const int length = std::snprintf(opening, sizeof(opening), "%s(%u)", command, unsigned(number));
        int32_t status = file.Write(opening, length);
        if (status == 0)
            status = file.WriteString(text);
        // No blank is put before "^end": in caret mode a caret inside a token ends it, so the
        // keyword is still read as a token of its own.
        if (status == 0)
            status = WriteLine(file, "^end");
        if (status != 0)
            return status;
    }
    return 0;
}

int32_t WriteTransportFile(VELMARFILE& file, bool progress, bool textsOnly)
{
    // Must come before the range is set, or the saved state would already hold this write's range.
    WriteProgressKeeper keeper(progress);
    // Set before any record is counted, since the percentage is worked out against this range and
    // stays 0 while the range is 0.
    if (progress)
        SetStatusProgressRange(CountAllRecords());
    TransportWriteState state;
    state.file = &file;
    state.showProgress = progress;

    int32_t status = 0;
    if (!textsOnly) {
        status = WriteLine(file, kTransportKindText);
        if (status == 0)
            status = file.WriteNewline();
        if (status == 0)
            status = WriteLine(file, "^header");
        if (status == 0)
            status = WriteTransportHeader(state);
        if (status == 0)
            status = file.WriteNewline();
        if (status == 0)
            status = file.WriteNewline();
        if (status == 0)
            status = WriteLine(file, "^others");
        if (status == 0)
            status = WriteTransportOtherRecords(state);
        if (status == 0)
            status = file.WriteNewline();
        if (status == 0)
            status = file.WriteNewline();
        if (status == 0)
            status = WriteLine(file, "^details");
        if (status == 0)
            status = file.WriteNewline();
        if (status == 0)
            status = WriteTransportDetailRecords(state);
        if (status == 0)
            status = file.WriteNewline();
        if (status == 0)
            status = file.WriteNewline();
        if (status == 0)
            status = WriteLine(file, "^entries");
        if (status == 0)
            status = file.WriteNewline();
        if (status == 0)
            status = WriteTransportEntries(state);
        if (status == 0)
            status = file.WriteNewline();
        if (status == 0)
            status = file.WriteNewline();
        // This return has to stay ahead of the text part, which assigns `status` afresh and would
        // otherwise lose a failure from the sections above.
        if (status != 0)
            return status;
    }

    constexpr uint16_t kTextGroup[] = {kTextTagBlock, kTextTagSmartShape, kTextTagExpression, kTextTagFileInfo};
    constexpr uint16_t kLyricsGroup[] = {kTextTagVerse, kTextTagChorus, kTextTagSection};
    status = WriteTransportTexts(state, kTransportTextHeading);
    for (uint16_t tag : kTextGroup) {
        if (status == 0)
            status = WriteTransportTexts(state, tag);
        // The blank line follows each tag even when it has no texts.
        if (status == 0)
            status = file.WriteNewline();
    }
    if (status == 0)
        status = WriteTransportTexts(state, kTransportLyricsHeading);
    for (uint16_t tag : kLyricsGroup) {
        if (status == 0)
            status = WriteTransportTexts(state, tag);
        if (status == 0)
            status = file.WriteNewline();
    }
    return status;
}
