#pragma once

#include <QByteArray>
#include <QDebug>
#include <QLoggingCategory>
#include <QString>

// Debug lines of the program's own code: 【file】【line】 then a Chinese label and the
// values. Byte arrays go through debugHex so they read as the unit's bytes.
namespace DebugLog {
constexpr const char *baseName(const char *path)
{
    const char *name = path;
    for (const char *p = path; *p; ++p) {
        if (*p == '/' || *p == '\\')
            name = p + 1;
    }
    return name;
}
} // namespace DebugLog

#define VDEBUG_PREFIX(logger)                                                        \
    logger.noquote().nospace() << QStringLiteral("【") << DebugLog::baseName(__FILE__) \
                               << QStringLiteral("】【") << __LINE__ << QStringLiteral("】")

#define VDEBUG VDEBUG_PREFIX(qDebug())

// The link thread's lines go to a category of their own, "vorlune.link", so they can be
// told apart from (and switched off independently of) the GUI thread's.
Q_DECLARE_LOGGING_CATEGORY(linkLog)
#define LINKDEBUG VDEBUG_PREFIX(qCDebug(linkLog))

// Upper-case hexadecimal with a space between bytes: "A5 67 35 39".
inline QString debugHex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}
