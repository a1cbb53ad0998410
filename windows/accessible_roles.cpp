#include "windows/accessible_roles.h"

#include "windows/drawing_area.h"
#include "windows/swatch_frame.h"

#include <QAccessibleWidget>

namespace velmora {

namespace {

// Asked for each class of an object, from its own up to QObject.
QAccessibleInterface *ownWidget(const QString &className, QObject *object)
{
    if (className == QLatin1String(DrawingArea::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Canvas);
    if (className == QLatin1String(SwatchFrame::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    return nullptr;
}

} // namespace

void giveAccessibleRoles()
{
    static const bool installed = [] {
        QAccessible::installFactory(ownWidget);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace velmora
