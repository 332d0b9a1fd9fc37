/*
 * Registers a factory with Qt that gives a Frame an interface with the frame's own role, and null
 * for other objects so that Qt looks further.
 */
#include "frame_accessible.h"

#include "frame.h"

#include <QAccessibleWidget>
#include <mutex>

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
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(frameInterface); });
}

} // namespace wce
