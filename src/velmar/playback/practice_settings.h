// The practice-file settings of a document: which staves sound as
// accompaniment, which part or solo staff is practised with which practice
// instrument, and the texts the practice file shows. Other records of tag
// 219: cmper 1 the eleven words, cmper 2 the accompaniment staves, cmpers
// 3 to 6 the four texts.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"
#include "velmar/util/zalib/char_string.h"
#include "resources/resource_ids.h"

constexpr uint16_t kPracticeSettingsTag = 219;
constexpr int32_t kPracticeSettingsWordCount = 11;
// The longest text read back.
constexpr uint32_t kPracticeSettingsTextRoom = 4096;
// The undo text of storing the settings.
constexpr int32_t kPracticeSettingsUndoText = IDS_PRACTICE_EXPORT_UNDO;

enum : uint16_t {
    kPracticeSettingsWordsCmper = 1,
    kPracticeSettingsStavesCmper = 2,
    kPracticeSettingsFirstTextCmper = 3,  // instrument label, title, composer, copyright
};

// The list holds the accompaniment staves (staff numbers).
class TXPSettings : public STVLIST<int16_t> {
public:
    TXPSettings() = default;

    // Reads the settings of the current document. Without the words record
    // (or with a short one) everything is reset and the answer is false.
    // A staff list whose stored size does not match the count is dropped
    // (count 0); a missing text keeps its value.
    bool Load();
    // Stores the settings inside one undoable edit: the count follows the
    // list; an empty text removes its stored text, so that a cleared text
    // does not come back on the next load. False when the list could not be
    // stored (the count and list are then emptied and the rest still
    // stored).
    bool Save();
    // Empty list and texts; the words that have a reset value take it.
    void Reset();

    zaLib::CharString InstrumentLabel;
    zaLib::CharString Title;
    zaLib::CharString Composer;
    zaLib::CharString Copyright;

#pragma pack(push, 2)
    struct Words {
        int16_t StoredStaffCount = 0;
        int16_t SoloStaff = -1;
        int16_t SoloInstrument = -1;
        int16_t reserved3 = 1;
        int16_t SoloMode = 0;
        int16_t reserved5 = 1;
        int16_t SoloOption = 1;
        int16_t reserved7 = 1;
        int16_t AssessMode = 1;
        int16_t MultipleParts = 0;
        int16_t ChosenPart = 0;
    };
#pragma pack(pop)
    static_assert(sizeof(Words) == 2 * kPracticeSettingsWordCount);
    Words words;

private:
    zaLib::CharString* TextOf(int index);
};

// The operations of the command services by their own names.
inline bool LoadPracticeSettings(TXPSettings& settings)
{
    return settings.Load();
}
inline bool SavePracticeSettings(TXPSettings& settings)
{
    return settings.Save();
}

// The most part ids the plug-ins' practice part list holds after its count.
constexpr int32_t kTXPPartListCapacity = 512;

// The practice parts for the plug-ins: a count, then that many part ids.
// With several practised parts, every linked part marked for the practice
// file in part-id order, at most `capacity` of them; otherwise the one
// chosen part. Nothing without a record.
void FillTXPPartList(int16_t* record, int32_t capacity = kTXPPartListCapacity);

// The linked parts marked for the practice file that hold a staff whose
// first channel entry plays through `channel`, in part-id order, appended
// to `out`. The current part is kept.
void PartsUsingChannel(int16_t channel, STVLIST<int16_t>& out);
