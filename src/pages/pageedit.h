#pragma once

#include <QString>

class QLineEdit;

// Reading the number a page's edit holds once its validator let the text through.

// text without the unit at its end (an exact, case-sensitive match), else text itself.
QString withoutUnit(const QString &text, const QString &unit);
// The whole number in text, read the way the edit's validator reads it (its locale's
// group separators and sign) or as plain digits; false when text holds no number.
bool readEditInt(const QLineEdit *edit, const QString &text, int *value);
// As readEditInt for a decimal number; false also for infinities and NaN.
bool readEditDouble(const QLineEdit *edit, const QString &text, double *value);
