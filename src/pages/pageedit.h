#pragma once

#include <QIntValidator>
#include <QString>

class QLineEdit;

// Reading the number a page's edit holds once its validator let the text through, and
// the validators that let through what the range table allows.

// text without the unit at its end (an exact, case-sensitive match), else text itself.
QString withoutUnit(const QString &text, const QString &unit);
// The whole number in text, read the way the edit's validator reads it (its locale's
// group separators and sign) or as plain digits; false when text holds no number.
bool readEditInt(const QLineEdit *edit, const QString &text, int *value);
// As readEditInt for a decimal number; false also for infinities and NaN.
bool readEditDouble(const QLineEdit *edit, const QString &text, double *value);

// A stored high cut as its edit shows it: kilohertz and "KHz".
QString kilohertzText(int highCut);
// The stored high cut of the kilohertz number in text (no unit), taken to the nearest
// hertz first; false when text holds no number or one whose hertz exceed an int.
bool readKilohertz(const QLineEdit *edit, const QString &text, int *highCut);

// A store value as its plain edit shows it: the nearest value its control can show (the
// value is known by its address, as in shownValue).
QString shownText(const int &value);

// Validators for the edit of a store value in the range table: the value itself, a
// scale index typed in hertz, a high cut typed in whole kilohertz.
QIntValidator *plainValidator(const int &value, QObject *parent);
QIntValidator *hertzValidator(const int &index, QObject *parent);
QIntValidator *kilohertzValidator(const int &highCut, QObject *parent);
