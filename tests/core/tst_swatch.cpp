#include <QTest>

class TestSwatch : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(TestSwatch)
#include "tst_swatch.moc"
