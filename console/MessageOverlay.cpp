/*
 * Builds the progress band: a background picture that carries a grid of labels, two round bars and
 * a spinner, with a cancel button to its right and a hidden deploy title row under the text. On
 * each call, showMessage rearranges that grid according to which of progress, busy and overall are
 * set, and raises the band together with the dimming backdrop. hideMessage takes both away, along
 * with the cancel button and the deploy banner. relayout sets the band's geometry and the bar
 * sizes from PanelMetrics. The full-screen simple panel is separate, and exists only once
 * createSimplePanel has run.
 */
#include "MessageOverlay.h"

#include "AppGlobals.h"
#include "PanelMetrics.h"
#include "QProgressIndicator.h"
#include "QRoundProgressBar.h"
#include "ScaledPicture.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

const char *const kLabelStyle = "color:black;border:none;background-color:transparent;";

// Each bar counts from 0 to 100 and shows its value as a percentage. It starts hidden at 0, so a
// band without progress shows no ring.
QRoundProgressBar *makeBar(const QString &styleSheet, QWidget *parent)
{
    auto *bar = new QRoundProgressBar(parent);
    bar->setBarStyle(QRoundProgressBar::StyleLine);
    bar->setRange(0, 100);
    bar->setValue(0.0);
    bar->setFormat(QStringLiteral("%p%"));
    QPalette palette = bar->palette();
    palette.setColor(QPalette::All, QPalette::Highlight, QColor(0, 128, 255));
    bar->setPalette(palette);
    // qMax keeps the point size at least 1 when FontRatio is small: with a ratio of 0.1, int(8 ×
    // 0.1) truncates to 0 and becomes 1.
    bar->setFont(QFont(QStringLiteral("Avenir"), qMax(1, int(8 * FontRatio)), 75));
    bar->setStyleSheet(styleSheet);
    bar->hide();
    return bar;
}

} // namespace

MessageOverlay::MessageOverlay(QLabel *dimming, QWidget *parent)
    : QWidget(parent)
    , m_dimming(dimming)
{
    // The labels are created without a parent; adding them to m_grid makes them children of
    // m_background.
    m_mainLabel = new QLabel;
    m_mainLabel->setStyleSheet(QString::fromLatin1(kLabelStyle));

    m_secondLabel = new QLabel;
    m_secondLabel->setStyleSheet(QString::fromLatin1(kLabelStyle));
    m_secondLabel->setFont(QFont(QStringLiteral("Avenir"), 10, 50));
    m_secondLabel->hide();

    m_fileBar = makeBar(QStringLiteral("border:white;background-color:rgb(178,178,178);color:black"), this);
    // Same grey as the file bar; "rgba" with three values is refused by the
    // style sheet parser.
    m_overallBar = makeBar(QStringLiteral("border:white;background-color:rgb(178,178,178);color:black"), this);

    m_spinner = new QProgressIndicator;
    m_spinner->setStyleSheet(QStringLiteral("background-color:rgba(178,178,178,0%);color:black"));
    m_spinner->hide();

    m_emptyLabel = new QLabel;

    m_background = new QLabel;
    m_background->setPixmap(QPixmap(QStringLiteral(":/images/Background-box.png")));
    m_background->setScaledContents(true);

    m_grid = new QGridLayout(m_background);
    m_grid->setContentsMargins(20, 20, 20, 20);
    m_grid->setSpacing(2);
    // Cells overlap on purpose. The main label and the spinner span rows 0–1 in columns 0 and 1,
    // while the overall bar and the file bar sit in row 0 of those same columns. showMessage hides
    // whatever must not overlap, and place() moves widgets between these cells.
    m_grid->addWidget(m_mainLabel, 0, 0, 2, 1, Qt::AlignRight);
    m_grid->addWidget(m_spinner, 0, 1, 2, 1, Qt::AlignLeft);
    m_grid->addWidget(m_overallBar, 0, 0, Qt::AlignRight);
    m_grid->addWidget(m_fileBar, 0, 1, Qt::AlignLeft);
    m_grid->addWidget(m_emptyLabel, 0, 1, Qt::AlignLeft);
    m_grid->addWidget(m_secondLabel, 1, 0, 1, 2, Qt::AlignHCenter | Qt::AlignVCenter);

    // Deploy banner: icon and title side by side, shown by the deploy steps
    // only, under the text.
    m_deployIcon = new QLabel;
    m_deployIcon->setPixmap(QPixmap(QStringLiteral(":/images/Deploy.png"))
                                .scaled(102, 102, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    m_deployIcon->hide();
    m_titleLabel = new QLabel;
    m_titleLabel->setFont(QFont(QStringLiteral("JK Abode"), qMax(1, int(30 * FontRatio)), 75));
    // Dark on the light band: white could not be read there.
    m_titleLabel->setStyleSheet(QStringLiteral("color:rgb(0,52,110);background-color:rgba(0,0,0,0%);"));
    m_titleLabel->hide();
    m_titleGrid = new QGridLayout;
    m_titleGrid->setContentsMargins(2, 2, 2, 2);
    m_titleGrid->setSpacing(2);
    m_titleGrid->addWidget(m_deployIcon, 0, 0, Qt::AlignRight);
    m_titleGrid->addWidget(m_titleLabel, 0, 1, Qt::AlignLeft);
    // The deploy title row sits in grid row 2, under the text and the bars, across both columns.
    m_grid->addLayout(m_titleGrid, 2, 0, 1, 2, Qt::AlignCenter);

    m_cancelButton = new QPushButton;
    m_cancelButton->setIcon(QIcon(QStringLiteral(":/images/annuler.png")));
    m_cancelButton->setIconSize(QSize(35, 35));
    m_cancelButton->setStyleSheet(QStringLiteral(
        "QPushButton {border-radius: 2px;border-style: outset;border-width: 1px;border-color: white;"
        "background-color:rgba(32,41,49,80%);}QPushButton:pressed {background-color:rgba(255,0,0,80%);}"
        "QPushButton:focus{ background-color: rgba(255,0,0,30%)}"));
    m_cancelButton->hide();

    // The band's own row holds the background and then the cancel button. Nothing in this file
    // shows the button; callers reach it through cancelButton().
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_background);
    m_layout->addWidget(m_cancelButton);

    hide();
}

MessageOverlay::~MessageOverlay() = default;

void MessageOverlay::place(QWidget *widget, int row, int column, int rowSpan, int columnSpan,
                           Qt::Alignment alignment)
{
    // Removing the widget first lets one that is already in the grid take the new span and
    // alignment in place of its old cell.
    m_grid->removeWidget(widget);
    m_grid->addWidget(widget, row, column, rowSpan, columnSpan, alignment);
}

void MessageOverlay::stopSpinner()
{
    m_spinner->hide();
    m_spinner->stopAnimation();
}

void MessageOverlay::showMessage(const QString &text, double overall, double file, bool progress, bool busy)
{
    // show and raise put the band back over any siblings that were raised since the last message.
    show();
    raise();
    if (m_dimming)
        m_dimming->show();

    // With progress, the file bar always shows and the spinner stops. If overall is 0 there is one
    // ring: the file bar spans both rows beside the main label. A non-zero overall puts both rings
    // on row 0 and moves the text to m_secondLabel on row 1. For example, overall 40 and file 75
    // give a 40% ring in column 0, a 75% ring in column 1, and the text centred below them.
    if (progress) {
        place(m_mainLabel, 0, 0, 2, 1, Qt::AlignRight);
        m_fileBar->show();
        stopSpinner();
        if (overall == 0) {
            place(m_fileBar, 0, 1, 2, 1, Qt::AlignLeft);
            m_overallBar->hide();
            m_secondLabel->hide();
            m_mainLabel->show();
        } else {
            m_overallBar->show();
            place(m_fileBar, 0, 1, 1, 1, Qt::AlignLeft);
            m_secondLabel->show();
            m_mainLabel->hide();
        }
    } else {
        m_fileBar->hide();
        m_overallBar->hide();
        // Without progress, busy puts the animated spinner to the right of the text. Otherwise the
        // text spans both columns, centred.
        if (busy) {
            m_spinner->show();
            m_spinner->startAnimation();
            place(m_mainLabel, 0, 0, 2, 1, Qt::AlignRight);
        } else {
            stopSpinner();
            place(m_mainLabel, 0, 0, 2, 2, Qt::AlignHCenter | Qt::AlignVCenter);
        }
        m_secondLabel->hide();
        m_mainLabel->show();
    }

    // A file value of 0 leaves the bar at its previous value instead of setting it to 0, since 0
    // means no value.
    if (file != 0)
        m_fileBar->setValue(file);
    // Whatever the branch above chose, the visibility of the overall bar is decided again here
    // from overall alone.
    if (overall != 0) {
        m_overallBar->show();
        m_overallBar->setValue(overall);
    } else {
        m_overallBar->hide();
    }

    // Both labels get the text, so either layout shows it.
    m_mainLabel->setText(text);
    m_secondLabel->setText(text);
}

void MessageOverlay::hideMessage()
{
    hide();
    m_cancelButton->hide();
    if (m_dimming)
        m_dimming->hide();
    // Hiding also takes away the deploy banner, so the next band starts without it. The simple
    // panel is not touched here.
    m_titleLabel->hide();
    m_deployIcon->hide();
}

void MessageOverlay::relayout(const PanelMetrics &metrics)
{
    setGeometry(metrics.overlayGeometry());
    const int side = metrics.progressBarSide();
    for (QRoundProgressBar *bar : {m_fileBar, m_overallBar}) {
        bar->setFixedSize(side, side);
        bar->setOutlinePenWidth(metrics.outlinePenWidth());
        bar->setDataPenWidth(metrics.dataPenWidth());
    }
    m_mainLabel->setFont(QFont(QStringLiteral("Avenir"), metrics.overlayTextPointSize(), 50));
}

void MessageOverlay::createSimplePanel(QWidget *panel)
{
    // The simple panel takes the primary screen's size as its minimum. Its font follows the screen
    // height: 1080 / 55 is 19 in integer division, that is multiplied by FontRatio, and the result
    // is at least 1.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    m_simplePanel = new QWidget(panel);
    m_simplePanel->setMinimumSize(screen);
    m_simpleLabel = new QLabel;
    m_simpleLabel->setFont(QFont(QStringLiteral("Avenir"), qMax(1, int(float(screen.height() / 55) * FontRatio)), 50));
    m_simpleLabel->setStyleSheet(QStringLiteral("color:rgba(255,255,255,100%);background-color:rgba(0,0,0,0%);"));
    auto *background = new QLabel;
    background->setPixmap(ScaledPicture::smooth(QStringLiteral(":/images/BackgroundMessage.png"), screen));
    auto *grid = new QGridLayout(background);
    grid->addWidget(m_simpleLabel, 0, 0, Qt::AlignHCenter | Qt::AlignVCenter);
    auto *box = new QVBoxLayout(m_simplePanel);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(background);
    m_simpleLabel->hide();
    m_simplePanel->hide();
}

// m_simplePanel and m_simpleLabel stay null until createSimplePanel has run, so showSimple and
// hideSimple need it first.
void MessageOverlay::showSimple(const QString &text)
{
    m_simpleLabel->setText(text);
    m_simplePanel->show();
    m_simpleLabel->show();
}

void MessageOverlay::hideSimple()
{
    m_simplePanel->hide();
    m_simpleLabel->hide();
}
