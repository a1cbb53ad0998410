#include "modal_answer.h"

#include "core/draw_settings.h"
#include "windows/copy_point_dialog.h"
#include "windows/drawing_area.h"
#include "windows/file_dialog.h"
#include "windows/main_window.h"
#include "windows/numeric_entry_dialog.h"
#include "windows/recent_files.h"
#include "windows/start_window.h"
#include "windows/translations.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>

#include <sys/stat.h>

using namespace velmora;

// The windows in Japanese, as a user in a Japanese locale sees them: every text the program
// writes itself is translated, and the captions the windows were designed with stay as they are.
//
// A text counts as untranslated when an English word is left in it: a run of two or more Latin
// letters, once the fixed captions (as whole words), what the test typed or named (paths, typed
// values) and the names of formats and units are taken out. A translated text may hold a fixed
// caption ("元に戻す(&U) LINE") or a path; it may not hold "Could not" or "&Edit".
class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void windowsAreTranslated_data();
    void windowsAreTranslated();
    void messagesAreTranslated_data();
    void messagesAreTranslated();
    void fileChooserIsTranslated();
    void qtsOwnTextsAreTranslated();

private:
    std::unique_ptr<MainWindow> openMainWindow();
    void drag(MainWindow &window, QPoint from, QPoint to);

    std::unique_ptr<QTemporaryDir> m_dir;
    DrawSettings m_settings;
};

namespace {

// The captions the windows were designed with, exactly: the same in every language.
const QStringList kFixedCaptions = {
    // the main window
    "VELMORA", "LINE", "HV-LINE", "CIRCLE", "ERASE", "COPY", "INPUT", "HOLIZONTAL,VERTICAL-LINE", "POINT", "COMMAND",
    "&File", "&Open", "save &As", "FILE", "OVER VALUE!!",
    // DETA INPUT
    "DETA INPUT", "X", "Y", "start point", "end point", "radius", "INPUT LINE", "Cancel",
    // COPY POINT
    "COPY POINT", "ＣＯＰＹ先を指定してください", "OK",
    // FILE
    "save or open file name", "open", "save",
    // the start window
    "start for VELMORA", "VELMORA Ｖｅｒ．ａ",
    "簡単にＣＡＤに近い操作性で技術的な挿し絵が作れる。そのままＷＯＲＤに貼り付けができる。RUDIVezuです。ぜひ一度試し"
    "て見てください。"};

// Names that read the same in Japanese: formats, units, a character's name, the keys' names (as
// Qt writes a shortcut, "Ctrl+O", and as the keys are labelled), names of things.
const QStringList kSameInEveryLanguage = {"PNG",   "BMP",   "JPEG", "GIF",  "SVG", "TIFF", "WebP", "ICO",   "PBM",
                                          "PGM",   "PPM",   "XPM",  "XBM",  "MiB", "NUL",  "Ctrl", "Shift", "Tab",
                                          "Enter", "Space", "Up",   "Down", "Qt",  "MIT",  "CAD"};

// One text a window shows, and where.
struct Shown {
    QString where;
    QString text;
};

void addShown(QList<Shown> *shown, const QString &where, const QString &text)
{
    if (!text.isEmpty())
        *shown << Shown{where, text};
}

// Every text the window shows or gives to the desktop (title, labels, buttons, tooltips,
// accessible names, box texts), with the items of its menus, open or not.
QList<Shown> textsOf(QWidget *window)
{
    QList<Shown> shown;
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *widget : widgets) {
        if (widget != window && !widget->isVisibleTo(window) && !qobject_cast<QMenu *>(widget))
            continue;
        const QString name =
            widget->objectName().isEmpty() ? QLatin1String(widget->metaObject()->className()) : widget->objectName();
        if (widget->isWindow())
            addShown(&shown, name + QLatin1String(" title"), widget->windowTitle());
        addShown(&shown, name + QLatin1String(" tooltip"), widget->toolTip());
        addShown(&shown, name + QLatin1String(" accessible name"), widget->accessibleName());
        addShown(&shown, name + QLatin1String(" accessible description"), widget->accessibleDescription());
        if (const auto *label = qobject_cast<QLabel *>(widget))
            addShown(&shown, name, label->text());
        if (const auto *button = qobject_cast<QAbstractButton *>(widget))
            addShown(&shown, name, button->text());
        if (const auto *box = qobject_cast<QLineEdit *>(widget)) {
            addShown(&shown, name, box->text());
            addShown(&shown, name + QLatin1String(" placeholder"), box->placeholderText());
        }
        if (const auto *menu = qobject_cast<QMenu *>(widget)) {
            addShown(&shown, name, menu->title());
            for (const QAction *action : menu->actions()) {
                addShown(&shown, name + QLatin1String(" item"), action->text());
                addShown(&shown, name + QLatin1String(" item tooltip"), action->toolTip());
            }
        }
    }
    return shown;
}

// The fixed captions as whole words, the longest first ("HOLIZONTAL,VERTICAL-LINE" before
// "LINE"), each also without its & as an item's tooltip shows it ("save As").
const QList<QRegularExpression> &fixedCaptionWords()
{
    static const QList<QRegularExpression> words = [] {
        QStringList captions = kFixedCaptions;
        for (const QString &caption : kFixedCaptions)
            if (caption.contains(QLatin1Char('&')))
                captions << QString(caption).remove(QLatin1Char('&'));
        std::sort(captions.begin(), captions.end(),
                  [](const QString &a, const QString &b) { return a.size() > b.size(); });
        QList<QRegularExpression> found;
        for (const QString &caption : captions)
            found << QRegularExpression(
                QStringLiteral("(?<![A-Za-z])%1(?![A-Za-z])").arg(QRegularExpression::escape(caption)));
        return found;
    }();
    return words;
}

// The English words left in text: see the top of the file.
QStringList englishWords(const QString &text, const QStringList &named)
{
    QString rest = text;
    for (const QString &name : named)
        rest.remove(name);
    for (const QRegularExpression &caption : fixedCaptionWords())
        rest.remove(caption);
    QStringList words;
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    for (QRegularExpressionMatchIterator it = word.globalMatch(rest); it.hasNext();) {
        const QString found = it.next().captured();
        if (!kSameInEveryLanguage.contains(found))
            words << found;
    }
    return words;
}

// "where: text (words)" for each text with English left in it.
QStringList untranslated(const QList<Shown> &shown, const QStringList &named = {})
{
    QStringList found;
    for (const Shown &one : shown)
        if (const QStringList words = englishWords(one.text, named); !words.isEmpty())
            found << QStringLiteral("%1: \"%2\" (%3)").arg(one.where, one.text, words.join(QLatin1String(", ")));
    return found;
}

QStringList textsAlone(const QList<Shown> &shown)
{
    QStringList texts;
    for (const Shown &one : shown)
        texts << one.text;
    return texts;
}

// The texts of the next message box, which trigger makes the program show, and its name; the box
// is closed as its close box closes it.
struct Message {
    QString name;
    QList<Shown> shown;
};

Message nextMessage(const std::function<void()> &trigger)
{
    auto message = std::make_shared<std::optional<Message>>();
    answerModal<QMessageBox>([message](QMessageBox *box) {
        *message = Message{box->objectName(), textsOf(box)};
        box->done(QDialog::Rejected);
    });
    trigger();
    (void)QTest::qWaitFor([&] { return message->has_value(); }, 5000); // an empty name fails the test
    return message->value_or(Message{});
}

enum class Window { Start, Main, MainAfterSteps, NumericEntry, CopyPoint, File };

enum class Trigger {
    NotANumber,
    LineTooLong,
    CopyDestinationNotANumber,
    OpenNoName,
    OpenFolder,
    OpenEmptyFile,
    OpenNoPicture,
    SaveIntoMissingFolder,
    PasteNothing,
    CloseUnsaved,
    Restore,
    RestoreDamaged,
    RestoreSaved,
    JournalFails,
    JournalUnreadable,
    Guide,
    About,
    RecentGone,
    SettingsNotKept,
};

} // namespace

Q_DECLARE_METATYPE(Window)
Q_DECLARE_METATYPE(Trigger)

void TestTranslations::initTestCase()
{
    // The test's environment sets a Japanese locale; the default is set too, so that a run of the
    // test binary by hand checks the same.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    QVERIFY(installTranslations());
}

void TestTranslations::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The recent pictures are kept in a folder of the test's own, new for each test.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("config"))));
}

void TestTranslations::cleanup()
{
    QVERIFY(dialogsAnswered());
    m_dir.reset();
}

std::unique_ptr<MainWindow> TestTranslations::openMainWindow()
{
    m_settings = DrawSettings{};
    auto window = std::make_unique<MainWindow>(m_settings);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return {};
    return window;
}

void TestTranslations::drag(MainWindow &window, QPoint from, QPoint to)
{
    QWidget *area = window.drawingArea();
    QTest::mousePress(area, Qt::LeftButton, {}, from);
    QTest::mouseMove(area, to);
    QTest::mouseRelease(area, Qt::LeftButton, {}, to);
}

void TestTranslations::windowsAreTranslated_data()
{
    QTest::addColumn<Window>("window");
    QTest::addColumn<QStringList>("fixed"); // captions it shows as they are

    QTest::newRow("start window") << Window::Start
                                  << QStringList{"start for VELMORA", "VELMORA Ｖｅｒ．ａ", kFixedCaptions.last(),
                                                 "OK"};
    QTest::newRow("main window") << Window::Main
                                 << QStringList{"VELMORA", "LINE",  "HV-LINE", "CIRCLE",  "ERASE",
                                                "COPY",    "INPUT", "POINT",   "COMMAND", "HOLIZONTAL,VERTICAL-LINE",
                                                "&File",   "&Open", "save &As"};
    // Undo and Redo name their steps; a pen step and INPUT's rings are among them.
    QTest::newRow("main window after steps") << Window::MainAfterSteps << QStringList{"VELMORA", "&File"};
    QTest::newRow("DETA INPUT") << Window::NumericEntry
                                << QStringList{"DETA INPUT", "X",          "Y",      "start point", "end point",
                                               "radius",     "INPUT LINE", "CIRCLE", "Cancel",      "0"};
    QTest::newRow("COPY POINT") << Window::CopyPoint
                                << QStringList{"COPY POINT", "ＣＯＰＹ先を指定してください", "X", "Y", "OK", "0"};
    QTest::newRow("FILE") << Window::File << QStringList{"FILE", "save or open file name", "open", "save", "Cancel"};
}

void TestTranslations::windowsAreTranslated()
{
    QFETCH(Window, window);
    QFETCH(QStringList, fixed);

    QList<Shown> shown;
    if (window == Window::Start) {
        StartWindow start(m_settings);
        start.show();
        QVERIFY(QTest::qWaitForWindowExposed(&start));
        shown = textsOf(&start);
    } else {
        std::unique_ptr<MainWindow> main = openMainWindow();
        QVERIFY(main);
        switch (window) {
        case Window::Main:
            shown = textsOf(main.get());
            break;
        case Window::MainAfterSteps: {
            drag(*main, {20, 100}, {470, 330});
            auto *dialog = (main->findChild<QToolButton *>(QStringLiteral("INPUT"))->click(),
                            main->findChild<NumericEntryDialog *>());
            QVERIFY(dialog);
            dialog->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(QStringLiteral("100"));
            dialog->findChild<QLineEdit *>(QStringLiteral("Text2"))->setText(QStringLiteral("100"));
            dialog->findChild<QLineEdit *>(QStringLiteral("Text5"))->setText(QStringLiteral("30"));
            dialog->findChild<QPushButton *>(QStringLiteral("Command4"))->click();
            QVERIFY(dialogsAnswered());
            QAction *undo = main->findChild<QAction *>(QStringLiteral("Undo"));
            shown = textsOf(main.get()); // Undo the rings, Redo none
            undo->trigger();
            shown += textsOf(main.get()); // Undo the line, Redo the rings
            undo->trigger();
            shown += textsOf(main.get()); // Redo the line
            const QStringList texts = textsAlone(shown);
            QVERIFY2(texts.contains(QStringLiteral("元に戻す(&U) LINE")), qPrintable(texts.join(QLatin1Char('|'))));
            QVERIFY2(texts.contains(QStringLiteral("やり直し(&R) LINE")), qPrintable(texts.join(QLatin1Char('|'))));
            // A step named by the program itself is translated; a tool's word is not.
            QVERIFY2(texts.contains(QStringLiteral("元に戻す(&U) 円の入力")), qPrintable(texts.join(QLatin1Char('|'))));
            break;
        }
        case Window::NumericEntry: {
            main->findChild<QToolButton *>(QStringLiteral("INPUT"))->click();
            auto *dialog = main->findChild<NumericEntryDialog *>();
            QVERIFY(dialog);
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            shown = textsOf(dialog);
            dialog->findChild<QPushButton *>(QStringLiteral("Command2"))->click();
            break;
        }
        case Window::CopyPoint: {
            main->findChild<QToolButton *>(QStringLiteral("COPY"))->click();
            drag(*main, {50, 100}, {150, 200});
            auto *dialog = main->findChild<CopyPointDialog *>();
            QVERIFY(dialog);
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            shown = textsOf(dialog);
            dialog->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
            break;
        }
        case Window::File: {
            main->findChild<QAction *>(QStringLiteral("Open"))->trigger();
            auto *dialog = main->findChild<FileDialog *>();
            QVERIFY(dialog);
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            shown = textsOf(dialog);
            dialog->findChild<QPushButton *>(QStringLiteral("Command2"))->click();
            break;
        }
        case Window::Start:
            break;
        }
        QVERIFY(dialogsAnswered());
    }

    const QStringList texts = textsAlone(shown);
    for (const QString &caption : fixed)
        QVERIFY2(texts.contains(caption),
                 qPrintable(QStringLiteral("\"%1\" is not among: %2").arg(caption, texts.join(QLatin1String(" | ")))));
    const QStringList left = untranslated(shown);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
}

void TestTranslations::messagesAreTranslated_data()
{
    QTest::addColumn<Trigger>("trigger");
    QTest::addColumn<QString>("name"); // of the message box

    QTest::newRow("DETA INPUT: not a number") << Trigger::NotANumber << "Refusal";
    QTest::newRow("DETA INPUT: a line too long") << Trigger::LineTooLong << "Refusal";
    QTest::newRow("COPY POINT: not a number") << Trigger::CopyDestinationNotANumber << "Refusal";
    QTest::newRow("open: no name") << Trigger::OpenNoName << "FileMessage";
    QTest::newRow("open: a folder") << Trigger::OpenFolder << "FileMessage";
    QTest::newRow("open: an empty file") << Trigger::OpenEmptyFile << "FileMessage";
    QTest::newRow("open: no picture") << Trigger::OpenNoPicture << "FileMessage";
    QTest::newRow("save: into a missing folder") << Trigger::SaveIntoMissingFolder << "FileMessage";
    QTest::newRow("paste: nothing to paste") << Trigger::PasteNothing << "PasteMessage";
    QTest::newRow("close: unsaved") << Trigger::CloseUnsaved << "CloseQuestion";
    QTest::newRow("restore") << Trigger::Restore << "RestoreQuestion";
    QTest::newRow("restore: a damaged journal") << Trigger::RestoreDamaged << "RestoreQuestion";
    QTest::newRow("restore: a drawing saved before") << Trigger::RestoreSaved << "RestoreQuestion";
    QTest::newRow("journal: cannot be kept") << Trigger::JournalFails << "JournalMessage";
    QTest::newRow("journal: one this program cannot read") << Trigger::JournalUnreadable << "JournalUnreadableMessage";
    QTest::newRow("help: keyboard and mouse") << Trigger::Guide << "GuideMessage";
    QTest::newRow("help: about") << Trigger::About << "AboutMessage";
    QTest::newRow("a recent picture gone") << Trigger::RecentGone << "RecentMessage";
    QTest::newRow("settings: a FIFO in place of the file") << Trigger::SettingsNotKept << "SettingsMessage";
}

void TestTranslations::messagesAreTranslated()
{
    QFETCH(Trigger, trigger);
    QFETCH(QString, name);

    const QString folder = m_dir->filePath(QStringLiteral("state"));
    QStringList named; // the paths and values the test gives, which the message may quote
    if (trigger == Trigger::Restore || trigger == Trigger::RestoreDamaged || trigger == Trigger::RestoreSaved) {
        // A journal left by a window that ended without closing.
        std::unique_ptr<MainWindow> left = openMainWindow();
        QVERIFY(left);
        left->keepJournal(folder);
        if (trigger == Trigger::RestoreSaved) {
            // Opened from a file Save writes back to, which the question names.
            const QString plan = m_dir->filePath(QStringLiteral("plan.bmp"));
            QImage white(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32);
            white.fill(Qt::white);
            QVERIFY(white.save(plan, "BMP"));
            left->openFile(plan);
            named << QStringLiteral("plan.bmp");
        }
        for (int i = 0; i < 3; ++i)
            drag(*left, {20, 100 + 50 * i}, {470, 330 - 50 * i});
        QVERIFY(left->journal()->waitDurable(5000));
        left.reset();
        const QStringList journals = QDir(folder).entryList({QStringLiteral("journal-*.vlj")}, QDir::Files);
        QCOMPARE(journals.size(), 1);
        if (trigger == Trigger::RestoreDamaged) {
            QFile journal(QDir(folder).filePath(journals.first()));
            QVERIFY(journal.resize(journal.size() - 3)); // its last record cut short
        }
        // The date it was last changed on, as Japanese writes it, may end in the time zone's name.
        named << QDateTime::currentDateTime().timeZoneAbbreviation();
    }
    if (trigger == Trigger::RecentGone) {
        const QString gone = m_dir->filePath(QStringLiteral("gone.png"));
        QFile file(gone);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        RecentFiles().add(gone);
        QVERIFY(QFile::remove(gone));
        named << gone;
    }

    if (trigger == Trigger::SettingsNotKept) {
        const QString settings = RecentFiles::defaultPath();
        QVERIFY(QDir().mkpath(QFileInfo(settings).path()));
        QCOMPARE(::mkfifo(QFile::encodeName(settings).constData(), 0600), 0);
        named << settings;
    }

    std::unique_ptr<MainWindow> window = openMainWindow();
    QVERIFY(window);
    const auto inFileDialog = [&](const QString &path, const char *button) {
        named << path << QFileInfo(path).path(); // the longer first
        window->findChild<QAction *>(QStringLiteral("Open"))->trigger();
        auto *dialog = window->findChild<FileDialog *>();
        dialog->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(path);
        return nextMessage([dialog, button] { dialog->findChild<QPushButton *>(QLatin1String(button))->click(); });
    };
    const auto inNumericEntry = [&](const QStringList &values, const char *button) {
        window->findChild<QToolButton *>(QStringLiteral("INPUT"))->click();
        auto *dialog = window->findChild<NumericEntryDialog *>();
        for (int i = 0; i < values.size(); ++i)
            dialog->findChild<QLineEdit *>(QStringLiteral("Text%1").arg(i + 1))->setText(values[i]);
        return nextMessage([dialog, button] { dialog->findChild<QPushButton *>(QLatin1String(button))->click(); });
    };
    const QString notANumber = QStringLiteral("abc");
    named << notANumber;

    Message message;
    switch (trigger) {
    case Trigger::NotANumber:
        message = inNumericEntry({notANumber}, "Command3");
        break;
    case Trigger::LineTooLong:
        message = inNumericEntry({"-32768", "0", "32767", "0"}, "Command3");
        break;
    case Trigger::CopyDestinationNotANumber: {
        window->findChild<QToolButton *>(QStringLiteral("COPY"))->click();
        drag(*window, {50, 100}, {150, 200});
        auto *dialog = window->findChild<CopyPointDialog *>();
        QVERIFY(dialog);
        dialog->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(notANumber);
        message = nextMessage([dialog] { dialog->findChild<QPushButton *>(QStringLiteral("Command1"))->click(); });
        break;
    }
    case Trigger::OpenNoName:
        message = inFileDialog(QString(), "Command3");
        break;
    case Trigger::OpenFolder:
        message = inFileDialog(m_dir->path(), "Command3");
        break;
    case Trigger::OpenEmptyFile: {
        const QString path = m_dir->filePath(QStringLiteral("empty.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        message = inFileDialog(path, "Command3");
        break;
    }
    case Trigger::OpenNoPicture: {
        const QString path = m_dir->filePath(QStringLiteral("notes.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("plain text, not a picture\n");
        file.close();
        message = inFileDialog(path, "Command3");
        break;
    }
    case Trigger::SaveIntoMissingFolder:
        message = inFileDialog(m_dir->filePath(QStringLiteral("missing/plan.bmp")), "Command1");
        break;
    case Trigger::SettingsNotKept:
        message = inFileDialog(m_dir->filePath(QStringLiteral("plan.bmp")), "Command1");
        break;
    case Trigger::PasteNothing:
        QGuiApplication::clipboard()->clear();
        message = nextMessage([&] { window->findChild<QAction *>(QStringLiteral("Paste"))->trigger(); });
        break;
    case Trigger::CloseUnsaved:
        drag(*window, {20, 100}, {470, 330});
        message = nextMessage([&] { window->close(); });
        break;
    case Trigger::JournalUnreadable: {
        QVERIFY(QDir().mkpath(folder));
        QFile newer(QDir(folder).filePath(QStringLiteral("journal-20200101T000000000-1.vlj")));
        QVERIFY(newer.open(QIODevice::WriteOnly));
        newer.write(QByteArray("VELMORAJ\x09\0\0\0", 12));
        newer.close();
        named << newer.fileName();
        message = nextMessage([&] { window->keepJournal(folder); });
        break;
    }
    case Trigger::Restore:
    case Trigger::RestoreDamaged:
    case Trigger::RestoreSaved:
        message = nextMessage([&] { window->keepJournal(folder); });
        break;
    case Trigger::JournalFails: {
        // Its folder would lie under a file.
        QFile file(m_dir->filePath(QStringLiteral("file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        named << m_dir->filePath(QStringLiteral("file/state"));
        message = nextMessage([&] { window->keepJournal(named.last()); });
        break;
    }
    case Trigger::Guide:
        message = nextMessage([&] { window->findChild<QAction *>(QStringLiteral("KeyboardAndMouse"))->trigger(); });
        break;
    case Trigger::About:
        message = nextMessage([&] { window->findChild<QAction *>(QStringLiteral("About"))->trigger(); });
        break;
    case Trigger::RecentGone:
        message = nextMessage([&] { window->findChild<QAction *>(QStringLiteral("Recent1"))->trigger(); });
        break;
    }
    // A dialog left open by its message goes with the window.
    window.reset();
    QVERIFY(dialogsAnswered());

    QCOMPARE(message.name, name);
    const QStringList left = untranslated(message.shown, named);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
}

// Browse… opens Qt's own file chooser: its title, its filters and its Choose button are the
// program's; the rest is Qt's, in Japanese where Qt's catalogue is installed.
void TestTranslations::fileChooserIsTranslated()
{
    std::unique_ptr<MainWindow> window = openMainWindow();
    QVERIFY(window);
    window->findChild<QAction *>(QStringLiteral("Open"))->trigger();
    auto *dialog = window->findChild<FileDialog *>();
    QVERIFY(dialog);
    QList<Shown> shown;
    QString cancel;
    answerModal<QFileDialog>([&](QFileDialog *chooser) {
        addShown(&shown, QStringLiteral("title"), chooser->windowTitle());
        addShown(&shown, QStringLiteral("Accept"), chooser->labelText(QFileDialog::Accept));
        for (const QString &filter : chooser->nameFilters())
            addShown(&shown, QStringLiteral("filter"), filter);
        cancel = chooser->labelText(QFileDialog::Reject);
        chooser->reject();
    });
    dialog->findChild<QPushButton *>(QStringLiteral("Command4"))->click();
    dialog->findChild<QPushButton *>(QStringLiteral("Command2"))->click();
    QVERIFY(dialogsAnswered());

    QCOMPARE(shown.size(), 4); // title, Choose, pictures, all files
    const QStringList patterns = {"*.bmp", "*.png", "*.jpg", "*.jpeg", "*.gif"};
    const QStringList left = untranslated(shown, patterns);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
    if (QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ja.qm")))
        QCOMPARE(cancel, QStringLiteral("キャンセル"));
}

// Qt's catalogue: its standard buttons and its file chooser in Japanese.
void TestTranslations::qtsOwnTextsAreTranslated()
{
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ja.qm")))
        QSKIP("Qt's Japanese catalogue (qtbase_ja.qm, Debian: qt6-translations-l10n) is not installed");
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
    QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Yes)->text(), QStringLiteral("はい(&Y)"));
    QCOMPARE(buttons.button(QDialogButtonBox::No)->text(), QStringLiteral("いいえ(&N)"));
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
}

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
