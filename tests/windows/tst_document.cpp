#include "core/changes.h"
#include "core/draw_settings.h"
#include "file_size_limit.h"
#include "files_under.h"
#include "foreign_pictures.h"
#include "image_difference.h"
#include "modal_answer.h"
#include "picture_bytes.h"
#include "sample_picture.h"
#include "surface/palette.h"
#include "surface/picture_file.h"
#include "surface/surface.h"
#include "windows/drawing_area.h"
#include "windows/file_dialog.h"
#include "windows/main_window.h"
#include "windows/recent_files.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageWriter>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWindow>
#include <QtEndian>

#include <memory>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmora;

namespace {

const QRgb kWhite = paletteColour(kBrightWhite);
const QRgb kBlackPixel = paletteColour(kBlack);

// What a save blanks: the swatch is white in what a save writes and in what Copy puts on the
// clipboard, and it is drawn afresh for the current pen after an undo.
const QRect kSwatchBand(QPoint(167, 47), QPoint(237, 57));

// The image with the swatch band white: as a save writes the drawing, and the way to compare two
// drawings everywhere outside the band.
QImage withBandWhite(const QImage &image)
{
    QImage white = image.convertToFormat(QImage::Format_RGB32);
    for (int y = kSwatchBand.top(); y <= kSwatchBand.bottom(); ++y)
        for (int x = kSwatchBand.left(); x <= kSwatchBand.right(); ++x)
            white.setPixel(x, y, kWhite);
    return white;
}

// The drawing open or paste makes of a picture: white, with every opaque pixel of the picture from
// the top-left, pixel for pixel, as far as the drawing reaches.
QImage drawingOf(const QImage &picture)
{
    QImage drawing(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32);
    drawing.fill(kWhite);
    for (int y = 0; y < qMin(picture.height(), kSurfaceHeight); ++y)
        for (int x = 0; x < qMin(picture.width(), kSurfaceWidth); ++x)
            if (qAlpha(picture.pixel(x, y)) == 255)
                drawing.setPixel(x, y, picture.pixel(x, y));
    return drawing;
}

// Fails with the first pixel where the images differ, and when it was looked at.
#define VERIFY_SAME_IMAGE(when, actual, expected)                                                                      \
    do {                                                                                                               \
        const QString difference_ = firstDifference((actual).convertToFormat(QImage::Format_RGB32),                    \
                                                    (expected).convertToFormat(QImage::Format_RGB32));                 \
        QVERIFY2(difference_.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(when, difference_)));                  \
    } while (false)

// Answers every modal window shown while it lives, and keeps what each was as "name | title |
// text": a message with its OK button, a question with its escape button, and, when asked to, any
// other dialog by rejecting it.
class ModalWatch
{
public:
    enum Dialogs { LeaveDialogs, RejectDialogs };

    explicit ModalWatch(Dialogs dialogs = LeaveDialogs)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this, dialogs] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                m_seen.append(QStringList{box->objectName(), box->windowTitle(), box->text()}.join(" | "));
                QAbstractButton *answer = box->button(QMessageBox::Ok);
                QTest::mouseClick(answer ? answer : box->escapeButton(), Qt::LeftButton);
            } else if (auto *dialog = qobject_cast<QDialog *>(modal); dialog && dialogs == RejectDialogs) {
                m_seen.append(QStringList{dialog->objectName(), dialog->windowTitle()}.join(" | "));
                dialog->reject();
            }
        });
        m_timer.start();
    }
    // The dialogs shown while it watched are answered before it goes.
    ~ModalWatch() { dialogsAnswered(); }

    // What it answered, once every dialog shown is answered.
    QStringList seen() const
    {
        dialogsAnswered();
        return m_seen;
    }

private:
    QStringList m_seen;
    QTimer m_timer;
};

QString fileMessage(const QString &text)
{
    return QStringLiteral("FileMessage | FILE | ") + text;
}

QLineEdit *pathBox(QWidget *dialog)
{
    return dialog->findChild<QLineEdit *>(QStringLiteral("Text1"));
}

QPushButton *pushButton(QWidget *dialog, const char *name)
{
    return dialog->findChild<QPushButton *>(QLatin1String(name));
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether Paste is on while the Edit menu of window shows.
bool pasteOnInEditMenu(MainWindow &window)
{
    auto *edit = window.findChild<QMenu *>(QStringLiteral("Edit"));
    edit->popup(QPoint(0, 0));
    const bool on = window.findChild<QAction *>(QStringLiteral("Paste"))->isEnabled();
    edit->hide();
    return on;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

bool runningAsRoot()
{
    return geteuid() == 0;
}

// A GIF whose screen is the drawing's size, with one small frame: what a save to its name would
// turn into a bitmap.
QByteArray gifOfTheDrawingsSize()
{
    QByteArray gif("GIF89a");
    const auto u16 = [&gif](int value) {
        gif += char(value & 0xff);
        gif += char(value >> 8);
    };
    u16(kSurfaceWidth);
    u16(kSurfaceHeight);
    gif += char(0x80 | 0x70 | 0x02); // a global table of 8 colours
    gif += QByteArray("\x00\x00", 2);
    gif += QByteArray(24, '\xff');
    gif += ',';
    u16(0);
    u16(0);
    u16(2);
    u16(2);
    gif += char(0x00);
    gif += QByteArray("\x03\x03\x18\x11\x91\x00;", 7); // colour 1 four times
    return gif;
}

// The drawing's size, with the sample in its corner, in the given pixel format.
QImage wholePicture(QImage::Format format)
{
    return drawingOf(samplePicture()).convertToFormat(format);
}

enum class PathFrom {
    Open,            // File ▸ Open of the picture
    SaveAs,          // File ▸ save As to a new file
    SaveAsPng,       // File ▸ save As to a new ".png" file
    Drop,            // the picture dropped onto the drawing
    SaveKeyDialog,   // Ctrl+S with no path yet, saved through the dialog it shows
    OpenThenSaveAs,  // the picture opened, then the drawing saved elsewhere
    SaveAsThenOpen,  // saved elsewhere, then the picture opened
    OpenThenFailure, // the picture opened, then a save As elsewhere that failed
};

enum class Breakage { FolderRemoved, PathIsFolder, DiskFull, ReadOnlyFolder };

} // namespace

Q_DECLARE_METATYPE(PathFrom)
Q_DECLARE_METATYPE(Breakage)

class TestDocument : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void menuItems();
    void copyPutsTheDrawingAsSaved_data();
    void copyPutsTheDrawingAsSaved();
    void pasteMakesThePictureTheDrawing_data();
    void pasteMakesThePictureTheDrawing();
    void pasteNeedsAnImage_data();
    void pasteNeedsAnImage();
    void pasteReadsTheClipboardAsAFile_data();
    void pasteReadsTheClipboardAsAFile();
    void saveWritesToTheLastPath_data();
    void saveWritesToTheLastPath();
    void saveWritesBackOnlyAWholePicture_data();
    void saveWritesBackOnlyAWholePicture();
    void savedOverPictureIsKeptInTheTrash();
    void keysWhateverHasTheFocus_data();
    void keysWhateverHasTheFocus();
    void saveFailsLikeTheDialog_data();
    void saveFailsLikeTheDialog();
    void saveWithoutAPathShowsTheDialog_data();
    void saveWithoutAPathShowsTheDialog();
    void closingAfterSave_data();
    void closingAfterSave();
    void chooserFillsThePath_data();
    void chooserFillsThePath();
    void droppedFiles_data();
    void droppedFiles();
    void captionNamesTheFile_data();
    void captionNamesTheFile();
    void recentPictures();
    void settingsFileOfAnotherKind_data();
    void settingsFileOfAnotherKind();
    void quitGoesThroughTheCloseQuestion_data();
    void quitGoesThroughTheCloseQuestion();
    void helpTellsTheKeysAndTheVersion();

private:
    DrawingHistory &history() { return m_window->history(); }
    const QImage &image() { return m_window->surface().image(); }
    QAction *action(const char *name) { return m_window->findChild<QAction *>(QLatin1String(name)); }
    QString picturePath() { return m_dir->filePath(QStringLiteral("picture.bmp")); }

    void drag(QPoint from, QPoint to);
    void drawStrokes();
    void activate(const char *focus = "LINE");
    void keys(const QKeySequence &sequence);
    bool useFileDialog(const std::function<void()> &show, const QString &path, const char *button,
                       QStringList *messages = nullptr);
    bool useFileDialog(const char *menuItem, const QString &path, const char *button, QStringList *messages = nullptr)
    {
        return useFileDialog([this, menuItem] { action(menuItem)->trigger(); }, path, button, messages);
    }
    struct Drop {
        bool enterAccepted = false;
        bool dropAccepted = false;
    };
    Drop drop(const QList<QUrl> &urls, const QString &text = {});

    DrawSettings m_settings;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_config;
    std::unique_ptr<QTemporaryDir> m_data; // the data home, where the trash is
    std::unique_ptr<MainWindow> m_window;
};

void TestDocument::init()
{
    QGuiApplication::clipboard()->clear();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Of the drawing's size, so that a save writes it back whole.
    QVERIFY(drawingOf(samplePicture()).save(picturePath(), "BMP"));
    // The recent pictures of this row alone, kept apart from the files it reads and writes.
    m_config = std::make_unique<QTemporaryDir>();
    QVERIFY(m_config->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
    // And so does the trash, where the files saves replace go.
    m_data = std::make_unique<QTemporaryDir>();
    QVERIFY(m_data->isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data->path()));
    m_settings = DrawSettings{};
    m_window = std::make_unique<MainWindow>(m_settings);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestDocument::cleanup()
{
    // No dialog outlives its row: every one was answered, and none is left showing.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY2(!qobject_cast<QDialog *>(widget) || !widget->isVisible(), qPrintable(widget->objectName()));
    m_window.reset();
    m_dir.reset();
}

void TestDocument::drag(QPoint from, QPoint to)
{
    QWidget *area = m_window->drawingArea();
    QTest::mousePress(area, Qt::LeftButton, {}, from);
    QTest::mouseMove(area, to);
    QTest::mouseRelease(area, Qt::LeftButton, {}, to);
}

// Lines hugging the swatch band on every side and one straight through it, then, in the dashed blue
// pen (which redraws the swatch in blue), one across the drawing. Each is a step of the history.
void TestDocument::drawStrokes()
{
    QTest::mouseClick(m_window->findChild<QToolButton *>(QStringLiteral("LINE")), Qt::LeftButton);
    drag({150, 46}, {250, 46});
    drag({150, 58}, {250, 58});
    drag({166, 30}, {166, 70});
    drag({238, 30}, {238, 70});
    drag({100, 52}, {300, 52});
    QTest::mouseClick(m_window->findChild<QToolButton *>(QStringLiteral("SpinDown")), Qt::LeftButton);
    drag({10, 360}, {480, 100});
    QCOMPARE(image().pixel(200, 46), kBlackPixel);
    QCOMPARE(image().pixel(200, 58), kBlackPixel);
    QCOMPARE(image().pixel(166, 35), kBlackPixel);
    QCOMPARE(image().pixel(238, 35), kBlackPixel);
    QCOMPARE(image().pixel(120, 52), kBlackPixel);
    QCOMPARE(image().pixel(200, 50), paletteColour(kBlue)); // the swatch
    QVERIFY(!history().isSaved());
}

void TestDocument::activate(const char *focus)
{
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QWidget *control = m_window->drawingArea()->findChild<QWidget *>(QLatin1String(focus));
    QVERIFY(control);
    control->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), control);
}

// Keys go where the keyboard sends them: to the widget with the focus.
void TestDocument::keys(const QKeySequence &sequence)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keySequence(focus ? focus : m_window.get(), sequence);
}

// Runs show, which is to show the FILE dialog; types path into it and presses the named button. A
// dialog a failure left open is cancelled after its message was answered. True when the dialog came.
bool TestDocument::useFileDialog(const std::function<void()> &show, const QString &path, const char *button,
                                 QStringList *messages)
{
    auto answered = std::make_shared<bool>(false);
    auto shown = std::make_shared<QStringList>();
    answerModal<FileDialog>([=](FileDialog *dialog) {
        *answered = true;
        const ModalWatch watch;
        pathBox(dialog)->setText(path);
        QTest::mouseClick(pushButton(dialog, button), Qt::LeftButton);
        if (dialog->isVisible())
            QTest::mouseClick(pushButton(dialog, "Command2"), Qt::LeftButton);
        *shown = watch.seen();
    });
    show();
    dialogsAnswered();
    if (messages)
        *messages = *shown;
    return *answered;
}

// A drag of urls (and text) that enters the drawing and is dropped on it, whether or not the
// drawing took it when it entered.
TestDocument::Drop TestDocument::drop(const QList<QUrl> &urls, const QString &text)
{
    QMimeData data;
    if (!urls.isEmpty())
        data.setUrls(urls);
    if (!text.isEmpty())
        data.setText(text);
    QWidget *area = m_window->drawingArea();
    const QPoint at(300, 200);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(area, &enter);
    QDropEvent dropped(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(area, &dropped);
    return {enter.isAccepted(), dropped.isAccepted()};
}

void TestDocument::menuItems()
{
    // File: Open, Open Recent, Save, save As, and Quit at the end.
    auto *file = m_window->findChild<QMenu *>(QStringLiteral("File"));
    QVERIFY(file);
    QStringList items;
    for (QAction *item : file->actions())
        if (!item->isSeparator())
            items << item->objectName();
    QCOMPARE(items, (QStringList{"Open", "OpenRecentItem", "Save", "Saveas", "Quit"}));
    QCOMPARE(action("Save")->text(), QStringLiteral("&Save"));
    QCOMPARE(action("OpenRecentItem")->text(), QStringLiteral("Open &Recent"));
    QCOMPARE(action("Quit")->text(), QStringLiteral("&Quit"));
    // Help, the last menu: the guide to the keys and mouse, and About.
    const QList<QAction *> menus = m_window->menuBar()->actions();
    auto *help = m_window->findChild<QMenu *>(QStringLiteral("Help"));
    QVERIFY(help);
    QCOMPARE(menus.last(), help->menuAction());
    QCOMPARE(help->title(), QStringLiteral("&Help"));
    QCOMPARE(help->actions(), (QList<QAction *>{action("KeyboardAndMouse"), action("About")}));
    QCOMPARE(action("KeyboardAndMouse")->text(), QStringLiteral("&Keyboard and Mouse"));
    QCOMPARE(action("About")->text(), QStringLiteral("&About VELMORA"));

    // The keys are those of the desktop; Copy and Paste are on the Edit menu.
    auto *edit = m_window->findChild<QMenu *>(QStringLiteral("Edit"));
    QVERIFY(edit);
    QVERIFY(edit->actions().contains(action("Copy")));
    QVERIFY(edit->actions().contains(action("Paste")));
    QCOMPARE(action("Copy")->text(), QStringLiteral("&Copy"));
    QCOMPARE(action("Paste")->text(), QStringLiteral("&Paste"));
    QVERIFY(action("Save")->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_S)));
    QVERIFY(action("Copy")->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_C)));
    QVERIFY(action("Paste")->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_V)));
}

void TestDocument::copyPutsTheDrawingAsSaved_data()
{
    QTest::addColumn<bool>("keys"); // Ctrl+C, or Edit ▸ Copy

    QTest::newRow("Edit ▸ Copy") << false;
    QTest::newRow("Ctrl+C") << true;
}

void TestDocument::copyPutsTheDrawingAsSaved()
{
    QFETCH(bool, keys);

    drawStrokes();
    QGuiApplication::clipboard()->setText(QStringLiteral("before the copy"));
    const QImage before = image();
    const PenState pen = m_window->surface().pen();
    const int steps = history().count();
    QSignalSpy changes(m_window.get(), &MainWindow::drawingChanged);

    const ModalWatch watch;
    if (keys) {
        activate();
        this->keys(QKeySequence(Qt::CTRL | Qt::Key_C));
    } else {
        action("Copy")->trigger();
    }

    // Exactly what a save would write now: the swatch white, and every pixel beside it as drawn.
    const QImage copied = QGuiApplication::clipboard()->image();
    QCOMPARE(copied.size(), QSize(492, 371));
    VERIFY_SAME_IMAGE("the clipboard", copied, withBandWhite(before));
    // In the forms that hold it exactly, and no other: Qt would add JPEG, a 1-bit PBM and an icon.
    const QMimeData *offered = QGuiApplication::clipboard()->mimeData();
    QCOMPARE(offered->formats(), (QStringList{"image/png", "image/bmp"}));
    QVERIFY(offered->hasImage());
    for (const char *form : {"image/png", "image/bmp"})
        VERIFY_SAME_IMAGE(form, QImage::fromData(offered->data(QLatin1String(form))), withBandWhite(before));
    // The drawing on screen is no different for it, and no step or save happened.
    VERIFY_SAME_IMAGE("the drawing", image(), before);
    QCOMPARE(m_window->surface().pen().DrawWidth, pen.DrawWidth);
    QCOMPARE(m_window->surface().pen().DrawStyle, pen.DrawStyle);
    QCOMPARE(history().count(), steps);
    QCOMPARE(history().index(), steps);
    QVERIFY(!history().isSaved());
    QCOMPARE(changes.count(), 0);
    QCOMPARE(watch.seen(), QStringList());

    // Pasted back, it is the drawing as saved: one step, which undo takes back.
    action("Paste")->trigger();
    VERIFY_SAME_IMAGE("pasted back", image(), withBandWhite(before));
    QCOMPARE(history().count(), steps + 1);
    QCOMPARE(history().undoText(), QStringLiteral("paste"));
}

void TestDocument::pasteMakesThePictureTheDrawing_data()
{
    QTest::addColumn<QImage>("picture");

    QTest::newRow("smaller than the drawing") << samplePicture();

    QImage large(600, 500, QImage::Format_RGB32);
    large.fill(paletteColour(kCyan));
    for (int i = 0; i < 500; ++i)
        large.setPixel(i, i, paletteColour(kRed));
    large.setPixel(491, 370, paletteColour(kBlue)); // the last pixel the drawing holds
    large.setPixel(492, 370, paletteColour(kBlack));
    large.setPixel(491, 371, paletteColour(kBlack));
    QTest::newRow("larger than the drawing, cut") << large;

    QImage dense = samplePicture().scaled(100, 80);
    dense.setDevicePixelRatio(2); // as a screenshot of a high-density screen comes
    QTest::newRow("at a device pixel ratio of 2, pixel for pixel") << dense;

    QImage clear(120, 90, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    for (int y = 0; y < 90; ++y)
        for (int x = 60; x < 120; ++x)
            clear.setPixel(x, y, qRgba(0, 0, 128, 255));
    QTest::newRow("partly transparent, over white") << clear;

    QImage wide(492, 1, QImage::Format_RGB32); // one row, the rest of the drawing white
    wide.fill(paletteColour(kRed));
    QTest::newRow("a single row") << wide;
}

// Paste makes the picture the drawing just as open makes a picture file the drawing, and is one
// step of the history.
void TestDocument::pasteMakesThePictureTheDrawing()
{
    QFETCH(QImage, picture);

    // The same picture opened from a file, for what open makes of it.
    const QString png = m_dir->filePath(QStringLiteral("pasted.png"));
    QVERIFY(picture.save(png, "PNG"));
    Surface opened;
    const Change open = openPicture(opened, png);
    QVERIFY2(open.error.isEmpty(), qPrintable(open.error));

    drawStrokes();
    const QImage before = image();
    const int steps = history().count();
    QGuiApplication::clipboard()->setImage(picture);
    QVERIFY(action("Paste")->isEnabled());

    const ModalWatch watch;
    action("Paste")->trigger();
    QCOMPARE(watch.seen(), QStringList());
    VERIFY_SAME_IMAGE("pasted", image(), drawingOf(picture));
    VERIFY_SAME_IMAGE("pasted, against open", image(), opened.image());

    QCOMPARE(history().count(), steps + 1);
    QCOMPARE(history().undoText(), QStringLiteral("paste"));
    QVERIFY(!history().isSaved()); // a paste is no save
    action("Undo")->trigger();
    VERIFY_SAME_IMAGE("undone", withBandWhite(image()), withBandWhite(before));
    QCOMPARE(history().index(), steps);
    action("Redo")->trigger();
    VERIFY_SAME_IMAGE("redone", withBandWhite(image()), withBandWhite(drawingOf(picture)));
}

void TestDocument::pasteNeedsAnImage_data()
{
    QTest::addColumn<QString>("clipboard"); // what the clipboard is given, in turn
    QTest::addColumn<bool>("enabled");

    QTest::newRow("nothing") << "clear" << false;
    QTest::newRow("text") << "text" << false;
    QTest::newRow("an image") << "image" << true;
    QTest::newRow("an image, then text") << "image text" << false;
    QTest::newRow("an image, then cleared") << "image clear" << false;
    QTest::newRow("text, then an image") << "text image" << true;
}

void TestDocument::pasteNeedsAnImage()
{
    QFETCH(QString, clipboard);
    QFETCH(bool, enabled);

    drawStrokes();
    for (const QString &step : clipboard.split(QLatin1Char(' '))) {
        if (step == QLatin1String("clear"))
            QGuiApplication::clipboard()->clear();
        else if (step == QLatin1String("text"))
            QGuiApplication::clipboard()->setText(QStringLiteral("a picture, in words"));
        else
            QGuiApplication::clipboard()->setImage(samplePicture());
    }
    // As the Edit menu shows, Paste is on only with a picture to take, in the window open meanwhile
    // and in one opened now. Outside the menu it is on, so that Ctrl+V always tries.
    QCOMPARE(pasteOnInEditMenu(*m_window), enabled);
    QVERIFY(action("Paste")->isEnabled());
    {
        DrawSettings settings;
        MainWindow another(settings);
        QVERIFY(another.findChild<QAction *>(QStringLiteral("Paste"))->isEnabled());
        QCOMPARE(pasteOnInEditMenu(another), enabled);
    }

    // Ctrl+V pastes an image; without one it changes nothing and says why.
    const QImage before = image();
    const int steps = history().count();
    activate();
    const ModalWatch watch;
    keys(QKeySequence(Qt::CTRL | Qt::Key_V));
    QCOMPARE(watch.seen(),
             enabled ? QStringList()
                     : QStringList{"PasteMessage | VELMORA | Could not paste: the clipboard holds no picture."});
    VERIFY_SAME_IMAGE("after Ctrl+V", image(), enabled ? drawingOf(samplePicture()) : before);
    QCOMPARE(history().count(), steps + (enabled ? 1 : 0));
}

void TestDocument::pasteReadsTheClipboardAsAFile_data()
{
    QTest::addColumn<QVariantMap>("forms"); // what the clipboard holds, by form
    QTest::addColumn<QImage>("picture");    // what the drawing becomes; null: the paste is refused
    QTest::addColumn<QString>("reason");    // part of the refusal's message

    const QImage picture = samplePicture().mirrored(true, false);
    const QByteArray garbage("a picture only in name");
    QTest::newRow("PNG before bitmap") << QVariantMap{{"image/png", encoded(picture, "PNG")}, {"image/bmp", garbage}}
                                       << picture << QString();
    QTest::newRow("bitmap before JPEG") << QVariantMap{{"image/bmp", encoded(picture, "BMP")}, {"image/jpeg", garbage}}
                                        << picture << QString();
    const QByteArray jpeg = encoded(picture, "JPEG");
    QTest::newRow("JPEG before GIF") << QVariantMap{{"image/jpeg", jpeg}, {"image/gif", garbage}}
                                     << QImage::fromData(jpeg, "JPEG") << QString();
    // This Qt reads GIF but does not write it: a 1 × 1 GIF of one red pixel, made by hand.
    QImage red(1, 1, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    QTest::newRow("GIF") << QVariantMap{{"image/gif", QByteArray::fromHex("474946383961010001008000"
                                                                          "00ff000000000021f90400000000002c00000000"
                                                                          "0100010000"
                                                                          "0202440100"
                                                                          "3b")}}
                         << red << QString();

    // A bitmap whose header declares 150 × 150 pixels, cut after its lower 75 rows of 452 bytes: a
    // reader that took it would show whatever memory held where rows are missing, such as the
    // picture pasted before.
    QImage square(150, 150, QImage::Format_RGB32);
    square.fill(paletteColour(kCyan));
    QTest::newRow("a bitmap cut short") << QVariantMap{{"image/bmp", encoded(square, "BMP").left(54 + 75 * 452)}}
                                        << QImage() << "cut short";
    QByteArray huge = encoded(square, "BMP");
    qToLittleEndian<qint32>(30000, huge.data() + 18);
    qToLittleEndian<qint32>(30000, huge.data() + 22);
    QTest::newRow("a bitmap beyond the size limit")
        << QVariantMap{{"image/bmp", huge}} << QImage() << "more than the limit";
    QTest::newRow("not a picture") << QVariantMap{{"image/png", garbage}} << QImage() << "not a picture";

    // Pictures of other formats are read by no plugin this machine may have: named as a PNG they
    // are refused for what they are, and in a form of their own the form is named.
    const QMap<QByteArray, QString> ownForm{
        {"svg", "image/svg+xml"}, {"tiff", "image/tiff"}, {"webp", "image/webp"}, {"ico", "image/vnd.microsoft.icon"}};
    for (const ForeignPicture &foreign : foreignPictures()) {
        QTest::newRow(qPrintable(QStringLiteral("%1, offered as PNG").arg(QLatin1String(foreign.row))))
            << QVariantMap{{"image/png", foreign.bytes}} << QImage() << foreign.reason;
        if (ownForm.contains(foreign.format))
            QTest::newRow(qPrintable(QStringLiteral("%1, in its own form").arg(QLatin1String(foreign.row))))
                << QVariantMap{{ownForm[foreign.format], foreign.bytes}} << QImage()
                << QStringLiteral("holds the picture as %1, a form this program does not read")
                       .arg(ownForm[foreign.format]);
    }
}

// A paste reads the clipboard's bytes as open reads a file, in the best form it holds: PNG, then
// bitmap, JPEG and GIF. A picture open would refuse is refused, with the reason, and leaves the
// drawing as it was.
void TestDocument::pasteReadsTheClipboardAsAFile()
{
    QFETCH(QVariantMap, forms);
    QFETCH(QImage, picture);
    QFETCH(QString, reason);

    // An earlier paste, whose pixels a careless reader could show again.
    QGuiApplication::clipboard()->setImage(samplePicture());
    action("Paste")->trigger();
    drag({300, 200}, {450, 200});
    const QImage before = image();
    const int steps = history().count();

    auto *data = new QMimeData;
    for (auto form = forms.cbegin(); form != forms.cend(); ++form)
        data->setData(form.key(), form.value().toByteArray());
    QGuiApplication::clipboard()->setMimeData(data);
    const ModalWatch watch;
    action("Paste")->trigger();

    if (!picture.isNull()) {
        QCOMPARE(watch.seen(), QStringList());
        VERIFY_SAME_IMAGE("pasted", image(), drawingOf(picture));
        QCOMPARE(history().count(), steps + 1);
        return;
    }
    QCOMPARE(watch.seen().size(), 1);
    const QString message = watch.seen().first();
    QVERIFY2(message.startsWith(QLatin1String("PasteMessage | VELMORA | ")) &&
                 message.contains(QLatin1String("clipboard")) && message.contains(reason),
             qPrintable(message));
    VERIFY_SAME_IMAGE("after the refusal", image(), before);
    QCOMPARE(history().count(), steps);
}

void TestDocument::saveWritesToTheLastPath_data()
{
    QTest::addColumn<PathFrom>("from");
    QTest::addColumn<QString>("target"); // the file Save writes, in the test's folder
    QTest::addColumn<bool>("keys");      // Ctrl+S, or File ▸ Save

    QTest::newRow("after open, Ctrl+S") << PathFrom::Open << "picture.bmp" << true;
    QTest::newRow("after open, File ▸ Save") << PathFrom::Open << "picture.bmp" << false;
    QTest::newRow("after save As, Ctrl+S") << PathFrom::SaveAs << "drawing" << true;
    QTest::newRow("after save As, File ▸ Save") << PathFrom::SaveAs << "drawing" << false;
    QTest::newRow("after save As to .png, Ctrl+S") << PathFrom::SaveAsPng << "drawing.png" << true;
    QTest::newRow("after a drop, Ctrl+S") << PathFrom::Drop << "picture.bmp" << true;
    QTest::newRow("after Ctrl+S through the dialog") << PathFrom::SaveKeyDialog << "drawing" << true;
    QTest::newRow("open, then save As elsewhere") << PathFrom::OpenThenSaveAs << "drawing" << true;
    QTest::newRow("save As elsewhere, then open") << PathFrom::SaveAsThenOpen << "picture.bmp" << true;
    QTest::newRow("open, then a failed save As") << PathFrom::OpenThenFailure << "picture.bmp" << true;
}

void TestDocument::saveWritesToTheLastPath()
{
    QFETCH(PathFrom, from);
    QFETCH(QString, target);
    QFETCH(bool, keys);

    const QString path = m_dir->filePath(target);
    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere.bmp"));
    QStringList messages;
    drawStrokes();
    switch (from) {
    case PathFrom::Open:
        QVERIFY(useFileDialog("Open", picturePath(), "Command3", &messages));
        break;
    case PathFrom::SaveAs:
    case PathFrom::SaveAsPng:
        QVERIFY(useFileDialog("Saveas", path, "Command1", &messages));
        break;
    case PathFrom::Drop:
        QVERIFY(drop({QUrl::fromLocalFile(picturePath())}).dropAccepted);
        break;
    case PathFrom::SaveKeyDialog:
        activate();
        QVERIFY(useFileDialog([this] { this->keys(QKeySequence(Qt::CTRL | Qt::Key_S)); }, path, "Command1", &messages));
        break;
    case PathFrom::OpenThenSaveAs:
        QVERIFY(useFileDialog("Open", picturePath(), "Command3", &messages));
        QVERIFY(useFileDialog("Saveas", path, "Command1", &messages));
        break;
    case PathFrom::SaveAsThenOpen:
        QVERIFY(useFileDialog("Saveas", elsewhere, "Command1", &messages));
        QVERIFY(useFileDialog("Open", picturePath(), "Command3", &messages));
        break;
    case PathFrom::OpenThenFailure:
        QVERIFY(useFileDialog("Open", picturePath(), "Command3", &messages));
        QVERIFY(useFileDialog("Saveas", m_dir->filePath("absent/drawing.bmp"), "Command1", &messages));
        QCOMPARE(messages.size(), 1); // the failure's
        messages.clear();
        break;
    }
    QCOMPARE(messages, QStringList());
    QVERIFY(QFileInfo::exists(path));
    const QByteArray old = fileBytes(path);

    // Drawn over whatever the row left, so that the file must change.
    drag({20, 300}, {470, 320});
    drag({400, 20}, {420, 360});
    const QImage drawn = image();
    QVERIFY(!history().isSaved());
    QMap<QString, QByteArray> files = filesUnder(m_dir->path());

    {
        const ModalWatch watch(ModalWatch::RejectDialogs);
        if (keys) {
            activate();
            this->keys(QKeySequence(Qt::CTRL | Qt::Key_S));
        } else {
            action("Save")->trigger();
        }
        QCOMPARE(watch.seen(), QStringList()); // no dialog, no message
    }

    // The file is replaced by the drawing as saved, in its format; nothing else is written.
    const QByteArray bytes = fileBytes(path);
    QVERIFY(bytes != old);
    if (path.endsWith(QLatin1String(".png")))
        QCOMPARE(bytes.left(4), QByteArray("\x89PNG"));
    else
        QCOMPARE(bytes.left(2), QByteArray("BM"));
    files[path] = bytes;
    QCOMPARE(filesUnder(m_dir->path()), files);
    const PictureRead read = readPicture(path);
    QVERIFY2(read.ok(), qPrintable(read.error));
    VERIFY_SAME_IMAGE("the file", read.image, withBandWhite(drawn));
    VERIFY_SAME_IMAGE("the drawing", image(), withBandWhite(drawn)); // the swatch blanked, as by a save
    QVERIFY(history().isSaved());
}

void TestDocument::saveWritesBackOnlyAWholePicture_data()
{
    QTest::addColumn<QString>("name");      // of the file opened, in the test's folder
    QTest::addColumn<QImage>("picture");    // what the file holds (null: a GIF)
    QTest::addColumn<QByteArray>("format"); // how it is written: by Qt's writer, or "saved" by a save
    QTest::addColumn<bool>("dropped");      // dropped onto the drawing, or opened through the dialog
    QTest::addColumn<bool>("writesBack");   // Save writes to it without asking

    const QImage whole = wholePicture(QImage::Format_RGB32);
    QTest::newRow("BMP of the drawing's size") << "whole.bmp" << whole << QByteArray("BMP") << false << true;
    QTest::newRow("BMP of the drawing's size, dropped") << "whole.bmp" << whole << QByteArray("BMP") << true << true;
    QTest::newRow("BMP under a name with no extension") << "whole" << whole << QByteArray("BMP") << false << true;
    QTest::newRow("8-bit BMP of the drawing's size")
        << "indexed.bmp" << wholePicture(QImage::Format_Indexed8) << QByteArray("BMP") << false << true;
    QTest::newRow("PNG of the drawing's size") << "whole.png" << whole << QByteArray("PNG") << false << true;
    // Written by a save: four colours, so a palette of 2 bits a pixel.
    QTest::newRow("PNG saved by this program") << "saved.png" << whole << QByteArray("saved") << false << true;
    QTest::newRow("PNG with an alpha channel, all opaque")
        << "opaque.png" << wholePicture(QImage::Format_ARGB32) << QByteArray("PNG") << false << true;
    QTest::newRow("JPEG") << "photo.jpg" << whole << QByteArray("JPEG") << false << false;
    QTest::newRow("JPEG, dropped") << "photo.jpg" << whole << QByteArray("JPEG") << true << false;
    QTest::newRow("GIF") << "still.gif" << QImage() << QByteArray("GIF") << false << false;
    QImage large(800, 600, QImage::Format_RGB32);
    large.fill(Qt::white);
    QTest::newRow("PNG larger than the drawing") << "large.png" << large << QByteArray("PNG") << false << false;
    QTest::newRow("BMP smaller than the drawing")
        << "small.bmp" << samplePicture() << QByteArray("BMP") << false << false;
    QImage transparent = wholePicture(QImage::Format_ARGB32);
    transparent.setPixel(300, 300, qRgba(0, 0, 0, 0));
    QTest::newRow("PNG with a transparent pixel") << "clear.png" << transparent << QByteArray("PNG") << false << false;
    QTest::newRow("16-bit PNG") << "deep.png" << wholePicture(QImage::Format_RGBX64) << QByteArray("PNG") << false
                                << false;
    QTest::newRow("PNG named .bmp") << "named.bmp" << whole << QByteArray("PNG") << false << false;
    QTest::newRow("BMP named .png") << "named.png" << whole << QByteArray("BMP") << false << false;
}

// Save writes without asking only where the file it replaces held nothing the drawing lacks: a
// picture in another format, of another size, with transparency or deeper channels would be
// silently turned into a drawing-sized bitmap under its old name. Save then asks, as save As does.
void TestDocument::saveWritesBackOnlyAWholePicture()
{
    QFETCH(QString, name);
    QFETCH(QImage, picture);
    QFETCH(QByteArray, format);
    QFETCH(bool, dropped);
    QFETCH(bool, writesBack);

    const QString path = m_dir->filePath(name);
    if (picture.isNull()) {
        writeFile(path, gifOfTheDrawingsSize());
    } else if (format == "saved") {
        QVERIFY(writePicture(picture, path).ok);
        QCOMPARE(fileBytes(path).mid(24, 2), QByteArray("\x02\x03"));
    } else {
        QVERIFY(QImageWriter(path, format).write(picture));
    }
    if (dropped) {
        const ModalWatch watch;
        QVERIFY(drop({QUrl::fromLocalFile(path)}).dropAccepted);
        QCOMPARE(watch.seen(), QStringList());
    } else {
        QStringList messages;
        QVERIFY(useFileDialog("Open", path, "Command3", &messages));
        QCOMPARE(messages, QStringList());
    }
    const QByteArray old = fileBytes(path);
    drag({20, 300}, {470, 320});
    const QImage drawn = image();

    QStringList seen;
    {
        const ModalWatch watch(ModalWatch::RejectDialogs);
        activate();
        keys(QKeySequence(Qt::CTRL | Qt::Key_S));
        seen = watch.seen();
    }
    if (writesBack) {
        QCOMPARE(seen, QStringList());
        const PictureRead read = readPicture(path);
        QVERIFY2(read.ok(), qPrintable(read.error));
        VERIFY_SAME_IMAGE("the file", read.image.convertToFormat(QImage::Format_RGB32), withBandWhite(drawn));
        QVERIFY(history().isSaved());
    } else {
        QCOMPARE(seen, (QStringList{"Form3 | FILE"})); // the FILE dialog, cancelled
        QCOMPARE(fileBytes(path), old);
        VERIFY_SAME_IMAGE("the drawing", image(), drawn);
        QVERIFY(!history().isSaved());
    }
}

// File ▸ Open, a picture's path typed, Tab to save and Space: the picture is replaced by the
// drawing, and can be brought back from the trash byte for byte. A file that holds this drawing
// alone, saved to before or opened whole, is replaced for good.
void TestDocument::savedOverPictureIsKeptInTheTrash()
{
    const QString other = m_dir->filePath(QStringLiteral("other picture.bmp"));
    QVERIFY(samplePicture().save(other, "BMP"));
    const QByteArray old = fileBytes(other);
    drawStrokes();
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QString focused;
    answerModal<FileDialog>([&](FileDialog *dialog) {
        QLineEdit *box = pathBox(dialog);
        QTest::keyClicks(box, other);
        QTest::keyClick(box, Qt::Key_Tab);
        focused = dialog->focusWidget()->objectName();
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Space);
    });
    action("Open")->trigger();
    dialogsAnswered();
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    QCOMPARE(focused, QStringLiteral("Command1")); // save
    QVERIFY(history().isSaved());
    const PictureRead saved = readPicture(other);
    QVERIFY2(saved.ok(), qPrintable(saved.error));
    VERIFY_SAME_IMAGE("the file", saved.image.convertToFormat(QImage::Format_RGB32), image());

    const QString trash = m_data->filePath(QStringLiteral("Trash"));
    const auto trashed = [&] { return filesUnder(trash + QStringLiteral("/files")); };
    QCOMPARE(trashed().keys(), QStringList{trash + QStringLiteral("/files/other picture.bmp")});
    QCOMPARE(trashed().first(), old);
    const QByteArray info = fileBytes(trash + QStringLiteral("/info/other picture.bmp.trashinfo"));
    const QByteArray path = QFile::encodeName(QFileInfo(other).canonicalFilePath()).replace(" ", "%20");
    const QRegularExpression form(QStringLiteral("\\[Trash Info\\]\nPath=(.*)\nDeletionDate=(.*)\n"));
    const QRegularExpressionMatch match = form.match(QString::fromUtf8(info));
    QVERIFY2(match.hasMatch() && match.capturedStart() == 0 && match.capturedLength() == info.size(), info.constData());
    QCOMPARE(match.captured(1).toUtf8(), path);
    const QDateTime deleted = QDateTime::fromString(match.captured(2), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    QVERIFY2(deleted >= before && deleted <= after, info.constData());

    // Saved to in this run, the file holds this drawing alone.
    drag({20, 300}, {470, 320});
    activate();
    keys(QKeySequence(Qt::CTRL | Qt::Key_S));
    QVERIFY(history().isSaved());
    const PictureRead again = readPicture(other);
    QVERIFY2(again.ok(), qPrintable(again.error));
    VERIFY_SAME_IMAGE("the file saved again", again.image.convertToFormat(QImage::Format_RGB32), image());
    QCOMPARE(trashed().size(), 1);

    // And so does the picture opened, where a save writes its whole picture back.
    QVERIFY(useFileDialog("Open", picturePath(), "Command3"));
    drag({400, 20}, {420, 360});
    activate();
    keys(QKeySequence(Qt::CTRL | Qt::Key_S));
    QVERIFY(history().isSaved());
    QCOMPARE(trashed().size(), 1);
}

void TestDocument::keysWhateverHasTheFocus_data()
{
    QTest::addColumn<QString>("focus"); // the control of the window holding the focus
    QTest::newRow("tool bar") << "LINE";
    QTest::newRow("point box") << "Text1";
    QTest::newRow("command box") << "Text2";
    QTest::newRow("spin button") << "SpinButton1";
}

// Ctrl+C, Ctrl+V and Ctrl+S act on the drawing whichever control of the window has the focus. The
// point and command boxes are the program's, written and never read: a key they took for their own
// text would leave the drawing uncopied, unpasted or unsaved.
void TestDocument::keysWhateverHasTheFocus()
{
    QFETCH(QString, focus);

    QVERIFY(useFileDialog("Open", picturePath(), "Command3"));
    drawStrokes();
    activate(qPrintable(focus));
    QWidget *control = QApplication::focusWidget();
    QStringList missed; // the keys that did not do their work
    const auto press = [&](const QKeySequence &sequence) {
        // Active again after a dialog the last key showed.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        control->setFocus(Qt::TabFocusReason);
        keys(sequence);
    };

    QGuiApplication::clipboard()->setText(QStringLiteral("before the copy"));
    const QImage drawn = image();
    press(QKeySequence(Qt::CTRL | Qt::Key_C));
    if (!firstDifference(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
                         withBandWhite(drawn))
             .isEmpty())
        missed << QStringLiteral("Ctrl+C");

    const QImage picture = samplePicture().mirrored(true, false);
    QGuiApplication::clipboard()->setImage(picture);
    const int steps = history().count();
    press(QKeySequence(Qt::CTRL | Qt::Key_V));
    if (history().count() != steps + 1 || !firstDifference(image(), drawingOf(picture)).isEmpty())
        missed << QStringLiteral("Ctrl+V");

    // The keys that show a window: the FILE dialog, the guide, and Ctrl+Q's close question, whose
    // Cancel keeps the window.
    const struct {
        QKeySequence keys;
        QString shows;
    } showing[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_O), QStringLiteral("Form3 | FILE")},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), QStringLiteral("Form3 | FILE")},
        {QKeySequence(Qt::Key_F1), QStringLiteral("GuideMessage | Keyboard and Mouse")},
        {QKeySequence(Qt::CTRL | Qt::Key_Q),
         QStringLiteral("CloseQuestion | VELMORA | Save the drawing before closing?")},
    };
    for (const auto &key : showing) {
        const ModalWatch watch(ModalWatch::RejectDialogs);
        press(key.keys);
        const QStringList seen = watch.seen();
        if (seen.size() != 1 || !seen.first().startsWith(key.shows))
            missed << key.keys.toString() + QStringLiteral(" (showed: ") + seen.join(QStringLiteral("; ")) + u')';
    }
    QVERIFY(m_window->isVisible());

    const QImage toSave = image();
    {
        const ModalWatch watch(ModalWatch::RejectDialogs);
        press(QKeySequence(Qt::CTRL | Qt::Key_S));
        QCOMPARE(watch.seen(), QStringList());
    }
    const PictureRead saved = readPicture(picturePath());
    if (!saved.ok() ||
        !firstDifference(saved.image.convertToFormat(QImage::Format_RGB32), withBandWhite(toSave)).isEmpty())
        missed << QStringLiteral("Ctrl+S");
    QVERIFY2(missed.isEmpty(),
             qPrintable(QStringLiteral("not done with the focus in %1: %2").arg(focus, missed.join(", "))));
}

void TestDocument::saveFailsLikeTheDialog_data()
{
    QTest::addColumn<Breakage>("breakage");
    QTest::addColumn<QString>("reason"); // {folder}: the path's folder

    QTest::newRow("its folder removed") << Breakage::FolderRemoved << "the folder \"{folder}\" does not exist";
    QTest::newRow("a folder in its place") << Breakage::PathIsFolder << "it is a folder";
    QTest::newRow("disk full") << Breakage::DiskFull << "File too large";
    QTest::newRow("its folder made read-only") << Breakage::ReadOnlyFolder << "Permission denied";
}

// Ctrl+S to a path that can no longer be written: the message the FILE dialog shows for it, the
// drawing and the old file as they were, and the path kept for when the fault is mended.
void TestDocument::saveFailsLikeTheDialog()
{
    QFETCH(Breakage, breakage);
    QFETCH(QString, reason);

    if (breakage == Breakage::ReadOnlyFolder && runningAsRoot())
        QSKIP("running as root, which writes whatever the permissions say, so a permission failure cannot be "
              "made; run the tests as an ordinary user to check this case");

    const QString folder = m_dir->filePath(QStringLiteral("pictures"));
    const QString path = folder + QStringLiteral("/picture.bmp");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::copy(picturePath(), path));
    QVERIFY(useFileDialog("Open", path, "Command3"));
    drawStrokes();

    switch (breakage) {
    case Breakage::FolderRemoved:
        QVERIFY(QDir(folder).removeRecursively());
        break;
    case Breakage::PathIsFolder:
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path));
        break;
    case Breakage::DiskFull:
        break;
    case Breakage::ReadOnlyFolder:
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        break;
    }
    // Writable again however the row ends, so that the test's folder can be removed.
    const auto writable = qScopeGuard([&] {
        if (breakage == Breakage::ReadOnlyFolder)
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    const QImage before = image();
    const PenState pen = m_window->surface().pen();
    const auto files = filesUnder(m_dir->path());

    QStringList dialogSays;
    QStringList keySays;
    {
        std::optional<FileSizeLimit> limit;
        if (breakage == Breakage::DiskFull)
            QVERIFY(limit.emplace(4096).isSet()); // far below the drawing's 547,650 bytes
        QVERIFY(useFileDialog("Saveas", path, "Command1", &dialogSays));
        activate();
        const ModalWatch watch(ModalWatch::RejectDialogs);
        keys(QKeySequence(Qt::CTRL | Qt::Key_S));
        keySays = watch.seen();
    }
    if (breakage == Breakage::ReadOnlyFolder)
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    const QString message = QStringLiteral("Could not save the drawing to \"%1\": %2.")
                                .arg(path, QString(reason).replace(QStringLiteral("{folder}"), folder));
    QCOMPARE(dialogSays, QStringList{fileMessage(message)});
    QCOMPARE(keySays, dialogSays);
    VERIFY_SAME_IMAGE("after the failure", image(), before); // the swatch put back
    QCOMPARE(m_window->surface().pen().DrawWidth, pen.DrawWidth);
    QCOMPARE(filesUnder(m_dir->path()), files);
    QVERIFY(!history().isSaved());

    // Mended, the same key saves to the same path.
    if (breakage == Breakage::FolderRemoved)
        QVERIFY(QDir().mkpath(folder));
    if (breakage == Breakage::PathIsFolder)
        QVERIFY(QDir().rmdir(path));
    {
        activate();
        const ModalWatch watch(ModalWatch::RejectDialogs);
        keys(QKeySequence(Qt::CTRL | Qt::Key_S));
        QCOMPARE(watch.seen(), QStringList());
    }
    const PictureRead read = readPicture(path);
    QVERIFY2(read.ok(), qPrintable(read.error));
    VERIFY_SAME_IMAGE("saved once mended", read.image, withBandWhite(before));
    QVERIFY(history().isSaved());
}

void TestDocument::saveWithoutAPathShowsTheDialog_data()
{
    QTest::addColumn<QString>("before"); // what happened first
    QTest::addColumn<bool>("keys");      // Ctrl+S, or File ▸ Save

    QTest::newRow("new window, Ctrl+S") << "" << true;
    QTest::newRow("new window, File ▸ Save") << "" << false;
    QTest::newRow("after a failed open") << "failed open" << true;
    QTest::newRow("after a failed save As") << "failed save" << true;
    QTest::newRow("after a failed drop") << "failed drop" << true;
    QTest::newRow("after a paste") << "paste" << true;
}

void TestDocument::saveWithoutAPathShowsTheDialog()
{
    QFETCH(QString, before);
    QFETCH(bool, keys);

    drawStrokes();
    const QString noise = m_dir->filePath(QStringLiteral("noise.bmp"));
    writeFile(noise, QByteArray(1000, 'x'));
    QStringList messages;
    if (before == QLatin1String("failed open")) {
        QVERIFY(useFileDialog("Open", noise, "Command3", &messages));
    } else if (before == QLatin1String("failed save")) {
        QVERIFY(useFileDialog("Saveas", m_dir->filePath(QStringLiteral("absent/drawing.bmp")), "Command1", &messages));
    } else if (before == QLatin1String("failed drop")) {
        const ModalWatch watch;
        QVERIFY(drop({QUrl::fromLocalFile(noise)}).dropAccepted);
        messages = watch.seen();
    } else if (before == QLatin1String("paste")) {
        QGuiApplication::clipboard()->setImage(samplePicture());
        action("Paste")->trigger();
    }
    QCOMPARE(messages.size(), before.startsWith(QLatin1String("failed")) ? 1 : 0);
    const QImage drawn = image();
    const auto files = filesUnder(m_dir->path());

    QStringList seen;
    QString typed = QStringLiteral("not shown");
    answerModal<FileDialog>([&](FileDialog *dialog) {
        seen << dialog->objectName() << dialog->windowTitle();
        typed = pathBox(dialog)->text();
        QTest::mouseClick(pushButton(dialog, "Command2"), Qt::LeftButton);
    });
    if (keys) {
        activate();
        this->keys(QKeySequence(Qt::CTRL | Qt::Key_S));
    } else {
        action("Save")->trigger();
    }
    QVERIFY(dialogsAnswered());
    QCOMPARE(seen, (QStringList{"Form3", "FILE"}));
    QCOMPARE(typed, QString());
    VERIFY_SAME_IMAGE("after Cancel", image(), drawn);
    QCOMPARE(filesUnder(m_dir->path()), files);
    QVERIFY(!history().isSaved());
}

void TestDocument::closingAfterSave_data()
{
    QTest::addColumn<QString>("save");
    QTest::addColumn<bool>("asks"); // whether closing asks whether to save

    QTest::newRow("Ctrl+S to the last path") << "last path" << false;
    QTest::newRow("Ctrl+S through the dialog") << "dialog" << false;
    QTest::newRow("Ctrl+S that failed") << "failure" << true;
    QTest::newRow("a stroke after Ctrl+S") << "stroke after" << true;
}

void TestDocument::closingAfterSave()
{
    QFETCH(QString, save);
    QFETCH(bool, asks);

    const QString path = m_dir->filePath(QStringLiteral("drawing.bmp"));
    if (save != QLatin1String("dialog"))
        QVERIFY(useFileDialog("Open", picturePath(), "Command3"));
    drawStrokes();
    if (save == QLatin1String("failure")) {
        QVERIFY(QFile::remove(picturePath()));
        QVERIFY(QDir().mkpath(picturePath())); // a folder where the picture was
    }

    activate();
    QStringList messages;
    if (save == QLatin1String("dialog")) {
        QVERIFY(useFileDialog([this] { keys(QKeySequence(Qt::CTRL | Qt::Key_S)); }, path, "Command1", &messages));
    } else {
        const ModalWatch watch(ModalWatch::RejectDialogs);
        keys(QKeySequence(Qt::CTRL | Qt::Key_S));
        messages = watch.seen();
    }
    QCOMPARE(messages.size(), save == QLatin1String("failure") ? 1 : 0);
    if (save == QLatin1String("stroke after"))
        drag({30, 200}, {460, 210});

    // A question asked is answered with Cancel, which keeps the window.
    const ModalWatch watch(ModalWatch::RejectDialogs);
    const bool closed = m_window->close();
    QCOMPARE(closed, !asks);
    QCOMPARE(watch.seen().size(), asks ? 1 : 0);
    if (asks)
        QVERIFY(watch.seen().first().startsWith(QLatin1String("CloseQuestion | ")));
    QCOMPARE(m_window->isVisible(), asks);
}

void TestDocument::chooserFillsThePath_data()
{
    QTest::addColumn<QString>("typed");  // in the test's folder; empty: nothing typed
    QTest::addColumn<QString>("chosen"); // in the test's folder; empty: Cancel
    QTest::addColumn<QString>("folder"); // where the chooser starts, in the test's folder

    QTest::newRow("a new file") << "drawing.bmp"
                                << "new.png"
                                << "";
    QTest::newRow("an existing file, not asked about") << "drawing.bmp"
                                                       << "picture.bmp"
                                                       << "";
    QTest::newRow("a file in another folder") << "sub/drawing.bmp"
                                              << "picture.bmp"
                                              << "sub";
    QTest::newRow("Cancel") << "sub/drawing.bmp"
                            << ""
                            << "sub";
    QTest::newRow("Cancel with nothing typed") << ""
                                               << ""
                                               << "";
}

void TestDocument::chooserFillsThePath()
{
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QFETCH(QString, folder);

    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sub")));
    const auto noAction = [](const QString &) { return QStringLiteral("not to be pressed"); };
    FileDialog dialog(noAction, noAction, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QString typedPath = typed.isEmpty() ? QString() : m_dir->filePath(typed);
    QTest::keyClicks(pathBox(&dialog), typedPath);
    QPushButton *choose = pushButton(&dialog, "Command4");
    QVERIFY(choose);
    QCOMPARE(choose->text(), QStringLiteral("&Browse…"));

    const QString chosenPath = chosen.isEmpty() ? QString() : m_dir->filePath(chosen);
    auto answered = std::make_shared<bool>(false);
    QString startFolder, startName;
    answerModal<QFileDialog>([&, answered](QFileDialog *chooser) {
        *answered = true;
        startFolder = QFileInfo(chooser->directory().absolutePath()).canonicalFilePath();
        auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        startName = name ? name->text() : QStringLiteral("no file name box");
        if (!name || chosenPath.isEmpty()) {
            chooser->reject();
            return;
        }
        name->setText(chosenPath);
        static_cast<QDialog *>(chooser)->accept(); // as the Save button does
    });
    const ModalWatch watch; // an overwrite question would be answered No, and show here
    QTest::mouseClick(choose, Qt::LeftButton);
    QVERIFY(*answered);
    QCOMPARE(watch.seen(), QStringList());
    if (!typed.isEmpty()) {
        QCOMPARE(startFolder, QFileInfo(m_dir->filePath(folder)).canonicalFilePath());
        QCOMPARE(startName, QFileInfo(typed).fileName());
    }
    QCOMPARE(pathBox(&dialog)->text(), chosenPath.isEmpty() ? typedPath : chosenPath);
    QVERIFY(dialog.isVisible()); // only open and save end the dialog
}

void TestDocument::droppedFiles_data()
{
    QTest::addColumn<QStringList>("urls"); // "file:" names a file in the test's folder
    QTest::addColumn<bool>("accepted");    // whether the drawing takes the drag
    QTest::addColumn<QString>("reason");   // why the open fails; empty: it opens, or nothing happens
    QTest::addColumn<bool>("opens");

    QTest::newRow("a bitmap") << QStringList{"file:picture.bmp"} << true << "" << true;
    QTest::newRow("a PNG named without extension") << QStringList{"file:picture"} << true << "" << true;
    QTest::newRow("bytes that are no picture")
        << QStringList{"file:noise.bmp"} << true << "it is not a picture in a format this program reads" << false;
    QTest::newRow("a file that is gone") << QStringList{"file:gone.bmp"} << true << "No such file or directory"
                                         << false;
    QTest::newRow("a folder") << QStringList{"file:folder"} << true << "it is a folder, not a picture file" << false;
    // Whatever image plugins the machine has, whatever the file's name.
    for (const ForeignPicture &picture : foreignPictures())
        QTest::newRow(picture.row) << QStringList{"file:" + picture.fileName} << true << picture.reason << false;
    QTest::newRow("two pictures") << QStringList{"file:picture.bmp", "file:picture"} << false << "" << false;
    QTest::newRow("a web address") << QStringList{"https://example.com/picture.bmp"} << false << "" << false;
    QTest::newRow("text, no address") << QStringList{} << false << "" << false;
}

void TestDocument::droppedFiles()
{
    QFETCH(QStringList, urls);
    QFETCH(bool, accepted);
    QFETCH(QString, reason);
    QFETCH(bool, opens);

    QVERIFY(samplePicture().save(m_dir->filePath(QStringLiteral("picture")), "PNG"));
    writeFile(m_dir->filePath(QStringLiteral("noise.bmp")), QByteArray(1000, 'x'));
    for (const ForeignPicture &picture : foreignPictures())
        writeFile(m_dir->filePath(picture.fileName), picture.bytes);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    QList<QUrl> addresses;
    for (const QString &url : urls)
        addresses << (url.startsWith(QLatin1String("file:")) ? QUrl::fromLocalFile(m_dir->filePath(url.mid(5)))
                                                             : QUrl(url));
    drawStrokes();
    const QImage before = image();
    const int steps = history().count();
    const auto files = filesUnder(m_dir->path());

    const ModalWatch watch(ModalWatch::RejectDialogs);
    const Drop result = drop(addresses, QStringLiteral("picture.bmp"));
    QCOMPARE(result.enterAccepted, accepted);
    QCOMPARE(result.dropAccepted, accepted);
    const QStringList expected = reason.isEmpty()
                                     ? QStringList()
                                     : QStringList{fileMessage(QStringLiteral("Could not open the picture \"%1\": %2.")
                                                                   .arg(addresses.first().toLocalFile(), reason))};
    QCOMPARE(watch.seen(), expected);
    QCOMPARE(filesUnder(m_dir->path()), files);

    if (!opens) {
        VERIFY_SAME_IMAGE("not opened", image(), before);
        QCOMPARE(history().count(), steps);
        QVERIFY(!history().isSaved());
        return;
    }
    // Opened as File ▸ Open opens it: one step, the drawing as in its file, which undo takes back.
    VERIFY_SAME_IMAGE("opened", image(), drawingOf(samplePicture()));
    QCOMPARE(history().count(), steps + 1);
    QCOMPARE(history().undoText(), QStringLiteral("open"));
    QVERIFY(history().isSaved());
    action("Undo")->trigger();
    VERIFY_SAME_IMAGE("undone", withBandWhite(image()), withBandWhite(before));
}

void TestDocument::captionNamesTheFile_data()
{
    QTest::addColumn<QStringList>("doing"); // open, draw, undo, save <name>, fail
    QTest::addColumn<QString>("caption");   // as the desktop shows it

    QTest::newRow("at the start") << QStringList{} << "VELMORA";
    QTest::newRow("drawn, with no file") << QStringList{"draw"} << "VELMORA";
    QTest::newRow("opened") << QStringList{"open"} << "picture.bmp — VELMORA";
    QTest::newRow("opened, then drawn") << QStringList{"open", "draw"} << "picture.bmp* — VELMORA";
    QTest::newRow("drawn, then undone back") << QStringList{"open", "draw", "undo"} << "picture.bmp — VELMORA";
    QTest::newRow("saved under a new name")
        << QStringList{"open", "draw", "save drawing.png"} << "drawing.png — VELMORA";
    QTest::newRow("drawn, then saved") << QStringList{"draw", "save drawing.bmp"} << "drawing.bmp — VELMORA";
    QTest::newRow("a failed save keeps the name") << QStringList{"open", "draw", "fail"} << "picture.bmp* — VELMORA";
    QTest::newRow("a name with the caption's mark")
        << QStringList{"draw", "save plan[*].bmp", "draw"} << "plan[*].bmp* — VELMORA";
}

// The caption names the file Save writes to, and marks unsaved changes; the program's own name
// alone while there is no file.
void TestDocument::captionNamesTheFile()
{
    QFETCH(QStringList, doing);
    QFETCH(QString, caption);

    for (const QString &step : doing) {
        if (step == QLatin1String("open")) {
            QVERIFY(useFileDialog("Open", picturePath(), "Command3"));
        } else if (step == QLatin1String("draw")) {
            drag({40, 120 + 10 * history().count()}, {400, 130 + 10 * history().count()});
        } else if (step == QLatin1String("undo")) {
            while (history().canUndo() && history().undoText() != QLatin1String("open"))
                action("Undo")->trigger();
        } else if (step.startsWith(QLatin1String("save "))) {
            QVERIFY(useFileDialog("Saveas", m_dir->filePath(step.mid(5)), "Command1"));
        } else if (step == QLatin1String("fail")) {
            QStringList messages;
            QVERIFY(
                useFileDialog("Saveas", m_dir->filePath(QStringLiteral("absent/drawing.bmp")), "Command1", &messages));
            QCOMPARE(messages.size(), 1);
        }
    }
    QVERIFY(m_window->windowHandle());
    QCOMPARE(m_window->windowHandle()->title(), caption);
}

// File ▸ Open Recent: the last eight pictures opened or saved, the newest first, kept for the next
// window; one that is gone leaves the list with a message; Clear empties it.
void TestDocument::recentPictures()
{
    auto *menu = m_window->findChild<QMenu *>(QStringLiteral("OpenRecent"));
    QVERIFY(menu);
    const auto listed = [](QMenu *recent) {
        QStringList items;
        for (QAction *item : recent->actions())
            if (!item->isSeparator() && item->objectName() != QLatin1String("ClearRecent"))
                items << item->text();
        return items;
    };
    const auto item = [this](const QString &name, int number) {
        return QStringLiteral("&%1 %2  (%3)").arg(number).arg(name, m_dir->path());
    };
    QCOMPARE(listed(menu), QStringList());
    QVERIFY(!action("OpenRecentItem")->isEnabled());

    // Opened and saved alike; one opened again comes first once more; an & is no Alt key.
    QVERIFY(useFileDialog("Open", picturePath(), "Command3"));
    QStringList names{QStringLiteral("picture.bmp")};
    for (int i = 1; i <= 8; ++i) {
        const QString name = i == 4 ? QStringLiteral("this & that.bmp") : QStringLiteral("drawing%1.png").arg(i);
        QVERIFY(useFileDialog("Saveas", m_dir->filePath(name), "Command1"));
        names.prepend(name);
    }
    QVERIFY(useFileDialog("Open", m_dir->filePath(QStringLiteral("drawing2.png")), "Command3"));
    names.move(names.indexOf(QStringLiteral("drawing2.png")), 0);
    names = names.mid(0, 8); // eight are kept: picture.bmp, the oldest, has gone
    QStringList expected;
    for (int i = 0; i < names.size(); ++i)
        expected << item(QString(names[i]).replace(QLatin1Char('&'), QLatin1String("&&")), i + 1);
    QCOMPARE(listed(menu), expected);
    QVERIFY(action("OpenRecentItem")->isEnabled());

    // Kept for the next window, which opens one of them.
    m_window.reset();
    m_window = std::make_unique<MainWindow>(m_settings);
    m_window->show();
    menu = m_window->findChild<QMenu *>(QStringLiteral("OpenRecent"));
    QCOMPARE(listed(menu), expected);
    const QImage drawn = readPicture(m_dir->filePath(QStringLiteral("drawing5.png"))).image;
    action(qPrintable(QStringLiteral("Recent%1").arg(names.indexOf(QStringLiteral("drawing5.png")) + 1)))->trigger();
    VERIFY_SAME_IMAGE("the recent picture opened", image(), drawn);
    QCOMPARE(m_window->windowHandle()->title(), QStringLiteral("drawing5.png — VELMORA"));
    QCOMPARE(listed(menu).first(), item(QStringLiteral("drawing5.png"), 1));

    // A picture gone since: a message, and it leaves the list; the drawing stays.
    const QString gone = m_dir->filePath(QStringLiteral("drawing7.png"));
    QVERIFY(QFile::remove(gone));
    const QStringList before = listed(menu);
    int goneAt = 0;
    while (goneAt < before.size() && before[goneAt] != item(QStringLiteral("drawing7.png"), goneAt + 1))
        ++goneAt;
    QVERIFY(goneAt < before.size());
    {
        const ModalWatch watch;
        action(qPrintable(QStringLiteral("Recent%1").arg(goneAt + 1)))->trigger();
        QCOMPARE(watch.seen(),
                 QStringList{QStringLiteral("RecentMessage | VELMORA | %1 is no longer there, and has been taken off "
                                            "the recent pictures.")
                                 .arg(gone)});
    }
    VERIFY_SAME_IMAGE("after a picture gone", image(), drawn);
    QCOMPARE(listed(menu).size(), before.size() - 1);
    QVERIFY(!RecentFiles().paths().contains(gone));

    // Clear empties it, for the next window too.
    action("ClearRecent")->trigger();
    QCOMPARE(listed(menu), QStringList());
    QVERIFY(!action("OpenRecentItem")->isEnabled());
    QCOMPARE(RecentFiles().paths(), QStringList());
}

void TestDocument::settingsFileOfAnotherKind_data()
{
    QTest::addColumn<int>("kind");  // 0: a FIFO; otherwise a file of that many bytes, naming one picture
    QTest::addColumn<bool>("read"); // whether its picture is listed and a save keeps the next

    QTest::newRow("a FIFO") << 0 << false;
    QTest::newRow("256 KiB") << 256 * 1024 << true;
    QTest::newRow("a byte more than 256 KiB") << 256 * 1024 + 1 << false;
}

// In place of the settings file, a FIFO (which an open would wait on for a writer for good) or a
// file beyond 256 KiB holds nothing up: it counts as holding no recent pictures, and a save leaves
// it as it is, saying so once.
void TestDocument::settingsFileOfAnotherKind()
{
    QFETCH(int, kind);
    QFETCH(bool, read);
    m_window.reset();
    const QString path = m_config->filePath(QStringLiteral("velmora/velmora.conf"));
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    const QString earlier = m_dir->filePath(QStringLiteral("earlier.bmp"));
    QByteArray bytes;
    if (kind == 0) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        bytes = "[RecentFiles]\npaths=" + QFile::encodeName(earlier) + "\n";
        while (bytes.size() < kind)
            bytes += "; " + QByteArray(qMin<qsizetype>(70, kind - bytes.size() - 3), 'x') + '\n';
        bytes.truncate(kind);
        bytes[kind - 1] = '\n';
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(kind));
    }
    m_window = std::make_unique<MainWindow>(m_settings);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QCOMPARE(action("Recent1") != nullptr, read);

    QStringList messages;
    const QString saved = m_dir->filePath(QStringLiteral("saved.bmp"));
    QVERIFY(useFileDialog("Saveas", saved, "Command1", &messages));
    if (read) {
        QCOMPARE(messages, QStringList());
        QCOMPARE(RecentFiles().paths(), (QStringList{saved, earlier}));
        return;
    }
    QCOMPARE(messages, QStringList{QStringLiteral("SettingsMessage | VELMORA | The recent pictures and the folder the "
                                                  "file chooser starts in cannot be kept in %1: %2. The file has "
                                                  "been left as it is.")
                                       .arg(path, kind == 0 ? QStringLiteral("it is not a regular file")
                                                            : QStringLiteral("it is larger than 256 KiB"))});
    QVERIFY(!action("Recent1"));
    // Said once: the next save says nothing.
    messages.clear();
    QVERIFY(useFileDialog("Saveas", saved, "Command1", &messages));
    QCOMPARE(messages, QStringList());
    struct stat status {
    };
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &status), 0);
    if (kind == 0) {
        QVERIFY(S_ISFIFO(status.st_mode));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
    }
}

void TestDocument::quitGoesThroughTheCloseQuestion_data()
{
    QTest::addColumn<QString>("answer");    // to the close question; empty: nothing unsaved, none asked
    QTest::addColumn<bool>("saveInDialog"); // after Save: the FILE dialog's save, or its Cancel
    QTest::addColumn<bool>("quits");

    QTest::newRow("nothing unsaved") << "" << false << true;
    QTest::newRow("Discard") << "&Discard" << false << true;
    QTest::newRow("Cancel") << "&Cancel" << false << false;
    QTest::newRow("Save, saved") << "&Save" << true << true;
    QTest::newRow("Save, then the dialog cancelled") << "&Save" << false << false;
}

// File ▸ Quit closes the window as its close box does, asking first, and ends the program only
// once the window has closed; a quit given up leaves a later close a plain close.
void TestDocument::quitGoesThroughTheCloseQuestion()
{
    QFETCH(QString, answer);
    QFETCH(bool, saveInDialog);
    QFETCH(bool, quits);

    if (!answer.isEmpty())
        drawStrokes();
    QSignalSpy quitting(m_window.get(), &MainWindow::quitRequested);
    const QString path = m_dir->filePath(QStringLiteral("drawing.bmp"));
    QStringList asked;
    if (!answer.isEmpty())
        answerModal<QMessageBox>([&](QMessageBox *box) {
            asked << box->objectName();
            if (answer == QLatin1String("&Save"))
                answerModal<FileDialog>([&](FileDialog *dialog) {
                    pathBox(dialog)->setText(path);
                    QTest::mouseClick(pushButton(dialog, saveInDialog ? "Command1" : "Command2"), Qt::LeftButton);
                });
            for (QAbstractButton *button : box->buttons())
                if (button->text() == answer)
                    QTest::mouseClick(button, Qt::LeftButton);
        });
    action("Quit")->trigger();
    QVERIFY(dialogsAnswered());
    QCOMPARE(asked, answer.isEmpty() ? QStringList() : QStringList{QStringLiteral("CloseQuestion")});
    QCOMPARE(m_window->isVisible(), !quits);
    QCOMPARE(quitting.size(), quits ? 1 : 0);
    QCOMPARE(QFile::exists(path), saveInDialog);
    if (quits)
        return;
    // Closed later, after Discard, the window ends no program.
    answerModal<QMessageBox>([](QMessageBox *box) {
        for (QAbstractButton *button : box->buttons())
            if (button->text() == QLatin1String("&Discard"))
                QTest::mouseClick(button, Qt::LeftButton);
    });
    QVERIFY(m_window->close());
    QCOMPARE(quitting.size(), 0);
}

// Help ▸ Keyboard and Mouse names every tool with its key; About names the version and Qt's.
void TestDocument::helpTellsTheKeysAndTheVersion()
{
    const auto shown = [this](const char *item) {
        const ModalWatch watch;
        action(item)->trigger();
        const QStringList seen = watch.seen();
        return seen.size() == 1 ? seen.first() : seen.join(QStringLiteral(" // "));
    };
    const QString guide = shown("KeyboardAndMouse");
    QVERIFY2(guide.startsWith(QLatin1String("GuideMessage | Keyboard and Mouse | ")), qPrintable(guide));
    for (const ToolRow &row : kTools) {
        const QString line = QKeySequence(row.key).toString(QKeySequence::NativeText) + QStringLiteral("  ") +
                             QLatin1String(row.word) + QLatin1Char('\n');
        QVERIFY2(guide.contains(line), qPrintable(QStringLiteral("no line for %1 in: %2").arg(row.word, guide)));
    }
    for (const char *key : {"Ctrl+O", "Ctrl+S", "Ctrl+Shift+S", "Ctrl+Q", "Ctrl+Z", "Ctrl+G"})
        QVERIFY2(guide.contains(QLatin1String(key)), key);
    for (const char *line : {"Ctrl+Shift+G  snap to the grid\n", "Ctrl+Shift+P  snap to the points",
                             "Ctrl+Shift+M  show or hide the magnifier"})
        QVERIFY2(guide.contains(QLatin1String(line)), line);

    const QString about = shown("About");
    QVERIFY2(about.startsWith(QLatin1String("AboutMessage | About VELMORA | VELMORA ")), qPrintable(about));
    QVERIFY2(QRegularExpression(QStringLiteral("VELMORA \\d+\\.\\d+")).match(about).hasMatch(), qPrintable(about));
    QVERIFY2(about.contains(QLatin1String("MIT License")), qPrintable(about));
    QVERIFY2(about.contains(QLatin1String(qVersion())), qPrintable(about));
}

QTEST_MAIN(TestDocument)
#include "tst_document.moc"
