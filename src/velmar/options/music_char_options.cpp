#include "velmar/options/music_char_options.h"

#include "velmar/options/document_options.h"
#include "velmar/db/record_access_other.h"

namespace {

constexpr uint16_t kLongRestsOption = 22;       // words 1-5: 16384 down to 1024 VDU
constexpr uint16_t kShortRestsOption = 23;      // words 0-3: 512 down to 64 VDU
constexpr uint16_t kRestExtrasOption = 24;      // word 3: the 128th rest when not 0
constexpr uint16_t kStemAttachOption = 45;      // word 5: stems attach by the table
constexpr uint16_t kStemConnectionOption = 54;  // one table entry a incidence

MusicCharsPrefs CurrentMusicChars;

bool LoadMusicCharOptionWords(uint16_t tag, int16_t incident, int16_t* words)
{
    return LoadOtherRecord(tag, kOptionRecordCmper, incident, words, nullptr);
}

}  // namespace

MusicCharsPrefs& GetMusicCharsPrefs()
{
    return CurrentMusicChars;
}

void ResetMusicCharOptions()
{
    CurrentMusicChars = MusicCharsPrefs();
}

void LoadMusicCharOptions()
{
    MusicCharsPrefs& p = CurrentMusicChars;
    int16_t w[6] = {};
    if (LoadMusicCharOptionWords(kLongRestsOption, 0, w)) {
        p.symLongaRest = uint16_t(w[1]);
        p.symDwRest = uint16_t(w[2]);
        p.symWRest = uint16_t(w[3]);
        p.symHRest = uint16_t(w[4]);
        p.symQRest = uint16_t(w[5]);
    }
    if (LoadMusicCharOptionWords(kShortRestsOption, 0, w)) {
        p.symERest = uint16_t(w[0]);
        p.symSRest = uint16_t(w[1]);
        p.symTRest = uint16_t(w[2]);
        p.symSxRest = uint16_t(w[3]);
    }
    if (LoadMusicCharOptionWords(kRestExtrasOption, 0, w) && w[3] != 0)
        p.symOteRest = uint16_t(w[3]);
    if (LoadMusicCharOptionWords(kStemAttachOption, 0, w))
        p.stemConnectionsOn = w[5] != 0 ? 1 : 0;
    // The stored table replaces the one held, up to its first missing
    // incidence; the entries after it are empty.
    bool any = false;
    for (int16_t i = 0; i < kStemConnectionCount; ++i) {
        StemConnection entry;
        if (!LoadMusicCharOptionWords(kStemConnectionOption, i, reinterpret_cast<int16_t*>(&entry)))
            break;
        if (!any) {
            for (StemConnection& old : p.stemConnections)
                old = StemConnection();
            any = true;
        }
        p.stemConnections[i] = entry;
    }
}

void SaveStemConnectionTable()
{
    const MusicCharsPrefs& p = CurrentMusicChars;
    int16_t used = 0;
    while (used < kStemConnectionCount && p.stemConnections[used].character != 0)
        ++used;
    for (int16_t i = 0; i < used; ++i)
        SaveOtherRecord(kStemConnectionOption, kOptionRecordCmper, i, &p.stemConnections[i]);
    // An emptied table is kept as one free entry: without any entry the
    // next load would give the document the default entry 0 back.
    const int16_t kept = used > 0 ? used : 1;
    if (used == 0)
        SaveOtherRecord(kStemConnectionOption, kOptionRecordCmper, 0, &p.stemConnections[0]);
    if (OtherRecordExists(kStemConnectionOption, kOptionRecordCmper, kept))
        DeleteOtherRecords(kStemConnectionOption, kOptionRecordCmper, kept, 0x7FFF);
}
