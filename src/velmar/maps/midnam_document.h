// MIDI name documents: the XML files (the MIDNAM note-name format) in which
// percussion MIDI maps are kept. Each NoteNameList is one map and each Note
// in it names one MIDI key; the program adds its own attributes DisplayName
// (on NoteNameList) and PercNoteType (on Note).
//
// Reading streams the file through expat in 1024-byte chunks; writing
// rewrites a whole document through a copying parser that regenerates the
// program's layout (one element per line, tab indents, LF line ends) and
// replaces the matching list by a map's notes. UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <expat.h>
#include <unicode/unistr.h>

#include "velmar/maps/percussion_midi_maps.h"

namespace zaLib {
class zaFile;
}

// The file kind of MIDI name documents in the file dialogs.
constexpr int32_t kMidNamFileKind = 161;
// The bytes handed to expat at a time.
constexpr int32_t kMidNamChunkSize = 1024;

// The base of every name-document parser: owns the expat parser and keeps
// the state every kind shares. Start and end handlers see the element name
// in `currentName` only while they run.
class MidNamParser {
public:
    MidNamParser();
    virtual ~MidNamParser();
    MidNamParser(const MidNamParser&) = delete;
    MidNamParser& operator=(const MidNamParser&) = delete;

    XML_Parser GetHandle() const { return parser; }

    // The kind's work at the start and the end of an element; the common
    // steps (in-element flag, text, depth) are done around them; the depth
    // is already lowered when EndElement runs.
    virtual void StartElement(const XML_Char** attributes) = 0;
    virtual void EndElement() = 0;

    // Whether the current element's name is exactly `name`.
    bool IsElement(const char* name) const;

    XML_Parser parser = nullptr;
    const XML_Char* currentName = nullptr;
    uint8_t inElement = 0;
    std::string text;  // the UTF-8 bytes of the current element's text
    int32_t depth = 0;
};

// Feeds the file to the parser. False only when expat reported an XML
// error (a document cut short is one); a file that cannot be opened reports
// no element and answers true, with `opened` (when given) false.
bool ParseMidNamFile(MidNamParser* parser, zaLib::zaFile& file, bool* opened = nullptr);

// Steps through expat's attribute array: decodes the name and value at
// `index` into the outputs and adds 2; false at the end.
bool NextMidNamAttribute(int32_t& index, const XML_Char** attributes, icu::UnicodeString& name,
                         icu::UnicodeString& value);

struct MidNamNote {
    uint8_t Number = 0;
    uint16_t PercNoteType = 0;
    icu::UnicodeString Name;
};

struct MidNamNoteList {
    icu::UnicodeString Name;
    icu::UnicodeString DisplayName;  // the Name when the document gives none
    std::vector<MidNamNote> notes;
};

// Collects every NoteNameList with its notes, in document order.
class MidNamNoteListParser : public MidNamParser {
public:
    void StartElement(const XML_Char** attributes) override;
    void EndElement() override;

    std::vector<std::unique_ptr<MidNamNoteList>> lists;
    MidNamNoteList* currentList = nullptr;
};

// Appends one map per list of the document at `path` to `maps`: its name and
// display name, the first note of each note type as an item, and the key
// names of the first list of that name. A file that cannot be read adds
// nothing; an XML error adds what was read before it.
void ImportPercussionMIDIMaps(const char* path, std::vector<PercussionMIDIMap>& maps);

// The five XML special characters as entities, the ampersand first.
std::string EscapeXmlText(const std::string& text);
// The UTF-8 bytes of the text, escaped.
std::string UnicodeToEscapedUtf8(const icu::UnicodeString& text);

// Rewrites a document while it is parsed: every element is written out
// again, the list named `listName` gets the map's items in place of its
// notes, and with `append` the map is added as a new list at the end of
// each MasterDeviceNames element.
class MidNamCopier : public MidNamParser {
public:
    MidNamCopier(bool append, const icu::UnicodeString& listName, const PercussionMIDIMap* map);

    void StartElement(const XML_Char** attributes) override;
    void EndElement() override;
    // The map's items as Note lines, each indented by `tabs` tabs.
    void WriteMidNamNoteLines(int32_t tabs);

    uint8_t pendingNewline = 0;
    uint8_t replacing = 0;
    uint8_t append = 0;
    icu::UnicodeString listName;
    const PercussionMIDIMap* map = nullptr;
    std::string output;  // the whole rewritten document

private:
    void WriteTabs(int32_t count);
    // A Note start tag is left open to close as an empty-element tag; when
    // the Note turns out to hold text or elements it is closed here first.
    void CloseOpenNoteTag();

    int32_t replaceDepth = -1;  // the depth of the list being replaced
    bool noteTagOpen = false;
    std::vector<bool> noteHasContent;  // one entry per open Note element
};

// Formats like printf and appends exactly the formatted bytes to the
// copier's output; an empty result writes nothing.
void MidNamPrintf(MidNamCopier* copier, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Creates the file at `path` (a full path inside the percussion-map
// documents folder, standard folder 11) with the skeleton of a new document,
// making the missing folders between; nothing when the folder is missing,
// the path lies outside it or a piece of it is "." or "..". True when the
// file was written.
bool CreateMidNamDocument(const char* path);

// Stores the map in the document: the lists named `listName` get its items,
// and with `append` it is added as a new list. The rewritten text replaces
// the document (a disk file through a new file beside it and one rename)
// only when the document was read to its end without an XML error and the
// rewritten text reads back; true then. Otherwise the document is left as
// it was.
bool UpdateMidNamDocument(zaLib::zaFile& document, bool append, const icu::UnicodeString& listName,
                          const PercussionMIDIMap& map);
