/*
 * Builds the bar's label and its two buttons, and wires them to the MediaCatchUp object. Clicks on
 * cancel and resume go straight to that object. Each change signal refreshes the line while a
 * transfer runs. The finished signal either leaves a note naming the files left behind or hides
 * the bar. offerAgain is called from outside to show the resume button once a cancel has left
 * files and nothing runs. showText is the only path by which words reach the label.
 */
#include "MediaCatchUpBar.h"

#include "ListedText.h"
#include "MediaCatchUp.h"
#include "ResultTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

MediaCatchUpBar::MediaCatchUpBar(MediaCatchUp *catchUp, QWidget *parent)
    : QFrame(parent)
    , m_catchUp(catchUp)
    , m_label(new QLabel(this))
    , m_cancel(new QPushButton(tr("Annuler le téléchargement"), this))
    , m_again(new QPushButton(tr("Télécharger maintenant"), this))
{
    setObjectName(QStringLiteral("mediaCatchUpBar"));
    m_label->setObjectName(QStringLiteral("mediaCatchUpText"));
    m_label->setWordWrap(true);
    m_cancel->setObjectName(QStringLiteral("mediaCatchUpCancel"));
    m_cancel->setFocusPolicy(Qt::NoFocus);
    m_again->setObjectName(QStringLiteral("mediaCatchUpAgain"));
    m_again->setFocusPolicy(Qt::NoFocus);
    // The resume button starts hidden: only offerAgain shows it, and follow hides it again as soon
    // as a transfer starts.
    m_again->hide();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_label, 1);
    row->addWidget(m_cancel);
    row->addWidget(m_again);
    hide();
    connect(m_cancel, &QPushButton::clicked, m_catchUp, &MediaCatchUp::cancel);
    connect(m_again, &QPushButton::clicked, m_catchUp, &MediaCatchUp::resume);
    connect(m_catchUp, &MediaCatchUp::changed, this, &MediaCatchUpBar::follow);
    // Only the leftover list and the cancelled flag decide here; the first list is ignored. A
    // cancel that left nothing behind hides the bar, as a normal end does. The note shown
    // otherwise has neither button, so it stays until the next change or offer replaces it.
    connect(m_catchUp, &MediaCatchUp::finished, this, [this](QStringList, QStringList left, bool cancelled) {
        if (cancelled && !left.isEmpty()) {
            showText(ResultTexts::catchUpCancelled(left));
            m_cancel->hide();
            m_again->hide();
            show();
        } else {
            hide();
        }
    });
}

void MediaCatchUpBar::follow()
{
    // Only a transfer is shown: checking a copy already in place is quick.
    if (!m_catchUp->transferring())
        return;
    showText(ResultTexts::catchUpRunning(m_catchUp->current(), m_catchUp->received(), m_catchUp->announced(),
                                         m_catchUp->waiting()));
    m_again->hide();
    m_cancel->show();
    show();
}

void MediaCatchUpBar::offerAgain()
{
    const QStringList cancelled = m_catchUp->cancelled();
    // A catch-up that is still running, or an empty cancelled list, leaves the bar exactly as it
    // is.
    if (m_catchUp->running() || cancelled.isEmpty())
        return;
    showText(ResultTexts::catchUpOffer(cancelled));
    m_cancel->hide();
    m_again->show();
    show();
}

void MediaCatchUpBar::showText(const QString &text)
{
    // The line names a few files; the whole list is the label's tip.
    m_label->setText(ListedText::shown(text));
    m_label->setToolTip(ListedText::items(text).join(QLatin1Char('\n')));
}
