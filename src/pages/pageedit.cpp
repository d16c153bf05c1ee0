#include "pages/pageedit.h"

#include "data/frequencyscale.h"
#include "data/storeranges.h"

#include <QIntValidator>
#include <QLineEdit>
#include <QLocale>

#include <cmath>
#include <limits>

namespace {
// A validator accepts what its locale reads, which is not always what QString reads:
// "1,001" passes a 20..1001 validator in most locales but QString::toInt makes it 0.
QLocale readingLocale(const QLineEdit *edit)
{
    if (edit && edit->validator())
        return edit->validator()->locale();
    return edit ? edit->locale() : QLocale();
}

constexpr double hzPerKhz = 1000.0;

// Every value an edit can set has its range in the table; a value without one is a
// mistake in the page, and its edit then refuses every number.
QIntValidator *rangeValidator(const int &value, int (*toTyped)(int), QObject *parent)
{
    const StoreRange *range = rangeOf(&value);
    Q_ASSERT(range);
    if (!range)
        return new QIntValidator(1, 0, parent);
    return new QIntValidator(toTyped(range->low), toTyped(range->high), parent);
}

int plain(int value)
{
    return value;
}

int wholeKilohertz(int highCut)
{
    return int(highCutToHz(highCut) / hzPerKhz);
}
} // namespace

QString withoutUnit(const QString &text, const QString &unit)
{
    return text.endsWith(unit, Qt::CaseSensitive) ? text.left(text.size() - unit.size()) : text;
}

bool readEditInt(const QLineEdit *edit, const QString &text, int *value)
{
    bool ok = false;
    int v = readingLocale(edit).toInt(text, &ok);
    if (!ok)
        v = text.toInt(&ok);
    if (ok)
        *value = v;
    return ok;
}

bool readEditDouble(const QLineEdit *edit, const QString &text, double *value)
{
    bool ok = false;
    double v = readingLocale(edit).toDouble(text, &ok);
    if (!ok)
        v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

QString kilohertzText(int highCut)
{
    return QString::number(highCutToHz(highCut) / hzPerKhz, 'g', 6) + QStringLiteral("KHz");
}

// Kilohertz with a fraction (the hidden reverb edit has no validator) are taken to the
// nearest hertz first: 4.02 x 1000 is 4019.9999... in binary, and a truncation there
// would read a text the page wrote as the step below the one it shows.
bool readKilohertz(const QLineEdit *edit, const QString &text, int *highCut)
{
    double khz = 0;
    if (!readEditDouble(edit, text, &khz))
        return false;
    const double hz = std::round(khz * hzPerKhz);
    if (hz < std::numeric_limits<int>::min() || hz > std::numeric_limits<int>::max())
        return false;
    *highCut = hzToHighCut(int(hz));
    return true;
}

QString shownText(const int &value)
{
    return QString::number(shownValue(value));
}

QIntValidator *plainValidator(const int &value, QObject *parent)
{
    return rangeValidator(value, plain, parent);
}

QIntValidator *hertzValidator(const int &index, QObject *parent)
{
    return rangeValidator(index, indexToHz, parent);
}

QIntValidator *kilohertzValidator(const int &highCut, QObject *parent)
{
    return rangeValidator(highCut, wholeKilohertz, parent);
}
