/*
 * Checks that widgets which save painting work look pixel for pixel like the plain Qt widgets they
 * stand in for. The widget tests build a plain one and a special one with the same settings, grab
 * both to images and compare these. Captions are also checked for how often their picture is made,
 * and the line edits are grabbed both with and without the focus. The row band test needs no
 * widget: it feeds touched spans to a region and compares the rectangles that come out.
 */
#include "surface/touched_rows.h"
#include "windows/display_box.h"
#include "windows/drawing_area.h"
#include "windows/painted_once.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include <memory>

using namespace velmora;

// Qt Test runs a slot that has a matching _data slot once for each row added there, and QFETCH
// finds the columns by name. Rename a slot or a column in both places.
class TestPaintedOnce : public QObject
{
    Q_OBJECT

private slots:
    void captionLooksAsALabel_data();
    void captionLooksAsALabel();
    void captionIsPicturedAgainOnlyWhenItChanges();
    void panelLooksAsTheStyleDrawsIt_data();
    void panelLooksAsTheStyleDrawsIt();
    void rowBands_data();
    void rowBands();
    void displayBoxShowsWhatLiesUnderIt_data();
    void displayBoxShowsWhatLiesUnderIt();
};

namespace {

// A caption as the main window sets its captions up: white behind black, or over what lies under it.
template <class Label>
std::unique_ptr<Label> caption(const QString &text, bool opaque, QSize size)
{
    // The same calls are made whichever class Label is, so a difference between two captions can
    // come only from the class.
    auto label = std::make_unique<Label>();
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setAutoFillBackground(opaque);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    label->resize(size);
    return label;
}

// A widget that shows a picture, as the drawing area does.
class PictureWidget : public QWidget
{
public:
    explicit PictureWidget(const QImage &picture) : m_picture(picture) { resize(picture.size()); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).drawImage(0, 0, m_picture); }

private:
    QImage m_picture;
};

// Grabbing renders the widget with its children into a picture of its own. Both sides of a
// comparison are brought to one format, since images in different formats do not compare equal.
QImage grabbed(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// How many times a caption's picture is made: the paint events of the label that draws it.
class PicturesCounted : public QObject
{
public:
    // A filter on the application sees the events of every widget, so the label that draws the
    // picture need not be reached from the test. It counts only while this object lives.
    PicturesCounted() { qApp->installEventFilter(this); }
    ~PicturesCounted() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("CaptionPicture"))
            ++count;
        // False lets the event go on to its receiver; true would swallow the paint being counted.
        return false;
    }
};

} // namespace

void TestPaintedOnce::captionLooksAsALabel_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("opaque");
    QTest::addColumn<QSize>("size");
    QTest::newRow("opaque") << "POINT" << true << QSize(41, 17);
    QTest::newRow("over the drawing") << "COMMAND" << false << QSize(65, 17);
    QTest::newRow("wrapped") << "two words" << true << QSize(30, 40);
}

void TestPaintedOnce::captionLooksAsALabel()
{
    QFETCH(QString, text);
    QFETCH(bool, opaque);
    QFETCH(QSize, size);
    const auto plain = caption<QLabel>(text, opaque, size);
    const auto once = caption<CaptionLabel>(text, opaque, size);
    // Made before the first grab, so that no picture is missed. The plain label is not counted, as
    // it has no object name.
    const PicturesCounted pictures;
    QCOMPARE(grabbed(once.get()), grabbed(plain.get()));
    // Painted again from its picture, it is the same.
    QCOMPARE(grabbed(once.get()), grabbed(plain.get()));
    // The special caption was grabbed twice, but only the first grab painted the label inside it.
    QCOMPARE(pictures.count, 1);
}

void TestPaintedOnce::captionIsPicturedAgainOnlyWhenItChanges()
{
    const auto once = caption<CaptionLabel>(QStringLiteral("LINE"), true, QSize(33, 17));
    const PicturesCounted pictures;
    grabbed(once.get());
    once->setText(QStringLiteral("CIRCLE"));
    QCOMPARE(grabbed(once.get()), grabbed(caption<QLabel>(QStringLiteral("CIRCLE"), true, QSize(33, 17)).get()));
    QFont bold = once->font();
    bold.setBold(true);
    once->setFont(bold);
    const auto boldPlain = caption<QLabel>(QStringLiteral("CIRCLE"), true, QSize(33, 17));
    boldPlain->setFont(bold);
    QCOMPARE(grabbed(once.get()), grabbed(boldPlain.get()));
    once->resize(60, 20);
    boldPlain->resize(60, 20);
    QCOMPARE(grabbed(once.get()), grabbed(boldPlain.get()));
    // One picture each for the first grab, the new text, the bold font and the new size. The grab
    // after this changes nothing, so the count must stay at 4.
    QCOMPARE(pictures.count, 4);
    grabbed(once.get());
    QCOMPARE(pictures.count, 4);
}

void TestPaintedOnce::panelLooksAsTheStyleDrawsIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("focus");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("point box") << "135,87" << false << true;
    QTest::newRow("with the focus") << "LINE" << true << true;
    QTest::newRow("disabled") << "" << false << false;
}

void TestPaintedOnce::panelLooksAsTheStyleDrawsIt()
{
    QFETCH(QString, text);
    QFETCH(bool, focus);
    QFETCH(bool, enabled);
    // Declared before the window so that it is destroyed after it: setStyle() does not take
    // ownership, and the box uses the style as long as it lives.
    PanelOnceStyle style;
    QWidget window;
    window.resize(200, 60);
    auto *plain = new QLineEdit(text, &window);
    auto *once = new QLineEdit(text, &window);
    once->setStyle(&style);
    for (QLineEdit *box : {plain, once}) {
        box->setReadOnly(true);
        box->setEnabled(enabled);
        box->resize(49, 18);
    }
    once->move(0, 30);
    auto *elsewhere = new QLineEdit(&window); // holds the focus while the boxes are without it
    elsewhere->move(100, 0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Twice: the panel drawn first, then the one copied.
    for (int round = 0; round < 2; ++round) {
        QImage images[2];
        for (int i = 0; i < 2; ++i) {
            QLineEdit *box = i ? once : plain;
            // A disabled box cannot take the focus, and waiting for it would time out, so the
            // focus then goes to the third box.
            QLineEdit *focused = focus && enabled ? box : elsewhere;
            focused->setFocus();
            // The focus arrives only once the window is active, which may be later than its being
            // exposed, so this waits instead of checking once.
            QTRY_VERIFY(focused->hasFocus());
            images[i] = grabbed(box);
        }
        QCOMPARE(images[1], images[0]);
    }
}

void TestPaintedOnce::rowBands_data()
{
    QTest::addColumn<QList<QRect>>("first");
    QTest::addColumn<QList<QRect>>("second");
    QTest::addColumn<QList<QRect>>("bands");
    QTest::newRow("nothing") << QList<QRect>{} << QList<QRect>{} << QList<QRect>{};
    // Bands of 8 rows from the top, each as wide as its rows' spans.
    QTest::newRow("a few rows inside one band")
        << QList<QRect>{{10, 9, 5, 2}} << QList<QRect>{} << QList<QRect>{{10, 8, 5, 8}};
    // Rows 6 and 7 lie in the band of rows 0 to 7 and cover x 0 to 3 and 3 to 6, which gives a
    // width of 7. Row 8 opens the next band with its own span, x 6 to 9.
    QTest::newRow("a slope across bands") << QList<QRect>{{0, 6, 4, 1}, {3, 7, 4, 1}, {6, 8, 4, 1}} << QList<QRect>{}
                                          << QList<QRect>{{0, 0, 7, 8}, {6, 8, 4, 8}};
    // A move: the rows before it and after it, in the same bands.
    QTest::newRow("before and after a move")
        << QList<QRect>{{100, 20, 10, 1}, {200, 40, 5, 1}} << QList<QRect>{{105, 21, 20, 1}, {190, 41, 5, 1}}
        << QList<QRect>{{100, 16, 25, 8}, {190, 40, 15, 8}};
    // A ring's band: its left and its right apart.
    QTest::newRow("two spans apart") << QList<QRect>{{10, 30, 5, 1}, {200, 30, 5, 1}} << QList<QRect>{{12, 31, 5, 1}}
                                     << QList<QRect>{{10, 24, 7, 8}, {200, 24, 5, 8}};
    // The last band ends with the picture.
    QTest::newRow("the last rows") << QList<QRect>{{0, 370, 492, 1}} << QList<QRect>{}
                                   << QList<QRect>{{0, 368, 492, 3}};
}

void TestPaintedOnce::rowBands()
{
    QFETCH(QList<QRect>, first);
    QFETCH(QList<QRect>, second);
    QFETCH(QList<QRect>, bands);
    // 371 rows make 46 whole bands, rows 0 to 367, and a last one of 3 rows, 368 to 370.
    RowBands region(371);
    for (const QList<QRect> &rects : {first, second}) {
        TouchedSpans rows(371);
        for (const QRect &rect : rects)
            rows.addRect(rect);
        // Spans from both lists meet in the same region. In the move, x 100 to 109 of row 20 and x
        // 105 to 124 of row 21 become one rectangle 25 wide; in the ring, the span at 200 touches
        // no other and stays apart.
        region.add(rows);
    }
    const QRegion repainted = region.region();
    // A QRegion keeps its rectangles sorted from top to bottom, then from left to right, so the
    // expected bands must be listed in that order.
    QCOMPARE(QList<QRect>(repainted.begin(), repainted.end()), bands);
}

void TestPaintedOnce::displayBoxShowsWhatLiesUnderIt_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("focus");
    QTest::addColumn<bool>("unshaped");
    QTest::addColumn<bool>("selected");
    QTest::newRow("command box") << QStringList{"LINE"} << false << false << false;
    QTest::newRow("with the focus") << QStringList{"LINE"} << true << false << false;
    QTest::newRow("empty") << QStringList{""} << false << false << false;
    QTest::newRow("kerned") << QStringList{"AVA", "To"} << false << false << false;
    // A box of numbers draws its text itself: each digit after each, at every place it comes.
    QStringList numbers;
    // For example, first 4 and second 5 give "45,43", as 4 * 7 + 5 * 3 is 43.
    for (int first = 0; first < 10; ++first)
        for (int second = 0; second < 10; ++second)
            numbers << QStringLiteral("%1%2,%3").arg(first).arg(second).arg((first * 7 + second * 3) % 1000);
    numbers << "0,0"
            << "491,370"
            << "-12,-3"
            << "1111,1111"
            << "8888,8888";
    QTest::newRow("point box") << numbers << false << true << false;
    QTest::newRow("point box with the focus") << QStringList{"135,87", "491,370"} << true << true << false;
    QTest::newRow("point box, selected") << QStringList{"135,87"} << true << true << true;
    QTest::newRow("point box, too long for it") << QStringList{"123456789,123456789"} << false << true << false;
    QTest::newRow("point box, a tab") << QStringList{"12\t3,4"} << false << true << false;
    QTest::newRow("point box, words") << QStringList{"OVER VALUE!!"} << false << true << false;
    QTest::newRow("point box, empty") << QStringList{""} << false << true << false;
}

// A box that paints what lies under it looks as a line edit over that, corners and all, and so does
// the text it draws itself: each text in turn, set on both.
void TestPaintedOnce::displayBoxShowsWhatLiesUnderIt()
{
    QFETCH(QStringList, texts);
    QFETCH(bool, focus);
    QFETCH(bool, unshaped);
    QFETCH(bool, selected);
    QImage picture(80, 40, QImage::Format_RGB32);
    // Red grows with x up to 237 and green with y up to 234, while blue flips between neighbouring
    // pixels, so a picture drawn even one pixel off shows up in the comparison.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 3, y * 6, (x + y) % 2 * 255));
    const QPoint at(7, 5);
    QWidget window;
    window.resize(200, 100);
    auto *plainUnder = new PictureWidget(picture);
    auto *boxUnder = new PictureWidget(picture);
    plainUnder->setParent(&window);
    boxUnder->setParent(&window);
    // The pictures are 80 wide, so at x 100 the second one lies clear of the first.
    boxUnder->move(100, 0);
    auto *plain = new QLineEdit(plainUnder);
    auto *box = new DisplayBox(boxUnder);
    // The region is in the box's own coordinates, the picture in its parent's: the box's pixel (0,
    // 0) is the picture's (7, 5). The picture is captured by reference and so is declared before
    // the window that owns the box.
    box->setPaintUnder([&](QPainter &painter, const QRegion &region) {
        for (const QRect &rect : region)
            painter.drawImage(rect, picture, rect.translated(box->pos()));
    });
    for (QLineEdit *edit : {plain, static_cast<QLineEdit *>(box)}) {
        edit->setReadOnly(true);
        edit->setGeometry(QRect(at, QSize(49, 18)));
        edit->setPlaceholderText(QStringLiteral("x,y")); // shown where the box is empty
        // Both boxes get the same font, so that the plain one remains a fair measure for the
        // other.
        if (unshaped) {
            QFont numbers = edit->font();
            numbers.setStyleStrategy(QFont::PreferNoShaping);
            edit->setFont(numbers);
        }
    }
    auto *elsewhere = new QLineEdit(&window); // holds the focus while the boxes are without it
    elsewhere->move(0, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // With this attribute Qt does not paint the parent beneath the box first, so what shows at the
    // corners has to come from the function set above.
    QVERIFY(box->testAttribute(Qt::WA_OpaquePaintEvent));
    for (const QString &text : texts) {
        for (QLineEdit *edit : {plain, static_cast<QLineEdit *>(box)}) {
            edit->setText(text);
            // Selected after setText(), which clears any selection. In "135,87" this marks "35,".
            if (selected)
                edit->setSelection(1, 3);
        }
        QImage images[2];
        for (int i = 0; i < 2; ++i) {
            QLineEdit *edit = i ? box : plain;
            QLineEdit *focused = focus ? edit : elsewhere;
            focused->setFocus();
            QTRY_VERIFY(focused->hasFocus());
            // The parent is grabbed, not the box, so that the picture around the box and at its
            // corners is compared too.
            images[i] = grabbed(i ? boxUnder : plainUnder);
        }
        // One row may hold over a hundred texts, so the failure names the one that differs.
        if (images[1] != images[0])
            QFAIL(qPrintable(QStringLiteral("%1 looks otherwise").arg(text)));
    }
    // Its corners let the picture through, and nothing else of it does.
    const QRegion through = box->seeThrough();
    QVERIFY(!through.isEmpty());
    for (const QPoint &corner : {QPoint(0, 0), QPoint(48, 0), QPoint(0, 17), QPoint(48, 17)})
        QVERIFY(through.contains(corner));
    QVERIFY(!through.contains(QPoint(24, 9)));
    // Columns 4 to 44 and rows 4 to 13 of the 49 by 18 box: all but a margin of 4 pixels on each
    // side.
    QVERIFY(!through.intersects(QRect(4, 4, 41, 10)));
}

// Supplies main() with the QApplication that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestPaintedOnce)
#include "tst_painted_once.moc"
