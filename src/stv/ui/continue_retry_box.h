// The box that asks whether to retry an operation or to continue without it.
#pragma once

// Shows the box with string `stringId`: IDRETRY or IDCONTINUE.
int ShowAppContinueRetryBox(int stringId);
