// The base of the option pages shown in the list sheet. Each page keeps a
// working copy of its options: loaded from the document's options when the
// page is made, shown in its controls when it becomes active, read back when
// it is left, and written back when the sheet is applied, as one undo step
// named by the page (pages over program settings write those instead and
// open no step). A change of a value control marks the page changed, except
// while the page itself fills its controls.
#pragma once

#include <cstdint>

#include "stv/ui/sc_stv_property_page.h"

struct SmartShapeOptionTables;

class SCStvOptionPropertyPage : public SCStvPropertyPage {
    DECLARE_DYNCREATE(SCStvOptionPropertyPage)
public:
    SCStvOptionPropertyPage();
    SCStvOptionPropertyPage(UINT templateId, UINT captionId);
    ~SCStvOptionPropertyPage() override;
    SCStvOptionPropertyPage(const SCStvOptionPropertyPage&) = delete;
    SCStvOptionPropertyPage& operator=(const SCStvOptionPropertyPage&) = delete;

    // Fills the controls from the working copy (no change is marked
    // meanwhile), then records the page as the help context.
    BOOL OnSetActive() override;
    // Reads the controls back into the working copy.
    BOOL OnKillActive() override;
    // Applies a changed page; an unchanged one writes nothing.
    void OnOK() override;

    // The working copy from the document's options; nothing here.
    virtual void LoadFromOptions() {}
    // Once the controls show the working copy: the page is changed and the
    // sheet may apply it.
    virtual void MarkChanged();
    // The string id of the page's name in the sheet's list; 0 here.
    virtual int32_t GetListNameStringID() const { return 0; }

    // The handler of the value controls' change notifications.
    void OnOptionControlChanged() { MarkChanged(); }

    bool IsInitialised() const { return m_initialised != 0; }
    bool IsChanged() const { return m_changed != 0; }

    uint8_t m_initialised = 0;
    uint8_t m_changed = 0;

protected:
    // The page's own steps of the lifecycle; nothing here.
    virtual void FillControls() {}
    virtual void ReadControls() {}
    // The working copy into the document's options (or the program's
    // settings), without an undo step of its own.
    virtual void StoreToOptions() {}
    // The name of the apply's undo step.
    virtual int32_t GetUndoStringID() const { return 0; }
    // False for pages over program settings: their apply opens no undo step.
    virtual bool EditsDocumentOptions() const { return true; }

    // Edit-field changes and clicks of check boxes and radio buttons mark
    // the page changed; other buttons are the page's own to handle.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The copy of the options that follow the music font, shared by the option
// pages alive (null when there are none): the fonts of their symbol buttons.
SmartShapeOptionTables* GetOptionPageSnapshot();
