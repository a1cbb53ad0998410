#include "core/changes.h"
#include "core/draw_settings.h"
#include "core/swatch.h"
#include "files_under.h"
#include "layout_check.h"
#include "modal_answer.h"
#include "surface/palette.h"
#include "surface/picture_file.h"
#include "surface/surface.h"
#include "windows/drawing_area.h"
#include "windows/file_dialog.h"
#include "windows/main_window.h"
#include "windows/recent_files.h"
#include "windows/spin_button.h"
#include "written_bitmap.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QtEndian>

#include <csignal>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

using namespace velmora;

namespace {

const QRgb kWhite = paletteColour(kBrightWhite);
const QRgb kBlackPixel = paletteColour(kBlack);

// The rectangle BlankSwatch covers: 6 × 6 squares stamped along x 170 to 235 at y 50 and y 55,
// the extra row and column of an even width above and to the left.
const QRect kBlankedSwatch(QPoint(167, 47), QPoint(237, 57));

QLineEdit *pathBox(QWidget *dialog)
{
    return dialog->findChild<QLineEdit *>(QStringLiteral("Text1"));
}

QPushButton *button(QWidget *dialog, const char *name)
{
    return dialog->findChild<QPushButton *>(QLatin1String(name));
}

// Types the path into Text1 and clicks the named button, as a user would.
void typeAndPress(QWidget *dialog, const QString &path, const char *buttonName)
{
    QTest::keyClicks(pathBox(dialog), path);
    QTest::mouseClick(button(dialog, buttonName), Qt::LeftButton);
}

// Answers every message box shown while it lives: keeps its text and clicks its OK button.
class MessageWatch
{
public:
    MessageWatch()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts.append(box->text());
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            }
        });
        m_timer.start();
    }

    QStringList texts;

private:
    QTimer m_timer;
};

// Runs answer on the modal dialog a menu action is about to show, from inside the dialog's exec().
void answerModal(const std::function<void(QDialog *)> &answer)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, waited, answer] {
        auto *dialog = qobject_cast<FileDialog *>(QApplication::activeModalWidget());
        if (!dialog && ++*waited < 500)
            return;
        timer->stop();
        timer->deleteLater();
        if (dialog)
            answer(dialog);
    });
    timer->start();
}

// The dialog shown on its own, its open and save doing their work on surface as the main
// window's do.
struct SurfaceFileDialog : FileDialog {
    explicit SurfaceFileDialog(Surface &surface)
        : FileDialog([&surface](const QString &path) { return openPicture(surface, path).error; },
                     [&surface](const QString &path) { return saveDrawing(surface, path).error; }, nullptr)
    {
    }
};

QAction *menuAction(MainWindow &window, const char *name)
{
    return window.findChild<QAction *>(QLatin1String(name));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray bitmapBytes(const QImage &image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return buffer.data();
}

// A drawing with something in every part the tests look at: the first swatch line, a stroke
// under the tool bar, one under the control row and one across the middle.
void drawSample(Surface &surface)
{
    DrawSettings settings;
    ResetPen(settings);
    FirstSwatchLine(surface, settings);
    surface.Line(5, 10, 480, 10, kBlue);
    surface.Line(5, 45, 480, 45, kGreen);
    surface.Line(20, 100, 400, 300, kRed);
}

// Saves the window's drawing through File, save As and the dialog; returns the saved bytes.
QByteArray saveThroughMenu(MainWindow &window, const QString &path)
{
    answerModal([&](QDialog *dialog) { typeAndPress(dialog, path, "Command1"); });
    menuAction(window, "Saveas")->trigger();
    dialogsAnswered();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void drag(MainWindow &window, QPoint from, QPoint to)
{
    QTest::mousePress(window.drawingArea(), Qt::LeftButton, {}, from);
    QTest::mouseRelease(window.drawingArea(), Qt::LeftButton, {}, to);
}

bool runningAsRoot()
{
    return geteuid() == 0;
}

} // namespace

class TestFileDialog : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void chooserStartsInTheLastFolderUsed();
    void windowAndFocus();
    void enterAndEscape_data();
    void enterAndEscape();
    void bothMenuItemsShowTheDialog_data();
    void bothMenuItemsShowTheDialog();
    void saveThroughTheFileMenu();
    void strokesAfterASaveAreOnePixelWide();
    void saveThenOpenGivesTheSamePixels();
    void openReplacesTheDrawing_data();
    void openReplacesTheDrawing();
    void saveReplacesAnExistingFile();
    void cancelAndCloseBoxChangeNothing_data();
    void cancelAndCloseBoxChangeNothing();
    void failures_data();
    void failures();
};

void TestFileDialog::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry"); // pixels, at 12 twips a pixel
    QTest::addColumn<QString>("text");

    QTest::newRow("Label1") << "Label1" << QRect(20, 10, 111, 21) << "save or open file name";
    QTest::newRow("Text1") << "Text1" << QRect(10, 40, 371, 31) << "";
    QTest::newRow("Command3") << "Command3" << QRect(30, 80, 101, 31) << "open";
    QTest::newRow("Command1") << "Command1" << QRect(140, 80, 111, 31) << "save";
    QTest::newRow("Command2") << "Command2" << QRect(260, 80, 121, 31) << "Cancel";
    // The chooser's button, in the free space below the three, under Cancel.
    QTest::newRow("Command4") << "Command4" << QRect(260, 120, 121, 31) << "&Browse…";
}

void TestFileDialog::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    Surface surface;
    SurfaceFileDialog dialog(surface);
    QWidget *control = dialog.findChild<QWidget *>(name);
    QVERIFY(control);
    const QString mismatch = controlMismatch(control, geometry, text);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // Inside the dialog, over no other control, and its caption shows whole.
    QVERIFY(dialog.rect().contains(control->geometry()));
    for (const QWidget *other : dialog.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (other != control && other->isVisibleTo(&dialog))
            QVERIFY2(!other->geometry().intersects(control->geometry()), qPrintable(other->objectName()));
    if (auto *button = qobject_cast<QPushButton *>(control))
        QVERIFY(button->sizeHint().width() <= button->width());
}

void TestFileDialog::chooserStartsInTheLastFolderUsed()
{
    QTemporaryDir dir;
    for (const char *folder : {"saved", "opened", "chosen", "failed"})
        QVERIFY(QDir(dir.path()).mkdir(QLatin1String(folder)));
    Surface surface;
    drawSample(surface);
    QVERIFY(surface.image().save(dir.filePath(QStringLiteral("opened/picture.bmp")), "BMP"));

    // Presses Browse… in a fresh FILE dialog with nothing typed; the folder the chooser starts in
    // and the caption of its accept button. It chooses chosen, or nothing when that is empty.
    struct Start {
        QString folder, accept, acceptButton, path; // path: the FILE dialog's once the chooser is gone
        QStringList filters;
    };
    const auto browse = [&](const QString &chosen = {}) {
        Start start;
        SurfaceFileDialog dialog(surface);
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&dialog))
            return start;
        answerModal<QFileDialog>([&](QFileDialog *chooser) {
            start.folder = QFileInfo(chooser->directory().absolutePath()).canonicalFilePath();
            start.accept = chooser->labelText(QFileDialog::Accept);
            start.filters = chooser->nameFilters();
            if (auto *buttons = chooser->findChild<QDialogButtonBox *>())
                for (QAbstractButton *button : buttons->buttons())
                    if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                        start.acceptButton = button->text();
            auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!name || chosen.isEmpty()) {
                chooser->reject();
                return;
            }
            name->setText(chosen);
            static_cast<QDialog *>(chooser)->accept(); // as its accept button does
        });
        QTest::mouseClick(button(&dialog, "Command4"), Qt::LeftButton);
        start.path = pathBox(&dialog)->text();
        return start;
    };
    const auto folder = [&](const char *name) {
        return QFileInfo(dir.filePath(QLatin1String(name))).canonicalFilePath();
    };
    const auto useDialog = [&](const QString &path, const char *buttonName) {
        SurfaceFileDialog dialog(surface);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        MessageWatch messages;
        typeAndPress(&dialog, path, buttonName);
    };

    useDialog(dir.filePath(QStringLiteral("saved/drawing.bmp")), "Command1");
    Start start = browse();
    QCOMPARE(start.folder, folder("saved"));
    // It chooses a path; nothing is opened or saved yet.
    QCOMPARE(start.accept, QStringLiteral("Choose"));
    QCOMPARE(start.acceptButton, QStringLiteral("Choose"));
    // The pictures it lists are those open reads, and any file can still be named for a save.
    QCOMPARE(start.filters, (QStringList{pictureNameFilter(), QStringLiteral("All files (*)")}));

    useDialog(dir.filePath(QStringLiteral("opened/picture.bmp")), "Command3");
    QCOMPARE(browse().folder, folder("opened"));

    const QString chosen = dir.filePath(QStringLiteral("chosen/new.bmp"));
    QCOMPARE(browse(chosen).path, chosen);
    QCOMPARE(browse().folder, folder("chosen"));

    // A path that failed is no path used.
    useDialog(dir.filePath(QStringLiteral("failed/missing.bmp")), "Command3");
    QCOMPARE(browse().folder, folder("chosen"));

    // Kept for the next run: a settings object of its own reads the folder from the settings file,
    // and the folder a run before left there is where a fresh chooser starts.
    const QString settings = RecentFiles::defaultPath();
    QCOMPARE(QSettings(settings, QSettings::IniFormat).value(QStringLiteral("RecentFiles/lastFolder")).toString(),
             dir.filePath(QStringLiteral("chosen")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("earlier")));
    QSettings(settings, QSettings::IniFormat)
        .setValue(QStringLiteral("RecentFiles/lastFolder"), dir.filePath(QStringLiteral("earlier")));
    QCOMPARE(browse().folder, folder("earlier"));
}

void TestFileDialog::windowAndFocus()
{
    Surface surface;
    SurfaceFileDialog dialog(surface);
    QCOMPARE(dialog.objectName(), QStringLiteral("Form3"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("FILE"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(dialog.pos(), QPoint(356, 380)); // 4272, 4560 twips
    QCOMPARE(dialog.size(), QSize(394, 156)); // 4728 × 1872 twips

    QStringList order{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.append(QApplication::focusWidget()->objectName());
    }
    // The chooser's Browse… comes last, after the given order.
    QCOMPARE(order, (QStringList{"Text1", "Command1", "Command2", "Command3", "Command4", "Text1"}));
}

void TestFileDialog::enterAndEscape_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result"); // -1: the dialog stays open

    // Enter in the path and Escape anywhere do nothing; Enter on a button presses it.
    QTest::newRow("Enter in the path") << "Text1" << int(Qt::Key_Return) << -1;
    QTest::newRow("keypad Enter in the path") << "Text1" << int(Qt::Key_Enter) << -1;
    QTest::newRow("Escape in the path") << "Text1" << int(Qt::Key_Escape) << -1;
    QTest::newRow("Escape on Cancel") << "Command2" << int(Qt::Key_Escape) << -1;
    QTest::newRow("Enter on save") << "Command1" << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("keypad Enter on Cancel") << "Command2" << int(Qt::Key_Enter) << int(QDialog::Rejected);
}

void TestFileDialog::enterAndEscape()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, result);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("drawing.bmp"));
    Surface surface;
    drawSample(surface);
    const QImage before = surface.image();
    SurfaceFileDialog dialog(surface);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClicks(pathBox(&dialog), path);
    QWidget *target = dialog.findChild<QWidget *>(focus);
    target->setFocus();

    MessageWatch messages;
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(messages.texts, QStringList());
    const bool saved = result == QDialog::Accepted;
    QCOMPARE(QFile::exists(path), saved);
    if (result < 0) {
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(pathBox(&dialog)->text(), path);
        QCOMPARE(surface.image(), before);
        return;
    }
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), result);
    if (!saved)
        QCOMPARE(surface.image(), before);
}

void TestFileDialog::bothMenuItemsShowTheDialog_data()
{
    QTest::addColumn<QString>("item");
    QTest::newRow("Open") << "Open";
    QTest::newRow("Saveas") << "Saveas";
}

void TestFileDialog::bothMenuItemsShowTheDialog()
{
    QFETCH(QString, item);

    DrawSettings settings;
    MainWindow window(settings);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAction *action = menuAction(window, qPrintable(item));
    QVERIFY(action);

    // Shown twice: each showing starts with an empty path, whatever was typed the time before.
    for (int showing = 1; showing <= 2; ++showing) {
        QString name, title, path;
        bool modal = false;
        answerModal([&](QDialog *dialog) {
            name = dialog->objectName();
            title = dialog->windowTitle();
            path = pathBox(dialog)->text();
            modal = dialog->isModal();
            typeAndPress(dialog, QStringLiteral("typed before"), "Command2");
        });
        action->trigger();
        QVERIFY(dialogsAnswered());
        QCOMPARE(name, QStringLiteral("Form3"));
        QCOMPARE(title, QStringLiteral("FILE"));
        QCOMPARE(path, QString());
        QVERIFY(modal);
    }
}

void TestFileDialog::saveThroughTheFileMenu()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("drawing")); // no extension: used as typed
    DrawSettings settings;
    MainWindow window(settings);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTest::mouseClick(window.findChild<QToolButton *>(QStringLiteral("HV-LINE")), Qt::LeftButton);
    drag(window, {5, 10}, {480, 10}); // under the tool bar
    drag(window, {5, 45}, {480, 45}); // under the control row
    drag(window, {20, 300}, {400, 300});
    QCOMPARE(window.surface().image().pixel(200, 50), kBlackPixel); // the first swatch line

    Surface expected;
    expected.setPicture(window.surface().image());
    BlankSwatch(expected, BlankOrder::LowerFirst);
    auto *commandBox = window.findChild<QLineEdit *>(QStringLiteral("Text2"));
    const QString command = commandBox->text();
    const DrawSettings pen = settings;
    const int drawStyle = window.surface().pen().DrawStyle;

    // A bitmap at the path as typed, holding the drawing as it is with the swatch blanked.
    const QImage saved = bitmapPixels(saveThroughMenu(window, path));
    QCOMPARE(saved, expected.image());
    QCOMPARE(saved.pixel(5, 10), kBlackPixel);
    QCOMPARE(saved.pixel(480, 10), kBlackPixel);
    QCOMPARE(saved.pixel(100, 45), kBlackPixel);
    for (int y = kBlankedSwatch.top(); y <= kBlankedSwatch.bottom(); ++y)
        for (int x = kBlankedSwatch.left(); x <= kBlankedSwatch.right(); ++x)
            QCOMPARE(saved.pixel(x, y), kWhite);

    // The swatch stays white until the next pen step; tool, pen and command box are as they were.
    QCOMPARE(window.surface().image(), expected.image());
    QCOMPARE(window.tools().ToolMode, Tool::HvLine);
    QCOMPARE(commandBox->text(), command);
    QCOMPARE(settings.PenStyle, pen.PenStyle);
    QCOMPARE(settings.PenColorNo, pen.PenColorNo);
    QCOMPARE(settings.PenStrokes, pen.PenStrokes);
    QCOMPARE(window.surface().pen().DrawStyle, drawStyle);
}

void TestFileDialog::strokesAfterASaveAreOnePixelWide()
{
    QTemporaryDir dir;
    DrawSettings settings;
    MainWindow window(settings);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!saveThroughMenu(window, dir.filePath(QStringLiteral("drawing.bmp"))).isEmpty());
    QCOMPARE(window.surface().pen().DrawWidth, 1);

    drag(window, {300, 100}, {300, 300});
    const QImage &image = window.surface().image();
    for (int x = 290; x <= 310; ++x)
        QCOMPARE(image.pixel(x, 200), x == 300 ? kBlackPixel : kWhite);

    // The swatch comes back, in one-pixel lines, at the next pen step.
    QTest::mouseClick(window.findChild<SpinButton *>(QStringLiteral("SpinButton1"))->upArrow(), Qt::LeftButton);
    QCOMPARE(settings.PenStrokes, int16_t(6));
    for (int y = 47; y <= 57; ++y)
        QCOMPARE(image.pixel(200, y), y == 50 || y == 51 ? kBlackPixel : kWhite);
}

void TestFileDialog::saveThenOpenGivesTheSamePixels()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("drawing.bmp"));
    DrawSettings settings;
    MainWindow window(settings);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    drawSample(window.surface());
    window.surface().Circle(300, 200, 50, kCyan);
    QVERIFY(!saveThroughMenu(window, path).isEmpty());
    const QImage saved = window.surface().image();

    drag(window, {10, 360}, {480, 200}); // drawn after the save, gone once the file is opened
    QVERIFY(window.surface().image() != saved);

    answerModal([&](QDialog *dialog) { typeAndPress(dialog, path, "Command3"); });
    menuAction(window, "Open")->trigger();
    QVERIFY(dialogsAnswered());
    QCOMPARE(window.surface().image(), saved);
}

void TestFileDialog::openReplacesTheDrawing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QImage>("picture");

    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(paletteColour(kGreen));
    for (int x = 0; x < 30; ++x)
        picture.setPixel(x, x % 20, paletteColour(kRed));
    picture.setPixel(29, 19, paletteColour(kBlue));
    for (const char *format : {"PNG", "BMP"}) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&buffer, format));
        QTest::newRow(format) << buffer.data() << picture;
    }

    // This Qt reads GIF but does not write it: a 1 × 1 GIF of one red pixel, made by hand.
    QImage red(1, 1, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    QTest::newRow("GIF") << QByteArray::fromHex("474946383961010001008000" // header, screen, 2 colours
                                                "00ff000000000021f90400000000002c000000000100010000" // colours, image
                                                "0202440100" // the one pixel's code, colour 0
                                                "3b")
                         << red;
}

void TestFileDialog::openReplacesTheDrawing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QImage, picture);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture"));
    writeFile(path, bytes);
    Surface surface;
    drawSample(surface);
    SurfaceFileDialog dialog(surface);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    typeAndPress(&dialog, path, "Command3");
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The picture from the top-left at its own size; every earlier stroke, swatch included, is gone.
    QImage expected(492, 371, QImage::Format_RGB32);
    expected.fill(kWhite);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            expected.setPixel(x, y, picture.pixel(x, y));
    QCOMPARE(surface.image(), expected);
}

void TestFileDialog::saveReplacesAnExistingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("drawing.bmp"));
    writeFile(path, QByteArray(1000000, 'x')); // longer than the bitmap: nothing of it may remain
    Surface surface;
    drawSample(surface);
    SurfaceFileDialog dialog(surface);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    typeAndPress(&dialog, path, "Command1");
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(filesUnder(dir.path()), (QMap<QString, QByteArray>{{path, bitmapBytes(surface.image())}}));
}

void TestFileDialog::cancelAndCloseBoxChangeNothing_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Cancel") << false;
    QTest::newRow("close box") << true;
}

void TestFileDialog::cancelAndCloseBoxChangeNothing()
{
    QFETCH(bool, closeBox);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("drawing.bmp"));
    writeFile(path, "the old file");
    const auto files = filesUnder(dir.path());
    Surface surface;
    drawSample(surface);
    surface.pen().DrawStyle = kDashDot;
    const QImage before = surface.image();
    SurfaceFileDialog dialog(surface);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    MessageWatch messages;
    QTest::keyClicks(pathBox(&dialog), path);
    if (closeBox)
        QVERIFY(dialog.close()); // what the window's close box sends
    else
        QTest::mouseClick(button(&dialog, "Command2"), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(surface.image(), before);
    QCOMPARE(surface.pen().DrawWidth, 1);
    QCOMPARE(surface.pen().DrawStyle, int(kDashDot));
    QCOMPARE(filesUnder(dir.path()), files);
    QCOMPARE(messages.texts, QStringList());
}

namespace {
enum Setup {
    kNothing,        // the path names nothing
    kFolder,         // the path is a folder
    kRandomBytes,    // a file of bytes that are no picture
    kCutBitmap,      // a bitmap of the drawing with its second half missing
    kHugeBitmap,     // a bitmap header alone, declaring 100000 × 100000 pixels
    kUnreadable,     // a bitmap without read permission
    kReadOnlyFolder, // an existing file in a folder without write permission
    kDiskFull,       // an existing file, and no room for the new one
};
} // namespace

void TestFileDialog::failures_data()
{
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<int>("setup");
    QTest::addColumn<QString>("typed");   // inside the test's folder; empty: nothing typed
    QTest::addColumn<QString>("message"); // {path} is the typed path, {folder} its folder

    const QString open = QStringLiteral("Command3"), save = QStringLiteral("Command1");
    const QString cannotOpen = QStringLiteral("Could not open the picture \"{path}\": ");
    const QString cannotSave = QStringLiteral("Could not save the drawing to \"{path}\": ");

    QTest::newRow("open, empty path") << open << int(kNothing) << ""
                                      << "Could not open a picture: no file name was given.";
    QTest::newRow("save, empty path") << save << int(kNothing) << ""
                                      << "Could not save the drawing: no file name was given.";
    QTest::newRow("open, missing file") << open << int(kNothing) << "missing.bmp"
                                        << cannotOpen + "No such file or directory.";
    QTest::newRow("open, a folder") << open << int(kFolder) << "folder"
                                    << cannotOpen + "it is a folder, not a picture file.";
    QTest::newRow("save, a folder") << save << int(kFolder) << "folder" << cannotSave + "it is a folder.";
    QTest::newRow("open, random bytes") << open << int(kRandomBytes) << "noise"
                                        << cannotOpen + "it is not a picture in a format this program reads.";
    QTest::newRow("open, truncated bitmap")
        << open << int(kCutBitmap) << "cut.bmp"
        << cannotOpen + "the file is cut short: it has 273825 bytes, but its header declares 492 × 371 pixels, "
                        "which need 547650.";
    QTest::newRow("open, header declaring 100000 × 100000")
        << open << int(kHugeBitmap) << "huge.bmp"
        << cannotOpen + "the picture declares 100000 × 100000 pixels, more than the limit of 256 MiB "
                        "(4 bytes a pixel) for a picture this program opens.";
    QTest::newRow("open, no read permission")
        << open << int(kUnreadable) << "locked.bmp" << cannotOpen + "Permission denied.";
    QTest::newRow("save, read-only folder")
        << save << int(kReadOnlyFolder) << "read-only/drawing.bmp" << cannotSave + "Permission denied.";
    QTest::newRow("save, folder that does not exist")
        << save << int(kNothing) << "absent/drawing.bmp" << cannotSave + "the folder \"{folder}\" does not exist.";
    QTest::newRow("save over a file, disk full")
        << save << int(kDiskFull) << "drawing.bmp" << cannotSave + "File too large.";
}

void TestFileDialog::failures()
{
    QFETCH(QString, buttonName);
    QFETCH(int, setup);
    QFETCH(QString, typed);
    QFETCH(QString, message);

    if ((setup == kUnreadable || setup == kReadOnlyFolder) && runningAsRoot())
        QSKIP("running as root, which reads and writes whatever the permissions say, so a permission "
              "failure cannot be made; run the tests as an ordinary user to check this case");

    QTemporaryDir dir;
    const QString path = typed.isEmpty() ? QString() : dir.filePath(typed);
    Surface surface;
    drawSample(surface);
    switch (setup) {
    case kFolder:
        QVERIFY(QDir(dir.path()).mkdir(typed));
        writeFile(path + "/inside.bmp", "a file in the folder");
        break;
    case kRandomBytes: {
        QByteArray noise;
        quint32 state = 12345; // a fixed sequence, the same on every run
        for (int i = 0; i < 4096; ++i) {
            state = state * 1664525u + 1013904223u;
            noise.append(char(state >> 24));
        }
        writeFile(path, noise);
        break;
    }
    case kCutBitmap:
        writeFile(path, bitmapBytes(surface.image()).left(273825));
        break;
    case kHugeBitmap: {
        QByteArray header = bitmapBytes(surface.image()).left(54);
        qToLittleEndian<qint32>(100000, header.data() + 18);
        qToLittleEndian<qint32>(100000, header.data() + 22);
        writeFile(path, header);
        break;
    }
    case kUnreadable:
        writeFile(path, bitmapBytes(surface.image()));
        break;
    case kReadOnlyFolder:
    case kDiskFull:
        QVERIFY(QDir(dir.path()).mkpath(QFileInfo(path).path()));
        writeFile(path, "the old file, which must survive");
        break;
    }
    const auto files = filesUnder(dir.path());
    if (setup == kUnreadable)
        QVERIFY(QFile::setPermissions(path, {}));
    if (setup == kReadOnlyFolder)
        QVERIFY(QFile::setPermissions(QFileInfo(path).path(), QFile::ReadOwner | QFile::ExeOwner));

    surface.pen().DrawStyle = kDash;
    const QImage before = surface.image();
    SurfaceFileDialog dialog(surface);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    MessageWatch messages;
    QTest::keyClicks(pathBox(&dialog), path);

    // A full disk is stood in for by a file size limit, the one such failure a test can make
    // without a file system of its own: writes beyond it fail as on a full disk.
    rlimit fileSize{};
    if (setup == kDiskFull) {
        std::signal(SIGXFSZ, SIG_IGN); // a failed write, not a killed program
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &fileSize), 0);
        rlimit small = fileSize;
        small.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    QTest::mouseClick(button(&dialog, qPrintable(buttonName)), Qt::LeftButton);
    if (setup == kDiskFull)
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &fileSize), 0);
    if (setup == kUnreadable)
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    if (setup == kReadOnlyFolder)
        QVERIFY(QFile::setPermissions(QFileInfo(path).path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    const QString expected = QString(message).replace("{path}", path).replace("{folder}", QFileInfo(path).path());
    QCOMPARE(messages.texts, QStringList{expected});
    QCOMPARE(surface.image(), before); // a failed save puts the swatch back
    QCOMPARE(surface.pen().DrawWidth, 1);
    QCOMPARE(surface.pen().DrawStyle, int(kDash));
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(pathBox(&dialog)->text(), path);
    QCOMPARE(filesUnder(dir.path()), files);
}

QTEST_MAIN(TestFileDialog)
#include "tst_file_dialog.moc"
