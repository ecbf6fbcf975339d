/*
 * Keeps, for each of the ten main-menu tiles, whether it shows and its grid cell. setVisible
 * passes the visibility flags to reflowGrid and stores the returned cells as parallel row and
 * column lists, with -1 where a tile gets no cell. QML reads the cells through the getters and
 * reads them again when revision changes.
 */
#include "shell/MainMenu.h"

#include "shell/Session.h"
#include "util/GridReflow.h"

#include <algorithm>

namespace korvel {

const MainMenu::Tile MainMenu::kTiles[10] = {
    {"CobranzaLayout", "COBRANZA", 3},          {"PedidoLayout", "PEDIDO EN LINEA", 4},
    {"ProductosLayout", "PRODUCTOS", 1},        {"ClientesLayout", "CLIENTES", 2},
    {"InventarioLayout", "TOMA INVENTARIO", 5}, {"EstadisticaLayout", "ESTADISTICA", 7},
    {"HistoriaLayout", "HISTORIA COSTOS", 8},   {"EntregaLayout", "ENTREGA PEDIDOS", 10},
    {"RevisionLayout", "REVISION VENTAS", 12},  {"AutorizaLayout", "AUTORIZA PRECIO", 11},
};

MainMenu::MainMenu(QObject* parent) : QObject(parent)
{
    // Every tile shows until the grants are known.
    setVisible(QList<bool>(10, true));
}

QString MainMenu::layoutName(int tile) const
{
    return tile >= 0 && tile < 10 ? QString::fromLatin1(kTiles[tile].layout) : QString();
}

QString MainMenu::caption(int tile) const
{
    return tile >= 0 && tile < 10 ? QString::fromLatin1(kTiles[tile].caption) : QString();
}

bool MainMenu::tileVisible(int tile) const
{
    return m_visible.value(tile);
}

int MainMenu::row(int tile) const
{
    return m_row.value(tile, -1);
}

int MainMenu::column(int tile) const
{
    return m_column.value(tile, -1);
}

int MainMenu::rowCount() const
{
    int rows = 0;
    // A tile with no cell holds -1 and adds nothing, so with no tile visible the count is 0.
    for (int r : m_row)
        rows = std::max(rows, r + 1);
    return rows;
}

int MainMenu::neighbour(int tile, int dr, int dc) const
{
    const int r = row(tile) + dr;
    const int c = column(tile) + dc;
    // A hidden tile has no neighbours, and the grid has only columns 0 and 1.
    if (row(tile) < 0 || r < 0 || c < 0 || c > 1)
        return -1;
    for (int t = 0; t < m_row.size(); ++t)
        if (m_row[t] == r && m_column[t] == c)
            return t;
    // Down from a left tile to the last row's empty right cell: its left one.
    if (dr != 0 && c == 1)
        return neighbour(tile, dr, dc - 1);
    return -1;
}

int MainMenu::firstTile() const
{
    for (int t = 0; t < m_row.size(); ++t)
        if (m_row[t] == 0 && m_column[t] == 0)
            return t;
    return -1;
}

void MainMenu::PrepararMenus(const Session& session)
{
    QList<bool> visible;
    for (const Tile& t : kTiles)
        visible << session.AccesoAModulo(t.module);
    setVisible(visible);
}

void MainMenu::setVisible(const QList<bool>& visible)
{
    m_visible = visible;
    const auto cells = reflowGrid(visible);
    m_row.clear();
    m_column.clear();
    for (const auto& c : cells) {
        m_row << (c ? c->row : -1);
        m_column << (c ? c->column : -1);
    }
    // The getters have no change signal of their own, so bindings re-read the cells through
    // revision.
    ++m_revision;
    emit changed();
}

} // namespace korvel
