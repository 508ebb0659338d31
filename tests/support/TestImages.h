#pragma once

// Small images for the thumbnail tests (header only: the support library has no Qt).
#include <QBuffer>
#include <QByteArray>
#include <QDebug>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

namespace brinquell::test {

// 40 x 20 pixels: the left half red, the right half blue.
inline QImage sample() {
    QImage image(40, 20, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, 20, 20, Qt::red);
    p.fillRect(20, 0, 20, 20, Qt::blue);
    return image;
}

inline QByteArray encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image)) qWarning() << "cannot write" << format << writer.errorString();
    return bytes;
}

}  // namespace brinquell::test
