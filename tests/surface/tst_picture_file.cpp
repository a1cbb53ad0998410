#include "surface/palette.h"
#include "surface/picture_file.h"
#include "surface/surface.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace velmora;

class TestPictureFile : public QObject
{
    Q_OBJECT

private slots:
    void savedBitmapReadsBackAs24Bit();
    void largerPictureIsCut();

private:
    QTemporaryDir m_dir;
};

void TestPictureFile::savedBitmapReadsBackAs24Bit()
{
    Surface surface;
    surface.Line(0, 0, 491, 370, kRed);
    surface.Circle(100, 100, 40, kCyan);
    const QString path = m_dir.filePath(QStringLiteral("drawing")); // no extension, used as given
    const BitmapWrite written = writeBitmap(surface.image(), path);
    QVERIFY2(written.ok, qPrintable(written.error));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes.left(2), QByteArray("BM"));
    QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + 18), 492);
    QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + 22), 371);
    QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 28), quint16(24));

    const PictureRead read = readPicture(path);
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(read.image.convertToFormat(QImage::Format_RGB32), surface.image());
}

void TestPictureFile::largerPictureIsCut()
{
    QImage big(600, 500, QImage::Format_RGB32);
    big.fill(qRgb(0, 128, 0));
    big.setPixel(491, 370, qRgb(128, 0, 0));
    Surface surface;
    surface.Line(5, 5, 50, 5, kBlack);
    surface.setPicture(big);
    QCOMPARE(surface.image().size(), QSize(492, 371));
    QCOMPARE(surface.image().pixel(5, 5), qRgb(0, 128, 0));
    QCOMPARE(surface.image().pixel(491, 370), qRgb(128, 0, 0));

    QImage small(10, 10, QImage::Format_RGB32);
    small.fill(qRgb(0, 0, 128));
    surface.setPicture(small);
    QCOMPARE(surface.image().pixel(9, 9), qRgb(0, 0, 128));
    QCOMPARE(surface.image().pixel(10, 10), qRgb(255, 255, 255)); // beyond the picture: white
}

QTEST_GUILESS_MAIN(TestPictureFile)
#include "tst_picture_file.moc"
