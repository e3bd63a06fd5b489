/*
 * Turns a failed soft assertion into one error line in the application log, then returns so the
 * caller can recover.
 */
#include "platform/engine/soft_assert.h"

#include "platform/engine/log.h"

#include <QString>

namespace platform {

void soft_assertion_failed(const char* condition, const char* file, int line)
{
    Log::error(QStringLiteral("Soft assertion \"%1\" failed at %2:%3")
                   .arg(QString::fromUtf8(condition), QString::fromUtf8(file))
                   .arg(line));
}

} // namespace platform
