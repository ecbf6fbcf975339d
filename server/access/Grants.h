#pragma once
// Which module grant each operation needs, as the company's server decides
// it: an operation a module's screen calls is refused to a user without that
// module (any one of several when screens of several modules call it), and
// is refused in the form the operation uses for refusals: its "no access"
// result code, false, a message, or a Fault.

#include <QString>

#include <span>
#include <string_view>

namespace korvel::sandbox {

struct SessionUser;

// Positions of the grant string.
enum Module {
    ModuloProductos = 1,
    ModuloClientes = 2,
    ModuloCobranza = 3,
    ModuloPedidos = 4,
    ModuloInventario = 5,
    ModuloEstadistica = 7,
    ModuloHistoriaCostos = 8,
    ModuloFacturacion = 9,
    ModuloEntregas = 10,
    ModuloAutorizaPrecio = 11,
    ModuloRevisionVentas = 12,
};

// "cobranza", "autorización de precios"...
QString moduleName(int position);

struct OperationGrant {
    enum class Kind {
        Open,    // no credentials: version, companies, company record, last error
        Login,   // the credential check itself answers the refusal
        Modules, // a module grant is needed
    };
    // How a refused call answers.
    enum class Answer {
        Fault,   // a SOAP Fault with the reason
        Code,    // the result is `code`
        False,   // the result is false
        Message, // an empty result and the reason in Msg
    };

    const char* operation;
    Kind kind;
    unsigned anyOf = 0; // bit n: module n; at least one of them
    unsigned allOf = 0; // bit n: module n; every one of them besides
    Answer answer = Answer::Fault;
    int code = 0;
};

// The grant of an operation, or nullptr for one the table does not know.
const OperationGrant* grantOf(std::string_view operation);
std::span<const OperationGrant> allGrants();

// Why `user` may not call the operation, in Spanish; empty when allowed.
QString grantRefusal(const OperationGrant& grant, const SessionUser& user);

// "El usuario X no tiene acceso al módulo de Y".
QString moduleRefusal(const QString& login, int position);

} // namespace korvel::sandbox
