#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace brinquell::Gallery {

// The pure rules of the stored image views: which thumbnails a strip or a collapsed activity
// group shows, where a click opens the viewer, and how the viewer steps.

// What a row of thumbnails shows: the names drawn and how many more are only counted.
struct Slice {
    QStringList shown;
    int overflow = 0;  // names left out; the "+N" text appears only when positive
    bool operator==(const Slice&) const = default;
};

// An image strip: the first `limit` names.
Slice strip(const QStringList& names, int limit);

// A collapsed activity group: its last three images; the rest counted from four on.
Slice collapsedGroup(const QStringList& images);

// "+N" for the names left out.
QString overflowText(int overflow);

// The gallery a click on `name` opens: `gallery`, or the image alone when that is empty.
QStringList galleryFor(const QString& name, const QStringList& gallery);

// Where the viewer opens: the first occurrence of `name`, else the first image.
int openingIndex(const QStringList& names, const QString& name);

// The position after stepping by `delta`; none when it would leave the gallery.
std::optional<int> step(int index, int count, int delta);

// "3 von 5" for the image at `index` (from 0) of `count`.
QString counterText(int index, int count);

// "1200 × 800 px".
QString pixelSizeText(const QSize& size);

// The pixel size a thumbnail is decoded at: 2.5 times its height, never below 150.
int thumbnailPixels(qreal height);

// Small thumbnails get a smaller corner radius.
qreal thumbnailRadius(qreal height);

}  // namespace brinquell::Gallery
