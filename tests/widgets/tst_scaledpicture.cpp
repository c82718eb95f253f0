#include "ScaledPicture.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

// Pictures stretched once per size: made in place or on a worker thread,
// the same pixels either way.
class TestScaledPicture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void made_data();
    void made();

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

QTEST_MAIN(TestScaledPicture)
#include "tst_scaledpicture.moc"
