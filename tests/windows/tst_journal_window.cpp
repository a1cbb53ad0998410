#include "file_size_limit.h"
#include "image_difference.h"
#include "modal_answer.h"

#include "core/journal_writer.h"
#include "surface/picture_file.h"
#include "windows/drawing_area.h"
#include "windows/file_dialog.h"
#include "windows/main_window.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <sys/resource.h>
#include <unistd.h>

#include <memory>
#include <optional>

using namespace velmora;

namespace {

// Answers the restore question with the button captioned caption, and keeps what it said.
void answerRestoreQuestion(const QString &caption, QString *asked = nullptr)
{
    answerModal<QMessageBox>([caption, asked](QMessageBox *box) {
        if (box->objectName() != QLatin1String("RestoreQuestion"))
            return;
        if (asked)
            *asked = box->text();
        for (QAbstractButton *button : box->buttons())
            if (button->text() == caption)
                button->click();
    });
}

// Keeps the modal windows that show while it lives ("name: text"), closing each: where no
// question is expected, or only messages.
class ModalLog
{
public:
    ModalLog()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
                const auto *box = qobject_cast<QMessageBox *>(modal);
                m_seen << modal->objectName() + QLatin1String(": ") + (box ? box->text() : QString());
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->done(QDialog::Rejected); // closes a question with no Escape too
                else
                    modal->close();
            }
        });
        m_timer.start(10);
    }
    const QStringList &seen() const { return m_seen; }

private:
    QTimer m_timer;
    QStringList m_seen;
};

// Saves the window's drawing to path through File ▸ save As, as a user does.
bool saveAs(MainWindow &window, const QString &path)
{
    answerModal<FileDialog>([path](FileDialog *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(path);
        dialog->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    });
    window.findChild<QAction *>(QStringLiteral("Saveas"))->trigger();
    return dialogsAnswered() && window.history().isSaved();
}

} // namespace

class TestJournalWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void restoreGivesBackTheDrawingAndItsSteps();
    void restoredAfterASaveCountsAsUnsaved();
    void discardLeavesAWhiteDrawingAndNothingAfter();
    void severalAreOfferedTheNewestFirst();
    void twoWindowsEachKeepTheirOwn();
    void closingWithNothingUnsavedRemovesIt_data();
    void closingWithNothingUnsavedRemovesIt();
    void journalThatCannotBeWritten_data();
    void journalThatCannotBeWritten();
    void journalStaysNearTheHistorysSize();
    void restoredDrawingSnapsToItsPoints();

private:
    // A main window keeping its journal in the test's folder; the question it asks, if any, is
    // answered as set up before.
    std::unique_ptr<MainWindow> openWindow();
    void drag(MainWindow &window, QPoint from, QPoint to);
    // Ends the window as a program ended by a signal ends it: without closing it.
    void endWithoutClosing(std::unique_ptr<MainWindow> &window);
    QStringList journals() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
    DrawSettings m_settings;
};

void TestJournalWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_folder = m_dir->filePath(QStringLiteral("state/velmora"));
}

void TestJournalWindow::cleanup()
{
    QVERIFY(dialogsAnswered());
    m_dir.reset();
}

std::unique_ptr<MainWindow> TestJournalWindow::openWindow()
{
    m_settings = DrawSettings{};
    auto window = std::make_unique<MainWindow>(m_settings);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return {};
    window->keepJournal(m_folder);
    return window;
}

void TestJournalWindow::drag(MainWindow &window, QPoint from, QPoint to)
{
    QWidget *area = window.drawingArea();
    QTest::mousePress(area, Qt::LeftButton, {}, from);
    QTest::mouseMove(area, to);
    QTest::mouseRelease(area, Qt::LeftButton, {}, to);
}

void TestJournalWindow::endWithoutClosing(std::unique_ptr<MainWindow> &window)
{
    window.reset();
}

QStringList TestJournalWindow::journals() const
{
    return QDir(m_folder).entryList({QStringLiteral("journal-*.vlj")}, QDir::Files);
}

// Every change is in the journal as it is made: a window ended without closing is offered back by
// the next, and Restore gives the drawing back pixel for pixel, with its undo steps, the path Save
// writes to, and counted as unsaved.
void TestJournalWindow::restoreGivesBackTheDrawingAndItsSteps()
{
    std::unique_ptr<MainWindow> first = openWindow();
    QVERIFY(first);
    QAction *undo = first->findChild<QAction *>(QStringLiteral("Undo"));
    QAction *redo = first->findChild<QAction *>(QStringLiteral("Redo"));
    drag(*first, {20, 100}, {470, 330});
    first->findChild<QWidget *>(QStringLiteral("SpinButton1"))
        ->findChild<QToolButton *>(QStringLiteral("SpinUp"))
        ->click(); // a pen step: no step, but a change all the same
    const QString path = m_dir->filePath(QStringLiteral("saved.bmp"));
    QVERIFY(saveAs(*first, path));
    drag(*first, {20, 330}, {470, 100});
    drag(*first, {100, 50}, {100, 300});
    undo->trigger(); // a step to redo
    const QImage last = first->surface().image().copy();
    // The drawing at each step back, as this window's own undo shows it; then back where it was.
    QList<QImage> back;
    while (first->history().canUndo()) {
        undo->trigger();
        back << first->surface().image().copy();
    }
    while (first->history().index() < 2)
        redo->trigger();
    QCOMPARE(firstDifference(first->surface().image(), last), QString());
    const QString undoText = first->history().undoText(), redoText = first->history().redoText();
    const int count = first->history().count(), index = first->history().index();
    QVERIFY(first->journal()->waitDurable(5000));
    endWithoutClosing(first);
    QCOMPARE(journals().size(), 1);

    QString asked;
    answerRestoreQuestion(QStringLiteral("&Restore"), &asked);
    std::unique_ptr<MainWindow> second = openWindow();
    QVERIFY(second);
    QVERIFY2(asked.startsWith(QStringLiteral("The drawing saved as saved.bmp has 2 changes to undo. Restore them?")),
             qPrintable(asked));
    QCOMPARE(firstDifference(second->surface().image(), last), QString());
    QCOMPARE(second->history().undoText(), undoText);
    QCOMPARE(second->history().redoText(), redoText);
    QCOMPARE(second->history().count(), count);
    QCOMPARE(second->history().index(), index);
    QVERIFY(!second->history().isSaved());
    // The screen shows it too, not only the drawing.
    QImage shown(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32);
    second->drawingArea()->render(&shown);
    QCOMPARE(shown.pixel(245, 215), last.pixel(245, 215));
    // Ctrl+Z goes back through the steps as the first window's did.
    for (const QImage &expected : back) {
        second->findChild<QAction *>(QStringLiteral("Undo"))->trigger();
        QCOMPARE(firstDifference(second->surface().image(), expected), QString());
    }
    QVERIFY(!second->history().canUndo());
    // The journal taken over is this window's own, and Save writes where it did.
    QCOMPARE(journals().size(), 1);
    QFile::remove(path);
    second->findChild<QAction *>(QStringLiteral("Save"))->trigger();
    QVERIFY(dialogsAnswered());
    QVERIFY(QFile::exists(path));
}

// A drawing given back is not the file it was last saved to, whatever it held: closing asks. (Here
// the file is gone: a journal whose drawing its file holds is not offered.)
void TestJournalWindow::restoredAfterASaveCountsAsUnsaved()
{
    std::unique_ptr<MainWindow> first = openWindow();
    QVERIFY(first);
    drag(*first, {20, 100}, {470, 330});
    QVERIFY(saveAs(*first, m_dir->filePath(QStringLiteral("saved.bmp"))));
    QVERIFY(first->journal()->waitDurable(5000));
    endWithoutClosing(first);
    QVERIFY(QFile::remove(m_dir->filePath(QStringLiteral("saved.bmp"))));
    answerRestoreQuestion(QStringLiteral("&Restore"));
    std::unique_ptr<MainWindow> second = openWindow();
    QVERIFY(second);
    QCOMPARE(second->history().count(), 1);
    QVERIFY(!second->history().isSaved());
    second->history().setSaved();
}

void TestJournalWindow::discardLeavesAWhiteDrawingAndNothingAfter()
{
    std::unique_ptr<MainWindow> first = openWindow();
    QVERIFY(first);
    const QImage fresh = first->surface().image().copy();
    drag(*first, {20, 100}, {470, 330});
    QVERIFY(first->journal()->waitDurable(5000));
    endWithoutClosing(first);

    answerRestoreQuestion(QStringLiteral("&Discard"));
    std::unique_ptr<MainWindow> second = openWindow();
    QVERIFY(second);
    QVERIFY(dialogsAnswered());
    QCOMPARE(firstDifference(second->surface().image(), fresh), QString());
    QCOMPARE(second->history().count(), 0);
    QCOMPARE(journals().size(), 1); // its own only
    endWithoutClosing(second);

    // The journal of a window that changed nothing is no drawing to offer.
    const ModalLog none;
    std::unique_ptr<MainWindow> third = openWindow();
    QVERIFY(third);
    QCOMPARE(none.seen(), QStringList());
    QCOMPARE(journals().size(), 1);
}

void TestJournalWindow::severalAreOfferedTheNewestFirst()
{
    // Two windows at once, the second changed last; both then end without closing.
    std::unique_ptr<MainWindow> older = openWindow();
    std::unique_ptr<MainWindow> newer = openWindow();
    QVERIFY(older && newer);
    drag(*older, {20, 200}, {470, 330});
    QVERIFY(older->journal()->waitDurable(5000));
    const QImage olderDrawing = older->surface().image().copy();
    QTest::qWait(20); // a later time of change
    drag(*newer, {20, 200}, {470, 100});
    QVERIFY(newer->journal()->waitDurable(5000));
    endWithoutClosing(older);
    endWithoutClosing(newer);
    QCOMPARE(journals().size(), 2);

    // The newest is offered first and discarded; then the older, restored.
    QStringList asked;
    answerModal<QMessageBox>([&asked](QMessageBox *box) {
        asked << box->text();
        for (QAbstractButton *button : box->buttons())
            if (button->text() == QLatin1String("&Discard")) {
                answerRestoreQuestion(QStringLiteral("&Restore"));
                button->click();
            }
    });
    std::unique_ptr<MainWindow> window = openWindow();
    QVERIFY(window);
    QVERIFY(dialogsAnswered());
    QCOMPARE(asked.size(), 1);
    QCOMPARE(firstDifference(window->surface().image(), olderDrawing), QString());
    QCOMPARE(journals().size(), 1);
}

// Two windows at once each keep a journal of their own, and one still running is never offered.
void TestJournalWindow::twoWindowsEachKeepTheirOwn()
{
    std::unique_ptr<MainWindow> first = openWindow();
    QVERIFY(first);
    drag(*first, {20, 100}, {470, 330});
    QVERIFY(first->journal()->waitDurable(5000));
    const ModalLog none;
    std::unique_ptr<MainWindow> second = openWindow();
    QVERIFY(second);
    QCOMPARE(none.seen(), QStringList());
    QVERIFY(first->journal()->path() != second->journal()->path());
    QCOMPARE(journals().size(), 2);
    first->history().setSaved();
    second->history().setSaved();
}

void TestJournalWindow::closingWithNothingUnsavedRemovesIt_data()
{
    QTest::addColumn<bool>("changed"); // a change before closing, then discarded at the question
    QTest::newRow("no change") << false;
    QTest::newRow("a change, discarded") << true;
}

void TestJournalWindow::closingWithNothingUnsavedRemovesIt()
{
    QFETCH(bool, changed);
    std::unique_ptr<MainWindow> window = openWindow();
    QVERIFY(window);
    if (changed) {
        drag(*window, {20, 100}, {470, 330});
        answerModal<QMessageBox>([](QMessageBox *box) {
            for (QAbstractButton *button : box->buttons())
                if (button->text() == QLatin1String("&Discard"))
                    button->click();
        });
    }
    QCOMPARE(journals().size(), 1);
    QVERIFY(window->close());
    QCOMPARE(journals(), QStringList());
    QCOMPARE(QDir(m_folder).entryList(QDir::Files | QDir::Hidden), QStringList()); // no lock left
}

// When the journal cannot be written the program goes on, says so once, and keeps the journal again
// after the next save.
void TestJournalWindow::journalThatCannotBeWritten_data()
{
    QTest::addColumn<bool>("folderBlocked"); // a file where the state folder would be made, or a full file

    QTest::newRow("the file-size limit reached") << false;
    QTest::newRow("a folder that cannot be made") << true;
}

void TestJournalWindow::journalThatCannotBeWritten()
{
    QFETCH(bool, folderBlocked);

    // Even root cannot make a folder where a file stands.
    const QString blocker = m_dir->filePath(QStringLiteral("state"));
    if (folderBlocked) {
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    std::unique_ptr<MainWindow> window;
    QStringList messages;
    {
        const ModalLog log;
        std::optional<FileSizeLimit> limit;
        window = openWindow();
        QVERIFY(window);
        QVERIFY(window->journal()->waitDurable(5000));
        if (!folderBlocked) {
            limit.emplace(1024);
            if (!limit->isSet())
                QSKIP("the file size limit cannot be set here");
        }
        // More than the limit lets the journal grow.
        for (int i = 0; i < 5; ++i)
            drag(*window, {20, 20 + 60 * i}, {470, 330 - 60 * i});
        QVERIFY(window->journal()->waitDurable(5000));
        QTRY_COMPARE(log.seen().size(), 1);
        drag(*window, {20, 200}, {470, 200});
        QVERIFY(window->journal()->waitDurable(5000));
        QCoreApplication::processEvents(); // delivers a second failure, were there one
        messages = log.seen();
    }
    if (folderBlocked)
        QVERIFY(QFile::remove(blocker));
    QCOMPARE(messages.size(), 1); // once
    QVERIFY2(messages.value(0).startsWith(QStringLiteral("JournalMessage: Changes are not being kept for recovery")),
             qPrintable(messages.value(0)));
    QVERIFY(!window->journal()->isWriting());
    QCOMPARE(window->history().count(), 6); // the drawing is kept, every step with it
    // After a save the journal holds the drawing again, whole.
    const QString path = m_dir->filePath(QStringLiteral("saved.bmp"));
    QVERIFY(saveAs(*window, path));
    QVERIFY(window->journal()->waitDurable(5000));
    QVERIFY(window->journal()->isWriting());
    drag(*window, {20, 300}, {470, 300});
    const QImage last = window->surface().image().copy();
    QVERIFY(window->journal()->waitDurable(5000));
    endWithoutClosing(window);
    answerRestoreQuestion(QStringLiteral("&Restore"));
    std::unique_ptr<MainWindow> again = openWindow();
    QVERIFY(again);
    QCOMPARE(firstDifference(again->surface().image(), last), QString());
    again->history().setSaved();
}

// Steps the history lets go (here the steps to redo that each new open drops) leave the journal
// too, once it has grown well past the history: it never holds much more than the history and a
// few pictures, and still gives back the drawing exactly.
void TestJournalWindow::journalStaysNearTheHistorysSize()
{
    std::unique_ptr<MainWindow> window = openWindow();
    QVERIFY(window);
    constexpr qint64 kPicture = qint64(kSurfaceWidth) * kSurfaceHeight * 4;
    qint64 largest = 0;
    for (int i = 0; i < 8; ++i) {
        // A picture of noise: an open of it is a step of about a picture's size.
        QImage noise(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32);
        quint32 seed = 1234567u + quint32(i);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x) {
                seed = seed * 1103515245u + 12345u;
                noise.setPixel(x, y, qRgb(int(seed >> 24), int(seed >> 16) & 0xff, int(seed >> 8) & 0xff));
            }
        const QString path = m_dir->filePath(QStringLiteral("noise%1.bmp").arg(i));
        QVERIFY(noise.save(path, "BMP"));
        window->openFile(path);
        QVERIFY(dialogsAnswered());
        window->findChild<QAction *>(QStringLiteral("Undo"))->trigger();
        QVERIFY(window->journal()->waitDurable(5000));
        largest = std::max(largest, QFileInfo(window->journal()->path()).size());
    }
    QVERIFY2(largest < qint64(window->history().bytes()) + 5 * kPicture,
             qPrintable(
                 QStringLiteral("%1 bytes of journal for %2 of history").arg(largest).arg(window->history().bytes())));
    const QImage last = window->surface().image().copy();
    endWithoutClosing(window);
    answerRestoreQuestion(QStringLiteral("&Restore"));
    std::unique_ptr<MainWindow> again = openWindow();
    QVERIFY(again);
    QCOMPARE(firstDifference(again->surface().image(), last), QString());
    QCOMPARE(again->history().redoText(), QStringLiteral("open"));
    again->history().setSaved();
}

// A drawing given back offers the points its steps offered: those of the steps done, not of one
// undone, and after a redo that one's too; also once its journal has been begun again from the
// history, as a save begins it.
void TestJournalWindow::restoredDrawingSnapsToItsPoints()
{
    const auto takes = [](MainWindow &window, QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, window.drawingArea()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(window.drawingArea(), &move);
        return window.findChild<QLineEdit *>(QStringLiteral("Text1"))->text();
    };
    std::unique_ptr<MainWindow> first = openWindow();
    QVERIFY(first);
    drag(*first, {103, 157}, {251, 303});
    first->findChild<QToolButton *>(QStringLiteral("CIRCLE"))->click();
    drag(*first, {300, 200}, {330, 240});
    first->findChild<QAction *>(QStringLiteral("Undo"))->trigger();
    QVERIFY(first->journal()->waitDurable(5000));
    endWithoutClosing(first);

    for (const bool savedFirst : {false, true}) {
        answerRestoreQuestion(QStringLiteral("&Restore"));
        std::unique_ptr<MainWindow> second = openWindow();
        QVERIFY(second);
        QCOMPARE(second->history().count(), 2);
        second->findChild<QAction *>(QStringLiteral("SnapToPoints"))->setChecked(true);
        QCOMPARE(takes(*second, {249, 305}), QStringLiteral("251,303"));
        QCOMPARE(takes(*second, {105, 154}), QStringLiteral("103,157"));
        QCOMPARE(takes(*second, {348, 202}), QStringLiteral("348,202")); // the rings undone
        second->findChild<QAction *>(QStringLiteral("Redo"))->trigger();
        QCOMPARE(takes(*second, {348, 202}), QStringLiteral("350,200"));
        QCOMPARE(takes(*second, {301, 204}), QStringLiteral("300,200"));
        if (!savedFirst) {
            second->findChild<QAction *>(QStringLiteral("Undo"))->trigger();
            QVERIFY(second->journal()->waitDurable(5000));
            endWithoutClosing(second);
            continue;
        }
        // A save begins the journal again from the history: the points go with it.
        QVERIFY(saveAs(*second, m_dir->filePath(QStringLiteral("saved.bmp"))));
        second->findChild<QToolButton *>(QStringLiteral("LINE"))->click();
        drag(*second, {20, 340}, {60, 345});
        QVERIFY(second->journal()->waitDurable(5000));
        endWithoutClosing(second);
        answerRestoreQuestion(QStringLiteral("&Restore"));
        std::unique_ptr<MainWindow> third = openWindow();
        QVERIFY(third);
        third->findChild<QAction *>(QStringLiteral("SnapToPoints"))->setChecked(true);
        QCOMPARE(takes(*third, {249, 305}), QStringLiteral("251,303"));
        QCOMPARE(takes(*third, {348, 202}), QStringLiteral("350,200"));
        QCOMPARE(takes(*third, {58, 343}), QStringLiteral("60,345"));
        third->history().setSaved();
        third->close();
    }
}

QTEST_MAIN(TestJournalWindow)
#include "tst_journal_window.moc"
