/*
 * Builds the start-up splash entirely in its constructor: a logo, a loading message and a spinner
 * are stacked in a grid laid over a background picture scaled to the screen, and that picture
 * fills the widget through a margin-free layout.
 */
#include "ClassStartPhoto.h"

#include "QProgressIndicator.h"
#include "ScaledPicture.h"
#include "classVersion.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

namespace {
// White text on a fully transparent background, so the labels show the picture behind them.
const char *const kTransparentText = "color:white;background-color:rgba(0,0,0,0%);";
}

ClassStartPhoto::ClassStartPhoto(QWidget *parent)
    : QWidget(parent)
{
    // The primary screen's whole geometry, not its working area, so the splash covers all of it.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    setFixedSize(screen);

    m_logo = new QLabel(QStringLiteral(" "), this);
    m_logo->setFont(QFont(QStringLiteral("JK Abode"), 90, 75));
    m_logo->setStyleSheet(QString::fromLatin1(kTransparentText));
    m_logo->setText(QStringLiteral("ZoManager"));
    // setPixmap replaces the label's text, so the logo, scaled to fit 550 by 175 with its
    // proportions kept, is what shows.
    m_logo->setPixmap(QPixmap(classVersion().LogoDemarrage())
                          .scaled(550, 175, Qt::KeepAspectRatio, Qt::SmoothTransformation));

    m_message = new QLabel(QStringLiteral(" "));
    m_message->setFont(QFont(QStringLiteral("Avenir"), 15, 50));
    m_message->setStyleSheet(QString::fromLatin1(kTransparentText));
    m_message->setText(tr("Chargement en cours..."));

    // Turns while the window is built, so a start that takes its time shows it is alive.
    m_spinner = new QProgressIndicator;
    m_spinner->setObjectName(QStringLiteral("startSpinner"));
    m_spinner->setColor(Qt::white);
    m_spinner->setFixedSize(48, 48);
    m_spinner->startAnimation();

    m_grid = new QGridLayout;
    m_grid->addWidget(m_logo, 0, 0, Qt::AlignHCenter | Qt::AlignVCenter | Qt::AlignBottom);
    m_grid->addWidget(m_message, 1, 0, Qt::AlignCenter);
    m_grid->addWidget(m_spinner, 2, 0, Qt::AlignHCenter | Qt::AlignTop);
    m_grid->setRowMinimumHeight(0, 10);
    m_grid->setRowMinimumHeight(1, 1);

    m_background = new QLabel(this);
    m_background->setPixmap(ScaledPicture::smooth(QStringLiteral(":/images/BackgroundMessage.png"), screen));
    // Setting the grid on the background reparents the logo, message and spinner to it, so they
    // paint over the picture.
    m_background->setLayout(m_grid);

    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_background);
}

ClassStartPhoto::~ClassStartPhoto() = default;
