// The exercise wizard's selection page (the tree of the catalogue beside a
// preview of the chosen exercise's first page, drawn from a hidden document
// of its own) and its key and pattern page (the key of the exercise by a
// scroll bar, its slur pattern from ten icon buttons).
#pragma once

#include <cstdint>

#include "stv/wizards/wizard_page.h"
#include "stv/wizards/wizard_settings.h"
#include "velmar/util/zalib/char_string.h"
#include "resources/resource_ids.h"

class SCTreeControl;
class SCExerciseTreeList;
class SCExerciseTreeItem;

constexpr UINT kExerciseSelectTemplate = IDD_EXERCISE_SELECT;
constexpr UINT kExerciseKeyArticTemplate = IDD_EXERCISE_KEY_ARTIC;

enum : int {
    kExerciseTreeItem = 63541,
    kExercisePreviewItem = 63552,
    kExerciseLargeOffItem = 63621,
    kExerciseKeyScrollItem = 63539,
    kExerciseKeyDisplayItem = 63538,
    kExerciseKeyControlsItem = 63540,
};
// Texts of the preview area and the exercise folder's name.
constexpr int kExercisePreviewMissingText = IDS_EXERCISE_PREVIEW_MISSING_TEXT;
constexpr int kExerciseChooseText = IDS_EXERCISE_CHOOSE_TEXT;
constexpr int kExerciseFolderName = IDS_EXERCISE_FOLDER_NAME;
// The width the preview's scale is measured against, and its base percent.
constexpr int kExercisePreviewBaseWidth = 411;
constexpr double kExercisePreviewBasePercent = 61.0;

class WizardSelectExercise : public SCWizardPage {
public:
    explicit WizardSelectExercise(UINT templateId = kExerciseSelectTemplate);
    ~WizardSelectExercise() override;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

    // Reads the exercise document into a new hidden document, replacing the
    // one shown before; true when it was read.
    bool LoadPreview(const char* path);
    // The percent the preview is drawn at for the display's width.
    int32_t GetPreviewScale() const;
    // The exercise node selected in the tree; null for none or a category.
    SCExerciseTreeItem* GetSelectedExercise() const;

    SCTreeControl* tree = nullptr;
    uint8_t previewLoaded = 0;
    uint8_t largePreview = 0;
    uint8_t largeOffEnabled = 0;
    SCExerciseTreeList* exerciseTree = nullptr;
    zaLib::CharString message;
    zaLib::CharString exerciseFolder;
    HWND previewWindow = nullptr;
    int16_t messageFont = 0;
    int16_t previewDocument = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnSelectionChanged();
    void DrawPreviewPage();
    void DrawMessage(HWND control, HDC dc);
    static INT_PTR PaintPreview(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void* data);
};

// The ten pattern buttons in button order (1 to 10).
constexpr int kPatternButtonIds[10] = {63542, 63544, 63545, 63546, 63547, 63548, 63549, 63550, 63551, 63543};

class WizardExerciseKeyArtic : public SCWizardPage {
public:
    explicit WizardExerciseKeyArtic(UINT templateId = kExerciseKeyArticTemplate);
    ~WizardExerciseKeyArtic() override;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

    // Disabled: the key controls off. Otherwise on, showing the key of the
    // current exercise when `fromExercise` is set.
    void SetUpKeyControls(bool disable, bool fromExercise);
    uint16_t GetKey() const { return key.GetKey(); }
    // The slur pattern button n (1 to 10) sets, plain or in threes.
    static int32_t PatternOfButton(int button, bool threes);

    HICON icons[16] = {};
    int32_t currentExercise = 0;
    KeySignatureChooser key;
    RECT buttonsRect{};

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void UpdateControls();
    void OnPatternButton(int button);
};
