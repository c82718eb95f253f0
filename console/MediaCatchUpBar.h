#pragma once

#include <QFrame>

class MediaCatchUp;
class QLabel;
class QPushButton;

// The panel's line for the media fetched behind it: which file, how much of
// it arrived, and a button that cancels. Hidden while nothing travels; once
// cancelled it says which files come at the next login, until the next run.
class MediaCatchUpBar : public QFrame
{
    Q_OBJECT
public:
    explicit MediaCatchUpBar(MediaCatchUp *catchUp, QWidget *parent = nullptr);

    QLabel *label() const { return m_label; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    void follow();

    MediaCatchUp *m_catchUp;
    QLabel *m_label;
    QPushButton *m_cancel;
};
