#pragma once

#include <QStringList>
#include <QWidget>

class AnimationStackedWidget;
class ClassAlerte;
class ClassMedia;
class MediaCatchUpBar;
class QCloseEvent;
class QResizeEvent;
class TextEditSimple;
class ZoPlayer;
class classAdmin;
class classCalendar;
class classEcran;
class classInfo;
class classPower;
class classPrincipal;
class classReseaux;
class classStatistiques;
class classTactile;
class classWidget;

// The program's one window: builds the control panel, the other pages and
// the player preview, wires them together, and turns the page codes that
// pages ask for into the page shown. Asks before the program ends.
class ZoManager : public QWidget
{
    Q_OBJECT
public:
    // Built whole.
    explicit ZoManager(QWidget *parent = nullptr);
    // Built a page per buildNext() (the panel in a few), so that a start-up
    // can give the event loop a turn between steps.
    enum Steps { InSteps };
    explicit ZoManager(Steps, QWidget *parent = nullptr);
    static constexpr QSize MinimumSize{1024, 720};
    ~ZoManager() override;

    // Builds the next page; the last call wires the pages together and
    // answers true (and so does every call after it).
    bool buildNext();
    bool built() const { return m_built > PageCount; }

    classPrincipal *panel() const { return m_principal; }
    AnimationStackedWidget *stack() const { return m_stack; }

signals:
    // Every resize of the window; refits the pages.
    void resizeEvent(QResizeEvent *e);
    void signalMinimumSize(int w, int h);
    void signalInitVideo();
    void signalUpdateInfoAlerte();

public slots:
    void updateScreens();
    void slotButtons(int code);
    void slotZoPlayer();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The quit question's words, as the runs stand now.
    QString quitText() const;
    QStringList unfinishedDeployment() const;
    // The pages in the stack's order (their index is their place here).
    QList<QWidget *> pages() const;
    void showOnly(QWidget *page);
    void wirePages();

    static constexpr int PageCount = 14;

    classPrincipal *m_principal = nullptr;
    ClassMedia *m_media = nullptr;
    MediaCatchUpBar *m_mediaLine = nullptr;
    TextEditSimple *m_textEdit = nullptr;
    classInfo *m_info = nullptr;
    classAdmin *m_admin = nullptr;
    classCalendar *m_calendar = nullptr;
    classPower *m_power = nullptr;
    classReseaux *m_reseaux = nullptr;
    classWidget *m_widget = nullptr;
    classStatistiques *m_statistiques = nullptr;
    ClassAlerte *m_alerte = nullptr;
    classEcran *m_ecran = nullptr;
    classTactile *m_tactile = nullptr;
    ZoPlayer *m_player = nullptr;
    AnimationStackedWidget *m_stack = nullptr;
    bool m_ios;
    bool m_leaveAdmin = false;
    int m_built = 0;
};
