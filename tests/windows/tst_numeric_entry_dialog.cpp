/*
 * Drives a numeric entry dialog the way a user would, with typed text, clicks, keys and a paste,
 * and checks layout, drawing, stored settings, warnings and refusal messages. Most tests build an
 * Entry, which shows the dialog alone and, once it is accepted, draws the typed line or rings on a
 * private surface. They then compare that surface pixel by pixel with one drawn by hand, and the
 * settings record field by field with its expected state. One test goes through the real main
 * window instead, to cover the tool button and what follows the entry. Tests with a _data twin run
 * once for each row of its table.
 */
#include "image_difference.h"
#include "layout_check.h"
#include "modal_answer.h"
#include "retype.h"

#include "core/changes.h"
#include "core/number_text.h"
#include "core/strokes.h"
#include "surface/palette.h"
#include "windows/drawing_area.h"
#include "windows/look.h"
#include "windows/main_window.h"
#include "windows/numeric_entry_dialog.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace velmora;

namespace {

// What the main window writes into the command box for a value beyond its limits.
const QString kOverValue = QStringLiteral("OVER VALUE!!");

// The order matters: Entry::type() puts texts[i] into the box named at index i. By the refusal
// messages the boxes are start point X and Y, end point X and Y, then radius.
const QStringList kBoxNames = {"Text1", "Text2", "Text3", "Text4", "Text5"};

// Every field of the record, so that "nothing changed" is one comparison.
QList<int> fields(const DrawSettings &s)
{
    // A field left out here could change without a test noticing, so a new field of the record
    // belongs in this list too.
    return {s.InputX1, s.InputY1, s.InputX2,  s.InputY2,    s.InputR,
            s.CopyX,   s.CopyY,   s.PenStyle, s.PenColorNo, s.PenStrokes};
}

// Values no typed entry in these tests produces, so that any store shows.
DrawSettings settingsWithPen(int strokes, int preset)
{
    // The preset goes into both the style and the colour number, so one number picks the whole
    // pen: the rows with preset 1 expect dashed blue, those with 4 dash-dot-dot red.
    DrawSettings settings;
    settings.InputX1 = 7;
    settings.InputY1 = 8;
    settings.InputX2 = 9;
    settings.InputY2 = 11;
    settings.InputR = 13;
    settings.CopyX = 40;
    settings.CopyY = 50;
    settings.PenStyle = int16_t(preset);
    settings.PenColorNo = int16_t(preset);
    settings.PenStrokes = int16_t(strokes);
    return settings;
}

// The dialog shown on its own. What it enters is drawn on a surface of its own as the main window
// draws it, and each warning collected where the main window would write it into the command box.
struct Entry {
    // The lambda captures this and stays connected for as long as the dialog lives. It runs inside
    // the click that accepts the dialog, so a test can read surface, settings and written as soon
    // as the click returns.
    explicit Entry(const DrawSettings &start) : settings(start)
    {
        surface.pen().DrawStyle = settings.PenStyle; // as the main window keeps it
        QObject::connect(&dialog, &QDialog::accepted, [this] {
            Change change;
            if (const auto *line = std::get_if<TypedLine>(&dialog.entry()))
                change = drawTypedLine(surface, settings, *line);
            else if (const auto *rings = std::get_if<TypedRings>(&dialog.entry()))
                change = drawTypedRings(surface, settings, *rings);
            // One text is written per warning, so a line with both points beyond the limits leaves
            // two entries in written.
            for (int i = 0; i < change.warnings; ++i)
                written << kOverValue;
        });
    }

    QLineEdit *box(const QString &name) const { return dialog.findChild<QLineEdit *>(name); }
    QPushButton *button(const QString &name) const { return dialog.findChild<QPushButton *>(name); }
    void type(const QStringList &texts)
    {
        // Fills the boxes from Text1 onward. A shorter list leaves the remaining boxes as they
        // were; a list of more than five texts would run past kBoxNames.
        for (qsizetype i = 0; i < texts.size(); ++i)
            retype(box(kBoxNames[i]), texts[i]);
    }
    bool show()
    {
        // show() does not block, unlike exec(), so the test goes on to type and click. The result
        // is false when the window is not exposed in time, so callers wrap it in QVERIFY.
        dialog.show();
        return QTest::qWaitForWindowExposed(&dialog);
    }

    // Starts as the record given to the constructor and is changed by the drawing calls on
    // acceptance.
    DrawSettings settings;
    Surface surface;
    QStringList written;
    // Declared last so that it is destroyed first: its accepted handler uses the three members
    // above, which must outlive it.
    NumericEntryDialog dialog{nullptr};
};

// Compares with a newly made Surface, so it really asks whether nothing at all has been drawn.
// firstDifference() gives an empty string when the images agree.
bool isWhite(const QImage &image)
{
    return firstDifference(image, Surface().image()).isEmpty();
}

} // namespace

// Qt Test runs the private slots as tests in the order declared, and takes a slot whose name ends
// in _data as the table for the test of that name. A new test must be declared here to run.
class TestNumericEntryDialog : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void windowAndStart();
    void keyboardOrder();
    void typedLine_data();
    void typedLine();
    void typedLineIsTheSharedStroke();
    void typedRings_data();
    void typedRings();
    void overValue_data();
    void overValue();
    void refusedEntry_data();
    void refusedEntry();
    void closingDrawsNothing_data();
    void closingDrawsNothing();
    void enterAndEscape();
    void inputStaysTheToolAfterTheEntry();
    void longPasteIsRefusedWhole_data();
    void longPasteIsRefusedWhole();
};

void TestNumericEntryDialog::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    // Twips divided by 12.
    QTest::newRow("Label4") << "Label4" << QRect(110, 10, 61, 21) << "X";
    QTest::newRow("Label5") << "Label5" << QRect(180, 10, 61, 21) << "Y";
    QTest::newRow("Label1") << "Label1" << QRect(20, 40, 81, 31) << "start point";
    // For a text box the caption column holds the text it starts with.
    QTest::newRow("Text1") << "Text1" << QRect(110, 40, 61, 22) << "0";
    QTest::newRow("Text2") << "Text2" << QRect(180, 40, 61, 22) << "0";
    QTest::newRow("Label2") << "Label2" << QRect(20, 70, 81, 31) << "end point";
    QTest::newRow("Text3") << "Text3" << QRect(110, 70, 61, 22) << "0";
    QTest::newRow("Text4") << "Text4" << QRect(180, 70, 61, 22) << "0";
    QTest::newRow("Label3") << "Label3" << QRect(20, 100, 81, 31) << "radius";
    QTest::newRow("Text5") << "Text5" << QRect(110, 100, 61, 22) << "0";
    QTest::newRow("Command3") << "Command3" << QRect(20, 140, 101, 31) << "INPUT LINE";
    QTest::newRow("Command4") << "Command4" << QRect(130, 140, 101, 31) << "CIRCLE";
    QTest::newRow("Command2") << "Command2" << QRect(130, 180, 101, 31) << "Cancel";
}

void TestNumericEntryDialog::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    Entry entry(settingsWithPen(1, 0));
    // Looked up as a plain QWidget by object name, so labels, boxes and buttons all go through the
    // same check.
    QWidget *control = entry.dialog.findChild<QWidget *>(name);
    QVERIFY(control);
    const QString mismatch = controlMismatch(control, geometry, caption);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestNumericEntryDialog::windowAndStart()
{
    Entry entry(settingsWithPen(1, 0));
    QVERIFY(entry.show());
    QCOMPARE(entry.dialog.windowTitle(), QStringLiteral("DETA INPUT"));
    // size() leaves out the window frame, while pos() is the corner of the frame, so the two
    // numbers do not describe the same rectangle.
    QCOMPARE(entry.dialog.size(), QSize(258, 221));
    QCOMPARE(entry.dialog.pos(), QPoint(350, 330));
    for (const char *head : {"Label4", "Label5"}) {
        const QLabel *label = entry.dialog.findChild<QLabel *>(QLatin1String(head));
        QCOMPARE(label->font(), japaneseLabelFont());
        QCOMPARE(label->font().pixelSize(), 20);
        // The label's alignment also carries a vertical flag; the mask keeps that out of the
        // comparison.
        QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, Qt::Alignment(Qt::AlignHCenter));
    }
    // focusWidget() of the dialog names the child that has or would get the focus, so this holds
    // even if the desktop has not made the window active.
    QCOMPARE(entry.dialog.focusWidget(), entry.box("Text1"));
}

void TestNumericEntryDialog::keyboardOrder()
{
    Entry entry(settingsWithPen(1, 0));
    QVERIFY(entry.show());
    QStringList visited;
    // Five boxes and three buttons make a ring of eight, so eight Tabs from Text1 visit each
    // control once and end on Text1 again. The order is not that of the layout: Command2 comes
    // between Text3 and Text4.
    for (int i = 0; i < 8; ++i) {
        // The focus widget is asked for anew each round because the previous Tab moved it.
        QTest::keyClick(entry.dialog.focusWidget(), Qt::Key_Tab);
        visited << entry.dialog.focusWidget()->objectName();
    }
    QCOMPARE(visited, QStringList({"Text2", "Text3", "Command2", "Text4", "Text5", "Command3", "Command4", "Text1"}));
}

void TestNumericEntryDialog::typedLine_data()
{
    QTest::addColumn<int>("strokes");
    QTest::addColumn<int>("preset");
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPoint>("end");
    QTest::addColumn<QList<QLine>>("pixelLines"); // the one-pixel lines the passes land on

    // Six passes lie 0 to 0.5 pixel either side of the centre line, so they land on its row and
    // the one below (a half rounds up); eleven reach 1.0 and add the row above.
    QTest::newRow("6 strokes, horizontal")
        << 6 << 0 << QPoint(10, 10) << QPoint(400, 10) << QList<QLine>{{10, 10, 400, 10}, {10, 11, 400, 11}};
    QTest::newRow("11 strokes, horizontal") << 11 << 0 << QPoint(10, 10) << QPoint(400, 10)
                                            << QList<QLine>{{10, 9, 400, 9}, {10, 10, 400, 10}, {10, 11, 400, 11}};
    // The passes spread sideways here: x runs from 49.5 to 50.5, and with halves rounded up that
    // gives columns 50 and 51.
    QTest::newRow("6 strokes, vertical") << 6 << 0 << QPoint(50, 20) << QPoint(50, 300)
                                         << QList<QLine>{{50, 20, 50, 300}, {51, 20, 51, 300}};
    // Every pass starts at the start point, so the dashes of all of them line up.
    QTest::newRow("11 strokes, vertical, dashed blue")
        << 11 << 1 << QPoint(50, 20) << QPoint(50, 300)
        << QList<QLine>{{49, 20, 49, 300}, {50, 20, 50, 300}, {51, 20, 51, 300}};
}

void TestNumericEntryDialog::typedLine()
{
    QFETCH(int, strokes);
    QFETCH(int, preset);
    QFETCH(QPoint, start);
    QFETCH(QPoint, end);
    QFETCH(QList<QLine>, pixelLines);

    Entry entry(settingsWithPen(strokes, preset));
    QVERIFY(entry.show());
    // The 77 goes into the radius box. InputR must still be 13 afterwards, which shows that the
    // line button leaves that box alone.
    entry.type({QString::number(start.x()), QString::number(start.y()), QString::number(end.x()),
                QString::number(end.y()), QStringLiteral("77")});
    QTest::mouseClick(entry.button("Command3"), Qt::LeftButton);

    // The expected picture is built from single one-pixel lines rather than with ThickStroke(), so
    // an error in the thick stroke cannot hide by appearing on both sides.
    Surface expected;
    expected.pen().DrawStyle = preset;
    for (const QLine &line : pixelLines)
        expected.Line(line.x1(), line.y1(), line.x2(), line.y2(), preset);
    // Comparing the text with an empty string, rather than testing a bool, puts the place of the
    // first difference into the failure message.
    QCOMPARE(firstDifference(entry.surface.image(), expected.image()), QString());

    QVERIFY(!entry.dialog.isVisible());
    QCOMPARE(entry.dialog.result(), int(QDialog::Accepted));
    // Built from the starting record with only the four entered fields replaced, so a stray change
    // to any other field fails the comparison.
    DrawSettings stored = settingsWithPen(strokes, preset);
    stored.InputX1 = int16_t(start.x());
    stored.InputY1 = int16_t(start.y());
    stored.InputX2 = int16_t(end.x());
    stored.InputY2 = int16_t(end.y());
    QCOMPARE(fields(entry.settings), fields(stored)); // the radius box is not read
    QCOMPARE(entry.written, QStringList());
}

void TestNumericEntryDialog::typedLineIsTheSharedStroke()
{
    // A slanting line in full-width digits, as a Japanese input method types them.
    Entry entry(settingsWithPen(11, 3));
    // Only four texts are typed below, so the radius box keeps its starting text. The last one
    // mixes full-width digits with an ordinary point, and 250.4 rounds to 250.
    QVERIFY(entry.show());
    entry.type({QStringLiteral("３０"), QStringLiteral("40"), QStringLiteral("300"), QStringLiteral("２５０.４")});
    QTest::mouseClick(entry.button("Command3"), Qt::LeftButton);

    Surface expected;
    expected.pen().DrawStyle = kDashDot;
    // Here the expected picture does come from ThickStroke(): a slanting line has no simple pixel
    // list, and the point is that the typed line equals that shared stroke. Preset 3 must come out
    // as dash-dot in cyan.
    ThickStroke(expected, settingsWithPen(11, 3), 30, 40, 300, 250, kCyan);
    QCOMPARE(firstDifference(entry.surface.image(), expected.image()), QString());
    QCOMPARE(entry.settings.InputY2, int16_t(250));
}

void TestNumericEntryDialog::typedRings_data()
{
    QTest::addColumn<int>("strokes");
    QTest::addColumn<int>("preset");
    QTest::addColumn<QList<int>>("pixelRadii"); // the whole radii the circles land on

    // Centre (100, 100), radius 30. Eleven strokes make 22 circles of radii 29.0 to 31.0; a
    // radius rounds to the nearest pixel, halves up, so they land on radii 29, 30 and 31. Six
    // strokes reach 29.5 to 30.5, which land on 30 and 31.
    QTest::newRow("11 strokes, solid black") << 11 << 0 << QList<int>{29, 30, 31};
    QTest::newRow("6 strokes, solid black") << 6 << 0 << QList<int>{30, 31};
    QTest::newRow("6 strokes, dashed blue") << 6 << 1 << QList<int>{30, 31};
    QTest::newRow("11 strokes, dash-dot-dot red") << 11 << 4 << QList<int>{29, 30, 31};
}

void TestNumericEntryDialog::typedRings()
{
    QFETCH(int, strokes);
    QFETCH(int, preset);
    QFETCH(QList<int>, pixelRadii);

    Entry entry(settingsWithPen(strokes, preset));
    QVERIFY(entry.show());
    // The end point boxes are not read for rings, so text there that is no number does no harm.
    entry.type({"100", "100", "end", "point", "30"});
    QTest::mouseClick(entry.button("Command4"), Qt::LeftButton);

    // Typed rings keep the pen's colour and dash style.
    // One ring stroke: its circles and the band between them solid.
    Surface expected;
    expected.pen().DrawStyle = preset;
    expected.beginStroke();
    for (int r : pixelRadii)
        expected.Circle(100, 100, r, preset);
    expected.endStroke();
    QCOMPARE(firstDifference(entry.surface.image(), expected.image()), QString());

    QVERIFY(!entry.dialog.isVisible());
    // The end point fields stay at 9 and 11, since the rings take only the centre and the radius.
    DrawSettings stored = settingsWithPen(strokes, preset);
    stored.InputX1 = 100;
    stored.InputY1 = 100;
    stored.InputR = 30;
    QCOMPARE(fields(entry.settings), fields(stored));
    QCOMPARE(entry.written, QStringList());
}

void TestNumericEntryDialog::overValue_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("texts"); // Text1 to Text5
    QTest::addColumn<int>("warnings");      // each point beyond the limits warns once

    const QString line = "Command3", circle = "Command4";
    // 491 is the first X beyond the limit of 490, as 371 is the first Y beyond 370; the rows at
    // exactly 490 and 370 expect no warning.
    QTest::newRow("line start X 491") << line << QStringList{"491", "10", "100", "10", "0"} << 1;
    QTest::newRow("line start Y 371") << line << QStringList{"10", "371", "100", "10", "0"} << 1;
    QTest::newRow("line start (500, 10)") << line << QStringList{"500", "10", "400", "10", "0"} << 1;
    QTest::newRow("line end X 491") << line << QStringList{"10", "10", "491", "10", "0"} << 1;
    QTest::newRow("line end Y 371") << line << QStringList{"10", "10", "10", "371", "0"} << 1;
    // The start is beyond in X and the end beyond in Y: two points, so two warnings.
    QTest::newRow("line both points beyond") << line << QStringList{"491", "10", "10", "371", "0"} << 2;
    QTest::newRow("line at 490 and 370") << line << QStringList{"490", "370", "490", "0", "0"} << 0;
    // Only the upper limits warn. The Y difference is -20 minus -32768, which is 32748 and still
    // within 32767, so the line is not refused as too long.
    QTest::newRow("line negative") << line << QStringList{"-500", "-20", "100", "-32768", "0"} << 0;
    QTest::newRow("rings centre X 491") << circle << QStringList{"491", "100", "0", "0", "20"} << 1;
    QTest::newRow("rings centre Y 371") << circle << QStringList{"100", "371", "0", "0", "20"} << 1;
    QTest::newRow("rings at 490 and 370") << circle << QStringList{"490", "370", "0", "0", "20"} << 0;
    QTest::newRow("rings end point not read") << circle << QStringList{"100", "100", "999", "999", "20"} << 0;
    QTest::newRow("rings radius not checked") << circle << QStringList{"100", "100", "0", "0", "1000"} << 0;
    QTest::newRow("rings negative centre") << circle << QStringList{"-5", "-5", "0", "0", "20"} << 0;
}

void TestNumericEntryDialog::overValue()
{
    QFETCH(QString, button);
    QFETCH(QStringList, texts);
    QFETCH(int, warnings);

    Entry entry(settingsWithPen(6, 0));
    QVERIFY(entry.show());
    entry.type(texts);
    QTest::mouseClick(entry.button(button), Qt::LeftButton);

    // The list constructor repeats the text as often as the row says; 0 gives an empty list, which
    // means no warning at all.
    QCOMPARE(entry.written, QStringList(warnings, kOverValue));
    // A warning never stops the drawing.
    Surface expected;
    // A fresh record is used because entry.settings already holds the typed values by now.
    const DrawSettings pen = settingsWithPen(6, 0);
    if (button == QLatin1String("Command3"))
        ThickStroke(expected, pen, texts[0].toFloat(), texts[1].toFloat(), texts[2].toFloat(), texts[3].toFloat(),
                    kBlack);
    else
        Rings(expected, pen, texts[0].toFloat(), texts[1].toFloat(), texts[4].toFloat(), kBlack);
    QCOMPARE(firstDifference(entry.surface.image(), expected.image()), QString());
    // Plain toInt() is enough here because the rows hold only whole numbers in ordinary digits.
    QCOMPARE(entry.settings.InputX1, int16_t(texts[0].toInt()));
    QCOMPARE(entry.settings.InputY1, int16_t(texts[1].toInt()));
    QVERIFY(!entry.dialog.isVisible());
}

void TestNumericEntryDialog::refusedEntry_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus"); // the box to mend

    const QString line = "Command3", circle = "Command4";
    const QString range = "\n\nType a whole number from -32768 to 32767.";
    // The other boxes hold good numbers, so a value stored before the check would show.
    QTest::newRow("letters in start point X") << line << QStringList{"abc", "20", "300", "40", "5"}
                                              << "“abc” in start point X is not a number." + range << "Text1";
    // An empty box does not count as 0; it is refused like any other text that is no number.
    QTest::newRow("empty end point Y") << line << QStringList{"100", "20", "300", "", "5"}
                                       << "“” in end point Y is not a number." + range << "Text4";
    QTest::newRow("32768 in end point X") << line << QStringList{"100", "20", "32768", "40", "5"}
                                          << "“32768” in end point X is out of range." + range << "Text3";
    // The range is checked after rounding: 32767.5 becomes 32768, one more than a 16-bit field can
    // hold.
    QTest::newRow("32767.5 rounds out of range") << line << QStringList{"32767.5", "20", "300", "40", "5"}
                                                 << "“32767.5” in start point X is out of range." + range << "Text1";
    // Both start point Y and end point Y are bad. The boxes are checked in order, so only the
    // first is reported and gets the focus.
    QTest::newRow("first of two bad boxes") << line << QStringList{"100", "2x", "300", "y", "5"}
                                            << "“2x” in start point Y is not a number." + range << "Text2";
    // Each value fits on its own, but 30000 minus -30000 is 60000. The focus goes to the end point
    // box, not to the start point.
    QTest::newRow("X difference overflows") << line << QStringList{"30000", "20", "-30000", "40", "5"}
                                            << "The line is too long: start point X minus end point X is 60000.\n\n"
                                               "The difference must lie from -32768 to 32767."
                                            << "Text3";
    // Just beyond the lower bound: -32768 minus 1 is -32769.
    QTest::newRow("Y difference overflows") << line << QStringList{"100", "-32768", "300", "1", "5"}
                                            << "The line is too long: start point Y minus end point Y is -32769.\n\n"
                                               "The difference must lie from -32768 to 32767."
                                            << "Text4";
    QTest::newRow("rings, -32769 in radius") << circle << QStringList{"100", "100", "0", "0", "-32769"}
                                             << "“-32769” in radius is out of range." + range << "Text5";
    // The middle character is a letter O between two full-width digits, so the text looks like 100
    // but is no number.
    QTest::newRow("rings, letters in start point Y") << circle << QStringList{"100", "１O０", "0", "0", "30"}
                                                     << "“１O０” in start point Y is not a number." + range << "Text2";
    // Text that looks like a QString::arg() placeholder must reach the message unchanged, not be
    // filled in as part of the template.
    QTest::newRow("a typed %1 stays as typed") << circle << QStringList{"%1", "100", "0", "0", "30"}
                                               << "“%1” in start point X is not a number." + range << "Text1";
}

void TestNumericEntryDialog::refusedEntry()
{
    QFETCH(QString, button);
    QFETCH(QStringList, texts);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    Entry entry(settingsWithPen(6, 0));
    QVERIFY(entry.show());
    entry.type(texts);
    QStringList shown;
    // Arranged before the click, because the message box is modal and the click does not return
    // until the box has been answered.
    answerModal<QMessageBox>([&shown](QMessageBox *box) {
        shown << box->text();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    QTest::mouseClick(entry.button(button), Qt::LeftButton);

    // Comparing whole lists also proves that the box came up only once.
    QCOMPARE(shown, QStringList{message});
    QVERIFY(entry.dialog.isVisible());
    QCOMPARE(entry.dialog.focusWidget(), entry.box(focus));
    for (int i = 0; i < 5; ++i)
        QCOMPARE(entry.box(kBoxNames[i])->text(), texts[i]);
    // Together with the blank surface this shows that all checks come before the first store: the
    // good numbers in the other boxes have not reached the record.
    QCOMPARE(fields(entry.settings), fields(settingsWithPen(6, 0)));
    QVERIFY(isWhite(entry.surface.image()));
    QCOMPARE(entry.written, QStringList());

    // Mended, the same entry goes through.
    retype(entry.box(focus), QStringLiteral("0"));
    // The message named one box, but in the row with "2x" and "y" another is bad too, so the rest
    // are mended as well. In the rows with too long a line the 0 is enough: -32768 minus 0 is just
    // within range.
    for (const QString &name : kBoxNames)
        if (!textToInteger(entry.box(name)->text()))
            retype(entry.box(name), QStringLiteral("0"));
    QTest::mouseClick(entry.button(button), Qt::LeftButton);
    QVERIFY(!entry.dialog.isVisible());
    QCOMPARE(entry.dialog.result(), int(QDialog::Accepted));
}

void TestNumericEntryDialog::closingDrawsNothing_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Cancel") << false;
    QTest::newRow("close box") << true;
}

void TestNumericEntryDialog::closingDrawsNothing()
{
    QFETCH(bool, closeBox);
    Entry entry(settingsWithPen(6, 0));
    QVERIFY(entry.show());
    // A complete and valid entry for either button, so if closing were taken for acceptance,
    // something would be drawn and stored.
    entry.type({"10", "10", "400", "10", "30"});
    if (closeBox)
        QVERIFY(entry.dialog.close());
    else
        QTest::mouseClick(entry.button("Command2"), Qt::LeftButton);

    QVERIFY(!entry.dialog.isVisible());
    QCOMPARE(entry.dialog.result(), int(QDialog::Rejected));
    QCOMPARE(fields(entry.settings), fields(settingsWithPen(6, 0)));
    QVERIFY(isWhite(entry.surface.image()));
    QCOMPARE(entry.written, QStringList());
}

void TestNumericEntryDialog::enterAndEscape()
{
    Entry entry(settingsWithPen(6, 0));
    QVERIFY(entry.show());
    entry.type({"10", "10", "400", "10", "30"});
    // A QDialog by default presses its default button on Enter and rejects on Escape. Neither may
    // happen from a box, so the dialog has to survive all three keys.
    QTest::keyClick(entry.box("Text4"), Qt::Key_Return);
    QTest::keyClick(entry.box("Text4"), Qt::Key_Enter);
    QTest::keyClick(entry.box("Text4"), Qt::Key_Escape);
    // Escape is no Cancel on a button with the focus either.
    entry.button("Command2")->setFocus();
    QTest::keyClick(entry.button("Command2"), Qt::Key_Escape);

    QVERIFY(entry.dialog.isVisible());
    QCOMPARE(fields(entry.settings), fields(settingsWithPen(6, 0)));
    QVERIFY(isWhite(entry.surface.image()));

    // Enter on the button with the focus presses it, as Space does.
    entry.button("Command3")->setFocus();
    QTest::keyClick(entry.button("Command3"), Qt::Key_Enter);
    QVERIFY(!entry.dialog.isVisible());
    QCOMPARE(entry.dialog.result(), int(QDialog::Accepted));
    // The typed text is still in force after the ignored keys: the end point X stored is the 400
    // typed at the start.
    QCOMPARE(entry.settings.InputX2, int16_t(400));
    QVERIFY(!isWhite(entry.surface.image()));
}

void TestNumericEntryDialog::inputStaysTheToolAfterTheEntry()
{
    DrawSettings settings;
    MainWindow window(settings);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A copy of the picture as it is before the entry; the expected image is built on it, so
    // whatever the window shows at the start does not matter.
    const QImage before = window.surface().image();

    QStringList titles;
    // Set up before the click on INPUT, since the dialog opened there is modal and has to be
    // filled in from within its own event loop.
    answerModal<NumericEntryDialog>([&titles](NumericEntryDialog *dialog) {
        titles << dialog->windowTitle();
        // A failing QCOMPARE in here leaves only the lambda, not the test function; the checks
        // after the click still run.
        QCOMPARE(dialog->findChild<QLineEdit *>("Text1")->text(), QStringLiteral("0"));
        const QStringList texts = {"10", "200", "400", "200"};
        for (int i = 0; i < 4; ++i)
            retype(dialog->findChild<QLineEdit *>(kBoxNames[i]), texts[i]);
        QTest::mouseClick(dialog->findChild<QPushButton *>("Command3"), Qt::LeftButton);
    });
    QTest::mouseClick(window.findChild<QToolButton *>("INPUT"), Qt::LeftButton);
    QVERIFY(dialogsAnswered());

    // One title in the list shows that the dialog opened exactly once.
    QCOMPARE(titles, QStringList{"DETA INPUT"});
    QCOMPARE(window.tools().ToolMode, Tool::Input);
    // The dialog has a box called Text2 as well; looking only at direct children of the drawing
    // area picks the window's own.
    QCOMPARE(window.drawingArea()->findChild<QLineEdit *>("Text2", Qt::FindDirectChildrenOnly)->text(),
             QStringLiteral("INPUT"));
    QImage expected = before;
    // Both end points are painted, so x runs up to and including 400.
    for (int x = 10; x <= 400; ++x)
        expected.setPixel(x, 200, paletteColour(kBlack)); // the start-up pen: one stroke, solid black
    QCOMPARE(firstDifference(window.surface().image(), expected), QString());

    // INPUT stays the tool: a drag on the drawing draws nothing.
    QTest::mousePress(window.drawingArea(), Qt::LeftButton, {}, QPoint(100, 300));
    QTest::mouseRelease(window.drawingArea(), Qt::LeftButton, {}, QPoint(300, 320));
    QCOMPARE(firstDifference(window.surface().image(), expected), QString());
    QCOMPARE(window.tools().ToolMode, Tool::Input);
}

void TestNumericEntryDialog::longPasteIsRefusedWhole_data()
{
    QTest::addColumn<int>("length"); // of the pasted digits, after the "1" the box holds
    QTest::addColumn<bool>("refused");
    // The 1 already in the box counts: 1 + 32766 is 32767, the most a box holds, and one digit
    // more makes 32768.
    QTest::newRow("just fits") << 32766 << false;
    QTest::newRow("one too many") << 32767 << true;
    QTest::newRow("a paste of 100,002 digits") << 100002 << true;
}

void TestNumericEntryDialog::longPasteIsRefusedWhole()
{
    QFETCH(int, length);
    QFETCH(bool, refused);

    Entry entry(settingsWithPen(1, 0));
    QVERIFY(entry.show());
    QLineEdit *box = entry.box("Text1");
    box->setText(QStringLiteral("1"));
    // Puts the cursor behind the 1 with nothing selected. With the 1 selected the paste would
    // replace it, and the lengths in the table would be off by one.
    box->end(false);
    QApplication::clipboard()->setText(QString(length, QLatin1Char('0')));
    QStringList shown;
    // An answer is arranged only for the rows that expect a message, since the row that fits
    // brings up no box to answer.
    if (refused)
        answerModal<QMessageBox>([&shown](QMessageBox *message) {
            shown << message->text();
            QTest::mouseClick(message->button(QMessageBox::Ok), Qt::LeftButton);
        });
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);

    // The row that fits ends here; what follows deals only with the refusal.
    if (!refused) {
        QCOMPARE(box->text().size(), 1 + length); // held whole
        return;
    }
    // Not cut to fit: the paste is refused whole, and the user is told so.
    QTRY_COMPARE(shown, QStringList{"The text is too long for start point X: a box holds at most 32767 characters, "
                                    "so nothing was added to it."});
    // The old text survives the refusal, so none of the pasted digits were taken in.
    QCOMPARE(box->text(), QStringLiteral("1"));
    QVERIFY(entry.dialog.isVisible());
}

// Supplies main() with the application object that widgets need. As the Q_OBJECT class is defined
// in a .cpp, its moc output has to be included after it, on the next line.
QTEST_MAIN(TestNumericEntryDialog)
#include "tst_numeric_entry_dialog.moc"
