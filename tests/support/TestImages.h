#pragma once

// Small images for the thumbnail tests (header only: the support library has no Qt).
#include <QBuffer>
#include <QByteArray>
#include <QDebug>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QString>

#include <string_view>

#include "model/ImageStore.h"

namespace brinquell::test {

// 40 x 20 pixels: the left half red, the right half blue.
inline QImage sample() {
    QImage image(40, 20, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, 20, 20, Qt::red);
    p.fillRect(20, 0, 20, 20, Qt::blue);
    return image;
}

// A name in the image store's digest form, made from a readable seed: the only form the window
// reads from the image folder.
inline QString storedName(const char* seed, const char* mediaType = "image/png") {
    return QString::fromStdString(ImageStore::fileName(seed, std::string_view(mediaType)));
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
