#include "StandardFileDialog.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPointer>
#include <QTreeView>
#include <QWidget>
#include <QWindow>

namespace {

// Once a folder is read, the detail view's columns after the name take the
// width of what they show, and the dialog widens (never past the console's
// window) until every column lies in sight: at its opening size the type
// column was cut and the date out of sight.
void fitColumns(QFileDialog &dialog, QWidget *window)
{
    auto *tree = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *model = tree ? qobject_cast<QFileSystemModel *>(tree->model()) : nullptr;
    if (!model)
        return;
    const QPointer<QWidget> over(window);
    QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog, [&dialog, tree, over] {
        QHeaderView *header = tree->header();
        const QAbstractItemView *view = tree;
        int needed = 0;
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c))
                continue;
            if (c > 0)
                tree->resizeColumnToContents(c);
            needed += c == header->count() - 1 ? qMax(view->sizeHintForColumn(c), header->sectionSizeHint(c))
                                              : header->sectionSize(c);
        }
        const int missing = needed - tree->viewport()->width();
        if (missing <= 0 || !over)
            return;
        const QRect area = over->geometry();
        dialog.resize(qMin(dialog.width() + missing, area.width()), dialog.height());
        dialog.move(area.center() - dialog.rect().center());
    });
}

QStringList run(QWidget *over, const QString &caption, const QString &folder, const QString &filter,
                QFileDialog::FileMode mode)
{
    QFileDialog dialog(nullptr, caption, folder, filter);
    dialog.setFileMode(mode);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (QWidget *window = over ? over->window() : nullptr) {
        // Without a parent the window manager must still keep it above the
        // console, and it opens centred over it as a child dialog would.
        dialog.winId();
        if (dialog.windowHandle() && window->windowHandle())
            dialog.windowHandle()->setTransientParent(window->windowHandle());
        dialog.resize(dialog.sizeHint().expandedTo(QSize(640, 420)).boundedTo(window->size()));
        dialog.move(window->geometry().center() - dialog.rect().center());
        fitColumns(dialog, window);
    }
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

} // namespace

QStringList StandardFileDialog::openFileNames(QWidget *over, const QString &caption, const QString &folder,
                                              const QString &filter)
{
    return run(over, caption, folder, filter, QFileDialog::ExistingFiles);
}

QString StandardFileDialog::openFileName(QWidget *over, const QString &caption, const QString &folder,
                                         const QString &filter)
{
    const QStringList chosen = run(over, caption, folder, filter, QFileDialog::ExistingFile);
    return chosen.isEmpty() ? QString() : chosen.first();
}
