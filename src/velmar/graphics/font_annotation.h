// Font annotations: per font name, character by character, how much the
// drawn bounds of a glyph must grow beyond its advance, ascent and descent,
// with the offsets the annotation editor keeps. Annotations are stored in
// annotation files (".fan"), one per font name, in the font annotation
// folder; at start-up every file of that folder is read into one
// program-wide list. Lookups of a font without an annotation add an empty
// one, so indexes into the list stay valid for the program's run; the
// document's music font falls back to the annotation of the program's own
// music font ("Cambrel").
//
// File format (numbers in the byte order of the container header; written
// little-endian): a binary container header of file kind 23, then at its
// first block one block of type 14 whose length counts its 6-byte header,
// holding records that each start with a kind and a length (16 bits each,
// the length counting the whole record): kind 1 (36 bytes) the font name
// in 32 bytes, kind 2 (30 bytes) a character code and its six values.
// Other kinds are skipped by their length.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"
#include "velmar/util/velmarfile.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

// The file kind of annotation files, and the kind of their save dialog.
constexpr int32_t kFontAnnotationFileKind = 23;
constexpr int32_t kFontAnnotationSaveDialogKind = 118;
// The name field: at most 31 characters and a terminator.
constexpr int32_t kFontAnnotationNameSize = 32;
constexpr int32_t kFontAnnotationEntryCount = 256;
// The warning shown when the music font has no annotation file.
constexpr int kMissingMusicFontAnnotationMessageId = IDS_MISSING_MUSIC_FONT_ANNOTATION_MESSAGE;
// Annotation files: the version written, and the newest one read.
constexpr uint32_t kFontAnnotationFileVersion = 0x06000107;
constexpr uint32_t kNewestFontAnnotationFileVersion = 0x07000210;
// A file of a newer version than this program reads.
constexpr int32_t kFontAnnotationErrorNewerVersion = -10;
constexpr uint16_t kFontAnnotationBlockType = 14;
enum : uint16_t {
    kFontAnnotationNameRecord = 1,
    kFontAnnotationCharRecord = 2,
};
constexpr uint16_t kFontAnnotationNameRecordLength = 36;
constexpr uint16_t kFontAnnotationCharRecordLength = 30;
// The file pattern: "*" and the extension without its dot.
constexpr const char* kFontAnnotationExtension = "fan";

// The annotation of one character, stored for a 96-point font at a view
// scale of 100; the adjustments are in 1/64 of the drawing unit.
struct FontCharAnnotation {
    int32_t verticalOffset = 0;    // kept by the annotation editor
    int32_t horizontalOffset = 0;  // kept by the annotation editor
    int32_t topAdjust = 0;         // above the ascent
    int32_t bottomAdjust = 0;      // below the descent
    int32_t rightAdjust = 0;       // after the advance width
    int32_t leftAdjust = 0;        // at the origin

    // Each value times (P x 100) / (U x 96), half away from zero, with P the
    // realised point size in hundredths and U the uniform scale x 100.
    void ScaleToPointSize(int32_t pointSizeHundredths);
    bool IsEmpty() const;
};
static_assert(sizeof(FontCharAnnotation) == 24, "six 32-bit values");

bool operator==(const FontCharAnnotation& a, const FontCharAnnotation& b);

class FontAnnotation {
public:
    // Empty: no name, no path, every entry 0, not loaded.
    FontAnnotation();
    // Named after the font of that number in the current document (its first
    // 31 characters); a font without a name leaves the name empty.
    explicit FontAnnotation(int16_t fontId);
    // A name longer than 31 characters is reported as an overflow and the
    // name stays empty.
    explicit FontAnnotation(const char* name);

    // Takes the text as the name when it fits; false (name unchanged, the
    // overflow reported) when it does not.
    bool SetName(const char* text);
    const char* GetName() const { return name; }
    // The document font number of the name; a name the document does not
    // have yet is added to its font table (an undoable edit). -1 for an
    // empty name or a full table.
    int16_t GetFontId() const;
    // Takes the file's path and settings, as file kind 23.
    void SetFile(const VELMARFILE& source);
    // Reads the annotation from its file: 0 or an engine error code. The
    // entries and the name are emptied first; what was read before an error
    // stays. A damaged block (-23) or a newer version (-10) stops the read.
    int32_t Read();
    // Writes the annotation to its file (through a new file beside it that
    // then replaces it): 0 or an engine error code.
    int32_t Write();
    // An annotation without a path is given its name as the path and the
    // save dialog; true when a file was chosen or a path existed, false on
    // cancel.
    bool EnsureFile(HWND parent);
    bool EntriesEqual(const FontAnnotation& other) const;
    bool EntriesDiffer(const FontAnnotation& other) const { return !EntriesEqual(other); }

    VELMARFILE file;  // read from or written to; no path for one made in memory
    char name[kFontAnnotationNameSize];
    FontCharAnnotation entries[kFontAnnotationEntryCount];
    uint8_t notLoaded;  // 1 until a read of its file was tried

private:
    int32_t ReadBlock();
    int32_t WriteBody(VELMARFILE& out) const;
};
// Moved as raw bytes by STVLIST: a closed file object owns nothing, and
// nothing points back into the annotation.
STV_LIST_RELOCATABLE(FontAnnotation);

class FontAnnotationList : public STVLIST<FontAnnotation> {
public:
    using STVLIST<FontAnnotation>::Append;

    // The index of the element named as the annotation (ignoring case),
    // copied out when asked; -1 when there is none.
    int32_t FindByName(const FontAnnotation& annotation, FontAnnotation* out = nullptr) const;
    // Appends a copy; its index, or -1 when the list cannot grow.
    int32_t Append(const FontAnnotation& annotation);
    // False for an index outside the list.
    bool ReplaceAt(int32_t index, const FontAnnotation& annotation);
    // Replaces the element of the same name, or appends; the index or -1.
    int32_t AddOrReplace(const FontAnnotation& annotation);
    // The index of the name's annotation. A name without one: -1 when the
    // document cannot number it; the fallback's index for the document's
    // music font under another name; else an empty annotation appended.
    int32_t FindOrAddByName(const char* fontName);
    // The same by document font number: the music font falls back to the
    // program's music font, any other font gets an empty annotation. Never
    // changes the document: drawing asks this.
    int32_t FindOrAddByFontId(int16_t fontId);
    // The annotation of a font of the current document, copied out, with the
    // same fallback (appending the empty annotation it copies out).
    void LoadForFont(int16_t fontId, FontAnnotation* out);
    // After a document is opened: warns when the document's music font has
    // no annotation that was read from a file.
    void LoadAll();
    // The entry of the character's low byte in the annotation at `index`;
    // a negative index (or one outside the list) is looked up (or added) by
    // name or font number first. False, out unchanged, when there is none.
    bool GetCharAnnotationByName(const char* fontName, uint32_t character, FontCharAnnotation* out, int32_t index);
    bool GetCharAnnotationByFontId(int16_t fontId, uint32_t character, FontCharAnnotation* out, int32_t index);
    // The storage shrinks to the count.
    void Compact();
};

// The program-wide list.
FontAnnotationList& GetFontAnnotations();

class CONTEXTFONTSTATE;
// Grows the drawn bounds by the box of one character drawn at (x, y) with
// the advance (VVPU): ascent and descent of the realised font widened by the
// character's annotation scaled to the font's size; an underlined font keeps
// the advance and hangs at least to its descent. False, nothing grown, when
// the character has no annotation.
bool GrowCharAnnotationBounds(CONTEXTFONTSTATE& state, uint32_t character, float x, float y, float advance);

// The start-up search: makes sure the annotation folder exists, reads every
// "*fan" file of it into the list (a later file with the same internal name
// replaces an earlier one) and compacts the list. Nothing is read when the
// folder cannot be had.
void LoadFontAnnotations();
