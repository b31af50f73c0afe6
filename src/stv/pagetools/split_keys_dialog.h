// The split keys of real-time transcription (dialog 315): the upper and
// lower split keys and the hand span, kept in the program options array.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int32_t kSplitKeysDialog = IDD_SPLIT_KEYS;
constexpr int kSplitUpperKeyItem = 10;
constexpr int kSplitLowerKeyItem = 20;
constexpr int kSplitSpanItem = 30;
constexpr int kSplitListenButton = 40;
constexpr int kSplitDefaultsButton = 50;

// Program options slots.
enum : int32_t {
    kUpperSplitKeySlot = 177,
    kLowerSplitKeySlot = 178,
    kSplitSpanSlot = 179,
    kTranscriptionSplitKindSlot = 183,
};
constexpr int32_t kDefaultUpperSplitKey = 65;
constexpr int32_t kDefaultLowerSplitKey = 48;
constexpr int16_t kDefaultSplitSpan = 13;
constexpr int16_t kSmallestSplitSpan = 5;
constexpr int16_t kLargestSplitSpan = 23;
// The transcription split kind dialog 315 sets on OK.
constexpr int32_t kSplitKindByKeys = 3;

int32_t GetUpperSplitKey();
int32_t GetLowerSplitKey();
int16_t GetSplitSpan();
int32_t GetTranscriptionSplitKind();
// A typed span as stored: its magnitude, 13 outside 5 to 23.
int16_t NormalizeSplitSpan(int16_t typed);

// True on OK (span, keys and split kind 3 stored); false on Cancel, which
// sets the split kind to 0.
bool RunSplitKeysDialog(HWND owner);
