#include "every_window.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QSignalBlocker>
#include <QStyle>
#include <QTest>

#include <cmath>
#include <functional>

using namespace velmora;

namespace {

// WCAG's relative luminance of an sRGB colour, and the contrast ratio of two colours, from 1:1 to
// 21:1.
double luminance(QRgb colour)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) + 0.0722 * linear(qBlue(colour));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QPalette darkPalette()
{
    QPalette palette;
    const QColor window(0x35, 0x35, 0x35), base(0x24, 0x24, 0x24), text(0xf0, 0xf0, 0xf0);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::red);
    palette.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
    palette.setColor(QPalette::Midlight, QColor(0x45, 0x45, 0x45));
    palette.setColor(QPalette::Mid, QColor(0x2a, 0x2a, 0x2a));
    palette.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    return palette;
}

// White on black, as a high-contrast theme has it, with yellow selections.
QPalette highContrastPalette()
{
    QPalette palette;
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button,
                                     QPalette::ToolTipBase, QPalette::Dark, QPalette::Mid, QPalette::Shadow})
        palette.setColor(role, Qt::black);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText,
                                     QPalette::BrightText, QPalette::Light, QPalette::Midlight})
        palette.setColor(role, Qt::white);
    palette.setColor(QPalette::Highlight, Qt::yellow);
    palette.setColor(QPalette::HighlightedText, Qt::black);
    return palette;
}

// The text of a control that shows one, and a way to change it for a moment; none for others.
struct ShownText {
    QString text;
    std::function<void(const QString &)> set;
};

ShownText shownText(QWidget *widget)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        return {label->text(), [label](const QString &text) { label->setText(text); }};
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return {button->text(), [button](const QString &text) { button->setText(text); }};
    if (auto *box = qobject_cast<QLineEdit *>(widget))
        return {box->text(), [box](const QString &text) {
                    const QSignalBlocker quiet(box);
                    box->setText(text);
                }};
    return {};
}

// The contrast of a control's text to what is under it, as painted: the control's place in its
// window rendered with its text and again without it; each pixel the text changed compares its
// ink with the background there, and the text's contrast is that of its strongest pixel (the
// edges of anti-aliased letters are blends). An empty box is shown with a sample text. -1 when
// the text changes no pixel.
double paintedContrast(QWidget *window, QWidget *control, const ShownText &shown)
{
    const QRect place(control->mapTo(window, QPoint()), control->size());
    const QString text = shown.text.isEmpty() ? QStringLiteral("123,45") : shown.text;
    shown.set(text);
    const QImage withText = window->grab(place).toImage().convertToFormat(QImage::Format_RGB32);
    shown.set(QString());
    const QImage without = window->grab(place).toImage().convertToFormat(QImage::Format_RGB32);
    shown.set(shown.text);
    double strongest = -1;
    for (int y = 0; y < withText.height(); ++y)
        for (int x = 0; x < withText.width(); ++x)
            if (withText.pixel(x, y) != without.pixel(x, y))
                strongest = qMax(strongest, contrast(withText.pixel(x, y), without.pixel(x, y)));
    return strongest;
}

QString describe(const QAccessibleInterface *node)
{
    const QObject *object = node->object();
    return QStringLiteral("%1 (%2, role %3)")
        .arg(object ? object->objectName() : QString(),
             object ? QLatin1String(object->metaObject()->className()) : QString())
        .arg(int(node->role()));
}

// Roles that only hold or frame other elements, which a screen reader passes over. A plain widget
// (Client) is not one of them: it is announced as a filler, which says nothing without a name.
bool onlyHolds(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Pane:
    case QAccessible::Grouping:
    case QAccessible::Separator:
    case QAccessible::Whitespace:
    case QAccessible::Border:
    case QAccessible::LayeredPane:
    case QAccessible::NoRole:
        return true;
    default:
        return false;
    }
}

// Every control under node that is shown: one that takes the focus or has an action, or whose role
// a screen reader announces, must have a name; a widget a user works, a description too (a menu's
// items have none in Qt: their names are what a screen reader reads of them).
void findNameless(QAccessibleInterface *node, QStringList &offenders)
{
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface *child = node->child(i);
        if (!child || child->state().invisible)
            continue;
        const QAccessibleActionInterface *actions = child->actionInterface();
        const bool worked = child->state().focusable || (actions && !actions->actionNames().isEmpty());
        if ((worked || !onlyHolds(child->role())) && child->text(QAccessible::Name).trimmed().isEmpty())
            offenders << describe(child) + QStringLiteral(": no name");
        if (worked && qobject_cast<QWidget *>(child->object()) &&
            child->text(QAccessible::Description).trimmed().isEmpty())
            offenders << describe(child) + QStringLiteral(": no description");
        findNameless(child, offenders);
    }
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void textIsReadableInEveryTheme_data();
    void textIsReadableInEveryTheme();
    void everyControlIsNamed_data();
    void everyControlIsNamed();
    void rolesAreAnnounced_data();
    void rolesAreAnnounced();

private:
    DrawSettings m_settings;
    QPalette m_standard;
};

void TestAccessibility::initTestCase()
{
    m_standard = QApplication::palette();
}

void TestAccessibility::cleanup()
{
    QApplication::setPalette(m_standard);
}

void TestAccessibility::textIsReadableInEveryTheme_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QPalette>("palette");
    const std::pair<const char *, QPalette> themes[] = {
        {"light", QApplication::style()->standardPalette()},
        {"dark", darkPalette()},
        {"high contrast", highContrastPalette()},
    };
    for (const auto &[theme, palette] : themes)
        for (const QString &window : everyWindow())
            QTest::addRow("%s, %s", theme, qPrintable(window)) << window << palette;
}

void TestAccessibility::textIsReadableInEveryTheme()
{
    QFETCH(QString, window);
    QFETCH(QPalette, palette);
    QApplication::setPalette(palette);
    const std::unique_ptr<QWidget> shown = makeWindow(window, m_settings);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));

    QStringList offenders;
    int checked = 0;
    for (QWidget *control : shown->findChildren<QWidget *>()) {
        const ShownText text = shownText(control);
        if (!text.set || !control->isVisible() || (text.text.isEmpty() && !qobject_cast<QLineEdit *>(control)))
            continue;
        ++checked;
        const double ratio = paintedContrast(shown.get(), control, text);
        if (ratio < 4.5)
            offenders << QStringLiteral("%1 \"%2\": %3")
                             .arg(control->objectName(), text.text,
                                  ratio < 0 ? QStringLiteral("no text painted")
                                            : QString::number(ratio, 'f', 2) + ":1");
    }
    QVERIFY(checked > 0);
    QVERIFY2(offenders.isEmpty(), qPrintable(QStringLiteral("contrast below 4.5:1: ") + offenders.join(", ")));
}

void TestAccessibility::everyControlIsNamed_data()
{
    QTest::addColumn<QString>("window");
    for (const QString &window : everyWindow())
        QTest::newRow(qPrintable(window)) << window;
}

void TestAccessibility::everyControlIsNamed()
{
    QFETCH(QString, window);
    const std::unique_ptr<QWidget> shown = makeWindow(window, m_settings);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    QAccessibleInterface *root = QAccessible::queryAccessibleInterface(shown.get());
    QVERIFY(root);
    QVERIFY(!root->text(QAccessible::Name).isEmpty());
    QStringList offenders;
    findNameless(root, offenders);
    QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join(QStringLiteral("; "))));
}

void TestAccessibility::rolesAreAnnounced_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control"); // the object's name; empty for the window itself
    QTest::addColumn<QAccessible::Role>("role");
    // A window is a frame or a dialog: a screen reader says which window it is in by it.
    const std::pair<const char *, QAccessible::Role> windows[] = {
        {"Form1", QAccessible::Window}, {"Form2", QAccessible::Window}, {"Form3", QAccessible::Dialog},
        {"Form4", QAccessible::Dialog}, {"Form5", QAccessible::Dialog}, {"MagnifierWindow", QAccessible::Window},
    };
    for (const auto &[window, role] : windows)
        QTest::addRow("%s", window) << QString::fromLatin1(window) << QString() << role;
    QTest::newRow("tool bar") << QStringLiteral("Form2") << QStringLiteral("Toolbar1") << QAccessible::ToolBar;
    QTest::newRow("tool button") << QStringLiteral("Form2") << QStringLiteral("HV-LINE") << QAccessible::PushButton;
    QTest::newRow("point box") << QStringLiteral("Form2") << QStringLiteral("Text1") << QAccessible::EditableText;
    QTest::newRow("spin arrow") << QStringLiteral("Form2") << QStringLiteral("SpinDown") << QAccessible::PushButton;
    QTest::newRow("swatch") << QStringLiteral("Form2") << QStringLiteral("Shape1") << QAccessible::Graphic;
    QTest::newRow("OK") << QStringLiteral("Form1") << QStringLiteral("Command1") << QAccessible::PushButton;
}

void TestAccessibility::rolesAreAnnounced()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QAccessible::Role, role);
    const std::unique_ptr<QWidget> shown = makeWindow(window, m_settings);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    QWidget *widget = control.isEmpty() ? shown.get() : shown->findChild<QWidget *>(control);
    QVERIFY(widget);
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(node);
    QCOMPARE(node->role(), role);
    // Reached from the window as a screen reader reaches it, with its name.
    QAccessibleInterface *up = node;
    while (up && up->object() != shown.get())
        up = up->parent();
    QVERIFY2(up, "not in the window's accessible tree");
    QVERIFY(!node->text(QAccessible::Name).isEmpty());
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
