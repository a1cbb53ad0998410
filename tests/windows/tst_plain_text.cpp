// Messages quote what the user typed: a refused number, a path that could not be opened. Shown as
// rich text, a typed <img src=…> would make the message read the file it names — a named pipe
// without a writer blocks it for ever, a device such as /dev/zero fills the memory — and <b>x</b>
// would show a bold x. So every message, and every label, is plain text.

#include "modal_answer.h"

#include "core/draw_settings.h"
#include "windows/copy_point_dialog.h"
#include "windows/file_dialog.h"
#include "windows/main_window.h"
#include "windows/numeric_entry_dialog.h"
#include "windows/start_window.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaEnum>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace velmora;

namespace {

// A click whose message waits on nothing returns in a small fraction of this, even in a
// sanitizer build on a busy machine.
constexpr qint64 kClickDeadlineMs = 5000;

// Tells whether anybody opened a named pipe for reading while it watched.
//
// On Linux, opening a pipe for writing without blocking succeeds only while some reader has it
// open or is waiting inside its own open(). So a thread keeps trying, every few milliseconds, and
// each success is a reader caught. It writes nothing and closes at once: the reader then gets an
// end of file, so a reader that would have waited for ever goes on, and the test fails with a
// message instead of hanging.
class FifoWatch
{
public:
    explicit FifoWatch(const QByteArray &path) : m_thread([this, path] { watch(path); }) {}
    ~FifoWatch()
    {
        m_stop = true;
        m_thread.join();
    }
    FifoWatch(const FifoWatch &) = delete;
    FifoWatch &operator=(const FifoWatch &) = delete;

    bool opened() const { return m_opened; }

private:
    void watch(const QByteArray &path)
    {
        using namespace std::chrono_literals;
        while (!m_stop) {
            const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                m_opened = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(2ms);
        }
    }

    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_opened{false};
    std::thread m_thread; // last, so that it starts once the flags exist
};

// What a message box showed.
struct Shown {
    Qt::TextFormat format;
    QString text;
};

// Answers the next message box with OK, keeping what it showed.
void answerMessage(QList<Shown> &shown)
{
    answerModal<QMessageBox>([&shown](QMessageBox *box) {
        shown.append({box->textFormat(), box->text()});
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
}

// How the messages shown differ from one plain-text message quoting typed as typed; an empty text
// when they do not.
QString messageMismatch(const QList<Shown> &shown, const QString &typed)
{
    if (shown.size() != 1)
        return QStringLiteral("%1 messages shown, not one").arg(shown.size());
    if (shown[0].format != Qt::PlainText)
        return QStringLiteral("the message is shown as %1, not as plain text: %2")
            .arg(QLatin1String(QMetaEnum::fromType<Qt::TextFormat>().valueToKey(shown[0].format)), shown[0].text);
    if (!shown[0].text.contains(typed))
        return QStringLiteral("the message does not quote \"%1\" as typed: %2").arg(typed, shown[0].text);
    return {};
}

// Replaces the whole text of a box by typing it.
void retype(QLineEdit *box, const QString &text)
{
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

// A file action that fails as the window's do, naming the path.
FileDialog::Action failing(const QString &what)
{
    return [what](const QString &path) {
        return QStringLiteral("Could not %1 \"%2\": it does not exist.").arg(what, path);
    };
}

std::unique_ptr<QDialog> makeDialog(const QString &caption)
{
    if (caption == QLatin1String("DETA INPUT"))
        return std::make_unique<NumericEntryDialog>(nullptr);
    if (caption == QLatin1String("COPY POINT"))
        return std::make_unique<CopyPointDialog>(nullptr);
    return std::make_unique<FileDialog>(failing(QStringLiteral("open the picture")),
                                        failing(QStringLiteral("save the drawing to")), nullptr);
}

} // namespace

class TestPlainText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void typedMarkup_data();
    void typedMarkup();
    void mainWindowMessages();
    void labels_data();
    void labels();

private:
    QString markupNamingThePipe() const { return QStringLiteral("<img src=%1>").arg(m_fifo); }

    QTemporaryDir m_dir;
    QString m_fifo;
};

void TestPlainText::initTestCase()
{
    QVERIFY2(m_dir.isValid(), qPrintable(m_dir.errorString()));
    m_fifo = m_dir.filePath(QStringLiteral("pipe"));
    QVERIFY2(::mkfifo(QFile::encodeName(m_fifo).constData(), 0600) == 0, qPrintable(qt_error_string()));
    // A refused number is quoted whole only up to 80 characters.
    QVERIFY2(markupNamingThePipe().size() <= 80, "the temporary folder's path is too long for these tests");
}

void TestPlainText::typedMarkup_data()
{
    QTest::addColumn<QString>("dialog"); // its caption
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");

    const QList<std::pair<const char *, QString>> texts = {
        {"image naming a pipe", markupNamingThePipe()},
        {"bold", QStringLiteral("<b>x</b>")},
        {"entity", QStringLiteral("&amp;")},
        {"link", QStringLiteral("<a href=\"x\">link</a>")},
        {"path with <", m_dir.filePath(QStringLiteral("a<b.bmp"))},
    };
    struct Press {
        const char *dialog, *box, *button, *buttonCaption;
    };
    // Each box with a button that reads it; the other boxes keep their good "0".
    const Press presses[] = {
        {"DETA INPUT", "Text1", "Command3", "INPUT LINE"},
        {"DETA INPUT", "Text2", "Command3", "INPUT LINE"},
        {"DETA INPUT", "Text3", "Command3", "INPUT LINE"},
        {"DETA INPUT", "Text4", "Command3", "INPUT LINE"},
        {"DETA INPUT", "Text1", "Command4", "CIRCLE"},
        {"DETA INPUT", "Text2", "Command4", "CIRCLE"},
        {"DETA INPUT", "Text5", "Command4", "CIRCLE"},
        {"COPY POINT", "Text1", "Command1", "OK"},
        {"COPY POINT", "Text2", "Command1", "OK"},
        {"FILE", "Text1", "Command3", "open"},
        {"FILE", "Text1", "Command1", "save"},
    };
    for (const Press &press : presses)
        for (const auto &[name, text] : texts)
            QTest::addRow("%s %s %s, %s", press.dialog, press.box, press.buttonCaption, name)
                << press.dialog << press.box << press.button << text;
}

void TestPlainText::typedMarkup()
{
    QFETCH(QString, dialog);
    QFETCH(QString, box);
    QFETCH(QString, button);
    QFETCH(QString, text);

    const FifoWatch watch(QFile::encodeName(m_fifo));
    const std::unique_ptr<QDialog> shownDialog = makeDialog(dialog);
    shownDialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(shownDialog.get()));
    retype(shownDialog->findChild<QLineEdit *>(box), text);

    QList<Shown> shown;
    answerMessage(shown);
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(shownDialog->findChild<QPushButton *>(button), Qt::LeftButton);
    const qint64 took = clock.elapsed();

    QVERIFY2(!watch.opened(), "the message opened the named pipe its typed text names");
    const QString mismatch = messageMismatch(shown, text);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    QVERIFY2(took < kClickDeadlineMs, qPrintable(QStringLiteral("the click took %1 ms").arg(took)));
    QVERIFY(shownDialog->isVisible()); // refused: the dialog stays for the text to be mended
}

void TestPlainText::mainWindowMessages()
{
    DrawSettings settings;
    MainWindow window(settings);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString typed = markupNamingThePipe();
    const FifoWatch watch(QFile::encodeName(m_fifo));

    // The INPUT tool opens DETA INPUT; INPUT LINE refuses the start point, and the dialog is closed.
    QList<Shown> refusal;
    bool entryShown = false;
    answerModal<NumericEntryDialog>([&](NumericEntryDialog *dialog) {
        entryShown = true;
        retype(dialog->findChild<QLineEdit *>(QStringLiteral("Text1")), typed);
        answerMessage(refusal);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("Command3")), Qt::LeftButton);
        dialog->close();
    });
    QTest::mouseClick(window.findChild<QToolButton *>(QStringLiteral("INPUT")), Qt::LeftButton);
    QVERIFY(dialogsAnswered());
    QVERIFY(entryShown);
    QString mismatch = messageMismatch(refusal, typed);
    QVERIFY2(mismatch.isEmpty(), qPrintable("DETA INPUT: " + mismatch));

    // File ▸ open fails for the typed path, and the dialog is cancelled.
    QList<Shown> failure;
    bool fileShown = false;
    answerModal<FileDialog>([&](FileDialog *dialog) {
        fileShown = true;
        retype(dialog->findChild<QLineEdit *>(QStringLiteral("Text1")), typed);
        answerMessage(failure);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("Command3")), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("Command2")), Qt::LeftButton);
    });
    window.findChild<QAction *>(QStringLiteral("Open"))->trigger();
    QVERIFY(dialogsAnswered());
    QVERIFY(fileShown);
    mismatch = messageMismatch(failure, typed);
    QVERIFY2(mismatch.isEmpty(), qPrintable("FILE: " + mismatch));

    QVERIFY2(!watch.opened(), "a message opened the named pipe its typed text names");
}

void TestPlainText::labels_data()
{
    QTest::addColumn<QString>("window");
    for (const char *window : {"DETA INPUT", "COPY POINT", "FILE", "main window", "start window"})
        QTest::newRow(window) << window;
}

void TestPlainText::labels()
{
    QFETCH(QString, window);
    DrawSettings settings;
    std::unique_ptr<QWidget> shown;
    if (window == QLatin1String("main window"))
        shown = std::make_unique<MainWindow>(settings);
    else if (window == QLatin1String("start window"))
        shown = std::make_unique<StartWindow>(settings);
    else
        shown = makeDialog(window);

    const QList<QLabel *> labels = shown->findChildren<QLabel *>();
    QVERIFY(!labels.isEmpty());
    QStringList rich;
    for (const QLabel *label : labels)
        if (label->textFormat() != Qt::PlainText)
            rich << label->objectName();
    QVERIFY2(rich.isEmpty(), qPrintable("not plain text: " + rich.join(QStringLiteral(", "))));
}

QTEST_MAIN(TestPlainText)
#include "tst_plain_text.moc"
