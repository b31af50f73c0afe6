#include "stv/dialogs/practice_export_record.h"

#include <vector>

#include "velmar/db/undo_edit.h"
#include "velmar/entry/record_array_storage.h"

namespace practiceexport {

constexpr uint16_t kHeaderCmper = 1;
constexpr uint16_t kItemsCmper = 2;
constexpr uint16_t kFirstTextCmper = 3;
constexpr int32_t kHeaderBytes = kPracticeExportHeaderWords * 2;

}  // namespace practiceexport

void PracticeExportRecord::Reset()
{
    items.clear();
    header[0] = 0;
    header[1] = -1;
    header[2] = -1;
    header[4] = 0;
    header[6] = 1;
    header[8] = 1;
    header[9] = 0;
    header[10] = 0;
    for (std::string& text : texts)
        text.clear();
}

bool PracticeExportRecord::Load()
{
    using namespace practiceexport;
    int16_t read[kPracticeExportHeaderWords] = {};
    if (LoadOtherArrayData(kPracticeExportTag, kHeaderCmper, 0, read, kHeaderBytes, nullptr) < kHeaderBytes) {
        Reset();
        return false;
    }
    for (int i = 0; i < kPracticeExportHeaderWords; ++i)
        header[i] = read[i];
    items.clear();
    if (header[0] > 0) {
        items.assign(size_t(header[0]), 0);
        const int32_t bytes = int32_t(items.size() * sizeof(int16_t));
        if (LoadOtherArrayData(kPracticeExportTag, kItemsCmper, 0, items.data(), bytes, nullptr) < bytes) {
            header[0] = 0;
            items.clear();
        }
    }
    for (int i = 0; i < kPracticeExportTexts; ++i) {
        std::vector<char> text(kPracticeExportTextLimit, 0);
        LoadOtherString(kPracticeExportTag, uint16_t(kFirstTextCmper + i), 0, text.data(), kPracticeExportTextLimit,
                        nullptr);
        texts[i] = text.data();
    }
    return true;
}

bool PracticeExportRecord::Save()
{
    using namespace practiceexport;
    StartUndoEdit(kPracticeExportUndo, 0, 0, nullptr, 0, nullptr);
    bool stored = true;
    header[0] = int16_t(items.size());
    if (header[0] > 0 &&
        SaveOtherArrayData(kPracticeExportTag, kItemsCmper, 0, items.data(),
                           int32_t(items.size() * sizeof(int16_t)), true) < 0) {
        header[0] = 0;
        items.clear();
        stored = false;
    }
    SaveOtherArrayData(kPracticeExportTag, kHeaderCmper, 0, header, kHeaderBytes, true);
    for (int i = 0; i < kPracticeExportTexts; ++i) {
        if (!texts[i].empty())
            SaveOtherString(kPracticeExportTag, uint16_t(kFirstTextCmper + i), 0, texts[i].c_str());
    }
    EndUndoEdit(0, 0);
    return stored;
}
