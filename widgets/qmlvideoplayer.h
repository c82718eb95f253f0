#pragma once

#include <QString>
#include <QWidget>

class QQuickItem;
class QQuickWidget;

// Small video preview hosting the scene "qrc:///qml/mediaplayer.qml" and
// driving it through the scene's goTo* functions. The scene is made when the
// preview is first shown or given a file: a console that never shows a video
// does not start the QML engine for it. Stopping or pausing a preview that
// has no scene yet has nothing to do.
class qmlvideoplayer : public QWidget
{
    Q_OBJECT
public:
    explicit qmlvideoplayer(QWidget *parent = nullptr);
    ~qmlvideoplayer() override;

    void PlaySource(QString source);
    void PlayVideo();
    void PauseVideo();
    // Stops without clearing the source, unlike stop().
    void StopVideo();

    // Both make the scene when there is none yet.
    QQuickWidget *quickWidget();
    QQuickItem *rootObject();
    bool hasScene() const { return m_view != nullptr; }

public slots:
    void PlayFile(QString fileName);
    void PlaySetSize(int w, int h);
    void play();
    void pause();
    void stop();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void makeScene();
    void callScene(const char *function);

    QQuickWidget *m_view = nullptr;
    QQuickItem *m_root = nullptr;
};
