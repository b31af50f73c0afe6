// The box that asks whether to retry an operation or to continue without it.
#pragma once

#include "stv/ui/sc_stavio_dialog.h"

class StvContinueRetryMessageBox : public SCStavioDialog {
public:
    static constexpr UINT kTemplateId = 1577;
    static constexpr int kMessageItem = 1127;

    explicit StvContinueRetryMessageBox(int stringId);
    BOOL OnInitDialog() override;

private:
    int m_stringId;
};
