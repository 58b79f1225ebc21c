/*
 * Turns address and port texts into numbers through one bounded decimal conversion; the caller's
 * out is written only on success and may be null.
 */
#include "dottedaddress.h"

#include <QStringList>

namespace {

// The toolkit's decimal conversion (surrounding blanks, a leading '+' and
// leading zeros pass), value at most max; false otherwise.
bool parseDecimal(const QString& text, quint32 max, quint32* out)
{
    bool ok = false;
    const uint value = text.toUInt(&ok, 10);
    if (!ok || value > max)
        return false;
    *out = value;
    return true;
}

}  // namespace

namespace DottedAddress {

bool parse(const QString& text, QHostAddress* out)
{
    // Empty parts are kept, so "1.2.3.4." gives five parts and is refused.
    const QStringList parts = text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() != 4)
        return false;
    quint32 address = 0;
    for (const QString& part : parts) {
        quint32 value = 0;
        if (!parseDecimal(part, 255, &value))
            return false;
        address = (address << 8) | value;
    }
    if (out)
        out->setAddress(address);
    return true;
}

bool parsePort(const QString& text, bool allowZero, quint16* out)
{
    quint32 value = 0;
    // 65536 fails on the bound, so the cast below loses nothing.
    if (!parseDecimal(text, 65535, &value) || (value == 0 && !allowZero))
        return false;
    if (out)
        *out = static_cast<quint16>(value);
    return true;
}

}  // namespace DottedAddress
