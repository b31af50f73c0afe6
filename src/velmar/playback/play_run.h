// The play run: one performance of a region of the open document.
//
// Least form: the run's driver queues, which the packet-file play shares;
// the run itself (its start, generation and stop) arrives with the play
// command.
#pragma once

#include <cstdint>

// The driver queues of a run: queue 0 (immediate messages, 128 packets)
// and queue 2 (the timed performance, 1024). False when either could not be
// had (the other is freed again).
bool AllocPlayDriverQueues();
void FreePlayDriverQueues();
