/*
 * Lays out the entry form from tables and turns the text of its boxes into a line or rings. A
 * press of a drawing button reads the boxes, and either stores the entry and accepts the dialog or
 * refuses with a message and leaves it open. The preview functions go through the same readers but
 * drop a problem silently. The readers return either the value or the first problem found, so
 * telling the user is kept apart from checking.
 */
#include "windows/numeric_entry_dialog.h"

#include "core/number_text.h"
#include "windows/twips.h"

#include <QLineEdit>
#include <QPushButton>

#include <iterator>
#include <limits>

namespace velmora {

namespace {

struct LabelRow {
    const char *name;
    QRect twips; // left, top, width, height
    const char *caption;
    bool columnHead; // centred, in the Japanese label font
};

// Captions of the columns and rows; the places match those of kBoxes, with X at left 1320 and Y at
// 2160.
constexpr LabelRow kLabels[] = {
    {"Label4", {1320, 120, 732, 252}, "X", true},           {"Label5", {2160, 120, 732, 252}, "Y", true},
    {"Label1", {240, 480, 972, 372}, "start point", false}, {"Label2", {240, 840, 972, 372}, "end point", false},
    {"Label3", {240, 1200, 972, 372}, "radius", false},
};

struct BoxRow {
    const char *name;
    QRect twips;
    const char *words;       // how a message names the box: its row and column as the user reads them
    const char *description; // what it holds, for assistive technology
};

// The order is the index into m_boxes, which readLine() and readRings() rely on: 0 and 1 are the
// start point or centre, 2 and 3 the end point, 4 the radius. QT_TRANSLATE_NOOP only marks the
// texts for translation; the constructor passes them to tr(), whose context must be the one named
// here.
constexpr BoxRow kBoxes[] = {
    {"Text1",
     {1320, 480, 732, 264},
     QT_TRANSLATE_NOOP("velmora::NumericEntryDialog", "start point X"),
     QT_TRANSLATE_NOOP("velmora::NumericEntryDialog", "The X of the line's start, or of the rings' centre")},
    {"Text2",
     {2160, 480, 732, 264},
     QT_TRANSLATE_NOOP("velmora::NumericEntryDialog", "start point Y"),
     QT_TRANSLATE_NOOP("velmora::NumericEntryDialog", "The Y of the line's start, or of the rings' centre")},
    {"Text3",
     {1320, 840, 732, 264},
     QT_TRANSLATE_NOOP("velmora::NumericEntryDialog", "end point X"),
     QT_TRANSLATE_NOOP("velmora::NumericEntryDialog", "The X of the line's end")},
    {"Text4",
     {2160, 840, 732, 264},
     QT_TRANSLATE_NOOP("velmora::NumericEntryDialog", "end point Y"),
     QT_TRANSLATE_NOOP("velmora::NumericEntryDialog", "The Y of the line's end")},
    {"Text5",
     {1320, 1200, 732, 264},
     QT_TRANSLATE_NOOP("velmora::NumericEntryDialog", "radius"),
     QT_TRANSLATE_NOOP("velmora::NumericEntryDialog", "The radius of the rings")},
};
// The constructor fills m_boxes, an array of five, by looping over this table: a sixth row would
// write past its end, and a missing one would leave a null box.
static_assert(std::size(kBoxes) == 5, "one row for each of Text1 to Text5");

struct ButtonRow {
    const char *name;
    QRect twips;
    const char *caption;
    const char *description;
};

constexpr ButtonRow kInputLine = {"Command3",
                                  {240, 1680, 1212, 372},
                                  "INPUT LINE",
                                  QT_TRANSLATE_NOOP("velmora::NumericEntryDialog",
                                                    "Draws a line from the start point to the end point with the pen")};
constexpr ButtonRow kCircle = {
    "Command4",
    {1560, 1680, 1212, 372},
    "CIRCLE",
    QT_TRANSLATE_NOOP("velmora::NumericEntryDialog", "Draws rings of the radius around the start point with the pen")};
constexpr ButtonRow kCancel = {"Command2",
                               {1560, 2160, 1212, 372},
                               "Cancel",
                               QT_TRANSLATE_NOOP("velmora::NumericEntryDialog", "Closes without drawing")};

#undef VELMORA_TR

// The 16-bit signed range, -32768 to 32767, which the values typed and the line's differences must
// keep to.
constexpr int kIntegerMin = std::numeric_limits<int16_t>::min();
constexpr int kIntegerMax = std::numeric_limits<int16_t>::max();

// Takes an int so that a difference of two 16-bit values, at most 65535 in size, arrives whole and
// can be tested before anything narrows it.
bool isInteger(int value)
{
    return value >= kIntegerMin && value <= kIntegerMax;
}

} // namespace

NumericEntryDialog::NumericEntryDialog(QWidget *parent)
    : FormDialog("Form4", QStringLiteral("DETA INPUT"), {4200, 3960}, {3096, 2652}, parent)
{
    for (const LabelRow &row : kLabels)
        addLabel(row.name, row.twips, QLatin1String(row.caption),
                 row.columnHead ? LabelKind::AxisHead : LabelKind::Plain);
    // Every box has its row's index, and any change of its text is passed on as edited(), whether
    // or not the text is a number.
    for (std::size_t i = 0; i < std::size(kBoxes); ++i) {
        m_boxes[i] = addBox(kBoxes[i].name, kBoxes[i].twips, QStringLiteral("0"), tr(kBoxes[i].words),
                            tr(kBoxes[i].description));
        connect(m_boxes[i], &QLineEdit::textChanged, this, &NumericEntryDialog::edited);
    }
    const auto button = [this](const ButtonRow &row) {
        return addButton(row.name, row.twips, QLatin1String(row.caption), tr(row.description));
    };
    QPushButton *inputLine = button(kInputLine);
    QPushButton *circle = button(kCircle);
    QPushButton *cancel = button(kCancel);
    connect(inputLine, &QPushButton::clicked, this, &NumericEntryDialog::inputLine);
    connect(circle, &QPushButton::clicked, this, &NumericEntryDialog::inputRings);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Cancel lies between the end point's X and Y boxes in the keyboard order.
    const QList<QWidget *> order = {m_boxes[0], m_boxes[1], m_boxes[2], cancel,
                                    m_boxes[3], m_boxes[4], inputLine,  circle};
    // Each call puts one widget right after the one before it, so the pairs must be linked from
    // first to last for the whole chain to hold.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    m_boxes[0]->setFocus();
}

// Checks the four numbers first, then the X difference, then the Y difference, and stops at the
// first problem, so the user hears of one box at a time. Changes nothing, which lets the preview
// call it on every edit.
NumericEntryDialog::Reading<TypedLine> NumericEntryDialog::readLine() const
{
    int16_t values[4] = {};
    for (int i = 0; i < 4; ++i) {
        const std::optional<int16_t> value = textToInteger(m_boxes[i]->text());
        if (!value)
            return BoxProblem{m_boxes[i]};
        values[i] = *value;
    }
    const auto [x1, y1, x2, y2] = values;
    // Two valid ends can still lie too far apart: from X 30000 to X -10000 the difference is
    // 40000, above 32767, so the end point's box is reported with the start point's as from.
    if (const int difference = int(x1) - int(x2); !isInteger(difference))
        return BoxProblem{m_boxes[2], m_boxes[0], difference};
    if (const int difference = int(y1) - int(y2); !isInteger(difference))
        return BoxProblem{m_boxes[3], m_boxes[1], difference};
    return TypedLine{x1, y1, x2, y2};
}

NumericEntryDialog::Reading<TypedRings> NumericEntryDialog::readRings() const
{
    // The end point boxes are not read: a circle needs only its centre and radius.
    int16_t values[3] = {};
    // Centre X, centre Y and radius, as indices into m_boxes; text in boxes 2 and 3 that is no
    // number does not stop the rings.
    const int boxes[3] = {0, 1, 4};
    for (int i = 0; i < 3; ++i) {
        const std::optional<int16_t> value = textToInteger(m_boxes[boxes[i]]->text());
        if (!value)
            return BoxProblem{m_boxes[boxes[i]]};
        values[i] = *value;
    }
    return TypedRings{values[0], values[1], values[2]};
}

// Runs when INPUT LINE is clicked. A problem leaves m_entry as it was and the dialog open.
void NumericEntryDialog::inputLine()
{
    const Reading<TypedLine> reading = readLine();
    if (const auto *problem = std::get_if<BoxProblem>(&reading))
        return refuseProblem(*problem);
    // Stored before accept(), so that whoever is told of the closing finds the entry in place.
    m_entry = std::get<TypedLine>(reading);
    accept();
}

// The same course as inputLine(), with the three boxes of the rings.
void NumericEntryDialog::inputRings()
{
    const Reading<TypedRings> reading = readRings();
    if (const auto *problem = std::get_if<BoxProblem>(&reading))
        return refuseProblem(*problem);
    m_entry = std::get<TypedRings>(reading);
    accept();
}

// Half-typed text, such as a lone minus sign, gives nullopt rather than a message, since the user
// is still typing.
std::optional<TypedLine> NumericEntryDialog::lineSoFar() const
{
    const Reading<TypedLine> reading = readLine();
    if (const auto *line = std::get_if<TypedLine>(&reading))
        return *line;
    return std::nullopt;
}

std::optional<TypedRings> NumericEntryDialog::ringsSoFar() const
{
    const Reading<TypedRings> reading = readRings();
    if (const auto *rings = std::get_if<TypedRings>(&reading))
        return *rings;
    return std::nullopt;
}

// Tells the two kinds of problem apart by from: null means the box holds no valid number, set
// means both boxes do but their difference is out of range.
void NumericEntryDialog::refuseProblem(const BoxProblem &problem)
{
    if (!problem.from) {
        // Read again to be refused as every box that holds no number is, naming the box and the range.
        readWholeNumber<int16_t>(problem.box);
        return;
    }
    // For X 30000 and -10000 this says that start point X minus end point X is 40000. All five
    // values go into one arg() call, so a percent sign in a translated name is not taken for a
    // place to fill.
    refuse(tr("The line is too long: %1 minus %2 is %3.\n\nThe difference must lie from %4 to %5.")
               .arg(problem.from->accessibleName(), problem.box->accessibleName(), QString::number(problem.difference),
                    QString::number(kIntegerMin), QString::number(kIntegerMax)),
           problem.box);
}

} // namespace velmora
