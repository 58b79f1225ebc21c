#include "dottedaddress.h"

#include <QStringList>

namespace {

// Decimal digits only, value at most max; false otherwise.
bool parseDecimal(const QString &text, quint32 max, quint32 *out)
{
    if (text.isEmpty() || text.size() > 5)
        return false;
    quint32 value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        value = value * 10 + static_cast<quint32>(c.unicode() - '0');
    }
    if (value > max)
        return false;
    *out = value;
    return true;
}

} // namespace

namespace DottedAddress {

bool parse(const QString &text, QHostAddress *out)
{
    const QStringList parts = text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() != 4)
        return false;
    quint32 address = 0;
    for (const QString &part : parts) {
        quint32 value = 0;
        if (!parseDecimal(part, 255, &value))
            return false;
        address = (address << 8) | value;
    }
    if (out)
        out->setAddress(address);
    return true;
}

bool parsePort(const QString &text, bool allowZero, quint16 *out)
{
    quint32 value = 0;
    if (!parseDecimal(text, 65535, &value) || (value == 0 && !allowZero))
        return false;
    if (out)
        *out = static_cast<quint16>(value);
    return true;
}

} // namespace DottedAddress
