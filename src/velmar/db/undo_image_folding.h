// The fold rules of undo images, written once for every image type. An image
// spans a whole edit (savedImage: before it, or the record as created;
// newImage: after it, for a change); a further change of the same record, or
// the image of a later transaction, folds into it by these rules:
//
//   stored \ incoming   created          deleted       changed
//   none                take the incoming change whole
//   created             -                none          savedImage = after
//   deleted             none when before
//                       equals saved,
//                       else changed     -             -
//                       (newImage = before)
//   changed             -                deleted       none when after equals
//                                                      saved, else newImage = after
//
// Only the payload type differs between images; a policy names it and gives
// the three type-specific pieces:
//   using Image = ...;
//   static bool Equal(const Image& incoming, const Image& stored);
//   static bool IsMissing(const Image& stored);   // stands for a missing image
//   static Image Missing();                       // what a missing image is stored as
#pragma once

#include <cstdint>

#include "velmar/db/undo_records.h"

// The incoming side (before or after) equals the stored image; a null
// incoming side is a missing image.
template <typename Policy>
bool SameAsStored(const typename Policy::Image* incoming, const typename Policy::Image& stored)
{
    return incoming ? Policy::Equal(*incoming, stored) : Policy::IsMissing(stored);
}

template <typename Policy>
void TakeImage(typename Policy::Image& stored, const typename Policy::Image* incoming)
{
    if (incoming == &stored)
        return;
    if (incoming)
        stored = *incoming;
    else
        stored = Policy::Missing();
}

// Folds a change of kind `change`, whose record stood as `before` and stands
// as `after` (null: missing), into the image. Record keys are the caller's:
// it adopts them while the image is still of kind none.
template <typename Policy, typename Record>
void FoldUndoImage(Record& image, int32_t change, const typename Policy::Image* before,
                   const typename Policy::Image* after)
{
    switch (image.kind) {
    case kUndoChangeNone:
        image.kind = change;
        TakeImage<Policy>(image.savedImage, before);
        TakeImage<Policy>(image.newImage, after);
        break;
    case kUndoChangeCreated:
        if (change == kUndoChangeDeleted)
            image.kind = kUndoChangeNone;
        else if (change == kUndoChangeChanged)
            TakeImage<Policy>(image.savedImage, after);
        break;
    case kUndoChangeDeleted:
        if (change == kUndoChangeCreated) {
            if (SameAsStored<Policy>(before, image.savedImage)) {
                image.kind = kUndoChangeNone;
            } else {
                image.kind = kUndoChangeChanged;
                TakeImage<Policy>(image.newImage, before);
            }
        }
        break;
    case kUndoChangeChanged:
        if (change == kUndoChangeDeleted) {
            image.kind = kUndoChangeDeleted;
        } else if (change == kUndoChangeChanged) {
            if (SameAsStored<Policy>(after, image.savedImage))
                image.kind = kUndoChangeNone;
            else
                TakeImage<Policy>(image.newImage, after);
        }
        break;
    default:
        break;
    }
}

// Folds the whole image of a later transaction: its savedImage is the record
// before, its newImage the record after.
template <typename Policy, typename Record>
void FoldUndoImage(Record& image, const Record& incoming)
{
    FoldUndoImage<Policy>(image, incoming.kind, &incoming.savedImage, &incoming.newImage);
}
