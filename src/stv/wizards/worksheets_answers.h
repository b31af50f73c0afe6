// Multiple-choice answer sets of worksheets: a named list of answers with
// one of them correct. The program keeps one current set (that of the
// worksheet being edited or read); named sets can be kept in "answers.txt"
// of the configuration folder, one section per set with the keys answer1,
// answer2, … in order.
#pragma once

#include <cstdint>

#include "velmar/util/ini_file.h"
#include "velmar/util/stvlist.h"
#include "velmar/util/tutorix/char_string.h"

class ConfigFile;

class WorksheetsAnswers {
public:
    WorksheetsAnswers() = default;
    WorksheetsAnswers(const WorksheetsAnswers& other) { Assign(other); }
    WorksheetsAnswers& operator=(const WorksheetsAnswers& other) { return Assign(other); }
    ~WorksheetsAnswers() = default;

    // Copies all four fields.
    WorksheetsAnswers& Assign(const WorksheetsAnswers& other);

    // Replaces the answers when the list differs (count or any text); marks
    // the set modified and answers true then, else changes nothing.
    bool SetAnswers(const STVLIST<Tutorix::CharString>& list);
    STVLIST<Tutorix::CharString> GetAnswers() const { return answers; }
    int32_t GetCount() const { return answers.GetCount(); }
    // Empty for an index out of range.
    Tutorix::CharString GetAnswer(int32_t index) const;
    // Replaces the answer when the index is in range; marks the set modified
    // either way; answers whether it replaced.
    bool SetAnswer(int32_t index, const Tutorix::CharString& text);
    // Removes the answer when in range (marked modified); the index to
    // select next: the smaller of the index and the new last index, -1 when
    // the list became empty.
    int32_t RemoveAnswer(int32_t index);

    // The first answer equal to the correct one; 0 when none is.
    int32_t GetCorrectIndex() const;
    void SetCorrectFromIndex(int32_t index) { correct = GetAnswer(index); }

    // This set = a copy of the program's current set, and the other way.
    void LoadCurrent();
    void MakeCurrent() const;

    // Appends the values of answer1, answer2, … of the section named after
    // the set, up to the first missing or empty one; clears modified.
    void ReadFromConfig(const Tutorix::INIFile& file);
    // Takes the list (and the new name when not empty), replaces the set's
    // section in the file with one key per answer (a placeholder key answer0
    // for an empty set, never read back as an answer) and saves the file;
    // clears modified. False when the file could not be written.
    bool WriteToConfig(const ConfigFile& file, const STVLIST<Tutorix::CharString>& list,
                       const Tutorix::CharString& newName);

    Tutorix::CharString name;
    Tutorix::CharString correct;
    bool modified = false;

private:
    STVLIST<Tutorix::CharString> answers;
};
STV_LIST_RELOCATABLE(WorksheetsAnswers);

// The key of the answer at the 0-based index in "answers.txt": "answer"
// followed by index + 1.
Tutorix::CharString GetAnswerKey(int32_t index);

// Same count and equal texts position by position.
bool ListsEqual(const STVLIST<Tutorix::CharString>& a, const STVLIST<Tutorix::CharString>& b);
inline bool ListsDiffer(const STVLIST<Tutorix::CharString>& a, const STVLIST<Tutorix::CharString>& b)
{
    return !ListsEqual(a, b);
}

// The program's current answer set.
WorksheetsAnswers& CurrentWorksheetsAnswers();
