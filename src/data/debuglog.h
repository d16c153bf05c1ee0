#pragma once

#include <QByteArray>
#include <QDebug>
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

#define VDEBUG                                                                    \
    qDebug().noquote().nospace() << QStringLiteral("【") << DebugLog::baseName(__FILE__) \
                                 << QStringLiteral("】【") << __LINE__ << QStringLiteral("】")

// Upper-case hexadecimal with a space between bytes: "A5 67 35 39".
inline QString debugHex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}
