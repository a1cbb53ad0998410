#include <QProcess>
#include <QTest>

// The program's command line, run as a user runs it: with no display at all, so that anything
// that needed one (a window, the GUI's application object) would fail instead of answering.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void answersWithoutADisplay_data();
    void answersWithoutADisplay();
};

void TestCommandLine::answersWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // a text standard output holds
    QTest::addColumn<QString>("err"); // a text standard error holds

    const QString version = QStringLiteral("velmora " VELMORA_VERSION "\n");
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "Usage:"
                            << "";
    QTest::newRow("-h") << QStringList{"-h"} << 0 << "[picture]"
                        << "";
    QTest::newRow("--help-all") << QStringList{"--help-all"} << 0 << "--version"
                                << "";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << version << "";
    QTest::newRow("-v") << QStringList{"-v"} << 0 << version << "";
    QTest::newRow("a Qt option passes") << QStringList{"-platform", "offscreen", "--version"} << 0 << version << "";
    QTest::newRow("help after a picture") << QStringList{"plan.png", "--help"} << 0 << "Usage:"
                                          << "";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << ""
                                    << "Unknown option 'bogus'";
    QTest::newRow("unknown short option") << QStringList{"-x"} << 2 << ""
                                          << "Unknown option 'x'";
    QTest::newRow("two pictures") << QStringList{"a.png", "b.png"} << 2 << ""
                                  << "one picture at a time";
    QTest::newRow("Qt option without its value") << QStringList{"-style"} << 2 << ""
                                                 << "style";
}

void TestCommandLine::answersWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VELMORA_PROGRAM), arguments);
    QVERIFY(program.waitForFinished(30000));
    const QString output = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == exitCode,
             qPrintable(QStringLiteral("exit %1: %2").arg(program.exitCode()).arg(errors)));
    if (out.isEmpty())
        QCOMPARE(output, QString());
    else
        QVERIFY2(output.contains(out), qPrintable(output));
    if (err.isEmpty())
        QCOMPARE(errors, QString());
    else
        QVERIFY2(errors.contains(err), qPrintable(errors));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
