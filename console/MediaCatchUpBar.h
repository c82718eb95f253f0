#pragma once

#include <QFrame>

class MediaCatchUp;
class QLabel;
class QPushButton;

// The line for the media fetched behind the pages: which file, how much of
// it arrived, and a button that cancels. Hidden while nothing travels; once
// cancelled it says which files come at the next login, until the next run.
// The media page's line also offers the cancelled files again at each
// visit (offerAgain()), with a button that fetches them now.
class MediaCatchUpBar : public QFrame
{
    Q_OBJECT
public:
    explicit MediaCatchUpBar(MediaCatchUp *catchUp, QWidget *parent = nullptr);

    QLabel *label() const { return m_label; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *againButton() const { return m_again; }

public slots:
    // Shows the offer when a cancel left files behind and nothing runs.
    void offerAgain();

private:
    void follow();
    // `text` on the line, a list it carries as the line's tip.
    void showText(const QString &text);

    MediaCatchUp *m_catchUp;
    QLabel *m_label;
    QPushButton *m_cancel;
    QPushButton *m_again;
};
