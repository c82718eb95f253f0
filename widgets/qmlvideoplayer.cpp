/*
 * Video preview that builds its QML scene lazily: on first show, on an accessor call, or when
 * given a source. Commands reach the scene's root item by function name through invokeMethod.
 * While there is no root item, every command is ignored. PlaySource turns a file name into a URL
 * before handing it to goToSource.
 */
#include "qmlvideoplayer.h"

#include "ConsoleLogRecord.h"
#include "LC_QMLLogger.h"

#include <QDir>
#include <QGridLayout>
#include <QMetaObject>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWidget>
#include <QUrl>
#include <QVariant>

qmlvideoplayer::qmlvideoplayer(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QGridLayout;
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    setLayout(layout);
}

qmlvideoplayer::~qmlvideoplayer() = default;

void qmlvideoplayer::makeScene()
{
    // m_view is set even when the scene fails to load, so a failed load is not retried.
    if (m_view)
        return;
    m_view = new QQuickWidget(this);
    m_view->setResizeMode(QQuickWidget::SizeRootObjectToView);
    m_view->setSource(QUrl(QStringLiteral("qrc:///qml/mediaplayer.qml")));
    m_view->setClearColor(Qt::transparent);
    // Relies on layout() being the grid the constructor installed.
    static_cast<QGridLayout *>(layout())->addWidget(m_view, 0, 0);
    // Made while this preview may already be on screen.
    m_view->show();

    // Null when the QML did not load; PlaySource and callScene then do nothing.
    m_root = m_view->rootObject();
    if (!m_root)
        consoleLogError("qmlvideoplayer: scene qrc:///qml/mediaplayer.qml not loaded");
    LC_QMLLogger::registerObject(m_view->rootContext());
}

QQuickWidget *qmlvideoplayer::quickWidget()
{
    makeScene();
    return m_view;
}

QQuickItem *qmlvideoplayer::rootObject()
{
    makeScene();
    return m_root;
}

void qmlvideoplayer::showEvent(QShowEvent *event)
{
    makeScene();
    QWidget::showEvent(event);
}

void qmlvideoplayer::PlayFile(QString fileName)
{
    PlaySource(fileName);
}

void qmlvideoplayer::PlaySource(QString source)
{
    // Relative names are local files, not host names.
    const QString uri =
        source.isEmpty() ? QString()
                         : QUrl::fromUserInput(source, QDir::currentPath(), QUrl::AssumeLocalFile).toString();
    consoleLogDebug("uriSource:%s", uri.toLocal8Bit().constData());
    // No scene, nothing playing: an empty source changes nothing.
    if (uri.isEmpty() && !m_view)
        return;
    makeScene();
    if (!m_root)
        return;
    // DirectConnection runs the QML function synchronously, before this call returns.
    QMetaObject::invokeMethod(m_root, "goToSource", Qt::DirectConnection, Q_ARG(QVariant, QVariant(uri)));
}

void qmlvideoplayer::PlaySetSize(int w, int h)
{
    // Equal minimum and maximum fix the preview at exactly w by h.
    setMaximumSize(w, h);
    setMinimumSize(w, h);
    consoleLogDebug("PlaySetSize Largeur:%d PlaySetSize Hauteur:%d", w, h);
}

void qmlvideoplayer::callScene(const char *function)
{
    // Without a scene there is no media to play, pause or stop.
    if (m_root)
        QMetaObject::invokeMethod(m_root, function, Qt::DirectConnection);
}

void qmlvideoplayer::play()
{
    callScene("goToPlay");
}

void qmlvideoplayer::pause()
{
    callScene("goToPause");
}

void qmlvideoplayer::stop()
{
    // The empty source goes to the scene first, then goToStop; without a scene, PlaySource returns
    // before making one.
    PlaySource(QString());
    callScene("goToStop");
}

void qmlvideoplayer::PlayVideo()
{
    callScene("goToPlay");
}

void qmlvideoplayer::PauseVideo()
{
    callScene("goToPause");
}

void qmlvideoplayer::StopVideo()
{
    callScene("goToStop");
}
