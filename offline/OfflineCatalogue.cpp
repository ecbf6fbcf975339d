/*
 * Answers offline searches only for the server, company and user the stored catalogue was
 * downloaded for, and stamps each answer with the download time. catalogueOwner builds that owner
 * key and offlineNotice the banner text.
 */
#include "offline/OfflineCatalogue.h"

#include <QUrl>

namespace korvel {

QString catalogueOwner(const QString& serviceAddress, const QString& company, const QString& user)
{
    const QUrl url = QUrl::fromUserInput(serviceAddress.trimmed());
    const QString server = url.isValid() ? url.host().toLower() + QLatin1Char(':') + QString::number(url.port(80))
                                         : serviceAddress.trimmed().toLower();
    return server + QLatin1Char('|') + company.trimmed() + QLatin1Char('|') + user.trimmed().toLower();
}

QString offlineNotice(const QDateTime& downloadedAt)
{
    return QStringLiteral("Sin conexión · catálogo del ") + downloadedAt.toLocalTime().toString(u"dd/MM HH:mm");
}

std::optional<QDateTime> OfflineCatalogue::ownedBy(const QString& owner) const
{
    const std::optional<CatalogueInfo> info = m_reader.info();
    // A catalogue of another owner is treated the same as no catalogue at all.
    if (!info || info->owner != owner)
        return std::nullopt;
    return info->downloadedAt;
}

std::optional<OfflineCatalogue::Answer<TListaProducto>>
OfflineCatalogue::products(const QString& owner, ProductMatch match, const QString& typed) const
{
    const std::optional<QDateTime> when = ownedBy(owner);
    if (!when)
        return std::nullopt;
    return Answer<TListaProducto>{m_reader.products(match, typed), *when};
}

std::optional<OfflineCatalogue::Answer<TListaCliente>>
OfflineCatalogue::clients(const QString& owner, ClientField field, const QString& typed) const
{
    const std::optional<QDateTime> when = ownedBy(owner);
    if (!when)
        return std::nullopt;
    return Answer<TListaCliente>{m_reader.clients(field, typed), *when};
}

} // namespace korvel
