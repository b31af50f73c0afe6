// The program's own exports: the functions that the libraries it loads find
// by name in the running program (dlsym on the program's module handle), the
// `SX_`, `SXP_` and `QMCB_` callbacks and the tool hooks. The engine is built
// with hidden visibility, so that the program exports these and nothing
// else: its start-up then relocates and looks up only what a module can ask
// for. Every such function is declared extern "C" with STVHOST_API.
#pragma once

#define STVHOST_API __attribute__((visibility("default")))
