#pragma once

#include "AddBoxProcedure.h"

#include <QWidget>

class HttpFileApi;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The add-a-screen dialog, laid over the control panel that owns it; the
// registration itself is AddBoxProcedure.
class classAjoutBox : public QWidget, private AddBoxPrompts
{
    Q_OBJECT
public:
    explicit classAjoutBox(QWidget *parent = nullptr);
    ~classAjoutBox() override;

    // The registration: the panel answers its transfer requests and tells
    // it their ends, the presence of the box and the chosen category.
    AddBoxProcedure *procedure() const { return m_procedure; }
    // The panel's transfers: their ends reach the procedure, and a
    // local-mode write that failed is named as such.
    void setTransferApi(HttpFileApi *api);
    QLineEdit *serialField() const { return m_serial; }
    QLineEdit *codeField() const { return m_code; }
    QLabel *messageLabel() const { return m_message; }

public slots:
    void slotResize(int width, int height, int rotation);
    // Opens the dialog.
    void slotVisible();
    void slotAnnuler();

signals:
    // The box is added: the panel closes its transfer overlay before the
    // success message.
    void signalMessageOnlyOFF();

private:
    void information(const QString &title, const QString &text) override;
    bool entryError(const QString &text) override;
    void finished() override;
    void MessageTermine();
    void showFields(bool visible);

    QString m_work;
    QLabel *m_background;
    QFrame *m_frame;
    QLabel *m_message;
    QLabel *m_serialLabel;
    QLineEdit *m_serial;
    QLabel *m_codeLabel;
    QLineEdit *m_code;
    QPushButton *m_valider;
    QPushButton *m_annuler;
    AddBoxProcedure *m_procedure;
};
