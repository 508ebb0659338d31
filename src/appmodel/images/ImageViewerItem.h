#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace brinquell {

// What the image viewer opens: a gallery of stored image names and the one shown. Every click
// on a thumbnail makes a new item (a new id), so the same image opens a fresh viewer.
struct ImageViewerItem {
    Q_GADGET
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QStringList names MEMBER names)
    Q_PROPERTY(int index MEMBER index)

public:
    QUuid id;
    QStringList names;  // file names in the image folder; never empty
    int index = 0;      // a valid position in names

    // A fresh item; an index outside the gallery is clamped into it.
    static ImageViewerItem make(QStringList names, int index);
    QString idText() const { return id.toString(QUuid::WithoutBraces); }
};

}  // namespace brinquell

Q_DECLARE_METATYPE(brinquell::ImageViewerItem)
