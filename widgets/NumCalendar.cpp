/*
 * Date-picker dialog: a caption, a calendar and an OK key on the dialog background.
 * setChampClavier seeds the caption and a dd/MM/yyyy date. text() then answers with the selected
 * date in the same format, or with the seeded string when the dialog was cancelled.
 */
#include "NumCalendar.h"

#include "AppGlobals.h"
#include "DialogBackground.h"
#include "InputDialogGuard.h"
#include "KeyStyles.h"
#include "PlatformType.h"

#include <QCalendarWidget>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
}

NumCalendar::NumCalendar(QDialog *parent)
    : QDialog(parent)
{
    // On mobile the current size becomes the minimum, since the background picture is scaled to
    // the minimum size.
    if (isMobilePlatform())
        setMinimumSize(size());
    else
        setMinimumSize(500, 500);

    const QFont font = avenirFont(30, 75);

    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("titre"));
    m_caption->setFont(font);
    // Same caption colour as the keypad: the background picture is dark.
    m_caption->setStyleSheet(QStringLiteral("color: white"));
    m_caption->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_caption->setFocusPolicy(Qt::NoFocus);

    m_calendar = new QCalendarWidget(this);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("valider"));
    m_ok->setFont(font);
    m_ok->setCheckable(true);
    m_ok->setAutoDefault(true);
    m_ok->setDefault(true);
    m_ok->setStyleSheet(KeyStyles::key(true, KeyStyles::KeypadHover));
    connect(m_ok, &QPushButton::pressed, this, &QDialog::close);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::close);

    auto *grid = new QGridLayout;
    grid->addWidget(m_caption, 0, 0);
    grid->addWidget(m_calendar, 1, 0);
    grid->addWidget(m_ok, 2, 0);

    // Must follow setMinimumSize, because fill reads the minimum size to scale the picture.
    DialogBackground::fill(this, grid);

    // The callback sets m_cancelled, which makes text() return the seeded date unchanged.
    new InputDialogGuard(this, [this] { m_cancelled = true; });
}

NumCalendar::~NumCalendar() = default;

void NumCalendar::setChampClavier(QString caption, QString date)
{
    m_caption->setText(caption);
    m_initialDate = date;
    // An empty or unparseable date keeps the calendar's current selection, yet a cancel still
    // returns that raw string.
    const QDate day = QDate::fromString(date, kDateFormat);
    if (day.isValid())
        m_calendar->setSelectedDate(day);
}

QString NumCalendar::text()
{
    if (m_cancelled)
        return m_initialDate;
    return m_calendar->selectedDate().toString(kDateFormat);
}
