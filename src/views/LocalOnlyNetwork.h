#pragma once

#include <QQmlNetworkAccessManagerFactory>

namespace brinquell {

// The QML engine's network access: local files and resources only. Whatever a label, an image
// or a rich text asks for on another host gets an error reply and never leaves the machine; the
// window reaches nothing over the network through QML.
class LocalOnlyNetworkFactory : public QQmlNetworkAccessManagerFactory {
public:
    QNetworkAccessManager* create(QObject* parent) override;

    // Whether the engine may load `url`: a local file, a resource or a data URL.
    static bool isLocal(const QUrl& url);
};

}  // namespace brinquell
