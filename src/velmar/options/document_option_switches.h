// Document-option values the shell and the dialogs read: the time-code rate
// (a kind of time_code.h) that time codes typed into dialogs are counted in,
// and the automatic-layout switch (a measure on no page makes the score
// window lay the score out before it goes there; off until set). The
// document options set them when the current document changes.
#pragma once

#include <cstdint>

int32_t GetDocumentTimeCodeRate();
void SetDocumentTimeCodeRate(int32_t rateKind);
bool GetDocumentAutomaticLayout();
void SetDocumentAutomaticLayout(bool on);
