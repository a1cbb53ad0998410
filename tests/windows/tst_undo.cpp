#include "core/draw_settings.h"
#include "image_difference.h"
#include "modal_answer.h"
#include "sample_picture.h"
#include "surface/palette.h"
#include "surface/surface.h"
#include "windows/copy_point_dialog.h"
#include "windows/drawing_area.h"
#include "windows/file_dialog.h"
#include "windows/main_window.h"
#include "windows/numeric_entry_dialog.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <vector>

using namespace velmora;

namespace {

// What BlankSwatch covers: a pen step and a save rewrite it, and no undo or redo turns what they
// wrote there until a step draws over it.
const QRect kSwatchBand(QPoint(167, 47), QPoint(237, 57));

// state outside the swatch band, and inside it the band of bandFrom.
QImage withBandOf(const QImage &state, const QImage &bandFrom)
{
    QImage expected = state.copy();
    for (int y = kSwatchBand.top(); y <= kSwatchBand.bottom(); ++y)
        for (int x = kSwatchBand.left(); x <= kSwatchBand.right(); ++x)
            expected.setPixel(x, y, bandFrom.pixel(x, y));
    return expected;
}

const QImage &whiteDrawing()
{
    static const QImage white = Surface().image();
    return white;
}

// Fails with the first pixel where the images differ, and when it was looked at.
#define VERIFY_SAME_IMAGE(when, actual, expected)                                                                      \
    do {                                                                                                               \
        const QString difference_ = firstDifference(actual, expected);                                                 \
        QVERIFY2(difference_.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(when, difference_)));                  \
    } while (false)

// Answers the next modal T as answerModal does, and tells afterwards whether the answer ran.
template <class T>
std::shared_ptr<bool> answerNext(std::function<void(T *)> answer)
{
    auto answered = std::make_shared<bool>(false);
    answerModal<T>([answered, answer](T *modal) {
        *answered = true;
        answer(modal);
    });
    return answered;
}

QPushButton *pushButton(QWidget *dialog, const char *name)
{
    return dialog->findChild<QPushButton *>(QLatin1String(name));
}

// Answers every message shown while it lives with its OK button, and keeps their names. A question
// without an OK button is left alone.
class MessageWatch
{
public:
    MessageWatch()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || !box->button(QMessageBox::Ok))
                return;
            names.append(box->objectName());
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        m_timer.start();
    }

    QStringList names;

private:
    QTimer m_timer;
};

// Types path into the FILE dialog and presses the named button; a dialog a failure left open is
// cancelled, after its message was answered.
void answerFileDialog(FileDialog *dialog, const QString &path, const char *button, QStringList *messages)
{
    MessageWatch watch;
    dialog->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(path);
    QTest::mouseClick(pushButton(dialog, button), Qt::LeftButton);
    if (dialog->isVisible())
        QTest::mouseClick(pushButton(dialog, "Command2"), Qt::LeftButton);
    if (messages)
        *messages = watch.names;
}

// Strokes over the swatch, taken in turn by the 'L' of a script.
struct Stroke {
    const char *tool;
    QPoint from, to;
};
const Stroke kAcrossTheSwatch[] = {
    {"LINE", {100, 50}, {300, 50}},    // along it
    {"LINE", {150, 20}, {260, 80}},    // through it
    {"ERASE", {90, 50}, {310, 50}},    // rubbing it out
    {"CIRCLE", {200, 52}, {200, 82}},  // a ring through it
    {"HV-LINE", {205, 30}, {200, 90}}, // up and down through it
};

enum class Kind { Line, HvLine, Circle, Erase, TypedLine, TypedRings, Copy, Open };

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestUndo : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startAndEditMenu();
    void everyKindOfStep_data();
    void everyKindOfStep();
    void keysUndoWhateverHasTheFocus_data();
    void keysUndoWhateverHasTheFocus();
    void changesThatAreNoSteps_data();
    void changesThatAreNoSteps();
    void swatchBandThroughUndoAndRedo_data();
    void swatchBandThroughUndoAndRedo();
    void closeQuestionAnswers_data();
    void closeQuestionAnswers();
    void whenClosingAsks_data();
    void whenClosingAsks();
    void thousandThickStrokes();

private:
    struct CloseAttempt {
        bool closed = false;
        bool asked = false;
        QString name, text;
        QStringList buttons;
    };

    DrawingHistory &history() { return m_window->history(); }
    const QImage &image() { return m_window->surface().image(); }
    QAction *action(const char *name) { return m_window->findChild<QAction *>(QLatin1String(name)); }
    QToolButton *toolButton(const QString &word) { return m_window->findChild<QToolButton *>(word); }
    QLineEdit *commandBox()
    {
        return m_window->drawingArea()->findChild<QLineEdit *>(QStringLiteral("Text2"), Qt::FindDirectChildrenOnly);
    }
    QString picturePath() { return m_dir->filePath(QStringLiteral("picture.bmp")); }
    QString drawingPath() { return m_dir->filePath(QStringLiteral("drawing.bmp")); }

    void drag(QPoint from, QPoint to);
    void spin(const char *arrow);
    void activate();
    void keys(const QKeySequence &sequence);
    void draw(const QString &tool, QPoint from, QPoint to);
    bool typeIntoEntry(const QStringList &values, const char *button);
    bool copyBlock(QPoint from, QPoint to, QPoint destination);
    bool useFileDialog(const char *menuItem, const QString &path, const char *button, QStringList *messages = nullptr);
    void change(Kind kind);
    void play(const QString &script);
    CloseAttempt closeWindow(const std::function<void(QMessageBox *)> &answer);

    DrawSettings m_settings;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MainWindow> m_window;
    // The model a script plays against: the drawing at each point of the history, and where it is.
    std::vector<QImage> m_states;
    std::size_t m_at = 0;
    int m_strokes = 0;
};

void TestUndo::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(samplePicture().save(picturePath(), "BMP"));
    m_settings = DrawSettings{};
    m_window = std::make_unique<MainWindow>(m_settings);
    QVERIFY(!m_window->testAttribute(Qt::WA_DeleteOnClose));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_states = {image()};
    m_at = 0;
    m_strokes = 0;
}

void TestUndo::cleanup()
{
    // No dialog outlives its row: every one was answered, and none is left showing.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY2(!qobject_cast<QDialog *>(widget) || !widget->isVisible(), qPrintable(widget->objectName()));
    QVERIFY(m_window->findChildren<QDialog *>().isEmpty());
    m_window.reset();
    m_dir.reset();
}

void TestUndo::drag(QPoint from, QPoint to)
{
    QWidget *area = m_window->drawingArea();
    QTest::mousePress(area, Qt::LeftButton, {}, from);
    QTest::mouseMove(area, to);
    QTest::mouseRelease(area, Qt::LeftButton, {}, to);
}

void TestUndo::spin(const char *arrow)
{
    QTest::mouseClick(m_window->findChild<QToolButton *>(QLatin1String(arrow)), Qt::LeftButton);
}

void TestUndo::activate()
{
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

// Keys go where the keyboard sends them: to the widget with the focus.
void TestUndo::keys(const QKeySequence &sequence)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keySequence(focus ? focus : m_window.get(), sequence);
}

void TestUndo::draw(const QString &tool, QPoint from, QPoint to)
{
    QTest::mouseClick(toolButton(tool), Qt::LeftButton);
    drag(from, to);
}

// Through INPUT and DETA INPUT: values for Text1 onwards, then the named button. True when the
// dialog came and took the values without a refusal.
bool TestUndo::typeIntoEntry(const QStringList &values, const char *button)
{
    const auto taken = std::make_shared<bool>(false);
    answerModal<NumericEntryDialog>([values, button, taken](NumericEntryDialog *dialog) {
        const MessageWatch refusals;
        for (int i = 0; i < values.size(); ++i)
            dialog->findChild<QLineEdit *>(QStringLiteral("Text%1").arg(i + 1))->setText(values[i]);
        QTest::mouseClick(pushButton(dialog, button), Qt::LeftButton);
        *taken = !dialog->isVisible() && refusals.names.isEmpty();
        if (dialog->isVisible())
            QTest::mouseClick(pushButton(dialog, "Command2"), Qt::LeftButton);
    });
    QTest::mouseClick(toolButton(QStringLiteral("INPUT")), Qt::LeftButton);
    dialogsAnswered();
    return *taken;
}

// A COPY drag, its destination typed into COPY POINT. True when the dialog came and took it.
bool TestUndo::copyBlock(QPoint from, QPoint to, QPoint destination)
{
    QTest::mouseClick(toolButton(QStringLiteral("COPY")), Qt::LeftButton);
    const auto taken = std::make_shared<bool>(false);
    answerModal<CopyPointDialog>([destination, taken](CopyPointDialog *dialog) {
        const MessageWatch refusals;
        dialog->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(QString::number(destination.x()));
        dialog->findChild<QLineEdit *>(QStringLiteral("Text2"))->setText(QString::number(destination.y()));
        QTest::mouseClick(pushButton(dialog, "Command1"), Qt::LeftButton);
        *taken = !dialog->isVisible() && refusals.names.isEmpty();
        if (dialog->isVisible())
            dialog->close();
    });
    drag(from, to);
    dialogsAnswered();
    return *taken;
}

bool TestUndo::useFileDialog(const char *menuItem, const QString &path, const char *button, QStringList *messages)
{
    const auto shown = std::make_shared<QStringList>();
    const auto answered = answerNext<FileDialog>(
        [path, button, shown](FileDialog *dialog) { answerFileDialog(dialog, path, button, shown.get()); });
    action(menuItem)->trigger();
    dialogsAnswered();
    if (messages)
        *messages = *shown;
    return *answered;
}

// One change of each kind, each over what the row drew before, so that undoing it must put pixels
// back: the setup leaves a black 6-stroke line along y 200 and a dashed blue one from (100, 100) to
// (400, 330).
void TestUndo::change(Kind kind)
{
    switch (kind) {
    case Kind::Line:
        draw(QStringLiteral("LINE"), {50, 80}, {450, 350});
        break;
    case Kind::HvLine:
        draw(QStringLiteral("HV-LINE"), {60, 150}, {420, 160}); // horizontal, across the blue line
        break;
    case Kind::Circle:
        draw(QStringLiteral("CIRCLE"), {250, 215}, {330, 215});
        break;
    case Kind::Erase:
        draw(QStringLiteral("ERASE"), {0, 200}, {491, 200}); // the black line, and the blue where it crosses
        break;
    case Kind::TypedLine:
        QVERIFY(typeIntoEntry({"10", "350", "480", "60"}, "Command3"));
        break;
    case Kind::TypedRings:
        QVERIFY(typeIntoEntry({"245", "185", "0", "0", "120"}, "Command4"));
        break;
    case Kind::Copy:
        // A piece of the black line merged across the blue one.
        QVERIFY(copyBlock({90, 180}, {200, 220}, {250, 250}));
        break;
    case Kind::Open: {
        QStringList messages;
        QVERIFY(useFileDialog("Open", picturePath(), "Command3", &messages));
        QCOMPARE(messages, QStringList());
        break;
    }
    }
}

void TestUndo::startAndEditMenu()
{
    // Nothing to undo or redo at the start; a trigger then changes nothing.
    QAction *undo = action("Undo");
    QAction *redo = action("Redo");
    QVERIFY(undo && redo);
    QCOMPARE(undo->text(), QStringLiteral("&Undo"));
    QCOMPARE(redo->text(), QStringLiteral("&Redo"));
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    const QImage start = image();
    undo->trigger();
    redo->trigger();
    activate();
    keys(QKeySequence(Qt::CTRL | Qt::Key_Z));
    keys(QKeySequence(Qt::CTRL | Qt::Key_Y));
    VERIFY_SAME_IMAGE("nothing to undo", image(), start);

    // Edit comes right after File, and starts with Undo and Redo.
    QMenuBar *bar = m_window->menuBar();
    auto *file = m_window->findChild<QMenu *>(QStringLiteral("File"));
    auto *edit = m_window->findChild<QMenu *>(QStringLiteral("Edit"));
    QVERIFY(file && edit);
    QCOMPARE(edit->title(), QStringLiteral("&Edit"));
    const QList<QAction *> menus = bar->actions();
    QCOMPARE(menus.indexOf(edit->menuAction()), menus.indexOf(file->menuAction()) + 1);
    QVERIFY(edit->actions().size() >= 2);
    QCOMPARE(edit->actions().at(0), undo);
    QCOMPARE(edit->actions().at(1), redo);

    // Opening Edit writes nothing into the command box; opening File writes FILE there.
    QTest::mouseClick(toolButton(QStringLiteral("ERASE")), Qt::LeftButton);
    QCOMPARE(commandBox()->text(), QStringLiteral("ERASE"));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(edit->menuAction()).center());
    QTRY_VERIFY(edit->isVisible());
    QCOMPARE(commandBox()->text(), QStringLiteral("ERASE"));
    edit->close();
    QTRY_VERIFY(!edit->isVisible());
    QCOMPARE(commandBox()->text(), QStringLiteral("ERASE"));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
    QTRY_VERIFY(file->isVisible());
    file->close();
    QTRY_VERIFY(!file->isVisible());
    QCOMPARE(commandBox()->text(), QStringLiteral("FILE"));
}

void TestUndo::everyKindOfStep_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("name"); // as Undo and Redo name it

    QTest::newRow("LINE across the strokes") << Kind::Line << "LINE";
    QTest::newRow("HV-LINE across a dashed stroke") << Kind::HvLine << "HV-LINE";
    QTest::newRow("CIRCLE over both strokes") << Kind::Circle << "CIRCLE";
    QTest::newRow("ERASE over a stroke") << Kind::Erase << "ERASE";
    QTest::newRow("typed line") << Kind::TypedLine << "INPUT LINE";
    QTest::newRow("typed rings") << Kind::TypedRings << "INPUT CIRCLE";
    QTest::newRow("COPY onto a stroke") << Kind::Copy << "COPY";
    QTest::newRow("open over the strokes") << Kind::Open << "open";
}

void TestUndo::everyKindOfStep()
{
    QFETCH(Kind, kind);
    QFETCH(QString, name);
    QAction *undo = action("Undo");
    QAction *redo = action("Redo");
    const auto undoText = [](const QString &step) { return QStringLiteral("&Undo ") + step; };
    const auto redoText = [](const QString &step) { return QStringLiteral("&Redo ") + step; };

    // Two steps to change, with a 6-stroke pen: a black line, then a dashed blue one.
    spin("SpinUp");
    draw(QStringLiteral("LINE"), {20, 200}, {470, 200});
    spin("SpinDown");
    drag({100, 100}, {400, 330});
    QCOMPARE(history().count(), 2);

    const QImage before = image();
    change(kind);
    if (QTest::currentTestFailed())
        return;
    const QImage after = image();
    QVERIFY2(!firstDifference(after, before).isEmpty(), "the change changed nothing");
    QCOMPARE(history().count(), 3);
    QCOMPARE(undo->text(), undoText(name));
    QVERIFY(undo->isEnabled());
    QCOMPARE(redo->text(), QStringLiteral("&Redo"));
    QVERIFY(!redo->isEnabled());

    // Through the Edit menu.
    undo->trigger();
    VERIFY_SAME_IMAGE("undone from the menu", image(), before);
    QCOMPARE(undo->text(), undoText(QStringLiteral("LINE")));
    QCOMPARE(redo->text(), redoText(name));
    QVERIFY(redo->isEnabled());
    redo->trigger();
    VERIFY_SAME_IMAGE("redone from the menu", image(), after);
    QCOMPARE(undo->text(), undoText(name));
    QVERIFY(!redo->isEnabled());

    // Through the keys, each of the two for Redo.
    activate();
    keys(QKeySequence(Qt::CTRL | Qt::Key_Z));
    VERIFY_SAME_IMAGE("undone by Ctrl+Z", image(), before);
    keys(QKeySequence(Qt::CTRL | Qt::Key_Y));
    VERIFY_SAME_IMAGE("redone by Ctrl+Y", image(), after);
    keys(QKeySequence(Qt::CTRL | Qt::Key_Z));
    VERIFY_SAME_IMAGE("undone by Ctrl+Z again", image(), before);
    keys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    VERIFY_SAME_IMAGE("redone by Ctrl+Shift+Z", image(), after);

    // Back to the start: the white drawing, with the swatch as the pen steps before the strokes left
    // it, and nothing more to undo.
    for (int i = 0; i < 3; ++i)
        keys(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(history().index(), 0);
    VERIFY_SAME_IMAGE("undone to the start", image(), withBandOf(whiteDrawing(), before));
    QVERIFY(!undo->isEnabled());
    QCOMPARE(undo->text(), QStringLiteral("&Undo"));
    QCOMPARE(redo->text(), redoText(QStringLiteral("LINE")));
    for (int i = 0; i < 3; ++i)
        redo->trigger();
    VERIFY_SAME_IMAGE("redone from the start", image(), after);

    // A new change after an undo drops the step undone: Redo has nothing left, and undoing the new
    // change gives the drawing from before the dropped one.
    undo->trigger();
    draw(QStringLiteral("HV-LINE"), {10, 30}, {480, 30});
    QCOMPARE(history().count(), 3);
    QVERIFY(!redo->isEnabled());
    QCOMPARE(redo->text(), QStringLiteral("&Redo"));
    QCOMPARE(undo->text(), undoText(QStringLiteral("HV-LINE")));
    keys(QKeySequence(Qt::CTRL | Qt::Key_Y));
    QCOMPARE(history().index(), 3);
    undo->trigger();
    VERIFY_SAME_IMAGE("the new change undone", image(), before);
    QCOMPARE(redo->text(), redoText(QStringLiteral("HV-LINE")));
}

void TestUndo::keysUndoWhateverHasTheFocus_data()
{
    QTest::addColumn<QString>("focus"); // the control of the window holding the focus
    QTest::newRow("tool bar") << "LINE";
    QTest::newRow("point box") << "Text1";
    QTest::newRow("command box") << "Text2";
    QTest::newRow("spin button") << "SpinButton1";
}

void TestUndo::keysUndoWhateverHasTheFocus()
{
    QFETCH(QString, focus);
    const QImage start = image();
    draw(QStringLiteral("LINE"), {20, 300}, {470, 100});
    const QImage drawn = image();

    activate();
    QWidget *control = m_window->drawingArea()->findChild<QWidget *>(focus);
    QVERIFY(control);
    // Each key from the state it acts on, set up through the menu's actions.
    struct Key {
        QKeySequence sequence;
        bool undo;
    };
    const Key kKeys[] = {{QKeySequence(Qt::CTRL | Qt::Key_Z), true},
                         {QKeySequence(Qt::CTRL | Qt::Key_Y), false},
                         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), false}};
    for (const Key &key : kKeys) {
        if (key.undo != action("Undo")->isEnabled())
            action(key.undo ? "Redo" : "Undo")->trigger();
        control->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), control);
        keys(key.sequence);
        const QString difference = firstDifference(image(), key.undo ? start : drawn);
        // A line edit would claim the undo and redo keys for its own text even when it has none to
        // undo; the point and command boxes only show text, and let the keys through to the drawing.
        QVERIFY2(difference.isEmpty(), qPrintable(key.sequence.toString() + QStringLiteral(": ") + difference));
    }
}

void TestUndo::changesThatAreNoSteps_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("swatchOnly"); // whether it may change the swatch band, and only that

    // None of these is a step: Undo still takes back the line drawn before.
    QTest::newRow("ERASE over white") << "erase" << false;
    QTest::newRow("typed line outside the drawing") << "typed line" << false;
    QTest::newRow("typed rings outside the drawing") << "typed rings" << false;
    QTest::newRow("COPY of white onto white") << "copy" << false;
    QTest::newRow("open that fails") << "failed open" << false;
    QTest::newRow("save") << "save" << true;
    QTest::newRow("save that fails") << "failed save" << false;
    QTest::newRow("pen steps") << "pen" << true;
}

void TestUndo::changesThatAreNoSteps()
{
    QFETCH(QString, change);
    QFETCH(bool, swatchOnly);

    draw(QStringLiteral("LINE"), {20, 300}, {470, 250});
    const QImage before = image();
    QStringList messages;
    if (change == QLatin1String("erase")) {
        draw(QStringLiteral("ERASE"), {20, 100}, {470, 120});
    } else if (change == QLatin1String("typed line")) {
        QVERIFY(typeIntoEntry({"-300", "-200", "-20", "-5"}, "Command3"));
    } else if (change == QLatin1String("typed rings")) {
        QVERIFY(typeIntoEntry({"-200", "-200", "0", "0", "50"}, "Command4"));
    } else if (change == QLatin1String("copy")) {
        QVERIFY(copyBlock({300, 100}, {380, 150}, {20, 80}));
    } else if (change == QLatin1String("failed open")) {
        QVERIFY(useFileDialog("Open", m_dir->filePath(QStringLiteral("missing.bmp")), "Command3", &messages));
        QCOMPARE(messages, QStringList{QStringLiteral("FileMessage")});
    } else if (change == QLatin1String("save")) {
        QVERIFY(useFileDialog("Saveas", drawingPath(), "Command1", &messages));
        QCOMPARE(messages, QStringList());
        QVERIFY(QFile::exists(drawingPath()));
    } else if (change == QLatin1String("failed save")) {
        QVERIFY(useFileDialog("Saveas", m_dir->filePath(QStringLiteral("absent/drawing.bmp")), "Command1", &messages));
        QCOMPARE(messages, QStringList{QStringLiteral("FileMessage")});
    } else if (change == QLatin1String("pen")) {
        spin("SpinUp");
        spin("SpinDown");
    }
    const QImage changed = image();
    if (swatchOnly)
        VERIFY_SAME_IMAGE("after the change", withBandOf(changed, before), before);
    else
        VERIFY_SAME_IMAGE("after the change", changed, before);

    QCOMPARE(history().count(), 1);
    QCOMPARE(action("Undo")->text(), QStringLiteral("&Undo LINE"));
    QVERIFY(!action("Redo")->isEnabled());
    action("Undo")->trigger();
    // What the change drew in the swatch band stays.
    VERIFY_SAME_IMAGE("the line undone", image(), withBandOf(whiteDrawing(), changed));
    action("Redo")->trigger();
    VERIFY_SAME_IMAGE("the line redone", image(), changed);
}

// Plays a script on the window, one character a change, and checks after every change the
// drawing against the history the script has made so far:
//   u, d   the spin button's up (strokes) and down (style and colour) arrows
//   L      the next stroke over the swatch (kAcrossTheSwatch, in turn)
//   a, b   a line typed into DETA INPUT along y 50 and one along y 55, from x 175 to 230
//   o      a stroke away from the swatch
//   S      a save through the FILE dialog, and F one that fails
//   O      an open of the sample picture through the FILE dialog
//   z, y   Undo and Redo from the Edit menu
// A pen step and a save rewrite the swatch band at every point of the history: an undo or a redo
// leaves there what they wrote, until a step draws over it.
void TestUndo::play(const QString &script)
{
    QAction *undo = action("Undo");
    QAction *redo = action("Redo");
    const auto rewriteBand = [this] {
        for (QImage &state : m_states)
            state = withBandOf(state, image());
    };
    for (const QChar token : script) {
        const QImage was = image();
        const QString when = QStringLiteral("'%1' of \"%2\"").arg(token).arg(script);
        switch (token.unicode()) {
        case 'u':
            spin("SpinUp");
            rewriteBand();
            break;
        case 'd':
            spin("SpinDown");
            rewriteBand();
            break;
        case 'S':
        case 'F': {
            const bool fails = token == QLatin1Char('F');
            QStringList messages;
            QVERIFY(useFileDialog("Saveas",
                                  fails ? m_dir->filePath(QStringLiteral("absent/drawing.bmp")) : drawingPath(),
                                  "Command1", &messages));
            QCOMPARE(messages, fails ? QStringList{QStringLiteral("FileMessage")} : QStringList());
            if (!fails)
                rewriteBand();
            break;
        }
        case 'L':
        case 'a':
        case 'b':
        case 'o':
        case 'O': {
            if (token == QLatin1Char('L')) {
                const Stroke &stroke = kAcrossTheSwatch[std::size_t(m_strokes++) % std::size(kAcrossTheSwatch)];
                draw(QLatin1String(stroke.tool), stroke.from, stroke.to);
            } else if (token == QLatin1Char('a') || token == QLatin1Char('b')) {
                const QString y = token == QLatin1Char('a') ? QStringLiteral("50") : QStringLiteral("55");
                QVERIFY(typeIntoEntry({"175", y, "230", y}, "Command3"));
            } else if (token == QLatin1Char('o')) {
                draw(QStringLiteral("LINE"), {20, 300}, {470, 250});
            } else {
                QStringList messages;
                QVERIFY(useFileDialog("Open", picturePath(), "Command3", &messages));
                QCOMPARE(messages, QStringList());
            }
            // A stroke over what is there already may change nothing, and is then no step.
            if (firstDifference(image(), was).isEmpty())
                break;
            m_states.resize(m_at + 1);
            m_states.push_back(image());
            ++m_at;
            break;
        }
        case 'z':
            QVERIFY2(m_at > 0, qPrintable(when));
            undo->trigger();
            --m_at;
            break;
        case 'y':
            QVERIFY2(m_at + 1 < m_states.size(), qPrintable(when));
            redo->trigger();
            ++m_at;
            break;
        default:
            QFAIL(qPrintable(QStringLiteral("no such token: ") + when));
        }
        VERIFY_SAME_IMAGE(when, image(), m_states[m_at]);
        QVERIFY2(history().index() == int(m_at) && history().count() == int(m_states.size()) - 1, qPrintable(when));
        QCOMPARE(undo->isEnabled(), m_at > 0);
        QCOMPARE(redo->isEnabled(), m_at + 1 < m_states.size());
    }
}

void TestUndo::swatchBandThroughUndoAndRedo_data()
{
    QTest::addColumn<QString>("script");

    QTest::newRow("21 strokes over the swatch") << "uuuuLLLLLzzzzzyyyyy";
    QTest::newRow("pen stepped between the changes") << "uuuuLdLuLdLuuLzzzzzyyyyy";
    QTest::newRow("pen stepped between the undos") << "uuuuLLLLLzdzuzdzuzdyuyuydyuy";
    QTest::newRow("every style, one stroke") << "dLdLdLdLdLzzzzzyyyyy";
    QTest::newRow("saved over the swatch") << "uuuuLLSzzdyyuLzzzyyy";
    QTest::newRow("opened over the swatch") << "uuuuLOLzzdzyuyy";
    QTest::newRow("undone, then a new change") << "uuuuLLLzzdLzyuLzzzy";
    QTest::newRow("typed along the swatch, another stroke undone") << "ubdaozzyy";
    QTest::newRow("typed along the swatch, pen steps between") << "udabzuzdyy";
    QTest::newRow("typed along the swatch, saved, undone and redone") << "dabSzzyy";
    QTest::newRow("saved, typed over the blank, undone and redone") << "Sdabzzyy";
    QTest::newRow("a save that fails between") << "LLFzzyy";
}

void TestUndo::swatchBandThroughUndoAndRedo()
{
    QFETCH(QString, script);
    play(script);
}

void TestUndo::closeQuestionAnswers_data()
{
    QTest::addColumn<QString>("answer");   // the button's text, or "Escape", or "close box"
    QTest::addColumn<QString>("savePath"); // typed into the FILE dialog that Save shows
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QStringList>("messages"); // answered on the way

    QTest::newRow("Save, saved") << "&Save"
                                 << "drawing.bmp" << true << QStringList();
    QTest::newRow("Save, the save fails") << "&Save"
                                          << "absent/drawing.bmp" << false << QStringList{"FileMessage"};
    QTest::newRow("Discard") << "&Discard"
                             << "" << true << QStringList();
    QTest::newRow("Cancel") << "&Cancel"
                            << "" << false << QStringList();
    QTest::newRow("Escape") << "Escape"
                            << "" << false << QStringList();
    QTest::newRow("close box") << "close box"
                               << "" << false << QStringList();
}

// Closes the window as its close box does, and answers the question should one come.
TestUndo::CloseAttempt TestUndo::closeWindow(const std::function<void(QMessageBox *)> &answer)
{
    CloseAttempt attempt;
    QTimer probe;
    probe.setInterval(10);
    connect(&probe, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (attempt.asked || !box || !box->isVisible())
            return;
        attempt.asked = true;
        attempt.name = box->objectName();
        attempt.text = box->text();
        for (QAbstractButton *button : box->buttons())
            attempt.buttons << button->text();
        answer(box);
    });
    probe.start();
    // Save closes the window only from the FILE dialog's answer, once the drawing is saved.
    const bool closedAtOnce = m_window->close();
    dialogsAnswered();
    attempt.closed = closedAtOnce || !m_window->isVisible();
    return attempt;
}

namespace {

std::function<void(QMessageBox *)> answerWith(const QString &answer)
{
    return [answer](QMessageBox *box) {
        if (answer == QLatin1String("Escape")) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        if (answer == QLatin1String("close box")) {
            box->close();
            return;
        }
        for (QAbstractButton *button : box->buttons())
            if (button->text() == answer) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        box->close(); // no such button: the test fails on the buttons it saw
    };
}

} // namespace

void TestUndo::closeQuestionAnswers()
{
    QFETCH(QString, answer);
    QFETCH(QString, savePath);
    QFETCH(bool, closes);
    QFETCH(QStringList, messages);

    draw(QStringLiteral("LINE"), {20, 300}, {470, 250});
    const QImage drawn = image();
    const QString path = savePath.isEmpty() ? QString() : m_dir->filePath(savePath);
    std::shared_ptr<bool> fileDialogAnswered;
    const auto answered = std::make_shared<QStringList>();
    if (!path.isEmpty())
        fileDialogAnswered = answerNext<FileDialog>(
            [path, answered](FileDialog *dialog) { answerFileDialog(dialog, path, "Command1", answered.get()); });

    const CloseAttempt attempt = closeWindow(answerWith(answer));
    QVERIFY(attempt.asked);
    QCOMPARE(attempt.name, QStringLiteral("CloseQuestion"));
    QCOMPARE(attempt.text, QStringLiteral("Save the drawing before closing?"));
    QCOMPARE(attempt.buttons, QStringList({"&Save", "&Discard", "&Cancel"}));
    if (fileDialogAnswered)
        QVERIFY2(*fileDialogAnswered, "Save showed no FILE dialog");
    QCOMPARE(*answered, messages);
    QCOMPARE(attempt.closed, closes);
    QCOMPARE(m_window->isVisible(), !closes);
    if (!path.isEmpty())
        QCOMPARE(QFile::exists(path), closes);
    if (closes)
        return;

    // The window stays as it was, and still asks.
    VERIFY_SAME_IMAGE("kept", image(), drawn);
    QCOMPARE(history().count(), 1);
    const CloseAttempt again = closeWindow(answerWith(QStringLiteral("&Discard")));
    QVERIFY(again.asked);
    QVERIFY(again.closed);
}

void TestUndo::whenClosingAsks_data()
{
    QTest::addColumn<QString>("script"); // as play() takes it
    QTest::addColumn<bool>("asks");

    QTest::newRow("nothing changed") << "" << false;
    QTest::newRow("pen steps only") << "uudd" << false;
    QTest::newRow("everything undone") << "LLzz" << false;
    QTest::newRow("undone back to the save") << "LSLz" << false;
    QTest::newRow("undone and redone back to the save") << "LLzSyz" << false;
    QTest::newRow("pen steps after the save") << "LSud" << false;
    QTest::newRow("undone back to the open") << "LOLz" << false;
    QTest::newRow("a stroke") << "L" << true;
    QTest::newRow("a stroke after the save") << "LSL" << true;
    QTest::newRow("undone past the save") << "LSz" << true;
    QTest::newRow("redone past the save") << "LLzSy" << true;
    QTest::newRow("undone past the save, then a new stroke") << "LSzL" << true;
    QTest::newRow("undone past the open") << "LOz" << true;
}

void TestUndo::whenClosingAsks()
{
    QFETCH(QString, script);
    QFETCH(bool, asks);
    play(script);
    if (QTest::currentTestFailed())
        return;
    const CloseAttempt attempt = closeWindow(answerWith(QStringLiteral("&Discard")));
    QCOMPARE(attempt.asked, asks);
    QVERIFY(attempt.closed);
    QVERIFY(!m_window->isVisible());
}

void TestUndo::thousandThickStrokes()
{
    // Full diagonals of the 21-stroke pen, one way and the other, drawn and then erased in pairs,
    // so that every release changes pixels.
    for (int i = 0; i < 4; ++i)
        spin("SpinUp");
    QCOMPARE(int(m_settings.PenStrokes), 21);
    const QPoint diagonals[2][2] = {{{0, 0}, {491, 370}}, {{0, 370}, {491, 0}}};
    QToolButton *line = toolButton(QStringLiteral("LINE"));
    QToolButton *erase = toolButton(QStringLiteral("ERASE"));
    constexpr int kSteps = 1000;
    const QImage start = image();
    for (int step = 0; step < kSteps; ++step) {
        QTest::mouseClick(step / 2 % 2 == 0 ? line : erase, Qt::LeftButton);
        drag(diagonals[step % 2][0], diagonals[step % 2][1]);
        if (history().count() != step + 1)
            QFAIL(qPrintable(QStringLiteral("release %1 made %2 steps").arg(step + 1).arg(history().count())));
    }
    const std::size_t bytes = m_window->history().bytes();
    qInfo("%d steps of 21-stroke diagonals take %zu bytes (%.2f MiB)", kSteps, bytes, double(bytes) / (1 << 20));
    QVERIFY2(bytes <= std::size_t(8) << 20, qPrintable(QStringLiteral("%1 bytes").arg(bytes)));

    // And all of them still undo, back to the start.
    for (int step = 0; step < kSteps; ++step)
        action("Undo")->trigger();
    QCOMPARE(history().index(), 0);
    VERIFY_SAME_IMAGE("all undone", image(), start);
}

QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
