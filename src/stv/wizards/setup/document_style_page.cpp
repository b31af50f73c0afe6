/*
 * Lets the user pick a document style from a tree and make it the default of an instrument group.
 * The nodes of the style list are the shared key: each tree item's parameter points at one, while
 * the catalogue and the page itself remember a style by name. A choice in the group list moves the
 * "*" in the tree, and a choice in the tree loads the style's document for a moment to show its
 * page sizes and description. The initialising flag mutes tree notifications while the tree fills,
 * so OnInitDialog must have run before the other handlers have anything to work on.
 */
#include "stv/wizards/setup/document_style_page.h"

#include <cstring>
#include <string>

#include "velmar/docload/document_loading.h"
#include "stv/ui/directory_contents_list.h"
#include "stv/wizards/config_files.h"
#include "stv/wizards/instrument_files.h"
#include "stv/wizards/page_sizes.h"
#include "stv/wizards/setup/setup_wizard.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/settings/program_files.h"
#include "velmar/text/file_info_strings.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/velmarfile.h"
#include "win32/commctrl.h"
#include "win32/winuser.h"

namespace {

constexpr int32_t kStyleFolderId = 10;
// Longest group name read from the list box. The buffers are one char larger for the terminator,
// so a name of 255 characters still fits and one of 256 is passed over.
constexpr int kStyleGroupTextLimit = 255;
constexpr const char* kGroupSectionPrefix = "GRP:";
constexpr size_t kGroupSectionPrefixLength = 4;
constexpr char kDefaultStyleMark = '*';

zaLib::CharString GroupSection(const zaLib::CharString& group)
{
    // The reverse of the cut made in FillGroupList: the group "Brass" is looked up in section
    // "GRP:Brass".
    return zaLib::CharString((std::string(kGroupSectionPrefix) + group.GetText()).c_str());
}

bool IsTreeItemOfNode(SCTreeControl& tree, const SCTreeControlItem& item, void* node)
{
    // Compares addresses, not names, so two styles of the same name in different folders stay
    // distinct tree items.
    return reinterpret_cast<void*>(tree.GetItemParam(item)) == node;
}

// The node of the name below `node`, depth first; null when none has it.
SCDocumentStyleTreeItem* FindStyleNodeByName(SCDocumentStyleTreeItem& node, const zaLib::CharString& name)
{
    // A child is tested before its own children, and those before its next sibling, so the first
    // match in that order wins when a name occurs twice. The compare is case-sensitive, and a
    // folder's name can match as well as a style's.
    for (int32_t i = 0; i < node.GetChildCount(); ++i) {
        SCDocumentStyleTreeItem* child = node.ChildAt(i);
        if (!child)
            continue;
        if (std::strcmp(child->name.GetText(), name.GetText()) == 0)
            return child;
        if (SCDocumentStyleTreeItem* below = FindStyleNodeByName(*child, name))
            return below;
    }
    return nullptr;
}

}  // namespace

SetupWizardTemplate::SetupWizardTemplate(const zaLib::IniStore* pageSizes, const DirectoryContentsList* styles,
                                         zaLib::IniStore* catalogue)
    : SCWizardPage(kDocumentStylePageTemplate), pageSize(pageSizes), styles(styles), catalogue(catalogue)
{
}

SetupWizardTemplate::~SetupWizardTemplate() = default;

bool SetupWizardTemplate::IsFolderNode(const SCDocumentStyleTreeItem* node)
{
    // The listing prunes folders without styles, so a folder always has
    // children and a style never does.
    return node && node->GetChildCount() > 0;
}

zaLib::CharString SetupWizardTemplate::StylePathOf(const SCDocumentStyleTreeItem& node)
{
    const std::string path = GetProgramFolderPath(kStyleFolderId) + "\\" + node.path.GetText();
    return zaLib::CharString(path.c_str());
}

BOOL SetupWizardTemplate::OnInitDialog()
{
    tree = std::make_unique<SCTreeControl>(GetItem(kStyleTree));
    styleTree = std::make_unique<SCDocumentStyleTreeList>();
    // Emptying and filling the tree can raise selection notifications. While this is set
    // OnTreeSelectionChanged ignores them, so no style document is loaded for a tree that is still
    // being built.
    initialising = true;
    pageSize.Attach(GetSafeHwnd(), kWizardScoreSizeCombo, kWizardPartsSizeCombo);
    tree->DeleteAllItems();
    if (styles)
        styleTree->BuildFromFolder(*styles);
    styleTree->FillTree(*tree);
    initialising = false;
    return SCWizardPage::OnInitDialog();
}

SCDocumentStyleTreeItem* SetupWizardTemplate::SelectedNode()
{
    SCTreeControlItem selected;
    if (!tree || !tree->GetSelectedItem(selected))
        return nullptr;
    // The item parameter is a pointer into styleTree, so it is valid only as long as that list
    // lives and keeps its nodes.
    return reinterpret_cast<SCDocumentStyleTreeItem*>(tree->GetItemParam(selected));
}

void SetupWizardTemplate::SelectNode(SCDocumentStyleTreeItem* node)
{
    if (!tree)
        return;
    SCTreeControlItem item;
    // A null node or a failed search puts the item back to its default state, so no handle from
    // the search is sent on.
    if (!node || !tree->FindItem(&IsTreeItemOfNode, node, item))
        item = SCTreeControlItem();
    ::SendMessageA(tree->GetWindow(), TVM_SELECTITEM, TVGN_CARET, LPARAM(item.handle));
}

void SetupWizardTemplate::FillGroupList(HWND groups)
{
    // Row 0 stands for no group; then every group of the catalogue by the
    // name its section carries, which is what its default is stored under.
    char none[kStyleGroupTextLimit + 1] = {};
    // The buffer starts zeroed, so the row is still added, with an empty text, if the string does
    // not load; the groups after it therefore start at row 1 either way.
    LoadResString(kStyleNoGroupText, none, int(sizeof none));
    ::SendMessageA(groups, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(none));
    if (!catalogue)
        return;
    for (int32_t i = 0; i < catalogue->GetSectionCount(); ++i) {
        const zaLib::CharString section = catalogue->GetSectionNameAt(i);
        if (!HasSectionPrefix(section, kGroupSectionPrefix))
            continue;
        // Skips the four characters of the prefix: "GRP:Brass" is listed as "Brass", and a bare
        // "GRP:" leaves nothing and gets no row.
        const char* name = section.GetText() + kGroupSectionPrefixLength;
        if (*name)
            ::SendMessageA(groups, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
}

BOOL SetupWizardTemplate::OnSetActive()
{
    HWND groups = GetItem(kStyleGroupList);
    groupListBound = true;
    // The old group's "*" has to go now, because groupName may be replaced below and the mark
    // could then no longer be traced to its style.
    if (!groupName.IsEmpty())
        MarkStyle(GroupDefaultStyle(groupName), false);
    ::SendMessageA(groups, LB_RESETCONTENT, 0, 0);
    FillGroupList(groups);
    // The first showing starts from the initial row 0. On later ones the group follows the
    // instruments page, which the user may have changed in between.
    if (pageWasShown) {
        // The cast gives null when the page runs in a plain property sheet, as in
        // RunDocumentStylePage; the row chosen before is then kept.
        if (auto* wizard = dynamic_cast<SetupWizardDialog*>(GetSheet())) {
            // The group of the instruments page: its row in the group list.
            groupName = wizard->instruments.ensembleName;
            const int count = int(::SendMessageA(groups, LB_GETCOUNT, 0, 0));
            // Starts at 1 so that a group whose name equals the text of the "no group" row is not
            // taken for that row.
            for (int i = 1; i < count; ++i) {
                char text[kStyleGroupTextLimit + 1] = {};
                if (::SendMessageA(groups, LB_GETTEXTLEN, WPARAM(i), 0) > kStyleGroupTextLimit)
                    continue;
                ::SendMessageA(groups, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
                if (std::strcmp(text, groupName.GetText()) == 0) {
                    groupPosition = i;
                    break;
                }
            }
        }
    }
    // Fails when the refilled list is shorter than the remembered row. Nothing is selected then,
    // and OnGroupSelectionChanged leaves the group name empty.
    if (::SendMessageA(groups, LB_SETCURSEL, WPARAM(groupPosition), 0) == LB_ERR)
        groupPosition = 0;
    // A list box sends no LBN_SELCHANGE for a selection set by message, so the handler is called
    // by hand. It reads the name back from the row, which makes the list the final word on
    // groupName.
    OnGroupSelectionChanged();
    // Selecting an item notifies the page before the call returns, so ShowPreview runs inside
    // SelectNode and passes this flag on to the page-size chooser. It must be cleared straight
    // after, or later clicks by the user would count as the page's own.
    selecting = true;
    SelectNode(styleTree ? FindStyleNodeByName(styleTree->root, styleName) : nullptr);
    selecting = false;
    pageWasShown = true;
    // Needed again after OnGroupSelectionChanged, since the button also depends on the tree item,
    // which was selected only afterwards.
    UpdateMakeDefaultButton();
    return SCWizardPage::OnSetActive();
}

zaLib::CharString SetupWizardTemplate::GroupDefaultStyle(const zaLib::CharString& group) const
{
    if (!catalogue || group.IsEmpty())
        return zaLib::CharString();
    return catalogue->GetValue(GroupSection(group), kGroupDocStyleKey, "");
}

bool SetupWizardTemplate::MarkStyle(const zaLib::CharString& name, bool marked)
{
    // An empty name finds nothing, so callers may pass a group's missing default without a test of
    // their own.
    SCDocumentStyleTreeItem* node =
        styleTree && !name.IsEmpty() ? FindStyleNodeByName(styleTree->root, name) : nullptr;
    SCTreeControlItem item;
    if (!node || !tree || !tree->FindItem(&IsTreeItemOfNode, node, item))
        return false;
    // Only the text shown in the tree changes, "Jazz" to "*Jazz" and back; the node keeps its
    // plain name, so searches and the stored default never see the mark.
    std::string text = marked ? std::string(1, kDefaultStyleMark) : std::string();
    text += node->name.GetText();
    TVITEMA change{};
    change.mask = TVIF_TEXT;
    change.hItem = item.handle;
    change.pszText = text.data();
    ::SendMessageA(tree->GetWindow(), TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&change));
    return true;
}

void SetupWizardTemplate::OnGroupSelectionChanged()
{
    // The chosen group's default is the one the tree marks.
    if (!groupName.IsEmpty())
        MarkStyle(GroupDefaultStyle(groupName), false);
    HWND groups = GetItem(kStyleGroupList);
    // This is -1 with nothing selected and 0 for the "no group" row; both fail the test below and
    // leave the group name empty.
    const int row = int(::SendMessageA(groups, LB_GETCURSEL, 0, 0));
    groupName = zaLib::CharString();
    if (row > 0 && ::SendMessageA(groups, LB_GETTEXTLEN, WPARAM(row), 0) <= kStyleGroupTextLimit) {
        char text[kStyleGroupTextLimit + 1] = {};
        ::SendMessageA(groups, LB_GETTEXT, WPARAM(row), reinterpret_cast<LPARAM>(text));
        groupName = zaLib::CharString(text);
        groupPosition = row;
    }
    if (!groupName.IsEmpty())
        MarkStyle(GroupDefaultStyle(groupName), true);
    UpdateMakeDefaultButton();
}

void SetupWizardTemplate::OnMakeDefault()
{
    SCDocumentStyleTreeItem* node = SelectedNode();
    if (!catalogue || groupName.IsEmpty() || !node || IsFolderNode(node))
        return;
    const zaLib::CharString section = GroupSection(groupName);
    // Read before the catalogue is changed, because a failed save needs it to restore the entry
    // and its mark.
    const zaLib::CharString previous = GroupDefaultStyle(groupName);
    if (!previous.IsEmpty())
        MarkStyle(previous, false);
    // A style without a name is not stored; the default read back below is then still the previous
    // one, which gets its mark again.
    if (!node->name.IsEmpty()) {
        catalogue->SetValue(section, kGroupDocStyleKey, node->name);
        // SetValue has changed only the store in memory so far. If the save fails that change is
        // reversed, by removing the key where there was none before, so that a later save does not
        // write the rejected choice.
        if (!catalogue->Save()) {
            // The file keeps the old default, and so does the page.
            if (previous.IsEmpty())
                catalogue->RemoveKey(section, kGroupDocStyleKey);
            else
                catalogue->SetValue(section, kGroupDocStyleKey, previous);
            MarkStyle(previous, true);
            StvMessageBox(GetSafeHwnd(), MB_OK | MB_ICONERROR, kStyleDefaultNotSavedMessage);
            UpdateMakeDefaultButton();
            return;
        }
    }
    const zaLib::CharString chosen = GroupDefaultStyle(groupName);
    if (MarkStyle(chosen, true)) {
        if (!(initialising && !styleName.IsEmpty())) {
            selecting = true;
            // The search is by name, so with two styles of one name the selection moves to the one
            // that carries the mark. MarkStyle has succeeded, so styleTree exists here.
            SelectNode(FindStyleNodeByName(styleTree->root, chosen));
            selecting = false;
        }
    } else {
        StvMessageBox(GetSafeHwnd(), MB_OK | MB_ICONERROR, kStyleDefaultMissingMessage);
    }
    // The chosen style is now the group's default, so there is nothing left to make until the
    // selection changes.
    EnableItem(kStyleMakeDefault, false);
}

void SetupWizardTemplate::OnTreeSelectionChanged()
{
    if (initialising)
        return;
    SCDocumentStyleTreeItem* node = SelectedNode();
    if (!node)
        SelectNode(nullptr);
    UpdateMakeDefaultButton();
    // No node counts as "not a folder", so this passes true for an empty selection; ShowPreview
    // tests the node itself and disables the size controls.
    ShowPreview(!IsFolderNode(node));
}

void SetupWizardTemplate::UpdateMakeDefaultButton()
{
    // A group after the list's first row, a style, and one that is not the
    // group's default already.
    const int group = int(::SendMessageA(GetItem(kStyleGroupList), LB_GETCURSEL, 0, 0));
    SCDocumentStyleTreeItem* node = SelectedNode();
    // For a group without a default the compare is against an empty string, so any named style
    // enables the button.
    const bool enable = catalogue && group > 0 && !groupName.IsEmpty() && node && !IsFolderNode(node) &&
                        std::strcmp(GroupDefaultStyle(groupName).GetText(), node->name.GetText()) != 0;
    EnableItem(kStyleMakeDefault, enable);
}

void SetupWizardTemplate::ShowPreview(bool isStyle)
{
    bool preview = false;
    SCDocumentStyleTreeItem* node = SelectedNode();
    if (isStyle && node) {
        VELMARFILE file(StylePathOf(*node).GetText());
        // Loading a style can change the current document, so its number is kept and set again
        // once the style is closed.
        const int16_t remembered = CurrentDocumentNumber;
        int16_t loaded = 0;
        if (zaLib::zaFile(file.GetPath()).IsFile() &&
            LoadDocumentFile(GetSafeHwnd(), file, &loaded, false, false, false, false, false, nullptr, true) == 0 &&
            loaded != 0) {
            // Sizes, orientation and description must be taken before CloseDocument, while the
            // style is still loaded.
            pageSize.SyncWithDocument(selecting);
            CheckItem(pageSize.scoreLandscape ? kWizardScoreLandscape : kWizardScorePortrait);
            UncheckItem(pageSize.scoreLandscape ? kWizardScorePortrait : kWizardScoreLandscape);
            CheckItem(pageSize.partsLandscape ? kWizardPartsLandscape : kWizardPartsPortrait);
            UncheckItem(pageSize.partsLandscape ? kWizardPartsPortrait : kWizardPartsLandscape);
            SetItemText(kStyleDescription, GetFileInfoString(uint16_t(tti_description)).c_str());
            CloseDocument(loaded);
            SetCurrentDocument(remembered);
            preview = true;
        }
    }
    // With no preview, as for a folder or a file that does not load, all six controls go off. The
    // orientation buttons also need a size that the chooser has listed.
    EnableItem(kWizardScoreSizeCombo, preview);
    EnableItem(kWizardPartsSizeCombo, preview);
    EnableItem(kWizardScorePortrait, preview && pageSize.ScoreSizeListed(true));
    EnableItem(kWizardScoreLandscape, preview && pageSize.ScoreSizeListed(true));
    EnableItem(kWizardPartsPortrait, preview && pageSize.PartsSizeListed(true));
    EnableItem(kWizardPartsLandscape, preview && pageSize.PartsSizeListed(true));
}

BOOL SetupWizardTemplate::OnKillActive()
{
    // The name lets OnSetActive find the style again when the user returns. With nothing selected
    // the earlier name and path stay as they were.
    if (SCDocumentStyleTreeItem* node = SelectedNode()) {
        styleName = node->name;
        stylePath = StylePathOf(*node);
    }
    pageSize.StoreSelection(IsItemChecked(kWizardScoreLandscape), IsItemChecked(kWizardPartsLandscape));
    return SCWizardPage::OnKillActive();
}

LRESULT SetupWizardTemplate::OnWizardNext()
{
    // Only a folder holds the user back: -1 keeps the wizard on this page. With nothing chosen at
    // all the test is false and the wizard goes on.
    if (IsFolderNode(SelectedNode())) {
        StvMessageBox(GetSafeHwnd(), MB_OK | MB_ICONINFORMATION, kStyleFolderChosenMessage);
        return -1;
    }
    return SCWizardPage::OnWizardNext();
}

LRESULT SetupWizardTemplate::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY && lParam) {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == UINT_PTR(kStyleTree) && header->code == UINT(TVN_SELCHANGEDA)) {
            OnTreeSelectionChanged();
            return 0;
        }
    }
    if (message == WM_COMMAND && LOWORD(wParam) == kStyleGroupList && HIWORD(wParam) == LBN_SELCHANGE) {
        OnGroupSelectionChanged();
        return 0;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == kStyleMakeDefault && HIWORD(wParam) == BN_CLICKED) {
        OnMakeDefault();
        return 0;
    }
    // Comes last of the commands, so the group list and the button are served first; what the
    // chooser does not take goes to the base page.
    if (message == WM_COMMAND && HandlePageSizeCommand(pageSize, GetSafeHwnd(), LOWORD(wParam), HIWORD(wParam)))
        return 0;
    return SCWizardPage::WindowProc(message, wParam, lParam);
}

bool RunDocumentStylePage()
{
    // The page keeps pointers to these stores and the listing. Declared before it, they are
    // destroyed after it, and the sheet, declared last, goes before the page it holds.
    const PageSizeFile pageSizes;
    DirectoryContentsList styles;
    ListDocumentStyleFiles(styles);
    const ConfigFile catalogueFile(kInstrumentCatalogueFileName, kConfigFilesFolderId, false);
    zaLib::IniStore catalogue(catalogueFile);
    SetupWizardTemplate page(&pageSizes.Store(), &styles, &catalogue);
    SCStvPropertySheet sheet;
    sheet.AddPage(&page);
    sheet.SetWizardMode();
    return sheet.DoModal() == ID_WIZFINISH;
}
