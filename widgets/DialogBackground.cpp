/*
 * Builds a dialog's backdrop: a label filling the dialog edge to edge, showing the message picture
 * stretched to the dialog's minimum size, with the given layout placed on that label.
 */
#include "DialogBackground.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

QLabel *DialogBackground::fill(QDialog *dialog, QLayout *content)
{
    auto *background = new QLabel(dialog);
    const QPixmap picture(QStringLiteral(":/images/BackgroundMessage.png"));
    const QSize size = dialog->minimumSize();
    // An unreadable picture or zero minimum size leaves the label bare, but the layout is still
    // installed.
    if (!picture.isNull() && !size.isEmpty())
        background->setPixmap(picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    background->setLayout(content);
    dialog->setContentsMargins(0, 0, 0, 0);
    auto *outer = new QHBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(background);
    return background;
}
