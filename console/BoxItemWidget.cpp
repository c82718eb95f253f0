/*
 * Builds one box row as real labels from a BoxRowContent computed once in the constructor. A left
 * grid holds the name above the smaller serial, and a right grid holds one icon above one caption
 * for each indicator column. The accessors read the texts back from those labels. The grids and
 * the small font come from BoxRowContent, so the widget lays out like the rows BoxRowDelegate
 * paints.
 */
#include "BoxItemWidget.h"

#include "BoxRowContent.h"

#include <QGridLayout>
#include <QLabel>

BoxItemWidget::BoxItemWidget(const QString &name, const QString &serial, const QString &status,
                             const QFont &nameFont, int iconSize, const QDateTime &now, QWidget *parent)
    : QWidget(parent)
{
    const BoxRowContent row(name, serial, status, now);
    auto *outer = new QGridLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(2);
    QGridLayout *left = BoxRowContent::grid();
    QGridLayout *right = BoxRowContent::grid();

    m_name = new QLabel(row.name());
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setFont(nameFont);
    m_serial = new QLabel(row.serialText());
    m_serial->setObjectName(QStringLiteral("serial"));
    const QFont small = BoxRowContent::smallFont(nameFont);
    m_serial->setFont(small);
    left->addWidget(m_name, 0, 0, Qt::AlignCenter);
    left->addWidget(m_serial, 1, 0, Qt::AlignHCenter | Qt::AlignTop);
    // A 3 to 1 row stretch gives the name three quarters of any spare height and the serial one
    // quarter.
    left->setRowStretch(0, 3);
    left->setRowStretch(1, 1);

    m_iconPaths = row.iconPaths();
    for (int c = 0; c < m_iconPaths.size(); ++c) {
        auto *icon = new QLabel;
        // An empty path leaves the label without a pixmap, so the column shows its caption but no
        // icon.
        if (!m_iconPaths.at(c).isEmpty())
            icon->setPixmap(BoxRowContent::picture(m_iconPaths.at(c), iconSize));
        // value(c) gives an empty caption if the captions list is shorter than the paths.
        auto *caption = new QLabel(row.captions().value(c));
        caption->setFont(small);
        right->addWidget(icon, 0, c, Qt::AlignCenter);
        right->addWidget(caption, 1, c, Qt::AlignHCenter | Qt::AlignTop);
        m_captions << caption;
    }

    outer->addLayout(left, 0, 0);
    outer->addLayout(right, 0, 1);
}

QString BoxItemWidget::name() const
{
    return m_name->text();
}

QString BoxItemWidget::serialText() const
{
    return m_serial->text();
}

QStringList BoxItemWidget::captions() const
{
    QStringList out;
    for (const QLabel *label : m_captions)
        out << label->text();
    return out;
}
