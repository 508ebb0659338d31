#include "LocalOnlyNetwork.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace brinquell {

namespace {

class LocalOnlyManager : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override {
        if (LocalOnlyNetworkFactory::isLocal(request.url()))
            return QNetworkAccessManager::createRequest(op, request, data);
        // A scheme no manager knows: the reply is an error at once, without a connection.
        QNetworkRequest refused(request);
        refused.setUrl(QUrl(QStringLiteral("refused:")));
        return QNetworkAccessManager::createRequest(op, refused, nullptr);
    }
};

}  // namespace

QNetworkAccessManager* LocalOnlyNetworkFactory::create(QObject* parent) {
    auto* manager = new LocalOnlyManager(parent);
    // Nothing to look up or to keep for later either.
    manager->setCookieJar(nullptr);
    return manager;
}

bool LocalOnlyNetworkFactory::isLocal(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isLocalFile() || scheme == QLatin1String("qrc") || scheme == QLatin1String("data");
}

}  // namespace brinquell
