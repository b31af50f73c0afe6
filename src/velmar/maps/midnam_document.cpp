/*
 * Reads MIDI name documents through expat, either into note lists that become percussion maps or
 * straight into a rewritten copy of the document. ParseMidNamFile feeds the file to a
 * MidNamParser, and the static handlers keep its shared state (name, text, depth) around the
 * virtual StartElement and EndElement. MidNamNoteListParser collects lists for
 * ImportPercussionMIDIMaps; MidNamCopier builds output text in which a map's notes take the place
 * of a list's. UpdateMidNamDocument replaces the file only after that text has been parsed again,
 * and CreateMidNamDocument writes the empty document that maps can later be appended to.
 */
#include "velmar/maps/midnam_document.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "velmar/docfile/replacing_write.h"
#include "velmar/settings/standard_folders.h"
#include "velmar/util/velmarfile.h"
#include "zalib/za_file.h"

namespace {

// Depth is raised after StartElement and lowered before EndElement, so both see the same depth for
// one element, 0 for the root. MidNamCopier relies on this for its indents and for finding the end
// of a replaced list. Clearing the text here drops whatever a parent held before its child.
void OnStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    auto* parser = static_cast<MidNamParser*>(data);
    parser->currentName = name;
    parser->inElement = 1;
    parser->text.clear();
    parser->StartElement(attributes);
    parser->depth += 1;
    parser->currentName = nullptr;
}

void OnEnd(void* data, const XML_Char* name)
{
    auto* parser = static_cast<MidNamParser*>(data);
    parser->currentName = name;
    parser->depth -= 1;
    parser->EndElement();
    // Text is not gathered again until the next start tag, so the white space between sibling
    // elements is ignored.
    parser->inElement = 0;
    parser->currentName = nullptr;
}

void MidNamCharacterData(void* data, const XML_Char* bytes, int length)
{
    // Expat may deliver one run of text in several calls, so the pieces are appended.
    auto* parser = static_cast<MidNamParser*>(data);
    if (parser->inElement && length > 0)
        parser->text.append(bytes, size_t(length));
}

// Leading white space, an optional sign and the digits up to the first
// other character; no digits give 0. Large values are held at a bound so
// that the cut to the field's width stays defined.
int32_t ReadDecimal(const icu::UnicodeString& value)
{
    std::string bytes;
    value.toUTF8String(bytes);
    size_t at = 0;
    while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at])))
        ++at;
    bool negative = false;
    if (at < bytes.size() && (bytes[at] == '+' || bytes[at] == '-')) {
        negative = bytes[at] == '-';
        ++at;
    }
    int64_t number = 0;
    while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9') {
        // Past the bound the remaining digits are still consumed but not added. The 64-bit number
        // cannot overflow, because it was below 0x7FFFFFFF before its last digit went in.
        if (number < 0x7FFFFFFF)
            number = number * 10 + (bytes[at] - '0');
        ++at;
    }
    if (number > 0x7FFFFFFF)
        number = 0x7FFFFFFF;
    return int32_t(negative ? -number : number);
}

std::string Utf8(const icu::UnicodeString& text)
{
    std::string bytes;
    text.toUTF8String(bytes);
    return bytes;
}

}  // namespace

// ---- The parser base ----

MidNamParser::MidNamParser()
{
    parser = XML_ParserCreate(nullptr);
    if (!parser)
        return;
    // Expat keeps this address and hands it to the handlers, so the object must stay where it is;
    // its copy operations are deleted.
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser, MidNamCharacterData);
}

MidNamParser::~MidNamParser()
{
    if (parser)
        XML_ParserFree(parser);
}

bool MidNamParser::IsElement(const char* name) const
{
    return currentName && std::strcmp(currentName, name) == 0;
}

// Reads one document per parser object, since the expat handle is not reset afterwards. The return
// value does not tell an unopened file from a good one, so a caller that cares has to look at the
// opened flag as well.
bool ParseMidNamFile(MidNamParser* parser, zaLib::zaFile& file, bool* opened)
{
    if (opened)
        *opened = false;
    if (!parser || !parser->parser)
        return false;
    if (!file.OpenRead(1))
        return true;
    if (opened)
        *opened = true;
    XML_Parser handle = parser->parser;
    char buffer[kMidNamChunkSize];
    bool ok = true;
    bool finished = false;
    while (!file.IsEndOfFile()) {
        const int32_t count = file.Read(buffer, kMidNamChunkSize);
        // A short read marks the final piece. A file of 2500 bytes arrives as 1024, 1024 and 452,
        // and the 452 ends the document; the finished flag then prevents a second final call.
        const bool last = count < kMidNamChunkSize;
        if (XML_Parse(handle, buffer, count > 0 ? count : 0, last) == XML_STATUS_ERROR) {
            ok = false;
            break;
        }
        if (last) {
            finished = true;
            break;
        }
    }
    // A file whose size is a multiple of the chunk still needs the final
    // call, which is where expat reports a document cut short.
    if (ok && !finished && XML_Parse(handle, buffer, 0, 1) == XML_STATUS_ERROR)
        ok = false;
    // Closed after an error too, so that UpdateMidNamDocument can go on to replace the same file.
    file.Close();
    return ok;
}

// Expat's array alternates names and values and ends with a null name, hence the step of 2.
bool NextMidNamAttribute(int32_t& index, const XML_Char** attributes, icu::UnicodeString& name,
                         icu::UnicodeString& value)
{
    if (!attributes || index < 0 || !attributes[index])
        return false;
    name = icu::UnicodeString::fromUTF8(attributes[index]);
    value = icu::UnicodeString::fromUTF8(attributes[index + 1] ? attributes[index + 1] : "");
    index += 2;
    return true;
}

// ---- Note lists ----

void MidNamNoteListParser::StartElement(const XML_Char** attributes)
{
    icu::UnicodeString name;
    icu::UnicodeString value;
    int32_t index = 0;
    if (IsElement("NoteNameList")) {
        auto list = std::make_unique<MidNamNoteList>();
        while (NextMidNamAttribute(index, attributes, name, value)) {
            if (name == u"Name")
                list->Name = value;
            else if (name == u"DisplayName")
                list->DisplayName = value;
        }
        if (list->DisplayName.isEmpty())
            list->DisplayName = list->Name;
        // The list is a heap object of its own, so this pointer stays good when the vector of
        // lists grows.
        currentList = list.get();
        lists.push_back(std::move(list));
    } else if (IsElement("Note") && currentList) {
        MidNamNote note;
        while (NextMidNamAttribute(index, attributes, name, value)) {
            // The number is cut to one byte: 300 becomes 44 and -1 becomes 255.
            if (name == u"Number")
                note.Number = uint8_t(ReadDecimal(value) & 0xFF);
            else if (name == u"PercNoteType")
                note.PercNoteType = uint16_t(ReadDecimal(value) & 0xFFFF);
            else if (name == u"Name")
                note.Name = value;
        }
        currentList->notes.push_back(std::move(note));
    }
}

void MidNamNoteListParser::EndElement()
{
    if (IsElement("NoteNameList"))
        currentList = nullptr;
}

void ImportPercussionMIDIMaps(const char* path, std::vector<PercussionMIDIMap>& maps)
{
    if (!path || !*path)
        return;
    MidNamNoteListParser parser;
    zaLib::zaFile file(path);
    ParseMidNamFile(&parser, file);
    for (const auto& list : parser.lists) {
        maps.emplace_back();
        PercussionMIDIMap& map = maps.back();
        map.name = list->Name;
        map.displayName = list->DisplayName;
        for (const MidNamNote& note : list->notes) {
            // A type that already has a key in the map is skipped, so the first note of a type
            // wins.
            if (map.KeyForType(note.PercNoteType, false) != kPercussionNoMidiKey)
                continue;
            PercussionMIDIMapItem item;
            item.code = note.PercNoteType;
            item.key = note.Number;
            item.name = note.Name;
            map.AddItem(item);
        }
        // Lists that share a name all take their key names from the first of them. The search ends
        // at the current list at the latest. Within a list, a later note with the same number
        // overwrites the earlier name, and numbers from 128 up are left out.
        for (const auto& named : parser.lists) {
            if (named->Name != list->Name)
                continue;
            for (const MidNamNote& note : named->notes)
                if (note.Number < 128)
                    map.keyName[note.Number] = note.Name;
            break;
        }
    }
}

// ---- Writing ----

std::string EscapeXmlText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // Going character by character in one pass keeps the ampersand of an entity just written from
    // being escaped again.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::string UnicodeToEscapedUtf8(const icu::UnicodeString& text)
{
    return EscapeXmlText(Utf8(text));
}

void MidNamPrintf(MidNamCopier* copier, const char* format, ...)
{
    if (!copier || !format)
        return;
    va_list args;
    va_start(args, format);
    va_list measure;
    // The first vsnprintf only measures and uses up its argument list, so it works on a copy and
    // leaves the original for the real formatting. The buffer has one byte more for the
    // terminator, which is not appended.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length > 0) {
        std::string formatted(size_t(length) + 1, '\0');
        std::vsnprintf(formatted.data(), formatted.size(), format, args);
        copier->output.append(formatted.data(), size_t(length));
    }
    va_end(args);
}

MidNamCopier::MidNamCopier(bool appendMap, const icu::UnicodeString& name, const PercussionMIDIMap* stored)
    : append(appendMap ? 1 : 0), listName(name), map(stored)
{
}

void MidNamCopier::WriteTabs(int32_t count)
{
    if (count > 0)
        output.append(size_t(count), '\t');
}

// Called when a child element or text turns up inside a Note. The last entry of noteHasContent
// belongs to the Note whose tag is open, and marking it makes EndElement write a full end tag.
void MidNamCopier::CloseOpenNoteTag()
{
    if (!noteTagOpen)
        return;
    output += ">";
    noteTagOpen = false;
    if (!noteHasContent.empty())
        noteHasContent.back() = true;
}

void MidNamCopier::WriteMidNamNoteLines(int32_t tabs)
{
    if (!map)
        return;
    for (const PercussionMIDIMapItem& item : map->items) {
        WriteTabs(tabs);
        if (!item.name.isEmpty())
            MidNamPrintf(this, "<Note Number=\"%d\" PercNoteType=\"%d\" Name=\"%s\" />\n", int(item.key),
                         int(item.code), UnicodeToEscapedUtf8(item.name).c_str());
        else
            MidNamPrintf(this, "<Note Number=\"%d\" PercNoteType=\"%d\" />\n", int(item.key), int(item.code));
    }
}

// Writes the start tag with its attributes escaped afresh, since expat hands them over decoded.
// While a list is being replaced nothing inside it is written, as its notes have already been
// replaced by the map's.
void MidNamCopier::StartElement(const XML_Char** attributes)
{
    if (replacing)
        return;
    CloseOpenNoteTag();
    if (pendingNewline) {
        output += "\n";
        pendingNewline = 0;
    }
    WriteTabs(depth);
    MidNamPrintf(this, "<%s", currentName);

    const bool isList = IsElement("NoteNameList");
    std::string rememberedName;
    bool hasDisplayName = false;
    if (isList && attributes) {
        // The attributes are scanned once before any is written: DisplayName may stand before
        // Name, and whether its value must change depends on the name.
        for (int32_t i = 0; attributes[i]; i += 2) {
            const char* value = attributes[i + 1] ? attributes[i + 1] : "";
            if (std::strcmp(attributes[i], "Name") == 0) {
                rememberedName = value;
                if (icu::UnicodeString::fromUTF8(value) == listName) {
                    replacing = 1;
                    replaceDepth = depth;
                }
            } else if (std::strcmp(attributes[i], "DisplayName") == 0) {
                hasDisplayName = true;
            }
        }
    }
    const std::string displayName = map ? Utf8(map->displayName) : std::string();
    for (int32_t i = 0; attributes && attributes[i]; i += 2) {
        std::string value = attributes[i + 1] ? attributes[i + 1] : "";
        if (replacing && std::strcmp(attributes[i], "DisplayName") == 0)
            value = displayName;
        MidNamPrintf(this, " %s=\"%s\"", EscapeXmlText(attributes[i]).c_str(), EscapeXmlText(value).c_str());
    }
    // A list without DisplayName gets one only when the map's display name differs from the list's
    // Name; readers fall back to the Name anyway.
    if (replacing && !hasDisplayName && rememberedName != displayName)
        MidNamPrintf(this, " DisplayName=\"%s\"", EscapeXmlText(displayName).c_str());

    if (IsElement("Note")) {
        noteTagOpen = true;
        noteHasContent.push_back(false);
    } else {
        output += ">";
    }
    if (replacing) {
        output += "\n";
        WriteMidNamNoteLines(depth + 1);
    }
    // The line break after a start tag is held back until a child begins, so an element holding
    // just text stays on one line.
    pendingNewline = 1;
}

void MidNamCopier::EndElement()
{
    bool closingReplaced = false;
    // The depth has to match as well, so that a list nested inside the replaced one does not end
    // the replacement early.
    if (replacing && depth == replaceDepth && IsElement("NoteNameList")) {
        replacing = 0;
        replaceDepth = -1;
        closingReplaced = true;
    }
    if (!replacing) {
        const bool isNote = IsElement("Note");
        // The new list goes in just before the end tag, one level deeper than its parent. A
        // document without a MasterDeviceNames element gets no new list.
        if (IsElement("MasterDeviceNames") && append && map) {
            const int32_t d = depth + 1;
            WriteTabs(d);
            if (map->displayName.isEmpty())
                MidNamPrintf(this, "<NoteNameList Name=\"%s\">\n", UnicodeToEscapedUtf8(map->name).c_str());
            else
                MidNamPrintf(this, "<NoteNameList Name=\"%s\" DisplayName=\"%s\">\n",
                             UnicodeToEscapedUtf8(map->name).c_str(), UnicodeToEscapedUtf8(map->displayName).c_str());
            WriteMidNamNoteLines(d + 1);
            WriteTabs(d);
            output += "</NoteNameList>\n";
        }
        // The replaced list's own text went with its notes.
        if (closingReplaced)
            text.clear();
        bool longNote = false;
        // Text alone also makes a Note long. Its start tag is closed here, before the text is
        // written and before the mark is read from the stack below.
        if (isNote && !text.empty())
            CloseOpenNoteTag();
        if (isNote && !noteHasContent.empty()) {
            longNote = noteHasContent.back();
            noteHasContent.pop_back();
        }
        noteTagOpen = false;
        if (text.empty()) {
            const bool sameLine =
                (isNote && !longNote) || IsElement("Manufacturer") || IsElement("Model");
            // After child elements the output stands at the start of a new line, so the end tag
            // needs its own indent.
            if (!sameLine)
                WriteTabs(depth);
        } else {
            output += EscapeXmlText(text);
        }
        if (isNote && !longNote)
            output += " />\n";
        else
            MidNamPrintf(this, "</%s>\n", currentName);
    }
    text.clear();
    pendingNewline = 0;
}

// ---- Documents ----

namespace {

// The MasterDeviceNames element is what a later append needs as the place for its lists.
constexpr const char* kSkeleton =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<StavioNameDocument>\n"
    "\t<Author>Tessitron</Author>\n"
    "\t<MasterDeviceNames>\n"
    "\t\t<Manufacturer></Manufacturer>\n"
    "\t\t<Model></Model>\n"
    "\t</MasterDeviceNames>\n"
    "</StavioNameDocument>\n";

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Replaces the file's bytes: a disk file through a new file beside it and
// one rename, a memory file in place.
bool ReplaceFileBytes(zaLib::zaFile& file, const std::string& bytes)
{
    if (file.GetKind() == zaLib::kFileKindMemory) {
        if (!file.OpenReadWrite(1))
            return false;
        bool ok = file.Truncate(0) && file.SeekAbsolute(0);
        // A partial write counts as failure, but by then the old contents are gone; a memory file
        // has no second copy to fall back on.
        if (ok)
            ok = file.Write(bytes.data(), int32_t(bytes.size())) == int32_t(bytes.size());
        file.Close();
        return ok;
    }
    const zaLib::CharString path = file.GetPath();
    return WriteFileReplacing(path.GetText(), "mid", kMidNamFileKind, [&bytes](VELMARFILE& out) {
               return bytes.empty() ? 0 : out.Write(bytes.data(), int32_t(bytes.size()));
           }) == 0;
}

}  // namespace

// Checks the whole path before it creates anything, so a refused path leaves no folders behind.
// The folder prefix is compared byte for byte, without regard to other spellings of the same
// folder.
bool CreateMidNamDocument(const char* path)
{
    if (!path || !*path)
        return false;
    char folderPath[kVelmarPathSize] = {};
    GetStandardFolderPath(kStandardFolderUserSubfolder, folderPath);
    size_t folderLength = std::strlen(folderPath);
    while (folderLength > 0 && IsSeparator(folderPath[folderLength - 1]))
        folderPath[--folderLength] = 0;
    if (folderLength == 0)
        return false;
    zaLib::zaFile folder(folderPath);
    if (!folder.IsDirectory())
        return false;
    // The separator test keeps out neighbours with a longer name: for a folder ending in Maps, a
    // path through MapsOld matches the prefix but is refused. Trailing separators were trimmed
    // above so that this position holds one.
    if (std::strncmp(path, folderPath, folderLength) != 0 || !IsSeparator(path[folderLength]))
        return false;

    std::vector<std::string> pieces;
    std::string piece;
    for (const char* p = path + folderLength + 1;; ++p) {
        if (*p == 0 || IsSeparator(*p)) {
            // Empty pieces, "." and ".." would lead outside the folder or
            // name it again: such a path is refused.
            if (piece.empty() || piece == "." || piece == "..")
                return false;
            pieces.push_back(piece);
            piece.clear();
            if (*p == 0)
                break;
        } else {
            piece += *p;
        }
    }
    zaLib::zaFile reached(folder);
    // The last piece is the file itself, so the loop stops before it. Each folder is tested again
    // after MakeDirectory, which is how a failed creation is noticed.
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        zaLib::zaFile sub(reached, pieces[i].c_str());
        if (!sub.IsDirectory())
            sub.MakeDirectory();
        if (!sub.IsDirectory())
            return false;
        reached = sub;
    }
    zaLib::zaFile document(reached, pieces.back().c_str());
    if (document.IsDirectory())
        return false;
    return ReplaceFileBytes(document, kSkeleton);
}

// The copier holds a pointer to the map, which must live through the parse. When no list has the
// name and append is off, the document is still rewritten in the program's layout and the answer
// is true.
bool UpdateMidNamDocument(zaLib::zaFile& document, bool append, const icu::UnicodeString& listName,
                          const PercussionMIDIMap& map)
{
    MidNamCopier copier(append, listName, &map);
    copier.output = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const size_t declaration = copier.output.size();
    bool opened = false;
    const bool parsed = ParseMidNamFile(&copier, document, &opened);
    // An unopened file also answers true from the parse, so the flag is tested separately. Output
    // no longer than the declaration means that no element was copied.
    if (!opened || !parsed || copier.output.size() <= declaration)
        return false;
    // The rewrite must read back: expat takes some names in other encodings
    // that it refuses once written as UTF-8, and such a document is better
    // left as it was than replaced by one nobody can read.
    MidNamNoteListParser check;
    if (!check.parser || XML_Parse(check.parser, copier.output.data(), int(copier.output.size()), 1) != XML_STATUS_OK)
        return false;
    return ReplaceFileBytes(document, copier.output);
}
