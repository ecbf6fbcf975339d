/*
 * Builds the texts used for a client's documents: PDF file names from folio numbers, the e-mail
 * subject and body for each MailDocument, the login name without its company prefix, a map query
 * from a TCliente's address fields, and a dialable telephone number. Each function depends only on
 * its arguments. The helpers in the anonymous namespace serve only the address text.
 */
#include "orders/DocumentTexts.h"

#include <QRegularExpression>

namespace korvel {

namespace {

// Each pattern is replaced in turn, ignoring case, in the text as the earlier patterns left it;
// with "COL. " listed before "COL ", "Col. Centro" becomes " Centro" before "COL " is tried.
QString replaceAll(QString text, std::initializer_list<const char*> patterns, const QString& by)
{
    for (const char* p : patterns)
        text.replace(QString::fromUtf8(p), by, Qt::CaseInsensitive);
    return text;
}

// Trimmed, "," and "." as blanks, trimmed again, blanks as "+".
QString normal(const QString& text)
{
    // For " Av. Juarez, 12 " the result is "Av++Juarez++12": each comma or dot becomes its own
    // blank, and inner blanks are not collapsed.
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char(' '));
    t.replace(QLatin1Char('.'), QLatin1Char(' '));
    t = t.trimmed();
    t.replace(QLatin1Char(' '), QLatin1Char('+'));
    return t;
}

// Removes at most one trailing c; mapAddressText alternates calls for '+' and ',' to strip a ",+"
// tail left by empty fields.
void chopFinal(QString& text, QChar c)
{
    if (text.endsWith(c))
        text.chop(1);
}

} // namespace

// Zero gives an empty string, so orderPdfName(0, 1) is "Pedido_.pdf".
QString folioText(qint64 number)
{
    return number == 0 ? QString() : QString::number(number);
}

QString orderPdfName(int nuPedido, int nuPaso)
{
    // Only step 9 picks the quotation prefix; orderPdfName(125, 9) gives "Cotizacion_125.pdf", and
    // any other step gives "Pedido_125.pdf".
    return (nuPaso == 9 ? QStringLiteral("Cotizacion_") : QStringLiteral("Pedido_")) + folioText(nuPedido)
        + QStringLiteral(".pdf");
}

QString invoicePdfName(int folioVenta)
{
    return QStringLiteral("Factura_") + folioText(folioVenta) + QStringLiteral(".pdf");
}

QString agedBalancesPdfName(int nuClienteKorvel)
{
    return QStringLiteral("AntiguedadSaldos_") + folioText(nuClienteKorvel) + QStringLiteral(".pdf");
}

QString accountStatementPdfName(int nuClienteKorvel, int year)
{
    return QStringLiteral("EstadoCuenta_") + folioText(nuClienteKorvel) + QLatin1Char('_') + QString::number(year)
        + QStringLiteral(".pdf");
}

QString mailSubject(MailDocument document)
{
    switch (document) {
    case MailDocument::Order: return QStringLiteral("Pedido");
    case MailDocument::AgedBalances: return QStringLiteral("Antiguedad de Saldos");
    case MailDocument::AccountStatement: return QStringLiteral("Estado de Cuenta");
    }
    // Reached only for a value outside the three enumerators, which gives an empty subject.
    return {};
}

QString mailBody(MailDocument document, const QString& clientName, const QString& userName, const QString& companyName,
                 const QString& tradeName)
{
    QString middle;
    switch (document) {
    case MailDocument::Order: middle = QStringLiteral("Le estoy enviado un Pedido"); break;
    case MailDocument::AgedBalances: middle = QStringLiteral("Le estoy enviado la Antiguedad de Saldos"); break;
    case MailDocument::AccountStatement: middle = QStringLiteral("Le estoy enviado el Estado de Cuenta"); break;
    }
    // Lines are separated by a bare carriage return, not CR LF; a doubled one leaves a blank line
    // after the greeting and after the document's line.
    const QChar cr(u'\r');
    return QStringLiteral("Hola ") + clientName + cr + cr + middle + cr + cr + QStringLiteral("Atte") + cr + userName
        + cr + companyName + cr + tradeName;
}

QString typedUserName(const QString& loginName)
{
    // Only a leading run of digits followed by "@" is removed: "12@ana" gives "ana", while
    // "ana@mail" and "x12@ana" are unchanged.
    static const QRegularExpression company(QStringLiteral("^\\d+@"));
    QString name = loginName;
    return name.remove(company);
}

QString mapAddressText(const TCliente& c, bool withRegion)
{
    // Street words and number signs become a blank rather than vanishing, so "CALLE Hidalgo #5"
    // becomes "Hidalgo++5" after normal.
    const QString street = replaceAll(c.Calle, {"CALLE ", "No.", "Num.", "#"}, QStringLiteral(" "));
    const QString colonia =
        replaceAll(c.Colonia, {"COL. ", "COL ", "FRACC ", "FRACC. ", "FRAC. "}, QStringLiteral(" "));
    QString city = c.Ciudad;
    // " B C" is folded into " BC" first so that the next step's " BC" pattern catches it.
    city.replace(QStringLiteral(" B C"), QStringLiteral(" BC"), Qt::CaseInsensitive);
    city = replaceAll(city, {" BC", " B.C.N.", " B.C.", " B C S", " BCS", " B.C.S."}, QStringLiteral(" "));

    QString text = normal(street);
    if (const QString n = normal(c.Numero); !n.isEmpty())
        text += QLatin1Char('+') + n;
    // The neighbourhood's ",+" is always written, even when the neighbourhood is empty: street
    // "Hidalgo", number "5", postal code "22000" and city "Tijuana" give
    // "Hidalgo+5,+,+22000+Tijuana,+" before the chops.
    text += QStringLiteral(",+") + normal(colonia) + QStringLiteral(",+");
    if (const QString cp = normal(c.CP); !cp.isEmpty())
        text += cp + QLatin1Char('+');
    if (const QString n = normal(city); !n.isEmpty())
        text += n + QStringLiteral(",+");
    if (withRegion) {
        if (const QString n = normal(c.Estado); !n.isEmpty())
            text += n + QLatin1Char('+');
        if (const QString n = normal(c.Pais); !n.isEmpty())
            text += n + QLatin1Char('+');
    }
    // The four chops undo at most two trailing separators: "Hidalgo+5,+,+22000+Tijuana,+" ends as
    // "Hidalgo+5,+,+22000+Tijuana", and "Hidalgo,+,+" ends as "Hidalgo".
    chopFinal(text, u'+');
    chopFinal(text, u',');
    chopFinal(text, u'+');
    chopFinal(text, u',');
    return text;
}

QString dialableNumber(const QString& telephone)
{
    QString out;
    // Only the first 64 characters are scanned; spaces, dashes, brackets and letters are dropped,
    // so "(664) 123-45" gives "66412345".
    for (QChar c : telephone.left(64)) {
        if ((c >= u'0' && c <= u'9') || c == u'+' || c == u'*' || c == u'#')
            out += c;
    }
    return out;
}

} // namespace korvel
