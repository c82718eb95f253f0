#include "ScaledPicture.h"

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

// Pictures stretched once per size: made in place or on a worker thread,
// the same pixels either way.
class TestScaledPicture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void made_data();
    void made();
    void endedWhileAPictureIsMade();

private:
    QTemporaryDir m_dir;
    QString m_picture;
};

void TestScaledPicture::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Two halves: smooth filtering blends them where they meet.
    QImage picture(4, 2, QImage::Format_RGB32);
    picture.fill(Qt::black);
    for (int y = 0; y < 2; ++y) {
        picture.setPixel(2, y, qRgb(255, 255, 255));
        picture.setPixel(3, y, qRgb(255, 255, 255));
    }
    m_picture = m_dir.filePath(QStringLiteral("halves.png"));
    QVERIFY(picture.save(m_picture));
}

void TestScaledPicture::made_data()
{
    QTest::addColumn<bool>("prepared");
    QTest::addColumn<QSize>("size");

    QTest::newRow("made in place") << false << QSize(40, 10);
    QTest::newRow("prepared on a worker thread") << true << QSize(41, 10);
    QTest::newRow("an empty size made one pixel") << false << QSize(0, 0);
}

void TestScaledPicture::made()
{
    QFETCH(bool, prepared);
    QFETCH(QSize, size);

    const QImage expected = QImage(m_picture).scaled(size.expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio,
                                                     Qt::SmoothTransformation);
    if (prepared)
        ScaledPicture::prepare(m_picture, size);
    const QPixmap first = ScaledPicture::smooth(m_picture, size);
    QCOMPARE(first.toImage().convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));
    // Asked again: the same picture, not made twice.
    QCOMPARE(ScaledPicture::smooth(m_picture, size).cacheKey(), first.cacheKey());
    QVERIFY(ScaledPicture::smooth(QStringLiteral(":/no/such/picture.png"), size).isNull());
}

// The application ends while a picture it asked for is still being made:
// it ends cleanly, whatever the worker was doing.
void TestScaledPicture::endedWhileAPictureIsMade()
{
    // Scaled to many sizes at once: some are mid-way as the application ends.
    QImage big(600, 400, QImage::Format_RGB32);
    for (int y = 0; y < big.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(big.scanLine(y));
        for (int x = 0; x < big.width(); ++x)
            line[x] = qRgb(x % 256, y % 256, (x * y) % 256);
    }
    const QString path = m_dir.filePath(QStringLiteral("big.png"));
    QVERIFY(big.save(path));
    for (int run = 0; run < 5; ++run) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--end-while-making"), path});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }
}

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--end-while-making") == 0) {
        QGuiApplication app(argc, argv);
        // Several, ending at different moments of the application's end.
        for (int i = 0; i < 24; ++i)
            ScaledPicture::prepare(QString::fromLocal8Bit(argv[2]), QSize(400 + 150 * i, 300 + 100 * i));
        return 0;
    }
    QGuiApplication app(argc, argv);
    TestScaledPicture test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_scaledpicture.moc"
