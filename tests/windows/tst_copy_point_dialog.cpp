/*
 * Checks the dialog that asks where a copied block should go, first by itself and then as the main
 * window uses it. The tests of the dialog alone build a fresh fixture, type into its two boxes,
 * press OK or close it, and compare the settings and collected warnings with a known earlier
 * destination. The last test drags out a block in a real main window and reads the result from the
 * drawing. There the answer has to be armed before the drag, and the pixels read after the dialogs
 * have gone, because the block is merged in response to the answer.
 */
#include "image_difference.h"
#include "layout_check.h"
#include "modal_answer.h"
#include "retype.h"

#include "surface/palette.h"
#include "windows/copy_point_dialog.h"
#include "windows/drawing_area.h"
#include "windows/look.h"
#include "windows/main_window.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace velmora;

namespace {

// What the main window writes into the command box for a value beyond its limits.
const QString kOverValue = QStringLiteral("OVER VALUE!!");

// Puts the settings into one list so that a single comparison covers the destination and the
// values a store must leave alone. On failure QCOMPARE reports an index into this order: CopyX is
// 5 and CopyY is 6.
QList<int> fields(const DrawSettings &s)
{
    return {s.InputX1, s.InputY1, s.InputX2,  s.InputY2,    s.InputR,
            s.CopyX,   s.CopyY,   s.PenStyle, s.PenColorNo, s.PenStrokes};
}

// A destination no test types, so that any store shows.
DrawSettings earlierDestination()
{
    DrawSettings settings;
    ResetPen(settings);
    // Set after ResetPen, so the pair stands whatever that call writes. Neither value is 0, the
    // text both boxes start with, so storing untouched boxes shows as well.
    settings.CopyX = 40;
    settings.CopyY = 50;
    return settings;
}

// The dialog shown on its own. Its answer is stored as the block copy stores it, and a warning
// collected where the main window would write it into the command box.
struct CopyPoint {
    CopyPoint() : settings(earlierDestination())
    {
        // Runs on acceptance alone, so a rejected dialog leaves both settings and written as they
        // were. A true result means a value was over its limit, yet it is stored all the same: 451
        // and 0 end up in the settings and add one warning.
        QObject::connect(&dialog, &QDialog::accepted, [this] {
            if (StoreDestination(settings, dialog.answer()))
                written << kOverValue;
        });
    }

    // Text1 holds X and Text2 holds Y. A name that no line edit carries gives null.
    QLineEdit *box(const QString &name) const { return dialog.findChild<QLineEdit *>(name); }
    QPushButton *ok() const { return dialog.findChild<QPushButton *>("Command1"); }
    // The tests that type or click wait here for the window to be on screen. False means it did
    // not appear in time, so callers wrap the call in QVERIFY.
    bool show()
    {
        dialog.show();
        return QTest::qWaitForWindowExposed(&dialog);
    }

    // Members are destroyed in reverse order, so the dialog and its connection go before the
    // settings and the list that the handler writes to.
    DrawSettings settings;
    QStringList written;
    CopyPointDialog dialog{nullptr};
};

// Paints a solid rectangle straight into the drawing.
void fill(Surface &surface, const QRect &rect, int colour)
{
    QImage block(rect.size(), QImage::Format_RGB32);
    block.fill(paletteColour(colour));
    // SrcCopy replaces what is there, so the result does not depend on the earlier colours.
    surface.transferBlock(block, rect.x(), rect.y(), RasterOp::SrcCopy);
}

} // namespace

// QTest runs each slot ending in _data first, to supply the rows for the test of the same name.
// The tests share no state: each builds its own dialog or window.
class TestCopyPointDialog : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void windowAndStart();
    void captionWrapsInItsBox();
    void keyboardOrder();
    void storesDestination_data();
    void storesDestination();
    void refusedDestination_data();
    void refusedDestination();
    void closeBoxStoresNothing();
    void enterAndEscapeDoNothing();
    void copyFromTheMainWindow();
};

void TestCopyPointDialog::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    // Twips divided by 12.
    QTest::newRow("Label3") << "Label3" << QRect(20, 10, 121, 31) << "ＣＯＰＹ先を指定してください";
    QTest::newRow("Label1") << "Label1" << QRect(30, 60, 81, 21) << "X";
    QTest::newRow("Text1") << "Text1" << QRect(130, 60, 81, 22) << "0";
    QTest::newRow("Label2") << "Label2" << QRect(30, 90, 81, 21) << "Y";
    QTest::newRow("Text2") << "Text2" << QRect(130, 90, 81, 22) << "0";
    QTest::newRow("Command1") << "Command1" << QRect(130, 120, 91, 31) << "OK";
}

void TestCopyPointDialog::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    CopyPoint copy;
    // Looked up as a plain QWidget so that one test serves labels, boxes and the button;
    // controlMismatch then casts to the actual kind.
    QWidget *control = copy.dialog.findChild<QWidget *>(name);
    QVERIFY(control);
    const QString mismatch = controlMismatch(control, geometry, caption);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestCopyPointDialog::captionWrapsInItsBox()
{
    // As a label of its size shows it: in its box, on two lines.
    CopyPoint copy;
    QVERIFY(copy.show());
    auto *label = copy.dialog.findChild<QLabel *>(QStringLiteral("Label3"));
    // Exact, where the layout test would accept a label grown to fit a wider font; a grown label
    // could change the number of lines.
    QCOMPARE(label->geometry(), QRect(20, 10, 121, 31));
    QVERIFY(label->wordWrap());
    // The rows with ink in them fall into two bands, one for each line.
    const QImage shown = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < shown.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < shown.width() && !ink; ++x)
            ink = qGray(shown.pixel(x, y)) < 128;
        // Counts a band where ink starts after a blank row. Rows blank, ink, ink, blank, ink give
        // 2, since the second ink row finds inBand already set.
        bands += ink && !inBand;
        inBand = ink;
    }
    QCOMPARE(bands, 2);
}

void TestCopyPointDialog::windowAndStart()
{
    CopyPoint copy;
    QVERIFY(copy.show());
    QCOMPARE(copy.dialog.windowTitle(), QStringLiteral("COPY POINT"));
    QCOMPARE(copy.dialog.size(), QSize(259, 163));
    // pos() includes the window frame, while size() above leaves it out.
    QCOMPARE(copy.dialog.pos(), QPoint(351, 517));
    for (const char *axis : {"Label1", "Label2"}) {
        const QLabel *label = copy.dialog.findChild<QLabel *>(QLatin1String(axis));
        QCOMPARE(label->font(), japaneseLabelFont());
        // The mask drops the vertical flags, so only the horizontal centring is compared.
        QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, Qt::Alignment(Qt::AlignHCenter));
    }
    QCOMPARE(copy.dialog.findChildren<QPushButton *>().size(), 1); // OK only, no Cancel
    QCOMPARE(copy.dialog.focusWidget(), copy.box("Text1"));
}

void TestCopyPointDialog::keyboardOrder()
{
    CopyPoint copy;
    QVERIFY(copy.show());
    QStringList visited;
    for (int i = 0; i < 3; ++i) {
        // Each Tab goes to whichever control has the focus by then. Starting from Text1, three of
        // them go once round and return to it, which shows that nothing else takes the focus.
        QTest::keyClick(copy.dialog.focusWidget(), Qt::Key_Tab);
        visited << copy.dialog.focusWidget()->objectName();
    }
    QCOMPARE(visited, QStringList({"Text2", "Command1", "Text1"}));
}

void TestCopyPointDialog::storesDestination_data()
{
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<int>("copyX");
    QTest::addColumn<int>("copyY");
    QTest::addColumn<bool>("warned");

    // One value over its limit is enough to warn: 450 and 320 are the largest that pass.
    QTest::newRow("X 451 warns") << "451"
                                 << "0" << 451 << 0 << true;
    QTest::newRow("Y 321 warns") << "0"
                                 << "321" << 0 << 321 << true;
    QTest::newRow("450 and 320 pass") << "450"
                                      << "320" << 450 << 320 << false;
    QTest::newRow("negatives pass") << "-1000"
                                    << "-5" << -1000 << -5 << false;
    QTest::newRow("the start texts") << "0"
                                     << "0" << 0 << 0 << false;
    // The pair rules out other roundings: halves away from zero would turn 2.5 into 3, and cutting
    // off the fraction would turn 3.5 into 3.
    QTest::newRow("halves to even") << "2.5"
                                    << "3.5" << 2 << 4 << false;
    QTest::newRow("full-width digits and minus") << "１２０"
                                                 << "－３０" << 120 << -30 << false;
    // The lowest int is written as a subtraction because 2147483648 does not fit an int, so its
    // negation would have a wider type. Both values are over or at an end, yet one warning is
    // expected, not two.
    QTest::newRow("Long ends") << "2147483647"
                               << "-2147483648" << 2147483647 << int(-2147483647 - 1) << true;
    // 40000 kept in 16 bits would come back as -25536, so this row shows that the full value is
    // stored.
    QTest::newRow("beyond the Integer range") << "40000"
                                              << "-40000" << 40000 << -40000 << true;
}

void TestCopyPointDialog::storesDestination()
{
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(int, copyX);
    QFETCH(int, copyY);
    QFETCH(bool, warned);

    CopyPoint copy;
    QVERIFY(copy.show());
    retype(copy.box("Text1"), x);
    retype(copy.box("Text2"), y);
    QTest::mouseClick(copy.ok(), Qt::LeftButton);

    QVERIFY(!copy.dialog.isVisible());
    QCOMPARE(copy.dialog.result(), int(QDialog::Accepted));
    // Starts from the earlier settings and replaces just the pair, so a store that touches another
    // listed field fails too.
    DrawSettings stored = earlierDestination();
    stored.CopyX = copyX;
    stored.CopyY = copyY;
    QCOMPARE(fields(copy.settings), fields(stored));
    QCOMPARE(copy.written, warned ? QStringList{kOverValue} : QStringList());
}

void TestCopyPointDialog::refusedDestination_data()
{
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    // Shared ending of the messages. The + binds tighter than <<, so each message is joined before
    // it enters its column.
    const QString range = "\n\nType a whole number from -2147483648 to 2147483647.";
    QTest::newRow("letters in X") << "abc"
                                  << "10"
                                  << "“abc” in copy destination X is not a number." + range << "Text1";
    QTest::newRow("empty Y") << "10"
                             << ""
                             << "“” in copy destination Y is not a number." + range << "Text2";
    QTest::newRow("one past the Long top") << "2147483648"
                                           << "10"
                                           << "“2147483648” in copy destination X is out of range." + range << "Text1";
    QTest::newRow("one past the Long bottom")
        << "10"
        << "-2147483649"
        << "“-2147483649” in copy destination Y is out of range." + range << "Text2";
    // X is checked before Y, so one message appears and the focus goes to Text1.
    QTest::newRow("both bad: X is named") << "x"
                                          << "y"
                                          << "“x” in copy destination X is not a number." + range << "Text1";
}

void TestCopyPointDialog::refusedDestination()
{
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    CopyPoint copy;
    QVERIFY(copy.show());
    retype(copy.box("Text1"), x);
    retype(copy.box("Text2"), y);
    QStringList shown;
    // Armed before the click, because the message is already expected in shown when the click
    // returns.
    answerModal<QMessageBox>([&shown](QMessageBox *box) {
        shown << box->text();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    QTest::mouseClick(copy.ok(), Qt::LeftButton);

    QCOMPARE(shown, QStringList{message});
    // A refusal keeps the dialog open with both texts as typed, and puts the focus in the box to
    // correct.
    QVERIFY(copy.dialog.isVisible());
    QCOMPARE(copy.dialog.focusWidget(), copy.box(focus));
    QCOMPARE(copy.box("Text1")->text(), x);
    QCOMPARE(copy.box("Text2")->text(), y);
    QCOMPARE(fields(copy.settings), fields(earlierDestination()));
    QCOMPARE(copy.written, QStringList());
}

void TestCopyPointDialog::closeBoxStoresNothing()
{
    CopyPoint copy;
    QVERIFY(copy.show());
    // 451 is over the limit, so a mistaken store would show twice: in the settings and as a
    // warning.
    retype(copy.box("Text1"), "451");
    retype(copy.box("Text2"), "300");
    QVERIFY(copy.dialog.close());
    QVERIFY(!copy.dialog.isVisible());
    QCOMPARE(copy.dialog.result(), int(QDialog::Rejected));
    QCOMPARE(fields(copy.settings), fields(earlierDestination()));
    QCOMPARE(copy.written, QStringList());
}

void TestCopyPointDialog::enterAndEscapeDoNothing()
{
    CopyPoint copy;
    QVERIFY(copy.show());
    retype(copy.box("Text1"), "100");
    QTest::keyClick(copy.box("Text1"), Qt::Key_Return);
    QTest::keyClick(copy.box("Text1"), Qt::Key_Escape);
    // Escape is tried again from the button, since a key goes first to the control that has the
    // focus.
    copy.ok()->setFocus();
    QTest::keyClick(copy.ok(), Qt::Key_Escape);
    QVERIFY(copy.dialog.isVisible());
    QCOMPARE(fields(copy.settings), fields(earlierDestination()));

    // Enter on the focused OK presses it, as Space does.
    QTest::keyClick(copy.ok(), Qt::Key_Return);
    QVERIFY(!copy.dialog.isVisible());
    QCOMPARE(copy.settings.CopyX, 100);
    // Y was never typed, so the 0 comes from the box's starting text and replaces the earlier 50.
    QCOMPARE(copy.settings.CopyY, 0);
}

void TestCopyPointDialog::copyFromTheMainWindow()
{
    DrawSettings settings;
    MainWindow window(settings);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Surface &surface = window.surface();
    // Direct children only, because the name Text2 is not unique: the dialog has a box called that
    // too.
    QLineEdit *commandBox = window.drawingArea()->findChild<QLineEdit *>("Text2", Qt::FindDirectChildrenOnly);
    const QImage white = Surface().image();

    // An 11 × 6 block at (200, 200) with a black frame and a blue middle row.
    fill(surface, QRect(200, 200, 11, 6), kBlack);
    fill(surface, QRect(201, 201, 9, 4), kBrightWhite);
    // The blue row is the fourth of six, so the block is not symmetrical and a copy turned upside
    // down would not match.
    fill(surface, QRect(201, 203, 9, 1), kBlue);
    const QImage block = surface.image().copy(200, 200, 11, 6);
    QTest::mouseClick(window.findChild<QToolButton *>("COPY"), Qt::LeftButton);

    // Both corners belong to the block: 210 - 200 + 1 gives 11 columns and 205 - 200 + 1 gives 6
    // rows.
    auto drag = [&window] {
        QTest::mousePress(window.drawingArea(), Qt::LeftButton, {}, QPoint(200, 200));
        QTest::mouseRelease(window.drawingArea(), Qt::LeftButton, {}, QPoint(210, 205));
    };
    auto answer = [](const QString &x, const QString &y) {
        // Captures the texts by value, because the returned function runs from a timer after
        // answer() has returned.
        return [x, y](CopyPointDialog *dialog) {
            retype(dialog->findChild<QLineEdit *>("Text1"), x);
            retype(dialog->findChild<QLineEdit *>("Text2"), y);
            QTest::mouseClick(dialog->findChild<QPushButton *>("Command1"), Qt::LeftButton);
        };
    };

    // While the question is open the captured block lies over the place it was taken from.
    QRect bufferWhileAsked;
    answerModal<CopyPointDialog>([&](CopyPointDialog *dialog) {
        const QWidget *buffer = window.findChild<QWidget *>("Picture1");
        // A hidden buffer is recorded as an empty rectangle, which fails the comparison below.
        bufferWhileAsked = buffer->isVisible() ? buffer->geometry() : QRect();
        answer("300", "100")(dialog);
    });
    drag();
    QVERIFY(dialogsAnswered());
    QCOMPARE(bufferWhileAsked, QRect(200, 200, 11, 6));
    QVERIFY(!window.findChild<QWidget *>("Picture1")->isVisible());
    QCOMPARE(surface.image().copy(300, 100, 11, 6), block);
    QCOMPARE(commandBox->text(), QStringLiteral("COPY"));

    // The close box answers nothing: the block goes to the last destination, not to the (0, 0)
    // the boxes started with.
    fill(surface, QRect(300, 100, 11, 6), kBrightWhite);
    // Taken after the first copy is wiped and before the drag, so the block found there again can
    // only come from a new merge.
    QImage expected = surface.image();
    answerModal<CopyPointDialog>([](CopyPointDialog *dialog) { dialog->close(); });
    drag();
    QVERIFY(dialogsAnswered());
    QCOMPARE(surface.image().copy(300, 100, 11, 6), block);
    QCOMPARE(surface.image().copy(0, 100, 11, 6), white.copy(0, 100, 11, 6));
    QPainter(&expected).drawImage(300, 100, block);
    // Compares the whole drawing, so a stray pixel anywhere outside the destination fails as well.
    QCOMPARE(firstDifference(surface.image(), expected), QString());

    // X 451 warns in the command box and the block is merged there all the same.
    answerModal<CopyPointDialog>(answer("451", "0"));
    drag();
    QVERIFY(dialogsAnswered());
    QCOMPARE(commandBox->text(), kOverValue);
    QCOMPARE(surface.image().copy(451, 0, 11, 6), block);
    // The copy tool stays chosen after a copy, which is why one click on COPY serves all three
    // drags.
    QCOMPARE(window.tools().ToolMode, Tool::Copy);
}

// Creates a full QApplication, which widgets need.
QTEST_MAIN(TestCopyPointDialog)
#include "tst_copy_point_dialog.moc"
