#include "velmar/docfile/transport_file_reader.h"

#include <array>
#include <cstring>
#include <optional>
#include <string>

#include "velmar/services/progress_services.h"
#include "velmar/db/entry_record_list.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/record_transfer.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/document_read_hooks.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/db/old_detail_tags.h"
#include "velmar/db/old_other_tags.h"
#include "velmar/records/entryrec.h"
#include "velmar/util/engine_errors.h"
#include "velmar/util/velmarfile.h"
#include "velmar/settings/settings_access.h"

namespace {

// Files of this version or older carry old 32-byte entry blocks.
constexpr uint32_t kLastOldEntryVersion = 0x3000000;
// In files older than this, detail tags 1061 and 1046 are worth a warning.
constexpr uint32_t kDetailWarningVersion = 0x3000000;
constexpr uint16_t kLeftOutDetailTag = 1061;
constexpr uint16_t kChangedDetailTag = 1046;
// Detail tags of the oldest layouts that a transport file never stores.
constexpr uint16_t kFirstSkippedDetailTag = 1001;
constexpr uint16_t kLastSkippedDetailTag = 1006;
// The tags of the "^#" detail form by letter.
constexpr uint16_t kDetailTagLetterC = 1014;
constexpr uint16_t kDetailTagLetterS = 1015;
constexpr uint16_t kDetailTagLetterV = 1016;
// Stamp 2 fields whose values the file object takes over.
constexpr int32_t kStamp2ApplicationCodeField = 14;
constexpr int32_t kStamp2PlatformCodeField = 15;
constexpr int32_t kStamp2ApplicationVersionField = 16;
constexpr int32_t kLastReadHeaderField = 26;
constexpr int32_t kStampCodeFieldInStamp = 1;  // the three-character code, second field of a stamp

// The detail payload is 10 bytes; fields are read through a 12-byte buffer
// so that a layout of other-record size cannot reach beyond it.
constexpr int32_t kDetailReadBufferSize = 12;

// An old entry block: four 32-bit numbers, two 16-bit numbers, three 32-bit
// numbers in hexadecimal.
const SwapLayout kOldEntryBlockLayout = {9, {kLayoutLong, kLayoutLong, kLayoutLong, kLayoutLong, kLayoutWord,
                                             kLayoutWord, kLayoutHexLong, kLayoutHexLong, kLayoutHexLong}};
constexpr int16_t kOldEntryBlockIndex = -1;

// A decimal number of at most 32 bits; the position after it.
const char* ParseDecimal(const char* text, uint32_t* value)
{
    uint32_t number = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        number = number * 10 + uint32_t(*text - '0');
    *value = number;
    return text;
}

uint16_t TokenCode(const char* token)
{
    return uint16_t((uint8_t(token[1]) << 8) | uint8_t(token[2]));
}

// The cmper in the parentheses of an other-record tag; 0 without them.
uint16_t TokenCmper(const char* token)
{
    const char* open = std::strchr(token, '(');
    uint16_t cmper = 0;
    if (open)
        ParseTransportNumber(open + 1, 2, &cmper);
    return cmper;
}

uint16_t DetailTagOfLetter(char letter)
{
    switch (letter) {
    case 'c': return kDetailTagLetterC;
    case 's': return kDetailTagLetterS;
    case 'v': return kDetailTagLetterV;
    default: return 0;
    }
}

bool IsSectionKeyword(int32_t kind)
{
    return kind >= kTransportOthers && kind <= kTransportHeader;
}

// A header field's values into the header. The three-character code is read
// as a text and set through the stamp, which pads it.
int32_t ReadHeaderField(VELMARFILE& file, DocumentFileHeader& header, int32_t number)
{
    const SwapLayout* layout = GetHeaderFieldLayout(number);
    int32_t size = 0;
    uint8_t* data = GetHeaderFieldData(header, number, &size);
    if (!layout || !data)
        return 0;
    const bool stampField = number >= kHeaderStampFieldsFirst && number <= kHeaderStampFieldsLast;
    const int32_t inStamp = (number - kHeaderStampFieldsFirst) % kHeaderFieldsPerStamp;
    if (stampField && inStamp == kStampCodeFieldInStamp) {
        char code[4] = {};
        const int32_t status = ReadTransportFields(file, layout, code, int32_t(sizeof(code)));
        if (status != 0)
            return status;
        header.stamps[(number - kHeaderStampFieldsFirst) / kHeaderFieldsPerStamp].SetCode(code);
        return 0;
    }
    const int32_t status = ReadTransportFields(file, layout, data, size);
    if (status != 0)
        return status;
    switch (number) {
    case kStamp2ApplicationCodeField: file.applicationCode = int16_t(header.GetApplicationCode(1)); break;
    case kStamp2PlatformCodeField: file.platformCode = int16_t(header.GetPlatformCode(1)); break;
    case kStamp2ApplicationVersionField: file.version = header.stamps[1].applicationVersion; break;
    default: break;
    }
    return 0;
}

// Reads the next token into the state's token buffer, cut to the token limit.
// The end of the file is no error: it sets `endOfFile`, and a last token read
// before it still counts.
int32_t ReadNextToken(TransportReadState& state, int32_t& length, bool& endOfFile)
{
    length = 0;
    const int32_t status = ReadTextToken(*state.file, state.token, kTransportTokenLimit, true, false, &length);
    state.token[kTransportTokenLimit] = '\0';
    endOfFile = status == kFileErrorEndOfFile;
    return endOfFile ? 0 : status;
}

// Numbers the lines of a section that carry the same record key one after
// the other: 0 for a key unlike the line before's, else one more than that
// line's number.
template <size_t KeyWords>
class IncidenceCounter {
public:
    using Key = std::array<uint16_t, KeyWords>;
    int16_t Next(const Key& key)
    {
        incident = previous && *previous == key ? int16_t(incident + 1) : int16_t(0);
        previous = key;
        return incident;
    }

private:
    std::optional<Key> previous;
    int16_t incident = 0;
};

// Restores the status bar on every way out of the read.
class ProgressKeeper {
public:
    ProgressKeeper() { saved.Save(); }
    ~ProgressKeeper() { saved.Restore(); }
    ProgressKeeper(const ProgressKeeper&) = delete;
    ProgressKeeper& operator=(const ProgressKeeper&) = delete;

private:
    StatusProgressState saved;
};

}  // namespace

int32_t NextTransportTag(TransportReadState& state, int32_t* kind)
{
    int32_t found = kTransportEndOfFile;
    int32_t status = 0;
    if (state.file) {
        for (;;) {
            int32_t length = 0;
            bool endOfFile = false;
            status = ReadNextToken(state, length, endOfFile);
            if (status != 0)
                break;
            if (length > 0 && state.token[0] == '^') {
                state.tagCounter = uint8_t((state.tagCounter + 1) & 0x1F);
                if (state.tagCounter == 0)
                    UpdateTransportProgress(*state.file, state.file->Tell(), kTransportReadingStatusText,
                                            &state.lastPercent);
                found = ClassifyTransportToken(state);
                break;
            }
            if (endOfFile)
                break;
        }
    }
    state.kind = found;
    if (kind)
        *kind = found;
    return status;
}

int32_t ReadTransportHeaderSection(TransportReadState& state, DocumentFileHeader& header, int32_t* kind)
{
    int32_t found = kTransportEndOfFile;
    int32_t status = NextTransportTag(state, &found);
    while (status == 0 && found == kTransportTag) {
        uint32_t number = 0;
        ParseDecimal(state.token + 1, &number);
        if (number >= 1 && number <= uint32_t(kLastReadHeaderField)) {
            status = ReadHeaderField(*state.file, header, int32_t(number));
            if (status != 0)
                break;
        }
        status = NextTransportTag(state, &found);
    }
    if (kind)
        *kind = found;
    if (status != 0)
        return status;
    if (header.stamps[1].fileVersion > kCurrentFileVersion)
        return kDocumentErrorNewerVersion;
    header.SaveToDocument();
    return 0;
}

int32_t ReadTransportOtherSection(TransportReadState& state, uint32_t fileVersion, uint32_t applicationVersion,
                                  int32_t* kind)
{
    int32_t found = kTransportEndOfFile;
    int32_t status = NextTransportTag(state, &found);
    IncidenceCounter<2> incidences;
    while (status == 0 && found == kTransportTag) {
        const uint16_t code = TokenCode(state.token);
        const uint16_t cmper = TokenCmper(state.token);
        const int16_t incident = incidences.Next({code, cmper});

        OtherRecPre2007 record{};
        record.cmper = cmper;
        record.tag = OldOtherTagToNew(int16_t(code));
        const SwapLayout* layout =
            GetOtherSwapLayout(record.tag, cmper, incident, int32_t(fileVersion), int32_t(applicationVersion));
        status = ReadTransportFields(*state.file, layout, &record.payload, kOtherRecordSize);
        if (status != 0)
            break;
        if (!IsOtherTagKeptOutOfFiles(record.tag) && AddPre2007OtherRecord(&record, int32_t(fileVersion)) < 0) {
            status = kDocumentErrorNotStored;
            break;
        }
        status = NextTransportTag(state, &found);
    }
    if (kind)
        *kind = found;
    return status;
}

int32_t ReadTransportDetailSection(TransportReadState& state, uint32_t fileVersion, uint32_t applicationVersion,
                                   int32_t* kind)
{
    int32_t found = kTransportEndOfFile;
    int32_t status = NextTransportTag(state, &found);
    IncidenceCounter<3> incidences;
    bool sawLeftOutTag = false;
    bool sawChangedTag = false;
    while (status == 0 && found == kTransportTag) {
        const char* token = state.token;
        uint16_t tag = 0;
        bool numbered = false;
        uint16_t number = 0;
        if (token[1] == '#') {
            numbered = true;
            tag = DetailTagOfLetter(token[2]);
            if (token[2] != '\0')
                ParseTransportNumber(token + 3, 2, &number);
        } else {
            tag = OldDetailTagToNew(int16_t(TokenCode(token)));
        }
        const char* at = token + 1;
        while (*at != '\0' && *at != '(' && uint8_t(*at) > 32)
            ++at;
        uint16_t cmp1 = 0;
        uint16_t cmp2 = 0;
        if (*at != '\0') {
            at = ParseTransportNumber(at + 1, 2, &cmp1);
            if (*at != '\0')
                ParseTransportNumber(at + 1, 2, &cmp2);
        }

        // Skipped lines neither count nor break a run of the same key.
        const bool skipped = tag >= kFirstSkippedDetailTag && tag <= kLastSkippedDetailTag;
        int16_t incident = 0;
        if (!skipped) {
            if (fileVersion < kDetailWarningVersion) {
                sawLeftOutTag = sawLeftOutTag || tag == kLeftOutDetailTag;
                sawChangedTag = sawChangedTag || tag == kChangedDetailTag;
            }
            incident = incidences.Next({tag, cmp1, cmp2});
        }

        uint8_t payload[kDetailReadBufferSize] = {};
        const SwapLayout* layout = GetDetailSwapLayout(tag, incident, int32_t(fileVersion), int32_t(applicationVersion));
        // A skipped line's fields are read all the same, so that none of them
        // is taken for a tag.
        status = ReadTransportFields(*state.file, layout, payload, kDetailReadBufferSize);
        if (status != 0)
            break;
        if (!skipped) {
            if (numbered)
                std::memcpy(payload + 4, &number, sizeof(number));
            if (CreateDetailRecord(tag, cmp1, cmp2, payload) < 0) {
                status = kDocumentErrorNotStored;
                break;
            }
        }
        status = NextTransportTag(state, &found);
    }
    if (status == 0) {
        if (sawLeftOutTag)
            ReportVelmarError(kLeftOutItemsWarning);
        if (sawChangedTag)
            ReportVelmarError(kChangedItemsWarning);
    }
    if (kind)
        *kind = found;
    return status;
}

int32_t ReadTransportEntrySection(TransportReadState& state, uint32_t fileVersion, uint32_t, int32_t* kind)
{
    int32_t found = kTransportEndOfFile;
    int32_t status = NextTransportTag(state, &found);
    while (status == 0 && found == kTransportTag) {
        // The number starts at the first digit after the tag's two characters.
        const char* at = state.token[1] != '\0' && state.token[2] != '\0' ? state.token + 3 : state.token + 1;
        while (*at != '\0' && (*at < '0' || *at > '9'))
            ++at;
        uint32_t number = 0;
        ParseDecimal(at, &number);
        const int32_t entryNumber = int32_t(number);

        if (fileVersion <= kLastOldEntryVersion) {
            NEWENTRY block{};
            block.entryNumber = entryNumber;
            block.blockIndex = kOldEntryBlockIndex;
            status = ReadTransportFields(*state.file, &kOldEntryBlockLayout, block.data, kLegacyEntryBlockSize);
            if (status != 0)
                break;
            if (!SaveEntryBlock(&block)) {
                status = kDocumentErrorNotStored;
                break;
            }
        } else {
            ENTRYREC record{};
            record.entryNumber = entryNumber;
            status = ReadTransportFields(*state.file, &kTransportEntryHeadLayout,
                                         reinterpret_cast<uint8_t*>(&record) + kTransportEntryHeadOffset, kTransportEntryHeadSize);
            if (status != 0)
                break;
            // The record holds twelve notes; note lines beyond them are
            // passed over as text that is no tag.
            const int16_t notes = record.noteCount < 0 ? int16_t(0)
                                  : record.noteCount > kMaxEntryNotes ? kMaxEntryNotes
                                                                       : record.noteCount;
            record.noteCount = notes;
            for (int16_t n = 0; n < notes && status == 0; ++n)
                status = ReadTransportFields(*state.file, &kTransportEntryNoteLayout, &record.notes[n], kNoteSlotSize);
            if (status != 0)
                break;
            if (StoreEntry(entryNumber, &record) == 0) {
                status = kDocumentErrorNotStored;
                break;
            }
        }
        status = NextTransportTag(state, &found);
    }
    if (kind)
        *kind = found;
    return status;
}

int32_t ReadTransportTextSection(TransportReadState& state, int32_t* kind)
{
    int32_t found = kTransportEndOfFile;
    int32_t status = 0;
    std::string text;
    while (state.file) {
        int32_t length = 0;
        bool endOfFile = false;
        status = ReadNextToken(state, length, endOfFile);
        if (status != 0)
            break;
        bool isText = length > 0;
        if (isText && state.token[0] == '^') {
            const int32_t tokenKind = ClassifyTransportToken(state);
            if (IsSectionKeyword(tokenKind) && tokenKind != kTransportText && tokenKind != kTransportLyrics) {
                found = tokenKind;
                break;
            }
            // Of the tokens that start with a caret, only tags belong to the text.
            isText = tokenKind == kTransportTag;
        }
        if (isText)
            text.append(state.token, size_t(length < kTransportTokenLimit ? length : kTransportTokenLimit));
        if (endOfFile)
            break;
    }
    state.kind = found;
    if (kind)
        *kind = found;
    if (status != 0)
        return status;
    if (!text.empty())
        SaveTextsFromTaggedBlock(text.c_str());
    return 0;
}

int32_t ReadTransportFile(VELMARFILE& file, bool showNotice, bool waitForOk)
{
    // The steps of the read that look at the same settings take them from
    // the first look.
    const SettingsLookScope settingsLook;
    DocumentFileHeader header;
    header.Stamp(false, kFileKindBinaryDocument);
    header.stamps[0].Clear();
    header.stamps[1].Clear();
    TransportReadState state;
    state.Clear();
    state.file = &file;

    int32_t status = 0;
    {
        ProgressKeeper progress;
        int32_t size = 0;
        if (file.GetSize(&size) == 0)
            SetStatusProgressRange(size);
        status = file.Seek(0);
        if (status != 0)
            return status;
        header.SaveToDocument();

        int32_t kind = kTransportEndOfFile;
        bool sectionRead = false;
        status = NextTransportTag(state, &kind);
        while (status == 0 && kind != kTransportEndOfFile) {
            const uint32_t fileVersion = header.stamps[1].fileVersion;
            const uint32_t applicationVersion = header.stamps[1].applicationVersion;
            sectionRead = sectionRead || IsSectionKeyword(kind);
            switch (kind) {
            case kTransportHeader: status = ReadTransportHeaderSection(state, header, &kind); break;
            case kTransportOthers:
                status = ReadTransportOtherSection(state, fileVersion, applicationVersion, &kind);
                break;
            case kTransportDetails:
                status = ReadTransportDetailSection(state, fileVersion, applicationVersion, &kind);
                break;
            case kTransportEntries:
                status = ReadTransportEntrySection(state, fileVersion, applicationVersion, &kind);
                break;
            case kTransportText:
            case kTransportLyrics: status = ReadTransportTextSection(state, &kind); break;
            default:  // "^end" or a stray tag
                status = NextTransportTag(state, &kind);
                break;
            }
        }
        // A transport file holds at least one section; bytes that only start
        // with the kind text are not one, and opening them would give the
        // user an empty score as if it were theirs.
        if (status == 0 && !sectionRead)
            status = kDocumentErrorDamaged;
    }
    if (status != 0)
        return status;

    if (header.stamps[1].fileVersion < kCurrentFileVersion) {
        char creator[kCreatorTextSize] = {};
        header.DescribeCreator(creator, kCreatorTextSize, 1);
        status = UpgradeReadDocument(nullptr, file, &header, header.GetPlatformCode(1), 0, creator, true, showNotice,
                                     waitForOk);
        if (status != 0)
            return status;
        header.SaveToDocument();
    }
    CheckFontEncodingsAfterRead();
    const int32_t flag = header.GetOptionFlag();
    if (flag != 0)
        header.SetOptionFlag(AutoConvertTextEncodingAfterRead(flag, &header));
    InitStandardFontsAfterRead();
    return 0;
}
