/*
 * Converts between Page values and their objectNames through Qt's meta-enum data for Page, and
 * gives each page the title shown when it opens.
 */
#include "shell/Pages.h"

#include <QMetaEnum>

namespace korvel {

QString pageObjectName(Page page)
{
    // valueToKey() returns null for a value with no key, so PageCount or any value outside the
    // enum gives an empty name.
    return QString::fromLatin1(QMetaEnum::fromType<Page>().valueToKey(page));
}

Page pageFromObjectName(const QString& name)
{
    bool ok = false;
    const int v = QMetaEnum::fromType<Page>().keyToValue(name.toLatin1().constData(), &ok);
    // The key lookup is case-sensitive. "TabURL" gives 6. An unknown name, and "PageCount" itself
    // (it fails v < PageCount), both give PageCount.
    return ok && v >= 0 && v < Pages::PageCount ? Page(v) : Pages::PageCount;
}

QString pageTitle(Page page)
{
    switch (page) {
    case Pages::TabItem1: return QStringLiteral("Korvel - Inicio de Sesión");
    case Pages::TabEmpresa: return QStringLiteral("Menú Principal");
    case Pages::TabCobranza: return QStringLiteral("Cobranza");
    case Pages::TabListaPedido: return QStringLiteral("Lista Pedidos");
    case Pages::TabURL: return QStringLiteral("Configurar");
    case Pages::TabTI: return QStringLiteral("Toma Inventario");
    case Pages::TabEstadisticaMenu: return QStringLiteral("Estadísticas");
    case Pages::TabCompra: return QStringLiteral("Compras");
    case Pages::TabAuth: return QStringLiteral("Autorización de Precios");
    case Pages::TabEntrega: return QStringLiteral("Registro de Entrega");
    case Pages::TabRevisa: return QStringLiteral("Revision de Cuenta");
    case Pages::TabPendientes: return QStringLiteral("Pedidos por enviar");
    // Pages without a case here, such as TabPedido or TabPDF, get an empty title.
    default: return {};
    }
}

} // namespace korvel
