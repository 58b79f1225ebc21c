#pragma once
// Known-answer helpers: bytes written out by hand as hex text, and a
// readable comparison. The frames' CRCs in the tables were worked out once,
// away from the code under test.

#include <QByteArray>
#include <QString>

// "AB 0E 05 ..." (spaces ignored) as bytes.
inline QByteArray hexBytes(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Bytes as "ab 0e 05 ..." for failure messages.
inline std::string hexText(const QByteArray& bytes)
{
    return bytes.toHex(' ').toStdString();
}
