/*
 * Filters one exact text out of Qt's messages. quietRaiseWarning must run once: a second call
 * would make the filter forward to itself.
 */
#include "quiet_raise.h"

#include <QString>
#include <QtGlobal>

namespace
{

QtMessageHandler qtHandler = nullptr;

void dropRaiseWarning(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text != QStringLiteral("This plugin does not support raise()"))
        qtHandler(type, context, text);
}

} // namespace

void quietRaiseWarning()
{
    qtHandler = qInstallMessageHandler(dropRaiseWarning);
}
