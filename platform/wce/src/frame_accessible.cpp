#include "frame_accessible.h"

#include "frame.h"

#include <QAccessibleWidget>

namespace wce
{

namespace
{

QAccessibleInterface* frameInterface(const QString&, QObject* object)
{
    auto* frame = dynamic_cast<Frame*>(object);
    return frame ? new QAccessibleWidget(frame, frame->accessibleRole()) : nullptr;
}

} // namespace

void installFrameAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(frameInterface);
        return true;
    }();
    (void)installed;
}

} // namespace wce
