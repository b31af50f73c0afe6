// Document-option values the shell and the dialogs read: the time-code rate
// (a kind of time_code.h) that time codes typed into dialogs are counted in.
// The document options set it when the current document changes.
#pragma once

#include <cstdint>

int32_t GetDocumentTimeCodeRate();
void SetDocumentTimeCodeRate(int32_t rateKind);
