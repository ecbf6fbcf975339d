/*
 * Rewrites a SOAP decoder's English complaint as a Spanish fault text. A bad-value message is
 * parsed into record, field, offending value and XML type, and typeName gives the type a Spanish
 * description; any other message yields a generic text naming the operation.
 */
#include "server/soap/DecodeError.h"

#include <QRegularExpression>

namespace korvel::sandbox {
namespace {

QString typeName(const QString& type)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("int"), QStringLiteral("un número entero")},
        {QStringLiteral("long"), QStringLiteral("un número entero")},
        {QStringLiteral("double"), QStringLiteral("un número")},
        {QStringLiteral("boolean"), QStringLiteral("un valor lógico (true o false)")},
        {QStringLiteral("date"), QStringLiteral("una fecha (aaaa-mm-dd)")},
        {QStringLiteral("dateTime"), QStringLiteral("una fecha y hora")},
        {QStringLiteral("time"), QStringLiteral("una hora")},
        {QStringLiteral("base64Binary"), QStringLiteral("datos en base64")},
        {QStringLiteral("base64"), QStringLiteral("datos en base64")},
    };
    // Types missing from the table fall back to the raw type name, e.g. "un valor de tipo
    // decimal".
    return names.value(type, QStringLiteral("un valor de tipo %1").arg(type));
}

} // namespace

QString decodeErrorText(const QString& operation, const QString& decoderMessage)
{
    // "Malformed request: Record.Field: 'value' is not a valid type"
    static const QRegularExpression badValue(
        QStringLiteral("^Malformed \\w+: ([A-Za-z0-9_]+)\\.([A-Za-z0-9_]+): '(.*)' is not a valid ([A-Za-z0-9]+)$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = badValue.match(decoderMessage);
    if (m.hasMatch()) {
        // Example: "Malformed request: Rec.Campo: 'abc' is not a valid int" becomes "El parámetro
        // Campo de Rec debe ser un número entero; llegó «abc»". The quoted value is cut to 40
        // characters.
        return QStringLiteral("El parámetro %1 de %2 debe ser %3; llegó «%4»")
            .arg(m.captured(2), m.captured(1), typeName(m.captured(4)), m.captured(3).left(40));
    }
    return QStringLiteral("No se pudieron leer los parámetros de %1: revise sus nombres, tipos y referencias")
        .arg(operation);
}

} // namespace korvel::sandbox
