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
// A change may also arrive in a form other than the stored image (raw bytes
// as a manager hands them over, say), so that it is folded in without first
// being copied into an image of its own. The policy then also gives, for
// that incoming form:
//   static bool Equal(const Incoming& incoming, const Image& stored);
//   static void Take(Image& stored, const Incoming& incoming);  // stored = incoming
#pragma once

#include <cstdint>
#include <type_traits>

#include "velmar/db/undo_records.h"

// The incoming side (before or after) equals the stored image; a null
// incoming side is a missing image.
template <typename Policy, typename Incoming>
bool SameAsStored(const Incoming* incoming, const typename Policy::Image& stored)
{
    return incoming ? Policy::Equal(*incoming, stored) : Policy::IsMissing(stored);
}

template <typename Policy, typename Incoming>
void TakeImage(typename Policy::Image& stored, const Incoming* incoming)
{
    if constexpr (std::is_same_v<Incoming, typename Policy::Image>) {
        if (incoming == &stored)
            return;
        if (incoming)
            stored = *incoming;
        else
            stored = Policy::Missing();
    } else {
        if (incoming)
            Policy::Take(stored, *incoming);
        else
            stored = Policy::Missing();
    }
}

// Folds a change of kind `change`, whose record stood as `before` and stands
// as `after` (null: missing), into the image. Record keys are the caller's:
// it adopts them while the image is still of kind none. Only the sides the
// rules take or compare are read.
template <typename Policy, typename Record, typename Incoming>
void FoldUndoImage(Record& image, int32_t change, const Incoming* before, const Incoming* after)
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
