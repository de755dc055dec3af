#ifndef LINKCODEC_P_H
#define LINKCODEC_P_H

#include <QByteArray>

namespace LinkCodec {

// Qt-compressed data (4-byte big-endian uncompressed size, then a zlib stream) unpacked, or
// empty when it does not unpack or claims more than `maxBytes`: the claim is checked before
// anything is allocated for it.
inline QByteArray uncompressCapped(const QByteArray &data, int maxBytes)
{
    if (data.size() < 4)
        return QByteArray();
    const quint32 claimed = (quint32(quint8(data.at(0))) << 24) | (quint32(quint8(data.at(1))) << 16)
        | (quint32(quint8(data.at(2))) << 8) | quint32(quint8(data.at(3)));
    if (claimed > quint32(maxBytes))
        return QByteArray();
    return qUncompress(data);
}

// Base64 text (standard alphabet) decoded; empty when it is not Base64.
inline QByteArray fromBase64(const QString &text)
{
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? decoded.decoded : QByteArray();
}

} // namespace LinkCodec

#endif
