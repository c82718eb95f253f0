#pragma once

#include <QWidget>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QProgressIndicator;

// The start-up splash: brand logo, "Chargement en cours..." and a turning
// spinner over the message background, the size of the primary screen.
class ClassStartPhoto : public QWidget
{
    Q_OBJECT
public:
    explicit ClassStartPhoto(QWidget *parent = nullptr);
    ~ClassStartPhoto() override;

private:
    QLabel *m_logo;
    QLabel *m_message;
    QProgressIndicator *m_spinner;
    QGridLayout *m_grid;
    QLabel *m_background;
    QHBoxLayout *m_layout;
};
