/*
 * Drives a start window and the main window it opens through clicks, keys, close requests and a
 * menu action, then checks the state both are left in. The tests that need windows build their own
 * StartWindow on the stack, find controls by object name, open the main window through Command1
 * and reach it through mainWindow(). A closed main window may be deleted a little later, so tests
 * that wait for this watch it through a QPointer while events are processed. The two tests of the
 * program's end also run the application's event loop and judge it by its exit code.
 */
#include "core/draw_settings.h"
#include "surface/palette.h"
#include "windows/look.h"
#include "windows/main_window.h"
#include "windows/start_window.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace velmora;

// A slot ending in _data fills the table for the test of the same name, which then runs once for
// each row; the other tests run once.
class TestStartWindow : public QObject
{
    Q_OBJECT

private slots:
    void captions_data();
    void captions();
    void okOpensTheMainWindowModally();
    void enterOnOkOpensTheMainWindow_data();
    void enterOnOkOpensTheMainWindow();
    void secondOpeningStartsFresh();
    void closingEndsOnlyWithoutMainWindow();
    void quitEndsTheProgram();
    void japaneseFontIsSubstituted();

private:
    // Qt Test runs all the slots on one object, so these settings carry over from test to test and
    // from row to row. No test resets them, so a new test must not count on untouched values.
    DrawSettings m_settings;
};

void TestStartWindow::captions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("wraps");
    // Declared as int because a row's value must have the very type its column was added with;
    // alignment flags streamed as they are would not match.
    const int centred = Qt::AlignHCenter | Qt::AlignTop;
    QTest::newRow("title") << "Label1"
                           << "VELMORA Ｖｅｒ．ａ" << centred << false;
    QTest::newRow("notice") << "Label2"
                            << "© the VELMORA developers" << centred << false;
    // The description reads as a paragraph: from the top-left, wrapped.
    QTest::newRow("about") << "Label3"
                           << "簡単にＣＡＤに近い操作性で技術的な挿し絵が作れる。そのままＷＯＲＤに貼り付けができる。"
                              "RUDIVezuです。ぜひ一度試して見てください。"
                           << int(Qt::AlignLeft | Qt::AlignTop) << true;
}

void TestStartWindow::captions()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    StartWindow start(m_settings);
    QCOMPARE(start.objectName(), QStringLiteral("Form1"));
    QCOMPARE(start.windowTitle(), QStringLiteral("start for VELMORA"));
    QVERIFY(!start.windowIcon().isNull());
    QFETCH(int, alignment);
    QFETCH(bool, wraps);
    const QLabel *label = start.findChild<QLabel *>(name);
    QCOMPARE(label->text(), text);
    QCOMPARE(int(label->alignment()), alignment);
    QCOMPARE(label->wordWrap(), wraps);
    QVERIFY(!start.findChild<QLabel *>(QStringLiteral("Label2"))->text().isEmpty());
    QCOMPARE(start.findChild<QPushButton *>(QStringLiteral("Command1"))->text(), QStringLiteral("OK"));
}

void TestStartWindow::okOpensTheMainWindowModally()
{
    StartWindow start(m_settings);
    start.show();
    QVERIFY(QTest::qWaitForWindowExposed(&start));
    QTest::mouseClick(start.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
    MainWindow *main = start.mainWindow();
    QVERIFY(main);
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QCOMPARE(QApplication::activeModalWidget(), main);
    QCOMPARE(main->windowModality(), Qt::ApplicationModal);
    QVERIFY(start.isVisible()); // stays behind it
    // The one icon of the program, its pictures read once for both windows.
    QVERIFY(!main->windowIcon().isNull());
    QCOMPARE(main->windowIcon().cacheKey(), start.windowIcon().cacheKey());

    // Closing the main window returns to the start window.
    QPointer<MainWindow> watch(main);
    main->close();
    // The deletion may come after close() has returned, so this keeps processing events and
    // looking again, for up to five seconds. From here on the plain pointer main must not be used.
    QTRY_VERIFY(watch.isNull());
    QCOMPARE(start.mainWindow(), nullptr);
    QVERIFY(start.isVisible());
}

void TestStartWindow::enterOnOkOpensTheMainWindow_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

void TestStartWindow::enterOnOkOpensTheMainWindow()
{
    QFETCH(int, key);
    StartWindow start(m_settings);
    start.show();
    // Exposed is not enough here: focusWidget() stays null until a window of the application is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(&start));
    QPushButton *ok = start.findChild<QPushButton *>(QStringLiteral("Command1"));
    QCOMPARE(QApplication::focusWidget(), ok);
    QTest::keyClick(ok, Qt::Key(key));
    QVERIFY(start.mainWindow());
    QPointer<MainWindow> watch(start.mainWindow());
    watch->close();
    QTRY_VERIFY(watch.isNull());
}

void TestStartWindow::secondOpeningStartsFresh()
{
    StartWindow start(m_settings);
    start.show();
    QPushButton *ok = start.findChild<QPushButton *>(QStringLiteral("Command1"));
    QTest::mouseClick(ok, Qt::LeftButton);
    MainWindow *first = start.mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(first));
    // Change everything a fresh window must not keep: pen, tool and drawing.
    first->findChild<QToolButton *>(QStringLiteral("SpinUp"))->click();
    first->findChild<QToolButton *>(QStringLiteral("SpinDown"))->click();
    first->findChild<QToolButton *>(QStringLiteral("CIRCLE"))->click();
    // Runs along y = 300 from x = 0 to 491, so it crosses (100, 300), the point read again in the
    // second window.
    first->surface().Line(0, 300, 491, 300, kRed);
    QPointer<MainWindow> watch(first);
    first->close();
    QTRY_VERIFY(watch.isNull());

    QTest::mouseClick(ok, Qt::LeftButton);
    MainWindow *second = start.mainWindow();
    QVERIFY(second);
    QVERIFY(QTest::qWaitForWindowExposed(second));
    // Read from the settings shared by both windows, which must be back at these values whatever
    // the clicks in the first window left there.
    QCOMPARE(int(m_settings.PenStrokes), 1);
    QCOMPARE(int(m_settings.PenStyle), 0);
    QCOMPARE(int(m_settings.PenColorNo), 0);
    QCOMPARE(second->tools().ToolMode, Tool::Line);
    QCOMPARE(second->findChild<QLineEdit *>(QStringLiteral("Text2"))->text(), QStringLiteral("LINE"));
    QCOMPARE(second->surface().image().pixel(100, 300), paletteColour(kBrightWhite));
    // This point is well away from the red line and must be black, so a surface that came up
    // wholly white would fail too.
    QCOMPARE(second->surface().image().pixel(200, 50), paletteColour(kBlack));
    second->close();
}

void TestStartWindow::closingEndsOnlyWithoutMainWindow()
{
    StartWindow start(m_settings);
    start.show();
    QTest::mouseClick(start.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
    QPointer<MainWindow> main = start.mainWindow();
    QVERIFY(!start.close()); // refused while the main window is open over it
    QVERIFY(start.isVisible());
    main->close();
    QTRY_VERIFY(main.isNull());
    // Closing the start window ends the program's event loop.
    QTimer::singleShot(0, &start, &QWidget::close);
    QTimer guard; // ends the loop with a failure should the close not end it
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(5000);
    // The closing of the last window ends the loop with 0, the guard ends it with 1, so a loop
    // that does not stop fails after five seconds instead of hanging the run.
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!start.isVisible());
}

// File ▸ Quit in the main window closes it, then the start window, and the program's loop ends.
void TestStartWindow::quitEndsTheProgram()
{
    StartWindow start(m_settings);
    start.show();
    QTest::mouseClick(start.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
    QPointer<MainWindow> main = start.mainWindow();
    QVERIFY(main);
    QAction *quit = main->findChild<QAction *>(QStringLiteral("Quit"));
    QVERIFY(quit);
    // Queued so that it fires once exec() is running; a request to leave a loop that has not
    // started would be lost.
    QTimer::singleShot(0, quit, &QAction::trigger);
    QTimer guard; // ends the loop with a failure should the quit not end it
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(5000);
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(main.isNull());
    QVERIFY(!start.isVisible());
}

void TestStartWindow::japaneseFontIsSubstituted()
{
    const QFont font = japaneseLabelFont();
    QCOMPARE(font.family(), QStringLiteral("ＭＳ Ｐゴシック"));
    // A point is 1/72 inch, so 12 × 120 / 72 = 20.
    QCOMPARE(font.pixelSize(), 20); // 12 points at 120 dpi, whatever the desktop's resolution
    // family() above returns the name that was asked for; QFontInfo tells which installed font was
    // matched to it.
    const QString shown = QFontInfo(font).family();
    if (!QFontDatabase::families().contains(QStringLiteral("IPAPGothic")))
        QSKIP("IPA P Gothic (fonts-ipafont-gothic) is not installed");
    QCOMPARE(shown, QStringLiteral("IPAPGothic"));
}

QTEST_MAIN(TestStartWindow)
#include "tst_start_window.moc"
