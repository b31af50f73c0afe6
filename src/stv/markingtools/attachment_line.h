// The lines that show where marked items are attached: the drawing base of
// the item kinds' own line classes. A beat attachment line goes from an item
// to its beat on the staff; the items are the marked handles of the
// selection list that the derived class accepts.
#pragma once

#include "velmar/util/erect.h"
#include "velmar/util/stvlist.h"

struct SELECTIONS;

class AttachmentLine {
public:
    AttachmentLine() = default;
    virtual ~AttachmentLine() = default;
    AttachmentLine(const AttachmentLine&) = delete;
    AttachmentLine& operator=(const AttachmentLine&) = delete;

    // The lines of every marked item; their page rectangles (device units)
    // into the list when one is given.
    virtual void DrawLines(STVLIST<ERECT>* list, bool draw) = 0;
    // Whether some item has a line.
    virtual bool HasItems() const = 0;

    // DrawLines with a device for the drawing.
    void Draw(STVLIST<ERECT>* list, bool draw);
    // Redraws the lines when there are any.
    void Refresh();
};

class BeatAttachmentLine : public AttachmentLine {
public:
    void DrawLines(STVLIST<ERECT>* list, bool draw) override;
    bool HasItems() const override;

protected:
    // Whether a marked valid item has a line of this kind.
    virtual bool IsLineItem(const SELECTIONS& item) const = 0;
    virtual void DrawItemLine(const SELECTIONS& item, STVLIST<ERECT>* list, bool draw) = 0;
};
