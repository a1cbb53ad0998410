/*
 * Hooks a factory into Qt's accessibility that maps the program's own widget classes to roles. Qt
 * calls ownWidget with one class name at a time, from the object's own class upwards, and takes
 * the first interface it gets. Most matches yield a plain QAccessibleWidget with a fixed role,
 * while the spin button gets a subclass whose children all come from arrows().
 */
#include "windows/accessible_roles.h"

#include "windows/drawing_area.h"
#include "windows/magnifier.h"
#include "windows/spin_button.h"
#include "windows/start_window.h"
#include "windows/swatch_frame.h"
#include "windows/tool_bar.h"

#include <QAccessibleWidget>
#include <QToolButton>

#include <array>

namespace velmora {

namespace {

// The spin button, as its two arrows: the frame drawn around them while it has the focus is no
// control, and would be announced as a nameless filler.
class AccessibleSpinButton : public QAccessibleWidget
{
public:
    explicit AccessibleSpinButton(SpinButton *spin) : QAccessibleWidget(spin) {}

    int childCount() const override { return int(arrows().size()); }

    QAccessibleInterface *child(int index) const override
    {
        // An index outside 0 and 1 gives null rather than reading past the array.
        const std::array<QWidget *, 2> all = arrows();
        return index >= 0 && index < int(all.size()) ? QAccessible::queryAccessibleInterface(all[size_t(index)])
                                                     : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Compares the widgets behind the interfaces, not the interface pointers. The result is
        // the index child() takes: 0 for the up arrow, 1 for the down arrow, and -1 for null or a
        // foreign child.
        const std::array<QWidget *, 2> all = arrows();
        for (size_t i = 0; i < all.size(); ++i)
            if (child && child->object() == all[i])
                return int(i);
        return -1;
    }

private:
    std::array<QWidget *, 2> arrows() const
    {
        const auto *spin = static_cast<const SpinButton *>(widget());
        return {spin->upArrow(), spin->downArrow()};
    }
};

template <class W>
bool is(const QString &className)
{
    // Matches this one class name exactly. A subclass of W is still caught, because Qt asks again
    // with the name of its base class.
    return className == QLatin1String(W::staticMetaObject.className());
}

// Asked for each class of an object, from its own up to QObject.
QAccessibleInterface *ownWidget(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (is<StartWindow>(className) || is<Magnifier>(className))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (is<ToolBar>(className))
        return new QAccessibleWidget(widget, QAccessible::ToolBar);
    if (is<SpinButton>(className))
        return new AccessibleSpinButton(static_cast<SpinButton *>(widget));
    if (is<DrawingArea>(className))
        return new QAccessibleWidget(widget, QAccessible::Canvas);
    if (is<SwatchFrame>(className))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    // Null sends Qt on to its other factories and then to the base class, so a widget not named
    // here keeps its usual interface.
    return nullptr;
}

} // namespace

void giveAccessibleRoles()
{
    // A local static is initialised on the first call only, so further windows calling this do not
    // add the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(ownWidget);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace velmora
