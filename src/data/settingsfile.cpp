/*
 * Reads and writes single string values in an INI file. Each call opens its own QSettings, so no
 * state is kept between calls.
 */
#include "settingsfile.h"

#include <QSettings>

bool readSetting(const QString &path, const QString &key, QString &value)
{
    value = QLatin1String("");
    if (path.isEmpty() || key.isEmpty())
        return false;
    const QSettings settings(path, QSettings::IniFormat);
    value = settings.value(QLatin1String("config/") + key).toString();
    return true;
}

bool writeSetting(const QString &path, const QString &key, const QString &value)
{
    if (path.isEmpty() || key.isEmpty())
        return false;
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("config"));
    settings.setValue(key, value);
    settings.endGroup();
    // Writes the change out now instead of leaving it to the destructor.
    settings.sync();
    return true;
}
