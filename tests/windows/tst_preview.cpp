#include "image_difference.h"
#include "modal_answer.h"

#include "core/changes.h"
#include "core/pointer_tools.h"
#include "surface/palette.h"
#include "windows/drawing_area.h"
#include "windows/main_window.h"
#include "windows/numeric_entry_dialog.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace velmora;

namespace {

// The pixels of the preview layer that show something, as black on white.
QImage shownPixels(const QImage &layer)
{
    QImage shown(layer.size(), QImage::Format_RGB32);
    for (int y = 0; y < layer.height(); ++y)
        for (int x = 0; x < layer.width(); ++x)
            shown.setPixel(x, y, qAlpha(layer.pixel(x, y)) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return shown;
}

// The pixels where two drawings differ, as black on white.
QImage changedPixels(const QImage &before, const QImage &after)
{
    QImage changed(before.size(), QImage::Format_RGB32);
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            changed.setPixel(x, y, before.pixel(x, y) != after.pixel(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return changed;
}

const QRgb kLightGrey = qRgb(192, 192, 192);
const QRgb kWhite = paletteColour(kBrightWhite);

// The picture the view should show: the drawing, the grid where the drawing is white, and the
// preview layer over both. grid is the grid as it shows over a white drawing (white off its lines).
QImage composed(const QImage &drawing, const QImage &grid, const QImage &layer)
{
    QImage shown = drawing.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            if (qAlpha(layer.pixel(x, y)))
                shown.setPixel(x, y, layer.pixel(x, y));
            else if (shown.pixel(x, y) == kWhite)
                shown.setPixel(x, y, grid.pixel(x, y));
        }
    return shown;
}

} // namespace

class TestPreview : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dragShowsTheComingStroke_data();
    void dragShowsTheComingStroke();
    void strokeStaysOverAChangingDrawing_data();
    void strokeStaysOverAChangingDrawing();
    void previewGoesWhenThePointerLeaves_data();
    void previewGoesWhenThePointerLeaves();
    void typedValuesShowWhileTyped_data();
    void typedValuesShowWhileTyped();
    void gridIsNeverInTheDrawing();
    void gridShowsOnlyWhereTheDrawingIsWhite_data();
    void gridShowsOnlyWhereTheDrawingIsWhite();
    void screenFollowsTheDrawingUnderGridAndPreview();

private:
    QWidget *area() const { return m_window->drawingArea(); }
    QToolButton *toolButton(const char *word) const { return m_window->findChild<QToolButton *>(QLatin1String(word)); }
    QAction *action(const char *name) const { return m_window->findChild<QAction *>(QLatin1String(name)); }
    void stepPen(int strokes, int presets);
    void drag(QPoint from, QPoint to);
    // The drawing area as it shows on the screen.
    QImage screen() const;
    // The image with the window's controls, which lie over the drawing, blanked out green.
    QImage uncovered(QImage image) const;

    DrawSettings m_settings;
    std::unique_ptr<MainWindow> m_window;
};

void TestPreview::init()
{
    m_settings = DrawSettings{};
    m_window = std::make_unique<MainWindow>(m_settings);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestPreview::cleanup()
{
    m_window->history().setSaved(); // close without the question
    m_window.reset();
}

void TestPreview::stepPen(int strokes, int presets)
{
    QWidget *spin = m_window->findChild<QWidget *>(QStringLiteral("SpinButton1"));
    for (int i = 0; i < strokes; ++i)
        QTest::mouseClick(spin->findChild<QToolButton *>(QStringLiteral("SpinUp")), Qt::LeftButton);
    for (int i = 0; i < presets; ++i)
        QTest::mouseClick(spin->findChild<QToolButton *>(QStringLiteral("SpinDown")), Qt::LeftButton);
}

void TestPreview::drag(QPoint from, QPoint to)
{
    QTest::mousePress(area(), Qt::LeftButton, {}, from);
    QTest::mouseMove(area(), to);
    QTest::mouseRelease(area(), Qt::LeftButton, {}, to);
}

QImage TestPreview::screen() const
{
    QImage shown(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32);
    area()->render(&shown);
    return shown;
}

QImage TestPreview::uncovered(QImage image) const
{
    for (const QWidget *control : area()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!control->isVisible())
            continue;
        const QRect rect = control->geometry() & image.rect();
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                image.setPixel(x, y, qRgb(0, 255, 0));
    }
    return image;
}

void TestPreview::dragShowsTheComingStroke_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("strokes");
    QTest::addColumn<int>("presets"); // pen style steps
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");

    QTest::newRow("LINE, 21 strokes") << "LINE" << 4 << 0 << QPoint(20, 300) << QPoint(450, 80);
    QTest::newRow("LINE, dashed blue") << "LINE" << 1 << 1 << QPoint(20, 300) << QPoint(450, 300);
    QTest::newRow("HV-LINE, dash-dot cyan") << "HV-LINE" << 2 << 3 << QPoint(100, 100) << QPoint(120, 340);
    QTest::newRow("CIRCLE past the edges") << "CIRCLE" << 3 << 4 << QPoint(60, 300) << QPoint(160, 340);
    QTest::newRow("ERASE over a stroke") << "ERASE" << 4 << 0 << QPoint(0, 200) << QPoint(491, 210);
    QTest::newRow("COPY") << "COPY" << 0 << 0 << QPoint(100, 150) << QPoint(60, 230);
}

void TestPreview::dragShowsTheComingStroke()
{
    QFETCH(QString, tool);
    QFETCH(int, strokes);
    QFETCH(int, presets);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);

    stepPen(strokes, presets);
    QTest::mousePress(area(), Qt::LeftButton, {}, {0, 205});
    QTest::mouseRelease(area(), Qt::LeftButton, {}, {491, 205}); // something to erase and copy
    toolButton(qPrintable(tool))->click();
    const QImage before = m_window->surface().image().copy();

    QTest::mousePress(area(), Qt::LeftButton, {}, from);
    QTest::mouseMove(area(), (from + to) / 2);
    QTest::mouseMove(area(), to);
    // While the button is held the drawing is as it was, and the preview shows what the release
    // will draw, where it will draw it.
    QCOMPARE(firstDifference(m_window->surface().image(), before), QString());
    const QImage preview = m_window->screen().preview().image().copy();
    QVERIFY(!m_window->screen().preview().drawn().isEmpty());

    if (tool == QLatin1String("COPY")) {
        // An outline just around the block the release would take: from the press point, the
        // drag's size, whichever way it went.
        const QRect block(from, QSize(std::abs(to.x() - from.x()) + 1, std::abs(to.y() - from.y()) + 1));
        const QImage shown = shownPixels(preview);
        QCOMPARE(shown.pixel(block.left() - 1, block.top() + 5), qRgb(0, 0, 0));
        QCOMPARE(shown.pixel(block.right() + 1, block.top() + 5), qRgb(0, 0, 0));
        QCOMPARE(shown.pixel(block.center()), qRgb(255, 255, 255));
        QCOMPARE(m_window->screen().preview().drawn(), block.adjusted(-1, -1, 1, 1));
        answerModal<QDialog>([](QDialog *dialog) { dialog->close(); });
        QTest::mouseRelease(area(), Qt::LeftButton, {}, to);
        QVERIFY(dialogsAnswered());
    } else {
        QTest::mouseRelease(area(), Qt::LeftButton, {}, to);
        // The same pixels the release set, in the colour it set them to (white shown grey).
        const QImage after = m_window->surface().image();
        const QImage changed = changedPixels(before, after);
        QImage overShown = shownPixels(preview);
        // Where the drawing already had the stroke's colour (white under the eraser, the earlier
        // line under a new one), the stroke covers without changing.
        for (int y = 0; y < changed.height(); ++y)
            for (int x = 0; x < changed.width(); ++x)
                if (before.pixel(x, y) == after.pixel(x, y))
                    overShown.setPixel(x, y, qRgb(255, 255, 255));
        QCOMPARE(firstDifference(overShown, changed), QString());
        for (int y = 0; y < preview.height(); ++y)
            for (int x = 0; x < preview.width(); ++x)
                if (qAlpha(preview.pixel(x, y))) {
                    const QRgb expected = tool == QLatin1String("ERASE") ? kLightGrey : after.pixel(x, y);
                    QCOMPARE(preview.pixel(x, y), expected);
                }
    }
    // After the release nothing of the preview is left.
    QVERIFY(m_window->screen().preview().drawn().isEmpty());
    QCOMPARE(firstDifference(shownPixels(m_window->screen().preview().image()), Surface().image()), QString());
}

void TestPreview::strokeStaysOverAChangingDrawing_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("drawing"); // what the drawing is after the key

    QTest::newRow("Ctrl+Z") << QKeySequence(Qt::CTRL | Qt::Key_Z) << "first stroke undone";
    QTest::newRow("Ctrl+Y") << QKeySequence(Qt::CTRL | Qt::Key_Y) << "second stroke redone";
    QTest::newRow("Ctrl+V") << QKeySequence(Qt::CTRL | Qt::Key_V) << "picture pasted";
}

// The drawing changes under a held stroke: the coming stroke shows over the changed drawing,
// pixel for pixel as before, and the release lands it there.
void TestPreview::strokeStaysOverAChangingDrawing()
{
    QFETCH(QKeySequence, key);
    QFETCH(QString, drawing);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    const auto image = [this] { return m_window->surface().image().convertToFormat(QImage::Format_RGB32); };

    stepPen(1, 1); // 6 strokes, dashed blue
    const QImage fresh = image();
    drag({20, 100}, {470, 330});
    drag({20, 330}, {470, 100});
    const QImage both = image();
    action("Undo")->trigger(); // a second stroke to redo
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(paletteColour(kGreen));
    QPainter(&picture).fillRect(40, 60, 200, 80, QColor(paletteColour(kRed)));
    QGuiApplication::clipboard()->setImage(picture);
    QImage pasted = Surface().image().convertToFormat(QImage::Format_RGB32);
    QPainter(&pasted).drawImage(0, 0, picture);
    const QMap<QString, QImage> changed{
        {"first stroke undone", fresh}, {"second stroke redone", both}, {"picture pasted", pasted}};

    QTest::mousePress(area(), Qt::LeftButton, {}, {40, 350});
    QTest::mouseMove(area(), {250, 200});
    QTest::mouseMove(area(), {450, 80});
    const QImage layer = m_window->screen().preview().image().copy();
    QVERIFY(!m_window->screen().preview().drawn().isEmpty());
    QVERIFY(firstDifference(image(), changed[drawing]) != QString());
    QTest::keySequence(m_window.get(), key);
    QCOMPARE(firstDifference(image(), changed[drawing]), QString());
    QCOMPARE(firstDifference(m_window->screen().preview().image(), layer), QString());
    const QImage noGrid = Surface().image();
    QCOMPARE(firstDifference(uncovered(screen()), uncovered(composed(image(), noGrid, layer))), QString());

    QTest::mouseRelease(area(), Qt::LeftButton, {}, {450, 80});
    // The stroke lands on the changed drawing where it was shown, in the colours it was shown in.
    QCOMPARE(firstDifference(image(), composed(changed[drawing], noGrid, layer)), QString());
    QCOMPARE(firstDifference(uncovered(screen()), uncovered(image())), QString());
    // One step, which takes the drawing back to the changed one exactly.
    QCOMPARE(m_window->history().undoText(), QStringLiteral("LINE"));
    action("Undo")->trigger();
    QCOMPARE(firstDifference(image(), changed[drawing]), QString());
}

void TestPreview::previewGoesWhenThePointerLeaves_data()
{
    QTest::addColumn<bool>("held"); // the button, as the pointer leaves the window
    QTest::newRow("no button held") << false;
    QTest::newRow("the button held") << true;
}

// While a button is held the drawing is the user's, wherever the pointer goes: the coming stroke
// stays until the release. With no button held, a preview still shown (its release went elsewhere)
// goes as soon as the pointer leaves the window.
void TestPreview::previewGoesWhenThePointerLeaves()
{
    QFETCH(bool, held);
    // The pointer comes onto the drawing through the platform, so that Qt itself tells the drawing
    // when the pointer leaves it.
    QTest::mouseMove(area(), {300, 200});
    QTRY_VERIFY(area()->underMouse());
    QTest::mousePress(area(), Qt::LeftButton, {}, {100, 100});
    QTest::mouseMove(area(), {200, 150});
    QVERIFY(!m_window->screen().preview().drawn().isEmpty());
    if (!held) {
        // The button comes up where the drawing does not see it: the preview is still shown.
        QTest::mouseRelease(m_window->menuBar(), Qt::LeftButton, {}, {5, 5});
        QCOMPARE(QGuiApplication::mouseButtons(), Qt::NoButton);
        QVERIFY(!m_window->screen().preview().drawn().isEmpty());
    }
    const QImage before = m_window->surface().image().copy();
    QCursor::setPos(m_window->mapToGlobal(QPoint(-40, -40))); // out of the window
    QTRY_VERIFY(!area()->underMouse());
    QCOMPARE(m_window->screen().preview().drawn().isEmpty(), !held);
    QCOMPARE(firstDifference(uncovered(screen()),
                             uncovered(composed(before, Surface().image(), m_window->screen().preview().image()))),
             QString());
    if (held) {
        QTest::mouseRelease(area(), Qt::LeftButton, {}, {200, 150});
        QVERIFY(m_window->screen().preview().drawn().isEmpty());
        QVERIFY(firstDifference(m_window->surface().image(), before) != QString()); // the stroke landed
    }
    // Moves without a button show no preview.
    QTest::mouseMove(area(), {250, 150});
    QVERIFY(m_window->screen().preview().drawn().isEmpty());
}

void TestPreview::typedValuesShowWhileTyped_data()
{
    QTest::addColumn<QString>("close"); // how the dialog goes
    QTest::newRow("INPUT LINE") << "Command3";
    QTest::newRow("CIRCLE") << "Command4";
    QTest::newRow("Cancel") << "Command2";
    QTest::newRow("close box") << "";
}

void TestPreview::typedValuesShowWhileTyped()
{
    QFETCH(QString, close);
    QStringList checked;
    const QImage before = m_window->surface().image().copy();
    answerModal<NumericEntryDialog>([&](NumericEntryDialog *dialog) {
        auto box = [dialog](const char *name) { return dialog->findChild<QLineEdit *>(QLatin1String(name)); };
        const auto drawnAs = [this](const auto &draw) {
            Surface expected;
            DrawSettings settings = m_settings;
            draw(expected, settings);
            return changedPixels(Surface().image(), expected.image());
        };
        box("Text1")->setText(QStringLiteral("50"));
        box("Text2")->setText(QStringLiteral("60"));
        box("Text3")->setText(QStringLiteral("400"));
        box("Text4")->setText(QStringLiteral("300"));
        box("Text5")->setText(QStringLiteral("40"));
        // Both the line and the rings, each as its button would draw it.
        const QImage both = drawnAs([](Surface &s, DrawSettings &settings) {
            drawTypedLine(s, settings, {50, 60, 400, 300});
            drawTypedRings(s, settings, {50, 60, 40});
        });
        if (firstDifference(shownPixels(m_window->screen().preview().image()), both).isEmpty())
            checked << QStringLiteral("line and rings");
        // An end box that is no number yet: only the rings.
        box("Text4")->setText(QStringLiteral("3x"));
        const QImage rings = drawnAs([](Surface &s, DrawSettings &settings) {
            drawTypedRings(s, settings, {50, 60, 40});
        });
        if (firstDifference(shownPixels(m_window->screen().preview().image()), rings).isEmpty())
            checked << QStringLiteral("rings only");
        box("Text4")->setText(QStringLiteral("300"));
        box("Text1")->setText(QString()); // the centre too: nothing
        if (m_window->screen().preview().drawn().isEmpty())
            checked << QStringLiteral("nothing");
        box("Text1")->setText(QStringLiteral("50"));
        if (close.isEmpty())
            dialog->close();
        else
            QTest::mouseClick(dialog->findChild<QPushButton *>(close), Qt::LeftButton);
    });
    toolButton("INPUT")->click();
    QVERIFY(dialogsAnswered());
    QCOMPARE(checked, QStringList({"line and rings", "rings only", "nothing"}));
    // The preview goes with the dialog, and never was part of the drawing.
    QVERIFY(m_window->screen().preview().drawn().isEmpty());
    if (close == QLatin1String("Command2") || close.isEmpty())
        QCOMPARE(firstDifference(m_window->surface().image(), before), QString());
}

// The grid is only shown: the drawing, a save and the clipboard hold exactly what they held before
// it was switched on, also where strokes run along its lines.
void TestPreview::gridIsNeverInTheDrawing()
{
    QAction *grid = m_window->findChild<QAction *>(QStringLiteral("Grid"));
    QVERIFY(grid && grid->isCheckable() && !grid->isChecked());
    QCOMPARE(grid->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
    const auto drawing = [this] { return m_window->surface().image().convertToFormat(QImage::Format_RGB32); };
    QTemporaryDir dir;
    const auto save = [&](const char *name) {
        const QString path = dir.filePath(QLatin1String(name));
        const Change saved = m_window->perform(SaveFile{path});
        QFile file(path);
        return saved.error.isEmpty() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    drag({30, 200}, {460, 200});                              // along a strong row
    drag({120, 70}, {120, 360});                              // along a light column
    drag({30, 70}, {330, 370});                               // across the lines' crossings
    const QByteArray savedWithout = save("without-grid.png"); // blanks the swatch, as any save does
    QVERIFY(!savedWithout.isEmpty());
    const QImage before = drawing().copy(); // its own pixels, whatever later writes to the drawing's
    QCOMPARE(before.pixel(200, 200), paletteColour(kBlack));
    QCOMPARE(before.pixel(120, 250), paletteColour(kBlack));

    const QImage without = screen();
    grid->trigger();
    const QImage with = screen();
    // A light line every 10 pixels, a stronger one every 50, over the white.
    QVERIFY(with.pixel(10, 305) != without.pixel(10, 305));
    QVERIFY(with.pixel(50, 305) != with.pixel(10, 305));
    QVERIFY(with.pixel(15, 300) != without.pixel(15, 300));
    QCOMPARE(with.pixel(15, 305), without.pixel(15, 305));
    QCOMPARE(firstDifference(drawing(), before), QString());
    // Neither a save nor the clipboard holds it.
    const QByteArray savedWith = save("with-grid.png");
    QVERIFY(savedWith == savedWithout);
    const QImage saved = QImage::fromData(savedWith, "PNG").convertToFormat(QImage::Format_RGB32);
    QCOMPARE(firstDifference(saved, before), QString());
    QCOMPARE(saved.pixel(10, 300), paletteColour(kBrightWhite));
    QCOMPARE(saved.pixel(50, 300), paletteColour(kBrightWhite));
    m_window->findChild<QAction *>(QStringLiteral("Copy"))->trigger();
    const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(firstDifference(copied, before), QString());
    QCOMPARE(copied.pixel(10, 300), paletteColour(kBrightWhite));
}

void TestPreview::gridShowsOnlyWhereTheDrawingIsWhite_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("presets"); // pen style steps
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");

    // Light lines every 10 pixels, strong ones every 50.
    QTest::newRow("black along a light row") << "LINE" << 0 << QPoint(30, 110) << QPoint(460, 110);
    QTest::newRow("black along a strong row") << "LINE" << 0 << QPoint(30, 200) << QPoint(460, 200);
    QTest::newRow("black along a light column") << "LINE" << 0 << QPoint(20, 70) << QPoint(20, 360);
    QTest::newRow("black along a strong column") << "LINE" << 0 << QPoint(250, 70) << QPoint(250, 360);
    QTest::newRow("blue dashed along a strong row") << "LINE" << 1 << QPoint(30, 300) << QPoint(460, 300);
    QTest::newRow("green dotted along a light column") << "LINE" << 2 << QPoint(410, 70) << QPoint(410, 360);
    QTest::newRow("cyan dash-dot along a light row") << "HV-LINE" << 3 << QPoint(30, 70) << QPoint(460, 75);
    QTest::newRow("red dash-dot-dot along a strong column") << "HV-LINE" << 4 << QPoint(150, 70) << QPoint(155, 360);
    QTest::newRow("ERASE over the line on a strong row") << "ERASE" << 0 << QPoint(0, 150) << QPoint(491, 150);
}

// The grid lies under the drawing: every drawn pixel shows as it is, the grid only where the
// drawing is white (white drawing too, where the eraser went), and the preview over both.
void TestPreview::gridShowsOnlyWhereTheDrawingIsWhite()
{
    QFETCH(QString, tool);
    QFETCH(int, presets);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    const auto image = [this] { return m_window->surface().image().convertToFormat(QImage::Format_RGB32); };

    action("Grid")->trigger();
    const QImage grid = screen(); // over the fresh drawing, white away from its lines
    drag({20, 150}, {470, 150});  // a black line along a strong row, under every case
    stepPen(0, presets);
    toolButton(qPrintable(tool))->click();
    const QImage before = image();
    drag(from, to);
    // The case changed pixels that lie on the grid's lines.
    const QImage after = image(), shownGrid = uncovered(grid);
    int onGrid = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            onGrid += after.pixel(x, y) != before.pixel(x, y) && shownGrid.pixel(x, y) != kWhite &&
                      shownGrid.pixel(x, y) != qRgb(0, 255, 0);
    QVERIFY2(onGrid > 100, qPrintable(QString::number(onGrid)));

    QStringList faults;
    const auto check = [&](const char *when) {
        const QImage expected = composed(image(), grid, m_window->screen().preview().image());
        if (const QString fault = firstDifference(uncovered(screen()), uncovered(expected)); !fault.isEmpty())
            faults << QStringLiteral("%1: %2").arg(QLatin1String(when), fault);
    };
    check("drawn");
    // A stroke held across the drawing, the grid and the case's stroke.
    QTest::mousePress(area(), Qt::LeftButton, {}, {20, 80});
    QTest::mouseMove(area(), {470, 360});
    QVERIFY(!m_window->screen().preview().drawn().isEmpty());
    check("a stroke held over them");
    QTest::mouseRelease(area(), Qt::LeftButton, {}, {470, 360});
    check("the held stroke released");
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

// The screen is the drawing with the grid where it is white and the preview over both, through
// every kind of change below them: strokes, undo and redo, a picture opened, and the grid switched
// off.
void TestPreview::screenFollowsTheDrawingUnderGridAndPreview()
{
    const auto drawing = [this] { return m_window->surface().image().convertToFormat(QImage::Format_RGB32); };
    action("Grid")->trigger();
    // The grid's pixels, and their colours, as first shown over the fresh drawing.
    const QImage gridOver = screen(), firstDrawing = drawing();
    QStringList faults;
    const auto check = [&](const char *when) {
        const QImage expected = composed(drawing(), gridOver, m_window->screen().preview().image());
        if (const QString fault = firstDifference(uncovered(screen()), uncovered(expected)); !fault.isEmpty())
            faults << QStringLiteral("%1: %2").arg(QLatin1String(when), fault);
    };
    QVERIFY(gridOver.pixel(15, 300) != firstDrawing.pixel(15, 300));
    check("the grid alone");

    QTest::mouseClick(m_window->findChild<QToolButton *>(QStringLiteral("SpinUp")), Qt::LeftButton);
    QTest::mousePress(area(), Qt::LeftButton, {}, {20, 30});
    QTest::mouseRelease(area(), Qt::LeftButton, {}, {470, 340});
    check("a stroke under the grid");
    toolButton("CIRCLE")->click();
    QTest::mousePress(area(), Qt::LeftButton, {}, {200, 180});
    QTest::mouseMove(area(), {260, 200});
    QVERIFY(!m_window->screen().preview().drawn().isEmpty());
    check("rings held over the stroke and the grid");
    QTest::mouseMove(area(), {230, 180});
    check("the rings following the pointer");
    QTest::mouseRelease(area(), Qt::LeftButton, {}, {230, 180});
    check("the rings released");
    action("Undo")->trigger();
    check("the rings undone");
    action("Redo")->trigger();
    check("the rings redone");
    QImage picture(300, 320, QImage::Format_RGB32);
    picture.fill(paletteColour(kBlue));
    QByteArray png;
    QBuffer buffer(&png);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
    QVERIFY(m_window->perform(PastePicture{png, QStringLiteral("the clipboard")}).error.isEmpty());
    check("a picture pasted");
    action("Grid")->trigger();
    if (const QString fault = firstDifference(uncovered(screen()), uncovered(drawing())); !fault.isEmpty())
        faults << QStringLiteral("the grid switched off: ") + fault;
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
