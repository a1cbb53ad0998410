// Every window's text fits its controls whatever font the desktop has: its size in points, its
// family, the screen's scale, the language. Each row runs the test again as a child process at the
// row's scale (QT_SCALE_FACTOR), which sets the desktop's font for each family in turn, as the
// desktop's theme would (QApplication::setFont), shows every window and prints each control whose
// text does not fit.

#include "every_window.h"
#include "windows/translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <QTextStream>
#include <QToolButton>

using namespace velmora;

namespace {

const char kMisfitsArgument[] = "--print-misfits";

// The families a desktop commonly has, those of them installed (tools/setup.sh installs all three).
QStringList desktopFamilies()
{
    QStringList installed;
    for (const char *family : {"DejaVu Sans", "Noto Sans", "Cantarell"})
        if (QFontDatabase::hasFamily(QLatin1String(family)))
            installed << QLatin1String(family);
    return installed;
}

QString rectText(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3×%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// Where a control draws its text, as its style lays it out; a null rectangle for a control that
// shows no text.
QRect textArea(const QWidget *control)
{
    const QStyle *style = control->style();
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    if (const auto *button = qobject_cast<const QPushButton *>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        if (button->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        return style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    }
    if (const auto *button = qobject_cast<const QToolButton *>(control)) {
        QStyleOptionToolButton option;
        option.initFrom(button);
        option.subControls = QStyle::SC_ToolButton;
        const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
        return style->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, button)
            .adjusted(frame, frame, -frame, -frame);
    }
    if (const auto *box = qobject_cast<const QLineEdit *>(control)) {
        QStyleOptionFrame option;
        option.initFrom(box);
        option.lineWidth = box->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
        option.state |= QStyle::State_Sunken;
        // A line edit keeps 2 pixels either side of its text and 1 above and below it.
        return style->subElementRect(QStyle::SE_LineEditContents, &option, box)
            .marginsRemoved(box->textMargins())
            .adjusted(2, 1, -2, -1);
    }
    return {};
}

QString textOf(const QWidget *control)
{
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text();
    if (const auto *box = qobject_cast<const QLineEdit *>(control))
        return box->text();
    return {};
}

// The rectangle a control's text needs, in its own font, laid out in its text area as the control
// lays it out: each line of a label wrapped within its width, a box's one line; a null rectangle
// for no text.
QRect textNeeds(const QWidget *control)
{
    const QRect area = textArea(control);
    const QString text = textOf(control);
    const QFontMetrics metrics(control->font());
    if (const auto *box = qobject_cast<const QLineEdit *>(control)) {
        // One line, as high as the font, centred in a box taller than that.
        const int top =
            box->alignment() & Qt::AlignVCenter ? area.y() + (area.height() - metrics.height() + 1) / 2 : area.y();
        return QRect(area.x(), qMax(area.y(), top), metrics.horizontalAdvance(text), metrics.height());
    }
    if (area.isNull() || text.isEmpty())
        return {};
    int flags = Qt::TextShowMnemonic | Qt::AlignCenter;
    if (const auto *label = qobject_cast<const QLabel *>(control))
        flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    return metrics.boundingRect(area, flags, text);
}

// How the control's text does not fit where it is drawn: a line wider, or the lines higher, than
// the text area; an empty text when it fits.
QString misfit(const QWidget *control)
{
    const QRect area = textArea(control);
    const QRect needs = textNeeds(control);
    if (needs.isNull() || (needs.width() <= area.width() && needs.height() <= area.height()))
        return {};
    return QStringLiteral("\"%1\" needs %2×%3, has %4×%5")
        .arg(textOf(control))
        .arg(needs.width())
        .arg(needs.height())
        .arg(area.width())
        .arg(area.height());
}

// How a label's lines run into a control beside it (into its text, where it shows text) beyond
// the one-pixel seams of the layout (a box of 612 twips from 120 ends a pixel into the next), or
// out of the window; an empty text when they do not. A label that wraps and grows to hold its
// lines must do so into free space.
QString overlap(const QLabel *label)
{
    const QRect lines = textNeeds(label).translated(label->pos());
    if (lines.isNull())
        return {};
    const QWidget *parent = label->parentWidget();
    for (const QObject *object : parent->children()) {
        const auto *other = qobject_cast<const QWidget *>(object);
        if (!other || other == label || !other->isVisibleTo(parent))
            continue;
        // A box's line is as wide as the box: what is typed goes there.
        QRect occupied = textNeeds(other);
        if (qobject_cast<const QLineEdit *>(other))
            occupied.setWidth(textArea(other).width());
        occupied = occupied.isNull() ? other->geometry() : occupied.translated(other->pos());
        const QRect common = lines.intersected(occupied);
        if (common.width() > 1 && common.height() > 1)
            return QStringLiteral("its lines at %1 run into %2 at %3")
                .arg(rectText(lines), other->objectName(), rectText(common));
    }
    if (!parent->rect().contains(lines))
        return QStringLiteral("its lines at %1 run out of %2").arg(rectText(lines), parent->objectName());
    return {};
}

// The text size a control is laid out for: the 12-point labels at 20 pixels, everything else at 12.
int designPixelSize(const QWidget *control)
{
    const QString name = control->objectName();
    const QString window = control->window()->objectName();
    const bool head =
        (window == QLatin1String("Form4") && (name == QLatin1String("Label4") || name == QLatin1String("Label5"))) ||
        (window == QLatin1String("Form5") && (name == QLatin1String("Label1") || name == QLatin1String("Label2")));
    return head ? 20 : 11;
}

// Run in a child process at the scale its environment gives: for each desktop family at the
// points given, in the language given, shows every window and prints each control whose text
// does not fit, is not at its design size, or whose label lies over another control; then how
// many controls it looked at and in which families.
int printMisfits(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int points = QString::fromLatin1(argv[2]).toInt();
    if (QLatin1String(argv[3]) == QLatin1String("ja")) {
        QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
        if (!installTranslations(QLocale(QLocale::Japanese, QLocale::Japan)))
            return 2;
    }
    QTextStream out(stdout);
    int checked = 0;
    const QStringList families = desktopFamilies();
    for (const QString &family : families) {
        QApplication::setFont(QFont(family, points));
        for (const QString &name : everyWindow()) {
            DrawSettings settings;
            const std::unique_ptr<QWidget> window = makeWindow(name, settings);
            if (name == QLatin1String("Form2")) {
                // The widest texts the point box and the command box show.
                window->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(QStringLiteral("491,370"));
                window->findChild<QLineEdit *>(QStringLiteral("Text2"))->setText(QStringLiteral("OVER VALUE!!"));
            }
            window->show();
            if (!QTest::qWaitForWindowExposed(window.get()))
                return 1;
            for (const QWidget *control : window->findChildren<QWidget *>()) {
                if (textArea(control).isNull() || control->window() != window.get() || !control->isVisible())
                    continue;
                ++checked;
                QStringList problems;
                if (const QString text = misfit(control); !text.isEmpty())
                    problems << text;
                if (const int size = QFontInfo(control->font()).pixelSize(); size != designPixelSize(control))
                    problems << QStringLiteral("text at %1 pixels, not %2").arg(size).arg(designPixelSize(control));
                if (const auto *label = qobject_cast<const QLabel *>(control))
                    if (const QString text = overlap(label); !text.isEmpty())
                        problems << text;
                if (!problems.isEmpty())
                    out << family << ' ' << points << " pt: " << name << ' ' << control->objectName() << ' '
                        << problems.join(QStringLiteral("; ")) << Qt::endl;
            }
        }
    }
    out << "checked " << checked << " controls in " << families.join(QStringLiteral(", ")) << Qt::endl;
    return 0;
}

} // namespace

class TestTextFits : public QObject
{
    Q_OBJECT

private slots:
    void everyTextFits_data();
    void everyTextFits();
};

void TestTextFits::everyTextFits_data()
{
    QTest::addColumn<QString>("scale");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("language");
    for (const char *scale : {"1", "1.25", "1.5", "2"})
        for (int points : {8, 9, 10, 11, 12, 14})
            for (const char *language : {"en", "ja"})
                QTest::addRow("%d pt, scale %s, %s", points, scale, language)
                    << QString::fromLatin1(scale) << points << QString::fromLatin1(language);
}

void TestTextFits::everyTextFits()
{
    QFETCH(QString, scale);
    QFETCH(int, points);
    QFETCH(QString, language);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
    environment.remove(QStringLiteral("QT_SCREEN_SCALE_FACTORS"));
    environment.remove(QStringLiteral("QT_AUTO_SCREEN_SCALE_FACTOR"));
    environment.remove(QStringLiteral("QT_FONT_DPI"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QLatin1String(kMisfitsArgument), QString::number(points), language});
    QVERIFY(child.waitForFinished(60000));
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             child.readAllStandardError().constData());
    QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    const QString summary = lines.takeLast();
    QVERIFY2(summary.contains(QLatin1String("DejaVu Sans")), qPrintable(summary));
    QVERIFY2(!summary.startsWith(QLatin1String("checked 0 ")), qPrintable(summary));
    QVERIFY2(lines.isEmpty(), qPrintable(lines.join(u'\n')));
}

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], kMisfitsArgument) == 0)
        return printMisfits(argc, argv);
    QApplication app(argc, argv);
    TestTextFits test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_text_fits.moc"
