/*
 * Keeps the data of a worksheet as tagged text and checks that the music of a notation worksheet
 * can serve as question and answer key. MakeWorksheetXML writes the fields of a WorksheetData
 * together with the current multiple-choice answers, and ParseWorksheetXML reads them back. The
 * answers do not travel in WorksheetData: they are shared state, which parsing replaces.
 * CheckWorksheetConflicts joins both halves, parsing the stored text for the type and then walking
 * the answer and key layers of each staff and measure.
 */
#include "stv/wizards/worksheet_data.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "velmar/docfile/document_file_header.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/tuplet_def.h"
#include "velmar/options/document_option_words.h"
#include "velmar/records/entry_flags.h"

namespace {

const XmlTag kSegmentTag("DarozuvSegment");
const XmlTag kVersionTag("version");
const XmlTag kQuestionTag("question");
const XmlTag kCommentTag("comment");
const XmlTag kTypeTag("type");
const XmlTag kNumPlaysTag("numPlays");
const XmlTag kPlayEntryTag("playEntry");
const XmlTag kTempoTag("tempo");
const XmlTag kTFAnswerTag("TFAnswer");
const XmlTag kListNameTag("listName");
const XmlTag kCorrectTag("correct");
const XmlTag kMultChoiceTag("multChoice");
constexpr const char* kAnswerTagPrefix = "answer";

// Tested against an entry's second flag word, flags2, not the first.
constexpr uint16_t kEntryStartsTuplets = 0x0008;
constexpr int16_t kKeyTupletNotes = 3;

// Null until one is set; the check then still fails on a conflict but shows nothing.
WorksheetConflictsDialog conflictsDialog = nullptr;

// Calls visit(layer-1 frame, layer-4 frame) for each staff of the score's
// list and each measure where the staff has music; stops when it answers
// false.
template <typename Visit>
void ForEachAnswerAndKeyFrame(Visit visit)
{
    ForEachScoreStaffMeasure([&visit](int16_t staff, int16_t measure) {
        TGRAF answer;
        TGRAF key;
        // Both layers are loaded before either result is tested, so the visitor gets the key frame
        // even where the answer layer has music. A place with neither is skipped and the walk goes
        // on.
        const bool hasAnswer = answer.LoadLayer(uint16_t(staff), uint16_t(measure), kWorksheetAnswerLayer);
        const bool hasKey = key.LoadLayer(uint16_t(staff), uint16_t(measure), kWorksheetKeyLayer);
        return !(hasAnswer || hasKey) || visit(answer, key);
    });
}

}  // namespace

WorksheetData& WorksheetData::operator=(const WorksheetData& other)
{
    if (&other != this) {
        question = other.question;
        comment = other.comment;
        type = other.type;
        numPlaybacks = other.numPlaybacks;
        playEntry = other.playEntry;
        tempo = other.tempo;
        tfAnswer = other.tfAnswer;
    }
    return *this;
}

Tutorix::CharString WorksheetData::GetTypeStr() const
{
    switch (type) {
    case NotationType: return "N";
    case TrueFalse: return "T";
    case MultChoice: return "M";
    default: return "";
    }
}

// Anything but exactly "M" or "T", null and empty text included, becomes the notation type.
void WorksheetData::SetTypeByStr(const char* text)
{
    const char* value = text ? text : "";
    type = std::strcmp(value, "M") == 0 ? MultChoice : std::strcmp(value, "T") == 0 ? TrueFalse : NotationType;
}

Tutorix::CharString WorksheetData::GetNumPlaybacksStr() const
{
    return Tutorix::CharString::int_to_String(numPlaybacks);
}

// Text without a leading number, or null, gives 0. Values beyond 32 bits stop at the nearest
// limit, so 99999999999 becomes 2147483647 instead of wrapping.
void WorksheetData::SetNumPlaybacksStr(const char* text)
{
    const long value = text ? std::strtol(text, nullptr, 10) : 0;
    numPlaybacks = value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int32_t(value);
}

Tutorix::CharString WorksheetData::GetPlayEntryStr() const
{
    return BoolToString(playEntry);
}

Tutorix::CharString WorksheetData::GetTempoStr() const
{
    return BoolToString(tempo);
}

Tutorix::CharString WorksheetData::GetTFAnswerStr() const
{
    return BoolToString(tfAnswer);
}

void WorksheetData::SetPlayEntryByStr(const char* text)
{
    playEntry = StringToBool(text);
}

void WorksheetData::SetTempoByStr(const char* text)
{
    tempo = StringToBool(text);
}

void WorksheetData::SetTFAnswerByStr(const char* text)
{
    tfAnswer = StringToBool(text);
}

namespace {

// The pieces joined into one text, made once: every element written or
// looked for builds its tags, and a text grown piece by piece is made again
// for each piece.
Tutorix::CharString JoinedText(std::initializer_list<std::string_view> pieces)
{
    std::string text;
    size_t length = 0;
    for (const std::string_view piece : pieces)
        length += piece.size();
    text.reserve(length);
    for (const std::string_view piece : pieces)
        text.append(piece);
    return Tutorix::CharString(text.data(), int(text.size()));
}

// The view borrows the string's characters, so the string must outlive it.
std::string_view TextOf(const Tutorix::CharString& text)
{
    return std::string_view(text.GetText(), size_t(text.GetLength()));
}

}  // namespace

Tutorix::CharString XmlTag::GetStartTag() const
{
    return JoinedText({"<", TextOf(name), ">"});
}

Tutorix::CharString XmlTag::GetEndTag() const
{
    return JoinedText({"</", TextOf(name), ">"});
}

// The index goes straight behind the prefix: 0 gives "answer0".
XmlTag GetAnswerXMLTag(int32_t index)
{
    Tutorix::CharString name(kAnswerTagPrefix);
    name += Tutorix::CharString::int_to_String(index);
    return XmlTag(name.GetText());
}

Tutorix::CharString BoolToString(bool value)
{
    return value ? "T" : "F";
}

// Only a capital "T" is true; "t", "true", empty text and null are all false.
bool StringToBool(const char* text)
{
    return text && std::strcmp(text, "T") == 0;
}

Tutorix::CharString MakeXMLElement(const XmlTag& tag, const Tutorix::CharString& data)
{
    const std::string_view name = TextOf(tag.GetName());
    return JoinedText({"<", name, ">", TextOf(data), "</", name, ">"});
}

// Finds the first start tag and the first end tag in the whole text, without regard to nesting, so
// each element name must be unique within a segment. In "<tempo>T</tempo>" the data begins at
// offset 7 and the end tag at 8, which leaves "T". An empty element succeeds with empty data; on
// failure data keeps its old value.
bool ParseXMLDataFromString(const char* text, const XmlTag& tag, Tutorix::CharString& data)
{
    if (!text)
        return false;
    // The tags are only looked for: they need not become texts of their own.
    const std::string_view name = TextOf(tag.GetName());
    std::string start;
    start.reserve(name.size() + 2);
    start.append("<").append(name).append(">");
    std::string end;
    end.reserve(name.size() + 3);
    end.append("</").append(name).append(">");
    const char* opening = std::strstr(text, start.c_str());
    const char* closing = std::strstr(text, end.c_str());
    if (!opening || !closing || opening >= closing)
        return false;
    const char* from = opening + start.size();
    // A start tag that overlaps the end tag leaves nothing between them.
    data = from <= closing ? Tutorix::CharString(from, int(closing - from)) : Tutorix::CharString();
    return true;
}

Tutorix::CharString GetWorksheetVersionText()
{
    DocumentFileHeader header;
    header.LoadFromDocument();
    char text[256] = {};
    header.DescribeCreator(text, int32_t(sizeof text), 1);
    return text;
}

// Takes the current answers, not a parameter. They are numbered from 0 without gaps, which the
// reader relies on to find the end of the list.
Tutorix::CharString MakeMultChoiceXML()
{
    const WorksheetsAnswers& answers = CurrentWorksheetsAnswers();
    Tutorix::CharString block = kMultChoiceTag.GetStartTag();
    block += MakeXMLElement(kListNameTag, answers.name);
    block += MakeXMLElement(kCorrectTag, answers.correct);
    for (int32_t i = 0; i < answers.GetCount(); ++i)
        block += MakeXMLElement(GetAnswerXMLTag(i), answers.GetAnswer(i));
    block += kMultChoiceTag.GetEndTag();
    return block;
}

// Builds a fresh set and makes it current as a whole, so nothing of the earlier answers remains.
// Text without the elements, or null, makes an empty list current.
void ParseMultChoiceXML(const char* text)
{
    WorksheetsAnswers answers;
    ParseXMLDataFromString(text, kListNameTag, answers.name);
    ParseXMLDataFromString(text, kCorrectTag, answers.correct);
    STVLIST<Tutorix::CharString> list;
    // No count is stored: the first missing number ends the list, so answer0 and answer1 without
    // answer2 give two answers.
    for (int32_t i = 0;; ++i) {
        Tutorix::CharString answer;
        if (!ParseXMLDataFromString(text, GetAnswerXMLTag(i), answer))
            break;
        list.Add(answer);
    }
    answers.SetAnswers(list);
    answers.MakeCurrent();
}

// The version element is written for the record; ParseWorksheetXML does not read it.
Tutorix::CharString MakeWorksheetXML(const WorksheetData& data)
{
    Tutorix::CharString text = kSegmentTag.GetStartTag();
    text += MakeXMLElement(kVersionTag, GetWorksheetVersionText());
    text += MakeXMLElement(kQuestionTag, data.question);
    text += MakeXMLElement(kCommentTag, data.comment);
    text += MakeXMLElement(kTypeTag, data.GetTypeStr());
    text += MakeXMLElement(kNumPlaysTag, data.GetNumPlaybacksStr());
    text += MakeXMLElement(kPlayEntryTag, data.GetPlayEntryStr());
    text += MakeXMLElement(kTempoTag, data.GetTempoStr());
    text += MakeXMLElement(kTFAnswerTag, data.GetTFAnswerStr());
    text += MakeMultChoiceXML();
    text += kSegmentTag.GetEndTag();
    return text;
}

// An element that is missing leaves the field at its default. Besides returning the data, this
// replaces the current multiple-choice answers, so even a caller who wants only one field changes
// them.
WorksheetData ParseWorksheetXML(const char* text)
{
    WorksheetData data;
    Tutorix::CharString value;
    if (ParseXMLDataFromString(text, kQuestionTag, value))
        data.question = value;
    if (ParseXMLDataFromString(text, kCommentTag, value))
        data.comment = value;
    if (ParseXMLDataFromString(text, kTypeTag, value))
        data.SetTypeByStr(value.GetText());
    if (ParseXMLDataFromString(text, kNumPlaysTag, value))
        data.SetNumPlaybacksStr(value.GetText());
    if (ParseXMLDataFromString(text, kPlayEntryTag, value))
        data.SetPlayEntryByStr(value.GetText());
    if (ParseXMLDataFromString(text, kTempoTag, value))
        data.SetTempoByStr(value.GetText());
    if (ParseXMLDataFromString(text, kTFAnswerTag, value))
        data.SetTFAnswerByStr(value.GetText());
    ParseMultChoiceXML(text);
    return data;
}

bool IsWorksheetDocument()
{
    return WorksheetFlag;
}

void SetWorksheetDocument(bool worksheet)
{
    WorksheetFlag = worksheet;
}

// Keeps the answers of an earlier worksheet from lingering while an ordinary document is open.
void ResetCurrentAnswersIfNotWorksheet()
{
    if (!IsWorksheetDocument())
        CurrentWorksheetsAnswers() = WorksheetsAnswers();
}

// Rests do not count. The walk ends at the first note found, since one is enough to show that a
// key exists.
bool LayerFourHasNotes()
{
    bool found = false;
    ForEachAnswerAndKeyFrame([&found](TGRAF&, TGRAF& key) {
        for (int32_t i = 0; i < key.GetEntryCount() && !found; ++i)
            found = (key.GetEntry(i)->flags & kEntryIsNote) != 0;
        return !found;
    });
    return found;
}

// Visits everything rather than stopping at the first hit, so that each kind of conflict is
// reported. The flags are only set here, never cleared; the caller passes a fresh object.
bool FindWorksheetConflicts(WorksheetConflicts& conflicts)
{
    ForEachAnswerAndKeyFrame([&conflicts](TGRAF& answer, TGRAF& key) {
        for (int32_t i = 0; i < answer.GetEntryCount(); ++i) {
            if (answer.GetEntry(i)->flags & kEntryMarked)
                conflicts.layerOne = true;
        }
        // The key layer must keep to the first voice and may hold only tuplets of three notes: a
        // triplet passes, a group of five is a conflict. The tuplet's number is read only after
        // its definition has loaded.
        for (int32_t i = 0; i < key.GetEntryCount(); ++i) {
            const TENTRY& entry = *key.GetEntry(i);
            if (entry.flags & kEntryInVoice2)
                conflicts.voiceTwo = true;
            TupletDef tuplet;
            if ((entry.flags2 & kEntryStartsTuplets) && tuplet.Load(entry.entryNumber, 0, nullptr) &&
                tuplet.tupNum != kKeyTupletNotes)
                conflicts.tuplet = true;
        }
        return true;
    });
    return conflicts.layerOne || conflicts.voiceTwo || conflicts.tuplet;
}

// True means there is nothing to object to, which includes ordinary documents and the worksheet
// types that need no notated key. A notation worksheet fails on any conflict or when its key layer
// holds no note.
bool CheckWorksheetConflicts()
{
    if (!DocumentHasWorksheetData() || !IsWorksheetDocument())
        return true;
    const WorksheetData data = ParseWorksheetXML(GetWorksheetDataText().GetText());
    if (data.type != WorksheetData::NotationType)
        return true;
    WorksheetConflicts conflicts;
    const bool hasAnswerKey = LayerFourHasNotes();
    // The search for conflicts stands first in the condition so that it runs even when the key is
    // missing; the dialog then receives both findings.
    if (FindWorksheetConflicts(conflicts) || !hasAnswerKey) {
        if (conflictsDialog)
            conflictsDialog(conflicts, hasAnswerKey);
        return false;
    }
    return true;
}

// Passing null takes the dialog away again.
void SetWorksheetConflictsDialog(WorksheetConflictsDialog dialog)
{
    conflictsDialog = dialog;
}
