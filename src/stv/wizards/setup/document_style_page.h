// The set-up wizard family's document-style page: the document-style files
// (documents a new score may start from) in a tree, with a preview of the
// chosen style's page sizes and description, and the page-size chooser
// that the file-information page has too. Beside the tree the instrument
// groups of the instrument catalogue are listed; the chosen style can be
// made a group's default ("DocStyle" of the group's section), shown with a
// leading "*" in the tree.
#pragma once

#include <cstdint>
#include <memory>

#include "stv/ui/sc_tree_control.h"
#include "stv/ui/tree_items.h"
#include "stv/wizards/wizard_page.h"
#include "stv/wizards/wizard_page_size.h"
#include "velmar/util/zalib/char_string.h"
#include "resources/resource_ids.h"

class DirectoryContentsList;

constexpr UINT kDocumentStylePageTemplate = IDD_DOCUMENT_STYLE_PAGE;
enum : int {
    kStyleGroupList = 1542,
    kStyleTree = 1543,
    kStyleMakeDefault = 1547,
    kStyleDescription = 1194,
};
// Next with a folder chosen instead of a style.
constexpr int kStyleFolderChosenMessage = IDS_STYLE_FOLDER_CHOSEN_MESSAGE;
// A group's default names a style the tree does not hold.
constexpr int kStyleDefaultMissingMessage = IDS_STYLE_DEFAULT_MISSING_MESSAGE;
// The group list's first row: no group chosen.
constexpr int kStyleNoGroupText = IDS_STYLE_NO_GROUP_TEXT;
// The catalogue could not be written back.
constexpr int kStyleDefaultNotSavedMessage = IDS_STYLE_DEFAULT_NOT_SAVED_MESSAGE;
// The catalogue key that holds a group's default style.
constexpr const char* kGroupDocStyleKey = "DocStyle";
constexpr int kStyleTreeItemHeight = 14;

class SetupWizardTemplate : public SCWizardPage {
public:
    // Neither the stores nor the listing is owned; all outlive the page.
    // Without a catalogue no group is listed and no default can be made.
    SetupWizardTemplate(const zaLib::IniStore* pageSizes, const DirectoryContentsList* styles,
                        zaLib::IniStore* catalogue);
    ~SetupWizardTemplate() override;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;

    // The tree's chosen node; null when nothing is chosen.
    SCDocumentStyleTreeItem* SelectedNode();
    // Whether a node stands for a folder of styles rather than a style.
    static bool IsFolderNode(const SCDocumentStyleTreeItem* node);
    // The file of a style node: the style folder, "\" and its listed path.
    static zaLib::CharString StylePathOf(const SCDocumentStyleTreeItem& node);
    // Shows the chosen style's page sizes and description (when `isStyle`
    // and its file loads); the size controls are enabled only then.
    void ShowPreview(bool isStyle);
    // The default style the catalogue holds for the group; empty for none.
    zaLib::CharString GroupDefaultStyle(const zaLib::CharString& group) const;

    WizardPageSize pageSize;
    bool groupListBound = false;
    std::unique_ptr<SCTreeControl> tree;
    std::unique_ptr<SCDocumentStyleTreeList> styleTree;
    const DirectoryContentsList* styles;
    int32_t groupPosition = 0;
    zaLib::CharString groupName;
    zaLib::CharString styleName;
    zaLib::CharString stylePath;
    bool initialising = false;
    bool pageWasShown = false;
    bool selecting = false;
    zaLib::IniStore* catalogue;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnTreeSelectionChanged();
    void UpdateMakeDefaultButton();
    void SelectNode(SCDocumentStyleTreeItem* node);
    void FillGroupList(HWND groups);
    void OnGroupSelectionChanged();
    void OnMakeDefault();
    // The tree text of the style of that name with or without the leading
    // "*"; false when no node carries the name.
    bool MarkStyle(const zaLib::CharString& name, bool marked);
};

// The page alone in a wizard over the current document, on the style folder
// listed afresh, the page-size file and the instrument catalogue of the
// configuration folder: a person can look at the styles and make defaults.
// False when it is cancelled.
bool RunDocumentStylePage();
