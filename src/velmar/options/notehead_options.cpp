/*
 * Holds four notehead characters in globals that start at, and reset to, the same defaults; a load
 * replaces all four together, or none when the record cannot be read.
 */
#include "velmar/records/notehead_options.h"

#include "velmar/db/record_access.h"
#include "velmar/options/document_options.h"

namespace {

constexpr uint16_t kNoteheadOption = 20;

}  // namespace

uint16_t symQuartHead = kDefaultSymQuartHead;
uint16_t symHalfHead = kDefaultSymHalfHead;
uint16_t symWholeHead = kDefaultSymWholeHead;
uint16_t symDwholeHead = kDefaultSymDwholeHead;

void ResetNoteheadOptions()
{
    symQuartHead = kDefaultSymQuartHead;
    symHalfHead = kDefaultSymHalfHead;
    symWholeHead = kDefaultSymWholeHead;
    symDwholeHead = kDefaultSymDwholeHead;
}

void LoadNoteheadOptions()
{
    int16_t w[6] = {};
    if (!LoadOtherRecord(kNoteheadOption, kOptionRecordCmper, 0, w, nullptr))
        return;
    // Word 0 is not used here. The casts bring codes above 32767 back from their negative stored
    // form: -1 reads as 65535.
    symQuartHead = uint16_t(w[1]);
    symHalfHead = uint16_t(w[2]);
    symWholeHead = uint16_t(w[3]);
    symDwholeHead = uint16_t(w[4]);
}
