/*
 * Tests where windows land on a screen, both by calling placedInside with plain rectangles and by
 * showing the real windows and comparing their frames. Qt takes its platform and scale from the
 * environment when the application object is built, so each screen needs a new process.
 * windowsLieOnTheScreen therefore starts this same executable again with one special argument,
 * which main turns into a call to printPlaces. The child writes one line of text for each window,
 * and the parent parses it, so the two must agree on the order of the words.
 */
#include "every_window.h"
#include "windows/look.h"

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <map>

using namespace velmora;

namespace {

// Where each window's frame is wanted, in pixels at 12 twips a pixel.
const std::map<QString, QPoint> kWantedPlaces = {
    {QStringLiteral("Form1"), {132, 325}},           // 1584, 3900 twips
    {QStringLiteral("Form2"), {221, 346}},           // 2652, 4152 twips
    {QStringLiteral("Form3"), {356, 380}},           // 4272, 4560 twips
    {QStringLiteral("Form4"), {350, 330}},           // 4200, 3960 twips
    {QStringLiteral("Form5"), {351, 517}},           // 4212, 6204 twips
    {QStringLiteral("MagnifierWindow"), {730, 346}}, // 8760, 4152 twips
};

const char kPlacesArgument[] = "--print-places";

// Writes x, y, width and height as four words, which rectFrom reads back after a split on spaces.
QString rectText(const QRect &rect)
{
    return QStringLiteral("%1 %2 %3 %4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// A word beyond the end of the list reads as 0, so a short line gives a wrong rectangle that the
// comparisons catch, not an access out of range.
QRect rectFrom(const QStringList &words, int from)
{
    return QRect(words.value(from).toInt(), words.value(from + 1).toInt(), words.value(from + 2).toInt(),
                 words.value(from + 3).toInt());
}

// Run in a child process, on the screen its environment gives: shows each window in turn and
// prints its name, its frame and its screen's available area, one window a line.
int printPlaces(int argc, char **argv)
{
    QApplication app(argc, argv);
    DrawSettings settings;
    QTextStream out(stdout);
    for (const QString &name : everyWindow()) {
        const std::unique_ptr<QWidget> window = makeWindow(name, settings);
        window->show();
        // The frame is read only once the window is exposed. A timeout ends the child with code 1,
        // which the parent reports as a failure.
        if (!QTest::qWaitForWindowExposed(window.get()))
            return 1;
        // Word 0 is the name, words 1 to 4 the frame and words 5 to 8 the available area. A name
        // must hold no space, or the later words would shift.
        out << name << ' ' << rectText(window->frameGeometry()) << ' '
            << rectText(window->screen()->availableGeometry()) << Qt::endl;
    }
    return 0;
}

// Where a frame of this size placed at wanted lands on one axis of the area from low to high: at
// wanted where it fits, else against the far edge, and never before the near one.
int expectedOnAxis(int wanted, int size, int low, int high)
{
    // high is exclusive, so a frame that ends exactly on it still fits.
    if (wanted >= low && wanted + size <= high)
        return wanted;
    // The near edge is applied last and so wins when the frame is too large: wanted 346, size 414
    // and an area from 0 to 300 give min(346, -114) = -114, then max(0, -114) = 0.
    return qMax(low, qMin(wanted, high - size));
}

} // namespace

// Qt Test runs each test slot once for every row that the slot of the same name with _data adds.
class TestWindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void placedInside_data();
    void placedInside();
    void windowsLieOnTheScreen_data();
    void windowsLieOnTheScreen();
};

void TestWindowPlacement::placedInside_data()
{
    QTest::addColumn<QRect>("wanted");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("placed");
    const QRect fullHd(0, 0, 1920, 1080);
    QTest::newRow("fits: where wanted") << QRect(221, 346, 496, 414) << fullHd << QRect(221, 346, 496, 414);
    // 1424 + 496 = 1920 and 666 + 414 = 1080, so the frame touches both far edges without crossing
    // them.
    QTest::newRow("fits exactly in the corner") << QRect(1424, 666, 496, 414) << fullHd << QRect(1424, 666, 496, 414);
    QTest::newRow("one pixel below: up by one") << QRect(1424, 667, 496, 414) << fullHd << QRect(1424, 666, 496, 414);
    // The start window at scale 2 on a 1280 × 1024 screen.
    QTest::newRow("below the bottom: up just enough")
        << QRect(132, 325, 362, 260) << QRect(0, 0, 640, 512) << QRect(132, 252, 362, 260);
    QTest::newRow("beyond the right: left just enough")
        << QRect(600, 10, 100, 50) << QRect(0, 0, 640, 512) << QRect(540, 10, 100, 50);
    QTest::newRow("beyond both") << QRect(600, 500, 100, 50) << QRect(0, 0, 640, 512) << QRect(540, 462, 100, 50);
    QTest::newRow("under a panel at the top: down")
        << QRect(100, 10, 200, 100) << QRect(0, 32, 800, 568) << QRect(100, 32, 200, 100);
    QTest::newRow("left of the area: right")
        << QRect(-50, 100, 200, 100) << QRect(48, 0, 752, 600) << QRect(48, 100, 200, 100);
    QTest::newRow("taller than the area: top on it, x kept")
        << QRect(221, 346, 496, 414) << QRect(0, 0, 853, 300) << QRect(221, 0, 496, 414);
    QTest::newRow("larger than the area: top-left corner on it")
        << QRect(221, 346, 496, 414) << QRect(0, 0, 320, 240) << QRect(0, 0, 496, 414);
    // The near edge is the area's own origin, not zero: x goes from 1900 to 1920.
    QTest::newRow("a second screen's area")
        << QRect(1900, 346, 496, 414) << QRect(1920, 0, 1280, 1024) << QRect(1920, 346, 496, 414);
    // An empty area needs its own case, since clamping to it would move the window to 0, 0.
    QTest::newRow("no area: where wanted") << QRect(132, 325, 362, 260) << QRect() << QRect(132, 325, 362, 260);
}

void TestWindowPlacement::placedInside()
{
    QFETCH(QRect, wanted);
    QFETCH(QRect, available);
    QFETCH(QRect, placed);
    // The namespace is needed, because inside this class the bare name finds the test slot, which
    // takes no arguments.
    QCOMPARE(velmora::placedInside(wanted, available), placed);
}

void TestWindowPlacement::windowsLieOnTheScreen_data()
{
    QTest::addColumn<QSize>("screen");
    // Kept as text because it goes unchanged into the child's environment.
    QTest::addColumn<QString>("scale");
    QTest::newRow("1920 × 1080 at 1") << QSize(1920, 1080) << "1";
    QTest::newRow("1280 × 1024 at 1") << QSize(1280, 1024) << "1";
    QTest::newRow("1024 × 768 at 1") << QSize(1024, 768) << "1";
    QTest::newRow("1024 × 768 at 1.25") << QSize(1024, 768) << "1.25";
    QTest::newRow("800 × 600 at 1") << QSize(800, 600) << "1";
    QTest::newRow("1280 × 1024 at 1.25") << QSize(1280, 1024) << "1.25";
    QTest::newRow("1280 × 1024 at 1.5") << QSize(1280, 1024) << "1.5";
    QTest::newRow("1280 × 1024 at 2") << QSize(1280, 1024) << "2";
    QTest::newRow("640 × 480 at 2, smaller than the windows") << QSize(640, 480) << "2";
}

// Each window shown on a screen of the size and scale the row gives (the offscreen platform's
// screen, set for a child process): its frame where it is wanted when that lies on the screen,
// else moved just enough to lie on it, frame and all.
void TestWindowPlacement::windowsLieOnTheScreen()
{
    QFETCH(QSize, screen);
    QFETCH(QString, scale);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString config = folder.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A device pixel ratio of 1 and equal DPI values leave QT_SCALE_FACTOR as the only source of
    // scaling.
    file.write(QStringLiteral(R"({"screens": [{"name": "Screen", "x": 0, "y": 0, "width": %1, "height": %2,)"
                              R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(screen.width())
                   .arg(screen.height())
                   .toUtf8());
    // Closing flushes the text to disk before the child reads it.
    file.close();

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
    // These could be inherited from the desktop session and would change the scale the row asks
    // for.
    environment.remove(QStringLiteral("QT_SCREEN_SCALE_FACTORS"));
    environment.remove(QStringLiteral("QT_AUTO_SCREEN_SCALE_FACTOR"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QLatin1String(kPlacesArgument)});
    QVERIFY(child.waitForFinished(60000));
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             child.readAllStandardError().constData());

    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), qsizetype(kWantedPlaces.size()));
    for (const QString &line : lines) {
        const QStringList words = line.split(u' ');
        const QString name = words.value(0);
        const QRect frame = rectFrom(words, 1);
        const QRect available = rectFrom(words, 5);
        // Confirms that the child really ran at this size and scale, with rounding: 1280 × 1024 at
        // 1.5 gives 853 × 683.
        QCOMPARE(available.size(), (QSizeF(screen) / scale.toDouble()).toSize());
        const QPoint wanted = kWantedPlaces.at(name);
        // The far edges are x + width and y + height, because QRect's right() and bottom() lie one
        // pixel less.
        const QPoint expected(
            expectedOnAxis(wanted.x(), frame.width(), available.left(), available.x() + available.width()),
            expectedOnAxis(wanted.y(), frame.height(), available.top(), available.y() + available.height()));
        QVERIFY2(frame.topLeft() == expected, qPrintable(QStringLiteral("%1: frame at %2, expected at %3,%4")
                                                             .arg(name, rectText(frame))
                                                             .arg(expected.x())
                                                             .arg(expected.y())));
        // A frame larger than the area can't lie inside it, so there only the corner checked above
        // counts.
        if (frame.width() <= available.width() && frame.height() <= available.height())
            QVERIFY2(available.contains(frame), qPrintable(name));
    }
}

int main(int argc, char **argv)
{
    // Decided before the application object below is built, since printPlaces builds its own and a
    // process may have only one at a time.
    if (argc == 2 && qstrcmp(argv[1], kPlacesArgument) == 0)
        return printPlaces(argc, argv);
    QApplication app(argc, argv);
    TestWindowPlacement test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_placement.moc"
