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
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <sys/resource.h>
#include <unistd.h>

#include <functional>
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

// Keeps the modal windows that show while it lives ("name: text"), answering each message box
// with answer when given (true when it answered that box), and closing whatever is still open then:
// where no question is expected, or only messages. A box an answer left open is kept as "left open".
class ModalLog
{
public:
    using Answer = std::function<bool(QMessageBox *)>;
    explicit ModalLog(Answer answer = {})
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, answer] {
            if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
                auto *box = qobject_cast<QMessageBox *>(modal);
                m_seen << modal->objectName() + QLatin1String(": ") + (box ? box->text() : QString());
                if (box && answer && answer(box)) {
                    if (!modal->isVisible())
                        return;
                    m_seen << QStringLiteral("left open");
                }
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

// Presses the button captioned caption of the restore question; closes any other box.
ModalLog::Answer pressing(const QString &caption)
{
    return [caption](QMessageBox *box) {
        if (box->objectName() != QLatin1String("RestoreQuestion"))
            return false;
        for (QAbstractButton *button : box->buttons())
            if (button->text() == caption)
                button->click();
        return true;
    };
}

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
    void closingTheQuestionPutsItOff_data();
    void closingTheQuestionPutsItOff();
    void penComesBackWithTheDrawing_data();
    void penComesBackWithTheDrawing();
    void savedDrawingIsNotOffered_data();
    void savedDrawingIsNotOffered();
    void questionSaysWhatIsOffered_data();
    void questionSaysWhatIsOffered();
    void unreadableJournalIsLeftAndNamed_data();
    void unreadableJournalIsLeftAndNamed();
    void offeredOnAFullDisk_data();
    void offeredOnAFullDisk();

private:
    // A main window keeping its journal in the test's folder; the question it asks, if any, is
    // answered as set up before.
    std::unique_ptr<MainWindow> openWindow();
    void drag(MainWindow &window, QPoint from, QPoint to);
    // Ends the window as a program ended by a signal ends it: without closing it.
    void endWithoutClosing(std::unique_ptr<MainWindow> &window);
    // Clicks the spin button's upper arrow up times, then its lower arrow down times.
    static void stepPen(MainWindow &window, int up, int down);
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

void TestJournalWindow::stepPen(MainWindow &window, int up, int down)
{
    QWidget *spin = window.findChild<QWidget *>(QStringLiteral("SpinButton1"));
    for (int i = 0; i < up; ++i)
        spin->findChild<QToolButton *>(QStringLiteral("SpinUp"))->click();
    for (int i = 0; i < down; ++i)
        spin->findChild<QToolButton *>(QStringLiteral("SpinDown"))->click();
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
    m_settings = DrawSettings{};
    auto second = std::make_unique<MainWindow>(m_settings);
    second->show();
    QVERIFY(QTest::qWaitForWindowExposed(second.get()));
    QSignalSpy changed(second.get(), &MainWindow::drawingChanged);
    second->keepJournal(m_folder);
    // The window is shown when the question is asked: the restored drawing is repainted whole.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed[0][1].toRect(), second->surface().rect());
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
            // A stroke's record is a few tens of bytes: a few of them pass it.
            limit.emplace(rlim_t(window->journal()->size()) + 100);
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

// The question's close box and Escape mean "not now": no journal is offered again in this start,
// each stays for a later one, and the window opens with a fresh drawing.
void TestJournalWindow::closingTheQuestionPutsItOff_data()
{
    QTest::addColumn<bool>("escape"); // else the close box (Alt+F4 sends the same close)
    QTest::newRow("Escape") << true;
    QTest::newRow("the close box") << false;
}

void TestJournalWindow::closingTheQuestionPutsItOff()
{
    QFETCH(bool, escape);
    std::unique_ptr<MainWindow> older = openWindow();
    std::unique_ptr<MainWindow> newer = openWindow();
    QVERIFY(older && newer);
    const QImage fresh = newer->surface().image().copy();
    drag(*older, {20, 200}, {470, 330});
    drag(*newer, {20, 200}, {470, 100});
    const QImage newerDrawing = newer->surface().image().copy();
    QVERIFY(older->journal()->waitDurable(5000) && newer->journal()->waitDurable(5000));
    QFile olderJournal(older->journal()->path());
    endWithoutClosing(older);
    endWithoutClosing(newer);
    QVERIFY(olderJournal.open(QIODevice::ReadWrite));
    QVERIFY(olderJournal.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    olderJournal.close();

    std::unique_ptr<MainWindow> window;
    QStringList seen;
    {
        const ModalLog log([escape](QMessageBox *box) {
            if (escape)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->close();
            return true;
        });
        window = openWindow();
        QVERIFY(window);
        seen = log.seen();
    }
    QCOMPARE(seen.size(), 1);
    QVERIFY2(seen[0].startsWith(QStringLiteral("RestoreQuestion: ")), qPrintable(seen[0]));
    QCOMPARE(firstDifference(window->surface().image(), fresh), QString());
    QCOMPARE(window->history().count(), 0);
    QCOMPARE(journals().size(), 3); // both left, and its own
    QVERIFY(window->close());

    // The next start offers it again.
    answerRestoreQuestion(QStringLiteral("&Restore"));
    std::unique_ptr<MainWindow> again = openWindow();
    QVERIFY(again);
    QCOMPARE(firstDifference(again->surface().image(), newerDrawing), QString());
    again->history().setSaved();
}

// After Restore the pen is the one the swatch shows: the next stroke is drawn with its strokes,
// style and colour, as in a window whose pen was stepped the same way. Also once the journal has
// been begun again from the restored drawing (and its pen), and restored from that.
void TestJournalWindow::penComesBackWithTheDrawing_data()
{
    QTest::addColumn<int>("up");
    QTest::addColumn<int>("down");
    QTest::addColumn<int>("restoredBefore"); // the times the journal was restored and left again
    QTest::newRow("11 strokes, dash-dot cyan") << 2 << 3 << 0;
    QTest::newRow("21 strokes, dotted green") << 4 << 2 << 0;
    QTest::newRow("6 strokes, dashed blue, restored twice") << 1 << 1 << 1;
}

void TestJournalWindow::penComesBackWithTheDrawing()
{
    QFETCH(int, up);
    QFETCH(int, down);
    QFETCH(int, restoredBefore);
    std::unique_ptr<MainWindow> first = openWindow();
    QVERIFY(first);
    stepPen(*first, up, down);
    const DrawSettings stepped = m_settings;
    drag(*first, {100, 200}, {400, 200}); // a drawing to offer
    QVERIFY(first->journal()->waitDurable(5000));
    endWithoutClosing(first);
    for (int i = 0; i < restoredBefore; ++i) {
        answerRestoreQuestion(QStringLiteral("&Restore"));
        std::unique_ptr<MainWindow> between = openWindow();
        QVERIFY(between);
        QVERIFY(between->journal()->waitDurable(5000));
        endWithoutClosing(between);
    }
    answerRestoreQuestion(QStringLiteral("&Restore"));
    std::unique_ptr<MainWindow> restored = openWindow();
    QVERIFY(restored);
    QVERIFY(dialogsAnswered());
    QCOMPARE(m_settings.PenStrokes, stepped.PenStrokes);
    QCOMPARE(m_settings.PenStyle, stepped.PenStyle);
    QCOMPARE(m_settings.PenColorNo, stepped.PenColorNo);

    DrawSettings own;
    MainWindow reference(own);
    stepPen(reference, up, down);
    drag(reference, {100, 200}, {400, 200});
    for (MainWindow *window : {restored.get(), &reference}) {
        drag(*window, {20, 100}, {470, 330});
        drag(*window, {30, 300}, {300, 300});
    }
    QCOMPARE(firstDifference(restored->surface().image(), reference.surface().image()), QString());
    restored->history().setSaved();
    reference.history().setSaved();
}

// A drawing saved just before the program ended, and as its file holds it, is no unsaved drawing:
// it goes without a question, as the window closed then would have removed it. Where the file does
// not hold it (changed since, or the drawing changed after the save), it is offered.
void TestJournalWindow::savedDrawingIsNotOffered_data()
{
    QTest::addColumn<int>("after"); // what followed the save
    QTest::addColumn<bool>("offered");
    enum { Nothing, PenStep, ChangeUndone, FileReplaced, Changed };
    QTest::newRow("nothing") << int(Nothing) << false;
    QTest::newRow("a pen step") << int(PenStep) << false;
    QTest::newRow("a change, undone") << int(ChangeUndone) << false;
    QTest::newRow("the file replaced by another picture") << int(FileReplaced) << true;
    QTest::newRow("a change") << int(Changed) << true;
}

void TestJournalWindow::savedDrawingIsNotOffered()
{
    QFETCH(int, after);
    QFETCH(bool, offered);
    enum { Nothing, PenStep, ChangeUndone, FileReplaced, Changed };
    const QString path = m_dir->filePath(QStringLiteral("plan.bmp"));
    std::unique_ptr<MainWindow> first = openWindow();
    QVERIFY(first);
    drag(*first, {20, 100}, {470, 330});
    QVERIFY(saveAs(*first, path));
    if (after == PenStep)
        stepPen(*first, 1, 0);
    if (after == ChangeUndone || after == Changed)
        drag(*first, {20, 330}, {470, 100});
    if (after == ChangeUndone)
        first->findChild<QAction *>(QStringLiteral("Undo"))->trigger();
    QVERIFY(first->journal()->waitDurable(5000));
    endWithoutClosing(first);
    const QByteArray saved = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    if (after == FileReplaced) {
        QImage other(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32);
        other.fill(Qt::white);
        QVERIFY(other.save(path, "BMP"));
    }

    QStringList seen;
    {
        const ModalLog log;
        std::unique_ptr<MainWindow> second = openWindow();
        QVERIFY(second);
        seen = log.seen();
    }
    QCOMPARE(seen.size(), offered ? 1 : 0);
    if (offered)
        QVERIFY2(seen[0].startsWith(QStringLiteral("RestoreQuestion: ")), qPrintable(seen[0]));
    QCOMPARE(journals().size(), offered ? 2 : 1); // closed, the question leaves it
    if (after != FileReplaced) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), saved);
    }
}

// The question names the file Save writes to, or says the drawing was never saved, and how many
// changes there are to undo; the name is shown as written.
void TestJournalWindow::questionSaysWhatIsOffered_data()
{
    QTest::addColumn<int>("before");   // strokes before the save
    QTest::addColumn<QString>("name"); // saved as; empty: never saved
    QTest::addColumn<int>("strokes");  // after the save
    QTest::addColumn<int>("undos");
    QTest::addColumn<QString>("asked");
    QTest::newRow("never saved, two changes")
        << 0 << QString() << 2 << 0 << "The drawing that was never saved has 2 changes to undo. Restore them?";
    QTest::newRow("never saved, none to undo")
        << 0 << QString() << 1 << 1
        << "The drawing that was never saved has changes, none of them to undo. Restore them?";
    QTest::newRow("saved, one change") << 0 << "plan.bmp" << 1 << 0
                                       << "The drawing saved as plan.bmp has 1 change to undo. Restore it?";
    QTest::newRow("saved, twelve changes")
        << 10 << "plan.bmp" << 2 << 0 << "The drawing saved as plan.bmp has 12 changes to undo. Restore them?";
    QTest::newRow("saved, none to undo")
        << 1 << "plan.bmp" << 0 << 1
        << "The drawing saved as plan.bmp has changes that were not saved, none of them to undo. Restore them?";
    QTest::newRow("saved as a name like markup and %2")
        << 0 << "<img src=x>%2.png" << 3 << 0
        << "The drawing saved as <img src=x>%2.png has 3 changes to undo. Restore them?";
}

void TestJournalWindow::questionSaysWhatIsOffered()
{
    QFETCH(int, before);
    QFETCH(QString, name);
    QFETCH(int, strokes);
    QFETCH(int, undos);
    QFETCH(QString, asked);
    std::unique_ptr<MainWindow> first = openWindow();
    QVERIFY(first);
    for (int i = 0; i < before + strokes; ++i) {
        if (i == before && !name.isEmpty())
            QVERIFY(saveAs(*first, m_dir->filePath(name)));
        drag(*first, {20 + 30 * i, 100}, {470, 330 - 10 * i});
    }
    if (strokes == 0 && !name.isEmpty())
        QVERIFY(saveAs(*first, m_dir->filePath(name)));
    for (int i = 0; i < undos; ++i)
        first->findChild<QAction *>(QStringLiteral("Undo"))->trigger();
    QVERIFY(first->journal()->waitDurable(5000));
    endWithoutClosing(first);
    QString text;
    answerRestoreQuestion(QStringLiteral("&Discard"), &text);
    std::unique_ptr<MainWindow> second = openWindow();
    QVERIFY(second);
    QVERIFY2(text.startsWith(asked + QStringLiteral("\n\nIt was last changed on ")), qPrintable(text));
}

// A journal this program cannot read is left where it is, byte for byte, and named once, with
// why; an empty one, begun and never written, goes without a word.
void TestJournalWindow::unreadableJournalIsLeftAndNamed_data()
{
    QTest::addColumn<QByteArrayList>("files");
    QTest::addColumn<QStringList>("reasons"); // what the message says of each, in part; none: no message

    const QByteArray records = QByteArray(1, '\x01') + QByteArray(40, 'x');
    QTest::newRow("a newer version") << QByteArrayList{QByteArray("VELMORAJ\x04\0\0\0", 12) + records}
                                     << QStringList{"from a newer version of the program (its format is version 4)"};
    QTest::newRow("version 0") << QByteArrayList{QByteArray("VELMORAJ\0\0\0\0", 12) + records}
                               << QStringList{"version 0, is none this program knows"};
    QTest::newRow("a header cut short") << QByteArrayList{QByteArray("VELMORAJ\x02\0", 10)}
                                        << QStringList{"cut short in its header"};
    QTest::newRow("no journal") << QByteArrayList{"<b>not a journal</b>"} << QStringList{"no journal of this program"};
    QTest::newRow("two of them") << QByteArrayList{QByteArray("VELMORAJ\x07\0\0\0", 12), "VELM"}
                                 << QStringList{"its format is version 7", "cut short in its header"};
    QTest::newRow("an empty file") << QByteArrayList{QByteArray()} << QStringList{};
}

void TestJournalWindow::unreadableJournalIsLeftAndNamed()
{
    QFETCH(QByteArrayList, files);
    QFETCH(QStringList, reasons);
    QVERIFY(QDir().mkpath(m_folder));
    QStringList paths;
    for (int i = 0; i < files.size(); ++i) {
        paths << QDir(m_folder).filePath(QStringLiteral("journal-2020010%1T000000000-1.vlj").arg(i + 1));
        QFile file(paths.last());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(files[i]);
    }
    QStringList seen;
    {
        const ModalLog log;
        std::unique_ptr<MainWindow> window = openWindow();
        QVERIFY(window);
        QVERIFY(window->journal()->isWriting()); // a journal of its own all the same
        seen = log.seen();
        window->close();
    }
    if (reasons.isEmpty()) {
        QCOMPARE(seen, QStringList());
        QCOMPARE(journals(), QStringList());
        return;
    }
    QCOMPARE(seen.size(), 1);
    QVERIFY2(seen[0].startsWith(QStringLiteral("JournalUnreadableMessage: ")), qPrintable(seen[0]));
    for (int i = 0; i < files.size(); ++i) {
        QVERIFY2(seen[0].contains(paths[i] + QLatin1Char('\n')), qPrintable(seen[0]));
        QVERIFY2(seen[0].contains(reasons[i]), qPrintable(seen[0]));
        QFile file(paths[i]);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), files[i]);
    }
    QCOMPARE(journals().size(), files.size());
}

// On a full disk (here the file-size limit, which root is held to as well) no lock and no journal
// can be made: the drawing left is offered all the same, and the program says once that changes
// are not being kept.
void TestJournalWindow::offeredOnAFullDisk_data()
{
    QTest::addColumn<QString>("answer"); // the button pressed; empty: the question closed
    QTest::addColumn<bool>("restored");
    QTest::addColumn<int>("left"); // the journals there after
    QTest::newRow("Restore") << "&Restore" << true << 1;
    QTest::newRow("Discard") << "&Discard" << false << 0;
    QTest::newRow("not now") << QString() << false << 1;
}

void TestJournalWindow::offeredOnAFullDisk()
{
    QFETCH(QString, answer);
    QFETCH(bool, restored);
    QFETCH(int, left);
    std::unique_ptr<MainWindow> first = openWindow();
    QVERIFY(first);
    const QImage fresh = first->surface().image().copy();
    drag(*first, {20, 100}, {470, 330});
    const QImage last = first->surface().image().copy();
    QVERIFY(first->journal()->waitDurable(5000));
    endWithoutClosing(first);

    std::unique_ptr<MainWindow> window;
    QStringList seen;
    {
        const ModalLog log(answer.isEmpty() ? ModalLog::Answer([](QMessageBox *box) {
            if (box->objectName() != QLatin1String("RestoreQuestion"))
                return false;
            box->close();
            return true;
        })
                                            : pressing(answer));
        const FileSizeLimit full(16); // less than a lock's few lines
        if (!full.isSet())
            QSKIP("the file size limit cannot be set here");
        window = openWindow();
        QVERIFY(window);
        QTRY_VERIFY2(log.seen().size() >= 2, qPrintable(log.seen().join(QLatin1String(" | "))));
        QVERIFY(window->journal()->waitDurable(5000));
        QCoreApplication::processEvents(); // delivers a second failure, were there one
        seen = log.seen();
    }
    QVERIFY2(seen.size() == 2, qPrintable(seen.join(QLatin1String(" | "))));
    QVERIFY2(seen[0].startsWith(QStringLiteral("RestoreQuestion: ")), qPrintable(seen[0]));
    QVERIFY2(seen[1].startsWith(QStringLiteral("JournalMessage: Changes are not being kept for recovery")),
             qPrintable(seen[1]));
    QCOMPARE(firstDifference(window->surface().image(), restored ? last : fresh), QString());
    QCOMPARE(journals().size(), left);
    window->history().setSaved();
}

QTEST_MAIN(TestJournalWindow)
#include "tst_journal_window.moc"
