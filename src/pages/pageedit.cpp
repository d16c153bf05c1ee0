#include "pages/pageedit.h"

#include <QLineEdit>
#include <QLocale>
#include <QValidator>

#include <cmath>

namespace {
// A validator accepts what its locale reads, which is not always what QString reads:
// "1,001" passes a 20..1001 validator in most locales but QString::toInt makes it 0.
QLocale readingLocale(const QLineEdit *edit)
{
    if (edit && edit->validator())
        return edit->validator()->locale();
    return edit ? edit->locale() : QLocale();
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
