/*
 * Links the command line to the operation metadata. It lists operations with their parameter
 * directions and types, fills a request record from user, password and Name=value text, and
 * renders a response record as one JSON object. All of this goes through RecordInfo and FieldInfo
 * descriptions, with request and response passed as untyped pointers that FieldInfo::member
 * resolves to each field's storage. The caller must create the request record before filling it,
 * and json::fieldFromText and json::appendField do the conversion for each field.
 */
#include "tools/CliCall.h"

#include "service/JsonCodec.h"
#include "service/ServiceError.h"

namespace korvel::cli {
namespace {

const FieldInfo* fieldOf(const RecordInfo& info, const char* name)
{
    const int i = info.fieldIndex(name);
    // A negative index means the record has no such field; the pointer returned points into
    // info.fields.
    return i < 0 ? nullptr : &info.fields[i];
}

const char* directionText(ParamDirection d)
{
    switch (d) {
    case ParamDirection::In: return "in";
    case ParamDirection::Out: return "out";
    case ParamDirection::InOut: return "inout";
    }
    // Unreachable for the three enumerators; it gives the function a return value on every path.
    return "in";
}

QString typeOf(const FieldInfo& f)
{
    // Records report the name of their element type and arrays their XML name; char and
    // dateTimeObject are named here, and every other kind gets its name from xsdTypeName.
    if (f.kind == FieldKind::Record)
        return QLatin1String(f.element->name);
    if (f.kind == FieldKind::Array)
        return QLatin1String(f.arrayXmlName);
    if (f.kind == FieldKind::Char)
        return QStringLiteral("char");
    if (f.kind == FieldKind::DateTimeObject)
        return QStringLiteral("dateTimeObject");
    return QLatin1String(xsdTypeName(f.kind));
}

} // namespace

QString parameterType(const OperationInfo& op, const ParamInfo& param)
{
    // Out parameters are fields of the response record, while In and InOut parameters are looked
    // up in the request record.
    const RecordInfo& holder = param.direction == ParamDirection::Out ? *op.response : *op.request;
    const FieldInfo* f = fieldOf(holder, param.name);
    // The type is empty when the parameter names no field of its record.
    return f ? typeOf(*f) : QString();
}

QByteArray operationList()
{
    QByteArray out;
    // Each operation becomes one line: its name, then " direction:name:type" for each parameter,
    // then " -> type" when it has a result, for example "Op in:User:T out:N:U -> R".
    for (const OperationInfo* op : allOperations()) {
        out.append(op->name);
        for (const ParamInfo& p : op->paramList())
            out.append(' ')
                .append(directionText(p.direction))
                .append(':')
                .append(p.name)
                .append(':')
                .append(parameterType(*op, p).toLatin1());
        if (op->hasResult)
            out.append(" -> ").append(typeOf(op->response->fields[0]).toLatin1());
        out.append('\n');
    }
    return out;
}

void fillRequest(const OperationInfo& op, void* request, const QString& user, const QString& pass,
                 const QStringList& assignments)
{
    const RecordInfo& info = *op.request;
    auto set = [&](const QString& name, const QString& value) {
        const QByteArray key = name.toUtf8();
        const int i = info.fieldIndex(std::string_view(key.constData(), std::size_t(key.size())));
        // The second check rejects a name that fieldIndex matched but that differs from the
        // field's wire name, so only names written exactly as sent can be set.
        if (i < 0 || info.fields[i].wireName() != std::string_view(key.constData(), std::size_t(key.size())))
            throw ServiceError(ServiceError::Kind::Usage,
                               QStringLiteral("%1 has no parameter %2 that is sent").arg(QLatin1String(op.name), name));
        json::fieldFromText(info.fields[i], info.fields[i].member(request), value);
    };
    // User and Pass are set before the assignments, so a later "User=..." overrides --user; a null
    // string, meaning the option was not given, leaves the field alone.
    if (fieldOf(info, "User") && !user.isNull())
        set(QStringLiteral("User"), user);
    if (fieldOf(info, "Pass") && !pass.isNull())
        set(QStringLiteral("Pass"), pass);
    for (const QString& a : assignments) {
        const qsizetype eq = a.indexOf(QLatin1Char('='));
        // eq <= 0 rejects both text with no '=' and an empty name such as "=5"; everything after
        // the first '=' is the value, so "Note=a=b" sets Note to "a=b".
        if (eq <= 0)
            throw ServiceError(ServiceError::Kind::Usage, QStringLiteral("'%1' is not Name=value").arg(a));
        set(a.left(eq), a.mid(eq + 1));
    }
}

QByteArray responseJson(const OperationInfo& op, const void* response)
{
    const RecordInfo& info = *op.response;
    QByteArray out("{");
    // first moves past the result field, so the result is not repeated inside "out".
    int first = 0;
    if (op.hasResult) {
        out.append("\"result\":");
        json::appendField(out, info.fields[0], info.fields[0].member(response));
        out.append(',');
        first = 1;
    }
    out.append("\"out\":{");
    // The resulting shape is {"result":R,"out":{"A":...,"B":...}}, or just {"out":{...}} when the
    // operation has no result.
    for (int i = first; i < info.fieldCount; ++i) {
        if (i > first)
            out.append(',');
        const FieldInfo& f = info.fields[i];
        out.append('"').append(f.name, f.nameLength).append("\":");
        json::appendField(out, f, f.member(response));
    }
    out.append("}}");
    return out;
}

} // namespace korvel::cli
