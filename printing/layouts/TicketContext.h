#pragma once
// What every ticket prints besides its record: the company header, the user,
// the moment of printing and the number format.

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace korvel::printing {

struct TicketContext {
    QString companyName; // LabelNombre
    QString tradeName;   // LabelComercial
    QString companyRfc;
    QString companyAddress;
    QString userName;      // iUser
    int serverVersion = 0; // service build of the login
    QDateTime now;
    QLocale locale;
};

// A layout either builds a job or says why it does not: `message` is what
// the user is told ("Seleccione un Pedido"); empty when the layout prints
// nothing silently.
struct LayoutResult {
    bool printed = false;
    QString message;
};

} // namespace korvel::printing
