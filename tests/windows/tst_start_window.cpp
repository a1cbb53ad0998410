#include <QTest>

class TestStartWindow : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(TestStartWindow)
#include "tst_start_window.moc"
