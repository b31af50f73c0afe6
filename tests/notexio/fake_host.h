// The program as Notexio sees it, exported from the test executable: the
// few `SX_` functions the plug-in's entry points and start-up call, found by
// name exactly as in the program. SX_GetMaxLayers is left out on purpose: a
// host may lack a service (only the converter tests add it, fake_layers.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace notexio_fake_host {

struct Alert {
    int16_t style = 0;
    int16_t textId = 0;
};

using KeyBytes = std::array<uint8_t, 8>;

// One record call as the host saw it: 'L'oad, 'S'ave, 'C'reate, 'D'elete,
// 'P'revious or 'N'ext.
struct RecordCall {
    char operation = 0;
    uint32_t tag = 0;
    KeyBytes key{};
    uint32_t size = 0;
    bool withBuffer = false;
    uint32_t version = 0;
};

struct Host {
    // With the store on, the record calls answer from `records` (by tag and
    // the 8 key bytes, in key order) and are logged in `recordCalls`;
    // creates take the key `createdKey` and store the buffer.
    bool useRecordStore = false;
    std::map<std::pair<uint32_t, KeyBytes>, std::vector<uint8_t>> records;
    std::vector<RecordCall> recordCalls;
    KeyBytes createdKey{};
    // Creates keep the key they are given (records of one run under one pair).
    bool createKeepsKey = false;
    int16_t createAnswer = 1;
    // What a create without a buffer stores: the host's own new record.
    std::vector<uint8_t> createdDefaults;
    // What SX_GetStavioPath answers for the plug-in folder (kind 11); empty:
    // the call fails.
    std::string pluginFolder;
    std::vector<Alert> alerts;
    // SX_NextEData of the frame holders: whether one is found and the first
    // key word it leaves.
    bool hasFrameHolder = false;
    uint16_t firstFrameHolderMeasure = 0;
    int32_t recordLoads = 0;
    std::vector<int32_t> executedCommands;
    int16_t executeAnswer = 1;
    int32_t redraws = 0;
    // Services the natives forward: the calls seen and what they answer.
    int32_t noteToMidiCalls = 0;
    std::string lastFontName;
    int16_t fontNumber = 9;
    // SX_GetPercMapRefData: the references asked for and the name capacity
    // each was given. Reference 3 is a known map; its name bytes are
    // `percMapName`.
    std::vector<std::pair<uint16_t, int16_t>> percMapQueries;
    std::string percMapName = "Cambrel kit";
    int32_t massEditSteps = 0;
    int32_t massEditsEnded = 0;
    int32_t documentQueries = 0;
    // Frames: the entries SX_LoadTGF hands out (numNotes of each; the other
    // fields numbered from the entry's index), and the version words of
    // the frame calls in order ('L'oad, 'S'ave, 'F'ree, 'I'nsert, 'U'ration).
    std::vector<int16_t> frameNoteCounts;
    std::vector<std::pair<char, uint32_t>> frameCalls;
    // Tuplets of the current-layout frames (0: the tuplet address is no
    // live block), each numbered from its index.
    int16_t frameTuplets = 0;
    // SX_GetGraphicPath: the version words asked with.
    std::vector<uint32_t> graphicVersions;
    // SX_CreateGraphic: what it was handed, and its answer (on success
    // the new graphic's number goes into cmper2 of the key).
    struct GraphicCreate {
        std::string path;
        int16_t fileType = 0;
        uint32_t tag = 0;
        KeyBytes key{};
        std::vector<uint8_t> record;
        int32_t size = 0;
        uint32_t version = 0;
    };
    std::vector<GraphicCreate> graphicCreates;
    int16_t graphicCreateAnswer = 1;
    // The frame holders of the current layout, whose frame numbers the
    // host reads and writes through the address at offset 6: the frames
    // stored per key, and the frame array the last call named.
    std::map<KeyBytes, std::vector<int16_t>> frameHolderFrames;
    uint32_t lastFrameArray = 0;
    // The layer count the jvm tests' host answers (fake_layers.cpp).
    int32_t maxLayers = 4;
    // Metrics: the entry records' note count, whether the entry call fails
    // (the measure record is written all the same), the attachment list's
    // address (0: a live list of two), the version words of the frame calls
    // and how many records were given back.
    int16_t metricsNotes = 3;
    bool metricsFail = false;
    uint32_t attachmentAddress = 0;
    std::vector<uint32_t> metricsVersions;
    int32_t entryMetricsFreed = 0;
    int32_t measureMetricsFreed = 0;
    // The current document and the path SX_GetDocumentPath gives it (empty:
    // the call fails and leaves the buffer as it was).
    int16_t currentDocument = 1;
    std::string documentPath;
    // SX_SyllableInfo: the syllables by (lyric number, syllable index), what
    // it fills for each (only `styleBytes` of the 22-byte style, the length
    // and hyphen as 16-bit values), and the calls seen.
    struct Syllable {
        std::string text;
        std::vector<uint8_t> style;
        int16_t length = 0;
        int16_t hyphen = 0;
        int32_t width = 0;
    };
    std::map<std::pair<int16_t, int16_t>, Syllable> syllables;
    struct SyllableCall {
        uint32_t tag = 0;
        int16_t lyric = 0;
        int16_t syllable = 0;
        int16_t capacity = 0;
        uint32_t version = 0;
    };
    std::vector<SyllableCall> syllableCalls;
};

Host& Reset();
Host& Get();
// Puts an other record (record number, incident) into the store.
void PutOther(uint32_t tag, uint16_t cmper, uint16_t inci, std::vector<uint8_t> payload = {});
KeyBytes OtherKey(uint16_t cmper, uint16_t inci);
// The text ids of the alerts shown, in order.
std::vector<int16_t> AlertIds();

}  // namespace notexio_fake_host
