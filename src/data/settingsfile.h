#pragma once

#include <QString>

// The settings file of the panel: an INI file with one group, "config".
inline const QString settingsFilePath = QStringLiteral("./translations/user.ini");

// Reads config/key of the INI file at path into value (null when the key is missing).
// value is emptied first; false, touching no file, when path or key is empty.
bool readSetting(const QString &path, const QString &key, QString &value);
// Stores value under config/key in the INI file at path; false when path or key is empty.
bool writeSetting(const QString &path, const QString &key, const QString &value);
