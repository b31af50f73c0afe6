// The program as Notexio sees it, exported from the test executable: the
// few `SX_` functions the plug-in's entry points and start-up call, found by
// name exactly as in the program. SX_GetMaxLayers is left out on purpose: a
// host may lack a service.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace notexio_fake_host {

struct Alert {
    int16_t style = 0;
    int16_t textId = 0;
};

struct Host {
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
};

Host& Reset();
Host& Get();
// The text ids of the alerts shown, in order.
std::vector<int16_t> AlertIds();

}  // namespace notexio_fake_host
