// Writing the current document as a text transport file: the kind text
// "VELMAR TRANSPORTABLE FILE", then "^header", "^others", "^details",
// "^entries", "^text" and "^lyrics", each followed by its lines (CR LF line
// ends). Numbers are written as text and record tags by their old
// two-character codes, so the file reads the same on every byte order. The
// reader takes such a file directly; the document open road refuses its
// kind text.
#pragma once

#include <cstdint>
#include "resources/resource_ids.h"

class VELMARFILE;

// Status text shown while a transport file is written: the path and a percentage.
constexpr int32_t kTransportWritingStatusText = IDS_TRANSPORT_WRITING_STATUS_TEXT;
// The two heading lines of the text part, passed where a text tag goes.
constexpr uint16_t kTransportTextHeading = 29797;    // "^text"
constexpr uint16_t kTransportLyricsHeading = 27769;  // "^lyrics"

// The progress of one write: the running record count and the percentage
// last shown (the bar is updated every 32 records).
struct TransportWriteState {
    VELMARFILE* file = nullptr;
    int32_t recordCount = 0;
    int32_t lastPercent = -1;
    bool showProgress = false;
};

// The file open for writing; with `progress` the status bar shows the
// progress; with `textsOnly` only the "^text" and "^lyrics" parts are
// written. 0 or the first failing status (the file is left as far as it was
// written).
int32_t WriteTransportFile(VELMARFILE& file, bool progress, bool textsOnly);

// The section writers; each answers 0 or the first failing status.
// "^NN " and the values of header fields 1 to 26 (27 to 30 carry none) of
// the document's header record, stamped for this save.
int32_t WriteTransportHeader(TransportWriteState& state);
// Every other record in the order of the old codes, except the tags a file
// never carries.
int32_t WriteTransportOtherRecords(TransportWriteState& state);
// Every detail record in the order of the old codes, except tags 1001-1006.
int32_t WriteTransportDetailRecords(TransportWriteState& state);
// Every entry with its notes.
int32_t WriteTransportEntries(TransportWriteState& state);
int32_t WriteTransportEntry(TransportWriteState& state, int32_t entryNumber);
// The texts of one text tag as block commands closed by "^end", or one of
// the two headings.
int32_t WriteTransportTexts(TransportWriteState& state, uint16_t tag);
