#include "core/draw_settings.h"
#include "core/pointer_tools.h"
#include "layout_check.h"
#include "modal_answer.h"
#include "surface/palette.h"
#include "windows/drawing_area.h"
#include "windows/main_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace velmora;

Q_DECLARE_METATYPE(velmora::Tool)

namespace {

const QRgb kWhiteRgb = qRgb(255, 255, 255);
const QRgb kBlackRgb = qRgb(0, 0, 0);

// Closes the next modal dialog as soon as it shows, from the event loop it runs.
void closeNextDialog()
{
    QTimer::singleShot(0, [] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->close();
    });
}

QList<int> swatchRows(const QImage &image)
{
    QList<int> rows;
    for (int y = 44; y <= 60; ++y)
        if (image.pixel(200, y) != kWhiteRgb)
            rows.append(y);
    return rows;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startState();
    void dialogsLeaveTheirActionAtOnce_data();
    void dialogsLeaveTheirActionAtOnce();
    void layout_data();
    void layout();
    void dragDrawsAndMovesReportThePoint();
    void pointBoxNumbersLookAsShapedText();
    void everyButtonDraws_data();
    void everyButtonDraws();
    void controlsKeepTheirMouse();
    void toolButtons_data();
    void toolButtons();
    void toolsMenuItems_data();
    void toolsMenuItems();
    void toolsMenuKeepsTheCommand();
    void placedByItsFrame();
    void spinButtonShowsItsFocus();
    void spinArrows();
    void fileMenuWritesFile();
    void highDpiIsSharp();
    void changeReportedOnce_data();
    void changeReportedOnce();
    void swatchLiesInsideItsFrame();
    void keyboardOrder();
    void spinKeysStepThePen();
    void typingIntoTheDisplayBoxes_data();
    void typingIntoTheDisplayBoxes();
    void focusComesBackAfterADialog_data();
    void focusComesBackAfterADialog();
    void closedWhileCopyAsks();

private:
    QLineEdit *box(const char *name) { return m_window->findChild<QLineEdit *>(QLatin1String(name)); }
    QToolButton *toolButton(const QString &word) { return m_window->findChild<QToolButton *>(word); }
    QToolButton *toolButton(Tool tool) { return toolButton(toolWord(tool)); }
    QMenu *toolsMenu() { return m_window->findChild<QMenu *>(QStringLiteral("Tools")); }
    // The objectName of the Tools menu's checked item; empty when none is checked.
    QString checkedToolItem()
    {
        QString checked;
        for (const QAction *action : toolsMenu()->actions())
            if (action->isChecked())
                checked += action->objectName();
        return checked;
    }
    void writeCommandAsADialogWould() { m_window->writeCommand(QStringLiteral("OVER VALUE!!")); }
    void drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton)
    {
        QWidget *area = m_window->drawingArea();
        QTest::mousePress(area, button, {}, from);
        QTest::mouseMove(area, to);
        QTest::mouseRelease(area, button, {}, to);
    }

    DrawSettings m_settings;
    std::unique_ptr<MainWindow> m_window;
};

void TestMainWindow::init()
{
    m_settings = DrawSettings{};
    m_window = std::make_unique<MainWindow>(m_settings);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestMainWindow::cleanup()
{
    m_window.reset();
}

// The point box draws its numbers without text shaping; every place it can show looks as the
// shaped text would, in its font and size.
void TestMainWindow::pointBoxNumbersLookAsShapedText()
{
    QLineEdit *pointBox = box("Text1");
    QVERIFY(pointBox->font().styleStrategy() & QFont::PreferNoShaping);
    QFont shapedFont = pointBox->font();
    shapedFont.setStyleStrategy(QFont::PreferDefault);
    QLineEdit unshaped, shaped;
    unshaped.setFont(pointBox->font());
    shaped.setFont(shapedFont);
    for (QLineEdit *edit : {&unshaped, &shaped})
        edit->resize(pointBox->size());
    QStringList places;
    for (int x = -20; x < 520; x += 3)
        places << Move(Qt::NoButton, {}, float(x), float(370 - x % 391)) << Move(Qt::NoButton, {}, x + 0.5f, -x / 4.0f);
    for (const QString &place : std::as_const(places)) {
        unshaped.setText(place);
        shaped.setText(place);
        QVERIFY2(unshaped.grab().toImage() == shaped.grab().toImage(), qPrintable(place));
    }
}

void TestMainWindow::dialogsLeaveTheirActionAtOnce_data()
{
    QTest::addColumn<QString>("action"); // what shows the dialog
    QTest::newRow("INPUT") << "INPUT";
    QTest::newRow("a COPY release") << "COPY";
    QTest::newRow("File ▸ Open") << "Open";
    QTest::newRow("File ▸ save As") << "Saveas";
}

// No dialog waits inside the action that shows it: the action returns with the dialog open, and
// the window can go meanwhile, its dialog with it, with nothing of the action left to run after.
void TestMainWindow::dialogsLeaveTheirActionAtOnce()
{
    QFETCH(QString, action);

    bool returned = false;
    bool waited = false;
    QTimer guard; // answers a dialog that an action waits for, so that the test ends
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [&] {
        waited = !returned;
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    guard.start(2000);
    if (action == QLatin1String("COPY")) {
        QTest::mouseClick(toolButton(action), Qt::LeftButton);
        drag({100, 100}, {140, 120});
    } else if (action == QLatin1String("INPUT")) {
        QTest::mouseClick(toolButton(action), Qt::LeftButton);
    } else {
        m_window->findChild<QAction *>(action)->trigger();
    }
    returned = true;
    QVERIFY2(!waited, "the action waited inside for its dialog's answer");
    const QPointer<QDialog> dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    QVERIFY(dialog && dialog->isVisible());

    m_window.reset();
    QVERIFY(!dialog);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestMainWindow::startState()
{
    QCOMPARE(m_window->objectName(), QStringLiteral("Form2"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("VELMORA"));
    QCOMPARE(box("Text2")->text(), QStringLiteral("LINE"));
    QCOMPARE(box("Text1")->text(), QString());
    QCOMPARE(m_window->tools().ToolMode, Tool::Line);
    QCOMPARE(int(m_settings.PenStrokes), 1);
    QCOMPARE(int(m_settings.PenStyle), 0);
    QCOMPARE(int(m_settings.PenColorNo), 0);
    // The first swatch line, and nothing else drawn.
    const QImage &image = m_window->surface().image();
    for (int x = 170; x <= 235; ++x)
        QCOMPARE(image.pixel(x, 50), kBlackRgb);
    QCOMPARE(image.pixel(169, 50), kWhiteRgb);
    QCOMPARE(image.pixel(236, 50), kWhiteRgb);
    QCOMPARE(swatchRows(image), QList<int>{50});
    // Fixed size without minimise and maximise buttons; a cross over the drawing.
    QCOMPARE(m_window->minimumSize(), m_window->maximumSize());
    QVERIFY(!(m_window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(m_window->drawingArea()->cursor().shape(), Qt::CrossCursor);
}

void TestMainWindow::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::newRow("tool bar") << "Toolbar1" << QRect(0, 0, 492, 39) << "";
    QTest::newRow("POINT label") << "Label1" << QRect(10, 40, 51, 21) << "POINT";
    QTest::newRow("point box") << "Text1" << QRect(60, 40, 61, 22) << "";
    QTest::newRow("LINE label") << "Label2" << QRect(130, 40, 41, 21) << "LINE";
    QTest::newRow("swatch frame") << "Shape1" << QRect(170, 40, 66, 21) << "";
    QTest::newRow("spin button") << "SpinButton1" << QRect(240, 40, 21, 21) << "";
    QTest::newRow("COMMAND label") << "Label3" << QRect(270, 40, 81, 21) << "COMMAND";
    QTest::newRow("command box") << "Text2" << QRect(350, 40, 121, 23) << "LINE";
    QTest::newRow("LINE button") << "LINE" << QRect(0, 0, 53, 35) << "LINE";
    QTest::newRow("INPUT button") << "INPUT" << QRect(265, 0, 53, 35) << "INPUT";
}

void TestMainWindow::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QWidget *widget = m_window->findChild<QWidget *>(name);
    QVERIFY(widget);
    const QString mismatch = placeMismatch(widget, geometry);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    if (auto *label = qobject_cast<QLabel *>(widget))
        QCOMPARE(label->text(), text);
    if (auto *button = qobject_cast<QToolButton *>(widget))
        QCOMPARE(button->text(), text);
    // The drawing area is the whole client area under the menu bar.
    QCOMPARE(m_window->drawingArea()->size(), QSize(492, 371));
    QCOMPARE(m_window->drawingArea()->geometry().top(), m_window->menuBar()->geometry().bottom() + 1);
    QCOMPARE(m_window->findChild<QWidget *>(QStringLiteral("Picture1"))->isVisible(), false);
}

void TestMainWindow::dragDrawsAndMovesReportThePoint()
{
    QWidget *area = m_window->drawingArea();
    QTest::mouseMove(area, QPoint(135, 87)); // no button held
    QCOMPARE(box("Text1")->text(), QStringLiteral("135,87"));
    drag({100, 120}, {300, 120});
    QCOMPARE(box("Text1")->text(), QStringLiteral("300,120"));
    const QImage &image = m_window->surface().image();
    for (int x = 100; x <= 300; ++x)
        QCOMPARE(image.pixel(x, 120), kBlackRgb);
    QCOMPARE(image.pixel(200, 119), kWhiteRgb);
    QCOMPARE(image.pixel(200, 121), kWhiteRgb);
    // A stroke under the tool bar stays in the image.
    drag({10, 10}, {100, 10});
    QCOMPARE(image.pixel(50, 10), kBlackRgb);
}

void TestMainWindow::everyButtonDraws_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

void TestMainWindow::everyButtonDraws()
{
    QFETCH(int, button);
    drag({100, 200}, {200, 200}, Qt::MouseButton(button));
    QCOMPARE(m_window->surface().image().pixel(150, 200), kBlackRgb);
}

void TestMainWindow::controlsKeepTheirMouse()
{
    const QImage before = m_window->surface().image();
    box("Text1")->setText(QStringLiteral("untouched"));
    for (const char *name : {"Label1", "Label3", "Toolbar1", "Text2"}) {
        QWidget *control = m_window->findChild<QWidget *>(QLatin1String(name));
        QTest::mousePress(control, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseMove(control, QPoint(8, 8));
        QTest::mouseRelease(control, Qt::LeftButton, {}, QPoint(8, 8));
    }
    QCOMPARE(m_window->surface().image(), before);
    QCOMPARE(box("Text1")->text(), QStringLiteral("untouched"));
    // The swatch frame lets the mouse through to the drawing: the area receives it at the frame's spot.
    QWidget *frame = m_window->findChild<QWidget *>(QStringLiteral("Shape1"));
    QVERIFY(frame->testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(m_window->drawingArea()->childAt(QPoint(200, 45)), nullptr);
}

void TestMainWindow::toolButtons_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<int>("key");
    // The words and tooltips exactly as the tool bar has them, left to right; the keys show in the
    // Tools menu. Everywhere else the tests take them from the tools' table.
    QTest::newRow("LINE") << "LINE" << Tool::Line << "LINE" << int(Qt::Key_1);
    QTest::newRow("HV-LINE") << "HV-LINE" << Tool::HvLine << "HOLIZONTAL,VERTICAL-LINE" << int(Qt::Key_2);
    QTest::newRow("CIRCLE") << "CIRCLE" << Tool::Circle << "CIRCLE" << int(Qt::Key_3);
    QTest::newRow("ERASE") << "ERASE" << Tool::Erase << "ERASE" << int(Qt::Key_4);
    QTest::newRow("COPY") << "COPY" << Tool::Copy << "COPY" << int(Qt::Key_5);
    QTest::newRow("INPUT") << "INPUT" << Tool::Input << "INPUT" << int(Qt::Key_6);
}

void TestMainWindow::toolButtons()
{
    QFETCH(QString, word);
    QFETCH(Tool, tool);
    QFETCH(QString, toolTip);
    QToolButton *button = toolButton(word);
    QVERIFY(button);
    QCOMPARE(button->text(), word);
    QCOMPARE(button->toolTip(), toolTip);
    QCOMPARE(button->size(), QSize(53, 35));
    QCOMPARE(button->x(), 53 * int(tool));
    toolButton(Tool::Circle)->click();
    bool dialogShown = false;
    // The probe runs only inside a dialog's event loop; for the rows that open none, the scope
    // ends it before it can fire into a later row.
    QObject rowScope;
    QTimer::singleShot(0, &rowScope, [&] {
        dialogShown = QApplication::activeModalWidget() != nullptr;
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->close();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(dialogsAnswered());
    QCOMPARE(m_window->tools().ToolMode, tool);
    QCOMPARE(box("Text2")->text(), word);
    QCOMPARE(checkedToolItem(), word); // the Tools menu follows the tool bar
    // Only INPUT opens a dialog, and it does so every time.
    QCOMPARE(dialogShown, tool == Tool::Input);
    if (tool == Tool::Input) {
        closeNextDialog();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(m_window->tools().ToolMode, tool);
    }

    // Its key chooses the tool as the button does, INPUT's opening DETA INPUT.
    QFETCH(int, key);
    toolButton(Tool::Circle)->click();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QObject keyScope;
    bool keyDialogShown = false;
    QTimer::singleShot(0, &keyScope, [&] {
        keyDialogShown = QApplication::activeModalWidget() != nullptr;
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->close();
    });
    QTest::keyClick(m_window.get(), Qt::Key(key));
    QVERIFY(dialogsAnswered());
    QCOMPARE(m_window->tools().ToolMode, tool);
    QCOMPARE(box("Text2")->text(), word);
    QCOMPARE(keyDialogShown, tool == Tool::Input);
    QCOMPARE(checkedToolItem(), word);
}

void TestMainWindow::toolsMenuItems_data()
{
    QTest::addColumn<Tool>("tool");
    for (const ToolRow &row : kTools)
        QTest::newRow(row.word) << row.tool;
}

void TestMainWindow::toolsMenuItems()
{
    QFETCH(Tool, tool);
    const QString word = toolWord(tool);
    QMenu *tools = toolsMenu();
    QVERIFY(tools);
    QCOMPARE(tools->title(), QStringLiteral("&Tools"));
    // Right after View.
    const QList<QAction *> menus = m_window->menuBar()->actions();
    const QMenu *view = m_window->findChild<QMenu *>(QStringLiteral("View"));
    QCOMPARE(menus.indexOf(tools->menuAction()), menus.indexOf(view->menuAction()) + 1);
    // Six exclusive check items in the tool bar's order, captioned and named with the words.
    QStringList items, expected;
    for (const QAction *action : tools->actions()) {
        items << action->objectName() + QLatin1Char('=') + action->text();
        QVERIFY(action->isCheckable());
        QVERIFY(action->actionGroup() && action->actionGroup()->isExclusive());
    }
    for (const ToolRow &row : kTools)
        expected << QLatin1String(row.word) + QLatin1Char('=') + QLatin1String(row.word);
    QCOMPARE(items, expected);
    QCOMPARE(checkedToolItem(), toolWord(Tool::Line)); // at the start
    QAction *item = nullptr;
    for (QAction *action : tools->actions())
        if (action->objectName() == word)
            item = action;
    QVERIFY(item);
    QCOMPARE(item->shortcut(), QKeySequence(toolRow(tool).key));

    // Chosen from the open menu, as a user does; INPUT opens DETA INPUT, every time.
    toolButton(Tool::Circle)->click();
    for (int time = 0; time < (tool == Tool::Input ? 2 : 1); ++time) {
        QObject scope;
        bool dialogShown = false;
        QTimer::singleShot(0, &scope, [&] {
            dialogShown = QApplication::activeModalWidget() != nullptr;
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                dialog->close();
        });
        QMenuBar *bar = m_window->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(tools->menuAction()).center());
        QTRY_VERIFY(tools->isVisible());
        QTest::mouseClick(tools, Qt::LeftButton, {}, tools->actionGeometry(item).center());
        QTRY_VERIFY(!tools->isVisible());
        QVERIFY(dialogsAnswered());
        QCOMPARE(m_window->tools().ToolMode, tool);
        QCOMPARE(box("Text2")->text(), word);
        QCOMPARE(checkedToolItem(), word);
        QCOMPARE(dialogShown, tool == Tool::Input);
    }
}

void TestMainWindow::toolsMenuKeepsTheCommand()
{
    toolButton(Tool::Erase)->click();
    writeCommandAsADialogWould();
    QMenu *tools = toolsMenu();
    QMenuBar *bar = m_window->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(tools->menuAction()).center());
    QTRY_VERIFY(tools->isVisible());
    tools->close();
    QCOMPARE(box("Text2")->text(), QStringLiteral("OVER VALUE!!"));
    QCOMPARE(m_window->tools().ToolMode, Tool::Erase);
    QCOMPARE(checkedToolItem(), toolWord(Tool::Erase));
}

void TestMainWindow::placedByItsFrame()
{
    // As the dialogs: sized before it is shown, so that the window system places its frame (a
    // window resized once it exists would be placed by its client area instead).
    MainWindow window(m_settings);
    const QSize before = window.size();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.size(), before);
    QCOMPARE(window.pos(), QPoint(221, 346)); // 2652, 4152 twips
    QCOMPARE(window.frameGeometry().topLeft(), QPoint(221, 346));
}

void TestMainWindow::spinButtonShowsItsFocus()
{
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QWidget *spin = m_window->findChild<QWidget *>(QStringLiteral("SpinButton1"));
    // Reached with Tab, as a user does, from the command box before it.
    box("Text2")->setFocus(Qt::TabFocusReason);
    const QImage without = spin->grab().toImage();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), spin);
    const QImage with = spin->grab().toImage();
    QCOMPARE(with.size(), without.size());
    QVERIFY2(with != without, "the spin button looks the same with the focus as without");
    // It goes with the focus.
    QTest::keyClick(spin, Qt::Key_Tab);
    QVERIFY(!spin->hasFocus());
    QCOMPARE(spin->grab().toImage(), without);
}

void TestMainWindow::spinArrows()
{
    QWidget *spin = m_window->findChild<QWidget *>(QStringLiteral("SpinButton1"));
    QToolButton *up = spin->findChild<QToolButton *>(QStringLiteral("SpinUp"));
    QToolButton *down = spin->findChild<QToolButton *>(QStringLiteral("SpinDown"));
    QVERIFY(up && down);
    QVERIFY(up->geometry().bottom() < down->geometry().top()); // the upper arrow is the strokes one

    const QImage &image = m_window->surface().image();
    const QList<int> counts = {6, 11, 16, 21, 1};
    for (int count : counts) {
        QTest::mouseClick(up, Qt::LeftButton);
        QCOMPARE(int(m_settings.PenStrokes), count);
        QCOMPARE(int(m_settings.PenStyle), 0);
        QCOMPARE(m_window->surface().pen().DrawWidth, 1);
    }
    QCOMPARE(swatchRows(image), QList<int>{50});

    QTest::mouseClick(up, Qt::LeftButton); // 6 strokes
    const QList<int> colours = {kBlue, kGreen, kCyan, kRed, kBlack};
    for (int i = 0; i < colours.size(); ++i) {
        QTest::mouseClick(down, Qt::LeftButton);
        QCOMPARE(int(m_settings.PenStyle), (i + 1) % 5);
        QCOMPARE(int(m_settings.PenColorNo), colours[i]);
        QCOMPARE(int(m_settings.PenStrokes), 6);
        QCOMPARE(image.pixel(170, 51), paletteColour(colours[i]));
        QCOMPARE(m_window->surface().pen().DrawWidth, 1);
    }
    QCOMPARE(swatchRows(image), QList<int>({50, 51}));
    QCOMPARE(box("Text2")->text(), QStringLiteral("LINE")); // the steps write no box
    // A stroke after the steps is drawn with one-pixel lines of the 6-stroke pen: two rows.
    drag({100, 200}, {300, 200});
    QCOMPARE(image.pixel(200, 199), kWhiteRgb);
    QCOMPARE(image.pixel(200, 200), kBlackRgb);
    QCOMPARE(image.pixel(200, 201), kBlackRgb);
    QCOMPARE(image.pixel(200, 202), kWhiteRgb);
}

void TestMainWindow::fileMenuWritesFile()
{
    toolButton(Tool::Erase)->click();
    QMenu *file = m_window->findChild<QMenu *>(QStringLiteral("File"));
    QVERIFY(file);
    QCOMPARE(file->title(), QStringLiteral("&File"));
    QStringList items;
    for (QAction *action : file->actions())
        if (!action->isSeparator())
            items << action->objectName() + QLatin1Char('=') + action->text();
    QCOMPARE(items, QStringList({QStringLiteral("Open=&Open"), QStringLiteral("OpenRecentItem=Open &Recent"),
                                 QStringLiteral("Save=&Save"), QStringLiteral("Saveas=save &As"),
                                 QStringLiteral("Quit=&Quit")}));
    QMenuBar *bar = m_window->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
    QTRY_VERIFY(file->isVisible());
    file->close();
    QCOMPARE(box("Text2")->text(), QStringLiteral("FILE"));
    QCOMPARE(m_window->tools().ToolMode, Tool::Erase);
}

void TestMainWindow::highDpiIsSharp()
{
    drag({100, 150}, {200, 150});
    QImage shown(492 * 2, 371 * 2, QImage::Format_RGB32);
    shown.setDevicePixelRatio(2);
    shown.fill(Qt::red);
    m_window->drawingArea()->render(&shown, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    // The one-pixel line becomes two device rows of pure black, without smoothed edges.
    QCOMPARE(shown.pixel(300, 299), kWhiteRgb);
    QCOMPARE(shown.pixel(300, 300), kBlackRgb);
    QCOMPARE(shown.pixel(300, 301), kBlackRgb);
    QCOMPARE(shown.pixel(300, 302), kWhiteRgb);
}

// The smallest rectangle holding every pixel where two images differ.
QRect differingPixels(const QImage &a, const QImage &b)
{
    QRect rect;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                rect |= QRect(x, y, 1, 1);
    return rect;
}

void TestMainWindow::changeReportedOnce_data()
{
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");

    // Many one-pixel lines, circles or transfers make one change each, reported once as their union
    // and named with the tool's word.
    QTest::newRow("LINE of 21 strokes") << Tool::Line << QPoint(20, 300) << QPoint(400, 100);
    QTest::newRow("HV-LINE") << Tool::HvLine << QPoint(20, 300) << QPoint(400, 290);
    QTest::newRow("CIRCLE past the edges") << Tool::Circle << QPoint(30, 330) << QPoint(90, 330);
    QTest::newRow("ERASE over a stroke") << Tool::Erase << QPoint(0, 200) << QPoint(491, 200);
    QTest::newRow("COPY") << Tool::Copy << QPoint(100, 195) << QPoint(140, 205);
}

void TestMainWindow::changeReportedOnce()
{
    QFETCH(Tool, tool);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    const QString name = toolWord(tool);

    QWidget *spin = m_window->findChild<QWidget *>(QStringLiteral("SpinButton1"));
    for (int i = 0; i < 4; ++i) // 21 strokes
        QTest::mouseClick(spin->findChild<QToolButton *>(QStringLiteral("SpinUp")), Qt::LeftButton);
    drag({0, 200}, {491, 200}); // something for ERASE and COPY to work on
    toolButton(tool)->click();
    if (tool == Tool::Copy)
        answerModal<QDialog>([](QDialog *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(QStringLiteral("300"));
            dialog->findChild<QLineEdit *>(QStringLiteral("Text2"))->setText(QStringLiteral("250"));
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
        });

    const QImage before = m_window->surface().image();
    QSignalSpy reports(m_window.get(), &MainWindow::drawingChanged);
    drag(from, to);
    QVERIFY(dialogsAnswered());
    const QRect changed = differingPixels(before, m_window->surface().image());
    QVERIFY(!changed.isEmpty());
    QCOMPARE(reports.count(), 1);
    QCOMPARE(reports.at(0).at(0).toString(), name);
    // The union of what the change touched: every changed pixel, and inside the drawing.
    const QRect reported = reports.at(0).at(1).toRect();
    QVERIFY2(reported.contains(changed), qPrintable(QStringLiteral("%1 misses changed pixels").arg(name)));
    QVERIFY(m_window->surface().rect().contains(reported));
    // A stroke touches exactly what it changes; white erased over white, or a white part of a block
    // merged by AND, is touched without changing.
    if (tool != Tool::Erase && tool != Tool::Copy)
        QCOMPARE(reported, changed);

    // A change that touches nothing is not reported: a drag in INPUT mode draws nothing.
    reports.clear();
    QTimer::singleShot(0, [] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->close();
    });
    toolButton(Tool::Input)->click();
    drag(from, to);
    QCOMPARE(reports.count(), 0);
}

void TestMainWindow::swatchLiesInsideItsFrame()
{
    // The widest swatch: 21 lines, from 50.1 to 52.1.
    QWidget *spin = m_window->findChild<QWidget *>(QStringLiteral("SpinButton1"));
    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(spin->findChild<QToolButton *>(QStringLiteral("SpinUp")), Qt::LeftButton);
    QCOMPARE(int(m_settings.PenStrokes), 21);
    const QRect swatch = differingPixels(m_window->surface().image(), Surface().image());
    QCOMPARE(swatch, QRect(QPoint(170, 50), QPoint(235, 52)));
    const QWidget *frame = m_window->findChild<QWidget *>(QStringLiteral("Shape1"));
    QVERIFY(frame->geometry().contains(swatch));
}

void TestMainWindow::keyboardOrder()
{
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    toolButton(QStringLiteral("LINE"))->setFocus(Qt::TabFocusReason);
    auto focus = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };
    auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    };

    // The tool bar is one stop: Tab leaves it after its first button.
    QStringList visited{focus()};
    for (int i = 0; i < 4; ++i) {
        press(Qt::Key_Tab);
        visited << focus();
    }
    QCOMPARE(visited, QStringList({"LINE", "Text1", "Text2", "SpinButton1", "LINE"}));

    // The arrows move between its buttons, and Tab comes back to the one last chosen.
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    QCOMPARE(focus(), QStringLiteral("CIRCLE"));
    press(Qt::Key_Left);
    QCOMPARE(focus(), QStringLiteral("HV-LINE"));
    press(Qt::Key_Tab);
    QCOMPARE(focus(), QStringLiteral("Text1"));
    press(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(focus(), QStringLiteral("HV-LINE"));
    press(Qt::Key_Left);
    press(Qt::Key_Left);
    QCOMPARE(focus(), QStringLiteral("INPUT")); // round from the first to the last
    // Space on the focused button chooses its tool; the mouse still reaches every button.
    press(Qt::Key_Left);
    QCOMPARE(focus(), QStringLiteral("COPY"));
    press(Qt::Key_Space);
    QCOMPARE(m_window->tools().ToolMode, Tool::Copy);
    QTest::mouseClick(toolButton(Tool::Erase), Qt::LeftButton);
    QCOMPARE(m_window->tools().ToolMode, Tool::Erase);
}

void TestMainWindow::spinKeysStepThePen()
{
    QWidget *spin = m_window->findChild<QWidget *>(QStringLiteral("SpinButton1"));
    spin->setFocus(Qt::TabFocusReason);
    QTest::keyClick(spin, Qt::Key_Up);
    QCOMPARE(int(m_settings.PenStrokes), 6);
    QCOMPARE(int(m_settings.PenStyle), 0);
    QCOMPARE(swatchRows(m_window->surface().image()), QList<int>({50, 51}));
    QTest::keyClick(spin, Qt::Key_Down);
    QCOMPARE(int(m_settings.PenStyle), 1);
    QCOMPARE(int(m_settings.PenColorNo), int(kBlue));
    QCOMPARE(int(m_settings.PenStrokes), 6);
    QCOMPARE(m_window->surface().image().pixel(170, 51), paletteColour(kBlue));
}

void TestMainWindow::typingIntoTheDisplayBoxes_data()
{
    QTest::addColumn<QString>("focus"); // the control with the focus; empty for none
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("choosesTheTool");
    // The point and command boxes are written by the program alone: what is typed into them,
    // digits included, goes nowhere. The same key with the focus anywhere else chooses its tool.
    for (const char *box : {"Text1", "Text2"}) {
        QTest::addRow("%s, 3", box) << box << int(Qt::Key_3) << Qt::KeyboardModifiers() << false;
        QTest::addRow("%s, keypad 3", box)
            << box << int(Qt::Key_3) << Qt::KeyboardModifiers(Qt::KeypadModifier) << false;
        QTest::addRow("%s, a", box) << box << int(Qt::Key_A) << Qt::KeyboardModifiers() << false;
    }
    QTest::newRow("tool bar, 3") << "LINE" << int(Qt::Key_3) << Qt::KeyboardModifiers() << true;
    QTest::newRow("spin button, 3") << "SpinButton1" << int(Qt::Key_3) << Qt::KeyboardModifiers() << true;
    QTest::newRow("no control, 3") << "" << int(Qt::Key_3) << Qt::KeyboardModifiers() << true;
    QTest::newRow("no control, keypad 3") << "" << int(Qt::Key_3) << Qt::KeyboardModifiers(Qt::KeypadModifier) << true;
}

void TestMainWindow::typingIntoTheDisplayBoxes()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, choosesTheTool);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // A drag left a place in the point box; the command box names the tool.
    drag({135, 87}, {300, 120});
    const QString point = box("Text1")->text();
    QCOMPARE(point, QStringLiteral("300,120"));
    if (focus.isEmpty()) {
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        QCOMPARE(QApplication::focusWidget(), nullptr);
    } else {
        QWidget *control = m_window->findChild<QWidget *>(focus);
        QVERIFY(control);
        control->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), control);
    }
    QWidget *receiver = QApplication::focusWidget() ? QApplication::focusWidget() : m_window.get();
    QTest::keyClick(receiver, Qt::Key(key), modifiers);
    QCOMPARE(m_window->tools().ToolMode, choosesTheTool ? Tool::Circle : Tool::Line);
    QCOMPARE(box("Text2")->text(), choosesTheTool ? QStringLiteral("CIRCLE") : QStringLiteral("LINE"));
    QCOMPARE(box("Text1")->text(), point);
    QCOMPARE(checkedToolItem(), choosesTheTool ? QStringLiteral("CIRCLE") : QStringLiteral("LINE"));
}

void TestMainWindow::focusComesBackAfterADialog_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("closeBox"); // closed with its close box, or with its own button
    for (const char *dialog : {"Form3", "Form4", "Form5"}) {
        QTest::addRow("%s, close box", dialog) << dialog << true;
        QTest::addRow("%s, button", dialog) << dialog << false;
    }
}

// Once a dialog closes, the keyboard is the drawing window's again: its first key works at once.
void TestMainWindow::focusComesBackAfterADialog()
{
    QFETCH(QString, dialog);
    QFETCH(bool, closeBox);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    if (dialog == QLatin1String("Form3")) {
        m_window->findChild<QAction *>(QStringLiteral("Open"))->trigger();
    } else if (dialog == QLatin1String("Form4")) {
        toolButton(Tool::Input)->click();
    } else {
        toolButton(Tool::Copy)->click();
        drag({10, 60}, {40, 90});
    }
    auto *shown = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    QVERIFY(shown);
    QCOMPARE(shown->objectName(), dialog);
    QTRY_COMPARE(QApplication::activeWindow(), shown);
    if (closeBox) {
        shown->close();
    } else {
        // Cancel, or COPY POINT's OK, which copies the block onto itself.
        const QString button = dialog == QLatin1String("Form5") ? QStringLiteral("OK") : QStringLiteral("Cancel");
        QPushButton *press = nullptr;
        for (QPushButton *candidate : shown->findChildren<QPushButton *>())
            if (candidate->text() == button)
                press = candidate;
        QVERIFY(press);
        QTest::mouseClick(press, Qt::LeftButton);
    }
    QVERIFY(dialogsAnswered());
    QTRY_COMPARE(QApplication::activeWindow(), m_window.get());
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QCOMPARE(focus->window(), m_window.get());
    m_window->history().setSaved(); // Ctrl+Q closes without a question
    const QSignalSpy quit(m_window.get(), &MainWindow::quitRequested);
    QTest::keySequence(focus, QKeySequence(Qt::CTRL | Qt::Key_Q));
    QCOMPARE(quit.count(), 1);
    QVERIFY(!m_window->isVisible());
}

void TestMainWindow::closedWhileCopyAsks()
{
    // The window goes while COPY POINT is open: the question goes with it, and nothing of the
    // copy runs on after.
    auto *window = new MainWindow(m_settings);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->findChild<QToolButton *>(toolWord(Tool::Copy))->click();
    QPointer<QDialog> question;
    answerModal<QDialog>([&](QDialog *dialog) {
        question = dialog;
        delete window;
    });
    QWidget *area = window->drawingArea();
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(30, 30));
    QVERIFY(question.isNull());
}

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
