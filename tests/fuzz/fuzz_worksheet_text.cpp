// A worksheet's tagged text as a document carries it: parsed into the
// settings and the current answer set, built again and parsed again. Every
// type is one of the three, and when every text is free of angle brackets
// everything comes back the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "stv/wizards/worksheet_data.h"
#include "stv/wizards/worksheets_answers.h"

namespace {

bool Plain(const Tutorix::CharString& text)
{
    return std::strpbrk(text.GetText(), "<>") == nullptr;
}

bool Same(const Tutorix::CharString& a, const Tutorix::CharString& b)
{
    return std::strcmp(a.GetText(), b.GetText()) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stv_fuzz::PrepareProcess();
    if (size > (1u << 16))
        return 0;
    stv_fuzz::ScratchDocument document;
    if (!document.IsOpen())
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const WorksheetData first = ParseWorksheetXML(text.c_str());
    if (first.type < WorksheetData::NotationType || first.type > WorksheetData::MultChoice)
        __builtin_trap();
    const WorksheetsAnswers answers = CurrentWorksheetsAnswers();
    SetWorksheetDataText(MakeWorksheetXML(first).GetText());
    const WorksheetData second = ParseWorksheetXML(GetWorksheetDataText().GetText());
    const WorksheetsAnswers again = CurrentWorksheetsAnswers();
    if (second.type < WorksheetData::NotationType || second.type > WorksheetData::MultChoice)
        __builtin_trap();
    // The text is found by its tags alone, without escapes: a text holding
    // tags of its own may be read back differently. Texts free of angle
    // brackets come back whole, with every setting.
    bool plain = Plain(first.question) && Plain(first.comment) && Plain(answers.name) && Plain(answers.correct);
    for (int32_t i = 0; i < answers.GetCount(); ++i)
        plain = plain && Plain(answers.GetAnswer(i));
    if (plain) {
        if (second.type != first.type || second.numPlaybacks != first.numPlaybacks ||
            second.playEntry != first.playEntry || second.tempo != first.tempo || second.tfAnswer != first.tfAnswer)
            __builtin_trap();
        if (!Same(second.question, first.question) || !Same(second.comment, first.comment))
            __builtin_trap();
        if (!Same(again.name, answers.name) || !Same(again.correct, answers.correct) ||
            ListsDiffer(again.GetAnswers(), answers.GetAnswers()))
            __builtin_trap();
    }
    CurrentWorksheetsAnswers() = WorksheetsAnswers();
    return 0;
}
