/*
 * Starts the built program as a child process with its display variables taken away, then checks
 * the exit code and what it wrote to standard output and standard error. Each test slot takes its
 * rows from the function of the same name ending in _data, and hands the row's arguments to one
 * shared helper that runs the program and collects the results. One set of rows runs in the
 * inherited locale, the other in a Japanese one. No state passes between rows, since each starts a
 * new process.
 */
#include <QFile>
#include <QLibraryInfo>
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
    void answersInTheLocalesLanguage_data();
    void answersInTheLocalesLanguage();

private:
    // Runs the program with no display, in the locale given (the test's own when empty).
    static bool run(const QStringList &arguments, const QString &locale, int *exitCode, QString *out, QString *err);
};

// Returns false when the program could not start, crashed or ran past the time limit; the three
// out parameters are written only on success. It reports through its result because QVERIFY
// returns from the enclosing function without a value, so the caller does the verifying.
bool TestCommandLine::run(const QStringList &arguments, const QString &locale, int *exitCode, QString *out,
                          QString *err)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    // With xcb named and DISPLAY gone, creating a GUI application object fails. An inherited value
    // such as "offscreen" would let it succeed and hide the mistake.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    if (!locale.isEmpty()) {
        // LC_ALL overrides LANG, and LANGUAGE can override both for the choice of message
        // language, so all three are set lest an inherited one win.
        for (const char *name : {"LC_ALL", "LANG", "LANGUAGE"})
            environment.insert(QLatin1String(name), locale);
    }
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VELMORA_PROGRAM), arguments);
    // The exit status is checked before the exit code is read, because the code means nothing
    // after a crash.
    if (!program.waitForFinished(30000) || program.exitStatus() != QProcess::NormalExit)
        return false;
    *exitCode = program.exitCode();
    *out = QString::fromLocal8Bit(program.readAllStandardOutput());
    *err = QString::fromLocal8Bit(program.readAllStandardError());
    return true;
}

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
    // Exit 0 with the version shows that "-platform" and its value are both accepted and that
    // neither stops "--version" from being answered.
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

    int code = 0;
    QString output, errors;
    // The empty locale leaves the inherited one in place, and the expected texts are English, so
    // these rows depend on the test running in a locale that yields English.
    QVERIFY(run(arguments, QString(), &code, &output, &errors));
    QVERIFY2(code == exitCode, qPrintable(QStringLiteral("exit %1: %2").arg(code).arg(errors)));
    // An empty expectation demands an empty stream; it does not mean "anything goes". For
    // "--bogus", standard output must hold nothing while standard error contains "Unknown option
    // 'bogus'"; for "--help", a stray warning on standard error fails the row.
    if (out.isEmpty())
        QCOMPARE(output, QString());
    else
        QVERIFY2(output.contains(out), qPrintable(output));
    if (err.isEmpty())
        QCOMPARE(errors, QString());
    else
        QVERIFY2(errors.contains(err), qPrintable(errors));
}

// In a Japanese locale the program's own texts are Japanese, and so are those of Qt's parser where
// Qt's catalogue is installed.
void TestCommandLine::answersInTheLocalesLanguage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stream"); // out or err
    QTest::addColumn<QString>("text");   // a text it holds
    QTest::addColumn<bool>("qts");       // the text is Qt's

    QTest::newRow("help: the description") << QStringList{"--help"} << 0 << "out"
                                           << "簡単な技術イラストのための小さな描画プログラムです。" << false;
    QTest::newRow("help: the picture") << QStringList{"--help"} << 0 << "out"
                                       << "描画ウィンドウで開く画像 (BMP、PNG、JPEG、GIF)。" << false;
    QTest::newRow("help: Qt's options") << QStringList{"--help"} << 0 << "out"
                                        << "-v, --version  バージョン情報を表示する。" << true;
    QTest::newRow("two pictures") << QStringList{"a.png", "b.png"} << 2 << "err"
                                  << "一度に開ける画像は 1 つだけです (2 個指定されました)" << false;
    QTest::newRow("unknown option: what to try") << QStringList{"--bogus"} << 2 << "err"
                                                 << "詳しくは 'velmora --help' を実行してください。" << false;
    // The same command as the row before, kept apart so that a missing Qt catalogue skips this
    // text alone and the program's own is still checked.
    QTest::newRow("unknown option: Qt's reason") << QStringList{"--bogus"} << 2 << "err"
                                                 << "'bogus' は未知のオプションです。" << true;
}

void TestCommandLine::answersInTheLocalesLanguage()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, stream);
    QFETCH(QString, text);
    QFETCH(bool, qts);
    // QSKIP leaves only the current row, before the program is started.
    if (qts && !QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ja.qm")))
        QSKIP("Qt's Japanese catalogue (qtbase_ja.qm, Debian: qt6-translations-l10n) is not installed");

    int code = 0;
    QString output, errors;
    QVERIFY(run(arguments, QStringLiteral("ja_JP.UTF-8"), &code, &output, &errors));
    QVERIFY2(code == exitCode, qPrintable(QStringLiteral("exit %1: %2").arg(code).arg(errors)));
    // Any value but "out" selects standard error.
    const QString &written = stream == QLatin1String("out") ? output : errors;
    QVERIFY2(written.contains(text), qPrintable(written));
}

// The test itself runs on a QCoreApplication, so it needs no display either.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
