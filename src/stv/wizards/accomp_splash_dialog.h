// The accompaniment's greeting for the practice product: a small dialog
// whose box, once ticked, asks not to show it again. Only OK records the
// answer, in the setting "TXSAccompSplash" (true: show it again).
#pragma once

#include "stv/ui/sc_stavio_dialog.h"
#include "velmar/settings/settings_access.h"
#include "resources/resource_ids.h"

constexpr UINT kAccompSplashTemplate = IDD_ACCOMP_SPLASH;
constexpr int kAccompSplashDontShowBox = 57291;
constexpr SettingID kSettingTXSAccompSplash = MakeSettingID(kSettingsSectionSettings, 332);

class TutorixAccompSplashDialog : public SCStavioDialog {
public:
    explicit TutorixAccompSplashDialog(CWnd* parent);
    ~TutorixAccompSplashDialog() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
};
