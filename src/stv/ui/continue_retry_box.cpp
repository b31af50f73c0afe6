// The box that asks whether to retry an operation or to continue without it.
// Its class stays in this file: the engine reaches it through its dialog
// services (ShowContinueRetryBox), so its headers never name the
// application's dialog base.
#include "stv/ui/continue_retry_box.h"

#include "velmar/util/app_globals.h"
#include "stv/ui/sc_stavio_dialog.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

namespace {

class StvContinueRetryMessageBox : public SCStavioDialog {
public:
    static constexpr UINT kTemplateId = IDD_CONTINUE_RETRY;
    static constexpr int kMessageItem = 1127;

    explicit StvContinueRetryMessageBox(int stringId) : SCStavioDialog(kTemplateId), m_stringId(stringId) {}

    BOOL OnInitDialog() override
    {
        SetItemStringID(kMessageItem, m_stringId);
        return SCStavioDialog::OnInitDialog();
    }

private:
    int m_stringId;
};

}  // namespace

int ShowAppContinueRetryBox(int stringId)
{
    StvContinueRetryMessageBox box(stringId);
    return box.DoModal() == IDOK ? IDRETRY : IDCONTINUE;
}
