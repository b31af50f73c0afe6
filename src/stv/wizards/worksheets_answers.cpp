/*
 * Keeps a named list of answers together with the text of the correct one, and copies it to and
 * from one program-wide current set or a section of an INI file. The modified flag tells whether
 * the list changed since it was last read or written, and it travels with the set when that is
 * copied.
 */
#include "stv/wizards/worksheets_answers.h"

#include <cstring>

#include "stv/wizards/config_files.h"

namespace {

// Written for a set without answers so that its section is kept; reading
// starts at answer1 and never takes it.
constexpr const char* kEmptySetPlaceholder = "\"(no answers yet)\"";

// Exact comparison: case and blanks count.
bool SameText(const Tutorix::CharString& a, const Tutorix::CharString& b)
{
    return std::strcmp(a.GetText(), b.GetText()) == 0;
}

}  // namespace

WorksheetsAnswers& WorksheetsAnswers::Assign(const WorksheetsAnswers& other)
{
    if (&other != this) {
        name = other.name;
        correct = other.correct;
        answers = other.answers;
        modified = other.modified;
    }
    return *this;
}

bool WorksheetsAnswers::SetAnswers(const STVLIST<Tutorix::CharString>& list)
{
    if (ListsEqual(list, answers))
        return false;
    answers = list;
    modified = true;
    return true;
}

Tutorix::CharString WorksheetsAnswers::GetAnswer(int32_t index) const
{
    Tutorix::CharString answer;
    answers.GetAt(index, &answer);
    return answer;
}

bool WorksheetsAnswers::SetAnswer(int32_t index, const Tutorix::CharString& text)
{
    modified = true;
    if (index < 0 || index >= answers.GetCount())
        return false;
    answers.ElementAt(index) = text;
    return true;
}

// Returns the index to select next: removing index 2 of three answers gives 1, and removing the
// sole answer gives -1.
int32_t WorksheetsAnswers::RemoveAnswer(int32_t index)
{
    if (index >= 0 && index < answers.GetCount()) {
        answers.RemoveAt(index);
        modified = true;
    }
    const int32_t last = answers.GetCount() - 1;
    return index < last ? index : last;
}

// The correct answer is held as text, so its place is found by searching. The first of equal texts
// wins, and 0 also stands for no match or an empty list.
int32_t WorksheetsAnswers::GetCorrectIndex() const
{
    for (int32_t i = 0; i < answers.GetCount(); ++i) {
        if (SameText(answers.GetItems()[i], correct))
            return i;
    }
    return 0;
}

void WorksheetsAnswers::LoadCurrent()
{
    Assign(CurrentWorksheetsAnswers());
}

void WorksheetsAnswers::MakeCurrent() const
{
    CurrentWorksheetsAnswers().Assign(*this);
}

// Stops at the first empty value, so a gap ends the set: with answer1 and answer3 present, one
// answer is read. Values are added after those already held.
void WorksheetsAnswers::ReadFromConfig(const Tutorix::INIFile& file)
{
    for (int32_t index = 0;; ++index) {
        Tutorix::CharString value;
        file.GetValue(value, name, GetAnswerKey(index), "");
        if (value.IsEmpty())
            break;
        answers.Add(value);
    }
    modified = false;
}

bool WorksheetsAnswers::WriteToConfig(const ConfigFile& file, const STVLIST<Tutorix::CharString>& list,
                                      const Tutorix::CharString& newName)
{
    answers = list;
    if (!newName.IsEmpty())
        name = newName;
    Tutorix::INIFile ini(Tutorix::CharString(file.GetPath().GetText()));
    // The whole section goes first; otherwise shrinking from five answers to three would leave
    // answer4 and answer5 to be read back.
    ini.RemoveSection(name);
    for (int32_t i = 0; i < answers.GetCount(); ++i)
        ini.SetValue(name, GetAnswerKey(i), answers.GetItems()[i]);
    // Index -1 gives the key answer0.
    if (answers.GetCount() == 0)
        ini.SetValue(name, GetAnswerKey(-1), kEmptySetPlaceholder);
    modified = false;
    return ini.Save();
}

Tutorix::CharString GetAnswerKey(int32_t index)
{
    Tutorix::CharString key("answer");
    key += Tutorix::CharString::int_to_String(index + 1);
    return key;
}

// Order matters: the same texts in another order are not equal.
bool ListsEqual(const STVLIST<Tutorix::CharString>& a, const STVLIST<Tutorix::CharString>& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (int32_t i = 0; i < a.GetCount(); ++i) {
        if (!SameText(a.GetItems()[i], b.GetItems()[i]))
            return false;
    }
    return true;
}

// Built on the first call and shared by reference, so a change made through it is seen by every
// later caller.
WorksheetsAnswers& CurrentWorksheetsAnswers()
{
    static WorksheetsAnswers current;
    return current;
}
