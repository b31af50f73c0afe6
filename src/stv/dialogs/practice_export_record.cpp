/*
 * Moves the record in and out through a temporary TXPSettings, which does the actual reading and
 * storing. Load fills header, items and texts from it or resets them; Save builds a new one from
 * the record and takes the resulting count back.
 */
#include "stv/dialogs/practice_export_record.h"

#include <cstring>

#include "velmar/playback/practice_settings.h"

static_assert(sizeof(TXPSettings::Words) == sizeof(PracticeExportRecord::header),
              "the export record's header is the practice settings' words");

namespace practiceexport {

// The settings' four texts in the record's order.
zaLib::CharString* SettingsText(TXPSettings& settings, int index)
{
    switch (index) {
    case 0: return &settings.InstrumentLabel;
    case 1: return &settings.Title;
    case 2: return &settings.Composer;
    // Index 3 and anything outside 0 to 2 end here, so loops must stay within
    // kPracticeExportTexts.
    default: return &settings.Copyright;
    }
}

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

// The record is a view of the practice settings, which read and store
// record 219 for everything else too.
bool PracticeExportRecord::Load()
{
    TXPSettings settings;
    if (!settings.Load()) {
        Reset();
        return false;
    }
    // A raw copy of the words: the assertion above guards the size, while the order of the words
    // must be kept equal by hand.
    std::memcpy(header, &settings.words, sizeof header);
    items.assign(settings.begin(), settings.end());
    for (int i = 0; i < kPracticeExportTexts; ++i)
        texts[i] = practiceexport::SettingsText(settings, i)->GetText();
    return true;
}

bool PracticeExportRecord::Save()
{
    TXPSettings settings;
    std::memcpy(&settings.words, header, sizeof header);
    for (int16_t item : items)
        settings.Add(item);
    for (int i = 0; i < kPracticeExportTexts; ++i)
        *practiceexport::SettingsText(settings, i) = texts[i].c_str();
    const bool stored = settings.Save();
    // Storing may change the count, so word 0 is read back and the list emptied with it.
    header[0] = settings.words.StoredStaffCount;
    if (header[0] == 0)
        items.clear();
    return stored;
}
