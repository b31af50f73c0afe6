#include "velmar/options/music_char_options.h"

#include "velmar/options/document_options.h"
#include "velmar/db/record_access_other.h"
#include "velmar/options/option_record_defaults.h"

namespace {

constexpr uint16_t kSixteenthFlagsOption = 19;  // words 0-2: further flags, straight flags
constexpr uint16_t kFlagUpOption = 21;          // word 5: the first flag, up stems
constexpr uint16_t kLongRestsOption = 22;       // words 1-5: 16384 down to 1024 VDU; word 0 the first flag down
constexpr uint16_t kShortRestsOption = 23;      // words 0-3: 512 down to 64 VDU; word 4 the measure rest
constexpr uint16_t kRestExtrasOption = 24;      // word 3: the 128th rest when not 0; words 1-2 double flags
constexpr uint16_t kSlashesOption = 56;         // words 0-4: the beat slash and slash noteheads
constexpr uint16_t kRepeatSignsOption = 57;     // words 0-1: one- and two-measure repeat signs
constexpr uint16_t kRepeatNumberOption = 60;    // word 5: the two-measure sign's number lift
constexpr uint16_t kFlagHorizontalOption = 87;  // words 0-5: flag shifts across
constexpr uint16_t kFlagVerticalOption = 88;    // words 0-5: flag shifts up and down
constexpr uint16_t kStraightFlagsOption = 89;   // words 0-5: straight flag characters and shifts
constexpr uint16_t kFlagSpacingOption = 90;     // words 0-1: flag separation and extra gap
constexpr uint16_t kStemAttachOption = 45;      // word 5: stems attach by the table
constexpr uint16_t kStemConnectionOption = 54;  // one table entry a incidence

MusicCharsPrefs CurrentMusicChars;

bool LoadMusicCharOptionWords(uint16_t tag, int16_t incident, int16_t* words)
{
    return LoadOtherRecord(tag, kOptionRecordCmper, incident, words, nullptr);
}

// The record's words as stored (its defaults when missing), `fill` applied,
// written back: the words other option groups keep there stay.
template <typename Fill>
void UpdateMusicCharOptionWords(uint16_t tag, Fill fill)
{
    int16_t words[6] = {};
    PrepareOptionWordsForUpdate(tag, 0, words);
    fill(words);
    SaveOtherRecord(tag, kOptionRecordCmper, 0, words);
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
    if (LoadMusicCharOptionWords(kSixteenthFlagsOption, 0, w)) {
        p.symFlg16Up = uint16_t(w[0]);
        p.symFlg16Dn = uint16_t(w[1]);
        p.straightFlags = w[2] != 0 ? 1 : 0;
    }
    if (LoadMusicCharOptionWords(kFlagUpOption, 0, w))
        p.symFlgUp = uint16_t(w[5]);
    if (LoadMusicCharOptionWords(kLongRestsOption, 0, w)) {
        p.symFlgDn = uint16_t(w[0]);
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
        p.symDefMeasRest = uint16_t(w[4]);
    }
    if (LoadMusicCharOptionWords(kRestExtrasOption, 0, w)) {
        p.symFlg2Up = uint16_t(w[1]);
        p.symFlg2Dn = uint16_t(w[2]);
        if (w[3] != 0)
            p.symOteRest = uint16_t(w[3]);
    }
    if (LoadMusicCharOptionWords(kSlashesOption, 0, w)) {
        p.symSlashBar = uint16_t(w[0]);
        p.symQuartSlash = uint16_t(w[1]);
        p.symHalfSlash = uint16_t(w[2]);
        p.symWholeSlash = uint16_t(w[3]);
        p.symDwholeSlash = uint16_t(w[4]);
    }
    if (LoadMusicCharOptionWords(kRepeatSignsOption, 0, w)) {
        p.symOneBarRepeat = uint16_t(w[0]);
        p.symTwoBarRepeat = uint16_t(w[1]);
    }
    if (LoadMusicCharOptionWords(kRepeatNumberOption, 0, w))
        p.twoBarRepeatNumberOffset = w[5];
    if (LoadMusicCharOptionWords(kFlagHorizontalOption, 0, w)) {
        p.flgUpHadj = w[0];
        p.flgDnHadj = w[1];
        p.flg2UpHadj = w[2];
        p.flg2DnHadj = w[3];
        p.flg16UpHadj = w[4];
        p.flg16DnHadj = w[5];
    }
    if (LoadMusicCharOptionWords(kFlagVerticalOption, 0, w)) {
        p.flgUpVadj = w[0];
        p.flgDnVadj = w[1];
        p.flg2UpVadj = w[2];
        p.flg2DnVadj = w[3];
        p.flg16UpVadj = w[4];
        p.flg16DnVadj = w[5];
    }
    if (LoadMusicCharOptionWords(kStraightFlagsOption, 0, w)) {
        p.symFlgStUp = uint16_t(w[0]);
        p.symFlgStDn = uint16_t(w[1]);
        p.flgStUpHadj = w[2];
        p.flgStDnHadj = w[3];
        p.flgStUpVadj = w[4];
        p.flgStDnVadj = w[5];
    }
    if (LoadMusicCharOptionWords(kFlagSpacingOption, 0, w)) {
        p.uFlagSepar = w[0];
        p.uFlagExtra = w[1];
    }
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

void SaveMusicCharOptions()
{
    const MusicCharsPrefs& p = CurrentMusicChars;
    UpdateMusicCharOptionWords(kSixteenthFlagsOption, [&](int16_t* w) {
        w[0] = int16_t(p.symFlg16Up);
        w[1] = int16_t(p.symFlg16Dn);
        w[2] = p.straightFlags != 0 ? 1 : 0;
    });
    UpdateMusicCharOptionWords(kFlagUpOption, [&](int16_t* w) { w[5] = int16_t(p.symFlgUp); });
    UpdateMusicCharOptionWords(kLongRestsOption, [&](int16_t* w) {
        w[0] = int16_t(p.symFlgDn);
        w[1] = int16_t(p.symLongaRest);
        w[2] = int16_t(p.symDwRest);
        w[3] = int16_t(p.symWRest);
        w[4] = int16_t(p.symHRest);
        w[5] = int16_t(p.symQRest);
    });
    UpdateMusicCharOptionWords(kShortRestsOption, [&](int16_t* w) {
        w[0] = int16_t(p.symERest);
        w[1] = int16_t(p.symSRest);
        w[2] = int16_t(p.symTRest);
        w[3] = int16_t(p.symSxRest);
        w[4] = int16_t(p.symDefMeasRest);
    });
    UpdateMusicCharOptionWords(kRestExtrasOption, [&](int16_t* w) {
        w[1] = int16_t(p.symFlg2Up);
        w[2] = int16_t(p.symFlg2Dn);
        w[3] = int16_t(p.symOteRest);
    });
    UpdateMusicCharOptionWords(kSlashesOption, [&](int16_t* w) {
        w[0] = int16_t(p.symSlashBar);
        w[1] = int16_t(p.symQuartSlash);
        w[2] = int16_t(p.symHalfSlash);
        w[3] = int16_t(p.symWholeSlash);
        w[4] = int16_t(p.symDwholeSlash);
    });
    UpdateMusicCharOptionWords(kRepeatSignsOption, [&](int16_t* w) {
        w[0] = int16_t(p.symOneBarRepeat);
        w[1] = int16_t(p.symTwoBarRepeat);
    });
    UpdateMusicCharOptionWords(kRepeatNumberOption, [&](int16_t* w) { w[5] = p.twoBarRepeatNumberOffset; });
    UpdateMusicCharOptionWords(kFlagHorizontalOption, [&](int16_t* w) {
        w[0] = p.flgUpHadj;
        w[1] = p.flgDnHadj;
        w[2] = p.flg2UpHadj;
        w[3] = p.flg2DnHadj;
        w[4] = p.flg16UpHadj;
        w[5] = p.flg16DnHadj;
    });
    UpdateMusicCharOptionWords(kFlagVerticalOption, [&](int16_t* w) {
        w[0] = p.flgUpVadj;
        w[1] = p.flgDnVadj;
        w[2] = p.flg2UpVadj;
        w[3] = p.flg2DnVadj;
        w[4] = p.flg16UpVadj;
        w[5] = p.flg16DnVadj;
    });
    UpdateMusicCharOptionWords(kStraightFlagsOption, [&](int16_t* w) {
        w[0] = int16_t(p.symFlgStUp);
        w[1] = int16_t(p.symFlgStDn);
        w[2] = p.flgStUpHadj;
        w[3] = p.flgStDnHadj;
        w[4] = p.flgStUpVadj;
        w[5] = p.flgStDnVadj;
    });
    UpdateMusicCharOptionWords(kFlagSpacingOption, [&](int16_t* w) {
        w[0] = p.uFlagSepar;
        w[1] = p.uFlagExtra;
    });
}
