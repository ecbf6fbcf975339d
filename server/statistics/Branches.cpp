/*
 * Lists the companies of the empresas table as branches in NuEmpresa order and looks them up by
 * position or by company. When the run's options ask for a single company, only company 0 is kept.
 * Positions are assigned after that filter, so they always run 0, 1, 2 and so on without gaps.
 */
#include "server/statistics/Branches.h"

#include "server/Access.h"
#include "server/RecordRows.h"
#include "server/Sandbox.h"
#include "server/SandboxFault.h"

#include <QSqlQuery>

namespace korvel::sandbox {

const RowColumns kEmpresasColumns{"Branches/empresas", "empresas", {"NuEmpresa", "Suc", "Nombre", "Ruta"}};

QList<Branch> branches(Sandbox& sandbox)
{
    QList<Branch> out;
    QSqlQuery q = sandbox.store().exec(kEmpresasColumns.select() + QStringLiteral(" ORDER BY NuEmpresa"));
    const Row row(q, kEmpresasColumns);
    while (q.next()) {
        const int company = row[u"NuEmpresa"].toInt();
        if (sandbox.options().singleCompany && company != 0)
            continue;
        Branch b;
        b.position = int(out.size());
        b.company = company;
        b.suc = row[u"Suc"].toInt();
        b.nombre = row[u"Nombre"].toString();
        b.ruta = row[u"Ruta"].toString();
        out.append(b);
    }
    return out;
}

TListaDBS branchList(const QList<Branch>& list)
{
    TListaDBS out;
    for (const Branch& b : list)
        out.ArrayDBS.push_back(TDBS{b.suc, b.nombre, b.ruta});
    out.Count = qint32(out.ArrayDBS.size());
    return out;
}

const Branch& branchAt(const QList<Branch>& list, int position)
{
    // Negative or past-the-end positions throw rather than read outside the list.
    if (position < 0 || position >= list.size())
        throw SandboxFault(QStringLiteral("La sucursal %1 no existe").arg(position));
    return list[position];
}

const Branch* branchOfCompany(const QList<Branch>& list, int company)
{
    for (const Branch& b : list)
        if (b.company == company)
            return &b;
    // The pointer refers into the given list and stays valid only while that list is alive and
    // unchanged.
    return nullptr;
}

} // namespace korvel::sandbox
