/*
 * Every modal dialog shown through here is first placed over its owner, then run by ModalLoop,
 * which calls exec until SetModalHandler swaps in another handler.
 */
#include "ui/ShowModal.h"

#include "desktop/Look.h"
#include "desktop/Seam.h"

#include <QDialog>

namespace {

Seam<int(QDialog *)> ModalLoop([](QDialog *dialog) { return dialog->exec(); });

} // namespace

void SetModalHandler(std::function<int(QDialog *)> handler)
{
    ModalLoop.Replace(std::move(handler));
}

int ShowModal(QDialog *dialog)
{
    PlaceOverOwner(dialog);
    return ModalLoop(dialog);
}
