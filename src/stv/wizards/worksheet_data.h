// Worksheets: a practice document whose question, answer kind and answers
// travel inside it as a short tagged text in its worksheet record. This is
// the settings value, its tagged text, the tag strings and the check that a
// notation worksheet's layers 1 (the answer) and 4 (the key) are fit for
// grading.
#pragma once

#include <cstdint>

#include "stv/wizards/worksheets_answers.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/docfile/worksheet_data.h"
#include "velmar/util/tutorix/char_string.h"
#include "velmar/records/entry_flags.h"

// The entry bits and layers both the conflict check and grading read: a
// notation worksheet's answer is in layer 1, its key in layer 4.
constexpr int16_t kWorksheetAnswerLayer = 0;
constexpr int16_t kWorksheetKeyLayer = 3;

// Calls visit(staff, measure) for each staff of the score's list and each
// measure, staff by staff; stops when it answers false.
template <typename Visit>
void ForEachScoreStaffMeasure(Visit visit)
{
    const IULIST list(kScoreIUList);
    const int16_t measures = GetMeasureCount();
    for (int32_t slot = 1;; ++slot) {
        INSTUSED record;
        const int16_t staff = list.GetInstFromSlot(slot, kAnySlotKind, &record);
        if (staff == 0)
            return;
        if (staff == kInstSlotPlaceholder || record.slotKind != kInstSlotStaff)
            continue;
        // Counted in 32 bits, so that a score of 32767 measures ends.
        for (int32_t measure = 1; measure <= measures; ++measure)
            if (!visit(staff, int16_t(measure)))
                return;
    }
}

class WorksheetData {
public:
    enum Type : int32_t { NotationType = 0, TrueFalse = 1, MultChoice = 2 };

    WorksheetData() = default;
    WorksheetData(const WorksheetData& other) { *this = other; }
    WorksheetData& operator=(const WorksheetData& other);
    ~WorksheetData() = default;

    // "N", "T" or "M"; empty for any other type.
    Tutorix::CharString GetTypeStr() const;
    // Exactly "M" is multiple choice, exactly "T" true/false, all else notation.
    void SetTypeByStr(const char* text);
    Tutorix::CharString GetNumPlaybacksStr() const;
    // The text's leading decimal integer (blanks, then a sign); 0 without one.
    void SetNumPlaybacksStr(const char* text);
    Tutorix::CharString GetPlayEntryStr() const;
    Tutorix::CharString GetTempoStr() const;
    Tutorix::CharString GetTFAnswerStr() const;
    void SetPlayEntryByStr(const char* text);
    void SetTempoByStr(const char* text);
    void SetTFAnswerByStr(const char* text);

    Tutorix::CharString question;
    Tutorix::CharString comment;
    int32_t type = NotationType;
    int32_t numPlaybacks = -1;
    bool playEntry = false;
    bool tempo = false;
    bool tfAnswer = true;
};

// The settings page of the document options knows the value by this name.
using WorksheetSettings = WorksheetData;

class XmlTag {
public:
    explicit XmlTag(const char* tagName) : name(tagName) {}
    virtual ~XmlTag() = default;
    // "<name>" and "</name>".
    Tutorix::CharString GetStartTag() const;
    Tutorix::CharString GetEndTag() const;
    const Tutorix::CharString& GetName() const { return name; }

private:
    Tutorix::CharString name;
};

// "answer" followed by the decimal index (0 gives answer0).
XmlTag GetAnswerXMLTag(int32_t index);

// "T" or "F"; only exactly "T" is true.
Tutorix::CharString BoolToString(bool value);
bool StringToBool(const char* text);

// Start tag + data + end tag, nothing escaped.
Tutorix::CharString MakeXMLElement(const XmlTag& tag, const Tutorix::CharString& data);
// The text between the first start tag and the first end tag, when both are
// there in that order (each searched from the start of the text); otherwise
// false, and `data` is left as it was.
bool ParseXMLDataFromString(const char* text, const XmlTag& tag, Tutorix::CharString& data);

// The product and version that last saved the current document.
Tutorix::CharString GetWorksheetVersionText();
// The whole worksheet text of the settings and the program's current answer
// set, and back; missing elements keep their defaults. Parsing replaces the
// current answer set.
Tutorix::CharString MakeWorksheetXML(const WorksheetData& data);
WorksheetData ParseWorksheetXML(const char* text);
Tutorix::CharString MakeMultChoiceXML();
void ParseMultChoiceXML(const char* text);

// The names the document options page knows these by.
inline Tutorix::CharString ReadWorksheetText()
{
    return GetWorksheetDataText();
}
inline WorksheetSettings ParseWorksheetText(const char* text)
{
    return ParseWorksheetXML(text);
}
inline Tutorix::CharString BuildWorksheetText(const WorksheetSettings& settings)
{
    return MakeWorksheetXML(settings);
}
inline void WriteWorksheetText(const char* text)
{
    SetWorksheetDataText(text);
}

// Whether the document is a worksheet (a document option; off by default).
bool IsWorksheetDocument();
void SetWorksheetDocument(bool worksheet);
// Outside a worksheet the current answer set is emptied.
void ResetCurrentAnswersIfNotWorksheet();

// What keeps a notation worksheet from being graded.
struct WorksheetConflicts {
    bool layerOne = false;  // a layer-1 entry with flag 0x8000
    bool voiceTwo = false;  // a layer-4 entry in voice 2
    bool tuplet = false;    // a layer-4 tuplet of other than 3 notes
};

// True when layer 4 of any staff and measure holds a note entry (the key).
bool LayerFourHasNotes();
// Walks every staff and measure; true when any flag was set.
bool FindWorksheetConflicts(WorksheetConflicts& conflicts);
// The settings page calls it HasMarkedLayer4Entry.
inline bool HasMarkedLayer4Entry()
{
    return LayerFourHasNotes();
}
// True when the document may go on as it is: not a worksheet, not a
// notation worksheet, or one without conflicts whose layer 4 holds a key.
// Otherwise shows the fix-conflicts dialog (when one is installed) and false.
bool CheckWorksheetConflicts();
// The dialog that offers to fix the conflicts; the program installs its own
// at start-up, none is installed by default.
using WorksheetConflictsDialog = void (*)(const WorksheetConflicts& conflicts, bool hasAnswerKey);
void SetWorksheetConflictsDialog(WorksheetConflictsDialog dialog);
